#pragma once

// The unit AI list's operations beyond those its stored class declares, and the per-kind
// operations of the unit AIs, dispatched through one table by UnitAI::Type (unitai.cpp).
//
// Which kind drives a unit (BattleUnit::getAIType): a unit out of its normal morale is driven by
// its morale state (PanicFreeze, PanicRun, Berserk); at Normal morale it is its agent type's
// AIType, None without an agent or type. The owner does not enter into it: whether the standard
// AI decides for a unit at all is settled by the owner in UnitAIVanilla's think (never for the
// battle's current player; in hotseat battles only for the civilians).

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/battle/ai/unitai.h"

namespace Vantorel
{

class AIMovement;
class BattleUnit;
class GameState;

// The kind's name ("UnitAILowMorale", "UnitAIDefault", "UnitAIBehavior", "UnitAIVanilla",
// "UnitAIHardcore"); another type logs "Unimplemented getName for Unit AI Type {0}" and gives an
// empty text.
UString getName(const UnitAI &ai);
// Clears the kind's memory (the kinds without memory do nothing).
void resetUnitAI(GameState &state, UnitAI &ai, BattleUnit &unit);
// The per-turn upkeep of the kind (only the standard AI has one).
void routineUnitAI(GameState &state, UnitAI &ai, BattleUnit &unit);
// The unit has begun carrying out the movement (only the standard AI keeps track).
void notifyUnitAIMovementExecuted(UnitAI &ai, const AIMovement &movement);
// The unit has seen an enemy at the position (only the standard AI keeps it).
void notifyUnitAIEnemySpotted(UnitAI &ai, Vec3<int> position);

// UnitAIList::think for the unit's own list; aiName (when given) receives the name of the AI
// whose decision came back (unchanged for an empty decision).
AIDecision thinkUnitAIList(GameState &state, BattleUnit &unit, bool interrupt, UString *aiName);

// A unit placed in a battle: the list is emptied and filled with a LowMorale, a Default, a
// Behavior and a standard AI, then reset (one draw of the state's generator).
void initUnitAIList(GameState &state, BattleUnit &unit);
// The unit's standard AI (the first of the list); null when it has none.
UnitAIVanilla *findVanillaAI(const BattleUnit &unit);
// The per-turn upkeep of every AI of the list, in list order (null entries are skipped).
void routineUnitAIList(GameState &state, BattleUnit &unit);
// Every AI of the list learns that the movement is being carried out.
void notifyUnitAIListMovementExecuted(BattleUnit &unit, const AIMovement &movement);
// Every active AI of the list learns that the unit saw an enemy at the position.
void notifyUnitAIListEnemySpotted(BattleUnit &unit, Vec3<int> position);

// For tests only (never an option of the game, never saved): the computer plays every side of a
// battle, the player's included, so that a whole battle runs without a person. Off by default.
struct UnitAITestSwitches
{
	static inline bool computerPlaysEverySide = false;
};

// How often a unit's list thinks at most: 18 ticks after a regular think; after a reset within
// reThinkSpread ticks.
struct UnitAIListTimes
{
	static constexpr uint64_t reThinkTicks = 18;
	static constexpr uint32_t reThinkSpread = 144;
};

} // namespace Vantorel
