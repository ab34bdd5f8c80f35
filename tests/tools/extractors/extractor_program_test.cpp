/*
 * Tests the extractor from the outside, as a process run in a scratch directory, and the parser of
 * its step list directly. Most program tests go through run(), which adds the fixture's CD and a
 * scratch data path unless told not to, and then judge the exit code, the log on standard error
 * and the files written. stepsRun() turns that log back into a list of steps, so that order can be
 * checked as well as presence. Tests that need a particular CD or working directory write their
 * own CD or start the program themselves.
 */
#include "fixture_manifest.h"
#include "framework/configfile.h"
#include "framework/modinfo.h"
#include "game/state/gamestate.h"
#include "support/cdimage.h"
#include "support/logcapture.h"
#include "support/process.h"
#include "support/synthetic_cd.h"
#include "support/synthetic_cd_patch.h"
#include "support/tempdir.h"
#include "tools/extractors/extractor_steps.h"
#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

// The names of the "Running {0}" lines of a run, in order.
std::vector<std::string> stepsRun(const std::string &output)
{
	std::vector<std::string> steps;
	for (const auto &line : linesOf(output))
	{
		// The 9 added below is the length of " Running " with both blanks, so only the step's name
		// is kept.
		const auto at = line.find(" Running ");
		// Step lines are warnings, marked by a leading "W ". The announcement "Running all
		// extractors" has the same form and is left out, or it would come back as a step named
		// "all extractors".
		if (line.rfind("W ", 0) == 0 && at != std::string::npos && line.find("Running all extractors") == std::string::npos)
			steps.push_back(line.substr(at + 9));
	}
	return steps;
}

// The order is compared too, both for the value "all" and for a run without a step list.
const std::vector<std::string> allSteps{
    "battle_bullet_sprites", "battle_map_sectors", "battle_map_tilesets", "city_bullet_sprites", "common_gamestate",
    "difficulty0",           "difficulty1",        "difficulty2",         "difficulty3",         "difficulty4",
    "item_image_packs",      "unit_animation_packs", "unit_image_packs",  "unit_shadow_packs"};

} // namespace

// The unknown field tells two things apart: nullopt when no piece was rejected, and "" when the
// rejected piece was itself empty, as after a trailing comma.
struct RunListCase
{
	const char *name;
	std::string value;
	std::vector<std::string> steps;
	// The piece reported unknown ("" with no report).
	std::optional<std::string> unknown;
};

class RunLists : public ::testing::TestWithParam<RunListCase>
{
};

TEST_P(RunLists, NameTheStepsInTheGivenOrder)
{
	const auto &c = GetParam();
	LogCapture log;
	const RunList list = buildRunList(c.value);
	std::vector<std::string> names;
	for (const auto &[name, step] : list.steps)
		names.push_back(name);
	EXPECT_EQ(names, c.steps);
	EXPECT_EQ(list.unknown, c.unknown);
	if (c.unknown)
	{
		EXPECT_TRUE(log.contains(LogLevel::Error, "Unknown extractor " + *c.unknown));
	}
	EXPECT_EQ(log.contains(LogLevel::Warning, "Running all extractors"), c.value == "all");
}

// One unknown piece discards the whole list, even known names before it: "common_gamestate,bogus"
// yields no steps. An empty piece is dropped at the start or between commas, but a trailing comma
// or an empty value is rejected as the unknown name "". Names are compared exactly, so "ALL" and "
// all" are unknown, and a repeated name is listed twice.
INSTANTIATE_TEST_SUITE_P(
    Extractor, RunLists,
    ::testing::Values(RunListCase{"All", "all", allSteps, std::nullopt},
                      RunListCase{"Pair", "common_gamestate,difficulty2", {"common_gamestate", "difficulty2"}, std::nullopt},
                      RunListCase{"PairReversed", "difficulty2,common_gamestate", {"difficulty2", "common_gamestate"},
                                  std::nullopt},
                      RunListCase{"Twice", "difficulty0,difficulty0", {"difficulty0", "difficulty0"}, std::nullopt},
                      RunListCase{"UpperCaseAll", "ALL", {}, "ALL"},
                      RunListCase{"BlankBeforeAll", " all", {}, " all"},
                      RunListCase{"EmptyPieceDropped", "unit_image_packs,,item_image_packs",
                                  {"unit_image_packs", "item_image_packs"}, std::nullopt},
                      RunListCase{"LeadingComma", ",unit_image_packs", {"unit_image_packs"}, std::nullopt},
                      RunListCase{"TrailingComma", "unit_image_packs,", {}, ""},
                      RunListCase{"Empty", "", {}, ""},
                      RunListCase{"OldTilesetName", "battle_map_tiles", {}, "battle_map_tiles"},
                      RunListCase{"UnknownLast", "common_gamestate,bogus", {}, "bogus"}),
    [](const ::testing::TestParamInfo<RunListCase> &info) { return std::string(info.param.name); });

// The program run from a scratch working directory with its own home, on the synthetic CD.
class ExtractorProgram : public ::testing::Test
{
  protected:
	TempDir dir;

	void SetUp() override { std::filesystem::create_directories(dir / "home"); }

	// With withCd false the caller gives its own CD paths or, as with an unknown step, none at
	// all. The added options go in front of the caller's.
	ProcessResult run(std::vector<std::string> arguments, bool withCd = true)
	{
		if (withCd)
		{
			arguments.insert(arguments.begin(), "--Framework.CD=" + fixtureManifest().at("cd"));
			arguments.insert(arguments.begin(), "--Framework.Data=" + (dir / "packs").string());
		}
		// HOME and XDG_DATA_HOME point into the scratch directory, which keeps the program's
		// per-user paths away from the real home; SDL's dummy audio driver needs no sound device.
		const auto home = (dir / "home").string();
		return runBuiltProgram("Vantorel_DataExtractor", arguments, dir.path(),
		                       {{"HOME", home}, {"XDG_DATA_HOME", home + "/.local/share"}, {"SDL_AUDIODRIVER", "dummy"}});
	}
	// The small synthetic CD written by its program into DIRECTORY/synthetic, as a user runs it.
	std::filesystem::path writeSmallSyntheticCd()
	{
		const auto synthetic = dir / "synthetic";
		const auto written = runBuiltProgram("vantorel_synthetic_cd", {"--small", synthetic.string()}, dir.path());
		// GoogleTest's ASSERT macros return without a value and so need a void function; EXPECT
		// works in this one.
		EXPECT_EQ(written.exitCode, 0) << written.output;
		return synthetic;
	}
};

TEST_F(ExtractorProgram, UnknownStepsEndWithOneBeforeTheFrameworkStarts)
{
	// A trailing comma, a name in the wrong case, and an unknown name after a known one; the last
	// must not run common_gamestate first.
	for (const std::string value : {"unit_image_packs,", "ALL", "common_gamestate,battle_map_tiles"})
	{
		const auto result = run({"--Extractor.extract=" + value}, false);
		EXPECT_EQ(result.exitCode, 1) << value;
		EXPECT_NE(result.standardError.find("Unknown extractor"), std::string::npos) << result.output;
		EXPECT_TRUE(stepsRun(result.standardError).empty());
		// The framework would have looked for the CD and logged that it is missing.
		EXPECT_EQ(result.standardError.find("music"), std::string::npos) << result.output;
	}
}

TEST_F(ExtractorProgram, RunsTheNamedStepsInOrderAndWritesTheBaseMod)
{
	const auto out = dir / "out";
	// The steps are given against the order of a full run, so the comparison shows that the given
	// order is followed.
	const auto result = run({"--Extractor.extract=difficulty3,common_gamestate", "--Extractor.output=" + out.string()});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	EXPECT_EQ(stepsRun(result.standardError), (std::vector<std::string>{"difficulty3", "common_gamestate"}));
	// Both executables are the known releases: no identity error.
	EXPECT_EQ(result.standardError.find("unknown crc32"), std::string::npos) << result.output;
	EXPECT_TRUE(std::filesystem::is_regular_file(out / "mods/base/base_gamestate"));
	EXPECT_TRUE(std::filesystem::is_regular_file(out / "mods/base/data/submods/org.vantorel.base/difficulty3"));
	EXPECT_FALSE(std::filesystem::exists(out / "mods/base/data/submods/org.vantorel.base/difficulty2"));

	const auto info = ModInfo::getInfo((out / "mods/base").string());
	ASSERT_TRUE(info.has_value());
	EXPECT_EQ(info->name, "Vantorel base game");
	EXPECT_EQ(info->author, "Vantorel team");
	EXPECT_EQ(info->version, "0.1");
	EXPECT_EQ(info->id, "org.vantorel.base");
	EXPECT_EQ(info->statePath, "base_gamestate");
	EXPECT_EQ(info->dataPath, "data");
	EXPECT_EQ(info->minVersion, "");
	EXPECT_TRUE(info->requiredMods.empty());
	EXPECT_TRUE(info->conflictingMods.empty());
	// The description lists all five difficulties although this run wrote only difficulty3, so it
	// does not depend on which steps were chosen.
	ASSERT_EQ(info->difficultySubmods.size(), 5u);
	for (int d = 0; d < 5; d++)
		EXPECT_EQ(info->difficultySubmods.at(d), "submods/org.vantorel.base/difficulty" + std::to_string(d));
	ASSERT_EQ(info->languages.size(), 1u);
	EXPECT_EQ(info->languages.front().id, "en.UTF-8");
	EXPECT_EQ(info->languages.front().dataPath, "lang/data/en.UTF-8");
	EXPECT_EQ(info->languages.front().patchPath, "");
	// The parsed values cannot show how an empty field was written, so the raw text is searched.
	const std::string text = readFileText(out / "mods/base/modinfo.xml");
	// The empty fields are written as empty elements.
	for (const char *element : {"<minversion></minversion>", "<requires />", "<conflicts />", "<patch></patch>"})
		EXPECT_NE(text.find(element), std::string::npos) << element << "\n" << text;
	EXPECT_NE(text.find("\t<name>"), std::string::npos) << text;
}

TEST_F(ExtractorProgram, RunsEveryStepByDefault)
{
	const auto result = run({"--Extractor.output=" + (dir / "out").string()});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	EXPECT_NE(result.standardError.find("Running all extractors"), std::string::npos);
	EXPECT_EQ(stepsRun(result.standardError), allSteps);
	// Packs go to the framework's data directory, game states to the extractor's output.
	const auto packs = dir / "packs";
	const auto out = dir / "out";
	EXPECT_TRUE(std::filesystem::exists(packs / "imagepacks/item0"));
	EXPECT_FALSE(std::filesystem::exists(out / "imagepacks"));
	EXPECT_TRUE(std::filesystem::exists(packs / "tilesets"));
	EXPECT_FALSE(std::filesystem::exists(out / "tilesets"));
	EXPECT_TRUE(std::filesystem::is_regular_file(out / "mods/base/base_gamestate"));
	EXPECT_FALSE(std::filesystem::exists(packs / "mods"));
}

// Without an output path the game states go below "./data" of the working directory, where the
// game looks for the base mod's description by default.
TEST_F(ExtractorProgram, TheOutputIsTheWorkingDirectorysDataByDefault)
{
	// run() starts the program in dir, so a relative ./data lands under dir, where the files are
	// looked up.
	const auto result = run({"--Extractor.extract=common_gamestate,difficulty0"});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	for (const char *file : {"data/mods/base/modinfo.xml", "data/mods/base/base_gamestate",
	                         "data/mods/base/data/submods/org.vantorel.base/difficulty0"})
		EXPECT_TRUE(std::filesystem::is_regular_file(dir / file)) << file << "\n" << result.output;
}

// The README's example: the synthetic CD's program with "--small", then the extractor with the
// two steps it names, into an output folder of their own.
TEST_F(ExtractorProgram, TheSmallSyntheticCdOfTheProgramExtractsTheNamedSteps)
{
	const auto synthetic = writeSmallSyntheticCd();
	const auto manifest = readSyntheticCdManifest(synthetic / "manifest.txt");
	EXPECT_EQ(manifest.at("cd"), (synthetic / "cd").string());
	EXPECT_EQ(manifest.at("data"), (synthetic / "data").string());
	// Fewer files than the full CD of the other tests.
	EXPECT_LT(manifest.size(), fixtureManifest().size());

	// The false at the end keeps run() from adding the fixture's CD beside the one given here.
	const auto result = run({"--Framework.CD=" + (synthetic / "cd").string(),
	                         "--Framework.Data=" + (synthetic / "data").string(),
	                         "--Extractor.output=" + (synthetic / "out").string(),
	                         "--Extractor.extract=common_gamestate,difficulty2"},
	                        false);
	ASSERT_EQ(result.exitCode, 0) << result.output;
	EXPECT_EQ(stepsRun(result.standardError), (std::vector<std::string>{"common_gamestate", "difficulty2"}));
	for (const char *file : {"mods/base/modinfo.xml", "mods/base/base_gamestate",
	                         "mods/base/data/submods/org.vantorel.base/difficulty2"})
		EXPECT_TRUE(std::filesystem::is_regular_file(synthetic / "out" / file)) << file;
}

// Run in the synthetic CD's folder as run.sh runs it, the extractor applies the starting patch
// the CD's program wrote there: the extracted base game holds the patch's soldiers.
TEST_F(ExtractorProgram, RunInTheSyntheticCdsFolderItAppliesTheStartingPatch)
{
	const auto synthetic = writeSmallSyntheticCd();
	const auto home = (dir / "home").string();
	// run() would start in dir, but here the working directory has to be the synthetic folder for
	// the patch to be applied. The output goes to that folder's data directory, so the saved state
	// is under data/mods/base.
	const auto result = runBuiltProgram(
	    "Vantorel_DataExtractor",
	    {"--Framework.CD=" + (synthetic / "cd").string(), "--Framework.Data=" + (synthetic / "data").string(),
	     "--Extractor.output=" + (synthetic / "data").string(), "--Extractor.extract=common_gamestate"},
	    synthetic, {{"HOME", home}, {"XDG_DATA_HOME", home + "/.local/share"}, {"SDL_AUDIODRIVER", "dummy"}});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	GameState state;
	ASSERT_TRUE(state.loadGame((synthetic / "data/mods/base/base_gamestate").string()));
	for (const auto &[type, pictures] : StartingPatch{}.soldierTypes)
		EXPECT_TRUE(state.agent_types.contains(type)) << type;
}

// The extractor mounts its CD as the game does: the small synthetic CD as an ISO image and as a
// CUE/BIN image reads as its directory does, with the same errors for what it lacks.
TEST_F(ExtractorProgram, ReadsTheCdAsAnIsoOrACueBinImageAsItsDirectory)
{
	const auto synthetic = writeSmallSyntheticCd();
	// Both images are made from the same directory tree, so a difference in errors comes from the
	// way the CD is read.
	const auto iso = buildIsoImage(isoEntriesFor(readHostTree(synthetic / "cd")));
	const auto isoPath = dir.write("images/cd.iso", iso.bytes);
	const auto mode = CueTrackMode::Mode1_2352;
	// The CUE/BIN image holds the same ISO bytes, wrapped into raw sectors of 2352 bytes, of which
	// Mode 1 uses 2048 for data.
	const auto cuePath = writeCdImage(dir / "images", "cd.bin", wrapSectors(iso.bytes, mode), mode);
	// A set ignores order and repetition, so only which error lines occur is compared.
	const auto errorsOf = [](const std::string &output) {
		std::set<std::string> errors;
		for (const auto &line : linesOf(output))
			if (line.rfind("E ", 0) == 0)
				errors.insert(line);
		return errors;
	};
	// Filled by the first pass and compared with in the later two, so the directory has to stay
	// first in the loop's list.
	std::optional<std::set<std::string>> fromDirectory;
	for (const auto &cd : {synthetic / "cd", isoPath, cuePath})
	{
		SCOPED_TRACE(cd.string());
		// Each CD gets its own output directory, such as out-cd and out-cd.iso, so the file
		// checked below cannot be left from an earlier pass.
		const auto out = dir / ("out-" + cd.filename().string());
		const auto result = run({"--Framework.CD=" + cd.string(), "--Framework.Data=" + (dir / "packs").string(),
		                         "--Extractor.output=" + out.string(), "--Extractor.extract=difficulty1"},
		                        false);
		ASSERT_EQ(result.exitCode, 0) << result.output;
		EXPECT_TRUE(std::filesystem::is_regular_file(out / "mods/base/data/submods/org.vantorel.base/difficulty1"));
		if (!fromDirectory)
			fromDirectory = errorsOf(result.standardError);
		else
			EXPECT_EQ(errorsOf(result.standardError), *fromDirectory);
	}
}

TEST_F(ExtractorProgram, APackThatCannotBeSavedIsLoggedAndTheNextItemFollows)
{
	// The image pack directory is a plain file: no pack can be written below it.
	const auto blocker = dir.write("packs/imagepacks", std::string("not a directory"));
	// run() sets the data directory to dir/packs, which is where the blocking file sits.
	const auto result = run({"--Extractor.extract=item_image_packs", "--Extractor.output=" + (dir / "out").string()});
	EXPECT_EQ(result.exitCode, 0) << result.output;
	// Two items in a row show that the failure of item 0 does not end the step. The two blanks
	// after "save" are part of the expected message.
	for (const char *item : {"0", "1"})
	{
		EXPECT_NE(result.standardError.find(std::string("Failed to save  item image pack \"") + item + "\""),
		          std::string::npos)
		    << result.output;
	}
	EXPECT_EQ(readFileText(blocker), "not a directory");
}

TEST_F(ExtractorProgram, AnUnwritableOutputFailsTheStepAndTheRunGoesOn)
{
	// The output directory is a plain file: nothing can be written below it.
	const auto blocker = dir.write("out", std::string("not a directory"));
	const auto result =
	    run({"--Extractor.extract=difficulty0,difficulty1", "--Extractor.output=" + blocker.string()});
	// A failed save shows in the log only; the exit code stays 0, so a caller cannot tell from it
	// that files are missing.
	EXPECT_EQ(result.exitCode, 0) << result.output;
	EXPECT_EQ(stepsRun(result.standardError), (std::vector<std::string>{"difficulty0", "difficulty1"}));
	for (int d : {0, 1})
		EXPECT_NE(result.standardError.find("Failed to save gamestate \"" + blocker.string() +
		                                    "/mods/base/data/submods/org.vantorel.base/difficulty" + std::to_string(d)),
		          std::string::npos)
		    << result.output;
	EXPECT_EQ(readFileText(blocker), "not a directory");
}

TEST_F(ExtractorProgram, ASmallCdWithUnknownExecutablesIsReadWithOneErrorEach)
{
	TempDir small;
	SyntheticCdOptions options;
	options.size = SyntheticCdSize::Small;
	// Without forged checksums the executables do not have the CRC of a known release, which
	// brings out the message tested below.
	options.forgeChecksums = false;
	const auto written = writeSyntheticCd(small.path(), options);
	EXPECT_EQ(written.at("forged.none"), "1");
	const auto home = (dir / "home").string();
	const auto result = runBuiltProgram(
	    "Vantorel_DataExtractor",
	    {"--Framework.CD=" + written.at("cd"), "--Framework.Data=" + written.at("data"),
	     "--Extractor.output=" + (dir / "out").string(), "--Extractor.extract=difficulty4"},
	    dir.path(), {{"HOME", home}, {"SDL_AUDIODRIVER", "dummy"}});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	for (const std::string exe : {"tacp", "cityp"})
	{
		const std::string line = "has an unknown crc32 value of " + written.at(exe + ".crc32");
		const auto first = result.standardError.find(line);
		EXPECT_NE(first, std::string::npos) << exe << "\n" << result.output;
		// Searching on from first + 1 would find a second copy of the line, so this checks that
		// the error comes once for each executable. If the first search failed, npos + 1 wraps to
		// 0 and the whole text is searched again.
		EXPECT_EQ(result.standardError.find(line, first + 1), std::string::npos) << exe;
	}
	EXPECT_EQ(stepsRun(result.standardError), std::vector<std::string>{"difficulty4"});
	EXPECT_TRUE(std::filesystem::is_regular_file(dir / "out/mods/base/data/submods/org.vantorel.base/difficulty4"));
}

TEST_F(ExtractorProgram, AMissingExecutableEndsWithOne)
{
	TempDir emptyCd;
	SyntheticCdManifest written;
	// The CD directory holds a four-byte music file and nothing else, so the program gets as far
	// as opening cityp.exe and ends there, before the first step. The manifest argument is
	// required by the call but not read afterwards.
	writeSyntheticCdFile(emptyCd.path(), "music", std::vector<uint8_t>(4, 0), written);
	const auto home = (dir / "home").string();
	const auto result = runBuiltProgram("Vantorel_DataExtractor",
	                                    {"--Framework.CD=" + emptyCd.path().string(), "--Extractor.extract=difficulty0"},
	                                    dir.path(), {{"HOME", home}, {"SDL_AUDIODRIVER", "dummy"}});
	EXPECT_EQ(result.exitCode, 1);
	EXPECT_NE(result.standardError.find("Failed to open \"ordaxis3/cityexe/cityp.exe\""), std::string::npos)
	    << result.output;
	EXPECT_TRUE(stepsRun(result.standardError).empty());
}

} // namespace Vantorel
