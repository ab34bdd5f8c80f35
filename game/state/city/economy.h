#pragma once

#include "game/state/memberlist.h"
#include <string_view>
#include <tuple>

namespace Vantorel
{

class GameState;
class Xorshift128Plus;

// One row of the weekly item market: when the item goes on sale, its price and stock bounds,
// and the current price and stock.
class MarketEntry
{
  public:
	// First week in which the item is on sale.
	int weekAvailable = 0;
	int basePrice = 0;
	int minStock = 0;
	int maxStock = 0;
	int currentPrice = 0;
	int currentStock = 0;
	int lastStock = 0;

	// The weekly update of this row for the given week, drawing from rng; returns whether the
	// item became available this week. Negative stocks or bounds that give an empty draw range
	// leave the row's price and stock as they are and log an error instead of throwing.
	bool weeklyUpdate(unsigned int week, Xorshift128Plus &rng, bool decay);
	// The same for the state's current week and random source.
	bool weeklyUpdate(GameState &state, bool decay);

	static constexpr std::string_view schemaName = "MarketEntry";
	template <typename M = MarketEntry> static constexpr auto serializedMembers()
	{
		return std::tuple{member("weekAvailable", &M::weekAvailable),
		                  member("basePrice", &M::basePrice),
		                  member("minStock", &M::minStock),
		                  member("maxStock", &M::maxStock),
		                  member("currentPrice", &M::currentPrice),
		                  member("currentStock", &M::currentStock),
		                  member("lastStock", &M::lastStock)};
	}
};

} // namespace Vantorel
