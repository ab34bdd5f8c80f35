#include "framework/logger.h"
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
#include <cstdlib>
#include <vector>

namespace Vantorel
{

namespace
{

int roll(GameState &state, uint32_t below) { return static_cast<int>(randomBelow(state.rng, below)); }

// A base here is attacked: defended when agents are present, otherwise lost to the aliens.
void attackBase(GameState &state, Building &building)
{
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

unsigned int Building::countIntactScenery() const
{
	const sp<City> home = city ? city.getSp() : sp<City>{};
	if (!home || !home->map)
		return 0;
	unsigned int count = 0;
	for (const auto &position : buildingParts)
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
				count++;
				break;
			}
		}
	}
	return count;
}

void Building::hourlyUpdate(GameState &state)
{
	alienMovement(state);
	std::map<StateRef<AgentType>, int> delta;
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
		delta[type] -= grown;
		const int chance = roll(state, 100);
		for (const auto &[threshold, option] : type->growthOptions)
		{
			if (threshold > chance)
			{
				delta[option.first] += grown * option.second;
				break;
			}
		}
		if (type->growthInfiltration > 0 && owner && function)
		{
			owner->infiltrationValue += type->growthInfiltration * function->infiltrationSpeed *
			                            owner->infiltrationSpeed * grown;
			owner->infiltrationValue = std::min(owner->infiltrationValue, 200);
		}
	}
	for (const auto &[type, change] : delta)
		current_crew[type] += change;
	detected = detected && hasAliens();
}

void Building::alienMovement(GameState &state)
{
	if (!hasAliens() || !city)
		return;
	constexpr int maxNeighbours = 15;
	std::vector<sp<Building>> neighbours;
	for (const auto &ref : city->buildings)
	{
		if (!ref)
			continue;
		const Building &other = *ref;
		const int dx = (bounds.p0.x + bounds.p1.x - other.bounds.p0.x - other.bounds.p1.x) / 2;
		const int dy = (bounds.p0.y + bounds.p1.y - other.bounds.p0.y - other.bounds.p1.y) / 2;
		const int distance = std::abs(dx) + std::abs(dy);
		if (distance >= 1 && distance <= 15)
			neighbours.push_back(ref.getSp());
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
		const int percent = std::min(roll(state, 31) + type->movementPercent, 100);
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
	if (roll(state, 101) >= baseChance + 3 * total)
		return;
	for (const auto &[type, m] : moving)
	{
		current_crew[type] -= m;
		target->current_crew[type] += m;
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
	detected = false;
	ticksDetectionAttemptAccumulated += ticks;
	const unsigned int interval = detectionIntervals[std::clamp(state.difficulty, 0, 4)];
	while (ticksDetectionAttemptAccumulated >= interval)
	{
		ticksDetectionAttemptAccumulated -= interval;
		const bool forced = state.firstDetection || (owner.id == state.player.id);
		detect(state, forced);
	}
}

void Building::detect(GameState &state, bool forced)
{
	if (ticksDetectionTimeOut != 0)
		return;
	if (forced)
	{
		if (std::none_of(current_crew.begin(), current_crew.end(), [](const auto &e) { return e.second != 0; }))
			return;
	}
	else
	{
		int weight = 0;
		bool shows = false;
		for (const auto &[type, count] : current_crew)
		{
			if (count == 0 || !type)
				continue;
			const int r = roll(state, 100);
			weight += type->detectionWeight * count;
			if (r < 100 / (count + 1))
				shows = true;
		}
		if (!shows)
			return;
		const int difficulty = std::clamp(state.difficulty, 0, 4);
		const int p = ((function ? function->detectionWeight : 0) - 2 * difficulty) * weight;
		int w = p / 100;
		if (owner)
		{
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
	maximumWorkforce = (function ? function->workersPerTile : 0) * static_cast<int>(countIntactScenery()) / 2;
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
	return (incomePerCapita - currentWage) * currentWorkforce - maintenanceCosts;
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
		const auto inside = currentAgents;
		for (const auto &agent : inside)
		{
			if (agent)
				agent->die(state, true);
		}
	}
	if (countIntactScenery() == 0 && base)
		base->die(state, true);
}

void Building::collapse(GameState &state)
{
	const sp<City> home = city ? city.getSp() : sp<City>{};
	if (!home || !home->map)
		return;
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
