#pragma once

// The working records of the first placing of a battle's units: the standing room of each spawn
// block and the lists that the blocks are filed under.

#include "framework/vec.h"
#include "game/state/battle/battlemapsector.h"
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace Vantorel
{

class TileMap;

// The room of one line-of-sight block for the spawn, lowest level only: under false the tiles a
// small unit of height 32 can pass, under true those where it can also stand.
struct SpawnBlock
{
	std::map<bool, std::set<Vec3<int>>> positions;
	Vec3<int> start{0, 0, 0};
	Vec3<int> end{0, 0, 0};

	// The block's room on the map; tiles off the map are left out (each logged by the map).
	static std::shared_ptr<SpawnBlock> fromBlock(TileMap &map, const BattleMapSector::LineOfSightBlock &block);
};

// (spawn type 0 … 2, large 0 / 1 / 2 = any, flying only 0 / 1 / 2 = any, low priority 0 / 1).
using SpawnKey = std::tuple<int, int, int, int>;
inline constexpr int spawnKeyAny = 2;

// The blocks filed for the spawn: a block of priority n stands n times in each of its lists, so a
// uniform draw from a list is a draw weighted by priority.
struct SpawnFiling
{
	std::map<SpawnKey, std::vector<std::shared_ptr<SpawnBlock>>> main;
	std::map<SpawnKey, std::vector<std::shared_ptr<SpawnBlock>>> fallback;
	std::vector<std::shared_ptr<SpawnBlock>> lastResort;

	// Files the spawn block of the line-of-sight block: priority 0 once into the last resort,
	// priority n > 0 n times under its own type (and the civilians' when it allows them) in the
	// main map and under the other types in the fallback map, a negative priority nowhere.
	void file(const std::shared_ptr<SpawnBlock> &spawnBlock, const BattleMapSector::LineOfSightBlock &block);
	// Every entry of the block leaves every list.
	void remove(const std::shared_ptr<SpawnBlock> &spawnBlock);
	// The lists to draw from for a group of the spawn type, in the order they are tried (the last
	// resort last); lists not filed are empty.
	std::vector<const std::vector<std::shared_ptr<SpawnBlock>> *> candidates(int spawnType, bool needsGround,
	                                                                         bool hasLarge) const;
};

// The facing a unit standing at `position` gets on a map of `mapSize`: towards the middle along
// the axis on which it is farther from the middle (the other component kept from `facing`).
Vec2<int> facingTowardsMiddle(Vec3<float> position, Vec3<int> mapSize, Vec2<int> facing);

} // namespace Vantorel
