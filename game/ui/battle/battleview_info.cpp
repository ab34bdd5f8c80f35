#include "game/ui/battle/battleview_info.h"
#include "framework/image.h"

namespace Vantorel
{

bool HandInfo::operator!=(const HandInfo &other) const
{
	return accuracy != other.accuracy || ammoValue != other.ammoValue || itemType.id != other.itemType.id ||
	       damageType.id != other.damageType.id || selected != other.selected;
}

bool SquadInfo::operator!=(const SquadInfo &other) const
{
	return units != other.units || selectionState != other.selectionState;
}

int facingIndexOf(Vec2<int>) { return 0; }
HandInfo createHandInfo(GameState &, bool, BattleSelectionState) { return {}; }
MotionScannerInfo createScannerInfo(GameState &, const BattleScanner &) { return {}; }
MotionScannerInfo createTurnBasedScannerInfo(GameState &) { return {}; }
PsiInfo createPsiInfo(GameState &) { return {}; }
SquadInfo createSquadInfo(GameState &, int) { return {}; }
AgentInfo createSquadMemberInfo(GameState &, int) { return {}; }
std::shared_ptr<RGBImage> drawMotionScannerImage(const BattleScanner &) { return nullptr; }
std::shared_ptr<RGBImage> drawTurnBasedScannerImage(const Battle &, Vec2<int>) { return nullptr; }
std::shared_ptr<RGBImage> drawPsiBar(int, int) { return nullptr; }

} // namespace Vantorel
