// The alert screen's whole-city assignment pane under Xvfb, on the release build: the player's
// soldiers and vehicles of a new campaign on the extracted synthetic CD, grown to 100 soldiers and
// 50 vehicles, 300 and 300, 1,000 and 500, split between two buildings (a quarter of the soldiers
// aboard the vehicles). For each: the rows the pane holds (agent and vehicle rows and the
// buildings' entries) against the bound soldiers + vehicles + buildings, the first two frames,
// the main thread's CPU time of a steady frame against the city alone (the same world under an
// empty screen) and the pane's memory above the city alone. Aims: the bound, 16.7 ms a frame and
// 50 MB. Each size runs in a process of its own, so that one size's memory is not another's; a
// run of one size is `agentassignment_bench SOLDIERS VEHICLES`. With BENCH_SURFACES set it also
// lists the pane's controls whose drawing surface is over 1 MB, and the sum of all.
// Needs $DISPLAY (Xvfb) and the ci build's synthetic CD and its extraction (ctest -R
// pipeline.extraction), or the directories in VANTOREL_SYNTHETIC_CD and VANTOREL_PIPELINE_DATA:
//     build/rel/bin/agentassignment_bench
#include "forms/form.h"
#include "forms/multilistbox.h"
#include "framework/framework.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/city/alertscreen.h"
#include "game/ui/general/framework_gamehost.h"
#include "data_paths.h"
#include "memory_report.h"
#include "support/screen_harness.h"
#include "support/world_generator.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using namespace Vantorel;

constexpr int SteadyFrames = 30;
constexpr double FrameAimMs = 16.7;
constexpr double MemoryAimMB = 50.0;

double threadCpuMs()
{
	timespec t{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double megabytes(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// The median main-thread CPU time of a frame over the steady frames.
double steadyFrameMs(TestSupport::ScreenHarness &harness)
{
	std::vector<double> times;
	for (int f = 0; f < SteadyFrames; f++)
	{
		const double before = threadCpuMs();
		harness.step();
		times.push_back(threadCpuMs() - before);
	}
	std::sort(times.begin(), times.end());
	return times[times.size() / 2];
}

struct Rows
{
	size_t agentRows = 0, vehicleRows = 0, entries = 0;
};

Rows countRows(const GameState &state, const Control &screenForm)
{
	Rows rows;
	auto box = std::const_pointer_cast<Control>(screenForm.shared_from_this())->findControlTyped<MultilistBox>(
	    "AGENT_SELECT_BOX");
	if (!box)
		return rows;
	rows.entries = box->Controls.size();
	std::set<const void *> agents, vehicles;
	for (const auto &[id, a] : state.agents)
		agents.insert(a.get());
	for (const auto &[id, v] : state.vehicles)
		vehicles.insert(v.get());
	std::vector<std::shared_ptr<Control>> stack{box};
	while (!stack.empty())
	{
		auto c = stack.back();
		stack.pop_back();
		if (std::dynamic_pointer_cast<MultilistBox>(c->getParent()))
		{
			rows.agentRows += agents.count(c->getRawData().get());
			rows.vehicleRows += vehicles.count(c->getRawData().get());
		}
		for (const auto &child : c->Controls)
			stack.push_back(child);
	}
	return rows;
}

// One size in this process; 1 when the world could not be made.
int runSize(int soldiers, int vehicles)
{
	TestSupport::ScreenHarnessOptions options;
	options.cd = Bench::fromEnvironment("VANTOREL_SYNTHETIC_CD", "build/ci/synthetic_cd/full") / "cd";
	options.extractedData = Bench::fromEnvironment("VANTOREL_PIPELINE_DATA", "build/ci/pipeline/data");
	if (!std::filesystem::exists(options.cd) || !std::filesystem::exists(options.extractedData))
	{
		std::printf("no synthetic CD or extracted data (run ctest -R pipeline.extraction in build/ci)\n");
		return 1;
	}
	options.options = {"--Game.ModPath=" + (options.extractedData / "mods").string(), "--Game.Mods=base",
	                   "--Vantorel.NewFeature.SeedRng=0"};
	auto harness = std::make_unique<TestSupport::ScreenHarness>(options);
	harness->framework().setupModDataPaths();
	auto state = std::make_shared<GameState>();
	attachToFramework(*state);
	state->loadMods();
	if (!state->startGame())
		return 1;
	state->initState();
	if (!state->fillPlayerStartingProperty())
		return 1;
	state->setupNewGameOrganisations();
	if (state->player_bases.empty() || !state->current_city)
		return 1;
	const auto home = state->player_bases.begin()->second->building;
	// The second building: another that takes a base, now the player's.
	StateRef<Building> second;
	for (const auto &[id, building] : state->buildings)
		if (building && building->base_layout && !building->base && StateRef<Building>(state.get(), id) != home)
		{
			second = StateRef<Building>(state.get(), id);
			building->owner = state->getPlayer();
			break;
		}
	sp<Agent> model;
	sp<Vehicle> parked;
	for (const auto &[id, a] : state->agents)
		if (a && a->owner == state->getPlayer() && a->type && a->type->role == AgentType::Role::Soldier)
			model = a;
	for (const auto &[id, v] : state->vehicles)
		if (v && v->owner == state->getPlayer() && v->currentBuilding)
			parked = v;
	if (!model || !parked || !second)
		return 1;
	// Grown to the size: the campaign's own soldiers and vehicles count.
	const auto count = [&](auto &map, auto mine) {
		int n = 0;
		for (const auto &[id, object] : map)
			n += object && mine(*object);
		return n;
	};
	const auto isSoldier = [&](const Agent &a) {
		return a.owner == state->getPlayer() && a.type && a.type->role == AgentType::Role::Soldier;
	};
	const auto isMine = [&](const Vehicle &v) { return v.owner == state->getPlayer(); };
	std::vector<sp<Vehicle>> fleet;
	for (int n = count(state->vehicles, isMine); n < vehicles; n++)
		if (auto v = state->current_city->createVehicle(*state, parked->type, parked->owner, n % 2 ? home : second))
			fleet.push_back(v);
	for (int n = count(state->agents, isSoldier); n < soldiers; n++)
	{
		auto a = TestSupport::addAgentLike(*state, *model, format("Bench {0}", n), n % 2 ? home : second);
		if (n % 4 == 0 && !fleet.empty())
			a->enterVehicle(*state, StateRef<Vehicle>(state.get(), fleet[static_cast<size_t>(n) % fleet.size()]));
	}
	const int soldierCount = count(state->agents, isSoldier), vehicleCount = count(state->vehicles, isMine);

	// The city alone: the same world under an empty screen.
	auto empty = std::make_shared<Form>();
	empty->Size = {640, 480};
	harness->push(std::make_shared<TestSupport::FormStage>(empty));
	harness->step(5);
	const double aloneMs = steadyFrameMs(*harness);
	const size_t aloneBytes = Bench::residentBytes();

	const double beforeFirst = threadCpuMs();
	const auto started = std::chrono::steady_clock::now();
	auto alert = makeAlertScreen(state, home.getSp());
	harness->push(alert);
	harness->step(2);
	const std::chrono::duration<double, std::milli> firstTwo = std::chrono::steady_clock::now() - started;
	const double firstTwoCpu = threadCpuMs() - beforeFirst;
	const double paneMs = steadyFrameMs(*harness);
	const size_t paneBytes = Bench::residentBytes();
	auto top = std::dynamic_pointer_cast<AlertScreen>(harness->top());
	if (!top || !top->getForm())
	{
		std::printf("%d/%d: the alert screen did not open\n", soldiers, vehicles);
		return 1;
	}
	const Rows rows = countRows(*state, *top->getForm());
	if (std::getenv("BENCH_SURFACES"))
	{
		std::vector<std::pair<std::shared_ptr<Control>, int>> stack{{top->getForm(), 0}};
		double total = 0;
		while (!stack.empty())
		{
			auto [c, depth] = stack.back();
			stack.pop_back();
			const double bytes = c->Visible ? double(std::max(c->Size.x, 0)) * std::max(c->Size.y, 0) * 4 : 0;
			total += bytes;
			if (bytes > 1e6)
				std::printf("%*s%s %dx%d %.1f MB\n", depth, "", c->Name.c_str(), c->Size.x, c->Size.y, bytes / 1048576);
			for (const auto &child : c->Controls)
				stack.push_back({child, depth + 1});
		}
		std::printf("surfaces %.1f MB\n", total / 1048576);
	}
	size_t buildings = rows.entries;
	const size_t all = rows.agentRows + rows.vehicleRows + rows.entries;
	const size_t bound = static_cast<size_t>(soldierCount + vehicleCount) + buildings;
	const double paneMB = megabytes(paneBytes > aloneBytes ? paneBytes - aloneBytes : 0);
	std::printf("%5d soldiers %4d vehicles: rows %zu (agent %zu, vehicle %zu, entries %zu; bound %zu) %s | first two "
	            "frames %.0f ms wall, %.0f ms CPU | steady frame %.2f ms CPU (city alone %.2f ms; aim %.1f) %s | "
	            "+%.1f MB over the city alone (aim %.0f) %s\n",
	            soldierCount, vehicleCount, all, rows.agentRows, rows.vehicleRows, rows.entries, bound,
	            all <= bound ? "ok" : "OVER", firstTwo.count(), firstTwoCpu, paneMs, aloneMs, FrameAimMs,
	            paneMs <= FrameAimMs ? "ok" : "OVER", paneMB, MemoryAimMB, paneMB <= MemoryAimMB ? "ok" : "OVER");
	std::fflush(stdout);
	harness->clearStages();
	state->host = nullptr;
	return 0;
}

} // namespace

int main(int argc, char **argv)
{
	if (!TestSupport::ScreenHarness::displayAvailable())
	{
		std::printf("needs an X display (Xvfb)\n");
		return 0;
	}
	if (argc == 3)
		return runSize(std::atoi(argv[1]), std::atoi(argv[2]));
	std::printf("The alert screen's whole-city assignment pane (steady frame: median main-thread CPU of %d "
	            "frames)\n",
	            SteadyFrames);
	std::fflush(stdout);
	int failed = 0;
	for (const auto &[soldiers, vehicles] : {std::pair{100, 50}, std::pair{300, 300}, std::pair{1000, 500}})
	{
		const pid_t child = fork();
		if (child == 0)
			_exit(runSize(soldiers, vehicles));
		int status = 0;
		waitpid(child, &status, 0);
		failed += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
	}
	return failed ? 1 : 0;
}
