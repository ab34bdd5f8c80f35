/*
 * Drives DataImpl through its alias, loading, caching and image writing calls, and compares the
 * results with the synthetic CD tree and data directory. A test prepares files or a DataRegistry,
 * builds the manager, usually with makeData(), then checks the returned objects, their paths and
 * the captured log lines. Alias files, and a LogCapture meant to see start-up messages, must exist
 * before the manager is built. The recording loaders and their factories write into a shared
 * Offers object by reference, so it has to outlive the manager.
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

TEST_F(DataTest, AliasesFromFiles)
{
	// The raw string is broken off and resumed to splice in the path constants, so one call writes
	// a single file with six aliases.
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
	// The path is the resolved string and not the alias. Loading by alias, by path or through a
	// chain of two aliases must give the same object, so the cache has to work on the resolved
	// name.
	EXPECT_EQ(logo->path, "images/rgb.png");
	EXPECT_EQ(d.loadImage("images/rgb.png"), logo);
	EXPECT_EQ(d.loadImage("chained"), logo);
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Using alias \"chained\" for \"logo\""));
	// With the second argument true the result is a LazyImage, although the same picture has
	// already been loaded directly.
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
	// The first four elements have one defect each: no id, no type, a value of blanks, and a type
	// in the wrong case. The good one stands last to show that reading goes on after them.
	writeAlias("a.alias", R"(
  <alias type="image">images/rgb.png</alias>
  <alias id="notype">images/rgb.png</alias>
  <alias id="blank" type="image">   </alias>
  <alias id="capital" type="Image">images/rgb.png</alias>
  <alias id="good" type="image">images/rgb.png</alias>)");
	// This file is not well-formed because the alias element is never closed; the next one is
	// well-formed but has another root node.
	dir.write("data/aliases/broken.alias", "<vantorel><alias id=\"x\" type=\"image\">y</vantorel>");
	dir.write("data/aliases/other.alias", "<aliases><alias id=\"x\" type=\"image\">y</alias></aliases>");
	// Subdirectories are searched too, while the file after this one is passed over for its
	// extension.
	dir.write("data/aliases/sub/deeper.alias", "<vantorel><alias id=\"deep\" type=\"image\">images/rgb.png</alias></vantorel>");
	dir.write("data/aliases/ignored.txt", "<vantorel><alias id=\"txt\" type=\"image\">images/rgb.png</alias></vantorel>");
	LogCapture capture;
	auto &d = makeData();
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Alias with missing 'id' attribute in \"aliases/a.alias\""));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Alias \"notype\" with missing 'type' attribute in \"aliases/a.alias\""));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Alias \"blank\" with missing value in \"aliases/a.alias\""));
	// The two spaces before "in" belong to the logged text.
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Alias \"capital\" with unknown type \"Image\"  in \"aliases/a.alias\""));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Failed to parse alias file at \"aliases/broken.alias\" - \""));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Failed to find \"vantorel\" root node in alias file at \"aliases/other.alias\""));
	const auto aliases = d.getAliases(AliasKind::Image);
	// Comparing the whole map shows both that the two good aliases arrived and that nothing came
	// from the defective elements or files.
	EXPECT_EQ(aliases, (std::unordered_map<UString, UString>{{"good", "images/rgb.png"}, {"deep", "images/rgb.png"}}));
}

TEST_F(DataTest, LaterAliasFileWins)
{
	writeAlias("a.alias", R"(<alias id="logo" type="image">images/rgb.png</alias>)");
	writeAlias("b.alias", R"(<alias id="logo" type="image">images/voxel.png</alias>)");
	LogCapture capture;
	auto &d = makeData();
	// The order in which a directory is listed is not assumed. The test asks for the same listing
	// the manager sees and takes its last entry as the winner.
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
		// An alias to itself is refused when it is added, so the map stays empty. The loop of two
		// below is accepted when added and is found only when it is resolved.
		d.addImageAlias("self", "self");
		EXPECT_TRUE(capture.contains(LogLevel::Error, "\"self\""));
		EXPECT_TRUE(d.getAliases(AliasKind::Image).empty());
	}
	d.addImageAlias("a", "b");
	d.addImageAlias("b", "a");
	{
		LogCapture capture;
		EXPECT_FALSE(d.loadImage("a"));
		// A lazy load resolves its alias at once, so a loop gives null here too and not a
		// LazyImage that fails later.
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
	// Five loads of five kinds and exactly five errors, so a loop is reported once per load.
	EXPECT_EQ(capture.count(LogLevel::Error), 5u);
}

TEST_F(DataTest, LoadsThatComeBackToTheirStartThroughOtherKindsAreRefused)
{
	auto &d = makeData();
	// A pack image drawn through a palette whose indexed image is an alias of the drawn
	// one, and a voxel layer drawn from an image that is the voxel layer: each load nests
	// into the other until it is refused.
	d.addImageAlias("PCK:" + CityPack + ":1", "x");
	// This is no alias loop: x leads to a string with a palette suffix, which is not itself an
	// alias. The repetition arises only when the load asks for the image without the suffix, which
	// leads to x again, so the limit on alias steps cannot stop it.
	d.addImageAlias("x", "PCK:" + CityPack + ":1:" + PcxPath);
	// The two aliases are of different kinds and are resolved separately, so neither kind has a
	// loop of its own.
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
		// With steps = 3 and prefix "ok" the loop adds ok0 -> ok1 and ok1 -> ok2, and the line
		// after it adds ok2 -> images/rgb.png, which makes three steps from ok0.
		for (int i = 0; i + 1 < steps; i++)
			d.addImageAlias(prefix + std::to_string(i), prefix + std::to_string(i + 1));
		d.addImageAlias(prefix + std::to_string(steps - 1), "images/rgb.png");
		return prefix + "0";
	};
	EXPECT_TRUE(d.loadImage(chain(MaxAliasDepth, "ok")));
	LogCapture capture;
	// One step past the limit is reported with the same message as a real loop, naming the string
	// the load started from. The other prefix keeps this chain apart from the first.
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
	// Counted up by the destructor of the image loader factory, which is how the test sees when a
	// registry entry is dropped.
	int destroyedFactories = 0;
};

// Declines whatever it is offered by returning null, so the manager has to go on to the next
// loader.
class RecordingImageLoader : public ImageLoader
{
  public:
	RecordingImageLoader(Offers &offers, UString name) : offers(offers), name(std::move(name)) {}
	std::shared_ptr<Image> loadImage(IFile &file) override
	{
		// Stores loader and file together, as in "a-first:images/rgb.png", so one list shows both
		// the order and what was opened.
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

// With works = false, create() returns null, which stands for a loader that cannot be set up.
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

// Accepts only strings with the upper-case prefix and records them as received. It leaves the
// sample's path unset, so the path the test reads later was filled in by the manager.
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
	// Returns a reference to the inherited path, so the name follows whatever the manager stores
	// there.
	const UString &getName() const override { return path; }
};

// The music counterpart of the sample loader above: it records the string, then accepts or
// declines it by prefix.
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
	// Started before the manager, because the lines checked below are logged while it is
	// constructed.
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
	// Lives outside the inner block so that the count can still be read after the registry and the
	// manager are gone.
	Offers offers;
	{
		DataRegistry registry;
		registry.imageLoaders["b-second"] = std::make_unique<RecordingImageLoaderFactory>(offers, "b-second");
		registry.imageLoaders["a-first"] = std::make_unique<RecordingImageLoaderFactory>(offers, "replaced");
		// Registering a name again replaces (and destroys) the earlier factory.
		registry.imageLoaders["a-first"] = std::make_unique<RecordingImageLoaderFactory>(offers, "a-first");
		EXPECT_EQ(offers.destroyedFactories, 1);
		// Its factory returns null, so the manager warns and leaves the name out of its list,
		// while the loaders after it are still set up.
		registry.imageLoaders["c-broken"] = std::make_unique<RecordingImageLoaderFactory>(offers, "c", false);
		// A real decoder sorted behind the recording ones. They leave their stream at its end, so
		// it succeeds only if it gets a newly opened file.
		registry.imageLoaders["d-last"] = std::make_unique<LodepngImageLoaderFactory>();
		registry.sampleLoaders["test"] = std::make_unique<TestSampleLoaderFactory>(offers);
		registry.musicLoaders["test"] = std::make_unique<TestMusicLoaderFactory>(offers);

		LogCapture capture;
		auto &d = makeData(DataCacheSizes(), std::move(registry));
		EXPECT_TRUE(capture.contains(LogLevel::Warning, "Failed to load image loader c-broken"));
		EXPECT_EQ(d.imageLoaderNames(), (std::vector<UString>{"a-first", "b-second", "d-last"}));

		auto image = d.loadImage("images/rgb.png");
		ASSERT_TRUE(image);
		// b-second was registered first but is offered the file second, so the order comes from
		// the names and not from registration.
		EXPECT_EQ(offers.images, (std::vector<UString>{"a-first:images/rgb.png", "b-second:images/rgb.png"}));
		// A file that does not open is offered to nobody.
		offers.images.clear();
		EXPECT_FALSE(d.loadImage("images/none.png"));
		EXPECT_TRUE(offers.images.empty());

		auto sample = d.loadSample("TESTSAMPLE:one");
		ASSERT_TRUE(sample);
		EXPECT_EQ(sample->path, "TESTSAMPLE:one");
		// Both spellings become "TESTSAMPLE:ONE" in upper case. The loader would decline the
		// lower-case prefix, so this result can only come from the cache, and the count of one
		// offer confirms it.
		EXPECT_EQ(d.loadSample("testsample:ONE"), sample) << "samples are cached by upper-cased string";
		EXPECT_EQ(offers.samples.size(), 1u);
		EXPECT_FALSE(d.loadSample("OTHER:x"));
		EXPECT_TRUE(capture.contains(LogLevel::Info, "Failed to load sample \"OTHER:x\""));

		auto track = d.loadMusic("TESTMUSIC:a");
		ASSERT_TRUE(track);
		EXPECT_EQ(track->path, "TESTMUSIC:a");
		// The first track is still held here, so a second object cannot reuse its address and the
		// comparison is meaningful.
		EXPECT_NE(d.loadMusic("TESTMUSIC:a"), track) << "music is never cached";
		d.addMusicAlias("theme", "TESTMUSIC:b");
		EXPECT_EQ(d.loadMusic("theme")->path, "TESTMUSIC:b");
		EXPECT_FALSE(d.loadMusic("OTHER:x"));
		EXPECT_TRUE(capture.contains(LogLevel::Info, "Failed to load music track \"OTHER:x\""));
		// The manager's loaders refer to offers, a local of this test, while TearDown() runs only
		// after the test body. Resetting here ends their use of it in time and also releases the
		// factories for the count below.
		data.reset();
	}
	// The four are the replaced a-first, its successor, b-second and c-broken. The lodepng, sample
	// and music factories do not count themselves.
	EXPECT_EQ(offers.destroyedFactories, 4);
}

TEST_F(DataTest, RealSampleLoader)
{
	auto &d = makeData();
	const UString resource = "RAWSOUND:ordaxis3/rawsound/extra/textbeep.raw:22050";
	auto sample = d.loadSample(resource);
	ASSERT_TRUE(sample);
	EXPECT_EQ(sample->path, resource);
	// One element per byte of the file: nothing is cut off or added in loading.
	EXPECT_EQ(sample->data.size(), cd.rawSound.size());
	EXPECT_EQ(d.loadSample(resource), sample);
}

TEST_F(DataTest, FontStringCache)
{
	DataCacheSizes sizes;
	// Room for a single entry, so that the second put below has to push out the first.
	sizes.fontString = 1;
	auto &d = makeData(sizes);
	auto image = std::make_shared<PaletteImage>(Vec2<unsigned>{3, 3});
	d.putFontStringCacheEntry("font", "text", image);
	EXPECT_EQ(d.getFontStringCacheEntry("font", "text"), image);
	EXPECT_FALSE(d.getFontStringCacheEntry("font", "Text")) << "texts are compared exactly";
	EXPECT_FALSE(d.getFontStringCacheEntry("FONT", "text")) << "font names are compared exactly";
	// Both this pair and the one after it join to "fonttext", just like "font" and "text", so a
	// key made by plain concatenation would wrongly find the entry.
	EXPECT_FALSE(d.getFontStringCacheEntry("fon", "ttext")) << "a name and a text do not run together";
	EXPECT_FALSE(d.getFontStringCacheEntry("fontt", "ext"));

	// Once image is reset the cache is the sole owner, and the weak pointer shows when it lets go.
	std::weak_ptr<PaletteImage> weak = image;
	image.reset();
	EXPECT_TRUE(d.getFontStringCacheEntry("font", "text")) << "the queue keeps the last one";
	auto other = std::make_shared<PaletteImage>(Vec2<unsigned>{1, 1});
	d.putFontStringCacheEntry("font", "other", other);
	// An expired pointer proves that the evicted picture was destroyed and not merely hidden from
	// lookups.
	EXPECT_TRUE(weak.expired());
	EXPECT_FALSE(d.getFontStringCacheEntry("font", "text"));

	auto replacement = std::make_shared<PaletteImage>(Vec2<unsigned>{2, 2});
	// Putting under an existing key replaces the picture, even though the cache is already full.
	d.putFontStringCacheEntry("font", "other", replacement);
	EXPECT_EQ(d.getFontStringCacheEntry("font", "other"), replacement);

	LogCapture capture;
	d.putFontStringCacheEntry("font", "", replacement);
	EXPECT_FALSE(d.getFontStringCacheEntry("font", ""));
	d.putFontStringCacheEntry("", "text", replacement);
	EXPECT_FALSE(d.getFontStringCacheEntry("", "text"));
	// Four calls have an empty name or text and together log two errors, so not each of them is
	// reported.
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
		// The bytes are there to leave debris behind, which the manager has to remove before the
		// next writer starts or the target is touched.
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
	// Starts as a failure; lodepng sets it to 0 when decoding succeeds.
	unsigned error = 1;
	unsigned width = 0, height = 0;
	// Four bytes per pixel, row by row from the top: pixel (x, y) starts at 4 * (y * width + x).
	std::vector<unsigned char> rgba;
};

DecodedPng decodePng(const std::filesystem::path &path)
{
	DecodedPng decoded;
	auto bytes = readFileBytes(path);
	decoded.error = lodepng::decode(decoded.rgba, decoded.width, decoded.height, bytes);
	return decoded;
}

// True when the directory holds exactly this one entry, so a temporary file left behind by a write
// makes it false. Subdirectories count as entries too, and a missing directory throws.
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
	// The name sorts before "lodepng", so this writer is tried first and the real one has to
	// recover from its output.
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
	// Index 4 * 1 + 0 is the red channel of pixel (1, 0).
	EXPECT_EQ(decoded.rgba[4 * 1 + 0], dataDir.rgbPicture.at(1, 0).r);
	EXPECT_TRUE(onlyFile(dir / "out/deeper", "rgb.png"));

	// A name as long as the file system allows.
	const std::string longName = std::string(251, 'n') + ".png";
	// 251 letters and ".png" make 255 characters, a common limit for one file name. A temporary
	// file named by adding to the target's name could not be created here.
	ASSERT_TRUE(d.writeImage((dir / "out/long" / longName).string(), rgb, nullptr));
	EXPECT_EQ(decodePng(dir / "out/long" / longName).width, 3u);
	EXPECT_TRUE(onlyFile(dir / "out/long", longName));

	// A palette image without a palette is written with the default one.
	auto indexed = d.loadImage("RAW:ordaxis3/citydata/isobord1.dat:16:8");
	const auto paletteTarget = dir / "out/indexed.png";
	// Started after the image has been loaded, so the palette message below belongs to the write.
	LogCapture capture;
	ASSERT_TRUE(d.writeImage(paletteTarget.string(), indexed, nullptr));
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Loading default palette \"ordaxis3/citydata/pal_01.dat\""));
	decoded = decodePng(paletteTarget);
	ASSERT_EQ(decoded.error, 0u);
	const auto colours = cd.rawPaletteColours();
	const Colour expected = colours[cd.rawPicture.at(2, 1)];
	// Pixel (2, 1) of a picture 16 wide is number 1 * 16 + 2 = 18, so its red byte is at 72.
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
	// symlink_status() looks at the link itself, whereas status() would follow it and describe the
	// target.
	EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(link)));
	EXPECT_EQ(decodePng(real).width, 3u);
	// Any temporary file used for the write must be gone from the directory the link points into,
	// too.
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

	// One capture serves the whole test, so the failures below are told apart by their different
	// messages.
	LogCapture capture;
	EXPECT_FALSE(d.writeImage(target.string(), indexed, nullptr));
	EXPECT_TRUE(capture.contains(LogLevel::Warning,
	                             "Failed to write palette image - no palette supplied and failed to load default"));
	// The missing palette has to stop the write before the existing file is replaced or emptied.
	EXPECT_EQ(readFileText(target), "previous content");
	EXPECT_TRUE(onlyFile(dir / "out", "kept.png"));

	// Images that no writer knows.
	EXPECT_FALSE(d.writeImage(target.string(), std::make_shared<Surface>(Vec2<unsigned>{2, 2}), nullptr));
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Unknown image type"));
	EXPECT_EQ(readFileText(target), "previous content");

	// A file where the directory should be.
	dir.write("blocker", std::string("x"));
	// A palette is supplied this time, so the missing default one is not the cause. The write
	// fails because "blocker" is a regular file and cannot be the parent directory.
	EXPECT_FALSE(d.writeImage((dir / "blocker/image.png").string(), indexed, std::make_shared<Palette>()));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "is not a directory"));

	// Only failing writers.
	DataRegistry registry;
	registry.imageWriters["failing"] = std::make_unique<FailingWriterFactory>();
	// Releases the manager that reference d points to, so d must not be used from here on.
	data.reset();
	// The registry holds the failing writer alone, so no other writer can take over. The CD is
	// mounted again, but an RGB image needs no palette.
	data = std::make_unique<DataImpl>(trees.paths(), std::move(registry), DataCacheSizes());
	EXPECT_FALSE(data->writeImage(target.string(), std::make_shared<RGBImage>(Vec2<unsigned>{2, 2}), nullptr));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "No writes succeeded for image \""));
	// The writer did emit bytes before it failed, so its output must not go straight into the
	// target file.
	EXPECT_EQ(readFileText(target), "previous content");
	EXPECT_TRUE(onlyFile(dir / "out", "kept.png"));
}

} // namespace Vantorel
