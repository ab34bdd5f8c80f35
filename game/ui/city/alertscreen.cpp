#include "game/ui/city/alertscreen.h"
#include "forms/form.h"
#include "framework/event.h"
#include "framework/options.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/city/buildingscreen.h"
#include "game/ui/components/agentassignment.h"
#include "game/ui/components/formids.h"

namespace Vantorel
{

namespace
{
constexpr FormControlId alertControls[] = {
    controlId<Label>("TEXT_FUNDS"),          controlId<Label>("TEXT_OWNER_NAME"),
    controlId<Label>("TEXT_BUILDING_FUNCTION"), controlId<Graphic>("AGENT_ASSIGNMENT"),
    controlId<Control>("BUTTON_QUIT"),       controlId<Control>("BUTTON_EQUIPAGENT"),
    controlId<Control>("BUTTON_EQUIPVEHICLE"), controlId<Control>("BUTTON_EXTERMINATE"),
};
constexpr FormIdTable alertTable{"city/alert", alertControls};
} // namespace

const FormIdTable &alertScreenFormIds() { return alertTable; }

namespace
{
// Whether the picks send anybody: picked agents, or soldiers aboard a picked vehicle.
bool selectionSendsAgents(const CityUnitSelection &selection)
{
	if (!selection.agents.empty())
		return true;
	// Soldiers who boarded a picked vehicle go with it.
	for (const auto &vehicle : selection.vehicles)
		if (auto v = vehicle.getSp(); v && !v->currentAgents.empty())
			return true;
	return false;
}
} // namespace

int sendInvestigators(GameState &state, Building &building, const CityUnitSelection &selection, bool allowTaxi)
{
	const StateRef<Building> target(&state, building.shared_from_this());
	std::vector<sp<Vehicle>> vehicles;
	std::vector<sp<Agent>> agents;
	for (const auto &vehicle : selection.vehicles)
		if (auto v = vehicle.getSp())
			vehicles.push_back(v);
	for (const auto &agent : selection.agents)
		if (auto a = agent.getSp(); a && !a->currentVehicle)
			agents.push_back(a);
	// Replacing a unit's unfinished investigation of this building gives its place in the count
	// back; the count is held above those returns while the missions are replaced, so that none
	// of them reaches 0 and starts the investigation early, and is then set to the units sent.
	int returning = 0;
	for (const auto &v : vehicles)
		for (auto &m : v->missions)
			returning += m.type == VehicleMission::MissionType::InvestigateBuilding && m.targetBuilding == target &&
			             !m.isFinishedInternal(state, *v);
	for (const auto &a : agents)
		for (const auto &m : a->missions)
			returning += m.type == AgentMission::MissionType::InvestigateBuilding && m.targetBuilding == target &&
			             !m.isFinishedInternal(state, *a);
	building.pendingInvestigatorCount = static_cast<int>(vehicles.size() + agents.size()) + returning;
	int sent = 0;
	for (const auto &v : vehicles)
	{
		// A vehicle already in the building skips the first update of its investigation.
		v->skipInvestigationUpdate = v->currentBuilding == target;
		sent += v->setMission(state, VehicleMission::investigateBuilding(state, *v, target, false));
	}
	for (const auto &a : agents)
	{
		a->setMission(state, AgentMission::investigateBuilding(state, *a, target, false, allowTaxi));
		sent++;
	}
	building.pendingInvestigatorCount = sent;
	return sent;
}

AlertScreen::AlertScreen(std::shared_ptr<GameState> state, std::shared_ptr<Building> building, CityDialogHooks hooks)
    : CityDialog("city/alert", std::move(state), "BUTTON_QUIT"), building(std::move(building)),
      hooks(std::move(hooks))
{
	setBuildingLabels(this->building.get());
}

AlertScreen::~AlertScreen() = default;

void AlertScreen::begin()
{
	if (!building)
		return;
	embedAssignment(hooks, CityUnitPlace{});
	// Soldiers dragged onto a craft here go with it: the craft is picked.
	if (agentAssignment)
		agentAssignment->pickBoardedVehicle = true;
}

void AlertScreen::buttonClicked(const UString &id)
{
	if (id == "BUTTON_QUIT")
	{
		pop();
		return;
	}
	// The pane is bound to no place: units anywhere in the city can be sent.
	const auto selection = selectionAt(hooks, CityUnitPlace{});
	if (id == "BUTTON_EQUIPAGENT")
		openAgentEquipment(hooks, state, selection);
	else if (id == "BUTTON_EQUIPVEHICLE")
		openVehicleEquipment(hooks, state, selection);
	else if (id == "BUTTON_EXTERMINATE" && building)
	{
		if (!selectionSendsAgents(selection))
		{
			showMessage("No Agents Selected",
			            "You need to select the agents you want to become active within the building.");
			return;
		}
		sendInvestigators(*state, *building, selection, Options::allowSoldierTaxiUseOption.get());
		pop();
	}
}

void AlertScreen::otherEvent(Event *e)
{
	if (e->type() != EventType::GameStateEvent)
		return;
	auto *event = dynamic_cast<GameEvent *>(e);
	if (event && event->gameEventType == GameEventType::AgentUnableToReach)
		showMessage("Unable to Reach", "The Agent is unable to reach the Target Building by Foot. Canceling Mission!");
}

std::shared_ptr<Stage> makeAlertScreen(std::shared_ptr<GameState> state, std::shared_ptr<Building> building,
                                       CityDialogHooks hooks)
{
	return std::make_shared<AlertScreen>(std::move(state), std::move(building), std::move(hooks));
}

} // namespace Vantorel
