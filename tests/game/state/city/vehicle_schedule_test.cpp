#include "game/state/city/vehicle_schedule.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/gamestate/life_world.h"
#include "game/state/gamestate_hooks.h"
#include "support/config.h"
#include "vehicle_world.h"
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::HookTableGuard;
using TestSupport::VehicleWorld;

using TestSupport::skyCity;

// A city with four vehicles: parked idle without a shield, parked with a full shield, parked
// with a shield still charging, and one on the map with an order.
struct ScheduleWorld
{
	VehicleWorld w{skyCity()};
	sp<Vehicle> plain, fullShield, charging, busy;
	explicit ScheduleWorld(bool skip)
	{
		w.state->skipSettledVehicles = skip;
		w.state->current_city = {w.state, UString{"CITYMAP_HUMAN"}};
		auto shieldType = std::make_shared<VEquipmentType>();
		shieldType->type = EquipmentSlotType::VehicleGeneral;
		shieldType->id = "VEQUIPMENTTYPE_SHIELD";
		shieldType->shielding = 10;
		shieldType->equipscreen_size = {1, 1};
		w.state->vehicle_equipment[shieldType->id] = shieldType;
		plain = w.parked("VEHICLETYPE_FLYER", 'A');
		fullShield = w.parked("VEHICLETYPE_FLYER", 'A');
		charging = w.parked("VEHICLETYPE_FLYER", 'A');
		for (const auto &v : {fullShield, charging})
		{
			auto item = std::make_shared<VEquipment>();
			item->type = {w.state, shieldType->id};
			v->equipment.push_back(item);
		}
		fullShield->shield = 10;
		charging->shield = 3;
		busy = w.onMap("VEHICLETYPE_FLYER", {5.5f, 1.5f, 6.5f});
		busy->setMission(*w.state, VehicleMission::snooze(*w.state, *busy, 100000));
	}
	// What the steps change on a parked vehicle.
	static std::vector<int64_t> figures(const Vehicle &v)
	{
		return {v.health, v.shield, v.shieldRecharge, v.stunTicksRemaining, v.cloakTicksAccumulated,
		        v.teleportTicksAccumulated, static_cast<int64_t>(v.missions.size()), v.leftBuildingOnDeath};
	}
	std::vector<std::vector<int64_t>> all() const
	{
		std::vector<std::vector<int64_t>> result;
		for (const auto &v : {plain, fullShield, charging, busy})
			result.push_back(figures(*v));
		return result;
	}
	bool awake(const sp<Vehicle> &v) const
	{
		const auto &schedule = w.state->vehicleSchedule;
		if (!schedule)
			return true;
		for (const auto &[id, held] : schedule->awake)
			if (held == v)
				return true;
		return false;
	}
};

class VehicleScheduleTest : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		TestSupport::parseTestOptions();
		// Only the vehicles' own steps: the city and organisations have nothing here.
		auto &hooks = gameStateHooks();
		hooks.cityUpdate = nullptr;
		hooks.organisationUpdate = nullptr;
		hooks.vehicleEachSecond = nullptr;
		hooks.buildingCargo = nullptr;
	}
	void TearDown() override { TestSupport::parseTestOptions(); }
	HookTableGuard guard;
};

TEST_F(VehicleScheduleTest, SettledVehiclesSleepAndTheWorldIsTheSameAsWithEveryVehicleStepped)
{
	ScheduleWorld skipping(true), stepping(false);
	// Runs of different lengths (a step of no ticks too), with orders, damage and equipment given
	// to sleepers on the way; both worlds get the same.
	const std::vector<std::pair<unsigned int, int>> runs{{1, 300}, {7, 50}, {0, 3}, {200, 5}, {1, 145}, {625, 4}};
	int round = 0;
	for (const auto &[ticks, count] : runs)
	{
		for (int i = 0; i < count; i++)
		{
			skipping.w.state->update(ticks);
			stepping.w.state->update(ticks);
		}
		round++;
		if (round == 1)
		{
			EXPECT_FALSE(skipping.awake(skipping.plain)) << "a parked idle vehicle sleeps";
			EXPECT_FALSE(skipping.awake(skipping.fullShield)) << "a full shield only counts its recharge";
			EXPECT_TRUE(skipping.awake(skipping.busy)) << "a vehicle with an order is stepped";
			EXPECT_EQ(skipping.all(), stepping.all()) << "after the first run";
		}
		for (auto *world : {&skipping, &stepping})
		{
			auto &state = *world->w.state;
			if (round == 2)
				world->fullShield->applyDamage(state, 4, 0.0f);
			if (round == 3)
				world->plain->setMission(state, VehicleMission::snooze(state, *world->plain, 50));
			if (round == 4)
				world->fullShield->removeEquipment(world->fullShield->equipment.front());
			if (round == 5)
				world->charging->update(state, 13);
		}
		EXPECT_EQ(skipping.all(), stepping.all()) << "after run " << round << " of " << ticks << " ticks";
	}
}

// The chase check's return home, given orders to the sleeping full-shield vehicle while another
// vehicle is stepped.
ScheduleWorld *chaseWorld = nullptr;
void wakeTheShieldedOne(GameState &state, Vehicle &vehicle)
{
	vehicle.clearMissions(state, true);
	const auto &v = chaseWorld->fullShield;
	v->setMission(state, VehicleMission::snooze(state, *v, 5));
}

TEST_F(VehicleScheduleTest, AVehicleWokenInAPassIsSteppedInItOnlyWhenItsKeyIsStillAhead)
{
	// Keys: plain < fullShield < charging < busy. Woken from plain's step the shielded vehicle is
	// still ahead and is stepped in the same pass; woken from busy's step it was passed already.
	for (const bool fromFirst : {true, false})
	{
		ScheduleWorld skipping(true), stepping(false);
		for (int i = 0; i < 3; i++)
		{
			skipping.w.state->update(1);
			stepping.w.state->update(1);
		}
		ASSERT_FALSE(skipping.awake(skipping.fullShield));
		ASSERT_LT(skipping.plain->sleepingAs, skipping.fullShield->sleepingAs);
		gameStateHooks().vehicleReturnHome = wakeTheShieldedOne;
		for (auto *world : {&skipping, &stepping})
		{
			chaseWorld = world;
			auto &state = *world->w.state;
			const auto &waker = fromFirst ? world->plain : world->busy;
			waker->wake();
			auto chase = VehicleMission::snooze(state, *waker, 1);
			chase.type = VehicleMission::MissionType::AttackVehicle;
			chase.targetVehicle = {&state, UString{"VEHICLE_GONE"}};
			waker->missions.clear();
			waker->missions.push_back(chase);
			for (int i = 0; i < 20; i++)
				state.update(1);
		}
		chaseWorld = nullptr;
		EXPECT_EQ(skipping.all(), stepping.all()) << (fromFirst ? "woken ahead of the pass" : "woken behind it");
	}
}

} // namespace
} // namespace Vantorel
