/*
 * Runs the built Vantorel_SerializationTool as a separate process in a scratch directory and
 * checks its exit code, messages and output. The tests write input states with
 * GameState::saveGame, start the tool through run(), then read the result back as text
 * (documentsOf, readFileText) or as a state (loadGame). parent() and changed() supply the two
 * worlds that the merge and patch tests tell apart: difficulty 1 against 3, and two facilities
 * against three.
 */
#include "framework/image.h"
#include "framework/serialization/serialize.h"
#include "game/state/city/doodad.h"
#include "game/state/gamestate.h"
#include "support/process.h"
#include "support/tempdir.h"
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace Vantorel
{
namespace
{

namespace fs = std::filesystem;
using namespace TestSupport;

// Only this prefix of the help text is looked for, so the rest of the help can change without
// touching the tests.
const std::string Usage = "Usage: Vantorel_SerializationTool";

// Keys are paths relative to `dir`, so two trees with different roots compare equal when their
// files match. Empty directories leave no trace in the map.
std::map<std::string, std::string> documentsOf(const fs::path &dir)
{
	std::map<std::string, std::string> documents;
	for (const auto &entry : fs::recursive_directory_iterator(dir))
		if (entry.is_regular_file())
			documents[fs::relative(entry.path(), dir).string()] = readFileText(entry.path());
	return documents;
}

// GoogleTest builds a new fixture object for each test, so files written to `dir` by one test are
// not seen by the next.
class SerializationToolTest : public ::testing::Test
{
  protected:
	TempDir dir;

	// The directory listing in the replacement test counts this "home" entry, so a rename here
	// must be made there too.
	void SetUp() override { fs::create_directories(dir / "home"); }

	ProcessResult run(const std::vector<std::string> &arguments)
	{
		const auto home = (dir / "home").string();
		// HOME and XDG_DATA_HOME point into the scratch directory to keep the user's own settings
		// and data out of the run. The error tests pass relative outputs such as o1 and look for
		// them under `dir`, so they rely on dir.path() being the working directory.
		return runBuiltProgram("Vantorel_SerializationTool", arguments, dir.path(),
		                       {{"HOME", home}, {"XDG_DATA_HOME", home + "/.local/share"}, {"SDL_AUDIODRIVER", "dummy"}});
	}

	// A parent world: a difficulty, a clock and a map of facilities.
	static std::shared_ptr<GameState> parent()
	{
		auto state = std::make_shared<GameState>();
		state->difficulty = 1;
		// The patch test expects the text "5000" to be absent from the patch, so a new clock value
		// must be changed there as well.
		state->gameTime = GameClock(5000);
		state->initial_facilities["FACILITYTYPE_LAB"] = 2;
		state->initial_facilities["FACILITYTYPE_HANGAR"] = 1;
		return state;
	}
	// The same world with a changed difficulty and one more facility.
	static std::shared_ptr<GameState> changed()
	{
		// Each call of parent() builds a new state, so the edits below do not reach the states
		// other callers hold. The clock and the first two facilities stay equal, and a patch
		// between the two worlds must leave them out.
		auto state = parent();
		state->difficulty = 3;
		state->initial_facilities["FACILITYTYPE_STORE"] = 4;
		return state;
	}
	// Without a reference the state is saved against an empty one, which gives a full save; with a
	// reference only the differences are written.
	fs::path writeState(const std::string &name, const GameState &state, bool pack,
	                    const GameState *reference = nullptr)
	{
		const GameState empty;
		// ASSERT_TRUE cannot be used in a function that returns a value, so a failed save is
		// recorded here and the test goes on to its next step.
		EXPECT_TRUE(state.saveGame((dir / name).string(), reference ? *reference : empty, pack, true));
		return dir / name;
	}
};

// Directory to zip (the default form) and back gives the same documents.
TEST_F(SerializationToolTest, ConvertsBetweenDirectoryAndZip)
{
	const auto source = writeState("source", *changed(), false);
	const auto zipped = dir / "out.zip";
	auto result = run({source.string(), "--output=" + zipped.string()});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	ASSERT_TRUE(fs::is_regular_file(zipped));

	const auto back = dir / "back";
	result = run({zipped.string(), "--output=" + back.string(), "--pack=0"});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	ASSERT_TRUE(fs::is_directory(back));
	// The comparison is by text, so the tool's default formatting has to match what writeState
	// produced, not just the values.
	EXPECT_EQ(documentsOf(back), documentsOf(source));

	// Compact form: one line per document, the same state.
	const auto compact = dir / "compact";
	result = run({zipped.string(), "--output=" + compact.string(), "--pack=0", "--pretty=0"});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	// A line break, two spaces and an opening bracket mark an indented child element; finding none
	// shows that the indentation is off.
	EXPECT_EQ(readFileText(compact / "gamestate.xml").find("\n  <"), std::string::npos);
	GameState loaded;
	ASSERT_TRUE(loaded.loadGame(compact.string()));
	EXPECT_EQ(loaded.difficulty, 3);
	EXPECT_EQ(loaded.initial_facilities.size(), 3u);
}

// The second input applies over the first; with the first as the parent, the output is a patch
// holding only the differences, which applied over the parent gives the merged world.
TEST_F(SerializationToolTest, MergesTwoInputsAndMakesAPatchAgainstAParent)
{
	const auto base = writeState("base.zip", *parent(), true);
	const auto parentState = parent();
	// Saved against the parent, this input carries only difficulty 3 and the store facility; the
	// rest of the merged world must come from the first input.
	const auto patchIn = writeState("patch_in", *changed(), false, parentState.get());

	const auto merged = dir / "merged";
	auto result = run({base.string(), patchIn.string(), "--output=" + merged.string(), "--pack=0"});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	{
		GameState state;
		ASSERT_TRUE(state.loadGame(merged.string()));
		EXPECT_EQ(state.difficulty, 3);
		EXPECT_EQ(state.gameTime.getTicks(), 5000u);
		EXPECT_EQ(state.initial_facilities.size(), 3u);
	}

	const auto patch = dir / "patch";
	result = run({base.string(), patchIn.string(), "--delta=" + base.string(), "--output=" + patch.string(),
	              "--pack=0"});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	const auto text = readFileText(patch / "gamestate.xml");
	EXPECT_NE(text.find("<difficulty>3</difficulty>"), std::string::npos) << text;
	EXPECT_NE(text.find("FACILITYTYPE_STORE"), std::string::npos) << text;
	// These are equal in both worlds. The search covers the whole document, so even an empty
	// gameTime element would fail the test.
	for (const char *unchanged : {"FACILITYTYPE_LAB", "FACILITYTYPE_HANGAR", "5000", "gameTime"})
		EXPECT_EQ(text.find(unchanged), std::string::npos) << unchanged << "\n" << text;

	// The patch is loaded into a filled state on purpose: the clock and the two old facilities
	// must survive, and the count must go from two to three.
	auto state = parent();
	ASSERT_TRUE(state->loadGame(patch.string()));
	EXPECT_EQ(state->difficulty, 3);
	EXPECT_EQ(state->gameTime.getTicks(), 5000u);
	EXPECT_EQ(state->initial_facilities.size(), 3u);
	EXPECT_EQ(state->initial_facilities.at("FACILITYTYPE_STORE"), 4u);
}

// A directory output over an existing directory replaces it whole, as saves are written:
// documents of the earlier output (a section the new state lacks) are gone, and nothing is left
// beside it.
TEST_F(SerializationToolTest, ADirectoryOutputReplacesAnExistingDirectoryWhole)
{
	const auto input = writeState("in.zip", *changed(), true);
	// The control: the same input written to a path that does not exist yet. Later outputs over an
	// old directory must equal it document for document.
	const auto fresh = dir / "fresh";
	auto result = run({input.string(), "--output=" + fresh.string(), "--pack=0"});
	ASSERT_EQ(result.exitCode, 0) << result.output;

	const auto out = dir / "out";
	writeState("out", *parent(), false);
	dir.write("out/stale_section.xml", "<stale_section><difficulty>9</difficulty></stale_section>");
	// One stale document lies in a subdirectory, so clearing just the top level would not be
	// enough.
	dir.write("out/agents/old_agent.xml", "<old_agent/>");
	result = run({input.string(), "--output=" + out.string(), "--pack=0"});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	EXPECT_EQ(documentsOf(out), documentsOf(fresh));

	// The same over a directory given with a trailing separator, and a zip over a directory.
	dir.write("out/stale_section.xml", "<stale_section/>");
	result = run({input.string(), "--output=" + out.string() + "/", "--pack=0"});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	EXPECT_EQ(documentsOf(out), documentsOf(fresh));
	// Without --pack=0 the output is a zip, so here a file has to take the place of a directory of
	// the same name.
	result = run({input.string(), "--output=" + out.string()});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	EXPECT_TRUE(fs::is_regular_file(out));
	GameState loaded;
	ASSERT_TRUE(loaded.loadGame(out.string()));
	EXPECT_EQ(loaded.difficulty, 3);

	std::vector<std::string> names;
	for (const auto &entry : fs::directory_iterator(dir.path()))
		names.push_back(entry.path().filename().string());
	// directory_iterator gives entries in no fixed order. After sorting, a temporary or backup
	// name left beside the output would show up as an extra entry.
	std::sort(names.begin(), names.end());
	EXPECT_EQ(names, (std::vector<std::string>{"fresh", "home", "in.zip", "out"}));
}

// Resource strings (images here) pass through a conversion unchanged, with no CD at hand: the
// tool never decodes them.
TEST_F(SerializationToolTest, ResourceStringsPassThroughWithoutTheCd)
{
	auto state = parent();
	auto doodad = std::make_shared<DoodadType>();
	auto image = std::make_shared<LazyImage>();
	const std::string resource = "PCK:nowhere/none.pck:nowhere/none.tab:7";
	image->path = resource;
	doodad->frames.push_back(DoodadFrame{image, 3});
	state->doodad_types["DOODAD_TEST"] = doodad;
	const auto input = writeState("in", *state, false);
	const auto out = dir / "out";
	const auto result = run({input.string(), "--output=" + out.string(), "--pack=0"});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	// All documents are joined so that the test does not depend on which of them holds the doodad
	// types.
	std::string all;
	for (const auto &[name, text] : documentsOf(out))
		all += text;
	EXPECT_NE(all.find(resource), std::string::npos) << all;
}

// The tool stands on the game state, the core and the archives: it needs no window, renderer,
// sound or video library.
TEST_F(SerializationToolTest, NeedsNoWindowSoundOrVideoLibraries)
{
	if (std::system("command -v readelf >/dev/null 2>&1") != 0)
		GTEST_SKIP() << "needs readelf";
	const auto listing = dir / "needed.txt";
	// readelf -d lists the libraries the executable itself names, not those that its libraries
	// load in turn.
	ASSERT_EQ(std::system(("readelf -d '" + builtProgram("Vantorel_SerializationTool").string() + "' > '" +
	                       listing.string() + "'")
	                          .c_str()),
	          0);
	const std::string text = readFileText(listing);
	// Without this check an empty or unexpected listing would let the searches below pass with
	// nothing tested.
	ASSERT_NE(text.find("(NEEDED)"), std::string::npos) << text;
	// The names are matched as prefixes, so libSDL2 also catches libSDL2_mixer.
	for (const char *library : {"libSDL2", "libGL", "libOpenGL", "libEGL", "libavcodec", "libavformat", "libavutil"})
		EXPECT_EQ(text.find(library), std::string::npos) << library << "\n" << text;
}

// Wrong arguments must end with exit code 1, the message on standard error and the help on
// standard output.
TEST_F(SerializationToolTest, UsageErrorsPrintTheMessageAndTheHelp)
{
	const auto input = writeState("in.zip", *parent(), true);
	struct Case
	{
		std::vector<std::string> arguments;
		std::string message;
	};
	// With no arguments both the output and the inputs are missing, and the output message is the
	// one expected, so the tool has to check the output first.
	const std::vector<Case> cases = {
	    {{input.string()}, "Must provide output path\n"},
	    {{"--output=out.zip"}, "Must provide at least one input\n"},
	    {{}, "Must provide output path\n"},
	    {{"a", "b", "c", "--output=out.zip"}, "Only 2 inputs are supported right now\n"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(::testing::PrintToString(c.arguments));
		const auto result = run(c.arguments);
		EXPECT_EQ(result.exitCode, 1);
		EXPECT_NE(result.standardError.find(c.message), std::string::npos) << result.standardError;
		EXPECT_NE(result.standardOutput.find(Usage), std::string::npos) << result.standardOutput;
		// For the case without inputs the message must stand at position 0 of standard error; for
		// the other cases it must be absent (npos), so one mistake does not bring up the other
		// message.
		EXPECT_EQ(result.standardError.find("Must provide at least one input"),
		          c.message.find("at least") == std::string::npos ? std::string::npos : 0u);
	}
	const auto tooMany = run({"a", "b", "c", "d", "--output=out.zip"});
	EXPECT_EQ(tooMany.exitCode, 1);
	EXPECT_FALSE(fs::exists(dir / "out.zip"));
}

TEST_F(SerializationToolTest, FailuresAfterStartEndWithOne)
{
	const auto input = writeState("in.zip", *parent(), true);
	const auto missing = (dir / "missing.zip").string();
	// "blocker" is a regular file, so a path such as blocker/out.zip has no directory to be
	// created in and the write must fail.
	dir.write("blocker", "a file");
	struct Case
	{
		std::vector<std::string> arguments;
		std::string message;
	};
	const std::vector<Case> cases = {
	    {{missing, "--output=o1"}, "Failed to load input file \"" + missing + "\""},
	    {{input.string(), missing, "--output=o2"}, "Failed to load second input file \"" + missing + "\""},
	    {{input.string(), "--delta=" + missing, "--output=o3"}, "Failed to load delta gamestate \"" + missing + "\""},
	    // An output that cannot be written is a failure too.
	    {{input.string(), "--output=" + (dir / "blocker/out.zip").string()}, "Failed to write output gamestate to"},
	    {{input.string(), "--pack=0", "--output=" + (dir / "blocker/out").string()},
	     "Failed to write output gamestate to"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(::testing::PrintToString(c.arguments));
		const auto result = run(c.arguments);
		EXPECT_EQ(result.exitCode, 1);
		EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
	}
	// A failed load must not leave an output behind, not even an empty one.
	for (const char *name : {"o1", "o2", "o3"})
		EXPECT_FALSE(fs::exists(dir / name)) << name;
}

} // namespace
} // namespace Vantorel
