/*
 * Carries the behaviour shared by the city dialogs: drawing over the stage below, closing by key,
 * filling labels and hosting the assignment pane. Events pass through the form first and then
 * reach derived classes as controlClicked, which by default calls buttonClicked, or as otherEvent.
 * embedAssignment creates the pane that selectionAt later reads, unless a hook supplies the
 * selection. Stage changes are queued with the framework, and those naming this dialog use
 * shared_from_this, so a dialog must be owned by a shared_ptr before it is rendered or popped.
 */
#include "game/ui/city/citydialog.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/city/vehicle.h"
#include "game/ui/components/agentassignment.h"
#include "game/ui/general/menu_events.h"
#include "game/ui/general/messagebox.h"
#include <SDL_keycode.h>

namespace Vantorel
{

CityDialog::CityDialog(const UString &formId, std::shared_ptr<GameState> state, UString closeButtonId)
    : menuform(ui().getForm(formId)), state(std::move(state)), closeButtonId(std::move(closeButtonId))
{
	if (!menuform)
		LogError("Failed to load the form \"{0}\"", formId);
}

CityDialog::~CityDialog() = default;

// Each event takes one route after the form has seen it: a closing key, a button click or
// otherEvent. Keys and clicks handled here do not reach otherEvent.
void CityDialog::eventOccurred(Event *e)
{
	if (!e)
		return;
	if (menuform)
		menuform->eventOccured(e);
	if (isKeyDown(e, SDLK_ESCAPE) || isKeyDown(e, SDLK_RETURN) || isKeyDown(e, SDLK_KP_ENTER))
	{
		// Without the button, the close id is sent on directly, so a dialog whose form failed to
		// load can still be left. The control is null in that case, and an override of
		// controlClicked must allow for it.
		auto button = menuform ? menuform->findControl(closeButtonId) : nullptr;
		if (button)
			button->click();
		else
			controlClicked(closeButtonId, nullptr);
		return;
	}
	if (auto *click = formEventOfType(e, FormEventType::ButtonClick))
	{
		controlClicked(click->forms().RaisedBy->Name, click->forms().RaisedBy);
		return;
	}
	otherEvent(e);
}

void CityDialog::update()
{
	if (menuform)
		menuform->update();
}

void CityDialog::render()
{
	auto &fw = Framework::getInstance();
	// The stage below is drawn first so that the form lands on top of it; this happens even when
	// the form is missing.
	if (auto below = fw.previousStage(shared_from_this()))
		below->render();
	if (!menuform)
		return;
	// The assignment pane's lists size their rows in these callbacks.
	menuform->runRenderCallbacks();
	menuform->render();
}

void CityDialog::setLabel(const UString &id, const UString &text)
{
	if (auto label = menuform ? menuform->findControlTyped<Label>(id) : nullptr)
		label->setFittedText(text);
}

void CityDialog::setBuildingLabels(const Building *building)
{
	// Set before the null check, because the funds do not depend on a building.
	setLabel("TEXT_FUNDS", state->getPlayerBalanceText());
	if (!building)
		return;
	setLabel("TEXT_OWNER_NAME", organisationName(building->owner));
	setLabel("TEXT_BUILDING_FUNCTION", building->function ? building->function->name : UString());
}

// Takes untranslated texts, since both go through tr here.
void CityDialog::showMessage(const UString &title, const UString &text)
{
	Framework::getInstance().queueStageCommand(
	    StageCmd(StageCmd::Command::Push, makeMessageBox(tr(title), tr(text), MessageBox::Ok)));
}

// Needs an owning shared_ptr, so it cannot be called from a constructor.
void CityDialog::pop()
{
	Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
}

CityUnitSelection CityDialog::selectionAt(const CityDialogHooks &hooks, const CityUnitPlace &place) const
{
	// A selection hook replaces the pane's picks entirely, even when it returns nothing selected;
	// the two are not merged.
	if (hooks.selection)
		return hooks.selection(place);
	CityUnitSelection picked;
	if (!agentAssignment)
		return picked;
	for (const auto &agent : agentAssignment->getSelectedAgents())
		picked.agents.insert(agent);
	for (const auto &vehicle : agentAssignment->getSelectedVehicles())
		picked.vehicles.insert(vehicle);
	if (agentAssignment->currentAgent)
		picked.currentAgent = StateRef<Agent>(state.get(), agentAssignment->currentAgent);
	if (agentAssignment->currentVehicle)
		picked.currentVehicle = StateRef<Vehicle>(state.get(), agentAssignment->currentVehicle);
	return picked;
}

void CityDialog::embedAssignment(const CityDialogHooks &hooks, const CityUnitPlace &place)
{
	auto placeholder = menuform ? menuform->findControlTyped<Graphic>("AGENT_ASSIGNMENT") : nullptr;
	// An existing pane is kept, so a second call neither rebuilds it nor binds it to another
	// place.
	if (!placeholder || agentAssignment)
		return;
	agentAssignment = std::make_shared<AgentAssignment>(state);
	agentAssignment->setParent(menuform);
	agentAssignment->init(ui().getForm("city/agentassignment"), placeholder->Location, placeholder->Size);
	if (place.building)
		agentAssignment->setLocation(place.building.getSp());
	else if (place.agent)
		agentAssignment->setLocation(place.agent.getSp());
	else if (place.vehicle)
		agentAssignment->setLocation(place.vehicle.getSp());
	else
		agentAssignment->setLocation();
	// The pane holds the hooks and the state, not the dialog: it never keeps its host alive.
	agentAssignment->onEquipAgent = [hooks, s = state](std::shared_ptr<Agent> agent) {
		// Only the current agent is filled in, as openAgentEquipment reads nothing else from the
		// selection. The agent is the one the pane passes in, whatever else is selected.
		CityUnitSelection one;
		one.currentAgent = StateRef<Agent>(s.get(), agent);
		openAgentEquipment(hooks, s, one);
	};
	// Queues the box itself instead of calling showMessage, which would need the dialog to be
	// captured.
	agentAssignment->onDropRefused = [](const UString &title, const UString &text) {
		Framework::getInstance().queueStageCommand(
		    StageCmd(StageCmd::Command::Push, makeMessageBox(title, text, MessageBox::Ok)));
	};
	agentAssignment->onEquipVehicle = [hooks, s = state](std::shared_ptr<Vehicle> vehicle) {
		CityUnitSelection one;
		one.currentVehicle = StateRef<Vehicle>(s.get(), vehicle);
		openVehicleEquipment(hooks, s, one);
	};
}

// A hook may also return null to open nothing; the null is not pushed.
void openAgentEquipment(const CityDialogHooks &hooks, const std::shared_ptr<GameState> &state,
                        const CityUnitSelection &selection)
{
	if (!selection.currentAgent || !hooks.agentEquipment)
		return;
	if (auto screen = hooks.agentEquipment(state, selection.currentAgent))
		Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Push, screen));
}

// Follows the same rules as openAgentEquipment, for the current vehicle.
void openVehicleEquipment(const CityDialogHooks &hooks, const std::shared_ptr<GameState> &state,
                          const CityUnitSelection &selection)
{
	if (!selection.currentVehicle || !hooks.vehicleEquipment)
		return;
	if (auto screen = hooks.vehicleEquipment(state, selection.currentVehicle))
		Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Push, screen));
}


// Lets labels be filled for a building without an owner: the empty reference gives an empty text.
UString organisationName(const StateRef<Organisation> &org) { return org ? org->name : UString(); }

} // namespace Vantorel
