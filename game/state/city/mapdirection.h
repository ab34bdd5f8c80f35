/*
 * Gives the directions of a map cell fixed integer values and pairs each enumerator with its text
 * name; a direction added to one list needs its entry in the other, and the array length follows.
 */
#pragma once

#include "game/state/enumtable.h"
#include <array>
#include <string_view>
#include <utility>

namespace Vantorel
{

// The six directions of a map cell.
enum class MapDirection
{
	North = 0,
	East = 1,
	South = 2,
	West = 3,
	Up = 4,
	Down = 5
};

template <> struct EnumTable<MapDirection>
{
	static constexpr std::string_view typeName = "enum Vantorel::MapDirection";
	static constexpr std::array<std::pair<MapDirection, std::string_view>, 6> values{{
	    {MapDirection::North, "North"},
	    {MapDirection::East, "East"},
	    {MapDirection::South, "South"},
	    {MapDirection::West, "West"},
	    {MapDirection::Up, "Up"},
	    {MapDirection::Down, "Down"},
	}};
};

} // namespace Vantorel
