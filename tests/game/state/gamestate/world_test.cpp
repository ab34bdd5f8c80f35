/*
 * Builds synthetic worlds, passes them through save archives and compares the results document by
 * document. A world is serialized into an archive, the archive is written as a zip or as a plain
 * directory, and the directories are read back as maps from relative path to text. Two saves
 * therefore count as equal when they hold the same files with the same contents.
 */
#include "framework/serialization/serialize.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_all.h"
#include "support/tempdir.h"
#include "support/world_generator.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace Vantorel
{
namespace
{

namespace fs = std::filesystem;
using TestSupport::TempDir;

// Keys are relative to `dir`, so trees under different roots compare equal when their files match.
// Directories get no entry of their own, so an empty one goes unseen.
std::map<std::string, std::string> documentsOf(const fs::path &dir)
{
	std::map<std::string, std::string> documents;
	for (const auto &entry : fs::recursive_directory_iterator(dir))
	{
		if (!entry.is_regular_file())
			continue;
		documents[fs::relative(entry.path(), dir).string()] = TestSupport::readFileText(entry.path());
	}
	return documents;
}

// The round-trip test repeats the numbers of agents, vehicles and city tiles in its checks, so
// change them together.
TestSupport::WorldSize smallWorld()
{
	TestSupport::WorldSize size;
	size.agents = 300;
	size.vehicles = 60;
	size.citySize = {24, 24, 3};
	size.buildings = 20;
	size.organisations = 6;
	size.sceneryTileTypes = 40;
	size.researchTopics = 30;
	size.economyEntries = 30;
	size.messages = 40;
	return size;
}

// A world with every kind of object, saved as a zip and loaded into a fresh state, saves again
// to the same documents; both worlds free themselves (the leak checker of the sanitizer build
// sees anything a reference cycle keeps alive).
TEST(SyntheticWorldTest, AWholeWorldRoundTripsThroughAZip)
{
	TempDir dir;
	// Declared outside the block so that they outlive the shared pointers in it and can tell
	// afterwards whether the objects were freed.
	wp<GameState> originalWeak, loadedWeak;
	wp<Agent> agentWeak;
	{
		auto world = TestSupport::buildSyntheticWorld(smallWorld(), 7);
		ASSERT_EQ(world->agents.size(), 300u);
		ASSERT_EQ(world->vehicles.size(), 60u);
		ASSERT_EQ(world->cities.at("CITYMAP_HUMAN")->initial_tiles.size(), 24u * 24u * 3u);
		// The references of the world lead to its objects; resolving them ties objects together.
		for (auto &[id, agent] : world->agents)
		{
			ASSERT_TRUE(agent->owner);
			ASSERT_TRUE(agent->homeBuilding);
		}
		auto archive = SerializationArchive::createArchive();
		ASSERT_TRUE(world->serialize(archive.get()));
		ASSERT_TRUE(archive->write((dir.path() / "world.zip").string(), true, false));
		// The same archive is written a second time, unpacked, because the comparison below reads
		// plain files.
		ASSERT_TRUE(archive->write((dir.path() / "original").string(), false, false));

		auto loaded = std::make_shared<GameState>();
		ASSERT_TRUE(loaded->loadGame((dir.path() / "world.zip").string()));
		EXPECT_EQ(loaded->agents.size(), 300u);
		EXPECT_EQ(loaded->agents.at("AGENT_5")->name, world->agents.at("AGENT_5")->name);
		for (auto &[id, vehicle] : loaded->vehicles)
			ASSERT_TRUE(vehicle->homeBuilding);
		auto again = SerializationArchive::createArchive();
		ASSERT_TRUE(loaded->serialize(again.get()));
		ASSERT_TRUE(again->write((dir.path() / "again").string(), false, false));
		EXPECT_EQ(documentsOf(dir.path() / "again"), documentsOf(dir.path() / "original"));

		originalWeak = world;
		loadedWeak = loaded;
		agentWeak = loaded->agents.at("AGENT_1");
	}
	EXPECT_TRUE(originalWeak.expired());
	EXPECT_TRUE(loadedWeak.expired());
	EXPECT_TRUE(agentWeak.expired());
}

TEST(SyntheticWorldTest, TheSameSeedGivesTheSameWorld)
{
	TempDir dir;
	const auto size = smallWorld();
	for (const char *name : {"a", "b"})
	{
		auto archive = SerializationArchive::createArchive();
		// Each round builds its own world, so the two saves have nothing in common but the size
		// and the seed.
		ASSERT_TRUE(TestSupport::buildSyntheticWorld(size, 3)->serialize(archive.get()));
		ASSERT_TRUE(archive->write((dir.path() / name).string(), false, false));
	}
	EXPECT_EQ(documentsOf(dir.path() / "a"), documentsOf(dir.path() / "b"));
}

} // namespace
} // namespace Vantorel
