/*
 * Checks the arithmetic between the real window and the logical display, along with the choice of
 * window flags, display number and frame period. The functions take plain numbers or strings and
 * return a value, so no window is opened. Where input is out of range they fall back to a usable
 * value and log it, which the tests observe through a log capture.
 */
#include "framework/display.h"
#include "support/logcapture.h"
#include <SDL.h>
#include <gtest/gtest.h>

namespace Vantorel
{

using TestSupport::LogCapture;

TEST(DisplayTest, ScalingTable)
{
	struct Case
	{
		const char *name;
		Vec2<int> window;
		int scaleX, scaleY;
		bool autoScale;
		bool active;
		Vec2<int> display;
		const char *logged;
	};
	// Autoscaling aims at a width of 1280 and keeps the proportions: 1024 x 600 gives a height of
	// 600 * 1280 / 1024 = 750. Manual factors are percentages of the window. Each axis has its own
	// minimum: 1000 x 1000 at 50 and 100 percent asks for 500 x 1000 and gets 640 x 1000.
	const std::vector<Case> cases = {
	    {"no scaling", {1280, 720}, 100, 100, false, false, {1280, 720}, nullptr},
	    {"half width", {1280, 720}, 50, 100, false, true, {640, 720}, "Scaling from {640,720} to {1280,720}"},
	    {"same non-100 factors", {1600, 1200}, 80, 80, false, true, {1280, 960}, "Scaling from {1280,960} to {1600,1200}"},
	    {"equal 100 but differing y", {1280, 720}, 100, 150, false, true, {1280, 1080}, nullptr},
	    {"autoscale 1920 wide", {1920, 1080}, 100, 100, true, true, {1280, 720}, "Autoscaling enabled"},
	    {"autoscale 1024 x 600", {1024, 600}, 100, 100, true, true, {1280, 750}, "Scaling from {1280,750} to {1024,600}"},
	    {"scaled below 640 x 480", {800, 600}, 50, 50, false, true, {640, 480}, "so forcing 640x480"},
	    {"only x too small", {1000, 1000}, 50, 100, false, true, {640, 1000}, "Requested scaled size of {500,1000}"},
	    {"autoscale zero width", {0, 0}, 100, 100, true, true, {640, 480}, nullptr},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		LogCapture capture;
		auto scaling = computeDisplayScaling(c.window, c.scaleX, c.scaleY, c.autoScale);
		EXPECT_EQ(scaling.active, c.active);
		EXPECT_EQ(scaling.displaySize, c.display);
		if (c.logged)
		{
			EXPECT_TRUE(capture.containsText(c.logged));
		}
		// When scaling is not needed, nothing may be logged at all.
		if (!c.active)
		{
			EXPECT_TRUE(capture.records().empty());
		}
	}
}

TEST(DisplayTest, MousePositionsScaleToTheLogicalSize)
{
	struct Case
	{
		Vec2<int> position, window, display, scaled;
	};
	// Results round down: 1919 * 1280 / 1920 is 1279.33 and gives 1279, so the last window pixel
	// stays inside the display. An axis with window size 0 passes its position through instead of
	// dividing by zero, while the other axis still scales, here 5 * 20 / 10 = 10.
	const std::vector<Case> cases = {
	    {{960, 540}, {1920, 1080}, {1280, 720}, {640, 360}},
	    {{1919, 1079}, {1920, 1080}, {1280, 720}, {1279, 719}},
	    {{100, 100}, {1280, 720}, {1280, 720}, {100, 100}},
	    {{3, 5}, {0, 0}, {640, 480}, {3, 5}},
	    {{3, 5}, {0, 10}, {640, 20}, {3, 10}},
	};
	for (const auto &c : cases)
	{
		EXPECT_EQ(scaleWindowPosition(c.position, c.window, c.display), c.scaled);
	}
}

TEST(DisplayTest, ScreenModesAndDisplayNumbers)
{
	{
		LogCapture capture;
		EXPECT_EQ(screenModeWindowFlags("windowed"), (uint32_t)SDL_WINDOW_OPENGL);
		EXPECT_EQ(screenModeWindowFlags("fullscreen"), (uint32_t)(SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN));
		EXPECT_EQ(screenModeWindowFlags("borderless"),
		          (uint32_t)(SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN_DESKTOP));
		EXPECT_TRUE(capture.records().empty());
		// Mode names are case-sensitive, and an unknown one falls back to windowed.
		EXPECT_EQ(screenModeWindowFlags("Windowed"), (uint32_t)SDL_WINDOW_OPENGL);
		EXPECT_TRUE(capture.contains(LogLevel::Error, "Unknown screen mode specified: {Windowed}"));
	}
	struct Case
	{
		int requested, count, chosen;
		bool warned;
	};
	// Valid numbers run from 0 to count - 1. Anything else gives display 0 with a warning, even
	// when the count is 0.
	for (const auto &c : std::vector<Case>{{0, 1, 0, false}, {1, 2, 1, false}, {1, 1, 0, true}, {-1, 2, 0, true}, {0, 0, 0, true}})
	{
		LogCapture capture;
		EXPECT_EQ(chooseDisplayIndex(c.requested, c.count), c.chosen);
		EXPECT_EQ(capture.containsText(format("Requested display number ({0}) does not exist. Using display 0",
		                                      c.requested)),
		          c.warned);
	}
}

TEST(DisplayTest, FramePeriodFromTargetFPS)
{
	struct Case
	{
		int fps;
		int64_t period;
		bool warned;
	};
	// The period is a million microseconds divided by the rate, rounded down: 60 gives 16666.
	// Rates below 1 count as 1 and warn once.
	for (const auto &c : std::vector<Case>{{60, 16666, false}, {120, 8333, false}, {1, 1000000, false}, {0, 1000000, true}, {-5, 1000000, true}})
	{
		LogCapture capture;
		EXPECT_EQ(framePeriodMicroseconds(c.fps), c.period);
		EXPECT_EQ(capture.count(LogLevel::Warning), c.warned ? 1u : 0u);
	}
}

} // namespace Vantorel
