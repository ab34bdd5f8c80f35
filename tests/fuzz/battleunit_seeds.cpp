// Writes the seed corpus of the battle unit target: a walk order, a stance change, a unit
// standing on a bad facing and a broken reference, and one of each mission type.
#include "support/fuzzing.h"
#include <string>

int main(int argc, char **argv)
{
	std::vector<std::string> seeds;
	// Patch 19 (a mission): type 1 (GotoLocation after the -1 shift), target, delta 4 (0), ...
	seeds.push_back(std::string("\x13\x01\x08\x05\x00\x04\x00\x02\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 19));
	for (char type = 0; type < 14; type++)
		seeds.push_back(std::string("\x14", 1) + type + std::string("\x06\x07\x01\x06\x01\x03\x04\x02\x10", 9));
	seeds.push_back(std::string("\x02\x04\x04\x03\x00\x01\x0b\x02\x02\x0c\x00", 11));
	seeds.push_back(std::string("\x0a\x09\x09\x10\x01\x01\x16\x01\x13\x01\x09\x09\x01\x04", 14));
	seeds.push_back(std::string("\x00\x30\x31\x01\x05\x07\x01\x00", 8));
	// A mission whose saved prepaid cost is the lowest int (it overflowed the time units' payment).
	seeds.push_back(std::string("\x13\x01\x42\x05\x00\x00\x00\x00\x00\x00\x00\x80\x00\x00\x00\x00\x80\x00\x00", 19));
	return Vantorel::TestSupport::writeSeedCorpus(argc, argv, seeds);
}
