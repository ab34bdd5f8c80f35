// The battle's routes: the best-first search over the line-of-sight blocks with its tie and limit
// rules, and the tile routes that go straight or through the blocks of the test battle.
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/tilemap/tilemap.h"
#include "support/battle_world.h"
#include "support/battleunit_world.h"
#include "support/logcapture.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::BattleTestWorld;
using TestSupport::LogCapture;

// A battle holding only block tables: `centres` per block and the links (from, to, cost), both
// ways, for small walkers; every block usable.
std::unique_ptr<Battle> blockGraph(const std::vector<Vec3<int>> &centres,
                                   const std::vector<std::array<int, 3>> &links)
{
	auto battle = std::make_unique<Battle>();
	const int n = static_cast<int>(centres.size());
	for (int i = 0; i < n; i++)
		battle->losBlocks.push_back(std::make_shared<BattleMapSector::LineOfSightBlock>());
	const auto kind = BattleUnitType::SmallWalker;
	battle->blockAvailable[kind].assign(n, true);
	battle->blockCenterPos[kind] = centres;
	battle->linkCost[kind].assign(static_cast<size_t>(n) * n, -1);
	for (const auto &[from, to, cost] : links)
	{
		battle->linkCost[kind][from + to * n] = cost;
		battle->linkCost[kind][to + from * n] = cost;
	}
	return battle;
}

std::vector<int> asVector(const std::list<int> &l) { return {l.begin(), l.end()}; }

TEST(BattlePathTest, BlockSearchEdgeCases)
{
	// Two equal routes from 0 to 3 through 1 or 2: the block opened last is expanded first.
	auto diamond = blockGraph({{0, 0, 0}, {2, 2, 0}, {2, 6, 0}, {4, 0, 0}},
	                          {{0, 1, 5}, {0, 2, 5}, {1, 3, 5}, {2, 3, 5}});
	// Make the two middle blocks tie: same distance to the goal.
	diamond->blockCenterPos[BattleUnitType::SmallWalker][2] = {2, -2, 0};
	{
		LogCapture log;
		EXPECT_EQ(asVector(diamond->findLosBlockPath(0, 3, BattleUnitType::SmallWalker, 1000)),
		          (std::vector<int>{0, 2, 3}));
		EXPECT_TRUE(log.contains(LogLevel::Info, "Trying to route from lb 0 to lb 3"));
	}
	{
		LogCapture log;
		EXPECT_EQ(asVector(diamond->findLosBlockPath(2, 2, BattleUnitType::SmallWalker, 1000)),
		          (std::vector<int>{2}));
		EXPECT_TRUE(log.contains(LogLevel::Info, "Origin is destination!"));
	}
	for (int limit : {0, -5})
	{
		LogCapture log;
		EXPECT_EQ(asVector(diamond->findLosBlockPath(0, 3, BattleUnitType::SmallWalker, limit)),
		          (std::vector<int>{0}));
		EXPECT_TRUE(log.contains(LogLevel::Warning, "No route from lb 0 to 3 found after 1 iterations, returning "
		                                            "closest path ending in 0"))
		    << limit;
	}
	{
		// A limit of 1 expands the origin only: reported as 2 iterations, closest still the origin.
		LogCapture log;
		EXPECT_EQ(asVector(diamond->findLosBlockPath(0, 3, BattleUnitType::SmallWalker, 1)), (std::vector<int>{0}));
		EXPECT_TRUE(log.contains(LogLevel::Warning, "after 2 iterations"));
	}
}

TEST(BattlePathTest, BlockSearchPrefersCheaperAndStopsAtUnusableBlocks)
{
	// 0 → 1 → 3 costs 4 + 4; 0 → 2 → 3 costs 20 + 4 (block 2 a little farther from the goal):
	// the open list takes the lower cost + estimate first.
	auto graph = blockGraph({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {8, 0, 0}}, {{0, 1, 4}, {1, 3, 4}, {0, 2, 20}, {2, 3, 4}});
	EXPECT_EQ(asVector(graph->findLosBlockPath(0, 3, BattleUnitType::SmallWalker, 1000)),
	          (std::vector<int>{0, 1, 3}));

	graph->blockAvailable[BattleUnitType::SmallWalker][3] = false;
	{
		LogCapture log;
		EXPECT_TRUE(graph->findLosBlockPath(0, 3, BattleUnitType::SmallWalker, 1000).empty());
		EXPECT_TRUE(log.contains(LogLevel::Info, "Destination unavailable!"));
	}
	graph->blockAvailable[BattleUnitType::SmallWalker][0] = false;
	{
		LogCapture log;
		EXPECT_TRUE(graph->findLosBlockPath(0, 3, BattleUnitType::SmallWalker, 1000).empty());
		EXPECT_TRUE(log.contains(LogLevel::Info, "Origin unavailable!"));
	}
	// Without the tables of a kind, or with a block out of range: an error, no route.
	{
		LogCapture log;
		EXPECT_TRUE(graph->findLosBlockPath(0, 3, BattleUnitType::LargeFlyer, 1000).empty());
		EXPECT_TRUE(graph->findLosBlockPath(0, 9, BattleUnitType::SmallWalker, 1000).empty());
		EXPECT_EQ(log.count(LogLevel::Error), 2u);
	}
}

TEST(BattlePathTest, BlockSearchWithoutLinkToGoalEndsAtClosestBlock)
{
	// 3 is unreachable: the search runs dry and returns the route to the block nearest to it.
	auto graph = blockGraph({{0, 0, 0}, {4, 0, 0}, {2, 4, 0}, {8, 0, 0}}, {{0, 1, 4}, {0, 2, 4}});
	LogCapture log;
	EXPECT_EQ(asVector(graph->findLosBlockPath(0, 3, BattleUnitType::SmallWalker, 1000)), (std::vector<int>{0, 1}));
	EXPECT_TRUE(log.containsInOrder({{LogLevel::Info, "No more blocks to expand after 4 iterations"},
	                                 {LogLevel::Info, "Surprisingly, no nodes to expand! Closest path ends in 1"}}));
}

TEST(BattlePathTest, TestWorldBlocksAreLinkedThroughTheDoor)
{
	auto w = TestSupport::makeBattleTestWorld();
	const Battle &b = *w.battle;
	// Blocks: 2·z + side. Level 1's halves are linked through the door for walkers; the large
	// kinds have no helper, so no block is usable for them.
	EXPECT_TRUE(b.blockAvailable.at(BattleUnitType::SmallWalker)[2]);
	EXPECT_TRUE(b.blockAvailable.at(BattleUnitType::SmallWalker)[3]);
	EXPECT_FALSE(b.blockAvailable.at(BattleUnitType::LargeWalker)[2]);
	const auto &cost = b.linkCost.at(BattleUnitType::SmallWalker);
	const size_t n = b.losBlocks.size();
	EXPECT_GT(cost[2 + 3 * n], 0);
	EXPECT_EQ(cost[2 + 3 * n], cost[3 + 2 * n]);
	EXPECT_EQ(b.linkCost.at(BattleUnitType::LargeWalker)[2 + 3 * n], -1);
	EXPECT_EQ(b.getLosBlockID(4, 9, 1), 2);
	EXPECT_EQ(b.getLosBlockID(5, 0, 2), 5);
}

TEST(BattlePathTest, RouteThroughBlocksDoublesTheJunctions)
{
	auto w = TestSupport::makeBattleTestWorld();
	const Vec3<int> origin{1, 1, 1};
	const Vec3<int> goal{8, 1, 1};
	float cost = -1;
	const auto path = w.battle->findShortestPathUsingLB(origin, goal, w.walker, false, false, false, false, &cost);
	ASSERT_GE(path.size(), 4u);
	const std::vector<Vec3<int>> p(path.begin(), path.end());
	EXPECT_EQ(p[0], origin);
	EXPECT_EQ(p[1], origin);
	EXPECT_EQ(p.back(), goal);
	// The wall is crossed at the door, and the tile where the two segments meet stands twice.
	bool junction = false;
	bool throughDoor = false;
	for (size_t i = 1; i < p.size(); i++)
	{
		junction = junction || (i > 1 && p[i] == p[i - 1] && p[i].x == BattleTestWorld::wallX);
		throughDoor = throughDoor || (p[i].x == BattleTestWorld::wallX && p[i - 1].x == BattleTestWorld::wallX - 1 &&
		                              p[i].y == BattleTestWorld::doorTile.y);
	}
	EXPECT_TRUE(junction);
	EXPECT_TRUE(throughDoor);
	EXPECT_GT(cost, 0.0f);
}

TEST(BattlePathTest, ShortestPathDirectForcedAndBadInput)
{
	auto w = TestSupport::makeBattleTestWorld();
	Battle &b = *w.battle;
	// A short trip goes straight.
	const auto straight = b.findShortestPath({1, 1, 1}, {3, 1, 1}, w.walker);
	EXPECT_EQ(std::vector<Vec3<int>>(straight.begin(), straight.end()),
	          (std::vector<Vec3<int>>{{1, 1, 1}, {2, 1, 1}, {3, 1, 1}}));
	// forceDirect hands back the direct search's path even when it stops short.
	const auto forced = b.findShortestPath({0, 9, 1}, {9, 0, 1}, w.walker, false, false, false, 2, true);
	ASSERT_FALSE(forced.empty());
	EXPECT_NE(forced.back(), (Vec3<int>{9, 0, 1}));
	// The lift carries a walker between levels.
	const auto up = b.findShortestPath({2, 7, 0}, {2, 8, 2}, w.walker);
	ASSERT_FALSE(up.empty());
	EXPECT_EQ(up.back(), (Vec3<int>{2, 8, 2}));
	{
		LogCapture log;
		float cost = 7;
		EXPECT_TRUE(b.findShortestPath({-1, 0, 0}, {1, 1, 1}, w.walker, false, false, false, 0, false, false, &cost)
		                .empty());
		EXPECT_TRUE(b.findShortestPath({1, 1, 1}, {1, 1, 3}, w.walker).empty());
		EXPECT_TRUE(log.contains(LogLevel::Error, "Bad origin"));
		EXPECT_TRUE(log.contains(LogLevel::Error, "Bad destination"));
		EXPECT_EQ(cost, 7);
	}
}

TEST(BattlePathTest, FarTripSkipsTheDirectAttempt)
{
	// d = distance × 0.25: (0,0,0) to (9,9,0) gives 2 × (9 + 18) × 0.25 = 13 (direct); the level-2
	// lift is reached by blocks only when d ≥ 20, which this map is too small for, so the check is
	// on the estimate itself: at d = 20 no direct search is logged.
	auto w = TestSupport::makeBattleTestWorld();
	struct FarHelper : TestSupport::BattleWalkerHelper
	{
		float getDistance(Vec3<float> from, Vec3<float> to) const override
		{
			return from == to ? 0.0f : 80.0f;
		}
		using TestSupport::BattleWalkerHelper::getDistance;
	} far;
	LogCapture log;
	const auto path = w.battle->findShortestPath({1, 1, 1}, {3, 1, 1}, far);
	ASSERT_FALSE(path.empty());
	EXPECT_EQ(path.back(), (Vec3<int>{3, 1, 1}));
	// The first search logged after the battle's own line is a block search, not a tile search.
	const auto records = log.records();
	std::vector<std::string> routes;
	for (const auto &r : records)
		if (r.text.find("Trying to route") != std::string::npos)
			routes.push_back(r.text);
	ASSERT_GE(routes.size(), 2u);
	EXPECT_NE(routes[1].find("lb"), std::string::npos) << routes[1];
}

// The walker that records each tile it is asked about without a tile to come from: the battle
// asks that only of the candidates of an approach from a block's edge that lie outside the block.
struct CandidateRecorder : TestSupport::BattleWalkerHelper
{
	mutable std::vector<Vec3<int>> asked;
	bool canEnterTile(Tile *from, Tile *to, bool flag1 = false, bool flag2 = false,
	                  bool flag3 = false) const override
	{
		if (!from && to)
			asked.push_back(to->position);
		return TestSupport::BattleWalkerHelper::canEnterTile(from, to, flag1, flag2, flag3);
	}
	using TestSupport::BattleWalkerHelper::canEnterTile;
};

// What the walker pays along a path (a tile standing twice costs nothing).
float pathCost(const TestSupport::BattleWalkerHelper &walker, TileMap &map, const std::list<Vec3<int>> &path)
{
	float total = 0.0f;
	for (auto it = path.begin(); it != path.end() && std::next(it) != path.end(); ++it)
	{
		const Vec3<int> to = *std::next(it);
		if (to == *it)
			continue;
		bool jumped = false, extraOut = false;
		float step = 0.0f;
		EXPECT_TRUE(walker.canEnterTile(map.getTile(*it), map.getTile(to), false, jumped, step, extraOut, false,
		                                false, false));
		total += step;
	}
	return total;
}

TEST(BattlePathTest, ApproachFromBlockEdgeTriesTheFarSideFirstAndCostsThePathReturned)
{
	auto w = TestSupport::makeBattleTestWorld();
	// The origin stands on the west edge of its block (x 5 … 9 on level 1); the goal, in the open
	// air of level 2 north-east of it, cannot be stood on. Major axis x (4 against 3), diagonal,
	// both steps -1: the candidates are (4,1), (4,2), (5,1) in the block, (4,3), then the block's
	// own tiles. Those outside the block are asked in that order.
	const Vec3<int> origin{5, 2, 1};
	const Vec3<int> goal{9, 5, 2};
	CandidateRecorder walker;
	float cost = -1.0f;
	const auto path = w.battle->findShortestPath(origin, goal, walker, true, false, false, 0, false, false, &cost);
	EXPECT_EQ(walker.asked, (std::vector<Vec3<int>>{{4, 1, 1}, {4, 2, 1}, {4, 3, 1}}));
	// The route through the block ends below the goal, nearer than the tiles beyond the wall: it
	// is the one returned, though (4,3,1) was searched after it.
	ASSERT_FALSE(path.empty());
	EXPECT_EQ(path.front(), origin);
	EXPECT_EQ(path.back(), (Vec3<int>{9, 5, 1}));
	EXPECT_EQ(cost, pathCost(walker, *w.battle->map, path));
}

// A walker whose steps count a unit less against the budget than they cost: a segment can spend
// the whole budget to the last unit.
struct DiscountWalker : TestSupport::BattleWalkerHelper
{
	float adjustCost(Vec3<int>, int) const override { return -1.0f; }
	float getCostDivisor() const override { return 1.0f; }
};

TEST(BattlePathTest, ARouteThroughTheBlocksStopsWhereItsBudgetIsSpent)
{
	auto w = TestSupport::makeBattleTestWorld();
	// Level 0, blocks x 0 … 4 and 5 … 9. From (2,0,0) the way into the second block is three
	// steps of 4, 12 in all: a budget of 12 is spent there, and the last leg to (9,0,0) is not
	// walked on a budget of nothing left.
	DiscountWalker walker;
	float cost = -1.0f;
	const auto path =
	    w.battle->findShortestPath({2, 0, 0}, {9, 0, 0}, walker, false, false, false, 0, false, false, &cost, 12.0f);
	ASSERT_FALSE(path.empty());
	EXPECT_EQ(path.back(), (Vec3<int>{5, 0, 0}));
	EXPECT_EQ(cost, 12.0f);
}

TEST(BattlePathTest, AFarWalkInABattleWithoutBlocksTakesTheTileSearch)
{
	// Sector data without line-of-sight blocks: every tile maps to block 0, which the battle does
	// not have. The unit's route is then one search over the tiles.
	TestSupport::BattleUnitWorld world({30, 30, 1}, false);
	world.battle->buildLosBlockTable();
	ASSERT_TRUE(world.battle->losBlocks.empty());
	auto unit = world.addUnit({0, 0, 0});
	const Vec3<int> goal{29, 29, 0};
	ASSERT_TRUE(unit->addMissionAndStart(world.state, BattleUnitMission::gotoLocation(*unit, goal)));
	ASSERT_FALSE(unit->missions.empty());
	const auto &path = unit->missions.front()->currentPlannedPath;
	ASSERT_FALSE(path.empty());
	EXPECT_EQ(path.front(), (Vec3<int>{0, 0, 0}));
	EXPECT_EQ(path.back(), goal);
	EXPECT_EQ(path.size(), 30u);
}

// Three 8 × 8 blocks in a row on one level (x 0 … 7, 8 … 15, 16 … 23). The wall between the first
// two is open only at y = 0 (unless `sealed`), and the second block is a corridor doubling back:
// walls along y = 2 (open at x = 15) and y = 4 (open at x = 8), and the way east into the third
// block closed above y = 4. The way between the first two centres is some 25 steps long, far
// beyond their straight distance of 8.
struct WindingMaze
{
	sp<Battle> battle = std::make_shared<Battle>();
	TestSupport::BattleWalkerHelper walker{0};

	explicit WindingMaze(bool sealed)
	{
		auto floor = std::make_shared<BattleMapPartType>();
		floor->type = BattleMapPartType::Type::Ground;
		floor->floor = true;
		floor->movement_cost = 4;
		auto wallX = std::make_shared<BattleMapPartType>();
		wallX->type = BattleMapPartType::Type::LeftWall;
		wallX->movement_cost = 255;
		auto wallY = std::make_shared<BattleMapPartType>(*wallX);
		wallY->type = BattleMapPartType::Type::RightWall;
		Battle &b = *battle;
		b.size = {24, 8, 1};
		b.map = std::make_unique<TileMap>(b.size, battleVelocityScale(), battleVoxelMapSize(), battleLayerMap());
		b.map->updatesSuspended = true;
		auto add = [&](const sp<BattleMapPartType> &type, int x, int y) {
			auto part = std::make_shared<BattleMapPart>();
			part->type.obj = type;
			part->position = Vec3<float>{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f};
			b.map_parts.push_back(part);
			b.map->addObjectToMap(part);
		};
		for (int y = 0; y < 8; y++)
			for (int x = 0; x < 24; x++)
				add(floor, x, y);
		for (int y = sealed ? 0 : 1; y < 8; y++)
			add(wallX, 8, y);
		for (int x = 8; x < 15; x++)
			add(wallY, x, 2);
		for (int x = 9; x < 16; x++)
			add(wallY, x, 4);
		for (int y = 0; y < 4; y++)
			add(wallX, 16, y);
		b.map->updatesSuspended = false;
		b.map->updateAllBattlescapeParameters();
		for (int i = 0; i < 3; i++)
		{
			auto block = std::make_shared<BattleMapSector::LineOfSightBlock>();
			block->start = {i * 8, 0, 0};
			block->end = {i * 8 + 8, 8, 1};
			b.losBlocks.push_back(block);
		}
		BattleMap::initVisibility(battle);
		b.buildLosBlockTable();
		b.updateLosBlocks({&walker, nullptr, nullptr, nullptr}, 0);
	}
	int link(int from, int to) const
	{
		return battle->linkCost.at(BattleUnitType::SmallWalker)[static_cast<size_t>(from) + 3 * to];
	}
};

TEST(BattlePathTest, BlocksJoinedByAWindingCorridorAreLinkedAndRoutedAcross)
{
	const Vec3<int> origin{1, 6, 0};
	const Vec3<int> goal{21, 5, 0};
	{
		WindingMaze maze(false);
		// Linked both ways with one cost; the corridor is longer than 16 straight steps of 4.
		EXPECT_GT(maze.link(0, 1), 64);
		EXPECT_EQ(maze.link(0, 1), maze.link(1, 0));
		EXPECT_GT(maze.link(1, 2), 0);
		EXPECT_EQ(asVector(maze.battle->findLosBlockPath(0, 2, BattleUnitType::SmallWalker, 1000)),
		          (std::vector<int>{0, 1, 2}));
		// Far enough (estimate 82 / 4 ≥ 20) for the route to go over the blocks.
		float cost = 0;
		const auto path =
		    maze.battle->findShortestPath(origin, goal, maze.walker, false, false, false, 0, false, false, &cost);
		ASSERT_FALSE(path.empty());
		EXPECT_EQ(path.front(), origin);
		EXPECT_EQ(path.back(), goal);
		// It goes through the one gap in the first wall.
		EXPECT_NE(std::find(path.begin(), path.end(), Vec3<int>{8, 0, 0}), path.end());
		EXPECT_GT(cost, 0.0f);
	}
	{
		// With the gap closed no way inside the two blocks joins them: no link, and no route.
		WindingMaze maze(true);
		EXPECT_EQ(maze.link(0, 1), -1);
		EXPECT_EQ(maze.link(1, 0), -1);
		EXPECT_GT(maze.link(1, 2), 0);
		const auto path = maze.battle->findShortestPath(origin, goal, maze.walker);
		ASSERT_FALSE(path.empty());
		EXPECT_NE(path.back(), goal);
	}
}

} // namespace
} // namespace Vantorel
