// The save menu as the player meets it, under Xvfb through the real stage stack on the
// extracted synthetic CD, against a save directory of its own holding a manual save of a real
// campaign, a quick save and a manual save dated 0: loading into the city, saving under a new
// name (typed and pasted, filtered), overwriting after the question, deleting, and a failed
// save that keeps the menu. The list rules and the date column without a window.
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/textbutton.h"
#include "forms/textedit.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/serialization/serialize.h"
#include "framework/strings.h"
#include "game/state/gamestate.h"
#include "game/state/savemanager.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/loadingscreen.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/messagebox.h"
#include "game/ui/general/newgame.h"
#include "game/ui/general/savemenu.h"
#include "menu_screen_fixture.h"
#include "support/screen_harness.h"
#include "support/tempdir.h"
#include <SDL_clipboard.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <thread>
#include <typeinfo>

namespace Vantorel
{
namespace
{

namespace fs = std::filesystem;
using TestSupport::ScreenHarness;

TEST(SaveMenuDecisions, LoadingListsEveryTypeSavingAndDeletingOnlyManualSaves)
{
	struct Case
	{
		SaveMenuAction action;
		SaveType type;
		bool listed;
	};
	const Case cases[] = {
	    {SaveMenuAction::Load, SaveType::Manual, true},
	    {SaveMenuAction::Load, SaveType::Auto, true},
	    {SaveMenuAction::Load, SaveType::Quick, true},
	    {SaveMenuAction::LoadWithWarning, SaveType::Quick, true},
	    {SaveMenuAction::LoadWithWarning, SaveType::Auto, true},
	    {SaveMenuAction::Save, SaveType::Manual, true},
	    {SaveMenuAction::Save, SaveType::Quick, false},
	    {SaveMenuAction::Save, SaveType::Auto, false},
	    {SaveMenuAction::Delete, SaveType::Manual, true},
	    {SaveMenuAction::Delete, SaveType::Quick, false},
	};
	for (const auto &c : cases)
		EXPECT_EQ(saveMenuListsSave(static_cast<int>(c.action), c.type), c.listed)
		    << static_cast<int>(c.action) << " " << static_cast<int>(c.type);
	EXPECT_EQ(saveMenuTitleId(0), "LABEL_LOADGAME");
	EXPECT_EQ(saveMenuTitleId(100), "LABEL_LOADGAME");
	EXPECT_EQ(saveMenuTitleId(200), "LABEL_SAVEGAME");
	EXPECT_EQ(saveMenuTitleId(300), "LABEL_DELETEGAME");
	EXPECT_EQ(saveMenuTitleId(150), "");
	EXPECT_EQ(saveMenuTitleId(-1), "");
}

TEST(SaveMenuDecisions, TheDateColumnIsLocalTimeAndEmptyForZero)
{
	const char *previous = std::getenv("TZ");
	const std::string kept = previous ? previous : "";
	setenv("TZ", "UTC", 1);
	tzset();
	EXPECT_EQ(saveDateText(0), "");
	// 2027-03-04 05:06:07 UTC.
	EXPECT_EQ(saveDateText(1804136767), "04/03/27 05:06:07");
	EXPECT_EQ(saveDateText(1), "01/01/70 00:00:01");
	// Far beyond any calendar: no text rather than garbage.
	EXPECT_EQ(saveDateText(std::numeric_limits<int64_t>::max()), "");
	if (previous)
		setenv("TZ", kept.c_str(), 1);
	else
		unsetenv("TZ");
	tzset();
}

TEST(SaveMenuDecisions, NamesKeepToLettersDigitsAndFivePunctuationMarks)
{
	EXPECT_EQ(saveNameCharacters.size(), 67u);
	const auto allowed = toU32String(saveNameCharacters);
	const auto kept = filterTextInput(U"../x/y\\z:C,o.n-_ 1\t\u00e9", allowed, MaxSaveNameLength);
	EXPECT_EQ(toUtf8String(kept), "..xyzC,o.n-_ 1");
	EXPECT_EQ(filterTextInput(std::u32string(40, U'a'), allowed, MaxSaveNameLength).size(), 32u);
}

class SaveMenuScreens : public TestSupport::MenuScreenTest
{
  protected:
	TestSupport::TempDir scratch;
	fs::path saveDir;
	std::shared_ptr<GameState> campaign;

	void SetUp() override
	{
		MenuScreenTest::SetUp();
		if (IsSkipped())
			return;
		saveDir = scratch.path() / "saves";
		fs::create_directories(saveDir);
		startHarness({"--Game.Save.Directory=" + saveDir.string()});
	}

	SaveManager manager() const { return SaveManager(saveDir.string()); }

	// A manifest-only save: listed like any other, never loaded.
	void writeManifest(const std::string &file, const std::string &name, int64_t date, int type, uint64_t ticks)
	{
		auto archive = SerializationArchive::createArchive();
		auto *root = archive->newRoot("", "save_manifest");
		root->addNode("name", name);
		root->addNode("difficulty", "Novice");
		root->addNode("save_date")->setValueInt64(date);
		root->addNode("game_ticks")->setValueUInt64(ticks);
		if (type != 0)
			root->addNode("type")->setValueInt(type);
		ASSERT_TRUE(archive->write((saveDir / file).string(), true, false));
	}

	// The three saves: "Campaign" (manual, a real city game, saved now), "Quick one" (quick,
	// dated 2000) and "Undated" (manual, dated 0). With the campaign's city on the stack.
	void makeSaves()
	{
		campaign = std::make_shared<GameState>();
		harness->push(std::make_shared<MainMenu>());
		harness->framework().queueStageCommand(
		    StageCmd(StageCmd::Command::Push, makeNewGameLoadingScreen(campaign, false, false)));
		ASSERT_TRUE(stepUntilTop<CityView>(120));
		ASSERT_TRUE(manager().newSaveGame("Campaign", campaign));
		writeManifest("quick.save", "Quick one", 2000, 2, 12441600 * 3 + 518400 * 10);
		writeManifest("undated.save", "Undated", 0, 0, 0);
		// A save's date counts whole seconds, and saves of one second keep the order of their
		// file names: the clock moves past the campaign's second, so a save the test makes is
		// always the newest.
		int64_t newest = 0;
		for (const auto &save : manager().getSaveList())
			newest = std::max(newest, save.getCreationDate());
		while (std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
		           .count() <= newest)
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		ScreenHarness::log().clear();
	}

	std::shared_ptr<SaveMenu> openMenu(SaveMenuAction action, std::shared_ptr<GameState> state)
	{
		auto menu = std::make_shared<SaveMenu>(static_cast<int>(action), std::move(state), manager());
		harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Push, menu));
		harness->step(3);
		EXPECT_EQ(harness->top(), menu);
		return menu;
	}

	static std::shared_ptr<ListBox> listOf(const std::shared_ptr<SaveMenu> &menu)
	{
		return ScreenHarness::control<ListBox>(menu->getForm(), "LISTBOX_OPTIONS");
	}
	// The visible rows of listed saves, in list order.
	static std::vector<std::shared_ptr<Control>> savedRows(const std::shared_ptr<SaveMenu> &menu)
	{
		std::vector<std::shared_ptr<Control>> rows;
		if (auto list = listOf(menu))
			for (const auto &c : list->Controls)
				if (c->Name == "EXISTING_SAVE_SLOT" && c->Visible)
					rows.push_back(c);
		return rows;
	}
	static UString column(const std::shared_ptr<Control> &row, const char *id)
	{
		auto label = ScreenHarness::control<Label>(row, id);
		return label ? label->getText() : UString("<none>");
	}
	static std::vector<UString> rowNames(const std::shared_ptr<SaveMenu> &menu)
	{
		std::vector<UString> names;
		for (const auto &row : savedRows(menu))
			names.push_back(column(row, "LABEL_NAME"));
		return names;
	}
	std::vector<UString> listedNames() const
	{
		std::vector<UString> names;
		for (const auto &save : manager().getSaveList())
			names.push_back(save.getName());
		return names;
	}
	void clickRow(const std::shared_ptr<Control> &row)
	{
		harness->clickControl(ScreenHarness::control<TextButton>(row, "BUTTON_SLOT"));
		harness->step(2);
	}
	void answer(const char *button)
	{
		auto box = harness->topAs<MessageBox>();
		ASSERT_TRUE(box) << "no question";
		harness->step(1);
		harness->clickControl(ScreenHarness::control<Control>(box->form(), button));
		harness->step(3);
	}
	// After the name is given: whether the next frame drew the loading screen over the menu
	// (the save runs behind it, so frames go on); then frames until it has gone.
	bool saveRunsBehindTheLoadingScreen()
	{
		harness->step(1);
		const bool behind = static_cast<bool>(harness->topAs<LoadingScreen>());
		EXPECT_TRUE(harness->stepUntil([this] { return !harness->topAs<LoadingScreen>(); }, 120.0));
		harness->step(2);
		return behind;
	}
	static UString boxText(const std::shared_ptr<MessageBox> &box)
	{
		UString all;
		if (box)
			for (const auto &c : box->form()->Controls)
				if (auto label = std::dynamic_pointer_cast<Label>(c))
					all += label->getText() + "|";
		return all;
	}
};

TEST_F(SaveMenuScreens, TheLoadMenuListsEverySaveNewestFirstAndLoadsOneIntoTheCity)
{
	makeSaves();
	// Opened by the main menu's load button: no running game.
	auto mainMenu = std::make_shared<MainMenu>();
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::ReplaceAll, mainMenu));
	harness->step(3);
	harness->clickControl(ScreenHarness::control<TextButton>(mainMenu->getForm(), "BUTTON_LOADGAME"));
	harness->step(3);
	ASSERT_TRUE(harness->topAs<SaveMenu>());
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
	harness->step(2);
	ASSERT_EQ(harness->top(), mainMenu);
	auto menu = openMenu(SaveMenuAction::Load, nullptr);
	ASSERT_TRUE(menu);
	EXPECT_TRUE(ScreenHarness::control<Label>(menu->getForm(), "LABEL_LOADGAME")->Visible);
	EXPECT_FALSE(ScreenHarness::control<Label>(menu->getForm(), "LABEL_SAVEGAME")->Visible);
	EXPECT_EQ(ScreenHarness::control<Label>(menu->getForm(), "TEXT_FUNDS")->getText(), "");
	EXPECT_FALSE(listOf(menu)->findControl("NEW_SAVE_SLOT")->Visible);

	const auto rows = savedRows(menu);
	ASSERT_EQ(rowNames(menu), (std::vector<UString>{"Campaign", "Quick one", "Undated"}));
	EXPECT_FALSE(column(rows[0], "LABEL_TIME").empty());
	EXPECT_EQ(column(rows[1], "LABEL_INGAME_DAY"), "Day 4");
	EXPECT_EQ(column(rows[1], "LABEL_INGAME_TIME"), "10:00:00");
	EXPECT_EQ(column(rows[1], "LABEL_DIFFICULTY"), "Novice");
	EXPECT_EQ(column(rows[2], "LABEL_TIME"), "");
	EXPECT_EQ(column(rows[2], "LABEL_INGAME_DAY"), "Day 1");

	// No question: the row loads at once, and the city replaces the whole stack.
	clickRow(rows[0]);
	auto city = stepUntilTop<CityView>(120);
	ASSERT_TRUE(city);
	EXPECT_EQ(harness->stages().size(), 1u);
	ASSERT_TRUE(city->getState());
	EXPECT_NE(city->getState(), campaign);
	EXPECT_EQ(city->getState()->player_bases.size(), campaign->player_bases.size());
	EXPECT_EQ(city->getState()->gameTime.getTicks(), campaign->gameTime.getTicks());
}

TEST_F(SaveMenuScreens, AFailedLoadReturnsToTheMainMenuWithABox)
{
	makeSaves();
	auto menu = openMenu(SaveMenuAction::LoadWithWarning, campaign);
	ASSERT_TRUE(menu);
	const auto rows = savedRows(menu);
	ASSERT_EQ(rows.size(), 3u);
	// The quick save goes away after the list was made: asked first, then it fails to load.
	fs::remove_all(saveDir / "quick.save");
	clickRow(rows[1]);
	auto question = harness->topAs<MessageBox>();
	ASSERT_TRUE(question);
	EXPECT_NE(boxText(question).find("Unsaved progress will be lost. Continue?"), std::string::npos);
	answer("BUTTON_NO");
	ASSERT_EQ(harness->top(), menu);
	clickRow(rows[1]);
	answer("BUTTON_YES");
	auto box = stepUntilTop<MessageBox>(60);
	ASSERT_TRUE(box);
	const auto stack = harness->stages();
	ASSERT_EQ(stack.size(), 2u);
	EXPECT_TRUE(std::dynamic_pointer_cast<MainMenu>(stack[0]));
	EXPECT_TRUE(ScreenHarness::log().containsText("Failed to load"));
}

TEST_F(SaveMenuScreens, SavingUnderANewFilteredNameClosesTheMenu)
{
	makeSaves();
	auto menu = openMenu(SaveMenuAction::Save, campaign);
	ASSERT_TRUE(menu);
	EXPECT_TRUE(ScreenHarness::control<Label>(menu->getForm(), "LABEL_SAVEGAME")->Visible);
	EXPECT_EQ(ScreenHarness::control<Label>(menu->getForm(), "TEXT_FUNDS")->getText(),
	          campaign->getPlayerBalanceText());
	// The quick save is not offered for saving over.
	EXPECT_EQ(rowNames(menu), (std::vector<UString>{"Campaign", "Undated"}));
	auto newSlot = listOf(menu)->findControl("NEW_SAVE_SLOT");
	ASSERT_TRUE(newSlot && newSlot->Visible);
	clickRow(newSlot);
	auto edit = menu->getActiveEdit();
	ASSERT_TRUE(edit);
	EXPECT_TRUE(edit->isEditing());
	EXPECT_TRUE(edit->Visible);
	EXPECT_EQ(edit->getText(), "");
	EXPECT_FALSE(ScreenHarness::control<Label>(newSlot, "LABEL_NAME")->Visible);

	// Escape belongs to the edit while it is editing: the menu stays.
	harness->press(SDLK_ESCAPE);
	harness->step(3);
	EXPECT_EQ(harness->top(), menu);
	// Back into the edit; what may not be in a file name never gets in, typed or pasted.
	harness->clickControl(edit);
	harness->step(2);
	ASSERT_TRUE(edit->isEditing());
	harness->type("../Base/");
	harness->step(1);
	SDL_SetClipboardText("\\One:*?");
	harness->press(SDLK_v, KMOD_CTRL);
	harness->step(2);
	EXPECT_EQ(edit->getText(), "..BaseOne");
	harness->press(SDLK_RETURN);
	EXPECT_TRUE(saveRunsBehindTheLoadingScreen());
	EXPECT_NE(harness->top(), menu) << "a successful save closes the menu";
	EXPECT_TRUE(harness->topAs<CityView>());
	const auto names = listedNames();
	ASSERT_EQ(names.size(), 4u);
	EXPECT_EQ(names[0], "..BaseOne");
	for (const auto &entry : fs::directory_iterator(saveDir))
		EXPECT_EQ(entry.path().parent_path(), saveDir);
}

TEST_F(SaveMenuScreens, ANameOfAListedSaveAsksToOverrideItAndYesReplacesIt)
{
	makeSaves();
	auto menu = openMenu(SaveMenuAction::Save, campaign);
	ASSERT_TRUE(menu);
	auto newSlot = listOf(menu)->findControl("NEW_SAVE_SLOT");
	clickRow(newSlot);
	auto first = menu->getActiveEdit();
	ASSERT_TRUE(first);
	// A second row closes the first edit and opens its own with the save's name.
	const auto rows = savedRows(menu);
	ASSERT_EQ(rows.size(), 2u);
	clickRow(rows[1]);
	auto second = menu->getActiveEdit();
	ASSERT_TRUE(second);
	EXPECT_NE(second, first);
	EXPECT_FALSE(first->Visible);
	EXPECT_TRUE(ScreenHarness::control<Label>(newSlot, "LABEL_NAME")->Visible);
	EXPECT_EQ(second->getText(), "Undated");
	// The active row again: nothing changes.
	clickRow(rows[1]);
	EXPECT_EQ(menu->getActiveEdit(), second);

	// Typed into the new row, a listed name asks about that save; No closes the edit.
	clickRow(newSlot);
	ASSERT_EQ(menu->getActiveEdit(), first);
	harness->type("Undated");
	harness->press(SDLK_RETURN);
	harness->step(3);
	auto question = harness->topAs<MessageBox>();
	ASSERT_TRUE(question);
	EXPECT_NE(boxText(question).find("Do you really want to override Undated?"), std::string::npos);
	answer("BUTTON_NO");
	EXPECT_EQ(harness->top(), menu);
	EXPECT_FALSE(menu->getActiveEdit());
	EXPECT_EQ(listedNames().size(), 3u);

	// Renamed over the listed save: Yes writes the game in its place and closes the menu.
	clickRow(rows[1]);
	ASSERT_TRUE(menu->getActiveEdit());
	harness->press(SDLK_END);
	harness->type(" day");
	harness->press(SDLK_RETURN);
	harness->step(3);
	answer("BUTTON_YES");
	harness->stepUntil([this] { return !harness->topAs<LoadingScreen>(); }, 120.0);
	harness->step(2);
	EXPECT_TRUE(harness->topAs<CityView>());
	const auto saves = manager().getSaveList();
	ASSERT_EQ(saves.size(), 3u);
	EXPECT_EQ(saves[0].getName(), "Undated day");
	EXPECT_NE(saves[0].getCreationDate(), 0);
	EXPECT_EQ(saves[0].getGameTicks(), campaign->gameTime.getTicks());
}

TEST_F(SaveMenuScreens, DeletingAsksAndHidesTheRowOfTheRemovedSave)
{
	makeSaves();
	auto menu = openMenu(SaveMenuAction::Delete, campaign);
	ASSERT_TRUE(menu);
	EXPECT_TRUE(ScreenHarness::control<Label>(menu->getForm(), "LABEL_DELETEGAME")->Visible);
	EXPECT_FALSE(listOf(menu)->findControl("NEW_SAVE_SLOT")->Visible);
	auto rows = savedRows(menu);
	ASSERT_EQ(rows.size(), 2u);
	clickRow(rows[1]);
	auto question = harness->topAs<MessageBox>();
	ASSERT_TRUE(question);
	EXPECT_NE(boxText(question).find("Do you really want to delete Undated?"), std::string::npos);
	answer("BUTTON_NO");
	EXPECT_EQ(listedNames().size(), 3u);
	clickRow(rows[1]);
	answer("BUTTON_YES");
	EXPECT_EQ(harness->top(), menu);
	EXPECT_FALSE(rows[1]->Visible);
	EXPECT_EQ(listedNames(), (std::vector<UString>{"Campaign", "Quick one"}));
	// Escape closes the menu when no name is being edited.
	harness->press(SDLK_ESCAPE);
	harness->step(3);
	EXPECT_TRUE(harness->topAs<CityView>());
}

TEST_F(SaveMenuScreens, ANameThatGotPastTheFilterStillSavesInsideTheDirectory)
{
	makeSaves();
	const struct
	{
		const char *name;
	} hostile[] = {{"../../outside"}, {"/etc/evil"}, {"..\\up"}, {"CON"}, {".hidden"}};
	for (const auto &h : hostile)
	{
		SCOPED_TRACE(h.name);
		auto menu = openMenu(SaveMenuAction::Save, campaign);
		ASSERT_TRUE(menu);
		clickRow(listOf(menu)->findControl("NEW_SAVE_SLOT"));
		auto edit = menu->getActiveEdit();
		ASSERT_TRUE(edit);
		// As a mod's control or a platform's input method might hand it in, unfiltered.
		edit->setText(h.name);
		harness->press(SDLK_RETURN);
		saveRunsBehindTheLoadingScreen();
		EXPECT_NE(harness->top(), menu);
		if (harness->top() == menu)
			harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
		harness->step(2);
	}
	EXPECT_FALSE(fs::exists(scratch.path() / "outside.save"));
	EXPECT_FALSE(fs::exists(fs::path("/etc/evil.save")));
	for (const auto &entry : fs::recursive_directory_iterator(scratch.path()))
		if (entry.path().extension() == ".save" || entry.path().string().find("evil") != std::string::npos ||
		    entry.path().string().find("outside") != std::string::npos)
			EXPECT_EQ(entry.path().parent_path(), saveDir) << entry.path();
	// Each is listed under the name it was given.
	const auto names = listedNames();
	for (const auto &h : hostile)
		EXPECT_NE(std::find(names.begin(), names.end(), h.name), names.end()) << h.name;
}

TEST_F(SaveMenuScreens, AFailedSaveKeepsTheMenuAndClosesTheEdit)
{
	makeSaves();
	// A file of the name is there though no listed save has the name.
	fs::create_directories(saveDir / "Taken.save" / "nothing");
	auto menu = openMenu(SaveMenuAction::Save, campaign);
	ASSERT_TRUE(menu);
	const size_t before = listedNames().size();
	clickRow(listOf(menu)->findControl("NEW_SAVE_SLOT"));
	ASSERT_TRUE(menu->getActiveEdit());
	harness->type("Taken");
	harness->press(SDLK_RETURN);
	saveRunsBehindTheLoadingScreen();
	EXPECT_EQ(harness->top(), menu);
	EXPECT_FALSE(menu->getActiveEdit());
	EXPECT_TRUE(ScreenHarness::control<Label>(listOf(menu)->findControl("NEW_SAVE_SLOT"), "LABEL_NAME")->Visible);
	EXPECT_EQ(listedNames().size(), before);
}

} // namespace
} // namespace Vantorel
