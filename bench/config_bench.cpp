// Nanoseconds per read of an option, through its object and by key.
#include "framework/options.h"
#include "support/config.h"
#include <benchmark/benchmark.h>

using namespace Vantorel;

namespace
{

// The static's initialiser runs once, and the language makes other threads wait for it, which the
// four-thread run needs. Each benchmark calls this ahead of its loop, so parsing is not timed.
void parseOnce()
{
	static const bool parsed = [] { return !TestSupport::parseTestOptions({"--Framework.Screen.Width=800"}); }();
	(void)parsed;
}

void intOptionGet(benchmark::State &state)
{
	parseOnce();
	for (auto _ : state)
		benchmark::DoNotOptimize(Options::screenWidthOption.get());
}

void boolOptionGet(benchmark::State &state)
{
	parseOnce();
	for (auto _ : state)
		benchmark::DoNotOptimize(Options::screenAutoScaleOption.get());
}

void stringOptionGet(benchmark::State &state)
{
	parseOnce();
	for (auto _ : state)
		benchmark::DoNotOptimize(Options::screenModeOption.get());
}

void intGetByKey(benchmark::State &state)
{
	parseOnce();
	for (auto _ : state)
		benchmark::DoNotOptimize(config().getInt("Framework.Screen.Width"));
}

void intOptionGetAfterSet(benchmark::State &state)
{
	parseOnce();
	// Set once before the loop and not put back. The height is used here, so this call leaves
	// alone the width option that intOptionGet reads.
	Options::screenHeightOption.set(600);
	for (auto _ : state)
		benchmark::DoNotOptimize(Options::screenHeightOption.get());
}

} // namespace

BENCHMARK(intOptionGet);
BENCHMARK(boolOptionGet);
BENCHMARK(stringOptionGet);
BENCHMARK(intGetByKey);
BENCHMARK(intOptionGetAfterSet);
BENCHMARK(intOptionGet)->Threads(4);

BENCHMARK_MAIN();
