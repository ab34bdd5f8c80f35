// The alien side of the campaign's clock: the weekly growth of the alien fleet and the
// incursions it sends into the human city.
//
// Growth (every Monday): the list "UFO_GROWTH_<week>" of ufo_growth_lists, or "UFO_GROWTH_DEFAULT"
// when that week has none, names craft types and counts. Each listed craft is added to the alien
// city "CITYMAP_ALIEN", owned by the aliens, launched at a random spot above the alien city (x, y
// drawn in that order, at two thirds of the city's height), unless "UFO_GROWTH_LIMIT" caps that
// type: the aliens never hold more craft of a capped type in the alien city than its limit.
// Unknown craft types are logged and skipped.
//
// Invasion (when nextInvasion has passed): the alien craft that can go are those of the aliens in
// the alien city, alive, not crashed, on the map (in no building) and not between dimensions.
// An incursion of ufo_incursions qualifies when its priority is positive and the fleet holds at
// least one craft of every type of its primary list. One qualifying incursion is drawn, weighted
// by priority (one draw; none when nothing qualifies). It sends, in identifier order of the
// available craft, up to the listed count of each type of its primary list; from the second week
// of the campaign also its escort list, and from the third week its attack list. Each craft is
// sent through a dimension gate into the human city; what was sent is logged. Whether or not
// anything was sent, the next invasion is set 10 to 12 hours of game time on (one draw, the same
// window as the campaign's first).
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/ufo.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_hooks.h"
#include <map>
#include <set>
#include <vector>

namespace Vantorel
{

namespace
{

// The most craft one growth entry launches in a week; a larger count is held to it with an Error.
constexpr int maxUfoGrowthPerEntry = 50;

const UString alienCityId = "CITYMAP_ALIEN";
const UString humanCityId = "CITYMAP_HUMAN";

constexpr uint64_t invasionDelayMin = 5184000;
constexpr uint32_t invasionDelaySpread = 1036801;

// How many craft of each type the aliens hold in the alien city.
std::map<UString, int> alienFleetCounts(const GameState &state)
{
	std::map<UString, int> counts;
	for (const auto &[id, vehicle] : state.vehicles)
	{
		if (vehicle && vehicle->city.id == alienCityId && vehicle->owner.id == state.aliens.id)
			counts[vehicle->type.id]++;
	}
	return counts;
}

// The craft that can go now, per type, in identifier order.
std::map<UString, std::vector<sp<Vehicle>>> availableCraft(const GameState &state)
{
	std::map<UString, std::vector<sp<Vehicle>>> craft;
	for (const auto &[id, vehicle] : state.vehicles)
	{
		if (!vehicle || vehicle->city.id != alienCityId || vehicle->owner.id != state.aliens.id)
			continue;
		if (vehicle->health <= 0 || vehicle->crashed || vehicle->betweenDimensions || vehicle->currentBuilding)
			continue;
		craft[vehicle->type.id].push_back(vehicle);
	}
	return craft;
}

} // namespace

void GameState::updateUfoGrowth()
{
	auto city = cities.findObject(alienCityId);
	if (!city)
	{
		LogError("updateUfoGrowth: CITYMAP_ALIEN not found");
		return;
	}
	const UString weekId = format("{0}{1}", StateObject<UFOGrowth>::getPrefix(), gameTime.getWeek());
	auto growth = ufo_growth_lists.findObject(weekId);
	if (!growth)
		growth = ufo_growth_lists.findObject(StateObject<UFOGrowth>::getPrefix() + "DEFAULT");
	if (!growth)
	{
		LogError("No valid UFO growth lists found");
		return;
	}
	std::map<UString, int> limits;
	if (auto limit = ufo_growth_lists.findObject(StateObject<UFOGrowth>::getPrefix() + "LIMIT"))
	{
		for (const auto &[typeId, count] : limit->vehicleTypeList)
			limits[typeId] = count;
	}
	auto counts = alienFleetCounts(*this);
	const StateRef<City> cityRef(this, alienCityId);
	for (const auto &[typeId, count] : growth->vehicleTypeList)
	{
		if (!vehicle_types.findObject(typeId))
		{
			LogError("UFO growth: unknown craft type \"{0}\"", typeId);
			continue;
		}
		int launches = count;
		if (launches > maxUfoGrowthPerEntry)
		{
			LogError("UFO growth: {0} craft of \"{1}\" held to {2}", launches, typeId, maxUfoGrowthPerEntry);
			launches = maxUfoGrowthPerEntry;
		}
		for (int i = 0; i < launches; ++i)
		{
			if (auto it = limits.find(typeId); it != limits.end() && counts[typeId] >= it->second)
				break;
			const float x = static_cast<float>(randBoundsExclusive<int32_t>(rng, 0, std::max(1, city->size.x)));
			const float y = static_cast<float>(randBoundsExclusive<int32_t>(rng, 0, std::max(1, city->size.y)));
			const float z = static_cast<float>(city->size.z * 2 / 3);
			auto vehicle = city->launchVehicle(*this, StateRef<VehicleType>(this, typeId), aliens,
			                                   Vec3<float>{x + 0.5f, y + 0.5f, z + 0.5f}, 0.0f);
			if (!vehicle)
				break;
			counts[typeId]++;
		}
	}
}

void GameState::invasion()
{
	const uint64_t now = gameTime.getTicks();
	const auto reschedule = [&] { nextInvasion = now + invasionDelayMin + randomBelow(rng, invasionDelaySpread); };
	if (!cities.findObject(alienCityId) || !cities.findObject(humanCityId))
	{
		LogError("Invasion: the alien or the human city is missing");
		reschedule();
		return;
	}
	auto craft = availableCraft(*this);
	std::map<UString, float> weights;
	for (const auto &[id, incursion] : ufo_incursions)
	{
		if (!incursion || incursion->priority <= 0 || incursion->primaryList.empty())
			continue;
		bool supplied = true;
		for (const auto &[typeId, count] : incursion->primaryList)
		{
			if (count > 0 && craft[typeId].empty())
				supplied = false;
		}
		if (supplied)
			weights[id] = static_cast<float>(incursion->priority);
	}
	if (weights.empty())
	{
		LogInfo("Invasion: no incursion can be sent this time");
		reschedule();
		return;
	}
	const UString chosenId = pickRandom(rng, weights);
	auto incursion = ufo_incursions.findObject(chosenId);
	const unsigned week = gameTime.getWeek();
	std::vector<sp<Vehicle>> chosen;
	std::set<Vehicle *> taken;
	const auto takeFrom = [&](const std::vector<std::pair<UString, int>> &list) {
		for (const auto &[typeId, count] : list)
		{
			int wanted = count;
			for (const auto &vehicle : craft[typeId])
			{
				if (wanted <= 0)
					break;
				if (taken.insert(vehicle.get()).second)
				{
					chosen.push_back(vehicle);
					--wanted;
				}
			}
		}
	};
	takeFrom(incursion->primaryList);
	if (week >= 2)
		takeFrom(incursion->escortList);
	if (week >= 3)
		takeFrom(incursion->attackList);

	auto &hooks = gameStateHooks();
	const StateRef<City> target(this, humanCityId);
	int sent = 0;
	for (const auto &vehicle : chosen)
	{
		const UString &vehicleId = StateObject<Vehicle>::getId(*this, vehicle);
		if (!hooks.vehicleInvade)
			continue;
		runGuarded("Invasion", vehicleId, [&] {
			if (hooks.vehicleInvade(*this, *vehicle, target))
			{
				++sent;
				LogInfo("Invasion {0}: sending {1} ({2})", chosenId, vehicleId, vehicle->type.id);
			}
		});
	}
	LogInfo("Invasion {0}: {1} of {2} craft sent", chosenId, sent, chosen.size());
	reschedule();
}

} // namespace Vantorel
