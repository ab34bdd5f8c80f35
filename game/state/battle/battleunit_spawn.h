#pragma once

// A spawner creature bursting into the units it carries. Free functions over a unit, so the
// unit's class stays as saved.

#include "game/state/stateobject.h"

namespace Vantorel
{

class AEquipment;
class BattleUnit;
class GameState;

namespace BattleUnitSpawn
{
// The most units one spawner item brings; a larger count from the rules logs an error and brings
// this many.
constexpr int maxUnitsPerSpawner = 16;
} // namespace BattleUnitSpawn

// Places the units of the item's type's spawnList (each agent type as many times as it says, in
// the list's order) for the unit's owner: on the unit's own tile first, then on the free tiles
// around it on its level (x offset −1..1, then y offset −1..1), one unit a tile; a tile is free
// when a unit can stand on it and no other conscious unit is there. Units that find no free tile
// are not placed (logged). Agent types the state does not hold are skipped with an error, and so
// are non-positive counts. Gives the number placed; no battle or map places none.
int spawnUnitsOf(GameState &state, BattleUnit &u, const AEquipment &spawner);

} // namespace Vantorel
