/*
 * Runs the real framework, with or without a window, against a generated CD image and data
 * directory. Most tests parse options, create a Framework, and run a ScriptStage whose script
 * queues events or stage commands at chosen frames. They then judge the run by the stage's
 * journal, by the captured log, or by the pixels of a screenshot file. The log belongs to the
 * whole process, so it is cleared before a test starts. Options must be parsed before the
 * Framework is created, and messages logged at shutdown can be checked only after it has gone out
 * of scope.
 */
#include "framework/configfile.h"
#include "framework/cursor.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/framework_private.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "framework/renderer.h"
#include "framework/sound.h"
#include "support/config.h"
#include "support/gldriver.h"
#include "support/logcapture.h"
#include "support/resource_tree.h"
#include "support/startup_cd.h"
#include "support/tempdir.h"
#include <SDL.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Vantorel
{

namespace
{

using namespace TestSupport;

// The loggers that a framework chains in (file, message box) stay for the whole process, so
// the capture they chain onto must too.
LogCapture &processLog()
{
	// Allocated once and not deleted, so it also outlasts the destructors of other static objects
	// at exit.
	static auto *capture = new LogCapture();
	return *capture;
}

// Index of the first record holding the text, or -1.
int recordIndex(const std::vector<LogCapture::Record> &records, const std::string &text, size_t from = 0)
{
	// The result counts from the start of the list, also when the search starts later, so it can
	// be passed back in as the next starting point.
	for (size_t i = from; i < records.size(); i++)
		if (records[i].text.find(text) != std::string::npos)
			return static_cast<int>(i);
	return -1;
}

// A stage that runs a script on each update and keeps a journal of the calls it gets.
class ScriptStage : public Stage
{
  public:
	std::vector<std::string> journal;
	std::vector<Event *> seen; // only compared, never dereferenced after delivery
	std::vector<EventType> eventTypes;
	std::vector<MouseEventData> mouseEvents;
	// Gets the number of the current update, starting at 1. An empty function means that the stage
	// does nothing.
	std::function<void(int frame)> script;
	int updates = 0;
	int renders = 0;

	void begin() override { journal.push_back("begin"); }
	void pause() override { journal.push_back("pause"); }
	void resume() override { journal.push_back("resume"); }
	void finish() override { journal.push_back("finish"); }
	void eventOccurred(Event *e) override
	{
		eventTypes.push_back(e->type());
		// The mouse data is copied out, as the queue's event is not kept past this call.
		if (auto *mouse = dynamic_cast<MouseEvent *>(e))
			mouseEvents.push_back(mouse->mouse());
	}
	void update() override
	{
		// Counted before the script runs, so the first call of the script sees frame 1.
		updates++;
		if (script)
			script(updates);
	}
	void render() override { renders++; }
	bool isTransition() override { return false; }

	// The events a test made: the X server adds window and pointer events of its own.
	std::vector<EventType> madeEvents() const
	{
		// Mouse moves are filtered out as well, so a test that is interested in them has to use
		// sawMouseAt().
		std::vector<EventType> made;
		for (auto type : eventTypes)
			if (type != EventType::WindowActivate && type != EventType::WindowDeactivate &&
			    type != EventType::MouseMove)
				made.push_back(type);
		return made;
	}
	bool sawMouseAt(int x, int y) const
	{
		return std::any_of(mouseEvents.begin(), mouseEvents.end(),
		                   [&](const MouseEventData &m) { return m.x == x && m.y == y; });
	}
};

// A synthetic mouse move. The X server reports the real pointer too (when the window appears
// under it, at any moment on a loaded machine), so the real pointer is put at the same spot.
void pushMouseMotion(int x, int y)
{
	// Without a window there is no pointer to move, and the event alone is pushed.
	if (SDL_Window *window = SDL_GL_GetCurrentWindow())
		SDL_WarpMouseInWindow(window, x, y);
	SDL_Event e = {};
	e.type = SDL_MOUSEMOTION;
	// Window pixels, not logical ones: a scaled framework reports another position to its stages.
	e.motion.x = x;
	e.motion.y = y;
	SDL_PushEvent(&e);
}

void pushKeyDown(SDL_Keycode key)
{
	SDL_Event e = {};
	e.type = SDL_KEYDOWN;
	e.key.keysym.sym = key;
	SDL_PushEvent(&e);
}

void pushWindowCloseRequest()
{
	SDL_Event e = {};
	e.type = SDL_WINDOWEVENT;
	e.window.event = SDL_WINDOWEVENT_CLOSE;
	// A close request has to say which window it is for, so this needs a framework with a window.
	e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
	SDL_PushEvent(&e);
}

void pushQuit()
{
	SDL_Event e = {};
	e.type = SDL_QUIT;
	SDL_PushEvent(&e);
}

// Prepares the CD image, the data directory and the working directory, and provides parse() for
// the options. A test calls parse() itself and creates its Framework afterwards.
class FrameworkTest : public ::testing::Test
{
  protected:
	TempDir root;
	StartupFixture fixture;
	std::filesystem::path previousDirectory;

	void SetUp() override
	{
		// The skip leaves SetUp here but TearDown still runs, which is why it checks
		// previousDirectory before using it.
		if (!getenv("DISPLAY"))
			GTEST_SKIP() << "needs an X display (Xvfb)";
		// Replaces any driver set in the environment, so that no sound hardware is needed.
		setenv("SDL_AUDIODRIVER", "dummy", 1);
		keepGlDriverLoaded();
		// Records of earlier tests in the same process would otherwise satisfy or break the checks
		// of this one.
		processLog().clear();
		fixture = writeStartupFixture(root.path());
		std::filesystem::create_directories(root / "work");
		previousDirectory = std::filesystem::current_path();
		// Screenshots are written under relative names, so they land in root/work, where the tests
		// look for them.
		std::filesystem::current_path(root / "work");
	}

	void TearDown() override
	{
		if (!previousDirectory.empty())
			std::filesystem::current_path(previousDirectory);
	}

	// Parses the options a test framework runs with, plus `extra` (later ones win).
	void parse(const std::vector<std::string> &extra = {})
	{
		// The frame limit of 0 means no limit. A test that does not set one must end the loop by
		// closing its stages or quitting, or run() would not return.
		std::vector<std::string> arguments = {
		    "--Logger.dialogLevel=0",
		    "--Framework.CD=" + fixture.cuePath.string(),
		    "--Framework.Data=" + fixture.dataDir.string(),
		    "--Framework.ThreadPoolSize=2",
		    "--Framework.Screen.Width=800",
		    "--Framework.Screen.Height=600",
		    "--Framework.SwapInterval=0",
		    "--Framework.TargetFPS=200",
		    "--Framework.FrameLimit=0",
		    "--Game.ModPath=" + (fixture.dataDir / "mods").string(),
		};
		// A failure here leaves parse() but not the test that called it.
		ASSERT_FALSE(parseTestOptions(overrideOptions(arguments, extra), "Vantorel"));
	}

	std::vector<LogCapture::Record> log() const { return processLog().records(); }
	bool logged(const std::string &text) const { return processLog().containsText(text); }
};

TEST_F(FrameworkTest, StartsAndStopsInOrder)
{
	parse({"--Framework.FrameLimit=3"});
	{
		// The inner block destroys the framework before the log is read, since the second half of
		// the expected steps is logged while it shuts down.
		Framework fw("Vantorel", true);
		EXPECT_TRUE(Framework::hasInstance());
		EXPECT_EQ(&Framework::getInstance(), &fw);
		auto stage = std::make_shared<ScriptStage>();
		fw.run(stage);
		EXPECT_EQ(stage->updates, 3);
		EXPECT_EQ(stage->renders, 3);
	}
	EXPECT_FALSE(Framework::hasInstance());

	const auto records = log();
	int at = 0;
	for (const char *step :
	     {"Set thread pool size to 2", "Starting framework", "Loading config", "Setting up locale",
	      "to language path", "Adding \"vantorel\" to translation domains", "Locale info: Name",
	      "Init display", "Created OpenGL context", "Using renderer: ", "Initialise Audio",
	      "Using sound backend", "Program loop started", "Quitting hitting frame count limit of 3",
	      "Destroying framework", "Shutdown Audio", "Stopping threadpool", "Clearing stages",
	      "Saving config", "Shutdown", "Shutdown Display", "SDL shutdown"})
	{
		// Searching from the previous hit is what enforces the order. The hit itself is included,
		// so one record may satisfy two neighbouring steps, as "Shutdown Display" does for
		// "Shutdown" too.
		const int found = recordIndex(records, step, static_cast<size_t>(at));
		ASSERT_GE(found, 0) << "missing or out of order: " << step;
		at = found;
	}
	// Everything the renderer made went before it.
	EXPECT_FALSE(logged("being destroyed after renderer"));
	// The fixture CD holds "music", so the check passes quietly.
	EXPECT_FALSE(logged("Failed to open \"music\""));
	EXPECT_FALSE(logged("Succeeded in opening"));
}

// An event still queued when the program ends (a game event raised on the last frame) may
// hold pictures the renderer has drawn: the queue is emptied before the renderer goes.
TEST_F(FrameworkTest, EventsLeftInTheQueueLetGoOfTheirPicturesBeforeTheRenderer)
{
	// Holds its picture and palette through shared pointers, so they live as long as the event
	// waits in the queue.
	struct PictureEvent : Event
	{
		PictureEvent() : Event(EventType::GameStateEvent) {}
		std::shared_ptr<RGBImage> picture;
		std::shared_ptr<Palette> palette;
	};
	parse({"--Framework.FrameLimit=3"});
	{
		Framework fw("Vantorel", true);
		auto stage = std::make_shared<ScriptStage>();
		stage->script = [&fw](int frame) {
			// Frame 3 is the last one under the limit set above, so the event queued here is still
			// waiting when the loop ends.
			if (frame != 3 || !fw.renderer)
				return;
			auto event = std::make_unique<PictureEvent>();
			event->picture = std::make_shared<RGBImage>(Vec2<unsigned>{4, 4}, Colour(200, 20, 20, 255));
			event->palette = std::make_shared<Palette>(256);
			// The old palette is put back after drawing, so the renderer does not keep the event's
			// palette as its current one.
			auto previous = fw.renderer->getPalette();
			fw.renderer->setPalette(event->palette);
			fw.renderer->draw(event->picture, {0.0f, 0.0f});
			fw.renderer->setPalette(previous);
			// Makes the renderer carry out the drawing now, so that it has really used the picture
			// before the event is queued.
			fw.renderer->flush();
			fw.queueEvent(std::move(event));
		};
		processLog().clear();
		fw.run(stage);
		EXPECT_EQ(stage->updates, 3);
	}
	EXPECT_FALSE(logged("being destroyed after renderer"));
}

TEST_F(FrameworkTest, WithoutWindowItIsSilentAndDoesNotLoop)
{
	parse({"--Framework.AudioBackends=SDLRaw:null"});
	{
		// The second argument decides whether a window is opened; without one there is no renderer
		// and no cursor.
		Framework fw("Vantorel", false);
		EXPECT_EQ(fw.renderer, nullptr);
		EXPECT_EQ(fw.cursor, nullptr);
		ASSERT_NE(fw.soundBackend, nullptr);
		ASSERT_NE(fw.jukebox, nullptr);
		ASSERT_NE(fw.data, nullptr);
		EXPECT_TRUE(fw.data->fs.open("ordaxis3/tacdata/mouse.dat"));
		auto stage = std::make_shared<ScriptStage>();
		// Returns at once with an error: the stage is not even begun.
		fw.run(stage);
		EXPECT_EQ(stage->updates, 0);
		EXPECT_TRUE(stage->journal.empty());
	}
	EXPECT_TRUE(processLog().contains(LogLevel::Error, "Trying to run framework without window"));
	// SDLRaw is not offered without a window, so the list falls through to the null backend.
	EXPECT_TRUE(logged("Sound backend SDLRaw not in supported list"));
	EXPECT_TRUE(logged("Using sound backend null"));
	EXPECT_FALSE(logged("Init display"));
	EXPECT_FALSE(logged("Shutdown Display"));
}

TEST_F(FrameworkTest, UnreadableCdIsReportedAndStartUpGoesOn)
{
	// The later CD option replaces the one from the fixture and points to a file that does not
	// exist.
	parse({"--Framework.CD=" + (root / "no-such.cue").string(), "--Framework.FrameLimit=1"});
	Framework fw("Vantorel", true);
	auto stage = std::make_shared<ScriptStage>();
	fw.run(stage);
	EXPECT_EQ(stage->updates, 1);
	EXPECT_TRUE(processLog().contains(LogLevel::Error, "Failed to open \"music\" from the CD"));
	EXPECT_TRUE(processLog().contains(LogLevel::Error, "Failed to open ordaxis3/tacdata/mouse.dat"));
	// The cursor object is there but has no pictures, and the frame above still ran.
	EXPECT_TRUE(fw.cursor->images.empty());
}

// One preference list, the name that the chosen renderer reports, and the entries that must be
// logged as unknown. The names in the list differ from the reported ones: "GL_2_0" reports itself
// as "OGL2.0 Renderer".
struct RendererCase
{
	std::string order;
	std::string used;
	std::vector<std::string> skipped;
};

class FrameworkRendererTest : public FrameworkTest, public ::testing::WithParamInterface<RendererCase>
{
};

TEST_P(FrameworkRendererTest, ChoosesTheFirstRendererThatStarts)
{
	const auto &param = GetParam();
	parse({"--Framework.Renderers=" + param.order, "--Framework.FrameLimit=1"});
	Framework fw("Vantorel", true);
	ASSERT_NE(fw.renderer, nullptr);
	EXPECT_EQ(fw.renderer->getName(), param.used);
	EXPECT_TRUE(logged("Using renderer: " + param.used));
	for (auto &name : param.skipped)
		EXPECT_TRUE(logged("Renderer \"" + name + "\" not in supported list")) << name;
	// Runs a single frame to show that the chosen renderer can also be used.
	fw.run(std::make_shared<ScriptStage>());
}

// The last row shows that names are compared with their case: "gl_2_0" is unknown, and the next
// entry is taken.
INSTANTIATE_TEST_SUITE_P(Orders, FrameworkRendererTest,
                         ::testing::Values(RendererCase{"GL_2_0", "OGL2.0 Renderer", {}},
                                           RendererCase{"GLES_3_0:GL_2_0", "GLES30 Renderer", {}},
                                           RendererCase{"Vulkan:GL_2_0", "OGL2.0 Renderer", {"Vulkan"}},
                                           RendererCase{"gl_2_0:GLES_3_0", "GLES30 Renderer", {"gl_2_0"}}));

TEST_F(FrameworkTest, AudioFallsBackToTheSilentBackend)
{
	// No entry in the list is known, so the silent backend is used as a last resort and the
	// failure is logged as an error.
	parse({"--Framework.AudioBackends=Bogus"});
	Framework fw("Vantorel", true);
	ASSERT_NE(fw.soundBackend, nullptr);
	ASSERT_NE(fw.jukebox, nullptr);
	EXPECT_TRUE(logged("Sound backend Bogus not in supported list"));
	EXPECT_TRUE(processLog().contains(LogLevel::Error, "No functional sound backend found"));
	EXPECT_TRUE(logged("Using sound backend null"));
}

TEST_F(FrameworkTest, AudioGainsComeFromTheOptions)
{
	// The options run from 0 to 20 and are divided by 20: 10 gives 0.5, 5 gives 0.25 and 20 gives
	// full gain.
	parse({"--Framework.AudioBackends=SDLRaw", "--Framework.Audio.GlobalGain=10",
	       "--Framework.Audio.MusicGain=5", "--Framework.Audio.SampleGain=20"});
	Framework fw("Vantorel", true);
	ASSERT_NE(fw.soundBackend, nullptr);
	EXPECT_TRUE(logged("Using sound backend SDLRaw"));
	EXPECT_FLOAT_EQ(fw.soundBackend->getGain(SoundBackend::Gain::Global), 0.5f);
	EXPECT_FLOAT_EQ(fw.soundBackend->getGain(SoundBackend::Gain::Music), 0.25f);
	EXPECT_FLOAT_EQ(fw.soundBackend->getGain(SoundBackend::Gain::Sample), 1.0f);
}

TEST_F(FrameworkTest, StageCommandsDriveTheStackAndAnEmptyStackEndsTheLoop)
{
	parse();
	Framework fw("Vantorel", true);
	auto bottom = std::make_shared<ScriptStage>();
	auto pushed = std::make_shared<ScriptStage>();
	auto replacement = std::make_shared<ScriptStage>();
	// The scripts capture the local variables by reference, which is fine because run() returns
	// before they go.
	bottom->script = [&](int frame)
	{
		if (frame == 1)
			fw.queueStageCommand(StageCmd(StageCmd::Command::Push, pushed));
		if (frame == 2)
			fw.queueStageCommand(StageCmd(StageCmd::Command::Pop));
	};
	pushed->script = [&](int frame)
	{
		EXPECT_EQ(fw.currentStage(), pushed);
		EXPECT_EQ(fw.previousStage(pushed), bottom);
		if (frame == 1)
		{
			fw.queueStageCommand(StageCmd(StageCmd::Command::Replace, replacement));
		}
	};
	replacement->script = [&](int frame)
	{
		if (frame == 1)
			fw.queueStageCommand(StageCmd(StageCmd::Command::Pop));
	};
	fw.run(bottom);
	// Replacing works as a pop followed by a push, so the bottom stage is resumed and paused again
	// in between. That explains the second "pause" although it is covered only once from its own
	// point of view.
	EXPECT_EQ(bottom->journal,
	          (std::vector<std::string>{"begin", "pause", "resume", "pause", "resume", "finish"}));
	EXPECT_EQ(pushed->journal, (std::vector<std::string>{"begin", "finish"}));
	EXPECT_EQ(replacement->journal, (std::vector<std::string>{"begin", "finish"}));
	// Frames: bottom pushes, pushed replaces, replacement pops, bottom pops itself.
	EXPECT_EQ(bottom->updates, 2);
	EXPECT_EQ(fw.currentStage(), nullptr);
	EXPECT_FALSE(logged("Quitting hitting frame count limit"));
}

TEST_F(FrameworkTest, QuitStopsTheCommandsAfterIt)
{
	parse();
	Framework fw("Vantorel", true);
	auto stage = std::make_shared<ScriptStage>();
	auto never = std::make_shared<ScriptStage>();
	stage->script = [&](int)
	{
		fw.queueStageCommand(StageCmd(StageCmd::Command::Quit));
		// Queued behind the quit in the same frame, so it must be thrown away: the pushed stage is
		// not even begun.
		fw.queueStageCommand(StageCmd(StageCmd::Command::Push, never));
	};
	fw.run(stage);
	EXPECT_EQ(stage->updates, 1);
	EXPECT_EQ(stage->journal, (std::vector<std::string>{"begin", "finish"}));
	EXPECT_TRUE(never->journal.empty());
	EXPECT_TRUE(fw.isQuitting());
}

TEST_F(FrameworkTest, WindowCloseClearsTheStackAndDropsLaterEvents)
{
	// A quit and the window's own close request end the loop alike.
	for (bool closeRequest : {false, true})
	{
		// Both rounds share one log, so it is cleared again for the check at the end of each.
		processLog().clear();
		parse();
		Framework fw("Vantorel", true);
		auto stage = std::make_shared<ScriptStage>();
		stage->script = [&](int frame)
		{
			if (frame == 2)
			{
				// One key goes in before the request and one after it, which shows where the event
				// stream is cut off.
				pushKeyDown(SDLK_a);
				if (closeRequest)
					pushWindowCloseRequest();
				else
					pushQuit();
				pushKeyDown(SDLK_b);
			}
		};
		fw.run(stage);
		EXPECT_EQ(stage->journal, (std::vector<std::string>{"begin", "finish"})) << closeRequest;
		if (closeRequest)
		{
			// The request comes back as a quit behind the events already queued, in this frame's
			// pass or the next one's.
			EXPECT_GE(stage->updates, 2);
			EXPECT_LE(stage->updates, 3);
			EXPECT_EQ(stage->madeEvents(), (std::vector<EventType>{EventType::KeyDown, EventType::KeyDown}));
		}
		else
		{
			EXPECT_EQ(stage->updates, 2);
			// The first key arrives; the one after the close is dropped with the queue.
			EXPECT_EQ(stage->madeEvents(), std::vector<EventType>{EventType::KeyDown});
		}
		EXPECT_TRUE(logged("Shutdown framework"));
	}
}

TEST_F(FrameworkTest, AStallIsCaughtUpWithOneWarning)
{
	// At 100 frames per second a period is 10 ms, so a stall of 120 ms is 12 periods, well over
	// the 5 that the warning needs.
	parse({"--Framework.TargetFPS=100", "--Framework.FrameLimit=30"});
	Framework fw("Vantorel", true);
	auto stage = std::make_shared<ScriptStage>();
	stage->script = [&](int frame)
	{
		// Two stalls of many periods each: the warning comes once per run.
		if (frame == 2 || frame == 20)
			std::this_thread::sleep_for(std::chrono::milliseconds(120));
	};
	fw.run(stage);
	// The stalls cost no updates: the loop still runs exactly up to the limit.
	EXPECT_EQ(stage->updates, 30);
	size_t warnings = 0;
	for (auto &record : log())
		if (record.text == "Over 5 frames behind - likely vsync limited?")
			warnings++;
	EXPECT_EQ(warnings, 1u);
}

// A Pop that names no stage is the close of the stage on top when it is queued: two of them in
// one frame close that stage once, and the stage below stays (the loop goes on until it closes).
TEST_F(FrameworkTest, TwoClosesOfTheTopInOneFrameCloseItOnce)
{
	parse();
	Framework fw("Vantorel", true);
	auto bottom = std::make_shared<ScriptStage>();
	auto top = std::make_shared<ScriptStage>();
	bottom->script = [&](int frame)
	{
		if (frame == 1)
			fw.queueStageCommand(StageCmd(StageCmd::Command::Push, top));
		if (frame == 3)
			fw.queueStageCommand(StageCmd(StageCmd::Command::Pop));
	};
	top->script = [&](int)
	{
		// Both commands are queued while this stage is on top, so both mean this stage, and the
		// second finds it already closed.
		fw.queueStageCommand(StageCmd(StageCmd::Command::Pop));
		fw.queueStageCommand(StageCmd(StageCmd::Command::Pop));
	};
	fw.run(bottom);
	EXPECT_EQ(top->journal, (std::vector<std::string>{"begin", "finish"}));
	EXPECT_EQ(bottom->journal, (std::vector<std::string>{"begin", "pause", "resume", "finish"}));
	// Frames: bottom pushes, top closes itself twice, bottom closes itself.
	EXPECT_EQ(bottom->updates, 3);
}

TEST_F(FrameworkTest, QueuedEventsAndANullEntryReachTheStage)
{
	parse({"--Framework.FrameLimit=2"});
	Framework fw("Vantorel", true);
	auto stage = std::make_shared<ScriptStage>();
	stage->script = [&](int frame)
	{
		if (frame == 1)
		{
			fw.queueEvent(std::make_unique<TextEvent>());
			// The null entry is logged as an error and passed over; the key event queued after it
			// must still arrive.
			fw.queueEvent(nullptr);
			fw.queueEvent(std::make_unique<KeyboardEvent>(EventType::KeyUp));
		}
	};
	fw.run(stage);
	EXPECT_EQ(stage->madeEvents(), (std::vector<EventType>{EventType::TextInput, EventType::KeyUp}));
	EXPECT_TRUE(processLog().contains(LogLevel::Error, "Invalid event on queue"));
}

TEST_F(FrameworkTest, ScreenshotShowsTheCursorAtTheMousePosition)
{
	parse();
	// A picture already there is kept; the next free number is used.
	root.write("work/screenshot000.png", std::string("not a png"));
	const int mouseX = 100, mouseY = 80;
	{
		Framework fw("Vantorel", true);
		ASSERT_EQ(fw.cursor->images.size(), 2u); // the 48 trailing bytes are no sprite
		auto stage = std::make_shared<ScriptStage>();
		stage->script = [&](int frame)
		{
			// The mouse is moved two frames before the first screenshot, so the cursor has its new
			// position when the picture is taken. The pop at frame 5 leaves the second key time to
			// arrive.
			if (frame == 1)
				pushMouseMotion(mouseX, mouseY);
			if (frame == 3)
				pushKeyDown(SDLK_PRINTSCREEN);
			if (frame == 4)
				pushKeyDown(SDLK_PRINTSCREEN);
			if (frame == 5)
				fw.queueStageCommand(StageCmd(StageCmd::Command::Pop));
		};
		fw.run(stage);
		EXPECT_EQ(fw.cursor->position, Vec2<int>(mouseX, mouseY));
		EXPECT_TRUE(stage->sawMouseAt(mouseX, mouseY));
		// The key events reach the stage as well.
		EXPECT_EQ(stage->madeEvents(), (std::vector<EventType>{EventType::KeyDown, EventType::KeyDown}));
	}
	// Number 000 is taken by the file written above, so the two screenshots get 001 and 002.
	EXPECT_TRUE(logged("Writing screenshot to \"screenshot001.png\""));
	EXPECT_TRUE(logged("Wrote screenshot to \"screenshot002.png\""));
	EXPECT_EQ(readFileText(root / "work/screenshot000.png"), "not a png");

	const auto shot = decodePngFile(root / "work/screenshot001.png");
	ASSERT_EQ(shot.width, 800u);
	ASSERT_EQ(shot.height, 600u);
	const Colour sprite = StartupFixture::colourOf(fixture.cursorPalette[5]);
	// Inside the sprite's filled square, its transparent border, and far away.
	EXPECT_EQ(shot.at(mouseX + 4, mouseY + 4), sprite);
	EXPECT_EQ(shot.at(mouseX + 19, mouseY + 19), sprite);
	EXPECT_NE(shot.at(mouseX + 1, mouseY + 1), sprite);
	EXPECT_NE(shot.at(mouseX + 20, mouseY + 20), sprite);
	EXPECT_NE(shot.at(mouseX + 4, mouseY - 1), sprite);
	EXPECT_NE(shot.at(10, 10), sprite);
}

TEST_F(FrameworkTest, CursorSpriteChoiceTooltipAndAnUnknownIndex)
{
	parse();
	const Colour tooltipColour(10, 20, 200, 255);
	{
		Framework fw("Vantorel", true);
		auto stage = std::make_shared<ScriptStage>();
		stage->script = [&](int frame)
		{
			if (frame == 1)
			{
				pushMouseMotion(300, 200);
				// Chooses the second sprite, which the checks below expect in palette colour 9,
				// where the first uses colour 5.
				fw.cursorObject().imageIndex = 1;
				fw.showTooltip(std::make_shared<RGBImage>(Vec2<unsigned>{10, 10}, tooltipColour), {500, 400});
			}
			if (frame == 3)
				pushKeyDown(SDLK_PRINTSCREEN);
			if (frame == 4)
			{
				// There are two cursor pictures, so index 99 names none; the cursor is then not
				// drawn and the frame goes on as usual.
				fw.cursorObject().imageIndex = 99;
				fw.stopTooltipTimer(); // hides the tooltip too
			}
			if (frame == 6)
				pushKeyDown(SDLK_PRINTSCREEN);
			if (frame == 7)
				fw.queueStageCommand(StageCmd(StageCmd::Command::Pop));
		};
		fw.run(stage);
	}
	const Colour second = StartupFixture::colourOf(fixture.cursorPalette[9]);
	const auto chosen = decodePngFile(root / "work/screenshot000.png");
	EXPECT_EQ(chosen.at(300, 200), second);
	// The second sprite is filled from corner to corner: offsets 0 and 23 both show its colour.
	EXPECT_EQ(chosen.at(323, 223), second);
	EXPECT_EQ(chosen.at(500, 400), tooltipColour);
	EXPECT_EQ(chosen.at(509, 409), tooltipColour);
	// The tooltip is 10 pixels wide and high at (500, 400), so 509, 409 is its last pixel and 510,
	// 410 lies outside.
	EXPECT_NE(chosen.at(510, 410), tooltipColour);
	const auto none = decodePngFile(root / "work/screenshot001.png");
	EXPECT_NE(none.at(300, 200), second);
	EXPECT_NE(none.at(500, 400), tooltipColour);
}

TEST_F(FrameworkTest, ScalingMapsMousePositionsAndStretchesTheLogicalScreen)
{
	// The scales are percentages of the window size: 1280 * 50 / 100 gives a logical width of 640,
	// and the height stays 720.
	parse({"--Framework.Screen.Width=1280", "--Framework.Screen.Height=720", "--Framework.Screen.ScaleX=50",
	       "--Framework.Screen.ScaleY=100", "--Framework.FrameLimit=6"});
	{
		Framework fw("Vantorel", true);
		EXPECT_EQ(fw.windowSize(), Vec2<int>(640, 720));
		EXPECT_EQ(fw.realWindowSize(), Vec2<int>(1280, 720));
		auto stage = std::make_shared<ScriptStage>();
		stage->script = [&](int frame)
		{
			if (frame == 1)
				pushMouseMotion(640, 360);
			if (frame == 3)
				pushKeyDown(SDLK_PRINTSCREEN);
		};
		fw.run(stage);
		// The pushed position is in window pixels; x is halved from 640 to 320 and y is unchanged.
		EXPECT_TRUE(stage->sawMouseAt(320, 360));
		EXPECT_EQ(fw.cursorObject().position, Vec2<int>(320, 360));
	}
	EXPECT_TRUE(logged("Scaling from {640,720} to {1280,720}"));
	// The cursor is drawn on the logical screen, which is stretched twice as wide.
	const auto shot = decodePngFile(root / "work/screenshot000.png");
	ASSERT_EQ(shot.width, 1280u);
	const Colour sprite = StartupFixture::colourOf(fixture.cursorPalette[5]);
	// Logical column 332 is stretched to 664 in the picture. The same point without the stretch,
	// checked next, must not show the sprite.
	EXPECT_EQ(shot.at((320 + 12) * 2, 360 + 12), sprite);
	EXPECT_NE(shot.at(320 + 12, 360 + 12), sprite);
}

TEST_F(FrameworkTest, UnscaledWindowIsItsOwnLogicalScreen)
{
	// The mode name is not known, so an error is logged and start-up goes on with a window of the
	// requested size.
	parse({"--Framework.Screen.Mode=Windowed"});
	Framework fw("Vantorel", true);
	EXPECT_EQ(fw.windowSize(), Vec2<int>(800, 600));
	EXPECT_EQ(fw.windowWidth(), 800);
	EXPECT_EQ(fw.windowHeight(), 600);
	EXPECT_TRUE(processLog().contains(LogLevel::Error, "Unknown screen mode specified: {Windowed}"));
	EXPECT_FALSE(logged("Scaling from"));
}

TEST_F(FrameworkTest, TooltipTimerDeliversOnceAndStopCancels)
{
	parse({"--Options.Misc.ToolTipDelay=30"});
	Framework fw("Vantorel", true);
	auto stage = std::make_shared<ScriptStage>();
	auto started = std::chrono::steady_clock::now();
	stage->script = [&](int frame)
	{
		if (frame == 1)
		{
			// Cancelled before it fires.
			fw.startTooltipTimer(std::make_unique<KeyboardEvent>(EventType::KeyUp));
			fw.stopTooltipTimer();
			// Replaced by the next start: only the text event arrives.
			fw.startTooltipTimer(std::make_unique<KeyboardEvent>(EventType::KeyDown));
			fw.startTooltipTimer(std::make_unique<TextEvent>());
		}
		const bool arrived = !stage->madeEvents().empty();
		// Waits for at least 200 ms after an event has arrived, far more than the 30 ms delay, so
		// that a cancelled or replaced timer would show up too. The frame count ends the test
		// after about 2 seconds at 200 frames per second if nothing arrives.
		if ((arrived && std::chrono::steady_clock::now() - started > std::chrono::milliseconds(200)) ||
		    frame > 400)
			fw.queueStageCommand(StageCmd(StageCmd::Command::Pop));
	};
	fw.run(stage);
	EXPECT_EQ(stage->madeEvents(), std::vector<EventType>{EventType::TextInput});
}

TEST_F(FrameworkTest, TooltipHandOverRacingTheTimerThread)
{
	// No window needed: the timer and the queue are all there is to it.
	parse({"--Options.Misc.ToolTipDelay=1"});
	Framework fw("Vantorel", false);
	for (int round = 0; round < 200; round++)
	{
		fw.startTooltipTimer(std::make_unique<TextEvent>());
		// The sleep of 900 to 1098 microseconds straddles the delay of 1 ms, so the next stop or
		// start often meets the timer just as it fires.
		if (round % 3 == 0)
			std::this_thread::sleep_for(std::chrono::microseconds(900 + round));
		if (round % 2 == 0)
			fw.stopTooltipTimer();
	}
	fw.startTooltipTimer(std::make_unique<KeyboardEvent>(EventType::KeyUp));
	// Gives the last timer ample time: 100 ms against a delay of 1 ms.
	std::this_thread::sleep_for(std::chrono::milliseconds(100));
	std::unique_ptr<Event> event, last;
	size_t count = 0;
	// Without a window run() does not loop, so the test drains the framework's queue directly.
	while (fw.p->eventQueue.pop(event))
	{
		ASSERT_NE(event, nullptr);
		count++;
		last = std::move(event);
	}
	// Never more events than starts, and the last start always delivers.
	EXPECT_LE(count, 201u);
	ASSERT_NE(last, nullptr);
	EXPECT_EQ(last->type(), EventType::KeyUp);
}

TEST_F(FrameworkTest, MouseCaptureFollowsTheOption)
{
	parse();
	Framework fw("Vantorel", true);
	EXPECT_FALSE(SDL_GetRelativeMouseMode());
	for (bool capture : {true, false})
	{
		// Changing the option alone does not touch the mouse; applyMouseCapture() reads it again
		// and switches SDL's relative mode.
		ASSERT_TRUE(config().set("Framework.MouseCapture", capture));
		fw.applyMouseCapture();
		// (The grab itself only takes hold on a focused window, which Xvfb without a window
		// manager never gives.)
		EXPECT_EQ(SDL_GetRelativeMouseMode() == SDL_TRUE, capture);
	}
}

TEST_F(FrameworkTest, ClipboardAndTextInput)
{
	parse();
	Framework fw("Vantorel", true);
	// Set through SDL and not through the framework, to show that clipboardText() reads the system
	// clipboard.
	SDL_SetClipboardText("copied text");
	EXPECT_EQ(fw.clipboardText(), "copied text");
	fw.startTextInput();
	EXPECT_TRUE(SDL_IsTextInputActive());
	fw.stopTextInput();
	EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(FrameworkTest, PoolFuturesCarryTaskExceptions)
{
	parse();
	Framework fw("Vantorel", false);
	// The exception is kept in the future and thrown again by get(), and the pool logs it as well.
	auto failing = fw.threadPoolEnqueue([] { throw std::runtime_error("task broke"); });
	EXPECT_THROW(failing.get(), std::runtime_error);
	int value = 0;
	// Waiting on the future makes it safe to read the local variable that the task writes by
	// reference.
	fw.threadPoolEnqueue([&] { value = 7; }).get();
	EXPECT_EQ(value, 7);
	EXPECT_TRUE(processLog().contains(LogLevel::Error, "Exception occurred in threadpool: task broke"));
}

TEST_F(FrameworkTest, PoolTasksFromStagesFinishedAtShutdownAreRefusedNotRun)
{
	parse();
	// Declared outside the block because they are written while the framework is being destroyed
	// and read afterwards.
	bool ran = false;
	bool futureFailed = false;
	{
		Framework fw("Vantorel", false);
		// The stages are finished after the pool has stopped.
		struct Finishing : ScriptStage
		{
			// Called without a check, so it must be set before the stage is finished.
			std::function<void()> onFinish;
			void finish() override { onFinish(); }
		};
		auto finishing = std::make_shared<Finishing>();
		finishing->onFinish = [&]
		{
			// This call returns no future, so a refusal cannot be seen by the caller here; the
			// next one carries the refusal in its future.
			fw.enqueuePoolTask([&] { ran = true; });
			auto future = fw.threadPoolEnqueue([&] { ran = true; });
			try
			{
				future.get();
			}
			catch (const std::runtime_error &e)
			{
				futureFailed = std::string(e.what()) == "enqueue on stopped ThreadPool";
			}
		};
		// Put on the stack directly, because run() does nothing without a window. The stage is
		// still there when the destructor clears the stack, after it has stopped the pool.
		fw.p->stageStack.push(finishing);
	}
	EXPECT_FALSE(ran);
	EXPECT_TRUE(futureFailed);
	EXPECT_TRUE(processLog().contains(LogLevel::Error, "Exception occurred in threadpool: enqueue on stopped ThreadPool"));
}

TEST_F(FrameworkTest, ModsAreMountedInFrontOfTheData)
{
	root.write("data/mods/extra/modinfo.xml",
	           std::string("<?xml version=\"1.0\"?>\n<vantorel_modinfo><name>Extra</name><id>org.test.extra</id>"
	                       "<datapath>files</datapath></vantorel_modinfo>\n"));
	// The size serves as the mark of this copy: the last check tells the mod's file from the CD's
	// by its 576 bytes.
	root.write("data/mods/extra/files/ordaxis3/tacdata/mouse.dat", std::string(576, '\x05'));
	root.write("data/mods/extra/files/only-in-mod.txt", std::string("mod"));
	// The first mod does not exist. It is logged and skipped, and must not keep the second one
	// from being mounted.
	parse({"--Game.Mods=missing:extra"});
	Framework fw("Vantorel", false);
	// Creating the framework does not mount the mods; setupModDataPaths() does.
	EXPECT_FALSE(fw.data->fs.open("only-in-mod.txt"));
	fw.setupModDataPaths();
	EXPECT_TRUE(processLog().contains(LogLevel::Warning, "Loading mod data \"missing\""));
	EXPECT_TRUE(processLog().contains(LogLevel::Error, "Failed to load ModInfo for mod \"missing\""));
	EXPECT_TRUE(logged("Loaded modinfo for mod ID \"org.test.extra\""));
	EXPECT_TRUE(fw.data->fs.open("only-in-mod.txt"));
	// The mod's file hides the CD's one.
	EXPECT_EQ(fw.data->fs.open("ordaxis3/tacdata/mouse.dat").size(), 576u);
}

TEST_F(FrameworkTest, ModPathsThatLeaveTheModDirectoryAreNotMounted)
{
	// Host files beside the mods that no mod may put into the search path.
	root.write("data/outside/host-file.txt", std::string("host"));
	struct Case
	{
		const char *mod;
		const char *dataPath;
		bool mounted;
	};
	// Seen from data/mods/climbs, "../../outside" leads to data/outside. The second path gets
	// there by way of its own "files" directory, so looking at the start of the path is not
	// enough. The third contains ".." too but ends up inside the mod and must still be accepted.
	const std::vector<Case> cases = {{"climbs", "../../outside", false},
	                                 {"climbsLater", "files/../../../outside", false},
	                                 {"staysInside", "files/../files", true}};
	std::string mods;
	for (const auto &c : cases)
	{
		root.write(std::string("data/mods/") + c.mod + "/modinfo.xml",
		           std::string("<?xml version=\"1.0\"?>\n<vantorel_modinfo><id>") + c.mod + "</id><datapath>" +
		               c.dataPath + "</datapath></vantorel_modinfo>\n");
		// Builds the colon-separated list of mods for the option, without a colon in front of the
		// first name.
		mods += std::string(mods.empty() ? "" : ":") + c.mod;
	}
	root.write("data/mods/staysInside/files/in-mod.txt", std::string("mod"));
	parse({"--Game.Mods=" + mods});
	Framework fw("Vantorel", false);
	fw.setupModDataPaths();
	EXPECT_FALSE(fw.data->fs.open("host-file.txt"));
	EXPECT_TRUE(fw.data->fs.open("in-mod.txt"));
	for (const auto &c : cases)
	{
		const bool refused = processLog().contains(
		    LogLevel::Error, std::string("Mod \"") + c.mod + "\" names the path \"" + c.dataPath + "\" outside its directory");
		// The error must appear for exactly the mods that are not mounted, so the accepted path is
		// also checked for being free of it.
		EXPECT_EQ(refused, !c.mounted) << c.mod;
	}
}

// A positive request wins. Zero or a negative number asks for the hardware's count, and when that
// is 0, meaning unknown, the size is 2.
TEST(ThreadPoolSizeTest, OptionThenHardwareThenTwo)
{
	struct Case
	{
		int requested;
		unsigned hardware;
		unsigned size;
		const char *message;
	};
	for (auto c : {Case{3, 16, 3, "Set thread pool size to 3"},
	               Case{0, 16, 16, "Set thread pool size to reported HW concurrency of 16"},
	               Case{-2, 8, 8, "Set thread pool size to reported HW concurrency of 8"},
	               Case{0, 0, 2, "Failed to get HW concurrency, falling back to pool size 2"}})
	{
		LogCapture capture;
		EXPECT_EQ(threadPoolSizeFor(c.requested, c.hardware), c.size) << c.requested << " " << c.hardware;
		EXPECT_TRUE(capture.contains(LogLevel::Info, c.message)) << c.message;
	}
}

TEST(FrameworkInstanceTest, NoLiveFrameworkIsAnAssertionNotACrash)
{
	// The check below makes sense only when no earlier test has left a framework alive.
	ASSERT_FALSE(Framework::hasInstance());
	// In this style the child process starts the test program anew and runs just this test, which
	// does not depend on threads that earlier tests may have started.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(Framework::getInstance(), ::testing::ExitedWithCode(1), "");
}

} // namespace

} // namespace Vantorel
