#pragma once

#include <cstddef>
#include <cstdint>

namespace Vantorel::BattleLimits
{

// The most line-of-sight blocks a battle keeps: the block tables grow with its square (a
// battle's own maps hold a few hundred). Blocks beyond it are dropped with an error.
constexpr size_t maxLosBlocks = 4096;

// The most tiles one link search between two line-of-sight blocks may expand (the box around
// both blocks grown by a block on every side; for a battle's own blocks a few thousand tiles).
// A larger box is searched only this far.
constexpr int64_t maxLinkSearchTiles = 65536;

} // namespace Vantorel::BattleLimits
