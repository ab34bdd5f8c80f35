#pragma once

#include "framework/ustring.h"
#include <array>
#include <cstdint>
#include <map>

namespace Vantorel
{

// The quantities of one trading row: what each of nine places held when the row was made
// (the eight player bases, then place 8: the market or the destroy side) and the orders
// that move quantities between two places. Pure data and arithmetic, no window: the row
// control and the screens' totals read it.
class TransactionStockLedger
{
  public:
	// The number of places a row knows.
	static constexpr int PlaceCount = 9;
	// The place that is the market (buy and sell) or the destruction of aliens.
	static constexpr int MarketIndex = 8;
	// Largest quantity one place may hold; a larger stock (a modded or corrupt save) is
	// read as this, so that the sums of all places stay inside int.
	static constexpr int MaxStock = 100000000;

	// Starts with the given holdings; negative ones read as 0, larger than MaxStock as
	// MaxStock.
	explicit TransactionStockLedger(const std::array<int, PlaceCount> &initialStock = {});

	// The holding of a place when the row was made; 0 for an index outside 0..8.
	int getInitialStock(int index) const;
	// The net quantity ordered from `from` to `to`; 0 when there is none or an index is
	// outside 0..8.
	int getOrder(int from, int to) const;
	// What `index` has to trade with `other` (withOrder false: its holding less what it
	// already sends elsewhere), or what it holds after the order between them (true).
	// 0 for indices outside 0..8.
	int getStock(int index, int other, bool withOrder) const;
	// The sum of the positive orders leaving `index` for places other than `excluded`.
	int getPositiveOutgoing(int index, int excluded) const;
	// The sum of all orders leaving `index`: positive when it gives more than it receives.
	int getNetShipped(int index) const;
	// Removes the order between a and b both ways.
	void cancelOrder(int a, int b);
	// True when some pair of places has an order.
	bool hasOrders() const;

	// The scroll range of the pair (left, right): 0 when they are the same place or an
	// index is outside 0..8, else all the two can trade with each other.
	int barMaximum(int left, int right) const;
	// The bar's value for the pair: what `right` holds after the order between them.
	int barValue(int left, int right) const;
	// Sets the order between left and right so that right holds `value` after it; the value
	// is clamped into 0..barMaximum. Returns true when the order changed. Equal or
	// invalid indices change nothing.
	bool setRightQuantity(int left, int right, int value);
	// True when moving the pair's bar to `value` would take goods out of the market
	// (place 8) into a base: a purchase.
	bool isPurchase(int left, int right, int value) const;

  private:
	std::array<int, PlaceCount> initialStock = {};
	// orders[a][b] == -orders[b][a] whenever either is set.
	std::map<int, std::map<int, int>> orders;
};

// What a row's orders do to a base's capacities and to the funds; all sums in 64 bits so
// that modded prices and stocks cannot wrap.
struct TransactionRowTraits
{
	bool isBio = false;
	bool isPersonnel = false;
	int storeSpace = 0;
	int price = 0;
};

// The change of alien containment space used at `index` (negative when aliens leave).
int64_t getAlienSpaceDelta(const TransactionStockLedger &ledger, const TransactionRowTraits &row, int index);
// The change of store space used at `index`; 0 for aliens and personnel.
int64_t getStoreSpaceDelta(const TransactionStockLedger &ledger, const TransactionRowTraits &row, int index);
// The change of living quarters used at `index`; 0 unless the row is personnel.
int64_t getQuartersDelta(const TransactionStockLedger &ledger, const TransactionRowTraits &row, int index);
// What the player gains in money by the row's orders: price times what the eight bases ship
// in total (negative when buying).
int64_t getFundsDelta(const TransactionStockLedger &ledger, const TransactionRowTraits &row);

// The text of a side's change: "+N" for a gain, "-N" for a loss, "0" for none.
UString transactionDeltaText(int delta);

} // namespace Vantorel
