/*
 * Ties categories and entries to two separate maps in the game state, handing out the address of
 * the live map, not a copy.
 */
#include "game/state/city/codexium.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

const StateRefMap<CodexiumCategory> *StateObjectTraits<CodexiumCategory>::holder(const GameState &state)
{
	return &state.codexium;
}

const StateRefMap<CodexiumEntry> *StateObjectTraits<CodexiumEntry>::holder(const GameState &state)
{
	return &state.codexium_entries;
}

bool CodexiumEntry::isVisible() const { return dependency.satisfied(); }

} // namespace Vantorel
