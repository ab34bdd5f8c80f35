/*
 * Fixes four function pointer signatures, for starting a mission, updating it, testing whether it
 * is finished and finding its next destination, and declares the functions that fit them. They are
 * free functions that receive the mission, the game state and the vehicle by reference, so
 * progress between calls lives in those objects, for example in the mission's missionCounter and
 * currentPlannedPath. A function must match its alias exactly to be stored in such a pointer,
 * which is why parameters a type has no use for still stand in its signature.
 */
#pragma once

// The behaviour of each mission type, one row per type in the dispatch table of
// vehiclemission.cpp; the rows' functions live in the vehiclemission_*.cpp files by family.

#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"

namespace Vantorel::VehicleMissionTypes
{

using StartFn = void (*)(VehicleMission &m, GameState &state, Vehicle &v);
using UpdateFn = void (*)(VehicleMission &m, GameState &state, Vehicle &v, unsigned int ticks, bool finished);
using FinishedFn = bool (*)(VehicleMission &m, GameState &state, Vehicle &v);
using DestinationFn = bool (*)(VehicleMission &m, GameState &state, Vehicle &v, Vec3<float> &destination,
                               float &facing, int &turboTiles);

// Steps shared by several types.
void noStart(VehicleMission &, GameState &, Vehicle &);
void noUpdate(VehicleMission &, GameState &, Vehicle &, unsigned int, bool);
bool alwaysFinished(VehicleMission &, GameState &, Vehicle &);
bool noDestination(VehicleMission &, GameState &, Vehicle &, Vec3<float> &, float &, int &);
bool followPath(VehicleMission &m, GameState &state, Vehicle &v, Vec3<float> &destination, float &facing,
                int &turboTiles);
// On the map, no path left, and at the target (or at the nearest tile picked instead).
bool arrivedAtLocation(VehicleMission &m, GameState &state, Vehicle &v);

// vehiclemission_goto.cpp
// The path search budget of a GotoLocation start for a target `distance` tiles away.
int gotoLocationIterations(const Vehicle &v, float distance);
void startGotoLocation(VehicleMission &, GameState &, Vehicle &);
void startGotoBuilding(VehicleMission &, GameState &, Vehicle &);
bool finishedAtBuilding(VehicleMission &, GameState &, Vehicle &);
void updateInvestigateBuilding(VehicleMission &, GameState &, Vehicle &, unsigned int, bool);
bool destinationInvestigateBuilding(VehicleMission &, GameState &, Vehicle &, Vec3<float> &, float &, int &);
void startGotoPortal(VehicleMission &, GameState &, Vehicle &);
void updateGotoPortal(VehicleMission &, GameState &, Vehicle &, unsigned int, bool);
void updateDepartToSpace(VehicleMission &, GameState &, Vehicle &, unsigned int, bool);

// vehiclemission_takeoff_land.cpp
void startTakeOff(VehicleMission &, GameState &, Vehicle &);
// Needs both a vehicle on the map and an empty planned path, so a vehicle still waiting inside its
// building is not finished even though it has no path yet.
bool finishedTakeOff(VehicleMission &, GameState &, Vehicle &);
// A flying vehicle needs two calls, one to plan the descent and one to enter the building; a
// ground vehicle on the entrance tile needs one.
void startLand(VehicleMission &, GameState &, Vehicle &);
// Reads nothing but missionCounter and is true from 2 up, so it suits any type whose own steps
// raise the counter past 1 when done.
bool finishedByCounter(VehicleMission &, GameState &, Vehicle &);
// Can be called again for the same mission: missionCounter carries the number of failed searches
// from one call to the next.
void startCrash(VehicleMission &, GameState &, Vehicle &);
// The elapsed ticks are ignored; the finished flag alone chooses between checking for a failed
// landing and carrying out the crash.
void updateCrash(VehicleMission &, GameState &, Vehicle &, unsigned int, bool);

// vehiclemission_combat.cpp
void startFollowOrAttack(VehicleMission &, GameState &, Vehicle &);
bool finishedFollowVehicle(VehicleMission &, GameState &, Vehicle &);
bool destinationFollowVehicle(VehicleMission &, GameState &, Vehicle &, Vec3<float> &, float &, int &);
bool finishedAttackVehicle(VehicleMission &, GameState &, Vehicle &);
bool destinationAttackVehicle(VehicleMission &, GameState &, Vehicle &, Vec3<float> &, float &, int &);
void startAttackBuilding(VehicleMission &, GameState &, Vehicle &);
bool finishedAttackBuilding(VehicleMission &, GameState &, Vehicle &);
void startRecoverVehicle(VehicleMission &, GameState &, Vehicle &);
bool finishedCounterSet(VehicleMission &, GameState &, Vehicle &);

// vehiclemission_patrol.cpp
void startPatrol(VehicleMission &, GameState &, Vehicle &);
void updatePatrol(VehicleMission &, GameState &, Vehicle &, unsigned int, bool);
bool finishedPatrol(VehicleMission &, GameState &, Vehicle &);

// vehiclemission_special.cpp
void updateSnooze(VehicleMission &, GameState &, Vehicle &, unsigned int, bool);
bool finishedSnooze(VehicleMission &, GameState &, Vehicle &);
void startSelfDestruct(VehicleMission &, GameState &, Vehicle &);
void updateSelfDestruct(VehicleMission &, GameState &, Vehicle &, unsigned int, bool);
void startTeleport(VehicleMission &, GameState &, Vehicle &);
void startArriveFromDimensionGate(VehicleMission &, GameState &, Vehicle &);
void updateArriveFromDimensionGate(VehicleMission &, GameState &, Vehicle &, unsigned int, bool);
void startInfiltrateSubvert(VehicleMission &, GameState &, Vehicle &);
void startOfferService(VehicleMission &, GameState &, Vehicle &);

} // namespace Vantorel::VehicleMissionTypes
