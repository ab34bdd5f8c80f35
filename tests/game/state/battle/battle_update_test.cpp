// The battle's tick on the battle unit test world: every kind of object steps once per update,
// in the battle's fixed order (seen from a tactical AI that looks at the battle when it is asked
// to think), and the tactical AI list's timing.
#include "game/state/battle/ai/unitai_list.h"
#include "game/state/battle/ai/tacticalai.h"
#include "game/state/battle/battledoor.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battlescanner.h"
#include "game/state/city/doodad.h"
#include "game/state/city/organisation.h"
#include "support/battleunit_world.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;

// What the battle's objects looked like when the tactical AI was asked to think.
struct Seen
{
	// The starting values match none of what the order test expects (47, 3, 17, 285, 3), so a
	// probe that was never asked to think fails there instead of passing by chance.
	int thinks = 0;
	int doorTicks = -1;
	int doodadAge = -1;
	unsigned int itemCollapse = 0;
	int scannerTrace = -1;
	unsigned int unitRegen = 0;
	bool visionPending = false;
};

// Stands in for a side's tactical AI: when asked to think it copies the battle's counters into the
// test's record and orders nothing. A test learns from those copies which objects had already
// stepped at that moment.
class ProbingAI : public TacticalAI
{
  public:
	explicit ProbingAI(Seen &seen) : seen(seen) {}
	std::list<std::pair<std::list<StateRef<BattleUnit>>, AIDecision>> think(GameState &state,
	                                                                       StateRef<Organisation>) override
	{
		auto &battle = *state.current_battle;
		seen.thinks++;
		// The containers are read through begin() and front() without a check for emptiness, so
		// populate() has to run before the first think; on an empty container these reads would be
		// undefined.
		seen.doorTicks = battle.doors.begin()->second->animationTicksRemaining;
		seen.doodadAge = battle.doodads.front()->age;
		seen.itemCollapse = battle.items.front()->ticksUntilCollapse;
		seen.scannerTrace = battle.scanners.begin()->second->movementTicks[0];
		seen.unitRegen = battle.units.begin()->second->regenTicksAccumulated;
		// A pending tile here means the vision refresh of this update has not run yet.
		seen.visionPending = !battle.tilesChangedForVision.empty();
		// An empty list carries no decision, so the probe watches the battle without moving a
		// unit.
		return {};
	}
	// A reference to a local of the test body. The battle in the fixture outlives it, so nothing
	// may ask this AI to think once the body has returned.
	Seen &seen;
};

// Holds a fresh world with two hostile sides for each test. Tests that need objects call
// populate(); the others add just the units they ask about, so that no other object acts on their
// counts.
class BattleUpdateTest : public ::testing::Test
{
  protected:
	BattleUpdateTest()
	{
		// A fixed seed makes any rolls of the tick the same on each run.
		w.state.rng.seed(5);
		w.setHostile(true);
		w.state.player = w.us;
		// The side list that aiBlock.init() is tested against; that test replaces it with one that
		// also names the civilians.
		w.battle->participants = {w.us, w.them};
	}

	// One object of each kind, each with a counter its own tick moves on.
	void populate()
	{
		auto door = std::make_shared<BattleDoor>();
		door->operational = true;
		// Start values are far enough from their ends that the three ticks of the order test
		// finish nothing: 50 goes to 47, the item's 20 to 17, and the doodad ages 0 to 3 of 1000.
		door->animationTicksRemaining = 50;
		door->animationFrameCount = 4;
		w.battle->doors["BATTLEDOOR_1"] = door;
		auto doodad = std::make_shared<Doodad>();
		doodad->temporary = true;
		doodad->lifetime = 1000;
		w.battle->doodads.push_back(doodad);
		auto item = std::make_shared<BattleItem>();
		item->ticksUntilCollapse = 20;
		w.battle->items.push_back(item);
		auto scanner = std::make_shared<BattleScanner>();
		// The vector has to be sized first (38 × 39 = 1482 zeros), because writing cell 0 of an
		// empty one would be out of bounds. Cell 0 alone is watched, going from 288 to 285.
		scanner->movementTicks.assign(38 * 39, 0);
		scanner->movementTicks[0] = 288;
		w.battle->scanners["BATTLESCANNER_1"] = scanner;
		// The regeneration count is set to 0 so that after three ticks it reads exactly 3.
		w.addUnit({2, 2, 0}, w.us)->regenTicksAccumulated = 0;
		// One changed tile gives the vision refresh something to consume; whether it is still in
		// the set tells if the refresh has run.
		w.battle->tilesChangedForVision.insert({2, 3, 0});
	}

	BattleUnitWorld w;
};

TEST_F(BattleUpdateTest, ObjectsStepBeforeTheTacticalAIAndVisionAfterIt)
{
	// The objects must be in place before the update, since the probe reads the first of each
	// kind.
	populate();
	Seen seen;
	w.battle->aiBlock.aiList[w.them] = std::make_shared<ProbingAI>(seen);
	w.battle->update(w.state, 3);
	// One update of 3 ticks asks the AI once, not three times. The assertion stops the test here
	// because without a think the record holds only its start values.
	ASSERT_EQ(seen.thinks, 1);
	// These are the values after the step. Had the AI been asked first, it would have seen 50, 0,
	// 20, 288 and 0.
	EXPECT_EQ(seen.doorTicks, 47);
	EXPECT_EQ(seen.doodadAge, 3);
	EXPECT_EQ(seen.itemCollapse, 17u);
	EXPECT_EQ(seen.scannerTrace, 285);
	EXPECT_EQ(seen.unitRegen, 3u);
	// The vision refresh comes after the AI's decisions.
	EXPECT_TRUE(seen.visionPending);
	// Empty after the update though it was filled when the AI looked, which places the refresh
	// between the two.
	EXPECT_TRUE(w.battle->tilesChangedForVision.empty());
}

TEST_F(BattleUpdateTest, ADoodadThatEndsDuringItsTickLeavesTheWalkIntact)
{
	// Two ticks outlast a lifetime of 1 but not one of 5. The doodads that end stand first and
	// last with the survivor between them, so the walk loses an element at its head and another at
	// its tail.
	for (int lifetime : {1, 5, 1})
	{
		auto doodad = std::make_shared<Doodad>();
		doodad->temporary = true;
		doodad->lifetime = lifetime;
		w.battle->doodads.push_back(doodad);
	}
	w.battle->update(w.state, 2);
	ASSERT_EQ(w.battle->doodads.size(), 1u);
	// An age of 2 shows the survivor was stepped once for the update, neither skipped nor visited
	// twice after its neighbour was removed.
	EXPECT_EQ(w.battle->doodads.front()->age, 2);
}

TEST_F(BattleUpdateTest, TheTacticalAIThinksEvery36TicksAfterItsFirstThink)
{
	Seen seen;
	auto &ai = w.battle->aiBlock;
	ai.aiList[w.them] = std::make_shared<ProbingAI>(seen);
	populate();
	// The delay counts from the last think and is not a countdown: 100 + 10 = 110, so the clock at
	// 109 is one tick early and at 110 the think is due.
	ai.ticksLastThink = 100;
	ai.ticksUntilReThink = 10;
	w.state.gameTime = GameClock(109);
	EXPECT_TRUE(ai.think(w.state).empty());
	EXPECT_EQ(seen.thinks, 0);
	w.state.gameTime = GameClock(110);
	ai.think(w.state);
	EXPECT_EQ(seen.thinks, 1);
	EXPECT_EQ(ai.ticksLastThink, 110u);
	// The think has replaced the delay of 10 by 36 and the last think by the current clock, which
	// puts the next one at 110 + 36 = 146.
	EXPECT_EQ(ai.ticksUntilReThink, 36u);
	// Tick 145 is the last one that must stay quiet; the pair 145 and 146 would catch a comparison
	// that is off by one.
	w.state.gameTime = GameClock(145);
	ai.think(w.state);
	EXPECT_EQ(seen.thinks, 1);
	w.state.gameTime = GameClock(146);
	ai.think(w.state);
	EXPECT_EQ(seen.thinks, 2);
}

TEST_F(BattleUpdateTest, InTurnsOnlyTheActiveSideThinksAndNotDuringInterrupts)
{
	Seen ours, theirs;
	auto &ai = w.battle->aiBlock;
	// Both sides get a probe with a record of its own, so a think by the wrong side shows up in
	// the wrong counter.
	ai.aiList[w.us] = std::make_shared<ProbingAI>(ours);
	ai.aiList[w.them] = std::make_shared<ProbingAI>(theirs);
	populate();
	w.battle->mode = Battle::Mode::TurnBased;
	w.battle->currentActiveOrganisation = w.them;
	// A single entry in the interrupt map is enough to hold back both sides, including the one
	// whose turn it is.
	w.battle->interruptUnits[StateRef<BattleUnit>(&w.state, w.battle->units.begin()->first)] = 5;
	ai.think(w.state);
	EXPECT_EQ(ours.thinks + theirs.thinks, 0);
	// With the map empty again the same call on the same clock lets the active side think, so the
	// interrupt alone was the obstacle.
	w.battle->interruptUnits.clear();
	ai.think(w.state);
	EXPECT_EQ(ours.thinks, 0);
	EXPECT_EQ(theirs.thinks, 1);
	// In real time every side with an AI thinks.
	w.battle->mode = Battle::Mode::RealTime;
	// The clock has not moved since the last think, so the delay is cleared to make the next one
	// due at once.
	ai.ticksUntilReThink = 0;
	ai.think(w.state);
	EXPECT_EQ(ours.thinks, 1);
	// One think from the turn-based part plus one in real time.
	EXPECT_EQ(theirs.thinks, 2);
}

TEST_F(BattleUpdateTest, OnlyTheSidesNoPersonPlaysGetATacticalAI)
{
	w.state.organisations["ORG_CIV"] = std::make_shared<Organisation>();
	const StateRef<Organisation> civ(&w.state, UString("ORG_CIV"));
	w.state.civilian = civ;
	// Three sides cover the three cases: the player, an enemy and the civilians.
	w.battle->participants = {w.us, w.them, civ};
	w.state.gameTime = GameClock(5000);

	w.battle->aiBlock.init(w.state);
	// count() is used because operator[] would insert an empty entry for the player while looking
	// for it.
	EXPECT_EQ(w.battle->aiBlock.aiList.count(w.us), 0u);
	// A missing AI would read as a null pointer here, and the assertion stops before the next line
	// dereferences it.
	ASSERT_TRUE(w.battle->aiBlock.aiList[w.them]);
	EXPECT_EQ(w.battle->aiBlock.aiList[w.them]->type, TacticalAI::Type::Vanilla);
	EXPECT_TRUE(w.battle->aiBlock.aiList[civ]);
	// init() takes the current clock as the last think, so the first real one falls at 5000 plus
	// the delay. The delay is checked by its bound alone: the think comes before tick 5144.
	EXPECT_EQ(w.battle->aiBlock.ticksLastThink, 5000u);
	EXPECT_LT(w.battle->aiBlock.ticksUntilReThink, 144u);

	// In hotseat only the civilians are left to an AI; a loaded AI is kept.
	BattleUnitWorld hot;
	hot.state.organisations["ORG_CIV"] = std::make_shared<Organisation>();
	const StateRef<Organisation> hotCiv(&hot.state, UString("ORG_CIV"));
	hot.state.civilian = hotCiv;
	hot.state.player = hot.us;
	// In hotseat people play both fighting sides, so neither may receive an AI although one of
	// them is not `player`.
	hot.battle->hotseat = true;
	hot.battle->participants = {hot.us, hot.them, hotCiv};
	auto kept = std::make_shared<TacticalAIVanilla>();
	// An entry present before init() stands for an AI that came with a loaded battle; replacing it
	// would lose its state.
	hot.battle->aiBlock.aiList[hotCiv] = kept;
	hot.battle->aiBlock.init(hot.state);
	// The size is checked before the lookup below, since operator[] could add an entry and spoil
	// the count.
	EXPECT_EQ(hot.battle->aiBlock.aiList.size(), 1u);
	EXPECT_EQ(hot.battle->aiBlock.aiList[hotCiv], kept);
}

TEST_F(BattleUpdateTest, TheVanillaTurnStartRunsTheUpkeepOfTheConsciousUnitsOfItsSide)
{
	auto ours = w.addUnit({2, 2, 0}, w.us);
	auto theirs = w.addUnit({6, 6, 0}, w.them);
	auto stunned = w.addUnit({7, 6, 0}, w.them);
	// Stun this high leaves the unit unconscious. It belongs to the side whose turn starts, so its
	// state alone is the reason for passing it over.
	stunned->stunDamage = 1000;
	for (auto &u : {ours, theirs, stunned})
	{
		// The unit's AI list has to be built first, because the result of findVanillaAI() is
		// dereferenced right away.
		initUnitAIList(w.state, *u);
		findVanillaAI(*u)->enemySpotted = true;
	}
	// Just the enemy side gets a tactical AI, so the second call below finds none for `us` and
	// must do nothing.
	w.battle->aiBlock.aiList[w.them] = std::make_shared<TacticalAIVanilla>();
	w.battle->aiBlock.beginTurnRoutine(w.state, w.them);
	w.battle->aiBlock.beginTurnRoutine(w.state, w.us); // no AI: nothing
	// The upkeep passes the turn's report on: spotted becomes "spotted at the last upkeep".
	EXPECT_TRUE(findVanillaAI(*theirs)->enemySpottedPrevious);
	// The flag is moved, not copied: it is cleared for the new turn once the previous-turn flag
	// has taken it over.
	EXPECT_FALSE(findVanillaAI(*theirs)->enemySpotted);
	// Still set, as this side's turn start ran no upkeep. The stunned unit keeps its flag for the
	// other reason.
	EXPECT_TRUE(findVanillaAI(*ours)->enemySpotted);
	EXPECT_TRUE(findVanillaAI(*stunned)->enemySpotted);
}

TEST_F(BattleUpdateTest, InTurnsEachUpdateIsOneHandOverCallWhateverItsTicks)
{
	w.battle->mode = Battle::Mode::TurnBased;
	w.battle->currentActiveOrganisation = w.us;
	w.battle->reinforcementsInterval = 10;
	// Five ticks are left and the first update brings ten, so a count of ticks would have run out
	// and changed this value.
	w.battle->ticksUntilNextReinforcement = 5;
	w.battle->update(w.state, 10);
	w.battle->update(w.state, 1);
	// Two calls of 10 and 1 ticks count as 2, not 11.
	EXPECT_EQ(w.battle->ticksWithoutAction, 2u);
	// Reinforcements count turns there, not ticks.
	EXPECT_EQ(w.battle->ticksUntilNextReinforcement, 5);
}

TEST_F(BattleUpdateTest, APatrolDecisionMovesTheGroupTogetherInItsModes)
{
	auto first = w.addUnit({1, 1, 0}, w.them);
	auto second = w.addUnit({2, 1, 0}, w.them);
	AIDecision decision;
	decision.movement = std::make_shared<AIMovement>();
	decision.movement->type = AIMovement::Type::Patrol;
	decision.movement->targetLocation = {7, 7, 0};
	decision.movement->kneelingMode = KneelingMode::Kneeling;
	decision.movement->movementMode = MovementMode::Walking;
	// The whole group is handed over in one call, with references built from the units' ids.
	executeGroupAIDecision(w.state, decision,
	                       {StateRef<BattleUnit>(&w.state, first->id), StateRef<BattleUnit>(&w.state, second->id)});
	for (auto &u : {first, second})
	{
		EXPECT_EQ(u->kneeling_mode, KneelingMode::Kneeling);
		EXPECT_EQ(u->movement_mode, MovementMode::Walking);
		// The assertion guards front() on the next line, which is undefined on an empty list.
		ASSERT_FALSE(u->missions.empty());
		EXPECT_EQ(u->missions.front()->type, BattleUnitMission::Type::GotoLocation);
	}
	// Not a patrol: the unit's own mission to the target.
	auto third = w.addUnit({3, 1, 0}, w.them);
	// The same decision object is reused, so its target and modes stay and just the movement type
	// differs. One unit alone is enough for this path.
	decision.movement->type = AIMovement::Type::Advance;
	executeGroupAIDecision(w.state, decision, {StateRef<BattleUnit>(&w.state, third->id)});
	ASSERT_FALSE(third->missions.empty());
	EXPECT_EQ(third->missions.front()->type, BattleUnitMission::Type::GotoLocation);
	// Here the exact tile is required, whereas the patrol loop above checks just the kind of
	// mission.
	EXPECT_EQ(third->missions.front()->targetLocation, (Vec3<int>{7, 7, 0}));
}

TEST_F(BattleUpdateTest, ADecisionsNameShowsItsParts)
{
	AIDecision decision;
	EXPECT_TRUE(decision.isEmpty());
	// Both parts are null in a fresh decision, and each is named in its own place instead of being
	// left out.
	EXPECT_EQ(decision.getName(), "Action: [NULL] Movement: [NULL]");
	decision.movement = std::make_shared<AIMovement>();
	decision.movement->type = AIMovement::Type::Retreat;
	EXPECT_FALSE(decision.isEmpty());
	// The movement's target was not set, so the text shows its default of zeros. One part is
	// enough to make the decision count as not empty.
	EXPECT_EQ(decision.getName(), "Action: [NULL] Movement: [Retreat to {0,0,0}]");
}

TEST_F(BattleUpdateTest, AShotInFlightKeepsTheTurnGoingAndIsSeenByEverySide)
{
	w.battle->mode = Battle::Mode::TurnBased;
	w.battle->currentActiveOrganisation = w.us;
	auto shot = std::make_shared<Projectile>();
	// The half tiles are dropped when the place is reported: {3.5, 4.5, 0.5} becomes tile {3, 4,
	// 0}.
	shot->position = {3.5f, 4.5f, 0.5f};
	// The delay is far longer than the single tick of the update, so the shot is still waiting in
	// its place when the action is looked for.
	shot->delay_ticks_remaining = 1000;
	w.battle->projectiles.insert(shot);
	// A value other than zero is needed to see the reset; the side did not fire the shot, yet
	// counts as having seen it.
	w.battle->ticksWithoutSeenAction[w.them] = 40;
	w.battle->update(w.state, 1);
	EXPECT_EQ(w.battle->ticksWithoutAction, 0u);
	EXPECT_EQ(w.battle->ticksWithoutSeenAction[w.them], 0u);
	EXPECT_EQ(w.battle->lastSeenActionLocation[w.them], (Vec3<int>{3, 4, 0}));
	w.battle->projectiles.clear();
	w.battle->update(w.state, 1);
	// With the shot gone the idle count starts again from the 0 it was held at.
	EXPECT_EQ(w.battle->ticksWithoutAction, 1u);
}

TEST_F(BattleUpdateTest, AScannerSwitchedOffLeavesTheBattle)
{
	auto unit = w.addUnit({2, 2, 0}, w.us);
	auto type = w.addItemType(AEquipmentType::Type::MotionScanner);
	auto item = w.giveItem(*unit, type, EquipmentSlotType::RightHand);
	const auto scanner = w.battle->addScanner(w.state, *item);
	// The scanner must be there before the removal, or the empty map afterwards would prove
	// nothing.
	ASSERT_EQ(w.battle->scanners.size(), 1u);
	w.battle->removeScanner(w.state, *item);
	EXPECT_TRUE(w.battle->scanners.empty());
	// Removal also clears the item's own link, so the item is not left naming a scanner that is no
	// longer in the battle.
	EXPECT_TRUE(item->battleScanner.id.empty());
	(void)scanner;
}

} // namespace
} // namespace Vantorel
