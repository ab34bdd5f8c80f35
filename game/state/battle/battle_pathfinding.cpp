/*
 * Finds routes for battle units on two levels: across line-of-sight blocks, using cost tables kept
 * per unit type, and across tiles, using the map's own search. A near goal is first tried with a
 * direct tile search; when that falls short, or the goal is far, a chain of blocks is found and
 * walked with one tile search per block. Paths can be partial, ending where the search got closest
 * or ran out of budget, so the last element has to be compared with the goal to know whether it
 * was reached.
 */
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/losblockbox.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <set>

namespace Vantorel
{

namespace
{

// 2 × (the largest per-axis gap + the sum of the gaps): the battle unit's distance estimate.
float blockDistance(Vec3<int> a, Vec3<int> b)
{
	// Gaps of 3, 1 and 0 give 2 × (3 + 4) = 14. The result is 0 only when both points coincide,
	// which findLosBlockPath uses as its test for arrival.
	const float dx = std::abs(static_cast<float>(a.x - b.x));
	const float dy = std::abs(static_cast<float>(a.y - b.y));
	const float dz = std::abs(static_cast<float>(a.z - b.z));
	return 2.0f * (std::max({dx, dy, dz}) + dx + dy + dz);
}

struct BlockNode
{
	// Sum of the link costs from the origin block to this one.
	float cost;
	// The node this one was reached from, null for the origin; following it backwards yields the
	// path.
	const BlockNode *parent;
	int block;
	float distanceToGoal;
};

// Open blocks by (cost + estimate) ascending; among equal sums the newest first.
struct OpenEntry
{
	float sum;
	int sequence;
	const BlockNode *node;
	bool operator<(const OpenEntry &o) const
	{
		if (sum != o.sum)
			return sum < o.sum;
		// Sequence numbers are unique within a search, so no two entries compare equal and the set
		// drops none.
		return sequence > o.sequence;
	}
};

bool onLevelNextTo(Vec3<int> p, Vec3<int> goal)
{
	// Diagonal neighbours count, and so does the goal itself.
	return p.z == goal.z && std::max(std::abs(p.x - goal.x), std::abs(p.y - goal.y)) <= 1;
}

bool inBox(Vec3<int> p, Vec3<int> start, Vec3<int> end)
{
	// The end corner is exclusive: a box from 0 to 10 holds 0 to 9.
	return p.x >= start.x && p.x < end.x && p.y >= start.y && p.y < end.y && p.z >= start.z && p.z < end.z;
}

} // namespace

// A best-first search over blocks by cost so far plus blockDistance to the goal. Returns the
// blocks from origin to destination, both included. If the destination is not reached, the path
// leads to the expanded block nearest to it instead, which may be the origin alone; an empty list
// means that bad tables or an unavailable end block prevented the search.
std::list<int> Battle::findLosBlockPath(int originBlock, int destinationBlock, BattleUnitType type,
                                        int iterationLimit, PathSearchStats *stats) const
{
	LogInfo("Trying to route from lb {0} to lb {1}", originBlock, destinationBlock);
	// Comes before the range checks, so two equal numbers are handed back even when they name no
	// block; findShortestPathUsingLB tests for that itself.
	if (originBlock == destinationBlock)
	{
		LogInfo("Origin is destination!");
		return {destinationBlock};
	}
	const int n = static_cast<int>(losBlocks.size());
	const auto available = blockAvailable.find(type);
	const auto centres = blockCenterPos.find(type);
	const auto costs = linkCost.find(type);
	// The search indexes these tables without further checks, so they must cover all n blocks, and
	// the link table all n × n pairs.
	if (originBlock < 0 || originBlock >= n || destinationBlock < 0 || destinationBlock >= n ||
	    available == blockAvailable.end() || centres == blockCenterPos.end() || costs == linkCost.end() ||
	    available->second.size() < static_cast<size_t>(n) || centres->second.size() < static_cast<size_t>(n) ||
	    costs->second.size() < static_cast<size_t>(n) * static_cast<size_t>(n))
	{
		LogError("Block tables do not cover blocks {0} and {1} of {2}", originBlock, destinationBlock, n);
		return {};
	}
	if (!available->second[originBlock])
	{
		LogInfo("Origin unavailable!");
		return {};
	}
	if (!available->second[destinationBlock])
	{
		LogInfo("Destination unavailable!");
		return {};
	}
	const auto &centre = centres->second;
	const auto &link = costs->second;
	std::vector<bool> closed(n, false);
	// A deque, because open entries and parent links point into it and adding at its end does not
	// move existing nodes; a vector would leave them dangling when it grows.
	std::deque<BlockNode> nodes;
	std::set<OpenEntry> open;
	int sequence = 0;
	nodes.push_back({0.0f, nullptr, originBlock, blockDistance(centre[originBlock], centre[destinationBlock])});
	open.insert({nodes.back().distanceToGoal + nodes.back().cost, sequence++, &nodes.back()});
	const BlockNode *closest = &nodes.back();
	const BlockNode *arrived = nullptr;
	int iterations = 0;
	bool limitReached = iterationLimit <= 0;
	int expanded = 0;
	while (iterations < iterationLimit)
	{
		iterations++;
		if (open.empty())
		{
			LogInfo("No more blocks to expand after {0} iterations", iterations);
			break;
		}
		const BlockNode *node = open.begin()->node;
		open.erase(open.begin());
		// A block can be open several times, once for each block it was reached from. The first
		// copy taken out wins, and later ones are skipped without using up an iteration.
		if (closed[node->block])
		{
			iterations--;
			continue;
		}
		closed[node->block] = true;
		expanded++;
		if (node->distanceToGoal == 0.0f)
		{
			arrived = node;
			break;
		}
		// Only expanded blocks compete here, and on a tie the earlier one stays.
		if (closest->distanceToGoal > node->distanceToGoal)
			closest = node;
		for (int i = 0; i < n; i++)
		{
			if (i == node->block)
				continue;
			// The source block is the column and the target the row: with 10 blocks, the link from
			// 3 to 7 is entry 73. Costs may thus differ by direction, and -1 means there is no
			// link.
			const int c = link[static_cast<size_t>(node->block) + static_cast<size_t>(i) * n];
			if (c == -1 || closed[i])
				continue;
			nodes.push_back({static_cast<float>(c) + node->cost, node, i, blockDistance(centre[i], centre[destinationBlock])});
			open.insert({nodes.back().distanceToGoal + nodes.back().cost, sequence++, &nodes.back()});
		}
		if (iterations >= iterationLimit)
		{
			limitReached = true;
			break;
		}
	}
	// Filled only when a search ran; the early returns above leave the caller's values untouched.
	if (stats)
	{
		stats->iterations = iterations;
		stats->expanded = expanded;
		stats->nodesCreated = static_cast<int>(nodes.size());
	}
	const BlockNode *chosen = arrived ? arrived : closest;
	if (!arrived && limitReached)
		LogWarning("No route from lb {0} to {1} found after {2} iterations, returning closest path ending in {3}",
		           originBlock, destinationBlock, std::max(iterationLimit, 0) + 1, closest->block);
	else if (chosen->distanceToGoal > 0.0f)
		LogInfo("Surprisingly, no nodes to expand! Closest path ends in {0}", chosen->block);
	std::list<int> path;
	// Parents lead from the end back to the origin, so adding at the front puts the origin first.
	for (const BlockNode *node = chosen; node; node = node->parent)
		path.push_front(node->block);
	return path;
}

// Tries the cheapest method that fits: a direct tile search for a near goal, then the route over
// blocks. With approachOnly, a tile next to the goal on its level is enough, and an origin on the
// edge of its block gets a separate try through its neighbours.
std::list<Vec3<int>> Battle::findShortestPath(Vec3<int> origin, Vec3<int> destination,
                                              const CanEnterTileHelper &helper, bool approachOnly, bool flag1,
                                              bool flag2, int iterationLimitDirect, bool forceDirect, bool flag3,
                                              float *cost, float maxCost)
{
	LogInfo("Trying to route (battle) from {0} to {1}", origin, destination);
	if (!map || !map->tileIsValid(origin))
	{
		LogError("Bad origin {0}", origin);
		return {};
	}
	if (!map->tileIsValid(destination))
	{
		LogError("Bad destination {0}", destination);
		return {};
	}
	// A quarter of the helper's estimate, rounded down: an estimate of 79 gives 19, which still
	// counts as near and allows 38 iterations when the caller sets no limit.
	const int d = static_cast<int>(helper.getDistance(Vec3<float>{origin}, Vec3<float>{destination}) * 0.25f);
	// Several searches may run; `cost` gets the one of the path handed back.
	const auto answer = [cost](std::list<Vec3<int>> path, float pathCost) {
		if (cost)
			*cost = pathCost;
		return path;
	};
	std::list<Vec3<int>> current;
	float currentCost = 0.0f;
	if (forceDirect || d < 20)
	{
		current = map->findShortestPath(origin, destination, destination + Vec3<int>{1, 1, 1},
		                                iterationLimitDirect > 0 ? iterationLimitDirect : 2 * d, helper,
		                                approachOnly, flag1, flag2, flag3, &currentCost, maxCost);
		// A forced direct search is final, even if its path is partial or empty.
		if (forceDirect)
			return answer(std::move(current), currentCost);
		// A path that stops short is not accepted here, since the route over blocks may still get
		// through.
		if (!current.empty() &&
		    (current.back() == destination || (approachOnly && onLevelNextTo(current.back(), destination))))
			return answer(std::move(current), currentCost);
	}
	if (!approachOnly)
		return findShortestPathUsingLB(origin, destination, helper, false, flag1, flag2, flag3, cost, maxCost);

	const int originBlock = getLosBlockID(origin.x, origin.y, origin.z);
	// Without a valid block there is no edge to test the origin against.
	if (originBlock < 0 || static_cast<size_t>(originBlock) >= losBlocks.size() || !losBlocks[originBlock])
		return findShortestPathUsingLB(origin, destination, helper, true, flag1, flag2, flag3, cost, maxCost);
	const auto &block = *losBlocks[originBlock];
	// Only the four sides count, not the top or bottom level; the end is exclusive, hence the - 1.
	const bool onEdge = origin.x == block.start.x || origin.x == block.end.x - 1 || origin.y == block.start.y ||
	                    origin.y == block.end.y - 1;
	if (!onEdge)
		return findShortestPathUsingLB(origin, destination, helper, true, flag1, flag2, flag3, cost, maxCost);

	// Approach from the block's edge: the eight neighbours, the side away from the goal first.
	const int dx = destination.x - origin.x;
	const int dy = destination.y - origin.y;
	// On a tie y is the major axis.
	const bool majorIsX = std::abs(dx) > std::abs(dy);
	const int majorDiff = majorIsX ? dx : dy;
	const int minorDiff = majorIsX ? dy : dx;
	// Both signs point away from the goal. From (10,10) to (15,12) they are -1, so the first
	// offset {1, 1} gives (9,9) and the last, {-1, -1}, gives (11,11).
	const int sMajor = (majorIsX ? destination.x < origin.x : destination.y < origin.y) ? 1 : -1;
	const int sMinor = (majorIsX ? destination.y < origin.y : destination.x < origin.x) ? 1 : -1;
	(void)majorDiff;
	static constexpr int diagonal[8][2] = {{1, 1}, {1, 0}, {0, 1}, {1, -1}, {-1, 1}, {0, -1}, {-1, 0}, {-1, -1}};
	static constexpr int straight[8][2] = {{1, 0}, {1, 1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {-1, -1}, {-1, 0}};
	const auto &table = minorDiff != 0 ? diagonal : straight;
	std::list<Vec3<int>> best;
	float bestCost = 0.0f;
	float bestDistance = std::numeric_limits<float>::max();
	bool searchedInBlock = false;
	for (const auto &offset : table)
	{
		const int major = offset[0] * sMajor;
		const int minor = offset[1] * sMinor;
		const Vec3<int> candidate =
		    origin + (majorIsX ? Vec3<int>{major, minor, 0} : Vec3<int>{minor, major, 0});
		if (!map->tileIsValid(candidate))
			continue;
		if (inBox(candidate, block.start, block.end))
		{
			// The search from within the block does not depend on which neighbour led here, so it
			// runs once; for later neighbours inside the block the path is empty and they are
			// passed over.
			if (!searchedInBlock)
			{
				searchedInBlock = true;
				current = findShortestPathUsingLB(origin, destination, helper, true, flag1, flag2, flag3,
				                                  &currentCost, maxCost);
			}
		}
		else if (helper.canEnterTile(nullptr, map->getTile(candidate), false, true, false))
			current = findShortestPathUsingLB(origin, candidate, helper, false, flag1, flag2, flag3, &currentCost,
			                                  maxCost);
		if (current.empty())
			continue;
		// The first path to end beside the goal is taken whatever it costs, so the order of the
		// table decides.
		if (onLevelNextTo(current.back(), destination))
			return answer(std::move(current), currentCost);
		const Vec3<float> gap = Vec3<float>{current.back()} - Vec3<float>{destination};
		const float distance = std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z);
		// Otherwise the path ending nearest the goal is remembered with its own cost, the earlier
		// one on a tie. If none was found, the result is empty with cost 0.
		if (distance < bestDistance)
		{
			best = current;
			bestCost = currentCost;
			bestDistance = distance;
		}
		current.clear();
	}
	return answer(std::move(best), bestCost);
}

// Follows the block path with one tile search per block and a last one to the destination tile. It
// returns what it has as soon as a segment misses its block or the budget is spent. A maxCost of 0
// means no budget.
std::list<Vec3<int>> Battle::findShortestPathUsingLB(Vec3<int> origin, Vec3<int> destination,
                                                     const CanEnterTileHelper &helper, bool approachOnly, bool flag1,
                                                     bool flag2, bool flag3, float *cost, float maxCost)
{
	if (!map)
	{
		LogError("No map to route over");
		return {};
	}
	const int d = static_cast<int>(helper.getDistance(Vec3<float>{origin}, Vec3<float>{destination}) * 0.25f);
	const int destinationBlock = getLosBlockID(destination.x, destination.y, destination.z);
	// The flags are clamped to 0 to 3 before the cast, as the result selects the block tables to
	// use.
	auto blocks = findLosBlockPath(getLosBlockID(origin.x, origin.y, origin.z), destinationBlock,
	                               static_cast<BattleUnitType>(std::clamp(helper.getPassabilityFlags(), 0, 3)), 1000);
	// A block path naming a block the battle does not have (a battle without blocks maps every
	// tile to block 0) is no block path either.
	const auto known = [this](int b) { return b >= 0 && static_cast<size_t>(b) < losBlocks.size() && losBlocks[b]; };
	// A block path that ends elsewhere would lead away from the goal, so one tile search covers
	// the whole distance instead.
	if (blocks.empty() || blocks.back() != destinationBlock || !std::all_of(blocks.begin(), blocks.end(), known))
		return map->findShortestPath(origin, destination, destination + Vec3<int>{1, 1, 1}, 2 * d, helper,
		                             approachOnly, flag1, flag2, flag3, cost, maxCost);
	// Starting with the origin means path.back() is valid even when a segment comes back empty.
	std::list<Vec3<int>> path{origin};
	if (cost)
		*cost = 0.0f;
	float remaining = maxCost;
	// With a budget, a route that has spent it stops where it is (a remaining 0 would read as no
	// limit to the next search).
	const auto spent = [&] { return maxCost > 0.0f && remaining <= 0.0f; };
	// A segment may need to wind as the link between its two blocks did: besides the allowance
	// for its straight distance it may expand as many tiles as the grown box around both blocks
	// holds, the bound under which the link was found.
	auto segmentLimit = [&](Vec3<int> from, Vec3<int> to, int fromBlock, int toBlock) {
		// An estimate of 40 allows 70 tiles; the fixed 50 leaves short segments room for detours.
		const int straight =
		    static_cast<int>(helper.getDistance(Vec3<float>{from}, Vec3<float>{to}) * 0.25f * 2.0f + 50.0f);
		if (fromBlock < 0 || toBlock < 0 || static_cast<size_t>(fromBlock) >= losBlocks.size() ||
		    static_cast<size_t>(toBlock) >= losBlocks.size() || !losBlocks[fromBlock] || !losBlocks[toBlock])
			return straight;
		return std::max(straight, losBlockPairBox(*losBlocks[fromBlock], *losBlocks[toBlock], size, true).tiles);
	};
	while (!blocks.empty())
	{
		const int blockIndex = blocks.front();
		blocks.pop_front();
		if (spent())
			return path;
		const auto &block = *losBlocks[blockIndex];
		// Used only to estimate the segment's length; the search itself may end on any tile of the
		// block.
		const Vec3<int> centre = (block.start + block.end) / 2;
		float segmentCost = 0.0f;
		const Vec3<int> from = path.back();
		auto segment = map->findShortestPath(from, block.start, block.end,
		                                     segmentLimit(from, centre, getLosBlockID(from.x, from.y, from.z), blockIndex),
		                                     helper, false, flag1, flag2, flag3, &segmentCost, remaining);
		path.splice(path.end(), segment);
		if (cost)
			*cost += segmentCost;
		// Without a budget, remaining has to stay 0, which the tile search reads as no limit. With
		// a budget of 30, segments costing 18 and 12 bring it to 0 and spent() ends the route.
		if (maxCost != 0.0f)
			remaining -= segmentCost;
		const Vec3<int> last = path.back();
		// The next search assumes a start in this block, so a segment that ended elsewhere ends
		// the route here.
		if (getLosBlockID(last.x, last.y, last.z) != blockIndex)
			return path;
	}
	if (spent())
		return path;
	float segmentCost = 0.0f;
	const Vec3<int> from = path.back();
	// The walk is already in the destination block, so that block is passed for both ends of the
	// limit. This is the one segment that honours approachOnly, as the others only have to enter a
	// block.
	auto segment = map->findShortestPath(from, destination, destination + Vec3<int>{1, 1, 1},
	                                     segmentLimit(from, destination, destinationBlock, destinationBlock), helper,
	                                     approachOnly, flag1, flag2, flag3, &segmentCost, remaining);
	path.splice(path.end(), segment);
	if (cost)
		*cost += segmentCost;
	return path;
}

} // namespace Vantorel
