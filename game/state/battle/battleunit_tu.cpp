// A battle unit's time units, turns and the experience it turns into stat gains.
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_detail.h"
#include "game/state/battle/battleunit_wounds.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{
bool turnBased(const GameState &state)
{
	// No battle at all counts as not turn-based, so callers may use current_battle freely after a
	// true result.
	return state.current_battle && state.current_battle->mode == Battle::Mode::TurnBased;
}
} // namespace

bool BattleUnit::canAffordTU(GameState &state, int cost, bool ignoreKneelReserve, bool ignoreShotReserve) const
{
	// Time units bind only a conscious unit in a turn-based battle; otherwise any cost is
	// affordable.
	if (!turnBased(state) || !isConscious())
		return true;
	if (state.current_battle->currentActiveOrganisation != owner)
	{
		// Acting out of turn: an interrupt spends no reserve.
		ignoreKneelReserve = true;
		ignoreShotReserve = true;
	}
	// Reserves raise the bar without being part of the price: cost 10 with a kneel reserve and a
	// shot reserve of 20 needs 38 units, yet spendTU takes only 10.
	int needed = cost;
	if (!ignoreKneelReserve && reserve_kneel_mode != KneelingMode::None)
		needed += 8;
	if (!ignoreShotReserve && reserve_shot_mode != ReserveShotMode::None)
		needed += reserveShotCost;
	return agent->modified_stats.time_units >= needed;
}

bool BattleUnit::spendTU(GameState &state, int cost, bool ignoreKneelReserve, bool ignoreShotReserve,
                         bool allowInterrupt)
{
	// A cost of 0 returns here, so it neither notifies the battle nor gives others a chance to
	// interrupt.
	if (!turnBased(state) || !isConscious() || cost == 0)
		return true;
	if (!canAffordTU(state, cost, ignoreKneelReserve, ignoreShotReserve))
		return false;
	// The points are gone before others are told, so whoever interrupts meets the unit with its
	// reduced time units.
	agent->modified_stats.time_units -= cost;
	auto &battle = *state.current_battle;
	const StateRef<BattleUnit> self(&state, id);
	battle.notifyAction(tilePosition(), self);
	if (allowInterrupt)
		battle.giveInterruptChanceToUnits(state, self, agent->getReactionValue());
	return true;
}

void BattleUnit::refreshReserveCost(GameState &state)
{
	// Cleared first, so each early return below leaves no reserve behind.
	reserveShotCost = 0;
	if (reserve_shot_mode == ReserveShotMode::None || !agent)
		return;
	sp<AEquipment> weapon = agent->getFirstItemInSlot(EquipmentSlotType::RightHand, false);
	// The right hand is preferred; the left counts only when the right holds nothing that can
	// fire.
	if (!weapon || !weapon->canFire(state))
	{
		weapon = agent->getFirstItemInSlot(EquipmentSlotType::LeftHand, false);
		if (weapon && !weapon->canFire(state))
			weapon.reset();
	}
	if (!weapon)
		return;
	// Priced from the turn's starting time units, not from what is left. The cast needs both enums
	// to keep matching values.
	reserveShotCost = weapon->getFireCost(static_cast<WeaponAimingMode>(reserve_shot_mode), initialTU);
}

void BattleUnit::beginTurn()
{
	tilesMoved = 0;
	if (!agent)
		return;
	// initialTU copies the refilled value, so it must be set after the refill.
	agent->modified_stats.time_units = agent->modified_stats.speed;
	initialTU = agent->modified_stats.time_units;
	// A front mission waiting for time units may go on now that they are refilled.
	if (!missions.empty() && missions.front()->type == BattleUnitMission::Type::AcquireTU)
		missions.front()->allowContinue = true;
}

// A turn's start bleeds the unit's open wounds once and lowers its stun (the real-time clocks of
// both do not run in turns), so a stunned unit gets up after a few of its side's turns.
void BattleUnit::updatePeriodicEffects(GameState &state)
{
	if (!state.current_battle || state.current_battle->mode != Battle::Mode::TurnBased)
		return;
	woundStep(state, *this);
	BattleUnitDetail::recoverFromStun(state, *this, BattleUnitDetail::stunRecoveryPerTurn);
}

void BattleUnit::beginTurnReset(GameState &state, bool giveInterrupt)
{
	if (!agent)
		return;
	agent->modified_stats.time_units = 0;
	if (giveInterrupt && state.current_battle)
		state.current_battle->giveInterruptChanceToUnits(state, StateRef<BattleUnit>(&state, id),
		                                                 agent->getReactionValue());
}

void BattleUnit::applyBattleExperience()
{
	if (!agent || !agent->type || !agent->type->canTrain)
		return;
	auto &stats = agent->current_stats;
	const auto &xp = experience;
	if (stats.accuracy < 96 && xp.accuracyHits > 0)
	{
		// Hits count in whole fours: 10 hits make 2, and at accuracy 56 that is 0.40 × 2 = 0.8,
		// rounded up to 1. Three hits give nothing.
		const int gain =
		    static_cast<int>(std::ceil((96 - stats.accuracy) / 100.0 * static_cast<double>(xp.accuracyHits / 4)));
		stats.accuracy = std::min(stats.accuracy + gain, 96);
	}
	if (stats.reactions < 100 && xp.reactionHits > 0 && stats.reactions > 0)
	{
		// 130 hits at reactions 40 give 3. The check for reactions above 0 guards this division.
		const int gain = std::min(xp.reactionHits / stats.reactions, 5);
		stats.reactions = std::min(stats.reactions + gain, 100);
	}
	// Spending 900 with stamina 400 gives 45 / 20 = 2: speed rises by 2 and stamina by 20.
	const int s = xp.staminaSpent / 20;
	const int t = stats.stamina / 20;
	if (s > 0 && t > 0 && s / t > 0)
	{
		if (stats.speed < 100)
			stats.speed = std::min(stats.speed + std::min(s / t, 5), 100);
		if (stats.stamina < 2000)
			stats.stamina = std::min(stats.stamina + (s / t) * 10, 2000);
	}
	if (xp.killScore > 0)
	{
		if (stats.health < 100)
		{
			const int gain = xp.killScore >= 30 ? 2 : xp.killScore >= 15 ? 1 : 0;
			const int raised = std::min(stats.health + gain, 100);
			// Modified health rises by the same amount, so damage already taken stays the same.
			agent->modified_stats.health += raised - stats.health;
			stats.health = raised;
		}
		// Bravery rises while it is below twice the score: a score of 25 lifts 40 to 50 but leaves
		// 50 alone.
		if (stats.bravery < 100 && !(stats.bravery > 0 && stats.bravery >= 2 * xp.killScore))
			stats.bravery = std::min(stats.bravery + 10, 100);
	}
	agent->updateModifiedStats();
}

} // namespace Vantorel
