#pragma once

#include "framework/image.h"
#include "framework/palette.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include <cstdint>
#include <memory>
#include <span>

namespace Vantorel
{

class FileSystem;

// Headerless images of palette indices whose size the caller gives.
class RawImage
{
  public:
	static std::shared_ptr<PaletteImage> load(const FileSystem &fs, const UString &filename,
	                                          const Vec2<int> &size);
	// Consecutive images of one size; count = file size / (width * height).
	static std::shared_ptr<ImageSet> loadSet(const FileSystem &fs, const UString &filename,
	                                         const Vec2<int> &size);
};

// A RAW palette from the bytes of its file (see loadRawPalette in palette.h).
std::shared_ptr<Palette> loadRawPalette(std::span<const uint8_t> bytes);

} // namespace Vantorel
