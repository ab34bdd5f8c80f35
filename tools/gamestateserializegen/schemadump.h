#pragma once

#include <string>

namespace Vantorel
{

// The schema document of every class and enum reachable from the member lists of GameState and
// of the battle data packs (sector tiles, tilesets, unit image and animation packs):
// classes in name order with their members in schema order, then enums in name order with
// their rows in table order. Never fails.
std::string dumpGameStateSchema();

} // namespace Vantorel
