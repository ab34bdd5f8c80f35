/*
 * Each holder hands out the address of a map inside the given state, so the pointer copies
 * nothing, is never null and dies with that state.
 */
#include "game/state/city/ufo.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

const StateRefMap<UFOGrowth> *StateObjectTraits<UFOGrowth>::holder(const GameState &state)
{
	return &state.ufo_growth_lists;
}

const StateRefMap<UFOIncursion> *StateObjectTraits<UFOIncursion>::holder(const GameState &state)
{
	return &state.ufo_incursions;
}

const StateRefMap<UFOMissionPreference> *StateObjectTraits<UFOMissionPreference>::holder(const GameState &state)
{
	return &state.ufo_mission_preference;
}

} // namespace Vantorel
