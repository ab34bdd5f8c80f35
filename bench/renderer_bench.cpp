// Draws 10,000 palette sprites of 32 x 32, all from one pack, into a 1280 x 720 surface per
// frame with each renderer in turn, on whatever GL this machine has (Mesa's software
// rasteriser under Xvfb in CI). Prints frames per second and draw calls per frame for both,
// and the ratio of the two frame rates.
#include "framework/image.h"
#include "framework/palette.h"
#include "framework/render/gl20/ogl_2_0_renderer.h"
#include "framework/render/gles30_v2/ogles_3_0_renderer_v2.h"
#include "framework/renderer.h"
#include "support/glwindow.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <random>

using namespace Vantorel;
using TestSupport::GLContextKind;
using TestSupport::GLTestWindow;

namespace
{

// Registers the same drawing routine once per renderer and compares what the two runs leave in the
// shared results map. drawSprites builds its own window, renderer and sprites, times whole frames
// and stores the draw calls; the reporter in main adds the frame rate once the library has worked
// it out. Both write under the renderer's factory name, so that name has to match in the
// registered case name, the factory argument and the lookups at the end.
constexpr int SpritesPerFrame = 10000;
constexpr int PackSize = 64;
const Vec2<unsigned> FrameSize = {1280, 720};

struct Result
{
	double framesPerSecond = 0;
	double drawCallsPerFrame = 0;
};
std::map<std::string, Result> results;

// The two renderers expose their counts differently, one as a field and one as a method. A
// renderer of any other class makes the reference cast throw std::bad_cast.
uint64_t drawCalls(Renderer &renderer)
{
	if (auto *gl2 = dynamic_cast<OGL20Renderer *>(&renderer))
		return gl2->getStats().drawCalls;
	return dynamic_cast<OGLES30Renderer &>(renderer).getStats().drawCalls();
}

void drawSprites(benchmark::State &state, const char *factoryName, GLContextKind kind)
{
	// The window can be small because the sprites go to a separate surface of FrameSize. Declared
	// first, it is destroyed after everything else here.
	GLTestWindow window(kind, {320, 180});
	if (!window.ok())
	{
		state.SkipWithError(window.error().c_str());
		return;
	}
	auto factories = createRendererFactories();
	auto renderer = factories.at(factoryName)->create();
	if (!renderer)
	{
		state.SkipWithError("renderer did not start");
		return;
	}
	auto palette = std::make_shared<Palette>();
	for (unsigned i = 0; i < 256; i++)
		palette->colours[i] = Colour(uint8_t(i), uint8_t(i * 3), uint8_t(255 - i), 255);
	std::vector<std::shared_ptr<PaletteImage>> pack;
	for (int n = 0; n < PackSize; n++)
	{
		auto image = std::make_shared<PaletteImage>(Vec2<unsigned>{32, 32});
		PaletteImageLock lock(image, ImageLockUse::Write);
		for (unsigned y = 0; y < 32; y++)
			for (unsigned x = 0; x < 32; x++)
				lock.set({x, y}, uint8_t((x + y + n) % 9 == 0 ? 0 : 1 + (x * y + n) % 255));
		pack.push_back(image);
	}
	// The fixed seed gives both renderers the same positions. The remainder keeps x within 0 to
	// 1247 and y within 0 to 687, so each sprite lies wholly inside the surface.
	std::mt19937 random(1234);
	std::vector<Vec2<float>> positions;
	for (int i = 0; i < SpritesPerFrame; i++)
		positions.push_back({float(random() % (FrameSize.x - 32)), float(random() % (FrameSize.y - 32))});
	auto target = std::make_shared<Surface>(FrameSize);
	renderer->setPalette(palette);

	auto frame = [&] {
		renderer->setSurface(target);
		renderer->clear(Colour(0, 0, 0, 255));
		for (int i = 0; i < SpritesPerFrame; i++)
			renderer->draw(pack[i % PackSize], positions[i]);
		renderer->setSurface(renderer->getDefaultSurface());
		renderer->flush();
		renderer->newFrame();
		window.finish();
	};
	frame(); // uploads and sheet packing happen once, outside the timing
	// The difference from this value leaves out the warm-up frame. It relies on the counter
	// running on across newFrame.
	const uint64_t callsBefore = drawCalls(*renderer);
	for (auto _ : state)
		frame();
	const double frames = double(state.iterations());
	const double calls = double(drawCalls(*renderer) - callsBefore) / frames;
	// Only the frame count is stored here; the library divides it by the elapsed time after the
	// run, which is why the reporter reads the rate.
	state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
	state.counters["draw_calls_per_frame"] = calls;
	state.counters["sprites_per_frame"] = SpritesPerFrame;
	results[factoryName].drawCallsPerFrame = calls;
	(void)window.takeGLErrors();
	// Palette, surface and images are let go before the renderer, and all of them while the window
	// still exists.
	renderer->setPalette(nullptr);
	target.reset();
	pack.clear();
	palette.reset();
	renderer.reset();
}

} // namespace

int main(int argc, char **argv)
{
	benchmark::RegisterBenchmark("Sprites10k/GL_2_0", drawSprites, "GL_2_0", GLContextKind::Desktop20)
	    ->Unit(benchmark::kMillisecond)
	    ->UseRealTime()
	    ->MinTime(2.0);
	benchmark::RegisterBenchmark("Sprites10k/GLES_3_0", drawSprites, "GLES_3_0", GLContextKind::Desktop30)
	    ->Unit(benchmark::kMillisecond)
	    ->UseRealTime()
	    ->MinTime(2.0);
	benchmark::Initialize(&argc, argv);

	struct Reporter : benchmark::ConsoleReporter
	{
		void ReportRuns(const std::vector<Run> &runs) override
		{
			for (const auto &run : runs)
			{
				const std::string name = run.benchmark_name();
				const size_t start = name.find('/') + 1;
				// Takes the part between the first two slashes:
				// "Sprites10k/GL_2_0/min_time:2.000/real_time" gives "GL_2_0".
				const std::string renderer = name.substr(start, name.find('/', start) - start);
				auto fps = run.counters.find("fps");
				if (fps != run.counters.end() && !run.error_occurred)
					results[renderer].framesPerSecond = fps->second.value;
			}
			ConsoleReporter::ReportRuns(runs);
		}
	} reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);

	for (auto &[name, result] : results)
		std::printf("%-9s %8.2f frames/s  %8.1f draw calls/frame (%d sprites)\n", name.c_str(),
		            result.framesPerSecond, result.drawCallsPerFrame, SpritesPerFrame);
	// A renderer that was skipped gets a zero entry here, and the test below then leaves out the
	// ratio.
	const auto &gl2 = results["GL_2_0"], &gles = results["GLES_3_0"];
	if (gl2.framesPerSecond > 0 && gles.framesPerSecond > 0)
		std::printf("GLES_3_0 / GL_2_0: %.2fx the frame rate, %.0fx fewer draw calls\n",
		            gles.framesPerSecond / gl2.framesPerSecond,
		            gles.drawCallsPerFrame > 0 ? gl2.drawCallsPerFrame / gles.drawCallsPerFrame : 0.0);
	benchmark::Shutdown();
	return 0;
}
