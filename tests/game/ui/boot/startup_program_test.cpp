// The game as a newcomer's ./run.sh starts it with no classic CD: the synthetic CD, its
// extraction and the project's data directory, in a window under Xvfb. Start-up, the intro
// and the main menu must run without a single Error line.
#include "support/process.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace Vantorel
{
namespace
{

using namespace TestSupport;

// The lines of the output that the logger marks as errors ("E " first).
std::vector<std::string> errorLines(const std::string &output)
{
	std::vector<std::string> errors;
	std::istringstream in(output);
	for (std::string line; std::getline(in, line);)
		if (line.rfind("E ", 0) == 0)
			errors.push_back(line);
	return errors;
}

class StartupProgram : public ::testing::Test
{
  protected:
	TempDir root;

	void SetUp() override
	{
		if (!getenv("DISPLAY"))
			GTEST_SKIP() << "needs an X display (Xvfb)";
		std::filesystem::create_directories(root / "work");
		std::filesystem::create_directories(root / "home");
	}

	// The options ./run.sh gives the game on the synthetic CD, then the test's own.
	ProcessResult runAsRunShDoes(const std::vector<std::string> &extra)
	{
		const std::string synthetic = VANTOREL_SYNTHETIC_CD_DIR, extracted = VANTOREL_PIPELINE_DATA_DIR;
		std::vector<std::string> arguments = {"--Framework.CD=" + synthetic + "/cd",
		                                      "--Framework.Data=" + std::string(VANTOREL_BIN_DIR) + "/data:" + extracted,
		                                      "--Game.ModPath=" + extracted + "/mods"};
		arguments.insert(arguments.end(), extra.begin(), extra.end());
		return runBuiltProgram("Vantorel", arguments, root / "work",
		                       {{"XDG_DATA_HOME", (root / "home").string()},
		                        {"SDL_AUDIODRIVER", "dummy"},
		                        {"ASAN_OPTIONS", "detect_leaks=0"}});
	}
};

TEST_F(StartupProgram, TheIntroAndTheMainMenuRunWithoutAnError)
{
	// 400 frames at 60 a second: start-up, the two-second intro, the loading screen and the menu.
	const auto run = runAsRunShDoes({"--Framework.FrameLimit=400", "--Logger.dialogLevel=0", "--Config.Save=0"});
	ASSERT_EQ(run.exitCode, 0) << run.output;
	EXPECT_NE(run.output.find("Quitting hitting frame count limit of 400"), std::string::npos) << run.output;
	const auto errors = errorLines(run.output);
	EXPECT_TRUE(errors.empty()) << errors.size() << " error lines, the first: " << errors.front();
}

TEST_F(StartupProgram, SkippingTheIntroAlsoRunsWithoutAnError)
{
	const auto run = runAsRunShDoes(
	    {"--Framework.FrameLimit=200", "--Logger.dialogLevel=0", "--Config.Save=0", "--Game.SkipIntro=1"});
	ASSERT_EQ(run.exitCode, 0) << run.output;
	const auto errors = errorLines(run.output);
	EXPECT_TRUE(errors.empty()) << errors.size() << " error lines, the first: " << errors.front();
}

} // namespace
} // namespace Vantorel
