#pragma once

#include "framework/image.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include <memory>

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

} // namespace Vantorel
