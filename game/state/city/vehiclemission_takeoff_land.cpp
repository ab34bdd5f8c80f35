// Leaving and entering buildings, and a downed UFO's search for a place to come down.

#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/flyingvehicletilehelper.h"
#include "game/state/city/groundvehicletilehelper.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/city/vehiclemission_types.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <algorithm>

namespace Vantorel::VehicleMissionTypes
{

using VehicleDetail::isGround;
using VehicleDetail::tileOf;

namespace
{

// A null tile gives an empty pointer, so startTakeOff can ask about a launch tile outside the map.
// Crashed vehicles are returned too; the caller decides what they mean.
sp<TileObjectVehicle> firstVehicleAmongOwned(const Tile *tile)
{
	if (!tile)
		return {};
	for (const auto &object : tile->ownedObjects)
	{
		if (object && object->getType() == TileObject::Type::Vehicle)
			return std::static_pointer_cast<TileObjectVehicle>(object);
	}
	return {};
}

TileMap *mapOfBuilding(const Building &b)
{
	auto c = b.city.getSp();
	return c ? c->map.get() : nullptr;
}

} // namespace

// Does nothing for a vehicle already on the map. A ground vehicle leaves by the car entrance, any
// other by the first usable landing pad. Each success returns early, so reaching the end means no
// exit worked and a snooze is added.
void startTakeOff(VehicleMission &m, GameState &state, Vehicle &v)
{
	if (v.tileObject)
		return;
	auto b = v.currentBuilding.getSp();
	if (!b)
	{
		LogError("Building disappeared");
		return;
	}
	TileMap *map = mapOfBuilding(*b);
	// The short wait suits obstacles that may move on. An exit that is off the map, destroyed or
	// held by a crashed vehicle sets one 3600 times as long (72 * 3600 = 259200).
	unsigned int wait = 72;
	if (map && isGround(v))
	{
		const Vec3<int> exit = b->carEntranceLocation;
		const Tile *tile = map->getTile(exit);
		if (!tile)
		{
			LogError("Invalid entrance location {0} - outside map?", exit);
			wait = 259200;
		}
		else if (!tile->presentScenery)
		{
			LogDebug("Tried exit {0} - destroyed", exit);
			wait = 259200;
		}
		else if (auto blocker = firstVehicleAmongOwned(tile))
		{
			auto other = blocker->getVehicle();
			wait = other && other->crashed ? 259200 : 72;
		}
		else
		{
			LogDebug("Launching vehicle from building \"{0}\" at exit {1}", b->name, exit);
			Vec3<float> start = tile->getRestingPosition(false, false);
			float facing = 0.0f;
			const auto &type = tile->presentScenery->type;
			const auto joins = [&](int code) { return type && directionFlag(type->connection, code); };
			constexpr float pi = 3.14159265f;
			// The vehicle starts towards the edge opposite the side its tile joins, and faces
			// across the tile. With only code 1 set, x drops by 0.49 and the facing is π/2, east.
			// The first matching code wins; with none, the resting position and facing 0 stay.
			if (joins(0))
				start.y += 0.49f;
			else if (joins(1))
			{
				start.x -= 0.49f;
				facing = pi / 2;
			}
			else if (joins(2))
			{
				start.y -= 0.49f;
				facing = pi;
			}
			else if (joins(3))
			{
				start.x += 0.49f;
				facing = 3 * pi / 2;
			}
			v.leaveBuilding(state, start, facing);
			LogDebug("Launching vehicle from building \"{0}\" at pad {1}", b->name, start);
			m.currentPlannedPath = {exit, exit};
			return;
		}
	}
	else if (map)
	{
		FlyingVehicleTileHelper helper(*map, v);
		for (const auto &pad : b->landingPadLocations)
		{
			Tile *padTile = map->getTile(pad);
			if (!padTile || !padTile->presentScenery || !padTile->presentScenery->type ||
			    !padTile->presentScenery->type->isLandingPad)
				continue;
			const Vec3<int> above = pad + Vec3<int>{0, 0, 1};
			Tile *aboveTile = map->tileIsValid(above) ? map->getTile(above) : nullptr;
			if (!aboveTile)
			{
				LogError("Invalid landing pad location {0} - outside map?", pad);
				continue;
			}
			// The launch point is the middle of the tile one level under the pad. For a pad at
			// (10, 20, 3) it is (10.5, 20.5, 2), and the planned path climbs through the pad to
			// (10, 20, 4).
			const Vec3<float> launch = Vec3<float>{pad} + Vec3<float>{0.5f, 0.5f, -1.0f};
			if (!helper.canEnterTile(nullptr, padTile) || !helper.canEnterTile(padTile, aboveTile))
				continue;
			const Vec3<int> launchTile = VehicleDetail::toTile(launch);
			if (firstVehicleAmongOwned(map->tileIsValid(launchTile) ? map->getTile(launchTile) : nullptr))
				continue;
			LogDebug("Launching vehicle from building \"{0}\" at pad {1}", b->name, pad);
			m.currentPlannedPath = {launchTile, launchTile, pad, above};
			v.leaveBuilding(state, launch, 0.0f);
			return;
		}
	}
	LogDebug("No free exit in building \"{0}\" free - waiting", b->name);
	v.addMission(state, VehicleMission::snooze(state, v, wait), false);
}

bool finishedTakeOff(VehicleMission &m, GameState &, Vehicle &v)
{
	return v.tileObject && m.currentPlannedPath.empty();
}

// Works in stages kept in missionCounter. At 0, a ground vehicle on the entrance tile enters and
// goes straight to 2, while a flying one gets a path down through the pad and moves to 1. The next
// call, at 1, enters the building and sets 2.
void startLand(VehicleMission &m, GameState &state, Vehicle &v)
{
	auto b = m.targetBuilding.getSp();
	if (!b)
	{
		LogError("Building disappeared");
		m.cancelled = true;
		return;
	}
	switch (m.missionCounter)
	{
		case 0:
			break;
		case 1:
			v.enterBuilding(state, m.targetBuilding);
			m.missionCounter = 2;
			return;
		case 2:
			LogError("Starting a complete Land mission?");
			return;
		default:
			LogError("Unhandled missionCounter in {0}", m.getName());
			return;
	}
	if (!v.tileObject)
	{
		LogError("Trying to land vehicle not in the city?");
		return;
	}
	const Vec3<int> p = tileOf(v);
	if (isGround(v))
	{
		if (p != b->carEntranceLocation)
		{
			LogError("Vehicle at {0} not inside vehicle entrance for building {1}", p, m.targetBuilding.id);
			return;
		}
		v.enterBuilding(state, m.targetBuilding);
		m.missionCounter = 2;
		return;
	}
	// The path ends two levels below the vehicle, so z must be at least 2: from z 2 the pad is at
	// 1 and the path ends at 0.
	if (p.z > 1)
	{
		const Vec3<int> below = p - Vec3<int>{0, 0, 1};
		if (b->landingPadLocations.count(below))
		{
			m.currentPlannedPath = {below, below - Vec3<int>{0, 0, 1}};
			m.missionCounter = 1;
		}
		else
		{
			LogError("Vehicle at {0} not directly above a landing pad for building {1}", p, m.targetBuilding.id);
			m.cancelled = true;
		}
		return;
	}
	LogError("Vehicle trying to land off bottom of map {0}", p);
	m.cancelled = true;
}

bool finishedByCounter(VehicleMission &m, GameState &, Vehicle &) { return m.missionCounter > 1; }

void startCrash(VehicleMission &m, GameState &state, Vehicle &v)
{
	if (!v.type || v.type->type != VehicleType::Type::UFO)
	{
		LogError("Only UFOs can crash, how did we end up starting this?");
		m.cancelled = true;
		return;
	}
	TileMap *map = VehicleDetail::mapOf(v);
	if (!v.tileObject || !map)
	{
		LogError("Trying to crash land vehicle that's not in the air?");
		return;
	}
	FlyingVehicleTileHelper helper(*map, v);
	const Vec3<int> spot = helper.findTileToLandOn(state, v.tileObject);
	const Vec3<int> tile = tileOf(v);
	// This value marks a failed search. Counting from 0, failures one to nine send the UFO towards
	// a random tile nearby, and the tenth cancels the mission.
	if (spot == Vec3<int>{-1, -1, -1})
	{
		m.missionCounter++;
		if (m.missionCounter < 10)
		{
			// Draws within d of c, then holds the result inside the map: c = 2 and d = 4 give -2
			// to 6, with negatives becoming 0. The inner max keeps the upper bound from falling
			// below 0, as std::clamp needs ordered bounds.
			const auto draw = [&](int c, int d, int size) {
				return std::clamp(randBoundsInclusive<int32_t>(state.rng, c - d, c + d), 0, std::max(size - 1, 0));
			};
			Vec3<int> target;
			target.x = draw(tile.x, 4, map->size.x);
			target.y = draw(tile.y, 4, map->size.y);
			target.z = draw(tile.z, 2, map->size.z);
			LogDebug("Vehicle mission {0}: Can't find place to land, moving to random location at {1}", m.getName(),
			        target);
			v.addMission(state, VehicleMission::gotoLocation(state, v, target, false, true, 1), false);
		}
		else
		{
			LogWarning("Vehicle mission {0}: Giving up looking for a landing spot after {1} attempts", m.getName(),
			           m.missionCounter);
			m.cancelled = true;
		}
		return;
	}
	m.targetLocation = spot;
	if (spot == tile)
		m.currentPlannedPath.clear();
	else
		m.setPathTo(state, v, spot, VehicleMission::getDefaultIterationCount(v), true, false);
}

// While unfinished, an empty path with the vehicle still on the map counts as a failed landing,
// and a restart mission is added. Once finished, CITYMAP_HUMAN gets a UfoCrashed event; in any
// other city the vehicle dies at once.
void updateCrash(VehicleMission &m, GameState &state, Vehicle &v, unsigned int, bool finished)
{
	if (!finished)
	{
		if (v.tileObject && m.currentPlannedPath.empty())
		{
			LogWarning("Crash landing failed, restartng...");
			v.addMission(state, VehicleMission::restartNextMission(state, v), false);
		}
		return;
	}
	if (v.city.id == "CITYMAP_HUMAN")
		state.queueEvent(std::make_unique<GameVehicleEvent>(GameEventType::UfoCrashed, VehicleDetail::refTo(state, v)));
	else
		v.die(state);
}

} // namespace Vantorel::VehicleMissionTypes
