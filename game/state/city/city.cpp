#include "game/state/city/city.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

const StateRefMap<City> *StateObjectTraits<City>::holder(const GameState &state) { return &state.cities; }

} // namespace Vantorel
