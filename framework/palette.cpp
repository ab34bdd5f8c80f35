/*
 * Fills a colour table with one starting colour and asserts each index before use; a reference
 * from getColour stays valid until the public vector reallocates.
 */
#include "framework/palette.h"
#include "framework/logger.h"

namespace Vantorel
{

Palette::Palette(unsigned count, Colour initialColour) : colours(count, initialColour) {}

Palette::~Palette() = default;

Colour &Palette::getColour(unsigned idx)
{
	LogAssert(idx < colours.size());
	return colours[idx];
}

const Colour &Palette::getColour(unsigned idx) const
{
	LogAssert(idx < colours.size());
	return colours[idx];
}

void Palette::setColour(unsigned idx, Colour c)
{
	LogAssert(idx < colours.size());
	colours[idx] = c;
}

} // namespace Vantorel
