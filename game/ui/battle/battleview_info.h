#pragma once

#include "framework/vec.h"
#include "game/state/battle/battleunitenums.h"
#include "game/state/stateobject.h"
#include "game/ui/components/controlgenerator.h"
#include <cstdint>
#include <memory>
#include <vector>

namespace Vantorel
{

class AEquipment;
class AEquipmentType;
class DamageType;
class BattleScanner;
class BattleUnit;
class Battle;
class GameState;
class RGBImage;

// What a click on the battle map does.
enum class BattleSelectionState
{
	Normal = 0,
	NormalAlt = 1,
	NormalCtrl = 2,
	NormalCtrlAlt = 3,
	PsiControl = 4,
	PsiPanic = 5,
	PsiStun = 6,
	PsiProbe = 7,
	FireAny = 8,
	FireLeft = 9,
	FireRight = 10,
	ThrowLeft = 11,
	ThrowRight = 12,
	TeleportLeft = 13,
	TeleportRight = 14
};

// What one hand panel shows: the item, its payload's damage type, whether the hand is the
// active one, the ammunition bar (value out of scale) and the accuracy bar.
struct HandInfo
{
	StateRef<AEquipmentType> itemType;
	StateRef<DamageType> damageType;
	bool selected = false;
	int ammoValue = 0;
	int ammoScale = 0;
	int accuracy = 0;

	// Differs on accuracy, ammunition value, item type id, damage type id or selection; the
	// scale is not compared.
	bool operator!=(const HandInfo &other) const;
	bool operator==(const HandInfo &other) const { return !(*this != other); }
};

// What a motion scanner overlay shows: the unit's facing index, the scanner's (or unit's) id,
// a tick value that changes when the picture must be redrawn, and the centre (turn-based).
struct MotionScannerInfo
{
	int facingIndex = 0;
	UString id;
	uint64_t ticks = 0;
	Vec2<int> position{0, 0};

	bool operator==(const MotionScannerInfo &other) const = default;
};

// What the psi tab shows: the unit's psi status, the maximum (current stats) and the in-battle
// (modified stats) psi energy, attack and defence.
struct PsiInfo
{
	PsiStatus status = PsiStatus::NotEngaged;
	int maxEnergy = 0;
	int maxAttack = 0;
	int maxDefence = 0;
	int currentEnergy = 0;
	int currentAttack = 0;
	int currentDefence = 0;

	bool operator==(const PsiInfo &other) const = default;
};

// One squad button: how many units the squad holds and its selection state (0 none, 1 holds a
// selected unit, 2 the current squad).
struct SquadInfo
{
	int units = 0;
	int selectionState = 0;

	// Differs on the unit count or the selection state.
	bool operator!=(const SquadInfo &other) const;
	bool operator==(const SquadInfo &other) const { return !(*this != other); }
};

// The motion scanner picture's size and its grid of 2 x 2 pixel cells.
inline constexpr int motionScannerWidth = 76;
inline constexpr int motionScannerHeight = 78;
inline constexpr int motionScannerColumns = 38;
inline constexpr int motionScannerRows = 39;
// The psi bar picture's size.
inline constexpr int psiBarWidth = 137;
inline constexpr int psiBarHeight = 6;

// The battle's first selected unit; null without a battle, without a selection or when the entry
// no longer resolves.
std::shared_ptr<BattleUnit> firstSelectedUnit(const Battle *battle);
// The battle's selected units that still resolve, in selection order (none without a battle).
std::vector<std::shared_ptr<BattleUnit>> selectedUnitsOf(const Battle *battle);
// The name the player knows the unit by: its agent's name, its id without an agent.
UString unitName(const BattleUnit &unit);
// The item in the unit's hand (right: the right hand); null without an agent or an item.
std::shared_ptr<AEquipment> handItemOf(const BattleUnit &unit, bool right);

// The facing index of a unit facing (clockwise from north, 0..7); a vector that is no unit
// facing gets 0 (logged).
int facingIndexOf(Vec2<int> facing);

// The first selected unit's hand record (right: the right hand). No battle, no selected unit or
// an empty hand: the empty record. Unresearched items fill only the item type. Ammunition
// divisors of 0 or below give value and scale 0; the value is clamped to 0..scale.
HandInfo createHandInfo(GameState &state, bool right, BattleSelectionState selectionState);
// The real-time scanner record for the first selected unit and the hand item's scanner.
MotionScannerInfo createScannerInfo(GameState &state, const BattleScanner &scanner);
// The turn-based scanner record for the first selected unit (empty without one).
MotionScannerInfo createTurnBasedScannerInfo(GameState &state);
// The first selected unit's psi record (zeros without one).
PsiInfo createPsiInfo(GameState &state);
// Squad `squad` (0..5) of the current player's forces; out of range: the empty record.
SquadInfo createSquadInfo(GameState &state, int squad);
// The agent record of position `position` of the current squad (no agent when out of range).
AgentInfo createSquadMemberInfo(GameState &state, int position);
// The first squad (0..5) of the current player's forces that holds a unit; -1 when none does
// or there is no battle.
int firstSquadWithUnits(GameState &state);

// The scanner's movement grid drawn in the grey ramp, 76 x 78; negative cells show black.
std::shared_ptr<RGBImage> drawMotionScannerImage(const BattleScanner &scanner);
// Where conscious units moved this turn around `centre`, 76 x 78.
std::shared_ptr<RGBImage> drawTurnBasedScannerImage(const Battle &battle, Vec2<int> centre);
// A psi stat bar, 137 x 6: `value` filled of `maximum`; any ints give a complete image.
std::shared_ptr<RGBImage> drawPsiBar(int value, int maximum);

} // namespace Vantorel
