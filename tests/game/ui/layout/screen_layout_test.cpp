// Every screen laid out for the window it is drawn in: at 640 x 480, at the default 1280 x 720
// and at 1920 x 1080 the city and battle panels lie at the bottom in the middle, the equipment
// screens, the codexium and the prompts in the middle, each read back from the window's pixels
// by the colour its form fills it with. The forms draw with the screens' own palette, whatever
// the hour of the city below them.
#include "forms/checkbox.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "game/state/battle/battle.h"
#include "game/state/city/city.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/base/vequipscreen.h"
#include "game/ui/components/transactioncontrol.h"
#include "game/ui/components/transactionledger.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/city/baseselectscreen.h"
#include "game/ui/city/cityview.h"
#include "game/ui/codexium/codexiumcategoryview.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/newgame.h"
#include "support/battle_screen_fixture.h"
#include "support/screen_harness.h"
#include <gtest/gtest.h>
#include <iostream>
#include <ostream>
#include <string>

namespace Vantorel
{

std::ostream &operator<<(std::ostream &out, const Rect<int> &r)
{
	return out << "(" << r.p0.x << "," << r.p0.y << ")-(" << r.p1.x << "," << r.p1.y << ")";
}

namespace
{
using TestSupport::ScreenHarness;

struct WindowSize
{
	int width;
	int height;
};

std::vector<std::string> windowOptions(WindowSize size)
{
	return {"--Framework.Screen.Width=" + std::to_string(size.width),
	        "--Framework.Screen.Height=" + std::to_string(size.height)};
}

std::string sizeName(const ::testing::TestParamInfo<WindowSize> &info)
{
	return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// The colours the forms fill their screens with (data/forms).
const Colour CityPanel(16, 16, 32);
const Colour BattlePanel(16, 16, 32);
const Colour EquipmentScreen(12, 12, 24);
const Colour CodexiumScreen(14, 18, 30);
const Colour PromptBar(22, 22, 58);
const Colour BaseSelectBar(24, 28, 44);

// Where a form of the size lies in the window: in the middle, at the bottom in the middle, at
// the top in the middle.
Rect<int> centred(WindowSize w, int width, int height)
{
	const int x = w.width / 2 - width / 2, y = w.height / 2 - height / 2;
	return {x, y, x + width, y + height};
}
Rect<int> bottomCentre(WindowSize w, int width, int height)
{
	const int x = w.width / 2 - width / 2;
	return {x, w.height - height, x + width, w.height};
}
Rect<int> topCentre(WindowSize w, int width, int height)
{
	const int x = w.width / 2 - width / 2;
	return {x, 0, x + width, height};
}


// A new campaign's city screen in a window of the size.
class CampaignLayout : public ::testing::TestWithParam<WindowSize>
{
  protected:
	std::unique_ptr<ScreenHarness> harness;
	std::shared_ptr<GameState> state = std::make_shared<GameState>();
	std::shared_ptr<CityView> city;
	WindowSize window{};

	void SetUp() override
	{
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		window = GetParam();
		auto options = windowOptions(window);
		options.insert(options.end(), {"--Game.ModPath=" VANTOREL_PIPELINE_DATA_DIR "/mods", "--Game.Mods=base",
		                               "--Vantorel.NewFeature.SeedRng=0"});
		harness = std::make_unique<ScreenHarness>(TestSupport::extractedDataOptions(options));
		harness->framework().setupModDataPaths();
		harness->push(std::make_shared<MainMenu>());
		harness->framework().queueStageCommand(
		    StageCmd(StageCmd::Command::Push, makeNewGameLoadingScreen(state, false, false)));
		city = harness->stepUntilTop<CityView>(120);
		ASSERT_TRUE(city) << "the campaign did not reach its city screen";
		harness->step(2);
		ASSERT_EQ(harness->framework().windowSize(), Vec2<int>(window.width, window.height));
	}
	void TearDown() override
	{
		if (HasFailure() && harness)
			harness->printFailureContext();
		city.reset();
		harness.reset();
	}
	// Pushes the screen, draws it and gives where its colour lies.
	Rect<int> boundsOver(const std::shared_ptr<Stage> &screen, Colour colour)
	{
		harness->push(screen);
		harness->step(3);
		return harness->boundsOf(colour);
	}
	// Picks the campaign's first craft of the player, as a click on its row does.
	void selectFirstCraft()
	{
		auto player = state->getPlayer();
		for (const auto &[id, vehicle] : state->vehicles)
			if (vehicle && vehicle->owner == player)
			{
				state->current_city->cityViewSelectedOwnedVehicles.push_back(StateRef<Vehicle>(state.get(), id));
				return;
			}
	}
	// The pixels of the rectangle in the last frame.
	std::vector<Colour> pixelsIn(const Rect<int> &r) const
	{
		std::vector<Colour> pixels;
		auto picture = harness->screenshot();
		if (!picture)
			return pixels;
		for (int y = r.p0.y; y < r.p1.y; y++)
			for (int x = r.p0.x; x < r.p1.x; x++)
				pixels.push_back(ScreenHarness::pixelOf(picture, x, y));
		return pixels;
	}
};

TEST_P(CampaignLayout, TheCityPanelLiesAtTheBottomInTheMiddle)
{
	EXPECT_EQ(harness->boundsOf(CityPanel), bottomCentre(window, 640, 140));
}

TEST_P(CampaignLayout, ThePromptOfAnOrderLiesAtTheTopInTheMiddle)
{
	// The order of the campaign's craft, picked on the vehicle tab.
	selectFirstCraft();
	ASSERT_FALSE(state->current_city->cityViewSelectedOwnedVehicles.empty()) << "the campaign has no craft";
	city->setSelectedTab(1);
	city->setSelectionState(CitySelectionState::GotoLocation);
	harness->step(2);
	EXPECT_EQ(harness->boundsOf(PromptBar), topCentre(window, 640, 20));
}

TEST_P(CampaignLayout, TheEquipmentAndCodexiumScreensAndTheBaseSitePromptLieInTheMiddle)
{
	EXPECT_EQ(boundsOver(std::make_shared<VEquipScreen>(state), EquipmentScreen), centred(window, 640, 480));
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
	harness->step(2);
	EXPECT_EQ(boundsOver(makeCodexiumView(state), CodexiumScreen), centred(window, 640, 480));
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
	harness->step(2);
	EXPECT_EQ(boundsOver(makeBaseSelectScreen(state, {10, 10, 2}), BaseSelectBar), topCentre(window, 640, 28));
}

// A screen opened at midnight is drawn as at noon: its forms keep the palette of the screens,
// not the city's colours of the hour.
TEST_P(CampaignLayout, AScreenOpenedAtMidnightLooksAsAtNoon)
{
	const auto day = state->gameTime.getTicks() / GameClock::TICKS_PER_DAY;
	auto drawnAt = [&](uint64_t ticksOfDay) {
		state->gameTime = GameClock((day + 1) * GameClock::TICKS_PER_DAY + ticksOfDay);
		harness->step(3);
		boundsOver(makeCodexiumView(state), CodexiumScreen);
		auto pixels = pixelsIn(centred(window, 640, 480));
		harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
		harness->step(2);
		return pixels;
	};
	const auto noon = drawnAt(GameClock::TICKS_PER_DAY / 2);
	const auto midnight = drawnAt(0);
	ASSERT_EQ(noon.size(), midnight.size());
	size_t differing = 0;
	for (size_t i = 0; i < noon.size(); i++)
		if (noon[i] != midnight[i])
			differing++;
	EXPECT_EQ(differing, 0u) << "pixels of the codexium that change with the hour";
}

// The speed buttons show which speed is on: the chosen one framed, the others plain (the form
// gives them a colour and no pictures).
TEST_P(CampaignLayout, TheSpeedButtonsShowWhichSpeedIsOn)
{
	const auto panel = bottomCentre(window, 640, 140);
	// BUTTON_SPEED0 … 5 of data/forms/city/city.form: 14 x 14 at x 240 + 18 k, y 5.
	auto frameOf = [&](int speed) { return harness->pixel(panel.p0.x + 240 + 18 * speed + 1, panel.p0.y + 5 + 1); };
	for (int speed : {2, 0})
	{
		SCOPED_TRACE(speed);
		city->setUpdateSpeed(speed);
		harness->step(2);
		for (int k = 0; k < 6; k++)
			EXPECT_EQ(frameOf(k) == CheckBox::CheckedFrame, k == speed) << "button " << k;
	}
}

// A craft picked on the vehicle tab is framed in the list: its row is drawn in the selection
// frame, where an unselected one shows none.
TEST_P(CampaignLayout, ASelectedVehicleIsFramedInTheList)
{
	const auto panel = bottomCentre(window, 640, 140);
	// OWNED_VEHICLE_LIST of data/forms/city/tab_vehicles.form in SUBFORM_TAB_2 at (0, 24).
	const Rect<int> list{panel.p0.x + 4, panel.p0.y + 28, panel.p0.x + 304, panel.p0.y + 118};
	city->setSelectedTab(1);
	harness->step(3);
	const auto before = pixelsIn(list);
	selectFirstCraft();
	ASSERT_FALSE(state->current_city->cityViewSelectedOwnedVehicles.empty()) << "the campaign has no craft";
	harness->step(3);
	const auto after = pixelsIn(list);
	ASSERT_EQ(before.size(), after.size());
	size_t changed = 0;
	for (size_t i = 0; i < before.size(); i++)
		if (before[i] != after[i])
			changed++;
	// The ring of the frame around the craft's icon (an 18 x 18 frame, part of it under the
	// row's health bar and badges).
	EXPECT_GE(changed, 30u);
}

// A trading row shows its buy and sell arrows where they are clicked (left at x 87, right at
// x 247, 14 x 20 from y 24), and its name clear of any picture.
TEST_P(CampaignLayout, ATradingRowShowsItsArrowsAndItsName)
{
	TransactionControl::RowDescription row;
	row.itemId = "AEQUIPMENTTYPE_TEST";
	row.name = "Wide Name";
	row.price = 100;
	row.initialStock[0] = 3;
	auto control = TransactionControl::buildRow(row, 0, TransactionStockLedger::MarketIndex);
	ASSERT_TRUE(control);
	auto picture = harness->drawOffscreen(control, Vec2<unsigned>(TransactionControl::RowSize), Colour(0, 0, 0, 255));
	ASSERT_TRUE(picture);
	const Colour clear(0, 0, 0, 255);
	for (int x : {87 + 7, 247 + 7})
	{
		SCOPED_TRACE(x);
		EXPECT_NE(ScreenHarness::pixelOf(picture, x, 24 + 10), clear) << "no arrow drawn";
	}
	// Left of the name (x 11), the row is clear: no picture sits under its first letter.
	for (int x = 2; x < 11; x++)
		EXPECT_EQ(ScreenHarness::pixelOf(picture, x, 10), clear) << x;
}

INSTANTIATE_TEST_SUITE_P(Windows, CampaignLayout,
                         ::testing::Values(WindowSize{640, 480}, WindowSize{1280, 720}, WindowSize{1920, 1080}),
                         sizeName);

// The battle screen of a battle begun in a window of the size.
class BattleLayout : public TestSupport::BattleScreenFixture<BattleView>,
                     public ::testing::WithParamInterface<WindowSize>
{
};

TEST_P(BattleLayout, TheBattlePanelLiesAtTheBottomAndTheAgentEquipmentInTheMiddle)
{
	const WindowSize window = GetParam();
	harnessOptions = windowOptions(window);
	start(Battle::Mode::TurnBased);
	if (IsSkipped() || HasFatalFailure())
		return;
	ASSERT_EQ(harness->framework().windowSize(), Vec2<int>(window.width, window.height));
	harness->step(2);
	EXPECT_EQ(harness->boundsOf(BattlePanel), bottomCentre(window, 640, 180));
	ASSERT_FALSE(world.agents.empty());
	harness->push(std::make_shared<AEquipScreen>(world.state, world.agents.front().getSp()));
	harness->step(3);
	EXPECT_EQ(harness->boundsOf(EquipmentScreen), centred(window, 640, 480));
}

INSTANTIATE_TEST_SUITE_P(Windows, BattleLayout,
                         ::testing::Values(WindowSize{640, 480}, WindowSize{1280, 720}, WindowSize{1920, 1080}),
                         sizeName);

} // namespace
} // namespace Vantorel
