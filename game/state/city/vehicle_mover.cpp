#include "game/state/city/vehicle_mover.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/doodad.h"
#include "game/state/city/flyingvehicletilehelper.h"
#include "game/state/city/projectile.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_doodad.h"
#include "game/state/tilemap/tileobject_shadow.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Vantorel
{

using MT = VehicleMission::MissionType;
using VehicleDetail::isGround;
using VehicleDetail::toInt;

namespace
{

constexpr float twoPi = 6.2831855f;
constexpr float pi = 3.14159265f;
// Map units per tile: 32 across, 16 up.
const Vec3<float> unitsPerTile{32.0f, 32.0f, 16.0f};
// A round limit for one step: a mission handing out the vehicle's own position again and again
// ends the step rather than the program.
constexpr int maxRoundsPerStep = 1000;

float wrapAngle(float a)
{
	if (!std::isfinite(a))
		return 0.0f;
	a = std::fmod(a, twoPi);
	if (a < 0)
		a += twoPi;
	return a;
}

float length(Vec3<float> v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Ticks to cross one tile at the speed (integer part of 1152 / speed; at least 1).
int ticksPerTile(float speed)
{
	if (!(speed > 0.0f))
		return 1;
	return std::max(1, toInt(1152.0f / speed));
}

// One step of `ticks` towards goalPosition; the ticks used are taken from `ticks`. True when
// the vehicle moved.
bool moveTowardsGoal(Vehicle &v, unsigned int &ticks)
{
	if (ticks == 0 || v.position == v.goalPosition)
		return false;
	const float d = length((v.goalPosition - v.position) * unitsPerTile);
	const float perTick = std::max(length(v.velocity) / 36.0f, 0.00001f);
	// The whole ticks to the goal: the vehicle arrives on the tick that would carry it past.
	const float n = std::floor(d / perTick);
	if (!std::isfinite(n))
	{
		// A position, goal or speed that is no number (a broken save): the vehicle stays.
		v.velocity = {0, 0, 0};
		v.goalPosition = v.position;
		return false;
	}
	if (static_cast<float>(ticks) < n)
	{
		v.setPosition(v.position + v.velocity / unitsPerTile / 36.0f * static_cast<float>(ticks));
		ticks = 0;
	}
	else
	{
		v.setPosition(v.goalPosition);
		v.velocity = {0, 0, 0};
		ticks -= std::min(ticks, static_cast<unsigned int>(n));
	}
	return true;
}

// Heads for the goal at the vehicle's speed.
void aimAtGoal(Vehicle &v)
{
	const Vec3<float> diff = (v.goalPosition - v.position) * unitsPerTile;
	const float len = length(diff);
	v.velocity = len > 0 ? diff / len * v.getSpeed() : Vec3<float>{0, 0, 0};
	if (diff.x != 0 || diff.y != 0)
		v.goalFacing = VehicleDetail::headingOf(diff.x, diff.y);
}

TileMap *mapOf(const Vehicle &v) { return VehicleDetail::mapOf(v); }

const Tile *tileAt(const Vehicle &v, Vec3<float> p)
{
	TileMap *map = mapOf(v);
	return map ? map->getTile(VehicleDetail::toTile(p)) : nullptr;
}

} // namespace

// --- The vehicle's own steps. ---

void Vehicle::setPosition(const Vec3<float> &pos)
{
	position = pos;
	if (tileObject)
		tileObject->setPosition(pos);
	else
		LogError("setPosition called on vehicle with no tile object");
	if (shadowObject)
		shadowObject->setPosition(pos);
	if (smokeDoodad)
	{
		smokeDoodad->setPosition(pos + Vec3<float>{0, 0, 0.25f});
	}
}

bool Vehicle::getNewGoal(GameState &state, int &turboTiles)
{
	popFinishedMissions(state);
	for (int round = 0; round < 1000; round++)
	{
		bool found = false;
		if (!missions.empty())
			found = missions.front().getNextDestination(state, *this, goalPosition, goalFacing, turboTiles);
		const bool popped = popFinishedMissions(state);
		if (!popped || found)
			return found;
	}
	LogWarning("Vehicle {0} at {1}", name, position);
	for (const auto &mission : missions)
		LogWarning("Mission {0}", mission.getName());
	LogError("Vehicle {0} deadlocked, please send log to developers. Vehicle will self-destruct now...", name);
	die(state);
	return false;
}

void Vehicle::startFalling(GameState &state, StateRef<Vehicle> attacker)
{
	if (attacker.getSp())
		processShotDown(state, attacker);
	dropCarriedVehicle(state);
	falling = true;
	if (angularVelocity == 0.0f)
	{
		const int r = static_cast<int>(randomBelow(state.rng, 3));
		const float s = getSpeed() * pi / 36.0f / 32.0f / 1.5f;
		angularVelocity = r == 0 ? -s : (r == 2 ? s : 0.0f);
	}
}

void Vehicle::crash(GameState &state, StateRef<Vehicle> attacker)
{
	if (attacker.getSp())
		processShotDown(state, attacker);
	dropCarriedVehicle(state);
	crashed = true;
	if (type)
	{
		const int crashHealth = type->crash_health > 0 ? type->crash_health : type->health / 10;
		health = std::min(health, crashHealth);
		if (type->type == VehicleType::Type::UFO)
		{
			setMission(state, VehicleMission::crashLand(state, *this));
			addMission(state, VehicleMission::selfDestruct(state, *this), true);
		}
		else if (std::none_of(missions.begin(), missions.end(),
		                      [](const VehicleMission &m) { return m.type == MT::SelfDestruct; }))
			setMission(state, VehicleMission::selfDestruct(state, *this));
	}
}

void Vehicle::setCrashed(GameState &state, bool isCrashed)
{
	if (smokeDoodad)
	{
		if (smokeDoodad->tileObject)
		{
			smokeDoodad->tileObject->removeFromMap();
			smokeDoodad->tileObject.reset();
		}
		smokeDoodad.reset();
	}
	if (isCrashed)
	{
		auto c = city.getSp();
		StateRef<DoodadType> smoke(&state, "DOODAD_13_SMOKE_FUME");
		if (c && smoke)
			smokeDoodad = c->placeDoodad(smoke, position + Vec3<float>{0, 0, 0.25f});
	}
	crashed = isCrashed;
}

// --- Shared mover steps. ---

bool VehicleMover::updateCommon(GameState &state, unsigned int ticks)
{
	if (vehicle.falling)
	{
		updateFalling(state, ticks);
		return true;
	}
	if (vehicle.sliding)
	{
		updateSliding(state, ticks);
		return true;
	}
	if (vehicle.carriedByVehicle)
	{
		if (vehicle.tileObject)
		{
			if (auto carrier = vehicle.carriedByVehicle.getSp())
			{
				Vec3<float> p = carrier->position;
				p.z = std::max(0.0f, p.z - 0.5f);
				vehicle.setPosition(p);
				vehicle.facing = carrier->facing;
				vehicle.updateSprite(state);
			}
		}
		return true;
	}
	if (vehicle.crashed)
	{
		if (vehicle.smokeDoodad)
			vehicle.smokeDoodad->update(state, ticks);
		if (isGround(vehicle) || !vehicle.type || vehicle.type->type != VehicleType::Type::UFO)
		{
			updateCrashed(state, ticks);
			return true;
		}
	}
	return false;
}

void VehicleMover::updateCrashed(GameState &state, unsigned int)
{
	// A wreck whose ground has gone falls further.
	if (!VehicleDetail::holdsScenery(tileAt(vehicle, vehicle.position)))
	{
		vehicle.setCrashed(state, false);
		vehicle.startFalling(state, {});
	}
}

namespace
{

// Fire and smoke around a badly damaged vehicle: 2 in 100 per tick.
void burningEffects(GameState &state, Vehicle &v)
{
	if (!v.type || v.health <= 0 || v.type->health / v.health <= 2)
		return;
	if (randomBelow(state.rng, 100) >= 2)
		return;
	const char *id = randomBelow(state.rng, 2) == 0 ? "DOODAD_1_AUTOCANNON" : "DOODAD_2_AIRGUARD";
	Vec3<float> p = v.position;
	p.x += (static_cast<float>(randomBelow(state.rng, 7)) - 3.0f) / 10.0f;
	p.y += (static_cast<float>(randomBelow(state.rng, 7)) - 3.0f) / 10.0f;
	p.z += (static_cast<float>(randomBelow(state.rng, 7)) - 3.0f) / 10.0f;
	StateRef<DoodadType> type(&state, id);
	if (auto c = v.city.getSp(); c && type)
		c->placeDoodad(type, p);
	if (state.city_common_sample_list && state.city_common_sample_list->vehicleExplosion)
		state.playSample(state.city_common_sample_list->vehicleExplosion, p, 0.25f);
}

// Horizontal speed drops by 1/48 a tick towards 0.
void dragHorizontal(Vec3<float> &velocity)
{
	const auto towardsZero = [](float &c) {
		if (c > 0)
			c = std::max(0.0f, c - 1.0f / 48.0f);
		else if (c < 0)
			c = std::min(0.0f, c + 1.0f / 48.0f);
	};
	towardsZero(velocity.x);
	towardsZero(velocity.y);
}

int kindOf(const Scenery &scenery)
{
	return scenery.type ? static_cast<int>(scenery.type->getEffectiveKind()) : 0;
}

// The damage of striking a scenery part: half its constitution up to 10, at least a hundredth of
// the vehicle type's health.
float impactDamage(const Vehicle &v, const Scenery &scenery)
{
	const float constitution = scenery.type ? static_cast<float>(scenery.type->constitution) : 0.0f;
	const float ownShare = v.type ? static_cast<float>(v.type->health) * 0.01f : 0.0f;
	return std::max(std::min(constitution * 0.5f, 10.0f), ownShare);
}

enum class Impact
{
	// The vehicle goes on to `next` (perhaps through what it broke).
	Onwards,
	// It stays where it is this tick (bounced off a wall).
	HeldBack,
	// It was destroyed.
	Destroyed
};

// A falling vehicle meeting the standing part in the tile of its next point: it may strike and
// break it, pass through, bounce off a tall building's wall or come down on top. `next` may be
// changed (a bounce keeps the old column, a roof of a tall building floors the height).
Impact meetScenery(GameState &state, Vehicle &v, const Tile *tile, Vec3<float> &next)
{
	if (!tile || !tile->presentScenery)
		return Impact::Onwards;
	auto scenery = tile->presentScenery;
	if (!scenery->isAlive() || scenery->damaged)
		return Impact::Onwards;
	const float damage = impactDamage(v, *scenery);
	const int kind = kindOf(*scenery);
	const int height = scenery->type ? scenery->type->height : 0;
	const bool tall = kind == 0 && height > 11;
	const float rest = tile->getRestingPosition(false, false).z;
	const Vec3<int> from = VehicleDetail::toTile(v.position);
	const Vec3<int> to = VehicleDetail::toTile(next);

	bool hit = false;
	bool bounce = false;
	if (tall)
	{
		hit = from != to;
		bounce = hit || next.z >= rest;
	}
	else if (kind == 1 || kind == 2)
		hit = next.z < rest;
	// A low building is simply come down on.

	if (hit)
	{
		const float speedFactor = length(v.velocity) > 15.0f ? 1.5f : 1.0f;
		const float constitution = scenery->type ? static_cast<float>(scenery->type->constitution) : 0.0f;
		const float chance = static_cast<float>(v.getWeight()) * speedFactor * 0.008f + 50.0f - 2.0f * constitution;
		const bool breaks = static_cast<float>(randomBelow(state.rng, 100)) < chance;
		if (breaks)
		{
			scenery->die(state);
			// Through a broken road or tube at once; through a broken building 1 time in 8.
			if (kind != 0 || randomBelow(state.rng, 8) == 0)
				return Impact::Onwards;
		}
		if (v.applyDamage(state, toInt(damage), 0.0f))
			return Impact::Destroyed;
	}
	if (!bounce)
		return Impact::Onwards;

	const bool xChanged = toInt(next.x) != toInt(v.position.x);
	const bool yChanged = toInt(next.y) != toInt(v.position.y);
	if (xChanged)
	{
		next.x = v.position.x;
		v.velocity.x = 0;
	}
	if (yChanged)
	{
		next.y = v.position.y;
		v.velocity.y = 0;
	}
	if (!xChanged && !yChanged)
	{
		// Onto the roof.
		next.z = std::floor(next.z);
		return Impact::Onwards;
	}
	if (randomBelow(state.rng, 8) < 7 && v.applyDamage(state, toInt(damage / 2.0f), 0.0f))
		return Impact::Destroyed;
	return Impact::HeldBack;
}

} // namespace

void VehicleMover::updateFalling(GameState &state, unsigned int ticks)
{
	TileMap *map = mapOf(vehicle);
	if (!map || !vehicle.tileObject)
		return;
	vehicle.facing = wrapAngle(vehicle.facing + static_cast<float>(ticks) * vehicle.angularVelocity);
	for (unsigned int t = 0; t < ticks && vehicle.falling; t++)
	{
		burningEffects(state, vehicle);
		vehicle.velocity.z -= 1.0f / 6.0f;
		dragHorizontal(vehicle.velocity);
		Vec3<float> next = vehicle.position + Vec3<float>{vehicle.velocity.x / 36.0f / 24.0f,
		                                                  vehicle.velocity.y / 36.0f / 24.0f,
		                                                  vehicle.velocity.z / 36.0f / 20.0f};
		const Tile *current = tileAt(vehicle, vehicle.position);
		if (toInt(next.z) != toInt(vehicle.position.z) && current && current->presentScenery &&
		    kindOf(*current->presentScenery) == 1)
			next = {vehicle.position.x, vehicle.position.y, std::floor(vehicle.position.z)};
		const Vec3<int> nextTile = VehicleDetail::toTile(next);
		if (!map->tileIsValid(nextTile) || next.z < 0.0f)
		{
			// Off the map the vehicle is destroyed.
			vehicle.falling = false;
			vehicle.velocity = {0, 0, 0};
			vehicle.die(state);
			return;
		}
		const Tile *tile = map->getTile(nextTile);
		switch (meetScenery(state, vehicle, tile, next))
		{
			case Impact::Destroyed:
				return;
			case Impact::HeldBack:
				continue;
			case Impact::Onwards:
				break;
		}
		vehicle.setPosition(next);
		if (tile && tile->presentScenery && kindOf(*tile->presentScenery) <= 2)
		{
			const Vec3<float> rest = tile->getRestingPosition(false, false);
			if (rest.z >= next.z)
			{
				vehicle.falling = false;
				// A hard landing hurts, 7 times in 8.
				if (randomBelow(state.rng, 8) < 7 &&
				    vehicle.applyDamage(state, toInt(impactDamage(vehicle, *tile->presentScenery) / 2.0f), 0.0f))
					return;
				vehicle.goalWaypoints.push_back(rest);
				next.z = rest.z;
				const float horizontal = std::sqrt(vehicle.velocity.x * vehicle.velocity.x +
				                                   vehicle.velocity.y * vehicle.velocity.y);
				if (horizontal > 0)
				{
					const float loss = std::min(horizontal, std::abs(vehicle.velocity.z) / 3.0f);
					vehicle.velocity.x -= vehicle.velocity.x / horizontal * loss;
					vehicle.velocity.y -= vehicle.velocity.y / horizontal * loss;
				}
				vehicle.velocity.z = 0;
				vehicle.setPosition(next);
				vehicle.goalPosition = vehicle.position;
				vehicle.angularVelocity /= 2.0f;
				const auto &type = tile->presentScenery->type;
				const bool onRoad = type && type->tile_type == SceneryTileType::TileType::Road;
				if (isGround(vehicle) && onRoad && next.z == rest.z)
				{
					vehicle.velocity.x = 0;
					vehicle.velocity.z = 0;
					vehicle.angularVelocity = 0;
				}
				else
				{
					vehicle.sliding = true;
					vehicle.goalWaypoints.clear();
				}
			}
		}
	}
	vehicle.updateSprite(state);
}

void VehicleMover::updateSliding(GameState &state, unsigned int ticks)
{
	TileMap *map = mapOf(vehicle);
	if (!map || !vehicle.tileObject)
		return;
	if (!VehicleDetail::holdsScenery(tileAt(vehicle, vehicle.position)))
	{
		vehicle.sliding = false;
		vehicle.startFalling(state, {});
		return;
	}
	vehicle.facing = wrapAngle(vehicle.facing + static_cast<float>(ticks) * vehicle.angularVelocity);
	for (unsigned int t = 0; t < ticks && vehicle.sliding; t++)
	{
		burningEffects(state, vehicle);
		dragHorizontal(vehicle.velocity);
		if (vehicle.velocity.x == 0 && vehicle.velocity.y == 0)
		{
			vehicle.sliding = false;
			vehicle.crash(state, {});
			break;
		}
		const Vec3<float> next = vehicle.position + Vec3<float>{vehicle.velocity.x / 36.0f / 24.0f,
		                                                        vehicle.velocity.y / 36.0f / 24.0f, 0.0f};
		const Vec3<int> nextTile = VehicleDetail::toTile(next);
		if (!map->tileIsValid(nextTile))
		{
			// Off the map the vehicle is destroyed.
			vehicle.sliding = false;
			vehicle.velocity = {0, 0, 0};
			vehicle.die(state);
			return;
		}
		vehicle.setPosition(next);
		const Tile *tile = map->getTile(nextTile);
		if (tile && tile->presentScenery && kindOf(*tile->presentScenery) == 1 &&
		    next.z - std::floor(next.z) > 0.15f)
		{
			vehicle.sliding = false;
			break;
		}
		if (!VehicleDetail::holdsScenery(tile))
		{
			vehicle.sliding = false;
			vehicle.startFalling(state, {});
			break;
		}
	}
	vehicle.updateSprite(state);
}

// --- Flying. ---

void FlyingVehicleMover::update(GameState &state, unsigned int ticks)
{
	if (updateCommon(state, ticks))
		return;
	unsigned int moveTicks = ticks;
	unsigned int turnTicks = ticks;
	bool changed = false;
	for (int round = 0; round < maxRoundsPerStep && vehicle.tileObject; round++)
	{
		bool progress = false;
		if (turnTicks > 0 && vehicle.goalFacing != vehicle.facing)
		{
			if (vehicle.ticksToTurn > turnTicks)
			{
				vehicle.ticksToTurn -= turnTicks;
				vehicle.facing = wrapAngle(vehicle.facing + static_cast<float>(turnTicks) * vehicle.angularVelocity);
				turnTicks = 0;
			}
			else
			{
				turnTicks -= vehicle.ticksToTurn;
				vehicle.facing = vehicle.goalFacing;
				vehicle.ticksToTurn = 0;
				vehicle.angularVelocity = 0;
				vehicle.ticksAutoActionAvailable = 0;
			}
			progress = changed = true;
		}
		if (moveTicks > 0 && moveTowardsGoal(vehicle, moveTicks))
			progress = changed = true;
		if (vehicle.position != vehicle.goalPosition || vehicle.facing != vehicle.goalFacing)
		{
			if (!progress)
				break;
			continue;
		}
		vehicle.popFinishedMissions(state);
		updateEvasion(state);
		const int perTile = ticksPerTile(vehicle.getSpeed());
		int turbo = state.skipTurboCalculations ? static_cast<int>(moveTicks) / perTile : 0;
		const int offered = turbo;
		const Vec3<float> before = vehicle.position;
		if (!vehicle.getNewGoal(state, turbo))
			break;
		changed = true;
		const int used = offered - turbo;
		if (used > 0)
		{
			const Vec3<float> d = vehicle.goalPosition - vehicle.position;
			if (d.x != 0 || d.y != 0)
				vehicle.goalFacing = VehicleDetail::headingOf(d.x, d.y);
			vehicle.position = vehicle.goalPosition;
			vehicle.facing = vehicle.goalFacing;
			vehicle.ticksToTurn = 0;
			vehicle.angularVelocity = 0;
			moveTicks -= std::min(moveTicks, static_cast<unsigned int>(used * perTile));
		}
		aimAtGoal(vehicle);
		if (vehicle.goalFacing != vehicle.facing)
		{
			const float d = angleDifference(vehicle.goalFacing, vehicle.facing);
			const float rate = vehicle.getSpeed() * 0.0018180514f;
			if (!(rate > 0.0f) || d == 0.0f || !std::isfinite(d))
			{
				// No turn rate: the vehicle faces its goal at once.
				vehicle.facing = vehicle.goalFacing;
				vehicle.ticksToTurn = 0;
				vehicle.angularVelocity = 0;
			}
			else
			{
				vehicle.angularVelocity = std::clamp(d, -rate, rate);
				vehicle.ticksToTurn =
				    static_cast<unsigned int>(std::clamp(std::floor(d / vehicle.angularVelocity), 0.0f, 1.0e9f));
				const float speed = length(vehicle.velocity);
				const float distance = length((vehicle.goalPosition - vehicle.position) * unitsPerTile);
				// In 64 bits: a distance beyond the int range saturates and must not wrap.
				const int64_t turnWindow =
				    speed > 0 ? std::max<int64_t>(2, int64_t{toInt(std::floor(distance / speed * 36.0f))} - 5) : 2;
				if (turnWindow < static_cast<int64_t>(vehicle.ticksToTurn))
					vehicle.velocity *= std::abs(vehicle.angularVelocity) * 38.893f;
			}
		}
		// A goal at the vehicle's own place and heading gives nothing more to do this step.
		if (vehicle.goalPosition == before && vehicle.goalFacing == vehicle.facing && used == 0)
			break;
	}
	if (changed)
		vehicle.updateSprite(state);
}

namespace
{

// The dodge chance in percent by attack mode.
int dodgeChance(Vehicle::AttackMode mode)
{
	switch (mode)
	{
		case Vehicle::AttackMode::Aggressive:
			return 10;
		case Vehicle::AttackMode::Standard:
			return 50;
		case Vehicle::AttackMode::Defensive:
			return 80;
		case Vehicle::AttackMode::Evasive:
			return 100;
	}
	return 0;
}

// Half the diagonal of the vehicle's largest footprint, in tiles: a path passing closer hits it.
float dodgeRadius(const Vehicle &v)
{
	int across = 1;
	if (v.type)
		for (const auto &[angle, size] : v.type->size)
			across = std::max({across, size.x, size.y});
	return static_cast<float>(across) * 1.41f * 0.5f;
}

float dot(Vec3<float> a, Vec3<float> b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The projectile's path as a segment in tiles, from where it is to as far as it reaches within
// four seconds (or its range left, when less). False for a shot that is not moving.
bool shotPath(const Projectile &shot, Vec3<float> &from, Vec3<float> &to)
{
	const float speed = length(shot.velocity);
	if (!(speed > 0.0f) || !std::isfinite(speed))
		return false;
	const float reach = std::max(0.0f, std::min(shot.lifetime - shot.age, speed * 144.0f / 36.0f));
	from = shot.position;
	to = shot.position + shot.velocity / speed * reach / unitsPerTile;
	return std::isfinite(to.x) && std::isfinite(to.y) && std::isfinite(to.z);
}

} // namespace

void FlyingVehicleMover::updateEvasion(GameState &state)
{
	if (vehicle.crashed || vehicle.falling || vehicle.sliding)
		return;
	if (!vehicle.missions.empty() &&
	    (vehicle.missions.front().type == MT::TakeOff || vehicle.missions.front().type == MT::Land))
		return;
	if (vehicle.position.z < 2.0f || state.gameTime.getTicks() < vehicle.ticksAutoActionAvailable)
		return;
	vehicle.ticksAutoActionAvailable = state.gameTime.getTicks() + 36;
	TileMap *map = mapOf(vehicle);
	if (!map)
		return;
	const Vec3<int> tile = VehicleDetail::tileOf(vehicle);
	FlyingVehicleTileHelper helper(*map, vehicle);
	// A one-step move to the neighbouring tile, ahead of every other order.
	const auto stepTo = [&](Vec3<int> target, Vec3<int> step) {
		vehicle.goalWaypoints.clear();
		auto mission = VehicleMission::gotoLocation(state, vehicle, target, false, false, 20);
		mission.currentPlannedPath = {tile, step};
		vehicle.addMission(state, mission, false);
	};

	if (vehicle.missions.empty())
	{
		vehicle.dropCarriedVehicle(state);
		// Idle vehicles return to their cruising height.
		const int cruise = static_cast<int>(vehicle.altitude);
		if (tile.z != cruise)
		{
			const Vec3<int> target{tile.x, tile.y, std::clamp(cruise, 0, map->size.z - 1)};
			const Vec3<int> step{tile.x, tile.y, tile.z + (target.z > tile.z ? 1 : -1)};
			if (map->tileIsValid(step) && helper.canEnterTile(map->getTile(tile), map->getTile(step)))
				stepTo(target, step);
			return;
		}
	}

	// Dodging: never on the way home, never for a type without any fight in it.
	if (!vehicle.missions.empty() && vehicle.missions.front().targetBuilding &&
	    vehicle.missions.front().targetBuilding == vehicle.homeBuilding)
		return;
	if (!vehicle.type || !(vehicle.type->aggressiveness > 0.0f))
		return;
	if (static_cast<int>(randomBelow(state.rng, 100)) >= dodgeChance(vehicle.attackMode))
		return;
	auto city = vehicle.city.getSp();
	if (!city)
		return;
	const float radius = dodgeRadius(vehicle);
	const Vec3<float> here = vehicle.position;
	for (const auto &shot : city->projectiles)
	{
		if (!shot)
			continue;
		const float speed = length(shot->velocity);
		// The vehicle's own shots are no danger while they leave it (their first 32 ticks).
		if (shot->firerVehicle && shot->firerVehicle.getSp().get() == &vehicle && speed > 0.0f &&
		    shot->age < speed * 32.0f / 36.0f)
			continue;
		Vec3<float> from, to;
		if (!shotPath(*shot, from, to))
			continue;
		const Vec3<float> path = to - from;
		const float pathLength2 = dot(path, path);
		// Moving away: more than 90 degrees off the line to the vehicle.
		if (pathLength2 <= 0.0f || dot(path, here - from) < 0.0f)
			continue;
		const float t = std::clamp(dot(here - from, path) / pathLength2, 0.0f, 1.0f);
		const Vec3<float> closest = from + path * t;
		const Vec3<float> away = here - closest;
		if (length(away) > radius)
			continue;

		// Away from the path: sideways and somewhat back along it, never ahead of the shot.
		const Vec3<float> heading = path / std::sqrt(pathLength2);
		const bool onThePath = length(away) < 1.0e-4f;
		std::vector<Vec3<int>> candidates;
		for (int dz = -1; dz <= 1; dz++)
		{
			if (dz == -1 && !(closest.z - here.z > 0.125f))
				continue;
			if (dz == 1 && !(here.z - closest.z > 0.125f))
				continue;
			for (int dy = -1; dy <= 1; dy++)
			{
				for (int dx = -1; dx <= 1; dx++)
				{
					if (dx == 0 && dy == 0 && dz == 0)
						continue;
					const Vec3<float> offset{static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(dz)};
					const float cosine = dot(offset, heading) / length(offset);
					// More than 90 and at most 135 degrees off the shot's heading.
					if (!(cosine < 0.0f) || cosine < -0.70710677f - 1.0e-5f)
						continue;
					if (!onThePath && !(dot(offset, away) > 0.0f))
						continue;
					const Vec3<int> candidate{tile.x + dx, tile.y + dy, tile.z + dz};
					if (!map->tileIsValid(candidate) ||
					    !helper.canEnterTile(map->getTile(tile), map->getTile(candidate)))
						continue;
					candidates.push_back(candidate);
				}
			}
		}
		if (candidates.empty())
			continue;
		// Drawn even from one candidate: the generator's sequence does not hang on the count.
		const Vec3<int> target = candidates[randomBelow(state.rng, static_cast<uint32_t>(candidates.size()))];
		stepTo(target, target);
		return;
	}
}

// --- Ground. ---

void GroundVehicleMover::update(GameState &state, unsigned int ticks)
{
	if (updateCommon(state, ticks))
		return;
	TileMap *map = mapOf(vehicle);
	if (!map || !vehicle.tileObject)
		return;
	const bool onRoad = VehicleDetail::holdsScenery(tileAt(vehicle, vehicle.position));
	const bool goalOnRoad = VehicleDetail::holdsScenery(tileAt(vehicle, vehicle.goalPosition));
	const bool lastOnRoad =
	    !vehicle.goalWaypoints.empty() && VehicleDetail::holdsScenery(tileAt(vehicle, vehicle.goalWaypoints.back()));
	if (!onRoad && !goalOnRoad && !lastOnRoad)
	{
		if (Options::crashingGroundVehiclesOption.get())
			vehicle.startFalling(state, {});
		else
		{
			// Without crashing ground vehicles a ground vehicle off the road is destroyed.
			vehicle.velocity = {0, 0, 0};
			vehicle.goalPosition = vehicle.position;
			vehicle.goalWaypoints.clear();
			vehicle.die(state);
		}
		return;
	}
	bool changed = false;
	unsigned int left = ticks;
	for (int round = 0; round < maxRoundsPerStep && left > 0 && vehicle.tileObject; round++)
	{
		bool progress = moveTowardsGoal(vehicle, left);
		changed |= progress;
		if (vehicle.position != vehicle.goalPosition)
		{
			if (!progress)
				break;
			continue;
		}
		bool fromMission = false;
		if (!vehicle.goalWaypoints.empty())
		{
			vehicle.goalPosition = vehicle.goalWaypoints.front();
			vehicle.goalWaypoints.pop_front();
		}
		else
		{
			vehicle.popFinishedMissions(state);
			if (state.gameTime.getTicks() >= vehicle.ticksAutoActionAvailable)
				vehicle.ticksAutoActionAvailable = state.gameTime.getTicks() + 36;
			const int perTile = ticksPerTile(vehicle.getSpeed());
			int turbo = state.skipTurboCalculations ? static_cast<int>(left) / perTile : 0;
			const int offered = turbo;
			if (!vehicle.getNewGoal(state, turbo))
				break;
			const int used = offered - turbo;
			if (used > 0)
			{
				vehicle.position = vehicle.goalPosition;
				left -= std::min(left, static_cast<unsigned int>(used * perTile));
			}
			fromMission = true;
		}
		changed = true;
		if (fromMission && vehicle.goalPosition.z != vehicle.position.z)
		{
			const auto level = [](float z) {
				const float f = z - std::floor(z);
				return f < 0.25f || f > 0.75f;
			};
			const Vec3<float> from = vehicle.position;
			const Vec3<float> to = vehicle.goalPosition;
			const bool startLevel = level(from.z);
			const bool goalLevel = level(to.z);
			const auto at = [&](float share, float z) {
				return Vec3<float>{from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share, z};
			};
			if (startLevel && goalLevel)
			{
				vehicle.goalWaypoints.push_front(to);
				vehicle.goalWaypoints.push_front(at(0.55f, to.z));
				vehicle.goalPosition = at(0.45f, from.z);
			}
			else if (startLevel)
			{
				vehicle.goalWaypoints.push_front(to);
				vehicle.goalPosition = at(0.5f, from.z);
			}
			else if (goalLevel)
			{
				vehicle.goalWaypoints.push_front(to);
				vehicle.goalPosition = at(0.5f, to.z);
			}
		}
		aimAtGoal(vehicle);
		vehicle.facing = vehicle.goalFacing;
		if (vehicle.position == vehicle.goalPosition && !progress)
			break;
	}
	if (changed)
		vehicle.updateSprite(state);
}

} // namespace Vantorel
