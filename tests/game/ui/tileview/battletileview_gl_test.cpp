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
#include <map>
#include <vector>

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

	// The frames of one soldier (of the Ordaxis soldiers' humanoid body), alone on the map, drawn in
	// each body state at the centre of the view, and the background with him moved off it; all are
	// taken at one step of the palette's cycle.
	struct SoldierPictures
	{
		std::shared_ptr<RGBImage> background;
		std::map<BodyState, std::shared_ptr<RGBImage>> pictures;
		Vec2<int> size, centre;
		static constexpr int reach = 80;

		// Calls fn(index) for the pixels within `reach` of the frame's centre.
		template <typename Fn> void forEachPixelNearTheCentre(Fn &&fn) const
		{
			for (int y = std::max(centre.y - reach, 0); y < std::min(centre.y + reach, size.y); y++)
				for (int x = std::max(centre.x - reach, 0); x < std::min(centre.x + reach, size.x); x++)
					fn(static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x));
		}
		// The rows near the centre where the picture of the state differs from the background.
		int drawnRows(BodyState body) const
		{
			const auto &shot = pictures.at(body);
			if (!shot)
				return 0;
			int top = size.y, bottom = -1;
			forEachPixelNearTheCentre([&](size_t i) {
				const Colour a = shot->data[i], b = background->data[i];
				if (a.r != b.r || a.g != b.g || a.b != b.b)
				{
					const int y = static_cast<int>(i / static_cast<size_t>(size.x));
					top = std::min(top, y), bottom = std::max(bottom, y);
				}
			});
			return bottom < top ? 0 : bottom - top + 1;
		}
	};

	// Empty pictures (and a failure) when the world or the map does not give what is needed.
	SoldierPictures soldierPictures(const std::vector<BodyState> &states)
	{
		SoldierPictures out;
		TestSupport::BattleScreenWorldOptions options;
		options.agents = 1;
		options.aliens = false;
		options.armed = true;
		world = TestSupport::makeBattleScreenWorld(options);
		EXPECT_TRUE(world) << world.failure;
		if (!world)
			return out;
		auto &state = *world.state;
		auto battle = state.current_battle;
		sp<BattleUnit> soldier;
		for (const auto &[id, unit] : battle->units)
			if (unit && unit->owner == state.getPlayer())
				soldier = unit;
		EXPECT_TRUE(soldier);
		if (!soldier)
			return out;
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
		EXPECT_GE(place.x, 0) << "no open tile on the soldier's level";
		if (place.x < 0)
			return out;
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
		if (background)
		{
			out.size = {static_cast<int>(background->size.x), static_cast<int>(background->size.y)};
			out.centre = out.size / 2;
			soldier->setPosition(state, place);
			for (const auto body : states)
			{
				soldier->setBodyState(state, body);
				out.pictures[body] = frame();
			}
			out.background = background;
		}
		// The view draws this world's map: it leaves before the world does.
		harness->clearStages();
		return out;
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
	const auto shots = soldierPictures({BodyState::Prone, BodyState::Downed, BodyState::Dead});
	ASSERT_TRUE(shots.background);
	const int prone = shots.drawnRows(BodyState::Prone);
	const int downed = shots.drawnRows(BodyState::Downed);
	const int dead = shots.drawnRows(BodyState::Dead);
	EXPECT_GT(prone, 0) << harness->saveScreenshot("battletileview_prone").string();
	EXPECT_GT(downed, 0);
	EXPECT_GT(dead, 0);
	// A lying body is drawn flat: less than half as tall as one lying prone, ready to fire.
	EXPECT_LT(2 * downed, prone);
	EXPECT_LT(2 * dead, prone);
}

TEST_F(BattleTileViewGl, AProneAnUnconsciousAndADeadSoldierAreThreeDifferentPictures)
{
	const std::vector<BodyState> states{BodyState::Prone, BodyState::Downed, BodyState::Dead};
	const auto shots = soldierPictures(states);
	ASSERT_TRUE(shots.background);
	for (size_t a = 0; a < states.size(); a++)
		for (size_t b = a + 1; b < states.size(); b++)
		{
			const auto &one = shots.pictures.at(states[a]), &other = shots.pictures.at(states[b]);
			ASSERT_TRUE(one && other);
			size_t differing = 0;
			shots.forEachPixelNearTheCentre([&](size_t i) {
				const Colour x = one->data[i], y = other->data[i];
				differing += x.r != y.r || x.g != y.g || x.b != y.b ? 1 : 0;
			});
			// A lying body covers 32 x 10 pixels of each part: a third of them is more than a
			// stray edge.
			EXPECT_GT(differing, 100u) << "body states " << static_cast<int>(states[a]) << " and "
			                           << static_cast<int>(states[b]) << " look alike";
		}
	// An unconscious soldier and a dead one lie in the same place and shape, told apart by colour.
	size_t recoloured = 0;
	shots.forEachPixelNearTheCentre([&](size_t i) {
		const Colour u = shots.pictures.at(BodyState::Downed)->data[i], d = shots.pictures.at(BodyState::Dead)->data[i];
		const Colour g = shots.background->data[i];
		const bool uDrawn = u.r != g.r || u.g != g.g || u.b != g.b, dDrawn = d.r != g.r || d.g != g.g || d.b != g.b;
		recoloured += uDrawn && dDrawn && (u.r != d.r || u.g != d.g || u.b != d.b) ? 1 : 0;
	});
	EXPECT_GT(recoloured, 100u);
}

} // namespace
} // namespace Vantorel
