/*
 * Checks the parts of pack loading that depend on files: opening the PCK and TAB by name, fetching
 * the shared block data, and guessing the TAB multiplier from open files. Packs are encoded in
 * memory, written to a mounted directory and loaded back through its file system. The block data
 * outlives a single load, so the order of loads matters here, and the fixture clears that state
 * around each test.
 */
#include "framework/morvresources/pck.h"
#include "support/classic_formats.h"
#include "support/logcapture.h"
#include "support/mounteddir.h"
#include <gtest/gtest.h>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{

// PCKLoader keeps block data in static state once it has been read. Resetting it before a test
// removes what other tests left behind, and resetting it afterwards keeps this test's small block
// out of theirs.
class PckFilesTest : public ::testing::Test
{
  protected:
	void SetUp() override { PCKLoader::resetBlockData(); }
	void TearDown() override { PCKLoader::resetBlockData(); }
	MountedDir mount;
};

} // namespace

TEST_F(PckFilesTest, PacksLoadThroughTheFileSystemAndMissingFilesAreNamed)
{
	const std::vector<IndexedPicture> pictures = {patternPicture(10, 6, 1), patternPicture(3, 9, 2)};
	auto ordinary = encodePck(pictures, PckCompression::RunLength);
	mount.write("units/a.pck", ordinary.pck);
	mount.write("units/a.tab", ordinary.tab);
	auto strat = joinByteOffsetRecords({encodeStrategy(patternPicture(8, 8, 3))});
	mount.write("strat.pck", strat.pck);
	mount.write("strat.tab", strat.tab);

	auto set = PCKLoader::load(mount.fs(), "units/a.pck", "units/a.tab");
	ASSERT_TRUE(set);
	ASSERT_EQ(set->images.size(), 2u);
	EXPECT_EQ(set->images[1]->size, Vec2<unsigned>(3, 9));
	ASSERT_TRUE(PCKLoader::loadStrat(mount.fs(), "strat.pck", "strat.tab"));

	struct Case
	{
		const char *name;
		// Held as a function so that the load runs inside the loop, after that case's LogCapture
		// exists. Loading while the table is built would log too early.
		std::function<std::shared_ptr<ImageSet>()> load;
		// An ordinary pack that can't be opened is an error, a shadow or strategy pack a warning.
		LogLevel level;
		const char *message;
	};
	// Ordinary packs open the PCK first; shadow and strategy-map packs the TAB.
	const Case cases[] = {
	    {"ordinary, both missing", [&] { return PCKLoader::load(mount.fs(), "no.pck", "no.tab"); }, LogLevel::Error,
	     "Failed to open PCK file \"no.pck\""},
	    {"ordinary, TAB missing", [&] { return PCKLoader::load(mount.fs(), "units/a.pck", "no.tab"); },
	     LogLevel::Error, "Failed to open TAB file \"no.tab\""},
	    {"shadow, both missing", [&] { return PCKLoader::loadShadow(mount.fs(), "no.pck", "no.tab"); },
	     LogLevel::Warning, "Failed to open tab \"no.tab\""},
	    {"strategy, PCK missing", [&] { return PCKLoader::loadStrat(mount.fs(), "no.pck", "strat.tab"); },
	     LogLevel::Warning, "Failed to open PCK file \"no.pck\""},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		LogCapture log;
		EXPECT_FALSE(c.load());
		EXPECT_TRUE(log.contains(c.level, c.message));
	}
}

TEST_F(PckFilesTest, BlockDataIsReadFromTheFileSystemOnceItIsThere)
{
	Bytes block;
	auto picture = patternPicture(12, 5, 4);
	auto pack = encodePck({picture}, PckCompression::BlockCoded, 4, &block);
	mount.write("blk.pck", pack.pck);
	mount.write("blk.tab", pack.tab);
	{
		// Without the block file the image is missing, and the next load tries again.
		LogCapture log;
		auto set = PCKLoader::load(mount.fs(), "blk.pck", "blk.tab");
		ASSERT_TRUE(set);
		// The set itself is still returned, with a null image in the place of the one that could
		// not be decoded. Callers have to check the single images too.
		EXPECT_FALSE(set->images[0]);
		EXPECT_TRUE(log.contains(LogLevel::Warning, "Failed to open ordaxis.blk"));
	}
	// Written after the first load on purpose: the failed attempt must not be remembered as an
	// answer.
	mount.write(PckBlockFileName, block);
	LogCapture log;
	auto set = PCKLoader::load(mount.fs(), "blk.pck", "blk.tab");
	ASSERT_TRUE(set);
	ASSERT_TRUE(set->images[0]);
	auto img = std::static_pointer_cast<PaletteImage>(set->images[0]);
	EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), img->data.get()));
	EXPECT_TRUE(log.contains(LogLevel::Info, format("Loaded {0} bytes of ordaxis.blk", block.size())));
	// The block data is kept: it is not read again.
	log.clear();
	// The log was cleared first, so the missing "Loaded" message can be put down to this load
	// alone.
	ASSERT_TRUE(PCKLoader::load(mount.fs(), "blk.pck", "blk.tab"));
	EXPECT_FALSE(log.containsText("bytes of ordaxis.blk"));
	EXPECT_EQ(PCKLoader::getBlockData(mount.fs())->size(), block.size());
}

TEST_F(PckFilesTest, GuessingTheMultiplierKeepsTheTabPosition)
{
	// The last entry decides: 200 * 4 is 800, which lies inside the 1000 bytes of the PCK, so the
	// multiplier is 4.
	Bytes tab;
	appendLE32(tab, 0);
	appendLE32(tab, 200);
	mount.write("g.pck", Bytes(1000, 0));
	mount.write("g.tab", tab);
	mount.write("short.tab", Bytes(3, 0));
	auto pck = mount.fs().open("g.pck");
	auto tabFile = mount.fs().open("g.tab");
	// Position 2 is neither the start nor an entry boundary, so a guess that simply rewound the
	// file would be caught.
	tabFile.seekg(2);
	EXPECT_EQ(guessTabMultiplier(pck, tabFile), 4u);
	EXPECT_EQ(tabFile.tellg(), std::streampos(2));
	uint32_t entry = 0;
	// The guess has to read the end of the TAB. A normal read afterwards shows that the stream is
	// still usable, not just back in position.
	tabFile.seekg(4);
	ASSERT_TRUE(tabFile.readule32(entry));
	EXPECT_EQ(entry, 200u);

	auto shortTab = mount.fs().open("short.tab");
	LogCapture log;
	EXPECT_EQ(guessTabMultiplier(pck, shortTab), 0u);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Tab size 3 too small for a single entry?"));
}
