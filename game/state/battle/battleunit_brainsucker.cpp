/*
 * Puts one unit onto another by giving it a mission, with a chain of checks in front. Landing and
 * the tile ahead are two ways in, and both pass through the same test of the pair. Until that test
 * succeeds the attacker keeps its missions and its motion, so a refused try costs it nothing.
 */
#include "game/state/battle/battleunit_brainsucker.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include <algorithm>

namespace Vantorel
{

bool isBrainsuckerPrey(const GameState &state, const BattleUnit &unit)
{
	if (!unit.agent || !unit.agent->type)
		return false;
	const auto damageType = state.damage_types.find("DAMAGETYPE_BRAINSUCKER");
	if (damageType == state.damage_types.end() || !damageType->second)
		return false;
	const auto &modifiers = damageType->second->modifiers;
	const auto entry = modifiers.find(unit.agent->type->damage_modifier);
	return entry != modifiers.end() && entry->second > 0;
}

bool canSuckBrain(GameState &state, const BattleUnit &sucker, const BattleUnit &victim)
{
	// The null checks stand here because the lines below, and isBrainsuckerPrey, go through both
	// agents and both owners.
	if (&sucker == &victim || !sucker.isConscious() || !victim.isConscious() || !sucker.agent || !victim.agent ||
	    !victim.agent->type || victim.brainSucker || !sucker.owner || !victim.owner)
		return false;
	const auto &carried = sucker.agent->equipment;
	if (std::none_of(carried.begin(), carried.end(), [](const sp<AEquipment> &item) {
		    return item && item->type && item->type->isBrainsucker();
	    }))
		return false;
	if (sucker.owner->isRelatedTo(victim.owner) != Organisation::Relation::Hostile)
		return false;
	return isBrainsuckerPrey(state, victim);
}

bool trySuckBrain(GameState &state, BattleUnit &sucker, BattleUnit &victim)
{
	if (!canSuckBrain(state, sucker, victim))
		return false;
	// The old missions and the fall are cleared before the new mission starts, so neither goes on
	// moving the unit while it holds its victim.
	sucker.cancelMissions(state, true);
	sucker.launched = false;
	sucker.velocity = {0.0f, 0.0f, 0.0f};
	return sucker.addMissionAndStart(state,
	                                 BattleUnitMission::brainsuck(sucker, StateRef<BattleUnit>(&state, victim.id), 0));
}

bool useBrainsucker(GameState &state, BattleUnit &sucker)
{
	if (!sucker.tileObject)
		return false;
	TileMap &map = sucker.tileObject->getMap();
	// The facing adds to x and y alone, so a unit at (4, 5, 1) facing (1, 0) looks at (5, 5, 1).
	const Vec3<int> ahead = sucker.tilePosition() + Vec3<int>{sucker.facing.x, sucker.facing.y, 0};
	if (!map.tileIsValid(ahead))
		return false;
	// Just the first unit found is tried; if it fails the test, the step ends.
	const auto victims = map.getTile(ahead)->getUnits(true, false, false, sucker.tileObject);
	return !victims.empty() && victims.front() && trySuckBrain(state, sucker, *victims.front());
}

} // namespace Vantorel
