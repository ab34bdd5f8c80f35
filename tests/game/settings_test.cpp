#include "support/config.h"
#include "support/process.h"
#include "support/startup_cd.h"
#include "support/tempdir.h"
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace Vantorel
{

namespace
{

using namespace TestSupport;

// The game program's command line and settings file, run as a user would: in a working
// directory of its own, with its preference directory below the test's temporary home.
class GameSettingsTest : public ::testing::Test
{
  protected:
	TempDir root;
	std::filesystem::path work = root / "work";
	std::filesystem::path portableSettings = work / "Vantorel_settings.conf";
	std::filesystem::path preferenceSettings = root / "home" / "Vantorel" / "settings.conf";

	void SetUp() override
	{
		std::filesystem::create_directories(work);
		std::filesystem::create_directories(root / "home");
	}

	void portable() { root.write("work/portable.txt", std::string()); }

	ProcessResult run(const std::vector<std::string> &arguments)
	{
		return runBuiltProgram("Vantorel", arguments, work,
		                       {{"XDG_DATA_HOME", (root / "home").string()},
		                        {"SDL_AUDIODRIVER", "dummy"},
		                        // The GL driver's allocations confuse the child's leak check.
		                        {"ASAN_OPTIONS", "detect_leaks=0"}});
	}

	// A few frames on the fixture CD, then the program ends by itself.
	ProcessResult play(const std::vector<std::string> &arguments)
	{
		if (!fixture)
			fixture = writeStartupFixture(root / "fixture");
		return run(overrideOptions({"--Framework.FrameLimit=3", "--Logger.dialogLevel=0",
		                            "--Framework.CD=" + fixture->cuePath.string(),
		                            "--Framework.Data=" + fixture->dataDir.string()},
		                           arguments));
	}

	std::optional<StartupFixture> fixture;
};

bool needsDisplay() { return getenv("DISPLAY") == nullptr; }

} // namespace

TEST_F(GameSettingsTest, HelpAndMalformedInputEndWithExitCodeOne)
{
	struct Case
	{
		const char *what;
		std::vector<std::string> arguments;
		std::string settings;
		std::string error;
	};
	const Case cases[] = {
	    {"help", {"--help"}, "", ""},
	    {"short help", {"-h"}, "", ""},
	    {"a value that is no number", {"--Framework.Screen.Width=abc"}, "", "Failed to parse options: \""},
	    {"a missing value", {"--Framework.Screen.Width"}, "", "Failed to parse options: \""},
	    {"a repeated option", {"--Game.SkipIntro=1", "--Game.SkipIntro=0"}, "", "Failed to parse options: \""},
	    {"an unregistered key in the file", {}, "[Framework]\nNoSuchOption=1\n", "Failed to parse config options: \""},
	    {"a bad value in the file", {}, "[Framework.Screen]\nWidth=wide\n", "Failed to parse config options: \""},
	    {"binary junk in the file", {}, std::string("\xff\xfe[\x00=\x01\n", 7), "Failed to parse config options: \""},
	};
	portable();
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		std::filesystem::remove(portableSettings);
		if (!c.settings.empty())
			root.write("work/Vantorel_settings.conf", c.settings);
		const auto result = run(c.arguments);
		EXPECT_EQ(result.exitCode, 1) << result.output;
		EXPECT_NE(result.output.find("Usage: Vantorel [options]\n"), std::string::npos) << result.output;
		for (const char *group : {"Config options:", "Framework.Screen options:", "Vantorel.NewFeature options:"})
			EXPECT_NE(result.output.find(group), std::string::npos) << group;
		if (!c.error.empty())
		{
			EXPECT_NE(result.output.find(c.error), std::string::npos) << result.output;
		}
		// A refused start neither creates nor changes the settings file, nor opens the log.
		EXPECT_EQ(std::filesystem::exists(portableSettings), !c.settings.empty());
		if (!c.settings.empty())
		{
			EXPECT_EQ(readFileText(portableSettings), c.settings);
		}
		EXPECT_FALSE(std::filesystem::exists(work / "log.txt"));
	}
}

TEST_F(GameSettingsTest, ValuesTheFileNamesSurviveARunAndTheCommandLineOverridesThem)
{
	if (needsDisplay())
		GTEST_SKIP() << "needs an X display (Xvfb)";
	portable();
	// With no file, nothing is written: values given on the command line are not persisted.
	auto result = play({"--Framework.Screen.Width=640"});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	EXPECT_FALSE(std::filesystem::exists(portableSettings));
	EXPECT_NE(readFileText(work / "log.txt").find("OPTION \"Framework.Screen.Width\" = 640"), std::string::npos);

	// The command line overrides the file, and that value is what the file then keeps.
	const std::string named = "[Framework.Screen]\nWidth=800\n[Game]\nMods=base\n";
	root.write("work/Vantorel_settings.conf", "[Framework.Screen]\nWidth=1024\n[Game]\nMods=base\n");
	result = play({"--Framework.Screen.Width=800", "--Game.SkipIntro=1"});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	EXPECT_EQ(readFileText(portableSettings), named);

	// The next run starts from it; Config.Save=0 leaves it as it is.
	result = play({"--Config.Save=0", "--Framework.Screen.Height=480"});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	EXPECT_NE(readFileText(work / "log.txt").find("OPTION \"Framework.Screen.Width\" = 800"), std::string::npos);
	EXPECT_EQ(readFileText(portableSettings), named);
	EXPECT_FALSE(std::filesystem::exists(preferenceSettings));
}

TEST_F(GameSettingsTest, WithoutPortableModeTheSettingsLiveInThePreferenceDirectory)
{
	if (needsDisplay())
		GTEST_SKIP() << "needs an X display (Xvfb)";
	root.write("home/Vantorel/settings.conf", "[Framework.Screen]\nHeight=600\n");
	const auto result = play({"--Framework.Screen.Height=480"});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	EXPECT_EQ(readFileText(preferenceSettings), "[Framework.Screen]\nHeight=480\n");
	EXPECT_FALSE(std::filesystem::exists(portableSettings));
	EXPECT_FALSE(std::filesystem::exists(work / "log.txt"));
}

} // namespace Vantorel
