#pragma once

#include <cstddef>

namespace Vantorel::BattleLimits
{

// The most line-of-sight blocks a battle keeps: the block tables grow with its square (a
// battle's own maps hold a few hundred). Blocks beyond it are dropped with an error.
constexpr size_t maxLosBlocks = 4096;

} // namespace Vantorel::BattleLimits
