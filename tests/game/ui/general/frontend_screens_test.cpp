// The front end as the player meets it, under Xvfb through the real stage stack on the
// extracted synthetic CD: start-up with and without the intro, the main menu, a new campaign
// from the difficulty menu (standard, failing, with a hand-made layout) and loading a save.
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/scrollbar.h"
#include "forms/textbutton.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "game/state/city/base.h"
#include "game/state/gamestate.h"
#include "game/ui/boot/bootup.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/campaignscreen.h"
#include "game/ui/general/difficultymenu.h"
#include "game/ui/general/loadingscreen.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/messagebox.h"
#include "game/ui/general/newgame.h"
#include "game/ui/general/startingbasescreen.h"
#include "game/ui/general/videoscreen.h"
#include "menu_screen_fixture.h"
#include "support/screen_harness.h"
#include "support/synthetic_cd.h"
#include "support/tempdir.h"
#include <chrono>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>
#include <typeinfo>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;

class FrontEndScreens : public TestSupport::MenuScreenTest
{
  protected:
	TestSupport::TempDir scratch;

	void start(std::vector<std::string> options = {})
	{
		startHarness(options);
		ScreenHarness::log().clear();
	}

	template <typename T> static bool isA(const std::shared_ptr<Stage> &s) { return std::dynamic_pointer_cast<T>(s) != nullptr; }

	void clickButton(const std::shared_ptr<Form> &form, const char *id)
	{
		harness->clickControl(ScreenHarness::control<TextButton>(form, id));
	}

	// The main menu, then the difficulty menu over it.
	std::shared_ptr<DifficultyMenu> openDifficultyMenu()
	{
		harness->push(std::make_shared<MainMenu>());
		harness->step(2);
		clickButton(harness->topAs<MainMenu>()->getForm(), "BUTTON_NEWGAME");
		auto menu = stepUntilTop<DifficultyMenu>(10);
		// Its controls have their places once it has been updated.
		harness->step(2);
		return menu;
	}
};

TEST_F(FrontEndScreens, SkippingTheIntroReachesTheMainMenu)
{
	start({"--Game.SkipIntro=1"});
	harness->push(std::make_shared<BootUp>());
	auto menu = stepUntilTop<MainMenu>(20);
	ASSERT_TRUE(menu);
	const auto stack = harness->stages();
	ASSERT_EQ(stack.size(), 1u);
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Info, "No video"));
	EXPECT_FALSE(ScreenHarness::log().containsText("Failed to load video"));
	// The version label shows the build's version.
	auto version = ScreenHarness::control<Label>(menu->getForm(), "VERSION_LABEL");
	ASSERT_TRUE(version);
	EXPECT_FALSE(version->getText().empty());
}

TEST_F(FrontEndScreens, TheIntroPlaysUntilEscapeSkipsIt)
{
	start();
	harness->push(std::make_shared<BootUp>());
	auto video = stepUntilTop<VideoScreen>(10);
	ASSERT_TRUE(video);
	harness->step(3);
	// Scaled from the synthetic CD's 64 x 48 to the 640 x 480 display.
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Info, "Scaling video from {64,48} to {640,480}"));
	ASSERT_TRUE(harness->topAs<VideoScreen>()) << "the two-second intro ended by itself";
	EXPECT_TRUE(video->hasVideo());
	// Another key does nothing; Escape skips.
	harness->press(SDLK_a);
	harness->step(2);
	ASSERT_TRUE(harness->topAs<VideoScreen>());
	EXPECT_TRUE(video->hasVideo());
	harness->press(SDLK_ESCAPE);
	ASSERT_TRUE(stepUntilTop<MainMenu>(10));
	EXPECT_FALSE(video->hasVideo());
	EXPECT_EQ(harness->stages().size(), 1u);
}

TEST_F(FrontEndScreens, EscapeInTheMainMenuQuits)
{
	start();
	harness->push(std::make_shared<MainMenu>());
	harness->step(2);
	harness->press(SDLK_ESCAPE);
	EXPECT_FALSE(harness->step(3));
}

// The campaign options' OK lies over the Veteran button of the menu below. A double click on it
// goes back to the menu with its first click; its second click starts no Veteran campaign.
TEST_F(FrontEndScreens, ADoubleClickOnTheCampaignOptionsOkStartsNoCampaign)
{
	start();
	auto menu = openDifficultyMenu();
	ASSERT_TRUE(menu);
	clickButton(menu->getForm(), "BUTTON_CAMPAIGN_OPTIONS");
	auto options = stepUntilTop<CampaignOptions>(10);
	ASSERT_TRUE(options);
	harness->step(2);
	auto ok = ScreenHarness::control<TextButton>(options->getForm(), "OK");
	ASSERT_TRUE(ok);
	const auto at = ScreenHarness::centreOf(ok);
	harness->click(at.x, at.y);
	harness->step(2);
	ASSERT_EQ(harness->top(), menu) << "the first click goes back to the menu";
	// The double click's second click, some frames after the first.
	harness->mouseDown(at.x, at.y, 1, 2);
	harness->mouseUp(at.x, at.y, 1, 2);
	harness->step(4);
	EXPECT_EQ(harness->top(), menu);
	EXPECT_FALSE(menu->isLocked()) << "a difficulty was chosen";
	EXPECT_EQ(harness->stages().size(), 2u);
	// A click of its own there is the Veteran button's.
	harness->click(at.x, at.y);
	harness->step(2);
	EXPECT_TRUE(menu->isLocked());
	EXPECT_TRUE(stepUntilTop<LoadingScreen>(10));
}

TEST_F(FrontEndScreens, TheThirdDifficultyStartsACampaignAtDifficultyTwoInTheCity)
{
	start();
	auto menu = openDifficultyMenu();
	ASSERT_TRUE(menu);
	clickButton(menu->getForm(), "BUTTON_DIFFICULTY3");
	auto loading = stepUntilTop<LoadingScreen>(10);
	ASSERT_TRUE(loading);
	EXPECT_TRUE(menu->isLocked());
	// A second click reaching the locked menu is ignored: nothing more is queued.
	auto second = std::make_unique<FormsEvent>();
	second->forms().EventFlag = FormEventType::ButtonClick;
	second->forms().RaisedBy = menu->getForm()->findControl("BUTTON_DIFFICULTY1");
	harness->framework().stageCommands.clear();
	menu->eventOccurred(second.get());
	EXPECT_TRUE(harness->framework().stageCommands.empty());

	auto city = stepUntilTop<CityView>(120);
	ASSERT_TRUE(city) << "no city screen after the new-game task";
	ASSERT_TRUE(city->getState());
	EXPECT_EQ(city->getState()->difficulty, 2);
	EXPECT_EQ(city->getState()->player_bases.size(), 1u);
	const auto stack = harness->stages();
	ASSERT_EQ(stack.size(), 3u);
	EXPECT_TRUE(isA<MainMenu>(stack[0]));
	EXPECT_TRUE(isA<DifficultyMenu>(stack[1]));
}

TEST_F(FrontEndScreens, AFailedStartShowsTheNewGameBoxAndUnlocksTheMenu)
{
	// No rules to start from: the game cannot start.
	start({"--Game.Mods=nothere"});
	auto menu = openDifficultyMenu();
	ASSERT_TRUE(menu);
	clickButton(menu->getForm(), "BUTTON_DIFFICULTY1");
	auto box = stepUntilTop<MessageBox>(60);
	ASSERT_TRUE(box);
	harness->step(2);
	harness->press(SDLK_RETURN);
	ASSERT_TRUE(stepUntilTop<DifficultyMenu>(10));
	EXPECT_FALSE(menu->isLocked());
	EXPECT_FALSE(ScreenHarness::log().containsText("Failed to prepare a new campaign"));
}

TEST_F(FrontEndScreens, ACustomLayoutOnARandomSiteLeavesTheGeneratorAsTheRandomPath)
{
	start();
	// The random path: building and base placed by the new-game task.
	auto standard = std::make_shared<GameState>();
	ASSERT_TRUE(startStandardCampaign(standard));
	ASSERT_EQ(standard->player_bases.size(), 1u);
	const auto standardBuilding = standard->player_bases.begin()->second->building.id;

	// The same start, stopped before the building is chosen: the reference for the game's own pick.
	auto reference = std::make_shared<GameState>();
	harness->framework().queueStageCommand(
	    StageCmd(StageCmd::Command::ReplaceAll, makeNewGameLoadingScreen(reference, true, false)));
	auto location = stepUntilTop<StartingBaseLocationScreen>(120);
	ASSERT_TRUE(location);
	// The site list's scroll buttons show only when it scrolls, and step its scroll bar.
	{
		harness->step(2);
		auto list = ScreenHarness::control<ListBox>(location->getForm(), "BUILDINGS");
		auto down = ScreenHarness::control<Control>(location->getForm(), "BUILDINGS_SCROLL_DOWN");
		auto up = ScreenHarness::control<Control>(location->getForm(), "BUILDINGS_SCROLL_UP");
		ASSERT_TRUE(list && down && up && list->getScroller());
		auto scroller = list->getScroller();
		const bool scrolls = scroller->getMinimum() < scroller->getMaximum();
		EXPECT_EQ(down->Visible, scrolls);
		EXPECT_EQ(up->Visible, scrolls);
		if (scrolls)
		{
			const int top = scroller->getValue();
			harness->clickControl(down);
			harness->step(2);
			EXPECT_GT(scroller->getValue(), top);
			harness->clickControl(up);
			harness->step(2);
			EXPECT_EQ(scroller->getValue(), top);
		}
	}

	// A custom layout only: the editor opens on a randomly picked, unnamed building, and the
	// game's generator is as before the pick.
	auto custom = std::make_shared<GameState>();
	harness->framework().queueStageCommand(
	    StageCmd(StageCmd::Command::ReplaceAll, makeNewGameLoadingScreen(custom, false, true)));
	auto editor = stepUntilTop<StartingBaseEditor>(120);
	ASSERT_TRUE(editor);
	harness->step(2);
	EXPECT_EQ(custom->rng, reference->rng);
	auto name = ScreenHarness::control<Label>(editor->getForm(), "BUILDING");
	ASSERT_TRUE(name);
	EXPECT_FALSE(name->Visible);
	auto start = ScreenHarness::control<TextButton>(editor->getForm(), "START");
	ASSERT_TRUE(start);
	EXPECT_FALSE(start->Enabled);
	// A room picked in the list, then the automatic placement: nothing is picked and no row is
	// highlighted any more.
	auto rooms = ScreenHarness::control<ListBox>(editor->getForm(), "ROOMS");
	ASSERT_TRUE(rooms);
	std::shared_ptr<Control> firstRoom;
	for (const auto &c : rooms->Controls)
		if (c && c != rooms->getScroller() && !firstRoom)
			firstRoom = c;
	ASSERT_TRUE(firstRoom);
	harness->clickControl(firstRoom);
	harness->step(2);
	EXPECT_EQ(editor->getSelectedFacility(), firstRoom->Name);
	EXPECT_EQ(rooms->getSelectedItem(), firstRoom);
	clickButton(editor->getForm(), "AUTO");
	harness->step(3);
	ASSERT_TRUE(editor->getLayout().isComplete());
	EXPECT_EQ(editor->getSelectedFacility(), "");
	EXPECT_EQ(rooms->getSelectedItem(), nullptr) << "the room list keeps no highlight";
	EXPECT_TRUE(start->Enabled);
	const auto placements = editor->getLayout().getPlacements();
	EXPECT_FALSE(placements.empty());
	clickButton(editor->getForm(), "START");
	auto city = stepUntilTop<CityView>(120);
	ASSERT_TRUE(city);
	ASSERT_EQ(custom->player_bases.size(), 1u);
	EXPECT_EQ(custom->player_bases.begin()->second->building.id, standardBuilding);

	// The game picking in its own generator, then placing the same layout, ends where the
	// editor's campaign does.
	const auto picked = reference->pickStartingBaseBuilding();
	EXPECT_EQ(picked.id, standardBuilding);
	ASSERT_TRUE(reference->fillPlayerStartingProperty(picked.id, placements));
	reference->setupNewGameOrganisations();
	EXPECT_EQ(custom->rng, reference->rng);
}

TEST_F(FrontEndScreens, ASavedCityGameOpensInTheCityAndAMissingOneBackInTheMenu)
{
	start();
	auto state = std::make_shared<GameState>();
	ASSERT_TRUE(startStandardCampaign(state));
	const auto save = (scratch / "city.save").string();
	ASSERT_TRUE(state->saveGame(save, GameState(), true, false));
	harness.reset();

	start({"--Game.SkipIntro=1", "--Game.Load=" + save});
	harness->push(std::make_shared<BootUp>());
	auto city = stepUntilTop<CityView>(120);
	ASSERT_TRUE(city);
	EXPECT_EQ(harness->stages().size(), 1u);
	EXPECT_EQ(city->getState()->player_bases.size(), 1u);
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Warning, "Loading save"));
	harness.reset();

	start({"--Game.SkipIntro=1", "--Game.Load=" + (scratch / "missing.save").string()});
	harness->push(std::make_shared<BootUp>());
	ASSERT_TRUE(stepUntilTop<MessageBox>(60));
	const auto stack = harness->stages();
	ASSERT_EQ(stack.size(), 2u);
	EXPECT_TRUE(isA<MainMenu>(stack[0]));
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Error, "Failed to load supplied game"));
}

// A save whose current city is gone loads, but no screen is opened over it: the main menu with
// the box saying the game could not be loaded, as for a failed load.
TEST_F(FrontEndScreens, ASavedGameWithoutACityToShowGoesBackToTheMenuWithTheLoadBox)
{
	start();
	auto state = std::make_shared<GameState>();
	ASSERT_TRUE(startStandardCampaign(state));
	state->current_city = "CITYMAP_GONE";
	const auto save = (scratch / "cityless.save").string();
	ASSERT_TRUE(state->saveGame(save, GameState(), true, false));
	harness.reset();

	start({"--Game.SkipIntro=1", "--Game.Load=" + save});
	harness->push(std::make_shared<BootUp>());
	ASSERT_TRUE(stepUntilTop<MessageBox>(120));
	EXPECT_EQ(harness->topMessageBoxLabel(), "LOAD GAME");
	EXPECT_EQ(harness->topMessageBoxLabel("TEXT"), "Could not load the saved game. See the log for details.");
	const auto stack = harness->stages();
	ASSERT_EQ(stack.size(), 2u);
	EXPECT_TRUE(isA<MainMenu>(stack[0]));
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Error, "The loaded game has no current city to show"));
}

} // namespace
} // namespace Vantorel
