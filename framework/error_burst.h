#pragma once

#include "framework/ustring.h"
#include <chrono>
#include <cstddef>
#include <optional>

namespace Vantorel
{

// The records waiting for the error box. A burst of them (everything logged in one frame, or
// while a box was up, or within a second of its close) is shown as one box: the first record
// and how many more there were. Only the first text is kept, so a flood costs no memory.
class ErrorBurst
{
  public:
	using Clock = std::chrono::steady_clock;
	// The least time from the close of one box to the opening of the next.
	static constexpr std::chrono::milliseconds quietTime{1000};

	// One more record for the box; any text is accepted.
	void add(UString text);
	// The text of the box to show at `now`: the first record of the burst, then a line
	// "and N more" when there were others. Nothing when no record waits or the last box closed
	// less than quietTime before `now`; otherwise the burst is emptied.
	std::optional<UString> take(Clock::time_point now);
	// The box of the last take was closed at `when`.
	void closed(Clock::time_point when);

  private:
	std::optional<UString> first;
	size_t more = 0;
	std::optional<Clock::time_point> lastClosed;
};

// The text with every line longer than `columns` code points broken into lines of at most that
// many: at the last blank that fits (the blank goes), else after the last comma that fits, else
// right at the limit. Line breaks already in the text stay; a limit below 1 counts as 1.
UString wrapToColumns(const UString &text, int columns);

// How many characters a line of the error box may hold over a window `windowWidth` pixels
// wide: the box takes at most about three quarters of the window with a font of at most 12
// pixels a character; never fewer than 40 nor more than 100 (a width of 0 or less gives 40).
int errorBoxColumns(int windowWidth);

} // namespace Vantorel
