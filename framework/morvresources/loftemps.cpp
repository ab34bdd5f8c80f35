#include "framework/morvresources/loftemps.h"
#include "framework/fs.h"
#include "framework/logger.h"
#include "framework/morvresources/bytereader.h"

namespace Vantorel
{

namespace
{

// Slice sides beyond this are bad data (the classic slices are a few dozen bits).
constexpr uint32_t MaxSliceSide = 16384;

// One slice at `offset`, or empty after logging why not.
std::shared_ptr<VoxelSlice> readSlice(ByteReader &dat, uint64_t offset)
{
	if (!dat.seek(offset))
	{
		LogError("Seeking beyond end of file reading offset {0}", offset);
		return nullptr;
	}
	uint32_t width = 0, height = 0;
	if (!dat.readU32(width))
	{
		LogError("Failed to read width");
		return nullptr;
	}
	if (!dat.readU32(height))
	{
		LogError("Failed to read height");
		return nullptr;
	}
	if (width % 8 != 0)
	{
		LogError("Non-8-bit-aligned width: {0}", width);
		return nullptr;
	}
	if (width > MaxSliceSide || height > MaxSliceSide)
	{
		LogError("Voxel slice size {{{0},{1}}} is larger than {2} a side", width, height, MaxSliceSide);
		return nullptr;
	}
	const uint64_t wordsPerRow = (uint64_t(width) + 31) / 32;
	const uint64_t words = wordsPerRow * height;
	const uint64_t available = dat.remaining() / 4;
	if (available < words)
	{
		// Refuse before allocating: name the first word that is not there.
		LogError("Failed to read bitmask at {{{0},{1}}}", (available % wordsPerRow) * 32, available / wordsPerRow);
		return nullptr;
	}
	auto slice = std::make_shared<VoxelSlice>(Vec2<int>{static_cast<int>(width), static_cast<int>(height)});
	for (uint32_t y = 0; y < height; y++)
		for (uint64_t w = 0; w < wordsPerRow; w++)
		{
			uint32_t word = 0;
			dat.readU32(word);
			if (word == 0)
				continue;
			// Most significant bit first; bits beyond the width fall outside and are ignored.
			for (unsigned bit = 0; bit < 32; bit++)
				if (word & (0x80000000u >> bit))
					slice->setBit({static_cast<int>(32 * w + bit), static_cast<int>(y)}, true);
		}
	LogInfo("Read voxel slice of size {{{0},{1}}}", width, height);
	return slice;
}

} // namespace

LOFTemps::LOFTemps(IFile &datFile, IFile &tabFile)
{
	if (!tabFile)
	{
		LogError("Invalid TAB file");
		return;
	}
	if (!datFile)
	{
		LogError("Invalid DAT file");
		return;
	}
	auto tab = readFileBytes(tabFile);
	auto dat = readFileBytes(datFile);
	if (!tab || !dat)
		return;
	read(dat.span(), tab.span());
}

LOFTemps::LOFTemps(std::span<const uint8_t> dat, std::span<const uint8_t> tab) { read(dat, tab); }

void LOFTemps::read(std::span<const uint8_t> dat, std::span<const uint8_t> tab)
{
	ByteReader tabReader(tab);
	ByteReader datReader(dat);
	uint32_t entry = 0;
	// A slice that cannot be read keeps its place (as an empty entry), so the indices
	// of the slices after it still match their TAB entries.
	while (tabReader.readU32(entry))
		slices.push_back(readSlice(datReader, uint64_t(entry) * 4));
}

std::shared_ptr<VoxelSlice> LOFTemps::getSlice(unsigned int index)
{
	if (index >= slices.size())
	{
		LogError("Requested slice {0} - only {1} in file", index, slices.size());
		return nullptr;
	}
	if (!slices[index])
		LogError("Requested slice {0} could not be read", index);
	return slices[index];
}

} // namespace Vantorel
