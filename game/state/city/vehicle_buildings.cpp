// Where a vehicle is: on the map, parked in a building or in transit through a dimension gate,
// and the moves between them; the salvage of a craft carried into a building; whether a
// vehicle's weapons can still harm a building.
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/doodad.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <vector>

namespace Vantorel
{

namespace
{

// Where a vehicle in transit is kept.
constexpr float betweenDimensionsPosition = -9001.0f;
// The chance (percent) that an item of a salvaged craft is recovered intact.
constexpr uint32_t salvageChancePercent = 50;

Vec3<float> cellCentre(Vec3<int> cell) { return Vec3<float>{cell} + Vec3<float>{0.5f, 0.5f, 0.5f}; }

bool validCell(Vec3<int> cell) { return cell.x >= 0 && cell.y >= 0 && cell.z >= 0; }

// The cell a vehicle of the type parks at in the building: the car entrance for a ground
// vehicle, the first landing pad for any other. A building without that cell falls back to the
// other kind of cell, then to the middle of its bounds on the ground, with an error.
Vec3<float> parkingPoint(const Building &building, bool ground)
{
	const bool hasEntrance = validCell(building.carEntranceLocation);
	const bool hasPad = !building.landingPadLocations.empty();
	if (ground && hasEntrance)
		return cellCentre(building.carEntranceLocation);
	if (!ground && hasPad)
		return cellCentre(*building.landingPadLocations.begin());
	LogError("Building \"{0}\" has no {1} to park at", building.name, ground ? "car entrance" : "landing pad");
	if (hasPad)
		return cellCentre(*building.landingPadLocations.begin());
	if (hasEntrance)
		return cellCentre(building.carEntranceLocation);
	return cellCentre({(building.bounds.p0.x + building.bounds.p1.x) / 2,
	                   (building.bounds.p0.y + building.bounds.p1.y) / 2, 0});
}

// The salvage of a craft carried into a building: every fitted item is recovered intact with a
// fixed chance into the building's base stores (a building without a base recovers nothing),
// its passengers get off into the building, and the craft is destroyed without an explosion.
void salvageCarriedVehicle(GameState &state, Vehicle &carried, const sp<Building> &building)
{
	carried.wake();
	auto base = building->base.getSp();
	for (const auto &item : carried.equipment)
	{
		if (!item || !item->type)
			continue;
		const bool intact = randomBelow(state.rng, 100) < salvageChancePercent;
		if (intact && base)
			base->inventoryVehicleEquipment[item->type.id]++;
		LogInfo("Salvage of \"{0}\": {1} {2}", carried.name, item->type.id, intact ? "recovered" : "lost");
	}
	carried.equipment.clear();
	const StateRef<Building> here(&state, building);
	const std::vector<StateRef<Agent>> passengers(carried.currentAgents.begin(), carried.currentAgents.end());
	for (const auto &agent : passengers)
	{
		if (auto a = agent.getSp())
			a->enterBuilding(state, here);
	}
	carried.die(state, true, {});
}

} // namespace

void Vehicle::enterBuilding(GameState &state, StateRef<Building> building)
{
	auto target = building.getSp();
	if (!target)
	{
		LogError("Vehicle \"{0}\" cannot enter the missing building \"{1}\"", name, building.id);
		return;
	}
	auto shared = weak_from_this().lock();
	if (!shared)
	{
		LogError("Vehicle \"{0}\" is not held by the game", name);
		return;
	}
	carriedByVehicle.clear();
	crashed = false;
	const StateRef<Vehicle> self(&state, shared);
	if (target->currentVehicles.count(self))
	{
		LogError("Vehicle already in a building?");
		return;
	}
	// A vehicle is listed in one building only.
	if (auto previous = currentBuilding.getSp(); previous && previous != target)
	{
		LogWarning("Vehicle \"{0}\" enters \"{1}\" while parked in \"{2}\"", name, building.id, currentBuilding.id);
		previous->currentVehicles.erase(self);
	}
	currentBuilding = building;
	target->currentVehicles.insert(self);
	if (auto carried = carriedVehicle.getSp())
	{
		carried->enterBuilding(state, building);
		salvageCarriedVehicle(state, *carried, target);
		carriedVehicle.clear();
	}
	removeFromMap(state);
	position = parkingPoint(*target, type && type->isGround());
	facing = 0.0f;
	goalFacing = 0.0f;
	angularVelocity = 0.0f;
	ticksToTurn = 0;
	if (fuelSpentTicks > 0 && currentBuilding == homeBuilding)
	{
		fuelSpentTicks = 0;
		auto engine = getEngine();
		if (engine && engine->type && engine->type->max_ammo > 0 && engine->ammo > 0)
			engine->ammo--;
	}
}

void Vehicle::leaveBuilding(GameState &state, Vec3<float> initialPosition, float initialFacing)
{
	LogInfo("Launching {0}", name);
	if (tileObject)
	{
		LogError("Trying to launch already-launched vehicle");
		return;
	}
	if (auto building = currentBuilding.getSp())
	{
		const UString &id = StateObject<Vehicle>::getId(state, weak_from_this().lock());
		std::erase_if(building->currentVehicles, [&](const StateRef<Vehicle> &v) { return v.id == id; });
	}
	currentBuilding.clear();
	position = initialPosition;
	goalPosition = initialPosition;
	facing = initialFacing;
	goalFacing = initialFacing;
	auto home = city.getSp();
	auto self = weak_from_this().lock();
	if (home && home->map && self)
		home->map->addObjectToMap(state, self);
}

void Vehicle::enterDimensionGate(GameState &state)
{
	// A broken invariant (a vehicle entering twice, as a damaged save may hold it) is refused.
	if (betweenDimensions)
	{
		LogError("Vehicle \"{0}\" is already between dimensions", name);
		return;
	}
	carriedByVehicle.clear();
	crashed = false;
	if (currentBuilding.getSp())
	{
		LogError("Vehicle entering dimension gate from a building?");
		return;
	}
	if (carriedVehicle.getSp())
		dropCarriedVehicle(state);
	removeFromMap(state);
	if (city == state.current_city && state.city_common_sample_list)
		state.playSample(state.city_common_sample_list->dimensionShiftIn, position, 1.0f);
	position = {betweenDimensionsPosition, betweenDimensionsPosition, betweenDimensionsPosition};
	facing = 0.0f;
	goalFacing = 0.0f;
	angularVelocity = 0.0f;
	ticksToTurn = 0;
	betweenDimensions = true;
}

void Vehicle::leaveDimensionGate(GameState &state)
{
	auto home = city.getSp();
	if (!home || home->portals.empty())
		return;
	const auto &portal = home->portals[randomBelow(state.rng, static_cast<uint32_t>(home->portals.size()))];
	LogInfo("Leaving dimension gate {0}", name);
	if (!betweenDimensions)
	{
		LogError("Vehicle \"{0}\" is not between dimensions", name);
		return;
	}
	if (tileObject)
	{
		LogError("Trying to launch already-launched vehicle");
		return;
	}
	if (currentBuilding.getSp())
	{
		LogError("Vehicle leaving dimension gate from a building?");
		return;
	}
	const Vec3<float> gate = portal ? portal->position : Vec3<float>{0.0f, 0.0f, 0.0f};
	position = gate;
	goalPosition = gate;
	facing = 0.0f;
	goalFacing = 0.0f;
	auto self = weak_from_this().lock();
	if (home->map && self)
		home->map->addObjectToMap(state, self);
	if (city == state.current_city)
	{
		if (state.city_common_sample_list)
			state.playSample(state.city_common_sample_list->dimensionShiftOut, position, 1.0f);
		if (owner == state.getPlayer())
			state.queueEvent(std::make_unique<GameVehicleEvent>(GameEventType::UfoSpotted,
			                                                    StateRef<Vehicle>(&state, self)));
	}
	betweenDimensions = false;
}

bool Vehicle::canDamageBuilding(StateRef<Building> building) const
{
	auto target = building.getSp();
	if (!target)
		return false;
	const float strength = static_cast<float>(target->getAveragePartConstitution());
	for (const auto &item : equipment)
	{
		if (!item || !item->type || item->type->type != EquipmentSlotType::VehicleWeapon)
			continue;
		if (item->type->max_ammo != 0 && item->ammo == 0)
			continue;
		if (static_cast<float>(item->type->damage) * 1.5f > strength)
			return true;
	}
	return false;
}

} // namespace Vantorel
