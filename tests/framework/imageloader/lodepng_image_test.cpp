/*
 * Checks the PNG loader and writer against pictures computed in memory, so the expected pixels
 * come from the same helpers as the input. Encoded bytes either go into a MountedDir and come back
 * through the loader's factory, or go straight to loadPNGImage. A refusal has to show twice, as a
 * null or false result and as a particular log record, so a LogCapture is set up before the call
 * under test. The last test treats pictures as palettes, taking their pixels in row order as
 * colours.
 */
#include "framework/imageloader/lodepng_image.h"
#include "framework/imageloader_interface.h"
#include "framework/palette.h"
#include "support/classic_formats.h"
#include "support/logcapture.h"
#include "support/mounteddir.h"
#include "support/pngfiles.h"
#include <gtest/gtest.h>
#include <lodepng.h>
#include <sstream>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{

// Red equals the index, so no two entries are alike and a wrong lookup shows. The other channels
// wrap at 256: entry 100 is (100, 155, 44, 244), as 300 becomes 44. Only entry 0 has zero alpha;
// the rest lie between 200 and 255, so lost alpha shows too.
std::shared_ptr<Palette> rampPalette(unsigned count = 256)
{
	auto palette = std::make_shared<Palette>(count);
	for (unsigned i = 0; i < count; i++)
		palette->colours[i] = Colour(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
		                             static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i == 0 ? 0 : 200 + i % 56));
	return palette;
}

// Alpha gives the column and green the row, so pixels stay distinct up to 256 by 256 and a swapped
// or shifted row cannot pass. Pixel (8, 1) is (72, 5, 9, 247).
std::shared_ptr<RGBImage> gradient(unsigned width, unsigned height)
{
	auto img = std::make_shared<RGBImage>(Vec2<unsigned>{width, height});
	for (unsigned y = 0; y < height; y++)
		for (unsigned x = 0; x < width; x++)
			img->data[y * width + x] = Colour(static_cast<uint8_t>(x * 9), static_cast<uint8_t>(y * 5),
			                                  static_cast<uint8_t>(x + y), static_cast<uint8_t>(255 - x));
	return img;
}

// Uses EXPECT because the ASSERT macros need a function returning void; after a failed write the
// caller still gets whatever bytes reached the stream.
Bytes writeRGB(const std::shared_ptr<RGBImage> &img)
{
	std::ostringstream out;
	EXPECT_TRUE(LodepngImageWriterFactory().create()->writeImage(img, out));
	const std::string s = out.str();
	return Bytes(s.begin(), s.end());
}

// The result is null both when loading fails and when the loader returns some other image type, so
// callers must test it before use.
std::shared_ptr<RGBImage> loadThroughFactory(MountedDir &mount, const std::string &path)
{
	auto loader = LodepngImageLoaderFactory().create();
	EXPECT_EQ(loader->getName(), "lodepng");
	auto file = mount.fs().open(path);
	EXPECT_TRUE(file);
	return std::dynamic_pointer_cast<RGBImage>(loader->loadImage(file));
}

// Sets the header's width and height and mends the header's checksum.
Bytes withHeaderSize(Bytes png, uint32_t width, uint32_t height)
{
	// PNG stores these numbers with the high byte first: a width of 20000 (0x4E20) becomes 00 00
	// 4E 20 at offsets 16 to 19. The height follows at 20.
	for (int i = 0; i < 4; i++)
	{
		png[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
		png[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
	}
	// The checksum covers the four-byte chunk type at offset 12 and the 13 header bytes after it,
	// 17 in all. Left stale, it would make the file invalid for a reason other than its size.
	const unsigned crc = lodepng_crc32(png.data() + 12, 17);
	for (int i = 0; i < 4; i++)
		png[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
	return png;
}

} // namespace

TEST(LodepngImage, PalettePngsLoadAsTrueColour)
{
	const auto picture = patternPicture(21, 13, 11);
	auto palette = rampPalette();
	MountedDir mount;
	mount.write("indexed.png", encodePalettePng(picture, palette->colours));
	LogCapture log;
	auto img = loadThroughFactory(mount, "indexed.png");
	ASSERT_TRUE(img);
	// The record names the format stored in the file, palette with 8 bits, although the image
	// handed back is true colour.
	EXPECT_TRUE(log.contains(LogLevel::Info, "Loading PNG \"indexed.png\" size {21,13} - colour mode 3 depth 8"));
	ASSERT_EQ(img->size, Vec2<unsigned>(21, 13));
	for (unsigned i = 0; i < 21 * 13; i++)
		ASSERT_EQ(img->data[i], palette->colours[picture.pixels[i]]) << i;
}

TEST(LodepngImage, PaletteImagesAreWrittenThroughTheirPalette)
{
	auto indexed = std::make_shared<PaletteImage>(Vec2<unsigned>{21, 13});
	const auto picture = patternPicture(21, 13, 12);
	// std::copy does not check the destination, so the picture and the image must have the same
	// dimensions, here 273 pixels.
	std::copy(picture.pixels.begin(), picture.pixels.end(), indexed->data.get());
	auto palette = rampPalette();
	std::ostringstream out;
	LogCapture log;
	ASSERT_TRUE(LodepngImageWriterFactory().create()->writeImage(indexed, out, palette));
	EXPECT_TRUE(log.contains(LogLevel::Info, "Successfully wrote palette PNG image"));
	const std::string s = out.str();
	// Loading resolves the indices again, so a palette stored in the wrong order or without its
	// alpha would show up as wrong colours.
	auto img = loadPNGImage(Bytes(s.begin(), s.end()), "written.png");
	ASSERT_TRUE(img);
	ASSERT_EQ(img->size, Vec2<unsigned>(21, 13));
	for (unsigned i = 0; i < 21 * 13; i++)
		ASSERT_EQ(img->data[i], palette->colours[picture.pixels[i]]) << i;
}

TEST(LodepngImage, TrueColourPicturesRoundTrip)
{
	auto original = gradient(17, 9);
	MountedDir mount;
	mount.write("rgb.png", writeRGB(original));
	auto img = loadThroughFactory(mount, "rgb.png");
	ASSERT_TRUE(img);
	ASSERT_EQ(img->size, original->size);
	for (unsigned i = 0; i < 17 * 9; i++)
		ASSERT_EQ(img->data[i], original->data[i]) << i;
}

TEST(LodepngImage, BadFilesAreRefused)
{
	const Bytes good = writeRGB(gradient(6, 4));
	// The closing IEND chunk takes 12 bytes, so dropping 20 also damages the chunk before it,
	// while the header stays readable.
	Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() - 20));
	struct Case
	{
		const char *name;
		Bytes bytes;
		LogLevel level;
		const char *message;
	};
	// The messages tell how far each file gets. A width of 20000 breaks the limit of 16384 per
	// side; 16000 by 16000 keeps within it and fails only because the data belongs to a 6 by 4
	// picture.
	const Case cases[] = {
	    {"not a PNG", Bytes(100, 'x'), LogLevel::Info, "Failed to read PNG headers from \"bad.png\""},
	    {"empty", Bytes(), LogLevel::Info, "Failed to read PNG headers from \"bad.png\""},
	    {"cut short", truncated, LogLevel::Info, "Failed to load image bad.png (not a PNG?)"},
	    {"header larger than any image", withHeaderSize(good, 20000, 4), LogLevel::Error, "larger than 16384"},
	    {"header claims more than the data holds", withHeaderSize(good, 16000, 16000), LogLevel::Info,
	     "Failed to load image bad.png"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		// One capture per case: the first two expect the same message, so a shared one would let
		// the second pass on the first's record.
		LogCapture log;
		EXPECT_FALSE(loadPNGImage(c.bytes, "bad.png"));
		EXPECT_TRUE(log.contains(c.level, c.message));
	}
}

TEST(LodepngImage, WriterRefusals)
{
	auto indexed = std::make_shared<PaletteImage>(Vec2<unsigned>{4, 4});
	{
		std::ostringstream out;
		LogCapture log;
		EXPECT_FALSE(LodepngImageWriterFactory().create()->writeImage(indexed, out, rampPalette(255)));
		EXPECT_TRUE(log.contains(LogLevel::Warning, "Only 256 colour palettes supported (got 255)"));
		// The palette's size has to be checked before any output, since a refused write must leave
		// the stream untouched.
		EXPECT_TRUE(out.str().empty());
	}
	{
		std::ostringstream out;
		// With badbit set every write to the stream fails, while the picture itself is valid, so
		// the failure comes from the output side.
		out.setstate(std::ios::badbit);
		LogCapture log;
		EXPECT_FALSE(LodepngImageWriterFactory().create()->writeImage(gradient(3, 3), out));
		EXPECT_TRUE(log.contains(LogLevel::Warning, "Failed to write"));
		EXPECT_TRUE(log.contains(LogLevel::Warning, "bytes to stream"));
	}
	EXPECT_EQ(LodepngImageWriterFactory().create()->getName(), "lodepng");
}

// Only the pixel total counts, not the shape: 16 by 16 and 32 by 8 both give 256 entries, while 16
// by 15 gives 240 and is refused.
TEST(PngPalette, TakesPicturesOfExactly256Pixels)
{
	MountedDir mount;
	auto square = gradient(16, 16);
	mount.write("square.png", writeRGB(square));
	mount.write("wide.png", writeRGB(gradient(32, 8)));
	mount.write("short.png", writeRGB(gradient(16, 15)));
	mount.write("junk.png", Bytes(64, 1));

	auto palette = loadPNGPalette(mount.fs(), "square.png");
	ASSERT_TRUE(palette);
	ASSERT_EQ(palette->colours.size(), 256u);
	for (unsigned i = 0; i < 256; i++)
		ASSERT_EQ(palette->colours[i], square->data[i]) << i; // alpha included
	auto wide = loadPNGPalette(mount.fs(), "wide.png");
	ASSERT_TRUE(wide);
	// Entry 40 is column 8 of row 1 in a picture 32 wide, which shows that rows are read one after
	// another.
	EXPECT_EQ(wide->colours[40], gradient(32, 8)->data[40]);

	struct Case
	{
		const char *path;
		LogLevel level;
		const char *message;
	};
	const Case cases[] = {
	    {"short.png", LogLevel::Warning,
	     "PNG \"short.png\" size {16,15} too large for palette (must be 256 pixels total)"},
	    {"missing.png", LogLevel::Info, "Failed to open file \"missing.png\" - skipping"},
	    {"junk.png", LogLevel::Info, "Failed to read PNG headers from \"junk.png\""},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.path);
		LogCapture log;
		EXPECT_FALSE(loadPNGPalette(mount.fs(), c.path));
		EXPECT_TRUE(log.contains(c.level, c.message));
	}
}
