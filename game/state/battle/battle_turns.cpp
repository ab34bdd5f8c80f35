// The turns of a turn-based battle: the hand-over between sides, units acting out of turn
// (interrupts and units whose morale broke), and the start and end of a side's turn.
#include "framework/logger.h"
#include "game/state/battle/ai/unitai.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/enumtable.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <iterator>
#include <vector>

namespace Vantorel
{

namespace
{

// Quiet hand-over calls before queued interrupts start acting.
constexpr unsigned int interruptStartQuiet = 72;
// Quiet hand-over calls before running interrupts end, or the turn ends.
constexpr unsigned int turnEndQuiet = 288;
// A turn counts as this many ticks for reinforcements and for what each side noticed.
constexpr int ticksPerTurn = 576;

Vec3<int> truncatedPosition(const BattleUnit &unit)
{
	return {static_cast<int>(unit.position.x), static_cast<int>(unit.position.y), static_cast<int>(unit.position.z)};
}

// The units of the side, in map order (a unit's turn step never adds or removes units).
std::vector<sp<BattleUnit>> unitsOf(const Battle &battle, const StateRef<Organisation> &org)
{
	std::vector<sp<BattleUnit>> found;
	for (const auto &[id, unit] : battle.units)
		if (unit && unit->owner == org)
			found.push_back(unit);
	return found;
}

} // namespace

void Battle::updateTurnBased(GameState &state)
{
	ticksWithoutAction++;
	for (const auto &org : participants)
		ticksWithoutSeenAction[org]++;

	// A unit of the active side whose morale broke acts on its own first, one at a time.
	if (!lowMoraleSearchDone && interruptQueue.empty() && interruptUnits.empty())
	{
		lowMoraleSearchDone = true;
		for (const auto &[id, unit] : units)
		{
			if (!unit || unit->owner != currentActiveOrganisation || !unit->isConscious() ||
			    unit->moraleState == MoraleState::Normal || !unit->agent || unit->agent->modified_stats.time_units == 0)
				continue;
			lowMoraleSearchDone = false;
			ticksWithoutAction = interruptStartQuiet;
			const StateRef<BattleUnit> ref(&state, unit->id);
			interruptQueue.emplace(ref, 0);
			const auto seen = visibleUnits.find(currentPlayer);
			if (unit->owner == currentPlayer || (seen != visibleUnits.end() && seen->second.count(ref)))
				state.queueEvent(std::make_unique<GameLocationEvent>(GameEventType::ZoomView, truncatedPosition(*unit)));
			break;
		}
	}

	if (!interruptQueue.empty() && ticksWithoutAction >= interruptStartQuiet)
	{
		interruptUnits.insert(interruptQueue.begin(), interruptQueue.end());
		interruptQueue.clear();
		notifyAction();
		turnEndAllowed = false;
	}

	if (ticksWithoutAction >= turnEndQuiet)
	{
		if (!interruptUnits.empty())
		{
			for (const auto &[ref, timeUnits] : interruptUnits)
			{
				const auto it = units.find(ref.id);
				if (it == units.end() || !it->second || it->second->moraleState == MoraleState::Normal)
					continue;
				it->second->beginTurnReset(state, false);
				it->second->setFocus(state, {});
			}
			interruptUnits.clear();
			notifyAction();
			turnEndAllowed = false;
		}
		else if (turnEndAllowed)
			endTurn(state);
	}
}

void Battle::beginTurn(GameState &state)
{
	if (mode == Mode::RealTime)
	{
		LogError("beginTurn called in real time?");
		return;
	}
	const auto active = unitsOf(*this, currentActiveOrganisation);
	for (const auto &unit : active)
		stopAttackPsi(state, *unit);
	beginTurnRoutine(state);
	for (const auto &unit : active)
		unit->beginTurn();
	aiBlock.beginTurnRoutine(state, currentActiveOrganisation);
	for (const auto &org : participants)
		ticksWithoutSeenAction[org] = ticksPerTurn;
	if (auto self = weak_from_this().lock())
		state.queueEvent(std::make_unique<GameBattleEvent>(GameEventType::NewTurn, self));
	else
		LogError("A battle that no shared pointer holds cannot announce its new turn");
}

void Battle::endTurn(GameState &state)
{
	endTurnRoutine(state);
	auto active = std::find(participants.begin(), participants.end(), currentActiveOrganisation);
	if (participants.empty())
		LogError("A battle without participants has no next side");
	else if (active == participants.end())
	{
		LogError("The active side {0} takes no part in the battle: the first participant goes on",
		         currentActiveOrganisation.id);
		currentActiveOrganisation = participants.front();
	}
	else if (std::next(active) == participants.end())
	{
		currentActiveOrganisation = participants.front();
		currentTurn++;
	}
	else
		currentActiveOrganisation = *std::next(active);
	beginTurn(state);
}

void Battle::beginTurnRoutine(GameState &state)
{
	notifyAction();
	turnEndAllowed = false;
	lowMoraleSearchDone = false;
	if (reinforcementsInterval > 0 && currentActiveOrganisation == locationOwner)
		countDownReinforcements(state, ticksPerTurn);
	for (const auto &unit : unitsOf(*this, currentActiveOrganisation))
		unit->updatePeriodicEffects(state);
}

void Battle::endTurnRoutine(GameState &state)
{
	updateHazards(state, 0, true);
	// The per-turn step of items (primed timers counted in turns) belongs to the items' own
	// code, which does not exist yet; timers count down in the items' tick.

	const auto seen = visibleUnits.find(currentActiveOrganisation);
	if (seen == visibleUnits.end())
		return;
	std::set<StateRef<BattleUnit>> seenNow;
	for (const auto &unit : unitsOf(*this, currentActiveOrganisation))
		seenNow.insert(unit->visibleUnits.begin(), unit->visibleUnits.end());
	const auto enemies = visibleEnemies.find(currentActiveOrganisation);
	for (auto it = seen->second.begin(); it != seen->second.end();)
	{
		if (seenNow.count(*it))
		{
			++it;
			continue;
		}
		if (enemies != visibleEnemies.end())
			enemies->second.erase(*it);
		it = seen->second.erase(it);
	}
}

void Battle::giveInterruptChanceToUnits(GameState &state, StateRef<BattleUnit> giver, int reactionValue)
{
	if (mode != Mode::TurnBased)
		return;
	std::vector<sp<BattleUnit>> watchers;
	for (const auto &[id, unit] : units)
		if (unit && unit->visibleEnemies.count(giver))
			watchers.push_back(unit);
	for (const auto &unit : watchers)
		giveInterruptChanceToUnit(state, giver, StateRef<BattleUnit>(&state, unit->id), reactionValue);
}

void Battle::giveInterruptChanceToUnit(GameState &state, StateRef<BattleUnit> giver, StateRef<BattleUnit> receiver,
                                       int reactionValue)
{
	if (mode != Mode::TurnBased)
		return;
	const auto found = units.find(receiver.id);
	if (found == units.end() || !found->second || !found->second->agent)
		return;
	BattleUnit &unit = *found->second;
	if (unit.owner == currentActiveOrganisation)
		return;
	const AIType aiType = unit.getAIType();
	if (aiType == AIType::None || aiType == AIType::Civilian)
		return;
	if (interruptQueue.count(receiver))
		return;
	// A unit whose time units or reactions are zero has no reaction (never a division by zero).
	if (unit.agent->getReactionValue() <= reactionValue)
		return;

	unit.setFocus(state, giver);
	const AIDecision decision = unit.aiList.think(state, unit, true);
	if (decision.isEmpty())
	{
		unit.setFocus(state, {});
		return;
	}
	LogWarning("Interrupting AI {0} for unit {1} decided to {2}", enumName(aiType).value_or("?"), unit.id,
	           decision.getName());
	unit.aiList.reset(state, unit);
	if (interruptQueue.empty())
		state.queueEvent(std::make_unique<GameLocationEvent>(GameEventType::ZoomView, truncatedPosition(unit)));
	interruptQueue.emplace(receiver, unit.agent->getTULimit(reactionValue));
}

} // namespace Vantorel
