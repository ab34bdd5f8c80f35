// The organisations' tick: 28 organisations in a city with 500 vehicles (28 idle tow trucks,
// wrecks waiting, the rest parked or busy, hourly deliveries) over a game day in steps of ten
// seconds, every organisation updated at each step. The crash-rescue walk done by each
// organisation over all vehicles (as written) against one walk per step shared by all
// organisations; both worlds are checked to end up identical before the timings.
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "ratio_report.h"
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Vantorel;

namespace
{

// Builds the same seeded city for two ways of stepping its organisations: one update call for
// each, or one updateAll for the lot. Before any timing, main runs a whole day both ways from
// equal starts and compares the text of what is left, and it stops when they differ. The timed
// loop then steps a world of its own and swaps it for a fresh one after a day. Both ways go
// through World::step, so the clock moves alike in each.
constexpr int organisationCount = 28;
constexpr int vehicleCount = 500;
constexpr int buildingsPerOrganisation = 5;
constexpr uint64_t stepTicks = 1440;
// A day of 12,441,600 ticks over 1,440 gives 8,640 steps; the division leaves no remainder.
constexpr uint64_t stepsPerDay = 12441600 / stepTicks;

void silenceLog() { setLogFunction([](LogLevel, UString, const UString &) {}); }

// Pads the number to three digits, so 7 becomes VEHICLE_007 and text order equals number order up
// to 999.
std::string numbered(const char *prefix, int n)
{
	char text[64];
	std::snprintf(text, sizeof text, "%s%03d", prefix, n);
	return text;
}

struct World
{
	// The references below are built from this member's address, so a World has to stay where it
	// was constructed.
	GameState state;

	World()
	{
		// The fixed seed gives every World the same random sequence; without it the two
		// fingerprints could not be compared.
		state.rng.seed(1234);
		auto city = std::make_shared<City>();
		city->id = "CITYMAP_HUMAN";
		city->size = {140, 140, 13};
		city->map = std::make_unique<TileMap>(city->size, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
		state.cities[city->id] = city;
		const StateRef<City> cityRef(&state, city->id);
		state.current_city = cityRef;

		auto tow = std::make_shared<VehicleType>();
		tow->name = "Tow";
		tow->type = VehicleType::Type::Road;
		tow->canRescueCrashed = true;
		state.vehicle_types["VEHICLETYPE_TOW"] = tow;
		auto van = std::make_shared<VehicleType>();
		van->name = "Van";
		van->type = VehicleType::Type::Road;
		state.vehicle_types["VEHICLETYPE_VAN"] = van;

		// All organisations are registered before the next loop, which needs references to every
		// one of them for the relations.
		std::vector<StateRef<Organisation>> orgs;
		for (int o = 0; o < organisationCount; o++)
		{
			auto org = std::make_shared<Organisation>();
			org->id = numbered("ORG_", o);
			state.organisations[org->id] = org;
			orgs.emplace_back(&state, org->id);
		}
		state.player = orgs[0];
		state.aliens = orgs[1];
		for (int o = 0; o < organisationCount; o++)
		{
			Organisation &org = *orgs[o];
			// Relations run from -100 to 99 and none is set towards itself. For o = 2 and p = 3
			// the sum is 74 + 33 = 107, giving 7.
			for (int p = 0; p < organisationCount; p++)
				if (p != o)
					org.current_relations[orgs[p]] = static_cast<float>((o * 37 + p * 11) % 200 - 100);
			for (int b = 0; b < buildingsPerOrganisation; b++)
			{
				auto building = std::make_shared<Building>();
				// Each organisation owns a run of five consecutive numbers: organisation 3 has
				// BUILDING_015 to BUILDING_019.
				const UString buildingId = numbered("BUILDING_", o * buildingsPerOrganisation + b);
				building->owner = orgs[o];
				building->city = cityRef;
				state.buildings[buildingId] = building;
				city->buildings.emplace_back(&state, buildingId);
				org.buildings.emplace_back(&state, buildingId);
			}
			Organisation::RecurringMission delivery;
			// First deliveries are staggered by 20,000 ticks, from 0 for the first organisation to
			// 540,000 for the last, so they do not all fall due in one step.
			delivery.time = static_cast<uint64_t>(o) * 20000;
			delivery.pattern.minIntervalRepeat = 400000;
			delivery.pattern.maxIntervalRepeat = 600000;
			delivery.pattern.minAmount = 1;
			delivery.pattern.maxAmount = 2;
			delivery.pattern.allowedTypes = {StateRef<VehicleType>(&state, UString("VEHICLETYPE_VAN"))};
			delivery.pattern.target = Organisation::MissionPattern::Target::Owned;
			org.recurring_missions[cityRef].push_back(delivery);
		}
		for (int v = 0; v < vehicleCount; v++)
		{
			auto vehicle = std::make_shared<Vehicle>();
			const UString vehicleId = numbered("VEHICLE_", v);
			const int o = v % organisationCount;
			vehicle->owner = orgs[o];
			vehicle->city = cityRef;
			vehicle->health = 100;
			// The first 28 vehicles go round the owners once, which gives each organisation
			// exactly one tow truck.
			const bool isTow = v < organisationCount;
			vehicle->type = StateRef<VehicleType>(&state, UString(isTow ? "VEHICLETYPE_TOW" : "VEHICLETYPE_VAN"));
			state.vehicles[vehicleId] = vehicle;
			// The home is always one of the owner's own five buildings. Vehicle 33 belongs to
			// organisation 5 and gets 25 + 3, BUILDING_028.
			const UString home = numbered("BUILDING_", o * buildingsPerOrganisation + v % buildingsPerOrganisation);
			vehicle->homeBuilding = StateRef<Building>(&state, home);
			// Tested first, so a wreck whose number divides by three is not parked. Vehicles 488
			// to 499 are the wrecks, owned by organisations 12 to 23.
			if (v >= vehicleCount - 12)
			{
				// A wreck on the map.
				vehicle->crashed = true;
				vehicle->position = {static_cast<float>(10 + v % 100) + 0.5f, 20.5f, 1.0f};
			}
			else if (isTow || v % 3 == 0)
			{
				// Parking is recorded on both sides, in the vehicle and in the building's set;
				// keep the two in agreement.
				vehicle->currentBuilding = vehicle->homeBuilding;
				state.buildings.at(home)->currentVehicles.emplace(&state, vehicleId);
			}
			else
			{
				// Busy on the map: a snooze that nothing advances here.
				VehicleMission busy;
				busy.type = VehicleMission::MissionType::Snooze;
				busy.timeToSnooze = 1000000;
				vehicle->missions.push_back(busy);
				vehicle->position = {static_cast<float>(v % 140) + 0.5f, static_cast<float>(v / 4 % 140) + 0.5f, 6.0f};
			}
		}
	}

	// Advances the clock before the organisations look at it, then updates them in one of the two
	// ways. Only the organisations are updated, so vehicles stay where the constructor put them
	// unless an organisation moves them.
	void step(bool grouped)
	{
		state.gameTime.addTicks(stepTicks);
		if (grouped)
			Organisation::updateAll(state);
		else
			for (const auto &[orgId, org] : state.organisations)
				org->update(state);
	}

	// What the organisations' steps leave behind: the generator, every vehicle's orders.
	std::string fingerprint() const
	{
		// The generator's two state words show up a differing number of random draws even when the
		// orders happen to match. Positions and health are not part of the text.
		std::string text = std::to_string(state.rng.s0) + ":" + std::to_string(state.rng.s1) + "\n";
		for (const auto &[vehicleId, vehicle] : state.vehicles)
		{
			text += vehicleId;
			for (const auto &m : vehicle->missions)
				text += " " + std::to_string(static_cast<int>(m.type)) + "/" + m.targetBuilding.id + "/" +
				        m.targetVehicle.id;
			text += "\n";
		}
		for (const auto &[orgId, org] : state.organisations)
			for (const auto &[city, missions] : org->recurring_missions)
				for (const auto &m : missions)
					text += orgId + " " + std::to_string(m.time) + "\n";
		return text;
	}
};

// Times one step per iteration. The iteration count is chosen by the benchmark library and may
// pass a day, so the world is replaced after 8,640 steps to keep later steps comparable with early
// ones.
void organisationDay(benchmark::State &bench, bool grouped)
{
	silenceLog();
	auto world = std::make_unique<World>();
	uint64_t steps = 0;
	for (auto _ : bench)
	{
		world->step(grouped);
		if (++steps == stepsPerDay)
		{
			// Building a city costs far more than a step, so it is kept off the clock.
			bench.PauseTiming();
			world = std::make_unique<World>();
			steps = 0;
			bench.ResumeTiming();
		}
	}
	bench.counters["organisations"] = organisationCount;
	bench.counters["vehicles"] = vehicleCount;
}

void BM_OrganisationTick_WalkPerOrganisation(benchmark::State &bench) { organisationDay(bench, false); }
void BM_OrganisationTick_SharedWalk(benchmark::State &bench) { organisationDay(bench, true); }
BENCHMARK(BM_OrganisationTick_WalkPerOrganisation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrganisationTick_SharedWalk)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
	silenceLog();
	{
		// The inner block destroys both worlds before the benchmarks build theirs.
		World plain, grouped;
		for (uint64_t s = 0; s < stepsPerDay; s++)
		{
			plain.step(false);
			grouped.step(true);
		}
		const bool same = plain.fingerprint() == grouped.fingerprint();
		// Counted in the plain world alone, from the orders still queued when the day ends.
		int recoveries = 0, deliveries = 0;
		for (const auto &[vehicleId, vehicle] : plain.state.vehicles)
			for (const auto &m : vehicle->missions)
			{
				recoveries += m.type == VehicleMission::MissionType::RecoverVehicle ? 1 : 0;
				deliveries += m.type == VehicleMission::MissionType::GotoBuilding ? 1 : 0;
			}
		std::printf("A game day (%llu steps of %llu ticks), 28 organisations, 500 vehicles: %d recoveries and %d "
		            "trips ordered; the shared walk leaves %s world\n",
		            static_cast<unsigned long long>(stepsPerDay), static_cast<unsigned long long>(stepTicks),
		            recoveries, deliveries, same ? "the identical" : "a DIFFERENT");
		// A speed ratio means nothing if the results differ, so the program ends with a failure
		// code before timing.
		if (!same)
			return 1;
	}
	return Bench::runWithRatios(argc, argv,
	                            {{"BM_OrganisationTick_WalkPerOrganisation", "BM_OrganisationTick_SharedWalk"}});
}
