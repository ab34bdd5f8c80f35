// Travel orders: to a tile, into a building (and investigating it), to a portal, off the map.

#include "framework/logger.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/city/vehiclemission_types.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <cmath>
#include <limits>

namespace Vantorel::VehicleMissionTypes
{

using MT = VehicleMission::MissionType;
using VehicleDetail::isGround;
using VehicleDetail::tileOf;

// Brings a vehicle to a tile, a building, a portal or the map's edge and carries out what follows
// on arrival. startGotoLocation plans a path itself, while the building and portal orders add
// smaller orders to the vehicle (go to a tile, land, snooze) and look at the situation afresh when
// started again. The update functions act once they are told that the order is finished: passing
// through the gate into another city, leaving the game, or settling an investigation. Cancelling
// the mission is how these functions give up on an order that cannot be carried out.
int gotoLocationIterations(const Vehicle &v, float distance)
{
	// Short trips get a larger search allowance. The factors multiply: a distance of 8 gives nine
	// times the default, 20 gives three times, and 33 or more the default itself.
	return VehicleMission::getDefaultIterationCount(v) * (distance < 33 ? 3 : 1) * (distance < 11 ? 3 : 1);
}

void startGotoLocation(VehicleMission &m, GameState &state, Vehicle &v)
{
	// The order matters, as the first true result ends the call: an order already fulfilled
	// neither teleports nor takes off, and a path in progress is not replaced.
	if (m.isFinishedInternal(state, v) || m.teleportCloser(state, v) || m.takeOffFirst(state, v) ||
	    !m.currentPlannedPath.empty())
		return;
	const Vec3<float> d = Vec3<float>{m.targetLocation} - v.position;
	const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
	// The last argument is true while no re-route has been attempted yet.
	m.setPathTo(state, v, m.targetLocation, gotoLocationIterations(v, distance), true, m.reRouteAttempts == 0);
}

namespace
{

bool isPadTile(const Tile *tile)
{
	// A listed pad counts by the scenery now standing on it, so one whose scenery is gone is
	// passed over.
	return tile && tile->presentScenery && tile->presentScenery->type && tile->presentScenery->type->isLandingPad;
}

// Whether a vehicle that is not crashed is among the objects intersecting the tile.
bool intactVehicleOn(const Tile *tile)
{
	if (!tile)
		return false;
	for (const auto &object : tile->intersectingObjects)
	{
		if (object && object->getType() == TileObject::Type::Vehicle)
		{
			auto other = std::static_pointer_cast<TileObjectVehicle>(object)->getVehicle();
			// A wreck does not reserve the pad it lies on.
			if (other && !other->crashed)
				return true;
		}
	}
	return false;
}

// Whether the front mission's path cannot bring the vehicle anywhere new.
bool frontGoesNowhere(const Vehicle &v, Vec3<int> p)
{
	if (v.missions.empty())
		return true;
	const auto &front = v.missions.front();
	// Callers ask this right after adding a travel order, so the front mission is meant to be that
	// new order. A path ending at p, the vehicle's own tile, is as useless as none.
	return front.cancelled || front.currentPlannedPath.empty() || front.currentPlannedPath.back() == p;
}

} // namespace

void startGotoBuilding(VehicleMission &m, GameState &state, Vehicle &v)
{
	if (m.isFinishedInternal(state, v))
		return;
	LogDebug("Vehicle mission {0} checking state", m.getName());
	auto building = m.targetBuilding.getSp();
	if (!building)
	{
		LogError("Building disappeared");
		return;
	}
	if (m.targetBuilding == v.currentBuilding)
	{
		LogDebug("Vehicle mission {0}: Already at building", m.getName());
		return;
	}
	if (m.allowTeleporter)
	{
		// Teleporting needs a point to aim for, so the middle of the bounds is used: x from 10 to
		// 20 and y from 30 to 37 give (15, 33, 0).
		m.targetLocation = {(building->bounds.p0.x + building->bounds.p1.x) / 2,
		                    (building->bounds.p0.y + building->bounds.p1.y) / 2, 0};
		if (m.teleportCloser(state, v))
			return;
	}
	if (m.takeOffFirst(state, v))
		return;
	TileMap *map = VehicleDetail::mapOf(v);
	if (!map)
		return;
	const Vec3<int> p = tileOf(v);
	// Ground vehicles enter by the car entrance alone, so pads are looked at for flying vehicles
	// further down.
	if (isGround(v))
	{
		const Vec3<int> entrance = building->carEntranceLocation;
		if (p == entrance)
		{
			LogDebug("Mission {0}: Entering depot on entrance {1}", m.getName(), entrance);
			v.addMission(state, VehicleMission::land(state, v, m.targetBuilding), false);
		}
		else
		{
			LogDebug("Vehicle mission {0}: Pathing to entrance at {1}", m.getName(), entrance);
			v.addMission(state, VehicleMission::gotoLocation(state, v, entrance, m.allowTeleporter, false, 1), false);
			// Without a way to the entrance the order is given up, where a flying vehicle would
			// wait and try again.
			if (frontGoesNowhere(v, p))
				m.cancelled = true;
		}
		return;
	}
	LogDebug("Vehicle mission {0}: at position {1}", m.getName(), p);
	for (const auto &pad : building->landingPadLocations)
	{
		if (!isPadTile(map->getTile(pad)))
			continue;
		// Landing starts from the tile directly above a pad: for a pad at (12, 7, 3) the vehicle
		// must be at (12, 7, 4).
		if (p == pad + Vec3<int>{0, 0, 1})
		{
			LogDebug("Mission {0}: Landing on pad {1}", m.getName(), pad);
			v.addMission(state, VehicleMission::land(state, v, m.targetBuilding), false);
			return;
		}
	}
	bool found = false;
	Vec3<int> best{0, 0, 0};
	// The first pass takes the nearest pad with no intact vehicle on it. If there is none, the
	// second accepts occupied pads too, so the vehicle still gets near and can wait its turn.
	for (int pass = 1; pass <= 2 && !found; pass++)
	{
		float bestDistance = std::numeric_limits<float>::max();
		for (const auto &pad : building->landingPadLocations)
		{
			const Tile *tile = map->getTile(pad);
			if (!isPadTile(tile) || (pass == 1 && intactVehicleOn(tile)))
				continue;
			const Vec3<int> above = pad + Vec3<int>{0, 0, 1};
			if (above == p)
				continue;
			const Vec3<float> d{above - p};
			const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
			// Of two pads equally far away, the one listed first is kept.
			if (distance < bestDistance)
			{
				bestDistance = distance;
				best = above;
				found = true;
			}
		}
	}
	if (!found)
	{
		LogDebug("Vehicle mission {0}: No pads, pathing to random location near building", m.getName());
		// The point is drawn from the building's bounds widened by 2 on each side, so x bounds of
		// 10 and 20 give a draw between 8 and 22.
		const int y = VehicleDetail::randomBetweenEither(state, building->bounds.p0.y - 2, building->bounds.p1.y + 2);
		const int x = VehicleDetail::randomBetweenEither(state, building->bounds.p0.x - 2, building->bounds.p1.x + 2);
		v.addMission(state, VehicleMission::gotoLocation(state, v, v.getPreferredPosition(x, y, 0), m.allowTeleporter, true, 1),
		             false);
		return;
	}
	LogDebug("Vehicle mission {0}: Pathing to pad at {1}", m.getName(), best);
	// The nearest-tile flag is false here, unlike in the random case above, because landing needs
	// the exact tile over the pad.
	v.addMission(state, VehicleMission::gotoLocation(state, v, best, m.allowTeleporter, false, 1), false);
	// Snoozing for 144 ticks keeps a vehicle that found no way from searching for a path again at
	// once.
	if (frontGoesNowhere(v, p))
		v.addMission(state, VehicleMission::snooze(state, v, 144), false);
}

bool finishedAtBuilding(VehicleMission &m, GameState &, Vehicle &v)
{
	// An empty target (going home without a home) is reached by a vehicle in no building; a
	// target that names a building must resolve.
	if (m.targetBuilding.id.empty())
		return v.currentBuilding.id.empty();
	return static_cast<bool>(m.targetBuilding) && m.targetBuilding == v.currentBuilding;
}

void updateInvestigateBuilding(VehicleMission &, GameState &state, Vehicle &v, unsigned int, bool finished)
{
	// The flag swallows a single update and clears itself, so the next one counts as usual.
	if (v.skipInvestigationUpdate)
	{
		v.skipInvestigationUpdate = false;
		return;
	}
	if (finished && VehicleDetail::isPlayer(state, v.owner) && v.currentBuilding && v.currentBuilding->detected)
		v.currentBuilding->decreasePendingInvestigatorCount(state);
}

bool destinationInvestigateBuilding(VehicleMission &m, GameState &, Vehicle &v, Vec3<float> &destination, float &,
                                    int &)
{
	if (!(m.targetBuilding == v.currentBuilding))
	{
		LogError("Vehicle mission {0}: getNextDestination() shouldn't be called unless you've reached the target?",
		         m.getName());
		destination = {0, 0, 9};
	}
	// An investigating vehicle stays inside the building, so there is no next point to give in
	// either case.
	return false;
}

void startGotoPortal(VehicleMission &m, GameState &state, Vehicle &v)
{
	if (isGround(v))
	{
		if (m.type == MT::DepartToSpace)
			LogError("Ground vehcile on depart to space mission!? WTF!?");
		m.cancelled = true;
		return;
	}
	if (m.isFinished(state, v, true))
		return;
	LogDebug("Vehicle mission {0}: Pathing to {1}", m.getName(), m.targetLocation);
	v.addMission(state, VehicleMission::gotoLocation(state, v, m.targetLocation, m.allowTeleporter, m.pickNearest, 20),
	             false);
}

void updateGotoPortal(VehicleMission &m, GameState &state, Vehicle &v, unsigned int, bool finished)
{
	if (m.cancelled || !finished)
		return;
	if (!v.hasDimensionShifter())
	{
		// Set before the crash or the move away, so that a later update returns at the top and
		// does not repeat them.
		m.cancelled = true;
		if (Options::crashingDimensionGateOption.get())
		{
			v.velocity = VehicleType::directionToVector(v.direction) * v.getSpeed();
			v.crash(state, {});
		}
		else
			m.randomNearbyMove(state, v);
		return;
	}
	// Must come before v.city is changed below, as the score is taken off for leaving the human
	// city.
	if (VehicleDetail::isAliens(state, v.owner) && v.city.id == "CITYMAP_HUMAN" && v.type)
	{
		state.weekScore.incursions -= v.type->score / 4;
		state.totalScore.incursions -= v.type->score / 4;
	}
	// The gate leads to the first other city.
	StateRef<City> destination;
	for (const auto &[id, other] : state.cities)
	{
		if (id != v.city.id)
		{
			destination = StateRef<City>(&state, id);
			break;
		}
	}
	// The order ends here even when there is no other city to go to.
	m.cancelled = true;
	auto target = destination.getSp();
	if (!target)
		return;
	// Called while v.city still names the city being left.
	v.enterDimensionGate(state);
	v.city = destination;
	if (VehicleDetail::isPlayer(state, v.owner))
	{
		// The player's craft waits in transit: a uniform draw below 2n - 1 ticks, up to two hours
		// into the home city, up to two seconds elsewhere.
		const uint32_t n = destination.id == "CITYMAP_HUMAN" ? 518401u : 145u;
		// The draw runs from 0 to 1036800 ticks for the home city and from 0 to 288 elsewhere.
		const int wait = static_cast<int>(randomBelow(state.rng, 2 * n - 1));
		v.addMission(state, VehicleMission::arriveFromDimensionGate(state, v, wait), true);
		return;
	}
	// Other owners' craft skip the wait and appear at once in the new city, with x and y each
	// between 20 and 120 and in the top layer of the map.
	v.equipDefaultEquipment(state);
	v.leaveDimensionGate(state);
	const int x = randBoundsInclusive<int32_t>(state.rng, 20, 120);
	const int y = static_cast<int>(randomBelow(state.rng, 101)) + 20;
	v.setPosition(Vec3<float>{static_cast<float>(x), static_cast<float>(y), static_cast<float>(target->size.z - 1)});
}

void updateDepartToSpace(VehicleMission &m, GameState &state, Vehicle &v, unsigned int, bool finished)
{
	if (finished)
	{
		// At the map's edge the vehicle leaves the game.
		v.die(state, true);
		return;
	}
	// Until the edge is reached, a vehicle still parked in a building is made to leave it first.
	m.takeOffFirst(state, v);
}

} // namespace Vantorel::VehicleMissionTypes
