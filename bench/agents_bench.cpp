// Agents commuting on foot: 500 agents walking back and forth between 20 buildings for 3,600
// updates of 144 ticks (one game hour), with the city map's path cache and without it.
#include "framework/logger.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tilemap.h"
#include "support/city_text.h"
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

using namespace Vantorel;
using Clock = std::chrono::steady_clock;

// Tied to the length of the letters string and to the 5 x 4 grid in makeCity(); a larger count
// would index past the string.
constexpr int buildingCount = 20;
constexpr int agentCount = 500;
constexpr int updates = 3600;
constexpr unsigned ticksPerUpdate = 144;

// The building letters of the city text ('O' draws a tube junction there).
constexpr const char *letters = "ABCDEFGHIJKLMNPQRSTU";

// Twenty buildings of 8 x 6 cells in a 5 x 4 block grid on the street level, over ground.
TestSupport::TextCity makeCity()
{
	std::string ground, street;
	for (int y = 0; y < 24; y++)
	{
		for (int x = 0; x < 40; x++)
		{
			ground += '#';
			// Each block of 8 x 6 cells repeats one letter: cell (17, 13) gives 2 * 5 + 2 = 12,
			// the letter M.
			street += letters[(y / 6) * 5 + x / 8];
		}
		ground += '\n';
		street += '\n';
	}
	auto c = TestSupport::cityFromText({ground, street});
	for (int i = 0; i < buildingCount; i++)
	{
		// A cell inside the building's own block, on level 1, the street text: building 7 has bx 2
		// and by 1, so its quarters are at (19, 8, 1).
		const int bx = i % 5, by = i / 5;
		c.building(letters[i])->crewQuarters = {bx * 8 + 3, by * 6 + 2, 1};
	}
	auto type = std::make_shared<AgentType>();
	type->role = AgentType::Role::Soldier;
	c.state->agent_types["AGENTTYPE_SOLDIER"] = type;
	return c;
}

struct Result
{
	double seconds = 0;
	// Trips begun from inside a building, so each agent's first departure counts, and so does a
	// trip still under way at the end.
	size_t arrivals = 0;
	size_t hits = 0;
	size_t misses = 0;
	size_t cached = 0;
};

Result run(bool cache)
{
	auto c = makeCity();
	// Swapped before any agent has a mission, so no path is kept from the start of the run.
	if (!cache)
		c.city->map->agentPathCache = AgentPathCache(0);
	GameState &state = *c.state;
	std::vector<sp<Agent>> agents;
	std::vector<std::pair<StateRef<Building>, StateRef<Building>>> trips;
	for (int i = 0; i < agentCount; i++)
	{
		auto agent = std::make_shared<Agent>();
		agent->name = "commuter";
		agent->type = StateRef<AgentType>(&state, "AGENTTYPE_SOLDIER");
		agent->city = StateRef<City>(&state, "CITYMAP_HUMAN");
		agent->modified_stats.health = 10;
		const UString id = "AGENT_" + std::to_string(i);
		state.agents[id] = agent;
		StateRef<Building> from(&state, std::string("BUILDING_") + letters[i % buildingCount]);
		// The two ends never coincide, as 6i + 3 is odd and so no multiple of 20. Agent 0 commutes
		// between A and D. The pairs repeat every 20 agents, so many agents share a route, which
		// gives the cache its hits.
		StateRef<Building> to(&state, std::string("BUILDING_") + letters[(i * 7 + 3) % buildingCount]);
		agent->enterBuilding(state, from);
		agents.push_back(agent);
		trips.emplace_back(from, to);
	}
	Result result;
	// Building the city and placing the agents stay outside the measured time.
	const auto start = Clock::now();
	for (int u = 0; u < updates; u++)
	{
		for (size_t i = 0; i < agents.size(); i++)
		{
			auto &agent = *agents[i];
			if (agent.missions.empty())
			{
				auto &[a, b] = trips[i];
				// An agent whose missions ran out away from its first building, even outside any
				// building, heads back to it.
				const auto &target = agent.currentBuilding.id == a.id ? b : a;
				if (agent.currentBuilding.id == target.id)
					continue;
				// A restart from outside a building is not counted as a trip.
				if (!agent.currentBuilding.id.empty())
					result.arrivals++;
				agent.setMission(state, AgentMission::gotoBuilding(state, agent, target));
			}
			agent.update(state, ticksPerUpdate);
		}
	}
	result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
	result.hits = c.city->map->agentPathCache.hits();
	result.misses = c.city->map->agentPathCache.misses();
	result.cached = c.city->map->agentPathCache.size();
	return result;
}

} // namespace

int main()
{
	// The walk logs each finished mission and every cache hit; the figures are what counts here.
	setLogFunction([](LogLevel, UString, const UString &) {});
	// Each run builds its own city, so the second starts with nothing from the first.
	const Result cached = run(true);
	const Result uncached = run(false);
	const double lookups = static_cast<double>(cached.hits + cached.misses);
	std::printf("%d agents, %d buildings, %d updates of %u ticks\n", agentCount, buildingCount, updates,
	            ticksPerUpdate);
	std::printf("with cache:    %.3f s, %zu trips started, hit rate %.1f%% (%zu of %.0f), %zu paths kept "
	            "(at most %zu)\n",
	            cached.seconds, cached.arrivals, lookups > 0 ? 100.0 * static_cast<double>(cached.hits) / lookups : 0.0,
	            cached.hits, lookups, cached.cached, AgentPathCache::defaultCapacity);
	std::printf("without cache: %.3f s, %zu trips started\n", uncached.seconds, uncached.arrivals);
	// Below 1 the cache pays off: 2 s against 4 s prints 0.50x.
	std::printf("ratio cached / uncached: %.2fx\n", uncached.seconds > 0 ? cached.seconds / uncached.seconds : 0.0);
	return 0;
}
