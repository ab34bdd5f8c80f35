/*
 * Writes three PCX seeds that share one 256-colour palette: a patterned picture, one with a
 * broken-up row and a shifted origin, and a single pixel.
 */
#include "support/classic_formats.h"
#include "support/fuzzing.h"

using namespace Vantorel::TestSupport;

int main(int argc, char **argv)
{
	std::vector<Vantorel::Colour> palette(256);
	for (unsigned i = 0; i < 256; i++)
		palette[i] = Vantorel::Colour(static_cast<uint8_t>(i), static_cast<uint8_t>(i / 2), 7);
	IndexedPicture runs(40, 6, 200);
	// Row 2 gets a new value at x = 0, 3, up to 39, so its runs are short.
	for (unsigned x = 0; x < 40; x += 3)
		runs.set(x, 2, static_cast<uint8_t>(x));
	PcxOptions offset;
	offset.xMin = 3;
	offset.yMin = 2;
	return writeSeedCorpus(argc, argv,
	                      {{"pattern", encodePcx(patternPicture(32, 20, 5), palette)},
	                       {"runs", encodePcx(runs, palette, offset)},
	                       {"single", encodePcx(IndexedPicture(1, 1, 1), palette)}});
}
