#pragma once

#include "framework/image.h"
#include "framework/palette.h"
#include "framework/ustring.h"
#include <cstdint>
#include <memory>
#include <span>

namespace Vantorel
{

// PNG decoding behind the "lodepng" loader and the PNG palette reader, over the bytes
// of a whole file; `name` only names the file in messages.
std::shared_ptr<RGBImage> loadPNGImage(std::span<const uint8_t> bytes, const UString &name);
std::shared_ptr<Palette> loadPNGPalette(std::span<const uint8_t> bytes, const UString &name);

} // namespace Vantorel
