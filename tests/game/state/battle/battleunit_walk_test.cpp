// Battle units on the test world: they walk, turn, ride the lift, change stance, give way, are
// stopped by hostiles and closed doors, and pay time units in turn-based play.
#include "support/battleunit_world.h"
#include "game/state/shared/aequipment.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <set>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;
using TestSupport::LogCapture;
using MT = BattleUnitMission::Type;

// Gives units orders on a small test world and steps time until the orders end, then checks where
// the units stand and what they played, logged and paid. An order only queues a mission; movement
// happens in world.run, or in a unit's own update when one unit must be timed alone. Loops that
// wait for a unit have a tick limit, so a stuck unit fails a check instead of hanging the run.
// Some tests set facing, missions or stun by hand to start from a state that orders would take
// long to reach.
class BattleUnitWalk : public ::testing::Test
{
  protected:
	BattleUnitWorld world;
	GameState &state = world.state;

	Vec3<float> rest(Vec3<int> t) { return world.tile(t).getRestingPosition(); }
	bool go(const sp<BattleUnit> &u, Vec3<int> to, int facingDelta = 0)
	{
		// The result tells only whether the order was accepted; the unit has still to be run
		// before it gets anywhere.
		return u->addMission(state, BattleUnitMission::gotoLocation(*u, to, facingDelta));
	}
};

TEST_F(BattleUnitWalk, WalksFiveTilesTurningTheShortWayWithTwoFootstepsATile)
{
	auto unit = world.addUnit({0, 6, 0});
	// Taken before the order, so the check below measures this walk alone, whatever the counter
	// started from.
	const unsigned int tilesBefore = unit->tilesMoved;
	ASSERT_TRUE(go(unit, {5, 6, 0}));
	std::vector<Vec2<int>> facings{unit->facing};
	for (int t = 0; t < 2000 && !unit->missions.empty(); t++)
	{
		// One tick at a time, so that a facing held only briefly between two others is still
		// recorded.
		world.run(1);
		if (unit->facing != facings.back())
			facings.push_back(unit->facing);
	}
	EXPECT_TRUE(unit->missions.empty());
	EXPECT_EQ(unit->position, rest({5, 6, 0}));
	// South to east the short way: south-east in between.
	EXPECT_EQ(facings, (std::vector<Vec2<int>>{{0, 1}, {1, 1}, {1, 0}}));
	// Five tiles at two footsteps each.
	EXPECT_EQ(world.host.count(world.stepSound), 10u);
	EXPECT_EQ(unit->tilesMoved - tilesBefore, 5u);
	EXPECT_EQ(unit->current_movement_state, MovementState::None);
}

// An alien's pack has pictures for empty hands only, though it holds its built-in weapon: holding
// a one- or a two-handed item, the unit walks and raises its weapon with the empty-hand
// animations, with no Error.
TEST_F(BattleUnitWalk, AUnitWhosePackHasOnlyEmptyHandPicturesWalksHoldingAnItem)
{
	for (const bool twoHanded : {false, true})
	{
		SCOPED_TRACE(twoHanded ? "two-handed" : "one-handed");
		// A fresh world for each pass, so the second does not inherit the first one's pack, weapon
		// or unit.
		BattleUnitWorld alienWorld;
		GameState &s = alienWorld.state;
		auto pack = std::make_shared<BattleUnitAnimationPack>();
		const auto entry = [](int frames) {
			auto e = std::make_shared<BattleUnitAnimationPack::AnimationEntry>();
			e->frame_count = frames;
			return e;
		};
		// Entries exist for the empty-hand mode and a single facing, {0, 1}, while the walk below
		// goes along +x with an item in hand. Every picture it needs must therefore be found by
		// falling back to these.
		for (const auto movement : {MovementState::None, MovementState::Normal})
			pack->standart_animations[{ItemWieldMode::None, HandState::AtEase, movement, BodyState::Standing}][{0, 1}] =
			    entry(4);
		pack->hand_state_animations[{ItemWieldMode::None, HandState::AtEase, HandState::Aiming, MovementState::None,
		                             BodyState::Standing}][{0, 1}] = entry(2);
		// The pack goes under the id that the agent type refers to, and before addUnit, so the
		// unit is created with it already in place.
		s.battle_unit_animation_packs["BATTLEUNITIANIMATIONPACK_HUMAN"] = pack;
		s.agent_types["AGENTTYPE_HUMAN"]->animation_packs = {
		    StateRef<BattleUnitAnimationPack>(&s, UString("BATTLEUNITIANIMATIONPACK_HUMAN"))};
		auto weapon = alienWorld.addItemType(AEquipmentType::Type::Weapon);
		weapon->two_handed = twoHanded;
		auto unit = alienWorld.addUnit({0, 6, 0});
		alienWorld.giveItem(*unit, weapon, EquipmentSlotType::RightHand);
		// Makes the weapon the displayed item. Without it the unit might count as empty-handed,
		// and the fallback would not be exercised.
		unit->updateDisplayedItem(s);
		ASSERT_EQ(unit->displayedItem, weapon);

		// Starts after the setup, so the error count covers just the order, the walk and the
		// raising of the weapon.
		LogCapture log;
		ASSERT_TRUE(unit->addMission(s, BattleUnitMission::gotoLocation(*unit, {3, 6, 0})));
		bool walked = false;
		for (int t = 0; t < 2000 && !unit->missions.empty(); t++)
		{
			alienWorld.run(1);
			// Kept once true, because the movement state is back at None by the time the unit has
			// arrived.
			walked = walked || unit->current_movement_state == MovementState::Normal;
		}
		EXPECT_TRUE(walked);
		EXPECT_TRUE(unit->missions.empty());
		EXPECT_EQ(unit->position, alienWorld.tile({3, 6, 0}).getRestingPosition());
		EXPECT_EQ(unit->displayedItem, weapon);
		// The pack has no aiming entry for a wielded item, so the 16 ticks show that the two-frame
		// empty-hand entry was used.
		unit->beginHandStateChange(HandState::Aiming);
		EXPECT_EQ(unit->hand_animation_ticks_remaining, 16u) << "two frames of eight ticks";
		EXPECT_EQ(log.count(LogLevel::Error), 0u);
	}
}

TEST_F(BattleUnitWalk, RunningPlaysHalfTheFootstepsAndIsFaster)
{
	auto walker = world.addUnit({0, 6, 0});
	auto runner = world.addUnit({0, 8, 0});
	runner->movement_mode = MovementMode::Running;
	// Both already face their goal, so turning adds nothing to either tick count.
	walker->facing = walker->goalFacing = runner->facing = runner->goalFacing = {1, 0};
	ASSERT_TRUE(go(walker, {5, 6, 0}));
	int walkTicks = 0;
	for (; walkTicks < 2000 && !walker->missions.empty(); walkTicks++)
		walker->update(state, 1);
	const auto walkSteps = world.host.count(world.stepSound);
	ASSERT_TRUE(go(runner, {5, 8, 0}));
	int runTicks = 0;
	for (; runTicks < 2000 && !runner->missions.empty(); runTicks++)
		runner->update(state, 1);
	EXPECT_EQ(walkSteps, 10u);
	// The host counts the footsteps of both units together, so the walker's 10 are taken off to
	// leave the runner's 5.
	EXPECT_EQ(world.host.count(world.stepSound) - walkSteps, 5u);
	EXPECT_LT(runTicks, walkTicks);
	EXPECT_EQ(runner->position, rest({5, 8, 0}));
}

// The expected pairs fit speed / 8 rounded to the nearest whole number and then held within 5 to
// 14: 44 / 8 = 5.5 gives 6 and 108 / 8 = 13.5 gives 14, while 0 and 200 meet the two limits.
TEST_F(BattleUnitWalk, SpeedSetsTheMovementFactorWithinFiveToFourteen)
{
	auto unit = world.addUnit({0, 6, 0});
	for (auto [speed, factor] : std::vector<std::pair<int, int>>{{0, 5}, {36, 5}, {44, 6}, {108, 14}, {200, 14}})
	{
		unit->agent->modified_stats.speed = speed;
		EXPECT_EQ(unit->getSpeedFactor(), factor) << speed;
	}
}

// A flyer short of its full speed that reaches its goal pays the distance at the full rate: the
// speed only decides whether the budget gets it there.
TEST_F(BattleUnitWalk, AFlyerReachingItsGoalPaysTheDistanceTimesTheCost)
{
	// The state must be allowed on the body before setBodyState is called; the assertion below
	// stops the test if the unit is not flying.
	world.state.agent_body_types["AGENTBODYTYPE_HUMAN"]->allowed_body_states.insert(BodyState::Flying);
	auto unit = world.addUnit({3, 6, 0});
	unit->setBodyState(state, BodyState::Flying);
	ASSERT_EQ(unit->current_body_state, BodyState::Flying);
	unit->setMovementState(MovementState::Normal);
	unit->flyingSpeedModifier = 50;
	// The goal is set directly, without a mission, so that a single updateMovement call can be
	// measured on its own.
	unit->goalPosition = unit->position + Vec3<float>{1.0f, 0.0f, 0.0f};
	unit->atGoal = false;
	// One tile across is 24 × 32 movement units at 360 each; at half speed the budget must hold
	// twice that to arrive.
	const unsigned int distanceCost = 24 * 32 * 360;
	// The distance costs 276480, so the budget is 553960. The call takes it by reference and
	// leaves what was not spent.
	unsigned int budget = 2 * distanceCost + 1000;
	unit->updateMovement(state, budget, false);
	EXPECT_EQ(unit->position, unit->goalPosition);
	// 277480 is left: the distance was paid once. Charging double for the half speed would have
	// left only 1000.
	EXPECT_EQ(budget, distanceCost + 1000);
}

TEST_F(BattleUnitWalk, RidingTheLiftPlaysItsSoundOncePerRide)
{
	auto unit = world.addUnit(BattleUnitWorld::lift);
	ASSERT_TRUE(go(unit, {9, 8, 1}));
	for (int t = 0; t < 3000 && !unit->missions.empty(); t++)
		world.run(1);
	EXPECT_TRUE(unit->missions.empty());
	EXPECT_EQ(unit->position, rest({9, 8, 1}));
	// Checked before the loop, so the gain check inside is known to have met the sound once.
	EXPECT_EQ(world.host.count(world.gravliftSound), 1u);
	for (const auto &[sample, gain] : world.host.played)
	{
		if (sample == world.gravliftSound)
		{
			EXPECT_FLOAT_EQ(gain, 0.25f);
		}
	}
}

TEST_F(BattleUnitWalk, KneelsAndGoesProneThroughTheLadderPayingTimeUnits)
{
	world.battle->mode = Battle::Mode::TurnBased;
	auto unit = world.addUnit({3, 3, 0});
	ASSERT_TRUE(unit->addMission(state, BattleUnitMission::changeStance(*unit, BodyState::Prone)));
	// Starts with the present stance and grows only on a change, so a skipped or repeated rung of
	// the ladder would show.
	std::vector<BodyState> seen{unit->current_body_state};
	for (int t = 0; t < 200 && !unit->missions.empty(); t++)
	{
		world.run(1);
		if (unit->current_body_state != seen.back())
			seen.push_back(unit->current_body_state);
	}
	EXPECT_EQ(seen, (std::vector<BodyState>{BodyState::Standing, BodyState::Kneeling, BodyState::Prone}));
	// Two stance changes at 8 each leave 34 of the 50 time units.
	EXPECT_EQ(unit->agent->modified_stats.time_units, 50 - 8 - 8);
	// Prone to flying goes through kneeling (on the way to standing, on the way to flying).
	world.state.agent_body_types["AGENTBODYTYPE_HUMAN"]->allowed_body_states.insert(BodyState::Flying);
	auto lift = BattleUnitMission::changeStance(*unit, BodyState::Flying);
	// Passed by reference: it goes in as the present stance, Prone, and comes back as the next
	// one. The mission is only asked and never given to the unit, which stays prone for the turn
	// below.
	BodyState firstStep = unit->current_body_state;
	ASSERT_TRUE(lift->getNextBodyState(state, *unit, firstStep));
	EXPECT_EQ(firstStep, BodyState::Kneeling);
	// Turning while prone first kneels.
	auto turn = BattleUnitMission::turn(*unit, Vec3<int>{3, 0, 0});
	Vec2<int> next;
	// False means there is no facing to turn to yet; the mission has set a stance to reach first.
	EXPECT_FALSE(turn->getNextFacing(state, *unit, next));
	EXPECT_EQ(turn->targetBodyState, BodyState::Kneeling);
}

TEST_F(BattleUnitWalk, TurnBasedWalkingSpendsTheStepCostsAndStopsWhenOut)
{
	world.battle->mode = Battle::Mode::TurnBased;
	auto unit = world.addUnit({0, 6, 0}, {}, 22);
	ASSERT_TRUE(go(unit, {9, 6, 0}));
	world.run(3000);
	// 22 TU pay five straight steps of 4; the sixth waits for the next turn.
	EXPECT_EQ(unit->position, rest({5, 6, 0}));
	// Five steps cost 20 of the 22, and the 2 left cannot pay a sixth step of 4.
	EXPECT_EQ(unit->agent->modified_stats.time_units, 2);
	ASSERT_FALSE(unit->missions.empty());
	// Running out does not end the order: a wait for time units stands in front of it.
	EXPECT_EQ(unit->missions.front()->type, MT::AcquireTU);
	// Another side's turn: the unit waits too.
	unit->beginTurn();
	// Set after beginTurn, so what holds the unit now is that another side is active.
	world.battle->currentActiveOrganisation = world.them;
	world.run(50);
	EXPECT_EQ(unit->position, rest({5, 6, 0}));
}

// A unit asked to step aside again and again keeps only the latest few directions it was asked
// in (they are saved with it).
TEST_F(BattleUnitWalk, AUnitAskedToGiveWayKeepsOnlyTheLatestRequests)
{
	auto asker = world.addUnit({0, 0, 0});
	auto friendly = world.addUnit({4, 6, 0});
	size_t accepted = 0;
	for (int i = 0; i < 20; i++)
	{
		// The position is read again in each round, because the unit may have stepped aside in the
		// round before.
		if (friendly->requestGiveWay(state, *asker, {friendly->tilePosition()}, friendly->tilePosition()))
			accepted++;
		// Lets the unit finish stepping aside first, since a unit still busy with a mission would
		// not take the next request.
		for (int t = 0; t < 1000 && !friendly->missions.empty(); t++)
			world.run(1);
	}
	// With all 20 requests accepted, the 8 entries left must come from a limit and not from
	// refusals.
	ASSERT_EQ(accepted, 20u);
	EXPECT_EQ(friendly->giveWayRequestData.size(), 8u);
}

TEST_F(BattleUnitWalk, AFriendGivesWayAndAHostileStopsTheWalker)
{
	auto walker = world.addUnit({0, 6, 0});
	walker->facing = walker->goalFacing = {1, 0};
	auto friendly = world.addUnit({2, 6, 0});
	ASSERT_TRUE(go(walker, {4, 6, 0}));
	LogCapture log;
	world.run(3000);
	EXPECT_EQ(walker->position, rest({4, 6, 0}));
	EXPECT_NE(friendly->tilePosition(), (Vec3<int>{2, 6, 0}));
	EXPECT_FALSE(friendly->giveWayRequestData.empty());
	// The walker waits 16 ticks for the friend to clear the tile. The text is matched as logged,
	// with two spaces after Snooze.
	EXPECT_TRUE(log.contains(LogLevel::Warning, "mission \"Snooze  for 16 ticks\" starting"));

	// Turned on only after the friendly half; the second pair uses row 2, away from the units left
	// on row 6.
	world.setHostile(true);
	auto second = world.addUnit({0, 2, 0});
	second->facing = second->goalFacing = {1, 0};
	auto hostile = world.addUnit({2, 2, 0}, world.them);
	ASSERT_TRUE(go(second, {4, 2, 0}));
	world.run(2000);
	// Unlike a friend, a hostile ends the order outright: the walker stops on the tile before it
	// and does not wait or go round.
	EXPECT_TRUE(second->missions.empty());
	EXPECT_EQ(second->position, rest({1, 2, 0}));
	EXPECT_EQ(hostile->tilePosition(), (Vec3<int>{2, 2, 0}));
}

TEST_F(BattleUnitWalk, AFriendThatCannotGiveWayIsWalkedRoundOnceTheRequestsRunOut)
{
	auto walker = world.addUnit({0, 6, 0});
	walker->facing = walker->goalFacing = {1, 0};
	// Busy with an order of its own, the friend never makes room.
	auto busy = world.addUnit({2, 6, 0});
	// Pushed straight into the list and far longer than the 3000 ticks run below, so the friend
	// stays busy throughout.
	busy->missions.push_back(BattleUnitMission::snooze(*busy, 100000));
	ASSERT_TRUE(go(walker, {4, 6, 0}));
	std::set<Vec3<int>> visited;
	int ticks = 0;
	for (; ticks < 3000 && !walker->missions.empty(); ticks++)
	{
		world.run(1);
		// Recorded every tick, so even a brief pass over the friend's tile would be caught.
		visited.insert(walker->tilePosition());
	}
	EXPECT_EQ(walker->position, rest({4, 6, 0})) << "the walker gets there";
	EXPECT_FALSE(visited.contains(Vec3<int>{2, 6, 0}));
	EXPECT_EQ(busy->tilePosition(), (Vec3<int>{2, 6, 0}));
	// A refused request leaves no entry behind.
	EXPECT_TRUE(busy->giveWayRequestData.empty());
}

TEST_F(BattleUnitWalk, AClosedDoorMakesTheWalkerWait)
{
	auto unit = world.addUnit({4, 4, 0});
	unit->facing = unit->goalFacing = {1, 0};
	LogCapture log;
	ASSERT_TRUE(go(unit, BattleUnitWorld::door));
	world.run(100);
	EXPECT_EQ(unit->tilePosition(), (Vec3<int>{4, 4, 0}));
	// The wait at a door is 8 ticks, against 16 for a friend in the way.
	EXPECT_TRUE(log.contains(LogLevel::Warning, "mission \"Snooze  for 8 ticks\" starting"));
	// Opened, the door lets it through.
	world.tile(BattleUnitWorld::door).closedDoorLeft = false;
	// No new order is given, so the one from before must have outlasted the waiting.
	world.run(400);
	EXPECT_EQ(unit->position, rest(BattleUnitWorld::door));
}

TEST_F(BattleUnitWalk, AGotoIntoASolidTileTakesTheFirstFreeNeighbour)
{
	world.tile({6, 6, 0}).movementCost = 255;
	auto unit = world.addUnit({6, 8, 0});
	ASSERT_TRUE(go(unit, {6, 6, 0}));
	// The goal has already moved before any tick is run. {5, 5, 0} is the neighbour with the
	// lowest x and y, one less than the solid tile in both.
	EXPECT_EQ(unit->missions.front()->targetLocation, (Vec3<int>{5, 5, 0}));
}

TEST_F(BattleUnitWalk, AnExitTakesARunningAwayUnitOutOfTheBattle)
{
	world.state.agent_types["AGENTTYPE_HUMAN"]->allowsDirectControl = true;
	auto unit = world.addUnit({1, 9, 0});
	ASSERT_TRUE(unit->assignToSquad(*world.battle, 0));
	ASSERT_TRUE(unit->addMission(state, BattleUnitMission::gotoLocation(*unit, BattleUnitWorld::exit, 0, false, true,
	                                                                    20, true)));
	world.run(1000);
	EXPECT_TRUE(unit->retreated);
	EXPECT_EQ(world.host.countEvents(GameEventType::AgentLeftCombat), 1u) << "the player's own agent";
	// Leaving takes the unit out of its squad on both sides of the link: its own number and the
	// size kept by the forces.
	EXPECT_EQ(unit->squadNumber, -1);
	EXPECT_EQ(world.battle->forces[world.us].getSquadSize(0), 0);
	EXPECT_FALSE(unit->tileObject);
	const auto ticks = unit->body_animation_ticks_static;
	// The unit has no tile object any more, but update must still accept it and carry its static
	// animation counter on by the ticks passed.
	unit->update(state, 10);
	EXPECT_EQ(unit->body_animation_ticks_static, ticks + 10);
}

TEST_F(BattleUnitWalk, AnUnconsciousUnitKeepsItsHandsAndFacing)
{
	auto unit = world.addUnit({3, 3, 0});
	// A hand change and a turn are set up as if half done, so there is something that an update
	// could wrongly carry on.
	unit->hand_animation_ticks_remaining = 16;
	unit->target_hand_state = HandState::Aiming;
	unit->turning_animation_ticks_remaining = 8;
	unit->goalFacing = {1, 0};
	unit->missions.push_back(BattleUnitMission::snooze(*unit, 1000));
	unit->stunDamage = 100;
	unit->update(state, 4);
	// The counters stay at 16 and 8 after four ticks, and the facing stays at its starting {0, 1}
	// although the goal facing is {1, 0}.
	EXPECT_EQ(unit->hand_animation_ticks_remaining, 16u);
	EXPECT_EQ(unit->turning_animation_ticks_remaining, 8u);
	EXPECT_EQ(unit->facing, (Vec2<int>{0, 1}));
}

} // namespace
} // namespace Vantorel
