// What battle units see: the cone, sight lines, the side's sets and notices, and the
// line-of-sight blocks.
#include "game/state/battle/battleunit_vision.h"
#include "game/state/city/organisation.h"
#include "game/state/tilemap/tileobject.h"
#include "game/state/support/schema_text.h"
#include "support/battleunit_world.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;

// Places one viewer at {2, 5, 0}, facing along +x on a 30 by 30 map with the two sides hostile,
// and checks what it comes to see. The tests move units, turn them or set the clock by hand, then
// call a refresh, since the sets they read belong to the last refresh. Results are read at three
// levels: the viewer's own sets, the sets its side shares in the battle, and the events and
// revealed tiles that follow from them.
class UnitVisionTest : public ::testing::Test
{
  protected:
	UnitVisionTest()
	{
		w.setHostile(true);
		w.state.agent_body_types["AGENTBODYTYPE_HUMAN"]->allowed_body_states.insert(BodyState::Downed);
		viewer = w.addUnit({2, 5, 0}, w.us);
		viewer->facing = viewer->goalFacing = {1, 0};
	}

	// The visibility sets hold references, not pointers, so a unit is looked up through a
	// reference built from its id.
	StateRef<BattleUnit> ref(const sp<BattleUnit> &u) { return {&w.state, u->id}; }
	// Puts the unit on the tile and lets the viewer look again.
	void moveInSight(BattleUnit &unit, Vec3<int> at)
	{
		unit.setPosition(w.state, w.tile(at).getRestingPosition(), false);
		refreshUnitVision(w.state, *viewer, false, nullptr);
	}

	// Declared before viewer, so the world is built first and is destroyed only after the viewer's
	// pointer has been released.
	BattleUnitWorld w{{30, 30, 2}, false};
	sp<BattleUnit> viewer;
};

// Targets are read relative to the viewer at (2, 5): {14, 21} is dx 12, dy 16 and {18, 17} is dx
// 16, dy 12, both exactly 20 away, so only the cone's sides tell them apart. A straight facing
// compares |dx| with |dy|; a diagonal one looks at signs, so {10, 4} fails facing {1, 1} because
// its dy is -1.
TEST_F(UnitVisionTest, TheConeIsNinetyDegreesAndTwentyTilesDeep)
{
	struct Case
	{
		Vec2<int> facing;
		Vec3<int> target;
		bool seen;
		const char *why;
	} cases[] = {
	    {{1, 0}, {22, 5, 0}, true, "20 tiles straight ahead"},
	    {{1, 0}, {23, 5, 0}, false, "21 tiles ahead"},
	    {{1, 0}, {14, 21, 0}, false, "12 by 16: exactly 20 away, |dx| < |dy| is outside"},
	    {{1, 0}, {18, 17, 0}, true, "16 by 12: 20 away inside the cone"},
	    {{1, 0}, {2, 6, 0}, false, "beside the unit across its facing: the cone's rule, dx 0 < |dy|"},
	    {{1, 0}, {1, 5, 0}, false, "behind"},
	    {{1, 0}, {2, 5, 1}, true, "the unit's own column, any level"},
	    {{1, 1}, {10, 12, 0}, true, "a diagonal facing sees its whole quadrant"},
	    {{1, 1}, {10, 4, 0}, false, "outside the quadrant"},
	    {{0, -1}, {3, 0, 0}, true, "facing north: |dy| ≥ |dx|"},
	};
	for (const auto &c : cases)
	{
		viewer->facing = c.facing;
		EXPECT_EQ(isWithinVision(*viewer, c.target), c.seen) << c.why;
	}
	// A body with a single way of moving (an immobile creature) sees all around.
	w.state.agent_body_types["AGENTBODYTYPE_HUMAN"]->allowed_movement_states = {MovementState::None};
	// The same facing and tile gave false in the table above, so only the body's movement states
	// can account for the change.
	viewer->facing = {1, 0};
	EXPECT_TRUE(isWithinVision(*viewer, {1, 5, 0}));
	EXPECT_FALSE(isWithinVision(*viewer, {2, 26, 0})) << "but no farther";
}

TEST_F(UnitVisionTest, AUnitSeesAHostileAtTwentyTilesAndNotAtTwentyOne)
{
	auto hostile = w.addUnit({22, 5, 0}, w.them);
	// Two tiles straight ahead, well inside the cone, so its absence from the set comes from its
	// side and not from its place.
	auto friendUnit = w.addUnit({4, 5, 0}, w.us);
	refreshUnitVision(w.state, *viewer, false, nullptr);
	EXPECT_TRUE(viewer->visibleUnits.contains(ref(hostile)));
	EXPECT_TRUE(viewer->visibleEnemies.contains(ref(hostile)));
	EXPECT_TRUE(w.battle->visibleUnits[w.us].contains(ref(hostile)));
	EXPECT_TRUE(w.battle->visibleEnemies[w.us].contains(ref(hostile)));
	EXPECT_FALSE(viewer->visibleUnits.contains(ref(friendUnit))) << "one's own side is never listed";

	hostile->setPosition(w.state, w.tile({23, 5, 0}).getRestingPosition(), false);
	refreshUnitVision(w.state, *viewer, false, nullptr);
	EXPECT_FALSE(viewer->visibleUnits.contains(ref(hostile)));
	EXPECT_FALSE(w.battle->visibleEnemies[w.us].contains(ref(hostile))) << "nobody of the side sees it now";
}

TEST_F(UnitVisionTest, AnUnconsciousUnitSeesNothing)
{
	auto hostile = w.addUnit({10, 5, 0}, w.them);
	refreshUnitVision(w.state, *viewer, false, nullptr);
	// Shows that the hostile was seen first; otherwise the empty sets below would prove nothing
	// about the stun.
	ASSERT_FALSE(viewer->visibleUnits.empty());
	viewer->stunDamage = 1000;
	refreshUnitVision(w.state, *viewer, false, nullptr);
	EXPECT_TRUE(viewer->visibleUnits.empty());
	EXPECT_TRUE(viewer->visibleEnemies.empty());
}

// The clock moves only where it is set here. A gap of 575 ticks since the hostile was last seen
// gives no new notice, a gap of 576 does.
TEST_F(UnitVisionTest, OneHostileSpottedNoticePer576Ticks)
{
	auto hostile = w.addUnit({10, 5, 0}, w.them);
	const auto spot = [&](Vec3<int> at) { moveInSight(*hostile, at); };
	spot({10, 5, 0});
	EXPECT_EQ(w.host.countEvents(GameEventType::HostileSpotted), 1u);
	// From the viewer this is dx 8, dy 20: outside the cone and also beyond 20 tiles.
	spot({10, 25, 0}); // out of sight
	w.state.gameTime = GameClock(w.state.gameTime.getTicks() + 575);
	spot({10, 5, 0});
	EXPECT_EQ(w.host.countEvents(GameEventType::HostileSpotted), 1u) << "seen again within 576 ticks";
	spot({10, 25, 0});
	w.state.gameTime = GameClock(w.state.gameTime.getTicks() + 576);
	spot({10, 5, 0});
	EXPECT_EQ(w.host.countEvents(GameEventType::HostileSpotted), 2u);
}

// A battle saved between losing sight of a hostile and seeing it again goes on as the one that
// was not saved: the side still knows when it last saw the unit, and gives no second notice
// within 576 ticks.
TEST_F(UnitVisionTest, ASavedBattleRemembersWhenASideLastSawAUnit)
{
	auto hostile = w.addUnit({10, 5, 0}, w.them);
	const auto spot = [&](Vec3<int> at) { moveInSight(*hostile, at); };
	spot({10, 5, 0});
	spot({10, 25, 0}); // out of sight
	ASSERT_EQ(w.host.countEvents(GameEventType::HostileSpotted), 1u);
	const auto back = TestSupport::roundTrip(*w.battle);
	ASSERT_TRUE(back);
	EXPECT_EQ(back->unitLastSeenTick, w.battle->unitLastSeenTick) << "the side's sight record is not saved";
	// The running battle takes over the record that went through the save, so the silence checked
	// below rests on the saved data.
	w.battle->unitLastSeenTick = back->unitLastSeenTick;
	w.state.gameTime = GameClock(w.state.gameTime.getTicks() + 575);
	spot({10, 5, 0});
	EXPECT_EQ(w.host.countEvents(GameEventType::HostileSpotted), 1u) << "seen again within 576 ticks of the save";
}

// The call is made on the unit that moved, yet it is the hostile's set that changes. Facing -x
// from x 10, the hostile has the viewer ahead at x 5 and behind it at x 12.
TEST_F(UnitVisionTest, OthersRecheckTheirSightOfAMovedUnit)
{
	auto hostile = w.addUnit({10, 9, 0}, w.them);
	hostile->facing = {-1, 0};
	viewer->setPosition(w.state, w.tile({5, 9, 0}).getRestingPosition(), false);
	viewer->refreshOthersVisionOfUnit(w.state);
	EXPECT_TRUE(hostile->visibleUnits.contains(ref(viewer)));
	viewer->setPosition(w.state, w.tile({12, 9, 0}).getRestingPosition(), false);
	viewer->refreshOthersVisionOfUnit(w.state);
	EXPECT_FALSE(hostile->visibleUnits.contains(ref(viewer))) << "behind it now";
}

// The map cut into single-tile blocks along level 0 (block 0 holds the viewer).
void cutBlocks(Battle &battle, int count)
{
	battle.losBlocks.clear();
	for (int i = 0; i < count; i++)
	{
		auto block = std::make_shared<BattleMapSector::LineOfSightBlock>();
		// Rows are 30 tiles long: block 29 starts at {29, 5, 0}, block 30 at {0, 6, 0} and block
		// 44 at {14, 6, 0}. The end is exclusive.
		block->start = {i % 30, 5 + i / 30, 0};
		block->end = block->start + Vec3<int>{1, 1, 1};
		battle.losBlocks.push_back(block);
	}
	// Has to follow the loop, because the table is built from the blocks just put in the list.
	battle.buildLosBlockTable();
}

TEST_F(UnitVisionTest, FortyFourUnseenBlocksAreTestedOneByOneFortyFiveByTheFan)
{
	viewer->setPosition(w.state, w.tile({0, 5, 0}).getRestingPosition(), false);
	cutBlocks(*w.battle, 45);
	const int perBlock = refreshVisibleBlocks(w.state, *viewer);
	// Only bounds are checked here, since one by one the count may stay below the 44 unseen
	// blocks; the fan below gives an exact 45.
	EXPECT_LE(perBlock, 44);
	EXPECT_GT(perBlock, 0);
	EXPECT_TRUE(w.battle->getVisible(w.us, 10, 5, 0)) << "a block in sight is revealed tile by tile";

	// Both records are emptied so that the second half starts unseen. Blocks still marked as seen
	// would bring the 45 candidates below the fan's threshold, and the tile check could pass on
	// what the first half revealed.
	w.battle->visibleBlocks.clear();
	w.battle->visibleTiles.clear();
	cutBlocks(*w.battle, 46);
	EXPECT_EQ(refreshVisibleBlocks(w.state, *viewer), 45);
	EXPECT_TRUE(w.battle->getVisible(w.us, 10, 5, 0)) << "the level ray of the fan passes it";
}

} // namespace
} // namespace Vantorel
