// The fonts of data/fonts as the screens draw them: every font loads without a warning,
// defines every printable Latin-1 character, draws each one with ink in exactly the width it
// measures, and draws a whole text as wide as it measures it; its ink and shadow stand out
// from the light and dark backgrounds of the screens.
#include "forms/ui.h"
#include "framework/font.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "framework/strings.h"
#include "support/screen_harness.h"
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <cmath>
#include <filesystem>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;

std::vector<std::string> projectFonts()
{
	std::vector<std::string> names;
	for (auto &entry : std::filesystem::directory_iterator(ScreenHarness::projectDataDir() / "fonts"))
		if (entry.path().extension() == ".font")
			names.push_back(entry.path().stem().string());
	std::sort(names.begin(), names.end());
	return names;
}

// The characters the definition gives glyphs for.
std::u32string definedCharacters(const std::string &name)
{
	pugi::xml_document doc;
	doc.load_file((ScreenHarness::projectDataDir() / "fonts" / (name + ".font")).c_str());
	std::u32string found;
	for (auto glyph : doc.child("vantorel").child("morvfont").children("glyph"))
		found += toU32String(glyph.attribute("string").as_string());
	return found;
}

int inkColumns(const std::shared_ptr<PaletteImage> &image, unsigned &inkPixels)
{
	PaletteImageLock lock(image, ImageLockUse::Read);
	int right = -1;
	inkPixels = 0;
	for (unsigned y = 0; y < image->size.y; y++)
		for (unsigned x = 0; x < image->size.x; x++)
			if (lock.get({x, y}) != 0)
			{
				inkPixels++;
				right = std::max(right, static_cast<int>(x));
			}
	return right + 1;
}

double luminance(Colour c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

class FontsTest : public ::testing::Test
{
  protected:
	std::unique_ptr<ScreenHarness> harness;
	void SetUp() override
	{
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		harness = std::make_unique<ScreenHarness>();
	}
	void TearDown() override { harness.reset(); }
};

TEST_F(FontsTest, TheFontsTheScreensNameAreThere)
{
	auto names = projectFonts();
	for (const char *wanted : {"smallset", "smalfont"})
		EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
}

TEST_F(FontsTest, EveryFontDrawsEveryCharacterItDefinesAsWideAsItMeasuresIt)
{
	for (const auto &name : projectFonts())
	{
		SCOPED_TRACE(name);
		ScreenHarness::log().clear();
		auto font = ui().getFont(name);
		ASSERT_TRUE(font);
		const auto characters = definedCharacters(name);
		// Latin-1 at least: every printable character of it.
		for (char32_t c = 33; c < 256; c++)
		{
			if (c < 127 || c > 160)
			{
				EXPECT_NE(characters.find(c), std::u32string::npos)
				    << "no glyph for code point " << static_cast<unsigned>(c);
			}
		}
		int sum = 0;
		for (char32_t c : characters)
		{
			const UString text = toUtf8String(std::u32string(1, c));
			auto image = font->getString(text);
			ASSERT_TRUE(image) << text;
			unsigned ink = 0;
			const int inked = inkColumns(image, ink);
			EXPECT_GT(ink, 0u) << "no ink in " << text;
			EXPECT_EQ(static_cast<int>(image->size.x), font->getTextWidth(text)) << text;
			// Kerning 1: the glyph ends with its last inked column.
			EXPECT_EQ(inked, font->getTextWidth(text)) << text;
			EXPECT_EQ(static_cast<int>(image->size.y), font->getFontHeight()) << text;
			sum += font->getTextWidth(text);
		}
		const UString all = toUtf8String(characters);
		auto whole = font->getString(all);
		ASSERT_TRUE(whole);
		EXPECT_EQ(static_cast<int>(whole->size.x), font->getTextWidth(all));
		EXPECT_EQ(font->getTextWidth(all), sum);
		const UString spaced = "Ab cd";
		EXPECT_EQ(static_cast<int>(font->getString(spaced)->size.x), font->getTextWidth(spaced));
		for (auto &r : ScreenHarness::log().records())
			EXPECT_TRUE(r.level != LogLevel::Warning && r.level != LogLevel::Error) << r.text;
	}
}

TEST_F(FontsTest, InkAndShadowStandOutOnLightAndDarkBackgrounds)
{
	// The message box grey and a black screen.
	const Colour backgrounds[] = {{148, 148, 148, 255}, {0, 0, 0, 255}};
	for (const auto &name : projectFonts())
	{
		SCOPED_TRACE(name);
		auto font = ui().getFont(name);
		ASSERT_TRUE(font);
		auto palette = font->getPalette();
		ASSERT_TRUE(palette);
		EXPECT_EQ(palette->getColour(0).a, 0) << "index 0 is transparent";
		for (const auto &background : backgrounds)
		{
			// Either the ink or its shadow differs from the background by a third of the range.
			const double contrast = std::max(std::abs(luminance(palette->getColour(1)) - luminance(background)),
			                                 std::abs(luminance(palette->getColour(2)) - luminance(background)));
			EXPECT_GT(contrast, 85.0);
		}
	}
}

} // namespace
} // namespace Vantorel
