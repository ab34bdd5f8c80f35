#pragma once

// Items lying on the battle map taking damage and leaving it. Free functions over the item, so
// the item's class stays as saved.

#include "game/state/stateobject.h"

namespace Vantorel
{

class BattleItem;
class DamageType;
class GameState;

// A hit of `power` on an item on the map; only explosive damage types act: effect None destroys
// an item whose armour the power reaches, Fire burns its armour away (an armour item's power
// first reduced by its damage modifier). Always false (items never absorb a hit). An empty or
// unresolvable damage type does nothing.
bool applyItemDamage(GameState &state, BattleItem &item, int power, const StateRef<DamageType> &damageType);

// Removes the item from the battle and the map. With countLoss, an unprimed item of the player's
// lowers the battle's equipmentLost by its type's score (and its payload's). An item that is not
// in the battle's list only leaves the map.
void removeItem(GameState &state, BattleItem &item, bool violently, bool countLoss);

} // namespace Vantorel
