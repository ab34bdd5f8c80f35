/*
 * Builds the starting inputs for the voxel cast target: four variants of one small scene and a
 * string holding raw float bits. The bytes carry no labels, so what each one means depends on the
 * order in which that target draws its values.
 */
#include "support/fuzzing.h"
#include <cstdint>
#include <string>
#include <vector>

using namespace Vantorel::TestSupport;

namespace
{

// A point of grid coordinates (kind below 128: eighths of a tile).
void gridPoint(std::string &s, int x8, int y8, int z8)
{
	// The tile is stored plus one because the target subtracts one after its modulo; v = 20 gives
	// 0, 3, 4, read as 2 + 4/8 = 2.5. Negative eighths do not survive this split.
	for (int v : {x8, y8, z8})
	{
		s += static_cast<char>(0);
		s += static_cast<char>(v / 8 + 1);
		s += static_cast<char>(v % 8);
	}
}

} // namespace

int main(int argc, char **argv)
{
	std::vector<std::string> seeds;
	// Voxel size (4,4,4), a 3 × 3 × 2 map, three objects, then segments.
	for (int variant = 0; variant < 4; variant++)
	{
		std::string s;
		s += static_cast<char>(2);
		s += static_cast<char>(2);
		s += static_cast<char>(2);
		s += static_cast<char>(1);
		s += static_cast<char>(3);
		for (int i = 0; i < 3; i++)
		{
			s += static_cast<char>(3 + i);
			s += static_cast<char>(i & 1);
			s += static_cast<char>(0);
			s += static_cast<char>(0);
			gridPoint(s, 4 + 8 * i, 4 + 4 * variant, 4);
			for (int m = 0; m < 8; m++)
			{
				s += static_cast<char>(m < (i & 1 ? 4 : 2) ? 200 : 0);
				for (int bit = 0; bit < 64 && m < 2; bit++)
					s += static_cast<char>((bit * 7 + i + variant) % 5);
			}
			s += static_cast<char>(1);
			s += static_cast<char>(i);
		}
		gridPoint(s, 1, 2 + variant, 3);
		gridPoint(s, 23, 20 - variant, 5);
		s += static_cast<char>(variant * 9);
		// Runs from (1, 1, 0.5) to (2, 2, 0.5), a diagonal through tile corners.
		gridPoint(s, 8, 8, 4);
		gridPoint(s, 16, 16, 4);
		s += static_cast<char>(4);
		seeds.push_back(s);
	}
	// Raw float bits: a NaN start.
	std::string bad(16, '\x01');
	// The explicit length keeps the two zero bytes, which a plain literal would lose.
	bad += std::string("\xff\x7f\xc0\x00\x00", 5);
	bad += std::string(40, '\x02');
	seeds.push_back(bad);
	return writeSeedCorpus(argc, argv, seeds);
}
