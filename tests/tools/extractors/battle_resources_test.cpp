/*
 * Checks the resources all battles share, and the small bullet pictures built from the
 * executables' tables. The shared resources are extracted once and then only read by the image and
 * sample tests, which compare the stored paths. Runs that need a broken or absent index file use a
 * root directory of their own. The bullet tests call the extractor directly and compare pixels
 * with the raw record bytes.
 */
#include "framework/image.h"
#include "framework/sample.h"
#include "game/state/battle/battlecommonlists.h"
#include "game/state/city/citycommonlists.h"
#include "battle_extraction.h"
#include <gtest/gtest.h>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

// The extraction runs on the first call and its result is kept until the program ends, so tests
// must treat it as read-only. Handing out a const reference enforces that.
const BattleExtraction &shared()
{
	static const BattleExtraction *result = runBattleExtraction([](InitialGameStateExtractor &x, GameState &s) {
		                                        x.extractSharedBattleResources(s);
	                                        }).release();
	return *result;
}

// Builds the resource string of a raw sound. The rate is part of the string, so the few sounds at
// 11025 must name it or the comparison fails.
std::string sound(const std::string &path, int rate = 22050)
{
	return "RAWSOUND:ordaxis3/rawsound/" + path + ".raw:" + std::to_string(rate);
}

// Keeps the list's order, so comparing the result also checks the sequence of the sounds or
// images. It takes a container of any kind whose elements pathOf accepts.
template <typename List> std::vector<std::string> paths(const List &list)
{
	std::vector<std::string> out;
	for (const auto &s : list)
		out.push_back(pathOf(s));
	return out;
}

} // namespace

TEST(SharedBattleResourceExtraction, ImagesFromTheFixedFiles)
{
	const auto &images = *shared().state.battle_common_image_list;
	// The manifest gives the file's size in bytes, and four bytes make one index entry, so the
	// division gives the number of frames.
	const long frames = std::stol(fixtureManifest().at("file.ordaxis3/tacdata/stratico.tab")) / 4;
	ASSERT_TRUE(images.strategyImages);
	ASSERT_EQ(images.strategyImages->size(), static_cast<size_t>(frames));
	EXPECT_EQ(pathOf(images.strategyImages->back()),
	          "PCKSTRAT:ordaxis3/tacdata/stratico.pck:ordaxis3/tacdata/stratico.tab:" + std::to_string(frames - 1));
	EXPECT_EQ(pathOf(images.loadingImage), "ordaxis3/citydata/enttact.pcx");
	std::vector<std::string> arrows;
	for (int f = 64; f <= 67; f++)
		arrows.push_back("PCK:ordaxis3/tacdata/icons.pck:ordaxis3/tacdata/icons.tab:" + std::to_string(f) +
		                 ":ordaxis3/tacdata/tactical.pal");
	// The arrows are four consecutive frames, 64 to 67, and unlike the strategy sprites they name
	// a palette in their path.
	EXPECT_EQ(paths(images.focusArrows), arrows);
	EXPECT_EQ(images.burningDoodad.id, "DOODAD_16_BURNING_OBJECT");
	// The run also recorded the images it asked for together with a lazy flag; none of them may
	// have been requested lazily.
	for (const auto &[path, lazy] : shared().images)
		EXPECT_FALSE(lazy) << path;
}

TEST(SharedBattleResourceExtraction, CityAndBattleSamples)
{
	const auto &city = *shared().state.city_common_sample_list;
	EXPECT_EQ(pathOf(city.teleport), sound("strategc/explosns/teleport"));
	EXPECT_EQ(pathOf(city.vehicleExplosion), sound("strategc/explosns/explosn2"));
	EXPECT_EQ(pathOf(city.sceneryExplosion), sound("extra/expterr", 11025));
	EXPECT_EQ(pathOf(city.shieldHit), sound("strategc/explosns/shldhit1"));
	EXPECT_EQ(pathOf(city.dimensionShiftIn), sound("strategc/terrain/dgate_in"));
	EXPECT_EQ(pathOf(city.dimensionShiftOut), sound("strategc/terrain/dgat_out"));
	EXPECT_EQ(paths(city.alertSounds), (std::vector<std::string>{sound("zextra/alert"), sound("zextra/alert2"),
	                                                             sound("zextra/alert3"), sound("zextra/alert4")}));

	const auto &battle = *shared().state.battle_common_sample_list;
	EXPECT_EQ(pathOf(battle.gravlift), sound("zextra/gravlift"));
	EXPECT_EQ(pathOf(battle.door), sound("tactical/terrain/doorwhsh"));
	EXPECT_EQ(pathOf(battle.brainsuckerHatch), sound("extra/brhatch"));
	EXPECT_EQ(pathOf(battle.brainsuckerSuck), sound("tactical/aliens/attacks/brainsuk"));
	EXPECT_EQ(pathOf(battle.teleport), sound("tactical/explosns/teleport"));
	EXPECT_EQ(pathOf(battle.burn), sound("zextra/burning", 11025));
	// These three lists are held by pointer, so the test stops here instead of dereferencing a
	// null one below.
	ASSERT_TRUE(battle.genericHitSounds && battle.psiSuccessSounds && battle.psiFailSounds);
	EXPECT_EQ(paths(*battle.genericHitSounds),
	          (std::vector<std::string>{sound("zextra/hit1"), sound("zextra/hit2"), sound("zextra/hit3")}));
	EXPECT_EQ(paths(*battle.psiSuccessSounds), (std::vector<std::string>{sound("zextra/psionic1"), sound("zextra/psionic2")}));
	EXPECT_EQ(paths(*battle.psiFailSounds), (std::vector<std::string>{sound("zextra/psionic4"), sound("zextra/psionic5"),
	                                                                  sound("zextra/psionic6"), sound("zextra/psionic7")}));
	EXPECT_EQ(paths(battle.throwSounds),
	          (std::vector<std::string>{sound("tactical/weapons/throw1"), sound("tactical/weapons/throw2")}));
	// Eight terrains, in order, two walking sounds each.
	const char *terrains[] = {"metal", "soft", "mud", "sludg", "wood", "marb", "conc", "tube"};
	// Both sizes are asserted before the loop, which indexes the two lists with the same terrain
	// number.
	ASSERT_EQ(battle.walkSounds.size(), 8u);
	ASSERT_EQ(battle.objectDropSounds.size(), 8u);
	for (size_t t = 0; t < 8; t++)
	{
		// For terrain 0 this gives "extra/ftmetal1" and "extra/ftmetal2" for walking and
		// "extra/obmetal" for a dropped object.
		const std::string terrain = terrains[t];
		EXPECT_EQ(paths(battle.walkSounds[t]),
		          (std::vector<std::string>{sound("extra/ft" + terrain + "1"), sound("extra/ft" + terrain + "2")}));
		EXPECT_EQ(pathOf(battle.objectDropSounds[t]), sound("extra/ob" + terrain));
	}
}

TEST(SharedBattleResourceExtraction, AShortOrMissingIndexFile)
{
	// Three bytes hold no frame: no strategy images, the rest as usual.
	for (size_t bytes : {0u, 3u})
	{
		SCOPED_TRACE(bytes);
		TempDir root;
		std::filesystem::create_directories(root / "ordaxis3/tacdata");
		// The content of the bytes plays no part; only their number decides how many frames there
		// are, and 3 / 4 gives 0.
		std::ofstream(root / "ordaxis3/tacdata/stratico.tab", std::ios::binary) << std::string(bytes, '\x01');
		const auto e = runBattleExtraction(
		    [](InitialGameStateExtractor &x, GameState &s) { x.extractSharedBattleResources(s); }, root.path());
		ASSERT_TRUE(e->state.battle_common_image_list);
		// The list must exist and be empty, which differs from the missing file below, where no
		// new list is made at all.
		ASSERT_TRUE(e->state.battle_common_image_list->strategyImages);
		EXPECT_TRUE(e->state.battle_common_image_list->strategyImages->empty());
		// Arrows and walking sounds do not depend on the strategy index, so a short one must not
		// stop them from being filled.
		EXPECT_EQ(e->state.battle_common_image_list->focusArrows.size(), 4u);
		ASSERT_TRUE(e->state.battle_common_sample_list);
		EXPECT_EQ(e->state.battle_common_sample_list->walkSounds.size(), 8u);
	}
	// A missing index file leaves all three lists as they were.
	TempDir empty;
	// These two objects serve as markers: comparing the pointers afterwards shows whether the
	// extraction replaced the lists, which comparing contents could not.
	const auto before = std::make_shared<BattleCommonImageList>();
	const auto cityBefore = std::make_shared<CityCommonSampleList>();
	const auto e = runBattleExtraction(
	    [&](InitialGameStateExtractor &x, GameState &s) {
		    // Two lists are set beforehand and the battle samples are left null, so both a kept
		    // object and a kept null are covered.
		    s.battle_common_image_list = before;
		    s.city_common_sample_list = cityBefore;
		    x.extractSharedBattleResources(s);
	    },
	    empty.path());
	EXPECT_EQ(e->state.battle_common_image_list, before);
	EXPECT_EQ(e->state.city_common_sample_list, cityBefore);
	EXPECT_FALSE(e->state.battle_common_sample_list);
	// The count must be exactly one, so a repeated report of the same missing file fails as well.
	EXPECT_EQ(e->logged(LogLevel::Error,
	                    "Failed to open dropped item StrategySprite TAB file \"ordaxis3/tacdata/stratico.tab\""),
	          1u);
}

// --- Bullet sprites ---

TEST(BulletSpriteExtraction, EveryRecordBecomesAThreeByThreePicture)
{
	const InitialGameStateExtractor extractor(readSyntheticCity(), readSyntheticTactical());
	const auto battle = extractor.extractBattleBulletSprites();
	const long records = chunkRecords("tacp", "bullet_sprite_data");
	ASSERT_EQ(battle.size(), static_cast<size_t>(records));
	for (long s = 0; s < records; s++)
	{
		SCOPED_TRACE(s);
		char key[64];
		// The number is padded to at least two digits, so record 7 becomes "07" while record 100
		// would keep its three digits.
		std::snprintf(key, sizeof(key), "bulletsprites/battle/%02ld.png", s);
		// Stops the test before at() would throw on a missing key.
		ASSERT_TRUE(battle.count(key));
		const auto &image = battle.at(key);
		ASSERT_EQ(image->size, (Vec2<unsigned>{3, 3}));
		// A record holds its nine palette indices row by row, so the pixel in column x of row y is
		// byte 3 * y + x; column 1 of row 2 is byte 7.
		const auto bytes = recordFields("tacp", "bullet_sprite_data", s);
		// The lock is scoped to one pass of the loop, so it is released before the next picture is
		// opened and before picture 0 is locked again below.
		PaletteImageLock lock(image, ImageLockUse::Read);
		for (unsigned y = 0; y < 3; y++)
			for (unsigned x = 0; x < 3; x++)
				EXPECT_EQ(lock.get({x, y}), bytes[3 * y + x]) << x << "," << y;
	}
	// Record 0, 1, ..., 8: rows 0 1 2 / 3 4 5 / 6 7 8.
	const auto &first = battle.at("bulletsprites/battle/00.png");
	PaletteImageLock lock(first, ImageLockUse::Read);
	EXPECT_EQ(lock.get({2, 0}), 2);
	EXPECT_EQ(lock.get({0, 1}), 3);
	EXPECT_EQ(lock.get({1, 2}), 7);

	const auto city = extractor.extractCityBulletSprites();
	EXPECT_EQ(city.size(), static_cast<size_t>(chunkRecords("cityp", "bullet_sprite_data")));
	EXPECT_TRUE(city.count("bulletsprites/city/07.png"));
	EXPECT_EQ(city.begin()->first, "bulletsprites/city/00.png");
}

TEST(BulletSpriteExtraction, KeysOfMoreThanAHundredSpritesSortAsText)
{
	// This test reads its own copy of the tables because it adds records to them, which must not
	// reach other tests.
	auto tacp = readSyntheticTactical();
	auto &records = tacp->bullet_sprite_data->readData;
	// Copies of the first record fill the table up to 120, enough for three-digit keys; the table
	// must hold at least one record to copy.
	while (records.size() < 120)
		records.push_back(records.front());
	// No city executable is given, so only battle sprites may be asked of this extractor.
	const InitialGameStateExtractor extractor(nullptr, std::move(tacp));
	const auto sprites = extractor.extractBattleBulletSprites();
	ASSERT_EQ(sprites.size(), 120u);
	std::vector<std::string> keys;
	for (const auto &[key, image] : sprites)
		keys.push_back(key);
	// Gives a key's position in map order, or the size of the list when the key is absent.
	const auto at = [&](const std::string &key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
	EXPECT_LT(at("bulletsprites/battle/100.png"), at("bulletsprites/battle/11.png"));
	// Text order compares character by character: '.' sorts before '0', so "10.png" comes directly
	// before "100.png", and "100.png" in turn comes before "11.png" because '0' sorts before '1'.
	EXPECT_EQ(at("bulletsprites/battle/10.png") + 1, at("bulletsprites/battle/100.png"));
	// The last key is 99 and not 119, since '9' sorts after '1'. Code that walks this map does not
	// meet the sprites in numeric order once there are more than a hundred.
	EXPECT_EQ(keys.back(), "bulletsprites/battle/99.png");
}

} // namespace Vantorel
