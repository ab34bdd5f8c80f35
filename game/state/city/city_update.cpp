#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/city_hooks.h"
#include "game/state/city/projectile.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "game/state/tilemap/tileobject_scenery.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace Vantorel
{

void City::update(GameState &state, unsigned int ticks)
{
	const CityHooks &hooks = cityHooks();

	// Flight: a shot that ended another's flight during this loop is not flown any more. The
	// shots are flown from a copy of the set; while nothing has left the set since the copy, each
	// of them is still in it without a look-up. The casts below take the same list again when no
	// flight changed the set.
	std::vector<sp<Projectile>> flying(projectiles.begin(), projectiles.end());
	const uint64_t removalsBefore = projectiles.removals();
	for (const auto &projectile : flying)
	{
		if (projectiles.removals() == removalsBefore || projectiles.contains(projectile))
			hooks.projectileUpdate(state, *projectile, ticks);
	}
	if (projectiles.removals() != removalsBefore || flying.size() != projectiles.size())
		flying.assign(projectiles.begin(), projectiles.end());

	// Hits, in the order the shots were made; each shot is handled at most once a tick (the
	// first record of it wins), so two shots meeting each other both land once.
	CreationOrderedMap<Projectile, std::pair<bool, bool>> hits;
	if (map && !projectiles.empty())
	{
		for (const auto &projectile : flying)
		{
			auto collision = hooks.projectileCollision(state, *projectile, *map);
			if (!collision)
				continue;
			bool displayDoodad = true;
			bool playSound = true;
			const auto &object = collision->object;
			switch (object ? object->getType() : TileObject::Type::Ground)
			{
				case TileObject::Type::Projectile:
				{
					auto other = std::static_pointer_cast<TileObjectProjectile>(object)->getProjectile();
					if (other)
						hits.emplace(other, std::pair{true, true});
					else
						LogWarning("Projectile hit a projectile that is gone");
					break;
				}
				case TileObject::Type::Vehicle:
				{
					auto vehicle = std::static_pointer_cast<TileObjectVehicle>(object)->getVehicle();
					if (vehicle)
						displayDoodad = !hooks.vehicleCollision(state, *vehicle, *collision, playSound);
					else
						LogError("Called with no owning vehicle object");
					break;
				}
				case TileObject::Type::Scenery:
				{
					auto part = std::static_pointer_cast<TileObjectScenery>(object)->getOwner();
					if (part)
					{
						const bool consumed = hooks.sceneryCollision(state, *part, *collision);
						displayDoodad = !consumed;
						playSound = !consumed;
					}
					break;
				}
				default:
					LogError("Collision with non-collidable object");
			}
			auto shot = collision->projectile.lock();
			if (!shot)
			{
				LogWarning("Skipping a collision whose projectile is gone");
				continue;
			}
			hits.emplace(shot, std::pair{displayDoodad, playSound});
		}
	}
	for (const auto &[projectile, flags] : hits)
	{
		if (!projectiles.contains(projectile))
		{
			LogInfo("Projectile already handled this tick");
			continue;
		}
		hooks.projectileHit(state, projectile, flags.first, flags.second, false);
	}

	// Only parts with a collapse pending or a fall going on have anything to do in a tick, in
	// the order of the scenery; a part whose collapse is queued during the walk is updated in
	// this tick when it comes later in that order, as a walk over all of them would do.
	for (auto it = activeScenery.begin(); it != activeScenery.end();)
	{
		const sp<Scenery> part = *it < scenery.size() ? scenery[*it] : nullptr;
		const auto busy = [&] { return part && (part->ticksUntilCollapse != 0 || part->falling); };
		if (busy() && part->tileObject)
			hooks.sceneryUpdate(state, *part, ticks);
		it = busy() ? std::next(it) : activeScenery.erase(it);
	}

	for (auto it = doodads.begin(); it != doodads.end();)
	{
		const sp<Doodad> doodad = *it;
		++it;
		doodad->update(state, ticks);
	}
	for (size_t i = 0; i < portals.size(); i++)
	{
		const sp<Doodad> portal = portals[i];
		if (portal)
			portal->update(state, ticks);
	}
}

void City::hourlyLoop(GameState &state)
{
	repairVehicles(state);
	for (const auto &building : buildings)
	{
		if (building)
			building->hourlyUpdate(state);
	}
}

void City::dailyLoop(GameState &state)
{
	auto alien = state.cities.find("CITYMAP_ALIEN");
	if (alien != state.cities.end() && alien->second.get() == this)
		return;
	const CityHooks &hooks = cityHooks();
	hooks.repairScenery(state, *this, false);
	for (const auto &building : buildings)
	{
		if (building)
			building->updateWorkforce(state);
	}
}

void City::weeklyLoop(GameState &state) { generatePortals(state); }

void City::repairVehicles(GameState &state)
{
	const CityHooks &hooks = cityHooks();
	// In 64 bits: both healths come from data or a save.
	const auto missingHealth = [](const Vehicle &vehicle) {
		return vehicle.type ? static_cast<int>(std::clamp<int64_t>(int64_t{vehicle.type->health} - vehicle.health,
		                                                          std::numeric_limits<int>::min(),
		                                                          std::numeric_limits<int>::max()))
		                    : 0;
	};
	for (const auto &ref : buildings)
	{
		if (!ref)
			continue;
		Building &building = *ref;
		if (building.base)
		{
			int capacity = hooks.baseRepairCapacity(state, *building.base);
			std::vector<Vehicle *> damaged;
			for (const auto &vehicle : building.currentVehicles)
			{
				if (vehicle && vehicle->homeBuilding == vehicle->currentBuilding && missingHealth(*vehicle) > 0)
					damaged.push_back(&*vehicle);
			}
			if (damaged.empty())
				continue;
			const int share = capacity / static_cast<int>(damaged.size());
			for (int pass = 0; pass < 2; pass++)
			{
				for (Vehicle *vehicle : damaged)
				{
					if (capacity <= 0)
						break;
					const int amount = std::min({std::max(share, 1), capacity, missingHealth(*vehicle)});
					if (amount <= 0)
						continue;
					vehicle->health += amount;
					capacity -= amount;
				}
			}
		}
		else
		{
			for (const auto &vehicle : building.currentVehicles)
			{
				if (!vehicle || vehicle->homeBuilding != vehicle->currentBuilding)
					continue;
				const int missing = missingHealth(*vehicle);
				if (missing > 0)
					vehicle->health += std::min(missing, 12);
			}
		}
	}
}

} // namespace Vantorel
