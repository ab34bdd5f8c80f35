// Seed streams for the battle screen's decisions: selections of one, six and seven units, Ctrl
// held and released around clicks, psi and fire modes, debug keys.
#include "support/fuzzing.h"
#include <string>

using namespace std::string_literals;

int main(int argc, char **argv)
{
	return Vantorel::TestSupport::writeSeedCorpus(
	    argc, argv,
	    {
	        {"empty", ""},
	        // Plain clicks on own units (kind 2, present flag 0x10).
	        {"select_one", "\x02\x10\x02\x10"s},
	        // Ctrl down (key 10), then seven add-clicks in the Ctrl mode (mode 2 via kind 4).
	        {"select_seven", "\x00\x0a\x04\x02\x02\x10\x02\x11\x02\x12\x02\x13\x02\x14\x02\x15\x02\x16"s},
	        // Psi stun mode, then clicks on a hostile and on the first selected unit.
	        {"psi", "\x02\x10\x04\x06\x02\x18\x02\x10\x02\x18"s},
	        // Fire modes with Shift and Alt held, right clicks leaving them.
	        {"fire", "\x00\x06\x00\x08\x04\x09\x02\x19\x02\x29\x04\x08\x02\x1a"s},
	        // Debug mode on, then its keys.
	        {"debug", "\x04\x80\x00\x1c\x00\x1d\x00\x25\x00\x2f\x00\x31\x00\x13"s},
	    });
}
