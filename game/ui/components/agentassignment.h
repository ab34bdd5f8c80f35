#pragma once

#include "forms/form.h"
#include "framework/colour.h"
#include "game/state/stateobject.h"
#include "game/ui/components/formids.h"
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace Vantorel
{

class Agent;
class Building;
class GameState;
class MultilistBox;
class Organisation;
class Vehicle;

// Whether a pointer moved far enough from the mouse-down point to show a drag: more than five
// pixels along one axis (squared distance above 25).
bool assignmentDragShows(Vec2<int> start, Vec2<int> position);

// The form a city dialog embeds to show the player's soldiers and vehicles at one location
// (an agent, a vehicle, a building or the whole city): per building, the soldiers on foot on
// the left and the vehicles parked there with their passengers on the right. The player picks
// agents and vehicles and drags picked soldiers onto a vehicle (to board) or a building (to
// leave their vehicle). A click on a row's icon asks the host to open the equipment screen of
// a player's agent or vehicle.
class AgentAssignment : public Form
{
  public:
	explicit AgentAssignment(std::shared_ptr<GameState> state);
	~AgentAssignment() override;

	// Becomes a copy of the form (the one "city/agentassignment" gives) at the location and
	// size; a form without "DRAGGED_AGENT_BOX" gets no drags (logged by the lookup).
	void init(std::shared_ptr<Form> form, Vec2<int> location, Vec2<int> size);
	void setLocation(std::shared_ptr<Agent> agent);
	void setLocation(std::shared_ptr<Vehicle> vehicle);
	void setLocation(std::shared_ptr<Building> building);
	void setLocation();
	// Rebuilds the lists for the stored location.
	void updateLocation();
	// The picked agents and vehicles, each once, in identifier order.
	std::list<StateRef<Agent>> getSelectedAgents() const;
	std::list<StateRef<Vehicle>> getSelectedVehicles() const;

	void eventOccured(Event *e) override;

	// What the player handled last; the hosts' equipment buttons use them.
	std::shared_ptr<Agent> currentAgent;
	std::shared_ptr<Vehicle> currentVehicle;
	// Run when the player clicks the icon of one of the player's own agents or vehicles; the
	// hosts open the equipment screens. Icons of others' agents and vehicles open nothing.
	std::function<void(std::shared_ptr<Agent>)> onEquipAgent;
	std::function<void(std::shared_ptr<Vehicle>)> onEquipVehicle;
	// Run with a title and a text when a drop onto a vehicle moves nobody because the soldier is
	// not where the vehicle is parked, or the vehicle is full; the hosts show it in a box.
	std::function<void(const UString &title, const UString &text)> onDropRefused;
	// When set, a drop that boards soldiers onto a vehicle also picks the vehicle, and with it
	// everybody aboard, as a click on its row does: the alert sends the craft they boarded.
	bool pickBoardedVehicle = false;

	const std::list<std::shared_ptr<Agent>> &getAgents() const { return agents; }
	const std::list<std::shared_ptr<Vehicle>> &getVehicles() const { return vehicles; }
	const std::list<std::shared_ptr<Building>> &getBuildings() const { return buildings; }
	bool dragShowing() const;

  private:
	std::shared_ptr<Agent> agent;
	std::shared_ptr<Vehicle> vehicle;
	std::shared_ptr<Building> building;
	std::shared_ptr<GameState> state;
	Colour hoverColour = {0, 0, 0, 255};
	Colour selectionColour = {0, 0, 0, 255};
	bool coloursRead = false;
	Vec2<int> markerOffset = {32, 0};
	std::shared_ptr<MultilistBox> draggedAgentBox;
	std::shared_ptr<MultilistBox> dragSourceList;
	Vec2<int> dragStart = {0, 0};
	bool isDragging = false;
	// Set when the dragged box was filled during the current drag: a drop acts only then.
	bool draggedThisTime = false;
	std::list<std::shared_ptr<Agent>> agents;
	std::list<std::shared_ptr<Vehicle>> vehicles;
	std::list<std::shared_ptr<Building>> buildings;

	bool ownedByPlayer(const StateRef<Organisation> &owner) const;
	// Where the listed agents and vehicles are, as the lists' predicates see them: the agents on
	// foot per building, the passengers per vehicle and the parked vehicles per building, each in
	// the order of `agents` and `vehicles`.
	struct Whereabouts
	{
		std::map<const void *, std::vector<std::shared_ptr<Agent>>> onFoot;
		std::map<const void *, std::vector<std::shared_ptr<Agent>>> aboard;
		std::map<const void *, std::vector<std::shared_ptr<Vehicle>>> parked;
	};
	Whereabouts whereabouts() const;
	// Makes every nested list hold a row for each object its predicate shows now and no other
	// (a building's soldiers on foot, its parked vehicles, a vehicle's passengers): rows of who
	// stayed are kept with their picks, who left loses the row, who came gets one. The pane thus
	// holds at most one row per listed agent and vehicle.
	void syncLists();
	// A nested agent list of the row (a building's agents on foot, or a vehicle's passengers).
	std::shared_ptr<MultilistBox> makeAgentList(const std::shared_ptr<Control> &row, int spacing, bool inVehicle);
	// A row narrower by the indent (icon, label, render callback; for a vehicle its drop
	// callback and its empty passenger list); none for no object.
	std::shared_ptr<Control> makeAgentRow(const std::shared_ptr<Agent> &who, int indent);
	std::shared_ptr<Control> makeVehicleRow(const std::shared_ptr<Vehicle> &which, int indent, int spacing);
	void addBuildingToRightList(const std::shared_ptr<Building> &place, const std::shared_ptr<MultilistBox> &list,
	                            int indent);
	// The selection handler (of agents or of vehicles) and the marker renderers of a list.
	void bindSelection(const std::shared_ptr<MultilistBox> &list, bool vehicles);
	void marker(const std::shared_ptr<Control> &row, Colour colour) const;
	bool selectAgent(Event *e, const std::shared_ptr<Control> &item, bool select);
	bool selectVehicle(Event *e, const std::shared_ptr<Control> &item, bool select);
	// Picks or drops a vehicle row's passengers with the row; a picked row becomes current.
	void followVehiclePick(const std::shared_ptr<Control> &item, bool select);
	// Whether the event hits the icon with the button that opens equipment.
	bool iconClicked(Event *e, const std::shared_ptr<Control> &item, const UString &iconId) const;
	// Ends a drag and returns the agents dragged this time (none after an armed drag that
	// never showed).
	std::vector<std::shared_ptr<Agent>> takeDrop(Event *e);
	void dropIntoVehicle(Event *e, const std::shared_ptr<Vehicle> &target, const std::shared_ptr<Control> &redraw);
	void dropIntoBuilding(Event *e, const std::shared_ptr<Building> &target, const std::shared_ptr<Control> &redraw);
	// After every dropped agent was handled: the target's list redraws, the source's
	// selection clears.
	void finishDrop(const std::shared_ptr<Control> &redraw);
};

// The ids the agent assignment takes from "city/agentassignment".
const FormIdTable &agentAssignmentFormIds();

} // namespace Vantorel
