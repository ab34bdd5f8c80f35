#pragma once

// The fixture of the whole-game script: the screen harness on the extracted synthetic CD with
// the renderer of the test's parameter, the script's steps (each names itself and leaves its
// screenshot when it fails), the frame clock that times every frame by the screen on top, and
// the moves of a player (clicks on controls, drags, keys) the steps are made of.
#include "framework/stage.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/city/facility.h"
#include "support/screen_harness.h"
#include "support/tempdir.h"
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

// Runs a helper of the script and leaves the calling function when it failed fatally (an
// assertion in a helper returns from the helper only).
#define SCRIPT_DO(call)                                                                                          \
	do                                                                                                           \
	{                                                                                                            \
		call;                                                                                                    \
		if (::testing::Test::HasFatalFailure())                                                                  \
			return;                                                                                              \
	} while (false)

namespace Vantorel
{
class Agent;
class Building;
class CityView;
class Form;
class GameState;
class RGBImage;
class StartingBaseEditor;
class Vehicle;
} // namespace Vantorel

namespace Vantorel::TestSupport
{

// The Error lines the synthetic CD is known to provoke over the script, each with its reason;
// any other Error line fails the script.
extern const std::vector<std::string> knownSyntheticCdErrors;
// Those the test's own set-up provokes (not the game's).
extern const std::vector<std::string> knownHarnessErrors;

class GameScript : public ::testing::TestWithParam<const char *>
{
  protected:
	void SetUp() override;
	void TearDown() override;

	// A harness on the extracted data with the base mod, the renderer of the parameter and the
	// options; the log cleared.
	void start(const std::vector<std::string> &options);

	// Runs one step of the script unless an earlier one failed; a step that fails is named in
	// the failure and its screenshot written as "<renderer>-<n>-<name>.png".
	void step(const std::string &name, const std::function<void()> &body);

	// Frames of the main loop, each timed by the screen on top; false when the stack emptied.
	bool frames(int n = 1);
	// Steps until the top stage is a T (at most `seconds` of wall time).
	template <typename T> std::shared_ptr<T> until(double seconds)
	{
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
		while (std::chrono::steady_clock::now() < deadline)
		{
			if (auto top = harness->topAs<T>())
				return top;
			if (!frames(1))
				break;
		}
		return harness->topAs<T>();
	}

	// Clicks the control of the form and steps until a T is on top; empty, with a failure, when
	// none came.
	template <typename T> std::shared_ptr<T> openWith(const std::shared_ptr<Form> &form, const UString &id,
	                                                 double seconds = 10)
	{
		clickId(form, id);
		if (::testing::Test::HasFatalFailure())
			return nullptr;
		auto opened = until<T>(seconds);
		if (!opened)
			ADD_FAILURE() << id << " opened no " << typeid(T).name() << " but " << stageName(harness->top());
		return opened;
	}
	// A player's moves.
	void clickAt(Vec2<int> at, int button = 1);
	void clickId(const std::shared_ptr<Form> &form, const UString &id);
	void drag(Vec2<int> from, Vec2<int> to);
	// Clicks the button of the campaign options over the difficulty menu.
	void clickOptionsButton(const UString &id);
	// OK (or Yes) on every message box on top, Resume on every notification (their texts kept).
	void dismissBoxes();

	// The window was drawn: enough of it is not black and it has at least that many colours.
	void expectDrawn(size_t minimumColours = 4);
	static size_t differingPixels(const std::shared_ptr<RGBImage> &a, const std::shared_ptr<RGBImage> &b);
	// In the pictures mode: the last frame as "<name>.png" in the pictures directory.
	void writePicture(const std::string &name);

	// Steps of the script.
	void layOutByHand(StartingBaseEditor &editor);
	void buildAFacility();
	// On the base screen: one soldier and one physicist hired through the recruit screen.
	void hireStaff();
	void startResearch();
	void buyAnItem();
	void runTheSpeeds();
	void equipAnAgent();
	// Turbo until the alien incursion alert; the soldiers dragged into the craft in its pane,
	// the craft picked and sent.
	void sendTheCraft();
	void awaitTheInvestigation();
	void declineTheInvestigation();
	// The battle's steps: briefing, pre-start, the battle fought to its end, the debriefing and
	// the city again.
	void playTheBattle();
	void saveThroughTheMenu();
	void quitThroughTheMenus();
	void loadAgainAndCompare();
	// Every Error line of the script (the log is cleared when a harness starts) against the known ones.
	void expectOnlyKnownErrors();
	// Moves the log's Error lines into errorLines and clears the log.
	void keepErrorLines();
	// With VANTOREL_GAME_FRAME_TIMES set: the frame times per screen and the peak RSS.
	void reportFrameTimes() const;
	// The resident memory of the process now.
	static size_t residentMegabytes();
	// The peak resident memory of the process since the test began.
	static size_t peakResidentMegabytes();

	// The class name of the stage (for messages and the frame times).
	static std::string stageName(const std::shared_ptr<Stage> &stage);
	// The player's base and its building.
	std::shared_ptr<Building> baseBuilding() const;
	// Turbo in the city until done() holds (checked before anything on top is closed) or the
	// frames run out; what comes up over the city meanwhile is answered and closed.
	void turboUntil(const std::function<bool()> &done, int maxFrames);
	// Opens the base screen from the city.
	void openBaseFromCity();
	// Escape until the city is on top again.
	void backToCity();

	std::unique_ptr<ScreenHarness> harness;
	TempDir scratch;
	std::shared_ptr<CityView> city;
	std::shared_ptr<GameState> state;
	UString chosenSite;
	std::shared_ptr<Vehicle> craft;
	std::vector<std::shared_ptr<Agent>> soldiers;
	std::shared_ptr<Building> alienSite;
	UString boughtItem;
	std::vector<UString> notices;
	std::vector<std::string> errorLines;
	std::string errorStep = "start-up";
	std::filesystem::path saveFile;
	std::filesystem::path savedDocumentsDir;

  private:
	int stepNumber = 0;
	bool failed = false;
	std::map<std::string, std::vector<double>> frameTimes;
	std::map<std::string, std::vector<double>> steadyFrameTimes;
	std::vector<std::pair<std::string, size_t>> residentAfterStep;
	const Stage *lastTop = nullptr;
	int framesOnTop = 0;
	size_t gamePeakMegabytes = 0;
	size_t peakBeforeSaveMegabytes = 0;
	std::string worstScreen;
	double worstFrame = 0.0;
};

} // namespace Vantorel::TestSupport
