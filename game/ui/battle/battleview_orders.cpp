#include "game/ui/battle/battleview.h"

namespace Vantorel
{

// The orders do nothing until they are written.
void BattleView::orderSelect(StateRef<BattleUnit>, bool, bool) {}
void BattleView::orderMove(Vec3<int>, bool, bool) {}
void BattleView::orderTurn(Vec3<int>) {}
void BattleView::orderFireAtLocation(Vec3<int>, WeaponStatus, bool) {}
void BattleView::orderUnitFireAtLocation(StateRef<BattleUnit>, Vec3<int>, WeaponStatus) {}
void BattleView::orderFireAtUnit(StateRef<BattleUnit>, WeaponStatus, bool) {}
void BattleView::orderFocus(StateRef<BattleUnit>) {}
void BattleView::orderPsiAttack(StateRef<BattleUnit>, PsiStatus, bool) {}
void BattleView::orderThrow(Vec3<int>, bool) {}
void BattleView::orderDrop(bool) {}
void BattleView::orderTeleport(Vec3<int>, bool) {}
void BattleView::orderJump(Vec3<int>, BodyState) {}
void BattleView::orderHeal(BodyPart) {}
void BattleView::orderUse(bool, bool) {}
void BattleView::openInventory() {}
void BattleView::debugFireCannon(Vec3<float>) {}
void BattleView::debugExplodeVortexMine() {}

} // namespace Vantorel
