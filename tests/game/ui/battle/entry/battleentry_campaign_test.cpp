// The road into a battle and out of it on screen, on a new campaign of the extracted synthetic
// CD under Xvfb: the city's investigation starts the battle, the briefing waits for it, real
// time leads to the squad screen (drag and drop, the equipment screen from a click), OK enters
// the battle through the loading screen into the battle screen; the mission forced to its end
// gives its notice, then the debriefing, then the city. Also the in-game options' abort with its
// question, a game in battle opening on the battle screen, and the city screen under the box of a
// battle that could not be made.
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/rect.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/battle/battlebriefing.h"
#include "game/ui/battle/battledebriefing.h"
#include "game/ui/battle/battleprestart.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/battle/battleview_keys.h"
#include "game/ui/city/citydialog.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/general/campaignscreen.h"
#include "game/ui/general/ingameoptions.h"
#include "game/ui/general/loadingscreen.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/messagebox.h"
#include "game/ui/general/newgame.h"
#include "support/battle_screen_world.h"
#include "support/screen_harness.h"
#include <SDL_keycode.h>
#include <chrono>
#include <climits>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <stdexcept>

namespace Vantorel
{
namespace
{
using TestSupport::ScreenHarness;

class BattleEntryCampaign : public ::testing::Test
{
  protected:
	std::unique_ptr<ScreenHarness> harness;
	std::shared_ptr<GameState> state = std::make_shared<GameState>();

	void SetUp() override
	{
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		harness = std::make_unique<ScreenHarness>(TestSupport::extractedDataOptions(
		    {"--Game.ModPath=" VANTOREL_PIPELINE_DATA_DIR "/mods", "--Game.Mods=base",
		     "--Vantorel.NewFeature.SeedRng=0"}));
		harness->framework().setupModDataPaths();
	}
	void TearDown() override
	{
		if (HasFailure() && harness)
		{
			harness->printFailureContext();
			for (const auto &r : ScreenHarness::log().records())
				if (r.level == LogLevel::Error)
					std::cerr << r.text << "\n";
		}
		harness.reset();
	}
	// A new campaign through the front end, up to its city screen.
	std::shared_ptr<CityView> startCampaign()
	{
		harness->push(std::make_shared<MainMenu>());
		harness->framework().queueStageCommand(
		    StageCmd(StageCmd::Command::Push, makeNewGameLoadingScreen(state, false, false)));
		auto city = harness->stepUntilTop<CityView>(120);
		if (city)
			harness->step(2);
		return city;
	}
	void press(SDL_Keycode key, int frames = 3)
	{
		harness->press(key);
		harness->step(frames);
	}
	// The units of the battle's current player in squad s, by position.
	std::vector<sp<BattleUnit>> squad(int s)
	{
		std::vector<sp<BattleUnit>> list;
		const auto &battle = *state->current_battle;
		const auto it = battle.forces.find(battle.currentPlayer);
		if (it != battle.forces.end())
			list = it->second.squads[s];
		return list;
	}
	// The centre of the unit's icon on the pre-start screen.
	Vec2<int> iconCentre(const std::shared_ptr<BattlePreStart> &screen, const sp<BattleUnit> &unit)
	{
		for (const auto &icon : screen->getAgentIcons())
			if (icon->agent == unit->agent.getSp())
				return icon->normalIcon->Location + icon->normalIcon->Size / 2;
		ADD_FAILURE() << "no icon for " << unit->id;
		return {-100, -100};
	}
};

TEST_F(BattleEntryCampaign, TheCityBeginsABattleThatIsBriefedArrangedEnteredFoughtDebriefedAndLeftForTheCity)
{
	auto city = startCampaign();
	ASSERT_TRUE(city) << "the campaign did not reach its city screen";
	// Eight soldiers in a building of another organisation with an alien crew: the
	// investigation's question starts the battle.
	auto building = TestSupport::raidBuilding(*state);
	auto craftType = TestSupport::alienCraftType(*state);
	ASSERT_TRUE(building && craftType);
	building->current_crew = craftType->crew_downed;
	building->detected = true;
	auto agents = TestSupport::newPlayerAgents(*state, 8);
	ASSERT_EQ(agents.size(), 8u);
	for (auto &agent : agents)
	{
		agent->leaveBuilding(*state, agent->position);
		agent->enterBuilding(*state, building);
	}
	harness->framework().queueEvent(std::make_unique<GameBuildingEvent>(GameEventType::CommenceInvestigation, building));
	harness->step(2);
	ASSERT_EQ(harness->topMessageBoxLabel(), "COMMENCE INVESTIGATION");
	press(SDLK_RETURN, 1);

	// The briefing replaced every stage; it shows the extermination of another's building.
	auto briefing = harness->stepUntilTop<BattleBriefing>(5);
	ASSERT_TRUE(briefing);
	EXPECT_EQ(harness->stages().size(), 1u);
	EXPECT_EQ(briefing->getContent().image, "ordaxis3/tacdata/brief.pcx");
	ASSERT_TRUE(harness->stepUntil([&] { return briefing->isReady(); }, 120)) << "the battle was not built";
	ASSERT_TRUE(state->current_battle);
	press(SDLK_RETURN);

	// Real time; every soldier has an icon.
	auto preStart = harness->topAs<BattlePreStart>();
	ASSERT_TRUE(preStart);
	EXPECT_EQ(state->current_battle->mode, Battle::Mode::RealTime);
	harness->step(2);
	EXPECT_EQ(preStart->getAgentIcons().size(), 8u);
	// The squads made full and not: six in squad 1, the other two in squad 2.
	{
		std::vector<sp<BattleUnit>> ours;
		for (int s = 0; s < BattleForces::squadCount; s++)
			for (const auto &unit : squad(s))
				ours.push_back(unit);
		ASSERT_EQ(ours.size(), 8u);
		// Only the player's units in a squad have icons (the aliens' have none).
		ours.front()->removeFromSquad(*state->current_battle);
		preStart->updateAgents();
		EXPECT_EQ(preStart->getAgentIcons().size(), 7u);
		for (const auto &unit : ours)
			unit->removeFromSquad(*state->current_battle);
		for (size_t i = 0; i < ours.size(); i++)
			ASSERT_TRUE(ours[i]->assignToSquad(*state->current_battle, i < 6 ? 0 : 1));
		preStart->updateAgents();
		harness->step(2);
	}
	ASSERT_EQ(squad(0).size(), 6u);
	ASSERT_EQ(squad(1).size(), 2u);
	// Pointing at an icon shows that agent's sheet.
	{
		const auto b = squad(0)[2];
		const auto at = iconCentre(preStart, b);
		harness->moveMouse(at.x, at.y);
		harness->step(2);
		EXPECT_EQ(preStart->getSelectedAgent(), b->agent.getSp());
		EXPECT_TRUE(ScreenHarness::control<Form>(preStart->getForm(), "AGENT_STATS_VIEW")->Visible);
		// Every icon is drawn at its squad place; an empty place shows the form's background.
		const auto background = harness->pixel(5, 470);
		for (const auto &icon : preStart->getAgentIcons())
		{
			const auto p = harness->pixel(icon->normalIcon->Location.x + 1, icon->normalIcon->Location.y + 1);
			EXPECT_NE(Vec3<int>(p.r, p.g, p.b), Vec3<int>(background.r, background.g, background.b))
			    << "no icon drawn for " << icon->agent->name;
		}
		const auto emptyPlace = harness->pixel(
		    preStart->getForm()->Location.x + BattlePreStart::firstPositionX + 1,
		    preStart->getForm()->Location.y + BattlePreStart::firstRowY + 3 * BattlePreStart::squadRowStepY + 1);
		EXPECT_EQ(Vec3<int>(emptyPlace.r, emptyPlace.g, emptyPlace.b),
		          Vec3<int>(background.r, background.g, background.b));
	}
	// Rearranging the squads moves the agents' icons and makes none.
	const size_t iconsMade = preStart->agentIconsMade();
	// A (squad 2, first) dropped on B (squad 1, third): A takes B's place, B goes to the end of
	// A's squad.
	{
		const auto a = squad(1)[0], b = squad(0)[2];
		harness->drag(iconCentre(preStart, a), iconCentre(preStart, b));
		EXPECT_FALSE(preStart->isDragging());
		ASSERT_EQ(squad(0).size(), 6u);
		EXPECT_EQ(squad(0)[2], a);
		ASSERT_EQ(squad(1).size(), 2u);
		EXPECT_EQ(squad(1)[1], b);
		EXPECT_EQ(a->squadNumber, 0);
		EXPECT_EQ(a->squadPosition, 2u);
	}
	// Dropped on the full first row's empty end: back at the end of its own squad.
	{
		const auto c = squad(1)[0];
		const Vec2<int> emptyEnd = preStart->getForm()->Location +
		                           Vec2<int>(BattlePreStart::firstPositionX + BattlePreStart::squadRowWidth - 5,
		                                     BattlePreStart::firstRowY + 10);
		harness->drag(iconCentre(preStart, c), emptyEnd);
		ASSERT_EQ(squad(0).size(), 6u);
		ASSERT_EQ(squad(1).size(), 2u);
		EXPECT_EQ(squad(1)[1], c);
	}
	// Dropped on an empty row (squad 4): it joins that squad.
	{
		const auto d = squad(1)[0];
		const Vec2<int> row4 = preStart->getForm()->Location +
		                       Vec2<int>(BattlePreStart::firstPositionX, BattlePreStart::firstRowY +
		                                                                      3 * BattlePreStart::squadRowStepY + 5);
		harness->drag(iconCentre(preStart, d), row4);
		ASSERT_EQ(squad(3).size(), 1u);
		EXPECT_EQ(squad(3)[0], d);
		EXPECT_EQ(squad(1).size(), 1u);
	}
	EXPECT_EQ(preStart->agentIconsMade(), iconsMade);
	harness->step(3);
	EXPECT_EQ(preStart->agentIconsMade(), iconsMade) << "steady frames make no icon";
	// A click without a move opens the equipment screen for that agent, who ends at the end of
	// its squad.
	{
		const auto e = squad(0)[0];
		const auto at = iconCentre(preStart, e);
		harness->click(at.x, at.y);
		harness->step(2);
		EXPECT_TRUE(harness->topAs<AEquipScreen>());
		EXPECT_EQ(squad(0).back(), e);
		EXPECT_EQ(squad(0).size(), 6u);
		harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
		harness->step(2);
		ASSERT_EQ(harness->top(), preStart);
		EXPECT_EQ(preStart->getAgentIcons().size(), 8u);
	}
	// Space during a drag opens the equipment screen; the drag ends with the unit at the end of
	// the squad it came from.
	{
		const auto f = squad(0)[1];
		const auto at = iconCentre(preStart, f);
		harness->moveMouse(at.x, at.y);
		harness->step();
		harness->mouseDown(at.x, at.y);
		harness->step();
		ASSERT_TRUE(preStart->isDragging());
		EXPECT_EQ(squad(0).size(), 5u);
		press(SDLK_SPACE);
		EXPECT_TRUE(harness->topAs<AEquipScreen>());
		EXPECT_FALSE(preStart->isDragging());
		ASSERT_EQ(squad(0).size(), 6u);
		EXPECT_EQ(squad(0).back(), f);
		harness->mouseUp(at.x, at.y);
		harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop));
		harness->step(2);
		ASSERT_EQ(harness->top(), preStart);
		EXPECT_EQ(preStart->getAgentIcons().size(), 8u);
	}

	// Escape is OK here: the loading screen over the pre-start screen, then the battle screen
	// in its place.
	press(SDLK_ESCAPE, 1);
	EXPECT_TRUE(harness->topAs<LoadingScreen>());
	auto view = harness->stepUntilTop<BattleView>(120);
	ASSERT_TRUE(view) << "the battle screen did not come up";
	{
		const auto stages = harness->stages();
		ASSERT_EQ(stages.size(), 2u);
		EXPECT_EQ(stages.front(), preStart);
	}
	harness->step(5);

	// The mission forced to its end through the battle: every enemy down.
	auto &battle = *state->current_battle;
	for (auto &[id, unit] : battle.units)
		if (unit && unit->owner != state->getPlayer())
			unit->agent->modified_stats.health = 0;
	battle.checkMissionEnd(*state, false, true);
	ASSERT_GT(battle.missionEndTimer, 0u);
	// The battle runs on to the end of its mission's count (the screen would take as many
	// frames), then the screen shows the notice.
	for (int n = 0; n < 2000 && !battleEndBoxDue(battle.missionEndTimer); n++)
		state->update(1);
	ASSERT_TRUE(battleEndBoxDue(battle.missionEndTimer));
	ASSERT_TRUE(harness->stepUntilTop<MessageBox>(120)) << "no end of mission notice";
	press(SDLK_RETURN);
	auto debriefing = harness->stepUntilTop<BattleDebriefing>(5);
	ASSERT_TRUE(debriefing);
	EXPECT_EQ(harness->stages().size(), 1u);
	ASSERT_TRUE(state->current_battle);
	const auto total = state->current_battle->score.getTotal();
	auto totalLabel = ScreenHarness::control<Label>(debriefing->getForm(), "TEXT_SCORE_TOTAL");
	ASSERT_TRUE(totalLabel);
	EXPECT_EQ(totalLabel->getText(), format("{0}", total));
	EXPECT_EQ(ScreenHarness::control<Label>(debriefing->getForm(), "TEXT_MISSION_PERFORMANCE")->getText(),
	          state->current_battle->score.getText());

	// Escape acts as OK: the battle is left and a new city screen shows.
	press(SDLK_ESCAPE);
	auto back = harness->stepUntilTop<CityView>(5);
	ASSERT_TRUE(back);
	EXPECT_NE(back, city);
	EXPECT_EQ(harness->stages().size(), 1u);
	EXPECT_FALSE(state->current_battle);
	harness->step(5);
	EXPECT_EQ(harness->top(), back);
}

TEST_F(BattleEntryCampaign, TheOptionsAbortAsksWithTheUnitsLostAndItsYesShowsTheDebriefing)
{
	auto world = TestSupport::makeBattleScreenWorld();
	ASSERT_TRUE(world) << world.failure;
	state = world.state;
	// A game loaded in battle opens on the battle screen, through the loading screen.
	harness->push(std::make_shared<MainMenu>());
	std::promise<void> loaded;
	loaded.set_value();
	auto task = loaded.get_future().share();
	harness->framework().queueStageCommand(StageCmd(
	    StageCmd::Command::ReplaceAll,
	    std::make_shared<LoadingScreen>(
	        nullptr, task, [this, task]() { return openLoadedGame(state, task, true, "in battle"); }, nullptr, 3,
	        true)));
	auto view = harness->stepUntilTop<BattleView>(10);
	ASSERT_TRUE(view);
	EXPECT_EQ(harness->stages().size(), 1u);
	harness->step(3);
	auto &battle = *state->current_battle;
	const int lost = battle.killStrandedUnits(*state, battle.currentPlayer, true);
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Push, makeInGameOptions(state)));
	harness->step(2);
	auto options = harness->topAs<InGameOptions>();
	ASSERT_TRUE(options);
	auto exit = ScreenHarness::control<Control>(options->getForm(), "BUTTON_EXIT_BATTLE");
	ASSERT_TRUE(exit);
	EXPECT_TRUE(exit->Visible);
	// No: nothing changes.
	harness->clickControl(exit);
	harness->step(2);
	ASSERT_EQ(harness->topMessageBoxLabel(), "ABORT MISSION");
	EXPECT_EQ(harness->topMessageBoxLabel("TEXT"), format("Units Lost: {0}", lost));
	press(SDLK_ESCAPE);
	EXPECT_EQ(harness->top(), options);
	EXPECT_EQ(battle.missionEndTimer, 0u);
	// Yes: the mission is given up, its outcome recorded, and the debriefing replaces every stage.
	harness->clickControl(exit);
	harness->step(2);
	ASSERT_EQ(harness->topMessageBoxLabel(), "ABORT MISSION");
	press(SDLK_RETURN);
	auto debriefing = harness->stepUntilTop<BattleDebriefing>(5);
	ASSERT_TRUE(debriefing);
	EXPECT_EQ(harness->stages().size(), 1u);
	ASSERT_TRUE(state->current_battle);
	EXPECT_TRUE(state->current_battle->outcomeRecorded);
	EXPECT_FALSE(state->current_battle->playerWon);
	press(SDLK_RETURN);
	EXPECT_TRUE(harness->stepUntilTop<CityView>(5));
	EXPECT_FALSE(state->current_battle);
}

TEST_F(BattleEntryCampaign, DefendingTheBaseBriefsTheLastBasesAssaultAndBuildsTheBaseBattle)
{
	auto city = startCampaign();
	ASSERT_TRUE(city) << "the campaign did not reach its city screen";
	ASSERT_EQ(state->player_bases.size(), 1u);
	const StateRef<Base> base(state.get(), state->player_bases.begin()->first);
	harness->framework().queueEvent(
	    std::make_unique<GameDefenseEvent>(GameEventType::DefendTheBase, base, state->getAliens()));
	harness->step(2);
	auto dialog = harness->top();
	ASSERT_NE(dialog, city);
	auto defend = std::dynamic_pointer_cast<CityDialog>(dialog);
	ASSERT_TRUE(defend);
	harness->clickControl(ScreenHarness::control<Control>(defend->getForm(), "BUTTON_QUIT"));
	harness->step(1);
	auto briefing = harness->stepUntilTop<BattleBriefing>(5);
	ASSERT_TRUE(briefing);
	EXPECT_EQ(harness->stages().size(), 1u);
	EXPECT_EQ(briefing->getContent().image, "ordaxis3/tacdata/brief4.pcx");
	EXPECT_EQ(briefing->getContent().text,
	          "You must lorem ipisum etc. (Here be briefing text) (Text: Building Last Base Assault)");
	ASSERT_TRUE(harness->stepUntil([&] { return briefing->isReady(); }, 120)) << "the base battle was not built";
	ASSERT_TRUE(state->current_battle);
	EXPECT_EQ(state->current_battle->mission_location_building.id, base->building.id);
	EXPECT_EQ(state->current_battle->mission_type, Battle::MissionType::BaseDefense);
	press(SDLK_SPACE);
	EXPECT_TRUE(harness->topAs<BattlePreStart>());
	EXPECT_EQ(state->current_battle->mode, Battle::Mode::TurnBased);
}

TEST_F(BattleEntryCampaign, ACrashedCraftsRecoveryBriefsTheUfoAssaultWithTheSoldiersAboardTheRecoveringCraft)
{
	auto city = startCampaign();
	ASSERT_TRUE(city) << "the campaign did not reach its city screen";
	auto craftType = TestSupport::alienCraftType(*state);
	ASSERT_TRUE(craftType);
	auto ufo = std::make_shared<Vehicle>();
	ufo->type = craftType;
	ufo->owner = state->getAliens();
	ufo->name = "Downed craft";
	ufo->city = state->current_city;
	state->vehicles["VEHICLE_DOWNED"] = ufo;
	const StateRef<Vehicle> target(state.get(), UString("VEHICLE_DOWNED"));
	StateRef<Vehicle> craft;
	for (auto &[id, vehicle] : state->vehicles)
		if (vehicle && vehicle->owner == state->getPlayer())
		{
			craft = {state.get(), id};
			break;
		}
	ASSERT_TRUE(craft) << "the campaign has no craft of the player";
	// Two soldiers aboard, and a biochemist who stays out of the battle.
	StateRef<AgentType> soldier, other;
	for (const auto &[id, type] : state->agent_types)
		if (type && type->allowsDirectControl)
			(type->role == AgentType::Role::Soldier ? soldier : other) = {state.get(), id};
	ASSERT_TRUE(soldier && other);
	std::list<StateRef<Agent>> agents;
	for (int i = 0; i < 3; i++)
	{
		auto agent = state->agent_generator.createAgent(*state, state->getPlayer(), i < 2 ? soldier : other);
		ASSERT_TRUE(agent);
		agent->homeBuilding = agent->currentBuilding = craft->homeBuilding;
		ASSERT_TRUE(agent->enterVehicle(*state, craft)) << "agent " << i;
		if (i < 2)
			agents.push_back(agent);
	}
	harness->framework().queueEvent(std::make_unique<GameVehicleEvent>(GameEventType::UfoRecoveryBegin, target, craft));
	harness->step(1);
	auto briefing = harness->stepUntilTop<BattleBriefing>(5);
	ASSERT_TRUE(briefing);
	EXPECT_EQ(harness->stages().size(), 1u);
	EXPECT_EQ(briefing->getContent().image, "ordaxis3/tacdata/brief3.pcx");
	EXPECT_EQ(briefing->getContent().text, "You must lorem ipisum etc. (Here be briefing text) (Text: UFO Assault)");
	ASSERT_TRUE(harness->stepUntil([&] { return briefing->isReady(); }, 120)) << "the craft's battle was not built";
	ASSERT_TRUE(state->current_battle);
	EXPECT_EQ(state->current_battle->mission_type, Battle::MissionType::UfoRecovery);
	EXPECT_EQ(state->current_battle->mission_location_vehicle, target);
	size_t ours = 0;
	for (const auto &[id, unit] : state->current_battle->units)
		ours += unit && unit->owner == state->getPlayer();
	EXPECT_EQ(ours, agents.size());
}

// A battle that could not be made leaves the city screen, new and not yet updated, under its
// "Battle Unavailable" box: the red frame of the current base is drawn around the base's button
// as the city screen draws it on its own, and nowhere else (not in the window's top left corner).
TEST_F(BattleEntryCampaign, UnderTheBoxOfABattleNotMadeTheCurrentBasesFrameStaysAroundItsButton)
{
	auto city = startCampaign();
	ASSERT_TRUE(city) << "the campaign did not reach its city screen";
	// The frame is pure red, greyed under a box; nothing else on the city screen is.
	struct Red
	{
		int count = 0;
		Rect<int> bounds{{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}};
	};
	auto redIn = [&](Rect<int> area) {
		Red red;
		const auto shot = harness->screenshot();
		if (!shot)
			return red;
		RGBImageLock lock(shot, ImageLockUse::Read);
		for (int y = area.p0.y; y < std::min(area.p1.y, int(shot->size.y)); y++)
			for (int x = area.p0.x; x < std::min(area.p1.x, int(shot->size.x)); x++)
			{
				const Colour c = lock.get({unsigned(x), unsigned(y)});
				if (c.r < 64 || c.g != 0 || c.b != 0)
					continue;
				red.count++;
				red.bounds.p0 = {std::min(red.bounds.p0.x, x), std::min(red.bounds.p0.y, y)};
				red.bounds.p1 = {std::max(red.bounds.p1.x, x + 1), std::max(red.bounds.p1.y, y + 1)};
			}
		return red;
	};
	const Rect<int> window{{0, 0}, harness->framework().windowSize()};
	const Red frame = redIn(window);
	ASSERT_GT(frame.count, 0) << "the city screen draws no frame around the current base's button";

	auto briefing = makeBattleBriefing(state, state->player_bases.begin()->second->building.id, true, false,
	                                   [] { throw std::runtime_error("no map"); });
	ASSERT_TRUE(briefing);
	harness->framework().queueStageCommand(StageCmd(StageCmd::Command::ReplaceAll, briefing));
	ASSERT_TRUE(harness->stepUntil([&] { return harness->topMessageBoxLabel() == "BATTLE UNAVAILABLE"; }, 60));
	harness->step(2);
	const auto stages = harness->stages();
	ASSERT_EQ(stages.size(), 2u);
	ASSERT_NE(stages.front(), city);
	ASSERT_TRUE(std::dynamic_pointer_cast<CityView>(stages.front()));
	const Red underTheBox = redIn(window);
	EXPECT_EQ(underTheBox.count, frame.count);
	EXPECT_TRUE(underTheBox.bounds == frame.bounds)
	    << "frame drawn from (" << underTheBox.bounds.p0.x << ", " << underTheBox.bounds.p0.y << ") to ("
	    << underTheBox.bounds.p1.x << ", " << underTheBox.bounds.p1.y << "), around the button from ("
	    << frame.bounds.p0.x << ", " << frame.bounds.p0.y << ") to (" << frame.bounds.p1.x << ", "
	    << frame.bounds.p1.y << ")";
	EXPECT_EQ(redIn({{0, 0}, {48, 48}}).count, 0) << "a red mark in the top left corner";
}

} // namespace
} // namespace Vantorel
