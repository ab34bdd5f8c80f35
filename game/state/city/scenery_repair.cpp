#include "framework/format.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "framework/options.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/scenery_parts.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_scenery.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace Vantorel
{

namespace
{

UString positionText(Vec3<int> p) { return format("{0}, {1}, {2}", p.x, p.y, p.z); }

// A balance after a price from data, held to the int range.
int clampedBalance(double balance)
{
	constexpr double lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
	return static_cast<int>(std::clamp(balance, lowest, highest));
}

} // namespace

void City::repairScenery(GameState &state, bool instant)
{
	double costFactor = Options::sceneryRepairCostFactorOption.get();
	// A factor that is no number, negative or beyond any balance is refused: rebuilding then
	// costs the part's value.
	if (!std::isfinite(costFactor) || costFactor < 0.0 || costFactor > 1.0e6)
	{
		LogError("Scenery repair cost factor {0} is not a usable factor: 1 is used", costFactor);
		costFactor = 1.0;
	}
	const int maxTileRepair = Options::maxTileRepairOption.get();

	const auto initialType = [&](const Scenery &part) -> StateRef<SceneryTileType> {
		auto it = initial_tiles.find(part.initialPosition);
		return it == initial_tiles.end() ? part.type : it->second;
	};
	const auto payerOf = [&](const Scenery &part, const StateRef<SceneryTileType> &initial) {
		if (!part.building || (initial && initial->commonProperty))
			return state.government;
		return part.building->owner;
	};

	// Phase 1: damaged parts that still stand are mended for their type's value.
	for (const auto &part : scenery)
	{
		if (!part || !part->damaged || !part->isAlive())
			continue;
		const auto initial = initialType(*part);
		auto payer = payerOf(*part, initial);
		if (!initial || !payer || payer->balance <= initial->value)
			continue;
		payer->balance = clampedBalance(static_cast<double>(payer->balance) - initial->value);
		part->damaged = false;
		part->type = initial;
		if (part->tileObject)
			part->tileObject->setPosition(part->currentPosition + Vec3<float>{0.5f, 0.5f, 0.5f});
		if (initial->tile_type == SceneryTileType::TileType::Road)
			setRoadTileIntact(part->initialPosition, true);
	}

	// Phase 2: rebuilding. The construction vehicles are taken in identifier order, so the same
	// world gives the same work in every run.
	const auto constructionVehicles = [&] {
		std::vector<sp<Vehicle>> found;
		for (const auto &[id, vehicle] : state.vehicles)
		{
			if (vehicle && !vehicle->crashed && vehicle->name.find("Construction") != UString::npos)
				found.push_back(vehicle);
		}
		return found;
	};
	std::vector<sp<Vehicle>> vehicles = constructionVehicles();
	// Tiles rebuilt by each vehicle in this call.
	std::map<const Vehicle *, int> rebuilt;
	bool ownerMode = true;
	while (!vehicles.empty() || instant)
	{
		LogInfo("Repair Cycle starting");
		std::vector<sp<Scenery>> queue;
		for (const auto &part : scenery)
		{
			if (!part || part->isAlive())
				continue;
			const UString pos = positionText(part->initialPosition);
			LogInfo("Currently Processing Tile: {0}", pos);
			if (part->supportedBy.empty())
			{
				LogInfo("Tile at {0} is has no support requirement, adding to repair queue", pos);
				queue.push_back(part);
				continue;
			}
			for (const auto &below : part->supportedBy)
			{
				if (map && SceneryParts::aliveAt(*map, below, part.get()))
				{
					LogInfo("Tile at {0} has support below, adding to repair queue", pos);
					queue.push_back(part);
				}
				else
					LogInfo("Tile at {0} has no support due to destroyed tile below", pos);
			}
		}
		int repaired = 0;
		while (!queue.empty())
		{
			const sp<Scenery> part = queue.back();
			queue.pop_back();
			const auto initial = initialType(*part);
			auto payer = payerOf(*part, initial);
			if (!initial || !payer)
				continue;
			sp<Vehicle> chosen;
			for (const auto &vehicle : vehicles)
			{
				const bool works = ownerMode ? vehicle->owner.id == payer.id
				                             : payer->getRelationTo(vehicle->owner) > 24.0f;
				if (works)
				{
					chosen = vehicle;
					break;
				}
			}
			if (payer->balance < initial->value || part->isAlive() || (!chosen && !instant))
				continue;
			// In double: a float would lose credits of balances above 2^24.
			payer->balance =
			    clampedBalance(static_cast<double>(payer->balance) - costFactor * static_cast<double>(initial->value));
			part->repair(state);
			repaired++;
			if (chosen)
			{
				const int before = rebuilt[chosen.get()]++;
				if (before > maxTileRepair)
					std::erase(vehicles, chosen);
			}
		}
		if (repaired > 0 && !instant)
			continue;
		if (ownerMode && !instant)
		{
			ownerMode = false;
			continue;
		}
		break;
	}
	// The day's counts end with the call.
	rebuilt.clear();
	// Roads rebuilt outside the network join it now, for the daily and the instant repair alike.
	if (roadNetworkDirty && map)
		fillRoadSegmentMap(state);
}

} // namespace Vantorel
