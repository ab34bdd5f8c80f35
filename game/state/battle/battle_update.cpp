// The battle's tick: turns or reinforcements, then every object of the battle in a fixed order,
// the tactical AI's decisions, vision and the line-of-sight blocks.
#include "game/state/battle/ai/tacticalai.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battledoor.h"
#include "game/state/battle/battleitem_map.h"
#include "game/state/battle/battlescanner.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunittilehelper.h"
#include "game/state/city/doodad.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace Vantorel
{

namespace
{

// A scanner's tick: it stays on its holder's tile and its traces of movement fade with the ticks
// passed (a fresh trace of 288 is gone after two seconds).
void updateScanner(BattleScanner &scanner, unsigned int ticks)
{
	if (scanner.holder && scanner.holder->tileObject)
		scanner.lastPosition = scanner.holder->tilePosition();
	scanner.updateTicksAccumulated += ticks;
	bool changed = false;
	for (int &trace : scanner.movementTicks)
	{
		if (trace <= 0)
			continue;
		trace = static_cast<int>(std::max<int64_t>(0, int64_t{trace} - ticks));
		changed = true;
	}
	if (changed)
		scanner.version++;
}

} // namespace

void Battle::countDownReinforcements(GameState &state, int64_t ticksPassed)
{
	// 64 bits: a long interval or a long step cannot wrap the countdown.
	int64_t countdown = int64_t{ticksUntilNextReinforcement} - ticksPassed;
	while (countdown < 1)
	{
		countdown += reinforcementsInterval;
		spawnReinforcements(state);
	}
	ticksUntilNextReinforcement = static_cast<int>(std::min<int64_t>(countdown, std::numeric_limits<int>::max()));
}

void Battle::update(GameState &state, unsigned int ticks)
{
	if (missionEndTimer != 0)
	{
		missionEndTimer++;
		ticksWithoutAction = 0;
		for (const auto &org : participants)
			ticksWithoutSeenAction[org] = 0;
	}

	if (mode == Mode::TurnBased)
		updateTurnBased(state);
	else if (reinforcementsInterval > 0)
		countDownReinforcements(state, ticks);

	updateProjectiles(state, ticks);

	for (auto &[id, door] : doors)
		if (door)
			door->update(state, ticks);

	// A doodad may take itself off the list during its tick: the next one is taken first.
	for (auto it = doodads.begin(); it != doodads.end();)
	{
		const sp<Doodad> doodad = *it++;
		if (doodad)
			doodad->update(state, ticks);
	}

	updateHazards(state, ticks);
	updateExplosions(state, ticks);
	updateMapParts(state, ticks);

	// An item may leave the list (picked up, exploded) during any item's tick.
	if (!items.empty())
	{
		const std::vector<sp<BattleItem>> current(items.begin(), items.end());
		for (const auto &item : current)
			if (item)
				updateItem(state, *item, ticks);
	}

	for (auto &[id, scanner] : scanners)
		if (scanner)
			updateScanner(*scanner, ticks);

	// A unit's tick may place new units (spawners) but never removes one from the map of units.
	for (auto &[id, unit] : units)
		if (unit)
			unit->update(state, ticks);

	executeTacticalDecisions(state);

	updateVision(state);

	updateLosBlocksForUnitKinds(*this, ticks);
}

void Battle::executeTacticalDecisions(GameState &state)
{
	for (const auto &[group, decision] : aiBlock.think(state))
		executeGroupAIDecision(state, decision, group);
}

} // namespace Vantorel
