// The city's dialogs under Xvfb on the project's forms, driven by synthetic events through the
// real stage stack: a building's search and raid, the alien alert's dispatch, the score screen's
// pages and the weekly sequence of the funding screen and the score screen.
#include "city_dialogs_fixture.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/radiobutton.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/voxel.h"
#include "game/state/city/base.h"
#include "game/state/city/city.h"
#include "game/state/city/vehiclemission.h"
#include "game/ui/city/alertscreen.h"
#include "game/ui/city/basedefensescreen.h"
#include "game/ui/city/baseselectscreen.h"
#include "game/ui/city/bribescreen.h"
#include "game/ui/city/buildingscreen.h"
#include "game/ui/city/citydialog.h"
#include "game/ui/city/infiltrationscreen.h"
#include "game/ui/city/locationscreen.h"
#include "game/ui/city/scorescreen.h"
#include "game/ui/city/weeklyfundingscreen.h"
#include "game/ui/components/agentassignment.h"
#include "game/ui/general/messagebox.h"
#include "support/screen_harness.h"
#include <SDL_keycode.h>
#include <functional>
#include <limits>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{
using TestSupport::CityDialogWorld;
using TestSupport::ScreenHarness;

// What the briefing stands in for: the stage a battle request replaces the stack with.
class BriefingStandIn : public Stage
{
};

class CityDialogsScreens : public TestSupport::ScreenTest
{
  protected:
	std::unique_ptr<CityDialogWorld> world;
	std::shared_ptr<GameState> state;
	// The screen the dialogs open over: a plain form in one colour.
	std::shared_ptr<TestSupport::FormStage> below;
	std::vector<CityBattleRequest> battles;
	CityUnitSelection selection;
	// The places the dialogs bound their panes to, in the order asked.
	std::vector<CityUnitPlace> places;

	void SetUp() override
	{
		ScreenTest::SetUp();
		if (IsSkipped())
			return;
		world = std::make_unique<CityDialogWorld>();
		// The world's state is shared with the dialogs, which keep it alive for as long as they live.
		state = std::shared_ptr<GameState>(world->c.state, world->state);
		below = std::make_shared<TestSupport::FormStage>(std::make_shared<Form>());
		below->form->Size = {640, 480};
		below->form->BackgroundColour = Colour(0, 200, 0, 255);
		harness->push(below);
	}
	void TearDown() override
	{
		harness.reset();
		world.reset();
	}

	CityDialogHooks hooks()
	{
		CityDialogHooks h;
		h.selection = [this](const CityUnitPlace &at) {
			places.push_back(at);
			return selection;
		};
		h.battle = [this](std::shared_ptr<GameState>, CityBattleRequest request) -> std::shared_ptr<Stage> {
			battles.push_back(std::move(request));
			return std::make_shared<BriefingStandIn>();
		};
		return h;
	}

	template <typename T> std::shared_ptr<T> control(const std::shared_ptr<Form> &form, const char *id)
	{
		return ScreenHarness::control<T>(form, id);
	}
	void click(const std::shared_ptr<Form> &form, const char *id)
	{
		harness->clickControl(control<Control>(form, id));
		harness->step(2);
	}
	UString text(const std::shared_ptr<Form> &form, const char *id)
	{
		auto label = control<Label>(form, id);
		return label ? label->getText() : UString();
	}
};

TEST_F(CityDialogsScreens, ABuildingIsSearchedAndRaidedOverTheCityScreen)
{
	auto screen = std::make_shared<BuildingScreen>(state, world->civilian, hooks());
	harness->push(screen);
	harness->step(2);
	const auto form = screen->getForm();
	ASSERT_TRUE(form);
	EXPECT_EQ(text(form, "TEXT_BUILDING_NAME"), "Acme Towers");
	EXPECT_EQ(text(form, "TEXT_OWNER_NAME"), "Civilian Holdings");
	EXPECT_EQ(text(form, "TEXT_BUILDING_FUNCTION"), "Warehouse");
	// Drawn over the screen below: its colour shows beside the dialog, the dialog's own inside.
	EXPECT_EQ(harness->pixel(5, 5), Colour(0, 200, 0, 255));
	EXPECT_NE(harness->pixel(320, 240), Colour(0, 200, 0, 255));

	// No agents: refused in a box over the dialog.
	click(form, "BUTTON_EXTERMINATE");
	auto box = harness->topAs<MessageBox>();
	ASSERT_TRUE(box);
	harness->press(SDLK_RETURN);
	harness->step(2);
	ASSERT_EQ(harness->top(), screen);

	// A search with agents and no aliens costs the owner 5 + difficulty and says so.
	const auto soldier = world->agent("AGENT_SOLDIER", "AGENTTYPE_SOLDIER", "ORG_PLAYER", world->civilian);
	selection.agents = {soldier};
	state->difficulty = 2;
	click(form, "BUTTON_EXTERMINATE");
	box = harness->topAs<MessageBox>();
	ASSERT_TRUE(box);
	EXPECT_FLOAT_EQ(world->owner->getRelationTo(state->player), -7.0f);
	EXPECT_TRUE(battles.empty());
	harness->press(SDLK_RETURN);
	harness->step(2);

	// Aliens in the building: the search battle replaces the whole stack with the briefing.
	world->civilian->current_crew[StateRef<AgentType>(world->state, "AGENTTYPE_ALIEN")] = 2;
	auto car = world->parked("VEHICLETYPE_CAR", 'A');
	selection.currentVehicle = StateRef<Vehicle>(world->state, car);
	click(form, "BUTTON_EXTERMINATE");
	ASSERT_EQ(battles.size(), 1u);
	EXPECT_FALSE(battles[0].raid);
	EXPECT_EQ(battles[0].opponent, state->aliens);
	EXPECT_EQ(battles[0].building, StateRef<Building>(world->state, world->civilian));
	EXPECT_EQ(battles[0].agents, std::list<StateRef<Agent>>{soldier});
	EXPECT_EQ(battles[0].playerVehicle, selection.currentVehicle);
	ASSERT_EQ(harness->stages().size(), 1u);
	EXPECT_TRUE(harness->topAs<BriefingStandIn>());
}

TEST_F(CityDialogsScreens, ARaidIsAgainstTheOwnerAndWithoutABattleToStartItIsReported)
{
	selection.agents = {world->agent("AGENT_SOLDIER", "AGENTTYPE_SOLDIER", "ORG_PLAYER", world->civilian)};
	auto screen = std::make_shared<BuildingScreen>(state, world->civilian, hooks());
	harness->push(screen);
	harness->step(2);
	click(screen->getForm(), "BUTTON_RAID");
	ASSERT_EQ(battles.size(), 1u);
	EXPECT_TRUE(battles[0].raid);
	EXPECT_EQ(battles[0].opponent.id, "ORG_CIVILIAN");
	EXPECT_TRUE(harness->topAs<BriefingStandIn>());

	// Opened without a battle to hand, the raid is refused in a box and the dialog stays.
	auto bare = hooks();
	bare.battle = nullptr;
	auto again = std::make_shared<BuildingScreen>(state, world->civilian, bare);
	harness->push(again);
	harness->step(2);
	ScreenHarness::log().clear();
	click(again->getForm(), "BUTTON_RAID");
	EXPECT_TRUE(harness->topAs<MessageBox>());
	EXPECT_TRUE(ScreenHarness::log().containsText("No tactical battle can be started"));
	harness->press(SDLK_RETURN);
	harness->step(2);
	EXPECT_EQ(harness->top(), again);
	// Escape closes the dialog.
	harness->press(SDLK_ESCAPE);
	harness->step(2);
	EXPECT_TRUE(harness->topAs<BriefingStandIn>());
}

TEST_F(CityDialogsScreens, AnAlertSendsTheSelectedUnitsToInvestigateAndReportsAnAgentThatCannotReach)
{
	world->civilian->current_crew[StateRef<AgentType>(world->state, "AGENTTYPE_ALIEN")] = 4;
	auto screen = std::make_shared<AlertScreen>(state, world->civilian, hooks());
	harness->push(screen);
	harness->step(2);
	const auto form = screen->getForm();
	EXPECT_EQ(text(form, "TEXT_OWNER_NAME"), "Civilian Holdings");
	EXPECT_EQ(text(form, "TEXT_FUNDS"), state->getPlayerBalanceText());

	// A game event of an agent that cannot reach the building is reported while the alert is up.
	harness->framework().queueEvent(std::make_unique<GameEvent>(GameEventType::AgentUnableToReach));
	harness->step(2);
	ASSERT_TRUE(harness->topAs<MessageBox>());
	harness->press(SDLK_RETURN);
	harness->step(2);
	ASSERT_EQ(harness->top(), screen);

	auto car = world->parked("VEHICLETYPE_CAR", 'B');
	const auto walker = world->agent("AGENT_WALKER", "AGENTTYPE_SOLDIER", "ORG_PLAYER", world->own);
	const auto rider = world->agent("AGENT_RIDER", "AGENTTYPE_SOLDIER", "ORG_PLAYER", nullptr);
	rider->currentVehicle = StateRef<Vehicle>(world->state, car);
	// A car already standing in the alerted building skips its first investigation update; the
	// other's flag is cleared.
	auto there = world->parked("VEHICLETYPE_CAR", 'A');
	ASSERT_TRUE(there);
	car->skipInvestigationUpdate = true;
	selection.vehicles = {StateRef<Vehicle>(world->state, car), StateRef<Vehicle>(world->state, there)};
	selection.agents = {walker, rider};
	world->civilian->pendingInvestigatorCount = 9;
	click(form, "BUTTON_EXTERMINATE");
	EXPECT_FALSE(car->skipInvestigationUpdate);
	EXPECT_TRUE(there->skipInvestigationUpdate);
	EXPECT_EQ(world->civilian->pendingInvestigatorCount, 3);
	ASSERT_FALSE(car->missions.empty());
	EXPECT_EQ(car->missions.back().type, VehicleMission::MissionType::InvestigateBuilding);
	ASSERT_FALSE(walker->missions.empty());
	EXPECT_EQ(walker->missions.front().targetBuilding, StateRef<Building>(world->state, world->civilian));
	EXPECT_TRUE(rider->missions.empty());
	// The alert has closed; the screen below shows the units on their way.
	EXPECT_EQ(harness->top(), below);
	EXPECT_TRUE(battles.empty());
}

TEST_F(CityDialogsScreens, TheScoreScreenOpensOnItsPageAndKeepsItsSnapshot)
{
	state->weekScore.tacticalMissions = 12;
	state->totalScore.cityDamage = -40;
	auto screen = std::make_shared<ScoreScreen>(state, false);
	harness->push(screen);
	harness->step(2);
	const auto form = screen->getForm();
	auto scoreView = control<Form>(form, "SCORE_VIEW");
	auto financeView = control<Form>(form, "FINANCE_VIEW");
	ASSERT_TRUE(scoreView && financeView);
	EXPECT_TRUE(scoreView->Visible);
	EXPECT_FALSE(financeView->Visible);
	EXPECT_TRUE(control<RadioButton>(form, "BUTTON_SCORE")->isChecked());
	EXPECT_EQ(text(form, "TITLE"), "SCORE");
	EXPECT_EQ(text(form, "TACTICAL_W"), "12");
	EXPECT_EQ(text(form, "DAMAGE_T"), "-40");
	EXPECT_EQ(text(form, "TOTAL_T"), "-40");

	click(form, "BUTTON_FINANCE");
	EXPECT_EQ(text(form, "TITLE"), "FINANCE");
	EXPECT_FALSE(scoreView->Visible);
	EXPECT_TRUE(financeView->Visible);
	// Back on the score page, the values are the ones taken when it was first shown.
	state->weekScore.tacticalMissions = 99;
	click(form, "BUTTON_SCORE");
	EXPECT_EQ(text(form, "TACTICAL_W"), "12");
	for (auto key : {SDLK_ESCAPE, SDLK_RETURN, SDLK_KP_ENTER})
	{
		auto again = std::make_shared<ScoreScreen>(state, false);
		harness->push(again);
		harness->step(2);
		harness->press(key);
		harness->step(2);
		EXPECT_EQ(harness->top(), screen) << key;
	}
	click(form, "BUTTON_OK");
	EXPECT_EQ(harness->top(), below);
}

// The OK caption of the score and funding dialogs is drawn on their OK button: its rectangle lies
// inside the button's, and the button's face shows pixels of another colour than its fill.
TEST_F(CityDialogsScreens, TheOkCaptionOfTheScoreAndFundingDialogsLiesOnItsButton)
{
	const std::function<std::shared_ptr<Stage>()> screens[] = {
	    [this] { return std::make_shared<ScoreScreen>(state, false); },
	    [this] { return std::make_shared<WeeklyFundingScreen>(state); }};
	for (const auto &make : screens)
	{
		auto screen = make();
		harness->push(screen);
		harness->step(2);
		const auto form = std::dynamic_pointer_cast<CityDialog>(screen)->getForm();
		SCOPED_TRACE(form->Name);
		auto button = control<GraphicButton>(form, "BUTTON_OK");
		ASSERT_TRUE(button);
		std::shared_ptr<Label> caption;
		std::function<void(const std::shared_ptr<Control> &)> find = [&](const std::shared_ptr<Control> &c) {
			if (auto label = std::dynamic_pointer_cast<Label>(c); label && label->getText() == "OK" && label->Visible)
				caption = label;
			for (const auto &child : c->Controls)
				find(child);
		};
		find(form);
		ASSERT_TRUE(caption);
		const auto a = caption->resolvedLocation, b = button->resolvedLocation;
		EXPECT_TRUE(a.x >= b.x && a.y >= b.y && a.x + caption->Size.x <= b.x + button->Size.x &&
		            a.y + caption->Size.y <= b.y + button->Size.y)
		    << "caption at " << a.x << "," << a.y << " beside the button at " << b.x << "," << b.y;
		const Colour fill = harness->pixel(b.x + 1, b.y + 1);
		int written = 0;
		for (int y = 0; y < button->Size.y; y++)
			for (int x = 0; x < button->Size.x; x++)
			{
				const Colour c = harness->pixel(b.x + x, b.y + y);
				written += c.r != fill.r || c.g != fill.g || c.b != fill.b ? 1 : 0;
			}
		EXPECT_GT(written, 0) << "the button's face shows no caption";
		harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
		harness->step(2);
	}
}

TEST_F(CityDialogsScreens, AtAWeeksEndTheFundingScreenClearsTheWeekAndTheScoreScreenFollowsOnItsFinancePage)
{
	state->previousWeekIncome = 1000;
	state->government->balance = 100000;
	state->weekScore.researchCompleted = 30;
	state->totalScore.researchCompleted = -2400;
	auto funding = std::make_shared<WeeklyFundingScreen>(state);
	harness->push(funding);
	harness->step(2);
	const auto form = funding->getForm();
	EXPECT_EQ(text(form, "TITLE"), "WEEKLY FUNDING ASSESSMENT");
	EXPECT_EQ(text(form, "FUNDING_CURRENT"), "Current income> $1,000");
	EXPECT_EQ(state->weekScore.getTotal(), 0);
	click(form, "BUTTON_OK");
	auto score = harness->topAs<ScoreScreen>();
	ASSERT_TRUE(score);
	EXPECT_TRUE(score->showsFinance());
	EXPECT_TRUE(control<RadioButton>(score->getForm(), "BUTTON_FINANCE")->isChecked());
	EXPECT_EQ(harness->stages().size(), 2u);

	// A total one point lower ends funding: the next week's assessment says so, with $0.
	harness->press(SDLK_RETURN);
	harness->step(2);
	state->weekScore.researchCompleted = 5;
	state->totalScore.researchCompleted = -2401;
	auto ended = std::make_shared<WeeklyFundingScreen>(state);
	harness->push(ended);
	harness->step(2);
	EXPECT_EQ(text(ended->getForm(), "FUNDING_CURRENT"), "Current income> $0");
	EXPECT_EQ(text(ended->getForm(), "SENATE_RATING").substr(0, 28), "The Senate considers the per");
	EXPECT_EQ(text(ended->getForm(), "FUNDING_NEW"), "Income for next week> -");
	harness->press(SDLK_ESCAPE);
	harness->step(2);
	ASSERT_TRUE(harness->topAs<ScoreScreen>());
	harness->press(SDLK_ESCAPE);
	harness->step(2);

	// With funding terminated the screen, pushed as the city screen pushes it, closes at once, the
	// week stays, and the score follows.
	state->fundingTerminated = true;
	state->weekScore.researchCompleted = 5;
	auto terminated = std::make_shared<WeeklyFundingScreen>(state);
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Push, terminated));
	harness->step(3);
	ASSERT_TRUE(harness->topAs<ScoreScreen>());
	EXPECT_EQ(state->weekScore.researchCompleted, 5);
	EXPECT_EQ(text(terminated->getForm(), "FUNDING_CURRENT"), "");
}

TEST_F(CityDialogsScreens, WithoutAVerdictTheAdjustmentAndNextIncomeMoveUpIntoTheMessagesRoom)
{
	state->previousWeekIncome = 1000;
	state->government->balance = 100000;
	state->weekly_rating_rules = {{100, 4}};
	state->weekScore.researchCompleted = 100;
	const auto formAt = [](const char *id) { return ui().getForm("city/weekly_funding")->findControl(id)->Location.y; };
	const int adjustmentY = formAt("FUNDING_ADJUSTMENT"), nextY = formAt("FUNDING_NEW");
	auto funding = std::make_shared<WeeklyFundingScreen>(state);
	harness->push(funding);
	harness->step(2);
	const auto form = funding->getForm();
	EXPECT_EQ(text(form, "SENATE_RATING"), "");
	EXPECT_EQ(control<Label>(form, "FUNDING_ADJUSTMENT")->Location.y, adjustmentY - 44);
	EXPECT_EQ(control<Label>(form, "FUNDING_NEW")->Location.y, nextY - 44);
	// A week at the threshold has no rating: no adjustment.
	EXPECT_EQ(text(form, "FUNDING_ADJUSTMENT"), "Funding adjustment> $0");
	EXPECT_EQ(text(form, "FUNDING_NEW"), "Income for next week> $1,000");
	harness->press(SDLK_RETURN);
	harness->step(2);
	harness->press(SDLK_ESCAPE);
	harness->step(2);

	// A saved income of the lowest int under a rating of -1 (from a mod's rules): the adjustment
	// is the largest int, not a crash.
	state->previousWeekIncome = std::numeric_limits<int>::min();
	state->weekly_rating_rules = {{0, -1}};
	state->weekScore.researchCompleted = -1;
	auto extreme = std::make_shared<WeeklyFundingScreen>(state);
	harness->push(extreme);
	harness->step(2);
	ASSERT_EQ(harness->top(), extreme);
	EXPECT_EQ(text(extreme->getForm(), "FUNDING_ADJUSTMENT"), "Funding adjustment> $2,147,483,647");
}

TEST_F(CityDialogsScreens, ALocationIsTheBuildingAUnitIsInElseTheUnitItself)
{
	const auto inside = world->agent("AGENT_INSIDE", "AGENTTYPE_SOLDIER", "ORG_PLAYER", world->civilian);
	const auto neighbour = world->agent("AGENT_NEIGHBOUR", "AGENTTYPE_SOLDIER", "ORG_PLAYER", world->civilian);
	const auto outside = world->agent("AGENT_OUTSIDE", "AGENTTYPE_SOLDIER", "ORG_PLAYER", nullptr);
	auto flyer = world->onMap("VEHICLETYPE_FLYER", {5.5f, 1.5f, 3.5f});
	struct Case
	{
		const char *name;
		std::shared_ptr<LocationScreen> screen;
		UString caption;
		UString owner;
		// What the dialog's assignment pane lists at the bound place.
		std::list<std::shared_ptr<Agent>> agents;
		std::list<std::shared_ptr<Vehicle>> vehicles;
	};
	const Case cases[] = {
	    {"an agent in a building shows the building's owner and everyone there",
	     std::make_shared<LocationScreen>(state, inside.getSp(), hooks()), "AGENT LOCATION", "Civilian Holdings",
	     {inside.getSp(), neighbour.getSp()}, {}},
	    {"an agent in the open shows its own organisation and itself alone",
	     std::make_shared<LocationScreen>(state, outside.getSp(), hooks()), "AGENT LOCATION", "Ordaxis",
	     {outside.getSp()}, {}},
	    {"a vehicle in flight is bound as itself",
	     std::make_shared<LocationScreen>(state, flyer, hooks()), "VEHICLE LOCATION", "Ordaxis", {}, {flyer}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		harness->push(c.screen);
		harness->step(2);
		EXPECT_EQ(text(c.screen->getForm(), "CAPTION"), c.caption);
		EXPECT_EQ(text(c.screen->getForm(), "TEXT_OWNER_NAME"), c.owner);
		auto pane = c.screen->getAgentAssignment();
		ASSERT_TRUE(pane);
		EXPECT_EQ(pane->getAgents(), c.agents);
		EXPECT_EQ(pane->getVehicles(), c.vehicles);
		// The equipment button asks the pane at the bound place; without a current agent it opens nothing.
		places.clear();
		click(c.screen->getForm(), "BUTTON_EQUIPAGENT");
		ASSERT_EQ(places.size(), 1u);
		EXPECT_EQ(places[0].building, c.screen->getPlace().building);
		EXPECT_EQ(harness->top(), c.screen);
		harness->press(SDLK_ESCAPE);
		harness->step(2);
		EXPECT_EQ(harness->top(), below);
	}
	EXPECT_EQ(cases[0].screen->getPlace().building, StateRef<Building>(world->state, world->civilian));
	EXPECT_EQ(cases[1].screen->getPlace().agent, outside);
	EXPECT_EQ(cases[2].screen->getPlace().vehicle, StateRef<Vehicle>(world->state, flyer));
	// With nothing to show, the screen says so in the log and binds nothing: no pane.
	ScreenHarness::log().clear();
	auto nothing = std::make_shared<LocationScreen>(state, std::shared_ptr<Agent>(), hooks());
	harness->push(nothing);
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Error, "Nothing set as owner in LocationScreen?"));
	EXPECT_FALSE(nothing->getAgentAssignment());
}

TEST_F(CityDialogsScreens, ABaseDefenceWhoseBaseIsGoneClosesWithABoxOverTheCity)
{
	// A save's defence event naming a base that no longer resolves.
	auto screen = std::make_shared<BaseDefenseScreen>(state, StateRef<Base>(world->state, "BASE_GONE"),
	                                                  world->state->aliens, hooks());
	harness->push(screen);
	harness->step(2);
	harness->press(SDLK_RETURN);
	harness->step(2);
	EXPECT_TRUE(battles.empty());
	ASSERT_TRUE(harness->topAs<MessageBox>());
	EXPECT_EQ(harness->topMessageBoxLabel("TEXT"), "The attacked base is gone.");
	harness->press(SDLK_RETURN);
	harness->step(2);
	EXPECT_EQ(harness->top(), below) << "the notice is gone with the box";
}

TEST_F(CityDialogsScreens, EscapeDoesNotDismissABaseDefenceItStartsIt)
{
	auto base = std::make_shared<Base>();
	base->name = "Northside";
	base->building = StateRef<Building>(world->state, world->own);
	state->player_bases["BASE_NORTH"] = base;
	auto h = hooks();
	int equipped = 0;
	h.agentEquipment = [&](std::shared_ptr<GameState>, StateRef<Agent> agent) -> std::shared_ptr<Stage> {
		equipped++;
		EXPECT_FALSE(agent);
		return std::make_shared<TestSupport::FormStage>(std::make_shared<Form>());
	};
	auto screen = std::make_shared<BaseDefenseScreen>(state, StateRef<Base>(world->state, "BASE_NORTH"),
	                                                  world->state->aliens, h);
	harness->push(screen);
	harness->step(2);
	EXPECT_EQ(text(screen->getForm(), "BASE_NAME"), "Northside");
	// Equipping first returns to the notice.
	click(screen->getForm(), "BUTTON_EQUIPAGENT");
	EXPECT_EQ(equipped, 1);
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
	harness->step(2);
	ASSERT_EQ(harness->top(), screen);
	harness->press(SDLK_ESCAPE);
	harness->step(2);
	ASSERT_EQ(battles.size(), 1u);
	EXPECT_EQ(battles[0].opponent, state->aliens);
	EXPECT_EQ(battles[0].building, StateRef<Building>(world->state, world->own));
	EXPECT_FALSE(battles[0].raid);
	EXPECT_TRUE(battles[0].agents.empty());
	EXPECT_TRUE(harness->topAs<BriefingStandIn>());
}

// The purchase screen's stand-in: drawn over the screen below, as the real one is.
class PurchaseStandIn : public Stage
{
  public:
	explicit PurchaseStandIn(StateRef<Building> building) : building(std::move(building)) {}
	StateRef<Building> building;
	void render() override
	{
		if (auto below = Framework::getInstance().previousStage(shared_from_this()))
			below->render();
	}
};

TEST_F(CityDialogsScreens, ASecondBaseSiteIsBoughtOnTheCityViewAndOnlyTheGovernmentsSitesOpenThePurchase)
{
	auto layout = std::make_shared<BaseLayout>();
	state->base_layouts["BASELAYOUT_1"] = layout;
	auto site = world->civilian;
	site->base_layout = StateRef<BaseLayout>(world->state, "BASELAYOUT_1");
	site->owner = state->government;
	world->own->base_layout = StateRef<BaseLayout>(world->state, "BASELAYOUT_1");
	state->current_city = StateRef<City>(world->state, world->c.city->id);
	// Solid parts in one grey, so that a click hits what is drawn.
	const auto voxels = world->c.city->map->voxelMapSize;
	auto slice = std::make_shared<VoxelSlice>(Vec2<int>{voxels.x, voxels.y});
	for (int y = 0; y < voxels.y; y++)
		for (int x = 0; x < voxels.x; x++)
			slice->setBit({x, y}, true);
	auto solid = std::make_shared<VoxelMap>(voxels);
	for (int z = 0; z < voxels.z; z++)
		solid->setSlice(z, slice);
	for (auto &[id, type] : state->scenery_tile_types)
	{
		type->strategySprite = std::make_shared<RGBImage>(Vec2<unsigned>{8u, 8u}, Colour(40, 40, 40, 255));
		type->voxelMap = solid;
	}
	std::vector<StateRef<Building>> opened;
	auto screen = std::make_shared<BaseSelectScreen>(
	    state, Vec3<float>{6.0f, 1.5f, 1.0f}, [&](std::shared_ptr<GameState>, StateRef<Building> building) {
		    opened.push_back(building);
		    return std::make_shared<PurchaseStandIn>(building);
	    });
	harness->push(screen);
	harness->step(2);
	EXPECT_EQ(screen->getViewMode(), TileViewMode::Strategy);
	EXPECT_EQ(text(screen->getForm(), "TEXT_FUNDS"), state->getPlayerBalanceText());

	// The site is outlined in its pulse; the player's own building is not.
	const auto outlineAt = [&](const Building &b) {
		const auto a = screen->tileToOffsetScreenCoords(Vec3<float>{float(b.bounds.p0.x), float(b.bounds.p0.y), 0.0f});
		const auto c = screen->tileToOffsetScreenCoords(Vec3<float>{float(b.bounds.p1.x), float(b.bounds.p1.y), 0.0f});
		return baseSiteOutline(a, c, screen->blinkCounter);
	};
	const Colour outline(160, 236, 252, 255);
	for (int frame = 0; frame < 2; frame++)
	{
		const auto [at, size] = outlineAt(*site);
		const int midY = static_cast<int>(at.y + size.y / 2);
		EXPECT_EQ(harness->pixel(static_cast<int>(at.x), midY), outline) << "frame " << screen->blinkCounter;
		const auto [ownAt, ownSize] = outlineAt(*world->own);
		EXPECT_NE(harness->pixel(static_cast<int>(ownAt.x), static_cast<int>(ownAt.y + ownSize.y / 2)), outline);
		// Half a cycle later the outline is 2 pixels out on every side.
		harness->step(25);
	}

	// A left click on the site opens the purchase over the view, which is shaded beneath it.
	const auto centre = screen->tileToOffsetScreenCoords(Vec3<float>{1.5f, 0.5f, 0.0f});
	const Vec2<int> click{static_cast<int>(centre.x), static_cast<int>(centre.y)};
	ASSERT_EQ(screen->buildingAt(click), StateRef<Building>(world->state, site));
	const Colour before = harness->pixel(click.x, click.y);
	harness->click(click.x, click.y);
	harness->step(2);
	ASSERT_EQ(opened.size(), 1u);
	EXPECT_EQ(opened[0], StateRef<Building>(world->state, site));
	ASSERT_TRUE(harness->topAs<PurchaseStandIn>());
	const Colour shaded = harness->pixel(click.x, click.y);
	EXPECT_LT(shaded.r + shaded.g + shaded.b, before.r + before.g + before.b);
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
	harness->step(2);

	// A site of a commercial owner is outlined but opens nothing; the player's own building neither.
	site->owner = StateRef<Organisation>(world->state, "ORG_CIVILIAN");
	harness->click(click.x, click.y);
	harness->step(2);
	const auto ownCentre = screen->tileToOffsetScreenCoords(Vec3<float>{10.5f, 0.5f, 0.0f});
	harness->click(static_cast<int>(ownCentre.x), static_cast<int>(ownCentre.y));
	harness->step(2);
	EXPECT_EQ(opened.size(), 1u);
	EXPECT_EQ(harness->top(), screen);

	// A middle click recentres the view without choosing anything.
	harness->click(click.x, click.y, 2);
	harness->step(2);
	EXPECT_NEAR(screen->getScreenCenterTile().x, 1.5f, 0.2f);
	EXPECT_EQ(opened.size(), 1u);
	harness->press(SDLK_ESCAPE);
	harness->step(2);
	EXPECT_EQ(harness->top(), below);
}

TEST_F(CityDialogsScreens, TheInfiltrationGraphDrawsTwoOrganisationsAndTheListAddsAndRemovesLines)
{
	for (const auto &[id, value] : {std::pair<UString, int>{"ORG_MEGAPOL", 60}, {"ORG_MARSEC", 30},
	                                {"ORG_CYBERWEB", 0}, {"ORG_SOLMINE", 200}})
	{
		auto org = std::make_shared<Organisation>();
		org->name = id;
		org->infiltrationValue = value;
		org->infiltrationHistory.assign(41, value);
		state->organisations[id] = org;
	}
	auto screen = std::make_shared<InfiltrationScreen>(state);
	harness->push(screen);
	harness->step(2);
	const auto form = screen->getForm();
	ASSERT_EQ(screen->getShown().size(), 2u);
	EXPECT_EQ(screen->getSlots()[0].id, "ORG_MEGAPOL");
	EXPECT_EQ(screen->getSlots()[1].id, "ORG_MARSEC");
	EXPECT_EQ(text(form, "ORG_NAME_0"), "ORG_MEGAPOL");
	EXPECT_EQ(text(form, "ORG_NAME_2"), "");

	// Both lines on the window: level lines at their values, in their slots' colours.
	auto graph = control<Graphic>(form, "GRAPH");
	ASSERT_TRUE(graph);
	const auto at = graph->resolvedLocation;
	const float h = static_cast<float>(graph->Size.y - 1);
	const int x = at.x + graph->Size.x / 2;
	const int y60 = at.y + static_cast<int>(h - h / 100.0f * 60.0f);
	const int y30 = at.y + static_cast<int>(h - h / 100.0f * 30.0f);
	EXPECT_EQ(harness->pixel(x, y60), infiltrationSlotColour(0));
	EXPECT_EQ(harness->pixel(x, y30), infiltrationSlotColour(1));

	// The list holds the listed organisations the game has; a click on a row toggles its line.
	auto list = control<ListBox>(form, "ORG_SELECT_BOX");
	ASSERT_TRUE(list);
	const auto rowOf = [&](const UString &id) -> std::shared_ptr<Control> {
		for (const auto &row : list->Controls)
			if (auto org = row->getData<Organisation>(); org && org == state->organisations.at(id))
				return row;
		return nullptr;
	};
	ASSERT_TRUE(rowOf("ORG_CYBERWEB"));
	harness->clickControl(rowOf("ORG_MEGAPOL"));
	harness->step(2);
	ASSERT_EQ(screen->getShown().size(), 1u);
	EXPECT_FALSE(screen->getSlots()[0]);
	EXPECT_EQ(text(form, "ORG_NAME_0"), "");
	EXPECT_NE(harness->pixel(x, y60), infiltrationSlotColour(0));
	EXPECT_EQ(harness->pixel(x, y30), infiltrationSlotColour(1));
	// The next one added takes the freed slot and its colour.
	harness->clickControl(rowOf("ORG_SOLMINE"));
	harness->step(2);
	EXPECT_EQ(screen->getSlots()[0].id, "ORG_SOLMINE");
	EXPECT_EQ(screen->getSlots()[1].id, "ORG_MARSEC");
	// Ten lines at most: an eleventh changes nothing.
	const auto &ids = infiltrationListOrganisations();
	for (size_t i = 10; i < 20; i++)
	{
		auto org = std::make_shared<Organisation>();
		org->name = ids[i];
		state->organisations[ids[i]] = org;
		screen->toggle(StateRef<Organisation>(world->state, ids[i]));
	}
	ASSERT_EQ(screen->getShown().size(), 10u);
	EXPECT_EQ(screen->getSlots()[9].id, ids[17]);
	EXPECT_FALSE(std::count(screen->getShown().begin(), screen->getShown().end(),
	                        StateRef<Organisation>(world->state, ids[18])));
	// The top ten come back with the button.
	click(form, "BUTTON_TOPTEN");
	EXPECT_EQ(screen->getSlots()[0].id, "ORG_MEGAPOL");
	EXPECT_EQ(screen->getShown().size(), 2u);
	harness->press(SDLK_ESCAPE);
	harness->step(2);
	EXPECT_EQ(harness->top(), below);
}

TEST_F(CityDialogsScreens, NegativeInfiltrationFromASaveIsDrawnAtTheGraphsBottomWithAWarningPerValue)
{
	auto org = std::make_shared<Organisation>();
	org->name = "ORG_MEGAPOL";
	org->infiltrationValue = 50;
	org->infiltrationHistory = {-1000000, std::numeric_limits<int>::min(), 20};
	state->organisations["ORG_MEGAPOL"] = org;
	ScreenHarness::log().clear();
	auto screen = std::make_shared<InfiltrationScreen>(state);
	harness->push(screen);
	harness->step(2);
	ASSERT_EQ(screen->getShown().size(), 1u);
	size_t below = 0, outside = 0;
	for (const auto &r : ScreenHarness::log().records())
	{
		below += r.text.find("is below the graph") != std::string::npos;
		outside += r.text.find("out of bounds") != std::string::npos;
	}
	EXPECT_EQ(below, 2u) << "one warning for each of the two values";
	EXPECT_EQ(outside, 0u) << "no point of the line walks off the image";
	// The line reaches the bottom row at the second and third points.
	auto graph = control<Graphic>(screen->getForm(), "GRAPH");
	ASSERT_TRUE(graph);
	const float w = static_cast<float>(graph->Size.x - 1), step = w / 42.0f;
	const int x1 = graph->resolvedLocation.x + static_cast<int>(w - step - step);
	EXPECT_EQ(harness->pixel(x1, graph->resolvedLocation.y + graph->Size.y - 1), infiltrationSlotColour(0));
}

TEST_F(CityDialogsScreens, ABribeRaisesAHostileOrganisationOneStepWhenThePlayerCanPay)
{
	state->current_city = StateRef<City>(world->state, world->c.city->id);
	world->c.city->cityViewSelectedOrganisation = StateRef<Organisation>(world->state, "ORG_CIVILIAN");
	world->owner->setRelationTo(state->player, -80.0f);
	auto player = state->player.getSp();
	player->balance = 0;
	auto screen = std::make_shared<BribeScreen>(state);
	harness->push(screen);
	harness->step(2);
	const auto form = screen->getForm();
	EXPECT_EQ(text(form, "TEXT_RELATION"), "Civilian Holdings: hostile towards: Ordaxis");
	const int price = screen->getPrice();
	ASSERT_GT(price, 0);
	// Too poor: the offer stays as it was.
	click(form, "BUTTON_BRIBE");
	EXPECT_EQ(text(form, "TEXT_RELATION"), "Civilian Holdings: hostile towards: Ordaxis");
	player->balance = price + 500;
	click(form, "BUTTON_BRIBE");
	EXPECT_EQ(text(form, "TEXT_RELATION"), "Civilian Holdings: unfriendly towards: Ordaxis");
	EXPECT_EQ(player->balance, 500);
	EXPECT_EQ(text(form, "TEXT_FUNDS"), state->getPlayerBalanceText());
	EXPECT_NE(text(form, "TEXT_OFFER").find("to: NEUTRAL"), UString::npos);
	harness->press(SDLK_KP_ENTER);
	harness->step(2);
	EXPECT_EQ(harness->top(), below);
}

TEST_F(CityDialogsScreens, ATreatyIsPaidOnlyWithMoreThanThePriceAndEscapeRefuses)
{
	world->owner->setRelationTo(state->player, -40.0f);
	auto player = state->player.getSp();
	auto screen = std::make_shared<DiplomaticTreatyScreen>(state, StateRef<Organisation>(world->state, "ORG_CIVILIAN"));
	harness->push(screen);
	harness->step(2);
	const auto form = screen->getForm();
	const int price = screen->getPrice();
	ASSERT_GT(price, 0);
	EXPECT_EQ(text(form, "TEXT_ORGANISATION"), "Civilian Holdings");
	EXPECT_EQ(text(form, "TEXT_RIFT_BRIBE"), "Pay: $ " + formatAsCurrency(price) + " ?");
	EXPECT_EQ(text(form, "TEXT_OFFER").substr(0, 40), "We are unhappy with the recent activity ");
	// A balance equal to the price is not enough.
	player->balance = price;
	const int ownerBalance = world->owner->balance;
	click(form, "BUTTON_BRIBE");
	EXPECT_EQ(harness->top(), screen);
	EXPECT_EQ(player->balance, price);
	player->balance = price + 1;
	click(form, "BUTTON_BRIBE");
	EXPECT_EQ(harness->top(), below);
	EXPECT_EQ(player->balance, 1);
	EXPECT_EQ(world->owner->balance, ownerBalance + price);
	EXPECT_GT(world->owner->getRelationTo(state->player), -40.0f);

	// A friendly organisation asks nothing, so paying does nothing; Escape refuses.
	world->owner->setRelationTo(state->player, 30.0f);
	auto friendly = std::make_shared<DiplomaticTreatyScreen>(state, StateRef<Organisation>(world->state, "ORG_CIVILIAN"));
	harness->push(friendly);
	harness->step(2);
	EXPECT_EQ(friendly->getPrice(), 0);
	click(friendly->getForm(), "BUTTON_BRIBE");
	EXPECT_EQ(harness->top(), friendly);
	harness->press(SDLK_ESCAPE);
	harness->step(2);
	EXPECT_EQ(harness->top(), below);
	EXPECT_FLOAT_EQ(world->owner->getRelationTo(state->player), 30.0f);
}

} // namespace
} // namespace Vantorel

namespace Vantorel
{
namespace
{

// What an equipment screen stands in for: the stage the pane's icon pushes.
class EquipmentStandIn : public Stage
{
};

// The dialogs' own assignment panes: where they sit, what they list for the dialog's place, and
// that their current agent and vehicle are what the equipment buttons open.
class CityDialogPanes : public CityDialogsScreens
{
  protected:
	std::vector<StateRef<Agent>> equippedAgents;
	std::vector<StateRef<Vehicle>> equippedVehicles;

	// The hooks the city hands in: no selection of their own, so the pane's picks count.
	CityDialogHooks paneHooks()
	{
		auto h = hooks();
		h.selection = nullptr;
		h.agentEquipment = [this](std::shared_ptr<GameState>, StateRef<Agent> agent) -> std::shared_ptr<Stage> {
			equippedAgents.push_back(agent);
			return std::make_shared<EquipmentStandIn>();
		};
		h.vehicleEquipment = [this](std::shared_ptr<GameState>, StateRef<Vehicle> vehicle) -> std::shared_ptr<Stage> {
			equippedVehicles.push_back(vehicle);
			return std::make_shared<EquipmentStandIn>();
		};
		return h;
	}
	void popTop()
	{
		harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
		harness->step(2);
	}
};

TEST_F(CityDialogPanes, TheBuildingsPaneListsItsSoldiersAndGivesTheCurrentOnesToTheEquipmentButtons)
{
	const auto first = world->agent("AGENT_FIRST", "AGENTTYPE_SOLDIER", "ORG_PLAYER", world->civilian);
	const auto second = world->agent("AGENT_SECOND", "AGENTTYPE_SOLDIER", "ORG_PLAYER", world->civilian);
	// Elsewhere, and not a soldier: neither shows in the building's pane.
	world->agent("AGENT_ELSEWHERE", "AGENTTYPE_SOLDIER", "ORG_PLAYER", world->own);
	world->agent("AGENT_ENGINEER", "AGENTTYPE_ENGINEER", "ORG_PLAYER", world->civilian);
	auto car = world->parked("VEHICLETYPE_CAR", 'A');
	auto screen = std::make_shared<BuildingScreen>(state, world->civilian, paneHooks());
	harness->push(screen);
	harness->step(2);
	const auto form = screen->getForm();
	auto pane = screen->getAgentAssignment();
	ASSERT_TRUE(pane) << "the building screen hosts a pane";
	// It sits where the form's placeholder is, inside the dialog's form.
	const auto placeholder = control<Graphic>(form, "AGENT_ASSIGNMENT");
	ASSERT_TRUE(placeholder);
	EXPECT_EQ(pane->Location, placeholder->Location);
	EXPECT_EQ(pane->Size, placeholder->Size);
	EXPECT_EQ(pane->getParent(), form);
	EXPECT_EQ(pane->getBuildings(), std::list<std::shared_ptr<Building>>{world->civilian});
	EXPECT_EQ(pane->getAgents(), (std::list<std::shared_ptr<Agent>>{first.getSp(), second.getSp()}));
	EXPECT_EQ(pane->getVehicles(), std::list<std::shared_ptr<Vehicle>>{car});

	// Nobody picked yet: the raid is refused.
	click(form, "BUTTON_RAID");
	ASSERT_TRUE(harness->topAs<MessageBox>());
	harness->press(SDLK_RETURN);
	harness->step(2);
	ASSERT_EQ(harness->top(), screen);

	// Without a pick the equipment buttons open the pane's current agent and vehicle, the
	// first listed.
	click(form, "BUTTON_EQUIPAGENT");
	ASSERT_EQ(equippedAgents, std::vector<StateRef<Agent>>{first});
	EXPECT_TRUE(harness->topAs<EquipmentStandIn>());
	popTop();
	ASSERT_EQ(harness->top(), screen);
	click(form, "BUTTON_EQUIPVEHICLE");
	ASSERT_EQ(equippedVehicles, std::vector<StateRef<Vehicle>>{StateRef<Vehicle>(world->state, car)});
	popTop();
	ASSERT_EQ(harness->top(), screen);
	EXPECT_TRUE(battles.empty());
}

} // namespace
} // namespace Vantorel
