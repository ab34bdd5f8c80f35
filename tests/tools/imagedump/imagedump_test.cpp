#include "support/cdimage.h"
#include "support/classic_formats.h"
#include "support/process.h"
#include "support/resource_tree.h"
#include "support/startup_cd.h"
#include "support/tempdir.h"
#include <functional>
#include <gtest/gtest.h>
#include <lodepng.h>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

const std::string CityPack = "ordaxis3/citydata/city.pck:ordaxis3/citydata/city.tab";
const std::string Usage = "Usage: Vantorel_ImageDump [options] image_string output_file\n";

RGBAPicture throughPalette(const IndexedPicture &picture, const std::vector<Colour> &palette)
{
	RGBAPicture out(picture.width, picture.height);
	for (unsigned y = 0; y < picture.height; y++)
		for (unsigned x = 0; x < picture.width; x++)
			out.set(x, y, palette.at(picture.at(x, y)));
	return out;
}

RGBAPicture voxelsAsWhite(const VoxelPicture &slice)
{
	RGBAPicture out(slice.width, slice.height);
	for (unsigned y = 0; y < slice.height; y++)
		for (unsigned x = 0; x < slice.width; x++)
			if (slice.get(x, y))
				out.set(x, y, Colour(255, 255, 255, 255));
	return out;
}

void expectPng(const std::filesystem::path &file, const RGBAPicture &expected)
{
	std::vector<unsigned char> rgba;
	unsigned width = 0, height = 0;
	const unsigned error = lodepng::decode(rgba, width, height, readFileBytes(file));
	ASSERT_EQ(error, 0u) << lodepng_error_text(error);
	ASSERT_EQ(width, expected.width);
	ASSERT_EQ(height, expected.height);
	for (unsigned y = 0; y < height; y++)
		for (unsigned x = 0; x < width; x++)
		{
			const unsigned char *p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
			ASSERT_EQ(Colour(p[0], p[1], p[2], p[3]), expected.at(x, y)) << "at " << x << "," << y;
		}
}

} // namespace

// A classic CD tree and a data directory, and the tool run on them from a scratch working
// directory with its own home, so no settings or log of the user's are touched.
class ImageDumpTest : public ::testing::Test
{
  protected:
	TempDir dir;
	ClassicCdTree cd;
	DataDirectory data;

	void SetUp() override
	{
		cd = writeClassicCdTree(dir / "cd");
		data = writeDataDirectory(dir / "data");
		std::filesystem::create_directories(dir / "home");
	}

	// Runs the tool with exactly these arguments.
	ProcessResult run(const std::vector<std::string> &arguments)
	{
		const auto home = (dir / "home").string();
		return runBuiltProgram("Vantorel_ImageDump", arguments, dir.path(),
		                  {{"HOME", home}, {"XDG_DATA_HOME", home + "/.local/share"}, {"SDL_AUDIODRIVER", "dummy"}});
	}
	// Runs it on the fixture's CD tree and data directory.
	ProcessResult dump(const std::vector<std::string> &arguments)
	{
		std::vector<std::string> all = {"--Framework.CD=" + (dir / "cd").string(),
		                                "--Framework.Data=" + (dir / "data").string()};
		all.insert(all.end(), arguments.begin(), arguments.end());
		return run(all);
	}
	// The fixture program's folder, written into DIRECTORY/fixture as a user writes it.
	std::filesystem::path writeFixtureTree()
	{
		const auto fixture = dir / "fixture";
		const auto written = runBuiltProgram("vantorel_fixture_tree", {fixture.string()}, dir.path());
		EXPECT_EQ(written.exitCode, 0) << written.output;
		return fixture;
	}
};

TEST_F(ImageDumpTest, EveryKindOfResourceStringBecomesItsPicture)
{
	const auto rawColours = cd.rawPaletteColours();
	struct Case
	{
		std::string resource;
		std::function<RGBAPicture()> expected;
	};
	const std::vector<Case> cases = {
	    // Palette images without a palette of their own come out in the default palette.
	    {"PCK:" + CityPack + ":2", [&] { return throughPalette(cd.packPictures[2], rawColours); }},
	    {"PCK:" + CityPack + ":1:ordaxis3/citydata/base.pcx",
	     [&] { return throughPalette(cd.packPictures[1], cd.pcxSpriteColours()); }},
	    {"PCKSTRAT:ordaxis3/citydata/stratmap.pck:ordaxis3/citydata/stratmap.tab:1",
	     [&] { return throughPalette(cd.stratPictures[1], rawColours); }},
	    {"PCKSHADOW:ordaxis3/citydata/shadow.pck:ordaxis3/citydata/shadow.tab:0",
	     [&] { return throughPalette(cd.shadowPictures[0], rawColours); }},
	    {"RAW:ordaxis3/citydata/isobord1.dat:16:8", [&] { return throughPalette(cd.rawPicture, rawColours); }},
	    {"RAW:ordaxis3/citydata/minibase.dat:4:4:16:ordaxis3/citydata/base.pcx",
	     [&] { return throughPalette(cd.rawSetPictures[16], cd.pcxSpriteColours()); }},
	    {"LOFTEMPS:ordaxis3/tacdata/loftemps.dat:ordaxis3/tacdata/loftemps.tab:2",
	     [&] { return voxelsAsWhite(cd.voxelSlices[2]); }},
	    // A PCX is a picture: its index 0 stays opaque.
	    {"ordaxis3/citydata/base.pcx", [&] { return throughPalette(cd.pcxPicture, cd.pcxPalette); }},
	    {"images/rgb.png", [&] { return data.rgbPicture; }},
	};
	for (size_t i = 0; i < cases.size(); i++)
	{
		SCOPED_TRACE(cases[i].resource);
		const auto output = dir / ("out" + std::to_string(i) + ".png");
		const auto result = dump({cases[i].resource, output.string()});
		ASSERT_EQ(result.exitCode, 0) << result.standardError;
		// The tool says nothing of its own (the framework's log may still echo there).
		for (const char *message : {"Must provide", "Failed to load image", "Failed to write output file"})
			EXPECT_EQ(result.standardError.find(message), std::string::npos) << result.standardError;
		EXPECT_EQ(result.standardOutput, "");
		expectPng(output, cases[i].expected());
	}
}

// As a user runs it on a CD image: no paths given but perhaps the CD's, the data directory
// at its default "./data" with the image in it, a relative output path.
TEST_F(ImageDumpTest, ReadsTheCdImageBesideTheDefaultDataDirectory)
{
	const auto iso = buildIsoImage(isoEntriesFor(readHostTree(dir / "cd")));
	// The default CD path is "./data/cd.iso".
	dir.write("data/cd.iso", iso.bytes);
	const auto mode = CueTrackMode::Mode1_2352;
	writeCdImage(dir / "data", "cd.bin", wrapSectors(iso.bytes, mode), mode);

	for (const std::vector<std::string> &cdOption : {std::vector<std::string>{}, {"--Framework.CD=./data/cd.cue"}})
	{
		SCOPED_TRACE(cdOption.empty() ? "default ISO image" : cdOption[0]);
		auto arguments = cdOption;
		arguments.insert(arguments.end(),
		                 {"PCKSTRAT:ordaxis3/citydata/stratmap.pck:ordaxis3/citydata/stratmap.tab:0", "icon.png"});
		std::filesystem::remove(dir / "icon.png");
		const auto result = run(arguments);
		ASSERT_EQ(result.exitCode, 0) << result.standardError;
		expectPng(dir / "icon.png", throughPalette(cd.stratPictures[0], cd.rawPaletteColours()));
	}
}

TEST_F(ImageDumpTest, MissingOutputDirectoriesAreCreated)
{
	const auto output = dir / "shots/new/deeper/sprite.png";
	const auto result = dump({"PCK:" + CityPack + ":3", output.string()});
	ASSERT_EQ(result.exitCode, 0) << result.standardError;
	expectPng(output, throughPalette(cd.packPictures[3], cd.rawPaletteColours()));
	// Only the picture is left behind, no half-written temporary file.
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(output.parent_path()),
	                        std::filesystem::directory_iterator()),
	          1);
}

TEST_F(ImageDumpTest, FailuresEndWithOneAndTheirMessage)
{
	dir.write("blocker", std::string("a file, not a directory"));
	const auto blocked = (dir / "blocker/out.png").string();
	const std::string badImage = "PCK:" + CityPack + ":99";
	struct Case
	{
		const char *what;
		std::vector<std::string> arguments;
		// Usage errors come before the framework exists: standard error holds exactly this
		// (or begins with it, for the parser's own message). Later failures add the tool's
		// line to whatever the framework's log echoed there.
		std::string standardError;
		enum
		{
			Exactly,
			Begins,
			Holds
		} match;
		bool usage;
	};
	const std::vector<Case> cases = {
	    {"no arguments", {}, "Must provide image_string\n", Case::Exactly, true},
	    {"no output file", {"images/rgb.png"}, "Must provide output_file\n", Case::Exactly, true},
	    {"empty image string", {"", "out.png"}, "Must provide image_string\n", Case::Exactly, true},
	    {"help", {"--help"}, "", Case::Exactly, true},
	    {"a third positional word", {"images/rgb.png", "out.png", "extra"}, "Failed to parse options: ", Case::Begins,
	     true},
	    {"image not loadable", {badImage, "out.png"}, "Failed to load image \"" + badImage + "\"\n", Case::Holds, false},
	    {"missing file", {"images/none.png", "out.png"}, "Failed to load image \"images/none.png\"\n", Case::Holds,
	     false},
	    {"output not writable", {"images/rgb.png", blocked}, "Failed to write output file \"" + blocked + "\"\n",
	     Case::Holds, false},
	    {"output is a directory", {"images/rgb.png", (dir / "data").string()},
	     "Failed to write output file \"" + (dir / "data").string() + "\"\n", Case::Holds, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		const auto result = dump(c.arguments);
		EXPECT_EQ(result.exitCode, 1);
		if (c.match == Case::Exactly)
			EXPECT_EQ(result.standardError, c.standardError);
		else if (c.match == Case::Begins)
			EXPECT_EQ(result.standardError.rfind(c.standardError, 0), 0u) << result.standardError;
		else
			EXPECT_NE(result.standardError.find(c.standardError), std::string::npos) << result.standardError;
		if (c.usage)
			EXPECT_EQ(result.standardOutput.rfind(Usage, 0), 0u) << result.standardOutput;
		else
			EXPECT_EQ(result.standardOutput, "");
		EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
	}
}

// The walk-through of the README: the fixture program writes the CD tree and the data
// directory below one folder, and the tool run on them with the documented arguments writes the
// pack's picture, with the one error about the CD's missing "music" on the way.
TEST_F(ImageDumpTest, TheFixtureProgramsTreesGiveTheDocumentedSprite)
{
	const auto fixture = writeFixtureTree();
	const auto output = fixture / "out/sprite.png";
	const auto result = run({"--Framework.CD=" + (fixture / "cd").string(), "--Framework.Data=" + (fixture / "data").string(),
	                         "PCK:" + CityPack + ":2", output.string()});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	// The program writes the same tree as the fixture of these tests.
	expectPng(output, throughPalette(cd.packPictures[2], cd.rawPaletteColours()));
	EXPECT_NE(result.standardError.find("Failed to open \"music\""), std::string::npos) << result.standardError;
}

// The start-up CD image the fixture program writes for the game and the launcher is a cue sheet
// and its image that the game's CD readers mount, holding "music" and the cursor's sprites.
TEST_F(ImageDumpTest, TheFixtureProgramsStartUpImageMountsAsTheCd)
{
	const auto fixture = writeFixtureTree();
	const auto output = dir / "cursor.png";
	const auto result = run({"--Framework.CD=" + (fixture / "startup/cd/cd.cue").string(),
	                         "--Framework.Data=" + (fixture / "startup/data").string(),
	                         "RAW:ordaxis3/tacdata/mouse.dat:24:24:0:ordaxis3/tacdata/tactical.pal", output.string()});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	EXPECT_EQ(result.standardError.find("music"), std::string::npos) << result.standardError;
	const auto startup = writeStartupFixture(dir / "expected");
	const auto picture = decodePngFile(output);
	ASSERT_EQ(picture.width, 24u);
	ASSERT_EQ(picture.height, 24u);
	// The first sprite's filled square, in the cursor's palette.
	EXPECT_EQ(picture.at(10, 10), StartupFixture::colourOf(startup.cursorPalette[5]));
}

} // namespace Vantorel
