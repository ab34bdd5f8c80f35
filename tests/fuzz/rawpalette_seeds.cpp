/*
 * Writes two raw palette seeds, a full one of 256 entries and a short one that ends partway
 * through an entry.
 */
#include "support/classic_formats.h"
#include "support/fuzzing.h"

using namespace Vantorel::TestSupport;

int main(int argc, char **argv)
{
	std::vector<std::array<uint8_t, 3>> entries;
	// The remainders keep each component within 0 to 63; entry 100 is (36, 52, 27).
	for (unsigned i = 0; i < 256; i++)
		entries.push_back({static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i * 5) % 64),
		                   static_cast<uint8_t>(63 - i % 64)});
	Bytes shortPalette = encodeRawPalette({{63, 32, 0}, {1, 2, 3}});
	shortPalette.push_back(63);
	return writeSeedCorpus(argc, argv, {{"full", encodeRawPalette(entries)}, {"short", shortPalette}});
}
