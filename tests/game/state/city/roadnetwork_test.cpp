/*
 * Builds small cities from text maps and checks how a City groups its road tiles into segments,
 * finds routes over them and keeps the network in step with damage, repair and loaded data.
 * Terminals and junctions become segments of one tile, and the runs between them become longer
 * ones. City::roadSegments holds the segments, while tileToRoadSegmentMap gives the index of a
 * tile's segment, or -1 for a tile without one. The network is already filled when cityFromText
 * returns, so a test can damage or spoil it at once and then look at the route, the log or the
 * refilled lists.
 */
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/scenery.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "support/city_text.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <list>

namespace Vantorel
{
namespace
{

using TestSupport::cityFromText;
using TestSupport::LogCapture;

// Gives the expected route with both ends included, in walking order: from x 6 to x 3 it yields 6,
// 5, 4, 3. The two points must differ along one axis, or by equal amounts along several, because
// otherwise the stepping passes by the end and the loop does not stop. Equal points give a single
// tile.
std::list<Vec3<int>> line(Vec3<int> from, Vec3<int> to)
{
	std::list<Vec3<int>> tiles;
	const Vec3<int> step = glm::sign(to - from);
	for (Vec3<int> p = from; p != to; p += step)
		tiles.push_back(p);
	tiles.push_back(to);
	return tiles;
}

TEST(RoadNetwork, AStraightRoadBetweenTwoTerminalsIsThreeSegments)
{
	// Each string is one level, starting at z 0, so the road lies at z 1 above the ground. Rows
	// within a level are split by line breaks and count up in y.
	auto c = cityFromText({"#########", "rrrrrrrrr"});
	City &city = *c.city;
	ASSERT_EQ(city.roadSegments.size(), 3u);
	const auto &first = city.roadSegments[0];
	const auto &run = city.roadSegments[1];
	const auto &last = city.roadSegments[2];
	EXPECT_EQ(first.tilePosition, (std::vector<Vec3<int>>{{0, 0, 1}}));
	EXPECT_EQ(last.tilePosition, (std::vector<Vec3<int>>{{8, 0, 1}}));
	ASSERT_EQ(run.tilePosition.size(), 7u);
	EXPECT_EQ(run.tilePosition.front(), (Vec3<int>{1, 0, 1}));
	EXPECT_EQ(run.tilePosition.back(), (Vec3<int>{7, 0, 1}));
	// Connections are indices into roadSegments, so the run between the terminals names 0 and 2,
	// and each terminal names the run.
	EXPECT_EQ(run.connections, (std::vector<int>{0, 2}));
	EXPECT_EQ(first.connections, (std::vector<int>{1}));
	EXPECT_EQ(last.connections, (std::vector<int>{1}));
	EXPECT_EQ(run.length, 7);
	// The run covers x 1 to 7, and the middle is the tile at index 7 / 2 = 3, which is x 4.
	EXPECT_EQ(run.middle, (Vec3<int>{4, 0, 1}));
	EXPECT_TRUE(run.intact);
	for (int x = 0; x < 9; x++)
	{
		EXPECT_EQ(city.getRoadSegmentIndex({x, 0, 1}), x == 0 ? 0 : (x == 8 ? 2 : 1));
		EXPECT_EQ(city.getRoadSegmentIndex({x, 0, 0}), -1);
	}
}

TEST(RoadNetwork, JunctionsSplitRunsAndEveryRoadTileHasItsSegment)
{
	auto c = cityFromText({"#######\n#######\n#######\n#######\n#######", "...r...\n...r...\nrrrrrrr\n...r...\n...r..."});
	City &city = *c.city;
	const int junction = city.getRoadSegmentIndex({3, 2, 1});
	ASSERT_GE(junction, 0);
	EXPECT_EQ(city.roadSegments[junction].tilePosition.size(), 1u);
	EXPECT_EQ(city.roadSegments[junction].connections.size(), 4u);
	for (const auto &p : c.marks['r'])
		EXPECT_GE(city.getRoadSegmentIndex(p), 0) << p.x << "," << p.y;
	// Four terminals, four runs and the junction; no segment holds a tile twice.
	int nonEmpty = 0;
	// Empty segments may remain in the list, so only those that hold tiles are counted.
	for (const auto &segment : city.roadSegments)
		nonEmpty += segment.tilePosition.empty() ? 0 : 1;
	EXPECT_EQ(nonEmpty, 9);
}

TEST(RoadNetwork, ARoadOutOfReachOfTerminalsAndJunctionsIsLoggedInTheThirdPass)
{
	// The capture has to exist before the city is built, because the warnings come from filling
	// the network inside cityFromText.
	LogCapture log;
	// A closed loop has neither terminals nor junctions.
	auto c = cityFromText({"####\n####\n####", "rrrr\nr..r\nrrrr"});
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Pass 3: Tile"));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "disconnected from main network!"));
	// The warning does not mean the tiles are dropped: each tile of the loop still gets a segment,
	// so it can be looked up like other roads.
	for (const auto &p : c.marks['r'])
		EXPECT_GE(c.city->getRoadSegmentIndex(p), 0);
}

TEST(RoadSearch, OneIntactSegmentGivesTheTilesBetweenWithoutASearch)
{
	auto c = cityFromText({"#########", "rrrrrrrrr"});
	LogCapture log;
	// Both x 2 and x 6 lie in the run from 1 to 7, so the tiles can be read straight from that
	// segment. The missing "Trying to route" message shows that no search was started.
	auto path = c.city->findShortestPath({2, 0, 1}, {6, 0, 1});
	EXPECT_EQ(path, line({2, 0, 1}, {6, 0, 1}));
	EXPECT_FALSE(log.containsText("Trying to route"));
	EXPECT_EQ(c.city->findShortestPath({6, 0, 1}, {3, 0, 1}), line({6, 0, 1}, {3, 0, 1}));
}

TEST(RoadSearch, RoutesRunOverSegmentsFromTerminalToTerminal)
{
	auto c = cityFromText({"#########", "rrrrrrrrr"});
	RoadSearchStats stats;
	auto path = c.city->findShortestPath({0, 0, 1}, {8, 0, 1}, nullptr, false, false, true, false, &stats);
	EXPECT_EQ(path, line({0, 0, 1}, {8, 0, 1}));
	// The map has just three segments, so expanding more than three would mean that the search
	// works on tiles or visits a segment twice.
	EXPECT_LE(stats.expanded, 3);
}

TEST(RoadSearch, ADamagedTileStopsTheRoute)
{
	// A ring: from the left end of the top run to its right end the short way is blocked by a
	// damaged tile, so the route goes round the ring.
	const std::vector<std::string> ring{"#######\n#######\n#######", "r+rrr+r\n.r...r.\n.rrrrr."};
	struct Case
	{
		Vec3<int> origin, destination, damaged;
		Vec3<int> expectedLast;
		bool goesRound;
	};
	// In both cases the destination shares the top run, x 2 to 4, with the damage at x 3. The way
	// round goes down at x 1, along the bottom row and up at x 5, and so enters the run from its
	// right end.
	const std::vector<Case> cases{
	    // Same segment, damage between: round the ring.
	    {{2, 0, 1}, {4, 0, 1}, {3, 0, 1}, {4, 0, 1}, true},
	    // Destination in a damaged goal segment reached from the far side only up to the damage.
	    {{0, 0, 1}, {4, 0, 1}, {3, 0, 1}, {4, 0, 1}, true},
	};
	for (const auto &k : cases)
	{
		// A new city for each case keeps the damage of one from blocking the route of the next.
		auto c = cityFromText(ring);
		c.city->setRoadTileIntact(k.damaged, false);
		auto path = c.city->findShortestPath(k.origin, k.destination);
		// This must stop the test, since front() and back() on an empty list are undefined.
		ASSERT_FALSE(path.empty());
		EXPECT_EQ(path.front(), k.origin);
		EXPECT_EQ(path.back(), k.expectedLast);
		EXPECT_EQ(std::count(path.begin(), path.end(), k.damaged), 0);
		if (k.goesRound)
		{
			// The middle of the bottom row is passed only by a route that goes round.
			EXPECT_TRUE(std::find(path.begin(), path.end(), Vec3<int>{3, 2, 1}) != path.end());
		}
	}
}

TEST(RoadSearch, ADamagedDeadEndEndsTheRouteBeforeTheDamage)
{
	auto c = cityFromText({"#########", "rrrrrrrrr"});
	// The damage splits the run at x 5 and there is no other way to x 7. The route is then not
	// empty but a partial one, ending at x 4, the last intact tile before the damage.
	c.city->setRoadTileIntact({5, 0, 1}, false);
	EXPECT_FALSE(c.city->roadSegments[1].intact);
	auto path = c.city->findShortestPath({0, 0, 1}, {7, 0, 1});
	EXPECT_EQ(path, line({0, 0, 1}, {4, 0, 1}));
	// Repaired, the way is open again.
	c.city->setRoadTileIntact({5, 0, 1}, true);
	EXPECT_TRUE(c.city->roadSegments[1].intact);
	EXPECT_EQ(c.city->findShortestPath({0, 0, 1}, {7, 0, 1}), line({0, 0, 1}, {7, 0, 1}));
	// An origin that is not intact goes nowhere.
	c.city->setRoadTileIntact({2, 0, 1}, false);
	// The result is a list holding just the origin, not an empty list, so callers can still read
	// its front.
	EXPECT_EQ(c.city->findShortestPath({2, 0, 1}, {7, 0, 1}), (std::list<Vec3<int>>{{2, 0, 1}}));
}

TEST(RoadSearch, PositionsOffTheRoadOrTheMapGiveTheOriginAndAnError)
{
	// Tile x 4 is on the map but has no road, while x 40 and x -1 lie beyond its edges. Bad
	// origins and bad destinations are answered alike.
	auto c = cityFromText({"#####", "rrrr."});
	const std::vector<std::pair<Vec3<int>, Vec3<int>>> cases{
	    {{0, 0, 1}, {4, 0, 1}}, {{4, 0, 1}, {0, 0, 1}}, {{0, 0, 1}, {40, 0, 1}}, {{-1, 0, 1}, {2, 0, 1}},
	    {{0, 0, 1}, {0, 0, 9}}};
	for (const auto &[origin, destination] : cases)
	{
		// Made anew for each pair, so that every case has to log an error of its own.
		LogCapture log;
		EXPECT_EQ(c.city->findShortestPath(origin, destination), (std::list<Vec3<int>>{origin}));
		EXPECT_GE(log.count(LogLevel::Error), 1u);
	}
	LogCapture log;
	EXPECT_EQ(c.city->getRoadSegmentIndex({9, 9, 9}), -1);
	EXPECT_TRUE(log.containsText("outside the map"));
}

TEST(RoadSegment, TileRunsStopAtDamageAndRefusePositionsOutsideTheSegment)
{
	// The constructor takes the first tile and the others are appended in order. finalizeStats
	// comes after the last one, because length and middle are derived from the full list.
	RoadSegment segment({0, 0, 0});
	for (int x = 1; x < 5; x++)
		segment.tilePosition.push_back({x, 0, 0});
	segment.finalizeStats();
	EXPECT_EQ(segment.length, 5);
	EXPECT_EQ(segment.middle, (Vec3<int>{2, 0, 0}));
	// The flags run parallel to tilePosition, so index 3 is the tile at x 3.
	segment.tileIntact[3] = false;
	EXPECT_EQ(segment.getTileRun({0, 0, 0}, {4, 0, 0}), line({0, 0, 0}, {2, 0, 0}));
	// The neighbour of x 4 is the damaged tile, so the run ends where it began. Starting on the
	// damage itself gives an empty run, unlike findShortestPath, which returns the origin in that
	// case.
	EXPECT_EQ(segment.getTileRun({4, 0, 0}, {0, 0, 0}), (std::list<Vec3<int>>{{4, 0, 0}}));
	EXPECT_TRUE(segment.getTileRun({3, 0, 0}, {0, 0, 0}).empty());
	EXPECT_FALSE(segment.getIntact(true) && segment.getIntactByTile({3, 0, 0}));
	LogCapture log;
	EXPECT_TRUE(segment.getTileRun({9, 0, 0}, {0, 0, 0}).empty());
	EXPECT_FALSE(segment.getIntactByTile({9, 0, 0}));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Invalid position supplied to getIntactByTile"));
}

TEST(RoadNetwork, ALoadedNetworkIsCheckedAndRefilledWhenItDoesNotFitTheMap)
{
	auto c = cityFromText({"#########", "rrrrrrrrr"});
	GameState &state = *c.state;
	EXPECT_TRUE(c.city->checkRoadNetwork(state));
	const auto good = c.city->roadSegments;
	struct Case
	{
		const char *name;
		void (*spoil)(City &);
	};
	// Each entry breaks one rule of a usable network. For example, the run has seven tiles but is
	// given length 2, and the first terminal is moved to a ground tile whose index entry is -1.
	const std::vector<Case> cases{
	    {"index too short", [](City &city) { city.tileToRoadSegmentMap.resize(3); }},
	    {"entry out of range", [](City &city) { city.tileToRoadSegmentMap[10] = 99; }},
	    {"connection out of range", [](City &city) { city.roadSegments[1].connections[0] = -7; }},
	    {"length mismatch", [](City &city) { city.roadSegments[1].length = 2; }},
	    {"flags mismatch", [](City &city) { city.roadSegments[1].tileIntact.clear(); }},
	    {"tile not indexed", [](City &city) { city.roadSegments[0].tilePosition[0] = {5, 0, 0}; }},
	};
	for (const auto &k : cases)
	{
		// The cases share one city, so each depends on the refill after the previous one having
		// restored the network. The second check below confirms this before the next case spoils
		// it.
		k.spoil(*c.city);
		LogCapture log;
		EXPECT_FALSE(c.city->checkRoadNetwork(state)) << k.name;
		EXPECT_TRUE(log.containsText("refilled")) << k.name;
		EXPECT_EQ(c.city->roadSegments.size(), good.size()) << k.name;
		EXPECT_TRUE(c.city->checkRoadNetwork(state)) << k.name;
	}
}

TEST(RoadNetwork, ARoadRebuiltOutsideTheNetworkJoinsItAtTheEndOfTheRepairStep)
{
	// The scenery repair reads the repair options.
	ASSERT_FALSE(TestSupport::parseTestOptions());
	struct Case
	{
		const char *name;
		void (*repair)(City &, GameState &);
	};
	const std::vector<Case> cases{
	    {"daily step", [](City &city, GameState &state) { city.dailyLoop(state); }},
	    {"instant repair", [](City &city, GameState &state) { city.repairScenery(state, true); }},
	};
	for (const auto &k : cases)
	{
		auto c = cityFromText({"#########", "rrrrrrrrr"});
		City &city = *c.city;
		// The saved network was filled while the middle tile was not there.
		const size_t middle = 4 + city.size.x * (0 + city.size.y * 1);
		city.tileToRoadSegmentMap[middle] = -1;
		// With no segment to mark as intact, the call can only set roadNetworkDirty. The refill
		// waits for the repair step, which also clears the flag.
		city.setRoadTileIntact({4, 0, 1}, true);
		EXPECT_TRUE(city.roadNetworkDirty) << k.name;
		k.repair(city, *c.state);
		EXPECT_FALSE(city.roadNetworkDirty) << k.name;
		EXPECT_GE(city.getRoadSegmentIndex({4, 0, 1}), 0) << k.name;
		// Destroying a tile outside the network changes nothing.
		city.tileToRoadSegmentMap[middle] = -1;
		city.setRoadTileIntact({4, 0, 1}, false);
		EXPECT_FALSE(city.roadNetworkDirty) << k.name;
	}
}

TEST(RoadNetwork, ACityTooLargeForAMapHasItsLoadedNetworkCleared)
{
	auto c = cityFromText({"#########", "rrrrrrrrr"});
	City &city = *c.city;
	ASSERT_FALSE(city.roadSegments.empty());
	// Only the size is changed and no tiles are allocated. It stands for 2^42 tiles, far beyond a
	// 32-bit int, so the network cannot be refilled as in the cases above and both lists are
	// emptied instead.
	city.size = {1 << 20, 1 << 20, 4};
	LogCapture log;
	EXPECT_FALSE(city.checkRoadNetwork(*c.state));
	EXPECT_TRUE(log.contains(LogLevel::Error, "outside the map limits"));
	EXPECT_TRUE(city.roadSegments.empty());
	EXPECT_TRUE(city.tileToRoadSegmentMap.empty());
}

} // namespace
} // namespace Vantorel
