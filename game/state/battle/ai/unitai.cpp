// The unit AI list: asking a unit's AIs for a decision, and the timing of their thinks. The AI
// kinds' own thinking comes later; until then every kind answers with no decision.
#include "game/state/battle/ai/unitai.h"
#include "framework/rng.h"
#include "game/state/battle/battleunit.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

namespace
{
// After a reset the next think falls within one second.
constexpr uint32_t reThinkSpread = 144;
// A regular think follows the last one after this many ticks.
constexpr uint64_t reThinkTicks = 18;
} // namespace

std::pair<AIDecision, bool> UnitAI::think(GameState &, BattleUnit &, bool) { return {AIDecision{}, false}; }

AIDecision UnitAIList::think(GameState &state, BattleUnit &unit, bool interrupt)
{
	ticksLastThink = state.gameTime.getTicks();
	ticksUntilReThink = reThinkTicks;
	AIDecision result;
	for (const auto &ai : aiList)
	{
		if (!ai)
			continue;
		auto [decision, lastWord] = ai->think(state, unit, interrupt);
		if (!decision.isEmpty())
		{
			if (!decision.movement && result.movement)
				decision.movement = result.movement;
			result = decision;
		}
		if (lastWord)
			break;
	}
	return result;
}

void UnitAI::notifyUnderFire(Vec3<int>) {}
void UnitAI::notifyHit(Vec3<int>) {}

void UnitAIList::notifyUnderFire(Vec3<int> origin)
{
	for (const auto &ai : aiList)
	{
		if (ai && ai->active)
			ai->notifyUnderFire(origin);
	}
}

void UnitAIList::notifyHit(Vec3<int> origin)
{
	for (const auto &ai : aiList)
	{
		if (ai && ai->active)
			ai->notifyHit(origin);
	}
}

void UnitAIList::reset(GameState &state, BattleUnit &)
{
	ticksLastThink = state.gameTime.getTicks();
	ticksLastOutOfOrderThink = 0;
	ticksUntilReThink = randomBelow(state.rng, reThinkSpread);
}

} // namespace Vantorel
