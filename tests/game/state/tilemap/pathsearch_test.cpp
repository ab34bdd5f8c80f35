/*
 * Checks the tile map's path search in two ways. One runs it on thousands of random maps against
 * `referenceSearch`, a slower search over a sorted list, and demands the same path, iteration
 * count and cost. The other uses small maps drawn as text, where the path, the raw cost and the
 * log lines are known by hand. The helper classes supply the movement rules both searches ask,
 * each bending `GridTileHelper` to reach a different branch: ties, jumps, level changes and
 * searches nested in a search. A `LogCapture` has to exist before the call whose lines it is to
 * hold.
 */
#include "framework/logger.h"
#include "game/state/tilemap/tilemap.h"
#include "support/logcapture.h"
#include "support/tilemap_text.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <list>
#include <random>
#include <set>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::GridTileHelper;
using TestSupport::LogCapture;
using TestSupport::tileMapFromText;
using Path = std::list<Vec3<int>>;

// Agent-like rules with many equal keys: a step costs the entered tile's cost / 4 whatever its
// length, distances are the sums of the per-axis gaps.
class TieHelper : public GridTileHelper
{
  public:
	// The grid rules decide whether the tile can be entered; after that their cost is thrown away,
	// so a diagonal step costs the same as a straight one and many routes tie.
	bool canEnterTile(Tile *from, Tile *to, bool allowJump, bool &jumped, float &cost, bool &extraOut, bool flag1,
	                  bool flag2, bool flag3) const override
	{
		if (!GridTileHelper::canEnterTile(from, to, allowJump, jumped, cost, extraOut, flag1, flag2, flag3))
			return false;
		// The division is done on integers before the cast, so costs 4 to 7 all become 1, which
		// makes still more ties.
		cost = static_cast<float>(to->movementCost / 4);
		return true;
	}
	// The box is half-open, so on each axis the gap is taken to the nearer of the first tile and
	// the last one, `toEnd - 1`. From 5 to the box 2..4 it is min(|4-5-1|, |2-5|) = 2. Inside the
	// box the sum is 0, which the search reads as arrival.
	float getDistance(Vec3<float> from, Vec3<float> toStart, Vec3<float> toEnd) const override
	{
		float sum = 0;
		for (int i = 0; i < 3; i++)
			if (from[i] < toStart[i] || from[i] >= toEnd[i])
				sum += std::min(std::abs(toEnd[i] - from[i] - 1), std::abs(toStart[i] - from[i]));
		return sum;
	}
	// For whole tile positions this agrees with the box form on a box of one tile, so both kinds
	// of goal are measured alike.
	float getDistance(Vec3<float> from, Vec3<float> to) const override
	{
		return std::abs(to.x - from.x) + std::abs(to.y - from.y) + std::abs(to.z - from.z);
	}
};

// Rules where tiles of cost 8 are gaps that can only be jumped over, horizontally.
class JumpHelper : public GridTileHelper
{
  public:
	// The search asks twice for a jump: first into the gap, where `jumped` is set, then from the
	// gap to the landing tile with `allowJump` off. A second gap tile is refused there, so two
	// gaps in a row cannot be crossed.
	bool canEnterTile(Tile *from, Tile *to, bool allowJump, bool &jumped, float &cost, bool &extraOut, bool flag1,
	                  bool flag2, bool flag3) const override
	{
		if (!GridTileHelper::canEnterTile(from, to, allowJump, jumped, cost, extraOut, flag1, flag2, flag3))
			return false;
		// Set before the gap test, so a jump costs 1 as well: the second question overwrites the
		// step with the landing tile's 1.
		cost = 1;
		if (to->movementCost != 8)
			return true;
		if (!allowJump || to->position.z != from->position.z)
			return false;
		jumped = true;
		return true;
	}
};

// Adds a cost to every step that climbs.
class ClimbHelper : public GridTileHelper
{
  public:
	// The search passes the level change of the step as `z`. A step down gives 0.25 back, so a
	// node's cost can grow by less than its step. The adjustment goes into the search key but not
	// into the raw distance reported to the caller.
	float adjustCost(Vec3<int>, int z) const override { return z > 0 ? 0.5f : (z < 0 ? -0.25f : 0.0f); }
};

// The search as a plain sorted list: each new node goes before the first node whose key is
// greater or equal. The reference the heap of the real search must agree with.
struct ReferenceResult
{
	Path path;
	// Stays -1 when the origin already lies in the goal box, as no search is run then.
	float cost = -1;
	int iterations = 0;
};

// Pops the node with the lowest `cost + distanceToGoal`, closes its tile and files a node for each
// neighbour that can be entered. Tiles are closed when popped, not when filed, so one tile may
// wait in the list several times. Without an arrival the path to the closest tile expanded is
// returned.
ReferenceResult referenceSearch(TileMap &map, Vec3<int> origin, Vec3<int> dStart, Vec3<int> dEnd, int limit,
                                const CanEnterTileHelper &helper, bool approachOnly, float maxCost)
{
	ReferenceResult result;
	const float divisor = helper.getCostDivisor();
	// Node costs are kept divided by the helper's divisor, so the limit is divided too. Zero means
	// no limit.
	const float costLimit = maxCost / divisor;
	const bool single = dEnd == dStart + Vec3<int>{1, 1, 1};
	// For a box, standing beside it is turned into standing in a box one tile wider in x and y,
	// cut to the map. The flag is then cleared, because `approach` measures from `dStart` alone
	// and would accept tiles outside the widened box.
	if (approachOnly && !single)
	{
		if (dStart.x > 0)
			dStart.x--;
		if (dStart.y > 0)
			dStart.y--;
		if (dEnd.x < map.size.x)
			dEnd.x++;
		if (dEnd.y < map.size.y)
			dEnd.y++;
		approachOnly = false;
	}
	const auto inBox = [&](Vec3<int> p) {
		return p.x >= dStart.x && p.x < dEnd.x && p.y >= dStart.y && p.y < dEnd.y && p.z >= dStart.z &&
		       p.z < dEnd.z;
	};
	// Tested after the widening, so with `approachOnly` an origin next to the box also counts as
	// arrived.
	if (inBox(origin))
	{
		result.path = {origin};
		return result;
	}
	std::vector<bool> closed(map.tiles.size(), false);
	const auto index = [&](Vec3<int> p) { return p.x + p.y * map.size.x + p.z * map.size.x * map.size.y; };
	// Nodes point to their parents and the open list points to nodes. A deque keeps those
	// addresses valid while it grows at the end; a vector would move its elements.
	std::deque<PathNode> nodes;
	std::list<PathNode *> open;
	nodes.emplace_back(0.0f, 0.0f, helper.getDistance(Vec3<float>{origin}, Vec3<float>{dStart}, Vec3<float>{dEnd}),
	                   nullptr, map.getTile(origin));
	open.push_back(&nodes.back());
	PathNode *closest = &nodes.back();
	PathNode *arrived = nullptr;
	int count = 0;
	// Diagonal neighbours and the goal tile itself count as near, tiles on other levels do not.
	// Reached for single-tile goals, since the flag is cleared for boxes.
	const auto approach = [&](Vec3<int> p) {
		return p.z == dStart.z && std::max(std::abs(p.x - dStart.x), std::abs(p.y - dStart.y)) <= 1;
	};
	while (count < limit)
	{
		// Counted before the list is found empty, so a search that runs dry reports one more than
		// the tiles it expanded: two open tiles give 3.
		count++;
		if (open.empty())
			break;
		PathNode *node = open.front();
		open.pop_front();
		const Vec3<int> p = node->tile->position;
		if (closed[index(p)])
		{
			// A stale entry of a tile already expanded at a lower or equal key uses up none of the
			// limit.
			count--;
			continue;
		}
		closed[index(p)] = true;
		// The origin is the one node without a parent. The second tile expanded therefore replaces
		// it as the closest, even when it lies farther from the goal; from then on only a smaller
		// distance wins.
		if (!closest->parent)
			closest = node;
		// Arrival is noticed when a node is popped, not when it is filed, so a cheaper route still
		// waiting in the list is expanded first.
		if (node->distanceToGoal == 0 || (approachOnly && approach(p)))
		{
			arrived = node;
			break;
		}
		if (closest->distanceToGoal > node->distanceToGoal)
			closest = node;
		// The visiting order is part of the result: among equal keys the neighbour filed last is
		// expanded first, so z must stay outermost and x innermost.
		for (int dz = -1; dz <= 1; dz++)
			for (int dy = -1; dy <= 1; dy++)
				for (int dx = -1; dx <= 1; dx++)
				{
					if (!dx && !dy && !dz)
						continue;
					Vec3<int> n = p + Vec3<int>{dx, dy, dz};
					// The validity test comes first, as `index` of a tile off the map would read
					// outside `closed`.
					if (!map.tileIsValid(n) || closed[index(n)])
						continue;
					float step = 0;
					bool jumped = false, extra = false;
					Tile *to = map.getTile(n);
					if (!helper.canEnterTile(node->tile, to, true, jumped, step, extra, false, false, false))
						continue;
					if (jumped)
					{
						// The landing tile is two steps away in x and y but one level step at
						// most. It is not checked against `closed`; a node for a closed tile is
						// dropped when popped.
						const Vec3<int> land = p + Vec3<int>{2 * dx, 2 * dy, dz};
						if (!map.tileIsValid(land))
							continue;
						if (!helper.canEnterTile(to, map.getTile(land), false, jumped, step, extra, false, false,
						                         false))
							continue;
						n = land;
						to = map.getTile(land);
					}
					// Two sums run side by side: `cost` with the divisor and adjustment for
					// ordering, `distance` with the raw step for the caller. With a divisor of
					// 1.25 a step of 1 adds 0.8 to the first and 1 to the second.
					const float newCost = node->cost + step / divisor + helper.adjustCost(n, dz);
					// A node exactly at the limit is dropped too.
					if (costLimit != 0 && newCost >= costLimit)
						continue;
					const Vec3<float> nf{n};
					const float dtg = single ? helper.getDistance(nf, Vec3<float>{dStart})
					                         : helper.getDistance(nf, Vec3<float>{dStart}, Vec3<float>{dEnd});
					nodes.emplace_back(newCost, node->distance + step, dtg, node, to);
					PathNode *created = &nodes.back();
					// With keys 2, 3, 3 waiting, a new 3 goes in front of both, so the newest of
					// equal nodes is the next of them to be expanded.
					auto it = std::find_if(open.begin(), open.end(), [&](PathNode *o) {
						return o->cost + o->distanceToGoal >= created->cost + created->distanceToGoal;
					});
					open.insert(it, created);
				}
		if (count >= limit)
			break;
	}
	PathNode *chosen = arrived ? arrived : closest;
	result.path = chosen->getPathToNode();
	result.cost = chosen->distance;
	result.iterations = count;
	return result;
}

TEST(PathSearch, HeapAndSortedListAgreeOnRandomMapsAndQueries)
{
	LogCapture quiet;
	// The seed is fixed, so a failing round can be run again. The distributions may give other
	// values under another standard library, so round numbers compare within one library.
	std::mt19937_64 rng(20261231);
	const GridTileHelper grid;
	const TieHelper ties;
	const ClimbHelper climb;
	const JumpHelper jump;
	const CanEnterTileHelper *helpers[] = {&grid, &ties, &climb, &jump};
	int arrivals = 0;
	for (int round = 0; round < 3000; round++)
	{
		std::uniform_int_distribution<int> side(2, 12), levels(1, 4), wall(0, 40);
		const Vec3<int> size{side(rng), side(rng), levels(rng)};
		auto map = TestSupport::randomTileMap(size, wall(rng), rng());
		const auto randomPos = [&](Vec3<int> below) {
			return Vec3<int>{std::uniform_int_distribution<int>(0, below.x - 1)(rng),
			                 std::uniform_int_distribution<int>(0, below.y - 1)(rng),
			                 std::uniform_int_distribution<int>(0, below.z - 1)(rng)};
		};
		const Vec3<int> origin = randomPos(size);
		const Vec3<int> start = randomPos(size);
		Vec3<int> end = start + Vec3<int>{1, 1, 1};
		// One query in three gets a larger box. `randomPos(size - start)` stays below the room
		// left, so the end never passes the map: with size 5 and start 3 it becomes 4 or 5.
		if (rng() % 3 == 0)
			end = start + randomPos(size - start) + Vec3<int>{1, 1, 1};
		// The largest map has 12 * 12 * 4 = 576 tiles, so a limit of up to 400 can cut a search
		// off; 0 expands nothing.
		const int limit = std::uniform_int_distribution<int>(0, 400)(rng);
		const bool approachOnly = rng() % 4 == 0;
		const float maxCost = rng() % 4 == 0 ? static_cast<float>(rng() % 12) : 0.0f;
		const CanEnterTileHelper &helper = *helpers[rng() % 4];

		float cost = -1;
		PathSearchStats stats;
		const Path path =
		    map->findShortestPath(origin, start, end, limit, helper, approachOnly, false, false, false, &cost,
		                          maxCost, &stats);
		const ReferenceResult expected =
		    referenceSearch(*map, origin, start, end, limit, helper, approachOnly, maxCost);
		ASSERT_EQ(path, expected.path) << "round " << round;
		ASSERT_EQ(stats.iterations, expected.iterations) << "round " << round;
		// A path of the origin alone may come from the early return, where the reference has no
		// cost to compare.
		if (expected.path.size() > 1)
		{
			ASSERT_FLOAT_EQ(cost, expected.cost) << "round " << round;
		}
		// Measured against the box as asked, not the widened one, so an `approachOnly` path that
		// stops beside the goal is not counted.
		if (!path.empty() && path.back().x >= start.x && path.back().x < end.x && path.back().y >= start.y &&
		    path.back().y < end.y && path.back().z >= start.z && path.back().z < end.z)
			arrivals++;
	}
	// The queries mix arrivals with cut-off and unreachable searches.
	EXPECT_GT(arrivals, 300);
	EXPECT_LT(arrivals, 2900);
}

TEST(PathSearch, OriginInsideTheGoalBoxGivesTheOriginAlone)
{
	LogCapture log;
	auto text = tileMapFromText({"S...\n....\n"});
	float cost = -1;
	const Path path = text.map->findShortestPath({1, 0, 0}, {0, 0, 0}, {3, 2, 1}, 100, GridTileHelper{}, false,
	                                             false, false, false, &cost);
	EXPECT_EQ(path, (Path{{1, 0, 0}}));
	EXPECT_TRUE(log.contains(LogLevel::Info, "Origin is within destination!"));
}

// The end is exclusive: it must be above the start on each axis and at most the map's size, here 4
// by 2 by 1. A refused query must also leave the caller's cost as it was, hence the -7 tested at
// the end.
TEST(PathSearch, BadInputGivesAnEmptyPathAndAnError)
{
	struct Case
	{
		Vec3<int> origin, start, end;
		const char *message;
	};
	const Case cases[] = {
	    {{-1, 0, 0}, {2, 0, 0}, {3, 1, 1}, "Bad origin {-1,0,0}"},
	    {{0, 0, 0}, {4, 0, 0}, {5, 1, 1}, "Bad destinationStart {4,0,0}"},
	    {{0, 0, 0}, {2, 0, 0}, {2, 1, 1}, "Bad destinationEnd {2,1,1}"},
	    {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, "Bad destinationEnd {3,1,0}"},
	    {{0, 0, 0}, {2, 0, 0}, {5, 1, 1}, "Bad destinationEnd {5,1,1}"},
	    {{0, 0, 0}, {2, 1, 0}, {3, 3, 1}, "Bad destinationEnd {3,3,1}"},
	};
	auto text = tileMapFromText({"....\n....\n"});
	for (const auto &c : cases)
	{
		LogCapture log;
		float cost = -7;
		EXPECT_TRUE(text.map->findShortestPath(c.origin, c.start, c.end, 100, GridTileHelper{}, false, false,
		                                       false, false, &cost)
		                .empty())
		    << c.message;
		EXPECT_TRUE(log.contains(LogLevel::Error, c.message)) << c.message;
		EXPECT_EQ(cost, -7) << c.message;
	}
}

// The box of a goal tile ends at the tile plus one, which for the largest int would overflow, so
// the start has to be refused before that sum matters.
TEST(PathSearch, GoalsAtTheEndsOfTheIntRangeAreRefusedWithoutOverflow)
{
	auto text = tileMapFromText({"....\n"});
	const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
	LogCapture log;
	EXPECT_TRUE(text.map->findShortestPathToTile({0, 0, 0}, {most, 0, 0}, 100, GridTileHelper{}).empty());
	EXPECT_TRUE(log.containsText("Bad destinationStart"));
	log.clear();
	EXPECT_TRUE(text.map->findShortestPath({0, 0, 0}, {least, 0, 0}, {most, 1, 1}, 100, GridTileHelper{}).empty());
	EXPECT_TRUE(log.containsText("Bad destinationStart"));
	log.clear();
	EXPECT_TRUE(text.map->findShortestPath({0, 0, 0}, {1, 0, 0}, {least, 1, 1}, 100, GridTileHelper{}).empty());
	EXPECT_TRUE(log.containsText("Bad destinationEnd"));
}

// The wall leaves the way through row 2: one straight step, two diagonals and one straight step, 1
// + √2 + √2 + 1, about 4.83. The caller gets this sum without the divisor.
TEST(PathSearch, FindsTheCheapestPathAroundWallsAndReportsItsRawCost)
{
	LogCapture log;
	auto text = tileMapFromText({"S#G\n.#.\n...\n"});
	float cost = -1;
	const Path path = text.map->findShortestPathToTile(text.at('S'), text.at('G'), 100, GridTileHelper{}, false,
	                                                   false, false, false, &cost);
	EXPECT_EQ(path, (Path{{0, 0, 0}, {0, 1, 0}, {1, 2, 0}, {2, 1, 0}, {2, 0, 0}}));
	EXPECT_NEAR(cost, 2 + 2 * std::sqrt(2.0f), 1e-5);
	EXPECT_TRUE(log.contains(LogLevel::Debug, "Trying to route from {0,0,0} to {2,0,0}"));
	EXPECT_FALSE(log.containsText("No route"));
}

// The goal is itself a wall and could not be entered. Stopping at x 3 counts as success, so
// neither failure line may appear.
TEST(PathSearch, ApproachOnlyToOneTileStopsBesideItWithoutAFailureLine)
{
	LogCapture log;
	auto text = tileMapFromText({"S...#\n"});
	const Path path = text.map->findShortestPathToTile({0, 0, 0}, {4, 0, 0}, 100, GridTileHelper{}, true);
	EXPECT_EQ(path, (Path{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
	EXPECT_FALSE(log.containsText("No route"));
	EXPECT_FALSE(log.containsText("closest path"));
}

TEST(PathSearch, ApproachOnlyToABoxWidensItInXAndYOnly)
{
	LogCapture log;
	auto text = tileMapFromText({"..........\n", "..........\n"});
	const Path path = text.map->findShortestPath({0, 0, 1}, {5, 0, 0}, {7, 1, 1}, 100, GridTileHelper{}, true);
	ASSERT_FALSE(path.empty());
	// The box grew to x 4..7 (y stays inside the one-row map, z untouched), so the path ends at
	// x 4 on the box's level.
	EXPECT_EQ(path.back(), (Vec3<int>{4, 0, 0}));
	EXPECT_TRUE(log.contains(LogLevel::Warning,
	                         "Trying to route from {0,0,1} to {5,0,0}-{7,1,1} in approachOnly mode? Extending "
	                         "destination's xy boundaries by 1."));
	EXPECT_TRUE(log.contains(LogLevel::Debug, "Trying to route from {0,0,1} to {4,0,0}-{8,1,1}"));
}

// Nothing is expanded, so the path and the cost 0 come from the start node. The log line counts
// the limit plus one.
TEST(PathSearch, IterationLimitZeroGivesTheOriginWithCountOne)
{
	LogCapture log;
	auto text = tileMapFromText({"S..G\n"});
	float cost = -1;
	const Path path = text.map->findShortestPathToTile({0, 0, 0}, {3, 0, 0}, 0, GridTileHelper{}, false, false,
	                                                   false, false, &cost);
	EXPECT_EQ(path, (Path{{0, 0, 0}}));
	EXPECT_EQ(cost, 0);
	EXPECT_TRUE(log.contains(
	    LogLevel::Info,
	    "No route from {0,0,0} to {3,0,0}-{4,1,1} found after 1 iterations, returning closest path {0,0,0}"));
}

// Tiles x 0, 1 and 2 use up the limit of 3, so x 2 is the closest although x 3 was already filed.
TEST(PathSearch, LimitReachedReportsTheLimitPlusOneAndTheClosestTile)
{
	LogCapture log;
	auto text = tileMapFromText({"S.........G\n"});
	const Path path = text.map->findShortestPathToTile({0, 0, 0}, {10, 0, 0}, 3, GridTileHelper{});
	EXPECT_EQ(path, (Path{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
	EXPECT_TRUE(log.containsText("found after 4 iterations, returning closest path {2,0,0}"));
}

// The origin is 2 tiles from the goal and x 3 is 3 away, yet x 3 is reported. The third iteration
// is the one that finds the list empty.
TEST(PathSearch, ClosestTileIsNeverTheOriginOnceASecondTileWasExpanded)
{
	LogCapture log;
	// The goal is walled off; the only open tile leads away from it.
	auto text = tileMapFromText({"G#S.\n"});
	const Path path = text.map->findShortestPathToTile({2, 0, 0}, {0, 0, 0}, 100, GridTileHelper{});
	EXPECT_EQ(path, (Path{{2, 0, 0}, {3, 0, 0}}));
	EXPECT_TRUE(log.contains(LogLevel::Info, "No more tiles to expand after 3 iterations"));
	EXPECT_TRUE(log.contains(LogLevel::Info, "Surprisingly, no nodes to expand! Closest path ends at {3,0,0}"));
}

// The path omits the gap at x 2, and the jump from x 1 to x 3 counts as one step of cost 1, giving
// 3 in all.
TEST(PathSearch, AJumpSkipsTheGapTile)
{
	LogCapture log;
	auto text = tileMapFromText({"S.2.G\n"});
	float cost = -1;
	const Path path = text.map->findShortestPathToTile({0, 0, 0}, {4, 0, 0}, 100, JumpHelper{}, false, false,
	                                                   false, false, &cost);
	EXPECT_EQ(path, (Path{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}}));
	EXPECT_FLOAT_EQ(cost, 3);
}

TEST(PathSearch, MaxCostCutsNeighboursAndLogsTheMaxPathLine)
{
	LogCapture log;
	auto text = tileMapFromText({"S.........G\n"});
	float cost = -1;
	// Steps cost 1 each, 0.8 after the divisor; the limit 4 / 1.25 = 3.2 keeps x 1 to 3.
	const Path path = text.map->findShortestPathToTile({0, 0, 0}, {10, 0, 0}, 1000, GridTileHelper{}, false,
	                                                   false, false, false, &cost, 4.0f);
	// The tile x 4 would cost 4 * 0.8 = 3.2, which is at the limit and is dropped. The reported
	// cost is the raw 3, not 2.4.
	EXPECT_EQ(path, (Path{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
	EXPECT_FLOAT_EQ(cost, 3);
	EXPECT_TRUE(log.contains(LogLevel::Info,
	                         "Could not find path within maxPath, returning closest path ending at {3,0,0}"));
}

TEST(PathSearch, AmongEqualKeysTheNewestNodeIsExpandedFirst)
{
	LogCapture log;
	// From the centre every neighbour has the same key to a goal box covering the whole outer
	// ring's far side; the newest (the last visited neighbour, +x +y) wins.
	auto text = tileMapFromText({"...\n...\n...\n"});
	const TieHelper ties;
	PathSearchStats stats;
	const Path path =
	    text.map->findShortestPath({1, 1, 0}, {2, 0, 0}, {3, 3, 1}, 100, ties, false, false, false, false, nullptr,
	                               0.0f, &stats);
	// The three tiles of column x 2 lie in the goal box at the same cost. The last one filed, y 2,
	// is popped right after the origin, hence two iterations.
	EXPECT_EQ(path, (Path{{1, 1, 0}, {2, 2, 0}}));
	EXPECT_EQ(stats.iterations, 2);
}

// Rules that run a search of their own before answering, as a mover's rules that look ahead
// might: the outer search must not be disturbed by the inner ones.
class SearchingHelper : public GridTileHelper
{
  public:
	explicit SearchingHelper(TileMap &map) : map(map) {}
	bool canEnterTile(Tile *from, Tile *to, bool allowJump, bool &jumped, float &cost, bool &extraOut, bool flag1,
	                  bool flag2, bool flag3) const override
	{
		// Runs from the tile being asked about, on the same map and while the outer search is in
		// the middle of its neighbours.
		innerPaths += map.findShortestPathToTile(to->position, {0, 0, 0}, 50, GridTileHelper{}).size();
		return GridTileHelper::canEnterTile(from, to, allowJump, jumped, cost, extraOut, flag1, flag2, flag3);
	}
	TileMap &map;
	// Mutable because the rules are asked through a const method; shows that inner searches did
	// run.
	mutable size_t innerPaths = 0;
};

// `SearchingHelper` gives the grid rules' answers, so any difference from the plain run would come
// from state shared between the outer and inner searches on the map.
TEST(PathSearch, ASearchRunFromInsideASearchLeavesItAlone)
{
	LogCapture quiet;
	auto text = tileMapFromText({"S..#....\n.#.#.##.\n.#...#G.\n", "....#...\n.##.....\n......#.\n"});
	float plainCost = -1, nestedCost = -1;
	PathSearchStats plainStats, nestedStats;
	const Path plain = text.map->findShortestPathToTile(text.at('S'), text.at('G'), 500, GridTileHelper{}, false,
	                                                    false, false, false, &plainCost, 0.0f, &plainStats);
	const SearchingHelper searching(*text.map);
	const Path nested = text.map->findShortestPathToTile(text.at('S'), text.at('G'), 500, searching, false, false,
	                                                     false, false, &nestedCost, 0.0f, &nestedStats);
	EXPECT_GT(searching.innerPaths, 0u);
	EXPECT_EQ(nested, plain);
	EXPECT_EQ(nestedCost, plainCost);
	EXPECT_EQ(nestedStats.iterations, plainStats.iterations);
	EXPECT_EQ(plain.back(), text.at('G'));
}

// The arguments are cost, distance, distance to the goal, parent and tile. Parents are plain
// pointers, so `a` and `b` must live as long as `c` is walked.
TEST(PathNode, PathRunsFromTheStartNodeToTheNode)
{
	auto text = tileMapFromText({"...\n"});
	PathNode a(0, 0, 0, nullptr, text.map->getTile(0, 0, 0));
	PathNode b(1, 1, 0, &a, text.map->getTile(1, 0, 0));
	PathNode c(2, 2, 0, &b, text.map->getTile(2, 0, 0));
	EXPECT_EQ(c.getPathToNode(), (Path{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
	EXPECT_EQ(a.getPathToNode(), (Path{{0, 0, 0}}));
}

} // namespace
} // namespace Vantorel
