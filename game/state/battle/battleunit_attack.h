#pragma once

// Attacking with held weapons: the target and weapon checks and the firing step that
// BattleUnit::updateAttacking runs each tick. Free functions over a unit, so the unit's class
// stays as saved.

#include "framework/vec.h"
#include "game/state/battle/battleunitenums.h"
#include "game/state/shared/unitstate.h"
#include "game/state/stateobject.h"

namespace Vantorel
{

class AEquipment;
class AEquipmentType;
class BattleUnit;
class GameState;

// How often (ticks) an attack on a unit re-checks its target, and how many re-checks in a row
// may find it out of sight or out of line before the attack ends.
struct AttackCheckLimits
{
	static constexpr unsigned int recheckTicks = 36;
	static constexpr unsigned int mostTimesMissing = 8;
};

// Whether the attack goes on: the target re-check (every recheckTicks in targeting mode Unit:
// an unconscious target, one not hostile to a unit that is not berserk, or one missing for more
// than mostTimesMissing checks ends it) and the weapons' reach; a weapon that cannot fire at the
// target is set to null for this tick. A standing unit not facing the target is given a Turn.
bool checkAttackValid(GameState &state, BattleUnit &u, unsigned int ticks, sp<AEquipment> &rightWeapon,
                      sp<AEquipment> &leftWeapon, Vec3<float> targetPosition);

// Whether the unit's body lets it raise its weapons in some movement state: false for a unit
// without an agent body, or whose body allows no firing stance at all (it never fires a weapon).
bool canAimWeapons(const BattleUnit &u);

// Raises the weapons, starts their firing clocks and fires a ready one at the target position;
// afterwards (turn-based, or a tile target) the attack narrows to the hand whose weapon has not
// fired yet and ends when there is none. In turn-based mode a shot the unit cannot pay for in
// time units ends the attack, and so does any attack of a unit that cannot aim its weapons.
void updateFiring(GameState &state, BattleUnit &u, sp<AEquipment> leftWeapon, sp<AEquipment> rightWeapon,
                  Vec3<float> targetPosition);

// Where the unit aims in its targeting mode: the target unit's voxel centre, the target tile's
// centre at the muzzle's height fraction, or its ground (+0.25). NoTarget logs "Invalid
// targeting mode NoTarget while targeting" and gives the unit's own position; a target unit that
// is gone or off the map gives its tile's centre.
Vec3<float> getAttackTargetPosition(const BattleUnit &u);

// Chooses the hands that attack targetTile and stores the choice (weaponStatus, with a fresh
// target check): in real time a second hand asked for joins the first, and each hand needs a
// weapon that can fire at the tile; turn-based only one hand attacks (the right while it can
// fire) and a conscious unit must afford the shot, but a unit out of its normal morale is taken
// at its word. A unit that cannot aim its weapons (canAimWeapons) is refused any attack. False
// leaves everything as it was.
bool prepareAttack(GameState &state, BattleUnit &u, WeaponStatus weaponStatus);

// Attacks the tile (its ground with atGround, else its centre) with the hands prepareAttack
// accepts; false when it refuses (the new targetTile stays).
bool startAttackingTile(GameState &state, BattleUnit &u, Vec3<int> tile, WeaponStatus weaponStatus,
                        bool atGround = false);

// Attacks the target unit: an unconscious one on its tile's ground, one of the unit's own side at
// its tile's centre, any other as a unit when prepareAttack accepts the hands. Whether an attack
// was set.
bool startAttacking(GameState &state, BattleUnit &u, BattleUnit &target, WeaponStatus weaponStatus);

// Which held weapons can fire at the target's position (in turn-based mode also affordable).
WeaponStatus canAttackTarget(GameState &state, const BattleUnit &u, const BattleUnit &target);
// The same test as if the unit held these items in its right and left hand (either may be null:
// that hand cannot fire).
WeaponStatus canAttackTarget(GameState &state, const BattleUnit &u, const BattleUnit &target,
                             const sp<AEquipment> &rightHand, const sp<AEquipment> &leftHand);

// The unit's psionic order: refused without the psi energy for the status; else the roll
// (startAttackPsiInternal) and its cost, and in turn-based mode a success strikes once more at once
// as a sustained step and ends, unless it is Control. Whether the attack succeeded.
bool startAttackPsi(GameState &state, BattleUnit &u, StateRef<BattleUnit> target, PsiStatus status,
                    StateRef<AEquipmentType> item);

// Rolls a psionic attack of the status with the item type on the target (a roll of 0 … 99 below
// the chance succeeds; the roll is logged at Warning); on success any earlier psionic attack of
// the unit ends and the target suffers this one at once. False on failure, with nothing changed.
bool startAttackPsiInternal(GameState &state, BattleUnit &u, StateRef<BattleUnit> target, PsiStatus status,
                            StateRef<AEquipmentType> item);

} // namespace Vantorel
