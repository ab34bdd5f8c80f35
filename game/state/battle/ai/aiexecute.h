#pragma once

// Carrying out the AI's decisions through the unit's orders and missions. None of these reports
// whether an order was taken: the progress checks of the records tell it on a later think. An
// order the unit refuses leaves it as it was.

#include "game/state/battle/ai/aidecision.h"

namespace Vantorel
{

class BattleUnit;
class GameState;

// Nothing while the action is in progress; else its item (if any) goes into the right hand (a
// weapon action then fires with that hand only and forgets the item), and the attack order of
// its type is given. A grenade out of throwing reach gives no mission and is not primed; a
// target that does not resolve gives no order.
void executeAIAction(GameState &state, BattleUnit &unit, AIAction &action);
// Nothing while the movement is in progress (a Stop or ChangeStance: once it was carried out and
// still shows); else the unit takes its kneeling and movement
// modes (not for Stop and Turn) and the mission of its type; the unit's AI list is told once
// the movement was taken.
void executeAIMovement(GameState &state, BattleUnit &unit, AIMovement &movement);
// The decision's action, then its movement, for the unit (an empty part is skipped).
void executeAIDecision(GameState &state, BattleUnit &unit, const AIDecision &decision);

} // namespace Vantorel
