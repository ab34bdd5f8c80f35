#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/city/vehiclemission_types.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include "support/logcapture.h"
#include "vehicle_world.h"
#include <gtest/gtest.h>
#include <limits>
#include <list>
#include <string>
#include <vector>
#include <algorithm>

namespace Vantorel
{
namespace
{

using MT = VehicleMission::MissionType;
using TestSupport::LogCapture;
using TestSupport::VehicleWorld;

// Two buildings 16 tiles apart on a 20 x 3 x 8 city, each with a landing pad in the middle of its
// roof row (A's at (1, 1, 1), B's at (18, 1, 1)); empty sky above.
std::vector<std::string> twoPadCity()
{
	std::vector<std::string> levels{"####################\n####################\n####################",
	                                "AAA..............BBB\nA=A..............B=B\nAAA..............BBB"};
	for (int z = 2; z < 8; z++)
		levels.push_back("....................\n....................\n....................");
	return levels;
}

// Two buildings whose car entrances (1, 1, 1) and (10, 1, 1) are joined by a road along y = 2.
std::vector<std::string> twoDepotCity()
{
	return {"############\n############\n############", "AAA......BBB\nArA......BrB\n.rrrrrrrrrr."};
}

TEST(VehicleMission, AFlyingVehicleTakesOffFliesAndLandsInTheOtherBuilding)
{
	VehicleWorld w(twoPadCity());
	auto v = w.parked("VEHICLETYPE_FLYER", 'A');
	ASSERT_TRUE(v);
	ASSERT_EQ(w.c.building('B')->landingPadLocations.count({18, 1, 1}), 1u);
	EXPECT_TRUE(v->setMission(*w.state, VehicleMission::gotoBuilding(*w.state, *v, w.building('B'))));
	// The parked vehicle takes off first: it is on the map at once, under the pad.
	ASSERT_FALSE(v->missions.empty());
	EXPECT_EQ(v->missions.front().type, MT::TakeOff);
	EXPECT_TRUE(v->tileObject);
	const unsigned spent = w.run(*v, 20000, [&] { return v->currentBuilding.id == "BUILDING_B"; });
	EXPECT_EQ(v->currentBuilding.id, "BUILDING_B");
	// About 19 tiles at 32 ticks a tile, with the climb, the descent and the turns.
	EXPECT_LT(spent, 2000u);
	EXPECT_EQ(w.c.building('B')->currentVehicles.count(StateRef<Vehicle>(w.state, v)), 1u);
}

TEST(VehicleMission, ATripOfAVehicleLeavesItsStepsOutOfTheInfoLog)
{
	// Every vehicle of the city makes such trips all day: at Info they would fill the log file.
	VehicleWorld w(twoPadCity());
	auto v = w.parked("VEHICLETYPE_FLYER", 'A');
	ASSERT_TRUE(v);
	LogCapture log;
	EXPECT_TRUE(v->setMission(*w.state, VehicleMission::gotoBuilding(*w.state, *v, w.building('B'))));
	w.run(*v, 20000, [&] { return v->currentBuilding.id == "BUILDING_B"; });
	ASSERT_EQ(v->currentBuilding.id, "BUILDING_B");
	std::vector<std::string> info;
	for (const auto &record : log.records())
		if (record.level == LogLevel::Info)
			info.push_back(record.prefix + ": " + record.text);
	EXPECT_LE(info.size(), 1u) << ::testing::PrintToString(info);
}

TEST(VehicleMission, AliensLeftInABuildingWithoutABaseMoveOnAtOnce)
{
	// A and B side by side; B has no base. The craft's crew of 30 all want to move (100 %), so
	// 15 + 3 x 30 is above every roll and they go on to A, B's only neighbour.
	VehicleWorld w({"######\n######", "AAABBB\nAAABBB", "......\n......", "......\n......", "......\n......"});
	auto alien = std::make_shared<AgentType>();
	alien->movementPercent = 100;
	w.state->agent_types["AGENTTYPE_ALIEN"] = alien;
	const StateRef<AgentType> alienRef(w.state, "AGENTTYPE_ALIEN");
	w.state->vehicle_types["VEHICLETYPE_UFO"]->crew_deposit[alienRef] = 30;
	auto v = w.onMap("VEHICLETYPE_UFO", {4.5f, 1.5f, 3.5f}, "ORG_ALIEN");
	auto mission = VehicleMission::infiltrateOrSubvert(*w.state, *v, false, w.building('B'));
	mission.missionCounter = 1;
	mission.start(*w.state, *v);
	EXPECT_EQ(w.c.building('B')->current_crew[alienRef], 0);
	EXPECT_EQ(w.c.building('A')->current_crew[alienRef], 30);
	EXPECT_EQ(mission.missionCounter, 2u);

	// A crew from a mod past any sensible count is held to a building's limit of 10,000 a type,
	// which the receiving building keeps too.
	w.state->vehicle_types["VEHICLETYPE_UFO"]->crew_deposit[alienRef] = std::numeric_limits<int>::max();
	LogCapture log;
	auto again = VehicleMission::infiltrateOrSubvert(*w.state, *v, false, w.building('B'));
	again.missionCounter = 1;
	again.start(*w.state, *v);
	EXPECT_EQ(w.c.building('A')->current_crew[alienRef] + w.c.building('B')->current_crew[alienRef], 10000);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Alien crew of 2147483647 x \"AGENTTYPE_ALIEN\" in \"BUILDING_B\" "
	                                          "held to 0..10000"));
}

TEST(VehicleMission, ARoadVehicleDrivesThroughTheCarEntrances)
{
	VehicleWorld w(twoDepotCity());
	ASSERT_EQ(w.c.building('A')->carEntranceLocation, (Vec3<int>{1, 1, 1}));
	ASSERT_EQ(w.c.building('B')->carEntranceLocation, (Vec3<int>{10, 1, 1}));
	auto v = w.parked("VEHICLETYPE_CAR", 'A');
	ASSERT_TRUE(v);
	EXPECT_TRUE(v->setMission(*w.state, VehicleMission::gotoBuilding(*w.state, *v, w.building('B'))));
	const unsigned spent = w.run(*v, 20000, [&] { return v->currentBuilding.id == "BUILDING_B"; });
	EXPECT_EQ(v->currentBuilding.id, "BUILDING_B");
	EXPECT_LT(spent, 2000u);
	EXPECT_TRUE(v->missions.empty());
}

// A car that has just driven in at the entrance still holds its finished landing when a new order
// comes (the building offers it a job the same second): the landing is not started again (it
// logged "Starting a complete Land mission?", a box in the game, every second) and the new
// order runs.
TEST(VehicleMission, ANewOrderDoesNotRestartALandingThatHasFinished)
{
	VehicleWorld w(twoDepotCity());
	auto v = w.parked("VEHICLETYPE_CAR", 'A');
	ASSERT_TRUE(v);
	auto landed = VehicleMission::land(*w.state, *v, w.building('A'));
	landed.missionCounter = 2;
	v->missions.push_front(landed);
	LogCapture log;
	EXPECT_TRUE(v->setMission(*w.state, VehicleMission::gotoBuilding(*w.state, *v, w.building('B'))));
	EXPECT_FALSE(log.contains(LogLevel::Error, "Starting a complete Land mission?"));
	w.run(*v, 20000, [&] { return v->currentBuilding.id == "BUILDING_B"; });
	EXPECT_EQ(v->currentBuilding.id, "BUILDING_B");
	EXPECT_FALSE(log.contains(LogLevel::Error, "Starting a complete Land mission?"));
}

TEST(VehicleMission, GotoLocationOfAParkedVehiclePushesTakeOffFirst)
{
	VehicleWorld w(twoPadCity());
	auto v = w.parked("VEHICLETYPE_FLYER", 'A');
	auto it = v->addMission(*w.state, VehicleMission::gotoLocation(*w.state, *v, {10, 1, 6}, false, false, 10));
	ASSERT_NE(it, v->missions.end());
	ASSERT_EQ(v->missions.size(), 2u);
	EXPECT_EQ(v->missions.front().type, MT::TakeOff);
	// The GotoLocation below has not planned yet: it plans when started again after take-off.
	EXPECT_TRUE(std::next(v->missions.begin())->currentPlannedPath.empty());
	w.run(*v, 4000, [&] { return v->missions.empty(); });
	EXPECT_TRUE(v->missions.empty());
	EXPECT_EQ(VehicleDetail::tileOf(*v), (Vec3<int>{10, 1, 6}));
}

TEST(VehicleMission, IterationCountsGrowNearTheTarget)
{
	VehicleWorld w(twoDepotCity());
	auto car = w.onMap("VEHICLETYPE_CAR", {1.5f, 2.5f, 1.0f});
	auto flyer = w.onMap("VEHICLETYPE_FLYER", {1.5f, 0.5f, 1.5f});
	EXPECT_EQ(VehicleMissionTypes::gotoLocationIterations(*car, 5.0f), 900);
	EXPECT_EQ(VehicleMissionTypes::gotoLocationIterations(*flyer, 20.0f), 150);
	EXPECT_EQ(VehicleMissionTypes::gotoLocationIterations(*flyer, 40.0f), 50);
	EXPECT_EQ(VehicleMissionTypes::gotoLocationIterations(*car, 10.99f), 900);
	EXPECT_EQ(VehicleMissionTypes::gotoLocationIterations(*car, 11.0f), 300);
}

// A car at the end of a stretch of road cut off from its target's: no step at all towards it. Far
// beyond the search's reach this still counts as a failed path (a re-route used up, or the order
// given up), else the car would start the same order again every tick and never move.
TEST(VehicleMission, NoStepTowardsACutOffTargetIsAFailedPathAtAnyDistance)
{
	struct Case
	{
		int maxIterations;
		bool giveUp;
		bool cancelled;
		int attemptsLeft;
	};
	for (const auto &c : {Case{5, false, false, 2}, Case{5, true, true, 3}, Case{100, false, false, 2},
	                      Case{100, true, true, 3}})
	{
		VehicleWorld w({"############\n############\n############", "AAA......BBB\nArA......BrB\n.rrr...rrrr."});
		// At the end of its stretch, the tile nearest the target: the search has no step to give.
		auto car = w.onMap("VEHICLETYPE_CAR", {3.5f, 2.5f, 1.0f});
		VehicleMission m = VehicleMission::gotoLocation(*w.state, *car, {9, 2, 1}, false, false, 3);
		m.setPathTo(*w.state, *car, {9, 2, 1}, c.maxIterations, true, c.giveUp);
		EXPECT_EQ(m.cancelled, c.cancelled) << c.maxIterations << " iterations, give up " << c.giveUp;
		EXPECT_EQ(m.reRouteAttempts, c.attemptsLeft) << c.maxIterations << " iterations, give up " << c.giveUp;
	}
	// On the same stretch the path is found and nothing is used up.
	VehicleWorld w({"############\n############\n############", "AAA......BBB\nArA......BrB\n.rrr...rrrr."});
	auto car = w.onMap("VEHICLETYPE_CAR", {1.5f, 2.5f, 1.0f});
	VehicleMission m = VehicleMission::gotoLocation(*w.state, *car, {3, 2, 1}, false, false, 3);
	m.setPathTo(*w.state, *car, {3, 2, 1}, 5, true, true);
	EXPECT_FALSE(m.cancelled);
	EXPECT_EQ(m.reRouteAttempts, 3);
	EXPECT_EQ(m.currentPlannedPath.back(), (Vec3<int>{3, 2, 1}));
}

TEST(VehicleMission, SetPathToWithoutATileObjectLeavesNoPath)
{
	VehicleWorld w(twoPadCity());
	auto v = w.parked("VEHICLETYPE_FLYER", 'A');
	VehicleMission m;
	LogCapture log;
	m.setPathTo(*w.state, *v, {5, 1, 6}, 50);
	EXPECT_TRUE(m.currentPlannedPath.empty());
	EXPECT_TRUE(log.contains(LogLevel::Error, "Mission GotoLocation {0,0,0}: Take off before pathfinding!"));
}

TEST(VehicleMission, PathsStartAtTheVehiclesTileOnce)
{
	VehicleWorld w(twoPadCity());
	auto v = w.onMap("VEHICLETYPE_FLYER", {3.5f, 1.5f, 6.5f});
	VehicleMission m;
	m.setPathTo(*w.state, *v, {6, 1, 6}, 150);
	const std::list<Vec3<int>> expected{{3, 1, 6}, {4, 1, 6}, {5, 1, 6}, {6, 1, 6}};
	EXPECT_EQ(m.currentPlannedPath, expected);
}

TEST(VehicleMission, AFlyingLandAtHeightOneIsCancelled)
{
	VehicleWorld w(twoPadCity());
	auto v = w.onMap("VEHICLETYPE_FLYER", {10.5f, 1.5f, 1.5f});
	LogCapture log;
	v->addMission(*w.state, VehicleMission::land(*w.state, *v, w.building('B')));
	ASSERT_FALSE(v->missions.empty());
	EXPECT_TRUE(v->missions.front().cancelled);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Vehicle trying to land off bottom of map {10,1,1}"));
}

TEST(VehicleMission, UnresolvedBuildingTargetsMeanHome)
{
	VehicleWorld w(twoPadCity());
	auto v = w.parked("VEHICLETYPE_FLYER", 'A');
	v->homeBuilding = w.building('B');
	EXPECT_EQ(VehicleMission::gotoBuilding(*w.state, *v, {}).targetBuilding.id, "BUILDING_B");
	EXPECT_EQ(VehicleMission::gotoBuilding(*w.state, *v, w.building('A')).targetBuilding.id, "BUILDING_A");
	auto service = VehicleMission::offerService(*w.state, *v, {});
	EXPECT_EQ(service.missionCounter, 1u);
}

TEST(VehicleMission, GoingHomeWithoutAHomeFromNoBuildingIsDoneAtOnce)
{
	// A vehicle on the map with no home: the empty target is where it is (in no building).
	VehicleWorld w(twoPadCity());
	auto v = w.onMap("VEHICLETYPE_FLYER", {10.5f, 1.5f, 4.5f}, "ORG_CORP");
	ASSERT_TRUE(v);
	v->homeBuilding.clear();
	auto mission = VehicleMission::gotoBuilding(*w.state, *v, {});
	ASSERT_FALSE(mission.targetBuilding);
	EXPECT_TRUE(mission.isFinishedInternal(*w.state, *v));
	// A target that does not resolve is no such match.
	mission.targetBuilding = StateRef<Building>(w.state, "BUILDING_GONE");
	EXPECT_FALSE(mission.isFinishedInternal(*w.state, *v));
	// Parked in a building, the empty target is not reached.
	auto parked = w.parked("VEHICLETYPE_FLYER", 'A', "ORG_CORP");
	parked->homeBuilding.clear();
	auto fromA = VehicleMission::gotoBuilding(*w.state, *parked, {});
	EXPECT_FALSE(fromA.isFinishedInternal(*w.state, *parked));
}

TEST(VehicleMission, NamesFollowTheTable)
{
	VehicleWorld w(twoPadCity());
	auto v = w.parked("VEHICLETYPE_FLYER", 'A');
	GameState &s = *w.state;
	auto snooze = VehicleMission::snooze(s, *v, 144);
	auto crash = VehicleMission::crashLand(s, *v);
	crash.targetLocation = {1, 2, 3};
	VehicleMission unknown;
	unknown.type = static_cast<MT>(20);
	auto follow = VehicleMission::followVehicle(s, *v, StateRef<Vehicle>(&s, "VEHICLE_7"));
	const std::vector<std::pair<VehicleMission, std::string>> cases{
	    {snooze, "Snooze for 144 ticks"},
	    {VehicleMission::offerService(s, *v, {}), "OfferServices counter: 1, target null"},
	    {unknown, "UNKNOWN"},
	    {crash, "Crash landing {1,2,3}"},
	    {VehicleMission::land(s, *v, w.building('B')), "Land into BUILDING_B"},
	    {VehicleMission::infiltrateOrSubvert(s, *v, true, w.building('A')), "Infiltrate/Subvert BUILDING_A [Subvert]"},
	    {VehicleMission::restartNextMission(s, *v), "RestartNextMission"},
	    {follow, "FollowVehicle VEHICLE_7"},
	    {VehicleMission::arriveFromDimensionGate(s, *v, 30), "ArriveFromDimensionGate in 30 ticks"},
	};
	for (const auto &[mission, name] : cases)
		EXPECT_EQ(mission.getName(), name);
}

TEST(VehicleMission, SnoozeCountsDownToZeroAndFinishes)
{
	VehicleWorld w(twoPadCity());
	auto v = w.parked("VEHICLETYPE_FLYER", 'A');
	auto m = VehicleMission::snooze(*w.state, *v, 100);
	m.update(*w.state, *v, 144);
	EXPECT_EQ(m.timeToSnooze, 0u);
	EXPECT_TRUE(m.isFinishedInternal(*w.state, *v));
}

TEST(VehicleMission, SelfDestructDelaysComeFromTheTable)
{
	VehicleWorld w(twoPadCity());
	w.addType("VEHICLETYPE_ALIEN_BATTLESHIP", VehicleType::Type::UFO);
	auto unknown = w.parked("VEHICLETYPE_FLYER", 'A');
	EXPECT_EQ(VehicleMission::selfDestruct(*w.state, *unknown).timeToSnooze, 518400u);
	auto ship = w.onMap("VEHICLETYPE_ALIEN_BATTLESHIP", {5.5f, 1.5f, 6.5f}, "ORG_ALIEN");
	for (int i = 0; i < 50; i++)
	{
		const unsigned t = VehicleMission::selfDestruct(*w.state, *ship).timeToSnooze;
		EXPECT_GE(t, 518400u);
		EXPECT_LE(t, 2073600u);
		EXPECT_EQ(t % 5, 0u);
	}
}

TEST(VehicleMission, ArrivalsOfOneOwnerAreHalfASecondApart)
{
	VehicleWorld w(twoPadCity());
	auto first = w.parked("VEHICLETYPE_UFO", 'A', "ORG_ALIEN");
	auto second = w.parked("VEHICLETYPE_UFO", 'A', "ORG_ALIEN");
	auto m1 = VehicleMission::arriveFromDimensionGate(*w.state, *first, 300);
	EXPECT_EQ(m1.timeToSnooze, 300u);
	first->missions.push_back(m1);
	EXPECT_EQ(VehicleMission::arriveFromDimensionGate(*w.state, *second, 10).timeToSnooze, 372u);
}

TEST(VehicleMission, FollowingMovesToTheNextTargetWhenOneIsDown)
{
	VehicleWorld w(twoPadCity());
	auto v = w.onMap("VEHICLETYPE_FLYER", {3.5f, 1.5f, 6.5f});
	auto a = w.onMap("VEHICLETYPE_FLYER", {8.5f, 1.5f, 6.5f});
	auto b = w.onMap("VEHICLETYPE_FLYER", {9.5f, 1.5f, 6.5f});
	auto c = w.onMap("VEHICLETYPE_FLYER", {10.5f, 1.5f, 6.5f});
	std::list<StateRef<Vehicle>> targets{{w.state, a}, {w.state, b}, {w.state, c}};
	auto m = VehicleMission::followVehicle(*w.state, *v, targets);
	EXPECT_EQ(m.targetVehicle.getSp(), a);
	a->crashed = true;
	EXPECT_FALSE(m.isFinishedInternal(*w.state, *v));
	EXPECT_EQ(m.targetVehicle.getSp(), b);
	EXPECT_EQ(m.targets.size(), 1u);
}

TEST(VehicleMission, AnAlienCraftRecoveredByThePlayerStandingOnItRaisesRecoveryOnce)
{
	VehicleWorld w(twoDepotCity());
	auto ufo = w.onMap("VEHICLETYPE_UFO", {5.5f, 2.5f, 1.2f}, "ORG_ALIEN");
	ufo->crashed = true;
	auto car = w.onMap("VEHICLETYPE_CAR", {5.5f, 2.5f, 1.0f});
	auto soldierType = std::make_shared<AgentType>();
	soldierType->role = AgentType::Role::Soldier;
	w.state->agent_types["AGENTTYPE_SOLDIER"] = soldierType;
	auto agent = std::make_shared<Agent>();
	agent->type = StateRef<AgentType>(w.state, "AGENTTYPE_SOLDIER");
	w.state->agents["AGENT_1"] = agent;
	car->currentAgents.insert(StateRef<Agent>(w.state, "AGENT_1"));
	ASSERT_TRUE(VehicleMission::canRecoverVehicle(*w.state, *car, *ufo));
	car->setMission(*w.state, VehicleMission::recoverVehicle(*w.state, *car, StateRef<Vehicle>(w.state, ufo)));
	car->update(*w.state, 1);
	car->update(*w.state, 1);
	EXPECT_EQ(w.host.count(GameEventType::UfoRecoveryBegin), 1);
	// The city screen starts the battle with the craft and the vehicle recovering it.
	for (const auto &e : w.host.events)
		if (e->gameEventType == GameEventType::UfoRecoveryBegin)
		{
			const auto *event = dynamic_cast<const GameVehicleEvent *>(e.get());
			ASSERT_TRUE(event);
			EXPECT_EQ(event->vehicle.getSp(), ufo);
			EXPECT_EQ(event->actorVehicle.getSp(), car);
			EXPECT_EQ(event->actor, car->owner);
		}
	EXPECT_TRUE(car->missions.empty());
}

TEST(VehicleMission, AServiceOfferWhoseBuildingIsGoneEndsAndSendsTheVehicleHome)
{
	VehicleWorld w(twoPadCity());
	auto v = w.parked("VEHICLETYPE_FLYER", 'A');
	ASSERT_TRUE(v);
	LogCapture log;
	// A service offer at a building that has gone since it was given.
	auto offer = VehicleMission::offerService(*w.state, *v, w.building('B'));
	offer.missionCounter = 0;
	offer.targetBuilding.clear();
	v->missions.clear();
	v->missions.push_back(offer);
	v->missions.front().start(*w.state, *v);
	for (int i = 0; i < 20; i++)
		v->update(*w.state, 8);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Building disappeared"));
	EXPECT_TRUE(std::none_of(v->missions.begin(), v->missions.end(),
	                         [](const VehicleMission &m) { return m.type == MT::OfferService; }));
}

TEST(VehicleMission, AliensDepositedInABuildingWithoutABaseSpreadAtOnce)
{
	// B lies next to A; a deposit of 100 aliens that all want to move moves for certain.
	VehicleWorld w({"######\n######", "AAABBB\nAAABBB"});
	auto alienType = std::make_shared<AgentType>();
	alienType->movementPercent = 100;
	w.state->agent_types["AGENTTYPE_ALIEN"] = alienType;
	auto ufoType = w.type("VEHICLETYPE_UFO");
	ufoType->crew_deposit[{w.state, "AGENTTYPE_ALIEN"}] = 100;
	auto ufo = w.onMap("VEHICLETYPE_UFO", {4.5f, 1.5f, 1.5f}, "ORG_ALIEN");
	auto mission = VehicleMission::infiltrateOrSubvert(*w.state, *ufo, false, w.building('B'));
	mission.missionCounter = 1;
	ufo->missions.clear();
	ufo->missions.push_back(mission);
	ufo->missions.front().start(*w.state, *ufo);
	const StateRef<AgentType> alien(w.state, "AGENTTYPE_ALIEN");
	EXPECT_EQ(w.building('B')->current_crew[alien], 0);
	EXPECT_EQ(w.building('A')->current_crew[alien], 100);
}

TEST(VehicleMission, OneUpdateStartsNoMoreThanItsBudgetOfOrders)
{
	// A hundred orders that finish as they start (each start a path search): one update goes
	// through a few of them, not all, however its movers' rounds nest.
	VehicleWorld w(twoPadCity());
	auto v = w.onMap("VEHICLETYPE_FLYER", {5.5f, 1.5f, 5.5f});
	for (int i = 0; i < 100; i++)
		v->missions.push_back(VehicleMission::gotoLocation(*w.state, *v, {5, 1, 5}, false, false, 10));
	LogCapture log;
	v->update(*w.state, 1);
	EXPECT_GE(v->missions.size(), 100u - 17u);
	EXPECT_LT(v->missions.size(), 100u);
}

TEST(VehicleMission, ACrashWithoutASpotGivesUpAfterTenSearches)
{
	// Nothing to land on anywhere: a map of sky.
	VehicleWorld w({"....................\n....................", "....................\n...................."});
	auto ufo = w.onMap("VEHICLETYPE_UFO", {10.5f, 1.5f, 1.5f}, "ORG_ALIEN");
	auto m = VehicleMission::crashLand(*w.state, *ufo);
	m.missionCounter = 9;
	LogCapture log;
	m.start(*w.state, *ufo);
	EXPECT_TRUE(m.cancelled);
	EXPECT_TRUE(log.contains(LogLevel::Warning,
	                         "Vehicle mission Crash landing {0,0,0}: Giving up looking for a landing spot after 10 "
	                         "attempts"));
	// A crash order for a vehicle off the map logs and stops.
	auto parked = w.c.city->createVehicle(*w.state, {w.state, "VEHICLETYPE_UFO"}, {w.state, "ORG_ALIEN"});
	auto again = VehicleMission::crashLand(*w.state, *parked);
	again.start(*w.state, *parked);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Trying to crash land vehicle that's not in the air?"));
	EXPECT_EQ(again.missionCounter, 0u);
}

// The ground tile of the vehicle's goto order; (-1, -1) without one.
Vec2<int> orderedTo(const Vehicle &v)
{
	for (const auto &m : v.missions)
		if (m.type == MT::GotoLocation)
			return {m.targetLocation.x, m.targetLocation.y};
	return {-1, -1};
}

// A group order for the player's vehicles: every other one is named in a Warning and left as it
// is; with one of the player's left over it goes straight to the target, with more the first of
// them leads to the target and the next takes a formation tile near it.
TEST(CityGroupMove, ForeignVehiclesAreLeftAndTheFirstOfThePlayersLeads)
{
	struct Case
	{
		const char *name;
		std::vector<const char *> owners;
	};
	const Vec3<int> target{10, 1, 3};
	for (const auto &c : {Case{"foreign first of two", {"ORG_ALIEN", "ORG_PLAYER"}},
	                      Case{"foreign first of three", {"ORG_ALIEN", "ORG_PLAYER", "ORG_PLAYER"}},
	                      Case{"two foreign around one", {"ORG_CIVILIAN", "ORG_PLAYER", "ORG_ALIEN"}}})
	{
		VehicleWorld w(twoPadCity());
		std::vector<sp<Vehicle>> vehicles;
		std::list<StateRef<Vehicle>> selection;
		std::vector<UString> ids;
		for (size_t i = 0; i < c.owners.size(); i++)
		{
			vehicles.push_back(w.onMap("VEHICLETYPE_FLYER", {4.5f + 2.0f * static_cast<float>(i), 1.5f, 3.5f}, c.owners[i]));
			selection.emplace_back(w.state, vehicles.back());
			ids.push_back(selection.back().id);
		}
		LogCapture log;
		City::groupMove(*w.state, selection, target);
		std::vector<Vec2<int>> mine;
		size_t foreign = 0;
		for (size_t i = 0; i < vehicles.size(); i++)
		{
			if (std::string(c.owners[i]) == "ORG_PLAYER")
			{
				mine.push_back(orderedTo(*vehicles[i]));
				continue;
			}
			foreign++;
			EXPECT_EQ(orderedTo(*vehicles[i]), (Vec2<int>{-1, -1})) << c.name << " " << i;
			EXPECT_TRUE(log.contains(LogLevel::Warning,
			                         format("Vehicle \"{0}\" is not the player's: it takes no part in the group move",
			                                ids[i])))
			    << c.name;
		}
		EXPECT_EQ(log.count(LogLevel::Warning), foreign) << c.name;
		EXPECT_EQ(log.count(LogLevel::Error), 0u) << c.name;
		ASSERT_FALSE(mine.empty());
		EXPECT_EQ(mine.front(), (Vec2<int>{target.x, target.y})) << c.name << ": the first of the player's leads";
		if (mine.size() > 1)
		{
			EXPECT_NE(mine[1], mine.front()) << c.name;
			EXPECT_NE(mine[1], (Vec2<int>{-1, -1})) << c.name;
			EXPECT_LE(std::abs(mine[1].x - target.x) + std::abs(mine[1].y - target.y), 4) << c.name;
		}
	}
}

} // namespace
} // namespace Vantorel
