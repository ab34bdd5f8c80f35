// Seed ledgers: small stocks with bar moves and side changes, a hostile stock, and cancels.
#include "support/fuzzing.h"
#include <string>

using namespace std::string_literals;

int main(int argc, char **argv)
{
	return Vantorel::TestSupport::writeSeedCorpus(
	    argc, argv,
	    {
	        {"empty", ""},
	        // Stocks 5, 2, 0... market 10; sell 3, then base 0 to base 1.
	        {"sell_then_move", "\x05\x02\x00\x00\x00\x00\x00\x00\x0a"
	                           "\x02\x0d\x01\x01\x02\x04\x03\x00\x08"s},
	        // Huge stocks on every place, then the bar far beyond the range.
	        {"huge", "\xff\x7f\xff\xff\xff\xff\x80\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
	                 "\x00\x00\x00\x00\x00\x00\x00\x00\xff\x7f\xff\xff\xff"
	                 "\x02\xfa\x7f\xff\xff\xff\x02\xfa\x80\x00\x00\x00"s},
	        // A side outside the places after orders were made: the bar has nothing to trade.
	        {"outside_side", "\xff\x7f\xff\xff\xff\xff\x80\x00\x00\x00\x03\x03\x03\x03\x03\x00\x00\x00\x00\xff"
	                         "\x03\x03\x03\xff\x02\x03\x01\x00\x02\x05\x00\x00\x00\x09\x00\x02"s},
	        // Same place on both sides, then an index outside the places.
	        {"same_side", "\x03\x03\x03\x03\x03\x03\x03\x03\x03\x01\x00\x02\x05\x00\x09\x00\x02\x07"s},
	    });
}
