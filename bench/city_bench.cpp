// City figures: one tick of a whole city against a bare walk over its scenery, building the map
// with its link-up and road network, and the road search against a tile search over the roads.
#include "framework/logger.h"
#include "game/state/city/city.h"
#include "game/state/city/city_hooks.h"
#include "game/state/city/groundvehicletilehelper.h"
#include "game/state/city/scenery.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_scenery.h"
#include "memory_report.h"
#include "ratio_report.h"
#include "support/city_text.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{

using namespace Vantorel;
using Clock = std::chrono::steady_clock;

// Both the timed build and the shared city use this size, and the trips in reportRoadSearch are
// written to fit it (x up to 128, y up to 137), so a smaller map needs new trips.
const Vec3<int> citySize{140, 140, 13};

// A support rule standing in for the scenery's: a part stands on level 0 or on a standing part
// directly below it (what most of a procedural city rests on).
bool standsOnPartBelow(City &city, Scenery &part, bool)
{
	const Vec3<int> p = part.initialPosition;
	// Levels 0 and 1 both pass without a look below; from z = 2 up the tile underneath decides.
	if (p.z <= 1)
		return true;
	const Tile *below = city.map->getTile(p.x, p.y, p.z - 1);
	for (const auto &object : below->ownedObjects)
	{
		// A tile may own objects of other kinds; the cast gives null for those and they are passed
		// over. One living part is enough, and whether that part is itself held up is not asked.
		const auto *facts = dynamic_cast<const SceneryTileFacts *>(object.get());
		if (facts && facts->isAlive())
			return true;
	}
	return false;
}

// Built on the first call and kept for the whole run, so the road search and both benchmarks work
// on one city, and ticks run by cityUpdate stay in it.
TestSupport::TextCity &sharedCity()
{
	static TestSupport::TextCity city = [] {
		TestSupport::CityTextOptions options;
		options.initCity = true;
		return TestSupport::proceduralCity(citySize, 8, 7, options);
	}();
	return city;
}

void cityUpdate(benchmark::State &s)
{
	auto &c = sharedCity();
	// Each iteration goes on from the state the last tick left; the city is not reset between
	// iterations or between repeated calls of this function.
	for (auto _ : s)
		c.city->update(*c.state, 1);
	s.counters["scenery"] = static_cast<double>(c.city->scenery.size());
}
BENCHMARK(cityUpdate)->Unit(benchmark::kMicrosecond);

// The baseline: one pass over the same scenery list reading each part.
void sceneryWalk(benchmark::State &s)
{
	auto &c = sharedCity();
	for (auto _ : s)
	{
		unsigned sum = 0;
		for (const auto &part : c.city->scenery)
			sum += part->ticksUntilCollapse;
		// Without a visible use of the sum the compiler could drop the whole walk and leave an
		// empty baseline.
		benchmark::DoNotOptimize(sum);
	}
}
BENCHMARK(sceneryWalk)->Unit(benchmark::kMicrosecond);

void reportBuild()
{
	const size_t before = Bench::residentBytes();
	TestSupport::CityTextOptions options;
	// Leaves the map unbuilt, so that the three steps below can be run and timed one by one.
	options.initCity = false;
	auto c = TestSupport::proceduralCity(citySize, 8, 7, options);
	const size_t afterText = Bench::residentBytes();
	const auto start = Clock::now();
	c.city->initCity(*c.state);
	const auto mapped = Clock::now();
	c.city->initialSceneryLinkUp();
	const auto linked = Clock::now();
	c.city->fillRoadSegmentMap(*c.state);
	const auto filled = Clock::now();
	const auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
	std::printf("City build on %dx%dx%d with %zu scenery parts, %zu road segments:\n", citySize.x, citySize.y,
	            citySize.z, c.city->scenery.size(), c.city->roadSegments.size());
	std::printf("  initCity %.1f ms, initialSceneryLinkUp %.1f ms, fillRoadSegmentMap %.1f ms, total %.1f ms "
	            "(aim <= 2000 ms)\n",
	            ms(start, mapped), ms(mapped, linked), ms(linked, filled), ms(start, filled));
	std::printf("  resident memory: %.1f MB before, %.1f MB with the parts, %.1f MB with the map (+%.1f MB)\n",
	            static_cast<double>(before) / 1e6, static_cast<double>(afterText) / 1e6,
	            static_cast<double>(Bench::residentBytes()) / 1e6,
	            static_cast<double>(Bench::residentBytes() - afterText) / 1e6);
}

void reportRoadSearch()
{
	// On the first use this builds the city, which happens before any clock is read below.
	auto &c = sharedCity();
	City &city = *c.city;
	GroundVehicleTileHelper helper(*city.map, VehicleType::Type::Road);
	// Trips between road tiles across the grid.
	std::vector<std::pair<Vec3<int>, Vec3<int>>> trips;
	for (int i = 0; i < 40; i++)
	{
		// Start and goal columns are multiples of 8 from 0 to 128. For i = 1 the trip runs from
		// (8, 2, 1) to (80, 136, 1); for i = 8 both columns are 64, a straight run. Every trip
		// crosses most of the map in y.
		const int a = 8 * (i % 17);
		const int b = 8 * ((i * 7 + 3) % 17);
		trips.push_back({{a, 1 + (i % 5), 1}, {b, 137 - (i % 7), 1}});
	}
	long roadExpansions = 0, tileExpansions = 0, roadLength = 0, tileLength = 0, reached = 0;
	double roadMs = 0, tileMs = 0;
	for (const auto &[from, to] : trips)
	{
		RoadSearchStats roadStats;
		auto t0 = Clock::now();
		// Both searches get the same trip and the same helper, so they differ in method and not in
		// the vehicle's rules.
		auto roadPath = city.findShortestPath(from, to, &helper, false, false, true, false, &roadStats);
		auto t1 = Clock::now();
		PathSearchStats tileStats;
		auto tilePath = city.map->findShortestPathToTile(from, to, 100000, helper, false, false, true, false,
		                                                 nullptr, 0.0f, &tileStats);
		auto t2 = Clock::now();
		roadMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
		tileMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
		roadExpansions += roadStats.expanded;
		tileExpansions += tileStats.expanded;
		roadLength += static_cast<long>(roadPath.size());
		tileLength += static_cast<long>(tilePath.size());
		// A trip counts only when both paths end exactly on the goal; the empty checks also guard
		// back(). Expansions, times and lengths are summed for every trip, reached or not.
		reached += (!roadPath.empty() && roadPath.back() == to && !tilePath.empty() && tilePath.back() == to) ? 1 : 0;
	}
	std::printf("Road search over %zu trips (%ld reached by both):\n", trips.size(), reached);
	std::printf("  segments: %ld expansions, %.3f ms, %ld path tiles\n", roadExpansions, roadMs, roadLength);
	std::printf("  tiles:    %ld expansions, %.3f ms, %ld path tiles\n", tileExpansions, tileMs, tileLength);
	// The lower bounds of 1 expansion and 1e-9 ms keep the ratios from dividing by zero.
	std::printf("  expansions ratio tiles/segments %.1fx (aim >= 10x), time ratio %.1fx\n",
	            static_cast<double>(tileExpansions) / static_cast<double>(std::max(roadExpansions, 1L)),
	            tileMs / std::max(roadMs, 1e-9));
}

} // namespace

int main(int argc, char **argv)
{
	// The fill and link-up log every segment and part; the figures are of the work, not the log.
	setLogFunction([](LogLevel, UString, const UString &) {});
	// Set before any city is built, so both cities are made with the same support rule in place.
	cityHooks().sceneryFindSupport = standsOnPartBelow;
	// Runs first, so its opening memory reading is taken before the shared city exists.
	reportBuild();
	reportRoadSearch();
	return Bench::runWithRatios(argc, argv, {{"cityUpdate", "sceneryWalk"}});
}
