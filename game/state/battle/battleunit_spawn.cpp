/*
 * Turns a spawner item's spawnList into units standing around the carrier. The candidate tiles are
 * listed once, and one cursor over them serves the whole call, so a tile refused or handed out is
 * not tried again. The cap counts attempts, not successes, and running out of tiles ends the call
 * with the number placed so far.
 */
#include "game/state/battle/battleunit_spawn.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include <algorithm>
#include <vector>

namespace Vantorel
{

int spawnUnitsOf(GameState &state, BattleUnit &u, const AEquipment &spawner)
{
	auto &battle = state.current_battle;
	if (!battle || !battle->map || !spawner.type)
		return 0;
	TileMap &map = *battle->map;
	const Vec3<int> here = u.tilePosition();
	std::vector<Vec3<int>> tiles{here};
	for (int dx = -1; dx <= 1; dx++)
		for (int dy = -1; dy <= 1; dy++)
			if (dx || dy)
				tiles.push_back(here + Vec3<int>{dx, dy, 0});
	size_t nextTile = 0;
	const auto takeFreeTile = [&](Vec3<float> &at) {
		for (; nextTile < tiles.size(); nextTile++)
		{
			const Vec3<int> t = tiles[nextTile];
			if (!map.tileIsValid(t))
				continue;
			const Tile *tile = map.getTile(t);
			// Passing u.tileObject keeps the spawner's own body from counting as an occupant, so
			// the first unit can take its tile.
			if (!tile->getCanStand(false) || tile->getUnitIfPresent(true, false, false, u.tileObject))
				continue;
			at = tile->getRestingPosition(false);
			// The return skips the loop's own increment; without this step the next unit would be
			// offered the same tile.
			nextTile++;
			return true;
		}
		return false;
	};
	int total = 0;
	for (const auto &[type, count] : spawner.type->spawnList)
		total += std::max(count, 0);
	if (total > BattleUnitSpawn::maxUnitsPerSpawner)
		LogError("Spawner {0} would bring {1} units, more than {2}: the rest stay unborn", spawner.type.id, total,
		         BattleUnitSpawn::maxUnitsPerSpawner);
	int placed = 0;
	int tried = 0;
	for (const auto &[type, count] : spawner.type->spawnList)
	{
		if (!state.agent_types.contains(type.id))
		{
			LogError("Spawner {0} names unknown agent type {1}", spawner.type.id, type.id);
			continue;
		}
		// tried carries over between entries: with counts 10 and 10, the second type stops after
		// 6.
		for (int i = 0; i < count && tried < BattleUnitSpawn::maxUnitsPerSpawner; i++, tried++)
		{
			Vec3<float> at;
			if (!takeFreeTile(at))
			{
				LogWarning("Spawner {0} at {1} has no room left for {2}", spawner.type.id, here, type.id);
				return placed;
			}
			if (battle->placeUnitAtSpawn(state, u.owner, type, at, u.facing, BodyState::Standing, BodyState::Standing))
				placed++;
		}
	}
	return placed;
}

} // namespace Vantorel
