// What a unit's front mission asks it to do next: where to step, which way to turn, which stance
// to take and how to move.
#include "framework/logger.h"
#include "framework/strings.h"
#include "framework/rng.h"
#include "framework/saturate.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunitmission_types.h"
#include "game/state/battle/battleunittilehelper.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include <algorithm>

namespace Vantorel
{

using MT = BattleUnitMission::Type;

namespace
{

// The stance the unit takes next on its way from cur to target: target itself, or the stance the
// body must pass through first.
BodyState stanceOnTheWay(const BattleUnit &u, BodyState cur, BodyState target)
{
	// A stance the unit cannot take is left out: one that cannot kneel goes from Prone straight to
	// the stance asked for.
	const auto via = [&u](BodyState s, BodyState otherwise) { return u.isBodyStateAllowed(s) ? s : otherwise; };
	// The stance on the way from cur to `to` (`to` itself when it is the next one).
	const auto step = [&](BodyState to) {
		// The order of these rules matters. Flying is entered from and left to Standing, so both
		// flying cases come before the rules about Kneeling and Prone.
		if (to == BodyState::Flying && cur != BodyState::Standing)
			return via(BodyState::Standing, to);
		if (to != BodyState::Standing && cur == BodyState::Flying)
			return via(BodyState::Standing, to);
		if (to == BodyState::Kneeling)
			return to;
		// From Prone, every target other than Kneeling leads through Kneeling, while the next rule
		// does the same for lying down from any other stance.
		if (cur == BodyState::Prone)
			return via(BodyState::Kneeling, to);
		if (to == BodyState::Prone && cur != BodyState::Kneeling)
			return via(BodyState::Kneeling, to);
		if (to == BodyState::Throwing && cur != BodyState::Standing)
			return BodyState::Standing;
		return to;
	};
	// Each stance on the way is itself a target with a way of its own (Prone to Flying goes
	// through Standing, and Prone to Standing through Kneeling): repeated until it settles.
	// The ladder has five rungs, so the bound is never reached by sound rules.
	BodyState next = target;
	// From Prone to Flying, the first pass gives Standing, the second Kneeling, and the third
	// leaves Kneeling unchanged, which is the answer. The remaining rungs come from later calls,
	// once the unit is kneeling.
	for (int rung = 0; rung < 8; rung++)
	{
		const BodyState before = next;
		next = step(next);
		if (next == before)
			break;
	}
	return next;
}

} // namespace

// In turn-based mode a unit is held while interrupts are queued, while its side is active but
// units are interrupting, or while its side is inactive and it is not itself among the
// interrupting units.
bool BattleUnitMissionTypes::turnGateHolds(const GameState &state, const BattleUnit &u)
{
	const auto &battle = state.current_battle;
	if (!battle || battle->mode != Battle::Mode::TurnBased)
		return false;
	const bool active = battle->currentActiveOrganisation == u.owner;
	const bool interrupting =
	    std::any_of(battle->interruptUnits.begin(), battle->interruptUnits.end(),
	                [&u](const auto &entry) { return entry.first.id == u.id; });
	return !battle->interruptQueue.empty() || (active && !battle->interruptUnits.empty()) ||
	       (!active && !interrupting);
}

// True means the unit is held and an AcquireTU mission has been added, so the caller must abandon
// its step for now and let itself be asked again later.
bool BattleUnitMission::waitForTurn(GameState &state, BattleUnit &u)
{
	if (!BattleUnitMissionTypes::turnGateHolds(state, u))
		return false;
	u.addMissionAndStart(state, BattleUnitMission::acquireTU(u, true));
	return true;
}

// Gives one paid step of a turn in dest. A false result may mean that there is nothing to turn, or
// that something else must come first; in the latter case the mission's target stance or the
// unit's mission list has been changed to bring that about.
bool BattleUnitMission::getNextFacing(GameState &state, BattleUnit &u, Vec2<int> &dest)
{
	if (cancelled || u.current_body_state != u.target_body_state)
		return false;
	// A thrower turns while still standing, although its target stance is already Throwing.
	// getNextBodyState keeps the other half of this bargain by holding back the throwing stance
	// until the facing is right.
	if (u.current_body_state != targetBodyState &&
	    !(type == MT::ThrowItem && u.current_body_state == BodyState::Standing))
		return false;
	switch (type)
	{
		case MT::GotoLocation:
		case MT::ThrowItem:
		case MT::Turn:
		case MT::ReachGoal:
		case MT::Brainsuck:
		case MT::Jump:
			break;
		default:
			return false;
	}
	if (waitForTurn(state, u))
		return false;
	if (targetFacing == u.facing)
		return false;
	// The unit is sent to its goal position before it turns on the spot.
	if (!u.atGoal && requireGoal)
	{
		u.addMission(state, MT::ReachGoal);
		return false;
	}
	// Turning from Prone or Jumping first needs another stance, so the request is changed and the
	// turn waits. A brainsucking unit is exempt, since startBrainsuck puts it into Jumping and it
	// has to turn with its victim.
	if (u.current_movement_state != MovementState::Brainsuck)
	{
		if (u.current_body_state == BodyState::Prone)
		{
			targetBodyState = BodyState::Kneeling;
			return false;
		}
		if (u.current_body_state == BodyState::Jumping)
		{
			targetBodyState = BodyState::Standing;
			return false;
		}
	}
	// The change into the throwing stance is charged ahead of the turn, so a unit that cannot
	// afford it does not start turning.
	if (targetBodyState == BodyState::Throwing)
	{
		const int cost = u.getBodyStateChangeCost(u.current_body_state, BodyState::Throwing);
		if (!spendAgentTUs(state, u, cost, true, false, true))
			return false;
		costPaidUpFront += cost;
	}
	// dest is written before the payment, so it means something only when the result is true.
	dest = getFacingStep(u, targetFacing);
	// freeTurn is set by destinationGotoLocation when the walking step that needs this turn has
	// already been paid for.
	const int cost = freeTurn ? 0 : u.getTurnCost();
	if (!spendAgentTUs(state, u, cost, true, false, true))
		return false;
	return true;
}

// Picks the stance to change to next, leaving the path between stances and the payment to
// advanceBodyState.
bool BattleUnitMission::getNextBodyState(GameState &state, BattleUnit &u, BodyState &dest)
{
	if (cancelled)
		return false;
	switch (type)
	{
		case MT::GotoLocation:
		case MT::ChangeBodyState:
		case MT::Turn:
		case MT::ReachGoal:
		case MT::Brainsuck:
		case MT::Jump:
			break;
		case MT::ThrowItem:
			// A standing thrower waits here until it faces its target. In any other stance it goes
			// on, so a prone thrower gets up to Standing first and then turns.
			if (u.current_body_state == BodyState::Standing &&
			    !(u.facing == u.goalFacing && u.facing == targetFacing))
				return false;
			break;
		default:
			return false;
	}
	if (!u.isBodyStateAllowed(targetBodyState))
	{
		// A unit that can no longer fly settles for standing; the loss of any other stance is only
		// logged, and the request goes ahead.
		if (targetBodyState == BodyState::Flying)
			targetBodyState = BodyState::Standing;
		else
			LogError("Unit {0} ({1}) ({2}) lost capability to attain bodyState {3}?", u.id,
			         u.agent && u.agent->type ? u.agent->type->name : UString{},
			         u.agent ? u.agent->name : UString{}, static_cast<int>(targetBodyState));
	}
	return advanceBodyState(state, u, targetBodyState, dest);
}

// Pays for and returns a single stage of the change. The caller asks again once the body has
// settled, so getting from Prone to Standing takes two calls where kneeling is allowed.
bool BattleUnitMission::advanceBodyState(GameState &state, BattleUnit &u, BodyState target, BodyState &dest)
{
	if (target == u.target_body_state)
		return false;
	// A change still under way is brought to its end first, so that the new one is planned from
	// the stance the unit was heading for.
	if (u.target_body_state != u.current_body_state)
	{
		LogError("Requesting to change body state during another body state change?");
		u.setBodyState(state, u.target_body_state);
	}
	BodyState next = target;
	// Downed and Dead are taken directly, with no stances in between.
	if (targetBodyState != BodyState::Downed && targetBodyState != BodyState::Dead)
		next = stanceOnTheWay(u, u.current_body_state, target);
	// Stance changes made on the way to the goal position are free.
	const int cost = type == MT::ReachGoal ? 0 : u.getBodyStateChangeCost(u.target_body_state, next);
	if (!spendAgentTUs(state, u, cost, type != MT::GotoLocation, next == BodyState::Kneeling))
		return false;
	dest = next;
	return true;
}

// Adds up the price of a throw without changing the unit, using local copies of its facing and
// stance. A kneeling unit two eighths off target pays two turns, then Kneeling to Standing and
// Standing to Throwing. It must stay in step with getNextFacing and advanceBodyState, or the
// figure will differ from what is charged.
int BattleUnitMission::throwTimeUnits(const BattleUnit &u, Vec3<int> target)
{
	// The eighths of a turn to face the target (a turn round at most), then the stance changes up
	// to throwing, each as the throw's stepping pays it.
	// The facing the throw mission turns to: towards the target tile's centre.
	const Vec2<int> facing = getFacing(u, Vec3<float>{target.x + 0.5f, target.y + 0.5f, target.z + 0.5f});
	// Summed in 64 bits and narrowed once at the end, so large costs cannot overflow on the way.
	int64_t cost = 0;
	Vec2<int> f = u.facing;
	for (int step = 0; step < 8 && f != facing; step++)
	{
		f = getFacingStep(f, facing, u.getAllowedFacings());
		cost += u.getTurnCost();
	}
	BodyState stance = u.current_body_state;
	// Prone takes three rounds, by way of Kneeling and Standing; the bound also ends the loop
	// should the stance not reach Throwing.
	for (int rung = 0; rung < 8 && stance != BodyState::Throwing; rung++)
	{
		const BodyState next = stanceOnTheWay(u, stance, BodyState::Throwing);
		cost += u.getBodyStateChangeCost(stance, next);
		stance = next;
	}
	return saturatedInt(cost);
}

// Chooses the gait for walking missions from the angle between the way the unit walks and the way
// it faces. Missions that do not walk get None, apart from Brainsuck, which has a movement state
// of its own.
MovementState BattleUnitMission::getNextMovementState(GameState &state, BattleUnit &u)
{
	(void)state;
	if (cancelled)
		return MovementState::None;
	if (type == MT::Brainsuck)
		return MovementState::Brainsuck;
	if (type != MT::GotoLocation && type != MT::ReachGoal)
		return MovementState::None;
	// Any jump, present or requested, overrides the facing offset.
	if (u.current_body_state == BodyState::Jumping || u.target_body_state == BodyState::Jumping ||
	    targetBodyState == BodyState::Jumping)
	{
		if (u.isMovementStateAllowed(MovementState::Normal))
			return MovementState::Normal;
		LogError("Agent with allowed Jumping body state does not have allowed Normal movement");
		return u.current_movement_state;
	}
	MovementState chosen;
	// facingDelta counts eighths of a turn: two to either side is a strafe, three or four is
	// walking backwards. The accepted range is -3 to 4, so -4 counts as invalid.
	switch (facingDelta)
	{
		case -2:
		case 2:
			chosen = MovementState::Strafing;
			break;
		case -3:
		case 3:
		case 4:
			chosen = MovementState::Reverse;
			break;
		case -1:
		case 0:
		case 1:
			return MovementState::None;
		default:
			LogError("Invalid facingDelta {0}", facingDelta);
			return MovementState::None;
	}
	// A unit unable to strafe or walk backwards gives up the mission instead of turning to walk
	// forwards.
	if (!u.isMovementStateAllowed(chosen))
	{
		cancelled = true;
		return MovementState::None;
	}
	return chosen;
}

namespace BattleUnitMissionTypes
{

namespace
{
// The walking stance between two tiles: standing where both can be stood on, else flying.
BodyState walkingStance(BattleUnit &u, const Tile &here, const Tile &next)
{
	const bool large = u.isLarge();
	// Both tiles count, so a flyer takes off before leaving the ground and stays in the air until
	// it moves between two tiles with footing.
	BodyState wanted = here.getCanStand(large) && next.getCanStand(large) ? BodyState::Standing : BodyState::Flying;
	if (!u.isBodyStateAllowed(wanted))
		wanted = u.isBodyStateAllowed(BodyState::Flying) ? BodyState::Flying : BodyState::Prone;
	return wanted;
}
} // namespace

// Returns true when a step has been settled and dest holds where to go. Otherwise it changes the
// wanted stance or facing, adds a waiting mission, or drops the path, and is asked again
// afterwards. The front of the planned path stands for the tile the unit is on, and the node
// behind it is the next step.
bool destinationGotoLocation(M &m, GameState &state, BattleUnit &u, Vec3<float> &dest)
{
	if (!(u.facing == u.goalFacing && u.facing == m.targetFacing))
		return false;
	if (u.current_body_state != u.target_body_state || u.current_body_state != m.targetBodyState)
		return false;
	if (m.waitForTurn(state, u))
		return false;
	if (u.isDead() || u.isUnconscious())
		return false;
	if (m.currentPlannedPath.empty() || !u.tileObject)
		return false;
	TileMap &map = u.tileObject->getMap();
	const bool large = u.isLarge();
	const Vec3<int> here = u.tilePosition();
	if (!map.tileIsValid(here))
		return false;
	Tile *hereTile = map.getTile(here);
	const Vec3<float> rest = hereTile->getRestingPosition(large);
	// The unit first comes to rest properly in its own tile. After a jump, which lands short of
	// the centre, this covers the last stretch and brings the stance back from Jumping to
	// Standing.
	if (u.position != rest)
	{
		dest = rest;
		if (m.targetBodyState == BodyState::Jumping)
			m.targetBodyState = BodyState::Standing;
		return true;
	}
	// What is left is the node the unit already stands on, so the walk is complete.
	if (m.currentPlannedPath.size() == 1)
	{
		m.currentPlannedPath.clear();
		return false;
	}
	// Requests left from an earlier step are replaced by the unit's present state, and a free turn
	// granted then does not carry over.
	m.targetBodyState = u.target_body_state;
	m.targetFacing = u.goalFacing;
	m.requireGoal = true;
	m.freeTurn = false;

	BattleUnitTileHelper helper(map, u);
	auto nextIt = std::next(m.currentPlannedPath.begin());
	Vec3<int> next = *nextIt;
	float cost = 0;
	bool jumped = false;
	bool door = false;
	// A repeated node skips the check, because canEnterTile refuses two equal positions.
	if (next != here)
	{
		// Units are ignored here so that a blocked tile is not mistaken for a broken path. If the
		// terrain itself no longer allows the step, the path is dropped and a short wait and a
		// restart are queued.
		if (!map.tileIsValid(next) ||
		    !helper.canEnterTile(hereTile, map.getTile(next), !u.canFly(), jumped, cost, door, false, false, true))
		{
			m.currentPlannedPath.clear();
			u.addMissionAndStart(state, BattleUnitMission::snooze(u, 1));
			u.addMission(state, MT::RestartNextMission);
			return false;
		}
	}
	// Units in the way are handled below, once the step itself is possible.
	// Cut corners where the unit may step straight to a later node.
	while (std::next(nextIt) != m.currentPlannedPath.end())
	{
		const Vec3<int> after = *std::next(nextIt);
		// A path that comes back to this tile has made a detour: here, A, here, B loses A, and the
		// loop then looks at B.
		if (after == here)
		{
			nextIt = m.currentPlannedPath.erase(nextIt);
			next = *nextIt;
			continue;
		}
		if (!m.allowSkipNodes || !map.tileIsValid(after))
			break;
		float skipCost = 0;
		bool skipJump = false;
		bool skipDoor = false;
		// With (5,5), (6,5), (6,6), a possible diagonal from the first to the last removes (6,5).
		// Cost, door and jump must then be those of the direct step.
		if (!helper.canEnterTile(hereTile, map.getTile(after), !u.canFly(), skipJump, skipCost, skipDoor, false,
		                         false, true))
			break;
		nextIt = m.currentPlannedPath.erase(nextIt);
		next = *nextIt;
		cost = skipCost;
		door = skipDoor;
		jumped = skipJump;
		if (skipJump)
			break;
	}
	Tile *nextTile = map.getTile(next);
	const Vec3<float> nextCentre = nextTile->getRestingPosition(large);
	// A jump faces straight at its landing tile; a walk adds the strafing or reversing offset.
	const Vec2<int> walkFacing =
	    jumped ? M::getFacing(u, u.position, nextCentre) : M::getFacing(u, u.position, nextCentre, m.facingDelta);
	if (walkFacing == u.facing && !jumped)
	{
		BodyState wanted = walkingStance(u, *hereTile, *nextTile);
		// Crawling needs room to lie in the next tile, and a unit not yet prone needs room in this
		// one too before it is told to lie down.
		if (u.movement_mode == MovementMode::Prone && m.facingDelta == 0 && u.isBodyStateAllowed(BodyState::Prone) &&
		    u.canProne(state, next, walkFacing))
		{
			if (u.current_body_state == BodyState::Prone)
				wanted = BodyState::Prone;
			else if (u.canProne(state, here, walkFacing))
			{
				m.targetBodyState = BodyState::Prone;
				return false;
			}
		}
		if (u.current_body_state != wanted)
		{
			m.targetBodyState = wanted;
			return false;
		}
	}
	else if (jumped && u.current_body_state != BodyState::Standing)
	{
		m.targetBodyState = BodyState::Standing;
		return false;
	}

	const auto blockers = nextTile->getUnits(true, true, false, u.tileObject, false, large);
	if (blockers.empty())
	{
		// With a closed door in the way, nothing is charged; the unit waits 8 ticks and asks
		// again.
		if (door)
		{
			u.addMissionAndStart(state, BattleUnitMission::snooze(u, 8));
			return false;
		}
		// Running takes 6 stamina per turn-based step, hence the same figure as the minimum here.
		const bool running = u.movement_mode == MovementMode::Running && m.facingDelta == 0 && !jumped &&
		                     u.agent && u.agent->modified_stats.stamina >= 6;
		// Whole numbers are cut off at each stage: a cost of 5 becomes 2 when running and 7 when
		// prone.
		int stepCost = static_cast<int>(cost);
		if (running)
			stepCost /= 2;
		if (u.current_body_state == BodyState::Prone)
			stepCost = stepCost * 3 / 2;
		if (!m.spendAgentTUs(state, u, stepCost))
			return false;
		// The step goes ahead if the unit already faces the right way or is jumping. Otherwise the
		// step stays paid for and the turn below is made free.
		if (walkFacing == u.facing || jumped)
		{
			const bool turnBased = state.current_battle && state.current_battle->mode == Battle::Mode::TurnBased;
			if (turnBased && u.agent)
			{
				int spent = 0;
				if (running)
					spent = 6;
				else if (u.current_body_state == BodyState::Prone)
					spent = randBoundsInclusive<int>(state.rng, 1, 3);
				u.agent->modified_stats.stamina = std::max(0, u.agent->modified_stats.stamina - spent);
				u.experience.staminaSpent += spent;
			}
			if (jumped)
				m.targetBodyState = BodyState::Jumping;
			// Dropping the node being left makes the next tile the front of the path again.
			m.currentPlannedPath.pop_front();
			dest = nextCentre;
			if (jumped)
			{
				// The landing is pulled back by up to 0.4 on each axis: from 5.5 to a centre at
				// 7.5 it becomes 7.1, while an axis without movement keeps its value.
				const auto back = [](float to, float from) {
					return to - std::clamp(to - from, -0.4f, 0.4f);
				};
				dest = {back(dest.x, u.position.x), back(dest.y, u.position.y), u.position.z};
			}
			return true;
		}
		m.targetFacing = walkFacing;
		m.costPaidUpFront += stepCost;
		m.freeTurn = true;
		if (u.current_body_state == BodyState::Prone)
			m.targetBodyState = BodyState::Kneeling;
		else if (u.current_body_state == BodyState::Jumping)
			m.targetBodyState = BodyState::Standing;
		return false;
	}

	u.setMovementState(MovementState::None);
	bool everyBlockerAsked = true;
	for (const auto &blocker : blockers)
	{
		// The counter is tested before it is lowered: with 1 left, the first blocker is asked and
		// a second is not. Only small units of the same owner are asked, and one refusal ends the
		// asking.
		if (m.giveWayAttemptsRemaining-- <= 0 || blocker->owner != u.owner || m.currentPlannedPath.size() < 2 ||
		    large || blocker->isLarge())
		{
			everyBlockerAsked = false;
			break;
		}
		blocker->requestGiveWay(state, u, m.currentPlannedPath, next);
	}
	if (everyBlockerAsked)
	{
		u.addMissionAndStart(state, BattleUnitMission::snooze(u, 16));
		return false;
	}
	const auto &blocker = blockers.front();
	// Nobody can be asked any further. A hostile first blocker cancels the mission; any other
	// leads to a restart with a single attempt to ask for way.
	m.currentPlannedPath.clear();
	if (blocker->owner && u.owner && blocker->owner->isRelatedTo(u.owner) == Organisation::Relation::Hostile)
	{
		m.cancelled = true;
		return false;
	}
	m.demandGiveWay = false;
	m.giveWayAttemptsRemaining = 1;
	m.blockedByMovingUnit = !blocker->isStatic();
	u.addMission(state, MT::RestartNextMission);
	return false;
}

} // namespace BattleUnitMissionTypes

} // namespace Vantorel
