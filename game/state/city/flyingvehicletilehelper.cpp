/*
 * Decides where a flying vehicle may move, what a step costs, where it can land and where it can
 * attack from. isTileClear is the base test: canEnterTile applies it to the target and to the
 * tiles a slanted move passes, and findAttackPosition filters its random steps through
 * canEnterTile. Landing is separate, with findTileToLandOn scanning columns and canLandOnTile
 * judging the ground. They all read the map live but use the altitude and footprint taken at
 * construction.
 */
#include "game/state/city/flyingvehicletilehelper.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_scenery.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Vantorel
{

namespace
{

// The widest footprint (in tiles, each way) a flying vehicle's type may give; a larger size from
// data is cut to it with an error, so that each tile test stays cheap.
constexpr int maxFootprint = 16;

} // namespace

// Map and vehicle are held by reference and must outlive the helper. The altitude is copied, so a
// later change to the vehicle's altitude needs a new helper.
FlyingVehicleTileHelper::FlyingVehicleTileHelper(TileMap &map, const Vehicle &vehicle)
    : map(map), vehicle(vehicle), altitude(static_cast<int>(vehicle.altitude)), footprint{1, 1}
{
	if (vehicle.type)
	{
		// Takes the largest extent over all angles, so turning never changes the footprint: sizes
		// 1 by 2 and 2 by 1 give 2 by 2.
		for (const auto &[angle, size] : vehicle.type->size)
		{
			footprint.x = std::max(footprint.x, size.x);
			footprint.y = std::max(footprint.y, size.y);
		}
		if (footprint.x > maxFootprint || footprint.y > maxFootprint)
		{
			LogError("Vehicle type {0} is {1} by {2} tiles: its flying footprint is cut to {3}", vehicle.type.id,
			         footprint.x, footprint.y, maxFootprint);
			footprint.x = std::min(footprint.x, maxFootprint);
			footprint.y = std::min(footprint.y, maxFootprint);
		}
	}
}

bool FlyingVehicleTileHelper::isTileClear(Vec3<int> position) const
{
	// The footprint may hang over the map's far edges; its origin may not.
	if (!map.tileIsValid(position))
		return false;
	// The footprint extends from its origin towards higher x and y. At x 98 on a map 100 wide, a
	// footprint of 3 checks only 98 and 99. The sum is 64-bit so that it cannot overflow before
	// the cut.
	const int x1 = static_cast<int>(std::min<int64_t>(int64_t{position.x} + footprint.x, map.size.x));
	const int y1 = static_cast<int>(std::min<int64_t>(int64_t{position.y} + footprint.y, map.size.y));
	for (int x = position.x; x < x1; x++)
	{
		for (int y = position.y; y < y1; y++)
		{
			const Tile *tile = map.getTile(x, y, position.z);
			const auto &scenery = tile->presentScenery;
			// Scenery whose type cannot be resolved counts as an obstacle.
			if (scenery && !(scenery->type && scenery->type->isLandingPad))
				return false;
		}
	}
	return true;
}

bool FlyingVehicleTileHelper::canEnterTile(Tile *from, Tile *to, bool, bool, bool) const
{
	if (!to || !map.tileIsValid(to->position))
		return false;
	if (!isTileClear(to->position))
		return false;
	if (!from)
		return true;
	const Vec3<int> d = to->position - from->position;
	if (std::abs(d.x) > 1 || std::abs(d.y) > 1 || std::abs(d.z) > 1 || d == Vec3<int>{0, 0, 0})
		return false;
	if (d.x != 0 && d.y != 0)
	{
		// From (4, 4) to (5, 5) this checks (5, 4) and (4, 5), both at the destination's level
		// even when the move also changes level.
		const Vec3<int> f = from->position;
		if (!isTileClear({f.x + d.x, f.y, to->position.z}) || !isTileClear({f.x, f.y + d.y, to->position.z}))
			return false;
	}
	if (d.z != 0 && (d.x != 0 || d.y != 0))
	{
		// A climb or dive on a slant needs the level it leaves clear at the new column.
		if (!isTileClear({to->position.x, to->position.y, from->position.z}))
			return false;
	}
	return true;
}

bool FlyingVehicleTileHelper::canEnterTile(Tile *from, Tile *to, bool, bool &jumped, float &cost, bool &, bool flag1,
                                           bool flag2, bool flag3) const
{
	// Flying never jumps. On refusal the cost is left untouched, so callers may read it only after
	// a true result.
	jumped = false;
	if (!canEnterTile(from, to, flag1, flag2, flag3))
		return false;
	if (from)
	{
		const Vec3<float> d{to->position - from->position};
		// The cost is 1 for a straight step, about 1.41 for a diagonal across two axes and about
		// 1.73 across all three.
		cost = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
	}
	else
		cost = 0.0f;
	return true;
}

float FlyingVehicleTileHelper::adjustCost(Vec3<int> nextPosition, int z) const
{
	// At cruising altitude 5, climbing to 4 or sinking to 6 earns the bonus, climbing to 6 does
	// not, and arriving at 5 earns it whatever the direction.
	if ((z == 1 && nextPosition.z < altitude) || (z == -1 && nextPosition.z > altitude) || nextPosition.z == altitude)
		return -0.5f;
	return 0.0f;
}

float FlyingVehicleTileHelper::getDistance(Vec3<float> from, Vec3<float> toStart, Vec3<float> toEnd) const
{
	// Gap along one axis to the half-open range from start to end, whose last tile is end - 1. For
	// 2 to 5, p = 7 gives min(3, 5) = 3 and p = 0 gives min(4, 2) = 2.
	const auto gap = [](float p, float start, float end) {
		if (p >= start && p < end)
			return 0.0f;
		return std::min(std::abs(end - p - 1.0f), std::abs(start - p));
	};
	const float dx = gap(from.x, toStart.x, toEnd.x);
	const float dy = gap(from.y, toStart.y, toEnd.y);
	const float dz = gap(from.z, toStart.z, toEnd.z);
	return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float FlyingVehicleTileHelper::getDistance(Vec3<float> from, Vec3<float> to) const
{
	const Vec3<float> d = to - from;
	return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

Vec3<int> FlyingVehicleTileHelper::findTileToLandOn(GameState &, const sp<TileObjectVehicle> &vehicleObject) const
{
	if (!vehicleObject || !vehicleObject->getOwningTile())
		return {-1, -1, -1};
	const Vec3<int> p = vehicleObject->getOwningTile()->position;
	// Starts at the vehicle's level or at level 4, whichever is higher, but inside the map, so a
	// low vehicle can still find a roof above it.
	const int top = std::min(std::max(p.z, 4), map.size.z - 1);
	const auto scanColumn = [&](int x, int y, Vec3<int> &answer) {
		if (!map.tileIsValid(x, y, 0))
			return false;
		bool freeAbove = false;
		for (int z = top; z >= 0; z--)
		{
			const Tile *tile = map.getTile(x, y, z);
			if (!tile->presentScenery)
			{
				freeAbove = true;
				continue;
			}
			// The ground needs an empty tile directly above it in this column, and the answer is
			// that empty tile: ground at level 2 gives level 3. Scenery that fails the test clears
			// freeAbove, but the scan goes on to lower levels.
			if (freeAbove && canLandOnTile(tile))
			{
				answer = {x, y, z + 1};
				return true;
			}
			freeAbove = false;
		}
		return false;
	};
	// Ring 0 is the vehicle's own column. Nearer rings win, and within a ring the lowest y, then
	// the lowest x.
	for (int r = 0; r <= 9; r++)
	{
		for (int y = p.y - r; y <= p.y + r; y++)
		{
			const bool edgeRow = y == p.y - r || y == p.y + r;
			for (int x = p.x - r; x <= p.x + r; x++)
			{
				// Inner columns were already scanned by smaller rings; only the border is new, 8
				// columns for ring 1 and 16 for ring 2.
				if (!edgeRow && x != p.x - r && x != p.x + r)
					continue;
				Vec3<int> answer;
				if (scanColumn(x, y, answer))
					return answer;
			}
		}
	}
	return {-1, -1, -1};
}

bool FlyingVehicleTileHelper::canLandOnTile(const Tile *tile) const
{
	if (!tile)
	{
		LogError("No 'to' position supplied");
		return false;
	}
	const Vec3<int> p = tile->position;
	for (int x = p.x; x < p.x + footprint.x; x++)
	{
		for (int y = p.y; y < p.y + footprint.y; y++)
		{
			// Stricter than isTileClear: here no part of the footprint may hang over the map's
			// edge.
			if (!map.tileIsValid(x, y, p.z))
				return false;
			for (const auto &object : map.getTile(x, y, p.z)->ownedObjects)
			{
				if (!object || object->getType() != TileObject::Type::Scenery)
					continue;
				// The type check above is what makes this cast valid, since a static cast does not
				// verify the object.
				auto scenery = std::static_pointer_cast<TileObjectScenery>(object)->getOwner();
				if (!scenery || !scenery->type)
					return false;
				const auto &type = *scenery->type;
				// Landing pads are refused as ground here, although isTileClear lets the vehicle
				// fly through them.
				if (type.tile_type != SceneryTileType::TileType::General ||
				    type.walk_mode == SceneryTileType::WalkMode::None || type.isLandingPad || type.isHill)
					return false;
			}
		}
	}
	return true;
}

Vec3<float> FlyingVehicleTileHelper::findAttackPosition(GameState &state, const TileObjectVehicle &,
                                                        const TileObjectVehicle &target, float range) const
{
	const Vec3<float> current = vehicle.position;
	Vec3<float> best = current;
	float bestScore = std::numeric_limits<float>::max();
	const Vec3<int> currentTile = VehicleDetail::toTile(current);
	// When the vehicle is off the map this stays null, and canEnterTile then accepts any clear
	// tile instead of only neighbours.
	Tile *from = map.tileIsValid(currentTile) ? map.getTile(currentTile) : nullptr;
	for (int i = 0; i < 6; i++)
	{
		Vec3<float> p = current;
		p.x += static_cast<float>(randomUnitDouble(state.rng) * 2.0 - 1.0);
		p.y += static_cast<float>(randomUnitDouble(state.rng) * 2.0 - 1.0);
		const int z = VehicleDetail::toInt(p.z);
		if (z < altitude)
			p.z += 1.0f;
		else if (z > altitude)
			p.z -= 1.0f;
		// Staying 0.1 below the map size keeps the position inside the last tile: a map 100 wide
		// allows at most 99.9.
		p.x = std::clamp(p.x, 0.0f, static_cast<float>(map.size.x) - 0.1f);
		p.y = std::clamp(p.y, 0.0f, static_cast<float>(map.size.y) - 0.1f);
		p.z = std::clamp(p.z, 0.0f, static_cast<float>(map.size.z) - 0.1f);
		const Vec3<int> tilePos = VehicleDetail::toTile(p);
		// A step that stays in the current tile does not count as a move. A rejected step uses up
		// one of the six tries.
		if (tilePos == currentTile || !map.tileIsValid(tilePos) || !canEnterTile(from, map.getTile(tilePos)))
			continue;
		// The score is the error from the wanted range: for range 10, a distance of 8 scores 2 and
		// beats 13, which scores 3. On a tie the earlier step is kept.
		const float score = std::abs(range - target.getDistanceTo(p));
		if (score < bestScore)
		{
			bestScore = score;
			best = p;
		}
	}
	return best;
}

} // namespace Vantorel
