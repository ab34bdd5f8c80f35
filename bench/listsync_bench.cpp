// A list of 500 agent rows made by the control generator, kept in step with the agents for
// 1,000 frames while one agent's health changes every frame: by the list-sync helper (rows
// rebuilt only when their info changes) against clearing the list and making every row anew
// each frame. Prints the controls made per frame of each and the time ratio at the end. Needs
// no display (the generator's pictures stay empty without a framework).
#include "forms/listbox.h"
#include "game/state/city/city.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/components/controlgenerator.h"
#include "game/ui/components/listsync.h"
#include "ratio_report.h"
#include <chrono>
#include <cstdio>
#include <memory>

using namespace Vantorel;

namespace
{

constexpr int Agents = 500;
constexpr int Frames = 1000;
constexpr int RowWidth = 200;

struct World
{
	std::shared_ptr<GameState> state = std::make_shared<GameState>();
	std::vector<std::shared_ptr<Agent>> agents;

	World()
	{
		auto &s = *state;
		s.cities["CITYMAP_HUMAN"] = std::make_shared<City>();
		s.current_city = StateRef<City>(&s, "CITYMAP_HUMAN");
		auto type = std::make_shared<AgentType>();
		type->role = AgentType::Role::Soldier;
		s.agent_types["AGENTTYPE_SOLDIER"] = type;
		for (int i = 0; i < Agents; i++)
		{
			auto a = std::make_shared<Agent>();
			a->name = "Agent " + std::to_string(i);
			a->type = StateRef<AgentType>(&s, "AGENTTYPE_SOLDIER");
			a->modified_stats.health = 50;
			a->current_stats.health = 100;
			const UString id = "AGENT_" + std::to_string(i);
			s.agents[id] = a;
			agents.push_back(a);
		}
	}
	// The frame's change: one agent's health goes up or down by one.
	void change(int frame)
	{
		auto &a = *agents[static_cast<size_t>(frame) % agents.size()];
		a.modified_stats.health += frame % 2 ? 1 : -1;
	}
};

double msPerFrame(std::chrono::steady_clock::time_point started, size_t frames)
{
	const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
	return frames ? elapsed.count() / static_cast<double>(frames) : 0;
}

size_t controlsIn(const std::shared_ptr<Control> &c)
{
	size_t n = 1;
	for (const auto &child : c->Controls)
		n += controlsIn(child);
	return n;
}

// changing: whether one agent changes each frame.
void keptInSync(benchmark::State &st, bool changing)
{
	World world;
	auto &s = *world.state;
	auto list = std::make_shared<ListBox>();
	list->Size = {RowWidth, 400};
	size_t made = 0;
	ListSync<Agent, AgentInfo> sync(list, [&](const std::shared_ptr<Agent> &, const AgentInfo &info) {
		auto row = ControlGenerator::createAgentControlFromInfo(s, info, RowWidth, SkillDisplay::Hidden);
		made += controlsIn(row);
		return row;
	});
	std::vector<ListSync<Agent, AgentInfo>::Entry> entries(Agents);
	auto frame = [&](int f) {
		if (changing)
			world.change(f);
		for (size_t i = 0; i < world.agents.size(); i++)
			entries[i] = {world.agents[i], ControlGenerator::createAgentInfo(s, world.agents[i], -1, false)};
		sync.sync(entries);
		list->update();
	};
	frame(0);
	made = 0;
	size_t frames = 0;
	const auto started = std::chrono::steady_clock::now();
	for (auto _ : st)
	{
		for (int f = 1; f <= Frames; f++)
			frame(f);
		frames += Frames;
	}
	st.counters["controls_per_frame"] = static_cast<double>(made) / static_cast<double>(frames);
	st.counters["ms_per_frame"] = msPerFrame(started, frames);
}

void BM_RowsKeptInSync(benchmark::State &st) { keptInSync(st, true); }
// No agent changes: the steady frame.
void BM_RowsKeptInSyncSteady(benchmark::State &st) { keptInSync(st, false); }

void BM_RowsRebuiltEveryFrame(benchmark::State &st)
{
	World world;
	auto &s = *world.state;
	auto list = std::make_shared<ListBox>();
	list->Size = {RowWidth, 400};
	size_t made = 0, frames = 0;
	const auto started = std::chrono::steady_clock::now();
	for (auto _ : st)
	{
		for (int f = 1; f <= Frames; f++)
		{
			world.change(f);
			list->clear();
			for (const auto &agent : world.agents)
			{
				auto row = ControlGenerator::createAgentControl(s, agent, RowWidth, SkillDisplay::Hidden, -1, false);
				made += controlsIn(row);
				list->addItem(row);
			}
			list->update();
		}
		frames += Frames;
	}
	st.counters["controls_per_frame"] = static_cast<double>(made) / static_cast<double>(frames);
	st.counters["ms_per_frame"] = msPerFrame(started, frames);
}

BENCHMARK(BM_RowsKeptInSync)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RowsKeptInSyncSteady)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RowsRebuiltEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
	std::printf("%d agent rows, %d frames, one agent changing per frame (aim: 0 controls per steady frame "
	            "beyond the changed row, time <= 1/10 of rebuilding)\n",
	            Agents, Frames);
	return Bench::runWithRatios(argc, argv, {{"BM_RowsKeptInSync/iterations:1", "BM_RowsRebuiltEveryFrame/iterations:1"}});
}
