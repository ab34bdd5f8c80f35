#pragma once

#include "framework/stage.h"
#include "framework/taskrunner.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <vector>

namespace Vantorel
{

class Data;
class Event;
class FrameworkPrivate;
class Image;
class JukeBox;
class MorvCursor;
class Renderer;
class SoundBackend;

// The one object that owns everything the main loop needs: thread pool, file system and
// resources, window and renderer, sound backend and jukebox, the stage stack and the event
// queue. One lives at a time, reached through Framework::getInstance().
class Framework
{
  public:
	std::unique_ptr<FrameworkPrivate> p;
	UString programName;
	bool createWindow;
	std::unique_ptr<MorvCursor> cursor;
	std::list<StageCmd> stageCommands;
	UString language;
	UString country;
	std::unique_ptr<Data> data;
	std::unique_ptr<Renderer> renderer;
	std::unique_ptr<SoundBackend> soundBackend;
	std::unique_ptr<JukeBox> jukebox;

	// Options must have been parsed. Without a window (tools) there is no display, cursor or
	// renderer and the sound backend is the silent one.
	Framework(const UString programName, bool createWindow = true);
	~Framework();
	Framework(const Framework &) = delete;
	Framework &operator=(const Framework &) = delete;

	// The live framework; with none alive this is a logged fatal assertion.
	static Framework &getInstance();
	// True while a framework is alive.
	static bool hasInstance();

	// The main loop over the stage stack; returns when the stack is empty or on quit.
	void run(std::shared_ptr<Stage> initialStage);
	// One frame of the main loop: events, the current stage's update, the stage commands, and
	// the frame drawn and shown. False when the stack is empty (or there is no window).
	bool runFrame();
	// Moves SDL events into the queue and hands them to the cursor and the current stage.
	void processEvents();
	// Reads the window back and writes it to the first free "screenshotNNN.png" in the
	// working directory (on the pool).
	void takeScreenshot();

	// Takes ownership of the event; any thread.
	void queueEvent(std::unique_ptr<Event> e);
	// Main thread only; applied after the current stage's update. A Pop that names no stage
	// closes the stage on top now, and only that stage (see applyStageCommands).
	void queueStageCommand(StageCmd cmd);
	std::shared_ptr<Stage> currentStage();
	std::shared_ptr<Stage> previousStage(std::shared_ptr<Stage> stage);

	// Runs a task on the pool (its exceptions are logged).
	void enqueuePoolTask(std::function<void()> task);
	// Runs a task on the pool; the future carries its completion or its exception (which is
	// also logged).
	std::shared_future<void> threadPoolEnqueue(std::function<void()> task);
	// A runner over the pool for the code below the framework (the save manager, the battle's
	// creation): it refuses tasks once shutdown has stopped the pool. The framework must
	// outlive it.
	TaskRunner taskRunner();

	// The tooltip event is queued after Options.Misc.ToolTipDelay milliseconds unless the
	// timer is stopped or restarted first.
	void startTooltipTimer(std::unique_ptr<Event> e);
	void stopTooltipTimer();
	// The image is drawn at the position after the current stage on every frame (null hides it).
	void showTooltip(std::shared_ptr<Image> image, const Vec2<int> &position);

	UString clipboardText();
	void startTextInput();
	void stopTextInput();

	void displayInitialise();
	void displayShutdown();
	void audioInitialise(bool silentOnly);

	// The logical size that stages lay out against.
	Vec2<int> windowSize() const;
	int windowWidth() const;
	int windowHeight() const;
	// The real window size in pixels.
	Vec2<int> realWindowSize() const;
	MorvCursor &cursorObject();
	// The last of the Framework.Data directories: where extracted data is written.
	UString dataDirectory();
	// Mounts the mods named by Game.Mods (the first screen calls it on its first update).
	void setupModDataPaths();
	void setWindowIcon();
	void applyMouseCapture();
	bool isQuitting() const;
	// The number of the frame being run: runFrame counts one up as it begins.
	uint64_t frameNumber() const;
};

// The directories of a Framework.Data value: ':'-separated, mounted in order, each in front
// of the earlier ones (so the project's data can lie under the extracted data); empty entries
// are skipped.
std::vector<UString> dataDirectories(const UString &option);

} // namespace Vantorel
