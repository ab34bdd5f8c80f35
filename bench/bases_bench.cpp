// The automatic starting-base arrangement at its worst (a layout with no arrangement, so the
// search spends its whole step budget) and at a full tiling, against the same search done with
// a cell grid instead of bit masks; and the hourly lab update of 20 labs with 200 agents, against
// summing the same skills from a plain array.
#include "framework/logger.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/startingbaselayout.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "ratio_report.h"
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Vantorel;

namespace
{

// A world whose starting base wants `rooms` workshops of 2 x 2 over an 8 x 8 grid with the
// lift at `lift`; with `holes`, cells (1, 1) and (5, 5) are no corridors, so that at most 14
// such squares fit although the area holds 15.
struct LayoutWorld
{
	GameState state;
	BaseLayout layout;

	LayoutWorld(int rooms, Vec2<int> lift, bool holes)
	{
		auto liftType = std::make_shared<FacilityType>();
		liftType->fixed = true;
		state.facility_types["FACILITYTYPE_ACCESS_LIFT"] = liftType;
		auto workshop = std::make_shared<FacilityType>();
		workshop->size = 2;
		state.facility_types["FACILITYTYPE_WORKSHOP"] = workshop;
		state.initial_facilities["FACILITYTYPE_WORKSHOP"] = static_cast<unsigned int>(rooms);
		for (int y = 0; y < 8; y++)
		{
			for (int x = 0; x < 8; x++)
			{
				if (holes && ((x == 1 && y == 1) || (x == 5 && y == 5)))
					continue;
				layout.baseCorridors.insert(Rect<int>{x, y, x + 1, y + 1});
			}
		}
		layout.baseLift = lift;
	}
};

void silenceLog() { setLogFunction([](LogLevel, UString, const UString &) {}); }

void autoPlaceCase(benchmark::State &bench, bool holes)
{
	silenceLog();
	LayoutWorld world(15, holes ? Vec2<int>{0, 0} : Vec2<int>{7, 7}, holes);
	unsigned int steps = 0;
	for (auto _ : bench)
	{
		StartingBaseLayout layout(world.state, world.layout);
		benchmark::DoNotOptimize(layout.autoPlace());
		steps = layout.getLastSearchSteps();
	}
	bench.counters["steps"] = steps;
}

void autoPlaceWorstCase(benchmark::State &bench) { autoPlaceCase(bench, true); }
void autoPlaceFullTiling(benchmark::State &bench) { autoPlaceCase(bench, false); }

// The same depth-first search with the same step budget and candidate order, testing each
// candidate cell by cell on a grid of flags.
class GridSearch
{
  public:
	unsigned int budget = StartingBaseLayout::searchStepLimit;

	GridSearch(const CorridorGrid &corridors, Vec2<int> lift, int items, int size) : items(items), size(size)
	{
		taken.assign(8, std::vector<bool>(8, false));
		taken[lift.x][lift.y] = true;
		for (int y = 0; y <= 8 - size; y++)
		{
			for (int x = 0; x <= 8 - size; x++)
			{
				if (BaseLayout::fitsGrid(corridors, {x, y}, size) && free({x, y}))
					candidates.push_back({x, y});
			}
		}
	}

	bool run()
	{
		budget--;
		for (size_t i = 0; i < candidates.size() && budget != 0; i++)
		{
			if (!free(candidates[i]))
				continue;
			mark(candidates[i], true);
			if (search(1, i + 1))
				return true;
			mark(candidates[i], false);
		}
		return false;
	}

  private:
	bool free(Vec2<int> cell) const
	{
		for (int x = cell.x; x < cell.x + size; x++)
		{
			for (int y = cell.y; y < cell.y + size; y++)
			{
				if (taken[x][y])
					return false;
			}
		}
		return true;
	}
	void mark(Vec2<int> cell, bool value)
	{
		for (int x = cell.x; x < cell.x + size; x++)
		{
			for (int y = cell.y; y < cell.y + size; y++)
				taken[x][y] = value;
		}
	}
	bool search(int depth, size_t start)
	{
		if (depth == items)
			return true;
		if (budget == 0)
			return false;
		budget--;
		if (start >= candidates.size() || budget == 0)
			return false;
		for (size_t i = start; i < candidates.size() && budget != 0; i++)
		{
			if (!free(candidates[i]))
				continue;
			mark(candidates[i], true);
			if (search(depth + 1, i + 1))
				return true;
			mark(candidates[i], false);
		}
		return false;
	}

	int items;
	int size;
	std::vector<std::vector<bool>> taken;
	std::vector<Vec2<int>> candidates;
};

void gridSearchWorstCase(benchmark::State &bench)
{
	LayoutWorld world(15, {0, 0}, true);
	const auto corridors = makeCorridorGrid(world.layout);
	unsigned int steps = 0;
	for (auto _ : bench)
	{
		GridSearch search(corridors, {0, 0}, 15, 2);
		benchmark::DoNotOptimize(search.run());
		steps = StartingBaseLayout::searchStepLimit - search.budget;
	}
	bench.counters["steps"] = steps;
}

// 20 labs (7 biochemistry, 7 physics, 6 workshops) of 10 agents each, on projects that do not
// finish within the run.
struct LabWorld
{
	sp<GameState> state = std::make_shared<GameState>();
	std::vector<StateRef<Lab>> labs;
	std::vector<int> plainSkills;

	LabWorld()
	{
		auto player = std::make_shared<Organisation>();
		player->balance = 1000000000;
		state->organisations["ORG_PLAYER"] = player;
		state->player = StateRef<Organisation>{state.get(), UString{"ORG_PLAYER"}};
		auto building = std::make_shared<Building>();
		state->buildings["BUILDING_BASE"] = building;
		const StateRef<Building> home{state.get(), UString{"BUILDING_BASE"}};
		for (int l = 0; l < 20; l++)
		{
			auto lab = std::make_shared<Lab>();
			lab->type = l < 7 ? ResearchTopic::Type::BioChem
			                  : (l < 14 ? ResearchTopic::Type::Physics : ResearchTopic::Type::Engineering);
			const std::string labId = "LAB_" + std::to_string(l);
			state->research.labs[labId] = lab;
			labs.push_back({state.get(), UString{labId}});
			auto topic = std::make_shared<ResearchTopic>();
			topic->type = lab->type;
			topic->man_hours = 4000000000u;
			const std::string topicId = "RESEARCH_" + std::to_string(l);
			state->research.topics[topicId] = topic;
			for (int a = 0; a < 10; a++)
			{
				auto agent = std::make_shared<Agent>();
				const int skill = 10 + (l * 10 + a) % 60;
				agent->current_stats.biochem_skill = skill;
				agent->current_stats.physics_skill = skill;
				agent->current_stats.engineering_skill = skill;
				agent->homeBuilding = home;
				agent->currentBuilding = home;
				const std::string agentId = "AGENT_" + std::to_string(l * 10 + a);
				state->agents[agentId] = agent;
				lab->assigned_agents.push_back({state.get(), UString{agentId}});
				plainSkills.push_back(skill);
			}
			Lab::setResearch(labs.back(), StateRef<ResearchTopic>{state.get(), UString{topicId}}, state);
		}
	}
};

void labUpdateHour(benchmark::State &bench)
{
	silenceLog();
	LabWorld world;
	for (auto _ : bench)
	{
		for (const auto &lab : world.labs)
			Lab::update(518400, lab, world.state);
	}
	bench.SetItemsProcessed(bench.iterations());
}

// The lower bound: the same 200 skills summed from an array and divided into the same hour.
void plainSkillSumHour(benchmark::State &bench)
{
	LabWorld world;
	std::vector<unsigned int> progress(20, 0);
	for (auto _ : bench)
	{
		for (size_t l = 0; l < 20; l++)
		{
			int skill = 0;
			for (size_t a = 0; a < 10; a++)
				skill += world.plainSkills[l * 10 + a];
			benchmark::DoNotOptimize(progress[l] += 518400u / (518400u / static_cast<unsigned int>(skill)));
		}
	}
	bench.SetItemsProcessed(bench.iterations());
}

} // namespace

BENCHMARK(autoPlaceWorstCase)->Unit(benchmark::kMillisecond);
BENCHMARK(gridSearchWorstCase)->Unit(benchmark::kMillisecond);
BENCHMARK(autoPlaceFullTiling)->Unit(benchmark::kMicrosecond);
BENCHMARK(labUpdateHour)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainSkillSumHour)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
	return Bench::runWithRatios(argc, argv,
	                            {{"autoPlaceWorstCase", "gridSearchWorstCase"}, {"labUpdateHour", "plainSkillSumHour"}});
}
