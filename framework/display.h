#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include <cstdint>

namespace Vantorel
{

// The SDL window flags for a Framework.Screen.Mode value: "windowed", "fullscreen" or
// "borderless". Anything else is logged as an error and opens windowed.
uint32_t screenModeWindowFlags(const UString &mode);

// The display to open the window on: a number outside [0, displayCount) is logged and gives 0.
int chooseDisplayIndex(int requested, int displayCount);

// How the logical screen that stages lay out against maps onto the real window.
struct DisplayScaling
{
	bool active = false;
	Vec2<float> factor = {1.0f, 1.0f};
	// The logical size; equal to the window size when scaling is not active.
	Vec2<int> displaySize = {0, 0};
};

// Scaling is active when scaleX is not 100, scaleX differs from scaleY, or autoScale is set
// (autoScale: both factors are 1280 / window width). The logical size is at least 640 x 480.
DisplayScaling computeDisplayScaling(Vec2<int> windowSize, int scaleX, int scaleY, bool autoScale);

// A window position scaled to the logical size, per axis and truncated. An axis of zero
// window size is left unscaled.
Vec2<int> scaleWindowPosition(Vec2<int> position, Vec2<int> windowSize, Vec2<int> displaySize);

// The frame period in microseconds for Framework.TargetFPS; below 1 is a warning and counts as 1.
int64_t framePeriodMicroseconds(int targetFPS);

// "{x,y}", as vectors are written in messages.
UString vectorText(Vec2<int> v);

} // namespace Vantorel

#include <map>
#include <memory>

namespace Vantorel
{

class SoundBackend;
class SoundBackendFactory;

// Tries the sound backends named in `order` (names separated by ':') in turn; the first that
// starts is used ("Using sound backend {0}"), unknown names and failed backends are logged
// and skipped. When none starts the error is logged and the silent "null" backend (when it is
// registered) is used, so the jukebox and the gains always have a backend. `chosenName`
// receives the name of the backend returned.
std::unique_ptr<SoundBackend>
chooseSoundBackend(std::map<UString, std::unique_ptr<SoundBackendFactory>> &factories,
                   const UString &order, int concurrentSamples, UString &chosenName);

} // namespace Vantorel
