// Waiting, self-destruct, teleporting, arriving through a gate, infiltration and the transport
// service.

#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/doodad.h"
#include "game/state/city/flyingvehicletilehelper.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/city/vehicle_services.h"
#include "game/state/city/vehiclemission_types.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <algorithm>
#include <cstdint>
#include <vector>

namespace Vantorel::VehicleMissionTypes
{

using VehicleDetail::isGround;

// Runs the orders that are about waiting, changing place at once or acting on a building, rather
// than about flying a route. Two mission fields drive them: timeToSnooze is counted down by the
// update functions, and missionCounter holds the stage that a start function has reached. The gate
// arrival, infiltration and service orders expect to be started repeatedly; each start looks at
// the stage, adds helper orders such as a trip or a snooze, and moves the stage on when its work
// is done. Stages must advance exactly once, or crews, events and services would be repeated.
void updateSnooze(VehicleMission &m, GameState &, Vehicle &, unsigned int ticks, bool)
{
	// Taking off no more than is left keeps the unsigned counter from wrapping: with 30 left and
	// 50 ticks passed, 30 are removed and it stops at 0.
	m.timeToSnooze -= std::min(ticks, m.timeToSnooze);
}

bool finishedSnooze(VehicleMission &m, GameState &, Vehicle &) { return m.timeToSnooze == 0; }

void startSelfDestruct(VehicleMission &, GameState &state, Vehicle &v)
{
	if (!v.smokeDoodad)
		v.setCrashed(state, true);
}

void updateSelfDestruct(VehicleMission &m, GameState &state, Vehicle &v, unsigned int ticks, bool finished)
{
	// The update that brings the counter to 0 does not destroy the vehicle itself; that waits for
	// a call with finished set.
	if (finished)
		v.die(state);
	else
		m.timeToSnooze -= std::min(ticks, m.timeToSnooze);
}

void startTeleport(VehicleMission &m, GameState &state, Vehicle &v)
{
	if (!v.canTeleport())
		return;
	auto c = state.current_city.getSp();
	TileMap *map = c ? c->map.get() : nullptr;
	if (!map)
		return;
	FlyingVehicleTileHelper helper(*map, v);
	const Vec3<int> size = map->size;
	// If none of the 100 attempts finds a tile it can enter, the vehicle's own tile remains the
	// destination.
	Vec3<int> destination = VehicleDetail::toTile(v.position);
	for (int attempt = 0; attempt < 100; attempt++)
	{
		int x, y;
		// An x of -1 means that no place was asked for, so the whole map is open to the draw.
		if (m.targetLocation.x == -1)
		{
			x = randBoundsInclusive<int32_t>(state.rng, 0, std::max(size.x - 1, 0));
			y = randBoundsInclusive<int32_t>(state.rng, 0, std::max(size.y - 1, 0));
		}
		else
		{
			// The wanted point is held inside the map first (a far-off one from bad data would
			// overflow).
			x = std::clamp(m.targetLocation.x, 0, std::max(size.x - 1, 0)) +
			    randBoundsInclusive<int32_t>(state.rng, -10, 10);
			y = std::clamp(m.targetLocation.y, 0, std::max(size.y - 1, 0)) +
			    randBoundsInclusive<int32_t>(state.rng, -10, 10);
		}
		// Arrival is in the top five layers: a map 10 high gives z from 5 to 9. On a lower map z
		// can come out negative, which tileIsValid below must reject.
		const int z = size.z + randBoundsInclusive<int32_t>(state.rng, -5, -1);
		// The scatter of up to 10 tiles can leave the map again: on a width of 140, a wanted x of
		// 500 is first held to 139, may become 149, and is brought back to 139.
		x = std::clamp(x, 0, std::max(size.x - 1, 0));
		y = std::clamp(y, 0, std::max(size.y - 1, 0));
		Tile *tile = map->tileIsValid(x, y, z) ? map->getTile(x, y, z) : nullptr;
		if (tile && helper.canEnterTile(nullptr, tile))
		{
			destination = {x, y, z};
			break;
		}
	}
	// A parked vehicle has to leave its building properly to appear on the map; one already flying
	// is simply moved.
	if (v.currentBuilding)
	{
		v.leaveBuilding(state, Vec3<float>{destination}, 0.0f);
	}
	else
	{
		// Any turn in progress is completed at once and the motion stopped. The goal is set to the
		// new position as well, or the vehicle would head back for its old one.
		v.facing = v.goalFacing;
		v.angularVelocity = 0;
		v.ticksToTurn = 0;
		v.setPosition(Vec3<float>{destination} + Vec3<float>{0.5f, 0.5f, 0.5f});
		v.goalPosition = v.position;
		v.velocity = {0, 0, 0};
		v.updateSprite(state);
	}
	if (state.city_common_sample_list && state.city_common_sample_list->teleport)
		state.playSample(state.city_common_sample_list->teleport, v.position, 1.0f);
}

void startArriveFromDimensionGate(VehicleMission &m, GameState &state, Vehicle &v)
{
	if (m.missionCounter == 1)
		return;
	if (m.missionCounter > 1)
	{
		LogError("Unhandled missionCounter in {0}", m.getName());
		return;
	}
	// The craft is still in transit; updateArriveFromDimensionGate runs the wait down and has this
	// called again.
	if (m.timeToSnooze != 0)
		return;
	v.leaveDimensionGate(state);
	if (v.city.id == "CITYMAP_HUMAN" && VehicleDetail::isPlayer(state, v.owner))
		v.addMission(state, VehicleMission::gotoBuilding(state, v, {}, false), false);
	else
		m.randomNearbyMove(state, v);
	// Marks the arrival as done, so that a further start does not bring the vehicle out of the
	// gate twice.
	m.missionCounter = 1;
}

void updateArriveFromDimensionGate(VehicleMission &m, GameState &state, Vehicle &v, unsigned int ticks, bool)
{
	// The wait is over but the vehicle has not come out, so a restart is ordered to run the start
	// function again. The test precedes the countdown, so this happens on the update after the one
	// that reaches 0.
	if (m.missionCounter == 0 && m.timeToSnooze == 0)
		v.addMission(state, VehicleMission::restartNextMission(state, v), false);
	m.timeToSnooze -= std::min(ticks, m.timeToSnooze);
}

void startInfiltrateSubvert(VehicleMission &m, GameState &state, Vehicle &v)
{
	// A missing target is replaced by a building nearby. Ground vehicles are turned away, since
	// the work is done from above the roof.
	if ((!m.targetBuilding && !m.pickNearbyBuilding(state, v)) || isGround(v))
	{
		m.cancelled = true;
		return;
	}
	// Resolved after the pick above, which may have just chosen the building.
	auto b = m.targetBuilding.getSp();
	switch (m.missionCounter)
	{
		case 0:
		{
			if (!b)
			{
				LogError("Building disappeared");
				return;
			}
			if (m.takeOffFirst(state, v))
				return;
			TileMap *map = VehicleDetail::mapOf(v);
			if (!map || !v.tileObject)
				return;
			const Vec3<float> pos = v.tileObject->getPosition();
			const Rect<int> &r = b->bounds;
			// The upper bounds are exclusive, as in the tile loops below: with x from 10 to 20, a
			// position of 19.9 is over the building and 20 is not.
			if (pos.x >= r.p0.x && pos.x < r.p1.x && pos.y >= r.p0.y && pos.y < r.p1.y)
			{
				LogDebug("Vehicle mission {0}: Infiltrating from {{{1},{2},{3}}}", m.getName(), pos.x, pos.y, pos.z);
				auto c = v.city.getSp();
				const UString doodadId = m.subvert ? "DOODAD_11_SUBVERSION_BIG" : "DOODAD_14_INFILTRATION_BIG";
				StateRef<DoodadType> doodadType(&state, doodadId);
				unsigned int lifetime = 0;
				if (c && doodadType)
				{
					c->placeDoodad(doodadType, pos - Vec3<float>{0, 0, 0.5f});
					// A negative lifetime would turn into a huge wait when made unsigned, so it is
					// held at 0.
					lifetime = static_cast<unsigned int>(std::max(doodadType->lifetime, 0));
				}
				// The vehicle holds still for as long as the effect lasts, and stage 1 delivers
				// the result afterwards. With no effect placed the wait is 0.
				v.addMission(state, VehicleMission::snooze(state, v, lifetime), false);
				m.missionCounter = 1;
				return;
			}
			std::vector<Vec2<int>> cells;
			int layer = -1;
			// Only the building's tiles on the map are walked (saved bounds may reach far beyond).
			const int x0 = std::max(r.p0.x, 0), x1 = std::min(r.p1.x, map->size.x);
			const int y0 = std::max(r.p0.y, 0), y1 = std::min(r.p1.y, map->size.y);
			// Searches from the top layer down and stops at the first one holding objects, so
			// cells ends up as the building's highest occupied layer. Layer 0 is not searched.
			for (int z = map->size.z - 1; z >= 1 && cells.empty(); z--)
			{
				for (int x = x0; x < x1; x++)
				{
					for (int y = y0; y < y1; y++)
					{
						const Tile *tile = map->tileIsValid(x, y, z) ? map->getTile(x, y, z) : nullptr;
						if (tile && !tile->ownedObjects.empty())
							cells.push_back({x, y});
					}
				}
				if (!cells.empty())
					layer = z;
			}
			// Nothing is left standing above the ground layer, so there is no roof to work from.
			if (cells.empty())
			{
				m.cancelled = true;
				return;
			}
			int64_t sx = 0, sy = 0;
			for (const auto &cell : cells)
			{
				sx += cell.x;
				sy += cell.y;
			}
			// The mean is the middle of the roof, but on a hollow one it may be a gap. Eight cells
			// around an empty (5, 5) average to (5, 5), which is not in the list, so the cell with
			// the lowest x, then y, is used: (4, 4).
			const Vec2<int> mean{static_cast<int>(sx / static_cast<int64_t>(cells.size())),
			                     static_cast<int>(sy / static_cast<int64_t>(cells.size()))};
			Vec2<int> chosen = *std::min_element(cells.begin(), cells.end(), [](Vec2<int> a, Vec2<int> b2) {
				return a.x != b2.x ? a.x < b2.x : a.y < b2.y;
			});
			if (std::find(cells.begin(), cells.end(), mean) != cells.end())
				chosen = mean;
			// One layer above the roof, but still on the map: on a map 10 high, roof layer 6 gives
			// 7 and layer 9 stays at 9.
			const Vec3<int> spot{chosen.x, chosen.y, std::min(map->size.z - 1, layer + 1)};
			LogDebug("Vehicle mission {0}: Pathing to infiltration spot {1}", m.getName(), spot);
			// The stage remains 0, so the next start finds the vehicle over the building and
			// begins the effect.
			v.addMission(state, VehicleMission::gotoLocation(state, v, spot, false, true, 20), false);
			return;
		}
		case 1:
		{
			if (!b)
			{
				LogError("Building disappeared");
				m.cancelled = true;
				return;
			}
			if (m.subvert)
			{
				// The chance is a percentage: at 40, draws 0 to 39 succeed. A failed draw still
				// uses up the mission, as the stage moves on below.
				if (static_cast<int>(randomBelow(state.rng, 100)) < state.micronoidRainChance && b->owner)
					b->owner->infiltrationValue = 200;
			}
			else
			{
				if (v.type)
				{
					for (const auto &[agentType, count] : v.type->crew_deposit)
					{
						// Crews from mods or saves may be any int: a building holds at most this many
						// of a type (the building's own crew limit).
						constexpr int64_t maxAlienCrewPerType = 10000;
						// An agent type not yet in the building gets a new entry starting at 0.
						int &crew = b->current_crew[agentType];
						// Added in 64 bits so that the sum cannot overflow before it is checked:
						// 9995 present and 10 more make 10005, which is logged and held at 10000.
						const int64_t wanted = int64_t{crew} + count;
						if (wanted > maxAlienCrewPerType || wanted < 0)
						{
							LogError("Alien crew of {0} x \"{1}\" in \"{2}\" held to 0..{3}", wanted, agentType.id,
							         m.targetBuilding.id, maxAlienCrewPerType);
						}
						crew = static_cast<int>(std::clamp<int64_t>(wanted, 0, maxAlienCrewPerType));
					}
				}
				if (auto base = b->base.getSp())
				{
					auto baseBuilding = base->building.getSp();
					// Agents at home get to defend the base through the event; an empty one falls
					// at once.
					if (baseBuilding && !baseBuilding->currentAgents.empty())
						state.queueEvent(std::make_unique<GameDefenseEvent>(GameEventType::DefendTheBase, b->base,
						                                                    v.owner));
					else
						base->die(state, false);
				}
				else
				{
					// A building without a base passes the newcomers on by its alien movement step.
					b->alienMovement(state);
				}
			}
			v.addMission(state, VehicleMission::snooze(state, v, 144), false);
			// Stage 2 does nothing further, which keeps the crew from being deposited again on a
			// later start.
			m.missionCounter = 2;
			return;
		}
		case 2:
			return;
		default:
			LogError("Unhandled missionCounter in {0}", m.getName());
			return;
	}
}

void startOfferService(VehicleMission &m, GameState &state, Vehicle &v)
{
	switch (m.missionCounter)
	{
		case 0:
			if (!m.targetBuilding)
			{
				// Nothing to serve: the vehicle goes home (or stops) rather than wait for ever.
				LogError("Building disappeared");
				m.missionCounter = 2;
				if (v.homeBuilding)
					v.addMission(state, VehicleMission::gotoBuilding(state, v, {}, false), false);
				else
					m.cancelled = true;
				return;
			}
			// At the first stop the stage is moved on before the restart is ordered, so the next
			// start goes straight to looking for a destination.
			if (m.targetBuilding == v.currentBuilding)
			{
				m.missionCounter = 1;
				v.provideService(state, true);
				v.addMission(state, VehicleMission::restartNextMission(state, v), false);
				return;
			}
			// The stage stays at 0 during the trip, so the next start checks again whether the
			// building has been reached.
			v.addMission(state, VehicleMission::gotoBuilding(state, v, m.targetBuilding, false), false);
			return;
		case 1:
		{
			// Parked in a building (a stop just reached, or where the service began), the vehicle
			// hands over and takes on everything it serves there, goods and bio alike, before it
			// looks for its next stop.
			if (v.currentBuilding.getSp())
			{
				v.provideService(state, true);
				v.provideService(state, false);
			}
			// With another stop found the stage remains 1, so the unloading, loading and search
			// repeat at each building until no destination is left.
			if (auto next = nextServiceDestination(v))
			{
				v.addMission(state, VehicleMission::gotoBuilding(state, v, next, false), false);
				if (!VehicleDetail::isPlayer(state, v.owner))
					v.addMission(state, VehicleMission::snooze(state, v, 144), false);
				return;
			}
			// Nothing more to take anywhere: home.
			m.missionCounter = 2;
			if (v.homeBuilding)
			{
				v.addMission(state, VehicleMission::gotoBuilding(state, v, {}, false), false);
				if (!VehicleDetail::isPlayer(state, v.owner))
					v.addMission(state, VehicleMission::snooze(state, v, 144), false);
			}
			else
			{
				// A vehicle with no home to return to leaves the game.
				v.die(state, true);
			}
			return;
		}
		case 2:
			return;
		default:
			LogError("Unhandled missionCounter in {0}", m.getName());
			return;
	}
}

} // namespace Vantorel::VehicleMissionTypes
