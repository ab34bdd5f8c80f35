// The battle tile view in a real window: a building raid begun and entered on a campaign of the
// extracted synthetic CD, the view pushed as a stage, run for 60 frames and read back in
// isometric and strategy mode.
#include "forms/form.h"
#include "forms/graphic.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/rect.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/shared/agent.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include "game/ui/tileview/battletileview.h"
#include "game/ui/tileview/tileview.h"
#include "support/battle_screen_world.h"
#include "support/screen_harness.h"
#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <cmath>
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

	// The frames of one unit alone on the map, drawn in each body state at the centre of the view,
	// and the background with it moved off it to the map's far corner; all are taken at one step
	// of the palette's cycle.
	struct UnitPictures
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

	// The pictures of the unit at the place (its resting position) in each body state, the view
	// centred on it.
	UnitPictures unitPictures(GameState &state, BattleUnit &unit, Vec3<float> place, const std::vector<BodyState> &states)
	{
		UnitPictures out;
		auto view = std::make_shared<BattleTileView>(*state.current_battle->map, Vec3<int>{48, 24, 40}, Vec2<int>{8, 8},
		                                             TileViewMode::Isometric, place, state);
		view->revealWholeMap = true;
		view->setZLevel(static_cast<int>(place.z) + 1);
		harness->push(view);
		const auto frame = [&]() {
			view->colourCycleIndex = 0;
			EXPECT_TRUE(harness->step(1));
			return harness->screenshot();
		};
		// A large unit rests on the corner of its four tiles.
		const float corner = unit.isLarge() ? 1.0f : 0.5f;
		unit.setPosition(state, Vec3<float>{corner, corner, place.z});
		const auto background = frame();
		if (background)
		{
			out.size = {static_cast<int>(background->size.x), static_cast<int>(background->size.y)};
			out.centre = out.size / 2;
			unit.setPosition(state, place);
			for (const auto body : states)
			{
				unit.setBodyState(state, body);
				out.pictures[body] = frame();
			}
			out.background = background;
		}
		// The view draws this world's map: it leaves before the world does.
		harness->clearStages();
		return out;
	}

	// The frames of one soldier (of the Ordaxis soldiers' humanoid body) on an open tile. Empty
	// pictures (and a failure) when the world or the map does not give what is needed.
	UnitPictures soldierPictures(const std::vector<BodyState> &states)
	{
		TestSupport::BattleScreenWorldOptions options;
		options.agents = 1;
		options.aliens = false;
		options.armed = true;
		world = TestSupport::makeBattleScreenWorld(options);
		EXPECT_TRUE(world) << world.failure;
		if (!world)
			return {};
		auto &state = *world.state;
		auto battle = state.current_battle;
		sp<BattleUnit> soldier;
		for (const auto &[id, unit] : battle->units)
			if (unit && unit->owner == state.getPlayer())
				soldier = unit;
		EXPECT_TRUE(soldier);
		if (!soldier)
			return {};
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
			return {};
		return unitPictures(state, *soldier, place, states);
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

// A unit's picture lies over the tiles it stands on. Each unit stands alone at the map's front
// corner (nothing of the map is drawn after it there), in the body state it has in the battle
// (the psimorph flies), and its picture is where the frame differs from the one with the unit
// moved to the far corner. A small unit's picture covers the middle of its tile and rises from
// it: its foot lies within the tile's diamond, its middle above the tile. A large unit's covers
// its four tiles, their middles and the points halfway to their corners, and stands on them: its
// foot at their front corner, its middle above the corner between them.
TEST_F(BattleTileViewGl, AUnitsPictureLiesOverTheTilesItStandsOn)
{
	struct Case
	{
		// Empty: the player's agent.
		std::string alienType;
		bool large;
		BodyState body;
	};
	for (const Case &c : {Case{"", false, BodyState::Standing}, Case{"AGENTTYPE_QUEENSPAWN", true, BodyState::Standing},
	                      Case{"AGENTTYPE_MEGASPAWN", true, BodyState::Standing},
	                      Case{"AGENTTYPE_PSIMORPH", true, BodyState::Flying}})
	{
		SCOPED_TRACE(c.alienType.empty() ? "the agent" : c.alienType);
		TestSupport::BattleScreenWorldOptions options;
		options.agents = 1;
		options.aliens = !c.alienType.empty();
		options.alienType = c.alienType;
		options.alienCount = 1;
		world = TestSupport::makeBattleScreenWorld(options);
		ASSERT_TRUE(world) << world.failure;
		auto &state = *world.state;
		auto battle = state.current_battle;
		sp<BattleUnit> unit;
		for (const auto &[id, u] : battle->units)
			if (u && (options.aliens ? u->agent->type.id == c.alienType : u->owner == state.getPlayer()))
				unit = u;
		ASSERT_TRUE(unit);
		ASSERT_EQ(unit->isLarge(), c.large);
		ASSERT_EQ(unit->current_body_state, c.body);
		for (const auto &[id, other] : battle->units)
			if (other && other != unit && other->tileObject)
				other->retreat(state);
		// The last tile, or the corner the four last tiles meet at.
		const Vec3<float> last{battle->map->size - Vec3<int>{1, 1, 0}};
		const Vec3<float> place{c.large ? last.x : last.x + 0.5f, c.large ? last.y : last.y + 0.5f, unit->position.z};
		const auto shots = unitPictures(state, *unit, place, {c.body});
		ASSERT_TRUE(shots.background);
		const auto &shot = shots.pictures.begin()->second;
		ASSERT_TRUE(shot);
		const auto drawnAt = [&](Vec2<int> p) {
			if (p.x < 0 || p.y < 0 || p.x >= shots.size.x || p.y >= shots.size.y)
				return false;
			const size_t i = static_cast<size_t>(p.y) * static_cast<size_t>(shots.size.x) + static_cast<size_t>(p.x);
			const Colour a = shot->data[i], b = shots.background->data[i];
			return a.r != b.r || a.g != b.g || a.b != b.b;
		};
		// The picture's bounds within the reach of the unit's own: five tiles to each side, three
		// levels up and two tiles down (its picture at the far corner lies beyond).
		Rect<int> drawn{shots.size, {-1, -1}};
		for (int y = shots.centre.y - 120; y < shots.centre.y + 48; y++)
			for (int x = shots.centre.x - 120; x < shots.centre.x + 120; x++)
				if (drawnAt({x, y}))
					drawn = {{std::min(drawn.p0.x, x), std::min(drawn.p0.y, y)},
					         {std::max(drawn.p1.x, x + 1), std::max(drawn.p1.y, y + 1)}};
		ASSERT_LT(drawn.p0.x, drawn.p1.x) << "nothing drawn";
		// Where a point of the map lies on the screen: the view is centred on the place.
		const auto onScreen = [&](Vec3<float> p) {
			const Vec2<float> s =
			    tileToScreenFloat(p - place, TileViewMode::Isometric, Vec3<int>{48, 24, 40}, Vec2<int>{8, 8});
			return shots.centre + Vec2<int>{static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y))};
		};
		const std::vector<Vec2<float>> tileMiddles =
		    c.large ? std::vector<Vec2<float>>{{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}}
		            : std::vector<Vec2<float>>{{0.0f, 0.0f}};
		for (const auto &middle : tileMiddles)
		{
			std::vector<Vec2<float>> points{middle};
			if (c.large)
				for (const Vec2<float> towards : {Vec2<float>{-0.25f, -0.25f}, {0.25f, -0.25f}, {-0.25f, 0.25f}, {0.25f, 0.25f}})
					points.push_back(middle + towards);
			for (const auto &point : points)
				EXPECT_TRUE(drawnAt(onScreen({place.x + point.x, place.y + point.y, place.z})))
				    << "tile point " << point.x << "," << point.y << " not covered; picture " << drawn.p0.x << ","
				    << drawn.p0.y << " - " << drawn.p1.x << "," << drawn.p1.y;
		}
		// The foot: the tile's middle for a small unit (its diamond reaches 12 rows up and down, 24
		// columns to each side), the front corner of the four tiles for a large one.
		const Vec2<int> foot = c.large ? onScreen({place.x + 1, place.y + 1, place.z}) : shots.centre;
		EXPECT_NEAR(drawn.p1.y, foot.y, 12) << "picture " << drawn.p0.y << " - " << drawn.p1.y;
		EXPECT_NEAR((drawn.p0.x + drawn.p1.x) / 2, foot.x, 24) << "picture " << drawn.p0.x << " - " << drawn.p1.x;
	}
}

} // namespace
} // namespace Vantorel
