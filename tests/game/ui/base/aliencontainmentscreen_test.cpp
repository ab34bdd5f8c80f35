// The alien containment screen on the synthetic campaign under Xvfb: aliens destroyed at the
// current base leave its stores and no money moves; a base left over its containment stops the
// closing with the message and keeps the orders, while exactly full passes.
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/radiobutton.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/shared/aequipment.h"
#include "game/ui/base/aliencontainmentscreen.h"
#include "game/ui/components/transactioncontrol.h"
#include "trade_campaign.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;
using List = TransactionScreen::ListType;
constexpr int Destroyed = TransactionStockLedger::MarketIndex;

class AlienContainmentTest : public TestSupport::TradeCampaignTest
{
  protected:
	UString alien;

	void SetUp() override
	{
		TradeCampaignTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		// The synthetic rules hold no live alien and no containment: one loot type becomes an
		// alien of store space 1, and the base gets a containment for 4.
		for (auto &[id, type] : state->agent_equipment)
			if (type && type->type == AEquipmentType::Type::Loot)
			{
				type->bioStorage = true;
				type->store_space = 1;
				alien = id;
				break;
			}
		ASSERT_FALSE(alien.empty());
		addCapacity(firstBase(), FacilityType::Capacity::Aliens, 4);
		ASSERT_TRUE(hasContainment());
	}
	bool hasContainment() const { return firstBase()->alienContainmentExists(); }
	std::shared_ptr<AlienContainmentScreen> open() { return openScreen<AlienContainmentScreen>(); }
	std::shared_ptr<TransactionControl> alienRow(AlienContainmentScreen &screen)
	{
		const auto *rows = screen.getRows(List::Aliens);
		if (!rows || rows->empty())
			return nullptr;
		return rows->front();
	}
	void confirm(AlienContainmentScreen &screen)
	{
		screen.attemptCloseScreen();
		harness->step(2);
		ASSERT_TRUE(topBox());
		harness->clickControl(topBox()->form()->findControl("BUTTON_YES"));
		harness->step(3);
	}
};

TEST_F(AlienContainmentTest, DestroyedAliensLeaveTheStores)
{
	firstBase()->inventoryBioEquipment[alien] = 3;
	const int balance = state->getPlayer()->balance;
	auto screen = open();
	EXPECT_EQ(screen->getListType(), List::Aliens);
	for (const char *id : {"BUTTON_ALIENS", "BUTTON_AGENTS", "BUTTON_VEHICLES"})
		EXPECT_FALSE(ScreenHarness::control<RadioButton>(screen->getForm(), id)->Visible) << id;
	EXPECT_FALSE(ScreenHarness::control<Label>(screen->getForm(), "TEXT_FUNDS_DELTA")->Visible);
	auto row = alienRow(*screen);
	ASSERT_TRUE(row);
	EXPECT_TRUE(row->Visible);
	EXPECT_EQ(row->getLedger().getInitialStock(Destroyed), 0);
	row->getScrollBar()->setValue(2);
	EXPECT_EQ(screen->getAliensDelta(), -2);
	confirm(*screen);
	EXPECT_FALSE(harness->topAs<AlienContainmentScreen>());
	EXPECT_EQ(firstBase()->inventoryBioEquipment[alien], 1u);
	EXPECT_EQ(state->getPlayer()->balance, balance) << "no money moves";
}

TEST_F(AlienContainmentTest, OverCapacityKeepsTheOrdersAndExactlyFullPasses)
{
	// Six aliens in room for four: destroying one leaves five, over the limit.
	firstBase()->inventoryBioEquipment[alien] = 6;
	auto screen = open();
	auto row = alienRow(*screen);
	ASSERT_TRUE(row);
	row->getScrollBar()->setValue(1);
	confirm(*screen);
	auto box = topBox();
	ASSERT_TRUE(box);
	EXPECT_EQ(ScreenHarness::control<Label>(box->form(), "TITLE")->getText(), "ALIEN CONTAINMENT SPACE EXCEEDED");
	EXPECT_EQ(firstBase()->inventoryBioEquipment[alien], 6u);
	EXPECT_EQ(row->getOrder(0, Destroyed), 1) << "the orders are kept";
	harness->clickControl(box->form()->findControl("BUTTON_OK"));
	harness->step(2);

	// Destroying two leaves exactly four: 100 % passes.
	row->getScrollBar()->setValue(2);
	confirm(*screen);
	EXPECT_FALSE(harness->topAs<AlienContainmentScreen>());
	EXPECT_EQ(firstBase()->inventoryBioEquipment[alien], 4u);
}

} // namespace
} // namespace Vantorel
