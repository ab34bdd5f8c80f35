/*
 * Brings a campaign from loaded mod data to an entered battle, stopping at the first step found to
 * have failed, with the reason in world.failure. The finders take the first match in the state's
 * maps, so the same data gives the same choice. makeBattleScreenWorld starts the campaign, chooses
 * a building and a crew, makes the agents, arms them if asked, and hands them to Battle.
 */
#include "support/battle_screen_world.h"
#include "game/state/battle/battlemap.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicletype.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/ui/general/framework_gamehost.h"
#include <algorithm>

namespace Vantorel::TestSupport
{

StateRef<VehicleType> alienCraftType(GameState &state)
{
	for (const auto &[id, type] : state.vehicle_types)
		if (type && !type->crew_downed.empty() && state.battle_maps.count(type->battle_map.id))
			return {&state, id};
	return {};
}

StateRef<Building> raidBuilding(GameState &state)
{
	for (const auto &[id, building] : state.buildings)
	{
		// The map id is looked up first, so battle_map is dereferenced below only for a building
		// whose map the data holds.
		if (!building || building->owner == state.getPlayer() || building->owner == state.getAliens() ||
		    !state.battle_maps.count(building->battle_map.id))
			continue;
		const auto &sectors = building->battle_map->sectors;
		// all_of is true of an empty range, hence the separate check for no sectors.
		if (!sectors.empty() && std::all_of(sectors.begin(), sectors.end(), [](const auto &entry) {
			    return entry.second && entry.second->size == Vec3<int>{1, 1, 1};
		    }))
			return {&state, id};
	}
	return {};
}

std::list<StateRef<Agent>> newPlayerAgents(GameState &state, int count, bool soldiers)
{
	std::list<StateRef<Agent>> list;
	StateRef<AgentType> type;
	for (const auto &[id, t] : state.agent_types)
		if (t && t->allowsDirectControl && (!soldiers || (t->playable && t->role == AgentType::Role::Soldier)))
		{
			type = StateRef<AgentType>(&state, id);
			break;
		}
	if (!type || state.player_bases.empty())
		return list;
	const auto base = state.player_bases.begin()->second;
	// A refused agent is skipped, so the list can come out shorter than count;
	// makeBattleScreenWorld compares the two.
	for (int i = 0; i < count; i++)
		if (auto agent = state.agent_generator.createAgent(state, state.getPlayer(), type))
		{
			agent->homeBuilding = agent->currentBuilding = base->building;
			list.push_back(agent);
		}
	return list;
}

StateRef<AEquipmentType> clipWeaponType(GameState &state)
{
	for (const auto &[id, type] : state.agent_equipment)
		if (type && type->type == AEquipmentType::Type::Weapon && !type->ammo_types.empty())
			return {&state, id};
	return {};
}

bool armAgent(GameState &state, Agent &agent, const StateRef<AEquipmentType> &weapon)
{
	if (!weapon || weapon->ammo_types.empty())
		return false;
	auto held = agent.addEquipmentByType(state, weapon, EquipmentSlotType::RightHand, true);
	if (!held)
		return false;
	StateRef<AEquipmentType> clip = *weapon->ammo_types.begin();
	// Success means that the clip went into the weapon just placed, not another item, and that the
	// weapon now has ammo.
	return agent.addEquipmentAsAmmoByType(clip) == held && held->ammo > 0;
}

BattleScreenWorld makeBattleScreenWorld(const BattleScreenWorldOptions &options)
{
	BattleScreenWorld world;
	world.state = std::make_shared<GameState>();
	auto &state = *world.state;
	// Comes before loadMods, so the loading and the steps after it run with a host in place.
	attachToFramework(state);
	state.difficulty = 1;
	state.loadMods();
	if (!state.startGame())
	{
		world.failure = "the campaign did not start";
		return world;
	}
	state.initState();
	if (!state.fillPlayerStartingProperty())
	{
		world.failure = "the campaign has no starting base";
		return world;
	}
	state.setupNewGameOrganisations();
	auto building = raidBuilding(state);
	if (!building)
	{
		world.failure = "no building with a battle map";
		return world;
	}
	// Stays empty without aliens; beginBattle is still given the alien organisation.
	std::map<StateRef<AgentType>, int> crew;
	if (options.aliens)
	{
		auto craftType = alienCraftType(state);
		if (!craftType)
		{
			world.failure = "no alien craft type with a downed crew";
			return world;
		}
		crew = craftType->crew_downed;
		// The named type replaces the craft's whole crew, so the default alienCount gives 3 units
		// of it. A craft type must still be found, even though its crew is not used then.
		if (!options.alienType.empty())
			crew = {{StateRef<AgentType>(&state, UString(options.alienType)), options.alienCount}};
	}
	world.agents = newPlayerAgents(state, options.agents, options.armed);
	if (static_cast<int>(world.agents.size()) != options.agents)
	{
		world.failure = "the player's agents were not made";
		return world;
	}
	if (options.armed)
	{
		const auto weapon = clipWeaponType(state);
		for (auto &agent : world.agents)
			if (!agent || !armAgent(state, *agent, weapon))
			{
				world.failure = "an agent could not be armed with " + weapon.id;
				return world;
			}
	}
	// A copy goes to beginBattle, so world.agents keeps the full list for the test whatever is
	// done to this one.
	auto agents = world.agents;
	const int none = 0;
	Battle::beginBattle(state, false, state.getAliens(), agents, &crew, &none, &none, {}, building);
	if (!state.current_battle)
	{
		world.failure = "the battle was not begun in " + building.id;
		return world;
	}
	// Set before enterBattle, so that the battle is entered in the chosen mode.
	state.current_battle->setMode(options.mode);
	Battle::enterBattle(state);
	return world;
}

} // namespace Vantorel::TestSupport
