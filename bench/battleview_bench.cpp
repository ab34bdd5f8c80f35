// A frame of the battle map under Xvfb, on the release build: a base defence of 30 agents
// against 30 aliens on the largest map of the extracted synthetic CD (the base map), run at the
// fastest real-time speed (4 ticks a frame): the battle's 4 ticks, the tile view's update and its
// drawing of the map, in isometric and in strategy mode, against the battle's 4 ticks alone plus
// the renderer drawing the same sprite list directly. Prints the ratio of each pair and the draw
// calls of a frame; then the whole battle screen (its update at speed 3 with the panel, the map and
// its forms) against the same baseline. Aims: at most 1.3x the baseline and 8 ms a frame.
// Needs $DISPLAY (Xvfb) and the ci build's synthetic CD and its extraction (ctest -R
// pipeline.extraction), or the directories in VANTOREL_SYNTHETIC_CD and VANTOREL_PIPELINE_DATA:
//     build/release/bin/battleview_bench
#include "framework/framework.h"
#include "framework/renderer.h"
#include "game/state/battle/battle.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tilemap.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/newgame.h"
#include "game/ui/tileview/battletileview.h"
#include "data_paths.h"
#include "ratio_report.h"
#include "support/battle_screen_world.h"
#include "support/form_recording_renderer.h"
#include "support/logcapture.h"
#include "support/screen_harness.h"
#include <SDL_keycode.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
using namespace Vantorel;
using Rec = TestSupport::FormRecordingRenderer;

constexpr unsigned TicksPerFrame = 4;
constexpr int SideSize = 30;

struct World
{
	std::unique_ptr<TestSupport::ScreenHarness> harness;
	std::shared_ptr<GameState> state = std::make_shared<GameState>();
	std::shared_ptr<BattleTileView> view;
	// The whole battle screen on the same battle: its update (at speed 3), its map and its forms.
	std::shared_ptr<BattleView> screen;
	std::string problem;

	World()
	{
		TestSupport::ScreenHarnessOptions options;
		options.cd = Bench::fromEnvironment("VANTOREL_SYNTHETIC_CD", "build/ci/synthetic_cd/full") / "cd";
		options.extractedData = Bench::fromEnvironment("VANTOREL_PIPELINE_DATA", "build/ci/pipeline/data");
		if (!std::filesystem::exists(options.cd) || !std::filesystem::exists(options.extractedData))
		{
			problem = "no synthetic CD or extracted data (run ctest -R pipeline.extraction in build/ci)";
			return;
		}
		options.options = {"--Game.ModPath=" + (options.extractedData / "mods").string(), "--Game.Mods=base",
		                   "--Vantorel.NewFeature.SeedRng=0"};
		harness = std::make_unique<TestSupport::ScreenHarness>(options);
		harness->framework().setupModDataPaths();
		harness->push(std::make_shared<MainMenu>());
		harness->framework().queueStageCommand(
		    StageCmd(StageCmd::Command::Push, makeNewGameLoadingScreen(state, false, false)));
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
		while (!harness->topAs<CityView>() && std::chrono::steady_clock::now() < deadline)
			if (!harness->step())
				break;
		if (!harness->topAs<CityView>() || state->player_bases.empty())
		{
			problem = "the campaign did not reach its city screen";
			return;
		}
		beginDefence();
	}

	// The player's base attacked by 30 aliens of the first downed crew's type, held by 30 agents.
	void beginDefence()
	{
		const auto base = state->player_bases.begin()->second;
		std::map<StateRef<AgentType>, int> attackers;
		for (const auto &[id, type] : state->vehicle_types)
			if (type && !type->crew_downed.empty())
			{
				attackers[type->crew_downed.begin()->first] = SideSize;
				break;
			}
		auto agents = TestSupport::newPlayerAgents(*state, SideSize);
		if (attackers.empty() || static_cast<int>(agents.size()) != SideSize)
		{
			problem = "no alien crew or no soldiers in the data";
			return;
		}
		Battle::beginBattle(*state, false, state->getAliens(), agents, &attackers, nullptr, nullptr, {},
		                    base->building);
		if (!state->current_battle)
		{
			problem = "no battle begun";
			return;
		}
		auto &battle = *state->current_battle;
		battle.setMode(Battle::Mode::RealTime);
		Battle::enterBattle(*state);
		view = std::make_shared<BattleTileView>(*battle.map, Vec3<int>{48, 24, 40}, Vec2<int>{8, 8},
		                                        TileViewMode::Isometric, battle.battleViewScreenCenter, *state);
		view->setZLevel(battle.battleViewZLevel);
		view->setLayerDrawingMode(1);
		std::printf("battle: map %d x %d x %d, %zu units\n", battle.map->size.x, battle.map->size.y,
		            battle.map->size.z, battle.units.size());
		screen = std::make_shared<BattleView>(state);
		harness->push(screen);
		harness->step(2);
		screen->setUpdateSpeed(3);
		// What a frame of each mode logs (a log record costs far more than a sprite).
		for (auto mode : {TileViewMode::Isometric, TileViewMode::Strategy})
		{
			TestSupport::LogCapture log;
			view->setViewMode(mode);
			Rec counter;
			view->renderBattle(counter);
			const auto records = log.records();
			std::printf("%s frame: %zu log records%s%s\n", mode == TileViewMode::Isometric ? "isometric" : "strategy",
			            records.size(), records.empty() ? "" : ", the first: ",
			            records.empty() ? "" : records.front().text.c_str());
		}
	}
};

World &world()
{
	static World w;
	return w;
}

bool ready(benchmark::State &s)
{
	if (!world().view)
	{
		s.SkipWithError(world().problem.c_str());
		return false;
	}
	return true;
}

// Times frames of a stage built on the battle tile view: `frame` runs one, after five untimed
// frames that upload the mode's images; the map's draw calls of a frame are counted.
template <typename Frame>
void timedFrames(benchmark::State &s, BattleTileView &view, TileViewMode mode, const char *counter, Frame frame)
{
	view.setViewMode(mode);
	auto &r = *Framework::getInstance().renderer;
	for (int i = 0; i < 5; i++)
	{
		view.renderBattle(r);
		r.flush();
	}
	for (auto _ : s)
	{
		frame();
		r.flush();
	}
	Rec calls;
	view.renderBattle(calls);
	s.counters[counter] = static_cast<double>(calls.calls.size());
}

// The frame: 4 battle ticks, the view's update (scrolling, colour cycle) and the map drawn, flushed.
void viewFrame(benchmark::State &s, TileViewMode mode)
{
	if (!ready(s))
		return;
	auto &w = world();
	timedFrames(s, *w.view, mode, "draw_calls", [&w] {
		w.state->current_battle->update(*w.state, TicksPerFrame);
		w.view->update();
		w.view->renderBattle(*Framework::getInstance().renderer);
	});
}

// The baseline: the battle's 4 ticks and the frame's sprites drawn straight to the renderer.
void directFrame(benchmark::State &s, TileViewMode mode)
{
	if (!ready(s))
		return;
	auto &w = world();
	w.view->setViewMode(mode);
	Rec recorded;
	w.view->renderBattle(recorded);
	auto &r = *Framework::getInstance().renderer;
	for (auto _ : s)
	{
		w.state->current_battle->update(*w.state, TicksPerFrame);
		r.clear(Colour(0, 0, 0, 0));
		recorded.replay(r);
		r.flush();
	}
	s.counters["draw_calls"] = static_cast<double>(recorded.calls.size());
}

// The battle screen's frame: its update (the ticks of speed 3, the panel) and its render (the map
// and the forms), flushed.
void screenFrame(benchmark::State &s, TileViewMode mode)
{
	if (!ready(s))
		return;
	auto &w = world();
	timedFrames(s, *w.screen, mode, "map_draw_calls", [&w] {
		w.screen->update();
		w.screen->render();
	});
}

void BM_BattleTileViewFrameIsometric(benchmark::State &s) { viewFrame(s, TileViewMode::Isometric); }
void BM_BattleViewFrameIsometric(benchmark::State &s) { screenFrame(s, TileViewMode::Isometric); }
void BM_BattleViewFrameStrategy(benchmark::State &s) { screenFrame(s, TileViewMode::Strategy); }
void BM_DirectFrameIsometric(benchmark::State &s) { directFrame(s, TileViewMode::Isometric); }
void BM_BattleTileViewFrameStrategy(benchmark::State &s) { viewFrame(s, TileViewMode::Strategy); }
void BM_DirectFrameStrategy(benchmark::State &s) { directFrame(s, TileViewMode::Strategy); }

BENCHMARK(BM_BattleTileViewFrameIsometric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectFrameIsometric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleTileViewFrameStrategy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectFrameStrategy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleViewFrameIsometric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleViewFrameStrategy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
	if (!TestSupport::ScreenHarness::displayAvailable())
	{
		std::printf("battleview_bench needs an X display (Xvfb): skipped\n");
		return 0;
	}
	const int rc = Vantorel::Bench::runWithRatios(
	    argc, argv,
	    {{"BM_BattleTileViewFrameIsometric", "BM_DirectFrameIsometric"},
	     {"BM_BattleTileViewFrameStrategy", "BM_DirectFrameStrategy"},
	     {"BM_BattleViewFrameIsometric", "BM_DirectFrameIsometric"},
	     {"BM_BattleViewFrameStrategy", "BM_DirectFrameStrategy"}});
	std::printf("aims: each ratio at most 1.30x and each battle frame at most 8 ms\n");
	world().screen.reset();
	world().view.reset();
	world().harness.reset();
	return rc;
}
