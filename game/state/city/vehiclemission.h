#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <list>
#include <string_view>
#include <tuple>
#include <utility>

namespace Vantorel
{

class Building;
class City;
class GameState;
class Vehicle;

// One order of a city vehicle, held by value in the vehicle's `missions` list (the front one is
// the current order). Constructed as a "GotoLocation" with every other member zero or empty.
class VehicleMission
{
  public:
	enum class MissionType
	{
		GotoLocation = 0,
		GotoBuilding = 1,
		FollowVehicle = 2,
		RecoverVehicle = 3,
		AttackVehicle = 4,
		AttackBuilding = 5,
		RestartNextMission = 6,
		Snooze = 7,
		TakeOff = 8,
		Land = 9,
		Crash = 10,
		Patrol = 11,
		GotoPortal = 12,
		InfiltrateSubvert = 13,
		OfferService = 14,
		Teleport = 15,
		SelfDestruct = 16,
		DepartToSpace = 17,
		ArriveFromDimensionGate = 18,
		InvestigateBuilding = 19
	};

	MissionType type = MissionType::GotoLocation;
	// Target tile.
	Vec3<int> targetLocation{0, 0, 0};
	bool allowTeleporter = false;
	int reRouteAttempts = 0;
	bool pickNearest = false;
	bool patrolHome = false;
	bool pickedNearest = false;
	StateRef<Building> targetBuilding;
	StateRef<Vehicle> targetVehicle;
	// Vehicles the mission may pick its target from.
	std::list<StateRef<Vehicle>> targets;
	// Ticks left to snooze.
	unsigned int timeToSnooze = 0;
	unsigned int missionCounter = 0;
	// Tiles still to travel.
	std::list<Vec3<int>> currentPlannedPath;
	bool subvert = false;
	bool attackCrashed = false;
	bool cancelled = false;

	// --- Factories. Each gives a mission of its type with the defaults above and the members
	// named; none changes the vehicle. ---

	// To a tile; the target is first moved to the nearest usable tile (AvoidNothing, for
	// flying) and the mission is cancelled when none is found.
	static VehicleMission gotoLocation(GameState &state, Vehicle &v, Vec3<int> target, bool allowTeleporter,
	                                   bool pickNearest, int reRouteAttempts);
	// Into a building; a reference that does not resolve means the vehicle's home building.
	static VehicleMission gotoBuilding(GameState &state, Vehicle &v, StateRef<Building> target = {},
	                                   bool allowTeleporter = false);
	// Follow the first vehicle of the list, then the others in turn; an empty list follows nobody.
	static VehicleMission followVehicle(GameState &state, Vehicle &v, std::list<StateRef<Vehicle>> targets);
	static VehicleMission followVehicle(GameState &state, Vehicle &v, StateRef<Vehicle> target);
	static VehicleMission recoverVehicle(GameState &state, Vehicle &v, StateRef<Vehicle> target);
	// attackCrashed is taken from the target (false when it does not resolve).
	static VehicleMission attackVehicle(GameState &state, Vehicle &v, StateRef<Vehicle> target);
	// An empty building means a nearby one chosen at start.
	static VehicleMission attackBuilding(GameState &state, Vehicle &v, StateRef<Building> target = {});
	static VehicleMission restartNextMission(GameState &state, Vehicle &v);
	static VehicleMission snooze(GameState &state, Vehicle &v, unsigned int ticks);
	static VehicleMission takeOff(GameState &state, Vehicle &v);
	static VehicleMission land(GameState &state, Vehicle &v, StateRef<Building> target);
	static VehicleMission crashLand(GameState &state, Vehicle &v);
	static VehicleMission patrol(GameState &state, Vehicle &v, bool home, unsigned int counter);
	// To the nearest portal (on the map) or a random one (off it); a city without portals logs an
	// error and gives a cancelled mission (nothing is thrown).
	static VehicleMission gotoPortal(GameState &state, Vehicle &v);
	static VehicleMission gotoPortal(GameState &state, Vehicle &v, Vec3<int> target);
	static VehicleMission infiltrateOrSubvert(GameState &state, Vehicle &v, bool subvert,
	                                          StateRef<Building> target = {});
	// An unresolved building starts in the phase that looks for the next destination.
	static VehicleMission offerService(GameState &state, Vehicle &v, StateRef<Building> target = {});
	static VehicleMission teleport(GameState &state, Vehicle &v, Vec3<int> target);
	// Waits 5 × a draw from the type's delay range, 518400 ticks for a type not in the table.
	static VehicleMission selfDestruct(GameState &state, Vehicle &v);
	static VehicleMission departToSpace(GameState &state, Vehicle &v);
	// Waits `ticks`, or 72 ticks longer than the latest arrival of the same owner in the city.
	static VehicleMission arriveFromDimensionGate(GameState &state, Vehicle &v, int ticks);
	static VehicleMission investigateBuilding(GameState &state, Vehicle &v, StateRef<Building> target,
	                                          bool allowTeleporter = false);

	// --- Driving an order (each dispatches on `type`; a type outside the table logs and does
	// nothing). ---

	// The mission became (or stays) the front one: plan, or push helper missions in front.
	void start(GameState &state, Vehicle &v);
	// One tick of the front mission (finished: the last call once it is found finished).
	void update(GameState &state, Vehicle &v, unsigned int ticks, bool finished = false);
	// Whether the order is done; with callUpdate a finished mission gets its finishing update.
	bool isFinished(GameState &state, Vehicle &v, bool callUpdate = true);
	bool isFinishedInternal(GameState &state, Vehicle &v);
	// The next point for the mover (and the facing to turn to); false when there is none now.
	// turboTiles is decreased for every path tile skipped.
	bool getNextDestination(GameState &state, Vehicle &v, Vec3<float> &destination, float &destinationFacing,
	                        int &turboTiles);
	// The mission's text for logs and the vehicle list ("UNKNOWN" for a type outside the table).
	UString getName() const;

	// --- Shared steps. ---

	// Plans currentPlannedPath to the target (origin first); without a tile object it logs and
	// leaves no path; an unreachable target cancels with giveUpIfInvalid, else costs an attempt.
	void setPathTo(GameState &state, Vehicle &v, Vec3<int> target, int maxIterations, bool adjustForFlying = true,
	               bool giveUpIfInvalid = false);
	// Steps along currentPlannedPath (corner cutting and turbo tiles); false, with a
	// RestartNextMission pushed, when the path is used up or blocked.
	bool advanceAlongPath(GameState &state, Vehicle &v, Vec3<float> &destination, int &turboTiles);
	// Re-plans the path to the followed or attacked vehicle when it moved.
	void updateTargetPath(GameState &state, Vehicle &v);
	// Pushes TakeOff when the vehicle is parked; true when it did.
	bool takeOffFirst(GameState &state, Vehicle &v);
	// Pushes Teleport when allowed, charged and the target is more than 10 tiles away.
	bool teleportCloser(GameState &state, Vehicle &v);
	// Pushes a GotoLocation to a random tile within 2 of the vehicle.
	void randomNearbyMove(GameState &state, Vehicle &v);
	// Picks a living building within 30 tiles as the target; true when the target resolves.
	bool pickNearbyBuilding(GameState &state, Vehicle &v);
	// Paths to a random point within d tiles around the building.
	void setPathToNearBuilding(GameState &state, Vehicle &v, const Building &building, int d);
	// 100 for road vehicles, 50 for the others.
	static int getDefaultIterationCount(const Vehicle &v);
	// Whether the recoverer may pick up the downed target.
	static bool canRecoverVehicle(const GameState &state, const Vehicle &recoverer, const Vehicle &target);
	// A random point on the border of the city's top level (a city without size gives (0,0,0)).
	static Vec3<float> getRandomMapEdgeCoordinates(GameState &state, const StateRef<City> &city);
	// The self-destruct delay range of a vehicle type id; none for an id not in the table.
	static const std::pair<int, int> *selfDestructDelay(const UString &vehicleTypeId);

	static constexpr std::string_view schemaName = "VehicleMission";
	template <typename M = VehicleMission> static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &M::type),
		                  member("targetLocation", &M::targetLocation),
		                  member("allowTeleporter", &M::allowTeleporter),
		                  member("reRouteAttempts", &M::reRouteAttempts),
		                  member("pickNearest", &M::pickNearest),
		                  member("patrolHome", &M::patrolHome),
		                  member("pickedNearest", &M::pickedNearest),
		                  member("targetBuilding", &M::targetBuilding),
		                  member("targetVehicle", &M::targetVehicle),
		                  member("targets", &M::targets),
		                  member("timeToSnooze", &M::timeToSnooze),
		                  member("missionCounter", &M::missionCounter),
		                  member("currentPlannedPath", &M::currentPlannedPath),
		                  member("subvert", &M::subvert),
		                  member("attackCrashed", &M::attackCrashed),
		                  member("cancelled", &M::cancelled)};
	}
};

template <> struct EnumTable<VehicleMission::MissionType>
{
	using T = VehicleMission::MissionType;
	static constexpr std::string_view typeName = "enum Vantorel::VehicleMission::MissionType";
	static constexpr std::array<std::pair<T, std::string_view>, 20> values{{
	    {T::GotoLocation, "GotoLocation"},
	    {T::GotoBuilding, "GotoBuilding"},
	    {T::FollowVehicle, "FollowVehicle"},
	    {T::RecoverVehicle, "RecoverVehicle"},
	    {T::AttackVehicle, "AttackVehicle"},
	    {T::AttackBuilding, "AttackBuilding"},
	    {T::RestartNextMission, "RestartNextMission"},
	    {T::Snooze, "Snooze"},
	    {T::TakeOff, "TakeOff"},
	    {T::Land, "Land"},
	    {T::Crash, "Crash"},
	    {T::Patrol, "Patrol"},
	    {T::GotoPortal, "GotoPortal"},
	    {T::InfiltrateSubvert, "InfiltrateSubvert"},
	    {T::OfferService, "OfferService"},
	    {T::Teleport, "Teleport"},
	    {T::SelfDestruct, "SelfDestruct"},
	    {T::DepartToSpace, "DepartToSpace"},
	    {T::ArriveFromDimensionGate, "ArriveFromDimensionGate"},
	    {T::InvestigateBuilding, "InvestigateBuilding"},
	}};
};

} // namespace Vantorel
