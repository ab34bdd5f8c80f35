// The battle's tactical AIs: one per side that no person plays, the timing of their thinks and
// the execution of the decisions they make for groups of units.
#include "game/state/battle/ai/tacticalai.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/battle/ai/aidecision_checks.h"
#include "game/state/battle/ai/aiexecute.h"
#include "game/state/battle/ai/unitai.h"
#include "game/state/battle/ai/unitai_list.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include <algorithm>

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
		unit->checkInitialFalling(state);
		routineUnitAIList(state, *unit);
	}
}

namespace
{
// A unit the side may send on patrol: conscious, able to walk, idle, seeing no enemy, of a kind
// the standard AI drives, and not carrying out a decision of its own.
bool idleForPatrol(const GameState &state, const BattleUnit &unit)
{
	if (unit.retreated || unit.destroyed || !unit.canMove() || !unit.missions.empty() || isAttacking(unit) ||
	    !unit.visibleEnemies.empty() || !unit.tileObject)
		return false;
	// In turns a unit out of time units stays where it is.
	if (state.current_battle && state.current_battle->mode == Battle::Mode::TurnBased &&
	    (!unit.agent || unit.agent->modified_stats.time_units <= 0))
		return false;
	const AIType kind = unit.getAIType();
	if (kind != AIType::Loner && kind != AIType::Group)
		return false;
	const auto *vanilla = findVanillaAI(unit);
	return !vanilla || vanilla->lastDecision.isEmpty();
}

// Where a patrol goes: the first enemy (in identifier order) the side sees, else a tile of the
// first unit's level drawn from the generator.
Vec3<int> patrolTarget(GameState &state, const Battle &battle, StateRef<Organisation> org, const BattleUnit &first)
{
	const auto seen = battle.visibleEnemies.find(org);
	if (seen != battle.visibleEnemies.end())
		for (const auto &enemy : seen->second)
			if (enemy)
				return enemy->tilePosition();
	const int x = static_cast<int>(randomBelow(state.rng, static_cast<uint32_t>(std::max(battle.size.x, 1))));
	const int y = static_cast<int>(randomBelow(state.rng, static_cast<uint32_t>(std::max(battle.size.y, 1))));
	return {x, y, first.tilePosition().z};
}

AIDecision patrolDecision(Vec3<int> target)
{
	AIDecision decision;
	decision.movement = makeAIMovement(AIMovement::Type::Patrol, target, MovementMode::Walking);
	return decision;
}
} // namespace

GroupDecisions TacticalAIVanilla::think(GameState &state, StateRef<Organisation> org)
{
	GroupDecisions decisions;
	const auto &battle = state.current_battle;
	if (!battle)
		return decisions;
	std::list<StateRef<BattleUnit>> group;
	const BattleUnit *groupFirst = nullptr;
	for (const auto &[id, unit] : battle->units)
	{
		if (!unit || unit->owner != org || !idleForPatrol(state, *unit))
			continue;
		if (unit->getAIType() == AIType::Group)
		{
			if (!groupFirst)
				groupFirst = unit.get();
			group.emplace_back(&state, id);
			continue;
		}
		decisions.emplace_back(std::list<StateRef<BattleUnit>>{StateRef<BattleUnit>(&state, id)},
		                       patrolDecision(patrolTarget(state, *battle, org, *unit)));
	}
	if (groupFirst)
		decisions.emplace_back(group, patrolDecision(patrolTarget(state, *battle, org, *groupFirst)));
	// In turns, a side none of whose units is doing anything (beyond waiting for time units) lets
	// its turn end once the battle has been quiet for a while.
	if (battle->mode == Battle::Mode::TurnBased && battle->currentActiveOrganisation == org)
	{
		bool busy = false;
		for (const auto &[id, unit] : battle->units)
			if (unit && unit->owner == org && unit->isConscious() &&
			    ((!unit->missions.empty() && unit->missions.front()->type != BattleUnitMission::Type::AcquireTU) ||
			     isAttacking(*unit)))
				busy = true;
		// Units that stay busy while nothing at all happens (no time spent, no shot, no step) hold
		// nothing up but the turn: past that stillness the side's turn may end.
		if (busy && battle->ticksWithoutAction >= stuckTurnTicks)
		{
			LogWarning("The turn of {0} may end: its units stayed busy for {1} ticks with nothing happening", org.id,
			           battle->ticksWithoutAction);
			busy = false;
		}
		if (!busy)
			battle->turnEndAllowed = true;
	}
	return decisions;
}

void TacticalAIList::init(GameState &state)
{
	const auto &battle = state.current_battle;
	if (battle)
	{
		for (const auto &org : battle->participants)
		{
			const bool human = !UnitAITestSwitches::computerPlaysEverySide &&
			                   (org == state.getPlayer() || (battle->hotseat && org != state.getCivilian()));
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
	// Units that do not resolve (a patched save) are skipped, never followed.
	std::list<StateRef<BattleUnit>> present;
	for (const auto &unit : units)
		if (unit)
			present.push_back(unit);
	if (present.empty())
		return;
	if (units.size() == 1)
	{
		executeAIDecision(state, *present.front(), decision);
		return;
	}
	if (decision.action)
		for (const auto &unit : present)
			executeAIAction(state, *unit, *decision.action);
	if (!decision.movement)
		return;
	if (decision.movement->type != AIMovement::Type::Patrol)
	{
		for (const auto &unit : present)
			executeAIMovement(state, *unit, *decision.movement);
		return;
	}
	for (const auto &unit : present)
	{
		unit->setKneelingMode(decision.movement->kneelingMode);
		unit->setMovementMode(decision.movement->movementMode);
	}
	Battle::groupMove(state, present, decision.movement->targetLocation, 0, false, false);
}

} // namespace Vantorel
