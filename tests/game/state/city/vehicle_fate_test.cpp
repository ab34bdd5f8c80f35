// How a vehicle's tick, its missions and its falls end it or turn it on enemies: self-destruct
// and leaving for space take it out of the game, the tick's weapons step fires, patrols turn on
// enemies in range, gates move it to the other city, and a craft brought down by an attacker
// counts for the attacker and lets go of what it carries.
#include "framework/rng.h"
#include "game/state/city/projectile.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "support/config.h"
#include "vehicle_combat_world.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace Vantorel
{
namespace
{

using MT = VehicleMission::MissionType;

class VehicleFate : public TestSupport::CombatTest
{
  protected:
	size_t eventsOf(GameEventType type) const
	{
		const auto types = w.eventTypes();
		return static_cast<size_t>(std::count(types.begin(), types.end(), type));
	}
	bool gone(const UString &id) const
	{
		const auto &v = w.state->vehicles.at(id);
		return v->health == 0 && !v->tileObject && w.state->vehiclesDeathNote.count(id) == 1;
	}
	void clearShots()
	{
		for (const auto &shot : w.city->projectiles)
			if (shot && shot->tileObject)
				shot->tileObject->removeFromMap();
	}
};

TEST_F(VehicleFate, FinishedMissionsThatEndTheVehicleRemoveItLoudlyOrSilently)
{
	struct Case
	{
		MT type;
		bool loud;
	};
	// Self-destruct explodes; leaving for space is silent.
	const Case cases[] = {{MT::SelfDestruct, true}, {MT::DepartToSpace, false}};
	int n = 0;
	for (const auto &c : cases)
	{
		const UString id = format("VEHICLE_{0}", ++n);
		auto v = w.addVehicle(id, "VEHICLETYPE_CRAFT", "ORG_PLAYER", {5.5f + n, 5.5f, 5.5f});
		const size_t before = eventsOf(GameEventType::VehicleDestroyed);
		VehicleMission m;
		m.type = c.type;
		m.update(*w.state, *v, 0, true);
		EXPECT_TRUE(gone(id)) << n;
		EXPECT_EQ(eventsOf(GameEventType::VehicleDestroyed) - before, c.loud ? 1u : 0u) << n;
	}
}

// Its equipment points back at a vehicle: once the clean-up has taken a vehicle that left for
// space out of the game, nothing holds it (before, the pair kept each other and the city alive).
TEST_F(VehicleFate, AVehicleThatLeftTheGameIsFreedByTheCleanUp)
{
	w.addWeaponType("VEQUIPMENTTYPE_GUN");
	auto v = w.addVehicle("VEHICLE_LINER", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {5.5f, 5.5f, 5.5f});
	ASSERT_EQ(w.fit(v, "VEQUIPMENTTYPE_GUN")->owner.getSp(), v);
	VehicleMission m;
	m.type = MT::DepartToSpace;
	m.update(*w.state, *v, 0, true);
	ASSERT_TRUE(gone("VEHICLE_LINER"));
	const std::weak_ptr<Vehicle> left = v;
	v.reset();
	w.state->cleanUp();
	EXPECT_EQ(w.state->vehicles.count("VEHICLE_LINER"), 0u);
	EXPECT_TRUE(left.expired());
}

TEST_F(VehicleFate, ASelfDestructCountdownEndsTheVehicleWithinItsTick)
{
	auto v = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {5.5f, 5.5f, 5.5f});
	VehicleMission m;
	m.type = MT::SelfDestruct;
	m.timeToSnooze = 10;
	v->missions.push_back(m);
	v->update(*w.state, 5);
	EXPECT_EQ(v->health, 100);
	v->update(*w.state, 5);
	v->update(*w.state, 1);
	EXPECT_TRUE(gone("VEHICLE_1"));
	EXPECT_EQ(eventsOf(GameEventType::VehicleDestroyed), 1u);
	// A dead vehicle's later ticks do nothing.
	v->update(*w.state, 5);
	EXPECT_EQ(eventsOf(GameEventType::VehicleDestroyed), 1u);
}

TEST_F(VehicleFate, TheTickFiresAtAHostileInRangeButNotInLongSteps)
{
	w.addWeaponType("VEQUIPMENTTYPE_GUN");
	auto v = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {10.5f, 10.5f, 5.5f});
	w.fit(v, "VEQUIPMENTTYPE_GUN");
	w.addVehicle("VEHICLE_2", "VEHICLETYPE_UFO", "ORG_ALIEN", {10.5f, 6.5f, 5.5f});
	// Steps of more than a second (the fast-forward) move the vehicle but fire nothing.
	v->update(*w.state, 145);
	EXPECT_TRUE(w.city->projectiles.empty());
	v->update(*w.state, 1);
	ASSERT_EQ(w.city->projectiles.size(), 1u);
	EXPECT_EQ((*w.city->projectiles.begin())->trackedVehicle.id, "VEHICLE_2");
	clearShots();
}

TEST_F(VehicleFate, AnArmedPatrolTurnsOnAnEnemyInRange)
{
	w.addWeaponType("VEQUIPMENTTYPE_GUN");
	auto v = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {10.5f, 10.5f, 5.5f});
	auto unarmed = w.addVehicle("VEHICLE_3", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {12.5f, 10.5f, 5.5f});
	w.fit(v, "VEQUIPMENTTYPE_GUN");
	w.addVehicle("VEHICLE_2", "VEHICLETYPE_UFO", "ORG_ALIEN", {10.5f, 6.5f, 5.5f});
	for (const auto &craft : {v, unarmed})
	{
		VehicleMission patrol;
		patrol.type = MT::Patrol;
		patrol.missionCounter = 3;
		craft->missions.push_back(patrol);
		craft->missions.front().update(*w.state, *craft, 1, false);
	}
	ASSERT_EQ(v->missions.size(), 2u);
	EXPECT_EQ(v->missions.front().type, MT::AttackVehicle);
	EXPECT_EQ(v->missions.front().targetVehicle.id, "VEHICLE_2");
	EXPECT_EQ(v->missions.back().type, MT::Patrol);
	// Without weapons there is no range to turn on anyone.
	ASSERT_EQ(unarmed->missions.size(), 1u);
	EXPECT_EQ(unarmed->missions.front().type, MT::Patrol);
}

TEST_F(VehicleFate, APlayersCraftThroughTheGateWaitsInTransitForTheOtherCity)
{
	auto alien = std::make_shared<City>();
	alien->id = "CITYMAP_ALIEN";
	alien->size = {20, 20, 10};
	w.state->cities["CITYMAP_ALIEN"] = alien;
	auto shifter = w.addEquipmentType("VEQUIPMENTTYPE_SHIFTER", EquipmentSlotType::VehicleGeneral);
	shifter->dimensionShifting = true;
	// The wait is one uniform draw below 2n - 1 ticks: n = 145 into another city, 518401 into the
	// home city. Replaying the draw on a copy of the generator gives the same wait.
	const struct
	{
		const char *from;
		const char *to;
		uint32_t bound;
		uint64_t seed;
	} cases[] = {{"CITYMAP_HUMAN", "CITYMAP_ALIEN", 289, 7},
	             {"CITYMAP_HUMAN", "CITYMAP_ALIEN", 289, 8},
	             {"CITYMAP_ALIEN", "CITYMAP_HUMAN", 1036801, 7},
	             {"CITYMAP_ALIEN", "CITYMAP_HUMAN", 1036801, 8}};
	int n = 0;
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.to);
		const UString id = format("VEHICLE_{0}", ++n);
		auto v = w.addVehicle(id, "VEHICLETYPE_CRAFT", "ORG_PLAYER", {5.5f + n, 5.5f, 5.5f});
		w.fit(v, "VEQUIPMENTTYPE_SHIFTER");
		v->city = StateRef<City>(w.state.get(), UString(c.from));
		VehicleMission portal;
		portal.type = MT::GotoPortal;
		v->missions.push_back(portal);
		w.state->rng.seed(c.seed);
		Xorshift128Plus replay = w.state->rng;
		const uint32_t expected = randomBelow(replay, c.bound);
		v->missions.front().update(*w.state, *v, 0, true);
		EXPECT_TRUE(v->missions.front().cancelled);
		EXPECT_TRUE(v->betweenDimensions);
		EXPECT_FALSE(v->tileObject);
		EXPECT_EQ(v->city.id, c.to);
		ASSERT_EQ(v->missions.size(), 2u);
		EXPECT_EQ(v->missions.back().type, MT::ArriveFromDimensionGate);
		EXPECT_EQ(v->missions.back().timeToSnooze, expected);
		EXPECT_LT(v->missions.back().timeToSnooze, c.bound);
		// The next craft queues behind this one instead of drawing its own wait.
		v->missions.back().type = MT::Snooze;
	}
}

TEST_F(VehicleFate, ACraftBroughtDownCountsForTheAttackerAndDropsWhatItCarries)
{
	auto hunter = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {5.5f, 5.5f, 5.5f});
	auto ufo = w.addVehicle("VEHICLE_2", "VEHICLETYPE_UFO", "ORG_ALIEN", {8.5f, 5.5f, 5.5f});
	auto carried = w.addVehicle("VEHICLE_3", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {8.5f, 5.5f, 4.5f});
	auto craft = w.addVehicle("VEHICLE_4", "VEHICLETYPE_CRAFT", "ORG_ALIEN", {12.5f, 5.5f, 5.5f});
	ufo->carriedVehicle = w.ref(carried);
	carried->carriedByVehicle = w.ref(ufo);
	carried->crashed = true;

	ufo->crash(*w.state, w.ref(hunter));
	EXPECT_TRUE(ufo->crashed);
	EXPECT_EQ(w.state->totalScore.craftShotDownUFO, 40);
	EXPECT_FALSE(ufo->carriedVehicle);
	EXPECT_FALSE(carried->carriedByVehicle);
	EXPECT_TRUE(carried->falling);
	EXPECT_FALSE(carried->crashed);

	craft->startFalling(*w.state, w.ref(hunter));
	EXPECT_TRUE(craft->falling);
	EXPECT_EQ(w.state->totalScore.craftShotDownUFO, 80);
	// With no attacker nothing is counted.
	carried->startFalling(*w.state, {});
	EXPECT_EQ(w.state->totalScore.craftShotDownUFO, 80);
}

} // namespace
} // namespace Vantorel
