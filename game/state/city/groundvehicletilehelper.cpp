/*
 * Decides how ground vehicles move between neighbouring city tiles. A step is turned into a
 * direction code, which indexes the connection and hill flags of the scenery on both tiles; road
 * vehicles need those flags to agree, while ATVs may also leave the road. Costs and distances suit
 * movement without diagonals.
 */
#include "game/state/city/groundvehicletilehelper.h"
#include "game/state/city/scenery.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include <cmath>
#include <cstdlib>

namespace Vantorel
{

// The code is an index into the flag vectors, so its order must match theirs. Diagonals and steps
// without horizontal movement give -1, which directionFlag reads as false.
int cityDirectionCode(int dx, int dy)
{
	if (dx == 0 && dy == -1)
		return 0;
	if (dx == 1 && dy == 0)
		return 1;
	if (dx == 0 && dy == 1)
		return 2;
	if (dx == -1 && dy == 0)
		return 3;
	return -1;
}

bool directionFlag(const std::vector<bool> &flags, int code)
{
	// The sign test comes first because the cast would turn -1 into a huge index. Flags missing
	// from a short vector read as false.
	return code >= 0 && static_cast<size_t>(code) < flags.size() && flags[code];
}

GroundVehicleTileHelper::GroundVehicleTileHelper(TileMap &map, VehicleType::Type kind) : map(map), kind(kind) {}

bool GroundVehicleTileHelper::isMoveAllowedRoad(const SceneryTileType &from, const SceneryTileType &to, int code,
                                                int dz)
{
	if (from.tile_type != SceneryTileType::TileType::Road || to.tile_type != SceneryTileType::TileType::Road)
		return false;
	// Both tiles must connect: the source towards the target, and the target back towards the
	// source.
	const int back = oppositeCityDirection(code);
	if (!directionFlag(from.connection, code) || !directionFlag(to.connection, back))
		return false;
	// The lower tile carries the slope: the source when climbing, the target when descending.
	if (dz == 1)
		return directionFlag(from.hill, code);
	if (dz == -1)
		return directionFlag(to.hill, back);
	return dz == 0;
}

bool GroundVehicleTileHelper::canEnterTile(Tile *from, Tile *to, bool, bool, bool) const
{
	// Unlike the flying rules, a missing start tile is refused.
	if (!from || !to || !map.tileIsValid(to->position))
		return false;
	const Vec3<int> d = to->position - from->position;
	const int code = cityDirectionCode(d.x, d.y);
	if (code < 0 || std::abs(d.z) > 1)
		return false;
	const auto &source = from->presentScenery;
	const auto &target = to->presentScenery;
	if (!target || !target->type)
		return false;
	// An ATV may start from a tile without scenery; every other kind needs road under it.
	if (kind == VehicleType::Type::ATV)
		return isMoveAllowedATV(source && source->type ? &*source->type : nullptr, *target->type, code, d.z);
	return source && source->type && isMoveAllowedRoad(*source->type, *target->type, code, d.z);
}

bool GroundVehicleTileHelper::isMoveAllowedATV(const SceneryTileType *from, const SceneryTileType &to, int code,
                                               int dz)
{
	if (from && isMoveAllowedRoad(*from, to, code, dz))
		return true;
	// Off the road only the target's walkability counts; neither the connections nor the level
	// change are tested again.
	return to.getEffectiveKind() != SceneryTileType::WalkMode::None;
}

bool GroundVehicleTileHelper::canEnterTile(Tile *from, Tile *to, bool, bool &jumped, float &cost, bool &, bool flag1,
                                           bool flag2, bool flag3) const
{
	jumped = false;
	if (!canEnterTile(from, to, flag1, flag2, flag3))
		return false;
	// The check above has already refused null tiles. A level step costs 1, one with a slope about
	// 1.41.
	const Vec3<float> d{to->position - from->position};
	cost = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
	return true;
}

float GroundVehicleTileHelper::getDistance(Vec3<float> from, Vec3<float> toStart, Vec3<float> toEnd) const
{
	const auto gap = [](float p, float start, float end) {
		if (p >= start && p < end)
			return 0.0f;
		return std::min(std::abs(end - p - 1.0f), std::abs(start - p));
	};
	// The gaps are added because ground vehicles cannot cut corners; height is ignored.
	return gap(from.x, toStart.x, toEnd.x) + gap(from.y, toStart.y, toEnd.y);
}

float GroundVehicleTileHelper::getDistance(Vec3<float> from, Vec3<float> to) const
{
	return std::abs(to.x - from.x) + std::abs(to.y - from.y);
}

} // namespace Vantorel
