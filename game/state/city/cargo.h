#pragma once

#include "framework/ustring.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <cstdint>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

namespace Vantorel
{

class AEquipmentType;
class Building;
class GameState;
class Organisation;
class VAmmoType;
class VEquipmentType;

// Goods in transit to a building, in a vehicle's or a building's cargo list, until they arrive in
// the destination base's stores or expire (and are refunded) after their expiration tick.
class Cargo
{
  public:
	// Ticks a consignment lives: six hours.
	static constexpr uint64_t lifetimeTicks = 3110400;
	// The expiry warning is given once less than an hour is left.
	static constexpr uint64_t warningTicks = 518400;

	enum class Type
	{
		Agent = 0,
		Bio = 1,
		VehicleAmmo = 2,
		VehicleEquipment = 3
	};

	Type type = Type::Agent;
	// Identifier of the carried item or agent.
	UString id;
	int count = 0;
	int divisor = 0;
	// Storage space per unit.
	int space = 0;
	int cost = 0;
	StateRef<Organisation> originalOwner;
	StateRef<Building> destination;
	uint64_t expirationDate = 0;
	bool warned = false;
	bool suppressEvents = false;

	// Every member at its declared default (for the readers).
	Cargo() = default;
	// Agent items: Bio when the type goes to bio containment, else Agent; the type's storage space;
	// rounds per clip as divisor for ammunition (a max_ammo of 0 or less counts as 1), else 1. A
	// type that does not resolve logs an Error and gives space 0, divisor 1.
	Cargo(GameState &state, StateRef<AEquipmentType> equipmentType, int count, int cost,
	      StateRef<Organisation> originalOwner, StateRef<Building> destination);
	// Vehicle ammunition: VehicleAmmo, divisor 1, the type's storage space.
	Cargo(GameState &state, StateRef<VAmmoType> ammoType, int count, int cost, StateRef<Organisation> originalOwner,
	      StateRef<Building> destination);
	// Vehicle equipment: VehicleEquipment, divisor 1, the type's storage space.
	Cargo(GameState &state, StateRef<VEquipmentType> equipmentType, int count, int cost,
	      StateRef<Organisation> originalOwner, StateRef<Building> destination);
	// Every member as given; expires lifetimeTicks from now, not warned, events suppressed for an
	// empty consignment.
	Cargo(GameState &state, Type type, UString id, int count, int divisor, int space, int cost,
	      StateRef<Organisation> originalOwner, StateRef<Building> destination);

	// Items per storage unit as used in arithmetic: a stored divisor of 0 or less counts as 1.
	int effectiveDivisor() const;
	// Cargo space taken: count x space / divisor (integer); 0 for Bio consignments.
	int getCargo() const;
	// Bio containment space taken: count x space for Bio consignments, else 0.
	int getBio() const;
	// How many of the items fit into `free` units of space (every one when the items take no
	// space); 0 for no room or an empty consignment.
	int countThatFits(int free) const;

	// What arrived in one cargo step, for its messages.
	struct ArrivalFlags
	{
		bool cargoArrived = false;
		bool bioArrived = false;
		bool transferArrived = false;
		bool recoveryArrived = false;
	};
	// Delivers the consignment: a destination with a base takes count into the stores of the
	// kind (keyed by id); without a base nothing is stored (a Warning names id and count). The
	// flags and suppliers say who sent it; the consignment is emptied either way. An empty
	// consignment changes nothing.
	void arrive(GameState &state, ArrivalFlags &flags, std::set<StateRef<Organisation>> &suppliers);
	void arrive(GameState &state);
	// True once, when less than an hour is left; an expired consignment is refunded at the
	// building (empty when a vehicle carries it) and gives false; expirationDate 0 never expires.
	bool checkExpiry(GameState &state, StateRef<Building> building);
	// Settles goods that can no longer be delivered: the buyer (the destination's owner) gets back
	// the price it paid, cost x count / divisor; goods the buyer sent itself go back into the stores
	// of the base at the building holding them (none: lost, with a Warning). Goods with no
	// original owner log "Bought cargo from nobody!? WTF?" and are dropped. Raises CargoExpired
	// for a player base unless events are suppressed; the consignment is emptied.
	void refund(GameState &state, StateRef<Building> building);
	// Confiscated by the organisation: bought goods go back to the market (a cost of 0 takes the
	// market price), the worth is logged, the player's base hears CargoSeized; emptied.
	void seize(GameState &state, StateRef<Organisation> organisation);

	static constexpr std::string_view schemaName = "Cargo";
	template <typename C = Cargo> static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &C::type),
		                  member("id", &C::id),
		                  member("count", &C::count),
		                  member("divisor", &C::divisor),
		                  member("space", &C::space),
		                  member("cost", &C::cost),
		                  member("originalOwner", &C::originalOwner),
		                  member("destination", &C::destination),
		                  member("expirationDate", &C::expirationDate),
		                  member("warned", &C::warned),
		                  member("suppressEvents", &C::suppressEvents)};
	}
};

template <> struct EnumTable<Cargo::Type>
{
	static constexpr std::string_view typeName = "enum Vantorel::Cargo::Type";
	static constexpr std::array<std::pair<Cargo::Type, std::string_view>, 4> values{{
	    {Cargo::Type::Agent, "Agent"},
	    {Cargo::Type::Bio, "Bio"},
	    {Cargo::Type::VehicleAmmo, "VehicleAmmo"},
	    {Cargo::Type::VehicleEquipment, "VehicleEquipment"},
	}};
};

} // namespace Vantorel
