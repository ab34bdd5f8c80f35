// The battle tile view in a real window: a building raid begun and entered on a campaign of the
// extracted synthetic CD, the view pushed as a stage, run for 60 frames and read back in
// isometric and strategy mode.
#include "forms/form.h"
#include "forms/graphic.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "game/state/battle/battle.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/ui/tileview/battletileview.h"
#include "support/battle_screen_world.h"
#include "support/screen_harness.h"
#include <SDL_keycode.h>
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
	TestSupport::BattleScreenWorld world;

	void SetUp() override
	{
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		harness = std::make_unique<ScreenHarness>(TestSupport::extractedDataOptions(
		    {"--Game.ModPath=" VANTOREL_PIPELINE_DATA_DIR "/mods", "--Game.Mods=base",
		     "--Vantorel.NewFeature.SeedRng=0"}));
		harness->framework().setupModDataPaths();
		world = TestSupport::makeBattleScreenWorld();
		ASSERT_TRUE(world) << world.failure;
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
	auto &state = world.state;
	auto battle = state->current_battle;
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
	// The progress image sits in the hidden form's graphic, framed on its edges.
	ASSERT_TRUE(view->hiddenForm);
	auto graphic = view->hiddenForm->findControlTyped<Graphic>("GRAPHIC_HIDDEN");
	ASSERT_TRUE(graphic);
	EXPECT_EQ(graphic->getImage(), view->hiddenProgressImage);
	// The hidden form fills the screen from its corner: the graphic's place is its own.
	const Vec2<int> at = graphic->Location;
	EXPECT_EQ(harness->pixel(at.x, at.y + 5), HiddenProgressColour) << harness->saveScreenshot("battletileview_hidden").string();
	EXPECT_EQ(harness->pixel(at.x + 320, at.y + 5), HiddenProgressColour);
	EXPECT_EQ(harness->pixel(at.x + 100, at.y), HiddenProgressColour);
}

} // namespace
} // namespace Vantorel
