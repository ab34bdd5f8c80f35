// Seed texts: numbers, money amounts, colours and UTF-8 good and bad.
#include "support/fuzzing.h"
#include <string>

using namespace std::string_literals;

int main(int argc, char **argv)
{
	// The utf8 literal is split before the "e" because a hex escape swallows every hex digit that
	// follows, so "\x9fe" would be one oversized escape. The s suffix on the nul seed keeps the
	// text after the zero byte; a plain literal would end up as "a".
	return Vantorel::TestSupport::writeSeedCorpus(
	    argc, argv,
	    {
	        {"empty", ""},
	        {"money", "-1234567.50"},
	        {"grouped", "1,2,3,4"},
	        {"two_dots", "1234.5.6"},
	        {"hex", "0x1F"},
	        {"octal", " 010"},
	        {"huge", "99999999999999999999"},
	        {"float", "1e-40"},
	        {"colour_short", "#F80"},
	        {"colour_long", "#12aBcD"},
	        {"colour_name", "Navy"},
	        {"split", "a:b::c:"},
	        {"utf8", "stra\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x98\x80"},
	        {"bad_utf8", "\x80\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xe2\x82"},
	        {"nul", "a\0b"s},
	    });
}
