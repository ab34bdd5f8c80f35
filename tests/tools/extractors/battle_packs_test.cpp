/*
 * Checks how battle image packs are listed and turned into frame paths. Expected values come
 * partly from literals and partly from the manifest of the synthetic CD, whose entries hold frame
 * counts as text. The tests share one extractor, and those that need odd index files lay a
 * temporary directory over the CD for a while. Results are therefore compared as path strings and
 * counts, not as pixels.
 */
#include "battle_pack_extraction.h"
#include "framework/image.h"
#include "game/state/battle/battleunitimagepack.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

InitialGameStateExtractor &extractor() { return BattleExtractor::instance().extractor; }

// A host directory mounted in front of the CD while it lives.
class FrontMount
{
  public:
	// Declared as a member so that the directory still exists when the destructor body unmounts
	// it; members are destroyed after that body.
	TempDir dir;
	FrontMount()
	{
		// PhysicsFS must be initialised before anything can be mounted, so the shared instance is
		// brought up first.
		BattleExtractor::instance();
		// The last argument 0 puts the directory at the head of the search path, so a file written
		// here hides the CD's file of the same path.
		PHYSFS_mount(dir.path().string().c_str(), "/", 0);
	}
	~FrontMount() { PHYSFS_unmount(dir.path().string().c_str()); }
};

} // namespace

TEST(UnitImagePacks, TheTwoListsInNameOrder)
{
	const auto &units = InitialGameStateExtractor::unitImagePackPaths();
	const auto &shadows = InitialGameStateExtractor::unitShadowPackPaths();
	EXPECT_EQ(units.size(), 108u);
	EXPECT_EQ(shadows.size(), 7u);
	// The key is not always the file name: "bsk" leads to "alien/bsk-" with a trailing dash.
	const std::pair<const char *, const char *> someUnits[] = {{"antrpa", "unit/antrpa"},   {"ordaxis4e", "unit/ordaxis4e"},
	                                                           {"queenb", "alien/queenb"}, {"bsk", "alien/bsk-"},
	                                                           {"robo4", "civ/robo4-"},    {"scntst", "civ/scntst"}};
	for (const auto &[name, path] : someUnits)
		EXPECT_EQ(units.at(name), path) << name;
	EXPECT_EQ(shadows.at("megas"), "alien/mega-s");
	EXPECT_EQ(shadows.at("spitrs"), "alien/spit-s");
	EXPECT_EQ(units.begin()->first, "antrpa");
	EXPECT_EQ(shadows.begin()->first, "bsks");
	// Every listed pack is on the synthetic CD.
	for (const auto &[name, path] : units)
		EXPECT_EQ(fixtureManifest().count("frames.ordaxis3/tacdata/" + std::string(path)), 1u) << name;
}

TEST(UnitImagePacks, FramesOfAPackAndOfAShadowPack)
{
	GameState state;
	auto pack = extractor().extractImagePack(state, "unit/ordaxis1a", false);
	ASSERT_TRUE(pack);
	EXPECT_EQ(pack->image_offset, (Vec2<float>{23, 34}));
	ASSERT_EQ(pack->images.size(), std::stoul(fixtureManifest().at("frames.ordaxis3/tacdata/unit/ordaxis1a")));
	EXPECT_EQ(pack->images[0]->path,
	          "PCK:ordaxis3/tacdata/unit/ordaxis1a.pck:ordaxis3/tacdata/unit/ordaxis1a.tab:0");
	// Frames count from 0, so the last path ends in the size less one.
	EXPECT_EQ(pack->images.back()->path, "PCK:ordaxis3/tacdata/unit/ordaxis1a.pck:ordaxis3/tacdata/unit/ordaxis1a.tab:" +
	                                         std::to_string(pack->images.size() - 1));

	auto megas = extractor().extractImagePack(state, InitialGameStateExtractor::unitShadowPackPaths().at("megas"), true);
	ASSERT_TRUE(megas);
	// Shadow packs have their own vertical offset, 6 instead of 34.
	EXPECT_EQ(megas->image_offset, (Vec2<float>{23, 6}));
	ASSERT_EQ(megas->images.size(), std::stoul(fixtureManifest().at("frames.ordaxis3/tacdata/alien/mega-s")));
	EXPECT_EQ(megas->images[1]->path,
	          "PCKSHADOW:ordaxis3/tacdata/alien/mega-s.pck:ordaxis3/tacdata/alien/mega-s.tab:1");

	std::shared_ptr<BattleUnitImagePack> missing;
	const auto log = captured([&] { missing = extractor().extractImagePack(state, "unit/nothing", false); });
	EXPECT_FALSE(missing);
	EXPECT_TRUE(logged(log, LogLevel::Error, "Failed to open TAB file \"ordaxis3/tacdata/unit/nothing.tab\""));
}

TEST(UnitImagePacks, FrameCountsOfShortIndexFiles)
{
	FrontMount mount;
	GameState state;
	// An index entry takes four bytes and a partial one is dropped: 7 / 4 gives 1 frame, 8 / 4
	// gives 2.
	const std::pair<size_t, size_t> cases[] = {{0, 0}, {1, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}};
	for (const auto &[bytes, frames] : cases)
	{
		const std::string name = "short" + std::to_string(bytes);
		mount.dir.write("ordaxis3/tacdata/test/" + name + ".tab", std::vector<unsigned char>(bytes, 0));
		auto pack = extractor().extractImagePack(state, "test/" + name, false);
		// An empty index still yields a pack, only without images; a null result is kept for an
		// index that cannot be opened.
		ASSERT_TRUE(pack) << bytes;
		EXPECT_EQ(pack->images.size(), frames) << bytes;
		EXPECT_EQ(pack->image_offset, (Vec2<float>{23, 34}));
	}
}

TEST(ItemImagePacks, CountAndFrames)
{
	EXPECT_EQ(extractor().getItemImagePacksCount(),
	          static_cast<int>(std::stoul(fixtureManifest().at("frames.ordaxis3/tacdata/unit/equip")) / 8));
	GameState state;
	auto pack = extractor().extractItemImagePack(state, 3);
	ASSERT_TRUE(pack);
	EXPECT_EQ(pack->image_offset, (Vec2<float>{23, 34}));
	// Item packs are runs of eight frames in one file, so pack 3 covers frames 3 * 8 = 24 to 31.
	ASSERT_EQ(pack->images.size(), 8u);
	for (size_t i = 0; i < 8; i++)
		EXPECT_EQ(pack->images[i]->path,
		          "PCK:ordaxis3/tacdata/unit/equip.pck:ordaxis3/tacdata/unit/equip.tab:" + std::to_string(24 + i));

	// Mounted only now, because the equip.tab written below would hide the CD's file from the
	// checks above.
	FrontMount mount;
	// One pack needs 8 entries of 4 bytes, so 63 bytes are 15 frames and still 1 pack.
	const std::pair<size_t, int> cases[] = {{0, 0}, {31, 0}, {32, 1}, {63, 1}, {64, 2}};
	for (const auto &[bytes, count] : cases)
	{
		mount.dir.write("ordaxis3/tacdata/unit/equip.tab", std::vector<unsigned char>(bytes, 0));
		EXPECT_EQ(extractor().getItemImagePacksCount(), count) << bytes;
	}
}

} // namespace Vantorel
