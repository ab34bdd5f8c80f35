#include "game/state/city/flyingvehicletilehelper.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "game/state/city/projectile.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/city.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_mover.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "vehicle_world.h"
#include <cmath>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;
using TestSupport::VehicleWorld;

constexpr float east = 1.5707964f;

std::vector<std::string> openSky()
{
	std::vector<std::string> levels{"##########\n##########\n##########", "rrrrrrrrrr\n..........\n.........."};
	for (int z = 2; z < 8; z++)
		levels.push_back("..........\n..........\n..........");
	return levels;
}

class VehicleMoverTest : public ::testing::Test
{
  protected:
	void SetUp() override { TestSupport::parseTestOptions(); }
	void TearDown() override { TestSupport::parseTestOptions(); }

	// A flying vehicle at (2.5, 1.5, 6.5) facing east, ordered a tiles east.
	static sp<Vehicle> eastbound(VehicleWorld &w, int tiles)
	{
		auto v = w.onMap("VEHICLETYPE_FLYER", {2.5f, 1.5f, 6.5f});
		v->facing = v->goalFacing = east;
		v->setMission(*w.state, VehicleMission::gotoLocation(*w.state, *v, {2 + tiles, 1, 6}, false, false, 10));
		return v;
	}
};

TEST_F(VehicleMoverTest, Speed36CrossesATileIn32Ticks)
{
	VehicleWorld w(openSky());
	auto v = eastbound(w, 1);
	ASSERT_TRUE(v->mover);
	v->update(*w.state, 31);
	EXPECT_NEAR(v->position.x, 2.5f + 31.0f / 32.0f, 1e-4f);
	v->update(*w.state, 1);
	EXPECT_NEAR(v->position.x, 3.5f, 1e-4f);
	EXPECT_FLOAT_EQ(v->facing, east);
}

TEST_F(VehicleMoverTest, AVehicleArrivesOnTheLastWholeTickToItsGoal)
{
	// 32 units at 35 or 40 a 36 ticks: 32.9 and 28.8 ticks, so it arrives on tick 32 or 28.
	for (const auto &[speed, ticks] : std::vector<std::pair<int, unsigned int>>{{35, 32}, {40, 28}})
	{
		VehicleWorld w(openSky());
		w.type("VEHICLETYPE_FLYER")->top_speed = speed;
		auto v = eastbound(w, 1);
		v->update(*w.state, ticks - 1);
		EXPECT_LT(v->position.x, 3.5f - 1e-3f) << speed;
		v->update(*w.state, 1);
		EXPECT_NEAR(v->position.x, 3.5f, 1e-4f) << speed;
	}
}

TEST_F(VehicleMoverTest, AFlyingFootprintFromDataIsCutToItsLimit)
{
	VehicleWorld w(openSky());
	w.type("VEHICLETYPE_FLYER")->size[0.0f] = {100000000, 1, 1};
	auto v = w.onMap("VEHICLETYPE_FLYER", {2.5f, 1.5f, 6.5f});
	LogCapture log;
	const FlyingVehicleTileHelper helper(*w.c.city->map, *v);
	EXPECT_TRUE(log.contains(LogLevel::Error, "its flying footprint is cut to 16"));
	EXPECT_TRUE(helper.isTileClear({2, 1, 6}));
	// A position near the int range's end does not wrap the footprint's far edge.
	EXPECT_FALSE(helper.isTileClear({2147483600, 1, 6}));
	w.type("VEHICLETYPE_FLYER")->size[0.0f] = {1, 1, 1};
}

TEST_F(VehicleMoverTest, WithoutATurnRateTheVehicleFacesItsGoalAtOnce)
{
	VehicleWorld w(openSky());
	w.type("VEHICLETYPE_FLYER")->top_speed = 0;
	auto v = w.onMap("VEHICLETYPE_FLYER", {2.5f, 1.5f, 6.5f});
	v->setMission(*w.state, VehicleMission::gotoLocation(*w.state, *v, {3, 1, 6}, false, false, 10));
	v->update(*w.state, 1);
	EXPECT_FLOAT_EQ(v->facing, east);
	EXPECT_EQ(v->ticksToTurn, 0u);
	EXPECT_TRUE(std::isfinite(v->angularVelocity));
}

TEST_F(VehicleMoverTest, TicksLeftAtAReachedGoalCarryOnToTheNext)
{
	VehicleWorld w(openSky());
	auto v = eastbound(w, 3);
	v->update(*w.state, 40);
	EXPECT_NEAR(v->position.x, 3.5f + 8.0f / 32.0f, 1e-4f);
}

TEST_F(VehicleMoverTest, AGroundVehicleOffItsRoadFallsWithCrashingGroundVehicles)
{
	VehicleWorld w(openSky());
	Options::crashingGroundVehiclesOption.set(true);
	auto car = w.onMap("VEHICLETYPE_CAR", {4.5f, 1.5f, 1.0f});
	car->update(*w.state, 1);
	EXPECT_TRUE(car->falling);

	Options::crashingGroundVehiclesOption.set(false);
	auto other = w.onMap("VEHICLETYPE_CAR", {5.5f, 2.5f, 1.0f});
	other->goalPosition = {6.5f, 2.5f, 1.0f};
	other->velocity = {36, 0, 0};
	other->update(*w.state, 8);
	EXPECT_FALSE(other->falling);
	EXPECT_EQ(other->position, (Vec3<float>{5.5f, 2.5f, 1.0f})) << "it goes no further";
	EXPECT_EQ(other->health, 0) << "it is destroyed";
	EXPECT_FALSE(other->tileObject);
}

TEST_F(VehicleMoverTest, AFallingCarLandingOnARoadStopsWithoutSliding)
{
	VehicleWorld w(openSky());
	auto car = w.onMap("VEHICLETYPE_CAR", {4.5f, 0.5f, 3.5f});
	car->startFalling(*w.state);
	car->angularVelocity = 0.0f;
	car->velocity = {3.0f, 0.0f, 0.0f};
	w.run(*car, 2000, [&] { return !car->falling; }, 4);
	EXPECT_FALSE(car->falling);
	EXPECT_FALSE(car->sliding);
	EXPECT_EQ(VehicleDetail::toTile(car->position).z, 1);
	EXPECT_EQ(car->velocity.x, 0.0f);

	// A flyer coming down onto the same road slides.
	auto flyer = w.onMap("VEHICLETYPE_FLYER", {7.5f, 0.5f, 3.5f});
	flyer->startFalling(*w.state);
	flyer->velocity = {3.0f, 0.0f, 0.0f};
	w.run(*flyer, 2000, [&] { return !flyer->falling; }, 4);
	EXPECT_FALSE(flyer->falling);
	EXPECT_TRUE(flyer->sliding);
}

TEST_F(VehicleMoverTest, ACrashedCarStaysButACrashedUfoFliesOn)
{
	VehicleWorld w(openSky());
	auto car = w.onMap("VEHICLETYPE_CAR", {2.5f, 0.5f, 1.0f});
	car->crashed = true;
	car->goalPosition = {3.5f, 0.5f, 1.0f};
	car->velocity = {36, 0, 0};
	car->mover->update(*w.state, 16);
	EXPECT_EQ(car->position.x, 2.5f);

	auto ufo = w.onMap("VEHICLETYPE_UFO", {2.5f, 1.5f, 6.5f}, "ORG_ALIEN");
	ufo->crashed = true;
	ufo->facing = ufo->goalFacing = east;
	ufo->goalPosition = {3.5f, 1.5f, 6.5f};
	ufo->velocity = {36, 0, 0};
	ufo->mover->update(*w.state, 16);
	EXPECT_NEAR(ufo->position.x, 3.0f, 1e-4f);
}

TEST_F(VehicleMoverTest, ADeadlockedVehicleGivesUpAfter1000Rounds)
{
	// A pocket at (1, 1, 1) walled in on every side; the target lies beyond the wall.
	VehicleWorld w({"#####\n#####\n#####", "###..\n#.#..\n###..", "###..\n###..\n###.."});
	auto v = w.onMap("VEHICLETYPE_FLYER", {1.5f, 1.5f, 1.5f});
	auto m = VehicleMission::gotoLocation(*w.state, *v, {3, 1, 1}, false, false, 5000);
	ASSERT_FALSE(m.cancelled);
	v->missions.push_back(m);
	LogCapture log;
	int turbo = 0;
	EXPECT_FALSE(v->getNewGoal(*w.state, turbo));
	EXPECT_TRUE(log.contains(LogLevel::Error, "deadlocked, please send log to developers"));
	EXPECT_EQ(v->health, 0) << "it self-destructs";
	EXPECT_LT(v->missions.front().reRouteAttempts, 5000 - 999);
}

// --- Dodging. ---

// An idle flyer with some fight in it at its cruising height (6) in open sky, facing east.
class DodgeTest : public VehicleMoverTest
{
  protected:
	VehicleWorld w{openSky()};
	sp<Vehicle> v;

	void SetUp() override
	{
		VehicleMoverTest::SetUp();
		w.type("VEHICLETYPE_FLYER")->aggressiveness = 1.0f;
		v = w.onMap("VEHICLETYPE_FLYER", {4.5f, 1.5f, 6.5f});
		v->attackMode = Vehicle::AttackMode::Evasive;
	}
	// A shot at the position flying with the velocity (units per 36 ticks), far from spent.
	sp<Projectile> shoot(Vec3<float> from, Vec3<float> velocity, StateRef<Vehicle> firer = {}, float age = 0.0f)
	{
		auto shot = std::make_shared<Projectile>();
		shot->position = from;
		shot->velocity = velocity;
		shot->lifetime = 10000.0f;
		shot->age = age;
		shot->firerVehicle = firer;
		w.c.city->projectiles.insert(shot);
		return shot;
	}
	void evade()
	{
		auto *flying = dynamic_cast<FlyingVehicleMover *>(v->mover.get());
		ASSERT_NE(flying, nullptr);
		flying->updateEvasion(*w.state);
	}
	// The tile the vehicle was sent to by a dodge; (-1, -1, -1) when it was not.
	Vec3<int> dodgedTo() const
	{
		if (v->missions.empty() || v->missions.front().type != VehicleMission::MissionType::GotoLocation)
			return {-1, -1, -1};
		return v->missions.front().targetLocation;
	}
};

TEST_F(DodgeTest, AShotPassingNorthOfTheVehicleSendsItSouthAndBack)
{
	// The path runs along y = 1.2, 0.3 north of the vehicle (y grows southwards): the only tile
	// more than 90 and at most 135 degrees off the shot's heading on the far side is (3, 2, 6).
	shoot({0.5f, 1.2f, 6.5f}, {320.0f, 0.0f, 0.0f});
	v->goalWaypoints.push_back({9.5f, 1.5f, 6.5f});
	evade();
	EXPECT_EQ(dodgedTo(), (Vec3<int>{3, 2, 6}));
	ASSERT_FALSE(v->missions.empty());
	const std::list<Vec3<int>> path{{4, 1, 6}, {3, 2, 6}};
	EXPECT_EQ(v->missions.front().currentPlannedPath, path);
	EXPECT_TRUE(v->goalWaypoints.empty());
	EXPECT_EQ(v->ticksAutoActionAvailable, w.state->gameTime.getTicks() + 36);
	// One dodge per call, and the next look comes 36 ticks later.
	EXPECT_EQ(v->missions.size(), 1u);
	evade();
	EXPECT_EQ(v->missions.size(), 1u);
}

TEST_F(DodgeTest, AShotStraightAtTheVehicleSendsItToEitherBackDiagonal)
{
	shoot({0.5f, 1.5f, 6.5f}, {320.0f, 0.0f, 0.0f});
	evade();
	const Vec3<int> to = dodgedTo();
	EXPECT_TRUE(to == (Vec3<int>{3, 0, 6}) || to == (Vec3<int>{3, 2, 6})) << to.x << "," << to.y << "," << to.z;
}

TEST_F(DodgeTest, AShotFromAboveAddsTheTilesBelow)
{
	// Coming down steeply from the north-west, passing 0.3 above the vehicle: tiles one level down
	// are candidates, those above are not.
	shoot({4.5f, 0.0f, 8.0f}, {0.0f, 32.0f, -9.6f});
	bool sawBelow = false;
	for (uint64_t seed = 1; seed <= 20; seed++)
	{
		w.state->rng.seed(seed);
		v->missions.clear();
		v->ticksAutoActionAvailable = 0;
		evade();
		const Vec3<int> to = dodgedTo();
		ASSERT_NE(to, (Vec3<int>{-1, -1, -1}));
		EXPECT_LE(to.z, 6);
		EXPECT_LE(to.y, 1) << "never ahead of the shot";
		sawBelow |= to.z == 5;
	}
	EXPECT_TRUE(sawBelow);
}

TEST_F(DodgeTest, NoDodgeForShotsThatMissOrLeave)
{
	const UString self = v->getId(*w.state, v);
	const struct
	{
		const char *what;
		Vec3<float> from;
		Vec3<float> velocity;
		bool ownShot;
		float age;
	} cases[] = {
	    {"moving away", {6.5f, 1.5f, 6.5f}, {320.0f, 0.0f, 0.0f}, false, 0.0f},
	    {"passing two tiles off", {0.5f, 3.5f, 6.5f}, {320.0f, 0.0f, 0.0f}, false, 0.0f},
	    {"out of reach", {0.5f, 1.5f, 6.5f}, {20.0f, 0.0f, 0.0f}, false, 0.0f},
	    // 31 ticks at 320 units per 36 ticks is 275.6 units flown.
	    {"its own shot, 31 ticks old", {0.5f, 1.5f, 6.5f}, {320.0f, 0.0f, 0.0f}, true, 275.0f},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		w.c.city->projectiles.clear();
		v->missions.clear();
		v->ticksAutoActionAvailable = 0;
		shoot(c.from, c.velocity, c.ownShot ? StateRef<Vehicle>(w.state, self) : StateRef<Vehicle>{}, c.age);
		evade();
		EXPECT_TRUE(v->missions.empty());
	}
	// Older than 32 ticks its own shot is as dangerous as any.
	w.c.city->projectiles.clear();
	v->ticksAutoActionAvailable = 0;
	shoot({0.5f, 1.5f, 6.5f}, {320.0f, 0.0f, 0.0f}, StateRef<Vehicle>(w.state, self), 290.0f);
	evade();
	EXPECT_NE(dodgedTo(), (Vec3<int>{-1, -1, -1}));
}

TEST_F(DodgeTest, AnIdleCarrierLetsGoOfWhatItCarries)
{
	auto carried = w.onMap("VEHICLETYPE_FLYER", {4.5f, 1.5f, 6.0f});
	v->carriedVehicle = StateRef<Vehicle>(w.state, carried);
	carried->carriedByVehicle = StateRef<Vehicle>(w.state, v);
	carried->crashed = true;
	evade();
	EXPECT_FALSE(v->carriedVehicle);
	EXPECT_FALSE(carried->carriedByVehicle);
	EXPECT_TRUE(carried->falling);

	// With orders it keeps its load.
	v->ticksAutoActionAvailable = 0;
	carried->falling = false;
	v->carriedVehicle = StateRef<Vehicle>(w.state, carried);
	carried->carriedByVehicle = StateRef<Vehicle>(w.state, v);
	v->missions.push_back(VehicleMission::snooze(*w.state, *v, 100));
	evade();
	EXPECT_TRUE(v->carriedVehicle);
	EXPECT_FALSE(carried->falling);
}

TEST_F(DodgeTest, TheChanceFollowsTheAttackMode)
{
	const struct
	{
		Vehicle::AttackMode mode;
		uint32_t chance;
	} cases[] = {{Vehicle::AttackMode::Aggressive, 10},
	             {Vehicle::AttackMode::Standard, 50},
	             {Vehicle::AttackMode::Defensive, 80},
	             {Vehicle::AttackMode::Evasive, 100}};
	shoot({0.5f, 1.2f, 6.5f}, {320.0f, 0.0f, 0.0f});
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.chance);
		v->attackMode = c.mode;
		int dodged = 0;
		int stayed = 0;
		for (uint64_t seed = 1; seed <= 60; seed++)
		{
			w.state->rng.seed(seed);
			Xorshift128Plus replay = w.state->rng;
			const bool expected = randomBelow(replay, 100) < c.chance;
			v->missions.clear();
			v->ticksAutoActionAvailable = 0;
			evade();
			EXPECT_EQ(!v->missions.empty(), expected) << "seed " << seed;
			(expected ? dodged : stayed)++;
		}
		if (c.chance < 100)
		{
			EXPECT_GT(dodged * stayed, 0) << "both outcomes seen";
		}
	}
	// A type with no fight in it never dodges.
	v->attackMode = Vehicle::AttackMode::Evasive;
	w.type("VEHICLETYPE_FLYER")->aggressiveness = 0.0f;
	v->missions.clear();
	v->ticksAutoActionAvailable = 0;
	evade();
	EXPECT_TRUE(v->missions.empty());
}

TEST_F(DodgeTest, NoDodgeLowDownWhileTakingOffOrLandingOrOnTheWayHome)
{
	shoot({0.5f, 1.5f, 1.5f}, {320.0f, 0.0f, 0.0f});
	shoot({0.5f, 1.5f, 6.5f}, {320.0f, 0.0f, 0.0f});
	// Below height 2 nothing is looked at.
	v->setPosition({4.5f, 1.5f, 1.5f});
	v->altitude = Vehicle::Altitude::Low;
	evade();
	EXPECT_TRUE(v->missions.empty());
	EXPECT_EQ(v->ticksAutoActionAvailable, 0u);

	v->setPosition({4.5f, 1.5f, 6.5f});
	v->altitude = Vehicle::Altitude::Standard;
	for (auto type : {VehicleMission::MissionType::TakeOff, VehicleMission::MissionType::Land})
	{
		VehicleMission m;
		m.type = type;
		v->missions = {m};
		evade();
		EXPECT_EQ(v->missions.size(), 1u);
		EXPECT_EQ(v->ticksAutoActionAvailable, 0u);
	}

	w.state->buildings["BUILDING_HOME"] = std::make_shared<Building>();
	const StateRef<Building> homeRef(w.state, UString("BUILDING_HOME"));
	v->homeBuilding = homeRef;
	VehicleMission home;
	home.type = VehicleMission::MissionType::GotoBuilding;
	home.targetBuilding = homeRef;
	v->missions = {home};
	evade();
	EXPECT_EQ(v->missions.size(), 1u);
}

// --- Falling through scenery. ---

// Ground on level 0, a road on level 3 at (4, 1) and a tower of general parts at x = 6 on
// levels 1 to 4; open sky above. General parts are 16 high (tall), roads 4.
std::vector<std::string> bridgeAndTower()
{
	return {"##########\n##########\n##########", "..........\n......#...\n..........",
	        "..........\n......#...\n..........", "..........\n....-.#...\n..........",
	        "..........\n......#...\n..........", "..........\n..........\n..........",
	        "..........\n..........\n..........", "..........\n..........\n.........."};
}

class FallingTest : public VehicleMoverTest
{
  protected:
	VehicleWorld w{bridgeAndTower()};

	void SetUp() override { VehicleMoverTest::SetUp(); }
	// Gives the part at the position a type of its own with the constitution and height; the part
	// stands (a collapse the map's support check queued is called off: the city is not run).
	void retype(Vec3<int> at, int constitution, int height)
	{
		auto part = w.c.partAt(at);
		ASSERT_TRUE(part);
		part->ticksUntilCollapse = 0;
		auto type = std::make_shared<SceneryTileType>(*part->type);
		type->constitution = constitution;
		type->height = height;
		const UString id = format("CITYTILE_TEST_{0}_{1}_{2}", at.x, at.y, at.z);
		w.state->scenery_tile_types[id] = type;
		part->type = StateRef<SceneryTileType>(w.state, id);
		w.c.city->map->getTile(at)->updateCityInfo();
	}
	void lowGround(int constitution)
	{
		for (int x = 0; x < 10; x++)
			for (int y = 0; y < 3; y++)
				retype({x, y, 0}, constitution, 8);
	}
	sp<Vehicle> dropped(Vec3<float> at, Vec3<float> velocity, int weight)
	{
		w.type("VEHICLETYPE_FLYER")->weight = weight;
		auto v = w.onMap("VEHICLETYPE_FLYER", at);
		v->startFalling(*w.state);
		v->angularVelocity = 0.0f;
		v->velocity = velocity;
		return v;
	}
};

TEST_F(FallingTest, AHeavyFastVehicleBreaksAWeakRoadAndFallsThrough)
{
	retype({4, 1, 3}, 5, 4);
	// 100000 weight at more than 15 units: 100000 x 1.5 x 0.008 + 50 - 10 is far above any roll.
	auto v = dropped({4.5f, 1.5f, 4.9f}, {0.0f, 0.0f, -20.0f}, 100000);
	w.run(*v, 4000, [&] { return !v->falling; }, 1);
	EXPECT_FALSE(v->falling);
	EXPECT_FALSE(w.c.partAt({4, 1, 3})->isAlive()) << "the road broke";
	EXPECT_LT(v->position.z, 3.0f) << "and the vehicle fell through it";
}

TEST_F(FallingTest, ALightVehicleStrikesAStrongRoadTakesTheBlowAndLandsOnIt)
{
	// Constitution 40: 1 x 0.008 + 50 - 80 is below every roll. The blow is min(40 / 2, 10) = 10.
	retype({4, 1, 3}, 40, 4);
	auto v = dropped({4.5f, 1.5f, 4.9f}, {0.0f, 0.0f, -20.0f}, 1);
	w.run(*v, 4000, [&] { return !v->falling; }, 1);
	EXPECT_TRUE(w.c.partAt({4, 1, 3})->isAlive());
	EXPECT_EQ(VehicleDetail::toTile(v->position).z, 3);
	// The blow, and 7 times in 8 half of it again on landing.
	EXPECT_TRUE(v->health == 90 || v->health == 85) << v->health;
}

TEST_F(FallingTest, LandingOnALowBuildingCostsHalfTheBlowSevenTimesInEight)
{
	// Low ground (8 high) of constitution 30: no strike, and a landing of min(30 / 2, 10) / 2 = 5.
	lowGround(30);
	int hurt = 0;
	for (uint64_t seed = 1; seed <= 16; seed++)
	{
		SCOPED_TRACE(seed);
		auto v = dropped({1.5f, 1.5f, 2.5f}, {0.0f, 0.0f, 0.0f}, 100);
		w.state->rng.seed(seed);
		Xorshift128Plus replay = w.state->rng;
		const int expected = randomBelow(replay, 8) < 7 ? 95 : 100;
		w.run(*v, 4000, [&] { return !v->falling; }, 1);
		EXPECT_FALSE(v->falling);
		EXPECT_EQ(v->health, expected);
		EXPECT_EQ(VehicleDetail::toTile(v->position).z, 0);
		hurt += expected == 95;
		v->die(*w.state, true);
	}
	EXPECT_GT(hurt, 0);
	EXPECT_LT(hurt, 16);
}

TEST_F(FallingTest, ComingDownOnATallRoofStrikesItThenLands)
{
	// Ground 16 high, constitution 30: 100 x 0.008 + 50 - 60 is below every roll, so the roof holds;
	// the blow is 10, the landing 7 times in 8 another 5.
	for (int x = 0; x < 10; x++)
		for (int y = 0; y < 3; y++)
			retype({x, y, 0}, 30, 16);
	for (uint64_t seed = 1; seed <= 8; seed++)
	{
		SCOPED_TRACE(seed);
		auto v = dropped({1.5f, 1.5f, 2.5f}, {0.0f, 0.0f, 0.0f}, 100);
		w.state->rng.seed(seed);
		Xorshift128Plus replay = w.state->rng;
		randomBelow(replay, 100);
		const int expected = randomBelow(replay, 8) < 7 ? 85 : 90;
		w.run(*v, 4000, [&] { return !v->falling; }, 1);
		EXPECT_FALSE(v->falling);
		EXPECT_EQ(v->health, expected);
		EXPECT_EQ(VehicleDetail::toTile(v->position).z, 0);
		EXPECT_TRUE(w.c.partAt({1, 1, 0})->isAlive());
		v->die(*w.state, true);
	}
}

TEST_F(FallingTest, ATallBuildingBouncesAVehicleFallingIntoItsWall)
{
	for (int z = 1; z <= 4; z++)
		retype({6, 1, z}, 100, 16);
	lowGround(100);
	// 60 units eastwards: 0.07 tiles a tick, into the tower at x = 6 within a few ticks.
	auto v = dropped({5.6f, 1.5f, 4.5f}, {60.0f, 0.0f, 0.0f}, 100);
	float furthest = 0.0f;
	bool bounced = false;
	for (int tick = 0; tick < 4000 && v->falling; tick++)
	{
		v->update(*w.state, 1);
		furthest = std::max(furthest, v->position.x);
		bounced |= v->velocity.x == 0.0f && v->health < 100;
	}
	EXPECT_TRUE(bounced);
	EXPECT_LT(furthest, 6.0f) << "it never enters the tower";
	EXPECT_TRUE(w.c.partAt({6, 1, 4})->isAlive());
	// The blow of 10 and, 7 times in 8, half of it again; the landing on the low ground 7 times in
	// 8 adds 5 more.
	EXPECT_LE(v->health, 90);
	EXPECT_GE(v->health, 80);
	EXPECT_EQ(VehicleDetail::toTile(v->position).x, 5);
}

} // namespace
} // namespace Vantorel
