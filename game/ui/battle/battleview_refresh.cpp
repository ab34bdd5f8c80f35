#include "game/ui/battle/battleview.h"

namespace Vantorel
{

void BattleView::updateSelectedUnits() {}
void BattleView::updateSelectionMode() {}
void BattleView::updateSoldierButtons() {}
void BattleView::updatePanelRecords() {}
void BattleView::updateItemInfo(bool) {}
void BattleView::updateUnitIcon(int) {}
void BattleView::updateHostilesIcon(int) {}
void BattleView::updateSquadIcon(int) {}
void BattleView::updateScannerDisplay(bool, const BattleScanner &) {}
void BattleView::updateTurnBasedScannerDisplay(bool, Vec2<int>) {}
void BattleView::updatePsiInfo() {}
void BattleView::updateHiddenForm() {}
void BattleView::updateTabButtons() {}
void BattleView::updateLayerButtons() {}
void BattleView::updateSquadIndex(StateRef<BattleUnit>) {}
void BattleView::updatePathPreview() {}
void BattleView::updateAttackCost() {}
void BattleView::refreshDelayText() {}
void BattleView::refreshRangeText() {}
void BattleView::render() { BattleTileView::render(); }

} // namespace Vantorel
