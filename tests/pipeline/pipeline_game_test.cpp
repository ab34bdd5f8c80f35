// Stage "game" of the pipeline: the whole game played through its own framework under Xvfb on
// the extracted synthetic CD, by SDL events fed to the real stage stack, once on each renderer.
// The script, nothing but a player's clicks and keys (and waits in turbo): the intro skipped by
// Escape; the main menu; a new campaign at difficulty 2 on a chosen site with the facilities
// laid out by hand; a facility built on the base screen, a soldier and a physicist hired, a
// research topic started in the starting lab, an item bought; the city at speeds 1 to 4 and
// turbo; an agent equipped; turbo until the aliens are found, the squad dragged into the
// starting craft in the alert and sent; the battle fought by fire to its end (see
// game_script_battle.cpp); the city again; saved through the save menu; quit through the
// menus; started again with Game.Load of that save, which must equal the saved game.
//
// Each step checks the stage on top and the window's pixels; a failing step names itself and
// writes its screenshot below the build's "screen-failures". With VANTOREL_GAME_SCREENSHOTS set
// to a directory the script also writes the README's pictures there; with
// VANTOREL_GAME_FRAME_TIMES set it prints the CPU time per frame of each screen and the peak RSS,
// each against its aim; VANTOREL_GAME_SCREEN=<width>x<height> sets the window's size.
#include "game_script.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/textbutton.h"
#include "forms/textedit.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/facility.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/gameclock.h"
#include "game/ui/base/basescreen.h"
#include "game/ui/base/vequipscreen.h"
#include "game/ui/city/baseselectscreen.h"
#include "game/ui/city/bribescreen.h"
#include "game/ui/city/infiltrationscreen.h"
#include "game/ui/city/locationscreen.h"
#include "game/ui/city/scorescreen.h"
#include "game/ui/codexium/codexiumcategoryview.h"
#include "game/ui/general/messagelogscreen.h"
#include "forms/radiobutton.h"
#include "game/ui/base/recruitscreen.h"
#include "game/ui/base/buyandsellscreen.h"
#include "game/ui/base/researchscreen.h"
#include "game/ui/base/researchselect.h"
#include "game/ui/boot/bootup.h"
#include "game/ui/city/alertscreen.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/general/difficultymenu.h"
#include "game/ui/general/ingameoptions.h"
#include "game/ui/general/loadingscreen.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/messagebox.h"
#include "game/ui/general/savemenu.h"
#include "game/ui/general/startingbasescreen.h"
#include "game/ui/general/videoscreen.h"
#include "forms/ui.h"
#include "saved_world.h"
#include <SDL_keycode.h>
#include <algorithm>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using namespace TestSupport;

class WholeGame : public GameScript
{
  protected:
	// The script; with the battle or with the investigation declined.
	void play(bool battle);
	void everyCityScreen();
};

void WholeGame::play(bool battle)
{
	start({"--Game.SkipIntro=0"});
	harness->push(std::make_shared<BootUp>());

	step("the intro is skipped by Escape", [&] {
		auto video = until<VideoScreen>(20);
		ASSERT_TRUE(video) << "no intro";
		frames(3);
		// The synthetic CD's intro is two colours.
		expectDrawn(2);
		harness->press(SDLK_ESCAPE);
		ASSERT_TRUE(until<MainMenu>(10));
		EXPECT_EQ(harness->stages().size(), 1u);
	});

	step("the main menu opens the difficulty menu", [&] {
		auto menu = harness->topAs<MainMenu>();
		frames(2);
		expectDrawn();
		SCRIPT_DO(clickId(menu->getForm(), "BUTTON_NEWGAME"));
		ASSERT_TRUE(until<DifficultyMenu>(10));
		frames(2);
	});

	step("the campaign options ask for a site and a layout by hand", [&] {
		auto menu = harness->topAs<DifficultyMenu>();
		SCRIPT_DO(clickId(menu->getForm(), "BUTTON_CAMPAIGN_OPTIONS"));
		frames(2);
		// The options are a screen over the menu (shown on top): their buttons are found on screen
		// by their ids.
		ASSERT_TRUE(until<CampaignOptions>(5)) << "the campaign options are not shown";
		SCRIPT_DO(clickOptionsButton("LOCATION"));
		SCRIPT_DO(clickOptionsButton("LAYOUT"));
		SCRIPT_DO(clickOptionsButton("OK"));
		ASSERT_TRUE(until<DifficultyMenu>(10));
		expectDrawn();
	});

	step("difficulty 2 starts the campaign on the site chosen", [&] {
		auto menu = harness->topAs<DifficultyMenu>();
		ASSERT_TRUE(menu);
		auto location = openWith<StartingBaseLocationScreen>(menu->getForm(), "BUTTON_DIFFICULTY3", 120);
		ASSERT_TRUE(location);
		frames(2);
		expectDrawn();
		auto list = ScreenHarness::control<ListBox>(location->getForm(), "BUILDINGS");
		ASSERT_TRUE(list);
		// The first named site on screen.
		std::shared_ptr<Control> row;
		for (const auto &c : list->Controls)
			if (c != list->getScroller() && !c->Name.empty() && c->Visible)
			{
				row = c;
				break;
			}
		ASSERT_TRUE(row) << "no site listed";
		chosenSite = row->Name;
		clickAt(ScreenHarness::centreOf(row));
		frames(2);
		ASSERT_TRUE(list->getSelectedItem());
		EXPECT_EQ(list->getSelectedItem()->Name, chosenSite);
		SCRIPT_DO(clickId(location->getForm(), "CONTINUE"));
		ASSERT_TRUE(until<StartingBaseEditor>(10));
	});

	step("the facilities are laid out by hand", [&] {
		auto editor = harness->topAs<StartingBaseEditor>();
		frames(2);
		SCRIPT_DO(layOutByHand(*editor));
		ASSERT_TRUE(editor->getLayout().isComplete());
		expectDrawn();
		city = openWith<CityView>(editor->getForm(), "START", 120);
		ASSERT_TRUE(city);
		state = city->getState();
		ASSERT_TRUE(state);
		EXPECT_EQ(state->difficulty, 2);
		ASSERT_EQ(state->player_bases.size(), 1u);
		EXPECT_EQ(state->player_bases.begin()->second->building.id, chosenSite);
		frames(3);
		SCRIPT_DO(dismissBoxes());
		ASSERT_EQ(harness->top(), city);
		expectDrawn();
	});

	step("the city is drawn in both view modes", [&] {
		harness->press(SDLK_0);
		frames(2);
		ASSERT_EQ(city->getUpdateSpeed(), 0);
		writePicture("city-isometric");
		const auto iso = harness->screenshot();
		ASSERT_EQ(city->getViewMode(), TileViewMode::Isometric);
		harness->press(SDLK_TAB);
		frames(3);
		EXPECT_EQ(city->getViewMode(), TileViewMode::Strategy) << "Tab did not show the strategy map";
		expectDrawn();
		writePicture("city-strategy");
		// The map part of the window (all but the panel) is drawn anew: most pixels differ.
		const size_t all = static_cast<size_t>(iso->size.x) * iso->size.y;
		EXPECT_GT(differingPixels(iso, harness->screenshot()), all / 2) << "the strategy map looks like the city";
		harness->press(SDLK_TAB);
		frames(2);
		EXPECT_EQ(city->getViewMode(), TileViewMode::Isometric);
	});

	step("the base screen builds a facility", [&] { buildAFacility(); });
	step("the recruit screen hires a soldier and a physicist", [&] { hireStaff(); });
	step("the research screen starts a topic", [&] { startResearch(); });
	step("buy and sell buys an item", [&] { buyAnItem(); });
	step("the city runs at speeds 1 to 4 and turbo", [&] { runTheSpeeds(); });
	step("an agent is equipped", [&] { equipAnAgent(); });
	step("the alert comes, the soldiers board the craft and it is sent", [&] { sendTheCraft(); });
	step("the craft arrives and the investigation is asked for", [&] { awaitTheInvestigation(); });
	if (battle)
	{
		playTheBattle();
		// A second battle in the same run of the game: a skirmish, in turns.
		playASkirmishInTurns();
	}
	else
		step("the investigation is declined and the city resumes", [&] { declineTheInvestigation(); });

	step("the game is saved through the save menu", [&] { saveThroughTheMenu(); });
	step("the game is quit through the menus", [&] { quitThroughTheMenus(); });
	step("the saved game loads again and equals the saved one", [&] { loadAgainAndCompare(); });
	step("the lab's topic makes progress in the loaded game", [&] { researchGoesOn(); });
	step("the log holds no unexpected errors", [&] { expectOnlyKnownErrors(); });
	reportFrameTimes();
}

template <typename T> bool isStage(const std::shared_ptr<Stage> &stage) { return dynamic_cast<T *>(stage.get()); }

// Game time the city runs at each of speeds 1 to 4 with nothing over it, and in turbo.
constexpr uint64_t SpeedStretchTicks = 10 * GameClock::TICKS_PER_SECOND;
constexpr uint64_t TurboStretchTicks = 30 * 60 * GameClock::TICKS_PER_SECOND;

// The city at each of speeds 1 to 4 for ten game seconds, each frame checked to advance the clock
// by that speed's ticks, and in turbo for half an hour of game time, each frame five game minutes;
// then every screen of the city's buttons (the top row and each tab's) opened at each speed,
// checked to be the screen the button names, and closed again. Any Error line fails it.
void WholeGame::everyCityScreen()
{
	start({"--Game.SkipIntro=1"});
	harness->push(std::make_shared<BootUp>());
	step("a new campaign starts at difficulty 2", [&] {
		auto menu = until<MainMenu>(20);
		ASSERT_TRUE(menu);
		frames(2);
		SCRIPT_DO(clickId(menu->getForm(), "BUTTON_NEWGAME"));
		auto difficulty = until<DifficultyMenu>(10);
		ASSERT_TRUE(difficulty);
		frames(2);
		city = openWith<CityView>(difficulty->getForm(), "BUTTON_DIFFICULTY3", 120);
		ASSERT_TRUE(city);
		state = city->getState();
		frames(3);
		SCRIPT_DO(dismissBoxes());
		ASSERT_EQ(harness->top(), city);
	});
	// A frame's advance of the clock at a speed, counted only when the city was on top at that
	// speed both before and after the frame (a box that came up stops the clock).
	const auto runFor = [&](int speed, uint64_t stretch, int maxFrames) {
		SCRIPT_DO(backToCity());
		harness->press(SDLK_0 + speed);
		frames(1);
		ASSERT_EQ(city->getUpdateSpeed(), speed) << "the key did not set the speed";
		uint64_t ran = 0;
		int counted = 0;
		for (int i = 0; i < maxFrames && ran < stretch; i++)
		{
			const bool onTop = harness->top() == city && city->getUpdateSpeed() == speed;
			const uint64_t before = state->gameTime.getTicks();
			frames(1);
			const uint64_t advanced = state->gameTime.getTicks() - before;
			if (onTop && harness->top() == city && city->getUpdateSpeed() == speed)
			{
				// Turbo runs to the next five minutes: every frame after the first runs five whole minutes.
				if (speed < 5)
					EXPECT_EQ(advanced, ticksForSpeed(speed)) << "a frame at speed " << speed;
				else if (counted > 0)
					EXPECT_EQ(advanced, GameClock::TICKS_PER_FIVE_MINUTES) << "a turbo frame";
				ran += advanced;
				counted++;
				if (::testing::Test::HasFailure())
					return;
			}
			else if (harness->top() != city)
			{
				SCRIPT_DO(dismissBoxes());
				SCRIPT_DO(backToCity());
				harness->press(SDLK_0 + speed);
				frames(1);
			}
		}
		EXPECT_GE(ran, stretch) << "speed " << speed << " ran " << ran << " ticks in " << counted << " frames";
	};
	for (int speed = 1; speed <= 4; speed++)
		step("the city runs ten game seconds at speed " + std::to_string(speed), [&] {
			SCRIPT_DO(runFor(speed, SpeedStretchTicks,
			                 static_cast<int>(SpeedStretchTicks / ticksForSpeed(speed)) + 200));
			auto radio = ScreenHarness::control<RadioButton>(city->baseForm, "BUTTON_SPEED" + std::to_string(speed));
			ASSERT_TRUE(radio);
			EXPECT_TRUE(radio->isChecked()) << "the speed's button is not shown set";
		});
	step("the city runs half an hour of game time in turbo", [&] {
		ASSERT_TRUE(state->canTurbo()) << "turbo is not allowed at the campaign's start";
		SCRIPT_DO(runFor(5, TurboStretchTicks, 200));
		harness->press(SDLK_0);
		frames(2);
	});
	// The buttons that open a screen: the tab they are on (-1 the top row), their id and the
	// screen they open.
	struct CityButton
	{
		int tab;
		std::string id;
		std::string screen;
		bool (*opened)(const std::shared_ptr<Stage> &);
	};
	const std::vector<CityButton> buttons{
	    {-1, "BUTTON_SHOW_ALIEN_INFILTRATION", "InfiltrationScreen", &isStage<InfiltrationScreen>},
	    {-1, "BUTTON_SHOW_SCORE", "ScoreScreen", &isStage<ScoreScreen>},
	    {-1, "BUTTON_SHOW_CODEXIUM", "CodexiumView", &isStage<CodexiumView>},
	    {-1, "BUTTON_SHOW_LOG", "MessageLogScreen", &isStage<MessageLogScreen>},
	    {-1, "BUTTON_SHOW_OPTIONS", "InGameOptions", &isStage<InGameOptions>},
	    {0, "BUTTON_SHOW_BASE", "BaseScreen", &isStage<BaseScreen>},
	    {0, "BUTTON_BUILD_BASE", "BaseSelectScreen", &isStage<BaseSelectScreen>},
	    {1, "BUTTON_EQUIP_VEHICLE", "VEquipScreen", &isStage<VEquipScreen>},
	    {1, "BUTTON_VEHICLE_BUILDING", "LocationScreen", &isStage<LocationScreen>},
	    {2, "BUTTON_EQUIP_AGENT", "AEquipScreen", &isStage<AEquipScreen>},
	    {2, "BUTTON_AGENT_BUILDING", "LocationScreen", &isStage<LocationScreen>},
	    {3, "BUTTON_RESEARCH", "ResearchScreen", &isStage<ResearchScreen>},
	    {4, "BUTTON_RESEARCH", "ResearchScreen", &isStage<ResearchScreen>},
	    {5, "BUTTON_RESEARCH", "ResearchScreen", &isStage<ResearchScreen>},
	    {7, "BUTTON_BRIBE", "BribeScreen", &isStage<BribeScreen>}};
	for (int speed = 1; speed <= 5; speed++)
		step("every city screen at speed " + std::to_string(speed), [&] {
			for (const auto &button : buttons)
			{
				SCOPED_TRACE(button.id + " of tab " + std::to_string(button.tab));
				// The game may bring up a screen of its own meanwhile (a treaty, or the score at
				// midnight in turbo), over the city before the click or over the button's screen:
				// the button's screen is looked for above the city, and the click made again when
				// the game's screen took it.
				bool opened = false;
				std::string seen;
				for (int attempt = 0; attempt < 3 && !opened; attempt++)
				{
					SCRIPT_DO(backToCity());
					harness->press(SDLK_0 + speed);
					frames(3);
					std::shared_ptr<Form> form = city->baseForm;
					if (button.tab >= 0)
					{
						SCRIPT_DO(clickId(city->baseForm, "BUTTON_TAB_" + std::to_string(button.tab + 1)));
						form = city->uiTabs.at(static_cast<size_t>(button.tab));
						// The tab's first row picked, as the buttons act on the picked one.
						for (const auto &list : form->Controls)
							if (auto rows = std::dynamic_pointer_cast<ListBox>(list))
							{
								for (const auto &row : rows->Controls)
									if (row != rows->getScroller() && row->Visible)
									{
										clickAt(ScreenHarness::centreOf(row));
										break;
									}
								break;
							}
					}
					const uint64_t before = state->gameTime.getTicks();
					SCRIPT_DO(clickId(form, button.id));
					frames(3);
					SCRIPT_DO(dismissBoxes());
					seen.clear();
					for (const auto &stage : harness->stages())
						if (stage != city)
						{
							opened = opened || button.opened(stage);
							seen += stageName(stage) + " ";
						}
					if (opened)
						expectDrawn();
					SCRIPT_DO(backToCity());
					frames(10);
					if (opened && speed < 5)
					{
						EXPECT_GT(state->gameTime.getTicks(), before) << "the city stood still at speed " << speed;
					}
				}
				EXPECT_TRUE(opened) << button.id << " opened " << seen << "but no " << button.screen;
			}
		});
	step("the log holds no error", [&] {
		keepErrorLines();
		for (const auto &line : errorLines)
			EXPECT_TRUE(std::any_of(knownHarnessErrors.begin(), knownHarnessErrors.end(),
			                        [&](const std::string &text) { return line.find(text) != std::string::npos; }))
			    << "an Error line: " << line;
	});
	reportFrameTimes();
}

TEST_P(WholeGame, TenSecondsAtEachSpeedHalfAnHourInTurboAndEveryCityScreen) { everyCityScreen(); }

// The whole script, the battle fought on screen.
TEST_P(WholeGame, WithTheBattle) { play(true); }

// The same campaign with the investigation declined: everything but the battle's screens.
TEST_P(WholeGame, WithoutTheBattle) { play(false); }

INSTANTIATE_TEST_SUITE_P(Renderers, WholeGame, ::testing::Values("GLES_3_0", "GL_2_0"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
} // namespace Vantorel
