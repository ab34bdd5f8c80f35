// Texts of the AI's decisions for the log, and whether a unit is seen carrying one out.
#include "game/state/battle/ai/aidecision_checks.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battleunit.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include <cstdlib>

namespace Vantorel
{

namespace
{
// Builds log texts for the AI's action and movement records and judges from a unit's present state
// whether a record is being carried out. The inProgress functions compare the record with the
// unit's missions, modes, firing state or psi energy, and set the record's executed flag when they
// match. isFinished builds on that flag: a record is finished once it has shown and shows no
// longer. Progress is therefore noticed only when somebody asks, and asking can change the record.
UString itemTypeName(const sp<AEquipment> &item) { return item ? item->type.id : UString(); }

// Null both for an empty queue and for an empty front entry, so callers test the result before
// reading it. The queue keeps ownership.
const BattleUnitMission *firstMission(const BattleUnit &unit)
{
	return unit.missions.empty() ? nullptr : unit.missions.front().get();
}
} // namespace

UString getName(const AIAction &action)
{
	using T = AIAction::Type;
	switch (action.type)
	{
		// Weapon actions have a text without an item because executeAIAction drops the item once
		// it has chosen the firing hand; the same record can read differently before and after its
		// execution.
		case T::AttackWeaponTile:
			return action.item ? format("Attack {0} with weapon {1} ", targetLocationOf(action), itemTypeName(action.item))
			                   : format("Attack {0} with weapon(s)", targetLocationOf(action));
		case T::AttackWeaponUnit:
			return action.item ? format("Attack {0} with weapon {1} ", action.targetUnit.id, itemTypeName(action.item))
			                   : format("Attack {0} with weapon(s)", action.targetUnit.id);
		case T::AttackGrenade:
			return format("Attack {0} with grenade {1} ", action.targetUnit.id, itemTypeName(action.item));
		case T::AttackPsiPanic:
			return format("Attack {0} with psi panic using {1} ", action.targetUnit.id, itemTypeName(action.item));
		case T::AttackPsiStun:
			return format("Attack {0} with psi stun using {1} ", action.targetUnit.id, itemTypeName(action.item));
		case T::AttackPsiMC:
			return format("Attack {0} with psi MC using {1} ", action.targetUnit.id, itemTypeName(action.item));
		case T::AttackBrainsucker:
			return format("Attack {0} with brainsucker", action.targetUnit.id);
		case T::AttackSuicide:
			return format("Attack (suicide) {0}  ", action.targetUnit.id);
	}
	// Every case above returns, so only a type value outside the list gets here.
	LogError("Unimplemented getName for AIAction {0}", static_cast<int>(action.type));
	return {};
}

UString getName(const AIMovement &movement)
{
	using T = AIMovement::Type;
	switch (movement.type)
	{
		case T::Stop:
			return "Stop";
		case T::Turn:
			return format("Turn to {0}", movement.targetLocation);
		case T::ChangeStance:
			return "Change Stance";
		case T::Patrol:
			return format("Move to {0}", movement.targetLocation);
		case T::Advance:
			return format("Advance on target to {0}", movement.targetLocation);
		case T::Pursue:
			return format("Pursue target to {0}", movement.targetLocation);
		case T::GetInRange:
			return format("Get in range, moving to {0}", movement.targetLocation);
		case T::TakeCover:
			return format("Taking cover, moving to {0}", movement.targetLocation);
		case T::Retreat:
			return format("Retreat to {0}", movement.targetLocation);
	}
	LogError("Unimplemented getName for AIMovement {0}", static_cast<int>(movement.type));
	return {};
}

Vec3<int> targetLocationOf(const AIAction &action)
{
	// The origin stands for "no target" here, so a caller cannot tell it from a target unit that
	// really is on tile 0, 0, 0.
	if (!action.targetUnit)
		return {0, 0, 0};
	// The position is read anew at each call, so the tile follows the target unit. The casts drop
	// the fraction: x 12.7 gives tile 12.
	const auto &p = action.targetUnit->position;
	return {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)};
}

bool hasGotoMission(const BattleUnit &unit)
{
	// Looks through the whole queue, unlike firstMission, so a walk waiting behind another mission
	// counts too.
	for (const auto &m : unit.missions)
		if (m && (m->type == BattleUnitMission::Type::GotoLocation || m->type == BattleUnitMission::Type::ReachGoal))
			return true;
	return false;
}

bool isAttacking(const BattleUnit &unit) { return unit.weaponStatus != WeaponStatus::NotFiring; }

bool inProgress(AIAction &action, const BattleUnit &unit)
{
	using T = AIAction::Type;
	bool showing = false;
	switch (action.type)
	{
		case T::AttackWeaponTile:
			// The unit's aim is compared with the tile the target unit is on now, not with one
			// kept from the time of the choice.
			showing = isAttacking(unit) &&
			          (unit.targetingMode == BattleUnit::TargetingMode::TileCenter ||
			           unit.targetingMode == BattleUnit::TargetingMode::TileGround) &&
			          unit.targetTile == targetLocationOf(action);
			break;
		case T::AttackWeaponUnit:
			showing = isAttacking(unit) && unit.targetingMode == BattleUnit::TargetingMode::Unit &&
			          unit.targetUnit.id == action.targetUnit.id;
			break;
		case T::AttackGrenade:
		{
			const auto *m = firstMission(unit);
			showing = m && m->type == BattleUnitMission::Type::ThrowItem;
			break;
		}
		case T::AttackPsiPanic:
		case T::AttackPsiStun:
		case T::AttackPsiMC:
			// Spent energy is the sign of a psi attack: with a snapshot of 40, an energy of 32
			// shows and 40 does not. The snapshot must hold the energy from before the attack.
			showing = unit.agent && unit.agent->modified_stats.psi_energy < action.psiEnergySnapshot;
			break;
		case T::AttackBrainsucker:
			showing = static_cast<int>(unit.current_movement_state) == 5 ||
			          static_cast<int>(unit.current_body_state) == 4;
			break;
		case T::AttackSuicide:
			showing = false;
			break;
	}
	// The flag is only ever set here, never cleared, so it remembers an action that has stopped
	// showing.
	if (showing)
		action.executed = true;
	return showing;
}

bool namesItemNotCarried(const AIAction &action, const BattleUnit &unit)
{
	return action.item && (!unit.agent || action.item->ownerAgent.id != unit.agent.id);
}

bool isFinished(AIAction &action, const BattleUnit &unit)
{
	// This call must come before executed is read, since it may set the flag.
	if (inProgress(action, unit))
		return false;
	return action.executed;
}

bool inProgress(AIMovement &movement, const BattleUnit &unit)
{
	using T = AIMovement::Type;
	bool showing = false;
	const auto *m = firstMission(unit);
	switch (movement.type)
	{
		case T::Stop:
			// Stop shows while there is still a walk to end, the reverse of the moves in the
			// default case.
			showing = hasGotoMission(unit);
			break;
		case T::Turn:
			// The half tile added on each axis aims at the tile's centre: tile 7 becomes 7.5. The
			// facing towards it must equal the one the turn mission is heading for.
			showing = m && m->type == BattleUnitMission::Type::Turn &&
			          BattleUnitMission::getFacing(unit, Vec3<float>{movement.targetLocation.x + 0.5f,
			                                                         movement.targetLocation.y + 0.5f,
			                                                         movement.targetLocation.z + 0.5f}) ==
			              m->targetFacing;
			break;
		case T::ChangeStance:
			// Shows while either mode still differs. A unit already in the wanted stance never
			// shows, so this check does not set executed for it.
			showing = unit.movement_mode != movement.movementMode || unit.kneeling_mode != movement.kneelingMode;
			break;
		default:
			// The walk must be the front mission, and its goal may be one tile off on each axis:
			// for x 10, goals 9 to 11 match and 12 does not.
			showing = unit.movement_mode == movement.movementMode && unit.kneeling_mode == movement.kneelingMode &&
			          m && m->type == BattleUnitMission::Type::GotoLocation &&
			          std::abs(m->targetLocation.x - movement.targetLocation.x) <= 1 &&
			          std::abs(m->targetLocation.y - movement.targetLocation.y) <= 1 &&
			          std::abs(m->targetLocation.z - movement.targetLocation.z) <= 1;
			break;
	}
	if (showing)
		movement.executed = true;
	return showing;
}

bool isFinished(AIMovement &movement, const BattleUnit &unit)
{
	if (inProgress(movement, unit))
		return false;
	return movement.executed;
}

sp<AIMovement> makeAIMovement(AIMovement::Type type, Vec3<int> target, MovementMode mode, KneelingMode kneeling,
                              bool subordinate)
{
	// Each call makes a separate record. Progress is kept in the record itself, so units handed
	// the same one share its executed flag.
	auto m = std::make_shared<AIMovement>();
	m->type = type;
	m->targetLocation = target;
	m->movementMode = mode;
	m->kneelingMode = kneeling;
	m->subordinate = subordinate;
	return m;
}

} // namespace Vantorel
