/*
 * Turns screen and frame rate settings into window flags, sizes and periods, and picks the sound
 * backend to run. The display functions keep no state and replace an unusable setting with a
 * fallback instead of failing. The displaySize that computeDisplayScaling returns is the logical
 * size scaleWindowPosition maps window positions onto. Backend choice can still end empty-handed,
 * so its result needs a null check.
 */
#include "framework/display.h"
#include "framework/logger.h"
#include <SDL.h>
#include <algorithm>

namespace Vantorel
{

uint32_t screenModeWindowFlags(const UString &mode)
{
	if (mode == "windowed")
	{
		return SDL_WINDOW_OPENGL;
	}
	if (mode == "fullscreen")
	{
		return SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN;
	}
	if (mode == "borderless")
	{
		// The desktop variant keeps the desktop's resolution, while SDL_WINDOW_FULLSCREEN may
		// switch the video mode.
		return SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN_DESKTOP;
	}
	LogError("Unknown screen mode specified: {{{0}}}", mode);
	return SDL_WINDOW_OPENGL;
}

int chooseDisplayIndex(int requested, int displayCount)
{
	if (requested < 0 || requested >= displayCount)
	{
		LogWarning("Requested display number ({0}) does not exist. Using display 0", requested);
		return 0;
	}
	return requested;
}

UString vectorText(Vec2<int> v) { return format("{{{0},{1}}}", v.x, v.y); }

DisplayScaling computeDisplayScaling(Vec2<int> windowSize, int scaleX, int scaleY, bool autoScale)
{
	DisplayScaling scaling;
	scaling.displaySize = windowSize;
	// With scaleX at 100, the second test still catches a differing scaleY, such as 100 and 50.
	scaling.active = scaleX != 100 || scaleX != scaleY || autoScale;
	if (!scaling.active)
	{
		return scaling;
	}
	if (autoScale)
	{
		// A window of no width cannot be scaled to 1280 pixels; keep it at its own size.
		float factor = windowSize.x > 0 ? 1280.0f / static_cast<float>(windowSize.x) : 1.0f;
		scaling.factor = {factor, factor};
		LogInfo("Autoscaling enabled, scaling by ({0},{1})", scaling.factor.x, scaling.factor.y);
	}
	else
	{
		scaling.factor = {static_cast<float>(scaleX) / 100.0f, static_cast<float>(scaleY) / 100.0f};
	}
	scaling.displaySize = {static_cast<int>(static_cast<float>(windowSize.x) * scaling.factor.x),
	                       static_cast<int>(static_cast<float>(windowSize.y) * scaling.factor.y)};
	if (scaling.displaySize.x < 640 || scaling.displaySize.y < 480)
	{
		LogWarning("Requested scaled size of {0} is lower than {{640,480}} and probably won't "
		           "work, so forcing 640x480",
		           vectorText(scaling.displaySize));
		// Each axis is raised on its own, so the aspect ratio can change: 800x1200 at 50 percent
		// gives 400x600, then 640x600.
		scaling.displaySize.x = std::max(scaling.displaySize.x, 640);
		scaling.displaySize.y = std::max(scaling.displaySize.y, 480);
	}
	LogInfo("Scaling from {0} to {1}", vectorText(scaling.displaySize), vectorText(windowSize));
	return scaling;
}

Vec2<int> scaleWindowPosition(Vec2<int> position, Vec2<int> windowSize, Vec2<int> displaySize)
{
	Vec2<int> scaled = position;
	for (int axis = 0; axis < 2; axis++)
	{
		if (windowSize[axis] != 0)
		{
			// Dividing in floating point keeps the fraction: 960 in a 1920 wide window is 0.5,
			// which on a 1280 wide logical screen gives 640.
			scaled[axis] = static_cast<int>(static_cast<double>(position[axis]) /
			                                static_cast<double>(windowSize[axis]) *
			                                static_cast<double>(displaySize[axis]));
		}
	}
	return scaled;
}

int64_t framePeriodMicroseconds(int targetFPS)
{
	if (targetFPS < 1)
	{
		LogWarning("Framework.TargetFPS of {0} is below 1, using 1", targetFPS);
		targetFPS = 1;
	}
	// The clamp above rules out division by zero. The division truncates, so 60 gives 16666, and
	// rates above 1000000 give 0.
	return 1000000 / targetFPS;
}

} // namespace Vantorel

#include "framework/factoryorder.h"
#include "framework/sound_interface.h"
#include "framework/strings.h"

namespace Vantorel
{

std::unique_ptr<SoundBackend>
chooseSoundBackend(std::map<UString, std::unique_ptr<SoundBackendFactory>> &factories,
                   const UString &order, int concurrentSamples, UString &chosenName)
{
	auto [name, backend] = createInPreferenceOrder(
	    factories, order, [&](SoundBackendFactory &factory) { return factory.create(concurrentSamples); },
	    [](const UString &missing) { LogInfo("Sound backend {0} not in supported list", missing); },
	    [](const UString &failed) { LogInfo("Sound backend {0} failed to init", failed); });
	chosenName = name;
	if (backend)
	{
		LogInfo("Using sound backend {0}", name);
		// The explicit move is needed because a structured binding is not moved implicitly on
		// return, and a unique_ptr cannot be copied.
		return std::move(backend);
	}
	LogError("No functional sound backend found");
	// This lookup ignores the order string, so "null" is tried even when the setting does not name
	// it.
	auto silent = factories.find("null");
	if (silent != factories.end())
	{
		auto backend = silent->second->create(concurrentSamples);
		if (backend)
		{
			LogInfo("Using sound backend {0}", "null");
			chosenName = "null";
			return backend;
		}
	}
	// Reached when "null" is not registered or its factory also returns nothing.
	return nullptr;
}

} // namespace Vantorel
