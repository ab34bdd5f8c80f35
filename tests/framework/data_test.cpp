#include "framework/data.h"
#include "framework/data_internal.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "framework/sound.h"
#include "framework/strings.h"
#include "framework/video.h"
#include "framework/voxel.h"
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

namespace
{

const UString CityPack = "ordaxis3/citydata/city.pck:ordaxis3/citydata/city.tab";
const UString StratPack = "ordaxis3/citydata/stratmap.pck:ordaxis3/citydata/stratmap.tab";
const UString ShadowPack = "ordaxis3/citydata/shadow.pck:ordaxis3/citydata/shadow.tab";
const UString LofTemps = "LOFTEMPS:ordaxis3/tacdata/loftemps.dat:ordaxis3/tacdata/loftemps.tab";
const UString RawPalettePath = "ordaxis3/citydata/pal_01.dat";
const UString PcxPath = "ordaxis3/citydata/base.pcx";

// The colours the readers make of the fixture palettes.
std::vector<Colour> rawPaletteColours(const ClassicCdTree &cd)
{
	std::vector<Colour> colours;
	auto scale = [](uint8_t v) { return static_cast<uint8_t>(((v * 4) & 0xFF) | ((v / 16) & 3)); };
	for (auto &entry : cd.rawPalette)
		colours.push_back(Colour(scale(entry[0]), scale(entry[1]), scale(entry[2]), 255));
	colours[0] = Colour(0, 0, 0, 0);
	return colours;
}

std::vector<Colour> pcxPaletteColours(const ClassicCdTree &cd)
{
	auto colours = cd.pcxPalette;
	colours[0] = Colour(0, 0, 0, 0);
	return colours;
}

void expectIndexed(const std::shared_ptr<Image> &image, const IndexedPicture &expected)
{
	auto indexed = std::dynamic_pointer_cast<PaletteImage>(image);
	ASSERT_TRUE(indexed) << "not a palette image";
	ASSERT_EQ(indexed->size, (Vec2<unsigned>{expected.width, expected.height}));
	PaletteImageLock lock(indexed, ImageLockUse::Read);
	for (unsigned y = 0; y < expected.height; y++)
		for (unsigned x = 0; x < expected.width; x++)
			ASSERT_EQ(lock.get({x, y}), expected.at(x, y)) << "at " << x << "," << y;
}

void expectColours(const std::shared_ptr<Image> &image, unsigned width, unsigned height,
                   const std::function<Colour(unsigned, unsigned)> &expected)
{
	auto rgb = std::dynamic_pointer_cast<RGBImage>(image);
	ASSERT_TRUE(rgb) << "not a true-colour image";
	ASSERT_EQ(rgb->size, (Vec2<unsigned>{width, height}));
	RGBImageLock lock(rgb, ImageLockUse::Read);
	for (unsigned y = 0; y < height; y++)
		for (unsigned x = 0; x < width; x++)
		{
			const Colour got = lock.get({x, y}), want = expected(x, y);
			ASSERT_TRUE(got == want) << "at " << x << "," << y << ": " << int(got.r) << "," << int(got.g) << ","
			                         << int(got.b) << "," << int(got.a) << " instead of " << int(want.r) << ","
			                         << int(want.g) << "," << int(want.b) << "," << int(want.a);
		}
}

void expectThroughPalette(const std::shared_ptr<Image> &image, const IndexedPicture &picture,
                          const std::vector<Colour> &palette)
{
	expectColours(image, picture.width, picture.height,
	              [&](unsigned x, unsigned y) { return palette[picture.at(x, y)]; });
}

void expectPicture(const std::shared_ptr<Image> &image, const RGBAPicture &picture)
{
	expectColours(image, picture.width, picture.height, [&](unsigned x, unsigned y) { return picture.at(x, y); });
}

} // namespace

// A CD tree and a data directory mounted in a resource manager of the test's choosing.
class DataTest : public ::testing::Test
{
  protected:
	ResourceTrees trees;
	const TempDir &dir = trees.dir;
	const ClassicCdTree &cd = trees.cd;
	const DataDirectory &dataDir = trees.data;
	std::unique_ptr<DataImpl> data;

	void TearDown() override { data.reset(); }

	DataImpl &makeData(DataCacheSizes sizes = DataCacheSizes(), DataRegistry registry = DataRegistry::standard())
	{
		data.reset();
		data = std::make_unique<DataImpl>(trees.paths(), std::move(registry), sizes);
		return *data;
	}

	void writeAlias(const std::string &file, const std::string &aliases)
	{
		dir.write("data/aliases/" + file, "<vantorel>" + aliases + "</vantorel>");
	}
};

TEST_F(DataTest, EveryImageFormResolvesToItsPicture)
{
	auto &d = makeData();
	const auto rawColours = rawPaletteColours(cd);
	const auto pcxColours = pcxPaletteColours(cd);
	struct Case
	{
		UString resource;
		std::function<void(const std::shared_ptr<Image> &)> check;
	};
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
		ASSERT_TRUE(image);
		c.check(image);
		EXPECT_EQ(image->path, c.resource);
	}
}

TEST_F(DataTest, PackImagesAreTheSetsOwnObjects)
{
	auto &d = makeData();
	auto set = d.loadImageSet("PCK:" + CityPack);
	ASSERT_TRUE(set);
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
		EXPECT_EQ(d.loadImageSet(c.resource), set);
	}
	expectIndexed(d.loadImageSet("PCKSHADOW:" + ShadowPack)->images[0], cd.shadowPictures[0]);
}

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

TEST_F(DataTest, MalformedStringsGiveNothingAndSayWhy)
{
	auto &d = makeData();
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
		std::string message;
	};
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
		LogCapture capture;
		bool loaded = false;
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

TEST(CacheKeyTest, OnlyAsciiLettersFoldAcrossEveryLength)
{
	const AsciiCaseInsensitiveHash hash;
	const AsciiCaseInsensitiveEqual equal;
	struct Case
	{
		std::string a, b;
		bool same;
	};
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
		EXPECT_EQ(equal(c.b, c.a), c.same);
		if (c.same)
		{
			EXPECT_EQ(hash(c.a), hash(c.b));
		}
		EXPECT_EQ(equal(toUpper(c.a), c.b), c.same) << "the cache stores keys upper-cased";
	}
}

TEST(WeakCacheTest, DeadEntriesAreSweptAsTheMapGrows)
{
	WeakCache<int> cache;
	std::vector<std::shared_ptr<int>> held;
	for (int i = 0; i < 1000; i++)
	{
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
	EXPECT_FALSE(cache.find("key1"));

	// Storing under a key in another letter case replaces the entry.
	auto replacement = std::make_shared<int>(-1);
	cache.store("Key0", replacement);
	EXPECT_EQ(cache.find("key0"), replacement);

	WeakCache<int, false> exact;
	auto value = std::make_shared<int>(1);
	exact.store("Text", value);
	EXPECT_EQ(exact.find("Text"), value);
	EXPECT_FALSE(exact.find("TEXT"));
}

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
	EXPECT_EQ(first->path, resource);

	auto set = d.loadImageSet("PCK:" + CityPack);
	EXPECT_EQ(d.loadImageSet("pck:" + CityPack), set);
	auto palette = d.loadPalette(PcxPath);
	EXPECT_EQ(d.loadPalette("ORDAXIS3/CITYDATA/BASE.PCX"), palette);
}

TEST_F(DataTest, LazyImagesAreNewObjectsLoadedOnFirstUse)
{
	auto &d = makeData();
	auto first = std::dynamic_pointer_cast<LazyImage>(d.loadImage("images/rgb.png", true));
	auto second = std::dynamic_pointer_cast<LazyImage>(d.loadImage("images/rgb.png", true));
	ASSERT_TRUE(first);
	ASSERT_TRUE(second);
	EXPECT_NE(first, second);
	EXPECT_EQ(first->path, "images/rgb.png");
	EXPECT_EQ(first->size, (Vec2<unsigned>{0, 0}));

	auto real = first->getRealImage();
	ASSERT_TRUE(real);
	EXPECT_EQ(first->size, (Vec2<unsigned>{3, 2}));
	// The real image is the cached one.
	EXPECT_EQ(real, d.loadImage("images/rgb.png"));
	EXPECT_EQ(second->getRealImage(), real);

	auto broken = std::dynamic_pointer_cast<LazyImage>(d.loadImage("images/missing.png", true));
	ASSERT_TRUE(broken);
	EXPECT_FALSE(broken->getRealImage());
}

TEST_F(DataTest, ImageStrongQueueLength)
{
	// Distinct strings that each make a new image: image i of the RAW set drawn through
	// a palette, the index padded with zeros.
	auto distinct = [](int i) {
		return format("RAW:ordaxis3/citydata/minibase.dat:4:4:{0}{1}:ordaxis3/citydata/base.pcx",
		              std::string(static_cast<size_t>(i / 20), '0'), i % 20);
	};

	for (int length : {0, -5})
	{
		SCOPED_TRACE(length);
		DataCacheSizes sizes;
		sizes.image = length;
		auto &d = makeData(sizes);
		std::weak_ptr<Image> weak = d.loadImage(distinct(0));
		EXPECT_TRUE(weak.expired()) << "nothing keeps an image with a queue of length 0 or less";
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
		for (int i = 1; i <= 150; i++)
			ASSERT_TRUE(d.loadImage(distinct(i)));
		EXPECT_FALSE(first.expired());
	}
	{
		auto &d = makeData();
		std::weak_ptr<Image> first = d.loadImage(distinct(0));
		EXPECT_FALSE(first.expired());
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
		for (int i = 1; i <= 100; i++)
			d.loadImage(distinct(i));
		EXPECT_EQ(d.loadImage(distinct(0)), held) << "a held image stays cached";
	}
}

TEST(DataCacheSizesTest, QueueLengthsComeFromTheOptions)
{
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
	ASSERT_FALSE(parseTestOptions({}));
}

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

TEST_F(DataTest, PaletteReadersInTurn)
{
	auto &d = makeData();
	struct Case
	{
		UString path;
		std::string message;
		std::vector<Colour> colours;
	};
	std::vector<Colour> pngColours(dataDir.palettePicture.pixels.begin(), dataDir.palettePicture.pixels.end());
	std::vector<Colour> bigColours(dataDir.bigPalettePicture.pixels.begin(), dataDir.bigPalettePicture.pixels.end());
	const Case cases[] = {
	    {PcxPath, "as PCX palette", pcxPaletteColours(cd)},
	    {"palettes/pal.png", "as PNG palette", pngColours},
	    {"palettes/big.png", "as Image palette", bigColours},
	    {RawPalettePath, "as RAW palette", rawPaletteColours(cd)},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.path);
		LogCapture capture;
		auto palette = d.loadPalette(c.path);
		ASSERT_TRUE(palette);
		EXPECT_TRUE(capture.contains(LogLevel::Info, "Read \"" + c.path + "\" " + c.message));
		ASSERT_EQ(palette->colours.size(), c.colours.size());
		for (size_t i = 0; i < c.colours.size(); i++)
			ASSERT_TRUE(palette->colours[i] == c.colours[i]) << "entry " << i;
	}
}

TEST_F(DataTest, AliasesFromFiles)
{
	writeAlias("images.alias", R"(
  <alias id="logo" type="image">images/rgb.png</alias>
  <alias id="set" type="imageset">PCK:)" + CityPack + R"(</alias>
  <alias id="pal" type="palette">)" + PcxPath + R"(</alias>
  <alias id="slice" type="voxelslice">)" + LofTemps + R"(:1</alias>
  <alias id="beep" type="sample">RAWSOUND:ordaxis3/rawsound/extra/textbeep.raw:22050</alias>
  <alias id="chained" type="image">logo</alias>)");
	LogCapture capture;
	auto &d = makeData();

	auto logo = d.loadImage("logo");
	ASSERT_TRUE(logo);
	expectPicture(logo, dataDir.rgbPicture);
	EXPECT_EQ(logo->path, "images/rgb.png");
	EXPECT_EQ(d.loadImage("images/rgb.png"), logo);
	EXPECT_EQ(d.loadImage("chained"), logo);
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Using alias \"chained\" for \"logo\""));
	EXPECT_TRUE(std::dynamic_pointer_cast<LazyImage>(d.loadImage("logo", true)));

	auto set = d.loadImageSet("set");
	ASSERT_TRUE(set);
	EXPECT_EQ(set->path, "PCK:" + CityPack);
	EXPECT_EQ(d.loadPalette("pal"), d.loadPalette(PcxPath));
	auto slice = d.loadVoxelSlice("slice");
	ASSERT_TRUE(slice);
	EXPECT_EQ(slice->path, LofTemps + ":1");
	auto sample = d.loadSample("beep");
	ASSERT_TRUE(sample);
	EXPECT_EQ(sample->path, "RAWSOUND:ordaxis3/rawsound/extra/textbeep.raw:22050");

	// Kinds are independent: an image alias does not redirect palettes.
	EXPECT_FALSE(d.loadPalette("logo"));
	EXPECT_FALSE(d.loadImageSet("logo"));
}

TEST_F(DataTest, AliasFileProblemsSkipTheElementOrFile)
{
	writeAlias("a.alias", R"(
  <alias type="image">images/rgb.png</alias>
  <alias id="notype">images/rgb.png</alias>
  <alias id="blank" type="image">   </alias>
  <alias id="capital" type="Image">images/rgb.png</alias>
  <alias id="good" type="image">images/rgb.png</alias>)");
	dir.write("data/aliases/broken.alias", "<vantorel><alias id=\"x\" type=\"image\">y</vantorel>");
	dir.write("data/aliases/other.alias", "<aliases><alias id=\"x\" type=\"image\">y</alias></aliases>");
	dir.write("data/aliases/sub/deeper.alias", "<vantorel><alias id=\"deep\" type=\"image\">images/rgb.png</alias></vantorel>");
	dir.write("data/aliases/ignored.txt", "<vantorel><alias id=\"txt\" type=\"image\">images/rgb.png</alias></vantorel>");
	LogCapture capture;
	auto &d = makeData();
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Alias with missing 'id' attribute in \"aliases/a.alias\""));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Alias \"notype\" with missing 'type' attribute in \"aliases/a.alias\""));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Alias \"blank\" with missing value in \"aliases/a.alias\""));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Alias \"capital\" with unknown type \"Image\"  in \"aliases/a.alias\""));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Failed to parse alias file at \"aliases/broken.alias\" - \""));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Failed to find \"vantorel\" root node in alias file at \"aliases/other.alias\""));
	const auto aliases = d.getAliases(AliasKind::Image);
	EXPECT_EQ(aliases, (std::unordered_map<UString, UString>{{"good", "images/rgb.png"}, {"deep", "images/rgb.png"}}));
}

TEST_F(DataTest, LaterAliasFileWins)
{
	writeAlias("a.alias", R"(<alias id="logo" type="image">images/rgb.png</alias>)");
	writeAlias("b.alias", R"(<alias id="logo" type="image">images/voxel.png</alias>)");
	LogCapture capture;
	auto &d = makeData();
	auto listing = d.fs.enumerateDirectory("aliases", ".alias");
	ASSERT_EQ(listing.size(), 2u);
	const bool bLast = listing.back() == "aliases/b.alias";
	const UString winner = bLast ? "images/voxel.png" : "images/rgb.png";
	const UString loser = bLast ? "images/rgb.png" : "images/voxel.png";
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Replacing alias \"logo\" - was \"" + loser + "\" now \"" + winner + "\""));
	EXPECT_EQ(d.loadImage("logo")->path, winner);
}

TEST_F(DataTest, AliasLoopsAndSelfAliasesAreRefused)
{
	auto &d = makeData();
	{
		LogCapture capture;
		d.addImageAlias("self", "self");
		EXPECT_TRUE(capture.contains(LogLevel::Error, "\"self\""));
		EXPECT_TRUE(d.getAliases(AliasKind::Image).empty());
	}
	d.addImageAlias("a", "b");
	d.addImageAlias("b", "a");
	{
		LogCapture capture;
		EXPECT_FALSE(d.loadImage("a"));
		EXPECT_FALSE(d.loadImage("a", true));
		EXPECT_TRUE(capture.contains(LogLevel::Error, "Alias loop for \"a\""));
	}
	for (auto kind : {AliasKind::Sample, AliasKind::Music, AliasKind::ImageSet, AliasKind::Palette,
	                  AliasKind::VoxelSlice})
	{
		d.addAlias(kind, "x", "y");
		d.addAlias(kind, "y", "x");
	}
	LogCapture capture;
	EXPECT_FALSE(d.loadSample("x"));
	EXPECT_FALSE(d.loadMusic("x"));
	EXPECT_FALSE(d.loadImageSet("x"));
	EXPECT_FALSE(d.loadPalette("x"));
	EXPECT_FALSE(d.loadVoxelSlice("x"));
	EXPECT_EQ(capture.count(LogLevel::Error), 5u);
}

TEST_F(DataTest, LoadsThatComeBackToTheirStartThroughOtherKindsAreRefused)
{
	auto &d = makeData();
	// A pack image drawn through a palette whose indexed image is an alias of the drawn
	// one, and a voxel layer drawn from an image that is the voxel layer: each load nests
	// into the other until it is refused.
	d.addImageAlias("PCK:" + CityPack + ":1", "x");
	d.addImageAlias("x", "PCK:" + CityPack + ":1:" + PcxPath);
	d.addImageAlias("slice.png", LofTemps + ":1");
	d.addVoxelSliceAlias(LofTemps + ":1", "slice.png");
	LogCapture capture;
	EXPECT_FALSE(d.loadImage("x"));
	EXPECT_TRUE(capture.contains(LogLevel::Error, "nests too deeply"));
	EXPECT_FALSE(d.loadVoxelSlice(LofTemps + ":1"));
	EXPECT_FALSE(d.loadImage("slice.png"));
	// Loads that nest within bounds are unaffected afterwards.
	EXPECT_TRUE(d.loadImage("PCK:" + CityPack + ":2:" + PcxPath));
}

TEST_F(DataTest, AliasChainsEndWithinTheirDepth)
{
	auto &d = makeData();
	// link0 -> link1 -> ... -> linkN -> the image: N + 1 steps.
	auto chain = [&](int steps, const UString &prefix) {
		for (int i = 0; i + 1 < steps; i++)
			d.addImageAlias(prefix + std::to_string(i), prefix + std::to_string(i + 1));
		d.addImageAlias(prefix + std::to_string(steps - 1), "images/rgb.png");
		return prefix + "0";
	};
	EXPECT_TRUE(d.loadImage(chain(MaxAliasDepth, "ok")));
	LogCapture capture;
	EXPECT_FALSE(d.loadImage(chain(MaxAliasDepth + 1, "long")));
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Alias loop for \"long0\""));
}

TEST_F(DataTest, ReplacingAnAliasIsReportedOnlyWhenItChanges)
{
	auto &d = makeData();
	LogCapture capture;
	d.addPaletteAlias("p", "one");
	d.addPaletteAlias("p", "one");
	EXPECT_EQ(capture.count(LogLevel::Warning), 0u);
	d.addPaletteAlias("p", "two");
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Replacing alias \"p\" - was \"one\" now \"two\""));
	EXPECT_EQ(d.getAliases(AliasKind::Palette).at("p"), "two");
}

namespace
{

// Test loaders that record what they were offered.
struct Offers
{
	std::vector<UString> images;
	std::vector<UString> samples;
	std::vector<UString> music;
	int destroyedFactories = 0;
};

class RecordingImageLoader : public ImageLoader
{
  public:
	RecordingImageLoader(Offers &offers, UString name) : offers(offers), name(std::move(name)) {}
	std::shared_ptr<Image> loadImage(IFile &file) override
	{
		offers.images.push_back(name + ":" + file.fileName());
		// Read the whole stream, as a real decoder might, so the next loader needs a fresh one.
		file.seekg(0, std::ios::end);
		return nullptr;
	}
	UString getName() override { return name; }

  private:
	Offers &offers;
	UString name;
};

class RecordingImageLoaderFactory : public ImageLoaderFactory
{
  public:
	RecordingImageLoaderFactory(Offers &offers, UString name, bool works = true)
	    : offers(offers), name(std::move(name)), works(works)
	{
	}
	~RecordingImageLoaderFactory() override { offers.destroyedFactories++; }
	std::unique_ptr<ImageLoader> create() override
	{
		return works ? std::make_unique<RecordingImageLoader>(offers, name) : nullptr;
	}

  private:
	Offers &offers;
	UString name;
	bool works;
};

class TestSample : public Sample
{
};

class TestSampleLoader : public SampleLoader
{
  public:
	explicit TestSampleLoader(Offers &offers) : offers(offers) {}
	std::shared_ptr<Sample> loadSample(UString path) override
	{
		offers.samples.push_back(path);
		return path.starts_with("TESTSAMPLE:") ? std::make_shared<TestSample>() : nullptr;
	}

  private:
	Offers &offers;
};

class TestSampleLoaderFactory : public SampleLoaderFactory
{
  public:
	explicit TestSampleLoaderFactory(Offers &offers) : offers(offers) {}
	std::unique_ptr<SampleLoader> create(FileSystem &) override { return std::make_unique<TestSampleLoader>(offers); }

  private:
	Offers &offers;
};

class TestTrack : public MusicTrack
{
  public:
	const UString &getName() const override { return path; }
};

class TestMusicLoader : public MusicLoader
{
  public:
	explicit TestMusicLoader(Offers &offers) : offers(offers) {}
	std::shared_ptr<MusicTrack> loadMusic(UString path) override
	{
		offers.music.push_back(path);
		return path.starts_with("TESTMUSIC:") ? std::make_shared<TestTrack>() : nullptr;
	}

  private:
	Offers &offers;
};

class TestMusicLoaderFactory : public MusicLoaderFactory
{
  public:
	explicit TestMusicLoaderFactory(Offers &offers) : offers(offers) {}
	std::unique_ptr<MusicLoader> create(FileSystem &) override { return std::make_unique<TestMusicLoader>(offers); }

  private:
	Offers &offers;
};

} // namespace

TEST_F(DataTest, StandardRegistry)
{
	LogCapture capture;
	auto &d = makeData();
	EXPECT_EQ(d.imageLoaderNames(), (std::vector<UString>{"lodepng", "pcx"}));
	EXPECT_EQ(d.imageWriterNames(), (std::vector<UString>{"lodepng"}));
	EXPECT_EQ(d.sampleLoaderNames(), (std::vector<UString>{"raw", "wav"}));
	EXPECT_EQ(d.musicLoaderNames(), (std::vector<UString>{"raw", "vorbis"}));
	for (auto line : {"Initialised image loader lodepng", "Initialised image loader pcx",
	                  "Initialised image writer lodepng", "Initialised sample loader raw",
	                  "Initialised sample loader wav", "Initialised music loader raw",
	                  "Initialised music loader vorbis"})
		EXPECT_TRUE(capture.contains(LogLevel::Info, line)) << line;
}

TEST_F(DataTest, LoadersAreTriedInNameOrderWithAFreshFileEach)
{
	Offers offers;
	{
		DataRegistry registry;
		registry.imageLoaders["b-second"] = std::make_unique<RecordingImageLoaderFactory>(offers, "b-second");
		registry.imageLoaders["a-first"] = std::make_unique<RecordingImageLoaderFactory>(offers, "replaced");
		// Registering a name again replaces (and destroys) the earlier factory.
		registry.imageLoaders["a-first"] = std::make_unique<RecordingImageLoaderFactory>(offers, "a-first");
		EXPECT_EQ(offers.destroyedFactories, 1);
		registry.imageLoaders["c-broken"] = std::make_unique<RecordingImageLoaderFactory>(offers, "c", false);
		registry.imageLoaders["d-last"] = std::make_unique<LodepngImageLoaderFactory>();
		registry.sampleLoaders["test"] = std::make_unique<TestSampleLoaderFactory>(offers);
		registry.musicLoaders["test"] = std::make_unique<TestMusicLoaderFactory>(offers);

		LogCapture capture;
		auto &d = makeData(DataCacheSizes(), std::move(registry));
		EXPECT_TRUE(capture.contains(LogLevel::Warning, "Failed to load image loader c-broken"));
		EXPECT_EQ(d.imageLoaderNames(), (std::vector<UString>{"a-first", "b-second", "d-last"}));

		auto image = d.loadImage("images/rgb.png");
		ASSERT_TRUE(image);
		EXPECT_EQ(offers.images, (std::vector<UString>{"a-first:images/rgb.png", "b-second:images/rgb.png"}));
		// A file that does not open is offered to nobody.
		offers.images.clear();
		EXPECT_FALSE(d.loadImage("images/none.png"));
		EXPECT_TRUE(offers.images.empty());

		auto sample = d.loadSample("TESTSAMPLE:one");
		ASSERT_TRUE(sample);
		EXPECT_EQ(sample->path, "TESTSAMPLE:one");
		EXPECT_EQ(d.loadSample("testsample:ONE"), sample) << "samples are cached by upper-cased string";
		EXPECT_EQ(offers.samples.size(), 1u);
		EXPECT_FALSE(d.loadSample("OTHER:x"));
		EXPECT_TRUE(capture.contains(LogLevel::Info, "Failed to load sample \"OTHER:x\""));

		auto track = d.loadMusic("TESTMUSIC:a");
		ASSERT_TRUE(track);
		EXPECT_EQ(track->path, "TESTMUSIC:a");
		EXPECT_NE(d.loadMusic("TESTMUSIC:a"), track) << "music is never cached";
		d.addMusicAlias("theme", "TESTMUSIC:b");
		EXPECT_EQ(d.loadMusic("theme")->path, "TESTMUSIC:b");
		EXPECT_FALSE(d.loadMusic("OTHER:x"));
		EXPECT_TRUE(capture.contains(LogLevel::Info, "Failed to load music track \"OTHER:x\""));
		data.reset();
	}
	EXPECT_EQ(offers.destroyedFactories, 4);
}

TEST_F(DataTest, RealSampleLoader)
{
	auto &d = makeData();
	const UString resource = "RAWSOUND:ordaxis3/rawsound/extra/textbeep.raw:22050";
	auto sample = d.loadSample(resource);
	ASSERT_TRUE(sample);
	EXPECT_EQ(sample->path, resource);
	EXPECT_EQ(sample->data.size(), cd.rawSound.size());
	EXPECT_EQ(d.loadSample(resource), sample);
}

TEST_F(DataTest, FontStringCache)
{
	DataCacheSizes sizes;
	sizes.fontString = 1;
	auto &d = makeData(sizes);
	auto image = std::make_shared<PaletteImage>(Vec2<unsigned>{3, 3});
	d.putFontStringCacheEntry("font", "text", image);
	EXPECT_EQ(d.getFontStringCacheEntry("font", "text"), image);
	EXPECT_FALSE(d.getFontStringCacheEntry("font", "Text")) << "texts are compared exactly";
	EXPECT_FALSE(d.getFontStringCacheEntry("FONT", "text")) << "font names are compared exactly";
	EXPECT_FALSE(d.getFontStringCacheEntry("fon", "ttext")) << "a name and a text do not run together";
	EXPECT_FALSE(d.getFontStringCacheEntry("fontt", "ext"));

	std::weak_ptr<PaletteImage> weak = image;
	image.reset();
	EXPECT_TRUE(d.getFontStringCacheEntry("font", "text")) << "the queue keeps the last one";
	auto other = std::make_shared<PaletteImage>(Vec2<unsigned>{1, 1});
	d.putFontStringCacheEntry("font", "other", other);
	EXPECT_TRUE(weak.expired());
	EXPECT_FALSE(d.getFontStringCacheEntry("font", "text"));

	auto replacement = std::make_shared<PaletteImage>(Vec2<unsigned>{2, 2});
	d.putFontStringCacheEntry("font", "other", replacement);
	EXPECT_EQ(d.getFontStringCacheEntry("font", "other"), replacement);

	LogCapture capture;
	d.putFontStringCacheEntry("font", "", replacement);
	EXPECT_FALSE(d.getFontStringCacheEntry("font", ""));
	d.putFontStringCacheEntry("", "text", replacement);
	EXPECT_FALSE(d.getFontStringCacheEntry("", "text"));
	EXPECT_EQ(capture.count(LogLevel::Error), 2u);
	EXPECT_TRUE(capture.contains(LogLevel::Error, "invalid font_name"));
}

namespace
{

// A writer that writes a little and then fails.
class FailingWriter : public ImageWriter
{
  public:
	bool writeImage(std::shared_ptr<PaletteImage>, std::ostream &out, std::shared_ptr<Palette>) override
	{
		out << "garbage";
		return false;
	}
	bool writeImage(std::shared_ptr<RGBImage>, std::ostream &out) override
	{
		out << "garbage";
		return false;
	}
	UString getName() override { return "failing"; }
};

class FailingWriterFactory : public ImageWriterFactory
{
  public:
	std::unique_ptr<ImageWriter> create() override { return std::make_unique<FailingWriter>(); }
};

struct DecodedPng
{
	unsigned error = 1;
	unsigned width = 0, height = 0;
	std::vector<unsigned char> rgba;
};

DecodedPng decodePng(const std::filesystem::path &path)
{
	DecodedPng decoded;
	auto bytes = readFileBytes(path);
	decoded.error = lodepng::decode(decoded.rgba, decoded.width, decoded.height, bytes);
	return decoded;
}

bool onlyFile(const std::filesystem::path &directory, const std::string &name)
{
	std::vector<std::string> names;
	for (auto &entry : std::filesystem::directory_iterator(directory))
		names.push_back(entry.path().filename().string());
	return names == std::vector<std::string>{name};
}

} // namespace

TEST_F(DataTest, WriteImage)
{
	DataRegistry registry = DataRegistry::standard();
	registry.imageWriters["a-failing"] = std::make_unique<FailingWriterFactory>();
	auto &d = makeData(DataCacheSizes(), std::move(registry));

	// True colour, into a directory that does not exist yet.
	auto rgb = d.loadImage("images/rgb.png");
	const auto target = dir / "out/deeper/rgb.png";
	ASSERT_TRUE(d.writeImage(target.string(), rgb, nullptr));
	auto decoded = decodePng(target);
	ASSERT_EQ(decoded.error, 0u) << "a failed writer's bytes must not stay in front";
	EXPECT_EQ(decoded.width, 3u);
	EXPECT_EQ(decoded.height, 2u);
	EXPECT_EQ(decoded.rgba[4 * 1 + 0], dataDir.rgbPicture.at(1, 0).r);
	EXPECT_TRUE(onlyFile(dir / "out/deeper", "rgb.png"));

	// A name as long as the file system allows.
	const std::string longName = std::string(251, 'n') + ".png";
	ASSERT_TRUE(d.writeImage((dir / "out/long" / longName).string(), rgb, nullptr));
	EXPECT_EQ(decodePng(dir / "out/long" / longName).width, 3u);
	EXPECT_TRUE(onlyFile(dir / "out/long", longName));

	// A palette image without a palette is written with the default one.
	auto indexed = d.loadImage("RAW:ordaxis3/citydata/isobord1.dat:16:8");
	const auto paletteTarget = dir / "out/indexed.png";
	LogCapture capture;
	ASSERT_TRUE(d.writeImage(paletteTarget.string(), indexed, nullptr));
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Loading default palette \"ordaxis3/citydata/pal_01.dat\""));
	decoded = decodePng(paletteTarget);
	ASSERT_EQ(decoded.error, 0u);
	const auto colours = rawPaletteColours(cd);
	const Colour expected = colours[cd.rawPicture.at(2, 1)];
	const size_t offset = 4 * (1 * 16 + 2);
	EXPECT_EQ(decoded.rgba[offset + 0], expected.r);
	EXPECT_EQ(decoded.rgba[offset + 1], expected.g);
	EXPECT_EQ(decoded.rgba[offset + 2], expected.b);
}

// A target behind a symbolic link is replaced where the link points and the link stays.
TEST_F(DataTest, WrittenImagesKeepLinks)
{
	auto &d = makeData(DataCacheSizes());
	auto rgb = d.loadImage("images/rgb.png");
	ASSERT_TRUE(rgb);
	std::filesystem::create_directories(dir / "shots");
	const auto real = dir.write("shots/real.png", "old");
	const auto link = dir / "link.png";
	std::filesystem::create_symlink(real, link);
	ASSERT_TRUE(d.writeImage(link.string(), rgb, nullptr));
	EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(link)));
	EXPECT_EQ(decodePng(real).width, 3u);
	EXPECT_TRUE(onlyFile(dir / "shots", "real.png"));
}
TEST_F(DataTest, FailedWritesLeaveTheTargetAsItWas)
{
	// No CD: the default palette cannot be had.
	data = std::make_unique<DataImpl>(std::vector<UString>{(dir / "data").string()}, DataRegistry::standard(),
	                                  DataCacheSizes());
	auto &d = *data;
	auto indexed = std::make_shared<PaletteImage>(Vec2<unsigned>{2, 2}, 5);
	const auto target = dir / "out/kept.png";
	dir.write("out/kept.png", std::string("previous content"));

	LogCapture capture;
	EXPECT_FALSE(d.writeImage(target.string(), indexed, nullptr));
	EXPECT_TRUE(capture.contains(LogLevel::Warning,
	                             "Failed to write palette image - no palette supplied and failed to load default"));
	EXPECT_EQ(readFileText(target), "previous content");
	EXPECT_TRUE(onlyFile(dir / "out", "kept.png"));

	// Images that no writer knows.
	EXPECT_FALSE(d.writeImage(target.string(), std::make_shared<Surface>(Vec2<unsigned>{2, 2}), nullptr));
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Unknown image type"));
	EXPECT_EQ(readFileText(target), "previous content");

	// A file where the directory should be.
	dir.write("blocker", std::string("x"));
	EXPECT_FALSE(d.writeImage((dir / "blocker/image.png").string(), indexed, std::make_shared<Palette>()));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "is not a directory"));

	// Only failing writers.
	DataRegistry registry;
	registry.imageWriters["failing"] = std::make_unique<FailingWriterFactory>();
	data.reset();
	data = std::make_unique<DataImpl>(trees.paths(), std::move(registry), DataCacheSizes());
	EXPECT_FALSE(data->writeImage(target.string(), std::make_shared<RGBImage>(Vec2<unsigned>{2, 2}), nullptr));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "No writes succeeded for image \""));
	EXPECT_EQ(readFileText(target), "previous content");
	EXPECT_TRUE(onlyFile(dir / "out", "kept.png"));
}

} // namespace Vantorel
