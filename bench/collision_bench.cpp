// The voxel cast on a whole city (140 × 140 × 13 tiles of 32 × 32 × 16 voxels, ground and
// buildings of solid voxel maps): casts of 5, 20 and 100 tiles between random open points, and
// clear 100-tile lines of fire above the roofs, against the reference sampling (every 1/64 voxel)
// on the same segments. Before timing, every segment is cast both ways and the results compared.
#include "framework/logger.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tilemap.h"
#include "support/logcapture.h"
#include "support/tilemap_voxels.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace Vantorel;
using TestSupport::drawFloat;

// segments() repeats these extents as literals (140 and 12.99), so a change here must be carried
// over there.
const Vec3<int> citySize{140, 140, 13};

// The city is built once, on the first call, and later calls return the same object. The log
// capture lives only while the city is being built.
TestSupport::VoxelCity &city()
{
	static TestSupport::VoxelCity c = [] {
		TestSupport::LogCapture quiet;
		return TestSupport::voxelCity(citySize, 77);
	}();
	return c;
}

struct Segment
{
	Vec3<float> from, to;
};

bool open(const TileMap &map, Vec3<float> p)
{
	// Bounds are half-open: in a city 140 tiles wide, x = 139.99 is inside and x = 140 is not. The
	// test must come before the tile lookup, whose result is dereferenced without a check.
	if (p.x < 0 || p.y < 0 || p.z < 0 || p.x >= map.size.x || p.y >= map.size.y || p.z >= map.size.z)
		return false;
	return map.getTile(p)->movementCost != 255;
}

// Segments of `length` tiles between open points; with `above`, at heights over every roof.
const std::vector<Segment> &segments(int length, bool above)
{
	// One slot per pair of arguments: 100 uses slot 100, and 100 above the roofs uses slot 228.
	// Lengths must stay below 128 to keep the two halves apart. The outer vector never grows, so
	// returned references stay valid.
	static std::vector<std::vector<Segment>> cache(256);
	auto &list = cache[static_cast<size_t>(length) + (above ? 128 : 0)];
	if (!list.empty())
		return list;
	const TileMap &map = *city().map;
	// The seed depends only on the arguments (3100 for 100 tiles, 3107 for the clear ones), so
	// each kind of segment has its own repeatable sequence.
	std::mt19937_64 rng(static_cast<uint64_t>(length) * 31 + (above ? 7 : 0));
	while (list.size() < 200)
	{
		const float zLow = above ? 11.0f : 1.0f;
		const Vec3<float> a{drawFloat(rng, 0, 140), drawFloat(rng, 0, 140), drawFloat(rng, zLow, 12.99f)};
		const float angle = drawFloat(rng, 0, 6.2831853f);
		// Rise per horizontal tile: over 100 tiles, 0.1 changes the height by almost 10 tiles,
		// while 0.01 keeps a clear line within about one.
		const float climb = above ? drawFloat(rng, -0.01f, 0.01f) : drawFloat(rng, -0.1f, 0.1f);
		Vec3<float> d{std::cos(angle), std::sin(angle), climb};
		// Scaling to unit length puts b at a distance of length tiles from a, climb included.
		d /= std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
		const Vec3<float> b = a + d * static_cast<float>(length);
		// Only the end points are tested, so an ordinary segment may run through buildings. A
		// clear one is drawn with a at 11 or higher, and with b there too the whole straight line
		// is. Rejected draws are repeated until 200 are kept.
		if (open(map, a) && open(map, b) && (!above || b.z >= 11.0f))
			list.push_back({a, b});
	}
	return list;
}

// Differences are printed and counted but do not stop the program. The hit count comes from
// findCollision alone.
void compare(int length, bool above)
{
	const TileMap &map = *city().map;
	int same = 0, skipped = 0, differ = 0, hits = 0;
	for (const auto &s : segments(length, above))
	{
		hits += map.findCollision(s.from, s.to).hit ? 1 : 0;
		std::string why;
		switch (TestSupport::compareWithSampling(map, s.from, s.to, {}, &why))
		{
			case TestSupport::CastAgreement::Same:
				same++;
				break;
			case TestSupport::CastAgreement::SampleSkipped:
				skipped++;
				break;
			case TestSupport::CastAgreement::Differ:
				differ++;
				std::printf("  differ: %s\n", why.c_str());
				break;
		}
	}
	std::printf("%3d tiles%s: %d segments, %d hit; same result %d, voxel clipped under the sampling step %d, "
	            "different %d\n",
	            length, above ? " above the roofs" : "", same + skipped + differ, hits, same, skipped, differ);
}

void cast(benchmark::State &state, int length, bool above)
{
	const TileMap &map = *city().map;
	const auto &list = segments(length, above);
	size_t i = 0;
	for (auto _ : state)
	{
		// Goes round the list: cast 200 is segment 0 again. sampled() walks the same list in the
		// same way, so both sides of a ratio get the same work.
		const auto &s = list[i++ % list.size()];
		benchmark::DoNotOptimize(map.findCollision(s.from, s.to));
	}
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void sampled(benchmark::State &state, int length, bool above)
{
	const TileMap &map = *city().map;
	const auto &list = segments(length, above);
	size_t i = 0;
	for (auto _ : state)
	{
		const auto &s = list[i++ % list.size()];
		benchmark::DoNotOptimize(TestSupport::sampledCollision(map, s.from, s.to, {}));
	}
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void losCollect(benchmark::State &state)
{
	const TileMap &map = *city().map;
	const auto &list = segments(20, false);
	size_t i = 0;
	// Uses the same 20-tile segments as losSampled20, so the two differ only in their options.
	const CollisionOptions options{.lineOfSight = true, .collectPassedTiles = true};
	for (auto _ : state)
	{
		const auto &s = list[i++ % list.size()];
		benchmark::DoNotOptimize(map.findCollision(s.from, s.to, options));
	}
}

void losSampled20(benchmark::State &state)
{
	const TileMap &map = *city().map;
	const auto &list = segments(20, false);
	size_t i = 0;
	const CollisionOptions options{.lineOfSight = true, .accuracy = 20};
	for (auto _ : state)
	{
		const auto &s = list[i++ % list.size()];
		benchmark::DoNotOptimize(map.findCollision(s.from, s.to, options));
	}
}

// Prints, after the runs, the ratio of each pair's times per cast, by processor time (the
// machine may be shared, which stretches the wall-clock times of both sides) and by wall clock.
class PairReporter : public benchmark::ConsoleReporter
{
  public:
	void ReportRuns(const std::vector<Run> &runs) override
	{
		// Aggregate rows and failed runs are left out. With repetitions, the last run of a name
		// replaces the earlier ones.
		for (const auto &run : runs)
			if (run.run_type == Run::RT_Iteration && !run.error_occurred)
				times[run.benchmark_name()] = {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()};
		ConsoleReporter::ReportRuns(runs);
	}
	void printRatios(const std::vector<std::pair<std::string, std::string>> &pairs) const
	{
		for (const auto &[baseline, ours] : pairs)
		{
			const auto a = times.find(baseline), b = times.find(ours);
			// A pair is passed over if either benchmark was filtered out or if a time used as
			// divisor is zero.
			if (a == times.end() || b == times.end() || b->second.first <= 0 || b->second.second <= 0)
				continue;
			std::printf("%s / %s = %.0fx by processor time (%.0fx wall clock); %s takes %.2f us per cast\n",
			            baseline.c_str(), ours.c_str(), a->second.first / b->second.first,
			            a->second.second / b->second.second, ours.c_str(), b->second.first / 1000.0);
		}
	}

  private:
	std::map<std::string, std::pair<double, double>> times;
};

} // namespace

BENCHMARK_CAPTURE(cast, 5, 5, false);
BENCHMARK_CAPTURE(sampled, 5, 5, false);
BENCHMARK_CAPTURE(cast, 20, 20, false);
BENCHMARK_CAPTURE(sampled, 20, 20, false);
BENCHMARK_CAPTURE(cast, 100, 100, false);
BENCHMARK_CAPTURE(sampled, 100, 100, false);
// The capture name becomes part of the benchmark's name, here cast/100_clear, and printRatios()
// finds its pairs by these exact names.
BENCHMARK_CAPTURE(cast, 100_clear, 100, true);
BENCHMARK_CAPTURE(sampled, 100_clear, 100, true);
BENCHMARK(losCollect);
BENCHMARK(losSampled20);

int main(int argc, char **argv)
{
	// Comparing first also builds the city and all four segment lists before any timed run. It
	// happens before the arguments are read, so a benchmark filter does not skip it.
	for (const int length : {5, 20, 100})
		compare(length, false);
	compare(100, true);
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	PairReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	reporter.printRatios({{"sampled/5", "cast/5"},
	                      {"sampled/20", "cast/20"},
	                      {"sampled/100", "cast/100"},
	                      {"sampled/100_clear", "cast/100_clear"},
	                      {"losSampled20", "losCollect"}});
	std::printf("aims: sampled / cast >= 20x with the same results; a clear 100-tile line of fire well under "
	            "10 us\n");
	benchmark::Shutdown();
	return 0;
}
