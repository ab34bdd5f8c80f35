// Nanoseconds per bounded draw of the game's generator, against std::mt19937_64 with
// std::uniform_int_distribution over the same range.
#include "framework/rng.h"
#include "ratio_report.h"
#include <random>

using namespace Vantorel;

namespace
{

// Times one draw from 0 to max - 1 per iteration with each generator, both seeded with 12345, and
// lets main pair the cases by name for the ratios.
void randBoundsExclusiveDraw(benchmark::State &state)
{
	Xorshift128Plus rng(12345);
	const int32_t max = static_cast<int32_t>(state.range(0));
	for (auto _ : state)
		benchmark::DoNotOptimize(randBoundsExclusive<int32_t>(rng, 0, max));
	state.SetItemsProcessed(state.iterations());
}

void mt19937UniformDraw(benchmark::State &state)
{
	std::mt19937_64 rng(12345);
	const int32_t max = static_cast<int32_t>(state.range(0));
	for (auto _ : state)
	{
		// This distribution includes its upper end, hence max - 1 to match the exclusive bound of
		// the other case.
		std::uniform_int_distribution<int32_t> distribution(0, max - 1);
		benchmark::DoNotOptimize(distribution(rng));
	}
	state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(randBoundsExclusiveDraw)->Arg(6)->Arg(1000)->Arg(1 << 30);
BENCHMARK(mt19937UniformDraw)->Arg(6)->Arg(1000)->Arg(1 << 30);

// The names must match the registered ones exactly, with 1 << 30 written out as 1073741824; a pair
// not found is skipped silently.
int main(int argc, char **argv)
{
	return Bench::runWithRatios(argc, argv,
	                            {{"randBoundsExclusiveDraw/6", "mt19937UniformDraw/6"},
	                             {"randBoundsExclusiveDraw/1000", "mt19937UniformDraw/1000"},
	                             {"randBoundsExclusiveDraw/1073741824", "mt19937UniformDraw/1073741824"}});
}
