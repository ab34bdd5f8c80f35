#pragma once

// Helpers shared by the organisation behaviour files (purchases, missions) and the code that
// hands a building to another owner; not for other parts.

#include "game/state/stateobject.h"
#include <map>
#include <vector>

namespace Vantorel
{

class Building;
class City;
class GameState;
class Organisation;

namespace OrganisationDetail
{

// The most vehicles of one type an organisation keeps in its park, and the most hiring trials of
// one agent type a day: larger counts from mods or saves are held to these with an Error.
constexpr int maxVehicleParkPerType = 200;
constexpr int maxHiringTrialsPerType = 100;

// Whether one of the building's landing-pad positions holds a standing landing pad; false
// without a city map.
bool hasLandingPad(const Building &building);

// The organisation's buildings (as it lists them) that stand in the city.
std::vector<StateRef<Building>> buildingsIn(const Organisation &organisation, const StateRef<City> &city);

// Hands the building to the owner (which may be empty) and lists it with the new owner's
// buildings instead of the old one's, in the order a city's set-up lists them (the cities, then
// each city's buildings, in their order), so a game loaded from a save goes on as the one that
// saved it. A building that does not resolve is left alone.
void setBuildingOwner(GameState &state, const StateRef<Building> &building, const StateRef<Organisation> &owner);

} // namespace OrganisationDetail

} // namespace Vantorel
