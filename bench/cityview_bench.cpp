// A frame of the city screen under Xvfb: the game advanced 6 ticks (speed 4), the tab refresh
// and the city drawn, in isometric and in strategy mode, against the game's 6 ticks alone plus
// the renderer drawing the same sprite list directly. Prints the ratio of each pair and the
// draw calls of a frame; and the frame against the direct drawing plus one picture of the panel's
// size (the cost of a cached panel). Every timed frame ends when its picture is complete (as the
// buffer swap waits for it), so that no case leaves the software rasteriser's work to a later
// one. Options "--Framework.…" choose the renderer and window size (640 x 480 by default).
// Needs $DISPLAY (Xvfb); aims: at most 1.3x the baseline and 8 ms of the main thread's CPU.
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include "game/state/city/city.h"
#include "game/state/city/scenery.h"
#include "game/state/gamestate.h"
#include "game/ui/city/cityview.h"
#include "ratio_report.h"
#include "support/city_text.h"
#include "support/form_recording_renderer.h"
#include "support/screen_harness.h"
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vantorel;
using Rec = TestSupport::FormRecordingRenderer;

struct World
{
	std::unique_ptr<TestSupport::ScreenHarness> harness;
	TestSupport::TextCity text;
	std::shared_ptr<CityView> view;
};

// Options of the screen given on the command line ("--Framework.Renderers=GL_2_0",
// "--Framework.Screen.Width=1280", …), taken out before the benchmark library reads the rest.
std::vector<std::string> &screenOptions()
{
	static std::vector<std::string> options;
	return options;
}

World &world()
{
	static World w = [] {
		World made;
		made.harness = std::make_unique<TestSupport::ScreenHarness>(TestSupport::ScreenHarnessOptions{{}, {}, screenOptions()});
		made.text = TestSupport::proceduralCity({100, 100, 8}, 8, 7);
		auto &state = *made.text.state;
		state.current_city = StateRef<City>(&state, made.text.city->id);
		int n = 0;
		for (auto &[id, type] : state.scenery_tile_types)
		{
			const Colour c(static_cast<uint8_t>(40 + 13 * n), static_cast<uint8_t>(200 - 7 * n), 90, 255);
			type->sprite = std::make_shared<RGBImage>(Vec2<unsigned>{64u, 48u}, c);
			type->strategySprite = std::make_shared<RGBImage>(Vec2<unsigned>{8u, 8u}, c);
			type->imageOffset = {32, 32};
			n++;
		}
		made.text.city->cityViewScreenCenter = {50, 50, 2};
		made.view = std::make_shared<CityView>(made.text.state);
		made.harness->push(made.view);
		made.harness->step(2);
		made.view->setUpdateSpeed(4);
		return made;
	}();
	return w;
}

void setMode(TileViewMode mode) { world().view->setViewMode(mode); }

// The end of a frame: everything handed to the renderer drawn, and the driver done with it.
void endFrame(Renderer &r)
{
	r.flush();
	using FinishFn = void (*)();
	static const auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
	if (finish)
		finish();
}

// Untimed frames of a mode first: they upload its images.
constexpr int WarmUpFrames = 5;

// The screen's frame: update (6 ticks, tab refresh) and render (the map and the forms), flushed.
void cityFrame(benchmark::State &s, TileViewMode mode, bool forms = true)
{
	auto &w = world();
	setMode(mode);
	auto &r = *Framework::getInstance().renderer;
	for (int i = 0; i < WarmUpFrames; i++)
	{
		w.view->update();
		w.view->render();
		endFrame(r);
	}
	for (auto _ : s)
	{
		w.view->update();
		if (forms)
			w.view->render();
		else
			w.view->renderCity(r);
		endFrame(r);
	}
	Rec counter;
	w.view->renderCity(counter);
	s.counters["draw_calls"] = static_cast<double>(counter.calls.size());
}

// The baseline: the game's 6 ticks and the same sprites drawn straight to the renderer. With
// `withPanel`, the aim's baseline: then one picture the size of the screen's panel (its form)
// drawn at the panel's place, as a screen would draw its cached panel.
void directFrame(benchmark::State &s, TileViewMode mode, bool withPanel = false)
{
	auto &w = world();
	setMode(mode);
	Rec recorded;
	w.view->renderCity(recorded);
	auto &r = *Framework::getInstance().renderer;
	const auto &form = *w.view->baseForm;
	sp<Surface> panel;
	if (withPanel)
	{
		panel = std::make_shared<Surface>(Vec2<unsigned>(form.Size));
		RendererSurfaceBinding binding(r, panel);
		r.clear(Colour(16, 16, 32, 255));
	}
	const auto frame = [&] {
		w.text.state->update(6);
		r.clear(Colour(0, 0, 0, 0));
		recorded.replay(r);
		if (panel)
			r.draw(panel, Vec2<float>(form.Location));
		endFrame(r);
	};
	for (int i = 0; i < WarmUpFrames; i++)
		frame();
	for (auto _ : s)
		frame();
	s.counters["draw_calls"] = static_cast<double>(recorded.calls.size() + (panel ? 1 : 0));
}

void BM_CityViewFrameIsometric(benchmark::State &s) { cityFrame(s, TileViewMode::Isometric); }
void BM_DirectFramePlusPanelIsometric(benchmark::State &s) { directFrame(s, TileViewMode::Isometric, true); }
void BM_DirectFramePlusPanelStrategy(benchmark::State &s) { directFrame(s, TileViewMode::Strategy, true); }
// The same without drawing the forms: what the map alone costs.
void BM_CityViewMapOnlyIsometric(benchmark::State &s) { cityFrame(s, TileViewMode::Isometric, false); }
void BM_CityViewMapOnlyStrategy(benchmark::State &s) { cityFrame(s, TileViewMode::Strategy, false); }
void BM_DirectFrameIsometric(benchmark::State &s) { directFrame(s, TileViewMode::Isometric); }
void BM_CityViewFrameStrategy(benchmark::State &s) { cityFrame(s, TileViewMode::Strategy); }
void BM_DirectFrameStrategy(benchmark::State &s) { directFrame(s, TileViewMode::Strategy); }

BENCHMARK(BM_CityViewFrameIsometric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectFrameIsometric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityViewFrameStrategy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectFrameStrategy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectFramePlusPanelIsometric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectFramePlusPanelStrategy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityViewMapOnlyIsometric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityViewMapOnlyStrategy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
	if (!TestSupport::ScreenHarness::displayAvailable())
	{
		std::printf("cityview_bench needs an X display (Xvfb): skipped\n");
		return 0;
	}
	int kept = 1;
	for (int i = 1; i < argc; i++)
		if (std::string(argv[i]).rfind("--Framework.", 0) == 0)
			screenOptions().push_back(argv[i]);
		else
			argv[kept++] = argv[i];
	argc = kept;
	const int rc = Vantorel::Bench::runWithRatios(
	    argc, argv,
	    {{"BM_CityViewFrameIsometric", "BM_DirectFrameIsometric"}, {"BM_CityViewFrameStrategy", "BM_DirectFrameStrategy"},
	     {"BM_CityViewMapOnlyIsometric", "BM_DirectFrameIsometric"},
	     {"BM_CityViewMapOnlyStrategy", "BM_DirectFrameStrategy"},
	     {"BM_CityViewFrameIsometric", "BM_DirectFramePlusPanelIsometric"},
	     {"BM_CityViewFrameStrategy", "BM_DirectFramePlusPanelStrategy"}},
	    [](const Vantorel::Bench::RatioReporter &figures) {
		    for (const char *mode : {"Isometric", "Strategy"})
		    {
			    const auto frame = figures.timePerIteration.find(std::string("BM_CityViewFrame") + mode);
			    const auto cpu = figures.cpuPerIteration.find(std::string("BM_CityViewFrame") + mode);
			    const auto base = figures.timePerIteration.find(std::string("BM_DirectFramePlusPanel") + mode);
			    if (frame == figures.timePerIteration.end() || cpu == figures.cpuPerIteration.end() ||
			        base == figures.timePerIteration.end() || base->second <= 0)
				    continue;
			    std::printf("whole frame vs direct draw + one panel blit, %s: %.2fx (%.2f ms against %.2f ms), "
			                "main-thread CPU %.2f ms\n",
			                mode, frame->second / base->second, frame->second, base->second, cpu->second);
		    }
	    });
	std::printf("aims: each ratio at most 1.30x and each city frame at most 8 ms of main-thread CPU\n");
	world().view.reset();
	world().harness.reset();
	return rc;
}
