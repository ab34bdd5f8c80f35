/*
 * Converts between the text of numeric option fields and their values, and between multipliers and
 * scroll bar positions. The two leading-number readers do all the parsing and answer nothing for
 * unusable text; stepping, finishing and storing build on them and differ in what they fall back
 * to. No state is kept between calls.
 */
#include "game/ui/general/optionfields.h"
#include "framework/format.h"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Vantorel
{

namespace
{
bool numericCharacter(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// The leading decimal number of the text, when there is one within the float range.
std::optional<float> leadingDecimal(const UString &text)
{
	const char *start = text.c_str();
	char *end = nullptr;
	// strtod sets errno on a range error but does not clear it on success, so an older ERANGE
	// would reject a good number.
	errno = 0;
	const double value = std::strtod(start, &end);
	// strtod also accepts "inf" and "nan", which the finite test turns away. Text behind the
	// number is ignored: "1.5.2" reads as 1.5.
	if (end == start || errno == ERANGE || !std::isfinite(value) ||
	    std::fabs(value) > std::numeric_limits<float>::max())
		return std::nullopt;
	return static_cast<float>(value);
}

// The leading whole number of the text, when there is one within the int range.
std::optional<int> leadingInteger(const UString &text)
{
	const char *start = text.c_str();
	char *end = nullptr;
	errno = 0;
	const long value = std::strtol(start, &end, 10);
	// long is wider than int on some platforms, so ERANGE alone would let values through that the
	// cast cannot hold.
	if (end == start || errno == ERANGE || value < std::numeric_limits<int>::min() ||
	    value > std::numeric_limits<int>::max())
		return std::nullopt;
	return static_cast<int>(value);
}
} // namespace

UString sanitiseNumericText(const UString &text)
{
	if (text.empty() || numericCharacter(text.back()))
		return text;
	// A character of several bytes leaves whole: drop its continuation bytes and its lead.
	size_t cut = text.size() - 1;
	// With "5é" (bytes 35 C3 A9) cut starts on A9, a continuation byte, moves to the lead C3 and
	// leaves "5".
	while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
		cut--;
	return text.substr(0, cut);
}

UString finishedNumericText(const UString &text) { return leadingDecimal(text) ? text : UString("0"); }

std::optional<UString> steppedIntegerText(const UString &text, bool up)
{
	// A decimal text steps from its whole part: "7.9" up gives "8".
	const auto value = leadingInteger(text);
	if (!value)
		return std::nullopt;
	if (up && *value < 100)
		return format("{0}", *value + 1);
	if (!up && *value > 0)
		return format("{0}", *value - 1);
	return std::nullopt;
}

std::optional<UString> steppedDecimalText(const UString &text, bool up)
{
	const auto value = leadingDecimal(text);
	if (!value)
		return std::nullopt;
	if (up && *value < 100.0f)
		return oneDecimalText(*value + 0.1f);
	if (!up && *value > 0.0f)
		return oneDecimalText(*value - 0.1f);
	return std::nullopt;
}

int storedIntegerValue(const UString &text, int current)
{
	// The fallback is clamped as well. "250" stores 100, while a number beyond the int range keeps
	// the current value.
	return std::clamp(leadingInteger(text).value_or(current), 0, 100);
}

float storedDecimalValue(const UString &text, float current)
{
	const float value = leadingDecimal(text).value_or(current);
	// clamp would hand a NaN back unchanged; the text cannot yield one, but current can.
	return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 100.0f);
}

UString oneDecimalText(float value) { return format("{0:.1f}", value); }

int multiplierToPosition(float value, MultiplierRange range, int positionMinimum, int positionMaximum)
{
	const float span = range.maximum - range.minimum;
	// Written as a negation so that a NaN span is caught along with a zero or negative one.
	if (!(span > 0.0f) || !std::isfinite(value))
		return positionMinimum;
	// For example 1.5 in the range 0.5 to 2.5 on a bar from 0 to 100: 1.0 / 2.0 * 100 + 0 = 50.
	const float position = (value - range.minimum) / span * static_cast<float>(positionMaximum - positionMinimum) +
	                       static_cast<float>(positionMinimum);
	// Within the int range before the truncation; the bar clamps it to its own range.
	return static_cast<int>(std::clamp(position, static_cast<float>(std::numeric_limits<int>::min() / 2),
	                                   static_cast<float>(std::numeric_limits<int>::max() / 2)));
}

float positionToMultiplier(int position, MultiplierRange range, int positionMinimum, int positionMaximum)
{
	if (positionMaximum == positionMinimum)
		return range.minimum;
	// The cast keeps the division from being a whole-number one: position 25 of 0 to 100 gives
	// 0.25, which in the range 1 to 5 is 2.
	const double fraction = static_cast<double>(position - positionMinimum) / (positionMaximum - positionMinimum);
	return static_cast<float>(fraction * (range.maximum - range.minimum) + range.minimum);
}

UString multiplierText(float value) { return format("{0:.0f}%", value * 100.0f); }

UString fundsChangeText(int position) { return format("{0:+d}k", position); }

} // namespace Vantorel
