/*
 * Starts a resting item falling at once, while blast or fire leaves ground items unchanged.
 */
#include "game/state/battle/battleitem_ground.h"
#include "game/state/battle/battleitem.h"

namespace Vantorel
{

void startFallingIfUnsupported(BattleItem &item)
{
	if (!item.falling)
		item.falling = true;
}

bool applyDamage(GameState &, BattleItem &, int, const StateRef<DamageType> &) { return false; }

} // namespace Vantorel
