// Cargo, passengers and services: where a vehicle may unload, what a ferry takes on under the
// cargo limits and the relationship rule, and who boards or gets off.
#include "framework/configfile.h"
#include "game/state/shared/agent.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "vehicle_combat_world.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;
using TestSupport::CombatWorld;

// Fixture for the cargo and passenger tests. home and away belong to the player and have a base
// each, while port belongs to ORG_CORP and has none, so a test picks its parking place by owner
// and by base. A hold gives 10 units of ordinary cargo space and a tank 3 of alien space; the
// worked numbers below rest on these figures.
class VehicleCargo : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		ASSERT_FALSE(TestSupport::parseTestOptions());
		home = w.addBuilding("BUILDING_HOME", "ORG_PLAYER");
		w.addBase("BASE_HOME", home);
		away = w.addBuilding("BUILDING_AWAY", "ORG_PLAYER");
		w.addBase("BASE_AWAY", away);
		port = w.addBuilding("BUILDING_PORT", "ORG_CORP");
		w.addEquipmentType("VEQUIPMENTTYPE_HOLD", EquipmentSlotType::VehicleGeneral)->cargo_space = 10;
		w.addEquipmentType("VEQUIPMENTTYPE_TANK", EquipmentSlotType::VehicleGeneral)->alien_space = 3;
	}

	// A consignment of `count` items for the building.
	Cargo goods(const char *id, int count, int divisor, int space, const char *destination,
	            const char *seller = nullptr, Cargo::Type type = Cargo::Type::Agent)
	{
		Cargo c;
		c.type = type;
		c.id = id;
		c.count = count;
		c.divisor = divisor;
		c.space = space;
		c.cost = 5;
		// Without a seller originalOwner stays empty. Such a consignment is the owner's own
		// transfer rather than a purchase, and both the own-base unloading rule and the
		// relationship check depend on that difference.
		if (seller)
			c.originalOwner = w.org(seller);
		c.destination = w.buildingRef(destination);
		return c;
	}
	// A ferry of the organisation parked in the building.
	sp<Vehicle> ferry(const char *owner, const char *building, bool cargo = true, bool bio = false)
	{
		// Type and vehicle ids are built from the owner, so a test can have one ferry per
		// organisation; a second one for the same owner would take the same ids.
		auto t = w.addType(std::string("VEHICLETYPE_FERRY_") + owner, VehicleType::Type::Flying);
		t->provideFreightCargo = cargo;
		t->provideFreightBio = bio;
		auto v = w.addVehicle(std::string("VEHICLE_FERRY_") + owner, t->name, owner, {1.5f, 1.5f, 1.5f}, false);
		w.fit(v, "VEQUIPMENTTYPE_HOLD");
		w.fit(v, "VEQUIPMENTTYPE_TANK");
		// The parking is entered by hand on both sides, in the vehicle and in the building's list,
		// because the vehicle was created off the map and never landed.
		v->currentBuilding = w.buildingRef(building);
		w.state->buildings.at(building)->currentVehicles.insert(w.ref(v));
		return v;
	}
	sp<Agent> addAgent(const std::string &id, const char *owner, const char *at)
	{
		auto agent = std::make_shared<Agent>();
		agent->name = id;
		agent->owner = w.org(owner);
		agent->modified_stats.health = 10;
		w.state->agents[id] = agent;
		// Null leaves the agent in no building, for passengers that a test puts straight into a
		// vehicle. The agent is already registered by then, so a reference by its id can be
		// resolved.
		if (at)
			agent->enterBuilding(*w.state, w.buildingRef(at));
		return agent;
	}

	CombatWorld w;
	sp<Building> home, away, port;
};

// Unloading is allowed at the destination whoever owns the vehicle, and for unsold goods also at a
// base of the vehicle's owner. The last two rows each miss one half of that second rule: home has
// a base but it is the player's, and port belongs to ORG_CORP but has no base.
TEST_F(VehicleCargo, GoodsAreUnloadedAtTheirDestinationOrAnOwnBaseForUnsoldGoods)
{
	struct Case
	{
		const char *name;
		const char *parkedAt;
		const char *destination;
		const char *seller;
		const char *vehicleOwner;
		bool unload;
	};
	const Case cases[] = {
	    {"at the destination", "BUILDING_AWAY", "BUILDING_AWAY", "ORG_CORP", "ORG_CORP", true},
	    {"bought goods elsewhere", "BUILDING_HOME", "BUILDING_AWAY", "ORG_CORP", "ORG_PLAYER", false},
	    {"own goods at an own base", "BUILDING_HOME", "BUILDING_AWAY", nullptr, "ORG_PLAYER", true},
	    {"own goods at another's base", "BUILDING_HOME", "BUILDING_AWAY", nullptr, "ORG_CORP", false},
	    {"own goods where there is no base", "BUILDING_PORT", "BUILDING_AWAY", nullptr, "ORG_CORP", false},
	};
	for (const auto &c : cases)
	{
		Vehicle v;
		v.owner = w.org(c.vehicleOwner);
		v.currentBuilding = w.buildingRef(c.parkedAt);
		EXPECT_EQ(v.canUnloadCargoHere(goods("X", 1, 1, 1, c.destination, c.seller)), c.unload) << c.name;
	}
	// A vehicle in no building may unload nothing, not even unsold goods.
	Vehicle flying;
	EXPECT_FALSE(flying.canUnloadCargoHere(goods("X", 1, 1, 1, "BUILDING_AWAY")));
}

TEST_F(VehicleCargo, AServiceOutsideABuildingIsRefused)
{
	auto v = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_CORP", {1.5f, 1.5f, 1.5f});
	LogCapture log;
	v->provideService(*w.state, false);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Called provideService when not in building, wtf?"));
}

// The two service steps are followed by list order. Aboard are AMMO, CLIP and ALIEN, while GUN and
// SPECIMEN wait. The ordinary step leaves CLIP, ALIEN, GUN aboard and SPECIMEN, AMMO in the
// building; the bio step then leaves CLIP, GUN and SPECIMEN, AMMO, ALIEN. Arrivals go to the back
// of either list, which is what the front and back checks use.
TEST_F(VehicleCargo, AFerryUnloadsAtTheDestinationAndLoadsWhatWaits)
{
	auto v = ferry("ORG_CORP", "BUILDING_AWAY");
	// 20 * 2 / 10 is 4 units, so with the 3 of CLIP the hold starts at 7 of 10. Under the cargo
	// limits the 6 units of GUN fit only once AMMO has been unloaded.
	v->cargo.push_back(goods("AMMO", 20, 10, 2, "BUILDING_AWAY", "ORG_CORP"));
	v->cargo.push_back(goods("CLIP", 3, 1, 1, "BUILDING_HOME", "ORG_CORP"));
	v->cargo.push_back(goods("ALIEN", 1, 1, 1, "BUILDING_AWAY", "ORG_CORP", Cargo::Type::Bio));
	away->cargo.push_back(goods("GUN", 2, 1, 3, "BUILDING_HOME", "ORG_CORP"));
	away->cargo.push_back(goods("SPECIMEN", 2, 1, 1, "BUILDING_HOME", nullptr, Cargo::Type::Bio));
	v->provideService(*w.state, false);
	// The ordinary goods for here are unloaded; the bio goods wait for the bio step.
	ASSERT_EQ(away->cargo.size(), 2u);
	EXPECT_EQ(away->cargo.front().id, "SPECIMEN");
	EXPECT_EQ(away->cargo.back().id, "AMMO");
	// The alien is still aboard but does not count towards the 9 units below, since bio goods are
	// counted apart from ordinary cargo.
	ASSERT_EQ(v->cargo.size(), 3u);
	EXPECT_EQ(v->cargo.back().id, "GUN");
	// 3 clips (3 units) and 2 guns (6 units) aboard.
	EXPECT_EQ(v->getCargo(), 9);
	// The bio step unloads the alien for here; a ferry that carries no bio goods takes no specimen.
	v->provideService(*w.state, true);
	ASSERT_EQ(v->cargo.size(), 2u);
	EXPECT_EQ(v->cargo.front().id, "CLIP");
	ASSERT_EQ(away->cargo.size(), 3u);
	EXPECT_EQ(away->cargo.front().id, "SPECIMEN");
	EXPECT_EQ(away->cargo.back().id, "ALIEN");
}

// The units needed are count * space / divisor, rounded down: 54 * 2 / 10 is 10 and fits the hold,
// 55 * 2 / 10 is 11 and does not. What does not fit stays in the building as a consignment of its
// own.
TEST_F(VehicleCargo, CargoLimitsSplitAConsignmentToTheSpaceLeft)
{
	struct Case
	{
		const char *name;
		bool enforce;
		int count, divisor, space;
		int taken;
	};
	const Case cases[] = {
	    // 20 rounds of 10 per unit at 2 space take 4 units: they fit.
	    {"20 rounds, divisor 10, space 2", true, 20, 10, 2, 20},
	    // 100 such rounds need 20 units; 54 rounds fill the 10 free (55 would need 11).
	    {"100 rounds, divisor 10, space 2", true, 100, 10, 2, 54},
	    {"100 rounds without limits", false, 100, 10, 2, 100},
	    // A divisor of 0 counts as 1: 5 items of space 2 in 10 units.
	    {"divisor 0", true, 8, 0, 2, 5},
	    {"items of no space", true, 1000, 1, 0, 1000},
	};
	for (const auto &c : cases)
	{
		ASSERT_TRUE(config().set("Vantorel.NewFeature.EnforceCargoLimits", c.enforce));
		CombatWorld world;
		auto from = world.addBuilding("BUILDING_A", "ORG_PLAYER");
		world.addBuilding("BUILDING_B", "ORG_PLAYER");
		world.addEquipmentType("VEQUIPMENTTYPE_HOLD", EquipmentSlotType::VehicleGeneral)->cargo_space = 10;
		world.addType("VEHICLETYPE_FERRY", VehicleType::Type::Flying)->provideFreightCargo = true;
		auto v = world.addVehicle("VEHICLE_1", "VEHICLETYPE_FERRY", "ORG_CORP", {1.5f, 1.5f, 1.5f}, false);
		world.fit(v, "VEQUIPMENTTYPE_HOLD");
		v->currentBuilding = world.buildingRef("BUILDING_A");
		Cargo c1;
		c1.id = "AMMO";
		c1.count = c.count;
		c1.divisor = c.divisor;
		c1.space = c.space;
		c1.destination = world.buildingRef("BUILDING_B");
		from->cargo.push_back(c1);
		v->provideService(*world.state, false);
		ASSERT_EQ(v->cargo.size(), 1u) << c.name;
		EXPECT_EQ(v->cargo.front().count, c.taken) << c.name;
		// A consignment taken whole has to vanish from the building, not stay behind with a count
		// of 0.
		const int left = c.count - c.taken;
		EXPECT_EQ(from->cargo.size(), left > 0 ? 1u : 0u) << c.name;
		if (left > 0)
		{
			EXPECT_EQ(from->cargo.front().count, left) << c.name;
		}
	}
}

TEST_F(VehicleCargo, AFerryOnBadTermsWithTheBuyerRefusesTheGoodsWithTheOption)
{
	// The buyer is the owner of the destination, here the player through BUILDING_HOME, and the
	// relation is set from the ferry's organisation towards it.
	w.setRelation("ORG_CORP", "ORG_PLAYER", -40.0f); // unfriendly
	auto v = ferry("ORG_CORP", "BUILDING_PORT");
	for (bool check : {false, true})
	{
		ASSERT_TRUE(config().set("Vantorel.NewFeature.FerryChecksRelationshipWhenBuying", check));
		v->cargo.clear();
		port->cargo.clear();
		port->cargo.push_back(goods("BOUGHT", 1, 1, 1, "BUILDING_HOME", "ORG_ENEMY"));
		port->cargo.push_back(goods("OWN", 1, 1, 1, "BUILDING_HOME"));
		v->provideService(*w.state, false);
		// Goods the buyer did not buy (its own transfers) travel either way.
		ASSERT_EQ(v->cargo.size(), check ? 1u : 2u) << check;
		EXPECT_EQ(v->cargo.back().id, "OWN") << check;
	}
}

// The bus has 2 seats and starts full. AGENT_1 gets off here, AGENT_2 rides on, and AGENT_3 takes
// the freed seat, which leaves none for AGENT_6. This works only if passengers leave before others
// board.
TEST_F(VehicleCargo, PassengersGetOffWhereTheyRideToAndBoardForOtherBuildings)
{
	auto t = w.addType("VEHICLETYPE_BUS", VehicleType::Type::Flying);
	t->provideFreightAgent = true;
	t->passengers = 2;
	auto bus = w.addVehicle("VEHICLE_BUS", "VEHICLETYPE_BUS", "ORG_CORP", {1.5f, 1.5f, 1.5f}, false);
	bus->currentBuilding = w.buildingRef("BUILDING_AWAY");
	away->currentVehicles.insert(w.ref(bus));

	auto arriving = addAgent("AGENT_1", "ORG_PLAYER", nullptr);
	ASSERT_TRUE(arriving->enterVehicle(*w.state, w.ref(bus)));
	// The building given to awaitPickup is where the agent wants to go: if it is the one the bus
	// stands in, the agent gets off; if it is another, the agent stays aboard or boards.
	arriving->missions.push_back(AgentMission::awaitPickup(*w.state, *arriving, w.buildingRef("BUILDING_AWAY")));
	auto riding = addAgent("AGENT_2", "ORG_PLAYER", nullptr);
	ASSERT_TRUE(riding->enterVehicle(*w.state, w.ref(bus)));
	riding->missions.push_back(AgentMission::awaitPickup(*w.state, *riding, w.buildingRef("BUILDING_PORT")));

	auto waiting = addAgent("AGENT_3", "ORG_PLAYER", "BUILDING_AWAY");
	waiting->missions.push_back(AgentMission::awaitPickup(*w.state, *waiting, w.buildingRef("BUILDING_HOME")));
	auto hostile = addAgent("AGENT_4", "ORG_ENEMY", "BUILDING_AWAY");
	w.setHostile("ORG_CORP", "ORG_ENEMY");
	hostile->missions.push_back(AgentMission::awaitPickup(*w.state, *hostile, w.buildingRef("BUILDING_HOME")));
	auto staying = addAgent("AGENT_5", "ORG_PLAYER", "BUILDING_AWAY");
	auto late = addAgent("AGENT_6", "ORG_PLAYER", "BUILDING_AWAY");
	late->missions.push_back(AgentMission::awaitPickup(*w.state, *late, w.buildingRef("BUILDING_HOME")));

	bus->provideService(*w.state, false);
	EXPECT_EQ(arriving->currentBuilding.id, "BUILDING_AWAY");
	EXPECT_TRUE(arriving->currentVehicle.id.empty());
	EXPECT_EQ(riding->currentVehicle.id, "VEHICLE_BUS");
	EXPECT_EQ(waiting->currentVehicle.id, "VEHICLE_BUS");
	// Hostile to the bus company; not waiting; the bus full.
	EXPECT_EQ(hostile->currentBuilding.id, "BUILDING_AWAY");
	EXPECT_EQ(staying->currentBuilding.id, "BUILDING_AWAY");
	EXPECT_EQ(late->currentBuilding.id, "BUILDING_AWAY");
	EXPECT_EQ(bus->getPassengers(), 2);

	// A bio service call leaves the passengers of an ordinary vehicle alone.
	auto craft = w.addVehicle("VEHICLE_CRAFT", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {1.5f, 1.5f, 1.5f}, false);
	// The craft's type is not given provideFreightAgent here, unlike the bus, so AGENT_6 boards in
	// the end because craft and agent share an owner.
	w.type("VEHICLETYPE_CRAFT")->passengers = 4;
	craft->currentBuilding = w.buildingRef("BUILDING_AWAY");
	craft->provideService(*w.state, true);
	EXPECT_EQ(craft->getPassengers(), 0);
	// The owner's own craft picks up its own waiting agents on an ordinary call.
	craft->provideService(*w.state, false);
	EXPECT_EQ(late->currentVehicle.id, "VEHICLE_CRAFT");
}

} // namespace
} // namespace Vantorel
