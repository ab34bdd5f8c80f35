// Writes the seed corpus of the hand record target: a weapon loaded beyond its clip, armour of no
// armour value, a shield of no capacity, a teleporter, and pictures from the largest values.
#include "support/fuzzing.h"
#include <string>

int main(int argc, char **argv)
{
	using namespace std::string_literals;
	std::vector<std::string> seeds;
	// hand, kind, max_ammo, type armour, ammo, armour, primed, accuracy, mode, then the overlay's
	// value, scale, accuracy, the scanner's cell count and cells, tiles moved, centre, psi values.
	seeds.push_back("\x01\x01"s + "\x00\x00\x00\x1e"s + "\x00\x00\x00\x00"s + "\x00\x00\x00\x2d"s +
	                "\x00\x00\x00\x00"s + "\x00"s + "\x00\x00\x00\x50"s + "\x0a"s);
	seeds.push_back("\x00\x00"s + "\x00\x00\x00\x00"s + "\x00\x00\x00\x00"s + "\x00\x00\x00\x00"s +
	                "\x00\x00\x00\x0a"s + "\x01"s + "\xff\xff\xff\xff"s + "\x0b"s + "\x7f\xff\xff\xff"s +
	                "\x00\x00\x00\x01"s + "\x80\x00\x00\x00"s);
	seeds.push_back("\x01\x0b"s + "\x00\x00\x00\x00"s + "\x00\x00\x00\x00"s + "\x00\x00\x00\x14"s +
	                "\x00\x00\x00\x00"s + "\x00"s + "\x00\x00\x00\x01"s + "\x0d"s + "\xff\xff\xff\xfb"s +
	                "\xff\xff\xff\xfc"s + "\x00\x00\x00\x00"s + "\x05"s + "\x7f\xff\xff\xff"s + "\x80\x00\x00\x00"s);
	seeds.push_back("\x00\x0c"s + "\x00\x00\x00\x04"s + "\x00\x00\x00\x00"s + "\x00\x00\x00\x02"s +
	                "\x00\x00\x00\x00"s + "\x00"s + "\x00\x00\x00\x00"s + "\x00"s + "\x00\x00\x00\x01"s +
	                "\x00\x00\x00\x01"s + "\x00\x00\x00\x00"s + "\x00"s + "\x7f\xff\xff\xff"s +
	                "\x80\x00\x00\x00"s + "\x7f\xff\xff\xff"s + "\x7f\xff\xff\xff"s + "\x80\x00\x00\x00"s);
	return Vantorel::TestSupport::writeSeedCorpus(argc, argv, seeds);
}
