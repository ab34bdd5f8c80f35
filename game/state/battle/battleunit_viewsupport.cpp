/*
 * Answers whether one unit can shoot, jump or throw at a target, leaving the unit as it is. The
 * map is reached through the unit's tile object, so each function returns false when there is none
 * before it looks at anything else. Results other than yes or no go out through reference
 * parameters, and the arc search itself is left to findThrowArc.
 */
#include "game/state/battle/battleunit_viewsupport.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleitem_fire.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include <algorithm>
#include <cstdlib>

namespace Vantorel
{

bool hasLineOfFireTo(const BattleUnit &u, const BattleUnit &target)
{
	if (&u == &target || !u.tileObject || !target.tileObject)
	{
		return false;
	}
	CollisionOptions options;
	options.ignoredObject = u.tileObject;
	// The ray ends inside the target's own voxels, so without this the target would block the line
	// to itself.
	options.ignoredObjects = {target.tileObject};
	options.checkOnly = true;
	return !u.tileObject->getMap().findCollision(getMuzzleLocation(u), target.tileObject->getVoxelCentre(), options).hit;
}

bool findJumpTarget(const BattleUnit &u, Vec3<int> target, Vec3<float> &out)
{
	if (!u.tileObject)
	{
		return false;
	}
	const Vec3<int> from = u.tilePosition();
	const Vec3<int> d = target - from;
	// The larger of the two horizontal distances counts, so an offset of (3, 3, 1) is in reach and
	// (4, 0, 0) is not.
	if (d == Vec3<int>{0, 0, 0} || std::max(std::abs(d.x), std::abs(d.y)) > JUMP_MOST_TILES ||
	    std::abs(d.z) > JUMP_MOST_LEVELS)
	{
		return false;
	}
	TileMap &map = u.tileObject->getMap();
	if (!map.tileIsValid(target.x, target.y, target.z))
	{
		return false;
	}
	Tile *tile = map.getTile(target);
	const bool large = u.isLarge();
	if (!tile || !tile->getCanStand(large))
	{
		return false;
	}
	// Written only after the last check, which keeps out unchanged on every failure.
	out = tile->getRestingPosition(large);
	return true;
}

bool findUnitThrowArc(const BattleUnit &u, const AEquipment &item, Vec3<int> target, float &velocityXY,
                      float &velocityZ)
{
	if (!u.tileObject || !u.agent)
	{
		return false;
	}
	return findThrowArc(&u, u.tileObject->getMap(), u.agent->modified_stats.strength, item.getWeight(),
	                    u.getThrownItemLocation(), target, velocityXY, velocityZ);
}

} // namespace Vantorel
