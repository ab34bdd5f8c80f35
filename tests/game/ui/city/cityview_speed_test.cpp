// The game speeds as a table: ticks per frame and the turbo fallback.
#include "game/ui/city/cityview.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

TEST(CitySpeeds, EachSpeedAdvancesItsTicksPerFrame)
{
	struct Case
	{
		int speed;
		unsigned ticks;
	};
	// Speeds 3 and 4 give 4 and 6 ticks, not 3 and 4; anything else stands still.
	for (const Case &c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{4, 6}, Case{5, 0}, Case{6, 0},
	                      Case{-1, 0}, Case{7, 0}})
	{
		EXPECT_EQ(ticksForSpeed(c.speed), c.ticks) << "speed " << c.speed;
		const FrameStep step = frameStepFor(c.speed, false);
		if (c.speed != 5)
		{
			EXPECT_EQ(step.ticks, c.ticks) << "speed " << c.speed;
			EXPECT_FALSE(step.turbo);
			EXPECT_FALSE(step.newSpeed);
			// Turbo being possible changes nothing at the other speeds.
			EXPECT_EQ(frameStepFor(c.speed, true).ticks, c.ticks);
			EXPECT_FALSE(frameStepFor(c.speed, true).turbo);
		}
	}
}

TEST(CitySpeeds, TurboRunsWhilePossibleElseFallsBackToSpeedOneForOneTick)
{
	const FrameStep turbo = frameStepFor(5, true);
	EXPECT_TRUE(turbo.turbo);
	EXPECT_EQ(turbo.ticks, 0u);
	EXPECT_FALSE(turbo.newSpeed);
	const FrameStep fallback = frameStepFor(5, false);
	EXPECT_FALSE(fallback.turbo);
	EXPECT_EQ(fallback.ticks, 1u);
	ASSERT_TRUE(fallback.newSpeed);
	EXPECT_EQ(*fallback.newSpeed, 1);
}

} // namespace
} // namespace Vantorel
