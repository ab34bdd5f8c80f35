#pragma once

#include "framework/ustring.h"
#include <optional>

// The rules of the options screens' fields and scroll bars, free of the window.
namespace Vantorel
{

// A numeric field's text after a character arrived: the last character goes when it is no
// digit and no point (so each typed or pasted character is checked as it comes).
UString sanitiseNumericText(const UString &text);
// A numeric field's text when editing ends: "0" when its start reads as no number or one
// beyond the float range; otherwise the text unchanged.
UString finishedNumericText(const UString &text);
// The text after an arrow click: an integer steps by 1 up while below 100 and down while above
// 0, a decimal by 0.1 shown with one digit after the point; empty when nothing changes (also
// for a text that reads as no number).
std::optional<UString> steppedIntegerText(const UString &text, bool up);
std::optional<UString> steppedDecimalText(const UString &text, bool up);
// The value a field stores: its text read as a whole number (or a decimal one), clamped to
// [0, 100]; the current value when the text reads as no number.
int storedIntegerValue(const UString &text, int current);
float storedDecimalValue(const UString &text, float current);
// A decimal as the fields show it: fixed, one digit after the point ("10.0").
UString oneDecimalText(float value);

// A cheat multiplier's range and its scroll bar's range, mapped onto each other linearly.
struct MultiplierRange
{
	float minimum;
	float maximum;
};
// The bar position of a multiplier (truncated toward zero); a degenerate range gives the bar's
// minimum.
int multiplierToPosition(float value, MultiplierRange range, int positionMinimum, int positionMaximum);
// The multiplier of a bar position; a bar without range gives the multiplier's minimum.
float positionToMultiplier(int position, MultiplierRange range, int positionMinimum, int positionMaximum);
// A multiplier as a whole percentage ("9950%").
UString multiplierText(float value);
// The funds change of the funds bar, its sign always shown ("+5k", "+0k", "-3k").
UString fundsChangeText(int position);

} // namespace Vantorel
