/*
 * Creates vehicles and doodads in a city, and sets and moves its portals. The vehicle functions
 * build on each other: createVehicle registers a bare vehicle, placeVehicle adds default
 * equipment, and the building forms and launchVehicle then call enterBuilding or leaveBuilding on
 * it. The weekly loop runs generatePortals, which makes portals when there are none and otherwise
 * redraws them around their old positions, using drawPortalLevel and portalPositionFree to choose
 * a spot.
 */
#include "framework/format.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace Vantorel
{

sp<Vehicle> City::createVehicle(GameState &state, StateRef<VehicleType> type, StateRef<Organisation> owner)
{
	if (!type)
	{
		LogError("Creating a vehicle of no type \"{0}\"", type.id);
		return {};
	}
	auto vehicle = std::make_shared<Vehicle>();
	vehicle->type = type;
	// The count belongs to the type, not the city, and goes up before the name is built: a type
	// with a count of 2 gives its next vehicle the number 3.
	type->numCreated++;
	vehicle->name = format("{0} {1}", type->name, type->numCreated);
	vehicle->city = StateRef<City>(&state, id);
	vehicle->owner = std::move(owner);
	vehicle->health = type->health;
	if (state.city_common_image_list)
		vehicle->strategyImages = state.city_common_image_list->strategyImages;
	vehicle->setupMover();
	const UString vehicleId = StateObject<Vehicle>::generateObjectID(state);
	state.vehicles[vehicleId] = vehicle;
	return vehicle;
}

namespace
{

// Whether the building lies in the city; logs the refusal otherwise.
bool buildingInCity(const StateRef<Building> &building, const UString &cityId)
{
	if (!building || building->city.id != cityId)
	{
		LogError("Adding vehicle to a building in a different city?");
		return false;
	}
	return true;
}

} // namespace

sp<Vehicle> City::createVehicle(GameState &state, StateRef<VehicleType> type, StateRef<Organisation> owner,
                                StateRef<Building> building)
{
	// Checked before anything is made, so a refusal leaves no vehicle in the state and the type's
	// count unchanged.
	if (!buildingInCity(building, id))
		return {};
	auto vehicle = createVehicle(state, std::move(type), std::move(owner));
	if (vehicle)
		vehicle->enterBuilding(state, building);
	return vehicle;
}

sp<Vehicle> City::placeVehicle(GameState &state, StateRef<VehicleType> type, StateRef<Organisation> owner)
{
	auto vehicle = createVehicle(state, std::move(type), std::move(owner));
	if (vehicle)
		vehicle->equipDefaultEquipment(state);
	return vehicle;
}

sp<Vehicle> City::placeVehicle(GameState &state, StateRef<VehicleType> type, StateRef<Organisation> owner,
                               StateRef<Building> building)
{
	if (!buildingInCity(building, id))
		return {};
	auto vehicle = placeVehicle(state, std::move(type), std::move(owner));
	if (vehicle)
		vehicle->enterBuilding(state, building);
	return vehicle;
}

sp<Vehicle> City::launchVehicle(GameState &state, StateRef<VehicleType> type, StateRef<Organisation> owner,
                                Vec3<float> position, float facing)
{
	auto vehicle = placeVehicle(state, std::move(type), std::move(owner));
	if (vehicle)
		vehicle->leaveBuilding(state, position, facing);
	return vehicle;
}

sp<Doodad> City::placeDoodad(StateRef<DoodadType> type, Vec3<float> position)
{
	auto doodad = std::make_shared<Doodad>(position, std::move(type));
	if (map)
		map->addObjectToMap(doodad);
	else
		LogError("Placing a doodad in city {0} without a map", id);
	// Listed even without a map, so City::update still ticks it.
	doodads.push_back(doodad);
	return doodad;
}

namespace
{

// The level of a new portal, 4 to 8, drawn with weights 1, 1, 3, 4 and 6.
int drawPortalLevel(Xorshift128Plus &rng)
{
	// Running sums of the weights over their total of 15: about 0.067, 0.133, 0.333, 0.6 and 1. A
	// draw of 0.5 first meets 0.6 at index 3, which gives level 7.
	static const std::array<double, 5> cumulative = [] {
		constexpr std::array<double, 5> weights{1, 1, 3, 4, 6};
		const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
		std::array<double, 5> sums{};
		double sum = 0;
		for (size_t i = 0; i < weights.size(); i++)
		{
			sum += weights[i] / total;
			sums[i] = sum;
		}
		return sums;
	}();
	const double u = randomUnitDouble(rng);
	// The last sum is left out of the search: a draw above the other four lands on it anyway, so a
	// rounded sum just under 1 cannot push the level past 8.
	const auto last = cumulative.end() - 1;
	const auto it = std::lower_bound(cumulative.begin(), last, u);
	return static_cast<int>(it - cumulative.begin()) + 4;
}

constexpr int portalTries = 1000;

} // namespace

// Tests the tile itself, then up to 4 tiles out along the straight and diagonal lines, from two
// levels below to two above: an offset of (3, 3) is tested but (1, 2) is not. A tile that is off
// the map or owns an object fails the spot, as does a city without a map.
bool City::portalPositionFree(Vec3<float> position) const
{
	if (!map)
		return false;
	const auto clear = [&](float x, float y, float z) {
		const Vec3<int> p{static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y)),
		                  static_cast<int>(std::trunc(z))};
		if (!map->tileIsValid(p))
			return false;
		return map->getTile(p)->ownedObjects.empty();
	};
	if (!clear(position.x, position.y, position.z))
		return false;
	for (int d = 1; d <= 4; d++)
	{
		for (int dx : {-d, 0, d})
		{
			for (int dy : {-d, 0, d})
			{
				for (int dz = -2; dz <= 2; dz++)
				{
					if (!clear(position.x + static_cast<float>(dx), position.y + static_cast<float>(dy),
					           position.z + static_cast<float>(dz)))
						return false;
				}
			}
		}
	}
	return true;
}

void City::generatePortals(GameState &state)
{
	const auto createPortal = [&](Vec3<float> position) {
		auto portal = std::make_shared<Doodad>(position, StateRef<DoodadType>(&state, "DOODAD_6_DIMENSION_GATE"));
		if (state.city_common_image_list)
			portal->voxelMap = state.city_common_image_list->portalVoxelMap;
		if (map)
			map->addObjectToMap(portal);
		portals.push_back(portal);
	};
	const auto centre = [](int x, int y, int z) {
		return Vec3<float>{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, static_cast<float>(z) + 0.5f};
	};
	if (portals.empty())
	{
		if (!initial_portals.empty())
		{
			for (const auto &p : initial_portals)
				createPortal(centre(p.x, p.y, p.z));
			auto chosen = initial_portals.begin();
			// With a single starting portal no random number is drawn.
			if (initial_portals.size() > 1)
				std::advance(chosen, randomBelow(state.rng, static_cast<uint32_t>(initial_portals.size())));
			cityViewScreenCenter = Vec3<float>{*chosen};
			return;
		}
		NormalDistribution normal(70.0, 25.0);
		const auto sample = [&]() {
			const double v = normal(state.rng);
			// Converting a double outside int's range is undefined, so such a draw, or a NaN,
			// becomes 0 and is then held to 20.
			const int truncated = v > -1e9 && v < 1e9 ? static_cast<int>(v) : 0;
			return std::clamp(truncated, 20, 120);
		};
		for (int portal = 0; portal < 3; portal++)
		{
			// When no try finds a free spot the portal is left out, so fewer than three may be
			// made.
			for (int attempt = 0; attempt < portalTries; attempt++)
			{
				const int z = drawPortalLevel(state.rng);
				const int y = sample();
				const int x = sample();
				if (portalPositionFree(Vec3<float>{Vec3<int>{x, y, z}}))
				{
					createPortal(centre(x, y, z));
					break;
				}
			}
		}
		return;
	}
	// Existing portals move only in this city; elsewhere they stay as they are.
	if (id != "CITYMAP_HUMAN")
		return;
	previousPortalPositions.clear();
	for (const auto &portal : portals)
	{
		if (!portal)
			continue;
		previousPortalPositions.push_back(portal->position);
		portal->remove(state);
	}
	portals.clear();
	// The cap keeps 4 * week + 31 well inside an int. In week 3 the range is 21 and the draw is
	// below 43, so each offset runs from -21 to 21.
	const int week = static_cast<int>(std::min<unsigned>(state.gameTime.getWeek(), 1u << 20));
	const int range = 2 * week + 15;
	for (int portal = 0; portal < 3 && !previousPortalPositions.empty(); portal++)
	{
		const Vec3<float> previous = previousPortalPositions.back();
		previousPortalPositions.pop_back();
		bool placed = false;
		for (int attempt = 0; attempt < portalTries && !placed; attempt++)
		{
			const int z = drawPortalLevel(state.rng);
			const int dy = static_cast<int>(randomBelow(state.rng, static_cast<uint32_t>(4 * week + 31))) - range;
			const int dx = static_cast<int>(randomBelow(state.rng, static_cast<uint32_t>(4 * week + 31))) - range;
			// A saved portal position is held to the map before it is converted.
			const auto held = [](float v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)) : 0; };
			// With an old y of 110.5 and an offset of 21, 110 + 21 = 131 is held to 120.
			const int y = std::clamp(dy + held(previous.y), 20, 120);
			const int x = std::clamp(dx + held(previous.x), 20, 120);
			if (portalPositionFree(Vec3<float>{Vec3<int>{x, y, z}}))
			{
				createPortal(centre(x, y, z));
				placed = true;
			}
		}
		// After the last failed try the portal goes back to its old position, which is already
		// centred and is not tested again.
		if (!placed)
			createPortal(previous);
	}
}

} // namespace Vantorel
