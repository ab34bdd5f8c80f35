// Writes the seed corpus of the numeric option fields target: field texts of every kind the
// rules tell apart, and bar positions with ranges.
#include "support/fuzzing.h"
#include <string>
#include <vector>

int main(int argc, char **argv)
{
	const std::vector<std::string> seeds = {
	    "",       "0",     "12",     "12.5",    "250",    "-3",   "1a",     "1e40",         ".",
	    "1.2.3",  "99.95", "100.0",  "0.05",    "nan",    "inf",  "0x1p3",  "99999999999999",
	    std::string("\x05\x00\x00\x00\x00\x00\x00\x00\xc7\x00\x00\x00\x00\x00\x00\x3f", 16),
	    std::string("\xff\xff\xff\xff\x18\xfc\xff\xff\xe8\x03\x00\x00\x00\x00\x80\x7f", 16),
	};
	return Vantorel::TestSupport::writeSeedCorpus(argc, argv, seeds);
}
