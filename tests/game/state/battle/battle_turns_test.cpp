// The turns of a turn-based battle on the battle unit test world: the hand-over between sides,
// the turn's start and end, interrupts and units whose morale broke.
#include "game/state/battle/ai/tacticalai.h"
#include "game/state/battle/ai/unitai.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/city/organisation.h"
#include "support/battleunit_world.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;

// Records every event with its location (for the location events).
class LocatingHost : public GameHost
{
  public:
	// The event is owned here and destroyed on return, so only its type, location and battle are
	// kept. A location or battle is added just for events of those classes, so the three vectors
	// differ in length and their indexes don't match; tests count types and look at the last
	// location or battle.
	void queueEvent(std::unique_ptr<GameEvent> event) override
	{
		if (!event)
			return;
		types.push_back(event->gameEventType);
		if (auto *located = dynamic_cast<GameLocationEvent *>(event.get()))
			locations.push_back(located->location);
		if (auto *battle = dynamic_cast<GameBattleEvent *>(event.get()))
			battles.push_back(battle->battle);
	}
	void playSample(const std::shared_ptr<Sample> &, Vec3<float>, float) override {}
	size_t count(GameEventType type) const { return static_cast<size_t>(std::count(types.begin(), types.end(), type)); }
	std::vector<GameEventType> types;
	std::vector<Vec3<int>> locations;
	std::vector<sp<Battle>> battles;
};

// An AI that always decides to stop: the unit would act when asked.
class DecidingAI : public UnitAI
{
  public:
	// A decision counts once its movement is set, and an empty AIMovement is enough to make the
	// unit a candidate for an interrupt. The two fields tell a test whether the unit was asked at
	// all and whether the question was put as an interrupt.
	std::pair<AIDecision, bool> think(GameState &, BattleUnit &, bool interrupt) override
	{
		asked++;
		lastInterrupt = interrupt;
		AIDecision decision;
		decision.movement = std::make_shared<AIMovement>();
		return {decision, false};
	}
	int asked = 0;
	bool lastInterrupt = false;
};

// Builds a turn-based battle with three sides, ours active and theirs owning the location. Tests
// place units, set the battle's counters by hand, drive it with endTurn, beginTurn or
// updateTurnBased, and then read the counters, the interrupt maps and the events kept by the host.
class BattleTurnsTest : public ::testing::Test
{
  protected:
	BattleTurnsTest()
	{
		w.state.host = &host;
		w.state.rng.seed(7);
		w.setHostile(true);
		w.state.player = w.us;
		w.state.organisations["ORG_CIV"] = std::make_shared<Organisation>();
		civ = StateRef<Organisation>(&w.state, UString("ORG_CIV"));
		w.state.civilian = civ;
		w.battle->mode = Battle::Mode::TurnBased;
		// The order is the order of play: us, them, civilians, then us again. The turn count grows
		// only on that last step, so tests that expect a count depend on who stands last here.
		w.battle->participants = {w.us, w.them, civ};
		w.battle->currentActiveOrganisation = w.us;
		w.battle->currentPlayer = w.us;
		w.battle->locationOwner = w.them;

		// The type is copied before its AI type changes, so AGENTTYPE_HUMAN keeps its own and can
		// still serve as a unit that gets no interrupt.
		auto alienType = std::make_shared<AgentType>(*w.state.agent_types["AGENTTYPE_HUMAN"]);
		alienType->aiType = AIType::Loner;
		w.state.agent_types["AGENTTYPE_ALIEN"] = alienType;
		auto civType = std::make_shared<AgentType>(*w.state.agent_types["AGENTTYPE_HUMAN"]);
		civType->aiType = AIType::Civilian;
		w.state.agent_types["AGENTTYPE_CIV"] = civType;
	}

	sp<BattleUnit> addUnit(Vec3<int> at, StateRef<Organisation> owner, const char *type = nullptr)
	{
		auto unit = w.addUnit(at, owner);
		// Only the agent's type reference is replaced, after the unit is built; without a type the
		// unit keeps the one the test world gave it.
		if (type)
			unit->agent->type = StateRef<AgentType>(&w.state, UString(type));
		return unit;
	}

	// A watcher of the other side that sees the giver, with its reactions and time units.
	sp<BattleUnit> watcher(Vec3<int> at, int reactions, int timeUnits, const char *type = "AGENTTYPE_ALIEN",
	                       StateRef<Organisation> owner = {})
	{
		// An empty owner reference tests false, so a watcher belongs to the other side unless a
		// test names an owner.
		auto unit = addUnit(at, owner ? owner : w.them, type);
		unit->agent->modified_stats.reactions = reactions;
		// The reaction value is reactions × time units left / full time units. Setting both to the
		// same number makes the ratio 1, so the value equals the reactions passed in; with 0 the
		// helper builds a unit that has nothing to react with.
		unit->agent->current_stats.time_units = timeUnits;
		unit->agent->modified_stats.time_units = timeUnits;
		return unit;
	}

	StateRef<BattleUnit> ref(const sp<BattleUnit> &u) { return {&w.state, u->id}; }

	BattleUnitWorld w;
	LocatingHost host;
	StateRef<Organisation> civ;
};

// A side whose unit stays busy while nothing at all happens (an attack set again and again that
// never fires, say) would hold its turn for ever: past a named stillness its turn may end.
TEST_F(BattleTurnsTest, ASideBusyWhileNothingHappensMayEndItsTurnAfterAWhile)
{
	auto alien = addUnit({6, 6, 0}, w.them, "AGENTTYPE_ALIEN");
	addUnit({2, 2, 0}, w.us);
	w.battle->currentActiveOrganisation = w.them;
	// Set by hand with nothing to advance it, so the unit looks busy in each case below.
	alien->weaponStatus = WeaponStatus::FiringRightHand;
	TacticalAIVanilla ai;
	struct Case
	{
		unsigned int still;
		bool mayEnd;
	};
	// The limit itself is included: one tick below stuckTurnTicks still holds the turn, exactly
	// stuckTurnTicks releases it. The 288 quiet ticks that end an ordinary turn are not enough
	// while a unit is busy.
	for (const Case c : {Case{0, false}, Case{288, false}, Case{stuckTurnTicks - 1, false}, Case{stuckTurnTicks, true}})
	{
		SCOPED_TRACE(c.still);
		TestSupport::LogCapture log;
		w.battle->turnEndAllowed = false;
		w.battle->ticksWithoutAction = c.still;
		ai.think(w.state, w.them);
		EXPECT_EQ(w.battle->turnEndAllowed, c.mayEnd);
		EXPECT_EQ(log.contains(LogLevel::Warning, "stayed busy"), c.mayEnd);
	}
}

TEST_F(BattleTurnsTest, TheLastParticipantsEndMakesTheFirstActiveAndCountsATurn)
{
	w.battle->currentActiveOrganisation = civ;
	w.battle->currentTurn = 4;
	w.battle->endTurn(w.state);
	EXPECT_EQ(w.battle->currentActiveOrganisation, w.us);
	EXPECT_EQ(w.battle->currentTurn, 5u);
	// A side in the middle hands over to the next one, the count stays.
	w.battle->endTurn(w.state);
	EXPECT_EQ(w.battle->currentActiveOrganisation, w.them);
	EXPECT_EQ(w.battle->currentTurn, 5u);
	// Each endTurn also starts the next side's turn, so two hand-overs give two events although
	// the count grew once.
	ASSERT_EQ(host.count(GameEventType::NewTurn), 2u);
	EXPECT_EQ(host.battles.back(), w.battle);
}

TEST_F(BattleTurnsTest, ATurnStartRestoresTheActiveSidesTimeUnitsAndMarksEverySideAsUnaware)
{
	auto ours = addUnit({2, 2, 0}, w.us);
	auto theirs = addUnit({6, 6, 0}, w.them);
	// Time units are refilled from speed, so 44 and 3 are kept apart to show where the new value
	// comes from.
	ours->agent->modified_stats.speed = 44;
	ours->agent->modified_stats.time_units = 3;
	theirs->agent->modified_stats.time_units = 3;
	// These three start at values a new turn must clear, otherwise the checks below would pass
	// without any reset.
	w.battle->ticksWithoutAction = 100;
	w.battle->turnEndAllowed = true;
	w.battle->lowMoraleSearchDone = true;
	w.battle->beginTurn(w.state);
	EXPECT_EQ(ours->agent->modified_stats.time_units, 44);
	EXPECT_EQ(ours->initialTU, 44);
	EXPECT_EQ(theirs->agent->modified_stats.time_units, 3);
	EXPECT_EQ(w.battle->ticksWithoutAction, 0u);
	EXPECT_FALSE(w.battle->turnEndAllowed);
	EXPECT_FALSE(w.battle->lowMoraleSearchDone);
	for (const auto &org : w.battle->participants)
		EXPECT_EQ(w.battle->ticksWithoutSeenAction[org], 576u);
	EXPECT_EQ(host.count(GameEventType::NewTurn), 1u);
}

TEST_F(BattleTurnsTest, BeginTurnInRealTimeLogsAndDoesNothing)
{
	TestSupport::LogCapture log;
	w.battle->mode = Battle::Mode::RealTime;
	w.battle->ticksWithoutAction = 9;
	w.battle->beginTurn(w.state);
	EXPECT_TRUE(log.contains(LogLevel::Error, "beginTurn called in real time?"));
	// The 9 survives, which shows that the call returns before it resets any counter.
	EXPECT_EQ(w.battle->ticksWithoutAction, 9u);
	EXPECT_EQ(host.count(GameEventType::NewTurn), 0u);
}

TEST_F(BattleTurnsTest, TheTurnEndsAfter288QuietCallsOnlyWhenAllowed)
{
	// Not allowed: nothing happens however long it is quiet.
	for (int i = 0; i < 2000; i++)
		w.battle->updateTurnBased(w.state);
	EXPECT_EQ(w.battle->currentActiveOrganisation, w.us);
	EXPECT_EQ(host.count(GameEventType::NewTurn), 0u);

	// The 2000 calls above have driven the counter far past 288, so it goes back to 0 for the
	// exact count: 287 calls change nothing and the 288th hands over.
	w.battle->ticksWithoutAction = 0;
	w.battle->turnEndAllowed = true;
	for (int i = 0; i < 287; i++)
		w.battle->updateTurnBased(w.state);
	EXPECT_EQ(w.battle->currentActiveOrganisation, w.us);
	w.battle->updateTurnBased(w.state);
	EXPECT_EQ(w.battle->currentActiveOrganisation, w.them);
	EXPECT_EQ(host.count(GameEventType::NewTurn), 1u);
}

TEST_F(BattleTurnsTest, EachHandOverCallCountsForEverySide)
{
	// One side starts at 5 and the civilians at nothing, so 7 and 2 show that each call adds one
	// to a side's own count instead of copying a shared one.
	w.battle->ticksWithoutSeenAction[w.us] = 5;
	w.battle->updateTurnBased(w.state);
	w.battle->updateTurnBased(w.state);
	EXPECT_EQ(w.battle->ticksWithoutAction, 2u);
	EXPECT_EQ(w.battle->ticksWithoutSeenAction[w.us], 7u);
	EXPECT_EQ(w.battle->ticksWithoutSeenAction[civ], 2u);
}

TEST_F(BattleTurnsTest, AnActiveUnitWhoseMoraleBrokeActsAtOnceAndIsShown)
{
	addUnit({1, 1, 0}, w.us);
	auto panicking = addUnit({3, 4, 0}, w.us);
	panicking->moraleState = MoraleState::PanicRun;
	w.battle->updateTurnBased(w.state);
	// The broken unit skips the queue and its 72 quiet calls, going straight into interruptUnits
	// on the first call.
	EXPECT_TRUE(w.battle->interruptQueue.empty());
	ASSERT_EQ(w.battle->interruptUnits.size(), 1u);
	EXPECT_EQ(w.battle->interruptUnits.begin()->first, ref(panicking));
	EXPECT_EQ(w.battle->interruptUnits.begin()->second, 0);
	// The search stays open after a find, so further broken units can still be picked up later; a
	// search that finds nobody marks it as done.
	EXPECT_FALSE(w.battle->lowMoraleSearchDone);
	EXPECT_FALSE(w.battle->turnEndAllowed);
	EXPECT_EQ(w.battle->ticksWithoutAction, 0u);
	ASSERT_EQ(host.count(GameEventType::ZoomView), 1u);
	EXPECT_EQ(host.locations.back(), (Vec3<int>{3, 4, 0}));

	// 288 quiet calls end its interrupt: its time units are gone and it focuses on no one.
	for (int i = 0; i < 288; i++)
		w.battle->updateTurnBased(w.state);
	EXPECT_TRUE(w.battle->interruptUnits.empty());
	EXPECT_EQ(panicking->agent->modified_stats.time_units, 0);
	EXPECT_FALSE(panicking->focusUnit);
}

TEST_F(BattleTurnsTest, AnUnseenPanickingUnitOfAnotherSideIsNotShown)
{
	// The interrupt starts just as it does for our own unit. What is left out is the zoom, since
	// no unit of the player's is there to see this one.
	w.battle->currentActiveOrganisation = w.them;
	auto panicking = addUnit({3, 4, 0}, w.them);
	panicking->moraleState = MoraleState::Berserk;
	w.battle->updateTurnBased(w.state);
	EXPECT_EQ(w.battle->interruptUnits.size(), 1u);
	EXPECT_EQ(host.count(GameEventType::ZoomView), 0u);
}

TEST_F(BattleTurnsTest, APanickingUnitWithoutTimeUnitsOrConsciousnessIsPassedOver)
{
	auto tired = addUnit({3, 4, 0}, w.us);
	tired->moraleState = MoraleState::PanicFreeze;
	tired->agent->modified_stats.time_units = 0;
	auto stunned = addUnit({4, 4, 0}, w.us);
	stunned->moraleState = MoraleState::PanicFreeze;
	// A stun far above the unit's health makes it unconscious, while the unit before it is awake
	// but has no time units. Either reason alone is enough to be passed over.
	stunned->stunDamage = 1000;
	w.battle->updateTurnBased(w.state);
	EXPECT_TRUE(w.battle->interruptUnits.empty());
	EXPECT_TRUE(w.battle->lowMoraleSearchDone);
}

TEST_F(BattleTurnsTest, QueuedInterruptsStartAfter72QuietCalls)
{
	auto theirs = addUnit({6, 6, 0}, w.them);
	// With the morale search already done, the calls below deal with the queue alone.
	w.battle->lowMoraleSearchDone = true;
	w.battle->interruptQueue[ref(theirs)] = 12;
	w.battle->turnEndAllowed = true;
	for (int i = 0; i < 71; i++)
		w.battle->updateTurnBased(w.state);
	EXPECT_EQ(w.battle->interruptQueue.size(), 1u);
	w.battle->updateTurnBased(w.state);
	EXPECT_TRUE(w.battle->interruptQueue.empty());
	// The number queued with the unit moves over unchanged when its interrupt starts, and the
	// permission to end the turn is withdrawn so that the turn can't close under it.
	EXPECT_EQ(w.battle->interruptUnits.at(ref(theirs)), 12);
	EXPECT_FALSE(w.battle->turnEndAllowed);
	EXPECT_EQ(w.battle->ticksWithoutAction, 0u);
}

TEST_F(BattleTurnsTest, AnInterruptNeedsAGreaterReactionValue)
{
	auto giver = addUnit({2, 2, 0}, w.us);
	// Reaction value 60 × 50 / 50 = 60.
	auto equal = watcher({6, 6, 0}, 60, 50);
	auto greater = watcher({7, 6, 0}, 61, 50);
	for (auto &u : {equal, greater})
	{
		// Both watchers see the giver, as this call picks its receivers itself. Tests that name
		// the receiver through giveInterruptChanceToUnit do without this entry.
		u->visibleEnemies.insert(ref(giver));
		u->aiList.aiList = {std::make_shared<DecidingAI>()};
	}
	w.battle->giveInterruptChanceToUnits(w.state, ref(giver), 60);
	EXPECT_EQ(w.battle->interruptQueue.count(ref(equal)), 0u);
	ASSERT_EQ(w.battle->interruptQueue.count(ref(greater)), 1u);
	// It may spend 60 × 50 / 61 time units.
	EXPECT_EQ(w.battle->interruptQueue.at(ref(greater)), 60 * 50 / 61);
	EXPECT_EQ(greater->focusUnit, ref(giver));
	EXPECT_FALSE(equal->focusUnit);
	// Reaction values are compared before any AI is asked, so the watcher with the equal value
	// never gets to think.
	EXPECT_EQ(std::static_pointer_cast<DecidingAI>(equal->aiList.aiList.front())->asked, 0);
	EXPECT_TRUE(std::static_pointer_cast<DecidingAI>(greater->aiList.aiList.front())->lastInterrupt);
	EXPECT_EQ(host.count(GameEventType::ZoomView), 1u);
	EXPECT_EQ(host.locations.back(), (Vec3<int>{7, 6, 0}));
}

TEST_F(BattleTurnsTest, InterruptTimeUnitsFollowTheGiversReactionValue)
{
	auto giver = addUnit({2, 2, 0}, w.us);
	struct Case
	{
		int reactionValue;
		int expected;
	};
	// The watcher: reactions 80, 40 of 40 time units left, reaction value 80.
	for (const Case &c : {Case{0, 0}, Case{40, 40 * 40 / 80}, Case{79, 79 * 40 / 80}})
	{
		// The queue is emptied and a fresh watcher made for each case, so neither an old entry nor
		// an old focus affects the next result.
		w.battle->interruptQueue.clear();
		auto u = watcher({6, 6, 0}, 80, 40);
		u->aiList.aiList = {std::make_shared<DecidingAI>()};
		w.battle->giveInterruptChanceToUnit(w.state, ref(giver), ref(u), c.reactionValue);
		ASSERT_EQ(w.battle->interruptQueue.count(ref(u)), 1u) << c.reactionValue;
		EXPECT_EQ(w.battle->interruptQueue.at(ref(u)), c.expected) << c.reactionValue;
	}
}

TEST_F(BattleTurnsTest, CiviliansTheActiveSideAndUnitsWithoutReactionsNeverInterrupt)
{
	auto giver = addUnit({2, 2, 0}, w.them);
	w.battle->currentActiveOrganisation = w.them;
	auto civilian = watcher({6, 6, 0}, 90, 50, "AGENTTYPE_CIV", civ);
	auto activeSide = watcher({7, 6, 0}, 90, 50, "AGENTTYPE_ALIEN", w.them);
	auto uncontrolled = watcher({8, 6, 0}, 90, 50, "AGENTTYPE_HUMAN", w.us);
	// Zero time units of its own: its reaction value is 0, never a division by zero.
	auto spent = watcher({6, 7, 0}, 90, 0, "AGENTTYPE_ALIEN", w.us);
	for (auto &u : {civilian, activeSide, uncontrolled, spent})
	{
		// Each of them has an AI that would act, and the first three have reactions of 90 against
		// 10, so a missing decision or a low value can't be what keeps them out.
		u->aiList.aiList = {std::make_shared<DecidingAI>()};
		w.battle->giveInterruptChanceToUnit(w.state, ref(giver), ref(u), 10);
	}
	EXPECT_TRUE(w.battle->interruptQueue.empty());
	// A unit with a decision in real time gets nothing either.
	w.battle->mode = Battle::Mode::RealTime;
	// This unit meets every condition of a turn-based interrupt, which leaves the mode as the only
	// reason for the empty queue.
	auto ready = watcher({1, 7, 0}, 90, 50, "AGENTTYPE_ALIEN", w.us);
	ready->aiList.aiList = {std::make_shared<DecidingAI>()};
	w.battle->giveInterruptChanceToUnit(w.state, ref(giver), ref(ready), 10);
	EXPECT_TRUE(w.battle->interruptQueue.empty());
}

TEST_F(BattleTurnsTest, WithoutADecisionTheReceiverLetsGoOfItsFocus)
{
	auto giver = addUnit({2, 2, 0}, w.us);
	auto u = watcher({6, 6, 0}, 90, 50);
	u->aiList.aiList.clear();
	w.battle->giveInterruptChanceToUnit(w.state, ref(giver), ref(u), 10);
	EXPECT_TRUE(w.battle->interruptQueue.empty());
	// The focus is a link with two ends, and both must be undone: the receiver's focusUnit and its
	// entry in the giver's focusedByUnits.
	EXPECT_FALSE(u->focusUnit);
	EXPECT_TRUE(giver->focusedByUnits.empty());
}

TEST_F(BattleTurnsTest, TheEndOfATurnForgetsUnitsNoUnitOfTheSideSeesNow)
{
	auto ours = addUnit({2, 2, 0}, w.us);
	auto seen = addUnit({6, 6, 0}, w.them);
	auto lost = addUnit({7, 7, 0}, w.them);
	ours->visibleUnits = {ref(seen)};
	// The side still remembers both units, but ours sees only one of them now, so the other has to
	// drop out of both sets.
	w.battle->visibleUnits[w.us] = {ref(seen), ref(lost)};
	w.battle->visibleEnemies[w.us] = {ref(seen), ref(lost)};
	w.battle->endTurnRoutine(w.state);
	EXPECT_EQ(w.battle->visibleUnits[w.us], (std::set<StateRef<BattleUnit>>{ref(seen)}));
	EXPECT_EQ(w.battle->visibleEnemies[w.us], (std::set<StateRef<BattleUnit>>{ref(seen)}));
	// A side that never saw anything has no entry, and gets none.
	w.battle->currentActiveOrganisation = civ;
	w.battle->endTurnRoutine(w.state);
	// Looked up with count because operator[] would itself create the entry whose absence is
	// checked.
	EXPECT_EQ(w.battle->visibleUnits.count(civ), 0u);
}

TEST_F(BattleTurnsTest, ReinforcementsComeAtTheStartOfTheLocationOwnersTurnOnly)
{
	// The countdown belongs to the location's owner, so our own turn start leaves it at 600. The
	// interval is what one step adds back once the countdown has run out.
	w.battle->reinforcementsInterval = 1000;
	w.battle->ticksUntilNextReinforcement = 600;
	w.battle->beginTurn(w.state); // our turn
	EXPECT_EQ(w.battle->ticksUntilNextReinforcement, 600);
	w.battle->currentActiveOrganisation = w.them;
	w.battle->beginTurn(w.state);
	// 600 − 576 = 24: still above 0, no step yet.
	EXPECT_EQ(w.battle->ticksUntilNextReinforcement, 24);
	w.battle->beginTurn(w.state);
	// 24 − 576 = −552, one step: 448.
	EXPECT_EQ(w.battle->ticksUntilNextReinforcement, 448);
}

TEST_F(BattleTurnsTest, SpendingTimeUnitsWithInterruptsLetsAWatcherReact)
{
	auto mover = addUnit({2, 2, 0}, w.us);
	// The mover's reaction value is 30 with all its time units and 24 after spending 10, in both
	// cases well below the watcher's 90.
	mover->agent->modified_stats.reactions = 30;
	mover->agent->current_stats.time_units = 50;
	mover->agent->modified_stats.time_units = 50;
	auto u = watcher({6, 6, 0}, 90, 50);
	u->visibleEnemies.insert(ref(mover));
	u->aiList.aiList = {std::make_shared<DecidingAI>()};
	w.battle->ticksWithoutAction = 50;
	ASSERT_TRUE(mover->spendTU(w.state, 10, true, true, true));
	EXPECT_EQ(w.battle->ticksWithoutAction, 0u);
	EXPECT_EQ(w.battle->interruptQueue.count(ref(u)), 1u);
}

TEST_F(BattleTurnsTest, TwoSidesTakeTurnsThroughTheBattlesUpdate)
{
	// Without the civilians, the other side is last in the order, so each return to us counts a
	// turn: four hand-overs give two.
	w.battle->participants = {w.us, w.them};
	auto ours = addUnit({2, 2, 0}, w.us);
	auto theirs = addUnit({6, 6, 0}, w.them);
	ours->agent->modified_stats.speed = 30;
	theirs->agent->modified_stats.speed = 40;
	w.battle->beginTurn(w.state);
	// Each side ends its turn as soon as it may (as the end-turn command would allow it).
	for (int i = 0; i < 4 * 288; i++)
	{
		// Allowed again before each tick, because every turn start takes the permission back.
		w.battle->turnEndAllowed = true;
		w.battle->update(w.state, 1);
	}
	// 1 + 4 turn starts; the turn count grows when the first side starts again.
	EXPECT_EQ(host.count(GameEventType::NewTurn), 5u);
	EXPECT_EQ(w.battle->currentActiveOrganisation, w.us);
	EXPECT_EQ(w.battle->currentTurn, 2u);
	EXPECT_EQ(ours->agent->modified_stats.time_units, 30);
	EXPECT_EQ(theirs->agent->modified_stats.time_units, 40);
}

TEST_F(BattleTurnsTest, AStunnedUnitGetsUpAfterAFewOfItsSidesTurns)
{
	w.battle->participants = {w.us, w.them};
	auto stunned = addUnit({2, 2, 0}, w.us);
	addUnit({7, 7, 0}, w.them);
	// The most a stun of power 45 (the strongest stunning clip of the synthetic CD) leaves: 45 above
	// the unit's health of 50.
	applyDamageDirect(w.state, *stunned, 1000, false, BodyPart::Body, 45);
	ASSERT_EQ(stunned->stunDamage, 95);
	ASSERT_FALSE(stunned->isConscious());
	// 100 ticks give a body time to fall or get up, yet stay below the 288 quiet ticks that could
	// end a turn, so sides change only through the endTurn calls below.
	const auto step = [&] {
		for (int t = 0; t < 100; t++)
			w.battle->update(w.state, 1);
	};
	step();
	ASSERT_EQ(stunned->current_body_state, BodyState::Downed);
	int turns = 0;
	// Waking and standing up are separate steps, so the loop waits for both. The limit of 20 keeps
	// it from running for ever if the unit never recovers, which is why the state is checked once
	// more afterwards.
	while (turns < 20 && (!stunned->isConscious() || stunned->current_body_state == BodyState::Downed))
	{
		w.battle->endTurn(w.state);
		step();
		// Only a turn of its own side lowers the stun.
		EXPECT_EQ(w.battle->currentActiveOrganisation, w.them);
		EXPECT_EQ(stunned->current_body_state, BodyState::Downed);
		// This hands the turn back to the stunned unit's side, so one pass of the loop is one turn
		// of its own.
		w.battle->endTurn(w.state);
		step();
		turns++;
	}
	EXPECT_TRUE(stunned->isConscious());
	EXPECT_NE(stunned->current_body_state, BodyState::Downed);
	EXPECT_LE(turns, 4) << "the strongest stun lasts a few turns";
	EXPECT_GE(turns, 2) << "and more than one";
}

} // namespace
} // namespace Vantorel
