#pragma once

#include <string>

namespace Vantorel
{

// The schema document of every class and enum reachable from GameState's member lists:
// classes in name order with their members in schema order, then enums in name order with
// their rows in table order. Never fails.
std::string dumpGameStateSchema();

} // namespace Vantorel
