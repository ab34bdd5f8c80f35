#pragma once

#include "framework/colour.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

namespace Vantorel
{
// Readable colours in test failures.
inline void PrintTo(const Colour &c, std::ostream *os)
{
	*os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
} // namespace Vantorel

// Encoders of the classic CD formats (image packs, shadow and strategy packs, PCX,
// RAW palettes, line-of-fire templates), for fixtures, seed corpora and benchmarks.
// Each produces the bytes the game's readers expect; none of them is a reader.
namespace Vantorel::TestSupport
{

using Bytes = std::vector<unsigned char>;

// A picture of palette indices, row-major.
class IndexedPicture
{
  public:
	unsigned width = 0;
	unsigned height = 0;
	Bytes pixels;

	IndexedPicture() = default;
	IndexedPicture(unsigned width, unsigned height, uint8_t fill = 0)
	    : width(width), height(height), pixels(static_cast<size_t>(width) * height, fill)
	{
	}
	uint8_t at(unsigned x, unsigned y) const { return pixels[static_cast<size_t>(y) * width + x]; }
	void set(unsigned x, unsigned y, uint8_t idx) { pixels[static_cast<size_t>(y) * width + x] = idx; }
};

// A picture with a reproducible pattern of transparent gaps and coloured spans.
IndexedPicture patternPicture(unsigned width, unsigned height, unsigned seed);

void appendLE16(Bytes &out, uint16_t value);
void appendLE32(Bytes &out, uint32_t value);
// Store a value little-endian at an offset of the bytes; an offset past them throws.
void putLE16(Bytes &bytes, size_t offset, uint32_t value);
void putLE32(Bytes &bytes, size_t offset, uint32_t value);

// --- Ordinary PCK/TAB packs ---

enum class PckCompression : uint16_t
{
	None = 0,
	RunLength = 1,
	BlockCoded = 3,
};

// The 12-byte record header: compression, width, height (the other bytes zero).
Bytes pckRecordHeader(uint16_t compression, uint16_t width, uint16_t height);

// One run of a run-length record, given as raw fields (for hand-made records).
class PckRun
{
  public:
	uint32_t start = 0;
	uint8_t column = 0;
	Bytes pixels;
};
// A run whose column byte agrees with its start.
PckRun pckRun(uint32_t start, Bytes pixels);
// A run-length record from raw runs; `terminate` adds the 0xFFFFFFFF end run.
Bytes pckRunLengthRecord(uint16_t width, uint16_t height, const std::vector<PckRun> &runs, bool terminate = true);
// A run-length record of the picture: one run per span of non-zero pixels in each row.
Bytes encodePckRunLength(const IndexedPicture &picture);

// One segment of a block-coded row: x advance, length, offset into the block data.
class PckSegment
{
  public:
	uint8_t advance = 0;
	uint8_t length = 0;
	uint32_t offset = 0;
};
class PckBlockRow
{
  public:
	uint8_t row = 0;
	std::vector<PckSegment> segments;
};
// A block-coded record from raw rows; `terminate` adds the 0xFF end row.
Bytes pckBlockRecord(uint16_t width, uint16_t height, const std::vector<PckBlockRow> &rows, bool terminate = true);
// A block-coded record of the picture; its pixels are appended to `blockData`.
Bytes encodePckBlockCoded(const IndexedPicture &picture, Bytes &blockData);

class PckPack
{
  public:
	Bytes pck;
	Bytes tab;
};
// Joins whole records into a pack; every record starts on a multiple of the
// multiplier (4 or 1) and its TAB entry is its offset divided by it.
PckPack joinPckRecords(const std::vector<Bytes> &records, unsigned tabMultiplier = 4);
// Encodes pictures with one compression (None writes the header only).
PckPack encodePck(const std::vector<IndexedPicture> &pictures, PckCompression compression,
                  unsigned tabMultiplier = 4, Bytes *blockData = nullptr);

// --- Shadow and strategy-map packs (TAB entries are byte offsets) ---

// A shadow record from raw (repeat count, pattern) pairs; the 0xFF end is added.
Bytes shadowRecord(uint16_t width, uint16_t height, const std::vector<std::pair<uint8_t, uint8_t>> &pairs,
                   bool terminate = true);
// A shadow record of the picture, whose pixels are each 0 or `shadedIdx`. Every group
// of four canvas pixels must match one of the stipple patterns (throws otherwise).
Bytes encodeShadow(const IndexedPicture &picture, uint8_t shadedIdx);
// An 8 x 8 strategy-map record: one run per span of non-zero pixels.
Bytes encodeStrategy(const IndexedPicture &picture);
// A strategy-map record from raw runs (start, pixels); the 0xFFFF end is added.
Bytes strategyRecord(const std::vector<std::pair<uint16_t, Bytes>> &runs, bool terminate = true);
// Joins records at byte offsets.
PckPack joinByteOffsetRecords(const std::vector<Bytes> &records);

// --- RAW palettes, PCX ---

// 6-bit (red, green, blue) triples.
Bytes encodeRawPalette(const std::vector<std::array<uint8_t, 3>> &entries);

class PcxOptions
{
  public:
	uint16_t xMin = 0;
	uint16_t yMin = 0;
	uint8_t identifier = 10;
	uint8_t encoding = 1;
	uint8_t bitsPerPixel = 8;
	uint8_t bitPlanes = 1;
	uint8_t paletteIdentifier = 12;
};
// An 8-bit run-length PCX file with its 256-colour palette (missing entries black).
Bytes encodePcx(const IndexedPicture &picture, const std::vector<Colour> &palette,
                const PcxOptions &options = PcxOptions());

// --- Line-of-fire templates ---

class VoxelPicture
{
  public:
	uint32_t width = 0; // a multiple of 8
	uint32_t height = 0;
	std::vector<bool> bits; // bit (x, y) at x + y * width

	VoxelPicture() = default;
	VoxelPicture(uint32_t width, uint32_t height) : width(width), height(height), bits(width * height, false) {}
	bool get(uint32_t x, uint32_t y) const { return bits[x + y * width]; }
	void set(uint32_t x, uint32_t y, bool b) { bits[x + y * width] = b; }
};
class LofTempsFiles
{
  public:
	Bytes dat;
	Bytes tab;
};
// Slices one after another in the DAT; TAB entries in units of 4 bytes.
LofTempsFiles encodeLofTemps(const std::vector<VoxelPicture> &slices);

} // namespace Vantorel::TestSupport
