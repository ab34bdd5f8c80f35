#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

const StateRefMap<Vehicle> *StateObjectTraits<Vehicle>::holder(const GameState &state) { return &state.vehicles; }

} // namespace Vantorel
