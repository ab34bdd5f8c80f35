// Buildings and dimension gates: parking, take-off, the salvage of a carried craft, passing a
// gate both ways, and whether a vehicle can still harm a building.
#include "game/state/city/city_hooks.h"
#include "game/state/gamestate_hooks.h"
#include "game/state/shared/agent.h"
#include "support/city_text.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "vehicle_combat_world.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;

class VehicleBuilding : public TestSupport::CombatTest
{
  protected:
	// Makes an unhurt agent, 10 health of 10, and enters it into the state's agents under its id;
	// without that entry a StateRef built from the id could not find it.
	sp<Agent> addAgent(const std::string &id, const char *owner)
	{
		auto agent = std::make_shared<Agent>();
		agent->name = id;
		agent->owner = w.org(owner);
		agent->modified_stats.health = 10;
		agent->current_stats.health = 10;
		w.state->agents[id] = agent;
		return agent;
	}
};

TEST_F(VehicleBuilding, AVehicleParksAtTheEntranceOrPadOfItsKind)
{
	auto b = w.addBuilding("BUILDING_1", "ORG_PLAYER");
	b->carEntranceLocation = {10, 20, 2};
	b->landingPadLocations = {{4, 5, 6}, {1, 1, 7}};
	struct Case
	{
		const char *type;
		Vec3<float> parked;
	};
	// A vehicle is parked at the middle of its cell, half a cell up on each axis: the entrance
	// (10, 20, 2) becomes (10.5, 20.5, 2.5). Of the two pads the craft takes (1, 1, 7), although
	// it is listed second.
	const Case cases[] = {{"VEHICLETYPE_CAR", {10.5f, 20.5f, 2.5f}}, {"VEHICLETYPE_CRAFT", {1.5f, 1.5f, 7.5f}}};
	int n = 0;
	for (const auto &c : cases)
	{
		auto v = w.addVehicle("VEHICLE_" + std::to_string(n++), c.type, "ORG_PLAYER", {3.5f, 3.5f, 3.5f});
		// The motion values start away from zero, so that the checks below can tell a reset by
		// parking from a value that was zero anyway.
		v->facing = 2.0f;
		v->goalFacing = 1.0f;
		v->angularVelocity = 0.1f;
		v->ticksToTurn = 5;
		v->crashed = true;
		v->enterBuilding(*w.state, w.buildingRef("BUILDING_1"));
		EXPECT_EQ(v->position, c.parked) << c.type;
		EXPECT_EQ(v->facing, 0.0f) << c.type;
		EXPECT_EQ(v->goalFacing, 0.0f) << c.type;
		EXPECT_EQ(v->angularVelocity, 0.0f) << c.type;
		EXPECT_EQ(v->ticksToTurn, 0u) << c.type;
		EXPECT_FALSE(v->tileObject) << c.type;
		EXPECT_FALSE(v->crashed) << c.type;
		EXPECT_EQ(v->currentBuilding.id, "BUILDING_1") << c.type;
		// The stay is recorded on both sides, in the vehicle's currentBuilding and in the
		// building's currentVehicles, and the two must agree.
		EXPECT_TRUE(b->currentVehicles.count(w.ref(v))) << c.type;
	}
	// Parking drops the tile object and the index entry together: two vehicles were on the map and
	// none is left.
	EXPECT_EQ(w.city->map->vehicleIndex.size(), 0u);

	// Entering again is refused with an error.
	auto v = w.state->vehicles.at("VEHICLE_0");
	LogCapture log;
	v->enterBuilding(*w.state, w.buildingRef("BUILDING_1"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Vehicle already in a building?"));
	EXPECT_EQ(b->currentVehicles.size(), 2u);
}

TEST_F(VehicleBuilding, ABuildingWithoutTheCellOfTheKindStillParksTheVehicle)
{
	auto b = w.addBuilding("BUILDING_1", "ORG_PLAYER", {4, 6, 8, 10});
	auto v = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {3.5f, 3.5f, 3.5f});
	LogCapture log;
	v->enterBuilding(*w.state, w.buildingRef("BUILDING_1"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "has no landing pad"));
	// Without a pad the craft gets the middle of the building's bounds at ground level: (4 + 8) /
	// 2 and (6 + 10) / 2 are 6 and 8, and half a cell is added on each axis, also to z = 0.
	EXPECT_EQ(v->position, (Vec3<float>{6.5f, 8.5f, 0.5f}));
	EXPECT_TRUE(b->currentVehicles.count(w.ref(v)));
}

TEST_F(VehicleBuilding, ReturningHomeRoundsTheFuelUp)
{
	w.addEquipmentType("VEQUIPMENTTYPE_ENGINE", EquipmentSlotType::VehicleEngine)->max_ammo = 10;
	w.addBuilding("BUILDING_HOME", "ORG_PLAYER")->landingPadLocations = {{1, 1, 1}};
	w.addBuilding("BUILDING_AWAY", "ORG_PLAYER")->landingPadLocations = {{2, 2, 2}};
	struct Case
	{
		const char *building;
		int fuelSpent;
		int ammoLeft, fuelSpentLeft;
	};
	// Spent ticks are settled at home: one tick begun costs a whole unit of fuel, 5 to 4, and the
	// counter returns to 0. At the other building ammo and counter stay as they are, and at home
	// with nothing spent no unit is taken.
	const Case cases[] = {{"BUILDING_HOME", 1, 4, 0}, {"BUILDING_AWAY", 1, 5, 1}, {"BUILDING_HOME", 0, 5, 0}};
	int n = 0;
	for (const auto &c : cases)
	{
		auto v = w.addVehicle("VEHICLE_" + std::to_string(n++), "VEHICLETYPE_CRAFT", "ORG_PLAYER", {3.5f, 3.5f, 3.5f});
		v->homeBuilding = w.buildingRef("BUILDING_HOME");
		auto engine = w.fit(v, "VEQUIPMENTTYPE_ENGINE", 5);
		v->fuelSpentTicks = c.fuelSpent;
		v->enterBuilding(*w.state, w.buildingRef(c.building));
		EXPECT_EQ(engine->ammo, c.ammoLeft) << c.building << " " << c.fuelSpent;
		EXPECT_EQ(v->fuelSpentTicks, c.fuelSpentLeft) << c.building << " " << c.fuelSpent;
	}
}

TEST_F(VehicleBuilding, ACarriedCraftIsLeftInTheBuildingAndSalvaged)
{
	auto b = w.addBuilding("BUILDING_1", "ORG_PLAYER");
	b->landingPadLocations = {{1, 1, 1}};
	auto base = w.addBase("BASE_1", b);
	w.addEquipmentType("VEQUIPMENTTYPE_GUN", EquipmentSlotType::VehicleWeapon);
	auto carrier = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {3.5f, 3.5f, 3.5f});
	auto wreck = w.addVehicle("VEHICLE_2", "VEHICLETYPE_UFO", "ORG_ALIEN", {3.5f, 3.5f, 2.5f});
	// Twenty guns allow a random salvage to be tested by bounds: at an even chance each, 2 or
	// fewer or 18 or more come through about 4 times in 10,000.
	for (int i = 0; i < 20; i++)
		w.fit(wreck, "VEQUIPMENTTYPE_GUN");
	wreck->crashed = true;
	// The carrying link has two ends, one in each vehicle, and both are set by hand here. Landing
	// has to clear both.
	carrier->carriedVehicle = w.ref(wreck);
	wreck->carriedByVehicle = w.ref(carrier);
	w.type("VEHICLETYPE_UFO")->passengers = 2;
	auto pilot = addAgent("AGENT_1", "ORG_ALIEN");
	// The pilot must be aboard before the carrier lands, or there would be nobody to move into the
	// building.
	ASSERT_TRUE(pilot->enterVehicle(*w.state, w.ref(wreck)));

	// Just the carrier is told to enter; the wreck comes along through carriedVehicle and is
	// parked and salvaged in the same call.
	carrier->enterBuilding(*w.state, w.buildingRef("BUILDING_1"));
	EXPECT_TRUE(carrier->carriedVehicle.id.empty());
	EXPECT_TRUE(wreck->carriedByVehicle.id.empty());
	EXPECT_FALSE(wreck->crashed);
	EXPECT_EQ(wreck->currentBuilding.id, "BUILDING_1");
	EXPECT_FALSE(wreck->tileObject);
	// Salvaged: destroyed without an explosion; its passenger is in the building.
	EXPECT_TRUE(w.state->vehiclesDeathNote.count("VEHICLE_2"));
	EXPECT_TRUE(w.samples.empty());
	EXPECT_TRUE(w.events.empty());
	EXPECT_EQ(pilot->currentBuilding.id, "BUILDING_1");
	EXPECT_TRUE(b->currentAgents.count(StateRef<Agent>(w.state.get(), pilot)));
	EXPECT_FALSE(pilot->isDead());
	// Some of its 20 items come through (each with an even chance).
	const unsigned int recovered = base->inventoryVehicleEquipment["VEQUIPMENTTYPE_GUN"];
	EXPECT_GT(recovered, 2u);
	EXPECT_LT(recovered, 18u);
	EXPECT_TRUE(b->currentVehicles.count(w.ref(carrier)));
}

TEST_F(VehicleBuilding, TakingOffLeavesTheBuildingForTheMap)
{
	auto b = w.addBuilding("BUILDING_1", "ORG_PLAYER");
	b->landingPadLocations = {{1, 1, 1}};
	auto v = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {3.5f, 3.5f, 3.5f});
	v->enterBuilding(*w.state, w.buildingRef("BUILDING_1"));
	LogCapture log;
	// The arguments are the launch position and the facing; both also become the goals, so the
	// vehicle does not start by moving or turning elsewhere.
	v->leaveBuilding(*w.state, {7.5f, 8.5f, 2.5f}, 1.5f);
	EXPECT_TRUE(log.contains(LogLevel::Info, "Launching VEHICLE_1"));
	EXPECT_TRUE(b->currentVehicles.empty());
	EXPECT_TRUE(v->currentBuilding.id.empty());
	EXPECT_EQ(v->position, (Vec3<float>{7.5f, 8.5f, 2.5f}));
	EXPECT_EQ(v->goalPosition, v->position);
	EXPECT_EQ(v->facing, 1.5f);
	EXPECT_EQ(v->goalFacing, 1.5f);
	ASSERT_TRUE(v->tileObject);
	EXPECT_EQ(w.city->map->vehicleIndex.size(), 1u);

	// A second launch is refused.
	v->leaveBuilding(*w.state, {1.5f, 1.5f, 1.5f}, 0.0f);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Trying to launch already-launched vehicle"));
	EXPECT_EQ(v->position, (Vec3<float>{7.5f, 8.5f, 2.5f}));

	// Parked again and launched at another position.
	v->removeFromMap(*w.state);
	v->enterBuilding(*w.state, w.buildingRef("BUILDING_1"));
	EXPECT_EQ(v->position, (Vec3<float>{1.5f, 1.5f, 1.5f}));
	v->leaveBuilding(*w.state, {5.5f, 5.5f, 5.5f}, 0.0f);
	EXPECT_TRUE(v->tileObject);
}

TEST_F(VehicleBuilding, EnteringAGateElsewhereIsSilent)
{
	auto other = std::make_shared<City>();
	other->id = "CITYMAP_ALIEN";
	w.state->cities["CITYMAP_ALIEN"] = other;
	auto here = w.addVehicle("VEHICLE_1", "VEHICLETYPE_UFO", "ORG_ALIEN", {3.5f, 3.5f, 3.5f});
	auto there = w.addVehicle("VEHICLE_2", "VEHICLETYPE_UFO", "ORG_ALIEN", {4.5f, 4.5f, 4.5f}, false);
	// The silence depends on this difference in city: the same call below, for a craft in the city
	// of the test world, plays the sound.
	there->city = StateRef<City>(w.state.get(), UString("CITYMAP_ALIEN"));
	there->facing = 1.0f;
	there->crashed = true;
	there->enterDimensionGate(*w.state);
	EXPECT_TRUE(w.samples.empty());
	// A vehicle in transit is held at (-9001, -9001, -9001), far off the map, until it leaves a
	// gate.
	EXPECT_EQ(there->position, (Vec3<float>{-9001.0f, -9001.0f, -9001.0f}));
	EXPECT_TRUE(there->betweenDimensions);
	EXPECT_FALSE(there->crashed);
	EXPECT_EQ(there->facing, 0.0f);

	here->enterDimensionGate(*w.state);
	EXPECT_EQ(w.timesPlayed(w.state->city_common_sample_list->dimensionShiftIn), 1u);
	// The sound belongs to the place where the craft vanished, so its position has to be taken
	// before the craft is moved off the map.
	EXPECT_EQ(w.samples.front().position, (Vec3<float>{3.5f, 3.5f, 3.5f}));
	EXPECT_FALSE(here->tileObject);
	EXPECT_EQ(here->position, (Vec3<float>{-9001.0f, -9001.0f, -9001.0f}));

	// From a building: refused, after being let go and uncrashed.
	auto b = w.addBuilding("BUILDING_1", "ORG_ALIEN");
	auto parked = w.addVehicle("VEHICLE_3", "VEHICLETYPE_UFO", "ORG_ALIEN", {3.5f, 3.5f, 3.5f}, false);
	// Set directly, without enterBuilding, so that the vehicle counts as parked although the
	// building's own list was not told of it.
	parked->currentBuilding = w.buildingRef("BUILDING_1");
	parked->crashed = true;
	LogCapture log;
	parked->enterDimensionGate(*w.state);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Vehicle entering dimension gate from a building?"));
	EXPECT_FALSE(parked->betweenDimensions);
	EXPECT_FALSE(parked->crashed);
	(void)b;
}

TEST_F(VehicleBuilding, AnInvadingCraftGoesThroughTheGate)
{
	auto ufo = w.addVehicle("VEHICLE_1", "VEHICLETYPE_UFO", "ORG_ALIEN", {5.5f, 6.5f, 7.5f});
	ufo->facing = 1.25f;
	ufo->goalFacing = 2.0f;
	ufo->crashed = true;
	const StateRef<City> target = ufo->city;
	ASSERT_TRUE(defaultGameStateHooks().vehicleInvade(*w.state, *ufo, target));
	EXPECT_TRUE(ufo->betweenDimensions);
	EXPECT_FALSE(ufo->tileObject);
	EXPECT_FALSE(ufo->crashed);
	EXPECT_EQ(ufo->position, (Vec3<float>{-9001.0f, -9001.0f, -9001.0f}));
	EXPECT_EQ(ufo->facing, 0.0f);
	EXPECT_EQ(ufo->goalFacing, 0.0f);
	EXPECT_EQ(w.timesPlayed(w.state->city_common_sample_list->dimensionShiftIn), 1u);
	// Invading puts the craft into transit; coming out again is left to a queued mission. Its
	// place in the queue is not checked.
	EXPECT_TRUE(std::any_of(ufo->missions.begin(), ufo->missions.end(), [](const VehicleMission &m) {
		return m.type == VehicleMission::MissionType::ArriveFromDimensionGate;
	}));
}

TEST_F(VehicleBuilding, LeavingAGateInTheCurrentCityIsSpottedOnlyForThePlayer)
{
	// There is one portal, so the exit is certain: a craft leaving the gate appears at exactly
	// this position.
	auto portal = std::make_shared<Doodad>();
	portal->position = {6.5f, 7.5f, 8.5f};
	w.city->portals.push_back(portal);
	struct Case
	{
		const char *owner;
		size_t events;
	};
	const Case cases[] = {{"ORG_PLAYER", 1}, {"ORG_ALIEN", 0}};
	int n = 0;
	for (const auto &c : cases)
	{
		w.events.clear();
		w.samples.clear();
		auto v = w.addVehicle("VEHICLE_" + std::to_string(n++), "VEHICLETYPE_UFO", c.owner, {1.5f, 1.5f, 1.5f});
		v->enterDimensionGate(*w.state);
		// Entering has just played its own sound; dropping it keeps the list to what leaving the
		// gate does.
		w.samples.clear();
		v->leaveDimensionGate(*w.state);
		EXPECT_FALSE(v->betweenDimensions) << c.owner;
		EXPECT_EQ(v->position, (Vec3<float>{6.5f, 7.5f, 8.5f})) << c.owner;
		EXPECT_EQ(v->goalPosition, v->position) << c.owner;
		EXPECT_TRUE(v->tileObject) << c.owner;
		EXPECT_EQ(w.timesPlayed(w.state->city_common_sample_list->dimensionShiftOut), 1u) << c.owner;
		EXPECT_EQ(w.events.size(), c.events) << c.owner;
		// The alien case expects no event, and front() on an empty list would be undefined.
		if (c.events)
		{
			EXPECT_EQ(w.events.front()->gameEventType, GameEventType::UfoSpotted);
		}
	}

	// Without portals the vehicle stays in transit.
	w.city->portals.clear();
	auto v = w.addVehicle("VEHICLE_X", "VEHICLETYPE_UFO", "ORG_ALIEN", {1.5f, 1.5f, 1.5f});
	v->enterDimensionGate(*w.state);
	v->leaveDimensionGate(*w.state);
	EXPECT_TRUE(v->betweenDimensions);
	EXPECT_FALSE(v->tileObject);
}

TEST_F(VehicleBuilding, OnlyAWeaponStrongerThanTheBuildingCanHarmIt)
{
	// The building's parts have constitution 10 (the city builder's); it takes more than 6.67.
	auto c = TestSupport::cityFromText({"AA\nAA", "AA\n.."});
	auto &state = *c.state;
	auto building = c.building('A');
	ASSERT_TRUE(building);
	ASSERT_FALSE(building->buildingParts.empty());
	// Registers the type under the id before making the item, because the item's reference looks
	// the type up in the state. The loop reuses one id: each call replaces the type, and the
	// earlier vehicle with its item is gone by then.
	auto makeWeapon = [&](const char *id, int damage, int maxAmmo) {
		auto t = std::make_shared<VEquipmentType>();
		t->type = EquipmentSlotType::VehicleWeapon;
		t->damage = damage;
		t->max_ammo = maxAmmo;
		state.vehicle_equipment[id] = t;
		auto item = std::make_shared<VEquipment>();
		item->type = StateRef<VEquipmentType>(&state, UString(id));
		return item;
	};
	struct Case
	{
		const char *name;
		int damage, maxAmmo, ammo;
		bool harms;
	};
	// The damage is scaled by 1.5 before it is compared with the constitution of 10. A max_ammo of
	// 0 means that the weapon needs no ammunition, which is why the first case does harm with ammo
	// 0; with a max_ammo of 10 a single round is enough, but none is not.
	const Case cases[] = {
	    {"damage 7 × 1.5 = 10.5", 7, 0, 0, true},
	    {"damage 6 × 1.5 = 9", 6, 0, 0, false},
	    {"empty and needing ammunition", 50, 10, 0, false},
	    {"loaded", 50, 10, 1, true},
	};
	for (const auto &k : cases)
	{
		Vehicle v;
		auto item = makeWeapon("VEQUIPMENTTYPE_W", k.damage, k.maxAmmo);
		item->ammo = k.ammo;
		v.equipment.push_back(item);
		EXPECT_EQ(v.canDamageBuilding(StateRef<Building>(&state, building)), k.harms) << k.name;
	}
	// Exactly the constitution × 2/3: 1.5 × damage equals it, which is not enough.
	for (const auto &part : c.city->scenery)
	{
		if (part && part->type)
			part->type->constitution = 15;
	}
	Vehicle v;
	v.equipment.push_back(makeWeapon("VEQUIPMENTTYPE_W", 10, 0));
	EXPECT_FALSE(v.canDamageBuilding(StateRef<Building>(&state, building)));
}

} // namespace
} // namespace Vantorel
