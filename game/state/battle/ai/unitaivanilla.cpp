// The standard unit AI: what a unit of a computer-played side attacks, with what, and where it
// moves when it cannot attack.
#include "game/state/battle/ai/unitaivanilla.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include "framework/saturate.h"
#include "game/state/battle/ai/aidecision_checks.h"
#include "game/state/battle/ai/unitai_list.h"
#include "game/state/battle/ai/unitaihelper.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem_fire.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_attack.h"
#include "game/state/battle/battleunit_brainsucker.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include <algorithm>

namespace Vantorel
{

namespace
{
// Marks a position field of the AI's memory as holding no report. It is compared as a whole, so a
// field counts as empty only when all three coordinates are -1.
constexpr Vec3<int> none{-1, -1, -1};
constexpr uint64_t ticksPerSecond = 144;
constexpr float framesTicks = 8.0f;

bool isNone(Vec3<int> p) { return p == none; }

// The set is returned by reference, which is why the fallback is a static: a local would be gone
// by the time the caller loops over it. Callers get the empty set without a battle or when the
// owner has no entry yet, and find() keeps the lookup from adding one.
const std::set<StateRef<BattleUnit>> &ownerSeenEnemies(const GameState &state, const BattleUnit &unit)
{
	static const std::set<StateRef<BattleUnit>> empty;
	if (!state.current_battle)
		return empty;
	const auto &seen = state.current_battle->visibleEnemies;
	const auto it = seen.find(unit.owner);
	return it == seen.end() ? empty : it->second;
}

// The nearest (by the distance given; a strictly smaller one replaces the choice) of the enemies
// the unit's side sees that the filter takes, with its distance; an empty reference for none.
template <typename Filter, typename Distance>
std::pair<StateRef<BattleUnit>, float> nearestSeenEnemy(const GameState &state, const BattleUnit &unit, Filter filter,
                                                        Distance distance)
{
	StateRef<BattleUnit> target;
	float best = 0.0f;
	for (const auto &enemy : ownerSeenEnemies(state, unit))
	{
		// A reference that no longer resolves is skipped before the filter sees it, so filters may
		// take a real unit for granted.
		if (!enemy || !filter(*enemy))
			continue;
		const float d = distance(unit.position, enemy->position);
		// The first enemy accepted is taken whatever its distance, because best starts at 0 and
		// nothing would be below that. After it, only a strictly nearer one wins, so of equals the
		// first in set order stays.
		if (!target || d < best)
		{
			target = enemy;
			best = d;
		}
	}
	return {target, best};
}

// The cast cuts towards zero, so for coordinates of 0 and above it gives the tile containing the
// point: 5.9 becomes 5.
Vec3<int> tileOf(Vec3<float> p) { return {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)}; }

// Replaces best when the candidate is strictly better, so that of equals the first stays.
void consider(AIDecisionCandidate &best, AIDecisionCandidate candidate)
{
	if (candidate.priority > best.priority)
		best = std::move(candidate);
}

// Turns the helpers' "movement or nothing" into a candidate, so that callers can pass a null
// movement straight on. A real movement gets priority 0 and the standard movement delay.
AIDecisionCandidate movementCandidate(sp<AIMovement> movement)
{
	if (!movement)
		return emptyAIDecisionCandidate();
	AIDecisionCandidate c;
	c.decision.movement = std::move(movement);
	c.priority = 0.0f;
	c.reThinkDelay = UnitAIVanillaLogic::movementReThinkTicks;
	return c;
}

bool reThinkDue(const UnitAIVanilla &ai, uint64_t now)
{
	// A delay of 0 counts as due at once. Otherwise the think is due from the exact tick on: last
	// think at 1000 with a delay of 144 is due at 1144, not at 1143.
	return ai.ticksUntilReThink == 0 || now >= ai.ticksLastThink + ai.ticksUntilReThink;
}

// Rank of a weapon or grenade: its type's score, then damage.
bool ranksAbove(const AEquipmentType &a, const AEquipmentType &b)
{
	// Strict on both keys: two types equal in score and damage do not rank above each other, so a
	// search that replaces its choice only on true keeps the first item it met.
	if (a.score != b.score)
		return a.score > b.score;
	return a.damage > b.damage;
}

bool grenadeRanksAbove(const AEquipmentType &a, const AEquipmentType &b)
{
	// The numeric order of the trigger types decides between equal scores, before damage is looked
	// at; reordering that enumeration would change which grenade is picked.
	if (a.score != b.score)
		return a.score > b.score;
	if (a.trigger_type != b.trigger_type)
		return static_cast<int>(a.trigger_type) > static_cast<int>(b.trigger_type);
	return a.damage > b.damage;
}
} // namespace

// Estimates without touching the target. For example, damage 40 gives raw 60; if the modifier
// leaves it at 60 and the armour is 20, the result is 40. With armour 60 or more it is 0.
int UnitAIVanillaLogic::getExpectedDamage(const AEquipmentType &payload, int damage, const BattleUnit &target)
{
	if (!payload.damage_type || !target.agent || !target.agent->type)
		return 0;
	int armour = 0;
	StateRef<DamageModifier> modifier;
	// Worn leg armour replaces the agent type's own values entirely, both the armour number and
	// the damage modifier; the two are never added. The worn piece gives its own current armour
	// value, while the type's table counts as 0 when it has no entry for the legs.
	if (const auto legs = target.agent->getArmor(BodyPart::Legs); legs && legs->type)
	{
		armour = legs->armor;
		modifier = legs->type->damage_modifier;
	}
	else
	{
		const auto &table = target.agent->type->armor;
		const auto it = table.find(BodyPart::Legs);
		armour = it == table.end() ? 0 : it->second;
		modifier = target.agent->type->damage_modifier;
	}
	// In double, held to the int range: a damage from the data near the range must not overflow.
	// Read without a word: the estimate runs for every candidate at every think, and a missing
	// percentage is reported when the damage is dealt.
	const int raw = saturatedInt(damage * 1.5);
	const int dealt = payload.damage_type->modifiedDamage(raw, modifier).value_or(raw);
	// Subtracted in 64 bits, since both numbers come from data and their difference may leave the
	// int range.
	const int64_t expected = int64_t{dealt} - armour;
	return expected < 1 ? 0 : saturatedInt(expected);
}

// The movement towards the prey is part of every decision made here; the leap is added only once
// the prey is adjacent. Nearest means the straight-line distance, unlike the path estimate used by
// the suicide attack.
AIDecisionCandidate UnitAIVanillaLogic::getBrainsuckerDecision(GameState &state, const BattleUnit &unit)
{
	const auto [target, best] = nearestSeenEnemy(
	    state, unit, [&](const BattleUnit &enemy) { return !enemy.brainSucker && isBrainsuckerPrey(state, enemy); },
	    [](Vec3<float> a, Vec3<float> b) { return glm::length(a - b); });
	(void)best;
	if (!target)
		return emptyAIDecisionCandidate();
	AIDecisionCandidate c;
	c.decision.movement = makeAIMovement(AIMovement::Type::GetInRange, target->tilePosition(), MovementMode::Running,
	                                     KneelingMode::None, true);
	// Each axis is tested by itself, so diagonal neighbours count as adjacent: an offset of (1, 1,
	// 0) passes although its length is about 1.41.
	const Vec3<float> delta = glm::abs(unit.position - target->position);
	if (delta.x <= 1.0f && delta.y <= 1.0f && delta.z <= 1.0f)
	{
		auto action = std::make_shared<AIAction>();
		action->type = AIAction::Type::AttackBrainsucker;
		action->targetUnit = target;
		c.decision.action = action;
	}
	c.reThinkDelay = brainsuckerReThinkTicks;
	// Priority 0 lets an attack with any positive priority replace this one in getAttackDecision.
	c.priority = 0.0f;
	return c;
}

// Runs at the nearest enemy that is not flying and adds the attack itself only within
// suicideReach. By the path estimate two tiles straight ahead give 2 × (2 + 2) = 8, which is just
// in reach; an offset of (2, 1, 0) gives 2 × (2 + 3) = 10, so the unit only keeps running.
AIDecisionCandidate UnitAIVanillaLogic::getSuicideDecision(GameState &state, const BattleUnit &unit)
{
	const auto [target, best] = nearestSeenEnemy(
	    state, unit, [](const BattleUnit &enemy) { return enemy.current_body_state != BodyState::Flying; }, aiDistance);
	if (!target)
		return emptyAIDecisionCandidate();
	AIDecisionCandidate c;
	c.decision.movement = makeAIMovement(AIMovement::Type::GetInRange, tileOf(target->position), MovementMode::Running,
	                                     KneelingMode::None, true);
	if (best <= suicideReach)
	{
		auto action = std::make_shared<AIAction>();
		action->type = AIAction::Type::AttackSuicide;
		action->targetUnit = target;
		c.decision.action = action;
	}
	c.reThinkDelay = suicideReThinkTicks;
	c.priority = 0.0f;
	return c;
}

// Weighs one throw at one target: the expected damage to hostile units minus that to others, per
// second of throwing. The checks that need no loop over the units come first. A target beyond
// throwing range is not refused but turned into an approach with a lower priority.
AIDecisionCandidate UnitAIVanillaLogic::getGrenadeDecision(GameState &state, const BattleUnit &unit,
                                                           const sp<AEquipment> &grenade, StateRef<BattleUnit> target)
{
	if (!grenade || !grenade->type || !target || !unit.agent || !state.current_battle)
		return emptyAIDecisionCandidate();
	const auto payload = grenade->getPayloadType();
	if (!payload)
		return emptyAIDecisionCandidate();
	// A throw the time units do not cover is none the unit can make: chosen, it would be cancelled
	// at its first unpaid step and chosen again at the next think, over and over till the turn ends.
	if (!unit.canAffordTU(state, BattleUnitMission::throwTimeUnits(unit, tileOf(target->position))))
		return emptyAIDecisionCandidate();
	AIDecisionCandidate c;
	auto action = std::make_shared<AIAction>();
	action->type = AIAction::Type::AttackGrenade;
	action->item = grenade;
	action->targetUnit = target;
	c.decision.action = action;
	c.decision.movement = makeAIMovement(AIMovement::Type::Stop);

	// Both body transitions count, into the throwing stance and back out of it. A unit not
	// standing is charged double. With 18 frames in total that is 18 × 8 / 144 = 1 second standing
	// and 2 seconds otherwise. The lower bound of one frame keeps the later division by throwTime
	// finite.
	const int frames =
	    unit.getBodyAnimationFrames(BodyState::Throwing, BodyState::Standing, unit.current_hand_state, MovementState::None) +
	    unit.getBodyAnimationFrames(BodyState::Standing, BodyState::Throwing, unit.current_hand_state, MovementState::None);
	const float bodyFactor = unit.current_body_state == BodyState::Standing ? 1.0f : 2.0f;
	const float throwTime = std::max(frames, 1) * bodyFactor * framesTicks / ticksPerSecond;

	// A sum of expected damages (each up to the int range) over every unit: in 64 bits.
	int64_t score = 0;
	for (const auto &[id, other] : state.current_battle->units)
	{
		if (!other || other->isDead())
			continue;
		const float distance = aiDistance(unit.position, other->position);
		if (distance > grenadeBlastReach)
			continue;
		// The distance estimate gives 4 for one straight tile, so the factor 0.25 makes the
		// depletion rate a loss per tile. Damage 60 with rate 8 at an estimate of 8 leaves 60 - 16
		// = 44.
		const int blast = saturatedInt(payload->damage -
		                               payload->explosion_depletion_rate * static_cast<double>(distance) * 0.25);
		if (blast < 0)
			continue;
		const int expected = getExpectedDamage(*payload, blast, *other);
		// Only hostile owners add to the score. Neutral and friendly units count against the throw
		// with the same weight, and so does everybody when the thrower has no owner.
		if (unit.owner && unit.owner->isRelatedTo(other->owner) == Organisation::Relation::Hostile)
			score += expected;
		else
			score -= expected;
	}
	// Only a negative balance rejects the throw. A score of exactly 0 goes on with priority 0.
	if (score < 0)
		return emptyAIDecisionCandidate();
	c.priority = static_cast<float>(score) * 0.8f / throwTime;
	c.reThinkDelay = grenadeReThinkTicks;

	float velocityXY = 0.0f, velocityZ = 0.0f;
	const bool reachable =
	    state.current_battle->map &&
	    findThrowArc(&unit, *state.current_battle->map, unit.agent->modified_stats.strength, grenade->getWeight(),
	                 unit.getThrownItemLocation(), tileOf(target->position), velocityXY, velocityZ);
	// The two velocities are only needed to call the arc search; the answer used here is whether
	// an arc exists. Without one, or without a map, the action stays in the decision but the unit
	// runs closer, the delay grows to 1152 ticks and the priority is halved, for example from 80
	// to 40.
	if (!reachable)
	{
		c.decision.movement =
		    makeAIMovement(AIMovement::Type::GetInRange, tileOf(target->position), MovementMode::Running);
		c.reThinkDelay = grenadeOutOfReachReThinkTicks;
		c.priority /= 2.0f;
	}
	return c;
}

// Gives an action without a movement. The weights set the order between statuses of equal chance:
// a chance of 50 makes 6400 for control, 1600 for stun and 800 for panic.
AIDecisionCandidate UnitAIVanillaLogic::getPsiDecision(GameState &, const BattleUnit &unit, const sp<AEquipment> &item,
                                                       StateRef<BattleUnit> target, PsiStatus status)
{
	// Left without values on purpose of the switch below: each case that goes on sets both, and
	// the default returns before either is read.
	AIAction::Type type;
	float weight;
	switch (status)
	{
		case PsiStatus::Control:
			type = AIAction::Type::AttackPsiMC;
			weight = 64.0f;
			break;
		case PsiStatus::Panic:
			type = AIAction::Type::AttackPsiPanic;
			weight = 8.0f;
			break;
		case PsiStatus::Stun:
			type = AIAction::Type::AttackPsiStun;
			weight = 16.0f;
			break;
		default:
			LogError("Invalid psi attack state for getPsiDecision {0}", static_cast<int>(status));
			return emptyAIDecisionCandidate();
	}
	if (!item || !unit.agent)
		return emptyAIDecisionCandidate();
	const int chance = getPsiChanceForEquipment(unit, target, status, item->type);
	if (chance == 0)
		return emptyAIDecisionCandidate();
	AIDecisionCandidate c;
	auto action = std::make_shared<AIAction>();
	action->type = type;
	action->item = item;
	action->targetUnit = target;
	// When this decision is returned, think() stamps the unit's out-of-order think time because of
	// this flag.
	action->preventOutOfTurnReThink = true;
	action->psiEnergySnapshot = unit.agent->modified_stats.psi_energy;
	c.decision.action = action;
	c.priority = chance * 2.0f * weight;
	c.reThinkDelay = psiReThinkTicks;
	return c;
}

// Gives either a shot from where the unit stands, valued by damage, hit chance and rate of fire,
// or an approach when canAttackTarget answers NotFiring. The approach keeps the same action, so
// the decision still names its weapon and target.
AIDecisionCandidate UnitAIVanillaLogic::getWeaponDecision(GameState &state, BattleUnit &unit,
                                                          const sp<AEquipment> &weapon, StateRef<BattleUnit> target)
{
	if (!weapon || !weapon->type || !target)
		return emptyAIDecisionCandidate();
	const auto payload = weapon->getPayloadType();
	// The fire delay becomes a divisor below; at 0 the priority would be infinite or not a number.
	if (!payload || payload->fire_delay <= 0)
		return emptyAIDecisionCandidate();
	AIDecisionCandidate c;
	auto action = std::make_shared<AIAction>();
	action->type = AIAction::Type::AttackWeaponUnit;
	action->item = weapon;
	action->targetUnit = target;
	c.decision.action = action;
	c.decision.movement = makeAIMovement(AIMovement::Type::Stop, {0, 0, 0}, MovementMode::Walking);

	const int expected = getExpectedDamage(*payload, payload->damage, *target);
	// At least 1, because the approach priority divides by it.
	const float distance = std::max(aiDistance(unit.position, target->position), 1.0f);
	// The unit's own can-attack test, the weapon in its right hand (in turns it also asks whether
	// the time units cover the shot).
	if (canAttackTarget(state, unit, *target, weapon, nullptr) != WeaponStatus::NotFiring)
	{
		const int accuracy =
		    getAccuracy(*weapon, unit.target_body_state, unit.current_movement_state, unit.fire_aiming_mode, false);
		// Accuracy loses its full effect at a distance of 40. With accuracy 60 the chance at
		// distance 20 is 100 - 40 × 20 / 40 = 80. Poor accuracy far away would fall below zero, so
		// the chance is held at 1 or more.
		const float hitChance = std::max(100.0f - (100.0f - accuracy) * distance / 40.0f, 1.0f);
		// The aiming mode's numeric value is the divisor, so a higher value means faster fire: a
		// delay of 36 with value 2 gives 36 / 2 / 144 = 0.125 seconds. With 20 expected damage and
		// a hit chance of 80 the priority is then 20 × 80 / 0.125 = 12800.
		const float timePerShot =
		    static_cast<float>(payload->fire_delay) / static_cast<float>(unit.fire_aiming_mode) / ticksPerSecond;
		c.priority = expected * hitChance / timePerShot;
		// Drawn before the animation is checked, so the number of draws does not depend on the
		// unit's animations. A hit chance of 80 makes rolls 80 to 99 advance, one time in five, if
		// the unit can fire while moving.
		const auto roll = static_cast<float>(randomBelow(state.rng, 100));
		if (roll >= hitChance && unit.hasAnimation(unit.target_body_state, HandState::Firing, MovementState::Normal))
			c.decision.movement = makeAIMovement(AIMovement::Type::Advance, tileOf(target->position));
	}
	else
	{
		c.decision.movement =
		    makeAIMovement(AIMovement::Type::GetInRange, tileOf(target->position), MovementMode::Running);
		// Kept small so that a weapon able to fire now normally wins: 20 expected damage at
		// distance 20 gives 0.01.
		c.priority = expected / 100.0f / distance;
	}
	c.reThinkDelay = weaponReThinkTicks;
	return c;
}

// Sorts the agent's equipment first, then lets the candidates compete through consider(). The
// order of the calls matters twice: equals go to the earlier one, and each weapon that can fire
// draws from the generator, so changing the loops changes later random results.
AIDecisionCandidate UnitAIVanillaLogic::getAttackDecision(GameState &state, UnitAIVanilla &ai, BattleUnit &unit)
{
	AIDecisionCandidate best = emptyAIDecisionCandidate();
	if (!unit.agent)
		return best;
	std::vector<sp<AEquipment>> weapons;
	sp<AEquipment> grenade, psiAmp;
	bool brainsucker = false, suicide = false;
	for (const auto &item : unit.agent->equipment)
	{
		if (!item || !item->type)
			continue;
		// The brainsucker's built-in weapon is its leap, not a gun.
		if (item->type->isBrainsucker())
		{
			brainsucker = true;
			continue;
		}
		switch (item->type->type)
		{
			case AEquipmentType::Type::Weapon:
				// A weapon the unit's body cannot raise is none it can fire.
				if (item->canFire(state) && canAimWeapons(unit))
					weapons.push_back(item);
				break;
			case AEquipmentType::Type::Grenade:
				// Only the best usable grenade competes; every usable weapon is tried against
				// every enemy instead.
				if (item->canBeUsed(state) && (!grenade || grenadeRanksAbove(*item->type, *grenade->type)))
					grenade = item;
				break;
			case AEquipmentType::Type::MindBender:
				// The first amplifier is taken, and none while the unit is already engaged in a
				// psionic attack.
				if (!psiAmp && unit.psiStatus == PsiStatus::NotEngaged)
					psiAmp = item;
				break;
			case AEquipmentType::Type::Brainsucker:
				brainsucker = true;
				break;
			case AEquipmentType::Type::Popper:
				suicide = true;
				break;
			default:
				break;
		}
	}
	if (brainsucker)
		consider(best, getBrainsuckerDecision(state, unit));
	if (suicide)
		consider(best, getSuicideDecision(state, unit));
	// Grenades need an enemy this unit sees itself. Psionic and weapon attacks below use what the
	// whole side sees.
	if (grenade)
		for (const auto &enemy : unit.visibleEnemies)
			consider(best, getGrenadeDecision(state, unit, grenade, enemy));
	const auto &enemies = ownerSeenEnemies(state, unit);
	if (psiAmp)
		for (const auto &enemy : enemies)
			for (const auto status : {PsiStatus::Control, PsiStatus::Panic, PsiStatus::Stun})
				consider(best, getPsiDecision(state, unit, psiAmp, enemy, status));
	for (const auto &weapon : weapons)
		for (const auto &enemy : enemies)
			consider(best, getWeaponDecision(state, unit, weapon, enemy));
	if (best.decision.isEmpty())
	{
		if (!unit.visibleEnemies.empty())
		{
			// Holds no value until nearestVisibleEnemy returns true, so it must not be read
			// outside that branch.
			Vec3<int> threat;
			if (UnitAIHelper::nearestVisibleEnemy(unit, threat))
				return movementCandidate(UnitAIHelper::getTakeCoverMovement(state, unit, threat));
			return best;
		}
		return getMovementWithoutEnemies(state, ai, unit);
	}
	return best;
}

// Tries the movements in order of urgency: stay on the way to cover, take cover from an attacker,
// go where an enemy was last seen, then turn or patrol. A helper that answers nothing lets the
// next one try.
AIDecisionCandidate UnitAIVanillaLogic::getMovementWithoutEnemies(GameState &state, UnitAIVanilla &ai,
                                                                  BattleUnit &unit)
{
	const auto &last = ai.lastDecision.movement;
	// An empty candidate gives no new order, so the go-to mission already carrying the unit to
	// cover is not replaced.
	if (last && last->type == AIMovement::Type::TakeCover && hasGotoMission(unit))
		return emptyAIDecisionCandidate();
	if (!isNone(ai.flagLastAttackerPosition))
		if (auto m = UnitAIHelper::getTakeCoverMovement(state, unit, ai.flagLastAttackerPosition))
			return movementCandidate(m);
	if (!isNone(ai.flagLastSeenPosition))
	{
		if (auto m = UnitAIHelper::getMoveTowardsMovement(unit, ai.flagLastSeenPosition))
			return movementCandidate(m);
		if (hasGotoMission(unit))
			return emptyAIDecisionCandidate();
	}
	// A turn is chosen only for a known attacker from whom no cover movement was found. If the
	// unit is already turning, it tries to patrol instead of ordering the turn again.
	const bool turning = !unit.missions.empty() && unit.missions.front()->type == BattleUnitMission::Type::Turn;
	if (isNone(ai.flagLastAttackerPosition) || turning)
		return movementCandidate(UnitAIHelper::getPatrolMovement(state, unit));
	return movementCandidate(UnitAIHelper::getTurnMovement(unit, ai.flagLastAttackerPosition));
}

// Works in three stages: drop the parts of the last decision that are finished or impossible, keep
// the rest if nothing calls for a change, else choose anew. Dropping must come first, since the
// keep test asks whether anything is left. The resets act on the stored decision itself through
// the reference.
AIDecision UnitAIVanillaLogic::thinkInternal(GameState &state, UnitAIVanilla &ai, BattleUnit &unit)
{
	switch (unit.getAIType())
	{
		case AIType::PanicFreeze:
		case AIType::PanicRun:
		case AIType::Berserk:
			LogError("Calling UnitAIVanilla on panic/berserk unit!?");
			return {};
		case AIType::None:
		case AIType::Civilian:
			return {};
		case AIType::Loner:
		case AIType::Group:
			break;
	}
	const uint64_t now = state.gameTime.getTicks();
	auto &last = ai.lastDecision;
	// A subordinate movement exists for its action and goes with it. The next block handles the
	// other direction: a finished subordinate movement takes along an action that is not in
	// progress, while an action under way stays.
	if (last.action && isFinished(*last.action, unit))
	{
		last.action.reset();
		if (last.movement && last.movement->subordinate)
			last.movement.reset();
	}
	if (last.movement && isFinished(*last.movement, unit))
	{
		if (last.movement->subordinate && last.action && !inProgress(*last.action, unit))
			last.action.reset();
		last.movement.reset();
	}
	// A target that no longer resolves (a patched save) is gone as well; it is never followed.
	if (last.action && !last.action->targetUnit.id.empty() &&
	    (!last.action->targetUnit || !last.action->targetUnit->isConscious()))
		last.action.reset();
	// An item the unit no longer carries (a grenade thrown so quickly that no think saw the throw
	// in progress) is no action to keep.
	if (last.action && namesItemNotCarried(*last.action, unit))
		last.action.reset();
	// Returns before the reports and the timer are touched, so nothing disturbs the throw and the
	// reports wait for a later think.
	if (!unit.missions.empty() && unit.missions.front()->type == BattleUnitMission::Type::ThrowItem)
		return {};

	const bool seesEnemy = !unit.visibleEnemies.empty();
	const auto lastMovementIs = [&](AIMovement::Type t) { return last.movement && last.movement->type == t; };
	// All conditions must hold. An expired delay ends the decision, and so does a known attacker
	// unless the unit is getting in range. A unit that sees an enemy must be attacking or have
	// something left to do. One that sees none gives way to a last-seen position, unless it is
	// getting in range or retreating.
	const bool keep =
	    (ai.ticksUntilReThink == 0 || now < ai.ticksLastThink + ai.ticksUntilReThink) &&
	    (!ai.flagEnemySpotted || ai.ticksUntilReThink != 0) &&
	    (isNone(ai.flagLastAttackerPosition) || lastMovementIs(AIMovement::Type::GetInRange)) &&
	    (!seesEnemy || isAttacking(unit) || !last.isEmpty()) &&
	    (seesEnemy || isNone(ai.flagLastSeenPosition) || lastMovementIs(AIMovement::Type::GetInRange) ||
	     lastMovementIs(AIMovement::Type::Retreat));
	// Kept decisions do not restart the timer or clear the flags, so the delay still runs from the
	// original choice and an ignored report can take effect later.
	if (keep)
		return last;

	AIDecisionCandidate candidate;
	if (ownerSeenEnemies(state, unit).empty())
		candidate = getMovementWithoutEnemies(state, ai, unit);
	else if (!isNone(ai.flagLastAttackerPosition))
	{
		// The order depends on the helpers' refusals: patrol answers nothing once the unit itself
		// sees an enemy or is already moving, which leaves cover and then turning. An attack is
		// weighed only when all three fail and the delay is over.
		sp<AIMovement> m = UnitAIHelper::getPatrolMovement(state, unit);
		if (!m)
			m = UnitAIHelper::getTakeCoverMovement(state, unit, ai.flagLastAttackerPosition);
		if (!m)
			m = UnitAIHelper::getTurnMovement(unit, ai.flagLastAttackerPosition);
		if (m)
			candidate = movementCandidate(m);
		else if (!reThinkDue(ai, now))
			candidate = emptyAIDecisionCandidate();
		else
			candidate = getAttackDecision(state, ai, unit);
	}
	else
		candidate = getAttackDecision(state, ai, unit);

	// The reports are used up by the choice just made, even when it is empty; left standing, they
	// would force a new choice at the next think.
	last = candidate.decision;
	ai.flagEnemySpotted = false;
	ai.flagLastSeenPosition = none;
	ai.flagLastAttackerPosition = none;
	// The timer is left as it was, so finding nothing to do does not start a new wait.
	if (candidate.decision.isEmpty())
		return {};
	ai.ticksLastThink = now;
	ai.ticksUntilReThink = candidate.reThinkDelay;
	return candidate.decision;
}

// Copies fresh reports into the flags, decides, then runs the upkeep. The upkeep must come last:
// it clears the raw reports and looks at the decision just stored to see which hand is in use.
std::pair<AIDecision, bool> UnitAIVanillaLogic::think(GameState &state, UnitAIVanilla &ai, BattleUnit &unit,
                                                      bool interrupt)
{
	const auto &battle = state.current_battle;
	if (!battle)
		return {AIDecision{}, false};
	const bool playersUnit =
	    unit.owner == battle->currentPlayer && !UnitAITestSwitches::computerPlaysEverySide;
	if (playersUnit || interrupt || (battle->hotseat && unit.owner != state.getCivilian()))
		return {AIDecision{}, false};
	// Raised only when the previous upkeep had no sighting to pass on, so an enemy that stays in
	// view does not count as newly spotted at each think.
	if (!unit.visibleEnemies.empty() && !ai.enemySpottedPrevious)
		ai.flagEnemySpotted = ai.enemySpotted;
	// Copied only when there is a report, so that an earlier flag not yet acted on is not wiped by
	// a think without news.
	if (!isNone(ai.lastSeenEnemyPosition))
		ai.flagLastSeenPosition = ai.lastSeenEnemyPosition;
	if (!isNone(ai.attackerPosition))
		ai.flagLastAttackerPosition = ai.attackerPosition;
	AIDecision decision = thinkInternal(state, ai, unit);
	routine(state, ai, unit);
	if (!decision.isEmpty())
	{
		ai.lastDecision = decision;
		if (decision.action && decision.action->preventOutOfTurnReThink)
			unit.aiList.ticksLastOutOfOrderThink = state.gameTime.getTicks();
	}
	return {decision, false};
}

void UnitAIVanillaLogic::routine(GameState &state, UnitAIVanilla &ai, BattleUnit &unit)
{
	if (unit.agent && unit.isConscious())
	{
		auto agent = unit.agent.getSp();
		// A copy, so that the loop stays valid if loading ammunition changes the agent's equipment
		// list.
		const auto items = agent->equipment;
		for (const auto &item : items)
			if (item && item->needsReload())
				item->loadAmmo(state);
		if (auto cloak = agent->getFirstItemByType(AEquipmentType::Type::CloakingField);
		    cloak && cloak->equippedSlotType != EquipmentSlotType::LeftHand)
			UnitAIHelper::ensureItemInSlot(state, cloak, EquipmentSlotType::LeftHand);
		// While the current action uses the item in the right hand, the weapon swap below is
		// skipped; otherwise it could take that item away in the middle of the action.
		const bool actionUsesRightHand =
		    ai.lastDecision.action && ai.lastDecision.action->item &&
		    ai.lastDecision.action->item == agent->getFirstItemInSlot(EquipmentSlotType::RightHand);
		if (!actionUsesRightHand)
		{
			sp<AEquipment> best;
			for (const auto &item : agent->equipment)
				if (item && item->type && item->type->type == AEquipmentType::Type::Weapon &&
				    (!best || ranksAbove(*item->type, *best->type)))
					best = item;
			// The move is made after the search loop, because it changes the equipment being
			// searched.
			if (best && agent->getFirstItemInSlot(EquipmentSlotType::RightHand) != best)
				UnitAIHelper::ensureItemInSlot(state, best, EquipmentSlotType::RightHand);
		}
		unit.setFirePermissionMode(BattleUnit::FirePermissionMode::AtWill);
		unit.setBehaviorMode(BattleUnit::BehaviorMode::Aggressive);
	}
	// Done for unconscious units too, so old reports do not survive until they wake. The sighting
	// must be passed to enemySpottedPrevious before it is cleared.
	ai.attackerPosition = none;
	ai.lastSeenEnemyPosition = none;
	ai.enemySpottedPrevious = ai.enemySpotted;
	ai.enemySpotted = false;
}

void UnitAIVanillaLogic::reset(GameState &state, UnitAIVanilla &ai)
{
	ai.lastDecision = {};
	ai.ticksLastThink = state.gameTime.getTicks();
	// With a delay of 0 the keep test in thinkInternal finds no expired timer, so after a reset a
	// new choice waits for a visible enemy or a report.
	ai.ticksUntilReThink = 0;
	ai.enemySpotted = false;
	ai.flagEnemySpotted = false;
	ai.attackerPosition = none;
	ai.lastSeenEnemyPosition = none;
	ai.flagLastSeenPosition = none;
	ai.flagLastAttackerPosition = none;
}

// Compares by content, since the caller may hold another object than the stored one. If the
// decision has changed in the meantime, the fields differ and the new movement is not marked by a
// late notice.
void UnitAIVanillaLogic::notifyMovementExecuted(UnitAIVanilla &ai, const AIMovement &movement)
{
	const auto &m = ai.lastDecision.movement;
	if (m && m->type == movement.type && m->targetLocation == movement.targetLocation &&
	    m->movementMode == movement.movementMode && m->kneelingMode == movement.kneelingMode)
		m->executed = true;
}

} // namespace Vantorel
