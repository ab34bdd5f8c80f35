#pragma once

#include "framework/vec.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <string_view>
#include <tuple>

namespace Vantorel
{

class AEquipment;
class BattleUnit;
class TileObjectBattleItem;
class TileObjectShadow;

// An item lying or flying on the battle map. Constructed at rest at the origin, holding nothing,
// with zero counters.
class BattleItem
{
  public:
	sp<AEquipment> item;
	Vec3<float> position{0.0f, 0.0f, 0.0f};
	Vec3<float> velocity{0.0f, 0.0f, 0.0f};
	bool bounced = false;
	bool falling = false;
	unsigned int ownerInvulnerableTicks = 0;
	unsigned int collisionIgnoredTicks = 0;
	unsigned int ticksUntilCollapse = 0;
	StateRef<BattleUnit> owner;

	// Not saved: the item's tile object and shadow; empty while off the map.
	sp<TileObjectBattleItem> tileObject;
	sp<TileObjectShadow> shadowObject;

	// Stores the position and moves the tile object and the shadow there; a missing one logs
	// "setPosition called on item with no tile object" or "... with no shadow object".
	void setPosition(Vec3<float> newPosition);

	static constexpr std::string_view schemaName = "BattleItem";
	template <typename I = BattleItem> static constexpr auto serializedMembers()
	{
		return std::tuple{member("item", &I::item),
		                  member("position", &I::position),
		                  member("velocity", &I::velocity),
		                  member("bounced", &I::bounced),
		                  member("falling", &I::falling),
		                  member("ownerInvulnerableTicks", &I::ownerInvulnerableTicks),
		                  member("collisionIgnoredTicks", &I::collisionIgnoredTicks),
		                  member("ticksUntilCollapse", &I::ticksUntilCollapse),
		                  member("owner", &I::owner)};
	}
};

} // namespace Vantorel
