// The encyclopaedia under Xvfb on the project's forms: the title page opening a category, the
// page view stepping through entries and categories with the keys and buttons, its shortcuts,
// its statistics rows and the description placed below them.
#include "forms/form.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/scrollbar.h"
#include "forms/ui.h"
#include "framework/framework.h"
#include "game/state/city/codexium.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/gamestate.h"
#include "game/ui/codexium/codexiumcategoryview.h"
#include "support/screen_harness.h"
#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{
using TestSupport::ScreenHarness;

// Builds a small encyclopaedia by hand instead of loading a campaign. Category A holds two visible
// entries with a hidden one between them, category B holds none, and the player has done no
// research.
class CodexiumScreens : public TestSupport::ScreenTest
{
  protected:
	std::shared_ptr<GameState> state = std::make_shared<GameState>();
	// An empty stage under the screen being tested. A test sees that a screen has closed by
	// finding this one on top again.
	std::shared_ptr<TestSupport::FormStage> below;

	void SetUp() override
	{
		ScreenTest::SetUp();
		// The harness is used from here on, and a skip in the base SetUp() does not end this
		// function.
		if (IsSkipped())
			return;
		below = std::make_shared<TestSupport::FormStage>(std::make_shared<Form>());
		harness->push(below);
		auto player = std::make_shared<Organisation>();
		state->organisations["ORG_PLAYER"] = player;
		state->getPlayerRef() = StateRef<Organisation>(state.get(), "ORG_PLAYER");
		auto locked = std::make_shared<ResearchTopic>();
		// Ten hours of work and no progress make a topic that is not finished, which hides the
		// entries that depend on it.
		locked->man_hours = 10;
		state->research.topics["RESEARCH_LOCKED"] = locked;
		auto lab = std::make_shared<FacilityType>();
		// The four figures become the four rows of the facility page: the cost of 5000 reads
		// "$5,000" in the first and the capacity of 20 stands in the fourth.
		lab->buildCost = 5000;
		lab->buildTime = 7;
		lab->weeklyCost = 100;
		lab->capacityAmount = 20;
		state->facility_types["FACILITYTYPE_LAB"] = lab;
		addEntry("CODEXENTRY_LAB", "Laboratory", CodexiumEntry::Data::Facility, "FACILITYTYPE_LAB", false);
		addEntry("CODEXENTRY_HIDDEN", "Hidden", CodexiumEntry::Data::Nothing, "", true);
		addEntry("CODEXENTRY_NOTE", "Note", CodexiumEntry::Data::Nothing, "", false);
		// The hidden entry is placed between the visible ones on purpose: a step from the
		// laboratory to the note has to jump over it.
		addCategory("CODEXCATEGORY_A", "Facilities", {"CODEXENTRY_LAB", "CODEXENTRY_HIDDEN", "CODEXENTRY_NOTE"});
		addCategory("CODEXCATEGORY_B", "Others", {});
	}

	// Registers an entry under its identifier. The description is derived from the title, and a
	// hidden entry differs from a visible one in its dependency on the locked topic alone.
	void addEntry(const UString &id, const UString &title, CodexiumEntry::Data kind, const UString &dataId, bool hidden)
	{
		auto entry = std::make_shared<CodexiumEntry>();
		entry->title = title;
		entry->description = title + " text";
		entry->data_type = kind;
		entry->data_id = dataId;
		if (hidden)
			entry->dependency.topics = {StateRef<ResearchTopic>(state.get(), "RESEARCH_LOCKED")};
		state->codexium_entries[id] = entry;
	}
	void addCategory(const UString &id, const UString &title, const std::vector<UString> &entries)
	{
		auto category = std::make_shared<CodexiumCategory>();
		category->title = title;
		category->description = title + " introduction";
		// The category refers to its entries by identifier, in the order given, and that is the
		// order in which the pages are stepped through.
		for (const auto &entry : entries)
			category->entries.emplace_back(state.get(), entry);
		state->codexium[id] = category;
	}
	// A missing label reads as an empty text, so comparing with a real title also proves that the
	// label exists.
	UString text(const std::shared_ptr<Form> &form, const char *id)
	{
		auto label = ScreenHarness::control<Label>(form, id);
		return label ? label->getText() : UString();
	}
	void click(const std::shared_ptr<Form> &form, const char *id)
	{
		// The steps after the click let the page change or the queued stage command take effect,
		// so the caller can check the result at once.
		harness->clickControl(ScreenHarness::control<Control>(form, id));
		harness->step(2);
	}
	void press(SDL_Keycode key)
	{
		harness->press(key);
		harness->step(2);
	}
};

TEST_F(CodexiumScreens, APageStepsThroughTheVisibleEntriesAndPlacesTheDescriptionBelowTheRows)
{
	// Without an entry the view starts on the introduction page, which shows the title of the
	// category.
	auto view = std::make_shared<CodexiumCategoryView>(state, state->codexium.at("CODEXCATEGORY_A"));
	harness->push(view);
	harness->step(2);
	// The form is fetched once and used for all pages of this view, since stepping through entries
	// refills the same controls.
	const auto form = view->getForm();
	ASSERT_TRUE(form);
	EXPECT_EQ(text(form, "TEXT_TITLE_DATA"), "Facilities");
	auto info = ScreenHarness::control<Label>(form, "TEXT_INFO");
	auto scroll = ScreenHarness::control<ScrollBar>(form, "SCROLL_INFO");
	ASSERT_TRUE(info && scroll);
	// Measured on the introduction page, where no rows push the description down. The later checks
	// compare with these two numbers and so do not depend on the layout's own figures.
	const int baseY = info->Location.y, baseH = info->Size.y;
	// The shortcuts list the two visible entries.
	auto list = ScreenHarness::control<ListBox>(form, "LISTBOX_SHORTCUTS");
	ASSERT_TRUE(list);
	std::vector<std::shared_ptr<Control>> shortcuts;
	// The list may hold other controls as well, so the shortcuts are picked out by name.
	for (const auto &item : list->Controls)
		if (item->Name == "ENTRY_SHORTCUT")
			shortcuts.push_back(item);
	ASSERT_EQ(shortcuts.size(), 2u);

	// Right: the facility page with its four rows; the description starts two rows below row 4
	// and keeps its bottom.
	press(SDLK_RIGHT);
	EXPECT_EQ(text(form, "TEXT_TITLE_DATA"), "Laboratory");
	EXPECT_EQ(text(form, "LABEL_1"), "Construction cost");
	EXPECT_EQ(text(form, "VALUE_1"), "$5,000");
	EXPECT_EQ(text(form, "VALUE_4"), "20");
	EXPECT_EQ(text(form, "LABEL_5"), "");
	auto row4 = ScreenHarness::control<Label>(form, "LABEL_4");
	// With row 4 at 100 and 10 high, for example, the description would start at 120. Its bottom
	// stays where it was, so it loses in height what it moves down, and the scroll bar beside it
	// has to follow in both.
	EXPECT_EQ(info->Location.y, row4->Location.y + 2 * row4->Size.y);
	EXPECT_EQ(info->Location.y + info->Size.y, baseY + baseH);
	EXPECT_EQ(scroll->Location.y, info->Location.y);
	EXPECT_EQ(scroll->Size.y, info->Size.y);
	// The hidden entry is skipped; the step after the last visible one is the introduction page,
	// with every row empty and the description back in place.
	click(form, "BUTTON_NEXT_TOPIC");
	EXPECT_EQ(text(form, "TEXT_TITLE_DATA"), "Note");
	press(SDLK_RIGHT);
	EXPECT_EQ(text(form, "TEXT_TITLE_DATA"), "Facilities");
	EXPECT_EQ(text(form, "LABEL_1"), "");
	EXPECT_EQ(info->Location.y, baseY);
	EXPECT_EQ(info->Size.y, baseH);
	// The cycle runs introduction, Laboratory, Note and round again, so one step back from the
	// introduction gives the last visible entry.
	press(SDLK_LEFT);
	EXPECT_EQ(text(form, "TEXT_TITLE_DATA"), "Note");
	// A shortcut opens its entry.
	harness->clickControl(shortcuts.front());
	harness->step(2);
	EXPECT_EQ(text(form, "TEXT_TITLE_DATA"), "Laboratory");
	EXPECT_EQ(view->currentEntry().id, "CODEXENTRY_LAB");
	// The information panel toggles and hides again on a page change.
	auto panel = ScreenHarness::control<Control>(form, "INFORMATION_PANEL");
	EXPECT_FALSE(panel->Visible);
	click(form, "BUTTON_INFORMATION");
	EXPECT_TRUE(panel->Visible);
	// One step back from the laboratory, the first entry, leads to the introduction page; that
	// change of page is what has to hide the panel.
	click(form, "BUTTON_PREVIOUS_TOPIC");
	EXPECT_FALSE(panel->Visible);

	// Up: the view is replaced by the next category's, at its introduction page.
	press(SDLK_UP);
	auto next = harness->topAs<CodexiumCategoryView>();
	ASSERT_TRUE(next);
	// Another category means another view object, so the form and the labels fetched above belong
	// to the old one.
	EXPECT_NE(next, view);
	EXPECT_EQ(next->getCategory(), state->codexium.at("CODEXCATEGORY_B"));
	EXPECT_EQ(text(next->getForm(), "TEXT_TITLE_DATA"), "Others");
	// The empty stage and one view: the new view replaced the old one. Had it been pushed on top
	// there would be three, and the closing key below would uncover the old category.
	EXPECT_EQ(harness->stages().size(), 2u);
	press(SDLK_RETURN);
	EXPECT_EQ(harness->top(), below);
}

TEST_F(CodexiumScreens, AnEntryOutsideTheCategoryOpensTheIntroductionPage)
{
	// Emptied first, so that the message looked for below can come only from the view made here.
	ScreenHarness::log().clear();
	// Category B has no entries, so the laboratory cannot be in it. The message is logged while
	// the view is being made, before it is pushed.
	auto view = std::make_shared<CodexiumCategoryView>(state, state->codexium.at("CODEXCATEGORY_B"),
	                                                   state->codexium_entries.at("CODEXENTRY_LAB"));
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Error,
	                                          "Failed to find Codexium entry Laboratory in category Others"));
	harness->push(view);
	harness->step(2);
	EXPECT_EQ(text(view->getForm(), "TEXT_TITLE_DATA"), "Others");
	// Opened on an entry, also a hidden one, the page shows it.
	auto hidden = makeCodexiumEntryView(state, StateRef<CodexiumEntry>(state.get(), "CODEXENTRY_HIDDEN"));
	// The factory hands back a general stage, so its result is checked here and cast below to
	// reach the form.
	ASSERT_TRUE(hidden);
	harness->push(hidden);
	harness->step(2);
	EXPECT_EQ(text(std::static_pointer_cast<CodexiumCategoryView>(hidden)->getForm(), "TEXT_TITLE_DATA"), "Hidden");
}

TEST_F(CodexiumScreens, TheTitlePageOpensACategoryByItsButtonAndClosesOnEscape)
{
	// A title page of the test's own, with one button for a category that exists, one for a
	// category that does not, and one to quit. The part of an id after "BUTTON_" is the category's
	// identifier.
	harness->writeForm("codexiumtitle", R"(<?xml version="1.0" encoding="UTF-8"?>
<vantorel><form id="codexiumtitle"><style><position x="0" y="0"/><size width="640" height="480"/>
<textbutton id="BUTTON_CODEXCATEGORY_A" text="A"><position x="10" y="10"/><size width="100" height="24"/><font>smallset</font></textbutton>
<textbutton id="BUTTON_CODEXCATEGORY_NONE" text="?"><position x="10" y="40"/><size width="100" height="24"/><font>smallset</font></textbutton>
<textbutton id="BUTTON_QUIT" text="Quit"><position x="10" y="70"/><size width="100" height="24"/><font>smallset</font></textbutton>
</style></form></vantorel>)");
	// Has to come before the view is made, so that the view takes the form just written and not
	// one loaded earlier.
	ui().unloadForms();
	auto title = std::make_shared<CodexiumView>(state);
	harness->push(title);
	harness->step(2);
	const auto form = title->getForm();
	ASSERT_TRUE(form);
	// An unknown category and the arrow keys do nothing.
	click(form, "BUTTON_CODEXCATEGORY_NONE");
	press(SDLK_RIGHT);
	press(SDLK_UP);
	EXPECT_EQ(harness->top(), title);
	// Clears what the earlier clicks have logged before the one that matters.
	ScreenHarness::log().clear();
	click(form, "BUTTON_CODEXCATEGORY_A");
	auto page = harness->topAs<CodexiumCategoryView>();
	ASSERT_TRUE(page);
	EXPECT_EQ(page->getCategory(), state->codexium.at("CODEXCATEGORY_A"));
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Info, "Clicked category \"CODEXCATEGORY_A\""));
	// Closing the page returns to the title page; Escape closes that.
	press(SDLK_ESCAPE);
	EXPECT_EQ(harness->top(), title);
	press(SDLK_ESCAPE);
	EXPECT_EQ(harness->top(), below);
}

} // namespace
} // namespace Vantorel
