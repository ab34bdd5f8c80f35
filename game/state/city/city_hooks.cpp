#include "game/state/city/city_hooks.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/facility.h"
#include "game/state/city/projectile.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "game/state/tilemap/tileobject_scenery.h"
#include "game/state/tilemap/tileobject_vehicle.h"

namespace Vantorel
{

namespace
{

void noProjectileUpdate(GameState &, Projectile &, unsigned int) {}

std::optional<CityCollision> noProjectileCollision(GameState &, Projectile &, TileMap &) { return std::nullopt; }

void removeProjectile(GameState &state, const sp<Projectile> &projectile, bool, bool, bool)
{
	if (!projectile)
		return;
	if (projectile->tileObject)
	{
		projectile->tileObject->removeFromMap();
		projectile->tileObject.reset();
	}
	for (auto &[id, city] : state.cities)
	{
		if (city)
			city->projectiles.erase(projectile);
	}
}

bool vehicleIgnoresHit(GameState &, Vehicle &, const CityCollision &, bool &) { return false; }

bool sceneryIgnoresHit(GameState &, Scenery &, const CityCollision &) { return false; }

void noSceneryUpdate(GameState &, Scenery &, unsigned int) {}

// Until the support rules are in, every part stands as the map placed it.
bool standsAsPlaced(City &, Scenery &scenery, bool)
{
	scenery.supportHardness = 1;
	return true;
}

bool noAttachment(City &, Scenery &) { return false; }

void parkVehicle(GameState &state, const sp<Vehicle> &vehicle, StateRef<Building> building)
{
	if (!vehicle || !building)
		return;
	if (vehicle->currentBuilding)
	{
		LogError("Vehicle already in a building?");
		return;
	}
	vehicle->currentBuilding = building;
	building->currentVehicles.insert(StateRef<Vehicle>(&state, vehicle));
}

void launchParkedVehicle(GameState &state, const sp<Vehicle> &vehicle, Vec3<float> position, float facing)
{
	if (!vehicle)
		return;
	LogInfo("Launching {0}", vehicle->name);
	if (vehicle->currentBuilding)
	{
		const UString &id = StateObject<Vehicle>::getId(state, vehicle);
		std::erase_if(vehicle->currentBuilding->currentVehicles,
		              [&](const StateRef<Vehicle> &v) { return v.id == id; });
		vehicle->currentBuilding.clear();
	}
	vehicle->position = position;
	vehicle->facing = facing;
	vehicle->goalPosition = position;
	if (!vehicle->city)
	{
		LogError("Vehicle {0} has no city", vehicle->name);
		return;
	}
	auto city = vehicle->city.getSp();
	if (!city || !city->map)
	{
		LogError("Vehicle {0} launched into a city without a map", vehicle->name);
		return;
	}
	city->map->addObjectToMap(state, vehicle);
}

void equipDefault(GameState &state, Vehicle &vehicle) { vehicle.equipDefaultEquipment(state); }

void setupMover(Vehicle &vehicle) { vehicle.setupMover(); }

void noBuildingStep(GameState &, Building &) {}

int builtRepairCapacity(GameState &, Base &base)
{
	int total = 0;
	for (const auto &facility : base.facilities)
	{
		if (facility && facility->type && facility->buildTime == 0 &&
		    facility->type->capacityType == FacilityType::Capacity::Repair)
			total += facility->type->capacityAmount;
	}
	return total;
}

void noSceneryRepair(GameState &, City &, bool) {}

} // namespace

CityHooks defaultCityHooks()
{
	return CityHooks{noProjectileUpdate,   noProjectileCollision, removeProjectile, vehicleIgnoresHit,
	                 sceneryIgnoresHit,    noSceneryUpdate,       standsAsPlaced, noAttachment,
	                 parkVehicle,          launchParkedVehicle,   equipDefault,     setupMover,
	                 noBuildingStep,       noBuildingStep,        builtRepairCapacity, noSceneryRepair};
}

CityHooks &cityHooks()
{
	static CityHooks hooks = defaultCityHooks();
	return hooks;
}

} // namespace Vantorel
