// A battle unit's orders: queueing a mission after cancelling the current ones, giving way,
// retreating and changing sides.
#include "framework/logger.h"
#include "framework/options.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/battle/battleunit_detail.h"
#include "game/state/battle/battleunittilehelper.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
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
// How many of the directions others asked the unit to step aside in it keeps.
constexpr size_t maxGiveWayRequestsKept = 8;

void dropTarget(BattleUnit &u)
{
	u.weaponStatus = WeaponStatus::NotFiring;
	u.targetingMode = BattleUnit::TargetingMode::NoTarget;
	u.targetUnit.clear();
	u.ticksUntillNextTargetCheck = 0;
}

// Stops where the unit stands, on its feet.
void halt(GameState &state, BattleUnit &u)
{
	u.setMovementState(MovementState::None);
	u.setBodyState(state, BodyState::Standing);
}
} // namespace

// Replaces the unit's orders. If the current ones cannot be cancelled, the new mission is
// discarded and the answer is false, though a turn or jump has by then already dropped the target.
bool BattleUnit::addMission(GameState &state, up<BattleUnitMission> mission)
{
	if (!mission)
		return false;
	if (mission->type == MT::Turn || mission->type == MT::Jump)
		dropTarget(*this);
	if (!cancelMissions(state, false))
		return false;
	// A successful cancel can leave one mission that finishes a turn, a stance change or a step
	// between tiles. The cases below decide whether the new order skips it.
	if (!missions.empty())
	{
		const MT frontType = missions.front()->type;
		switch (mission->type)
		{
			case MT::GotoLocation:
			case MT::Turn:
			case MT::ReachGoal:
			{
				// A unit between two tiles first finishes its step, so the remaining mission is
				// kept ahead of the new path.
				if (mission->type == MT::GotoLocation && frontType == MT::ReachGoal)
					break;
				Vec2<int> wanted = goalFacing;
				if (mission->type == MT::Turn)
					wanted = mission->targetFacing;
				else if (mission->type == MT::ReachGoal)
					wanted = BattleUnitMission::getFacing(*this, position, goalPosition);
				else if (tileObject)
				{
					// The first step of the new path.
					auto probe = BattleUnitMission::gotoLocation(*this, mission->targetLocation);
					// This mission is planned only to learn the first step and is then thrown
					// away; the one being added stays untouched.
					probe->setPathTo(state, *this, mission->targetLocation);
					// The path begins with the unit's own tile, so the first step is the second
					// entry. A shorter path leaves goalFacing as the direction.
					if (probe->currentPlannedPath.size() > 1)
					{
						const auto step = *std::next(probe->currentPlannedPath.begin());
						wanted = BattleUnitMission::getFacing(*this, position,
						                                      {step.x + 0.5f, step.y + 0.5f, position.z});
					}
				}
				if (facing != wanted)
					setFacing(state, wanted);
				missions.clear();
				break;
			}
			case MT::ThrowItem:
				// The turn is made at once only if the option allows it and 18 % of the turn's
				// time units can be afforded, 10 of 60 after rounding down. Otherwise the
				// remaining mission stays.
				if (!Options::noInstantThrowsOption.get() && canAffordTU(state, initialTU * 18 / 100, true))
				{
					halt(state, *this);
					setFacing(state, BattleUnitMission::getFacing(*this, {mission->targetLocation.x + 0.5f,
					                                                      mission->targetLocation.y + 0.5f,
					                                                      position.z}));
					missions.clear();
				}
				break;
			case MT::Brainsuck:
				halt(state, *this);
				setFacing(state, goalFacing);
				missions.clear();
				break;
			default:
				break;
		}
	}
	return addMissionAndStart(state, std::move(mission));
}

// Forced, it empties the queue whatever the unit is doing. Otherwise it answers false and leaves a
// unit alone that is in the air or in an action that must be completed; true may still leave one
// finishing mission in the queue.
bool BattleUnit::cancelMissions(GameState &state, bool forced)
{
	if (forced)
	{
		// The items are collected first, because the drops can be queued only after the old
		// missions are gone and clearing those lets go of their items.
		std::vector<sp<AEquipment>> held;
		for (auto &m : missions)
		{
			// The target keeps a link to its attacker, which must be undone here as the mission
			// ends early.
			if (m->type == MT::Brainsuck && m->targetUnit)
				m->targetUnit->brainSucker.clear();
			if (m->item)
				held.push_back(m->item);
		}
		missions.clear();
		for (auto &item : held)
			addMissionAndStart(state, BattleUnitMission::dropItem(*this, item));
		return true;
	}
	popFinishedMissions(state);
	if (falling || launched)
		return false;
	if (!missions.empty())
	{
		auto &front = *missions.front();
		switch (front.type)
		{
			case MT::ThrowItem:
			case MT::Brainsuck:
				return false;
			// An item still set means that the drop has not happened yet.
			case MT::DropItem:
				if (front.item)
					return false;
				break;
			case MT::Jump:
				if (!front.jumped)
					return false;
				break;
			case MT::GotoLocation:
			case MT::ChangeBodyState:
			case MT::Turn:
			case MT::ReachGoal:
				// A half-made turn is completed, not frozen. One time unit of the price is kept
				// for it: of 5 paid, 4 come back, and with nothing paid the refund stays at 0.
				if (turning_animation_ticks_remaining > 0 || facing != goalFacing)
				{
					const int refund = std::max(0, front.costPaidUpFront - 1);
					auto turnBack = BattleUnitMission::turn(*this, goalFacing, true, false);
					turnBack->targetFacing = goalFacing;
					if (refund > 0 && agent)
						agent->modified_stats.time_units += refund;
					// `front` refers to the mission that the next line destroys, so its price must
					// be read and cleared before that.
					front.costPaidUpFront = 0;
					missions.front() = std::move(turnBack);
					missions.resize(1);
					return true;
				}
				// A half-made change of stance is completed as well, here with the full price
				// returned.
				if (body_animation_ticks_remaining > 0 || current_body_state != target_body_state)
				{
					const int refund = front.costPaidUpFront;
					front.costPaidUpFront = 0;
					if (refund > 0 && agent)
						agent->modified_stats.time_units += refund;
					missions.front() = BattleUnitMission::changeStance(*this, target_body_state);
					missions.resize(1);
					return true;
				}
				break;
			default:
				break;
		}
	}
	while (!missions.empty())
	{
		const int refund = missions.back()->costPaidUpFront;
		if (refund > 0 && agent)
			agent->modified_stats.time_units += refund;
		missions.pop_back();
	}
	// A unit stopped between two tiles still has to reach the one it was heading for.
	if (!atGoal)
		addMissionAndStart(state, BattleUnitMission::reachGoal(*this));
	return true;
}

// Sends an idle unit to the first free neighbouring tile on its level, in the order of
// facingDirections. Answers whether the move was accepted.
bool BattleUnit::requestGiveWay(GameState &state, const BattleUnit &requester,
                                const std::list<Vec3<int>> &plannedPath, Vec3<int> pos)
{
	(void)pos;
	// A unit busy with its own orders, or unable to move, stays.
	if (!missions.empty() || !isStatic() || !canMove() || !tileObject || isLarge())
		return false;
	TileMap &map = tileObject->getMap();
	BattleUnitTileHelper helper(map, *this);
	const Vec3<int> here = tilePosition();
	if (!map.tileIsValid(here))
		return false;
	Tile *from = map.getTile(here);
	for (const auto &direction : BattleUnitMission::facingDirections())
	{
		const Vec3<int> aside{here.x + direction.x, here.y + direction.y, here.z};
		// A tile on the requester's path would only put the unit in its way again.
		if (!map.tileIsValid(aside) || std::find(plannedPath.begin(), plannedPath.end(), aside) != plannedPath.end())
			continue;
		if (requester.tileObject && requester.tilePosition() == aside)
			continue;
		if (!helper.canEnterTile(from, map.getTile(aside)))
			continue;
		// Only the latest requests are of use: the list keeps a named few, so a crowded battle
		// does not grow every save.
		giveWayRequestData.push_back(direction);
		while (giveWayRequestData.size() > maxGiveWayRequestsKept)
			giveWayRequestData.pop_front();
		// Zero give-way attempts: whoever stands in the way of a unit that makes room is not asked
		// in turn, so chains of requests stop here.
		return addMission(state, BattleUnitMission::gotoLocation(*this, aside, 0, true, false, 0));
	}
	return false;
}

// Takes the unit out of the battle alive. The retreated flag is set and the squad left before the
// leadership bonus and the mission's end are worked out again, so both see the unit as gone.
void BattleUnit::retreat(GameState &state)
{
	auto &battle = state.current_battle;
	BattleUnitDetail::leaveOthersSight(state, *this);
	BattleUnitDetail::takeOffMap(*this);
	stopAttacking();
	retreated = true;
	if (!battle)
		return;
	removeFromSquad(*battle);
	battle->refreshLeadershipBonus(owner);
	sendAgentEvent(state, *this, GameEventType::AgentLeftCombat, true);
	battle->checkMissionEnd(state, true, true);
}

void BattleUnit::setOwner(GameState &state, StateRef<Organisation> newOwner)
{
	if (newOwner == owner)
		return;
	// What the unit saw was gathered for its old side, so it is cleared before the change and
	// built anew at the end.
	visibleUnits.clear();
	visibleEnemies.clear();
	dropTarget(*this);
	cancelMissions(state, false);
	// The squad must be left while the unit still has its old owner; a new one is assigned only
	// after the change.
	if (state.current_battle)
		removeFromSquad(*state.current_battle);
	owner = newOwner;
	if (state.current_battle)
	{
		squadNumber = -1;
		assignToSquad(*state.current_battle, -1);
	}
	// Both directions are needed: what the unit sees, and how the others see it, now that it may
	// have changed from friend to enemy.
	refreshUnitVision(state);
	refreshOthersVisionOfUnit(state);
}

} // namespace Vantorel
