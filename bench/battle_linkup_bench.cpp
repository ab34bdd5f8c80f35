// The link-up of a generated battle map on the release build: full passes until nothing changes
// against the worklist that asks again only the parts whose neighbourhood changed (the same links,
// shown by the tests), on a building block of 32 × 32 tiles and four floors and on a line of 200
// walls held only at one end. Each case reports the passes and the support searches it made.
#include "ratio_report.h"
#include "game/state/battle/battle_linkup.h"
#include "game/state/tilemap/tilemap.h"
#include "support/battle_linkup_worlds.h"
#include "support/logcapture.h"
#include <benchmark/benchmark.h>
#include <memory>

using namespace Vantorel;

namespace
{

void linkUp(benchmark::State &state, const TestSupport::LinkUpLayout &layout, LinkUpMethod method)
{
	TestSupport::LogCapture quiet;
	LinkUpStats stats;
	for (auto _ : state)
	{
		state.PauseTiming();
		auto world = std::make_unique<TestSupport::LinkUpWorld>(layout);
		quiet.clear();
		state.ResumeTiming();
		stats = linkUpMapParts(*world->battle->map, world->battle->map_parts, method);
		state.PauseTiming();
		world.reset();
		state.ResumeTiming();
	}
	state.counters["parts"] = static_cast<double>(layout.parts.size());
	state.counters["passes"] = stats.passes;
	state.counters["searches"] = static_cast<double>(stats.attempts);
	state.counters["falling"] = stats.unlinked;
}

const TestSupport::LinkUpLayout &block()
{
	static const auto layout = TestSupport::buildingBlockLayout(32, 4);
	return layout;
}

const TestSupport::LinkUpLayout &wallLine()
{
	static const auto layout = TestSupport::wallLineLayout(200);
	return layout;
}

void BM_LinkUpBlockFullPasses(benchmark::State &state) { linkUp(state, block(), LinkUpMethod::FullPasses); }
void BM_LinkUpBlockWorklist(benchmark::State &state) { linkUp(state, block(), LinkUpMethod::Worklist); }
void BM_LinkUpWallLineFullPasses(benchmark::State &state) { linkUp(state, wallLine(), LinkUpMethod::FullPasses); }
void BM_LinkUpWallLineWorklist(benchmark::State &state) { linkUp(state, wallLine(), LinkUpMethod::Worklist); }

BENCHMARK(BM_LinkUpBlockFullPasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkUpBlockWorklist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkUpWallLineFullPasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkUpWallLineWorklist)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
	return Bench::runWithRatios(argc, argv,
	                            {{"BM_LinkUpBlockWorklist", "BM_LinkUpBlockFullPasses"},
	                             {"BM_LinkUpWallLineWorklist", "BM_LinkUpWallLineFullPasses"}});
}
