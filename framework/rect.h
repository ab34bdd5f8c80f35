#pragma once

#include "framework/vec.h"
#include <functional>

namespace Vantorel
{

// An axis-aligned rectangle given by two corners. Whether p1 is inclusive or one
// past the last pixel is up to the user of the rectangle (see Image::bounds).
template <typename T> class Rect
{
  public:
	Vec2<T> p0 = {0, 0};
	Vec2<T> p1 = {0, 0};

	constexpr Rect() = default;
	constexpr Rect(Vec2<T> p0, Vec2<T> p1) : p0(p0), p1(p1) {}
	constexpr Rect(T x0, T y0, T x1, T y1) : p0(x0, y0), p1(x1, y1) {}

	constexpr T width() const { return p1.x - p0.x; }
	constexpr T height() const { return p1.y - p0.y; }
	constexpr Vec2<T> size() const { return p1 - p0; }
	// True when the point lies in [p0, p1) on both axes.
	constexpr bool within(Vec2<T> p) const { return p.x >= p0.x && p.x < p1.x && p.y >= p0.y && p.y < p1.y; }

	constexpr bool operator==(const Rect &other) const { return p0 == other.p0 && p1 == other.p1; }
};

} // namespace Vantorel

// Rectangles ordered by p0, then p1 (each by x, then y), so that they can key ordered sets and maps.
template <typename T> struct std::less<Vantorel::Rect<T>>
{
	constexpr bool operator()(const Vantorel::Rect<T> &a, const Vantorel::Rect<T> &b) const
	{
		const std::less<Vantorel::Vec2<T>> less;
		if (less(a.p0, b.p0))
			return true;
		if (less(b.p0, a.p0))
			return false;
		return less(a.p1, b.p1);
	}
};
