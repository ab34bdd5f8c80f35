/*
 * Carries out an organisation's recurring upkeep: planning raids, refilling the vehicle park,
 * tracking infiltration and takeover, and turning over hirable agents. The update methods do not
 * call one another; they meet in shared state, such as the infiltration value that
 * updateInfiltration moves and updateTakeOver gambles on through takeOver. Raids and vehicles
 * start from buildingsIn, which filters the organisation's building list, and setBuildingOwner
 * rebuilds that list when a building changes hands.
 */
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/organisation_detail.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include <limits>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace Vantorel
{

namespace
{

constexpr const char *humanCityId = "CITYMAP_HUMAN";
constexpr unsigned int takeOverInterval = 1080000;
constexpr uint64_t ticksPerMinute = 8640;
constexpr int maxInfiltration = 200;

// The raid weight table for a raider of the kind with the manpower ratio.
const std::map<OrganisationRaid::Type, float> &raidTable(const OrganisationRaid &rules, bool military, float ratio)
{
	// The bounds are strict: a ratio of 2 uses the normal table and a ratio of 1 the low one.
	if (ratio > 2.0f)
		return military ? rules.military_high_manpower : rules.neutral_high_manpower;
	if (ratio > 1.0f)
		return military ? rules.military_normal : rules.neutral_normal;
	return military ? rules.military_low_manpower : rules.neutral_low_manpower;
}

} // namespace

void Organisation::updateDailyRaids(GameState &state, StateRef<City> city)
{
	// The player's raids are never carried out (its tick does nothing), so none are planned.
	if (id == state.getPlayer().id)
		return;
	const std::vector<StateRef<Building>> own = OrganisationDetail::buildingsIn(*this, city);
	if (own.empty())
		return;

	// A reference, so the raid timer is shared by all organisations and carries over between
	// calls.
	OrganisationRaid &rules = state.organisation_raid_rules;
	const uint64_t now = state.gameTime.getTicks();
	// The relations may gain long-term entries below; walk a copy of the hated ones.
	std::vector<StateRef<Organisation>> hated;
	for (const auto &[other, value] : current_relations)
	{
		if (other.id != id && value < -50.0f)
			hated.push_back(other);
	}
	for (const auto &victim : hated)
	{
		if (!victim)
			continue;
		const StateRef<Building> raidFrom = pickRandom(state.rng, own);
		const float longTerm = long_term_relations[victim];
		const float current = current_relations[victim];
		if (rules.nextRaidTimer < 0)
		{
			LogError("Raid timer {0} below 0: taken as 0", rules.nextRaidTimer);
			rules.nextRaidTimer = 0;
		}
		// The further the relation has fallen below its long-term value, the likelier the raid:
		// from 10 down to -60 is 70, which beats 70 of the 81 draws from 0 to 80. At timer 0 the
		// draw is 0 and the left side at least 1, so the decrement below cannot make the timer
		// negative.
		const int draw = randBoundsInclusive<int32_t>(state.rng, 0, rules.nextRaidTimer);
		if (!(std::max(longTerm - current, 1.0f) > static_cast<float>(draw)))
		{
			rules.nextRaidTimer--;
			continue;
		}
		// Reset before a target or type is known, so a roll that ends without a raid also uses up
		// the wait.
		rules.nextRaidTimer = std::max(0, 80 - 2 * state.difficulty);
		const StateRef<Building> target = victim->getRandomBuildingInCity(state, city);
		if (!target)
			continue;
		const uint64_t time = static_cast<uint64_t>(randBoundsInclusive<int32_t>(state.rng, 50, 1250)) *
		                          ticksPerMinute +
		                      now;
		const float ownGuards = static_cast<float>(average_guards);
		const float victimGuards = static_cast<float>(victim->average_guards);
		// Guards count squared: 10 guards with 50 workers against 5 guards with 100 give 5000 /
		// 2500 = 2. The divisor is at least 1, so a victim without guards or workers does not
		// divide by zero.
		const float ratio = ownGuards * ownGuards * static_cast<float>(raidFrom->currentWorkforce) /
		                    std::max(1.0f, victimGuards * victimGuards * static_cast<float>(target->currentWorkforce));
		const auto &table = raidTable(rules, militarized, ratio);
		if (table.empty())
		{
			LogError("Organisation {0}: empty raid table for a raid on {1}; no raid", id, victim.id);
			continue;
		}
		const OrganisationRaid::Type type = pickRandom(state.rng, table);
		if (type == OrganisationRaid::Type::None)
			continue;
		RaidMission raid;
		raid.time = time;
		raid.type = type;
		raid.target = target;
		raid_missions[city].push_back(std::move(raid));
	}
}

void Organisation::updateVehiclePark(GameState &state)
{
	const StateRef<City> city(&state, UString(humanCityId));
	if (!city)
		return;
	const std::vector<StateRef<Building>> own = OrganisationDetail::buildingsIn(*this, city);
	if (own.empty())
		return;
	const StateRef<Organisation> self(&state, id);
	const auto missions = recurring_missions.find(city);

	for (const auto &[type, parkSize] : vehiclePark)
	{
		if (!type)
			continue;
		int wanted = parkSize;
		if (wanted > OrganisationDetail::maxVehicleParkPerType)
		{
			LogError("Organisation {0}: vehicle park of {1} x {2} held to {3}", id, wanted, type.id,
			         OrganisationDetail::maxVehicleParkPerType);
			wanted = OrganisationDetail::maxVehicleParkPerType;
		}
		int count = 0;
		for (const auto &[vehicleId, vehicle] : state.vehicles)
		{
			// Vehicles on the death note are not counted, so their replacements can be placed at
			// once.
			if (vehicle && vehicle->owner.id == id && vehicle->type == type &&
			    state.vehiclesDeathNote.count(vehicleId) == 0)
				count++;
		}
		if (count >= wanted)
			continue;
		// Set when a recurring mission lets this type arrive from or depart to space; its vehicles
		// are then based at a spaceport.
		bool bySpace = false;
		if (missions != recurring_missions.end())
		{
			for (const auto &mission : missions->second)
			{
				const auto target = mission.pattern.target;
				if ((target == MissionPattern::Target::ArriveFromSpace ||
				     target == MissionPattern::Target::DepartToSpace) &&
				    mission.pattern.allowedTypes.count(type) != 0)
				{
					bySpace = true;
					break;
				}
			}
		}
		while (count < wanted)
		{
			std::vector<StateRef<Building>> candidates;
			if (bySpace)
			{
				candidates.assign(city->spaceports.begin(), city->spaceports.end());
			}
			else
			{
				for (const auto &building : own)
				{
					const int parked = static_cast<int>(building->currentVehicles.size());
					// A building is entered more often the emptier it is: none parked gives 9
					// entries, 5 gives 4, and 8 or more still gives 1. The list is rebuilt for
					// each vehicle so the weights follow currentVehicles.
					const int weight = std::max(0, 8 - parked) + 1;
					candidates.insert(candidates.end(), static_cast<size_t>(weight), building);
				}
			}
			if (candidates.empty())
			{
				LogError("Organisation {0}: no spaceport in {1} for its {2}", id, city.id, type.id);
				break;
			}
			const StateRef<Building> home = pickRandom(state.rng, candidates);
			const auto vehicle = city->placeVehicle(state, type, self, home);
			// Without leaving here count would not grow and the loop could run on forever.
			if (!vehicle)
				break;
			vehicle->homeBuilding = home;
			count++;
		}
	}
}

void Organisation::updateInfiltration(GameState &state)
{
	if (id == state.getPlayer().id || id == state.getAliens().id)
		return;
	if (takenOver)
	{
		infiltrationValue = maxInfiltration;
		return;
	}
	// Saturating sums: crews and speeds from mods or saves may be any int.
	using Wide = __int128;
	// The widest product below is two ints by a 64-bit crew, at most 2^125 in size, so it fits in
	// 128 bits before being cut back.
	const auto saturate = [](Wide v) {
		return static_cast<int64_t>(
		    std::clamp<Wide>(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()));
	};
	int64_t sum = 0;
	for (const auto &building : buildings)
	{
		if (!building || !building->function)
			continue;
		int64_t crew = 0;
		for (const auto &[agentType, count] : building->current_crew)
		{
			if (agentType)
				crew = saturate(Wide{crew} + Wide{count} * agentType->infiltrationSpeed);
		}
		sum = saturate(Wide{sum} + Wide{infiltrationSpeed} * building->function->infiltrationSpeed * crew);
	}
	// Decay applies in odd hours: difficulty 2 takes 3. With a value of 60 and a sum of 410 the
	// result is then 60 + 10 - 3 = 67; a sum from 0 to 40 adds nothing.
	const int64_t decay = state.gameTime.getHours() % 2 == 1 ? int64_t{state.difficulty} + 1 : 0;
	const int64_t value = saturate(Wide{infiltrationValue} + sum / 41 - decay);
	infiltrationValue = static_cast<int>(std::clamp<int64_t>(value, 0, maxInfiltration));
}

// One attempt is made per full interval, so a long step can make several. With 1000000 saved and
// 200000 new ticks there is one attempt and 120000 stay saved; the 64-bit sum keeps large steps
// from wrapping.
void Organisation::updateTakeOver(GameState &state, unsigned int ticks)
{
	uint64_t accumulated = static_cast<uint64_t>(ticksTakeOverAttemptAccumulated) + ticks;
	while (accumulated >= takeOverInterval)
	{
		accumulated -= takeOverInterval;
		takeOver(state, false);
	}
	ticksTakeOverAttemptAccumulated = static_cast<unsigned int>(accumulated);
}

void Organisation::recordInfiltration() { infiltrationHistory.push_back(infiltrationValue); }

// Chooses a spawn building, lets some candidates go, then draws new ones. An organisation without
// buildings returns before anyone leaves, except the civilian one, which uses any building in the
// human city without a base.
void Organisation::updateHirableAgents(GameState &state)
{
	if (hirableAgentTypes.empty())
		return;
	const StateRef<Organisation> self(&state, id);
	const StateRef<Organisation> player = state.getPlayer();

	StateRef<Building> spawn;
	if (id == state.getCivilian().id)
	{
		const StateRef<City> city(&state, UString(humanCityId));
		std::vector<StateRef<Building>> free;
		if (city)
		{
			for (const auto &building : city->buildings)
			{
				if (building && !building->base)
					free.push_back(building);
			}
		}
		if (free.empty())
			LogError("Cannot spawn new hirable agent - No building without base?");
		else
			spawn = pickRandom(state.rng, free);
	}
	else
	{
		std::vector<StateRef<Building>> own;
		for (const auto &building : buildings)
		{
			if (building)
				own.push_back(building);
		}
		if (own.empty())
			return;
		spawn = pickRandom(state.rng, own);
	}

	// A third of those waiting to be hired leave.
	std::vector<sp<Agent>> leaving;
	// Gathered first and ended afterwards, so the deaths do not run while state.agents is being
	// walked.
	for (const auto &[agentId, agent] : state.agents)
	{
		if (!agent || agent->owner.id != id || agent->isDead() || hirableAgentTypes.count(agent->type) == 0)
			continue;
		if (randBoundsExclusive<int32_t>(state.rng, 0, 100) < 33)
			leaving.push_back(agent);
	}
	for (const auto &agent : leaving)
	{
		agent->die(state, true);
		agent->handleDeath(state);
	}

	if (!spawn || isRelatedTo(player) == Relation::Hostile)
		return;
	const float r = getRelationTo(player);
	// The two halves meet at 25: -50 gives 0, -20 gives 15, 0 gives 25 and 75 gives 100. A draw
	// equal to the chance passes, so even a chance of 0 leaves 1 in 101.
	const float chance = r < 0.0f ? (r + 50.0f) * 0.5f : r + 25.0f;
	for (const auto &[agentType, counts] : hirableAgentTypes)
	{
		int trials = counts.second;
		if (trials > OrganisationDetail::maxHiringTrialsPerType)
		{
			LogError("Organisation {0}: {1} hiring trials of {2} held to {3}", id, trials, agentType.id,
			         OrganisationDetail::maxHiringTrialsPerType);
			trials = OrganisationDetail::maxHiringTrialsPerType;
		}
		for (int trial = 0; trial < trials; trial++)
		{
			if (static_cast<float>(randBoundsInclusive<int32_t>(state.rng, 0, 100)) > chance)
				continue;
			const StateRef<Agent> agent = state.agent_generator.createAgent(state, self, agentType);
			if (!agent)
				continue;
			// A copy, because removeEquipment may change the agent's own list during the walk.
			const std::list<sp<AEquipment>> items = agent->equipment;
			for (const auto &item : items)
				agent->removeEquipment(state, item);
			agent->homeBuilding = spawn;
			agent->city = spawn->city;
			agent->enterBuilding(state, spawn);
		}
	}
}

std::vector<StateRef<Building>> OrganisationDetail::buildingsIn(const Organisation &organisation,
                                                                const StateRef<City> &city)
{
	std::vector<StateRef<Building>> found;
	for (const auto &building : organisation.buildings)
	{
		if (building && building->city == city)
			found.push_back(building);
	}
	return found;
}

// building->owner is the record that counts; both organisations' lists are rebuilt from it by
// walking the cities.
void OrganisationDetail::setBuildingOwner(GameState &state, const StateRef<Building> &building,
                                          const StateRef<Organisation> &owner)
{
	if (!building)
		return;
	const StateRef<Organisation> previous = building->owner;
	building->owner = owner;
	for (const auto &organisation : {previous, owner})
	{
		if (!organisation)
			continue;
		auto &listed = organisation->buildings;
		// The building argument may refer into this list, so it must not be read after the clear.
		listed.clear();
		for (const auto &[cityId, city] : state.cities)
		{
			if (!city)
				continue;
			for (const auto &ref : city->buildings)
			{
				if (ref && ref->owner == organisation)
					listed.push_back(ref);
			}
		}
	}
}

} // namespace Vantorel
