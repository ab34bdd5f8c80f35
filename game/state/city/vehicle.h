#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/city/cargo.h"
#include "game/state/city/vehiclemission.h"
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
class TileObject;
class TileObjectProjectile;
class TileObjectShadow;
class TileObjectVehicle;
struct CityCollision;
class Vehicle;
class VehicleMover;
class VehicleSchedule;

// A live city vehicle, held in the game state's "vehicles" (its identifier is its key there).
// Constructed with attack mode and altitude "Standard", banking "Flat", directions "N" and every
// other member zero, false or empty; no reference is bound to a state.
class Vehicle : public StateObject<Vehicle>, public std::enable_shared_from_this<Vehicle>, public EquippableObject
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

	// Moves the vehicle on the map, chosen by setupMover (ground or flying).
	sp<VehicleMover> mover;
	// What the general equipment gives every tick (cloaking, teleporting, shields), kept between
	// ticks since it changes only with the equipment: the vehicle's equipment operations mark
	// it stale, and a different item count (equipment changed directly, a load) recomputes it.
	struct GeneralAbilities
	{
		bool valid = false;
		size_t itemCount = 0;
		bool cloaking = false;
		bool teleporting = false;
		bool shielded = false;
		int shieldGenerators = 0;
		// getMaxShield() of the same equipment.
		int maxShield = 0;
	};
	GeneralAbilities generalAbilities;
	// The general equipment's abilities, recomputed when stale.
	const GeneralAbilities &getGeneralAbilities();
	// Set by the investigate order on a vehicle already in the building: the first
	// InvestigateBuilding update clears it and does nothing else.
	bool skipInvestigationUpdate = false;
	// The key under which the game state's "vehicles" held this vehicle when last asked
	// (StateObject<Vehicle>::getId checks it before walking the map).
	mutable UString cachedId;

	// Takes the vehicle's tile, shadow and smoke objects off the map and drops them.
	void removeFromMap(GameState &state);

	// --- The tick's schedule (vehicle_schedule.cpp; not saved). ---
	// What a step of the vehicle would change: something (Busy), nothing (Settled), or only the
	// recharge count of its full shield (FullShield, in the current city only).
	enum class StepEffect
	{
		Busy,
		Settled,
		FullShield
	};
	StepEffect getStepEffect(const GameState &state);
	// While the tick skips the vehicle: the schedule it sleeps in, its key there, what its steps
	// would change and the number of the schedule's passes its shield count has been stepped for.
	wp<VehicleSchedule> sleepingIn;
	UString sleepingAs;
	StepEffect sleepingEffect = StepEffect::Busy;
	uint64_t sleptAtPass = 0;
	// Puts a skipped vehicle back among those the tick steps, first doing what the skipped steps
	// would have done (the shield's recharge count); nothing for a vehicle that is not asleep.
	// Called first by every operation that may give a settled vehicle something to do.
	void wake();
	// The shield part of a step of `ticks` ticks: the recharge count goes up and every full 144
	// ticks adds a point per generator, up to maxShield.
	void rechargeShield(unsigned int ticks, int generators, int maxShield);

	// Agents on board, and how many the type and its general equipment can carry.
	int getPassengers() const;
	int getMaxPassengers() const;

	// --- The record, its orders and its steps (vehicle.cpp). ---

	// `name`, prefixed "* " for vehicles of other owners than the player when the option
	// "Vantorel.NewFeature.ShowNonORDAXISVehiclesPrefix" is set.
	UString getFormattedName(const GameState &state) const;
	// Replaces the orders (keeping TakeOff and Land) by the mission; false when refused (no
	// engine, or an ordinary order to a crashed, falling, sliding or carrying vehicle).
	bool setMission(GameState &state, VehicleMission mission);
	// Adds the mission at the back (toBack) or in front (starting it); `missions.end()` when
	// refused.
	std::list<VehicleMission>::iterator addMission(GameState &state, VehicleMission mission, bool toBack = false);
	// Drops every order but TakeOff and Land (every one when forced); true when none is left.
	bool clearMissions(GameState &state, bool forced = false);
	// Removes the finished front missions, starting each new front one; true when any went.
	bool popFinishedMissions(GameState &state);
	// One step of `ticks` ticks: stun, charges, the mission, shields, the mover, the weapons.
	void update(GameState &state, unsigned int ticks);
	// The per-second step: fuel, service and the orders of idle vehicles of other owners.
	void updateEachSecond(GameState &state);
	// Starts offering the transport service when cargo or passengers call for it.
	void checkOfferService(GameState &state);
	// Chooses banking, direction and shadow direction that the type has sprites for.
	void updateSprite(GameState &state);
	// Creates the ground or flying mover and resets the animation.
	void setupMover();

	bool isDead() const { return health <= 0; }
	// Teleporter charged (4320 ticks).
	bool canTeleport() const { return teleportTicksAccumulated >= 4320; }
	// The point with z at the cruising altitude, unless the vehicle drives on the ground.
	Vec3<int> getPreferredPosition(int x, int y, int z = 0) const;
	Vec3<int> getPreferredPosition(Vec3<int> position) const;

	// Sheet figures.
	int getHealth() const { return health; }
	int getMaxHealth() const;
	int getShield() const { return shield; }
	int getMaxShield() const;
	int getConstitution() const { return getHealth() + getShield(); }
	int getMaxConstitution() const { return getMaxHealth() + getMaxShield(); }
	int getArmor() const;
	int getAccuracy() const;
	int getWeight() const;
	float getSpeed() const;
	int getTopSpeed() const;
	int getAcceleration() const;
	int getFuel() const;
	int getMaxFuel() const;
	int getCargo() const;
	int getMaxCargo() const;
	int getBio() const;
	int getMaxBio() const;

	// --- Movement, falling and crashes (vehicle_mover.cpp). ---

	// Asks the missions for the next destination (up to 1000 rounds; a deadlock destroys the
	// vehicle); true when the mover has a new goal.
	bool getNewGoal(GameState &state, int &turboTiles);
	// Moves the vehicle and its tile, shadow and smoke objects.
	void setPosition(const Vec3<float> &pos);
	// Loses control and falls (with a random spin when not turning).
	void startFalling(GameState &state, StateRef<Vehicle> attacker = {});
	// Crashed on the ground: health down to the crash figure and a self-destruct (or, for a
	// UFO, a crash landing) order.
	void crash(GameState &state, StateRef<Vehicle> attacker = {});
	// Sets or clears the crashed state and its smoke.
	void setCrashed(GameState &state, bool crashed = true);

	// --- Equipment (vehicle_equipment.cpp). ---

	// Fits the item into the layout slot holding the position (at the slot's origin); empty
	// when no slot holds it or the type is no vehicle equipment (logged).
	sp<VEquipment> addEquipment(GameState &state, Vec2<int> pos, StateRef<VEquipmentType> equipmentType);
	// Fits the item into the first slot that takes it; empty when none does.
	sp<VEquipment> addEquipment(GameState &state, StateRef<VEquipmentType> equipmentType);
	// Whether the item fits at the position (its slot free and every cell in slots of its kind).
	bool canAddEquipment(Vec2<int> pos, StateRef<VEquipmentType> equipmentType) const;
	// Takes the item off; the shield is held at what the rest can carry.
	void removeEquipment(sp<VEquipment> object);
	// Replaces every item by the type's initial equipment, loaded; full health and shield.
	void equipDefaultEquipment(GameState &state);
	// The type of every fitted item, in list order (items without a type skipped).
	std::list<sp<VEquipmentType>> getEquipmentTypes() const;
	// The first fitted engine; empty when none.
	sp<VEquipment> getEngine() const;
	// True when the layout has no engine slot or an engine is fitted.
	bool hasEngine() const;
	bool hasWeapons() const;
	bool hasDimensionShifter() const;
	// The largest range of the fitted weapons; 0 without weapons.
	float getFiringRange() const;
	// Equippable-object slots: a vehicle's layout shows its slot outlines; the item covering the
	// origin of the slot at the position; the layout slots; the fitted items with their positions.
	bool showsSlotOutlines() const override { return true; }
	sp<Equipment> findEquipmentAt(Vec2<int> position) const override;
	const std::list<EquipmentLayoutCell> &listLayoutSlots() const override;
	std::list<std::pair<Vec2<int>, sp<Equipment>>> listFittedEquipment() const override;

	static constexpr std::string_view schemaName = "Vehicle";
	template <typename V = Vehicle> static constexpr auto serializedMembers()
	{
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

	// --- Weapons, damage, buildings, gates, cargo and passengers ---
	// Firing arcs are (horizontal, vertical) half-arcs in eighths of pi; above 7 means all round.

	// The point the vehicle fires from: the position raised by the type's height (in sixteenths
	// of a tile), less the tile object's voxel offset for a flying vehicle on the map.
	Vec3<float> getMuzzle() const;
	// The first fitted weapon that may fire at the target now (ready, in range, within its arcs,
	// or guided: then launched 5 tiles ahead); with lead, the target point is led and the line
	// of fire checked. Null when none may; the target point may change either way.
	sp<VEquipment> getFiringWeapon(GameState &state, Vec3<float> &target, bool lead, Vec3<float> targetVelocity,
	                               sp<TileObject> targetObject, bool pointDefenceOnly);
	// Each true when a weapon was chosen and fired.
	bool fireAtPosition(GameState &state, Vec3<float> position);
	bool fireAtProjectile(GameState &state, const sp<TileObjectProjectile> &projectile);
	bool fireAtVehicle(GameState &state, const sp<TileObjectVehicle> &target);
	// The nearest hostile vehicle on the map within the arcs (the first by identifier on a tie);
	// null when there is none or without an own tile object.
	sp<TileObjectVehicle> findEnemyVehicle(GameState &state, const sp<TileObjectVehicle> &own, Vec2<int> arcs);
	// The nearest hostile shot that can be shot down within the arcs; null when none.
	sp<TileObjectProjectile> findEnemyProjectile(GameState &state, const sp<TileObjectVehicle> &own,
	                                             Vec2<int> arcs);
	// Fires at the building of a front "AttackBuilding" mission when in range; true whenever the
	// front mission is one, whether or not a shot left.
	bool attackBuilding(GameState &state);
	// A fire order at a point, taken by the next tick.
	void setManualFirePosition(Vec3<float> position);
	// The weapons' part of the tick (for a vehicle on the map, ticks of at most 144): every
	// weapon reloads, then the ready ones fire at the manual point, a hostile shot (point
	// defence), the attacked building or vehicle, or the nearest hostile vehicle in their arcs;
	// an idle vehicle (no missions at the start of the tick) turns towards a target outside them.
	void updateWeapons(GameState &state, unsigned int ticks, bool idle);

	// A projectile's hit on the vehicle; true when the vehicle died. An off-map vehicle logs
	// and ignores it. soundHandled is set when the hit or death sound was played here.
	bool handleCollision(GameState &state, const CityCollision &collision, bool &soundHandled);
	// Damage through the shield and the armour; true when the vehicle died. Crossing the type's
	// crash threshold crashes a UFO or drops any other craft, once.
	bool applyDamage(GameState &state, int damage, float armour, bool &soundHandled, StateRef<Vehicle> attacker);
	bool applyDamage(GameState &state, int damage, float armour);
	// Destroys the vehicle: explosion (unless silent), every reference to it dropped, crew
	// killed, score and relations changed for a shot down craft; the state removes it later.
	void die(GameState &state, bool silent = false, StateRef<Vehicle> attacker = {});
	// Lets go of the carried vehicle, which falls; nothing when none is carried.
	void dropCarriedVehicle(GameState &state);
	// Score and relations for a craft shot down by the attacker; nothing for an unresolvable one.
	void processShotDown(GameState &state, StateRef<Vehicle> attacker);

	// Parks the vehicle in the building (a carried vehicle is salvaged there); one already
	// listed there logs "Vehicle already in a building?". A missing building logs and does
	// nothing.
	void enterBuilding(GameState &state, StateRef<Building> building);
	// Puts the vehicle on its city's map at the point with the facing; one already on the map
	// logs "Trying to launch already-launched vehicle".
	void leaveBuilding(GameState &state, Vec3<float> initialPosition, float initialFacing);
	// Takes the vehicle off the map into transit; from a building it logs and stays.
	void enterDimensionGate(GameState &state);
	// Brings a vehicle in transit out of a random portal of its city; nothing without portals.
	void leaveDimensionGate(GameState &state);
	// Whether a weapon with ammunition does more than the building's average part constitution
	// (× 1.5).
	bool canDamageBuilding(StateRef<Building> building) const;

	// Whether the consignment may be unloaded in the current building.
	bool canUnloadCargoHere(const Cargo &cargo) const;
	// The transport service in the current building: unloads and loads consignments (bio ones
	// or the others, by the flag) and passengers. Outside a building it logs and does nothing.
	void provideService(GameState &state, bool bio);
	void provideServicePassengers(GameState &state, bool bio);
	void provideServiceCargo(GameState &state, bool bio);
	// Cloaked once the cloak has charged for more than 215 ticks.
	bool isCloaked() const;
	// Radians per tick the vehicle turns at most: its speed × 0.0018180514.
	float getMaxTurnRate() const;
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

// A vehicle's key is looked up through the key it was last found under (one map lookup); only a
// vehicle not yet seen, or moved to another key, walks the map. A miss logs "No vehicle matching
// pointer {0:p}" and gives an empty string.
template <> const UString &StateObject<Vehicle>::getId(const GameState &state, const sp<Vehicle> ptr);

// a − b brought into (−π, π].
float angleDifference(float a, float b);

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
