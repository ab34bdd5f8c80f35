/*
 * Keeps the orders of one trading row as signed quantities and derives stocks, scroll bar
 * positions and capacity changes from them. Orders are written as mirrored pairs, +n one way and
 * -n the other, and a pair that returns to zero is erased, so an empty map means no orders.
 * setRightQuantity clamps to barMaximum, which counts only what a place has not promised
 * elsewhere; that keeps its promises within its initial stock. The free functions turn net
 * shipments into space and money.
 */
#include "game/ui/components/transactionledger.h"
#include <algorithm>
#include <fmt/format.h>

namespace Vantorel
{

namespace
{

bool validPlace(int index) { return index >= 0 && index < TransactionStockLedger::PlaceCount; }

} // namespace

TransactionStockLedger::TransactionStockLedger(const std::array<int, PlaceCount> &initial)
{
	for (int i = 0; i < PlaceCount; i++)
		initialStock[i] = std::clamp(initial[i], 0, MaxStock);
}

int TransactionStockLedger::getInitialStock(int index) const
{
	return validPlace(index) ? initialStock[index] : 0;
}

int TransactionStockLedger::getOrder(int from, int to) const
{
	const auto row = orders.find(from);
	if (row == orders.end())
		return 0;
	const auto cell = row->second.find(to);
	return cell == row->second.end() ? 0 : cell->second;
}

int TransactionStockLedger::getPositiveOutgoing(int index, int excluded) const
{
	const auto row = orders.find(index);
	if (row == orders.end())
		return 0;
	int sum = 0;
	for (const auto &[to, quantity] : row->second)
		if (to != excluded && quantity > 0)
			sum += quantity;
	return sum;
}

int TransactionStockLedger::getNetShipped(int index) const
{
	const auto row = orders.find(index);
	if (row == orders.end())
		return 0;
	int sum = 0;
	for (const auto &entry : row->second)
		sum += entry.second;
	return sum;
}

int TransactionStockLedger::getStock(int index, int other, bool withOrder) const
{
	if (!validPlace(index))
		return 0;
	// Goods ordered in from third places do not count: with 10 held, 4 sent elsewhere and 3 due
	// from elsewhere, 6 are left to trade.
	int stock = initialStock[index] - getPositiveOutgoing(index, other);
	if (withOrder)
		stock -= getOrder(index, other);
	return stock;
}

void TransactionStockLedger::cancelOrder(int a, int b)
{
	for (const auto &[from, to] : {std::pair{a, b}, std::pair{b, a}})
	{
		const auto row = orders.find(from);
		if (row == orders.end())
			continue;
		row->second.erase(to);
		if (row->second.empty())
			orders.erase(row);
	}
}

bool TransactionStockLedger::hasOrders() const { return !orders.empty(); }

int TransactionStockLedger::barMaximum(int left, int right) const
{
	if (left == right || !validPlace(left) || !validPlace(right))
		return 0;
	return getStock(left, right, false) + getStock(right, left, false);
}

int TransactionStockLedger::barValue(int left, int right) const
{
	if (left == right || !validPlace(left) || !validPlace(right))
		return 0;
	return getStock(right, left, true);
}

bool TransactionStockLedger::setRightQuantity(int left, int right, int value)
{
	if (left == right || !validPlace(left) || !validPlace(right))
		return false;
	const int clamped = std::clamp(value, 0, barMaximum(left, right));
	if (clamped == barValue(left, right))
		return false;
	const int given = getStock(right, left, false);
	if (clamped == given)
	{
		cancelOrder(left, right);
		return true;
	}
	// With 10 on the left and 4 on the right, a value of 9 stores +5 for left to right and -5
	// back, so barValue then reads 4 + 5 = 9.
	orders[left][right] = clamped - given;
	orders[right][left] = given - clamped;
	return true;
}

bool TransactionStockLedger::isPurchase(int left, int right, int value) const
{
	if (left == right || !validPlace(left) || !validPlace(right))
		return false;
	const int given = getStock(right, left, false);
	// Compared with the holding before the pair's order, not with the current bar value: only the
	// side of that point that drains the market is a purchase.
	return (left == MarketIndex && value > given) || (right == MarketIndex && value < given);
}

int64_t getAlienSpaceDelta(const TransactionStockLedger &ledger, const TransactionRowTraits &row, int index)
{
	return row.isBio ? -(int64_t(row.storeSpace) * ledger.getNetShipped(index)) : 0;
}

int64_t getStoreSpaceDelta(const TransactionStockLedger &ledger, const TransactionRowTraits &row, int index)
{
	return (row.isBio || row.isPersonnel) ? 0 : -(int64_t(row.storeSpace) * ledger.getNetShipped(index));
}

int64_t getQuartersDelta(const TransactionStockLedger &ledger, const TransactionRowTraits &row, int index)
{
	return row.isPersonnel ? -int64_t(ledger.getNetShipped(index)) : 0;
}

int64_t getFundsDelta(const TransactionStockLedger &ledger, const TransactionRowTraits &row)
{
	int64_t shipped = 0;
	// The market's own entry is left out, since it would cancel the sum to zero. Transfers between
	// bases cancel by themselves, +5 against -5, so only market trade earns or costs money.
	for (int i = 0; i < TransactionStockLedger::MarketIndex; i++)
		shipped += ledger.getNetShipped(i);
	return int64_t(row.price) * shipped;
}

UString transactionDeltaText(int delta) { return fmt::format("{0}{1}", delta > 0 ? "+" : "", delta); }

} // namespace Vantorel
