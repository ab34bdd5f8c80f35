#pragma once

#include "framework/vec.h"
#include <limits>

namespace Vantorel
{

// Truncation toward zero held inside the int range: a position from a save may be any float,
// and NaN or one past about ±2e9 gives INT_MIN, which no map holds.
inline int toInt(float value)
{
	if (!(value > -2.0e9f && value < 2.0e9f))
		return std::numeric_limits<int>::min();
	return static_cast<int>(value);
}

// The tile cell of a position, each coordinate as toInt.
inline Vec3<int> toTile(Vec3<float> p) { return {toInt(p.x), toInt(p.y), toInt(p.z)}; }

} // namespace Vantorel
