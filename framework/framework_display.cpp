/*
 * Brings up and takes down what the player sees and hears, keeping the SDL handles and surfaces in
 * FrameworkPrivate and the renderer, cursor, sound backend and jukebox in Framework.
 * displayInitialise builds a chain in which each link needs the one before: window, GL context,
 * renderer, surfaces. displayShutdown releases that chain from the far end. Both initialisers read
 * their settings from Options and use data, so it must exist before either runs. The icon and
 * mouse capture functions can be called without a window.
 */
#include "framework/configfile.h"
#include "framework/cursor.h"
#include "framework/data.h"
#include "framework/display.h"
#include "framework/framework.h"
#include "framework/framework_private.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/logger_sdldialog.h"
#include "framework/options.h"
#include "framework/renderer.h"
#include "framework/sound.h"
#include "framework/sound_interface.h"
#include "framework/sound/jukebox.h"
#include <SDL.h>
#include <cstdlib>
#include <ctime>

namespace Vantorel
{

namespace
{

constexpr const char *CursorPalette = "ordaxis3/tacdata/tactical.pal";
// Shipped in the data directory.
constexpr const char *WindowIcon = "icons/vantorel.png";

const char *contextProfileName(int mask)
{
	switch (mask)
	{
		case SDL_GL_CONTEXT_PROFILE_CORE:
			return "Core";
		case SDL_GL_CONTEXT_PROFILE_COMPATIBILITY:
			return "Compatibility";
		case SDL_GL_CONTEXT_PROFILE_ES:
			return "ES";
		default:
			return "Unknown";
	}
}

// A failed query gives 0, which the profile log line then shows as "Unknown".
int glAttribute(SDL_GLattr attribute)
{
	int value = 0;
	SDL_GL_GetAttribute(attribute, &value);
	return value;
}

} // namespace

// Failure to get a window or a context ends the process with exit(1), and a missing renderer
// aborts it, so a caller that gets control back has all three. The GL attributes come first
// because SDL reads them when it creates the window and the context.
void Framework::displayInitialise()
{
	LogInfo("Init display");
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
	SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
	SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
	SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
	SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

	const uint32_t flags = screenModeWindowFlags(Options::screenModeOption.get());
	const int display = chooseDisplayIndex(Options::screenDisplayNumberOption.get(), SDL_GetNumVideoDisplays());
	const int width = Options::screenWidthOption.get();
	const int height = Options::screenHeightOption.get();
	// Only logged: the window is still requested at this size.
	if (width < 640 || height < 480)
	{
		LogError("Requested display size of {{{0},{1}}} is lower than {{640,480}} and probably won't work",
		         width, height);
	}
	// SDL packs the display index into the low bits of this special position, so the same value
	// serves for x and y and picks the monitor.
	const int position = static_cast<int>(SDL_WINDOWPOS_UNDEFINED_DISPLAY(display));
	p->window = SDL_CreateWindow("Vantorel", position, position, width, height, flags);
	if (!p->window)
	{
		LogError("Failed to create window \"{0}\"", SDL_GetError());
		exit(1);
	}

	// Version 3.0 is tried first, then 2.0 on the same window. The colour sizes and double
	// buffering set above stay in force for the second attempt.
	p->context = SDL_GL_CreateContext(p->window);
	if (!p->context)
	{
		LogWarning("Could not create GL context! [SDLError: {0}]", SDL_GetError());
		LogWarning("Attempting to create context by lowering the requested version");
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
		p->context = SDL_GL_CreateContext(p->window);
		if (!p->context)
		{
			LogError("Failed to create GL context! [SDLerror: {0}]", SDL_GetError());
			SDL_DestroyWindow(p->window);
			p->window = nullptr;
			exit(1);
		}
	}
	LogInfo("Created OpenGL context, parameters:");
	LogInfo("  Context profile: {0}", contextProfileName(glAttribute(SDL_GL_CONTEXT_PROFILE_MASK)));
	LogInfo("  Context version: {0}.{1}", glAttribute(SDL_GL_CONTEXT_MAJOR_VERSION),
	        glAttribute(SDL_GL_CONTEXT_MINOR_VERSION));
	LogInfo("  RGBA bits: {0}-{1}-{2}-{3}", glAttribute(SDL_GL_RED_SIZE), glAttribute(SDL_GL_GREEN_SIZE),
	        glAttribute(SDL_GL_BLUE_SIZE), glAttribute(SDL_GL_ALPHA_SIZE));

	// The swap interval applies to the current context, so the context is made current first.
	SDL_GL_MakeCurrent(p->window, p->context);
	SDL_GL_SetSwapInterval(Options::swapIntervalOption.get());
	SDL_ShowCursor(SDL_DISABLE);

	p->registeredRenderers = createRendererFactories();
	renderer = createRendererFromList(p->registeredRenderers, Options::renderersOption.get());
	if (!renderer)
	{
		LogError("No functional renderer found");
		abort();
	}

	p->defaultSurface = renderer->getDefaultSurface();
	// Read back instead of reusing the options, since the window SDL made can differ from the
	// requested size, as in a desktop fullscreen mode.
	SDL_GetWindowSize(p->window, &p->windowSize.x, &p->windowSize.y);

	if (Options::mouseCaptureOption.get())
	{
		SDL_SetWindowGrab(p->window, SDL_TRUE);
		SDL_SetRelativeMouseMode(SDL_TRUE);
	}

	const auto scaling =
	    computeDisplayScaling(p->windowSize, Options::screenScaleXOption.get(),
	                          Options::screenScaleYOption.get(), Options::screenAutoScaleOption.get());
	p->displaySize = scaling.displaySize;
	// With no scaling active scaleSurface stays null, while displaySize is set in both cases.
	if (scaling.active)
	{
		p->scaleSurface = std::make_shared<Surface>(Vec2<unsigned>(p->displaySize));
	}

	cursor = std::make_unique<MorvCursor>(data->fs, data->loadPalette(CursorPalette));
}

// The surfaces and palettes go while the renderer lives, the renderer while its context lives, and
// the context before its window. The cursor is dropped even when there is no window.
void Framework::displayShutdown()
{
	cursor.reset();
	// Without a window no renderer was made either, and the calls below would go through a null
	// pointer.
	if (!p->window)
	{
		return;
	}
	LogInfo("Shutdown Display");
	p->scaleSurface.reset();
	p->defaultSurface.reset();
	// The tooltip may hold renderer data too.
	p->tooltipImage.reset();
	// The palette last set is often held by nothing else any more (the resource manager is
	// gone): let its GL data go while the renderer can still delete it.
	renderer->setPalette(nullptr);
	p->interfacePalette.reset();
	renderer.reset();
	SDL_GL_DeleteContext(p->context);
	p->context = nullptr;
	// Done while the window still exists, so that the log dialog does not keep a pointer to a
	// destroyed one.
	forgetSDLDialogWindow();
	SDL_DestroyWindow(p->window);
	p->window = nullptr;
}

// With silentOnly the "null" backend is the only one registered, so the backend option has no
// other to pick from.
void Framework::audioInitialise(bool silentOnly)
{
	LogInfo("Initialise Audio");
	if (!silentOnly)
	{
		// The lambda keeps a plain pointer to this framework, so the backend's tasks may be queued
		// only while the framework is alive.
		p->registeredSoundBackends["SDLRaw"] = getSDLRawBackendFactory(
		    [this](std::function<void()> task) { return threadPoolEnqueue(std::move(task)); });
	}
	p->registeredSoundBackends["null"] = getNullSoundBackendFactory();

	UString chosen;
	soundBackend = chooseSoundBackend(p->registeredSoundBackends, Options::audioBackendsOption.get(),
	                                  Options::audioConcurrentSamplesOption.get(), chosen);
	LogAssert(data);
	jukebox = createJukebox(*data, soundBackend.get(), static_cast<uint64_t>(std::time(nullptr)));
	if (soundBackend)
	{
		// The gain options count in twentieths: 20 gives 1.0 and 10 gives 0.5. The cast comes
		// before the division, which keeps the fraction.
		soundBackend->setGain(SoundBackend::Gain::Global,
		                      static_cast<float>(Options::audioGlobalGainOption.get()) / 20.0f);
		soundBackend->setGain(SoundBackend::Gain::Music,
		                      static_cast<float>(Options::audioMusicGainOption.get()) / 20.0f);
		soundBackend->setGain(SoundBackend::Gain::Sample,
		                      static_cast<float>(Options::audioSampleGainOption.get()) / 20.0f);
	}
}

void Framework::setWindowIcon()
{
	if (!p->window)
	{
		return;
	}
	// The cast gives null for an image of another kind as well as for one that did not load;
	// either way the window keeps its current icon.
	auto icon = std::dynamic_pointer_cast<RGBImage>(data->loadImage(WindowIcon));
	if (!icon)
	{
		LogWarning("No window icon \"{0}\"", WindowIcon);
		return;
	}
	// The SDL surface borrows the locked pixels without copying them, so the lock has to outlast
	// it. Rows are 4 bytes per pixel, so a 32 pixel wide icon has a pitch of 128.
	RGBImageLock lock(icon, ImageLockUse::Read);
	SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(
	    lock.getData(), static_cast<int>(icon->size.x), static_cast<int>(icon->size.y), 32,
	    static_cast<int>(icon->size.x * 4), SDL_PIXELFORMAT_RGBA32);
	if (!surface)
	{
		LogWarning("Cannot make the window icon: {0}", SDL_GetError());
		return;
	}
	SDL_SetWindowIcon(p->window, surface);
	// SDL has made its own copy of the icon by now, and freeing the surface leaves the borrowed
	// pixels alone.
	SDL_FreeSurface(surface);
}

// Unlike the step in displayInitialise, which only turns capture on, this also releases it, so it
// can follow a changed option.
void Framework::applyMouseCapture()
{
	const bool capture = Options::mouseCaptureOption.get();
	if (p->window)
	{
		SDL_SetWindowGrab(p->window, capture ? SDL_TRUE : SDL_FALSE);
	}
	// Relative mode belongs to SDL as a whole and not to one window, so it is set even without
	// one.
	SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
}

} // namespace Vantorel
