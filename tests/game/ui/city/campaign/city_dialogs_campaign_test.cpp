// The city's dialogs over the city screen of a new campaign on the extracted synthetic CD: the
// week's end sequence of the funding and score screens (a campaign total of -2400 against
// -2401, funding terminated), an alert answered by the player's own agents on foot, and the
// dialogs' assignment panes: the soldier picked on screen is the one sent, and its icon opens
// its equipment screen from the dialog the city opens; the base purchase from "Build base" and
// the building screen from a click on the map.
#include "forms/label.h"
#include "forms/radiobutton.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/scenery.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/base/basebuyscreen.h"
#include "game/ui/city/alertscreen.h"
#include "game/ui/city/baseselectscreen.h"
#include "game/ui/city/buildingscreen.h"
#include "game/ui/city/cityview.h"
#include "game/ui/city/scorescreen.h"
#include "game/ui/city/weeklyfundingscreen.h"
#include "game/ui/components/agentassignment.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/general/messagebox.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/newgame.h"
#include "support/screen_harness.h"
#include "support/synthetic_cd.h"
#include <SDL_keycode.h>
#include <chrono>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace Vantorel
{
namespace
{
using TestSupport::ScreenHarness;

class CityDialogsCampaign : public ::testing::Test
{
  protected:
	std::unique_ptr<ScreenHarness> harness;
	std::shared_ptr<GameState> state = std::make_shared<GameState>();
	std::shared_ptr<CityView> city;

	void SetUp() override
	{
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		harness = std::make_unique<ScreenHarness>(TestSupport::extractedDataOptions(
		    {"--Game.ModPath=" VANTOREL_PIPELINE_DATA_DIR "/mods", "--Game.Mods=base",
		     "--Vantorel.NewFeature.SeedRng=0"}));
		harness->framework().setupModDataPaths();
		harness->push(std::make_shared<MainMenu>());
		harness->framework().queueStageCommand(
		    StageCmd(StageCmd::Command::Push, makeNewGameLoadingScreen(state, false, false)));
		city = stepUntilTop<CityView>(120);
		ASSERT_TRUE(city) << "the campaign did not reach its city screen";
		harness->step(2);
	}
	void TearDown() override
	{
		if (HasFailure() && harness)
			for (const auto &r : ScreenHarness::log().records())
				if (r.level == LogLevel::Error)
					std::cerr << r.text << "\n";
		city.reset();
		harness.reset();
	}
	template <typename T> std::shared_ptr<T> stepUntilTop(double seconds)
	{
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
		while (std::chrono::steady_clock::now() < deadline)
		{
			if (auto top = harness->topAs<T>())
				return top;
			if (!harness->step())
				break;
		}
		return harness->topAs<T>();
	}
	UString text(const std::shared_ptr<Form> &form, const char *id)
	{
		auto label = ScreenHarness::control<Label>(form, id);
		return label ? label->getText() : UString();
	}
	void press(SDL_Keycode key)
	{
		harness->press(key);
		harness->step(2);
	}
	// The base site picker, opened with the city's build base button.
	std::shared_ptr<BaseSelectScreen> openBaseSelect()
	{
		city->setSelectedTab(0);
		harness->step();
		harness->clickControl(ScreenHarness::control<Control>(city->uiTabs[0], "BUTTON_BUILD_BASE"));
		return stepUntilTop<BaseSelectScreen>(5);
	}
	// A click on the site's top standing part where the picker shows it.
	void clickOnSite(BaseSelectScreen &select, const sp<Building> &site);
	// Another organisation's building in the base's city, or null.
	sp<Building> otherBuilding(const Base &base) const
	{
		for (const auto &[id, building] : state->buildings)
			if (building->owner && building->owner != state->getPlayer() && building->city == base.building->city &&
			    building != base.building.getSp())
				return building;
		return nullptr;
	}
};

TEST_F(CityDialogsCampaign, AtAWeeksEndTheFundingVerdictFollowsTheCampaignTotalAndTheScoreScreenFollows)
{
	// Funding with a campaign total of exactly -2400 goes on; the finance page follows, with the
	// overheads just paid added back to the initial funds.
	state->totalScore = CampaignScore{};
	state->totalScore.tacticalMissions = -2400;
	state->weekScore = CampaignScore{};
	state->weekScore.alienIncidents = -5;
	const int income = state->previousWeekIncome;
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Push, makeWeeklyFundingScreen(state)));
	auto funding = stepUntilTop<WeeklyFundingScreen>(5);
	ASSERT_TRUE(funding);
	const auto form = funding->getForm();
	EXPECT_EQ(text(form, "TITLE"), "WEEKLY FUNDING ASSESSMENT");
	EXPECT_NE(text(form, "FUNDING_CURRENT"), "Current income> $0") << "income was " << income;
	EXPECT_EQ(state->weekScore.getTotal(), 0);
	press(SDLK_RETURN);
	auto score = stepUntilTop<ScoreScreen>(5);
	ASSERT_TRUE(score);
	EXPECT_TRUE(score->showsFinance());
	// The week's overheads were paid: what remains is the balance now.
	EXPECT_EQ(text(score->getForm(), "REMAINING"), "Remaining funds> $" + formatAsCurrency(state->getPlayer()->balance));
	press(SDLK_ESCAPE);
	EXPECT_EQ(harness->top(), city);

	// One point lower: the Senate stops the funding, with an income of $0.
	state->totalScore.tacticalMissions = -2401;
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Push, makeWeeklyFundingScreen(state)));
	funding = stepUntilTop<WeeklyFundingScreen>(5);
	ASSERT_TRUE(funding);
	EXPECT_EQ(text(funding->getForm(), "FUNDING_CURRENT"), "Current income> $0");
	EXPECT_EQ(text(funding->getForm(), "SENATE_RATING"),
	          "The Senate considers the performance of Ordaxis to be so abysmal that it will cease funding from now "
	          "on.");
	press(SDLK_ESCAPE);
	ASSERT_TRUE(stepUntilTop<ScoreScreen>(5));
	press(SDLK_ESCAPE);

	// Funding terminated: the screen closes by itself, the week's score stays, the score follows.
	state->fundingTerminated = true;
	state->weekScore.alienIncidents = -7;
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Push, makeWeeklyFundingScreen(state)));
	score = stepUntilTop<ScoreScreen>(5);
	ASSERT_TRUE(score);
	EXPECT_EQ(state->weekScore.alienIncidents, -7);
	press(SDLK_ESCAPE);
	EXPECT_EQ(harness->top(), city);
}

TEST_F(CityDialogsCampaign, AnAlertSendsThePlayersAgentsOnFootToTheBuilding)
{
	ASSERT_FALSE(state->player_bases.empty());
	const auto base = state->player_bases.begin()->second;
	CityUnitSelection selection;
	for (const auto &[id, agent] : state->agents)
		if (agent->owner == state->getPlayer() && agent->currentBuilding && !agent->currentVehicle)
			selection.agents.insert(StateRef<Agent>(state.get(), id));
	ASSERT_FALSE(selection.agents.empty()) << "the campaign starts with agents in its base";
	const sp<Building> target = otherBuilding(*base);
	ASSERT_TRUE(target);
	CityDialogHooks hooks;
	hooks.selection = [&](const CityUnitPlace &) { return selection; };
	harness->framework().queueStageCommand(
	    StageCmd(StageCmd::Command::Push, makeAlertScreen(state, target, hooks)));
	auto alert = stepUntilTop<AlertScreen>(5);
	ASSERT_TRUE(alert);
	EXPECT_EQ(text(alert->getForm(), "TEXT_OWNER_NAME"), target->owner->name);
	harness->clickControl(ScreenHarness::control<Control>(alert->getForm(), "BUTTON_EXTERMINATE"));
	harness->step(2);
	EXPECT_EQ(harness->top(), city);
	EXPECT_EQ(target->pendingInvestigatorCount, static_cast<int>(selection.agents.size()));
	for (const auto &agent : selection.agents)
	{
		ASSERT_FALSE(agent->missions.empty());
		EXPECT_EQ(agent->missions.back().targetBuilding, StateRef<Building>(state.get(), target));
	}
}

// What the briefing stands in for: the stage a battle request replaces the stack with.
class BriefingStandIn : public Stage
{
};

// The panes' cases: the player's agent made a soldier (the campaign's one agent is an engineer)
// and another organisation's building in the base's city, open to raids.
class CityDialogPanesCampaign : public CityDialogsCampaign
{
  protected:
	std::shared_ptr<Agent> soldier;
	sp<Building> target;
	std::vector<CityBattleRequest> battles;

	void SetUp() override
	{
		CityDialogsCampaign::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		ASSERT_FALSE(state->player_bases.empty());
		const auto base = state->player_bases.begin()->second;
		for (const auto &[id, agent] : state->agents)
			if (agent->owner == state->getPlayer() && agent->currentBuilding == base->building &&
			    !agent->currentVehicle)
			{
				soldier = agent;
				break;
			}
		ASSERT_TRUE(soldier) << "the campaign starts with an agent in its base";
		soldier->type->role = AgentType::Role::Soldier;
		target = otherBuilding(*base);
		ASSERT_TRUE(target);
		target->accessTopic = StateRef<ResearchTopic>();
	}
	CityDialogHooks battleHooks()
	{
		CityDialogHooks hooks;
		hooks.battle = [this](std::shared_ptr<GameState>, CityBattleRequest request) -> std::shared_ptr<Stage> {
			battles.push_back(std::move(request));
			return std::make_shared<BriefingStandIn>();
		};
		return hooks;
	}
	// The shown row of the agent in the pane (hidden subtrees such as the drag box skipped).
	static std::shared_ptr<Control> rowOf(const std::shared_ptr<Control> &root, const std::shared_ptr<Agent> &agent)
	{
		std::vector<std::shared_ptr<Control>> stack{root};
		while (!stack.empty())
		{
			auto c = stack.back();
			stack.pop_back();
			if (!c->Visible)
				continue;
			if (c != root && c->getData<Agent>() == agent && c->findControl("ICON_A"))
				return c;
			for (const auto &child : c->Controls)
				stack.push_back(child);
		}
		return nullptr;
	}
	void moveSoldierInto(const sp<Building> &building)
	{
		soldier->currentBuilding = StateRef<Building>(state.get(), building);
	}
};

TEST_F(CityDialogPanesCampaign, TheCitysBuildingScreenHostsThePaneWhoseIconOpensTheSoldiersEquipment)
{
	moveSoldierInto(target);
	CityScreenRequest request;
	request.screen = CityScreen::Building;
	request.building = StateRef<Building>(state.get(), target);
	city->openScreen(request);
	auto screen = stepUntilTop<BuildingScreen>(5);
	ASSERT_TRUE(screen) << "the city opens the building screen";
	auto pane = screen->getAgentAssignment();
	ASSERT_TRUE(pane);
	auto row = rowOf(pane, soldier);
	ASSERT_TRUE(row) << "the soldier in the building shows in the pane";
	const auto at = ScreenHarness::centreOf(row->findControl("ICON_A"));
	harness->click(at.x, at.y, 3);
	harness->step(2);
	auto equipment = stepUntilTop<AEquipScreen>(5);
	ASSERT_TRUE(equipment) << "the icon opens the agent equipment screen";
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
	EXPECT_EQ(stepUntilTop<BuildingScreen>(5), screen) << "closing the equipment screen goes back to the dialog";
	EXPECT_TRUE(pane->getSelectedAgents().empty()) << "the icon neither selects nor deselects";
}

TEST_F(CityDialogPanesCampaign, TheSoldierPickedInTheBuildingsPaneIsTheOneSentOnTheRaid)
{
	moveSoldierInto(target);
	harness->framework().queueStageCommand(
	    StageCmd(StageCmd::Command::Push, makeBuildingScreen(state, target, battleHooks())));
	auto screen = stepUntilTop<BuildingScreen>(5);
	ASSERT_TRUE(screen);
	auto raid = ScreenHarness::control<Control>(screen->getForm(), "BUTTON_RAID");
	ASSERT_TRUE(raid);
	// Nobody picked: refused in a box.
	harness->clickControl(raid);
	harness->step(2);
	ASSERT_TRUE(harness->topAs<MessageBox>());
	press(SDLK_RETURN);
	ASSERT_EQ(harness->top(), screen);

	auto row = rowOf(screen->getAgentAssignment(), soldier);
	ASSERT_TRUE(row);
	harness->clickControl(row);
	harness->step(2);
	EXPECT_EQ(screen->getAgentAssignment()->getSelectedAgents(),
	          std::list<StateRef<Agent>>{StateRef<Agent>(state.get(), soldier)});
	harness->clickControl(raid);
	harness->step(2);
	ASSERT_EQ(battles.size(), 1u);
	EXPECT_TRUE(battles[0].raid);
	EXPECT_EQ(battles[0].opponent, target->owner);
	EXPECT_EQ(battles[0].agents, std::list<StateRef<Agent>>{StateRef<Agent>(state.get(), soldier)});
	EXPECT_EQ(battles[0].building, StateRef<Building>(state.get(), target));
	EXPECT_TRUE(stepUntilTop<BriefingStandIn>(5));
}

TEST_F(CityDialogPanesCampaign, TheAlertsPaneSpansTheCityAndSendsThePickedSoldier)
{
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Push, makeAlertScreen(state, target, {})));
	auto alert = stepUntilTop<AlertScreen>(5);
	ASSERT_TRUE(alert);
	auto row = rowOf(alert->getAgentAssignment(), soldier);
	ASSERT_TRUE(row) << "the soldier in the base shows in the city-wide pane";
	// Clicked in the frame after the alert opens: the squad's rows stand where they are drawn,
	// one under the other, and the click picks the one soldier.
	harness->clickControl(row);
	harness->step(2);
	EXPECT_EQ(alert->getAgentAssignment()->getSelectedAgents(),
	          std::list<StateRef<Agent>>{StateRef<Agent>(state.get(), soldier)});
	harness->clickControl(ScreenHarness::control<Control>(alert->getForm(), "BUTTON_EXTERMINATE"));
	harness->step(2);
	EXPECT_EQ(harness->top(), city);
	EXPECT_EQ(target->pendingInvestigatorCount, 1);
	ASSERT_FALSE(soldier->missions.empty());
	EXPECT_EQ(soldier->missions.back().targetBuilding, StateRef<Building>(state.get(), target));
}

// The soldier sent from the alert waits for a ride (the campaign lets soldiers take taxis); the
// taxi sets him down in the building, and with the city running the screen asks whether to
// commence the investigation there. The investigation only starts its turn after the ride's
// order, so it must count his arrival when it finds him already inside.
TEST_F(CityDialogPanesCampaign, TheSoldierCarriedToTheAlertsBuildingBringsTheInvestigationPrompt)
{
	// The aliens seen in the building: spotted a moment ago, still inside.
	sp<AgentType> alien;
	for (const auto &[id, type] : state->agent_types)
		if (type && type->role != AgentType::Role::Soldier)
		{
			alien = type;
			break;
		}
	ASSERT_TRUE(alien);
	target->current_crew[StateRef<AgentType>(state.get(), alien)] = 3;
	target->detected = true;
	target->ticksDetectionTimeOut = 3110400;

	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Push, makeAlertScreen(state, target, {})));
	auto alert = stepUntilTop<AlertScreen>(5);
	ASSERT_TRUE(alert);
	auto row = rowOf(alert->getAgentAssignment(), soldier);
	ASSERT_TRUE(row);
	harness->clickControl(row);
	harness->step(2);
	harness->clickControl(ScreenHarness::control<Control>(alert->getForm(), "BUTTON_EXTERMINATE"));
	harness->step(2);
	ASSERT_EQ(harness->top(), city);
	ASSERT_EQ(target->pendingInvestigatorCount, 1);
	ASSERT_EQ(soldier->missions.size(), 2u) << "a ride first, then the investigation";
	EXPECT_EQ(soldier->missions.front().type, AgentMission::MissionType::AwaitPickup);

	// What the taxi does on landing at the building.
	soldier->enterBuilding(*state, StateRef<Building>(state.get(), target));
	harness->clickControl(ScreenHarness::control<RadioButton>(city->baseForm, "BUTTON_SPEED1"));
	auto prompt = stepUntilTop<MessageBox>(10);
	ASSERT_TRUE(prompt) << "no prompt to commence the investigation";
	EXPECT_EQ(target->pendingInvestigatorCount, 0);
	EXPECT_TRUE(soldier->missions.empty());
	EXPECT_EQ(text(prompt->form(), "TITLE"), "COMMENCE INVESTIGATION");
}

} // namespace
} // namespace Vantorel

namespace Vantorel
{
namespace
{
// The top standing part of the building: where a click on the map finds the building.
Vec3<int> topPartOf(const Building &building)
{
	Vec3<int> top{-1, -1, -1};
	for (const auto &p : building.buildingParts)
		if (p.z > top.z)
			top = p;
	return top;
}

void CityDialogsCampaign::clickOnSite(BaseSelectScreen &select, const sp<Building> &site)
{
	const Vec3<int> part = topPartOf(*site);
	ASSERT_GE(part.z, 0) << "the site has standing parts";
	select.setScreenCenterTile(Vec2<float>{part.x + 0.5f, part.y + 0.5f});
	harness->step(2);
	const auto at = select.tileToOffsetScreenCoords(Vec3<float>{part.x + 0.5f, part.y + 0.5f, 0.0f});
	ASSERT_EQ(select.buildingAt({static_cast<int>(at.x), static_cast<int>(at.y)}), StateRef<Building>(state.get(), site));
	harness->click(static_cast<int>(at.x), static_cast<int>(at.y));
}

TEST_F(CityDialogsCampaign, BuildBaseOpensThePurchaseOfAGovernmentSiteAndIgnoresACommercialOne)
{
	// The campaign's sites with a base layout: a commercial organisation's, outlined, but a click
	// on it buys nothing; a government's that holds no base (the player's first base took one of
	// the government's), whose purchase opens.
	sp<Building> commercial, government;
	for (const auto &[id, building] : state->buildings)
		if (building->base_layout && !building->base && building->city == state->current_city)
		{
			if (building->owner == state->getGovernment())
				government = government ? government : building;
			else if (building->owner != state->getPlayer())
				commercial = commercial ? commercial : building;
		}
	ASSERT_TRUE(commercial);
	ASSERT_TRUE(government) << "a second base can be bought from the government";
	auto select = openBaseSelect();
	ASSERT_TRUE(select);
	clickOnSite(*select, commercial);
	harness->step(3);
	EXPECT_EQ(harness->top(), select);
	clickOnSite(*select, government);
	EXPECT_TRUE(stepUntilTop<BaseBuyScreen>(5)) << "the purchase screen opens";
}

TEST_F(CityDialogsCampaign, AGovernmentSiteBoughtAsASecondBaseLeavesTheGovernmentItsOtherBuildings)
{
	// The government owns several buildings of the human city (organisation 2 in the CD's
	// records); the player's first base may have taken one.
	const auto manifest = TestSupport::readSyntheticCdManifest(VANTOREL_SYNTHETIC_CD_DIR "/manifest.txt");
	std::istringstream owners(manifest.at("city.bld.citymap1.owners"));
	int governmentBuildings = 0;
	for (int owner; owners >> owner;)
		governmentBuildings += owner == 2 ? 1 : 0;
	EXPECT_GT(governmentBuildings, 2) << "the government keeps a building after selling a second base";
	sp<Building> site;
	for (const auto &[id, building] : state->buildings)
		if (!site && building->base_layout && !building->base && building->city == state->current_city &&
		    building->owner == state->getGovernment())
			site = building;
	ASSERT_TRUE(site) << "a second base can be bought from the government";
	const auto governmentOwns = [&] {
		int owned = 0;
		for (const auto &ref : state->current_city->buildings)
			owned += ref && ref->owner == state->getGovernment() ? 1 : 0;
		return owned;
	};
	const int before = governmentOwns();
	EXPECT_GE(before, governmentBuildings - 1) << "the first base took at most one of them";
	state->getPlayer()->balance = baseBuyPrice(site->bounds);
	auto select = openBaseSelect();
	ASSERT_TRUE(select);
	clickOnSite(*select, site);
	auto purchase = stepUntilTop<BaseBuyScreen>(5);
	ASSERT_TRUE(purchase);
	harness->step(3);
	ScreenHarness::log().clear();
	harness->clickControl(ScreenHarness::control<Control>(purchase->getForm(), "BUTTON_BUY_BASE"));
	EXPECT_TRUE(stepUntilTop<CityView>(5));
	EXPECT_EQ(site->owner, state->getPlayer());
	EXPECT_EQ(state->player_bases.size(), 2u);
	EXPECT_FALSE(ScreenHarness::log().contains(LogLevel::Warning, "last building"));
	EXPECT_EQ(ScreenHarness::log().count(LogLevel::Error), 0u);
	EXPECT_EQ(governmentOwns(), before - 1);
}

TEST_F(CityDialogsCampaign, ARightClickOnABuildingsPartOpensTheBuildingScreen)
{
	// The building's parts are solid, as a person sees them: the click finds the building.
	auto building = state->buildings.at("BUILDING_BUILDING_05");
	const Vec3<int> part = topPartOf(*building);
	ASSERT_GE(part.z, 0);
	city->setScreenCenterTile(Vec2<float>{part.x + 0.5f, part.y + 0.5f});
	harness->step(2);
	// The top face of the part.
	const auto at = city->tileToOffsetScreenCoords(Vec3<float>{part.x + 0.5f, part.y + 0.5f, part.z + 1.0f});
	harness->click(static_cast<int>(at.x), static_cast<int>(at.y), 3);
	auto screen = stepUntilTop<BuildingScreen>(5);
	ASSERT_TRUE(screen) << "the building screen opens";
	ASSERT_TRUE(city->lastScreenRequest());
	EXPECT_EQ(city->lastScreenRequest()->building.id, "BUILDING_BUILDING_05");
}
} // namespace
} // namespace Vantorel
