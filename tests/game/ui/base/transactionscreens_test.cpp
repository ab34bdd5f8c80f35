// The buy and sell and transfer screens on the synthetic campaign under Xvfb: ten of an item
// bought with the row's arrow and the confirmation box, charged at once and delivered to the
// base later; an item sold for money; the closing protocol without orders; the funds check;
// the lists and totals; in the default and the smallest window, a row's arrows as the only things
// on it that look like buttons, clicked where they are drawn; in a 1280 x 720 window, the two
// vehicle equipment tabs each listing its own kind and the item sheet following the pointer
// over a row's name and bar; an agent and items moved to a second base, the items by ferry; and a
// transfer refused for want of quarters.
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/radiobutton.h"
#include "forms/scrollbar.h"
#include "framework/image.h"
#include "framework/rect.h"
#include "framework/strings.h"
#include "game/state/city/city.h"
#include "game/state/city/facility.h"
#include "game/state/city/scenery.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/shared/aequipment.h"
#include "game/ui/base/aliencontainmentscreen.h"
#include "game/ui/base/basescreen.h"
#include "game/ui/base/basestage.h"
#include "game/ui/base/buyandsellscreen.h"
#include "game/ui/base/recruitscreen.h"
#include "game/ui/base/researchscreen.h"
#include "game/ui/base/researchselect.h"
#include "game/ui/base/vequipscreen.h"
#include "game/ui/base/transferscreen.h"
#include "game/ui/components/transactioncontrol.h"
#include "support/synthetic_cd.h"
#include "trade_campaign.h"
#include <SDL.h>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;
using List = TransactionScreen::ListType;
constexpr int Market = TransactionStockLedger::MarketIndex;

class BuyAndSellTest : public TestSupport::TradeCampaignTest
{
  protected:
	std::shared_ptr<BuyAndSellScreen> open() { return openScreen<BuyAndSellScreen>(); }
	// The agent equipment row the player can buy ten of (on sale, a willing maker, enough
	// money and market stock); empty when the campaign has none.
	std::shared_ptr<TransactionControl> buyableRow(BuyAndSellScreen &screen)
	{
		const auto *rows = screen.getRows(List::AgentEquipment);
		if (!rows)
			return nullptr;
		for (const auto &row : *rows)
			if (row->price > 0 && !row->manufacturerHostile && !row->manufacturerUnavailable && !row->isAmmo &&
			    row->getLedger().getInitialStock(Market) >= 10 && int64_t(row->price) * 10 < state->getPlayer()->balance &&
			    firstBase()->getUsage(*state, FacilityType::Capacity::Stores, row->storeSpace * 10) <= 100.0f)
				return row;
		return nullptr;
	}
	// The screen open on its agent equipment list.
	std::shared_ptr<BuyAndSellScreen> openOnAgentEquipment()
	{
		auto screen = open();
		screen->showListType(List::AgentEquipment);
		harness->step(2);
		return screen;
	}
	// The first priced agent equipment row (no ammunition) of which the first base holds at
	// least `held`; empty when there is none.
	std::shared_ptr<TransactionControl> sellableRow(BuyAndSellScreen &screen, int held)
	{
		for (const auto &candidate : *screen.getRows(List::AgentEquipment))
			if (candidate->price > 0 && !candidate->isAmmo && candidate->getLedger().getInitialStock(0) >= held)
				return candidate;
		return nullptr;
	}
	// The screen open on its agent equipment list, and its first sellable row of which the base
	// holds two (empty when there is none).
	std::shared_ptr<TransactionControl> openOnSellableRow(std::shared_ptr<BuyAndSellScreen> &screen)
	{
		screen = openOnAgentEquipment();
		return sellableRow(*screen, 2);
	}
	void pressOk(const std::shared_ptr<BuyAndSellScreen> &screen)
	{
		harness->clickControl(ScreenHarness::control<GraphicButton>(screen->getForm(), "BUTTON_OK"));
		harness->step(2);
	}
};

TEST_F(BuyAndSellTest, TenBoughtAreChargedAndDeliveredLater)
{
	addStores();
	auto base = firstBase();
	auto screen = open();
	auto agentsButton = ScreenHarness::control<RadioButton>(screen->getForm(), "BUTTON_AGENTS");
	ASSERT_TRUE(agentsButton);
	harness->clickControl(agentsButton);
	harness->step(2);
	EXPECT_EQ(screen->getListType(), List::AgentEquipment);
	auto row = buyableRow(*screen);
	ASSERT_TRUE(row) << "the campaign offers no agent equipment to buy";
	const UString item = row->itemId;
	const int held = int(base->inventoryAgentEquipment[item]);
	const int balance = state->getPlayer()->balance;
	const int price = row->price;

	// With the market on the right, the left arrow moves goods from the market to the base.
	clickArrow(screen, row, true, 10);
	EXPECT_EQ(row->getOrder(0, Market), -10);
	EXPECT_EQ(row->getStockLeftLabel()->getText(), std::to_string(held + 10));
	EXPECT_EQ(row->getDeltaLeftLabel()->getText(), "+10");
	EXPECT_EQ(screen->getFundsDelta(), -10 * int64_t(price));
	auto funds = ScreenHarness::control<Label>(screen->getForm(), "TEXT_FUNDS");
	ASSERT_TRUE(funds);
	EXPECT_EQ(funds->getText(), formatAsCurrency(balance - 10 * price));

	harness->press(SDLK_RETURN);
	harness->step(2);
	ASSERT_TRUE(topBox()) << "orders pending: the confirmation box";
	answerBoxes();
	EXPECT_FALSE(harness->topAs<BuyAndSellScreen>()) << "the screen closed; boxes: " << ::testing::PrintToString(answered);
	EXPECT_EQ(state->getPlayer()->balance, balance - 10 * price) << "charged at once";
	EXPECT_EQ(int(base->inventoryAgentEquipment[item]), held) << "not yet delivered";

	// The goods wait as cargo for the base at the maker's building until one of the city's
	// ferries calls there and brings them.
	EXPECT_EQ(cargoFor(base, item), 10);
	EXPECT_TRUE(passDaysUntil([&] { return int(base->inventoryAgentEquipment[item]) == held + 10; }, 2))
	    << "not delivered within two days; still waiting: " << cargoFor(base, item);
	EXPECT_EQ(int(base->inventoryAgentEquipment[item]), held + 10) << "ten delivered to the base";
	EXPECT_EQ(cargoFor(base, item), 0);
}

TEST_F(BuyAndSellTest, SellingEarnsTheMarketPrice)
{
	auto base = firstBase();
	std::shared_ptr<BuyAndSellScreen> screen;
	auto row = openOnSellableRow(screen);
	ASSERT_TRUE(row) << "the starting base holds nothing to sell";
	const UString item = row->itemId;
	const int held = int(base->inventoryAgentEquipment[item]);
	const int balance = state->getPlayer()->balance;
	const int price = row->price;
	const int marketStock = state->economy[item].currentStock;

	clickArrow(screen, row, false, 2);
	EXPECT_EQ(row->getOrder(0, Market), 2);
	EXPECT_EQ(row->getDeltaLeftLabel()->getText(), "-2");
	EXPECT_FALSE(row->getDeltaRightLabel()->Visible);
	auto delta = ScreenHarness::control<Label>(screen->getForm(), "TEXT_FUNDS_DELTA");
	ASSERT_TRUE(delta);
	EXPECT_EQ(delta->getText(), "+" + formatAsCurrency(2 * price));

	pressOk(screen);
	answerBoxes();
	EXPECT_FALSE(harness->topAs<BuyAndSellScreen>());
	EXPECT_EQ(state->getPlayer()->balance, balance + 2 * price);
	EXPECT_EQ(int(base->inventoryAgentEquipment[item]), held - 2);
	EXPECT_EQ(state->economy[item].currentStock, marketStock + 2);
}

TEST_F(BuyAndSellTest, AHostileMakerRefusesThePurchaseWithABox)
{
	auto screen = open();
	screen->showListType(List::AgentEquipment);
	harness->step(2);
	std::shared_ptr<TransactionControl> row;
	for (const auto &candidate : *screen->getRows(List::AgentEquipment))
		if (candidate->manufacturerHostile && candidate->getLedger().getInitialStock(Market) > 0)
		{
			row = candidate;
			break;
		}
	ASSERT_TRUE(row) << "the campaign has no hostile maker on the market";
	const int before = row->getScrollBar()->getValue();
	clickArrow(screen, row, true, 1);
	EXPECT_EQ(row->getScrollBar()->getValue(), before) << "the bar springs back";
	EXPECT_EQ(row->getOrder(0, Market), 0);
	auto box = topBox();
	ASSERT_TRUE(box);
	EXPECT_EQ(ScreenHarness::control<Label>(box->form(), "TITLE")->getText(), toUpper(row->manufacturerName));
	EXPECT_EQ(ScreenHarness::control<Label>(box->form(), "TEXT")->getText(),
	          "Order canceled by the hostile manufacturer.");
}

TEST_F(BuyAndSellTest, NothingOrderedClosesAtOnceAndEscapeIsOk)
{
	open();
	harness->press(SDLK_ESCAPE);
	harness->step(3);
	EXPECT_FALSE(topBox());
	EXPECT_FALSE(harness->topAs<BuyAndSellScreen>());
}

TEST_F(BuyAndSellTest, PurchasesBeyondTheFundsAreRefused)
{
	addStores();
	auto screen = open();
	screen->showListType(List::AgentEquipment);
	harness->step(2);
	auto row = buyableRow(*screen);
	ASSERT_TRUE(row);
	clickArrow(screen, row, true, 3);
	// Exactly the funds: passes; one more: refused.
	const int64_t cost = -screen->getFundsDelta();
	ASSERT_GT(cost, 0);
	EXPECT_TRUE(balanceCovers(cost, -cost));
	EXPECT_FALSE(balanceCovers(cost - 1, -cost));
	EXPECT_FALSE(balanceCovers(INT32_MAX, int64_t(INT32_MIN) * 2)) << "no wrap in 64 bits";
	EXPECT_FALSE(balanceCovers(INT32_MAX - 10, 11)) << "a total the balance cannot hold";
	state->getPlayer()->balance = int(cost - 1);
	const auto inventory = firstBase()->inventoryAgentEquipment;
	screen->closeScreen();
	harness->step(2);
	auto box = topBox();
	ASSERT_TRUE(box);
	auto title = box->form()->findControlTyped<Label>("TITLE");
	ASSERT_TRUE(title);
	EXPECT_EQ(title->getText(), "FUNDS EXCEEDED");
	EXPECT_EQ(row->getOrder(0, Market), -3) << "the orders are kept";
	EXPECT_EQ(firstBase()->inventoryAgentEquipment, inventory);
	EXPECT_EQ(state->getPlayer()->balance, cost - 1);
}

// A sale whose money the balance cannot hold is refused with the funds box; nothing is lost.
TEST_F(BuyAndSellTest, ASaleBeyondTheLargestBalanceIsRefused)
{
	auto base = firstBase();
	std::shared_ptr<BuyAndSellScreen> screen;
	auto row = openOnSellableRow(screen);
	ASSERT_TRUE(row) << "the starting base holds nothing to sell";
	const UString item = row->itemId;
	const auto held = base->inventoryAgentEquipment[item];
	state->getPlayer()->balance = INT32_MAX - row->price;
	clickArrow(screen, row, false, 2);
	ASSERT_EQ(row->getOrder(0, Market), 2);
	pressOk(screen);
	ASSERT_TRUE(topBox()) << "the confirmation";
	harness->clickControl(topBox()->form()->findControl("BUTTON_YES"));
	harness->step(3);
	auto box = topBox();
	ASSERT_TRUE(box);
	EXPECT_EQ(ScreenHarness::control<Label>(box->form(), "TITLE")->getText(), "FUNDS EXCEEDED");
	EXPECT_EQ(state->getPlayer()->balance, INT32_MAX - row->price);
	EXPECT_EQ(base->inventoryAgentEquipment[item], held);
	EXPECT_EQ(row->getOrder(0, Market), 2) << "the orders are kept";
}

// A sale to a market whose stock is near the end of int (a mod or save) fills it to the end.
TEST_F(BuyAndSellTest, ASaleToAFullMarketHoldsItsStockAtTheEnd)
{
	std::shared_ptr<BuyAndSellScreen> screen;
	auto row = openOnSellableRow(screen);
	ASSERT_TRUE(row) << "the starting base holds nothing to sell";
	state->economy[row->itemId].currentStock = INT32_MAX - 1;
	clickArrow(screen, row, false, 2);
	ASSERT_EQ(row->getOrder(0, Market), 2);
	pressOk(screen);
	answerBoxes();
	EXPECT_FALSE(harness->topAs<BuyAndSellScreen>());
	EXPECT_EQ(state->economy[row->itemId].currentStock, INT32_MAX);
}

// An item not yet researched that the base holds and the market prices is neither sold nor
// bought: the row's arrows move nothing, and OK changes neither the funds nor the stores.
TEST_F(BuyAndSellTest, AnUnresearchedItemIsNotSold)
{
	auto base = firstBase();
	std::shared_ptr<AEquipmentType> type;
	UString id;
	for (const auto &[key, candidate] : state->agent_equipment)
		if (candidate && !candidate->bioStorage && candidate->type != AEquipmentType::Type::Ammo &&
		    base->inventoryAgentEquipment[key] >= 2 && state->economy.count(key))
		{
			type = candidate;
			id = key;
			break;
		}
	ASSERT_TRUE(type) << "the starting base holds nothing the market prices";
	addTopic("RESEARCH_TEST_UNKNOWN", ResearchTopic::Type::Engineering, 100);
	type->research_dependency.topics = {StateRef<ResearchTopic>(state.get(), "RESEARCH_TEST_UNKNOWN")};
	type->research_dependency.type = ResearchDependency::Type::Any;
	ASSERT_FALSE(type->checkResearchTopic());
	state->economy[id].currentPrice = 500;
	const auto held = base->inventoryAgentEquipment[id];
	const int balance = state->getPlayer()->balance;
	const int marketStock = state->economy[id].currentStock;

	auto screen = open();
	screen->showListType(List::AgentEquipment);
	harness->step(2);
	std::shared_ptr<TransactionControl> row;
	for (const auto &candidate : *screen->getRows(List::AgentEquipment))
		if (candidate->itemId == id)
			row = candidate;
	ASSERT_TRUE(row);
	EXPECT_EQ(row->shownName, "Alien Artifact");
	// With the market on the right, the right arrow sells.
	clickArrow(screen, row, false, 2);
	EXPECT_EQ(row->getOrder(0, Market), 0);
	pressOk(screen);
	answerBoxes();
	EXPECT_FALSE(harness->topAs<BuyAndSellScreen>());
	EXPECT_EQ(state->getPlayer()->balance, balance);
	EXPECT_EQ(base->inventoryAgentEquipment[id], held);
	EXPECT_EQ(state->economy[id].currentStock, marketStock);
}

TEST_F(BuyAndSellTest, ListsAreBuiltOnceAndBarsFollowTheList)
{
	auto screen = open();
	EXPECT_EQ(screen->getListType(), List::Vehicles);
	auto fill = ScreenHarness::control<Graphic>(screen->getForm(), "FACILITY_FIRST_FILL");
	ASSERT_TRUE(fill);
	EXPECT_FALSE(fill->Visible) << "the vehicle list shows no bar";
	screen->showListType(List::AgentEquipment);
	harness->step(1);
	EXPECT_TRUE(fill->Visible);
	auto text = ScreenHarness::control<Label>(screen->getForm(), "FACILITY_FIRST_TEXT");
	ASSERT_TRUE(text);
	const float usage = firstBase()->getUsage(*state, FacilityType::Capacity::Stores, 0);
	EXPECT_EQ(text->getText(), format("{0:.0f}%", usage));

	const auto *rows = screen->getRows(List::AgentEquipment);
	ASSERT_TRUE(rows);
	const size_t count = rows->size();
	// A weapon's ammunition follows it; ammunition for two weapons is linked.
	for (const auto &row : *rows)
		EXPECT_NE(row->itemType, TransactionControl::Type::BioEquipment);
	state->economy["AEQUIPMENTTYPE_NEW_THING"] = MarketEntry{};
	screen->showListType(List::Vehicles);
	screen->showListType(List::AgentEquipment);
	EXPECT_EQ(screen->getRows(List::AgentEquipment)->size(), count) << "never built again";
}

// Every screen that closes itself, closed with two close keys before one frame: it goes, the
// stage below stays. With orders pending, one confirmation box comes up, not two.
TEST_F(BuyAndSellTest, TwoCloseKeysInOneFrameCloseOnlyTheScreen)
{
	auto first = firstBase();
	ASSERT_TRUE(addBase(state->player_bases.begin()->first + "Z", "Second"));
	state->current_base = StateRef<Base>(state.get(), first);
	std::shared_ptr<Vehicle> vehicle;
	for (const auto &[id, candidate] : state->vehicles)
		if (candidate && candidate->owner == state->getPlayer())
			vehicle = candidate;
	auto lab = buildFinished(addFacilityType("FACILITYTYPE_TEST_PHYSLAB", FacilityType::Capacity::Physics, 1));
	ASSERT_TRUE(lab && lab->lab);
	struct Case
	{
		const char *what;
		std::function<std::shared_ptr<Stage>()> make;
	};
	const Case cases[] = {
	    {"base", [&] { return makeBaseScreen(state); }},
	    {"research", [&] { return std::make_shared<ResearchScreen>(state, nullptr); }},
	    {"project selection", [&] { return std::make_shared<ResearchSelect>(state, lab->lab.getSp()); }},
	    {"recruitment", [&] { return std::make_shared<RecruitScreen>(state); }},
	    {"vehicle equipment", [&] { return makeVEquipScreen(state, vehicle); }},
	    {"buy and sell", [&] { return std::make_shared<BuyAndSellScreen>(state); }},
	    {"transfer", [&] { return std::make_shared<TransferScreen>(state); }},
	    {"alien containment", [&] { return std::make_shared<AlienContainmentScreen>(state); }},
	};
	auto below = std::make_shared<Stage>();
	harness->push(below);
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		harness->push(c.make());
		harness->step(2);
		ASSERT_EQ(harness->stages().size(), 2u);
		harness->press(SDLK_ESCAPE);
		harness->press(SDLK_ESCAPE);
		harness->step(1);
		const auto stages = harness->stages();
		ASSERT_EQ(stages.size(), 1u) << "the stage below was popped too";
		EXPECT_EQ(stages.front(), below);
	}

	auto screen = std::make_shared<BuyAndSellScreen>(state);
	harness->push(screen);
	harness->step(2);
	screen->showListType(List::AgentEquipment);
	harness->step(2);
	auto row = sellableRow(*screen, 1);
	ASSERT_TRUE(row);
	clickArrow(screen, row, false, 1);
	ASSERT_EQ(row->getOrder(0, Market), 1);
	harness->press(SDLK_ESCAPE);
	harness->press(SDLK_ESCAPE);
	harness->step(2);
	EXPECT_EQ(harness->stages().size(), 3u) << "one confirmation box over the screen";
	EXPECT_TRUE(topBox());
}

class TransferTest : public BuyAndSellTest
{
  protected:
	// OK, and Yes in the box that asks to confirm the transfers.
	void confirm()
	{
		harness->press(SDLK_RETURN);
		harness->step(2);
		ASSERT_EQ(harness->topMessageBoxLabel("TITLE"), "CONFIRM TRANSFERS");
		harness->clickControl(ScreenHarness::control(topBox()->form(), "BUTTON_YES"));
		harness->step(3);
	}
};

TEST_F(TransferTest, AgentsAndItemsGoToTheSecondBase)
{
	auto first = firstBase();
	auto second = addBase(state->player_bases.begin()->first + "Z", "Second");
	ASSERT_TRUE(second);
	state->current_base = StateRef<Base>(state.get(), first);
	addCapacity(second, FacilityType::Capacity::Quarters, 50);
	addCapacity(second, FacilityType::Capacity::Stores, 1000);

	auto screen = openScreen<TransferScreen>();
	EXPECT_EQ(screen->getSecondBase(), second);
	EXPECT_EQ(screen->getListType(), List::Soldiers);
	EXPECT_EQ(screen->getRightIndex(), 1);

	// The campaign's one agent is an engineer: to the second base with the row's right arrow.
	harness->clickControl(ScreenHarness::control<RadioButton>(screen->getForm(), "BUTTON_ENGINRS"));
	harness->step(2);
	EXPECT_EQ(screen->getListType(), List::Engineers);
	const auto *soldiers = screen->getRows(List::Engineers);
	ASSERT_TRUE(soldiers && !soldiers->empty()) << "the campaign starts without staff";
	auto soldierRow = soldiers->front();
	const UString soldier = soldierRow->itemId;
	clickArrow(screen, soldierRow, false, 1);
	EXPECT_EQ(soldierRow->getOrder(0, 1), 1);
	EXPECT_EQ(screen->getSecondQuartersDelta(), 1);
	EXPECT_EQ(screen->getQuartersDelta(), -1);

	// Two of an item the first base holds.
	harness->clickControl(ScreenHarness::control<RadioButton>(screen->getForm(), "BUTTON_AGENTS"));
	harness->step(2);
	std::shared_ptr<TransactionControl> itemRow;
	for (const auto &row : *screen->getRows(List::AgentEquipment))
		if (!row->isAmmo && row->getLedger().getInitialStock(0) >= 2)
		{
			itemRow = row;
			break;
		}
	ASSERT_TRUE(itemRow) << "the starting base holds nothing to move";
	const UString item = itemRow->itemId;
	const unsigned held = first->inventoryAgentEquipment[item];
	clickArrow(screen, itemRow, false, 2);
	EXPECT_EQ(itemRow->getOrder(0, 1), 2);
	EXPECT_EQ(itemRow->price, 0) << "no money on transfers";

	const int balance = state->getPlayer()->balance;
	harness->press(SDLK_RETURN);
	harness->step(2);
	ASSERT_TRUE(topBox());
	answerBoxes();
	EXPECT_FALSE(harness->topAs<TransferScreen>()) << ::testing::PrintToString(answered);
	EXPECT_EQ(state->getPlayer()->balance, balance);
	EXPECT_EQ(state->agents[soldier]->homeBuilding, second->building) << "the engineer's new home";
	EXPECT_EQ(first->inventoryAgentEquipment[item], held - 2) << "the items left the first base";
	EXPECT_EQ(cargoFor(second, item), 2) << "waiting for the ferry at the first base";
	EXPECT_NE(state->agents[soldier]->currentBuilding, second->building) << "the engineer has yet to travel";
	EXPECT_TRUE(passDaysUntil(
	    [&] {
		    return second->inventoryAgentEquipment[item] == 2u &&
		           state->agents[soldier]->currentBuilding == second->building;
	    },
	    2))
	    << "not delivered within two days; still waiting: " << cargoFor(second, item) << "; the engineer is at "
	    << state->agents[soldier]->currentBuilding.id;
	EXPECT_EQ(second->inventoryAgentEquipment[item], 2u) << "delivered by the ferry";
	EXPECT_EQ(cargoFor(second, item), 0);
	EXPECT_EQ(state->agents[soldier]->currentBuilding, second->building) << "the engineer arrived";
}

// A member of staff under the pointer shows the personnel sheet: name, portrait and skill.
TEST_F(TransferTest, StaffShowTheirNamePortraitAndSkill)
{
	auto first = firstBase();
	ASSERT_TRUE(addBase(state->player_bases.begin()->first + "Z", "Second"));
	state->current_base = StateRef<Base>(state.get(), first);
	auto screen = openScreen<TransferScreen>();
	harness->clickControl(ScreenHarness::control<RadioButton>(screen->getForm(), "BUTTON_ENGINRS"));
	harness->step(2);
	const auto *rows = screen->getRows(List::Engineers);
	ASSERT_TRUE(rows && !rows->empty()) << "the campaign starts without staff";
	auto row = rows->front();
	auto agent = state->agents[row->itemId];
	ASSERT_TRUE(agent);
	const auto at = ScreenHarness::centreOf(row);
	harness->moveMouse(at.x - 20, at.y);
	harness->step(1);
	harness->moveMouse(at.x, at.y);
	harness->step(2);
	auto sheet = ScreenHarness::control<Form>(screen->getForm(), "PERSONNEL_STATS_VIEW");
	ASSERT_TRUE(sheet);
	EXPECT_TRUE(sheet->Visible);
	EXPECT_EQ(ScreenHarness::control<Label>(sheet, "AGENT_NAME")->getText(), agent->name);
	EXPECT_EQ(ScreenHarness::control<Label>(sheet, "VALUE_SKILL")->getText(), format("{0}", agent->getSkill()));
	EXPECT_TRUE(ScreenHarness::control<Graphic>(sheet, "SELECTED_PORTRAIT")->getImage()) << "the portrait";
	EXPECT_FALSE(ScreenHarness::control<Form>(screen->getForm(), "AGENT_PROFILE_VIEW")->Visible);
}

TEST_F(TransferTest, OverfullQuartersStopTheTransfer)
{
	auto first = firstBase();
	auto second = addBase(state->player_bases.begin()->first + "Z", "Second");
	ASSERT_TRUE(second);
	state->current_base = StateRef<Base>(state.get(), first);
	auto screen = openScreen<TransferScreen>();
	screen->showListType(List::Engineers);
	const auto *soldiers = screen->getRows(List::Engineers);
	ASSERT_TRUE(soldiers && !soldiers->empty());
	soldiers->front()->getScrollBar()->setValue(1);
	screen->closeScreen();
	harness->step(2);
	auto box = topBox();
	ASSERT_TRUE(box);
	EXPECT_EQ(ScreenHarness::control<Label>(box->form(), "TITLE")->getText(), "ACCOMODATION EXCEEDED");
	EXPECT_EQ(state->agents[soldiers->front()->itemId]->homeBuilding, first->building);
	EXPECT_EQ(screen->getSecondBase(), second) << "a fault at the second base changes no side";
}

// A row the second base has no room for, ordered on another page, is named in the refusal;
// the player may send the rest without it.
TEST_F(TransferTest, TheRefusalNamesTheRowOverTheLimitAndTheRestMayGo)
{
	auto first = firstBase();
	auto second = addBase(state->player_bases.begin()->first + "Z", "Second");
	ASSERT_TRUE(second);
	state->current_base = StateRef<Base>(state.get(), first);
	addCapacity(second, FacilityType::Capacity::Stores, 1000);
	auto screen = openScreen<TransferScreen>();
	harness->clickControl(ScreenHarness::control<RadioButton>(screen->getForm(), "BUTTON_ENGINRS"));
	harness->step(2);
	const auto *staff = screen->getRows(List::Engineers);
	ASSERT_TRUE(staff && !staff->empty());
	auto staffRow = staff->front();
	clickArrow(screen, staffRow, false, 1);
	ASSERT_EQ(staffRow->getOrder(0, 1), 1);
	harness->clickControl(ScreenHarness::control<RadioButton>(screen->getForm(), "BUTTON_AGENTS"));
	harness->step(2);
	std::shared_ptr<TransactionControl> itemRow;
	for (const auto &row : *screen->getRows(List::AgentEquipment))
		if (!row->isAmmo && row->getLedger().getInitialStock(0) >= 1)
		{
			itemRow = row;
			break;
		}
	ASSERT_TRUE(itemRow);
	clickArrow(screen, itemRow, false, 1);
	confirm();
	ASSERT_TRUE(topBox());
	EXPECT_EQ(harness->topMessageBoxLabel("TITLE"), "ACCOMODATION EXCEEDED");
	const UString text = harness->topMessageBoxLabel("TEXT");
	EXPECT_NE(text.find(state->agents[staffRow->itemId]->name), std::string::npos) << text;
	EXPECT_NE(text.find("Second"), std::string::npos) << text;
	EXPECT_EQ(text.find(itemRow->shownName), std::string::npos) << "the item fits: " << text;
	answerBoxes();
	EXPECT_FALSE(harness->topAs<TransferScreen>()) << ::testing::PrintToString(answered);
	EXPECT_EQ(state->agents[staffRow->itemId]->homeBuilding, first->building) << "held back";
	EXPECT_EQ(cargoFor(second, itemRow->itemId), 1) << "the rest went";
}

// A vehicle is not sent to a base whose building has nowhere for it to park.
TEST_F(TransferTest, AVehicleIsNotSentToABaseWithoutRoomForIt)
{
	auto first = firstBase();
	auto second = addBase(state->player_bases.begin()->first + "Z", "Second");
	ASSERT_TRUE(second);
	state->current_base = StateRef<Base>(state.get(), first);
	second->building->landingPadLocations.clear();
	second->building->carEntranceLocation = {-1, -1, -1};
	auto screen = openScreen<TransferScreen>();
	harness->clickControl(ScreenHarness::control<RadioButton>(screen->getForm(), "BUTTON_VEHICLES"));
	harness->step(2);
	const auto *rows = screen->getRows(List::Vehicles);
	ASSERT_TRUE(rows && !rows->empty());
	auto row = rows->front();
	auto vehicle = state->vehicles[row->itemId];
	ASSERT_TRUE(vehicle);
	clickArrow(screen, row, false, 1);
	ASSERT_EQ(row->getOrder(0, 1), 1);
	confirm();
	ASSERT_TRUE(topBox());
	EXPECT_EQ(harness->topMessageBoxLabel("TITLE"), "NO ROOM FOR THE VEHICLE");
	EXPECT_NE(harness->topMessageBoxLabel("TEXT").find(vehicle->name), std::string::npos);
	harness->press(SDLK_ESCAPE);
	harness->step(2);
	EXPECT_EQ(harness->top(), screen);
	EXPECT_EQ(vehicle->homeBuilding, first->building);
}

TEST_F(TransferTest, AGoneSecondBaseTradesNothing)
{
	auto second = addBase(state->player_bases.begin()->first + "Z", "Second");
	ASSERT_TRUE(second);
	state->current_base = StateRef<Base>(state.get(), firstBase());
	auto screen = openScreen<TransferScreen>();
	EXPECT_EQ(screen->getRightIndex(), 1);
	const auto kept = state->player_bases;
	state->player_bases.erase(std::prev(state->player_bases.end()));
	ScreenHarness::log().clear();
	EXPECT_EQ(screen->getRightIndex(), screen->getLeftIndex()) << "both sides the same: nothing moves";
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Error, "The right side base wasn't found."));
	// Every list and total asks again: the Error (a box in the game) is shown once.
	harness->clickControl(ScreenHarness::control<RadioButton>(screen->getForm(), "BUTTON_AGENTS"));
	harness->step(2);
	harness->clickControl(ScreenHarness::control<RadioButton>(screen->getForm(), "BUTTON_ENGINRS"));
	harness->step(2);
	size_t errors = 0;
	for (const auto &record : ScreenHarness::log().records())
		errors += record.level == LogLevel::Error && record.text == "The right side base wasn't found.";
	EXPECT_EQ(errors, 1u);
	state->player_bases = kept;
}

// With the player's only base there is no second base at all (an empty id): the Error is shown
// once, however many lists and totals ask.
TEST_F(TransferTest, NoSecondBaseIsReportedOnce)
{
	ASSERT_EQ(state->player_bases.size(), 1u);
	state->current_base = StateRef<Base>(state.get(), firstBase());
	ScreenHarness::log().clear();
	auto screen = openScreen<TransferScreen>();
	EXPECT_EQ(screen->getRightIndex(), screen->getLeftIndex());
	for (const char *list : {"BUTTON_AGENTS", "BUTTON_ENGINRS", "BUTTON_AGENTS"})
	{
		harness->clickControl(ScreenHarness::control<RadioButton>(screen->getForm(), list));
		harness->step(2);
	}
	size_t errors = 0;
	for (const auto &record : ScreenHarness::log().records())
		errors += record.level == LogLevel::Error && record.text == "The right side base wasn't found.";
	EXPECT_EQ(errors, 1u);
}

TEST(TransactionScreenDecisions, UsageBarFill)
{
	struct Case
	{
		int usage, height, filled;
	};
	const Case cases[] = {{0, 32, 0}, {-5, 32, 0}, {50, 32, 16}, {100, 32, 32}, {999, 32, 32}, {1, 32, 0}, {75, 10, 7}};
	for (const auto &c : cases)
		EXPECT_EQ(usageBarFill(c.usage, c.height), c.filled) << c.usage << " of " << c.height;
	EXPECT_EQ(transactionListHighlight(List::Vehicles).highlight, MiniBaseHighlight::None);
	EXPECT_EQ(transactionListHighlight(List::Engineers).highlight, MiniBaseHighlight::Quarters);
	EXPECT_EQ(transactionListHighlight(List::GroundVehicleEquipment).highlight, MiniBaseHighlight::Stores);
	EXPECT_EQ(transactionListHighlight(List::Aliens).highlight, MiniBaseHighlight::Aliens);
}

} // namespace
} // namespace Vantorel

namespace Vantorel
{
namespace
{

// The buy and sell screen as a player meets it in a window of the size (the game's default,
// 1280 x 720, unless a test says otherwise): opened from the base screen, over the form's own
// place in the middle of the window.
class BuyAndSellWideTest : public BuyAndSellTest
{
  protected:
	explicit BuyAndSellWideTest(Vec2<int> window = {1280, 720})
	{
		windowOptions = {"--Framework.Screen.Width=" + std::to_string(window.x),
		                 "--Framework.Screen.Height=" + std::to_string(window.y)};
	}

	std::shared_ptr<BuyAndSellScreen> openFromTheBase()
	{
		harness->push(makeBaseScreen(state));
		harness->step(2);
		auto base = std::dynamic_pointer_cast<BaseStage>(harness->top());
		if (!base)
		{
			ADD_FAILURE() << "no base screen";
			return nullptr;
		}
		harness->clickControl(ScreenHarness::control<GraphicButton>(base->getForm(), "BUTTON_BASE_BUYSELL"));
		return harness->stepUntilTop<BuyAndSellScreen>(5);
	}
	void showTab(const std::shared_ptr<BuyAndSellScreen> &screen, const char *button)
	{
		harness->clickControl(ScreenHarness::control<RadioButton>(screen->getForm(), button));
		harness->step(2);
	}
	// What looks like a button on the row as the last frame shows it, left to right: each box of
	// one colour other than the row's ground, solid but for a corner the bar's gripper may cover,
	// of an arrow's size or a little larger, outside the bar between the arrows (whose gripper is
	// dragged, not clicked).
	std::vector<Rect<int>> drawnButtons(const TransactionControl &row) const
	{
		std::vector<Rect<int>> buttons;
		const auto shot = harness->screenshot();
		if (!shot)
			return buttons;
		const Vec2<int> p0 = row.resolvedLocation;
		const Vec2<int> p1{std::min(p0.x + row.Size.x, int(shot->size.x)), std::min(p0.y + row.Size.y, int(shot->size.y))};
		if (p0.x < 0 || p0.y < 0 || p1.x <= p0.x || p1.y <= p0.y)
			return buttons;
		const int w = p1.x - p0.x, h = p1.y - p0.y;
		std::vector<Colour> pixels(size_t(w) * size_t(h));
		{
			RGBImageLock lock(shot, ImageLockUse::Read);
			for (int y = 0; y < h; y++)
				for (int x = 0; x < w; x++)
					pixels[size_t(y * w + x)] = lock.get({unsigned(p0.x + x), unsigned(p0.y + y)});
		}
		// The row's ground: the colour of most of its pixels (also what an outline encloses).
		std::map<std::array<uint8_t, 4>, int> uses;
		for (const Colour &c : pixels)
			uses[{c.r, c.g, c.b, c.a}]++;
		const auto most = std::max_element(uses.begin(), uses.end(),
		                                   [](const auto &a, const auto &b) { return a.second < b.second; })
		                      ->first;
		const Colour ground(most[0], most[1], most[2], most[3]);
		const auto &bar = row.getScrollBar();
		const Rect<int> barArea{bar->resolvedLocation, bar->resolvedLocation + bar->Size};
		// The pixels of one colour joined side by side, a patch at a time.
		std::vector<bool> seen(pixels.size(), false);
		for (size_t first = 0; first < pixels.size(); first++)
		{
			if (seen[first] || pixels[first] == ground)
				continue;
			seen[first] = true;
			std::vector<size_t> open{first};
			Rect<int> box{{w, h}, {0, 0}};
			int count = 0;
			while (!open.empty())
			{
				const size_t at = open.back();
				open.pop_back();
				const int x = int(at % size_t(w)), y = int(at / size_t(w));
				count++;
				box.p0 = {std::min(box.p0.x, x), std::min(box.p0.y, y)};
				box.p1 = {std::max(box.p1.x, x + 1), std::max(box.p1.y, y + 1)};
				for (const Vec2<int> d : {Vec2<int>{1, 0}, Vec2<int>{-1, 0}, Vec2<int>{0, 1}, Vec2<int>{0, -1}})
				{
					const int nx = x + d.x, ny = y + d.y;
					const size_t next = size_t(ny * w + nx);
					if (nx >= 0 && ny >= 0 && nx < w && ny < h && !seen[next] && pixels[next] == pixels[first])
					{
						seen[next] = true;
						open.push_back(next);
					}
				}
			}
			const Vec2<int> size = box.size();
			const Rect<int> onScreen{box.p0 + p0, box.p1 + p0};
			const Vec2<int> centre = (onScreen.p0 + onScreen.p1) / 2;
			if (size.x >= 4 && size.y >= 8 && size.x <= 40 && size.y <= 40 && count * 5 >= size.x * size.y * 4 &&
			    !barArea.within(centre))
				buttons.push_back(onScreen);
		}
		std::sort(buttons.begin(), buttons.end(), [](const Rect<int> &a, const Rect<int> &b) { return a.p0.x < b.p0.x; });
		return buttons;
	}
};

// The screen in the game's default window and in the smallest one.
class BuyAndSellWindowTest : public BuyAndSellWideTest, public ::testing::WithParamInterface<Vec2<int>>
{
  protected:
	BuyAndSellWindowTest() : BuyAndSellWideTest(GetParam()) {}
};

// What looks like a button on the rows is a row's arrow: every row in view shows two, one each
// side of its bar, and nothing else solid (no side icon or ammunition mark that could pass for one).
// The player clicks each arrow where it is drawn, in its middle and near its lower end: each click
// moves one item, and the base's stock and the funds shown follow.
TEST_P(BuyAndSellWindowTest, TheRowsArrowsAreWhatLooksLikeAButtonAndTradeWhereTheyAreDrawn)
{
	addStores();
	auto screen = openFromTheBase();
	ASSERT_TRUE(screen);
	ASSERT_EQ(harness->framework().windowSize(), GetParam());
	showTab(screen, "BUTTON_AGENTS");
	auto list = ScreenHarness::control<ListBox>(screen->getForm(), "LIST");
	ASSERT_TRUE(list);
	// A row in view that the player can buy from and sell back to the market.
	std::shared_ptr<TransactionControl> row;
	int rowsInView = 0;
	for (const auto &candidate : *screen->getRows(List::AgentEquipment))
	{
		if (!candidate->Visible || candidate->resolvedLocation.y < list->resolvedLocation.y ||
		    candidate->resolvedLocation.y + candidate->Size.y > list->resolvedLocation.y + list->Size.y)
			continue;
		rowsInView++;
		if (candidate == buyableRow(*screen))
			row = candidate;
		const auto buttons = drawnButtons(*candidate);
		::testing::Message drawn;
		for (const auto &b : buttons)
			drawn << " (" << b.p0.x - candidate->resolvedLocation.x << ", " << b.p0.y - candidate->resolvedLocation.y
			      << ") size " << b.size().x << " x " << b.size().y << ";";
		SCOPED_TRACE(::testing::Message() << candidate->shownName << ": solid boxes drawn in the row at" << drawn);
		const auto &bar = candidate->getScrollBar();
		ASSERT_EQ(buttons.size(), 2u);
		EXPECT_LE(buttons[0].p1.x, bar->resolvedLocation.x + bar->Size.x / 2) << "the left arrow";
		EXPECT_GE(buttons[1].p0.x, bar->resolvedLocation.x + bar->Size.x / 2) << "the right arrow";
	}
	EXPECT_GE(rowsInView, 2);
	ASSERT_TRUE(row) << "no row to buy from in view";
	const int held = row->getLedger().getInitialStock(0);
	const int price = row->price;
	auto funds = ScreenHarness::control<Label>(screen->getForm(), "TEXT_FUNDS_DELTA");
	ASSERT_TRUE(funds);

	struct Click
	{
		bool left;
		bool nearTheEnd;
		int bought;
	};
	// With the market on the right, the left arrow brings goods to the base.
	const Click clicks[] = {{true, false, 1}, {true, true, 2}, {false, false, 1}, {false, true, 0}};
	for (const auto &c : clicks)
	{
		SCOPED_TRACE(::testing::Message() << (c.left ? "left" : "right") << (c.nearTheEnd ? " low" : " middle"));
		const auto buttons = drawnButtons(*row);
		ASSERT_EQ(buttons.size(), 2u) << "the row's two arrows";
		const Rect<int> arrow = c.left ? buttons[0] : buttons[1];
		const Vec2<int> at = arrow.p0 - row->resolvedLocation, end = arrow.p1 - row->resolvedLocation;
		SCOPED_TRACE(::testing::Message() << "arrow drawn at (" << at.x << ", " << at.y << ") to (" << end.x << ", "
		                                  << end.y << ") in the row");
		const int x = (arrow.p0.x + arrow.p1.x) / 2;
		const int y = c.nearTheEnd ? arrow.p1.y - 2 : (arrow.p0.y + arrow.p1.y) / 2;
		harness->click(x, y);
		harness->step(2);
		EXPECT_EQ(row->getOrder(0, Market), -c.bought);
		EXPECT_EQ(row->getStockLeftLabel()->getText(), std::to_string(held + c.bought));
		EXPECT_EQ(funds->getText(), formatAsCurrency(-c.bought * price));
	}
}

INSTANTIATE_TEST_SUITE_P(Windows, BuyAndSellWindowTest, ::testing::Values(Vec2<int>{1280, 720}, Vec2<int>{640, 480}),
                         [](const ::testing::TestParamInfo<Vec2<int>> &info) {
	                         return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

// The item sheet follows the pointer over the rows: over a row's name or over its bar, where the
// player sees them, the sheet shows that row's item, whichever row was shown before.
TEST_F(BuyAndSellWideTest, TheSheetShowsTheRowUnderThePointer)
{
	auto screen = openFromTheBase();
	ASSERT_TRUE(screen);
	showTab(screen, "BUTTON_AGENTS");
	auto list = ScreenHarness::control<ListBox>(screen->getForm(), "LIST");
	auto sheetName = ScreenHarness::control<Label>(screen->getForm(), "ITEM_NAME");
	ASSERT_TRUE(list);
	ASSERT_TRUE(sheetName);
	// Two researched rows in view, each with its name label (the row's first label).
	std::vector<std::pair<std::shared_ptr<TransactionControl>, std::shared_ptr<Label>>> rows;
	for (const auto &candidate : *screen->getRows(List::AgentEquipment))
	{
		if (rows.size() == 2 || !candidate->Visible || !candidate->researched ||
		    candidate->resolvedLocation.y + candidate->Size.y > list->resolvedLocation.y + list->Size.y)
			continue;
		for (const auto &child : candidate->Controls)
			if (auto label = std::dynamic_pointer_cast<Label>(child))
			{
				if (!label->getText().empty())
					rows.emplace_back(candidate, label);
				break;
			}
	}
	ASSERT_EQ(rows.size(), 2u) << "two named rows in view";
	ASSERT_NE(rows[0].second->getText(), rows[1].second->getText());

	// The first glyph of the name as drawn: along the middle of the name's line, the first pixel
	// that differs from the row's own background just left of the name.
	auto drawnName = [&](const TransactionControl &row, const Label &name) {
		const int y = name.resolvedLocation.y + name.Size.y / 2;
		const Colour background = harness->pixel(row.resolvedLocation.x + 2, y);
		for (int x = name.resolvedLocation.x; x < name.resolvedLocation.x + name.Size.x; x++)
			if (harness->pixel(x, y) != background)
				return Vec2<int>{x + 1, y};
		return Vec2<int>{-1, -1};
	};
	// The bar as drawn: half way between the two arrows drawn beside it.
	auto drawnBar = [&](const TransactionControl &row) {
		const auto arrows = drawnButtons(row);
		if (arrows.size() != 2)
			return Vec2<int>{-1, -1};
		return Vec2<int>{(arrows[0].p1.x + arrows[1].p0.x) / 2, (arrows[0].p0.y + arrows[0].p1.y) / 2};
	};
	struct Hover
	{
		int row;
		bool onName;
	};
	const Hover hovers[] = {{0, true}, {1, false}, {0, false}, {1, true}};
	for (const auto &h : hovers)
	{
		const auto &[row, name] = rows[h.row];
		SCOPED_TRACE(::testing::Message() << name->getText() << (h.onName ? ": over the name" : ": over the bar"));
		const Vec2<int> at = h.onName ? drawnName(*row, *name) : drawnBar(*row);
		ASSERT_GE(at.x, 0) << (h.onName ? "the name is drawn" : "the two arrows are drawn");
		// Moved there twice: a window of another test mapped over this one on the shared
		// display can send the real pointer's place in between.
		harness->moveMouse(at.x, at.y);
		harness->step(1);
		harness->moveMouse(at.x, at.y);
		harness->step(2);
		EXPECT_EQ(sheetName->getText(), name->getText())
		    << "pointer at (" << at.x << ", " << at.y << "), row at (" << row->resolvedLocation.x << ", "
		    << row->resolvedLocation.y << ") size (" << row->Size.x << ", " << row->Size.y << ")";
	}
}

// The manifest's use of each vehicle equipment record (ground 0, air 1, both 3), by the name the
// shop shows.
std::map<UString, int> equipmentUsersByName()
{
	const auto manifest = TestSupport::readSyntheticCdManifest(VANTOREL_SYNTHETIC_CD_DIR "/manifest.txt");
	std::map<UString, int> users;
	for (int e = 0;; e++)
	{
		const auto name = manifest.find("cityp.strtab.vehicle_equipment_names." + std::to_string(e));
		const auto record = manifest.find("cityp.record.vehicle_equipment_data." + std::to_string(e));
		if (name == manifest.end() || record == manifest.end())
			break;
		std::istringstream fields(record->second);
		int kind = 0, index = 0, usableBy = -1;
		fields >> kind >> index >> usableBy;
		users[name->second] = usableBy;
	}
	return users;
}

// The third and fourth tabs: the flying list holds only what flying vehicles use and the ground
// list only what ground vehicles use, each with something of its own from the first week.
TEST_F(BuyAndSellWideTest, EachEquipmentTabListsItsOwnKind)
{
	const auto users = equipmentUsersByName();
	ASSERT_FALSE(users.empty()) << "no vehicle equipment in the manifest";
	auto screen = openFromTheBase();
	ASSERT_TRUE(screen);
	auto list = ScreenHarness::control<ListBox>(screen->getForm(), "LIST");
	ASSERT_TRUE(list);
	struct Tab
	{
		const char *button;
		int own;
		List type;
	};
	const Tab tabs[] = {{"BUTTON_FLYING", 1, List::FlyingVehicleEquipment},
	                    {"BUTTON_GROUND", 0, List::GroundVehicleEquipment}};
	for (const auto &tab : tabs)
	{
		SCOPED_TRACE(tab.button);
		showTab(screen, tab.button);
		EXPECT_EQ(screen->getListType(), tab.type);
		int own = 0, rows = 0;
		for (const auto &control : list->Controls)
		{
			auto row = std::dynamic_pointer_cast<TransactionControl>(control);
			if (!row || !row->Visible)
				continue;
			rows++;
			const auto use = users.find(row->shownName);
			ASSERT_NE(use, users.end()) << row->shownName << " is no vehicle equipment of the CD";
			EXPECT_TRUE(use->second == tab.own || use->second == 3) << row->shownName << " used by " << use->second;
			own += use->second == tab.own;
		}
		EXPECT_GT(rows, 0);
		EXPECT_GT(own, 0) << "nothing listed that only this kind of vehicle uses";
	}
}

} // namespace
} // namespace Vantorel
