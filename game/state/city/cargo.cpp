/*
 * Carries a consignment of goods from its creation until it is delivered, refunded or seized, and
 * each of these endings leaves count at 0. The typed constructors delegate to the general one and
 * then take space, and for agent items also type and divisor, from the item type. The space sums
 * and the money sums build on those values. checkExpiry compares the game clock with
 * expirationDate and hands overdue goods to refund. The type picks the base store, both for
 * delivery and for goods going back.
 */
#include "game/state/city/cargo.h"
#include "framework/logger.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/economy.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vequipment.h"
#include "game/state/gameevent.h"
#include "game/state/gameeventtype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

namespace Vantorel
{

namespace
{

// a x b / c in 64 bits, brought back into the int range.
int scaledAmount(int a, int b, int c)
{
	// Multiplying before dividing keeps the fraction: 25 x 2 / 10 gives 5, while 25 / 10 x 2 would
	// give 4. c must not be 0, which is why callers pass effectiveDivisor() or 1.
	const int64_t value = static_cast<int64_t>(a) * static_cast<int64_t>(b) / static_cast<int64_t>(c);
	return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// The base store of the consignment's kind.
std::map<UString, unsigned int> &storeFor(Base &base, Cargo::Type type)
{
	switch (type)
	{
		case Cargo::Type::Bio:
			return base.inventoryBioEquipment;
		case Cargo::Type::VehicleAmmo:
			return base.inventoryVehicleAmmo;
		case Cargo::Type::VehicleEquipment:
			return base.inventoryVehicleEquipment;
		// Agent shares the default, so a value outside the enum also ends at the agent equipment
		// store and a reference is returned on every path.
		case Cargo::Type::Agent:
		default:
			return base.inventoryAgentEquipment;
	}
}

// Adds the count to the store entry (a negative count takes away, never below 0).
void addToStore(std::map<UString, unsigned int> &store, const UString &id, int count)
{
	// An id the store does not hold yet is created here with 0.
	auto &entry = store[id];
	// Signed 64-bit arithmetic keeps the unsigned entry from wrapping: 3 in store with a count of
	// -5 gives -2, which is clamped to 0.
	const int64_t value = static_cast<int64_t>(entry) + count;
	entry = static_cast<unsigned int>(std::clamp<int64_t>(value, 0, UINT_MAX));
}

// The destination building's base when its owner is the player; empty otherwise.
StateRef<Base> playerBaseAt(GameState &state, const StateRef<Building> &destination)
{
	if (!destination || destination->owner.id != state.getPlayer().id)
		return {};
	// This can still be empty, as the player may own a building without a base; callers test the
	// result before raising an event.
	return destination->base;
}

} // namespace

Cargo::Cargo(GameState &state, Type type, UString id, int count, int divisor, int space, int cost,
             StateRef<Organisation> originalOwner, StateRef<Building> destination)
    : type(type), id(std::move(id)), count(count), divisor(divisor), space(space), cost(cost),
      originalOwner(std::move(originalOwner)), destination(std::move(destination)),
      expirationDate(state.gameTime.getTicks() + lifetimeTicks), warned(false), suppressEvents(count == 0)
{
}

// Delegating first sets the expiry and owners even when the type does not resolve. The Agent type,
// divisor 1 and space 0 passed on are provisional until the lookup below succeeds.
Cargo::Cargo(GameState &state, StateRef<AEquipmentType> equipmentType, int count, int cost,
             StateRef<Organisation> originalOwner, StateRef<Building> destination)
    : Cargo(state, Type::Agent, equipmentType.id, count, 1, 0, cost, std::move(originalOwner), std::move(destination))
{
	if (!equipmentType)
	{
		LogError("Cargo of unknown agent equipment \"{0}\"", equipmentType.id);
		return;
	}
	// Decides which of getCargo and getBio counts the goods and which store receives them.
	type = equipmentType->bioStorage ? Type::Bio : Type::Agent;
	space = equipmentType->store_space;
	divisor = roundsPerClip(*equipmentType);
}

Cargo::Cargo(GameState &state, StateRef<VAmmoType> ammoType, int count, int cost,
             StateRef<Organisation> originalOwner, StateRef<Building> destination)
    : Cargo(state, Type::VehicleAmmo, ammoType.id, count, 1, 0, cost, std::move(originalOwner),
            std::move(destination))
{
	if (!ammoType)
	{
		LogError("Cargo of unknown vehicle ammunition \"{0}\"", ammoType.id);
		return;
	}
	space = ammoType->store_space;
}

Cargo::Cargo(GameState &state, StateRef<VEquipmentType> equipmentType, int count, int cost,
             StateRef<Organisation> originalOwner, StateRef<Building> destination)
    : Cargo(state, Type::VehicleEquipment, equipmentType.id, count, 1, 0, cost, std::move(originalOwner),
            std::move(destination))
{
	if (!equipmentType)
	{
		LogError("Cargo of unknown vehicle equipment \"{0}\"", equipmentType.id);
		return;
	}
	space = equipmentType->store_space;
}

int Cargo::effectiveDivisor() const { return divisor > 0 ? divisor : 1; }

// With 25 rounds, space 2 and divisor 10 this gives 50 / 10 = 5 units. The division rounds down,
// so a few small items can take 0 units.
int Cargo::getCargo() const
{
	if (type == Type::Bio)
		return 0;
	return scaledAmount(count, space, effectiveDivisor());
}

int Cargo::getBio() const
{
	if (type != Type::Bio)
		return 0;
	// The divisor plays no part for Bio goods; countThatFits has a separate Bio branch to match.
	return scaledAmount(count, space, 1);
}

int Cargo::countThatFits(int free) const
{
	if (free <= 0 || count <= 0)
		return 0;
	// Also keeps the divisions below from dividing by 0.
	if (space <= 0)
		return count;
	const int64_t itemSpace = space;
	int64_t fit = 0;
	if (type == Type::Bio)
		fit = free / itemSpace;
	else
	{
		// n items use n × space / divisor units (rounded down): n fit while that is at most free.
		fit = ((int64_t{free} + 1) * effectiveDivisor() - 1) / itemSpace;
	}
	return static_cast<int>(std::clamp<int64_t>(fit, 0, count));
}

// Flags are only ever raised and suppliers only added, so one set of both can gather the results
// of several consignments.
void Cargo::arrive(GameState &state, ArrivalFlags &flags, std::set<StateRef<Organisation>> &suppliers)
{
	if (count == 0 && !destination)
		return;
	if (destination && destination->base)
	{
		addToStore(storeFor(*destination->base, type), id, count);
	}
	else
	{
		LogWarning("Cargo of {0} x \"{1}\" arrived where no base takes it: lost", count, id);
	}
	if (originalOwner)
	{
		if (originalOwner.id == state.getPlayer().id)
		{
			if (type == Type::Bio)
				flags.bioArrived = true;
			else
				flags.transferArrived = true;
		}
		else
		{
			flags.cargoArrived = true;
			suppliers.insert(originalOwner);
		}
	}
	else
	{
		// Goods without an original owner count as recovered, not bought or transferred.
		flags.recoveryArrived = true;
	}
	// With the destination cleared and the count at 0, a second call returns at the first test and
	// cannot store the goods twice.
	destination.clear();
	count = 0;
}

void Cargo::arrive(GameState &state)
{
	ArrivalFlags flags;
	std::set<StateRef<Organisation>> suppliers;
	arrive(state, flags, suppliers);
}

bool Cargo::checkExpiry(GameState &state, StateRef<Building> building)
{
	if (expirationDate == 0)
		return false;
	const uint64_t now = state.gameTime.getTicks();
	// The comparison is strict: at the expiration tick itself the goods are still held, and they
	// are refunded from the next tick on.
	if (expirationDate < now)
	{
		refund(state, std::move(building));
		return false;
	}
	// The unsigned subtraction cannot wrap, because an expiration before now has already returned.
	// A new consignment has 3110400 ticks left, so the warning becomes due once more than 2592000
	// have passed.
	if (!warned && expirationDate - now < warningTicks)
	{
		warned = true;
		return true;
	}
	return false;
}

void Cargo::refund(GameState &state, StateRef<Building> building)
{
	// The expiration date stays in the past after a refund, so checkExpiry calls this again; the
	// zero count ends those calls here.
	if (count == 0)
		return;
	const StateRef<Base> playerBase = playerBaseAt(state, destination);
	// Without a destination the buyer stays empty, and owned goods then reach the last branch,
	// which only warns.
	const StateRef<Organisation> buyer = destination ? destination->owner : StateRef<Organisation>();
	if (!originalOwner)
	{
		LogError("Bought cargo from nobody!? WTF?");
	}
	else if (buyer && originalOwner.id == buyer.id)
	{
		// Goods the buyer sent itself: back where they wait, when a base is there to keep them.
		if (building && building->base)
			addToStore(storeFor(*building->base, type), id, count);
		else
			LogWarning("Expired cargo of {0} x \"{1}\" has no base to return to: lost", count, id);
	}
	else if (buyer)
	{
		// For example, 30 rounds at cost 50 per clip of 10 return 50 x 30 / 10 = 150.
		buyer->balance += scaledAmount(cost, count, effectiveDivisor());
	}
	else
	{
		LogWarning("Expired cargo of {0} x \"{1}\" has no buyer to refund", count, id);
	}
	if (playerBase && !suppressEvents)
		state.queueEvent(std::make_unique<GameBaseEvent>(GameEventType::CargoExpired, playerBase, originalOwner));
	destination.clear();
	count = 0;
}

void Cargo::seize(GameState &state, StateRef<Organisation>)
{
	const auto entry = state.economy.find(id);
	if (type == Type::Bio)
	{
		if (entry != state.economy.end())
			LogError("Economy found for bio item!? {0}", id);
	}
	else if (entry != state.economy.end())
	{
		// Must come before the worth is worked out, so that goods without a price are valued at
		// the market's.
		if (cost == 0)
			cost = entry->second.currentPrice;
		// Stock counts whole divisor units: 25 rounds with divisor 10 add 2, and the remaining 5
		// are not added.
		const int64_t stock = static_cast<int64_t>(entry->second.currentStock) + count / effectiveDivisor();
		entry->second.currentStock = static_cast<int>(std::clamp<int64_t>(stock, INT_MIN, INT_MAX));
	}
	const int worth = scaledAmount(cost, count, effectiveDivisor());
	LogWarning("Adjust relationship accordingly to worth: {0}", worth);
	const StateRef<Base> playerBase = playerBaseAt(state, destination);
	if (playerBase)
		state.queueEvent(std::make_unique<GameBaseEvent>(GameEventType::CargoSeized, playerBase, originalOwner));
	count = 0;
}

} // namespace Vantorel
