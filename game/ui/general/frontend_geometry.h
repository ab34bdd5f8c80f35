#pragma once

#include "framework/vec.h"
#include <optional>

// The arithmetic of the start-up screens, free of any window: where a video frame goes, where
// the loading screen's logo goes and how its icon turns.
namespace Vantorel
{

// A video frame scaled to fit the display, keeping its shape, and centred.
struct VideoPlacement
{
	Vec2<int> size;
	Vec2<int> position;
};

// The placement of a video of the given size on the display; empty for a video with a side
// of 0 or less (it cannot be scaled: the caller treats it as no video).
std::optional<VideoPlacement> placeVideo(Vec2<int> videoSize, Vec2<int> displaySize);

// The loading screen's logo: fitted into a box of the display divided by the divisor (a
// divisor below 1 counts as 1), centred; position and size in pixels. An image with a side of
// 0 or less is not drawn (size 0).
struct LogoPlacement
{
	Vec2<float> position;
	Vec2<float> size;
};
LogoPlacement placeLoadingLogo(Vec2<int> imageSize, Vec2<int> displaySize, int scaleDivisor);

// The loading icon's next angle in radians: a half turn and a little more per update, kept
// below a full turn.
float nextLoadingAngle(float angle);

} // namespace Vantorel
