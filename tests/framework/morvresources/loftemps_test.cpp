/*
 * Checks the reading of voxel slices, one-bit pictures held in a DAT file and located by a TAB
 * file. Slices are built either by an encoder from pictures or by hand from 32-bit words, then
 * loaded through LOFTemps and read back bit by bit. The hand-made files pin down the byte and bit
 * order and the padding of rows. The rest covers damaged input, where a bad slice is logged and
 * leaves an empty place, while an unreadable file gives no slices at all.
 */
#include "framework/morvresources/loftemps.h"
#include "support/classic_formats.h"
#include "support/logcapture.h"
#include "support/mounteddir.h"
#include <gtest/gtest.h>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{

// A DAT file given word by word, with a TAB of the given entries.
LofTempsFiles handMade(const std::vector<uint32_t> &words, const std::vector<uint32_t> &entries = {0})
{
	// Entries count 32-bit words, not bytes: entry 3 means byte 12 of the DAT. The default single
	// entry 0 suits a file with one slice at its start.
	LofTempsFiles files;
	for (uint32_t w : words)
		appendLE32(files.dat, w);
	for (uint32_t e : entries)
		appendLE32(files.tab, e);
	return files;
}

// Each row starts one pixel further right than the row above, until the step is reached. With a
// width of 8 and a step of 2, row 0 sets x = 0, 2, 4, 6 and row 1 sets 1, 3, 5, 7, so neighbouring
// rows that are swapped or shifted show up.
VoxelPicture diagonalPicture(uint32_t width, uint32_t height, uint32_t step)
{
	VoxelPicture picture(width, height);
	for (uint32_t y = 0; y < height; y++)
		for (uint32_t x = y % step; x < width; x += step)
			picture.set(x, y, true);
	return picture;
}

} // namespace

TEST(LOFTemps, SlicesRoundTripThroughTheFileSystem)
{
	// The widths cover a row shorter than one 32-bit word, exactly one word, one word and a
	// further byte, and three whole words.
	const std::vector<VoxelPicture> pictures = {diagonalPicture(8, 3, 2), diagonalPicture(32, 32, 5),
	                                            diagonalPicture(40, 7, 3), diagonalPicture(96, 2, 7)};
	auto files = encodeLofTemps(pictures);
	MountedDir mount;
	mount.write("loftemps.dat", files.dat);
	mount.write("loftemps.tab", files.tab);
	auto dat = mount.fs().open("loftemps.dat");
	auto tab = mount.fs().open("loftemps.tab");
	LogCapture log;
	LOFTemps temps(dat, tab);
	ASSERT_EQ(temps.getSliceCount(), pictures.size());
	EXPECT_TRUE(log.contains(LogLevel::Info, "Read voxel slice of size {40,7}"));
	for (unsigned i = 0; i < pictures.size(); i++)
	{
		SCOPED_TRACE(i);
		auto slice = temps.getSlice(i);
		ASSERT_TRUE(slice);
		const auto &picture = pictures[i];
		ASSERT_EQ(slice->getSize(), Vec2<int>(picture.width, picture.height));
		for (uint32_t y = 0; y < picture.height; y++)
			for (uint32_t x = 0; x < picture.width; x++)
				ASSERT_EQ(slice->getBit({int(x), int(y)}), picture.get(x, y)) << x << "," << y;
	}
	// Index 4 is the first one past the end of four slices. It gives a null pointer and an error
	// in the log.
	EXPECT_FALSE(temps.getSlice(4));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Requested slice 4 - only 4 in file"));
}

TEST(LOFTemps, WordsAreLittleEndianAndReadMostSignificantBitFirst)
{
	// 32 x 1: one word, bit 31 is x = 0 and bit 0 is x = 31.
	{
		LOFTemps temps(handMade({32, 1, 0x80000001}).dat, handMade({32, 1, 0x80000001}).tab);
		auto slice = temps.getSlice(0);
		ASSERT_TRUE(slice);
		for (int x = 0; x < 32; x++)
			EXPECT_EQ(slice->getBit({x, 0}), x == 0 || x == 31) << x;
	}
	// The word's bytes on file are least significant first.
	{
		auto files = handMade({8, 1});
		// These bytes form the word 0x41000000. Its top byte is 01000001 in binary, and with bit
		// 31 as x = 0 the set pixels are x = 1 and x = 7.
		files.dat.insert(files.dat.end(), {0x00, 0x00, 0x00, 0x41});
		LOFTemps temps(files.dat, files.tab);
		auto slice = temps.getSlice(0);
		ASSERT_TRUE(slice);
		for (int x = 0; x < 8; x++)
			EXPECT_EQ(slice->getBit({x, 0}), x == 1 || x == 7) << x;
	}
	// 40 x 2: two words a row; bits 40-63 of a row are ignored and do not spill into the next.
	{
		auto files = handMade({40, 2, 0xFFFFFFFF, 0xFFFFFFFF, 0x80000000, 0x00000000});
		LOFTemps temps(files.dat, files.tab);
		auto slice = temps.getSlice(0);
		ASSERT_TRUE(slice);
		for (int x = 0; x < 40; x++)
		{
			EXPECT_TRUE(slice->getBit({x, 0})) << x;
			EXPECT_EQ(slice->getBit({x, 1}), x == 0) << x;
		}
	}
}

TEST(LOFTemps, BadSlicesAreLoggedAndKeepTheirPlace)
{
	struct Case
	{
		const char *name;
		LofTempsFiles files;
		const char *message;
	};
	// Every DAT holds one good 8 x 1 slice at word 0; entry 1 is the bad one.
	const std::vector<uint32_t> good = {8, 1, 0xFF000000};
	// Appends the bad words after the three good ones, so the second slice begins at word 3.
	auto with = [&good](std::vector<uint32_t> bad) {
		std::vector<uint32_t> words = good;
		words.insert(words.end(), bad.begin(), bad.end());
		return handMade(words, {0, 3});
	};
	// Entry 1000 is byte 4000, past the end. Entry 3 after only three words is exactly the end:
	// seeking there works and the first read fails. A 64 x 3 slice needs two words a row, six in
	// all; with three given, row 0 is complete and row 1 lacks its second word, hence {32,1}. The
	// huge width is a multiple of 8, so the alignment check is not what refuses it.
	const Case cases[] = {
	    {"offset past the end", handMade(good, {0, 1000}), "Seeking beyond end of file reading offset 4000"},
	    {"no width", handMade(good, {0, 3}), "Failed to read width"},
	    {"no height", with({8}), "Failed to read height"},
	    {"width not a multiple of 8", with({12, 1, 0}), "Non-8-bit-aligned width: 12"},
	    {"rows missing", with({64, 3, 1, 2, 3}), "Failed to read bitmask at {32,1}"},
	    {"huge size is refused before allocating", with({0x7FFFFFF8, 0x7FFFFFFF}), "larger than"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		LogCapture log;
		LOFTemps temps(c.files.dat, c.files.tab);
		EXPECT_TRUE(log.contains(LogLevel::Error, c.message));
		// The bad slice still counts, which keeps the indices of other slices equal to their TAB
		// positions.
		ASSERT_EQ(temps.getSliceCount(), 2u);
		auto first = temps.getSlice(0);
		ASSERT_TRUE(first);
		// The good row is 0xFF000000, so x = 7 is the last of its eight set pixels.
		EXPECT_TRUE(first->getBit({7, 0}));
		EXPECT_FALSE(temps.getSlice(1));
	}
}

TEST(LOFTemps, UnreadableFilesGiveNoSlices)
{
	MountedDir mount;
	mount.write("a.dat", handMade({8, 1, 0}).dat);
	mount.write("a.tab", handMade({8, 1, 0}).tab);
	struct Case
	{
		const char *dat;
		const char *tab;
		const char *message;
	};
	for (const Case &c : {Case{"a.dat", "missing.tab", "Invalid TAB file"}, Case{"missing.dat", "a.tab", "Invalid DAT file"}})
	{
		SCOPED_TRACE(c.message);
		auto dat = mount.fs().open(c.dat);
		auto tab = mount.fs().open(c.tab);
		LogCapture log;
		LOFTemps temps(dat, tab);
		EXPECT_EQ(temps.getSliceCount(), 0u);
		EXPECT_TRUE(log.contains(LogLevel::Error, c.message));
	}
	// A TAB that ends inside an entry reads the whole entries only.
	auto files = handMade({8, 1, 0x01000000});
	// The TAB is now 5 bytes long: one entry of 4 bytes and a stray byte that is ignored.
	files.tab.push_back(0);
	LOFTemps temps(files.dat, files.tab);
	EXPECT_EQ(temps.getSliceCount(), 1u);
}
