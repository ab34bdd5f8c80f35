/*
 * Runs the real framework for a test: the constructor builds a start-up fixture on disk, moves the
 * process into a scratch directory and starts the framework there. Input methods push SDL events
 * and return, so nothing reacts until step() runs a frame; drag alone steps between its own
 * events. Pixel queries and saveScreenshot go through screenshot(), which draws the top stage
 * again into a surface of its own. The destructor takes its picture of a failure first, then drops
 * stages, shared resources and framework, and last restores the working directory.
 */
#include "support/screen_harness.h"
#include "forms/label.h"
#include "forms/ui.h"
#include "game/ui/boot/bootup.h"
#include "game/ui/general/messagebox.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/framework_private.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "framework/renderer.h"
#include "support/config.h"
#include "support/form_framework.h"
#include "support/gldriver.h"
#include "support/render_reference.h"
#include "support/synthetic_cd.h"
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

namespace Vantorel::TestSupport
{

namespace
{
// The palette the main loop starts with.
constexpr const char *StartPalette = "ordaxis3/citydata/pal_06.dat";

// The name ends up in a file name, and a parameterised test has slashes in it that would be read
// as directories: "Sizes/Menu.Opens/0" becomes "Sizes_Menu.Opens_0".
std::string currentTestName()
{
	const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
	// GoogleTest gives null here when no test is running, for instance between two tests.
	if (!info)
		return "no-test";
	std::string name = std::string(info->test_suite_name()) + "." + info->name();
	for (auto &c : name)
		if (c == '/')
			c = '_';
	return name;
}
} // namespace

void FormStage::eventOccurred(Event *e)
{
	// The flag is noted before the form handles the event, so the list keeps the order in which
	// events came through the queue.
	if (e->type() == EventType::FormInteraction)
		queuedFormEvents.push_back(static_cast<FormsEvent *>(e)->forms().EventFlag);
	form->eventOccured(e);
}

void FormStage::update()
{
	frames++;
	form->update();
}

void FormStage::render()
{
	// Callbacks come first, so that what they change in the controls shows in the picture drawn
	// right after.
	form->runRenderCallbacks();
	form->render();
}

LogCapture &ScreenHarness::log()
{
	// Made on first use and never deleted, so the capture outlives every harness and can still
	// take records while the process shuts down.
	static auto *capture = new LogCapture();
	return *capture;
}

bool ScreenHarness::displayAvailable() { return getenv("DISPLAY") != nullptr; }

std::filesystem::path ScreenHarness::projectDataDir() { return std::filesystem::path(VANTOREL_SOURCE_DIR) / "data"; }

std::filesystem::path ScreenHarness::failureDirectory()
{
	return std::filesystem::path(VANTOREL_BIN_DIR).parent_path() / "screen-failures";
}

ScreenHarness::ScreenHarness(const ScreenHarnessOptions &options)
{
	// The capture has to exist before the framework does, or the records of its start-up would be
	// missed.
	log();
	// Has to be set before SDL opens its audio; the dummy driver needs no sound device.
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	keepGlDriverLoaded();
	startup = writeStartupFixture(root.path());
	std::filesystem::create_directories(root / "work");
	// Remembered before the change, for the destructor. Relative paths used from here on resolve
	// below the temporary directory.
	previousDirectory = std::filesystem::current_path();
	std::filesystem::current_path(root / "work");
	std::string cd = startup.cuePath.string();
	std::string data = projectDataDir().string();
	// A given CD replaces the start-up CD, whereas extracted data is added to the list, making
	// "data:extracted:scratch". The scratch directory has to stay last, the position that lets a
	// test's own files come before the project's.
	if (!options.cd.empty())
		cd = options.cd.string();
	if (!options.extractedData.empty())
		data += ":" + options.extractedData.string();
	data += ":" + startup.dataDir.string();
	auto arguments = windowedFrameworkArguments(cd, data);
	// A true result means the options were not accepted, so no framework is built on them.
	if (parseTestOptions(overrideOptions(arguments, options.options), "Vantorel"))
		throw std::runtime_error("the screen test options did not parse");
	fw = std::make_unique<Framework>("Vantorel", true);
	if (fw->renderer && fw->data)
		fw->renderer->setPalette(fw->data->loadPalette(StartPalette));
}

ScreenHarness::~ScreenHarness()
{
	// Must come before the stack is cleared, because the screenshot draws the stage on top.
	if (::testing::Test::HasFailure() && fw && fw->renderer)
	{
		auto path = saveScreenshot(currentTestName());
		if (!path.empty())
			std::cerr << "screen at the failure: " << path << "\n";
	}
	if (fw)
		fw->p->stageStack.clear();
	// The shared fonts and pictures belong to this framework's renderer: let go as the game does.
	releaseSharedScreenResources();
	fw.reset();
	// The current directory lies inside `root`, which is destroyed after this body, so the process
	// leaves it first.
	if (!previousDirectory.empty())
		std::filesystem::current_path(previousDirectory);
}

void ScreenHarness::writeForm(const std::string &id, const std::string &document) const
{
	const auto path = startup.dataDir / "forms" / (id + ".form");
	std::filesystem::create_directories(path.parent_path());
	// The temporary stream closes at the end of the statement, so the file is complete when the
	// method returns.
	std::ofstream(path, std::ios::binary) << document;
}

void ScreenHarness::push(std::shared_ptr<Stage> stage) { fw->p->stageStack.push(std::move(stage)); }

bool ScreenHarness::step(int frames)
{
	for (int i = 0; i < frames; i++)
		if (fw->isQuitting() || !fw->runFrame())
			return false;
	// Also catches a stack that the last frame emptied. With `frames` 0 nothing runs and this only
	// tells whether a stage is there.
	return !fw->p->stageStack.isEmpty();
}

// The time is looked at between frames, so one long frame can overrun it.
bool ScreenHarness::stepUntil(const std::function<bool()> &condition, double seconds)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	while (!condition())
		if (std::chrono::steady_clock::now() >= deadline || !step())
			return condition();
	return true;
}

UString ScreenHarness::topMessageBoxLabel(const UString &id) const
{
	auto box = topAs<MessageBox>();
	auto label = box && box->form() ? box->form()->findControlTyped<Label>(id) : nullptr;
	return label ? label->getText() : UString();
}

void ScreenHarness::clearStages()
{
	fw->p->stageStack.clear();
	// Dropped after the stages are finished, so that commands queued while they finish go too.
	fw->stageCommands.clear();
}

std::vector<std::shared_ptr<Stage>> ScreenHarness::stages() const
{
	std::vector<std::shared_ptr<Stage>> found;
	// Walks from the top down and inserts at the front: with A below B below C, the list grows as
	// C, then B C, then A B C.
	for (auto stage = fw->p->stageStack.current(); stage; stage = fw->p->stageStack.getPrevious(stage))
		found.insert(found.begin(), stage);
	return found;
}

std::shared_ptr<Stage> ScreenHarness::top() const { return fw->p->stageStack.current(); }

// SDL numbers its windows from 1, so 0 stands for no window.
unsigned ScreenHarness::windowId() const { return fw->p->window ? SDL_GetWindowID(fw->p->window) : 0; }

// Only the event is made: the platform's cursor stays where it is, and the relative motion in the
// event remains 0.
void ScreenHarness::moveMouse(int x, int y)
{
	SDL_Event e = {};
	e.type = SDL_MOUSEMOTION;
	e.motion.x = x;
	e.motion.y = y;
	e.motion.windowID = windowId();
	SDL_PushEvent(&e);
}

namespace
{
void pushButton(Uint32 type, unsigned window, int x, int y, int button, int clicks)
{
	SDL_Event e = {};
	e.type = type;
	e.button.x = x;
	e.button.y = y;
	e.button.button = static_cast<Uint8>(button);
	// Derived from the type, so that the two fields cannot contradict each other.
	e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
	e.button.clicks = static_cast<Uint8>(clicks);
	e.button.windowID = window;
	// SDL copies the event into its queue, so a local variable is enough.
	SDL_PushEvent(&e);
}
void pushKey(Uint32 type, unsigned window, SDL_Keycode key, int modifiers)
{
	SDL_Event e = {};
	e.type = type;
	e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
	e.key.keysym.sym = key;
	// Looked up from the key code in the current layout, so handlers that read either field see
	// the same key.
	e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
	e.key.keysym.mod = static_cast<Uint16>(modifiers);
	e.key.windowID = window;
	SDL_PushEvent(&e);
}
} // namespace

void ScreenHarness::mouseDown(int x, int y, int button, int clicks)
{
	pushButton(SDL_MOUSEBUTTONDOWN, windowId(), x, y, button, clicks);
}
void ScreenHarness::mouseUp(int x, int y, int button, int clicks)
{
	pushButton(SDL_MOUSEBUTTONUP, windowId(), x, y, button, clicks);
}

// The three events wait in the queue together; no frame runs between press and release.
void ScreenHarness::click(int x, int y, int button)
{
	moveMouse(x, y);
	mouseDown(x, y, button);
	mouseUp(x, y, button);
}

void ScreenHarness::doubleClick(int x, int y, int button)
{
	click(x, y, button);
	mouseDown(x, y, button, 2);
	mouseUp(x, y, button, 2);
}

// Runs five frames in all: one after each of the first three events and two after the release.
// This lets the button be seen as held before the pointer moves, and the move be handled before
// the release.
void ScreenHarness::drag(Vec2<int> from, Vec2<int> to, int button)
{
	moveMouse(from.x, from.y);
	step();
	mouseDown(from.x, from.y, button);
	step();
	moveMouse(to.x, to.y);
	step();
	mouseUp(to.x, to.y, button);
	step(2);
}

void ScreenHarness::press(SDL_Keycode key, int modifiers)
{
	keyDown(key, modifiers);
	keyUp(key, modifiers);
}

void ScreenHarness::keyDown(SDL_Keycode key, int modifiers) { pushKey(SDL_KEYDOWN, windowId(), key, modifiers); }
void ScreenHarness::keyUp(SDL_Keycode key, int modifiers) { pushKey(SDL_KEYUP, windowId(), key, modifiers); }

void ScreenHarness::type(const std::string &utf8)
{
	SDL_Event e = {};
	e.type = SDL_TEXTINPUT;
	e.text.windowID = windowId();
	// SDL's text buffer has a fixed size and one byte is kept for the terminator. The limit counts
	// bytes, not characters, and the rest is dropped, so longer text takes several calls.
	const size_t n = std::min(utf8.size(), sizeof(e.text.text) - 1);
	std::copy_n(utf8.begin(), n, e.text.text);
	e.text.text[n] = '\0';
	SDL_PushEvent(&e);
}

// Relies on the resolved location, so the control must have been laid out before. A control at
// (100, 50) of size 31 x 20 gives (115, 60), the half pixel being cut off.
Vec2<int> ScreenHarness::centreOf(const std::shared_ptr<Control> &control)
{
	if (!control)
		return {-1, -1};
	return control->resolvedLocation + control->Size / 2;
}

void ScreenHarness::clickControl(const std::shared_ptr<Control> &control)
{
	// Stops here so that no click is queued at the (-1, -1) that centreOf gives for a missing
	// control.
	if (!control)
	{
		ADD_FAILURE() << "no control to click";
		return;
	}
	auto at = centreOf(control);
	click(at.x, at.y);
}

// Calls the top stage's render an extra time, with whatever that does besides drawing: a FormStage
// runs its render callbacks again, but its `frames` stays, being counted in update. Stages further
// down appear only if the top one draws them.
std::shared_ptr<RGBImage> ScreenHarness::screenshot() const
{
	auto stage = top();
	if (!stage || !fw->renderer)
		return nullptr;
	auto &renderer = *fw->renderer;
	// The stage drawn again at the size it lays itself out for.
	const Vec2<int> size = fw->windowSize();
	auto target = std::make_shared<Surface>(
	    Vec2<unsigned>{static_cast<unsigned>(std::max(size.x, 1)), static_cast<unsigned>(std::max(size.y, 1))});
	{
		RendererSurfaceBinding binding(renderer, target);
		renderer.clear();
		stage->render();
	}
	// Pending drawing has to reach the surface before it is read back.
	renderer.flush();
	if (!target->rendererPrivateData)
		return nullptr;
	return std::dynamic_pointer_cast<RGBImage>(target->rendererPrivateData->readBack());
}

// Each call draws the whole stage again; to look at several points, take one screenshot and use
// pixelOf. Negative positions are refused before the casts, which would turn -1 into a huge
// unsigned value.
Colour ScreenHarness::pixel(int x, int y) const
{
	auto image = screenshot();
	if (!image || x < 0 || y < 0 || static_cast<unsigned>(x) >= image->size.x ||
	    static_cast<unsigned>(y) >= image->size.y)
		return Colour(0, 0, 0, 0);
	RGBImageLock lock(image, ImageLockUse::Read);
	return lock.get({static_cast<unsigned>(x), static_cast<unsigned>(y)});
}

ScreenHarness::ColourPixels ScreenHarness::pixelsOf(Colour colour, Rect<int> area) const
{
	ColourPixels found;
	auto image = screenshot();
	if (!image)
		return found;
	RGBImageLock lock(image, ImageLockUse::Read);
	const int x0 = std::max(area.p0.x, 0), y0 = std::max(area.p0.y, 0);
	const int x1 = std::min(area.p1.x, static_cast<int>(image->size.x));
	const int y1 = std::min(area.p1.y, static_cast<int>(image->size.y));
	// Start values are the wrong way round on purpose, so the first match replaces both. Matches
	// at (3, 4) and (6, 4) give low (3, 4), high (7, 5) and mean (4, 4).
	Vec2<int> low{x1, y1}, high{x0, y0};
	// Needs 64 bits: a 2560 x 1440 frame filled with the colour sums x to about 4.7 billion.
	int64_t sumX = 0, sumY = 0;
	for (int y = y0; y < y1; y++)
		for (int x = x0; x < x1; x++)
		{
			const Colour c = lock.get({static_cast<unsigned>(x), static_cast<unsigned>(y)});
			if (c.r != colour.r || c.g != colour.g || c.b != colour.b)
				continue;
			found.count++;
			sumX += x;
			sumY += y;
			low = {std::min(low.x, x), std::min(low.y, y)};
			high = {std::max(high.x, x + 1), std::max(high.y, y + 1)};
		}
	// Leaves before the division by the count, and before low and high, still crossed, could
	// become the bounds.
	if (found.count == 0)
		return found;
	found.bounds = {low, high};
	found.mean = {static_cast<int>(sumX / found.count), static_cast<int>(sumY / found.count)};
	return found;
}

Rect<int> ScreenHarness::boundsOf(Colour colour) const
{
	return pixelsOf(colour, {{0, 0}, fw->windowSize()}).bounds;
}

Colour syntheticPictureColour(const std::string &kind)
{
	const auto manifest =
	    readSyntheticCdManifest(std::filesystem::path(VANTOREL_SYNTHETIC_CD_DIR) / "manifest.txt");
	const auto entry = manifest.find("pictures." + kind);
	if (entry == manifest.end())
	{
		ADD_FAILURE() << "the synthetic CD's manifest has no picture \"" << kind << "\"";
		return {};
	}
	std::istringstream fields(entry->second);
	std::string size;
	int index = 0;
	// The value is a word and then a number: "24x24 17" gives index 17. If the number is missing,
	// `index` is 0, which the check below refuses together with a real 0.
	fields >> size >> index;
	auto palette = Framework::getInstance().data->loadPalette("ordaxis3/tacdata/tactical.pal");
	if (!palette || index <= 0 || static_cast<size_t>(index) >= palette->colours.size())
	{
		ADD_FAILURE() << "no colour of the battle's palette for the picture \"" << kind << "\"";
		return {};
	}
	return palette->colours[static_cast<size_t>(index)];
}

std::filesystem::path ScreenHarness::saveScreenshot(const std::string &name) const
{
	auto image = screenshot();
	if (!image)
		return {};
	std::error_code ec;
	// The error code keeps this from throwing, which matters because the destructor calls it. If
	// the directory cannot be made, the write fails and the path comes back empty.
	std::filesystem::create_directories(failureDirectory(), ec);
	auto path = failureDirectory() / (name + ".png");
	return writePNG(image, path) ? path : std::filesystem::path();
}

} // namespace Vantorel::TestSupport

namespace Vantorel::TestSupport
{

// Needs no stage and no earlier frame, as the control is laid out here just before it is drawn;
// `control` must not be empty.
std::shared_ptr<RGBImage> ScreenHarness::drawOffscreen(const std::shared_ptr<Control> &control, Vec2<unsigned> size,
                                                       Colour clearColour) const
{
	auto &renderer = *fw->renderer;
	auto target = std::make_shared<Surface>(size);
	{
		RendererSurfaceBinding binding(renderer, target);
		renderer.clear(clearColour);
		control->resolveLocation();
		control->render();
	}
	renderer.flush();
	return std::dynamic_pointer_cast<RGBImage>(target->rendererPrivateData->readBack());
}

// Makes no range check of its own, unlike pixel(): the picture must exist and the position lie
// inside it.
Colour ScreenHarness::pixelOf(const std::shared_ptr<RGBImage> &picture, int x, int y)
{
	RGBImageLock lock(picture, ImageLockUse::Read);
	return lock.get({static_cast<unsigned>(x), static_cast<unsigned>(y)});
}

void ScreenHarness::printFailureContext() const
{
	// The log belongs to the process, so records of earlier tests show up too unless it was
	// cleared.
	for (const auto &r : log().records())
		if (r.level == LogLevel::Error || r.level == LogLevel::Warning)
			std::cerr << r.text << "\n";
	for (const auto &stage : stages())
	{
		// Through a reference to a polymorphic class, typeid names the stage's actual class, in
		// the compiler's own spelling.
		const Stage &shown = *stage;
		std::cerr << "stage: " << typeid(shown).name() << "\n";
	}
}

} // namespace Vantorel::TestSupport
