/*
 * Exercises the loading of battle map data by writing small XML packs into temporary directories,
 * loading them through the real classes and comparing the result with the values written. The
 * first tests call the tileset and sector loaders directly with a pack path. The later ones go
 * through BattleMap::loadTilesets, which finds tilesets by name under the host's data directory,
 * fills the part types held by the game state and then links rubble, terrain modifier and sound
 * index. Those tests need the host set on the state before loading. Log messages are part of the
 * checked behaviour, so a capture has to exist before the load it watches.
 */
#include "framework/sample.h"
#include "game/state/battle/battlecommonlists.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battlemapsector.h"
#include "game/state/battle/battlemaptileset.h"
#include "game/state/gamehost.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "support/battle_world.h"
#include "support/battlemap_packs.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;
using TestSupport::TempDir;

// Columns are id, type name, optional sound index, constitution and the id of the damaged part. A
// sound index of std::nullopt loads as -1, as the floor shows. The wall names the rubble row as
// its damaged part, which gives the load a reference between two entries of the same pack.
const std::vector<TestSupport::PartTypeFixture> tinyTileset{
    {"BATTLEMAPPART_FLOOR", "Ground", std::nullopt, 10, ""},
    {"BATTLEMAPPART_WALL", "LeftWall", 3, 40, "BATTLEMAPPART_RUBBLE"},
    {"BATTLEMAPPART_RUBBLE", "", std::nullopt, 0, ""},
};

// Uses different counts per layer (two grounds, one feature, no walls), so a layer read into the
// wrong container shows up in the sizes. The crate is not in tinyTileset; the sector tests compare
// ids only and never resolve the part.
TestSupport::SectorTilesFixture oneSector()
{
	TestSupport::SectorTilesFixture tiles;
	tiles.grounds = {{{0, 0, 0}, "BATTLEMAPPART_FLOOR"}, {{1, 0, 0}, "BATTLEMAPPART_FLOOR"}};
	tiles.features = {{{1, 0, 0}, "BATTLEMAPPART_CRATE"}};
	// Each block is start, end, spawn type name and spawn priority. The two differ in type and
	// priority, so the checks on front and back also pin the order in which they are kept.
	tiles.losBlocks = {{{0, 0, 0}, {2, 2, 1}, "Enemy", 5}, {{2, 0, 0}, {4, 2, 1}, "Civilian", 1}};
	tiles.loot = {{{1, 1, 0}, "C"}};
	return tiles;
}

// A pack written as a directory holding one document; returns the path to load.
std::string writePack(const TempDir &dir, const std::string &document, const std::string &text)
{
	// The returned path is plain text and does not keep the directory alive, so the caller's
	// TempDir must outlive the load.
	dir.write("pack/" + document, text);
	return (dir / "pack").string();
}

TEST(BattleMapPacksTest, TinyTilesetLoads)
{
	TempDir dir;
	const std::string path = writePack(dir, "tileset.xml", TestSupport::tilesetDocument(tinyTileset));
	GameState state;
	BattleMapTileset tileset;
	ASSERT_TRUE(tileset.loadTileset(state, path));
	// Asserted rather than expected, because the lookups below use at(), which throws for an
	// absent id.
	ASSERT_EQ(tileset.map_part_types.size(), 3u);
	const auto &floor = tileset.map_part_types.at("BATTLEMAPPART_FLOOR");
	ASSERT_TRUE(floor);
	EXPECT_EQ(floor->type, BattleMapPartType::Type::Ground);
	EXPECT_EQ(floor->constitution, 10);
	EXPECT_EQ(floor->sfxIndex, -1);
	const auto &wall = tileset.map_part_types.at("BATTLEMAPPART_WALL");
	EXPECT_EQ(wall->type, BattleMapPartType::Type::LeftWall);
	EXPECT_EQ(wall->sfxIndex, 3);
	EXPECT_EQ(wall->damaged_map_part.id, "BATTLEMAPPART_RUBBLE");
	// The reference must carry the state given to loadTileset, since that is where its id is
	// looked up later.
	EXPECT_EQ(wall->damaged_map_part.state, &state);
	const auto &rubble = tileset.map_part_types.at("BATTLEMAPPART_RUBBLE");
	EXPECT_EQ(rubble->type, BattleMapPartType::Type::Ground);
	EXPECT_EQ(rubble->autoConvert, BattleMapPartType::AutoConvert::None);
}

// Loading twice into one tileset merges by id. The first pack gives three parts; the second
// changes the wall and adds one, so four remain rather than five.
TEST(BattleMapPacksTest, SecondTilesetPatchesTheFirst)
{
	TempDir first;
	TempDir second;
	const std::string firstPath = writePack(first, "tileset.xml", TestSupport::tilesetDocument(tinyTileset));
	const std::string secondPath =
	    writePack(second, "tileset.xml",
	              TestSupport::tilesetDocument(
	                  {{"BATTLEMAPPART_WALL", "", std::nullopt, 99, ""}, {"BATTLEMAPPART_NEW", "Feature", 1, 0, ""}}));
	GameState state;
	BattleMapTileset tileset;
	ASSERT_TRUE(tileset.loadTileset(state, firstPath));
	ASSERT_TRUE(tileset.loadTileset(state, secondPath));
	ASSERT_EQ(tileset.map_part_types.size(), 4u);
	const auto &wall = tileset.map_part_types.at("BATTLEMAPPART_WALL");
	// Only the constitution moves, from 40 to 99. The type and the sound index 3 checked next
	// still come from the first pack, so a patched entry is updated in place and not rebuilt from
	// defaults.
	EXPECT_EQ(wall->constitution, 99);
	EXPECT_EQ(wall->type, BattleMapPartType::Type::LeftWall);
	EXPECT_EQ(wall->sfxIndex, 3);
	EXPECT_EQ(tileset.map_part_types.at("BATTLEMAPPART_NEW")->type, BattleMapPartType::Type::Feature);
}

TEST(BattleMapPacksTest, SectorTilesLoadWithTheirLayersBlocksAndLoot)
{
	TempDir dir;
	const std::string path = writePack(dir, "mapsector.xml", TestSupport::sectorTilesDocument(oneSector()));
	GameState state;
	BattleMapSectorTiles tiles;
	ASSERT_TRUE(tiles.loadSector(state, path));
	ASSERT_EQ(tiles.initial_grounds.size(), 2u);
	EXPECT_EQ(tiles.initial_grounds.at({1, 0, 0}).id, "BATTLEMAPPART_FLOOR");
	ASSERT_EQ(tiles.initial_features.size(), 1u);
	EXPECT_EQ(tiles.initial_features.at({1, 0, 0}).id, "BATTLEMAPPART_CRATE");
	EXPECT_TRUE(tiles.initial_left_walls.empty());
	// The size has to be asserted first: front() and back() on an empty container are undefined
	// behaviour.
	ASSERT_EQ(tiles.losBlocks.size(), 2u);
	EXPECT_EQ(tiles.losBlocks.front()->spawn_type, SpawnType::Enemy);
	EXPECT_EQ(tiles.losBlocks.front()->end, Vec3<int>(2, 2, 1));
	EXPECT_EQ(tiles.losBlocks.front()->spawn_priority, 5);
	EXPECT_EQ(tiles.losBlocks.back()->spawn_type, SpawnType::Civilian);
	ASSERT_EQ(tiles.loot_locations.size(), 1u);
	EXPECT_EQ(tiles.loot_locations.at({1, 1, 0}), Organisation::LootPriority::C);
}

// Both loaders return false for an absent pack but report it differently: the sector loader at
// Info level, the tileset loader at Error. Each case has its own scope and capture, so messages
// from one cannot satisfy or spoil the checks of the other.
TEST(BattleMapPacksTest, MissingPacksAreRefusedWithTheirMessages)
{
	TempDir dir;
	const std::string missing = (dir / "no-such-pack").string();
	GameState state;
	{
		LogCapture log;
		BattleMapSectorTiles tiles;
		EXPECT_FALSE(tiles.loadSector(state, missing));
		EXPECT_TRUE(log.contains(LogLevel::Info, "Failed to read BattleMapSectorTiles \"" + missing + "\""));
		EXPECT_FALSE(log.contains(LogLevel::Error, "Failed to read BattleMapSectorTiles"));
	}
	{
		LogCapture log;
		BattleMapTileset tileset;
		EXPECT_FALSE(tileset.loadTileset(state, missing));
		EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to read \"" + missing + "\""));
		EXPECT_TRUE(tileset.map_part_types.empty());
	}
}

TEST(BattleMapPacksTest, BadValueInASectorFailsTheLoadAndKeepsWhatWasRead)
{
	TestSupport::SectorTilesFixture bad = oneSector();
	// The coordinates and priority are ordinary numbers, so the unknown spawn type name is what
	// makes the load fail. The grounds from oneSector stay in the document, which gives the final
	// check something that could have been read.
	bad.losBlocks = {{{0, 0, 0}, {1, 1, 1}, "Nobody", 0}};
	TempDir dir;
	const std::string path = writePack(dir, "mapsector.xml", TestSupport::sectorTilesDocument(bad));
	GameState state;
	BattleMapSectorTiles tiles;
	LogCapture log;
	EXPECT_FALSE(tiles.loadSector(state, path));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Serialization failed"));
	EXPECT_TRUE(log.containsText("Nobody"));
	// The blocks come first in the document, so nothing after them was read.
	EXPECT_TRUE(tiles.initial_grounds.empty());
}

// A readable pack without the sector document counts as a successful load that leaves the tiles
// empty. A true result therefore does not prove that any sector data was found.
TEST(BattleMapPacksTest, ArchiveWithoutASectorRootLoadsNothing)
{
	TempDir dir;
	const std::string path = writePack(dir, "other.xml", "<?xml version=\"1.0\"?><other/>\n");
	GameState state;
	BattleMapSectorTiles tiles;
	EXPECT_TRUE(tiles.loadSector(state, path));
	EXPECT_TRUE(tiles.initial_grounds.empty());
	EXPECT_TRUE(tiles.losBlocks.empty());
}


// Rubble is chosen by part type: left walls take the left list, right walls the right list, and
// both features and grounds take the feature list. Grounds also receive the map's destroyed ground
// tile.
TEST(BattleMapPacksTest, LoadedTilesetsGiveTheirPartsTheMapsRubbleAndTheTerrainModifier)
{
	TempDir dir;
	dir.write("tilesets/tiny/tileset.xml",
	          TestSupport::tilesetDocument({{"BATTLEMAPPART_FLOOR", "Ground", std::nullopt, 10, ""},
	                                        {"BATTLEMAPPART_WALL", "LeftWall", std::nullopt, 40, ""},
	                                        {"BATTLEMAPPART_RWALL", "RightWall", std::nullopt, 40, ""},
	                                        {"BATTLEMAPPART_CRATE", "Feature", std::nullopt, 20, ""}}));
	// Declared before the state that stores its address, so it is destroyed after the state.
	TestSupport::DataDirectoryHost host(dir.path());
	GameState state;
	state.host = &host;
	BattleMap map;
	map.tilesets = {"tiny"};
	// Builds references by id alone. None of the rubble or crater ids exist in the tileset, which
	// is enough here because the checks compare ids without resolving them.
	const auto ref = [&](const char *id) { return StateRef<BattleMapPartType>(&state, UString{id}); };
	map.destroyed_ground_tile = ref("BATTLEMAPPART_CRATER");
	map.rubble_left_wall = {ref("BATTLEMAPPART_RUBBLE_L1"), ref("BATTLEMAPPART_RUBBLE_L2")};
	map.rubble_right_wall = {ref("BATTLEMAPPART_RUBBLE_R1")};
	map.rubble_feature = {ref("BATTLEMAPPART_RUBBLE_F1")};
	map.loadTilesets(state);
	// Four is the number of rows in the tileset, so linking the rubble references must not add
	// entries for their ids.
	ASSERT_EQ(state.battle_map_part_types.size(), 4u);
	const auto &types = state.battle_map_part_types;
	const auto ids = [](const std::vector<StateRef<BattleMapPartType>> &list) {
		std::vector<std::string> out;
		for (const auto &r : list)
			out.push_back(r.id);
		return out;
	};
	EXPECT_EQ(ids(types.at("BATTLEMAPPART_WALL")->rubbleTypes),
	          (std::vector<std::string>{"BATTLEMAPPART_RUBBLE_L1", "BATTLEMAPPART_RUBBLE_L2"}));
	EXPECT_EQ(ids(types.at("BATTLEMAPPART_RWALL")->rubbleTypes), (std::vector<std::string>{"BATTLEMAPPART_RUBBLE_R1"}));
	EXPECT_EQ(ids(types.at("BATTLEMAPPART_CRATE")->rubbleTypes), (std::vector<std::string>{"BATTLEMAPPART_RUBBLE_F1"}));
	EXPECT_EQ(ids(types.at("BATTLEMAPPART_FLOOR")->rubbleTypes), (std::vector<std::string>{"BATTLEMAPPART_RUBBLE_F1"}));
	EXPECT_EQ(types.at("BATTLEMAPPART_FLOOR")->destroyedGroundType.id, "BATTLEMAPPART_CRATER");
	EXPECT_TRUE(types.at("BATTLEMAPPART_WALL")->destroyedGroundType.id.empty());
	for (const auto &[id, type] : types)
		EXPECT_EQ(type->damageModifier.id, "DAMAGEMODIFIER_TERRAIN_1_") << id;
}

// A battle loads the tilesets its own map names, whatever part types another map's battle left;
// the same map's second load reads nothing, and the map's rubble names the part types of the
// load that is current, not those an earlier load gave it.
TEST(BattleMapPacksTest, AMapLoadsItsOwnTilesetsWhateverAnotherMapLeft)
{
	TempDir dir;
	dir.write("tilesets/port/tileset.xml",
	          TestSupport::tilesetDocument({{"BATTLEMAPPART_PORT_FLOOR", "Ground", std::nullopt, 10, ""},
	                                        {"BATTLEMAPPART_PORT_RUBBLE", "Feature", std::nullopt, 5, ""}}));
	dir.write("tilesets/ufo/tileset.xml",
	          TestSupport::tilesetDocument({{"BATTLEMAPPART_UFO_FLOOR", "Ground", std::nullopt, 10, ""}}));
	TestSupport::DataDirectoryHost host(dir.path());
	GameState state;
	state.host = &host;
	auto port = std::make_shared<BattleMap>();
	port->tilesets = {"port"};
	port->rubble_feature = {StateRef<BattleMapPartType>(&state, UString{"BATTLEMAPPART_PORT_RUBBLE"})};
	auto ufo = std::make_shared<BattleMap>();
	ufo->tilesets = {"ufo"};
	state.battle_maps["BATTLEMAP_PORT"] = port;
	state.battle_maps["BATTLEMAP_UFO"] = ufo;
	// Collects the ids in the container's iteration order. The expected lists are compared as
	// vectors and so rely on that order being by id, with FLOOR ahead of RUBBLE.
	const auto loaded = [&] {
		std::vector<std::string> ids;
		for (const auto &[id, type] : state.battle_map_part_types)
			ids.push_back(id);
		return ids;
	};

	port->loadTilesets(state);
	ASSERT_EQ(loaded(), (std::vector<std::string>{"BATTLEMAPPART_PORT_FLOOR", "BATTLEMAPPART_PORT_RUBBLE"}));
	// The map's rubble as a battle on it resolves it.
	ASSERT_TRUE(port->rubble_feature.front());

	// Started after the first load, so the error counts below cover only the switch to the other
	// map, the return and the repeated load.
	LogCapture log;
	ufo->loadTilesets(state);
	// The port parts must be gone: loading another map's tilesets replaces the part types instead
	// of adding to them.
	EXPECT_EQ(loaded(), (std::vector<std::string>{"BATTLEMAPPART_UFO_FLOOR"}));
	port->loadTilesets(state);
	ASSERT_EQ(loaded(), (std::vector<std::string>{"BATTLEMAPPART_PORT_FLOOR", "BATTLEMAPPART_PORT_RUBBLE"}));
	const auto &types = state.battle_map_part_types;
	ASSERT_EQ(types.at("BATTLEMAPPART_PORT_FLOOR")->rubbleTypes.size(), 1u);
	// Compares object identity, not ids. The port tileset has now been loaded twice, so a
	// reference still holding the first load's part would have the right id but point to a
	// different object.
	EXPECT_EQ(types.at("BATTLEMAPPART_PORT_FLOOR")->rubbleTypes.front().getSp(), types.at("BATTLEMAPPART_PORT_RUBBLE"))
	    << "the floor's rubble is the part type of an earlier load";
	// The map's own rubble reference was already resolved after the first load, so it too has to
	// be brought over to the new part.
	EXPECT_EQ(port->rubble_feature.front().getSp(), types.at("BATTLEMAPPART_PORT_RUBBLE"));
	EXPECT_EQ(log.count(LogLevel::Error), 0u);

	// Loaded once: the same map's next load reads no file.
	std::filesystem::remove_all(dir.path() / "tilesets");
	// Holding the pointer keeps this part alive, so equality after the next load means the entry
	// was left alone and not recreated at the same address. With the files deleted, a real reload
	// could not supply it either.
	const auto floor = types.at("BATTLEMAPPART_PORT_FLOOR");
	port->loadTilesets(state);
	EXPECT_TRUE(log.contains(LogLevel::Info, "Tilesets are already loaded."));
	EXPECT_EQ(state.battle_map_part_types.at("BATTLEMAPPART_PORT_FLOOR"), floor);
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// A part type's sound index names an entry of the common walking and drop sound lists; one past
// them is reported when the tileset loads and the part makes no sound.
TEST(BattleMapPacksTest, APartTypesSoundIndexPastTheCommonListsIsReportedAtLoad)
{
	TempDir dir;
	dir.write("tilesets/tiny/tileset.xml",
	          TestSupport::tilesetDocument({{"BATTLEMAPPART_METAL", "Ground", 1, 10, ""},
	                                        {"BATTLEMAPPART_ODD", "Ground", 8, 10, ""},
	                                        {"BATTLEMAPPART_QUIET", "Ground", std::nullopt, 10, ""}}));
	TestSupport::DataDirectoryHost host(dir.path());
	GameState state;
	state.host = &host;
	state.battle_common_sample_list = std::make_shared<BattleCommonSampleList>();
	// Eight entries give valid indices 0 to 7. METAL uses 1 and is kept, while ODD uses 8, the
	// first index past the end, and is reset to -1, the same value QUIET has for no sound.
	for (int terrain = 0; terrain < 8; terrain++)
	{
		state.battle_common_sample_list->walkSounds.push_back({std::make_shared<Sample>(), std::make_shared<Sample>()});
		state.battle_common_sample_list->objectDropSounds.push_back(std::make_shared<Sample>());
	}
	BattleMap map;
	map.tilesets = {"tiny"};
	TestSupport::LogCapture log;
	map.loadTilesets(state);
	const auto &types = state.battle_map_part_types;
	ASSERT_EQ(types.size(), 3u);
	EXPECT_EQ(types.at("BATTLEMAPPART_METAL")->sfxIndex, 1);
	EXPECT_EQ(types.at("BATTLEMAPPART_ODD")->sfxIndex, -1);
	EXPECT_EQ(types.at("BATTLEMAPPART_QUIET")->sfxIndex, -1);
	// ODD is past the end of both the walking and the drop list, yet one error is expected for the
	// part, not one per list. QUIET's -1 must not be reported at all.
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "BATTLEMAPPART_ODD"));
}

} // namespace
} // namespace Vantorel
