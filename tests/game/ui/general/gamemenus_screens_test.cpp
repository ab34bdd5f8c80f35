// The options screens, the cheats, the message log and the event notification as the player
// meets them, under Xvfb through the real stage stack over a campaign's city screen on the
// extracted synthetic CD.
#include "forms/checkbox.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/scrollbar.h"
#include "forms/textbutton.h"
#include "forms/textedit.h"
#include "framework/configfile.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/sound.h"
#include "framework/sound_interface.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/gamestate.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/cheatoptions.h"
#include "game/ui/general/creditsmenu.h"
#include "game/ui/general/debugmenu.h"
#include "game/ui/general/eventnotificationscreen.h"
#include "game/ui/general/ingameoptions.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/messagelogscreen.h"
#include "game/ui/general/moreoptions.h"
#include "game/ui/general/newgame.h"
#include "game/ui/general/savemenu.h"
#include "menu_screen_fixture.h"
#include "support/screen_harness.h"
#include "support/tempdir.h"
#include <filesystem>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>
#include <typeinfo>
#include <utility>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;

// Keeps the gains set on it, which the silent backend of the tests forgets.
class GainRecordingBackend final : public SoundBackend
{
  public:
	using SoundBackend::playSample;
	// Playback is left empty, since the tests look at gains alone. The using declaration above
	// keeps the base's other playSample overloads visible, which this override would otherwise
	// hide.
	void playSample(std::shared_ptr<Sample>, float) override {}
	void playMusic(MusicFinishedCallback, void *) override {}
	void stopMusic() override {}
	void setTrack(std::shared_ptr<MusicTrack>) override {}
	float getGain(Gain gain) override { return gains[static_cast<int>(gain)]; }
	void setGain(Gain gain, float value) override { gains[static_cast<int>(gain)] = value; }
	const AudioFormat &getPreferredFormat() const override { return format; }

  private:
	// Indexed by the Gain value. The start of -1 cannot come from a slider, whose gains run from 0
	// to 1, so a gain that was never set cannot pass for one that was.
	float gains[3] = {-1.0f, -1.0f, -1.0f};
	// Held as a member because getPreferredFormat hands out a reference, which must stay valid as
	// long as the backend does.
	AudioFormat format = {22050, 2, AudioFormat::SampleFormat::PCM_SINT16};
};

// Shared ground for the tests below. startCampaign comes first in each of them, since it creates
// the harness and fills campaign and city; open, click and itemsOf rely on that. Stage changes are
// queued and take effect while the harness steps, so the helpers step before anything looks at the
// top of the stack.
class GameMenuScreens : public TestSupport::MenuScreenTest
{
  protected:
	std::shared_ptr<GameState> campaign;
	// The stage under the dialogs. Tests compare it with the top of the stack to see that a dialog
	// has closed and nothing else was left open.
	std::shared_ptr<CityView> city;


	// A new campaign in its city screen, the game's speed at 0 so that nothing moves meanwhile.
	void startCampaign(std::vector<std::string> options = {})
	{
		// The options take the form of command line arguments and go in before a screen exists, so
		// the dialogs opened later already read them.
		startHarness(options);
		campaign = std::make_shared<GameState>();
		harness->push(std::make_shared<MainMenu>());
		harness->framework().queueStageCommand(
		    StageCmd(StageCmd::Command::ReplaceAll, makeNewGameLoadingScreen(campaign, false, false)));
		// The loading screen has to finish and give way to the city first. The wait is bounded, so
		// a load that hangs ends as a failed assertion and not as an endless test.
		city = stepUntilTop<CityView>(120);
		ASSERT_TRUE(city);
		city->setUpdateSpeed(0);
		harness->step(2);
		// Loading writes messages of its own. Clearing them here lets later log checks speak for
		// the tested screen.
		ScreenHarness::log().clear();
	}

	template <typename T> std::shared_ptr<T> open(std::shared_ptr<T> screen)
	{
		harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Push, screen));
		// The push is only queued by the line above; without these steps the old stage would still
		// be on top at the check.
		harness->step(3);
		EXPECT_EQ(harness->top(), screen);
		return screen;
	}

	void click(const std::shared_ptr<Form> &form, const char *id)
	{
		// This goes through a click on the control and not through a direct call, so a control
		// that is covered or hidden can fail the test. The steps that follow let a queued stage
		// change happen.
		harness->clickControl(ScreenHarness::control<Control>(form, id));
		harness->step(3);
	}

	// Collects the list's direct children of one type, in list order. A missing list gives an
	// empty vector and no failure here, so callers check the size before they index into it.
	template <typename T> static std::vector<std::shared_ptr<T>> itemsOf(const std::shared_ptr<Form> &form, const char *list)
	{
		std::vector<std::shared_ptr<T>> items;
		if (auto box = ScreenHarness::control<ListBox>(form, list))
			for (const auto &c : box->Controls)
				if (auto item = std::dynamic_pointer_cast<T>(c))
					items.push_back(item);
		return items;
	}
};

TEST_F(GameMenuScreens, InGameOptionsBindTheirControlsAndStoreThemOnClosing)
{
	// The delay of 0 makes the tool tip box start unticked and the 1 makes auto scroll start
	// ticked, so the two boxes show that the stored values are really read.
	startCampaign({"--Options.Misc.ToolTipDelay=0", "--Options.Misc.AutoScroll=1"});
	auto options = open(std::static_pointer_cast<InGameOptions>(makeInGameOptions(campaign)));
	auto form = options->getForm();
	auto toolTips = ScreenHarness::control<CheckBox>(form, "TOOL_TIPS");
	ASSERT_TRUE(toolTips);
	EXPECT_FALSE(toolTips->isChecked());
	EXPECT_TRUE(ScreenHarness::control<CheckBox>(form, "AUTO_SCROLL")->isChecked());
	EXPECT_EQ(ScreenHarness::control<Label>(form, "TEXT_FUNDS")->getText(), campaign->getPlayerBalanceText());
	// In the city: the skirmish, not the abort, and the 20 city switches.
	EXPECT_TRUE(ScreenHarness::control<TextButton>(form, "BUTTON_SKIRMISH")->Visible);
	EXPECT_FALSE(ScreenHarness::control<TextButton>(form, "BUTTON_EXIT_BATTLE")->Visible);
	EXPECT_EQ(ScreenHarness::control<Label>(form, "LIST_NAME")->getText(), "Message Toggles");
	auto rows = itemsOf<CheckBox>(form, "NOTIFICATIONS_LIST");
	ASSERT_EQ(rows.size(), 20u);
	// A row carries the full name of its option as data. First and last are checked to pin the
	// order and the extent of the city's switches.
	EXPECT_EQ(*rows[0]->getData<UString>(), "Notifications.City.UfoSpotted");
	EXPECT_EQ(*rows[19]->getData<UString>(), "Notifications.City.BaseDestroyed");
	EXPECT_TRUE(rows[0]->isChecked());

	// A volume moves at once; the option only on closing.
	auto music = ScreenHarness::control<ScrollBar>(form, "MUSIC_GAIN_SLIDER");
	ASSERT_TRUE(music);
	// The recording backend takes the place of the silent one, which is kept to be put back. This
	// must happen before the slider moves, or the gain would go to a backend that forgets it.
	auto silent = std::exchange(harness->framework().soundBackend, std::make_unique<GainRecordingBackend>());
	const int before = Options::audioMusicGainOption.get();
	// The new value must differ from the present one, or there would be no change to notice. With
	// a maximum of 20 it is 5, or 10 if the slider already stands at 5.
	const int target = music->getMaximum() / 4 == music->getValue() ? music->getMaximum() / 2 : music->getMaximum() / 4;
	music->setValue(target);
	harness->step(2);
	auto &sound = *harness->framework().soundBackend;
	// The gain is the slider's share of its maximum: 5 of 20 gives 0.25.
	EXPECT_NEAR(sound.getGain(SoundBackend::Gain::Music), static_cast<float>(target) / music->getMaximum(), 1e-4);
	EXPECT_EQ(Options::audioMusicGainOption.get(), before);
	// This destroys the recording backend, so the reference sound must not be used after it.
	harness->framework().soundBackend = std::move(silent);

	harness->clickControl(toolTips);
	harness->clickControl(rows[0]);
	harness->step(2);
	EXPECT_TRUE(toolTips->isChecked());
	EXPECT_FALSE(rows[0]->isChecked());
	harness->press(SDLK_ESCAPE);
	harness->step(3);
	EXPECT_EQ(harness->top(), city);
	// The box is merely on or off; ticking it stores the fixed delay of 500 in place of the 0 the
	// test started with.
	EXPECT_EQ(Options::toolTipDelayOption.get(), 500);
	EXPECT_FALSE(Options::ufoSpottedOption.get());
	EXPECT_EQ(Options::audioMusicGainOption.get(), target);

	// Opened again: as stored; unticking the tool tips stores 0.
	options = open(std::static_pointer_cast<InGameOptions>(makeInGameOptions(campaign)));
	// The form has to be fetched again: the earlier one belongs to the screen that was closed, and
	// its controls say nothing about the new one.
	form = options->getForm();
	EXPECT_TRUE(ScreenHarness::control<CheckBox>(form, "TOOL_TIPS")->isChecked());
	EXPECT_FALSE(itemsOf<CheckBox>(form, "NOTIFICATIONS_LIST")[0]->isChecked());
	click(form, "TOOL_TIPS");
	click(form, "BUTTON_OK");
	EXPECT_EQ(harness->top(), city);
	EXPECT_EQ(Options::toolTipDelayOption.get(), 0);
}

TEST_F(GameMenuScreens, InGameOptionsLeadToTheOtherMenusAndAbandoningLeavesOnlyTheMainMenu)
{
	startCampaign();
	struct Case
	{
		const char *button;
		// A plain function pointer is enough, as the lambdas in the table capture nothing. Each
		// one tests the type of the stage that the button opened.
		bool (*isExpected)(const std::shared_ptr<Stage> &);
	};
	// The three save game buttons lead to the same class, so this table proves which screen opens
	// and not in which mode it does.
	const Case cases[] = {
	    {"BUTTON_NEXT_LIST", [](const std::shared_ptr<Stage> &s) { return std::dynamic_pointer_cast<MoreOptions>(s) != nullptr; }},
	    {"BUTTON_CHEATS", [](const std::shared_ptr<Stage> &s) { return std::dynamic_pointer_cast<CheatOptions>(s) != nullptr; }},
	    {"BUTTON_SAVEGAME", [](const std::shared_ptr<Stage> &s) { return std::dynamic_pointer_cast<SaveMenu>(s) != nullptr; }},
	    {"BUTTON_LOADGAME", [](const std::shared_ptr<Stage> &s) { return std::dynamic_pointer_cast<SaveMenu>(s) != nullptr; }},
	    {"BUTTON_DELETESAVEDGAME", [](const std::shared_ptr<Stage> &s) { return std::dynamic_pointer_cast<SaveMenu>(s) != nullptr; }},
	};
	auto options = open(std::static_pointer_cast<InGameOptions>(makeInGameOptions(campaign)));
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.button);
		click(options->getForm(), c.button);
		auto top = harness->top();
		EXPECT_TRUE(c.isExpected(top));
		// The test removes the opened screen itself, so it does not depend on how each of the
		// menus closes.
		harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
		harness->step(2);
		// Fatal, because the next click needs the options screen on top; going on would only
		// produce misleading failures.
		ASSERT_EQ(harness->top(), options);
	}
	click(options->getForm(), "BUTTON_ABANDONGAME");
	const auto stack = harness->stages();
	// The city and the options must both be gone. A stage left below the main menu would keep the
	// abandoned campaign in the stack.
	ASSERT_EQ(stack.size(), 1u);
	EXPECT_TRUE(std::dynamic_pointer_cast<MainMenu>(stack[0]));
}

TEST_F(GameMenuScreens, MoreOptionsFieldsKeepToNumbersAndStoreClampedValues)
{
	// Both start values are set here, so the texts and the tick seen below come from the options
	// and not from defaults.
	startCampaign({"--Vantorel.Mod.MaxTileRepair=7", "--Vantorel.NewFeature.SeedRng=1"});
	auto more = open(std::make_shared<MoreOptions>(campaign));
	auto form = more->getForm();
	EXPECT_EQ(ScreenHarness::control<Label>(form, "CITYLIST_NAME")->getText(), "Cityscape Options");
	EXPECT_EQ(ScreenHarness::control<Label>(form, "BATTLELIST_NAME")->getText(), "Battlescape Options");
	EXPECT_TRUE(ScreenHarness::control<CheckBox>(form, "SEEDRNG_TOGGLE")->isChecked());
	// 26 boxes and the two text fields below make up the 28 entries of the city list.
	EXPECT_EQ(itemsOf<CheckBox>(form, "CITY_NOTIFICATIONS_LIST").size(), 26u);
	EXPECT_EQ(itemsOf<CheckBox>(form, "BATTLE_NOTIFICATIONS_LIST").size(), 15u);
	auto fields = itemsOf<TextEdit>(form, "CITY_NOTIFICATIONS_LIST");
	ASSERT_EQ(fields.size(), 2u);
	// The fields follow the order of the option list, where MaxTileRepair stands just before
	// SceneryRepairCostFactor.
	auto tiles = fields[0], factor = fields[1];
	// The numeric rows are near the end of the city list.
	auto cityList = ScreenHarness::control<ListBox>(form, "CITY_NOTIFICATIONS_LIST");
	// Clicks go to real screen positions, so the rows have to be scrolled into view first. The
	// steps after it let the list lay itself out, as clickField reads resolved locations.
	cityList->getScroller()->setValue(cityList->getScroller()->getMaximum());
	harness->step(3);
	// A field is clicked on its own text, left of its arrows.
	auto clickField = [this](const std::shared_ptr<TextEdit> &field) {
		harness->click(field->resolvedLocation.x + 6, field->resolvedLocation.y + field->Size.y / 2);
		harness->step(2);
	};
	EXPECT_EQ(tiles->getText(), "7");
	// The registered default of the repair cost factor.
	EXPECT_EQ(factor->getText(), "10.0");

	// The arrows: up and down by 0.1.
	auto arrows = [](const std::shared_ptr<TextEdit> &field) {
		// The arrows are child buttons of the field itself. The first one raises the value and the
		// second lowers it, so callers check that there are two before they index.
		std::vector<std::shared_ptr<GraphicButton>> found;
		for (const auto &c : field->Controls)
			if (auto b = std::dynamic_pointer_cast<GraphicButton>(c))
				found.push_back(b);
		return found;
	};
	ASSERT_EQ(arrows(factor).size(), 2u);
	harness->clickControl(arrows(factor)[0]);
	harness->step(3);
	EXPECT_EQ(factor->getText(), "10.1");
	// Two clicks down from 10.1 pass 10.0 and end at 9.9, one step below the start.
	harness->clickControl(arrows(factor)[1]);
	harness->clickControl(arrows(factor)[1]);
	harness->step(3);
	EXPECT_EQ(factor->getText(), "9.9");

	// Typed: a letter and a minus go at once; 250 is stored as 100.
	clickField(tiles);
	ASSERT_TRUE(tiles->isEditing());
	// Removes the "7" that the option put there, so that the typed digits stand alone.
	harness->press(SDLK_BACKSPACE);
	harness->step(1);
	// The text grows "2", "25", "250", with the letter and the minus dropped in between. Stepping
	// after each key gives the field time to clean itself before the next one arrives.
	for (const char *typed : {"2", "a", "-", "5", "0"})
	{
		harness->type(typed);
		harness->step(2);
	}
	// The field may show more than the allowed maximum while the dialog is open. The clamp comes
	// with storing, where 250 becomes 100.
	EXPECT_EQ(tiles->getText(), "250");
	// Return ends the editing, not the dialog.
	harness->press(SDLK_RETURN);
	harness->step(3);
	EXPECT_EQ(harness->top(), more);
	EXPECT_FALSE(tiles->isEditing());
	// An emptied field reads "0" after Return.
	clickField(factor);
	// "9.9" has three characters, so the four presses surely empty the field.
	for (int i = 0; i < 4; i++)
		harness->press(SDLK_BACKSPACE);
	harness->step(2);
	harness->press(SDLK_RETURN);
	harness->step(3);
	EXPECT_EQ(factor->getText(), "0");

	click(form, "SEEDRNG_TOGGLE");
	// Escape closes and keeps every change.
	harness->press(SDLK_ESCAPE);
	harness->step(3);
	EXPECT_EQ(harness->top(), city);
	// The clamped value, although the field still read "250" when the dialog closed.
	EXPECT_EQ(Options::maxTileRepairOption.get(), 100);
	// The emptied field had turned into "0" on Return, and that zero is what gets stored, not the
	// earlier 9.9 or the default 10.0.
	EXPECT_FLOAT_EQ(Options::sceneryRepairCostFactorOption.get(), 0.0f);
	EXPECT_FALSE(Options::seedRngOption.get());
}

TEST_F(GameMenuScreens, CheatsShowTheirMultipliersAndChangeTheCampaign)
{
	startCampaign();
	auto cheats = open(std::make_shared<CheatOptions>(campaign));
	auto form = cheats->getForm();
	// The registered default of every multiplier, 1.0, reads near 100%.
	auto growth = ScreenHarness::control<ScrollBar>(form, "STAT_GROWTH_MULT");
	auto hostiles = ScreenHarness::control<ScrollBar>(form, "HOSTILES_MULT");
	ASSERT_TRUE(growth && hostiles);
	// Both ends are used because their labels are exact; positions between them are rounded to
	// whole bar steps.
	growth->setValue(growth->getMaximum());
	hostiles->setValue(hostiles->getMinimum());
	harness->step(3);
	EXPECT_EQ(ScreenHarness::control<Label>(form, "TEXT_STAT_GROWTH_MULT")->getText(), "9950%");
	EXPECT_EQ(ScreenHarness::control<Label>(form, "TEXT_HOSTILES_MULT")->getText(), "50%");
	hostiles->setValue(hostiles->getMaximum());
	harness->step(3);
	EXPECT_EQ(ScreenHarness::control<Label>(form, "TEXT_HOSTILES_MULT")->getText(), "300%");

	// Funds: the bar's thousands, its sign shown.
	auto funds = ScreenHarness::control<ScrollBar>(form, "MODIFY_FUNDS");
	ASSERT_TRUE(funds);
	funds->setValue(5);
	harness->step(3);
	EXPECT_EQ(ScreenHarness::control<Label>(form, "TEXT_MODIFY_FUNDS")->getText(), "+5k");
	// Taken just before the click, so the check measures the change alone and holds for any
	// starting balance.
	const int balance = campaign->getPlayer()->balance;
	click(form, "BUTTON_MODIFY_FUNDS");
	// The bar's 5 stands for thousands, hence 5000. The label after it must be refreshed by the
	// same click.
	EXPECT_EQ(campaign->getPlayer()->balance, balance + 5000);
	EXPECT_EQ(ScreenHarness::control<Label>(form, "TEXT_FUNDS")->getText(), campaign->getPlayerBalanceText());

	// A day forward keeps the time of day.
	const auto day = campaign->gameTime.getDay();
	// Kept as text to compare the clock to the second. The jump must be a full day and not a move
	// to the next midnight.
	const auto time = campaign->gameTime.getTimeString();
	click(form, "BUTTON_FAST_FORWARD_DAY");
	EXPECT_EQ(campaign->gameTime.getDay(), day + 1);
	EXPECT_EQ(campaign->gameTime.getTimeString(), time);
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Warning, "Scheduling end of day"));
	click(form, "BUTTON_SET_TIME_BEFORE_MIDNIGHT");
	EXPECT_EQ(campaign->gameTime.getTimeString(), "23:59:59");
	// The first press has already reached 23:59:59. The second must not add a tick, or the clock
	// would run into the next day.
	const auto ticks = campaign->gameTime.getTicks();
	click(form, "BUTTON_SET_TIME_BEFORE_MIDNIGHT");
	EXPECT_EQ(campaign->gameTime.getTicks(), ticks);

	// Everyone hostile to the player, at the end of the range and never NaN; then utopia.
	click(form, "BUTTON_ORGS_HOSTILE");
	for (const auto &[id, org] : campaign->organisations)
		if (StateRef<Organisation>(campaign.get(), id) != campaign->getPlayer())
		{
			const float relation = org->getRelationTo(campaign->getPlayer());
			// Checked apart from the value so that a failed division shows up as NaN in the report
			// and not just as a wrong number.
			EXPECT_FALSE(std::isnan(relation)) << id;
			EXPECT_FLOAT_EQ(relation, -100.0f) << id;
		}
	click(form, "BUTTON_ORGS_UTOPIA");
	// Runs over all pairs, the player and each organisation with itself included. The exact
	// relation is left open; it must be a number.
	for (const auto &[id, org] : campaign->organisations)
		for (const auto &[otherId, other] : campaign->organisations)
			EXPECT_FALSE(std::isnan(org->getRelationTo(StateRef<Organisation>(campaign.get(), otherId)))) << id;

	// All research: one line per topic, then one of the two outcomes.
	ScreenHarness::log().clear();
	// The log was cleared right before, so the topic lines looked for below can come only from
	// this click.
	click(form, "BUTTON_GIVE_ALL_RESEARCH");
	for (const auto &[id, topic] : campaign->research.topics)
	{
		EXPECT_TRUE(topic->isComplete()) << id;
		EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Warning, "Topic \"" + id + "\""));
	}

	harness->press(SDLK_RETURN);
	harness->step(3);
	EXPECT_EQ(harness->top(), city);
	// The bars were left at their upper ends, 99.5 and 3.0, and closing with Return stores those
	// positions. The earlier stop of the hostiles bar at its minimum leaves no trace.
	EXPECT_FLOAT_EQ(Options::statGrowthMultiplierOption.get(), 99.5f);
	EXPECT_FLOAT_EQ(Options::hostilesMultiplierOption.get(), 3.0f);
}

TEST_F(GameMenuScreens, TheMessageLogShowsItsEndAndAPlaceButtonCentresTheCity)
{
	startCampaign();
	// A new campaign may already hold messages, and the row count and the index of the last row
	// below depend on an empty start.
	campaign->messages.clear();
	for (int i = 0; i < 30; i++)
	{
		EventMessage m;
		m.time = campaign->gameTime;
		m.text = "Message " + std::to_string(i);
		// All three at -1 mark a message without a place, so its row must get no button.
		m.location = {-1, -1, -1};
		campaign->messages.push_back(m);
	}
	EventMessage placed;
	placed.time = campaign->gameTime;
	// 57 bytes, two more than a single line holds, so the row becomes 44 high.
	placed.text = std::string("A long message that takes two lines of the log to be read");
	placed.location = {12, 34, 2};
	campaign->messages.push_back(placed);
	auto log = open(std::static_pointer_cast<MessageLogScreen>(makeMessageLogScreen(campaign, city)));
	auto form = log->getForm();
	auto list = ScreenHarness::control<ListBox>(form, "LISTBOX_MESSAGES");
	ASSERT_TRUE(list);
	std::vector<std::shared_ptr<Control>> rows;
	// The list box keeps its scroll bar among its controls, so it is sorted out here before the
	// rows are counted.
	for (const auto &c : list->Controls)
		if (!std::dynamic_pointer_cast<ScrollBar>(c))
			rows.push_back(c);
	ASSERT_EQ(rows.size(), 31u);
	EXPECT_EQ(rows[0]->Size.y, 21);
	EXPECT_EQ(rows[30]->Size.y, 44);
	auto scroller = list->getScroller();
	ASSERT_TRUE(scroller);
	// The log opens at its newest message. The button clicked below depends on this, as its row is
	// the last one.
	EXPECT_EQ(scroller->getValue(), scroller->getMaximum());
	// Without room to scroll the two ends would be equal and the check above would pass for a log
	// that never moved. 30 rows of 21 and one of 44 come to 674 pixels, more than the list shows.
	EXPECT_GT(scroller->getMaximum(), scroller->getMinimum());
	// Only the placed message has a button, 11 pixels down its two-line row.
	std::shared_ptr<GraphicButton> button;
	for (const auto &row : rows)
		for (const auto &c : row->Controls)
			if (auto b = std::dynamic_pointer_cast<GraphicButton>(c))
			{
				// Compares the row itself, so a button in one of the plain rows fails even if the
				// placed row has one too.
				EXPECT_EQ(row, rows[30]);
				button = b;
			}
	ASSERT_TRUE(button);
	EXPECT_EQ(button->Location.y, 11);
	harness->clickControl(button);
	harness->step(3);
	EXPECT_EQ(harness->top(), city);
	// One click does two things: it closes the log and moves the city's view to the tile of the
	// message, height included.
	EXPECT_EQ(city->getScreenCenterTile(), Vec3<float>(12, 34, 2));
}

TEST_F(GameMenuScreens, ANotificationStoresWhetherToStopAgain)
{
	// Sets the option so that the box must start ticked; the toggle below then has a known
	// direction.
	startCampaign({"--Notifications.City.UfoSpotted=1"});
	// startCampaign left the speed at 0. Another value is needed here to tell a resumed game from
	// a paused one.
	city->setUpdateSpeed(2);
	auto box = open(std::static_pointer_cast<EventNotificationScreen>(
	    makeEventNotificationScreen(campaign, city, "UFO spotted", GameEventType::UfoSpotted)));
	auto form = box->getForm();
	EXPECT_EQ(ScreenHarness::control<Label>(form, "TEXT_NOTIFICATION")->getText(), "UFO spotted");
	auto always = ScreenHarness::control<CheckBox>(form, "CHECKBOX_ALWAYS_PAUSE");
	ASSERT_TRUE(always);
	EXPECT_TRUE(always->isChecked());
	// Space toggles the box; Escape resumes and stores the choice.
	harness->press(SDLK_SPACE);
	harness->step(2);
	EXPECT_FALSE(always->isChecked());
	harness->press(SDLK_ESCAPE);
	harness->step(3);
	EXPECT_EQ(harness->top(), city);
	EXPECT_FALSE(Options::ufoSpottedOption.get());
	// Escape gives back the speed from before the notice. Return, tried next, sets it to 0.
	EXPECT_EQ(city->getUpdateSpeed(), 2);

	// Return pauses the game at the event; the investigation's choice has its own key.
	box = open(std::static_pointer_cast<EventNotificationScreen>(
	    makeEventNotificationScreen(campaign, city, "Investigation", GameEventType::CommenceInvestigation)));
	harness->press(SDLK_SPACE);
	harness->step(2);
	harness->press(SDLK_RETURN);
	harness->step(3);
	EXPECT_EQ(harness->top(), city);
	EXPECT_EQ(city->getUpdateSpeed(), 0);
	// Read through the key's text, which is the one that notificationOptionKey gives for this
	// event. It shows that Return stores the choice as Escape does.
	EXPECT_FALSE(config().getBool("Notifications.City.CommenceInvestigation"));
}

TEST_F(GameMenuScreens, ATakeoverNoticeOfAnyOrganisationFitsItsLine)
{
	startCampaign();
	// The longest organisation name of the data makes the widest notice.
	UString longest;
	// Length is counted in bytes, and a later name of equal length does not replace the first one
	// found.
	for (const auto &[id, org] : campaign->organisations)
		if (org && org->name.size() > longest.size())
			longest = org->name;
	// With no name the notice would be short, and the check for its width would prove nothing.
	ASSERT_FALSE(longest.empty());
	// Must come before the box opens, since the text may be laid out during the steps inside open.
	ScreenHarness::log().clear();
	auto box = open(std::static_pointer_cast<EventNotificationScreen>(makeEventNotificationScreen(
	    campaign, city, format("Aliens have taken over {0}", longest), GameEventType::AlienTakeover)));
	harness->step(2);
	EXPECT_FALSE(ScreenHarness::log().containsText("No break in line")) << longest;
	harness->press(SDLK_ESCAPE);
	harness->step(3);
}

TEST_F(GameMenuScreens, TheMainMenuOpensTheCreditsAndTheDebugTools)
{
	startCampaign();
	auto mainMenu = std::make_shared<MainMenu>();
	// Replaces the whole stack, so the returns below have to end at this very main menu and not at
	// the city.
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::ReplaceAll, mainMenu));
	harness->step(3);
	click(mainMenu->getForm(), "BUTTON_CREDITS");
	auto credits = harness->topAs<CreditsMenu>();
	ASSERT_TRUE(credits);
	auto rows = itemsOf<Label>(credits->getForm(), "LISTBOX_CREDITS");
	// The same 77 rows that the section sizes give: two outside the sections, six headings and 69
	// entries.
	ASSERT_EQ(rows.size(), 77u);
	EXPECT_EQ(rows[1]->getText(), "- Lead Team, Developers and Programming -\n");
	// A heading takes two list lines; its text ends in a line break.
	EXPECT_EQ(rows[1]->Size.y, 2 * ScreenHarness::control<ListBox>(credits->getForm(), "LISTBOX_CREDITS")->ItemSize);
	harness->press(SDLK_RETURN);
	harness->step(3);
	ASSERT_EQ(harness->top(), mainMenu);

	// The debug tools are reached by a key on the main menu.
	harness->press(SDLK_d);
	harness->step(3);
	auto debug = harness->topAs<DebugMenu>();
	ASSERT_TRUE(debug);
	click(debug->getForm(), "BUTTON_FORMPREVIEW");
	auto preview = harness->topAs<FormPreview>();
	ASSERT_TRUE(preview);
	EXPECT_TRUE(ScreenHarness::control<ListBox>(preview->getChooser(), "FORM_LIST"));
	preview->show("savemenu");
	harness->step(2);
	ASSERT_TRUE(preview->getShownForm());
	// Holding the old form keeps it alive, so the reloaded one cannot get the same address and the
	// comparison of the two pointers is sound.
	const auto before = preview->getShownForm();
	// The reload must keep the chosen id and still build a new form object; both are checked.
	click(preview->getChooser(), "FORM_RELOAD");
	EXPECT_EQ(preview->getShownId(), "savemenu");
	ASSERT_TRUE(preview->getShownForm());
	EXPECT_NE(preview->getShownForm(), before) << "reloaded from the file";
	harness->press(SDLK_ESCAPE);
	harness->step(3);
	ASSERT_EQ(harness->top(), debug);
	// Escape from the preview went back a single level, so the debug menu is still there to open
	// the second tool.
	click(debug->getForm(), "BUTTON_IMAGEPREVIEW");
	ASSERT_TRUE(harness->topAs<ImagePreview>());
	harness->press(SDLK_ESCAPE);
	harness->step(3);
	ASSERT_EQ(harness->top(), debug);
	harness->press(SDLK_ESCAPE);
	harness->step(3);
	EXPECT_EQ(harness->top(), mainMenu);
}

TEST_F(GameMenuScreens, TheSpritePackExportWritesOnlyBelowItsDirectory)
{
	startCampaign();
	TestSupport::TempDir root;
	// The menu gets a directory of its own as the root of the export, so the pictures do not land
	// in the working directory and the walk below finds nothing but this test's files.
	auto debug = open(std::make_shared<DebugMenu>(root.path()));
	click(debug->getForm(), "BUTTON_DUMPPCK");
	size_t files = 0;
	for (const auto &entry : std::filesystem::recursive_directory_iterator(root.path()))
	{
		// The walk also reports the directories between the root and the pictures. They have no
		// extension and must not be counted.
		if (!entry.is_regular_file())
			continue;
		files++;
		const auto relative = std::filesystem::relative(entry.path(), root.path()).string();
		// rfind with position 0 tests for a prefix. The path is made relative to the root first,
		// as the root differs from run to run.
		EXPECT_TRUE(relative.rfind("Extracted/ordaxis3/citydata/", 0) == 0 ||
		            relative.rfind("extracted/ordaxis3/citydata/", 0) == 0)
		    << relative;
		EXPECT_EQ(entry.path().extension(), ".png") << relative;
	}
	// Without this an export that wrote nothing would pass, because the loop would have no file to
	// object to.
	EXPECT_GT(files, 0u) << "the synthetic CD's packs give pictures";
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Info, "Processing ordaxis3/citydata/newbut.pck"));
}

} // namespace
} // namespace Vantorel
