#pragma once

#include "framework/colour.h"
#include "support/classic_formats.h"
#include <vector>

namespace Vantorel::TestSupport
{

// A PNG stored with a palette (colour type 3, depth 8), whatever lodepng would choose on
// its own: the indices of the picture and up to 256 colours, alpha kept.
Bytes encodePalettePng(const IndexedPicture &picture, const std::vector<Colour> &palette);

} // namespace Vantorel::TestSupport
