// The battle's tactical AIs: one per side that no person plays, the timing of their thinks and
// the execution of the decisions they make for groups of units.
#include "game/state/battle/ai/tacticalai.h"
#include "framework/rng.h"
#include "game/state/battle/ai/unitai.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

namespace
{
// Thinks are at least this far apart once the first has happened.
constexpr uint64_t reThinkTicks = 36;
// The first think falls within this many ticks of the battle's start (one second).
constexpr uint32_t firstThinkSpread = 144;

using GroupDecisions = std::list<std::pair<std::list<StateRef<BattleUnit>>, AIDecision>>;
} // namespace

void TacticalAI::init(GameState &, StateRef<Organisation>) {}

void TacticalAI::beginTurnRoutine(GameState &, StateRef<Organisation>) {}

GroupDecisions TacticalAI::think(GameState &, StateRef<Organisation>) { return {}; }

void TacticalAIVanilla::init(GameState &, StateRef<Organisation>) {}

void TacticalAIVanilla::beginTurnRoutine(GameState &state, StateRef<Organisation> org)
{
	if (!state.current_battle)
		return;
	for (auto &[id, unit] : state.current_battle->units)
	{
		if (!unit || unit->owner != org || !unit->isConscious())
			continue;
		unit->aiList.reset(state, *unit);
	}
}

GroupDecisions TacticalAIVanilla::think(GameState &, StateRef<Organisation>) { return {}; }

void TacticalAIList::init(GameState &state)
{
	const auto &battle = state.current_battle;
	if (battle)
	{
		for (const auto &org : battle->participants)
		{
			const bool human = org == state.getPlayer() || (battle->hotseat && org != state.getCivilian());
			if (human)
				continue;
			auto &ai = aiList[org];
			// A loaded battle keeps the AI it had.
			if (!ai)
				ai = std::make_shared<TacticalAIVanilla>();
			ai->init(state, org);
		}
	}
	ticksLastThink = state.gameTime.getTicks();
	ticksUntilReThink = randomBelow(state.rng, firstThinkSpread);
}

void TacticalAIList::beginTurnRoutine(GameState &state, StateRef<Organisation> org)
{
	const auto it = aiList.find(org);
	if (it != aiList.end() && it->second)
		it->second->beginTurnRoutine(state, org);
}

GroupDecisions TacticalAIList::think(GameState &state)
{
	const uint64_t now = state.gameTime.getTicks();
	if (now < ticksLastThink + ticksUntilReThink)
		return {};
	const auto &battle = state.current_battle;
	const bool turnBased = battle && battle->mode == Battle::Mode::TurnBased;
	if (turnBased && (!battle->interruptQueue.empty() || !battle->interruptUnits.empty()))
		return {};
	ticksLastThink = now;
	ticksUntilReThink = reThinkTicks;
	GroupDecisions decisions;
	for (auto &[org, ai] : aiList)
	{
		if (!ai)
			continue;
		if (turnBased && org != battle->currentActiveOrganisation)
			continue;
		decisions.splice(decisions.end(), ai->think(state, org));
	}
	return decisions;
}

void executeGroupAIDecision(GameState &state, const AIDecision &decision, const std::list<StateRef<BattleUnit>> &units)
{
	if (units.empty() || !decision.movement || decision.movement->type != AIMovement::Type::Patrol)
		return;
	for (const auto &unit : units)
	{
		if (!unit)
			continue;
		unit->setKneelingMode(decision.movement->kneelingMode);
		unit->setMovementMode(decision.movement->movementMode);
	}
	Battle::groupMove(state, units, decision.movement->targetLocation, 0, false, false);
}

} // namespace Vantorel
