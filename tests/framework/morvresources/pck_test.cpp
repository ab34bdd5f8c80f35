/*
 * Checks the decoding of image packs from memory, without a file system. Helpers build records for
 * run-length, block-coded, shadow and strategy-map images, join them into a PCK and TAB pair, and
 * compare the decoded pixels with the source pictures. Some tests call a single decoder directly
 * with a reader, others go through the PCKLoader entry points and also look at image order,
 * bounds, the largest size and the log. The kinds differ in how they treat damage: ordinary packs
 * keep an empty place, shadow packs are dropped whole, and strategy maps keep what was read.
 */
#include "framework/morvresources/pck.h"
#include "support/classic_formats.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{

// Only a view: the bytes must outlive it. Passing a temporary within a call works because the
// temporary lives until the end of the full expression.
std::span<const uint8_t> bytesOf(const Bytes &bytes) { return {bytes.data(), bytes.size()}; }

// Copies the block once into shared storage. The returned function owns a share of it, so it stays
// valid after the caller's block is gone, and repeated calls give the same data.
PckBlockDataSource blockSource(const Bytes &block)
{
	auto data = std::make_shared<const std::vector<uint8_t>>(block.begin(), block.end());
	return [data]() { return data; };
}

// For packs that need no block data; a null pointer stands for "not available".
const PckBlockDataSource noBlocks = []() { return PckBlockData(); };

// The dynamic cast gives null for a missing image as well as for one of another type, so both fail
// at the first check. A failed ASSERT leaves this helper only, and the calling test goes on.
void expectPixels(const std::shared_ptr<Image> &image, const IndexedPicture &picture)
{
	auto img = std::dynamic_pointer_cast<PaletteImage>(image);
	ASSERT_TRUE(img);
	ASSERT_EQ(img->size, Vec2<unsigned>(picture.width, picture.height));
	for (unsigned y = 0; y < picture.height; y++)
		for (unsigned x = 0; x < picture.width; x++)
			ASSERT_EQ(img->data[y * picture.width + x], picture.at(x, y)) << x << "," << y;
}

// The box PaletteImage::calculateBounds finds in a copy of the image's pixels.
Rect<unsigned> boundsOfPixels(const PaletteImage &img)
{
	// Works on a copy because calculateBounds overwrites the bounds, and those of the original are
	// what the result is compared with.
	PaletteImage copy(img.size);
	std::copy_n(img.data.get(), size_t(img.size.x) * img.size.y, copy.data.get());
	copy.calculateBounds();
	return copy.bounds;
}

// Calls the run-length decoder directly, doing the header work itself: the pixel data starts at
// byte 12, the width is at bytes 6 and 7 and the height at 10 and 11. The record must therefore
// hold at least 12 bytes.
std::shared_ptr<PaletteImage> decodeRunLength(const Bytes &record)
{
	ByteReader in(bytesOf(record), 12);
	// Low byte first: a width of 640 is stored as 0x80 0x02 and becomes 0x80 | 0x02 << 8, which is
	// 0x280.
	uint16_t w = static_cast<uint16_t>(record[6] | record[7] << 8);
	uint16_t h = static_cast<uint16_t>(record[10] | record[11] << 8);
	// The decoder says through this flag whether it worked out the bounds. When it did not, there
	// is nothing to compare.
	bool boundsCalculated = false;
	auto img = readPckCompression1(in, {w, h}, &boundsCalculated);
	// The box found while decoding is the one the pixels give.
	if (img && boundsCalculated)
	{
		EXPECT_EQ(img->bounds, boundsOfPixels(*img));
	}
	return img;
}

} // namespace

TEST(PckLoader, PacksRoundTripInEveryCompressionAndMultiplier)
{
	std::vector<IndexedPicture> pictures;
	// The remainder is taken before the addition. For i = 9 the width is 5 + 333 % 300 = 38 and
	// the height 3 + 99 % 90 = 12.
	for (unsigned i = 0; i < 12; i++)
		pictures.push_back(patternPicture(5 + i * 37 % 300, 3 + i * 11 % 90, i));
	// The whole canvas width, and spans that begin beyond x = 255.
	pictures.push_back(patternPicture(640, 4, 99));
	IndexedPicture farRight(400, 2);
	farRight.set(300, 0, 8);
	farRight.set(399, 1, 9);
	pictures.push_back(farRight);
	// A picture with a transparent border: its bounds shrink.
	IndexedPicture framed(20, 10);
	framed.set(3, 2, 9);
	framed.set(15, 7, 4);
	pictures.push_back(framed);

	for (auto compression : {PckCompression::RunLength, PckCompression::BlockCoded})
		for (unsigned multiplier : {4u, 1u})
		{
			Bytes block;
			auto pack = encodePck(pictures, compression, multiplier, &block);
			LogCapture log;
			auto set = PCKLoader::load(bytesOf(pack.pck), bytesOf(pack.tab), blockSource(block), "x.tab");
			ASSERT_TRUE(set);
			EXPECT_TRUE(log.contains(LogLevel::Info, format("with tab multiplier {0}", multiplier)));
			ASSERT_EQ(set->images.size(), pictures.size());
			// Width and height are maximised separately. Here the width 640 comes from one picture
			// and the height 91 from another (3 + 88 for i = 8), so the expected {640,91} is the
			// size of no single image.
			Vec2<unsigned> maxSize{0, 0};
			for (size_t i = 0; i < pictures.size(); i++)
			{
				expectPixels(set->images[i], pictures[i]);
				EXPECT_EQ(set->images[i]->bounds,
				          boundsOfPixels(*std::static_pointer_cast<PaletteImage>(set->images[i])));
				// The image refers back to its set through a weak pointer, so the two don't keep
				// each other alive.
				EXPECT_EQ(set->images[i]->owningSet.lock(), set);
				maxSize = glm::max(maxSize, set->images[i]->size);
			}
			EXPECT_EQ(set->maxSize, maxSize);
			// The last picture is the framed one. Its second corner is the last coloured pixel
			// itself, (15,7), not one past it.
			EXPECT_EQ(set->images.back()->bounds, Rect<unsigned>(3, 2, 15, 7));
			EXPECT_EQ(log.count(LogLevel::Warning), 0u);
		}
}

TEST(PckLoader, GuessesTheTabMultiplierFromTheLastEntry)
{
	struct Case
	{
		size_t tabSize;
		uint32_t lastEntry;
		uint64_t pckSize;
		unsigned expected;
	};
	// The multiplier is 4 when the last entry times 4 lies inside the PCK. With 1000 bytes, 249 *
	// 4 = 996 fits, while 250 * 4 = 1000 is already the end and gives 1. A TAB shorter than one
	// entry gives 0.
	const Case cases[] = {
	    {3, 0, 1000, 0},
	    {0, 0, 1000, 0},
	    {8, 200, 1000, 4},
	    {8, 250, 1000, 1},
	    {4, 249, 1000, 4},
	    // The product is taken in 32 bits: 0x40000001 * 4 wraps to 4.
	    {4, 0x40000001, 1000, 4},
	    // A TAB whose size is not a multiple of 4: its last 4 bytes are the entry.
	    {6, 300, 1000, 1},
	};
	for (const auto &c : cases)
	{
		Bytes tab(c.tabSize, 0);
		// Puts the last entry into the final four bytes, low byte first. For a TAB of 6 bytes
		// these are bytes 2 to 5, so the entry is not aligned.
		if (c.tabSize >= 4)
			for (int i = 0; i < 4; i++)
				tab[c.tabSize - 4 + i] = static_cast<unsigned char>(c.lastEntry >> (8 * i));
		LogCapture log;
		EXPECT_EQ(guessTabMultiplier(c.pckSize, bytesOf(tab)), c.expected) << c.lastEntry;
		if (c.expected == 0)
		{
			EXPECT_TRUE(log.contains(LogLevel::Warning, "too small for a single entry?"));
			// A multiplier of 0 makes the loader give up and return null, even for an empty TAB.
			EXPECT_FALSE(PCKLoader::load(bytesOf(Bytes(1000)), bytesOf(tab), noBlocks, "short.tab"));
			EXPECT_TRUE(log.contains(LogLevel::Warning, "Failed to guess tab file type for \"short.tab\""));
		}
	}
}

TEST(PckLoader, RunLengthRecordsOnThe640WideCanvas)
{
	struct Case
	{
		const char *name;
		Bytes record;
		bool decodes;
		std::vector<std::pair<Vec2<unsigned>, uint8_t>> pixels; // the only non-zero pixels
		const char *warning;
	};
	// A run's start counts pixels on a canvas 640 wide: 645 is row 1, column 5, and 1280 is row 2,
	// column 0. Column 5 lies outside an image 4 wide and is dropped rather than moved to the next
	// image row. In the last case the third byte would reach position 0 if start plus index were
	// taken in 32 bits, and a pixel would appear at (0,0).
	const Case cases[] = {
	    {"beyond the width does not wrap", pckRunLengthRecord(4, 4, {pckRun(645, {1, 2, 3})}), true, {}, nullptr},
	    {"column must match", pckRunLengthRecord(4, 4, {{645, 4, {1, 2, 3}}}), false, {},
	     "Header column 4 doesn't match skip column 5 (645 % 640)"},
	    {"end run first gives a blank image", pckRunLengthRecord(4, 4, {}), true, {}, nullptr},
	    {"a run crossing the canvas edge continues on the next canvas row",
	     pckRunLengthRecord(8, 2, {pckRun(5, [] {
		                               // Starting at 5, the first 635 bytes reach x = 639, the end
		                               // of canvas row 0. Bytes 635 and 636 then land at (0,1) and
		                               // (1,1). Of the first row only x = 5, 6 and 7 fall inside
		                               // the image.
		                               Bytes b(637, 9);
		                               b[635] = 3;
		                               b[636] = 4;
		                               return b;
	                               }())}),
	     true, {{{5, 0}, 9}, {{6, 0}, 9}, {{7, 0}, 9}, {{0, 1}, 3}, {{1, 1}, 4}}, nullptr},
	    {"rows below the height are dropped", pckRunLengthRecord(4, 2, {pckRun(1280, {5}), pckRun(641, {6})}), true,
	     {{{1, 1}, 6}}, nullptr},
	    {"a run cut short", [] {
		     // The run announces three pixels but loses the last one. That rejects the image,
		     // unlike data that stops cleanly between runs, as in the next case.
		     auto r = pckRunLengthRecord(4, 4, {pckRun(0, {1, 2, 3})}, false);
		     r.pop_back();
		     return r;
	     }(),
	     false, {}, "Unexpected EOF reading Pck RLE data"},
	    {"no end run: the data ends the image", pckRunLengthRecord(4, 1, {pckRun(1, {7})}, false), true,
	     {{{1, 0}, 7}}, nullptr},
	    {"a later run going back clears pixels",
	     pckRunLengthRecord(6, 2, {pckRun(0, {5, 5, 5, 5}), pckRun(640, {0, 7}), pckRun(2, {0, 0})}), true,
	     {{{0, 0}, 5}, {{1, 0}, 5}, {{1, 1}, 7}}, nullptr},
	    {"zero pixels at both ends of a run", pckRunLengthRecord(8, 1, {pckRun(1, {0, 0, 4, 0, 6, 0})}), true,
	     {{{3, 0}, 4}, {{5, 0}, 6}}, nullptr},
	    {"a start near the 32-bit limit does not wrap", pckRunLengthRecord(4, 4, {{0xFFFFFFFE, 0xFFFFFFFEu % 640, {1, 2, 3, 4}}}), true, {}, nullptr},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		LogCapture log;
		auto img = decodeRunLength(c.record);
		ASSERT_EQ(bool(img), c.decodes);
		if (c.warning)
			EXPECT_TRUE(log.contains(LogLevel::Warning, c.warning));
		else
			EXPECT_EQ(log.count(LogLevel::Warning), 0u);
		if (!img)
			continue;
		unsigned nonZero = 0;
		for (unsigned i = 0; i < img->size.x * img->size.y; i++)
			nonZero += img->data[i] != 0;
		// The count and the listed positions together fix the whole image: a stray pixel changes
		// the count, a misplaced one fails the check below.
		EXPECT_EQ(nonZero, c.pixels.size());
		for (auto [pos, idx] : c.pixels)
			EXPECT_EQ(img->data[pos.y * img->size.x + pos.x], idx);
	}
}

TEST(PckLoader, BadRecordsLeaveTheirEntryEmptyAndLoadingGoesOn)
{
	IndexedPicture good = patternPicture(16, 8, 3);
	// Good records stand at both ends, so the last one shows that loading went on after the bad
	// ones. Entry 2 has a column that doesn't match its start, entry 3 an unknown compression and
	// entry 4 a width above 16384.
	std::vector<Bytes> records = {
	    encodePckRunLength(good),
	    pckRecordHeader(0, 20, 30),
	    pckRunLengthRecord(4, 4, {{645, 4, {1}}}),
	    pckRecordHeader(2, 4, 4),
	    pckRunLengthRecord(20000, 4, {}),
	    encodePckRunLength(good),
	};
	auto pack = joinPckRecords(records, 4);
	LogCapture log;
	auto set = PCKLoader::load(bytesOf(pack.pck), bytesOf(pack.tab), noBlocks, "bad.tab");
	ASSERT_TRUE(set);
	ASSERT_EQ(set->images.size(), 6u);
	expectPixels(set->images[0], good);
	// Compression 0 is a 1 x 1 blank whatever the header says.
	expectPixels(set->images[1], IndexedPicture(1, 1));
	EXPECT_FALSE(set->images[2]);
	EXPECT_FALSE(set->images[3]);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Unknown compression mode 2"));
	EXPECT_FALSE(set->images[4]);
	EXPECT_TRUE(log.contains(LogLevel::Error, "larger than 16384"));
	expectPixels(set->images[5], good);
	EXPECT_TRUE(log.contains(LogLevel::Info, "No image at PCK index 2"));
	// Neither the refused 20000 x 4 record nor the 20 x 30 in the header of the blank one counts
	// here.
	EXPECT_EQ(set->maxSize, Vec2<unsigned>(16, 8));
}

TEST(PckLoader, PacksOfMorePixelsThanTheLargestImageAreRefused)
{
	// Each image is of an accepted size, but together they pass the limit. Both TAB
	// entries may name the same record.
	const Bytes rle = pckRunLengthRecord(16384, 16384, {});
	// 16384 * 16384 is 268435456, exactly the limit, so this single pixel is what takes the pack
	// over it. The large record holds no runs, which keeps the file tiny although its decoded
	// image would be huge.
	const Bytes small = pckRunLengthRecord(1, 1, {});
	auto ordinary = joinPckRecords({rle, small}, 1);
	auto shadow = joinByteOffsetRecords({shadowRecord(16384, 16384, {}), shadowRecord(1, 1, {})});
	{
		LogCapture log;
		EXPECT_FALSE(PCKLoader::load(bytesOf(ordinary.pck), bytesOf(ordinary.tab), noBlocks, "big.tab"));
		EXPECT_TRUE(log.contains(LogLevel::Error, "Image pack \"big.tab\" holds more than 268435456 pixels"));
	}
	{
		LogCapture log;
		EXPECT_FALSE(PCKLoader::loadShadow(bytesOf(shadow.pck), bytesOf(shadow.tab), 244, "big.tab"));
		EXPECT_TRUE(log.contains(LogLevel::Error, "holds more than 268435456 pixels"));
	}
	// One image of the largest size alone is accepted.
	auto one = joinPckRecords({rle}, 1);
	// The limit itself is still allowed; the check refuses only what goes beyond it.
	auto set = PCKLoader::load(bytesOf(one.pck), bytesOf(one.tab), noBlocks, "one.tab");
	ASSERT_TRUE(set);
	ASSERT_TRUE(set->images[0]);
	EXPECT_EQ(set->images[0]->size, Vec2<unsigned>(16384, 16384));
}

TEST(PckLoader, ATabEntryBeyondThePackEndsTheSet)
{
	auto pictures = std::vector<IndexedPicture>{patternPicture(8, 8, 1), patternPicture(9, 4, 2)};
	auto pack = encodePck(pictures, PckCompression::RunLength, 4);
	// Entry 2 points past the end of the pack; entry 3 would be fine again.
	appendLE32(pack.tab, static_cast<uint32_t>(pack.pck.size() / 4 + 100));
	// Offset 0 is the first record, which decodes well, yet its place stays empty because loading
	// stops at entry 2. Being the last entry, it also keeps the guessed multiplier at 4; the bad
	// entry is not consulted for that.
	appendLE32(pack.tab, 0);
	LogCapture log;
	auto set = PCKLoader::load(bytesOf(pack.pck), bytesOf(pack.tab), noBlocks, "t.tab");
	ASSERT_TRUE(set);
	// The number of places comes from the TAB, not from how far loading got.
	ASSERT_EQ(set->images.size(), 4u);
	expectPixels(set->images[0], pictures[0]);
	expectPixels(set->images[1], pictures[1]);
	EXPECT_FALSE(set->images[2]);
	EXPECT_FALSE(set->images[3]);
	EXPECT_TRUE(log.contains(LogLevel::Info, "Reached EOF reading PCK header at tab index 2"));
}

TEST(PckLoader, BlockCodedSegmentsTakeTheirPixelsFromTheBlockData)
{
	// Index 0 is a real byte of the block, so an offset of 1 names the value 10.
	const Bytes block = {0, 10, 11, 12, 13, 14};
	struct Case
	{
		const char *name;
		std::vector<PckBlockRow> rows;
		std::vector<uint8_t> expected; // 6 x 2 image
		size_t warnings;
	};
	// A segment is given as advance, count and offset. In the first case {2, 3, 1} skips to x = 2
	// and copies 10, 11, 12. In row 1, {0, 1, 5} puts 14 at x = 0, and {3, 2, 2} moves on from x =
	// 1 to x = 4 for 11 and 12. In the second case, offset 6 lies past the block: x = 2 stays 0
	// with one warning, and the next segment still starts at x = 3.
	const Case cases[] = {
	    {"advance and offset", {{0, {{2, 3, 1}}}, {1, {{0, 1, 5}, {3, 2, 2}}}},
	     {0, 0, 10, 11, 12, 0, /**/ 14, 0, 0, 0, 11, 12}, 0},
	    {"offsets past the block warn per pixel, x still moves", {{0, {{0, 3, 4}, {0, 1, 1}}}},
	     {13, 14, 0, 10, 0, 0, /**/ 0, 0, 0, 0, 0, 0}, 1},
	    {"pixels beyond the image warn", {{0, {{5, 2, 1}}}, {7, {{0, 1, 1}}}},
	     {0, 0, 0, 0, 0, 10, /**/ 0, 0, 0, 0, 0, 0}, 2},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		auto record = pckBlockRecord(6, 2, c.rows);
		ByteReader in(bytesOf(record), 12);
		LogCapture log;
		auto img = readPckCompression3(in, {6, 2}, bytesOf(block));
		ASSERT_TRUE(img);
		EXPECT_EQ(std::vector<uint8_t>(img->data.get(), img->data.get() + 12), c.expected);
		EXPECT_EQ(log.count(LogLevel::Warning), c.warnings);
	}
	{
		auto record = pckBlockRecord(6, 2, {{0, {{0, 1, 1}, {0, 1, 2}}}}, false);
		// With its last two bytes cut off, the record runs out of data too early, and no image
		// comes back at all, not even the pixels already decoded.
		record.resize(record.size() - 2);
		ByteReader in(bytesOf(record), 12);
		LogCapture log;
		EXPECT_FALSE(readPckCompression3(in, {6, 2}, bytesOf(block)));
		EXPECT_TRUE(log.contains(LogLevel::Warning, "Unexpected EOF reading row header"));
	}
}

TEST(PckLoader, BlockDataIsAskedForUntilItIsHad)
{
	IndexedPicture picture = patternPicture(12, 6, 5);
	Bytes block;
	auto pack = encodePck({picture, picture, picture}, PckCompression::BlockCoded, 4, &block);
	unsigned calls = 0;
	// Fails on the first call and delivers on the second, as if the data became available during
	// the load.
	auto flaky = [&]() -> PckBlockData {
		if (++calls < 2)
			return nullptr;
		return std::make_shared<const std::vector<uint8_t>>(block.begin(), block.end());
	};
	auto set = PCKLoader::load(bytesOf(pack.pck), bytesOf(pack.tab), flaky, "b.tab");
	ASSERT_TRUE(set);
	EXPECT_FALSE(set->images[0]);
	expectPixels(set->images[1], picture);
	expectPixels(set->images[2], picture);
	// The first image asks in vain, the second asks again and succeeds, and the third uses the
	// data already held. A third call would mean that the loader had not kept it.
	EXPECT_EQ(calls, 2u);
}

TEST(PckLoader, ShadowPatternsStippleTheShadedIndex)
{
	struct Case
	{
		std::vector<std::pair<uint8_t, uint8_t>> pairs;
		std::vector<unsigned> shaded; // x of shaded pixels on a 16 x 1 image
	};
	// Each pair is a repeat count and a pattern number, and a pattern covers four pixels. Pattern
	// 1 shades the first and third of them, so twice gives x = 0, 2, 4, 6. Three times pattern 0
	// passes over 12 pixels unshaded, after which pattern 2 shades the second and fourth, x = 13
	// and 15. Without pairs the image stays blank.
	const Case cases[] = {
	    {{{2, 1}}, {0, 2, 4, 6}},
	    {{{2, 6}}, {3, 7}},
	    {{{3, 0}, {1, 2}}, {13, 15}},
	    {{{1, 3}, {1, 4}, {1, 5}}, {0, 5, 10}},
	    {{}, {}},
	};
	for (const auto &c : cases)
	{
		auto record = shadowRecord(16, 1, c.pairs);
		// No offset and no size are passed on here: unlike the other two decoders, loadShadowImage
		// reads the header by itself.
		ByteReader in(bytesOf(record));
		auto img = loadShadowImage(in, 244);
		ASSERT_TRUE(img);
		std::vector<unsigned> shaded;
		for (unsigned x = 0; x < 16; x++)
		{
			if (img->data[x] == 244)
				shaded.push_back(x);
			else
				EXPECT_EQ(img->data[x], 0);
		}
		EXPECT_EQ(shaded, c.shaded);
	}
}

TEST(PckLoader, ShadowPacksRoundTripAndOneBadImageDropsTheSet)
{
	std::vector<IndexedPicture> pictures;
	for (unsigned i = 0; i < 4; i++)
	{
		IndexedPicture p(24 + i * 8, 6 + i);
		for (unsigned y = 0; y < p.height; y++)
			for (unsigned x = (y + i) % 2; x < p.width; x += 2)
				p.set(x, y, 244);
		pictures.push_back(p);
	}
	std::vector<Bytes> records;
	for (const auto &p : pictures)
		records.push_back(encodeShadow(p, 244));
	{
		auto pack = joinByteOffsetRecords(records);
		auto set = PCKLoader::loadShadow(bytesOf(pack.pck), bytesOf(pack.tab), 244);
		ASSERT_TRUE(set);
		ASSERT_EQ(set->images.size(), 4u);
		for (unsigned i = 0; i < 4; i++)
		{
			expectPixels(set->images[i], pictures[i]);
			EXPECT_EQ(set->images[i]->indexInSet, i);
			EXPECT_EQ(set->images[i]->owningSet.lock(), set);
		}
		EXPECT_EQ(set->maxSize, Vec2<unsigned>(48, 9));
	}
	struct Bad
	{
		const char *name;
		Bytes record;
		const char *error;
	};
	// Patterns 0 to 6 decode, so 7 is the first invalid number. A shadow header is 8 bytes long;
	// the short one has 6. The last record has a whole header for a 16 x 1 image, followed by a
	// count whose pattern is missing.
	const Bad bad[] = {
	    {"pattern beyond the table", shadowRecord(16, 1, {{1, 7}}), "Invalid shadow pattern 7"},
	    {"pattern 255", shadowRecord(16, 1, {{1, 0xFF}}), "Invalid shadow pattern 255"},
	    {"short header", Bytes{0, 0, 0, 0, 16, 0}, "Unexpected EOF reading shadow PCK header"},
	    {"no end", shadowRecord(16, 1, {{1, 1}}, false), "Unexpected EOF reading shadow data"},
	    {"pair cut short", Bytes{0, 0, 0, 0, 16, 0, 1, 0, 1}, "Unexpected EOF reading shadow data"},
	};
	for (const auto &b : bad)
	{
		SCOPED_TRACE(b.name);
		// Two good images come first, yet the result is null: a shadow pack loads completely or
		// not at all.
		auto pack = joinByteOffsetRecords({records[0], records[1], b.record});
		LogCapture log;
		EXPECT_FALSE(PCKLoader::loadShadow(bytesOf(pack.pck), bytesOf(pack.tab), 244));
		EXPECT_TRUE(log.contains(LogLevel::Error, b.error));
		EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to load image"));
	}
	{
		// An offset past the end of the pack.
		auto pack = joinByteOffsetRecords({records[0]});
		// The entry is taken as a plain byte offset, and the message repeats it unscaled.
		appendLE32(pack.tab, 100000);
		LogCapture log;
		EXPECT_FALSE(PCKLoader::loadShadow(bytesOf(pack.pck), bytesOf(pack.tab), 244));
		EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to seek to offset 100000"));
	}
}

TEST(PckLoader, StrategyMapPacksAreAlways8x8)
{
	std::vector<IndexedPicture> pictures;
	for (unsigned i = 0; i < 3; i++)
	{
		IndexedPicture p(8, 8);
		// The step of 3, 4 or 5 gives each picture its own layout, and k + 1 keeps the set pixels
		// from being 0.
		for (unsigned k = 0; k < 64; k += 3 + i)
			p.pixels[k] = static_cast<uint8_t>(k + 1);
		pictures.push_back(p);
	}
	std::vector<Bytes> records;
	for (const auto &p : pictures)
		records.push_back(encodeStrategy(p));
	// Pixels outside 8 x 8 are dropped; a record without its end just stops.
	records.push_back(strategyRecord({{6, {1, 2, 3}}, {640 * 9, {4}}}));
	// The run announces three pixels, but the line below removes the last, so 5 and 6 remain. A
	// run-length record cut in this way is rejected; here the partial image is kept.
	records.push_back(strategyRecord({{0, {5, 6, 7}}}, false));
	records.back().pop_back();
	auto pack = joinByteOffsetRecords(records);
	LogCapture log;
	auto set = PCKLoader::loadStrat(bytesOf(pack.pck), bytesOf(pack.tab));
	ASSERT_TRUE(set);
	ASSERT_EQ(set->images.size(), 5u);
	for (unsigned i = 0; i < 3; i++)
		expectPixels(set->images[i], pictures[i]);
	// The run from x = 6 has three pixels, of which the third falls at x = 8, outside. The start
	// 640 * 9 is row 9, column 0 of the canvas, below the image.
	IndexedPicture clipped(8, 8);
	clipped.set(6, 0, 1);
	clipped.set(7, 0, 2);
	expectPixels(set->images[3], clipped);
	EXPECT_TRUE(log.contains(LogLevel::Info, "Writing to {8,0} in 8x8 stratmap image"));
	EXPECT_TRUE(log.contains(LogLevel::Info, "Writing to {0,9} in 8x8 stratmap image"));
	IndexedPicture partial(8, 8);
	partial.set(0, 0, 5);
	partial.set(1, 0, 6);
	expectPixels(set->images[4], partial);
	EXPECT_EQ(set->images[4]->indexInSet, 4u);
	EXPECT_EQ(set->maxSize, Vec2<unsigned>(8, 8));

	// An empty TAB is accepted and gives a set without images, whereas an ordinary pack with an
	// empty TAB gives null. The largest size is 8 x 8 even then, since it does not come from the
	// images.
	auto empty = PCKLoader::loadStrat(bytesOf(pack.pck), bytesOf(Bytes{}));
	ASSERT_TRUE(empty);
	EXPECT_TRUE(empty->images.empty());
	EXPECT_EQ(empty->maxSize, Vec2<unsigned>(8, 8));
}
