// A player's soldier fires at a seen alien the way a player orders it, in a window of the game's
// default size (1280 x 720) and the smallest one (640 x 480), under Xvfb on the extracted
// synthetic CD: the pointer goes onto the alien's picture where the window shows it (found by
// its colour in the pixels read back), and in turns a right click fires at it; in real time a
// right click (focus), the hand's button and a click, or Shift and a click do, each in the aiming
// mode set on the panel, until the alien is hurt; in turns the alien is hurt by the end of the turn
// (the rifle's shot bursts into gas, which acts on the units in it as the firing side's turn
// ends). The tile marker stands on the tile the pointer picks.
#include "forms/form.h"
#include "framework/data.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_viewsupport.h"
#include "game/state/city/projectile.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include "game/ui/battle/battleview.h"
#include "support/battle_screen_fixture.h"
#include "support/screen_harness.h"
#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <string>

namespace Vantorel
{
namespace
{
using TestSupport::ScreenHarness;

class FireView : public BattleView
{
  public:
	using BattleView::BattleView;
	using BattleView::selectionState;
	using BattleView::updateSpeed;
};

// How the player orders the shot.
enum class Order
{
	RightClick,
	HandThenClick,
	ShiftClick,
};

class BattleFireScreen : public TestSupport::BattleScreenFixture<FireView>
{
  protected:
	sp<BattleUnit> soldier, alien;

	// The pixels of the colour on the map's part of the last frame, above the panel.
	ScreenHarness::ColourPixels onMap(Colour colour)
	{
		const int bottom = view->getBaseForm() ? view->getBaseForm()->resolvedLocation.y : 0;
		return harness->pixelsOf(colour, {0, 0, harness->framework().windowSize().x, bottom});
	}

	// One armed soldier and one alien of the battle stay, the others leave it; the soldier stands
	// a few tiles behind the alien in its row or column, facing it with a line of fire, where
	// the window shows the whole alien and nothing stands before it, off the map's first row and
	// column (so a tile lies behind it).
	void arrange(Battle::Mode mode)
	{
		harnessOptions.insert(harnessOptions.end(), windowOptions.begin(), windowOptions.end());
		worldOptions.armed = true;
		start(mode);
		if (IsSkipped() || HasFatalFailure())
			return;
		if (mode == Battle::Mode::TurnBased)
			battle->currentActiveOrganisation = battle->currentPlayer;
		view->updateSpeed = 0;
		auto units = playerUnits();
		ASSERT_FALSE(units.empty());
		soldier = units[0];
		for (const auto &[id, u] : battle->units)
			if (u && u->tileObject && !u->isDead() && u->owner == world.state->getAliens())
				alien = u;
		ASSERT_TRUE(alien);
		for (const auto &[id, u] : battle->units)
			if (u && u->tileObject && u != soldier && u != alien)
				u->retreat(*world.state);
		const Vec3<int> size = battle->map->size;
		ASSERT_GE(size.y, 8);
		// Where the soldier sees the alien and the window shows it whole (no wall before it).
		const Colour magenta = TestSupport::syntheticPictureColour("unit_alien");
		// Nothing but the floor on the alien's tile.
		const auto bare = [&](Vec3<int> t) {
			for (const auto &object : battle->map->getTile(t)->ownedObjects)
				if (object && object->getType() != TileObject::Type::Ground && object->getType() != TileObject::Type::Unit &&
				    object->getType() != TileObject::Type::Shadow)
					return false;
			return true;
		};
		bool placed = false;
		for (int y = size.y - 1; y >= 1 && !placed; y--)
			for (int x = size.x - 1; x >= 1 && !placed; x--)
				for (const Vec2<int> back : {Vec2<int>{0, 3}, Vec2<int>{3, 0}, Vec2<int>{0, 2}, Vec2<int>{2, 0}})
				{
					if (placed || x - back.x < 0 || y - back.y < 0 || !bare({x, y, 0}))
						continue;
					alien->setPosition(*world.state, {x + 0.5f, y + 0.5f, 0.0f}, false);
					soldier->setPosition(*world.state, {x - back.x + 0.5f, y - back.y + 0.5f, 0.0f}, false);
					soldier->facing = {back.x ? 1 : 0, back.y ? 1 : 0};
					soldier->goalFacing = soldier->facing;
					soldier->setPosition(*world.state, soldier->position, true);
					if (!hasLineOfFireTo(*soldier, *alien))
						continue;
					view->zoomAt(alien->tilePosition());
					harness->step(1);
					// The fill of the 32 x 40 picture inside its outline, most of it.
					const auto shown = onMap(magenta);
					const Rect<int> picture = shown.bounds;
					placed = picture.width() >= 28 && picture.height() >= 36 && shown.count >= 30 * 38 * 8 / 10 &&
					         battle->visibleEnemies[battle->currentPlayer].count(ref(alien));
				}
		ASSERT_TRUE(placed) << "no place where the soldier sees the alien and the window shows it";
		ASSERT_TRUE(battle->visibleEnemies[battle->currentPlayer].count(ref(alien))) << "the soldier sees the alien";
		health = alien->agent->modified_stats.health;
		rifle = soldier->agent->getFirstItemInSlot(EquipmentSlotType::RightHand, false);
		ASSERT_TRUE(rifle && rifle->ammo > 0) << "the soldier holds a loaded rifle";
	}

	// The middle of a picture of the kind on the map: one picture only, as the window shows it.
	Vec2<int> middleOf(const std::string &kind)
	{
		harness->step(1);
		const Rect<int> r = onMap(TestSupport::syntheticPictureColour(kind)).bounds;
		EXPECT_GT(r.width(), 0) << "no " << kind << " on the map " << harness->saveScreenshot(kind);
		EXPECT_LE(r.width(), 40) << "more than one " << kind;
		EXPECT_LE(r.height(), 48) << "more than one " << kind;
		return {(r.p0.x + r.p1.x) / 2, (r.p0.y + r.p1.y) / 2};
	}

	// The soldier picked by a click on his icon on the panel (the first of his squad: the only
	// one left).
	void selectTheSoldier()
	{
		battle->battleViewSelectedUnits.clear();
		harness->press(SDLK_1);
		harness->step(2);
		auto icon = ScreenHarness::control<Control>(view->getBaseForm(), "UNIT_1");
		ASSERT_TRUE(icon);
		harness->clickControl(icon);
		harness->step(1);
		ASSERT_EQ(battle->battleViewSelectedUnits.size(), 1u) << "the click on the soldier's icon";
		ASSERT_EQ(battle->battleViewSelectedUnits.front().id, soldier->id);
	}

	// The aiming mode chosen on the panel as a player does, by its button.
	void chooseMode(const char *button)
	{
		auto control = ScreenHarness::control<Control>(view->getBaseForm(), button);
		ASSERT_TRUE(control && control->Visible) << button;
		harness->clickControl(control);
		harness->step(2);
	}

	// Whether a shot of the soldier's flew at the alien (seen on some frame).
	bool aimedAtAlien = false;

	bool hurt() const { return alien->isDead() || alien->agent->modified_stats.health < health; }

	// The order given with the pointer on the alien's picture, and frames run (real time
	// unpaused; in turns the order again after each shot while rounds are left) until the alien
	// is hurt, the rifle is empty in turns, or `frames` have passed.
	void orderFire(Order order, int frames = 1500)
	{
		const Vec2<int> at = middleOf("unit_alien");
		harness->moveMouse(at.x, at.y);
		harness->step(2);
		ASSERT_EQ(view->getSelectedTilePosition(), alien->tilePosition()) << "the pointer on the alien's picture";
		const auto give = [&] {
			switch (order)
			{
				case Order::RightClick:
					harness->click(at.x, at.y, 3);
					break;
				case Order::HandThenClick:
				{
					auto hand = ScreenHarness::control<Control>(view->getActiveTab(), "CLICKY_RIGHT_HAND");
					ASSERT_TRUE(hand);
					harness->clickControl(hand);
					harness->step(1);
					ASSERT_EQ(view->selectionState, BattleSelectionState::FireRight) << "the hand's button";
					harness->moveMouse(at.x, at.y);
					harness->step(1);
					harness->click(at.x, at.y, 1);
					break;
				}
				case Order::ShiftClick:
					harness->keyDown(SDLK_LSHIFT);
					harness->step(2);
					ASSERT_EQ(view->selectionState, BattleSelectionState::FireAny) << "Shift held";
					harness->click(at.x, at.y, 1);
					harness->step(1);
					harness->keyUp(SDLK_LSHIFT);
					break;
			}
			harness->step(1);
		};
		give();
		if (HasFatalFailure())
			return;
		// The clock runs again: real time at its first speed, turns at the speed they play at.
		view->updateSpeed = battle->mode == Battle::Mode::RealTime ? 1 : 2;
		for (int i = 0; i < frames && !hurt() && (battle->mode == Battle::Mode::RealTime || rifle->ammo > 0); i++)
		{
			harness->step(1);
			for (const auto &projectile : battle->projectiles)
				aimedAtAlien = aimedAtAlien ||
				               (projectile && projectile->firerUnit.id == soldier->id && projectile->trackedUnit.id == alien->id);
			const bool idle = soldier->weaponStatus == WeaponStatus::NotFiring && battle->projectiles.empty();
			if (battle->mode == Battle::Mode::TurnBased && idle && i % 20 == 19 && rifle->ammo > 0)
				give();
		}
	}

	// In turns a gas round acts on the units in its cloud when the side that fired ends its turn:
	// unless a round already wounded the alien as it hit, the player ends the turn with the
	// panel's button, and frames run until the alien is hurt or `frames` have passed.
	void endTheTurn(int frames = 1500)
	{
		if (hurt())
			return;
		auto button = ScreenHarness::control<Control>(view->getBaseForm(), "BUTTON_ENDTURN");
		ASSERT_TRUE(button && button->Visible) << "the end of turn button";
		const auto side = battle->currentActiveOrganisation;
		harness->clickControl(button);
		for (int i = 0; i < frames && !hurt(); i++)
			harness->step(1);
		EXPECT_NE(battle->currentActiveOrganisation, side) << "the turn ended";
	}

	std::vector<std::string> windowOptions{"--Framework.Screen.Width=1280", "--Framework.Screen.Height=720"};
	int health = 0;
	sp<AEquipment> rifle;
};

TEST_F(BattleFireScreen, InTurnsARightClickOnTheAliensPictureFiresAimedAtIt)
{
	arrange(Battle::Mode::TurnBased);
	if (IsSkipped() || HasFatalFailure())
		return;
	selectTheSoldier();
	chooseMode("BUTTON_AIMED");
	const int rounds = rifle->ammo;
	orderFire(Order::RightClick);
	EXPECT_LT(rifle->ammo, rounds) << "the soldier fired";
	EXPECT_EQ(rifle->aimingMode, WeaponAimingMode::Aimed);
	EXPECT_TRUE(aimedAtAlien) << "a shot flew at the alien";
	endTheTurn();
	EXPECT_TRUE(hurt()) << "the alien is hurt";
}

TEST_F(BattleFireScreen, InTurnsARightClickOnTheAliensPictureFiresAtItInTheSmallestWindow)
{
	windowOptions = {"--Framework.Screen.Width=640", "--Framework.Screen.Height=480"};
	arrange(Battle::Mode::TurnBased);
	if (IsSkipped() || HasFatalFailure())
		return;
	ASSERT_EQ(Framework::getInstance().windowSize(), (Vec2<int>{640, 480}));
	selectTheSoldier();
	orderFire(Order::RightClick);
	EXPECT_TRUE(aimedAtAlien) << "a shot flew at the alien";
	endTheTurn();
	EXPECT_TRUE(hurt()) << "the alien is hurt";
}

TEST_F(BattleFireScreen, InRealTimeEachFireOrderOnTheAliensPictureFiresInTheModeSetUntilItIsHurt)
{
	struct Case
	{
		Order order;
		const char *button;
		WeaponAimingMode mode;
		const char *what;
	};
	for (const Case c : {Case{Order::RightClick, "BUTTON_SNAP", WeaponAimingMode::Snap, "right click (focus)"},
	                     Case{Order::HandThenClick, "BUTTON_AUTO", WeaponAimingMode::Auto, "hand, then click"},
	                     Case{Order::ShiftClick, "BUTTON_AIMED", WeaponAimingMode::Aimed, "Shift and click"}})
	{
		SCOPED_TRACE(c.what);
		TearDown();
		arrange(Battle::Mode::RealTime);
		if (IsSkipped() || HasFatalFailure())
			return;
		ASSERT_EQ(Framework::getInstance().windowSize(), (Vec2<int>{1280, 720}));
		selectTheSoldier();
		chooseMode(c.button);
		ASSERT_EQ(soldier->fire_aiming_mode, c.mode);
		const int rounds = rifle->ammo;
		orderFire(c.order);
		if (HasFatalFailure())
			return;
		EXPECT_LT(rifle->ammo, rounds) << "the soldier fired";
		EXPECT_EQ(rifle->aimingMode, c.mode) << "the rifle's clock runs in the mode set";
		EXPECT_TRUE(aimedAtAlien) << "a shot flew at the alien";
		EXPECT_TRUE(hurt()) << "the alien is hurt";
	}
}

// The pointer on the alien's picture puts the tile marker (the hostile cursor of the synthetic
// CD, drawn in the battle's palette index 2) on the tile the alien stands on: the marker's
// diamond is centred about the picture's feet, at its bottom (a tile behind it would put the
// marker half a tile higher and a tile to the side).
TEST_F(BattleFireScreen, TheTileMarkerStandsOnTheTileOfTheUnitUnderThePointer)
{
	arrange(Battle::Mode::RealTime);
	if (IsSkipped() || HasFatalFailure())
		return;
	battle->battleViewSelectedUnits.clear();
	harness->step(1);
	const Rect<int> picture = onMap(TestSupport::syntheticPictureColour("unit_alien")).bounds;
	ASSERT_GT(picture.width(), 0);
	harness->moveMouse((picture.p0.x + picture.p1.x) / 2, (picture.p0.y + picture.p1.y) / 2);
	harness->step(2);
	auto palette = Framework::getInstance().data->loadPalette("ordaxis3/tacdata/tactical.pal");
	ASSERT_TRUE(palette);
	const Rect<int> marker = onMap(palette->colours[2]).bounds;
	ASSERT_GT(marker.width(), 0) << "no hostile marker " << harness->saveScreenshot("marker");
	const Vec2<int> centre{(marker.p0.x + marker.p1.x) / 2, (marker.p0.y + marker.p1.y) / 2};
	const Vec2<int> feet{(picture.p0.x + picture.p1.x) / 2, picture.p1.y};
	EXPECT_LE(std::abs(centre.x - feet.x), 12) << "marker at " << centre.x << "," << centre.y << ", feet at " << feet.x
	                                          << "," << feet.y;
	EXPECT_LE(std::abs(centre.y - feet.y), 8) << "marker at " << centre.x << "," << centre.y << ", feet at " << feet.x
	                                          << "," << feet.y;
}

} // namespace
} // namespace Vantorel
