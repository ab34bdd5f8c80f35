/*
 * Pins down the text helpers: number parsing and printing, digit grouping, splitting, case
 * mapping, XML escaping, UTF-8 and UTF-32 conversion, translation, colours and vector formatting.
 * Most tests run a table of inputs against exact results, with the input added to the failure
 * message. The rows concentrate on malformed, empty and out-of-range text, where the helpers
 * return a fallback or skip the bad part instead of failing.
 */
#include "framework/format.h"
#include "framework/strings.h"
#include <climits>
#include <gtest/gtest.h>

namespace Vantorel
{

TEST(StringsTest, NumberParsingFollowsTheCLibrary)
{
	struct Case
	{
		const char *text;
		bool isInt;
		int value;
	};
	// Leading blanks are skipped and parsing stops at the first character that does not fit, so
	// "12abc" is 12 and "0x" is the 0 before the x. The prefix picks the base: "0x1F" is 31 and
	// "010" is octal 8. Values beyond int clamp to its limits and still count as integers; text
	// without a leading number gives 0.
	const Case cases[] = {
	    {"12abc", true, 12},          {" 7", true, 7},
	    {"0x", true, 0},              {"0x1F", true, 31},
	    {"010", true, 8},             {"-42", true, -42},
	    {"+5", true, 5},              {"", false, 0},
	    {"   ", false, 0},            {"abc", false, 0},
	    {"99999999999", true, INT_MAX}, {"-99999999999", true, INT_MIN},
	    {"2147483647", true, INT_MAX}, {"-2147483648", true, INT_MIN},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.text);
		EXPECT_EQ(isInteger(c.text), c.isInt);
		EXPECT_EQ(toInteger(c.text), c.value);
	}
	EXPECT_EQ(toFloat("0.5"), 0.5f);
	EXPECT_EQ(toFloat(" -2.25xyz"), -2.25f);
	EXPECT_EQ(toFloat("nothing"), 0.0f);
}

TEST(StringsTest, NumbersToTextReadBack)
{
	EXPECT_EQ(toString(-12), "-12");
	EXPECT_EQ(toString(uint64_t{18446744073709551615ull}), "18446744073709551615");
	EXPECT_EQ(toString(1.0f), "1");
	EXPECT_EQ(toString(0.5f), "0.5");
	// Enough digits must be printed for the parsed value to equal the original float exactly, even
	// for 0.1 and 1/3, which have no finite binary form.
	for (float value : {0.1f, 1.0f / 3.0f, 1e-30f, 3.4e38f, -7.125f})
		EXPECT_EQ(toFloat(toString(value)), value) << toString(value);
}

TEST(StringsTest, ThousandsSeparators)
{
	struct Case
	{
		const char *text;
		const char *expected;
	};
	// Existing commas are removed before grouping, so "1,2,3,4" becomes 1234 and then "1,234".
	// Only the integer part is grouped. Text that is not a plain number, such as one with a second
	// point or a trailing letter, comes back unchanged.
	const Case cases[] = {
	    {"1234567", "1,234,567"},
	    {"-1234567.50", "-1,234,567.50"},
	    {"123", "123"},
	    {"-123", "-123"},
	    {"1234", "1,234"},
	    {"123456", "123,456"},
	    {"1234.5.6", "1234.5.6"},
	    {"12a4", "12a4"},
	    {"1234.", "1,234."},
	    {"1,2,3,4", "1,234"},
	    {"+5", "+5"},
	    {"12 345", "12 345"},
	    {".5", ".5"},
	    {"-.5", "-.5"},
	    {"", ""},
	    {"-", "-"},
	    {"1234.5x", "1234.5x"},
	    {"0", "0"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(addThousandsSeparators(c.text), c.expected) << c.text;
}

TEST(StringsTest, SplitDropsEmptyPiecesButTheLast)
{
	struct Case
	{
		const char *text;
		const char *delimiters;
		std::vector<UString> pieces;
	};
	// Each character of the delimiter string separates on its own. "a:b::c:" loses the empty piece
	// between the two colons but keeps the one after the last, and an empty text still gives one
	// empty piece.
	const Case cases[] = {
	    {"a,,b", ",", {"a", "b"}},
	    {",a", ",", {"a"}},
	    {"a,", ",", {"a", ""}},
	    {"", ",", {""}},
	    {"a:b::c:", ":", {"a", "b", "c", ""}},
	    {"a b;c", " ;", {"a", "b", "c"}},
	    {"a:b", "", {"a:b"}},
	};
	for (const auto &c : cases)
		EXPECT_EQ(split(c.text, c.delimiters), c.pieces) << c.text;
}

TEST(StringsTest, CaseMappingIsAsciiOnly)
{
	// The literals are split because a hex escape takes in all hex digits that follow, and the
	// next letter is one.
	EXPECT_EQ(toUpper("stra\xc3\x9f" "e"), "STRA\xc3\x9f" "E");
	EXPECT_EQ(toLower("MiXeD 123 \xc3\x84"), "mixed 123 \xc3\x84");
}

TEST(StringsTest, XmlEscapingWritesTheMarkupCharactersAsEntities)
{
	EXPECT_EQ(escapeXml("a<b & \"c\" > d\xc3\x84"), "a&lt;b &amp; &quot;c&quot; &gt; d\xc3\x84");
	// Passing false keeps the quotes as they are, but the ampersand must still be escaped.
	EXPECT_EQ(escapeXml("say \"x\" & y", false), "say \"x\" &amp; y");
	EXPECT_EQ(escapeXml(""), "");
}

TEST(StringsTest, Utf8AndUtf32SkipWhatIsMalformed)
{
	struct Case
	{
		const char *what;
		std::string utf8;
		U32String utf32;
	};
	// A bad sequence vanishes without a replacement character, and decoding picks up again at the
	// next good one.
	const Case cases[] = {
	    {"mixed widths", "a\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80", U"a\u00e4\u20ac\U0001F600"},
	    {"stray continuation byte", "a\x80" "b", U"ab"},
	    {"lead byte C0", "a\xc0\xaf" "b", U"ab"},
	    {"lead byte above F4", "a\xf5\x80\x80\x80" "b", U"ab"},
	    {"cut short by the end", "ab\xe2\x82", U"ab"},
	    {"surrogate", "a\xed\xa0\x80" "b", U"ab"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(toU32String(c.utf8), c.utf32) << c.what;

	EXPECT_EQ(toUtf8String(U"a\u00e4\u20ac\U0001F600"), "a\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80");
	// Neither value is a Unicode scalar value: one is a surrogate, the other lies just past
	// U+10FFFF.
	const U32String bad = {U'a', char32_t(0xD800), U'b', char32_t(0x110000), U'c'};
	EXPECT_EQ(toUtf8String(bad), "abc");
}

TEST(StringsTest, EraseCodePoints)
{
	const U32String text = U"\u00e4bc";
	// Offsets count code points, and a count running past the end is cut to what is left. An
	// offset equal to the length removes nothing; one beyond it throws.
	EXPECT_EQ(eraseCodePoints(text, 1, 10), U"\u00e4");
	EXPECT_EQ(eraseCodePoints(text, 3, 1), text);
	EXPECT_EQ(eraseCodePoints(text, 0, 2), U"c");
	EXPECT_THROW(eraseCodePoints(text, 4, 1), std::out_of_range);
	EXPECT_EQ(charToUnsigned(' '), 32u);
}

TEST(StringsTest, TranslationWithoutCataloguesKeepsAsciiText)
{
	EXPECT_EQ(tr(""), "");
	EXPECT_EQ(tr("Skip intro video"), "Skip intro video");
	// Without a catalogue the non-ASCII characters are dropped: both two-byte letters disappear.
	EXPECT_EQ(tr("Gr\xc3\xbc\xc3\x9f" "e"), "Gre");
}

TEST(StringsTest, Colours)
{
	struct Case
	{
		const char *text;
		Colour colour;
	};
	// In the short form each digit is doubled, so "#f80" reads as ff, 88, 00. A wrong length, a
	// missing # or a bad digit gives opaque black.
	const Case hexCases[] = {
	    {"#FFF", {255, 255, 255, 255}}, {"#f80", {255, 136, 0, 255}},
	    {"#102030", {16, 32, 48, 255}}, {"#A0b0C0", {160, 176, 192, 255}},
	    {"#12345", {0, 0, 0, 255}},     {"#1234567", {0, 0, 0, 255}},
	    {"#", {0, 0, 0, 255}},          {"", {0, 0, 0, 255}},
	    {"fff", {0, 0, 0, 255}},        {"#ggg", {0, 0, 0, 255}},
	};
	for (const auto &c : hexCases)
		EXPECT_EQ(parseColour(c.text), c.colour) << c.text;

	// Names match in any case. An unknown name gives alpha 0, unlike the opaque black of a bad hex
	// colour.
	const Case nameCases[] = {
	    {"Navy", {0, 0, 128, 255}},   {"gray", {128, 128, 128, 255}}, {"grey", {0, 0, 0, 0}},
	    {"WHITE", {255, 255, 255, 255}}, {"fuchsia", {255, 0, 255, 255}}, {"", {0, 0, 0, 0}},
	};
	for (const auto &c : nameCases)
		EXPECT_EQ(lookupNamedColour(c.text), c.colour) << c.text;
}

TEST(StringsTest, VectorsFormatAsBraces)
{
	EXPECT_EQ(format("{0}", glm::ivec3(1, -2, 3)), "{1,-2,3}");
	EXPECT_EQ(format("at {0}", glm::vec3(0.5f, 1.0f, 2.0f)), "at {0.5,1,2}");
	// The width of 10 is accepted but adds no padding to the seven characters.
	EXPECT_EQ(formatRuntime("{0:>10}", glm::ivec3(1, 2, 3)), "{1,2,3}");
}

} // namespace Vantorel
