// Group moves of battle units: the closest unit leads to the target, the others take distinct
// formation tiles near where it ends; one unit simply goes, none does nothing.
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunittilehelper.h"
#include "game/state/tilemap/tilemap.h"
#include "support/battleunit_world.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;
using TestSupport::LogCapture;

// Where the unit's first mission goes; (-1,-1,-1) without a goto mission.
Vec3<int> goingTo(const BattleUnit &u)
{
	for (const auto &m : u.missions)
		if (m->type == BattleUnitMission::Type::GotoLocation && !m->cancelled)
			return m->targetLocation;
	return {-1, -1, -1};
}

// The group move's texts: the Warnings that begin with ";".
std::vector<std::string> groupTexts(const LogCapture &log)
{
	std::vector<std::string> texts;
	for (const auto &r : log.records())
		if (r.level == LogLevel::Warning && r.text.rfind(";", 0) == 0)
			texts.push_back(r.text);
	return texts;
}

// The lines of the one group move text, ";" first.
std::vector<std::string> groupLines(const LogCapture &log)
{
	const auto texts = groupTexts(log);
	EXPECT_EQ(texts.size(), 1u);
	std::vector<std::string> lines;
	if (texts.empty())
		return lines;
	size_t from = 0;
	for (;;)
	{
		const size_t at = texts.front().find('\n', from);
		lines.push_back(texts.front().substr(from, at == std::string::npos ? std::string::npos : at - from));
		if (at == std::string::npos)
			return lines;
		from = at + 1;
	}
}

std::list<StateRef<BattleUnit>> refs(BattleUnitWorld &world, const std::vector<sp<BattleUnit>> &units)
{
	std::list<StateRef<BattleUnit>> list;
	for (const auto &u : units)
		list.emplace_back(&world.state, u->id);
	return list;
}

TEST(BattleGroupMoveTest, TheClosestLeadsAndTheOthersTakeDistinctTilesAround)
{
	BattleUnitWorld world;
	auto far1 = world.addUnit({0, 6, 0});
	auto near = world.addUnit({1, 7, 0});
	auto far2 = world.addUnit({0, 8, 0});
	std::list<StateRef<BattleUnit>> selected;
	for (const auto &u : {far1, near, far2})
		selected.emplace_back(&world.state, u->id);
	const Vec3<int> target{8, 6, 0};
	Battle::groupMove(world.state, selected, target);
	EXPECT_EQ(goingTo(*near), target);
	std::set<Vec3<int>> spots{goingTo(*near)};
	for (const auto &u : {far1, far2})
	{
		const Vec3<int> to = goingTo(*u);
		ASSERT_NE(to, (Vec3<int>{-1, -1, -1})) << u->id;
		EXPECT_LE(std::abs(to.x - target.x) + std::abs(to.y - target.y), 4) << u->id;
		EXPECT_TRUE(world.map->tileIsValid(to));
		spots.insert(to);
	}
	EXPECT_EQ(spots.size(), 3u);
}

TEST(BattleGroupMoveTest, TheFirstFollowerStandsBehindAndBesideTheLeaderTurnedToTheHeading)
{
	BattleUnitWorld world;
	auto a = world.addUnit({0, 6, 0});
	auto leader = world.addUnit({1, 7, 0});
	auto b = world.addUnit({0, 8, 0});
	// Heading east along y = 7: the table's (-1, +1) for north turns to (-1, -1).
	Battle::groupMove(world.state,
	                  {StateRef<BattleUnit>(&world.state, a->id), StateRef<BattleUnit>(&world.state, leader->id),
	                   StateRef<BattleUnit>(&world.state, b->id)},
	                  {8, 7, 0});
	EXPECT_EQ(goingTo(*leader), (Vec3<int>{8, 7, 0}));
	// a and b are as far; a was selected first.
	EXPECT_EQ(goingTo(*a), (Vec3<int>{7, 6, 0}));
	EXPECT_NE(goingTo(*b), (Vec3<int>{-1, -1, -1}));
}

TEST(BattleGroupMoveTest, OneUnitSimplyGoesAndNoneDoesNothing)
{
	BattleUnitWorld world;
	auto unit = world.addUnit({0, 6, 0});
	Battle::groupMove(world.state, {}, {3, 6, 0});
	EXPECT_TRUE(unit->missions.empty());
	Battle::groupMove(world.state, {StateRef<BattleUnit>(&world.state, unit->id)}, {3, 6, 0});
	EXPECT_EQ(goingTo(*unit), (Vec3<int>{3, 6, 0}));
}

TEST(BattleGroupMoveTest, AGroupOrderedWhileTurningStillGoesWithTheClosestLeading)
{
	BattleUnitWorld world;
	auto far1 = world.addUnit({0, 6, 0});
	auto near = world.addUnit({1, 7, 0});
	auto far2 = world.addUnit({0, 8, 0});
	// Each unit has begun turning east when the order comes: its turn stays in front.
	for (const auto &u : {far1, near, far2})
		ASSERT_TRUE(u->addMissionAndStart(world.state, BattleUnitMission::turn(*u, Vec2<int>{1, 0})));
	world.run(1);
	for (const auto &u : {far1, near, far2})
		ASSERT_NE(u->facing, u->goalFacing) << u->id;
	const Vec3<int> target{8, 6, 0};
	LogCapture log;
	Battle::groupMove(world.state, refs(world, {far1, near, far2}), target);
	EXPECT_EQ(goingTo(*near), target);
	std::set<Vec3<int>> spots{goingTo(*near)};
	for (const auto &u : {far1, far2})
	{
		ASSERT_NE(goingTo(*u), (Vec3<int>{-1, -1, -1})) << u->id;
		spots.insert(goingTo(*u));
	}
	EXPECT_EQ(spots.size(), 3u);
	EXPECT_FALSE(log.containsText("Noone could path to target, aborting"));
	// Once turned, the leader walks its planned route to the target.
	world.run(1500);
	EXPECT_EQ(near->tilePosition(), target);
}

TEST(BattleGroupMoveTest, TheOrderIsLoggedAsOneWarningOfLines)
{
	BattleUnitWorld world;
	auto far1 = world.addUnit({0, 6, 0});
	auto near = world.addUnit({1, 7, 0});
	auto far2 = world.addUnit({0, 8, 0});
	LogCapture log;
	Battle::groupMove(world.state, refs(world, {far1, near, far2}), {8, 6, 0});
	const auto lines = groupLines(log);
	ASSERT_GE(lines.size(), 8u);
	EXPECT_EQ(lines[0], ";");
	EXPECT_EQ(lines[1], "Group move order issued to 8, 6, 0. Looking for the leader. Total number of units: 3");
	// The nearest is tried first, reaches the target and ends the search at once.
	EXPECT_EQ(lines[2], "Trying unit BATTLEUNIT_2 for leader");
	EXPECT_EQ(lines[3], "Unit was the closest to target yet, remembering him.");
	EXPECT_EQ(lines[4], "Unit could reach target, chosen to be the leader.");
	EXPECT_EQ(lines[5], "Target location is now 8, 6, 0. Leader is BATTLEUNIT_2");
	EXPECT_EQ(lines[6].rfind("Pathing unit BATTLEUNIT_", 0), 0u) << lines[6];
	EXPECT_EQ(lines.back(), "Successfully pathed everybody to target");
	const size_t checked = static_cast<size_t>(
	    std::count(lines.begin(), lines.end(), std::string("Location checks out, pathing to it")));
	EXPECT_EQ(checked, 2u);
	EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("Unit could not path to target, trying next one.")),
	          0);
}

TEST(BattleGroupMoveTest, UnitsThatCannotTakeTheOrderAreDroppedAndTheMoveIsAborted)
{
	BattleUnitWorld world;
	auto a = world.addUnit({0, 6, 0});
	auto b = world.addUnit({1, 7, 0});
	// Knocked out: neither can move.
	for (const auto &u : {a, b})
		u->stunDamage = 1000;
	LogCapture log;
	Battle::groupMove(world.state, refs(world, {a, b}), {8, 6, 0});
	const auto lines = groupLines(log);
	EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("Unit could not set a goto mission, removing him.")),
	          2);
	ASSERT_FALSE(lines.empty());
	EXPECT_EQ(lines.back(), "Noone could path to target, aborting");
	EXPECT_EQ(goingTo(*a), (Vec3<int>{-1, -1, -1}));
	EXPECT_EQ(goingTo(*b), (Vec3<int>{-1, -1, -1}));
}

TEST(BattleGroupMoveTest, OfUnitsEndingEquallyCloseTheFirstTriedLeads)
{
	// The target tile cannot be entered: two units as far on either side both end next to it.
	const Vec3<int> target{3, 7, 0};
	for (const bool leftFirst : {true, false})
	{
		BattleUnitWorld world;
		world.tile(target).movementCost = 255;
		auto left = world.addUnit({1, 7, 0});
		auto right = world.addUnit({5, 7, 0});
		const auto first = leftFirst ? left : right;
		const auto second = leftFirst ? right : left;
		LogCapture log;
		Battle::groupMove(world.state, refs(world, {first, second}), target);
		const auto lines = groupLines(log);
		EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("Unit was the closest to target yet, remembering him.")),
		          1);
		EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("Unit could not path to target, trying next one.")),
		          2);
		EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string &l) {
			return l.rfind("Target location is now", 0) == 0 && l.find("Leader is " + std::string(first->id)) != std::string::npos;
		})) << leftFirst;
	}
}

TEST(BattleGroupMoveTest, FollowersPastTheLastFormationTileKeepTheirOrders)
{
	// A corridor one tile wide: of the formation only the tiles two and four behind the leader lie
	// on the map. The first two followers take them, the third finds none and the fourth stops the
	// move.
	BattleUnitWorld world({1, 10, 1}, false);
	std::vector<sp<BattleUnit>> units;
	for (int y = 5; y <= 9; y++)
		units.push_back(world.addUnit({0, y, 0}));
	LogCapture log;
	Battle::groupMove(world.state, refs(world, units), {0, 0, 0});
	const auto lines = groupLines(log);
	ASSERT_FALSE(lines.empty());
	EXPECT_EQ(lines.back(), "Ran out of location offsets, exiting");
	EXPECT_GT(std::count(lines.begin(), lines.end(), std::string("Location was outside map bounds, trying next one")),
	          0);
	EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("Successfully pathed everybody to target")), 0);
	EXPECT_TRUE(log.containsText("Trying location 0, 2, 0 at offset 0, 2, 0"));
	EXPECT_TRUE(log.containsText("Trying location 0, 4, 0 at offset 0, 4, 0"));
	for (size_t i = 0; i < 3; i++)
		EXPECT_NE(goingTo(*units[i]), (Vec3<int>{-1, -1, -1})) << i;
	EXPECT_EQ(goingTo(*units[3]), (Vec3<int>{-1, -1, -1}));
	EXPECT_EQ(goingTo(*units[4]), (Vec3<int>{-1, -1, -1}));
}

// Without the battle's map to check the formation on, only the leader is sent; the others keep
// what they had, and the text says so last.
TEST(BattleGroupMoveTest, WithoutTheBattlesMapOnlyTheLeaderGoes)
{
	BattleUnitWorld world;
	auto far1 = world.addUnit({0, 6, 0});
	auto near = world.addUnit({1, 7, 0});
	auto far2 = world.addUnit({0, 8, 0});
	// The units stay on the map they stand on; the battle no longer holds one.
	auto held = std::move(world.battle->map);
	LogCapture log;
	Battle::groupMove(world.state, refs(world, {far1, near, far2}), {8, 6, 0});
	world.battle->map = std::move(held);
	const auto lines = groupLines(log);
	ASSERT_FALSE(lines.empty());
	EXPECT_EQ(lines.back(), "There is no battle map to check the formation on, the others keep their orders");
	EXPECT_EQ(goingTo(*near), (Vec3<int>{8, 6, 0}));
	EXPECT_EQ(goingTo(*far1), (Vec3<int>{-1, -1, -1}));
	EXPECT_EQ(goingTo(*far2), (Vec3<int>{-1, -1, -1}));
}

// A formation tile the group reaches from the new target only by a long detour is passed over:
// the check's path search stops at three times the offset's length. Here a wall along the north
// side of row 8 from x 5 on parts the leader's row from the tile behind and beside him, (7, 7),
// which a free search reaches only round the wall's end.
TEST(BattleGroupMoveTest, ATileOnlyALongDetourReachesIsPassedOver)
{
	BattleUnitWorld world;
	for (int x = 5; x < 10; x++)
		world.tile({x, 8, 0}).movementCostRight = 255;
	auto a = world.addUnit({0, 6, 0});
	auto leader = world.addUnit({1, 8, 0});
	auto b = world.addUnit({0, 9, 0});
	const Vec3<int> target{8, 8, 0}, behind{7, 7, 0};
	LogCapture log;
	Battle::groupMove(world.state, refs(world, {a, leader, b}), target);
	const auto lines = groupLines(log);
	const auto tried = std::find(lines.begin(), lines.end(), std::string("Trying location 7, 7, 0 at offset -1, -1, 0"));
	ASSERT_NE(tried, lines.end());
	ASSERT_NE(std::next(tried), lines.end());
	EXPECT_EQ(*std::next(tried), "Location was unreachable, trying next one");
	EXPECT_EQ(goingTo(*leader), target);
	for (const auto &u : {a, b})
	{
		EXPECT_NE(goingTo(*u), behind) << u->id;
		EXPECT_NE(goingTo(*u), (Vec3<int>{-1, -1, -1})) << u->id;
	}
	EXPECT_EQ(lines.back(), "Successfully pathed everybody to target");
	// Without a limit the tile is reached, the long way round.
	const BattleUnitTileHelper helper(*world.map, *leader);
	const auto around = world.map->findShortestPath(target, behind, behind + Vec3<int>{1, 1, 1}, 1000, helper, false,
	                                                true, true, false, nullptr, 1000.0f);
	ASSERT_FALSE(around.empty());
	EXPECT_EQ(around.back(), behind);
	EXPECT_GT(around.size(), 6u);
}

} // namespace
} // namespace Vantorel
