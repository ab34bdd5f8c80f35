// Runs the framework's main loop for 600 frames at Framework.TargetFPS 60 with swap interval 0
// on a window (Xvfb is fine) and prints its wall and CPU time, next to a bare SDL
// clear-and-swap loop on the same fixed schedule. The loop should take 10.0 s of wall time and
// far less CPU time: it sleeps between frames instead of spinning.
#include "framework/framework.h"
#include "framework/stage.h"
#include "support/config.h"
#include "support/startup_cd.h"
#include "support/tempdir.h"
#include <SDL.h>
#include <SDL_opengl.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

using namespace Vantorel;

namespace
{

constexpr int Frames = 600;
constexpr int TargetFPS = 60;

// Counts the CPU time of the whole process, so threads started by the framework or by SDL are
// included. The value also holds everything spent since the process began, so callers take the
// difference of two readings.
double processCpuSeconds()
{
	timespec ts{};
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
	return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct Figures
{
	double wall = 0;
	double cpu = 0;
};

// With every callback empty, the measured time is what the main loop itself costs. It asks for no
// stage change and no quit, so the frame limit is what ends the run.
class IdleStage : public Stage
{
  public:
	void begin() override {}
	void pause() override {}
	void resume() override {}
	void finish() override {}
	void eventOccurred(Event *) override {}
	void update() override {}
	void render() override {}
	bool isTransition() override { return false; }
};

Figures runFramework(const TestSupport::StartupFixture &fixture)
{
	TestSupport::parseTestOptions({"--Logger.dialogLevel=0", "--Logger.FileLevel=1",
	                               "--Framework.CD=" + fixture.cuePath.string(),
	                               "--Framework.Data=" + fixture.dataDir.string(),
	                               "--Framework.TargetFPS=" + std::to_string(TargetFPS),
	                               "--Framework.SwapInterval=0",
	                               "--Framework.FrameLimit=" + std::to_string(Frames),
	                               "--Framework.AudioBackends=null"},
	                              "Vantorel");
	Framework fw("Vantorel", true);
	// Both clocks start after the framework is constructed and are read before it is destroyed,
	// which leaves start-up and shutdown out of the figures.
	const auto start = std::chrono::steady_clock::now();
	const double cpuStart = processCpuSeconds();
	fw.run(std::make_shared<IdleStage>());
	Figures figures;
	figures.cpu = processCpuSeconds() - cpuStart;
	figures.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	return figures;
}

// The same schedule by hand: clear, swap, sleep until the next due time.
Figures runBareLoop()
{
	SDL_Init(SDL_INIT_VIDEO);
	SDL_Window *window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
	                                      SDL_WINDOW_OPENGL);
	SDL_GLContext context = SDL_GL_CreateContext(window);
	SDL_GL_SetSwapInterval(0);
	// Integer division gives 16666 microseconds at 60 FPS, so 600 periods last 9.9996 s.
	const auto period = std::chrono::microseconds(1000000 / TargetFPS);
	const auto start = std::chrono::steady_clock::now();
	const double cpuStart = processCpuSeconds();
	// The first frame is due at once, so the 600th is due 599 periods after the start, at about
	// 9.983 s. A wall time slightly under 10 s, near -0.17%, is therefore normal here.
	auto next = start;
	for (int frame = 0; frame < Frames;)
	{
		auto now = std::chrono::steady_clock::now();
		if (now < next)
		{
			// Rounding up keeps a remainder below one millisecond from becoming a zero sleep that
			// would spin: 16.2 ms left sleeps for 17 ms. The clock is then checked again, and the
			// frame is counted only once it is due.
			std::this_thread::sleep_for(std::chrono::ceil<std::chrono::milliseconds>(next - now));
			continue;
		}
		// Advancing from the due time, not from the current time, keeps late wake-ups from adding
		// up. After a slow frame the next wait is shorter, or skipped until the schedule is caught
		// up.
		next += period;
		frame++;
		SDL_Event e;
		while (SDL_PollEvent(&e))
		{
		}
		glClearColor(0, 0, 0, 0);
		glClear(GL_COLOR_BUFFER_BIT);
		SDL_GL_SwapWindow(window);
	}
	Figures figures;
	figures.cpu = processCpuSeconds() - cpuStart;
	figures.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	SDL_GL_DeleteContext(context);
	SDL_DestroyWindow(window);
	SDL_Quit();
	return figures;
}

void print(const char *name, const Figures &f)
{
	// For 600 frames at 60 FPS this is 10 s, so a wall time of 10.05 s prints as +0.50%, and 0.5 s
	// of CPU time as about 5% of wall.
	const double expected = static_cast<double>(Frames) / TargetFPS;
	std::printf("%-22s wall %7.3f s (%+6.2f%% of %.1f s)  cpu %6.3f s (%5.1f%% of wall)\n", name, f.wall,
	            (f.wall - expected) / expected * 100.0, expected, f.cpu, f.cpu / f.wall * 100.0);
}

} // namespace

int main()
{
	if (!std::getenv("DISPLAY"))
	{
		std::printf("frame_pacing_bench needs an X display (start Xvfb and set DISPLAY)\n");
		return 1;
	}
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	TestSupport::TempDir root;
	const auto fixture = TestSupport::writeStartupFixture(root.path());
	std::printf("%d frames at %d FPS, swap interval 0\n", Frames, TargetFPS);
	print("Framework::run", runFramework(fixture));
	print("bare SDL clear+swap", runBareLoop());
	return 0;
}
