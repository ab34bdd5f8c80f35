#pragma once

namespace Vantorel
{

// The entry of the battle map directory list that a building of this function uses: the
// function index less one for a human building, plus 38 for an alien one, with the classic
// remapping of the functions that share a map (12, 28, 33 -> 10; 15 -> 14; 16 -> 19;
// 23 -> 24; 31 -> 7). The result may lie outside the list (a human function 0 gives -1).
int buildingBattleMapEntry(int functionIndex, bool alien);

} // namespace Vantorel
