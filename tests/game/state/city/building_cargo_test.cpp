#include "framework/options.h"
#include "game/state/city/base.h"
#include "game/state/city/cargo.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vequipment.h"
#include "organisation_world.h"
#include "vehicle_world.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;
using MT = VehicleMission::MissionType;

// The corporation's shop S1 holds goods bought for the player's base; the government runs
// ferries from its depot.
class BuildingCargoTest : public TestSupport::OrganisationWorld
{
  public:
	void SetUp() override
	{
		ASSERT_FALSE(TestSupport::parseTestOptions());
		setUpTrade();
		addBuilding("BUILDING_S1", "ORG_CORP");
		addBuilding("BUILDING_DEPOT", "ORG_GOVERNMENT");
		addPart("BUILDING_BASE", {0, 0, 0});
		addPart("BUILDING_S1", {1, 0, 0});
		addPart("BUILDING_DEPOT", {2, 0, 0}, true);
		addVehicleType("VEHICLETYPE_FERRY").provideFreightCargo = true;
		addVehicleType("VEHICLETYPE_BIOFERRY").provideFreightBio = true;
		addVehicleType("VEHICLETYPE_CAR");
		for (auto &[id, type] : state.vehicle_types)
			type->health = 100;
		org("ORG_GOVERNMENT").providesTransportationServices = true;
	}
	void TearDown() override
	{
		OrganisationWorld::TearDown();
		TestSupport::parseTestOptions();
	}
	// A sound vehicle of the type parked in the building.
	Vehicle &addFerry(const char *id, const char *type, const char *owner, const char *buildingId)
	{
		auto &v = addVehicle(id, type, owner, buildingId);
		v.health = 100;
		return v;
	}
	// A consignment waiting in the shop for the base.
	Cargo &waitingGoods(Cargo::Type type = Cargo::Type::Agent, const char *id = "AEQUIPMENTTYPE_CLIP")
	{
		building("BUILDING_S1").cargo.emplace_back(state, type, id, 5, 1, 1, 10, ref("ORG_CORP"),
		                                           buildingRef("BUILDING_BASE"));
		return building("BUILDING_S1").cargo.back();
	}
	void step(const char *buildingId = "BUILDING_S1") { building(buildingId).updateCargo(state); }
	// A cargo hold of 10 units fitted to the vehicle.
	void fitHold(Vehicle &v)
	{
		if (state.vehicle_equipment.count("VEQUIPMENTTYPE_HOLD") == 0)
		{
			auto hold = std::make_shared<VEquipmentType>();
			hold->id = "VEQUIPMENTTYPE_HOLD";
			hold->type = EquipmentSlotType::VehicleGeneral;
			hold->cargo_space = 10;
			state.vehicle_equipment[hold->id] = hold;
		}
		auto item = std::make_shared<VEquipment>();
		item->type = StateRef<VEquipmentType>(&state, UString("VEQUIPMENTTYPE_HOLD"));
		v.equipment.push_back(item);
	}
	// The flight, done by hand (this world has no map): the waits and the take-off before the
	// GotoBuilding to the building are dropped, the vehicle is parked there and its missions go on
	// from there.
	void arrive(Vehicle &v, const char *vehicleId, const char *buildingId)
	{
		while (!v.missions.empty() && !(v.missions.front().type == MT::GotoBuilding &&
		                                v.missions.front().targetBuilding.id == buildingId))
			v.missions.pop_front();
		ASSERT_FALSE(v.missions.empty()) << "the vehicle was not going to " << buildingId;
		const StateRef<Vehicle> self(&state, UString(vehicleId));
		if (auto from = v.currentBuilding.getSp())
			from->currentVehicles.erase(self);
		v.currentBuilding = buildingRef(buildingId);
		building(buildingId).currentVehicles.insert(self);
		v.popFinishedMissions(state);
	}
	const VehicleMission *offer(const Vehicle &v) const
	{
		for (const auto &mission : v.missions)
			if (mission.type == MT::OfferService)
				return &mission;
		return nullptr;
	}
	static bool goesTo(const Vehicle &v, MT type, const char *buildingId)
	{
		for (const auto &mission : v.missions)
			if (mission.type == type && mission.targetBuilding.id == buildingId)
				return true;
		return false;
	}
};

TEST_F(BuildingCargoTest, CallsTheFirstIdleFerryOnceWhenCallingExistingFerries)
{
	Options::callExistingFerryOption.set(true);
	waitingGoods();
	auto &busy = addFerry("VEHICLE_1", "VEHICLETYPE_FERRY", "ORG_GOVERNMENT", "BUILDING_DEPOT");
	busy.missions.push_back(VehicleMission::snooze(state, busy, 1000));
	addFerry("VEHICLE_2", "VEHICLETYPE_CAR", "ORG_GOVERNMENT", "BUILDING_DEPOT");
	auto &idle = addFerry("VEHICLE_3", "VEHICLETYPE_FERRY", "ORG_GOVERNMENT", "BUILDING_DEPOT");
	auto &later = addFerry("VEHICLE_4", "VEHICLETYPE_FERRY", "ORG_GOVERNMENT", "BUILDING_DEPOT");
	LogCapture log;
	step();
	EXPECT_TRUE(log.containsText("BIOCARGO: BUILDING_S1 needs to deliver AEQUIPMENTTYPE_CLIP to BUILDING_BASE"));
	EXPECT_TRUE(goesTo(idle, MT::GotoBuilding, "BUILDING_S1"));
	EXPECT_FALSE(goesTo(busy, MT::GotoBuilding, "BUILDING_S1"));
	EXPECT_TRUE(later.missions.empty());
	// A ferry is on its way: the next second calls no other, and nothing is bought.
	step();
	EXPECT_TRUE(later.missions.empty());
	EXPECT_EQ(state.vehicles.size(), 4u);
	EXPECT_EQ(building("BUILDING_S1").cargo.size(), 1u);
}

TEST_F(BuildingCargoTest, BuysAFerryOfTheGoodsKindAtTheCarriersDepot)
{
	const struct
	{
		Cargo::Type kind;
		const char *ferryType;
	} cases[] = {{Cargo::Type::Agent, "VEHICLETYPE_FERRY"},
	             {Cargo::Type::VehicleEquipment, "VEHICLETYPE_FERRY"},
	             {Cargo::Type::Bio, "VEHICLETYPE_BIOFERRY"}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.ferryType);
		building("BUILDING_S1").cargo.clear();
		state.vehicles.clear();
		building("BUILDING_DEPOT").currentVehicles.clear();
		waitingGoods(c.kind);
		LogCapture log;
		step();
		ASSERT_EQ(state.vehicles.size(), 1u);
		const auto &[id, ferry] = *state.vehicles.begin();
		EXPECT_EQ(ferry->type.id, c.ferryType);
		EXPECT_EQ(ferry->owner.id, "ORG_GOVERNMENT");
		// Bought at the depot, it takes off from there at once.
		ASSERT_FALSE(ferry->missions.empty());
		EXPECT_EQ(ferry->missions.front().type, MT::TakeOff);
		EXPECT_EQ(ferry->homeBuilding.id, "BUILDING_DEPOT");
		EXPECT_TRUE(goesTo(*ferry, MT::GotoBuilding, "BUILDING_S1"));
		EXPECT_TRUE(log.containsText("Spawned cargo ferry " + ferry->name +
		                             " owned by ORG_GOVERNMENT at BUILDING_DEPOT"));
		// The new ferry is coming: no second one.
		step();
		EXPECT_EQ(state.vehicles.size(), 1u);
	}
}

TEST_F(BuildingCargoTest, RelationshipCheckRefusesAHostileCarrier)
{
	org("ORG_GOVERNMENT").setRelationTo(ref("ORG_PLAYER"), -60.0f);
	waitingGoods();
	Options::ferryChecksRelationshipWhenBuyingOption.set(true);
	step();
	EXPECT_TRUE(state.vehicles.empty());
	EXPECT_EQ(building("BUILDING_S1").cargo.size(), 1u);

	// A friendly transport company carries instead.
	addOrganisation("ORG_TAXI").providesTransportationServices = true;
	addBuilding("BUILDING_TAXI", "ORG_TAXI");
	addPart("BUILDING_TAXI", {3, 0, 0}, true);
	step();
	ASSERT_EQ(state.vehicles.size(), 1u);
	EXPECT_EQ(state.vehicles.begin()->second->owner.id, "ORG_TAXI");
	EXPECT_EQ(state.vehicles.begin()->second->homeBuilding.id, "BUILDING_TAXI");

	// Without the check the hostile government would have been asked as well.
	Options::ferryChecksRelationshipWhenBuyingOption.set(false);
	org("ORG_TAXI").providesTransportationServices = false;
	state.vehicles.clear();
	step();
	ASSERT_EQ(state.vehicles.size(), 1u);
	EXPECT_EQ(state.vehicles.begin()->second->owner.id, "ORG_GOVERNMENT");
}

TEST_F(BuildingCargoTest, GoodsHeldByAnOwnerHostileToTheirBuyerAreSeized)
{
	waitingGoods();
	org("ORG_CORP").setRelationTo(ref("ORG_PLAYER"), -60.0f);
	step();
	EXPECT_TRUE(building("BUILDING_S1").cargo.empty());
	EXPECT_TRUE(state.vehicles.empty()) << "no ferry for seized goods";
	EXPECT_EQ(host.count(GameEventType::CargoSeized), 1u);
	// Goods an owner is merely unfriendly to wait for their ferry.
	org("ORG_CORP").setRelationTo(ref("ORG_PLAYER"), -30.0f);
	waitingGoods();
	step();
	EXPECT_EQ(building("BUILDING_S1").cargo.size(), 1u);
	EXPECT_EQ(host.count(GameEventType::CargoSeized), 1u);
}

TEST_F(BuildingCargoTest, AFerryThatCannotSetOutIsRetiredNotBoughtAgainAndAgain)
{
	// The ferry type has an engine slot and no engine: no order is taken.
	EquipmentLayoutCell engine;
	engine.type = EquipmentSlotType::VehicleEngine;
	engine.bounds = {{0, 0}, {1, 1}};
	state.vehicle_types["VEHICLETYPE_FERRY"]->equipment_layout_slots = {engine};
	waitingGoods();
	LogCapture log;
	step();
	step();
	EXPECT_TRUE(log.contains(LogLevel::Error, "cannot set out: retired"));
	for (const auto &[id, vehicle] : state.vehicles)
		EXPECT_TRUE(state.vehiclesDeathNote.contains(id)) << id << " left standing";
}

TEST_F(BuildingCargoTest, GoodsNobodyCarriesWaitAndAreTriedAgain)
{
	org("ORG_GOVERNMENT").providesTransportationServices = false;
	// A ferry type exists, but no transport organisation; a non-transport ferry does not count.
	addFerry("VEHICLE_1", "VEHICLETYPE_FERRY", "ORG_CORP", "BUILDING_S1");
	waitingGoods();
	// The need is tried every second but logged once, whichever way ferries are called.
	size_t expectedLines = 1;
	for (bool callExisting : {false, true})
	{
		Options::callExistingFerryOption.set(callExisting);
		LogCapture log;
		step();
		step();
		size_t asked = 0;
		for (const auto &record : log.records())
			asked += record.text.find("BIOCARGO: BUILDING_S1 needs to deliver") != std::string::npos ? 1 : 0;
		EXPECT_EQ(asked, expectedLines) << callExisting;
		expectedLines = 0;
		EXPECT_FALSE(log.containsText("Spawned cargo ferry"));
		EXPECT_EQ(state.vehicles.size(), 1u);
		ASSERT_EQ(building("BUILDING_S1").cargo.size(), 1u);
		EXPECT_EQ(building("BUILDING_S1").cargo.front().count, 5);
		EXPECT_TRUE(state.vehicles.begin()->second->missions.empty());
	}
	// With the option on, only an idle ferry in the city is called: all busy means waiting.
	org("ORG_GOVERNMENT").providesTransportationServices = true;
	auto &busy = addFerry("VEHICLE_2", "VEHICLETYPE_FERRY", "ORG_GOVERNMENT", "BUILDING_DEPOT");
	busy.missions.push_back(VehicleMission::snooze(state, busy, 1000));
	step();
	EXPECT_EQ(state.vehicles.size(), 2u);
	EXPECT_EQ(building("BUILDING_S1").cargo.size(), 1u);
}

TEST_F(BuildingCargoTest, ParkedFerryLoadsAndLeavesAndGoodsArriveAtTheirBuilding)
{
	waitingGoods();
	auto &ferry = addFerry("VEHICLE_1", "VEHICLETYPE_FERRY", "ORG_GOVERNMENT", "BUILDING_S1");
	fitHold(ferry);
	step();
	EXPECT_TRUE(building("BUILDING_S1").cargo.empty());
	ASSERT_EQ(ferry.cargo.size(), 1u);
	EXPECT_TRUE(goesTo(ferry, MT::OfferService, "BUILDING_BASE"));
	EXPECT_TRUE(state.vehicles.size() == 1u);

	// Unloaded at the base, the goods go into its stores and the player hears of it.
	building("BUILDING_BASE").cargo.splice(building("BUILDING_BASE").cargo.end(), ferry.cargo);
	step("BUILDING_BASE");
	EXPECT_TRUE(building("BUILDING_BASE").cargo.empty());
	EXPECT_EQ(state.player_bases.at("BASE_1")->inventoryAgentEquipment["AEQUIPMENTTYPE_CLIP"], 5u);
	EXPECT_EQ(host.count(GameEventType::CargoArrived), 1u);
}

TEST_F(BuildingCargoTest, AFerryArrivingAtTheBuyersBaseHandsOverTheGoodsThenGoesHome)
{
	waitingGoods();
	auto &ferry = addFerry("VEHICLE_1", "VEHICLETYPE_FERRY", "ORG_GOVERNMENT", "BUILDING_S1");
	ferry.homeBuilding = buildingRef("BUILDING_DEPOT");
	fitHold(ferry);
	step();
	ASSERT_EQ(ferry.cargo.size(), 1u);
	ASSERT_TRUE(offer(ferry));

	arrive(ferry, "VEHICLE_1", "BUILDING_BASE");
	EXPECT_TRUE(ferry.cargo.empty()) << "the goods are handed over";
	ASSERT_EQ(building("BUILDING_BASE").cargo.size(), 1u);
	EXPECT_EQ(building("BUILDING_BASE").cargo.front().count, 5);
	// Nothing more to carry: home, after a wait (the ferry is not the player's).
	ASSERT_TRUE(offer(ferry));
	EXPECT_EQ(offer(ferry)->missionCounter, 2);
	ASSERT_FALSE(ferry.missions.empty());
	EXPECT_EQ(ferry.missions.front().type, MT::Snooze);
	EXPECT_TRUE(goesTo(ferry, MT::GotoBuilding, "BUILDING_DEPOT"));

	// The base's cargo step takes them into its stores.
	step("BUILDING_BASE");
	EXPECT_TRUE(building("BUILDING_BASE").cargo.empty());
	EXPECT_EQ(state.player_bases.at("BASE_1")->inventoryAgentEquipment["AEQUIPMENTTYPE_CLIP"], 5u);
	EXPECT_EQ(host.count(GameEventType::CargoArrived), 1u);
}

TEST_F(BuildingCargoTest, AFerryWithGoodsForTwoBuildingsCallsAtEachInTurn)
{
	addBuilding("BUILDING_SHOP", "ORG_CORP");
	addPart("BUILDING_SHOP", {4, 0, 0});
	waitingGoods();
	building("BUILDING_S1").cargo.emplace_back(state, Cargo::Type::VehicleAmmo, "VAMMOTYPE_SHELL", 3, 1, 1, 10,
	                                           ref("ORG_CORP"), buildingRef("BUILDING_SHOP"));
	auto &ferry = addFerry("VEHICLE_1", "VEHICLETYPE_FERRY", "ORG_GOVERNMENT", "BUILDING_S1");
	fitHold(ferry);
	step();
	ASSERT_EQ(ferry.cargo.size(), 2u);

	arrive(ferry, "VEHICLE_1", "BUILDING_BASE");
	ASSERT_EQ(ferry.cargo.size(), 1u);
	EXPECT_EQ(ferry.cargo.front().destination.id, "BUILDING_SHOP");
	ASSERT_TRUE(offer(ferry));
	EXPECT_EQ(offer(ferry)->missionCounter, 1) << "still in service";
	EXPECT_EQ(ferry.missions.front().type, MT::Snooze);
	EXPECT_TRUE(goesTo(ferry, MT::GotoBuilding, "BUILDING_SHOP"));

	arrive(ferry, "VEHICLE_1", "BUILDING_SHOP");
	EXPECT_TRUE(ferry.cargo.empty());
	ASSERT_EQ(building("BUILDING_SHOP").cargo.size(), 1u);
	EXPECT_EQ(building("BUILDING_SHOP").cargo.front().id, "VAMMOTYPE_SHELL");
	EXPECT_EQ(offer(ferry)->missionCounter, 2);
	EXPECT_TRUE(goesTo(ferry, MT::GotoBuilding, "BUILDING_S1")) << "home";
}

TEST_F(BuildingCargoTest, RecoveredGoodsAboardACraftAtItsOwnBaseAreUnloadedThere)
{
	auto &craft = addVehicle("VEHICLE_1", "VEHICLETYPE_CAR", "ORG_PLAYER", "BUILDING_BASE");
	craft.health = 100;
	craft.cargo.emplace_back(state, Cargo::Type::Bio, "AEQUIPMENTTYPE_ORGAN", 2, 1, 1, 0, StateRef<Organisation>{},
	                         buildingRef("BUILDING_BASE"));
	craft.checkOfferService(state);
	EXPECT_TRUE(craft.cargo.empty());
	ASSERT_EQ(building("BUILDING_BASE").cargo.size(), 1u);
	step("BUILDING_BASE");
	EXPECT_EQ(state.player_bases.at("BASE_1")->inventoryBioEquipment["AEQUIPMENTTYPE_ORGAN"], 2u);
	EXPECT_EQ(host.count(GameEventType::RecoveryArrived), 1u);
}

// The whole trip on a real map: a ferry with goods for the player's base in building B takes
// off from A, flies, lands in B, hands the goods over, and B's cargo step puts them in store.
TEST(FerryService, GoodsFlownToTheirBuildingArriveInItsBase)
{
	ASSERT_FALSE(TestSupport::parseTestOptions());
	std::vector<std::string> levels{"####################\n####################\n####################",
	                                "AAA..............BBB\nA=A..............B=B\nAAA..............BBB"};
	for (int z = 2; z < 8; z++)
		levels.push_back("....................\n....................\n....................");
	TestSupport::VehicleWorld w(levels);
	GameState &state = *w.state;
	w.type("VEHICLETYPE_FLYER")->provideFreightCargo = true;
	state.organisations.at("ORG_CIVILIAN")->providesTransportationServices = true;
	auto b = w.c.building('B');
	b->owner = state.player;
	auto base = std::make_shared<Base>();
	base->building = w.building('B');
	state.player_bases["BASE_1"] = base;
	b->base = StateRef<Base>(&state, UString("BASE_1"));

	auto ferry = w.parked("VEHICLETYPE_FLYER", 'A', "ORG_CIVILIAN");
	ASSERT_TRUE(ferry);
	ferry->homeBuilding = w.building('A');
	ferry->cargo.emplace_back(state, Cargo::Type::Agent, "AEQUIPMENTTYPE_CLIP", 5, 1, 1, 10,
	                          StateRef<Organisation>(&state, UString("ORG_CIVILIAN")), w.building('B'));
	ASSERT_TRUE(ferry->setMission(state, VehicleMission::offerService(state, *ferry, w.building('B'))));

	unsigned ticks = 0;
	const auto stored = [&] { return base->inventoryAgentEquipment["AEQUIPMENTTYPE_CLIP"]; };
	while (ticks < 20000 && stored() == 0)
	{
		ferry->update(state, 8);
		ticks += 8;
		if (ticks % 144 == 0)
			b->updateCargo(state);
	}
	EXPECT_EQ(stored(), 5u);
	EXPECT_TRUE(ferry->cargo.empty());
	EXPECT_TRUE(b->cargo.empty());
	EXPECT_LT(ticks, 4000u);
	// Its service done, the ferry flies home.
	w.run(*ferry, 20000, [&] { return ferry->currentBuilding.id == "BUILDING_A"; });
	EXPECT_EQ(ferry->currentBuilding.id, "BUILDING_A");
	EXPECT_TRUE(ferry->missions.empty());
}

} // namespace
} // namespace Vantorel
