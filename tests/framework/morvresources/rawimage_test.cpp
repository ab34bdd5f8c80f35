/*
 * Writes small raw files into a mounted directory, loads them as images, image sets or palettes,
 * and compares the result with values worked out from the known bytes. A raw image carries no
 * header, so the caller's size alone decides how the bytes are cut up, and several cases give a
 * size that disagrees with the file's length. Failed loads give a null result, and the image tests
 * also look for the logged message, so the LogCapture has to exist before the load.
 */
#include "framework/morvresources/rawimage.h"
#include "support/classic_formats.h"
#include "support/logcapture.h"
#include "support/mounteddir.h"
#include <gtest/gtest.h>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{

// Byte i holds i modulo 256, so a pixel's value tells its file offset as long as that offset stays
// below 256.
Bytes counting(size_t n)
{
	Bytes b(n);
	for (size_t i = 0; i < n; i++)
		b[i] = static_cast<unsigned char>(i);
	return b;
}

} // namespace

TEST(RawImage, LoadsHeaderlessIndicesOfTheGivenSize)
{
	struct Case
	{
		const char *name;
		size_t fileSize;
		Vec2<int> size;
		bool loads;
		LogLevel level;
		const char *message;
	};
	// With 90 bytes for {10,10} nine rows are complete, so the first missing pixel is {0,9}. With
	// a width of 100000 the 100 bytes all fall in row 0, so the reported pixel is {100,0}.
	const Case cases[] = {
	    {"exact", 100, {10, 10}, true, LogLevel::Nothing, nullptr},
	    {"longer file warns and reads the start", 120, {10, 10}, true, LogLevel::Warning,
	     "has incorrect size for raw image of size {10,10}"},
	    {"shorter file fails at the first missing pixel", 90, {10, 10}, false, LogLevel::Error,
	     "Unexpected EOF in file \"img.raw\" at {0,9}"},
	    {"zero width", 100, {0, 10}, false, LogLevel::Warning, "Trying to read image of invalid size {0,10}"},
	    {"negative height", 100, {10, -1}, false, LogLevel::Warning, "Trying to read image of invalid size {10,-1}"},
	    {"far larger than the file is refused before allocating", 100, {100000, 100000}, false, LogLevel::Error,
	     "Unexpected EOF in file \"img.raw\" at {100,0}"},
	    {"wider than any image", 20000, {20000, 1}, false, LogLevel::Error, "larger than 16384"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		MountedDir mount;
		mount.write("img.raw", counting(c.fileSize));
		LogCapture log;
		auto img = RawImage::load(mount.fs(), "img.raw", c.size);
		ASSERT_EQ(bool(img), c.loads);
		if (c.message)
			EXPECT_TRUE(log.contains(c.level, c.message));
		else
			EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0u);
		if (img)
		{
			ASSERT_EQ(img->size, Vec2<unsigned>(c.size));
			for (unsigned i = 0; i < 100; i++)
				ASSERT_EQ(img->data[i], i);
			EXPECT_EQ(img->bounds, Rect<unsigned>(0, 0, 10, 10));
		}
	}
	MountedDir mount;
	LogCapture log;
	EXPECT_FALSE(RawImage::load(mount.fs(), "missing.raw", {1, 1}));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Failed to open file \"missing.raw\""));
}

TEST(RawImage, SetsHoldAsManyWholeImagesAsTheFile)
{
	MountedDir mount;
	mount.write("set.raw", counting(200));
	{
		LogCapture log;
		auto set = RawImage::loadSet(mount.fs(), "set.raw", {8, 8});
		ASSERT_TRUE(set);
		EXPECT_TRUE(log.contains(LogLevel::Warning, "has incorrect size for raw images of size {8,8}"));
		// 200 bytes hold three images of 64 bytes; the 8 bytes left over cause the warning and
		// belong to no image.
		ASSERT_EQ(set->images.size(), 3u);
		EXPECT_EQ(set->maxSize, Vec2<unsigned>(8, 8));
		for (unsigned i = 0; i < 3; i++)
		{
			auto img = std::dynamic_pointer_cast<PaletteImage>(set->images[i]);
			ASSERT_TRUE(img);
			EXPECT_EQ(img->indexInSet, i);
			EXPECT_EQ(img->owningSet.lock(), set);
			// Image i starts at offset i * 64. The last one ends at offset 191, so the expected
			// values don't wrap.
			EXPECT_EQ(img->data[0], i * 64);
			EXPECT_EQ(img->data[63], i * 64 + 63);
		}
	}
	{
		LogCapture log;
		EXPECT_FALSE(RawImage::loadSet(mount.fs(), "set.raw", {8, 0}));
		EXPECT_TRUE(log.contains(LogLevel::Warning, "Trying to read images of invalid size {8,0}"));
	}
	{
		// Images larger than the file: an empty set, nothing allocated.
		LogCapture log;
		auto set = RawImage::loadSet(mount.fs(), "set.raw", {100000, 100000});
		ASSERT_TRUE(set);
		EXPECT_TRUE(set->images.empty());
	}
}

TEST(RawPalette, ScalesSixBitComponentsAndClearsEntryZero)
{
	MountedDir mount;
	std::vector<std::array<uint8_t, 3>> entries(256, {1, 2, 3});
	// Entry 0 gets the same components as entry 5, so only its position can explain why it loads
	// as transparent black.
	entries[0] = {63, 32, 0};
	entries[5] = {63, 32, 0};
	entries[6] = {0, 16, 31};
	mount.write("pal.dat", encodeRawPalette(entries));
	auto palette = loadRawPalette(mount.fs(), "pal.dat");
	ASSERT_TRUE(palette);
	ASSERT_EQ(palette->colours.size(), 256u);
	EXPECT_EQ(palette->colours[0], Colour(0, 0, 0, 0));
	// A component v becomes v * 4 + v / 16: 32 gives 128 + 2 = 130, and 63 gives 252 + 3 = 255.
	EXPECT_EQ(palette->colours[5], Colour(255, 130, 0, 255));
	EXPECT_EQ(palette->colours[6], Colour(0, 65, 125, 255));
	EXPECT_EQ(palette->colours[1], Colour(4, 8, 12, 255));

	// A short file gives a short palette: file size / 3 entries.
	mount.write("short.dat", Bytes{9, 9, 9, 10, 20, 30, 40});
	auto shortPalette = loadRawPalette(mount.fs(), "short.dat");
	ASSERT_TRUE(shortPalette);
	// Seven bytes make two entries; the seventh byte is dropped.
	ASSERT_EQ(shortPalette->colours.size(), 2u);
	EXPECT_EQ(shortPalette->colours[1], Colour(40, 81, 121, 255));

	LogCapture log;
	EXPECT_FALSE(loadRawPalette(mount.fs(), "missing.dat"));
}
