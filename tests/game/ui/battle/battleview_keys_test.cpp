// The battle screen's window-free decisions as tables: keys, speeds, the end box, the
// selection list, the fast run behind the hidden screen and the hand buttons.
#include "game/ui/battle/battleview_keys.h"
#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <string>

namespace Vantorel
{
namespace
{

// Leaves everything but the tab at its default. The helpers below start from it and set one flag
// each, so a row in the tables names just the condition its key depends on.
BattleKeyContext ctx(BattleKeyTab tab = BattleKeyTab::Main)
{
	BattleKeyContext c;
	c.tab = tab;
	return c;
}

BattleKeyContext withShift()
{
	BattleKeyContext c = ctx();
	c.shift = true;
	return c;
}
BattleKeyContext withCtrl()
{
	BattleKeyContext c = ctx();
	c.ctrl = true;
	return c;
}
BattleKeyContext withAlt()
{
	BattleKeyContext c = ctx();
	c.alt = true;
	return c;
}
BattleKeyContext withCtrlOn(BattleKeyTab tab)
{
	BattleKeyContext c = ctx(tab);
	c.ctrl = true;
	return c;
}
BattleKeyContext turnBased()
{
	BattleKeyContext c = ctx();
	c.turnBased = true;
	return c;
}
BattleKeyContext selected()
{
	BattleKeyContext c = ctx();
	c.anySelected = true;
	return c;
}
// The two parameters are the conditions that change a key's meaning within debug mode: Shift for
// p, the turn-based mode for e.
BattleKeyContext debug(bool shift = false, bool tb = false)
{
	BattleKeyContext c = ctx();
	c.debugMode = true;
	c.shift = shift;
	c.turnBased = tb;
	return c;
}

// One row of a key table. control and value have defaults so that rows whose action uses neither
// can leave them out.
struct KeyCase
{
	int key;
	BattleKeyContext context;
	BattleKeyAction action;
	bool consumed;
	std::string control = "";
	int value = 0;
};

// Compares the action and whether the key was consumed for each row, but the control only for the
// two click actions and the value only for the three that carry a number. What a row gives beyond
// that is not checked, so a new action with a value must be added to the condition below.
void check(const KeyCase &c)
{
	const BattleKeyDecision d = decideBattleKey(c.key, c.context);
	const std::string where = "key " + std::to_string(c.key);
	EXPECT_EQ(d.action, c.action) << where;
	EXPECT_EQ(d.consumed, c.consumed) << where;
	if (c.action == BattleKeyAction::ClickBase || c.action == BattleKeyAction::ClickTab)
	{
		EXPECT_EQ(std::string(d.control), c.control) << where;
	}
	if (c.action == BattleKeyAction::SetSpeed || c.action == BattleKeyAction::ChangeLevel ||
	    c.action == BattleKeyAction::AssignSquad)
	{
		EXPECT_EQ(d.value, c.value) << where;
	}
}

using A = BattleKeyAction;
using Tab = BattleKeyTab;

TEST(BattleInputKeys, KeysOfEveryMode)
{
	// Space is tried in both directions: from speed 2 it sets 0, and from 0 it goes back to the
	// remembered speed, here 3.
	BattleKeyContext running = ctx();
	running.updateSpeed = 2;
	BattleKeyContext paused = ctx();
	paused.updateSpeed = 0;
	paused.lastSpeed = 3;
	BattleKeyContext overlay = ctx();
	overlay.debugCommandsVisible = true;
	// None and Nothing are different results. None leaves the key unconsumed, so it goes on to
	// whoever comes next, while Nothing consumes it without effect. The rows with debug() show
	// keys that keep their meaning in debug mode.
	const KeyCase cases[] = {
	    {SDLK_TAB, ctx(), A::ClickBase, true, "BUTTON_TOGGLE_STRATMAP"},
	    {SDLK_TAB, debug(), A::ClickBase, true, "BUTTON_TOGGLE_STRATMAP"},
	    {SDLK_ESCAPE, ctx(), A::OpenOptions, true},
	    {SDLK_ESCAPE, debug(), A::OpenOptions, true},
	    // Escape while the other side acts is consumed and changes nothing.
	    {SDLK_ESCAPE, ctx(Tab::NotMyTurn), A::Nothing, true},
	    {SDLK_SPACE, running, A::SetSpeed, true, "", 0},
	    {SDLK_SPACE, paused, A::SetSpeed, true, "", 3},
	    // F1 is never consumed: the tile view flips its debug mode with the same press.
	    {SDLK_F1, overlay, A::ToggleDebugOverlay, false},
	    {SDLK_F1, ctx(), A::None, false},
	    {SDLK_PAGEUP, ctx(), A::ChangeLevel, true, "", 1},
	    {SDLK_PAGEDOWN, debug(), A::ChangeLevel, true, "", -1},
	    {SDLK_LSHIFT, ctx(), A::SetModifier, true},
	    {SDLK_RCTRL, debug(), A::SetModifier, true},
	};
	for (const KeyCase &c : cases)
	{
		check(c);
	}
}

// check() does not look at the modifier, so the flag is compared here. Left and right keys must
// stay apart: a swap of the two sides would still give the action SetModifier.
TEST(BattleInputKeys, ModifierKeysSetTheirOwnFlag)
{
	const std::pair<int, BattleModifier> cases[] = {
	    {SDLK_LSHIFT, BattleModifier::LShift}, {SDLK_RSHIFT, BattleModifier::RShift},
	    {SDLK_LALT, BattleModifier::LAlt},     {SDLK_RALT, BattleModifier::RAlt},
	    {SDLK_LCTRL, BattleModifier::LCtrl},   {SDLK_RCTRL, BattleModifier::RCtrl},
	};
	for (const auto &[key, which] : cases)
	{
		const BattleKeyDecision d = decideBattleKey(key, ctx());
		EXPECT_EQ(d.action, A::SetModifier);
		EXPECT_EQ(d.modifier, which) << "key " << key;
	}
}

// Hot keys outside debug mode. A key whose button belongs to another tab, such as Return on the
// psi tab or y outside the priming tab, is consumed without effect. The digits work from 1 to 6
// only; the control names count from 1 but AssignSquad counts from 0, so Ctrl and 3 give squad 2.
TEST(BattleInputKeys, OrdinaryHotKeys)
{
	const KeyCase cases[] = {
	    {SDLK_BACKSPACE, ctx(), A::ClickBase, true, "BUTTON_KNEEL"},
	    {SDLK_RETURN, ctx(), A::ClickTab, true, "BUTTON_INVENTORY"},
	    {SDLK_KP_ENTER, ctx(), A::ClickTab, true, "BUTTON_INVENTORY"},
	    {SDLK_RETURN, ctx(Tab::Psi), A::Nothing, true},
	    {SDLK_QUOTE, ctx(), A::ClickTab, true, "BUTTON_RIGHT_HAND_DROP"},
	    {SDLK_LEFTBRACKET, ctx(), A::ClickTab, true, "BUTTON_LEFT_HAND_THROW"},
	    {SDLK_BACKSLASH, ctx(), A::ClickTab, true, "BUTTON_LEFT_HAND_DROP"},
	    {SDLK_RIGHTBRACKET, ctx(), A::ClickTab, true, "BUTTON_RIGHT_HAND_THROW"},
	    {SDLK_RIGHTBRACKET, ctx(Tab::Priming), A::Nothing, true},
	    // The digits: Shift picks a unit, Ctrl assigns a squad, Alt a hostile, else a squad.
	    {SDLK_1, withShift(), A::ClickBase, true, "UNIT_1"},
	    {SDLK_6, withShift(), A::ClickBase, true, "UNIT_6"},
	    {SDLK_3, withCtrl(), A::AssignSquad, true, "", 2},
	    {SDLK_4, withAlt(), A::ClickBase, true, "UNIT_4_HOSTILES"},
	    {SDLK_2, ctx(), A::ClickBase, true, "SQUAD_2_OVERLAY"},
	    {SDLK_6, ctx(), A::ClickBase, true, "SQUAD_6_OVERLAY"},
	    {SDLK_7, ctx(), A::None, false},
	    {SDLK_0, ctx(), A::None, false},
	    {SDLK_c, ctx(), A::ClickBase, true, "BUTTON_FOLLOW_AGENT"},
	    {SDLK_e, turnBased(), A::ClickBase, true, "BUTTON_ENDTURN"},
	    {SDLK_e, ctx(), A::Nothing, true},
	    {SDLK_j, selected(), A::Jump, true},
	    {SDLK_j, ctx(), A::Nothing, true},
	    {SDLK_l, ctx(), A::OpenLoad, true},
	    {SDLK_l, ctx(Tab::NotMyTurn), A::Nothing, true},
	    {SDLK_m, ctx(), A::ClickBase, true, "BUTTON_SHOW_LOG"},
	    {SDLK_n, ctx(Tab::Priming), A::ClickTab, true, "BUTTON_CANCEL"},
	    {SDLK_n, ctx(), A::Nothing, true},
	    {SDLK_y, ctx(Tab::Priming), A::ClickTab, true, "BUTTON_OK"},
	    {SDLK_y, ctx(), A::Nothing, true},
	    // s saves with Ctrl; without Ctrl it is the one failed key that is not consumed.
	    {SDLK_s, withCtrl(), A::OpenSave, true},
	    {SDLK_s, withCtrlOn(Tab::NotMyTurn), A::Nothing, true},
	    {SDLK_s, ctx(), A::None, false},
	    {SDLK_v, ctx(), A::ClickBase, true, "BUTTON_LAYERING"},
	    {SDLK_F2, ctx(), A::ClickBase, true, "BUTTON_PRONE"},
	    {SDLK_F3, ctx(), A::ClickBase, true, "BUTTON_WALK"},
	    {SDLK_F4, ctx(), A::ClickBase, true, "BUTTON_RUN"},
	    {SDLK_F5, ctx(), A::ClickBase, true, "BUTTON_CEASE_FIRE"},
	    {SDLK_F6, ctx(), A::ClickBase, true, "BUTTON_AIMED"},
	    {SDLK_F7, ctx(), A::ClickBase, true, "BUTTON_SNAP"},
	    {SDLK_F8, ctx(), A::ClickBase, true, "BUTTON_AUTO"},
	    {SDLK_F9, ctx(), A::ClickBase, true, "BUTTON_EVASIVE"},
	    {SDLK_F10, ctx(), A::ClickBase, true, "BUTTON_NORMAL"},
	    {SDLK_F11, ctx(), A::ClickBase, true, "BUTTON_AGGRESSIVE"},
	    {SDLK_F12, ctx(), A::None, false},
	    {SDLK_HOME, ctx(), A::ClickBase, true, "BUTTON_ZOOM_EVENT"},
	    {SDLK_a, ctx(), A::None, false},
	    {SDLK_KP_1, ctx(), A::None, false},
	};
	for (const KeyCase &c : cases)
	{
		check(c);
	}
}

// Debug mode has its own set of keys, and an ordinary hot key outside that set is passed on
// unconsumed. Some letters change their meaning: s stuns at once instead of saving with Ctrl. As
// in the ordinary set, e works only in turns and is consumed without effect in real time.
TEST(BattleInputKeys, DebugModeReplacesTheHotKeys)
{
	const KeyCase cases[] = {
	    // None of the ordinary hot keys works: "1" selects no squad and goes on to the tile view.
	    {SDLK_1, debug(), A::None, false},
	    {SDLK_BACKSPACE, debug(), A::None, false},
	    {SDLK_F2, debug(), A::None, false},
	    {SDLK_e, debug(false, true), A::DebugEndTurn, true},
	    {SDLK_e, debug(), A::Nothing, true},
	    {SDLK_f, debug(), A::DebugCollapseTile, true},
	    {SDLK_h, debug(), A::DebugHealAll, true},
	    {SDLK_k, debug(), A::DebugRetreat, true},
	    {SDLK_p, debug(true), A::DebugPsiAmplify, true},
	    {SDLK_p, debug(), A::DebugPanic, true},
	    {SDLK_q, debug(), A::DebugProne, true},
	    {SDLK_r, debug(), A::DebugRevealMap, true},
	    {SDLK_s, debug(), A::DebugStun, true},
	    {SDLK_t, debug(), A::DebugRestoreTU, true},
	    {SDLK_KP_0, debug(), A::DebugVortexMine, true},
	    {SDLK_c, debug(), A::None, false},
	};
	for (const KeyCase &c : cases)
	{
		check(c);
	}
}

// The keypad is laid out as on the screen, whose axes lie diagonally to those of the map: 2,
// straight down, is (1, 1), and 8, straight up, is (-1, -1). Keys on opposite sides of 5 give
// opposite directions, such as 1 with (0, 1) and 9 with (0, -1). The 5 itself points down through
// the levels.
TEST(BattleInputKeys, KeypadFiresTheDebugCannonAlongTheScreenDirections)
{
	const std::pair<int, Vec3<float>> cases[] = {
	    {SDLK_KP_1, {0, 1, 0}},  {SDLK_KP_2, {1, 1, 0}},   {SDLK_KP_3, {1, 0, 0}},
	    {SDLK_KP_4, {-1, 1, 0}}, {SDLK_KP_5, {0, 0, -1}},  {SDLK_KP_6, {1, -1, 0}},
	    {SDLK_KP_7, {-1, 0, 0}}, {SDLK_KP_8, {-1, -1, 0}}, {SDLK_KP_9, {0, -1, 0}},
	};
	for (const auto &[key, direction] : cases)
	{
		const BattleKeyDecision d = decideBattleKey(key, debug());
		EXPECT_EQ(d.action, A::DebugFireCannon) << "key " << key;
		EXPECT_EQ(d.direction, direction) << "key " << key;
	}
}

// A context with nothing under the cursor, no modifier held and nobody selected, in the given
// mode. The rows add what they need through ctxWith.
BattleClickContext click(BattleSelectionState state)
{
	BattleClickContext c;
	c.state = state;
	return c;
}

// One row of the click table. The fields of expect are compared only where its action equals the
// action of the row; a row without expect that names another action than the default one checks
// the action alone.
struct ClickCase
{
	const char *name;
	bool right;
	BattleClickContext context;
	BattleClickAction action;
	BattleClickDecision expect = {};
};

// The mode comes first, then the button, then what lies under the cursor. Modifiers reach the
// decision in two ways: as a mode, such as NormalAlt, and as the flags alt and shift in the
// context, which the fire modes and the right click read.
TEST(BattleInputClicks, ClickActionsByMode)
{
	using S = BattleSelectionState;
	using C = BattleClickAction;
	// Builds a fresh context for each row, so the changes of one row can't leak into the next.
	// change is auto because each lambda has a type of its own.
	auto ctxWith = [](S state, auto change) {
		BattleClickContext c = click(state);
		change(c);
		return c;
	};
	auto own = [](BattleClickContext &c) { c.ownUnit = true; };
	// The three lambdas with an own unit differ in what a left click means. With nobody selected
	// it selects the unit; with a selection it selects only if the unit occupies the tile, and
	// otherwise the selected units move there.
	auto ownOccupiedSelected = [](BattleClickContext &c) {
		c.ownUnit = true;
		c.tileOccupied = true;
		c.anySelected = true;
	};
	auto ownFreeSelected = [](BattleClickContext &c) {
		c.ownUnit = true;
		c.anySelected = true;
	};
	auto occupied = [](BattleClickContext &c) { c.tileOccupied = true; };
	// Conscious is a flag of its own: a hostile in real time gets the focus of a right click only
	// with it, and unconsciousRT, which lacks it, gives Nothing.
	auto hostileRT = [](BattleClickContext &c) {
		c.target = c.targetHostile = c.targetConscious = true;
	};
	// Shift is what makes the right click on a hostile in turns a shot in Normal mode. The same
	// context in mode NormalAlt only turns the units.
	auto hostileTB = [](BattleClickContext &c) {
		c.target = c.targetHostile = c.targetConscious = true;
		c.turnBased = true;
		c.shift = true;
	};
	auto unconsciousRT = [](BattleClickContext &c) { c.target = c.targetHostile = true; };
	auto friendTarget = [](BattleClickContext &c) { c.target = true; };
	auto firstSelectedTarget = [](BattleClickContext &c) { c.target = c.targetIsFirstSelected = true; };
	auto none = [](BattleClickContext &) {};
	// A target is set on purpose: Alt must send the shot to the location although there is a unit
	// to hit.
	auto alt = [](BattleClickContext &c) {
		c.alt = true;
		c.target = true;
	};
	auto shiftTarget = [](BattleClickContext &c) {
		c.shift = true;
		c.target = true;
	};

	// The expected decisions set only the fields that matter for their case. The rest keep their
	// defaults and are compared as well, so a flag set by mistake, such as a strafe on a plain
	// move, fails the row.
	BattleClickDecision plainSelect;
	plainSelect.action = C::Select;
	BattleClickDecision strafeMove;
	strafeMove.action = C::Move;
	strafeMove.strafe = true;
	BattleClickDecision move;
	move.action = C::Move;
	BattleClickDecision addSelect;
	addSelect.action = C::Select;
	addSelect.add = true;
	addSelect.dumpTile = true;
	BattleClickDecision removeSelect;
	removeSelect.action = C::Select;
	removeSelect.remove = true;
	removeSelect.dumpTile = true;
	BattleClickDecision giveWayMove;
	giveWayMove.action = C::Move;
	giveWayMove.demandGiveWay = true;
	giveWayMove.dumpTile = true;
	// Sets no action, as the Ctrl click on an empty tile does nothing but dump the tile. Its
	// details are compared only as long as the default action is Nothing, the action of its rows.
	BattleClickDecision dumpOnly;
	dumpOnly.dumpTile = true;
	BattleClickDecision bothForced;
	bothForced.action = C::FireAtUnit;
	bothForced.status = WeaponStatus::FiringBothHands;
	bothForced.forced = true;
	BattleClickDecision stun;
	stun.action = C::PsiAttack;
	stun.psi = PsiStatus::Stun;
	BattleClickDecision probe;
	probe.action = C::PsiAttack;
	probe.psi = PsiStatus::Probe;
	BattleClickDecision leftAtGround;
	leftAtGround.action = C::FireAtLocation;
	leftAtGround.status = WeaponStatus::FiringLeftHand;
	leftAtGround.forced = true;
	BattleClickDecision rightAtUnit;
	rightAtUnit.action = C::FireAtUnit;
	rightAtUnit.status = WeaponStatus::FiringRightHand;
	rightAtUnit.forced = true;
	// Unlike the shots from a single hand above, this one is not forced, since neither Alt nor
	// Shift is held.
	BattleClickDecision anyAtTile;
	anyAtTile.action = C::FireAtLocation;
	anyAtTile.status = WeaponStatus::FiringBothHands;
	BattleClickDecision throwRight;
	throwRight.action = C::Throw;
	throwRight.right = true;
	// right stays at its default, which is how the left hand is told from the right one.
	BattleClickDecision teleportLeft;
	teleportLeft.action = C::Teleport;

	const ClickCase cases[] = {
	    {"own unit, none selected", false, ctxWith(S::Normal, own), C::Select, plainSelect},
	    {"own unit occupying", false, ctxWith(S::Normal, ownOccupiedSelected), C::Select, plainSelect},
	    {"own unit present, units selected: move", false, ctxWith(S::Normal, ownFreeSelected), C::Move, move},
	    {"alt move strafes", false, ctxWith(S::NormalAlt, ownFreeSelected), C::Move, strafeMove},
	    {"empty tile: move", false, ctxWith(S::Normal, none), C::Move, move},
	    {"foreign unit: probed inspection", false, ctxWith(S::Normal, occupied), C::InspectProbed},
	    {"right, hostile in real time: focus", true, ctxWith(S::Normal, hostileRT), C::Focus},
	    {"right, unconscious hostile in real time", true, ctxWith(S::Normal, unconsciousRT), C::Nothing},
	    {"right, hostile in turns: all-hands fire", true, ctxWith(S::Normal, hostileTB), C::FireAtUnit, bothForced},
	    {"right with alt turns", true, ctxWith(S::NormalAlt, hostileTB), C::Turn},
	    {"right on a friend turns", true, ctxWith(S::Normal, friendTarget), C::Turn},
	    {"ctrl left adds", false, ctxWith(S::NormalCtrl, own), C::Select, addSelect},
	    {"ctrl left on empty tile dumps only", false, ctxWith(S::NormalCtrl, none), C::Nothing, dumpOnly},
	    {"ctrl alt left on empty tile moves", false, ctxWith(S::NormalCtrlAlt, none), C::Move, giveWayMove},
	    {"ctrl right removes", true, ctxWith(S::NormalCtrlAlt, own), C::Select, removeSelect},
	    {"ctrl right without unit dumps", true, ctxWith(S::NormalCtrl, none), C::Nothing, dumpOnly},
	    {"psi stun", false, ctxWith(S::PsiStun, friendTarget), C::PsiAttack, stun},
	    {"psi probe", false, ctxWith(S::PsiProbe, friendTarget), C::PsiAttack, probe},
	    {"psi on the first selected", false, ctxWith(S::PsiControl, firstSelectedTarget), C::Nothing},
	    {"psi without target", false, ctxWith(S::PsiPanic, none), C::Nothing},
	    {"psi right leaves", true, ctxWith(S::PsiPanic, none), C::LeavePsi},
	    {"fire left with alt at ground", false, ctxWith(S::FireLeft, alt), C::FireAtLocation, leftAtGround},
	    {"fire right at unit forced by shift", false, ctxWith(S::FireRight, shiftTarget), C::FireAtUnit,
	     rightAtUnit},
	    {"fire any at the tile", false, ctxWith(S::FireAny, none), C::FireAtLocation, anyAtTile},
	    {"fire any right follows shift", true, ctxWith(S::FireAny, none), C::Nothing},
	    {"fire left right ends", true, ctxWith(S::FireLeft, none), C::SetNormal},
	    {"throw right hand", false, ctxWith(S::ThrowRight, none), C::Throw, throwRight},
	    {"throw right button ends", true, ctxWith(S::ThrowLeft, none), C::SetNormal},
	    {"teleport left hand", false, ctxWith(S::TeleportLeft, none), C::Teleport, teleportLeft},
	    {"teleport right button ends", true, ctxWith(S::TeleportRight, none), C::SetNormal},
	};
	for (const ClickCase &c : cases)
	{
		const BattleClickDecision d = decideBattleClick(c.right, c.context);
		EXPECT_EQ(d.action, c.action) << c.name;
		// Guards the rows that name an action but have no expected details. Without it their
		// default values would be compared with the real fields of the decision.
		if (c.expect.action == c.action)
		{
			EXPECT_EQ(d.remove, c.expect.remove) << c.name;
			EXPECT_EQ(d.add, c.expect.add) << c.name;
			EXPECT_EQ(d.strafe, c.expect.strafe) << c.name;
			EXPECT_EQ(d.demandGiveWay, c.expect.demandGiveWay) << c.name;
			EXPECT_EQ(d.status, c.expect.status) << c.name;
			EXPECT_EQ(d.forced, c.expect.forced) << c.name;
			EXPECT_EQ(d.psi, c.expect.psi) << c.name;
			EXPECT_EQ(d.right, c.expect.right) << c.name;
			EXPECT_EQ(d.dumpTile, c.expect.dumpTile) << c.name;
		}
	}
}

TEST(BattleUpdateSpeed, TicksPerFrame)
{
	const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 0}, {-1, 0}, {99, 0}};
	for (const auto &[speed, ticks] : cases)
	{
		EXPECT_EQ(battleTicksPerFrame(speed), ticks) << "speed " << speed;
	}
}

// At 144 ticks a second, four seconds are 576 ticks. The limit itself is not yet due; the box
// comes with the first tick beyond it.
TEST(BattleUpdateEnd, BoxIsDueAfterFourSecondsOfTicks)
{
	EXPECT_FALSE(battleEndBoxDue(0));
	EXPECT_FALSE(battleEndBoxDue(576));
	EXPECT_TRUE(battleEndBoxDue(577));
	EXPECT_TRUE(battleEndBoxDue(100000));
}

// The flags speak of loser and winner, so which side they mean depends on won. After a win the
// losers are the hostiles, after a defeat they are the player's units. loserFled is looked at
// first: when both fled, the message is about the losing side.
TEST(BattleUpdateEnd, MessageForEachOutcome)
{
	struct Case
	{
		bool won, disabled, loserFled, winnerFled;
		const char *message;
	};
	// The disabled flag changes nothing in a battle that was won. In one that was not, the
	// hostiles are the winner of the battle's own rules, so winnerFled stands for their flight,
	// and that flag alone chooses between the two texts.
	const Case cases[] = {
	    {false, false, true, false, "All your units have fled the combat zone. You lose."},
	    {false, false, true, true, "All your units have fled the combat zone. You lose."},
	    {false, false, false, true, "All hostile units have fled the combat zone. You lose."},
	    {false, false, false, false, "All your units are unconscious or dead. You lose."},
	    {true, false, true, false, "All hostile units have fled the combat zone. You win."},
	    {true, true, true, true, "All hostile units have fled the combat zone. You win."},
	    {true, false, false, true, "All your units have fled the combat zone. You win."},
	    {true, false, false, false, "All hostile units are dead or unconscious. You win."},
	    {true, true, false, false, "All hostile units are dead or unconscious. You win."},
	    // A disabled building is a victory even when the battle's own rules gave none.
	    {false, true, true, true, "All hostile units have fled the combat zone. You win."},
	    {false, true, false, true, "All hostile units have fled the combat zone. You win."},
	    {false, true, true, false, "All your units have fled the combat zone. You win."},
	    {false, true, false, false, "All your units have fled the combat zone. You win."},
	};
	for (const Case &c : cases)
	{
		EXPECT_EQ(battleEndMessage(c.won, c.disabled, c.loserFled, c.winnerFled), c.message)
		    << c.won << c.disabled << c.loserFled << c.winnerFled;
	}
}

// A seen action is looked at first: with 0 unseen ticks the run stops even if it is the player's
// turn again. Next comes the return of the turn, and only then the length of the run. The run goes
// in steps of 4 ticks, so 12 continues and 16 ends the frame.
TEST(BattleUpdateHidden, FastRunStopsAtASeenActionOrTheTurnsReturn)
{
	struct Case
	{
		unsigned int unseen;
		bool playerActive;
		int ticksRun;
		HiddenRunStep step;
	};
	const Case cases[] = {
	    // Seen on the first step: stop after 4 ticks.
	    {0, false, 4, HiddenRunStep::StopAtSeenAction},
	    {0, true, 8, HiddenRunStep::StopAtSeenAction},
	    {300, true, 4, HiddenRunStep::StopTurnReturned},
	    {300, false, 4, HiddenRunStep::Continue},
	    {300, false, 12, HiddenRunStep::Continue},
	    {300, false, 16, HiddenRunStep::FrameDone},
	};
	for (const Case &c : cases)
	{
		EXPECT_EQ(decideHiddenRunStep(c.unseen, c.playerActive, c.ticksRun), c.step)
		    << c.unseen << " " << c.playerActive << " " << c.ticksRun;
	}
}

using Sel = std::list<std::string>;

// remove wins over add, and six units are the most a selection holds, so adding a seventh leaves
// the list as it was. The result is true exactly when the unit stands at the front of the new
// list. That includes a unit that was already selected and only moved there.
TEST(BattleOrders, OrderSelectCases)
{
	struct Case
	{
		const char *name;
		Sel before;
		std::string unit;
		bool remove, add;
		Sel after;
		bool inserted;
	};
	const Case cases[] = {
	    {"remove present", {"a", "b"}, "a", true, false, {"b"}, false},
	    {"remove absent", {"a", "b"}, "c", true, true, {"a", "b"}, false},
	    {"add absent goes in front", {"a", "b"}, "c", false, true, {"c", "a", "b"}, true},
	    {"add a seventh unit", {"a", "b", "c", "d", "e", "f"}, "g", false, true, {"a", "b", "c", "d", "e", "f"}, false},
	    {"plain absent", {"a", "b"}, "c", false, false, {"c"}, true},
	    {"plain on empty", {}, "c", false, false, {"c"}, true},
	    {"add present moves to front", {"a", "b", "c"}, "c", false, true, {"c", "a", "b"}, true},
	    {"add the only one keeps it", {"a"}, "a", false, true, {"a"}, true},
	    {"plain present of many", {"a", "b", "c"}, "b", false, false, {"b"}, true},
	    {"plain on the only one deselects", {"a"}, "a", false, false, {}, false},
	};
	for (const Case &c : cases)
	{
		// The function changes the list in place, so each case works on a copy and the table stays
		// constant.
		Sel list = c.before;
		EXPECT_EQ(orderSelectList(list, c.unit, c.remove, c.add), c.inserted) << c.name;
		EXPECT_EQ(list, c.after) << c.name;
	}
}

// The arguments are the unit's present squad, -1 for none, then the wanted squad and how many
// units that squad has. Five still leave room for one more and six do not. A unit already in the
// wanted squad is refused although there is room, since nothing would change.
TEST(BattleOrders, SquadAssignmentFillsUpToSix)
{
	EXPECT_TRUE(squadAssignmentTakes(-1, 2, 0));
	EXPECT_TRUE(squadAssignmentTakes(0, 2, 5));
	EXPECT_FALSE(squadAssignmentTakes(0, 2, 6));
	EXPECT_FALSE(squadAssignmentTakes(2, 2, 3));
}

// alternative stands for the right click. canFire matters only for weapons and primed only for
// grenades. The psi and teleport items answer to both buttons, while weapons, scanners and
// medikits ignore the right one. A grenade goes through the priming page on a left click, but a
// right click skips it: an unprimed one is primed and thrown, a primed one goes straight to the
// throw mode.
TEST(BattleOrders, HandUseByItemType)
{
	using T = AEquipmentType::Type;
	using H = HandUseAction;
	struct Case
	{
		T type;
		bool alternative, primed, canFire;
		H action;
	};
	// Brainsucker and Spawner are tried with the right button and Popper with the left, all giving
	// UseItem. Armour, ammunition and loot have no use in the hand and give Nothing.
	const Case cases[] = {
	    {T::Weapon, false, false, true, H::EnterFire},
	    {T::Weapon, false, false, false, H::Nothing},
	    {T::Weapon, true, false, true, H::Nothing},
	    {T::Grenade, false, false, false, H::OpenPriming},
	    // Left click on a primed grenade does nothing; right click primes an unprimed one.
	    {T::Grenade, false, true, false, H::Nothing},
	    {T::Grenade, true, false, false, H::PrimeAndThrow},
	    {T::Grenade, true, true, false, H::EnterThrow},
	    {T::MotionScanner, false, false, false, H::UseItem},
	    {T::MotionScanner, true, false, false, H::Nothing},
	    {T::MindShield, false, false, false, H::UseItem},
	    {T::MediKit, true, false, false, H::Nothing},
	    {T::MediKit, false, false, false, H::UseItem},
	    {T::Brainsucker, true, false, false, H::UseItem},
	    {T::Popper, false, false, false, H::UseItem},
	    {T::Spawner, true, false, false, H::UseItem},
	    {T::MindBender, false, false, false, H::OpenPsi},
	    {T::MindBender, true, false, false, H::OpenPsi},
	    {T::Teleporter, false, false, false, H::EnterTeleport},
	    {T::Teleporter, true, false, false, H::EnterTeleport},
	    {T::Armor, false, false, false, H::Nothing},
	    {T::Ammo, true, false, false, H::Nothing},
	    {T::Loot, false, false, false, H::Nothing},
	};
	for (const Case &c : cases)
	{
		EXPECT_EQ(decideHandUse(c.type, c.alternative, c.primed, c.canFire), c.action)
		    << static_cast<int>(c.type) << " " << c.alternative << c.primed << c.canFire;
	}
}

} // namespace
} // namespace Vantorel
