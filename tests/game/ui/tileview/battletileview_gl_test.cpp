// The battle tile view in a real window: a campaign started on the extracted synthetic CD, a
// building raid begun and entered on it, and the view pushed as a stage, run for 60 frames and
// read back in isometric and strategy mode.
#include "framework/framework.h"
#include "framework/image.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemap.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/city/vehicletype.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tilemap.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/newgame.h"
#include "game/ui/tileview/battletileview.h"
#include "support/screen_harness.h"
#include <SDL_keycode.h>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{
using TestSupport::ScreenHarness;

class BattleTileViewGl : public ::testing::Test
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
		harness->push(std::make_shared<MainMenu>());
		harness->framework().queueStageCommand(
		    StageCmd(StageCmd::Command::Push, makeNewGameLoadingScreen(state, false, false)));
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
		while (!harness->topAs<CityView>() && std::chrono::steady_clock::now() < deadline)
			if (!harness->step())
				break;
		ASSERT_TRUE(harness->topAs<CityView>()) << "the campaign did not reach its city screen";
	}

	std::list<StateRef<Agent>> squad(int n)
	{
		StateRef<AgentType> type;
		for (const auto &[id, t] : state->agent_types)
			if (t && t->allowsDirectControl)
			{
				type = StateRef<AgentType>(state.get(), id);
				break;
			}
		std::list<StateRef<Agent>> list;
		if (!type || state->player_bases.empty())
			return list;
		const auto base = state->player_bases.begin()->second;
		for (int i = 0; i < n; i++)
			if (auto agent = state->agent_generator.createAgent(*state, state->getPlayer(), type))
			{
				agent->homeBuilding = agent->currentBuilding = base->building;
				list.push_back(agent);
			}
		return list;
	}

	// A building of neither side with a battle map whose sectors fill any grid.
	StateRef<Building> raidBuilding()
	{
		for (const auto &[id, building] : state->buildings)
		{
			if (!building || building->owner == state->getPlayer() || building->owner == state->getAliens() ||
			    !state->battle_maps.count(building->battle_map.id))
				continue;
			const auto &sectors = building->battle_map->sectors;
			if (!sectors.empty() && std::all_of(sectors.begin(), sectors.end(), [](const auto &entry) {
				    return entry.second && entry.second->size == Vec3<int>{1, 1, 1};
			    }))
				return {state.get(), id};
		}
		return {};
	}

	StateRef<VehicleType> alienCraftType()
	{
		for (const auto &[id, type] : state->vehicle_types)
			if (type && !type->crew_downed.empty() && state->battle_maps.count(type->battle_map.id))
				return {state.get(), id};
		return {};
	}

	// Pixels of the frame that are not the cleared black.
	static size_t drawnPixels(const RGBImage &image)
	{
		size_t n = 0;
		for (unsigned i = 0; i < image.size.x * image.size.y; i++)
		{
			const Colour c = image.data[i];
			n += (c.r | c.g | c.b) != 0 ? 1 : 0;
		}
		return n;
	}
};

TEST_F(BattleTileViewGl, ABegunBattleIsDrawnForSixtyFramesInBothViewModes)
{
	auto building = raidBuilding();
	ASSERT_TRUE(building) << "no building with a battle map";
	auto craftType = alienCraftType();
	ASSERT_TRUE(craftType) << "no alien craft type with a downed crew";
	auto agents = squad(4);
	ASSERT_EQ(agents.size(), 4u);
	const auto crew = craftType->crew_downed;
	const int none = 0;
	Battle::beginBattle(*state, false, state->getAliens(), agents, &crew, &none, &none, {}, building);
	ASSERT_TRUE(state->current_battle);
	auto battle = state->current_battle;
	battle->setMode(Battle::Mode::RealTime);
	Battle::enterBattle(*state);
	ASSERT_TRUE(battle->map);

	auto view = std::make_shared<BattleTileView>(*battle->map, Vec3<int>{48, 24, 40}, Vec2<int>{8, 8},
	                                             TileViewMode::Isometric, battle->battleViewScreenCenter, *state);
	view->setZLevel(battle->battleViewZLevel);
	// The whole map is shown: the synthetic squad may see little at the start.
	view->revealWholeMap = true;
	ASSERT_TRUE(view->cursorBackNormal) << "the tactical icons load from the CD";
	ASSERT_EQ(view->cyclePalettes.size(), 16u);
	harness->push(view);
	ASSERT_TRUE(harness->step(60));
	const int cycle = view->colourCycleIndex;
	ASSERT_TRUE(harness->step(1));
	EXPECT_NE(view->colourCycleIndex, cycle) << "the palette cycles with the frames";
	auto iso = harness->screenshot();
	ASSERT_TRUE(iso);
	const size_t isoPixels = drawnPixels(*iso);
	EXPECT_GT(isoPixels, 640u * 480u / 20) << harness->saveScreenshot("battletileview_iso").string();
	harness->saveScreenshot("battletileview_iso_seen");

	view->setViewMode(TileViewMode::Strategy);
	ASSERT_TRUE(harness->step(60));
	auto strategy = harness->screenshot();
	ASSERT_TRUE(strategy);
	const size_t strategyPixels = drawnPixels(*strategy);
	// 8 × 8 pixels a tile: the small raid map fills a few thousand.
	EXPECT_GT(strategyPixels, 2000u) << harness->saveScreenshot("battletileview_strategy").string();
	EXPECT_NE(isoPixels, strategyPixels) << "the two modes draw different pictures";

	// The hidden screen hides the map.
	view->hideDisplay = true;
	ASSERT_TRUE(harness->step(12));
	ASSERT_TRUE(view->hiddenProgressImage) << "the progress is made on the 11th frame";
	auto hidden = harness->screenshot();
	EXPECT_LT(drawnPixels(*hidden), strategyPixels);
}

} // namespace
} // namespace Vantorel
