// The battle's ground on the release build: an explosion of power 200 in a full 64 × 64 × 4 map
// (ground on every level, a feature on every fourth tile, walls along every eighth line), and a
// field of 500 smoke and fire tiles (pulses spread over the second) for 144 ticks. Each prints the
// time of its own updates per battle tick beside the aim of 1 ms per tick; the tick of the full
// map's parts is timed apart for comparison.
#include "framework/logger.h"
#include "support/battle_ground.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/city/doodad.h"
#include "game/state/gamestate.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tilemap.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>

using namespace Vantorel;

namespace
{

using TestGround::Kind;
constexpr double aimMicrosecondsPerTick = 1000.0;

// The full map: ground on every level, a crate on every fourth tile, walls along every eighth
// line (gaps at y % 8 = 3), all resting on their supporters.
struct GroundWorld : TestGround::Ground
{
	sp<BattleMapPartType> partTypeOf(const char *id, Kind kind, int height)
	{
		auto t = partType(id, kind);
		t->constitution = 60;
		t->height = height;
		t->fire_burn_time = 30;
		t->block[DamageType::BlockType::Physical] = kind == Kind::Ground ? 20 : 5;
		return t;
	}

	explicit GroundWorld(Vec3<int> size) : Ground(size)
	{
		auto ground = partTypeOf("BATTLEMAPPART_GROUND", Kind::Ground, 2);
		auto feature = partTypeOf("BATTLEMAPPART_CRATE", Kind::Feature, 12);
		auto wall = partTypeOf("BATTLEMAPPART_WALL", Kind::LeftWall, 40);
		battle->map->updatesSuspended = true;
		for (int z = 0; z < size.z; z++)
			for (int y = 0; y < size.y; y++)
				for (int x = 0; x < size.x; x++)
				{
					add(ground, {x, y, z});
					if ((x + y) % 4 == 0)
						add(feature, {x, y, z});
					if (x % 8 == 0 && y % 8 != 3)
						add(wall, {x, y, z});
				}
		battle->map->updatesSuspended = false;
		battle->map->updateAllBattlescapeParameters();
		for (auto &part : battle->map_parts)
			part->findSupport(true);
	}
};

// Times one call and adds its seconds.
template <typename Call> void timed(double &seconds, Call call)
{
	const auto start = std::chrono::steady_clock::now();
	call();
	seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(benchmark::State &st, double seconds, long ticks)
{
	const double perTick = ticks > 0 ? seconds * 1e6 / static_cast<double>(ticks) : 0.0;
	st.counters["us_per_tick"] = perTick;
	st.counters["aim_us_per_tick"] = aimMicrosecondsPerTick;
	st.counters["ticks"] = static_cast<double>(ticks);
}

// Each iteration builds a full map, lets `start` put something on it, then times `tick` (which
// answers whether there is more to do) for at most maxTicks battle ticks. The map parts take their
// own ticks in between, untimed: what they do is not the ticking thing's cost.
template <typename Start, typename Tick>
void perTickOnFullMaps(benchmark::State &st, Start start, Tick tick, long maxTicks)
{
	double seconds = 0;
	long ticks = 0;
	for (auto _ : st)
	{
		st.PauseTiming();
		GroundWorld w({64, 64, 4});
		start(w);
		st.ResumeTiming();
		bool more = true;
		for (long run = 0; run < maxTicks && more; run++, ticks++)
		{
			timed(seconds, [&]() { more = tick(w); });
			w.battle->updateMapParts(*w.state, 1);
		}
	}
	report(st, seconds, ticks);
}

void BM_ExplosionPower200FullMap(benchmark::State &st)
{
	perTickOnFullMaps(
	    st, [](GroundWorld &w) { w.battle->addExplosion(*w.state, {32, 32, 1}, {}, w.blast, 200, 10, w.player); },
	    [](GroundWorld &w) {
		    w.battle->updateExplosions(*w.state, 1);
		    return !w.battle->explosions.empty();
	    },
	    100000);
}
BENCHMARK(BM_ExplosionPower200FullMap)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HazardField500Tiles144Ticks(benchmark::State &st)
{
	int placed = 0;
	perTickOnFullMaps(
	    st,
	    [&](GroundWorld &w) {
		    placed = 0;
		    for (int y = 10; y < 64 && placed < 500; y++)
			    for (int x = 10; x < 35 && placed < 500; x++)
			    {
				    const bool burning = (x + y) % 3 == 0;
				    // Their pulses fall on every tick of the second, not all on one.
				    if (auto h = w.battle->placeHazard(*w.state, w.player, {}, burning ? w.fire : w.smoke, {x, y, 1},
				                                       10, 5))
				    {
					    h->nextUpdateTicksAccumulated = static_cast<unsigned int>(placed * 7 % 288);
					    placed++;
				    }
			    }
	    },
	    [](GroundWorld &w) {
		    w.battle->updateHazards(*w.state, 1);
		    return true;
	    },
	    144);
	st.counters["hazards"] = static_cast<double>(placed);
}
BENCHMARK(BM_HazardField500Tiles144Ticks)->Unit(benchmark::kMillisecond)->Iterations(3);

// For comparison: the tick of every map part of the full map while nothing happens to them.
void BM_MapPartsTickFullMap(benchmark::State &st)
{
	double seconds = 0;
	long ticks = 0;
	GroundWorld w({64, 64, 4});
	for (auto _ : st)
	{
		timed(seconds, [&]() { w.battle->updateMapParts(*w.state, 1); });
		ticks++;
	}
	report(st, seconds, ticks);
	st.counters["parts"] = static_cast<double>(w.battle->map_parts.size());
}
BENCHMARK(BM_MapPartsTickFullMap)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
	setLogFunction([](LogLevel, UString, const UString &) {});
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	std::printf("aim: under %.0f us per battle tick for each\n", aimMicrosecondsPerTick);
	return 0;
}
