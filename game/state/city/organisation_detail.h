#pragma once

// Helpers shared by the organisation behaviour files (purchases, missions); not for other parts.

#include "game/state/stateobject.h"
#include <map>
#include <vector>

namespace Vantorel
{

class Building;
class City;

namespace OrganisationDetail
{

// Whether some scenery part of a building still stands and, for a spaceport, whether one of its
// landing-pad positions still holds a landing pad.
struct BuildingParts
{
	bool standing = false;
	bool landingPad = false;
};

// The parts of the buildings asked about (those that resolve), from one walk over the city's
// scenery.
std::map<const Building *, BuildingParts> standingParts(const City &city, const std::vector<StateRef<Building>> &asked);

} // namespace OrganisationDetail

} // namespace Vantorel
