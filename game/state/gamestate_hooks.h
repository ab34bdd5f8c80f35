#pragma once

#include "framework/logger.h"
#include "game/state/city/organisation.h"
#include "game/state/stateobject.h"
#include <exception>
#include <memory>

namespace Vantorel
{

class Base;
class Battle;
class Building;
class City;
class GameState;
class Lab;
class Organisation;
class Agent;
class VEquipment;
class VEquipmentType;
class Vehicle;

// The per-object steps that GameState::update, its period hooks and the game set-up drive on
// the battle, cities, organisations, vehicles, agents, buildings and labs. The update owns the
// order, the arguments and the error isolation; each entry is the one operation on one object.
// An entry left empty is an operation this build does not have yet: the step is skipped for
// every object (the order of the others is unchanged). Tests replace entries to watch the
// order. One table for the program, changed only at start-up or by a test.
struct GameStateHooks
{
	// Battle::update(state, ticks).
	void (*battleUpdate)(GameState &state, Battle &battle, unsigned int ticks);
	// Battle::initBattle(state, false), run by initState for a loaded battle.
	void (*battleInit)(GameState &state, Battle &battle);

	// City::update, hourlyLoop, dailyLoop, weeklyLoop.
	void (*cityUpdate)(GameState &state, City &city, unsigned int ticks);
	void (*cityHourly)(GameState &state, City &city);
	void (*cityDaily)(GameState &state, City &city);
	void (*cityWeekly)(GameState &state, City &city);

	// Organisation::update(state, scan) (every tick). The scan of idle rescue vehicles and downed
	// vehicles (Organisation::scanForRescue) is made once per tick and shared by every
	// organisation's step, as Organisation::updateAll does.
	void (*organisationUpdate)(GameState &state, Organisation &organisation, Organisation::RescueScan &scan);
	// Organisation::updateTakeOver(state, ticks) (every five minutes, 43200).
	void (*organisationTakeOver)(GameState &state, Organisation &organisation, unsigned int ticks);
	// Organisation::updateInfiltration(state) (hourly).
	void (*organisationInfiltration)(GameState &state, Organisation &organisation);
	// Organisation::updateVehiclePark(state) (daily and new game).
	void (*organisationVehiclePark)(GameState &state, Organisation &organisation);
	// Organisation::updateHirableAgents(state) (daily and new game).
	void (*organisationHirableAgents)(GameState &state, Organisation &organisation);
	// Organisation::recordInfiltration(state) (daily).
	void (*organisationRecordInfiltration)(GameState &state, Organisation &organisation);
	// Organisation::updateDailyRaids(state, city) (daily, for organisations that initiate diplomacy).
	void (*organisationDailyRaids)(GameState &state, Organisation &organisation, StateRef<City> city);

	// Vehicle::update(state, ticks) and Vehicle::updateEachSecond(state).
	void (*vehicleUpdate)(GameState &state, Vehicle &vehicle, unsigned int ticks);
	void (*vehicleEachSecond)(GameState &state, Vehicle &vehicle);
	// Vehicle::clearMissions(state, false), then Vehicle::addMission(state,
	// VehicleMission::gotoBuilding(state, vehicle, vehicle.homeBuilding), false).
	void (*vehicleReturnHome)(GameState &state, Vehicle &vehicle);
	// VEquipment::reload(state, base): true when something was added.
	bool (*vehicleEquipmentReload)(GameState &state, VEquipment &equipment, Base &base);
	// Sends an alien craft waiting in the alien city through a dimension gate into the city
	// (a VehicleMission::arriveFromDimensionGate mission); false when it could not be sent.
	bool (*vehicleInvade)(GameState &state, Vehicle &vehicle, StateRef<City> city);

	// Agent::update, updateEachSecond, updateHourly, updateDaily.
	void (*agentUpdate)(GameState &state, Agent &agent, unsigned int ticks);
	void (*agentEachSecond)(GameState &state, Agent &agent);
	void (*agentHourly)(GameState &state, Agent &agent);
	void (*agentDaily)(GameState &state, Agent &agent);

	// Building::updateCargo(state) (every second) and Building::updateDetection(state, ticks)
	// (every five minutes, 43200).
	void (*buildingCargo)(GameState &state, Building &building);
	void (*buildingDetection)(GameState &state, Building &building, unsigned int ticks);

	// Lab::update(ticks, lab, state) (hourly, 518400).
	void (*labUpdate)(unsigned int ticks, StateRef<Lab> lab, sp<GameState> state);
};

// Runs one object's step; whatever it throws is logged with the step's name and the object's
// identifier and goes no further, so the rest of the step carries on with the next object.
template <typename F> void runGuarded(const char *step, const UString &id, F &&body)
{
	try
	{
		body();
	}
	catch (const std::exception &e)
	{
		LogError("{0} failed for {1}: {2}", step, id, e.what());
	}
	catch (...)
	{
		LogError("{0} failed for {1}", step, id);
	}
}

// The table as the program has it now (the defaults until replaced).
GameStateHooks &gameStateHooks();
// A table holding only the defaults.
GameStateHooks defaultGameStateHooks();

} // namespace Vantorel
