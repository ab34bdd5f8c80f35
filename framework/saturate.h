#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Vantorel
{

// A figure computed in 64 bits (or as a double) held to the int range where it is stored; a NaN
// gives 0.
inline int saturatedInt(int64_t value)
{
	if (value > std::numeric_limits<int>::max())
		return std::numeric_limits<int>::max();
	if (value < std::numeric_limits<int>::min())
		return std::numeric_limits<int>::min();
	return static_cast<int>(value);
}

inline int saturatedInt(double value)
{
	if (std::isnan(value))
		return 0;
	if (value >= static_cast<double>(std::numeric_limits<int>::max()))
		return std::numeric_limits<int>::max();
	if (value <= static_cast<double>(std::numeric_limits<int>::min()))
		return std::numeric_limits<int>::min();
	return static_cast<int>(value);
}

// A float figure from data truncated toward zero into an int: an infinity or NaN gives 0, a value
// beyond the int range the nearest limit.
inline int truncatedInt(double value) { return std::isfinite(value) ? saturatedInt(value) : 0; }

} // namespace Vantorel
