#pragma once

#include "framework/vec.h"
#include "game/state/battle/battlelimits.h"
#include "game/state/battle/battlemapsector.h"
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vantorel
{

class Xorshift128Plus;

// The box of tiles around two line-of-sight blocks (one block given twice: its own box).
struct LosBlockBox
{
	Vec3<int> start;
	Vec3<int> end;
	// The tiles in the box, at most BattleLimits::maxLinkSearchTiles.
	int tiles = 0;
};

// The smallest box holding both blocks, grown with `grown` on every side by the larger block's
// extent on that axis, cut to a map of `mapSize`; a block outside the map gives an empty box
// (0 tiles).
inline LosBlockBox losBlockPairBox(const BattleMapSector::LineOfSightBlock &a,
                                   const BattleMapSector::LineOfSightBlock &b, Vec3<int> mapSize, bool grown)
{
	LosBlockBox box;
	int64_t volume = 1;
	for (int axis = 0; axis < 3; axis++)
	{
		const int margin = grown ? std::max({0, a.end[axis] - a.start[axis], b.end[axis] - b.start[axis]}) : 0;
		box.start[axis] = std::max(0, std::min(a.start[axis], b.start[axis]) - margin);
		box.end[axis] = std::min(mapSize[axis], std::max(a.end[axis], b.end[axis]) + margin);
		volume *= std::max(0, box.end[axis] - box.start[axis]);
	}
	box.tiles = static_cast<int>(std::min<int64_t>(volume, BattleLimits::maxLinkSearchTiles));
	return box;
}

// Drops the blocks past BattleLimits::maxLosBlocks, with one error naming how many there were.
void capLosBlocks(std::vector<std::shared_ptr<BattleMapSector::LineOfSightBlock>> &blocks);

// The line-of-sight block of every tile of a map of `mapSize` (index x + (y + z·size.y)·size.x),
// each block writing its index over its box in order (0 where no block lies). A block reaching
// outside the map is clamped to it with an error; an empty block is replaced by an empty box
// with an error.
std::vector<int> buildTileToLosBlock(std::vector<std::shared_ptr<BattleMapSector::LineOfSightBlock>> &blocks,
                                     Vec3<int> mapSize);

// The running sums of the blocks' patrol priorities in block order (a missing block or a priority
// below 0 adds nothing, so no sum overflows): block i is the pick for a value in
// [sums[i - 1], sums[i]).
std::vector<int64_t> patrolPrioritySums(const std::vector<std::shared_ptr<BattleMapSector::LineOfSightBlock>> &blocks);

// A block index drawn by patrol priority from such sums: a uniform value below their total
// (`randomBelow64`; no draw when the total is 1), the same pick as a uniform one from a list
// holding each block as many times as its priority. -1, without a draw, when no block has any.
int pickPatrolBlock(Xorshift128Plus &rng, const std::vector<int64_t> &sums);

} // namespace Vantorel
