#pragma once

#include "framework/colour.h"
#include "framework/ustring.h"
#include <concepts>
#include <cstdint>
#include <fmt/format.h>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace Vantorel
{

// UTF-32 text, one code point per element (text editing, bitmap fonts).
using U32String = std::u32string;

// Shortest decimal text ({fmt}'s "{0}"); floats read back to the same value.
template <typename T>
    requires(std::integral<T> || std::floating_point<T>) && (!std::same_as<T, bool>) &&
            (!std::same_as<T, char>)
UString toString(T value)
{
	return fmt::format("{}", value);
}

// The C library's strtol with base 0: leading blanks, a sign, "0x" hexadecimal, leading "0"
// octal. isInteger is true when at least one character is consumed; toInteger gives 0 when
// none is and saturates at the 32-bit limits.
bool isInteger(const UString &text);
int toInteger(const UString &text);
// strtod narrowed to float; 0 when nothing is consumed.
float toFloat(const UString &text);

// "1234567.50" -> "1,234,567.50"; anything that is not a plain decimal number comes back
// unchanged. The separator is always "," and the decimal mark ".".
UString addThousandsSeparators(const UString &text);

// Splits at any one of the delimiter bytes. Empty pieces are dropped, except that the piece
// after the last delimiter is always kept ("a," gives "a", "").
std::vector<UString> split(const UString &text, const UString &delimiters);

// Text with "&", "<" and ">" (and '"' when quotes is set, for attribute values) written as
// XML entities; any bytes are accepted and every other byte is kept.
UString escapeXml(const UString &text, bool quotes = true);

// ASCII case mapping; bytes of 0x80 and above are left unchanged.
UString toLower(const UString &text);
UString toUpper(const UString &text);

// UTF conversions that never fail: malformed input is skipped.
U32String toU32String(const UString &text);
UString toUtf8String(const U32String &text);
// A copy with min(count, length - offset) code points removed from offset;
// offset > length throws std::out_of_range.
U32String eraseCodePoints(const U32String &text, size_t offset, size_t count);
char32_t charToUnsigned(char c);

// The text in the current language, or the text itself when there is no translation.
UString tr(const UString &text, const UString &domain = "vantorel");

// "#rgb" or "#rrggbb" (either case); anything else gives opaque black.
Colour parseColour(const UString &text);
// One of the 16 basic colour names (any case); unknown names give transparent black.
Colour lookupNamedColour(const UString &name);

} // namespace Vantorel

// 3-D vectors in formatted messages: {x,y,z}.
template <typename T> struct fmt::formatter<glm::vec<3, T, glm::defaultp>>
{
	constexpr auto parse(fmt::format_parse_context &ctx)
	{
		auto it = ctx.begin();
		while (it != ctx.end() && *it != '}')
			++it;
		return it;
	}
	template <typename FormatContext>
	auto format(const glm::vec<3, T, glm::defaultp> &v, FormatContext &ctx) const
	{
		return fmt::format_to(ctx.out(), "{{{},{},{}}}", v.x, v.y, v.z);
	}
};
