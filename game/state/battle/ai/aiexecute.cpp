// The AI's decisions turned into the unit's orders: attacks, psionics, throws and movements.
#include "game/state/battle/ai/aiexecute.h"
#include "game/state/battle/ai/aidecision_checks.h"
#include "game/state/battle/ai/unitai_list.h"
#include "game/state/battle/ai/unitaihelper.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem_fire.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_attack.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"

namespace Vantorel
{

namespace
{
// A thrown grenade goes off within this range of its landing point.
constexpr float grenadeTriggerRange = 12.0f;

// Drops the fraction of each coordinate towards zero, as targetLocationOf does, so both give the
// same tile for a position.
Vec3<int> truncated(Vec3<float> p) { return {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)}; }

void throwGrenade(GameState &state, BattleUnit &unit, AIAction &action)
{
	if (!action.item || !action.targetUnit || !unit.agent || !state.current_battle || !state.current_battle->map)
		return;
	const Vec3<int> target = truncated(action.targetUnit->position);
	float velocityXY = 0.0f, velocityZ = 0.0f;
	// The arc search fills in both speeds, which the throw mission needs. Without an arc the
	// function ends here, before the grenade is primed.
	if (!findThrowArc(&unit, *state.current_battle->map, unit.agent->modified_stats.strength, action.item->getWeight(),
	                  unit.getThrownItemLocation(), target, velocityXY, velocityZ))
		return;
	// Priming waits until the unit has taken the mission, so a refused throw does not leave it
	// holding a primed grenade.
	if (!unit.addMission(state, BattleUnitMission::throwItem(unit, action.item, target, velocityXY, velocityZ)))
		return;
	const auto payload = action.item->getPayloadType();
	// Contact is the default, also for an item without a payload type; only a Boomeroid trigger
	// turns it off.
	const bool contact = !(payload && payload->trigger_type == TriggerType::Boomeroid);
	action.item->prime(contact, 0, grenadeTriggerRange);
}

void psiAttack(GameState &state, BattleUnit &unit, const AIAction &action, PsiStatus status)
{
	if (!action.item || !action.targetUnit)
		return;
	startAttackPsi(state, unit, action.targetUnit, status, action.item->type);
}
} // namespace

void executeAIAction(GameState &state, BattleUnit &unit, AIAction &action)
{
	using T = AIAction::Type;
	// Keeps a repeated think from giving the same order again while the attack still shows; the
	// call also marks the action as executed.
	if (inProgress(action, unit))
		return;
	// An item gone from the unit since the choice is no order: the next think chooses again.
	if (namesItemNotCarried(action, unit))
		return;
	if (action.item)
	{
		// The item has to be in the right hand before the switch below, because a weapon attack is
		// then ordered for that hand alone.
		UnitAIHelper::ensureItemInSlot(state, action.item, EquipmentSlotType::RightHand);
		if (action.type == T::AttackWeaponTile || action.type == T::AttackWeaponUnit)
		{
			// From here on the action relies on weaponStatus, so a later call neither moves the
			// weapon again nor checks who carries it. Grenade and psi actions keep their item,
			// which their orders below still need.
			action.item.reset();
			action.weaponStatus = WeaponStatus::FiringRightHand;
		}
	}
	switch (action.type)
	{
		case T::AttackWeaponTile:
			// An action that came without an item fires with the weaponStatus it already held.
			startAttackingTile(state, unit, targetLocationOf(action), action.weaponStatus, false);
			break;
		case T::AttackWeaponUnit:
			if (action.targetUnit)
				startAttacking(state, unit, *action.targetUnit, action.weaponStatus);
			break;
		case T::AttackGrenade:
			throwGrenade(state, unit, action);
			break;
		case T::AttackPsiPanic:
			psiAttack(state, unit, action, PsiStatus::Panic);
			break;
		case T::AttackPsiStun:
			psiAttack(state, unit, action, PsiStatus::Stun);
			break;
		case T::AttackPsiMC:
			psiAttack(state, unit, action, PsiStatus::Control);
			break;
		case T::AttackBrainsucker:
			// The leap onto the victim is the brainsuck mission's own.
			if (action.targetUnit)
				unit.addMission(state, BattleUnitMission::brainsuck(unit, action.targetUnit, 0));
			break;
		case T::AttackSuicide:
			unit.die(state, true);
			break;
	}
}

void executeAIMovement(GameState &state, BattleUnit &unit, AIMovement &movement)
{
	using T = AIMovement::Type;
	// A stop shows while the unit still walks and a stance change while its modes still differ,
	// which is what they are there to change: those two are skipped only once carried out.
	const bool showsBeforeDone = movement.type == T::Stop || movement.type == T::ChangeStance;
	// For a Stop or ChangeStance not yet executed, the && skips inProgress altogether. Calling it
	// would set executed on a walking unit before anything had been done to stop it.
	if (showsBeforeDone ? movement.executed && inProgress(movement, unit) : inProgress(movement, unit))
		return;
	// The modes are set before the mission is given, because inProgress counts a move as showing
	// only when both modes match the movement's.
	if (movement.type != T::Stop && movement.type != T::Turn)
	{
		unit.kneeling_mode = movement.kneelingMode;
		if (movement.movementMode != unit.movement_mode)
			unit.setMovementMode(movement.movementMode);
	}
	bool taken = false;
	switch (movement.type)
	{
		case T::Stop:
			// Walks are cut short rather than removed: each gets the tile of the unit's
			// goalPosition as its new target and loses its planned path. Other missions in the
			// queue stay untouched.
			for (auto &m : unit.missions)
			{
				if (!m || m->type != BattleUnitMission::Type::GotoLocation)
					continue;
				m->targetLocation = truncated(unit.goalPosition);
				m->currentPlannedPath.clear();
			}
			// Counts as taken even when no walk was queued, since a unit that is not walking has
			// nothing left to stop.
			taken = true;
			break;
		case T::Turn:
			taken = unit.addMission(state, BattleUnitMission::turn(unit, movement.targetLocation, false, true));
			break;
		case T::ChangeStance:
			// The modes were already set above, so no mission is needed.
			taken = true;
			break;
		case T::Retreat:
			taken = unit.addMission(
			    state, BattleUnitMission::gotoLocation(unit, movement.targetLocation, 0, true, true, 1, true));
			break;
		// These five give the same order; here their type makes no difference beyond the modes and
		// target they carry.
		case T::Patrol:
		case T::Advance:
		case T::Pursue:
		case T::GetInRange:
		case T::TakeCover:
			taken = unit.addMission(
			    state, BattleUnitMission::gotoLocation(unit, movement.targetLocation, 0, false, true, 20, false));
			break;
	}
	// A refused mission is not reported, so the unit's AI list does not hear of a movement that
	// never began.
	if (taken)
		notifyUnitAIListMovementExecuted(unit, movement);
}

void executeAIDecision(GameState &state, BattleUnit &unit, const AIDecision &decision)
{
	// The decision is const but the records it points to are not: carrying them out can set
	// executed and drop the weapon, which everyone holding the same records sees.
	if (decision.action)
		executeAIAction(state, unit, *decision.action);
	if (decision.movement)
		executeAIMovement(state, unit, *decision.movement);
}

} // namespace Vantorel
