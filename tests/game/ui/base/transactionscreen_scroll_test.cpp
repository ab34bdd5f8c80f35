// The buy and sell screen's list scrolled by its bar on the synthetic campaign under Xvfb: the
// rows scrolled out of view lie outside the list, where the player sees the strip above it, and
// a pointer moved there shows none of their items in the sheet.
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/radiobutton.h"
#include "forms/scrollbar.h"
#include "game/ui/base/buyandsellscreen.h"
#include "game/ui/components/transactioncontrol.h"
#include "trade_campaign.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;
using List = TransactionScreen::ListType;

class TransactionScrollTest : public TestSupport::TradeCampaignTest
{
};

// The player scrolls the agent equipment down with a click low on the bar, points at the name of
// a row in view, then moves up over the strip above the list: the sheet keeps that row's
// item, not the one of the row scrolled away under the strip.
TEST_F(TransactionScrollTest, ThePointerAboveTheListShowsNoRowScrolledAway)
{
	auto screen = openScreen<BuyAndSellScreen>();
	harness->clickControl(ScreenHarness::control<RadioButton>(screen->getForm(), "BUTTON_AGENTS"));
	harness->step(2);
	auto list = ScreenHarness::control<ListBox>(screen->getForm(), "LIST");
	auto bar = ScreenHarness::control<ScrollBar>(screen->getForm(), "LIST_SCROLL");
	auto sheetName = ScreenHarness::control<Label>(screen->getForm(), "ITEM_NAME");
	ASSERT_TRUE(list && bar && sheetName);
	harness->click(bar->resolvedLocation.x + bar->Size.x / 2, bar->resolvedLocation.y + bar->Size.y - 3);
	harness->step(2);
	ASSERT_GT(bar->getValue(), 0) << "the list scrolled";

	const Vec2<int> listTop = list->resolvedLocation;
	// In the strip above the list, over the name column of the rows.
	const Vec2<int> above{listTop.x + 60, listTop.y - 6};
	auto rowAt = [&](Vec2<int> p) -> std::shared_ptr<TransactionControl> {
		for (const auto &row : *screen->getRows(List::AgentEquipment))
			if (row->Visible && p.x >= row->resolvedLocation.x && p.x < row->resolvedLocation.x + row->Size.x &&
			    p.y >= row->resolvedLocation.y && p.y < row->resolvedLocation.y + row->Size.y)
				return row;
		return nullptr;
	};
	auto hidden = rowAt(above);
	ASSERT_TRUE(hidden && hidden->researched) << "a researched row scrolled away lies under the strip";
	// A row in view of another name, by the middle of its name's line.
	std::shared_ptr<TransactionControl> shown;
	Vec2<int> inView = listTop;
	for (int y = listTop.y + 10; y < listTop.y + list->Size.y && !shown; y += 4)
		if (auto row = rowAt({listTop.x + 60, y}); row && row->researched && row->shownName != hidden->shownName)
		{
			shown = row;
			inView = {listTop.x + 60, row->resolvedLocation.y + 10};
		}
	ASSERT_TRUE(shown) << "no row of another name in view";

	for (const auto &at : {inView, above})
	{
		// Moved there twice: a window of another test mapped over this one on the shared
		// display can send the real pointer's place in between.
		harness->moveMouse(at.x, at.y);
		harness->step(1);
		harness->moveMouse(at.x, at.y);
		harness->step(2);
		EXPECT_EQ(sheetName->getText(), shown->shownName) << "pointer at (" << at.x << ", " << at.y << ")";
	}
}

} // namespace
} // namespace Vantorel
