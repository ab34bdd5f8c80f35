// The screens into and out of battle under Xvfb on the project's forms: the briefing waiting
// for its battle (buttons hidden, keys doing nothing), then real time or turns; a battle that
// was not made taking the player back with a notice; the turn-based question box's answers;
// the debriefing's score rows and promotions.
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "framework/framework.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/battle/battlebriefing.h"
#include "game/ui/battle/battledebriefing.h"
#include "game/ui/battle/battleprestart.h"
#include "game/ui/battle/battleturnbasedconfirmbox.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/messagebox.h"
#include "support/classic_formats.h"
#include "support/screen_harness.h"
#include <SDL_keycode.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{
using TestSupport::ScreenHarness;
using TestSupport::ScreenTest;

// Gives each test a state with just a player and an alien organisation, on top of the window
// harness. Tests put stages on the harness, step it so that queued commands and input take effect,
// then look at the top stage, the form's controls and the state.
class BattleEntryScreens : public ScreenTest
{
  protected:
	// Shared, since the screens are handed this same pointer; what they change in it, such as the
	// battle's mode, is what the tests read back.
	std::shared_ptr<GameState> state = std::make_shared<GameState>();

	void SetUp() override
	{
		ScreenTest::SetUp();
		// A skip in the base's SetUp returns only from that function, so it has to be asked about
		// here before going on.
		if (IsSkipped())
			return;
		for (const char *id : {"ORG_PLAYER", "ORG_ALIEN"})
			state->organisations[id] = std::make_shared<Organisation>();
		state->getPlayerRef() = StateRef<Organisation>(state.get(), UString("ORG_PLAYER"));
		state->getAliensRef() = StateRef<Organisation>(state.get(), UString("ORG_ALIEN"));
	}
	void TearDown() override
	{
		// Runs before the base's TearDown, while the harness is still at hand. The null check
		// covers a test that never got one.
		if (HasFailure() && harness)
			harness->printFailureContext();
		ScreenTest::TearDown();
	}
	// A missing label gives an empty string, so a comparison with a real text fails with a message
	// instead of dereferencing null.
	UString labelText(const std::shared_ptr<Form> &form, const char *id)
	{
		auto label = ScreenHarness::control<Label>(form, id);
		return label ? label->getText() : UString();
	}
	// Writes a one-colour PCX picture into the scratch data directory.
	void writePicture(const std::string &path, unsigned width, unsigned height, Colour colour)
	{
		const auto file = harness->scratchDataDir() / path;
		std::filesystem::create_directories(file.parent_path());
		// The wanted colour is entry 1 of the palette, after black at entry 0, and the picture is
		// made with the value 1.
		const auto bytes = TestSupport::encodePcx(TestSupport::IndexedPicture(width, height, 1),
		                                          {Colour(0, 0, 0, 255), colour});
		// Binary mode keeps the bytes unaltered on platforms that translate line ends. The stream
		// is a temporary, so the file is flushed and closed at the end of this statement, before a
		// screen can read it.
		std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
		                                            static_cast<std::streamsize>(bytes.size()));
	}
};

// Walks one briefing through both of its phases. The promise stands in for the work of building
// the battle, so the test decides on which step the waiting ends.
TEST_F(BattleEntryScreens, TheBriefingWaitsForItsBattleThenReturnStartsItInRealTime)
{
	// Must be written before the briefing is made, so that the picture is there to load. At 320 by
	// 240 it fills its place exactly: from x = 8 to 8 + 319 = 327 and from y = 52 to 52 + 239 =
	// 291.
	writePicture("ordaxis3/tacdata/brief3.pcx", 320, 240, Colour(200, 40, 40, 255));
	std::promise<void> built;
	auto briefing = std::make_shared<BattleBriefing>(state, state->getAliens(), "VEHICLE_UFO", false, false,
	                                                 built.get_future().share());
	harness->push(briefing);
	harness->step(2);
	const auto form = briefing->getForm();
	ASSERT_TRUE(form);
	EXPECT_EQ(labelText(form, "TEXT_BRIEFING"),
	          "You must lorem ipisum etc. (Here be briefing text) (Text: UFO Assault)");
	EXPECT_EQ(labelText(form, "TEXT_DATE"),
	          state->gameTime.getLongDateString() + "      " + state->gameTime.getShortTimeString());
	// The picture fills the briefing image's place (8, 52) … (327, 291).
	const auto inPicture = harness->pixel(100, 150);
	EXPECT_EQ(inPicture.r, 200);
	EXPECT_EQ(inPicture.g, 40);
	EXPECT_EQ(inPicture.b, 40);
	auto realTime = ScreenHarness::control<GraphicButton>(form, "BUTTON_REAL_TIME");
	auto turnBased = ScreenHarness::control<GraphicButton>(form, "BUTTON_TURN_BASED");
	ASSERT_TRUE(realTime && turnBased);
	EXPECT_FALSE(realTime->Visible);
	EXPECT_FALSE(turnBased->Visible);
	// Not built yet: the keys and a click where the button will be do nothing.
	state->current_battle = std::make_shared<Battle>();
	// Starting from turn-based makes a change to real time visible: if Return acted too early the
	// mode check below would fail, and the later change can only come from the accepted key.
	state->current_battle->setMode(Battle::Mode::TurnBased);
	for (auto key : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE})
	{
		harness->press(key);
		harness->step(2);
	}
	harness->clickControl(realTime);
	harness->step(2);
	EXPECT_EQ(harness->top(), briefing);
	EXPECT_EQ(state->current_battle->mode, Battle::Mode::TurnBased);
	// Built: both buttons show from the next frame; Return chooses real time.
	built.set_value();
	harness->step(2);
	// The controls fetched earlier are the same objects, so their visibility can be read again
	// without another lookup.
	EXPECT_TRUE(briefing->isReady());
	EXPECT_TRUE(realTime->Visible);
	EXPECT_TRUE(turnBased->Visible);
	harness->press(SDLK_RETURN);
	harness->step(3);
	EXPECT_EQ(state->current_battle->mode, Battle::Mode::RealTime);
	ASSERT_TRUE(harness->topAs<BattlePreStart>());
	EXPECT_EQ(harness->stages().size(), 1u) << "the pre-start screen replaced every stage";
}

// Both routes to a turn-based battle must end alike, in the mode set and in the pre-start screen
// on top.
TEST_F(BattleEntryScreens, SpaceOrTheTurnBasedButtonStartsTheBattleTurnBased)
{
	harness->push(std::make_shared<MainMenu>());
	for (bool byKey : {true, false})
	{
		SCOPED_TRACE(byKey ? "Space" : "click");
		// A new battle each round, so that the mode set by the key cannot pass for one set by the
		// click. The promise is also made anew, since it can be fulfilled only once.
		state->current_battle = std::make_shared<Battle>();
		std::promise<void> built;
		// Fulfilled before the briefing exists, so there is no waiting phase to step through.
		built.set_value();
		auto briefing = std::make_shared<BattleBriefing>(state, state->getAliens(), "VEHICLE_UFO", false, false,
		                                                 built.get_future().share());
		// The command is only queued here; the stack changes during the steps that follow.
		// ReplaceAll also clears the pre-start screen left by the first round.
		harness->framework().queueStageCommand(StageCmd(StageCmd::Command::ReplaceAll, briefing));
		harness->step(3);
		ASSERT_EQ(harness->top(), briefing);
		if (byKey)
			harness->press(SDLK_SPACE);
		else
			harness->clickControl(ScreenHarness::control<GraphicButton>(briefing->getForm(), "BUTTON_TURN_BASED"));
		harness->step(3);
		EXPECT_EQ(state->current_battle->mode, Battle::Mode::TurnBased);
		EXPECT_TRUE(harness->topAs<BattlePreStart>());
	}
}

TEST_F(BattleEntryScreens, TheBriefingReadsItsInputsAtOnceButBuildsTheBattleOnlyOnceItIsOnTheStack)
{
	harness->push(std::make_shared<MainMenu>());
	// Atomic, so the count may be raised on a different thread from the one that checks it. The
	// callback refers to this local and to the fixture, so the test must see it finish before
	// returning.
	std::atomic<int> built{0};
	auto briefing = makeBattleBriefing(state, "VEHICLE_UFO", false, false, [this, &built] {
		state->current_battle = std::make_shared<Battle>();
		built++;
	});
	ASSERT_TRUE(briefing);
	// The text can be read straight after creation, before the briefing has been on the stack or
	// any battle exists.
	EXPECT_EQ(briefing->getContent().text, "You must lorem ipisum etc. (Here be briefing text) (Text: UFO Assault)");
	// Frames pass with the briefing held but not shown. The count staying at 0 proves that being
	// on the stack, not the passing of frames, sets off the building.
	harness->step(3);
	EXPECT_EQ(built, 0) << "the battle was built before the briefing was shown";
	EXPECT_FALSE(briefing->isReady());
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::ReplaceAll, briefing));
	// Waits for readiness up to a limit instead of stepping a fixed number of times, as the test
	// does not fix when the building ends.
	ASSERT_TRUE(harness->stepUntil([&] { return briefing->isReady(); }, 10));
	EXPECT_EQ(built, 1);
	EXPECT_TRUE(ScreenHarness::control<GraphicButton>(briefing->getForm(), "BUTTON_REAL_TIME")->Visible);
	// Without a battle to build there is no briefing.
	EXPECT_FALSE(makeBattleBriefing(state, "VEHICLE_UFO", false, false, nullptr));
}

// Building can fail in two ways: the work ends normally but leaves no current battle, or it throws
// and the future carries the exception. Both must lead to the same notice.
TEST_F(BattleEntryScreens, ABattleThatWasNotMadeNeverGetsItsModeAndThePlayerIsToldAndTakenBack)
{
	struct Case
	{
		const char *name;
		bool throws;
	} cases[] = {{"refused", false}, {"failed", true}};
	harness->push(std::make_shared<MainMenu>());
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		// The "refused" round depends on this: the promise is fulfilled while the state holds no
		// battle.
		state->current_battle.reset();
		std::promise<void> built;
		if (c.throws)
			built.set_exception(std::make_exception_ptr(std::runtime_error("no map")));
		else
			built.set_value();
		auto briefing = std::make_shared<BattleBriefing>(state, state->getAliens(), "BUILDING_X", true, false,
		                                                 built.get_future().share());
		harness->framework().queueStageCommand(StageCmd(StageCmd::Command::ReplaceAll, briefing));
		harness->step(4);
		// Either half alone is allowed; what must not happen is a briefing that is ready and still
		// on top, as its buttons would then start a battle that does not exist.
		EXPECT_FALSE(briefing->isReady() && harness->top() == briefing);
		ASSERT_EQ(harness->topMessageBoxLabel(), "BATTLE UNAVAILABLE");
		// This state has no city: the player goes back to the main menu under the notice.
		const auto stages = harness->stages();
		// Exactly the menu and the notice over it: the briefing is gone, so closing the notice
		// cannot lead back to it.
		ASSERT_EQ(stages.size(), 2u);
		EXPECT_TRUE(std::dynamic_pointer_cast<MainMenu>(stages.front()));
		EXPECT_FALSE(state->current_battle);
		// Return closes the notice and leaves the menu beneath as the top stage.
		harness->press(SDLK_RETURN);
		harness->step(2);
		EXPECT_TRUE(harness->topAs<MainMenu>());
	}
}

// Each answer must take the box off the stack and run its own callback once, leaving the other
// alone.
TEST_F(BattleEntryScreens, TheTurnBasedQuestionPopsAndCallsTheAnswersCallbackOnly)
{
	int yes = 0, no = 0;
	auto below = std::make_shared<MainMenu>();
	harness->push(below);
	// The callbacks refer to the two counters above, so those must outlive the box's use.
	auto box = std::make_shared<BattleTurnBasedConfirmBox>(
	    "Execute remaining movement orders for this unit?", [&] { yes++; }, [&] { no++; });
	ASSERT_TRUE(box->getForm());
	EXPECT_EQ(labelText(box->getForm(), "MESSAGE"), "Execute remaining movement orders for this unit?");
	struct Case
	{
		const char *button;
		// These are running totals, not counts for one click: OK gives 1 and 0, Cancel then 1 and
		// 1, and the second OK 2 and 1. A callback run twice, or the wrong one, breaks the row.
		int yes, no;
	} cases[] = {{"BUTTON_OK", 1, 0}, {"BUTTON_CANCEL", 1, 1}, {"BUTTON_OK", 2, 1}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.button);
		// The same box, pushed again each time.
		harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Push, box));
		harness->step(2);
		ASSERT_EQ(harness->top(), box);
		// Looked up as the general Control type, which is all a click needs and which fits the
		// buttons and the message alike.
		harness->clickControl(ScreenHarness::control<Control>(box->getForm(), c.button));
		harness->step(2);
		EXPECT_EQ(harness->top(), below);
		EXPECT_EQ(yes, c.yes);
		EXPECT_EQ(no, c.no);
	}
	// Empty callbacks are skipped; a click on the message itself does nothing.
	auto empty = std::make_shared<BattleTurnBasedConfirmBox>("Question", nullptr, nullptr);
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Push, empty));
	harness->step(2);
	harness->clickControl(ScreenHarness::control<Control>(empty->getForm(), "MESSAGE"));
	harness->step(2);
	EXPECT_EQ(harness->top(), empty);
	// The box still closes when the answer has no callback, so null means "do nothing more", not
	// "stay open".
	harness->clickControl(ScreenHarness::control<Control>(empty->getForm(), "BUTTON_CANCEL"));
	harness->step(2);
	EXPECT_EQ(harness->top(), below);
}

// Checks the figures against a worked example and gives the form more promotions than it can show,
// so the overflow has to be dropped in an orderly way.
TEST_F(BattleEntryScreens, TheDebriefingShowsTheScoreRowsAndAsManyPromotionsAsTheFormHasLines)
{
	state->current_battle = std::make_shared<Battle>();
	// A reference into the battle held by the state, so that battle has to stay alive until the
	// last check of the score's text.
	auto &score = state->current_battle->score;
	score.combatRating = 120;
	score.casualtyPenalty = -20;
	score.friendlyFire = -7;
	score.liveAlienCaptured = 15;
	score.equipmentCaptured = 30;
	score.equipmentLost = -5;
	// Ten promotions for the form's eight lines.
	for (int i = 1; i <= 10; i++)
	{
		// The number goes into the ids and the name. As text, BATTLEUNIT_10 sorts before
		// BATTLEUNIT_2, so the lines expected below come out in counting order only if the
		// promotion list is followed.
		const UString n = format("{0}", i);
		auto agent = std::make_shared<Agent>();
		agent->name = "Agent " + n;
		agent->rank = Rank::Squaddie;
		state->agents["AGENT_" + n] = agent;
		auto unit = std::make_shared<BattleUnit>();
		unit->agent = StateRef<Agent>(state.get(), "AGENT_" + n);
		state->current_battle->units["BATTLEUNIT_" + n] = unit;
		state->current_battle->unitsPromoted.push_back(StateRef<BattleUnit>(state.get(), "BATTLEUNIT_" + n));
	}
	// Cleared before the debriefing is constructed, so that the log checks at the end see what
	// this screen wrote, from its constructor on.
	ScreenHarness::log().clear();
	auto debriefing = std::make_shared<BattleDebriefing>(state);
	harness->push(debriefing);
	harness->step(2);
	const auto form = debriefing->getForm();
	ASSERT_TRUE(form);
	// Leadership bonus (120 - 7 + 15) × (3 × -20 + 100) / 100 = 51; the total adds every counter
	// but friendly fire: 51 + 120 - 20 + 15 + 30 - 5 = 191.
	struct Row
	{
		const char *id;
		const char *text;
	} rows[] = {
	    {"TEXT_SCORE_COMBAT_RATING", "120"},     {"TEXT_SCORE_CASUALTY_PENALTY", "-20"},
	    {"TEXT_SCORE_LEADERSHIP_BONUS", "51"},   {"TEXT_SCORE_LIVE_ALIENS_CAPTURED", "15"},
	    {"TEXT_SCORE_EQUIPMENT_CAPTURED", "30"}, {"TEXT_SCORE_EQUIPMENT_LOST", "-5"},
	    {"TEXT_SCORE_TOTAL", "191"},
	};
	// The bonus works out as 128 × 40 / 100 = 51.2 and is shown as the whole number 51. The
	// expected figures all differ, so a value put in the wrong row is noticed.
	for (const auto &row : rows)
		EXPECT_EQ(labelText(form, row.id), row.text) << row.id;
	EXPECT_EQ(labelText(form, "TEXT_MISSION_PERFORMANCE"), score.getText());
	// Without this, a missing label and an empty rating would compare equal in the check above.
	EXPECT_FALSE(score.getText().empty());
	for (int i = 1; i <= 8; i++)
		EXPECT_EQ(labelText(form, format("PROMOTION_{0}", i).c_str()),
		          format("Agent {0} promoted to Squaddie", i));
	// Ten promotions less the eight shown leaves two, and the log states how many were left out.
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Info, "2 of 10 promotions"));
	// Stopping at the form's last line means never asking for a ninth, which would show up as an
	// error naming it.
	EXPECT_FALSE(ScreenHarness::log().contains(LogLevel::Error, "PROMOTION_9"));
}

// The plainest debriefing: a new battle with no scores and nobody promoted. The bonus is then 0 ×
// 100 / 100 = 0, which leaves the total at 0 too.
TEST_F(BattleEntryScreens, ADebriefingWithoutPromotionsLeavesThePromotionLinesAsTheFormHasThem)
{
	state->current_battle = std::make_shared<Battle>();
	auto debriefing = std::make_shared<BattleDebriefing>(state);
	harness->push(debriefing);
	harness->step(1);
	for (int i = 1; i <= 8; i++)
		EXPECT_EQ(labelText(debriefing->getForm(), format("PROMOTION_{0}", i).c_str()), "");
	EXPECT_EQ(labelText(debriefing->getForm(), "TEXT_SCORE_TOTAL"), "0");
}

} // namespace
} // namespace Vantorel
