/*
 * Shows where one agent or vehicle is, who owns that place and the player's funds, with a pane for
 * the units there. Each constructor sets either agent or vehicle, leaves the other null and picks
 * its own caption and background. begin turns that pair into a LocationBinding, from which the
 * owner label, the pane and both equipment buttons then work, so it has to run before a button is
 * handled.
 */
#include "game/ui/city/locationscreen.h"
#include "forms/form.h"
#include "framework/data.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/city/buildingscreen.h"
#include "game/ui/components/formids.h"

namespace Vantorel
{

namespace
{
constexpr FormControlId locationControls[] = {
    controlId<Label>("CAPTION"),          controlId<Graphic>("BG"),
    controlId<Label>("TEXT_OWNER_NAME"),  controlId<Label>("TEXT_FUNDS"),
    controlId<Graphic>("AGENT_ASSIGNMENT"), controlId<Control>("BUTTON_QUIT"),
    controlId<Control>("BUTTON_EQUIPAGENT"), controlId<Control>("BUTTON_EQUIPVEHICLE"),
};
constexpr FormIdTable locationTable{"city/location", locationControls};
} // namespace

const FormIdTable &locationScreenFormIds() { return locationTable; }

LocationBinding locationBinding(GameState &state, const std::shared_ptr<Agent> &agent,
                                const std::shared_ptr<Vehicle> &vehicle)
{
	LocationBinding b;
	// The agent decides when both are given: the vehicle's building is looked at only if agent is
	// null.
	const StateRef<Building> at = agent ? agent->currentBuilding : vehicle ? vehicle->currentBuilding : StateRef<Building>();
	if (at)
	{
		// The owner shown is the building's, not the unit's: an agent of the player inside another
		// organisation's building shows that organisation.
		b.place.building = at;
		b.owner = at->owner;
	}
	else if (agent)
	{
		// Outside a building the unit itself is the place, and its own owner is shown.
		b.place.agent = StateRef<Agent>(&state, agent);
		b.owner = agent->owner;
	}
	else if (vehicle)
	{
		b.place.vehicle = StateRef<Vehicle>(&state, vehicle);
		b.owner = vehicle->owner;
	}
	return b;
}

LocationScreen::LocationScreen(std::shared_ptr<GameState> state, std::shared_ptr<Agent> agent, CityDialogHooks hooks)
    : CityDialog("city/location", std::move(state), "BUTTON_QUIT"), agent(std::move(agent)), hooks(std::move(hooks))
{
	setCaption("AGENT LOCATION", "ordaxis3/citydata/location.pcx");
}

LocationScreen::LocationScreen(std::shared_ptr<GameState> state, std::shared_ptr<Vehicle> vehicle,
                               CityDialogHooks hooks)
    : CityDialog("city/location", std::move(state), "BUTTON_QUIT"), vehicle(std::move(vehicle)),
      hooks(std::move(hooks))
{
	setCaption("VEHICLE LOCATION", "ordaxis3/citydata/locatn2.pcx");
}

LocationScreen::~LocationScreen() = default;

void LocationScreen::setCaption(const UString &caption, const UString &background)
{
	setLabel("CAPTION", tr(caption));
	auto bg = menuform ? menuform->findControlTyped<Graphic>("BG") : nullptr;
	auto &fw = Framework::getInstance();
	// The picture is optional: without the control, the data or the image, the form's own
	// background stays.
	if (bg && fw.data)
		if (auto image = fw.data->loadImage(background))
			bg->setImage(image);
}

void LocationScreen::begin()
{
	// Worked out here and not in the constructor, so the binding reflects where the unit is when
	// the dialog begins.
	binding = locationBinding(*state, agent, vehicle);
	// locationBinding sets one of the three places at most, and none only when both the agent and
	// the vehicle are null.
	if (!binding.place.building && !binding.place.agent && !binding.place.vehicle)
		LogError("Nothing set as owner in LocationScreen?");
	else
	{
		setLabel("TEXT_OWNER_NAME", organisationName(binding.owner));
		embedAssignment(hooks, binding.place);
	}
	// Outside the branch above, so the funds appear even when the dialog is bound to nothing.
	setLabel("TEXT_FUNDS", state->getPlayerBalanceText());
}

void LocationScreen::buttonClicked(const UString &id)
{
	// selectionAt is asked at the moment of the click, not in begin, while the place it is given
	// stays the one begin bound.
	if (id == "BUTTON_QUIT")
		pop();
	else if (id == "BUTTON_EQUIPAGENT")
		openAgentEquipment(hooks, state, selectionAt(hooks, binding.place));
	else if (id == "BUTTON_EQUIPVEHICLE")
		openVehicleEquipment(hooks, state, selectionAt(hooks, binding.place));
}

std::shared_ptr<Stage> makeAgentLocationScreen(std::shared_ptr<GameState> state, std::shared_ptr<Agent> agent,
                                               CityDialogHooks hooks)
{
	return std::make_shared<LocationScreen>(std::move(state), std::move(agent), std::move(hooks));
}

std::shared_ptr<Stage> makeVehicleLocationScreen(std::shared_ptr<GameState> state, std::shared_ptr<Vehicle> vehicle,
                                                 CityDialogHooks hooks)
{
	return std::make_shared<LocationScreen>(std::move(state), std::move(vehicle), std::move(hooks));
}

} // namespace Vantorel
