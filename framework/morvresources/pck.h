#pragma once

#include "framework/image.h"
#include "framework/morvresources/bytereader.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace Vantorel
{

class FileSystem;
class IFile;

// The raw palette indices that block-coded pack images take their pixels from.
using PckBlockData = std::shared_ptr<const std::vector<uint8_t>>;
// Gives the block data when a block-coded image needs it; empty when it cannot be had
// (the next call may try again).
using PckBlockDataSource = std::function<PckBlockData()>;

// Where the block data of block-coded packs lives in the file system.
constexpr const char *PckBlockFileName = "ordaxis3/tacdata/ordaxis.blk";

// The stipple patterns of shadow images: one row of four pixels per pattern 0-6,
// 1 meaning "shaded".
extern const std::array<std::array<uint8_t, 4>, 7> shadowPatterns;

// The most pixels all the images of one pack may hold together (as many as one image of
// the largest size); a pack beyond it is refused.
constexpr uint64_t MaxPackPixels = uint64_t(MaxImageSide) * MaxImageSide;

// The shaded index the resource manager uses for "PCKSHADOW:" packs.
constexpr uint8_t DefaultShadowIndex = 244;

// Loaders of PCK/TAB pairs. Every image is a PaletteImage on a 640-wide canvas:
// record positions are linear offsets, x = offset % 640, y = offset / 640; pixels
// outside the image are dropped. Each loader reads each file once, whole.
class PCKLoader
{
  public:
	// Ordinary packs (run-length or block-coded images). The block data is read from
	// the same file system on the first block-coded image and kept for later calls.
	static std::shared_ptr<ImageSet> load(const FileSystem &fs, const UString &pckFilename,
	                                      const UString &tabFilename);
	static std::shared_ptr<ImageSet> loadShadow(const FileSystem &fs, const UString &pckFilename,
	                                            const UString &tabFilename,
	                                            unsigned shadedIdx = DefaultShadowIndex);
	static std::shared_ptr<ImageSet> loadStrat(const FileSystem &fs, const UString &pckFilename,
	                                           const UString &tabFilename);

	// The same over the bytes of both files. `tabName` only names the pack in messages.
	static std::shared_ptr<ImageSet> load(std::span<const uint8_t> pck, std::span<const uint8_t> tab,
	                                      const PckBlockDataSource &blockData, const UString &tabName = "");
	static std::shared_ptr<ImageSet> loadShadow(std::span<const uint8_t> pck, std::span<const uint8_t> tab,
	                                            unsigned shadedIdx = DefaultShadowIndex, const UString &tabName = "");
	static std::shared_ptr<ImageSet> loadStrat(std::span<const uint8_t> pck, std::span<const uint8_t> tab,
	                                           const UString &tabName = "");

	// The block data of `fs`, read once per process (a failed read is retried next time).
	static PckBlockData getBlockData(const FileSystem &fs);
	// Forgets the kept block data (tests use it to start afresh).
	static void resetBlockData();
};

// The unit of ordinary TAB entries: 4 or 1, or 0 when it cannot tell. The file
// positions are restored.
unsigned guessTabMultiplier(IFile &pckFile, IFile &tabFile);
// The same from the PCK size and the TAB bytes.
unsigned guessTabMultiplier(uint64_t pckSize, std::span<const uint8_t> tab);

// Decoders of one record, `in` positioned after the 12-byte header. Empty on bad data.
// The run-length decoder finds the image's bounds (as PaletteImage::calculateBounds
// would) while it writes, when its runs do not go back over each other; it then sets
// *boundsCalculated, which saves the caller a scan of the pixels.
std::shared_ptr<PaletteImage> readPckCompression1(ByteReader &in, Vec2<unsigned> size,
                                                  bool *boundsCalculated = nullptr);
std::shared_ptr<PaletteImage> readPckCompression3(ByteReader &in, Vec2<unsigned> size,
                                                  std::span<const uint8_t> blockData);
// `in` positioned at the record.
std::shared_ptr<PaletteImage> loadShadowImage(ByteReader &in, uint8_t shadedIdx);
std::shared_ptr<PaletteImage> loadStrategy(ByteReader &in);

} // namespace Vantorel
