// Using held items and the medikit in both battle modes.
#include "game/state/battle/battleunit_itemuse.h"
#include "game/state/shared/aequipment.h"
#include "support/battleunit_world.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;

class BattleUnitItemUseTest : public ::testing::Test
{
  protected:
	BattleUnitItemUseTest() { unit = w.addUnit({2, 2, 0}, w.us, 40); }

	sp<AEquipment> hold(AEquipmentType::Type kind, EquipmentSlotType slot = EquipmentSlotType::RightHand)
	{
		return w.giveItem(*unit, w.addItemType(kind), slot);
	}

	int tu() const { return unit->agent->modified_stats.time_units; }

	BattleUnitWorld w;
	sp<BattleUnit> unit;
};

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
	EXPECT_EQ(tu(), 36) << "10 % of 40";
	EXPECT_TRUE(w.battle->scanners.empty()) << "no scanner in turns";
	EXPECT_TRUE(useItem(w.state, *unit, scanner));
	EXPECT_EQ(tu(), 36) << "switching off is free";
	unit->agent->modified_stats.time_units = 3;
	TestSupport::LogCapture log;
	EXPECT_FALSE(useItem(w.state, *unit, scanner));
	EXPECT_FALSE(scanner->inUse);
	EXPECT_TRUE(log.containsText("Notify unsufficient TU for motion scanner"));
}

TEST_F(BattleUnitItemUseTest, ItemsNotInHandOrNotOursAreRefused)
{
	auto pack = hold(AEquipmentType::Type::MediKit, EquipmentSlotType::General);
	TestSupport::LogCapture log;
	EXPECT_FALSE(useItem(w.state, *unit, pack));
	EXPECT_TRUE(log.containsText("attempting to use item that is not in hand or does not belong to us?"));
	auto other = w.addUnit({5, 5, 0});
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
	unit->agent->modified_stats.health = 30;
	EXPECT_FALSE(useMedikit(w.state, *unit, BodyPart::Legs)) << "no wound there";
	unit->fatalWounds[BodyPart::Legs] = 2;
	EXPECT_TRUE(useMedikit(w.state, *unit, BodyPart::Legs));
	EXPECT_TRUE(unit->isHealing);
	EXPECT_EQ(unit->healingBodyPart, BodyPart::Legs);
	EXPECT_EQ(unit->fatalWounds[BodyPart::Legs], 2) << "real time closes nothing at once";
	EXPECT_EQ(tu(), 40);

	w.battle->mode = Battle::Mode::TurnBased;
	EXPECT_FALSE(useMedikit(w.state, *unit, BodyPart::Helmet));
	EXPECT_TRUE(useMedikit(w.state, *unit, BodyPart::Legs));
	EXPECT_EQ(unit->fatalWounds[BodyPart::Legs], 1);
	EXPECT_EQ(unit->agent->modified_stats.health, 35);
	EXPECT_EQ(tu(), 25) << "37.5 % of 40 is 15";
	unit->agent->modified_stats.time_units = 10;
	TestSupport::LogCapture log;
	EXPECT_FALSE(useMedikit(w.state, *unit, BodyPart::Legs));
	EXPECT_EQ(unit->fatalWounds[BodyPart::Legs], 1);
	EXPECT_TRUE(log.containsText("Notify unsufficient TU for medikit"));
}

} // namespace
} // namespace Vantorel
