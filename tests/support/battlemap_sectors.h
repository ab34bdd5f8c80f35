#pragma once

namespace Vantorel
{
class BattleMap;
}

namespace Vantorel::TestSupport
{

// Whether the map has sectors and every one of them is one cell (1 × 1 × 1 chunks), so that they
// fill a grid of any size; false for a map without sectors or with a null sector.
bool sectorsFillAnyGrid(const BattleMap &map);

} // namespace Vantorel::TestSupport
