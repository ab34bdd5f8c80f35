// Battle maps from sectors: the arrangement of sectors into grids (every size step, over many
// seeds), placing with shifting, the base layout's corridor sectors, the filling of a battle from
// sector archives (exits, entrances, doors) and its visibility tables.
#include "game/state/battle/battle.h"
#include "game/state/battle/battledoor.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/gamehost.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/damage.h"
#include "game/state/battle/battlehazard.h"
#include "game/state/battle/battleitem.h"
#include "support/battle_world.h"
#include "support/battlemap_packs.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <limits>
#include <set>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;
using GenSize = BattleMap::GenerationSize;

sp<BattleMapSector> sector(Vec3<int> size, int min, int max, const std::string &tiles = "")
{
	auto s = std::make_shared<BattleMapSector>();
	s->size = size;
	s->occurrence_min = min;
	s->occurrence_max = max;
	s->sectorTilesName = tiles;
	return s;
}

struct MapCase
{
	const char *name;
	Vec3<int> maxSize;
	std::vector<std::pair<const char *, sp<BattleMapSector>>> sectors;
};

std::vector<MapCase> mapCases()
{
	return {
	    {"flat", {3, 3, 1}, {{"SEC_A", sector({1, 1, 1}, 0, 20)}, {"SEC_B", sector({2, 2, 1}, 1, 1)}}},
	    {"two mandatory", {4, 2, 1}, {{"SEC_A", sector({2, 1, 1}, 2, 4)}, {"SEC_B", sector({1, 2, 1}, 1, 2)}}},
	    {"stacked", {2, 2, 2},
	     {{"SEC_A", sector({1, 1, 1}, 0, 16)}, {"SEC_B", sector({1, 1, 2}, 1, 2)}, {"SEC_C", sector({2, 1, 1}, 0, 2)}}},
	    {"single", {1, 1, 1}, {{"SEC_A", sector({1, 1, 1}, 0, 8)}}},
	};
}

BattleMap makeMap(const MapCase &c)
{
	BattleMap map;
	map.id = std::string("BATTLEMAP_") + c.name;
	map.max_battle_size = c.maxSize;
	for (const auto &[id, s] : c.sectors)
		map.sectors[id] = s;
	return map;
}

TEST(BattleMapGenerateTest, GridsAreFullAndKeepTheOccurrencesAtEverySize)
{
	for (const auto &c : mapCases())
	{
		const BattleMap map = makeMap(c);
		for (int g = 0; g < 4; g++)
		{
			int successes = 0;
			for (uint64_t seed = 1; seed <= 25; seed++)
			{
				GameState state;
				state.rng.seed(seed);
				BattleMap::SectorGrid grid;
				Vec3<int> size{0, 0, 0};
				LogCapture log;
				if (!map.generateMap(grid, size, state, static_cast<GenSize>(g)))
					continue;
				successes++;
				EXPECT_EQ(TestSupport::sectorGridProblems(map, grid, size), std::vector<std::string>{})
				    << c.name << " size " << g << " seed " << seed;
				if (c.maxSize.z < 2)
				{
					EXPECT_EQ(size.z, 1) << c.name;
				}
				// The size step: one cell off the larger side, or one or two more on one side.
				const int area = size.x * size.y;
				const int designed = c.maxSize.x * c.maxSize.y;
				if (g == 1)
				{
					EXPECT_EQ(area, designed) << c.name;
				}
				EXPECT_TRUE(log.containsText("Successfully completed map"));
			}
			EXPECT_GT(successes, 0) << c.name << " at size " << g;
		}
	}
}

TEST(BattleMapGenerateTest, SizeStepsOfASmallMap)
{
	const BattleMap map = makeMap(mapCases()[3]);
	for (const auto &[g, expected] : std::vector<std::pair<int, std::set<Vec3<int>>>>{
	         {0, {{1, 1, 1}}}, {1, {{1, 1, 1}}}, {2, {{2, 1, 1}, {1, 2, 1}}}, {3, {{3, 1, 1}, {1, 3, 1}}}})
	{
		GameState state;
		BattleMap::SectorGrid grid;
		Vec3<int> size;
		LogCapture log;
		ASSERT_TRUE(map.generateMap(grid, size, state, static_cast<GenSize>(g)));
		EXPECT_EQ(expected.count(size), 1u) << g;
	}
}

TEST(BattleMapGenerateTest, UnplaceableAndBrokenSectors)
{
	{
		// A mandatory sector wider than the map: the warning at each try, then total failure.
		BattleMap map = makeMap({"wide", {2, 2, 1}, {{"SEC_A", sector({3, 1, 1}, 1, 1)}, {"SEC_B", sector({1, 1, 1}, 0, 4)}}});
		GameState state;
		BattleMap::SectorGrid grid;
		Vec3<int> size{0, 0, 0};
		LogCapture log;
		EXPECT_FALSE(map.generateMap(grid, size, state, GenSize::Normal));
		EXPECT_TRUE(log.contains(LogLevel::Warning, "Failed to place mandatory sectors for map BATTLEMAP_wide with size 2, 2, 1 at attempt 1"));
		EXPECT_TRUE(log.contains(LogLevel::Warning, "Failed (totally) to generate a map BATTLEMAP_wide with gen size 1"));
	}
	{
		// Sizes of 0 or below and reversed bounds are left out with an error; nothing crashes.
		BattleMap map = makeMap({"broken", {2, 2, 1},
		                         {{"SEC_A", sector({0, 1, 1}, 0, 4)},
		                          {"SEC_B", sector({1, -1, 1}, 0, 4)},
		                          {"SEC_C", sector({1, 1, 1}, 3, 1)},
		                          {"SEC_D", sector({1, 1, 1}, 0, 4)}}});
		GameState state;
		BattleMap::SectorGrid grid;
		Vec3<int> size;
		LogCapture log;
		EXPECT_TRUE(map.generateMap(grid, size, state, GenSize::Normal));
		EXPECT_EQ(log.count(LogLevel::Error), 3u);
		for (const auto &s : grid)
			EXPECT_EQ(s, map.sectors.at("SEC_D"));
	}
	for (Vec3<int> max : {Vec3<int>{0, 0, 0}, Vec3<int>{-4, 2, 1}, Vec3<int>{1000, 1000, 10}, Vec3<int>{2, 2, 0}})
	{
		// A designed size of nothing or of a huge grid is refused or fails, never allocates wildly.
		BattleMap map = makeMap({"sized", max, {{"SEC_A", sector({1, 1, 1}, 0, 4)}}});
		GameState state;
		BattleMap::SectorGrid grid;
		Vec3<int> size;
		LogCapture log;
		map.generateMap(grid, size, state, GenSize::MuchLarger);
		EXPECT_LE(grid.size(), static_cast<size_t>(BattleMap::maxGridCells));
	}
}

TEST(BattleMapGenerateTest, SectorsLargerThanAnyGridAreNeverPlacedAndCostNothing)
{
	constexpr int most = std::numeric_limits<int>::max();
	{
		// Optional sectors that can never fit: the grid is made of the one-cell sector at once.
		BattleMap map = makeMap({"huge", {2, 2, 1},
		                         {{"SEC_A", sector({1, 1, 1}, 0, 4)},
		                          {"SEC_B", sector({1 << 20, 1 << 20, 2}, 0, 1)},
		                          {"SEC_C", sector({most, most, most}, 0, most)}}});
		GameState state;
		BattleMap::SectorGrid grid;
		Vec3<int> size;
		LogCapture log;
		ASSERT_TRUE(map.generateMap(grid, size, state, GenSize::Normal));
		EXPECT_TRUE(log.contains(LogLevel::Error, "Sector \"SEC_B\" of map BATTLEMAP_huge has size "
		                                          "{1048576,1048576,2}, more than the 4096 cells of the largest "
		                                          "grid: it is never placed"));
		EXPECT_TRUE(log.contains(LogLevel::Error, "Sector \"SEC_C\" of map BATTLEMAP_huge has size"));
		EXPECT_EQ(grid.size(), 4u);
		for (const auto &s : grid)
			EXPECT_EQ(s, map.sectors.at("SEC_A"));
	}
	{
		// A mandatory one too wide for the grid still fails each try.
		BattleMap map = makeMap(
		    {"hugeneeded", {2, 2, 1}, {{"SEC_A", sector({1, 1, 1}, 0, 4)}, {"SEC_B", sector({most, 1, 1}, 1, 1)}}});
		GameState state;
		BattleMap::SectorGrid grid;
		Vec3<int> size;
		LogCapture log;
		EXPECT_FALSE(map.generateMap(grid, size, state, GenSize::Normal));
		EXPECT_TRUE(log.contains(LogLevel::Warning,
		                         "Failed to place mandatory sectors for map BATTLEMAP_hugeneeded with size 2, 2, 1"));
	}
	{
		// A designed size at the end of the int range is refused, not wrapped round.
		BattleMap map = makeMap({"edge", {most, 1, 1}, {{"SEC_A", sector({1, 1, 1}, 0, 4)}}});
		GameState state;
		BattleMap::SectorGrid grid;
		Vec3<int> size;
		LogCapture log;
		EXPECT_FALSE(map.generateMap(grid, size, state, GenSize::MuchLarger));
		EXPECT_TRUE(log.contains(LogLevel::Error, "asks for a grid of"));
	}
}

TEST(BattleMapGenerateTest, TheLargestGridOfOneCellSectorsIsFilledInGoodTime)
{
	// 64 × 64 cells, as many as a grid may have, each holding a sector of its own.
	BattleMap map = makeMap({"field", {64, 64, 1}, {{"SEC_A", sector({1, 1, 1}, 0, 4096)}}});
	GameState state;
	BattleMap::SectorGrid grid;
	Vec3<int> size;
	LogCapture log;
	const auto start = std::chrono::steady_clock::now();
	ASSERT_TRUE(map.generateMap(grid, size, state, GenSize::Normal));
	const auto took = std::chrono::steady_clock::now() - start;
	EXPECT_EQ(size, (Vec3<int>{64, 64, 1}));
	EXPECT_EQ(TestSupport::sectorGridProblems(map, grid, size), std::vector<std::string>{});
	// Far more than the fraction of a second it takes, far less than the minutes a search of the
	// whole grid for every origin of every placement took.
	EXPECT_LT(std::chrono::duration<double>(took).count(), 10.0);
}

TEST(BattleMapGenerateTest, PlacingShiftsPlacedSectorsAside)
{
	GameState state;
	const Vec3<int> size{3, 1, 1};
	auto small = sector({1, 1, 1}, 0, 3);
	auto wide = sector({2, 1, 1}, 0, 1);
	BattleMap::SectorGrid grid(3);
	grid[1] = small;
	EXPECT_TRUE(BattleMap::isCellOccupied(grid, size, 1, 0, 0));
	EXPECT_FALSE(BattleMap::isCellOccupied(grid, size, 0, 0, 0));
	// No free origin for the wide sector: without shifting it fails.
	EXPECT_FALSE(BattleMap::placeSector(state, grid, size, wide, false, false, false));
	// Shifting moves the small one to x 0 and makes room at x 1.
	EXPECT_TRUE(BattleMap::placeSector(state, grid, size, wide, true, false, false));
	EXPECT_EQ(grid[0], small);
	EXPECT_EQ(grid[1], wide);
	EXPECT_TRUE(BattleMap::isSectorMapFull(grid, size));
	// Inverted, the small one moves the other way.
	BattleMap::SectorGrid inverted(3);
	inverted[1] = small;
	EXPECT_TRUE(BattleMap::placeSector(state, inverted, size, wide, true, true, false));
	EXPECT_EQ(inverted[2], small);
	EXPECT_EQ(inverted[0], wide);
	// A full grid takes nothing more.
	EXPECT_FALSE(BattleMap::placeSector(state, grid, size, small, true, false, false));
}

TEST(BattleMapGenerateTest, CorridorSectorsOfABase)
{
	GameState state;
	auto base = std::make_shared<Base>();
	base->corridors.assign(8, std::vector<bool>(8, false));
	// A cross of corridors around (3, 3) and a lone corridor at (6, 0).
	for (Vec2<int> c : {Vec2<int>{3, 3}, {3, 2}, {3, 4}, {2, 3}, {4, 3}, {6, 0}})
		base->corridors[c.x][c.y] = true;
	auto type = std::make_shared<FacilityType>();
	type->size = 2;
	type->sector = 40;
	state.facility_types["FACILITYTYPE_TEST"] = type;
	auto facility = std::make_shared<Facility>(StateRef<FacilityType>(&state, UString{"FACILITYTYPE_TEST"}));
	facility->pos = {0, 5};
	base->facilities.push_back(facility);
	struct Case
	{
		Vec2<int> cell;
		int sector;
	};
	const std::vector<Case> cases{
	    {{3, 3}, 30},      // corridors on all four sides
	    {{3, 2}, 15 + 4},  // corridor to the south
	    {{2, 3}, 15 + 2},  // to the east
	    {{6, 0}, 15},      // alone
	    {{7, 7}, 0},       // nothing around
	    {{2, 5}, 8},       // facility to the west
	    {{0, 4}, 4},       // facility to the south
	    {{1, 7}, 1},       // facility to the north
	    {{8, 0}, 0},       // off the grid (logged)
	};
	LogCapture log;
	for (const auto &c : cases)
		EXPECT_EQ(BattleMap::getCorridorSectorID(*base, c.cell), c.sector) << c.cell.x << "," << c.cell.y;
	EXPECT_TRUE(log.contains(LogLevel::Error, "Going out of bounds for base"));

	// The base map: corridor sectors by id order, the facility's sector at its origin. The map
	// has 31 sectors, so the facility's sector 40 is past them: its cells stay empty.
	BattleMap map;
	map.id = "BATTLEMAP_37base";
	for (int i = 0; i < 31; i++)
		map.sectors["SEC_" + std::string(i < 10 ? "0" : "") + std::to_string(i)] = sector({1, 1, 1}, 0, 64);
	state.player_bases["BASE_1"] = base;
	StateRef<Building> none(&state, UString{"BUILDING_NOWHERE"});
	BattleMap::SectorGrid grid;
	Vec3<int> size;
	log.clear();
	EXPECT_FALSE(map.generateBase(grid, size, state, none));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to find base in building BUILDING_NOWHERE"));
	base->building = none;
	EXPECT_TRUE(map.generateBase(grid, size, state, none));
	EXPECT_EQ(size, (Vec3<int>{8, 8, 1}));
	ASSERT_EQ(grid.size(), 64u);
	EXPECT_EQ(grid[3 + 8 * 3], map.sectors.at("SEC_30"));
	EXPECT_EQ(grid[7 + 8 * 7], map.sectors.at("SEC_00"));
	EXPECT_EQ(grid[0 + 8 * 5], nullptr);
	EXPECT_EQ(grid[1 + 8 * 6], nullptr);
	EXPECT_TRUE(log.containsText("Base sector 40 is not among the 31 sectors"));
	// A facility reaching past the grid's corner covers its cells inside and is reported once.
	auto corner = std::make_shared<Facility>(StateRef<FacilityType>(&state, UString{"FACILITYTYPE_TEST"}));
	corner->pos = {7, 7};
	base->facilities.push_back(corner);
	log.clear();
	EXPECT_TRUE(map.generateBase(grid, size, state, none));
	const auto records = log.records();
	EXPECT_EQ(std::count_if(records.begin(), records.end(),
	                        [](const auto &r) { return r.text.find("out of bounds") != std::string::npos; }),
	          1);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Facility at \"{7,7}\" out of bounds"));
	EXPECT_EQ(BattleMap::getCorridorSectorID(*base, {7, 6}), 4);
	base->facilities.pop_back();
	// An unfinished facility leaves its cells as they are.
	facility->buildTime = 3;
	EXPECT_TRUE(map.generateBase(grid, size, state, none));
	EXPECT_EQ(grid[0 + 8 * 5], map.sectors.at("SEC_00"));
}


TEST(BattleMapGenerateTest, AFacilityOfAnySizeOrPlaceEmptiesOnlyItsCellsInsideTheGrid)
{
	// Sizes and places from data at the ends of the int range: the footprint [pos, pos + size)
	// is emptied where it lies in the 8 × 8 grid, the facility is reported once when some of it
	// lies outside, and the layout takes no longer than for any other facility.
	constexpr int most = std::numeric_limits<int>::max();
	struct Case
	{
		const char *name;
		Vec2<int> pos;
		int size;
		Vec2<int> begin, end; // the emptied cells, [begin, end)
		bool reported;
	};
	const std::vector<Case> cases{
	    {"inside", {2, 3}, 2, {2, 3}, {4, 5}, false},
	    {"at the corner", {6, 6}, 2, {6, 6}, {8, 8}, false},
	    {"over the corner", {7, 7}, 2, {7, 7}, {8, 8}, true},
	    {"the whole grid and far past it", {0, 0}, 1 << 16, {0, 0}, {8, 8}, true},
	    {"the largest size", {0, 0}, most, {0, 0}, {8, 8}, true},
	    {"from far before the grid", {-1000, 2}, 1003, {0, 2}, {3, 8}, true},
	    {"the largest place and size", {most, most}, most, {0, 0}, {0, 0}, true},
	    {"the smallest place", {-most - 1, 0}, most, {0, 0}, {0, 0}, true},
	    {"no size", {3, 3}, 0, {0, 0}, {0, 0}, false},
	    {"a negative size", {3, 3}, -most, {0, 0}, {0, 0}, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		GameState state;
		auto base = std::make_shared<Base>();
		base->corridors.assign(8, std::vector<bool>(8, false));
		StateRef<Building> building(&state, UString{"BUILDING_BASE"});
		base->building = building;
		state.player_bases["BASE_1"] = base;
		auto type = std::make_shared<FacilityType>();
		type->size = c.size;
		type->sector = 1;
		state.facility_types["FACILITYTYPE_TEST"] = type;
		auto facility = std::make_shared<Facility>(StateRef<FacilityType>(&state, UString{"FACILITYTYPE_TEST"}));
		facility->pos = c.pos;
		base->facilities.push_back(facility);
		BattleMap map;
		map.id = "BATTLEMAP_37base";
		for (int i = 0; i < 31; i++)
			map.sectors["SEC_" + std::string(i < 10 ? "0" : "") + std::to_string(i)] = sector({1, 1, 1}, 0, 64);
		BattleMap::SectorGrid grid;
		Vec3<int> size;
		LogCapture log;
		const auto start = std::chrono::steady_clock::now();
		ASSERT_TRUE(map.generateBase(grid, size, state, building));
		EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
		ASSERT_EQ(grid.size(), 64u);
		const bool originInside = c.pos.x >= 0 && c.pos.x < 8 && c.pos.y >= 0 && c.pos.y < 8;
		for (int x = 0; x < 8; x++)
			for (int y = 0; y < 8; y++)
			{
				const bool emptied = x >= c.begin.x && x < c.end.x && y >= c.begin.y && y < c.end.y;
				if (originInside && x == c.pos.x && y == c.pos.y)
					EXPECT_EQ(grid[x + 8 * y], map.sectors.at("SEC_01"));
				else if (emptied)
					EXPECT_EQ(grid[x + 8 * y], nullptr) << x << "," << y;
				else
					EXPECT_NE(grid[x + 8 * y], nullptr) << x << "," << y;
			}
		const auto records = log.records();
		EXPECT_EQ(std::count_if(records.begin(), records.end(),
		                        [](const auto &r) { return r.text.find("out of bounds") != std::string::npos; }),
		          c.reported ? 1 : 0);
	}
}


struct FillWorld
{
	TestSupport::TempDir dir;
	TestSupport::DataDirectoryHost host{dir.path()};
	GameState state;
	BattleMap map;
	StateRef<Organisation> owner;

	FillWorld()
	{
		state.host = &host;
		auto org = std::make_shared<Organisation>();
		org->id = "ORG_OWNER";
		state.organisations["ORG_OWNER"] = org;
		owner = StateRef<Organisation>(&state, UString{"ORG_OWNER"});
		for (const char *id : {"BATTLEMAPPART_FLOOR", "BATTLEMAPPART_EXIT_N", "BATTLEMAPPART_EXIT_E",
		                       "BATTLEMAPPART_EXIT_S", "BATTLEMAPPART_EXIT_W", "BATTLEMAPPART_DOOR",
		                       "BATTLEMAPPART_WALL"})
		{
			auto t = std::make_shared<BattleMapPartType>();
			t->type = std::string(id).find("DOOR") != std::string::npos || std::string(id).find("WALL") != std::string::npos
			              ? BattleMapPartType::Type::LeftWall
			              : BattleMapPartType::Type::Ground;
			t->door = std::string(id).find("DOOR") != std::string::npos;
			if (t->door)
				t->animation_frames.resize(3);
			state.battle_map_part_types[id] = t;
		}
		map.id = "BATTLEMAP_FILL";
		map.chunk_size = {2, 2, 1};
		map.exit_level_min = 0;
		map.exit_level_max = 0;
		map.exitsY = {{0, 1, 0}};
		map.exitsX = {{0, 0, 0}};
		map.allow_exit = {{MapDirection::East, true}, {MapDirection::North, true}, {MapDirection::South, true}};
		map.allow_entrance = {{MapDirection::West, true}};
		map.entrance_level_min = 0;
		map.entrance_level_max = 1;
		for (const char *id :
		     {"BATTLEMAPPART_EXIT_N", "BATTLEMAPPART_EXIT_E", "BATTLEMAPPART_EXIT_S", "BATTLEMAPPART_EXIT_W"})
			map.exit_grounds.push_back(StateRef<BattleMapPartType>(&state, UString{id}));
		TestSupport::SectorTilesFixture tiles;
		for (int x = 0; x < 2; x++)
			for (int y = 0; y < 2; y++)
				tiles.grounds.push_back({{x, y, 0}, "BATTLEMAPPART_FLOOR"});
		// Left-wall doors at (1, 0) and (1, 1): one door along y.
		tiles.leftWalls = {{{1, 0, 0}, "BATTLEMAPPART_DOOR"}, {{1, 1, 0}, "BATTLEMAPPART_DOOR"}};
		tiles.losBlocks = {{{0, 0, 0}, {2, 2, 1}, "Player", 5}};
		dir.write("maps/SECTOR_A/mapsector.xml", TestSupport::sectorTilesDocument(tiles));
		map.sectors["SEC_A"] = sector({1, 1, 1}, 0, 4, "SECTOR_A");
	}

	// The battle of two cells of the sector side by side (a 2 × 1 × 1 grid), the owner against
	// the opponent (itself by default).
	sp<Battle> fillTwoCells(BattleMap::DoorCandidates &doors, const UString &sectorId = "SEC_A",
	                        StateRef<Organisation> opponent = {})
	{
		const auto &sec = map.sectors.at(sectorId);
		BattleMap::SectorGrid grid{sec, sec};
		bool civilians = false;
		std::list<StateRef<Agent>> agents;
		return map.fillMap(doors, civilians, grid, {2, 1, 1}, state, owner, opponent ? opponent : owner, agents,
		                   Battle::MissionType::AlienExtermination, {}, {}, {});
	}
	// The same for a sector of these tiles, written under the name (the sector "SEC_" + name).
	sp<Battle> fillTwoCellsOf(const std::string &name, const TestSupport::SectorTilesFixture &tiles,
	                          BattleMap::DoorCandidates &doors, StateRef<Organisation> opponent = {})
	{
		dir.write("maps/" + name + "/mapsector.xml", TestSupport::sectorTilesDocument(tiles));
		map.sectors["SEC_" + name] = sector({1, 1, 1}, 0, 4, UString(name));
		return fillTwoCells(doors, "SEC_" + name, opponent);
	}
};

TEST(BattleMapFillTest, ABattleOfMoreTilesThanAMapHoldsIsRefused)
{
	// 10^11 tiles; an x axis of 2^31 tiles (past the int range) on a 2 × 1 × 1 grid.
	for (const Vec3<int> chunk : {Vec3<int>{100000, 100000, 10}, Vec3<int>{1 << 30, 1, 1}})
	{
		FillWorld w;
		w.map.chunk_size = chunk;
		BattleMap::DoorCandidates doors;
		LogCapture log;
		EXPECT_FALSE(w.fillTwoCells(doors)) << chunk.x;
		EXPECT_TRUE(log.contains(LogLevel::Error, "is not a map of 1 to 8388608 tiles")) << chunk.x;
	}
}

TEST(BattleMapFillTest, APartPerTileExitsEntrancesAndDoors)
{
	FillWorld w;
	BattleMap::DoorCandidates doors;
	LogCapture log;
	auto battle = w.fillTwoCells(doors);
	ASSERT_TRUE(battle);
	EXPECT_EQ(battle->size, (Vec3<int>{4, 2, 1}));
	EXPECT_TRUE(log.contains(LogLevel::Info, "Loading sector tiles \"SECTOR_A\""));
	EXPECT_TRUE(log.contains(LogLevel::Info, "Using already-loaded sector tiles \"SECTOR_A\""));
	// 8 grounds and 4 door walls, no two in one slot.
	EXPECT_EQ(battle->map_parts.size(), 12u);
	std::set<std::pair<Vec3<int>, int>, TilePairOrder> slots;
	std::map<Vec3<int>, std::string> grounds;
	for (const auto &p : battle->map_parts)
	{
		const Vec3<int> t{static_cast<int>(p->position.x), static_cast<int>(p->position.y),
		                  static_cast<int>(p->position.z)};
		EXPECT_TRUE(slots.insert({t, static_cast<int>(p->type->type)}).second);
		if (p->type->type == BattleMapPartType::Type::Ground)
			grounds[t] = p->type.id;
		EXPECT_EQ(p->owner, w.owner);
	}
	// East is allowed: (3, 1) matches exitsY (0, 1, 0) and turns into exit ground [1]. West is
	// not: (0, 1) keeps its floor, and so does the corner (0, 0) though north is allowed there.
	// (2, 0) and (2, 1) match exitsX (0, 0, 0) on the north and south edges: [0] and [2].
	EXPECT_EQ(grounds.at({3, 1, 0}), "BATTLEMAPPART_EXIT_E");
	EXPECT_EQ(grounds.at({0, 1, 0}), "BATTLEMAPPART_FLOOR");
	EXPECT_EQ(grounds.at({0, 0, 0}), "BATTLEMAPPART_FLOOR");
	EXPECT_EQ(grounds.at({2, 0, 0}), "BATTLEMAPPART_EXIT_N");
	EXPECT_EQ(grounds.at({2, 1, 0}), "BATTLEMAPPART_EXIT_S");
	EXPECT_EQ(grounds.at({1, 1, 0}), "BATTLEMAPPART_FLOOR");
	// Blocks moved by their cell; the player block at x 0 touches the allowed west edge and keeps
	// its priority, the one at x 2 loses it.
	ASSERT_EQ(battle->losBlocks.size(), 2u);
	EXPECT_EQ(battle->losBlocks[1]->start, (Vec3<int>{2, 0, 0}));
	EXPECT_EQ(battle->losBlocks[0]->spawn_priority, 5);
	EXPECT_EQ(battle->losBlocks[1]->spawn_priority, 0);

	// Doors: the two parts of each cell, touching along y, make one door each.
	EXPECT_EQ(doors[0].size(), 4u);
	BattleMap::linkDoors(battle, doors, w.state);
	EXPECT_TRUE(doors[0].empty());
	ASSERT_EQ(battle->doors.size(), 2u);
	for (const auto &[id, door] : battle->doors)
	{
		EXPECT_EQ(door->mapParts.size(), 2u) << id;
		EXPECT_TRUE(door->operational);
		EXPECT_FALSE(door->right);
		EXPECT_EQ(door->animationFrameCount, 3);
		for (const auto &part : door->mapParts)
			EXPECT_EQ(part.lock()->door.id, id);
	}

	battle->participants = {w.owner};
	BattleMap::initVisibility(battle);
	EXPECT_EQ(battle->visibleTiles.at(w.owner).size(), 8u);
	EXPECT_EQ(battle->blockNeedsUpdate, (std::vector<bool>{true, true}));
	// The two blocks touch: linked both ways, never to themselves.
	EXPECT_EQ(battle->linkAvailable, (std::vector<bool>{false, true, true, false}));
	EXPECT_EQ(battle->linkCost.at(BattleUnitType::LargeFlyer), (std::vector<int>{-1, -1, -1, -1}));
	w.map.unloadSectorTiles();
	EXPECT_FALSE(w.map.sectors.at("SEC_A")->tiles);
}

TEST(BattleMapFillTest, FireAndSmokeFeaturesBecomeHazardsAndLootIsTheOpponentsKind)
{
	FillWorld w;
	for (const auto &[id, kind] : {std::pair{"BATTLEMAPPART_FIRE", BattleMapPartType::AutoConvert::Fire},
	                               std::pair{"BATTLEMAPPART_SMOKE", BattleMapPartType::AutoConvert::Smoke}})
	{
		auto t = std::make_shared<BattleMapPartType>();
		t->type = BattleMapPartType::Type::Feature;
		t->autoConvert = kind;
		w.state.battle_map_part_types[id] = t;
	}
	// Both hazard kinds live 2 × 10 ticks (their doubled bounds).
	for (const char *id : {"DAMAGETYPE_INCENDIARY", "DAMAGETYPE_SMOKE"})
	{
		auto hazard = std::make_shared<HazardType>();
		hazard->minLifetime = hazard->maxLifetime = 10;
		hazard->fire = std::string(id) == "DAMAGETYPE_INCENDIARY";
		w.state.hazard_types[std::string("HAZARD_") + id] = hazard;
		auto damage = std::make_shared<DamageType>();
		damage->hazardType = {&w.state, UString("HAZARD_") + id};
		w.state.damage_types[id] = damage;
	}
	auto lootType = std::make_shared<AEquipmentType>();
	lootType->max_ammo = 3;
	w.state.agent_equipment["AEQUIPMENTTYPE_LOOT"] = lootType;
	auto opponent = std::make_shared<Organisation>();
	opponent->loot[Organisation::LootPriority::B] = {{&w.state, UString("AEQUIPMENTTYPE_LOOT")}};
	w.state.organisations["ORG_OPPONENT"] = opponent;
	const StateRef<Organisation> them(&w.state, UString("ORG_OPPONENT"));

	TestSupport::SectorTilesFixture tiles;
	for (int x = 0; x < 2; x++)
		for (int y = 0; y < 2; y++)
			tiles.grounds.push_back({{x, y, 0}, "BATTLEMAPPART_FLOOR"});
	tiles.features = {{{0, 0, 0}, "BATTLEMAPPART_FIRE"}, {{1, 0, 0}, "BATTLEMAPPART_SMOKE"}};
	// Priority B has a kind, A has none.
	tiles.loot = {{{1, 1, 0}, "B"}, {{0, 1, 0}, "A"}};
	BattleMap::DoorCandidates doors;
	auto battle = w.fillTwoCellsOf("SECTOR_H", tiles, doors, them);
	ASSERT_TRUE(battle);
	for (const auto &part : battle->map_parts)
		EXPECT_EQ(part->type->type, BattleMapPartType::Type::Ground) << "a hazard feature leaves no part";
	// Per cell one fire and one smoke, owned by the property's owner.
	ASSERT_EQ(battle->hazards.size(), 4u);
	std::map<Vec3<int>, sp<BattleHazard>> byTile;
	for (const auto &hazard : battle->hazards)
	{
		EXPECT_EQ(hazard->ownerOrganisation, w.owner);
		byTile[{static_cast<int>(hazard->position.x), static_cast<int>(hazard->position.y),
		        static_cast<int>(hazard->position.z)}] = hazard;
	}
	for (const int x : {0, 2})
	{
		SCOPED_TRACE(x);
		ASSERT_TRUE(byTile.count({x, 0, 0}) && byTile.count({x + 1, 0, 0}));
		const auto &fire = *byTile.at({x, 0, 0});
		const auto &smoke = *byTile.at({x + 1, 0, 0});
		EXPECT_EQ(fire.damageType.id, "DAMAGETYPE_INCENDIARY");
		// A fire of ttl 40 starts at age 100 − 40 × 6, held at 0.
		EXPECT_EQ(fire.age, 0u);
		EXPECT_EQ(smoke.damageType.id, "DAMAGETYPE_SMOKE");
		EXPECT_EQ(smoke.lifetime, 20u);
		EXPECT_EQ(smoke.age, 10u) << "half grown";
		EXPECT_EQ(smoke.power, 1);
	}
	// One item per cell, at the B spot, of the opponent's kind and owned by it.
	ASSERT_EQ(battle->items.size(), 2u);
	std::set<Vec3<float>> spots;
	for (const auto &item : battle->items)
	{
		ASSERT_TRUE(item->item);
		EXPECT_EQ(item->item->type.id, "AEQUIPMENTTYPE_LOOT");
		EXPECT_EQ(item->item->ownerOrganisation, them);
		EXPECT_EQ(item->item->ammo, 3);
		spots.insert(item->position);
	}
	EXPECT_EQ(spots, (std::set<Vec3<float>>{{1.0f, 1.0f, 0.0f}, {3.0f, 1.0f, 0.0f}}));
}

// A hostile sector's positions at the ends of the int range: moved by the second cell's offset
// they would overflow. They are left out with one Error for the sector; the sector's good
// tiles are placed in both cells.
TEST(BattleMapFillTest, PositionsOfAHostileSectorBeyondTheIntRangeAreLeftOut)
{
	FillWorld w;
	constexpr int most = std::numeric_limits<int>::max();
	constexpr int least = std::numeric_limits<int>::min();
	TestSupport::SectorTilesFixture tiles;
	tiles.grounds = {{{0, 0, 0}, "BATTLEMAPPART_FLOOR"}, {{most, 0, 0}, "BATTLEMAPPART_FLOOR"},
	                 {{0, most, 0}, "BATTLEMAPPART_FLOOR"}, {{least, 0, 0}, "BATTLEMAPPART_FLOOR"}};
	tiles.leftWalls = {{{most - 1, most, most}, "BATTLEMAPPART_WALL"}};
	tiles.features = {{{0, 0, most}, "BATTLEMAPPART_WALL"}};
	tiles.losBlocks = {{{most - 1, 0, 0}, {most, 2, 1}, "Player", 5}, {{0, 0, 0}, {2, 2, 1}, "Player", 5}};
	BattleMap::DoorCandidates doors;
	LogCapture log;
	auto battle = w.fillTwoCellsOf("SECTOR_X", tiles, doors);
	ASSERT_TRUE(battle);
	std::set<Vec3<int>> placed;
	for (const auto &part : battle->map_parts)
		placed.insert({static_cast<int>(part->position.x), static_cast<int>(part->position.y),
		               static_cast<int>(part->position.z)});
	EXPECT_EQ(placed, (std::set<Vec3<int>>{{0, 0, 0}, {2, 0, 0}}));
	ASSERT_EQ(battle->losBlocks.size(), 2u);
	EXPECT_EQ(battle->losBlocks[1]->start, (Vec3<int>{2, 0, 0}));
	const auto records = log.records();
	EXPECT_EQ(std::count_if(records.begin(), records.end(),
	                        [](const LogCapture::Record &r) {
		                        return r.level == LogLevel::Error &&
		                               r.text.find("outside the battle") != std::string::npos;
	                        }),
	          1)
	    << "one Error for the sector";
	EXPECT_TRUE(log.contains(LogLevel::Error, "Sector \"SECTOR_X\" puts 12 "));
}

TEST(BattleMapFillTest, AlongXDoorPartsMakeTwoDoorsAndBadNamesAreRefused)
{
	GameState state;
	auto battle = std::make_shared<Battle>();
	BattleMap::DoorCandidates doors;
	for (int x : {0, 1})
		doors[0].push_back({{x, 0, 0}, std::make_shared<BattleMapPart>()});
	for (int x : {4, 5})
		doors[1].push_back({{x, 2, 0}, std::make_shared<BattleMapPart>()});
	BattleMap::linkDoors(battle, doors, state);
	// Left walls join along y only: two doors; right walls along x: one.
	EXPECT_EQ(battle->doors.size(), 3u);

	FillWorld w;
	w.map.sectors.at("SEC_A")->sectorTilesName = "../../etc/passwd";
	const auto &sec = w.map.sectors.at("SEC_A");
	BattleMap::SectorGrid grid{sec};
	bool civilians = false;
	std::list<StateRef<Agent>> agents;
	LogCapture log;
	auto filled = w.map.fillMap(doors, civilians, grid, {1, 1, 1}, w.state, w.owner, w.owner, agents,
	                            Battle::MissionType::AlienExtermination, {}, {}, {});
	ASSERT_TRUE(filled);
	EXPECT_TRUE(filled->map_parts.empty());
	EXPECT_TRUE(log.contains(LogLevel::Error, "leaves the maps directory"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to load sector tiles \"../../etc/passwd\""));
	// A grid that does not match its size is refused.
	EXPECT_FALSE(w.map.fillMap(doors, civilians, grid, {2, 2, 1}, w.state, w.owner, w.owner, agents,
	                           Battle::MissionType::AlienExtermination, {}, {}, {}));
}

} // namespace
} // namespace Vantorel
