/*
 * Runs a battle unit's weapon and psi attacks from order to outcome. An attack order picks a
 * target, and prepareAttack accepts or refuses the hands to use; from then on weaponStatus,
 * targetingMode, targetTile and targetUnit hold the attack. On later ticks updateAttacking gathers
 * the usable weapons, checkAttackValid drops those that can't hit or ends the attack, and
 * updateFiring raises the hands, runs the weapon clocks and shoots. Psi attacks take a separate
 * path, settled by one roll when ordered. Real time and turns share this code but differ in costs
 * and in when an attack ends.
 */
#include "game/state/battle/battleunit_attack.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem_fire.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/battle/battleunit_detail.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tileobject.h"
#include <algorithm>

namespace Vantorel
{

namespace
{

// While one of these three timers runs, neither raising nor lowering the weapons is begun, so a
// hand change doesn't cut into an animation already playing.
bool busyAnimating(const BattleUnit &u)
{
	return u.firing_animation_ticks_remaining > 0 || u.hand_animation_ticks_remaining > 0 ||
	       u.body_animation_ticks_remaining > 0;
}

// Asks only how the unit's own organisation regards the target's, not the reverse. A missing owner
// on either side counts as not hostile.
bool hostileTo(const BattleUnit &u, const BattleUnit &target)
{
	if (!u.owner || !target.owner)
		return false;
	return u.owner->isRelatedTo(target.owner) == Organisation::Relation::Hostile;
}

bool seenBySide(const GameState &state, const BattleUnit &u, const StateRef<BattleUnit> &target)
{
	if (!state.current_battle)
		return false;
	const auto it = state.current_battle->visibleEnemies.find(u.owner);
	return it != state.current_battle->visibleEnemies.end() && it->second.contains(target);
}

// Whether the unit's body may hold its weapons up in the movement state.
bool mayAimWhile(const BattleUnit &u, MovementState movement)
{
	if (!u.agent || !u.agent->type || !u.agent->type->bodyType)
		return false;
	return u.agent->type->bodyType->allowed_fire_movement_states.contains(movement);
}

} // namespace

// True if the body can hold weapons up in at least one movement state. prepareAttack refuses a
// firing order without it, while mayAimWhile asks about one particular state.
bool canAimWeapons(const BattleUnit &u)
{
	return u.agent && u.agent->type && u.agent->type->bodyType &&
	       !u.agent->type->bodyType->allowed_fire_movement_states.empty();
}

Vec3<float> getAttackTargetPosition(const BattleUnit &u)
{
	// Tile (10, 4, 2) gives (10.5, 4.5, 2.0): the middle of the tile across, but its floor in
	// height. The cases below add the height they need.
	const Vec3<float> centre{u.targetTile.x + 0.5f, u.targetTile.y + 0.5f, static_cast<float>(u.targetTile.z)};
	switch (u.targetingMode)
	{
		case BattleUnit::TargetingMode::Unit:
			if (u.targetUnit && u.targetUnit->tileObject)
				return u.targetUnit->tileObject->getVoxelCentre();
			// With no tile object to aim at, the shot goes to half the height of the target tile.
			return centre + Vec3<float>{0.0f, 0.0f, 0.5f};
		case BattleUnit::TargetingMode::TileCenter:
		{
			const Vec3<float> muzzle = getMuzzleLocation(u);
			// Only the fraction of the muzzle's height is kept, so the aim is as high within the
			// target tile as the muzzle is within its own. A muzzle at z 3.4 and a target tile at
			// z 2 give 2.4.
			return {centre.x, centre.y, centre.z + (muzzle.z - static_cast<float>(static_cast<int>(muzzle.z)))};
		}
		case BattleUnit::TargetingMode::TileGround:
			return centre + Vec3<float>{0.0f, 0.0f, 0.25f};
		case BattleUnit::TargetingMode::NoTarget:
			break;
	}
	LogError("Invalid targeting mode NoTarget while targeting");
	return u.position;
}

void BattleUnit::updateAttacking(GameState &state, unsigned int ticks)
{
	if (weaponStatus != WeaponStatus::NotFiring)
	{
		if (!missions.empty() && missions.front() && missions.front()->type == BattleUnitMission::Type::AcquireTU)
			missions.front()->cancelled = true;
		const Vec3<float> targetPosition = getAttackTargetPosition(*this);
		sp<AEquipment> right = agent ? agent->getFirstItemInSlot(EquipmentSlotType::RightHand) : nullptr;
		sp<AEquipment> left = agent ? agent->getFirstItemInSlot(EquipmentSlotType::LeftHand) : nullptr;
		// Resetting clears just this local pointer; the item stays with the agent. A null pointer
		// is how the rest of the attack code knows that a hand takes no part.
		if (weaponStatus == WeaponStatus::FiringLeftHand)
			right.reset();
		if (weaponStatus == WeaponStatus::FiringRightHand)
			left.reset();
		for (auto *weapon : {&right, &left})
		{
			if (!*weapon)
				continue;
			// Reloading comes before the canFire test, so a weapon that gets its ammunition here
			// can stay in the attack on this same tick.
			if ((*weapon)->needsReload())
				(*weapon)->loadAmmo(state);
			if (!(*weapon)->canFire(state))
				weapon->reset();
		}
		// The two calls take the hands in opposite order, right first here and left first in
		// updateFiring. Both parameters have the same type, so the compiler won't catch a swap.
		if (checkAttackValid(state, *this, ticks, right, left, targetPosition))
			updateFiring(state, *this, left, right, targetPosition);
		else
			stopAttacking();
		return;
	}
	// Taking off the smaller of the two keeps the unsigned counter from wrapping: 3 left and 5
	// ticks gone gives 0. Once it is 0 and no animation runs, the hands go down.
	residual_aiming_ticks_remaining -= std::min(residual_aiming_ticks_remaining, ticks);
	if (residual_aiming_ticks_remaining == 0 && !busyAnimating(*this) && target_hand_state != HandState::AtEase)
		beginHandStateChange(HandState::AtEase);
}

// Clears the attack but leaves the hands as they are. updateAttacking lowers them on later ticks,
// after the residual aiming time has run out.
void BattleUnit::stopAttacking()
{
	weaponStatus = WeaponStatus::NotFiring;
	targetingMode = TargetingMode::NoTarget;
	targetUnit.clear();
	ticksUntillNextTargetCheck = 0;
}

// Returns whether the attack goes on, and also resets the caller's pointers to weapons that can't
// hit the target. The costly tests of sight, line and facing run only when the countdown reaches
// 0.
bool checkAttackValid(GameState &state, BattleUnit &u, unsigned int ticks, sp<AEquipment> &rightWeapon,
                      sp<AEquipment> &leftWeapon, Vec3<float> targetPosition)
{
	const bool atUnit = u.targetingMode == BattleUnit::TargetingMode::Unit;
	// The countdown is lowered only for attacks on a unit. An attack on a tile gets its full check
	// once, after prepareAttack has zeroed the counter.
	if (atUnit)
		u.ticksUntillNextTargetCheck -= std::min(u.ticksUntillNextTargetCheck, ticks);
	if (!rightWeapon && !leftWeapon)
		return false;
	if (u.ticksUntillNextTargetCheck > 0)
	{
		// Between full checks only weapons about to shoot are tested. The attack goes on even if
		// both are dropped, since the pointers are fetched afresh on the next tick.
		for (auto *weapon : {&rightWeapon, &leftWeapon})
			if (*weapon && (*weapon)->readyToFire && !canFireAtInBattle(state, **weapon, targetPosition))
				weapon->reset();
		return true;
	}
	u.ticksUntillNextTargetCheck = AttackCheckLimits::recheckTicks;
	if (atUnit)
	{
		auto target = u.targetUnit ? u.targetUnit.getSp() : nullptr;
		if (!target || !target->isConscious())
			return false;
		// A berserk unit may keep firing at anyone; otherwise the attack ends as soon as the
		// target's side is no longer hostile.
		if (u.moraleState != MoraleState::Berserk && !hostileTo(u, *target))
			return false;
		if (!seenBySide(state, u, u.targetUnit) || !hasLineToUnit(u, u.targetUnit, false))
		{
			// Counts full checks in a row without sight or line. With a limit of 3 the fourth miss
			// ends the attack, and one good check sets the count back to 0.
			if (++u.timesTargetMIA > AttackCheckLimits::mostTimesMissing)
				return false;
		}
		else
			u.timesTargetMIA = 0;
		// Follows a target that has moved, so that the turn below faces its present tile.
		u.targetTile = target->tilePosition();
	}
	for (auto *weapon : {&rightWeapon, &leftWeapon})
		if (*weapon && !canFireAtInBattle(state, **weapon, targetPosition))
			weapon->reset();
	if (!rightWeapon && !leftWeapon)
		return false;
	if (u.isMoving())
		return true;
	const Vec3<float> tileCentre{u.targetTile.x + 0.5f, u.targetTile.y + 0.5f, u.position.z};
	// The turn keeps the attack going (a turn order of the player's would end it).
	const bool turning = std::any_of(u.missions.begin(), u.missions.end(), [](const auto &m) {
		return m && m->type == BattleUnitMission::Type::Turn;
	});
	// A turn is added only if none is queued; otherwise each check made during a slow turn would
	// add another.
	if (!turning && BattleUnitMission::getFacing(u, tileCentre) != u.facing)
		u.addMissionAndStart(state, BattleUnitMission::turn(u, u.targetTile));
	return true;
}

void updateFiring(GameState &state, BattleUnit &u, sp<AEquipment> leftWeapon, sp<AEquipment> rightWeapon,
                  Vec3<float> targetPosition)
{
	// A body that holds its weapons up in no stance never fires: its attack would hold the unit
	// (and in turns its side) for ever.
	if (!canAimWeapons(u))
	{
		u.stopAttacking();
		return;
	}
	const bool realTime = BattleUnitDetail::realTime(state);
	if (!busyAnimating(u) && u.target_hand_state != HandState::Aiming && mayAimWhile(u, u.current_movement_state))
	{
		const bool pronelyMoving = u.current_body_state == BodyState::Prone && u.isMoving();
		if (u.current_body_state != BodyState::Throwing && u.current_body_state != BodyState::Jumping &&
		    !pronelyMoving)
			u.beginHandStateChange(HandState::Aiming);
	}
	// A clock at 0 on a weapon that isn't ready means it hasn't been started. It starts once the
	// hands are on their way up, so aiming time and the raising animation overlap.
	if (u.target_hand_state == HandState::Aiming)
		for (auto *weapon : {&rightWeapon, &leftWeapon})
			if (*weapon && !(*weapon)->readyToFire && (*weapon)->weapon_fire_ticks_remaining == 0)
				(*weapon)->startFiring(u.fire_aiming_mode, !realTime);
	// target_hand_state says where the hands are going, current_hand_state where they are. The
	// shot waits until they have arrived.
	if (u.firing_animation_ticks_remaining > 0 || u.current_hand_state != HandState::Aiming)
		return;
	// The right hand fires first when both are ready; the left one on a later tick.
	sp<AEquipment> weapon = rightWeapon && rightWeapon->readyToFire ? rightWeapon : sp<AEquipment>{};
	if (!weapon && leftWeapon && leftWeapon->readyToFire)
		weapon = leftWeapon;
	if (!weapon)
		return;
	if (!realTime)
	{
		// In turns the time units are spent at the shot, not at the order, so an accepted attack
		// can still end here unfired.
		const int cost = weapon->getFireCost(u.fire_aiming_mode, u.initialTU);
		if (!u.spendTU(state, cost, false, true))
		{
			u.stopAttacking();
			return;
		}
	}
	const bool atUnit = u.targetingMode == BattleUnit::TargetingMode::Unit;
	// An attack on a tile passes an empty reference, so a targetUnit left from an earlier order
	// isn't taken for the target.
	fireWeapon(state, *weapon, targetPosition, atUnit ? u.targetUnit : StateRef<BattleUnit>{});
	// The fired weapon's clock restarts at once in the unit's aiming mode: the carried items tick
	// before the attack, so a clock left at 0 would make the weapon ready on the next tick and
	// fire it as fast as the hands move, in no mode at all.
	weapon->startFiring(u.fire_aiming_mode, !realTime);
	if (u.agent && u.agent->type && !u.agent->type->inventory)
		u.displayedItem = weapon->type;
	u.setHandState(HandState::Firing);
	if (u.weaponStatus == WeaponStatus::NotFiring)
	{
		LogError("Weapon fired while not firing!?");
		return;
	}
	// These attacks keep firing until checkAttackValid or a later order ends them. The others fire
	// once for each hand.
	if (u.moraleState == MoraleState::Berserk || (realTime && atUnit))
		return;
	const bool firedRight = weapon == rightWeapon;
	const sp<AEquipment> &other = firedRight ? leftWeapon : rightWeapon;
	// With both hands in use, a right-hand shot leaves FiringLeftHand, and updateAttacking then
	// leaves out the right weapon. After the left one fires, the status is no longer both hands
	// and the attack stops.
	if (u.weaponStatus == WeaponStatus::FiringBothHands && other)
		u.weaponStatus = firedRight ? WeaponStatus::FiringLeftHand : WeaponStatus::FiringRightHand;
	else
		u.stopAttacking();
}

// Reads targetTile, so callers must set it first; they set targetingMode only after acceptance.
// Zeroing the countdown in accept makes the next checkAttackValid a full one.
bool prepareAttack(GameState &state, BattleUnit &u, WeaponStatus weaponStatus)
{
	const auto right = u.agent ? u.agent->getFirstItemInSlot(EquipmentSlotType::RightHand) : nullptr;
	const auto left = u.agent ? u.agent->getFirstItemInSlot(EquipmentSlotType::LeftHand) : nullptr;
	const Vec3<float> tile{u.targetTile.x + 0.5f, u.targetTile.y + 0.5f, u.targetTile.z + 0.5f};
	const auto reaches = [&](const sp<AEquipment> &weapon) { return weapon && canFireAtInBattle(state, *weapon, tile); };
	const auto accept = [&](WeaponStatus chosen) {
		u.weaponStatus = chosen;
		u.ticksUntillNextTargetCheck = 0;
		u.timesTargetMIA = 0;
		return true;
	};
	if (weaponStatus != WeaponStatus::NotFiring && !canAimWeapons(u))
		return false;
	if (BattleUnitDetail::realTime(state))
	{
		// In real time, ordering the other hand while one is firing joins the two instead of
		// replacing the first.
		if ((u.weaponStatus == WeaponStatus::FiringLeftHand && weaponStatus == WeaponStatus::FiringRightHand) ||
		    (u.weaponStatus == WeaponStatus::FiringRightHand && weaponStatus == WeaponStatus::FiringLeftHand))
			weaponStatus = WeaponStatus::FiringBothHands;
		switch (weaponStatus)
		{
			case WeaponStatus::FiringLeftHand:
				return reaches(left) && accept(weaponStatus);
			case WeaponStatus::FiringRightHand:
				return reaches(right) && accept(weaponStatus);
			case WeaponStatus::FiringBothHands:
				return (reaches(left) || reaches(right)) && accept(weaponStatus);
			case WeaponStatus::NotFiring:
				return accept(weaponStatus);
		}
		return false;
	}
	// In turns a unit whose morale isn't normal is accepted without tests of reach or cost.
	// checkAttackValid and spendTU still apply them later.
	if (u.moraleState != MoraleState::Normal)
		return accept(weaponStatus);
	// In turns an order for both hands becomes one hand: the right if it can fire, otherwise the
	// left.
	if (weaponStatus == WeaponStatus::FiringBothHands)
		weaponStatus = right && right->canFire(state) ? WeaponStatus::FiringRightHand : WeaponStatus::FiringLeftHand;
	if (weaponStatus == WeaponStatus::NotFiring)
		return accept(weaponStatus);
	const auto &weapon = weaponStatus == WeaponStatus::FiringRightHand ? right : left;
	if (!reaches(weapon))
		return false;
	if (u.isConscious() && u.agent &&
	    weapon->getFireCost(u.fire_aiming_mode, u.initialTU) > u.agent->modified_stats.time_units)
		return false;
	return accept(weaponStatus);
}

bool startAttackingTile(GameState &state, BattleUnit &u, Vec3<int> tile, WeaponStatus weaponStatus, bool atGround)
{
	u.targetTile = tile;
	if (!prepareAttack(state, u, weaponStatus))
		return false;
	u.targetingMode = atGround ? BattleUnit::TargetingMode::TileGround : BattleUnit::TargetingMode::TileCenter;
	return true;
}

bool startAttackPsiInternal(GameState &state, BattleUnit &u, StateRef<BattleUnit> target, PsiStatus status,
                            StateRef<AEquipmentType> item)
{
	if (u.agent)
	{
		const auto pack = u.agent->getAnimationPack();
		if (pack && pack->useFiringAnimationForPsi)
			u.setHandState(HandState::Firing);
	}
	const int chance = getPsiChanceForEquipment(u, target, status, item);
	const int roll = static_cast<int>(randomBelow(state.rng, 100));
	// The roll must be below the chance: with a chance of 30, a 29 succeeds and a 30 fails.
	const bool success = roll < chance;
	LogWarning("Psi Attack #{0} Roll {1} Chance {2} {3} Attacker {4} Target {5}", static_cast<int>(status), roll,
	           chance, success ? "SUCCESS" : "FAILURE", u.id, target.id);
	if (!success)
		return false;
	// Reached only after a successful roll, so a failed attempt leaves a running psi attack alone.
	// It must come before the fields below are overwritten, as the call is told only the unit.
	if (!u.psiTarget.id.empty() && state.current_battle && state.current_battle->units.contains(u.psiTarget.id))
		stopAttackPsi(state, u);
	auto victim = state.current_battle && state.current_battle->units.contains(target.id)
	                  ? state.current_battle->units.at(target.id)
	                  : nullptr;
	if (!victim)
		return false;
	u.psiTarget = target;
	u.psiStatus = status;
	u.psiItem = item;
	// The link is kept on both sides: the attacker holds its target, and the victim lists
	// attackers by id, one status for each.
	victim->psiAttackers[u.id] = status;
	u.ticksAccumulatedToNextPsiCheck = 0;
	applyPsiAttack(state, *victim, u, status, item, true);
	return true;
}

bool startAttacking(GameState &state, BattleUnit &u, BattleUnit &target, WeaponStatus weaponStatus)
{
	if (!target.isConscious())
		return startAttackingTile(state, u, target.tilePosition(), weaponStatus, true);
	// A unit of the same side is attacked through its tile, because checkAttackValid would end an
	// attack on a unit that isn't hostile.
	if (target.owner == u.owner)
		return startAttackingTile(state, u, target.tilePosition(), weaponStatus, false);
	u.targetTile = target.tilePosition();
	if (!prepareAttack(state, u, weaponStatus))
		return false;
	u.targetUnit = StateRef<BattleUnit>(&state, target.id);
	u.targetingMode = BattleUnit::TargetingMode::Unit;
	return true;
}

WeaponStatus canAttackTarget(GameState &state, const BattleUnit &u, const BattleUnit &target)
{
	if (!u.agent)
		return WeaponStatus::NotFiring;
	return canAttackTarget(state, u, target, u.agent->getFirstItemInSlot(EquipmentSlotType::RightHand),
	                       u.agent->getFirstItemInSlot(EquipmentSlotType::LeftHand));
}

// Tells which hands could attack now, without changing the unit. In turns each hand is weighed
// alone against the same time units: with 40 left and two weapons costing 30 each, the answer is
// still both hands.
WeaponStatus canAttackTarget(GameState &state, const BattleUnit &u, const BattleUnit &target,
                             const sp<AEquipment> &rightHand, const sp<AEquipment> &leftHand)
{
	if (!u.agent || !target.tileObject)
		return WeaponStatus::NotFiring;
	const Vec3<float> aim = target.tileObject->getVoxelCentre();
	const bool turnBased = !BattleUnitDetail::realTime(state);
	const auto usable = [&](const sp<AEquipment> &weapon) {
		if (!weapon || !canFireAtInBattle(state, *weapon, aim))
			return false;
		return !turnBased ||
		       weapon->getFireCost(u.fire_aiming_mode, u.initialTU) <= u.agent->modified_stats.time_units;
	};
	const bool right = usable(rightHand);
	const bool left = usable(leftHand);
	return right && left ? WeaponStatus::FiringBothHands
	       : right       ? WeaponStatus::FiringRightHand
	       : left        ? WeaponStatus::FiringLeftHand
	                     : WeaponStatus::NotFiring;
}

bool startAttackPsi(GameState &state, BattleUnit &u, StateRef<BattleUnit> target, PsiStatus status,
                    StateRef<AEquipmentType> item)
{
	if (!u.agent)
		return false;
	const int cost = getPsiCost(status);
	if (u.agent->modified_stats.psi_energy < cost)
		return false;
	const bool success = startAttackPsiInternal(state, u, target, status, item);
	// The energy is spent whether the attack succeeds or fails, and after the roll, so the chance
	// is worked out from the undiminished amount. Having exactly the cost is enough and leaves 0.
	u.agent->modified_stats.psi_energy -= cost;
	// The attacker's sound of a success or a failure, one of the battle's at random.
	if (const auto &samples = state.battle_common_sample_list)
	{
		const auto &sounds = success ? samples->psiSuccessSounds : samples->psiFailSounds;
		if (sounds && !sounds->empty())
			state.playSample(pickRandom(state.rng, *sounds), u.position, 1.0f);
	}
	// In turns a success is applied a second time at once, with the last argument false. Every
	// status but Control is then ended here, so only Control lasts beyond this call.
	if (success && !BattleUnitDetail::realTime(state))
	{
		auto victim = state.current_battle && state.current_battle->units.contains(target.id)
		                  ? state.current_battle->units.at(target.id)
		                  : nullptr;
		if (victim)
			applyPsiAttack(state, *victim, u, status, item, false);
		if (status != PsiStatus::Control)
			stopAttackPsi(state, u);
	}
	return success;
}

} // namespace Vantorel
