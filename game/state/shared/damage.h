#pragma once

#include "framework/ustring.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <list>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

namespace Vantorel
{

class DoodadType;
class Image;
class Sample;

// A class of target (human, android, an alien species, an armour, terrain) that damage types
// scale by; it holds nothing but its identifier.
class DamageModifier : public StateObject<DamageModifier>
{
  public:
	static constexpr std::string_view schemaName = "DamageModifier";
	static constexpr auto serializedMembers() { return std::tuple{}; }
};

template <> struct StateObjectTraits<DamageModifier>
{
	static constexpr std::string_view prefix = "DAMAGEMODIFIER_";
	static constexpr std::string_view typeName = "DamageModifier";
	static constexpr std::string_view lookupMessage = "";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "damage_modifiers".
	static const StateRefMap<DamageModifier> *holder(const GameState &state);
};

class HazardType;

// The rules of a kind of damage: what blocks it, its side effect, the hazard it leaves and
// the percentage of it that each target class takes.
class DamageType : public StateObject<DamageType>
{
  public:
	enum class BlockType
	{
		Physical = 0,
		Psionic = 1,
		Gas = 2,
		Fire = 3
	};

	enum class EffectType
	{
		None = 0,
		Stun = 1,
		Smoke = 2,
		Fire = 3,
		Enzyme = 4,
		Brainsucker = 5,
		Psionic = 6
	};

	UString name;
	sp<Image> icon_sprite;
	bool ignore_shield = false;
	bool non_violent = false;
	// Percentage of the damage taken per target class.
	std::map<StateRef<DamageModifier>, int> modifiers;
	bool explosive = false;
	StateRef<DoodadType> explosionDoodad;
	BlockType blockType = BlockType::Physical;
	EffectType effectType = EffectType::None;
	StateRef<HazardType> hazardType;
	std::list<sp<Sample>> explosionSounds;

	// The damage a target of the modifier's class takes: damage * percentage / 100 (integers,
	// truncated toward zero, computed without overflow and clamped to int). A modifier without a
	// percentage logs "Do not know how to deal damage type to modifier {0}!" and gives damage.
	int dealDamage(int damage, const StateRef<DamageModifier> &modifier) const;
	// The same without a word: none when the type has no percentage for the modifier. For
	// estimates made over and over (the AI's), which must not log at each.
	std::optional<int> modifiedDamage(int damage, const StateRef<DamageModifier> &modifier) const;

	static constexpr std::string_view schemaName = "DamageType";
	template <typename D = DamageType> static constexpr auto serializedMembers()
	{
		return std::tuple{member("name", &D::name),
		                  member("icon_sprite", &D::icon_sprite),
		                  member("ignore_shield", &D::ignore_shield),
		                  member("non_violent", &D::non_violent),
		                  member("modifiers", &D::modifiers),
		                  member("explosive", &D::explosive),
		                  member("explosionDoodad", &D::explosionDoodad),
		                  member("blockType", &D::blockType),
		                  member("effectType", &D::effectType),
		                  member("hazardType", &D::hazardType),
		                  member("explosionSounds", &D::explosionSounds)};
	}
};

template <> struct StateObjectTraits<DamageType>
{
	static constexpr std::string_view prefix = "DAMAGETYPE_";
	static constexpr std::string_view typeName = "DamageType";
	static constexpr std::string_view lookupMessage = "No damage type type matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "damage_types".
	static const StateRefMap<DamageType> *holder(const GameState &state);
};

template <> struct EnumTable<DamageType::BlockType>
{
	static constexpr std::string_view typeName = "enum Vantorel::DamageType::BlockType";
	static constexpr std::array<std::pair<DamageType::BlockType, std::string_view>, 4> values{{
	    {DamageType::BlockType::Physical, "Physical"},
	    {DamageType::BlockType::Psionic, "Psionic"},
	    {DamageType::BlockType::Gas, "Gas"},
	    {DamageType::BlockType::Fire, "Fire"},
	}};
};

template <> struct EnumTable<DamageType::EffectType>
{
	static constexpr std::string_view typeName = "enum Vantorel::DamageType::EffectType";
	static constexpr std::array<std::pair<DamageType::EffectType, std::string_view>, 7> values{{
	    {DamageType::EffectType::None, "None"},
	    {DamageType::EffectType::Stun, "Stun"},
	    {DamageType::EffectType::Smoke, "Smoke"},
	    {DamageType::EffectType::Fire, "Fire"},
	    {DamageType::EffectType::Enzyme, "Enzyme"},
	    {DamageType::EffectType::Brainsucker, "Brainsucker"},
	    {DamageType::EffectType::Psionic, "Psionic"},
	}};
};

// The rules of a battle hazard (fire, smoke, gas): its animation, sound and lifetime bounds.
class HazardType : public StateObject<HazardType>
{
  public:
	// The animation frames of the hazard.
	StateRef<DoodadType> doodadType;
	sp<Sample> sound;
	unsigned int minLifetime = 0;
	unsigned int maxLifetime = 0;
	bool fire = false;

	// A lifetime drawn from [2 * minLifetime, 2 * maxLifetime] (both included) with the state's
	// generator; equal bounds give that value without a draw. Doubled bounds beyond the unsigned
	// range are held at its largest value. Inverted bounds (bad rules data) log an Error and are
	// taken swapped; nothing is thrown.
	unsigned int getLifetime(GameState &state) const;
	// The frame to draw for a hazard of that age with the animation offset. A fire walks through
	// twelve stages with its age; other hazards loop over their frames until 2 * maxLifetime (the
	// larger bound when they are inverted).
	// An age at or past 2 * maxLifetime of a non-fire hazard logs "Age must be lower than max
	// lifetime" and gives null; an unresolvable doodad type or one with no frames logs an Error
	// and gives null. Negative offsets wrap into the frames.
	sp<Image> getFrame(unsigned int age, int offset) const;

	static constexpr std::string_view schemaName = "HazardType";
	template <typename H = HazardType> static constexpr auto serializedMembers()
	{
		return std::tuple{member("doodadType", &H::doodadType), member("sound", &H::sound),
		                  member("minLifetime", &H::minLifetime), member("maxLifetime", &H::maxLifetime),
		                  member("fire", &H::fire)};
	}
};

template <> struct StateObjectTraits<HazardType>
{
	static constexpr std::string_view prefix = "HAZARD_";
	static constexpr std::string_view typeName = "HazardType";
	static constexpr std::string_view lookupMessage = "No hazard type matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "hazard_types".
	static const StateRefMap<HazardType> *holder(const GameState &state);
};

} // namespace Vantorel
