#pragma once

#include "framework/vec.h"
#include "game/state/battle/battleunitenums.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/shared/unitstate.h"
#include "game/state/stateobject.h"
#include <array>
#include <compare>
#include <list>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantorel
{

// How a unit holds what it carries.
enum class ItemWieldMode
{
	None = 0,
	OneHanded = 1,
	TwoHanded = 2
};

template <> struct EnumTable<ItemWieldMode>
{
	static constexpr std::string_view typeName = "enum Vantorel::ItemWieldMode";
	static constexpr std::array<std::pair<ItemWieldMode, std::string_view>, 3> values{{
	    {ItemWieldMode::None, "None"},
	    {ItemWieldMode::OneHanded, "OneHanded"},
	    {ItemWieldMode::TwoHanded, "TwoHanded"},
	}};
};

// The animations of one kind of unit body: which image of which part is drawn where, per state
// of the hands, body and movement and per facing. Held in the game state's
// "battle_unit_animation_packs" while a battle's packs are loaded. Constructed empty.
class BattleUnitAnimationPack : public StateObject<BattleUnitAnimationPack>
{
  public:
	// One animation: its frames in order. Constructed with no frames, not an overlay, zero counts.
	class AnimationEntry
	{
	  public:
		// One frame: which image of each part, with its offset, and the order to draw them in.
		class Frame
		{
		  public:
			enum class UnitImagePart
			{
				Shadow = 0,
				Body = 1,
				Legs = 2,
				Helmet = 3,
				LeftArm = 4,
				RightArm = 5,
				Weapon = 6
			};

			// The image of one part in a frame. Constructed with no image (index -1) at offset zero.
			class PartFrame
			{
			  public:
				int index = -1;
				// Taken off the unit's screen position together with the image pack's offset.
				Vec2<float> offset{0.0f, 0.0f};

				static constexpr std::string_view schemaName = "BattleUnitAnimationPack::AnimationEntry::Frame::PartFrame";
				template <typename P = PartFrame> static constexpr auto serializedMembers()
				{
					return std::tuple{member("index", &P::index), member("offset", &P::offset)};
				}
			};

			std::map<UnitImagePart, PartFrame> unit_image_parts;
			std::list<UnitImagePart> unit_image_draw_order;

			static constexpr std::string_view schemaName = "BattleUnitAnimationPack::AnimationEntry::Frame";
			template <typename F = Frame> static constexpr auto serializedMembers()
			{
				return std::tuple{member("unit_image_parts", &F::unit_image_parts),
				                  member("unit_image_draw_order", &F::unit_image_draw_order)};
			}
		};

		std::vector<Frame> frames;
		bool is_overlay = false;
		int frame_count = 0;
		// How many animation frames pass in 100 game frames.
		int units_per_100_frames = 0;

		static constexpr std::string_view schemaName = "BattleUnitAnimationPack::AnimationEntry";
		template <typename A = AnimationEntry> static constexpr auto serializedMembers()
		{
			return std::tuple{member("frames", &A::frames), member("is_overlay", &A::is_overlay),
			                  member("frame_count", &A::frame_count),
			                  member("units_per_100_frames", &A::units_per_100_frames)};
		}
	};

	// The animation of a unit standing still or moving in one state.
	class StandardKey
	{
	  public:
		ItemWieldMode itemWieldMode = ItemWieldMode::None;
		HandState handState = HandState::AtEase;
		MovementState movementState = MovementState::None;
		BodyState bodyState = BodyState::Standing;

		auto operator<=>(const StandardKey &) const = default;
		static constexpr std::string_view schemaName = "BattleUnitAnimationPack::StandardKey";
		template <typename S = StandardKey> static constexpr auto serializedMembers()
		{
			return std::tuple{member("itemWieldMode", &S::itemWieldMode), member("handState", &S::handState),
			                  member("movementState", &S::movementState),
			                  member("bodyState", &S::bodyState)};
		}
	};

	// The animation of the hands changing state.
	class HandStateKey
	{
	  public:
		ItemWieldMode itemWieldMode = ItemWieldMode::None;
		HandState currentHand = HandState::AtEase;
		HandState targetHand = HandState::AtEase;
		MovementState movementState = MovementState::None;
		BodyState bodyState = BodyState::Standing;

		auto operator<=>(const HandStateKey &) const = default;
		static constexpr std::string_view schemaName = "BattleUnitAnimationPack::HandStateKey";
		template <typename H = HandStateKey> static constexpr auto serializedMembers()
		{
			return std::tuple{member("itemWieldMode", &H::itemWieldMode),
			                  member("currentHand", &H::currentHand),
			                  member("targetHand", &H::targetHand),
			                  member("movementState", &H::movementState),
			                  member("bodyState", &H::bodyState)};
		}
	};

	// The animation of the body changing state.
	class BodyStateKey
	{
	  public:
		ItemWieldMode itemWieldMode = ItemWieldMode::None;
		HandState handState = HandState::AtEase;
		MovementState movementState = MovementState::None;
		BodyState currentBodyState = BodyState::Standing;
		BodyState targetBodyState = BodyState::Standing;

		auto operator<=>(const BodyStateKey &) const = default;
		static constexpr std::string_view schemaName = "BattleUnitAnimationPack::BodyStateKey";
		template <typename B = BodyStateKey> static constexpr auto serializedMembers()
		{
			return std::tuple{member("itemWieldMode", &B::itemWieldMode),
			                  member("handState", &B::handState),
			                  member("movementState", &B::movementState),
			                  member("currentBodyState", &B::currentBodyState),
			                  member("targetBodyState", &B::targetBodyState)};
		}
	};

	// The firing animation aimed up or down at an angle. A new key is aiming, at angle 0; keys
	// order by wield mode, hand state, angle, movement and body state.
	class AltFireKey
	{
	  public:
		ItemWieldMode itemWieldMode = ItemWieldMode::None;
		HandState handState = HandState::Aiming;
		int angle = 0;
		MovementState movementState = MovementState::None;
		BodyState bodyState = BodyState::Standing;

		auto operator<=>(const AltFireKey &) const = default;
		static constexpr std::string_view schemaName = "BattleUnitAnimationPack::AltFireKey";
		template <typename A = AltFireKey> static constexpr auto serializedMembers()
		{
			return std::tuple{member("itemWieldMode", &A::itemWieldMode), member("handState", &A::handState),
			                  member("angle", &A::angle), member("movementState", &A::movementState),
			                  member("bodyState", &A::bodyState)};
		}
	};

	// The animations of one key, per facing.
	using FacingMap = std::map<Vec2<int>, sp<AnimationEntry>>;

	std::map<StandardKey, FacingMap> standart_animations;
	std::map<HandStateKey, FacingMap> hand_state_animations;
	std::map<BodyStateKey, FacingMap> body_state_animations;
	bool hasAlternativeFiringAnimations = false;
	bool useFiringAnimationForPsi = false;
	std::map<AltFireKey, FacingMap> alt_fire_animations;

	static constexpr std::string_view schemaName = "BattleUnitAnimationPack";
	template <typename P = BattleUnitAnimationPack> static constexpr auto serializedMembers()
	{
		// Each animation map is a document of its own beside the pack's.
		return std::tuple{section("standart_animations", &P::standart_animations),
		                  section("hand_state_animations", &P::hand_state_animations),
		                  section("body_state_animations", &P::body_state_animations),
		                  member("hasAlternativeFiringAnimations", &P::hasAlternativeFiringAnimations),
		                  member("useFiringAnimationForPsi", &P::useFiringAnimationForPsi),
		                  section("alt_fire_animations", &P::alt_fire_animations)};
	}
};

template <> struct EnumTable<BattleUnitAnimationPack::AnimationEntry::Frame::UnitImagePart>
{
	using P = BattleUnitAnimationPack::AnimationEntry::Frame::UnitImagePart;
	static constexpr std::string_view typeName = "enum Vantorel::BattleUnitAnimationPack::AnimationEntry::Frame::UnitImagePart";
	static constexpr std::array<std::pair<P, std::string_view>, 7> values{{
	    {P::Shadow, "Shadow"},
	    {P::Body, "Body"},
	    {P::Legs, "Legs"},
	    {P::Helmet, "Helmet"},
	    {P::LeftArm, "LeftArm"},
	    {P::RightArm, "RightArm"},
	    {P::Weapon, "Weapon"},
	}};
};

template <> struct StateObjectTraits<BattleUnitAnimationPack>
{
	static constexpr std::string_view prefix = "BATTLEUNITIANIMATIONPACK_";
	static constexpr std::string_view typeName = "BattleUnitAnimationPack";
	static constexpr std::string_view lookupMessage = "No BattleUnitAnimationPack matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "battle_unit_animation_packs".
	static const StateRefMap<BattleUnitAnimationPack> *holder(const GameState &state);
};

} // namespace Vantorel
