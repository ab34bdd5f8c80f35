#pragma once

#include "game/state/stateobject.h"
#include "game/ui/general/dialogstage.h"
#include <memory>

namespace Vantorel
{

class Base;
class Building;
class Control;
class GameState;
class Skirmish;
class VehicleType;
struct FormIdTable;

// The ids the location list takes from its form.
const FormIdTable &mapSelectorFormIds();

// The skirmish's location list: the player's bases, one UFO type for each distinct UFO battle
// map and every city's buildings. A row's button hands its location to the skirmish screen and
// closes the list; Escape or OK close it and keep the location the screen had.
class MapSelector : public DialogStage
{
  public:
	// A missing form is logged; the list then only closes.
	MapSelector(std::shared_ptr<GameState> state, Skirmish &skirmish);
	~MapSelector() override;

	// The rows (488 + 22 by 21 pixels: the text, then the button that picks the location); null
	// for a location that does not resolve.
	std::shared_ptr<Control> createMapRowBase(StateRef<Base> base, std::shared_ptr<GameState> state);
	std::shared_ptr<Control> createMapRowBuilding(StateRef<Building> building, std::shared_ptr<GameState> state);
	std::shared_ptr<Control> createMapRowVehicle(StateRef<VehicleType> vehicleType, std::shared_ptr<GameState> state);

  private:
	Skirmish &skirmish;
};

} // namespace Vantorel
