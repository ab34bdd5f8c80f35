#include "framework/morvresources/pck.h"
#include "framework/logger.h"
#include <algorithm>
#include <cstring>

namespace Vantorel
{

namespace
{

// Record positions are linear offsets on a canvas this wide.
constexpr uint64_t CanvasWidth = 640;

// The ordinary image record header; the bytes between the fields are not used.
constexpr uint64_t PckHeaderSize = 12;

unsigned tabMultiplierFor(uint32_t lastEntry, uint64_t pckSize)
{
	// The product is taken in 32 bits, as the entries are.
	const uint32_t bytes = lastEntry * 4u;
	return bytes < pckSize ? 4 : 1;
}

uint32_t readLE32(const uint8_t *p)
{
	return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
	       (static_cast<uint32_t>(p[3]) << 24);
}

// A plain library copy: inlined where the compiler can bound the size, a copy of a few
// dozen bytes becomes a slow string instruction.
[[gnu::noinline]] void copyRun(uint8_t *to, const uint8_t *from, size_t count) { std::memcpy(to, from, count); }

// The box of the non-zero pixels that runs have written, as calculateBounds would find
// it. It only holds while every run starts at or after the end of the one before: a run
// that goes back may overwrite pixels, and then the box has to be found from the pixels.
class RunBounds
{
  public:
	unsigned minX, minY, maxX = 0, maxY = 0;
	bool exact = true;

	explicit RunBounds(Vec2<unsigned> size) : minX(size.x), minY(size.y) {}

	void startRun(uint64_t start, uint64_t length)
	{
		if (start < nextFree)
			exact = false;
		nextFree = start + length;
	}
	// Pixels written at (x, y) onwards in one row.
	void wrote(uint64_t x, uint64_t y, const uint8_t *bytes, uint64_t count)
	{
		uint64_t first = 0;
		while (first < count && bytes[first] == 0)
			first++;
		if (first == count)
			return;
		uint64_t last = count - 1;
		while (bytes[last] == 0)
			last--;
		minX = std::min<unsigned>(minX, static_cast<unsigned>(x + first));
		maxX = std::max<unsigned>(maxX, static_cast<unsigned>(x + last));
		minY = std::min<unsigned>(minY, static_cast<unsigned>(y));
		maxY = std::max<unsigned>(maxY, static_cast<unsigned>(y));
	}

  private:
	uint64_t nextFree = 0;
};

// Writes a run of canvas bytes starting at linear offset `start` into the image,
// dropping what falls outside it (a row never wraps into the next).
void putCanvasRun(PaletteImage &img, uint64_t start, std::span<const uint8_t> bytes, RunBounds &bounds)
{
	const uint64_t w = img.size.x, h = img.size.y;
	uint64_t k = 0;
	const uint64_t length = bytes.size();
	bounds.startRun(start, length);
	while (k < length)
	{
		const uint64_t p = start + k;
		const uint64_t x = p % CanvasWidth;
		const uint64_t y = p / CanvasWidth;
		const uint64_t inRow = std::min(CanvasWidth - x, length - k);
		if (y >= h)
			break;
		if (x < w)
		{
			const uint64_t n = std::min(inRow, w - x);
			copyRun(img.data.get() + y * w + x, bytes.data() + k, n);
			bounds.wrote(x, y, bytes.data() + k, n);
		}
		k += inRow;
	}
}

// Counts the pixels of a pack's images. Each image is bounded by MaxImageSide, but a
// TAB may name any number of large records; past MaxPackPixels the pack is bad data.
class PixelBudget
{
  public:
	// False (after logging) once the images so far hold more than MaxPackPixels.
	bool add(const Image &img, const UString &packName)
	{
		total += uint64_t(img.size.x) * img.size.y;
		if (total <= MaxPackPixels)
			return true;
		LogError("Image pack \"{0}\" holds more than {1} pixels", packName, MaxPackPixels);
		return false;
	}

  private:
	uint64_t total = 0;
};

} // namespace

const std::array<std::array<uint8_t, 4>, 7> shadowPatterns = {{
    {0, 0, 0, 0},
    {1, 0, 1, 0},
    {0, 1, 0, 1},
    {1, 0, 0, 0},
    {0, 1, 0, 0},
    {0, 0, 1, 0},
    {0, 0, 0, 1},
}};

unsigned guessTabMultiplier(uint64_t pckSize, std::span<const uint8_t> tab)
{
	if (tab.size() < 4)
	{
		LogWarning("Tab size {0} too small for a single entry?", tab.size());
		return 0;
	}
	return tabMultiplierFor(readLE32(tab.data() + tab.size() - 4), pckSize);
}

std::shared_ptr<PaletteImage> readPckCompression1(ByteReader &in, Vec2<unsigned> size, bool *boundsCalculated)
{
	if (boundsCalculated)
		*boundsCalculated = false;
	auto img = newPaletteImage(size, "PCK run-length image");
	if (!img)
		return nullptr;

	RunBounds bounds(img->size);
	// The box comes with the image when the runs allow it.
	auto finished = [&]() {
		if (bounds.exact)
		{
			img->bounds = {{bounds.minX, bounds.minY}, {bounds.maxX, bounds.maxY}};
			if (boundsCalculated)
				*boundsCalculated = true;
		}
		return img;
	};
	// Runs are parsed straight from the bytes; the reader moves on once, at the end.
	const std::span<const uint8_t> all = in.all();
	uint64_t pos = in.position();
	const uint64_t end = all.size();
	const uint8_t *bytes = all.data();
	auto done = [&]() {
		in.seek(pos);
		return finished();
	};
	while (end - pos >= 8)
	{
		const uint8_t *header = bytes + pos;
		const uint32_t start = readLE32(header);
		const uint8_t column = header[4];
		const uint16_t length = static_cast<uint16_t>(header[5] | (header[6] << 8));
		pos += 8;
		if (start == 0xFFFFFFFF)
			return done();
		if (start % CanvasWidth != column)
		{
			in.seek(pos);
			LogWarning("Header column {0} doesn't match skip column {1} ({2} % {3})", column,
			           start % CanvasWidth, start, CanvasWidth);
			return nullptr;
		}
		if (end - pos < length)
		{
			in.seek(end);
			LogWarning("Unexpected EOF reading Pck RLE data");
			return nullptr;
		}
		putCanvasRun(*img, start, all.subspan(pos, length), bounds);
		pos += length;
	}
	return done();
}

std::shared_ptr<PaletteImage> readPckCompression3(ByteReader &in, Vec2<unsigned> size,
                                                  std::span<const uint8_t> blockData)
{
	auto img = newPaletteImage(size, "PCK block-coded image");
	if (!img)
		return nullptr;

	uint8_t segments = 0, row = 0;
	uint16_t marker = 0;
	auto readRowHeader = [&]() {
		if (in.remaining() < 4)
			return false;
		in.readU8(segments);
		in.readU16(marker);
		in.readU8(row);
		return true;
	};

	while (readRowHeader() && segments != 0xFF && marker != 0xFFFF && row != 0xFF)
	{
		unsigned x = 0;
		for (unsigned s = 0; s < segments; s++)
		{
			if (in.remaining() < 5)
			{
				LogWarning("Unexpected EOF reading row header");
				return nullptr;
			}
			uint8_t advance = 0, length = 0;
			uint32_t offset = 0;
			in.readU8(advance);
			in.readU8(length);
			in.readU24(offset);
			x += advance;
			for (unsigned j = 0; j < length; j++, x++)
			{
				const uint64_t blockOffset = static_cast<uint64_t>(offset) + j;
				if (blockOffset >= blockData.size())
				{
					LogWarning("BLKOffset {0} too large for ordaxis.blk size", blockOffset);
					continue;
				}
				if (row < img->size.y && x < img->size.x)
					img->data[static_cast<size_t>(row) * img->size.x + x] = blockData[blockOffset];
				else
					LogWarning("{{{0},{1}}} out of bounds", x, row);
			}
		}
	}
	return img;
}

std::shared_ptr<PaletteImage> loadShadowImage(ByteReader &in, uint8_t shadedIdx)
{
	if (in.remaining() < 8)
	{
		LogError("Unexpected EOF reading shadow PCK header\n");
		return nullptr;
	}
	uint16_t width = 0, height = 0;
	in.skip(4);
	in.readU16(width);
	in.readU16(height);
	auto img = newPaletteImage({width, height}, "Shadow image");
	if (!img)
		return nullptr;

	uint8_t repeat = 0;
	if (!in.readU8(repeat))
	{
		LogError("Unexpected EOF reading shadow data\n");
		return nullptr;
	}
	uint64_t position = 0;
	const uint64_t w = width, h = height;
	while (repeat != 0xFF)
	{
		uint8_t pattern = 0;
		if (!in.readU8(pattern))
		{
			LogError("Unexpected EOF reading shadow data\n");
			return nullptr;
		}
		if (pattern >= shadowPatterns.size())
		{
			LogError("Invalid shadow pattern {0}", pattern);
			return nullptr;
		}
		if (pattern == 0)
			position += static_cast<uint64_t>(repeat) * 4;
		else
		{
			const auto &bits = shadowPatterns[pattern];
			for (unsigned r = 0; r < repeat; r++, position += 4)
			{
				for (unsigned k = 0; k < 4; k++)
				{
					const uint64_t p = position + k;
					const uint64_t x = p % CanvasWidth, y = p / CanvasWidth;
					if (x < w && y < h)
						img->data[y * w + x] = bits[k] ? shadedIdx : 0;
				}
			}
		}
		if (!in.readU8(repeat))
		{
			LogError("Unexpected EOF reading shadow data\n");
			return nullptr;
		}
	}
	return img;
}

std::shared_ptr<PaletteImage> loadStrategy(ByteReader &in)
{
	auto img = std::make_shared<PaletteImage>(Vec2<unsigned>{8, 8});
	uint16_t start = 0, length = 0;
	auto readHeader = [&]() {
		if (in.remaining() < 4)
			return false;
		in.readU16(start);
		in.readU16(length);
		return true;
	};
	while (readHeader() && start != 0xFFFF)
	{
		for (unsigned k = 0; k < length; k++)
		{
			uint8_t idx = 0;
			if (!in.readU8(idx))
				break;
			const unsigned p = static_cast<unsigned>(start) + k;
			const unsigned x = p % CanvasWidth, y = p / CanvasWidth;
			if (x > 7 || y > 7)
				LogInfo("Writing to {{{0},{1}}} in 8x8 stratmap image", x, y);
			else
				img->data[y * 8 + x] = idx;
		}
	}
	return img;
}

std::shared_ptr<ImageSet> PCKLoader::load(std::span<const uint8_t> pck, std::span<const uint8_t> tab,
                                          const PckBlockDataSource &blockData, const UString &tabName)
{
	auto imageSet = std::make_shared<ImageSet>();
	const unsigned multiplier = guessTabMultiplier(pck.size(), tab);
	if (multiplier == 0)
	{
		LogWarning("Failed to guess tab file type for \"{0}\"", tabName);
		return nullptr;
	}
	LogInfo("Reading \"{0}\" with tab multiplier {1}", tabName, multiplier);

	const uint32_t count = static_cast<uint32_t>(tab.size() / 4);
	imageSet->images.resize(count);
	ByteReader tabReader(tab);
	ByteReader pckReader(pck);
	PckBlockData block;
	PixelBudget budget;
	for (uint32_t i = 0; i < count; i++)
	{
		uint32_t entry = 0;
		if (!tabReader.seek(4ull * i) || !tabReader.readU32(entry))
		{
			LogWarning("Reached EOF reading tab index {0}", i);
			return nullptr;
		}
		const uint32_t offset = entry * multiplier;
		uint16_t compression = 0, width = 0, height = 0;
		if (!pckReader.seek(offset) || pckReader.remaining() < PckHeaderSize)
		{
			LogInfo("Reached EOF reading PCK header at tab index {0}", i);
			break;
		}
		pckReader.readU16(compression);
		pckReader.skip(4);
		pckReader.readU16(width);
		pckReader.skip(2);
		pckReader.readU16(height);

		std::shared_ptr<PaletteImage> img;
		bool boundsCalculated = false;
		switch (compression)
		{
			case 0:
				img = std::make_shared<PaletteImage>(Vec2<unsigned>{1, 1});
				break;
			case 1:
				img = readPckCompression1(pckReader, {width, height}, &boundsCalculated);
				break;
			case 3:
				if (!block && blockData)
					block = blockData();
				if (block)
					img = readPckCompression3(pckReader, {width, height}, *block);
				break;
			default:
				LogWarning("Unknown compression mode {0}", compression);
				break;
		}
		if (!img)
		{
			LogInfo("No image at PCK index {0}", i);
			continue;
		}
		if (!boundsCalculated)
			img->calculateBounds();
		img->owningSet = imageSet;
		imageSet->maxSize.x = std::max(imageSet->maxSize.x, img->size.x);
		imageSet->maxSize.y = std::max(imageSet->maxSize.y, img->size.y);
		if (!budget.add(*img, tabName))
			return nullptr;
		imageSet->images[i] = std::move(img);
	}
	return imageSet;
}

namespace
{

enum class PackKind
{
	Shadow,
	Strategy,
};

// The frame shared by shadow and strategy-map packs: byte offsets in the TAB file,
// one image per entry until the TAB runs out.
std::shared_ptr<ImageSet> loadSimplePack(std::span<const uint8_t> pck, std::span<const uint8_t> tab, PackKind kind,
                                         uint8_t shadedIdx, const UString &packName)
{
	PixelBudget budget;
	auto imageSet = std::make_shared<ImageSet>();
	ByteReader tabReader(tab);
	ByteReader pckReader(pck);
	uint32_t entry = 0;
	for (unsigned number = 0; tabReader.readU32(entry); number++)
	{
		if (!pckReader.seek(entry))
		{
			LogError("Failed to seek to offset {0}", entry);
			return nullptr;
		}
		std::shared_ptr<PaletteImage> img;
		if (kind == PackKind::Shadow)
		{
			img = loadShadowImage(pckReader, shadedIdx);
			if (!img)
			{
				LogError("Failed to load image");
				return nullptr;
			}
		}
		else
			img = loadStrategy(pckReader);
		img->owningSet = imageSet;
		img->calculateBounds();
		img->indexInSet = number;
		if (kind == PackKind::Shadow)
		{
			imageSet->maxSize.x = std::max(imageSet->maxSize.x, img->size.x);
			imageSet->maxSize.y = std::max(imageSet->maxSize.y, img->size.y);
		}
		if (!budget.add(*img, packName))
			return nullptr;
		imageSet->images.push_back(std::move(img));
	}
	if (kind == PackKind::Strategy)
		imageSet->maxSize = {8, 8};
	LogInfo("Loaded {0} images", imageSet->images.size());
	return imageSet;
}

} // namespace

std::shared_ptr<ImageSet> PCKLoader::loadShadow(std::span<const uint8_t> pck, std::span<const uint8_t> tab,
                                                unsigned shadedIdx, const UString &tabName)
{
	return loadSimplePack(pck, tab, PackKind::Shadow, static_cast<uint8_t>(shadedIdx), tabName);
}

std::shared_ptr<ImageSet> PCKLoader::loadStrat(std::span<const uint8_t> pck, std::span<const uint8_t> tab,
                                               const UString &tabName)
{
	return loadSimplePack(pck, tab, PackKind::Strategy, 0, tabName);
}

} // namespace Vantorel
