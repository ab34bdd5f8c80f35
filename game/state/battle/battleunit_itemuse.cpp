/*
 * Switches, triggers or applies what a unit carries in its hands, and treats wounds. useItem first
 * checks that the item is in the unit's own hand, then acts by its kind: devices flip their inUse
 * flag, explosive kinds go through killUnit, and the brainsucker is handed on. Real-time and
 * turn-based battles part ways in both functions, the latter paying in time units before anything
 * changes.
 */
#include "game/state/battle/battleunit_itemuse.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlescanner.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_brainsucker.h"
#include "game/state/battle/battleunit_death.h"
#include "game/state/battle/battleunit_detail.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include <algorithm>

namespace Vantorel
{

bool useItem(GameState &state, BattleUnit &u, const sp<AEquipment> &item)
{
	const bool held = item && u.agent && item->ownerAgent.id == u.agent.id &&
	                  (item->equippedSlotType == EquipmentSlotType::RightHand ||
	                   item->equippedSlotType == EquipmentSlotType::LeftHand);
	if (!held || !item->type)
	{
		LogError("Unit {0} attempting to use item that is not in hand or does not belong to us?", u.id);
		return false;
	}
	switch (item->type->type)
	{
		case AEquipmentType::Type::MotionScanner:
			if (item->inUse)
			{
				// Without a battle there is no list of scanners to leave, so only the item's own
				// reference is cleared.
				if (state.current_battle)
					state.current_battle->removeScanner(state, *item);
				else
					item->battleScanner.clear();
			}
			else if (BattleUnitDetail::realTime(state))
			{
				if (state.current_battle)
				{
					// The scanner follows the unit holding it.
					item->ownerUnit = StateRef<BattleUnit>(&state, u.id);
					state.current_battle->addScanner(state, *item);
				}
			}
			else if (!u.spendTU(state, u.initialTU * 10 / 100))
			{
				LogWarning("Notify unsufficient TU for motion scanner");
				return false;
			}
			item->inUse = !item->inUse;
			return true;
		case AEquipmentType::Type::MindShield:
			item->inUse = !item->inUse;
			// Comes after the switch so that the speed is worked out with the new state.
			u.agent->updateSpeed();
			return true;
		case AEquipmentType::Type::MediKit:
			item->inUse = !item->inUse;
			return true;
		case AEquipmentType::Type::Brainsucker:
			useBrainsucker(state, u);
			return false;
		case AEquipmentType::Type::Popper:
		case AEquipmentType::Type::Spawner:
			// The violent flag is what makes killUnit set off a carried popper; no attacker is
			// given, so no one is credited with the kill.
			killUnit(state, u, {}, true);
			return true;
		default:
			return false;
	}
}

bool useMedikit(GameState &state, BattleUnit &u, BodyPart part)
{
	const auto wound = u.fatalWounds.find(part);
	if (wound == u.fatalWounds.end() || wound->second <= 0)
		return false;
	if (BattleUnitDetail::realTime(state))
	{
		// Only marks the part; no wound is closed and no time units are spent here.
		u.isHealing = true;
		u.healingBodyPart = part;
		return true;
	}
	// Rounded down: 60 time units cost 22.
	if (!u.spendTU(state, u.initialTU * 375 / 1000))
	{
		LogWarning("Notify unsufficient TU for medikit");
		return false;
	}
	wound->second--;
	if (u.agent)
		u.agent->modified_stats.health =
		    std::min(u.agent->current_stats.health, u.agent->modified_stats.health + 5);
	return true;
}

} // namespace Vantorel
