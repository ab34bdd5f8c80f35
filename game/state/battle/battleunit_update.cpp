// A battle unit's tick: equipment, the front mission, body, hand, movement and turning
// animations driven by four tick budgets, walking between tiles, then attacking and AI.
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "game/state/battle/ai/aiexecute.h"
#include "game/state/battle/ai/unitai_list.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_detail.h"
#include "game/state/battle/battleunit_wounds.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{
// Passes of the budget loop in one tick. Each pass that changes a budget spends ticks of it, so
// a loop still changing budgets after this many passes is a fault: logged, and the tick ends.
constexpr int maxBudgetPasses = 256;
// Arrivals handled in one movement step (each takes the next path node).
constexpr int maxArrivalsPerStep = 64;

// A unit lying Downed and no longer out cold (alive, its stun below its health) gets up: into the
// first of standing, flying, kneeling and lying prone that its body allows, by an animated body
// change, its AI starting afresh. A unit that cannot leave its current missions (a drop still
// under way) or whose body allows none of these stays down and tries again at the next step.
void tryToRise(GameState &state, BattleUnit &u)
{
	if (u.current_body_state != BodyState::Downed || u.target_body_state != BodyState::Downed || u.isDead() ||
	    u.isUnconscious() || u.falling)
		return;
	BodyState up = BodyState::Downed;
	for (BodyState candidate : {BodyState::Standing, BodyState::Flying, BodyState::Kneeling})
		if (u.isBodyStateAllowed(candidate))
		{
			up = candidate;
			break;
		}
	if (up == BodyState::Downed && !u.isLarge() && u.canProne(state, u.tilePosition(), u.facing))
		up = BodyState::Prone;
	if (up == BodyState::Downed)
		return;
	if (!u.addMission(state, BattleUnitMission::changeStance(u, up)))
		return;
	u.aiList.reset(state, u);
}

} // namespace

int BattleUnit::getSpeedFactor() const
{
	const int speed = agent ? agent->modified_stats.speed : 0;
	return std::clamp((speed + 4) / 8, 5, 14);
}

void BattleUnit::update(GameState &state, unsigned int ticks)
{
	body_animation_ticks_static += ticks;
	if (destroyed || retreated)
		return;

	// Equipment: shields recharge one at a time, every other item always runs.
	if (agent)
	{
		const auto items = agent->equipment;
		bool shieldCharged = false;
		for (const auto &item : items)
		{
			if (!item)
				continue;
			const bool chargingShield = item->type && item->type->type == AEquipmentType::Type::DisruptorShield &&
			                            item->getPayloadType() && item->ammo < item->getPayloadType()->max_ammo;
			if (chargingShield)
			{
				if (shieldCharged)
					continue;
				shieldCharged = true;
			}
			item->update(state, ticks);
		}
	}

	if (!missions.empty())
		missions.front()->update(state, *this, ticks, false);

	if (BattleUnitDetail::realTime(state))
	{
		updateFire(state, ticks);
		updateWounds(state, *this, ticks);
		updateRegen(state, ticks);
	}
	updateCloak(state, ticks);
	// The last seen enemy position told to the AI list is the AI's notice (its list's own step).

	updateIdling(state);
	updateAmbientSounds(state, ticks);

	const bool wasUsingLift = usingLift;
	usingLift = false;

	unsigned int moveTicks = ticks * static_cast<unsigned int>(getSpeedFactor()) * 360;
	unsigned int bodyTicks = ticks;
	unsigned int handTicks = isConscious() ? ticks : 0;
	unsigned int turnTicks = handTicks;

	for (int pass = 0;; pass++)
	{
		if (pass >= maxBudgetPasses)
		{
			LogError("Unit {0} still changing after {1} passes of its tick", id, pass);
			break;
		}
		const unsigned int before[4] = {moveTicks, bodyTicks, handTicks, turnTicks};
		if (destroyed)
			return;
		if (retreated)
			break;
		checkInitialFalling(state);

		// Body.
		if (bodyTicks > 0)
		{
			if (bodyTicks < body_animation_ticks_remaining)
			{
				body_animation_ticks_remaining -= bodyTicks;
				bodyTicks = 0;
			}
			else
			{
				if (body_animation_ticks_remaining > 0)
				{
					bodyTicks -= body_animation_ticks_remaining;
					body_animation_ticks_remaining = 0;
					setBodyState(state, target_body_state);
				}
				popFinishedMissions(state);
				if (!retreated && firing_animation_ticks_remaining == 0 &&
				    (hand_animation_ticks_remaining == 0 || target_hand_state == HandState::Aiming) &&
				    !missions.empty())
				{
					BodyState next = current_body_state;
					if (missions.front()->getNextBodyState(state, *this, next))
						beginBodyStateChange(state, next);
				}
			}
		}

		// Hands.
		if (handTicks > 0 && !retreated)
		{
			if (firing_animation_ticks_remaining > 0)
			{
				if (handTicks >= firing_animation_ticks_remaining)
				{
					handTicks -= firing_animation_ticks_remaining;
					firing_animation_ticks_remaining = 0;
					const bool proneMoving =
					    current_body_state == BodyState::Prone && current_movement_state != MovementState::None;
					const bool settled = hand_animation_ticks_remaining == 0 && body_animation_ticks_remaining == 0;
					const bool mayAim = agent && agent->type && agent->type->bodyType &&
					                    agent->type->bodyType->allowed_fire_movement_states.contains(
					                        current_movement_state);
					if (settled && target_hand_state != HandState::Aiming && mayAim &&
					    current_body_state != BodyState::Throwing && current_body_state != BodyState::Jumping &&
					    !proneMoving)
						setHandState(HandState::Aiming);
					else
						setHandState(HandState::AtEase);
				}
				else
				{
					firing_animation_ticks_remaining -= handTicks;
					handTicks = 0;
				}
			}
			else if (hand_animation_ticks_remaining > 0)
			{
				if (handTicks >= hand_animation_ticks_remaining)
				{
					handTicks -= hand_animation_ticks_remaining;
					hand_animation_ticks_remaining = 0;
					setHandState(target_hand_state);
				}
				else
				{
					hand_animation_ticks_remaining -= handTicks;
					handTicks = 0;
				}
			}
		}

		updateMovement(state, moveTicks, wasUsingLift);

		// Turning.
		if (turnTicks > 0 && !retreated)
		{
			if (firing_animation_ticks_remaining > 0)
				turnTicks = turnTicks > firing_animation_ticks_remaining ? turnTicks - firing_animation_ticks_remaining : 0;
			if (turnTicks > 0)
			{
				if (turnTicks < turning_animation_ticks_remaining)
				{
					turning_animation_ticks_remaining -= turnTicks;
					turnTicks = 0;
				}
				else
				{
					turnTicks -= turning_animation_ticks_remaining;
					if (turning_animation_ticks_remaining > 0)
					{
						turning_animation_ticks_remaining = 0;
						setFacing(state, goalFacing);
					}
					popFinishedMissions(state);
					Vec2<int> next = facing;
					if (!retreated && !missions.empty() && missions.front()->getNextFacing(state, *this, next))
					{
						if (current_movement_state == MovementState::Brainsuck)
							setFacing(state, next);
						else
						{
							goalFacing = next;
							turning_animation_ticks_remaining = 8;
						}
					}
				}
			}
		}

		updateDisplayedItem(state);
		if (destroyed)
			return;
		if (retreated)
			break;
		if (before[0] == moveTicks && before[1] == bodyTicks && before[2] == handTicks && before[3] == turnTicks)
			break;
	}

	if (destroyed || retreated)
		return;
	if (isConscious())
		triggerBrainsuckerPods(state);
	updateAttacking(state, ticks);
	// Panics strike only a unit that is awake and acts for its own side (not one under another
	// side's control), and in turns only on its side's turn.
	if (isConscious() && agent && owner == agent->owner &&
	    (BattleUnitDetail::realTime(state) || owner == state.current_battle->currentActiveOrganisation))
		updateMorale(state, ticks);
	updateAI(state, ticks);
	updateBrainsucker(state, ticks);
}

void BattleUnit::updateMovement(GameState &state, unsigned int &moveTicksRemaining, bool wasUsingLift)
{
	if (retreated || moveTicksRemaining == 0)
		return;
	if (current_body_state != BodyState::Flying)
		flyingSpeedModifier = 0;
	if (falling)
	{
		updateMovementFalling(state, moveTicksRemaining);
		return;
	}
	if (current_movement_state != MovementState::Brainsuck)
	{
		if (current_movement_state != MovementState::None && current_body_state == BodyState::Jumping &&
		    body_animation_ticks_remaining == 0)
			updateMovementJumping(state, moveTicksRemaining);
		else
			updateMovementNormal(state, moveTicksRemaining, wasUsingLift);
		return;
	}
	Vec3<float> next;
	if (!missions.empty() && missions.front()->type == BattleUnitMission::Type::Brainsuck &&
	    missions.front()->getNextDestination(state, *this, next))
	{
		movement_ticks_passed += moveTicksRemaining / 360;
		moveTicksRemaining = 0;
		setPosition(state, next);
		atGoal = true;
		return;
	}
	resetGoal();
	if (target_body_state == BodyState::Jumping)
		target_body_state = BodyState::Standing;
	setMovementState(MovementState::None);
	startFalling(state);
}

void BattleUnit::handleArrival(GameState &state)
{
	for (int round = 0; round < maxArrivalsPerStep; round++)
	{
		atGoal = true;
		Vec3<float> next;
		if (!missions.empty() && missions.front()->getNextDestination(state, *this, next))
		{
			goalPosition = next;
			atGoal = position == goalPosition;
			if (!atGoal)
			{
				startMoving(state);
				return;
			}
			continue;
		}
		setMovementState(MovementState::None);
		if (!missions.empty())
			missions.front()->update(state, *this, 0, true);
		popFinishedMissions(state);
		return;
	}
	LogError("Unit {0} arrived {1} times in one step", id, maxArrivalsPerStep);
}

namespace
{
// Footsteps for `moved` movement units, scaled by the facing: one sound each time the count of
// 384-unit steps changes, none while flying, brainsucking, jumping or on a lift, and every second
// one when running.
void playFootsteps(GameState &state, BattleUnit &u, unsigned int moved)
{
	if (u.usingLift)
		return;
	unsigned int scaled;
	if (u.facing.x == u.facing.y)
		scaled = moved * 100 / 150;
	else if ((u.facing.x == 0) != (u.facing.y == 0))
		scaled = moved;
	else
		scaled = moved * 141 / 150;
	const unsigned int stepsBefore = u.movement_ticks_passed / 384;
	u.movement_ticks_passed += scaled;
	const unsigned int steps = u.movement_ticks_passed / 384;
	if (steps == stepsBefore || u.target_body_state == BodyState::Jumping || u.current_body_state == BodyState::Jumping)
		return;
	u.movement_sounds_played = steps;
	if (u.current_body_state == BodyState::Flying || u.current_movement_state == MovementState::Brainsuck)
		return;
	if (u.current_movement_state == MovementState::Running && steps % 2 == 0)
		return;
	const Tile *tile = u.getTile();
	const auto &samples = state.battle_common_sample_list;
	if (u.agent && u.agent->type && !u.agent->type->walkSfx.empty())
	{
		const auto &walk = u.agent->type->walkSfx;
		state.playSample(walk[steps % walk.size()], u.position, 1.0f);
	}
	else if (tile && tile->walkSounds && samples)
	{
		const auto index = static_cast<size_t>(tile->walkSounds->sfxIndex);
		if (index < samples->walkSounds.size() && !samples->walkSounds[index].empty())
		{
			const auto &list = samples->walkSounds[index];
			state.playSample(list[steps % list.size()], u.position, 1.0f);
		}
	}
}
} // namespace

void BattleUnit::updateMovementNormal(GameState &state, unsigned int &moveTicksRemaining, bool wasUsingLift)
{
	if (current_movement_state == MovementState::None)
	{
		if (position == goalPosition)
		{
			const Tile *tile = getTile();
			if (tile)
				goalPosition = tile->getRestingPosition(isLarge());
			if (position == goalPosition)
				handleArrival(state);
			else
				atGoal = false;
		}
		return;
	}
	const unsigned int speedPercent =
	    current_body_state == BodyState::Flying ? std::max(1u, flyingSpeedModifier) : 100u;
	const Vec3<float> diff = goalPosition - position;
	const float dx = diff.x * 24 * 32, dy = diff.y * 24 * 32, dz = diff.z * 20 * 32;
	const unsigned int distance = static_cast<unsigned int>(std::ceil(std::sqrt(dx * dx + dy * dy + dz * dz)));
	unsigned int cost;
	if (target_body_state == BodyState::Jumping)
		cost = static_cast<unsigned int>(getSpeedFactor()) * 24;
	else if (current_movement_state == MovementState::Running)
		cost = 180;
	else if (current_body_state == BodyState::Prone)
		cost = 540;
	else
		cost = 360;

	if (distance > 0 && current_body_state != BodyState::Flying && diff.x == 0 && diff.y == 0)
	{
		const Tile *tile = getTile();
		if (tile && tile->hasLift)
		{
			usingLift = true;
			movement_ticks_passed = 0;
			if (!wasUsingLift && Options::gravliftSoundsOption.get() && state.battle_common_sample_list &&
			    state.battle_common_sample_list->gravlift)
				state.playSample(state.battle_common_sample_list->gravlift, position, 0.25f);
		}
	}

	if (static_cast<uint64_t>(moveTicksRemaining) * speedPercent < static_cast<uint64_t>(distance) * cost * 100)
	{
		if (flyingSpeedModifier < 100)
			flyingSpeedModifier = std::min(100u, flyingSpeedModifier + moveTicksRemaining / cost / 2);
		const unsigned int moved = (moveTicksRemaining / cost) * speedPercent / 100;
		// Movement units are 1/32 of a voxel: 24 × 32 to a tile across, 20 × 32 up.
		const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
		const float f = static_cast<float>(moved) / length;
		setPosition(state, position + Vec3<float>{dx * f / (24 * 32), dy * f / (24 * 32), dz * f / (20 * 32)});
		moveTicksRemaining %= cost;
		atGoal = false;
		playFootsteps(state, *this, moved);
	}
	else
	{
		if (flyingSpeedModifier < 100)
			flyingSpeedModifier = std::min(100u, flyingSpeedModifier + distance / 2);
		// The arrival costs the distance at the full rate, whatever the flying speed.
		moveTicksRemaining -= distance * cost;
		setPosition(state, goalPosition);
		// The last stretch's footsteps before the arrival settles the movement state.
		playFootsteps(state, *this, distance);
		handleArrival(state);
	}

}

void BattleUnit::updateAI(GameState &state, unsigned int ticks)
{
	(void)ticks;
	// The AI hears of the enemy it sees: its target while the side still sees it, else the
	// first it sees.
	if (!visibleEnemies.empty())
	{
		StateRef<BattleUnit> seen = *visibleEnemies.begin();
		if (targetUnit && state.current_battle)
		{
			const auto &sideSees = state.current_battle->visibleEnemies;
			const auto it = sideSees.find(owner);
			if (it != sideSees.end() && it->second.count(targetUnit))
				seen = targetUnit;
		}
		if (seen)
			notifyUnitAIListEnemySpotted(*this, seen->tilePosition());
	}
	if (!isConscious())
		return;
	UString aiName;
	const AIDecision decision = thinkUnitAIList(state, *this, false, &aiName);
	if (decision.isEmpty())
		return;
	LogWarning("AI {0} for unit {1} decided to {2}", aiName, id, decision.getName());
	executeAIDecision(state, *this, decision);
}

void BattleUnit::updateIdling(GameState &state)
{
	(void)state;
	if (!missions.empty())
		return;
	if (turning_animation_ticks_remaining > 0)
	{
		LogError("Unit {0} ({1}) turning without a mission, wtf?", id, agent ? agent->name : UString{});
		turning_animation_ticks_remaining = 0;
		facing = goalFacing;
	}
	if (body_animation_ticks_remaining > 0 && current_body_state != BodyState::Downed &&
	    target_body_state != BodyState::Downed && target_body_state != BodyState::Dead)
	{
		LogError("Unit {0} ({1}) changing body state without a mission, wtf?", id, agent ? agent->name : UString{});
	}
	if (current_movement_state != MovementState::None && atGoal)
		setMovementState(MovementState::None);
}

void BattleUnit::updateAmbientSounds(GameState &state, unsigned int ticks)
{
	if (!isConscious() || !agent || !agent->type || agent->type->crySfx.empty())
		return;
	if (state.current_battle && owner == state.current_battle->currentPlayer)
		return;
	if (ticksUntillNextCry > static_cast<int>(ticks))
	{
		ticksUntillNextCry -= static_cast<int>(ticks);
		return;
	}
	ticksUntillNextCry = 1152 + randBoundsExclusive<int>(state.rng, 0, 2305);
	state.playSample(pickRandom(state.rng, agent->type->crySfx), position, 1.0f);
}

void BattleUnit::updateDisplayedItem(GameState &state)
{
	if (!agent)
		return;
	const auto right = agent->getFirstItemInSlot(EquipmentSlotType::RightHand);
	const auto left = agent->getFirstItemInSlot(EquipmentSlotType::LeftHand);
	(void)state;
	if (right && right->type)
		displayedItem = right->type;
	else if (left && left->type)
		displayedItem = left->type;
	else
		displayedItem.clear();
}

void BattleUnit::updateRegen(GameState &state, unsigned int ticks)
{
	regenTicksAccumulated += ticks;
	while (regenTicksAccumulated >= 144)
	{
		regenTicksAccumulated -= 144;
		BattleUnitDetail::recoverFromStun(state, *this, 1);
		if (!agent || !BattleUnitDetail::realTime(state) || !isStatic())
			continue;
		const int max = agent->current_stats.stamina;
		const int gain = max < 1280 ? 10 : max < 1920 ? 20 : 30;
		agent->modified_stats.stamina = std::min(max, agent->modified_stats.stamina + gain);
	}
}

// A brainsucker on the unit's head: the link lasts only while that sucker, alive and in the
// battle, is at work on this unit (its front mission a Brainsuck on it); a sucker that died, left
// or let go frees the unit, so another may take hold later.
void BattleUnit::updateBrainsucker(GameState &state, unsigned int)
{
	if (!brainSucker)
		return;
	const BattleUnit *sucker = nullptr;
	if (const auto &battle = state.current_battle)
	{
		const auto found = battle->units.find(brainSucker.id);
		if (found != battle->units.end())
			sucker = found->second.get();
	}
	const bool holding = sucker && !sucker->isDead() && !sucker->destroyed && !sucker->retreated &&
	                     !sucker->missions.empty() && sucker->missions.front() &&
	                     sucker->missions.front()->type == BattleUnitMission::Type::Brainsuck &&
	                     sucker->missions.front()->targetUnit.id == id;
	if (!holding)
		brainSucker.clear();
}
void BattleUnitDetail::leaveOthersSight(GameState &state, BattleUnit &u)
{
	auto &battle = state.current_battle;
	if (!battle)
		return;
	const StateRef<BattleUnit> self(&state, u.id);
	for (auto &[org, units] : battle->visibleUnits)
		if (org != u.owner)
			units.erase(self);
	for (auto &[org, units] : battle->visibleEnemies)
		if (org != u.owner)
			units.erase(self);
	for (auto &[otherId, other] : battle->units)
	{
		if (!other || other.get() == &u || other->owner == u.owner)
			continue;
		other->visibleUnits.erase(self);
		other->visibleEnemies.erase(self);
	}
}

void BattleUnitDetail::recoverFromStun(GameState &state, BattleUnit &u, int amount)
{
	if (amount > 0)
		u.stunDamage -= std::min(std::max(u.stunDamage, 0), amount);
	tryToRise(state, u);
}

bool BattleUnitDetail::realTime(const GameState &state)
{
	return !state.current_battle || state.current_battle->mode == Battle::Mode::RealTime;
}

void BattleUnitDetail::takeOffMap(BattleUnit &u)
{
	for (auto *object : {&u.tileObject, &u.shadowObject})
	{
		if (*object)
			(*object)->removeFromMap();
		object->reset();
	}
}

} // namespace Vantorel
