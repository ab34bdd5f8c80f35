/*
 * Makes three PNG seeds in memory: an indexed and an RGB picture that go through the engine's own
 * PNG writer, and a palette PNG from the test encoder. The indexed picture and the palette PNG
 * share one set of 256 colours.
 */
#include "framework/imageloader_interface.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "support/classic_formats.h"
#include "support/fuzzing.h"
#include "support/pngfiles.h"
#include <sstream>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{

Bytes toBytes(const std::ostringstream &out)
{
	const std::string s = out.str();
	return Bytes(s.begin(), s.end());
}

} // namespace

int main(int argc, char **argv)
{
	auto writer = LodepngImageWriterFactory().create();
	auto palette = std::make_shared<Palette>(256);
	for (unsigned i = 0; i < 256; i++)
		palette->colours[i] = Colour(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 9, 255);

	auto indexed = std::make_shared<PaletteImage>(Vec2<unsigned>{16, 16});
	const auto picture = patternPicture(16, 16, 6);
	// The copy length comes from the source picture, so its 16 by 16 size has to match the image
	// allocated above.
	std::copy(picture.pixels.begin(), picture.pixels.end(), indexed->data.get());
	std::ostringstream indexedPng;
	writer->writeImage(indexed, indexedPng, palette);

	auto rgb = std::make_shared<RGBImage>(Vec2<unsigned>{12, 5});
	// The bound is 12 times 5. At the last pixel, 59, red is 236 and alpha 196, so no channel
	// wraps.
	for (unsigned i = 0; i < 60; i++)
		rgb->data[i] = Colour(static_cast<uint8_t>(i * 4), 0, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i));
	std::ostringstream rgbPng;
	writer->writeImage(rgb, rgbPng);

	return writeSeedCorpus(argc, argv,
	                      {{"indexed", toBytes(indexedPng)},
	                       {"rgb", toBytes(rgbPng)},
	                       {"palette", encodePalettePng(patternPicture(16, 16, 7), palette->colours)}});
}
