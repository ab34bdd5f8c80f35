#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/city/research.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/shared/equipmentlayout.h"
#include "game/state/shared/equippable.h"
#include "game/state/shared/weapon_rules.h"
#include "game/state/stateobject.h"
#include <array>
#include <list>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

namespace Vantorel
{

class Base;
class GameState;
class Image;
class Sample;
class Organisation;
class DoodadType;
class Vehicle;
class VAmmoType;

// A kind of vehicle equipment: an engine, a weapon or general equipment (shields, cargo and
// passenger space, cloaking, teleporting). Rules data, held in the game state's
// "vehicle_equipment". Constructed with `type` "VehicleGeneral", `burst` 1 and everything else
// zero, empty or false.
class VEquipmentType : public StateObject<VEquipmentType>, public WeaponRules
{
  public:
	// The kinds of vehicle that may fit an equipment type.
	enum class User
	{
		Ground = 0,
		Air = 1,
		Ammo = 2
	};

	EquipmentSlotType type = EquipmentSlotType::VehicleGeneral;
	UString id;
	UString name;
	int weight = 0;
	int max_ammo = 0;
	int burst = 1;
	StateRef<VAmmoType> ammo_type;
	sp<Image> equipscreen_sprite;
	Vec2<int> equipscreen_size{0, 0};
	StateRef<Organisation> manufacturer;
	int store_space = 0;
	std::set<User> users;
	// The shot rules (speed to ttl) come from WeaponRules.
	int firing_arc_1 = 0;
	int firing_arc_2 = 0;
	bool point_defence = false;
	sp<Sample> fire_sfx;
	sp<Sample> impact_sfx;
	StateRef<DoodadType> explosion_graphic;
	sp<Image> icon;
	int stunTicks = 0;
	// Equipment types a shot splits into on impact.
	std::list<StateRef<VEquipmentType>> splitIntoTypes;
	int power = 0;
	int top_speed = 0;
	int accuracy_modifier = 0;
	int cargo_space = 0;
	int passengers = 0;
	int alien_space = 0;
	int missile_jamming = 0;
	int shielding = 0;
	bool cloaking = false;
	bool teleporting = false;
	bool dimensionShifting = false;
	int scoreRequirement = 0;
	ResearchDependency research_dependency;

	// `range` / 2, truncated toward zero.
	int getRangeDiv2() const { return range / 2; }
	// `range` / 64, truncated toward zero.
	int getRangeDiv64() const { return range / 64; }

	static constexpr std::string_view schemaName = "VEquipmentType";
	template <typename V = VEquipmentType> static constexpr auto serializedMembers()
	{
		return std::tuple_cat(std::tuple{member("type", &V::type),
		                                 member("id", &V::id),
		                                 member("name", &V::name),
		                                 member("weight", &V::weight),
		                                 member("max_ammo", &V::max_ammo),
		                                 member("burst", &V::burst),
		                                 member("ammo_type", &V::ammo_type),
		                                 member("equipscreen_sprite", &V::equipscreen_sprite),
		                                 member("equipscreen_size", &V::equipscreen_size),
		                                 member("manufacturer", &V::manufacturer),
		                                 member("store_space", &V::store_space),
		                                 member("users", &V::users)},
		                      shotMembers<V>(), flightMembers<V>(),
		                      std::tuple{member("firing_arc_1", &V::firing_arc_1),
		                                 member("firing_arc_2", &V::firing_arc_2),
		                                 member("point_defence", &V::point_defence),
		                                 member("fire_sfx", &V::fire_sfx),
		                                 member("impact_sfx", &V::impact_sfx),
		                                 member("explosion_graphic", &V::explosion_graphic),
		                                 member("icon", &V::icon),
		                                 member("stunTicks", &V::stunTicks),
		                                 member("splitIntoTypes", &V::splitIntoTypes),
		                                 member("power", &V::power),
		                                 member("top_speed", &V::top_speed),
		                                 member("accuracy_modifier", &V::accuracy_modifier),
		                                 member("cargo_space", &V::cargo_space),
		                                 member("passengers", &V::passengers),
		                                 member("alien_space", &V::alien_space),
		                                 member("missile_jamming", &V::missile_jamming),
		                                 member("shielding", &V::shielding),
		                                 member("cloaking", &V::cloaking),
		                                 member("teleporting", &V::teleporting),
		                                 member("dimensionShifting", &V::dimensionShifting),
		                                 member("scoreRequirement", &V::scoreRequirement),
		                                 member("research_dependency", &V::research_dependency)});
	}
};

template <> struct StateObjectTraits<VEquipmentType>
{
	static constexpr std::string_view prefix = "VEQUIPMENTTYPE_";
	static constexpr std::string_view typeName = "VEquipmentType";
	static constexpr std::string_view lookupMessage = "No vequipement type matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "vehicle_equipment".
	static const StateRefMap<VEquipmentType> *holder(const GameState &state);
};

template <> struct EnumTable<VEquipmentType::User>
{
	static constexpr std::string_view typeName = "enum Vantorel::VEquipmentType::User";
	static constexpr std::array<std::pair<VEquipmentType::User, std::string_view>, 3> values{{
	    {VEquipmentType::User::Ground, "Ground"},
	    {VEquipmentType::User::Air, "Air"},
	    {VEquipmentType::User::Ammo, "Ammo"},
	}};
};

// A kind of vehicle ammunition. Rules data, held in the game state's "vehicle_ammo".
// Constructed with every member zero or empty.
class VAmmoType : public StateObject<VAmmoType>
{
  public:
	UString id;
	UString name;
	int weight = 0;
	unsigned int ammo_id = 0;
	StateRef<Organisation> manufacturer;
	int store_space = 0;

	static constexpr std::string_view schemaName = "VAmmoType";
	template <typename V = VAmmoType> static constexpr auto serializedMembers()
	{
		return std::tuple{member("id", &V::id),
		                  member("name", &V::name),
		                  member("weight", &V::weight),
		                  member("ammo_id", &V::ammo_id),
		                  member("manufacturer", &V::manufacturer),
		                  member("store_space", &V::store_space)};
	}
};

template <> struct StateObjectTraits<VAmmoType>
{
	static constexpr std::string_view prefix = "VEQUIPMENTAMMOTYPE_";
	static constexpr std::string_view typeName = "VAmmoType";
	static constexpr std::string_view lookupMessage = "No vammo type matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "vehicle_ammo".
	static const StateRefMap<VAmmoType> *holder(const GameState &state);
};

// One equipment item fitted to a vehicle, held by the vehicle's `equipment` list. Constructed
// "Ready" with every other member zero or empty.
class VEquipment : public Equipment
{
  public:
	enum class WeaponState
	{
		Ready = 0,
		Disabled = 1,
		Reloading = 2,
		OutOfAmmo = 3
	};

	StateRef<VEquipmentType> type;
	// Slot position in the vehicle's equipment layout.
	Vec2<int> equippedPosition{0, 0};
	WeaponState weaponState = WeaponState::Ready;
	StateRef<Vehicle> owner;
	int ammo = 0;
	int reloadTime = 0;
	// Not stored: while set the weapon cannot fire.
	bool fireBlocked = false;

	// Vehicle equipment is worn by no body: logs "Vehicle equipment cannot have armor image" and
	// gives an empty image.
	sp<Image> getEquipmentArmorImage() const override;
	// The type's equip-screen sprite and size; empty and (0, 0) without a type.
	sp<Image> getEquipmentImage() const override;
	Vec2<int> getEquipmentSlotSize() const override;

	// Adds up to `amount` rounds (or fuel units), never past the type's max_ammo; the amount
	// added (0 for a negative amount or an item without a type).
	int addAmmo(int amount);
	// Refills from the base's stock of the type's ammunition (free without a base or without an
	// ammunition type); true when something was loaded and stock is left. Emptying the stock
	// reports it (NotEnoughAmmo / NotEnoughFuel) and answers false.
	bool reload(GameState &state, StateRef<Base> base);
	// Takes one item of this type from the base's stores, then reloads from them.
	void fitFromStores(GameState &state, StateRef<Base> base);
	// Gives the item and its loaded rounds back to the base's stores.
	void returnToStores(GameState &state, StateRef<Base> base);
	// Reports that a base had nothing to reload the item with.
	static void noAmmoToReload(GameState &state, const VEquipment *item);

	// Weapon state machine and firing; every one logs and does nothing (false, 0) for a type
	// that is no weapon.
	// Ready and not blocked.
	bool canFire() const;
	// Counts the reload down; a reloaded or refilled weapon becomes ready.
	void update(int ticks);
	float getRange() const;
	// Fires one volley of the owner vehicle from its muzzle at the aim point (each shot
	// scattered by the accuracy), tracking the target vehicle; true when a volley left.
	bool fire(GameState &state, Vec3<float> aim, Vec3<float> targetPosition, StateRef<Vehicle> targetVehicle,
	          bool manual);
	bool fire(GameState &state, Vec3<float> targetPosition, StateRef<Vehicle> targetVehicle, bool manual);

	static constexpr std::string_view schemaName = "VEquipment";
	template <typename V = VEquipment> static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &V::type),
		                  member("equippedPosition", &V::equippedPosition),
		                  member("weaponState", &V::weaponState),
		                  member("owner", &V::owner),
		                  member("ammo", &V::ammo),
		                  member("reloadTime", &V::reloadTime)};
	}
};

template <> struct EnumTable<VEquipment::WeaponState>
{
	static constexpr std::string_view typeName = "enum Vantorel::VEquipment::WeaponState";
	static constexpr std::array<std::pair<VEquipment::WeaponState, std::string_view>, 4> values{{
	    {VEquipment::WeaponState::Ready, "Ready"},
	    {VEquipment::WeaponState::Disabled, "Disabled"},
	    {VEquipment::WeaponState::Reloading, "Reloading"},
	    {VEquipment::WeaponState::OutOfAmmo, "OutOfAmmo"},
	}};
};

} // namespace Vantorel
