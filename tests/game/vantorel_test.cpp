#include "support/config.h"
#include "support/process.h"
#include "support/startup_cd.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace Vantorel
{

namespace
{

using namespace TestSupport;

// Position of the first occurrence of each text in turn, each after the one before; false with
// the first text missing or out of order.
::testing::AssertionResult inOrder(const std::string &output, const std::vector<std::string> &texts)
{
	size_t at = 0;
	for (auto &text : texts)
	{
		const auto found = output.find(text, at);
		if (found == std::string::npos)
			return ::testing::AssertionFailure() << "missing or out of order: \"" << text << "\"";
		at = found + text.size();
	}
	return ::testing::AssertionSuccess();
}

// The game program started as a user would, on the fixture CD image and data directory.
class GameProgramTest : public ::testing::Test
{
  protected:
	TempDir root;
	StartupFixture fixture;

	void SetUp() override
	{
		if (!getenv("DISPLAY"))
			GTEST_SKIP() << "needs an X display (Xvfb)";
		fixture = writeStartupFixture(root.path());
		std::filesystem::create_directories(root / "work");
		std::filesystem::create_directories(root / "home");
	}

	std::vector<std::string> gameArguments(const std::vector<std::string> &extra, const std::string &cd = "")
	{
		return overrideOptions({"--Framework.FrameLimit=120",
		                        "--Logger.dialogLevel=0",
		                        "--Framework.CD=" + (cd.empty() ? fixture.cuePath.string() : cd),
		                        "--Framework.Data=" + fixture.dataDir.string(),
		                        "--Game.ModPath=" + (fixture.dataDir / "mods").string(),
		                        "--Config.File=" + (root / "home/settings.conf").string()},
		                       extra);
	}

	std::map<std::string, std::string> gameEnvironment()
	{
		// The GL driver is unloaded before the leak check of the child runs, which then cannot
		// tell its allocations from ours; the framework tests check our leaks in-process.
		return {{"XDG_DATA_HOME", (root / "home").string()},
		        {"SDL_AUDIODRIVER", "dummy"},
		        {"ASAN_OPTIONS", "detect_leaks=0"}};
	}

	ProcessResult runGame(const std::vector<std::string> &extra, const std::string &cd = "")
	{
		return runBuiltProgram("Vantorel", gameArguments(extra, cd), root / "work", gameEnvironment());
	}

	// The log file, wherever the program wrote it below the temporary home or work directory.
	std::filesystem::path findLog(const std::filesystem::path &below)
	{
		for (auto &entry : std::filesystem::recursive_directory_iterator(below))
			if (entry.path().filename() == "log.txt")
				return entry.path();
		return {};
	}
};

TEST_F(GameProgramTest, RunsItsFramesAndShutsDownInOrder)
{
	const auto run = runGame({"--Config.Save=1"});
	ASSERT_EQ(run.exitCode, 0) << run.output;
	// Warnings and errors also go to the terminal.
	EXPECT_NE(run.output.find("Quitting hitting frame count limit of 120"), std::string::npos);

	const auto log = findLog(root / "home");
	ASSERT_FALSE(log.empty()) << "no log.txt in the preference directory";
	EXPECT_FALSE(std::filesystem::exists(root / "work/log.txt"));
	const auto logText = readFileText(log);
	// The file is opened by start-up itself: it holds the option dump and everything after.
	EXPECT_TRUE(inOrder(logText,
	                    {"Framework.CD", "Setting up locale", "to language path", "Locale info: Name",
	                     "Init display", "Created OpenGL context", "Using renderer: ", "Initialise Audio",
	                     "Using sound backend", "Program loop started",
	                     "Quitting hitting frame count limit of 120", "Destroying framework",
	                     "Shutdown Audio", "Stopping threadpool", "Clearing stages", "Saving config",
	                     "Shutdown Display", "SDL shutdown"}));
	EXPECT_EQ(logText.find("Starting framework"), std::string::npos);
	// The first screen mounts the mods and sets the icon shipped in the data directory.
	EXPECT_NE(logText.find("Loading mod data \"base\""), std::string::npos);
	EXPECT_EQ(logText.find("No window icon"), std::string::npos);
	EXPECT_EQ(logText.find("Failed to open \"music\""), std::string::npos);
}

TEST_F(GameProgramTest, PortableModeWritesTheLogInTheWorkingDirectory)
{
	root.write("work/portable.txt", std::string());
	const auto run = runGame({"--Framework.FrameLimit=1", "--Config.Read=0", "--Config.Save=0"});
	ASSERT_EQ(run.exitCode, 0) << run.output;
	ASSERT_TRUE(std::filesystem::exists(root / "work/log.txt"));
	EXPECT_TRUE(inOrder(readFileText(root / "work/log.txt"), {"Program loop started", "SDL shutdown"}));
}

TEST_F(GameProgramTest, WithoutAReadableCdItSaysSoAndStillRuns)
{
	const auto run = runGame({"--Framework.FrameLimit=5", "--Config.Read=0", "--Config.Save=0"},
	                         (root / "missing.cue").string());
	ASSERT_EQ(run.exitCode, 0) << run.output;
	EXPECT_TRUE(inOrder(readFileText(findLog(root / "home")),
	                    {"Failed to open \"music\" from the CD", "Program loop started",
	                     "Quitting hitting frame count limit of 5"}));
}

TEST_F(GameProgramTest, ClosingTheWindowEndsItCleanlyAndSavesTheConfiguration)
{
	const auto settings = root.write("home/settings.conf", std::string("[Framework.Screen]\nWidth=800\nHeight=600\n"));
	const auto before = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
	std::filesystem::last_write_time(settings, before);

	RunningProgram game("Vantorel",
	                    gameArguments({"--Framework.FrameLimit=0", "--Config.Read=1", "--Config.Save=1"}),
	                    root / "work", gameEnvironment());
	// Once the loop runs, a termination request reaches it as the window's close.
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	std::filesystem::path log;
	while (std::chrono::steady_clock::now() < deadline)
	{
		if (log.empty())
			log = findLog(root / "home");
		if (!log.empty() && readFileText(log).find("Program loop started") != std::string::npos)
			break;
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
	ASSERT_FALSE(log.empty());
	game.signal(SIGTERM);
	const auto run = game.wait();
	ASSERT_EQ(run.exitCode, 0) << run.output;
	EXPECT_TRUE(inOrder(readFileText(log), {"Program loop started", "Shutdown framework", "Clearing stages",
	                                        "Saving config", "SDL shutdown"}));
	EXPECT_EQ(readFileText(log).find("Quitting hitting frame count limit"), std::string::npos);
	EXPECT_GT(std::filesystem::last_write_time(settings), before);
	EXPECT_NE(readFileText(settings).find("Width=800"), std::string::npos);
}

TEST_F(GameProgramTest, AVideoSystemThatCannotStartEndsWithAFailure)
{
	auto environment = gameEnvironment();
	environment["SDL_VIDEODRIVER"] = "no-such-driver";
	const auto run = runBuiltProgram("Vantorel", gameArguments({"--Config.Read=0", "--Config.Save=0"}),
	                                 root / "work", environment);
	EXPECT_EQ(run.exitCode, 1) << run.output;
	EXPECT_NE(run.output.find("Cannot init SDL_VIDEO"), std::string::npos) << run.output;
	EXPECT_EQ(run.output.find("Program loop started"), std::string::npos);
}

TEST_F(GameProgramTest, HelpEndsBeforeTheFramework)
{
	const auto run = runGame({"--help"});
	EXPECT_EQ(run.exitCode, 1);
	EXPECT_EQ(run.output.find("Starting framework"), std::string::npos);
	EXPECT_NE(run.output.find("Framework.TargetFPS"), std::string::npos);
}

} // namespace

} // namespace Vantorel
