#include "framework/event.h"
#include "game/ui/battle/battleview.h"

namespace Vantorel
{

// Events go to the tile view until the battle screen's own handling is written.
void BattleView::eventOccurred(Event *e) { BattleTileView::eventOccurred(e); }

bool BattleView::handleKeyDown(Event *) { return false; }

bool BattleView::handleMouseDown(Event *) { return true; }

bool BattleView::handleGameStateEvent(Event *) { return true; }

void BattleView::handleMouseScroll(Event *) {}

void BattleView::assignSelectedUnitsToSquad(int) {}

} // namespace Vantorel
