// Any text as the options screens' numeric fields take it (typed, pasted or left in a field),
// through the field rules; then the bytes as cheat bar positions and ranges. The rules never
// throw, store only values in [0, 100] and give the field a number or "0".
#include "game/ui/general/optionfields.h"
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Vantorel;

namespace
{
void check(bool condition)
{
	if (!condition)
		std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
	const std::string text(reinterpret_cast<const char *>(bytes), size);
	const auto kept = sanitiseNumericText(text);
	check(kept.size() <= text.size() && text.compare(0, kept.size(), kept) == 0);
	const auto finished = finishedNumericText(text);
	check(finished == text || finished == "0");
	const int stored = storedIntegerValue(text, 50);
	check(stored >= 0 && stored <= 100);
	const float storedDecimal = storedDecimalValue(text, 50.0f);
	check(storedDecimal >= 0.0f && storedDecimal <= 100.0f);
	for (bool up : {true, false})
	{
		if (auto next = steppedIntegerText(text, up))
			check(!next->empty());
		if (auto next = steppedDecimalText(text, up))
			check(!next->empty());
	}
	if (size >= 16)
	{
		int32_t position, low, high;
		float minimum;
		std::memcpy(&position, bytes, 4);
		std::memcpy(&low, bytes + 4, 4);
		std::memcpy(&high, bytes + 8, 4);
		std::memcpy(&minimum, bytes + 12, 4);
		// The forms bound bar ranges well inside the int range.
		low %= 100000;
		high %= 100000;
		position %= 100000;
		if (std::isfinite(minimum) && std::fabs(minimum) < 1e6f)
		{
			const MultiplierRange range{minimum, minimum + 5.0f};
			const float value = positionToMultiplier(position, range, low, high);
			check(std::isfinite(value));
			multiplierToPosition(value, range, low, high);
			check(!multiplierText(value).empty());
		}
		check(!fundsChangeText(position).empty());
	}
	return 0;
}
