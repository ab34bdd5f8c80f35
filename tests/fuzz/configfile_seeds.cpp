// Seed configuration files: valid ones of every value type and the usual ways of being wrong.
#include "support/fuzzing.h"

// Refused files are worth seeding too: the target returns early on them, while an accepted one
// goes on through saving, reading again and comparing the values.
int main(int argc, char **argv)
{
	// The length 18 in the last entry is the 17 written characters plus the literal's closing
	// zero, so the embedded NUL does not cut the text short. A larger number would read past the
	// array.
	return Vantorel::TestSupport::writeSeedCorpus(
	    argc, argv,
	    {
	        {"empty", ""},
	        {"every_type", "[Framework.Screen]\nWidth=1024\nAutoScale=1\nMode=fullscreen\n"
	                       "[Vantorel.Cheat]\nHostilesMultiplier=0.5\n[Game]\nLoad=saves/a b=c.save\n"},
	        {"dotted_name", "[Framework]\nScreen.Height=600\nAudio.GlobalGain=15\n"},
	        {"comments_and_blanks", "# a comment\n\n[Game]\n  SkipIntro = true  # trailing\n"},
	        {"crlf", "[Game]\r\nSkipIntro=1\r\nMods=base:extra\r\n"},
	        {"no_section", "help=1\n"},
	        {"unregistered_key", "[Framework]\nNoSuchOption=3\n"},
	        {"bad_int", "[Framework.Screen]\nWidth=abc\n"},
	        {"bad_bool", "[Game]\nSkipIntro=maybe\n"},
	        {"repeated_key", "[Game]\nSkipIntro=1\nSkipIntro=0\n"},
	        {"broken_section", "[Framework.Screen\nWidth=5\n"},
	        {"no_equals", "[Game]\nSkipIntro\n"},
	        {"config_keys", "[Config]\nRead=0\nSave=0\nFile=/elsewhere/settings.conf\n"},
	        {"binary", std::string("[Game]\nLoad=\xff\xfe\x00\x01\n", 18)},
	    });
}
