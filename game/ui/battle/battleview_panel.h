#pragma once

// The battle screen's control-panel decisions that need no window.
namespace Vantorel
{

// The delay in ticks a grenade primed with the delay slider at `delay` goes off after: 576
// ticks a step in a turn-based battle, 36 in real time.
int primingDelayTicks(int delay, bool turnBased);
// The trigger range of a proximity mine for the range slider's value.
float primingRange(int slider);
// The layer drawing mode of the layering box's state 1, 2, 3; -1 (no change) for any other.
int layerDrawingModeFor(int triState);

} // namespace Vantorel
