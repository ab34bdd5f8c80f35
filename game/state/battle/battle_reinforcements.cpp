// Units that join a running battle: the location owner's reinforcements on the free spawner
// tiles, and the placement of a new unit at a point of the map.
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/battle/ai/unitai_list.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_battleunit.h"
#include <set>

namespace Vantorel
{

namespace
{
// A side never has more units in play than this through reinforcements.
constexpr int maxUnitsInPlay = 36;
// One reinforcement step places at most this many units.
constexpr int maxUnitsPerStep = 4;
} // namespace

void Battle::spawnReinforcements(GameState &state)
{
	if (!locationOwner)
		return;
	const auto &types = locationOwner->guard_types_reinforcements;
	if (types.empty())
		return;
	int inPlay = 0;
	for (const auto &[id, unit] : units)
		if (unit && unit->owner == locationOwner && !unit->retreated && !unit->isDead())
			inPlay++;
	if (inPlay >= maxUnitsInPlay)
		return;

	std::set<Vec3<int>> candidates;
	for (const auto &part : map_parts)
	{
		if (!part || part->destroyed || !part->type || !part->type->reinforcementSpawner)
			continue;
		const Vec3<int> tile{static_cast<int>(part->position.x), static_cast<int>(part->position.y),
		                     static_cast<int>(part->position.z)};
		if (map)
		{
			const Tile *t = map->getTile(tile);
			if (!t || t->getUnitIfPresent(true))
				continue;
		}
		candidates.insert(tile);
	}

	int placed = 0;
	while (placed < maxUnitsPerStep && inPlay < maxUnitsInPlay && !candidates.empty())
	{
		const Vec3<int> tile = pickRandom(state.rng, candidates);
		candidates.erase(tile);
		const StateRef<AgentType> type = pickRandom(state.rng, types);
		const BodyState bodyState =
		    type && type->bodyType ? type->bodyType->getFirstAllowedState() : BodyState::Standing;
		placeUnitAtSpawn(state, locationOwner, type,
		                 Vec3<float>{tile} + Vec3<float>{0.5f, 0.5f, 0.1f}, {0, 0}, bodyState, BodyState::Standing);
		// A tile that could not take a unit is used up all the same: the step always ends.
		placed++;
		inPlay++;
	}
}

sp<BattleUnit> Battle::placeUnitAtSpawn(GameState &state, StateRef<Organisation> owner, StateRef<AgentType> type,
                                        Vec3<float> position, Vec2<int> facing, BodyState bodyState,
                                        BodyState targetBodyState)
{
	const StateRef<Agent> agent = state.agent_generator.createAgent(state, owner, type);
	if (!agent)
	{
		LogError("No unit of type {0} for {1} can be placed: the agent could not be made", type.id, owner.id);
		return nullptr;
	}
	agent->city = state.current_city;
	const sp<BattleUnit> unit = addUnit(state, agent);
	if (!unit)
	{
		LogError("No unit could be made for the new agent {0}", agent.id);
		return nullptr;
	}
	unit->position = position;
	if (map)
	{
		unit->tileObject = map->addObjectToMap(unit);
		unit->setPosition(state, position);
	}
	unit->falling = true;

	if (facing == Vec2<int>{0, 0})
	{
		const auto &body = agent->type ? agent->type->bodyType : StateRef<AgentBodyType>{};
		const int appearance = agent->appearance;
		if (body && appearance >= 0 && appearance < static_cast<int>(body->allowed_facing.size()) &&
		    !body->allowed_facing[appearance].empty())
			facing = pickRandom(state.rng, body->allowed_facing[appearance]);
		else
		{
			facing.x = static_cast<int>(randomBelow(state.rng, 2));
			facing.y = static_cast<int>(randomBelow(state.rng, 2));
			if (facing == Vec2<int>{0, 0})
				facing = {0, 1};
		}
	}
	unit->facing = facing;
	unit->goalFacing = facing;
	unit->turning_animation_ticks_remaining = 0;
	unit->refreshUnitVision(state);

	unit->setBodyState(state, bodyState);
	unit->addMission(state, BattleUnitMission::changeStance(*unit, targetBodyState));
	unit->assignToSquad(*this, -1);
	unit->refreshVisionAndInterrupts(state);
	initUnitAIList(state, *unit);
	// The battle's common images and sounds are read from the game state by the unit itself.
	return unit;
}

void Battle::removeScanner(GameState &, AEquipment &item)
{
	if (!item.battleScanner.id.empty())
		scanners.erase(item.battleScanner.id);
	item.battleScanner.clear();
}

} // namespace Vantorel
