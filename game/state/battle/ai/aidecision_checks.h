#pragma once

// Texts and progress checks of the AI's decision records. Free functions over the records, so
// that the stored classes stay as they are saved.

#include "framework/ustring.h"
#include "game/state/battle/ai/aidecision.h"

namespace Vantorel
{

class BattleUnit;

// The action's text by type (see aidecision_checks.cpp); an unknown type logs "Unimplemented
// getName for AIAction {0}" and gives an empty text.
UString getName(const AIAction &action);
// The movement's text by type; an unknown type logs "Unimplemented getName for AIMovement {0}"
// and gives an empty text.
UString getName(const AIMovement &movement);

// Whether the unit is visibly carrying the action out; when it is, the action's executed is set.
bool inProgress(AIAction &action, const BattleUnit &unit);
// In progress: executed is set and the answer is false; otherwise executed (carried out and no
// longer showing means finished; never started means not).
bool isFinished(AIAction &action, const BattleUnit &unit);
// As for actions, for a movement.
bool inProgress(AIMovement &movement, const BattleUnit &unit);
bool isFinished(AIMovement &movement, const BattleUnit &unit);

// Whether the action names an item the unit's agent no longer carries (thrown, dropped or
// handed on since the choice). An action naming no item answers false; a unit without an agent
// carries nothing.
bool namesItemNotCarried(const AIAction &action, const BattleUnit &unit);

// The tile an AttackWeaponTile action aims at: the stored record keeps no tile of its own, so the
// target unit's tile (the origin without a target unit that resolves).
Vec3<int> targetLocationOf(const AIAction &action);

// Whether the unit has a go-to-location or reach-goal mission queued.
bool hasGotoMission(const BattleUnit &unit);
// Whether the unit is attacking (some hand is firing).
bool isAttacking(const BattleUnit &unit);

// A movement as the AI records it: walking, not kneeling, unless given.
sp<AIMovement> makeAIMovement(AIMovement::Type type, Vec3<int> target = {0, 0, 0},
                              MovementMode mode = MovementMode::Walking,
                              KneelingMode kneeling = KneelingMode::None, bool subordinate = false);

} // namespace Vantorel
