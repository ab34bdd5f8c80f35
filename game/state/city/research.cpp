#include "game/state/city/research.h"
#include "framework/logger.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

const StateRefMap<ResearchTopic> *StateObjectTraits<ResearchTopic>::holder(const GameState &state)
{
	return &state.research.topics;
}

const StateRefMap<Lab> *StateObjectTraits<Lab>::holder(const GameState &state) { return &state.research.labs; }

bool ResearchTopic::isComplete() const { return type != Type::Engineering && man_hours_progress >= man_hours; }

bool ResearchDependency::satisfied() const
{
	if (topics.empty())
		return true;
	switch (type)
	{
		case Type::Any:
			for (const auto &topic : topics)
			{
				if (topic && topic->isComplete())
					return true;
			}
			return false;
		case Type::All:
			for (const auto &topic : topics)
			{
				if (!topic || !topic->isComplete())
					return false;
			}
			return true;
	}
	LogError("Unexpected ResearchDependency Type");
	return false;
}

} // namespace Vantorel
