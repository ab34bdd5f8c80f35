/*
 * Checks how City::repairScenery rebuilds destroyed parts and mends damaged ones, who pays, and
 * how the price is worked out. A test builds a CityWorld, gives building A an owner through own(),
 * adds a vehicle where one is needed, breaks some parts and runs the repair, then reads the parts
 * and the payer's balance. Destroyed parts need a working construction vehicle or an instant
 * repair and cost the value times the configured factor, while damaged parts are mended without a
 * vehicle for their value. The factor and the options are shared by the whole process, so the
 * fixture sets them before each test and puts them back afterwards.
 */
#include "framework/configfile.h"
#include "framework/options.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/city_world.h"
#include "game/state/city/scenery.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <limits>

namespace Vantorel
{
namespace
{

using TestSupport::CityWorld;
using TestSupport::LogCapture;

class SceneryRepair : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		ASSERT_FALSE(TestSupport::parseTestOptions());
		// Half of the odd value 101 is 50.5, so the balances also show how fractions are cut.
		ASSERT_TRUE(config().set("Vantorel.Mod.SceneryRepairCostFactor", 0.5f));
		Options::maxTileRepairOption.set(5);
	}
	void TearDown() override
	{
		// Settings outlive the fixture, so a factor left at 0.5, or at one of the unusable values
		// set below, would reach later tests.
		config().set("Vantorel.Mod.SceneryRepairCostFactor", 10.0f);
		Options::maxTileRepairOption.set(5);
	}

	// Building A: `columns` columns of blocks on levels 1 to `height`, owned by ORG_OWNER with
	// the balance; its blocks are worth 101 each.
	static std::vector<std::string> columns(int count, int height)
	{
		// Level 0 is the ground, so the result has one string more than the height: columns(2, 3)
		// gives "##" and three times "AA".
		std::vector<std::string> levels{std::string(static_cast<size_t>(count), '#')};
		for (int z = 1; z <= height; z++)
			levels.push_back(std::string(static_cast<size_t>(count), 'A'));
		return levels;
	}
	// Call this before reading owner. The value is set on the type of the lowest block, and the
	// charges expected for higher blocks rely on them sharing that type.
	void own(CityWorld &w, int balance)
	{
		owner = w.organisation("ORG_OWNER", balance);
		auto a = w.text.building('A');
		a->owner = owner;
		w.text.partAt({0, 0, 1})->type->value = 101;
	}
	StateRef<Organisation> owner;
};

TEST_F(SceneryRepair, RebuildingChargesTheOwnerTheFactorOfTheValueInWholeCredits)
{
	CityWorld w(columns(1, 3));
	own(w, 1000);
	w.vehicle("VEHICLE_1", "Construction Vehicle 1", owner);
	w.text.partAt({0, 0, 3})->die(w.state, true);
	ASSERT_TRUE(w.text.partAt({0, 0, 3})->destroyed);
	w.city.repairScenery(w.state, false);
	EXPECT_TRUE(w.text.partAt({0, 0, 3})->isAlive());
	// 1000 - 0.5 × 101 = 949.5, cut to 949.
	EXPECT_EQ(owner->balance, 949);
}

TEST_F(SceneryRepair, LayersAreRebuiltBottomUpInLaterCycles)
{
	CityWorld w(columns(1, 4));
	own(w, 1000);
	w.vehicle("VEHICLE_1", "Construction Vehicle 1", owner);
	// Level 2 goes; level 3 and 4 fall and are gone too.
	w.text.partAt({0, 0, 2})->die(w.state, true);
	// Gives the blocks above the gap time to fall, since only destroyed parts are rebuilt and the
	// checks below need levels 3 and 4 gone.
	w.run(400);
	for (int z : {2, 3, 4})
		ASSERT_TRUE(w.text.partAt({0, 0, z})->destroyed) << z;
	// Starts after the collapse, so the order checked below covers the repair alone.
	LogCapture log;
	w.city.repairScenery(w.state, false);
	for (int z : {2, 3, 4})
	{
		EXPECT_TRUE(w.text.partAt({0, 0, z})->isAlive()) << z;
		// Falling moved the upper blocks, so a rebuilt one must also be back at its own place.
		EXPECT_EQ(w.text.partAt({0, 0, z})->currentPosition, (Vec3<float>{0, 0, static_cast<float>(z)}));
	}
	// Each rebuild is paid on its own: 1000 → 949 → 898 → 847 (each cut after 50.5).
	EXPECT_EQ(owner->balance, 847);
	// Level 3 is put off while level 2 is missing and is queued in a later cycle of the same call,
	// once it has support.
	EXPECT_TRUE(log.containsInOrder({{LogLevel::Info, "Tile at 0, 0, 3 has no support due to destroyed tile below"},
	                                 {LogLevel::Info, "Repair Cycle starting"},
	                                 {LogLevel::Info, "Tile at 0, 0, 3 has support below, adding to repair queue"}}));
	EXPECT_EQ(w.text.building('A')->countIntactScenery(), 4u);
}

TEST_F(SceneryRepair, AConstructionVehicleLeavesAfterMoreThanMaxTileRepairTiles)
{
	Options::maxTileRepairOption.set(3);
	CityWorld w(columns(8, 2));
	own(w, 100000);
	w.vehicle("VEHICLE_1", "Construction Vehicle 1", owner);
	for (int x = 0; x < 8; x++)
		w.text.partAt({x, 0, 2})->die(w.state, true);
	w.city.repairScenery(w.state, false);
	int rebuilt = 0;
	for (int x = 0; x < 8; x++)
		rebuilt += w.text.partAt({x, 0, 2})->isAlive() ? 1 : 0;
	// With the limit at 3, one vehicle rebuilds 5 of the 8 tiles, so the option is not an exact
	// cap. The balance is large enough that money does not end the work first.
	EXPECT_EQ(rebuilt, 5);
}

struct VehicleCase
{
	const char *name;
	bool crashed;
	bool construction;
	bool instant;
	bool otherOwnerFriendly;
	bool rebuilt;
};

// Inherits the fixture, so each case runs with the same factor, options and own() helper.
class RepairVehicles : public SceneryRepair, public ::testing::WithParamInterface<VehicleCase>
{
};

TEST_P(RepairVehicles, OnlyWorkingConstructionVehiclesRebuild)
{
	const auto &c = GetParam();
	CityWorld w(columns(1, 2));
	own(w, 1000);
	StateRef<Organisation> builder = owner;
	if (c.otherOwnerFriendly)
	{
		builder = w.organisation("ORG_BUILDER", 0);
		// The relation is set on the side of the building's owner, towards the organisation that
		// owns the vehicle.
		owner->current_relations[builder] = 50;
	}
	auto v = w.vehicle("VEHICLE_1", c.construction ? "Construction Vehicle 1" : "Hover Car 1", builder);
	v->crashed = c.crashed;
	w.text.partAt({0, 0, 2})->die(w.state, true);
	w.city.repairScenery(w.state, c.instant);
	EXPECT_EQ(w.text.partAt({0, 0, 2})->isAlive(), c.rebuilt);
}

// The flags follow the field order: crashed, construction, instant, otherOwnerFriendly, rebuilt.
// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RepairVehicles,
                         ::testing::Values(VehicleCase{"working", false, true, false, false, true},
                                           VehicleCase{"crashed", true, true, false, false, false},
                                           VehicleCase{"not_construction", false, false, false, false, false},
                                           VehicleCase{"instant_without_vehicle", false, false, true, false, true},
                                           VehicleCase{"friendly_builder", false, true, false, true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SceneryRepair, ADamagedRoadIsMendedOnlyWhenTheOwnerHasMoreThanItsValue)
{
	Options::armoredRoadsOption.set(false);
	CityWorld w({"###", "---"});
	auto road = w.text.partAt({1, 0, 1});
	road->type->value = 40;
	// Has to be read before the damage, because applyDamage switches the road to its damaged type.
	const auto intactType = road->type;
	auto damaged = std::make_shared<SceneryTileType>();
	damaged->tile_type = SceneryTileType::TileType::General;
	// The type must be registered under its id before the reference on the next lines can resolve
	// it.
	w.state.scenery_tile_types["CITYTILE_RUBBLE"] = damaged;
	road->type->damagedTile = StateRef<SceneryTileType>(&w.state, "CITYTILE_RUBBLE");
	road->type->constitution = 0;
	road->applyDamage(w.state, 10, nullptr);
	ASSERT_TRUE(road->damaged);
	ASSERT_EQ(road->type.id, "CITYTILE_RUBBLE");
	const int segment = w.city.getRoadSegmentIndex({1, 0, 1});
	ASSERT_GE(segment, 0);
	EXPECT_FALSE(w.city.roadSegments[segment].intact);
	// No building: the government pays.
	w.state.government->balance = 40;
	// A balance of 40 equals the value and is not enough. With 41 the road is mended for the full
	// 40, without the factor of 0.5, which leaves 1.
	w.city.repairScenery(w.state, false);
	EXPECT_TRUE(road->damaged);
	w.state.government->balance = 41;
	w.city.repairScenery(w.state, false);
	EXPECT_FALSE(road->damaged);
	EXPECT_EQ(road->type, intactType);
	EXPECT_EQ(w.state.government->balance, 1);
	EXPECT_TRUE(w.city.roadSegments[segment].intact);
	// TearDown does not reset this option, so the test does it here.
	Options::armoredRoadsOption.set(true);
}

TEST_F(SceneryRepair, PaymentsKeepEveryCreditOfLargeBalances)
{
	// A float holds whole numbers exactly only up to 2^24.
	CityWorld w(columns(1, 2));
	// Near 10^8 a float moves in steps of 8, so this balance would lose its last credit. In exact
	// terms 100000001 - 50.5 = 99999950.5, cut to 99999950, which is 51 less.
	own(w, 100000001);
	w.vehicle("VEHICLE_1", "Construction Vehicle 1", owner);
	w.text.partAt({0, 0, 2})->die(w.state, true);
	w.city.repairScenery(w.state, false);
	EXPECT_EQ(owner->balance, 100000001 - 51);
}

TEST_F(SceneryRepair, AnUnusableCostFactorIsRefusedAndPricesStayInRange)
{
	struct Case
	{
		float factor;
		int expected;
	};
	// A factor that is no number, negative or absurd costs the value itself (101), once logged.
	for (const Case &c : {Case{std::numeric_limits<float>::quiet_NaN(), 1000 - 101},
	                      Case{std::numeric_limits<float>::infinity(), 1000 - 101}, Case{-2.0f, 1000 - 101},
	                      Case{1.0e30f, 1000 - 101}})
	{
		ASSERT_TRUE(config().set("Vantorel.Mod.SceneryRepairCostFactor", c.factor));
		CityWorld w(columns(1, 3));
		own(w, 1000);
		w.vehicle("VEHICLE_1", "Construction Vehicle 1", owner);
		w.text.partAt({0, 0, 3})->die(w.state, true);
		LogCapture log;
		w.city.repairScenery(w.state, false);
		EXPECT_TRUE(log.contains(LogLevel::Error, "is not a usable factor")) << c.factor;
		EXPECT_EQ(owner->balance, c.expected) << c.factor;
	}
	// A damaged part of a huge negative value does not wrap the owner's balance.
	ASSERT_TRUE(config().set("Vantorel.Mod.SceneryRepairCostFactor", 0.5f));
	CityWorld w(columns(1, 1));
	own(w, 2000000000);
	auto part = w.text.partAt({0, 0, 1});
	part->type->value = -2000000000;
	// Set directly instead of through applyDamage, so the part keeps its type and with it the huge
	// negative value.
	part->damaged = true;
	w.city.repairScenery(w.state, false);
	// Subtracting the negative price would give 2000000000 + 2000000000 = 4000000000, above the
	// int limit of 2147483647, so the balance stops at that limit.
	EXPECT_EQ(owner->balance, std::numeric_limits<int>::max());
}

} // namespace
} // namespace Vantorel
