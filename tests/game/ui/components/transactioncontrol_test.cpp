// The trading row without a window: its labels and side changes as the bar moves, what it
// shows by kind of thing, a barred purchase springing back, link groups, the shade, the
// shared images loaded again after a release, and the rows read from a small game state
// (clips from rounds, market availability, a vehicle's sale value, agents by role).
#include "forms/label.h"
#include "forms/scrollbar.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/ui/components/transactioncontrol.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using Row = TransactionControl;
// The last of the nine stock indices: the market's 10 in equipmentRow() sits at index 8, after the
// eight base entries.
constexpr int Market = TransactionStockLedger::MarketIndex;

// Reads the test options before each test. parseTestOptions() returns something false on success,
// and a fatal failure in SetUp keeps the test body from running.
class TransactionRow : public ::testing::Test
{
  protected:
	void SetUp() override { ASSERT_FALSE(TestSupport::parseTestOptions()); }
};

// The baseline that tests copy and then alter: base 0 holds 5, base 1 holds 2 and the market 10,
// so a row of base 0 against the market has a bar from 0 to 15 that starts at 10. Many of the
// expected numbers below follow from these values.
Row::RowDescription equipmentRow()
{
	Row::RowDescription desc;
	desc.itemId = "AEQUIPMENTTYPE_GUN";
	desc.name = "Gun";
	desc.manufacturerName = "Megapol";
	desc.price = 100;
	desc.storeSpace = 3;
	desc.initialStock = {5, 2, 0, 0, 0, 0, 0, 0, 10};
	return desc;
}

// Counts the ScrollBarChange events the row raises itself.
int watchChanges(const std::shared_ptr<Row> &row, int &changes)
{
	// The counter is captured by reference, so it has to be alive whenever the row raises a
	// change.
	row->addCallback(FormEventType::ScrollBarChange, [&changes](FormsEvent *) { changes++; });
	return 0;
}

// Gathers the texts in the order of the row's direct children. Hidden and empty labels are left
// out, so change labels without an order do not appear; callers compare the whole vector, which
// makes the order of the children part of the check.
std::vector<UString> childTexts(const std::shared_ptr<Row> &row)
{
	std::vector<UString> texts;
	for (const auto &child : row->Controls)
		if (auto label = std::dynamic_pointer_cast<Label>(child); label && label->Visible && !label->getText().empty())
			texts.push_back(label->getText());
	return texts;
}

TEST_F(TransactionRow, BarMovesTheOrderAndTheLabels)
{
	// The bar's value is the stock on the right side and its maximum is the stock of both sides
	// together: 5 + 10 = 15, starting at 10. An order is the bar's value less the right side's
	// starting stock, positive when things go from left to right.
	auto row = Row::buildRow(equipmentRow(), 0, Market);
	int changes = 0;
	watchChanges(row, changes);
	EXPECT_EQ(row->Size, Row::RowSize);
	EXPECT_EQ(row->getScrollBar()->getMaximum(), 15);
	EXPECT_EQ(row->getScrollBar()->getValue(), 10);
	EXPECT_EQ(row->getStockLeftLabel()->getText(), "5");
	EXPECT_EQ(row->getStockRightLabel()->getText(), "10");
	EXPECT_FALSE(row->getDeltaLeftLabel()->Visible);
	EXPECT_FALSE(row->getDeltaRightLabel()->Visible);

	// 12 - 10 gives an order of 2: the base goes from 5 to 3, earns 2 x 100 and frees 2 x 3 units
	// of store space.
	row->getScrollBar()->setValue(12); // sell two
	EXPECT_EQ(changes, 1);
	EXPECT_EQ(row->getOrder(0, Market), 2);
	EXPECT_EQ(row->getStockLeftLabel()->getText(), "3");
	EXPECT_EQ(row->getStockRightLabel()->getText(), "12");
	EXPECT_EQ(row->getDeltaLeftLabel()->getText(), "-2");
	EXPECT_TRUE(row->getDeltaLeftLabel()->Visible);
	EXPECT_FALSE(row->getDeltaRightLabel()->Visible) << "the market side never shows a change";
	EXPECT_EQ(row->getFundsDelta(), 200);
	EXPECT_EQ(row->getStoreSpaceDelta(0), -6);

	// The jump from 12 to 8 crosses the starting stock in one step and still counts as one change.
	// The order becomes 8 - 10 = -2, which replaces the sale instead of adding to it.
	row->getScrollBar()->setValue(8); // buy two
	EXPECT_EQ(changes, 2);
	EXPECT_EQ(row->getDeltaLeftLabel()->getText(), "+2");
	EXPECT_EQ(row->getFundsDelta(), -200);

	// Another base on the left keeps base 0's order and shows its own pair.
	row->setIndexLeft(1);
	// Base 0's purchase of two is already taken off the market's 10, so base 1 sees 2 of its own
	// and 8 on the market, a range of 10.
	EXPECT_EQ(row->getScrollBar()->getMaximum(), 10);
	EXPECT_EQ(row->getStockLeftLabel()->getText(), "2");
	EXPECT_EQ(row->getStockRightLabel()->getText(), "8");
	EXPECT_EQ(row->getOrder(0, Market), -2);
	row->setIndexLeft(0);
	// The bar is worked out again from the order kept for this pair: 10 - 2 = 8.
	EXPECT_EQ(row->getScrollBar()->getValue(), 8);
}

// Showing another base on a side (a base switch, another second base) shows that pair's
// order and makes none, even when the row's old value lies above the new pair's range.
TEST_F(TransactionRow, ReTargetingARowMakesNoOrder)
{
	struct Case
	{
		const char *what;
		bool bio;
		int left, right;
		// The player's move on the first pair: the bar's value.
		int value;
		// Chooses which side is switched to newIndex; the other side stays as it was.
		bool moveLeft;
		int newIndex;
	};
	// Base 0 holds 5, base 1 holds 3, base 2 none, the market (or destruction) 10.
	const Case cases[] = {
	    {"base 0 sells all 5, then base 1 on the left", false, 0, Market, 15, true, 1},
	    {"base 0 destroys its 5 aliens, then base 1 on the left", true, 0, Market, 5, true, 1},
	    {"3 of base 0's 5 go to base 1, then base 2 on the right", false, 0, 1, 6, false, 2},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		auto desc = equipmentRow();
		// An alien row starts with nothing at the market index, so its bar runs from 0 to 5 and
		// the value 5 moves all five. The plain row needs 15 for the same order, since its market
		// starts at 10.
		desc.initialStock = {5, 3, 0, 0, 0, 0, 0, 0, c.bio ? 0 : 10};
		desc.isBio = c.bio;
		if (c.bio)
			desc.itemType = Row::Type::BioEquipment;
		auto row = Row::buildRow(desc, c.left, c.right);
		int changes = 0;
		watchChanges(row, changes);
		row->getScrollBar()->setValue(c.value);
		ASSERT_EQ(changes, 1);
		const int order = row->getOrder(c.left, c.right);
		// The bar's value less the right side's starting stock: 15 - 10 = 5, 5 - 0 = 5 and,
		// towards base 1, 6 - 3 = 3.
		ASSERT_EQ(order, c.bio ? 5 : (c.right == Market ? 5 : 3));
		// Both totals are taken before the switch, so an order made by the switch itself would
		// show up as a difference afterwards.
		const int64_t funds = row->getFundsDelta();
		const int64_t aliens = row->getAlienSpaceDelta(1);

		c.moveLeft ? row->setIndexLeft(c.newIndex) : row->setIndexRight(c.newIndex);
		const int left = c.moveLeft ? c.newIndex : c.left, right = c.moveLeft ? c.right : c.newIndex;
		// The third case is the hard one: base 0 has 2 left and base 2 has none, so the new range
		// ends at 2 while the bar still stood at 6. Fitting the bar into that range must not be
		// taken for a move by the player.
		EXPECT_EQ(row->getOrder(left, right), 0) << "no order the player never made";
		EXPECT_EQ(row->getOrder(c.left, c.right), order);
		EXPECT_EQ(row->getFundsDelta(), funds);
		EXPECT_EQ(row->getAlienSpaceDelta(1), aliens);
		EXPECT_EQ(changes, 1) << "the row raised no change";
		// The bar has to agree with the ledger's stock for the new pair, with orders counted in.
		// Otherwise the player's next move would be measured from a wrong starting point.
		EXPECT_EQ(row->getScrollBar()->getValue(), row->getStock(right, left, true));
		EXPECT_EQ(row->getStockLeftLabel()->getText(), std::to_string(row->getStock(left, right, true)));
		EXPECT_FALSE(row->getDeltaLeftLabel()->Visible);

		c.moveLeft ? row->setIndexLeft(c.left) : row->setIndexRight(c.right);
		// Orders are kept for each pair of sides, so switching back finds the first one untouched,
		// again without raising a change.
		EXPECT_EQ(row->getScrollBar()->getValue(), c.value) << "the first pair shows its order again";
		EXPECT_EQ(row->getOrder(left, right), 0);
		EXPECT_EQ(changes, 1);
	}
}

TEST_F(TransactionRow, WhatTheRowShowsByKindAndSides)
{
	struct Case
	{
		const char *what;
		bool researched, isBio;
		int left, right;
		UString name;
		bool showsMaker;
		int price;
		std::vector<UString> texts;
	};
	// An unresearched thing loses its name, maker and price, while an alien keeps its name but has
	// no maker or price. Towards the market a price of 0 is still written as "$0"; between two
	// bases the price label is absent altogether.
	const Case cases[] = {
	    {"market row", true, false, 0, Market, "Gun", true, 100, {"Gun", "Megapol", "$100", "5", "10"}},
	    {"unresearched", false, false, 0, Market, "Alien Artifact", false, 0, {"Alien Artifact", "$0", "5", "10"}},
	    {"alien", true, true, 0, Market, "Gun", false, 0, {"Gun", "$0", "5", "10"}},
	    {"between bases", true, false, 0, 1, "Gun", false, 0, {"Gun", "5", "2"}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		auto desc = equipmentRow();
		desc.researched = c.researched;
		desc.isBio = c.isBio;
		if (c.isBio)
			desc.itemType = Row::Type::BioEquipment;
		auto row = Row::buildRow(desc, c.left, c.right);
		EXPECT_EQ(row->shownName, c.name);
		// The maker is blanked in the row's own data as well as on screen, so the field can be
		// tested without looking at the labels.
		EXPECT_EQ(!row->manufacturerName.empty(), c.showsMaker);
		EXPECT_EQ(row->price, c.price);
		EXPECT_EQ(childTexts(row), c.texts);
	}
}

TEST_F(TransactionRow, HostileMakerRefusesPurchasesNotSales)
{
	// Exactly one of the two flags is set in each pass, which shows that either one alone is
	// enough to refuse a purchase.
	for (const bool hostile : {true, false})
	{
		SCOPED_TRACE(hostile ? "hostile" : "unreachable");
		auto desc = equipmentRow();
		desc.manufacturerHostile = hostile;
		desc.manufacturerUnavailable = !hostile;
		auto row = Row::buildRow(desc, 0, Market);
		int changes = 0;
		watchChanges(row, changes);
		// A value of 7 would buy three. The refusal puts the bar back at the starting stock and
		// raises no change, so listeners do not see the attempt.
		row->getScrollBar()->setValue(7);
		EXPECT_EQ(row->getScrollBar()->getValue(), 10) << "the bar springs back";
		EXPECT_EQ(row->getOrder(0, Market), 0);
		EXPECT_EQ(changes, 0);
		row->getScrollBar()->setValue(13);
		EXPECT_EQ(row->getOrder(0, Market), 3);
		EXPECT_EQ(changes, 1);
		// A purchase after a sale cancels the sale too and goes back to the stock.
		row->getScrollBar()->setValue(9);
		// The bar was at 13 and 9 would mean buying one. It lands on 10, the starting stock, and
		// not on the 13 it held before the refused move.
		EXPECT_EQ(row->getScrollBar()->getValue(), 10);
		EXPECT_EQ(row->getOrder(0, Market), 0);
	}
}

TEST_F(TransactionRow, LinkedRowsMoveTogether)
{
	auto a = Row::buildRow(equipmentRow(), 0, Market);
	auto b = Row::buildRow(equipmentRow(), 0, Market);
	auto c = Row::buildRow(equipmentRow(), 0, Market);
	Row::link(a, b);
	// Joining through a puts c in the same group as b, so b's move below reaches c although the
	// two were never linked directly.
	Row::link(c, a);
	int changesA = 0, changesB = 0;
	watchChanges(a, changesA);
	watchChanges(b, changesB);
	b->getScrollBar()->setValue(14);
	for (const auto &row : {a, b, c})
	{
		EXPECT_EQ(row->getScrollBar()->getValue(), 14);
		EXPECT_EQ(row->getOrder(0, Market), 4);
	}
	// Only the row the player moved raises a change. A listener on every row therefore handles a
	// group move once and not once for each member.
	EXPECT_EQ(changesB, 1);
	EXPECT_EQ(changesA, 0) << "a row moved by its group raises nothing";

	// A gone row of the group is skipped.
	c.reset();
	a->getScrollBar()->setValue(11);
	EXPECT_EQ(b->getOrder(0, Market), 1);

	// The capture has to exist before the second link call, as the error is logged there.
	TestSupport::LogCapture log;
	auto d = Row::buildRow(equipmentRow(), 0, Market);
	auto e = Row::buildRow(equipmentRow(), 0, Market);
	Row::link(d, e);
	// Here a and d already belong to different groups. The call is refused with an error and
	// merges nothing, so d's move to 15 leaves a at the 11 set above.
	Row::link(a, d);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot link two already linked transaction controls!"));
	d->getScrollBar()->setValue(15);
	EXPECT_EQ(a->getScrollBar()->getValue(), 11) << "the groups stay apart";
}

TEST_F(TransactionRow, RowsThatCanMoveNothingAreShaded)
{
	auto desc = equipmentRow();
	// With the same base on both sides there is nothing to exchange: the range is 0 even though
	// base 1 holds 2.
	auto same = Row::buildRow(desc, 1, 1);
	EXPECT_TRUE(same->isShaded());
	EXPECT_EQ(same->getScrollBar()->getMaximum(), 0);
	// Different sides but no stock on either also give a range of 0, the other way a row ends up
	// shaded.
	desc.initialStock = {0, 0, 0, 0, 0, 0, 0, 0, 0};
	auto empty = Row::buildRow(desc, 0, Market);
	EXPECT_TRUE(empty->isShaded());
	EXPECT_FALSE(Row::buildRow(equipmentRow(), 0, Market)->isShaded());
}

TEST_F(TransactionRow, ReleasedImagesAreLoadedAgain)
{
	auto row = Row::buildRow(equipmentRow(), 0, Market);
	EXPECT_TRUE(Row::sharedResourcesLoaded());
	// The images are shared by the class, so releasing them through one row releases them for the
	// others too.
	row->unloadResources();
	EXPECT_FALSE(Row::sharedResourcesLoaded());
	// The new row is dropped at once, yet the images stay loaded: their lifetime does not hang on
	// the row that loaded them.
	Row::buildRow(equipmentRow(), 0, Market);
	EXPECT_TRUE(Row::sharedResourcesLoaded());
}

// Two player bases ("BASE_1" in building one, "BASE_2" in building two) and the market.
struct TradeWorld
{
	// References made below hold a plain pointer to this state, so it has to outlive the objects
	// that use them.
	std::shared_ptr<GameState> state = std::make_shared<GameState>();
	// This base is stock index 0 in the rows made from the state, and the second one is index 1.
	sp<Base> first = std::make_shared<Base>();
	sp<Base> second = std::make_shared<Base>();

	TradeWorld()
	{
		for (const auto &[id, base] : {std::pair{"1", first}, std::pair{"2", second}})
		{
			auto building = std::make_shared<Building>();
			// The reference names the base by id before the base is entered in player_bases below.
			// Base and building point at each other this way without owning each other.
			building->base = StateRef<Base>{state.get(), UString("BASE_") + id};
			state->buildings[UString("BUILDING_") + id] = building;
			base->building = StateRef<Building>{state.get(), UString("BUILDING_") + id};
			state->player_bases[UString("BASE_") + id] = base;
		}
	}
	// Enters a type under its id and returns it for further changes. It adds neither stock nor a
	// market entry, so a type made by this call alone gives no row.
	sp<AEquipmentType> item(const UString &id, AEquipmentType::Type kind = AEquipmentType::Type::Weapon)
	{
		auto type = std::make_shared<AEquipmentType>();
		type->id = id;
		type->name = id;
		type->type = kind;
		state->agent_equipment[id] = type;
		return type;
	}
	template <typename T> StateRef<T> ref(const UString &id) { return StateRef<T>{state.get(), id}; }
};

TEST_F(TransactionRow, EquipmentRowsFromTheGameState)
{
	TradeWorld w;
	w.item("AEQUIPMENTTYPE_NONE");
	EXPECT_FALSE(Row::createControl(*w.state, w.ref<AEquipmentType>("AEQUIPMENTTYPE_NONE"), 0, Market))
	    << "neither stocked nor on the market";

	w.item("AEQUIPMENTTYPE_KEPT");
	w.second->inventoryAgentEquipment["AEQUIPMENTTYPE_KEPT"] = 4;
	auto kept = Row::createControl(*w.state, w.ref<AEquipmentType>("AEQUIPMENTTYPE_KEPT"), 0, Market);
	ASSERT_TRUE(kept);
	// Without an entry in the economy the price is 0, but the stock at base 1 is enough for a row,
	// even though the row shows base 0.
	EXPECT_EQ(kept->price, 0);
	EXPECT_EQ(kept->getLedger().getInitialStock(1), 4);

	w.item("AEQUIPMENTTYPE_CLIP", AEquipmentType::Type::Ammo)->max_ammo = 12;
	w.first->inventoryAgentEquipment["AEQUIPMENTTYPE_CLIP"] = 25;
	auto clip = Row::createControl(*w.state, w.ref<AEquipmentType>("AEQUIPMENTTYPE_CLIP"), 0, Market);
	ASSERT_TRUE(clip);
	// The stock is rounded up, so a part-used clip counts as a whole one: 25 / 12 is two full
	// clips and one round over.
	EXPECT_EQ(clip->getLedger().getInitialStock(0), 3) << "25 rounds in clips of 12";
	EXPECT_TRUE(clip->isAmmo);

	// A clip size of 0 (a broken mod) counts rounds as clips instead of dividing by zero, with one
	// Warning for the type however many rows and lists are made of it.
	w.item("AEQUIPMENTTYPE_BADCLIP", AEquipmentType::Type::Ammo);
	w.first->inventoryAgentEquipment["AEQUIPMENTTYPE_BADCLIP"] = 7;
	std::shared_ptr<Row> bad;
	{
		TestSupport::LogCapture log;
		for (int i = 0; i < 3; i++)
			bad = Row::createControl(*w.state, w.ref<AEquipmentType>("AEQUIPMENTTYPE_BADCLIP"), 0, Market);
		// The capture spans all three calls, so a warning for each row would make this 3.
		EXPECT_EQ(log.count(LogLevel::Warning), 1u);
		EXPECT_TRUE(log.contains(LogLevel::Warning, "AEQUIPMENTTYPE_BADCLIP"));
	}
	ASSERT_TRUE(bad);
	EXPECT_EQ(bad->getLedger().getInitialStock(0), 7);

	// On sale: the market's stock and price.
	w.item("AEQUIPMENTTYPE_SOLD");
	w.state->economy["AEQUIPMENTTYPE_SOLD"] = MarketEntry{};
	// A reference into the state's table, not a copy: clearing weekAvailable further down changes
	// what the next row reads.
	auto &entry = w.state->economy["AEQUIPMENTTYPE_SOLD"];
	entry.weekAvailable = 1;
	entry.currentPrice = 250;
	entry.currentStock = 9;
	auto sold = Row::createControl(*w.state, w.ref<AEquipmentType>("AEQUIPMENTTYPE_SOLD"), 0, Market);
	ASSERT_TRUE(sold);
	EXPECT_EQ(sold->price, 250);
	EXPECT_EQ(sold->getLedger().getInitialStock(Market), 9);

	// Not yet on sale but held at a base: it can be sold, never bought.
	entry.weekAvailable = 0;
	w.first->inventoryAgentEquipment["AEQUIPMENTTYPE_SOLD"] = 2;
	auto held = Row::createControl(*w.state, w.ref<AEquipmentType>("AEQUIPMENTTYPE_SOLD"), 0, Market);
	ASSERT_TRUE(held);
	// The entry still has a stock of 9, but while the type is not available the row counts the
	// market as empty. The bar therefore starts at 0 and ends at the base's 2.
	EXPECT_EQ(held->getLedger().getInitialStock(Market), 0);
	// Moving to the bottom of the bar is where a purchase would be; here it is the starting value,
	// so no order comes of it.
	held->getScrollBar()->setValue(0);
	EXPECT_EQ(held->getOrder(0, Market), 0);
	held->getScrollBar()->setValue(2);
	EXPECT_EQ(held->getOrder(0, Market), 2);

	// Aliens only where some base keeps them, never from the market.
	auto alien = w.item("AEQUIPMENTTYPE_ALIEN", AEquipmentType::Type::Loot);
	alien->bioStorage = true;
	w.state->economy["AEQUIPMENTTYPE_ALIEN"] = entry;
	EXPECT_FALSE(Row::createControl(*w.state, w.ref<AEquipmentType>("AEQUIPMENTTYPE_ALIEN"), 0, Market));
	// Aliens are counted from their own inventory, separate from the one used for the other
	// equipment above.
	w.first->inventoryBioEquipment["AEQUIPMENTTYPE_ALIEN"] = 3;
	auto kept2 = Row::createControl(*w.state, w.ref<AEquipmentType>("AEQUIPMENTTYPE_ALIEN"), 0, Market);
	ASSERT_TRUE(kept2);
	EXPECT_EQ(kept2->itemType, Row::Type::BioEquipment);
	EXPECT_EQ(kept2->getLedger().getInitialStock(Market), 0);
	EXPECT_EQ(kept2->price, 0);
}

// A thing not yet researched is neither bought nor sold, whatever the market's entry: its row
// has no range towards the market, and is shaded; between two bases it moves.
TEST_F(TransactionRow, AnUnresearchedThingDoesNotTradeWithTheMarket)
{
	TradeWorld w;
	auto type = w.item("AEQUIPMENTTYPE_ALIENGUN");
	w.state->research.topics["RESEARCH_ALIENGUN"] = std::make_shared<ResearchTopic>();
	w.state->research.topics["RESEARCH_ALIENGUN"]->man_hours = 100;
	type->research_dependency.topics = {w.ref<ResearchTopic>("RESEARCH_ALIENGUN")};
	// Guards the setup: the topic has 100 hours of work and none done, so the type must count as
	// unresearched. If it did not, the checks below would test an ordinary row.
	ASSERT_FALSE(type->checkResearchTopic());
	w.first->inventoryAgentEquipment["AEQUIPMENTTYPE_ALIENGUN"] = 4;
	MarketEntry entry;
	entry.weekAvailable = 1;
	entry.currentPrice = 900;
	entry.currentStock = 6;
	w.state->economy["AEQUIPMENTTYPE_ALIENGUN"] = entry;

	auto row = Row::createControl(*w.state, w.ref<AEquipmentType>("AEQUIPMENTTYPE_ALIENGUN"), 0, Market);
	ASSERT_TRUE(row);
	EXPECT_EQ(row->shownName, "Alien Artifact");
	EXPECT_EQ(row->getScrollBar()->getMaximum(), 0);
	// Tries both ways of moving the bar, a step and a direct value. The maximum of 0 holds each of
	// them at 0.
	row->getScrollBar()->scrollNext(1);
	row->getScrollBar()->setValue(4);
	EXPECT_EQ(row->getOrder(0, Market), 0) << "not sold";
	EXPECT_EQ(row->getFundsDelta(), 0);
	EXPECT_TRUE(row->isShaded());

	row->setIndexRight(1);
	// Switching the right side restores the range: base 0's 4 and base 1's 0.
	EXPECT_EQ(row->getScrollBar()->getMaximum(), 4) << "between bases it moves";
	EXPECT_FALSE(row->isShaded());
	row->getScrollBar()->setValue(2);
	EXPECT_EQ(row->getOrder(0, 1), 2);
}

TEST_F(TransactionRow, VehicleRows)
{
	TradeWorld w;
	auto type = std::make_shared<VehicleType>();
	type->name = "Hawk";
	w.state->vehicle_types["VEHICLETYPE_HAWK"] = type;
	auto gun = std::make_shared<VEquipmentType>();
	gun->ammo_type = w.ref<VAmmoType>("VAMMOTYPE_SHELL");
	w.state->vehicle_equipment["VEQUIPMENTTYPE_GUN"] = gun;
	w.state->vehicle_equipment["VEQUIPMENTTYPE_ENGINE"] = std::make_shared<VEquipmentType>();
	w.state->vehicle_ammo["VAMMOTYPE_SHELL"] = std::make_shared<VAmmoType>();
	// The gun belongs to the vehicle as delivered, so its price of 200 is already part of the
	// type's 1000.
	type->initial_equipment_list.push_back({{0, 0}, w.ref<VEquipmentType>("VEQUIPMENTTYPE_GUN")});
	for (const auto &[id, price] : {std::pair{"VEHICLETYPE_HAWK", 1000}, std::pair{"VEQUIPMENTTYPE_GUN", 200},
	                                std::pair{"VEQUIPMENTTYPE_ENGINE", 50}, std::pair{"VAMMOTYPE_SHELL", 3}})
	{
		MarketEntry entry;
		entry.currentPrice = price;
		entry.currentStock = 4;
		entry.weekAvailable = 1;
		w.state->economy[id] = entry;
	}

	auto vehicle = std::make_shared<Vehicle>();
	vehicle->name = "Hawk 1";
	vehicle->type = w.ref<VehicleType>("VEHICLETYPE_HAWK");
	vehicle->homeBuilding = w.ref<Building>("BUILDING_2");
	vehicle->currentBuilding = w.ref<Building>("BUILDING_2");
	w.state->vehicles["VEHICLE_1"] = vehicle;
	auto fitted = std::make_shared<VEquipment>();
	fitted->type = w.ref<VEquipmentType>("VEQUIPMENTTYPE_GUN");
	vehicle->equipment.push_back(fitted);
	// The value is the type's price plus what is fitted, less the initial equipment: 1000 + 200 -
	// 200.
	EXPECT_EQ(vehicleSalePrice(*w.state, *vehicle), 1000) << "as delivered, the type's price";
	fitted->ammo = 5;
	auto engine = std::make_shared<VEquipment>();
	engine->type = w.ref<VEquipmentType>("VEQUIPMENTTYPE_ENGINE");
	vehicle->equipment.push_back(engine);
	// The five shells add 5 x 3 = 15 and the extra engine adds 50.
	EXPECT_EQ(vehicleSalePrice(*w.state, *vehicle), 1000 + 15 + 50);
	vehicle->equipment.clear();
	EXPECT_EQ(vehicleSalePrice(*w.state, *vehicle), 800) << "missing initial equipment lowers it";
	// A type the market does not trade, stripped of its initial gun, sells for nothing, not for -200.
	const MarketEntry hawk = w.state->economy.at("VEHICLETYPE_HAWK");
	w.state->economy.erase("VEHICLETYPE_HAWK");
	// The sum would be 0 - 200; the result stops at 0.
	EXPECT_EQ(vehicleSalePrice(*w.state, *vehicle), 0);
	// The entry was copied before the erase so that it can go back now; the row prices and market
	// stock checked below depend on it.
	w.state->economy["VEHICLETYPE_HAWK"] = hawk;

	auto row = Row::createControl(*w.state, w.ref<Vehicle>("VEHICLE_1"), 0, Market);
	ASSERT_TRUE(row);
	EXPECT_EQ(row->price, 800);
	// The vehicle counts as a stock of one at the base whose building it stands in, here index 1,
	// whichever bases the row shows.
	EXPECT_EQ(row->getLedger().getInitialStock(1), 1);
	EXPECT_EQ(row->getLedger().getInitialStock(Market), 0);
	vehicle->currentBuilding.clear();
	EXPECT_FALSE(Row::createControl(*w.state, w.ref<Vehicle>("VEHICLE_1"), 0, Market)) << "a vehicle away";

	auto bought = Row::createControl(*w.state, w.ref<VehicleType>("VEHICLETYPE_HAWK"), 0, Market);
	ASSERT_TRUE(bought);
	// A row for the type offers new vehicles from the market's stock. The existing Hawk 1 is not
	// counted in it, as it has a row of its own.
	EXPECT_EQ(bought->getLedger().getInitialStock(Market), 4);
	EXPECT_EQ(bought->getLedger().getInitialStock(0), 0);
	EXPECT_FALSE(Row::createControl(*w.state, w.ref<VehicleType>("VEHICLETYPE_HAWK"), 0, 1))
	    << "new vehicles only come from the market";
}

TEST_F(TransactionRow, AgentRowsByRole)
{
	TradeWorld w;
	struct Case
	{
		int role;
		bool made;
		Row::Type type;
	};
	// Role 7 matches none of the handled kinds; its row type is only a filler, because the loop
	// leaves that case before comparing it.
	const Case cases[] = {{0, true, Row::Type::Soldier},
	                      {1, true, Row::Type::Physicist},
	                      {2, true, Row::Type::BioChemist},
	                      {3, true, Row::Type::Engineer},
	                      {7, false, Row::Type::Soldier}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.role);
		auto type = std::make_shared<AgentType>();
		type->role = static_cast<AgentType::Role>(c.role);
		// Each pass replaces the type and the agent under the same ids, so one world serves all
		// the cases.
		w.state->agent_types["AGENTTYPE_X"] = type;
		auto agent = std::make_shared<Agent>();
		agent->name = "Ann";
		agent->type = w.ref<AgentType>("AGENTTYPE_X");
		agent->homeBuilding = w.ref<Building>("BUILDING_1");
		agent->currentBuilding = w.ref<Building>("BUILDING_1");
		w.state->agents["AGENT_1"] = agent;
		TestSupport::LogCapture log;
		auto row = Row::createControl(*w.state, w.ref<Agent>("AGENT_1"), 0, 1);
		EXPECT_EQ(static_cast<bool>(row), c.made);
		if (!row)
		{
			// The factory gives an empty row and an error naming the agent. The rest of the loop
			// uses the row, so this case has to end here.
			EXPECT_TRUE(log.contains(LogLevel::Error, "Unknown type of agent AGENT_1."));
			continue;
		}
		EXPECT_EQ(row->itemType, c.type);
		EXPECT_TRUE(row->isPersonnel);
		EXPECT_EQ(row->getLedger().getInitialStock(0), 1);
		EXPECT_EQ(row->getQuartersDelta(0), 0);
		// Base 1 starts without this agent, so the value 1 is an order of one from base 0 to base
		// 1: one place is freed at the first and taken at the second.
		row->getScrollBar()->setValue(1);
		EXPECT_EQ(row->getQuartersDelta(0), -1);
		EXPECT_EQ(row->getQuartersDelta(1), 1);
	}
}

} // namespace
} // namespace Vantorel
