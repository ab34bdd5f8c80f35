// Seed command lines, arguments separated by NUL bytes.
#include "support/fuzzing.h"
#include <string>

using namespace std::string_literals;

int main(int argc, char **argv)
{
	// The s suffix keeps a literal's full length, so the NUL separators survive; without it the
	// text would end at the first one. In separate_value the literal is split after \0, because
	// \0640 would be read as the octal escape \064 followed by 0.
	return Vantorel::TestSupport::writeSeedCorpus(
	    argc, argv,
	    {
	        {"nothing", ""},
	        {"help_short", "-h"},
	        {"help_long", "--help"},
	        {"values", "--Framework.Screen.Width=800\0--Game.SkipIntro=1\0--Vantorel.Cheat.HostilesMultiplier=2.5"s},
	        {"separate_value", "--Framework.Screen.Width\0""640"s},
	        {"bad_int", "--Framework.Screen.Width=abc"},
	        {"missing_value", "--Framework.Screen.Width"},
	        {"repeated", "--Game.SkipIntro=1\0--Game.SkipIntro=0"s},
	        {"unknown", "--No.Such.Option=1\0positional\0-x"s},
	        {"prefix", "--Framework.Screen.Wid=5"},
	        {"dashes", "--\0-\0---Game.Load=x"s},
	    });
}
