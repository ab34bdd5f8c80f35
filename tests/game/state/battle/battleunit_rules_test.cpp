// A battle unit's rules on their own: squads, time units and reserves, experience, facings,
// stances, the mission queue and the tile helper's costs and refusals.
#include "support/battleunit_world.h"
#include "game/state/battle/battleforces.h"
#include "game/state/shared/aequipment.h"
#include "game/state/battle/battleunittilehelper.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;
using TestSupport::LogCapture;
using MT = BattleUnitMission::Type;

// googletest builds a new fixture for each TEST_F, so a test may rewrite agent types, body types,
// map tiles or the battle mode without affecting the next one.
class BattleUnitRules : public ::testing::Test
{
  protected:
	BattleUnitWorld world;
	// Bound to a member of world, so it has to stay declared after it: members are initialised in
	// declaration order.
	GameState &state = world.state;
};

// --- Squads ---

TEST_F(BattleUnitRules, SquadsFillToSixRefuseASeventhAndRenumberOnRemoval)
{
	// Seven units for a squad of six: the last one exists to be refused.
	std::vector<sp<BattleUnit>> units;
	for (int i = 0; i < 7; i++)
		units.push_back(world.addUnit({i, 0, 0}));
	auto &forces = world.battle->forces[world.us];
	for (int i = 0; i < 6; i++)
		ASSERT_TRUE(units[i]->assignToSquad(*world.battle, 2));
	EXPECT_EQ(forces.getSquadSize(2), 6);
	// The refusal must leave the unit as it was, still at squad number -1 and not half registered
	// in a squad it did not get into.
	EXPECT_FALSE(forces.insert(2, units[6]));
	EXPECT_EQ(units[6]->squadNumber, -1);
	// Moving a unit inside its own full squad works.
	EXPECT_TRUE(forces.insertAt(2, 0, units[5]));
	// The squad is full, so this works only because the unit's old slot is given up as part of the
	// move. units[5] goes from position 5 to 0 and units[0] to units[4] shift to 1 to 5.
	EXPECT_EQ(units[5]->squadPosition, 0u);
	EXPECT_EQ(units[0]->squadPosition, 1u);
	// A position beyond the end appends.
	EXPECT_TRUE(forces.insertAt(3, 99, units[6]));
	// Squad 3 was empty, so position 99 comes down to 0 rather than leaving a gap. Positions in a
	// squad stay contiguous from 0.
	EXPECT_EQ(units[6]->squadNumber, 3);
	EXPECT_EQ(units[6]->squadPosition, 0u);
	// The first of the unit's squad removed: the others move up.
	forces.removeAt(2, 0);
	// Position 0 held units[5] after the move above, so it is the one that loses its squad number.
	EXPECT_EQ(units[5]->squadNumber, -1);
	for (int i = 0; i < 5; i++)
	{
		// With units[5] gone, units[0] to units[4] go from positions 1 to 5 back to 0 to 4. Each
		// stored squadPosition has to follow its slot, since later removals rely on it.
		EXPECT_EQ(units[i]->squadNumber, 2);
		EXPECT_EQ(units[i]->squadPosition, static_cast<unsigned>(i));
	}
	// The first squad with room is taken for -1.
	EXPECT_TRUE(units[5]->assignToSquad(*world.battle, -1));
	// Squads 0 and 1 are both empty here, squad 2 holds five and squad 3 one. All have room, so
	// the lowest number wins.
	EXPECT_EQ(units[5]->squadNumber, 0);
}

// A unit's squadNumber and squadPosition are only a claim. Before a slot is emptied, the unit in
// it has to be compared with the one being removed.
TEST_F(BattleUnitRules, AUnitNeverPlacedOrOutOfRangeRemovesNobody)
{
	auto placed = world.addUnit({0, 0, 0});
	auto stray = world.addUnit({1, 0, 0});
	ASSERT_TRUE(placed->assignToSquad(*world.battle, 0));
	auto &forces = world.battle->forces[world.us];
	// The stored default: squad 0, position 0, yet the slot holds another unit.
	stray->squadNumber = 0;
	// Both fields now point at the slot that placed occupies, although stray was not put there by
	// any assignment.
	stray->squadPosition = 0;
	stray->removeFromSquad(*world.battle);
	// Trusting the stored numbers would have taken placed out of squad 0 and left the squad empty.
	EXPECT_EQ(forces.getSquadSize(0), 1);
	EXPECT_EQ(placed->squadNumber, 0);
	// Inserting such a unit elsewhere does not take the other out either.
	EXPECT_TRUE(forces.insert(1, stray));
	EXPECT_EQ(forces.getSquadSize(0), 1);
	// Out-of-range places from a save.
	for (auto [squad, position] : std::vector<std::pair<int, int>>{{-1, 0}, {6, 0}, {0, 5}, {0, -3}, {100, 100}})
	{
		// The pairs cover a bad squad, a negative position and a position past the end of a squad
		// of one. Each must be a quiet no-op, without an index outside the lists.
		forces.removeAt(squad, position);
		EXPECT_EQ(forces.getSquadSize(0), 1);
	}
	// Squad 7 is out of range and is refused, unlike a position that is too high, which appends. A
	// null unit is refused even though squad 0 has room.
	EXPECT_FALSE(forces.insertAt(7, 0, placed));
	EXPECT_FALSE(forces.insertAt(0, 0, nullptr));
}

// --- Time units ---

TEST_F(BattleUnitRules, TimeUnitsAreSpentOnlyInTurnBasedPlayWithReserves)
{
	auto unit = world.addUnit({1, 1, 0});
	// A reference into the agent's stats, so the checks below see what spendTU, beginTurn and
	// beginTurnReset do to the same number.
	auto &tu = unit->agent->modified_stats.time_units;
	// 18 is the exact limit for the kneeling reserve tested below: an action of 10 plus 8 kept for
	// kneeling.
	tu = 18;
	EXPECT_TRUE(unit->spendTU(state, 10));
	EXPECT_EQ(tu, 18) << "real time spends nothing";

	world.battle->mode = Battle::Mode::TurnBased;
	unit->reserve_kneel_mode = KneelingMode::Kneeling;
	EXPECT_TRUE(unit->canAffordTU(state, 10));
	// One short: 10 + 8 = 18 is more than 17, although the action alone would fit.
	tu = 17;
	EXPECT_FALSE(unit->canAffordTU(state, 10));
	EXPECT_FALSE(unit->spendTU(state, 10));
	// A refused spend takes nothing, not even part of the cost.
	EXPECT_EQ(tu, 17);
	// The extra argument sets the kneeling reserve aside, so only 10 against 17 counts.
	EXPECT_TRUE(unit->canAffordTU(state, 10, true));
	// Out of turn (an interrupt) every reserve is ignored.
	world.battle->currentActiveOrganisation = world.them;
	// It is now the other side's turn, so the same cost that was refused at 17 goes through with
	// the kneeling mode still set: 17 - 10 = 7.
	EXPECT_TRUE(unit->spendTU(state, 10));
	EXPECT_EQ(tu, 7);
	world.battle->currentActiveOrganisation = world.us;
	unit->reserve_kneel_mode = KneelingMode::None;
	unit->reserve_shot_mode = ReserveShotMode::Snap;
	unit->reserveShotCost = 5;
	// 7 units are left and 5 are kept for the shot: 3 + 5 = 8 does not fit, while 2 + 5 = 7 just
	// does.
	EXPECT_FALSE(unit->canAffordTU(state, 3));
	EXPECT_TRUE(unit->canAffordTU(state, 2));
	EXPECT_TRUE(unit->spendTU(state, 0));

	// beginTurn refills the time units, notes the starting amount in initialTU and clears the
	// count of tiles moved.
	unit->beginTurn();
	EXPECT_EQ(tu, 50);
	EXPECT_EQ(unit->initialTU, 50);
	EXPECT_EQ(unit->tilesMoved, 0u);
	// Called with false, beginTurnReset leaves the unit with no time units, undoing the refill
	// just checked.
	unit->beginTurnReset(state, false);
	EXPECT_EQ(tu, 0);
}

TEST_F(BattleUnitRules, BeginTurnLetsAWaitingMissionContinue)
{
	auto unit = world.addUnit({1, 1, 0});
	// AcquireTU can be added by type alone because it needs no parameters. It is created with
	// allowContinue false and so holds the queue.
	ASSERT_TRUE(unit->addMission(state, MT::AcquireTU));
	EXPECT_FALSE(unit->missions.front()->allowContinue);
	// beginTurn has to reach into the queue as well as refill the time units; otherwise a unit
	// that ran out would go on waiting in its next turn.
	unit->beginTurn();
	EXPECT_TRUE(unit->missions.front()->allowContinue);
}

TEST_F(BattleUnitRules, ReserveKneelNeedsABodyThatKneels)
{
	auto unit = world.addUnit({1, 1, 0});
	EXPECT_TRUE(unit->setReserveKneelMode(KneelingMode::Kneeling));
	EXPECT_EQ(unit->reserve_kneel_mode, KneelingMode::Kneeling);
	// The allowed states belong to the body type, not to the unit, so this takes effect on a unit
	// that already exists.
	state.agent_body_types["AGENTBODYTYPE_HUMAN"]->allowed_body_states.erase(BodyState::Kneeling);
	EXPECT_FALSE(unit->setReserveKneelMode(KneelingMode::Kneeling));
	// A refusal does more than return false: the Kneeling set earlier falls back to None, so no
	// time units stay reserved for a stance the body cannot take.
	EXPECT_EQ(unit->reserve_kneel_mode, KneelingMode::None);
	state.agent_body_types["AGENTBODYTYPE_HUMAN"]->allowed_body_states.erase(BodyState::Prone);
	unit->movement_mode = MovementMode::Walking;
	// Unlike the kneeling reserve, a refused movement mode keeps the previous value, here Walking,
	// and does not fall back to a default.
	unit->setMovementMode(MovementMode::Prone);
	EXPECT_EQ(unit->movement_mode, MovementMode::Walking);
	unit->setMovementMode(MovementMode::Running);
	EXPECT_EQ(unit->movement_mode, MovementMode::Running);
}

// --- Experience ---

struct ExperienceCase
{
	// Shown by SCOPED_TRACE when a row fails, since the expectations are shared by all rows.
	const char *what;
	AgentStats before;
	// The four numbers of a row feed, in order, accuracy hits, reactions, stamina spent and kill
	// score.
	BattleUnitProgress progress;
	// Expected values after the battle, in the same order as the arguments of the stats helper.
	int accuracy, reactions, speed, stamina, health, bravery;
};

TEST_F(BattleUnitRules, ExperienceTurnsIntoStatGains)
{
	// Spells out a whole set of stats in one call, so each row can give the values before and
	// after side by side.
	const auto stats = [](int accuracy, int reactions, int speed, int stamina, int health, int bravery) {
		AgentStats s;
		s.accuracy = accuracy;
		s.reactions = reactions;
		s.speed = speed;
		s.stamina = stamina;
		s.health = health;
		s.bravery = bravery;
		return s;
	};
	// Gains depend on both the experience and the starting stat. Reactions 10 with 30 hits gain 3,
	// and 500 hits still gain only 5. Spending all 400 stamina gives 10 stamina and 1 speed, but
	// nothing is gained when either the amount spent or the stat itself is 19. Kill score 15 gives
	// 1 health and 30 gives 2, while bravery moves in steps of 10 and at bravery 30 a score of 10
	// is not enough.
	const ExperienceCase cases[] = {
	    {"accuracy 50, 8 hits", stats(50, 0, 50, 0, 50, 0), {8, 0, 0, 0}, 51, 0, 50, 0, 50, 0},
	    {"accuracy 95, 400 hits stops at 96", stats(95, 0, 50, 0, 50, 0), {400, 0, 0, 0}, 96, 0, 50, 0, 50, 0},
	    {"reactions 10, 30 hits", stats(0, 10, 50, 0, 50, 0), {0, 30, 0, 0}, 0, 13, 50, 0, 50, 0},
	    {"reactions gain capped at 5", stats(0, 10, 50, 0, 50, 0), {0, 500, 0, 0}, 0, 15, 50, 0, 50, 0},
	    {"stamina spent 400 of 400", stats(0, 0, 50, 400, 50, 0), {0, 0, 400, 0}, 0, 0, 51, 410, 50, 0},
	    {"stamina spent below 20", stats(0, 0, 50, 400, 50, 0), {0, 0, 19, 0}, 0, 0, 50, 400, 50, 0},
	    {"stamina below 20", stats(0, 0, 50, 19, 50, 0), {0, 0, 400, 0}, 0, 0, 50, 19, 50, 0},
	    {"kill score 30", stats(0, 0, 50, 0, 50, 0), {0, 0, 0, 30}, 0, 0, 50, 0, 52, 10},
	    {"kill score 15", stats(0, 0, 50, 0, 50, 0), {0, 0, 0, 15}, 0, 0, 50, 0, 51, 10},
	    {"bravery 30, kill score 10", stats(0, 0, 50, 0, 50, 30), {0, 0, 0, 10}, 0, 0, 50, 0, 50, 30},
	    {"bravery 30, kill score 20", stats(0, 0, 50, 0, 50, 30), {0, 0, 0, 20}, 0, 0, 50, 0, 51, 40},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		auto unit = world.addUnit({0, 0, 0});
		unit->agent->current_stats = c.before;
		// Starts level with the current health, so one expected number can serve for both below.
		unit->agent->modified_stats.health = c.before.health;
		unit->experience = c.progress;
		unit->applyBattleExperience();
		const auto &s = unit->agent->current_stats;
		EXPECT_EQ(s.accuracy, c.accuracy);
		EXPECT_EQ(s.reactions, c.reactions);
		EXPECT_EQ(s.speed, c.speed);
		EXPECT_EQ(s.stamina, c.stamina);
		EXPECT_EQ(s.health, c.health);
		// A health gain has to raise the current and the modified value together, or the unit
		// would count as wounded by the amount it gained.
		EXPECT_EQ(unit->agent->modified_stats.health, c.health);
		EXPECT_EQ(s.bravery, c.bravery);
		// The unit is taken out of both the battle and the tile map, because the next row places
		// its own unit on the same tile.
		world.battle->units.erase(unit->id);
		unit->tileObject->removeFromMap();
		unit->tileObject.reset();
	}
	// A type that cannot train learns nothing.
	auto unit = world.addUnit({0, 0, 0});
	// Set on the shared agent type, hence after the table: the rows above need a type that trains.
	// 80 hits would otherwise raise accuracy 50, as 8 already do.
	state.agent_types["AGENTTYPE_HUMAN"]->canTrain = false;
	unit->agent->current_stats = stats(50, 0, 0, 0, 0, 0);
	unit->experience = {80, 0, 0, 0};
	unit->applyBattleExperience();
	EXPECT_EQ(unit->agent->current_stats.accuracy, 50);
}

// --- Facings ---

TEST(BattleUnitFacing, StepsGoTheShortWayAndAHalfTurnGoesMinusOne)
{
	// The eight facings in ring order. The cases name them by index, and index 7 is next to index
	// 0.
	const auto &dirs = BattleUnitMission::facingDirections();
	struct Case
	{
		// From 0 to 6 is two steps down through 7 but six steps up, so 7 is next. From 7 to 1 the
		// ring wraps to 0. From 0 to 4 both ways take four steps, and the tie goes down to 7;
		// likewise 2 to 6 goes to 1.
		int from, to, next;
	} cases[] = {{0, 4, 7}, {0, 2, 1}, {0, 6, 7}, {3, 3, 3}, {7, 1, 0}, {2, 6, 1}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
		EXPECT_EQ(BattleUnitMission::getFacingStep(dirs[c.from], dirs[c.to], {}), dirs[c.next]);
	}
	// The delta is the first index minus the second, modulo eight: 1 - 6 = -5 gives 3, and 6 - 1
	// gives 5. Swapping the arguments therefore changes the result.
	EXPECT_EQ(BattleUnitMission::getFacingDelta(dirs[1], dirs[6]), 3);
	EXPECT_EQ(BattleUnitMission::getFacingDelta(dirs[6], dirs[1]), 5);
	// Facings not allowed are stepped past.
	EXPECT_EQ(BattleUnitMission::getFacingStep(dirs[0], dirs[2], {dirs[0], dirs[2]}), dirs[2]);
}

TEST(BattleUnitFacing, NearestDirectionWithDeltaAndMendedBadFacings)
{
	const auto &dirs = BattleUnitMission::facingDirections();
	// The facing to fall back on when the two positions give no direction.
	const Vec2<int> keep{1, 0};
	// The positions differ only in height, so there is no angle to work from and the fallback is
	// returned.
	EXPECT_EQ(BattleUnitMission::getFacing({1, 1, 0}, {1, 1, 5}, {}, keep), keep) << "no horizontal difference";
	EXPECT_EQ(BattleUnitMission::getFacing({0, 0, 0}, {3, 0.2f, 0}, {}, keep), (Vec2<int>{1, 0}));
	EXPECT_EQ(BattleUnitMission::getFacing({0, 0, 0}, {3, 3, 0}, {}, keep), (Vec2<int>{1, 1}));
	// The direction (1, 0) has index 2, and the delta of -2 turns it to index 0.
	EXPECT_EQ(BattleUnitMission::getFacing({0, 0, 0}, {3, 0, 0}, {}, keep, -2), dirs[0]);
	// Only indexes 0 and 4 are allowed, and the wanted index 2 is two steps from either. The tie
	// goes to 0.
	EXPECT_EQ(BattleUnitMission::getFacing({0, 0, 0}, {3, 0, 0}, {dirs[0], dirs[4]}, keep), dirs[0]);
	// Not unit facings: no direction at all, or components larger than one. They must be mended,
	// because the index is used to look up one of eight directions.
	for (const Vec2<int> bad : {Vec2<int>{0, 0}, Vec2<int>{2, -3}, Vec2<int>{100, 0}})
	{
		// A new capture for each bad facing, so the count below stands for one call. It is read
		// before getFacingStep, which gets the bad facing too.
		LogCapture log;
		const int index = BattleUnitMission::facingIndex(bad);
		EXPECT_GE(index, 0);
		EXPECT_LT(index, 8);
		EXPECT_EQ(log.count(LogLevel::Warning), 1u);
		const auto step = BattleUnitMission::getFacingStep(bad, dirs[4], {});
		EXPECT_LT(BattleUnitMission::facingIndex(step), 8);
	}
	// Mending follows the direction of the vector and does not just fall back to a fixed index:
	// right and up gives the diagonal just before (1, 0).
	EXPECT_EQ(BattleUnitMission::facingIndex({2, -3}), 1);
}

// --- States ---

TEST_F(BattleUnitRules, BodyAndHandChangesTakeTheirFramesOfEightTicks)
{
	auto pack = std::make_shared<BattleUnitAnimationPack>();
	auto entry = std::make_shared<BattleUnitAnimationPack::AnimationEntry>();
	// Three frames of eight ticks make the 24 expected below; the two frames of the hand entry
	// make 16.
	entry->frame_count = 3;
	// The outer key holds the state left and the state entered, the inner one the facing. Only
	// Standing to Kneeling gets an entry, so any other body change in this test has no frames.
	pack->body_state_animations[{ItemWieldMode::None, HandState::AtEase, MovementState::None, BodyState::Standing,
	                             BodyState::Kneeling}][{0, 1}] = entry;
	auto hands = std::make_shared<BattleUnitAnimationPack::AnimationEntry>();
	hands->frame_count = 2;
	pack->hand_state_animations[{ItemWieldMode::None, HandState::AtEase, HandState::Aiming, MovementState::None,
	                             BodyState::Standing}][{0, 1}] = hands;
	// The agent type refers to the pack by this identifier, so the spelling must be the same here
	// and in the StateRef below.
	state.battle_unit_animation_packs["BATTLEUNITIANIMATIONPACK_HUMAN"] = pack;
	state.agent_types["AGENTTYPE_HUMAN"]->animation_packs = {
	    StateRef<BattleUnitAnimationPack>(&state, UString("BATTLEUNITIANIMATIONPACK_HUMAN"))};

	auto unit = world.addUnit({1, 1, 0});
	unit->beginBodyStateChange(state, BodyState::Kneeling);
	EXPECT_EQ(unit->body_animation_ticks_total, 24u);
	EXPECT_EQ(unit->body_animation_ticks_remaining, 24u);
	// While the animation runs, the current state is still the old one and only the target has
	// changed.
	EXPECT_EQ(unit->current_body_state, BodyState::Standing);
	EXPECT_EQ(unit->target_body_state, BodyState::Kneeling);
	unit->beginBodyStateChange(state, BodyState::Kneeling);
	EXPECT_EQ(unit->body_animation_ticks_remaining, 24u) << "the state already targeted changes nothing";
	// setBodyState applies a state at once, which brings the unit back to Standing for the next
	// case.
	unit->setBodyState(state, BodyState::Standing);
	// Without frames the change is instant.
	unit->beginBodyStateChange(state, BodyState::Prone);
	// No entry exists for Standing to Prone, so the state is reached at once. The total is 1 and
	// not 0.
	EXPECT_EQ(unit->current_body_state, BodyState::Prone);
	EXPECT_EQ(unit->body_animation_ticks_total, 1u);
	unit->setBodyState(state, BodyState::Standing);

	unit->beginHandStateChange(HandState::Aiming);
	EXPECT_EQ(unit->hand_animation_ticks_remaining, 16u);
	unit->setHandState(HandState::Aiming);
	// Reaching Aiming starts a countdown of residual aiming; going to AtEase clears it instead of
	// letting it run out.
	EXPECT_EQ(unit->residual_aiming_ticks_remaining, 48u);
	unit->setHandState(HandState::AtEase);
	EXPECT_EQ(unit->residual_aiming_ticks_remaining, 0u);
	{
		LogCapture log;
		// A state the body does not allow is logged and refused, and the unit stays Standing. The
		// message prints the state as a number, so renumbering BodyState changes the text.
		unit->setBodyState(state, BodyState::Flying);
		EXPECT_TRUE(log.contains(LogLevel::Error, "SetBodyState called on BATTLEUNIT_1 (Agent 1) "
		                                          "(AGENTTYPE_HUMAN) with bodyState 1"));
		EXPECT_EQ(unit->current_body_state, BodyState::Standing);
	}
	{
		LogCapture log;
		unit->setMovementState(MovementState::Brainsuck);
		EXPECT_TRUE(log.contains(LogLevel::Error, "WTF? Where the hell you're going?"));
	}
}

// A pack that has walking but no running pictures: a unit told to run walks, with no Error (an
// AI that runs would otherwise log one every tick), and a state it has no pictures for at all
// is still an Error.
TEST_F(BattleUnitRules, AUnitWithoutRunningPicturesWalks)
{
	auto pack = std::make_shared<BattleUnitAnimationPack>();
	auto walk = std::make_shared<BattleUnitAnimationPack::AnimationEntry>();
	walk->frame_count = 4;
	// The key names the movement state and the inner key the facing. Only Normal has pictures, so
	// Running and Strafing find none.
	pack->standart_animations[{ItemWieldMode::None, HandState::AtEase, MovementState::Normal, BodyState::Standing}]
	                         [{0, 1}] = walk;
	state.battle_unit_animation_packs["BATTLEUNITIANIMATIONPACK_HUMAN"] = pack;
	state.agent_types["AGENTTYPE_HUMAN"]->animation_packs = {
	    StateRef<BattleUnitAnimationPack>(&state, UString("BATTLEUNITIANIMATIONPACK_HUMAN"))};
	auto unit = world.addUnit({1, 1, 0});
	// Matches the facing of the one entry in the pack.
	unit->facing = {0, 1};
	{
		LogCapture log;
		unit->setMovementState(MovementState::Running);
		EXPECT_EQ(unit->current_movement_state, MovementState::Normal);
		// Asked again, now from Normal instead of from rest: the repeated request must settle the
		// same way and stay just as quiet.
		unit->setMovementState(MovementState::Running);
		EXPECT_EQ(unit->current_movement_state, MovementState::Normal);
		EXPECT_EQ(log.count(LogLevel::Error), 0u);
	}
	{
		LogCapture log;
		// Only Running is replaced by walking here. Strafing has no substitute and is reported
		// with its number, 3.
		unit->setMovementState(MovementState::Strafing);
		EXPECT_TRUE(log.contains(LogLevel::Error, "setMovementState 3 incompatible with current body states"));
	}
}

// A unit that keeps asking for a movement state its pictures lack is reported once; the unit of
// the same identifier in a later battle (or a loaded game) is reported again.
TEST(BattleUnitRefusals, ARefusedMovementStateIsReportedOncePerUnitOfEachBattle)
{
	for (int battle = 0; battle < 2; battle++)
	{
		// Everything is built anew for each battle, so anything that remembers an earlier report
		// must not outlive the battle it belongs to.
		TestSupport::BattleUnitWorld world;
		auto &state = world.state;
		auto pack = std::make_shared<BattleUnitAnimationPack>();
		auto walk = std::make_shared<BattleUnitAnimationPack::AnimationEntry>();
		walk->frame_count = 4;
		pack->standart_animations[{ItemWieldMode::None, HandState::AtEase, MovementState::Normal,
		                           BodyState::Standing}][{0, 1}] = walk;
		state.battle_unit_animation_packs["BATTLEUNITIANIMATIONPACK_HUMAN"] = pack;
		state.agent_types["AGENTTYPE_HUMAN"]->animation_packs = {
		    StateRef<BattleUnitAnimationPack>(&state, UString("BATTLEUNITIANIMATIONPACK_HUMAN"))};
		auto unit = world.addUnit({1, 1, 0});
		// The test depends on both battles using this same identifier: a record kept by identifier
		// alone across battles would swallow the second report.
		ASSERT_EQ(unit->id, "BATTLEUNIT_1");
		LogCapture log;
		// Three refused requests by one unit give one Error, as the unit notes that it has already
		// reported the state.
		for (int ask = 0; ask < 3; ask++)
			unit->setMovementState(MovementState::Reverse);
		EXPECT_EQ(log.count(LogLevel::Error), 1u) << "battle " << battle;
	}
}

TEST_F(BattleUnitRules, FocusListsMirrorEachOther)
{
	auto a = world.addUnit({1, 1, 0});
	auto b = world.addUnit({2, 1, 0});
	auto c = world.addUnit({3, 1, 0});
	// The focus is held twice, as a's focus unit and in the other unit's focusedByUnits. Moving it
	// from b to c has to take a out of b's list as well as add it to c's.
	a->setFocus(state, StateRef<BattleUnit>(&state, b->id));
	a->setFocus(state, StateRef<BattleUnit>(&state, c->id));
	EXPECT_TRUE(b->focusedByUnits.empty());
	ASSERT_EQ(c->focusedByUnits.size(), 1u);
	// Choosing the same focus again must not enter a a second time.
	a->setFocus(state, StateRef<BattleUnit>(&state, c->id));
	EXPECT_EQ(c->focusedByUnits.size(), 1u);
	// Breaks the mirror by hand: a still focuses c, but c no longer lists a. Dropping the focus
	// finds the mismatch and logs it.
	c->focusedByUnits.clear();
	LogCapture log;
	a->setFocus(state, {});
	EXPECT_TRUE(log.contains(LogLevel::Error, "Inconsistent focusUnit/focusBy!"));
}

TEST_F(BattleUnitRules, StatusFollowsHealthStunAndBody)
{
	auto unit = world.addUnit({1, 1, 0});
	EXPECT_TRUE(unit->isConscious());
	// Stun alone puts the unit out while its health is untouched, so it counts as unconscious and
	// not as dead.
	unit->stunDamage = 50;
	EXPECT_FALSE(unit->isConscious());
	EXPECT_TRUE(unit->isUnconscious());
	unit->stunDamage = 0;
	// At health 0 the unit is dead, and dead excludes unconscious: code that looks for units which
	// may wake up must not find it.
	unit->agent->modified_stats.health = 0;
	EXPECT_TRUE(unit->isDead());
	EXPECT_FALSE(unit->isUnconscious());
	unit->agent->modified_stats.health = 50;
	// A single wound on one body part is enough to count as fatally wounded, and it does not stop
	// the unit from being static.
	unit->fatalWounds[BodyPart::Legs] = 1;
	EXPECT_TRUE(unit->isFatallyWounded());
	EXPECT_TRUE(unit->isStatic());
	unit->falling = true;
	EXPECT_FALSE(unit->isStatic());
}

// --- The mission queue ---

TEST_F(BattleUnitRules, MissionsQueueByType)
{
	auto unit = world.addUnit({1, 1, 0});
	{
		LogCapture log;
		// A GotoLocation needs a target, which the call by type cannot supply. It must be made by
		// its factory instead.
		EXPECT_FALSE(unit->addMission(state, MT::GotoLocation));
		EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot add mission by type if it requires parameters"));
		// A number outside the enum is refused without a log entry, so the Error count is still
		// the 1 from the call before.
		EXPECT_FALSE(unit->addMission(state, static_cast<MT>(40)));
		EXPECT_EQ(log.count(LogLevel::Error), 1u);
	}
	EXPECT_TRUE(unit->missions.empty());
	// A GotoLocation on an empty queue starts at once (it plans its path).
	ASSERT_TRUE(unit->addMissionAndStart(state, BattleUnitMission::gotoLocation(*unit, {3, 1, 0})));
	// A planned path is the sign that the mission has started; one that only sits in the queue has
	// none yet.
	EXPECT_FALSE(unit->missions.front()->currentPlannedPath.empty());
	// One added behind waits.
	ASSERT_TRUE(unit->addMissionAndStart(state, BattleUnitMission::gotoLocation(*unit, {1, 3, 0})));
	// Its path stays empty while the first mission is in front, since the unit will by then set
	// out from another tile.
	EXPECT_TRUE(unit->missions.back()->currentPlannedPath.empty());
	// ReachGoal is refused behind a GotoLocation ...
	EXPECT_FALSE(unit->addMission(state, MT::ReachGoal));
	// The refusal leaves the queue untouched. Where a ReachGoal may go depends on the mission
	// already in front.
	EXPECT_EQ(unit->missions.size(), 2u);
	// ... and goes in front of an AcquireTU.
	unit->missions.clear();
	ASSERT_TRUE(unit->addMission(state, MT::AcquireTU));
	EXPECT_TRUE(unit->addMission(state, MT::ReachGoal));
	// AcquireTU only waits, so ReachGoal is allowed to overtake it and both stay queued.
	EXPECT_EQ(unit->missions.front()->type, MT::ReachGoal);
	EXPECT_EQ(unit->missions.size(), 2u);
}

TEST_F(BattleUnitRules, MissionFactoriesAndSmallRules)
{
	auto unit = world.addUnit({1, 1, 0});
	// Deltas above 4 are folded to the short way round, 6 - 8 = -2, while 4, the half turn, stays
	// as it is.
	EXPECT_EQ(BattleUnitMission::gotoLocation(*unit, {2, 2, 0}, 6)->facingDelta, -2);
	EXPECT_EQ(BattleUnitMission::gotoLocation(*unit, {2, 2, 0}, 4)->facingDelta, 4);
	auto snooze = BattleUnitMission::snooze(*unit, 5);
	// Ten ticks on a snooze of five: the remainder is unsigned, so it has to stop at 0 instead of
	// wrapping to a huge number.
	snooze->update(state, *unit, 10);
	EXPECT_EQ(snooze->timeToSnooze, 0u);
	EXPECT_TRUE(snooze->isFinished(state, *unit));
	EXPECT_EQ(snooze->getName(), "Snooze  for 0 ticks");
	EXPECT_EQ(BattleUnitMission::restartNextMission(*unit)->getName(), "Restart next mission");
	auto bad = BattleUnitMission::snooze(*unit, 0);
	// A type outside the enum must not crash the name or the finished check. It is reported as not
	// finished, with a Warning.
	bad->type = static_cast<MT>(77);
	LogCapture log;
	EXPECT_EQ(bad->getName(), "UNKNOWN");
	EXPECT_FALSE(bad->isFinished(state, *unit));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "TODO: Implement isfinishedinternal"));
	// Strafing by facing delta; an impossible delta logs.
	auto strafe = BattleUnitMission::gotoLocation(*unit, {2, 2, 0}, 2);
	EXPECT_EQ(strafe->getNextMovementState(state, *unit), MovementState::Strafing);
	auto weird = BattleUnitMission::gotoLocation(*unit, {2, 2, 0});
	// Written straight into the mission, since the factory would fold the value. The state falls
	// back to None and the bad delta is logged.
	weird->facingDelta = 9;
	EXPECT_EQ(weird->getNextMovementState(state, *unit), MovementState::None);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Invalid facingDelta 9"));
	// The throw origin.
	EXPECT_FLOAT_EQ(unit->getThrownItemLocation().z, unit->position.z + 28 * 0.5f / 40.0f);
}

TEST_F(BattleUnitRules, StanceLadderGoesThroughKneeling)
{
	auto unit = world.addUnit({1, 1, 0});
	auto m = BattleUnitMission::changeStance(*unit, BodyState::Prone);
	// Filled by getNextBodyState, and meaningful only when the call returns true.
	BodyState next{};
	ASSERT_TRUE(m->getNextBodyState(state, *unit, next));
	EXPECT_EQ(next, BodyState::Kneeling);
	// No time passes in this test, so each step of the ladder is applied by hand before the next
	// one is asked for.
	unit->setBodyState(state, BodyState::Kneeling);
	ASSERT_TRUE(m->getNextBodyState(state, *unit, next));
	EXPECT_EQ(next, BodyState::Prone);
	unit->setBodyState(state, BodyState::Prone);
	// False means the target stance is reached and there is nothing left to change into.
	EXPECT_FALSE(m->getNextBodyState(state, *unit, next));
	auto up = BattleUnitMission::changeStance(*unit, BodyState::Standing);
	ASSERT_TRUE(up->getNextBodyState(state, *unit, next));
	EXPECT_EQ(next, BodyState::Kneeling);
}

TEST_F(BattleUnitRules, CancellingRefusesDuringAThrowAndSettlesOtherwise)
{
	auto unit = world.addUnit({1, 1, 0});
	// Pushed straight onto the queue, so the throw has not started and its item is still held by
	// the mission.
	unit->missions.push_back(BattleUnitMission::throwItem(*unit, std::make_shared<AEquipment>(), {3, 3, 0}, 1, 1));
	EXPECT_FALSE(unit->cancelMissions(state, false));
	EXPECT_EQ(unit->missions.size(), 1u);
	// Forced, the throw goes and its item is dropped on the ground by a DropItem.
	EXPECT_TRUE(unit->cancelMissions(state, true));
	// The queue is not empty after a forced cancel: a DropItem takes the place of the throw, so
	// the item ends up in the battle's items and is not lost with the mission.
	ASSERT_EQ(unit->missions.size(), 1u);
	EXPECT_EQ(unit->missions.front()->type, MT::DropItem);
	EXPECT_EQ(world.battle->items.size(), 1u);
	// The drop is already done, so the mission counts as finished and one pop empties the queue.
	EXPECT_TRUE(unit->popFinishedMissions(state));
	EXPECT_TRUE(unit->missions.empty());
	unit->missions.push_back(BattleUnitMission::snooze(*unit, 100));
	// The refund goes back on top of what the unit has left: 10 + 4 = 14. The mode is set to
	// turn-based because time units do not count in real time.
	unit->missions.back()->costPaidUpFront = 4;
	world.battle->mode = Battle::Mode::TurnBased;
	unit->agent->modified_stats.time_units = 10;
	EXPECT_TRUE(unit->cancelMissions(state, false));
	EXPECT_TRUE(unit->missions.empty());
	EXPECT_EQ(unit->agent->modified_stats.time_units, 14) << "the up-front cost is refunded";
}

// --- The tile helper ---

TEST_F(BattleUnitRules, TileHelperCostsAndRefusals)
{
	auto &map = *world.map;
	BattleUnitTileHelper walker(map, BattleUnitType::SmallWalker);
	float cost = 0;
	// Filled in by canEnterTile along with the cost. The calls below share all three, so a value
	// has to be read straight after the call that set it.
	bool jumped = false, door = false;
	const auto enter = [&](const BattleUnitTileHelper &h, Vec3<int> a, Vec3<int> b) {
		return h.canEnterTile(map.getTile(a), map.getTile(b), false, jumped, cost, door, false, false, false);
	};
	EXPECT_TRUE(enter(walker, {1, 1, 0}, {2, 2, 0}));
	// A diagonal costs half as much again as a straight step: 4 * 1.5 = 6.
	EXPECT_FLOAT_EQ(cost, 6.0f) << "diagonal over ground of cost 4";
	EXPECT_TRUE(enter(walker, {1, 1, 0}, {2, 1, 0}));
	EXPECT_FLOAT_EQ(cost, 4.0f);
	EXPECT_FALSE(enter(walker, {4, 1, 0}, {5, 1, 0})) << "the wall";
	EXPECT_TRUE(enter(walker, {4, 4, 0}, {5, 4, 0}));
	EXPECT_TRUE(door) << "the closed door";
	// Also 6, but for a straight step: the closed door adds 2 to the usual 4. It is reported
	// through the flag and does not refuse the step.
	EXPECT_FLOAT_EQ(cost, 6.0f);
	EXPECT_FALSE(enter(walker, {1, 7, 0}, BattleUnitWorld::hole)) << "a walker does not step into a hole";
	EXPECT_FALSE(enter(walker, {1, 1, 0}, {1, 1, 1})) << "a walker does not rise without a lift";
	EXPECT_TRUE(enter(walker, BattleUnitWorld::lift, {8, 8, 1}));
	EXPECT_FLOAT_EQ(cost, 2.0f) << "a vertical step costs half";
	// 255 marks a tile as impassable and is not a price to pay.
	map.getTile(Vec3<int>{3, 3, 0})->movementCost = 255;
	EXPECT_FALSE(enter(walker, {2, 3, 0}, {3, 3, 0}));
	BattleUnitTileHelper flyer(map, BattleUnitType::SmallFlyer);
	EXPECT_TRUE(enter(flyer, {1, 1, 0}, {1, 1, 1}));
	EXPECT_FLOAT_EQ(cost, 0.0f) << "a flyer rises for free";
	EXPECT_TRUE(enter(flyer, {1, 7, 0}, BattleUnitWorld::hole));
	// Jumps over the hole, two tiles along one level.
	BattleUnitTileHelper jumper(map, BattleUnitType::SmallWalker, true);
	EXPECT_TRUE(jumper.canEnterTile(map.getTile(Vec3<int>{1, 7, 0}), map.getTile(Vec3<int>{3, 7, 0}), true, jumped, cost, door, false,
	                                false, false));
	EXPECT_TRUE(jumped);
	// Twice the 8 that two straight steps over ground of cost 4 would take, so a path uses a jump
	// only when walking round is dearer.
	EXPECT_FLOAT_EQ(cost, 16.0f);
	EXPECT_FALSE(jumper.canEnterTile(map.getTile(Vec3<int>{1, 1, 0}), map.getTile(Vec3<int>{3, 1, 0}), true, jumped, cost, door,
	                                 false, false, false))
	    << "two tiles over solid ground is no jump";
	// A large unit at x = 0 enters nothing.
	BattleUnitTileHelper large(map, BattleUnitType::LargeWalker);
	// For a large unit x = 0 is refused as a target and, in the next check, as a start. Away from
	// that edge the same unit moves diagonally as usual.
	EXPECT_FALSE(enter(large, {1, 1, 0}, {0, 1, 0}));
	EXPECT_FALSE(enter(large, {0, 2, 0}, {1, 2, 0}));
	EXPECT_TRUE(enter(large, {1, 1, 0}, {2, 2, 0}));
	// The flags are bits: 1 for flying and 2 for large, so a large flyer has 1 + 2 = 3.
	EXPECT_EQ(walker.getPassabilityFlags(), 0);
	EXPECT_EQ(flyer.getPassabilityFlags(), 1);
	EXPECT_EQ(BattleUnitTileHelper(map, BattleUnitType::LargeFlyer).getPassabilityFlags(), 3);
	{
		LogCapture log;
		// A step to the tile the unit is already on is refused with a Warning, as is a null
		// target. A null start is accepted, which lets a tile be tested on its own.
		EXPECT_FALSE(enter(walker, {1, 1, 0}, {1, 1, 0}));
		EXPECT_TRUE(log.contains(LogLevel::Warning, "FromPos == ToPos"));
		EXPECT_FALSE(walker.canEnterTile(map.getTile(Vec3<int>{1, 1, 0}), nullptr, false, jumped, cost, door, false, false,
		                                 false));
		EXPECT_TRUE(log.contains(LogLevel::Warning, "No 'to' position supplied"));
	}
	EXPECT_TRUE(walker.canEnterTile(nullptr, map.getTile(Vec3<int>{1, 1, 0})));
	// The heuristic.
	EXPECT_FLOAT_EQ(walker.getDistance({0, 0, 0}, {3, 1, 0}), 14.0f);
	// The second position is now the start of a box whose end is exclusive, so this box is the
	// single tile {3, 1, 0} and the result is the same: one diagonal of 6 and two straight steps
	// of 4. From inside the box it is 0.
	EXPECT_FLOAT_EQ(walker.getDistance({0, 0, 0}, {3, 1, 0}, {4, 2, 1}), 14.0f);
	EXPECT_FLOAT_EQ(walker.getDistance({3, 1, 0}, {3, 1, 0}, {4, 2, 1}), 0.0f);
}

TEST_F(BattleUnitRules, UnitsBlockTilesForOthersOnly)
{
	auto a = world.addUnit({1, 1, 0});
	auto b = world.addUnit({2, 1, 0});
	// Built from a unit rather than a type, so the helper knows whose body to disregard.
	BattleUnitTileHelper helper(*world.map, *a);
	Tile *from = world.map->getTile(Vec3<int>{1, 1, 0});
	Tile *to = world.map->getTile(Vec3<int>{2, 1, 0});
	EXPECT_FALSE(helper.canEnterTile(from, to));
	EXPECT_TRUE(helper.canEnterTile(from, to, true)) << "b stands still";
	EXPECT_TRUE(helper.canEnterTile(from, to, false, false, true));
	// The target tile holds only b, and this helper belongs to b, so the tile is open to it
	// without any flag.
	BattleUnitTileHelper own(*world.map, *b);
	EXPECT_TRUE(own.canEnterTile(world.map->getTile(Vec3<int>{3, 1, 0}), to)) << "a unit never blocks itself";
}

} // namespace
} // namespace Vantorel
