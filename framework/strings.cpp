/*
 * Converts, splits and rewrites byte strings, and turns colour text into colours. The number
 * readers fall back to 0 and the colour readers to black when the text makes no sense to them.
 * Case mapping touches ASCII letters only, so multi-byte UTF-8 characters pass through whole; both
 * colour readers lower their input with it first. The table of named colours is constant after it
 * is built.
 */
#include "framework/strings.h"
#include <boost/locale/encoding_utf.hpp>
#include <boost/locale/message.hpp>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <locale>
#include <map>

namespace Vantorel
{

namespace
{

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// strtol leaves `end` at the start when it finds no number, which is how `consumed` is derived.
// Text after the number is ignored, so "12abc" reads as 12. Values beyond long come back as
// LONG_MAX or LONG_MIN, which toInteger brings into the range of int.
long parseLong(const UString &text, bool &consumed)
{
	const char *start = text.c_str();
	char *end = nullptr;
	errno = 0;
	const long value = std::strtol(start, &end, 0);
	consumed = end != start;
	return value;
}

// Knows lower case only: 'F' gives -1, so callers lower the text first.
int hexValue(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	return -1;
}

// The keys are lower case, to match the lowered name lookupNamedColour searches for.
const std::map<UString, Colour> &namedColours()
{
	static const std::map<UString, Colour> table = {
	    {"white", {255, 255, 255}}, {"silver", {192, 192, 192}}, {"gray", {128, 128, 128}},
	    {"black", {0, 0, 0}},       {"red", {255, 0, 0}},        {"maroon", {128, 0, 0}},
	    {"yellow", {255, 255, 0}},  {"olive", {128, 128, 0}},    {"lime", {0, 255, 0}},
	    {"green", {0, 128, 0}},     {"aqua", {0, 255, 255}},     {"teal", {0, 128, 128}},
	    {"blue", {0, 0, 255}},      {"navy", {0, 0, 128}},       {"fuchsia", {255, 0, 255}},
	    {"purple", {128, 0, 128}},
	};
	return table;
}

// Built during static initialisation, before any other thread exists.
[[maybe_unused]] const auto &namedColourTableAtStart = namedColours();

} // namespace

bool isInteger(const UString &text)
{
	bool consumed = false;
	parseLong(text, consumed);
	return consumed;
}

int toInteger(const UString &text)
{
	bool consumed = false;
	const long value = parseLong(text, consumed);
	if (!consumed)
		return 0;
	if (value > INT_MAX)
		return INT_MAX;
	if (value < INT_MIN)
		return INT_MIN;
	return static_cast<int>(value);
}

float toFloat(const UString &text)
{
	const char *start = text.c_str();
	char *end = nullptr;
	const double value = std::strtod(start, &end);
	if (end == start)
		return 0.0f;
	return static_cast<float>(value);
}

UString addThousandsSeparators(const UString &text)
{
	if (text.empty() || text == "-")
		return text;
	const bool negative = text[0] == '-';
	const size_t start = negative ? 1 : 0;
	const size_t dot = text.find('.', start);
	if (dot != UString::npos && text.find('.', dot + 1) != UString::npos)
		return text;
	const size_t integerEnd = dot == UString::npos ? text.size() : dot;

	UString digits;
	for (size_t i = start; i < integerEnd; i++)
	{
		// Commas already present are dropped and the digits grouped afresh: "1,2345" becomes
		// "12,345".
		if (text[i] == ',')
			continue;
		if (!isDigit(text[i]))
			return text;
		digits += text[i];
	}
	// Without a digit before the mark, as in ".5", there is nothing to group.
	if (digits.empty())
		return text;
	if (dot != UString::npos)
	{
		for (size_t i = dot + 1; i < text.size(); i++)
		{
			if (!isDigit(text[i]))
				return text;
		}
	}

	UString result = negative ? "-" : "";
	const int count = static_cast<int>(digits.size());
	// Length of the leading group, 1 to 3. "1234567" has 7 digits, so the first group is 1 long
	// and commas go in before digits 1 and 4, counted from 0.
	const int first = count % 3 == 0 ? 3 : count % 3;
	for (int i = 0; i < count; i++)
	{
		if (i > 0 && (i - first) % 3 == 0)
			result += ',';
		result += digits[i];
	}
	if (dot != UString::npos)
		result += text.substr(dot);
	return result;
}

std::vector<UString> split(const UString &text, const UString &delimiters)
{
	if (delimiters.empty())
		return {text};
	std::vector<UString> pieces;
	size_t position = 0;
	while (true)
	{
		const size_t next = text.find_first_of(delimiters, position);
		if (next == UString::npos)
		{
			// Reached for empty text as well, so the result has at least one piece.
			pieces.push_back(text.substr(position));
			return pieces;
		}
		// Leading or adjacent delimiters make `next` equal `position`: ",a,,b" split at "," gives
		// "a" and "b".
		if (next > position)
			pieces.push_back(text.substr(position, next - position));
		position = next + 1;
	}
}

UString toLower(const UString &text)
{
	UString result = text;
	for (auto &c : result)
	{
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char>(c - 'A' + 'a');
	}
	return result;
}

UString escapeXml(const UString &text, bool quotes)
{
	UString out;
	out.reserve(text.size());
	for (const char c : text)
	{
		// Each input byte is mapped once, so entities written here are not escaped again; one
		// already in the input has its ampersand escaped like any other.
		switch (c)
		{
			case '&':
				out += "&amp;";
				break;
			case '<':
				out += "&lt;";
				break;
			case '>':
				out += "&gt;";
				break;
			case '"':
				out += quotes ? "&quot;" : "\"";
				break;
			default:
				out += c;
				break;
		}
	}
	return out;
}

UString toUpper(const UString &text)
{
	UString result = text;
	for (auto &c : result)
	{
		if (c >= 'a' && c <= 'z')
			c = static_cast<char>(c - 'a' + 'A');
	}
	return result;
}

U32String toU32String(const UString &text)
{
	return boost::locale::conv::utf_to_utf<char32_t>(text, boost::locale::conv::skip);
}

UString toUtf8String(const U32String &text)
{
	return boost::locale::conv::utf_to_utf<char>(text, boost::locale::conv::skip);
}

U32String eraseCodePoints(const U32String &text, size_t offset, size_t count)
{
	U32String result = text;
	result.erase(offset, count);
	return result;
}

// Going through unsigned char prevents sign extension where char is signed: byte 0xE9 gives 233,
// not 0xFFFFFFE9.
char32_t charToUnsigned(char c) { return static_cast<char32_t>(static_cast<unsigned char>(c)); }

UString tr(const UString &text, const UString &domain)
{
	// The empty message id is the key of a gettext catalogue's header entry, so it must not be
	// looked up.
	if (text.empty())
		return text;
	return boost::locale::translate(text).str(std::locale(), domain);
}

Colour parseColour(const UString &text)
{
	const Colour black(0, 0, 0, 255);
	const UString lower = toLower(text);
	if (lower.empty() || lower[0] != '#')
		return black;
	// All digits are checked before the length, so hexValue cannot return -1 in the arithmetic
	// below.
	for (size_t i = 1; i < lower.size(); i++)
	{
		if (hexValue(lower[i]) < 0)
			return black;
	}
	if (lower.size() == 4)
	{
		// Multiplying by 17 repeats the digit: '8' gives 136, the same as "88", and 'f' gives 255.
		return Colour(static_cast<uint8_t>(hexValue(lower[1]) * 17),
		              static_cast<uint8_t>(hexValue(lower[2]) * 17),
		              static_cast<uint8_t>(hexValue(lower[3]) * 17), 255);
	}
	if (lower.size() == 7)
	{
		// Two digits starting at `i`, high one first: "80" gives 8 * 16 + 0 = 128.
		auto pair = [&](size_t i) {
			return static_cast<uint8_t>(hexValue(lower[i]) * 16 + hexValue(lower[i + 1]));
		};
		return Colour(pair(1), pair(3), pair(5), 255);
	}
	return black;
}

Colour lookupNamedColour(const UString &name)
{
	const auto &table = namedColours();
	const auto it = table.find(toLower(name));
	if (it == table.end())
		return Colour(0, 0, 0, 0);
	return it->second;
}

} // namespace Vantorel
