// Writes the seed corpus of the agent equipment inventory target: stores with every kind of
// count, templates, and runs of each operation.
#include "support/fuzzing.h"
#include <string>

int main(int argc, char **argv)
{
	std::vector<std::string> seeds;
	// Stores, no templates, then pick-ups and placements on the hands.
	seeds.push_back(std::string("\x01\x05\x09\x0a\x0b\x0c\x0d", 7) + std::string(40, '\0') +
	                std::string("\x00\x00\x00\x00\x00\x00\x02\x02\x02\x02\x00\x01\x00\x00\x01\x00\x02\x02\x03", 19));
	// A clip type of 0 rounds and huge stores.
	seeds.push_back(std::string("\x00\x00\xff\xff\xff\xff\x01\x02\x03\x04\x05", 11) + std::string(30, '\x01') +
	                std::string("\x00\x00\x00\x00\x01\x01\x02\x05\x05\x06\x03\x03\x04\x04\x05", 15));
	// Templates with entries, stored and applied to everyone.
	std::string templates("\x02\x06\x07\x08\x09\x0a\x0b", 7);
	for (int i = 0; i < 10; i++)
		templates += std::string("\x02\x03\x04\x01\x02\x05\x06\x00\x01", 9);
	templates += std::string("\x01\x00\x00\x04\x03\x00\x01\x05\x04\x03\x00\x01\x02\x05\x02\x01\x01\x04", 18);
	seeds.push_back(templates);
	return Vantorel::TestSupport::writeSeedCorpus(argc, argv, seeds);
}
