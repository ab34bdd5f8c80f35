// The trading row's ledger without a window: the bar's range and value per pair of places,
// orders kept per pair, stock already promised elsewhere, purchases told from sales, and the
// capacity and money effects of the orders.
#include "game/ui/components/transactionledger.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using Ledger = TransactionStockLedger;
constexpr int Market = Ledger::MarketIndex;

// Base 0 holds 5, base 1 holds 2, the market 10.
Ledger threePlaces() { return Ledger({5, 2, 0, 0, 0, 0, 0, 0, 10}); }

// Marks cases where the bar is not touched. It must stay apart from every value a case really
// moves the bar to, and since 1000 and -7 are such values, zero or -1 would read as one more
// position.
constexpr int NotMoved = -1000000;

// One row of the table. The order is signed from left to right, so a positive number leaves the
// left place and a negative one arrives there.
struct BarCase
{
	const char *what;
	int left, right;
	int value; // the bar moved to this; NotMoved: left alone
	int maximum, shownValue, leftAfter, rightAfter, order;
};

TEST(TransactionLedger, BarRangeValueAndOrderPerPair)
{
	// The bar shows what the right place holds, and its range is both stocks together. For base 0
	// and the market it starts at 10 of 5 + 10 = 15; moved to 12, the right gains 2, the left
	// keeps 3 and the order is 12 - 10 = 2. With the market on the left the start is 5, so 7 again
	// gives an order of 2.
	const BarCase cases[] = {
	    {"untouched base and market", 0, Market, NotMoved, 15, 10, 5, 10, 0},
	    {"sell two to the market", 0, Market, 12, 15, 12, 3, 12, 2},
	    {"buy two from the market", 0, Market, 8, 15, 8, 7, 8, -2},
	    {"sell all", 0, Market, 15, 15, 15, 0, 15, 5},
	    {"buy all", 0, Market, 0, 15, 0, 15, 0, -10},
	    {"beyond the range is clamped", 0, Market, 1000, 15, 15, 0, 15, 5},
	    {"below the range is clamped", 0, Market, -7, 15, 0, 15, 0, -10},
	    {"back to the start leaves no order", 0, Market, 10, 15, 10, 5, 10, 0},
	    {"transfer between bases", 0, 1, 4, 7, 4, 3, 4, 2},
	    {"market on the left", Market, 0, 7, 15, 7, 8, 7, 2},
	    {"same place on both sides", 1, 1, 3, 0, 0, 2, 2, 0},
	    {"index outside the places", 0, 9, 3, 0, 0, 5, 0, 0},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		// Orders stay in the ledger, so each case needs a new one to start from the initial
		// stocks.
		Ledger ledger = threePlaces();
		if (c.value != NotMoved)
			ledger.setRightQuantity(c.left, c.right, c.value);
		EXPECT_EQ(ledger.barMaximum(c.left, c.right), c.maximum);
		EXPECT_EQ(ledger.barValue(c.left, c.right), c.shownValue);
		// With true, the stock includes the effect of this pair's own order: after selling two,
		// base 0 reads 3 and not 5.
		EXPECT_EQ(ledger.getStock(c.left, c.right, true), c.leftAfter);
		EXPECT_EQ(ledger.getStock(c.right, c.left, true), c.rightAfter);
		EXPECT_EQ(ledger.getOrder(c.left, c.right), c.order);
		// Both directions share one order, so swapping the places only flips its sign.
		EXPECT_EQ(ledger.getOrder(c.right, c.left), -c.order);
		// An order brought back to zero must count as no order, not as an entry that happens to
		// hold 0.
		EXPECT_EQ(ledger.hasOrders(), c.order != 0);
	}
}

TEST(TransactionLedger, StockPromisedToOnePlaceCannotGoToAnother)
{
	Ledger ledger = threePlaces();
	// Asserted because the numbers below all rest on this sale of 13 - 10 = 3.
	ASSERT_TRUE(ledger.setRightQuantity(0, Market, 13)); // base 0 sells 3
	// Towards base 1, base 0 has only the 2 it has not sold.
	EXPECT_EQ(ledger.getStock(0, 1, false), 2);
	// The range is the 2 still free at base 0 plus the 2 at base 1.
	EXPECT_EQ(ledger.barMaximum(0, 1), 4);
	ledger.setRightQuantity(0, 1, 4); // moves its last 2 to base 1
	EXPECT_EQ(ledger.getOrder(0, 1), 2);
	// Both orders leaving base 0 count here: 3 to the market and 2 to base 1.
	EXPECT_EQ(ledger.getPositiveOutgoing(0, -1), 5);
	// Goods sent count as positive and goods received as negative, so the three places add up to 5
	// - 2 - 3 = 0.
	EXPECT_EQ(ledger.getNetShipped(0), 5);
	EXPECT_EQ(ledger.getNetShipped(1), -2);
	EXPECT_EQ(ledger.getNetShipped(Market), -3);
	// Base 1 cannot pass on what it receives: towards the market it still has its own 2.
	EXPECT_EQ(ledger.getStock(1, Market, false), 2);
	// The first pair's order is still there when shown again.
	EXPECT_EQ(ledger.barValue(0, Market), 13);
	// The pair is named the other way round on purpose: the order goes whichever side comes first,
	// and the one between the bases stays.
	ledger.cancelOrder(Market, 0);
	EXPECT_EQ(ledger.getOrder(0, Market), 0);
	EXPECT_EQ(ledger.getOrder(0, 1), 2);
}

TEST(TransactionLedger, PurchasesAreToldFromSales)
{
	const Ledger ledger = threePlaces();
	// The third argument is a bar position. Below the start of 10 the market gives stock away,
	// which is a purchase; with the market on the left the start is 5, so buying lies above it.
	// Two bases never make a purchase.
	EXPECT_TRUE(ledger.isPurchase(0, Market, 9));
	EXPECT_FALSE(ledger.isPurchase(0, Market, 10));
	EXPECT_FALSE(ledger.isPurchase(0, Market, 11));
	EXPECT_TRUE(ledger.isPurchase(Market, 0, 6));
	EXPECT_FALSE(ledger.isPurchase(Market, 0, 4));
	EXPECT_FALSE(ledger.isPurchase(0, 1, 0));
	EXPECT_FALSE(ledger.isPurchase(Market, Market, 0));
}

TEST(TransactionLedger, BadStocksAreReadSafely)
{
	// Negative stocks read as 0 and large ones stop at MaxStock. Without that cap, adding the
	// largest 32-bit int to another stock for the bar's range would overflow.
	Ledger ledger({-4, Ledger::MaxStock + 5, 0, 0, 0, 0, 0, 0, 2147483647});
	EXPECT_EQ(ledger.getInitialStock(0), 0);
	EXPECT_EQ(ledger.getInitialStock(1), Ledger::MaxStock);
	EXPECT_EQ(ledger.getInitialStock(Market), Ledger::MaxStock);
	EXPECT_EQ(ledger.getInitialStock(-1), 0);
	EXPECT_EQ(ledger.getInitialStock(9), 0);
	EXPECT_EQ(ledger.barMaximum(1, Market), 2 * Ledger::MaxStock);
	EXPECT_EQ(ledger.getStock(0, Market, true), 0);
	EXPECT_EQ(ledger.getOrder(-3, 42), 0);
	EXPECT_EQ(ledger.getNetShipped(42), 0);
}

TEST(TransactionLedger, CapacityAndMoneyEffects)
{
	struct Case
	{
		const char *what;
		TransactionRowTraits row;
		// Position of the bar between base 0 and the market, which starts at 10: 12 sends two
		// away, 7 brings three in.
		int rightValue;
		int64_t alienSpace, storeSpace, quarters, funds;
	};
	// Each effect is the order times a figure of the row, seen from base 0. Selling 2 items of
	// size 3 at 100 frees 6 space and earns 200. The first flag moves the space to the alien
	// total, the second counts heads in the quarters.
	const Case cases[] = {
	    {"sell 2 at 100", {false, false, 3, 100}, 12, 0, -6, 0, 200},
	    {"buy 2 at 100", {false, false, 3, 100}, 8, 0, 6, 0, -200},
	    {"aliens destroyed", {true, false, 4, 0}, 12, -8, 0, 0, 0},
	    {"agents leave", {false, true, 0, 0}, 12, 0, 0, -2, 0},
	    {"agents arrive", {false, true, 0, 0}, 7, 0, 0, 3, 0},
	    {"a negative sale price charges", {false, false, 0, -50}, 12, 0, 0, 0, -100},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		Ledger ledger = threePlaces();
		ledger.setRightQuantity(0, Market, c.rightValue);
		EXPECT_EQ(getAlienSpaceDelta(ledger, c.row, 0), c.alienSpace);
		EXPECT_EQ(getStoreSpaceDelta(ledger, c.row, 0), c.storeSpace);
		EXPECT_EQ(getQuartersDelta(ledger, c.row, 0), c.quarters);
		EXPECT_EQ(getFundsDelta(ledger, c.row), c.funds);
	}
}

TEST(TransactionLedger, MoneyTotalsDoNotWrap)
{
	Ledger ledger({Ledger::MaxStock, 0, 0, 0, 0, 0, 0, 0, 0});
	ledger.setRightQuantity(0, Market, Ledger::MaxStock);
	// 2000000000 still fits a 32-bit int but twice that does not, so the products have to be
	// formed in 64 bits.
	const TransactionRowTraits row{false, false, 2000000000, 2000000000};
	EXPECT_EQ(getFundsDelta(ledger, row), int64_t(2000000000) * Ledger::MaxStock);
	EXPECT_EQ(getStoreSpaceDelta(ledger, row, 0), -int64_t(2000000000) * Ledger::MaxStock);
}

TEST(TransactionLedger, DeltaTexts)
{
	EXPECT_EQ(transactionDeltaText(3), "+3");
	EXPECT_EQ(transactionDeltaText(-3), "-3");
	EXPECT_EQ(transactionDeltaText(0), "0");
}

} // namespace
} // namespace Vantorel
