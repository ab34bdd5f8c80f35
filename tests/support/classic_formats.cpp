/*
 * Encodes indexed pictures, palettes and voxel slices into the byte layouts of several game file
 * formats, so that tests can make their own input. Most picture encoders work in two steps: they
 * find the runs or segments of a picture, then pass them to a record builder that writes the
 * fields as given. The builders can thus also be called with hand-made runs or without a
 * terminator. Finished records are joined into one block with a table of their offsets. Multi-byte
 * numbers are written with the low byte first.
 */
#include "support/classic_formats.h"
#include <algorithm>
#include <stdexcept>

namespace Vantorel::TestSupport
{

namespace
{

// Run positions count along rows of this width, whatever the picture's own width: the pixel at x =
// 5, y = 2 has position 2 * 640 + 5 = 1285.
constexpr unsigned CanvasWidth = 640;

void append(Bytes &out, const Bytes &more) { out.insert(out.end(), more.begin(), more.end()); }

// A wider row would run into the positions of the row below it.
void checkCanvasWidth(const IndexedPicture &picture)
{
	if (picture.width > CanvasWidth)
		throw std::invalid_argument("pictures wider than the 640-pixel canvas cannot be encoded");
}

// The spans [x0, x1) of non-zero pixels of one row.
std::vector<std::pair<unsigned, unsigned>> nonZeroSpans(const IndexedPicture &picture, unsigned y)
{
	// The row 0 7 7 0 3 gives [1, 3) and [4, 5).
	std::vector<std::pair<unsigned, unsigned>> spans;
	unsigned x = 0;
	while (x < picture.width)
	{
		while (x < picture.width && picture.at(x, y) == 0)
			x++;
		// Zeros at the end of a row must not add an empty span.
		if (x == picture.width)
			break;
		unsigned end = x;
		while (end < picture.width && picture.at(end, y) != 0)
			end++;
		spans.push_back({x, end});
		x = end;
	}
	return spans;
}

} // namespace

IndexedPicture patternPicture(unsigned width, unsigned height, unsigned seed)
{
	IndexedPicture picture(width, height);
	// A xorshift generator seeded only from the argument, so equal arguments give the same
	// picture.
	uint32_t state = seed * 2654435761u + 12345u;
	auto next = [&state]() {
		state ^= state << 13;
		state ^= state >> 17;
		state ^= state << 5;
		return state;
	};
	for (unsigned y = 0; y < height; y++)
	{
		// A transparent margin on each side and a gap in the middle, like a sprite.
		const unsigned margin = width > 4 ? next() % (width / 4) : 0;
		// The max keeps the divisor of the remainder above zero for pictures narrower than 8
		// pixels.
		const unsigned gapStart = width / 2 + next() % std::max(1u, width / 8);
		const unsigned gapEnd = gapStart + next() % std::max(1u, width / 8);
		for (unsigned x = margin; x + margin < width; x++)
		{
			if (x >= gapStart && x < gapEnd)
				continue;
			// Gives 1 to 255, so a drawn pixel is never the transparent index 0.
			picture.set(x, y, static_cast<uint8_t>(1 + next() % 255));
		}
	}
	return picture;
}

void appendLE16(Bytes &out, uint16_t value)
{
	out.push_back(static_cast<unsigned char>(value & 0xFF));
	out.push_back(static_cast<unsigned char>(value >> 8));
}

void appendLE32(Bytes &out, uint32_t value)
{
	for (int i = 0; i < 4; i++)
		out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

// Overwrites bytes already there and never grows the vector; an offset past the end throws
// std::out_of_range. Only the low 16 bits of the value are used.
void putLE16(Bytes &bytes, size_t offset, uint32_t value)
{
	bytes.at(offset) = static_cast<unsigned char>(value & 0xFF);
	bytes.at(offset + 1) = static_cast<unsigned char>((value >> 8) & 0xFF);
}

// The low half goes first, so 0x12345678 is stored as 78 56 34 12.
void putLE32(Bytes &bytes, size_t offset, uint32_t value)
{
	putLE16(bytes, offset, value & 0xFFFF);
	putLE16(bytes, offset + 2, value >> 16);
}

// The header takes 12 bytes, with the compression at offset 0, the width at 6 and the height at
// 10; the bytes between them are zero.
Bytes pckRecordHeader(uint16_t compression, uint16_t width, uint16_t height)
{
	Bytes out;
	appendLE16(out, compression);
	appendLE32(out, 0);
	appendLE16(out, width);
	appendLE16(out, 0);
	appendLE16(out, height);
	return out;
}

PckRun pckRun(uint32_t start, Bytes pixels)
{
	PckRun run;
	run.start = start;
	// The cast keeps only the low byte: start 1285 gives column 5, but start 300 gives 44 rather
	// than 300.
	run.column = static_cast<uint8_t>(start % CanvasWidth);
	run.pixels = std::move(pixels);
	return run;
}

// Each run is an 8-byte header (start, column, 16-bit pixel count, zero) followed by its pixels.
// The terminator is also 8 bytes long, with 0xFFFFFFFF in place of the start.
Bytes pckRunLengthRecord(uint16_t width, uint16_t height, const std::vector<PckRun> &runs, bool terminate)
{
	Bytes out = pckRecordHeader(1, width, height);
	for (const auto &run : runs)
	{
		appendLE32(out, run.start);
		out.push_back(run.column);
		appendLE16(out, static_cast<uint16_t>(run.pixels.size()));
		out.push_back(0);
		append(out, run.pixels);
	}
	if (terminate)
	{
		appendLE32(out, 0xFFFFFFFF);
		appendLE32(out, 0);
	}
	return out;
}

Bytes encodePckRunLength(const IndexedPicture &picture)
{
	checkCanvasWidth(picture);
	std::vector<PckRun> runs;
	for (unsigned y = 0; y < picture.height; y++)
	{
		// The column byte holds start % 640 only below 256, so no run may start further
		// right: a later span extends the run before it (over index-0 pixels) instead.
		const auto *first = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
		// Reset for each row, so that a span is never added to a run of the row above.
		bool rowHasRun = false;
		for (auto [x0, x1] : nonZeroSpans(picture, y))
		{
			if (x0 >= 256 && rowHasRun)
			{
				auto &run = runs.back();
				// The column just past the previous run. With spans [10, 20) and [300, 310),
				// columns 20 to 309 are added to the first run, which then holds 300 pixels.
				const unsigned runEnd = run.start % CanvasWidth + static_cast<unsigned>(run.pixels.size());
				run.pixels.insert(run.pixels.end(), first + runEnd, first + x1);
				continue;
			}
			// A first span beyond column 255 starts its run at 255 and carries the zeros in
			// between: [300, 310) becomes 55 pixels from column 255.
			const unsigned start = std::min(x0, 255u);
			runs.push_back(pckRun(y * CanvasWidth + start, Bytes(first + start, first + x1)));
			rowHasRun = true;
		}
	}
	return pckRunLengthRecord(static_cast<uint16_t>(picture.width), static_cast<uint16_t>(picture.height), runs);
}

// A row is a 4-byte header (segment count, two zero bytes, row number) and 5 bytes for each
// segment: advance, length and a 24-bit offset into the block data.
Bytes pckBlockRecord(uint16_t width, uint16_t height, const std::vector<PckBlockRow> &rows, bool terminate)
{
	Bytes out = pckRecordHeader(3, width, height);
	for (const auto &row : rows)
	{
		out.push_back(static_cast<unsigned char>(row.segments.size()));
		appendLE16(out, 0);
		out.push_back(row.row);
		for (const auto &segment : row.segments)
		{
			out.push_back(segment.advance);
			out.push_back(segment.length);
			out.push_back(static_cast<unsigned char>(segment.offset & 0xFF));
			out.push_back(static_cast<unsigned char>((segment.offset >> 8) & 0xFF));
			out.push_back(static_cast<unsigned char>((segment.offset >> 16) & 0xFF));
		}
	}
	if (terminate)
		appendLE32(out, 0xFFFFFFFF);
	return out;
}

// Appends the pixels to blockData and stores their offsets from its beginning, so several pictures
// can share one block. The record itself holds no pixels.
Bytes encodePckBlockCoded(const IndexedPicture &picture, Bytes &blockData)
{
	if (picture.height > 255)
		throw std::invalid_argument("block-coded pictures have at most 255 rows");
	std::vector<PckBlockRow> rows;
	for (unsigned y = 0; y < picture.height; y++)
	{
		PckBlockRow row;
		row.row = static_cast<uint8_t>(y);
		unsigned x = 0;
		for (auto [x0, x1] : nonZeroSpans(picture, y))
		{
			// An advance is one byte, so a wide gap is bridged by segments of length 0: a gap of
			// 600 becomes 255, 255 and then 90 on the segment with pixels.
			while (x0 - x > 255)
			{
				row.segments.push_back({255, 0, 0});
				x += 255;
			}
			uint8_t advance = static_cast<uint8_t>(x0 - x);
			x = x0;
			while (x < x1)
			{
				// A long span is split as well. 300 pixels become segments of 255 and 45, the
				// second with advance 0 because it follows directly.
				const unsigned length = std::min(255u, x1 - x);
				PckSegment segment{advance, static_cast<uint8_t>(length), static_cast<uint32_t>(blockData.size())};
				for (unsigned k = 0; k < length; k++)
					blockData.push_back(picture.at(x + k, y));
				row.segments.push_back(segment);
				advance = 0;
				x += length;
			}
		}
		// The count is the first byte of a row, and 255 there would match the first byte of the
		// terminator.
		if (row.segments.size() > 254)
			throw std::invalid_argument("too many segments in a block-coded row");
		// Rows without pixels are left out, which works because each row carries its own number.
		if (!row.segments.empty())
			rows.push_back(row);
	}
	if (blockData.size() > 0xFFFFFF)
		throw std::invalid_argument("block data beyond 24-bit offsets");
	return pckBlockRecord(static_cast<uint16_t>(picture.width), static_cast<uint16_t>(picture.height), rows);
}

// Concatenates the records and stores where each one starts, in units of tabMultiplier bytes.
PckPack joinPckRecords(const std::vector<Bytes> &records, unsigned tabMultiplier)
{
	if (tabMultiplier != 1 && tabMultiplier != 4)
		throw std::invalid_argument("the tab multiplier is 1 or 4");
	PckPack pack;
	for (const auto &record : records)
	{
		// Padding before each record makes the division below exact. With a multiplier of 4, a
		// first record of 13 bytes is padded to 16 and the second table entry is 4.
		while (pack.pck.size() % tabMultiplier != 0)
			pack.pck.push_back(0);
		appendLE32(pack.tab, static_cast<uint32_t>(pack.pck.size() / tabMultiplier));
		append(pack.pck, record);
	}
	return pack;
}

PckPack encodePck(const std::vector<IndexedPicture> &pictures, PckCompression compression, unsigned tabMultiplier,
                  Bytes *blockData)
{
	std::vector<Bytes> records;
	// Takes the block pixels when the caller passes no blockData; they are dropped on return and
	// only the offsets in the records remain.
	Bytes ownBlock;
	for (const auto &picture : pictures)
	{
		switch (compression)
		{
			case PckCompression::None:
				// This kind is a header alone, with no pixel data after it.
				records.push_back(pckRecordHeader(0, static_cast<uint16_t>(picture.width),
				                                  static_cast<uint16_t>(picture.height)));
				break;
			case PckCompression::RunLength:
				records.push_back(encodePckRunLength(picture));
				break;
			case PckCompression::BlockCoded:
				records.push_back(encodePckBlockCoded(picture, blockData ? *blockData : ownBlock));
				break;
		}
	}
	return joinPckRecords(records, tabMultiplier);
}

Bytes shadowRecord(uint16_t width, uint16_t height, const std::vector<std::pair<uint8_t, uint8_t>> &pairs,
                   bool terminate)
{
	Bytes out;
	appendLE32(out, 0);
	appendLE16(out, width);
	appendLE16(out, height);
	for (auto [repeat, pattern] : pairs)
	{
		out.push_back(repeat);
		out.push_back(pattern);
	}
	// The end mark stands where a repeat count would, so no pair may have a repeat of 255.
	if (terminate)
		out.push_back(0xFF);
	return out;
}

// Walks the whole 640-pixel canvas in groups of four and describes each group by a pattern number.
// As 640 is divisible by 4, a group never spans two rows.
Bytes encodeShadow(const IndexedPicture &picture, uint8_t shadedIdx)
{
	checkCanvasWidth(picture);
	// The index in this table is the pattern number written to the record. No pattern has two
	// shaded pixels side by side, so such a picture is refused.
	static const std::array<std::array<uint8_t, 4>, 7> patterns = {{
	    {0, 0, 0, 0},
	    {1, 0, 1, 0},
	    {0, 1, 0, 1},
	    {1, 0, 0, 0},
	    {0, 1, 0, 0},
	    {0, 0, 1, 0},
	    {0, 0, 0, 1},
	}};
	std::vector<std::pair<uint8_t, uint8_t>> pairs;
	// The last row ends at the picture's width rather than the canvas's: an 8 x 2 picture ends at
	// 648, which makes 162 groups.
	const uint64_t end = picture.height == 0 ? 0 : uint64_t(picture.height - 1) * CanvasWidth + picture.width;
	for (uint64_t position = 0; position < end; position += 4)
	{
		// 1 shaded, 0 clear, 2 outside the picture (either will do).
		std::array<uint8_t, 4> wanted;
		for (unsigned k = 0; k < 4; k++)
		{
			const uint64_t p = position + k;
			const unsigned x = p % CanvasWidth, y = static_cast<unsigned>(p / CanvasWidth);
			if (x >= picture.width || y >= picture.height)
				wanted[k] = 2;
			else if (picture.at(x, y) == shadedIdx)
				wanted[k] = 1;
			else if (picture.at(x, y) == 0)
				wanted[k] = 0;
			else
				throw std::invalid_argument("shadow pictures hold only 0 and the shaded index");
		}
		int found = -1;
		// The lowest matching number wins, so a group wholly outside the picture takes pattern 0
		// and can extend a run of clear groups.
		for (unsigned pattern = 0; pattern < patterns.size() && found < 0; pattern++)
		{
			bool matches = true;
			for (unsigned k = 0; k < 4; k++)
				if (wanted[k] != 2 && wanted[k] != patterns[pattern][k])
					matches = false;
			if (matches)
				found = static_cast<int>(pattern);
		}
		if (found < 0)
			throw std::invalid_argument("a group of four pixels matches no stipple pattern");
		// Equal neighbours share a pair up to a repeat of 254, which keeps 255 free for the end
		// mark.
		if (!pairs.empty() && pairs.back().second == found && pairs.back().first < 254)
			pairs.back().first++;
		else
			pairs.push_back({1, static_cast<uint8_t>(found)});
	}
	return shadowRecord(static_cast<uint16_t>(picture.width), static_cast<uint16_t>(picture.height), pairs);
}

Bytes strategyRecord(const std::vector<std::pair<uint16_t, Bytes>> &runs, bool terminate)
{
	Bytes out;
	for (const auto &[start, pixels] : runs)
	{
		appendLE16(out, start);
		appendLE16(out, static_cast<uint16_t>(pixels.size()));
		append(out, pixels);
	}
	if (terminate)
	{
		appendLE16(out, 0xFFFF);
		appendLE16(out, 0);
	}
	return out;
}

// Positions use the 640-pixel canvas here too. The largest start is 7 * 640 + 7 = 4487, which fits
// the 16-bit field.
Bytes encodeStrategy(const IndexedPicture &picture)
{
	if (picture.width != 8 || picture.height != 8)
		throw std::invalid_argument("strategy-map pictures are 8 x 8");
	std::vector<std::pair<uint16_t, Bytes>> runs;
	for (unsigned y = 0; y < 8; y++)
		for (auto [x0, x1] : nonZeroSpans(picture, y))
		{
			const auto *row = picture.pixels.data() + y * 8;
			runs.push_back({static_cast<uint16_t>(y * CanvasWidth + x0), Bytes(row + x0, row + x1)});
		}
	return strategyRecord(runs);
}

PckPack joinByteOffsetRecords(const std::vector<Bytes> &records) { return joinPckRecords(records, 1); }

Bytes encodeRawPalette(const std::vector<std::array<uint8_t, 3>> &entries)
{
	Bytes out;
	for (const auto &entry : entries)
		out.insert(out.end(), entry.begin(), entry.end());
	return out;
}

// The option fields are copied into the header as given, while the pixels are run-length coded at
// one byte each whatever those fields say. A test can thus make a header that disagrees with its
// data.
Bytes encodePcx(const IndexedPicture &picture, const std::vector<Colour> &palette, const PcxOptions &options)
{
	if (picture.width == 0 || picture.height == 0)
		throw std::invalid_argument("PCX pictures have at least one pixel");
	Bytes out(128, 0);
	out[0] = options.identifier;
	out[1] = 5;
	out[2] = options.encoding;
	out[3] = options.bitsPerPixel;
	auto put16 = [&out](size_t at, unsigned value) {
		out[at] = static_cast<unsigned char>(value & 0xFF);
		out[at + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
	};
	put16(4, options.xMin);
	put16(6, options.yMin);
	// The limits are inclusive: a width of 320 from xMin 0 gives 319.
	put16(8, options.xMin + picture.width - 1);
	put16(10, options.yMin + picture.height - 1);
	put16(12, 72);
	put16(14, 72);
	out[65] = options.bitPlanes;
	put16(66, picture.width);
	put16(68, 1);
	for (unsigned y = 0; y < picture.height; y++)
	{
		unsigned x = 0;
		while (x < picture.width)
		{
			const uint8_t idx = picture.at(x, y);
			unsigned count = 1;
			// Runs stop at the end of a row and at 63, the most that the six low bits of a count
			// byte can hold.
			while (x + count < picture.width && count < 63 && picture.at(x + count, y) == idx)
				count++;
			// A byte of 0xC0 or more is read as a count, so even a single such pixel needs one: C8
			// is written as C1 C8, three pixels of 5 as C3 05, and a lone 5 as 05.
			if (count > 1 || idx >= 0xC0)
				out.push_back(static_cast<unsigned char>(0xC0 | count));
			out.push_back(idx);
			x += count;
		}
	}
	out.push_back(options.paletteIdentifier);
	for (unsigned i = 0; i < 256; i++)
	{
		// The palette always has 256 entries: missing ones are black and those past 256 are
		// ignored.
		const Colour c = i < palette.size() ? palette[i] : Colour(0, 0, 0);
		out.push_back(c.r);
		out.push_back(c.g);
		out.push_back(c.b);
	}
	return out;
}

LofTempsFiles encodeLofTemps(const std::vector<VoxelPicture> &slices)
{
	LofTempsFiles files;
	for (const auto &slice : slices)
	{
		// Table entries count 4-byte words, and the division is exact because only 32-bit values
		// go into dat. A 16 x 16 slice takes 2 + 16 words, so the next entry is 18.
		appendLE32(files.tab, static_cast<uint32_t>(files.dat.size() / 4));
		appendLE32(files.dat, slice.width);
		appendLE32(files.dat, slice.height);
		// Rounds up, so each row starts on a new word; a width of 33 takes two.
		const uint32_t words = (slice.width + 31) / 32;
		for (uint32_t y = 0; y < slice.height; y++)
			for (uint32_t w = 0; w < words; w++)
			{
				uint32_t word = 0;
				for (uint32_t bit = 0; bit < 32; bit++)
				{
					const uint32_t x = 32 * w + bit;
					if (x < slice.width && slice.get(x, y))
						word |= 0x80000000u >> bit;
				}
				appendLE32(files.dat, word);
			}
	}
	return files;
}

} // namespace Vantorel::TestSupport
