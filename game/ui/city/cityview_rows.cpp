// The city screen's list rows and base buttons: selecting agents and organisations, the
// organisation's building cycle, the base buttons and the rows' shortcuts to other screens.
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/label.h"
#include "framework/event.h"
#include "framework/logger.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/ui/city/cityview.h"
#include <algorithm>

namespace Vantorel
{

namespace
{
constexpr int SoldierTab = 2;

// Returns a pointer into the city, so the caller changes the selection itself. A role outside the
// four cases gives null, which selectAgent() treats as nothing to select.
std::list<StateRef<Agent>> *selectionListOf(City &city, AgentType::Role role)
{
	switch (role)
	{
		case AgentType::Role::Soldier:
			return &city.cityViewSelectedSoldiers;
		case AgentType::Role::BioChemist:
			return &city.cityViewSelectedBios;
		case AgentType::Role::Physicist:
			return &city.cityViewSelectedPhysics;
		case AgentType::Role::Engineer:
			return &city.cityViewSelectedEngineers;
	}
	return nullptr;
}

// A press with the right button held.
bool rightPress(int buttons) { return Event::isPressed(buttons, 3); }
} // namespace

// A right click deselects; holding Ctrl keeps the rest of the selection. The result is true even
// when the agent could not be selected.
bool CityView::handleClickedAgent(StateRef<Agent> agent, bool rightClick)
{
	selectAgent(std::move(agent), rightClick, modifierLCtrl || modifierRCtrl);
	return true;
}

// Works on the one list that matches the agent's role, with the latest pick at the front, where
// followSelection() and the training boxes look. With A, B, C selected, a plain click on D leaves
// only D, while an additive one gives D, A, B, C.
void CityView::selectAgent(StateRef<Agent> agent, bool deselect, bool additive)
{
	auto city = state->current_city.getSp();
	auto a = agent.getSp();
	if (!city || !a || !a->type)
		return;
	auto *list = selectionListOf(*city, a->type->role);
	if (!list)
		return;
	const auto found = std::find_if(list->begin(), list->end(), [&](const auto &ref) { return ref.id == agent.id; });
	if (deselect)
	{
		if (found != list->end())
			list->erase(found);
	}
	else if (found == list->end())
	{
		if (!additive)
			list->clear();
		list->push_front(agent);
	}
	else
	{
		// Clicking an agent who is already selected moves the entry to the front without dropping
		// the others: C in A, B, C gives C, A, B. Without the additive key the view also centres
		// on the agent.
		list->splice(list->begin(), *list, found);
		if (!additive)
		{
			// A soldier aboard a vehicle is shown at the vehicle's position; otherwise the agent's
			// own position is used.
			auto vehicle = a->type->role == AgentType::Role::Soldier ? a->currentVehicle.getSp() : nullptr;
			setScreenCenterTile(vehicle ? vehicle->position : a->position);
		}
	}
	if (a->type->role == AgentType::Role::Soldier && uiTabs.size() > static_cast<size_t>(SoldierTab))
	{
		auto physical = uiTabs[SoldierTab]->findControlTyped<CheckBox>("BUTTON_AGENT_PHYSICAL");
		auto psi = uiTabs[SoldierTab]->findControlTyped<CheckBox>("BUTTON_AGENT_PSI");
		// The boxes show the training of the front soldier only, read after the list has changed.
		// With an empty list both are unchecked.
		auto first = list->empty() ? nullptr : list->front().getSp();
		const auto assignment = first ? first->trainingAssignment : TrainingAssignment::None;
		if (physical)
			physical->setChecked(assignment == TrainingAssignment::Physical);
		if (psi)
			psi->setChecked(assignment == TrainingAssignment::Psi);
	}
	// The combined staff list is a copy, so it has to be rebuilt after the role lists change.
	rebuildLabStaffSelection();
}

// Joins the three role lists in a fixed order: biochemists, physicists, engineers. Without a
// current city the result stays empty.
void CityView::rebuildLabStaffSelection()
{
	labStaffSelection.clear();
	auto city = state->current_city.getSp();
	if (!city)
		return;
	for (const auto *list : {&city->cityViewSelectedBios, &city->cityViewSelectedPhysics, &city->cityViewSelectedEngineers})
		labStaffSelection.insert(labStaffSelection.end(), list->begin(), list->end());
}

// A right click opens the organisation's codexium entry. A left click first selects it, and
// further left clicks step through its buildings. Since update() clears the selection while tab 7
// is not active, returning to that tab starts with selecting again.
bool CityView::handleClickedOrganisation(StateRef<Organisation> organisation, bool rightClick)
{
	auto org = organisation.getSp();
	auto city = state->current_city.getSp();
	if (!org || !city)
		return true;
	if (rightClick)
	{
		tryOpenCodexiumEntry(org->codexium_entry);
		return true;
	}
	if (city->cityViewSelectedOrganisation.id != organisation.id)
	{
		city->cityViewSelectedOrganisation = organisation;
		return true;
	}
	// An organisation without buildings has nothing to show.
	if (org->buildings.empty())
		return true;
	auto &index = buildingCycleIndex[organisation.id];
	// Wraps at the end: with three buildings, index 2 is followed by 0. The empty check above also
	// keeps this modulo from dividing by zero.
	index = (index + 1) % org->buildings.size();
	if (auto building = org->buildings[index].getSp())
		setScreenCenterTile(building->crewQuarters);
	return true;
}

// The first click makes the base current and updates the name label; a click on the base that is
// already current centres the map on its building.
void CityView::clickBaseButton(const std::shared_ptr<Base> &base)
{
	if (!base)
		return;
	if (state->current_base.getSp() != base)
	{
		state->current_base = StateRef<Base>(state.get(), base);
		if (!uiTabs.empty())
			if (auto label = uiTabs[0]->findControlTyped<Label>("TEXT_BASE_NAME"))
				label->setText(base->name);
		return;
	}
	if (auto building = base->building.getSp())
		setScreenCenterTile(building->crewQuarters);
}

// Shift with the right button opens a screen instead of changing the selection, but only on the
// own tab and without classic controls. Adding Alt or Ctrl chooses the equipment screen over the
// location. Other clicks go on to handleClickedVehicle().
void CityView::clickVehicleRow(const std::shared_ptr<Vehicle> &vehicle, int buttons, bool ownTab)
{
	if (!vehicle)
		return;
	const bool right = rightPress(buttons);
	StateRef<Vehicle> ref(state.get(), vehicle);
	if (ownTab && !classicControls && right && (modifierLShift || modifierRShift))
	{
		CityScreenRequest request;
		request.screen = (modifierLAlt || modifierRAlt || modifierLCtrl || modifierRCtrl) ? CityScreen::VehicleEquip
		                                                                                  : CityScreen::Location;
		request.vehicle = ref;
		openScreen(request);
		return;
	}
	handleClickedVehicle(ref, right, CitySelectionState::Normal, false);
}

void CityView::clickAgentRow(const std::shared_ptr<Agent> &agent, int buttons)
{
	if (!agent || !agent->type)
		return;
	const bool right = rightPress(buttons);
	StateRef<Agent> ref(state.get(), agent);
	if (!classicControls && right && (modifierLShift || modifierRShift))
	{
		const bool soldier = agent->type->role == AgentType::Role::Soldier;
		CityScreenRequest request;
		// Only soldiers have the equipment shortcut; for other roles Alt or Ctrl makes no
		// difference and the location opens.
		request.screen = soldier && (modifierLAlt || modifierRAlt || modifierLCtrl || modifierRCtrl)
		                     ? CityScreen::AgentEquip
		                     : CityScreen::Location;
		request.agent = ref;
		openScreen(request);
		return;
	}
	// Reached when no shortcut applied, so a plain right click deselects the agent here.
	handleClickedAgent(ref, right);
}

} // namespace Vantorel
