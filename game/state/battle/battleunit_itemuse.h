#pragma once

// Using held items that are neither fired nor thrown, and the medikit. Free functions over a
// unit, so the unit's class stays as saved.

#include "game/state/shared/unitstate.h"
#include "game/state/stateobject.h"

namespace Vantorel
{

class AEquipment;
class BattleUnit;
class GameState;

// Uses an item the unit's agent holds in a hand: a motion scanner, mind shield or medikit is
// switched (a scanner switched on in a turn-based battle costs 10 % of the turn's time units
// instead of making a scanner); a popper or spawner kills the unit; a brainsucker leaps onto the
// unit it faces (useBrainsucker) and answers false. An item not held by this unit logs "Unit {0} attempting to use item that is not
// in hand or does not belong to us?" and answers false; so do other kinds.
bool useItem(GameState &state, BattleUnit &u, const sp<AEquipment> &item);

// Treats a fatally wounded body part: in real time the treatment is marked (healing runs in the
// status steps); turn-based it costs 37.5 % of the turn's time units and closes one wound, +5
// health (not above the maximum). False for a part without wounds, or when the time units
// do not suffice (logged).
bool useMedikit(GameState &state, BattleUnit &u, BodyPart part);

} // namespace Vantorel
