#pragma once

namespace Vantorel
{

// How far a followed vehicle may get from a follower's target before the follower picks a new
// one: the square root of 33, the length of the largest random offset (4, 4, 1) a target is
// placed at around the followed vehicle.
inline constexpr float followRetargetDistance = 5.7445626f;

} // namespace Vantorel
