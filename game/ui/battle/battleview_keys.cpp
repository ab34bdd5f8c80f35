/*
 * Turns key presses, map clicks and hand button presses on the battle screen into plain decision
 * values, which the caller then carries out. The functions keep no state: mode, selection, speed
 * and modifiers come in through a context struct or parameters, and the answer goes back by value.
 * A key runs first through the table shared by both keyboard modes and then through either the
 * debug or the ordinary table. A click is sent by the current selection state to a handler for
 * that group of modes. Small helpers build the decisions, so a field that an action does not use
 * keeps its default. The remaining functions are pure rules for frame ticks, the end box, the fast
 * hidden run and squad membership.
 */
#include "game/ui/battle/battleview_keys.h"
#include <SDL_keycode.h>
#include <array>

namespace Vantorel
{

namespace
{

BattleKeyDecision act(BattleKeyAction action, bool consumed = true)
{
	BattleKeyDecision d;
	d.action = action;
	d.consumed = consumed;
	return d;
}

// The action None has a second role inside this file: decideBattleKey takes it from the common
// table as the sign to try the next table. A common key that must stop there needs another action,
// even when it is not consumed.
BattleKeyDecision notConsumed() { return act(BattleKeyAction::None, false); }

// Unlike notConsumed, this swallows the key, so a hot key whose condition fails does not reach the
// tile view.
BattleKeyDecision nothing() { return act(BattleKeyAction::Nothing); }

// The decision keeps only a view of the name. The callers here pass string literals or entries of
// the constant arrays, which live for the whole program; a name built in a temporary string would
// leave the view dangling.
BattleKeyDecision clickBase(std::string_view control)
{
	BattleKeyDecision d = act(BattleKeyAction::ClickBase);
	d.control = control;
	return d;
}

BattleKeyDecision clickTab(std::string_view control)
{
	BattleKeyDecision d = act(BattleKeyAction::ClickTab);
	d.control = control;
	return d;
}

BattleKeyDecision valued(BattleKeyAction action, int value)
{
	BattleKeyDecision d = act(action);
	d.value = value;
	return d;
}

BattleKeyDecision modifier(BattleModifier which)
{
	BattleKeyDecision d = act(BattleKeyAction::SetModifier);
	d.modifier = which;
	return d;
}

// A click on a control of the main tab; consumed without effect on any other tab.
BattleKeyDecision mainTabClick(const BattleKeyContext &context, std::string_view control)
{
	return context.tab == BattleKeyTab::Main ? clickTab(control) : nothing();
}

BattleKeyDecision primingTabClick(const BattleKeyContext &context, std::string_view control)
{
	return context.tab == BattleKeyTab::Priming ? clickTab(control) : nothing();
}

// Indexed by the digit key minus one in decideHotKey, without a further bounds check. This array
// and the next two must therefore keep six entries, matching the key range 1 to 6 tested there.
constexpr std::array<std::string_view, 6> UNIT_BUTTONS{"UNIT_1", "UNIT_2", "UNIT_3", "UNIT_4", "UNIT_5", "UNIT_6"};
constexpr std::array<std::string_view, 6> HOSTILE_BUTTONS{"UNIT_1_HOSTILES", "UNIT_2_HOSTILES", "UNIT_3_HOSTILES",
                                                          "UNIT_4_HOSTILES", "UNIT_5_HOSTILES", "UNIT_6_HOSTILES"};
constexpr std::array<std::string_view, 6> SQUAD_BUTTONS{"SQUAD_1_OVERLAY", "SQUAD_2_OVERLAY", "SQUAD_3_OVERLAY",
                                                        "SQUAD_4_OVERLAY", "SQUAD_5_OVERLAY", "SQUAD_6_OVERLAY"};

// The function keys F2 to F11 click the body state, fire mode and behaviour buttons.
constexpr std::array<std::string_view, 10> FUNCTION_KEY_BUTTONS{
    "BUTTON_PRONE", "BUTTON_WALK",    "BUTTON_RUN",     "BUTTON_CEASE_FIRE", "BUTTON_AIMED",
    "BUTTON_SNAP",  "BUTTON_AUTO",    "BUTTON_EVASIVE", "BUTTON_NORMAL",     "BUTTON_AGGRESSIVE"};

// The debug cannon's map direction for the keypad digits 1 to 9: the eight screen directions
// of the isometric view, and straight down for 5.
constexpr std::array<std::array<float, 3>, 9> KEYPAD_DIRECTIONS{{{0, 1, 0},
                                                                 {1, 1, 0},
                                                                 {1, 0, 0},
                                                                 {-1, 1, 0},
                                                                 {0, 0, -1},
                                                                 {1, -1, 0},
                                                                 {-1, 0, 0},
                                                                 {-1, -1, 0},
                                                                 {0, -1, 0}}};

// The keys that work whatever the keyboard mode; None when the key is not one of them.
BattleKeyDecision decideCommonKey(int keyCode, const BattleKeyContext &context)
{
	switch (keyCode)
	{
		case SDLK_TAB:
			return clickBase("BUTTON_TOGGLE_STRATMAP");
		case SDLK_ESCAPE:
			// While it is not the player's turn the key is swallowed, so the options stay closed.
			return context.tab == BattleKeyTab::NotMyTurn ? nothing() : act(BattleKeyAction::OpenOptions);
		case SDLK_SPACE:
			// Space switches between pause and the last speed: at speed 2 the value is 0, and at
			// speed 0 with lastSpeed 2 it is 2. Nothing is remembered here, so the caller must
			// keep lastSpeed up to date, and a lastSpeed of 0 would leave the battle paused.
			return valued(BattleKeyAction::SetSpeed, context.updateSpeed != 0 ? 0 : context.lastSpeed);
		case SDLK_F1:
			// Never consumed: the tile view flips its debug mode with the same press.
			return context.debugCommandsVisible ? act(BattleKeyAction::ToggleDebugOverlay, false) : notConsumed();
		case SDLK_PAGEUP:
			return valued(BattleKeyAction::ChangeLevel, 1);
		case SDLK_PAGEDOWN:
			return valued(BattleKeyAction::ChangeLevel, -1);
		case SDLK_LSHIFT:
			return modifier(BattleModifier::LShift);
		case SDLK_RSHIFT:
			return modifier(BattleModifier::RShift);
		case SDLK_LALT:
			return modifier(BattleModifier::LAlt);
		case SDLK_RALT:
			return modifier(BattleModifier::RAlt);
		case SDLK_LCTRL:
			return modifier(BattleModifier::LCtrl);
		case SDLK_RCTRL:
			return modifier(BattleModifier::RCtrl);
		default:
			return notConsumed();
	}
}

BattleKeyDecision decideDebugKey(int keyCode, const BattleKeyContext &context)
{
	// SDL numbers the keypad digits 1 to 9 in sequence and puts 0 after 9, so the subtraction
	// gives an index from 0 to 8 and 0 needs its own case below. Keypad 5, for example, gives
	// index 4, the direction straight down.
	if (keyCode >= SDLK_KP_1 && keyCode <= SDLK_KP_9)
	{
		const auto &dir = KEYPAD_DIRECTIONS[static_cast<std::size_t>(keyCode - SDLK_KP_1)];
		BattleKeyDecision d = act(BattleKeyAction::DebugFireCannon);
		d.direction = {dir[0], dir[1], dir[2]};
		return d;
	}
	switch (keyCode)
	{
		case SDLK_KP_0:
			return act(BattleKeyAction::DebugVortexMine);
		case SDLK_e:
			return context.turnBased ? act(BattleKeyAction::DebugEndTurn) : nothing();
		case SDLK_f:
			return act(BattleKeyAction::DebugCollapseTile);
		case SDLK_h:
			return act(BattleKeyAction::DebugHealAll);
		case SDLK_k:
			return act(BattleKeyAction::DebugRetreat);
		case SDLK_p:
			return act(context.shift ? BattleKeyAction::DebugPsiAmplify : BattleKeyAction::DebugPanic);
		case SDLK_q:
			return act(BattleKeyAction::DebugProne);
		case SDLK_r:
			return act(BattleKeyAction::DebugRevealMap);
		case SDLK_s:
			return act(BattleKeyAction::DebugStun);
		case SDLK_t:
			return act(BattleKeyAction::DebugRestoreTU);
		default:
			return notConsumed();
	}
}

BattleKeyDecision decideHotKey(int keyCode, const BattleKeyContext &context)
{
	if (keyCode >= SDLK_1 && keyCode <= SDLK_6)
	{
		const auto n = static_cast<std::size_t>(keyCode - SDLK_1);
		// The modifiers are tested in a fixed order, so Shift wins over Ctrl and Ctrl over Alt
		// when several are held.
		if (context.shift)
		{
			return clickBase(UNIT_BUTTONS[n]);
		}
		if (context.ctrl)
		{
			// The squad number counts from 0: Ctrl with the key 3 gives the value 2.
			return valued(BattleKeyAction::AssignSquad, static_cast<int>(n));
		}
		if (context.alt)
		{
			return clickBase(HOSTILE_BUTTONS[n]);
		}
		return clickBase(SQUAD_BUTTONS[n]);
	}
	if (keyCode >= SDLK_F2 && keyCode <= SDLK_F11)
	{
		// F2 gives index 0 and F11 index 9, so the array needs exactly one entry for each key of
		// the range, in key order.
		return clickBase(FUNCTION_KEY_BUTTONS[static_cast<std::size_t>(keyCode - SDLK_F2)]);
	}
	switch (keyCode)
	{
		case SDLK_BACKSPACE:
			return clickBase("BUTTON_KNEEL");
		case SDLK_RETURN:
		case SDLK_KP_ENTER:
			return mainTabClick(context, "BUTTON_INVENTORY");
		case SDLK_QUOTE:
			return mainTabClick(context, "BUTTON_RIGHT_HAND_DROP");
		case SDLK_LEFTBRACKET:
			return mainTabClick(context, "BUTTON_LEFT_HAND_THROW");
		case SDLK_BACKSLASH:
			return mainTabClick(context, "BUTTON_LEFT_HAND_DROP");
		case SDLK_RIGHTBRACKET:
			return mainTabClick(context, "BUTTON_RIGHT_HAND_THROW");
		case SDLK_c:
			return clickBase("BUTTON_FOLLOW_AGENT");
		case SDLK_e:
			return context.turnBased ? clickBase("BUTTON_ENDTURN") : nothing();
		case SDLK_j:
			return context.anySelected ? act(BattleKeyAction::Jump) : nothing();
		case SDLK_l:
			return context.tab != BattleKeyTab::NotMyTurn ? act(BattleKeyAction::OpenLoad) : nothing();
		case SDLK_m:
			return clickBase("BUTTON_SHOW_LOG");
		case SDLK_n:
			return primingTabClick(context, "BUTTON_CANCEL");
		case SDLK_s:
			// Ctrl is tested before the tab, so a plain s is passed on whatever the tab, while
			// Ctrl+S outside the player's turn is swallowed.
			if (!context.ctrl)
			{
				return notConsumed();
			}
			return context.tab != BattleKeyTab::NotMyTurn ? act(BattleKeyAction::OpenSave) : nothing();
		case SDLK_v:
			return clickBase("BUTTON_LAYERING");
		case SDLK_y:
			return primingTabClick(context, "BUTTON_OK");
		case SDLK_HOME:
			return clickBase("BUTTON_ZOOM_EVENT");
		default:
			return notConsumed();
	}
}

} // namespace

BattleKeyDecision decideBattleKey(int keyCode, const BattleKeyContext &context)
{
	// The common table goes first, so neither mode can redefine its keys. In debug mode the
	// ordinary table is not consulted at all: a key missing from the debug table, such as F2 or l,
	// is passed on, and s stuns even with Ctrl held.
	BattleKeyDecision common = decideCommonKey(keyCode, context);
	if (common.action != BattleKeyAction::None)
	{
		return common;
	}
	return context.debugMode ? decideDebugKey(keyCode, context) : decideHotKey(keyCode, context);
}

int battleTicksPerFrame(int updateSpeed)
{
	// The ticks double from speed to speed instead of following the number, so speed 3 runs 4
	// ticks. Speed 0, the pause, is covered by the default.
	switch (updateSpeed)
	{
		case 1:
			return 1;
		case 2:
			return 2;
		case 3:
			return 4;
		default:
			return 0;
	}
}

// The comparison is strict: a timer of 576 shows no box yet, 577 does.
bool battleEndBoxDue(unsigned int missionEndTimer) { return missionEndTimer > BATTLE_END_BOX_TICKS; }

std::string_view battleEndMessage(bool playerWon, bool buildingDisabled, bool loserHasRetreated,
                                  bool winnerHasRetreated)
{
	// The retreat flags name the loser and the winner, not the player and the enemy, so their
	// meaning turns with playerWon. In this branch the loser is the player. If both flags are set,
	// the loser's retreat decides the text, here and in the branch below.
	if (!playerWon && !buildingDisabled)
	{
		if (loserHasRetreated)
		{
			return "All your units have fled the combat zone. You lose.";
		}
		if (winnerHasRetreated)
		{
			return "All hostile units have fled the combat zone. You lose.";
		}
		return "All your units are unconscious or dead. You lose.";
	}
	if (playerWon)
	{
		if (loserHasRetreated)
		{
			return "All hostile units have fled the combat zone. You win.";
		}
		if (winnerHasRetreated)
		{
			return "All your units have fled the combat zone. You win.";
		}
		return "All hostile units are dead or unconscious. You win.";
	}
	// The building was disabled although the battle's own rules gave the player no victory.
	return winnerHasRetreated ? "All hostile units have fled the combat zone. You win."
	                          : "All your units have fled the combat zone. You win.";
}

// The order of the tests sets the priority. An action seen in the last step, shown by a count of
// 0, stops the run even if the turn came back in the same step, and both outrank the tick budget.
// With steps of 4 ticks, the run continues at 4, 8 and 12 and the frame is done at 16.
HiddenRunStep decideHiddenRunStep(unsigned int ticksWithoutSeenAction, bool playerIsActive, int ticksRun)
{
	if (ticksWithoutSeenAction == 0)
	{
		return HiddenRunStep::StopAtSeenAction;
	}
	if (playerIsActive)
	{
		return HiddenRunStep::StopTurnReturned;
	}
	return ticksRun < HIDDEN_RUN_FRAME_TICKS ? HiddenRunStep::Continue : HiddenRunStep::FrameDone;
}

// The answer holds for one unit. When several units join in a row, squadSize must be the current
// count at each call, or the squad could grow past its limit. The qualified name is the limit, the
// parameter the present size.
bool squadAssignmentTakes(int unitSquad, int squad, int squadSize)
{
	return unitSquad != squad && squadSize < BattleForces::squadSize;
}

namespace
{

BattleClickDecision clickAction(BattleClickAction action)
{
	BattleClickDecision d;
	d.action = action;
	return d;
}

// With both flags false this is the plain click, which orderSelectList treats as making the unit
// the only entry, or emptying the list if it already was.
BattleClickDecision selectClick(bool remove, bool add)
{
	BattleClickDecision d = clickAction(BattleClickAction::Select);
	d.remove = remove;
	d.add = add;
	return d;
}

BattleClickDecision moveClick(bool strafe, bool demandGiveWay)
{
	BattleClickDecision d = clickAction(BattleClickAction::Move);
	d.strafe = strafe;
	d.demandGiveWay = demandGiveWay;
	return d;
}

BattleClickDecision fireClick(BattleClickAction action, WeaponStatus status, bool forced)
{
	BattleClickDecision d = clickAction(action);
	d.status = status;
	d.forced = forced;
	return d;
}

BattleClickDecision handClick(BattleClickAction action, bool right)
{
	BattleClickDecision d = clickAction(action);
	d.right = right;
	return d;
}

BattleClickDecision normalClick(bool rightButton, const BattleClickContext &c)
{
	const bool alt = c.state == BattleSelectionState::NormalAlt;
	if (!rightButton)
	{
		if (c.ownUnit)
		{
			// An own unit on a tile that does not count as occupied is selected only while nothing
			// else is; with a selection, the click is a move order to that tile.
			return c.tileOccupied || !c.anySelected ? selectClick(false, false) : moveClick(alt, false);
		}
		return c.tileOccupied ? clickAction(BattleClickAction::InspectProbed) : moveClick(alt, false);
	}
	// Holding Alt skips the hostile target, so a right click then turns the units towards the tile
	// even with an enemy on it.
	if (c.target && c.targetHostile && !alt)
	{
		if (c.turnBased)
		{
			return fireClick(BattleClickAction::FireAtUnit, WeaponStatus::FiringBothHands, c.shift);
		}
		// In real time an unconscious hostile gives Nothing; the click does not fall through to a
		// turn.
		return clickAction(c.targetConscious ? BattleClickAction::Focus : BattleClickAction::Nothing);
	}
	return clickAction(BattleClickAction::Turn);
}

// Left click adds an own unit to the selection and right click removes it. With Alt held too, a
// left click on a free tile is a move that demands way. Other cases keep the default Nothing but
// still log the tile.
BattleClickDecision ctrlClick(bool rightButton, const BattleClickContext &c)
{
	BattleClickDecision d;
	if (!rightButton)
	{
		if (c.ownUnit)
		{
			d = selectClick(false, true);
		}
		else if (!c.tileOccupied && c.state == BattleSelectionState::NormalCtrlAlt)
		{
			d = moveClick(false, true);
		}
	}
	else if (c.ownUnit)
	{
		d = selectClick(true, false);
	}
	// Set last because the branches above replace the whole decision, which would reset the flag.
	d.dumpTile = true;
	return d;
}

BattleClickDecision psiClick(bool rightButton, const BattleClickContext &c)
{
	if (rightButton)
	{
		return clickAction(BattleClickAction::LeavePsi);
	}
	// The first selected unit cannot be its own psi target.
	if (!c.target || c.targetIsFirstSelected)
	{
		return clickAction(BattleClickAction::Nothing);
	}
	BattleClickDecision d = clickAction(BattleClickAction::PsiAttack);
	// Carries the offset within the psi states over to the psi statuses: the state one after
	// PsiControl becomes the status one after Control. This works only while both enums list
	// control, panic, stun and probe in the same order without gaps, so a change to one must be
	// made in the other.
	d.psi = static_cast<PsiStatus>(static_cast<int>(c.state) - static_cast<int>(BattleSelectionState::PsiControl) +
	                               static_cast<int>(PsiStatus::Control));
	return d;
}

BattleClickDecision fireModeClick(bool rightButton, const BattleClickContext &c)
{
	if (rightButton)
	{
		// The all-hands mode follows the Shift key; the hand modes end.
		return clickAction(c.state == BattleSelectionState::FireAny ? BattleClickAction::Nothing
		                                                            : BattleClickAction::SetNormal);
	}
	const WeaponStatus status = c.state == BattleSelectionState::FireAny    ? WeaponStatus::FiringBothHands
	                            : c.state == BattleSelectionState::FireLeft ? WeaponStatus::FiringLeftHand
	                                                                        : WeaponStatus::FiringRightHand;
	// Alt is tested before the target, so the shot goes at the tile even when a unit was picked,
	// and it is forced. Without Alt, Shift forces a shot at a unit, but has no effect on a shot at
	// an empty location.
	if (c.alt)
	{
		return fireClick(BattleClickAction::FireAtLocation, status, true);
	}
	if (c.target)
	{
		return fireClick(BattleClickAction::FireAtUnit, status, c.shift);
	}
	return fireClick(BattleClickAction::FireAtLocation, status, false);
}

} // namespace

BattleClickDecision decideBattleClick(bool rightButton, const BattleClickContext &context)
{
	using S = BattleSelectionState;
	switch (context.state)
	{
		case S::Normal:
		case S::NormalAlt:
			return normalClick(rightButton, context);
		case S::NormalCtrl:
		case S::NormalCtrlAlt:
			return ctrlClick(rightButton, context);
		case S::PsiControl:
		case S::PsiPanic:
		case S::PsiStun:
		case S::PsiProbe:
			return psiClick(rightButton, context);
		case S::FireAny:
		case S::FireLeft:
		case S::FireRight:
			return fireModeClick(rightButton, context);
		case S::ThrowLeft:
		case S::ThrowRight:
			return rightButton ? clickAction(BattleClickAction::SetNormal)
			                   : handClick(BattleClickAction::Throw, context.state == S::ThrowRight);
		case S::TeleportLeft:
		case S::TeleportRight:
			return rightButton ? clickAction(BattleClickAction::SetNormal)
			                   : handClick(BattleClickAction::Teleport, context.state == S::TeleportRight);
	}
	// Reached only for a state value the switch does not name. Without a default label, compilers
	// can warn when a new enumerator is not handled.
	return clickAction(BattleClickAction::Nothing);
}

HandUseAction decideHandUse(AEquipmentType::Type type, bool alternative, bool primed, bool canFire)
{
	using T = AEquipmentType::Type;
	switch (type)
	{
		case T::Weapon:
			return !alternative && canFire ? HandUseAction::EnterFire : HandUseAction::Nothing;
		case T::Grenade:
			// The right button aims at throwing, the left at priming. Unprimed, a right click
			// primes and enters the throw mode and a left click opens the priming tab; primed, a
			// right click goes straight to the throw mode and a left click does nothing.
			if (alternative)
			{
				return primed ? HandUseAction::EnterThrow : HandUseAction::PrimeAndThrow;
			}
			return primed ? HandUseAction::Nothing : HandUseAction::OpenPriming;
		case T::MotionScanner:
		case T::MindShield:
		case T::MediKit:
			return alternative ? HandUseAction::Nothing : HandUseAction::UseItem;
		// From here to the teleporter the mouse button makes no difference, and primed and canFire
		// are ignored.
		case T::Brainsucker:
		case T::Popper:
		case T::Spawner:
			return HandUseAction::UseItem;
		case T::MindBender:
			return HandUseAction::OpenPsi;
		case T::Teleporter:
			return HandUseAction::EnterTeleport;
		default:
			return HandUseAction::Nothing;
	}
}

} // namespace Vantorel
