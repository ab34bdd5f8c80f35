#pragma once

#include "forms/control.h"
#include "forms/forms_enums.h"
#include "forms/form.h"
#include "framework/colour.h"
#include "framework/rect.h"
#include "framework/stage.h"
#include "framework/ustring.h"
#include "support/logcapture.h"
#include "support/startup_cd.h"
#include "support/tempdir.h"
#include <SDL_keycode.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Vantorel
{
class Framework;
class RGBImage;
} // namespace Vantorel

// The one harness of the screen tests: the real framework with a 640 x 480 window (another size
// through the options "--Framework.Screen.Width=…" and "…Height=…") under the X
// display of $DISPLAY, on a CD image and the project's data/ directory (with a scratch data
// directory in front of it for a test's own files). A test pushes a stage, feeds SDL events
// (mouse, keys, text), steps frames of the main loop and reads back the stage stack, controls
// by id and the window's pixels. When a test has failed, the harness writes the last frame as
// "<suite>.<test>.png" below "<build>/screen-failures" as it goes.
namespace Vantorel::TestSupport
{

struct ScreenHarnessOptions
{
	// When set: the CD and the extracted data to run on instead of the small start-up CD, for
	// screens that load game data (see extractedDataOptions).
	std::filesystem::path cd;
	std::filesystem::path extractedData;
	// Extra "--Key=value" options (later ones win).
	std::vector<std::string> options = {};
};

#if defined(VANTOREL_SYNTHETIC_CD_DIR) && defined(VANTOREL_PIPELINE_DATA_DIR)
// The pipeline's extraction of the full synthetic CD, in a test program declared with
// vantorel_add_test(... EXTRACTED_DATA), whose tests wait for the CTest fixture
// "pipeline_data".
inline ScreenHarnessOptions extractedDataOptions(std::vector<std::string> options = {})
{
	return ScreenHarnessOptions{VANTOREL_SYNTHETIC_CD_DIR "/cd", VANTOREL_PIPELINE_DATA_DIR, std::move(options)};
}
#endif

// A stage that shows one form: it hands the form every event and update and draws it, and
// keeps the form event types it saw come back through the queue.
class FormStage : public Stage
{
  public:
	explicit FormStage(std::shared_ptr<Form> form) : form(std::move(form)) {}
	std::shared_ptr<Form> form;
	std::vector<FormEventType> queuedFormEvents;
	int frames = 0;

	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;
};

class ScreenHarness
{
  public:
	// False without an X display: screen tests skip then.
	static bool displayAvailable();
	// Every log record of the process (the loggers a framework chains in stay for the whole
	// process, so the capture does too); clear it before what a test looks at.
	static LogCapture &log();
	// The project's data directory in the source tree.
	static std::filesystem::path projectDataDir();

	explicit ScreenHarness(const ScreenHarnessOptions &options = {});
	~ScreenHarness();
	ScreenHarness(const ScreenHarness &) = delete;
	ScreenHarness &operator=(const ScreenHarness &) = delete;

	Framework &framework() { return *fw; }
	// The scratch data directory mounted in front of data/.
	const std::filesystem::path &scratchDataDir() const { return startup.dataDir; }
	// Writes "forms/<id>.form" into the scratch data directory (read on the next getForm of
	// that id after UI::unloadForms).
	void writeForm(const std::string &id, const std::string &document) const;

	// Stage stack.
	// Pushes the stage (its begin runs now) on top of the stack.
	void push(std::shared_ptr<Stage> stage);
	// Runs frames of the main loop (events, update, stage commands, drawing); false as soon as
	// the stack is empty.
	bool step(int frames = 1);
	// Runs frames until the condition holds (tested before each frame) or `seconds` of wall time
	// have passed; whether it holds.
	bool stepUntil(const std::function<bool()> &condition, double seconds = 60.0);
	// Runs frames until the top stage is a T (at most `seconds` of wall time); the top as T, or
	// empty.
	template <typename T> std::shared_ptr<T> stepUntilTop(double seconds = 60.0)
	{
		stepUntil([this] { return static_cast<bool>(topAs<T>()); }, seconds);
		return topAs<T>();
	}
	// Finishes every stage on the stack and drops the stage commands not yet applied, so that
	// the next push starts on an empty stack.
	void clearStages();
	// Bottom to top.
	std::vector<std::shared_ptr<Stage>> stages() const;
	// The text of a label ("TITLE", "TEXT") of the message box on top; empty when the top stage
	// is no message box or the box has no such label.
	UString topMessageBoxLabel(const UString &id = "TITLE") const;
	std::shared_ptr<Stage> top() const;
	template <typename T> std::shared_ptr<T> topAs() const { return std::dynamic_pointer_cast<T>(top()); }

	// Input, queued as SDL events and handled by the next step.
	void moveMouse(int x, int y);
	// A press and release of the button at the position (the mouse moved there first).
	void click(int x, int y, int button = 1);
	// Two clicks there as the platform reports a double click: the second press and release
	// counted as the run's second click.
	void doubleClick(int x, int y, int button = 1);
	// A press at `from` (the mouse moved there first), a move to `to` and the release there, a
	// frame apart, then two frames.
	void drag(Vec2<int> from, Vec2<int> to, int button = 1);
	// A press or a release; `clicks` counts it in a run of quick clicks at one place as the
	// platform does (2 for a double click's second).
	void mouseDown(int x, int y, int button = 1, int clicks = 1);
	void mouseUp(int x, int y, int button = 1, int clicks = 1);
	// A key press and release with the modifiers (KMOD_…).
	void press(SDL_Keycode key, int modifiers = 0);
	// A key pressed (held until keyUp), and released.
	void keyDown(SDL_Keycode key, int modifiers = 0);
	void keyUp(SDL_Keycode key, int modifiers = 0);
	// Text as the platform's text input gives it (one event; may hold several characters).
	void type(const std::string &utf8);

	// Controls: the descendant of root with the id, of class T; a missing id or another class
	// fails the test and gives empty.
	template <typename T = Control>
	static std::shared_ptr<T> control(const std::shared_ptr<Control> &root, const UString &id)
	{
		if (!root)
		{
			ADD_FAILURE() << "no form to look for \"" << id << "\" in";
			return nullptr;
		}
		auto found = root->findControl(id);
		auto typed = std::dynamic_pointer_cast<T>(found);
		if (!typed)
			ADD_FAILURE() << (found ? "control of another class: \"" : "no control \"") << id << "\" in \""
			              << root->Name << "\"";
		return typed;
	}
	// The centre of a control on the screen (its resolved location), to click it.
	static Vec2<int> centreOf(const std::shared_ptr<Control> &control);
	// Clicks the centre of the control.
	void clickControl(const std::shared_ptr<Control> &control);

	// Pixels of the last frame drawn (empty before the first step).
	std::shared_ptr<RGBImage> screenshot() const;
	// The colour at a window position of the last frame (transparent black outside it).
	Colour pixel(int x, int y) const;
	// Draws one control (resolved at its Location) into an off-screen surface of the size cleared
	// to the colour, and reads the surface back; empty when the read-back fails.
	std::shared_ptr<RGBImage> drawOffscreen(const std::shared_ptr<Control> &control, Vec2<unsigned> size,
	                                        Colour clearColour = Colour(0, 0, 0, 255)) const;
	// The pixels of exactly a colour, alpha aside, in an area of the last frame (clipped to the
	// frame): how many, the smallest rectangle (end exclusive) holding them and their mean
	// position; none and an empty rectangle when no pixel there has the colour or nothing was
	// drawn. A picture drawn in a colour of its own is found by it.
	struct ColourPixels
	{
		int count = 0;
		Rect<int> bounds;
		Vec2<int> mean;
	};
	ColourPixels pixelsOf(Colour colour, Rect<int> area) const;
	// Where a colour lies in the whole of the last frame: pixelsOf's rectangle. A screen whose
	// panel is filled with a colour of its own is found by it.
	Rect<int> boundsOf(Colour colour) const;
	// One pixel of a read-back picture.
	static Colour pixelOf(const std::shared_ptr<RGBImage> &picture, int x, int y);
	// Writes the last frame as a PNG below the failure directory; returns its path (empty
	// when nothing was drawn).
	std::filesystem::path saveScreenshot(const std::string &name) const;
	static std::filesystem::path failureDirectory();
	// What a failed test shows on the error stream: the log's warnings and errors, then the
	// class of each stage on the stack, bottom first.
	void printFailureContext() const;

  private:
	TempDir root;
	StartupFixture startup;
	std::unique_ptr<Framework> fw;
	std::filesystem::path previousDirectory;
	unsigned windowId() const;
};

// The colour a battle draws the fill of a kind of the synthetic CD's placeholder pictures in
// ("unit_alien", "unit_human"): its palette index from the CD's manifest, through the battle's
// palette, loaded from the framework's data. A kind the manifest lacks, or an index outside the
// palette, fails the test and gives transparent black.
Colour syntheticPictureColour(const std::string &kind);

// The fixture of a screen test: a fresh harness for each test, which skips without an X
// display. A derived fixture calling SetUp of its own calls this one first and returns when
// IsSkipped().
class ScreenTest : public ::testing::Test
{
  protected:
	std::unique_ptr<ScreenHarness> harness;
	void SetUp() override
	{
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		harness = std::make_unique<ScreenHarness>();
	}
	void TearDown() override { harness.reset(); }
};

} // namespace Vantorel::TestSupport
