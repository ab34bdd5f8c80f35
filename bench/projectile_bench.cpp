// Shots and repairs in a whole city (140 × 140 × 13, blocks of solid voxel maps):
//  - one tick of City::update with 400 shots in flight against the same city with none, and the
//    per-shot cost against one collision cast of that shot's step (the aim: within 2×);
//  - City::repairScenery rebuilding 5,000 destroyed parts: time, and repair cycles against the
//    layers rebuilt.
#include "framework/configfile.h"
#include "framework/logger.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/projectile.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "game/state/tilemap/tileobject_scenery.h"
#include "support/city_text.h"
#include "support/config.h"
#include "support/tilemap_voxels.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace Vantorel;
using Clock = std::chrono::steady_clock;

// Measures two costs on generated cities and prints them directly, without the Google Benchmark
// runner. reportProjectiles alternates a block of ticks without shots with an equal block that has
// the shots from launch in flight, and takes the cost of a shot from the difference; clearShots
// empties the sky before the next round. reportRepair takes scenery off the map by hand, lets one
// repairScenery call put it back and counts the cycles through the log. Each report builds its own
// city with makeCity, so neither starts from the other's changes.
const Vec3<int> citySize{140, 140, 13};
constexpr int shotCount = 400;
// Ticks per round; the shots are put back at their start between rounds (not timed).
constexpr int roundTicks = 200;
// Each of the two sums covers 15 × 200 = 3,000 ticks, so they can be subtracted directly.
constexpr int rounds = 15;

TestSupport::TextCity makeCity()
{
	auto c = TestSupport::proceduralCity(citySize, 8, 7);
	const auto solid = TestSupport::solidVoxels(cityVoxelMapSize());
	for (auto &[id, type] : c.state->scenery_tile_types)
		type->voxelMap = solid;
	c.state->current_city = StateRef<City>(c.state.get(), c.city->id);
	return c;
}

// 400 shots crossing the city in the air above the roofs, 1/8 tile a tick, in all directions.
std::vector<sp<Projectile>> launch(City &city)
{
	std::vector<sp<Projectile>> shots;
	for (int i = 0; i < shotCount; i++)
	{
		// Successive shots turn by 45° × 0.37 = 16.65°, which spreads the directions. The vector
		// below has length 1, so all shots fly equally fast.
		const float angle = static_cast<float>(i) * 0.7853982f * 0.37f;
		const Vec3<float> direction{std::cos(angle), std::sin(angle), 0.0f};
		// A 20 × 20 grid, 3 tiles apart, puts x and y between 40 and 97, on three heights from 9.5
		// to 11.5. At 1/8 tile a tick a shot covers 25 tiles in a round, so it stays between 15
		// and 122 and does not leave the 140-tile city.
		const Vec3<float> start{40.0f + static_cast<float>(i % 20) * 3.0f, 40.0f + static_cast<float>(i / 20) * 3.0f,
		                        9.5f + static_cast<float>(i % 3)};
		auto shot = std::make_shared<Projectile>(
		    Projectile::Type::Beam, StateRef<Vehicle>{}, StateRef<Vehicle>{}, start + direction * 100.0f, start,
		    direction * 144.0f, 0, 1.0e9f, 10, 0, 0, 6, std::list<sp<Image>>{}, nullptr, StateRef<DoodadType>{},
		    nullptr, 0, std::list<StateRef<VEquipmentType>>{}, false);
		city.map->addObjectToMap(shot);
		city.projectiles.insert(shot);
		shots.push_back(shot);
	}
	return shots;
}

void clearShots(City &city)
{
	// Shots still flying have to leave the tile map as well as the set. The tile object is removed
	// from the map before the pointer to it is dropped.
	for (const auto &shot : city.projectiles)
	{
		if (shot->tileObject)
			shot->tileObject->removeFromMap();
		shot->tileObject.reset();
	}
	city.projectiles.clear();
}

void reportProjectiles()
{
	auto c = makeCity();
	City &city = *c.city;
	GameState &state = *c.state;
	double withShots = 0, without = 0, casts = 0;
	long shotTicks = 0, castCount = 0;
	size_t landed = 0;
	for (int round = 0; round < rounds; round++)
	{
		auto t0 = Clock::now();
		for (int t = 0; t < roundTicks; t++)
			city.update(state, 1);
		// The time without shots is taken anew in each round, so slow changes in the city or the
		// machine weigh on both sums alike.
		without += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();

		// This list keeps the shots alive after the city has dropped them from its own set, so the
		// cast loop can still look at each one.
		auto shots = launch(city);
		for (int t = 0; t < roundTicks; t++)
		{
			// Counted before the update, because a shot that ends during this tick has still cost
			// time in it.
			const size_t flying = city.projectiles.size();
			auto a = Clock::now();
			city.update(state, 1);
			withShots += std::chrono::duration<double, std::micro>(Clock::now() - a).count();
			shotTicks += static_cast<long>(flying);
			// The baseline: one cast of each flying shot's last step, as the shot makes it.
			auto b = Clock::now();
			for (const auto &shot : shots)
			{
				// A shot that has ended has no tile object, so it gets no cast.
				if (!shot->tileObject)
					continue;
				CollisionOptions options;
				// Without this the cast could hit the shot's own tile object.
				options.ignoredObjects.push_back(shot->tileObject);
				auto hit = city.map->findCollision(shot->previousPosition, shot->position, options);
				benchmark::DoNotOptimize(hit);
				castCount++;
			}
			casts += std::chrono::duration<double, std::micro>(Clock::now() - b).count();
		}
		// The set held only this round's shots, so what is missing from 400 ended early. This must
		// be read before clearShots empties the set.
		landed += static_cast<size_t>(shotCount) - city.projectiles.size();
		clearShots(city);
	}
	// For example, 900 us a tick with 400 shots and 100 us without gives 800 / 400 = 2 us per
	// shot-tick. The floor of 1 avoids a division by zero.
	const double perShot = (withShots - without) / static_cast<double>(std::max(shotTicks, 1L));
	const double perCast = casts / static_cast<double>(std::max(castCount, 1L));
	std::printf("City::update(1) on %dx%dx%d with %d shots in flight (%d rounds of %d ticks, %zu shots ended "
	            "early):\n",
	            citySize.x, citySize.y, citySize.z, shotCount, rounds, roundTicks, landed);
	std::printf("  with shots %.1f us/tick, without %.1f us/tick\n", withShots / (rounds * roundTicks),
	            without / (rounds * roundTicks));
	std::printf("  per shot-tick %.3f us, one cast of its step %.3f us: ratio %.2fx (aim <= 2x)\n", perShot,
	            perCast, perShot / std::max(perCast, 1e-9));
}

void reportRepair()
{
	auto c = makeCity();
	City &city = *c.city;
	GameState &state = *c.state;
	auto government = std::make_shared<Organisation>();
	government->balance = 2000000000;
	state.organisations["ORG_GOVERNMENT"] = government;
	state.government = StateRef<Organisation>(&state, "ORG_GOVERNMENT");
	for (int i = 0; i < 4; i++)
	{
		auto v = std::make_shared<Vehicle>();
		v->name = "Construction Vehicle " + std::to_string(i);
		v->owner = state.government;
		state.vehicles["VEHICLE_" + std::to_string(i)] = v;
	}
	config().set("Vantorel.Mod.MaxTileRepair", 100000);
	// Whole columns above level 1, top down, until 5,000 parts are gone.
	std::vector<sp<Scenery>> upper;
	for (const auto &part : city.scenery)
		if (part->initialPosition.z >= 2 && part->tileObject)
			upper.push_back(part);
	std::sort(upper.begin(), upper.end(), [](const auto &a, const auto &b) {
		const auto &p = a->initialPosition, &q = b->initialPosition;
		// Negating z puts the highest part of a column first: (5, 5, 7) comes before (5, 5, 3),
		// and both before (5, 6, 9).
		return std::tuple{p.x, p.y, -p.z} < std::tuple{q.x, q.y, -q.z};
	});
	std::set<int> layers;
	size_t destroyed = 0;
	std::vector<sp<Scenery>> gone;
	for (const auto &part : upper)
	{
		// The limit can fall inside a column, which then loses its upper parts and keeps the lower
		// ones.
		if (destroyed == 5000)
			break;
		gone.push_back(part);
		part->tileObject->removeFromMap();
		part->tileObject.reset();
		part->destroyed = true;
		layers.insert(part->initialPosition.z);
		destroyed++;
	}
	int cycles = 0;
	// Cycles are counted by the exact log text, so rewording that message in the repair code would
	// leave the count at 0. The hook refers to the local counter and must be replaced before this
	// function returns.
	setLogFunction([&](LogLevel, UString, const UString &text) {
		if (text == "Repair Cycle starting")
			cycles++;
	});
	const auto start = Clock::now();
	city.repairScenery(state, false);
	const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
	setLogFunction([](LogLevel, UString, const UString &) {});
	size_t rebuilt = 0;
	// The list holds the same part objects that were destroyed, so this counts those alive again,
	// not new objects.
	for (const auto &part : gone)
		rebuilt += part->isAlive() ? 1 : 0;
	std::printf("City::repairScenery with %zu destroyed parts in %zu layers (4 construction vehicles):\n",
	            destroyed, layers.size());
	std::printf("  %.1f ms, %zu rebuilt, %d repair cycles for %zu layers (one per layer, then one that finds "
	            "nothing in each of the two modes)\n",
	            ms, rebuilt, cycles, layers.size());
}

} // namespace

int main()
{
	TestSupport::parseTestOptions();
	// Log text is discarded, so that writing it does not enter the measured times.
	setLogFunction([](LogLevel, UString, const UString &) {});
	reportProjectiles();
	reportRepair();
	return 0;
}
