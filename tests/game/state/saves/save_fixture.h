#pragma once

#include "framework/configfile.h"
#include "framework/serialization/serialize.h"
#include "game/state/gamestate.h"
#include "game/state/savemanager.h"
#include "support/config.h"
#include "support/tempdir.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vantorel::SaveTests
{

namespace fs = std::filesystem;

// A small state told apart from others by its difficulty and clock.
inline std::shared_ptr<GameState> markedState(int marker, uint64_t ticks = 0)
{
	auto state = std::make_shared<GameState>();
	state->difficulty = marker;
	state->nextInvasion = static_cast<uint64_t>(marker) * 1000 + 7;
	state->gameTime = GameClock(ticks);
	return state;
}

// The marker of the state saved at path, or -1 when it does not load.
inline int loadedMarker(const fs::path &path)
{
	auto state = std::make_shared<GameState>();
	if (!state->loadGame(path.string()))
		return -1;
	return state->difficulty;
}

// Every entry of a directory (names only, sorted).
inline std::vector<std::string> entriesOf(const fs::path &directory)
{
	std::vector<std::string> names;
	for (const auto &entry : fs::directory_iterator(directory))
		names.push_back(entry.path().filename().string());
	std::sort(names.begin(), names.end());
	return names;
}

// Every file below a path (a file itself, or a directory's files by relative path) with its bytes.
inline std::map<std::string, std::vector<unsigned char>> snapshotOf(const fs::path &path)
{
	std::map<std::string, std::vector<unsigned char>> files;
	if (fs::is_regular_file(path))
		files[""] = TestSupport::readFileBytes(path);
	else if (fs::is_directory(path))
		for (const auto &entry : fs::recursive_directory_iterator(path))
			if (entry.is_regular_file())
				files[fs::relative(entry.path(), path).string()] = TestSupport::readFileBytes(entry.path());
	return files;
}

// A save directory of its own, named by the option Game.Save.Directory.
class SaveDirectoryTest : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		saveDir = temp.path() / "saves";
		ASSERT_FALSE(TestSupport::parseTestOptions({"--Game.Save.Directory=" + saveDir.string()}));
		setPack(true);
	}
	void setPack(bool pack) { ASSERT_TRUE(config().set("Game.Save.Pack", pack)); }

	TestSupport::TempDir temp;
	fs::path saveDir;
};

} // namespace Vantorel::SaveTests
