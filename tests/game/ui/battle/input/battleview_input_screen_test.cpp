// The battle screen's input, orders and per-frame update on a small battle begun and entered on
// the extracted synthetic CD, under Xvfb: orders land in the units' missions, the speeds run
// their ticks a frame, keys reach their stages, the end box waits for more than 576 ticks of the
// mission end timer and its OK leaves the debriefing alone on the stage stack.
#include "forms/form.h"
#include "forms/ticker.h"
#include "framework/configfile.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem_map.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_viewsupport.h"
#include "game/state/city/organisation.h"
#include "game/state/city/projectile.h"
#include "game/state/gameevent.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/ui/battle/battledebriefing.h"
#include "game/ui/battle/battleturnbasedconfirmbox.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/battle/battleview_keys.h"
#include "game/ui/general/eventnotificationscreen.h"
#include "game/ui/general/ingameoptions.h"
#include "forms/textbutton.h"
#include "game/ui/general/messagebox.h"
#include "support/battle_screen_fixture.h"
#include "support/screen_harness.h"
#include "support/tilemap_voxels.h"
#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <random>
#include <set>

namespace Vantorel
{
namespace
{
using TestSupport::ScreenHarness;

// The screen with the state the tests set and read.
class TestBattleView : public BattleView
{
  public:
	using BattleView::BattleView;
	using BattleView::actionImpossibleDelay;
	using BattleView::activeTab;
	using BattleView::attackCost;
	using BattleView::mainTab;
	using BattleView::notMyTurnTab;
	using BattleView::endTurnRequested;
	using BattleView::primingTab;
	using BattleView::selectionState;
	using BattleView::unitPendingConfirmation;
	using BattleView::updateSpeed;
};

class BattleInputScreen : public TestSupport::BattleScreenFixture<TestBattleView>
{
  protected:
	void key(EventType type, int code)
	{
		KeyboardEvent e(type);
		e.keyboard().keyCode = code;
		view->eventOccurred(&e);
	}
	void pressKey(int code)
	{
		key(EventType::KeyDown, code);
		key(EventType::KeyUp, code);
	}
	// Centres the view on the tile and moves the pointer to the screen point whose cursor tile it
	// is (the cursor sits 4 pixels above the tile's centre); that point.
	Vec2<int> pointAtTile(Vec3<int> tile)
	{
		view->zoomAt(tile);
		harness->step(1);
		const Vec2<float> at =
		    view->tileToOffsetScreenCoords(Vec3<float>{tile.x + 0.5f, tile.y + 0.5f, static_cast<float>(tile.z)});
		const Vec2<int> point{static_cast<int>(at.x), static_cast<int>(at.y) - 4};
		harness->moveMouse(point.x, point.y);
		harness->step(2);
		return point;
	}
	// A real-time battle whose clock stands still, and the player's first unit (none without one).
	sp<BattleUnit> startStillWithFirstUnit()
	{
		start(Battle::Mode::RealTime);
		view->updateSpeed = 0;
		auto units = playerUnits();
		return units.empty() ? nullptr : units[0];
	}
};

TEST_F(BattleInputScreen, EachSpeedRunsItsTicksPerFrameAndSetUpdateSpeedIgnoresOtherValues)
{
	start(Battle::Mode::RealTime);
	struct Case
	{
		int speed;
		uint64_t ticksPerFrame;
	};
	for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{7, 0}})
	{
		view->updateSpeed = c.speed;
		const uint64_t before = world.state->gameTime.getTicks();
		harness->step(5);
		EXPECT_EQ(world.state->gameTime.getTicks() - before, 5 * c.ticksPerFrame) << "speed " << c.speed;
	}
	view->updateSpeed = 2;
	view->setUpdateSpeed(4);
	view->setUpdateSpeed(-1);
	harness->step(1);
	EXPECT_EQ(view->getUpdateSpeed(), 2);
}

TEST_F(BattleInputScreen, EndBoxWaitsForMoreThan576TicksThenHandsOverToTheDebriefing)
{
	start(Battle::Mode::RealTime);
	view->updateSpeed = 0;
	battle->missionEndTimer = 576;
	harness->step(3);
	EXPECT_EQ(harness->topAs<BattleView>(), view) << "no end box at exactly 576 ticks";

	battle->missionEndTimer = 577;
	battle->playerWon = false;
	battle->buildingDisabled = false;
	battle->loserHasRetreated = false;
	battle->winnerHasRetreated = false;
	harness->step(1);
	auto box = harness->topAs<MessageBox>();
	ASSERT_TRUE(box) << "the end box is shown after 577 ticks";
	ASSERT_TRUE(box->callbackYes);
	ScreenHarness::log().clear();
	box->callbackYes();
	harness->step(2);
	const auto stack = harness->stages();
	ASSERT_EQ(stack.size(), 1u);
	EXPECT_TRUE(std::dynamic_pointer_cast<BattleDebriefing>(stack.front()));
}

TEST_F(BattleInputScreen, OrdersLandInTheSelectedUnitsMissions)
{
	start(Battle::Mode::RealTime);
	view->updateSpeed = 0;
	auto units = playerUnits();
	ASSERT_GE(units.size(), 2u);
	battle->battleViewSelectedUnits.clear();
	view->orderSelect(ref(units[0]));
	view->orderSelect(ref(units[1]), false, true);
	ASSERT_EQ(battle->battleViewSelectedUnits.size(), 2u);
	EXPECT_EQ(battle->battleViewSelectedUnits.front().id, units[1]->id) << "an added unit goes in front";

	// A move: each selected unit walks to the tile (group move off).
	battle->battleViewGroupMove = false;
	const Vec3<int> from = units[0]->tilePosition();
	// A neighbouring tile of the map the first unit can walk to (where the units stand depends on
	// the campaign's draws).
	Vec3<int> target{from.x + 1, from.y, from.z};
	for (const Vec3<int> step : {Vec3<int>{1, 0, 0}, Vec3<int>{-1, 0, 0}, Vec3<int>{0, 1, 0}, Vec3<int>{0, -1, 0}})
	{
		target = from + step;
		if (!battle->map->tileIsValid(target))
			continue;
		ScreenHarness::log().clear();
		view->orderMove(target);
		if (!units[0]->missions.empty())
			break;
	}
	for (const auto &u : {units[0], units[1]})
	{
		ASSERT_FALSE(u->missions.empty()) << u->id;
		EXPECT_EQ(u->missions.front()->type, BattleUnitMission::Type::GotoLocation) << u->id;
		// The mission may plan to a free tile beside a taken one; the order names the tile.
		EXPECT_TRUE(ScreenHarness::log().containsText("\"" + u->agent->name + "\" going to location"))
		    << u->id;
	}

	// A turn replaces the move.
	const Vec3<int> aside{from.x, from.y + 2, from.z};
	view->orderTurn(aside);
	for (const auto &u : {units[0], units[1]})
	{
		ASSERT_FALSE(u->missions.empty()) << u->id;
		EXPECT_EQ(u->missions.front()->type, BattleUnitMission::Type::Turn) << u->id;
	}

	// A plain click on one of two selected units keeps it alone; a second one deselects it.
	view->orderSelect(ref(units[0]));
	ASSERT_EQ(battle->battleViewSelectedUnits.size(), 1u);
	view->orderSelect(ref(units[0]));
	EXPECT_TRUE(battle->battleViewSelectedUnits.empty());

	// Without a selection every order does nothing.
	units[0]->missions.clear();
	view->orderMove(target);
	view->orderTurn(aside);
	EXPECT_TRUE(units[0]->missions.empty());
}

TEST_F(BattleInputScreen, MouseMovePicksTheTileAndClicksSelectThenTurn)
{
	auto u = startStillWithFirstUnit();
	ASSERT_TRUE(u);
	const Vec3<int> tile = u->tilePosition();
	const Vec2<int> point = pointAtTile(tile);
	ASSERT_EQ(view->getSelectedTilePosition(), tile);

	battle->battleViewSelectedUnits.clear();
	ScreenHarness::log().clear();
	harness->click(point.x, point.y, 1);
	harness->step(1);
	ASSERT_EQ(battle->battleViewSelectedUnits.size(), 1u) << "a left click selects the own unit";
	EXPECT_EQ(battle->battleViewSelectedUnits.front().id, u->id);
	EXPECT_TRUE(ScreenHarness::log().containsText("Click at tile"));

	// A right click on the own unit's tile turns the selection towards it.
	u->missions.clear();
	harness->click(point.x, point.y, 3);
	harness->step(1);
	EXPECT_TRUE(ScreenHarness::log().containsText("turning to face location") ||
	            ScreenHarness::log().containsText("could not receive order to turn"));

	// With Ctrl held a click adds to the selection and logs the tile's dump.
	ScreenHarness::log().clear();
	key(EventType::KeyDown, SDLK_LCTRL);
	harness->step(1);
	ASSERT_EQ(view->selectionState, BattleSelectionState::NormalCtrl);
	harness->click(point.x, point.y, 1);
	harness->step(1);
	key(EventType::KeyUp, SDLK_LCTRL);
	EXPECT_TRUE(ScreenHarness::log().containsText(
	    "DEBUG INFORMATION ABOUT TILE " + std::to_string(tile.x) + ", " + std::to_string(tile.y) + ", " +
	    std::to_string(tile.z)));
	EXPECT_TRUE(ScreenHarness::log().containsText("Contains unit "));
	ASSERT_FALSE(battle->battleViewSelectedUnits.empty());
	EXPECT_EQ(battle->battleViewSelectedUnits.front().id, u->id);

	// While the other side acts a click does nothing.
	view->activeTab = view->notMyTurnTab;
	battle->battleViewSelectedUnits.clear();
	ScreenHarness::log().clear();
	MouseEvent down(EventType::MouseDown);
	down.mouse().x = point.x;
	down.mouse().y = point.y;
	down.mouse().button = 1;
	EXPECT_TRUE(view->handleMouseDown(&down));
	EXPECT_TRUE(battle->battleViewSelectedUnits.empty());
	EXPECT_FALSE(ScreenHarness::log().containsText("Click at tile"));
}

// The tile cursor stands on the tile under the pointer: its pictures, drawn 23 and 42 pixels up
// and left of the tile's top corner, hold the tile's diamond below that corner. What the cursor
// changes on the screen as the pointer leaves the tile lies on that diamond, none of it above.
// The tile is the map's front corner, which no tile in front of it covers.
TEST_F(BattleInputScreen, TheTileCursorIsDrawnOnTheTileUnderThePointer)
{
	auto u = startStillWithFirstUnit();
	ASSERT_TRUE(u);
	battle->battleViewSelectedUnits.clear();
	ASSERT_TRUE(battle->map);
	const Vec3<int> size = battle->map->size;
	const Vec3<int> tile{size.x - 1, size.y - 1, view->getZLevel() - 1};
	pointAtTile(tile);
	ASSERT_EQ(view->getSelectedTilePosition(), tile);
	const auto on = harness->screenshot();
	harness->moveMouse(4, 4);
	harness->step(2);
	ASSERT_NE(view->getSelectedTilePosition(), tile);
	const auto off = harness->screenshot();
	ASSERT_TRUE(on && off);
	const Vec2<int> top = view->tileToOffsetScreenCoords(tile);
	auto changed = [&](int x, int y) {
		if (x < 0 || y < 0 || x >= static_cast<int>(on->size.x) || y >= static_cast<int>(on->size.y))
			return false;
		const size_t i = static_cast<size_t>(y) * on->size.x + static_cast<size_t>(x);
		const Colour a = on->data[i], b = off->data[i];
		return a.r != b.r || a.g != b.g || a.b != b.b;
	};
	int above = 0;
	for (int y = top.y - 50; y < top.y - 1; y++)
		for (int x = top.x - 30; x <= top.x + 30; x++)
			above += changed(x, y) ? 1 : 0;
	EXPECT_EQ(above, 0) << "pixels of the cursor above the tile";
	// The lower left edge of the diamond, from its left corner down towards its bottom corner.
	int edge = 0;
	for (int dx = 2; dx < 12; dx++)
		for (int dy = -1; dy <= 1; dy++)
			edge += changed(top.x - 23 + dx, top.y + 12 + dx / 2 + dy) ? 1 : 0;
	EXPECT_GT(edge, 0) << "the cursor's front on the tile's lower left edge";
}

TEST_F(BattleInputScreen, DropWithAnEmptyHandPicksUpTheFirstLyingItemForATenthOfTheInitialTU)
{
	start(Battle::Mode::TurnBased);
	battle->currentActiveOrganisation = battle->currentPlayer;
	view->updateSpeed = 0;
	auto units = playerUnits();
	ASSERT_FALSE(units.empty());
	auto u = units[0];
	ASSERT_TRUE(u->agent && u->agent->type && u->agent->type->inventory);
	if (auto held = u->agent->getFirstItemInSlot(EquipmentSlotType::RightHand, false))
		u->agent->removeEquipment(*world.state, held);
	sp<AEquipmentType> lightType;
	for (const auto &[id, type] : world.state->agent_equipment)
		if (type && type->type == AEquipmentType::Type::Grenade)
			lightType = type;
	ASSERT_TRUE(lightType) << "the rules hold a grenade";
	// The unit's tile holds the test's item alone, whatever the battle laid there at its start.
	if (auto *tile = u->tileObject ? u->tileObject->getOwningTile() : nullptr)
		for (auto &other : tile->getItems())
			removeItem(*world.state, *other, false, false);
	auto lying = std::make_shared<AEquipment>();
	lying->type = {world.state.get(), lightType};
	auto item = battle->addItem(lying, u->position);
	ASSERT_TRUE(item);
	u->initialTU = 55;
	u->agent->modified_stats.time_units = 55;
	battle->battleViewSelectedUnits = {ref(u)};
	view->orderDrop(true);
	EXPECT_EQ(u->agent->getFirstItemInSlot(EquipmentSlotType::RightHand, false), lying);
	EXPECT_EQ(u->agent->modified_stats.time_units, 50) << "55 initial TU pay 5";

	// With nothing left to lie there and an empty left hand, nothing happens.
	if (auto held = u->agent->getFirstItemInSlot(EquipmentSlotType::LeftHand, false))
		u->agent->removeEquipment(*world.state, held);
	view->orderDrop(false);
	EXPECT_EQ(u->agent->modified_stats.time_units, 50);
}

// Every control a hot key clicks is in the form it is looked for in: the base form, or the
// main or priming tab.
void checkHotKeyControls(TestBattleView &view, bool turnBased)
{
	std::set<std::string> missing;
	for (int key = 0; key < 0x40000200; key = key < 0x80 ? key + 1 : (key < 0x40000000 ? 0x40000000 : key + 1))
	{
		for (int mods = 0; mods < 8; mods++)
		{
			for (BattleKeyTab tab : {BattleKeyTab::Main, BattleKeyTab::Priming})
			{
				BattleKeyContext c;
				c.tab = tab;
				c.shift = mods & 1;
				c.ctrl = mods & 2;
				c.alt = mods & 4;
				c.turnBased = turnBased;
				const BattleKeyDecision d = decideBattleKey(key, c);
				std::shared_ptr<Form> form;
				if (d.action == BattleKeyAction::ClickBase)
					form = view.getBaseForm();
				else if (d.action == BattleKeyAction::ClickTab)
					form = tab == BattleKeyTab::Main ? view.mainTab : view.primingTab;
				else
					continue;
				if (!form || !form->findControl(UString(d.control)))
					missing.insert(std::string(d.control));
			}
		}
	}
	EXPECT_TRUE(missing.empty()) << [&]() {
		std::string text = "missing:";
		for (const auto &id : missing)
			text += " " + id;
		return text;
	}();
}

TEST_F(BattleInputScreen, HotKeyControlsExistInRealTimeAndTurns)
{
	start(Battle::Mode::RealTime);
	checkHotKeyControls(*view, false);
	view.reset();
	harness.reset();
	start(Battle::Mode::TurnBased);
	checkHotKeyControls(*view, true);
}

TEST_F(BattleInputScreen, F1IsNeverConsumedAndFlipsTheOverlayOnlyWithTheDebugCommandsShown)
{
	start(Battle::Mode::RealTime);
	KeyboardEvent f1(EventType::KeyDown);
	f1.keyboard().keyCode = SDLK_F1;
	ASSERT_TRUE(config().set("Vantorel.NewFeature.DebugCommandsVisible", false));
	view->debugOverlayVisible = false;
	EXPECT_FALSE(view->handleKeyDown(&f1));
	EXPECT_FALSE(view->debugOverlayVisible);
	ASSERT_TRUE(config().set("Vantorel.NewFeature.DebugCommandsVisible", true));
	EXPECT_FALSE(view->handleKeyDown(&f1));
	EXPECT_TRUE(view->debugOverlayVisible);

	// Through the whole dispatch the tile view flips its debug mode with the same press.
	const bool debug = view->debugHotkeys;
	view->eventOccurred(&f1);
	EXPECT_NE(view->debugHotkeys, debug);
	config().set("Vantorel.NewFeature.DebugCommandsVisible", false);
}

TEST_F(BattleInputScreen, WheelChangesTheLevelOnlyWithTheVerticalScrollOption)
{
	start(Battle::Mode::RealTime);
	const int levels = battle->map->size.z;
	if (levels < 2)
		GTEST_SKIP() << "the map has one level";
	view->setZLevel(1);
	MouseEvent up(EventType::MouseScroll);
	up.mouse().wheelVertical = 3;
	ASSERT_TRUE(config().set("Vantorel.NewFeature.BattlescapeVertScroll", false));
	view->handleMouseScroll(&up);
	EXPECT_EQ(view->getZLevel(), 1);
	ASSERT_TRUE(config().set("Vantorel.NewFeature.BattlescapeVertScroll", true));
	view->handleMouseScroll(&up);
	EXPECT_EQ(view->getZLevel(), 2) << "one level whatever the amount";
	MouseEvent none(EventType::MouseScroll);
	view->handleMouseScroll(&none);
	EXPECT_EQ(view->getZLevel(), 2);
	MouseEvent down(EventType::MouseScroll);
	down.mouse().wheelVertical = -1;
	view->handleMouseScroll(&down);
	EXPECT_EQ(view->getZLevel(), 1);
	config().set("Vantorel.NewFeature.BattlescapeVertScroll", false);
}

TEST_F(BattleInputScreen, FireAtAUnitWithoutALineOfFireTellsThePlayerOnce)
{
	start(Battle::Mode::RealTime);
	view->updateSpeed = 0;
	auto units = playerUnits();
	ASSERT_GE(units.size(), 2u);
	sp<BattleUnit> hostile;
	for (const auto &[id, u] : battle->units)
		if (u && u->tileObject && !u->isDead() && u->owner != battle->currentPlayer &&
		    battle->currentPlayer->isRelatedTo(u->owner) == Organisation::Relation::Hostile)
			hostile = u;
	if (!hostile)
		GTEST_SKIP() << "no hostile unit on the map";
	// A solid block round each of two shooters: neither has a line of fire.
	for (int i = 0; i < 2; i++)
		TestSupport::placeVoxelObject(*battle->map, TileObject::Type::Feature,
		                              units[i]->position + Vec3<float>{0.0f, 0.0f, 0.5f}, {1, 1, 1},
		                              TestSupport::solidVoxels(battle->map->voxelMapSize));
	battle->battleViewSelectedUnits = {ref(units[0]), ref(units[1])};
	const auto countNotices = [&]() {
		return std::count_if(world.state->messages.begin(), world.state->messages.end(),
		                     [](const EventMessage &m) { return m.text == "No line of fire"; });
	};
	const auto before = countNotices();
	view->orderFireAtUnit(ref(hostile), WeaponStatus::FiringBothHands, false);
	harness->step(2);
	EXPECT_EQ(countNotices(), before + 1) << "one notice however many units cannot fire";
	for (int i = 0; i < 2; i++)
		EXPECT_NE(units[i]->targetUnit.id, hostile->id) << "unit " << i << " does not attack";
}

TEST_F(BattleInputScreen, SelectionNeverHoldsMoreThanSixUnits)
{
	start(Battle::Mode::RealTime, 8);
	auto units = playerUnits();
	ASSERT_GE(units.size(), 7u);
	battle->battleViewSelectedUnits.clear();
	for (const auto &u : units)
		view->orderSelect(ref(u), false, true);
	EXPECT_EQ(battle->battleViewSelectedUnits.size(), 6u);
	for (const auto &r : battle->battleViewSelectedUnits)
		EXPECT_NE(r.id, units[6]->id) << "the seventh unit is refused";
}

TEST_F(BattleInputScreen, CtrlAndADigitAssignTheSelectedUnitsToThatSquad)
{
	start(Battle::Mode::RealTime);
	auto units = playerUnits();
	ASSERT_GE(units.size(), 2u);
	battle->battleViewSelectedUnits = {ref(units[0]), ref(units[1])};
	key(EventType::KeyDown, SDLK_LCTRL);
	pressKey(SDLK_3);
	key(EventType::KeyUp, SDLK_LCTRL);
	EXPECT_EQ(units[0]->squadNumber, 2);
	EXPECT_EQ(units[1]->squadNumber, 2);

	// Without Ctrl the digit shows a squad instead: nobody moves.
	battle->battleViewSelectedUnits = {ref(units[0])};
	pressKey(SDLK_5);
	EXPECT_EQ(units[0]->squadNumber, 2);
}

TEST_F(BattleInputScreen, EscapeOpensTheOptionsExceptWhileTheOtherSideActs)
{
	start(Battle::Mode::RealTime);
	view->selectionState = BattleSelectionState::FireLeft;
	key(EventType::KeyDown, SDLK_LSHIFT);
	harness->press(SDLK_ESCAPE);
	harness->step(2);
	EXPECT_TRUE(harness->topAs<InGameOptions>());
	EXPECT_EQ(view->selectionState, BattleSelectionState::Normal);
}

TEST_F(BattleInputScreen, EscapeOnTheNotMyTurnTabChangesNothing)
{
	start(Battle::Mode::TurnBased);
	ASSERT_TRUE(view->notMyTurnTab);
	view->activeTab = view->notMyTurnTab;
	view->selectionState = BattleSelectionState::FireLeft;
	key(EventType::KeyDown, SDLK_ESCAPE);
	EXPECT_EQ(view->selectionState, BattleSelectionState::FireLeft);
	harness->step(1);
	EXPECT_FALSE(harness->topAs<InGameOptions>());
}

TEST_F(BattleInputScreen, TeleportWithoutATeleporterIsRefusedOutsideTheDebugMode)
{
	auto u = startStillWithFirstUnit();
	ASSERT_TRUE(u);
	// Empty hands.
	for (auto slot : {EquipmentSlotType::LeftHand, EquipmentSlotType::RightHand})
		if (auto item = u->agent->getFirstItemInSlot(slot, false))
			u->agent->removeEquipment(*world.state, item);
	battle->battleViewSelectedUnits = {ref(u)};
	u->missions.clear();
	view->debugHotkeys = false;
	view->selectionState = BattleSelectionState::TeleportLeft;
	ScreenHarness::log().clear();
	const Vec3<int> from = u->tilePosition();
	view->orderTeleport({from.x + 1, from.y, from.z}, false);
	EXPECT_EQ(view->selectionState, BattleSelectionState::Normal);
	EXPECT_EQ(view->actionImpossibleDelay, 40);
	EXPECT_FALSE(ScreenHarness::log().containsText("Using teleporter cheat!"));
	for (const auto &m : u->missions)
		EXPECT_NE(m->type, BattleUnitMission::Type::Teleport);
}

// The player's J key at a tile a jump reaches: the selected unit jumps and lands there.
TEST_F(BattleInputScreen, TheJumpKeyJumpsTheSelectedUnitOntoTheSelectedTile)
{
	auto u = startStillWithFirstUnit();
	ASSERT_TRUE(u);
	ASSERT_TRUE(u->agent && u->agent->type && u->agent->type->bodyType);
	// The agents of the test data may jump.
	u->agent->type->bodyType->allowed_body_states.insert(BodyState::Jumping);
	// A free tile of the unit's level two tiles away that a jump reaches.
	const Vec3<int> from = u->tilePosition();
	std::optional<Vec3<int>> target;
	Vec3<float> landing{};
	for (int dy = -2; dy <= 2 && !target; dy++)
		for (int dx = -2; dx <= 2 && !target; dx++)
		{
			const Vec3<int> t{from.x + dx, from.y + dy, from.z};
			if (std::max(std::abs(dx), std::abs(dy)) != 2 || !battle->map->tileIsValid(t) ||
			    !battle->map->getTile(t)->getUnits(true, true, false).empty())
				continue;
			if (findJumpTarget(*u, t, landing) && u->canJumpTo(landing))
				target = t;
		}
	ASSERT_TRUE(target) << "no tile to jump to around " << from.x << "," << from.y << "," << from.z;
	// The other sides leave: the jump is watched for its whole flight, and the aliens fire back.
	for (const auto &[id, other] : battle->units)
		if (other && other->owner != u->owner && !other->retreated)
			other->retreat(*world.state);
	battle->battleViewSelectedUnits = {ref(u)};
	u->missions.clear();
	view->setSelectedTilePosition(*target);
	pressKey(SDLK_j);
	ASSERT_FALSE(u->missions.empty());
	EXPECT_EQ(u->missions.front()->type, BattleUnitMission::Type::Jump);
	bool flew = false;
	for (int tick = 0; tick < 2000 && !u->missions.empty(); tick++)
	{
		battle->update(*world.state, 1);
		flew = flew || u->falling;
	}
	EXPECT_TRUE(flew);
	EXPECT_TRUE(u->missions.empty());
	EXPECT_FALSE(u->falling);
	EXPECT_EQ(u->tilePosition(), *target);
	EXPECT_EQ(u->position, landing);
}

// Backspace (kneel), F2 (prone) and J (jump) for a unit whose body takes the stance change it;
// for one whose body does not, the battle's news ticker tells the player so, one line per order.
TEST_F(BattleInputScreen, StanceAndJumpKeysChangeABodyThatAllowsThemAndTellThePlayerWhenItCannot)
{
	auto u = startStillWithFirstUnit();
	ASSERT_TRUE(u);
	ASSERT_TRUE(u->agent && u->agent->type && u->agent->type->bodyType);
	auto ticker = ScreenHarness::control<Ticker>(view->getBaseForm(), "NEWS_TICKER");
	ASSERT_TRUE(ticker);
	auto &allowed = u->agent->type->bodyType->allowed_body_states;
	const std::string name = u->agent->name;
	battle->battleViewSelectedUnits = {ref(u)};
	// The ticker shows the message within the frames it takes to show and scroll through those
	// before it (the battle's own news waits there too). The ticker counts frames, and so does
	// the wait, however slowly the frames come.
	const auto shown = [&](const std::string &text) {
		const int frames = static_cast<int>(ticker->waitingMessages()) *
		                       (Ticker::MinimumDisplayFrames + Ticker::ScrollFrames) +
		                   Ticker::ScrollFrames;
		for (int i = 0; i < frames && ticker->getText() != UString(text); i++)
			harness->step(1);
		return ticker->getText() == UString(text);
	};

	allowed.insert({BodyState::Standing, BodyState::Kneeling, BodyState::Prone, BodyState::Jumping});
	u->kneeling_mode = KneelingMode::None;
	u->movement_mode = MovementMode::Walking;
	pressKey(SDLK_BACKSPACE);
	EXPECT_EQ(u->kneeling_mode, KneelingMode::Kneeling) << "a body that may kneel kneels";
	pressKey(SDLK_F2);
	EXPECT_EQ(u->movement_mode, MovementMode::Prone) << "a body that may lie down goes prone";
	harness->step(2);
	EXPECT_FALSE(ticker->getText().find("cannot") != UString::npos) << ticker->getText();

	for (const auto state : {BodyState::Kneeling, BodyState::Prone, BodyState::Jumping})
		allowed.erase(state);
	u->kneeling_mode = KneelingMode::None;
	u->movement_mode = MovementMode::Walking;
	struct Case
	{
		int key;
		std::string message;
	};
	for (const Case &c : {Case{SDLK_BACKSPACE, name + " cannot kneel"}, Case{SDLK_F2, name + " cannot go prone"},
	                      Case{SDLK_j, name + " cannot jump"}})
	{
		u->missions.clear();
		pressKey(c.key);
		EXPECT_TRUE(shown(c.message)) << c.message << "; the ticker shows \"" << ticker->getText() << "\"";
	}
	EXPECT_EQ(u->kneeling_mode, KneelingMode::None);
	EXPECT_EQ(u->movement_mode, MovementMode::Walking);
	EXPECT_TRUE(u->missions.empty()) << "no jump";
}

TEST_F(BattleInputScreen, RefusedOrderDelayCountsDownToZeroAndStaysThere)
{
	start(Battle::Mode::RealTime);
	view->updateSpeed = 0;
	view->actionImpossibleDelay = 3;
	harness->step(1);
	EXPECT_EQ(view->actionImpossibleDelay, 2);
	harness->step(10);
	EXPECT_EQ(view->actionImpossibleDelay, 0);
	view->actionImpossibleDelay = 0;
	harness->step(3);
	EXPECT_EQ(view->actionImpossibleDelay, 0);
}

TEST_F(BattleInputScreen, TeleportWithoutATeleporterUsesTheCheatInTheDebugMode)
{
	start(Battle::Mode::RealTime);
	view->updateSpeed = 0;
	if (!world.state->agent_equipment.findObject("AEQUIPMENTTYPE_PERSONAL_TELEPORTER"))
	{
		// The synthetic rules hold none: a small one stands in.
		auto teleporter = std::make_shared<AEquipmentType>();
		teleporter->id = "AEQUIPMENTTYPE_PERSONAL_TELEPORTER";
		teleporter->type = AEquipmentType::Type::Teleporter;
		teleporter->max_ammo = 5;
		world.state->agent_equipment[teleporter->id] = teleporter;
	}
	auto units = playerUnits();
	ASSERT_FALSE(units.empty());
	auto u = units[0];
	if (auto item = u->agent->getFirstItemInSlot(EquipmentSlotType::LeftHand, false))
		u->agent->removeEquipment(*world.state, item);
	battle->battleViewSelectedUnits = {ref(u)};
	ScreenHarness::log().clear();
	view->debugHotkeys = true;
	view->selectionState = BattleSelectionState::TeleportLeft;
	const Vec3<int> from = u->tilePosition();
	view->orderTeleport({from.x + 1, from.y, from.z}, false);
	EXPECT_TRUE(ScreenHarness::log().containsText("Using teleporter cheat!"));
	EXPECT_TRUE(ScreenHarness::log().containsText("teleported using item in left hand ") ||
	            ScreenHarness::log().containsText("could not teleport using item in left hand "));
}

TEST_F(BattleInputScreen, DebugShotsWithoutTheirRulesSkipWithALog)
{
	start(Battle::Mode::RealTime);
	world.state->agent_equipment.erase("AEQUIPMENTTYPE_DEBUGGER_CANNON");
	world.state->agent_equipment.erase("AEQUIPMENTTYPE_VORTEX_MINE");
	const auto projectiles = battle->projectiles.size();
	const auto explosions = battle->explosions.size();
	ScreenHarness::log().clear();
	view->debugHotkeys = true;
	pressKey(SDLK_KP_8);
	pressKey(SDLK_KP_0);
	EXPECT_EQ(battle->projectiles.size(), projectiles);
	EXPECT_EQ(battle->explosions.size(), explosions);
	EXPECT_TRUE(ScreenHarness::log().containsText("AEQUIPMENTTYPE_DEBUGGER_CANNON"));
	EXPECT_TRUE(ScreenHarness::log().containsText("AEQUIPMENTTYPE_VORTEX_MINE"));
}

TEST_F(BattleInputScreen, TurnBasedPanelSwitchesToTheNotMyTurnTabWhenTheTurnEndIsAllowed)
{
	start(Battle::Mode::TurnBased);
	view->updateSpeed = 0;
	ASSERT_EQ(view->activeTab, view->mainTab);
	auto units = playerUnits();
	ASSERT_FALSE(units.empty());
	battle->battleViewSelectedUnits = {ref(units[0])};
	battle->turnEndAllowed = true;
	view->update();
	EXPECT_EQ(view->activeTab, view->notMyTurnTab);
	EXPECT_TRUE(battle->battleViewSelectedUnits.empty()) << "the selection is held aside";
	battle->turnEndAllowed = false;
	battle->currentActiveOrganisation = battle->currentPlayer;
	view->update();
	EXPECT_EQ(view->activeTab, view->mainTab);
	ASSERT_EQ(battle->battleViewSelectedUnits.size(), 1u);
	EXPECT_EQ(battle->battleViewSelectedUnits.front().id, units[0]->id) << "and given back";
}

TEST_F(BattleInputScreen, HiddenScreenRunsSixteenTicksAFrameEvenPausedAndStopsWhenTheTurnComesBack)
{
	start(Battle::Mode::TurnBased);
	view->updateSpeed = 0;
	ASSERT_TRUE(battle->currentPlayer);
	// The turn is the player's: the fast run stops after its first step and the screen shows.
	battle->currentActiveOrganisation = battle->currentPlayer;
	battle->ticksWithoutSeenAction[battle->currentPlayer] = 1000;
	view->hideDisplay = true;
	uint64_t before = world.state->gameTime.getTicks();
	view->update();
	EXPECT_EQ(world.state->gameTime.getTicks() - before, 4u);
	EXPECT_FALSE(view->hideDisplay);

	// Another side's turn, nothing seen: 16 ticks a frame in steps of 4, at speed 0.
	std::optional<StateRef<Organisation>> other;
	for (const auto &[id, u] : battle->units)
		if (u && u->owner != battle->currentPlayer)
			other = u->owner;
	ASSERT_TRUE(other);
	battle->currentActiveOrganisation = *other;
	battle->ticksWithoutSeenAction[battle->currentPlayer] = 1000;
	view->hideDisplay = true;
	before = world.state->gameTime.getTicks();
	view->update();
	const uint64_t ran = world.state->gameTime.getTicks() - before;
	EXPECT_EQ(ran % 4, 0u);
	EXPECT_LE(ran, 16u);
	if (battle->currentActiveOrganisation != battle->currentPlayer &&
	    battle->ticksWithoutSeenAction[battle->currentPlayer] != 0)
	{
		EXPECT_EQ(ran, 16u);
		EXPECT_TRUE(view->hideDisplay);
	}
}

TEST_F(BattleInputScreen, HotSeatAsksTheNextHumanSideButNotTheCivilians)
{
	start(Battle::Mode::TurnBased);
	view->updateSpeed = 0;
	std::optional<StateRef<Organisation>> other;
	for (const auto &[id, u] : battle->units)
		if (u && u->owner != battle->currentPlayer && u->owner != world.state->getCivilian())
			other = u->owner;
	ASSERT_TRUE(other);
	const auto player = battle->currentPlayer;
	battle->hotseat = true;
	battle->currentActiveOrganisation = world.state->getCivilian();
	harness->step(1);
	EXPECT_FALSE(harness->topAs<MessageBox>()) << "the civilians get no box";

	battle->currentActiveOrganisation = *other;
	harness->step(1);
	auto box = harness->topAs<MessageBox>();
	ASSERT_TRUE(box) << "the next side is asked";
	ASSERT_TRUE(box->callbackYes);
	box->callbackYes();
	EXPECT_EQ(battle->currentPlayer, *other) << "its OK makes it the player";
	battle->currentPlayer = player;
	battle->hotseat = false;
}

TEST_F(BattleInputScreen, EndOfTurnAsksAboutUnitsWithOrdersLeftOneAtATime)
{
	start(Battle::Mode::TurnBased);
	view->updateSpeed = 0;
	auto units = playerUnits();
	ASSERT_FALSE(units.empty());
	auto u = units[0];
	battle->currentActiveOrganisation = battle->currentPlayer;
	u->missions.clear();
	u->missions.push_back(BattleUnitMission::acquireTU(*u, true));
	view->endTurnRequested = true;
	battle->ticksWithoutAction = 143;
	view->update();
	EXPECT_FALSE(view->unitPendingConfirmation) << "not before 144 quiet ticks";

	battle->ticksWithoutAction = 144;
	view->update();
	ASSERT_TRUE(view->unitPendingConfirmation);
	EXPECT_EQ(view->unitPendingConfirmation.id, u->id);
	harness->step(1);
	EXPECT_TRUE(harness->topAs<BattleTurnBasedConfirmBox>());

	// Once each such unit was asked, the turn may end.
	view->unitPendingConfirmation = StateRef<BattleUnit>{};
	battle->ticksWithoutAction = 144;
	view->update();
	EXPECT_FALSE(view->unitPendingConfirmation);
	EXPECT_TRUE(battle->turnEndAllowed);
	EXPECT_FALSE(view->endTurnRequested);
}

TEST_F(BattleInputScreen, AnEventOfAnotherKindIsRefusedAndZoomViewMovesTheView)
{
	start(Battle::Mode::RealTime);
	ScreenHarness::log().clear();
	Event notAGameEvent(EventType::GameStateEvent);
	EXPECT_TRUE(view->handleGameStateEvent(&notAGameEvent));
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Error, "Invalid game state event"));

	// A zoom event centres the view on its location, one level up.
	auto units = playerUnits();
	ASSERT_FALSE(units.empty());
	const Vec3<int> at = units[0]->tilePosition();
	GameLocationEvent zoom(GameEventType::ZoomView, at);
	EXPECT_TRUE(view->handleGameStateEvent(&zoom));
	EXPECT_EQ(view->getZLevel(), std::min(at.z + 1, battle->map ? battle->map->size.z : at.z + 1));
}

// With its option on, an event with a message stops a real-time battle with its notification;
// "pause", clicked, leaves the battle paused. Turn-based battles and options turned off show none.
TEST_F(BattleInputScreen, AnEventThePlayerStopsForBringsUpItsNotificationInRealTime)
{
	stopForEvents = true;
	start(Battle::Mode::RealTime);
	harness->step(2);
	while (harness->topAs<EventNotificationScreen>())
	{
		harness->press(SDLK_ESCAPE);
		harness->step(1);
	}
	ASSERT_EQ(harness->top(), view);
	view->setUpdateSpeed(1);
	harness->step(1);
	ASSERT_EQ(view->updateSpeed, 1);
	sp<BattleUnit> hostile;
	for (const auto &[id, u] : battle->units)
		if (u && u->owner != battle->currentPlayer && u->agent)
			hostile = u;
	ASSERT_TRUE(hostile);
	GameAgentEvent spotted(GameEventType::HostileSpotted, hostile->agent);
	ASSERT_FALSE(spotted.message().empty());
	view->handleGameStateEvent(&spotted);
	harness->step(1);
	auto box = harness->topAs<EventNotificationScreen>();
	ASSERT_TRUE(box);
	ASSERT_TRUE(ScreenHarness::control<TextButton>(box->getForm(), "BUTTON_PAUSE"));
	harness->step(2);
	harness->clickControl(ScreenHarness::control<TextButton>(box->getForm(), "BUTTON_PAUSE"));
	harness->step(3);
	EXPECT_EQ(harness->top(), view);
	EXPECT_EQ(view->updateSpeed, 0);

	ASSERT_TRUE(config().set("Notifications.Battle.HostileSpotted", false));
	view->setUpdateSpeed(1);
	harness->step(1);
	view->handleGameStateEvent(&spotted);
	harness->step(1);
	EXPECT_EQ(harness->top(), view);
	ASSERT_TRUE(config().set("Notifications.Battle.HostileSpotted", true));
	battle->mode = Battle::Mode::TurnBased;
	view->handleGameStateEvent(&spotted);
	harness->step(1);
	battle->mode = Battle::Mode::RealTime;
	EXPECT_FALSE(harness->topAs<EventNotificationScreen>());
}

TEST_F(BattleInputScreen, HostileSpottedStopsWalkingUnitsInTurns)
{
	start(Battle::Mode::TurnBased);
	view->updateSpeed = 0;
	auto units = playerUnits();
	ASSERT_FALSE(units.empty());
	auto u = units[0];
	const Vec3<int> from = u->tilePosition();
	u->missions.clear();
	u->missions.push_back(BattleUnitMission::gotoLocation(*u, {from.x + 2, from.y, from.z}));
	GameEvent spotted(GameEventType::HostileSpotted);
	view->handleGameStateEvent(&spotted);
	ASSERT_GE(u->missions.size(), 2u);
	EXPECT_EQ(u->missions.front()->type, BattleUnitMission::Type::AcquireTU);
	EXPECT_TRUE(u->missions.front()->allowContinue);
}

TEST_F(BattleInputScreen, RandomKeysAndClicksKeepASelectionOfAtMostSixOfThePlayersUnits)
{
	start(Battle::Mode::RealTime, 8);
	std::mt19937 rng(55);
	// Keys of the tables that open no other stage, and the modifiers, pressed and released.
	const int keys[] = {SDLK_1,      SDLK_2,        SDLK_3,        SDLK_4,        SDLK_5,      SDLK_6,
	                    SDLK_c,      SDLK_j,        SDLK_v,        SDLK_e,        SDLK_n,      SDLK_y,
	                    SDLK_F2,     SDLK_F3,       SDLK_F4,       SDLK_F5,       SDLK_F6,     SDLK_F7,
	                    SDLK_F8,     SDLK_F9,       SDLK_F10,      SDLK_F11,      SDLK_HOME,   SDLK_TAB,
	                    SDLK_SPACE,  SDLK_PAGEUP,   SDLK_PAGEDOWN, SDLK_BACKSPACE, SDLK_QUOTE, SDLK_LEFTBRACKET,
	                    SDLK_BACKSLASH, SDLK_RIGHTBRACKET};
	const int modifiers[] = {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT, SDLK_RALT};
	const Vec2<int> display = view->getDisplaySize();
	Vec2<int> mouse{display.x / 2, display.y / 2};
	std::size_t largest = 0;
	for (int i = 0; i < 1500; i++)
	{
		switch (rng() % 6)
		{
			case 0:
				pressKey(keys[rng() % std::size(keys)]);
				break;
			case 1:
				key(rng() % 2 ? EventType::KeyDown : EventType::KeyUp, modifiers[rng() % std::size(modifiers)]);
				break;
			case 2:
			case 3:
				mouse = {static_cast<int>(rng() % static_cast<unsigned>(display.x)),
				         static_cast<int>(rng() % static_cast<unsigned>(display.y * 3 / 4))};
				harness->moveMouse(mouse.x, mouse.y);
				break;
			default:
			{
				MouseEvent down(EventType::MouseDown);
				down.mouse().x = mouse.x;
				down.mouse().y = mouse.y;
				down.mouse().button = rng() % 2 ? 1 : 4;
				view->eventOccurred(&down);
				break;
			}
		}
		if (i % 10 == 0)
		{
			harness->step(1);
			// A stage opened by a panel button goes away again.
			while (harness->top() != view && harness->stages().size() > 1)
			{
				harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Pop, nullptr));
				harness->step(1);
			}
			ASSERT_EQ(harness->top(), view) << "event " << i;
		}
		ASSERT_LE(battle->battleViewSelectedUnits.size(), 6u) << "event " << i;
		largest = std::max(largest, battle->battleViewSelectedUnits.size());
		for (const auto &r : battle->battleViewSelectedUnits)
		{
			auto u = r.getSp();
			ASSERT_TRUE(u) << "event " << i;
			ASSERT_EQ(u->owner, battle->currentPlayer) << "event " << i;
		}
	}
	EXPECT_GT(largest, 0u) << "the clicks selected units at all";
}


// A player's soldier with a rifle of the synthetic CD fires across the battle map: in turns he is
// picked by a left click, the pointer on an alien more than 10 tiles away across open ground shows
// the shot's cost (not "Out of range"), and a right click on it fires.
TEST_F(BattleInputScreen, ASoldierFiresAtAnAlienMoreThanTenTilesAwayByARightClick)
{
	worldOptions.armed = true;
	start(Battle::Mode::TurnBased);
	if (IsSkipped() || HasFatalFailure())
		return;
	battle->currentActiveOrganisation = battle->currentPlayer;
	view->updateSpeed = 0;
	auto units = playerUnits();
	ASSERT_FALSE(units.empty());
	auto soldier = units[0];
	auto rifle = soldier->agent->getFirstItemInSlot(EquipmentSlotType::RightHand, false);
	ASSERT_TRUE(rifle && rifle->ammo > 0) << "the soldier holds a loaded rifle";
	sp<BattleUnit> alien;
	for (const auto &[id, u] : battle->units)
		if (u && u->tileObject && !u->isDead() && u->owner == world.state->getAliens())
			alien = u;
	ASSERT_TRUE(alien);
	// The soldier and the alien at the two ends of the map's length on a column with a clear
	// line of fire, everybody else out of the way at the map's side.
	const Vec3<int> size = battle->map->size;
	ASSERT_GE(size.y, 11) << "the map is too short for the shot";
	for (const auto &[id, u] : battle->units)
		if (u && u->tileObject && u != soldier && u != alien)
			u->setPosition(*world.state, {size.x - (u->isLarge() ? 1.0f : 0.5f), size.y * 0.5f, 0.0f}, false);
	bool placed = false;
	for (int x = 0; x < size.x - 2 && !placed; x++)
	{
		soldier->setPosition(*world.state, {x + 0.5f, 0.5f, 0.0f}, false);
		alien->setPosition(*world.state, {x + 0.5f, size.y - 0.5f, 0.0f}, false);
		placed = hasLineOfFireTo(*soldier, *alien);
	}
	ASSERT_TRUE(placed) << "no column of open ground along the map";
	const float distance = glm::length(alien->position - soldier->position);
	ASSERT_GE(distance, 10.0f);
	soldier->facing = {0, 1};
	soldier->goalFacing = soldier->facing;
	soldier->setPosition(*world.state, soldier->position, true);
	harness->step(1);
	ASSERT_TRUE(battle->visibleEnemies[battle->currentPlayer].count(ref(alien))) << "the soldier sees the alien";

	battle->battleViewSelectedUnits.clear();
	const Vec2<int> own = pointAtTile(soldier->tilePosition());
	harness->click(own.x, own.y, 1);
	harness->step(1);
	ASSERT_EQ(battle->battleViewSelectedUnits.size(), 1u);
	ASSERT_EQ(battle->battleViewSelectedUnits.front().id, soldier->id);

	const Vec2<int> at = pointAtTile(alien->tilePosition());
	ASSERT_EQ(view->getSelectedTilePosition(), alien->tilePosition());
	harness->step(30);
	EXPECT_GE(view->attackCost, 0) << "the pointer on the alien " << distance << " tiles away shows "
	                               << (view->attackCost == -2 ? "\"Out of range\"" : "no cost");

	const int rounds = rifle->ammo;
	harness->click(at.x, at.y, 3);
	harness->step(1);
	EXPECT_EQ(soldier->targetUnit.id, alien->id) << "the right click aims the soldier at the alien";
	view->updateSpeed = 1;
	bool fired = false;
	for (int i = 0; i < 400 && !fired; i++)
	{
		harness->step(1);
		for (const auto &projectile : battle->projectiles)
			fired = fired || (projectile && projectile->firerUnit.id == soldier->id);
	}
	EXPECT_TRUE(fired) << "no shot of the soldier's";
	EXPECT_LT(rifle->ammo, rounds);
}

} // namespace
} // namespace Vantorel
