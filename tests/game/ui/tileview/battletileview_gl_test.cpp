// The battle tile view in a real window: a building raid begun and entered on a campaign of the
// extracted synthetic CD, the view pushed as a stage, run for 60 frames and read back in
// isometric and strategy mode.
#include "forms/form.h"
#include "forms/graphic.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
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

TEST_F(BattleTileViewGl, TheDeadAndTheUnconsciousLieFlatWhereAProneSoldierDoesNot)
{
	// One soldier (of the Ordaxis soldiers' humanoid body) alone on the map, drawn in each state at the centre of the view and, for the
	// background, moved off it; the frames are taken at one step of the palette's cycle.
	TestSupport::BattleScreenWorldOptions options;
	options.agents = 1;
	options.aliens = false;
	options.armed = true;
	world = TestSupport::makeBattleScreenWorld(options);
	ASSERT_TRUE(world) << world.failure;
	auto &state = *world.state;
	auto battle = state.current_battle;
	sp<BattleUnit> soldier;
	for (const auto &[id, unit] : battle->units)
		if (unit && unit->owner == state.getPlayer())
			soldier = unit;
	ASSERT_TRUE(soldier);
	// A tile of the soldier's level with nothing standing in it or in front of it (the map's
	// features would hide a body on the floor), looked for from the far corner.
	const auto &map = *battle->map;
	const int z = static_cast<int>(soldier->position.z);
	const auto stands = [&](int x, int y) {
		if (x >= map.size.x || y >= map.size.y)
			return false;
		for (const auto &object : map.getTile(Vec3<int>{x, y, z})->intersectingObjects)
			if (object->getType() == TileObject::Type::Feature || object->getType() == TileObject::Type::LeftWall ||
			    object->getType() == TileObject::Type::RightWall)
				return true;
		return false;
	};
	Vec3<float> place{-1, -1, -1};
	for (int y = 0; y < map.size.y && place.x < 0; y++)
		for (int x = 0; x < map.size.x && place.x < 0; x++)
			if (!stands(x, y) && !stands(x + 1, y) && !stands(x, y + 1) && !stands(x + 1, y + 1))
				place = {x + 0.5f, y + 0.5f, soldier->position.z};
	ASSERT_GE(place.x, 0) << "no open tile on the soldier's level";
	auto view = std::make_shared<BattleTileView>(*battle->map, Vec3<int>{48, 24, 40}, Vec2<int>{8, 8},
	                                             TileViewMode::Isometric, Vec3<float>{place}, state);
	view->revealWholeMap = true;
	view->setZLevel(static_cast<int>(place.z) + 1);
	harness->push(view);
	const auto frame = [&]() {
		view->colourCycleIndex = 0;
		EXPECT_TRUE(harness->step(1));
		return harness->screenshot();
	};
	soldier->setPosition(state, Vec3<float>{0.5f, 0.5f, place.z});
	const auto background = frame();
	ASSERT_TRUE(background);
	const Vec2<int> size{static_cast<int>(background->size.x), static_cast<int>(background->size.y)};
	const Vec2<int> centre = size / 2;
	constexpr int reach = 80;
	soldier->setPosition(state, place);
	// The rows around the centre where the soldier's picture differs from the background.
	const auto drawnRows = [&](BodyState body) {
		soldier->setBodyState(state, body);
		const auto shot = frame();
		int top = size.y, bottom = -1;
		if (!shot)
			return 0;
		for (int y = std::max(centre.y - reach, 0); y < std::min(centre.y + reach, size.y); y++)
			for (int x = std::max(centre.x - reach, 0); x < std::min(centre.x + reach, size.x); x++)
			{
				const size_t i = static_cast<size_t>(y) * shot->size.x + static_cast<size_t>(x);
				const Colour a = shot->data[i], b = background->data[i];
				if (a.r != b.r || a.g != b.g || a.b != b.b)
					top = std::min(top, y), bottom = std::max(bottom, y);
			}
		return bottom < top ? 0 : bottom - top + 1;
	};
	const int prone = drawnRows(BodyState::Prone);
	const int downed = drawnRows(BodyState::Downed);
	const int dead = drawnRows(BodyState::Dead);
	EXPECT_GT(prone, 0) << harness->saveScreenshot("battletileview_prone").string();
	EXPECT_GT(downed, 0);
	EXPECT_GT(dead, 0);
	// A lying body is drawn flat: less than half as tall as one lying prone, ready to fire.
	EXPECT_LT(2 * downed, prone) << harness->saveScreenshot("battletileview_downed").string();
	EXPECT_LT(2 * dead, prone) << harness->saveScreenshot("battletileview_dead").string();
	// The view draws this world's map: it leaves before the world does.
	harness->clearStages();
}

} // namespace
} // namespace Vantorel
