/*
 * Lets the player settle where the first base stands and, optionally, how its starting facilities
 * are laid out. A shared base class owns the form, the event lock and the scroll button handling
 * for both screens. The location screen either hands the chosen site to finishNewGame or pushes
 * the editor with it; the editor keeps the placements in a StartingBaseLayout and rebuilds its
 * labels and preview from that. Stage changes are queued rather than immediate, so a screen sets
 * its lock before queueing one, and resume clears it when the screen comes back on top.
 */
#include "game/ui/general/startingbasescreen.h"
#include "forms/form.h"
#include "game/ui/components/formids.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/scrollbar.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/building.h"
#include "game/state/city/facility.h"
#include "game/state/gamestate.h"
#include "game/ui/base/basegraphics.h"
#include "game/ui/general/menu_events.h"
#include <algorithm>

namespace Vantorel
{

namespace
{
constexpr FormControlId locationControls[] = {
    controlId<ListBox>("BUILDINGS"), controlId<Control>("BUILDINGS_SCROLL_UP"),
    controlId<Control>("BUILDINGS_SCROLL_DOWN"), controlId<Label>("STATUS"),
    controlId<TextButton>("CONTINUE"), controlId<TextButton>("BACK"),
};
constexpr FormIdTable locationTable{"startingbaselocation", locationControls};
constexpr FormControlId layoutControls[] = {
    controlId<Control>("GRID"),   controlId<ListBox>("ROOMS"),         controlId<Control>("ROOMS_SCROLL_UP"),
    controlId<Control>("ROOMS_SCROLL_DOWN"), controlId<TextButton>("START"), controlId<Label>("STATUS"),
    controlId<Label>("BUILDING"), controlId<TextButton>("AUTO"),       controlId<TextButton>("RESET"),
    controlId<TextButton>("BACK"),
};
constexpr FormIdTable layoutTable{"startingbaselayout", layoutControls};
} // namespace

const FormIdTable &startingBaseLocationFormIds() { return locationTable; }
const FormIdTable &startingBaseLayoutFormIds() { return layoutTable; }



// The range test comes before the division because integer division rounds towards zero: an offset
// of -1 would otherwise become cell 0. An offset of {70, 255} gives cell {2, 7}, while 256 on
// either axis gives none.
std::optional<Vec2<int>> startingBaseGridCell(Vec2<int> offset)
{
	if (offset.x < 0 || offset.y < 0 || offset.x > 255 || offset.y > 255)
		return std::nullopt;
	return Vec2<int>{offset.x / 32, offset.y / 32};
}

// --- The shared base ---

StartingBaseScreen::StartingBaseScreen(const UString &formId) : menuform(ui().getForm(formId))
{
	if (!menuform)
	{
		LogError("Failed to load the form \"{0}\"", formId);
		return;
	}
	for (const auto &child : menuform->Controls)
	{
		if (auto button = std::dynamic_pointer_cast<TextButton>(child))
			button->setText(tr(button->getText()));
		else if (auto label = std::dynamic_pointer_cast<Label>(child); label && !label->getText().empty())
			label->setText(tr(label->getText()));
	}
}

StartingBaseScreen::~StartingBaseScreen() = default;

void StartingBaseScreen::resume() { locked = false; }

void StartingBaseScreen::update()
{
	if (menuform)
		menuform->update();
	applyScrollButtonVisibility();
}

void StartingBaseScreen::render()
{
	if (menuform)
		menuform->render();
}

void StartingBaseScreen::close()
{
	// The pop is queued, so events can still arrive before it takes effect; the lock keeps a
	// second press from queueing another pop.
	locked = true;
	Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
}

void StartingBaseScreen::showScrollButtons(const std::shared_ptr<ListBox> &list, const UString &upId,
                                           const UString &downId)
{
	if (!menuform)
		return;
	scrolledList = list;
	scrollUpId = upId;
	scrollDownId = downId;
	menuform->update();
	applyScrollButtonVisibility();
}

void StartingBaseScreen::applyScrollButtonVisibility()
{
	// An empty scrollUpId means showScrollButtons has not run yet: update can call this before
	// there is a list to follow.
	if (!menuform || scrollUpId.empty())
		return;
	const auto list = scrolledList.lock();
	const auto scroller = list ? list->getScroller() : nullptr;
	const bool scrolls = scroller && scroller->getMinimum() < scroller->getMaximum();
	for (const auto &id : {scrollUpId, scrollDownId})
		if (auto control = menuform->findControl(id); control && control->Visible != scrolls)
			control->setVisible(scrolls);
}

void StartingBaseScreen::linkScrollButtons(const std::shared_ptr<ListBox> &list, const UString &upId,
                                           const UString &downId)
{
	if (!menuform || !list)
		return;
	// The list's scroll bar is looked up when pressed: the list may make its own later.
	std::weak_ptr<ListBox> weak = list;
	// One pass per direction. The callback holds the list weakly, so the button does not keep it
	// alive, and a press does nothing once the list or its scroll bar is gone.
	for (const bool up : {true, false})
		if (auto button = menuform->findControl(up ? upId : downId))
			button->addCallback(FormEventType::ButtonClick, [weak, up](FormsEvent *) {
				auto l = weak.lock();
				auto scroller = l ? l->getScroller() : nullptr;
				if (!scroller)
					return;
				if (up)
					scroller->scrollPrev();
				else
					scroller->scrollNext();
			});
}

// --- The location screen ---

StartingBaseLocationScreen::StartingBaseLocationScreen(std::shared_ptr<GameState> state, bool customLayout)
    : StartingBaseScreen("startingbaselocation"), state(std::move(state)), customLayout(customLayout)
{
	if (!menuform)
		return;
	buildings = menuform->findControlTyped<ListBox>("BUILDINGS");
	scrollUp = menuform->findControl("BUILDINGS_SCROLL_UP");
	scrollDown = menuform->findControl("BUILDINGS_SCROLL_DOWN");
	linkScrollButtons(buildings, "BUILDINGS_SCROLL_UP", "BUILDINGS_SCROLL_DOWN");
	std::vector<std::pair<UString, UString>> rows;
	// The translated name comes first in the pair, so the sort below follows the text the player
	// sees and falls back on the id for equal names. The parameter state has been moved from by
	// now, hence this->state.
	for (const auto &building : this->state->getValidStartingBaseBuildings())
		rows.emplace_back(tr(building->name), building.id);
	std::sort(rows.begin(), rows.end());
	if (buildings)
	{
		auto font = ui().getFont("smalfont");
		auto row = [&](const UString &text, const UString &id) {
			auto label = std::make_shared<Label>(text, font);
			label->Name = id;
			label->Size = {buildings->Size.x, buildings->ItemSize};
			// Clear of the list's hover and selection frames, drawn on the row's edge.
			label->TextHAlign = HorizontalAlignment::Centre;
			label->TextVAlign = VerticalAlignment::Centre;
			buildings->addItem(label);
		};
		// Added outside the sorted rows so that it stays on top; its empty id is what proceed
		// recognises as the random choice.
		row(tr("Random"), "");
		for (const auto &[name, id] : rows)
			row(name, id);
	}
	// The list still holds the "Random" row when no building is valid, so the test is on rows, not
	// on the list: with none, STATUS appears and CONTINUE is disabled.
	if (auto status = menuform->findControlTyped<Label>("STATUS"))
		status->setVisible(rows.empty());
	if (auto proceed = menuform->findControlTyped<TextButton>("CONTINUE"))
		proceed->Enabled = !rows.empty();
}

StartingBaseLocationScreen::~StartingBaseLocationScreen() = default;

void StartingBaseLocationScreen::begin() { showScrollButtons(buildings, "BUILDINGS_SCROLL_UP", "BUILDINGS_SCROLL_DOWN"); }

void StartingBaseLocationScreen::proceed()
{
	auto selected = buildings ? buildings->getSelectedItem() : nullptr;
	if (!selected)
		return;
	const UString id = selected->Name;
	auto &fw = Framework::getInstance();
	if (!customLayout)
	{
		locked = true;
		StartingBaseSite site;
		site.building = StateRef<Building>(state.get(), id);
		fw.queueStageCommand(StageCmd(StageCmd::Command::Replace, finishNewGame(state, site, nullptr)));
		return;
	}
	StartingBaseSite site;
	if (id.empty())
	{
		// The random site is drawn once and kept, so going back from the editor and choosing
		// "Random" again gives the same building instead of a new draw.
		if (!randomSite.building)
			randomSite = pickRandomStartingSite(*state);
		site = randomSite;
	}
	else
		site.building = StateRef<Building>(state.get(), id);
	if (!site.building)
		return;
	locked = true;
	// Pushed rather than replaced: this screen stays below, and BACK in the editor returns to it
	// with the lock cleared by resume.
	fw.queueStageCommand(StageCmd(StageCmd::Command::Push, std::make_shared<StartingBaseEditor>(state, site, true)));
}

void StartingBaseLocationScreen::eventOccurred(Event *e)
{
	if (locked || !e)
		return;
	if (menuform)
		menuform->eventOccured(e);
	const UString button = clickedButtonId(e);
	if (isKeyDown(e, 27) || button == "BACK")
	{
		close();
		return;
	}
	if (button == "CONTINUE")
		proceed();
}

// --- The layout editor ---

StartingBaseEditor::StartingBaseEditor(std::shared_ptr<GameState> state, StartingBaseSite site,
                                       bool cameFromLocationScreen)
    : StartingBaseScreen("startingbaselayout"), state(std::move(state)), site(std::move(site)),
      cameFromLocationScreen(cameFromLocationScreen)
{
	const BaseLayout *baseLayout = nullptr;
	// Read through the member, as the parameter site has been moved from. A site without a
	// building or base layout falls back on an empty layout, so the methods below can use layout
	// without a null test.
	if (this->site.building && this->site.building->base_layout)
		baseLayout = &*this->site.building->base_layout;
	static const BaseLayout noLayout;
	layout = std::make_unique<StartingBaseLayout>(*this->state, baseLayout ? *baseLayout : noLayout);
	if (!baseLayout)
		LogError("The starting base's building \"{0}\" has no base layout", this->site.building.id);
	if (!menuform)
		return;
	grid = menuform->findControl("GRID");
	if (!grid)
		LogError("The form \"startingbaselayout\" has no control \"GRID\"");
	if (auto name = menuform->findControlTyped<Label>("BUILDING"))
	{
		name->setVisible(!this->site.hasRngState);
		if (!this->site.hasRngState && this->site.building)
			name->setText(tr(this->site.building->name));
	}
	roomList = menuform->findControlTyped<ListBox>("ROOMS");
	linkScrollButtons(roomList, "ROOMS_SCROLL_UP", "ROOMS_SCROLL_DOWN");
	if (roomList)
	{
		auto font = ui().getFont("smalfont");
		// Each row carries the facility type's id in Name, which selection and refresh look up by;
		// its text starts empty because refresh writes it with the count.
		for (const auto &[id, room] : layout->getRooms())
		{
			auto label = std::make_shared<Label>("", font);
			label->Name = id;
			label->Size = {roomList->Size.x, roomList->ItemSize};
			label->TextHAlign = HorizontalAlignment::Centre;
			label->TextVAlign = VerticalAlignment::Centre;
			roomList->addItem(label);
		}
		// Nothing is chosen until the player picks a row.
		roomList->setSelected(nullptr);
	}
	statusLabel = menuform->findControlTyped<Label>("STATUS");
	startButton = menuform->findControlTyped<TextButton>("START");
	if (auto autoButton = menuform->findControlTyped<TextButton>("AUTO"))
		autoButton->Enabled = layout->isValid();
	refresh();
}

StartingBaseEditor::~StartingBaseEditor() = default;

void StartingBaseEditor::begin() { showScrollButtons(roomList, "ROOMS_SCROLL_UP", "ROOMS_SCROLL_DOWN"); }

void StartingBaseEditor::setStatus(const UString &text)
{
	if (statusLabel)
		statusLabel->setText(text);
}

// Brings everything shown back in line with layout, so it must follow each change to the
// placements. It also overwrites the status line, so a message about a failure has to be set after
// it.
void StartingBaseEditor::refresh()
{
	previewFacilities.clear();
	for (const auto &[typeId, cell] : layout->getPlacements())
	{
		auto facility = std::make_shared<Facility>(StateRef<FacilityType>(state.get(), typeId));
		facility->pos = cell;
		previewFacilities.push_back(facility);
	}
	int total = 0;
	if (roomList)
		for (const auto &row : roomList->Controls)
		{
			auto label = std::dynamic_pointer_cast<Label>(row);
			if (!label)
				continue;
			// A type with no entry left counts as 0 and its row stays, shown as x0. Rows with 2
			// and 1 left give a total of 3 for the status line.
			const auto remaining = layout->getRemaining().find(label->Name);
			const int count = remaining == layout->getRemaining().end() ? 0 : remaining->second;
			total += count;
			StateRef<FacilityType> type(state.get(), label->Name);
			label->setText(formatRuntime(tr("{0} x{1}"), type ? tr(type->name) : label->Name, count));
		}
	const bool complete = layout->isComplete();
	if (startButton)
		startButton->Enabled = complete;
	setStatus(complete ? tr("Ready to start") : formatRuntime(tr("Facilities remaining: {0}"), total));
}

void StartingBaseEditor::selectRoom(const UString &id)
{
	selectedId = id;
	if (!roomList)
		return;
	std::shared_ptr<Control> row;
	if (!id.empty())
		for (const auto &c : roomList->Controls)
			if (c && c != roomList->getScroller() && c->Name == id)
				row = c;
	// A null row clears the highlight. The selection handler ignores an event without a selected
	// item, so this does not wipe selectedId.
	roomList->setSelected(row);
}

// Button 3 removes the facility under the pointer and button 1 places the selected one. The
// position is turned into an offset from the grid first: with the grid at {100, 50}, a click at
// {170, 90} is offset {70, 40}, cell {2, 1}.
void StartingBaseEditor::gridClick(Vec2<int> position, int button)
{
	if (!grid)
		return;
	const auto cell = startingBaseGridCell(position - grid->resolvedLocation);
	if (!cell)
		return;
	if (Event::isPressed(button, 3))
	{
		const UString removed = layout->remove(*cell);
		if (!removed.empty())
		{
			// The removed type becomes the selected one, so the next click with button 1 can put
			// it down elsewhere.
			selectRoom(removed);
			refresh();
		}
		return;
	}
	if (Event::isPressed(button, 1) && !selectedId.empty())
	{
		if (layout->add(selectedId, *cell))
			refresh();
		else
			setStatus(tr("Cannot place that facility here."));
	}
}

void StartingBaseEditor::start()
{
	if (!layout->isComplete())
		return;
	locked = true;
	auto next = finishNewGame(state, site, &layout->getPlacements());
	auto &fw = Framework::getInstance();
	// Order matters: the pop takes the editor off first, so that the replace then acts on the
	// location screen beneath it. Opened without that screen, the editor is itself the one
	// replaced.
	if (cameFromLocationScreen)
		fw.queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
	fw.queueStageCommand(StageCmd(StageCmd::Command::Replace, next));
}

void StartingBaseEditor::eventOccurred(Event *e)
{
	if (locked || !e)
		return;
	if (menuform)
		menuform->eventOccured(e);
	if (isKeyDown(e, 27))
	{
		close();
		return;
	}
	if (e->type() == EventType::MouseMove || e->type() == EventType::MouseDown)
	{
		auto &mouse = static_cast<MouseEvent *>(e)->mouse();
		lastMousePosition = {mouse.x, mouse.y};
		if (e->type() == EventType::MouseDown)
			gridClick(lastMousePosition, mouse.button);
		return;
	}
	if (auto *selection = formEventOfType(e, FormEventType::ListBoxChangeSelected))
	{
		// Only a real choice in the room list counts; an event from another list, or one that
		// leaves nothing selected, keeps selectedId as it is.
		if (roomList && selection->forms().RaisedBy == roomList && roomList->getSelectedItem())
			selectedId = roomList->getSelectedItem()->Name;
		return;
	}
	const UString button = clickedButtonId(e);
	if (button == "BACK")
		close();
	else if (button == "RESET")
	{
		layout->clear();
		selectRoom("");
		refresh();
	}
	else if (button == "AUTO")
	{
		const bool placed = layout->autoPlace();
		selectRoom("");
		refresh();
		if (!placed)
			setStatus(tr("Could not fit the starting facilities."));
	}
	else if (button == "START")
		start();
}

void StartingBaseEditor::render()
{
	// The form is drawn first, so the base and its facilities lie on top of it.
	StartingBaseScreen::render();
	if (grid)
		renderBaseLayout(grid->resolvedLocation, layout->getGrid(), previewFacilities);
}

} // namespace Vantorel
