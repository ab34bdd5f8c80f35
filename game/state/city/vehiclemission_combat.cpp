// Orders about other vehicles and buildings: follow, attack, recover; attack a building.

#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/flyingvehicletilehelper.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/city/vehiclemission_types.h"
#include "game/state/city/vehiclemissionconstants.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/city/doodad.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tileobject_doodad.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <algorithm>
#include <cmath>

namespace Vantorel
{

using MT = VehicleMission::MissionType;
using VehicleDetail::isGround;
using VehicleDetail::tileOf;

// Keeps a vehicle aimed at another vehicle or a building while a follow, attack or recover order
// lasts. The start functions check the order, get the vehicle airborne where needed and plan a
// first path; the destination functions then supply the next waypoint or turn, and the finished
// functions decide when the order ends. Following and attacking share updateTargetPath, which
// compares targetLocation and currentPlannedPath with the target's present tile and plans again
// when they no longer fit. Recovery keeps missionCounter at 0 on the way and raises it once the
// wreck is reached.
void VehicleMission::updateTargetPath(GameState &state, Vehicle &v)
{
	auto target = targetVehicle.getSp();
	if (!target || !target->tileObject || !v.tileObject)
		return;
	const Vec3<int> t = tileOf(*target);
	const Vec3<int> own = tileOf(v);
	const int n = getDefaultIterationCount(v);
	// An unchanged goal is planned again if the path ran out short of it; with steps left, or with
	// the vehicle already on the goal tile, no new search is made.
	const auto retargetTo = [&](Vec3<int> goal, bool adjust) {
		if (targetLocation == goal && (targetLocation == own || !currentPlannedPath.empty()))
			return;
		targetLocation = goal;
		setPathTo(state, v, goal, n, adjust, false);
	};
	if (isGround(v))
	{
		retargetTo(t, false);
		return;
	}
	if (type == MT::AttackVehicle)
	{
		retargetTo(v.getPreferredPosition(t), false);
		return;
	}
	// Measured from the old goal to the target, not from the vehicle, so a follower keeps its
	// course until the target strays more than followRetargetDistance from where the path leads.
	const Vec3<float> d{targetLocation - t};
	bool retarget = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > followRetargetDistance ||
	                (targetLocation != own && currentPlannedPath.empty());
	// With no path left, an enemy within weapons range re-targets as well.
	if (!retarget && currentPlannedPath.empty())
	{
		// An empty path short of the goal was caught above, so a vehicle that gets here is on its
		// goal tile and would otherwise stay there.
		const float range = v.getFiringRange();
		if (range > 0.0f)
		{
			auto enemy = v.findEnemyVehicle(state, v.tileObject, {8, 8});
			if (auto enemyVehicle = enemy ? enemy->getVehicle() : nullptr)
			{
				const Vec3<float> e = enemyVehicle->position - v.position;
				retarget = range > std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
			}
		}
	}
	if (!retarget)
		return;
	TileMap *map = VehicleDetail::mapOf(v);
	const Vec3<int> size = map ? map->size : Vec3<int>{1, 1, 1};
	Vec3<int> goal;
	// Scatters the goal around the target: -4 to 4 in x and y, -1 to 1 in height, so a target at x
	// 50 gives 46 to 54.
	goal.x = t.x + static_cast<int>(randomBelow(state.rng, 9)) - 4;
	goal.y = t.y + static_cast<int>(randomBelow(state.rng, 9)) - 4;
	goal.z = t.z + static_cast<int>(randomBelow(state.rng, 3)) - 1;
	// The inner max keeps the upper limit from dropping below 0, since std::clamp is undefined
	// when its limits are reversed.
	goal.x = std::clamp(goal.x, 0, std::max(size.x - 1, 0));
	goal.y = std::clamp(goal.y, 0, std::max(size.y - 1, 0));
	goal.z = std::clamp(goal.z, 0, std::max(size.z - 1, 0));
	targetLocation = goal;
	setPathTo(state, v, targetLocation, n, true, false);
}

namespace VehicleMissionTypes
{

void startFollowOrAttack(VehicleMission &m, GameState &state, Vehicle &v)
{
	LogDebug("Vehicle mission {0} checking state", m.getName());
	if (m.isFinished(state, v, true))
	{
		LogDebug("Vehicle mission {0} became finished", m.getName());
		return;
	}
	if (m.targetVehicle && m.targetVehicle.getSp().get() == &v)
	{
		LogError("Vehicle mission {0}: Targeting itself", m.getName());
		return;
	}
	// While takeOffFirst returns true no path is planned here; the destination functions call
	// updateTargetPath themselves later on.
	if (!m.takeOffFirst(state, v))
		m.updateTargetPath(state, v);
}

namespace
{

// The null test must come first, as the remaining tests read through the pointer.
bool unusableTarget(const StateRef<Vehicle> &ref, const Vehicle &v)
{
	auto t = ref.getSp();
	return !t || !t->tileObject || t->crashed || t->health == 0 || t->city.id != v.city.id;
}

} // namespace

// More than a query: it replaces an unusable target with the next one queued. With A destroyed and
// B, C waiting, B in another city, the mission ends up on C with an empty queue and goes on. The
// loop stops because each pass removes one entry.
bool finishedFollowVehicle(VehicleMission &m, GameState &, Vehicle &v)
{
	while (!m.targets.empty() && unusableTarget(m.targetVehicle, v))
	{
		m.targetVehicle = m.targets.front();
		m.targets.pop_front();
	}
	return unusableTarget(m.targetVehicle, v);
}

bool destinationFollowVehicle(VehicleMission &m, GameState &state, Vehicle &v, Vec3<float> &destination, float &,
                              int &turboTiles)
{
	auto target = m.targetVehicle.getSp();
	if (!v.tileObject || !target || !target->tileObject)
		return false;
	// The target may have moved since the last waypoint, so the path is brought up to date before
	// a step is taken from it.
	m.updateTargetPath(state, v);
	if (m.currentPlannedPath.empty())
		return false;
	return m.advanceAlongPath(state, v, destination, turboTiles);
}

bool finishedAttackVehicle(VehicleMission &m, GameState &, Vehicle &v)
{
	auto t = m.targetVehicle.getSp();
	if (!t)
		return true;
	if (!t->tileObject)
	{
		LogDebug("Vehicle attack mission: Target not on the map");
		return true;
	}
	if (t->city.id != v.city.id)
	{
		LogDebug("Vehicle attack mission: Target left the city");
		return true;
	}
	// With attackCrashed set, a downed target is fought until its health is 0; otherwise crashing,
	// falling or sliding already ends the attack.
	if (m.attackCrashed)
		return t->health == 0;
	return t->crashed || t->falling || t->sliding || t->health == 0;
}

namespace
{

// The attack range by attack mode: 160 without weapons.
float attackRange(const Vehicle &v)
{
	const float range = v.getFiringRange();
	if (range == 0.0f)
		return 160.0f;
	// The bolder the mode, the closer the vehicle must come: a weapon range of 240 becomes 60, 80,
	// 120 or 160 in the order below.
	switch (v.attackMode)
	{
		case Vehicle::AttackMode::Aggressive:
			return range * 0.25f;
		case Vehicle::AttackMode::Standard:
			return range / 3.0f;
		case Vehicle::AttackMode::Defensive:
			return range * 0.5f;
		case Vehicle::AttackMode::Evasive:
			return range / 1.5f;
	}
	return range;
}

// Turns to face the target on the 8-way heading; true when a turn was ordered.
bool faceTarget(const Vehicle &v, const Vehicle &target, float &facing)
{
	const float dx = target.position.x - v.position.x;
	const float dy = target.position.y - v.position.y;
	// Directly above or below the target there is no heading to compute.
	if (dx == 0 && dy == 0)
		return false;
	constexpr float pi = 3.14159265f;
	const float a = VehicleDetail::headingOf(dx, dy);
	// Rounds to the nearest eighth of a circle: 1.0 radian is 1.27 eighths, which rounds to 1 and
	// gives about 0.785.
	const float h = std::floor(a / pi * 4.0f + 0.5f) * pi / 4.0f;
	if (h != v.facing && v.ticksToTurn != 0)
	{
		LogWarning("Vehicle {0} facing target", v.name);
		facing = h;
		return true;
	}
	return false;
}

} // namespace

bool destinationAttackVehicle(VehicleMission &m, GameState &state, Vehicle &v, Vec3<float> &destination,
                              float &facing, int &turboTiles)
{
	auto target = m.targetVehicle.getSp();
	TileMap *map = VehicleDetail::mapOf(v);
	if (!v.tileObject || !target || !target->tileObject || !map)
		return false;
	const float range = attackRange(v);
	const float distance = v.tileObject->getDistanceTo(std::static_pointer_cast<TileObject>(target->tileObject));
	if (isGround(v))
	{
		// In range, a ground vehicle drops its path and stops to face the target; at exactly the
		// range it still drives on.
		if (range > distance)
		{
			m.currentPlannedPath.clear();
			return faceTarget(v, *target, facing);
		}
		m.updateTargetPath(state, v);
		if (m.currentPlannedPath.empty())
			return false;
		return m.advanceAlongPath(state, v, destination, turboTiles);
	}
	CollisionOptions options;
	options.types = {TileObject::Type::Vehicle, TileObject::Type::Scenery};
	// The line starts at the vehicle's own position, so without this it could be blocked by the
	// vehicle itself.
	options.ignoredObject = v.tileObject;
	const Collision hit = map->findCollision(v.position, target->tileObject->getPosition(), options);
	const bool blocked = hit.obj && hit.obj != std::static_pointer_cast<TileObject>(target->tileObject);
	if (blocked || !(range > distance))
	{
		m.updateTargetPath(state, v);
		if (m.currentPlannedPath.empty())
			return false;
		// The first entry is discarded and the one after it becomes the destination, so a path of
		// a single entry yields no move.
		m.currentPlannedPath.pop_front();
		if (m.currentPlannedPath.empty())
			return false;
		destination = Vec3<float>{m.currentPlannedPath.front()} + Vec3<float>{0.5f, 0.5f, 0.5f};
		return true;
	}
	m.currentPlannedPath.clear();
	// With a clear line and in range, 33 draws in 100 go to turning towards the target and the
	// rest to finding a new attack position.
	if (randomBelow(state.rng, 100) < 33)
		return faceTarget(v, *target, facing);
	FlyingVehicleTileHelper helper(*map, v);
	destination = helper.findAttackPosition(state, *v.tileObject, *target->tileObject, range);
	// Getting the present position back means there is no move to make.
	return destination != v.position;
}

void startAttackBuilding(VehicleMission &m, GameState &state, Vehicle &v)
{
	if (!m.targetBuilding && !m.pickNearbyBuilding(state, v))
	{
		m.cancelled = true;
		return;
	}
	// A path already under way is kept, so starting the order again does not plan it anew.
	if (m.takeOffFirst(state, v) || !m.currentPlannedPath.empty())
		return;
	if (auto b = m.targetBuilding.getSp())
		m.setPathToNearBuilding(state, v, *b, 5);
}

bool finishedAttackBuilding(VehicleMission &m, GameState &, Vehicle &v)
{
	// A building that no longer stands, or one the vehicle's weapons cannot hurt, ends the attack.
	auto b = m.targetBuilding.getSp();
	// An order that has no building yet does not count as finished, which leaves
	// startAttackBuilding free to pick one.
	return b && (!b->isAlive() || !v.canDamageBuilding(m.targetBuilding));
}

void startRecoverVehicle(VehicleMission &m, GameState &state, Vehicle &v)
{
	auto target = m.targetVehicle.getSp();
	if (!target || !VehicleMission::canRecoverVehicle(state, v, *target))
	{
		m.cancelled = true;
		return;
	}
	// The wreck has already been dealt with, so it must not be claimed a second time.
	if (m.missionCounter != 0)
		return;
	// Height is left out of the comparison: being in the same column as the wreck is enough.
	if (target->crashed && VehicleDetail::toInt(target->position.x) == VehicleDetail::toInt(v.position.x) &&
	    VehicleDetail::toInt(target->position.y) == VehicleDetail::toInt(v.position.y))
	{
		m.missionCounter++;
		if (VehicleDetail::isAliens(state, target->owner))
		{
			state.queueEvent(std::make_unique<GameVehicleEvent>(GameEventType::UfoRecoveryBegin, m.targetVehicle,
			                                                    VehicleDetail::refTo(state, v)));
		}
		else if (target->homeBuilding && !target->currentBuilding && target->tileObject)
		{
			v.addMission(state, VehicleMission::gotoBuilding(state, v, target->homeBuilding, false), false);
			// The link is recorded on both vehicles and has to be kept in step on both sides.
			v.carriedVehicle = m.targetVehicle;
			target->carriedByVehicle = VehicleDetail::refTo(state, v);
			target->clearMissions(state, true);
			if (target->smokeDoodad)
			{
				if (target->smokeDoodad->tileObject)
				{
					target->smokeDoodad->tileObject->removeFromMap();
					target->smokeDoodad->tileObject.reset();
				}
				target->smokeDoodad.reset();
			}
		}
		else
		{
			// A wreck that cannot be carried off is destroyed where it lies.
			target->die(state, true);
		}
		return;
	}
	// Not at the wreck yet: fly to its tile first. The counter stays 0, so the next start makes
	// the position test again.
	v.addMission(state, VehicleMission::gotoLocation(state, v, VehicleDetail::toTile(target->position), false, false, 20),
	             false);
}

bool finishedCounterSet(VehicleMission &m, GameState &, Vehicle &) { return m.missionCounter != 0; }

} // namespace VehicleMissionTypes

} // namespace Vantorel
