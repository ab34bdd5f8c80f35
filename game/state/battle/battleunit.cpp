#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/city/organisation.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"

namespace Vantorel
{

void BattleUnit::destroy()
{
	agent.clear();
	owner.clear();
	targetUnit.clear();
	focusUnit.clear();
	focusedByUnits.clear();
	psiTarget.clear();
	psiItem.clear();
	brainSucker.clear();
	displayedItem.clear();
	visibleUnits.clear();
	visibleEnemies.clear();
	missions.clear();
	aiList.aiList.clear();
}

} // namespace Vantorel
