#include "game/state/battle/battleunit.h"
#include "framework/logger.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/city/organisation.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"

namespace Vantorel
{

void BattleUnit::destroy()
{
	// The agent and its items stop pointing back at the unit (the agent outlives the battle); a
	// reference never followed (a battle just loaded) is looked up without a word.
	auto carrier = agent.obj;
	if (!carrier && agent.state && !agent.id.empty())
		carrier = StateObject<Agent>::find(*agent.state, agent.id);
	if (carrier)
	{
		for (const auto &item : carrier->equipment)
			if (item && item->ownerUnit.id == id)
				item->ownerUnit.clear();
		if (carrier->unit.id == id)
			carrier->unit.clear();
	}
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

namespace
{

// The unit's body type through its agent and the agent's type; null when a link is missing.
const AgentBodyType *bodyTypeOf(const BattleUnit &unit)
{
	if (!unit.agent || !unit.agent->type || !unit.agent->type->bodyType)
		return nullptr;
	return unit.agent->type->bodyType.operator->();
}

} // namespace

bool BattleUnit::isLarge() const
{
	const AgentBodyType *body = bodyTypeOf(*this);
	return body && body->large;
}

int BattleUnit::getCurrentHeight() const
{
	const AgentBodyType *body = bodyTypeOf(*this);
	if (!body)
	{
		LogError("Battle unit \"{0}\" has no body type to take its height from", id);
		return 0;
	}
	const auto height = body->height.find(current_body_state);
	if (height == body->height.end())
	{
		LogError("The body type of battle unit \"{0}\" has no height for body state {1}", id,
		         static_cast<int>(current_body_state));
		return 0;
	}
	return height->second;
}

} // namespace Vantorel
