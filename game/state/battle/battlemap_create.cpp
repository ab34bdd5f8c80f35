#include "framework/logger.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace Vantorel
{

namespace
{

using AlienCounts = std::map<StateRef<AgentType>, int>;

// The hostiles multiplier as read; a negative one (or not a number) counts as 0, with a warning.
float hostilesMultiplier()
{
	const float value = Options::hostilesMultiplierOption.get();
	if (std::isnan(value) || value < 0.0f)
	{
		LogWarning("Option Vantorel.Cheat.HostilesMultiplier is {0}; taken as 0", value);
		return 0.0f;
	}
	return value;
}

// round(count × multiplier) held to [0, maxHostiles].
int scaledCount(int count, float multiplier)
{
	const double scaled = std::round(static_cast<double>(count) * static_cast<double>(multiplier));
	return static_cast<int>(std::clamp(scaled, 0.0, static_cast<double>(BattleMap::maxHostiles)));
}

int cappedCount(int count) { return std::clamp(count, 0, BattleMap::maxHostiles); }

// The organisation's guard count, 0 for no organisation.
int guardCountOf(GameState &state, const StateRef<Organisation> &org) { return org ? org->getGuardCount(state) : 0; }

// The agents still to be made: each an organisation and a type drawn from a list.
struct PendingAgents
{
	std::list<std::pair<StateRef<Organisation>, StateRef<AgentType>>> pairs;

	// n pairs for the organisation, each type drawn from the list; a list with no types makes
	// none (with an error) instead of drawing from nothing.
	void add(GameState &state, const StateRef<Organisation> &org, const std::list<StateRef<AgentType>> &types,
	         int n)
	{
		if (n <= 0)
			return;
		if (types.empty() || !org)
		{
			LogError("No agent types to draw {0} agents of \"{1}\" from", n, org.id);
			return;
		}
		for (int i = 0; i < n; i++)
			pairs.emplace_back(org, pickRandom(state.rng, types));
	}
};

// Appends a new agent of the type for the organisation; false (logged by the generator) when
// none could be made.
bool appendNewAgent(GameState &state, std::list<StateRef<Agent>> &agents, const StateRef<Organisation> &org,
                    const StateRef<AgentType> &type)
{
	auto agent = state.agent_generator.createAgent(state, org, type);
	if (!agent)
		return false;
	agents.push_back(agent);
	return true;
}

// For each type of the map in key order, round(count × m) aliens, at most maxHostiles in all.
void appendAliens(GameState &state, std::list<StateRef<Agent>> &agents, const AlienCounts *aliens, float m)
{
	if (!aliens)
		return;
	int made = 0;
	for (const auto &[type, count] : *aliens)
		for (int i = 0, n = scaledCount(count, m); i < n && made < BattleMap::maxHostiles; i++)
			if (appendNewAgent(state, agents, state.getAliens(), type))
				made++;
}

// The defenders of a base, at most maxHostiles: the crews of the craft parked in its building,
// the soldiers in the building, then the base's other staff.
void appendDefenders(GameState &state, std::list<StateRef<Agent>> &agents, const StateRef<Building> &building)
{
	std::set<UString> taken;
	for (const auto &a : agents)
		taken.insert(a.id);
	int count = 0;
	auto take = [&](const StateRef<Agent> &agent) {
		if (count >= BattleMap::maxHostiles || !agent || !taken.insert(agent.id).second)
			return;
		agents.push_back(agent);
		count++;
	};
	for (const auto &vehicle : building->currentVehicles)
		if (vehicle)
			for (const auto &agent : vehicle->currentAgents)
				take(agent);
	for (const auto &[id, agent] : state.agents)
		if (agent && agent->currentBuilding == building && agent->type &&
		    agent->type->role == AgentType::Role::Soldier)
			take(StateRef<Agent>(&state, id));
	for (const auto &[id, agent] : state.agents)
		if (agent && agent->homeBuilding == building && agent->type && agent->type->role != AgentType::Role::Soldier)
			take(StateRef<Agent>(&state, id));
}

// The agents of `list` that `kept` does not hold are noted for deletion.
void deleteAgentsNotIn(GameState &state, const std::list<StateRef<Agent>> &list, const std::list<StateRef<Agent>> &kept)
{
	std::set<UString> keep;
	for (const auto &a : kept)
		keep.insert(a.id);
	for (const auto &a : list)
		if (!keep.count(a.id))
			state.agentsDeathNote.insert(a.id);
}

} // namespace

sp<Battle> BattleMap::createBattle(GameState &state, StateRef<Organisation> opponent,
                                   std::list<StateRef<Agent>> &agents, const AlienCounts *aliens, const int *guards,
                                   const int *civilians, StateRef<Vehicle> player_craft, StateRef<Building> building)
{
	if (!building)
	{
		LogError("No building to fight in");
		return {};
	}
	const float m = hostilesMultiplier();
	const auto player = state.getPlayer();
	const auto alienOrg = state.getAliens();
	const auto civilianOrg = state.getCivilian();
	const bool opponentIsAliens = opponent == alienOrg;

	Battle::MissionType missionType;
	StateRef<BattleMap> map;
	if (building->base && building->owner == player)
	{
		missionType = Battle::MissionType::BaseDefense;
		map = StateRef<BattleMap>(&state, UString{"BATTLEMAP_37base"});
	}
	else
	{
		missionType = !opponentIsAliens                ? Battle::MissionType::RaidHumans
		              : building->owner != alienOrg ? Battle::MissionType::AlienExtermination
		                                            : Battle::MissionType::RaidAliens;
		map = building->battle_map;
	}
	if (!map)
	{
		LogError("Building \"{0}\" has no battle map", building.id);
		return {};
	}

	// The hostile aliens: a crew taken from the building leaves it empty.
	std::optional<AlienCounts> fromCrew;
	const AlienCounts *alienCounts = aliens;
	switch (missionType)
	{
		case Battle::MissionType::BaseDefense:
			if (opponentIsAliens && !aliens)
			{
				fromCrew = building->current_crew;
				building->current_crew.clear();
			}
			break;
		case Battle::MissionType::RaidAliens:
			if (!aliens)
				alienCounts = &building->preset_crew;
			break;
		default:
			if (!aliens)
			{
				fromCrew = building->current_crew;
				building->current_crew.clear();
			}
			break;
	}
	if (fromCrew)
		alienCounts = &*fromCrew;

	PendingAgents pending;
	const auto civilianCount = [&] {
		return cappedCount(civilians ? *civilians : guardCountOf(state, civilianOrg));
	};
	switch (missionType)
	{
		case Battle::MissionType::BaseDefense:
			if (!fromCrew && opponent)
				pending.add(state, opponent, opponent->guard_types_human,
				            scaledCount(guards ? *guards : guardCountOf(state, opponent), m));
			break;
		case Battle::MissionType::RaidHumans:
			if (building->owner)
				pending.add(state, opponent, building->owner->guard_types_human,
				            scaledCount(guards ? *guards : guardCountOf(state, building->owner), m));
			break;
		case Battle::MissionType::AlienExtermination:
		{
			int g = 0;
			if (guards)
				g = *guards;
			else if (building->owner && player &&
			         building->owner->isRelatedTo(player) == Organisation::Relation::Hostile)
				g = guardCountOf(state, building->owner);
			if (building->owner)
				pending.add(state, building->owner, building->owner->guard_types_human, scaledCount(g, m));
			if (civilianOrg)
				pending.add(state, civilianOrg, civilianOrg->guard_types_human, civilianCount());
			break;
		}
		case Battle::MissionType::RaidAliens:
			if (civilianOrg)
				pending.add(state, civilianOrg, civilianOrg->guard_types_alien, civilianCount());
			break;
		case Battle::MissionType::UfoRecovery:
			break;
	}

	const auto agentsBefore = agents;
	if (missionType == Battle::MissionType::BaseDefense)
		appendDefenders(state, agents, building);
	const auto withDefenders = agents;
	appendAliens(state, agents, alienCounts, m);
	for (const auto &[org, type] : pending.pairs)
		appendNewAgent(state, agents, org, type);

	auto battle = map->buildBattle(state, building->owner, opponent, agents, player_craft, missionType, building, {});
	if (!battle)
	{
		// Nothing of a battle that was not made stays: the agents made for it go, the crew returns.
		deleteAgentsNotIn(state, agents, withDefenders);
		state.cleanUp();
		agents = agentsBefore;
		if (fromCrew)
			building->current_crew = *fromCrew;
	}
	return battle;
}

sp<Battle> BattleMap::createBattle(GameState &state, StateRef<Organisation> opponent,
                                   std::list<StateRef<Agent>> &agents, const AlienCounts *aliens,
                                   StateRef<Vehicle> player_craft, StateRef<Vehicle> target_craft)
{
	if (!target_craft || !target_craft->type)
	{
		LogError("No craft to fight at");
		return {};
	}
	const float m = hostilesMultiplier();
	auto map = target_craft->type->battle_map;
	if (!map)
	{
		LogError("Craft \"{0}\" has no battle map", target_craft.id);
		return {};
	}
	const auto agentsBefore = agents;
	appendAliens(state, agents, aliens ? aliens : &target_craft->type->crew_downed, m);
	auto battle = map->buildBattle(state, target_craft->owner, opponent, agents, player_craft,
	                               Battle::MissionType::UfoRecovery, {}, target_craft);
	if (!battle)
	{
		deleteAgentsNotIn(state, agents, agentsBefore);
		state.cleanUp();
		agents = agentsBefore;
	}
	return battle;
}

sp<Battle> BattleMap::buildBattle(GameState &state, StateRef<Organisation> propertyOwner,
                                  StateRef<Organisation> opponent, std::list<StateRef<Agent>> &agents,
                                  StateRef<Vehicle> player_craft, Battle::MissionType mission_type,
                                  StateRef<Building> mission_location_building,
                                  StateRef<Vehicle> mission_location_vehicle)
{
	// The part types tell which walls are doors while the map is filled.
	loadTilesets(state);
	// Each attempt keeps its own doors, civilian flag and agents (the guardians it made), so a
	// rejected attempt leaves nothing in the battle that is taken.
	struct Attempt
	{
		sp<Battle> battle;
		DoorCandidates doors;
		bool spawnCivilians = false;
		std::list<StateRef<Agent>> agents;
	};
	std::optional<Attempt> taken;
	bool noBaseLayout = false;
	for (int size = 0; size < 4; size++)
	{
		SectorGrid grid;
		Vec3<int> gridSize{0, 0, 0};
		if (mission_type == Battle::MissionType::BaseDefense)
		{
			if (!generateBase(grid, gridSize, state, mission_location_building))
			{
				LogError("Map {0}: no base layout in building \"{1}\"; the battle is not made", id,
				         mission_location_building.id);
				noBaseLayout = true;
				break;
			}
		}
		else if (!generateMap(grid, gridSize, state, static_cast<GenerationSize>(size)))
			continue;
		Attempt attempt;
		attempt.agents = agents;
		attempt.battle = fillMap(attempt.doors, attempt.spawnCivilians, grid, gridSize, state, propertyOwner, opponent,
		                         attempt.agents, mission_type, player_craft, mission_location_building,
		                         mission_location_vehicle);
		if (!attempt.battle)
		{
			deleteAgentsNotIn(state, attempt.agents, agents);
			continue;
		}
		const bool passed = attempt.battle->initialMapCheck(state, attempt.agents);
		if (taken)
			deleteAgentsNotIn(state, taken->agents, agents);
		taken = std::move(attempt);
		if (passed)
			break;
	}
	if (!taken)
	{
		if (!noBaseLayout)
			LogError("Map {0}: its sectors were arranged and filled at no size; the battle is not made", id);
		unloadSectorTiles();
		state.cleanUp();
		return {};
	}
	auto battle = taken->battle;
	agents = std::move(taken->agents);
	linkDoors(battle, taken->doors, state);
	fillSquads(battle, taken->spawnCivilians, state, agents);
	initVisibility(battle);
	battle->loadResources(state);
	unloadSectorTiles();
	if (auto player = state.getPlayer(); player && opponent)
		player->current_relations[opponent] = -100.0f;
	return battle;
}

void BattleMap::fillSquads(const sp<Battle> &battle, bool spawnCivilians, GameState &state,
                           std::list<StateRef<Agent>> &agents)
{
	if (!battle)
		return;
	auto &participants = battle->participants;
	auto join = [&](const StateRef<Organisation> &org) {
		if (org && std::find(participants.begin(), participants.end(), org) == participants.end())
			participants.push_back(org);
	};
	join(state.getPlayer());
	const auto civilianOrg = state.getCivilian();
	for (auto it = agents.begin(); it != agents.end();)
	{
		const auto &agent = *it;
		if (!agent)
		{
			++it;
			continue;
		}
		if (!spawnCivilians && civilianOrg && agent->owner == civilianOrg)
		{
			state.agentsDeathNote.insert(agent.id);
			it = agents.erase(it);
			continue;
		}
		join(agent->owner);
		for (auto &item : agent->equipment)
			if (item)
				item->ownerOrganisation = agent->owner;
		if (auto unit = battle->addUnit(state, agent))
			unit->updateDisplayedItem(state);
		++it;
	}
	for (const auto &org : participants)
	{
		battle->forces[org];
		std::list<sp<BattleUnit>> eligible;
		for (const auto &[unitId, unit] : battle->units)
			if (unit && unit->owner == org && !unit->retreated && unit->agent && unit->agent->type &&
			    unit->agent->type->allowsDirectControl)
				eligible.push_back(unit);
		// A side of more than 18 units is left for the player to put into squads before the
		// battle (and during it); the threes and the sixes below are for smaller sides only.
		if (eligible.size() > 18)
			continue;
		auto fill = [&](int squad, int upTo) {
			for (const auto &unit : eligible)
			{
				if (battle->forces[org].getSquadSize(squad) >= upTo)
					return;
				if (unit->squadNumber == -1)
					unit->assignToSquad(*battle, squad);
			}
		};
		auto unassigned = [&] {
			return std::count_if(eligible.begin(), eligible.end(),
			                     [](const sp<BattleUnit> &u) { return u->squadNumber == -1; });
		};
		for (int squad = 0; squad < BattleForces::squadCount; squad++)
			if (unassigned() > 1)
				fill(squad, 3);
		for (int squad = 0; squad < BattleForces::squadCount; squad++)
			fill(squad, BattleForces::squadSize);
	}
	state.cleanUp();
}

} // namespace Vantorel
