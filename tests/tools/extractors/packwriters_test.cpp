/*
 * Builds small packs by hand, writes each one both as a zip and as a directory, and checks that
 * reading it back gives an equal value. The some... helpers make the values, the save functions
 * write them below a temporary directory, and loadBack or the pack's own load method reads them
 * into a fresh object for sameStoredValue to compare. The fixture installs the resource data
 * through which image and voxel paths are found again, so it has to be in place before anything is
 * read. The other tests cover an empty pack, an enum value without a name, a target that cannot be
 * written, a second write to the same path, a whole game state and a null archive.
 */
#include "framework/data.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "framework/serialization/serialize.h"
#include "framework/serialization/serialize_basic.h"
#include "framework/sound.h"
#include "framework/voxel.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battlemapsector.h"
#include "game/state/battle/battlemaptileset.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_load.h"
#include "support/cdimage.h"
#include "support/logcapture.h"
#include "support/recording_data.h"
#include "support/tempdir.h"
#include "tools/extractors/writers/packwriters.h"
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

std::shared_ptr<Image> image(const std::string &path)
{
	auto i = std::make_shared<RGBImage>(Vec2<unsigned>{1, 1});
	// The prefix is the one the fixture accepts. An image whose path lacked it would not be
	// matched by that rule when a pack is read back.
	i->path = "ok:" + path;
	return i;
}

BattleUnitImagePack someImagePack()
{
	BattleUnitImagePack pack;
	// The two coordinates differ, so a reader or writer that swapped them would fail the
	// comparison.
	pack.image_offset = {23.0f, 34.0f};
	for (int i = 0; i < 3; i++)
		pack.images.push_back(image("PCK:ordaxis3/tacdata/unit/seca.pck:ordaxis3/tacdata/unit/seca.tab:" +
		                            std::to_string(i)));
	return pack;
}

// Makes a ground part and a feature part that fill in different members, so that between them they
// cover sprites, voxels, supports, animation frames and a reference to another part. The state is
// needed only for that reference.
BattleMapTileset someTileset(const GameState &state)
{
	BattleMapTileset tileset;
	auto ground = std::make_shared<BattleMapPartType>();
	ground->type = BattleMapPartType::Type::Ground;
	ground->sprite = image("PCK:ordaxis3/maps/01senate/mapunits/ground.pck:ordaxis3/maps/01senate/mapunits/ground.tab:1");
	ground->imageOffset = {24.0f, 34.0f};
	ground->constitution = 12;
	ground->block[DamageType::BlockType::Gas] = 3;
	ground->floor = true;
	ground->movement_cost = 4;
	ground->supportedByTypes = {BattleMapPartType::Type::Ground, BattleMapPartType::Type::Feature};
	ground->supportedByDirections = {MapDirection::North, MapDirection::Down};
	auto lof = std::make_shared<VoxelMap>(Vec3<int>{24, 24, 20});
	// The slice measures 24 x 24 like the map around it and like the voxelSliceSize of the
	// fixture. If one of these changes, the others have to follow, or the slice read back will not
	// match.
	auto slice = std::make_shared<VoxelSlice>(Vec2<int>{24, 24});
	slice->path = "ok:LOFTEMPS:ordaxis3/tacdata/loftemps.dat:ordaxis3/tacdata/loftemps.tab:3";
	// Only slice 0 of the 20 is set, so the round trip also covers a map that is mostly without
	// slices.
	lof->setSlice(0, slice);
	ground->voxelMapLOF = lof;
	auto feature = std::make_shared<BattleMapPartType>();
	feature->type = BattleMapPartType::Type::Feature;
	// This is the key under which the ground part is stored below, so the two strings have to stay
	// alike.
	feature->damaged_map_part = StateRef<BattleMapPartType>(&state, "BATTLEMAPPART_01senate_GD_1");
	feature->animation_frames = {image("a:0"), image("a:1")};
	feature->sfxIndex = 3;
	feature->height = 20;
	tileset.map_part_types["BATTLEMAPPART_01senate_GD_1"] = ground;
	tileset.map_part_types["BATTLEMAPPART_01senate_FT_2"] = feature;
	return tileset;
}

// Makes one entry of two frames and shares it between all four kinds of animation, five places in
// all. The comparison after loading therefore works on contents, since the pack read back cannot
// hold the same pointers.
BattleUnitAnimationPack someAnimationPack()
{
	using Entry = BattleUnitAnimationPack::AnimationEntry;
	using Part = Entry::Frame::UnitImagePart;
	auto entry = std::make_shared<Entry>();
	for (int f = 0; f < 2; f++)
	{
		Entry::Frame frame;
		frame.unit_image_parts[Part::Body] = {f, {1.0f, 2.0f}};
		// The shadow has index -1 while the body has 0 and then 1, so a negative index goes
		// through the round trip as well.
		frame.unit_image_parts[Part::Shadow] = {-1, {0.0f, 0.0f}};
		frame.unit_image_draw_order = {Part::Shadow, Part::Body};
		entry->frames.push_back(frame);
	}
	entry->frame_count = 2;
	entry->units_per_100_frames = 100;
	BattleUnitAnimationPack pack;
	BattleUnitAnimationPack::StandardKey standard;
	standard.itemWieldMode = ItemWieldMode::OneHanded;
	standard.movementState = MovementState::Running;
	pack.standart_animations[standard][{1, 0}] = entry;
	// A second facing under the same key. The read-back test counts on exactly two facings for the
	// first standard key.
	pack.standart_animations[standard][{0, -1}] = entry;
	BattleUnitAnimationPack::HandStateKey hand;
	hand.currentHand = HandState::Aiming;
	hand.targetHand = HandState::Firing;
	pack.hand_state_animations[hand][{1, 1}] = entry;
	BattleUnitAnimationPack::BodyStateKey body;
	body.currentBodyState = BodyState::Kneeling;
	body.targetBodyState = BodyState::Prone;
	pack.body_state_animations[body][{-1, 1}] = entry;
	pack.hasAlternativeFiringAnimations = true;
	BattleUnitAnimationPack::AltFireKey alt;
	alt.angle = 2;
	pack.alt_fire_animations[alt][{0, 1}] = entry;
	return pack;
}

// Makes a sector with one line of sight block, one loot location, four grounds and one feature.
// The references carry identifiers only: nothing here puts the named parts into the state.
BattleMapSectorTiles someSectorTiles(const GameState &state)
{
	BattleMapSectorTiles tiles;
	auto block = std::make_shared<BattleMapSector::LineOfSightBlock>();
	block->end = {3, 3, 1};
	block->spawn_type = SpawnType::Enemy;
	block->spawn_priority = 2;
	tiles.losBlocks.push_back(block);
	tiles.loot_locations[{1, 1, 0}] = Organisation::LootPriority::B;
	// The cell number is one less than the part number: x = 0 gives cell 0,0,0 the part ending in
	// GD_1, and x = 3 gives cell 3,0,0 the part ending in GD_4.
	for (int x = 0; x < 4; x++)
		tiles.initial_grounds[{x, 0, 0}] = StateRef<BattleMapPartType>(&state, "BATTLEMAPPART_01senate_GD_" + std::to_string(x + 1));
	tiles.initial_features[{2, 2, 0}] = StateRef<BattleMapPartType>(&state, "BATTLEMAPPART_01senate_FT_2");
	return tiles;
}

// Reads an archive over the given pack and returns false if it cannot be opened or read. Members
// the archive does not mention keep what the caller put there, so pass a fresh pack unless that is
// the point of the test.
template <typename Pack> bool loadBack(Pack &pack, const GameState &state, const std::filesystem::path &path)
{
	auto archive = SerializationArchive::readArchive(path.string());
	// The null check comes first, so deserialize is not reached without an archive.
	return archive && deserialize(pack, state, archive.get());
}

std::vector<std::string> namesIn(const std::filesystem::path &dir)
{
	std::vector<std::string> names;
	for (const auto &entry : std::filesystem::directory_iterator(dir))
		names.push_back(entry.path().filename().string());
	// A directory iterator gives names in no fixed order, so they are sorted to make the result
	// comparable with a literal list.
	std::sort(names.begin(), names.end());
	return names;
}

} // namespace

class PackWriters : public ::testing::Test
{
  protected:
	// Resources for every path starting with "ok:", so the packs' image and voxel references
	// read back (lazy images stay lazy, voxel slices are 24 x 24).
	PackWriters()
	{
		data.acceptedPrefix = "ok:";
		data.lazyImages = true;
		data.voxelSliceSize = {24, 24};
	}
	PhysfsSession physfs;
	RecordingData data;
	// This holds the address of data, so data has to be declared before it. Members are destroyed
	// in reverse order, which takes the installation down while data still exists.
	ScopedSerializationData installed{&data};
	TempDir dir;
	GameState state;
};

TEST_F(PackWriters, EachPackReadsBackEqualAsZipAndAsDirectory)
{
	for (bool pack : {true, false})
	{
		SCOPED_TRACE(pack ? "zip" : "directory");
		// Each format gets its own base directory, so the second pass cannot pick up what the
		// first one wrote.
		const auto base = dir / (pack ? "zip" : "dir");
		const auto images = someImagePack();
		ASSERT_TRUE(saveImagePack(images, (base / "imagepacks/seca").string(), pack, false));
		BattleUnitImagePack imagesBack;
		ASSERT_TRUE(loadBack(imagesBack, state, base / "imagepacks/seca"));
		EXPECT_TRUE(sameStoredValue(imagesBack, images));
		EXPECT_EQ(imagesBack.images.size(), 3u);

		const auto tileset = someTileset(state);
		ASSERT_TRUE(saveTileset(tileset, (base / "tilesets/01senate").string(), pack, true));
		BattleMapTileset tilesetBack;
		// Tilesets and sectors are read with their own load methods, which take the path directly,
		// while image and animation packs go through loadBack.
		ASSERT_TRUE(tilesetBack.loadTileset(state, (base / "tilesets/01senate").string()));
		EXPECT_TRUE(sameStoredValue(tilesetBack, tileset));
		EXPECT_EQ(tilesetBack.map_part_types.size(), 2u);

		const auto animations = someAnimationPack();
		ASSERT_TRUE(saveAnimationPack(animations, (base / "animationpacks/unit").string(), pack, false));
		BattleUnitAnimationPack animationsBack;
		ASSERT_TRUE(loadBack(animationsBack, state, base / "animationpacks/unit"));
		EXPECT_TRUE(sameStoredValue(animationsBack, animations));
		EXPECT_EQ(animationsBack.standart_animations.begin()->second.size(), 2u);

		const auto tiles = someSectorTiles(state);
		ASSERT_TRUE(saveSector(tiles, (base / "maps/01senate_01").string(), pack, false));
		BattleMapSectorTiles tilesBack;
		ASSERT_TRUE(tilesBack.loadSector(state, (base / "maps/01senate_01").string()));
		EXPECT_TRUE(sameStoredValue(tilesBack, tiles));

		// A changed pack is not equal: the comparison looks at the members.
		auto other = images;
		// One coordinate goes from 23 to 24 and everything else stays equal, which is the smallest
		// change the comparison has to notice.
		other.image_offset.x = 24.0f;
		EXPECT_FALSE(sameStoredValue(imagesBack, other));
	}
}

TEST_F(PackWriters, AnEmptyImagePackIsARootWithoutChildren)
{
	// Written as a directory, so that the XML inside can be opened by its own path below.
	ASSERT_TRUE(saveImagePack(BattleUnitImagePack{}, (dir / "empty").string(), false, true));
	pugi::xml_document doc;
	ASSERT_TRUE(doc.load_file((dir / "empty/imagepack.xml").c_str()));
	const auto root = doc.document_element();
	EXPECT_STREQ(root.name(), "imagepack");
	EXPECT_TRUE(root.first_child().empty());
	BattleUnitImagePack back;
	back.image_offset = {1.0f, 1.0f};
	ASSERT_TRUE(loadBack(back, state, dir / "empty"));
	// Nothing was written, so nothing was read over the value.
	EXPECT_EQ(back.image_offset.x, 1.0f);
}

TEST_F(PackWriters, AnUnknownEnumValueIsLoggedAndNotWritten)
{
	BattleUnitAnimationPack pack = someAnimationPack();
	BattleUnitAnimationPack::StandardKey bad;
	// The cast gives a value for which the enum has no name, and the expected error quotes that
	// number.
	bad.itemWieldMode = static_cast<ItemWieldMode>(7);
	pack.standart_animations[bad][{1, 0}] = pack.standart_animations.begin()->second.begin()->second;
	LogCapture log;
	// The write still succeeds: the bad member is logged and skipped, not treated as a failed
	// save.
	EXPECT_TRUE(saveAnimationPack(pack, (dir / "anim").string(), false, true));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Invalid enum value for enum Vantorel::ItemWieldMode: 7"));
	BattleUnitAnimationPack back;
	ASSERT_TRUE(loadBack(back, state, dir / "anim"));
	// The member without a name is not written, so that key reads back with its default.
	ASSERT_EQ(back.standart_animations.size(), 2u);
	// Two keys remain because the good one is OneHanded and Running. Had both been read back
	// alike, they would have met in one map entry and the size check above would have failed.
	EXPECT_EQ(back.standart_animations.begin()->first.itemWieldMode, ItemWieldMode::None);
}

TEST_F(PackWriters, AFailedWriteIsReportedAndLeavesNoArchive)
{
	// A regular file stands where the parent directory would have to be, so every path below it is
	// impossible to create, whatever rights the test runs with.
	const auto blocker = dir.write("blocker", std::string("a file, not a directory"));
	LogCapture log;
	for (bool pack : {true, false})
	{
		EXPECT_FALSE(saveImagePack(someImagePack(), (blocker / "seca").string(), pack, false));
		EXPECT_FALSE(saveTileset(someTileset(state), (blocker / "t").string(), pack, false));
		EXPECT_FALSE(saveAnimationPack(someAnimationPack(), (blocker / "a").string(), pack, false));
		EXPECT_FALSE(saveSector(someSectorTiles(state), (blocker / "s").string(), pack, false));
		EXPECT_FALSE(saveGame(state, (blocker / "g").string(), pack, false));
	}
	EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to write archive"));
	EXPECT_EQ(readFileText(blocker), "a file, not a directory");
	// The file that was in the way keeps its text, and no partly written archive or temporary file
	// stays beside it.
	EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"blocker"});
}

TEST_F(PackWriters, ASecondWriteReplacesTheFirstWhole)
{
	for (bool pack : {true, false})
	{
		SCOPED_TRACE(pack ? "zip" : "directory");
		const auto path = dir / (pack ? "zip" : "dir") / "seca";
		ASSERT_TRUE(saveImagePack(someImagePack(), path.string(), pack, false));
		BattleUnitImagePack smaller;
		// The first pack has three images and an offset, this one a single image. Anything left
		// over from the first write would show up in the comparison.
		smaller.images.push_back(image("only"));
		ASSERT_TRUE(saveImagePack(smaller, path.string(), pack, false));
		BattleUnitImagePack back;
		ASSERT_TRUE(loadBack(back, state, path));
		EXPECT_TRUE(sameStoredValue(back, smaller));
		// No temporary or old copy is left beside the archive.
		EXPECT_EQ(namesIn(path.parent_path()), std::vector<std::string>{"seca"});
	}
}

TEST_F(PackWriters, TheGamestateIsWrittenAgainstAnEmptyState)
{
	// A separate state is written here, not the one of the fixture, and a third one reads it back,
	// so the difficulty can only have come through the archive.
	GameState extracted;
	extracted.difficulty = 3;
	ASSERT_TRUE(saveGame(extracted, (dir / "difficulty3").string(), true, true));
	GameState back;
	ASSERT_TRUE(back.loadGame((dir / "difficulty3").string()));
	EXPECT_EQ(back.difficulty, 3);
}

TEST_F(PackWriters, SerializeIntoANullArchiveFails)
{
	LogCapture log;
	// Both overloads have to return false and log the failure instead of using the null pointer.
	EXPECT_FALSE(serialize(BattleUnitImagePack{}, nullptr));
	EXPECT_FALSE(serialize(BattleMapSectorTiles{}, nullptr));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Serialization failed"));
}

} // namespace Vantorel
