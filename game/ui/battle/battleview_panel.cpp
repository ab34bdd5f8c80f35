#include "game/ui/battle/battleview.h"

namespace Vantorel
{

void BattleView::bindBaseForm() {}
void BattleView::bindLayerButtons() {}
void BattleView::bindTabs() {}
void BattleView::bindMedikits() {}
void BattleView::onConfirmBoxOk() {}
void BattleView::onConfirmBoxCancel() {}
void BattleView::toggleFirePermission() {}
void BattleView::toggleKneel() {}
void BattleView::toggleReserveShot(ReserveShotMode) {}
void BattleView::toggleReserveKneel() {}
void BattleView::onSquadClick(int) {}
void BattleView::onUnitClick(int) {}
void BattleView::onHostileCycle(int) {}
void BattleView::onZoomToLatestMessage() {}
void BattleView::onThrowRequest(bool) {}
void BattleView::onPsiModeChoice(BattleSelectionState) {}
void BattleView::onPrimingOk() {}
void BattleView::centreOn(Vec3<int>) {}
void BattleView::clearModifiers()
{
	modifierLShift = modifierRShift = modifierLAlt = modifierRAlt = modifierLCtrl = modifierRCtrl = false;
}

} // namespace Vantorel
