#pragma once

// The thinking of the standard unit AI (the stored class UnitAIVanilla keeps its memory): the
// decision it keeps until done, the candidates it weighs (brainsucker, suicide, grenade, psionic
// and weapon attacks) and the movements it makes without enemies. Decisions draw from the game
// state's generator only.

#include "game/state/battle/ai/aidecisioncandidate.h"
#include "game/state/battle/ai/unitai.h"
#include "game/state/battle/battleunitenums.h"
#include "game/state/shared/unitstate.h"
#include <utility>

namespace Vantorel
{

class AEquipment;
class AEquipmentType;
class BattleUnit;
class GameState;

struct UnitAIVanillaLogic
{
	// Re-think delays (ticks) of the candidates.
	static constexpr uint32_t brainsuckerReThinkTicks = 72;
	static constexpr uint32_t suicideReThinkTicks = 144;
	static constexpr uint32_t grenadeReThinkTicks = 144;
	static constexpr uint32_t grenadeOutOfReachReThinkTicks = 1152;
	static constexpr uint32_t psiReThinkTicks = 72;
	static constexpr uint32_t weaponReThinkTicks = 576;
	// A movement made without an attack waits this long before the AI thinks again.
	static constexpr uint32_t movementReThinkTicks = 144;
	// Reach of the suicide attack and of a grenade's blast (distance estimate).
	static constexpr float suicideReach = 8.0f;
	static constexpr float grenadeBlastReach = 16.0f;

	// Empty (false) for a unit of the battle's current player, an interrupt think, or in a
	// hotseat battle a unit not of the civilians; else thinkInternal, then the upkeep; a
	// non-empty decision is kept as the last one. Always false as the second part.
	static std::pair<AIDecision, bool> think(GameState &state, UnitAIVanilla &ai, BattleUnit &unit, bool interrupt);
	// The decision: the last one while it goes on, else the best new candidate (see the .cpp).
	// Panicking or berserk units log "Calling UnitAIVanilla on panic/berserk unit!?" and get
	// nothing; None and Civilian units get nothing.
	static AIDecision thinkInternal(GameState &state, UnitAIVanilla &ai, BattleUnit &unit);
	// The psionic candidate for one amplifier, target and status (Control, Panic, Stun): the
	// empty candidate for a chance of 0; priority chance × 2 × (64, 8, 16). Another status logs
	// "Invalid psi attack state for getPsiDecision {0}" and gives the empty candidate.
	static AIDecisionCandidate getPsiDecision(GameState &state, const BattleUnit &unit, const sp<AEquipment> &item,
	                                          StateRef<BattleUnit> target, PsiStatus status);
	// The per-turn upkeep: reloading, the cloaking field into the left hand and the best weapon
	// into the right one, the fire modes, and the reports passed on.
	static void routine(GameState &state, UnitAIVanilla &ai, BattleUnit &unit);
	// No decision, timers from now, no reports.
	static void reset(GameState &state, UnitAIVanilla &ai);
	// The last decision's movement, when equal to this one, is marked executed.
	static void notifyMovementExecuted(UnitAIVanilla &ai, const AIMovement &movement);

	// The candidates; each is the empty candidate when it finds nothing to do.
	// The best attack on what the owner's side sees (weapons only when the unit's body can aim
	// them); without one, the take-cover movement for a unit that sees an enemy, else the
	// movement without enemies.
	static AIDecisionCandidate getAttackDecision(GameState &state, UnitAIVanilla &ai, BattleUnit &unit);
	static AIDecisionCandidate getBrainsuckerDecision(GameState &state, const BattleUnit &unit);
	static AIDecisionCandidate getSuicideDecision(GameState &state, const BattleUnit &unit);
	// A grenade whose thrower cannot be timed (no animation frames) is timed as one frame.
	static AIDecisionCandidate getGrenadeDecision(GameState &state, const BattleUnit &unit,
	                                              const sp<AEquipment> &grenade, StateRef<BattleUnit> target);
	// One draw of the generator when the weapon can fire at the target; a weapon whose payload
	// has no fire delay gives the empty candidate; a target on the unit's own position counts
	// as at distance 1.
	static AIDecisionCandidate getWeaponDecision(GameState &state, BattleUnit &unit, const sp<AEquipment> &weapon,
	                                             StateRef<BattleUnit> target);
	static AIDecisionCandidate getMovementWithoutEnemies(GameState &state, UnitAIVanilla &ai, BattleUnit &unit);

	// The damage expected from a hit of the payload's damage type with that raw damage on the
	// target's legs: dealDamage(damage × 1.5) through the armour's modifier minus the armour,
	// 0 below 1 (and 0 without a damage type).
	static int getExpectedDamage(const AEquipmentType &payload, int damage, const BattleUnit &target);
};

} // namespace Vantorel
