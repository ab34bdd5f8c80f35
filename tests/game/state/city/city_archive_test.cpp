/*
 * Writes a game state with two cities to an archive on disk, reads it back and compares the
 * results. The first test saves the whole state and loads it into an empty one; the second saves
 * just the differences from a base state and applies them on top of that base. Both look at the
 * files produced as well as the loaded values, since each city is expected in a document of its
 * own. An archive has to be filled by serialize before write puts it on disk, and is read back in
 * the reverse order.
 */
#include "framework/serialization/serialize.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/projectile.h"
#include "game/state/city/scenery.h"
#include "game/state/gamestate.h"
#include "game/state/support/stored_codecs.h"
#include "support/tempdir.h"
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Vantorel
{
namespace
{

namespace fs = std::filesystem;

// Fills nested containers, tile positions and references so that a round trip has something of
// each to lose. The building, tile type and organisation are named by id alone: SetUp adds the
// buildings after the cities and never adds the other two, so nothing here may dereference them.
sp<City> makeCity(GameState &state, const UString &id, int width, const UString &building)
{
	auto city = std::make_shared<City>();
	city->id = id;
	city->size = {width, 10, 4};
	city->initial_tiles[{1, 2, 0}] = StateRef<SceneryTileType>(&state, UString("CITYTILE_ROAD"));
	city->buildings.push_back(StateRef<Building>(&state, building));
	auto part = std::make_shared<Scenery>();
	part->type = StateRef<SceneryTileType>(&state, UString("CITYTILE_ROAD"));
	part->initialPosition = {1, 2, 0};
	part->supportedParts = {{1, 2, 1}, {0, 2, 0}};
	city->scenery.push_back(part);
	RoadSegment road;
	road.tilePosition = {{1, 2, 0}};
	road.tileIntact = {true};
	road.intact = true;
	city->roadSegments.push_back(road);
	city->cityViewSelectedOrganisation = StateRef<Organisation>(&state, UString("ORG_GOVERNMENT"));
	return city;
}

// Archive-relative paths of every file below root.
std::vector<std::string> filesBelow(const fs::path &root)
{
	// Directory iteration has no fixed order, so the list is sorted to keep failure messages
	// stable. generic_string gives forward slashes on Windows too, which the expected path endings
	// depend on.
	std::vector<std::string> files;
	for (const auto &entry : fs::recursive_directory_iterator(root))
	{
		if (entry.is_regular_file())
			files.push_back(fs::relative(entry.path(), root).generic_string());
	}
	std::sort(files.begin(), files.end());
	return files;
}

bool hasFileEndingWith(const std::vector<std::string> &files, const std::string &tail)
{
	return std::any_of(files.begin(), files.end(), [&](const std::string &f) {
		// The size test must come first: for a shorter path the subtraction would wrap around and
		// compare would throw std::out_of_range.
		return f.size() >= tail.size() && f.compare(f.size() - tail.size(), tail.size(), tail) == 0;
	});
}

// The same state serves as the source in the first test and as both base and patch target in the
// second, so changes to it must suit both.
class CityArchiveTest : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		// Widths of 20 and 30 let a mix-up between the two documents show in the comparison.
		state.cities["CITYMAP_ALPHA"] = makeCity(state, "CITYMAP_ALPHA", 20, "BUILDING_TOWER");
		state.cities["CITYMAP_BETA"] = makeCity(state, "CITYMAP_BETA", 30, "BUILDING_DEPOT");
		auto tower = std::make_shared<Building>();
		tower->name = "Tower";
		tower->city = StateRef<City>(&state, UString("CITYMAP_ALPHA"));
		tower->bounds = {2, 2, 5, 6};
		state.buildings["BUILDING_TOWER"] = tower;
		auto depot = std::make_shared<Building>();
		depot->name = "Depot";
		depot->city = StateRef<City>(&state, UString("CITYMAP_BETA"));
		state.buildings["BUILDING_DEPOT"] = depot;
	}

	GameState state;
	TestSupport::TempDir dir;
};

TEST_F(CityArchiveTest, TwoCitiesWriteToDocumentsOfTheirOwnAndReadBackWhole)
{
	auto archive = SerializationArchive::createArchive();
	ASSERT_TRUE(state.serialize(archive.get()));
	const fs::path target = dir / "world";
	ASSERT_TRUE(archive->write(target.string(), false));

	const auto files = filesBelow(target);
	EXPECT_TRUE(hasFileEndingWith(files, "cities/CITYMAP_ALPHA.xml")) << ::testing::PrintToString(files);
	EXPECT_TRUE(hasFileEndingWith(files, "cities/CITYMAP_BETA.xml")) << ::testing::PrintToString(files);
	EXPECT_TRUE(hasFileEndingWith(files, "cities/CITYMAP_ALPHA/scenery.xml")) << ::testing::PrintToString(files);

	auto reading = SerializationArchive::readArchive(target.string());
	ASSERT_NE(reading, nullptr);
	GameState loaded;
	ASSERT_TRUE(loaded.deserialize(reading.get()));
	// Checked before the loop because operator[] below would add a null entry for a missing city
	// and hide the wrong size.
	ASSERT_EQ(loaded.cities.size(), 2u);
	for (const auto &[id, city] : state.cities)
	{
		ASSERT_NE(loaded.cities[id], nullptr) << id;
		// The cities are compared by value, since the loaded objects can never share addresses
		// with the saved ones.
		EXPECT_TRUE(*loaded.cities[id] == *city) << id;
	}
	ASSERT_EQ(loaded.buildings.size(), 2u);
	EXPECT_TRUE(*loaded.buildings["BUILDING_TOWER"] == *state.buildings["BUILDING_TOWER"]);
	// The depot never sets its crew quarters, so this shows that the default of -1 on each axis
	// survives loading.
	EXPECT_EQ(loaded.buildings["BUILDING_DEPOT"]->crewQuarters, Vec3<int>(-1, -1, -1));

	// References read back bound to the state that loaded them.
	auto &towerCity = loaded.buildings["BUILDING_TOWER"]->city;
	ASSERT_TRUE(static_cast<bool>(towerCity));
	// Pointer identity matters here: the reference has to lead to the city inside loaded, not to
	// an equal one in the state that was saved.
	EXPECT_EQ(towerCity.getSp(), loaded.cities["CITYMAP_ALPHA"]);
}

TEST_F(CityArchiveTest, PatchThatChangesOneCityHoldsOnlyThatCitysDocument)
{
	GameState changed;
	// The cities are copied as objects. Copying just the pointers would let the new salary reach
	// the base state as well, leaving no difference to write.
	changed.cities["CITYMAP_ALPHA"] = std::make_shared<City>(*state.cities["CITYMAP_ALPHA"]);
	changed.cities["CITYMAP_BETA"] = std::make_shared<City>(*state.cities["CITYMAP_BETA"]);
	changed.cities["CITYMAP_BETA"]->civilianSalary = 77;
	// The building objects are shared with the base state, so they add no differences of their
	// own.
	changed.buildings = state.buildings;

	auto archive = SerializationArchive::createArchive();
	// Passing the base state makes serialize write what differs from it, which here is one salary
	// in one city.
	ASSERT_TRUE(changed.serialize(archive.get(), state));
	const fs::path target = dir / "patch";
	ASSERT_TRUE(archive->write(target.string(), false));
	const auto files = filesBelow(target);
	EXPECT_TRUE(hasFileEndingWith(files, "cities/CITYMAP_BETA.xml")) << ::testing::PrintToString(files);
	EXPECT_FALSE(hasFileEndingWith(files, "cities/CITYMAP_ALPHA.xml")) << ::testing::PrintToString(files);

	auto reading = SerializationArchive::readArchive(target.string());
	ASSERT_NE(reading, nullptr);
	// Loading goes into the filled state and not an empty one, because the patch holds no complete
	// cities. Widths 30 and 20 must still be there afterwards.
	ASSERT_TRUE(state.deserialize(reading.get()));
	EXPECT_EQ(state.cities["CITYMAP_BETA"]->civilianSalary, 77);
	EXPECT_EQ(state.cities["CITYMAP_BETA"]->size, Vec3<int>(30, 10, 4)) << "the patch keeps what it does not name";
	EXPECT_EQ(state.cities["CITYMAP_ALPHA"]->size, Vec3<int>(20, 10, 4));
}

} // namespace
} // namespace Vantorel
