/*
 * Checks PCX decoding in two roles, as a picture loader and as a palette reader, on files built in
 * memory. The tests rely on the format's layout: a 128-byte header, run-length coded rows, then an
 * identifier byte and 768 palette bytes at the very end. Broken files come from changed encoder
 * options, from header bytes overwritten at their offsets, or from picture data spliced between
 * header and palette. The two roles treat index 0 differently: it is opaque in a picture and
 * transparent in a loaded palette.
 */
#include "framework/imageloader/pcx.h"
#include "framework/imageloader_interface.h"
#include "support/classic_formats.h"
#include "support/logcapture.h"
#include "support/mounteddir.h"
#include <gtest/gtest.h>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{

// Red equals the index, so each entry is unique; blue wraps, making entry 40 (40, 215, 24).
std::vector<Colour> testPalette()
{
	std::vector<Colour> palette(256);
	for (unsigned i = 0; i < 256; i++)
		palette[i] = Colour(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7));
	return palette;
}

std::shared_ptr<RGBImage> loadThroughFactory(MountedDir &mount, const std::string &path)
{
	auto loader = PCXImageLoaderFactory().create();
	EXPECT_EQ(loader->getName(), "pcx");
	auto file = mount.fs().open(path);
	EXPECT_TRUE(file);
	return std::dynamic_pointer_cast<RGBImage>(loader->loadImage(file));
}

// A PCX file whose picture data is given byte for byte.
Bytes pcxWithData(uint16_t width, uint16_t height, const Bytes &data)
{
	// The encoded picture supplies only the header and the palette; its own data is left out, so
	// the given bytes need not match the stated size.
	auto file = encodePcx(IndexedPicture(width, height, 1), testPalette());
	Bytes out(file.begin(), file.begin() + 128);
	out.insert(out.end(), data.begin(), data.end());
	// 769 is the identifier byte plus 256 entries of three bytes.
	out.insert(out.end(), file.end() - 769, file.end());
	return out;
}

} // namespace

TEST(PcxLoader, DecodesThroughItsOwnOpaquePalette)
{
	// Long runs, indices that need a run byte, and an offset picture origin.
	IndexedPicture picture = patternPicture(640, 480, 7);
	// A run byte counts to 63 at most, so 200 equal pixels need several runs. Index 250 is also
	// above 0xBF, so even a single pixel of it must be written as a run, 0xC1 0xFA.
	for (unsigned x = 0; x < 200; x++)
		picture.set(x, 3, 250);
	MountedDir mount;
	PcxOptions options;
	// Width is Xmax - Xmin + 1, and height likewise, so a loader that ignored the origin would not
	// arrive at 640 by 480.
	options.xMin = 5;
	options.yMin = 9;
	mount.write("pic.pcx", encodePcx(picture, testPalette(), options));
	auto img = loadThroughFactory(mount, "pic.pcx");
	ASSERT_TRUE(img);
	ASSERT_EQ(img->size, Vec2<unsigned>(640, 480));
	const auto palette = testPalette();
	for (unsigned y = 0; y < 480; y++)
		for (unsigned x = 0; x < 640; x++)
		{
			const Colour expected = palette[picture.at(x, y)];
			ASSERT_EQ(img->data[y * 640 + x], expected) << x << "," << y;
		}
	// Index 0 is opaque in a PCX picture.
	EXPECT_EQ(img->data[0].a, 255);
}

TEST(PcxLoader, RunBytes)
{
	struct Case
	{
		const char *name;
		Bytes data;
		std::vector<uint8_t> expected; // 4 x 2 indices
	};
	// A byte with its top two bits set is a run: the low six bits are the count and the next byte
	// is the index. So 0xC3, 7 gives three sevens, and 0xC0, 99 uses up the 99 without writing it.
	// In the last case 0xC5 asks for five pixels where the row has room for three; the other two
	// are dropped and do not spill into the next row.
	const Case cases[] = {
	    {"0xC3 writes three pixels", {0xC3, 7, 8, /**/ 0xC4, 9}, {7, 7, 7, 8, 9, 9, 9, 9}},
	    {"0xC0 writes nothing", {0xC0, 99, 1, 2, 3, 4, /**/ 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
	    {"a run stops at the end of its row", {1, 0xC5, 2, /**/ 3, 3, 3, 3}, {1, 2, 2, 2, 3, 3, 3, 3}},
	};
	const auto palette = testPalette();
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		auto img = loadPCXImage(pcxWithData(4, 2, c.data), "run.pcx");
		ASSERT_TRUE(img);
		for (unsigned i = 0; i < 8; i++)
			EXPECT_EQ(img->data[i], palette[c.expected[i]]) << i;
	}
}

TEST(PcxLoader, RefusesWhatIsNotAnEightBitRunLengthPcx)
{
	const IndexedPicture picture(4, 2, 3);
	// Starts from default options each time, so a case differs from a good file in one field and
	// its refusal can be put down to that field.
	auto with = [&](auto change) {
		PcxOptions options;
		change(options);
		return encodePcx(picture, testPalette(), options);
	};
	auto good = encodePcx(picture, testPalette());
	Bytes inverted = good;
	// The header holds two-byte numbers, low byte first: Xmin at 4, Xmax at 8 and Ymax at 10. Here
	// the width works out as 0 - 2 + 1 = -1.
	inverted[8] = 0; // Xmax 0 with Xmin 2
	inverted[4] = 2;
	// A 16,000-pixel square in a file of a few bytes of picture data.
	Bytes huge = good;
	// 16000 is 0x3E80, stored as 80 3E. The sides stay under the limit of 16384, so the refusal
	// has to come from the data running out.
	huge[8] = huge[10] = 16000 & 0xFF;
	huge[9] = huge[11] = 16000 >> 8;
	Bytes tooWide = good;
	tooWide[8] = 20000 & 0xFF; // 20,000 x 1, which the data could hold
	tooWide[9] = 20000 >> 8;
	tooWide[10] = tooWide[11] = 0;
	struct Case
	{
		const char *name;
		Bytes file;
		LogLevel level;
		const char *message;
	};
	// 895 is one byte short of the smallest size accepted, 128 + 768. Its bytes are all 10, the
	// valid PCX identifier, so only the size can be at fault. The messages print header bytes in
	// hex, hence 0b for 11.
	const Case cases[] = {
	    {"too small", Bytes(895, 10), LogLevel::Info, "size 895 too small for PCX header + palette"},
	    {"identifier", with([](PcxOptions &o) { o.identifier = 11; }), LogLevel::Info, "invalid PCX identifier 0b"},
	    {"encoding", with([](PcxOptions &o) { o.encoding = 0; }), LogLevel::Warning, "invalid PCX Encoding 00"},
	    {"bits per pixel", with([](PcxOptions &o) { o.bitsPerPixel = 4; }), LogLevel::Warning,
	     "invalid PCX BitsPerPixel 04"},
	    {"bit planes", with([](PcxOptions &o) { o.bitPlanes = 3; }), LogLevel::Warning, "invalid PCX NumBitPlanes 03"},
	    {"palette identifier", with([](PcxOptions &o) { o.paletteIdentifier = 0xAB; }), LogLevel::Warning,
	     "invalid PCX palette identifier byte ab"},
	    {"Xmax below Xmin", inverted, LogLevel::Error, "empty PCX picture"},
	    {"larger than its data", huge, LogLevel::Warning, "Unexpected EOF reading PCX file \"bad.pcx\""},
	    {"wider than any image", tooWide, LogLevel::Error, "larger than 16384"},
	    {"ends inside a run", {}, LogLevel::Warning,
	     "Unexpected EOF reading PCX file \"bad.pcx\""},
	};
	// Copied rather than referenced, because the last case builds its file inside the loop and the
	// table is const.
	for (auto c : cases)
	{
		SCOPED_TRACE(c.name);
		if (std::string(c.name) == "ends inside a run")
		{
			// 896 bytes: the header (its last byte doubling as the palette identifier),
			// one literal pixel, zero-count runs, then a last run byte without its index.
			c.file = encodePcx(IndexedPicture(64, 64, 1), testPalette());
			c.file.resize(128);
			c.file[127] = 12;
			c.file.push_back(1);
			// Each zero-count run takes two bytes, so 766 of them pair up as 383 runs that write
			// nothing. The number must stay even, or the final 0xC1 would be read as an index
			// instead of as a run byte.
			for (unsigned i = 0; i < 766; i++)
				c.file.push_back(0xC0);
			c.file.push_back(0xC1);
			ASSERT_EQ(c.file.size(), 896u);
		}
		LogCapture log;
		EXPECT_FALSE(loadPCXImage(c.file, "bad.pcx"));
		EXPECT_TRUE(log.contains(c.level, c.message));
	}
}

TEST(PcxLoader, PictureDataMayRunIntoThePalette)
{
	// 2 x 1 picture: the second pixel's run byte is the palette identifier's
	// predecessor; decoding stops when the picture is complete, wherever that is.
	auto good = encodePcx(IndexedPicture(2, 1, 5), testPalette());
	Bytes file(good.begin(), good.begin() + 128);
	file.push_back(5);
	// The file is 898 bytes long, which puts the identifier at offset 129, right after the single
	// pixel. Its value 12 is below 0xC0 and so decodes as a plain pixel.
	file.insert(file.end(), good.end() - 769, good.end());
	auto img = loadPCXImage(file, "short.pcx");
	ASSERT_TRUE(img);
	EXPECT_EQ(img->data[0], testPalette()[5]);
	// The second pixel is the palette identifier byte 12.
	EXPECT_EQ(img->data[1], testPalette()[12]);
}

TEST(PcxPalette, ReadsTheLast768BytesWithEntryZeroTransparent)
{
	MountedDir mount;
	auto file = encodePcx(IndexedPicture(3, 3, 1), testPalette());
	mount.write("a.pcx", file);
	mount.write("b.pcx.bak", file);
	// The palette identifier byte is not tested by the palette reader.
	auto noIdentifier = file;
	// Clears the byte just before the palette, which would make the picture loader refuse the
	// file.
	noIdentifier[noIdentifier.size() - 769] = 0;
	mount.write("c.pcx", noIdentifier);
	auto fourBit = file;
	// Offset 3 holds the bits per pixel.
	fourBit[3] = 4;
	mount.write("d.pcx", fourBit);
	mount.write("e.pcx", Bytes(800, 10));

	for (const char *path : {"a.pcx", "A.PcX", "c.pcx"})
	{
		SCOPED_TRACE(path);
		// Upper-case virtual paths only exist on case-sensitive mounts; use the real name.
		const std::string real = std::string(path) == "A.PcX" ? "a.pcx" : path;
		// Written just before it is loaded, so this round shows that the extension is matched
		// without regard to case.
		if (std::string(path) == "A.PcX")
			mount.write("A.PcX", file);
		LogCapture log;
		auto palette = loadPCXPalette(mount.fs(), std::string(path) == "A.PcX" ? path : real);
		ASSERT_TRUE(palette);
		ASSERT_EQ(palette->colours.size(), 256u);
		// The file's own entry 0 is (0, 255, 0), so all zeros means that the reader replaced it.
		EXPECT_EQ(palette->colours[0], Colour(0, 0, 0, 0));
		EXPECT_EQ(palette->colours[1], testPalette()[1]);
		EXPECT_EQ(palette->colours[255], testPalette()[255]);
	}
	struct Case
	{
		const char *path;
		const char *message;
	};
	// The first file has valid contents and is turned away for its name alone, and a bare "pcx"
	// does not count as an extension. The other three pass the name test and fail on opening, on
	// depth and on size.
	const Case cases[] = {
	    {"b.pcx.bak", "Skipping file \"b.pcx.bak\" as it doesn't look like a .pcx"},
	    {"pcx", "Skipping file \"pcx\""},
	    {"missing.pcx", "File \"missing.pcx\" failed to be opened"},
	    {"d.pcx", "File \"d.pcx\" has non-8-bit image"},
	    {"e.pcx", "File \"e.pcx\" has size 800 - too small for header and palette"},
	};
	for (const auto &c : cases)
	{
		LogCapture log;
		EXPECT_FALSE(loadPCXPalette(mount.fs(), c.path));
		EXPECT_TRUE(log.contains(LogLevel::Info, c.message)) << c.path;
	}
}
