// Random stocks, bar moves, re-targeted sides and cancelled orders on a trading row's ledger.
// Whatever the player does, no place holds less than nothing, every order has its opposite,
// the two sides of a pair always add up to the bar's range, and the goods of all places
// together never change.
#include "game/ui/components/transactionledger.h"
#include "support/fuzzing.h"
#include <cstdint>
#include <cstdio>

using namespace Vantorel;
using TestSupport::FuzzReader;
using TestSupport::fuzzCheck;

namespace
{

constexpr int Places = TransactionStockLedger::PlaceCount;

void checkLedger(const TransactionStockLedger &ledger, int left, int right)
{
	int64_t initialSum = 0, heldSum = 0;
	for (int i = 0; i < Places; i++)
	{
		initialSum += ledger.getInitialStock(i);
		const int held = ledger.getInitialStock(i) - ledger.getNetShipped(i);
		fuzzCheck(held >= 0, "a place holds less than nothing after the orders");
		heldSum += held;
		fuzzCheck(ledger.getPositiveOutgoing(i, -1) <= ledger.getInitialStock(i),
		          "a place sends more than it had");
		for (int j = 0; j < Places; j++)
		{
			fuzzCheck(ledger.getOrder(i, j) == -ledger.getOrder(j, i), "an order without its opposite");
			if (i == j)
				continue;
			fuzzCheck(ledger.getStock(i, j, false) >= 0, "a side has less than nothing to trade");
			fuzzCheck(ledger.getStock(i, j, true) >= 0, "a side holds less than nothing");
		}
	}
	fuzzCheck(heldSum == initialSum, "the orders made or lost goods");
	const int maximum = ledger.barMaximum(left, right);
	const int value = ledger.barValue(left, right);
	fuzzCheck(value >= 0 && value <= maximum, "the bar's value is outside its range");
	const bool valid = left >= 0 && left < Places && right >= 0 && right < Places;
	if (!valid || left == right)
		fuzzCheck(maximum == 0, "a side outside the places or both sides at one place can trade");
	else
		fuzzCheck(ledger.getStock(left, right, true) + ledger.getStock(right, left, true) == maximum,
		          "the two sides do not add up to the range");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	FuzzReader in(data, size);
	std::array<int, Places> stock = {};
	for (auto &s : stock)
	{
		// Mostly small stocks, now and then a hostile one.
		const uint8_t kind = in.byte();
		s = kind < 200 ? kind % 20 : in.word();
	}
	TransactionStockLedger ledger(stock);
	int left = 0, right = TransactionStockLedger::MarketIndex;
	for (int step = 0; step < 256 && !in.done(); step++)
	{
		switch (in.below(4))
		{
			case 0:
				left = in.below(Places + 1) - (in.byte() == 0 ? 1 : 0);
				break;
			case 1:
				right = in.below(Places + 1);
				break;
			case 2:
			{
				const uint8_t kind = in.byte();
				const int value = kind < 240 ? kind % 40 : in.word();
				const bool purchase = ledger.isPurchase(left, right, value);
				const int before = ledger.barValue(left, right);
				const bool changed = ledger.setRightQuantity(left, right, value);
				fuzzCheck(changed == (ledger.barValue(left, right) != before), "a change was misreported");
				(void)purchase;
				break;
			}
			default:
				ledger.cancelOrder(in.below(Places), in.below(Places));
				break;
		}
		checkLedger(ledger, left, right);
	}
	return 0;
}
