#include "game/state/city/base.h"
#include "framework/logger.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/organisation_detail.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <set>

namespace Vantorel
{

const StateRefMap<Base> *StateObjectTraits<Base>::holder(const GameState &state) { return &state.player_bases; }

const StateRefMap<BaseLayout> *StateObjectTraits<BaseLayout>::holder(const GameState &state)
{
	return &state.base_layouts;
}

namespace
{

constexpr int gridSize = 8;

UString errorName(Base::BuildError error) { return UString{enumName(error).value_or("Unknown")}; }

int clampToInt(int64_t value)
{
	return static_cast<int>(
	    std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Whether the facility's square covers the cell (in 64 bits: the position comes from a save).
bool covers(const Facility &facility, Vec2<int> cell)
{
	const int64_t size = facility.size();
	return cell.x >= facility.pos.x && cell.x < int64_t{facility.pos.x} + size && cell.y >= facility.pos.y &&
	       cell.y < int64_t{facility.pos.y} + size;
}

// Whether the facility's square lies inside the base grid.
bool insideGrid(const Facility &facility)
{
	const int64_t size = facility.size();
	return size > 0 && facility.pos.x >= 0 && facility.pos.y >= 0 && int64_t{facility.pos.x} + size <= gridSize &&
	       int64_t{facility.pos.y} + size <= gridSize;
}

bool hasLabCapacity(FacilityType::Capacity capacity)
{
	return capacity == FacilityType::Capacity::Chemistry || capacity == FacilityType::Capacity::Physics ||
	       capacity == FacilityType::Capacity::Workshop;
}

} // namespace

CorridorGrid makeCorridorGrid(const BaseLayout &layout)
{
	CorridorGrid grid(gridSize, std::vector<bool>(gridSize, false));
	for (const auto &rect : layout.baseCorridors)
	{
		const int x0 = std::max(rect.p0.x, 0);
		const int x1 = std::min(rect.p1.x, gridSize);
		const int y0 = std::max(rect.p0.y, 0);
		const int y1 = std::min(rect.p1.y, gridSize);
		for (int x = x0; x < x1; x++)
		{
			for (int y = y0; y < y1; y++)
				grid[x][y] = true;
		}
	}
	return grid;
}

bool BaseLayout::fitsGrid(const CorridorGrid &grid, Vec2<int> cell, int size)
{
	if (size < 1 || size > gridSize)
		return false;
	if (cell.x < 0 || cell.y < 0 || cell.x > gridSize - size || cell.y > gridSize - size)
		return false;
	for (int x = cell.x; x < cell.x + size; x++)
	{
		if (static_cast<size_t>(x) >= grid.size())
			return false;
		for (int y = cell.y; y < cell.y + size; y++)
		{
			if (static_cast<size_t>(y) >= grid[x].size() || !grid[x][y])
				return false;
		}
	}
	return true;
}

int roundsPerClip(const AEquipmentType &type)
{
	if (type.type != AEquipmentType::Type::Ammo)
		return 1;
	if (type.max_ammo <= 0)
	{
		// Once for each type: the stores and trading screens ask for every row and every frame.
		static std::mutex reportedMutex;
		static std::set<UString> reported;
		const std::lock_guard lock(reportedMutex);
		if (reported.insert(type.id).second)
			LogWarning("Ammunition \"{0}\" has max_ammo {1}: counted as one round per clip", type.id, type.max_ammo);
		return 1;
	}
	return type.max_ammo;
}

Base::Base(GameState &state, StateRef<Building> buildingRef) : building(std::move(buildingRef))
{
	if (building && building->base_layout)
		corridors = makeCorridorGrid(*building->base_layout);
	else
		corridors = CorridorGrid(gridSize, std::vector<bool>(gridSize, false));
	const StateRef<FacilityType> lift{&state, UString{"FACILITYTYPE_ACCESS_LIFT"}};
	const Vec2<int> liftCell = building && building->base_layout ? building->base_layout->baseLift : Vec2<int>{0, 0};
	if (canBuildFacility(lift, liftCell, true) != BuildError::NoError)
	{
		LogError("Building {0} has invalid lift location", building ? building->name : building.id);
		return;
	}
	buildFacility(state, lift, liftCell, true);
}

sp<Facility> Base::getFacilitiesAt(Vec2<int> cell) const
{
	for (const auto &facility : facilities)
	{
		if (facility && covers(*facility, cell))
			return facility;
	}
	return {};
}

Base::BuildError Base::canBuildFacility(StateRef<FacilityType> type, Vec2<int> cell, bool free) const
{
	if (!type)
		return BuildError::OutOfBounds;
	if (!BaseLayout::fitsGrid(corridors, cell, type->size))
		return BuildError::OutOfBounds;
	for (int x = cell.x; x < cell.x + type->size; x++)
	{
		for (int y = cell.y; y < cell.y + type->size; y++)
		{
			if (getFacilitiesAt({x, y}))
				return BuildError::Occupied;
		}
	}
	if (!free)
	{
		if (!building)
		{
			LogError("Building disappeared");
			return BuildError::OutOfBounds;
		}
		if (!building->owner)
		{
			LogError("Building \"{0}\" has no owner to pay", building.id);
			return BuildError::NoMoney;
		}
		if (static_cast<int64_t>(building->owner->balance) - type->buildCost < 0)
			return BuildError::NoMoney;
	}
	return BuildError::NoError;
}

void Base::buildFacility(GameState &state, StateRef<FacilityType> type, Vec2<int> cell, bool free)
{
	const BuildError error = canBuildFacility(type, cell, free);
	if (error != BuildError::NoError)
	{
		LogWarning("Error when trying to build facility: {0}", errorName(error));
		return;
	}
	auto facility = std::make_shared<Facility>(type);
	facility->pos = cell;
	facilities.push_back(facility);
	if (!free)
	{
		if (building && building->owner)
			building->owner->balance = clampToInt(static_cast<int64_t>(building->owner->balance) - type->buildCost);
		else
			LogError("Building disappeared");
		facility->buildTime = type->buildTime;
	}
	if (type->capacityAmount > 0 && hasLabCapacity(type->capacityType))
	{
		auto lab = std::make_shared<Lab>();
		lab->size = type->size > 1 ? ResearchTopic::LabSize::Large : ResearchTopic::LabSize::Small;
		switch (type->capacityType)
		{
			case FacilityType::Capacity::Chemistry:
				lab->type = ResearchTopic::Type::BioChem;
				break;
			case FacilityType::Capacity::Physics:
				lab->type = ResearchTopic::Type::Physics;
				break;
			default:
				lab->type = ResearchTopic::Type::Engineering;
				break;
		}
		const UString id = Lab::generateObjectID(state);
		state.research.labs[id] = lab;
		facility->lab = StateRef<Lab>{&state, id};
	}
}

Base::BuildError Base::canDestroyFacility(GameState &state, Vec2<int> cell) const
{
	auto facility = getFacilitiesAt(cell);
	if (!facility)
		return BuildError::OutOfBounds;
	if (!facility->type)
		return BuildError::NoError;
	const auto &type = *facility->type;
	if (type.fixed)
		return BuildError::Indestructible;
	if (facility->buildTime > 0)
		return BuildError::NoError;
	switch (type.capacityType)
	{
		case FacilityType::Capacity::Quarters:
		case FacilityType::Capacity::Stores:
		case FacilityType::Capacity::Aliens:
			if (static_cast<int64_t>(getCapacityTotal(type.capacityType)) - type.capacityAmount <
			    getCapacityUsed(state, type.capacityType))
				return BuildError::Occupied;
			return BuildError::NoError;
		case FacilityType::Capacity::Chemistry:
		case FacilityType::Capacity::Physics:
		case FacilityType::Capacity::Workshop:
			if (facility->lab && facility->lab->current_project)
				return BuildError::Occupied;
			return BuildError::NoError;
		default:
			return BuildError::NoError;
	}
}

void Base::destroyFacility(GameState &state, Vec2<int> cell)
{
	const BuildError error = canDestroyFacility(state, cell);
	if (error != BuildError::NoError)
	{
		LogWarning("Error when trying to destroy facility: {0}", errorName(error));
		return;
	}
	auto facility = getFacilitiesAt(cell);
	if (facility->lab)
	{
		auto &lab = facility->lab;
		for (const auto &agent : lab->assigned_agents)
		{
			if (agent)
				agent->lab_assigned.clear();
		}
		if (lab->current_project)
		{
			lab->current_project->current_lab.clear();
			lab->current_project.clear();
		}
		state.research.labs.erase(lab.id);
		lab.clear();
	}
	else if (!facility->lab.id.empty())
	{
		facility->lab.clear();
	}
	if (facility->type && facility->type->buildTime > 0 && facility->buildTime > 0)
	{
		const int64_t refund =
		    static_cast<int64_t>(facility->type->buildCost) * facility->buildTime / facility->type->buildTime;
		if (building && building->owner)
			building->owner->balance = clampToInt(static_cast<int64_t>(building->owner->balance) + refund);
		else
			LogError("Building disappeared");
	}
	facilities.erase(std::find(facilities.begin(), facilities.end(), facility));
}

int Base::getCapacityTotal(FacilityType::Capacity kind) const
{
	int64_t total = 0;
	for (const auto &facility : facilities)
	{
		if (facility && facility->buildTime == 0 && facility->type && facility->type->capacityType == kind)
			total += facility->type->capacityAmount;
	}
	return clampToInt(total);
}

int Base::getCapacityUsed(GameState &state, FacilityType::Capacity kind) const
{
	int64_t used = 0;
	const bool hasBuilding = !building.id.empty();
	auto homedAgents = [&](auto &&counts) {
		if (!hasBuilding)
			return;
		for (const auto &[id, agent] : state.agents)
		{
			if (agent && agent->homeBuilding == building && counts(*agent))
				used++;
		}
	};
	switch (kind)
	{
		case FacilityType::Capacity::Quarters:
			homedAgents([](const Agent &) { return true; });
			break;
		case FacilityType::Capacity::Stores:
			for (const auto &[id, count] : inventoryAgentEquipment)
			{
				auto type = state.agent_equipment.findObject(id);
				if (!type)
				{
					LogWarning("Stored agent item \"{0}\" has no type", id);
					continue;
				}
				int64_t units = count;
				if (type->type == AEquipmentType::Type::Ammo)
				{
					const int64_t perClip = roundsPerClip(*type);
					units = (units + perClip - 1) / perClip;
				}
				used += static_cast<int64_t>(type->store_space) * units;
			}
			for (const auto &[id, count] : inventoryVehicleEquipment)
			{
				auto type = state.vehicle_equipment.findObject(id);
				if (!type)
				{
					LogWarning("Stored vehicle equipment \"{0}\" has no type", id);
					continue;
				}
				used += static_cast<int64_t>(type->store_space) * count;
			}
			for (const auto &[id, count] : inventoryVehicleAmmo)
			{
				auto type = state.vehicle_ammo.findObject(id);
				if (!type)
				{
					LogWarning("Stored vehicle ammunition \"{0}\" has no type", id);
					continue;
				}
				used += static_cast<int64_t>(type->store_space) * count;
			}
			break;
		case FacilityType::Capacity::Medical:
			homedAgents([](const Agent &a) { return a.modified_stats.health < a.current_stats.health; });
			break;
		case FacilityType::Capacity::Training:
			homedAgents([](const Agent &a) { return a.trainingAssignment == TrainingAssignment::Physical; });
			break;
		case FacilityType::Capacity::Psi:
			homedAgents([](const Agent &a) { return a.trainingAssignment == TrainingAssignment::Psi; });
			break;
		case FacilityType::Capacity::Repair:
			if (!hasBuilding)
				break;
			for (const auto &[id, vehicle] : state.vehicles)
			{
				if (!vehicle || vehicle->homeBuilding != building)
					continue;
				const int64_t maxHealth = vehicle->type ? vehicle->type->health : 0;
				if (maxHealth > vehicle->health)
					used += maxHealth - vehicle->health;
			}
			if (used > 0)
				used = std::min<int64_t>(used, getCapacityTotal(FacilityType::Capacity::Repair));
			break;
		case FacilityType::Capacity::Chemistry:
		case FacilityType::Capacity::Physics:
		case FacilityType::Capacity::Workshop:
			for (const auto &facility : facilities)
			{
				if (facility && facility->type && facility->type->capacityType == kind && facility->lab)
					used += static_cast<int64_t>(facility->lab->assigned_agents.size());
			}
			break;
		case FacilityType::Capacity::Aliens:
			for (const auto &[id, count] : inventoryBioEquipment)
			{
				if (count == 0)
					continue;
				auto type = state.agent_equipment.findObject(id);
				if (!type)
				{
					LogWarning("Stored bio item \"{0}\" has no type", id);
					continue;
				}
				used += static_cast<int64_t>(type->store_space) * count;
			}
			break;
		default:
			break;
	}
	return clampToInt(used);
}

namespace
{

float usagePercent(int64_t used, int64_t total)
{
	if (total == 0)
		return used > 0 ? 999.0f : 0.0f;
	return std::min(999.0f, static_cast<float>(used) / static_cast<float>(total) * 100.0f);
}

} // namespace

float Base::getUsage(GameState &state, FacilityType::Capacity kind, int delta) const
{
	return usagePercent(static_cast<int64_t>(getCapacityUsed(state, kind)) + delta, getCapacityTotal(kind));
}

float Base::getUsage(GameState &state, const sp<Facility> &facility, int delta) const
{
	if (!facility || !facility->type)
		return 0.0f;
	if (!facility->lab)
		return getUsage(state, facility->type->capacityType, delta);
	if (delta != 0)
		LogError("Delta is only supposed to be used with stores, alien containment and LQ!");
	if (!facility->lab->current_project)
		return 0.0f;
	const int64_t agents = static_cast<int64_t>(facility->lab->assigned_agents.size());
	const int capacity = facility->type->capacityAmount;
	if (capacity <= 0)
		return usagePercent(agents, 0);
	// Whole-number ceiling: a float quotient would round 3 of 10 up to 31.
	return static_cast<float>((agents * 100 + capacity - 1) / capacity);
}

bool Base::alienContainmentExists() const { return getCapacityTotal(FacilityType::Capacity::Aliens) > 0; }

bool Base::checkFacilities(GameState &state) const
{
	for (const auto &facility : facilities)
	{
		if (facility && facility->type && facility->type->capacityType == FacilityType::Capacity::Aliens &&
		    getCapacityUsed(state, FacilityType::Capacity::Aliens) != 0)
			return false;
	}
	return true;
}

int Base::dropMisplacedFacilities()
{
	const auto before = facilities.size();
	std::erase_if(facilities, [&](const sp<Facility> &facility) {
		if (!facility || insideGrid(*facility))
			return false;
		LogError("Base \"{0}\": facility \"{1}\" at {2},{3} of size {4} lies outside the base grid; removed",
		         name, facility->type.id, facility->pos.x, facility->pos.y, facility->size());
		return true;
	});
	return static_cast<int>(before - facilities.size());
}

void Base::die(GameState &state, bool collapse)
{
	const Vec3<int> location = building ? building->crewQuarters : Vec3<int>{-1, -1, -1};
	state.queueEvent(std::make_unique<GameSomethingDiedEvent>(GameEventType::BaseDestroyed, name,
	                                                        collapse ? UString{} : UString{"byEnemyForces"}, location));

	if (building)
	{
		const StateRef<Building> home = building;
		// Goods waiting in the city's buildings for this base go back to whoever sent them.
		if (home->city)
		{
			for (const auto &holder : home->city->buildings)
			{
				if (!holder)
					continue;
				for (auto &cargo : holder->cargo)
				{
					if (cargo.destination == home)
						cargo.refund(state, holder);
				}
			}
		}
		// Goods on the way: bought goods are refunded, the player's own go to the next base.
		StateRef<Building> nextBuilding;
		for (const auto &[id, other] : state.player_bases)
		{
			if (other && other.get() != this && other->building != home && !other->building.id.empty())
			{
				nextBuilding = other->building;
				break;
			}
		}
		for (const auto &[id, vehicle] : state.vehicles)
		{
			if (!vehicle)
				continue;
			for (auto &cargo : vehicle->cargo)
			{
				if (cargo.destination != home)
					continue;
				if (cargo.originalOwner != home->owner)
					cargo.refund(state, {});
				else if (!nextBuilding.id.empty())
					cargo.destination = nextBuilding;
			}
		}
		// Whoever is inside dies with the base.
		const auto agentsInside = home->currentAgents;
		for (const auto &agent : agentsInside)
		{
			if (agent)
				agent->die(state, true);
		}
		const auto vehiclesInside = home->currentVehicles;
		for (const auto &vehicle : vehiclesInside)
		{
			if (vehicle)
				vehicle->die(state, true);
		}
		home->base.clear();
		OrganisationDetail::setBuildingOwner(state, home, state.getGovernment());
		home->collapse(state);
	}

	building.clear();
	sp<Base> self;
	for (auto it = state.player_bases.begin(); it != state.player_bases.end(); ++it)
	{
		if (it->second.get() == this)
		{
			self = it->second;
			state.player_bases.erase(it);
			break;
		}
	}

	state.current_base.clear();
	if (!state.player_bases.empty())
	{
		state.current_base = StateRef<Base>{&state, state.player_bases.begin()->first};
		return;
	}
	if (state.current_battle)
		state.eventFromBattle = GameEventType::GameLost;
	else
		state.queueEvent(std::make_unique<GameEvent>(GameEventType::GameLost));
}

} // namespace Vantorel
