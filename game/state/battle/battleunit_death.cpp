/*
 * Settles the death of a battle unit and brings a dead or stunned body to the ground. killUnit
 * does the bookkeeping first (kill credit, score, relations, morale, events), then marks the agent
 * dead and hands over to dropDown, unless an explosive item destroyed the body. dropDown also
 * works without a death: it reads the agent's state to choose between Dead and Downed, so the
 * agent must be marked dead before it runs. The shared state is the current battle's units, score
 * and leadership bonuses, and the sides' relations.
 */
#include "game/state/battle/battleunit_death.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battle_projectilehit.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/battle/battleunit_detail.h"
#include "game/state/battle/battleunit_spawn.h"
#include "game/state/city/organisation.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <vector>

namespace Vantorel
{

namespace
{

using Relation = Organisation::Relation;

bool related(const StateRef<Organisation> &from, const StateRef<Organisation> &to, Relation relation)
{
	// The relation is the one `from` holds towards `to`, so the argument order matters. With an
	// empty side the answer is false whichever relation is asked for.
	return from && to && from->isRelatedTo(to) == relation;
}

int rankFactor(int rank)
{
	switch (rank)
	{
		case 0:
		case 1:
			return 100;
		case 2:
			return 110;
		case 3:
			return 120;
		case 4:
			return 130;
		case 5:
			return 150;
		case 6:
			return 175;
		// A rank outside 0 to 6 gives factor 0, so such a death costs its side no morale.
		default:
			return 0;
	}
}

int leadershipOf(const Battle &battle, const StateRef<Organisation> &side)
{
	// Looked up with find because the battle is const here; a side without an entry has bonus 0.
	const auto it = battle.leadershipBonus.find(side);
	return it == battle.leadershipBonus.end() ? 0 : it->second;
}

// Score, morale and relations of a kill by `killer` (a resolved attacker) of the victim.
void settleKill(GameState &state, Battle &battle, BattleUnit &killer, const StateRef<Organisation> &killerSide,
                const StateRef<Organisation> &victimSide, int victimScore)
{
	// A kill within the own side costs the killer 20 morale, not below 0. A kill of a hostile unit
	// raises it by 20 per point of leadership bonus, up to 100: with bonus 2, morale 50 becomes 90
	// and 70 becomes 100; with bonus 0 nothing changes.
	if (killerSide == victimSide)
	{
		if (killer.agent)
			killer.agent->modified_stats.morale = std::max(0, killer.agent->modified_stats.morale - 20);
		killer.combatRating -= victimScore;
		if (victimSide == state.getPlayer())
			battle.score.friendlyFire -= 10;
	}
	else if (related(killerSide, victimSide, Relation::Hostile) && killer.agent)
		killer.agent->modified_stats.morale =
		    std::min(100, killer.agent->modified_stats.morale + leadershipOf(battle, killerSide) * 20);
	if (!killerSide || !victimSide)
		return;
	victimSide->adjustRelationTo(state, killerSide, related(victimSide, killerSide, Relation::Hostile) ? -5.0f : -30.0f,
	                             false);
	// Third parties judge the killer's side by their own relation to the victim's: those hostile
	// to the victim gain 2, those allied with it lose 5, the rest stay as they are. The civilians
	// never take part.
	for (auto &[id, org] : state.organisations)
	{
		const StateRef<Organisation> other(&state, id);
		if (!org || other == killerSide || other == victimSide || other == state.getCivilian())
			continue;
		if (related(other, victimSide, Relation::Hostile))
			org->adjustRelationTo(state, killerSide, 2.0f, false);
		else if (related(other, victimSide, Relation::Allied))
			org->adjustRelationTo(state, killerSide, -5.0f, false);
	}
}

} // namespace

int moraleLossOnDeath(int rank, int bravery, int leadershipBonus)
{
	const int divisor = 100 + leadershipBonus;
	// A bonus of -100 or lower would make the divisor zero or negative; such a side loses no
	// morale.
	if (divisor <= 0)
		return 0;
	const int q = (110 - bravery) / divisor;
	return q * rankFactor(rank) / 500;
}

// Death without an attacker: nobody is credited and no relations change, but the casualty score
// and the side's morale loss still apply.
void BattleUnit::die(GameState &state, bool violently) { killUnit(state, *this, {}, violently); }

void killUnit(GameState &state, BattleUnit &u, StateRef<BattleUnit> attacker, bool violent)
{
	// A dead agent does not stop the call, since a unit dying of its wounds arrives that way. Call
	// it once per death, or score and relations are charged again.
	if (u.destroyed || u.retreated)
		return;
	auto &battle = state.current_battle;
	// A saved attacker that no longer resolves counts as none.
	sp<BattleUnit> killer;
	if (!attacker.id.empty() && battle && battle->units.contains(attacker.id))
		killer = battle->units.at(attacker.id);
	const StateRef<Organisation> killerSide =
	    killer && killer->agent ? killer->agent->owner : StateRef<Organisation>{};
	// The agent's owner counts, not the unit's: a unit under psionic control is still a loss to
	// the side it came from. The explosion and the events below use u.owner, the side holding it
	// at that moment.
	const StateRef<Organisation> victimSide = u.agent ? u.agent->owner : u.owner;
	const int victimScore = u.agent && u.agent->type ? u.agent->type->score : 0;
	const StateRef<Organisation> player = state.getPlayer();

	if (killer && killer->agent && killerSide == player && related(player, victimSide, Relation::Hostile))
		killer->agent->addKill();

	bool blownUp = false;
	if (violent && u.agent)
	{
		// A copy, so the loop stays valid and the items stay alive even if the agent's equipment
		// changes during it.
		const std::vector<sp<AEquipment>> carried(u.agent->equipment.begin(), u.agent->equipment.end());
		for (const auto &item : carried)
		{
			if (!item || !item->type)
				continue;
			if (item->type->type == AEquipmentType::Type::Spawner)
				spawnUnitsOf(state, u, *item);
			if (item->type->type != AEquipmentType::Type::Popper)
				continue;
			const Vec3<int> at = u.tilePosition();
			placeExplosion(state, at, item->type->damage_type, item->type->damage,
			               item->type->explosion_depletion_rate, u.owner, {});
			// Set inside the loop without leaving it, so further explosive items also go off.
			blownUp = true;
		}
	}

	if (battle)
		for (auto &[id, other] : battle->units)
			if (other && other->focusUnit.id == u.id)
				other->focusUnit.clear();
	u.focusedByUnits.clear();

	if (u.agent && u.agent->type)
	{
		const auto sounds = u.agent->type->dieSfx.find(u.agent->gender);
		if (sounds != u.agent->type->dieSfx.end() && !sounds->second.empty())
			state.playSample(pickRandom(state.rng, sounds->second), u.position, 1.0f);
	}

	// The side's bonus without the dead (a unit dying of its wounds is dead already) is what the
	// morale losses below feel.
	if (battle)
		battle->refreshLeadershipBonus(victimSide);

	if (battle)
	{
		if (killer)
			settleKill(state, *battle, *killer, killerSide, victimSide, victimScore);
		// A loss of the player's side costs score whoever caused it, even without a killer. The
		// rating is gained only for victims the player is hostile to.
		if (victimSide && victimSide == player)
			battle->score.casualtyPenalty -= victimScore;
		else if (killer && killerSide == player && related(player, victimSide, Relation::Hostile))
		{
			killer->combatRating += victimScore;
			killer->experience.killScore += victimScore;
			battle->score.combatRating += victimScore;
		}
		const int rank = u.agent ? static_cast<int>(u.agent->rank) : 0;
		const int bonus = leadershipOf(*battle, victimSide);
		for (auto &[id, other] : battle->units)
		{
			if (!other || other.get() == &u || !other->agent || other->agent->owner != victimSide)
				continue;
			auto &morale = other->agent->modified_stats.morale;
			morale = std::max(0, morale - moraleLossOnDeath(rank, other->agent->modified_stats.bravery, bonus));
		}
		if (u.agent)
		{
			if (u.owner == battle->currentPlayer)
				state.queueEvent(std::make_unique<GameAgentEvent>(GameEventType::AgentDiedBattle, u.agent));
			else if (related(battle->currentPlayer, u.owner, Relation::Hostile))
				state.queueEvent(std::make_unique<GameAgentEvent>(GameEventType::HostileDied, u.agent));
		}
		u.removeFromSquad(*battle);
	}
	if (u.agent)
		u.agent->die(state, false);
	// A unit killed with health left (a fall off the map, a brainsucker's end) counted above; now
	// that its agent is dead the bonus leaves it out.
	if (battle)
		battle->refreshLeadershipBonus(victimSide);

	// Nothing is left to fall, so dropDown is skipped and its mission-end check is made here,
	// after the unit is off the map and marked destroyed.
	if (blownUp)
	{
		BattleUnitDetail::leaveOthersSight(state, u);
		BattleUnitDetail::takeOffMap(u);
		u.stopAttacking();
		u.destroyed = true;
		if (battle)
		{
			battle->checkMissionEnd(state, false, true);
			battle->notifyBuildingDisabled(state);
		}
		return;
	}
	dropDown(state, u);
}

void dropDown(GameState &state, BattleUnit &u)
{
	if (state.current_battle)
	{
		state.current_battle->checkMissionEnd(state, false, true);
		state.current_battle->notifyBuildingDisabled(state);
	}
	u.stopAttacking();
	u.targetTile = {0, 0, 0};
	// Those who control or panic the unit let go; a stunner keeps at it.
	if (state.current_battle)
	{
		// stopAttackPsi takes the attacker out of this unit's psiAttackers, so the loop needs a
		// copy.
		const auto attackers = u.psiAttackers;
		for (const auto &[id, status] : attackers)
		{
			if (status == PsiStatus::Stun)
				continue;
			auto it = state.current_battle->units.find(id);
			if (it != state.current_battle->units.end() && it->second)
				stopAttackPsi(state, *it->second);
		}
	}
	u.aiList.reset(state, u);
	// The goals become the present place and facing, so no movement or turn is left over when the
	// fall begins.
	u.goalPosition = u.position;
	u.goalFacing = u.facing;
	u.atGoal = true;
	u.body_animation_ticks_remaining = 0;
	u.hand_animation_ticks_remaining = 0;
	u.turning_animation_ticks_remaining = 0;
	u.firing_animation_ticks_remaining = 0;
	// A half-finished stance change is completed at once: a unit going from Standing to Kneeling
	// counts as Kneeling. A jump ends in Standing instead.
	const BodyState settled = u.target_body_state == BodyState::Jumping ? BodyState::Standing : u.target_body_state;
	if (u.isBodyStateAllowed(settled))
		u.setBodyState(state, settled);
	u.setMovementState(MovementState::None);

	const BodyState final = (u.agent && u.agent->isDead()) || u.destroyed ? BodyState::Dead : BodyState::Downed;
	// A fall can start from a stance that the unit may take and that has animation frames leading
	// to the final state.
	const auto fallsFrom = [&](BodyState from) {
		return u.isBodyStateAllowed(from) &&
		       u.getBodyAnimationFrames(from, final, u.current_hand_state, MovementState::None) > 0;
	};
	BodyState start = BodyState::Downed;
	bool found = false;
	// The present stance is tried first, to avoid a visible jump. If Prone has no frames to Dead
	// but Standing has, a prone unit is set to Standing and falls from there. Without a match,
	// Downed is the start.
	for (BodyState candidate : {u.current_body_state, BodyState::Standing, BodyState::Kneeling, BodyState::Prone})
		if (fallsFrom(candidate))
		{
			start = candidate;
			found = true;
			break;
		}
	if (!found && u.current_body_state == BodyState::Dead)
		LogError("Impossible");
	if (u.isBodyStateAllowed(start) && start != u.current_body_state)
		u.setBodyState(state, start);
	// Old missions must go before the drop and fall missions are added, or they would be cancelled
	// too.
	u.cancelMissions(state, true);

	// Armour is kept apart, so its drop missions are added after the stance change, while other
	// items are queued before it. An agent type without an inventory drops nothing.
	std::vector<sp<AEquipment>> armour;
	if (u.agent && u.agent->type && u.agent->type->inventory)
	{
		const std::vector<sp<AEquipment>> carried(u.agent->equipment.begin(), u.agent->equipment.end());
		for (const auto &item : carried)
		{
			if (!item || !item->type)
				continue;
			if (item->type->type == AEquipmentType::Type::Armor)
				armour.push_back(item);
			else
				u.addMissionAndStart(state, BattleUnitMission::dropItem(u, item));
		}
	}
	// Every body falls, whether or not it carries things.
	u.addMissionAndStart(state, BattleUnitMission::changeStance(u, final));
	for (const auto &item : armour)
		u.addMissionAndStart(state, BattleUnitMission::dropItem(u, item), true);
	BattleUnitDetail::leaveOthersSight(state, u);
}

} // namespace Vantorel
