// The battle's end: its outcome recorded for the debriefing (finishBattle), then everything it
// borrowed from the city handed back and the battle let go (exitBattle).
//
// How a battle is handed back
// ---------------------------
// finishBattle counts, once per battle (a second call, as the game state's destructor makes after
// the debriefing, changes nothing):
//  - Captures, only when the player won. The downed (unconscious, not retreated) units of the
//    aliens are taken alive while the home base's alien containment has room for their live
//    species item (free = Base::getCapacityTotal(Aliens) − getCapacityUsed, each alien taking the
//    item's store space); each one taken adds its agent type's score to liveAlienCaptured. The
//    others cannot be held and are lost. Hostile units that are dead, or downed and not taken,
//    leave their carried items (for types with an inventory) and, dead, their corpse item.
//  - Loot, only when the player won: every item lying on the map, every item of the dead or
//    downed hostile units, the corpses and the live aliens taken. Items of other organisations
//    add their type's score to equipmentCaptured; the player's own items (dropped, or carried by
//    the player's dead) come back without score. When the player lost, the player's items on the
//    map and on the units left behind are lost: their score leaves equipmentLost. A weapon's
//    loaded clip travels with it as one more clip. A recovered UFO also yields the equipment it
//    was fitted with (Vehicle::loot: vehicle equipment, or agent items), without score.
//  - Experience, for every unit of the player with an agent: the mission is counted
//    (Agent::countMission), the battle's counters become stat gains for the living
//    (BattleUnit::applyBattleExperience), the agent has fought (no healing before the next day)
//    and may rise one rank (promotedRank); the units promoted are listed for the debriefing.
//  - The campaign score: the battle's total joins totalScore's and weekScore's tactical missions
//    (a skirmish only touches totalScore, which it puts back when left).
//
// exitBattle (running finishBattle first when it has not run):
//  - The player's units: the dead and those left behind die silently (Agent::die) and leave the
//    game as the city removes the dead once the battle is gone (Agent::handleDeath: noted, then
//    erased by the next update's clean-up). Survivors keep their wounds and heal at their base as
//    agents do; they board the player's craft when it can fly home (Agent::enterVehicle) or walk
//    home (a GotoBuilding order, as the city sends agents home); a base's defenders are home.
//  - The craft is ordered home (VehicleMission::gotoBuilding); one that cannot go (destroyed, no
//    engine, crashed) counts as no craft: its crew walks and the loot is left as without a craft.
//  - Loot goes to the home base: directly into the stores in a base defence, else as cargo for
//    the home building. With Vantorel.NewFeature.EnforceCargoLimits the craft takes what its cargo
//    and bio space hold (Cargo::countThatFits), else everything; what is left is taken by the
//    player's other vehicles parked at the building when AllowNearbyVehicleLootPickup is on (each
//    within its own space when limits are enforced; they are ordered home), then waits in the
//    building's cargo for a ferry when AllowBuildingLootDeposit is on; anything still left is lost
//    (logged). Without a craft the building deposit comes first, then the nearby vehicles.
//  - The place: a building the aliens held (raid or extermination) gets back as its crew the
//    aliens still alive and not taken when the player did not win (its crew was moved into the
//    battle); a won UFO recovery destroys the UFO (Vehicle::die, silent); a lost base defence
//    loses the base (Base::die, by enemy forces; losing the last base sets eventFromBattle to
//    GameLost). The event the city shows after the battle is noted in eventFromBattle with the
//    building in missionLocationBattleBuilding.
//  - A skirmish instead removes its set-up: its base and building, the agents and vehicles homed
//    there and its UFO; totalScore's tactical missions and the relations towards the player go
//    back to what they were before it. Nothing is handed to a campaign.
//  - The battle's objects: every unit lets go of its references and its agent of the unit; the
//    agents made for the battle (destroyAfterBattle) leave the game; current_battle is cleared,
//    the battle's tilesets and unit packs are unloaded and the battle is freed with its map. The
//    next GameState::update restores the clock (updateAfterBattle) and the city goes on.
#include "game/state/battle/battle_finish.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/cargo.h"
#include "game/state/city/city.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_schedule.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/gameeventtype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Vantorel
{

Rank promotedRank(Rank current, unsigned int victoryPoints)
{
	const int rank = static_cast<int>(current);
	const int top = static_cast<int>(std::size(rankThresholds)) - 1;
	if (rank < 0 || rank >= top)
		return current;
	return victoryPoints >= rankThresholds[rank + 1] ? static_cast<Rank>(rank + 1) : current;
}

PlayerUnitFate playerUnitFate(const BattleUnit &unit, bool playerWon)
{
	if (unit.isDead())
		return PlayerUnitFate::Dead;
	if (!playerWon && !unit.retreated && !unit.isConscious())
		return PlayerUnitFate::LeftBehind;
	return PlayerUnitFate::Survivor;
}

namespace
{

// The object a reference names, without the lookup's error for an empty reference.
template <typename T> sp<T> resolved(const StateRef<T> &ref) { return ref.id.empty() ? nullptr : ref.getSp(); }

bool isPlayers(const GameState &state, const StateRef<Organisation> &org)
{
	return !org.id.empty() && org.id == state.getPlayer().id;
}

bool isAliens(const GameState &state, const StateRef<Organisation> &org)
{
	return !org.id.empty() && org.id == state.getAliens().id;
}

// A unit the player fights: the aliens, or an organisation hostile to the player.
bool isHostile(const GameState &state, const BattleUnit &unit)
{
	if (unit.owner.id.empty() || isPlayers(state, unit.owner))
		return false;
	if (isAliens(state, unit.owner))
		return true;
	auto player = resolved(state.getPlayer());
	return player && player->isRelatedTo(unit.owner) == Organisation::Relation::Hostile;
}

// The base the battle's agents and loot belong to: the defended base, else the craft's home,
// else the home of the first of the player's agents (identifier order) that has one.
sp<Base> homeBaseOf(GameState &state, Battle &battle)
{
	if (battle.mission_type == Battle::MissionType::BaseDefense)
	{
		if (auto building = resolved(battle.mission_location_building))
			if (auto base = resolved(building->base))
				return base;
	}
	if (auto craft = resolved(battle.player_craft))
		if (auto home = resolved(craft->homeBuilding))
			if (auto base = resolved(home->base))
				return base;
	for (auto &[id, unit] : battle.units)
	{
		if (!unit || !isPlayers(state, unit->owner))
			continue;
		if (auto agent = resolved(unit->agent))
			if (auto home = resolved(agent->homeBuilding))
				if (auto base = resolved(home->base))
					return base;
	}
	return nullptr;
}

// One item (and its loaded clip) into the loot table; the score of each piece is added to
// `score` when given.
void takeItem(std::map<UString, int> &loot, const AEquipment &item, int *score)
{
	auto type = resolved(item.type);
	if (!type)
		return;
	loot[item.type.id]++;
	if (score)
		*score += type->score;
	if (item.payloadType.id.empty() || item.payloadType.id == item.type.id || item.ammo <= 0)
		return;
	if (auto clip = resolved(item.payloadType))
	{
		loot[item.payloadType.id]++;
		if (score)
			*score += clip->score;
	}
}

// The score of an item and its loaded clip.
int itemScore(const AEquipment &item)
{
	int score = 0;
	std::map<UString, int> ignored;
	takeItem(ignored, item, &score);
	return score;
}

// The captures and loot of a won battle (see the top of the file).
void countSpoils(GameState &state, Battle &battle)
{
	auto &score = battle.score;
	auto base = homeBaseOf(state, battle);
	int freeContainment = 0;
	if (base)
		freeContainment = base->getCapacityTotal(FacilityType::Capacity::Aliens) -
		                  base->getCapacityUsed(state, FacilityType::Capacity::Aliens);

	// A recovered craft yields what it was fitted with.
	if (battle.mission_type == Battle::MissionType::UfoRecovery)
		if (auto ufo = resolved(battle.mission_location_vehicle))
			for (auto &piece : ufo->loot)
			{
				if (state.agent_equipment.count(piece.id))
					battle.lootTaken[piece.id]++;
				else if (state.vehicle_equipment.count(piece.id))
					battle.vehicleLootTaken[piece.id]++;
			}
	for (auto &item : battle.items)
	{
		if (!item || !item->item)
			continue;
		const bool own = isPlayers(state, item->item->ownerOrganisation);
		takeItem(battle.lootTaken, *item->item, own ? nullptr : &score.equipmentCaptured);
	}
	for (auto &[id, unit] : battle.units)
	{
		if (!unit)
			continue;
		auto agent = resolved(unit->agent);
		if (!agent)
			continue;
		auto type = resolved(agent->type);
		if (isPlayers(state, unit->owner))
		{
			// The field is the player's: the dead's equipment comes back.
			if (unit->isDead())
				for (auto &item : agent->equipment)
					if (item)
						takeItem(battle.lootTaken, *item, nullptr);
			continue;
		}
		if (!isHostile(state, *unit) || unit->retreated || (unit->isConscious() && !unit->isDead()))
			continue;
		if (!unit->isDead() && isAliens(state, unit->owner) && type)
		{
			auto live = resolved(type->liveSpeciesItem);
			const int space = live ? std::max(live->store_space, 0) : 0;
			if (live && space <= freeContainment)
			{
				freeContainment -= space;
				battle.aliensCaptured.push_back(StateRef<BattleUnit>(&state, id));
				battle.lootTaken[type->liveSpeciesItem.id]++;
				score.liveAlienCaptured += type->score;
			}
			else
				LogInfo("No room in alien containment for the downed \"{0}\": lost", agent->name);
		}
		if (unit->isDead() && type)
			if (resolved(type->deadSpeciesItem))
				battle.lootTaken[type->deadSpeciesItem.id]++;
		if (type && type->inventory)
			for (auto &item : agent->equipment)
				if (item)
					takeItem(battle.lootTaken, *item, &score.equipmentCaptured);
	}
}

// The player's equipment that stays on a lost field.
void countLosses(GameState &state, Battle &battle)
{
	auto &score = battle.score;
	for (auto &item : battle.items)
		if (item && item->item && isPlayers(state, item->item->ownerOrganisation))
			score.equipmentLost -= itemScore(*item->item);
	for (auto &[id, unit] : battle.units)
	{
		if (!unit || !isPlayers(state, unit->owner) || playerUnitFate(*unit, false) == PlayerUnitFate::Survivor)
			continue;
		if (auto agent = resolved(unit->agent))
			for (auto &item : agent->equipment)
				if (item)
					score.equipmentLost -= itemScore(*item);
	}
}

// Experience, stats and ranks of the player's agents.
void recordService(GameState &state, Battle &battle)
{
	for (auto &[id, unit] : battle.units)
	{
		if (!unit || !isPlayers(state, unit->owner))
			continue;
		auto agent = resolved(unit->agent);
		if (!agent)
			continue;
		agent->countMission();
		agent->recentlyFought = true;
		if (unit->isDead())
			continue;
		unit->applyBattleExperience();
		const Rank rank = promotedRank(agent->rank, agent->victoryPoints);
		if (rank != agent->rank)
		{
			agent->rank = rank;
			battle.unitsPromoted.push_back(StateRef<BattleUnit>(&state, id));
		}
	}
}

// --- The hand-back ---

// Orders a vehicle home; false when it cannot go (dead, no home, no city map, or the order was
// refused: no engine, crashed, falling).
bool orderHome(GameState &state, Vehicle &vehicle)
{
	auto city = resolved(vehicle.city);
	if (vehicle.isDead() || vehicle.homeBuilding.id.empty() || !city || !city->map)
		return false;
	return vehicle.setMission(state, VehicleMission::gotoBuilding(state, vehicle, vehicle.homeBuilding));
}

// A survivor of the player on the way home.
void sendAgentHome(GameState &state, Battle &battle, Agent &agent, const sp<Vehicle> &craft)
{
	if (battle.mission_type == Battle::MissionType::BaseDefense)
		return;
	if (craft)
	{
		if (agent.currentVehicle.id == battle.player_craft.id ||
		    agent.enterVehicle(state, StateRef<Vehicle>(&state, battle.player_craft.id)))
			return;
	}
	auto city = resolved(agent.city);
	if (agent.homeBuilding.id.empty() || !city || !city->map)
		return;
	agent.setMission(state, AgentMission::gotoBuilding(state, agent, agent.homeBuilding, false, false));
}

// Loads what fits of the consignment into the vehicle (all of it without the cargo limits); the
// rest stays in `goods`.
void loadInto(Vehicle &vehicle, Cargo &goods, bool enforceLimits)
{
	if (goods.count <= 0)
		return;
	int taken = goods.count;
	if (enforceLimits)
	{
		const bool bio = goods.type == Cargo::Type::Bio;
		const int free = bio ? vehicle.getMaxBio() - vehicle.getBio() : vehicle.getMaxCargo() - vehicle.getCargo();
		taken = goods.countThatFits(free);
	}
	if (taken <= 0)
		return;
	Cargo part = goods;
	part.count = taken;
	goods.count -= taken;
	vehicle.cargo.push_back(std::move(part));
}

// The loot to the home base (see the top of the file).
void deliverLoot(GameState &state, Battle &battle, const sp<Base> &base, const sp<Vehicle> &craft)
{
	if (battle.lootTaken.empty() && battle.vehicleLootTaken.empty())
		return;
	auto home = base ? resolved(base->building) : nullptr;
	if (!home)
	{
		LogWarning("The battle's loot has no base to go to: lost");
		return;
	}
	const StateRef<Building> homeRef(&state, base->building.id);
	const auto player = state.getPlayer();
	// One consignment per kind of item, agent items (and aliens) first, in identifier order.
	std::list<Cargo> consignments;
	for (auto &[id, count] : battle.lootTaken)
		consignments.emplace_back(state, StateRef<AEquipmentType>(&state, id), count, 0, player, homeRef);
	for (auto &[id, count] : battle.vehicleLootTaken)
		consignments.emplace_back(state, StateRef<VEquipmentType>(&state, id), count, 0, player, homeRef);
	if (battle.mission_type == Battle::MissionType::BaseDefense)
	{
		for (auto &goods : consignments)
			goods.arrive(state);
		return;
	}
	const bool enforceLimits = Options::enforceCargoLimitsOption.get();
	auto site = resolved(battle.mission_location_building);
	std::vector<sp<Vehicle>> nearby;
	if (site && Options::allowNearbyVehicleLootPickupOption.get())
	{
		for (auto &ref : site->currentVehicles)
		{
			auto vehicle = resolved(ref);
			if (vehicle && vehicle != craft && !vehicle->isDead() && isPlayers(state, vehicle->owner))
				nearby.push_back(vehicle);
		}
	}
	const bool deposit = site && Options::allowBuildingLootDepositOption.get();
	// Vehicles that took some of the loot, in the building's (identifier) order.
	std::vector<sp<Vehicle>> loaded;
	for (auto &goods : consignments)
	{
		if (craft)
			loadInto(*craft, goods, enforceLimits);
		if (!craft && deposit && goods.count > 0)
		{
			site->cargo.push_back(goods);
			goods.count = 0;
		}
		for (auto &vehicle : nearby)
		{
			const int before = goods.count;
			loadInto(*vehicle, goods, enforceLimits);
			if (goods.count != before && std::find(loaded.begin(), loaded.end(), vehicle) == loaded.end())
				loaded.push_back(vehicle);
		}
		if (deposit && goods.count > 0)
		{
			site->cargo.push_back(goods);
			goods.count = 0;
		}
		if (goods.count > 0)
			LogWarning("No room for {0} of the loot \"{1}\": lost", goods.count, goods.id);
	}
	for (auto &vehicle : loaded)
		orderHome(state, *vehicle);
}

// The aliens that keep a building the player did not clear.
void returnCrew(GameState &state, Battle &battle, Building &building)
{
	for (auto &[id, unit] : battle.units)
	{
		if (!unit || unit->isDead() || !isAliens(state, unit->owner))
			continue;
		auto agent = resolved(unit->agent);
		if (agent && !agent->type.id.empty())
			building.current_crew[StateRef<AgentType>(&state, agent->type.id)]++;
	}
}

// The fate of the place fought at, and the event the city shows afterwards.
void settlePlace(GameState &state, Battle &battle)
{
	state.missionLocationBattleBuilding = battle.mission_location_building;
	auto building = resolved(battle.mission_location_building);
	switch (battle.mission_type)
	{
		case Battle::MissionType::BaseDefense:
			if (battle.playerWon)
			{
				state.eventFromBattle = GameEventType::MissionCompletedBase;
				return;
			}
			// The base falls to the enemy (its own event; the last base lost ends the game).
			state.eventFromBattle = GameEventType::None;
			if (auto base = building ? resolved(building->base) : nullptr)
				base->die(state, false);
			return;
		case Battle::MissionType::RaidHumans:
			state.eventFromBattle = GameEventType::MissionCompletedBuildingRaid;
			break;
		case Battle::MissionType::AlienExtermination:
			state.eventFromBattle = GameEventType::MissionCompletedBuildingNormal;
			break;
		case Battle::MissionType::RaidAliens:
			state.eventFromBattle = GameEventType::MissionCompletedBuildingAlien;
			break;
		case Battle::MissionType::UfoRecovery:
			state.eventFromBattle = GameEventType::MissionCompletedVehicle;
			if (battle.playerWon)
				if (auto ufo = resolved(battle.mission_location_vehicle))
					ufo->die(state, true);
			return;
	}
	// The aliens' crew was moved into the battle; the survivors keep the building.
	if (building && !battle.playerWon && battle.mission_type != Battle::MissionType::RaidAliens)
		returnCrew(state, battle, *building);
}

// A vehicle leaves the game: off its map, out of its building, erased.
void removeVehicle(GameState &state, const UString &id)
{
	auto vehicle = state.vehicles.findObject(id);
	if (!vehicle)
		return;
	vehicle->removeFromMap(state);
	for (auto &ref : std::set<StateRef<Agent>>(vehicle->currentAgents))
		if (auto agent = resolved(ref))
			agent->currentVehicle.clear();
	vehicle->currentAgents.clear();
	if (auto building = resolved(vehicle->currentBuilding))
		building->currentVehicles.erase(StateRef<Vehicle>(&state, id));
	// Its mover, fittings and carried vehicles point back at it, and it at its city: let go of
	// them, or the erased craft keeps itself and the city alive.
	vehicle->mover.reset();
	vehicle->missions.clear();
	vehicle->equipment.clear();
	vehicle->carriedVehicle.clear();
	vehicle->carriedByVehicle.clear();
	vehicle->city.clear();
	vehicle->homeBuilding.clear();
	vehicle->currentBuilding.clear();
	// The tick's schedule counts the vehicles it knows: this one leaves it too.
	if (state.vehicleSchedule)
		state.vehicleSchedule->forget(id, vehicle.get());
	state.vehicles.erase(id);
}

// The skirmish's base, building, agents and vehicles leave; score and relations go back.
void removeSkirmish(GameState &state, Battle &battle)
{
	state.totalScore.tacticalMissions = battle.scoreBeforeSkirmish;
	const auto player = state.getPlayer();
	for (auto &[org, value] : battle.relationshipsBeforeSkirmish)
	{
		if (auto organisation = resolved(org))
			organisation->setRelationTo(player, value);
		if (auto own = resolved(player))
			own->setRelationTo(org, value);
	}
	const UString buildingId = skirmishBuildingId;
	std::vector<UString> agents, vehicles;
	for (auto &[id, agent] : state.agents)
		if (agent && agent->homeBuilding.id == buildingId)
			agents.push_back(id);
	for (auto &[id, vehicle] : state.vehicles)
		if (vehicle && vehicle->homeBuilding.id == buildingId)
			vehicles.push_back(id);
	if (!battle.mission_location_vehicle.id.empty())
		vehicles.push_back(battle.mission_location_vehicle.id);
	for (auto &id : vehicles)
		removeVehicle(state, id);
	for (auto &id : agents)
	{
		auto agent = state.agents.findObject(id);
		agent->die(state, true);
		agent->destroy();
		state.agents.erase(id);
	}
	if (auto base = state.player_bases.findObject(skirmishBaseId))
	{
		for (auto &facility : base->facilities)
			if (facility && !facility->lab.id.empty())
			{
				state.research.labs.erase(facility->lab.id);
				facility->lab.clear();
			}
		base->building.clear();
		state.player_bases.erase(skirmishBaseId);
	}
	if (auto building = state.buildings.findObject(buildingId))
	{
		if (auto city = resolved(building->city))
			std::erase_if(city->buildings, [&](const StateRef<Building> &b) { return b.id == buildingId; });
		building->base.clear();
		building->city.clear();
		building->owner.clear();
		building->currentAgents.clear();
		building->currentVehicles.clear();
		state.buildings.erase(buildingId);
	}
	if (state.current_base.id == skirmishBaseId)
	{
		state.current_base.clear();
		if (!state.player_bases.empty())
			state.current_base = StateRef<Base>(&state, state.player_bases.begin()->first);
	}
}

} // namespace

void Battle::finishBattle(GameState &state)
{
	auto battle = state.current_battle;
	if (!battle)
	{
		LogError("Battle::finishBattle called with no battle!");
		return;
	}
	if (battle->outcomeRecorded)
		return;
	battle->outcomeRecorded = true;
	if (battle->playerWon)
		countSpoils(state, *battle);
	else
		countLosses(state, *battle);
	recordService(state, *battle);
	const int total = battle->score.getTotal();
	state.totalScore.tacticalMissions += total;
	if (!battle->skirmish)
		state.weekScore.tacticalMissions += total;
}

void Battle::exitBattle(GameState &state)
{
	// Held here until the end: the battle (and its map) goes when this reference does.
	auto battle = state.current_battle;
	if (!battle)
	{
		LogError("Battle::exitBattle called with no battle!");
		return;
	}
	if (!battle->outcomeRecorded)
		finishBattle(state);

	std::vector<sp<Agent>> fallen;
	if (battle->skirmish)
		removeSkirmish(state, *battle);
	else
	{
		auto base = homeBaseOf(state, *battle);
		// The craft carries agents and loot only when it can fly home; else they go as without one.
		auto craft = resolved(battle->player_craft);
		if (craft && (battle->mission_type == Battle::MissionType::BaseDefense || !orderHome(state, *craft)))
		{
			if (battle->mission_type != Battle::MissionType::BaseDefense)
				LogWarning("The craft \"{0}\" cannot fly home: its crew walks and the loot stays", craft->name);
			craft.reset();
		}
		for (auto &[id, unit] : battle->units)
		{
			if (!unit || !isPlayers(state, unit->owner))
				continue;
			auto agent = resolved(unit->agent);
			if (!agent)
				continue;
			if (playerUnitFate(*unit, battle->playerWon) == PlayerUnitFate::Survivor)
				sendAgentHome(state, *battle, *agent, craft);
			else
			{
				agent->die(state, true);
				fallen.push_back(agent);
			}
		}
		deliverLoot(state, *battle, base, craft);
		settlePlace(state, *battle);
	}

	// The battle's objects let go of each other; the agents made for it leave.
	std::vector<UString> temporary;
	for (auto &[id, unit] : battle->units)
	{
		if (!unit)
			continue;
		if (auto agent = state.agents.findObject(unit->agent.id))
		{
			agent->unit.clear();
			for (const auto &item : agent->equipment)
				if (item)
					item->ownerUnit.clear();
			if (agent->destroyAfterBattle)
				temporary.push_back(unit->agent.id);
		}
		unit->destroy();
	}
	for (auto &id : temporary)
	{
		if (auto agent = state.agents.findObject(id))
		{
			agent->die(state, true);
			agent->destroy();
		}
		state.agents.erase(id);
	}
	state.current_battle.reset();
	// Its tilesets and unit packs go with it: the next battle loads its own.
	battle->unloadResources(state);

	// Once no battle runs, the dead leave the game the city's way.
	for (auto &agent : fallen)
	{
		agent->deathHandled = false;
		agent->handleDeath(state);
	}
}

} // namespace Vantorel
