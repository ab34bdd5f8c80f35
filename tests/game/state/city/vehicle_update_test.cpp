/*
 * Drives single vehicles in small text-drawn cities through update, updateEachSecond and
 * updateSprite, and checks what changes in their orders, shields, fuel and sprites. Several tests
 * set counters such as fuelSpentTicks just short of a limit, so that one call crosses it. Missions
 * are sometimes pushed straight into the list, which leaves them unstarted, and sometimes given
 * through setMission or addMission, which may refuse or queue them. Events for the player are
 * counted in the world's host. The vehicle id lookup and angleDifference are tested on their own
 * at the end.
 */
#include "framework/options.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/doodad.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "vehicle_world.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using MT = VehicleMission::MissionType;
using TestSupport::LogCapture;
using TestSupport::VehicleWorld;

using TestSupport::skyCity;

class VehicleUpdate : public ::testing::Test
{
  protected:
	// RunningDryWarnsThenDownsTheVehicle changes an option that the whole process shares, so the
	// options are parsed again on both sides of each test.
	void SetUp() override { TestSupport::parseTestOptions(); }
	void TearDown() override { TestSupport::parseTestOptions(); }

	static sp<VEquipmentType> equipmentType(GameState &state, const UString &id, EquipmentSlotType slot)
	{
		auto t = std::make_shared<VEquipmentType>();
		t->type = slot;
		t->id = id;
		t->name = id;
		t->equipscreen_size = {1, 1};
		state.vehicle_equipment[id] = t;
		return t;
	}
	// Puts the item straight into the equipment list, past any slot or space check. The type is
	// referenced by id, so equipmentType() has to register it first; ammo is left to the caller.
	static sp<VEquipment> fit(GameState &state, Vehicle &v, const UString &id)
	{
		auto item = std::make_shared<VEquipment>();
		item->type = StateRef<VEquipmentType>(&state, id);
		v.equipment.push_back(item);
		return item;
	}
};

TEST_F(VehicleUpdate, AStunnedVehicleDoesNothingUntilTheStunIsSpent)
{
	VehicleWorld w(skyCity());
	auto v = w.onMap("VEHICLETYPE_FLYER", {5.5f, 1.5f, 6.5f});
	// The snooze serves as a clock for the ticks that reach the missions: an update of 30 against
	// a stun of 30 leaves it at 100, one of 31 takes it to 99.
	v->setMission(*w.state, VehicleMission::snooze(*w.state, *v, 100));
	v->stunTicksRemaining = 30;
	v->update(*w.state, 30);
	EXPECT_EQ(v->stunTicksRemaining, 0);
	EXPECT_EQ(v->missions.front().timeToSnooze, 100u);
	v->stunTicksRemaining = 30;
	v->update(*w.state, 31);
	EXPECT_EQ(v->stunTicksRemaining, 0);
	EXPECT_EQ(v->missions.front().timeToSnooze, 99u) << "the one tick past the stun runs";
}

// A point is gained when the counter passes 144, not when it reaches it: 144 ticks leave the
// shield at 0, while 145 give 1 point and carry 1 tick over.
TEST_F(VehicleUpdate, ShieldsRechargeOncePerFullSecond)
{
	VehicleWorld w(skyCity());
	auto v = w.onMap("VEHICLETYPE_FLYER", {5.5f, 1.5f, 6.5f});
	equipmentType(*w.state, "VEQUIPMENTTYPE_SHIELD", EquipmentSlotType::VehicleGeneral)->shielding = 40;
	fit(*w.state, *v, "VEQUIPMENTTYPE_SHIELD");
	v->update(*w.state, 144);
	EXPECT_EQ(v->shield, 0);
	EXPECT_EQ(v->shieldRecharge, 144u);
	v->shieldRecharge = 0;
	v->update(*w.state, 145);
	EXPECT_EQ(v->shield, 1);
	EXPECT_EQ(v->shieldRecharge, 1u);
	v->shield = 40;
	v->update(*w.state, 300);
	EXPECT_EQ(v->shield, 40) << "never above the maximum";
}

TEST_F(VehicleUpdate, ANewOrderQueuesBehindATakeOffAndRestartsIt)
{
	VehicleWorld w(skyCity());
	auto v = w.parked("VEHICLETYPE_FLYER", 'A');
	// Pushed directly, the take-off has not been started and the vehicle has no tile object yet.
	// setMission must keep it in front, since the vehicle cannot go anywhere before it has left
	// the building.
	v->missions.push_back(VehicleMission::takeOff(*w.state, *v));
	ASSERT_FALSE(v->tileObject);
	EXPECT_TRUE(v->setMission(*w.state, VehicleMission::gotoLocation(*w.state, *v, {8, 1, 6}, false, false, 10)));
	ASSERT_EQ(v->missions.size(), 2u);
	EXPECT_EQ(v->missions.front().type, MT::TakeOff);
	EXPECT_EQ(v->missions.back().type, MT::GotoLocation);
	EXPECT_TRUE(v->tileObject) << "the take-off was started again and launched the vehicle";
}

TEST_F(VehicleUpdate, ACrashedVehicleTakesOnlyCrashAndItsFollowUps)
{
	VehicleWorld w(skyCity());
	auto v = w.onMap("VEHICLETYPE_UFO", {5.5f, 1.5f, 6.5f}, "ORG_ALIEN");
	v->missions.push_back(VehicleMission::snooze(*w.state, *v, 1000));
	v->crashed = true;
	EXPECT_FALSE(v->setMission(*w.state, VehicleMission::patrol(*w.state, *v, false, 3)));
	EXPECT_EQ(v->addMission(*w.state, VehicleMission::gotoLocation(*w.state, *v, {2, 1, 6}, false, false, 1)),
	          v->missions.end());
	EXPECT_TRUE(v->setMission(*w.state, VehicleMission::crashLand(*w.state, *v)));
	ASSERT_GE(v->missions.size(), 1u);
	EXPECT_EQ(v->missions.back().type, MT::Crash);
	// Taking the crash order clears what was queued before, so the snooze of 1000 ticks cannot
	// hold it up.
	EXPECT_EQ(std::count_if(v->missions.begin(), v->missions.end(),
	                        [](const VehicleMission &m) { return m.type == MT::Snooze; }),
	          0);
	// Behind a Crash, a GotoLocation is taken.
	v->missions.clear();
	v->missions.push_back(VehicleMission::crashLand(*w.state, *v));
	EXPECT_NE(v->addMission(*w.state, VehicleMission::gotoLocation(*w.state, *v, {2, 1, 6}, false, false, 1)),
	          v->missions.end());
}

TEST_F(VehicleUpdate, OrdersNeedAnEngineWhenTheLayoutHasAnEngineSlot)
{
	VehicleWorld w(skyCity());
	EquipmentLayoutCell slot;
	slot.type = EquipmentSlotType::VehicleEngine;
	slot.bounds = {{0, 0}, {1, 1}};
	// The need for an engine comes from this slot; tests above give orders to flyers that have no
	// engine fitted.
	w.type("VEHICLETYPE_FLYER")->equipment_layout_slots.push_back(slot);
	auto v = w.parked("VEHICLETYPE_FLYER", 'A');
	EXPECT_FALSE(v->setMission(*w.state, VehicleMission::gotoBuilding(*w.state, *v, w.building('A'))));
	EXPECT_TRUE(v->missions.empty());
	EXPECT_EQ(w.host.count(GameEventType::VehicleNoEngine), 1);
}

TEST_F(VehicleUpdate, FlyingVehiclesBurnFuelStandingGroundVehiclesDoNot)
{
	VehicleWorld w({"#####\n#####", "rrrrr\n.....", ".....\n.....", ".....\n....."});
	equipmentType(*w.state, "VEQUIPMENTTYPE_ENGINE", EquipmentSlotType::VehicleEngine)->max_ammo = 10;
	auto flyer = w.onMap("VEHICLETYPE_FLYER", {1.5f, 1.5f, 3.5f});
	auto car = w.onMap("VEHICLETYPE_CAR", {1.5f, 0.5f, 1.0f});
	for (auto *v : {flyer.get(), car.get()})
		fit(*w.state, *v, "VEQUIPMENTTYPE_ENGINE")->ammo = 10;
	// A unit of fuel lasts 40000 ticks. 277 seconds make 39888 and would burn nothing, so 278 is
	// the first whole second past the limit.
	for (int i = 0; i < 278; i++)
	{
		flyer->updateEachSecond(*w.state);
		car->updateEachSecond(*w.state);
	}
	// 278 seconds of 144 ticks is 40032: one unit burned, 32 left over.
	EXPECT_EQ(flyer->getFuel(), 9);
	EXPECT_EQ(flyer->fuelSpentTicks, 32);
	EXPECT_EQ(car->getFuel(), 10);
	EXPECT_EQ(car->fuelSpentTicks, 0);
}

TEST_F(VehicleUpdate, RunningDryWarnsThenDownsTheVehicle)
{
	VehicleWorld w(skyCity());
	equipmentType(*w.state, "VEQUIPMENTTYPE_ENGINE", EquipmentSlotType::VehicleEngine)->max_ammo = 10;
	auto v = w.onMap("VEHICLETYPE_FLYER", {5.5f, 1.5f, 6.5f});
	auto engine = fit(*w.state, *v, "VEQUIPMENTTYPE_ENGINE");
	engine->ammo = 3;
	// One more second brings the counter to 40143, past 40000, and burns a unit: 3 of 10 becomes
	// 2, which is low enough for the warning.
	v->fuelSpentTicks = 39999;
	v->updateEachSecond(*w.state);
	EXPECT_EQ(w.host.count(GameEventType::VehicleLowFuel), 1);

	// Without crashing out of fuel, the player hears of the loss by name.
	Options::crashingOutOfFuelOption.set(false);
	engine->ammo = 1;
	v->fuelSpentTicks = 39999;
	v->updateEachSecond(*w.state);
	ASSERT_EQ(w.host.count(GameEventType::VehicleNoFuel), 1);
	GameSomethingDiedEvent *died = nullptr;
	for (const auto &e : w.host.events)
	{
		// The cast gives null for an event of another class, and the assertion below catches that.
		// The event carries a tile, {5, 1, 6} from {5.5, 1.5, 6.5}, which still means something
		// after the vehicle has left the map.
		if (e->gameEventType == GameEventType::VehicleNoFuel)
			died = dynamic_cast<GameSomethingDiedEvent *>(e.get());
	}
	ASSERT_NE(died, nullptr);
	EXPECT_EQ(died->location, (Vec3<int>{5, 1, 6}));
	// ...and the vehicle is gone from the game, silently.
	EXPECT_EQ(v->health, 0);
	EXPECT_FALSE(v->tileObject);
	EXPECT_EQ(w.state->vehiclesDeathNote.count(StateObject<Vehicle>::getId(*w.state, v)), 1u);
	EXPECT_EQ(w.host.count(GameEventType::VehicleDestroyed), 0);

	// With it, a flying vehicle falls and a ground one crashes.
	Options::crashingOutOfFuelOption.set(true);
	auto dry = w.onMap("VEHICLETYPE_FLYER", {3.5f, 1.5f, 6.5f});
	fit(*w.state, *dry, "VEQUIPMENTTYPE_ENGINE")->ammo = 0;
	dry->updateEachSecond(*w.state);
	EXPECT_TRUE(dry->falling);
	EXPECT_GT(dry->health, 0);
	EXPECT_EQ(w.host.count(GameEventType::VehicleNoFuel), 2);
	// A vehicle without an engine that holds fuel never runs dry.
	auto glider = w.onMap("VEHICLETYPE_FLYER", {7.5f, 1.5f, 6.5f});
	glider->updateEachSecond(*w.state);
	EXPECT_FALSE(glider->falling);
}

TEST_F(VehicleUpdate, IdleAliensHeadForAPortalInTheHumanCityAndPatrolElsewhere)
{
	VehicleWorld w(skyCity());
	auto ufo = w.onMap("VEHICLETYPE_UFO", {5.5f, 1.5f, 6.5f}, "ORG_ALIEN");
	{
		// No portal: a patrol and a warning rather than a failed pick.
		LogCapture log;
		ufo->updateEachSecond(*w.state);
		ASSERT_FALSE(ufo->missions.empty());
		EXPECT_EQ(ufo->missions.back().type, MT::Patrol);
		EXPECT_TRUE(log.contains(LogLevel::Warning, "no portal in the city"));
	}
	ufo->missions.clear();
	auto portal = std::make_shared<Doodad>();
	// The portal goes both into the city's list and onto the map. The order targets its tile, so
	// {8.5, 1.5, 6.5} becomes {8, 1, 6}.
	portal->position = {8.5f, 1.5f, 6.5f};
	w.c.city->portals.push_back(portal);
	w.c.city->map->addObjectToMap(portal);
	ufo->updateEachSecond(*w.state);
	ASSERT_FALSE(ufo->missions.empty());
	EXPECT_EQ(ufo->missions.back().type, MT::GotoPortal);
	EXPECT_EQ(ufo->missions.back().targetLocation, (Vec3<int>{8, 1, 6}));

	TestSupport::CityTextOptions alienCity;
	alienCity.cityId = "CITYMAP_ALIEN";
	VehicleWorld other(skyCity(), alienCity);
	auto there = other.onMap("VEHICLETYPE_UFO", {5.5f, 1.5f, 6.5f}, "ORG_ALIEN");
	there->updateEachSecond(*other.state);
	ASSERT_FALSE(there->missions.empty());
	EXPECT_EQ(there->missions.back().type, MT::Patrol);
}

TEST_F(VehicleUpdate, SpritesFallBackToTheEightPointsThenToFlat)
{
	VehicleWorld w(skyCity());
	auto type = w.type("VEHICLETYPE_FLYER");
	// The image is null, so the fallback can go only by which directions have an entry, not by a
	// picture.
	auto image = sp<Image>{};
	using B = VehicleType::Banking;
	using D = VehicleType::Direction;
	type->directional_sprites[B::Flat][D::N] = image;
	type->directional_sprites[B::Flat][D::E] = image;
	type->directional_sprites[B::Right][D::E] = image;
	auto v = w.onMap("VEHICLETYPE_FLYER", {5.5f, 1.5f, 6.5f});
	// Ticks left to turn with a positive angular velocity make a right turn; setting ticksToTurn
	// to 0 further down ends that banking and lets the climb decide.
	v->ticksToTurn = 5;
	v->angularVelocity = 0.1f;
	// Turning right at NEE (3π/8): no right-banked NEE sprite, the eight-point E has one.
	v->facing = 3.14159265f * 3.0f / 8.0f + 0.01f;
	v->updateSprite(*w.state);
	EXPECT_EQ(v->banking, B::Right);
	EXPECT_EQ(v->direction, D::E);
	// Turning right at N: neither NNE nor N banked right; flat N it is.
	v->facing = 0.0f;
	v->updateSprite(*w.state);
	EXPECT_EQ(v->banking, B::Flat);
	EXPECT_EQ(v->direction, D::N);
	// Climbing: no ascending sprites at all, so flat.
	v->ticksToTurn = 0;
	v->velocity = {1, 0, 1};
	v->updateSprite(*w.state);
	EXPECT_EQ(v->banking, B::Flat);
}

TEST_F(VehicleUpdate, AVehiclesIdIsFoundWithoutWalkingEveryVehicle)
{
	VehicleWorld w(skyCity());
	auto a = w.parked("VEHICLETYPE_FLYER", 'A');
	auto b = w.parked("VEHICLETYPE_FLYER", 'A');
	EXPECT_EQ(StateObject<Vehicle>::getId(*w.state, b), "VEHICLE_1");
	EXPECT_EQ(b->cachedId, "VEHICLE_1");
	// Moved to another key: found again by the walk.
	w.state->vehicles.erase("VEHICLE_1");
	// The vehicle still carries the cached id VEHICLE_1, which no longer leads to it. The cache
	// therefore has to be checked against the map before it is used.
	w.state->vehicles["VEHICLE_9"] = b;
	EXPECT_EQ(StateObject<Vehicle>::getId(*w.state, b), "VEHICLE_9");
	LogCapture log;
	auto stranger = std::make_shared<Vehicle>();
	EXPECT_EQ(StateObject<Vehicle>::getId(*w.state, stranger), "");
	EXPECT_TRUE(log.contains(LogLevel::Error, "No vehicle matching pointer"));
	(void)a;
}

TEST_F(VehicleUpdate, AngleDifferencesLieInTheHalfOpenCircle)
{
	constexpr float pi = 3.14159265f;
	EXPECT_FLOAT_EQ(angleDifference(0.5f, 0.25f), 0.25f);
	// 0.1 - (2π - 0.1) is 0.2 - 2π; adding one turn gives 0.2.
	EXPECT_NEAR(angleDifference(0.1f, 2 * pi - 0.1f), 0.2f, 1e-5f);
	EXPECT_NEAR(angleDifference(2 * pi - 0.1f, 0.1f), -0.2f, 1e-5f);
	EXPECT_GT(angleDifference(pi, 0.0f), 0.0f) << "π itself stays positive";
	// At 1e7 neighbouring floats are a whole radian apart, so no exact angle can be expected and
	// the test asks only for the range from -π, left out, to π, included.
	const float far = angleDifference(1.0e7f, 0.0f);
	EXPECT_GT(far, -pi);
	EXPECT_LE(far, pi);
}

} // namespace
} // namespace Vantorel
