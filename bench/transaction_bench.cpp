// One bar move on a trading screen of 500 rows over eight bases, with one ammunition type
// listed under ten weapons (its ten rows in one link group): the move syncs the group, then
// the totals walk every counted row, as the screen does after each change. Baseline: the same
// rows without the link group. Aim: under 1 ms a move. Also counts the rows marked for
// redraw by an idle frame (aim: 0). Needs no display.
#include "forms/scrollbar.h"
#include "game/ui/components/transactioncontrol.h"
#include "ratio_report.h"
#include "support/config.h"
#include <cstdio>
#include <memory>
#include <vector>

using namespace Vantorel;

namespace
{

constexpr int Rows = 500;
constexpr int Linked = 10;
constexpr int Market = TransactionStockLedger::MarketIndex;

struct Screen
{
	std::vector<std::shared_ptr<TransactionControl>> rows;

	explicit Screen(bool link)
	{
		TransactionControl::RowDescription desc;
		desc.name = "Thing";
		desc.price = 100;
		desc.storeSpace = 2;
		desc.initialStock = {50, 40, 30, 20, 10, 5, 5, 5, 100};
		std::shared_ptr<TransactionControl> first;
		for (int i = 0; i < Rows; i++)
		{
			desc.itemId = i < Linked ? "AMMO" : "ITEM_" + std::to_string(i);
			auto row = TransactionControl::buildRow(desc, 0, Market);
			if (link && i < Linked)
			{
				if (first)
					TransactionControl::link(first, row);
				else
					first = row;
			}
			rows.push_back(row);
		}
	}
	int64_t totals() const
	{
		int64_t sum = 0;
		for (const auto &row : rows)
			if (row->isFirstOfLinkGroup())
				sum += row->getQuartersDelta(0) + row->getStoreSpaceDelta(0) + row->getAlienSpaceDelta(0) +
				       row->getStoreSpaceDelta(Market) + row->getFundsDelta();
		return sum;
	}
};

void move(benchmark::State &st, bool link)
{
	Screen screen(link);
	auto &bar = *screen.rows[Linked / 2]->getScrollBar();
	int value = bar.getValue();
	for (auto _ : st)
	{
		value = value == 100 ? 101 : 100;
		bar.setValue(value);
		benchmark::DoNotOptimize(screen.totals());
	}
}

void BM_MoveLinkedRow(benchmark::State &st) { move(st, true); }
void BM_MoveUnlinkedRow(benchmark::State &st) { move(st, false); }
BENCHMARK(BM_MoveLinkedRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveUnlinkedRow)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
	if (TestSupport::parseTestOptions())
		return 1;
	{
		Screen screen(true);
		screen.rows[0]->getScrollBar()->setValue(90);
		for (const auto &row : screen.rows)
			row->Dirty = false;
		// An idle frame: every row updates, nothing changes, so no row asks to be redrawn.
		int dirty = 0;
		for (const auto &row : screen.rows)
		{
			row->update();
			dirty += row->Dirty ? 1 : 0;
		}
		std::printf("rows marked for redraw by an idle frame: %d of %d (aim 0)\n", dirty, Rows);
	}
	return Bench::runWithRatios(argc, argv, {{"BM_MoveLinkedRow", "BM_MoveUnlinkedRow"}});
}
