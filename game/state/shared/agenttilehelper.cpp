/*
 * Answers a path search's questions about walking: whether one step is open, what it costs and how
 * far a goal lies. The short canEnterTile hands over to the long one, which checks the tiles, then
 * the shape of the step, then what the scenery on both sides permits, and last the rules for the
 * target. isMoveAllowed judges one piece of scenery alone, using the direction index that
 * convertDirection makes. The distances are sums along the axes, in the same unit as the step cost
 * of 1.
 */
#include "game/state/shared/agenttilehelper.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/building.h"
#include "game/state/city/scenery.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include <cmath>

namespace Vantorel
{

bool AgentTileHelper::canEnterTile(Tile *from, Tile *to, bool flag1, bool flag2, bool flag3) const
{
	// Throwaway outputs: callers of this overload learn only whether the step is open, not its
	// cost.
	bool jumped = false;
	bool extra = false;
	float cost = 0.0f;
	return canEnterTile(from, to, false, jumped, cost, extra, flag1, flag2, flag3);
}

// The unnamed parameters have no influence here, and the two bool outputs are left as the caller
// set them. cost is written only when the step is allowed.
bool AgentTileHelper::canEnterTile(Tile *from, Tile *to, bool, bool &, float &cost, bool &, bool, bool, bool) const
{
	if (!from)
	{
		LogError("No 'from' position supplied");
		return false;
	}
	if (!to)
	{
		LogError("No 'to' position supplied");
		return false;
	}
	const Vec3<int> fromPos = from->position;
	const Vec3<int> toPos = to->position;
	if (fromPos == toPos)
	{
		LogError("FromPos == ToPos {0}", toPos);
		return false;
	}
	if (!map.tileIsValid(toPos))
	{
		LogError("ToPos {0} is not on the map", toPos);
		return false;
	}
	const Vec3<int> d = toPos - fromPos;
	// Refuses diagonals and longer steps. As equal positions are already gone, exactly one axis
	// now differs by 1, so convertDirection cannot meet the zero vector.
	if (std::abs(d.x) + std::abs(d.y) + std::abs(d.z) > 1)
		return false;
	const auto &fromScenery = from->presentScenery;
	const auto &toScenery = to->presentScenery;
	if (!fromScenery || !toScenery)
		return false;
	const int direction = convertDirection(d);
	// Both ends must agree, the target seen from the opposite side: a step of x+1 asks the source
	// about direction 1 and the target about direction 3.
	if (!isMoveAllowed(*fromScenery, direction) || !isMoveAllowed(*toScenery, convertDirection(-d)))
		return false;
	const auto kind = toScenery->type ? toScenery->type->tile_type : SceneryTileType::TileType::General;
	if (direction == 4 || direction == 5)
	{
		// A vertical step into General scenery needs a way on: somewhere in the column above the
		// target there must be the building's crew quarters or a tube junction.
		if (kind == SceneryTileType::TileType::General)
		{
			const Vec3<int> base = toPos;
			bool reachable = false;
			for (int z = base.z + 1; z < map.size.z; z++)
			{
				const Vec3<int> cell{base.x, base.y, z};
				if (toScenery->building && toScenery->building->crewQuarters == cell)
				{
					reachable = true;
					break;
				}
				const Tile *above = map.getTile(cell);
				if (above && above->presentScenery && above->presentScenery->type &&
				    above->presentScenery->type->tile_type == SceneryTileType::TileType::PeopleTubeJunction)
				{
					reachable = true;
					break;
				}
			}
			if (!reachable)
				return false;
		}
	}
	else if (kind != SceneryTileType::TileType::PeopleTubeJunction && kind != SceneryTileType::TileType::PeopleTube &&
	         toPos.z != 1)
	{
		// Sideways, scenery other than tubes can be entered only at height 1.
		return false;
	}
	cost = 1.0f;
	return true;
}

float AgentTileHelper::adjustCost(Vec3<int>, int) const { return 0.0f; }

float AgentTileHelper::getDistance(Vec3<float> from, Vec3<float> toStart, Vec3<float> toEnd) const
{
	auto axis = [](float p, float start, float end) {
		// The end is exclusive, so beyond it the distance runs to the last cell, end - 1. With
		// start 2 and end 5, p = 7 gives min(3, 5) = 3 and p = 0 gives min(4, 2) = 2.
		if (p >= start && p < end)
			return 0.0f;
		return std::min(std::abs(end - p - 1.0f), std::abs(start - p));
	};
	return axis(from.x, toStart.x, toEnd.x) + axis(from.y, toStart.y, toEnd.y) + axis(from.z, toStart.z, toEnd.z);
}

float AgentTileHelper::getDistance(Vec3<float> from, Vec3<float> to) const
{
	return std::abs(from.x - to.x) + std::abs(from.y - to.y) + std::abs(from.z - to.z);
}

float AgentTileHelper::getCostDivisor() const { return 1.25f; }

int AgentTileHelper::convertDirection(Vec3<int> step)
{
	if (step.y == -1)
		return 0;
	if (step.x == 1)
		return 1;
	if (step.y == 1)
		return 2;
	if (step.x == -1)
		return 3;
	if (step.z == 1)
		return 4;
	if (step.z == -1)
		return 5;
	LogError("Impossible to reach here? convertDirection for 0,0,0?");
	return -1;
}

bool AgentTileHelper::isMoveAllowed(const Scenery &scenery, int direction)
{
	if (!scenery.type)
		return false;
	auto tubeHolds = [&](int dir) {
		// The range check also turns the -1 of convertDirection into a refusal instead of an
		// index.
		return dir >= 0 && static_cast<size_t>(dir) < scenery.type->tube.size() && scenery.type->tube[static_cast<size_t>(dir)];
	};
	switch (scenery.type->tile_type)
	{
		case SceneryTileType::TileType::General:
		case SceneryTileType::TileType::Road:
			return !scenery.building.id.empty();
		case SceneryTileType::TileType::PeopleTubeJunction:
			// Junctions are open up and down whatever their tube entries say; a plain tube needs
			// the entry for those directions too.
			return tubeHolds(direction) || direction == 4 || direction == 5;
		case SceneryTileType::TileType::PeopleTube:
			return tubeHolds(direction);
		case SceneryTileType::TileType::CityWall:
			return false;
	}
	LogError("Unhandled situiation in isMoveAllowed, can't reach here?");
	return false;
}

} // namespace Vantorel
