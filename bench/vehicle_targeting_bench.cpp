// City vehicle targeting: one tick of 50, 200 and 800 armed flying vehicles of two hostile
// organisations patrolling a 140 x 140 x 13 city (every vehicle's update and weapons step, then
// the city's shots), against the same world without weapons; and the enemy search alone through
// the map's vehicle index against the walk over every vehicle. The ratios 800/200 print the
// growth: 4x is linear (exponent 1), 16x quadratic (exponent 2).
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_combat.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include "ratio_report.h"
#include "support/city_text.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

using namespace Vantorel;

// One run's city with its flyers in it, already warmed up when the constructor returns. Vehicle i
// starts at the same place whether or not the world is armed, so an armed and an unarmed run of
// the same count differ in the weapons alone at the start.
struct World
{
	TestSupport::TextCity c;
	// Points into the state that `c` holds, so it is set only after `c` has been filled and is
	// valid as long as `c` keeps that state.
	GameState *state = nullptr;
	std::vector<sp<Vehicle>> vehicles;

	World(int count, bool armed)
	{
		c = TestSupport::proceduralCity({140, 140, 13}, 10, 7);
		state = c.state.get();
		for (const char *id : {"ORG_A", "ORG_B"})
			state->organisations[id] = std::make_shared<Organisation>();
		state->player = StateRef<Organisation>(state, "ORG_A");
		// Set on both organisations, since half the flyers belong to each and look for enemies
		// from their own side.
		state->organisations["ORG_A"]->setRelationTo({state, "ORG_B"}, -100.0f);
		state->organisations["ORG_B"]->setRelationTo({state, "ORG_A"}, -100.0f);
		state->current_city = StateRef<City>(state, c.city->id);
		// The list object and its vector exist but hold no images, so code that follows these two
		// pointers finds an empty list and not null.
		state->city_common_image_list = std::make_shared<CityCommonImageList>();
		state->city_common_image_list->strategyImages = std::make_shared<std::vector<sp<Image>>>();
		auto type = std::make_shared<VehicleType>();
		type->type = VehicleType::Type::Flying;
		type->top_speed = 36;
		type->health = 100;
		type->weight = 100;
		type->aggressiveness = 1.0f;
		type->size[0.0f] = {1, 1, 1};
		state->vehicle_types["VEHICLETYPE_FLYER"] = type;
		// A harmless gun (damage 0) so that the world stays the same over the run.
		auto gun = std::make_shared<VEquipmentType>();
		gun->type = EquipmentSlotType::VehicleWeapon;
		gun->range = 200;
		gun->speed = 20;
		gun->ttl = 12.0f;
		gun->fire_delay = 40;
		gun->accuracy = 100;
		gun->firing_arc_1 = 8;
		gun->firing_arc_2 = 8;
		state->vehicle_equipment["VEQUIPMENTTYPE_GUN"] = gun;
		// A generator of its own with a fixed seed, drawn from twice for each vehicle before
		// `armed` is looked at. The first 50 flyers of a world of 200 therefore start where those
		// of a world of 50 do.
		Xorshift128Plus spread{99};
		for (int i = 0; i < count; i++)
		{
			// Owners alternate: of 50 vehicles, 25 go to each side, mixed over the whole city.
			const char *owner = i % 2 ? "ORG_B" : "ORG_A";
			auto v = c.city->createVehicle(*state, {state, "VEHICLETYPE_FLYER"}, {state, owner});
			v->altitude = Vehicle::Altitude::Highest;
			// Spread over the city by the game's generator (the same seed every run).
			const float x = 5.5f + static_cast<float>(randomBelow(spread, 130));
			const float y = 5.5f + static_cast<float>(randomBelow(spread, 130));
			// Goal and position are equal, so a flyer begins with no move left to finish. Height
			// 12.5 is the middle of the top one of the 13 levels, 0 to 12.
			v->position = v->goalPosition = {x, y, 12.5f};
			c.city->map->addObjectToMap(*state, v);
			if (armed)
			{
				auto item = std::make_shared<VEquipment>();
				item->type = {state, "VEQUIPMENTTYPE_GUN"};
				item->owner = StateRef<Vehicle>(state, v);
				v->equipment.push_back(item);
			}
			v->setMission(*state, VehicleMission::patrol(*state, *v, false, 1000000));
			vehicles.push_back(v);
		}
		// Untimed warm-up: the first planning of the patrols falls here and not into the measured
		// ticks.
		for (int t = 0; t < 50; t++)
			tick();
	}

	void tick()
	{
		for (auto &v : vehicles)
		{
			// Read before the update, which may finish or add missions: the weapons step is told
			// whether the vehicle was idle when its tick began.
			const bool idle = v->missions.empty();
			v->update(*state, 1);
			v->updateWeapons(*state, 1, idle);
		}
		// Runs once, after all vehicles, so a shot fired in this tick is already in the city when
		// its shots are handled.
		c.city->update(*state, 1);
	}
};

void silence() { setLogFunction([](LogLevel, UString, const UString &) {}); }

// The library may call this several times to settle on a number of iterations; each call builds
// and warms a new world outside the timed loop.
void tickCase(benchmark::State &bench, bool armed)
{
	silence();
	World w(static_cast<int>(bench.range(0)), armed);
	for (auto _ : bench)
		w.tick();
	// The shots in the city after the last tick, not the number fired over the run.
	bench.counters["shots"] = static_cast<double>(w.c.city->projectiles.size());
}

void BM_ArmedPatrolTick(benchmark::State &bench) { tickCase(bench, true); }
BENCHMARK(BM_ArmedPatrolTick)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

void BM_UnarmedPatrolTick(benchmark::State &bench) { tickCase(bench, false); }
BENCHMARK(BM_UnarmedPatrolTick)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

// Every vehicle looks for an enemy once, all round.
void searchCase(benchmark::State &bench, bool byIndex)
{
	silence();
	// Nothing ticks inside the loop, so the flyers stay where the warm-up left them and each pass
	// repeats the same searches.
	World w(static_cast<int>(bench.range(0)), false);
	size_t found = 0;
	for (auto _ : bench)
	{
		for (auto &v : w.vehicles)
		{
			auto enemy = byIndex ? v->findEnemyVehicle(*w.state, v->tileObject, {8, 8})
			                     : findEnemyVehicleByWalk(*w.state, *v, v->tileObject, {8, 8});
			found += enemy ? 1 : 0;
		}
	}
	// Gives the sum a use, so that the searches feeding it cannot be optimised away.
	benchmark::DoNotOptimize(found);
}

void BM_EnemySearchIndex(benchmark::State &bench) { searchCase(bench, true); }
BENCHMARK(BM_EnemySearchIndex)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

void BM_EnemySearchWalk(benchmark::State &bench) { searchCase(bench, false); }
BENCHMARK(BM_EnemySearchWalk)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

} // namespace

// The names must match the registered ones with their argument, as in "BM_EnemySearchWalk/800".
// The growth exponent for four times the vehicles is the base-4 logarithm of the ratio: a ratio of
// 8 means 1.5.
int main(int argc, char **argv)
{
	return Vantorel::Bench::runWithRatios(argc, argv,
	                                      {{"BM_ArmedPatrolTick/800", "BM_ArmedPatrolTick/200"},
	                                       {"BM_UnarmedPatrolTick/800", "BM_UnarmedPatrolTick/200"},
	                                       {"BM_ArmedPatrolTick/800", "BM_UnarmedPatrolTick/800"},
	                                       {"BM_EnemySearchIndex/800", "BM_EnemySearchIndex/200"},
	                                       {"BM_EnemySearchWalk/800", "BM_EnemySearchWalk/200"},
	                                       {"BM_EnemySearchWalk/800", "BM_EnemySearchIndex/800"}});
}
