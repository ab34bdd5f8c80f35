/*
 * Pins down how names become identifiers: toIdString turns lower case into upper case, keeps
 * digits and hyphens, and writes one underscore for each other byte. The tests then follow the
 * consequences, from distinct names that meet in one identifier to repeated names that StrTab
 * numbers before they are converted.
 */
#include "tools/extractors/initialgamestateextractor.h"
#include "tools/extractors/common/strtab.h"
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace Vantorel
{

namespace
{

struct IdCase
{
	const char *label;
	std::string name;
	std::string canonical;
};

} // namespace

TEST(ExtractorConventions, IdStringsKeepLengthUpperCaseAndReplaceAllButLettersDigitsAndHyphens)
{
	// The characters @ [ ` { / : sit directly beside A-Z, a-z and 0-9 in ASCII, so they catch a
	// range check that is off by one.
	const IdCase cases[] = {
	    {"parentheses and blanks", "Plasma gun (heavy)", "PLASMA_GUN__HEAVY_"},
	    {"hyphen and digit", "Hover-bike 2", "HOVER-BIKE_2"},
	    {"lower case", "a-1 b", "A-1_B"},
	    {"empty name", "", ""},
	    {"digits and upper case stay", "XR-77", "XR-77"},
	    {"runs are not collapsed, nothing trimmed", "  a..b  ", "__A__B__"},
	    {"control bytes", std::string("a\tb\nc\x01", 6), "A_B_C_"},
	    {"bytes of 0x80 and above, one each", "\x80\xC4\xD6\xFF", "____"},
	    {"high bytes among letters", "M\xFC" "ller-9", "M_LLER-9"},
	    {"bytes next to the letter ranges", "@[`{/:", "______"},
	    {"a NUL byte", std::string("a\0b", 3), "A_B"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(toIdString(c.name), c.canonical) << c.label;
}

TEST(ExtractorConventions, NamesDifferingInCaseOrPunctuationMeetInOneIdentifier)
{
	const std::pair<std::string, std::string> collisions[] = {
	    {"Topic 40", "topic 40"}, {"Topic 42", "Topic.42"}, {"Laser (Mk 2)", "LASER [MK 2]"}, {"a b", "A,B"}};
	for (const auto &[first, second] : collisions)
		EXPECT_EQ(toIdString(first), toIdString(second)) << first << " / " << second;
	// The hyphen is kept, so it does not meet a blank.
	EXPECT_NE(toIdString("Mk-2"), toIdString("Mk 2"));
}

TEST(ExtractorConventions, AnEmptyNameGivesTheBarePrefix)
{
	EXPECT_EQ("RESEARCH_" + toIdString(""), "RESEARCH_");
}

TEST(ExtractorConventions, ARepeatedNameOfAUniqueTableGetsACountedIdentifier)
{
	// A run "Probe\0Probe\0" read with unique names.
	const std::string bytes("Probe\0Probe\0", 12);
	std::istringstream in(bytes);
	// Offset 11 is the final NUL of the 12 bytes. The second name is read as "Probe 1", and its
	// blank becomes the underscore in PROBE_1.
	StrTab table(in, 0, 11, true);
	ASSERT_EQ(table.readStrings.size(), 2u);
	EXPECT_EQ("VEHICLETYPE_" + toIdString(table.get(0)), "VEHICLETYPE_PROBE");
	EXPECT_EQ("VEHICLETYPE_" + toIdString(table.get(1)), "VEHICLETYPE_PROBE_1");
}

} // namespace Vantorel
