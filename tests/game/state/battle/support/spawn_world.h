#pragma once

// A battle made ready for entry: the unit world's open map (every tile of level 0 standing room,
// the levels above open air), the player's side and a hostile one, units waiting off the map at
// (-1, -1, -1) and line-of-sight blocks the tests lay out.

#include "game/state/battle/battle.h"
#include "game/state/battle/battleforces.h"
#include "game/state/battle/battlemapsector.h"
#include "game/state/shared/agent.h"
#include "support/battleunit_world.h"
#include <memory>
#include <utility>

namespace Vantorel::TestSupport
{

class SpawnWorld : public BattleUnitWorld
{
  public:
	explicit SpawnWorld(Vec3<int> mapSize = {20, 20, 3}) : BattleUnitWorld(mapSize, false)
	{
		state.player = us;
		battle->participants = {us, them};
		setHostile(true);
		addBody("AGENTBODYTYPE_LARGE", true, false, 70);
		addBody("AGENTBODYTYPE_FLYER", false, true, 32);
	}

	// A body type: standing (and flying) allowed, of the height.
	void addBody(const UString &id, bool large, bool flying, int maxHeight)
	{
		auto body = std::make_shared<AgentBodyType>();
		body->allowed_body_states = {BodyState::Standing, BodyState::Downed, BodyState::Dead};
		if (flying)
			body->allowed_body_states.insert(BodyState::Flying);
		body->allowed_movement_states = {MovementState::None, MovementState::Normal, MovementState::Running};
		body->large = large;
		body->maxHeight = maxHeight;
		body->height = {{BodyState::Standing, maxHeight}, {BodyState::Flying, maxHeight}};
		state.agent_body_types[id] = body;
	}

	// An agent type of the body with the AI kind (and an inventory unless told otherwise).
	StateRef<AgentType> addType(const UString &id, const UString &body, AIType ai, bool inventory = true)
	{
		auto type = std::make_shared<AgentType>();
		type->name = id;
		type->bodyType = StateRef<AgentBodyType>(&state, body);
		type->aiType = ai;
		type->inventory = inventory;
		state.agent_types[id] = type;
		return {&state, id};
	}

	// A unit of the side and type waiting off the map; squad -1 leaves it out of the squads, else
	// it joins the squad's end in the side's forces.
	sp<BattleUnit> addWaiting(StateRef<Organisation> owner, StateRef<AgentType> type, int squad = -1)
	{
		const int n = static_cast<int>(battle->units.size()) + 1;
		auto agent = std::make_shared<Agent>();
		agent->type = type;
		agent->name = format("Waiting {0}", n);
		agent->current_stats.health = agent->modified_stats.health = 50;
		agent->current_stats.speed = agent->modified_stats.speed = 40;
		agent->modified_stats.time_units = 3;
		agent->current_stats.morale = agent->modified_stats.morale = 100;
		agent->owner = owner;
		const UString agentId = format("AGENT_W{0:03}", n);
		state.agents[agentId] = agent;
		auto unit = std::make_shared<BattleUnit>();
		unit->id = format("BATTLEUNIT_W{0:03}", n);
		unit->agent = StateRef<Agent>(&state, agentId);
		unit->owner = owner;
		unit->squadNumber = -1;
		unit->position = {-1.0f, -1.0f, -1.0f};
		battle->units[unit->id] = unit;
		agent->unit = StateRef<BattleUnit>(&state, unit->id);
		if (squad >= 0)
			battle->forces[owner].insert(squad, unit);
		return unit;
	}

	// A line-of-sight block over [start, end) of the spawn side and priority, for small walkers
	// unless told otherwise.
	sp<BattleMapSector::LineOfSightBlock> addBlock(Vec3<int> start, Vec3<int> end, SpawnType side, int priority = 1)
	{
		auto block = std::make_shared<BattleMapSector::LineOfSightBlock>();
		block->start = start;
		block->end = end;
		block->spawn_type = side;
		block->spawn_priority = priority;
		block->spawn_walking_units = true;
		battle->losBlocks.push_back(block);
		return block;
	}

	// Every unit back off the map, as before the spawn.
	void unplaceAll()
	{
		for (auto &[id, unit] : battle->units)
		{
			unit->position = {-1.0f, -1.0f, -1.0f};
			unit->retreated = false;
		}
	}
};

// The tile a unit stands on.
inline Vec3<int> tileOf(const BattleUnit &unit) { return unit.tilePosition(); }

// Whether the tile lies in the block's box.
inline bool inBlock(Vec3<int> t, const BattleMapSector::LineOfSightBlock &b)
{
	return t.x >= b.start.x && t.y >= b.start.y && t.z >= b.start.z && t.x < b.end.x && t.y < b.end.y &&
	       t.z < b.end.z;
}

} // namespace Vantorel::TestSupport
