#pragma once

#include <vector>

namespace Vantorel
{

class Tile;

// The tile an object is drawn from: of the tiles it covers (in their order), the one furthest to
// the front (largest x + y + 1000·z, the first of equals) whose z + `margin` is not above `top`;
// `fallback` when none is.
Tile *frontmostTileNotAbove(const std::vector<Tile *> &tiles, Tile *fallback, float top, float margin = 0.0f);

} // namespace Vantorel
