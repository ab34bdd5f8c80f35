// The transport service of a vehicle parked in a building: consignments unloaded where they
// may be and taken on for other buildings, and passengers set down and picked up.
#include "framework/logger.h"
#include "framework/options.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/cargo.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_services.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <cstdint>
#include <vector>

namespace Vantorel
{

namespace
{

bool kindMatches(const Cargo &cargo, bool bio) { return (cargo.type == Cargo::Type::Bio) == bio; }

// Whether the ferry's owner carries goods bought for the destination's owner: with the option,
// a ferry whose owner is unfriendly or hostile towards the buyer refuses them.
bool ferryWillCarry(const Vehicle &vehicle, const Cargo &cargo, const Building &destination)
{
	if (!Options::ferryChecksRelationshipWhenBuyingOption.get())
		return true;
	if (!cargo.originalOwner || cargo.originalOwner == destination.owner || vehicle.owner == destination.owner)
		return true;
	if (!vehicle.owner || !destination.owner)
		return true;
	const auto relation = vehicle.owner->isRelatedTo(destination.owner);
	return relation != Organisation::Relation::Unfriendly && relation != Organisation::Relation::Hostile;
}

// The building an agent here waits to be picked up for (empty when it waits for nothing).
StateRef<Building> rideWanted(const Agent &agent)
{
	if (agent.missions.empty() || agent.missions.front().type != AgentMission::MissionType::AwaitPickup)
		return {};
	return agent.missions.front().targetBuilding;
}

} // namespace

StateRef<Building> passengerStop(const Agent &agent)
{
	if (agent.missions.empty())
		return {};
	const auto &mission = agent.missions.front();
	if (mission.type != AgentMission::MissionType::AwaitPickup &&
	    mission.type != AgentMission::MissionType::GotoBuilding)
		return {};
	return mission.targetBuilding;
}

StateRef<Building> nextServiceDestination(const Vehicle &vehicle)
{
	const auto elsewhereInCity = [&vehicle](const StateRef<Building> &target) {
		auto building = target.getSp();
		return building && !(target == vehicle.currentBuilding) && building->city == vehicle.city;
	};
	for (const auto &goods : vehicle.cargo)
		if (goods.count > 0 && elsewhereInCity(goods.destination))
			return goods.destination;
	for (const auto &ref : vehicle.currentAgents)
	{
		auto agent = ref.getSp();
		if (!agent)
			continue;
		if (auto stop = passengerStop(*agent); elsewhereInCity(stop))
			return stop;
	}
	return {};
}

bool Vehicle::canUnloadCargoHere(const Cargo &goods) const
{
	auto building = currentBuilding.getSp();
	if (!building)
		return false;
	if (goods.destination == currentBuilding)
		return true;
	if (goods.originalOwner)
		return false;
	if (!building->base)
		return false;
	return building->owner == owner;
}

void Vehicle::provideService(GameState &state, bool bio)
{
	if (!currentBuilding.getSp())
	{
		LogError("Called provideService when not in building, wtf?");
		return;
	}
	if (type && type->provideFreightAgent)
	{
		provideServicePassengers(state, bio);
		provideServiceCargo(state, bio);
		return;
	}
	provideServiceCargo(state, bio);
	if (!bio)
		provideServicePassengers(state, bio);
}

void Vehicle::provideServiceCargo(GameState &, bool bio)
{
	auto building = currentBuilding.getSp();
	if (!building)
		return;

	// Unload what may stay here; the building's cargo step delivers it.
	for (auto it = cargo.begin(); it != cargo.end();)
	{
		if (!kindMatches(*it, bio))
		{
			++it;
			continue;
		}
		if (it->count <= 0)
		{
			it = cargo.erase(it);
			continue;
		}
		if (!canUnloadCargoHere(*it))
		{
			++it;
			continue;
		}
		LogInfo("{0} unloads {1} of {2} at {3}", name, it->count, it->id, currentBuilding.id);
		building->cargo.splice(building->cargo.end(), cargo, it++);
	}

	// Take on goods waiting for other buildings of this city, when the type carries them.
	const bool carrier = type && (bio ? type->provideFreightBio : type->provideFreightCargo);
	if (!carrier)
		return;
	const bool enforceLimits = Options::enforceCargoLimitsOption.get();
	for (auto it = building->cargo.begin(); it != building->cargo.end();)
	{
		auto destination = it->destination.getSp();
		if (!kindMatches(*it, bio) || it->count <= 0 || !destination || destination == building ||
		    destination->city != city || !ferryWillCarry(*this, *it, *destination))
		{
			++it;
			continue;
		}
		const int free = bio ? getMaxBio() - getBio() : getMaxCargo() - getCargo();
		if (free <= 0)
			break;
		const int taken = enforceLimits ? it->countThatFits(free) : it->count;
		if (taken <= 0)
		{
			++it;
			continue;
		}
		LogInfo("{0} loads {1} of {2} for {3}", name, taken, it->id, it->destination.id);
		if (taken >= it->count)
		{
			cargo.splice(cargo.end(), building->cargo, it++);
			continue;
		}
		// Part of the consignment travels; the rest waits for the next ride.
		Cargo part = *it;
		part.count = taken;
		it->count -= taken;
		cargo.push_back(std::move(part));
		++it;
	}
}

void Vehicle::provideServicePassengers(GameState &state, bool)
{
	auto building = currentBuilding.getSp();
	if (!building)
		return;
	auto shared = weak_from_this().lock();
	if (!shared)
		return;
	const StateRef<Vehicle> self(&state, shared);

	// Set down the agents riding to this building, and crew without orders coming home.
	const std::vector<StateRef<Agent>> aboard(currentAgents.begin(), currentAgents.end());
	for (const auto &ref : aboard)
	{
		auto agent = ref.getSp();
		if (!agent)
			continue;
		const bool ridingHere = passengerStop(*agent) == currentBuilding;
		const bool crewHome = agent->missions.empty() && agent->homeBuilding == currentBuilding;
		if (ridingHere || crewHome)
		{
			LogInfo("{0} sets down {1} at {2}", name, agent->name, currentBuilding.id);
			agent->enterBuilding(state, currentBuilding);
		}
	}

	// Pick up the agents waiting here for a ride to another building of this city: the
	// owner's own, and for a passenger carrier those of any organisation not hostile to it.
	const bool carrier = type && type->provideFreightAgent;
	const std::vector<StateRef<Agent>> waiting(building->currentAgents.begin(), building->currentAgents.end());
	for (const auto &ref : waiting)
	{
		if (getPassengers() >= getMaxPassengers())
			break;
		auto agent = ref.getSp();
		if (!agent)
			continue;
		auto target = rideWanted(*agent).getSp();
		if (!target || target == building || target->city != city)
			continue;
		const bool own = agent->owner == owner;
		const bool welcome = carrier && owner && agent->owner &&
		                     owner->isRelatedTo(agent->owner) != Organisation::Relation::Hostile;
		if (!own && !welcome)
			continue;
		if (agent->enterVehicle(state, self))
			LogInfo("{0} picks up {1} for {2}", name, agent->name, target->name);
	}
}

} // namespace Vantorel
