#include "framework/options.h"
#include "game/state/city/city.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_mover.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicle_detail.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "vehicle_world.h"
#include <cmath>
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

} // namespace
} // namespace Vantorel
