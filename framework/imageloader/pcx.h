#pragma once

#include "framework/image.h"
#include "framework/palette.h"
#include "framework/ustring.h"
#include <cstdint>
#include <memory>
#include <span>

namespace Vantorel
{

// 8-bit run-length PCX pictures, decoded to true colour through their own palette,
// over the bytes of a whole file; `name` only names the file in messages.
std::shared_ptr<RGBImage> loadPCXImage(std::span<const uint8_t> bytes, const UString &name);
// The palette of a PCX file (entry 0 transparent). The path's extension is the
// caller's test (see loadPCXPalette in palette.h).
std::shared_ptr<Palette> loadPCXPalette(std::span<const uint8_t> bytes, const UString &name);

} // namespace Vantorel
