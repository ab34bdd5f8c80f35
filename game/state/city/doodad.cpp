/*
 * Ties doodad types to their map in the game state.
 */
#include "game/state/city/doodad.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

const StateRefMap<DoodadType> *StateObjectTraits<DoodadType>::holder(const GameState &state)
{
	return &state.doodad_types;
}

} // namespace Vantorel
