#pragma once

// Damage to battle units (hits, shields, armour, stun, wounds, morale, enzyme) and the
// psionic attack calculations. Free functions over a unit, so the unit's class stays as saved.

#include "game/state/battle/battleunit.h"
#include "game/state/gameeventtype.h"
#include "game/state/shared/unitstate.h"

namespace Vantorel
{

struct Collision;
class DamageType;

// The kind of hit, given by the caller: projectiles, explosions and falling map parts are
// Impact; standing in a hazard is Hazard; the unit's own burning is Debuff.
enum class DamageSource
{
	Impact = 0,
	Hazard = 1,
	Debuff = 2
};

// Raises an agent event for the unit's agent. With onlyPlayersUnits only for units of the
// battle's current player whose agent type allows direct control; with onlyIfVisible only for
// the current player's units and units that player sees. A unit without an agent raises nothing.
void sendAgentEvent(GameState &state, const BattleUnit &u, GameEventType type, bool onlyPlayersUnits,
                    bool onlyIfVisible = false);

// The body part a hit of the damage type at impactPosition, flying along direction, strikes. Gas
// always hits the Helmet. A body without a height for the current state (refused by
// validation) is hit at mid height.
BodyPart determineBodyPartHit(const BattleUnit &u, const DamageType &damageType, Vec3<float> impactPosition,
                              Vec3<float> direction);

// A projectile has hit the unit's tile object. False (no effect) for a dead unit, a unit off
// the map or a collision without a projectile; otherwise the result of applyDamage. A hit on the
// head of a unit with a brainsucker goes to the brainsucker.
bool handleCollision(GameState &state, BattleUnit &u, Collision &collision);

// A shot passed or struck near the unit, fired from origin. Unless the firer was seen (visible),
// the player hears of it (AgentUnderFire, for the player's own controllable units only); the
// unit's AIs learn where the fire came from.
void notifyUnderFire(GameState &state, BattleUnit &u, Vec3<int> origin, bool visible);

// Rolls a hit of `power` and applies it; true only when a personal shield absorbed all of it.
// An empty or unresolvable damage type, or a unit without an agent, does nothing (false).
bool applyDamage(GameState &state, BattleUnit &u, int power, StateRef<DamageType> damageType, BodyPart bodyPart,
                 DamageSource source, StateRef<BattleUnit> attacker = {});

// Applies damage that is already final: health (stunPower below 1) or stun (at most health +
// stunPower), fatal wounds, morale, notifications, sounds, death or knock-out. A dead unit takes
// nothing; a negative stun changes nothing.
void applyDamageDirect(GameState &state, BattleUnit &u, int damage, bool generateFatalWounds, BodyPart bodyPart,
                       int stunPower, StateRef<BattleUnit> attacker = {}, bool violent = true);

// Psionic damage against morale: passes the psi defence with the chance of psiDefenceChance.
void applyMoraleDamage(GameState &state, BattleUnit &u, int moraleDamage, int power);

// The percentage chance that a psionic hit of `power` passes psi defence D. 0 when both
// power × 4 and D are 0, and for a defence of 100 or more (never a negative chance).
int psiDefenceChance(int power, int psiDefence);

// One step of enzyme corrosion: smoke at the unit, one random carried item loses armour (removed
// below 1), the intensity falls by one. A unit without an agent only loses intensity.
void applyEnzymeEffect(GameState &state, BattleUnit &u);

// The psi energy a psionic attack costs: the first column when attack is set (starting, and each
// turn-based step), the other for each real-time sustained step. NotEngaged and unknown
// statuses log an error and cost 0.
int getPsiCost(PsiStatus status, bool attack = true);

// The percentage chance of a psionic attack. 0 when the cost is 0, when both the attack term and
// the defence are 0, and for a defence of 100 or more. A Probe with a positive attack term has at
// least 20.
int getPsiChance(int psiAttack, int psiDefence, PsiStatus status, bool attack = true);

// Where the unit's shots and psionic attacks leave it: its position raised by the muzzle height of
// its body state, blended towards the target body state while the body animation runs. A body
// type without a muzzle height for a state counts 0 for it.
Vec3<float> getMuzzleLocation(const BattleUnit &u);

// Whether the line from the unit's muzzle to the point is clear (the unit's own tile object is
// never met); through line-of-sight voxel maps with useLOS, else line-of-fire ones. A unit off the
// map has no line.
bool hasLineToPosition(const BattleUnit &u, Vec3<float> target, bool useLOS);

// The line to the target's voxel centre (for a large target moved 0.75 towards the muzzle); a
// target that does not resolve or is off the map has no line.
bool hasLineToUnit(const BattleUnit &u, StateRef<BattleUnit> target, bool useLOS);

// Ends the unit's psionic attack: a controlled target goes back to its agent's owner (raising
// AgentPsiOver for the player's units); the unit leaves the target's attackers. Nothing when the
// unit is not attacking.
void stopAttackPsi(GameState &state, BattleUnit &u);

// A psionic attack on the target: on impact the notification and the landing effect (Control
// takes the target over, Probe tells the player); else one sustained step (Panic lowers morale,
// then Panic and Stun stun the target), which in turn-based mode is paid for in attack costs from
// the attacker's psi energy and repeated while the energy lasts. NotEngaged logs an error.
void applyPsiAttack(GameState &state, BattleUnit &target, BattleUnit &attacker, PsiStatus status,
                    StateRef<AEquipmentType> item, bool impact);

// Whether anything lies between the attacker's muzzle and the target (the line the chance
// needs); used by getPsiChanceForEquipment. Units off the map have no line.
using PsiLineCheck = bool (*)(const BattleUnit &attacker, const BattleUnit &target);

// The attacker's chance with a psionic item of the given type held in a hand against the target.
// 0 for NotEngaged (logged), without such an item, without the psi energy for the attack, without
// a target, or without a line (lineCheck; none given: the straight line of sight through the
// map from the attacker's position to the target's).
int getPsiChanceForEquipment(const BattleUnit &attacker, StateRef<BattleUnit> target, PsiStatus status,
                             StateRef<AEquipmentType> item, PsiLineCheck lineCheck = nullptr);

} // namespace Vantorel
