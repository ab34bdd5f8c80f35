// Group moves of battle units: the closest unit leads to the target, the others take distinct
// formation tiles near where it ends; one unit simply goes, none does nothing.
#include "game/state/battle/battle.h"
#include "support/battleunit_world.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <set>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;

// Where the unit's first mission goes; (-1,-1,-1) without a goto mission.
Vec3<int> goingTo(const BattleUnit &u)
{
	for (const auto &m : u.missions)
		if (m->type == BattleUnitMission::Type::GotoLocation && !m->cancelled)
			return m->targetLocation;
	return {-1, -1, -1};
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

} // namespace
} // namespace Vantorel
