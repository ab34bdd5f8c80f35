#pragma once

#include "framework/colour.h"
#include "framework/ustring.h"
#include "game/ui/battle/battleview_info.h"
#include <memory>
#include <vector>

// The battle screen's panel decisions and pictures that need no window.
namespace Vantorel
{

class RGBImage;

// The 50 x 95 hand overlay: the accuracy bar along rows 93 and 94 (at most 50 pixels) and the
// ammunition bar from row 89 upward in columns 1-2 (right hand) or 47-48 (left hand). A value
// beyond its scale fills the bar; a scale of 0 or below draws none.
std::shared_ptr<RGBImage> drawHandOverlay(const HandInfo &info, bool right, const std::vector<Colour> &accuracyColours,
                                          Colour ammoColour);
// The priming tab's delay text for the slider value.
UString delayText(int value, bool turnBased);
// The priming tab's range text for the slider value.
UString rangeText(int value);
// The mouse cursor's sprite for the click mode (while an order was refused: its refused look).
int cursorIndexFor(BattleSelectionState selectionState, int actionImpossibleDelay);
// The click mode for the held modifier keys; psi, hand-fire, throw and teleport modes stay while
// units are selected.
BattleSelectionState selectionStateFor(BattleSelectionState current, bool unitsSelected, bool ctrl, bool alt,
                                       bool shift);
// A tri-state box's state: 3 when both values occur, 2 when only the first, else 1.
int triState(bool on, bool off);

} // namespace Vantorel
