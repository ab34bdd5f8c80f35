#include "game/state/gamestate_hooks.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/research.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"

namespace Vantorel
{

namespace
{

void updateCity(GameState &state, City &city, unsigned int ticks) { city.update(state, ticks); }
void cityHourly(GameState &state, City &city) { city.hourlyLoop(state); }
void cityDaily(GameState &state, City &city) { city.dailyLoop(state); }
void cityWeekly(GameState &state, City &city) { city.weeklyLoop(state); }

void updateAgent(GameState &state, Agent &agent, unsigned int ticks) { agent.update(state, ticks); }
void agentEachSecond(GameState &state, Agent &agent) { agent.updateEachSecond(state); }
void agentHourly(GameState &state, Agent &agent) { agent.updateHourly(state); }
void agentDaily(GameState &state, Agent &agent) { agent.updateDaily(state); }

void buildingDetection(GameState &state, Building &building, unsigned int ticks)
{
	building.updateDetection(state, ticks);
}
int buildingIncome(const Building &building) { return building.calculateIncome(); }

} // namespace

GameStateHooks defaultGameStateHooks()
{
	GameStateHooks hooks{};
	hooks.cityUpdate = updateCity;
	hooks.cityHourly = cityHourly;
	hooks.cityDaily = cityDaily;
	hooks.cityWeekly = cityWeekly;
	hooks.agentUpdate = updateAgent;
	hooks.agentEachSecond = agentEachSecond;
	hooks.agentHourly = agentHourly;
	hooks.agentDaily = agentDaily;
	hooks.buildingDetection = buildingDetection;
	hooks.buildingIncome = buildingIncome;
	hooks.labUpdate = Lab::update;
	return hooks;
}

GameStateHooks &gameStateHooks()
{
	static GameStateHooks hooks = defaultGameStateHooks();
	return hooks;
}

} // namespace Vantorel
