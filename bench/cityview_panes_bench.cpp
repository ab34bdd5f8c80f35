// The city screen's list panes under Xvfb: 500 soldiers and 200 own vehicles, the soldier tab
// and the vehicle tab shown on alternate frames for 1,000 frames while one soldier's health
// changes every frame. Ours: the screen's update, whose pane refresh rebuilds only the rows whose
// info changed. Baseline: the same update on a tab without rows plus clearing the shown list and
// making every row anew. Prints ms per frame, rows made per frame and the ratio; aim <= 1/10.
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/listbox.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "game/state/city/city.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/city/cityview.h"
#include "game/ui/components/controlgenerator.h"
#include "ratio_report.h"
#include "support/city_text.h"
#include "support/screen_harness.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>

namespace
{
using namespace Vantorel;

constexpr int Agents = 500;
constexpr int Vehicles = 200;
// Frames per benchmark iteration. The count is even and frames run from 1 to 1000, so each tab
// gets 500 of them.
constexpr int Frames = 1000;
// Tab numbers serve both as the argument of setSelectedTab and as the index into uiTabs, so they
// have to follow the screen's tab order.
constexpr int VehicleTab = 1;
constexpr int SoldierTab = 2;
// No vehicle of another owner is on the map: this tab lists nothing.
constexpr int EmptyTab = 6;

// The screen and its state, shared by both benchmarks. The vectors hold the same objects as the
// state's maps, so a frame can reach a soldier by index and the rebuild can walk them in creation
// order.
struct World
{
	std::unique_ptr<TestSupport::ScreenHarness> harness;
	TestSupport::TextCity text;
	std::shared_ptr<CityView> view;
	std::vector<sp<Agent>> agents;
	std::vector<sp<Vehicle>> vehicles;

	// Changes one soldier, walking round the list. 500 is even, so a soldier's index has the same
	// parity as the frame: soldier 1 gains a point at frames 1 and 501, soldier 2 loses one at 502
	// and 2. Changes therefore add up instead of cancelling, and health stays near 50 over a run.
	void change(int frame)
	{
		auto &a = *agents[static_cast<size_t>(frame) % agents.size()];
		a.modified_stats.health += frame % 2 ? 1 : -1;
	}
};

// Built on the first call, so main must have checked for a display before anything gets here.
World &world()
{
	static World w = [] {
		World made;
		made.harness = std::make_unique<TestSupport::ScreenHarness>();
		std::string ground;
		for (int y = 0; y < 9; y++)
			ground += "#########\n";
		made.text = TestSupport::cityFromText({ground});
		auto &state = *made.text.state;
		state.current_city = StateRef<City>(&state, made.text.city->id);
		// The organisations must be registered before the loops below, which take every owner from
		// getPlayer().
		for (const char *id : {"ORG_PLAYER", "ORG_ALIEN"})
		{
			auto org = std::make_shared<Organisation>();
			org->name = id;
			state.organisations[id] = org;
		}
		state.getPlayerRef() = StateRef<Organisation>(&state, "ORG_PLAYER");
		state.getAliensRef() = StateRef<Organisation>(&state, "ORG_ALIEN");
		for (auto &[id, type] : state.scenery_tile_types)
		{
			type->sprite = std::make_shared<RGBImage>(Vec2<unsigned>{64u, 32u}, Colour(40, 160, 40, 255));
			type->strategySprite = std::make_shared<RGBImage>(Vec2<unsigned>{8u, 8u}, Colour(40, 160, 40, 255));
		}
		auto soldier = std::make_shared<AgentType>();
		soldier->role = AgentType::Role::Soldier;
		state.agent_types["AGENTTYPE_SOLDIER"] = soldier;
		// Shared by both loops; the longest id, "VEHICLE_199", takes 12 bytes with its terminator.
		char id[32];
		for (int i = 0; i < Agents; i++)
		{
			auto a = std::make_shared<Agent>();
			a->owner = state.getPlayer();
			a->city = state.current_city;
			a->type = StateRef<AgentType>(&state, "AGENTTYPE_SOLDIER");
			a->modified_stats.health = 50;
			a->current_stats.health = 100;
			std::snprintf(id, sizeof(id), "AGENT_%03d", i);
			state.agents[id] = a;
			made.agents.push_back(a);
		}
		for (int i = 0; i < Vehicles; i++)
		{
			auto v = std::make_shared<Vehicle>();
			v->owner = state.getPlayer();
			v->city = state.current_city;
			v->health = 10;
			std::snprintf(id, sizeof(id), "VEHICLE_%03d", i);
			state.vehicles[id] = v;
			made.vehicles.push_back(v);
		}
		made.view = std::make_shared<CityView>(made.text.state);
		made.harness->push(made.view);
		made.harness->step(2);
		return made;
	}();
	return w;
}

// Divides by frames, not benchmark iterations: 500 ms over 1000 frames gives 0.5. Returns 0 when
// no frame ran.
double msPerFrame(std::chrono::steady_clock::time_point started, size_t frames)
{
	const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
	return frames ? elapsed.count() / static_cast<double>(frames) : 0;
}

void BM_PanesKeptInSync(benchmark::State &st)
{
	auto &w = world();
	// Both lists made once before timing.
	for (int tab : {VehicleTab, SoldierTab})
	{
		w.view->setSelectedTab(tab);
		w.view->update();
	}
	// The screen's count is cumulative, so the rows made by the warm-up are subtracted at the end.
	const size_t madeBefore = w.view->listRowsMade();
	size_t frames = 0;
	const auto started = std::chrono::steady_clock::now();
	for (auto _ : st)
	{
		for (int f = 1; f <= Frames; f++)
		{
			w.change(f);
			// Odd frames show vehicles while the changed soldier is off screen. When frame 4 shows
			// the soldiers again, both 3 and 4 have changed since frame 2.
			w.view->setSelectedTab(f % 2 ? VehicleTab : SoldierTab);
			w.view->update();
		}
		frames += Frames;
	}
	st.counters["ms_per_frame"] = msPerFrame(started, frames);
	st.counters["rows_per_frame"] =
	    static_cast<double>(w.view->listRowsMade() - madeBefore) / static_cast<double>(frames);
}

// Makes 200 rows on odd frames and 500 on even ones, so rows_per_frame comes to (500 * 200 + 500 *
// 500) / 1000 = 350.
void BM_PanesRebuiltEveryFrame(benchmark::State &st)
{
	auto &w = world();
	auto &s = *w.text.state;
	// The lists are looked up once, before the clock starts, so the search is not charged to the
	// rebuild.
	auto vehicleList = w.view->uiTabs[VehicleTab]->findControlTyped<ListBox>("OWNED_VEHICLE_LIST");
	auto agentList = w.view->uiTabs[SoldierTab]->findControlTyped<ListBox>("OWNED_AGENT_LIST");
	size_t made = 0, frames = 0;
	const auto started = std::chrono::steady_clock::now();
	for (auto _ : st)
	{
		for (int f = 1; f <= Frames; f++)
		{
			w.change(f);
			// Keeps the screen's own update in the cost while leaving the rows to the loops below.
			w.view->setSelectedTab(EmptyTab);
			w.view->update();
			if (f % 2)
			{
				vehicleList->clear();
				for (const auto &v : w.vehicles)
				{
					vehicleList->addItem(ControlGenerator::createVehicleControl(s, v));
					made++;
				}
				vehicleList->update();
			}
			else
			{
				agentList->clear();
				for (const auto &a : w.agents)
				{
					agentList->addItem(ControlGenerator::createAgentIcon(s, a, -1, false));
					made++;
				}
				agentList->update();
			}
		}
		frames += Frames;
	}
	st.counters["ms_per_frame"] = msPerFrame(started, frames);
	st.counters["rows_per_frame"] = static_cast<double>(made) / static_cast<double>(frames);
}

// One iteration is already 1000 frames. Fixing the count also adds "/iterations:1" to the reported
// name, which the pair in main has to spell the same way.
BENCHMARK(BM_PanesKeptInSync)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PanesRebuiltEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
	// Returns success, so a machine without a display skips the benchmark rather than failing it.
	if (!TestSupport::ScreenHarness::displayAvailable())
	{
		std::printf("needs an X display (Xvfb)\n");
		return 0;
	}
	std::printf("City list panes: %d soldiers and %d vehicles, soldier and vehicle tab on alternate frames, %d "
	            "frames, one soldier changing per frame (aim: time <= 1/10 of rebuilding every row)\n",
	            Agents, Vehicles, Frames);
	const int rc = Bench::runWithRatios(
	    argc, argv, {{"BM_PanesKeptInSync/iterations:1", "BM_PanesRebuiltEveryFrame/iterations:1"}});
	// The screen and its window go before the framework's statics do.
	world().view.reset();
	world().harness.reset();
	return rc;
}
