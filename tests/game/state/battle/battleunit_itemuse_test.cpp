// Using held items and the medikit in both battle modes; wounds bleeding and healing over time.
#include "game/state/battle/battlescanner.h"
#include "game/state/battle/battleunit_itemuse.h"
#include "game/state/battle/battleunit_wounds.h"
#include "game/state/shared/aequipment.h"
#include "support/battleunit_world.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;

// Drives one unit of the player's side, standing at {2, 2, 0} with 40 time units, through useItem
// and useMedikit, checking the answer, the item's inUse flag, the time units left and the wounds.
// The battle starts in real time, and a test switches the mode by hand once the real-time half is
// checked, so what the first half left behind carries into the second. The wound tests build on
// the same unit and move time forward through its update, or call its periodic effects directly
// where turns replace the clock.
class BattleUnitItemUseTest : public ::testing::Test
{
  protected:
	BattleUnitItemUseTest() { unit = w.addUnit({2, 2, 0}, w.us, 40); }

	// Adds a new item type of this kind and puts one item of it on the unit. The slot matters,
	// because useItem accepts an item only from a hand.
	sp<AEquipment> hold(AEquipmentType::Type kind, EquipmentSlotType slot = EquipmentSlotType::RightHand)
	{
		return w.giveItem(*unit, w.addItemType(kind), slot);
	}

	int tu() const { return unit->agent->modified_stats.time_units; }

	BattleUnitWorld w;
	sp<BattleUnit> unit;
};

// useItem is a switch here: each accepted use flips inUse. In real time the battle's scanner map
// has to grow and shrink with the flag, while in turns the flag flips alone.
TEST_F(BattleUnitItemUseTest, AMotionScannerRunsAScannerInRealTimeAndCostsTimeUnitsInTurns)
{
	auto scanner = hold(AEquipmentType::Type::MotionScanner);
	EXPECT_TRUE(useItem(w.state, *unit, scanner));
	EXPECT_TRUE(scanner->inUse);
	EXPECT_EQ(w.battle->scanners.size(), 1u);
	EXPECT_TRUE(useItem(w.state, *unit, scanner));
	EXPECT_FALSE(scanner->inUse);
	EXPECT_TRUE(w.battle->scanners.empty());

	w.battle->mode = Battle::Mode::TurnBased;
	EXPECT_TRUE(useItem(w.state, *unit, scanner));
	// The price is 10 % of the 40 maximum, so 40 − 4 = 36. Switching off afterwards must leave the
	// 36 alone.
	EXPECT_EQ(tu(), 36) << "10 % of 40";
	EXPECT_TRUE(w.battle->scanners.empty()) << "no scanner in turns";
	EXPECT_TRUE(useItem(w.state, *unit, scanner));
	EXPECT_EQ(tu(), 36) << "switching off is free";
	// Below the price of 4, so switching on is refused. A price taken from the time units left
	// would round down to nothing and let it through.
	unit->agent->modified_stats.time_units = 3;
	TestSupport::LogCapture log;
	EXPECT_FALSE(useItem(w.state, *unit, scanner));
	EXPECT_FALSE(scanner->inUse);
	EXPECT_TRUE(log.containsText("Notify unsufficient TU for motion scanner"));
}

TEST_F(BattleUnitItemUseTest, AScannerSwitchedOnKeepsTheOneItRunsAlreadyAndFollowsItsHolder)
{
	// Carried in from another hand or a save: the item runs a scanner while marked unused.
	auto scanner = hold(AEquipmentType::Type::MotionScanner);
	scanner->ownerUnit.clear();
	// Adding the scanner directly bypasses useItem, so the battle has one running while the item's
	// inUse is still false.
	const auto running = w.battle->addScanner(w.state, *scanner);
	ASSERT_EQ(w.battle->scanners.size(), 1u);
	EXPECT_TRUE(useItem(w.state, *unit, scanner));
	EXPECT_TRUE(scanner->inUse);
	EXPECT_EQ(w.battle->scanners.size(), 1u) << "no second scanner for one item";
	// The id has to stay the same: the item must take up the scanner it already refers to, not
	// replace it with another and leave the count at one.
	EXPECT_EQ(scanner->battleScanner.id, running.id);
	// Switched off and on again: a new one, held by the unit at its tile.
	EXPECT_TRUE(useItem(w.state, *unit, scanner));
	EXPECT_TRUE(useItem(w.state, *unit, scanner));
	ASSERT_EQ(w.battle->scanners.size(), 1u);
	const auto &fresh = *w.battle->scanners.begin()->second;
	EXPECT_EQ(fresh.holder.id, unit->id);
	EXPECT_EQ(fresh.lastPosition, (Vec3<int>{2, 2, 0}));
}

TEST_F(BattleUnitItemUseTest, ItemsNotInHandOrNotOursAreRefused)
{
	// The General slot is not a hand, so the unit's own medikit is refused there.
	auto pack = hold(AEquipmentType::Type::MediKit, EquipmentSlotType::General);
	TestSupport::LogCapture log;
	EXPECT_FALSE(useItem(w.state, *unit, pack));
	EXPECT_TRUE(log.containsText("attempting to use item that is not in hand or does not belong to us?"));
	auto other = w.addUnit({5, 5, 0});
	// The medikit goes into the hand of the fixture's unit, not of the other one. The other unit's
	// attempt must fail without touching inUse, and the holder's attempt then succeeds with the
	// same item.
	auto theirs = hold(AEquipmentType::Type::MediKit);
	EXPECT_FALSE(useItem(w.state, *other, theirs));
	EXPECT_FALSE(theirs->inUse);
	EXPECT_TRUE(useItem(w.state, *unit, theirs));
	EXPECT_TRUE(theirs->inUse);
	EXPECT_FALSE(useItem(w.state, *unit, hold(AEquipmentType::Type::Loot))) << "nothing to use";
}

TEST_F(BattleUnitItemUseTest, UsingAPopperKillsTheUser)
{
	EXPECT_TRUE(useItem(w.state, *unit, hold(AEquipmentType::Type::Popper)));
	EXPECT_TRUE(unit->agent->isDead());
}

TEST_F(BattleUnitItemUseTest, TheMedikitMarksTreatmentInRealTimeAndClosesAWoundInTurns)
{
	// Well under the maximum of 50, so the 5 points a closed wound gives back show in full.
	unit->agent->modified_stats.health = 30;
	EXPECT_FALSE(useMedikit(w.state, *unit, BodyPart::Legs)) << "no wound there";
	// Two wounds, so that one is still open after the turn-based treatment and the refusal for
	// lack of time units has a wound to act on.
	unit->fatalWounds[BodyPart::Legs] = 2;
	EXPECT_TRUE(useMedikit(w.state, *unit, BodyPart::Legs));
	// In real time the call only records which part is under treatment; the wound step closes the
	// wound later, and no time units are taken.
	EXPECT_TRUE(unit->isHealing);
	EXPECT_EQ(unit->healingBodyPart, BodyPart::Legs);
	EXPECT_EQ(unit->fatalWounds[BodyPart::Legs], 2) << "real time closes nothing at once";
	EXPECT_EQ(tu(), 40);

	w.battle->mode = Battle::Mode::TurnBased;
	// The helmet has no wound, so the use is refused before anything is paid. Had it cost 15 as
	// well, the 25 expected below would be 10.
	EXPECT_FALSE(useMedikit(w.state, *unit, BodyPart::Helmet));
	EXPECT_TRUE(useMedikit(w.state, *unit, BodyPart::Legs));
	EXPECT_EQ(unit->fatalWounds[BodyPart::Legs], 1);
	EXPECT_EQ(unit->agent->modified_stats.health, 35);
	EXPECT_EQ(tu(), 25) << "37.5 % of 40 is 15";
	// 10 is less than the 15 a treatment costs, so the wound count has to stay at 1.
	unit->agent->modified_stats.time_units = 10;
	TestSupport::LogCapture log;
	EXPECT_FALSE(useMedikit(w.state, *unit, BodyPart::Legs));
	EXPECT_EQ(unit->fatalWounds[BodyPart::Legs], 1);
	EXPECT_TRUE(log.containsText("Notify unsufficient TU for medikit"));
}


// Wounds over time: the unit world's agent has 50 health at most; a wound step is four seconds.
class BattleUnitWoundsTest : public BattleUnitItemUseTest
{
  protected:
	int health() const { return unit->agent->modified_stats.health; }
	// Passes whole wound steps in slices of 4 ticks. This ends exactly on a step as long as
	// woundStepTicks is a multiple of 4.
	void runSteps(int steps)
	{
		for (int i = 0; i < steps; i++)
			for (unsigned int t = 0; t < BattleUnitWounds::woundStepTicks; t += 4)
				unit->update(w.state, 4);
	}
};

TEST_F(BattleUnitWoundsTest, OpenWoundsBleedOnePointEachPerStepUntilTheUnitDies)
{
	// Three open wounds take 3 points a step: 10, 7, 4, 1, and the fourth step goes below zero.
	unit->agent->modified_stats.health = 10;
	unit->fatalWounds[BodyPart::Legs] = 2;
	unit->fatalWounds[BodyPart::LeftArm] = 1;
	// The condition t + 4 < woundStepTicks makes one slice fewer than a full step; the single
	// update after the first check completes it.
	for (unsigned int t = 0; t + 4 < BattleUnitWounds::woundStepTicks; t += 4)
		unit->update(w.state, 4);
	EXPECT_EQ(health(), 10) << "nothing before the first step";
	unit->update(w.state, 4);
	EXPECT_EQ(health(), 7);
	runSteps(2);
	EXPECT_EQ(health(), 1);
	EXPECT_FALSE(unit->isDead());
	runSteps(1);
	EXPECT_TRUE(unit->isDead()) << "bleeding kills";
	// The body may still be changing into the dead state, so either the current or the target
	// state counts.
	EXPECT_EQ(unit->current_body_state == BodyState::Dead || unit->target_body_state == BodyState::Dead, true);
}

TEST_F(BattleUnitWoundsTest, ATreatedWoundStopsBleedingAndHealsTowardTheMaximum)
{
	unit->agent->modified_stats.health = 30;
	unit->fatalWounds[BodyPart::Legs] = 2;
	unit->fatalWounds[BodyPart::Body] = 1;
	ASSERT_TRUE(useMedikit(w.state, *unit, BodyPart::Legs));
	runSteps(1);
	// The body's wound bleeds 1; the legs stop bleeding and one closes, +5.
	EXPECT_EQ(unit->fatalWounds[BodyPart::Legs], 1);
	// 30 − 1 + 5 = 34. Were the treated legs still bleeding, their two wounds would take 2 more.
	EXPECT_EQ(health(), 34);
	EXPECT_TRUE(unit->isHealing);
	runSteps(1);
	EXPECT_EQ(unit->fatalWounds[BodyPart::Legs], 0);
	// 34 − 1 + 5 = 38. The last leg wound closes in this step, which also ends the treatment.
	EXPECT_EQ(health(), 38);
	EXPECT_FALSE(unit->isHealing) << "the treated part has no wound left";
	runSteps(1);
	EXPECT_EQ(health(), 37) << "the untreated wound bleeds on";

	// Healing never lifts health above the maximum.
	unit->fatalWounds[BodyPart::Body] = 0;
	unit->fatalWounds[BodyPart::Helmet] = 1;
	// Closing the wound would give 48 + 5 = 53, which has to be cut to the maximum of 50.
	unit->agent->modified_stats.health = 48;
	ASSERT_TRUE(useMedikit(w.state, *unit, BodyPart::Helmet));
	runSteps(1);
	EXPECT_EQ(health(), 50);
	EXPECT_FALSE(unit->isHealing);
	// The step is used up with no ticks left over, so a wound opened now would wait a full step
	// before it bleeds.
	EXPECT_EQ(unit->woundTicksAccumulated, 0u);
	runSteps(1);
	EXPECT_EQ(health(), 50) << "no wound, no treatment: nothing changes";
}

TEST_F(BattleUnitWoundsTest, TurnBasedWoundsBleedAtTheTurnsStartNotByTheClock)
{
	w.battle->mode = Battle::Mode::TurnBased;
	unit->agent->modified_stats.health = 20;
	unit->fatalWounds[BodyPart::RightArm] = 3;
	// Two full steps of clock time pass and the three wounds take nothing, because in turns update
	// leaves bleeding to the periodic effects.
	runSteps(2);
	EXPECT_EQ(health(), 20);
	unit->updatePeriodicEffects(w.state);
	// One call is one turn's bleeding: 20 − 3 = 17.
	EXPECT_EQ(health(), 17);
	// Bleeding into unconsciousness collapses the unit.
	unit->stunDamage = 15;
	// Health goes from 17 to 14, under the stun damage of 15 just set. The unit passes out, but
	// health above zero keeps it alive.
	unit->updatePeriodicEffects(w.state);
	EXPECT_EQ(health(), 14);
	EXPECT_FALSE(unit->isConscious());
	EXPECT_FALSE(unit->isDead());
}

} // namespace
} // namespace Vantorel
