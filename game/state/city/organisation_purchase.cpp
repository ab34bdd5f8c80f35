/*
 * Sells goods and vehicles from one organisation to the owner of a destination building.
 * checkPurchase says whether a sale can go ahead, but the purchase overloads do not call it and
 * ignore hostility and transport. A purchase picks a source building, takes the unit price from
 * the market, leaves cargo or places vehicles at the source, and then debits the buyer. Picking a
 * source can draw from state.rng, so even a check may advance the random sequence.
 */
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/cargo.h"
#include "game/state/city/city.h"
#include "game/state/city/economy.h"
#include "game/state/city/organisation.h"
#include "game/state/city/organisation_detail.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include <algorithm>
#include <cstdint>
#include <vector>

namespace Vantorel
{

namespace
{

// The market row of the item, or null with the Error.
MarketEntry *marketEntry(GameState &state, const UString &itemId)
{
	const auto it = state.economy.find(itemId);
	if (it == state.economy.end())
	{
		LogError("Economy not found for {0}: How are we buying it then!?", itemId);
		return nullptr;
	}
	return &it->second;
}

// The unit price of the item (0 without a market row); the player's purchases take the items
// out of the market's stock.
int chargeMarket(GameState &state, const StateRef<Building> &destination, const UString &itemId, int count,
                 bool vehicle)
{
	MarketEntry *entry = marketEntry(state, itemId);
	if (!entry)
		return 0;
	if (destination->owner.id == state.getPlayer().id)
	{
		entry->currentStock -= count;
		if (entry->currentStock < 0)
		{
			if (vehicle)
				LogError("Economy went into negative stock for {0}: How the hell?", itemId);
			else
				LogInfo("Economy went into negative stock for {0}: Was it because we used economy to transfer?",
				        itemId);
		}
	}
	return entry->currentPrice;
}

// The price of count items taken from the buyer (64-bit, kept in the int range).
void chargeBuyer(const StateRef<Building> &destination, int count, int unitPrice)
{
	if (!destination->owner)
		return;
	// Widened before multiplying, since 100000 items at 50000 make 5000000000, more than an int
	// holds. Funds are not tested here: 10 items at 250 taken from 2000 leave a balance of -500.
	const int64_t total = static_cast<int64_t>(count) * unitPrice;
	const int64_t balance = static_cast<int64_t>(destination->owner->balance) - total;
	destination->owner->balance = static_cast<int>(std::clamp<int64_t>(balance, INT32_MIN, INT32_MAX));
}

} // namespace

StateRef<Building> Organisation::getRandomBuildingInCity(GameState &state, const StateRef<City> &city) const
{
	const auto candidates = OrganisationDetail::buildingsIn(*this, city);
	if (candidates.empty())
		return {};
	return pickRandom(state.rng, candidates);
}

// Narrows the seller's buildings to living ones in the destination's city, leaving out the
// destination itself. A building that already holds cargo for the destination wins over a random
// one, so repeated orders gather in one place; without such cargo two calls may give different
// buildings.
StateRef<Building> Organisation::getPurchaseSourceBuilding(GameState &state, const StateRef<Building> &destination)
{
	if (!destination)
		return {};
	std::vector<StateRef<Building>> inCity;
	for (const auto &building : buildings)
	{
		if (building && building->city == destination->city && building != destination)
			inCity.push_back(building);
	}
	// Two buildings without a city compare as equal in the loop above, so a destination without
	// one is turned away here.
	if (inCity.empty() || !destination->city)
		return {};
	// These point into inCity, which must not grow or shrink from here on.
	std::vector<const StateRef<Building> *> candidates;
	for (const auto &building : inCity)
	{
		if (building->isAlive())
			candidates.push_back(&building);
	}
	if (candidates.empty())
		return {};
	for (const auto *candidate : candidates)
	{
		for (const auto &cargo : (*candidate)->cargo)
		{
			if (cargo.destination == destination)
				return *candidate;
		}
	}
	return *pickRandom(state.rng, candidates);
}

// The first failing test decides the result, so a hostile seller is reported even when it has no
// source building either. The bound is strict: a relation of exactly -50 still sells.
int Organisation::checkPurchase(GameState &state, StateRef<Building> destination, bool quickCheck)
{
	if (!destination)
	{
		LogError("Purchase check for no destination \"{0}\"", destination.id);
		return purchaseNoSourceBuilding;
	}
	const StateRef<Organisation> buyer = destination->owner;
	if (getRelationTo(buyer) < -50.0f)
		return purchaseSellerHostile;
	if (!getPurchaseSourceBuilding(state, destination))
		return purchaseNoSourceBuilding;
	if (quickCheck)
		return purchaseOk;

	std::vector<StateRef<Organisation>> companies;
	for (const auto &[orgId, org] : state.organisations)
	{
		if (org && org->providesTransportationServices)
			companies.emplace_back(&state, orgId);
	}
	if (Options::ferryChecksRelationshipWhenBuyingOption.get())
	{
		const StateRef<Organisation> seller(&state, id);
		// A company drops out if it is hostile to the seller or to the buyer. The seller's own
		// transport skips the first test but must still tolerate the buyer.
		std::erase_if(companies, [&](const StateRef<Organisation> &company) {
			if (company.id != id && company->getRelationTo(seller) < -50.0f)
				return true;
			return company->getRelationTo(buyer) < -50.0f;
		});
		if (companies.empty())
			return purchaseNoTransportCompany;
	}
	if (!Options::callExistingFerryOption.get())
		return purchaseOk;
	// One vehicle is enough: it must carry freight, have no missions and belong to a company left
	// in the list.
	for (const auto &[vehicleId, vehicle] : state.vehicles)
	{
		if (!vehicle || !vehicle->missions.empty() || !vehicle->type || !vehicle->type->provideFreightCargo)
			continue;
		for (const auto &company : companies)
		{
			if (vehicle->owner == company)
				return purchaseOk;
		}
	}
	return purchaseNoIdleFerry;
}

namespace
{

// Where goods sold by `seller` for `destination` wait: the destination itself when the seller
// owns it, else the seller's source building (empty, with an Error, when there is none).
StateRef<Building> purchaseSource(GameState &state, Organisation &seller, const StateRef<Building> &destination,
                                  const UString &itemId, int count)
{
	if (!destination)
	{
		LogError("Purchase of {0} for no destination \"{1}\"", itemId, destination.id);
		return {};
	}
	// A negative count would raise the market stock and pay the buyer, so it is stopped before
	// either is touched.
	if (count <= 0)
	{
		LogError("Purchase of {0} x {1}: nothing bought", count, itemId);
		return {};
	}
	if (destination->owner.id == seller.id)
		return destination;
	auto source = seller.getPurchaseSourceBuilding(state, destination);
	if (!source)
		LogError("Purchase of {0} from {1}: no building to deliver from", itemId, seller.id);
	return source;
}

// count is what the market and the buyer are charged for, amount is what the cargo entry holds;
// they differ for ammo. The source is settled first, so a failed search changes neither stock nor
// balance.
template <typename ItemType>
void purchaseGoods(GameState &state, Organisation &seller, const StateRef<Building> &destination,
                   StateRef<ItemType> item, int count, int amount)
{
	const StateRef<Building> source = purchaseSource(state, seller, destination, item.id, count);
	if (!source)
		return;
	const int price = chargeMarket(state, destination, item.id, count, false);
	// The destination stored here is what getPurchaseSourceBuilding later matches to reuse this
	// source.
	source->cargo.emplace_back(state, item, amount, price, StateRef<Organisation>(&state, seller.id), destination);
	LogWarning("PURCHASE: {0} bought {1}x{2} at {3} to {4} ", destination->owner.id, count, item.id, source.id,
	           destination.id);
	chargeBuyer(destination, count, price);
}

} // namespace

void Organisation::purchase(GameState &state, const StateRef<Building> &destination, StateRef<AEquipmentType> item,
                            int count)
{
	int amount = count;
	if (item && item->type == AEquipmentType::Type::Ammo)
	{
		// Ammo is ordered in clips but stored in rounds: 5 clips with 20 rounds per clip become an
		// amount of 100, while the price is still for 5.
		const int64_t rounds = static_cast<int64_t>(count) * roundsPerClip(*item);
		amount = static_cast<int>(std::clamp<int64_t>(rounds, INT32_MIN, INT32_MAX));
	}
	purchaseGoods(state, *this, destination, std::move(item), count, amount);
}

void Organisation::purchase(GameState &state, const StateRef<Building> &destination, StateRef<VEquipmentType> item,
                            int count)
{
	purchaseGoods(state, *this, destination, std::move(item), count, count);
}

void Organisation::purchase(GameState &state, const StateRef<Building> &destination, StateRef<VAmmoType> item,
                            int count)
{
	purchaseGoods(state, *this, destination, std::move(item), count, count);
}

void Organisation::purchase(GameState &state, const StateRef<Building> &destination, StateRef<VehicleType> item,
                            int count)
{
	const StateRef<Building> source = purchaseSource(state, *this, destination, item.id, count);
	if (!source)
		return;
	// Tested before chargeMarket so that a refused order takes nothing out of stock.
	if (!item || !destination->city)
	{
		LogError("Purchase of vehicle type \"{0}\" for {1}: no such type or city", item.id, destination.id);
		return;
	}
	const int price = chargeMarket(state, destination, item.id, count, true);
	int delivered = 0;
	for (int i = 0; i < count; i++)
	{
		const auto vehicle = destination->city->placeVehicle(state, item, destination->owner, source);
		if (!vehicle)
			break;
		// Set before the mission is made, because the mission's target is read from it.
		vehicle->homeBuilding = destination;
		vehicle->setMission(state, VehicleMission::gotoBuilding(state, *vehicle, vehicle->homeBuilding));
		delivered++;
	}
	LogWarning("PURCHASE: {0} bought {1}x{2} at {3} to {4} ", destination->owner.id, count, item.id, source.id,
	           destination.id);
	// Vehicles that could not be placed are not charged.
	chargeBuyer(destination, delivered, price);
}

} // namespace Vantorel
