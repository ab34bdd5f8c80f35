/*
 * Checks the two halves of a city: the map file that places tiles, and the scenery file that
 * describes the tile types. The map tests look up single cells by position in the finished city,
 * using cells the manifest names. The scenery tests read the human and the alien file once, keep
 * both results, and find a record by its case name in the manifest. Recorded resources stand in
 * for real images, except in one test that runs on the real data layer. Both halves are also tried
 * with short and missing files.
 */
#include "framework/image.h"
#include "framework/palette.h"
#include "framework/voxel.h"
#include "game/state/city/city.h"
#include "game/state/city/scenery.h"
#include "game/state/gamestate.h"
#include "support/config.h"
#include "city_extraction.h"
#include <gtest/gtest.h>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

const SyntheticCdManifest &manifest() { return fixtureManifest(); }

bool contains(const std::vector<LogCapture::Record> &log, LogLevel level, const std::string &text)
{
	for (const auto &r : log)
		if (r.level == level && r.text == text)
			return true;
	return false;
}

struct MapRead
{
	std::unique_ptr<CityExtraction> extraction;
	std::shared_ptr<City> city;
};
// Reads one map into an empty city. File name and tile prefix are separate arguments, so a test
// can combine them freely and see which of the two decides something.
MapRead readMap(const std::string &file, const std::string &prefix)
{
	MapRead r;
	r.city = std::make_shared<City>();
	auto city = r.city;
	r.extraction = runCityExtraction(
	    [&](InitialGameStateExtractor &x, GameState &s, LogCapture &) { x.extractCityMap(s, file, prefix, city); });
	return r;
}

// An empty string means that no tile is stored at that position. Looking up with find() keeps the
// map unchanged, where indexing would add an entry.
std::string tileAt(const City &city, Vec3<int> p)
{
	const auto it = city.initial_tiles.find(p);
	return it == city.initial_tiles.end() ? std::string() : std::string(it->second.id);
}

struct Cell
{
	std::string file;
	int column, row, level;
	long index;
};
// The manifest value lists file, column, row, level and tile index in that order. The coordinates
// are those of the file, so callers add 20 to column and row and 1 to the level.
Cell cell(const std::string &name)
{
	std::istringstream in(manifest().at("city.map.cell." + name));
	Cell c;
	in >> c.file >> c.column >> c.row >> c.level >> c.index;
	return c;
}

// True for the frame of 20 cells around the area the map file covers, positions 20 to 119. The
// file cannot reach those cells, so they show the generated ground alone.
bool border(int x, int y) { return x < 20 || y < 20 || x >= 120 || y >= 120; }

} // namespace

TEST(CityMap, TheAlienCityStandsOnGroundFiveWithItsPortals)
{
	const auto r = readMap("alienmap", "ALIENMAP_");
	EXPECT_EQ(r.city->size, (Vec3<int>{140, 140, 13}));
	for (int y = 0; y < 140; y++)
		for (int x = 0; x < 140; x++)
		{
			if (!border(x, y))
				continue;
			ASSERT_EQ(tileAt(*r.city, {x, y, 1}), "CITYTILE_ALIENMAP_5") << x << "," << y;
		}
	// This is a list, so the order of the portals is checked along with their positions.
	EXPECT_EQ(r.city->initial_portals, (std::list<Vec3<int>>{{92, 45, 9}, {94, 43, 9}, {95, 46, 9}}));
	// A file of exactly the expected size must not be reported.
	EXPECT_FALSE(contains(r.extraction->log, LogLevel::Error, "Unexpected filesize 200000 - expected 200000"));

	// A name that only begins with "alienmap" is a human map.
	const auto other = readMap("alienmap2", "ALIENMAP_");
	EXPECT_TRUE(other.city->initial_portals.empty());
	// The tile carries the prefix the caller passed, but its number is one of the human ground
	// tiles, so the file name and not the prefix chooses the kind of ground.
	EXPECT_EQ(tileAt(*other.city, {0, 0, 1}), "CITYTILE_ALIENMAP_172");
	const std::set<std::string> humanGround{"CITYTILE_ALIENMAP_169", "CITYTILE_ALIENMAP_170", "CITYTILE_ALIENMAP_171",
	                                        "CITYTILE_ALIENMAP_172"};
	EXPECT_EQ(humanGround.count(tileAt(*other.city, {50, 50, 1})), 1u);
}

TEST(CityMap, HumanGroundComesFromTheFixedGeneratorAndFileCellsAreOffsetByTwenty)
{
	const auto r = readMap("citymap1", "CITYMAP_");
	// The ground of the first eight cells in row 0. These values hold only while the generator
	// starts from the same state and draws in the same order, so an added or skipped draw shows up
	// here.
	const int firstDraws[8] = {172, 170, 170, 171, 170, 169, 170, 171};
	for (int x = 0; x < 8; x++)
		EXPECT_EQ(tileAt(*r.city, {x, 0, 1}), "CITYTILE_CITYMAP_" + std::to_string(firstDraws[x])) << x;
	const std::set<std::string> ground{"CITYTILE_CITYMAP_169", "CITYTILE_CITYMAP_170", "CITYTILE_CITYMAP_171",
	                                   "CITYTILE_CITYMAP_172"};
	for (int y = 0; y < 140; y++)
		for (int x = 0; x < 140; x++)
		{
			if (!border(x, y))
				continue;
			ASSERT_EQ(ground.count(tileAt(*r.city, {x, y, 1})), 1u) << x << "," << y;
		}
	for (const char *name : {"first", "last"})
	{
		const Cell c = cell(name);
		// A cell in file column 0, row 0, level 0 would land at 20, 20, 1.
		EXPECT_EQ(tileAt(*r.city, {c.column + 20, c.row + 20, c.level + 1}), "CITYTILE_CITYMAP_" + std::to_string(c.index))
		    << name;
	}
	// The correction of citymap1 removes a cell the file filled and sets another.
	const Cell corrected = cell("corrected");
	// Ties the literal position to the manifest: 70, 90, 3 is column 50, row 70, level 2 of the
	// file, a cell the file does fill. Without this the empty result below would prove nothing.
	ASSERT_EQ(Vec3<int>(corrected.column + 20, corrected.row + 20, corrected.level + 1), (Vec3<int>{70, 90, 3}));
	EXPECT_EQ(tileAt(*r.city, {70, 90, 3}), "");
	// The cell the correction sets, at column 30, row 89, level 3 in the file's own terms.
	EXPECT_EQ(tileAt(*r.city, {50, 109, 4}), "CITYTILE_CITYMAP_83");
	for (const auto &[position, tile] : r.city->initial_tiles)
	{
		// Tiles occupy levels 1 to 10 although the city is 13 high: level 0 stays empty below the
		// ground, and so do levels 11 and 12 at the top.
		ASSERT_GE(position.z, 1);
		ASSERT_LE(position.z, 10);
	}

	// Every human map gets the same ground.
	const auto second = readMap("citymap2", "CITYMAP_");
	// Row 5 lies wholly in the border, so differences between the two map files cannot disturb the
	// comparison.
	for (int x = 0; x < 140; x++)
		EXPECT_EQ(tileAt(*second.city, {x, 5, 1}), tileAt(*r.city, {x, 5, 1}));
}

TEST(CityMap, AShortOrMissingFileIsReadOnlyAsFarAsItGoes)
{
	const auto r = readMap("shortmap", "CITYMAP_");
	// The wrong size is reported as an error, yet the cells the file does have are still placed.
	EXPECT_TRUE(contains(r.extraction->log, LogLevel::Error,
	                     "Unexpected filesize " + manifest().at("city.map.short.size") + " - expected 200000"));
	for (const char *name : {"short_first", "short_last"})
	{
		const Cell c = cell(name);
		EXPECT_EQ(tileAt(*r.city, {c.column + 20, c.row + 20, c.level + 1}), "CITYTILE_CITYMAP_" + std::to_string(c.index))
		    << name;
	}
	// Past the file's data only the ground is there.
	EXPECT_EQ(r.city->initial_tiles.size(), 140u * 140u);

	const auto missing = readMap("nosuchmap", "CITYMAP_");
	// A missing file logs two errors, one for opening and one for size 0, and the city still gets
	// its ground and its full size.
	EXPECT_TRUE(contains(missing.extraction->log, LogLevel::Error, "Failed to open \"nosuchmap\""));
	EXPECT_TRUE(contains(missing.extraction->log, LogLevel::Error, "Unexpected filesize 0 - expected 200000"));
	EXPECT_EQ(missing.city->initial_tiles.size(), 140u * 140u);
	EXPECT_EQ(missing.city->size, (Vec3<int>{140, 140, 13}));
}

// --- Scenery tile types ---

namespace
{

// Each index has its own colour: 10 gives red 10 and green 245. Blue is 7 throughout, so no entry
// equals the default black and a colour that was never set can be told apart.
std::shared_ptr<Palette> testPalette()
{
	auto p = std::make_shared<Palette>();
	for (unsigned i = 0; i < 256; i++)
		p->setColour(i, Colour(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 255));
	return p;
}

// Reads one scenery file with the given prefix and sprite file, while the other resource names
// stay fixed. Slice size and palette are set in the second function, which runs before the
// extraction needs them.
std::unique_ptr<CityExtraction> readScenery(const std::string &datFile, const std::string &prefix,
                                            const std::string &sprites)
{
	return runCityExtraction(
	    [&](InitialGameStateExtractor &x, GameState &s, LogCapture &) {
		    x.extractCityScenery(s, prefix, datFile, sprites, "stratmap", "loftemps", "cityovr", nullptr);
	    },
	    [](RecordingData &data) {
		    data.voxelSliceSize = {32, 32};
		    data.palette = testPalette();
	    });
}

// Read once on first use and kept to the end of the program, so that the many tests on this file
// do not repeat the extraction. The state and the log are shared and must not be changed.
const CityExtraction &human()
{
	static const CityExtraction *e = readScenery("citymap", "CITYMAP_", "city").release();
	return *e;
}
const CityExtraction &alien()
{
	static const CityExtraction *e = readScenery("alienmap", "ALIENMAP_", "alien").release();
	return *e;
}

// Finds the tile type behind a case name. The manifest value is a file and an index, so "alienmap
// 58" leads to CITYTILE_ALIENMAP_58 in the alien run; a file with another name is looked up in the
// human run.
const SceneryTileType &tile(const std::string &caseName)
{
	std::istringstream in(manifest().at("city.scenery." + caseName));
	std::string file;
	long index = 0;
	in >> file >> index;
	const auto &e = file == "alienmap" ? alien() : human();
	const std::string id = std::string("CITYTILE_") + (file == "alienmap" ? "ALIENMAP_" : "CITYMAP_") + std::to_string(index);
	return *e.state.scenery_tile_types.at(id);
}

} // namespace

TEST(CityScenery, RecordsBecomeTileTypesWithTheirSpritesAndColours)
{
	const long count = std::stol(manifest().at("scenery.citymap"));
	ASSERT_EQ(static_cast<long>(human().state.scenery_tile_types.size()), count);
	EXPECT_TRUE(contains(human().log, LogLevel::Info, "Loading " + std::to_string(count) + " tile entries"));
	const auto &t = *human().state.scenery_tile_types.at("CITYTILE_CITYMAP_140");
	EXPECT_EQ(std::string(t.sprite->path), "PCK:ordaxis3/citydata/city.pck:ordaxis3/citydata/city.tab:140");
	// The manifest gives a palette index for record 140, and the palette is built anew here
	// because equal contents are enough for the comparison.
	EXPECT_EQ(t.minimap_colour, testPalette()->getColour(std::stoul(manifest().at("city.scenery.minimap.140"))));
	EXPECT_EQ(t.imageOffset, (Vec2<float>{32.0f, 24.0f}));
	ASSERT_TRUE(t.voxelMap);
	EXPECT_EQ(t.voxelMap->size, (Vec3<int>{32, 32, 16}));
	// A tile without these sprites has null pointers, not images with an empty path.
	EXPECT_EQ(t.strategySprite, nullptr);
	EXPECT_EQ(t.overlaySprite, nullptr);
	// The alien city's colours keep the default.
	EXPECT_EQ(alien().state.scenery_tile_types.at("CITYTILE_ALIENMAP_10")->minimap_colour, Colour(0, 0, 0, 255));
}

TEST(CityScenery, EdgeRecordsAsATable)
{
	using W = SceneryTileType::WalkMode;
	using T = SceneryTileType::TileType;
	struct Case
	{
		const char *name;
		T tileType;
		W walk;
		int height, overlayHeight;
		bool hill, landingPad, buildingPart;
	};
	// The name in the first column selects the record through the manifest; the rest is what must
	// come out of it. The last row shows the fallback for codes outside the known range: general
	// tile, no walking, height 0 and no flags.
	const Case cases[] = {
	    {"road_onto", T::Road, W::Into, 0, 9, false, false, false},
	    {"into_hill", T::General, W::Onto, 8, 8, true, false, false},
	    {"record_18", T::General, W::None, 9, 9, false, false, false},
	    {"landing_pad", T::General, W::None, 9, 9, false, true, false},
	    {"value_5", T::General, W::None, 0, 0, false, false, false},
	    {"value_6", T::General, W::None, 0, 0, false, false, true},
	    {"bad_codes", T::General, W::None, 0, 0, false, false, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		const auto &t = tile(c.name);
		EXPECT_EQ(t.tile_type, c.tileType);
		EXPECT_EQ(t.walk_mode, c.walk);
		EXPECT_EQ(t.height, c.height);
		EXPECT_EQ(t.overlayHeight, c.overlayHeight);
		EXPECT_EQ(t.isHill, c.hill);
		EXPECT_EQ(t.isLandingPad, c.landingPad);
		EXPECT_EQ(t.isBuildingPart, c.buildingPart);
		// The sizes are fixed at four and six for all these records, including the one with
		// invalid codes, so users can index the lists by direction.
		EXPECT_EQ(t.connection.size(), 4u);
		EXPECT_EQ(t.tube.size(), 6u);
	}
	// The manifest value is the file name, a blank and the index. Cutting 8 characters removes
	// "citymap" and the blank and leaves the index.
	const std::string bad = "CITYTILE_CITYMAP_" + manifest().at("city.scenery.bad_codes").substr(8);
	// The record has a bad code in three fields, and each must be reported by itself: 5 for the
	// tile type, 3 for the road and walk types.
	for (const char *what : {"tile", "road", "walk"})
		EXPECT_TRUE(contains(human().log, LogLevel::Error,
		                     std::string("Unexpected scenery ") + what + " type " + (what[0] == 't' ? "5" : "3") +
		                         " for ID " + bad))
		    << what;
	EXPECT_EQ(tile("bad_codes").road_type, SceneryTileType::RoadType::StraightBend);

	// Overlay 0 is a valid image and must not be taken for "no overlay".
	EXPECT_EQ(std::string(tile("overlay_0").overlaySprite->path),
	          "PCK:ordaxis3/citydata/cityovr.pck:ordaxis3/citydata/cityovr.tab:0");
	EXPECT_EQ(std::string(tile("damaged_300").damagedTile.id), "CITYTILE_CITYMAP_300");
	// A record without a damaged form keeps an empty reference and does not point to tile 0.
	EXPECT_TRUE(tile("value_5").damagedTile.id.empty());

	// Only the lowest and the highest level of this record have a slice, so a shift by one level
	// or a loop that ends too early is noticed at either end.
	const auto &lof = tile("lof_levels_0_15");
	for (size_t level = 0; level < 16; level++)
	{
		const auto &slice = lof.voxelMap->slices[level];
		if (level == 0 || level == 15)
		{
			ASSERT_TRUE(slice) << level;
			EXPECT_EQ(std::string(slice->path), "LOFTEMPS:ordaxis3/citydata/loftemps.dat:ordaxis3/citydata/loftemps.tab:" +
			                                        std::string(level == 0 ? "5" : "7"));
		}
		else
			EXPECT_FALSE(slice) << level;
	}

	// Tube record 58: the alien city adds its links, the human one reads its bytes alone.
	const auto &a = tile("alien_58");
	EXPECT_EQ(a.tile_type, T::PeopleTubeJunction);
	// The alien tile has links 1, 3 and 5 on top of link 0, the only one the human tile with the
	// same number has; its type changes to a junction as well.
	EXPECT_EQ(a.tube, (std::vector<bool>{true, true, false, true, false, true}));
	const auto &h = tile("human_58");
	EXPECT_EQ(h.tile_type, T::General);
	EXPECT_EQ(h.tube, (std::vector<bool>{true, false, false, false, false, false}));
}

TEST(CityScenery, ASliceTheDataLayerCannotGiveLeavesItsLevelEmpty)
{
	// The real resource manager over the synthetic CD: slice 200 is not in the voxel file.
	ASSERT_FALSE(parseTestOptions());
	auto e = runCityExtraction([](InitialGameStateExtractor &x, GameState &s, LogCapture &) {
		std::unique_ptr<Data> data(Data::createData({UString(fixtureManifest().at("cd"))}));
		// Replaces the recording resources for this run, so that slices are really loaded and one
		// can fail.
		x.resources = data.get();
		x.extractCityScenery(s, "CITYMAP_", "citymap", "city", "stratmap", "loftemps", "cityovr", nullptr);
		// The data layer is destroyed when these steps return, while the extractor lives on in the
		// caller, so the pointer is cleared first.
		x.resources = nullptr;
	});
	std::istringstream in(manifest().at("city.scenery.lof_missing"));
	std::string file;
	long index = 0;
	in >> file >> index;
	const auto &t = *e->state.scenery_tile_types.at("CITYTILE_CITYMAP_" + std::to_string(index));
	// One missing slice does not cost the tile its voxel map: level 0 stays null and level 1 is
	// loaded normally.
	ASSERT_TRUE(t.voxelMap);
	EXPECT_FALSE(t.voxelMap->slices[0]);
	ASSERT_TRUE(t.voxelMap->slices[1]);
	EXPECT_EQ(t.voxelMap->slices[1]->getSize(), (Vec2<int>{32, 32}));
	for (size_t level = 2; level < 16; level++)
		EXPECT_FALSE(t.voxelMap->slices[level]) << level;
}

TEST(CityScenery, RecordsPastTheColourTableKeepTheDefaultColour)
{
	// A colour table shorter than the scenery file: the records past it are still stored.
	auto e = runCityExtraction(
	    [](InitialGameStateExtractor &x, GameState &s, LogCapture &) {
		    // Leaves colours for records 0 to 99 only. The table belongs to this run's extractor,
		    // so the shared results are not affected.
		    x.city->scenery_minimap_colour_data->readData.resize(100);
		    x.extractCityScenery(s, "CITYMAP_", "citymap", "city", "stratmap", "loftemps", "cityovr", nullptr);
	    },
	    [](RecordingData &data) { data.palette = testPalette(); });
	const auto &tiles = e->state.scenery_tile_types;
	EXPECT_EQ(static_cast<long>(tiles.size()), std::stol(manifest().at("scenery.citymap")));
	EXPECT_EQ(tiles.at("CITYTILE_CITYMAP_140")->minimap_colour, Colour(0, 0, 0, 255));
	// Record 99 is the last one with a colour. The test palette never yields the default, so an
	// inequality is enough here.
	EXPECT_NE(tiles.at("CITYTILE_CITYMAP_99")->minimap_colour, Colour(0, 0, 0, 255));
	size_t errors = 0;
	for (const auto &r : e->log)
		errors += r.level == LogLevel::Error && r.text.find("No minimap colour for tile CITYTILE_CITYMAP_100") == 0;
	EXPECT_EQ(errors, 1u);
}

TEST(CityScenery, IndexRulesSetCommonPropertyAndUnwalkableRecords)
{
	const auto &tiles = human().state.scenery_tile_types;
	// Neighbouring numbers mark where the property changes: 133 has it and 134 does not, 168 does
	// not and 169 does, and likewise at 194 and 195 and at 936 and 937.
	const std::pair<int, bool> common[] = {{0, true},    {133, true}, {134, false}, {168, false}, {169, true},
	                                       {194, true},  {195, false}, {230, true}, {777, true},  {936, false},
	                                       {937, true},  {956, true}};
	for (const auto &[index, expected] : common)
		EXPECT_EQ(tiles.at("CITYTILE_CITYMAP_" + std::to_string(index))->commonProperty, expected) << index;
	// These records must come out as not walkable.
	for (int index : {18, 19, 37, 38, 890, 899, 908})
		EXPECT_EQ(tiles.at("CITYTILE_CITYMAP_" + std::to_string(index))->walk_mode, SceneryTileType::WalkMode::None)
		    << index;
}

TEST(CityScenery, OnlyWholeRecordsAreReadAndAMissingFileGivesNone)
{
	// 104 bytes make two records of 52 with nothing left over, so there is no warning. With 105
	// bytes the spare byte is reported and ignored, and the two whole records are still read.
	const auto even = readScenery("edge104", "CITYMAP_", "city");
	EXPECT_EQ(even->state.scenery_tile_types.size(), 2u);
	EXPECT_FALSE(contains(even->log, LogLevel::Warning, "filesize 104 doesn't divide by tile record size"));
	const auto odd = readScenery("edge105", "CITYMAP_", "city");
	EXPECT_EQ(odd->state.scenery_tile_types.size(), 2u);
	EXPECT_TRUE(contains(odd->log, LogLevel::Warning, "filesize 105 doesn't divide by tile record size"));
	const auto missing = readScenery("nosuch", "CITYMAP_", "city");
	// A missing file leaves the state without tile types, and the loading message still follows
	// the error with a count of 0.
	EXPECT_TRUE(missing->state.scenery_tile_types.empty());
	EXPECT_TRUE(contains(missing->log, LogLevel::Error, "Failed to open \"nosuch.dat\""));
	EXPECT_TRUE(contains(missing->log, LogLevel::Info, "Loading 0 tile entries"));
}

} // namespace Vantorel
