#include "support/battlemap_packs.h"
#include "support/fuzzing.h"

using namespace Vantorel::TestSupport;

namespace
{

std::vector<uint8_t> bytes(const std::string &s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> sectorDocument()
{
	SectorTilesFixture tiles;
	tiles.grounds = {{{0, 0, 0}, "BATTLEMAPPART_FLOOR"}, {{1, 0, 0}, "BATTLEMAPPART_FLOOR"}, {{7, 9, 3}, "X"}};
	tiles.leftWalls = {{{1, 0, 0}, "BATTLEMAPPART_DOOR"}, {{1, 1, 0}, "BATTLEMAPPART_DOOR"}};
	tiles.losBlocks = {{{0, 0, 0}, {2, 2, 1}, "Player", 5}, {{-3, 0, 0}, {40, 2, 9}, "Enemy", 1}};
	return bytes(sectorTilesDocument(tiles));
}

} // namespace

int main(int argc, char **argv)
{
	// Rules: seed, max size, chunk size, sector count, then per sector size, min, max, name choice.
	const std::vector<uint8_t> flat{1, 3, 3, 1, 2, 2, 1, 1, 1, 1, 1, 0, 9, 0, 2, 2, 1, 1, 1, 1, 0};
	const std::vector<uint8_t> stacked{7, 2, 2, 2, 2, 2, 1, 2, 1, 1, 2, 1, 2, 0, 1, 1, 1, 0, 8, 1, 3};
	const std::vector<uint8_t> negative{3, 0xFC, 2, 1, 0, 2, 1, 3, 0xFF, 1, 1, 5, 2, 0, 1, 1, 1, 0xFF, 255, 0};
	const std::vector<uint8_t> reversed{9, 2, 2, 1, 3, 3, 1, 1, 1, 1, 1, 6, 2, 0};
	// A size byte from 0xF0 on is a value at a limit: a 64 × 64 grid of one-cell sectors; a sector
	// past any grid beside a one-cell one; a chunk size past what a map holds.
	const std::vector<uint8_t> largest{5, 0xF1, 0xF1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 255, 1};
	const std::vector<uint8_t> huge{4, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 4, 0xF7, 0xF7, 2, 0, 0, 1, 0, 1};
	const std::vector<uint8_t> chunks{6, 2, 2, 1, 0xF9, 0xF9, 0xF3, 0, 1, 1, 1, 0, 0, 4, 1};
	// Bases: corridor rows, the facility count, then per facility its kind (0 no type, 3 a sector
	// from the limits), size, sector, place x and y, finished (odd) or not. A byte from 0xF0 on is
	// a value at a limit (0xFA 2^31 - 1, 0xFD -2^31, 0xF6 2^16, 0xF3 8, 0xF0 -1).
	const std::vector<uint8_t> plainBase{0x08, 0x08, 0xFF, 0x08, 0, 0, 0, 0, 3, 1, 2, 5, 1, 4, 1,
	                                     2, 1, 20, 6, 6, 1, 0, 3, 3, 1};
	const std::vector<uint8_t> hugeBase{0, 0, 0, 0, 0, 0, 0, 0, 7,
	                                    1, 0xF6, 5, 0, 0, 1,          // 2^16 at (0, 0)
	                                    1, 0xFA, 5, 0, 0, 1,          // 2^31 - 1 at (0, 0)
	                                    1, 0xFA, 5, 0xFA, 0xFA, 1,    // 2^31 - 1 at (2^31 - 1, 2^31 - 1)
	                                    1, 0xFA, 5, 0xFD, 0xFD, 1,    // 2^31 - 1 at (-2^31, -2^31)
	                                    1, 0xFD, 5, 3, 3, 1,          // -2^31 at (3, 3)
	                                    3, 0xF3, 0xFA, 0xF0, 7, 1,    // 8 at (-1, 7), sector 2^31 - 1
	                                    0, 0xF3, 0xFD, 0};            // no type at (8, -2^31), unfinished
	return writeSeedCorpus(argc, argv,
	                       std::vector<std::pair<std::string, std::vector<uint8_t>>>{
	                           {"flat", joinFuzzParts({flat, sectorDocument(), plainBase})},
	                           {"stacked", joinFuzzParts({stacked, sectorDocument(), plainBase})},
	                           {"negative", joinFuzzParts({negative, bytes("<mapsector><losBlocks>"), {}})},
	                           {"reversed", joinFuzzParts({reversed, {}, hugeBase})},
	                           {"largest", joinFuzzParts({largest, sectorDocument(), plainBase})},
	                           {"huge", joinFuzzParts({huge, sectorDocument(), hugeBase})},
	                           {"chunks", joinFuzzParts({chunks, sectorDocument(), plainBase})},
	                       });
}
