#include "game/state/shared/aequipment.h"
#include "game/state/battle/battle.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

const StateRefMap<AEquipmentType> *StateObjectTraits<AEquipmentType>::holder(const GameState &state)
{
	return &state.agent_equipment;
}

bool AEquipmentType::canBeUsed(const GameState &state, const StateRef<Organisation> &user) const
{
	// A skirmish is played with everything, researched or not.
	if (state.current_battle && state.current_battle->skirmish)
		return true;
	if (user != state.getPlayer())
		return true;
	return research_dependency.satisfied();
}

int AEquipmentType::getRangeInTiles() const { return range / 24; }

int AEquipmentType::getRangeDiv16() const { return range / 16; }

float AEquipmentType::getRoundsPerSecond() const
{
	if (fire_delay <= 0)
		return 0.0f;
	return static_cast<float>(GameClock::TICKS_PER_SECOND) / static_cast<float>(fire_delay);
}

bool AEquipmentType::checkResearchTopic() const
{
	if (!id.empty())
	{
		for (const auto &topic : research_dependency.topics)
		{
			if (topic && topic->itemId == id)
				return topic->isComplete();
		}
	}
	return research_dependency.satisfied();
}

} // namespace Vantorel
