/*
 * Keeps the battle's tables in step with the map: the line-of-sight block of each tile, the tiles
 * an organisation sees, and the cost for each kind of unit to go from one block to another.
 * buildLosBlockTable has to run first: it sizes the block tables and flags every block as changed.
 * markLosBlockChanged flags blocks again around an altered tile, and updateLosBlocks works the
 * flags off, block centres before the links that depend on them. Vision takes a separate path:
 * queueVisionRefresh gathers changed tiles until takeUnitsForVisionRefresh picks the units
 * concerned and empties the set.
 */
#include "framework/logger.h"
#include "framework/rng.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlelimits.h"
#include "game/state/battle/losblockbox.h"
#include "game/state/tilemap/canentertilehelper.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <cstdlib>

namespace Vantorel
{

namespace
{

// The index of a tile in the per-tile tables; -1 outside a map of that size.
int64_t tileIndex(Vec3<int> size, int x, int y, int z)
{
	if (x < 0 || y < 0 || z < 0 || x >= size.x || y >= size.y || z >= size.z)
		return -1;
	// x runs fastest, then y, then z: on a map of 10 by 20 by 3 the tile (4, 5, 1) has index 4 +
	// (5 + 1 * 20) * 10 = 254.
	return static_cast<int64_t>(x) + (static_cast<int64_t>(y) + static_cast<int64_t>(z) * size.y) * size.x;
}

// The tile at the middle of the block that can hold a unit of the helper's kind, searched outward
// in shells of growing distance inside the block; false when none can.
bool findBlockCentre(TileMap &map, const BattleMapSector::LineOfSightBlock &block, const CanEnterTileHelper &helper,
                     Vec3<int> &found)
{
	const Vec3<int> centre = (block.start + block.end) / 2;
	// No tile of the block lies farther from the centre than its longest side, so a search that
	// fails has seen the whole block.
	const int reach = std::max({block.end.x - block.start.x, block.end.y - block.start.y,
	                            block.end.z - block.start.z});
	for (int shell = 0; shell <= reach; shell++)
	{
		for (int z = centre.z - shell; z <= centre.z + shell; z++)
			for (int y = centre.y - shell; y <= centre.y + shell; y++)
				for (int x = centre.x - shell; x <= centre.x + shell; x++)
				{
					// The loops walk the full cube, but only its surface is new: the inner tiles
					// were tested by the smaller shells. Within one shell the lowest z wins, then
					// the lowest y, then the lowest x.
					if (std::max({std::abs(x - centre.x), std::abs(y - centre.y), std::abs(z - centre.z)}) != shell)
						continue;
					if (x < block.start.x || y < block.start.y || z < block.start.z || x >= block.end.x ||
					    y >= block.end.y || z >= block.end.z || !map.tileIsValid(x, y, z))
						continue;
					if (helper.canEnterTile(nullptr, map.getTile(x, y, z), false, true, false))
					{
						found = {x, y, z};
						return true;
					}
				}
	}
	// found is untouched here, so a value the caller has preset survives a failed search.
	return false;
}

// A mover's rules kept inside a box of tiles: a step out of the box is refused, all else is the
// mover's own. A link between two blocks is searched inside the grown box around both, so that
// the search can go over every tile there, however the way winds, and still stays bounded.
class BoxedTileHelper : public ForwardingTileHelper
{
  public:
	BoxedTileHelper(const CanEnterTileHelper &inner, Vec3<int> start, Vec3<int> end)
	    : ForwardingTileHelper(inner), start(start), end(end)
	{
	}
	bool canEnterTile(Tile *from, Tile *to, bool flag1, bool flag2, bool flag3) const override
	{
		// The box is tested first, so a null tile or one outside the box never reaches the mover's
		// own rules.
		return inside(to) && inner.canEnterTile(from, to, flag1, flag2, flag3);
	}
	bool canEnterTile(Tile *from, Tile *to, bool allowJump, bool &jumped, float &cost, bool &extraOut, bool flag1,
	                  bool flag2, bool flag3) const override
	{
		return inside(to) && inner.canEnterTile(from, to, allowJump, jumped, cost, extraOut, flag1, flag2, flag3);
	}

  private:
	bool inside(const Tile *t) const
	{
		if (!t)
			return false;
		const Vec3<int> p = t->position;
		return p.x >= start.x && p.y >= start.y && p.z >= start.z && p.x < end.x && p.y < end.y && p.z < end.z;
	}
	Vec3<int> start, end;
};

} // namespace

int Battle::getLosBlockID(int x, int y, int z) const
{
	const int64_t index = tileIndex(size, x, y, z);
	if (index < 0 || static_cast<size_t>(index) >= tileToLosBlock.size())
	{
		// Block 0 is also the number of a real block, so the returned value alone does not tell a
		// caller that the tile was off the map.
		LogError("No line-of-sight block for tile {0}", Vec3<int>{x, y, z});
		return 0;
	}
	return tileToLosBlock[static_cast<size_t>(index)];
}

bool Battle::getVisible(const StateRef<Organisation> &org, int x, int y, int z) const
{
	const auto it = visibleTiles.find(org);
	if (it == visibleTiles.end())
	{
		LogError("Organisation {0} has no visible tiles", org.id);
		return false;
	}
	const int64_t index = tileIndex(size, x, y, z);
	if (index < 0 || static_cast<size_t>(index) >= it->second.size())
	{
		LogError("Tile {0} is not in the visible tiles of {1}", Vec3<int>{x, y, z}, org.id);
		return false;
	}
	return it->second[static_cast<size_t>(index)];
}

void Battle::setVisible(const StateRef<Organisation> &org, int x, int y, int z, bool value)
{
	// An organisation without a table gets an empty one here, and the size check below then
	// refuses the write: the table must have its full size before tiles can be set.
	auto &tiles = visibleTiles[org];
	const int64_t index = tileIndex(size, x, y, z);
	if (index < 0 || static_cast<size_t>(index) >= tiles.size())
	{
		LogError("Tile {0} is not in the visible tiles of {1}", Vec3<int>{x, y, z}, org.id);
		return;
	}
	tiles[static_cast<size_t>(index)] = value;
}

void Battle::markLosBlockChanged(Vec3<int> p)
{
	// The tile itself and its neighbours one lower on each axis, since a change at a block's lower
	// edge also matters to the block before it. For p = (10, 4, 0) the four entries with z - 1
	// fall off the map, leaving (10, 4, 0), (9, 4, 0), (9, 3, 0) and (10, 3, 0).
	static constexpr int corners[8][3] = {{0, 0, 0},   {-1, 0, 0}, {-1, -1, 0}, {-1, -1, -1},
	                                      {-1, 0, -1}, {0, -1, 0}, {0, -1, -1}, {0, 0, -1}};
	for (const auto &c : corners)
	{
		const Vec3<int> q{p.x + c[0], p.y + c[1], p.z + c[2]};
		if (q.x < 0 || q.y < 0 || q.z < 0)
			continue;
		const int block = getLosBlockID(q.x, q.y, q.z);
		if (block >= 0 && static_cast<size_t>(block) < blockNeedsUpdate.size())
			blockNeedsUpdate[block] = true;
	}
}

void Battle::queueVisionRefresh(Vec3<int> position) { tilesChangedForVision.insert(position); }

std::vector<int> buildTileToLosBlock(std::vector<sp<BattleMapSector::LineOfSightBlock>> &blocks, Vec3<int> size)
{
	const int64_t tiles = std::max<int64_t>(0, static_cast<int64_t>(size.x) * size.y * size.z);
	// Tiles that no block covers keep 0. Where blocks overlap, the later one wins because it
	// writes last.
	std::vector<int> table(static_cast<size_t>(tiles), 0);
	const int n = static_cast<int>(blocks.size());
	for (int i = 0; i < n; i++)
	{
		auto &block = blocks[i];
		if (!block)
		{
			LogError("Line-of-sight block {0} is empty", i);
			// A fresh block fills the gap, so the numbers of the following blocks do not shift and
			// updateLosBlocks can follow each pointer without a null test.
			block = std::make_shared<BattleMapSector::LineOfSightBlock>();
			continue;
		}
		const Vec3<int> start{std::clamp(block->start.x, 0, size.x), std::clamp(block->start.y, 0, size.y),
		                      std::clamp(block->start.z, 0, size.z)};
		const Vec3<int> end{std::clamp(block->end.x, 0, size.x), std::clamp(block->end.y, 0, size.y),
		                    std::clamp(block->end.z, 0, size.z)};
		if (start != block->start || end != block->end)
		{
			LogError("Line-of-sight block {0} {1}-{2} reaches outside the map {3}: clamped", i, block->start,
			         block->end, size);
			// Written back too, because updateLosBlocks takes centres and search boxes from the
			// blocks themselves.
			block->start = start;
			block->end = end;
		}
		for (int z = start.z; z < end.z; z++)
			for (int y = start.y; y < end.y; y++)
				for (int x = start.x; x < end.x; x++)
					table[static_cast<size_t>(tileIndex(size, x, y, z))] = i;
	}
	return table;
}

// The pair tables grow with the square of the block count, so the count has to be limited before
// they are sized.
void capLosBlocks(std::vector<sp<BattleMapSector::LineOfSightBlock>> &blocks)
{
	if (blocks.size() <= BattleLimits::maxLosBlocks)
		return;
	LogError("Battle has {0} line-of-sight blocks, more than {1}: the rest are dropped", blocks.size(),
	         BattleLimits::maxLosBlocks);
	blocks.resize(BattleLimits::maxLosBlocks);
}

// Running totals with one entry per block, so that a position in the result is a block number.
// Null blocks and negative priorities add nothing: priorities 2, 0, 3 give 2, 2, 5.
std::vector<int64_t> patrolPrioritySums(const std::vector<sp<BattleMapSector::LineOfSightBlock>> &blocks)
{
	std::vector<int64_t> sums;
	sums.reserve(blocks.size());
	int64_t total = 0;
	for (const auto &block : blocks)
	{
		if (block)
			total += std::max(block->ai_patrol_priority, 0);
		sums.push_back(total);
	}
	return sums;
}

int pickPatrolBlock(Xorshift128Plus &rng, const std::vector<int64_t> &sums)
{
	// Without any positive priority there is nothing to draw, and -1 says so.
	if (sums.empty() || sums.back() < 1)
		return -1;
	const int64_t total = sums.back();
	const int64_t value = total == 1 ? 0 : static_cast<int64_t>(randomBelow64(rng, static_cast<uint64_t>(total)));
	// The first sum above the value names the block. With sums 2, 2, 5 the values 0 and 1 give
	// block 0 and 2 to 4 give block 2; block 1 is never hit, as its sum does not rise above the
	// one before.
	return static_cast<int>(std::upper_bound(sums.begin(), sums.end(), value) - sums.begin());
}

void Battle::buildLosBlockTable()
{
	// The cap comes first: the tile table must not hold numbers of blocks that are then dropped.
	capLosBlocks(losBlocks);
	tileToLosBlock = buildTileToLosBlock(losBlocks, size);
	const int n = static_cast<int>(losBlocks.size());
	const size_t pairs = static_cast<size_t>(n) * static_cast<size_t>(n);
	blockNeedsUpdate.assign(static_cast<size_t>(n), true);
	// Made anew rather than assigned: a new bit table is cleared a word at a time.
	linkNeedsUpdate = std::vector<bool>(pairs, false);
	// A table of the right size is kept, because the linked pairs it records cannot be worked out
	// again here.
	if (linkAvailable.size() != pairs)
		linkAvailable = std::vector<bool>(pairs, false);
	for (int i = 0; i < 4; i++)
	{
		const auto kind = static_cast<BattleUnitType>(i);
		blockAvailable[kind].assign(static_cast<size_t>(n), false);
		blockCenterPos[kind].assign(static_cast<size_t>(n), Vec3<int>{0, 0, 0});
		linkCost[kind].assign(pairs, -1);
	}
}

void Battle::updateLosBlocks(const std::array<const CanEnterTileHelper *, 4> &helpers, unsigned int ticks)
{
	const int n = static_cast<int>(losBlocks.size());
	const size_t pairs = static_cast<size_t>(n) * static_cast<size_t>(n);
	// The loops below index these tables without further checks, so a block list that changed size
	// since buildLosBlockTable is refused.
	if (!map || blockNeedsUpdate.size() != static_cast<size_t>(n) || linkNeedsUpdate.size() != pairs ||
	    linkAvailable.size() != pairs)
	{
		LogError("Line-of-sight block tables are not built for {0} blocks", n);
		return;
	}
	for (int i = 0; i < 4; i++)
	{
		const auto kind = static_cast<BattleUnitType>(i);
		blockAvailable[kind].resize(static_cast<size_t>(n), false);
		blockCenterPos[kind].resize(static_cast<size_t>(n), Vec3<int>{0, 0, 0});
		linkCost[kind].resize(pairs, -1);
	}
	for (int i = 0; i < n; i++)
	{
		if (!blockNeedsUpdate[i])
			continue;
		blockNeedsUpdate[i] = false;
		// A changed block makes its links stale. Each pair has a single flag, in the row of the
		// larger number: with 5 blocks, the pair 1 and 3 is flagged at 3 * 5 + 1 = 16.
		for (int j = 0; j < n; j++)
			if (j != i && linkAvailable[static_cast<size_t>(j) * n + i])
				linkNeedsUpdate[static_cast<size_t>(std::max(i, j)) * n + std::min(i, j)] = true;
		for (int k = 0; k < 4; k++)
		{
			const auto kind = static_cast<BattleUnitType>(k);
			// Preset to the plain middle, so a block that cannot be used by this kind still has a
			// position.
			Vec3<int> found = (losBlocks[i]->start + losBlocks[i]->end) / 2;
			const bool usable = helpers[k] && findBlockCentre(*map, *losBlocks[i], *helpers[k], found);
			blockCenterPos[kind][i] = found;
			blockAvailable[kind][i] = usable;
		}
	}
	// Limits how many links one call searches; the rest keep their flags for later calls. One tick
	// gives a budget of 10, which allows 9 links, since the count stops at 1. Zero ticks give -1,
	// which means no limit.
	int64_t budget = ticks > 0 ? static_cast<int64_t>(ticks) * 10 : -1;
	for (int i = 0; i + 1 < n; i++)
	{
		for (int j = i + 1; j < n; j++)
		{
			const size_t flag = static_cast<size_t>(j) * n + i;
			if (!linkNeedsUpdate[flag])
				continue;
			if (budget > 0)
			{
				if (budget == 1)
					return;
				budget--;
			}
			linkNeedsUpdate[flag] = false;
			const LosBlockBox box = losBlockPairBox(*losBlocks[i], *losBlocks[j], size, true);
			for (int k = 0; k < 4; k++)
			{
				const auto kind = static_cast<BattleUnitType>(k);
				auto &costs = linkCost[kind];
				int value = -1;
				if (helpers[k] && blockAvailable[kind][i] && blockAvailable[kind][j])
				{
					// The way between two centres may wind far beyond their straight distance (a
					// maze, a corridor doubling back, a detour over the next blocks or levels): the
					// search keeps to the box around both blocks grown by a block's size on every
					// side and may expand every tile of it, with no cost cap, so a link is missing
					// only when no way inside that box joins the centres.
					const Vec3<int> a = blockCenterPos[kind][i];
					const Vec3<int> b = blockCenterPos[kind][j];
					const BoxedTileHelper boxed(*helpers[k], box.start, box.end);
					float cost = 0.0f;
					const auto path = map->findShortestPathToTile(a, b, box.tiles, boxed, false, false, false, false,
					                                              &cost, 0.0f);
					// A path counts only when it ends on the other centre; otherwise the cost
					// stays -1, no link. The fraction of the cost is cut off.
					if (!path.empty() && path.back() == b)
						value = static_cast<int>(cost);
				}
				// The search runs only from i to j, and its cost serves both directions.
				costs[static_cast<size_t>(j) * n + i] = value;
				costs[static_cast<size_t>(i) * n + j] = value;
			}
		}
	}
}

// A tile is out of view when it lies behind the facing on either axis; a facing component of 0
// excludes nothing on its axis. With facing (1, 0), dx must not be negative while dy may have
// either sign.
bool Battle::tileInView(Vec3<float> position, Vec2<int> facing, Vec3<int> tile)
{
	const int dx = tile.x - static_cast<int>(position.x);
	const int dy = tile.y - static_cast<int>(position.y);
	const int dz = tile.z - static_cast<int>(position.z);
	if ((dx > 0 && facing.x < 0) || (dx < 0 && facing.x > 0) || (dy > 0 && facing.y < 0) || (dy < 0 && facing.y > 0))
		return false;
	// A radius of 20 tiles, compared in squares: offsets 12, 16, 0 give exactly 400 and are in
	// view, while 12, 16, 1 give 401 and are not.
	return dx * dx + dy * dy + dz * dz <= 400;
}

std::vector<sp<BattleUnit>> Battle::takeUnitsForVisionRefresh()
{
	std::vector<sp<BattleUnit>> chosen;
	for (const auto &[id, unit] : units)
	{
		if (!unit || !unit->isConscious())
			continue;
		for (const auto &tile : tilesChangedForVision)
			if (tileInView(unit->position, unit->facing, tile))
			{
				// One tile in view is enough; stopping here also keeps the unit from being listed
				// twice.
				chosen.push_back(unit);
				break;
			}
	}
	// Emptied even when no unit was chosen, so a queued change is handed out once and a second
	// call without new changes returns nothing.
	tilesChangedForVision.clear();
	return chosen;
}

} // namespace Vantorel
