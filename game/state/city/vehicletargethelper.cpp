/*
 * Turns a wished-for tile into one the vehicle can use, changing only the target and the optional
 * outcome. The target is first clamped into the map, which the tile lookups after it rely on.
 * Ground vehicles then search outwards for a drivable tile, while flying ones first rise out of
 * scenery and then step aside from another vehicle. Both searches take the first match, so their
 * loop order decides which of several tiles wins.
 */
#include "game/state/city/vehicletargethelper.h"
#include "game/state/city/flyingvehicletilehelper.h"
#include "game/state/city/groundvehicletilehelper.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <algorithm>

namespace Vantorel
{

namespace
{

// Another vehicle that is not crashed owns the tile.
bool otherVehicleOn(const Tile *tile, const Vehicle &v)
{
	if (!tile)
		return false;
	for (const auto &object : tile->ownedObjects)
	{
		if (!object || object->getType() != TileObject::Type::Vehicle)
			continue;
		auto other = std::static_pointer_cast<TileObjectVehicle>(object)->getVehicle();
		if (other && other.get() != &v && !other->crashed)
			return true;
	}
	return false;
}

// Whether a ground vehicle of the kind can stand on the tile.
bool drivable(const Tile *tile, VehicleType::Type kind)
{
	if (!tile || !tile->presentScenery || !tile->presentScenery->type)
		return false;
	const auto &type = *tile->presentScenery->type;
	if (type.tile_type == SceneryTileType::TileType::Road)
		return true;
	return kind == VehicleType::Type::ATV && type.getEffectiveKind() != SceneryTileType::WalkMode::None;
}

} // namespace

bool VehicleTargetHelper::adjustTargetToClosest(GameState &, Vehicle &v, Vec3<int> &target, AvoidanceMethod avoidance,
                                                bool adjustForFlying, Reachability *outcome)
{
	Reachability result = Reachability::Reachable;
	const auto report = [&](bool usable) {
		if (outcome)
			*outcome = result;
		return usable;
	};
	TileMap *map = VehicleDetail::mapOf(v);
	if (!map || !v.type || map->size.x <= 0 || map->size.y <= 0 || map->size.z <= 0)
		return report(false);
	// The size check above must come first: a size of 0 would give an upper bound of -1, below the
	// lower bound, which std::clamp does not allow.
	target.x = std::clamp(target.x, 0, map->size.x - 1);
	target.y = std::clamp(target.y, 0, map->size.y - 1);
	target.z = std::clamp(target.z, 0, map->size.z - 1);

	if (v.type->isGround())
	{
		if (drivable(map->getTile(target), v.type->type))
			return report(true);
		// The nearest drivable tile by rings on the target's level, then on the levels next to it.
		result = Reachability::BlockedByScenery;
		for (int r = 1; r <= 8; r++)
		{
			for (int dz : {0, -1, 1})
			{
				for (int dy = -r; dy <= r; dy++)
				{
					for (int dx = -r; dx <= r; dx++)
					{
						// Keeps only the border of the square, since smaller rings covered the
						// inside: at r = 2 that is 16 of 25 tiles on each level.
						if (std::max(std::abs(dx), std::abs(dy)) != r)
							continue;
						const Vec3<int> p = target + Vec3<int>{dx, dy, dz};
						if (map->tileIsValid(p) && drivable(map->getTile(p), v.type->type))
						{
							target = p;
							return report(true);
						}
					}
				}
			}
		}
		return report(false);
	}

	FlyingVehicleTileHelper helper(*map, v);
	if (adjustForFlying && !helper.isTileClear(target))
	{
		result = Reachability::BlockedByScenery;
		// Climbs on a copy, so the target stays as clamped if even the top level is blocked.
		Vec3<int> up = target;
		while (up.z < map->size.z - 1 && !helper.isTileClear(up))
			up.z++;
		if (!helper.isTileClear(up))
			return report(false);
		target = up;
	}
	if (avoidance == AvoidanceMethod::AvoidNothing || !otherVehicleOn(map->getTile(target), v))
		return report(true);
	// A target already moved out of scenery keeps BlockedByScenery, even if a vehicle is in the
	// way too.
	if (result == Reachability::Reachable)
		result = Reachability::BlockedByVehicle;
	const int reach = avoidance == AvoidanceMethod::SideStep ? 1 : 3;
	for (int r = 1; r <= reach; r++)
	{
		for (int dz : {0, 1, -1})
		{
			for (int dy = -r; dy <= r; dy++)
			{
				for (int dx = -r; dx <= r; dx++)
				{
					// Only the target's own level is limited to the ring's border. The levels
					// above and below are scanned as full squares, so the tiles straight up and
					// down count: r = 1 tries 8 + 9 + 9 = 26 tiles, all that SideStep allows.
					if (std::max(std::abs(dx), std::abs(dy)) != r && dz == 0)
						continue;
					const Vec3<int> p = target + Vec3<int>{dx, dy, dz};
					if (!map->tileIsValid(p) || !helper.isTileClear(p) || otherVehicleOn(map->getTile(p), v))
						continue;
					target = p;
					return report(true);
				}
			}
		}
	}
	// Every tile around is taken: the target stays, the vehicles share it.
	return report(true);
}

} // namespace Vantorel
