// The front end on the synthetic CD, in one run (needs an X display, e.g. Xvfb):
// - start-up to the main menu: the game program with the intro skipped, run until the menu has
//   been drawn a few frames, beside the same program stopped after its first frame (the
//   framework's own start-up and shutdown), wall time and peak resident memory of each;
// - a new campaign's task as the difficulty button runs it, split into the rules and mods
//   load, startGame with initState, the base placement with the organisations' step, and the
//   city screen's construction with its first frame (with an X display).
//     build/release/bin/frontend_bench
#include "framework/framework.h"
#include "game/state/gamestate.h"
#include "game/ui/city/cityview.h"
#include "pipeline/campaign.h"
#include "support/process.h"
#include "support/screen_harness.h"
#include "support/synthetic_cd.h"
#include "support/synthetic_cd_patch.h"
#include "support/tempdir.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Vantorel;

namespace
{

double secondsSince(std::chrono::steady_clock::time_point start)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The game started as ./run.sh starts it on the synthetic CD, stopped after the frames.
TestSupport::ProcessResult runGame(const std::filesystem::path &root, int frames, bool skipIntro)
{
	const std::string data = (root / "data").string();
	return TestSupport::runBuiltProgram(
	    "Vantorel",
	    {"--Framework.CD=" + (root / "cd").string(), "--Framework.Data=" + std::string(VANTOREL_BIN_DIR) + "/data:" + data,
	     "--Game.ModPath=" + data + "/mods", "--Framework.FrameLimit=" + std::to_string(frames),
	     "--Game.SkipIntro=" + std::string(skipIntro ? "1" : "0"), "--Logger.dialogLevel=0", "--Config.Save=0"},
	    root / "work", {{"XDG_DATA_HOME", (root / "home").string()}, {"SDL_AUDIODRIVER", "dummy"}});
}

void startupFigures(const std::filesystem::path &root)
{
	if (!getenv("DISPLAY"))
	{
		std::printf("start-up: skipped, no X display\n");
		return;
	}
	std::filesystem::create_directories(root / "work");
	std::filesystem::create_directories(root / "home");
	// Frame 1 boots, 2 is the video screen without video, 3 the loading screen, 4 the menu.
	constexpr int Runs = 5;
	double menu = 0, bare = 0;
	long menuKiB = 0, bareKiB = 0;
	for (int i = 0; i < Runs; i++)
	{
		const auto m = runGame(root, 8, true);
		const auto b = runGame(root, 1, true);
		if (m.exitCode != 0 || b.exitCode != 0)
		{
			std::printf("start-up: the game failed (%d, %d)\n%s\n", m.exitCode, b.exitCode, m.output.c_str());
			return;
		}
		menu += m.seconds / Runs, bare += b.seconds / Runs;
		menuKiB = std::max(menuKiB, m.peakKiB), bareKiB = std::max(bareKiB, b.peakKiB);
	}
	std::printf("%-44s %10s %14s\n", "start-up (mean of 5 runs)", "wall (s)", "peak RSS (MiB)");
	std::printf("%-44s %10.3f %14.1f   (aim: < 1.5 s)%s\n", "to the main menu, intro skipped (8 frames)", menu,
	            menuKiB / 1024.0, menu < 1.5 ? "" : "  MISSED");
	std::printf("%-44s %10.3f %14.1f\n", "the framework alone (1 frame)", bare, bareKiB / 1024.0);
	std::printf("%-44s %10.2f\n", "ratio menu / framework", bare > 0 ? menu / bare : 0.0);
}

void campaignFigures(const std::filesystem::path &root)
{
	const auto data = root / "data";
	TestSupport::parseCampaignOptions(data);
	TestSupport::PipelineHost host(data);
	std::shared_ptr<GameState> last;
	constexpr int Runs = 3;
	double mods = 0, start = 0, place = 0, cityScreen = 0;
	for (int i = 0; i < Runs; i++)
	{
		auto shared = std::make_shared<GameState>();
		GameState &state = *shared;
		state.host = &host;
		state.difficulty = 2;
		auto t = std::chrono::steady_clock::now();
		state.loadMods();
		mods += secondsSince(t) / Runs;
		t = std::chrono::steady_clock::now();
		const bool started = state.startGame();
		state.initState();
		start += secondsSince(t) / Runs;
		t = std::chrono::steady_clock::now();
		const bool placed = started && state.fillPlayerStartingProperty();
		state.setupNewGameOrganisations();
		place += secondsSince(t) / Runs;
		if (!placed)
		{
			state.host = nullptr;
			std::printf("\nthe campaign did not start on the extracted data\n");
			return;
		}
		state.host = nullptr;
		last = shared;
	}
	// The city screen needs a window and the forms: a framework on the same CD and data, made
	// once the campaigns are set up (the game's data is then read through it).
	std::unique_ptr<TestSupport::ScreenHarness> harness;
	if (getenv("DISPLAY"))
	{
		TestSupport::ScreenHarnessOptions options;
		options.cd = root / "cd";
		options.extractedData = data;
		harness = std::make_unique<TestSupport::ScreenHarness>(options);
		for (int i = 0; i < Runs; i++)
		{
			const auto t = std::chrono::steady_clock::now();
			auto view = makeCityViewForLoadedGame(last);
			if (!view)
			{
				std::printf("\nthe campaign has no city to show\n");
				return;
			}
			harness->push(view);
			harness->step(1);
			cityScreen += secondsSince(t) / Runs;
			harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
			harness->step(1);
		}
	}
	const double total = mods + start + place + cityScreen;
	std::printf("\n%-44s %10s %8s\n", "a new campaign's task (mean of 3)", "wall (s)", "share");
	std::printf("%-44s %10.3f %7.0f%%\n", "rules and mods load", mods, 100 * mods / total);
	std::printf("%-44s %10.3f %7.0f%%\n", "startGame and initState", start, 100 * start / total);
	std::printf("%-44s %10.3f %7.0f%%\n", "base placement and organisations", place, 100 * place / total);
	if (harness)
		std::printf("%-44s %10.3f %7.0f%%\n", "the city screen made and its first frame", cityScreen,
		            100 * cityScreen / total);
	else
		std::printf("%-44s %10s\n", "the city screen made and its first frame", "skipped, no X display");
	std::printf("%-44s %10.3f          (aim: < 3 s with the city screen)%s\n", "the task", total,
	            total < 3 ? "" : "  MISSED");
}

} // namespace

int main()
{
	TestSupport::TempDir dir;
	const auto root = dir.path() / "synthetic";
	const auto manifest = TestSupport::writeSyntheticCd(root);
	if (!TestSupport::writeStartingPatch(root, manifest))
	{
		std::printf("cannot write the starting patch\n");
		return 1;
	}
	const std::string data = (root / "data").string();
	const auto extraction = TestSupport::runBuiltProgram(
	    "Vantorel_DataExtractor",
	    {"--Framework.CD=" + (root / "cd").string(), "--Framework.Data=" + data, "--Extractor.output=" + data}, root);
	if (extraction.exitCode != 0)
	{
		std::printf("the extraction failed:\n%s\n", extraction.output.c_str());
		return 1;
	}
	std::printf("synthetic CD written and extracted in %.2f s\n\n", extraction.seconds);
	startupFigures(root);
	campaignFigures(root);
	return 0;
}
