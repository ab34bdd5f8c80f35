/*
 * Turns mouse and keyboard input on the agent equipment screen into item moves made by the
 * inventory object, and draws the result. The constructor finds the form's controls, begin picks a
 * first agent, and later selection changes go through selectAgent, which keeps the front of
 * selectedAgents, the inventory's current agent and the paper doll in step. In eventOccurred a
 * mouse press fills the inventory's dragged slot and a release empties it, after which the move is
 * repeated for the other selected agents. inventoryItems caches the stock for both drawing and hit
 * tests, so it has to be rebuilt after the stock or the mode changes.
 */
#include "game/ui/general/aequipscreen.h"
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/radiobutton.h"
#include "forms/scrollbar.h"
#include "forms/textbutton.h"
#include "forms/textedit.h"
#include "forms/ui.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/font.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/renderer.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/agentequippable.h"
#include "game/ui/components/aequipmentsheet.h"
#include "game/ui/components/agentsheet.h"
#include "game/ui/components/controlgenerator.h"
#include "game/ui/components/equipmentpaperdoll.h"
#include "game/ui/components/equipscreenparts.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/menu_events.h"
#include "game/ui/general/messagebox.h"
#include <SDL_keycode.h>
#include <algorithm>

namespace Vantorel
{

namespace
{
// Pairs each control id with the type it is looked up as. BUTTON_UNDERPANTS is a plain Control
// because only its visibility is set here.
constexpr FormControlId aequipControls[] = {
    controlId<Form>("AGENT_STATS_VIEW"),
    controlId<Form>("AGENT_PROFILE_VIEW"),
    controlId<Form>("AGENT_HISTORY_VIEW"),
    controlId<Form>("AGENT_ITEM_VIEW"),
    controlId<Graphic>("PAPER_DOLL"),
    controlId<Graphic>("INVENTORY"),
    controlId<ScrollBar>("INVENTORY_SCROLLBAR"),
    controlId<ListBox>("AGENT_SELECT_BOX"),
    controlId<CheckBox>("BUTTON_TOGGLE_STATS"),
    controlId<Graphic>("BACKGROUND"),
    controlId<Graphic>("DOLLAR"),
    controlId<Label>("TEXT_FUNDS"),
    controlId<Label>("EQUIP_AGENT"),
    controlId<RadioButton>("BUTTON_SHOW_WEAPONS"),
    controlId<RadioButton>("BUTTON_SHOW_ARMOUR"),
    controlId<Control>("BUTTON_UNDERPANTS"),
    controlId<TextButton>("BUTTON_OK"),
    controlId<TextEdit>("AGENT_NAME"),
};
constexpr FormIdTable aequipTable{"aequipscreen", aequipControls};

// Side of a grid cell in pixels: pixel distances are divided by it to get cells, and an item's
// size in cells is multiplied by it to get pixels.
constexpr int CellPixels = 16;
constexpr int StripGap = 4;

// Offsets from the form's corner at which render draws wound icons, one per fatal wound and in
// list order. Keys are BodyPart values cast to int, and render has to cast the same way to find
// them.
const std::map<int, std::vector<Vec2<int>>> &woundTable()
{
	static const std::map<int, std::vector<Vec2<int>>> table{
	    {static_cast<int>(BodyPart::Body), {{337, 207}, {302, 157}, {327, 167}, {318, 207}, {324, 198}, {315, 174}}},
	    {static_cast<int>(BodyPart::Legs), {{305, 259}, {337, 205}, {319, 221}, {327, 246}, {311, 231}, {332, 217}}},
	    {static_cast<int>(BodyPart::Helmet), {{310, 130}, {307, 117}, {327, 137}, {312, 128}, {309, 118}, {317, 123}}},
	    {static_cast<int>(BodyPart::LeftArm), {{287, 159}, {291, 168}, {288, 177}, {295, 192}, {289, 185}, {282, 164}}},
	    {static_cast<int>(BodyPart::RightArm),
	     {{340, 199}, {350, 187}, {344, 173}, {356, 192}, {352, 167}, {349, 163}}},
	};
	return table;
}

// Integer division truncating toward zero, as the grid cells are counted.
int cellOf(int pixels) { return pixels / CellPixels; }

// The upper bounds are exclusive: a slot from column 2 to column 4 holds columns 2 and 3, so
// adjoining slots never both claim a cell.
bool slotHolds(const EquipmentLayoutCell &slot, Vec2<int> cell)
{
	return slot.bounds.p0.x <= cell.x && cell.x < slot.bounds.p1.x && slot.bounds.p0.y <= cell.y &&
	       cell.y < slot.bounds.p1.y;
}

// The layout cell holding the grid cell, or null.
const EquipmentLayoutCell *slotCellAt(const std::list<EquipmentLayoutCell> &slots, Vec2<int> cell)
{
	for (const auto &slot : slots)
		if (slotHolds(slot, cell))
			return &slot;
	return nullptr;
}

// A null root gives null, so a lookup inside a sub-form that was not found ends in the caller's
// own null check.
template <typename T> std::shared_ptr<T> lookUp(const std::shared_ptr<Control> &root, const UString &id)
{
	return root ? root->findControlTyped<T>(id) : nullptr;
}

} // namespace

const FormIdTable &aequipScreenFormIds() { return aequipTable; }

// The screen has to be owned by a shared_ptr, because rendering and closing call shared_from_this.
std::shared_ptr<Stage> makeAEquipScreen(std::shared_ptr<GameState> state, std::shared_ptr<Agent> agent)
{
	return std::make_shared<AEquipScreen>(std::move(state), std::move(agent));
}

// The inventory keeps a reference to the game state, so state must be declared before inventory in
// the class: members are initialised in declaration order, whatever order this list has. Without a
// form the constructor stops early, and the methods that need the form or a control test for it.
AEquipScreen::AEquipScreen(std::shared_ptr<GameState> gameState, std::shared_ptr<Agent> agent)
    : woundImageLocations(woundTable()), firstAgent(std::move(agent)), state(std::move(gameState)),
      inventory(*state)
{
	form = ui().getForm("aequipscreen");
	if (!form)
	{
		LogError("Failed to load the form \"aequipscreen\"");
		return;
	}
	auto &data = *Framework::getInstance().data;
	pal = data.loadPalette("ordaxis3/citydata/agenteqp.pcx");
	labelFont = ui().getFont("smalfont");
	// Loads seven icons, so index 0 of rankIcons is image 12 and index 6 is image 18.
	for (int i = 12; i <= 18; i++)
		rankIcons.push_back(data.loadImage(
		    format("PCK:ordaxis3/tacdata/tacbut.pck:ordaxis3/tacdata/tacbut.tab:{0}:ordaxis3/tacdata/tactical.pal", i)));

	formAgentStats = lookUp<Form>(form, "AGENT_STATS_VIEW");
	formAgentProfile = lookUp<Form>(form, "AGENT_PROFILE_VIEW");
	formAgentHistory = lookUp<Form>(form, "AGENT_HISTORY_VIEW");
	if (formAgentHistory)
		formAgentHistory->setVisible(false);
	formAgentItem = lookUp<Form>(form, "AGENT_ITEM_VIEW");

	// The PAPER_DOLL graphic only supplies the place and size; the working doll is a new child of
	// the form. Without that graphic paperDoll stays null, and only the strip can be used to pick
	// items up.
	if (auto dollArea = lookUp<Graphic>(form, "PAPER_DOLL"))
		paperDoll = form->createChild<EquipmentPaperDoll>(dollArea->Location, dollArea->Size,
		                                                  Vec2<int>{CellPixels, CellPixels});
	inventoryControl = lookUp<Graphic>(form, "INVENTORY");
	inventoryScrollBar = lookUp<ScrollBar>(form, "INVENTORY_SCROLLBAR");

	// Each row carries its agent as data, set in updateAgentControl. Mouse button 3 takes the
	// agent out of the selection, and a held Ctrl adds it to the selection.
	agentList = connectControl<ListBox>(form, "AGENT_SELECT_BOX", FormEventType::ListBoxChangeSelected,
	                                    [this](FormsEvent *e) {
		                                    auto list = std::dynamic_pointer_cast<ListBox>(e->forms().RaisedBy);
		                                    auto row = list ? list->getSelectedItem() : nullptr;
		                                    auto picked = row ? row->getData<Agent>() : nullptr;
		                                    if (!picked)
		                                    {
			                                    LogError("No agent in selected data");
			                                    return;
		                                    }
		                                    // In a battle, a click on an agent whose unit is not
		                                    // conscious is ignored.
		                                    if (picked->unit && !picked->unit->isConscious())
			                                    return;
		                                    selectAgent(picked, Event::isPressed(e->forms().MouseInfo.button, 3),
		                                                modifierLCtrl || modifierRCtrl);
	                                    });
	// The first callback stores an edited name, the second fetches the present one; both return
	// false when there is no current agent.
	connectNameEdit(
	    formAgentProfile, "AGENT_NAME",
	    [this](const UString &name) {
		    if (auto agent = currentAgent())
			    agent->name = name;
		    return static_cast<bool>(currentAgent());
	    },
	    [this](UString &name) {
		    if (auto agent = currentAgent())
			    name = agent->name;
		    return static_cast<bool>(currentAgent());
	    });
	connectControl<CheckBox>(form, "BUTTON_TOGGLE_STATS", FormEventType::CheckBoxChange,
	                         [this](FormsEvent *) { switchStatsView(); });
	woundImage = data.loadImage("PCK:ordaxis3/tacdata/icons.pck:ordaxis3/tacdata/icons.tab:258:ordaxis3/tacdata/"
	                            "tactical.pal");
}

AEquipScreen::~AEquipScreen() = default;

// The front of selectedAgents is the current agent; those behind it only repeat its item moves.
std::shared_ptr<Agent> AEquipScreen::currentAgent() const
{
	return selectedAgents.empty() ? nullptr : selectedAgents.front();
}

Vec2<int> AEquipScreen::formPosition() const { return form ? form->Location : Vec2<int>{0, 0}; }

// Pixels the strip is shifted to the left. Entry bounds are stored unscrolled, so drawing
// subtracts this value and hit tests add it: at scroll 40 an entry stored at x 300 is drawn at
// 260, and a pointer at 260 is tested as 300.
int AEquipScreen::scrollValue() const { return inventoryScrollBar ? inventoryScrollBar->getValue() : 0; }

void AEquipScreen::begin()
{
	if (!form)
		return;
	if (auto dollar = lookUp<Graphic>(form, "DOLLAR"))
		dollar->setVisible(!state->current_battle);
	if (!state->current_battle)
		if (auto funds = lookUp<Label>(form, "TEXT_FUNDS"))
			funds->setText(state->getPlayerBalanceText());
	const auto owner = inventory.getOwner();
	// The agent handed to the constructor is taken without the checks made in the search below,
	// which lets the screen open on an agent the owner could not equip, as in Enemy mode.
	if (firstAgent)
		selectAgent(firstAgent, false, false);
	else
	{
		// Takes the first agent in the map's order that can be equipped and, if it has a battle
		// unit, is conscious. When none qualifies the screen stays without a current agent.
		for (const auto &[id, agent] : state->agents)
		{
			if (agent && inventory.isAgentSelectable(*agent, owner) && (!agent->unit || agent->unit->isConscious()))
			{
				selectAgent(agent, false, false);
				break;
			}
		}
	}
	// Must follow the selection, since the mode is computed from the current agent.
	if (auto title = lookUp<Label>(form, "EQUIP_AGENT"))
		title->setText(getMode() == Mode::Enemy ? tr("MIND PROBE") : tr("EQUIP AGENT"));
	if (auto weapons = lookUp<RadioButton>(form, "BUTTON_SHOW_WEAPONS"))
		weapons->setChecked(true);
	refreshInventoryItems();
	// The first selection redraws one row only, because isInVicinity is true for everyone while
	// there is no current agent; the whole list is therefore built here.
	updateAgents();
}

void AEquipScreen::resume()
{
	// A key released while another stage was on top may not be reported here, and a Ctrl or Shift
	// left set would change the meaning of the next click.
	modifierLCtrl = modifierRCtrl = modifierLShift = modifierRShift = false;
}

void AEquipScreen::update()
{
	if (form)
		form->update();
}

// --- Selection and the info area ---

void AEquipScreen::switchStatsView()
{
	auto toggle = lookUp<CheckBox>(form, "BUTTON_TOGGLE_STATS");
	// A missing toggle counts as unchecked, which shows the stats.
	const bool history = toggle && toggle->isChecked();
	if (formAgentHistory)
		formAgentHistory->setVisible(history);
	if (formAgentStats)
		formAgentStats->setVisible(!history);
	// The profile is shown in both states, since displayItem hides it along with the other two
	// views.
	if (formAgentProfile)
		formAgentProfile->setVisible(true);
}

// Changes the selection in one of three ways: inverse removes the agent, a new agent goes to the
// front, and one already selected moves to the front. With A current and B behind it, picking B
// gives B, A whether or not additive is set. Picking the current agent again does nothing.
void AEquipScreen::selectAgent(const std::shared_ptr<Agent> &agent, bool inverse, bool additive)
{
	if (!agent)
		return;
	const auto old = currentAgent();
	// Asked before the selection changes, because isInVicinity compares with the agent that is
	// still current. Moving to another place alters the vicinity mark of many rows, so the whole
	// list is then rebuilt.
	const bool fullUpdate = !inverse && !inventory.isInVicinity(*agent);
	// The last selected agent cannot be removed, so once there is a current agent there always is
	// one.
	if (inverse && selectedAgents.size() < 2)
		return;
	// Agents are grouped only within one place, and not when the unit has a tile object in battle.
	// Otherwise the pick falls back to replacing the selection.
	if (additive)
		additive = inventory.isInVicinity(*agent) && !(agent->unit && agent->unit->tileObject);
	std::list<std::shared_ptr<Agent>> changed;
	const auto found = std::find(selectedAgents.begin(), selectedAgents.end(), agent);
	if (inverse)
	{
		if (found != selectedAgents.end())
		{
			changed.push_back(agent);
			selectedAgents.erase(found);
		}
	}
	else if (found == selectedAgents.end())
	{
		// The agents selected so far need their rows redrawn too, as they may lose their
		// highlight.
		changed = selectedAgents;
		if (!additive)
			selectedAgents.clear();
		selectedAgents.push_front(agent);
		if (!additive)
			changed.push_back(agent);
		else
			changed.push_front(agent);
	}
	else if (found != selectedAgents.begin())
	{
		selectedAgents.erase(found);
		selectedAgents.push_front(agent);
		changed = {agent};
		if (old)
			changed.push_back(old);
	}
	else
		return;
	inventory.setCurrentAgent(currentAgent());
	updateFirstAgent();
	// Rows read their highlight from selectedAgents and their vicinity from the inventory, so both
	// have to be up to date before this point.
	if (fullUpdate)
		updateAgents();
	else
		for (const auto &each : changed)
			updateAgentControl(each);
}

// Brings everything that shows the current agent into line with the front of the selection. The
// inventory is told first, because refreshInventoryItems asks it for the mode and stock of its
// current agent.
void AEquipScreen::updateFirstAgent()
{
	const auto agent = currentAgent();
	inventory.setCurrentAgent(agent);
	if (paperDoll)
		paperDoll->setObject(agent);
	if (agent)
		displayAgent(agent);
	refreshInventoryItems();
}

void AEquipScreen::displayAgent(const std::shared_ptr<Agent> &agent)
{
	if (!form || !agent)
		return;
	if (auto background = lookUp<Graphic>(form, "BACKGROUND"))
		background->setImage(agent->type ? agent->type->inventoryBackground : nullptr);
	const bool turnBased = state->current_battle && state->current_battle->mode == Battle::Mode::TurnBased;
	AgentSheet(state, formAgentProfile, formAgentStats, formAgentHistory).display(*agent, rankIcons, turnBased);
	// Comes after the sheet is filled so that the toggle decides whether stats or history is
	// visible.
	switchStatsView();
	if (formAgentItem)
		formAgentItem->setVisible(false);
}

// Shows the item sheet in place of the three agent views. displayAgent, or hover when the pointer
// leaves the item, brings them back.
void AEquipScreen::displayItem(const std::shared_ptr<AEquipment> &item)
{
	if (!formAgentItem || !item || !item->type)
		return;
	AEquipmentSheet(formAgentItem).display(item, item->type->checkResearchTopic());
	formAgentItem->setVisible(true);
	for (const auto &view : {formAgentStats, formAgentProfile, formAgentHistory})
		if (view)
			view->setVisible(false);
}

void AEquipScreen::updateAgents()
{
	if (!agentList)
		return;
	// In Enemy mode the list is left empty, so no other agent can be picked from it.
	agentList->clear();
	const auto owner = inventory.getOwner();
	if (getMode() != Mode::Enemy)
	{
		for (const auto &[id, agent] : state->agents)
			if (agent && inventory.isAgentSelectable(*agent, owner))
				updateAgentControl(agent);
	}
	// Each row is two lines of the label font high.
	if (labelFont)
		agentList->ItemSize = labelFont->getFontHeight() * 2;
}

void AEquipScreen::updateAgentControl(const std::shared_ptr<Agent> &agent)
{
	if (!agentList || !agent)
		return;
	// 2 marks the current agent, 1 another selected one, 0 one that is not selected.
	const int selection = agent == currentAgent() ? 2
	                      : std::find(selectedAgents.begin(), selectedAgents.end(), agent) != selectedAgents.end()
	                          ? 1
	                          : 0;
	// The last argument is true for agents who are somewhere other than the current one.
	auto control = ControlGenerator::createAgentControl(*state, agent, agentList->Size.x, SkillDisplay::Hidden,
	                                                    selection, !inventory.isInVicinity(*agent));
	if (!control)
		return;
	control->setData(agent);
	// The callback does not keep the agent alive by itself; if the agent is gone, hovering over
	// the row does nothing.
	std::weak_ptr<Agent> weakAgent = agent;
	control->addCallback(FormEventType::MouseEnter, [this, weakAgent](FormsEvent *) {
		if (auto shown = weakAgent.lock())
		{
			AgentSheet(state, formAgentProfile, formAgentStats, formAgentHistory)
			    .display(*shown, rankIcons, state->current_battle && state->current_battle->mode == Battle::Mode::TurnBased);
			switchStatsView();
			if (formAgentItem)
				formAgentItem->setVisible(false);
		}
	});
	// Hovering only previews an agent, so leaving the row puts the current agent's data back.
	control->addCallback(FormEventType::MouseLeave, [this](FormsEvent *) {
		if (auto agentNow = currentAgent())
			displayAgent(agentNow);
	});
	// updateAgents clears the list and then fills it through this call alone, so replaceItem also
	// has to add a row when the list has none for the agent.
	agentList->replaceItem(control);
}

// --- The strip ---

void AEquipScreen::refreshInventoryItems()
{
	// Invalidates references into the old entries, so callers must copy what they still need
	// before refreshing.
	inventoryItems.clear();
	if (!form)
		return;
	// The buttons choosing between weapons and armour are of use only for a base's stores, so the
	// other modes hide them.
	const bool baseMode = getMode() == Mode::Base;
	for (const auto &id : {"BUTTON_UNDERPANTS", "BUTTON_SHOW_WEAPONS", "BUTTON_SHOW_ARMOUR"})
		if (auto control = form->findControl(id))
			control->setVisible(baseMode);
	auto armour = lookUp<RadioButton>(form, "BUTTON_SHOW_ARMOUR");
	const bool showArmour = armour && armour->isChecked();
	const Vec2<int> stripOrigin = formPosition() + (inventoryControl ? inventoryControl->Location : Vec2<int>{0, 0});
	int x = stripOrigin.x;
	if (currentAgent())
	{
		for (const auto &entry : inventory.listInventory(showArmour))
		{
			// The picture sets the entry's size; without one the size in cells is used, so a 2 by
			// 3 item takes 32 by 48 pixels.
			const auto &sprite = entry.item->type->equipscreen_sprite;
			const Vec2<int> size = sprite ? Vec2<int>{static_cast<int>(sprite->size.x), static_cast<int>(sprite->size.y)}
			                              : entry.item->type->equipscreen_size * CellPixels;
			// Outside a base the count is stored as 0, which makes render draw no number.
			inventoryItems.push_back({Rect<int>{{x, stripOrigin.y}, {x + size.x, stripOrigin.y + size.y}},
			                          baseMode ? entry.count : 0, entry.item});
			// From an origin of 100, entries 32 and 48 pixels wide cover 100 to 132 and 136 to
			// 184.
			x += size.x + StripGap;
		}
	}
	int right = stripOrigin.x;
	for (const auto &entry : inventoryItems)
		right = std::max(right, entry.bounds.p1.x);
	const int width = inventoryControl ? inventoryControl->Size.x : 0;
	// The part of the strip that does not fit. With the last entry ending at 500, the origin at
	// 100 and a width of 320 this is 80; scrolled by 80, that entry ends at 420, exactly the
	// strip's right edge. A negative value means everything fits and the bar is hidden.
	const int overflow = right - width - stripOrigin.x;
	if (inventoryScrollBar)
	{
		inventoryScrollBar->setMinimum(0);
		inventoryScrollBar->setMaximum(std::max(overflow, 0));
		inventoryScrollBar->setVisible(overflow > 0);
	}
}

// --- Input ---

void AEquipScreen::eventOccurred(Event *e)
{
	// The form sees the event first, and a false result ends the handling here.
	if (!handToFormFirst(form, e))
		return;

	// Tracked before any early return below, so that a key release is not missed while the name is
	// being edited.
	if (e->type() == EventType::KeyDown || e->type() == EventType::KeyUp)
	{
		const bool down = e->type() == EventType::KeyDown;
		switch (static_cast<KeyboardEvent *>(e)->keyboard().keyCode)
		{
			case SDLK_LCTRL:
				modifierLCtrl = down;
				break;
			case SDLK_RCTRL:
				modifierRCtrl = down;
				break;
			case SDLK_LSHIFT:
				modifierLShift = down;
				break;
			case SDLK_RSHIFT:
				modifierRShift = down;
				break;
			default:
				break;
		}
	}
	auto nameEdit = lookUp<TextEdit>(formAgentProfile, "AGENT_NAME");
	// While the name field has the focus, digits, Return and Escape belong to it and must not
	// trigger templates or close the screen.
	const bool editing = nameEdit && nameEdit->isFocused();
	if (e->type() == EventType::KeyDown && Options::enableAgentTemplatesOption.get() && !editing)
	{
		const int key = static_cast<KeyboardEvent *>(e)->keyboard().keyCode;
		// Ctrl counts as held when its key went down on this screen or the key event carries it.
		const bool ctrl = modifierLCtrl || modifierRCtrl || (static_cast<KeyboardEvent *>(e)->keyboard().modifiers & KMOD_CTRL);
		// The digit key codes are consecutive, so the subtraction gives template index 0 to 9.
		// With Ctrl the layout is stored, without it the template is applied.
		if (key >= SDLK_0 && key <= SDLK_9)
		{
			processTemplate(key - SDLK_0, ctrl);
			return;
		}
	}
	// Handled before the test for a current agent, so the screen can be closed even when no agent
	// was found.
	if (clickedButtonId(e) == "BUTTON_OK")
	{
		attemptCloseScreen();
		return;
	}
	if (e->type() == EventType::MouseScroll && inventoryScrollBar && inventoryScrollBar->Visible &&
	    inventoryControl)
	{
		auto &mouse = static_cast<MouseEvent *>(e)->mouse();
		const Rect<int> strip{formPosition() + inventoryControl->Location,
		                      formPosition() + inventoryControl->Location + inventoryControl->Size};
		if (strip.within({mouse.x, mouse.y}))
		{
			// Both wheel axes are added, so a sideways wheel moves the strip too; a positive sum
			// scrolls back, a negative one forward.
			const int amount = mouse.wheelVertical + mouse.wheelHorizontal;
			if (amount > 0)
				inventoryScrollBar->scrollPrev();
			else if (amount < 0)
				inventoryScrollBar->scrollNext();
			return;
		}
	}
	if (e->type() == EventType::KeyDown)
	{
		if (editing)
			return;
		const int key = static_cast<KeyboardEvent *>(e)->keyboard().keyCode;
		if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
		{
			if (auto ok = form->findControl("BUTTON_OK"))
				ok->click();
			return;
		}
		if (key == SDLK_ESCAPE)
		{
			// Escape does nothing while an item is being dragged, but the key is still used up.
			if (!inventory.getDraggedEquipment())
				attemptCloseScreen();
			return;
		}
	}
	const auto agent = currentAgent();
	if (!agent)
		return;
	if (auto *change = formEventOfType(e, FormEventType::CheckBoxChange))
	{
		const auto &name = change->forms().RaisedBy->Name;
		if (name == "BUTTON_SHOW_WEAPONS" || name == "BUTTON_SHOW_ARMOUR")
			refreshInventoryItems();
		return;
	}
	if (e->type() == EventType::MouseMove || e->type() == EventType::MouseDown || e->type() == EventType::MouseUp)
	{
		auto &mouse = static_cast<MouseEvent *>(e)->mouse();
		// Recorded during a drag as well, since render places the dragged picture by it.
		pointer = {mouse.x, mouse.y};
	}
	if (e->type() == EventType::MouseMove && !inventory.getDraggedEquipment())
	{
		hover(pointer);
		return;
	}
	// Hovering above still works for an enemy or for a type without an inventory; moving items
	// does not.
	if (!agent->type || !agent->type->inventory || getMode() == Mode::Enemy)
		return;
	// A press picks up and a release puts down. After a quick move the dragged slot is already
	// empty, so the release that follows has no effect.
	if (e->type() == EventType::MouseDown && !inventory.getDraggedEquipment())
		handleItemPickup(pointer);
	else if (e->type() == EventType::MouseUp && inventory.getDraggedEquipment())
		handleItemPlacement(pointer);
}

// Shows the item under the pointer, or the agent's views when there is none. It expects a current
// agent, which eventOccurred has checked.
void AEquipScreen::hover(Vec2<int> position)
{
	const auto agent = currentAgent();
	std::shared_ptr<AEquipment> item;
	if (paperDoll)
		item = itemInSlotAt(*agent, paperDoll->getSlotPositionFromScreenPosition(position));
	const int scroll = scrollValue();
	const int stripLeft = formPosition().x + (inventoryControl ? inventoryControl->Location.x : 0);
	const int stripRight = stripLeft + (inventoryControl ? inventoryControl->Size.x : 0);
	for (const auto &entry : inventoryItems)
	{
		if (entry.bounds.within({position.x + scroll, position.y}))
		{
			// An entry cut off by the strip's edge is not drawn by render, so it is not described
			// either. A fully visible entry takes precedence over an item found on the doll.
			if (entry.bounds.p0.x - scroll >= stripLeft && entry.bounds.p1.x - scroll <= stripRight)
				item = entry.item;
			break;
		}
	}
	if (item)
	{
		displayItem(item);
		return;
	}
	if (formAgentProfile)
		formAgentProfile->setVisible(true);
	if (formAgentItem)
		formAgentItem->setVisible(false);
	switchStatsView();
}

// Tries the agent's own items first and the strip second. Ctrl asks for the clip of a loaded
// weapon only; Shift, with the advanced controls option on, sends the item straight to the other
// side.
void AEquipScreen::handleItemPickup(Vec2<int> position)
{
	const auto agent = currentAgent();
	const bool ctrl = modifierLCtrl || modifierRCtrl;
	const bool shift = modifierLShift || modifierRShift;
	const bool advanced = Options::advancedInventoryControlsOption.get();
	bool artifact = false;
	const Vec2<int> gridPosition = paperDoll ? paperDoll->getSlotPositionFromScreenPosition(position) : Vec2<int>{-1, -1};
	if (paperDoll && inventory.pickUpItemFromAgent(*agent, gridPosition, ctrl, &artifact))
	{
		// The distance from the pointer to the corner of the clicked cell, so the picture does not
		// jump when grabbed: a corner at 200 and a click at 207 give -7.
		draggedEquipmentOffset = paperDoll->getScreenPositionFromSlotPosition(gridPosition) - position;
		paperDoll->updateEquipment();
		displayAgent(agent);
		updateAgentControl(agent);
		if (shift && advanced)
			handleQuickMove(false);
		return;
	}
	// The agent does have an item here but it needs research, so the strip is not tried.
	if (artifact)
	{
		showResearchMessage(nullptr);
		return;
	}
	const Vec2<int> point{position.x + scrollValue(), position.y};
	for (const auto &entry : inventoryItems)
	{
		if (!entry.bounds.within(point))
			continue;
		// Copied because refreshInventoryItems below clears the list being looped over; for the
		// same reason the loop is left by return and not continued.
		const auto stripItem = entry.item;
		const auto bounds = entry.bounds;
		if (inventory.pickUpInventoryEntry({stripItem, entry.count}, &artifact))
		{
			// Both points are unscrolled, so the scroll cancels out. At scroll 40 a pointer at 265
			// becomes 305, and an entry stored at 300 gives -5, which matches its drawn corner at
			// 260.
			draggedEquipmentOffset = bounds.p0 - point;
			refreshInventoryItems();
			if (shift && advanced)
				handleQuickMove(true);
		}
		else if (artifact)
			showResearchMessage(stripItem);
		return;
	}
}

// Puts the dragged item on the current agent, then repeats the move for each other selected agent
// with an item of its own. An item that does not go onto an agent ends up in the stock.
void AEquipScreen::handleItemPlacement(Vec2<int> position)
{
	const auto agent = currentAgent();
	// A copy of the pointer and not a reference to the slot: placing empties the slot, while the
	// armour message further down still needs the item.
	const auto dragged = inventory.getDraggedEquipment();
	if (!dragged)
		return;
	const Vec2<int> dollOrigin = formPosition() + (paperDoll ? paperDoll->Location : Vec2<int>{0, 0});
	// The target is the cell under the picture's corner, not under the pointer. With the pointer
	// at 250, an offset of -7 and the doll at 200, 43 / 16 gives column 2.
	Vec2<int> gridPosition{cellOf(position.x + draggedEquipmentOffset.x - dollOrigin.x),
	                       cellOf(position.y + draggedEquipmentOffset.y - dollOrigin.y)};
	// Armour goes on its body part's slot when the pointer is over that slot, wherever the
	// picture's corner lies.
	const Vec2<int> pointerCell{cellOf(position.x - dollOrigin.x), cellOf(position.y - dollOrigin.y)};
	// The comparisons with the origin are needed because cellOf truncates toward zero: a pointer 5
	// pixels left of the doll gives -5 / 16 = 0 and would pass for the first column.
	const bool pointerOnDoll = position.x >= dollOrigin.x && position.y >= dollOrigin.y &&
	                           slotCellAt(agent->listLayoutSlots(), pointerCell) != nullptr;
	const bool armour = dragged->type && dragged->type->type == AEquipmentType::Type::Armor;
	const EquipmentLayoutCell *armourSlot = nullptr;
	if (armour)
		for (const auto &cell : agent->listLayoutSlots())
			if (cell.type == AgentType::getArmorSlotType(dragged->type->body_part))
			{
				armourSlot = &cell;
				break;
			}
	if (armourSlot && pointerOnDoll && slotHolds(*armourSlot, pointerCell))
		gridPosition = armourSlot->bounds.p0;
	// An origin of -1, -1 marks an item taken from the strip. This and the values below are read
	// before placing, which empties the dragged slot.
	const bool fromStrip = inventory.getDraggedEquipmentOrigin() == Vec2<int>{-1, -1};
	const auto type = dragged->type;
	const auto origin = inventory.getDraggedEquipmentOrigin();
	const bool alternative = inventory.isDraggedAlternativePickup();
	bool tu = false;
	bool artifact = false;
	const bool placed = inventory.placeItemOnAgent(*agent, gridPosition, &tu, &artifact);
	if (placed)
	{
		displayAgent(agent);
		updateAgentControl(agent);
		if (paperDoll)
			paperDoll->updateEquipment();
	}
	else
		refreshInventoryItems();
	// At most one message is shown, with the lack of time units first. The armour text appears
	// only if the piece was dropped on one of the doll's slots and refused.
	if (tu)
		showTUMessage();
	else if (artifact)
		showResearchMessage(nullptr);
	else if (armour && pointerOnDoll && !placed)
		showArmourMessage(*dragged->type, armourSlot ? agent->getEquipmentAt(armourSlot->bounds.p0) : nullptr);
	for (const auto &other : selectedAgents)
	{
		if (other == agent)
			continue;
		// From the strip, another item of the same type is taken for this agent; otherwise the
		// agent's own item at the same grid position. An agent is skipped when there is nothing to
		// take.
		const bool taken =
		    fromStrip ? inventory.pickUpItemOfType(type) : inventory.pickUpItemFromAgent(*other, origin, alternative, nullptr);
		if (!taken)
			continue;
		// The null flags keep the repeats silent: only the current agent's failure raises a
		// message.
		if (inventory.placeItemOnAgent(*other, gridPosition, nullptr, nullptr))
		{
			updateAgentControl(other);
			if (fromStrip)
				refreshInventoryItems();
		}
		else if (!fromStrip)
			refreshInventoryItems();
	}
	refreshInventoryItems();
	if (paperDoll)
		paperDoll->updateEquipment();
}

// Sends the dragged item to the agent or to the stock without a target cell, then does the same
// for the other selected agents. As in handleItemPlacement, the origin, type and pickup kind are
// read first because the move empties the slot.
void AEquipScreen::handleQuickMove(bool toAgent)
{
	const auto agent = currentAgent();
	const auto dragged = inventory.getDraggedEquipment();
	if (!dragged)
		return;
	const bool fromStrip = inventory.getDraggedEquipmentOrigin() == Vec2<int>{-1, -1};
	const auto type = dragged->type;
	const auto origin = inventory.getDraggedEquipmentOrigin();
	const bool alternative = inventory.isDraggedAlternativePickup();
	bool tu = false;
	if (inventory.quickMoveItem(*agent, toAgent, &tu))
	{
		displayAgent(agent);
		updateAgentControl(agent);
	}
	if (tu)
		showTUMessage();
	for (const auto &other : selectedAgents)
	{
		if (other == agent)
			continue;
		const bool taken =
		    fromStrip ? inventory.pickUpItemOfType(type) : inventory.pickUpItemFromAgent(*other, origin, alternative, nullptr);
		if (taken && inventory.quickMoveItem(*other, toAgent, nullptr))
			updateAgentControl(other);
	}
	refreshInventoryItems();
	if (paperDoll)
		paperDoll->updateEquipment();
}

// A weapon from the strip gets a text that names its ammunition; null, or any other item, gets the
// general sentence.
void AEquipScreen::showResearchMessage(const std::shared_ptr<AEquipment> &stripItem)
{
	UString text = tr("You must research Alien technology before you can use it.");
	if (stripItem && stripItem->type && stripItem->type->type == AEquipmentType::Type::Weapon &&
	    !stripItem->type->ammo_types.empty())
	{
		const auto &ammoTypes = stripItem->type->ammo_types;
		UString names;
		for (const auto &ammo : ammoTypes)
		{
			if (!names.empty())
				names += ", ";
			// Falls back to the id when the ammunition type does not resolve, so the list has no
			// gap.
			names += ammo ? ammo->name : ammo.id;
		}
		const UString lead = ammoTypes.size() == 1
		                         ? tr("You must research this weapon and its ammo before you can use it")
		                         : tr("You must research this weapon and all its ammo types before you can use it");
		text = format("{0}: {1}.", lead, names);
	}
	Framework::getInstance().queueStageCommand(
	    StageCmd(StageCmd::Command::Push, makeMessageBox(tr("Alien Artifact"), text, MessageBox::Ok)));
}

// Explains a refused piece of armour: with worn set the slot is already taken, with null the piece
// was dropped in the wrong place.
void AEquipScreen::showArmourMessage(const AEquipmentType &type, const std::shared_ptr<AEquipment> &worn)
{
	// By BodyPart: Body, Legs, Helmet, LeftArm, RightArm.
	constexpr const char *partNames[] = {"body", "legs", "head", "left arm", "right arm"};
	// A body part beyond the five names gives an empty word instead of reading past the array.
	const auto index = static_cast<size_t>(type.body_part);
	const UString part = index < std::size(partNames) ? tr(partNames[index]) : UString();
	const UString text =
	    worn && worn->type ? formatRuntime(tr("{0} is worn on the {1}, which already wears {2}."), type.name, part,
	                                       worn->type->name)
	                       : formatRuntime(tr("{0} is worn on the {1}: drop it there."), type.name, part);
	Framework::getInstance().queueStageCommand(
	    StageCmd(StageCmd::Command::Push, makeMessageBox(tr("Armour"), text, MessageBox::Ok)));
}

void AEquipScreen::showTUMessage()
{
	const auto agent = currentAgent();
	const int cost = agent ? inventory.getPickupTUCost(*agent) : 0;
	Framework::getInstance().queueStageCommand(StageCmd(
	    StageCmd::Command::Push,
	    makeMessageBox(tr("NOT ENOUGH TU'S"), formatRuntime(tr("TU cost per item picked up: {0}"), cost), MessageBox::Ok)));
}

// --- Templates ---

void AEquipScreen::processTemplate(int index, bool remember)
{
	// Templates draw on a base's stores. A dragged item is neither on the agent nor in the stores,
	// so a layout stored or applied now would miss it.
	if (getMode() != Mode::Base || inventory.getDraggedEquipment())
		return;
	// Not null here: without a current agent the mode is Agent, and the check above has returned.
	const auto agent = currentAgent();
	if (remember)
	{
		if (!inventory.storeTemplate(index))
			return;
		displayAgent(agent);
		updateAgentControl(agent);
	}
	else
	{
		// One template dresses every selected agent, so all their rows are redrawn, while the info
		// area shows only the current one.
		if (!inventory.applyTemplate(index, selectedAgents))
			return;
		for (const auto &each : selectedAgents)
			updateAgentControl(each);
		displayAgent(agent);
	}
	if (paperDoll)
		paperDoll->updateEquipment();
	refreshInventoryItems();
}

// --- Closing ---

void AEquipScreen::attemptCloseScreen()
{
	const auto owner = inventory.getOwner();
	// Stays true only when every floor is empty; then the screen closes without a question.
	bool ok = true;
	// Selects the first equippable agent standing at the given place, so the items left there are
	// on the strip behind the warning. If nobody is there the selection stays as it is.
	auto switchTo = [this, &owner](auto standsThere) {
		for (const auto &[id, agent] : state->agents)
		{
			if (agent && inventory.isAgentSelectable(*agent, owner) && standsThere(*agent))
			{
				selectAgent(agent, false, false);
				return;
			}
		}
	};
	// Each of the three loops stops at its first floor with items, but the later loops still run.
	// With items left in both a vehicle and a building, the building's agent ends up selected, if
	// there is one.
	for (const auto &[vehicleId, items] : inventory.getVehicleItems())
	{
		if (items.empty())
			continue;
		ok = false;
		const UString id = vehicleId;
		switchTo([this, id](const Agent &agent) { return inventory.getAgentVehicle(agent).id == id; });
		break;
	}
	for (const auto &[buildingId, items] : inventory.getBuildingItems())
	{
		if (items.empty())
			continue;
		ok = false;
		const UString id = buildingId;
		switchTo([this, id](const Agent &agent) {
			// An agent in a base works with the base's stores and not with a building floor, so
			// such buildings do not match.
			return inventory.getAgentBuilding(agent).id == id && !inventory.getAgentBase(agent);
		});
		break;
	}
	for (const auto &[floorPosition, items] : inventory.getPositionItems())
	{
		if (items.empty())
			continue;
		ok = false;
		const Vec3<int> key = floorPosition;
		// The fractional position is cut to whole numbers to compare with the floor's key: x 12.7
		// matches 12.
		switchTo([key](const Agent &agent) {
			return !agent.currentBuilding && !agent.currentVehicle &&
			       Vec3<int>{static_cast<int>(agent.position.x), static_cast<int>(agent.position.y),
			                 static_cast<int>(agent.position.z)} == key;
		});
		break;
	}
	if (ok)
	{
		closeScreen();
		return;
	}
	// The message box keeps only a weak reference, so its callback neither prolongs the screen's
	// life nor touches a screen that is gone.
	std::weak_ptr<Stage> self = shared_from_this();
	Framework::getInstance().queueStageCommand(StageCmd(
	    StageCmd::Command::Push,
	    makeMessageBox(tr("WARNING"),
	                   tr("You will lose any equipment left on the floor. Are you sure you wish to leave this agent?"),
	                   MessageBox::YesNo, [self]() {
		                   if (auto stage = std::dynamic_pointer_cast<AEquipScreen>(self.lock()))
			                   stage->closeScreen();
	                   })));
}

void AEquipScreen::closeScreen()
{
	// An item still held goes back where it came from.
	inventory.dropDraggedEquipment();
	// Has to follow the drop above: a held item may have just landed on a floor, and it must be
	// sent off with the rest.
	inventory.storeFloorItems();
	const auto agent = currentAgent();
	// If the player moved on to another agent during a battle, the battle view's selection follows
	// to that agent's unit.
	if (state->current_battle && agent && agent != firstAgent && agent->unit && agent->unit->tileObject)
	{
		auto &battle = *state->current_battle;
		auto &selected = battle.battleViewSelectedUnits;
		auto found = std::find(selected.begin(), selected.end(), agent->unit);
		// A unit outside the present selection replaces it; one already in it moves to the front
		// and the others stay selected.
		if (found == selected.end())
			selected = {agent->unit};
		else
		{
			// Copied first, because erasing invalidates the iterator.
			const auto unit = *found;
			selected.erase(found);
			selected.push_front(unit);
		}
		// -1 means the unit has no squad, and the view's squad index is then left alone.
		if (agent->unit->squadNumber != -1)
			battle.battleViewSquadIndex = agent->unit->squadNumber;
	}
	Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
}

// --- Drawing ---

void AEquipScreen::render()
{
	// A null result means there is nothing to draw on, so the frame is skipped.
	auto *drawing = renderOverStageBelow(shared_from_this(), pal, form);
	if (!drawing)
		return;
	auto &renderer = *drawing;
	const auto agent = currentAgent();
	if (!agent)
		return;
	const int scroll = scrollValue();
	const Vec2<int> stripOrigin = formPosition() + (inventoryControl ? inventoryControl->Location : Vec2<int>{0, 0});
	const int stripWidth = inventoryControl ? inventoryControl->Size.x : 0;
	const int stripBottom = stripOrigin.y + (inventoryControl ? inventoryControl->Size.y : 0);
	for (const auto &entry : inventoryItems)
	{
		const Vec2<int> pos{entry.bounds.p0.x - scroll, entry.bounds.p0.y};
		// Entries are not clipped: one that would stick out on either side is left out until it is
		// scrolled fully into view.
		if (pos.x < stripOrigin.x || pos.x + entry.bounds.size().x > stripOrigin.x + stripWidth)
			continue;
		const auto &sprite = entry.item->type->equipscreen_sprite;
		if (sprite)
			renderer.draw(sprite, pos);
		if (entry.count >= 1 && labelFont)
		{
			auto text = labelFont->getString(format("{0}", entry.count));
			if (!text)
				continue;
			const int spriteWidth = sprite ? static_cast<int>(sprite->size.x) : entry.bounds.size().x;
			const int textWidth = static_cast<int>(text->size.x);
			const int textHeight = static_cast<int>(text->size.y);
			// The number goes 4 pixels below the item but never past the strip's bottom. For an
			// item 2 cells high at y 400 that is 436; with the bottom at 440 and text 12 high it
			// is moved up to 428.
			const int y = std::min(pos.y + CellPixels * entry.item->type->equipscreen_size.y + 4, stripBottom - textHeight);
			// Centres the number under the picture: with a sprite 32 wide and text 10 wide it
			// starts 11 pixels in.
			renderer.draw(text, Vec2<int>{pos.x + spriteWidth / 2 - textWidth / 2, y});
		}
	}
	if (agent->unit && woundImage)
	{
		for (const auto &[part, count] : agent->unit->fatalWounds)
		{
			auto where = woundImageLocations.find(static_cast<int>(part));
			if (where == woundImageLocations.end())
				continue;
			// Limits the count to the listed places, so eight wounds on a part with six places
			// draw six icons, and a negative count draws none.
			const int shown = std::min<int>(std::max(count, 0), static_cast<int>(where->second.size()));
			for (int i = 0; i < shown; i++)
				renderer.draw(woundImage, formPosition() + where->second[static_cast<size_t>(i)]);
		}
	}
	// Drawn last so that the dragged picture lies on top of everything else.
	if (const auto &dragged = inventory.getDraggedEquipment(); dragged && dragged->type && dragged->type->equipscreen_sprite)
	{
		Vec2<int> p = pointer + draggedEquipmentOffset;
		// Snapping changes only where the picture is drawn; handleItemPlacement works out the
		// target cell from the pointer itself.
		if (paperDoll)
			p = snapToPaperDoll(p, paperDoll->resolvedLocation);
		renderer.draw(dragged->type->equipscreen_sprite, p);
	}
}

} // namespace Vantorel
