#include "game/state/city/vehicle_mover.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/doodad.h"
#include "game/state/city/flyingvehicletilehelper.h"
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
	const float n = d / perTick;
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
		// Breaking through and bouncing off scenery come with the damage steps; the vehicle
		// comes to rest on what it meets.
		vehicle.setPosition(next);
		const Tile *tile = map->getTile(nextTile);
		if (tile && tile->presentScenery)
		{
			const Vec3<float> rest = tile->getRestingPosition(false, false);
			if (rest.z >= next.z && kindOf(*tile->presentScenery) <= 2)
			{
				vehicle.falling = false;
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
				const int turnWindow = speed > 0 ? std::max(2, toInt(std::floor(distance / speed * 36.0f)) - 5) : 2;
				if (turnWindow < static_cast<int>(vehicle.ticksToTurn))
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
	if (!map || !vehicle.missions.empty())
		return;
	// Idle vehicles return to their cruising height. (Dropping a carried vehicle and dodging
	// projectiles come with the damage and weapon steps.)
	const Vec3<int> tile = VehicleDetail::tileOf(vehicle);
	const int cruise = static_cast<int>(vehicle.altitude);
	if (tile.z == cruise)
		return;
	const Vec3<int> target{tile.x, tile.y, std::clamp(cruise, 0, map->size.z - 1)};
	FlyingVehicleTileHelper helper(*map, vehicle);
	const Vec3<int> step{tile.x, tile.y, tile.z + (target.z > tile.z ? 1 : -1)};
	if (!map->tileIsValid(step) || !helper.canEnterTile(map->getTile(tile), map->getTile(step)))
		return;
	vehicle.goalWaypoints.clear();
	auto mission = VehicleMission::gotoLocation(state, vehicle, target, false, false, 20);
	mission.currentPlannedPath = {tile, step};
	vehicle.addMission(state, mission, false);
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
