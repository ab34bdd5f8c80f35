/*
 * Checks the weekly update of a single market row in its two modes: restock, which draws new
 * stock, and decay, which lowers the price after sales to the market. Each test builds a row by
 * hand, passes a week and a seeded generator, then compares prices, stocks and the returned
 * announcement flag with expected values or ranges. Where the outcome is random, many seeds are
 * tried and bounds are checked instead of exact numbers. The last test takes week and generator
 * from a game state and replays the same call with explicit arguments.
 */
#include "framework/rng.h"
#include "game/state/city/economy.h"
#include "game/state/gamestate.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace Vantorel
{
namespace
{

// All seven arguments are plain ints, so two swapped ones still compile. row(5, 120, 10, 20, 0, 7,
// 3) goes on sale in week 5 at base price 120, with stock limits 10 and 20, no price yet, 7 in
// stock and 3 last week.
MarketEntry row(int weekAvailable, int basePrice, int minStock, int maxStock, int currentPrice, int currentStock,
                int lastStock)
{
	MarketEntry entry;
	entry.weekAvailable = weekAvailable;
	entry.basePrice = basePrice;
	entry.minStock = minStock;
	entry.maxStock = maxStock;
	entry.currentPrice = currentPrice;
	entry.currentStock = currentStock;
	entry.lastStock = lastStock;
	return entry;
}

// Covers the seven fields that row() sets. The tests that expect an untouched row notice a change
// only in fields compared here.
bool sameRow(const MarketEntry &a, const MarketEntry &b)
{
	return a.weekAvailable == b.weekAvailable && a.basePrice == b.basePrice && a.minStock == b.minStock &&
	       a.maxStock == b.maxStock && a.currentPrice == b.currentPrice && a.currentStock == b.currentStock &&
	       a.lastStock == b.lastStock;
}

TEST(MarketEntryTest, ZeroPriceStartsFromBasePriceEvenBeforeTheItemIsOnSale)
{
	Xorshift128Plus rng(1);
	for (const bool decay : {false, true})
	{
		auto entry = row(5, 120, 10, 20, 0, 7, 3);
		EXPECT_FALSE(entry.weeklyUpdate(2, rng, decay));
		EXPECT_EQ(entry.currentPrice, 120);
		EXPECT_EQ(entry.currentStock, 7) << "no restock before the week of sale";
		EXPECT_EQ(entry.lastStock, 3);
	}
}

// The price of 170 differs from the base price of 100, so a reset to base or a recalculated price
// would show up.
TEST(MarketEntryTest, WeekOneRestocksWithoutPriceChangeAndAnnouncesNothing)
{
	for (uint64_t seed = 1; seed <= 50; seed++)
	{
		Xorshift128Plus rng(seed);
		auto entry = row(1, 100, 10, 20, 170, 0, 0);
		EXPECT_FALSE(entry.weeklyUpdate(1, rng, false));
		EXPECT_EQ(entry.currentPrice, 170) << "seed " << seed;
		EXPECT_GE(entry.currentStock, 10);
		EXPECT_LE(entry.currentStock, 20);
		EXPECT_EQ(entry.lastStock, 0);
	}
}

TEST(MarketEntryTest, AnItemIsAnnouncedInItsFirstWeekOfSaleOnly)
{
	struct Case
	{
		int weekAvailable;
		unsigned int week;
		bool decay;
		bool announced;
	};
	// The flag follows the week alone: week 3 of an item available from week 3 is announced in
	// both modes. Week 1 is the exception even for an item that starts then, and a row with week 0
	// is not announced.
	const Case cases[] = {
	    {3, 2, false, false}, {3, 3, false, true}, {3, 4, false, false}, {3, 3, true, true},
	    {3, 4, true, false},  {1, 1, true, false}, {1, 2, false, false}, {0, 2, false, false},
	};
	for (const auto &c : cases)
	{
		Xorshift128Plus rng(7);
		auto entry = row(c.weekAvailable, 100, 5, 10, 100, 5, 5);
		EXPECT_EQ(entry.weeklyUpdate(c.week, rng, c.decay), c.announced)
		    << "available " << c.weekAvailable << " week " << c.week << " decay " << c.decay;
	}
}

TEST(MarketEntryTest, RowWithoutWeekOfSaleIsLeftAloneByTheRestock)
{
	Xorshift128Plus rng(3);
	const auto before = row(0, 100, 5, 10, 130, 2, 9);
	auto entry = before;
	// Copied before the call, since a single draw would advance the generator and change every
	// later result taken from it.
	const auto rngBefore = rng;
	EXPECT_FALSE(entry.weeklyUpdate(4, rng, false));
	EXPECT_TRUE(sameRow(entry, before));
	EXPECT_EQ(rng, rngBefore) << "nothing is drawn";
}

// Decay: the stock sold since last week (current minus last) lowers the price by a band that
// depends on how it compares with maxStock; the stock itself decays to 80%, 66% or stays.
TEST(MarketEntryTest, DecayLowersThePriceByTheBandOfTheStockSold)
{
	struct Case
	{
		int lastStock;
		int currentStock;
		int lowPrice;
		int highPrice;
	};
	// maxStock 10, base and current price 1000.
	const Case cases[] = {
	    {0, 30, 850, 950},    // sold 30 > 2 x max
	    {0, 21, 850, 950},    // sold 21 > 20
	    {0, 20, 900, 950},    // sold 20: not above 2 x max, above max
	    {0, 11, 900, 950},    // sold 11 > max
	    {0, 10, 950, 970},    // sold 10 > max / 2
	    {0, 6, 950, 970},     // sold 6 > 5
	    {0, 5, 1000, 1000},   // sold 5: no change
	    {40, 10, 1000, 1000}, // stock fell: nothing sold
	};
	// Gathers the results for a stock of 30 over all seeds: 30 unchanged, 24 from 80%, and 20 from
	// 19.8 rounded.
	std::set<int> decayedStocksOf30;
	for (uint64_t seed = 1; seed <= 40; seed++)
	{
		for (const auto &c : cases)
		{
			// A fresh generator per case keeps its draws independent of the other cases in the
			// table.
			Xorshift128Plus rng(seed);
			auto entry = row(1, 1000, 0, 10, 1000, c.currentStock, c.lastStock);
			entry.weeklyUpdate(3, rng, true);
			EXPECT_GE(entry.currentPrice, c.lowPrice) << "sold " << c.currentStock - c.lastStock;
			EXPECT_LE(entry.currentPrice, c.highPrice) << "sold " << c.currentStock - c.lastStock;
			// The stock from before the decay is remembered, so 30 is stored even when the current
			// stock drops to 24.
			EXPECT_EQ(entry.lastStock, c.currentStock);
			const int stock = c.currentStock;
			const int decayed80 = static_cast<int>(std::lround(stock * 0.8));
			const int decayed66 = static_cast<int>(std::lround(stock * 0.66));
			EXPECT_TRUE(entry.currentStock == stock || entry.currentStock == decayed80 ||
			            entry.currentStock == decayed66)
			    << "stock " << stock << " became " << entry.currentStock;
			if (stock == 30)
				decayedStocksOf30.insert(entry.currentStock);
		}
	}
	EXPECT_EQ(decayedStocksOf30, (std::set<int>{20, 24, 30})) << "each of the three decay outcomes occurs";
}

// Both stocks are 0, so nothing counts as sold and only the limits can move the price: 190 comes
// down to 100, and 20 goes up to 51.
TEST(MarketEntryTest, DecayHoldsThePriceBetweenHalfAndTheBasePrice)
{
	Xorshift128Plus rng(11);
	auto high = row(1, 100, 0, 10, 190, 0, 0);
	high.weeklyUpdate(5, rng, true);
	EXPECT_EQ(high.currentPrice, 100);
	auto low = row(1, 101, 0, 10, 20, 0, 0);
	low.weeklyUpdate(5, rng, true);
	EXPECT_EQ(low.currentPrice, 51) << "half of 101, rounded half away from zero";
}

// Many seeded weeks of a market: restock weekly, the player buys and sells at random, decay
// runs between restocks. The price bounds and the stock bounds hold throughout.
TEST(MarketEntryTest, PriceBoundsHoldOverManySeededWeeks)
{
	// The scenario has its own generator, so a change in how many numbers the update draws doesn't
	// alter the rows or trades.
	std::mt19937 pick(2024);
	for (uint64_t seed = 1; seed <= 60; seed++)
	{
		Xorshift128Plus rng(seed);
		const int basePrice = std::uniform_int_distribution<int>(1, 5000)(pick);
		const int minStock = std::uniform_int_distribution<int>(0, 50)(pick);
		// Built on top of minStock, so the range is never inverted, though both limits may be
		// equal.
		const int maxStock = minStock + std::uniform_int_distribution<int>(0, 200)(pick);
		const int weekAvailable = std::uniform_int_distribution<int>(1, 4)(pick);
		auto entry = row(weekAvailable, basePrice, minStock, maxStock, 0, 0, 0);
		const int half = static_cast<int>(std::lround(basePrice * 0.5));
		for (unsigned int week = 1; week <= 120; week++)
		{
			const int restockBefore = entry.currentPrice;
			entry.weeklyUpdate(week, rng, false);
			if (static_cast<int>(week) >= weekAvailable)
			{
				EXPECT_GE(entry.currentStock, minStock);
				EXPECT_LE(entry.currentStock, maxStock);
				if (week > 1)
				{
					EXPECT_GE(entry.currentPrice, half) << "seed " << seed << " week " << week;
					EXPECT_LE(entry.currentPrice, 2 * basePrice) << "seed " << seed << " week " << week;
				}
				else
				{
					// In week 1 the row still has the price 0 it was built with, so the base price
					// is expected here.
					EXPECT_EQ(entry.currentPrice, restockBefore == 0 ? basePrice : restockBefore);
				}
			}
			// Trading during the week: sales to the market raise its stock, purchases lower it.
			entry.currentStock = std::max(0, entry.currentStock + std::uniform_int_distribution<int>(-50, 500)(pick));
			// Taken after the restock, so the comparison below sees the effect of decay alone.
			const int decayBefore = entry.currentPrice;
			entry.weeklyUpdate(week, rng, true);
			if (static_cast<int>(week) >= weekAvailable)
			{
				// The larger value is the limit because the floor at half the base price may lift
				// a price that was below it.
				EXPECT_LE(entry.currentPrice, std::max(decayBefore, half)) << "decay never raises the price";
				EXPECT_LE(entry.currentPrice, basePrice);
				EXPECT_GE(entry.currentPrice, half) << "seed " << seed << " week " << week;
			}
		}
	}
}

TEST(MarketEntryTest, RowWhoseStocksGiveNoDrawRangeIsLoggedAndKept)
{
	Xorshift128Plus rng(5);
	const auto before = row(1, 100, -40, -30, 100, -10, 0);
	auto entry = before;
	TestSupport::LogCapture log;
	// Starts as true so that the check for false also shows that the call returned and assigned
	// its result.
	bool announced = true;
	EXPECT_NO_THROW(announced = entry.weeklyUpdate(3, rng, false));
	EXPECT_FALSE(announced);
	EXPECT_TRUE(sameRow(entry, before));
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST(MarketEntryTest, StateUpdateUsesTheClockWeekAndTheStateRandomSource)
{
	GameState state;
	// The copy must be made before the update: it shows that the state's generator was used and is
	// the starting point for the replay below.
	const auto rngBefore = state.rng;
	auto entry = row(1, 100, 10, 20, 100, 0, 0);
	EXPECT_FALSE(entry.weeklyUpdate(state, false)) << "tick 0 is in week 1";
	EXPECT_EQ(entry.currentPrice, 100);
	EXPECT_NE(state.rng, rngBefore);

	auto copy = row(1, 100, 10, 20, 100, 0, 0);
	Xorshift128Plus same = rngBefore;
	copy.weeklyUpdate(1, same, false);
	EXPECT_EQ(copy.currentStock, entry.currentStock);
	// Equal generators at the end mean that both calls drew the same amount, not just that they
	// arrived at the same stock.
	EXPECT_EQ(same, state.rng);
}

} // namespace
} // namespace Vantorel
