/*
 * Starts, runs and takes down the services the program shares: PHYSFS, SDL, the log file, the
 * locale, resource data, display, sound and the thread pool. run() paces the frames, and
 * runFrame() handles events, updates the stage on top, applies queued stage commands and draws.
 * Events may be queued from other threads, but stages run on the thread that drives the frames.
 * The pending tooltip event is shared with SDL's timer thread under a mutex, with a generation
 * number to tell timers apart. Shutdown order matters, since stages, events and tasks use services
 * that go later.
 */
#include "framework/framework.h"
#include "framework/configfile.h"
#include "framework/cursor.h"
#include "framework/data.h"
#include "framework/display.h"
#include "framework/eventtranslate.h"
#include "framework/framework_private.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/logger_file.h"
#include "framework/logger_sdldialog.h"
#include "framework/modinfo.h"
#include "framework/options.h"
#include "framework/palette.h"
#include "framework/renderer.h"
#include "framework/sound.h"
#include "framework/strings.h"
#include <SDL.h>
#include <boost/locale.hpp>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <physfs.h>
#include <stdexcept>
#include <thread>

namespace Vantorel
{

namespace
{

// Read from SDL's timer thread as well, hence atomic.
std::atomic<Framework *> instance = nullptr;

constexpr const char *CityPalette = "ordaxis3/citydata/pal_06.dat";

// Runs on SDL's timer thread. `param` is not a pointer but the generation that startTooltipTimer()
// gave this timer; a stop or restart raises the number, so an outdated timer delivers nothing.
// Returning 0 tells SDL not to repeat the timer.
Uint32 tooltipTimerCallback(Uint32, void *param)
{
	const auto generation = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(param));
	Framework *fw = instance.load();
	if (!fw)
	{
		return 0;
	}
	auto &p = *fw->p;
	// Still held when queueEvent() locks the queue, so tooltipMutex must not be taken by code that
	// already holds the queue's mutex.
	std::lock_guard<std::mutex> lock(p.tooltipMutex);
	if (generation != p.tooltipGeneration || !p.tooltipEvent)
	{
		// Stopped or restarted while this timer was on its way.
		return 0;
	}
	p.tooltipTimerId = 0;
	fw->queueEvent(std::move(p.tooltipEvent));
	return 0;
}

// The first "screenshotNNN.png" in the working directory that does not exist yet, from
// `counter` on. The pictures are written on the pool, so a name handed out a moment ago may not
// exist yet: the counter moves past every name handed out.
UString nextScreenshotName(unsigned &counter)
{
	for (;; counter++)
	{
		UString name = format("screenshot{0:03}.png", counter);
		// With an error code exists() returns false instead of throwing, so a check that fails
		// ends the search with this name.
		std::error_code ec;
		if (!std::filesystem::exists(name, ec))
		{
			counter++;
			return name;
		}
	}
}

// A mod's data and language directories are named relative to the mod's own directory; one
// that climbs out of it (a downloaded mod naming "../../somewhere") would put files of the host
// that are not the mod's into the game's search path.
bool staysInsideModDirectory(const UString &relativePath)
{
	// Normalising folds inner steps first: "data/../lang" becomes "lang" and passes, while
	// "data/../../other" becomes "../other" and is refused. Emptiness is tested first because an
	// empty path has no first element to read.
	const auto normal = std::filesystem::path(relativePath).lexically_normal();
	return normal.empty() || *normal.begin() != "..";
}

// Mounts one directory of a mod unless it leads outside the mod's directory.
void mountModDirectory(Data &data, const UString &modName, const UString &modDirectory,
                       const UString &relativePath)
{
	if (!staysInsideModDirectory(relativePath))
	{
		LogError("Mod \"{0}\" names the path \"{1}\" outside its directory \"{2}\" - not mounted", modName,
		         relativePath, modDirectory);
		return;
	}
	data.fs.addPath(modDirectory + "/" + relativePath);
}

} // namespace

// A positive request wins, and 0 or less means automatic. hardware_concurrency() may report 0 for
// unknown, so the fallback keeps the pool from getting no threads.
unsigned threadPoolSizeFor(int requested, unsigned hardwareConcurrency)
{
	if (requested > 0)
	{
		LogInfo("Set thread pool size to {0}", requested);
		return static_cast<unsigned>(requested);
	}
	if (hardwareConcurrency != 0)
	{
		LogInfo("Set thread pool size to reported HW concurrency of {0}", hardwareConcurrency);
		return hardwareConcurrency;
	}
	const unsigned fallback = 2;
	LogInfo("Failed to get HW concurrency, falling back to pool size {0}", fallback);
	return fallback;
}

FrameworkPrivate::FrameworkPrivate()
{
	threadPool = std::make_unique<ThreadPool>(
	    threadPoolSizeFor(Options::threadPoolSizeOption.get(), std::thread::hardware_concurrency()));
}

FrameworkPrivate::~FrameworkPrivate() = default;

Framework::Framework(const UString programName, bool createWindow)
    : p(std::make_unique<FrameworkPrivate>()), programName(programName), createWindow(createWindow)
{
	LogInfo("Starting framework");
	if (instance.load())
	{
		LogError("Multiple Framework instances created");
	}
	// Set before the services start, so code called from here on can already use getInstance().
	instance = this;

	if (!PHYSFS_isInit())
	{
		if (!PHYSFS_init(programName.c_str()))
		{
			const auto code = PHYSFS_getLastErrorCode();
			LogError("Failed to init code {0} PHYSFS: {1}", static_cast<int>(code),
			         PHYSFS_getErrorByCode(code));
		}
	}

	if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) < 0)
	{
		LogError("Cannot init SDL2");
		LogError("SDL error: {0}", SDL_GetError());
		// The constructor still completes, but without data, display or sound; run() sees the flag
		// and returns at once.
		p->quitProgram = true;
		return;
	}
	if (createWindow && SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
	{
		LogError("Cannot init SDL_VIDEO - \"{0}\"", SDL_GetError());
		p->quitProgram = true;
		return;
	}
	LogInfo("Loading config\n");
	p->quitProgram = false;

	const bool portable = std::ifstream("./portable.txt").good();
	// PHYSFS_getPrefDir() creates the directory if it can, so a portable run does not call it and
	// logs to the working directory.
	const char *prefDir = portable ? nullptr : PHYSFS_getPrefDir("Vantorel", "Vantorel");
	if (!portable && !prefDir)
	{
		LogError("No preference directory for the log file, writing it to \".\"");
	}
	UString logDirectory(prefDir ? prefDir : ".");
	// The preference directory comes with a trailing separator.
	if (logDirectory.size() > 1 && logDirectory.back() == '/')
	{
		logDirectory.pop_back();
	}
	const UString logPath = logDirectory + "/log.txt";
	enableFileLogger(logPath.c_str());

	Options::dumpOptions();

	const UString requestedLanguage = Options::languageOption.get();
	LogInfo("Setting up locale \"{0}\"", requestedLanguage);
	// The CD path comes first, then the data directories in the option's order. The same list
	// serves the translations and createData().
	std::vector<UString> resourcePaths = {Options::cdPathOption.get()};
	for (const auto &path : dataDirectories(Options::dataPathOption.get()))
		resourcePaths.push_back(path);
	boost::locale::generator generator;
	for (const auto &path : resourcePaths)
	{
		const UString languagePath = path + "/languages";
		LogInfo("Adding \"{0}\" to language path", languagePath);
		generator.add_messages_path(languagePath);
	}
	const UString domain = "vantorel";
	LogInfo("Adding \"{0}\" to translation domains", domain);
	generator.add_messages_domain(domain);
	try
	{
		std::locale locale = generator(requestedLanguage);
		std::locale::global(locale);
		const auto &info = std::use_facet<boost::locale::info>(locale);
		LogInfo("Locale info: Name \"{0}\" language \"{1}\" country \"{2}\" variant \"{3}\" "
		        "encoding \"{4}\" utf8:{5}",
		        info.name(), info.language(), info.country(), info.variant(), info.encoding(),
		        info.utf8() ? "true" : "false");
		language = info.language();
		country = info.country();
	}
	catch (const std::exception &e)
	{
		// A locale name the system cannot build: keep the one in use.
		LogError("Failed to set up locale \"{0}\": {1}", requestedLanguage, e.what());
	}

	data.reset(Data::createData(resourcePaths));

	// A probe for the CD's contents; a failure is logged and startup goes on.
	if (!data->fs.open("music"))
	{
		LogError("Failed to open \"music\" from the CD - likely the cd couldn't be loaded or paths "
		         "are incorrect if using an extracted CD image");
	}
	// The reverse probe: a name that should not exist must fail to open, or the success of the
	// probe above would mean nothing.
	if (data->fs.open("filedoesntexist"))
	{
		LogError("Succeeded in opening \"FileDoesntExist\" - either you have the weirdest "
		         "filename preferences or something is wrong");
	}

	srand(static_cast<unsigned>(SDL_GetTicks()));

	if (createWindow)
	{
		displayInitialise();
		enableSDLDialogLogger(p->window);
	}
	audioInitialise(!createWindow);
}

Framework::~Framework()
{
	LogInfo("Destroying framework");
	// Comes first, so the pending tooltip event and picture are dropped while the services they
	// may use still stand.
	stopTooltipTimer();

	LogInfo("Shutdown Audio");
	jukebox.reset();
	soundBackend.reset();

	LogInfo("Stopping threadpool");
	// From here the pool pointer is null, which enqueuePoolTask(), threadPoolEnqueue() and
	// taskRunner() test, so stages finished below can still call them. Tasks such as the
	// screenshot write use `data`, which is therefore reset later.
	p->threadPool.reset();

	LogInfo("Clearing stages");
	p->stageStack.clear();
	// Events still queued (a game event of the last frame) may hold pictures and palettes the
	// renderer drew: they go with the stages, before the renderer.
	p->eventQueue.clear();

	LogInfo("Saving config");
	if (config().isParsed() && config().getBool("Config.Save"))
	{
		config().save();
	}

	LogInfo("Shutdown");
	// Released before the display, PHYSFS and SDL shut down, so its teardown can still use them.
	data.reset();
	if (createWindow)
	{
		displayShutdown();
	}

	LogInfo("SDL shutdown");
	PHYSFS_deinit();
	SDL_Quit();
	// Cleared last, since destructors run above may still call getInstance().
	instance = nullptr;
}

Framework &Framework::getInstance()
{
	Framework *fw = instance.load();
	if (!fw)
	{
		LogError("Framework::getInstance() called with no live Framework");
	}
	LogAssert(fw != nullptr);
	return *fw;
}

bool Framework::hasInstance() { return instance.load() != nullptr; }

void Framework::run(std::shared_ptr<Stage> initialStage)
{
	const int frameLimit = Options::frameLimitOption.get();
	if (!createWindow)
	{
		LogError("Trying to run framework without window");
		return;
	}
	if (p->quitProgram)
	{
		return;
	}
	LogInfo("Program loop started");

	const auto period = std::chrono::microseconds(framePeriodMicroseconds(Options::targetFPSOption.get()));
	p->stageStack.push(initialStage);
	p->interfacePalette = data->loadPalette(CityPalette);
	renderer->setPalette(p->interfacePalette);

	// Frames keep to a schedule: nextFrame moves by one period and not from the current time, so
	// after a delay the next frames run without sleep until they have caught up.
	auto nextFrame = std::chrono::steady_clock::now();
	int frameCount = 0;
	bool behindWarningGiven = false;
	while (!p->quitProgram)
	{
		auto now = std::chrono::steady_clock::now();
		if (now < nextFrame)
		{
			// Whole milliseconds, a part of one counting as one more.
			auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextFrame - now);
			std::this_thread::sleep_for(wait);
			continue;
		}
		nextFrame += period;
		frameCount++;
		// nextFrame already stands at the following frame here: with a period of 10 ms and a frame
		// due at 100 ms, the warning comes once the time is past 160 ms. It is given once per run.
		if (!behindWarningGiven && now > nextFrame + 5 * period)
		{
			LogWarning("Over 5 frames behind - likely vsync limited?");
			behindWarningGiven = true;
		}

		if (!runFrame())
		{
			break;
		}

		if (frameLimit != 0 && frameLimit == frameCount)
		{
			LogWarning("Quitting hitting frame count limit of {0}", frameLimit);
			p->quitProgram = true;
		}
	}
}

bool Framework::runFrame()
{
	if (!createWindow)
	{
		LogError("Trying to run a frame without window");
		return false;
	}
	p->frames++;
	processEvents();
	// The events just handled may have closed the last stage.
	if (p->stageStack.isEmpty())
	{
		return false;
	}
	p->stageStack.current()->update();
	// Commands queued during the events and update() take effect here, so a stage is not replaced
	// while its own code runs.
	applyStageCommands(p->stageStack, stageCommands, p->quitProgram);

	// With a scale surface the stage draws into that, and the result is stretched to the window
	// below; without one it draws to the default surface directly.
	RendererSurfaceBinding binding(*renderer, p->scaleSurface ? p->scaleSurface : p->defaultSurface);
	renderer->clear();
	if (!p->stageStack.isEmpty())
	{
		// run() loads this before its loop; a caller that drives runFrame() itself gets it on the
		// first frame drawn.
		if (!p->interfacePalette && data)
			p->interfacePalette = data->loadPalette(CityPalette);
		if (p->interfacePalette)
			renderer->setPalette(p->interfacePalette);
		// The order puts the tooltip over the stage and the cursor over both.
		p->stageStack.current()->render();
		if (p->tooltipImage)
		{
			renderer->draw(p->tooltipImage, Vec2<float>(p->tooltipPosition));
		}
		if (cursor)
		{
			cursor->render(*renderer);
		}
		if (p->scaleSurface)
		{
			RendererSurfaceBinding windowBinding(*renderer, p->defaultSurface);
			renderer->clear();
			renderer->drawScaled(p->scaleSurface, {0.0f, 0.0f}, Vec2<float>(p->windowSize),
			                     Renderer::Scaler::Linear);
		}
		renderer->flush();
		renderer->newFrame();
		SDL_GL_SwapWindow(p->window);
	}
	// The Errors of this frame (and of any thread since the last box) show as one box.
	showPendingErrorBox();
	return true;
}

void Framework::processEvents()
{
	// The stage commands of the frame before may have emptied the stack; with no stage to take
	// events the program ends.
	if (p->stageStack.isEmpty())
	{
		p->quitProgram = true;
		return;
	}

	EventTranslation translation;
	translation.windowSize = p->windowSize;
	translation.displaySize = p->displaySize;
	translation.touchEnabled = Options::enableTouchEventsOption.get();
	translation.primaryFingerId = -1;
	if (SDL_GetNumTouchDevices() > 0)
	{
		if (SDL_Finger *finger = SDL_GetTouchFinger(SDL_GetTouchDevice(0), 0))
		{
			translation.primaryFingerId = static_cast<int32_t>(finger->id);
		}
	}
	SDL_Event sdlEvent;
	while (SDL_PollEvent(&sdlEvent))
	{
		if (sdlEvent.type == SDL_WINDOWEVENT && sdlEvent.window.event == SDL_WINDOWEVENT_CLOSE)
		{
			// A close request goes back into SDL's queue as a quit, so both end in the one
			// WindowClosed branch below.
			SDL_Event quit = {};
			quit.type = SDL_QUIT;
			SDL_PushEvent(&quit);
			continue;
		}
		if (auto event = translateSdlEvent(sdlEvent, translation))
		{
			queueEvent(std::move(event));
		}
	}

	std::unique_ptr<Event> event;
	// A handler may empty the stack, so it is tested again before each event.
	while (!p->stageStack.isEmpty() && p->eventQueue.pop(event))
	{
		if (!event)
		{
			LogError("Invalid event on queue");
			continue;
		}
		// The cursor gets the event before the click gate is asked, so it also follows events that
		// the stage is not given.
		if (cursor)
		{
			cursor->eventOccurred(event.get());
		}
		if (event->type() == EventType::KeyDown)
		{
			auto *key = dynamic_cast<KeyboardEvent *>(event.get());
			if (key && key->keyboard().keyCode == SDLK_PRINTSCREEN)
			{
				takeScreenshot();
			}
		}
		if (event->type() == EventType::WindowClosed)
		{
			LogInfo("Shutdown framework");
			// Destroying stages or the event in hand may queue more events, so the queue is
			// cleared after both.
			p->stageStack.clear();
			p->quitProgram = true;
			event.reset();
			p->eventQueue.clear();
			return;
		}
		if (p->clickGate.admit(*event, p->stageStack.current()))
			p->stageStack.current()->eventOccurred(event.get());
		// Released here rather than by the next pop(), which would destroy it with the queue's
		// mutex held; a destructor that queues an event would then block on that mutex.
		event.reset();
	}
	p->eventQueue.clear();
}

void Framework::takeScreenshot()
{
	const UString name = nextScreenshotName(p->screenshotCounter);
	LogWarning("Writing screenshot to \"{0}\"", name);
	if (!p->defaultSurface || !p->defaultSurface->rendererPrivateData)
	{
		LogWarning("No renderer data on surface - nothing drawn yet?");
		return;
	}
	// The picture is read back on the calling thread, which has the renderer, and only the file is
	// written on the pool. The task holds its own reference to the image.
	auto image = p->defaultSurface->rendererPrivateData->readBack();
	if (!image)
	{
		LogWarning("No image returned");
		return;
	}
	enqueuePoolTask(
	    [this, name, image]()
	    {
		    if (data->writeImage(name, image))
		    {
			    LogWarning("Wrote screenshot to \"{0}\"", name);
		    }
		    else
		    {
			    LogWarning("Failed to write screenshot");
		    }
	    });
}

void Framework::queueEvent(std::unique_ptr<Event> e) { p->eventQueue.push(std::move(e)); }

void Framework::queueStageCommand(StageCmd cmd)
{
	// Stages only change between frames, so the stage on top is the one whose events and update
	// run now: an unnamed Pop is its close.
	if (cmd.cmd == StageCmd::Command::Pop && !cmd.closesNamedStage)
		cmd.name(p->stageStack.current());
	stageCommands.push_back(std::move(cmd));
}

std::shared_ptr<Stage> Framework::currentStage() { return p->stageStack.current(); }

std::shared_ptr<Stage> Framework::previousStage(std::shared_ptr<Stage> stage)
{
	return p->stageStack.getPrevious(stage);
}

// Once shutdown has stopped the pool (stages are finished after it), a task can no longer run.
// Throwing as a stopped pool does would end the program from inside the destructor, so the
// task is reported and dropped; a future carries the same error.
void Framework::enqueuePoolTask(std::function<void()> task)
{
	if (!p->threadPool)
	{
		LogError("Exception occurred in threadpool: {0}", "enqueue on stopped ThreadPool");
		return;
	}
	p->threadPool->enqueue(std::move(task));
}

std::shared_future<void> Framework::threadPoolEnqueue(std::function<void()> task)
{
	if (!p->threadPool)
	{
		auto error = std::make_exception_ptr(std::runtime_error("enqueue on stopped ThreadPool"));
		ThreadPool::logTaskException(error);
		std::promise<void> failed;
		// The error is stored before the promise goes out of scope, so get() on the returned
		// future throws it instead of waiting.
		failed.set_exception(error);
		return failed.get_future().share();
	}
	return p->threadPool->enqueueWithFuture(std::move(task));
}

// The runner captures `this`, so it must not be called once the Framework is gone. It returns
// false when the task was not queued, whether the pool is stopped or enqueue() throws, and leaves
// it to the caller what to do then.
TaskRunner Framework::taskRunner()
{
	return [this](std::function<void()> task) {
		if (!p->threadPool)
			return false;
		try
		{
			p->threadPool->enqueue(std::move(task));
			return true;
		}
		catch (const std::exception &)
		{
			return false;
		}
	};
}

void Framework::startTooltipTimer(std::unique_ptr<Event> e)
{
	const int delay = Options::toolTipDelayOption.get();
	if (delay <= 0)
	{
		return;
	}
	stopTooltipTimer();
	uint64_t generation = 0;
	{
		// Event and generation change under one lock, so the callback cannot pair the new event
		// with an old number.
		std::lock_guard<std::mutex> lock(p->tooltipMutex);
		p->tooltipEvent = std::move(e);
		generation = ++p->tooltipGeneration;
	}
	// SDL's timer calls are made outside our lock: the timer thread may be waiting for it in
	// the callback. A timer that fires before its id is stored finds its generation current and
	// delivers; a stale id left behind is harmless to remove.
	const int id = SDL_AddTimer(static_cast<Uint32>(delay), tooltipTimerCallback,
	                            reinterpret_cast<void *>(static_cast<uintptr_t>(generation)));
	std::lock_guard<std::mutex> lock(p->tooltipMutex);
	if (generation == p->tooltipGeneration && p->tooltipEvent)
	{
		p->tooltipTimerId = id;
	}
}

void Framework::stopTooltipTimer()
{
	// Declared outside the locked block, so the event is destroyed after the mutex is released.
	std::unique_ptr<Event> dropped;
	int id = 0;
	{
		std::lock_guard<std::mutex> lock(p->tooltipMutex);
		id = p->tooltipTimerId.exchange(0);
		// Removing a timer does not help against a callback that already waits for the mutex; the
		// new number makes it return without delivering.
		p->tooltipGeneration++;
		dropped = std::move(p->tooltipEvent);
		p->tooltipImage.reset();
	}
	if (id != 0)
	{
		SDL_RemoveTimer(id);
	}
}

void Framework::showTooltip(std::shared_ptr<Image> image, const Vec2<int> &position)
{
	p->tooltipImage = image;
	p->tooltipPosition = position;
}

UString Framework::clipboardText()
{
	UString text;
	if (char *clipboard = SDL_GetClipboardText())
	{
		// Copied first, because SDL's buffer must be given back with SDL_free().
		text = clipboard;
		SDL_free(clipboard);
	}
	return text;
}

void Framework::startTextInput() { SDL_StartTextInput(); }

void Framework::stopTextInput() { SDL_StopTextInput(); }

// The size that stages draw at, not that of the window: with a display of 1280x720 stretched to a
// window of 2560x1440 this gives 1280x720, and realWindowSize() gives 2560x1440.
Vec2<int> Framework::windowSize() const { return p->displaySize; }

int Framework::windowWidth() const { return p->displaySize.x; }

int Framework::windowHeight() const { return p->displaySize.y; }

Vec2<int> Framework::realWindowSize() const { return p->windowSize; }

MorvCursor &Framework::cursorObject()
{
	LogAssert(cursor != nullptr);
	return *cursor;
}

std::vector<UString> dataDirectories(const UString &option)
{
	std::vector<UString> paths;
	// Empty entries are left out: "a::b:" gives "a" and "b".
	for (const auto &path : split(option, ":"))
		if (!path.empty())
			paths.push_back(path);
	return paths;
}

UString Framework::dataDirectory()
{
	auto paths = dataDirectories(Options::dataPathOption.get());
	// The last directory listed; an option that names none gives the working directory.
	return paths.empty() ? UString(".") : paths.back();
}

bool Framework::isQuitting() const { return p->quitProgram; }

uint64_t Framework::frameNumber() const { return p->frames; }

// Takes the mods in the option's order; one whose info cannot be read is skipped and the rest go
// on. A mod's data directory is mounted before its language directory, both through the check in
// mountModDirectory().
void Framework::setupModDataPaths()
{
	const UString modPath = Options::modPathOption.get();
	for (const auto &modName : split(Options::modsOption.get(), ":"))
	{
		if (modName.empty())
		{
			continue;
		}
		LogWarning("Loading mod data \"{0}\"", modName);
		const UString modDirectory = modPath + "/" + modName;
		auto info = ModInfo::getInfo(modDirectory);
		if (!info)
		{
			LogError("Failed to load ModInfo for mod \"{0}\"", modName);
			continue;
		}
		LogInfo("Loaded modinfo for mod ID \"{0}\"", info->id);
		if (!info->dataPath.empty())
		{
			LogInfo("Appending data path \"{0}\"", modDirectory + "/" + info->dataPath);
			mountModDirectory(*data, modName, modDirectory, info->dataPath);
		}
		LogInfo("Loading FW mod language");
		if (auto modLanguage = getModLanguageInfo(*info))
		{
			LogInfo("Loading mod language ID {0}", modLanguage->id);
			if (!modLanguage->dataPath.empty())
			{
				LogInfo("Appending mod language data path \"{0}\" from \"{1}\"",
				        modDirectory + "/" + modLanguage->dataPath, modDirectory);
				mountModDirectory(*data, modName, modDirectory, modLanguage->dataPath);
			}
		}
		LogInfo("Loading FW mod language");
	}
}

} // namespace Vantorel
