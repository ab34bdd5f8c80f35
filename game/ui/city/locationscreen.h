#pragma once

#include "game/ui/city/citydialog.h"
#include <memory>

namespace Vantorel
{

struct FormIdTable;
// The ids the location screen takes from "city/location".
const FormIdTable &locationScreenFormIds();

class Agent;
class Building;
class GameState;
class Vehicle;

// Where the pane of a location screen is bound and whose name it shows as owner: the building
// the agent or vehicle is in, else the agent, else the vehicle; empty when nothing is given.
struct LocationBinding
{
	CityUnitPlace place;
	StateRef<Organisation> owner;
};
LocationBinding locationBinding(GameState &state, const std::shared_ptr<Agent> &agent,
                                const std::shared_ptr<Vehicle> &vehicle);

// Where one agent or vehicle is: the owner of the place and the player's funds, with the
// assignment pane bound to that place for moving units and opening their equipment screens.
class LocationScreen : public CityDialog
{
  public:
	// A null agent or vehicle gives a dialog bound to nothing, which logs it on begin.
	LocationScreen(std::shared_ptr<GameState> state, std::shared_ptr<Agent> agent, CityDialogHooks hooks = {});
	LocationScreen(std::shared_ptr<GameState> state, std::shared_ptr<Vehicle> vehicle, CityDialogHooks hooks = {});
	~LocationScreen() override;

	void begin() override;

	const CityUnitPlace &getPlace() const { return binding.place; }

  private:
	std::shared_ptr<Agent> agent;
	std::shared_ptr<Vehicle> vehicle;
	CityDialogHooks hooks;
	LocationBinding binding;

	void setCaption(const UString &caption, const UString &background);
	void buttonClicked(const UString &id) override;
};

std::shared_ptr<Stage> makeAgentLocationScreen(std::shared_ptr<GameState> state, std::shared_ptr<Agent> agent,
                                               CityDialogHooks hooks = {});
std::shared_ptr<Stage> makeVehicleLocationScreen(std::shared_ptr<GameState> state, std::shared_ptr<Vehicle> vehicle,
                                                 CityDialogHooks hooks = {});

} // namespace Vantorel
