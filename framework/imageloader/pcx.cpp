/*
 * Decodes 8-bit, single-plane PCX files whose 256-colour palette fills the last 768 bytes, giving
 * either a true-colour picture or the palette alone. loadPCXImage checks the header fields, the
 * palette marker and the picture rectangle, then expands the run-length data row by row through
 * the palette. loadPCXPalette makes fewer checks, and its path version filters by extension before
 * opening the file. The loader class made by the factory reads a whole file and passes it to
 * loadPCXImage.
 */
#include "framework/imageloader/pcx.h"
#include "framework/fs.h"
#include "framework/imageloader_interface.h"
#include "framework/logger.h"
#include "framework/morvresources/bytereader.h"
#include "framework/strings.h"
#include <array>

namespace Vantorel
{

namespace
{

constexpr uint64_t PcxHeaderSize = 128;
constexpr uint64_t PcxPaletteSize = 768;
constexpr uint64_t PcxMinimumSize = PcxHeaderSize + PcxPaletteSize;

// Low byte first: 3F 01 gives 0x013F = 319. There is no bounds test, so at + 1 must lie inside the
// data; the minimum size check in loadPCXImage ensures that for the header fields.
uint16_t le16(std::span<const uint8_t> bytes, size_t at)
{
	return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

class PCXImageLoader : public ImageLoader
{
  public:
	std::shared_ptr<Image> loadImage(IFile &file) override
	{
		auto bytes = readFileBytes(file);
		if (!bytes)
			return nullptr;
		return loadPCXImage(bytes.span(), file.fileName());
	}
	UString getName() override { return "pcx"; }
};

} // namespace

std::shared_ptr<RGBImage> loadPCXImage(std::span<const uint8_t> bytes, const UString &name)
{
	const uint64_t size = bytes.size();
	if (size < PcxMinimumSize)
	{
		LogInfo("File \"{0}\" size {1} too small for PCX header + palette\n", name, size);
		return nullptr;
	}
	if (bytes[0] != 10)
	{
		LogInfo("File \"{0}\" had invalid PCX identifier {1:02x}", name, bytes[0]);
		return nullptr;
	}
	if (bytes[2] != 1)
	{
		LogWarning("File \"{0}\" had invalid PCX Encoding {1:02x}", name, bytes[2]);
		return nullptr;
	}
	if (bytes[3] != 8)
	{
		LogWarning("File \"{0}\" had invalid PCX BitsPerPixel {1:02x}", name, bytes[3]);
		return nullptr;
	}
	// One plane of 8 bits means that each decoded byte is a complete palette index, so no planes
	// have to be merged.
	if (bytes[65] != 1)
	{
		LogWarning("File \"{0}\" had invalid PCX NumBitPlanes {1:02x}", name, bytes[65]);
		return nullptr;
	}
	// The marker sits just before the palette. In the smallest accepted file, 896 bytes, this is
	// index 127, so the read stays in range.
	const uint8_t paletteIdentifier = bytes[size - PcxPaletteSize - 1];
	if (paletteIdentifier != 12)
	{
		LogWarning("File \"{0}\" had invalid PCX palette identifier byte {1:02x}", name, paletteIdentifier);
		return nullptr;
	}

	// All entries are opaque here, entry 0 included, unlike in loadPCXPalette.
	std::array<Colour, 256> palette;
	const uint8_t *entries = bytes.data() + size - PcxPaletteSize;
	for (unsigned i = 0; i < 256; i++)
		palette[i] = Colour(entries[3 * i], entries[3 * i + 1], entries[3 * i + 2], 255);

	const uint16_t xMin = le16(bytes, 4), yMin = le16(bytes, 6), xMax = le16(bytes, 8), yMax = le16(bytes, 10);
	if (xMax < xMin || yMax < yMin)
	{
		LogError("File \"{0}\" has an empty PCX picture ({1},{2})-({3},{4})", name, xMin, yMin, xMax, yMax);
		return nullptr;
	}
	// The corners are inclusive, so 0 to 319 is 320 pixels. The check above keeps the subtraction
	// from going negative, and 64 bits hold the full range, up to 65536.
	const uint64_t width = uint64_t(xMax) - xMin + 1, height = uint64_t(yMax) - yMin + 1;
	// Two bytes give at most 63 pixels: a file too short for the picture would run out
	// while decoding, so it is refused before the picture is allocated.
	if ((size - PcxHeaderSize) * 63 < width * height * 2)
	{
		LogWarning("Unexpected EOF reading PCX file \"{0}\" ", name);
		return nullptr;
	}
	auto img = newRGBImage({width, height}, format("PCX \"{0}\"", name));
	if (!img)
		return nullptr;

	// The picture data runs from the header to the end of the file (it may run on
	// into the palette bytes).
	const uint8_t *data = bytes.data();
	uint64_t pos = PcxHeaderSize;
	Colour *out = img->data.get();
	for (uint64_t y = 0; y < height; y++)
	{
		Colour *row = out + y * width;
		uint64_t x = 0;
		while (x < width)
		{
			if (pos >= size)
			{
				LogWarning("Unexpected EOF reading PCX file \"{0}\" ", name);
				return nullptr;
			}
			const uint8_t b = data[pos++];
			// The top two bits mark a run and the low six give its length: C5 07 is five pixels of
			// entry 7. A single pixel of index C0 or above therefore needs a run of one, such as
			// C1 D0. A run of length 0 leaves x alone but still uses up two bytes, so the loop
			// ends at the latest when the data does.
			if (b >= 0xC0)
			{
				if (pos >= size)
				{
					LogWarning("Unexpected EOF reading PCX file \"{0}\" ", name);
					return nullptr;
				}
				const Colour c = palette[data[pos++]];
				// A run stops at the end of its row.
				const uint64_t end = std::min<uint64_t>(width, x + (b & 0x3F));
				for (; x < end; x++)
					row[x] = c;
			}
			else
				row[x++] = palette[b];
		}
	}
	return img;
}

// Does not test the encoding, the plane count or the palette marker, and never decodes the
// picture.
std::shared_ptr<Palette> loadPCXPalette(std::span<const uint8_t> bytes, const UString &name)
{
	const uint64_t size = bytes.size();
	if (size < PcxMinimumSize)
	{
		LogInfo("File \"{0}\" has size {1} - too small for header and palette", name, size);
		return nullptr;
	}
	if (bytes[0] != 10)
	{
		LogInfo("File \"{0}\" doesn't have PCX header magic", name);
		return nullptr;
	}
	if (bytes[3] != 8)
	{
		LogInfo("File \"{0}\" has non-8-bit image", name);
		return nullptr;
	}
	auto palette = std::make_shared<Palette>(256);
	const uint8_t *entries = bytes.data() + size - PcxPaletteSize;
	// Starts at 1 because entry 0 is set to transparent below, whatever colour the file gives it.
	for (unsigned i = 1; i < 256; i++)
		palette->colours[i] = Colour(entries[3 * i], entries[3 * i + 1], entries[3 * i + 2], 255);
	palette->colours[0] = Colour(0, 0, 0, 0);
	return palette;
}

std::shared_ptr<Palette> loadPCXPalette(const FileSystem &fs, const UString &path)
{
	// The length test comes first so that size() - 4 cannot drop below zero. Upper-casing makes
	// the match ignore case, so both .pcx and .Pcx pass.
	if (path.size() < 4 || toUpper(path.substr(path.size() - 4)) != ".PCX")
	{
		LogInfo("Skipping file \"{0}\" as it doesn't look like a .pcx", path);
		return nullptr;
	}
	auto file = fs.open(path);
	if (!file)
	{
		LogInfo("File \"{0}\" failed to be opened", path);
		return nullptr;
	}
	auto bytes = readFileBytes(file);
	if (!bytes)
		return nullptr;
	return loadPCXPalette(bytes.span(), path);
}

std::unique_ptr<ImageLoader> PCXImageLoaderFactory::create() { return std::make_unique<PCXImageLoader>(); }

} // namespace Vantorel
