#include "game/state/city/scenery.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/doodad.h"
#include "game/state/city/organisation.h"
#include "game/state/city/projectile.h"
#include "game/state/city/scenery_parts.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_doodad.h"
#include "game/state/tilemap/tileobject_scenery.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Vantorel
{

const StateRefMap<SceneryTileType> *StateObjectTraits<SceneryTileType>::holder(const GameState &state)
{
	return &state.scenery_tile_types;
}

SceneryTileType::WalkMode SceneryTileType::getEffectiveKind() const
{
	if (walk_mode != WalkMode::None)
		return walk_mode;
	return tile_type == TileType::Road ? WalkMode::Into : WalkMode::None;
}

namespace SceneryParts
{

std::vector<sp<Scenery>> partsAt(const TileMap &map, Vec3<int> position)
{
	std::vector<sp<Scenery>> parts;
	if (!map.tileIsValid(position))
		return parts;
	const Tile *tile = map.getTile(position);
	for (const auto &object : tile->ownedObjects)
	{
		if (!object || object->getType() != TileObject::Type::Scenery)
			continue;
		auto part = std::static_pointer_cast<TileObjectScenery>(object)->getOwner();
		if (part && !part->destroyed)
			parts.push_back(std::move(part));
	}
	return parts;
}

sp<Scenery> aliveAt(const TileMap &map, Vec3<int> position, const Scenery *self)
{
	for (auto &part : partsAt(map, position))
	{
		if (part.get() != self && part->isAlive())
			return part;
	}
	return {};
}

} // namespace SceneryParts

namespace
{

const StateRef<DoodadType> explosionDoodad(GameState &state) { return StateRef<DoodadType>(&state, "DOODAD_3_EXPLOSION"); }

constexpr const char *smokeDoodadId = "DOODAD_5_SMOKE_EXPLOSION";

bool isRoad(const StateRef<SceneryTileType> &type)
{
	return type && type->tile_type == SceneryTileType::TileType::Road;
}

// Whether the tile already shows a smoke explosion.
bool hasSmoke(const Tile &tile)
{
	for (const auto &object : tile.ownedObjects)
	{
		if (!object || object->getType() != TileObject::Type::Doodad)
			continue;
		auto doodad = std::static_pointer_cast<TileObjectDoodad>(object)->getOwner();
		if (doodad && doodad->type.id == smokeDoodadId)
			return true;
	}
	return false;
}

// The part's city, looked up without filling the reference's cache: the city holds its parts,
// and a part holding its city would keep both alive.
sp<City> cityOf(const Scenery &part)
{
	if (part.city.id.empty() || !part.city.state)
		return {};
	return StateObject<City>::get(*part.city.state, part.city.id);
}

void tellBuilding(GameState &state, Scenery &part, bool intact)
{
	if (part.building)
		part.building->buildingPartChange(state, part.initialPosition, intact);
}

// With "any hit provokes retaliation" set: the building's owner hears of the attack and sends the
// armed vehicles of its own it holds after the firer.
void retaliate(GameState &state, Building &building, const StateRef<Vehicle> &firer)
{
	state.queueEvent(std::make_unique<GameBuildingEvent>(
	    GameEventType::BuildingAttacked, StateRef<Building>(&state, building.shared_from_this()), firer->owner));
	const auto inside = building.currentVehicles;
	for (const auto &ref : inside)
	{
		if (!ref || ref->owner != building.owner || !ref->hasWeapons() || ref.id == firer.id)
			continue;
		ref->setMission(state, VehicleMission::attackVehicle(state, *ref, firer));
	}
}

// An overlay doodad for a part whose type has an overlay sprite: at the part's position + 0.5 with
// the type's image offset, on the city's map (it is no doodad of the city's list, and not saved).
void placeOverlay(Scenery &part)
{
	if (!part.type || !part.type->overlaySprite)
		return;
	const sp<City> home = cityOf(part);
	if (!home || !home->map)
		return;
	const auto pixels = [](float v) {
		return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)) : 0;
	};
	const Vec2<int> offset{pixels(part.type->imageOffset.x), pixels(part.type->imageOffset.y)};
	part.overlayDoodad = std::make_shared<Doodad>(part.currentPosition + Vec3<float>{0.5f, 0.5f, 0.5f}, offset,
	                                              false, 0, part.type->overlaySprite);
	home->map->addObjectToMap(part.overlayDoodad);
}

void setRoadIntact(Scenery &part, bool intact)
{
	if (auto home = cityOf(part))
		home->setRoadTileIntact(part.initialPosition, intact);
}

void removeOverlay(GameState &state, Scenery &part)
{
	if (!part.overlayDoodad)
		return;
	part.overlayDoodad->remove(state);
	part.overlayDoodad.reset();
}

} // namespace

// ---- the support slots ----

sp<std::set<SupportedMapPart *>> Scenery::getSupportedParts()
{
	auto parts = std::make_shared<std::set<SupportedMapPart *>>();
	TileMap *map = getMap();
	if (!map)
		return parts;
	for (const auto &position : supportedParts)
	{
		for (const auto &part : SceneryParts::partsAt(*map, position))
		{
			if (part.get() != this)
				parts->insert(part.get());
		}
	}
	return parts;
}

namespace
{

// Lists the part with those its city's tick walks. The city is looked up, not resolved through
// the part's reference: a city kept by its own scenery would never be freed.
void markBusy(const Scenery &part)
{
	if (!part.city.state || part.city.id.empty())
		return;
	if (auto city = StateObject<City>::get(*part.city.state, part.city.id))
		city->markSceneryActive(part);
}

} // namespace

unsigned int Scenery::queueCollapse(unsigned int delay)
{
	ticksUntilCollapse = delay + 4;
	markBusy(*this);
	return ticksUntilCollapse;
}

void Scenery::cancelCollapse() { ticksUntilCollapse = 0; }

void Scenery::clearSupportedParts() { supportedParts.clear(); }

unsigned int Scenery::getTicksUntilCollapse() const { return ticksUntilCollapse; }

void Scenery::detachFromSupporters()
{
	TileMap *map = getMap();
	if (!map)
		return;
	const Vec3<int> here = getTilePosition();
	for (int dz = -1; dz <= 1; dz++)
		for (int dy = -1; dy <= 1; dy++)
			for (int dx = -1; dx <= 1; dx++)
			{
				for (const auto &part : SceneryParts::partsAt(*map, here + Vec3<int>{dx, dy, dz}))
					part->supportedParts.erase(here);
			}
}

Vec3<int> Scenery::getTilePosition() const
{
	if (!tileObject || !tileObject->getOwningTile())
		return {-1, -1, -1};
	return tileObject->getOwningTile()->position;
}

TileMap *Scenery::getMap() const { return tileObject ? &tileObject->getMap() : nullptr; }

UString Scenery::getTypeId() const { return type.id; }

int Scenery::getPartKind() const { return 0; }

UString Scenery::getSupportLabel() const { return format("{0}", supportHardness); }

// ---- the part's life ----

void Scenery::update(GameState &state, unsigned int ticks)
{
	if (!tileObject)
		return;
	if (ticksUntilCollapse != 0)
	{
		if (ticks < ticksUntilCollapse)
			ticksUntilCollapse -= ticks;
		else
		{
			ticksUntilCollapse = 0;
			collapse(state);
		}
	}
	if (falling)
		fall(state, ticks);
}

void Scenery::collapse(GameState &state)
{
	if (falling || !tileObject)
		return;
	if (initialPosition.z > 1)
	{
		LogWarning("Scenery at {0} type {1} now falling", currentPosition, type.id);
		falling = true;
		// The overlay doodad stays where it was placed: it goes with the standing part.
		removeOverlay(state, *this);
		markBusy(*this);
	}
	else
	{
		damaged = true;
		LogWarning("Scenery at {0}  type {1} can't fall as below 2", currentPosition, type.id);
	}
	detachFromSupporters();
	SupportedMapPart::recheckSupport(getSupportedParts());
	clearSupportedParts();
	tellBuilding(state, *this, false);
	setRoadIntact(*this, false);
}

void Scenery::fall(GameState &state, unsigned int ticks)
{
	if (!tileObject)
	{
		LogError("setPosition called on scenery with no tile object");
		return;
	}
	TileMap &map = tileObject->getMap();
	for (unsigned int t = 0; t < ticks && falling && tileObject; t++)
	{
		fallingSpeed = std::min(fallingSpeed + fallAcceleration, maxFallingSpeed);
		Vec3<float> next = currentPosition;
		next.z -= fallingSpeed;
		// Ground: the part comes down on level 0.
		if (next.z <= 0.0f)
		{
			next.z = 0.0f;
			currentPosition = next;
			tileObject->setPosition(currentPosition + Vec3<float>{0.5f, 0.5f, 0.5f});
			die(state, true);
			return;
		}
		currentPosition = next;
		tileObject->setPosition(currentPosition + Vec3<float>{0.5f, 0.5f, 0.5f});
		// Standing scenery in the tile it now enters stops it.
		const Vec3<int> tile{static_cast<int>(currentPosition.x), static_cast<int>(currentPosition.y),
		                     static_cast<int>(std::floor(currentPosition.z))};
		if (SceneryParts::aliveAt(map, tile, this))
		{
			die(state, true);
			return;
		}
	}
}

void Scenery::die(GameState &state, bool violently)
{
	const sp<City> home = cityOf(*this);
	if (falling)
	{
		if (tileObject)
		{
			const Vec3<float> where = tileObject->getPosition();
			if (home)
				home->placeDoodad(explosionDoodad(state), where);
			if (state.city_common_sample_list)
				state.playSample(state.city_common_sample_list->sceneryExplosion, where, 1.0f);
			TileMap &map = tileObject->getMap();
			const Vec3<float> centre = currentPosition + Vec3<float>{0.5f, 0.5f, 0.5f};
			for (int dy = -1; dy <= 1; dy++)
				for (int dx = -1; dx <= 1; dx++)
				{
					if (dx == 0 && dy == 0)
						continue;
					const Vec3<float> p = centre + Vec3<float>{static_cast<float>(dx), static_cast<float>(dy), 0.0f};
					if (p.x < 0 || p.y < 0 || p.z < 0 || !map.tileIsValid(Vec3<int>{p}))
						continue;
					Tile *tile = map.getTile(p);
					// Copy first: damage may take a vehicle off the tile.
					std::vector<sp<Vehicle>> vehicles;
					for (const auto &object : tile->ownedObjects)
					{
						if (object && object->getType() == TileObject::Type::Vehicle)
						{
							auto vehicle = std::static_pointer_cast<TileObjectVehicle>(object)->getVehicle();
							if (vehicle)
								vehicles.push_back(std::move(vehicle));
						}
					}
					for (const auto &vehicle : vehicles)
					{
						// A vehicle that cannot get out of the way (down, dropping or skidding)
						// takes a fixed knock; the others the falling type's strength.
						const bool helpless = vehicle->crashed || vehicle->falling || vehicle->sliding;
						const int damage = helpless ? fallDamageToHelplessVehicle : (type ? type->strength : 0);
						vehicle->applyDamage(state, damage, 0.0f);
					}
					bool blocked = hasSmoke(*tile);
					if (!blocked)
					{
						for (const auto &part : SceneryParts::partsAt(map, tile->position))
						{
							if (part->isAlive() && part->type &&
							    part->type->walk_mode == SceneryTileType::WalkMode::None)
							{
								blocked = true;
								break;
							}
						}
					}
					if (!blocked && home)
						home->placeDoodad(StateRef<DoodadType>(&state, smokeDoodadId), p);
				}
			tileObject->removeFromMap();
			tileObject.reset();
		}
		destroyed = true;
	}
	else
	{
		if (!violently && type && type->damagedTile)
		{
			if (isRoad(type) && !isRoad(type->damagedTile))
				setRoadIntact(*this, false);
			damaged = true;
			removeOverlay(state, *this);
			type = type->damagedTile;
			placeOverlay(*this);
			if (tileObject)
				tileObject->setPosition(currentPosition + Vec3<float>{0.5f, 0.5f, 0.5f});
		}
		else if (initialPosition.z > 1)
		{
			if (tileObject)
			{
				const Vec3<float> where = tileObject->getPosition();
				if (home)
					home->placeDoodad(explosionDoodad(state), where);
				if (state.city_common_sample_list)
					state.playSample(state.city_common_sample_list->vehicleExplosion, where, 1.0f);
			}
			destroyed = true;
		}
		else
		{
			damaged = true;
			if (tileObject)
				tileObject->setPosition(currentPosition + Vec3<float>{0.5f, 0.5f, 0.5f});
		}
		// The neighbours are told while this part is still on the map.
		detachFromSupporters();
		SupportedMapPart::recheckSupport(getSupportedParts());
		clearSupportedParts();
		if (!destroyed)
		{
			if (ticksUntilCollapse == 0 && !findSupport(true))
				queueCollapse(0);
			return;
		}
		setRoadIntact(*this, false);
		removeOverlay(state, *this);
		if (tileObject)
		{
			tileObject->removeFromMap();
			tileObject.reset();
		}
		tellBuilding(state, *this, false);
	}
	if (destroyed && home && home->id != "CITYMAP_ALIEN" && type)
	{
		state.totalScore.cityDamage -= type->value;
		state.weekScore.cityDamage -= type->value;
	}
}

bool Scenery::applyDamage(GameState &state, int damage, const Projectile *projectile)
{
	if (!tileObject || falling || !type || type->isLandingPad)
		return false;
	// Nothing to roll for a hit that does no harm (a half range of 0 to 0 would still draw).
	if (damage <= 0)
		return false;
	// A huge damage from data would overflow damage × 3 / 2; the top of the range is held to the
	// int range.
	const int top = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(damage) * 3 / 2,
	                                                   std::numeric_limits<int>::max()));
	int dealt = randBoundsInclusive(state.rng, damage / 2, top);
	if (isRoad(type))
	{
		if (Options::invulnerableRoadsOption.get())
			return false;
		if (Options::armoredRoadsOption.get())
			dealt -= 20;
	}
	if (type->constitution >= dealt)
		return false;
	// The owner of the building hit holds it against whoever fired: its relation to the firer's
	// organisation drops by the part's value / 10 (at least 1), not passed on to allies.
	if (projectile && projectile->firerVehicle && building && building->owner)
	{
		const auto attacker = projectile->firerVehicle->owner;
		if (attacker && attacker.id != building->owner.id)
		{
			building->owner->adjustRelationTo(state, attacker, -static_cast<float>(std::max(1, type->value / 10)),
			                                  false);
			if (Options::scrambleOnUnintentionalHitOption.get())
				retaliate(state, *building, projectile->firerVehicle);
		}
	}
	die(state, false);
	return false;
}

void Scenery::repair(GameState &state)
{
	if (!falling && !destroyed && ticksUntilCollapse == 0 && !damaged)
		LogError("Trying to fix something that isn't broken");
	damaged = false;
	falling = false;
	destroyed = false;
	fallingSpeed = 0;
	ticksUntilCollapse = 0;
	if (tileObject)
	{
		tileObject->removeFromMap();
		tileObject.reset();
	}
	removeOverlay(state, *this);
	const sp<City> home = cityOf(*this);
	if (!home)
	{
		LogError("Repairing scenery at {0} that has no city", initialPosition);
		currentPosition = Vec3<float>{initialPosition};
		return;
	}
	auto initial = home->initial_tiles.find(initialPosition);
	if (initial != home->initial_tiles.end())
		type = initial->second;
	else
		LogError("No initial tile at {0} to repair to", initialPosition);
	currentPosition = Vec3<float>{initialPosition};
	if (!home->map)
	{
		LogError("Repairing scenery in city {0} without a map", home->id);
		return;
	}
	home->map->addObjectToMap(shared_from_this());
	placeOverlay(*this);
	// The parts it rests on learn that they hold it again, so that losing them brings it down.
	findSupport(true);
	if (isRoad(type))
		setRoadIntact(*this, true);
	if (building && type && !type->commonProperty)
		building->buildingPartChange(state, initialPosition, true);
}

} // namespace Vantorel
