#pragma once

#include "framework/vec.h"
#include "game/state/stateobject.h"
#include <memory>
#include <optional>

namespace Vantorel
{

class Base;
class Building;
class City;
class GameState;
class Projectile;
class Scenery;
class TileMap;
class TileObject;
class Vehicle;

// What a projectile's last step hit on the city map: the object, where, and the shot.
struct CityCollision
{
	sp<TileObject> object;
	Vec3<float> position = {0, 0, 0};
	std::weak_ptr<Projectile> projectile;
};

// The steps of the city's tick and daily loop that tests replace to watch the city drive them
// (the projectile's flight, collision cast and impact, the scenery's support and fall, the
// bases' repair capacity and the daily repair); every other step is a direct call. Each entry
// is a plain function; the defaults below are the whole behaviour. One table for the program,
// changed only at start-up or by a test.
struct CityHooks
{
	// The projectile's flight for the ticks. Default: Projectile::update.
	void (*projectileUpdate)(GameState &state, Projectile &projectile, unsigned int ticks);
	// The first hit of the projectile's last step on the map. Default:
	// Projectile::checkProjectileCollision.
	std::optional<CityCollision> (*projectileCollision)(GameState &state, Projectile &projectile, TileMap &map);
	// The projectile's impact. Default: Projectile::checkHit (the city's or the battle's impact,
	// then its tile object leaves the map).
	void (*projectileHit)(GameState &state, const sp<Projectile> &projectile, bool displayDoodad, bool playSound,
	                      bool split);
	// A vehicle hit by a projectile; true when the vehicle consumed the hit; may clear playSound.
	// Default: Vehicle::handleCollision (true when the vehicle died; the sound is cleared when
	// the vehicle played its own).
	bool (*vehicleCollision)(GameState &state, Vehicle &vehicle, const CityCollision &collision, bool &playSound);
	// A scenery part hit by a projectile; true when the part consumed the hit. Default:
	// Scenery::applyDamage with the shot's damage.
	bool (*sceneryCollision)(GameState &state, Scenery &scenery, const CityCollision &collision);
	// The scenery part's tick (collapse countdown and fall). Default: Scenery::update.
	void (*sceneryUpdate)(GameState &state, Scenery &scenery, unsigned int ticks);
	// The scenery part's support search (clinging allowed or not); true when it found support
	// and recorded it. Default: Scenery::findSupport.
	bool (*sceneryFindSupport)(City &city, Scenery &scenery, bool allowClinging);
	// The second-chance attachment of an unlinked part to any neighbour. Default:
	// Scenery::attachToNeighbour.
	bool (*sceneryAttachToNeighbour)(City &city, Scenery &scenery);
	// The base's total repair capacity. Default: 0.
	int (*baseRepairCapacity)(GameState &state, Base &base);
	// The city's daily scenery repair. Default: City::repairScenery.
	void (*repairScenery)(GameState &state, City &city, bool instant);
};

// The table as the program has it now (the defaults until replaced).
CityHooks &cityHooks();
// A table holding only the defaults.
CityHooks defaultCityHooks();

} // namespace Vantorel
