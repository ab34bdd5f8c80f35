/*
 * Runs a building's timed steps: aliens move, breed and are detected, and the workforce and base
 * depend on the parts still standing. The hourly step moves aliens before breeding them, so those
 * who left do not breed here in that step. Movement, breeding and detection share current_crew,
 * which is cut to its limit before any of them rolls over it. Movement and detection end in the
 * same attack when a base is involved. The rolls draw from the state's one generator, so adding or
 * reordering them changes later results.
 */
#include "framework/logger.h"
#include "framework/saturate.h"
#include "framework/strings.h"
#include "framework/rng.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/scenery_parts.h"
#include "game/state/city/vehicle.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace Vantorel
{

namespace
{

int roll(GameState &state, uint32_t below) { return static_cast<int>(randomBelow(state.rng, below)); }

// The most aliens of one kind a building holds. Each is rolled for every hour, so a count from a
// save, a mod or runaway growth beyond it is cut down to it with an error.
constexpr int maxCrewCount = 10000;

// A sum or product of crew figures, held to the crew range.
int crewClamp(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, maxCrewCount)); }

// Holds each of the building's crew counts to the crew limit, logging those cut.
void limitCrew(Building &building)
{
	for (auto &[type, count] : building.current_crew)
	{
		// Only the upper end is cut: zero and negative counts pass through, so the loops over the
		// crew still test for them.
		if (count > maxCrewCount)
		{
			LogError("Building {0} holds {1} of {2}: cut to {3}", building.name, count, type.id, maxCrewCount);
			count = maxCrewCount;
		}
	}
}

// A base here is attacked: defended when agents are present, otherwise lost to the aliens.
void attackBase(GameState &state, Building &building)
{
	// The building must have a base, which is dereferenced here unchecked; both callers test for
	// it first.
	if (building.hasAgentsPresent())
		state.queueEvent(std::make_unique<GameDefenseEvent>(GameEventType::DefendTheBase, building.base, state.aliens));
	else
		building.base->die(state, false);
}

} // namespace

bool Building::hasAliens() const
{
	if (!preset_crew.empty())
		return true;
	// Types stay in the map at 0 after their aliens have gone, so an entry alone proves nothing.
	return std::any_of(current_crew.begin(), current_crew.end(), [](const auto &entry) { return entry.second > 0; });
}

bool Building::hasAgentsPresent() const
{
	if (!currentAgents.empty())
		return true;
	for (const auto &vehicle : currentVehicles)
	{
		if (vehicle && !vehicle->currentAgents.empty())
			return true;
	}
	return false;
}

namespace
{

// Calls `visit` with the first standing building part of each listed tile of the building, in
// the list's order; positions outside the map are logged and skipped; nothing without a map.
template <typename Visit> void forEachStandingPart(const Building &building, Visit visit)
{
	const sp<City> home = building.city ? building.city.getSp() : sp<City>{};
	if (!home || !home->map)
		return;
	for (const auto &position : building.buildingParts)
	{
		if (!home->map->tileIsValid(position))
		{
			LogError("Incorrect tile coordinates {0},{1},{2}", position.x, position.y, position.z);
			continue;
		}
		for (const auto &part : SceneryParts::partsAt(*home->map, position))
		{
			if (part->isAlive() && part->type && part->type->isBuildingPart)
			{
				visit(*part);
				// One part per tile is enough: a tile with two standing building parts is visited
				// once.
				break;
			}
		}
	}
}

} // namespace

unsigned int Building::countIntactScenery() const
{
	unsigned int count = 0;
	forEachStandingPart(*this, [&](const Scenery &) { count++; });
	return count;
}

int Building::getAveragePartConstitution() const
{
	int64_t total = 0;
	int64_t count = 0;
	forEachStandingPart(*this, [&](const Scenery &part) {
		total += part.type->constitution;
		count++;
	});
	// The fraction is dropped: constitutions 10, 20 and 25 total 55 and give 18.
	return count == 0 ? 0 : static_cast<int>(total / count);
}

void Building::hourlyUpdate(GameState &state)
{
	alienMovement(state);
	// alienMovement returns before its own cut when the building has no city, so the counts are
	// limited here before each alien is rolled for.
	limitCrew(*this);
	// Changes are gathered apart from the crew, so aliens bred in this step do not roll until the
	// next one.
	std::map<StateRef<AgentType>, int64_t> delta;
	for (const auto &[type, count] : current_crew)
	{
		if (count <= 0 || !type)
			continue;
		int grown = 0;
		for (int i = 0; i < count; i++)
		{
			if (roll(state, 101) < type->growthChance)
				grown++;
		}
		if (grown == 0)
			continue;
		// Those that grow are used up: 3 grown with an option of 2 take 3 from their own type and
		// add 6 of the option's type.
		delta[type] -= grown;
		// One roll serves all of this type that grew. The first option whose threshold lies above
		// it wins: with thresholds 30 and then 100, a roll of 45 takes the second.
		const int chance = roll(state, 100);
		for (const auto &[threshold, option] : type->growthOptions)
		{
			if (threshold > chance)
			{
				delta[option.first] += static_cast<int64_t>(grown) * std::clamp(option.second, -maxCrewCount, maxCrewCount);
				break;
			}
		}
		if (type->growthInfiltration > 0 && owner && function)
		{
			// Each factor comes from data: the product is taken in floating point and held to the
			// infiltration range.
			const double gain = static_cast<double>(type->growthInfiltration) * function->infiltrationSpeed *
			                    owner->infiltrationSpeed * grown;
			const double value = std::clamp(owner->infiltrationValue + gain, -1.0e9, 200.0);
			owner->infiltrationValue = static_cast<int>(value);
		}
	}
	for (const auto &[type, change] : delta)
	{
		// A type new to the building starts at 0, and the sum is held to the crew range: 9990 plus
		// 25 gives 10000.
		int &count = current_crew[type];
		count = crewClamp(static_cast<int64_t>(count) + change);
	}
	// This can only clear the mark, once no aliens are left; setting it is up to detect.
	detected = detected && hasAliens();
}

void Building::alienMovement(GameState &state)
{
	if (!hasAliens() || !city)
		return;
	limitCrew(*this);
	constexpr int maxNeighbours = 15;
	std::vector<sp<Building>> neighbours;
	for (const auto &ref : city->buildings)
	{
		if (!ref)
			continue;
		const Building &other = *ref;
		// Each pair of corners sums to twice the centre, hence the halving: x from 0 to 10 against
		// 8 to 14 gives (10 - 22) / 2 = -6. The building itself is at distance 0, which the lower
		// bound of 1 leaves out.
		const int dx = (bounds.p0.x + bounds.p1.x - other.bounds.p0.x - other.bounds.p1.x) / 2;
		const int dy = (bounds.p0.y + bounds.p1.y - other.bounds.p0.y - other.bounds.p1.y) / 2;
		const int distance = std::abs(dx) + std::abs(dy);
		if (distance >= 1 && distance <= 15)
			neighbours.push_back(ref.getSp());
		// The first 15 in the city's order are taken, not the nearest 15.
		if (static_cast<int>(neighbours.size()) >= maxNeighbours)
			break;
	}
	if (neighbours.empty())
		return;
	const sp<Building> target =
	    neighbours.size() == 1 ? neighbours.front()
	                           : neighbours[randomBelow(state.rng, static_cast<uint32_t>(neighbours.size()))];
	std::map<StateRef<AgentType>, int> moving;
	int total = 0;
	for (const auto &[type, count] : current_crew)
	{
		if (count == 0 || !type)
			continue;
		// With movementPercent 10 and a roll of 20, 30 percent move: of 7 aliens, 210 / 100 gives
		// 2. A percentage of 0 or less moves none of them.
		const int percent = std::min(roll(state, 31) + std::clamp(type->movementPercent, -100, 100), 100);
		const int m = percent * count / 100;
		if (m > 0)
		{
			moving[type] = m;
			total += m;
		}
	}
	if (total == 0)
		return;
	const auto relation = target->owner ? target->owner->isRelatedTo(state.aliens) : Organisation::Relation::Neutral;
	const int baseChance =
	    relation == Organisation::Relation::Allied || relation == Organisation::Relation::Friendly ? 35 : 15;
	// One roll decides for the whole group, and larger groups go more readily: 5 aliens bound for
	// a friendly building need a roll below 35 + 15 = 50.
	if (roll(state, 101) >= baseChance + 3 * total)
		return;
	for (const auto &[type, m] : moving)
	{
		current_crew[type] -= m;
		int &there = target->current_crew[type];
		// A negative count there is read as 0 before the movers are added, so -2 and 3 give 3.
		there = crewClamp(static_cast<int64_t>(std::max(there, 0)) + m);
	}
	if (target->base)
		attackBase(state, *target);
}

void Building::updateDetection(GameState &state, unsigned int ticks)
{
	if (ticksDetectionTimeOut != 0)
	{
		ticksDetectionTimeOut = ticksDetectionTimeOut > ticks ? ticksDetectionTimeOut - ticks : 0;
		return;
	}
	// The mark set by a detection lasts through the quiet time and is cleared by the first step
	// after it.
	detected = false;
	ticksDetectionAttemptAccumulated += ticks;
	const unsigned int interval = detectionIntervals[std::clamp(state.difficulty, 0, 4)];
	// The remainder is kept for the next attempt: at difficulty 0, 604700 gathered plus 300 ticks
	// makes one attempt and leaves 200.
	while (ticksDetectionAttemptAccumulated >= interval)
	{
		ticksDetectionAttemptAccumulated -= interval;
		const bool forced = state.firstDetection || (owner.id == state.player.id);
		detect(state, forced);
	}
}

void Building::detect(GameState &state, bool forced)
{
	// A long step can owe several attempts; after one succeeds, the rest of them end here.
	if (ticksDetectionTimeOut != 0)
		return;
	limitCrew(*this);
	// Only counts above 0 are aliens (a save or a deposit may give a negative one).
	if (forced)
	{
		if (std::none_of(current_crew.begin(), current_crew.end(), [](const auto &e) { return e.second > 0; }))
			return;
	}
	else
	{
		int64_t weight = 0;
		bool shows = false;
		for (const auto &[type, count] : current_crew)
		{
			if (count <= 0 || !type)
				continue;
			const int r = roll(state, 100);
			weight += static_cast<int64_t>(type->detectionWeight) * count;
			// Integer division makes larger groups of a type less likely to show: one alien shows
			// on 50 rolls in 100, four on 20, and 100 or more on none.
			if (r < 100 / (count + 1))
				shows = true;
		}
		if (!shows)
			return;
		const int difficulty = std::clamp(state.difficulty, 0, 4);
		const int64_t factor = static_cast<int64_t>(function ? function->detectionWeight : 0) - 2 * difficulty;
		// Both factors are held to 32 bits so that their product fits in 64.
		const int p = saturatedInt(std::clamp<int64_t>(factor, INT32_MIN, INT32_MAX) *
		                       std::clamp<int64_t>(weight, INT32_MIN, INT32_MAX));
		// A factor of 10 and a crew weight of 600 give p = 6000 and w = 60, so a roll below 50
		// succeeds. At w = 10 or less no roll does.
		int w = p / 100;
		if (owner)
		{
			// This assigns w afresh from p, so it must come before the halvings below, which it
			// would otherwise undo.
			if (owner->isRelatedTo(state.aliens) == Organisation::Relation::Allied)
				w = p / 200;
			if (owner->isRelatedTo(state.player) == Organisation::Relation::Hostile)
				w /= 2;
			if (owner->takenOver)
				w /= 2;
		}
		if (roll(state, 100) >= w - 10)
			return;
	}
	state.firstDetection = false;
	ticksDetectionTimeOut = detectionTimeOut;
	if (base)
	{
		attackBase(state, *this);
		return;
	}
	detected = true;
	state.queueEvent(
	    std::make_unique<GameBuildingEvent>(GameEventType::AlienSpotted, StateRef<Building>(&state, shared_from_this())));
}

void Building::updateWorkforce(GameState &)
{
	// Halved by a shift (a negative product from data rounds down), in 64 bits.
	maximumWorkforce =
	    saturatedInt((static_cast<int64_t>(function ? function->workersPerTile : 0) * countIntactScenery()) >> 1);
	// The workforce only shrinks here. With 5 workers per tile and 7 standing parts the maximum is
	// 35 >> 1 = 17; a workforce of 20 then drops by 3, and so does the city's working population.
	if (maximumWorkforce < currentWorkforce)
	{
		// The workers of the lost parts leave the city's working population.
		if (city)
			city->populationWorking += maximumWorkforce - currentWorkforce;
		currentWorkforce = maximumWorkforce;
	}
}

int Building::calculateIncome() const
{
	// An income per head of 50, a wage of 30, 100 workers and maintenance of 500 give 1500; the
	// result is negative when costs outweigh income.
	return saturatedInt((int64_t{incomePerCapita} - currentWage) * currentWorkforce - maintenanceCosts);
}

void Building::buildingPartChange(GameState &state, Vec3<int> part, bool intact)
{
	if (intact)
	{
		buildingParts.insert(part);
		return;
	}
	buildingParts.erase(part);
	if (!buildingParts.contains(crewQuarters))
	{
		// A copy is walked, so the loop stays valid even if a dying agent is taken out of
		// currentAgents.
		const auto inside = currentAgents;
		for (const auto &agent : inside)
		{
			if (agent)
				agent->die(state, true);
		}
	}
	// The lost part was erased above, so its tile no longer counts.
	if (countIntactScenery() == 0 && base)
		base->die(state, true);
}

void Building::collapse(GameState &state)
{
	const sp<City> home = city ? city.getSp() : sp<City>{};
	if (!home || !home->map)
		return;
	// The parts are gathered and held first, so the walk over buildingParts is over before a
	// collapse can change that set.
	std::vector<sp<Scenery>> standing;
	for (const auto &position : buildingParts)
	{
		if (auto part = SceneryParts::aliveAt(*home->map, position))
			standing.push_back(std::move(part));
	}
	for (const auto &part : standing)
		part->collapse(state);
}

} // namespace Vantorel
