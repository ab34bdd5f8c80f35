// Seed inputs: a range (two little-endian 32-bit offsets) and the bytes it is read from.
#include "support/fuzzing.h"
#include <string>

namespace
{
// Lays an input out as datachunk_fuzz.cpp takes it apart: start in bytes 0 to 3, end in bytes 4 to
// 7, then the stream.
std::string seed(int32_t start, int32_t end, const std::string &bytes)
{
	std::string out(8, '\0');
	for (int i = 0; i < 4; i++)
	{
		// Shifting the unsigned value keeps the bytes of a negative offset: -5 is 0xFFFFFFFB,
		// stored as FB FF FF FF.
		out[i] = static_cast<char>((static_cast<uint32_t>(start) >> (8 * i)) & 0xFF);
		out[4 + i] = static_cast<char>((static_cast<uint32_t>(end) >> (8 * i)) & 0xFF);
	}
	return out + bytes;
}
} // namespace

int main(int argc, char **argv)
{
	const std::string hundred(100, 'r');
	// With 100 bytes, "remainder" spans 80: eight 9-byte records and 8 bytes over. The target
	// keeps offsets with bit 0x40000000 set, so -5 and "far" are not reduced modulo 512.
	return Vantorel::TestSupport::writeSeedCorpus(argc, argv,
	                                              {
	                                                  {"whole", seed(0, 68, hundred)},
	                                                  {"remainder", seed(10, 90, hundred)},
	                                                  {"empty_range", seed(17, 17, hundred)},
	                                                  {"reversed", seed(50, 10, hundred)},
	                                                  {"past_end", seed(90, 200, hundred)},
	                                                  {"negative_start", seed(-5, 20, hundred)},
	                                                  {"far", seed(0x7fffff00, 0x7fffffff, hundred)},
	                                              });
}
