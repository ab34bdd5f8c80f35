// The city screen under Xvfb on the project's forms: construction, the speeds over frames, the
// tabs and the prompt states, the pruning of selections, the order in which events are handed
// on, and screenshots of a small city in both view modes.
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/radiobutton.h"
#include "forms/ticker.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/organisation.h"
#include "game/state/city/projectile.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/messagebox.h"
#include "support/city_text.h"
#include "support/screen_harness.h"
#include <SDL_keycode.h>
#include "game/ui/city/weeklyfundingscreen.h"
#include "game/ui/general/ingameoptions.h"
#include <gtest/gtest.h>
#include <memory>

namespace Vantorel
{
namespace
{
using TestSupport::ScreenHarness;

// The colours the fixture city's parts are drawn in.
const Colour GroundColour(40, 160, 40, 255);
const Colour BlockColour(200, 60, 200, 255);

class CityViewTest : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		harness = std::make_unique<ScreenHarness>(TestSupport::ScreenHarnessOptions{{}, {}, harnessOptions()});
		// Ground on level 0 and one block on level 1 in the middle of a 9 x 9 city.
		std::string ground, upper;
		for (int y = 0; y < 9; y++)
		{
			ground += "#########\n";
			upper += y == 4 ? "....A....\n" : ".........\n";
		}
		text = TestSupport::cityFromText({ground, upper});
		state = text.state;
		state->current_city = StateRef<City>(state.get(), text.city->id);
		state->city_common_image_list = std::make_shared<CityCommonImageList>();
		addOrganisation("ORG_PLAYER");
		addOrganisation("ORG_ALIEN");
		state->getPlayerRef() = StateRef<Organisation>(state.get(), "ORG_PLAYER");
		state->getAliensRef() = StateRef<Organisation>(state.get(), "ORG_ALIEN");
		for (auto &[id, type] : state->scenery_tile_types)
		{
			const bool block = text.partAt({4, 4, 1}) && text.partAt({4, 4, 1})->type.id == id;
			type->sprite = std::make_shared<RGBImage>(Vec2<unsigned>{64u, 32u}, block ? BlockColour : GroundColour);
			type->strategySprite =
			    std::make_shared<RGBImage>(Vec2<unsigned>{8u, 8u}, block ? BlockColour : GroundColour);
			type->imageOffset = {32, 16};
		}
		text.city->cityViewScreenCenter = {4.5f, 4.5f, 1.0f};
	}
	void TearDown() override { harness.reset(); }
	// The options of the screen (renderer, window size): the harness's own by default.
	virtual std::vector<std::string> harnessOptions() const { return {}; }

	void addOrganisation(const UString &id)
	{
		auto org = std::make_shared<Organisation>();
		org->name = id;
		state->organisations[id] = org;
	}
	sp<Vehicle> addVehicle(const UString &id, const UString &owner, const UString &city)
	{
		auto v = std::make_shared<Vehicle>();
		v->owner = StateRef<Organisation>(state.get(), owner);
		v->city = StateRef<City>(state.get(), city);
		v->health = 10;
		state->vehicles[id] = v;
		return v;
	}
	sp<Agent> addAgent(const UString &id, const UString &city)
	{
		auto a = std::make_shared<Agent>();
		a->owner = StateRef<Organisation>(state.get(), "ORG_PLAYER");
		a->city = StateRef<City>(state.get(), city);
		a->modified_stats.health = 10;
		state->agents[id] = a;
		return a;
	}
	std::shared_ptr<CityView> makeView()
	{
		auto view = std::make_shared<CityView>(state);
		return view;
	}
	template <typename T> std::shared_ptr<T> control(const std::shared_ptr<Control> &root, const char *id)
	{
		return ScreenHarness::control<T>(root, id);
	}
	int checkedSpeed(const std::shared_ptr<CityView> &view)
	{
		for (int s = 0; s <= 5; s++)
		{
			auto radio = control<RadioButton>(view->baseForm, ("BUTTON_SPEED" + std::to_string(s)).c_str());
			if (radio && radio->isChecked())
				return s;
		}
		return -1;
	}

	std::unique_ptr<ScreenHarness> harness;
	TestSupport::TextCity text;
	std::shared_ptr<GameState> state;
};

TEST_F(CityViewTest, ANewScreenIsPausedWithSpeedOneRememberedAndShowsTheSavedTab)
{
	text.city->cityViewPageIndex = 7;
	auto view = makeView();
	EXPECT_EQ(view->getUpdateSpeed(), 0);
	EXPECT_EQ(view->getLastSpeed(), 1);
	EXPECT_EQ(checkedSpeed(view), 0);
	ASSERT_EQ(view->uiTabs.size(), 8u);
	EXPECT_EQ(view->activeTab, view->uiTabs[7]);
	for (size_t i = 0; i < 8; i++)
		EXPECT_EQ(view->uiTabs[i]->Visible, i == 7) << "tab " << i;
	EXPECT_FALSE(view->overlayTab->Visible);
	EXPECT_EQ(view->getSelectionState(), CitySelectionState::Normal);
	// No road segments: one label of each kind, for 0.
	EXPECT_EQ(text.city->roadSegments.size(), 0u);
	EXPECT_EQ(view->intactSegmentLabels.size(), 1u);
	EXPECT_EQ(view->brokenSegmentLabels.size(), 1u);
	EXPECT_EQ(view->getScreenCenterTile(), (Vec3<float>{4.5f, 4.5f, 1.0f}));
}

TEST_F(CityViewTest, EachSpeedAdvancesTheGameByItsTicksPerFrame)
{
	auto view = makeView();
	harness->push(view);
	const uint64_t start = state->gameTime.getTicks();
	view->update();
	EXPECT_EQ(state->gameTime.getTicks(), start);
	EXPECT_EQ(control<Label>(view->baseForm, "CLOCK")->getText(), state->gameTime.getTimeString());
	struct Case
	{
		int speed;
		uint64_t ticks;
	};
	for (const Case &c : {Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{4, 6}})
	{
		view->setUpdateSpeed(c.speed);
		EXPECT_EQ(view->getUpdateSpeed(), c.speed);
		EXPECT_EQ(checkedSpeed(view), c.speed);
		const uint64_t before = state->gameTime.getTicks();
		view->update();
		view->update();
		EXPECT_EQ(state->gameTime.getTicks() - before, 2 * c.ticks) << "speed " << c.speed;
	}
	// The clicked radio button sets the speed through its callback.
	harness->clickControl(control<RadioButton>(view->baseForm, "BUTTON_SPEED2"));
	harness->step();
	EXPECT_EQ(view->getUpdateSpeed(), 2);
	// Only setUpdateSpeed records the speed before; a click sets the speed alone.
	EXPECT_EQ(view->getLastSpeed(), 3);
}

TEST_F(CityViewTest, TurboWithoutTurboPossibleFallsBackToSpeedOneForOneTick)
{
	auto view = makeView();
	view->setUpdateSpeed(5);
	ASSERT_EQ(view->getUpdateSpeed(), 5);
	// A shot in flight in the city forbids turbo.
	text.city->projectiles.insert(std::make_shared<Projectile>());
	ASSERT_FALSE(state->canTurbo());
	const uint64_t before = state->gameTime.getTicks();
	view->update();
	EXPECT_EQ(view->getUpdateSpeed(), 1);
	EXPECT_EQ(view->getLastSpeed(), 5);
	EXPECT_EQ(checkedSpeed(view), 1);
	EXPECT_EQ(state->gameTime.getTicks() - before, 1u);
	EXPECT_FALSE(control<Control>(view->baseForm, "BUTTON_SPEED5")->Enabled);
}

// The player sees when turbo is not allowed: its button is drawn otherwise, and again as before
// once it is allowed.
TEST_F(CityViewTest, TheTurboButtonShowsWhenTurboIsNotAllowed)
{
	auto view = makeView();
	harness->push(view);
	harness->step(2);
	const auto at = ScreenHarness::centreOf(control<Control>(view->baseForm, "BUTTON_SPEED5"));
	const Colour allowed = harness->pixel(at.x, at.y);
	auto shot = std::make_shared<Projectile>();
	text.city->projectiles.insert(shot);
	ASSERT_FALSE(state->canTurbo());
	harness->step(2);
	EXPECT_NE(harness->pixel(at.x, at.y), allowed);
	text.city->projectiles.erase(shot);
	harness->step(2);
	EXPECT_EQ(harness->pixel(at.x, at.y), allowed);
}

TEST_F(CityViewTest, TurboStepsToTheNextFiveMinutes)
{
	auto view = makeView();
	ASSERT_TRUE(state->canTurbo());
	view->setUpdateSpeed(5);
	view->update();
	EXPECT_TRUE(view->lastFrameTurbo());
	EXPECT_EQ(state->gameTime.getTicks() % GameClock::TICKS_PER_FIVE_MINUTES, 0u);
	EXPECT_GT(state->gameTime.getTicks(), 0u);
	EXPECT_TRUE(control<Control>(view->baseForm, "BUTTON_SPEED5")->Enabled);
}

TEST_F(CityViewTest, SettingTheSameSpeedKeepsTheLastSpeedAndAnUnknownOneOnlyRecordsIt)
{
	auto view = makeView();
	view->setUpdateSpeed(0);
	EXPECT_EQ(view->getLastSpeed(), 1);
	view->setUpdateSpeed(7);
	EXPECT_EQ(view->getLastSpeed(), 0);
	EXPECT_EQ(view->getUpdateSpeed(), 0);
	EXPECT_EQ(checkedSpeed(view), 0);
}

TEST_F(CityViewTest, AnInvalidTabIsLoggedAndChangesNothing)
{
	auto view = makeView();
	view->setSelectedTab(2);
	for (int bad : {8, -1})
	{
		ScreenHarness::log().clear();
		view->setSelectedTab(bad);
		EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Error, "Trying to select invalid tab: " + std::to_string(bad)));
		EXPECT_EQ(view->activeTab, view->uiTabs[2]);
		EXPECT_TRUE(view->uiTabs[2]->Visible);
		EXPECT_EQ(text.city->cityViewPageIndex, 2);
	}
	// A tab button shows its tab.
	harness->push(view);
	harness->step();
	// The button acts on its click event, which comes back through the queue a frame later.
	harness->clickControl(control<Control>(view->baseForm, "BUTTON_TAB_5"));
	harness->step(3);
	EXPECT_EQ(view->activeTab, view->uiTabs[4]);
	EXPECT_EQ(text.city->cityViewPageIndex, 4);
}

TEST_F(CityViewTest, TheGoToBuildingPromptCountsTheListOfTheActiveTab)
{
	auto view = makeView();
	addVehicle("VEHICLE_A", "ORG_PLAYER", text.city->id);
	addVehicle("VEHICLE_B", "ORG_PLAYER", text.city->id);
	text.city->cityViewSelectedOwnedVehicles = {StateRef<Vehicle>(state.get(), "VEHICLE_A")};
	auto prompt = [&] { return control<Label>(view->overlayTab, "TEXT")->getText(); };
	view->setSelectedTab(1);
	view->setSelectionState(CitySelectionState::GotoBuilding);
	EXPECT_TRUE(view->overlayTab->Visible);
	EXPECT_EQ(prompt(), "Click on destination building for selected vehicle");
	text.city->cityViewSelectedOwnedVehicles.push_back(StateRef<Vehicle>(state.get(), "VEHICLE_B"));
	view->setSelectionState(CitySelectionState::GotoBuilding);
	EXPECT_EQ(prompt(), "Click on destination building for selected vehicles");
	// Any other tab counts the soldiers, even the biochemists' tab.
	view->setSelectedTab(3);
	view->setSelectionState(CitySelectionState::GotoBuilding);
	EXPECT_EQ(prompt(), "Click on destination building for selected person");
	view->setSelectionState(CitySelectionState::ManualControl);
	EXPECT_EQ(prompt(), "Manual control");
	view->setSelectionState(CitySelectionState::Normal);
	EXPECT_FALSE(view->overlayTab->Visible);
}

TEST_F(CityViewTest, SelectionsLoseGoneDeadAndDepartedVehiclesButKeepAgentsElsewhere)
{
	auto view = makeView();
	addVehicle("VEHICLE_HERE", "ORG_PLAYER", text.city->id);
	addVehicle("VEHICLE_DEAD", "ORG_PLAYER", text.city->id)->health = 0;
	addVehicle("VEHICLE_AWAY", "ORG_PLAYER", "CITYMAP_ALIEN");
	addAgent("AGENT_AWAY", "CITYMAP_ALIEN");
	auto dead = addAgent("AGENT_DEAD", text.city->id);
	dead->modified_stats.health = 0;
	auto ref = [&](const char *id) { return StateRef<Vehicle>(state.get(), id); };
	text.city->cityViewSelectedOwnedVehicles = {ref("VEHICLE_GONE"), ref("VEHICLE_DEAD"), ref("VEHICLE_HERE"),
	                                            ref("VEHICLE_AWAY")};
	text.city->cityViewSelectedSoldiers = {StateRef<Agent>(state.get(), "AGENT_DEAD"),
	                                       StateRef<Agent>(state.get(), "AGENT_AWAY")};
	ScreenHarness::log().clear();
	view->validateSelections();
	ASSERT_EQ(text.city->cityViewSelectedOwnedVehicles.size(), 1u);
	EXPECT_EQ(text.city->cityViewSelectedOwnedVehicles.front().id, "VEHICLE_HERE");
	ASSERT_EQ(text.city->cityViewSelectedSoldiers.size(), 1u);
	EXPECT_EQ(text.city->cityViewSelectedSoldiers.front().id, "AGENT_AWAY");
	EXPECT_FALSE(ScreenHarness::log().contains(LogLevel::Error, "VEHICLE_GONE")) << "dropped silently";
}

TEST_F(CityViewTest, APendingOrderEndsWithoutAPlayerUnitAndManualControlOffTheVehicleTab)
{
	auto view = makeView();
	addVehicle("VEHICLE_HOSTILE", "ORG_ALIEN", text.city->id);
	text.city->cityViewSelectedOtherVehicles = {StateRef<Vehicle>(state.get(), "VEHICLE_HOSTILE")};
	view->setSelectionState(CitySelectionState::AttackVehicle);
	view->update();
	EXPECT_EQ(view->getSelectionState(), CitySelectionState::Normal);
	EXPECT_FALSE(view->overlayTab->Visible);

	addVehicle("VEHICLE_MINE", "ORG_PLAYER", text.city->id);
	text.city->cityViewSelectedOwnedVehicles = {StateRef<Vehicle>(state.get(), "VEHICLE_MINE")};
	view->setSelectedTab(1);
	view->setSelectionState(CitySelectionState::ManualControl);
	view->update();
	EXPECT_EQ(view->getSelectionState(), CitySelectionState::ManualControl);
	view->setSelectedTab(2);
	view->update();
	EXPECT_EQ(view->getSelectionState(), CitySelectionState::Normal);
}

TEST_F(CityViewTest, EventsReachTheFormsFirstAndAPointerMoveStillReachesTheView)
{
	auto view = makeView();
	harness->push(view);
	harness->step();
	// A modifier released over the map clears its flag and goes no further.
	view->modifierLShift = true;
	KeyboardEvent up(EventType::KeyUp);
	up.keyboard().keyCode = SDLK_LSHIFT;
	view->eventOccurred(&up);
	EXPECT_FALSE(view->modifierLShift);
	// The pointer at the bottom-left corner lies over the main form, yet the view still sees it.
	view->autoScroll = true;
	MouseEvent move(EventType::MouseMove);
	move.mouse().x = 0;
	move.mouse().y = 479;
	view->eventOccurred(&move);
	EXPECT_TRUE(view->autoScrollLeft);
	EXPECT_TRUE(view->autoScrollDown);
	// Resuming forgets every modifier.
	view->modifierRAlt = view->modifierLCtrl = true;
	view->resume();
	EXPECT_FALSE(view->modifierRAlt);
	EXPECT_FALSE(view->modifierLCtrl);
}

TEST_F(CityViewTest, KeysPauseAndResumeAndEscapeEndsThePromptBeforeItOffersTheOptions)
{
	auto view = makeView();
	harness->push(view);
	harness->step();
	ASSERT_EQ(view->getUpdateSpeed(), 0);
	// A new screen is paused with speed 1 remembered: Space resumes it, Space again pauses.
	harness->press(SDLK_SPACE);
	harness->step();
	EXPECT_EQ(view->getUpdateSpeed(), 1);
	EXPECT_EQ(checkedSpeed(view), 1);
	harness->press(SDLK_3);
	harness->step();
	EXPECT_EQ(view->getUpdateSpeed(), 3);
	harness->press(SDLK_SPACE);
	harness->step();
	EXPECT_EQ(view->getUpdateSpeed(), 0);
	harness->press(SDLK_SPACE);
	harness->step();
	EXPECT_EQ(view->getUpdateSpeed(), 3);
	// Tab flips the strategy map through its check box.
	harness->press(SDLK_TAB);
	harness->step();
	EXPECT_EQ(view->getViewMode(), TileViewMode::Strategy);
	// A pending prompt (handed in directly: the frame's update would end it without a
	// selected vehicle) is ended by the first Escape alone.
	view->setSelectionState(CitySelectionState::GotoLocation);
	KeyboardEvent escape(EventType::KeyDown);
	escape.keyboard().keyCode = SDLK_ESCAPE;
	view->eventOccurred(&escape);
	EXPECT_EQ(view->getSelectionState(), CitySelectionState::Normal);
	EXPECT_EQ(harness->top(), view);
	// The second offers the options.
	harness->press(SDLK_ESCAPE);
	harness->step(2);
	EXPECT_NE(harness->topAs<InGameOptions>(), nullptr);
	// Also when a form hides the options button.
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
	harness->step(2);
	ASSERT_EQ(harness->top(), view);
	control<Control>(view->baseForm, "BUTTON_SHOW_OPTIONS")->setVisible(false);
	harness->press(SDLK_ESCAPE);
	harness->step(2);
	EXPECT_NE(harness->topAs<InGameOptions>(), nullptr);
}

TEST_F(CityViewTest, OrdersActOnTheActiveTabsSelectionAndSkipAVehicleWithoutAHome)
{
	auto view = makeView();
	auto homeless = addVehicle("VEHICLE_HOMELESS", "ORG_PLAYER", text.city->id);
	auto other = addVehicle("VEHICLE_OTHER", "ORG_ALIEN", text.city->id);
	homeless->name = "VEHICLE_HOMELESS";
	other->name = "VEHICLE_OTHER";
	text.city->cityViewSelectedOwnedVehicles = {StateRef<Vehicle>(state.get(), "VEHICLE_HOMELESS"),
	                                            StateRef<Vehicle>(state.get(), "VEHICLE_OTHER")};
	view->setSelectedTab(1);
	ScreenHarness::log().clear();
	view->orderGoToBase();
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Error, "Vehicle \"VEHICLE_HOMELESS\" has no building"));
	EXPECT_TRUE(homeless->missions.empty()) << "a vehicle with nowhere to go keeps its missions";
	// The other owner's vehicle in the list is skipped without a word.
	EXPECT_FALSE(ScreenHarness::log().containsText("VEHICLE_OTHER"));
	EXPECT_TRUE(other->missions.empty());
	// Firing marks the point on the own vehicle only, and only from the vehicle tab.
	view->setSelectedTab(2);
	view->orderFire({1.0f, 2.0f, 3.0f});
	EXPECT_FALSE(homeless->manualFire);
	view->setSelectedTab(1);
	view->orderFire({1.0f, 2.0f, 3.0f});
	EXPECT_TRUE(homeless->manualFire);
	EXPECT_FALSE(other->manualFire);
}

TEST_F(CityViewTest, SelectingAVehicleReplacesAddsMovesOrDropsItFromItsList)
{
	auto view = makeView();
	addVehicle("VEHICLE_A", "ORG_PLAYER", text.city->id);
	addVehicle("VEHICLE_B", "ORG_PLAYER", text.city->id);
	addVehicle("VEHICLE_ALIEN", "ORG_ALIEN", text.city->id);
	addVehicle("VEHICLE_AWAY", "ORG_PLAYER", "CITYMAP_ALIEN");
	auto ref = [&](const char *id) { return StateRef<Vehicle>(state.get(), id); };
	auto ids = [](const std::list<StateRef<Vehicle>> &list) {
		std::vector<std::string> out;
		for (const auto &r : list)
			out.push_back(r.id);
		return out;
	};
	auto &own = text.city->cityViewSelectedOwnedVehicles;
	view->selectVehicle(ref("VEHICLE_A"), false, false);
	view->selectVehicle(ref("VEHICLE_B"), false, false);
	EXPECT_EQ(ids(own), (std::vector<std::string>{"VEHICLE_B"}));
	view->selectVehicle(ref("VEHICLE_A"), false, true);
	EXPECT_EQ(ids(own), (std::vector<std::string>{"VEHICLE_A", "VEHICLE_B"}));
	view->selectVehicle(ref("VEHICLE_B"), false, true);
	EXPECT_EQ(ids(own), (std::vector<std::string>{"VEHICLE_B", "VEHICLE_A"}));
	// A second plain selection of a selected vehicle keeps the list and shows the vehicle tab.
	view->setSelectedTab(0);
	view->selectVehicle(ref("VEHICLE_A"), false, false);
	EXPECT_EQ(ids(own), (std::vector<std::string>{"VEHICLE_A", "VEHICLE_B"}));
	EXPECT_TRUE(view->isTabActive(1));
	view->selectVehicle(ref("VEHICLE_B"), true, false);
	view->selectVehicle(ref("VEHICLE_B"), true, false);
	EXPECT_EQ(ids(own), (std::vector<std::string>{"VEHICLE_A"}));
	// Another owner's vehicle goes to the other list; one in the other city changes nothing.
	view->selectVehicle(ref("VEHICLE_ALIEN"), false, false);
	EXPECT_EQ(ids(text.city->cityViewSelectedOtherVehicles), (std::vector<std::string>{"VEHICLE_ALIEN"}));
	view->selectVehicle(ref("VEHICLE_AWAY"), false, false);
	EXPECT_EQ(ids(own), (std::vector<std::string>{"VEHICLE_A"}));
}

TEST_F(CityViewTest, AGameEventIsLoggedAndTickedAndItsScreenOrNoticeOpensEvenWithoutAMessage)
{
	auto view = makeView();
	harness->push(view);
	harness->step();
	view->setUpdateSpeed(3);
	// The weekly report has no message, yet it still pauses and opens its screen.
	const size_t logged = state->messages.size();
	GameEvent weekly(GameEventType::WeeklyReport);
	EXPECT_TRUE(view->handleGameStateEvent(&weekly));
	EXPECT_EQ(view->getUpdateSpeed(), 0);
	EXPECT_EQ(state->messages.size(), logged);
	harness->step(2);
	EXPECT_NE(harness->topAs<WeeklyFundingScreen>(), nullptr);
	// An event with a message is logged and put on the ticker; one opening nothing leaves the speed.
	view->setUpdateSpeed(2);
	GameEvent other(GameEventType::BuildingDisabled);
	ASSERT_FALSE(other.message().empty());
	auto ticker = control<Ticker>(view->baseForm, "NEWS_TICKER");
	const size_t waiting = ticker->waitingMessages();
	const bool hadText = !ticker->getText().empty();
	view->handleGameStateEvent(&other);
	EXPECT_EQ(state->messages.size(), logged + 1);
	EXPECT_TRUE(ticker->waitingMessages() > waiting || (!hadText && !ticker->getText().empty()));
	EXPECT_EQ(view->getUpdateSpeed(), 2);
	// Something that is no game event is refused with an error.
	ScreenHarness::log().clear();
	KeyboardEvent key(EventType::KeyDown);
	EXPECT_TRUE(view->handleGameStateEvent(&key));
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Error, "Invalid game state event"));
}

TEST_F(CityViewTest, WithTheClassicControlsARightClickOnlyCentresTheView)
{
	auto view = makeView();
	harness->push(view);
	harness->step();
	view->classicControls = true;
	const Vec3<float> before = view->getScreenCenterTile();
	MouseEvent press(EventType::MouseDown);
	press.mouse().x = 100;
	press.mouse().y = 100;
	press.mouse().button = 4;
	EXPECT_TRUE(view->handleMouseDown(&press));
	EXPECT_NE(view->getScreenCenterTile(), before);
	EXPECT_EQ(harness->top(), view);
	// No button held: nothing happens.
	const Vec3<float> after = view->getScreenCenterTile();
	press.mouse().button = 0;
	EXPECT_TRUE(view->handleMouseDown(&press));
	EXPECT_EQ(view->getScreenCenterTile(), after);
}

// A city screen that comes back under a message box (as a battle that could not be made leaves it)
// is drawn before it has had a frame of its own: its "Debug keys on" strip is hidden from the
// start, while no debug key was pressed.
TEST_F(CityViewTest, ACityScreenDrawnFirstUnderAMessageBoxShowsNoDebugStrip)
{
	// Both queued in one frame, as the briefing queues them.
	harness->push(std::make_shared<TestSupport::FormStage>(ui().getForm("mapselector")));
	auto view = makeView();
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::ReplaceAll, view));
	harness->framework().queueStageCommand(
	    StageCmd(StageCmd::Command::Push, makeMessageBox("Battle Unavailable", "No battle", MessageBox::Ok)));
	harness->step(10);
	ASSERT_TRUE(harness->topAs<MessageBox>());
	ASSERT_TRUE(view->debugOverlay);
	EXPECT_FALSE(view->debugOverlay->Visible) << "the debug strip is on before any debug key";
	// Where the strip would stand (the top right corner, 24 pixels down), the city as drawn with
	// its debug overlay hidden.
	const auto shot = harness->screenshot();
	ASSERT_TRUE(shot);
	const Vec2<int> strip{static_cast<int>(shot->size.x) - 98, 36};
	const Colour shown = harness->pixel(strip.x, strip.y);
	view->debugOverlay->setVisible(false);
	harness->step(1);
	EXPECT_EQ(shown, harness->pixel(strip.x, strip.y));
}

TEST_F(CityViewTest, TheFirstScreenOfANewGameGreetsThePlayerOnce)
{
	state->newGame = true;
	auto first = makeView();
	harness->push(first);
	EXPECT_FALSE(state->newGame);
	auto ticker = control<Ticker>(first->baseForm, "NEWS_TICKER");
	ASSERT_TRUE(ticker);
	EXPECT_EQ(ticker->waitingMessages(), 1u);
	// The ticker shows it once it has scrolled in.
	harness->step(Ticker::ScrollFrames + 2);
	EXPECT_EQ(ticker->getText(), "Welcome to Ordaxis Kelvaran");
	auto second = makeView();
	harness->push(second);
	auto secondTicker = control<Ticker>(second->baseForm, "NEWS_TICKER");
	ASSERT_TRUE(secondTicker);
	EXPECT_EQ(secondTicker->waitingMessages(), 0u);
	EXPECT_TRUE(secondTicker->getText().empty());
}

TEST_F(CityViewTest, ZoomLastEventCentresOnALocatedMessageOnly)
{
	auto view = makeView();
	const Vec3<float> before = view->getScreenCenterTile();
	view->zoomLastEvent();
	EXPECT_EQ(view->getScreenCenterTile(), before);
	EventMessage unlocated;
	unlocated.location = {-1, -1, -1};
	state->messages.push_back(unlocated);
	view->zoomLastEvent();
	EXPECT_EQ(view->getScreenCenterTile(), before);
	EventMessage located;
	located.location = {2, 3, 1};
	state->messages.push_back(located);
	view->zoomLastEvent();
	EXPECT_EQ(view->getScreenCenterTile(), (Vec3<float>{2, 3, 1}));
	// The camera is kept in the city every frame.
	view->update();
	EXPECT_EQ(text.city->cityViewScreenCenter, (Vec3<float>{2, 3, 1}));
}

TEST_F(CityViewTest, HomeAndTheZoomButtonCentreOnTheLastLocatedMessageOnceTheTickerHasNews)
{
	auto view = makeView();
	harness->push(view);
	harness->step(2);
	EventMessage located;
	located.location = {2, 3, 1};
	state->messages.push_back(located);
	const Vec3<float> away{7.0f, 7.0f, 1.0f};
	// An empty ticker: neither does anything.
	view->setScreenCenterTile(away);
	harness->press(SDLK_HOME);
	harness->step(2);
	EXPECT_EQ(view->getScreenCenterTile(), away);
	// With news on the ticker, the key and the button go there.
	control<Ticker>(view->baseForm, "NEWS_TICKER")->addMessage("News");
	harness->press(SDLK_HOME);
	harness->step(2);
	EXPECT_EQ(view->getScreenCenterTile(), (Vec3<float>{2, 3, 1}));
	view->setScreenCenterTile(away);
	harness->step();
	harness->clickControl(control<Control>(view->baseForm, "BUTTON_ZOOM_EVENT"));
	harness->step(2);
	EXPECT_EQ(view->getScreenCenterTile(), (Vec3<float>{2, 3, 1}));
}

// The city's picture on each renderer at the harness's size and at a wide one.
struct PictureCase
{
	const char *renderer;
	const char *rendererName;
	int width, height;
};

class CityPictureTest : public CityViewTest, public ::testing::WithParamInterface<PictureCase>
{
  protected:
	std::vector<std::string> harnessOptions() const override
	{
		return {std::string("--Framework.Renderers=") + GetParam().renderer,
		        "--Framework.Screen.Width=" + std::to_string(GetParam().width),
		        "--Framework.Screen.Height=" + std::to_string(GetParam().height)};
	}
	void SetUp() override
	{
		CityViewTest::SetUp();
		if (IsSkipped())
			return;
		ASSERT_TRUE(harness->framework().renderer);
		ASSERT_EQ(harness->framework().renderer->getName(), UString(GetParam().rendererName));
		ASSERT_EQ(harness->framework().windowSize(), (Vec2<int>{GetParam().width, GetParam().height}));
	}
};

INSTANTIATE_TEST_SUITE_P(RenderersAndSizes, CityPictureTest,
                         ::testing::Values(PictureCase{"GLES_3_0", "GLES30 Renderer", 640, 480},
                                           PictureCase{"GLES_3_0", "GLES30 Renderer", 1280, 720},
                                           PictureCase{"GL_2_0", "OGL2.0 Renderer", 640, 480},
                                           PictureCase{"GL_2_0", "OGL2.0 Renderer", 1280, 720}),
                         [](const ::testing::TestParamInfo<PictureCase> &info) {
	                         return std::string(info.param.renderer) + "_" + std::to_string(info.param.width) + "x" +
	                                std::to_string(info.param.height);
                         });

TEST_P(CityPictureTest, TheCityIsDrawnInBothModes)
{
	auto view = makeView();
	harness->push(view);
	harness->step(3);
	// Isometric: the block on level 1 at the screen centre (its tile is the camera's), the
	// ground around it, the main form below.
	const Vec2<int> block = view->tileToOffsetScreenCoords(Vec3<int>{4, 4, 1});
	const Colour isoBlock = harness->pixel(block.x, block.y + 4);
	const Colour isoGround = harness->pixel(block.x - 100, block.y + 40);
	EXPECT_EQ(isoBlock, BlockColour) << harness->saveScreenshot("city_iso").string();
	EXPECT_EQ(isoGround, GroundColour);
	// The form lies at the bottom of the window, centred; the tab panel 80 pixels below its top.
	const Vec2<int> panel = view->baseForm->resolvedLocation + Vec2<int>{600, 80};
	EXPECT_EQ(harness->pixel(panel.x, panel.y).r, 30) << "the tab panel at " << panel.x << "," << panel.y;
	// Strategy: the stratmap box switches the view; the block's 8 x 8 icon at its tile.
	harness->clickControl(control<CheckBox>(view->baseForm, "BUTTON_TOGGLE_STRATMAP"));
	harness->step(3);
	ASSERT_EQ(view->getViewMode(), TileViewMode::Strategy);
	const Vec2<int> icon = view->tileToOffsetScreenCoords(Vec3<int>{4, 4, 1}) + Vec2<int>{4, 4};
	EXPECT_EQ(harness->pixel(icon.x, icon.y), BlockColour) << harness->saveScreenshot("city_strategy").string();
	EXPECT_EQ(harness->pixel(icon.x - 16, icon.y), GroundColour);
	// Outside the 9 x 9 map none of the city's colours is drawn.
	const Colour outside = harness->pixel(icon.x - 200, icon.y);
	EXPECT_NE(outside, GroundColour);
	EXPECT_NE(outside, BlockColour);
}

// On top, each frame is drawn straight to the screen: no window-sized picture is kept. Under a
// box the screen shows the picture of its last frame greyed (each colour times 128/255), and
// it stays so while the box is up; after the box the screen is drawn straight again.
TEST_P(CityPictureTest, OnTopTheFrameGoesStraightToTheScreenAndUnderABoxItsLastPictureStaysGreyed)
{
	auto view = makeView();
	harness->push(view);
	view->setUpdateSpeed(1);
	harness->step(3);
	EXPECT_FALSE(view->surface) << "a picture of the whole window was kept while the screen was on top";
	// A ground tile at the map's left corner lies outside the box in the middle of the screen.
	const Vec2<int> corner = view->tileToOffsetScreenCoords(Vec3<int>{0, 8, 0});
	const Vec2<int> at{corner.x, corner.y + 16};
	ASSERT_EQ(harness->pixel(at.x, at.y), GroundColour) << harness->saveScreenshot("city_on_top").string();
	const auto greyed = [](uint8_t c) { return static_cast<int>(c) * 128 / 255; };
	const auto expectGreyed = [&](const Colour &seen) {
		EXPECT_NEAR(seen.r, greyed(GroundColour.r), 1) << harness->saveScreenshot("city_under_box").string();
		EXPECT_NEAR(seen.g, greyed(GroundColour.g), 1);
		EXPECT_NEAR(seen.b, greyed(GroundColour.b), 1);
	};
	harness->push(makeMessageBox("TITLE", "TEXT", MessageBox::ButtonOptions::Ok));
	harness->step();
	ASSERT_TRUE(harness->topAs<MessageBox>());
	expectGreyed(harness->pixel(at.x, at.y));
	EXPECT_TRUE(view->surface);
	const auto ticks = state->gameTime.getTicks();
	harness->step(3);
	expectGreyed(harness->pixel(at.x, at.y));
	EXPECT_EQ(state->gameTime.getTicks(), ticks) << "the screen under the box ran on";
	harness->press(SDLK_RETURN);
	harness->step(2);
	ASSERT_EQ(harness->top(), view);
	EXPECT_EQ(harness->pixel(at.x, at.y), GroundColour);
}

TEST_F(CityViewTest, AMainFormWithoutItsControlsIsLoggedAndTheScreenStillRuns)
{
	harness->writeForm("city/city", "<?xml version=\"1.0\"?><vantorel><form id=\"city/city\"><style>"
	                                "<position x=\"0\" y=\"400\"/><size width=\"640\" height=\"80\"/>"
	                                "</style></form></vantorel>");
	ui().unloadForms();
	ScreenHarness::log().clear();
	auto view = makeView();
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Error, "holds 0 of the 8 city tabs"));
	EXPECT_TRUE(view->uiTabs.empty());
	EXPECT_EQ(view->getUpdateSpeed(), 0);
	EXPECT_EQ(view->getLastSpeed(), 1);
	harness->push(view);
	view->setUpdateSpeed(2);
	harness->step(3);
	view->setSelectedTab(1);
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Error, "Trying to select invalid tab: 1"));
}

class CityChangeTest : public CityViewTest
{
  protected:
	void SetUp() override
	{
		CityViewTest::SetUp();
		if (IsSkipped())
			return;
		TestSupport::CityTextOptions options;
		options.cityId = "CITYMAP_ALIEN";
		alien = TestSupport::cityFromText({"###\n###\n###"}, options);
		state->cities["CITYMAP_ALIEN"] = alien.city;
	}
	TestSupport::TextCity alien;
};

TEST_F(CityChangeTest, APlayerVehicleInTheOtherCityMovesTheViewThereOnANewDayOnly)
{
	addVehicle("VEHICLE_AWAY", "ORG_PLAYER", "CITYMAP_ALIEN");
	auto view = makeView();
	harness->push(view);
	view->setUpdateSpeed(1);
	view->update();
	EXPECT_EQ(state->current_city.id, text.city->id) << "no new day yet";
	state->gameTime = GameClock(GameClock::TICKS_PER_DAY - 1);
	view->update();
	EXPECT_EQ(state->current_city.id, "CITYMAP_ALIEN");
	harness->step();
	auto next = harness->topAs<CityView>();
	ASSERT_TRUE(next);
	EXPECT_NE(next, view);
	EXPECT_EQ(harness->stages().size(), 1u);
	EXPECT_EQ(next->getUpdateSpeed(), 0) << "a new city screen starts paused";
}

TEST_F(CityChangeTest, TheDebugSwitchGoesToTheAlienCityAtOnceAndTravelsWithTheView)
{
	auto view = makeView();
	harness->push(view);
	view->debugToggleW = true;
	view->update();
	EXPECT_EQ(state->current_city.id, "CITYMAP_ALIEN");
	harness->step();
	auto next = harness->topAs<CityView>();
	ASSERT_TRUE(next);
	EXPECT_TRUE(next->debugToggleW);
	// In the alien city the switch keeps the view there.
	next->update();
	EXPECT_EQ(state->current_city.id, "CITYMAP_ALIEN");
}

TEST_F(CityChangeTest, AShotInFlightKeepsTheViewInTheAlienCity)
{
	state->current_city = StateRef<City>(state.get(), "CITYMAP_ALIEN");
	alien.city->projectiles.insert(std::make_shared<Projectile>());
	auto view = makeView();
	harness->push(view);
	view->update();
	EXPECT_EQ(state->current_city.id, "CITYMAP_ALIEN");
	alien.city->projectiles.clear();
	view->update();
	EXPECT_EQ(state->current_city.id, text.city->id);
}

TEST_F(CityViewTest, ALoadedGameWithoutACityGetsNoScreen)
{
	auto empty = std::make_shared<GameState>();
	ScreenHarness::log().clear();
	EXPECT_FALSE(makeCityViewForLoadedGame(empty));
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Error, "The loaded game has no current city to show"));
	EXPECT_TRUE(std::dynamic_pointer_cast<CityView>(makeCityViewForLoadedGame(state)));
}

} // namespace
} // namespace Vantorel
