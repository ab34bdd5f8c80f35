/*
 * Tests bitmap fonts from glyph pictures up to wrapped text. The fixture draws a few pictures with
 * known ink, packs them into a PCK file in a temporary data directory, and builds fonts over them
 * either directly or from an XML definition. From there the tests check glyph sizes, the average
 * width, the fallback for missing characters, the drawing and caching of strings, wrapping and
 * eliding, and the messages logged for bad definitions. The expected widths follow from the ink
 * columns listed in the Glyph enum and the kerning passed to the font.
 */
#include "framework/data_internal.h"
#include "framework/font.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "support/logcapture.h"
#include "support/resource_tree.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

// Glyph pictures of known ink: the right-most non-zero pixel of each.
IndexedPicture inkedGlyph(unsigned width, unsigned height, unsigned inkRight, uint8_t index = 7)
{
	IndexedPicture picture(width, height);
	// Puts one pixel in each row, stepping through columns 0 to inkRight and starting over, so
	// that no column right of inkRight has ink.
	for (unsigned y = 0; y < height; y++)
		picture.set(y % (inkRight + 1), y, index);
	// A low picture may end before the steps reach inkRight: with 8 rows and inkRight 9 the loop
	// gets no further than column 7. This pixel makes the stated ink edge true for any height.
	picture.set(inkRight, height - 1, index);
	return picture;
}

const UString GlyphPack = "PCK:fonts/glyphs.pck:fonts/glyphs.tab:";

// The glyph pack of the fixture, by index.
enum Glyph
{
	Ink6 = 0,      // 10 x 12, ink up to column 6
	Blank = 1,     // 5 x 12, no ink
	Tall = 2,      // 12 x 20, ink up to column 7
	Short = 3,     // 12 x 8, ink up to column 9
	Dot = 4,       // 1 x 1, no ink
	GlyphCount = 5,
};

} // namespace

// Owns the data directory, the file system session and the resource manager that the fonts load
// from. Fonts are made with the name "test" unless they come from a definition file.
class FontTest : public ::testing::Test
{
  protected:
	TempDir dir;
	PhysfsSession physfs;
	std::vector<IndexedPicture> glyphPictures;
	std::unique_ptr<DataImpl> data;

	void SetUp() override
	{
		// The order must follow the Glyph enum, whose values are used as indices into the pack.
		glyphPictures = {inkedGlyph(10, 12, 6), IndexedPicture(5, 12), inkedGlyph(12, 20, 7),
		                 inkedGlyph(12, 8, 9), IndexedPicture(1, 1)};
		auto pack = encodePck(glyphPictures, PckCompression::RunLength);
		dir.write("data/fonts/glyphs.pck", pack.pck);
		dir.write("data/fonts/glyphs.tab", pack.tab);
		writeDataDirectory(dir / "data");
	}
	// Frees the resource manager while the file system session and the temporary directory still
	// exist.
	void TearDown() override { data.reset(); }

	// Creates the resource manager on first use and returns the same one afterwards. Tests that
	// count messages call it before they start a LogCapture, so that nothing logged while it is
	// set up gets counted.
	DataImpl &makeData()
	{
		if (!data)
			data = std::make_unique<DataImpl>(std::vector<UString>{(dir / "data").string()}, DataRegistry::standard(),
			                                  DataCacheSizes());
		return *data;
	}

	static UString glyph(int index) { return GlyphPack + std::to_string(index); }

	std::shared_ptr<BitmapFont> font(const std::map<char32_t, UString> &glyphs, int spaceWidth, int height,
	                                 int kerning)
	{
		return BitmapFont::loadFont(makeData(), glyphs, spaceWidth, height, kerning, "test", nullptr);
	}

	// A font where every letter and the space are 1 pixel wide.
	std::shared_ptr<BitmapFont> onePixelFont()
	{
		// The Dot picture has no ink, so its glyph is as wide as the kerning, which is 1. A width
		// in pixels then equals a number of characters, which keeps the wrapping tests easy to
		// read.
		std::map<char32_t, UString> glyphs;
		for (char32_t c = 'a'; c <= 'z'; c++)
			glyphs[c] = glyph(Dot);
		return font(glyphs, 1, 12, 1);
	}

	// Overwrites the same file on each call, so a test can try many definitions one after another.
	std::shared_ptr<BitmapFont> loadDefinition(const std::string &xml)
	{
		dir.write("data/fonts/test.font", xml);
		return KelvaranFont::loadFont(makeData(), "fonts/test.font");
	}
};

// The glyph's width is the index of the right-most ink column plus the kerning: ink up to column 6
// gives 6 + 1 = 7, or 8 with kerning 2. A picture without ink is just as wide as the kerning. The
// height is the font's 12, which cuts the 20 rows of Tall and pads the 8 rows of Short.
TEST_F(FontTest, GlyphsAreTrimmedToTheirInkAndWidenedByTheKerning)
{
	struct Case
	{
		int glyphIndex;
		int kerning;
		Vec2<unsigned> size;
	};
	const Case cases[] = {
	    {Ink6, 1, {7, 12}}, {Ink6, 2, {8, 12}}, {Blank, 1, {1, 12}}, {Blank, 3, {3, 12}},
	    {Tall, 1, {8, 12}}, {Short, 1, {10, 12}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "glyph " << c.glyphIndex << " kerning " << c.kerning);
		auto f = font({{'A', glyph(c.glyphIndex)}}, 4, 12, c.kerning);
		auto image = f->getGlyph('A');
		ASSERT_TRUE(image);
		ASSERT_EQ(image->size, c.size);
		// The glyph keeps its top-left corner; rows below a short source are index 0.
		const auto &source = glyphPictures[c.glyphIndex];
		PaletteImageLock lock(image, ImageLockUse::Read);
		for (unsigned y = 0; y < c.size.y; y++)
			for (unsigned x = 0; x < c.size.x; x++)
			{
				const uint8_t want = (x < source.width && y < source.height) ? source.at(x, y) : 0;
				ASSERT_EQ(lock.get({x, y}), want) << x << "," << y;
			}
	}
}

TEST_F(FontTest, AverageWidthAndSpaceGlyph)
{
	makeData();
	LogCapture capture;
	// Widths 7, 8 and 10 with kerning 1, and a definition of its own for the space.
	auto f = font({{'a', glyph(Ink6)}, {'b', glyph(Tall)}, {'c', glyph(Short)}}, 4, 12, 1);
	// The average is (7 + 8 + 10) / 3, cut down to 8, so 20 pixels hold 2 characters and 7 hold
	// none. The generated space is left out: with its width of 4 the average would be 7, and 7
	// pixels would hold one.
	EXPECT_EQ(f->getEstimatedCharacters(20), 2);
	EXPECT_EQ(f->getEstimatedCharacters(7), 0);

	auto withSpace = font({{'a', glyph(Ink6)}, {' ', glyph(Short)}}, 4, 12, 1);
	// A glyph defined for the space does not set its size; the space keeps the font's space width
	// of 4 instead of the 10 that the picture would give.
	EXPECT_EQ(withSpace->getGlyph(' ')->size, (Vec2<unsigned>{4, 12}));
	// (7 + 10) / 2 = 8: the defined space still counted (without it 14 would fit 2).
	EXPECT_EQ(withSpace->getEstimatedCharacters(16), 2);
	EXPECT_EQ(withSpace->getEstimatedCharacters(14), 1);
	EXPECT_EQ(capture.count(LogLevel::Error) + capture.count(LogLevel::Warning), 0u);
}

TEST_F(FontTest, FontWithoutGlyphsHasNoAverageWidth)
{
	LogCapture capture;
	// One path does not exist and the other names a picture without a palette. Both glyphs are
	// dropped and the font is still made.
	auto f = font({{'a', "fonts/missing.png"}, {'b', "images/rgb.png"}}, 4, 12, 1);
	ASSERT_TRUE(f);
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Failed to read glyph image \"fonts/missing.png\""));
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Glyph image \"images/rgb.png\" doesn't look like a PaletteImage"));
	// There is no width to average, so the estimate is 0 and nothing is divided by zero.
	EXPECT_EQ(f->getEstimatedCharacters(100), 0);
	EXPECT_EQ(f->getTextWidth("   "), 12);
}

TEST_F(FontTest, MissingCharactersUseTheSpaceOnceReported)
{
	auto f = font({{'a', glyph(Ink6)}}, 4, 12, 1);
	LogCapture capture;
	// The first lookup warns and hands out the space glyph; later lookups of the same character
	// return the same image silently.
	auto first = f->getGlyph(U'\u00e9');
	EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Font test missing glyph for character \"\xc3\xa9\" (codepoint 233)"));
	auto second = f->getGlyph(U'\u00e9');
	EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
	EXPECT_EQ(first, second);
	EXPECT_EQ(first, f->getGlyph(' '));
	// The missing character takes the space's width: 7 + 4 + 4 + 7 = 22.
	EXPECT_EQ(f->getTextWidth("a\xc3\xa9 a"), 7 + 4 + 4 + 7);
}

TEST_F(FontTest, StringsAreDrawnOnOneLineAndCached)
{
	auto f = font({{'a', glyph(Ink6)}, {'c', glyph(Short)}}, 4, 12, 1);
	auto image = f->getString("ac a");
	ASSERT_TRUE(image);
	// The widths add up to 28. The parts start at column 0 for the first letter, 7 for the second,
	// 17 for the space and 21 for the last letter, and the pixel checks below use these offsets.
	ASSERT_EQ(image->size, (Vec2<unsigned>{7 + 10 + 4 + 7, 12}));
	EXPECT_EQ(f->getString("ac a"), image) << "the rendered string is cached";

	PaletteImageLock lock(image, ImageLockUse::Read);
	const auto &a = glyphPictures[Ink6];
	const auto &c = glyphPictures[Short];
	for (unsigned y = 0; y < 12; y++)
	{
		for (unsigned x = 0; x < 7; x++)
		{
			ASSERT_EQ(lock.get({x, y}), a.at(x, y));
			ASSERT_EQ(lock.get({x + 21, y}), a.at(x, y));
		}
		// The Short picture has 8 rows, so the rows from 8 to 11 of its glyph must be index 0.
		for (unsigned x = 0; x < 10; x++)
			ASSERT_EQ(lock.get({x + 7, y}), y < c.height ? c.at(x, y) : 0);
		for (unsigned x = 17; x < 21; x++)
			ASSERT_EQ(lock.get({x, y}), 0);
	}

	auto empty = f->getString("");
	ASSERT_TRUE(empty);
	EXPECT_EQ(empty->size, (Vec2<unsigned>{0, 12}));
	EXPECT_NE(f->getString(""), empty) << "an empty text is never cached";

	LogCapture capture;
	auto multiline = f->getString("a\na");
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Multiline text not supported."));
	// The line break is drawn as one space of width 4, so the image stays one line high.
	EXPECT_EQ(multiline->size, (Vec2<unsigned>{7 + 4 + 7, 12}));
}

// A text that fits the width as a whole is returned untouched, with its runs of spaces. Otherwise
// it is split into words joined by single spaces, and a joined line must stay below the limit:
// "abc def" is 7 wide and needs a width of 8. A leading or doubled line break adds no empty line,
// but one at the end does.
TEST_F(FontTest, WordWrap)
{
	auto f = onePixelFont();
	struct Case
	{
		UString text;
		int maxWidth;
		std::list<UString> lines;
	};
	const Case cases[] = {
	    {"abc def ghijk", 7, {"abc", "def", "ghijk"}},
	    {"abc def ghijk", 8, {"abc def", "ghijk"}},
	    {"abc def ghijk", 13, {"abc def ghijk"}},
	    {"abc   def", 9, {"abc   def"}},
	    {"abc   def", 8, {"abc def"}},
	    {"a\n\nb", 10, {"a", "b"}},
	    {"a\n", 10, {"a", ""}},
	    {"\na", 10, {"a"}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.text + " / " + std::to_string(c.maxWidth));
		EXPECT_EQ(f->wordWrapText(c.text, c.maxWidth), c.lines);
	}
}

// A text that fits is left alone. Otherwise the dots take 3 pixels and letters fill the rest, so a
// width of 7 leaves room for 4 letters. When not even the dots fit, the result is empty.
TEST_F(FontTest, ATextTooWideForItsPlaceIsCutWithDots)
{
	std::map<char32_t, UString> glyphs;
	// The loop over the literal also visits its terminating zero, which the check below skips.
	for (char32_t c : U"abcdefgh.")
		if (c)
			glyphs[c] = glyph(Dot);
	auto f = font(glyphs, 1, 12, 1);
	struct Case
	{
		UString text;
		int maxWidth;
		UString shown;
	};
	const Case cases[] = {
	    {"abc", 3, "abc"}, {"abcdefgh", 8, "abcdefgh"}, {"abcdefgh", 7, "abcd..."},
	    {"abcdefgh", 6, "abc..."}, {"abcdefgh", 3, "..."}, {"abcdefgh", 2, ""},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.text + " / " + std::to_string(c.maxWidth));
		EXPECT_EQ(f->elidedText(c.text, c.maxWidth), c.shown);
	}
}

TEST_F(FontTest, OverWideWordsStandAlone)
{
	auto f = onePixelFont();
	LogCapture capture;
	// The middle word is exactly as wide as the limit. It gets a line of its own and a warning,
	// and is not cut.
	EXPECT_EQ(f->wordWrapText("ab cdefg hi", 5), (std::list<UString>{"ab", "cdefg", "hi"}));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "No break in line \"cdefg\" found"));
	// The height is the number of wrapped lines times the font height: 3 * 12 = 36.
	EXPECT_EQ(f->getTextHeight("abc def ghijk", 7), 36);
	EXPECT_EQ(f->getTextHeight("abc", 7), 12);
}

TEST_F(FontTest, DefinitionFile)
{
	// Mixes good entries with ones that must be skipped: a repeated "A", a string of two
	// characters, an empty string and an entry without a picture. The second font in the file is
	// ignored.
	auto f = loadDefinition(R"(<?xml version="1.0"?>
<vantorel>
  <morvfont name="smallset" height="12" spacewidth="3" kerning="1" palette="palettes/pal.png">
    <glyph string="A" glyph=")" + glyph(Ink6) + R"("/>
    <glyph string="A" glyph=")" + glyph(Short) + R"("/>
    <glyph string="AB" glyph=")" + glyph(Short) + R"("/>
    <glyph string="&#xe9;" glyph=")" + glyph(Tall) + R"("/>
    <glyph string="" glyph=")" + glyph(Tall) + R"("/>
    <glyph string="C"/>
  </morvfont>
  <morvfont name="second" height="1" spacewidth="1" kerning="1"/>
</vantorel>)");
	ASSERT_TRUE(f);
	EXPECT_EQ(f->getName(), "smallset");
	EXPECT_EQ(f->getFontHeight(), 12);
	ASSERT_TRUE(f->getPalette());
	EXPECT_EQ(f->getPalette()->colours.size(), 256u);
	EXPECT_EQ(f->getGlyph('A')->size.x, 7u) << "the first definition of a character stays";
	// The entity &#xe9; counts as one character, and its picture has ink up to column 7, which
	// gives 7 + 1 = 8.
	EXPECT_EQ(f->getGlyph(U'\u00e9')->size.x, 8u);
	EXPECT_EQ(f->getGlyph(' ')->size, (Vec2<unsigned>{3, 12}));
}

TEST_F(FontTest, DefinitionGlyphProblemsSkipTheGlyph)
{
	LogCapture capture;
	// Here the messages matter. Each bad entry costs its own glyph and an error, and the font is
	// still made.
	auto f = loadDefinition(R"(<vantorel><morvfont name="f" height="12" spacewidth="3" kerning="1">
    <glyph string="A" glyph=")" + glyph(Ink6) + R"("/>
    <glyph string="A" glyph=")" + glyph(Short) + R"("/>
    <glyph string="AB" glyph=")" + glyph(Short) + R"("/>
    <glyph glyph=")" + glyph(Short) + R"("/>
    <glyph string="C"/>
  </morvfont></vantorel>)");
	ASSERT_TRUE(f);
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Font \"f\" has multiple glyphs for string \"A\" - skipping glyph"));
	EXPECT_TRUE(capture.contains(LogLevel::Error,
	                             "morvfont \"f\" glyph \"AB\" has 2 codepoints, expected one - skipping glyph"));
	EXPECT_TRUE(capture.contains(LogLevel::Error, "morvfont \"f\" has glyph with missing string attribute"));
	EXPECT_TRUE(capture.contains(LogLevel::Error, "morvfont \"f\" has glyph with missing glyph attribute"));
	// An empty palette attribute gives the resource manager's warning and no palette.
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Invalid palette path"));
	EXPECT_FALSE(f->getPalette());
}

TEST_F(FontTest, BrokenDefinitionsGiveNoFont)
{
	struct Case
	{
		const char *name;
		std::string xml;
		LogLevel level;
		std::string message;
	};
	// Wraps the given attributes in an otherwise valid definition, so a row shows just the
	// attributes under test. Inside this test it hides the fixture's font().
	const auto font = [](const std::string &attributes) {
		return "<vantorel><morvfont " + attributes + "/></vantorel>";
	};
	makeData();
	const Case cases[] = {
	    {"broken xml", "<vantorel><morvfont>", LogLevel::Warning, "Failed to parse font file at \"fonts/test.font\" - \""},
	    {"no root", "<fonts/>", LogLevel::Warning, "Failed to find \"vantorel\" root node in font file at \"fonts/test.font\""},
	    {"no font", "<vantorel><font/></vantorel>", LogLevel::Warning,
	     "Failed to find \"vantorel::morvfont\" node in font file at \"fonts/test.font\""},
	    {"no name", font(R"(height="1" spacewidth="1" kerning="1")"), LogLevel::Error,
	     "morvfont element with no \"name\" attribute"},
	    {"no height", font(R"(name="f" spacewidth="1" kerning="1")"), LogLevel::Error,
	     "morvfont \"f\" with invalid \"height\" attribute"},
	    {"zero height", font(R"(name="f" height="0" spacewidth="1" kerning="1")"), LogLevel::Error,
	     "morvfont \"f\" with invalid \"height\" attribute"},
	    {"letters for a height", font(R"(name="f" height="x1" spacewidth="1" kerning="1")"), LogLevel::Error,
	     "morvfont \"f\" with invalid \"height\" attribute"},
	    {"negative space", font(R"(name="f" height="1" spacewidth="-2" kerning="1")"), LogLevel::Error,
	     "morvfont \"f\" with invalid \"spacewidth\" attribute"},
	    {"no kerning", font(R"(name="f" height="1" spacewidth="1")"), LogLevel::Error,
	     "morvfont \"f\" with invalid \"kerning\" attribute"},
	    // Sizes no font has would make every glyph an enormous allocation.
	    {"huge height", font(R"(name="f" height="2000000000" spacewidth="1" kerning="1")"), LogLevel::Error,
	     "morvfont \"f\" with invalid \"height\" attribute"},
	    {"huge space", font(R"(name="f" height="1" spacewidth="257" kerning="1")"), LogLevel::Error,
	     "morvfont \"f\" with invalid \"spacewidth\" attribute"},
	    {"huge kerning", font(R"(name="f" height="1" spacewidth="1" kerning="100000")"), LogLevel::Error,
	     "morvfont \"f\" with invalid \"kerning\" attribute"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		// A new capture for each row keeps the messages of earlier rows out of the count.
		LogCapture capture;
		EXPECT_FALSE(loadDefinition(c.xml));
		EXPECT_TRUE(capture.contains(c.level, c.message));
		// Exactly one message shows that loading stops at the first problem and does not go on
		// with half-read values.
		EXPECT_EQ(capture.count(LogLevel::Error) + capture.count(LogLevel::Warning), 1u);
	}

	LogCapture capture;
	EXPECT_FALSE(KelvaranFont::loadFont(makeData(), "fonts/none.font"));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Failed to open font file at path \"fonts/none.font\""));
}

} // namespace Vantorel
