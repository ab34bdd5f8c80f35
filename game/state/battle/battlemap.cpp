/*
 * Tells typed references which game state table holds battle maps and map part types.
 */
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"

namespace Vantorel
{

BattleMapSector::BattleMapSector() = default;
BattleMapSector::~BattleMapSector() = default;

const StateRefMap<BattleMap> *StateObjectTraits<BattleMap>::holder(const GameState &state)
{
	return &state.battle_maps;
}

const StateRefMap<BattleMapSector> *StateObjectTraits<BattleMapSector>::holder(const GameState &)
{
	// Sectors are held per map, in BattleMap::sectors, so the state alone has no single table to
	// give.
	return nullptr;
}

const StateRefMap<BattleMapPartType> *StateObjectTraits<BattleMapPartType>::holder(const GameState &state)
{
	return &state.battle_map_part_types;
}

} // namespace Vantorel
