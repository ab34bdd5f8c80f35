/*
 * Builds slices 8 to 64 voxels wide, encodes them as a TAB and DAT pair, and joins each pair TAB
 * first, the order in which the target splits it.
 */
#include "support/classic_formats.h"
#include "support/fuzzing.h"

using namespace Vantorel::TestSupport;

int main(int argc, char **argv)
{
	std::vector<VoxelPicture> slices;
	for (uint32_t width : {8u, 16u, 32u, 40u, 64u})
	{
		VoxelPicture slice(width, 5);
		// Row y starts at x = y, so row 1 of the 8-wide slice sets 1, 4 and 7.
		for (uint32_t y = 0; y < 5; y++)
			for (uint32_t x = y; x < width; x += 3)
				slice.set(x, y, true);
		slices.push_back(slice);
	}
	auto files = encodeLofTemps(slices);
	// A TAB entry past the DAT and an odd width.
	auto broken = files;
	appendLE32(broken.tab, 0x1000);
	broken.tab.push_back(1);
	broken.dat[0] = 12;
	return writeSeedCorpus(argc, argv,
	                      {{"slices", joinFuzzParts({files.tab, files.dat})},
	                       {"broken", joinFuzzParts({broken.tab, broken.dat})}});
}
