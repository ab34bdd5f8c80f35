/*
 * Plays the game through its own screens: mouse and key input goes to a ScreenHarness, frames run
 * in between, and the game state is read to check what the input did. start makes the harness, and
 * step runs a named part of the script and skips the rest after a failure. The parts share state
 * and build on each other: the base parts follow one another on an open base screen, equipAnAgent
 * fills the soldiers and craft that sendTheCraft needs, and saveThroughTheMenu records what
 * loadAgainAndCompare checks. Error lines are gathered by step and judged by
 * expectOnlyKnownErrors.
 */
#include "game_script.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/radiobutton.h"
#include "forms/scrollbar.h"
#include "forms/textbutton.h"
#include "forms/textedit.h"
#include "forms/ui.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/renderer.h"
#include "game/state/battle/battlemap.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/startingbaselayout.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/savemanager.h"
#include "game/state/savemetadata.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/ui/base/basescreen.h"
#include "game/ui/base/recruitscreen.h"
#include "game/ui/boot/bootup.h"
#include "game/ui/base/buyandsellscreen.h"
#include "game/ui/base/researchscreen.h"
#include "game/ui/base/researchselect.h"
#include "game/ui/city/alertscreen.h"
#include "game/ui/city/cityview.h"
#include "game/ui/components/agentassignment.h"
#include "game/ui/components/transactioncontrol.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/general/difficultymenu.h"
#include "game/ui/general/eventnotificationscreen.h"
#include "game/ui/general/ingameoptions.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/messagebox.h"
#include "game/ui/general/loadingscreen.h"
#include "game/ui/general/savemenu.h"
#include "game/ui/general/startingbasescreen.h"
#include "game/ui/components/equipmentpaperdoll.h"
#include "saved_world.h"
#include "support/render_reference.h"
#include "support/synthetic_cd_patch.h"
#include <SDL_keycode.h>
#include <SDL_video.h>
#include <fmt/format.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <set>
#include <fstream>
#include <unistd.h>
#include <typeinfo>

namespace Vantorel::TestSupport
{

namespace fs = std::filesystem;

// None: the synthetic campaign plays through without an Error line.
const std::vector<std::string> knownSyntheticCdErrors = {};

// recordBox looks for the first text of an entry inside a box's title or text, and a box that
// matches no entry fails the test. The match respects case: "Hostile unit has died" is not covered
// by "Unit has died", so both are listed.
const std::vector<ExpectedBox> expectedBoxes = {
    {"CONFIRM ORDERS", "the recruit screen's OK asks to confirm the hires"},
    {"CONFIRM SALES/PURCHASES", "the buy and sell screen's OK asks to confirm the purchase"},
    {"New recruit arrived", "the hired soldier and physicist come to the base"},
    {"Cargo arrived", "the bought item comes to the base"},
    {"COMMENCE INVESTIGATION", "the craft and its squad reached the aliens' building"},
    {"Transferred goods have arrived", "the craft brings the battle's loot home"},
    // The battle's notices of what the squad meets.
    {"Hostile unit spotted", "a soldier sees an alien"},
    {"Hostile unit has died", "an alien killed"},
    {"Hostile unit has lost consciousness", "an alien knocked down"},
    {"Unit under fire", "the aliens fire back"},
    {"Unit injured", "the aliens fire back"},
    {"Unit badly injured", "the aliens fire back"},
    {"Unit critically wounded", "the aliens fire back"},
    {"Unit has lost consciousness", "the aliens fire back"},
    {"Unit brainsucked", "a brainsucker took a soldier"},
    {"Unit has died", "a soldier killed"},
    {"Unit has panicked", "a soldier's morale broke under fire"},
    {"Unit has stopped panicking", "a soldier's morale came back"},
    {"Unit has frozen", "a soldier's morale broke under fire"},
    {"Unit has gone berserk", "a soldier's morale broke under fire"},
    // The end of the battle by fire; that it was won or lost by fire is checked where it ends.
    {"All hostile units are dead or unconscious. You win.", "the squad killed the aliens"},
    {"All your units are unconscious or dead. You lose.", "the aliens killed the squad"},
};

// These are searched for inside the collected lines, because keepErrorLines adds the step's name
// to the end of the logged text.
const std::vector<std::string> knownHarnessErrors = {
    // The second framework of the process (the game started again) finds SDL's dialog set up.
    "SDL Dialog already enabled",
    // The test's home directory holds no settings folder for the file log.
    "File logger failed to open file",
};

namespace
{
// With the frame report on: waits until the frame's drawing is done (the GL driver may draw on
// threads of its own after the frame's calls returned), so that wall time is a finished frame.
void finishDrawing()
{
	using Finish = void (*)();
	// Looked up once and kept for later calls. The lookup may give null, and there may be no
	// current context; in both cases the wait is skipped.
	static const auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
	if (finish && SDL_GL_GetCurrentContext())
		finish();
}

// The clock's zero point is arbitrary, so two readings are useful for their difference alone.
double wallMilliseconds()
{
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Being set is what counts: an empty value turns the report on too.
bool frameReportWanted() { return getenv("VANTOREL_GAME_FRAME_TIMES") != nullptr; }

// The CPU time of this thread in milliseconds.
double threadMilliseconds()
{
	// This clock leaves out the driver's and the pool's threads, as well as time spent waiting. 1
	// s and 500000000 ns give 1500.0.
	timespec t{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

} // namespace

std::string GameScript::stageName(const std::shared_ptr<Stage> &stage)
{
	if (!stage)
		return "none";
	// typeid gives the class of the actual screen when it is applied to the object; applied to the
	// shared_ptr it would name the pointer type.
	const Stage &shown = *stage;
	std::string name = typeid(shown).name();
	// The plain class name out of the mangled one ("N8Vantorel8CityViewE").
	std::string plain;
	for (size_t i = 0; i < name.size();)
	{
		if (std::isdigit(static_cast<unsigned char>(name[i])))
		{
			// The mangled form puts a length before each name. In the example 8 takes "Vantorel",
			// the next 8 takes "CityView", and the last one read stays in plain, so the namespace
			// drops out.
			size_t n = 0;
			while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])))
				n = n * 10 + static_cast<size_t>(name[i++] - '0');
			plain = name.substr(i, n);
			i += n;
		}
		else
			i++;
	}
	// A name without any length in it is given back as it is, so the result is not empty for a
	// real stage.
	return plain.empty() ? name : plain;
}

namespace
{

// Null when the variable is not set, and then writePicture writes nothing.
const char *picturesDirectory() { return getenv("VANTOREL_GAME_SCREENSHOTS"); }

// Every visible descendant of the root (the root included) for which the test holds.
std::shared_ptr<Control> findVisible(const std::shared_ptr<Control> &root,
                                     const std::function<bool(const std::shared_ptr<Control> &)> &test)
{
	// A depth-first search that stops at the first match. Children are pushed in reverse so that
	// they come off the stack in their own order, and an invisible control takes its whole subtree
	// out of the search.
	std::vector<std::shared_ptr<Control>> stack{root};
	while (!stack.empty())
	{
		auto c = stack.back();
		stack.pop_back();
		if (!c || !c->Visible)
			continue;
		if (test(c))
			return c;
		for (auto it = c->Controls.rbegin(); it != c->Controls.rend(); ++it)
			stack.push_back(*it);
	}
	return nullptr;
}
} // namespace

// Without a display the test ends here, before any harness exists, which is why TearDown has to
// cope with a null harness. The reset of the peak is what peakResidentMegabytes later measures
// from.
void GameScript::SetUp()
{
	if (!ScreenHarness::displayAvailable())
		GTEST_SKIP() << "needs an X display (Xvfb)";
	// The peak resident memory counts from here (the process's earlier tests left out).
	std::ofstream("/proc/self/clear_refs") << "5";
}

void GameScript::TearDown()
{
	// Printed on success as well, so the boxes a run met can be compared with expectedBoxes.
	for (const auto &box : boxesMet)
		std::printf("%s met in \"%s\": \"%s\": \"%s\"\n", box.kind.c_str(), box.step.c_str(), box.title.c_str(),
		            box.text.c_str());
	if (HasFailure() && harness)
		harness->printFailureContext();
	if (HasFailure())
	{
		// The Error lines met so far, each once, to tell a fault of the game from one of the script.
		keepErrorLines();
		// The set both removes repeats and limits the output: a line is printed when it is new and
		// the set holds at most 40, so the 41st distinct line and later ones are left out.
		std::set<std::string> shown;
		for (const auto &line : errorLines)
			if (shown.insert(line).second && shown.size() <= 40)
				std::printf("error line: %s\n", line.c_str());
	}
	// The fixture's own references to the screen and to objects of the state go before the
	// harness, so that they do not keep those objects alive after the harness has been torn down.
	city.reset();
	craft.reset();
	soldiers.clear();
	alienSite.reset();
	if (state)
		state.reset();
	harness.reset();
}

// Can be called again in the same test, as loadAgainAndCompare does to start the game a second
// time. The caller's options come after the defaults in the list. An ASSERT here leaves this
// function alone; step notices the failure afterwards.
void GameScript::start(const std::vector<std::string> &options)
{
	std::vector<std::string> all = {"--Game.ModPath=" VANTOREL_PIPELINE_DATA_DIR "/mods", "--Game.Mods=base",
	                                "--Vantorel.NewFeature.SeedRng=0",
	                                std::string("--Framework.Renderers=") + GetParam(),
	                                "--Game.Save.Directory=" + (scratch / "saves").string()};
	// VANTOREL_GAME_SCREEN=<width>x<height> plays in a window of that size (the harness's own
	// otherwise); a value that is not two positive numbers is ignored.
	if (const char *size = getenv("VANTOREL_GAME_SCREEN"))
	{
		int width = 0, height = 0;
		char end = 0;
		// The trailing %c catches leftovers: "800x600" fills two fields and is taken, "800x600p"
		// fills three and is ignored, and so is "800".
		if (std::sscanf(size, "%dx%d%c", &width, &height, &end) == 2 && width > 0 && height > 0)
		{
			all.push_back("--Framework.Screen.Width=" + std::to_string(width));
			all.push_back("--Framework.Screen.Height=" + std::to_string(height));
		}
	}
	all.insert(all.end(), options.begin(), options.end());
	fs::create_directories(scratch / "saves");
	// Lines logged by the previous harness are collected under their own step before the new one
	// starts logging.
	keepErrorLines();
	// Assigning the new harness directly would build it while the old one still existed; the reset
	// makes sure that the two do not overlap.
	harness.reset();
	harness = std::make_unique<ScreenHarness>(extractedDataOptions(all));
	harness->framework().setupModDataPaths();
	ASSERT_TRUE(harness->framework().renderer) << "no renderer";
	// Checks that the renderer asked for is the one running, since otherwise the whole script
	// could pass on a different one. A parameter other than GL_2_0 is expected to give the GLES
	// 3.0 renderer.
	const std::string expected = std::string(GetParam()) == "GL_2_0" ? "OGL2.0" : "GLES30";
	EXPECT_NE(harness->framework().renderer->getName().find(expected), std::string::npos)
	    << "the renderer is " << harness->framework().renderer->getName();
}

// Failures inside the body don't throw, so the step looks at HasFailure afterwards. That also sees
// a failure from before the step, in which case the body still runs but the step is marked as
// failed.
void GameScript::step(const std::string &name, const std::function<void()> &body)
{
	// Counted before the check for failure, so a step keeps its number whether or not the ones
	// before it ran.
	stepNumber++;
	if (failed)
		return;
	// Lines logged since the last step still belong to that step's name, so they are collected
	// before errorStep changes.
	keepErrorLines();
	errorStep = name;
	{
		SCOPED_TRACE("step " + std::to_string(stepNumber) + ": " + name);
		body();
	}
	residentAfterStep.emplace_back(name, residentMegabytes());
	keepErrorLines();
	if (HasFailure())
	{
		failed = true;
		// Characters other than letters, digits, '-' and '_' are replaced for the file name: step
		// 3, "open the base", on GL_2_0 becomes "GL_2_0-3-open_the_base".
		std::string file = std::string(GetParam()) + "-" + std::to_string(stepNumber) + "-" + name;
		for (auto &c : file)
			if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
				c = '_';
		auto path = harness ? harness->saveScreenshot(file) : fs::path();
		ADD_FAILURE() << "the script failed at step " << stepNumber << ", \"" << name << "\"; the screen: " << path;
	}
}

// Runs up to n frames and times each one separately. It returns false as soon as the game stops
// running, so a caller waiting for the game to quit has to look at the result.
bool GameScript::frames(int n)
{
	for (int i = 0; i < n; i++)
	{
		// The shared pointer keeps the old stage alive through the frame, so it can still be named
		// if the frame removes the last stage.
		const auto drawnBefore = harness->top();
		const double before = threadMilliseconds();
		const double wallBefore = wallMilliseconds();
		const bool running = harness->step(1);
		if (frameReportWanted())
			finishDrawing();
		// Read after finishDrawing, so with the report on both times include the wait. With the
		// report off the wait is left out, and the wall time may end before the drawing does.
		const double spent = threadMilliseconds() - before;
		const double wall = wallMilliseconds() - wallBefore;
		// A frame belongs to the screen it drew: the stage commands of a frame (a screen pushed
		// by a click, say) are applied before it draws, so the frame that opens a screen is that
		// screen's first (the last frame, that leaves no stage, the one before's). Turbo frames
		// run five minutes of the game each: counted apart.
		const auto top = harness->top() ? harness->top() : drawnBefore;
		const std::string screen =
		    stageName(top) + (city && top == city && city->getUpdateSpeed() == 5 ? " (turbo)" : "");
		// The first two frames of a screen on top build what it shows; the rest are steady.
		framesOnTop = top.get() == lastTop ? framesOnTop + 1 : 0;
		// Kept as a plain address for the comparison in the next frame, so it does not hold a
		// closed screen in memory.
		lastTop = top.get();
		auto &times = frameTimes[screen];
		times.cpu.push_back(spent);
		times.wall.push_back(wall);
		// The count starts at 0 on a change of screen, so counts 0 and 1 are the opening frames
		// and the third frame is the first steady one. Coming back to an earlier screen starts the
		// count anew.
		if (framesOnTop >= 2)
		{
			times.steadyCpu.push_back(spent);
			times.steadyWall.push_back(wall);
		}
		else
			times.opening.push_back(wall);
		if (wall > worstFrame)
		{
			worstFrame = wall;
			worstScreen = screen;
		}
		if (!running)
			return false;
	}
	return true;
}

// Adds a failure and also returns false, so that the callers send no input for a point that cannot
// be clicked. The far edges are excluded: in a window 640 wide, x 639 is inside and 640 is not.
bool GameScript::insideTheWindow(Vec2<int> at) const
{
	const auto size = harness->framework().windowSize();
	const bool inside = at.x >= 0 && at.y >= 0 && at.x < size.x && at.y < size.y;
	EXPECT_TRUE(inside) << "a click at " << at.x << "," << at.y << " outside the " << size.x << " x " << size.y
	                    << " window";
	return inside;
}

// The pointer gets a frame of its own before the click, so the screen has seen it over the control
// by then. The two frames afterwards let the click take effect and a newly opened screen be drawn.
void GameScript::clickAt(Vec2<int> at, int button)
{
	if (!insideTheWindow(at))
		return;
	harness->moveMouse(at.x, at.y);
	frames(1);
	harness->click(at.x, at.y, button);
	frames(2);
}

// Finds a control of any type by its id and clicks its centre. The ASSERT returns from this
// function alone, so a caller that depends on the click has to check for a failure itself.
void GameScript::clickId(const std::shared_ptr<Form> &form, const UString &id)
{
	auto control = ScreenHarness::control<Control>(form, id);
	ASSERT_TRUE(control);
	clickAt(ScreenHarness::centreOf(control));
}

// The bar may be null when the row is already in view, since it is first needed when a page has to
// be turned. The row's position is read anew on each pass because scrolling moves it.
void GameScript::scrollIntoView(const std::shared_ptr<Control> &list, const std::shared_ptr<ScrollBar> &bar,
                                const std::shared_ptr<Control> &row)
{
	ASSERT_TRUE(list && row);
	// The whole height of the row has to be inside the list. In a list from y 100 to 300, a row 20
	// high at y 290 ends at 310 and counts as hidden.
	const auto shown = [&] {
		return row->resolvedLocation.y >= list->resolvedLocation.y &&
		       row->resolvedLocation.y + row->Size.y <= list->resolvedLocation.y + list->Size.y;
	};
	// The limit of 64 pages ends the loop if the clicks do not move the list; the check after it
	// then reports the failure.
	for (int i = 0; i < 64 && !shown(); i++)
	{
		ASSERT_TRUE(bar && bar->Visible) << "a row out of view and no scroll bar";
		// A click on the bar's track past the gripper moves it a page that way.
		const bool below = row->resolvedLocation.y > list->resolvedLocation.y;
		// Just inside the end of the track, 2 pixels from the bottom or 1 from the top, which is
		// as far from the gripper as the bar allows.
		const Vec2<int> at{bar->resolvedLocation.x + bar->Size.x / 2,
		                   below ? bar->resolvedLocation.y + bar->Size.y - 2 : bar->resolvedLocation.y + 1};
		clickAt(at);
	}
	ASSERT_TRUE(shown()) << "the row did not scroll into view";
}

// Both ends are checked before the button goes down, so a bad target cannot leave it pressed. The
// path is split into several moves with frames between them, because the game has to see the
// pointer travel with the button held rather than jump from one point to the other.
void GameScript::drag(Vec2<int> from, Vec2<int> to)
{
	if (!insideTheWindow(from) || !insideTheWindow(to))
		return;
	harness->moveMouse(from.x, from.y);
	frames(2);
	harness->mouseDown(from.x, from.y);
	frames(2);
	harness->moveMouse(from.x + 8, from.y + 8);
	frames(1);
	harness->moveMouse(to.x - 3, to.y - 3);
	frames(1);
	harness->moveMouse(to.x, to.y);
	frames(2);
	harness->mouseUp(to.x, to.y);
	frames(3);
}

void GameScript::clickOptionsButton(const UString &id)
{
	auto options = harness->topAs<CampaignOptions>();
	ASSERT_TRUE(options) << "the campaign options are not shown";
	SCRIPT_DO(clickId(options->getForm(), id));
}

// A missing box, form or label gives empty texts rather than a failure, so recordBox can still
// report the box.
std::pair<UString, UString> GameScript::boxTexts(const std::shared_ptr<MessageBox> &box)
{
	if (!box || !box->form())
		return {};
	auto title = box->form()->findControlTyped<Label>("TITLE");
	auto text = box->form()->findControlTyped<Label>("TEXT");
	return {title ? title->getText() : UString(), text ? text->getText() : UString()};
}

// Keeps the box for the list TearDown prints and fails the test if the box is not an expected one.
// The comparison with the last entry includes the step, so the same box in a later step is
// recorded again.
void GameScript::recordBox(const std::string &kind, const UString &title, const UString &text)
{
	// A box answered twice (seen again before its frame closed it) is one box.
	if (!boxesMet.empty() && boxesMet.back().kind == kind && boxesMet.back().title == title &&
	    boxesMet.back().text == text && boxesMet.back().step == errorStep)
		return;
	boxesMet.push_back({errorStep, kind, title, text});
	const bool expected = std::any_of(expectedBoxes.begin(), expectedBoxes.end(), [&](const ExpectedBox &e) {
		return title.find(e.part) != std::string::npos || text.find(e.part) != std::string::npos;
	});
	EXPECT_TRUE(expected) << "a " << kind << " the script does not expect: \"" << title << "\": \"" << text << "\"";
}

// Answers boxes and notices until something else is on top, eight at most. Reaching that limit is
// no failure here, so callers check which screen they are on afterwards.
void GameScript::dismissBoxes()
{
	for (int i = 0; i < 8; i++)
	{
		std::shared_ptr<Control> button;
		if (auto box = harness->topAs<MessageBox>())
		{
			const auto [title, text] = boxTexts(box);
			recordBox("box", title, text);
			// OK is tried before Yes, so a question that offers Yes and No is accepted. A box that
			// must be declined has to be answered by its own click, as declineTheInvestigation
			// does.
			button = box->form()->findControl("BUTTON_OK");
			if (!button)
				button = box->form()->findControl("BUTTON_YES");
		}
		else if (auto notice = harness->topAs<EventNotificationScreen>())
		{
			UString text;
			if (auto label = notice->getForm()->findControlTyped<Label>("TEXT_NOTIFICATION"))
				text = label->getText();
			// Unlike boxesMet, this list also takes a notice that is seen twice in a row.
			notices.push_back(text);
			recordBox("notice", "", text);
			button = notice->getForm()->findControl("BUTTON_RESUME");
		}
		else
			return;
		ASSERT_TRUE(button) << "a box without OK, Yes or Resume";
		clickAt(ScreenHarness::centreOf(button));
		frames(2);
	}
}

// Tells a drawn screen from a blank one without a reference picture, by looking at every second
// pixel in both directions.
void GameScript::expectDrawn(size_t minimumColours)
{
	auto picture = harness->screenshot();
	ASSERT_TRUE(picture) << "nothing was drawn";
	RGBImageLock lock(picture, ImageLockUse::Read);
	size_t lit = 0;
	std::set<uint32_t> colours;
	for (unsigned y = 0; y < picture->size.y; y += 2)
		for (unsigned x = 0; x < picture->size.x; x += 2)
		{
			const Colour c = lock.get({x, y});
			if (c.r > 8 || c.g > 8 || c.b > 8)
				lit++;
			// The set stops growing at 64, which bounds the work on a colourful screen.
			// minimumColours must therefore not be more than 64.
			if (colours.size() < 64)
				colours.insert((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
		}
	// At 640 by 480 this is 320 · 240 = 76800 samples, of which more than 1536 must be brighter
	// than near black.
	const size_t sampled = (picture->size.x / 2) * (picture->size.y / 2);
	EXPECT_GT(lit, sampled / 50) << "the screen is almost black";
	EXPECT_GE(colours.size(), minimumColours) << "the screen has hardly any colours";
}

// Counts the pixels that are not exactly equal. Pictures that cannot be compared, with one missing
// or the sizes different, give SIZE_MAX, so a check for "fewer than" fails on them; two missing
// pictures give 0.
size_t GameScript::differingPixels(const std::shared_ptr<RGBImage> &a, const std::shared_ptr<RGBImage> &b)
{
	if (!a || !b || a->size != b->size)
		return a == b ? 0 : SIZE_MAX;
	RGBImageLock la(a, ImageLockUse::Read), lb(b, ImageLockUse::Read);
	size_t n = 0;
	for (unsigned y = 0; y < a->size.y; y++)
		for (unsigned x = 0; x < a->size.x; x++)
			n += la.get({x, y}) != lb.get({x, y});
	return n;
}

void GameScript::writePicture(const std::string &name)
{
	const char *dir = picturesDirectory();
	// The test runs once for each renderer under the same picture names, so one of them writes the
	// files and the other does not overwrite them.
	if (!dir || std::string(GetParam()) != "GLES_3_0")
		return;
	auto picture = harness->screenshot();
	ASSERT_TRUE(picture);
	fs::create_directories(dir);
	EXPECT_TRUE(writePNG(picture, fs::path(dir) / (name + ".png")));
}

// The first base in the order of the map's ids. Null before a game is loaded or while the player
// has no base.
std::shared_ptr<Building> GameScript::baseBuilding() const
{
	if (!state || state->player_bases.empty())
		return nullptr;
	return state->player_bases.begin()->second->building.getSp();
}

// Places the rooms that are left one at a time, by a click on the room's row and one on a grid
// cell, until the layout is complete. It asks the layout which cells are allowed but leaves the
// placing to the screen, so the clicks are what is tested.
void GameScript::layOutByHand(StartingBaseEditor &editor)
{
	auto form = editor.getForm();
	auto rooms = ScreenHarness::control<ListBox>(form, "ROOMS");
	auto grid = ScreenHarness::control<Control>(form, "GRID");
	ASSERT_TRUE(rooms && grid);
	ASSERT_TRUE(editor.getLayout().isValid());
	int placed = 0;
	// The grid has 64 cells and a pass places one room, so 64 passes are enough for any layout
	// that fits.
	for (int guard = 0; guard < 64 && !editor.getLayout().isComplete(); guard++)
	{
		UString next;
		for (const auto &[id, count] : editor.getLayout().getRemaining())
			if (count > 0)
			{
				next = id;
				break;
			}
		ASSERT_FALSE(next.empty());
		// The room's row, scrolled into view when the list is long.
		std::shared_ptr<Control> row;
		for (const auto &c : rooms->Controls)
			if (c->Name == next)
				row = c;
		ASSERT_TRUE(row) << "no row for " << next;
		SCRIPT_DO(scrollIntoView(rooms, rooms->getScroller(), row));
		clickAt(ScreenHarness::centreOf(row));
		ASSERT_EQ(editor.getSelectedFacility(), next);
		// The first cell where the room goes, by the layout's own rule; the click places it.
		std::optional<Vec2<int>> cell;
		// Cells are tried row by row from the top left, and both loops stop once cell is set. The
		// choice is greedy, so an awkward mix of rooms could run out of space; the ASSERT below
		// then names the room.
		for (int y = 0; y < 8 && !cell; y++)
			for (int x = 0; x < 8 && !cell; x++)
				if (editor.getLayout().canAdd(next, {x, y}))
					cell = Vec2<int>{x, y};
		ASSERT_TRUE(cell) << "no room left for " << next << " (the layout is stuck)";
		const size_t before = editor.getLayout().getPlacements().size();
		// Cells are 32 pixels wide, and the extra 4 put the click inside the cell: cell (2, 1) is
		// clicked at (68, 36) from the grid's corner.
		clickAt(grid->resolvedLocation + *cell * 32 + Vec2<int>{4, 4});
		ASSERT_EQ(editor.getLayout().getPlacements().size(), before + 1) << next << " not placed by the click";
		placed++;
	}
	// Fails when the layout was complete from the start, since nothing would have been tested.
	EXPECT_GT(placed, 0);
}

// Starts from the city, after closing whatever lies over it, and ends with the base screen on top.
// The first tab has to be chosen before its button for the base is clicked.
void GameScript::openBaseFromCity()
{
	SCRIPT_DO(dismissBoxes());
	ASSERT_EQ(harness->top(), city) << "not the city but " << stageName(harness->top());
	SCRIPT_DO(clickId(city->baseForm, "BUTTON_TAB_1"));
	frames(2);
	ASSERT_FALSE(city->uiTabs.empty());
	SCRIPT_DO(clickId(city->uiTabs[0], "BUTTON_SHOW_BASE"));
	ASSERT_TRUE(until<BaseScreen>(10)) << "no base screen";
	frames(2);
}

// Closes one screen after another until the city is on top. Message boxes are answered through
// dismissBoxes so that they are recorded; anything else gets Escape.
void GameScript::backToCity()
{
	// (Midnight may bring a treaty of every organisation, one after another.)
	for (int i = 0; i < 32 && harness->top() != city; i++)
	{
		if (auto box = harness->topAs<MessageBox>())
		{
			SCRIPT_DO(dismissBoxes());
			continue;
		}
		harness->press(SDLK_ESCAPE);
		frames(3);
	}
	ASSERT_EQ(harness->top(), city) << "not the city but " << stageName(harness->top());
}

// Opens the base screen from the city and leaves it open on success, which hireStaff and the parts
// after it rely on. It returns after the first facility built; running out of rows and cells is a
// failure.
void GameScript::buildAFacility()
{
	SCRIPT_DO(openBaseFromCity());
	auto screen = harness->topAs<BaseScreen>();
	expectDrawn();
	auto list = ScreenHarness::control<ListBox>(screen->getForm(), "LISTBOX_FACILITIES");
	auto view = ScreenHarness::control<Graphic>(screen->getForm(), "GRAPHIC_BASE_VIEW");
	ASSERT_TRUE(list && view);
	auto base = state->player_bases.begin()->second;
	// A type of size 1 the list offers and a free dug-out cell for it.
	for (const auto &row : list->Controls)
	{
		// The list can hold controls that are not facility rows, so both the data and the name are
		// checked before the id is used.
		auto id = row->getData<UString>();
		if (!id || row->Name != "FACILITY_BUILD_TILE")
			continue;
		auto type = state->facility_types[*id];
		// Types the player cannot pay for are passed over, because the drag would build nothing.
		if (!type || type->size != 1 || type->buildCost > state->getPlayer()->balance)
			continue;
		const StateRef<FacilityType> ref(state.get(), type);
		for (int y = 0; y < 8; y++)
			for (int x = 0; x < 8; x++)
				if (base->canBuildFacility(ref, {x, y}, false) == Base::BuildError::NoError)
				{
					const size_t before = base->facilities.size();
					const int balance = state->getPlayer()->balance;
					// The extra 16 aim at the middle of the 32-pixel cell: cell (3, 2) is (112,
					// 80) from the view's corner.
					drag(ScreenHarness::centreOf(row), view->resolvedLocation + Vec2<int>{x, y} * 32 + Vec2<int>{16, 16});
					ASSERT_EQ(base->facilities.size(), before + 1) << "the drag built nothing";
					auto built = base->getFacilitiesAt({x, y});
					ASSERT_TRUE(built);
					EXPECT_EQ(built->type.id, ref.id);
					// The price must be taken at once and exactly; a later check would mix in
					// other income and costs.
					EXPECT_EQ(state->getPlayer()->balance, balance - type->buildCost);
					frames(2);
					writePicture("base");
					expectDrawn();
					return;
				}
	}
	FAIL() << "no facility of size 1 to build on a free cell";
}

// Needs the base screen on top and returns to it. The rows are moved first and the orders
// confirmed afterwards, so the owners are checked after the confirmation.
void GameScript::hireStaff()
{
	auto baseScreen = harness->topAs<BaseScreen>();
	ASSERT_TRUE(baseScreen);
	auto screen = openWith<RecruitScreen>(baseScreen->getForm(), "BUTTON_BASE_HIREFIRESTAFF", 10);
	ASSERT_TRUE(screen);
	frames(2);
	expectDrawn();
	const auto player = state->getPlayer();
	const auto base = state->player_bases.begin()->second;
	// One of each role the tabs offer for hire: a row of the hire list clicked moves it to the
	// base's list.
	std::vector<std::shared_ptr<Agent>> hired;
	for (const char *tab : {"BUTTON_SOLDIERS", "BUTTON_PHYSCIS"})
	{
		SCOPED_TRACE(tab);
		SCRIPT_DO(clickId(screen->getForm(), tab));
		frames(2);
		auto pool = ScreenHarness::control<ListBox>(screen->getForm(), "LIST2");
		ASSERT_TRUE(pool);
		std::shared_ptr<Control> row;
		// The list's scroll bar is one of its Controls as well, so it has to be left out when
		// looking for a row.
		for (const auto &c : pool->Controls)
			if (c != pool->getScroller() && c->Visible && c->getData<Agent>())
			{
				row = c;
				break;
			}
		ASSERT_TRUE(row) << "nobody for hire";
		// The agent is remembered instead of the row, because the click moves the person to
		// another list where the row may be a different control.
		auto agent = row->getData<Agent>();
		clickAt(ScreenHarness::centreOf(row));
		frames(2);
		auto list = ScreenHarness::control<ListBox>(screen->getForm(), "LIST1");
		ASSERT_TRUE(list);
		EXPECT_TRUE(std::any_of(list->Controls.begin(), list->Controls.end(),
		                        [&](const std::shared_ptr<Control> &c) { return c->getData<Agent>() == agent; }))
		    << "the clicked row did not move to the base's list";
		hired.push_back(agent);
	}
	// The pending change is the effect on the balance, so money to be spent shows as a negative
	// number.
	EXPECT_LT(screen->pendingChange(), 0) << "hiring costs nothing";
	writePicture("recruit");
	// OK asks to confirm the orders; Yes carries them out.
	SCRIPT_DO(clickId(screen->getForm(), "BUTTON_OK"));
	auto confirm = until<MessageBox>(5);
	ASSERT_TRUE(confirm) << "no confirmation of the orders";
	{
		// Recorded by hand, as this box is answered by its own click and does not pass through
		// dismissBoxes.
		const auto [title, text] = boxTexts(confirm);
		recordBox("box", title, text);
	}
	frames(2);
	SCRIPT_DO(clickId(confirm->form(), "BUTTON_YES"));
	ASSERT_TRUE(until<BaseScreen>(5)) << "the recruit screen stayed: " << stageName(harness->top());
	for (const auto &agent : hired)
	{
		// The new owner and home are set by the confirmation itself; the "New recruit arrived" box
		// comes later, so the current building is not checked here.
		EXPECT_EQ(agent->owner, player) << agent->name << " was not hired";
		EXPECT_EQ(agent->homeBuilding, base->building) << agent->name << " does not live at the base";
	}
	frames(2);
}

// Needs the base screen on top, a physics lab with nobody in it and a free physicist. It leaves
// the topic's id in researchedTopic for researchGoesOn and returns to the base screen.
void GameScript::startResearch()
{
	auto baseScreen = harness->topAs<BaseScreen>();
	ASSERT_TRUE(baseScreen);
	auto screen = openWith<ResearchScreen>(baseScreen->getForm(), "BUTTON_BASE_RES_AND_MANUF", 10);
	ASSERT_TRUE(screen);
	frames(2);
	expectDrawn();
	// The starting base's physics lab, picked in the screen's list of labs.
	std::shared_ptr<Facility> lab;
	for (const char *id : {"LIST_SMALL_LABS", "LIST_LARGE_LABS"})
	{
		auto labs = ScreenHarness::control<ListBox>(screen->getForm(), id);
		if (!labs)
			continue;
		for (const auto &row : labs->Controls)
		{
			auto facility = row->getData<Facility>();
			// Testing lab first makes the remaining rows of both lists pass by once a lab has been
			// found, so no second lab is clicked.
			if (lab || !facility || !facility->lab || facility->lab->type != ResearchTopic::Type::Physics)
				continue;
			clickAt(ScreenHarness::centreOf(row));
			frames(2);
			lab = facility;
		}
	}
	ASSERT_TRUE(lab) << "no physics lab listed";
	ASSERT_EQ(screen->getViewFacility(), lab) << "the click on the lab did not show it";
	// A physicist into the lab.
	auto unassigned = ScreenHarness::control<ListBox>(screen->getForm(), "LIST_UNASSIGNED");
	ASSERT_TRUE(unassigned);
	std::shared_ptr<Control> row;
	for (const auto &c : unassigned->Controls)
		if (c != unassigned->getScroller())
		{
			row = c;
			break;
		}
	ASSERT_TRUE(row) << "no physicist to assign";
	clickAt(ScreenHarness::centreOf(row));
	frames(2);
	// Exactly one also shows that the lab was empty before the click.
	ASSERT_EQ(lab->lab->assigned_agents.size(), 1u);
	// A physics topic the selection lists.
	auto select = openWith<ResearchSelect>(screen->getForm(), "BUTTON_RESEARCH_NEWPROJECT", 5);
	ASSERT_TRUE(select);
	frames(2);
	// A topic of the CD's own, as the extraction gave it (not one the starting patch adds).
	std::set<std::string> patchTopics;
	// The ids of the patch are collected so that the search below can pass over its topics.
	for (const auto &[id, type] : StartingPatch{}.researchTopics)
		patchTopics.insert(id);
	std::shared_ptr<ResearchTopic> topic;
	std::shared_ptr<Control> topicRow;
	// The assignment at the end runs for topics that passed the other tests and is null for one
	// the screen does not list, so when the loop stops, topicRow belongs to topic.
	for (const auto &[id, t] : state->research.topics)
		if (t && t->type == ResearchTopic::Type::Physics && !patchTopics.count(id) && (topicRow = select->rowOf(t)))
		{
			topic = t;
			researchedTopic = id;
			break;
		}
	ASSERT_TRUE(topicRow) << "no topic of the CD listed";
	// researchGoesOn takes any progress as proof that the lab worked, which holds only if the
	// topic starts from zero.
	EXPECT_EQ(topic->man_hours_progress, 0u) << "the topic was begun before";
	clickAt(ScreenHarness::centreOf(topicRow));
	EXPECT_EQ(select->getSelectedTopic(), topic);
	expectDrawn();
	// Return accepts the selected topic and closes the selection; the lab has its project after
	// that, not after the click on the row.
	harness->press(SDLK_RETURN);
	frames(3);
	ASSERT_EQ(harness->top(), screen);
	EXPECT_EQ(lab->lab->current_project.getSp(), topic);
	harness->press(SDLK_ESCAPE);
	ASSERT_TRUE(until<BaseScreen>(5));
	frames(2);
}

// Buys one unit from the market and goes back to the city, leaving the item's id in boughtItem for
// runTheSpeeds and equipAnAgent.
void GameScript::buyAnItem()
{
	auto baseScreen = harness->topAs<BaseScreen>();
	ASSERT_TRUE(baseScreen);
	auto screen = openWith<BuyAndSellScreen>(baseScreen->getForm(), "BUTTON_BASE_BUYSELL", 10);
	ASSERT_TRUE(screen);
	frames(2);
	SCRIPT_DO(clickId(screen->getForm(), "BUTTON_AGENTS"));
	frames(2);
	const auto *rows = screen->getRows(TransactionScreen::ListType::AgentEquipment);
	ASSERT_TRUE(rows);
	std::shared_ptr<TransactionControl> row;
	// A usable row is one with a price the player can pay, at least one unit on the market, and a
	// maker that is neither hostile nor unavailable. Ammunition is left out.
	for (const auto &r : *rows)
		if (r->price > 0 && !r->manufacturerHostile && !r->manufacturerUnavailable && !r->isAmmo &&
		    r->getLedger().getInitialStock(TransactionStockLedger::MarketIndex) >= 1 &&
		    r->price < state->getPlayer()->balance)
		{
			auto type = state->agent_equipment.findObject(r->itemId);
			// A one-handed weapon, which fits beside the soldier's rifle.
			if (type && type->type == AEquipmentType::Type::Weapon && !type->two_handed)
			{
				row = r;
				break;
			}
			// The first usable row is kept as a fallback, and the search goes on for a one-handed
			// weapon, which replaces it.
			if (!row)
				row = r;
		}
	ASSERT_TRUE(row) << "nothing to buy";
	boughtItem = row->itemId;
	const int balance = state->getPlayer()->balance;
	auto scroll = ScreenHarness::control<ScrollBar>(screen->getForm(), "LIST_SCROLL");
	ASSERT_TRUE(scroll);
	SCRIPT_DO(scrollIntoView(row->getParent(), scroll, row));
	frames(2);
	clickAt(row->resolvedLocation + Vec2<int>{94, 34});
	// The order is counted from the market's side, so one unit taken from its stock shows as −1.
	EXPECT_EQ(row->getOrder(0, TransactionStockLedger::MarketIndex), -1);
	expectDrawn();
	// Return brings up the confirmation, which dismissBoxes accepts. The balance changes after
	// that, by the price of a single unit.
	harness->press(SDLK_RETURN);
	frames(3);
	SCRIPT_DO(dismissBoxes());
	ASSERT_TRUE(until<BaseScreen>(5));
	EXPECT_EQ(state->getPlayer()->balance, balance - row->price);
	SCRIPT_DO(backToCity());
}

// Tries the four normal speeds and then turbo, and leaves the city paused. It needs the city on
// top and an item on its way from buyAnItem, as the turbo part waits for that item to arrive.
void GameScript::runTheSpeeds()
{
	ASSERT_EQ(harness->top(), city);
	for (int speed = 1; speed <= 4; speed++)
	{
		SCOPED_TRACE("speed " + std::to_string(speed));
		// The key codes of the digits follow one another, so SDLK_0 + 3 is the key 3.
		harness->press(SDLK_0 + speed);
		frames(1);
		ASSERT_EQ(city->getUpdateSpeed(), speed);
		const uint64_t before = state->gameTime.getTicks();
		frames(20);
		SCRIPT_DO(dismissBoxes());
		ASSERT_EQ(harness->top(), city) << "a screen came up over the city: " << stageName(harness->top());
		// One of the 20 frames is allowed for. Frames run while boxes are closed can add more time
		// but not take any away, so the check is a lower limit.
		EXPECT_GE(state->gameTime.getTicks(), before + 19 * ticksForSpeed(speed));
		auto radio = ScreenHarness::control<RadioButton>(city->baseForm, "BUTTON_SPEED" + std::to_string(speed));
		ASSERT_TRUE(radio);
		EXPECT_TRUE(radio->isChecked());
	}
	// Turbo: five minutes a frame while nothing needs the player; the bought goods come home.
	const auto base = state->player_bases.begin()->second;
	const uint64_t before = state->gameTime.getTicks();
	// 2000 turbo frames of five minutes are 10000 minutes, almost seven days of the game.
	SCRIPT_DO(turboUntil([&] { return base->inventoryAgentEquipment[boughtItem] > 0; }, 2000));
	EXPECT_GT(state->gameTime.getTicks(), before + 60 * 60ull);
	EXPECT_GT(base->inventoryAgentEquipment[boughtItem], 0u) << "the bought " << boughtItem << " never arrived";

	harness->press(SDLK_0);
	frames(2);
	EXPECT_EQ(city->getUpdateSpeed(), 0);
	expectDrawn();
}

// Runs in turbo until done holds or the frames are used up. Neither end is reported as a failure,
// so the caller has to test the condition again.
void GameScript::turboUntil(const std::function<bool()> &done, int maxFrames)
{
	harness->press(SDLK_5);
	frames(1);
	for (int i = 0; i < maxFrames && !done(); i++)
	{
		frames(1);
		// Tested before any screen is closed, because the screen on top may be what the caller
		// waits for. sendTheCraft waits for the alert, which backToCity would close with Escape.
		if (done())
			return;
		if (harness->top() != city)
		{
			SCRIPT_DO(dismissBoxes());
			if (harness->top() != city)
				SCRIPT_DO(backToCity());
		}
		// An event can take the city out of turbo, so the speed is looked at after each frame and
		// set again where needed.
		if (harness->top() == city && city->getUpdateSpeed() != 5)
		{
			harness->press(SDLK_5);
			frames(1);
		}
	}
}

// Picks the squad and the craft that sendTheCraft uses later, then equips one soldier with the
// bought item. The item must have reached the base, so runTheSpeeds has to come first.
void GameScript::equipAnAgent()
{
	// The base's soldiers (the starting squad and the one hired) and its craft.
	const auto base = state->player_bases.begin()->second;
	soldiers.clear();
	// Being owned by the player is not enough: the soldier must be inside the base now, as the
	// alert's pane is later searched for each of them.
	for (const auto &[id, agent] : state->agents)
		if (agent && agent->owner == state->getPlayer() && agent->type &&
		    agent->type->role == AgentType::Role::Soldier && agent->currentBuilding == base->building)
			soldiers.push_back(agent);
	ASSERT_GE(soldiers.size(), 2u) << "no squad at the base";
	for (auto &[id, vehicle] : state->vehicles)
		if (vehicle && vehicle->owner == state->getPlayer() && vehicle->currentBuilding == base->building)
		{
			craft = vehicle;
			break;
		}
	ASSERT_TRUE(craft) << "no craft at the base";
	// The craft has to fly to the aliens' building, so a missing engine is reported here rather
	// than as a flight that does not end.
	ASSERT_TRUE(craft->hasEngine()) << "the craft has no engine";

	SCRIPT_DO(openBaseFromCity());
	auto baseScreen = harness->topAs<BaseScreen>();
	auto screen = openWith<AEquipScreen>(baseScreen->getForm(), "BUTTON_BASE_EQUIPAGENT", 10);
	ASSERT_TRUE(screen);
	frames(2);
	expectDrawn();
	std::shared_ptr<Agent> agent = screen->getSelectedAgents().empty() ? nullptr : screen->getSelectedAgents().front();
	ASSERT_TRUE(agent) << "no agent shown";
	const AEquipScreen::InventoryEntry *entry = nullptr;
	for (const auto &e : screen->getInventoryItems())
		if (e.item && e.item->type.id == boughtItem)
			entry = &e;
	ASSERT_NE(entry, nullptr) << "the bought item is not in the strip";
	// Worked out before the drag, since entry points into the screen's own list, which may change
	// once the item has been taken.
	const auto from = (entry->bounds.p0 + entry->bounds.p1) / 2;
	const size_t before = agent->equipment.size();
	const UString item = boughtItem;
	// The item dropped once on the slot of the paper doll where it goes: a weapon in the free
	// left hand (the soldier's rifle is in his right), anything else in the backpack.
	const auto itemType = state->agent_equipment.findObject(item);
	ASSERT_TRUE(itemType);
	const EquipmentSlotType slotType =
	    itemType->type == AEquipmentType::Type::Weapon ? EquipmentSlotType::LeftHand : EquipmentSlotType::General;
	std::optional<Rect<int>> slot;
	// The first slot of the wanted type in the layout's order is used, and its corner is what the
	// item's position is compared with below.
	for (const auto &cell : agent->listLayoutSlots())
		if (cell.type == slotType && !slot)
			slot = cell.bounds;
	ASSERT_TRUE(slot) << "the soldier's layout has no such slot";
	drag(from, screen->getPaperDoll()->getScreenPositionFromSlotPosition(slot->p0) + Vec2<int>{8, 8});
	ASSERT_EQ(agent->equipment.size(), before + 1) << "the item dropped on its slot was not equipped";
	std::shared_ptr<AEquipment> held;
	for (const auto &e : agent->equipment)
		if (e && e->type.id == item)
			held = e;
	ASSERT_TRUE(held);
	// The count alone would also be right if the item had landed elsewhere, so the slot type and
	// the position are both checked.
	EXPECT_EQ(held->equippedSlotType, slotType) << "the item went into another slot";
	EXPECT_EQ(held->equippedPosition, slot->p0) << "the item is not where it was dropped";
	expectDrawn();
	harness->press(SDLK_ESCAPE);
	frames(3);
	SCRIPT_DO(dismissBoxes());
	SCRIPT_DO(backToCity());
}

// Waits for the alert, puts the whole squad into the craft by one drag and sends it off, ending in
// the city. It depends on the soldiers and craft chosen by equipAnAgent. The 3000 turbo frames
// allowed are 15000 minutes, a little over ten days of the game.
void GameScript::sendTheCraft()
{
	// Turbo until the aliens are found in a building of the city and the alert comes.
	SCRIPT_DO(turboUntil([&] { return static_cast<bool>(harness->topAs<AlertScreen>()); }, 3000));
	auto alert = harness->topAs<AlertScreen>();
	ASSERT_TRUE(alert) << "no alien incursion alert in " << state->gameTime.getTicks() << " ticks";
	alienSite = alert->getBuilding();
	ASSERT_TRUE(alienSite);
	frames(3);
	expectDrawn();
	writePicture("alert");
	std::shared_ptr<AgentAssignment> pane = alert->getAgentAssignment();
	ASSERT_TRUE(pane);
	// The soldiers board the craft: picked in the base's list of people and dragged onto it.
	const auto rowOfAgent = [&](const std::shared_ptr<Agent> &who) {
		// The agent may appear in several places of the pane, so the parent's name is checked to
		// get the row in the list of people.
		return findVisible(pane, [&](const std::shared_ptr<Control> &c) {
			auto parent = c->getParent();
			return parent && parent->Name == "AGENT_LIST" && c->getData<Agent>() == who;
		});
	};
	const auto vehicleRowOf = [&] {
		return findVisible(pane, [&](const std::shared_ptr<Control> &c) {
			auto parent = c->getParent();
			return parent && parent->Name == "VEHICLE_LIST" && c->getData<Vehicle>() == craft;
		});
	};
	// The first row is kept as the place where the drag begins; as that soldier is already picked,
	// the others picked with him come along.
	std::shared_ptr<Control> firstRow;
	for (const auto &soldier : soldiers)
	{
		auto row = rowOfAgent(soldier);
		ASSERT_TRUE(row) << soldier->name << " is not in the alert's pane";
		clickAt(row->resolvedLocation + Vec2<int>{row->Size.x / 2, row->Size.y / 2});
		if (!firstRow)
			firstRow = row;
	}
	EXPECT_EQ(pane->getSelectedAgents().size(), soldiers.size()) << "the soldiers are not picked";
	auto vehicleRow = vehicleRowOf();
	ASSERT_TRUE(vehicleRow) << "the craft is not in the alert's pane";
	drag(firstRow->resolvedLocation + Vec2<int>{firstRow->Size.x / 2, firstRow->Size.y / 2},
	     vehicleRow->resolvedLocation + Vec2<int>{vehicleRow->Size.x / 2, 6});
	// Checked for each soldier, because a drag that carried just the one under the pointer would
	// still put someone on board.
	for (const auto &soldier : soldiers)
		ASSERT_EQ(soldier->currentVehicle.getSp(), craft) << soldier->name << " did not board the craft by the drag";
	// The drop picks the craft they boarded, and its passengers with it.
	EXPECT_EQ(pane->getSelectedVehicles().size(), 1u) << "the craft is not picked";
	EXPECT_EQ(pane->getSelectedAgents().size(), soldiers.size()) << "the soldiers are not picked";
	SCRIPT_DO(clickId(alert->getForm(), "BUTTON_EXTERMINATE"));
	frames(2);
	ASSERT_EQ(harness->top(), city) << "the alert did not send anyone";
	EXPECT_GT(alienSite->pendingInvestigatorCount, 0);
	// The craft may have other missions in its list, such as taking off, so all of them are looked
	// through for the one to this building.
	bool investigates = false;
	for (const auto &m : craft->missions)
		investigates = investigates || (m.type == VehicleMission::MissionType::InvestigateBuilding &&
		                                m.targetBuilding.getSp() == alienSite);
	EXPECT_TRUE(investigates) << "the craft is not on its way";
}

// Flies at the fastest normal speed until the craft reports its arrival and leaves that box open,
// so the next part can choose the answer. At most 6000 frames are run.
void GameScript::awaitTheInvestigation()
{
	harness->press(SDLK_4);
	frames(1);
	std::shared_ptr<MessageBox> box;
	for (int i = 0; i < 6000 && !box; i++)
	{
		frames(1);
		if (harness->top() == city)
			continue;
		// The title decides: "COMMENCE INVESTIGATION" ends the wait, and dismissing it like other
		// boxes would accept the investigation before the script gets to decide.
		auto top = harness->topAs<MessageBox>();
		auto title = top ? top->form()->findControlTyped<Label>("TITLE") : nullptr;
		if (title && title->getText().find("INVESTIGATION") != std::string::npos)
		{
			box = top;
			const auto [boxTitle, text] = boxTexts(box);
			recordBox("box", boxTitle, text);
		}
		else
		{
			// Whatever else the city tells the player on the way.
			SCRIPT_DO(dismissBoxes());
			ASSERT_EQ(harness->top(), city) << "on the way: " << stageName(harness->top());
			// A box or notice may have changed the speed, so it is set again after the
			// interruption.
			if (city->getUpdateSpeed() != 4)
			{
				harness->press(SDLK_4);
				frames(1);
			}
		}
	}
	ASSERT_TRUE(box) << "the craft never arrived";
	frames(2);
	expectDrawn();
}

// Follows awaitTheInvestigation, whose box must still be open. After No the city is expected to be
// paused, so a later part has to set a speed before time goes on.
void GameScript::declineTheInvestigation()
{
	auto box = harness->topAs<MessageBox>();
	ASSERT_TRUE(box);
	SCRIPT_DO(clickId(box->form(), "BUTTON_NO"));
	frames(3);
	ASSERT_EQ(harness->top(), city);
	EXPECT_EQ(city->getUpdateSpeed(), 0);
}

// Records the game as it stands and then saves it through the menus. What it stores, which is the
// view, the picture, the file and the documents, is what loadAgainAndCompare needs.
void GameScript::saveThroughTheMenu()
{
	peakBeforeSaveMegabytes = peakResidentMegabytes();
	ASSERT_EQ(harness->top(), city);
	// Paused before anything is recorded, so that no game time passes between the view, the
	// picture and the save.
	harness->press(SDLK_0);
	frames(2);
	viewBeforeSave = playerView();
	cityBeforeSave = harness->screenshot();
	harness->press(SDLK_ESCAPE);
	auto options = until<InGameOptions>(5);
	ASSERT_TRUE(options) << "no in-game options";
	frames(2);
	expectDrawn();
	auto menu = openWith<SaveMenu>(options->getForm(), "BUTTON_SAVEGAME", 5);
	ASSERT_TRUE(menu);
	frames(2);
	auto list = ScreenHarness::control<ListBox>(menu->getForm(), "LISTBOX_OPTIONS");
	ASSERT_TRUE(list);
	auto slot = list->findControl("NEW_SAVE_SLOT");
	ASSERT_TRUE(slot);
	// The button's id can occur in more than one slot, so the search starts from the new slot when
	// that is a form of its own, and from the menu otherwise.
	clickId(std::dynamic_pointer_cast<Form>(slot) ? std::dynamic_pointer_cast<Form>(slot) : menu->getForm(),
	        "BUTTON_SLOT");
	// The click must have opened the name field; without it the typed text and Return would go to
	// the menu.
	ASSERT_TRUE(menu->getActiveEdit());
	harness->type("Script");
	frames(1);
	harness->press(SDLK_RETURN);
	frames(1);
	// The save runs on a pool thread behind the loading screen; the frames go on meanwhile.
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
	// The wait ends when the loading screen goes, at the deadline, or when the game stops running.
	// The deadline is real time, because the number of frames says nothing about how long the
	// other thread needs.
	while (harness->topAs<LoadingScreen>() && std::chrono::steady_clock::now() < deadline)
		if (!frames(1))
			break;
	ASSERT_FALSE(harness->topAs<LoadingScreen>()) << "the save was still behind the loading screen after two minutes";
	frames(2);
	ASSERT_NE(harness->top(), menu) << "the save did not close the menu";
	// The save is listed under the name typed.
	saveFile.clear();
	for (const auto &listed : SaveManager((scratch / "saves").string()).getSaveList())
		if (listed.getName() == "Script")
			saveFile = listed.getFile();
	ASSERT_FALSE(saveFile.empty()) << "no save listed under the typed name";
	// The game's peak so far; the test's own copy of the save below is not the game's.
	gamePeakMegabytes = peakResidentMegabytes();
	// Written out now because the live state is dropped before the save is loaded, leaving these
	// documents as the record to compare with.
	savedDocumentsDir = savedDocuments(*state, scratch / "compare", "saved");
}

// Leaves by the main menu rather than by ending the harness, so that the game's own way out is
// tested. The screen on top at the start may be the options or the city, depending on where the
// save ended.
void GameScript::quitThroughTheMenus()
{
	if (harness->top() != city)
	{
		auto options = harness->topAs<InGameOptions>();
		ASSERT_TRUE(options) << "after saving: neither the options nor the city";
	}
	else
		harness->press(SDLK_ESCAPE);
	auto options = until<InGameOptions>(5);
	ASSERT_TRUE(options);
	frames(2);
	auto menu = openWith<MainMenu>(options->getForm(), "BUTTON_ABANDONGAME", 5);
	ASSERT_TRUE(menu);
	// Abandoning the game must clear the city and the options away, not just cover them with the
	// menu.
	EXPECT_EQ(harness->stages().size(), 1u);
	frames(2);
	auto quit = ScreenHarness::control<Control>(menu->getForm(), "BUTTON_QUIT");
	ASSERT_TRUE(quit);
	const auto at = ScreenHarness::centreOf(quit);
	// Clicked by hand and not through clickAt, which runs frames after the click and drops their
	// result; here that result tells whether the game quit.
	harness->moveMouse(at.x, at.y);
	frames(1);
	harness->click(at.x, at.y);
	bool stopped = false;
	for (int i = 0; i < 10 && !stopped; i++)
		stopped = !frames(1);
	EXPECT_TRUE(stopped) << "the game did not quit";
}

// Starts the game a second time with the save as an option and compares it in three ways: the
// stored documents, the lines of playerView and the picture of the city.
void GameScript::loadAgainAndCompare()
{
	city.reset();
	craft.reset();
	soldiers.clear();
	alienSite.reset();
	// The extra reference keeps the old state alive while the harness and its screens are torn
	// down. It is dropped before start, so the old and the new game are not in memory together.
	auto saved = state;
	state.reset();
	harness.reset();
	saved.reset();
	start({"--Game.SkipIntro=1", "--Game.Load=" + saveFile.string()});
	harness->push(std::make_shared<BootUp>());
	city = until<CityView>(120);
	ASSERT_TRUE(city) << "the save did not open in the city";
	state = city->getState();
	frames(2);
	expectDrawn();
	const auto loaded = savedDocuments(*state, scratch / "compare", "loaded");
	// An empty result means that no difference was found; otherwise it tells where the first one
	// is.
	EXPECT_EQ(firstDifference(savedDocumentsDir, loaded), "");
	// What the player saw before the save is what he sees after the load.
	const auto view = playerView();
	// Runs to the end of the longer list, so that a line lost or added by the load is compared
	// with "(nothing)". It stops at the first difference, because one extra line would shift all
	// that follow.
	for (size_t i = 0; i < std::max(view.size(), viewBeforeSave.size()); i++)
	{
		const std::string before = i < viewBeforeSave.size() ? viewBeforeSave[i] : "(nothing)";
		const std::string after = i < view.size() ? view[i] : "(nothing)";
		EXPECT_EQ(after, before) << "line " << i << " of what the player sees";
		if (after != before)
			break;
	}
	// The city looks as it did: the same place, the same things (a blinking light or a flight
	// path's dash may differ).
	ASSERT_TRUE(city);
	// The picture before the save was taken with the game paused, so this one is too.
	harness->press(SDLK_0);
	frames(2);
	const auto picture = harness->screenshot();
	ASSERT_TRUE(picture && cityBeforeSave);
	ASSERT_EQ(picture->size, cityBeforeSave->size);
	const size_t all = static_cast<size_t>(picture->size.x) * picture->size.y;
	// At 640 by 480 fewer than 15360 of the 307200 pixels may differ, which is 5 percent.
	EXPECT_LT(differingPixels(cityBeforeSave, picture), all / 20) << "the loaded city looks unlike the saved one";
}

// Has to run after startResearch and before the game passes its next full hour, since it first
// expects no progress at all. The 20 turbo frames allowed are 100 minutes, so a full hour falls
// within them whatever the time at the start.
void GameScript::researchGoesOn()
{
	ASSERT_FALSE(researchedTopic.empty());
	auto topic = state->research.topics.findObject(researchedTopic);
	ASSERT_TRUE(topic);
	EXPECT_EQ(topic->man_hours_progress, 0u) << "the lab worked before a full hour";
	// Labs advance at each full hour of the game.
	SCRIPT_DO(turboUntil([&] { return topic->man_hours_progress > 0; }, 20));
	EXPECT_GT(topic->man_hours_progress, 0u) << topic->name << " made no progress in the lab by "
	                                         << state->gameTime.getTimeString();
	harness->press(SDLK_0);
	frames(2);
}

// Describes the player's side of the game as lines of text, so that two states can be compared
// without sharing any objects. It gives an empty list when there is no state.
std::vector<std::string> GameScript::playerView() const
{
	std::vector<std::string> lines;
	if (!state)
		return lines;
	const auto player = state->getPlayer();
	lines.push_back("balance " + std::to_string(player ? player->balance : 0));
	lines.push_back("time " + std::to_string(state->gameTime.getTicks()) + " " + state->gameTime.getTimeString());
	for (const auto &[id, base] : state->player_bases)
	{
		if (!base)
			continue;
		lines.push_back("base " + id + " in " + base->building.id);
		std::vector<std::string> rooms;
		for (const auto &f : base->facilities)
			if (f)
				rooms.push_back("  facility " + f->type.id + " at " + std::to_string(f->pos.x) + "," +
				                std::to_string(f->pos.y) + " building for " + std::to_string(f->buildTime) +
				                (f->lab ? " lab on " + f->lab->current_project.id + " with " +
				                              std::to_string(f->lab->assigned_agents.size()) + " assigned" :
				                          std::string()));
		// Sorted so that the order in which the base keeps its facilities does not count as a
		// difference.
		std::sort(rooms.begin(), rooms.end());
		lines.insert(lines.end(), rooms.begin(), rooms.end());
		// One character stands for a cell, '#' for a corridor and '.' for none, and '/' ends a
		// row, so "#./" is a row of two.
		std::string cells = "  cells ";
		for (const auto &row : base->corridors)
		{
			for (bool corridor : row)
				cells += corridor ? '#' : '.';
			cells += '/';
		}
		lines.push_back(cells);
		// Items with a count of zero are left out, so an entry that exists but is empty equals one
		// that is missing.
		for (const auto &[item, count] : base->inventoryAgentEquipment)
			if (count > 0)
				lines.push_back("  agent item " + item + " x" + std::to_string(count));
		for (const auto &[item, count] : base->inventoryVehicleEquipment)
			if (count > 0)
				lines.push_back("  vehicle item " + item + " x" + std::to_string(count));
	}
	for (const auto &[id, agent] : state->agents)
		if (agent && agent->owner == player)
			lines.push_back("agent " + id + " " + agent->name + " home " + agent->homeBuilding.id + " in " +
			                agent->currentBuilding.id + " vehicle " + agent->currentVehicle.id);
	// Topics nobody has worked on are left out, which keeps the list short and the first
	// difference easy to read.
	for (const auto &[id, topic] : state->research.topics)
		if (topic && topic->man_hours_progress > 0)
			lines.push_back("research " + id + " " + std::to_string(topic->man_hours_progress) + " of " +
			                std::to_string(topic->man_hours));
	// Positions are rounded to two decimals, so a tiny change in the floating-point value does not
	// show.
	for (const auto &[id, vehicle] : state->vehicles)
		if (vehicle && vehicle->owner == player)
			lines.push_back(fmt::format("craft {} at {:.2f},{:.2f},{:.2f} in {}", id, vehicle->position.x,
			                            vehicle->position.y, vehicle->position.z, vehicle->currentBuilding.id));
	return lines;
}

// Moves the error lines from the shared log into errorLines under the current step. Clearing the
// log keeps a line from being collected twice, and also drops the records of other levels, so a
// part that needs those must read them first.
void GameScript::keepErrorLines()
{
	for (const auto &r : ScreenHarness::log().records())
		if (r.level == LogLevel::Error)
			errorLines.push_back(r.text + "   (in the step \"" + errorStep + "\")");
	ScreenHarness::log().clear();
}

// Collects the last lines first, so that errors logged since the latest step count as well. Lines
// are compared by parts of their text, as the step's name has been added to them.
void GameScript::expectOnlyKnownErrors()
{
	keepErrorLines();
	for (const auto &line : errorLines)
	{
		const auto in = [&](const std::vector<std::string> &known) {
			return std::any_of(known.begin(), known.end(),
			                   [&](const std::string &text) { return line.find(text) != std::string::npos; });
		};
		const bool known = in(knownSyntheticCdErrors) || in(knownHarnessErrors);
		EXPECT_TRUE(known) << "an Error line: " << line;
	}
}

// The value is in kB after the label: "VmHWM: 409600 kB" gives 400. stoul skips the blanks before
// the number and stops at the unit. Without such a line the result is 0.
size_t GameScript::peakResidentMegabytes()
{
	std::ifstream status("/proc/self/status");
	std::string line;
	while (std::getline(status, line))
		if (line.rfind("VmHWM:", 0) == 0)
			return std::stoul(line.substr(6)) / 1024;
	return 0;
}

// The file counts in pages, the total size first and the resident part second: 25600 resident
// pages of 4096 bytes are 100 MB.
size_t GameScript::residentMegabytes()
{
	std::ifstream statm("/proc/self/statm");
	size_t pages = 0, resident = 0;
	statm >> pages >> resident;
	return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

void GameScript::reportFrameTimes() const
{
	if (!frameReportWanted())
		return;
	// Takes its own copy of the times, so sorting does not disturb the recorded order. With 200
	// times, 99 gives index 198, and 100 gives 200, which is cut to the last index 199 and so
	// yields the maximum.
	const auto percentile = [](std::vector<double> times, size_t per100) {
		if (times.empty())
			return 0.0;
		std::sort(times.begin(), times.end());
		return times[std::min(times.size() - 1, (times.size() * per100) / 100)];
	};
	std::printf("frame times on %s in a %d x %d window, in ms: wall time per finished frame (the drawing "
	            "waited for) and the main thread's CPU time; steady: a screen's frames after its first two on "
	            "top, whose p99 has the aim of 16.7 ms; opening: those first two, aim 100 ms\n",
	            GetParam(), harness ? harness->framework().windowSize().x : 0,
	            harness ? harness->framework().windowSize().y : 0);
	std::printf("%-28s %7s %9s %9s %9s %9s %10s %9s  %s\n", "screen", "frames", "wall p50", "wall p99", "cpu p99",
	            "steady", "opening", "worst", "aims (steady p99, opening max)");
	std::printf("%-28s %7s %9s %9s %9s %9s %10s %9s\n", "", "", "", "", "", "wall p99", "wall max", "wall");
	for (const auto &[screen, t] : frameTimes)
	{
		// With no steady frame this is 0.0, which would read as an aim met, so the last column
		// tests for the empty list first.
		const double steadyP99 = percentile(t.steadyWall, 99);
		const double openingMax = percentile(t.opening, 100);
		std::printf("%-28s %7zu %9.2f %9.2f %9.2f %9.2f %10.2f %9.2f  %s, %s\n", screen.c_str(), t.wall.size(),
		            percentile(t.wall, 50), percentile(t.wall, 99), percentile(t.cpu, 99), steadyP99, openingMax,
		            percentile(t.wall, 100),
		            t.steadyWall.empty() ? "no steady frame" : (steadyP99 <= 16.7 ? "met" : "missed"),
		            t.opening.empty() ? "no opening" : (openingMax <= 100.0 ? "met" : "missed"));
	}
	std::printf("worst frame: %.2f ms on %s\n", worstFrame, worstScreen.c_str());
	for (const auto &[name, megabytes] : residentAfterStep)
		std::printf("resident after \"%s\": %zu MB\n", name.c_str(), megabytes);
	// Still zero when the script did not get as far as the save, and then there is no peak to
	// report.
	if (peakBeforeSaveMegabytes == 0)
		return;
	std::printf("peak RSS of the game from the start to the save menu: %zu MB (aim < 600 MB: %s)\n",
	            peakBeforeSaveMegabytes, peakBeforeSaveMegabytes < 600 ? "met" : "missed");
	std::printf("peak RSS of the game from the start through the save: %zu MB (aim < 600 MB: %s)\n", gamePeakMegabytes,
	            gamePeakMegabytes < 600 ? "met" : "missed");
	std::printf("peak RSS of the test over the whole script (with its copies of the save and the game loaded "
	            "again): %zu MB\n",
	            peakResidentMegabytes());
}

} // namespace Vantorel::TestSupport
