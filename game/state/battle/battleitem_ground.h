#pragma once

// What the battle's ground does to the items lying on it: the seam between map parts, explosions
// and hazards on one side and the items' own rules on the other.

#include "game/state/stateobject.h"

namespace Vantorel
{

class BattleItem;
class DamageType;
class GameState;

// The part under the item is gone: an item at rest starts to fall (its own update settles it
// again where something holds it). A falling item is left alone.
void startFallingIfUnsupported(BattleItem &item);

// Blast or fire reaches the item. Items on the ground are not worn down by it yet: the call
// changes nothing and answers false (the item was not destroyed).
bool applyDamage(GameState &state, BattleItem &item, int power, const StateRef<DamageType> &damageType);

} // namespace Vantorel
