/*
 * Fills the table of replaceable city steps with plain functions that forward to the object they
 * are given. City::update runs the projectile entries as flight, collision and hit, and the
 * vehicle and scenery results decide whether the shot still shows its doodad and plays its sound.
 * The shared table is handed out by reference, so a replaced entry takes effect at the next call
 * through it.
 */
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

void flyProjectile(GameState &state, Projectile &projectile, unsigned int ticks) { projectile.update(state, ticks); }

std::optional<CityCollision> projectileCollision(GameState &, Projectile &projectile, TileMap &map)
{
	auto collision = projectile.checkProjectileCollision(map);
	if (!collision)
		return std::nullopt;
	return CityCollision{collision.obj, collision.position, collision.projectile};
}

void projectileHit(GameState &state, const sp<Projectile> &projectile, bool displayDoodad, bool playSound, bool split)
{
	if (projectile)
		projectile->checkHit(state, displayDoodad, playSound, split);
}

// The vehicle takes the hit; a vehicle that played its own hit or death sound silences the
// shot's.
bool vehicleTakesHit(GameState &state, Vehicle &vehicle, const CityCollision &collision, bool &playSound)
{
	bool soundHandled = false;
	const bool died = vehicle.handleCollision(state, collision, soundHandled);
	// The flag is only cleared here, so a vehicle that made no sound leaves the caller's choice as
	// it was.
	if (soundHandled)
		playSound = false;
	return died;
}

bool sceneryHit(GameState &state, Scenery &scenery, const CityCollision &collision)
{
	// The collision holds the shot weakly: one already gone counts as 0 damage with a null source,
	// and a live one is kept alive until the call returns.
	auto shot = collision.projectile.lock();
	return scenery.applyDamage(state, shot ? shot->damage : 0, shot.get());
}

void sceneryTick(GameState &state, Scenery &scenery, unsigned int ticks) { scenery.update(state, ticks); }

bool sceneryFindSupport(City &, Scenery &scenery, bool allowClinging) { return scenery.findSupport(allowClinging); }

bool sceneryAttach(City &, Scenery &scenery) { return scenery.attachToNeighbour(); }

int builtRepairCapacity(GameState &, Base &base) { return base.getCapacityTotal(FacilityType::Capacity::Repair); }

void repairCity(GameState &state, City &city, bool instant) { city.repairScenery(state, instant); }

} // namespace

CityHooks defaultCityHooks()
{
	// Entries are matched by position, so they must follow the field order of CityHooks; one left
	// off the end would be null.
	return CityHooks{flyProjectile, projectileCollision, projectileHit,      vehicleTakesHit,
	                 sceneryHit,    sceneryTick,         sceneryFindSupport, sceneryAttach,
	                 builtRepairCapacity, repairCity};
}

CityHooks &cityHooks()
{
	static CityHooks hooks = defaultCityHooks();
	return hooks;
}

} // namespace Vantorel
