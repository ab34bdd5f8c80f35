// Whether the battle is over and who won, the sides' leadership bonus, the units a side would
// lose by leaving now, and the small queries the battle's end asks about the player's base and
// craft.
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace Vantorel
{

namespace
{

// A unit that can still take part: conscious, and its body can move at all.
bool keepsSideInPlay(const BattleUnit &unit)
{
	// Checked from the outside in, since the movement states below are read through all of these
	// pointers; a unit lacking one counts as out of play.
	if (!unit.isConscious() || !unit.agent || !unit.agent->type || !unit.agent->type->bodyType)
		return false;
	const auto &moves = unit.agent->type->bodyType->allowed_movement_states;
	// An empty list of states, or one holding nothing but None, gives false.
	return std::any_of(moves.begin(), moves.end(), [](MovementState m) { return m != MovementState::None; });
}

float distanceBetween(Vec3<float> a, Vec3<float> b)
{
	const Vec3<float> d = a - b;
	return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

int leadershipForRank(Rank rank)
{
	switch (rank)
	{
		case Rank::Rookie:
		case Rank::Squaddie:
			return 0;
		case Rank::SquadLeader:
			return 5;
		case Rank::Sergeant:
			return 10;
		case Rank::Captain:
			return 15;
		case Rank::Colonel:
			return 25;
		case Rank::Commander:
			return 50;
	}
	return 0;
}

} // namespace

// Runs its check when the timer is 0 or the caller forces it, and then leaves missionEndTimer
// nonzero exactly when the battle is over: the player's side has no unit passing keepsSideInPlay,
// or no side hostile to the player has one. playerWon is set before the hostile sides are looked
// at, so it means a victory only together with a nonzero timer.
void Battle::checkMissionEnd(GameState &state, bool retreated, bool force)
{
	const unsigned int timer = missionEndTimer;
	// A forced check must not lose a timer already set: 40 is written back as 40, while 0 and 1
	// both give 1. If the battle turns out to go on, the timer ends at 0 instead.
	const unsigned int endValue = timer < 2 ? 1 : timer;
	if (force)
		missionEndTimer = 0;
	else if (timer != 0)
		return;
	loserHasRetreated = retreated;

	const StateRef<Organisation> civilian = state.getCivilian();
	std::set<StateRef<Organisation>> inPlay;
	for (const auto &[id, unit] : units)
	{
		// Civilians never keep a battle going, and a side already found in play needs no second
		// unit.
		if (!unit || !unit->owner || unit->owner == civilian || inPlay.count(unit->owner))
			continue;
		if (std::find(participants.begin(), participants.end(), unit->owner) == participants.end())
			continue;
		if (keepsSideInPlay(*unit))
			inPlay.insert(unit->owner);
	}

	const StateRef<Organisation> player = state.getPlayer();
	missionEndTimer = endValue;
	playerWon = inPlay.count(player) != 0;
	if (!playerWon)
		return;
	for (const auto &org : inPlay)
		if (org != player && org->isRelatedTo(player) == Organisation::Relation::Hostile)
		{
			missionEndTimer = 0;
			return;
		}
}

// The bonus follows the single highest rank and does not add up: a Captain with three Squaddies
// gives 15. Unconscious units still count, dead or retreated ones do not, and a side with nobody
// left falls back to Rookie, hence 0.
void Battle::refreshLeadershipBonus(StateRef<Organisation> org)
{
	if (units.empty())
	{
		leadershipBonus[org] = 0;
		return;
	}
	Rank best = Rank::Rookie;
	for (const auto &[id, unit] : units)
	{
		if (!unit || unit->owner != org || unit->retreated || unit->isDead() || !unit->agent)
			continue;
		best = std::max(best, unit->agent->rank);
	}
	leadershipBonus[org] = leadershipForRank(best);
}

// A unit is lost when its nearest exit is farther than a third of the distance to the nearest
// living unit of a hostile side that sees it. With an exit 4 away, a hostile at 9 dooms it (4 > 3)
// and one at 15 does not (4 < 5). Returns the number lost; countOnly gives that number without
// killing anyone.
int Battle::killStrandedUnits(GameState &state, StateRef<Organisation> org, bool countOnly)
{
	constexpr float far = std::numeric_limits<float>::max();
	// The sides that would shoot at the leaving units, with what each of them sees.
	std::vector<std::pair<StateRef<Organisation>, const std::set<StateRef<BattleUnit>> *>> hostiles;
	for (const auto &other : participants)
	{
		if (other == org || !other || other->isRelatedTo(org) != Organisation::Relation::Hostile)
			continue;
		// A side that has seen nothing yet has no entry: it sees no one.
		const auto seen = visibleUnits.find(other);
		if (seen != visibleUnits.end())
			hostiles.emplace_back(other, &seen->second);
	}

	std::vector<sp<BattleUnit>> lost;
	for (const auto &[id, unit] : units)
	{
		if (!unit || unit->owner != org || unit->isDead())
			continue;
		// With no exits this stays at the largest float, which exceeds a third of itself, so the
		// unit is lost even when no hostile sees it.
		float toExit = far;
		for (const auto &exit : exits)
			toExit = std::min(toExit, distanceBetween(unit->position, Vec3<float>{exit} + Vec3<float>{0.5f, 0.5f, 0.0f}));
		float toHostile = far;
		const StateRef<BattleUnit> ref(&state, unit->id);
		for (const auto &[side, seen] : hostiles)
		{
			// Sight is shared by the side: once one member sees the unit, the nearest member
			// counts, whether or not it is the one that sees.
			if (!seen->count(ref))
				continue;
			for (const auto &[otherId, other] : units)
				if (other && other->owner == side && !other->isDead())
					toHostile = std::min(toHostile, distanceBetween(unit->position, other->position));
		}
		if (toExit > toHostile / 3.0f)
			lost.push_back(unit);
	}
	if (!countOnly)
		for (const auto &unit : lost)
		{
			unit->agent->modified_stats.health = 0;
			unit->die(state, true);
		}
	return static_cast<int>(lost.size());
}

// False outside base defence missions.
bool Battle::baseHasCapacity(FacilityType::Capacity capacity) const
{
	if (mission_type != MissionType::BaseDefense || !mission_location_building)
		return false;
	const auto &base = mission_location_building->base;
	return base && base->getCapacityTotal(capacity) > 0;
}

bool Battle::vehiclesHaveBioSpace(const std::list<StateRef<Vehicle>> &vehicles)
{
	return std::any_of(vehicles.begin(), vehicles.end(), [](const StateRef<Vehicle> &v) { return v && v->getMaxBio() >= 1; });
}

bool Battle::vehiclesHaveCargoSpace(const std::list<StateRef<Vehicle>> &vehicles)
{
	return std::any_of(vehicles.begin(), vehicles.end(),
	                   [](const StateRef<Vehicle> &v) { return v && v->getMaxCargo() >= 1; });
}

} // namespace Vantorel
