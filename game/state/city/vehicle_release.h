#pragma once

namespace Vantorel
{

class GameState;
class Vehicle;

// Takes the vehicle off the city map and lets go of everything it points at (its equipment
// points back at it, as do the agents aboard): a vehicle leaving the game is freed, not kept
// alive by its own references together with its city.
void releaseVehicle(GameState &state, Vehicle &vehicle);

} // namespace Vantorel
