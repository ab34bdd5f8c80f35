#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/city/cargo.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantorel
{

class AEquipmentType;
class Agent;
class Building;
class City;
class Doodad;
class GameState;
class Image;
class Organisation;
class TileObjectShadow;
class TileObjectVehicle;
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

	static constexpr std::string_view schemaName = "VehicleMission";
	static constexpr auto serializedMembers()
	{
		using M = VehicleMission;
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

// A live city vehicle, held in the game state's "vehicles" (its identifier is its key there).
// Constructed with attack mode and altitude "Standard", banking "Flat", directions "N" and every
// other member zero, false or empty; no reference is bound to a state.
class Vehicle : public StateObject<Vehicle>, public std::enable_shared_from_this<Vehicle>
{
  public:
	enum class AttackMode
	{
		Aggressive = 0,
		Standard = 1,
		Defensive = 2,
		Evasive = 3
	};
	// The cruising height in tiles.
	enum class Altitude
	{
		Highest = 12,
		High = 9,
		Standard = 6,
		Low = 3
	};

	AttackMode attackMode = AttackMode::Standard;
	Altitude altitude = Altitude::Standard;
	StateRef<VehicleType> type;
	StateRef<Organisation> owner;
	UString name;
	std::list<VehicleMission> missions;
	std::list<sp<VEquipment>> equipment;
	// Items dropped when the vehicle is downed.
	std::list<StateRef<AEquipmentType>> loot;
	StateRef<City> city;
	Vec3<float> position{0.0f, 0.0f, 0.0f};
	Vec3<float> goalPosition{0.0f, 0.0f, 0.0f};
	std::list<Vec3<float>> goalWaypoints;
	Vec3<float> velocity{0.0f, 0.0f, 0.0f};
	float facing = 0.0f;
	float goalFacing = 0.0f;
	float angularVelocity = 0.0f;
	unsigned int ticksToTurn = 0;
	VehicleType::Banking banking = VehicleType::Banking::Flat;
	VehicleType::Direction direction = VehicleType::Direction::N;
	VehicleType::Direction shadowDirection = VehicleType::Direction::N;
	int health = 0;
	int shield = 0;
	unsigned int shieldRecharge = 0;
	int stunTicksRemaining = 0;
	bool crashed = false;
	bool falling = false;
	bool sliding = false;
	int fuelSpentTicks = 0;
	unsigned int cloakTicksAccumulated = 0;
	unsigned int teleportTicksAccumulated = 0;
	uint64_t ticksAutoActionAvailable = 0;
	StateRef<Building> homeBuilding;
	StateRef<Building> currentBuilding;
	std::set<StateRef<Agent>> currentAgents;
	std::list<Cargo> cargo;
	StateRef<Vehicle> carriedVehicle;
	StateRef<Vehicle> carriedByVehicle;
	bool betweenDimensions = false;

	// Not saved: rebuilt when the vehicle is put on the map.
	// Set once the dead vehicle has been taken out of its building's vehicles.
	bool leftBuildingOnDeath = false;
	// The vehicle's object in the city tile map; empty while in a building or between dimensions.
	sp<TileObjectVehicle> tileObject;
	sp<TileObjectShadow> shadowObject;
	// Smoke that follows a damaged or crashed vehicle.
	sp<Doodad> smokeDoodad;
	// The strategy map icons (shared by every city vehicle).
	sp<std::vector<sp<Image>>> strategyImages;
	// Position in the type's animation sprites, and ticks into the current frame.
	unsigned int animationFrame = 0;
	int animationTicks = 0;
	// A fire order at a point, consumed by the next tick.
	Vec3<float> manualFirePosition{0.0f, 0.0f, 0.0f};
	bool manualFire = false;

	// Takes the vehicle's tile, shadow and smoke objects off the map and drops them.
	void removeFromMap(GameState &state);

	// Agents on board, and how many the type and its general equipment can carry.
	int getPassengers() const;
	int getMaxPassengers() const;

	static constexpr std::string_view schemaName = "Vehicle";
	static constexpr auto serializedMembers()
	{
		using V = Vehicle;
		return std::tuple{member("type", &V::type),
		                  member("owner", &V::owner),
		                  member("name", &V::name),
		                  member("attackMode", &V::attackMode),
		                  member("altitude", &V::altitude),
		                  member("missions", &V::missions),
		                  member("equipment", &V::equipment),
		                  member("city", &V::city),
		                  member("position", &V::position),
		                  member("goalPosition", &V::goalPosition),
		                  member("goalWaypoints", &V::goalWaypoints),
		                  member("loot", &V::loot),
		                  member("velocity", &V::velocity),
		                  member("facing", &V::facing),
		                  member("goalFacing", &V::goalFacing),
		                  member("angularVelocity", &V::angularVelocity),
		                  member("ticksToTurn", &V::ticksToTurn),
		                  member("banking", &V::banking),
		                  member("direction", &V::direction),
		                  member("shadowDirection", &V::shadowDirection),
		                  member("health", &V::health),
		                  member("shield", &V::shield),
		                  member("shieldRecharge", &V::shieldRecharge),
		                  member("stunTicksRemaining", &V::stunTicksRemaining),
		                  member("falling", &V::falling),
		                  member("crashed", &V::crashed),
		                  member("sliding", &V::sliding),
		                  member("fuelSpentTicks", &V::fuelSpentTicks),
		                  member("cloakTicksAccumulated", &V::cloakTicksAccumulated),
		                  member("teleportTicksAccumulated", &V::teleportTicksAccumulated),
		                  member("ticksAutoActionAvailable", &V::ticksAutoActionAvailable),
		                  member("homeBuilding", &V::homeBuilding),
		                  member("currentBuilding", &V::currentBuilding),
		                  member("currentAgents", &V::currentAgents),
		                  member("cargo", &V::cargo),
		                  member("carriedVehicle", &V::carriedVehicle),
		                  member("carriedByVehicle", &V::carriedByVehicle),
		                  member("betweenDimensions", &V::betweenDimensions)};
	}
};

template <> struct StateObjectTraits<Vehicle>
{
	static constexpr std::string_view prefix = "VEHICLE_";
	static constexpr std::string_view typeName = "Vehicle";
	static constexpr std::string_view lookupMessage = "No vehicle matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "No vehicle matching pointer {0:p}";
	// The game state's "vehicles".
	static const StateRefMap<Vehicle> *holder(const GameState &state);
};

template <> struct EnumTable<Vehicle::AttackMode>
{
	static constexpr std::string_view typeName = "enum Vantorel::Vehicle::AttackMode";
	static constexpr std::array<std::pair<Vehicle::AttackMode, std::string_view>, 4> values{{
	    {Vehicle::AttackMode::Aggressive, "Aggressive"},
	    {Vehicle::AttackMode::Standard, "Standard"},
	    {Vehicle::AttackMode::Defensive, "Defensive"},
	    {Vehicle::AttackMode::Evasive, "Evasive"},
	}};
};

template <> struct EnumTable<Vehicle::Altitude>
{
	static constexpr std::string_view typeName = "enum Vantorel::Vehicle::Altitude";
	static constexpr std::array<std::pair<Vehicle::Altitude, std::string_view>, 4> values{{
	    {Vehicle::Altitude::Highest, "Highest"},
	    {Vehicle::Altitude::High, "High"},
	    {Vehicle::Altitude::Standard, "Standard"},
	    {Vehicle::Altitude::Low, "Low"},
	}};
};

} // namespace Vantorel
