/*
 * Tests the option store from start-up to saving: which source wins for a value, what is written
 * back and in what form, which input is refused, and how options are visited. The fixture points
 * Config.File at a settings file in a temporary directory, and the tests then work through the
 * shared config() object and the global Options. That state belongs to the whole process, so a
 * test begins with a fresh parse or a reset. A parse returning true means that start-up must stop,
 * which is why a successful set-up asserts false.
 */
#include "framework/configfile.h"
#include "framework/options.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantorel
{

namespace
{

using TestSupport::LogCapture;
using TestSupport::parseTestOptions;
using TestSupport::readFileText;

// A settings file in a fresh directory, read and written by the store.
class ConfigFileTest : public ::testing::Test
{
  protected:
	TestSupport::TempDir dir;
	// Declared after dir because members are initialised in declaration order and this path is
	// built from dir.
	std::filesystem::path settings = dir / "settings.conf";

	bool parseWith(std::vector<std::string> arguments)
	{
		// Each parse made through the fixture names the test's own file and turns reading on, so
		// no settings from elsewhere take part. The test's arguments follow these two.
		arguments.insert(arguments.begin(), {"--Config.File=" + settings.string(), "--Config.Read=1"});
		return parseTestOptions(arguments);
	}
	void writeSettings(const std::string &text) { dir.write("settings.conf", text); }
};

} // namespace

TEST_F(ConfigFileTest, PrecedenceIsSetValueThenCommandLineThenFileThenDefault)
{
	writeSettings("[Framework.Screen]\nWidth=1024\nHeight=600\n[Game]\nSkipIntro=1\n");
	// Width is 1024 in the file and 800 on the command line, so 800 wins. Height is in the file
	// alone and gives 600. The frame rate is in neither, so its default of 60 remains.
	ASSERT_FALSE(parseWith({"--Framework.Screen.Width=800"}));
	EXPECT_EQ(Options::screenWidthOption.get(), 800);
	EXPECT_EQ(Options::screenHeightOption.get(), 600);
	EXPECT_TRUE(Options::skipIntroOption.get());
	EXPECT_EQ(Options::targetFPSOption.get(), 60);

	Options::screenHeightOption.set(480);
	// A value set through the option object is read here through the store by its key: both are
	// views of the same value.
	EXPECT_EQ(config().getInt("Framework.Screen.Height"), 480);

	ASSERT_TRUE(config().save());
	// The command line's value replaces the file's for an option the file named.
	EXPECT_EQ(readFileText(settings),
	          "[Framework.Screen]\nHeight=480\nWidth=800\n[Game]\nSkipIntro=1\n");
}

TEST_F(ConfigFileTest, CommandLineOnlyValuesAndDefaultsAreNotWritten)
{
	ASSERT_FALSE(parseWith({"--Game.SkipIntro=1"}));
	EXPECT_TRUE(Options::skipIntroOption.get());
	// Having nothing to write counts as success, and no empty file is created. The fixture's own
	// Config.File and Config.Read arguments are left out for the same reason as SkipIntro.
	EXPECT_TRUE(config().save());
	EXPECT_FALSE(std::filesystem::exists(settings));

	// A value set at run time is written, while SkipIntro, still known from the command line
	// alone, stays out of the file.
	Options::screenModeOption.set("fullscreen");
	ASSERT_TRUE(config().save());
	EXPECT_EQ(readFileText(settings), "[Framework.Screen]\nMode=fullscreen\n");
}

TEST_F(ConfigFileTest, SavedFileIsSortedAndReadsBackTheSameValues)
{
	ASSERT_FALSE(parseWith({}));
	// The keys are set out of order and must come out sorted. The last dot splits section from
	// name: Vantorel.Cheat.HostilesMultiplier goes to [Vantorel.Cheat] as HostilesMultiplier, and
	// Framework.Language to [Framework].
	ASSERT_TRUE(config().set("Framework.Screen.Width", 1024));
	ASSERT_TRUE(config().set("Framework.Audio.GlobalGain", 15));
	ASSERT_TRUE(config().set("Game.SkipIntro", true));
	ASSERT_TRUE(config().set("Vantorel.Cheat.HostilesMultiplier", 0.5f));
	ASSERT_TRUE(config().set("Vantorel.Mod.SceneryRepairCostFactor", 1.0f));
	// Only the first equals sign of a line separates name from value, so the one inside this text
	// has to survive the round trip.
	ASSERT_TRUE(config().set("Game.Load", "my save = the best one"));
	// An empty text is a value like any other and is written as a line with nothing after the
	// equals sign.
	ASSERT_TRUE(config().set("Framework.Language", ""));
	ASSERT_TRUE(config().save());
	EXPECT_EQ(readFileText(settings), "[Framework]\n"
	                                  "Language=\n"
	                                  "[Framework.Audio]\n"
	                                  "GlobalGain=15\n"
	                                  "[Framework.Screen]\n"
	                                  "Width=1024\n"
	                                  "[Game]\n"
	                                  "Load=my save = the best one\n"
	                                  "SkipIntro=1\n"
	                                  "[Vantorel.Cheat]\n"
	                                  "HostilesMultiplier=0.5\n"
	                                  "[Vantorel.Mod]\n"
	                                  "SceneryRepairCostFactor=1\n");

	// Parses the file just saved, so the values below have made the whole trip through its text
	// form.
	ASSERT_FALSE(parseWith({}));
	EXPECT_EQ(Options::screenWidthOption.get(), 1024);
	EXPECT_EQ(Options::audioGlobalGainOption.get(), 15);
	EXPECT_TRUE(Options::skipIntroOption.get());
	EXPECT_EQ(Options::hostilesMultiplierOption.get(), 0.5f);
	EXPECT_EQ(Options::loadGameOption.get(), "my save = the best one");
	EXPECT_EQ(Options::languageOption.get(), "");
}

TEST_F(ConfigFileTest, ValuesThatWouldReadBackDifferentlyKeepTheFileValue)
{
	writeSettings("[Game]\nLoad=saves/first.save\n");
	ASSERT_FALSE(parseWith({}));
	LogCapture capture;
	// The file reader drops comments and trims blanks: such texts cannot be written.
	ASSERT_TRUE(config().set("Game.Load", "saves/#2.save"));
	ASSERT_TRUE(config().set("Game.Mods", " base"));
	ASSERT_TRUE(config().set("Game.ModPath", "mods\t"));
	ASSERT_TRUE(config().set("Game.Save.Directory", "./my saves"));
	ASSERT_TRUE(config().save());
	// The three refusals are the text with #, the one with a leading blank and the one with a
	// trailing tab. The blank inside "./my saves" survives reading, so that value is written.
	EXPECT_EQ(capture.count(LogLevel::Error), 3u);
	// A refused value does not delete what the file had: Load keeps its old line. Mods and ModPath
	// had no line and get none.
	EXPECT_EQ(readFileText(settings), "[Game]\nLoad=saves/first.save\n[Game.Save]\nDirectory=./my saves\n");
	// The running program still sees what was set.
	EXPECT_EQ(Options::loadGameOption.get(), "saves/#2.save");

	// With nothing else to write, a refused value leaves no file behind.
	std::filesystem::remove(settings);
	ASSERT_FALSE(parseWith({}));
	ASSERT_TRUE(config().set("Game.Load", "saves/#3.save"));
	EXPECT_TRUE(config().save());
	EXPECT_FALSE(std::filesystem::exists(settings));
}

TEST_F(ConfigFileTest, SettersRefuseWhatWouldBreakTheNextStart)
{
	ASSERT_FALSE(parseWith({}));
	struct Case
	{
		const char *what;
		// Kept as a function so that the call runs inside the loop, after the log capture for its
		// case has begun.
		std::function<bool()> set;
		const char *message;
	};
	// Types must match exactly: the int 1 is refused for a bool option instead of being taken as
	// true. A line break is refused at once because a value has to fit on one line of the file.
	const Case cases[] = {
	    {"unregistered key", [] { return config().set("Framework.Screen.Widht", 10); },
	     "Option \"Framework.Screen.Widht\" not registered"},
	    {"line feed", [] { return config().set("Game.Load", "a\nb"); }, "line break"},
	    {"carriage return", [] { return config().set("Game.Load", "a\rb"); }, "line break"},
	    {"int for a bool", [] { return config().set("Game.SkipIntro", 1); }, "cannot take a int value"},
	    {"text for an int", [] { return config().set("Framework.Screen.Width", "wide"); },
	     "cannot take a string value"},
	    {"the help flag", [] { return config().set("help", true); }, "cannot take a bool value"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		LogCapture capture;
		EXPECT_FALSE(c.set());
		EXPECT_TRUE(capture.contains(LogLevel::Error, c.message));
	}
	// Refused values leave nothing behind: there is nothing to save, and Game.Load still has its
	// empty default.
	EXPECT_TRUE(config().save());
	EXPECT_FALSE(std::filesystem::exists(settings));
	EXPECT_EQ(Options::loadGameOption.get(), "");
}

TEST_F(ConfigFileTest, FileErrorsStopStartUp)
{
	// In order: an unknown name, text for an int, a name given twice, a section header never
	// closed, and a line that assigns nothing. An unknown name is fatal here, whereas on the
	// command line it only gives a warning.
	const char *files[] = {
	    "[Game]\nNoSuchOption=1\n",
	    "[Framework.Screen]\nWidth=wide\n",
	    "[Framework.Screen]\nWidth=1\nWidth=2\n",
	    "[Game\nSkipIntro=1\n",
	    "just some words\n",
	};
	for (const char *file : files)
	{
		SCOPED_TRACE(file);
		writeSettings(file);
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		EXPECT_TRUE(parseWith({}));
		const std::string err = testing::internal::GetCapturedStderr();
		const std::string out = testing::internal::GetCapturedStdout();
		// Searching backwards from position 0 can match only at the start, so this tests for a
		// prefix. The word "config" sets a file error apart from a command line error.
		EXPECT_EQ(err.rfind("Failed to parse config options: \"", 0), 0u) << err;
		EXPECT_NE(out.find("Usage: VantorelTest [options]"), std::string::npos);
	}
}

TEST_F(ConfigFileTest, FilesSavedByWindowsEditorsAreRead)
{
	struct Case
	{
		const char *what;
		std::string file;
		int width;
	};
	// The mark must not become part of the first section header, nor the carriage return part of
	// the number. The last two files set no width, so the default of 1280 is expected; a lone line
	// feed is one byte, less than the three bytes of the mark.
	const Case cases[] = {
	    {"byte order mark", "\xEF\xBB\xBF[Framework.Screen]\nWidth=1024\n", 1024},
	    {"byte order mark and CR LF line ends", "\xEF\xBB\xBF[Framework.Screen]\r\nWidth=900\r\n", 900},
	    {"only a byte order mark", "\xEF\xBB\xBF", 1280},
	    {"shorter than a byte order mark", "\n", 1280},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		writeSettings(c.file);
		ASSERT_FALSE(parseWith({}));
		EXPECT_EQ(Options::screenWidthOption.get(), c.width);
	}
}

TEST_F(ConfigFileTest, CommandLineErrorsStopStartUp)
{
	// Repeating an option is an error here too, not a case of the last one winning. The word
	// "stray" fails because no positional argument was declared for this parse.
	const std::vector<std::vector<std::string>> lines = {
	    {"--Framework.Screen.Width=abc"},
	    {"--Framework.Screen.Width"},
	    {"--Framework.Screen.Width=1", "--Framework.Screen.Width=2"},
	    {"--Game.SkipIntro=maybe"},
	    {"stray"},
	    // An ambiguous option holding the parser's own placeholder: its message never ended.
	    {"--G=1%canonical_option%", "--Game.SkipIntro=0"},
	};
	for (const auto &line : lines)
	{
		SCOPED_TRACE(line.front());
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		EXPECT_TRUE(parseWith(line));
		const std::string err = testing::internal::GetCapturedStderr();
		const std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(err.rfind("Failed to parse options: \"", 0), 0u) << err;
		EXPECT_NE(out.find("Usage: VantorelTest [options]"), std::string::npos);
	}
}

TEST_F(ConfigFileTest, UnknownCommandLineOptionsAreIgnoredWithAWarning)
{
	LogCapture capture;
	// The unknown option does not end the parse: the width after it must still take effect.
	ASSERT_FALSE(parseWith({"--No.Such=1", "--Framework.Screen.Width=640"}));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Ignoring option \"--No.Such=1\""));
	EXPECT_EQ(Options::screenWidthOption.get(), 640);
}

TEST_F(ConfigFileTest, HelpStopsAfterTheFileWasRead)
{
	for (const char *flag : {"-h", "--help"})
	{
		SCOPED_TRACE(flag);
		writeSettings("[Framework.Screen]\nWidth=1024\n");
		testing::internal::CaptureStdout();
		// True means stop here, not failure: nothing is wrong with the input, but the program
		// should end after the help. The width checked below shows that the settings file was read
		// all the same.
		EXPECT_TRUE(parseWith({flag}));
		const std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(out.rfind("Usage: VantorelTest [options]\n", 0), 0u);
		EXPECT_NE(out.find("Framework.Screen options:\n"), std::string::npos);
		EXPECT_EQ(Options::screenWidthOption.get(), 1024);
	}
}

TEST_F(ConfigFileTest, ParsingTwiceIsRefused)
{
	ASSERT_FALSE(parseWith({}));
	LogCapture capture;
	const char *argv[] = {"VantorelTest"};
	// Calls the store directly, since it accepts one parse until it is reset. The parseTestOptions
	// helper can be used repeatedly in a process.
	EXPECT_TRUE(config().parseOptions(1, argv));
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Already parsed options"));
}

TEST_F(ConfigFileTest, VisitListsLiveOptionObjectsInRegistrationOrderWithTheirValues)
{
	// Options of some program of ours that no list names, registered before parsing.
	resetConfigForTesting();
	// Constructing an option registers it with the store, so these objects come after the reset
	// and before the parse. They have to stay alive for as long as the test expects to see them
	// visited.
	ConfigOptionInt fresh("VisitTest", "Fresh", "Registered by the test", 7);
	ConfigOptionString other("VisitTest", "Other", "Registered by the test", "x");
	// With an empty section the key is the bare name, without a leading dot.
	ConfigOptionBool unnamed("", "visitFlag", "Registered by the test, without a section", true);
	writeSettings("[Config]\nSave=0\n[VisitTest]\nFresh=9\n");
	ASSERT_FALSE(parseTestOptions({"--Config.File=" + settings.string(), "--Config.Read=1",
	                               "--No.Such=1", "--VisitTest.Other=y", "positional value"},
	                              "VantorelTest",
	                              [] { config().addPositionalArgument("visit_input", "A positional"); }));
	ASSERT_EQ(config().getString("visit_input"), "positional value");

	struct Visited
	{
		UString key;
		// Empty when the option is registered but has no value, as happens for one created after
		// the parse.
		std::optional<ConfigValue> value;
	};
	const auto visit = []
	{
		std::vector<Visited> visited;
		config().visitOptions([&](const ConfigOption &option, const std::optional<ConfigValue> &value)
		                      { visited.push_back({option.getKey(), value}); });
		return visited;
	};
	const auto find = [](const std::vector<Visited> &visited, const UString &key)
	{
		return std::find_if(visited.begin(), visited.end(), [&](const Visited &v) { return v.key == key; });
	};

	auto visited = visit();
	// The program's own options number 136, and the three above follow at 136, 137 and 138 because
	// they registered last. Adding or removing an option of the program shifts these numbers and
	// the totals further down.
	ASSERT_EQ(visited.size(), 139u);
	EXPECT_EQ(visited.front().key, "Framework.Data");
	EXPECT_EQ(visited[136].key, "VisitTest.Fresh");
	EXPECT_EQ(visited[137].key, "VisitTest.Other");
	EXPECT_EQ(visited[138].key, "visitFlag");
	// The three values come from three sources: 9 from the file, "y" from the command line and
	// true from the default.
	EXPECT_EQ(visited[136].value, ConfigValue(9));
	EXPECT_EQ(visited[137].value, ConfigValue(UString("y")));
	EXPECT_EQ(visited[138].value, ConfigValue(true));
	EXPECT_EQ(find(visited, "Framework.Screen.Width")->value, ConfigValue(1280));
	// The store's own keys (one of them read from the file), a positional argument and an
	// unknown command-line key are no options.
	for (const char *key : {"Config.Save", "Config.Read", "Config.File", "help", "visit_input", "No.Such"})
		EXPECT_EQ(find(visited, key), visited.end()) << key;

	// The dump shows them like every other option, an option without a section by its name.
	{
		LogCapture capture;
		Options::dumpOptions();
		EXPECT_TRUE(capture.contains(LogLevel::Info, "OPTION \"VisitTest.Fresh\" = 9"));
		EXPECT_TRUE(capture.contains(LogLevel::Info, "OPTION \"VisitTest.Other\" = \"y\""));
		EXPECT_TRUE(capture.contains(LogLevel::Info, "OPTION \"visitFlag\" = true"));
		EXPECT_FALSE(capture.containsText("Config."));
		// One record for each visited option, so the dump neither skips nor repeats any.
		EXPECT_EQ(capture.count(LogLevel::Info), 139u);
	}

	// Set at run time: the visit sees the new value.
	fresh.set(11);
	// The vector returned by visit() lives until the end of this statement, so the iterator into
	// it may be used here but must not be stored.
	EXPECT_EQ(find(visit(), "VisitTest.Fresh")->value, ConfigValue(11));

	// Registered after parsing: visited, but without a value. (A key of its own for each run:
	// once registered, a key is known to every later parse of the process.)
	static int run = 0;
	const UString lateName = "Late" + std::to_string(run++);
	const UString lateKey = "VisitTest." + lateName;
	{
		LogCapture capture;
		ConfigOptionFloat late("VisitTest", lateName, "Registered after parsing", 1.5f);
		visited = visit();
		// The 139 from before and the late one, which comes last because the order is that of
		// registration.
		ASSERT_EQ(visited.size(), 140u);
		EXPECT_EQ(visited.back().key, lateKey);
		EXPECT_FALSE(visited.back().value);
	}
	// Gone with its object; made again, it is visited again (its key stayed registered).
	visited = visit();
	EXPECT_EQ(find(visited, lateKey), visited.end());
	{
		LogCapture capture;
		ConfigOptionFloat again("VisitTest", lateName, "Registered after parsing", 1.5f);
		// The key outlives its object, so the new object is reported as a duplicate. As no other
		// live object holds the key, it is nevertheless the one that gets visited.
		EXPECT_TRUE(capture.contains(LogLevel::Error, "Option \"" + lateKey + "\" registered twice"));
		visited = visit();
		EXPECT_NE(find(visited, lateKey), visited.end());
	}
}

TEST(ConfigFileReadTest, ASecondObjectOfAKeyIsNotVisitedTwiceNorTakesTheFirstsPlace)
{
	resetConfigForTesting();
	ConfigOptionInt first("VisitTwice", "Key", "First", 1);
	// Held in an optional so that the test can destroy it while the first object lives on.
	std::optional<ConfigOptionInt> second;
	{
		LogCapture capture;
		second.emplace("VisitTwice", "Key", "Second", 2);
		EXPECT_TRUE(capture.contains(LogLevel::Error, "Option \"VisitTwice.Key\" registered twice"));
	}
	ASSERT_FALSE(parseTestOptions());
	// Collects addresses rather than keys, because both objects have the same key and only the
	// address shows which one was visited.
	const auto visitedObjects = []
	{
		std::vector<const ConfigOption *> objects;
		config().visitOptions([&](const ConfigOption &option, const std::optional<ConfigValue> &)
		                      {
			                      if (option.getKey() == "VisitTwice.Key")
				                      objects.push_back(&option);
		                      });
		return objects;
	};
	EXPECT_EQ(visitedObjects(), std::vector<const ConfigOption *>{&first});
	// Destroying the second object leaves the first one's record as it was.
	second.reset();
	EXPECT_EQ(visitedObjects(), std::vector<const ConfigOption *>{&first});
	// The value comes from the first registration's default of 1, not from the second's 2.
	EXPECT_EQ(first.get(), 1);
}

TEST(ConfigFileReadTest, ReadsBeforeParsingAndReadsOfMissingKeysFail)
{
	// Earlier tests in the same process may have parsed already, and the reset takes the store
	// back to its unparsed state.
	resetConfigForTesting();
	{
		LogCapture capture;
		EXPECT_THROW(Options::screenWidthOption.get(), std::exception);
		EXPECT_THROW(config().getString("Game.Load"), std::exception);
		// Unlike getString, get reports a missing value by an empty result and does not throw.
		EXPECT_FALSE(config().get("Game.Load"));
		EXPECT_EQ(config().describe("Game", "Load"), "");
		// One error for each of the four reads above, including the two that do not throw. The
		// count is taken before save() so that nothing it logs can change the number.
		EXPECT_EQ(capture.count(LogLevel::Error), 4u);
		EXPECT_TRUE(capture.contains(LogLevel::Error, "Not yet parsed options"));
		EXPECT_FALSE(config().save());
	}

	ASSERT_FALSE(parseTestOptions());
	LogCapture capture;
	EXPECT_THROW(config().getInt("No.Such.Key"), std::exception);
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Option \"No.Such.Key\" not set"));
	// A key that has a value of another type fails differently from a missing key: the variant
	// holding the value throws.
	EXPECT_THROW(config().getBool("Framework.Screen.Width"), std::bad_variant_access);
	EXPECT_TRUE(config().get("Framework.Screen.Width"));
	// The help flag is registered, but without being given on the command line it has no value.
	EXPECT_FALSE(config().get("help"));
}

TEST(ConfigFileReadTest, LateRegistrationHasNoValue)
{
	ASSERT_FALSE(parseTestOptions());
	LogCapture capture;
	ConfigOptionInt late("Late", "Option", "Registered after parsing", 5);
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Adding option when already parsed"));
	// The default of 5 does not help: defaults become values during the parse, so an option
	// registered afterwards has none and reading it throws.
	EXPECT_THROW(late.get(), std::exception);
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Option \"Late.Option\" not set"));
}

TEST(ConfigFileReadTest, DescribeMatchesByPrefix)
{
	ASSERT_FALSE(parseTestOptions());
	EXPECT_EQ(config().describe("Framework.Screen", "Width"), "Initial screen width (in pixels)");
	// The start of a name is enough to find the description, while an unknown section gives an
	// empty text instead of an error.
	EXPECT_EQ(config().describe("Framework.Screen", "Wid"), "Initial screen width (in pixels)");
	EXPECT_EQ(config().describe("No.Section", "Width"), "");
}

TEST(ConfigFileSettingsPathTest, ProgramNameAndPortableMode)
{
	TestSupport::TempDir dir;
	// The working directory belongs to the whole process and decides whether portable.txt is
	// found, so it is changed for this test and put back at the end.
	const auto previous = std::filesystem::current_path();
	std::filesystem::current_path(dir.path());

	// The program name is what follows the last slash or backslash, without ".exe": this path and
	// the two below all give "Vantorel".
	ASSERT_FALSE(parseTestOptions({}, "C:\\Games\\Vantorel.exe"));
	EXPECT_EQ(config().getProgramName(), "Vantorel");
	const UString prefPath = config().getString("Config.File");
	EXPECT_NE(prefPath.find("/Vantorel/settings.conf"), std::string::npos) << prefPath;

	ASSERT_FALSE(parseTestOptions({}, "/usr/games/Vantorel"));
	EXPECT_EQ(config().getProgramName(), "Vantorel");

	dir.write("portable.txt", "");
	{
		LogCapture capture;
		ASSERT_FALSE(parseTestOptions({}, "./bin/Vantorel.exe"));
		EXPECT_TRUE(capture.contains(LogLevel::Info, "portable mode set"));
	}
	// In portable mode the settings path is relative, made from the program name, instead of lying
	// in a directory for the program.
	EXPECT_EQ(config().getString("Config.File"), "Vantorel_settings.conf");

	std::filesystem::current_path(previous);
}

TEST_F(ConfigFileTest, FailedSaveLeavesTheOldFileAndNoTemporaryFiles)
{
	ASSERT_FALSE(parseWith({}));
	ASSERT_TRUE(config().set("Framework.Screen.Width", 1024));

	// The target is a directory: the rename fails, nothing is left behind.
	std::filesystem::create_directory(dir / "taken.conf");
	// Config.File is an option like the rest, so setting it redirects the next save without
	// another parse.
	ASSERT_TRUE(config().set("Config.File", (dir / "taken.conf").string()));
	testing::internal::CaptureStderr();
	EXPECT_FALSE(config().save());
	EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to write config file"), std::string::npos);

	// The parent "directory" is a file.
	dir.write("plain", "x");
	ASSERT_TRUE(config().set("Config.File", (dir / "plain" / "settings.conf").string()));
	testing::internal::CaptureStderr();
	EXPECT_FALSE(config().save());
	EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Failed to write config file \"", 0), 0u);

	size_t entries = 0;
	for (auto &entry : std::filesystem::directory_iterator(dir.path()))
	{
		(void)entry;
		entries++;
	}
	// Only taken.conf and plain are left: settings.conf was never written, and neither failed save
	// leaves a temporary file.
	EXPECT_EQ(entries, 2u);

	// A missing parent directory is created.
	ASSERT_TRUE(config().set("Config.File", (dir / "new" / "dir" / "settings.conf").string()));
	ASSERT_TRUE(config().save());
	EXPECT_NE(readFileText(dir / "new" / "dir" / "settings.conf").find("Width=1024"), std::string::npos);
}

TEST_F(ConfigFileTest, RewritingKeepsTheAccessRightsOfTheFile)
{
	namespace fs = std::filesystem;
	using fs::perms;
	struct Case
	{
		const char *what;
		// Empty means that no file exists before the save.
		std::optional<perms> before;
		perms after;
	};
	// A new file becomes readable for everyone and writable for its owner (0644), but a file that
	// was private (0600) must not be opened up by rewriting it.
	const Case cases[] = {
	    {"a new file", std::nullopt, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read},
	    {"a private file", perms::owner_read | perms::owner_write, perms::owner_read | perms::owner_write},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		// Each case starts without a file, so the one saved by the case before cannot lend its
		// rights. Removing a missing file is not an error.
		fs::remove(settings);
		if (c.before)
		{
			writeSettings("[Game]\nSkipIntro=0\n");
			fs::permissions(settings, *c.before);
		}
		ASSERT_FALSE(parseWith({}));
		ASSERT_TRUE(config().set("Game.SkipIntro", true));
		ASSERT_TRUE(config().save());
		EXPECT_EQ(readFileText(settings), "[Game]\nSkipIntro=1\n");
		EXPECT_EQ(fs::status(settings).permissions(), c.after);
	}
}

TEST_F(ConfigFileTest, ALinkedSettingsFileStaysALink)
{
	namespace fs = std::filesystem;
	dir.write("dotfiles/settings.conf", "[Game]\nSkipIntro=0\n");
	fs::create_symlink(dir / "dotfiles/settings.conf", settings);
	ASSERT_FALSE(parseWith({}));
	ASSERT_TRUE(config().set("Game.SkipIntro", true));
	ASSERT_TRUE(config().save());
	// symlink_status examines the link itself; status would follow it and report on the target.
	EXPECT_TRUE(fs::is_symlink(fs::symlink_status(settings)));
	EXPECT_EQ(readFileText(dir / "dotfiles/settings.conf"), "[Game]\nSkipIntro=1\n");
	size_t entries = 0;
	for (auto &entry : fs::directory_iterator(dir / "dotfiles"))
	{
		(void)entry;
		entries++;
	}
	EXPECT_EQ(entries, 1u) << "no temporary file is left beside the target";
}

TEST_F(ConfigFileTest, APipeOrDeviceIsWrittenInPlaceNotReplaced)
{
	namespace fs = std::filesystem;
	const auto pipe = dir / "pipe.conf";
	ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
	// A reader that does not wait for the writer, so the save can open the pipe.
	const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
	ASSERT_GE(reader, 0);
	ASSERT_FALSE(parseWith({}));
	ASSERT_TRUE(config().set("Config.File", pipe.string()));
	ASSERT_TRUE(config().set("Game.SkipIntro", true));
	EXPECT_TRUE(config().save());
	EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
	char buffer[512] = {};
	// The save has finished by now and its short text waits in the pipe's buffer, so one thread
	// can do both the writing and the reading.
	const ssize_t n = ::read(reader, buffer, sizeof(buffer));
	::close(reader);
	// Config.File is written this time because it was set at run time, not just given on the
	// command line. A failed or empty read turns into an empty text and fails the comparison.
	EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0),
	          "[Config]\nFile=" + pipe.string() + "\n[Game]\nSkipIntro=1\n");
}

namespace
{

// Given to parseTestOptions as a set-up step, since positionals have to be declared before the
// parse. Their order here decides which argument goes to which name.
void declareImageDumpPositionals()
{
	config().addPositionalArgument("image_string", "Image to dump");
	config().addPositionalArgument("output_file", "Output PNG path");
}

} // namespace

TEST(ConfigFilePositionalTest, PositionalArgumentsFillInOrder)
{
	{
		LogCapture capture;
		ASSERT_FALSE(parseTestOptions({"PCK:a.pck:a.tab:3", "out.png"}, "VantorelTest", declareImageDumpPositionals));
		EXPECT_EQ(capture.count(LogLevel::Warning), 0u);
	}
	EXPECT_EQ(config().getString("image_string"), "PCK:a.pck:a.tab:3");
	EXPECT_EQ(config().getString("output_file"), "out.png");
	testing::internal::CaptureStdout();
	config().showHelp();
	EXPECT_EQ(testing::internal::GetCapturedStdout().rfind(
	              "Usage: VantorelTest [options] image_string output_file\n", 0),
	          0u);

	LogCapture capture;
	config().addPositionalArgument("late", "Declared too late");
	const auto records = capture.records();
	ASSERT_EQ(records.size(), 1u);
	EXPECT_EQ(records[0].level, LogLevel::Error);
	EXPECT_EQ(records[0].text, "Adding option when already parsed");
	EXPECT_NE(records[0].prefix.find("ConfigFileImpl::addPositionalArgument"), std::string::npos)
	    << records[0].prefix;
	// Listed in the usage line, with an empty value: the parser did not know it.
	testing::internal::CaptureStdout();
	config().showHelp();
	EXPECT_NE(testing::internal::GetCapturedStdout().find("image_string output_file late\n"), std::string::npos);
	EXPECT_FALSE(config().get("late"));
}

TEST(ConfigFilePositionalTest, MissingPositionalsAreEmptyAndExtraOnesFail)
{
	ASSERT_FALSE(parseTestOptions({"only-one"}, "VantorelTest", declareImageDumpPositionals));
	EXPECT_EQ(config().getString("image_string"), "only-one");
	// A declared positional without an argument reads as an empty text, while reading an unknown
	// key throws.
	EXPECT_EQ(config().getString("output_file"), "");

	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	EXPECT_TRUE(parseTestOptions({"a", "b", "c"}, "VantorelTest", declareImageDumpPositionals));
	EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Failed to parse options: ", 0), 0u);
	// The text is not needed, but the capture has to be ended before the next one may begin.
	testing::internal::GetCapturedStdout();

	// A reset forgets the positionals: the game's command line takes none.
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	EXPECT_TRUE(parseTestOptions({"a"}));
	testing::internal::GetCapturedStderr();
	testing::internal::GetCapturedStdout();
}

} // namespace Vantorel
