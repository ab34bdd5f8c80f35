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
#include <optional>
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
class BattleUnit;
class BattleView;
class Building;
class CityView;
class Form;
class GameState;
class MessageBox;
class RGBImage;
class ScrollBar;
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

// A message box or notification the script may answer: a part of its title or text, and why
// the game shows it on the script's way. Any other box fails the step that met it.
struct ExpectedBox
{
	std::string part;
	std::string reason;
};
extern const std::vector<ExpectedBox> expectedBoxes;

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
	// A player's moves, each at points inside the window (one outside fails, and is not made).
	void clickAt(Vec2<int> at, int button = 1);
	void clickId(const std::shared_ptr<Form> &form, const UString &id);
	void drag(Vec2<int> from, Vec2<int> to);
	// Clicks the scroll bar's track until the row lies inside the list.
	void scrollIntoView(const std::shared_ptr<Control> &list, const std::shared_ptr<ScrollBar> &bar,
	                    const std::shared_ptr<Control> &row);
	// Whether the point is inside the window; a failure when not.
	bool insideTheWindow(Vec2<int> at) const;
	// Clicks the button of the campaign options over the difficulty menu.
	void clickOptionsButton(const UString &id);
	// OK (or Yes) on every message box on top, Resume on every notification, each recorded by
	// recordBox first.
	void dismissBoxes();
	// Keeps the box's title and text, and fails the step when expectedBoxes has no part of them.
	void recordBox(const std::string &kind, const UString &title, const UString &text);
	// The title and text of the message box (empty for none).
	static std::pair<UString, UString> boxTexts(const std::shared_ptr<MessageBox> &box);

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
	// The debriefing's score shown, and its OK back to the city.
	void leaveTheDebriefing();
	// From the city: a skirmish on an alien craft's map chosen in the in-game options, its squad
	// shown on the equipment screen, fought in turns to its end, and the city again.
	void playASkirmishInTurns();
	// The battle on the battle screen fought by the player's orders until its debriefing; what
	// its end was is kept in battleEnd.
	void fightToTheEnd(const std::shared_ptr<BattleView> &view);
	// One round of a player's orders: each soldier picked by a click on him and turned on the
	// nearest alien he sees (a right click, or in real time the hand's fire mode and a click),
	// or sent towards what the squad has not seen.
	void giveOrders(BattleView &view);
	// Where the unit's picture of the kind ("unit_alien", "unit_human") is drawn, found by its
	// colour in the window's pixels around its place; none when it does not show.
	std::optional<Vec2<int>> drawnPictureOf(BattleView &view, const BattleUnit &unit, const std::string &kind);
	// The camera brought over the place by middle clicks on the map.
	void centreCameraOn(BattleView &view, Vec3<float> position);
	// The battle ended by fire: won with every alien down, or lost with every soldier down, no
	// side fled, the player's fire orders taken and an alien hurt by a player's shot.
	void expectEndedByFire();
	struct BattleEnd
	{
		std::string text;
		bool playerWon = false, retreated = false;
		int aliensStanding = 0, soldiersStanding = 0;
		int shotsOrdered = 0, ordersRefused = 0, aliensHurtByPlayer = 0;
	} battleEnd;
	void saveThroughTheMenu();
	void quitThroughTheMenus();
	void loadAgainAndCompare();
	// In the loaded game: turbo to the next full hour, where the lab's topic makes progress.
	void researchGoesOn();
	// Every Error line of the script (the log is cleared when a harness starts) against the known ones.
	void expectOnlyKnownErrors();
	// Moves the log's Error lines into errorLines and clears the log.
	void keepErrorLines();
	// With VANTOREL_GAME_FRAME_TIMES set: the frame times per screen (wall time of finished frames and
	// CPU time) and the peak RSS.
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
	// The topic the lab took up.
	UString researchedTopic;
	std::vector<UString> notices;
	// Every box the script met: its step, its kind ("box" or "notice"), its title and its text.
	struct BoxMet
	{
		std::string step, kind, title, text;
	};
	std::vector<BoxMet> boxesMet;
	std::vector<std::string> errorLines;
	std::string errorStep = "start-up";
	std::filesystem::path saveFile;
	std::filesystem::path savedDocumentsDir;
	// What a player sees of the campaign, in lines ("balance 103000", "base X: facility T at 2,3
	// built in 0", ...), taken in the city before the save and after the load; and the city then.
	std::vector<std::string> playerView() const;
	std::vector<std::string> viewBeforeSave;
	std::shared_ptr<RGBImage> cityBeforeSave;

  private:
	int stepNumber = 0;
	bool failed = false;
	// A screen's frames: wall and CPU times of all of them and of the steady ones, and the wall
	// times of its opening frames (the first two of each time it came on top).
	struct FrameTimes
	{
		std::vector<double> cpu, wall, steadyCpu, steadyWall, opening;
	};
	std::map<std::string, FrameTimes> frameTimes;
	std::vector<std::pair<std::string, size_t>> residentAfterStep;
	const Stage *lastTop = nullptr;
	int framesOnTop = 0;
	size_t gamePeakMegabytes = 0;
	size_t peakBeforeSaveMegabytes = 0;
	std::string worstScreen;
	double worstFrame = 0.0;
};

} // namespace Vantorel::TestSupport
