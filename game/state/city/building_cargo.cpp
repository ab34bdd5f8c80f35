// The building's cargo step, every game second: goods that reached this building are delivered,
// goods waiting too long expire, ferries parked here hand over and take on goods and passengers,
// and what still waits for a ride calls a ferry of a transport organisation.
//
// Rules:
// - Goods kinds: Bio consignments travel in ferries whose type provides bio freight, every
//   other kind in ferries providing cargo freight; passengers (agents here waiting for a pickup
//   to another building of the city) in ferries providing passenger freight.
// - A ferry is a vehicle of such a type owned by an organisation that provides transport.
//   An idle ferry (no orders) parked here is served first; once it carries something it is
//   sent to offer its service at the destination of its first consignment or passenger.
// - For each kind still waiting, unless a ferry of that kind is already on its way here, the
//   first waiting consignment or passenger (list order) is logged and a ferry is found:
//   with "call existing ferry" the first idle ferry (by identifier) in the city is sent here;
//   otherwise a transport organisation (a uniform draw among those with a standing building in
//   the city, by identifier) gets a new ferry of the first fitting type (its own make first,
//   by identifier) at one of its standing buildings (uniform draw), sent here. The new ferry
//   costs the organisation nothing.
// - With "ferry checks relationship when buying" an organisation refuses goods whose buyer it
//   is unfriendly or hostile to (the rule its ferries load by); passengers are refused by
//   organisations hostile to their owner.
// - Goods or passengers nobody carries stay here and are tried again the next second.
// - Goods bound for a building of an organisation that this building's owner is hostile to are
//   seized by the owner (the seizure is reported to the player's base they were bound for).
//   Goods bound here are delivered first.
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/cargo.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/organisation_detail.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_services.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include <vector>

namespace Vantorel
{

namespace
{

enum class FreightKind
{
	Goods,
	Bio,
	Passengers
};

constexpr FreightKind freightKinds[] = {FreightKind::Goods, FreightKind::Bio, FreightKind::Passengers};

bool typeCarries(const VehicleType &type, FreightKind kind)
{
	switch (kind)
	{
		case FreightKind::Goods:
			return type.provideFreightCargo;
		case FreightKind::Bio:
			return type.provideFreightBio;
		case FreightKind::Passengers:
			return type.provideFreightAgent;
	}
	return false;
}

bool isFerry(const Vehicle &vehicle)
{
	if (!vehicle.type || !vehicle.owner || !vehicle.owner->providesTransportationServices)
		return false;
	const auto &type = *vehicle.type;
	return type.provideFreightCargo || type.provideFreightBio || type.provideFreightAgent;
}

bool canFly(const Vehicle &vehicle)
{
	return vehicle.health > 0 && !vehicle.crashed && !vehicle.falling && !vehicle.betweenDimensions;
}

// The building an agent waits here to be taken to (empty when it waits for nothing).
StateRef<Building> rideWanted(const Agent &agent)
{
	if (agent.missions.empty() || agent.missions.front().type != AgentMission::MissionType::AwaitPickup)
		return {};
	return agent.missions.front().targetBuilding;
}

// One thing waiting for a ride: what it is, where it goes, who asks.
struct Need
{
	UString what;
	StateRef<Building> destination;
	// Goods: the seller (empty for recovered goods); passengers: the agent's owner.
	StateRef<Organisation> sender;
};

// Whether the transport organisation takes the need on (see the rules above).
bool companyWillCarry(const StateRef<Organisation> &company, FreightKind kind, const Need &need)
{
	if (kind == FreightKind::Passengers)
		return !need.sender || company == need.sender ||
		       company->isRelatedTo(need.sender) != Organisation::Relation::Hostile;
	if (!Options::ferryChecksRelationshipWhenBuyingOption.get())
		return true;
	const auto buyer = need.destination ? need.destination->owner : StateRef<Organisation>{};
	if (!need.sender || !buyer || need.sender == buyer || company == buyer)
		return true;
	const auto relation = company->isRelatedTo(buyer);
	return relation != Organisation::Relation::Unfriendly && relation != Organisation::Relation::Hostile;
}

bool headingFor(const Vehicle &vehicle, const StateRef<Building> &building)
{
	for (const auto &mission : vehicle.missions)
		if (mission.targetBuilding == building)
			return true;
	return false;
}

void deliver(GameState &state, Building &building, Cargo &goods)
{
	Cargo::ArrivalFlags flags;
	std::set<StateRef<Organisation>> suppliers;
	const bool announce = !goods.suppressEvents && building.base && state.getPlayer() &&
	                      building.owner == state.getPlayer();
	goods.arrive(state, flags, suppliers);
	if (!announce)
		return;
	for (const auto &supplier : suppliers)
		state.queueEvent(std::make_unique<GameBaseEvent>(GameEventType::CargoArrived, building.base, supplier));
	if (flags.transferArrived || flags.bioArrived)
		state.queueEvent(std::make_unique<GameBaseEvent>(GameEventType::TransferArrived, building.base));
	if (flags.recoveryArrived)
		state.queueEvent(std::make_unique<GameBaseEvent>(GameEventType::RecoveryArrived, building.base));
}

// Sends the first idle ferry of the kind (by identifier) in the city here; false when none.
bool callExistingFerry(GameState &state, const Building &building, const StateRef<Building> &here, FreightKind kind,
                       const Need &need)
{
	for (const auto &[id, vehicle] : state.vehicles)
	{
		if (!vehicle || !isFerry(*vehicle) || !typeCarries(*vehicle->type, kind) || !canFly(*vehicle) ||
		    !vehicle->missions.empty() || vehicle->city != building.city || vehicle->currentBuilding == here ||
		    !companyWillCarry(vehicle->owner, kind, need))
			continue;
		if (vehicle->setMission(state, VehicleMission::gotoBuilding(state, *vehicle, here, false)))
			return true;
	}
	return false;
}

// Buys a new ferry of the kind from a transport organisation and sends it here; false when no
// organisation can.
bool buyFerry(GameState &state, const Building &building, const StateRef<Building> &here, FreightKind kind,
              const Need &need)
{
	auto city = building.city.getSp();
	if (!city)
		return false;
	struct Offer
	{
		StateRef<Organisation> company;
		std::vector<StateRef<Building>> depots;
		StateRef<VehicleType> type;
	};
	std::vector<Offer> offers;
	for (const auto &[companyId, company] : state.organisations)
	{
		if (!company || !company->providesTransportationServices)
			continue;
		const StateRef<Organisation> companyRef(&state, companyId);
		if (!companyWillCarry(companyRef, kind, need))
			continue;
		Offer offer{companyRef, {}, {}};
		for (const auto &depot : company->buildings)
		{
			auto target = depot.getSp();
			if (target && target->city == building.city && target->isAlive())
				offer.depots.push_back(depot);
		}
		for (const auto &[typeId, type] : state.vehicle_types)
		{
			if (!type || !typeCarries(*type, kind))
				continue;
			const bool ownMake = type->manufacturer == companyRef;
			if (!offer.type || (ownMake && offer.type->manufacturer != companyRef))
				offer.type = StateRef<VehicleType>(&state, typeId);
		}
		if (!offer.depots.empty() && offer.type)
			offers.push_back(std::move(offer));
	}
	if (offers.empty())
		return false;
	const auto pick = [&state](size_t n) { return n > 1 ? randomBelow(state.rng, static_cast<uint32_t>(n)) : 0u; };
	const Offer &offer = offers[pick(offers.size())];
	const auto depot = offer.depots[pick(offer.depots.size())];
	auto ferry = city->placeVehicle(state, offer.type, offer.company, depot);
	if (!ferry)
		return false;
	ferry->homeBuilding = depot;
	LogInfo("Spawned cargo ferry {0} owned by {1} at {2}", ferry->name, offer.company.id, depot.id);
	if (!ferry->setMission(state, VehicleMission::gotoBuilding(state, *ferry, here, false)))
	{
		// A ferry that cannot set out (an engine slot without an engine) would be bought again
		// every second: it is retired at once.
		LogError("Cargo ferry {0} cannot set out: retired", ferry->name);
		ferry->die(state, true, {});
		return false;
	}
	return true;
}

} // namespace

namespace
{

// Whether the building's owner is hostile to the owner of the building the goods are bound for.
bool heldByEnemy(const Building &building, const Cargo &cargo)
{
	const auto destination = cargo.destination.getSp();
	if (!building.owner || !destination || !destination->owner || destination->owner == building.owner)
		return false;
	return building.owner->isRelatedTo(destination->owner) == Organisation::Relation::Hostile;
}

} // namespace

void Building::updateCargo(GameState &state)
{
	auto self = weak_from_this().lock();
	if (!self)
	{
		LogError("Building \"{0}\" is not held by the game", name);
		return;
	}
	const StateRef<Building> here(&state, self);

	// Deliveries and expiry; emptied consignments go.
	for (auto it = cargo.begin(); it != cargo.end();)
	{
		if (it->count > 0 && it->destination == here)
			deliver(state, *this, *it);
		else if (it->count > 0 && heldByEnemy(*this, *it))
			it->seize(state, owner);
		else if (it->count > 0 && it->checkExpiry(state, here))
		{
			auto destination = it->destination.getSp();
			if (!it->suppressEvents && destination && destination->owner == state.getPlayer())
				state.queueEvent(std::make_unique<GameBuildingEvent>(GameEventType::CargoExpiresSoon,
				                                                     it->destination, it->originalOwner));
		}
		if (it->count <= 0)
			it = cargo.erase(it);
		else
			++it;
	}

	// Idle ferries parked here hand over and take on goods and passengers (by identifier).
	const std::vector<StateRef<Vehicle>> parked(currentVehicles.begin(), currentVehicles.end());
	for (const auto &ref : parked)
	{
		auto vehicle = ref.getSp();
		if (!vehicle || !isFerry(*vehicle) || !canFly(*vehicle) || !vehicle->missions.empty())
			continue;
		vehicle->provideService(state, false);
		vehicle->provideService(state, true);
		if (auto stop = nextServiceDestination(*vehicle))
			vehicle->setMission(state, VehicleMission::offerService(state, *vehicle, stop));
	}

	// What still waits calls a ferry, one call per kind.
	for (const auto kind : freightKinds)
	{
		Need need;
		if (kind == FreightKind::Passengers)
		{
			for (const auto &ref : currentAgents)
			{
				auto agent = ref.getSp();
				auto target = agent ? rideWanted(*agent) : StateRef<Building>{};
				if (target && target != here && target->city == city)
				{
					need = {agent->name, target, agent->owner};
					break;
				}
			}
		}
		else
		{
			for (const auto &goods : cargo)
			{
				if ((goods.type == Cargo::Type::Bio) != (kind == FreightKind::Bio) || goods.count <= 0 ||
				    !goods.destination || goods.destination == here || goods.destination->city != city)
					continue;
				need = {goods.id, goods.destination, goods.originalOwner};
				break;
			}
		}
		const int kindKey = static_cast<int>(kind);
		if (!need.destination)
		{
			loggedFerryNeeds.erase(kindKey);
			continue;
		}
		bool coming = false;
		for (const auto &[id, vehicle] : state.vehicles)
		{
			if (vehicle && isFerry(*vehicle) && typeCarries(*vehicle->type, kind) && canFly(*vehicle) &&
			    headingFor(*vehicle, here))
			{
				coming = true;
				break;
			}
		}
		if (coming)
		{
			loggedFerryNeeds.erase(kindKey);
			continue;
		}
		// A need that waits is tried again every second but logged once.
		const UString needText = format("{0} to {1}", need.what, need.destination.id);
		auto [logged, fresh] = loggedFerryNeeds.try_emplace(kindKey, needText);
		if (fresh || logged->second != needText)
		{
			logged->second = needText;
			LogInfo("BIOCARGO: {0} needs to deliver {1}", here.id, needText);
		}
		if (Options::callExistingFerryOption.get())
			callExistingFerry(state, *this, here, kind, need);
		else
			buyFerry(state, *this, here, kind, need);
	}
}

} // namespace Vantorel
