#pragma once

#include "game/state/stateobject.h"
#include <vector>

namespace Vantorel
{

class Agent;
class GameState;
class Organisation;
class Vehicle;

// The city screen's view of who owns what and what is selected, shared by its parts.

// Whether the owner is the player's organisation (by identifier).
bool ownedByPlayer(const GameState &state, const StateRef<Organisation> &owner);
// The selected vehicles of the current city that resolve and that the player owns, in selection
// order; empty without a current city.
std::vector<sp<Vehicle>> selectedOwnVehicles(GameState &state);
// The selected soldiers of the current city that resolve, in selection order.
std::vector<sp<Agent>> selectedSoldierList(GameState &state);

} // namespace Vantorel
