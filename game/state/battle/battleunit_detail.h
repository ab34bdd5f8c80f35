#pragma once

// Steps that several of the battle unit's files share.

#include "game/state/battle/battleunit.h"

namespace Vantorel::BattleUnitDetail
{

// Takes the unit's object and shadow off the tile map and lets go of them.
void takeOffMap(BattleUnit &u);

} // namespace Vantorel::BattleUnitDetail
