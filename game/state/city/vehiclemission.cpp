/*
 * Builds a city vehicle's orders and carries them out by looking up the order's type in a constant
 * table of functions. A static factory fills in a mission value. Once it is the current order,
 * start plans a path or pushes helper missions such as TakeOff or Teleport, update passes on
 * ticks, getNextDestination supplies points to move to, and isFinished tells when it is done. The
 * planned path is the state these steps share: setPathTo writes it with the origin first,
 * advanceAlongPath uses it up, and arrivedAtLocation needs it empty. The cancelled flag ends an
 * order of whatever type, so failed planning sets it instead of throwing.
 */
#include "game/state/city/vehiclemission.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/doodad.h"
#include "game/state/city/organisation.h"
#include "game/state/city/flyingvehicletilehelper.h"
#include "game/state/city/groundvehicletilehelper.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/city/vehiclemission_types.h"
#include "game/state/city/vehicletargethelper.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_doodad.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

namespace Vantorel
{

using MT = VehicleMission::MissionType;
using namespace VehicleMissionTypes;
using VehicleDetail::isGround;
using VehicleDetail::tileOf;
using VehicleDetail::toInt;

namespace
{

// How each mission type behaves, and the text its name begins with.
struct MissionRow
{
	MT type;
	std::string_view name;
	// The dispatchers call this and finished without a null check, so neither may be null in a
	// row. For update and destination they do test for null.
	StartFn start;
	UpdateFn update;
	FinishedFn finished;
	DestinationFn destination;
};

// A type's numeric value is its index here: GotoPortal is 12 and must be the thirteenth row. A new
// type needs an enumerator, an EnumTable entry and a row at the same position, and both array
// sizes raised.
constexpr std::array<MissionRow, 20> missionTable{{
    {MT::GotoLocation, "GotoLocation", startGotoLocation, noUpdate, arrivedAtLocation, followPath},
    {MT::GotoBuilding, "GotoBuilding", startGotoBuilding, noUpdate, finishedAtBuilding, noDestination},
    {MT::FollowVehicle, "FollowVehicle", startFollowOrAttack, noUpdate, finishedFollowVehicle,
     destinationFollowVehicle},
    {MT::RecoverVehicle, "RecoverVehicle", startRecoverVehicle, noUpdate, finishedCounterSet, nullptr},
    {MT::AttackVehicle, "AttackVehicle", startFollowOrAttack, noUpdate, finishedAttackVehicle,
     destinationAttackVehicle},
    {MT::AttackBuilding, "AttackBuilding", startAttackBuilding, noUpdate, finishedAttackBuilding, followPath},
    {MT::RestartNextMission, "RestartNextMission", noStart, noUpdate, alwaysFinished, noDestination},
    {MT::Snooze, "Snooze for", noStart, updateSnooze, finishedSnooze, noDestination},
    {MT::TakeOff, "TakeOff from", startTakeOff, noUpdate, finishedTakeOff, followPath},
    {MT::Land, "Land into", startLand, noUpdate, finishedByCounter, followPath},
    {MT::Crash, "Crash landing", startCrash, updateCrash, arrivedAtLocation, followPath},
    {MT::Patrol, "Patrol", startPatrol, updatePatrol, finishedPatrol, followPath},
    {MT::GotoPortal, "GotoPortal", startGotoPortal, updateGotoPortal, arrivedAtLocation, noDestination},
    {MT::InfiltrateSubvert, "Infiltrate/Subvert", startInfiltrateSubvert, noUpdate, finishedByCounter,
     noDestination},
    {MT::OfferService, "OfferServices", startOfferService, noUpdate, finishedByCounter, noDestination},
    {MT::Teleport, "Teleport", startTeleport, nullptr, alwaysFinished, nullptr},
    {MT::SelfDestruct, "SelfDestruct in", startSelfDestruct, updateSelfDestruct, finishedSnooze, noDestination},
    {MT::DepartToSpace, "DepartToSpace", startGotoPortal, updateDepartToSpace, arrivedAtLocation, noDestination},
    {MT::ArriveFromDimensionGate, "ArriveFromDimensionGate in", startArriveFromDimensionGate,
     updateArriveFromDimensionGate, finishedCounterSet, noDestination},
    {MT::InvestigateBuilding, "InvestigateBuilding", startGotoBuilding, updateInvestigateBuilding,
     finishedAtBuilding, destinationInvestigateBuilding},
}};

// One row per type, in the order of the type's values, each with its name; every row has a start
// and a finished test (an update or destination of null is the "not implemented" warning of that
// step).
constexpr bool tableCoversEveryType()
{
	// Checked first, because the loop below uses one index for both arrays.
	if (missionTable.size() != EnumTable<MT>::values.size())
		return false;
	for (size_t i = 0; i < missionTable.size(); i++)
	{
		// The row must match the name table and also its own numeric value, since rowOf indexes by
		// that value without searching.
		if (missionTable[i].type != EnumTable<MT>::values[i].first || static_cast<size_t>(missionTable[i].type) != i)
			return false;
		if (missionTable[i].name.empty())
			return false;
	}
	return true;
}
static_assert(tableCoversEveryType(), "the mission table needs one row per mission type, in order");

// Gives null for a value outside the enumeration. A negative value turns into a huge size_t in the
// cast, so the single upper bound check rejects it as well as 20 or more.
const MissionRow *rowOf(MT type)
{
	const auto index = static_cast<size_t>(type);
	return index < missionTable.size() ? &missionTable[index] : nullptr;
}

int randomIn(GameState &state, int lo, int hi) { return randBoundsInclusive<int32_t>(state.rng, lo, hi); }

} // namespace

// --- Dispatch. ---

void VehicleMission::start(GameState &state, Vehicle &v)
{
	const MissionRow *row = rowOf(type);
	if (!row)
	{
		LogError("TODO: Implement start {0}", getName());
		return;
	}
	row->start(*this, state, v);
}

// One call serves both ordinary ticks and the finishing call from isFinished. When finished is
// already true the short circuit skips a second run of the finished test; otherwise the test runs
// before the row's update, which is told the result.
void VehicleMission::update(GameState &state, Vehicle &v, unsigned int ticks, bool finished)
{
	const MissionRow *row = rowOf(type);
	if (!row || !row->update)
	{
		LogWarning("TODO: Implement update");
		return;
	}
	row->update(*this, state, v, ticks, finished || isFinishedInternal(state, v));
}

// The finishing update gets 0 ticks, so no time passes in it. It goes through update, which uses
// isFinishedInternal and not this method, so the two don't recurse. Pass callUpdate as false to
// ask without side effects from update.
bool VehicleMission::isFinished(GameState &state, Vehicle &v, bool callUpdate)
{
	if (!isFinishedInternal(state, v))
		return false;
	if (callUpdate)
		update(state, v, 0, true);
	return true;
}

bool VehicleMission::isFinishedInternal(GameState &state, Vehicle &v)
{
	// Tested before the table, so a cancelled order counts as finished even when its type has no
	// row.
	if (cancelled)
		return true;
	const MissionRow *row = rowOf(type);
	if (!row)
	{
		LogWarning("TODO: Implement isFinishedInternal");
		return false;
	}
	return row->finished(*this, state, v);
}

bool VehicleMission::getNextDestination(GameState &state, Vehicle &v, Vec3<float> &destination,
                                        float &destinationFacing, int &turboTiles)
{
	// A cancelled order gives no more points, even if a planned path is left over.
	if (cancelled)
		return false;
	const MissionRow *row = rowOf(type);
	if (!row || !row->destination)
	{
		LogWarning("TODO: Implement getNextDestination");
		return false;
	}
	return row->destination(*this, state, v, destination, destinationFacing, turboTiles);
}

// Joins the row's text with whatever identifies the order: a building id, a vehicle id, the ticks
// left or a tile. The row texts are worded to lead into it, so a Snooze with 40 ticks left reads
// "Snooze for 40 ticks".
UString VehicleMission::getName() const
{
	const MissionRow *row = rowOf(type);
	if (!row)
		return "UNKNOWN";
	UString name{row->name};
	switch (type)
	{
		case MT::GotoBuilding:
		case MT::AttackBuilding:
		case MT::TakeOff:
		case MT::Land:
		case MT::InvestigateBuilding:
			return name + " " + targetBuilding.id;
		case MT::FollowVehicle:
		case MT::RecoverVehicle:
		case MT::AttackVehicle:
			return name + format(" {0}", targetVehicle.id);
		case MT::Snooze:
		case MT::SelfDestruct:
		case MT::ArriveFromDimensionGate:
			return name + format(" {0} ticks", timeToSnooze);
		case MT::InfiltrateSubvert:
			return name + " " + targetBuilding.id + " " + (subvert ? "[Subvert]" : "[Infiltrate]");
		case MT::OfferService:
			return name + format(" counter: {0}, target {1}", missionCounter,
			                     targetBuilding ? targetBuilding.id : UString{"null"});
		case MT::RestartNextMission:
			return name;
		// The types not listed above are described by their target tile.
		default:
			return name + format(" {0}", targetLocation);
	}
}

// --- Factories. ---

namespace
{

VehicleMission ofType(MT type)
{
	VehicleMission m;
	m.type = type;
	return m;
}

} // namespace

VehicleMission VehicleMission::gotoLocation(GameState &state, Vehicle &v, Vec3<int> target, bool allowTeleporter,
                                            bool pickNearest, int reRouteAttempts)
{
	auto m = ofType(MT::GotoLocation);
	m.allowTeleporter = allowTeleporter;
	m.pickNearest = pickNearest;
	m.reRouteAttempts = reRouteAttempts;
	// Moves target itself, which is why targetLocation is set only afterwards: arrivedAtLocation
	// compares the vehicle's tile with the stored one. On failure the mission is still returned,
	// but cancelled, so it counts as finished at the first check.
	if (!VehicleTargetHelper::adjustTargetToClosest(state, v, target,
	                                                VehicleTargetHelper::AvoidanceMethod::AvoidNothing, true))
		m.cancelled = true;
	m.targetLocation = target;
	return m;
}

VehicleMission VehicleMission::gotoBuilding(GameState &, Vehicle &v, StateRef<Building> target, bool allowTeleporter)
{
	auto m = ofType(MT::GotoBuilding);
	m.targetBuilding = target ? target : v.homeBuilding;
	m.allowTeleporter = allowTeleporter;
	return m;
}

VehicleMission VehicleMission::followVehicle(GameState &, Vehicle &, std::list<StateRef<Vehicle>> targets)
{
	auto m = ofType(MT::FollowVehicle);
	// The first vehicle is taken out of the list, so targets holds just the ones still to come and
	// the current one isn't followed twice. The list was passed by value, so moving it leaves the
	// caller's own list alone.
	if (!targets.empty())
	{
		m.targetVehicle = targets.front();
		targets.pop_front();
		m.targets = std::move(targets);
	}
	return m;
}

VehicleMission VehicleMission::followVehicle(GameState &, Vehicle &, StateRef<Vehicle> target)
{
	auto m = ofType(MT::FollowVehicle);
	m.targetVehicle = target;
	return m;
}

VehicleMission VehicleMission::recoverVehicle(GameState &, Vehicle &, StateRef<Vehicle> target)
{
	auto m = ofType(MT::RecoverVehicle);
	m.targetVehicle = target;
	return m;
}

VehicleMission VehicleMission::attackVehicle(GameState &, Vehicle &, StateRef<Vehicle> target)
{
	auto m = ofType(MT::AttackVehicle);
	m.targetVehicle = target;
	// Records whether the target was already down when the order was given; a target that crashes
	// later doesn't change this flag.
	m.attackCrashed = target && target->crashed;
	return m;
}

VehicleMission VehicleMission::attackBuilding(GameState &, Vehicle &, StateRef<Building> target)
{
	auto m = ofType(MT::AttackBuilding);
	m.targetBuilding = target;
	return m;
}

VehicleMission VehicleMission::restartNextMission(GameState &, Vehicle &) { return ofType(MT::RestartNextMission); }

VehicleMission VehicleMission::snooze(GameState &, Vehicle &, unsigned int ticks)
{
	auto m = ofType(MT::Snooze);
	m.timeToSnooze = ticks;
	return m;
}

VehicleMission VehicleMission::takeOff(GameState &, Vehicle &v)
{
	auto m = ofType(MT::TakeOff);
	m.targetBuilding = v.currentBuilding;
	return m;
}

VehicleMission VehicleMission::land(GameState &, Vehicle &, StateRef<Building> target)
{
	auto m = ofType(MT::Land);
	m.targetBuilding = target;
	return m;
}

VehicleMission VehicleMission::crashLand(GameState &, Vehicle &) { return ofType(MT::Crash); }

VehicleMission VehicleMission::patrol(GameState &, Vehicle &, bool home, unsigned int counter)
{
	auto m = ofType(MT::Patrol);
	m.patrolHome = home;
	m.missionCounter = counter;
	return m;
}

VehicleMission VehicleMission::gotoPortal(GameState &state, Vehicle &v)
{
	auto m = ofType(MT::GotoPortal);
	auto c = v.city.getSp();
	if (!c || c->portals.empty())
	{
		LogError("Vehicle {0}: no portal to go to in its city", v.name);
		m.cancelled = true;
		return m;
	}
	// On the map, distances can be measured from the vehicle's tile object, and portals without
	// one are skipped. The strict comparison below keeps the first of several equally near
	// portals.
	if (v.tileObject)
	{
		float best = std::numeric_limits<float>::max();
		for (const auto &portal : c->portals)
		{
			if (!portal || !portal->tileObject)
				continue;
			const float d = v.tileObject->getDistanceTo(std::static_pointer_cast<TileObject>(portal->tileObject));
			if (d < best)
			{
				best = d;
				m.targetLocation = VehicleDetail::toTile(portal->tileObject->getPosition());
			}
		}
	}
	else
	{
		// Without a tile object there is no distance to compare, so a draw decides, and the
		// portal's own position is used, which needs no tile object.
		const auto &portal = pickRandom(state.rng, c->portals);
		if (portal)
			m.targetLocation = VehicleDetail::toTile(portal->position);
	}
	return m;
}

VehicleMission VehicleMission::gotoPortal(GameState &, Vehicle &, Vec3<int> target)
{
	auto m = ofType(MT::GotoPortal);
	m.targetLocation = target;
	return m;
}

VehicleMission VehicleMission::infiltrateOrSubvert(GameState &, Vehicle &, bool subvert, StateRef<Building> target)
{
	auto m = ofType(MT::InfiltrateSubvert);
	m.subvert = subvert;
	m.targetBuilding = target;
	return m;
}

VehicleMission VehicleMission::offerService(GameState &, Vehicle &, StateRef<Building> target)
{
	auto m = ofType(MT::OfferService);
	if (target)
		m.targetBuilding = target;
	else
		m.missionCounter = 1;
	return m;
}

VehicleMission VehicleMission::teleport(GameState &, Vehicle &, Vec3<int> target)
{
	auto m = ofType(MT::Teleport);
	m.targetLocation = target;
	return m;
}

// The result points into a static map that isn't changed after its first use, so the pointer stays
// valid and the caller must not free it.
const std::pair<int, int> *VehicleMission::selfDestructDelay(const UString &vehicleTypeId)
{
	static const std::map<UString, std::pair<int, int>> delays{
	    {"VEHICLETYPE_ALIEN_PROBE", {17280, 155520}},
	    {"VEHICLETYPE_ALIEN_SCOUT", {17280, 155520}},
	    {"VEHICLETYPE_ALIEN_TRANSPORTER", {25920, 207360}},
	    {"VEHICLETYPE_ALIEN_FAST_ATTACK_SHIP", {25920, 207360}},
	    {"VEHICLETYPE_ALIEN_DESTROYER", {25920, 207360}},
	    {"VEHICLETYPE_ALIEN_ASSAULT_SHIP", {25920, 311040}},
	    {"VEHICLETYPE_ALIEN_BOMBER", {17280, 207360}},
	    {"VEHICLETYPE_ALIEN_ESCORT", {25920, 207360}},
	    {"VEHICLETYPE_ALIEN_BATTLESHIP", {103680, 414720}},
	    {"VEHICLETYPE_ALIEN_MOTHERSHIP", {103680, 414720}},
	};
	auto it = delays.find(vehicleTypeId);
	return it == delays.end() ? nullptr : &it->second;
}

VehicleMission VehicleMission::selfDestruct(GameState &state, Vehicle &v)
{
	auto m = ofType(MT::SelfDestruct);
	const auto *range = selfDestructDelay(v.type.id);
	// Both ends of the range can be drawn. For VEHICLETYPE_ALIEN_PROBE the wait is therefore
	// between 5 × 17280 = 86400 and 5 × 155520 = 777600 ticks.
	m.timeToSnooze = range ? 5u * static_cast<unsigned int>(randomIn(state, range->first, range->second)) : 518400u;
	return m;
}

VehicleMission VehicleMission::departToSpace(GameState &state, Vehicle &v)
{
	auto m = ofType(MT::DepartToSpace);
	// Makes setPathTo look for the nearest free tile, so another vehicle on the chosen edge tile
	// doesn't stop this one from arriving.
	m.pickNearest = true;
	m.targetLocation = VehicleDetail::toTile(getRandomMapEdgeCoordinates(state, v.city));
	return m;
}

// Spaces out arrivals of one owner in one city by queueing each behind the latest one still
// waiting. If the first waits 30 ticks, a second made at once gets 102 and a third 174, whatever
// ticks says. Each mission must be added to its vehicle before the next is made, because the scan
// looks at the vehicles' mission lists.
VehicleMission VehicleMission::arriveFromDimensionGate(GameState &state, Vehicle &v, int ticks)
{
	auto m = ofType(MT::ArriveFromDimensionGate);
	bool found = false;
	unsigned int latest = 0;
	for (const auto &[id, other] : state.vehicles)
	{
		if (!other || other->city.id != v.city.id || other->owner.id != v.owner.id)
			continue;
		for (const auto &mission : other->missions)
		{
			if (mission.type == MT::ArriveFromDimensionGate)
			{
				// The found flag is needed because an arrival with 0 ticks left still counts: the
				// next one then waits 72, not its own ticks.
				latest = found ? std::max(latest, mission.timeToSnooze) : mission.timeToSnooze;
				found = true;
			}
		}
	}
	// A negative ticks becomes 0; converted directly to unsigned it would be an enormous wait.
	m.timeToSnooze = found ? latest + 72 : static_cast<unsigned int>(std::max(ticks, 0));
	return m;
}

VehicleMission VehicleMission::investigateBuilding(GameState &, Vehicle &, StateRef<Building> target,
                                                   bool allowTeleporter)
{
	auto m = ofType(MT::InvestigateBuilding);
	m.targetBuilding = target;
	m.allowTeleporter = allowTeleporter;
	return m;
}

Vec3<float> VehicleMission::getRandomMapEdgeCoordinates(GameState &state, const StateRef<City> &city)
{
	auto c = city.getSp();
	if (!c || c->size.x <= 0 || c->size.y <= 0 || c->size.z <= 0)
	{
		LogError("No city map to find an edge of");
		return {0, 0, 0};
	}
	const Vec3<int> size = c->size;
	// The height is fixed at the top level. The first draw chooses between the x and y borders,
	// the second one of the two opposite sides, the third the place along it. In a city of 100 by
	// 80 by 10, an x border gives x 0 or 99, y from 0 to 79 and z 9.
	Vec3<float> point{0, 0, static_cast<float>(size.z - 1)};
	if (randomBelow(state.rng, 2) == 1)
	{
		point.x = randomBelow(state.rng, 2) == 1 ? static_cast<float>(size.x - 1) : 0.0f;
		point.y = static_cast<float>(randomBelow(state.rng, static_cast<uint32_t>(size.y)));
	}
	else
	{
		point.y = randomBelow(state.rng, 2) == 1 ? static_cast<float>(size.y - 1) : 0.0f;
		point.x = static_cast<float>(randomBelow(state.rng, static_cast<uint32_t>(size.x)));
	}
	return point;
}

// --- Shared steps. ---

int VehicleMission::getDefaultIterationCount(const Vehicle &v)
{
	return v.type && v.type->type == VehicleType::Type::Road ? 100 : 50;
}

// Pathfinding needs a tile object, which a parked vehicle lacks. True means a TakeOff was pushed,
// so the caller should stop planning for now. A vehicle with neither tile object nor building gets
// false, and setPathTo then logs and leaves no path.
bool VehicleMission::takeOffFirst(GameState &state, Vehicle &v)
{
	if (!v.tileObject && v.currentBuilding)
	{
		v.addMission(state, takeOff(state, v), false);
		return true;
	}
	return false;
}

bool VehicleMission::teleportCloser(GameState &state, Vehicle &v)
{
	// The difference is taken in 64 bits, so far apart coordinates can't overflow. Either axis is
	// enough, but exactly 10 tiles is not. Height doesn't count: a target straight overhead is
	// travelled to normally.
	if (allowTeleporter && v.canTeleport() &&
	    (std::llabs(static_cast<int64_t>(targetLocation.x) - toInt(v.position.x)) > 10 ||
	     std::llabs(static_cast<int64_t>(targetLocation.y) - toInt(v.position.y)) > 10))
	{
		v.addMission(state, teleport(state, v, targetLocation), false);
		return true;
	}
	return false;
}

void VehicleMission::randomNearbyMove(GameState &state, Vehicle &v)
{
	// Each draw is 0 to 4 and near takes off 2, so x 50 becomes 48 to 52. Keeping the draws as
	// separate statements fixes their order, y before x; swapping them would change the outcome
	// for the same random state.
	const int dy = static_cast<int>(randomBelow(state.rng, 5));
	const int dx = static_cast<int>(randomBelow(state.rng, 5));
	// Summed in 64 bits: a position from a save may sit at the end of the int range.
	const auto near = [](float coordinate, int offset) {
		return static_cast<int>(std::clamp<int64_t>(int64_t{toInt(coordinate)} + offset - 2,
		                                             std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
	};
	const Vec3<int> target = v.getPreferredPosition(near(v.position.x, dx), near(v.position.y, dy), 0);
	v.addMission(state, gotoLocation(state, v, target, false, false, 20), false);
}

bool VehicleMission::pickNearbyBuilding(GameState &state, Vehicle &v)
{
	std::vector<StateRef<Building>> near;
	if (auto c = v.city.getSp())
	{
		for (const auto &b : c->buildings)
		{
			if (!b || !b->isAlive())
				continue;
			// Each bound is halved before adding so that the sum can't overflow. Both halves
			// round, so bounds 5 and 8 give 2 + 4 = 6.
			const float cx = static_cast<float>(b->bounds.p0.x / 2 + b->bounds.p1.x / 2);
			const float cy = static_cast<float>(b->bounds.p0.y / 2 + b->bounds.p1.y / 2);
			// Distance is the sum of both axes, measured from the building's centre: 18 across and
			// 12 down is 30 and still counts, while 20 and 20 does not.
			if (std::fabs(cx - v.position.x) + std::fabs(cy - v.position.y) <= 30.0f)
				near.push_back(b);
		}
	}
	// A single candidate is taken without using up a random number. With no candidate
	// targetBuilding is left as it was, so the result can still be true for a target set earlier.
	if (near.size() == 1)
		targetBuilding = near.front();
	else if (!near.empty())
		targetBuilding = near[randBoundsInclusive<int32_t>(state.rng, 0, static_cast<int32_t>(near.size()) - 1)];
	return static_cast<bool>(targetBuilding);
}

void VehicleMission::setPathToNearBuilding(GameState &state, Vehicle &v, const Building &building, int d)
{
	// The range includes the building's own footprint: with bounds 10 to 14 and d 3 it runs from 7
	// to 17. The two draws are separate statements to keep y before x.
	const int y = VehicleDetail::randomBetweenEither(state, building.bounds.p0.y - d, building.bounds.p1.y + d);
	const int x = VehicleDetail::randomBetweenEither(state, building.bounds.p0.x - d, building.bounds.p1.x + d);
	setPathTo(state, v, v.getPreferredPosition(x, y, 0), getDefaultIterationCount(v), true, false);
}

// Works in three stages: move the target to a usable tile, search with the helper for the
// vehicle's type, then judge the result and store it. target is a copy, so targetLocation isn't
// changed by the adjustment.
void VehicleMission::setPathTo(GameState &state, Vehicle &v, Vec3<int> target, int maxIterations,
                               bool adjustForFlying, bool giveUpIfInvalid)
{
	// Cleared before anything can fail, so an early return can't leave the vehicle on an old path.
	currentPlannedPath.clear();
	TileMap *map = VehicleDetail::mapOf(v);
	if (!v.tileObject || !map || !v.type)
	{
		LogError("Mission {0}: Take off before pathfinding!", getName());
		return;
	}
	using R = VehicleTargetHelper::Reachability;
	R outcome = R::Reachable;
	const auto avoidance =
	    pickNearest ? VehicleTargetHelper::AvoidanceMethod::NearestFree : VehicleTargetHelper::AvoidanceMethod::SideStep;
	if (!VehicleTargetHelper::adjustTargetToClosest(state, v, target, avoidance, adjustForFlying, &outcome))
	{
		cancelled = true;
		return;
	}
	// Blocking scenery doesn't end planning unless giveUpIfInvalid is set. It costs one attempt,
	// the count stops at 0, and the search goes on towards the adjusted target.
	if (outcome == R::BlockedByScenery)
	{
		if (giveUpIfInvalid)
		{
			cancelled = true;
			return;
		}
		if (reRouteAttempts > 0)
			reRouteAttempts--;
	}
	else if (outcome == R::BlockedByVehicle && pickNearest)
		pickedNearest = true;

	const Vec3<int> start = tileOf(v);
	std::list<Vec3<int>> path;
	float distance = 0.0f;
	const Vec3<int> d = target - start;
	// Flyers measure distance in a straight line, ground vehicles as x plus y without height.
	// Roads are searched through the city, and that call takes no iteration limit; the limit still
	// serves for the distance test below.
	switch (v.type->type)
	{
		case VehicleType::Type::Flying:
		case VehicleType::Type::UFO:
		{
			FlyingVehicleTileHelper helper(*map, v);
			path = map->findShortestPath(start, target, target + Vec3<int>{1, 1, 1}, maxIterations, helper, false,
			                             false, true, false, nullptr, 0.0f);
			// Converting to float before multiplying keeps the squares out of int, where large
			// differences would overflow.
			distance = std::sqrt(static_cast<float>(d.x) * d.x + static_cast<float>(d.y) * d.y +
			                     static_cast<float>(d.z) * d.z);
			break;
		}
		case VehicleType::Type::Road:
		{
			GroundVehicleTileHelper helper(*map, v.type->type);
			if (auto c = v.city.getSp())
				path = c->findShortestPath(start, target, &helper, false, false, true, false);
			distance = static_cast<float>(std::abs(d.x) + std::abs(d.y));
			break;
		}
		case VehicleType::Type::ATV:
		{
			GroundVehicleTileHelper helper(*map, v.type->type);
			path = map->findShortestPath(start, target, target + Vec3<int>{1, 1, 1}, maxIterations, helper, false,
			                             false, true, false, nullptr, 0.0f);
			distance = static_cast<float>(std::abs(d.x) + std::abs(d.y));
			break;
		}
		default:
			break;
	}
	// The searches give the origin first; the path is kept from the origin.
	if (!path.empty() && path.front() == start)
		path.pop_front();
	// A search cut short far away still gives a first stretch to drive; no step at all towards a
	// target elsewhere is a failed path at any distance (else the vehicle would start the same
	// order again every tick without moving).
	const bool noStep = path.empty() && target != start;
	// With a limit of 50, a path that stops short of a target 80 tiles away is accepted as a first
	// stretch, while one that stops short of a target 30 tiles away counts as failed.
	if ((noStep || path.empty() || path.back() != target) &&
	    (noStep || static_cast<int>(distance) < maxIterations))
	{
		if (giveUpIfInvalid)
		{
			cancelled = true;
			// Losing the path brings down a Flying vehicle; for the other types, UFO included, the
			// order is just cancelled.
			if (v.type->type == VehicleType::Type::Flying)
				v.setCrashed(state, true);
			return;
		}
		if (reRouteAttempts > 0)
			reRouteAttempts--;
	}
	// The origin goes in front because advanceAlongPath drops the front tile before reading one.
	// From A with steps B and C the list is A, B, C, and the first call heads for B.
	currentPlannedPath.push_back(start);
	currentPlannedPath.splice(currentPlannedPath.end(), path);
}

// Each call drops the tile handed out last time, picks the next one and leaves it at the front, so
// the list becomes empty one call after the last tile was given. Each false result has also pushed
// a RestartNextMission.
bool VehicleMission::advanceAlongPath(GameState &state, Vehicle &v, Vec3<float> &destination, int &turboTiles)
{
	TileMap *map = VehicleDetail::mapOf(v);
	const auto restart = [&] {
		v.addMission(state, restartNextMission(state, v), false);
		return false;
	};
	if (!currentPlannedPath.empty())
		currentPlannedPath.pop_front();
	if (currentPlannedPath.empty() || !map)
		return restart();
	Vec3<int> next = currentPlannedPath.front();
	const bool ground = isGround(v);
	const auto restingPoint = [&](Vec3<int> p, bool overlay) {
		const Tile *tile = map->getTile(p);
		return tile ? tile->getRestingPosition(false, overlay) : Vec3<float>{p} + Vec3<float>{0.5f, 0.5f, 0.5f};
	};
	// Land and TakeOff return before the entry checks, corner cutting and turbo below. They take
	// the planned tiles one by one and leave turboTiles alone.
	if (type == MT::Land && !ground)
	{
		destination = {next.x + 0.5f, next.y + 0.5f, next.z + 0.01f};
		return true;
	}
	if (type == MT::TakeOff)
	{
		destination = ground ? restingPoint(next, false) : Vec3<float>{next} + Vec3<float>{0.5f, 0.5f, 0.5f};
		return true;
	}
	if (type == MT::Land && ground)
	{
		destination = restingPoint(next, false);
		return true;
	}
	const Vec3<int> cur = tileOf(v);
	std::unique_ptr<CanEnterTileHelper> helper;
	if (ground)
		helper = std::make_unique<GroundVehicleTileHelper>(*map, v.type->type);
	else
		helper = std::make_unique<FlyingVehicleTileHelper>(*map, v);
	const auto adjacent = [](Vec3<int> a, Vec3<int> b) {
		const Vec3<int> d = a - b;
		return std::abs(d.x) <= 1 && std::abs(d.y) <= 1 && std::abs(d.z) <= 1;
	};
	const auto canEnter = [&](Vec3<int> from, Vec3<int> to) {
		return helper->canEnterTile(map->getTile(from), map->getTile(to));
	};
	// The map may have changed since planning, or the vehicle may be off its path. At (3,5,1) with
	// (5,5,1) next, the tiles aren't adjacent, so the whole path is dropped.
	if (next != cur && (!adjacent(next, cur) || !canEnter(cur, next)))
	{
		currentPlannedPath.clear();
		return restart();
	}
	// Cuts corners at no turbo cost while the tile after next can be entered straight from the
	// current one. At (0,0) with (1,0), (1,1), (2,1) ahead, it skips (1,0) and goes diagonally to
	// (1,1), then stops because (2,1) is two tiles off. The last tile is kept.
	while (currentPlannedPath.size() > 1)
	{
		const Vec3<int> s = *std::next(currentPlannedPath.begin());
		if (s != cur && (!adjacent(s, cur) || !canEnter(cur, s)))
			break;
		currentPlannedPath.pop_front();
		next = s;
	}
	// Entry is checked from one path tile to the next, not from the vehicle's tile, so the point
	// may lie far ahead. With turboTiles 3 and five tiles left, three are skipped, the fourth
	// becomes the destination and the caller's count drops to 0.
	while (turboTiles > 0 && currentPlannedPath.size() > 1)
	{
		const Vec3<int> s = *std::next(currentPlannedPath.begin());
		if (!canEnter(next, s))
			break;
		currentPlannedPath.pop_front();
		next = s;
		turboTiles--;
	}
	// Flyers aim for the middle of the tile, or for its resting position where it holds scenery;
	// ground vehicles use the resting position throughout.
	if (!ground)
	{
		const Tile *tile = map->getTile(next);
		destination = VehicleDetail::holdsScenery(tile) ? tile->getRestingPosition(false, true)
		                                                : Vec3<float>{next} + Vec3<float>{0.5f, 0.5f, 0.5f};
	}
	else
		destination = restingPoint(next, false);
	return true;
}

bool VehicleMission::canRecoverVehicle(const GameState &state, const Vehicle &recoverer, const Vehicle &target)
{
	if (!isGround(recoverer))
		return false;
	if (target.isDead() || !(target.crashed || target.falling || target.sliding))
		return false;
	if (target.carriedByVehicle)
		return false;
	const bool playerRecoverer = VehicleDetail::isPlayer(state, recoverer.owner);
	// The player's vehicles may also pick up a target that is still falling or sliding; for others
	// it must have crashed.
	if (!target.crashed && !playerRecoverer)
		return false;
	const bool alienTarget = VehicleDetail::isAliens(state, target.owner);
	// A target not owned by the aliens needs a recoverer type with canRescueCrashed. An alien one
	// doesn't, but can be recovered by the player alone.
	if (!alienTarget && !(recoverer.type && recoverer.type->canRescueCrashed))
		return false;
	if (alienTarget && !playerRecoverer)
		return false;
	const bool hostile = recoverer.owner && target.owner &&
	                     recoverer.owner->isRelatedTo(target.owner) == Organisation::Relation::Hostile;
	// The player needs a soldier aboard for whatever target, other owners just for a target they
	// are hostile to.
	if (playerRecoverer || hostile)
	{
		bool soldier = false;
		for (const auto &agent : recoverer.currentAgents)
		{
			if (agent && agent->type && agent->type->role == AgentType::Role::Soldier)
				soldier = true;
		}
		if (!soldier)
			return false;
	}
	// A target off the map has no tile to be picked up from, and one lying on a building part is
	// refused.
	TileMap *map = VehicleDetail::mapOf(target);
	const Tile *tile = map ? map->getTile(VehicleDetail::toTile(target.position)) : nullptr;
	if (!tile)
		return false;
	if (tile->presentScenery && tile->presentScenery->type && tile->presentScenery->type->isBuildingPart)
		return false;
	return true;
}

// --- Rows shared by several types. ---

namespace VehicleMissionTypes
{

void noStart(VehicleMission &, GameState &, Vehicle &) {}

// A row with this does nothing silently, while a null update logs a warning on each call.
void noUpdate(VehicleMission &, GameState &, Vehicle &, unsigned int, bool) {}

bool alwaysFinished(VehicleMission &, GameState &, Vehicle &) { return true; }

bool noDestination(VehicleMission &, GameState &, Vehicle &, Vec3<float> &, float &, int &) { return false; }

// The facing parameter is left untouched, so the caller's value stands.
bool followPath(VehicleMission &m, GameState &state, Vehicle &v, Vec3<float> &destination, float &, int &turboTiles)
{
	return m.advanceAlongPath(state, v, destination, turboTiles);
}

// An empty path is required too, so passing over the target tile with steps left isn't arrival. A
// vehicle without a tile object hasn't arrived, whatever its position.
bool arrivedAtLocation(VehicleMission &m, GameState &, Vehicle &v)
{
	return v.tileObject && m.currentPlannedPath.empty() && (m.pickedNearest || tileOf(v) == m.targetLocation);
}

} // namespace VehicleMissionTypes

} // namespace Vantorel
