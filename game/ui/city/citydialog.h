#pragma once

#include "framework/stage.h"
#include "framework/ustring.h"
#include "game/state/stateobject.h"
#include <functional>
#include <memory>
#include <list>
#include <set>

namespace Vantorel
{

class Agent;
class AgentAssignment;
class Building;
class Control;
class Form;
class GameState;
class Organisation;
class Vehicle;

// The units the player picked in a city dialog's assignment pane: the selected agents and
// vehicles (ordered by id) and the agent and vehicle the pane shows as current (either may be
// empty).
struct CityUnitSelection
{
	std::set<StateRef<Agent>> agents;
	std::set<StateRef<Vehicle>> vehicles;
	StateRef<Agent> currentAgent;
	StateRef<Vehicle> currentVehicle;
};

// The place an assignment pane is bound to: a building, else an agent or a vehicle in the open;
// all empty for the whole city.
struct CityUnitPlace
{
	StateRef<Building> building;
	StateRef<Agent> agent;
	StateRef<Vehicle> vehicle;
};

// What a battle to be started from a city dialog needs: the opposing organisation, the
// building fought in, whether it is a raid, the agents (in selection order) and the player's
// vehicle (possibly empty).
struct CityBattleRequest
{
	StateRef<Organisation> opponent;
	StateRef<Building> building;
	bool raid = false;
	std::list<StateRef<Agent>> agents;
	StateRef<Vehicle> playerVehicle;
};

// The screens and controls a city dialog opens but does not own, handed in by its opener. An
// empty function is a feature not available: its button does nothing, and a battle that cannot
// be started is reported in a message box instead.
struct CityDialogHooks
{
	// The units picked for the dialog at the place, asked on every use; when empty, the units
	// picked in the dialog's own assignment pane are used.
	std::function<CityUnitSelection(const CityUnitPlace &place)> selection;
	std::function<std::shared_ptr<Stage>(std::shared_ptr<GameState>, StateRef<Agent>)> agentEquipment;
	std::function<std::shared_ptr<Stage>(std::shared_ptr<GameState>, StateRef<Vehicle>)> vehicleEquipment;
	// Starts loading the battle and gives the screen (the briefing) that replaces the stack.
	std::function<std::shared_ptr<Stage>(std::shared_ptr<GameState>, CityBattleRequest)> battle;
};

// The shared frame of the city's dialogs and the encyclopaedia's pages: a form drawn over the
// screen below, which gets every event first; Escape, Return and keypad Enter click the dialog's
// close button.
class CityDialog : public Stage
{
  public:
	// A missing form is logged; the dialog then draws only the screen below and closes on its keys.
	CityDialog(const UString &formId, std::shared_ptr<GameState> state, UString closeButtonId);
	~CityDialog() override;

	void begin() override {}
	void pause() override {}
	void resume() override {}
	void finish() override {}
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;
	bool isTransition() override { return false; }

	const std::shared_ptr<Form> &getForm() const { return menuform; }
	// The embedded assignment pane, null before begin or on a dialog without one.
	const std::shared_ptr<AgentAssignment> &getAgentAssignment() const { return agentAssignment; }

  protected:
	std::shared_ptr<Form> menuform;
	std::shared_ptr<GameState> state;

	// Sets the label's text; a missing label is logged by the lookup and skipped.
	void setLabel(const UString &id, const UString &text);
	// The player's funds, and the owner and function of the building (nothing of a null one).
	void setBuildingLabels(const Building *building);
	// Pushes an OK box with the translated title and text over this dialog.
	void showMessage(const UString &title, const UString &text);
	// Queues the pop of this dialog.
	void pop();
	// A button click of the form after the keys were handled: the button's id.
	virtual void buttonClicked(const UString &) {}
	// The same with the button itself, for dialogs that read its data; gives the id to buttonClicked.
	virtual void controlClicked(const UString &id, const std::shared_ptr<Control> &) { buttonClicked(id); }
	// Events that are neither keys nor clicks (game events).
	virtual void otherEvent(Event *) {}
	// The hooks' selection at the place when they give one, else the picks of the dialog's
	// assignment pane; empty without either.
	CityUnitSelection selectionAt(const CityDialogHooks &hooks, const CityUnitPlace &place) const;
	// Puts an assignment pane ("city/agentassignment") at the place and size of the form's
	// "AGENT_ASSIGNMENT" placeholder, bound to the place (its building, else its agent, else its
	// vehicle, else the whole city); its icons open the equipment screens through the hooks, and
	// a drop it refuses is told in a box.
	// A form without the placeholder gets no pane (logged by the lookup).
	void embedAssignment(const CityDialogHooks &hooks, const CityUnitPlace &place);

	// The pane made by embedAssignment, or null.
	std::shared_ptr<AgentAssignment> agentAssignment;

  private:
	UString closeButtonId;
};

// Opens the equipment screen of the selection's current agent or vehicle through the hooks;
// nothing without a current one or without the hook: the shared actions of the city dialogs.
void openAgentEquipment(const CityDialogHooks &hooks, const std::shared_ptr<GameState> &state,
                        const CityUnitSelection &selection);
void openVehicleEquipment(const CityDialogHooks &hooks, const std::shared_ptr<GameState> &state,
                          const CityUnitSelection &selection);

// The balance, owner and function texts the building dialogs show; empty for a missing reference.
UString organisationName(const StateRef<Organisation> &org);

} // namespace Vantorel
