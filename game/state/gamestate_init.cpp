// Preparing a game state for play: the set-up after every load and new game, the player's
// starting base with its staff, craft and stores, the organisations' new-game step and the
// reference checks of a loaded world.
#include "framework/configfile.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation_detail.h"
#include "game/state/city/research.h"
#include "game/state/city/scenery.h"
#include "game/state/city/startingbaselayout.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_schedule.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_hooks.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/unitstate.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <cmath>
#include <set>

namespace Vantorel
{

namespace
{

// The most starting agents of one role; a larger count from the data is held to it with an Error.
constexpr unsigned int maxInitialAgentsPerRole = 100;

const UString humanCityId = "CITYMAP_HUMAN";

// The ten weekly rating rules of a campaign whose data gives none.
const std::vector<std::pair<int, int>> defaultRatingRules = {
    {-1600, -4}, {-800, -5}, {-400, -10}, {0, -15}, {12800, 4}, {6400, 5}, {3200, 8}, {1600, 12}, {800, 16}, {400, 20}};

// A cheat multiplier below zero (or not a number) would turn damage and growth around; it is
// held at zero.
void clampCheatMultiplier(ConfigOptionFloat &option)
{
	const float value = option.get();
	if (std::isnan(value) || value < 0.0f)
	{
		LogWarning("Option {0}.{1} is {2}; using 0", option.getSection(), option.getName(), value);
		config().set(option.getKey(), 0.0f);
	}
}

// The player's agents train where they are weakest: the body while any physical stat is below 31,
// else the mind.
TrainingAssignment startingTraining(const Agent &agent)
{
	const auto &s = agent.current_stats;
	const int weakest = std::min({s.health, s.accuracy, s.reactions, s.speed, s.stamina, s.bravery, s.strength});
	return weakest < 31 ? TrainingAssignment::Physical : TrainingAssignment::Psi;
}

} // namespace

UString formatAsCurrency(int amount)
{
	const UString text = toString(amount);
	return Options::formatAsCurrencyOption.get() ? addThousandsSeparators(text) : text;
}

UString GameState::getPlayerBalanceText() const
{
	auto org = organisations.findObject(player.id);
	return formatAsCurrency(org ? org->balance : 0);
}

bool GameState::appendGameState(const UString &path)
{
	LogInfo("Appending gamestate \"{0}\"", path);
	return loadGame(host ? host->resolvePath(path) : path);
}

std::vector<StateRef<Building>> GameState::getValidStartingBaseBuildings() const
{
	std::vector<StateRef<Building>> valid;
	auto city = cities.findObject(humanCityId);
	if (!city)
		return valid;
	for (const auto &ref : city->buildings)
	{
		auto building = buildings.findObject(ref.id);
		if (!building || building->hasInitialAliens || !base_layouts.findObject(building->base_layout.id))
			continue;
		valid.emplace_back(this, ref.id);
	}
	return valid;
}

namespace
{

// Staff, craft and stores of the player's new base; the base is stored and current afterwards.
void populateBase(GameState &state, const sp<Base> &base, const sp<Building> &building)
{
	const StateRef<Building> buildingRef(&state, StateObject<Building>::getId(state, building));
	OrganisationDetail::setBuildingOwner(state, buildingRef, state.player);
	building->base = StateRef<Base>(&state, StateObject<Base>::getId(state, base));
	state.current_base = building->base;

	auto city = state.cities.findObject(building->city.id);
	if (city)
	{
		for (const auto &[vehicleType, equipmentTypes] : state.initial_vehicles)
		{
			auto vehicle = city->createVehicle(state, vehicleType, state.player, buildingRef);
			if (!vehicle)
				continue;
			vehicle->homeBuilding = vehicle->currentBuilding;
			for (const auto &equipmentType : equipmentTypes)
			{
				auto equipment = vehicle->addEquipment(state, equipmentType);
				if (equipment && equipmentType)
					equipment->ammo = equipmentType->max_ammo;
			}
		}
	}

	for (const auto &[type, count] : state.initial_vehicle_equipment)
		base->inventoryVehicleEquipment[type.id] += static_cast<unsigned int>(std::max(count, 0));
	for (const auto &[type, count] : state.initial_vehicle_ammo)
		base->inventoryVehicleAmmo[type.id] += static_cast<unsigned int>(std::max(count, 0));
	for (const auto &[id, count] : state.initial_base_agent_equipment)
		base->inventoryAgentEquipment[id] += static_cast<unsigned int>(std::max(count, 0));

	auto equipmentSets = state.initial_agent_equipment.begin();
	for (const auto &[role, wanted] : state.initial_agents)
	{
		unsigned int count = wanted;
		if (count > maxInitialAgentsPerRole)
		{
			LogError("{0} starting agents of role {1} held to {2}", count, static_cast<int>(role),
			         maxInitialAgentsPerRole);
			count = maxInitialAgentsPerRole;
		}
		for (unsigned int i = 0; i < count; ++i)
		{
			StateRef<Agent> agent;
			try
			{
				agent = state.agent_generator.createAgentForStartingBase(state, state.player, role);
			}
			catch (const std::exception &e)
			{
				LogError("No starting agent of role {0}: {1}", static_cast<int>(role), e.what());
				break;
			}
			if (!agent)
				continue;
			if (agent->type && agent->type->canTrain)
				agent->assignTraining(startingTraining(*agent));
			agent->homeBuilding = buildingRef;
			agent->city = building->city;
			agent->enterBuilding(state, buildingRef);
			if (role != AgentType::Role::Soldier || equipmentSets == state.initial_agent_equipment.end())
				continue;
			for (const auto &itemType : *equipmentSets)
			{
				if (!itemType)
					continue;
				if (itemType->type == AEquipmentType::Type::Armor)
					agent->addEquipmentByType(state, itemType, AgentType::getArmorSlotType(itemType->body_part), false);
				else
					agent->addEquipmentByType(state, itemType, false);
			}
			++equipmentSets;
		}
	}

	if (city)
	{
		const auto &b = building->bounds;
		city->cityViewScreenCenter = {static_cast<float>(b.p0.x + b.p1.x) / 2.0f,
		                              static_cast<float>(b.p0.y + b.p1.y) / 2.0f, 1.0f};
	}
}

// The new base in the building, stored under the next base number.
sp<Base> createStartingBase(GameState &state, const sp<Building> &building)
{
	const auto number = state.player_bases.size() + 1;
	auto base = std::make_shared<Base>(state, StateRef<Building>(&state, StateObject<Building>::getId(state, building)));
	base->name = format("Base {0}", number);
	state.player_bases[format("{0}{1}", StateObject<Base>::getPrefix(), number)] = base;
	return base;
}

} // namespace

bool GameState::fillPlayerStartingProperty(const UString &buildingId,
                                           const std::optional<std::vector<std::pair<UString, Vec2<int>>>> &facilities)
{
	const auto valid = getValidStartingBaseBuildings();
	if (std::none_of(valid.begin(), valid.end(), [&](const StateRef<Building> &b) { return b.id == buildingId; }))
	{
		LogError("Invalid starting base building ID {0}", buildingId);
		return false;
	}
	auto building = buildings.findObject(buildingId);
	auto layoutType = base_layouts.findObject(building->base_layout.id);
	StartingBaseLayout layout(*this, *layoutType);
	if (!layout.isValid())
		return false;
	if (facilities)
	{
		for (const auto &[typeId, cell] : *facilities)
		{
			if (!layout.add(typeId, cell))
			{
				LogWarning("Invalid starting facility placement: {0} at {1}", typeId, format("{{{0},{1}}}", cell.x, cell.y));
				return false;
			}
		}
		if (!layout.isComplete())
			return false;
	}

	setCurrentCity(StateRef<City>(this, humanCityId));
	auto base = createStartingBase(*this, building);
	building->base = StateRef<Base>(this, StateObject<Base>::getId(*this, base));
	if (facilities)
	{
		auto ordered = *facilities;
		std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
		for (const auto &[typeId, cell] : ordered)
			base->buildFacility(*this, StateRef<FacilityType>(this, typeId), cell, true);
	}
	else
		base->startingBase(*this);
	populateBase(*this, base, building);
	return true;
}

bool GameState::fillPlayerStartingProperty()
{
	if (!cities.findObject(humanCityId))
	{
		LogError("Missing human city map for campaign start");
		return false;
	}
	setCurrentCity(StateRef<City>(this, humanCityId));
	auto ref = pickStartingBaseBuilding();
	auto building = buildings.findObject(ref.id);
	if (!building)
		return false;
	auto base = createStartingBase(*this, building);
	building->base = StateRef<Base>(this, StateObject<Base>::getId(*this, base));
	base->startingBase(*this);
	populateBase(*this, base, building);
	return true;
}

void GameState::setupNewGameOrganisations()
{
	auto &hooks = gameStateHooks();
	const uint64_t now = gameTime.getTicks();
	for (auto &idOrganisationEntry : organisations)
	{
		const auto &id = idOrganisationEntry.first;
		auto &organisation = idOrganisationEntry.second;
		if (!organisation)
			continue;
		runGuarded("Organisation new game", id, [&] {
			if (hooks.organisationVehiclePark)
				hooks.organisationVehiclePark(*this, *organisation);
			if (hooks.organisationHirableAgents)
				hooks.organisationHirableAgents(*this, *organisation);
			for (auto &mission : organisation->recurring_missions[StateRef<City>(this, humanCityId)])
			{
				const auto &pattern = mission.pattern;
				uint64_t r = 0;
				if (pattern.maxIntervalRepeat > pattern.minIntervalRepeat)
				{
					const uint64_t spread = pattern.maxIntervalRepeat - pattern.minIntervalRepeat;
					r = spread == UINT64_MAX ? rng() : randomBelow64(rng, spread + 1);
				}
				mission.time += now + r - pattern.minIntervalRepeat / 2;
			}
		});
	}
}

void GameState::initState()
{
	auto &hooks = gameStateHooks();
	// Vehicles loaded or set up anew are all looked at again by the next tick.
	VehicleSchedule::reset(*this);
	// Prices and chances are computed from the difficulty; a save may hold any number.
	if (difficulty < 0 || difficulty > 4)
	{
		LogError("Difficulty {0} is outside 0 to 4; using {1}", difficulty, std::clamp(difficulty, 0, 4));
		difficulty = std::clamp(difficulty, 0, 4);
	}
	// A save may place facilities outside the base grid: they go, each with an Error.
	for (auto &[id, base] : player_bases)
	{
		if (base)
			base->dropMisplacedFacilities();
	}
	if (current_battle && hooks.battleInit)
		runGuarded("Battle set-up", "current battle", [&] { hooks.battleInit(*this, *current_battle); });

	for (auto &idCityEntry : cities)
	{
		const auto &id = idCityEntry.first;
		auto &city = idCityEntry.second;
		if (!city)
			continue;
		runGuarded("City set-up", id, [&] {
			city->initCity(*this);
			if (newGame)
			{
				city->fillRoadSegmentMap(*this);
				city->initialSceneryLinkUp();
			}
			else
				city->checkRoadNetwork(*this);
		});
		for (auto &vehicleIdVehicleEntry : vehicles)
		{
			const auto &vehicleId = vehicleIdVehicleEntry.first;
			auto &vehicle = vehicleIdVehicleEntry.second;
			if (!vehicle || vehicle->city.id != id)
				continue;
			runGuarded("Vehicle set-up", vehicleId, [&] {
				if (!vehicle->currentBuilding && !vehicle->betweenDimensions && city->map && !vehicle->tileObject)
					city->map->addObjectToMap(*this, vehicle);
				if (city_common_image_list)
					vehicle->strategyImages = city_common_image_list->strategyImages;
				vehicle->setupMover();
			});
		}
		if (city->portals.empty())
			runGuarded("City portals", id, [&] { city->generatePortals(*this); });
	}

	AEquipmentType::linkAmmoTypes(*this);
	for (auto &[id, agentType] : agent_types)
	{
		if (agentType)
			agentType->commonSampleList = battle_common_sample_list;
	}
	for (auto &[id, agent] : agents)
	{
		if (!agent)
			continue;
		agent->leftHandItem = agent->getFirstItemInSlot(EquipmentSlotType::LeftHand, false);
		agent->rightHandItem = agent->getFirstItemInSlot(EquipmentSlotType::RightHand, false);
		// What an agent carries is its own, whatever the save named as the item's owner.
		for (const auto &item : agent->equipment)
			if (item)
				item->ownerAgent = StateRef<Agent>(this, id);
	}

	if (agent_salary.empty())
		agent_salary = {{AgentType::Role::Soldier, 600},
		                {AgentType::Role::Physicist, 800},
		                {AgentType::Role::BioChemist, 800},
		                {AgentType::Role::Engineer, 800}};
	if (agent_fired_penalty.empty())
		agent_fired_penalty = {{AgentType::Role::Soldier, 0},
		                       {AgentType::Role::Physicist, 0},
		                       {AgentType::Role::BioChemist, 0},
		                       {AgentType::Role::Engineer, 0}};
	if (weekly_rating_rules.empty())
		weekly_rating_rules = defaultRatingRules;

	if (newGame)
	{
		updateHumanCityEconomy();
		updateHumanCityEconomy();
	}
	research.updateTopicList();
	validate();
	skipTurboCalculations = Options::skipTurboMovementOption.get();
	clampCheatMultiplier(Options::damageInflictedMultiplierOption);
	clampCheatMultiplier(Options::damageReceivedMultiplierOption);
	clampCheatMultiplier(Options::hostilesMultiplierOption);
	clampCheatMultiplier(Options::statGrowthMultiplierOption);
}

// The checks of a loaded world: every research dependency names a topic, every scenery type's
// damaged and dropped tiles exist, every building's function, owner and layout exist, every
// vehicle's and agent's type exists, every agent body type has a height for each living body state
// it allows and every agent type an armour value for each body part. Each failing object is logged
// once, with its identifier and the first reference or entry that failed; nothing is changed but
// a ring of carried vehicles, whose closing link is cut (with an error).
bool GameState::validate() const
{
	bool ok = true;
	const auto fail = [&](const UString &what, const UString &id, const UString &ref) {
		LogError("Validation: {0} {1} refers to missing \"{2}\"", what, id, ref);
		ok = false;
	};
	for (const auto &idTopicEntry : research.topics)
	{
		const auto &id = idTopicEntry.first;
		const auto &topic = idTopicEntry.second;
		if (!topic)
			continue;
		const auto missing = [&]() -> const UString * {
			for (const auto &dependency : topic->dependencies.research)
				for (const auto &other : dependency.topics)
					if (!research.topics.findObject(other.id))
						return &other.id;
			return nullptr;
		}();
		if (missing)
			fail("research topic", id, *missing);
	}
	for (const auto &[id, tile] : scenery_tile_types)
	{
		if (!tile)
			continue;
		if (!tile->damagedTile.id.empty() && !scenery_tile_types.findObject(tile->damagedTile.id))
			fail("scenery tile type", id, tile->damagedTile.id);
	}
	for (const auto &[id, city] : cities)
	{
		if (!city)
			continue;
		for (const auto &[position, tile] : city->initial_tiles)
		{
			if (!scenery_tile_types.findObject(tile.id))
			{
				fail("city", id, tile.id);
				break;
			}
		}
	}
	for (const auto &[id, building] : buildings)
	{
		if (!building)
			continue;
		if (!building->function.id.empty() && !building_functions.findObject(building->function.id))
			fail("building", id, building->function.id);
		else if (!building->owner.id.empty() && !organisations.findObject(building->owner.id))
			fail("building", id, building->owner.id);
		else if (!building->base_layout.id.empty() && !base_layouts.findObject(building->base_layout.id))
			fail("building", id, building->base_layout.id);
	}
	for (const auto &[id, vehicle] : vehicles)
	{
		if (vehicle && !vehicle_types.findObject(vehicle->type.id))
			fail("vehicle", id, vehicle->type.id);
	}
	for (const auto &[id, agent] : agents)
	{
		if (agent && !agent_types.findObject(agent->type.id))
			fail("agent", id, agent->type.id);
	}
	// Every body a living unit can take needs a height (the hit location and the throw origin
	// divide by it) and every body part an armour value. A missing entry is reported once per type,
	// naming the first gap; the unit reads it as 0. A dead body is never hit nor throws, so Dead
	// needs no height.
	for (const auto &[id, body] : agent_body_types)
	{
		if (!body)
			continue;
		for (const auto bodyState : body->allowed_body_states)
		{
			if (bodyState == BodyState::Dead || body->height.contains(bodyState))
				continue;
			LogError("Validation: agent body type {0} has no height for body state {1}", id,
			         UString{enumName(bodyState).value_or("Unknown")});
			ok = false;
			break;
		}
	}
	for (const auto &[id, type] : agent_types)
	{
		if (!type)
			continue;
		for (const auto &[bodyPart, name] : EnumTable<BodyPart>::values)
		{
			if (type->armor.contains(bodyPart))
				continue;
			LogError("Validation: agent type {0} has no armour for body part {1}", id, UString{name});
			ok = false;
			break;
		}
	}
	// Carry links that come back round (A carries B carries A, or A itself) would recurse without
	// end when the carrier dies: the link that closes the ring is cut.
	for (const auto &[id, vehicle] : vehicles)
	{
		std::set<UString> chain{id};
		sp<Vehicle> carrier = vehicle;
		UString carrierId = id;
		while (carrier && !carrier->carriedVehicle.id.empty())
		{
			const UString next = carrier->carriedVehicle.id;
			if (chain.insert(next).second)
			{
				carrier = vehicles.findObject(next);
				carrierId = next;
				continue;
			}
			LogError("Validation: vehicle {0} carries {1}, which carries it in turn: the link is cut", carrierId, next);
			if (auto carried = vehicles.findObject(next); carried && carried->carriedByVehicle.id == carrierId)
				carried->carriedByVehicle.clear();
			carrier->carriedVehicle.clear();
			ok = false;
			break;
		}
	}
	return ok;
}

} // namespace Vantorel
