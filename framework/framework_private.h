#pragma once

#include "framework/event.h"
#include "framework/renderer.h"
#include "framework/sound_interface.h"
#include "framework/stage.h"
#include "framework/ThreadPool/ThreadPool.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

struct SDL_Window;

namespace Vantorel
{

class Image;
class Surface;

// The framework's state that only its own code touches.
class FrameworkPrivate
{
  public:
	bool quitProgram = false;
	// Frames begun by runFrame.
	uint64_t frames = 0;

	SDL_Window *window = nullptr;
	void *context = nullptr; // SDL_GLContext

	std::map<UString, std::unique_ptr<RendererFactory>> registeredRenderers;
	std::map<UString, std::unique_ptr<SoundBackendFactory>> registeredSoundBackends;

	EventQueue eventQueue;

	ScreenStack stageStack;
	ClickGate clickGate;

	std::shared_ptr<Surface> defaultSurface;
	Vec2<int> displaySize = {0, 0};
	Vec2<int> windowSize = {0, 0};
	std::shared_ptr<Surface> scaleSurface;
	// The palette every frame starts with, so that a palette one screen set (a map's time of
	// day, a video's frame) is not what the next screen's forms are drawn in.
	std::shared_ptr<Palette> interfacePalette;

	std::unique_ptr<ThreadPool> threadPool;

	// The tooltip hand-over between the main thread and SDL's timer thread: the pending event,
	// the armed timer and the generation that tells a stale timer from the current one are
	// only touched under tooltipMutex.
	std::atomic<int> tooltipTimerId = 0;
	std::mutex tooltipMutex;
	uint64_t tooltipGeneration = 0;
	std::unique_ptr<Event> tooltipEvent;
	std::shared_ptr<Image> tooltipImage;
	Vec2<int> tooltipPosition = {0, 0};

	// Where the search for a free screenshot name starts.
	unsigned screenshotCounter = 0;

	// Starts the thread pool with the size Framework.ThreadPoolSize asks for.
	FrameworkPrivate();
	~FrameworkPrivate();
};

// The pool size for Framework.ThreadPoolSize: the option when above 0, else the reported
// hardware concurrency, else 2 (each choice logged).
unsigned threadPoolSizeFor(int requested, unsigned hardwareConcurrency);

} // namespace Vantorel
