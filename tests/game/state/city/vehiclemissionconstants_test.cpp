/*
 * Pins followRetargetDistance to the length of an offset of 4, 4 and 1: the root of 16 + 16 + 1.
 */
#include "game/state/city/vehiclemissionconstants.h"
#include <cmath>
#include <gtest/gtest.h>

using namespace Vantorel;

TEST(VehicleMissionConstants, FollowRetargetDistanceIsLengthOfLargestOffset)
{
	EXPECT_FLOAT_EQ(followRetargetDistance, 5.7445626f);
	EXPECT_FLOAT_EQ(followRetargetDistance, std::sqrt(33.0f));
	EXPECT_FLOAT_EQ(followRetargetDistance, std::sqrt(4.0f * 4.0f + 4.0f * 4.0f + 1.0f * 1.0f));
}
