// The frozen save: a new campaign's world an hour in, saved once (tests/data/frozen_world.zip) with a list of chosen member
// values (tests/data/frozen_world_values.txt). Saves are read as patches, so a stored member
// renamed by mistake would read back as its default without a word; here it fails instead.
//
// To write both again from the pipeline's extracted data (after the pipeline.extraction test
// has run in this build):
//     VANTOREL_WRITE_FROZEN_SAVE=1 build/ci/bin/pipeline_frozen_save_test --gtest_filter='*Write*'
#include "game/state/gameclock.h"
#include "game/state/gamestate.h"
#include "game/state/support/stored_codecs.h"
#include "campaign.h"
#include "saved_world.h"
#include "support/config.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace Vantorel
{
namespace
{

using namespace TestSupport;
namespace fs = std::filesystem;

const fs::path frozenSave = fs::path(VANTOREL_SOURCE_DIR) / "tests/data/frozen_world.zip";
const fs::path frozenValues = fs::path(VANTOREL_SOURCE_DIR) / "tests/data/frozen_world_values.txt";
const fs::path pipelineData = VANTOREL_PIPELINE_DATA_DIR;

// How many values of each document the list keeps: in path order, the first value of each
// member name not kept yet, so that the list spreads over the members of every stored class.
constexpr int valuesPerDocument = 40;

// The member name a value path ends in ("balance" of ".../ORG_X/balance", "entry" of
// ".../entry#3").
std::string memberName(const std::string &path)
{
	auto name = path.substr(path.find_last_of('/') + 1);
	return name.substr(0, name.find('#'));
}

// The state saved unpacked into dir (against a fresh state), and its values.
std::map<std::string, std::string> valuesSaved(const GameState &state, const fs::path &dir)
{
	const GameState reference;
	if (!state.saveGame((dir / "world").string(), reference, false, false))
		return {};
	return savedValues(dir / "world");
}

// "document|path<TAB>value" lines.
std::map<std::string, std::string> readValueList(const fs::path &file)
{
	std::map<std::string, std::string> values;
	std::ifstream in(file);
	std::string line;
	while (std::getline(in, line))
	{
		const auto tab = line.find('\t');
		if (line.empty() || line[0] == '#' || tab == std::string::npos)
			continue;
		values[line.substr(0, tab)] = line.substr(tab + 1);
	}
	return values;
}

TEST(FrozenSave, WriteFromTheExtractedWorld)
{
	if (!std::getenv("VANTOREL_WRITE_FROZEN_SAVE"))
		GTEST_SKIP() << "writes the frozen save only with VANTOREL_WRITE_FROZEN_SAVE set";
	ASSERT_TRUE(fs::exists(pipelineData / "mods/base/modinfo.xml")) << "run the pipeline.extraction test first";
	parseCampaignOptions(pipelineData);
	{
		Campaign campaign(pipelineData, 1);
		ASSERT_TRUE(campaign.started && campaign.based);
		live(*campaign.state, GameClock::TICKS_PER_HOUR);
		const GameState reference;
		ASSERT_TRUE(campaign.state->saveGame(frozenSave.string(), reference, true, false));
	}
	parseTestOptions();

	// The values are those of the frozen save read back, so that the list holds what a load of
	// it gives.
	GameState loaded;
	ASSERT_TRUE(loaded.loadGame(frozenSave.string()));
	TempDir dir;
	const auto values = valuesSaved(loaded, dir.path());
	std::ofstream out(frozenValues);
	out << "# Chosen member values of frozen_world.zip: document|element path<TAB>value\n";
	std::map<std::string, int> perDocument;
	std::set<std::string> kept;
	for (const auto &[path, value] : values)
	{
		const auto document = path.substr(0, path.find('|'));
		if (value.find_first_of("\t\n") != std::string::npos || perDocument[document] >= valuesPerDocument ||
		    !kept.insert(document + "|" + memberName(path)).second)
			continue;
		perDocument[document]++;
		out << path << '\t' << value << '\n';
	}
	ASSERT_TRUE(out.good());
}

TEST(FrozenSave, ReadsBackWithEveryChosenMemberUnderItsName)
{
	ASSERT_TRUE(fs::exists(frozenSave)) << frozenSave;
	const auto expected = readValueList(frozenValues);
	ASSERT_GT(expected.size(), 50u) << "the value list " << frozenValues << " is missing or short";

	GameState state;
	ASSERT_TRUE(state.loadGame(frozenSave.string())) << "stage frozen save: the save does not load";
	TempDir dir;
	const auto values = valuesSaved(state, dir.path());
	ASSERT_FALSE(values.empty()) << "stage frozen save: the loaded world does not save";
	int missing = 0;
	for (const auto &[path, value] : expected)
	{
		auto it = values.find(path);
		if (it == values.end())
		{
			ADD_FAILURE() << "stage frozen save: " << path
			              << " reads back as its default (a stored member renamed or no longer read?)";
			if (++missing >= 10)
				break;
		}
		else
		{
			EXPECT_EQ(it->second, value) << "stage frozen save: " << path;
		}
	}
}

TEST(FrozenSave, AWorldReadBackFromItsOwnSaveIsTheSameWorld)
{
	GameState state;
	ASSERT_TRUE(state.loadGame(frozenSave.string()));
	TempDir dir;
	const GameState reference;
	ASSERT_TRUE(state.saveGame((dir / "first.zip").string(), reference, true, false));
	GameState again;
	ASSERT_TRUE(again.loadGame((dir / "first.zip").string()));
	const bool equal = Codec<GameState>::equal(state, again);
	if (!equal)
	{
		ASSERT_TRUE(state.saveGame((dir / "a").string(), reference, false, false));
		ASSERT_TRUE(again.saveGame((dir / "b").string(), reference, false, false));
	}
	EXPECT_TRUE(equal) << "stage frozen save: the world read back differs at "
	                   << firstDifference(dir / "a", dir / "b");
}

} // namespace
} // namespace Vantorel
