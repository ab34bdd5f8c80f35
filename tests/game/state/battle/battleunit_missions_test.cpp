// Battle unit missions at their edges: a loaded path that starts elsewhere, a half-charged
// teleporter, a brainsucker whose victim falls, the queue popping, moves inside one tile, and
// the turn-based gate.
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battleitem_map.h"
#include "game/state/battle/battleunit_detail.h"
#include "game/state/battle/battleunit_viewsupport.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/damage.h"
#include "support/battleunit_world.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;
using TestSupport::LogCapture;
using MT = BattleUnitMission::Type;

// Runs battle unit missions in two ways. Some tests call start and update on a mission themselves,
// to see one step in isolation. Others put it in the unit's queue and let the ticks carry it to
// its end, so that queue popping, animation, item flight and landing take part. All share one
// small world, whose state the missions need in order to resolve their references, and a mission
// that cannot go on reports it through its cancelled flag or by being refused when added.
class BattleUnitMissions : public ::testing::Test
{
  protected:
	// Ticks the items on the map and then the units, one tick at a time, as the battle's tick does.
	void runBattle(unsigned int ticks)
	{
		// One tick at a time, so an item that a unit lets go in one tick gets its first item
		// update in the next.
		for (unsigned int t = 0; t < ticks; t++)
		{
			// Works on a copy, because an update can take an item out of the battle's list, as an
			// exploding grenade does, and that would break a loop over the list itself. The shared
			// pointers also keep a removed item alive until the pass is over.
			const std::vector<sp<BattleItem>> items(world.battle->items.begin(), world.battle->items.end());
			for (const auto &item : items)
				updateItem(state, *item, 1);
			world.run(1);
		}
	}

	// A grenade of the blast damage type carried in the unit's right hand.
	sp<AEquipment> giveGrenade(BattleUnit &unit)
	{
		auto blast = std::make_shared<DamageType>();
		blast->explosive = true;
		// Registered in the state before the item type refers to it, since the reference is looked
		// up by this id.
		state.damage_types["DAMAGETYPE_BLAST"] = blast;
		auto type = world.addItemType(AEquipmentType::Type::Grenade);
		type->weight = 3;
		type->damage = 60;
		type->damage_type = {&state, UString("DAMAGETYPE_BLAST")};
		return world.giveItem(unit, type, EquipmentSlotType::RightHand);
	}

	BattleUnitWorld world;
	// Declared after world because it refers into it, and members are set up in the order they are
	// declared.
	GameState &state = world.state;
};

TEST_F(BattleUnitMissions, ALoadedPathIsMendedWhenItStartsNextToTheUnitAndDroppedOtherwise)
{
	auto unit = world.addUnit({3, 3, 0});
	auto near = BattleUnitMission::gotoLocation(*unit, {6, 3, 0});
	// Starts one tile east of the unit, as if the first node had been used up already. Starting
	// the mission puts the unit's own tile in front, which makes 3 + 1 = 4 nodes.
	near->currentPlannedPath = {{4, 3, 0}, {5, 3, 0}, {6, 3, 0}};
	near->start(state, *unit);
	EXPECT_EQ(near->currentPlannedPath.front(), (Vec3<int>{3, 3, 0}));
	EXPECT_EQ(near->currentPlannedPath.size(), 4u);
	auto far = BattleUnitMission::gotoLocation(*unit, {3, 6, 0});
	// Starts far from {3, 3, 0} and does not even end at the goal, so nothing of it can be kept
	// and a new path is planned.
	far->currentPlannedPath = {{8, 8, 0}, {9, 9, 0}};
	far->start(state, *unit);
	EXPECT_EQ(far->currentPlannedPath.front(), (Vec3<int>{3, 3, 0})) << "re-planned from the unit's tile";
	EXPECT_EQ(far->currentPlannedPath.back(), (Vec3<int>{3, 6, 0}));
}

TEST_F(BattleUnitMissions, AHalfChargedTeleporterCancelsWithoutMovingTheUnit)
{
	auto type = std::make_shared<AEquipmentType>();
	type->type = AEquipmentType::Type::Teleporter;
	type->max_ammo = 10;
	state.agent_equipment["AEQUIPMENTTYPE_TELEPORTER"] = type;
	auto teleporter = std::make_shared<AEquipment>();
	teleporter->type = StateRef<AEquipmentType>(&state, UString("AEQUIPMENTTYPE_TELEPORTER"));
	// Half of max_ammo. A teleport needs the full 10, and a refused one must leave the unit
	// exactly where it was.
	teleporter->ammo = 5;
	auto unit = world.addUnit({3, 3, 0});
	const auto before = unit->position;
	auto m = BattleUnitMission::teleport(*unit, teleporter, {7, 7, 0});
	m->start(state, *unit);
	EXPECT_TRUE(m->cancelled);
	EXPECT_EQ(unit->position, before);
	// Fully charged it goes, and the charge is spent.
	teleporter->ammo = 10;
	// A new mission is needed, as the first one stays cancelled whatever the charge is now.
	auto full = BattleUnitMission::teleport(*unit, teleporter, {7, 7, 0});
	full->start(state, *unit);
	EXPECT_FALSE(full->cancelled);
	EXPECT_EQ(unit->position, world.tile({7, 7, 0}).getRestingPosition());
	EXPECT_EQ(teleporter->ammo, 0);
	EXPECT_TRUE(full->isFinished(state, *unit));
	// Not a teleporter at all.
	type->type = AEquipmentType::Type::Loot;
	// Captured from here on, so the count of one error belongs to the wrong item type alone. The
	// type object is shared, so the change above reaches the teleporter already made.
	LogCapture log;
	auto wrong = BattleUnitMission::teleport(*unit, teleporter, {2, 2, 0});
	wrong->start(state, *unit);
	EXPECT_TRUE(wrong->cancelled);
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

// The hold depends on the victim staying conscious, which is checked on each update and not just
// at the start.
TEST_F(BattleUnitMissions, ABrainsuckerWhoseVictimFallsIsCancelledAndFalls)
{
	auto victim = world.addUnit({4, 4, 0});
	auto sucker = world.addUnit({4, 5, 0}, world.them);
	auto m = BattleUnitMission::brainsuck(*sucker, StateRef<BattleUnit>(&state, victim->id), 0);
	m->start(state, *sucker);
	EXPECT_EQ(victim->brainSucker.id, sucker->id);
	// 100 ticks are well short of the 288 a takeover needs, so the hold simply goes on.
	m->update(state, *sucker, 100);
	EXPECT_FALSE(m->cancelled);
	// Far more stun than any health here, so the victim is unconscious at the next update. The
	// brainsucker then has nothing to hold on to and starts to fall.
	victim->stunDamage = 1000;
	m->update(state, *sucker, 100);
	EXPECT_TRUE(m->cancelled);
	EXPECT_TRUE(sucker->falling);
	// A victim with another brainsucker on it is refused.
	auto other = world.addUnit({5, 5, 0}, world.them);
	// The victim is conscious again, so the refusal below cannot come from the stun and must come
	// from the brainsucker recorded on it.
	victim->stunDamage = 0;
	auto second = BattleUnitMission::brainsuck(*other, StateRef<BattleUnit>(&state, victim->id), 0);
	second->start(state, *other);
	EXPECT_TRUE(second->cancelled);
}

// A brainsucker that holds on for its 288 ticks takes its victim over on two rolls of three; each
// victim taken over is announced (AgentBrainsucked), and only those.
TEST_F(BattleUnitMissions, AVictimTakenOverByABrainsuckerIsAnnounced)
{
	// A victim taken over goes to the aliens' organisation, which is what the owner check in the
	// loop looks for.
	state.aliens = world.them;
	size_t takenOver = 0;
	for (int i = 0; i < 8; i++)
	{
		// Each pair has a column of its own, x from 1 to 8, with the brainsucker one tile south of
		// its victim.
		auto victim = world.addUnit({1 + i, 2, 0});
		auto sucker = world.addUnit({1 + i, 3, 0}, world.them);
		auto m = BattleUnitMission::brainsuck(*sucker, StateRef<BattleUnit>(&state, victim->id), 0);
		m->start(state, *sucker);
		// A single update of 288 ticks covers the whole hold, so the roll is made in this call.
		m->update(state, *sucker, 288);
		takenOver += victim->owner == world.them ? 1 : 0;
		// Compared after each pair and not just at the end, so an event for a failed roll, or two
		// for one victim, shows up in the round where it happens.
		EXPECT_EQ(world.host.countEvents(GameEventType::AgentBrainsucked), takenOver) << i;
	}
	// Without this the test would pass with no takeover and no event at all. Eight failures in a
	// row would have a chance of (1/3)^8, about 1 in 6561.
	EXPECT_GT(takenOver, 0u) << "the seed takes at least one victim over";
}

// A unit that cannot move is put at its goal at once when it is to reach it, its tile object
// with it.
TEST_F(BattleUnitMissions, AUnitThatCannotMoveReachesItsGoalWithItsTileObject)
{
	auto unit = world.addUnit({3, 3, 0});
	// With None as the only movement state allowed, canMove answers false. The body type is
	// shared, so this would hold for every human in the world.
	state.agent_body_types["AGENTBODYTYPE_HUMAN"]->allowed_movement_states = {MovementState::None};
	ASSERT_FALSE(unit->canMove());
	unit->goalPosition = world.tile({4, 3, 0}).getRestingPosition();
	unit->atGoal = false;
	unit->missions.push_back(BattleUnitMission::reachGoal(*unit));
	unit->missions.front()->start(state, *unit);
	EXPECT_EQ(unit->position, unit->goalPosition);
	EXPECT_TRUE(unit->atGoal);
	// The tile object is checked as well as the position: if it stayed behind, the map would still
	// list the unit on {3, 3, 0}.
	ASSERT_TRUE(unit->tileObject->getOwningTile());
	EXPECT_EQ(unit->tileObject->getOwningTile()->position, (Vec3<int>{4, 3, 0}));
}

// The front mission blocks the queue until it is finished or cancelled. Popping it starts the one
// behind it, and an empty queue leaves the unit idle.
TEST_F(BattleUnitMissions, PoppingOnlyRemovesFinishedMissionsAndStartsTheNext)
{
	auto unit = world.addUnit({3, 3, 0});
	unit->missions.push_back(BattleUnitMission::snooze(*unit, 5));
	{
		LogCapture log;
		// The snooze still has its 5 ticks to go, so nothing is popped and nothing is logged.
		EXPECT_FALSE(unit->popFinishedMissions(state));
		EXPECT_EQ(log.count(LogLevel::Warning), 0u);
	}
	// Updating the mission directly uses up its ticks without letting the unit pop it, which is
	// why the log names it with 0 ticks.
	unit->missions.front()->update(state, *unit, 5);
	// Queued without being started, so it has no path yet. A path found on it after the pop shows
	// that popping started it.
	unit->missions.push_back(BattleUnitMission::gotoLocation(*unit, {5, 3, 0}));
	LogCapture log;
	EXPECT_TRUE(unit->popFinishedMissions(state));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Unit BATTLEUNIT_1 mission \"Snooze  for 0 ticks\" finished"));
	ASSERT_EQ(unit->missions.size(), 1u);
	EXPECT_FALSE(unit->missions.front()->currentPlannedPath.empty()) << "the next mission was started";
	// A cancelled mission counts as finished, even though the unit never reached its goal.
	unit->missions.front()->cancelled = true;
	EXPECT_TRUE(unit->popFinishedMissions(state));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "No next unit mission, going idle"));
}

TEST_F(BattleUnitMissions, MovingInsideOneTileCountsNoTile)
{
	auto unit = world.addUnit({3, 3, 0});
	const auto tiles = unit->tilesMoved;
	// From the middle of the tile, {3.5, 3.5}, to {3.7, 3.6}: still tile {3, 3, 0}.
	unit->setPosition(state, unit->position + Vec3<float>{0.2f, 0.1f, 0.0f});
	EXPECT_EQ(unit->tilesMoved, tiles);
	// x = 4.1 falls in tile 4, so this counts as one tile moved and the tile object changes tiles
	// with it.
	unit->setPosition(state, {4.1f, 3.5f, 0.0f});
	EXPECT_EQ(unit->tilesMoved, tiles + 1);
	EXPECT_EQ(unit->tileObject->getOwningTile()->position, (Vec3<int>{4, 3, 0}));
	// Built without a world, so it has no tile object. The call must report that and come back.
	BattleUnit offMap;
	LogCapture log;
	offMap.setPosition(state, {1, 1, 0});
	EXPECT_TRUE(log.contains(LogLevel::Error, "setPosition called on unit with no tile object"));
}

TEST_F(BattleUnitMissions, TheTurnBasedGateHoldsUnitsOutOfTurn)
{
	world.battle->mode = Battle::Mode::TurnBased;
	auto unit = world.addUnit({3, 3, 0});
	world.battle->currentActiveOrganisation = world.them;
	auto m = BattleUnitMission::turn(*unit, Vec3<int>{6, 3, 0});
	// The mission is moved into the queue, so m is empty from here on and the test reaches it
	// through the queue.
	unit->missions.push_back(std::move(m));
	Vec2<int> next;
	// Asking for a facing out of turn gives none and puts an AcquireTU mission in front of the
	// turn. That mission then holds the queue until the unit may act.
	EXPECT_FALSE(unit->missions.back()->getNextFacing(state, *unit, next));
	EXPECT_EQ(unit->missions.front()->type, MT::AcquireTU);
	EXPECT_FALSE(unit->popFinishedMissions(state)) << "held while the other side plays";
	// Given an interrupt, the unit may act.
	world.battle->interruptUnits[StateRef<BattleUnit>(&state, unit->id)] = 10;
	// The other side is still the active one, so the interrupt alone is what lets the unit go on.
	world.battle->currentActiveOrganisation = world.them;
	EXPECT_TRUE(unit->popFinishedMissions(state));
	EXPECT_EQ(unit->missions.front()->type, MT::Turn);
	EXPECT_TRUE(unit->missions.front()->getNextFacing(state, *unit, next));
	// The target lies due east, {1, 0}, yet the next facing is the diagonal {1, 1}: a turn goes
	// through the facings in between, one at a time.
	EXPECT_EQ(next, (Vec2<int>{1, 1}));
}

TEST(BattleUnitEnzyme, StrongerEnzymeSmokeLastsLonger)
{
	// The divisor is 36 / intensity, kept at 1 or more: 36 / 12 = 3, while 36 / 40 is 0 in whole
	// numbers and becomes 1. An intensity of 0 cannot be divided by and gets the same 36 as an
	// intensity of 1. A smaller divisor means smoke that starts younger and so lasts longer.
	for (auto [intensity, divisor] : std::vector<std::pair<int, int>>{{40, 1}, {36, 1}, {12, 3}, {1, 36}, {0, 36}})
		EXPECT_EQ(BattleUnitDetail::enzymeSmokeDivisor(intensity), divisor) << intensity;
}

TEST_F(BattleUnitMissions, ADestroyedUnitOnlyAdvancesItsClock)
{
	auto unit = world.addUnit({3, 3, 0});
	// Gives the unit a path it would normally walk, so a skipped destroyed check would show as a
	// changed position.
	ASSERT_TRUE(unit->addMission(state, BattleUnitMission::gotoLocation(*unit, {6, 3, 0})));
	unit->destroyed = true;
	const auto position = unit->position;
	unit->update(state, 50);
	EXPECT_EQ(unit->body_animation_ticks_static, 50u);
	EXPECT_EQ(unit->position, position);
	EXPECT_EQ(unit->missions.size(), 1u);
}

TEST_F(BattleUnitMissions, ADroppedItemFallsFromTheHandsToTheFloorUnderTheUnit)
{
	auto unit = world.addUnit({5, 6, 0});
	auto item = giveGrenade(*unit);
	// The battle screen's drop order.
	ASSERT_TRUE(unit->addMissionAndStart(state, BattleUnitMission::dropItem(*unit, item), false));
	// The item has left the agent and is in the battle's list instead, so it is held in one place
	// at a time.
	EXPECT_TRUE(unit->agent->equipment.empty());
	ASSERT_EQ(world.battle->items.size(), 1u);
	const auto lying = world.battle->items.front();
	EXPECT_EQ(lying->item, item);
	EXPECT_TRUE(lying->tileObject) << "on the map";
	EXPECT_EQ(lying->owner.id, unit->id);
	// 32 / 80 = 0.4 of a level above the floor, which gives the item a short way to fall.
	EXPECT_NEAR(lying->position.z, 32.0f / 80.0f, 1e-5f) << "let go at half the standing height";
	EXPECT_TRUE(lying->falling);
	runBattle(200);
	EXPECT_FALSE(lying->falling);
	EXPECT_EQ(lying->position, (Vec3<float>{5.5f, 6.5f, 0.0f})) << "on the floor under the unit";
	// The tile must list the item too, not just the battle.
	ASSERT_TRUE(world.tile({5, 6, 0}).getItems().size() == 1u);
}

TEST_F(BattleUnitMissions, AThrownGrenadeSparesTheThrowerAndGoesOffOnItsTargetTile)
{
	auto unit = world.addUnit({2, 5, 0});
	unit->agent->modified_stats.strength = unit->agent->current_stats.strength = 100;
	auto grenade = giveGrenade(*unit);
	grenade->prime(true);
	// On contact the grenade goes off where it lands, with no timer to wait for, so the
	// explosion's tile shows where the throw came down.
	grenade->triggerType = TriggerType::Contact;
	const Vec3<int> target{7, 5, 0};
	// As the battle screen's throw order does.
	float velocityXY = 0.0f, velocityZ = 0.0f;
	// Fills in both velocities for the five tiles from {2, 5, 0} to the target. The mission takes
	// them as they are, so they have to come from the same item and target.
	ASSERT_TRUE(findUnitThrowArc(*unit, *grenade, target, velocityXY, velocityZ));
	ASSERT_TRUE(unit->addMission(state, BattleUnitMission::throwItem(*unit, grenade, target, velocityXY, velocityZ)));
	sp<BattleItem> flying;
	// The grenade leaves the hand some way into the throw, so the loop steps single ticks and
	// stops at the first one with an item in the battle. A longer run would let it fly on before
	// its starting values are checked.
	for (int t = 0; t < 500 && !flying; t++)
	{
		runBattle(1);
		if (!world.battle->items.empty())
			flying = world.battle->items.front();
	}
	ASSERT_TRUE(flying) << "the throw happened";
	EXPECT_TRUE(flying->tileObject);
	EXPECT_EQ(flying->owner.id, unit->id);
	// With a contact trigger, touching the thrower on the way out would set the grenade off at
	// once.
	EXPECT_GT(flying->ownerInvulnerableTicks, 0u) << "the thrower is not hit on the way out";
	EXPECT_NEAR(flying->velocity.x, velocityXY * 24.0f, 0.5f) << "tiles per 36 ticks scaled to voxels";
	// The vertical speed is expected with one tick of gravity already taken off it.
	EXPECT_NEAR(flying->velocity.z, velocityZ * 20.0f - ThrowPhysics::gravityPerTick, 0.5f);
	runBattle(1000);
	ASSERT_EQ(world.battle->explosions.size(), 1u);
	EXPECT_EQ((*world.battle->explosions.begin())->position, target);
	// The grenade is used up by its explosion and must not stay in the battle as an item.
	EXPECT_TRUE(world.battle->items.empty());
}

// Jumps ordered as the battle screen orders them; each lands on its target's resting point or is
// refused at once, leaving the unit where it stood.
TEST_F(BattleUnitMissions, AJumpMissionLandsTheUnitOnItsTarget)
{
	// The shared human type must allow the jumping body for the cases that ask for it.
	world.state.agent_body_types["AGENTBODYTYPE_HUMAN"]->allowed_body_states.insert(BodyState::Jumping);
	// In turns, where the jump's time units are paid.
	world.battle->mode = Battle::Mode::TurnBased;
	// A jump that lands costs 4 time units, for one tile as for two, while a launch with a
	// standing body costs none. In the refused cases the mission is turned down when it is added,
	// so nothing is paid and nothing moves.
	struct Case
	{
		const char *what;
		Vec3<int> from, to;
		BodyState body;
		bool lands;
		int timeUnitsPaid;
	} cases[] = {
	    {"two tiles across", {3, 3, 0}, {5, 4, 0}, BodyState::Jumping, true, 4},
	    {"one tile", {1, 5, 0}, {1, 6, 0}, BodyState::Jumping, true, 4},
	    {"a launch off the upper floor", {9, 8, 1}, {9, 9, 0}, BodyState::Standing, true, 0},
	    {"up onto the floor beside the lift", {9, 7, 0}, {9, 8, 1}, BodyState::Jumping, true, 4},
	    {"beyond the reach", {1, 1, 0}, {6, 1, 0}, BodyState::Jumping, false, 0},
	    {"two levels up", {2, 1, 0}, {2, 2, 2}, BodyState::Jumping, false, 0},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		// The units stay in the world from case to case, so the order counts: the third case
		// leaves {9, 8, 1}, and the fourth lands there.
		auto unit = world.addUnit(c.from);
		unit->agent->modified_stats.time_units = 50;
		const Vec3<float> start = unit->position;
		const Vec3<float> landing = world.tile(c.to).getRestingPosition();
		// The goal is the tile's resting point and not its corner, which is what lets the position
		// be compared exactly afterwards.
		const bool taken = unit->addMission(state, BattleUnitMission::jump(*unit, landing, c.body, false));
		EXPECT_EQ(taken, c.lands);
		// Stops as soon as the queue is empty, at once for a refused jump. The limit of 2000 ticks
		// turns a jump that never lands into a failed check instead of an endless loop.
		for (int t = 0; t < 2000 && !unit->missions.empty(); t++)
			runBattle(1);
		EXPECT_TRUE(unit->missions.empty());
		EXPECT_FALSE(unit->falling);
		EXPECT_FALSE(unit->destroyed);
		EXPECT_EQ(unit->position, c.lands ? landing : start);
		EXPECT_EQ(unit->current_body_state, BodyState::Standing);
		// 50 − 4 = 46 for a paid jump, and still 50 for a launch or a refusal.
		EXPECT_EQ(unit->agent->modified_stats.time_units, 50 - c.timeUnitsPaid);
	}
}

// A launch (a Jump mission of another body state, as a saved one may be) along a floor above
// level 0: the unit sinks as it goes and comes down on the first floor of its level that it
// passes under; a launch towards a target above its feet is refused.
TEST_F(BattleUnitMissions, ALaunchAlongAnUpperFloorComesDownOnThatFloor)
{
	// Lays a strip of floor on level 1 for the unit to start from and land on, with one tile at
	// {4, 6, 2} above it for the refused case.
	for (const Vec3<int> floor : {Vec3<int>{3, 6, 1}, {4, 6, 1}, {5, 6, 1}, {4, 7, 1}, {4, 6, 2}})
		world.tile(floor).solidGround = world.tile(floor).canStand = true;
	// landsOn can differ from to: aimed at {5, 6, 1}, the unit has already sunk to floor height
	// over {4, 6, 1} and comes down there. A landsOn equal to the starting tile marks a refusal.
	struct Case
	{
		const char *what;
		Vec3<int> to, landsOn;
	} cases[] = {
	    {"to the next tile", {4, 6, 1}, {4, 6, 1}},
	    {"diagonally", {4, 7, 1}, {4, 7, 1}},
	    {"two tiles on: the first floor passed", {5, 6, 1}, {4, 6, 1}},
	    {"up to the floor above: refused", {4, 6, 2}, {3, 6, 1}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		auto unit = world.addUnit({3, 6, 1});
		// Staying on {3, 6, 1} stands for a refusal, so the table needs no flag of its own.
		const bool refused = c.landsOn == Vec3<int>{3, 6, 1};
		EXPECT_EQ(unit->addMission(state, BattleUnitMission::jump(*unit, world.tile(c.to).getRestingPosition(),
		                                                          BodyState::Standing, false)),
		          !refused);
		for (int t = 0; t < 2000 && !unit->missions.empty(); t++)
			runBattle(1);
		EXPECT_TRUE(unit->missions.empty());
		EXPECT_FALSE(unit->falling);
		EXPECT_FALSE(unit->destroyed);
		EXPECT_EQ(unit->position, world.tile(c.landsOn).getRestingPosition());
		EXPECT_EQ(unit->current_body_state, BodyState::Standing);
		// Out of the way of the next case.
		unit->setPosition(state, world.tile({1, 1, 0}).getRestingPosition());
	}
}

TEST_F(BattleUnitMissions, AUnitThatCannotMoveIsSetAtItsGoalWithItsTileObject)
{
	auto unit = world.addUnit({3, 3, 0});
	world.state.agent_body_types["AGENTBODYTYPE_HUMAN"]->allowed_movement_states = {MovementState::None};
	ASSERT_FALSE(unit->canMove());
	unit->goalPosition = world.tile({4, 3, 0}).getRestingPosition();
	// No mission is queued here, unlike in the ReachGoal test: cancelling alone has to notice that
	// the unit is away from its goal and put it there.
	unit->atGoal = false;
	// Cancelling with the unit away from its goal settles it there.
	ASSERT_TRUE(unit->cancelMissions(state));
	EXPECT_EQ(unit->position, world.tile({4, 3, 0}).getRestingPosition());
	EXPECT_TRUE(unit->atGoal);
	EXPECT_EQ(unit->tileObject->getOwningTile()->position, (Vec3<int>{4, 3, 0}));
}

TEST_F(BattleUnitMissions, NamesOfTheMissions)
{
	auto unit = world.addUnit({3, 3, 0});
	// The type and its details are separated by two spaces, which log texts compared elsewhere in
	// these tests rely on as well.
	EXPECT_EQ(BattleUnitMission::gotoLocation(*unit, {1, 2, 0})->getName(), "GotoLocation  {1,2,0}");
	EXPECT_EQ(BattleUnitMission::acquireTU(*unit)->getName(), "AcquireTUs");
	EXPECT_EQ(BattleUnitMission::reachGoal(*unit)->getName(), "ReachGoal");
	// A null item must not be followed; the name says that it is gone.
	EXPECT_EQ(BattleUnitMission::dropItem(*unit, nullptr)->getName(), "DropItem (item is gone)");
	// No unit with this id is in the battle, so the name has to come from the id alone, without
	// looking the unit up.
	EXPECT_EQ(BattleUnitMission::brainsuck(*unit, StateRef<BattleUnit>(&state, UString("BATTLEUNIT_9")), 0)->getName(),
	          "Brainsuck  BATTLEUNIT_9");
}

} // namespace
} // namespace Vantorel
