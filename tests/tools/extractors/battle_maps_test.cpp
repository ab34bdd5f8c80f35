/*
 * Compares the battle maps, map sectors and tilesets extracted from the synthetic CD with what its
 * manifest lists. The three extractions are separate: a map names its sectors and tilesets, and
 * their contents come from further calls. Helpers run each extraction once, on first use, and keep
 * the game state, the result and the captured log together, so later tests read the stored log and
 * don't extract again. The last tests of sectors and parts call the BattleMapRecords functions
 * directly with small inputs, mostly to pin down limits and failures.
 */
#include "battle_pack_extraction.h"
#include "framework/image.h"
#include "framework/voxel.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battlemapsector.h"
#include "game/state/battle/battlemaptileset.h"
#include "tools/extractors/battle_map_records.h"
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace Vantorel
{

using namespace TestSupport;
using T = BattleMapPartType::Type;

namespace
{

InitialGameStateExtractor &extractor() { return BattleExtractor::instance().extractor; }

// Every map of the directory list, extracted once, with the log.
struct Maps
{
	// Parts and agent types are referred to through this state, and keys built in the tests take
	// its address, so it has to stay where it is for as long as the maps are used.
	GameState state;
	std::vector<LogCapture::Record> log;
};
const Maps &maps()
{
	// The initialiser runs on the first call only. The object is not deleted, so references into
	// it hold until the process ends.
	static const Maps *m = [] {
		auto *out = new Maps;
		out->log = captured(
		    [&] { extractor().extractBattlescapeMap(out->state, InitialGameStateExtractor::battleMapDirectories()); });
		return out;
	}();
	return *m;
}

// Finds a map by its directory name and throws when it was not stored, so a test stops with the
// name of the missing map.
const BattleMap &mapOf(const std::string &dir)
{
	auto it = maps().state.battle_maps.find("BATTLEMAP_" + dir);
	if (it == maps().state.battle_maps.end())
		throw std::runtime_error("no map " + dir);
	return *it->second;
}

// Keeps order and duplicates, so a comparison with partIds() also checks the order in which the
// parts were added.
std::vector<std::string> ids(const std::vector<StateRef<BattleMapPartType>> &refs)
{
	std::vector<std::string> out;
	for (const auto &r : refs)
		out.push_back(r.id);
	return out;
}

// Builds the expected identifiers from a list of numbers. The code carries its own underscore:
// "08port", "GD_" and "6 7" give BATTLEMAPPART_08port_GD_6 and BATTLEMAPPART_08port_GD_7. Reading
// stops at the first word that is not a number.
std::vector<std::string> partIds(const std::string &dir, const char *code, const std::string &numbers)
{
	std::vector<std::string> out;
	std::istringstream in(numbers);
	for (long v; in >> v;)
		out.push_back("BATTLEMAPPART_" + dir + "_" + code + std::to_string(v));
	return out;
}

// Reads three fields in a row, beginning at from. A group such as key, tiles name, x, y, z is read
// with from = 2. Too few fields throw from at().
Vec3<int> vec(const std::vector<std::string> &w, size_t from = 0)
{
	return {std::stoi(w.at(from)), std::stoi(w.at(from + 1)), std::stoi(w.at(from + 2))};
}

// Sector tiles of a directory, extracted once per directory, with the log.
struct Sectors
{
	// The state is declared before the tiles and is therefore destroyed after them, so the
	// references held in the tiles don't outlive it.
	GameState state;
	std::map<UString, std::unique_ptr<BattleMapSectorTiles>> tiles;
	std::vector<LogCapture::Record> log;
};
const Sectors &sectorsOf(const std::string &dir)
{
	// One entry per directory, each with its own state. References from two directories therefore
	// have different states, and a lookup key must be built with the state of the same entry.
	static std::map<std::string, std::unique_ptr<Sectors>> cache;
	auto &slot = cache[dir];
	if (!slot)
	{
		slot = std::make_unique<Sectors>();
		slot->log = captured([&] { slot->tiles = extractor().extractMapSectors(slot->state, dir); });
	}
	return *slot;
}
// Treats a missing name and a null entry alike and throws for both, so callers may use the result
// without a check.
const BattleMapSectorTiles &tilesOf(const std::string &dir, const std::string &name)
{
	const auto &s = sectorsOf(dir);
	auto it = s.tiles.find(name);
	if (it == s.tiles.end() || !it->second)
		throw std::runtime_error("no sector " + name);
	return *it->second;
}

struct Tileset
{
	GameState state;
	std::shared_ptr<BattleMapTileset> tileset;
	std::vector<LogCapture::Record> log;
};
const Tileset &tilesetOf(const std::string &dir)
{
	static std::map<std::string, std::unique_ptr<Tileset>> cache;
	auto &slot = cache[dir];
	if (!slot)
	{
		slot = std::make_unique<Tileset>();
		slot->log = captured([&] { slot->tileset = extractor().extractTilesets(slot->state, dir); });
	}
	return *slot;
}
// Returns null for a part that was not extracted, which some tests expect. The pointer belongs to
// the cached tileset, so callers must not delete it.
const BattleMapPartType *partOf(const std::string &dir, const char *code, int i)
{
	const auto &t = *tilesetOf(dir).tileset;
	auto it = t.map_part_types.find("BATTLEMAPPART_" + dir + "_" + code + std::to_string(i));
	return it == t.map_part_types.end() ? nullptr : it->second.get();
}

} // namespace

TEST(BattleMapDirectories, FiftyEightEntriesWithTheGapsOfTheClassicNumbering)
{
	const auto &list = InitialGameStateExtractor::battleMapDirectories();
	ASSERT_EQ(list.size(), 58u);
	const std::set<size_t> empty{12, 15, 16, 23, 28, 30, 33, 37, 48, 49};
	for (size_t i = 0; i < list.size(); i++)
	{
		// Index i holds the directory whose name starts with i + 1: index 36 is "37base". Index 8
		// is the exception with "50senso", and the place where number 50 would go, index 49, is
		// empty. The emptiness test has to come before std::stoi, which throws on an empty string.
		EXPECT_EQ(list[i].empty(), empty.count(i) == 1) << i;
		if (!list[i].empty() && i != 8)
		{
			EXPECT_EQ(std::stoi(list[i].substr(0, 2)), static_cast<int>(i + 1)) << list[i];
		}
	}
	EXPECT_EQ(list[8], "50senso");
	EXPECT_EQ(list[36], "37base");
	EXPECT_EQ(list[57], "58ufo8");
	// Every listed map of the CD is stored, the one without sectors too.
	size_t stored = 0;
	// An empty name adds nothing. The sum is compared with the manifest's own count of maps, so a
	// listed directory that failed to extract lowers it.
	for (const auto &name : list)
		stored += !name.empty() && maps().state.battle_maps.count("BATTLEMAP_" + name);
	EXPECT_EQ(stored, std::stoul(fixtureManifest().at("battle_maps")));
}

TEST(BattleMaps, HeaderRubbleAndExitsOfAMap)
{
	const auto &m = mapOf("08port");
	EXPECT_EQ(m.id, "BATTLEMAP_08port");
	EXPECT_EQ(m.chunk_size, vec(manifestGroups(battleCase("08port.chunk"))[0]));
	EXPECT_EQ(m.max_battle_size, vec(manifestGroups(battleCase("08port.max_battle_size"))[0]));
	const auto entrance = manifestGroups(battleCase("08port.entrance"))[0];
	const auto exit = manifestGroups(battleCase("08port.exit"))[0];
	// The manifest lists the four flags in this order, north, east, south, west; another order
	// here would compare the wrong sides.
	const MapDirection sides[] = {MapDirection::North, MapDirection::East, MapDirection::South, MapDirection::West};
	ASSERT_EQ(m.allow_entrance.size(), 4u);
	for (int s = 0; s < 4; s++)
	{
		EXPECT_EQ(m.allow_entrance.at(sides[s]), entrance[s] == "1") << s;
		EXPECT_EQ(m.allow_exit.at(sides[s]), exit[s] == "1") << s;
	}
	const auto levels = manifestGroups(battleCase("08port.levels"))[0];
	EXPECT_EQ(m.entrance_level_min, std::stoi(levels[0]));
	EXPECT_EQ(m.entrance_level_max, std::stoi(levels[1]));
	EXPECT_EQ(m.exit_level_min, std::stoi(levels[2]));
	EXPECT_EQ(m.exit_level_max, std::stoi(levels[3]));
	// The 15th and 16th values of an exit row are never read.
	std::set<Vec3<int>> exitsX, exitsY;
	for (const auto &g : manifestGroups(battleCase("08port.exitsX")))
		exitsX.insert(vec(g));
	for (const auto &g : manifestGroups(battleCase("08port.exitsY")))
		exitsY.insert(vec(g));
	EXPECT_EQ(m.exitsX, exitsX);
	EXPECT_EQ(m.exitsY, exitsY);
	EXPECT_EQ(m.destroyed_ground_tile.id, "BATTLEMAPPART_08port_GD_" + battleCase("08port.destroyed_ground"));
	EXPECT_EQ(ids(m.rubble_feature), partIds("08port", "FT_", battleCase("08port.rubble_features")));
	EXPECT_EQ(ids(m.rubble_left_wall), partIds("08port", "LW_", battleCase("08port.rubble_left_walls")));
	EXPECT_TRUE(m.rubble_right_wall.empty());
	// 860 bytes of ground records: the exits are grounds 6 to 9.
	EXPECT_EQ(battleCase("08port.ground_count"), "10");
	// The exits are the last four grounds: 10 - 4 = 6 is the first.
	EXPECT_EQ(ids(m.exit_grounds), partIds("08port", "GD_", "6 7 8 9"));
	EXPECT_EQ(m.tilesets, std::list<UString>{"08port"});
	EXPECT_EQ(m.reinforcementsInterval, 0);
	// The general maps of the CD have destroyed ground 1 and no exits.
	EXPECT_EQ(mapOf("01senate").destroyed_ground_tile.id, "BATTLEMAPPART_01senate_GD_1");
	EXPECT_TRUE(mapOf("01senate").exitsX.empty());
}

TEST(BattleMaps, SectorsByTheNumberThatEndsTheStem)
{
	const auto &m = mapOf("08port");
	// Collects the names the manifest lists, so that the size check after the loop also finds a
	// sector the map has in excess.
	std::set<std::string> keys;
	for (const auto &g : manifestGroups(battleCase("08port.sectors")))
	{
		keys.insert(g[0]);
		ASSERT_EQ(m.sectors.count(g[0]), 1u) << g[0];
		const auto &s = *m.sectors.at(g[0]);
		EXPECT_EQ(s.sectorTilesName, g[1]);
		EXPECT_EQ(s.size, vec(g, 2));
		EXPECT_EQ(s.occurrence_min, std::stoi(g[5]));
		EXPECT_EQ(s.occurrence_max, std::stoi(g[6]));
		EXPECT_TRUE(s.spawnLocations.empty());
		// The map holds just the name of the tiles at this point. The tiles come from
		// extractMapSectors, which is tested further down.
		EXPECT_FALSE(s.tiles);
	}
	EXPECT_EQ(m.sectors.size(), keys.size());

	// One-letter stem: the whole stem numbers the sector.
	const auto shortStem = manifestGroups(battleCase("short_stem"))[0];
	const auto &tubes = mapOf(shortStem[0]);
	ASSERT_EQ(tubes.sectors.count("SEC" + shortStem[1]), 1u);
	EXPECT_EQ(tubes.sectors.at("SEC" + shortStem[1])->sectorTilesName, shortStem[0] + "_" + shortStem[1]);
}

TEST(BattleMaps, BaseSectorsNumberedByListingPosition)
{
	const auto &m = mapOf("37base");
	const int count = std::stoi(battleCase("37base.sector_count"));
	ASSERT_EQ(m.sectors.size(), static_cast<size_t>(count));
	// Numbers are padded to two digits, so position 7 is SEC07 with tiles 37base_07. The sector
	// key and the tiles name carry the same number.
	for (int a = 0; a < count; a++)
	{
		const std::string n = (a < 10 ? "0" : "") + std::to_string(a);
		ASSERT_EQ(m.sectors.count("SEC" + n), 1u) << n;
		EXPECT_EQ(m.sectors.at("SEC" + n)->sectorTilesName, "37base_" + n);
	}
}

TEST(BattleMaps, SpawningPitPlacesTheQueenThenFiftyFiveEggs)
{
	const auto &m = mapOf("40spawn");
	const auto &s = *m.sectors.at("SEC01");
	ASSERT_EQ(s.sectorTilesName, "40spawn_01");
	ASSERT_EQ(s.spawnLocations.size(), 2u);
	// The key refers to the state the maps were extracted into, not to a fresh one.
	const auto &queen = s.spawnLocations.at({&maps().state, "AGENTTYPE_QUEENSPAWN"});
	EXPECT_EQ(queen, (std::list<Vec3<int>>{{22, 15, 2}}));
	// The spots are kept in a list whose order is part of the result. The checks take the first,
	// second, 26th and last of the 55, so a changed order shows even when the count is right.
	const auto &eggs = s.spawnLocations.at({&maps().state, "AGENTTYPE_MULTIWORM_EGG"});
	ASSERT_EQ(eggs.size(), 55u);
	EXPECT_EQ(eggs.front(), (Vec3<int>{23, 13, 2}));
	EXPECT_EQ(*std::next(eggs.begin()), (Vec3<int>{23, 14, 2}));
	EXPECT_EQ(*std::next(eggs.begin(), 25), (Vec3<int>{16, 12, 2}));
	EXPECT_EQ(eggs.back(), (Vec3<int>{20, 17, 2}));
	EXPECT_TRUE(mapOf("40spawn").sectors.at("SEC02")->spawnLocations.empty());
}

TEST(BattleMaps, ReinforcementIntervalsOfTheAlienBuildings)
{
	// The last two rows are directories without an interval and keep 0, so the others can't pass
	// through a value given to all maps.
	const std::pair<const char *, int> table[] = {{"39incub", 20}, {"40spawn", 18}, {"41food", 35}, {"42megapd", 10},
	                                              {"43sleep", 40}, {"44organ", 20}, {"45farm", 12}, {"46contrl", 10},
	                                              {"47maint", 30}, {"48gate", 5},   {"37base", 0},  {"51ufo1", 0}};
	for (const auto &[dir, interval] : table)
		EXPECT_EQ(mapOf(dir).reinforcementsInterval, interval) << dir;
}

TEST(BattleMaps, OddDirectories)
{
	// No sector definition file: stored without sectors.
	EXPECT_TRUE(mapOf(battleCase("no_sectors")).sectors.empty());
	// A short sector definition drops the whole map (of a directory off the list).
	const std::string shortDir = battleCase("short_sector_definition");
	// A state of its own, so that finding no map in it means this extraction stored none.
	GameState state;
	const auto log = captured([&] { extractor().extractBattlescapeMapFromPath(state, shortDir, -1); });
	EXPECT_TRUE(state.battle_maps.empty());
	// The file name drops the two digits of the directory: "08port" would give
	// "08port/port_01.sdt".
	EXPECT_TRUE(logged(log, LogLevel::Error, "Failed to read entry in \"" + shortDir + "/" + shortDir.substr(2) + "_01.sdt\""));
	// Two ground records: only the non-negative exit grounds.
	const auto few = manifestGroups(battleCase("few_grounds"))[0];
	// With two grounds the last four would be -2, -1, 0 and 1. The negative ones are left out,
	// which leaves 0 and 1.
	EXPECT_EQ(ids(mapOf(few[0]).exit_grounds), partIds(few[0], "GD_", "0 1"));
}

TEST(BattleMapSectors, BlocksLootAndTilesOfASector)
{
	const auto &s = sectorsOf("08port");
	ASSERT_EQ(s.tiles.size(), 2u);
	EXPECT_EQ(s.tiles.count("08port_03"), 1u);
	const auto &t = tilesOf("08port", "08port_07");
	// 271 bytes: one block; corners normalised, end exclusive, no large units on one level.
	ASSERT_EQ(t.losBlocks.size(), 1u);
	const auto b = manifestGroups(battleCase("08port.sector.07.block"))[0];
	// The manifest group holds the start in fields 0 to 2, the end in 3 to 5, and then the patrol
	// and target priorities.
	const auto &block = *t.losBlocks.front();
	EXPECT_EQ(block.start, vec(b, 0));
	EXPECT_EQ(block.end, vec(b, 3));
	EXPECT_EQ(block.ai_patrol_priority, std::stoi(b[6]));
	EXPECT_EQ(block.ai_target_priority, std::stoi(b[7]));
	EXPECT_EQ(block.spawn_priority, 0);
	EXPECT_FALSE(block.spawn_large_units);
	EXPECT_FALSE(block.spawn_walking_units);

	// The letters A and B are matched and everything else counts as C, so a wrong letter in the
	// manifest would pass for C here.
	std::map<Vec3<int>, Organisation::LootPriority> loot;
	for (const auto &g : manifestGroups(battleCase("08port.sector.07.loot")))
		loot[vec(g)] = g[3] == "A" ? Organisation::LootPriority::A
		               : g[3] == "B" ? Organisation::LootPriority::B
		                             : Organisation::LootPriority::C;
	EXPECT_EQ(t.loot_locations, loot);

	std::map<Vec3<int>, std::string> grounds, lefts, rights, features;
	// A group is a position followed by the numbers of ground, left wall, right wall and feature.
	// The number 0 means no part there, so the expected map has no entry for it; an entry with an
	// empty or zero identifier in the result would fail the comparison.
	for (const auto &g : manifestGroups(battleCase("08port.sector.07.tiles")))
	{
		const auto pos = vec(g);
		auto add = [&](std::map<Vec3<int>, std::string> &m, const char *code, const std::string &v) {
			if (v != "0")
				m[pos] = "BATTLEMAPPART_08port_" + std::string(code) + v;
		};
		add(grounds, "GD_", g[3]), add(lefts, "LW_", g[4]), add(rights, "RW_", g[5]), add(features, "FT_", g[6]);
	}
	// Turns references into plain identifiers, so that whole maps can be compared at once: a
	// missing, surplus or wrong tile fails alike.
	auto asIds = [](const std::map<Vec3<int>, StateRef<BattleMapPartType>> &m) {
		std::map<Vec3<int>, std::string> out;
		for (const auto &[pos, ref] : m)
			out[pos] = ref.id;
		return out;
	};
	EXPECT_EQ(asIds(t.initial_grounds), grounds);
	EXPECT_EQ(asIds(t.initial_left_walls), lefts);
	EXPECT_EQ(asIds(t.initial_right_walls), rights);
	EXPECT_EQ(asIds(t.initial_features), features);
	const auto sizes = manifestGroups(battleCase("08port.sector.07.smp_size"))[0];
	// A tile file of the wrong size is logged as an Error, yet its tiles are still read, as the
	// four comparisons above show.
	EXPECT_TRUE(logged(s.log, LogLevel::Error, "Unexpected filesize " + sizes[0] + " - expected " + sizes[1]));
	EXPECT_TRUE(t.guardianLocations.empty());
}

TEST(BattleMapSectors, SpawnRulesByDirectory)
{
	struct Case
	{
		const char *dir, *sector, *key;
	};
	const Case cases[] = {{"45farm", "45farm_01", "45farm.sector.01.blocks"},
	                      {"40spawn", "40spawn_01", "40spawn.sector.01.blocks"},
	                      {"41food", "41food_01", "41food.sector.01.blocks"},
	                      {"37base", "37base_15", "37base.blocks"}};
	for (const auto &c : cases)
	{
		// An expected group is the spawn type, the priority and, for some blocks, the word
		// "civilians". The third field may be missing, hence the size test before it is read.
		const auto expected = manifestGroups(battleCase(c.key));
		const auto &blocks = tilesOf(c.dir, c.sector).losBlocks;
		ASSERT_EQ(blocks.size(), expected.size()) << c.dir;
		size_t i = 0;
		for (const auto &b : blocks)
		{
			// The counter moves on here, so the failure messages below number the blocks from 1.
			const auto &e = expected[i++];
			const SpawnType type = e[0] == "Enemy" ? SpawnType::Enemy : e[0] == "Civilian" ? SpawnType::Civilian
			                                                                                 : SpawnType::Player;
			EXPECT_EQ(b->spawn_type, type) << c.dir << " " << i;
			EXPECT_EQ(b->spawn_priority, std::stoi(e[1])) << c.dir << " " << i;
			EXPECT_EQ(b->also_allow_civilians, e.size() > 2 && e[2] == "civilians") << c.dir << " " << i;
		}
	}
	// The same code 0, priority 0 block in a human building keeps priority 0.
	EXPECT_EQ(tilesOf("08port", "08port_07").losBlocks.front()->spawn_priority, 0);
}

TEST(BattleMapSectors, BaseCorridorVariantsWallUpTheClosedSides)
{
	const auto &s = sectorsOf("37base");
	ASSERT_EQ(s.tiles.size(), static_cast<size_t>(std::stoi(battleCase("37base.sector_count"))));
	const auto extent = vec(manifestGroups(battleCase("37base.extent"))[0]);
	// Width, length and height of the corridor. The loops visit every tile from level 2 up.
	const int W = extent.x, L = extent.y, H = extent.z;
	const auto upper = manifestGroups(battleCase("37base.upper_parts"))[0];
	// The cells that have a feature on the floor. In a closed cell that feature is repeated on the
	// upper levels; closed cells without one have no feature there.
	std::set<std::pair<int, int>> floorFeature;
	for (const auto &g : manifestGroups(battleCase("37base.floor_feature_cells")))
		floorFeature.insert({std::stoi(g[0]), std::stoi(g[1])});
	const std::string floorId = "BATTLEMAPPART_37base_FT_" + battleCase("37base.floor_feature");
	const auto gun = manifestGroups(battleCase("37base.misplaced_gun"))[0];
	for (int a = 0; a < 16; a++)
	{
		const std::string name = "37base_" + std::string(a < 10 ? "0" : "") + std::to_string(a);
		const auto &t = tilesOf("37base", name);
		// Open sides by the variant's bits: y = 0/1 bit 1, y = L-1 bit 4, x = 0/1 bit 8, x = W-1 bit 2.
		auto closed = [&](int x, int y) {
			// Variant 15 has all four bits set and is open on every side. For the others a clear
			// bit closes its side: variant 5 (bits 1 and 4) stays open along y and is closed at x
			// = 0, x = 1 and x = W - 1. The low edges are two tiles deep, the far ones a single
			// tile.
			if (a == 15)
				return false;
			return (!(a & 1) && y <= 1) || (!(a & 4) && y == L - 1) || (!(a & 8) && x <= 1) || (!(a & 2) && x == W - 1);
		};
		for (int z = 2; z < H; z++)
			for (int y = 0; y < L; y++)
				for (int x = 0; x < W; x++)
				{
					const Vec3<int> p{x, y, z};
					const bool c = closed(x, y);
					EXPECT_EQ(t.initial_grounds.count(p), c ? 0u : 1u) << name << " " << x << y << z;
					EXPECT_EQ(t.initial_left_walls.count(p), c ? 0u : 1u) << name << " " << x << y << z;
					EXPECT_EQ(t.initial_right_walls.count(p), c ? 0u : 1u) << name << " " << x << y << z;
					// An open tile carries the ordinary upper feature. A closed one has either the
					// repeated floor feature or nothing, written here as an empty string to match
					// the lookup below.
					std::string feature = "BATTLEMAPPART_37base_FT_" + upper[3];
					if (c)
						feature = floorFeature.count({x, y}) ? floorId : "";
					auto it = t.initial_features.find(p);
					EXPECT_EQ(it == t.initial_features.end() ? std::string() : std::string(it->second.id), feature)
					    << name << " " << x << y << z;
				}
		// Levels 0 and 1 keep their content; the misplaced gun gives no feature.
		EXPECT_EQ(t.initial_grounds.count({0, 0, 0}), 1u);
		EXPECT_EQ(t.initial_left_walls.count({0, 0, 1}), 1u);
		EXPECT_EQ(t.initial_features.count(vec(gun)), 0u);
	}
	EXPECT_TRUE(logged(s.log, LogLevel::Error, "Encountered gun emplacement " + gun[3] + " in sector " + gun[4]));

	// Turrets of the base's weapon sectors: positions, no feature; other features stay.
	auto positions = [](const std::string &text) {
		std::list<Vec3<int>> out;
		for (const auto &g : manifestGroups(text))
			out.push_back(vec(g));
		return out;
	};
	const auto &laser = tilesOf("37base", "37base_16");
	// The sector has one kind of turret, so a gun filed under another agent type would raise this
	// count.
	EXPECT_EQ(laser.guardianLocations.size(), 1u);
	EXPECT_EQ(laser.guardianLocations.at({&s.state, "AGENTTYPE_ORDAXIS_BASE_TURRET_LASER"}),
	          positions(battleCase("37base.turrets.laser")));
	const auto kept = manifestGroups(battleCase("37base.sector23_feature"))[0];
	EXPECT_EQ(laser.initial_features.size(), 1u);
	EXPECT_EQ(laser.initial_features.at(vec(kept)).id, "BATTLEMAPPART_37base_FT_" + kept[3]);
	const auto &disruptor = tilesOf("37base", "37base_17");
	EXPECT_EQ(disruptor.guardianLocations.at({&s.state, "AGENTTYPE_ORDAXIS_BASE_TURRET_DISRUPTOR"}),
	          positions(battleCase("37base.turrets.disruptor")));
	EXPECT_TRUE(disruptor.initial_features.empty());
}

TEST(BattleMapSectors, FailuresEndTheDirectory)
{
	const auto badLoot = manifestGroups(battleCase("bad_loot"))[0];
	// One invalid loot priority leaves the whole directory without tiles, not just the sector it
	// is in.
	const auto &bad = sectorsOf(badLoot[0]);
	EXPECT_TRUE(bad.tiles.empty());
	EXPECT_TRUE(logged(bad.log, LogLevel::Error, "Encountered invalid loot priority in 0 for sector " + badLoot[1]));
	EXPECT_TRUE(sectorsOf(battleCase("no_sectors")).tiles.empty());
	const auto &church = sectorsOf(battleCase("short_sector_definition"));
	EXPECT_TRUE(church.tiles.empty());
	// A directory that is not on the CD.
	GameState state;
	std::map<UString, std::unique_ptr<BattleMapSectorTiles>> none;
	// Starts without a cache entry, as the directory doesn't exist. The result is an empty map and
	// an Error, with no exception to catch.
	const auto log = captured([&] { none = extractor().extractMapSectors(state, "99nothing"); });
	EXPECT_TRUE(none.empty());
	EXPECT_TRUE(logged(log, LogLevel::Error, "Failed to open \"99nothing/building.dat\""));
}

TEST(BattleMapSectorRecords, TileCountsAndExtents)
{
	GameState state;
	// Four bytes are one tile record. Its first value is not 0, so a tile that was read shows up
	// as one ground.
	const std::vector<uint8_t> oneTile{1, 2, 3, 4};
	struct Case
	{
		Vec3<int64_t> extent;
		bool ok;
		size_t grounds;
	};
	// An extent with a zero or negative side holds no tiles and succeeds without reading. The
	// product 2^30 * 2^30 * 4 is 2^62; its low 32 bits are all zero, so a 32-bit product would
	// take this sector for an empty one. Both failing rows are wider than one tile, so the read
	// breaks off at 1,0,0 in each.
	const Case cases[] = {{{1, 1, 1}, true, 1},
	                      {{0, 5, 5}, true, 0},
	                      {{-1, 2, 2}, true, 0},
	                      {{5, 5, -3}, true, 0},
	                      // A product past 32 bits reads the one tile there is and stops.
	                      {{1 << 30, 1 << 30, 4}, false, 1},
	                      {{2, 1, 1}, false, 1}};
	for (const auto &c : cases)
	{
		BattleMapSectorTiles tiles;
		bool ok = true;
		const auto log = captured([&] {
			ok = BattleMapRecords::readSectorTileRecords(state, tiles, oneTile, c.extent, "08port", "01", "p.smp");
		});
		EXPECT_EQ(ok, c.ok) << c.extent.x;
		EXPECT_EQ(tiles.initial_grounds.size(), c.grounds) << c.extent.x;
		EXPECT_EQ(logged(log, LogLevel::Error, "Failed to read entry 1,0,0 in \"p.smp\""), !c.ok) << c.extent.x;
	}
}

TEST(BattleMapSectorRecords, SectorExtentsAreBoundedEachAndByDirectory)
{
	// Each tile can hold four map entries of a few hundred bytes: a crafted extent within the
	// file cap would still take gigabytes.
	struct Case
	{
		Vec3<int64_t> extent;
		int64_t heldBefore;
		bool admitted;
		const char *error;
	};
	// The sector limit is inclusive: 64 * 64 * 64 = 262144 passes and 64 * 64 * 65 = 266240
	// doesn't. Sides of 2^31 multiply to 2^93, past 64 bits, so the check can't rest on the plain
	// product. The directory limit is inclusive too: 786432 held before plus 262144 is exactly
	// 1048576, and one tile more is refused.
	const Case cases[] = {
	    {{64, 64, 64}, 0, true, nullptr},
	    {{0, 1 << 30, 1 << 30}, 0, true, nullptr},
	    {{64, 64, 65}, 0, false, "Sector 01 of 37base spans 64x64x65 tiles, more than the 262144 a sector may hold"},
	    {{int64_t{1} << 31, int64_t{1} << 31, int64_t{1} << 31}, 0, false,
	     "Sector 01 of 37base spans 2147483648x2147483648x2147483648 tiles, more than the 262144 a sector may hold"},
	    {{64, 64, 64}, (int64_t{1} << 20) - (int64_t{1} << 18), true, nullptr},
	    {{64, 64, 64}, (int64_t{1} << 20) - (int64_t{1} << 18) + 1, false,
	     "Sector 01 takes the sectors of 37base past the 1048576 tiles a map may hold"},
	};
	for (const auto &c : cases)
	{
		int64_t held = c.heldBefore;
		bool admitted = false;
		const auto log = captured([&] { admitted = BattleMapRecords::admitSectorTiles(c.extent, held, "37base", "01"); });
		EXPECT_EQ(admitted, c.admitted) << c.extent.z;
		if (c.error)
			EXPECT_TRUE(logged(log, LogLevel::Error, c.error)) << c.error;
		else
			EXPECT_TRUE(log.empty());
		// The product is formed only for admitted extents, which are small, so the expected value
		// can't overflow on the 2^31 row. A refused sector must leave the running total as it was.
		const int64_t added = c.admitted && c.extent.x > 0 ? c.extent.x * c.extent.y * c.extent.z : 0;
		EXPECT_EQ(held, c.heldBefore + added);
	}
}

TEST(BattleMapSectorRecords, AShortReadNamesTheFirstRecordItCut)
{
	struct Case
	{
		size_t read;
		uint64_t size;
		size_t recordSize;
		const char *error;
	};
	// The record named is the first one not read in full: 200 / 136 = 1 with a remainder, so
	// record 0 is complete and record 1 is cut. A file of size 0 counts as read in full.
	const Case cases[] = {{272, 272, 136, nullptr},
	                      {0, 0, 136, nullptr},
	                      {200, 272, 136, "Failed to read entry 1 in \"08port/08port01.sls\""},
	                      {0, 16, 8, "Failed to read entry 0 in \"08port/08port01.sls\""}};
	for (const auto &c : cases)
	{
		bool full = false;
		const auto log =
		    captured([&] { full = BattleMapRecords::readInFull(c.read, c.size, c.recordSize, "08port/08port01.sls"); });
		EXPECT_EQ(full, c.error == nullptr) << c.read;
		if (c.error)
			EXPECT_TRUE(logged(log, LogLevel::Error, c.error));
		else
			EXPECT_TRUE(log.empty());
	}
}

TEST(BattleMapSectorRecords, WallingLeavesNoEmptyFeature)
{
	GameState state;
	BattleMapSectorTiles tiles;
	tiles.initial_features[{0, 0, 2}] = {&state, "BATTLEMAPPART_37base_FT_9"};
	tiles.initial_features[{1, 0, 0}] = {&state, "BATTLEMAPPART_37base_FT_7"};
	// Variant 0 closes every side, and in a 2 x 2 area that covers all cells. Level 2 is the only
	// upper level. Cell (0, 0) has no feature on level 0, so feature 9 above it must go; cell (1,
	// 0) has feature 7 there, which is repeated on level 2.
	BattleMapRecords::wallBaseVariant(tiles, 0, {2, 2, 3});
	EXPECT_EQ(tiles.initial_features.count({0, 0, 2}), 0u);
	EXPECT_EQ(tiles.initial_features.at({1, 0, 2}).id, "BATTLEMAPPART_37base_FT_7");
	// Looking up a floor feature that isn't there must not leave an entry with an empty identifier
	// behind, since count() would then report a feature.
	for (const auto &[pos, ref] : tiles.initial_features)
		EXPECT_FALSE(ref.id.empty());
}

TEST(BattleMapSectorRecords, SectorNamesOfShortStems)
{
	struct Case
	{
		const char *dir, *file;
		int k;
		const char *key, *tiles;
	};
	// The end of the stem numbers the sector, and a stem shorter than two characters is used
	// whole, down to an empty one. In 37base the listing position decides instead: file 0 stands
	// for the 16 corridor variants 00 to 15, so file 2 is 15 + 2 = 17.
	const Case cases[] = {{"08port", "port_03.sdt", 0, "SEC03", "08port_03"},
	                      {"08port", "a.sdt", 0, "SECa", "08port_a"},
	                      {"08port", ".sdt", 3, "SEC", "08port_"},
	                      {"37base", "x.sdt", 2, "SEC17", "37base_17"}};
	for (const auto &c : cases)
	{
		const auto names = BattleMapRecords::sectorNames(c.dir, c.file, c.k);
		ASSERT_EQ(names.size(), 1u) << c.file;
		EXPECT_EQ(names[0].key, c.key);
		EXPECT_EQ(names[0].tilesName, c.tiles);
	}
	EXPECT_EQ(BattleMapRecords::sectorNames("37base", "base_05.sdt", 0).size(), 16u);
}

TEST(BattleMapTilesets, PartsOfAKindFromTheirRecords)
{
	const auto &t = tilesetOf("08port");
	const auto &tacp = fixtureManifest();
	// Records and identifiers: 10 grounds, 4 left, 2 right walls, features up to the unknown code.
	const auto unknown = manifestGroups(battleCase("08port.feature_unknown_support"))[0];
	// The first feature with an unknown support code ends the features: it and those after it are
	// absent, so its index is also the number of features stored.
	const size_t features = static_cast<size_t>(std::stoi(unknown[0]));
	EXPECT_EQ(t.tileset->map_part_types.size(), 10u + 4u + 2u + features);
	EXPECT_TRUE(logged(t.log, LogLevel::Error, "Unrecognized support by id " + unknown[1]));
	EXPECT_EQ(partOf("08port", "FT_", static_cast<int>(features)), nullptr);
	ASSERT_NE(partOf("08port", "FT_", static_cast<int>(features) - 1), nullptr);

	struct Case
	{
		const char *code;
		int i;
		std::set<MapDirection> directions;
		std::set<T> types;
	};
	using D = MapDirection;
	// Both sets are compared as a whole, so a direction or type in excess fails as well. Empty
	// sets mean the part has no support of that sort.
	const Case support[] = {{"FT_", 1, {D::South}, {T::Ground}},
	                        {"LW_", 1, {D::East}, {T::LeftWall, T::Ground}},
	                        {"FT_", 2, {D::East}, {T::Feature, T::Ground}},
	                        {"LW_", 2, {D::South}, {T::Ground}},
	                        {"LW_", 3, {D::West}, {T::Ground, T::Feature}},
	                        {"RW_", 1, {D::East}, {}},
	                        {"FT_", 0, {}, {}}};
	for (const auto &c : support)
	{
		const auto *p = partOf("08port", c.code, c.i);
		ASSERT_NE(p, nullptr) << c.code << c.i;
		EXPECT_EQ(p->supportedByDirections, c.directions) << c.code << c.i;
		EXPECT_EQ(p->supportedByTypes, c.types) << c.code << c.i;
	}
	// The general maps' codes: 5 above, 7 and 20 kept, 36 north-west.
	const auto *above = partOf("01senate", "LW_", 1);
	ASSERT_NE(above, nullptr);
	EXPECT_TRUE(above->supportedByAbove);
	// The raw code is kept beside the directions and types worked out from it.
	EXPECT_EQ(partOf("01senate", "LW_", 2)->vanillaSupportedById, 7);
	EXPECT_EQ(partOf("01senate", "LW_", 6)->supportedByDirections, (std::set<D>{D::North, D::West}));

	const auto *left = partOf("08port", "LW_", 1);
	EXPECT_EQ(left->sfxIndex, 2);
	EXPECT_FALSE(left->door);
	EXPECT_EQ(left->damaged_map_part.id, "BATTLEMAPPART_08port_LW_17");
	EXPECT_TRUE(partOf("08port", "LW_", 2)->door);
	EXPECT_EQ(partOf("08port", "LW_", 2)->sfxIndex, -1);
	EXPECT_EQ(partOf("08port", "LW_", 3)->alternative_map_part.id, "BATTLEMAPPART_08port_LW_2");
	// An empty identifier is how a part without a damaged form is told apart.
	EXPECT_TRUE(partOf("08port", "LW_", 2)->damaged_map_part.id.empty());

	// Values of a record.
	const auto *f = partOf("08port", "FT_", 9);
	EXPECT_EQ(f->type, T::Feature);
	EXPECT_EQ(f->constitution, 20);
	EXPECT_EQ(f->fire_resist, 10);
	EXPECT_EQ(f->fire_burn_time, 5);
	// The four values differ from one another, so two block types that were swapped can't pass.
	EXPECT_EQ(f->block, (std::map<DamageType::BlockType, int>{{DamageType::BlockType::Physical, 1},
	                                                          {DamageType::BlockType::Gas, 2},
	                                                          {DamageType::BlockType::Fire, 3},
	                                                          {DamageType::BlockType::Psionic, 4}}));
	EXPECT_TRUE(f->transparent && f->floor && f->gravlift && f->floating && f->independent_structure);
	EXPECT_FALSE(f->provides_support);
	EXPECT_EQ(f->movement_cost, 4);
	EXPECT_EQ(f->height, 10);
	EXPECT_EQ(f->imageOffset, (Vec2<float>{23, 34}));
	EXPECT_EQ(f->voxelMapLOF->size, (Vec3<int>{24, 24, 20}));
	// The sprite index at the end is the part's own number in its kind, 9 here.
	EXPECT_EQ(f->sprite->path, "PCK:ordaxis3/maps/08port/mapunits/feature.pck:ordaxis3/maps/08port/mapunits/"
	                           "feature.tab:9");

	// Explosion damage types by index, entry 0 included.
	const auto dt = manifestGroups(battleCase("08port.feature_damage_type"))[0];
	// The name is looked up by index in the manifest and turned into an identifier the same way as
	// in the extraction, so the test holds no copy of the names.
	auto damageId = [&](const std::string &i) {
		return "DAMAGETYPE_" + std::string(toIdString(tacp.at("tacp.strtab.damage_type_names." + i)));
	};
	EXPECT_EQ(partOf("08port", "FT_", std::stoi(dt[0]))->explosion_type.id, damageId(dt[1]));
	// Index 0 is a real damage type here and must not be taken for "none".
	EXPECT_EQ(partOf("08port", "FT_", 0)->explosion_type.id, damageId("0"));

	// Exit grounds are the last four records.
	for (int i = 0; i < 10; i++)
		EXPECT_EQ(partOf("08port", "GD_", i)->exit, i >= 6) << i;
	EXPECT_FALSE(partOf("33recycl", "GD_", 0)->exit);
	EXPECT_FALSE(partOf("33recycl", "GD_", 1)->exit);

	// Strategy sprites for the entries of the strategy pack only.
	const int strategy = std::stoi(battleCase("08port.feature_strategy_entries"));
	for (int i = 0; i < static_cast<int>(features); i++)
		EXPECT_EQ(partOf("08port", "FT_", i)->strategySprite != nullptr, i < strategy) << i;
	EXPECT_EQ(partOf("08port", "FT_", 3)->strategySprite->path,
	          "PCKSTRAT:ordaxis3/maps/08port/mapunits/sfeature.pck:ordaxis3/maps/08port/mapunits/sfeature.tab:3");
}

TEST(BattleMapTilesets, AnimationFrames)
{
	const auto &t = tilesetOf("08port");
	const auto anim = manifestGroups(battleCase("08port.feature_animation"))[0];
	const auto *animated = partOf("08port", "FT_", std::stoi(anim[0]));
	// The manifest gives the part, its first frame and the frame count; frame j of the part is
	// image first + j of the shared animation pack.
	const int first = std::stoi(anim[1]), count = std::stoi(anim[2]);
	ASSERT_EQ(animated->animation_frames.size(), static_cast<size_t>(count));
	for (int j = 0; j < count; j++)
		EXPECT_EQ(animated->animation_frames[static_cast<size_t>(j)]->path,
		          "PCK:ordaxis3/maps/08port/mapunits/animate.pck:ordaxis3/maps/08port/mapunits/animate.tab:" +
		              std::to_string(first + j));
	const int bogus = std::stoi(battleCase("08port.feature_bogus_animation"));
	// A start and count that don't fit the frames at hand cost the part its animation and log a
	// Warning, but the part itself is kept.
	EXPECT_TRUE(partOf("08port", "FT_", bogus)->animation_frames.empty());
	EXPECT_TRUE(logged(t.log, LogLevel::Warning,
	                   "Bogus animation value, animation frames not present for ID BATTLEMAPPART_08port_FT_" +
	                       std::to_string(bogus)));
	EXPECT_TRUE(partOf("08port", "FT_", std::stoi(battleCase("08port.feature_single_frame")))->animation_frames.empty());
	// Maps without animated parts never open their animation index.
	EXPECT_FALSE(logged(tilesetOf("01senate").log, LogLevel::Error, "animate"));
}

TEST(BattleMapTilesets, SpecialRolesByDirectory)
{
	const auto spawner = manifestGroups(battleCase("reinforcement_ground"))[0];
	EXPECT_TRUE(partOf(spawner[0], "GD_", std::stoi(spawner[1]))->reinforcementSpawner);
	// Being a spawner depends on the ground's number within this directory: 207 is none, 215 is
	// one.
	EXPECT_FALSE(partOf(spawner[0], "GD_", 207)->reinforcementSpawner);
	EXPECT_TRUE(partOf(spawner[0], "GD_", 215)->reinforcementSpawner);
	const auto objective = manifestGroups(battleCase("objective_feature"))[0];
	EXPECT_TRUE(partOf(objective[0], "FT_", std::stoi(objective[1]))->missionObjective);
	EXPECT_FALSE(partOf(objective[0], "FT_", 203)->missionObjective);
	const auto fire = manifestGroups(battleCase("fire_feature"))[0];
	EXPECT_EQ(partOf(fire[0], "FT_", std::stoi(fire[1]))->autoConvert, BattleMapPartType::AutoConvert::Fire);
	// Neither part 25 of another directory nor part 24 of this one turns to fire, so both the
	// directory and the number count.
	EXPECT_EQ(partOf("08port", "FT_", 25)->autoConvert, BattleMapPartType::AutoConvert::None);
	EXPECT_EQ(partOf(fire[0], "FT_", 24)->autoConvert, BattleMapPartType::AutoConvert::None);
}

TEST(BattleMapPartRecords, LineOfSightProbes)
{
	struct Case
	{
		Vec2<int> voxel;
		int z;
		T kind;
		bool blocks;
	};
	// Each row sets one voxel. The one at (0, 12) blocks for a left wall and not for a right wall,
	// the one at (12, 0) the other way round. For a feature the level matters as well: one at
	// level 10 blocks, one at level 9 doesn't. A voxel at (11, 12), one beside the middle, doesn't
	// count for a ground.
	const Case cases[] = {{{0, 12}, 10, T::Feature, true},   {{0, 12}, 10, T::RightWall, false},
	                      {{0, 12}, 10, T::LeftWall, true},  {{12, 0}, 10, T::RightWall, true},
	                      {{12, 0}, 10, T::LeftWall, false}, {{12, 12}, 19, T::Ground, true},
	                      {{12, 12}, 9, T::Feature, false},  {{11, 12}, 0, T::Ground, false}};
	for (const auto &c : cases)
	{
		// The other slices of the map stay unset, so the probe must cope with levels that have no
		// slice.
		VoxelMap map({24, 24, 20});
		auto slice = std::make_shared<VoxelSlice>(Vec2<int>{24, 24});
		slice->setBit(c.voxel, true);
		map.setSlice(c.z, slice);
		EXPECT_EQ(BattleMapRecords::probeBlocksLOS(map, c.kind), c.blocks)
		    << c.voxel.x << "," << c.voxel.y << "," << c.z << " kind " << static_cast<int>(c.kind);
	}
}

TEST(BattleMapPartRecords, SupportCodesAsATable)
{
	struct Case
	{
		int code;
		T kind;
		bool known;
		std::set<MapDirection> directions;
		std::set<T> types;
	};
	using D = MapDirection;
	// The same code can mean different things by kind: 41 adds LeftWall for a left wall but gives
	// a ground just Ground. Codes such as 34, 60, 61 and 255 are unknown. A known code may name a
	// direction and no type, as 30 and 1 do.
	const Case cases[] = {{12, T::Feature, true, {D::South}, {T::Ground}},
	                      {41, T::LeftWall, true, {D::East}, {T::LeftWall, T::Ground}},
	                      {41, T::Ground, true, {D::East}, {T::Ground}},
	                      {53, T::RightWall, true, {D::West}, {T::Ground, T::Feature}},
	                      {34, T::Feature, false, {}, {}},
	                      {30, T::Feature, true, {D::East}, {}},
	                      {24, T::Feature, true, {D::Up}, {T::Feature}},
	                      {60, T::Feature, false, {}, {}},
	                      {61, T::Feature, false, {}, {}},
	                      {255, T::Feature, false, {}, {}},
	                      {1, T::Ground, true, {D::East}, {}}};
	for (const auto &c : cases)
	{
		// A new part for each row, so that directions and types from the row before can't add up.
		BattleMapPartType part;
		bool known = true;
		const auto log = captured([&] { known = BattleMapRecords::applySupportCode(part, c.kind, c.code); });
		EXPECT_EQ(known, c.known) << c.code;
		EXPECT_EQ(logged(log, LogLevel::Error, "Unrecognized support by id " + std::to_string(c.code)), !c.known);
		// The sets are compared for known codes only; the empty sets in the rows of unknown codes
		// are fillers and say nothing about what the part holds after a failure.
		if (c.known)
		{
			EXPECT_EQ(part.supportedByDirections, c.directions) << c.code;
			EXPECT_EQ(part.supportedByTypes, c.types) << c.code;
		}
	}
}

} // namespace Vantorel
