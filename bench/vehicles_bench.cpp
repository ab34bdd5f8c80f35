// City vehicles: the per-tick update of flying patrols in a 140 x 140 x 13 city (weapons off) for
// 50, 200 and 800 vehicles (time per vehicle-tick should not grow with the count); path
// planning on open sky with 900 iterations and over the road network; finding a vehicle's id
// from its pointer among 1,000 vehicles against a plain map lookup by id; the same patrols, ready to
// dodge, with 0, 100 and 400 shots in flight in the city (each looks over every shot every 36 ticks).
#include "framework/logger.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/organisation.h"
#include "game/state/city/projectile.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "ratio_report.h"
#include "support/city_text.h"
#include "support/config.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using namespace Vantorel;

// A city with one organisation and two vehicle types, and no vehicles until a benchmark calls add.
// The benchmarks drive the updates themselves, so nothing moves unless they ask for it.
struct World
{
	TestSupport::TextCity c;
	// Borrowed from `c`, which must keep its state for as long as this is used.
	GameState *state = nullptr;

	World(Vec3<int> size, int roadSpacing)
	{
		c = TestSupport::proceduralCity(size, roadSpacing, 7);
		state = c.state.get();
		state->organisations["ORG_PLAYER"] = std::make_shared<Organisation>();
		state->player = StateRef<Organisation>(state, "ORG_PLAYER");
		state->city_common_image_list = std::make_shared<CityCommonImageList>();
		state->city_common_image_list->strategyImages = std::make_shared<std::vector<sp<Image>>>();
		// The two types differ only in kind. Each pair takes its literal as a plain character
		// pointer, so both have one type and can stand in one list although the ids differ in
		// length.
		for (auto [id, kind] : {std::pair{"VEHICLETYPE_FLYER", VehicleType::Type::Flying},
		                        std::pair{"VEHICLETYPE_CAR", VehicleType::Type::Road}})
		{
			auto type = std::make_shared<VehicleType>();
			type->type = kind;
			type->top_speed = 36;
			type->health = 100;
			type->weight = 100;
			type->size[0.0f] = {1, 1, 1};
			state->vehicle_types[id] = type;
		}
	}

	// Places a vehicle without a mission and hands it back. `type` must be one of the two ids
	// entered by the constructor. The position is set before the map takes the vehicle in.
	sp<Vehicle> add(const char *type, Vec3<float> position)
	{
		auto v = c.city->createVehicle(*state, {state, type}, {state, "ORG_PLAYER"});
		v->altitude = Vehicle::Altitude::Highest;
		v->position = v->goalPosition = position;
		c.city->map->addObjectToMap(*state, v);
		return v;
	}
};

void silence() { setLogFunction([](LogLevel, UString, const UString &) {}); }

void BM_PatrolUpdate(benchmark::State &bench)
{
	silence();
	const int count = static_cast<int>(bench.range(0));
	World w({140, 140, 13}, 10);
	std::vector<sp<Vehicle>> vehicles;
	for (int i = 0; i < count; i++)
	{
		// Spread without a generator: 37 and 53 share no factor with 130, so the first 130
		// vehicles all get different columns and rows, from 5.5 to 134.5. Vehicle 4 gets x = 5.5 +
		// 148 % 130 = 23.5.
		const float x = 5.5f + static_cast<float>((i * 37) % 130);
		const float y = 5.5f + static_cast<float>((i * 53) % 130);
		auto v = w.add("VEHICLETYPE_FLYER", {x, y, 12.5f});
		v->setMission(*w.state, VehicleMission::patrol(*w.state, *v, false, 1000000));
		vehicles.push_back(v);
	}
	// Into the steady state: every patrol has planned and is under way.
	for (int t = 0; t < 50; t++)
		for (auto &v : vehicles)
			v->update(*w.state, 1);
	for (auto _ : bench)
	{
		for (auto &v : vehicles)
			v->update(*w.state, 1);
	}
	// An inverted rate, which is time divided by iterations times `count`. If a pass over 800
	// vehicles takes 400 microseconds, this shows 0.5 microseconds, so runs with different counts
	// can be compared directly.
	bench.counters["per_vehicle_tick"] =
	    benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
	                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_PatrolUpdate)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

// The number of vehicles is fixed and only the number of shots varies, so the difference from the
// run with 0 shots is the cost of looking at them.
void BM_PatrolUpdateDodging(benchmark::State &bench)
{
	silence();
	constexpr int count = 200;
	const int shots = static_cast<int>(bench.range(0));
	World w({140, 140, 13}, 10);
	// Changed on the type, which is looked up through the state by each vehicle added below, and
	// before any of them exists.
	w.state->vehicle_types.at("VEHICLETYPE_FLYER")->aggressiveness = 1.0f;
	std::vector<sp<Vehicle>> vehicles;
	for (int i = 0; i < count; i++)
	{
		const float x = 5.5f + static_cast<float>((i * 37) % 130);
		const float y = 5.5f + static_cast<float>((i * 53) % 130);
		auto v = w.add("VEHICLETYPE_FLYER", {x, y, 12.5f});
		v->attackMode = Vehicle::AttackMode::Evasive;
		v->setMission(*w.state, VehicleMission::patrol(*w.state, *v, false, 1000000));
		vehicles.push_back(v);
	}
	// Shots spread over the city at patrol height, heading every way (they are looked at, not moved).
	for (int i = 0; i < shots; i++)
	{
		// Put straight into the city's set and not fired by a weapon. Neither the city's update
		// nor the state's is called here, so the shots keep their places for the whole run.
		auto shot = std::make_shared<Projectile>();
		shot->position = {2.5f + static_cast<float>((i * 71) % 135), 2.5f + static_cast<float>((i * 29) % 135), 12.5f};
		// Each shot turns 0.7 radians further than the one before, about 40 degrees, so nine shots
		// go once round. The speed is 320 whatever the angle, and the flight is level.
		const float angle = static_cast<float>(i) * 0.7f;
		shot->velocity = {320.0f * std::cos(angle), 320.0f * std::sin(angle), 0.0f};
		shot->lifetime = 1.0e9f;
		w.c.city->projectiles.insert(shot);
	}
	for (int t = 0; t < 50; t++)
	{
		// The clock is moved by hand, one tick for each pass over the vehicles, because no update
		// of the whole state runs to do it.
		w.state->gameTime.addTicks(1);
		for (auto &v : vehicles)
			v->update(*w.state, 1);
	}
	for (auto _ : bench)
	{
		w.state->gameTime.addTicks(1);
		for (auto &v : vehicles)
			v->update(*w.state, 1);
	}
	bench.counters["per_vehicle_tick"] =
	    benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
	                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_PatrolUpdateDodging)->Arg(0)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_SetPathToOpenSky(benchmark::State &bench)
{
	silence();
	World w({60, 60, 13}, 0);
	auto v = w.add("VEHICLETYPE_FLYER", {5.5f, 5.5f, 12.5f});
	VehicleMission m;
	// Far above the number of calls a run makes, so that a limit on attempts cannot end the
	// planning part way through the measurement.
	m.reRouteAttempts = 1000000000;
	for (auto _ : bench)
	{
		// The vehicle is never updated, so each iteration plans the same route from the same tile,
		// into the same mission object.
		m.setPathTo(*w.state, *v, {40, 30, 12}, 900, true, false);
		benchmark::DoNotOptimize(m.currentPlannedPath);
	}
	// The length of the path from the last iteration. A change here between two runs means that
	// their times measure different routes.
	bench.counters["path_tiles"] = static_cast<double>(m.currentPlannedPath.size());
}
BENCHMARK(BM_SetPathToOpenSky)->Unit(benchmark::kMicrosecond);

void BM_SetPathToRoads(benchmark::State &bench)
{
	silence();
	World w({140, 140, 13}, 10);
	// The car starts on tile (0, 0) and is sent to (130, 120); these coordinates are multiples of
	// the road spacing of 10.
	auto car = w.add("VEHICLETYPE_CAR", {0.5f, 0.5f, 1.0f});
	VehicleMission m;
	m.reRouteAttempts = 1000000000;
	for (auto _ : bench)
	{
		m.setPathTo(*w.state, *car, {130, 120, 1}, 100, false, false);
		benchmark::DoNotOptimize(m.currentPlannedPath);
	}
	bench.counters["path_tiles"] = static_cast<double>(m.currentPlannedPath.size());
}
BENCHMARK(BM_SetPathToRoads)->Unit(benchmark::kMicrosecond);

// A thousand vehicles in a state without a city. The two vectors run in step: vehicles[i] is
// stored in the state under ids[i], so both lookup benchmarks can ask for the same vehicle.
struct ManyVehicles
{
	GameState state;
	std::vector<sp<Vehicle>> vehicles;
	std::vector<UString> ids;
	ManyVehicles()
	{
		for (int i = 0; i < 1000; i++)
		{
			auto v = std::make_shared<Vehicle>();
			const UString id = "VEHICLE_" + std::to_string(i);
			state.vehicles[id] = v;
			vehicles.push_back(v);
			ids.push_back(id);
		}
	}
};

void BM_GetIdFromPointer(benchmark::State &bench)
{
	ManyVehicles many;
	size_t i = 0;
	for (auto _ : bench)
	{
		benchmark::DoNotOptimize(StateObject<Vehicle>::getId(many.state, many.vehicles[i]));
		// Steps in a scattered order. As 397 and 1000 share no factor, each vehicle is asked for
		// once before any comes again: 0, 397, 794, 191 and so on.
		i = (i + 397) % many.vehicles.size();
	}
}
BENCHMARK(BM_GetIdFromPointer);

void BM_MapFindById(benchmark::State &bench)
{
	ManyVehicles many;
	size_t i = 0;
	for (auto _ : bench)
	{
		benchmark::DoNotOptimize(many.state.vehicles.find(many.ids[i]));
		// The same step as in BM_GetIdFromPointer, so both visit the vehicles in the same order
		// and their ratio compares only the way of looking up.
		i = (i + 397) % many.ids.size();
	}
}
BENCHMARK(BM_MapFindById);

} // namespace

int main(int argc, char **argv)
{
	// A dodge plans a move, which reads the game's options.
	Vantorel::TestSupport::parseTestOptions();
	// In each pair the first time is compared with the second. The two lookups take no argument,
	// so their names have no number after a slash.
	return Vantorel::Bench::runWithRatios(argc, argv,
	                                      {{"BM_PatrolUpdate/800", "BM_PatrolUpdate/200"},
	                                       {"BM_PatrolUpdate/200", "BM_PatrolUpdate/50"},
	                                       {"BM_PatrolUpdateDodging/100", "BM_PatrolUpdateDodging/0"},
	                                       {"BM_PatrolUpdateDodging/400", "BM_PatrolUpdateDodging/0"},
	                                       {"BM_GetIdFromPointer", "BM_MapFindById"}});
}
