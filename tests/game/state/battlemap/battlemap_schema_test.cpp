/*
 * Checks how battle maps, their sectors and the sectors' tiles are written to an archive and read
 * back. The perturbation tests leave the work to a generic check, for which the specialisation
 * below supplies a changed tiles pointer. The other tests compare exact text or contents: written
 * gives the difference between a value and a reference, readInto applies such text to an object
 * that already holds data, and roundTrip returns a copy that was read back.
 */
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/city/organisation.h"
#include "game/state/shared/agent.h"
#include "game/state/support/perturbation.h"
#include "game/state/vehicles/schema_helpers.h"
#include <gtest/gtest.h>
#include <string>

// A sector's tiles compare by address, so a read-back copy is never equal to the original: the
// generic check only writes them, and the tests below compare the tiles' contents.
template <> struct Vantorel::TestSupport::Perturb<std::unique_ptr<Vantorel::BattleMapSectorTiles>>
{
	// Replaces the pointer instead of changing what it points to, so a null value can be perturbed
	// as well. The one ground entry keeps the new tiles from being empty.
	static PerturbResult apply(std::unique_ptr<BattleMapSectorTiles> &value)
	{
		value = std::make_unique<BattleMapSectorTiles>();
		value->initial_grounds[{1, 2, 0}] = "BATTLEMAPPART_GROUND";
		return PerturbResult::ChangedWriteOnly;
	}
};

namespace Vantorel
{
namespace
{

using namespace SchemaTest;

VANTOREL_PERTURBATION_TEST(BattleMapSchema, BattleMap)

VANTOREL_PERTURBATION_TEST(BattleMapSchema, BattleMapSector)

VANTOREL_PERTURBATION_TEST(BattleMapSchema, BattleMapSectorTiles)

TEST(BattleMapSchema, LineOfSightBlockEveryMemberRoundTrips)
{
	TestSupport::expectPerturbationRoundTrip<BattleMapSector::LineOfSightBlock>();
}

TEST(BattleMapSchema, DeletingOneEntranceEntryRemovesThatDirectionOnly)
{
	BattleMap map;
	map.allow_entrance = {{MapDirection::North, true}, {MapDirection::East, true}, {MapDirection::South, false}};
	// Reading merges into the map that is already filled: the entry marked delete takes East away,
	// while North and South, which the text does not name, stay. South keeps its stored false,
	// which is not the same as having no entry.
	readInto("<v><allow_entrance><entry op=\"delete\"><key>East</key></entry></allow_entrance></v>", map);
	const std::map<MapDirection, bool> expected{{MapDirection::North, true}, {MapDirection::South, false}};
	EXPECT_EQ(map.allow_entrance, expected);

	// The writer says the same.
	BattleMap reference;
	reference.allow_entrance = {{MapDirection::North, true}, {MapDirection::East, true}, {MapDirection::South, false}};
	EXPECT_EQ(written(map, reference),
	          "<v><allow_entrance><entry op=\"delete\"><key>East</key></entry></allow_entrance></v>");
}

TEST(BattleMapSchema, RubbleVectorsCarryTheirSizeAndKeepEmptyIdentifiers)
{
	BattleMap map;
	map.rubble_feature = {StateRef<BattleMapPartType>(nullptr, "BATTLEMAPPART_RUBBLE"), StateRef<BattleMapPartType>()};
	// The second reference is empty but still holds a place, so it is written as an empty entry
	// and counted in the size hint of 2. Dropping it would shift the entries after it.
	const std::string text = written(map, BattleMap{});
	EXPECT_EQ(text, "<v><rubble_feature><entry>BATTLEMAPPART_RUBBLE</entry><entry/><sizeHint>2</sizeHint>"
	                "</rubble_feature></v>");
	const sp<BattleMap> back = roundTrip(map);
	ASSERT_EQ(back->rubble_feature.size(), 2u);
	EXPECT_EQ(back->rubble_feature[1].id, "");
}

// A sector holding one ground, one loot position and one line-of-sight block.

std::unique_ptr<BattleMapSectorTiles> sampleTiles()
{
	auto tiles = std::make_unique<BattleMapSectorTiles>();
	tiles->initial_grounds[{0, 1, 0}] = "BATTLEMAPPART_FLOOR";
	tiles->loot_locations[{2, 2, 1}] = Organisation::LootPriority::B;
	auto block = std::make_shared<BattleMapSector::LineOfSightBlock>();
	block->end = {4, 4, 2};
	block->spawn_type = SpawnType::Civilian;
	tiles->losBlocks.push_back(block);
	return tiles;
}

TEST(BattleMapSchema, SectorsHoldingTilesAlwaysCountAsChanged)
{
	BattleMapSector a;
	BattleMapSector b;
	EXPECT_TRUE(a == b);
	a.tiles = sampleTiles();
	b.tiles = sampleTiles();
	// The contents are equal here, yet the sectors differ, because each owns its tiles at another
	// address. Only a sector compared with itself, or two without tiles, come out equal.
	EXPECT_TRUE(*a.tiles == *b.tiles);
	EXPECT_FALSE(a == b);
	EXPECT_TRUE(a == a);

	// Written against a sector with equal tiles, only the tiles element appears, and it is empty.
	EXPECT_EQ(written(a, b), "<v><tiles/></v>");
}

TEST(BattleMapSchema, SectorTilesReadIntoANewSoleOwnedObject)
{
	BattleMapSector sector;
	sector.tiles = sampleTiles();
	sector.sectorTilesName = "SEC01";
	MemoryArchive archive;
	serializeOut(archive.newRoot("", "v"), sector, BattleMapSector{});
	BattleMapSector back;
	serializeIn(nullptr, archive.getRoot("", "v"), back);
	ASSERT_NE(back.tiles, nullptr);
	EXPECT_TRUE(*back.tiles == *sector.tiles);
	EXPECT_EQ(back.tiles->losBlocks.front()->spawn_type, SpawnType::Civilian);
	EXPECT_EQ(back.sectorTilesName, "SEC01");
}

TEST(BattleMapSchema, MapSectorsRoundTripByIdentifier)
{
	BattleMap map;
	auto sector = std::make_shared<BattleMapSector>();
	sector->size = {1, 2, 1};
	sector->occurrence_max = 3;
	sector->spawnLocations[StateRef<AgentType>(nullptr, "AGENTTYPE_GUARD")] = {{1, 1, 0}, {2, 1, 0}};
	map.sectors["SEC_A"] = sector;
	map.exitsX = {{0, 1, 0}, {0, 2, 0}};
	const sp<BattleMap> back = roundTrip(map);
	ASSERT_EQ(back->sectors.size(), 1u);
	ASSERT_TRUE(back->sectors["SEC_A"]);
	EXPECT_EQ(back->sectors["SEC_A"]->size, Vec3<int>(1, 2, 1));
	EXPECT_EQ(back->sectors["SEC_A"]->spawnLocations, sector->spawnLocations);
	EXPECT_EQ(back->exitsX, map.exitsX);
	// This holds because the sector has no tiles. With tiles, the copy's would sit at another
	// address and the two sectors would compare unequal.
	EXPECT_TRUE(*back == map);
}

} // namespace
} // namespace Vantorel
