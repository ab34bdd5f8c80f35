#include "game/state/city/base.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

const StateRefMap<Base> *StateObjectTraits<Base>::holder(const GameState &state) { return &state.player_bases; }

const StateRefMap<BaseLayout> *StateObjectTraits<BaseLayout>::holder(const GameState &state)
{
	return &state.base_layouts;
}

} // namespace Vantorel
