// Fonts and mod languages through the running framework's resource manager and locale.
#include "framework/data.h"
#include "framework/font.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/modinfo.h"
#include "support/config.h"
#include "support/resource_tree.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>

namespace Vantorel
{

using namespace TestSupport;

// Builds a small CD tree and data directory in a temporary place and parses the options, but
// leaves the Framework to the test, which can add files before creating it.
class RunningFrameworkTest : public ::testing::Test
{
  protected:
	TempDir root;
	std::filesystem::path previousDirectory;

	void SetUp() override
	{
		writeClassicCdTree(root / "cd");
		writeDataDirectory(root / "data");
		root.write("cd/music", "music"); // the framework checks the CD is readable by this file
		std::filesystem::create_directories(root / "work");
		previousDirectory = std::filesystem::current_path();
		// Relative paths resolve inside the temporary tree from here on, until TearDown goes back.
		std::filesystem::current_path(root / "work");
		// The language is fixed here because the mod language test depends on it. The null audio
		// backend and the single pool thread keep the framework small.
		ASSERT_FALSE(parseTestOptions({"--Logger.dialogLevel=0", "--Framework.CD=" + (root / "cd").string(),
		                               "--Framework.Data=" + (root / "data").string(),
		                               "--Framework.ThreadPoolSize=1", "--Framework.AudioBackends=null",
		                               "--Framework.Language=de_DE.UTF-8"},
		                              "Vantorel"));
	}
	void TearDown() override
	{
		// The path is still empty when SetUp stopped before saving it, and there is then nothing
		// to go back to.
		if (!previousDirectory.empty())
			std::filesystem::current_path(previousDirectory);
	}
};

TEST_F(RunningFrameworkTest, FontsLoadThroughItsResourceManager)
{
	// A resource path for a picture inside a pack; the tests append the index of the picture.
	const UString pack = "PCK:ordaxis3/citydata/city.pck:ordaxis3/citydata/city.tab:";
	root.write("data/fonts/small.font", "<vantorel><morvfont name=\"small\" height=\"5\" spacewidth=\"2\" "
	                                    "kerning=\"1\" palette=\"ordaxis3/citydata/pal_01.dat\">"
	                                    "<glyph string=\"A\" glyph=\"" +
	                                        pack + "0\"/></morvfont></vantorel>");
	Framework fw("Vantorel", false);
	auto font = KelvaranFont::loadFont("fonts/small.font");
	ASSERT_TRUE(font);
	EXPECT_EQ(font->getName(), "small");
	EXPECT_TRUE(font->getPalette());
	auto glyph = font->getGlyph('A');
	ASSERT_TRUE(glyph);
	EXPECT_EQ(glyph->size.y, 5u);
	// The rendered string lands in the framework's font string cache.
	auto text = font->getString("AA");
	EXPECT_EQ(fw.data->getFontStringCacheEntry("small", "AA"), text);

	auto built = BitmapFont::loadFont({{'A', pack + "1"}}, 3, 5, 1, "built", nullptr);
	ASSERT_TRUE(built);
	// No space was defined, so it is made from the space width 3 and the height 5 passed above.
	EXPECT_EQ(built->getGlyph(' ')->size, (Vec2<unsigned>{3, 5}));
}

TEST_F(RunningFrameworkTest, ModLanguageFollowsTheLocale)
{
	Framework fw("Vantorel", false);
	ASSERT_EQ(fw.language, "de");
	ASSERT_EQ(fw.country, "DE");
	ModInfo info;
	// Both "de" and "de_DE" suit the locale. The entry that names the country as well must win
	// although it comes second.
	info.languages = {{"de.UTF-8", "de-data", ""}, {"de_DE.UTF-8", "de-DE-data", ""}, {"en.UTF-8", "en", ""}};
	auto chosen = getModLanguageInfo(info);
	ASSERT_TRUE(chosen);
	EXPECT_EQ(chosen->dataPath, "de-DE-data");
	// With both German entries gone only English is left, and a language that does not match is
	// not used as a fallback.
	info.languages.pop_front();
	info.languages.pop_front();
	EXPECT_FALSE(getModLanguageInfo(info));
}

} // namespace Vantorel
