/*
 * Packs sprite entries into fixed-size texture pages and checks where they land, then checks how
 * GL version and extension texts are read. An entry starts unplaced, and SpritesheetPage::addEntry
 * either gives it a page number and position or refuses it and leaves it as it was. The death
 * tests cover the assertions that guard these calls. The string tests feed one table to the
 * desktop parser and the ES check, so a text meant for one is also shown to the other.
 */
#include "framework/image.h"
#include "framework/render/gl20/ogl_2_0_renderer.h"
#include "framework/render/gles30_v2/gleswrap_gles3.h"
#include "framework/render/gles30_v2/spritesheet.h"
#include <gtest/gtest.h>

namespace Vantorel
{

namespace
{
std::shared_ptr<SpritesheetEntry> entryOf(Vec2<unsigned> size)
{
	// The entry keeps only a weak reference; the test holds the images.
	static std::vector<std::shared_ptr<Image>> images;
	// The list is static so that the image outlives this call; a local one would leave the
	// returned entry with an expired reference.
	auto image = std::make_shared<PaletteImage>(size);
	images.push_back(image);
	return std::make_shared<SpritesheetEntry>(image);
}

bool overlaps(const SpritesheetEntry &a, const SpritesheetEntry &b)
{
	// Edges that merely touch do not count as overlap: a 16 wide sprite at x 0 and another at x 16
	// give 16 < 16, which is false.
	return a.position.x < b.position.x + b.size.x && b.position.x < a.position.x + a.size.x &&
	       a.position.y < b.position.y + b.size.y && b.position.y < a.position.y + a.size.y;
}
} // namespace

TEST(SpritesheetPageTest, PacksWithoutOverlapInsideThePage)
{
	SpritesheetPage page(3, {64, 64}, 64);
	std::vector<std::shared_ptr<SpritesheetEntry>> placed;
	// These add up to 1913 of the page's 4096 pixels, in mixed shapes, so every one of them is
	// expected to find room.
	const Vec2<unsigned> sizes[] = {{16, 16}, {32, 8}, {8, 32}, {20, 20}, {1, 1}, {30, 10}, {10, 30}, {12, 12}};
	for (auto size : sizes)
	{
		auto entry = entryOf(size);
		// -1 marks an entry as unplaced, so the values checked after addEntry must have been set
		// by it.
		EXPECT_EQ(entry->page, -1);
		EXPECT_EQ(entry->position, Vec2<int>(-1, -1));
		ASSERT_TRUE(page.addEntry(entry)) << size.x << "x" << size.y;
		EXPECT_EQ(entry->page, 3);
		EXPECT_GE(entry->position.x, 0);
		EXPECT_GE(entry->position.y, 0);
		EXPECT_LE(entry->position.x + entry->size.x, 64);
		EXPECT_LE(entry->position.y + entry->size.y, 64);
		for (auto &other : placed)
			EXPECT_FALSE(overlaps(*entry, *other));
		placed.push_back(entry);
	}
	EXPECT_EQ(page.entries.size(), placed.size());
}

TEST(SpritesheetPageTest, FullPageRefusesAndLeavesTheEntryUnplaced)
{
	// Four sprites of 32x32 cover 4 x 1024 = 4096 pixels, exactly the 64x64 page.
	SpritesheetPage page(0, {64, 64}, 64);
	for (int i = 0; i < 4; i++)
		ASSERT_TRUE(page.addEntry(entryOf({32, 32})));
	auto entry = entryOf({32, 32});
	EXPECT_FALSE(page.addEntry(entry));
	// addEntry asserts that page is -1, so a refused entry has to keep that value to be offered to
	// another page.
	EXPECT_EQ(entry->page, -1);
	EXPECT_EQ(entry->position, Vec2<int>(-1, -1));
	EXPECT_EQ(page.entries.size(), 4u);
	// Something small still fits nowhere: the page is exactly full.
	EXPECT_FALSE(page.addEntry(entryOf({1, 1})));
}

TEST(SpritesheetPageTest, WholePageSizedEntryFits)
{
	// The page itself takes an entry of its full size; only the sheet demands smaller ones.
	SpritesheetPage page(0, {32, 16}, 32);
	auto entry = entryOf({32, 16});
	EXPECT_TRUE(page.addEntry(entry));
	EXPECT_EQ(entry->position, Vec2<int>(0, 0));
}

TEST(SpritesheetDeathTest, RefusesBadEntriesAndPages)
{
	// This style runs the test binary afresh for each death statement instead of just forking the
	// current process.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(SpritesheetPage(0, {0, 64}, 16), "size.x > 0");
	EXPECT_DEATH(SpritesheetPage(0, {64, 64}, 0), "node_count > 0|nodeCount > 0");
	EXPECT_DEATH(
	    {
		    SpritesheetPage page(0, {64, 64}, 64);
		    auto entry = entryOf({8, 8});
		    page.addEntry(entry);
		    page.addEntry(entry);
	    },
	    "entry->page == -1");
	// A sprite exactly as wide (or tall) as the page is refused by the sheet before any GL.
	EXPECT_DEATH(
	    {
		    Spritesheet sheet(GL_R8UI, {64, 64});
		    sheet.addSprite(entryOf({64, 1}));
	    },
	    "entry->size.x < page_size.x");
	// A width of 1 passes the width check, so this one reaches the height check.
	EXPECT_DEATH(
	    {
		    Spritesheet sheet(GL_RGBA8, {64, 64});
		    sheet.addSprite(entryOf({1, 64}));
	    },
	    "entry->size.y < page_size.y");
}

TEST(GLVersionStringTest, DesktopAndESVersionTexts)
{
	struct Case
	{
		const char *text;
		Vec2<int> desktopVersion;
		bool es3;
	};
	// Text after the minor number is ignored. An ES text gives the desktop parser {0, 0}, and a
	// desktop text is not ES 3 even at 4.6.
	const Case cases[] = {
	    {"2.0", {2, 0}, false},
	    {"4.6 (Compatibility Profile) Mesa 22.3.6", {4, 6}, false},
	    {"1.5 Mesa 22.3.6", {1, 5}, false},
	    {"2.1.2 NVIDIA", {2, 1}, false},
	    {"OpenGL ES 3.2 Mesa 22.3.6", {0, 0}, true},
	    {"OpenGL ES 3.0 vendor words", {0, 0}, true},
	    {"OpenGL ES 2.0 Mesa", {0, 0}, false},
	    {"OpenGL ES x.0", {0, 0}, false},
	    {"OpenGL ES", {0, 0}, false},
	    {"OpenGL 4.6", {0, 0}, false},
	    {"", {0, 0}, false},
	    {".5", {0, 0}, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.text);
		EXPECT_EQ(parseGLVersion(c.text), c.desktopVersion);
		EXPECT_EQ(gles_wrap::versionIsES3(c.text), c.es3);
	}
	EXPECT_EQ(parseGLVersion(nullptr), Vec2<int>(0, 0));
	EXPECT_FALSE(gles_wrap::versionIsES3(nullptr));
}

TEST(GLVersionStringTest, ES3CompatibilityNeedsTheTrailingBlank)
{
	struct Case
	{
		const char *extensions;
		bool offers;
	};
	// The second and third lists differ just in the final blank. In the fourth the name is the
	// start of a longer one, which is what the blank rules out.
	const Case cases[] = {
	    {"GL_ARB_ES3_compatibility GL_ARB_debug_output ", true},
	    {"GL_KHR_debug GL_ARB_ES3_compatibility ", true},
	    {"GL_KHR_debug GL_ARB_ES3_compatibility", false},
	    {"GL_ARB_ES3_compatibility_extra GL_KHR_debug ", false},
	    {"GL_ARB_ES2_compatibility ", false},
	    {"", false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.extensions);
		EXPECT_EQ(gles_wrap::extensionListOffersES3(c.extensions), c.offers);
	}
	EXPECT_FALSE(gles_wrap::extensionListOffersES3(nullptr));
}

} // namespace Vantorel
