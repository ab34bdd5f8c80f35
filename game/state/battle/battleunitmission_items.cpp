// Battle unit missions that handle items or leave the ground: throwing, dropping, teleporting,
// brainsucking and jumping.
#include "framework/logger.h"
#include "framework/strings.h"
#include "framework/rng.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battleitem_fire.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/battle/battleunitmission_types.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include <cmath>

namespace Vantorel::BattleUnitMissionTypes
{

namespace
{

bool hasInventory(const BattleUnit &u) { return u.agent && u.agent->type && u.agent->type->inventory; }

// Time units a jump costs.
constexpr int jumpCost = 4;

// Time units a teleport costs: half of the turn's time units.
int teleportCost(const BattleUnit &u) { return u.initialTU / 2; }

} // namespace

void startThrowItem(M &m, GameState &, BattleUnit &u)
{
	// Cancelling here keeps a unit without an agent, an agent type or an inventory from reaching
	// the throw itself.
	if (!hasInventory(u))
		m.cancelled = true;
}

// Waits until the throwing stance is fully taken, then releases the item in a single update and
// asks for the way back to standing.
void updateThrowItem(M &m, GameState &state, BattleUnit &u, unsigned int, bool)
{
	if (!m.item || u.current_body_state != BodyState::Throwing || u.target_body_state != BodyState::Throwing)
		return;
	// If the item has left this agent's hands since the order, nothing is thrown, yet the mission
	// still winds down through the two lines after this block.
	if (m.item->ownerAgent && u.agent && m.item->ownerAgent.id == u.agent.id)
	{
		u.agent->removeEquipment(state, m.item);
		m.item->ownerUnit = StateRef<BattleUnit>(&state, u.id);
		throwBattleItem(state, u, m.item, u.getThrownItemLocation(), m.targetLocation, m.velocityXY, m.velocityZ);
	}
	// The empty item makes later updates return at the first test, so the throw happens once; it
	// is also half of what finishedThrowItem waits for.
	m.item.reset();
	m.targetBodyState = BodyState::Standing;
}

bool finishedThrowItem(M &m, GameState &, BattleUnit &u)
{
	return !m.item && u.current_body_state == BodyState::Standing;
}

// Does all its work at the start: takes the item from its owner, places it in the battle and
// clears m.item, which is what finishedItemGone looks for.
void startDropItem(M &m, GameState &state, BattleUnit &u)
{
	if (!hasInventory(u))
	{
		m.cancelled = true;
		return;
	}
	if (!m.item)
		return;
	// The owner is asked through the item, since it need not be this unit's own agent.
	if (m.item->ownerAgent)
		m.item->ownerAgent->removeEquipment(state, m.item);
	m.item->ownerUnit = StateRef<BattleUnit>(&state, u.id);
	const bool down = u.current_body_state == BodyState::Downed || u.current_body_state == BodyState::Dead;
	// A height of 40 puts the item half a tile above the unit's position; a downed or dead unit
	// lets go at its own level.
	const float raise = down ? 0.0f : u.getHeight(u.current_body_state) / 80.0f;
	if (state.current_battle)
		if (auto placed = state.current_battle->addItem(m.item, u.position + Vec3<float>{0.0f, 0.0f, raise}))
		{
			placed->owner = StateRef<BattleUnit>(&state, u.id);
			placed->falling = true;
		}
	m.item.reset();
}

bool finishedItemGone(M &m, GameState &, BattleUnit &) { return !m.item; }

// Runs every check before paying, so a refused teleport costs neither time units nor charge. After
// payment it empties the item, drops the other missions, moves the unit and picks a stance that
// suits the new tile.
void startTeleport(M &m, GameState &state, BattleUnit &u)
{
	if (!m.item)
		return;
	if (!u.tileObject)
	{
		m.cancelled = true;
		return;
	}
	TileMap &map = u.tileObject->getMap();
	if (!map.tileIsValid(m.targetLocation))
	{
		m.cancelled = true;
		return;
	}
	Tile *target = map.getTile(m.targetLocation);
	const bool large = u.isLarge();
	// The target must have room for the unit at standing height, hold no units, and offer footing
	// unless the unit can fly.
	if (!target->getPassable(large, u.getHeight(BodyState::Standing)) ||
	    !target->getUnits(true, true, false, u.tileObject).empty() || !(u.canFly() || target->getCanStand(large)))
	{
		m.cancelled = true;
		return;
	}
	// This also catches an item without a type, which the charge test below would dereference.
	if (!m.item->type || m.item->type->type != AEquipmentType::Type::Teleporter)
	{
		LogError("Unit is trying to teleport using non-teleporter item {0}!?",
		         m.item->type ? m.item->type->name : UString{});
		m.cancelled = true;
		return;
	}
	// A partly charged teleporter is refused: with max_ammo 10, an ammo of 9 is not enough.
	if (m.item->ammo < m.item->type->max_ammo)
	{
		m.cancelled = true;
		return;
	}
	// The cost is an integer half, so 45 initial time units give 22. When payment fails, the item
	// stays set and nothing has moved yet.
	if (!m.spendAgentTUs(state, u, teleportCost(u), true))
		return;
	m.item->ammo = 0;
	m.item.reset();
	// Every other mission goes; this one ends now that its item is spent.
	for (auto it = u.missions.begin(); it != u.missions.end();)
		it = it->get() == &m ? std::next(it) : u.missions.erase(it);
	u.stopAttacking();
	const Vec3<float> rest = target->getRestingPosition(large);
	// Position, goal and atGoal change together; a stale goal would have the unit walk back
	// towards where it came from.
	u.setPosition(state, rest, true);
	u.goalPosition = rest;
	u.atGoal = true;
	BodyState body = BodyState::Prone;
	bool found = false;
	// Tried in order of preference. Over a tile without footing Standing is passed over, so a
	// flyer ends up Flying there.
	for (const BodyState s : {BodyState::Standing, BodyState::Flying, BodyState::Kneeling, BodyState::Prone})
	{
		if (s == BodyState::Standing && !target->getCanStand(large))
			continue;
		if (u.isBodyStateAllowed(s))
		{
			body = s;
			found = true;
			break;
		}
	}
	if (!found)
		LogError("Unit has no valid body state? WTF?");
	else
		u.setBodyState(state, body);
	u.setMovementState(MovementState::None);
	u.falling = false;
	if (state.battle_common_sample_list && state.battle_common_sample_list->teleport)
		state.playSample(state.battle_common_sample_list->teleport, u.position, 1.0f);
}

// The victim's brainSucker reference serves as a claim: a second unit finding another id there
// gives up and falls.
void startBrainsuck(M &m, GameState &state, BattleUnit &u)
{
	if (!m.targetUnit || (m.targetUnit->brainSucker && m.targetUnit->brainSucker.id != u.id))
	{
		m.cancelled = true;
		u.startFalling(state);
		return;
	}
	m.targetUnit->brainSucker = StateRef<BattleUnit>(&state, u.id);
	// Current and target stance are set together, so no stance change is pending and the turning
	// code can act at once.
	u.current_body_state = BodyState::Jumping;
	u.target_body_state = BodyState::Jumping;
	u.falling = false;
}

// Keeps the unit on its victim, spreads four sounds over 288 ticks and then rolls for the outcome.
// A victim lost or no longer conscious ends it early without a roll.
void updateBrainsuck(M &m, GameState &state, BattleUnit &u, unsigned int ticks, bool finished)
{
	if (!m.targetUnit || !m.targetUnit->isConscious())
	{
		m.cancelled = true;
		u.startFalling(state);
		return;
	}
	if (!finished && u.isStatic())
		u.startMoving(state);
	m.brainsuckTicksAccumulated += ticks;
	const auto &samples = state.battle_common_sample_list;
	// The quotient is the ticks divided by 72, rounded up: tick 1 gives 1, tick 72 still 1, tick
	// 73 gives 2. The loop catches up after a long update, and the cap of 4 holds while the
	// outcome is delayed.
	while (m.brainsuckSoundsPlayed < (m.brainsuckTicksAccumulated * 4 + 287) / 288 && m.brainsuckSoundsPlayed < 4)
	{
		if (m.brainsuckSoundsPlayed % 2 == 0)
		{
			if (samples && samples->brainsuckerSuck)
				state.playSample(samples->brainsuckerSuck, u.position, 1.0f);
		}
		else if (m.targetUnit->agent && m.targetUnit->agent->type)
		{
			const auto &cries = m.targetUnit->agent->type->crySfx;
			if (!cries.empty())
				state.playSample(pickRandom(state.rng, cries), m.targetUnit->position, 1.0f);
		}
		// Counted even when no sample was available, or the loop would not end.
		m.brainsuckSoundsPlayed++;
	}
	if (m.brainsuckTicksAccumulated < 288 || !state.current_battle || !state.current_battle->interruptQueue.empty())
		return;
	// The roll runs from 0 to 99, so the takeover succeeds in 66 cases of 100.
	if (randBoundsExclusive<int>(state.rng, 0, 100) < 66 && state.aliens)
	{
		auto victim = m.targetUnit;
		sendAgentEvent(state, *victim, GameEventType::AgentBrainsucked, false);
		// The penalty depends on the old owner, so it must be settled before setOwner hands the
		// victim over.
		if (victim->owner == state.getPlayer() && victim->agent && victim->agent->type)
			state.current_battle->score.casualtyPenalty -= victim->agent->type->score;
		victim->setOwner(state, state.aliens);
		if (victim->agent)
			victim->agent->modified_stats.morale = 100;
	}
	// Reached whether the roll succeeded or not: the attacker dies either way.
	m.cancelled = true;
	u.die(state, true);
}

bool destinationBrainsuck(M &m, GameState &, BattleUnit &u, Vec3<float> &dest)
{
	if (!m.targetUnit)
		return false;
	dest = m.targetUnit->position;
	(void)u;
	// Adding 8 before the second remainder handles negative sums: 0 with a delta of -1 gives 7,
	// and 6 with a delta of 4 gives 2.
	const int index = M::facingIndex(m.targetUnit->facing) + m.facingDelta;
	m.targetFacing = M::facingDirections()[static_cast<size_t>(((index % 8) + 8) % 8)];
	return true;
}

// Checks the order for both kinds of leaving the ground: a real jump when the target stance is
// Jumping, otherwise a launch.
void startJump(M &m, GameState &, BattleUnit &u)
{
	if (!m.requireGoal)
	{
		// With no goal required, the present position becomes the goal, so the atGoal test in
		// updateJump passes.
		u.goalPosition = u.position;
		u.atGoal = true;
	}
	if (m.targetBodyState == BodyState::Jumping)
	{
		if (u.isLarge() || !u.isBodyStateAllowed(BodyState::Jumping) || !u.canJumpTo(m.jumpTarget))
			m.cancelled = true;
		return;
	}
	// A launch needs a way to go: a target tile beside the unit's own column, no higher than its
	// feet (a launch never rises).
	const Vec3<int> here = u.tilePosition();
	// Floor gives the tile column: from tile (12, 7) a target at (12.9, 7.2) is refused, one at
	// (13.0, 7.2) is not.
	if (!u.tileObject ||
	    (static_cast<int>(std::floor(m.jumpTarget.x)) == here.x &&
	     static_cast<int>(std::floor(m.jumpTarget.y)) == here.y) ||
	    !(m.jumpTarget.z <= u.position.z))
		m.cancelled = true;
}

void updateJump(M &m, GameState &state, BattleUnit &u, unsigned int, bool)
{
	if (m.cancelled || m.jumped || u.falling || !u.atGoal || u.facing != u.goalFacing || u.facing != m.targetFacing)
		return;
	const bool jumping = m.targetBodyState == BodyState::Jumping;
	// A jump may begin while the body is still changing to Jumping; a launch waits until its
	// stance is settled.
	if ((u.target_body_state != u.current_body_state && !jumping) || u.target_body_state != m.targetBodyState)
		return;
	if (jumping)
	{
		// The way may have closed since the order: then nothing is paid.
		if (!u.canJumpTo(m.jumpTarget))
		{
			m.cancelled = true;
			return;
		}
		// Failed payment leaves jumped false, so a later update can try again.
		if (!m.spendAgentTUs(state, u, jumpCost, true))
			return;
		u.jumpTo(state, m.jumpTarget, BodyState::Standing);
		// In the air and after landing the unit stands.
		m.targetBodyState = BodyState::Standing;
	}
	else
		u.launch(state, m.jumpTarget, m.targetBodyState);
	m.jumped = true;
}

// Without the jumped flag, a unit standing ready before take-off would already pass the other
// tests.
bool finishedJump(M &m, GameState &, BattleUnit &u)
{
	return m.jumped && !u.falling && u.facing == u.goalFacing && u.current_body_state == u.target_body_state;
}

} // namespace Vantorel::BattleUnitMissionTypes
