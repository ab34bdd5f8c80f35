/*
 * Shows an encyclopaedia as two screens: a title page whose buttons open a category, and a page
 * view that steps through one category. The page view keeps one iterator into the category's entry
 * list, with the end standing for the introduction page; stepping and shortcuts move it, then
 * redraw everything from it through setFormData(). begin() has to run first, since it gathers the
 * labels and the original text area the redraw works with. A change of topic stays in the same
 * stage, while a change of category queues a new view in place of the current one.
 */
#include "game/ui/codexium/codexiumcategoryview.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/scrollbar.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/font.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "game/state/city/codexium.h"
#include "game/state/gamestate.h"
#include "game/ui/codexium/codexiumstats.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/menu_events.h"
#include <SDL_keycode.h>

namespace Vantorel
{

namespace
{
// The numbered ids have to agree with the counts begin() passes to collect. ENTRY_SHORTCUT is
// absent because begin() creates those buttons itself.
constexpr FormControlId categoryControls[] = {
    controlId<Graphic>("BACKGROUND_PICTURE"), controlId<Label>("TEXT_TITLE_DATA"),
    controlId<Label>("TEXT_INFO"),            controlId<ScrollBar>("SCROLL_INFO"),
    controlId<Control>("INFORMATION_PANEL"),  controlId<ListBox>("LISTBOX_SHORTCUTS"),
    controlId<Control>("BUTTON_QUIT"),        controlId<Control>("BUTTON_NEXT_TOPIC"),
    controlId<Control>("BUTTON_PREVIOUS_TOPIC"), controlId<Control>("BUTTON_NEXT_SECTION"),
    controlId<Control>("BUTTON_PREVIOUS_SECTION"), controlId<Control>("BUTTON_INFORMATION"),
    controlId<Label>("LABEL_1"),  controlId<Label>("LABEL_2"),  controlId<Label>("LABEL_3"),
    controlId<Label>("LABEL_4"),  controlId<Label>("LABEL_5"),  controlId<Label>("LABEL_6"),
    controlId<Label>("LABEL_7"),  controlId<Label>("LABEL_8"),  controlId<Label>("LABEL_9"),
    controlId<Label>("LABEL_10"), controlId<Label>("VALUE_1"),  controlId<Label>("VALUE_2"),
    controlId<Label>("VALUE_3"),  controlId<Label>("VALUE_4"),  controlId<Label>("VALUE_5"),
    controlId<Label>("VALUE_6"),  controlId<Label>("VALUE_7"),  controlId<Label>("VALUE_8"),
    controlId<Label>("VALUE_9"),  controlId<Label>("VALUE_10"), controlId<Label>("ORG_LABEL_1"),
    controlId<Label>("ORG_LABEL_2"), controlId<Label>("ORG_LABEL_3"), controlId<Label>("ORG_LABEL_4"),
    controlId<Label>("ORG_VALUE_1"), controlId<Label>("ORG_VALUE_2"), controlId<Label>("ORG_VALUE_3"),
    controlId<Label>("ORG_VALUE_4"),
};
constexpr FormIdTable categoryTable{"codexium", categoryControls};
constexpr FormControlId titleControls[] = {controlId<Control>("BUTTON_QUIT")};
constexpr FormIdTable titleTable{"codexiumtitle", titleControls};

// A reference that resolves to nothing counts as hidden, so callers may dereference whatever
// passes.
bool visible(const StateRef<CodexiumEntry> &entry) { return entry && entry->isVisible(); }

} // namespace

const FormIdTable &codexiumCategoryViewFormIds() { return categoryTable; }
const FormIdTable &codexiumViewFormIds() { return titleTable; }

CodexiumPosition nextCodexiumTopic(const std::list<StateRef<CodexiumEntry>> &entries, CodexiumPosition at)
{
	// Steps before testing, so a visible starting entry does not stop the loop at once. The end
	// stops it as well, which keeps it finite when every entry is hidden. With visible A, hidden B
	// and visible C, A leads to C, C to the end, and the end to A.
	do
		at = at == entries.end() ? entries.begin() : std::next(at);
	while (at != entries.end() && !visible(*at));
	return at;
}

CodexiumPosition previousCodexiumTopic(const std::list<StateRef<CodexiumEntry>> &entries, CodexiumPosition at)
{
	// Testing for begin first also covers an empty list, where begin equals end and std::prev
	// would be undefined. With the same A, B and C, the end leads to C, C to A, and A to the end.
	do
		at = at == entries.begin() ? entries.end() : std::prev(at);
	while (at != entries.end() && !visible(*at));
	return at;
}

StateRef<CodexiumCategory> adjacentCodexiumCategory(const GameState &state, const CodexiumCategory &category,
                                                    bool next)
{
	const auto &all = state.codexium;
	// Matches by address, not by identifier: a copy, or the empty category the view's constructor
	// makes, is not found and gives an empty reference.
	auto it = std::find_if(all.begin(), all.end(), [&](const auto &each) { return each.second.get() == &category; });
	if (it == all.end())
		return {};
	// Both directions wrap, so with three categories next from the third gives the first, and a
	// lone category is its own neighbour.
	if (next)
		it = std::next(it) == all.end() ? all.begin() : std::next(it);
	else
		it = it == all.begin() ? std::prev(all.end()) : std::prev(it);
	return StateRef<CodexiumCategory>(&state, it->first);
}

CodexiumCategoryView::CodexiumCategoryView(std::shared_ptr<GameState> state, std::shared_ptr<CodexiumCategory> category,
                                           std::shared_ptr<CodexiumEntry> entry)
    : CityDialog("codexium", std::move(state), "BUTTON_QUIT"), category(std::move(category))
{
	// The parameter of the same name has been moved from by now, so the body has to use
	// this->category.
	if (!this->category)
	{
		// Without a category there is nothing to step through: an empty chapter of its own.
		LogError("Codexium page made without a category");
		this->category = std::make_shared<CodexiumCategory>();
	}
	// Set before the early return, so that a view without an entry starts on the introduction
	// page. The iterator points into the list owned by category, which the view keeps alive
	// through its shared pointer.
	position = this->category->entries.end();
	if (!entry)
		return;
	const auto &entries = this->category->entries;
	auto found = std::find_if(entries.begin(), entries.end(),
	                          [&](const StateRef<CodexiumEntry> &each) { return each.getSp() == entry; });
	if (found == entries.end())
		LogError("Failed to find Codexium entry {0} in category {1}", entry->title, this->category->title);
	else
		position = found;
}

CodexiumCategoryView::~CodexiumCategoryView() = default;

StateRef<CodexiumEntry> CodexiumCategoryView::currentEntry() const
{
	return position == category->entries.end() ? StateRef<CodexiumEntry>() : *position;
}

void CodexiumCategoryView::begin()
{
	if (!menuform)
		return;
	infoLabel = menuform->findControlTyped<Label>("TEXT_INFO");
	if (auto list = menuform->findControlTyped<ListBox>("LISTBOX_SHORTCUTS"))
	{
		list->clear();
		const auto font = infoLabel ? infoLabel->getFont() : nullptr;
		for (const auto &entry : category->entries)
		{
			if (!visible(entry))
				continue;
			auto button = std::make_shared<TextButton>(entry->title, font);
			// All shortcuts share this name, which controlClicked() looks for; the entry stored
			// with setData() tells them apart.
			button->Name = "ENTRY_SHORTCUT";
			button->TextHAlign = HorizontalAlignment::Left;
			button->TextVAlign = VerticalAlignment::Centre;
			button->RenderStyle = TextButton::ButtonRenderStyle::Flat;
			button->Size.y = (font ? font->getFontHeight() : 0) + 2;
			button->setData(entry.getSp());
			list->addItem(button);
		}
	}
	if (infoLabel)
	{
		// Keeps the form's own layout before setFormStats() moves the label, so that each page is
		// placed from the same starting area.
		baseY = infoLabel->Location.y;
		baseH = infoLabel->Size.y;
	}
	const auto collect = [&](const char *pattern, int count, std::vector<std::shared_ptr<Label>> &into) {
		for (int i = 1; i <= count; i++)
		{
			const UString id = formatRuntime(pattern, i);
			auto label = menuform->findControlTyped<Label>(id);
			if (!label)
				LogError("Failed to find UI control matching \"{0}\"", id);
			else
				label->setText("");
			// A missing label is stored as null, so index i keeps meaning row i + 1: without
			// LABEL_3, LABEL_4 still sits at index 3. Code using these vectors has to test for
			// null.
			into.push_back(label);
		}
	};
	collect("LABEL_{0}", 10, statsLabels);
	collect("VALUE_{0}", 10, statsValues);
	collect("ORG_LABEL_{0}", 4, orgLabels);
	collect("ORG_VALUE_{0}", 4, orgValues);
	setFormData();
}

void CodexiumCategoryView::setFormData()
{
	if (!menuform)
		return;
	const auto entry = currentEntry();
	const UString &title = entry ? entry->title : category->title;
	const UString &description = entry ? entry->description : category->description;
	const auto &background = entry ? entry->background : category->background;
	if (auto picture = menuform->findControlTyped<Graphic>("BACKGROUND_PICTURE"))
		picture->setImage(background);
	if (infoLabel)
		infoLabel->setText(description);
	if (auto label = menuform->findControlTyped<Label>("TEXT_TITLE_DATA"))
		label->setText(title);
	// Each redraw hides the panel again; BUTTON_INFORMATION toggles it.
	if (auto panel = menuform->findControl("INFORMATION_PANEL"))
		panel->setVisible(false);
	setFormStats();
}

void CodexiumCategoryView::setFormStats()
{
	const auto clear = [](const std::vector<std::shared_ptr<Label>> &labels) {
		for (const auto &label : labels)
			if (label)
				label->setText("");
	};
	// An entry can fill fewer rows than the one before it, so leftovers are wiped first.
	clear(statsLabels);
	clear(statsValues);
	clear(orgLabels);
	clear(orgValues);
	const auto entry = currentEntry();
	const auto stats = codexiumStats(*state, entry ? entry.getSp().get() : nullptr);
	for (size_t i = 0; i < stats.rows.size() && i < statsLabels.size(); i++)
	{
		if (statsLabels[i])
			statsLabels[i]->setText(stats.rows[i].first);
		if (statsValues[i])
			statsValues[i]->setText(stats.rows[i].second);
	}
	for (size_t i = 0; i < stats.orgRows.size() && i < orgLabels.size(); i++)
	{
		if (orgLabels[i])
			orgLabels[i]->setText(stats.orgRows[i].first);
		if (orgValues[i])
			orgValues[i]->setText(stats.orgRows[i].second);
	}
	if (!infoLabel)
		return;
	// The description starts below the last filled statistics row; the organisation rows play no
	// part in it.
	const size_t n = std::min(stats.rows.size(), statsLabels.size());
	const auto &last = n > 0 ? statsLabels[n - 1] : nullptr;
	if (last)
	{
		// The top moves down and the height shrinks to match, so the bottom edge stays put. With
		// baseY 100, baseH 200 and a last row at 140 that is 15 high, the text starts at 170 and
		// is 130 high, still ending at 300.
		infoLabel->Location.y = last->Location.y + 2 * last->Size.y;
		infoLabel->Size.y = baseY + baseH - infoLabel->Location.y;
	}
	else
	{
		infoLabel->Location.y = baseY;
		infoLabel->Size.y = baseH;
	}
	if (auto scroll = menuform->findControlTyped<ScrollBar>("SCROLL_INFO"))
	{
		scroll->Location.y = infoLabel->Location.y;
		scroll->Size.y = infoLabel->Size.y;
	}
}

void CodexiumCategoryView::setNextTopic()
{
	position = nextCodexiumTopic(category->entries, position);
	setFormData();
}

void CodexiumCategoryView::setPreviousTopic()
{
	position = previousCodexiumTopic(category->entries, position);
	setFormData();
}

void CodexiumCategoryView::setNextSection() { replaceBySection(true); }
void CodexiumCategoryView::setPreviousSection() { replaceBySection(false); }

void CodexiumCategoryView::replaceBySection(bool next)
{
	const auto other = adjacentCodexiumCategory(*state, *category, next);
	if (!other)
	{
		LogError("Failed to find current category \"{0}\"", category->title);
		return;
	}
	// The new view gets no entry, so it opens on the introduction page of the other category.
	Framework::getInstance().queueStageCommand(
	    StageCmd(StageCmd::Command::Replace, std::make_shared<CodexiumCategoryView>(state, other.getSp())));
}

void CodexiumCategoryView::showShortcut(const std::shared_ptr<Control> &shortcut)
{
	// The button carries the entry itself, but stepping needs a place in the list, so the entry is
	// looked up again by pointer. On either failure the page stays as it was.
	auto entry = shortcut ? shortcut->getData<CodexiumEntry>() : nullptr;
	if (!entry)
	{
		LogError("Invalid CodexiumEntry in shortcut control");
		return;
	}
	const auto &entries = category->entries;
	auto found = std::find_if(entries.begin(), entries.end(),
	                          [&](const StateRef<CodexiumEntry> &each) { return each.getSp() == entry; });
	if (found == entries.end())
	{
		LogError("Failed to find current category \"{0}\"", category->title);
		return;
	}
	position = found;
	setFormData();
}

void CodexiumCategoryView::otherEvent(Event *e)
{
	if (isKeyDown(e, SDLK_RIGHT))
		setNextTopic();
	else if (isKeyDown(e, SDLK_LEFT))
		setPreviousTopic();
	else if (isKeyDown(e, SDLK_UP))
		setNextSection();
	else if (isKeyDown(e, SDLK_DOWN))
		setPreviousSection();
}

void CodexiumCategoryView::controlClicked(const UString &id, const std::shared_ptr<Control> &source)
{
	if (id == "BUTTON_QUIT")
		pop();
	else if (id == "BUTTON_NEXT_TOPIC")
		setNextTopic();
	else if (id == "BUTTON_PREVIOUS_TOPIC")
		setPreviousTopic();
	else if (id == "BUTTON_NEXT_SECTION")
		setNextSection();
	else if (id == "BUTTON_PREVIOUS_SECTION")
		setPreviousSection();
	else if (id == "ENTRY_SHORTCUT")
		showShortcut(source);
	else if (id == "BUTTON_INFORMATION" && menuform)
		if (auto panel = menuform->findControl("INFORMATION_PANEL"))
			panel->setVisible(!panel->Visible);
}

CodexiumView::CodexiumView(std::shared_ptr<GameState> state)
    : CityDialog("codexiumtitle", std::move(state), "BUTTON_QUIT")
{
}

CodexiumView::~CodexiumView() = default;

void CodexiumView::buttonClicked(const UString &id)
{
	// Tested before the prefix, which the quit button shares with the category buttons.
	if (id == "BUTTON_QUIT")
	{
		pop();
		return;
	}
	if (id.substr(0, 7) != "BUTTON_")
		return;
	// An id that matches no category key is ignored without a log.
	for (const auto &[categoryId, category] : state->codexium)
		if ("BUTTON_" + categoryId == id)
		{
			LogInfo("Clicked category \"{0}\"", categoryId);
			Framework::getInstance().queueStageCommand(
			    StageCmd(StageCmd::Command::Push, std::make_shared<CodexiumCategoryView>(state, category)));
			return;
		}
}

std::shared_ptr<Stage> makeCodexiumView(std::shared_ptr<GameState> state)
{
	return std::make_shared<CodexiumView>(std::move(state));
}

std::shared_ptr<Stage> makeCodexiumEntryView(std::shared_ptr<GameState> state, StateRef<CodexiumEntry> entry)
{
	// The first category that lists the entry wins. If none does, the result is null, so callers
	// have to check it before using the stage.
	for (const auto &[id, category] : state->codexium)
		if (category && std::find(category->entries.begin(), category->entries.end(), entry) != category->entries.end())
			return std::make_shared<CodexiumCategoryView>(state, category, entry.getSp());
	LogError("No Codexium category holds the entry \"{0}\"", entry.id);
	return nullptr;
}

} // namespace Vantorel
