// The cost of the game state's heartbeat: GameState::update per tick on an empty world and on
// the synthetic campaign-sized world (10,000 agents, 2,000 vehicles, a 100x100x10 city, labs,
// the market), and the cost of each period hook on that world. Prints what the hooks of one
// game day (86,400 second hooks, 288 five-minute hooks, 24 hour hooks, the day hook and a
// seventh of the week hook) add to a day of per-tick updates (12,441,600 updates of one tick:
// the most update calls a day can take). Aim: under 1% for the hour, day and week hooks.
#include "bench/ratio_report.h"
#include "game/state/city/city.h"
#include "game/state/gamestate.h"
#include "support/config.h"
#include "support/world_generator.h"
#include <benchmark/benchmark.h>
#include <cstdio>

namespace Vantorel
{
namespace
{

sp<GameState> &campaignWorld()
{
	static sp<GameState> world = [] {
		// The city's daily repair reads the game's options.
		TestSupport::parseTestOptions();
		auto w = TestSupport::buildSyntheticWorld();
		w->nextInvasion = UINT64_MAX;
		if (!w->current_city && !w->cities.empty())
			w->current_city = {w.get(), w->cities.begin()->first};
		return w;
	}();
	return world;
}

// One update of one tick inside a second (no period ends).
void runTick(benchmark::State &bench, GameState &state)
{
	for (auto _ : bench)
	{
		state.gameTime = GameClock(1000);
		state.update(1);
	}
}

void TickEmptyWorld(benchmark::State &bench)
{
	static GameState empty;
	empty.nextInvasion = UINT64_MAX;
	runTick(bench, empty);
}

void TickCampaignWorld(benchmark::State &bench) { runTick(bench, *campaignWorld()); }

void SecondHook(benchmark::State &bench)
{
	auto &state = *campaignWorld();
	for (auto _ : bench)
		state.updateEndOfSecond();
}

void FiveMinuteHook(benchmark::State &bench)
{
	auto &state = *campaignWorld();
	for (auto _ : bench)
		state.updateEndOfFiveMinutes();
}

void HourHook(benchmark::State &bench)
{
	auto &state = *campaignWorld();
	for (auto _ : bench)
		state.updateEndOfHour();
}

void DayHook(benchmark::State &bench)
{
	auto &state = *campaignWorld();
	for (auto _ : bench)
		state.updateEndOfDay();
}

void WeekHook(benchmark::State &bench)
{
	auto &state = *campaignWorld();
	for (auto _ : bench)
		state.updateEndOfWeek(false);
}

BENCHMARK(TickEmptyWorld);
BENCHMARK(TickCampaignWorld);
BENCHMARK(SecondHook);
BENCHMARK(FiveMinuteHook);
BENCHMARK(HourHook)->Iterations(20);
BENCHMARK(DayHook)->Iterations(20);
BENCHMARK(WeekHook)->Iterations(20);

} // namespace
} // namespace Vantorel

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	Vantorel::Bench::RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	auto &t = reporter.timePerIteration;
	const auto get = [&](const char *name) { return t.count(name) ? t[name] : 0.0; };
	const double tick = get("TickCampaignWorld");
	if (tick > 0)
	{
		const double day = 12441600.0 * tick;
		const double slow = 24 * get("HourHook/iterations:20") + get("DayHook/iterations:20") +
		                    get("WeekHook/iterations:20") / 7;
		const double fast = 86400 * get("SecondHook") + 288 * get("FiveMinuteHook");
		std::printf("ns per tick: empty world %.1f, campaign world %.1f\n", get("TickEmptyWorld"), tick);
		std::printf("hour+day+week hooks of one day / one day of ticks = %.4f%% (aim < 1%%)\n", 100 * slow / day);
		std::printf("second+five-minute hooks of one day / one day of ticks = %.4f%%\n", 100 * fast / day);
	}
	benchmark::Shutdown();
	return 0;
}
