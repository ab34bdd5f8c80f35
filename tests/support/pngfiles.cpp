/*
 * Encodes palette indices as a PNG in memory with lodepng, throwing its error text on failure.
 */
#include "support/pngfiles.h"
#include <lodepng.h>
#include <stdexcept>

namespace Vantorel::TestSupport
{

Bytes encodePalettePng(const IndexedPicture &picture, const std::vector<Colour> &palette)
{
	lodepng::State state;
	state.encoder.auto_convert = 0;
	// The raw input and the file get the same palette and depth, so the indices are stored
	// unchanged instead of being matched by colour.
	for (LodePNGColorMode *mode : {&state.info_raw, &state.info_png.color})
	{
		mode->colortype = LCT_PALETTE;
		mode->bitdepth = 8;
		for (const Colour &c : palette)
			lodepng_palette_add(mode, c.r, c.g, c.b, c.a);
	}
	std::vector<unsigned char> png;
	const unsigned error = lodepng::encode(png, picture.pixels.data(), picture.width, picture.height, state);
	if (error)
		throw std::runtime_error(lodepng_error_text(error));
	return Bytes(png.begin(), png.end());
}

} // namespace Vantorel::TestSupport
