#pragma once

#include "game/state/stateobject.h"
#include <list>
#include <memory>

namespace Vantorel
{

class Agent;
class Building;
class GameState;
class Organisation;
class Stage;
class Vehicle;

// What a battle started from the city is fought with: the side the player meets, the player's
// agents and the vehicle they came in.
struct CityBattleSetup
{
	StateRef<Organisation> target;
	std::list<StateRef<Agent>> agents;
	StateRef<Vehicle> playerVehicle;
	// The building fought in (a building battle) or the craft fought over (a vehicle battle).
	StateRef<Building> building;
	StateRef<Vehicle> targetVehicle;
};

// A battle in a building: against its owner for a raid, else against the aliens (whoever owns
// the building). An unresolved building gives an empty target.
CityBattleSetup buildingBattleSetup(GameState &state, const StateRef<Building> &building, bool raid,
                                    std::list<StateRef<Agent>> agents, StateRef<Vehicle> playerVehicle);
// A battle over a craft: against its owner, with the soldiers aboard the player's vehicle (in
// set order; other agents stay out). Unresolved vehicles give no agents and an empty target.
CityBattleSetup vehicleBattleSetup(GameState &state, const StateRef<Vehicle> &target,
                                   const StateRef<Vehicle> &playerVehicle);

// Starts the battle of the set-up: reads the briefing's inputs, queues the battle's creation
// (building or craft form, no alien, guard or civilian counts) on the thread pool and gives the
// briefing that waits for it; the caller replaces every stage with it. A set-up with neither a
// building nor a target craft gives none (logged).
std::shared_ptr<Stage> makeCityBattleBriefing(std::shared_ptr<GameState> state, CityBattleSetup setup, bool raid);

// The agents of the player aboard the player's vehicles standing in the building, then those in
// the building itself: the team an investigation of it would take.
std::list<StateRef<Agent>> investigationTeam(GameState &state, const StateRef<Building> &building);

// The answers to "No Alien Containment Facility": the vehicle offers its service at the
// building it stands in, in place of every mission it had ("Keep on board"), or loses every
// alien specimen of its cargo and keeps the rest ("Destroy"). An empty vehicle does nothing.
void keepSpecimensAboard(GameState &state, const StateRef<Vehicle> &vehicle);
void destroySpecimens(const StateRef<Vehicle> &vehicle);

} // namespace Vantorel
