#include "game/state/gamestate_hooks.h"
#include "game/state/battle/battle.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"

namespace Vantorel
{

namespace
{

void updateBattle(GameState &state, Battle &battle, unsigned int ticks) { battle.update(state, ticks); }
// A battle loaded from a save is set up again where it stood (not as a new battle).
void initLoadedBattle(GameState &state, Battle &battle) { battle.initBattle(state, false); }

void updateCity(GameState &state, City &city, unsigned int ticks) { city.update(state, ticks); }
void cityHourly(GameState &state, City &city) { city.hourlyLoop(state); }
void cityDaily(GameState &state, City &city) { city.dailyLoop(state); }
void cityWeekly(GameState &state, City &city) { city.weeklyLoop(state); }

void updateAgent(GameState &state, Agent &agent, unsigned int ticks) { agent.update(state, ticks); }
void agentEachSecond(GameState &state, Agent &agent) { agent.updateEachSecond(state); }
void agentHourly(GameState &state, Agent &agent) { agent.updateHourly(state); }
void agentDaily(GameState &state, Agent &agent) { agent.updateDaily(state); }

void organisationUpdate(GameState &state, Organisation &organisation, Organisation::RescueScan &scan)
{
	organisation.update(state, scan);
}
void organisationTakeOver(GameState &state, Organisation &organisation, unsigned int ticks)
{
	organisation.updateTakeOver(state, ticks);
}
void organisationInfiltration(GameState &state, Organisation &organisation) { organisation.updateInfiltration(state); }
void organisationVehiclePark(GameState &state, Organisation &organisation) { organisation.updateVehiclePark(state); }
void organisationHirableAgents(GameState &state, Organisation &organisation)
{
	organisation.updateHirableAgents(state);
}
void organisationRecordInfiltration(GameState &, Organisation &organisation) { organisation.recordInfiltration(); }
void organisationDailyRaids(GameState &state, Organisation &organisation, StateRef<City> city)
{
	organisation.updateDailyRaids(state, city);
}

void updateVehicle(GameState &state, Vehicle &vehicle, unsigned int ticks) { vehicle.update(state, ticks); }
void vehicleEachSecond(GameState &state, Vehicle &vehicle) { vehicle.updateEachSecond(state); }

// Gives up whatever the vehicle was doing and heads for its home building (put second, behind
// the order at the front that could not be dropped, if any).
void vehicleReturnHome(GameState &state, Vehicle &vehicle)
{
	vehicle.clearMissions(state, false);
	vehicle.addMission(state, VehicleMission::gotoBuilding(state, vehicle, vehicle.homeBuilding), false);
}

bool vehicleEquipmentReload(GameState &state, VEquipment &equipment, Base &base)
{
	return equipment.reload(state, StateRef<Base>(&state, base.shared_from_this()));
}

// An alien craft waiting in the alien city leaves its map and waits between the dimensions for
// its turn at the gate into the city; its orders are dropped.
bool vehicleInvade(GameState &state, Vehicle &vehicle, StateRef<City> city)
{
	// Its city changes before its orders do.
	vehicle.wake();
	if (!city)
		return false;
	// Through the gate as any craft goes (parked position, facing, carried craft dropped, the
	// gate's sound); one waiting in a building only leaves the map.
	if (!vehicle.betweenDimensions && !vehicle.currentBuilding)
		vehicle.enterDimensionGate(state);
	else
		vehicle.removeFromMap(state);
	vehicle.city = city;
	vehicle.betweenDimensions = true;
	vehicle.clearMissions(state, true);
	vehicle.addMission(state, VehicleMission::arriveFromDimensionGate(state, vehicle, 0), true);
	return true;
}

void buildingCargo(GameState &state, Building &building) { building.updateCargo(state); }
void buildingDetection(GameState &state, Building &building, unsigned int ticks)
{
	building.updateDetection(state, ticks);
}

} // namespace

GameStateHooks defaultGameStateHooks()
{
	GameStateHooks hooks{};
	hooks.battleUpdate = updateBattle;
	hooks.battleInit = initLoadedBattle;
	hooks.cityUpdate = updateCity;
	hooks.cityHourly = cityHourly;
	hooks.cityDaily = cityDaily;
	hooks.cityWeekly = cityWeekly;
	hooks.organisationUpdate = organisationUpdate;
	hooks.organisationTakeOver = organisationTakeOver;
	hooks.organisationInfiltration = organisationInfiltration;
	hooks.organisationVehiclePark = organisationVehiclePark;
	hooks.organisationHirableAgents = organisationHirableAgents;
	hooks.organisationRecordInfiltration = organisationRecordInfiltration;
	hooks.organisationDailyRaids = organisationDailyRaids;
	hooks.vehicleUpdate = updateVehicle;
	hooks.vehicleEachSecond = vehicleEachSecond;
	hooks.vehicleReturnHome = vehicleReturnHome;
	hooks.vehicleEquipmentReload = vehicleEquipmentReload;
	hooks.vehicleInvade = vehicleInvade;
	hooks.agentUpdate = updateAgent;
	hooks.agentEachSecond = agentEachSecond;
	hooks.agentHourly = agentHourly;
	hooks.agentDaily = agentDaily;
	hooks.buildingCargo = buildingCargo;
	hooks.buildingDetection = buildingDetection;
	hooks.labUpdate = Lab::update;
	return hooks;
}

GameStateHooks &gameStateHooks()
{
	static GameStateHooks hooks = defaultGameStateHooks();
	return hooks;
}

} // namespace Vantorel
