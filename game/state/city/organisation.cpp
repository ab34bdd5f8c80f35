/*
 * Points references to organisations at the game state's own map of them.
 */
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

const StateRefMap<Organisation> *StateObjectTraits<Organisation>::holder(const GameState &state)
{
	return &state.organisations;
}

} // namespace Vantorel
