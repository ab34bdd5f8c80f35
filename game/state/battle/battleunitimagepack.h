#pragma once

#include "framework/vec.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

namespace Vantorel
{

class Image;

// The images of one body part (or shadow, or held item) of a unit, and where they are drawn
// relative to the unit. Held in the game state's "battle_unit_image_packs" while a battle's
// packs are loaded. Constructed with no images and a zero offset.
class BattleUnitImagePack : public StateObject<BattleUnitImagePack>
{
  public:
	Vec2<float> image_offset{0.0f, 0.0f};
	std::vector<sp<Image>> images;

	static constexpr std::string_view schemaName = "BattleUnitImagePack";
	template <typename B = BattleUnitImagePack> static constexpr auto serializedMembers()
	{
		return std::tuple{member("image_offset", &B::image_offset),
		                  member("images", &B::images)};
	}
};

template <> struct StateObjectTraits<BattleUnitImagePack>
{
	static constexpr std::string_view prefix = "BATTLEUNITIMAGEPACK_";
	static constexpr std::string_view typeName = "BattleUnitImagePack";
	static constexpr std::string_view lookupMessage = "No BattleUnitImagePack matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "battle_unit_image_packs".
	static const StateRefMap<BattleUnitImagePack> *holder(const GameState &state);
};

} // namespace Vantorel
