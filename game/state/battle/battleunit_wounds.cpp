/*
 * Applies bleeding and medikit treatment to a unit in fixed steps. updateWounds gathers ticks and
 * calls woundStep for each full step; woundStep can also be called alone and does not touch the
 * clock. Death and collapse are handed to killUnit and dropDown.
 */
#include "game/state/battle/battleunit_wounds.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_death.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <cstdint>

namespace Vantorel
{

namespace
{
bool hasOpenWound(const BattleUnit &u)
{
	return std::any_of(u.fatalWounds.begin(), u.fatalWounds.end(), [](const auto &w) { return w.second > 0; });
}
} // namespace

void woundStep(GameState &state, BattleUnit &u)
{
	if (!u.agent || u.isDead())
	{
		u.isHealing = false;
		return;
	}
	auto &stats = u.agent->modified_stats;
	int64_t bleeding = 0;
	// Summed before the treatment closes a wound, so the treated part does not bleed in the step
	// that ends its treatment.
	for (const auto &[part, wounds] : u.fatalWounds)
		if (wounds > 0 && !(u.isHealing && part == u.healingBodyPart))
			bleeding += wounds;
	if (u.isHealing)
	{
		auto wound = u.fatalWounds.find(u.healingBodyPart);
		if (wound != u.fatalWounds.end() && wound->second > 0)
		{
			wound->second--;
			// Health 28 of 30 rises to 30, not 33; health already above the maximum is not
			// lowered.
			stats.health = static_cast<int>(std::min<int64_t>(
			    std::max(stats.health, u.agent->current_stats.health),
			    int64_t{stats.health} + BattleUnitWounds::healthPerWoundClosed));
		}
		if (wound == u.fatalWounds.end() || wound->second <= 0)
			u.isHealing = false;
	}
	if (bleeding == 0)
		return;
	// Read before the loss, so that a unit already unconscious does not drop again.
	const bool wasConscious = u.isConscious();
	stats.health = static_cast<int>(std::max<int64_t>(int64_t{stats.health} - bleeding, INT32_MIN));
	if (u.isDead())
		killUnit(state, u, {}, false);
	else if (wasConscious && !u.isConscious())
		dropDown(state, u);
}

void updateWounds(GameState &state, BattleUnit &u, unsigned int ticks)
{
	if (!u.agent || u.isDead())
	{
		u.isHealing = false;
		u.woundTicksAccumulated = 0;
		return;
	}
	if (!u.isHealing && !hasOpenWound(u))
	{
		u.woundTicksAccumulated = 0;
		return;
	}
	// With 500 on the clock, an update of 1000 ticks adds 576, takes one step and leaves 500.
	u.woundTicksAccumulated += std::min(ticks, BattleUnitWounds::woundStepTicks);
	while (u.woundTicksAccumulated >= BattleUnitWounds::woundStepTicks)
	{
		u.woundTicksAccumulated -= BattleUnitWounds::woundStepTicks;
		woundStep(state, u);
		if (u.isDead())
		{
			u.woundTicksAccumulated = 0;
			return;
		}
	}
}

} // namespace Vantorel
