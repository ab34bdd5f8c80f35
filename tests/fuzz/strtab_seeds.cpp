// Seed inputs: a range (two little-endian 32-bit offsets), the unique-names flag and the bytes.
#include "support/fuzzing.h"
#include <string>

using namespace std::string_literals;

namespace
{
// Lays out an input as the target reads it: start in bytes 0 to 3, end in 4 to 7, the flag in byte
// 8 and the text from byte 9. The shifts put the low byte first on any host, so a start of -3
// becomes FD FF FF FF.
std::string seed(int32_t start, int32_t end, bool unique, const std::string &bytes)
{
	std::string out(9, '\0');
	for (int i = 0; i < 4; i++)
	{
		out[i] = static_cast<char>((static_cast<uint32_t>(start) >> (8 * i)) & 0xFF);
		out[4 + i] = static_cast<char>((static_cast<uint32_t>(end) >> (8 * i)) & 0xFF);
	}
	out[8] = unique ? 1 : 0;
	return out + bytes;
}
} // namespace

int main(int argc, char **argv)
{
	// The target reduces an offset modulo 256 unless bit 30 is set: 200 passes unchanged, and -3
	// has the bit set and stays negative. The s suffix keeps the zero bytes that end the strings.
	return Vantorel::TestSupport::writeSeedCorpus(argc, argv,
	                                              {
	                                                  {"two", seed(0, 5, false, "ab\0cd\0"s)},
	                                                  {"empties_unique", seed(0, 10, true, "ab\0\0cd\0\0ef\0"s)},
	                                                  {"repeats", seed(0, 7, true, "A\0A\0B\0A\0"s)},
	                                                  {"cut", seed(0, 3, false, "abcdef\0"s)},
	                                                  {"past_file", seed(0, 200, false, "ab\0cd"s)},
	                                                  {"bad_range", seed(4, 4, false, "ab\0cd\0"s)},
	                                                  {"negative", seed(-3, 4, true, "ab\0cd\0"s)},
	                                              });
}
