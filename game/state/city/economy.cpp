/*
 * Moves one market row forward by a week. A row not yet on sale gets at most its starting price;
 * after that, decay shrinks the stock by chance and cuts the price when stock has piled up, while
 * the normal path redraws the stock and moves the price against it. The order of the random draws
 * is part of the result for a given seed.
 */
#include "game/state/city/economy.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/gamestate.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Vantorel
{

namespace
{

// Nearest integer, halves away from zero, held to the int range.
int roundToInt(double value)
{
	const double rounded = std::round(value);
	// Casting an out-of-range double to int is undefined, so both limits are tested first.
	if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
		return std::numeric_limits<int>::max();
	if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
		return std::numeric_limits<int>::min();
	return static_cast<int>(rounded);
}

int draw(Xorshift128Plus &rng, int min, int max) { return randBoundsInclusive<int32_t>(rng, min, max); }

// The price times a percentage drawn in [low, high], rounded.
int scalePrice(Xorshift128Plus &rng, int price, int low, int high)
{
	return roundToInt(static_cast<double>(price) * draw(rng, low, high) / 100.0);
}

} // namespace

bool MarketEntry::weeklyUpdate(unsigned int week, Xorshift128Plus &rng, bool decay)
{
	if (currentPrice == 0)
		currentPrice = basePrice;
	// Widened to keep the comparison signed: as unsigned, a negative weekAvailable would become a
	// huge week.
	const int64_t thisWeek = week;
	if (thisWeek < weekAvailable)
		return false;
	// An item on sale from week 1 is not reported as new.
	const bool newThisWeek = thisWeek != 1 && thisWeek == weekAvailable;

	if (decay)
	{
		const int previous = lastStock;
		const int stock = currentStock;
		lastStock = stock;
		const int r = draw(rng, 0, 99);
		if (r < 30)
			currentStock = roundToInt(static_cast<double>(lastStock) * 80 / 100);
		else if (r < 60)
			currentStock = roundToInt(static_cast<double>(lastStock) * 66 / 100);
		const int64_t difference = static_cast<int64_t>(stock) - previous;
		const int64_t sold = difference < 1 ? 0 : difference;
		// With maxStock 10, a rise from 20 to 50 gives 30, which is above 20, so the price drops
		// to 85-95%. A rise of exactly 20 falls into the next band, 90-95%.
		if (sold > 2 * static_cast<int64_t>(maxStock))
			currentPrice = scalePrice(rng, currentPrice, 85, 95);
		else if (sold > maxStock)
			currentPrice = scalePrice(rng, currentPrice, 90, 95);
		else if (sold > maxStock / 2)
			currentPrice = scalePrice(rng, currentPrice, 95, 97);
		currentPrice = roundToInt(std::max(basePrice * 0.5, std::min<double>(basePrice, currentPrice)));
		return newThisWeek;
	}

	if (weekAvailable == 0)
		return newThisWeek;

	const int mid = roundToInt((static_cast<double>(minStock) + maxStock) * 0.5);
	// With bounds 2 and 10 mid is 6, and a stock of 4 makes the draw 0 to 10; a draw of 1 is then
	// raised to 2.
	const int64_t top = static_cast<int64_t>(mid) + currentStock;
	if (top < 0 || top > std::numeric_limits<int32_t>::max())
	{
		LogError("Market row with stock {0} and bounds {1} to {2} gives no restock range; left as it is",
		         currentStock, minStock, maxStock);
		return false;
	}
	lastStock = currentStock;
	const int e = draw(rng, 0, static_cast<int>(top));
	currentStock = e < minStock ? minStock : std::min(maxStock, e);
	if (week > 1)
	{
		// Stock does not change between the two tests, so at most one applies, and stock equal to
		// mid leaves the price unscaled.
		if (mid < currentStock)
			currentPrice = scalePrice(rng, currentPrice, 97, 100);
		if (currentStock < mid)
			currentPrice = scalePrice(rng, currentPrice, 100, 103);
		currentPrice = roundToInt(std::max(basePrice * 0.5, std::min(basePrice * 2.0, static_cast<double>(currentPrice))));
		return thisWeek == weekAvailable;
	}
	return newThisWeek;
}

bool MarketEntry::weeklyUpdate(GameState &state, bool decay)
{
	return weeklyUpdate(state.gameTime.getWeek(), state.rng, decay);
}

} // namespace Vantorel
