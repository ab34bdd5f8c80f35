#pragma once

#include <cstdint>

namespace Vantorel
{

// An RGBA colour, 4 bytes, red first. A default colour is opaque black;
// Colour(0, 0, 0, 0) is transparent black, the fill of new images and palettes.
class Colour
{
  public:
	uint8_t r, g, b, a;

	constexpr Colour(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t a = 255) : r(r), g(g), b(b), a(a)
	{
	}
	constexpr bool operator==(const Colour &other) const = default;
};

static_assert(sizeof(Colour) == 4, "Colour must be 4 packed bytes");

} // namespace Vantorel
