/*
 * Names the game state maps in which references to buildings and building functions are looked up,
 * and puts a building's entrances at the map origin.
 */
#include "game/state/city/building.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

const StateRefMap<Building> *StateObjectTraits<Building>::holder(const GameState &state) { return &state.buildings; }

const StateRefMap<BuildingFunction> *StateObjectTraits<BuildingFunction>::holder(const GameState &state)
{
	return &state.building_functions;
}

void Building::placeEntrancesAtOrigin()
{
	carEntranceLocation = {0, 0, 0};
	landingPadLocations.insert({0, 0, 0});
}

} // namespace Vantorel
