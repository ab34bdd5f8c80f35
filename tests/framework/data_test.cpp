/*
 * Runs the data loader on a prepared tree of game files and checks what its resource strings
 * resolve to. The fixture supplies the loader through makeData and the expected pictures, palettes
 * and voxel slices through cd and dataDir, so results are compared with known content and not with
 * stored dumps. The later tests turn to lifetime. A cache of weak references finds whatever is
 * still alive, while strong queues of limited length decide what stays alive without a caller
 * holding it. Weak pointers in the tests watch when a queue lets go.
 */
#include "framework/data.h"
#include "framework/data_internal.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "framework/sound.h"
#include "framework/strings.h"
#include "framework/video.h"
#include "framework/voxel.h"
#include "data_fixture.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "support/resource_tree.h"
#include "support/tempdir.h"
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <lodepng.h>

namespace Vantorel
{

using namespace TestSupport;
using namespace std::string_literals;

TEST_F(DataTest, EveryImageFormResolvesToItsPicture)
{
	auto &d = makeData();
	const auto rawColours = cd.rawPaletteColours();
	const auto pcxColours = cd.pcxSpriteColours();
	struct Case
	{
		UString resource;
		// The comparison differs by form: palette indices for plain pack and RAW pictures, final
		// colours once a palette, a PNG or a PCX picture is involved.
		std::function<void(const std::shared_ptr<Image> &)> check;
	};
	// The index follows C number prefixes: "0x3" selects picture 3, "016" is octal and selects
	// picture 14, while a plain "16" selects picture 16. An empty index field selects picture 0.
	const std::vector<Case> cases = {
	    {"PCK:" + CityPack + ":2", [&](auto &i) { expectIndexed(i, cd.packPictures[2]); }},
	    {"PCK:" + CityPack + ":0x3", [&](auto &i) { expectIndexed(i, cd.packPictures[3]); }},
	    {"PCK:" + CityPack + ":", [&](auto &i) { expectIndexed(i, cd.packPictures[0]); }},
	    {"PCK:" + CityPack + ":1:" + PcxPath, [&](auto &i) { expectThroughPalette(i, cd.packPictures[1], pcxColours); }},
	    {"PCKSTRAT:" + StratPack + ":1", [&](auto &i) { expectIndexed(i, cd.stratPictures[1]); }},
	    {"PCKSTRAT:" + StratPack + ":0:" + RawPalettePath,
	     [&](auto &i) { expectThroughPalette(i, cd.stratPictures[0], rawColours); }},
	    {"PCKSHADOW:" + ShadowPack + ":0", [&](auto &i) { expectIndexed(i, cd.shadowPictures[0]); }},
	    {"RAW:ordaxis3/citydata/isobord1.dat:16:8", [&](auto &i) { expectIndexed(i, cd.rawPicture); }},
	    {"RAW:ordaxis3/citydata/isobord1.dat:16:8:" + RawPalettePath,
	     [&](auto &i) { expectThroughPalette(i, cd.rawPicture, rawColours); }},
	    {"RAW:ordaxis3/citydata/minibase.dat:4:4:16", [&](auto &i) { expectIndexed(i, cd.rawSetPictures[16]); }},
	    {"RAW:ordaxis3/citydata/minibase.dat:4:4:016:" + PcxPath,
	     [&](auto &i) { expectThroughPalette(i, cd.rawSetPictures[14], pcxColours); }},
	    {LofTemps + ":2",
	     [&](auto &i) {
		     // A voxel layer read as an image has two colours: a set bit becomes opaque white and
		     // a clear bit becomes fully transparent.
		     expectColours(i, 16, 16, [&](unsigned x, unsigned y) {
			     return cd.voxelSlices[2].get(x, y) ? Colour(255, 255, 255, 255) : Colour(0, 0, 0, 0);
		     });
	     }},
	    {"images/rgb.png", [&](auto &i) { expectPicture(i, dataDir.rgbPicture); }},
	    // The PCX reader keeps index 0 opaque: it is a picture, not a sprite.
	    {PcxPath,
	     [&](auto &i) {
		     expectColours(i, cd.pcxPicture.width, cd.pcxPicture.height,
		                   [&](unsigned x, unsigned y) { return cd.pcxPalette[cd.pcxPicture.at(x, y)]; });
	     }},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.resource);
		auto image = d.loadImage(c.resource);
		// The checks dereference the image, so a failed load has to end the test here.
		ASSERT_TRUE(image);
		c.check(image);
		// The path keeps the string exactly as requested, including spellings such as "0x3" or an
		// empty index, not a normalised form.
		EXPECT_EQ(image->path, c.resource);
	}
}

// Without a palette field the loader hands out the pointer stored in the set, so such an image and
// the set's entry are one object. Changing one through either route changes the other.
TEST_F(DataTest, PackImagesAreTheSetsOwnObjects)
{
	auto &d = makeData();
	auto set = d.loadImageSet("PCK:" + CityPack);
	ASSERT_TRUE(set);
	// The size is asserted first because the loop below indexes set->images up to the expected
	// count.
	ASSERT_EQ(set->images.size(), cd.packPictures.size());
	EXPECT_EQ(set->path, "PCK:" + CityPack);
	for (size_t i = 0; i < cd.packPictures.size(); i++)
		EXPECT_EQ(d.loadImage("PCK:" + CityPack + ":" + std::to_string(i)), set->images[i]);
	// With a palette the image is a new true-colour one.
	auto coloured = d.loadImage("PCK:" + CityPack + ":1:" + PcxPath);
	EXPECT_NE(coloured, set->images[1]);
}

TEST_F(DataTest, ImageSetForms)
{
	auto &d = makeData();
	struct Case
	{
		UString resource;
		size_t count;
		Vec2<unsigned> firstSize;
	};
	// A set string stops before the picture index. For PCK, fields after the dat and tab names are
	// ignored when loading, yet they remain part of the set's path.
	const Case cases[] = {
	    {"PCK:" + CityPack, 4, {8, 5}},
	    {"PCK:" + CityPack + ":ignored:fields", 4, {8, 5}},
	    {"PCKSTRAT:" + StratPack, 2, {8, 8}},
	    {"PCKSHADOW:" + ShadowPack, 1, {8, 2}},
	    {"RAW:ordaxis3/citydata/minibase.dat:4:4", 20, {4, 4}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.resource);
		auto set = d.loadImageSet(c.resource);
		ASSERT_TRUE(set);
		ASSERT_EQ(set->images.size(), c.count);
		ASSERT_TRUE(set->images[0]);
		EXPECT_EQ(set->images[0]->size, c.firstSize);
		EXPECT_EQ(set->path, c.resource);
		// The set is still held here, so the second request has to find it in the cache whatever
		// the queue length is.
		EXPECT_EQ(d.loadImageSet(c.resource), set);
	}
	// Count and size would also match for a wrongly decoded picture, so the shadow picture is
	// compared pixel by pixel as well.
	expectIndexed(d.loadImageSet("PCKSHADOW:" + ShadowPack)->images[0], cd.shadowPictures[0]);
}

// The first video stays held until the end. A different pointer from the second request therefore
// means a second object and cannot come from a reused address.
TEST_F(DataTest, VideosAreReadFreshEachTime)
{
	auto &d = makeData();
	auto video = d.loadVideo("SMK:ordaxis3/smk/intro1.smk");
	ASSERT_TRUE(video);
	EXPECT_EQ(video->getFrameCount(), cd.videoFrames);
	EXPECT_EQ(video->getFrameSize(), glm::ivec2(cd.videoSize.x, cd.videoSize.y));
	auto frame = video->popImage();
	ASSERT_TRUE(frame);
	ASSERT_TRUE(frame->image);
	EXPECT_EQ(frame->image->size, cd.videoSize);
	// Videos are not cached: each request reads its own.
	EXPECT_NE(d.loadVideo("SMK:ordaxis3/smk/intro1.smk"), video);
}

// A bad string must yield a null pointer and a log entry that names the reason. The table covers
// wrong field counts, missing files, indices outside the set and strings given to the wrong kind
// of loader.
TEST_F(DataTest, MalformedStringsGiveNothingAndSayWhy)
{
	auto &d = makeData();
	// Selects which load function a case goes through, since the same string can be valid for one
	// kind and not for another: a PCK string with an index is an image but no voxel slice.
	enum class Kind
	{
		Image,
		ImageSet,
		VoxelSlice,
		Palette,
		Video,
	};
	struct Case
	{
		Kind kind;
		UString resource;
		LogLevel level;
		// Part of the expected log text, often cut off before the file names.
		std::string message;
	};
	// The level is part of what is checked: a missing plain image is logged as Info and a missing
	// video as Warning, while a missing RAW file is an Error. Range cases sit right at the edge:
	// the city pack has four pictures, so index 4 is the first one outside, and the 4 by 4 RAW set
	// has twenty, so 20 is.
	const std::vector<Case> cases = {
	    {Kind::Image, "PCK:" + CityPack, LogLevel::Error, "Invalid PCK resource string \"PCK:"},
	    {Kind::Image, "PCK:onlyone", LogLevel::Error, "Invalid PCK resource string: \"PCK:onlyone\""},
	    {Kind::Image, "PCKSTRAT:a:b:1:p:extra", LogLevel::Error, "Invalid PCKSTRAT resource string: \""},
	    {Kind::Image, "PCKSHADOW:" + ShadowPack, LogLevel::Error, "Invalid PCKSHADOW resource string \""},
	    {Kind::Image, "RAW:ordaxis3/citydata/isobord1.dat:16", LogLevel::Error, "Invalid RAW resource string: \""},
	    {Kind::Image, "RAW:a:1:2:3:4:5:6", LogLevel::Error, "Invalid RAW resource string: \""},
	    {Kind::Image, "RAW:ordaxis3/citydata/missing.dat:16:8", LogLevel::Error, "Failed to load RAW image: \""},
	    {Kind::Image, "RAW:ordaxis3/citydata/isobord1.dat:16:8:nowhere.pal", LogLevel::Error,
	     "Failed to load palette for RAW image: \""},
	    // Indices outside the set never reach past its end.
	    {Kind::Image, "PCK:" + CityPack + ":4", LogLevel::Error, "out of range"},
	    {Kind::Image, "PCK:" + CityPack + ":-1", LogLevel::Error, "out of range"},
	    {Kind::Image, "PCK:" + CityPack + ":0x7fffffff", LogLevel::Error, "out of range"},
	    {Kind::Image, "PCKSTRAT:" + StratPack + ":2:" + PcxPath, LogLevel::Error, "out of range"},
	    {Kind::Image, "RAW:ordaxis3/citydata/minibase.dat:4:4:20", LogLevel::Error, "out of range"},
	    {Kind::Image, "RAW:ordaxis3/citydata/minibase.dat:4:4:-3:" + PcxPath, LogLevel::Error, "out of range"},
	    {Kind::Image, LofTemps + ":3", LogLevel::Error, "Invalid idx 3"},
	    {Kind::Image, "images/missing.png", LogLevel::Info, "Failed to load image \"images/missing.png\""},
	    // Tags are case-sensitive: this is taken for a file name.
	    {Kind::Image, "pck:" + CityPack + ":1", LogLevel::Info, "Failed to load image \"pck:"},
	    {Kind::ImageSet, "RAW:ordaxis3/citydata/minibase.dat:4", LogLevel::Error, "Invalid RAW image set string"},
	    {Kind::ImageSet, "PCK:ordaxis3/citydata/city.pck", LogLevel::Error, "Invalid PCK image set string"},
	    {Kind::ImageSet, "images/rgb.png", LogLevel::Error, "Unknown image set format \"images/rgb.png\""},
	    {Kind::VoxelSlice, LofTemps, LogLevel::Error, "Invalid LOFTEMPS string \""},
	    {Kind::VoxelSlice, LofTemps + ":1:2", LogLevel::Error, "Invalid LOFTEMPS string \""},
	    {Kind::VoxelSlice, "LOFTEMPS:ordaxis3/tacdata/none.dat:ordaxis3/tacdata/loftemps.tab:0", LogLevel::Error,
	     "Failed to open LOFTemps dat file \"ordaxis3/tacdata/none.dat\""},
	    {Kind::VoxelSlice, "LOFTEMPS:ordaxis3/tacdata/loftemps.dat:ordaxis3/tacdata/none.tab:0", LogLevel::Error,
	     "Failed to open LOFTemps tab file \"ordaxis3/tacdata/none.tab\""},
	    {Kind::VoxelSlice, LofTemps + ":-1", LogLevel::Error, "Failed to load VoxelSlice \""},
	    {Kind::VoxelSlice, "PCK:" + CityPack + ":1", LogLevel::Error, "Failed to load VoxelSlice \"PCK:"},
	    {Kind::Palette, "", LogLevel::Warning, "Invalid palette path"},
	    {Kind::Palette, "palettes/missing.pal", LogLevel::Error, "Failed to open palette \"palettes/missing.pal\""},
	    {Kind::Video, "SMK:ordaxis3/smk/a.smk:ordaxis3/smk/b.smk", LogLevel::Error, "Invalid SMK string: \""},
	    {Kind::Video, "ordaxis3/smk/intro1.smk", LogLevel::Error, "Unknown video string \"ordaxis3/smk/intro1.smk\""},
	    {Kind::Video, "SMK:ordaxis3/smk/missing.smk", LogLevel::Warning,
	     "Failed to open SMK file \"ordaxis3/smk/missing.smk\""},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.resource);
		// A new capture for each case keeps a message logged by an earlier string from satisfying
		// this one.
		LogCapture capture;
		bool loaded = false;
		// The loaders return pointers to different types, so the result is reduced to whether
		// anything was loaded.
		switch (c.kind)
		{
			case Kind::Image:
				loaded = d.loadImage(c.resource) != nullptr;
				break;
			case Kind::ImageSet:
				loaded = d.loadImageSet(c.resource) != nullptr;
				break;
			case Kind::VoxelSlice:
				loaded = d.loadVoxelSlice(c.resource) != nullptr;
				break;
			case Kind::Palette:
				loaded = d.loadPalette(c.resource) != nullptr;
				break;
			case Kind::Video:
				loaded = d.loadVideo(c.resource) != nullptr;
				break;
		}
		EXPECT_FALSE(loaded);
		EXPECT_TRUE(capture.contains(c.level, c.message));
	}
}

// Hash and equality must agree on what counts as the same key: if two equal keys hashed
// differently, a lookup in another letter case would miss a cached object.
TEST(CacheKeyTest, OnlyAsciiLettersFoldAcrossEveryLength)
{
	const AsciiCaseInsensitiveHash hash;
	const AsciiCaseInsensitiveEqual equal;
	struct Case
	{
		std::string a, b;
		bool same;
	};
	// '@' and '`' differ by 0x20, just as 'A' and 'a' do, and so do '[' and '{'. A fold that
	// merely ignored that bit would merge them, hence the pairs next to both ends of the alphabet.
	// The 17-byte strings put the deciding character after two full groups of eight. The s suffix
	// on "abc\0" keeps the zero byte, giving a length of 4 against 3; a plain literal would end at
	// the zero and compare equal.
	const Case cases[] = {
	    {"", "", true},
	    {"a", "A", true},
	    {"pck:abcdefgh", "PCK:ABCDEFGH", true},            // across a word boundary
	    {"azAZ@[`{09:/", "AZAZ@[`{09:/", true},            // the letters' neighbours stay
	    {"@", "`", false},                                  // 0x40 and 0x60
	    {"[", "{", false},                                  // 0x5b and 0x7b
	    {"\xe9t\xe9", "\xc9T\xc9", false},                 // bytes above 0x7f are not letters
	    {"\xe1", "\xc1", false},
	    {"abcdefgh12345678x", "ABCDEFGH12345678X", true},
	    {"abcdefgh12345678x", "ABCDEFGH12345678Y", false},
	    {"abc", "abc\0"s, false},                           // the length counts
	    {std::string(9, '\0'), std::string(8, '\0'), false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.a + " / " + c.b);
		EXPECT_EQ(equal(c.a, c.b), c.same);
		// Equality has to hold in both directions, also when the lengths differ.
		EXPECT_EQ(equal(c.b, c.a), c.same);
		// Hashes are compared just for equal keys, because unequal keys may collide.
		if (c.same)
		{
			EXPECT_EQ(hash(c.a), hash(c.b));
		}
		EXPECT_EQ(equal(toUpper(c.a), c.b), c.same) << "the cache stores keys upper-cased";
	}
}

// The cache holds weak references, so an entry outlives its value until a sweep removes it.
// Without sweeps the map would grow with each key ever stored.
TEST(WeakCacheTest, DeadEntriesAreSweptAsTheMapGrows)
{
	WeakCache<int> cache;
	std::vector<std::shared_ptr<int>> held;
	for (int i = 0; i < 1000; i++)
	{
		// Unless it is pushed into held, the value dies at the end of this iteration and leaves a
		// dead entry behind. The values 0, 100, ... 900 survive.
		auto value = std::make_shared<int>(i);
		cache.store("key" + std::to_string(i), value);
		if (i % 100 == 0)
			held.push_back(value);
	}
	// Ten live entries; the dead ones do not pile up.
	EXPECT_LT(cache.size(), 200u);
	for (int i = 0; i < 1000; i += 100)
	{
		auto live = cache.find("KEY" + std::to_string(i));
		ASSERT_TRUE(live);
		EXPECT_EQ(*live, i);
	}
	// A dead value gives null, whether or not its entry has been swept yet.
	EXPECT_FALSE(cache.find("key1"));

	// Storing under a key in another letter case replaces the entry.
	auto replacement = std::make_shared<int>(-1);
	// The old value of "key0" is still alive in held, so finding the new one proves replacement
	// and not expiry.
	cache.store("Key0", replacement);
	EXPECT_EQ(cache.find("key0"), replacement);

	// With false as the second argument the keys are compared exactly, so letter case separates
	// entries.
	WeakCache<int, false> exact;
	auto value = std::make_shared<int>(1);
	exact.store("Text", value);
	EXPECT_EQ(exact.find("Text"), value);
	EXPECT_FALSE(exact.find("TEXT"));
}

// The lookup by folded key comes before the string is taken apart. A tag such as "pck:", which
// fails when nothing is cached, therefore succeeds while the image is alive.
TEST_F(DataTest, CachedImagesAreSharedInAnyLetterCase)
{
	auto &d = makeData();
	const UString resource = "PCK:" + CityPack + ":1:" + PcxPath;
	auto first = d.loadImage(resource);
	ASSERT_TRUE(first);
	EXPECT_EQ(d.loadImage(resource), first);
	// The key is upper-cased, so an unknown lower-case tag still finds the cached image.
	EXPECT_EQ(d.loadImage("pck:ORDAXIS3/CityData/CITY.pck:ordaxis3/citydata/city.tab:1:ordaxis3/citydata/base.pcx"),
	          first);
	// A hit through another spelling leaves the path of the first request in place.
	EXPECT_EQ(first->path, resource);

	auto set = d.loadImageSet("PCK:" + CityPack);
	EXPECT_EQ(d.loadImageSet("pck:" + CityPack), set);
	auto palette = d.loadPalette(PcxPath);
	EXPECT_EQ(d.loadPalette("ORDAXIS3/CITYDATA/BASE.PCX"), palette);
}

// Passing true returns a wrapper at once, without reading the file. Each request makes a new
// wrapper, but the wrappers resolve through the shared image cache, so they end up at the same
// real image.
TEST_F(DataTest, LazyImagesAreNewObjectsLoadedOnFirstUse)
{
	auto &d = makeData();
	auto first = std::dynamic_pointer_cast<LazyImage>(d.loadImage("images/rgb.png", true));
	auto second = std::dynamic_pointer_cast<LazyImage>(d.loadImage("images/rgb.png", true));
	ASSERT_TRUE(first);
	ASSERT_TRUE(second);
	EXPECT_NE(first, second);
	EXPECT_EQ(first->path, "images/rgb.png");
	// The size is zero until the real image has been loaded; code that needs the dimensions has to
	// call getRealImage first.
	EXPECT_EQ(first->size, (Vec2<unsigned>{0, 0}));

	auto real = first->getRealImage();
	ASSERT_TRUE(real);
	EXPECT_EQ(first->size, (Vec2<unsigned>{3, 2}));
	// The real image is the cached one.
	EXPECT_EQ(real, d.loadImage("images/rgb.png"));
	EXPECT_EQ(second->getRealImage(), real);

	// A missing file still gives a wrapper. The failure shows up as a null result of getRealImage,
	// not of loadImage.
	auto broken = std::dynamic_pointer_cast<LazyImage>(d.loadImage("images/missing.png", true));
	ASSERT_TRUE(broken);
	EXPECT_FALSE(broken->getRealImage());
}

TEST_F(DataTest, ImageStrongQueueLength)
{
	// Distinct strings that each make a new image: image i of the RAW set drawn through
	// a palette, the index padded with zeros.
	auto distinct = [](int i) {
		// The string has i / 20 zeros and then i % 20: 45 gives "005" and 20 gives "00". A leading
		// zero also makes the index octal, so 30 gives "010" and draws picture 8. The tests need
		// distinct strings with valid indices, not distinct pictures.
		return format("RAW:ordaxis3/citydata/minibase.dat:4:4:{0}{1}:ordaxis3/citydata/base.pcx",
		              std::string(static_cast<size_t>(i / 20), '0'), i % 20);
	};

	for (int length : {0, -5})
	{
		SCOPED_TRACE(length);
		DataCacheSizes sizes;
		sizes.image = length;
		auto &d = makeData(sizes);
		// The returned pointer is a temporary, so after this statement the queue alone could keep
		// the image alive.
		std::weak_ptr<Image> weak = d.loadImage(distinct(0));
		EXPECT_TRUE(weak.expired()) << "nothing keeps an image with a queue of length 0 or less";
		// Loading must still work when nothing is kept: the image is simply made again.
		auto again = d.loadImage(distinct(0));
		ASSERT_TRUE(again);
		EXPECT_EQ(again->path, distinct(0));
	}
	{
		// Lengths far beyond anything loaded cost nothing at start and keep everything.
		DataCacheSizes sizes;
		sizes.image = sizes.imageSet = sizes.palette = sizes.voxel = sizes.fontString =
		    std::numeric_limits<int>::max();
		auto &d = makeData(sizes);
		std::weak_ptr<Image> first = d.loadImage(distinct(0));
		// 150 further loads exceed the default length of 100, at which the first image would have
		// been released.
		for (int i = 1; i <= 150; i++)
			ASSERT_TRUE(d.loadImage(distinct(i)));
		EXPECT_FALSE(first.expired());
	}
	{
		auto &d = makeData();
		std::weak_ptr<Image> first = d.loadImage(distinct(0));
		EXPECT_FALSE(first.expired());
		// Images 0 to 99 fill the default queue exactly. If a hit moved image 0 to the back, it
		// would survive the load of image 100 and the last check would fail.
		for (int i = 1; i < 100; i++)
		{
			ASSERT_TRUE(d.loadImage(distinct(i)));
			// Cache hits do not move the first image in the queue.
			ASSERT_TRUE(d.loadImage(distinct(0)));
		}
		EXPECT_FALSE(first.expired()) << "the queue holds the last 100 images";
		ASSERT_TRUE(d.loadImage(distinct(100)));
		EXPECT_TRUE(first.expired()) << "the 101st load releases the first";
	}
	{
		auto &d = makeData();
		auto held = d.loadImage(distinct(0));
		// These 100 loads push image 0 out of the queue. The caller's pointer keeps it alive, so
		// the weak cache can still find it.
		for (int i = 1; i <= 100; i++)
			d.loadImage(distinct(i));
		EXPECT_EQ(d.loadImage(distinct(0)), held) << "a held image stays cached";
	}
}

TEST(DataCacheSizesTest, QueueLengthsComeFromTheOptions)
{
	// Parsing an empty list first makes the check of the defaults independent of options set by
	// earlier tests.
	ASSERT_FALSE(parseTestOptions({}));
	const auto defaults = DataCacheSizes::fromOptions();
	EXPECT_EQ((std::vector<int>{defaults.image, defaults.imageSet, defaults.palette, defaults.voxel,
	                            defaults.fontString}),
	          (std::vector<int>{100, 10, 10, 1, 100}));
	ASSERT_FALSE(parseTestOptions({"--Framework.Data.ImageCacheSize=0", "--Framework.Data.ImageSetCacheSize=2",
	                               "--Framework.Data.PaletteCacheSize=3", "--Framework.Data.VoxelCacheSize=4",
	                               "--Framework.Data.FontStringCacheSize=5"}));
	const auto set = DataCacheSizes::fromOptions();
	EXPECT_EQ((std::vector<int>{set.image, set.imageSet, set.palette, set.voxel, set.fontString}),
	          (std::vector<int>{0, 2, 3, 4, 5}));
	// The options outlast this test, so they are parsed again without overrides to keep the
	// lengths above from reaching later tests.
	ASSERT_FALSE(parseTestOptions({}));
}

// With a length of 2 the queue goes from the real image, to the real image and one wrapper, to two
// wrappers. The second lazy request thus releases the real image, although neither wrapper has
// loaded anything.
TEST_F(DataTest, LazyLoadsTakePlacesInTheImageQueue)
{
	DataCacheSizes sizes;
	sizes.image = 2;
	auto &d = makeData(sizes);
	std::weak_ptr<Image> image = d.loadImage("images/rgb.png");
	d.loadImage("images/rgb.png", true);
	EXPECT_FALSE(image.expired());
	d.loadImage("images/rgb.png", true);
	EXPECT_TRUE(image.expired());
}

TEST_F(DataTest, OtherQueuesAndCaches)
{
	DataCacheSizes sizes;
	// Each queue gets its own short length: one set, so a second set releases the first; no
	// palette at all; and one pair of voxel files.
	sizes.imageSet = 1;
	sizes.palette = 0;
	sizes.voxel = 1;
	auto &d = makeData(sizes);

	std::weak_ptr<ImageSet> set = d.loadImageSet("PCK:" + CityPack);
	EXPECT_FALSE(set.expired());
	d.loadImageSet("PCKSTRAT:" + StratPack);
	EXPECT_TRUE(set.expired());

	std::weak_ptr<Palette> palette = d.loadPalette(PcxPath);
	EXPECT_TRUE(palette.expired());

	// Slices of one file pair read the files once while the pair is kept.
	LogCapture capture;
	auto slice0 = d.loadVoxelSlice(LofTemps + ":0");
	auto slice1 = d.loadVoxelSlice(LofTemps + ":1");
	ASSERT_TRUE(slice0);
	ASSERT_TRUE(slice1);
	// Opens are counted through the loader's log message for the dat file, because the slices
	// themselves do not show whether the file was read again.
	size_t opens = 0;
	for (auto &record : capture.records())
		if (record.text.find("Loading \"ordaxis3/tacdata/loftemps.dat\"") != std::string::npos)
			opens++;
	EXPECT_EQ(opens, 1u);
	EXPECT_EQ(slice1->path, LofTemps + ":1");
	for (int y = 0; y < 16; y++)
		for (int x = 0; x < 16; x++)
		{
			ASSERT_EQ(slice0->getBit({x, y}), cd.voxelSlices[0].get(x, y));
			ASSERT_EQ(slice1->getBit({x, y}), cd.voxelSlices[1].get(x, y));
		}
}

// If the cache key for a file pair were just the two names joined, both pairs would become "t/abc"
// and the second request would get the first pair's slice. Pair A has all bits clear and pair B
// all bits set, so one bit tells which files were used.
TEST_F(DataTest, VoxelFilePairsWithRunTogetherNamesStayApart)
{
	// "t/ab" + "c" and "t/a" + "bc" run together into the same letters.
	auto pairA = encodeLofTemps({VoxelPicture(8, 1)});
	VoxelPicture full(8, 1);
	for (uint32_t x = 0; x < 8; x++)
		full.set(x, 0, true);
	auto pairB = encodeLofTemps({full});
	dir.write("data/t/ab", pairA.dat);
	dir.write("data/c", pairA.tab);
	dir.write("data/t/a", pairB.dat);
	dir.write("data/bc", pairB.tab);
	auto &d = makeData();
	auto a = d.loadVoxelSlice("LOFTEMPS:t/ab:c:0");
	auto b = d.loadVoxelSlice("LOFTEMPS:t/a:bc:0");
	ASSERT_TRUE(a);
	ASSERT_TRUE(b);
	EXPECT_FALSE(a->getBit({0, 0}));
	EXPECT_TRUE(b->getBit({0, 0}));
}

TEST_F(DataTest, VoxelSliceFromAnImage)
{
	auto &d = makeData();
	auto slice = d.loadVoxelSlice("images/voxel.png");
	ASSERT_TRUE(slice);
	EXPECT_EQ(slice->getSize(), (Vec2<int>{5, 4}));
	for (int y = 0; y < 4; y++)
		for (int x = 0; x < 5; x++)
			EXPECT_EQ(slice->getBit({x, y}), dataDir.voxelPicture.at(x, y) == Colour(255, 255, 255, 255));
	EXPECT_EQ(slice->path, "images/voxel.png");
}

// The loader tries its palette readers on the file one after another. The logged "as ... palette"
// text shows which reader accepted it, which the colours alone would not reveal.
TEST_F(DataTest, PaletteReadersInTurn)
{
	auto &d = makeData();
	struct Case
	{
		UString path;
		std::string message;
		std::vector<Colour> colours;
	};
	// Picture pixels become palette entries in storage order, so the pixel list itself is the
	// expected palette.
	std::vector<Colour> pngColours(dataDir.palettePicture.pixels.begin(), dataDir.palettePicture.pixels.end());
	std::vector<Colour> bigColours(dataDir.bigPalettePicture.pixels.begin(), dataDir.bigPalettePicture.pixels.end());
	const Case cases[] = {
	    {PcxPath, "as PCX palette", cd.pcxSpriteColours()},
	    {"palettes/pal.png", "as PNG palette", pngColours},
	    {"palettes/big.png", "as Image palette", bigColours},
	    {RawPalettePath, "as RAW palette", cd.rawPaletteColours()},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.path);
		LogCapture capture;
		auto palette = d.loadPalette(c.path);
		ASSERT_TRUE(palette);
		EXPECT_TRUE(capture.contains(LogLevel::Info, "Read \"" + c.path + "\" " + c.message));
		// Palettes may differ in length, so the sizes must match before the entries are compared
		// by index.
		ASSERT_EQ(palette->colours.size(), c.colours.size());
		for (size_t i = 0; i < c.colours.size(); i++)
			ASSERT_TRUE(palette->colours[i] == c.colours[i]) << "entry " << i;
	}
}

} // namespace Vantorel
