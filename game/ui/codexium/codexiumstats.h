#pragma once

#include "framework/ustring.h"
#include <array>
#include <utility>
#include <vector>

namespace Vantorel
{

class CodexiumEntry;
class GameState;

// The statistics block of an encyclopaedia page, worked out without a window: the rows (name,
// value) filled from the first without gaps, at most ten, and the four organisation rows (empty
// ones stay empty). Names are translated; the shown object's own names are not.
struct CodexiumStats
{
	std::vector<std::pair<UString, UString>> rows;
	std::array<std::pair<UString, UString>, 4> orgRows;
};

// The block of the entry's object (none for the introduction page: pass no entry). An object
// the entry's id does not name gives no rows (the lookup logs it). A fire delay of 0 shows "-"
// as the fire rate.
CodexiumStats codexiumStats(GameState &state, const CodexiumEntry *entry);

// "{0:.2f} r/s" of the 144 ticks a second over the delay; "-" for a delay of 0 or less.
UString codexiumFireRate(int fireDelay);

} // namespace Vantorel
