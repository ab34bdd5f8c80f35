#pragma once

// The battle screen's decisions that need no window: what a key does, how many ticks a frame
// runs, when the battle's end box is due and what it says, how the selection list changes, how
// the fast run behind the hidden screen goes on, and what a hand button does with its item.

#include "game/state/shared/aequipment.h"
#include "framework/vec.h"
#include "game/state/battle/battleforces.h"
#include "game/state/battle/battleunitenums.h"
#include "game/ui/battle/battleview_info.h"
#include <algorithm>
#include <cstddef>
#include <list>
#include <string_view>

namespace Vantorel
{

// The tab the battle panel shows, as the keys and clicks see it.
enum class BattleKeyTab : int
{
	Main = 0,
	Psi,
	Priming,
	NotMyTurn,
	// Any other tab (the medikit or a scanner tab, the turn-based tabs without their own role).
	Other,
};

// The six modifier flags of the battle screen.
enum class BattleModifier : int
{
	LShift = 0,
	RShift,
	LAlt,
	RAlt,
	LCtrl,
	RCtrl,
};

// What the screen knows when it decides a key.
struct BattleKeyContext
{
	BattleKeyTab tab = BattleKeyTab::Main;
	bool shift = false;
	bool ctrl = false;
	bool alt = false;
	bool turnBased = false;
	// The tile view's debug mode: the debug keys replace the ordinary hot keys.
	bool debugMode = false;
	bool anySelected = false;
	// The option that shows the debug commands (F1 then flips the debug overlay too).
	bool debugCommandsVisible = false;
	int updateSpeed = 0;
	int lastSpeed = 1;
};

enum class BattleKeyAction : int
{
	// Not a key of the screen (or a key the screen passes on): it goes on to the tile view.
	None = 0,
	// Consumed, nothing happens (a key whose condition failed).
	Nothing,
	// A modifier key: its flag is set (see BattleKeyDecision::modifier).
	SetModifier,
	// The control `control` of the base form is clicked.
	ClickBase,
	// The control `control` of the active tab is clicked.
	ClickTab,
	// The click mode returns to normal, the modifiers clear and the in-game options open.
	OpenOptions,
	// The battle speed is set to `value`.
	SetSpeed,
	// The debug overlay flips; the key still goes on (not consumed).
	ToggleDebugOverlay,
	// The view level moves by `value` (+1 or -1), with the selected tile.
	ChangeLevel,
	// The selected units join squad `value` (0..5).
	AssignSquad,
	// The first selected unit jumps to the selected tile.
	Jump,
	// The saved games open to load, or to save.
	OpenLoad,
	OpenSave,
	// Debug keys.
	DebugEndTurn,
	DebugCollapseTile,
	DebugHealAll,
	DebugRetreat,
	DebugPsiAmplify,
	DebugPanic,
	DebugProne,
	DebugRevealMap,
	DebugStun,
	DebugRestoreTU,
	// Fires the debug cannon along `direction`.
	DebugFireCannon,
	DebugVortexMine,
};

struct BattleKeyDecision
{
	BattleKeyAction action = BattleKeyAction::None;
	// Whether the key ends at the screen; a key not consumed reaches the tile view.
	bool consumed = false;
	// For ClickBase and ClickTab.
	std::string_view control;
	// For SetSpeed, ChangeLevel and AssignSquad.
	int value = 0;
	// For SetModifier.
	BattleModifier modifier = BattleModifier::LShift;
	// For DebugFireCannon: a map direction.
	Vec3<float> direction{0.0f, 0.0f, 0.0f};
};

// A key-down's action (SDL key codes). The keys of every mode come first (Tab, Escape, Space, F1,
// Page Up/Down, the modifiers); then the debug keys while the debug mode is on, else the ordinary
// hot keys. A key with no action is None and not consumed; a key whose condition fails is
// consumed with Nothing, except s without Ctrl, which is not consumed.
BattleKeyDecision decideBattleKey(int keyCode, const BattleKeyContext &context);

// The game ticks one frame runs at a battle speed: 0, 1, 2 and 4 for the speeds 0 to 3; any
// other speed runs none.
int battleTicksPerFrame(int updateSpeed);

// The largest ticks of the mission end timer that show no end box yet (four seconds).
constexpr unsigned int BATTLE_END_BOX_TICKS = 576;

// Whether the end box is due: the mission end timer has passed four seconds.
bool battleEndBoxDue(unsigned int missionEndTimer);

// The end box's text (untranslated) for the battle's outcome flags.
std::string_view battleEndMessage(bool playerWon, bool buildingDisabled, bool loserHasRetreated,
                                  bool winnerHasRetreated);

// The ticks of one step of the fast run behind the hidden screen, and the most a frame runs.
constexpr int HIDDEN_RUN_STEP_TICKS = 4;
constexpr int HIDDEN_RUN_FRAME_TICKS = 16;

enum class HiddenRunStep : int
{
	// Run another step.
	Continue = 0,
	// The player's side has just seen an action: stop and zoom to where it was seen.
	StopAtSeenAction,
	// The turn came back to the player: stop and zoom to the player's selection.
	StopTurnReturned,
	// The frame has run its ticks.
	FrameDone,
};

// What follows a 4-tick step of the fast run: ticksWithoutSeenAction is the player's entry after
// the step, ticksRun the ticks run so far in this frame.
HiddenRunStep decideHiddenRunStep(unsigned int ticksWithoutSeenAction, bool playerIsActive,
                                  int ticksRun);

// The most units the selection list holds.
constexpr std::size_t BATTLE_MAX_SELECTED_UNITS = 6;

// Changes a selection list for a click on `unit` (see BattleView::orderSelect): remove takes it
// out; add puts it in front (nothing when the list is full); a plain click makes it the only
// entry, or empties the list when it already was. Returns whether the unit was inserted.
template <typename Ref>
bool orderSelectList(std::list<Ref> &list, const Ref &unit, bool remove, bool add)
{
	const auto found = std::find(list.begin(), list.end(), unit);
	const bool present = found != list.end();
	if (remove)
	{
		if (present)
		{
			list.erase(found);
		}
		return false;
	}
	if (!present)
	{
		if (add)
		{
			if (list.size() >= BATTLE_MAX_SELECTED_UNITS)
			{
				return false;
			}
			list.push_front(unit);
			return true;
		}
		list.clear();
		list.push_back(unit);
		return true;
	}
	if (add)
	{
		list.erase(found);
		list.push_front(unit);
		return true;
	}
	if (list.size() > 1)
	{
		list.clear();
		list.push_back(unit);
		return true;
	}
	list.clear();
	return false;
}

// Whether a selected unit joins a squad: not when it is in that squad already, nor when the
// squad is full.
bool squadAssignmentTakes(int unitSquad, int squad, int squadSize);

// What the screen knows about a click on the map.
struct BattleClickContext
{
	BattleSelectionState state = BattleSelectionState::Normal;
	bool turnBased = false;
	bool shift = false;
	bool alt = false;
	// An own unit the player may select stands on the tile.
	bool ownUnit = false;
	// Some unit occupies the tile.
	bool tileOccupied = false;
	bool anySelected = false;
	// A target unit was picked; whether it is hostile to the player, conscious, and the first
	// selected unit.
	bool target = false;
	bool targetHostile = false;
	bool targetConscious = false;
	bool targetIsFirstSelected = false;
};

enum class BattleClickAction : int
{
	Nothing = 0,
	// BattleView::orderSelect with the own unit (see remove, add).
	Select,
	// BattleView::orderMove to the tile (see strafe, demandGiveWay).
	Move,
	// The occupying unit's inventory opens when one of the player's units probes it.
	InspectProbed,
	// BattleView::orderFireAtUnit at the target (see status, forced).
	FireAtUnit,
	// BattleView::orderFocus on the target.
	Focus,
	// BattleView::orderTurn towards the tile.
	Turn,
	// BattleView::orderPsiAttack on the target (see psi).
	PsiAttack,
	// The psi mode ends: normal state, the psi buttons cleared.
	LeavePsi,
	// BattleView::orderFireAtLocation at the tile (see status, forced).
	FireAtLocation,
	// BattleView::orderThrow at the tile (see right).
	Throw,
	// BattleView::orderTeleport to the tile (see right).
	Teleport,
	// The click mode returns to normal.
	SetNormal,
};

struct BattleClickDecision
{
	BattleClickAction action = BattleClickAction::Nothing;
	bool remove = false;
	bool add = false;
	bool strafe = false;
	bool demandGiveWay = false;
	WeaponStatus status = WeaponStatus::NotFiring;
	bool forced = false;
	PsiStatus psi = PsiStatus::NotEngaged;
	bool right = false;
	// The tile's debug dump is logged as well (Ctrl held).
	bool dumpTile = false;
};

// A left (right false) or right click on the map in the current click mode.
BattleClickDecision decideBattleClick(bool rightButton, const BattleClickContext &context);

// What a hand button does with the hand's item.
enum class HandUseAction : int
{
	Nothing = 0,
	// Enter the fire mode of the hand.
	EnterFire,
	// Show the priming tab for the grenade.
	OpenPriming,
	// Prime the grenade at once and enter the throw mode of the hand.
	PrimeAndThrow,
	// Enter the throw mode of the hand (the grenade is primed already).
	EnterThrow,
	// The unit uses the item.
	UseItem,
	// Show the psi tab for the hand.
	OpenPsi,
	// Enter the teleport mode of the hand.
	EnterTeleport,
};

// A hand button's action for an item of a type; alternative is the right mouse button.
HandUseAction decideHandUse(AEquipmentType::Type type, bool alternative, bool primed, bool canFire);

} // namespace Vantorel
