/*
 * Computes sizes and positions for the start-up screens from plain numbers, with no state kept
 * between calls.
 */
#include "game/ui/general/frontend_geometry.h"
#include <algorithm>

namespace Vantorel
{

std::optional<VideoPlacement> placeVideo(Vec2<int> videoSize, Vec2<int> displaySize)
{
	if (videoSize.x <= 0 || videoSize.y <= 0)
		return std::nullopt;
	// The smaller ratio lets both sides fit. A 640x480 video on 1920x1080 has ratios 2.25 and 3,
	// so it becomes 1440x1080 at position (240, 0).
	const float scale = std::min(static_cast<float>(displaySize.y) / static_cast<float>(videoSize.y),
	                             static_cast<float>(displaySize.x) / static_cast<float>(videoSize.x));
	VideoPlacement placement;
	placement.size = {static_cast<int>(static_cast<float>(videoSize.x) * scale),
	                  static_cast<int>(scale * static_cast<float>(videoSize.y))};
	placement.position = {displaySize.x / 2 - placement.size.x / 2, displaySize.y / 2 - placement.size.y / 2};
	return placement;
}

LogoPlacement placeLoadingLogo(Vec2<int> imageSize, Vec2<int> displaySize, int scaleDivisor)
{
	// Raising the divisor to at least 1 also rules out a division by zero below.
	const int divisor = std::max(scaleDivisor, 1);
	LogoPlacement placement{{0.0f, 0.0f}, {0.0f, 0.0f}};
	if (imageSize.x <= 0 || imageSize.y <= 0)
		return placement;
	const Vec2<int> box = {displaySize.x / divisor, displaySize.y / divisor};
	const float scale = std::min(static_cast<float>(box.y) / static_cast<float>(imageSize.y),
	                             static_cast<float>(box.x) / static_cast<float>(imageSize.x));
	placement.size = {static_cast<float>(imageSize.x) * scale, static_cast<float>(imageSize.y) * scale};
	placement.position = {static_cast<float>(displaySize.x / 2) - placement.size.x * 0.5f,
	                      static_cast<float>(displaySize.y / 2) - placement.size.y * 0.5f};
	return placement;
}

float nextLoadingAngle(float angle)
{
	// Starting from 0, the angle becomes 3.1915927 and then 6.3831854, which wraps to about 0.1.
	// One subtraction is enough while the incoming angle is below a full turn.
	angle += 3.1915927f;
	if (angle >= 6.2831855f)
		angle -= 6.2831855f;
	return angle;
}

} // namespace Vantorel
