/*
 * Checks player bases from their layout to their loss: where facilities fit, what building and
 * removing them costs, how much of each capacity is used, and what the death of a base does to the
 * city around it. Most tests start from a BaseWorld, make a base in its building and add
 * facilities through buildFacility, whose last argument makes a facility free and finished at
 * once. Refusals show up in a captured log rather than as exceptions. The death tests use two
 * larger worlds, one with a second base and one with a small city.
 */
#include "game/state/city/base.h"
#include "game/state/city/base_world.h"
#include "game/state/city/cargo.h"
#include "game/state/city/city_world.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <limits>

namespace Vantorel
{
namespace
{

using TestSupport::BaseWorld;
using TestSupport::LogCapture;
using BuildError = Base::BuildError;

// Names the cell in the failure text of the table below, where many cases share one line of
// checks.
std::string cellName(Vec2<int> cell) { return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")"; }

TEST(BaseLayoutTest, CorridorRectanglesExcludeTheirFarCornerAndAreClippedToTheGrid)
{
	BaseLayout layout;
	// The first rectangle covers x -2 to 1 and y -2 to 0, of which x 0 to 1 on row 0 are on the
	// grid. The second covers x 6 to 11 and y 5 to 6, cut to x 6 to 7.
	layout.baseCorridors = {Rect<int>{-2, -2, 2, 1}, Rect<int>{6, 5, 12, 7}};
	const auto grid = makeCorridorGrid(layout);
	ASSERT_EQ(grid.size(), 8u);
	std::string text;
	for (int y = 0; y < 8; y++)
	{
		// The grid is indexed by column first, so the row has to be the outer loop for the text to
		// read like a map.
		for (int x = 0; x < 8; x++)
			text += grid[x][y] ? '#' : '.';
		text += '\n';
	}
	EXPECT_EQ(text, "##......\n"
	                "........\n"
	                "........\n"
	                "........\n"
	                "........\n"
	                "......##\n"
	                "......##\n"
	                "........\n");
}

TEST(BaseLayoutTest, ASquareFitsOnlyOnCorridorsInsideTheGrid)
{
	BaseLayout layout;
	layout.baseCorridors = {Rect<int>{0, 0, 8, 8}};
	auto full = makeCorridorGrid(layout);
	auto holed = full;
	holed[4][4] = false;
	struct Case
	{
		const CorridorGrid *grid;
		Vec2<int> cell;
		int size;
		bool fits;
	};
	// A square of size 2 at (6, 6) ends on the last column, while one at (7, 7) runs off the grid.
	// Size 0 never fits. With the hole at (4, 4), squares of size 2 at (3, 3) and (4, 3) cover it
	// and fail, but one at (5, 5) and a size 4 at (0, 0), which ends at 3, do not touch it.
	const Case cases[] = {
	    {&full, {6, 6}, 2, true},   {&full, {7, 7}, 2, false},  {&full, {-1, 0}, 2, false},
	    {&full, {0, -1}, 1, false}, {&full, {0, 0}, 8, true},   {&full, {1, 0}, 8, false},
	    {&full, {0, 0}, 0, false},  {&full, {0, 0}, 9, false},  {&full, {7, 7}, 1, true},
	    {&holed, {3, 3}, 2, false}, {&holed, {4, 3}, 2, false}, {&holed, {5, 5}, 2, true},
	    {&holed, {4, 4}, 1, false}, {&holed, {0, 0}, 4, true},
	};
	for (const auto &c : cases)
		EXPECT_EQ(BaseLayout::fitsGrid(*c.grid, c.cell, c.size), c.fits)
		    << cellName(c.cell) << " size " << c.size << (c.grid == &holed ? " with hole" : "");

	// This grid has 3 columns of 2 rows, so the bounds must come from the grid that is passed in.
	// Size 3 would read a third row that does not exist; size 2 fits.
	const CorridorGrid shortGrid(3, std::vector<bool>(2, true));
	EXPECT_FALSE(BaseLayout::fitsGrid(shortGrid, {0, 0}, 3)) << "a grid of the wrong shape";
	EXPECT_TRUE(BaseLayout::fitsGrid(shortGrid, {0, 0}, 2));
}

TEST(BaseTest, ANewBaseGetsItsCorridorsAndAFreeAccessLift)
{
	BaseWorld world;
	// Each string is a row and each character a column, so the lift cell (2, 1) is the second
	// corridor cell of the second row.
	world.setCorridors({"........", ".####...", ".####..."});
	world.layout->baseLift = {2, 1};
	auto base = world.makeBase();
	ASSERT_EQ(base->facilities.size(), 1u);
	EXPECT_EQ(base->facilities[0]->type.id, "FACILITYTYPE_ACCESS_LIFT");
	EXPECT_EQ(base->facilities[0]->pos, (Vec2<int>{2, 1}));
	// The lift needs no building time and is not paid for, so the player still has the full
	// balance.
	EXPECT_EQ(base->facilities[0]->buildTime, 0);
	EXPECT_EQ(world.player->balance, 100000);
	EXPECT_TRUE(base->corridors[1][1]);
	EXPECT_FALSE(base->corridors[0][1]);
	EXPECT_EQ(base->getFacilitiesAt({2, 1}), base->facilities[0]);
	EXPECT_EQ(base->getFacilitiesAt({3, 1}), nullptr);
}

TEST(BaseTest, ALiftOffTheCorridorsIsLoggedAndLeftOut)
{
	BaseWorld world;
	world.setCorridors({"........", ".####..."});
	world.layout->baseLift = {0, 0};
	// The capture has to start before the base is made, because the lift is placed, and the error
	// logged, while the base is being created.
	LogCapture log;
	auto base = world.makeBase();
	EXPECT_TRUE(base->facilities.empty());
	EXPECT_TRUE(log.contains(LogLevel::Error, "Building Test Building has invalid lift location"));
}

TEST(BaseTest, FacilitiesOfASaveOutsideTheGridAreDroppedWithAnError)
{
	BaseWorld world;
	world.setCorridors({"........", ".####...", ".####..."});
	world.layout->baseLift = {2, 1};
	auto base = world.makeBase();
	// Pushes a facility straight into the list, past the checks of buildFacility, the way loaded
	// data can hold positions that could never have been built.
	const auto place = [&](const char *type, Vec2<int> pos) {
		auto facility = std::make_shared<Facility>();
		facility->type = world.type(type);
		facility->pos = pos;
		base->facilities.push_back(facility);
		return facility;
	};
	const int big = std::numeric_limits<int>::max();
	place("FACILITYTYPE_PHYSICSLAB", {7, 0});     // two wide from the last column
	place("FACILITYTYPE_QUARTERS", {-1, 3});      // left of the grid
	place("FACILITYTYPE_PHYSICSLAB", {big, big}); // its far edge is past the int range
	auto kept = place("FACILITYTYPE_PHYSICSLAB", {6, 6});
	// Looking up cells does not overflow on the far one.
	EXPECT_EQ(base->getFacilitiesAt({5, 5}), nullptr);
	// The lab is two cells wide, so a lookup finds it by its far corner as well as by its own
	// position.
	EXPECT_EQ(base->getFacilitiesAt({7, 7}), kept);
	LogCapture log;
	// The return value is the number of facilities dropped, with one error logged for each. The
	// lab at (6, 6) stays although no corridor lies there: only the bounds of the grid count. The
	// others keep their order, and a second call finds nothing more to drop.
	EXPECT_EQ(base->dropMisplacedFacilities(), 3);
	EXPECT_EQ(log.count(LogLevel::Error), 3u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "lies outside the base grid"));
	ASSERT_EQ(base->facilities.size(), 2u);
	EXPECT_EQ(base->facilities[0]->type.id, "FACILITYTYPE_ACCESS_LIFT");
	EXPECT_EQ(base->facilities[1], kept);
	EXPECT_EQ(base->dropMisplacedFacilities(), 0);
}

// The cases overlap on purpose to fix the order of the checks. A bad type or place comes first,
// then occupied cells, then money: with a balance of 0, a workshop on the lift reports Occupied
// and not NoMoney. The workshop at (3, 3) is two cells wide and so reaches the store at (4, 4).
TEST(BaseTest, EveryBuildErrorInItsOrder)
{
	struct Case
	{
		const char *what;
		std::string type;
		Vec2<int> cell;
		bool free;
		int balance;
		BuildError expected;
	};
	// The workshop (size 2) costs 4000; the lift stands at (0, 0), a store at (4, 4).
	const Case cases[] = {
	    {"no such type", "FACILITYTYPE_NONE", {2, 2}, true, 0, BuildError::OutOfBounds},
	    {"off the grid", "FACILITYTYPE_WORKSHOP", {7, 7}, false, 0, BuildError::OutOfBounds},
	    {"on a hole", "FACILITYTYPE_WORKSHOP", {5, 0}, false, 100000, BuildError::OutOfBounds},
	    {"on the lift", "FACILITYTYPE_WORKSHOP", {0, 0}, false, 0, BuildError::Occupied},
	    {"on the store corner", "FACILITYTYPE_WORKSHOP", {3, 3}, false, 100000, BuildError::Occupied},
	    {"exactly affordable", "FACILITYTYPE_WORKSHOP", {2, 2}, false, 4000, BuildError::NoError},
	    {"one short", "FACILITYTYPE_WORKSHOP", {2, 2}, false, 3999, BuildError::NoMoney},
	    {"free without money", "FACILITYTYPE_WORKSHOP", {2, 2}, true, -50, BuildError::NoError},
	};
	for (const auto &c : cases)
	{
		BaseWorld world;
		world.setCorridors({"#####.##", "########", "########", "########", "########", "########", "########",
		                    "########"});
		auto base = world.makeBase();
		base->buildFacility(*world.state, world.type("FACILITYTYPE_STORES"), {4, 4}, true);
		// The balance is set after the store is built and just before the check, so the amount in
		// the table is exactly what the check sees.
		world.player->balance = c.balance;
		LogCapture log;
		EXPECT_EQ(base->canBuildFacility(world.type(c.type), c.cell, c.free), c.expected) << c.what;
	}
}

TEST(BaseTest, BuildingPaysStartsTheClockAndRefusalsChangeNothing)
{
	BaseWorld world;
	auto base = world.makeBase();
	// Exactly the price of the workshop, so the payment succeeds and leaves 0. The quarters that
	// follow cannot be paid for.
	world.player->balance = 4000;
	base->buildFacility(*world.state, world.type("FACILITYTYPE_WORKSHOP"), {2, 2}, false);
	EXPECT_EQ(world.player->balance, 0);
	ASSERT_EQ(base->facilities.size(), 2u);
	EXPECT_EQ(base->facilities[1]->buildTime, 10);
	EXPECT_TRUE(base->facilities[1]->lab) << "a lab exists while its facility is being built";

	LogCapture log;
	// A refusal leaves only a warning in the log. The caller gets no result, so code that must
	// know the outcome has to ask canBuildFacility first.
	base->buildFacility(*world.state, world.type("FACILITYTYPE_QUARTERS"), {5, 5}, false);
	EXPECT_EQ(base->facilities.size(), 2u);
	EXPECT_EQ(world.player->balance, 0);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Error when trying to build facility: NoMoney"));
}

TEST(BaseTest, PayingNeedsTheBuilding)
{
	BaseWorld world;
	auto base = world.makeBase();
	// The reference names a building the state does not have. A paid facility needs the building
	// to find out who pays, so it is refused, while a free one never gets to that step and passes.
	base->building = StateRef<Building>{world.state.get(), UString{"BUILDING_GONE"}};
	LogCapture log;
	EXPECT_EQ(base->canBuildFacility(world.type("FACILITYTYPE_QUARTERS"), {3, 3}, false), BuildError::OutOfBounds);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Building disappeared"));
	EXPECT_EQ(base->canBuildFacility(world.type("FACILITYTYPE_QUARTERS"), {3, 3}, true), BuildError::NoError);
}

TEST(BaseTest, DestroyChecksInTheirOrder)
{
	struct Case
	{
		const char *what;
		Vec2<int> cell;
		BuildError expected;
	};
	// The stores at (1, 0) are finished and hold 150 units against 200 of capacity; the stores at
	// (2, 0) are still being built; the bio lab at (3, 0) works on a project, the one at (4, 0)
	// does not.
	const Case cases[] = {
	    {"empty cell", {6, 6}, BuildError::OutOfBounds},
	    {"the lift", {0, 0}, BuildError::Indestructible},
	    {"stores still needed", {1, 0}, BuildError::Occupied},
	    {"stores under construction", {2, 0}, BuildError::NoError},
	    {"lab at work", {3, 0}, BuildError::Occupied},
	    {"idle lab", {4, 0}, BuildError::NoError},
	    {"quarters", {5, 0}, BuildError::NoError},
	};
	// Each case gets a new world, since a removal that succeeds changes the base for whatever
	// would follow.
	for (const auto &c : cases)
	{
		BaseWorld world;
		auto base = world.makeBase();
		world.addItem("AEQUIPMENTTYPE_CRATE", AEquipmentType::Type::Loot, 0, 1);
		base->buildFacility(*world.state, world.type("FACILITYTYPE_STORES"), {1, 0}, true);
		base->buildFacility(*world.state, world.type("FACILITYTYPE_STORES"), {2, 0}, false);
		base->buildFacility(*world.state, world.type("FACILITYTYPE_BIOLAB"), {3, 0}, true);
		base->buildFacility(*world.state, world.type("FACILITYTYPE_BIOLAB"), {4, 0}, true);
		// A second finished store. Both together hold the 150 units, but the one left after
		// removing (1, 0) could not, so that removal is refused. The store at (2, 0) adds no
		// capacity yet and can go.
		base->buildFacility(*world.state, world.type("FACILITYTYPE_STORES"), {6, 0}, true);
		base->buildFacility(*world.state, world.type("FACILITYTYPE_QUARTERS"), {5, 0}, true);
		base->inventoryAgentEquipment["AEQUIPMENTTYPE_CRATE"] = 150;
		world.addTopic("RESEARCH_T", ResearchTopic::Type::BioChem, 100);
		Lab::setResearch(base->getFacilitiesAt({3, 0})->lab, world.topicRef("RESEARCH_T"), world.state);
		EXPECT_EQ(base->canDestroyFacility(*world.state, c.cell), c.expected) << c.what;

		const size_t before = base->facilities.size();
		LogCapture log;
		// The removal is tried even where the check refused it, to show that destroyFacility
		// applies the same rules by itself: the number of facilities drops only for NoError, and
		// otherwise the reason is logged.
		base->destroyFacility(*world.state, c.cell);
		EXPECT_EQ(base->facilities.size(), c.expected == BuildError::NoError ? before - 1 : before) << c.what;
		if (c.expected != BuildError::NoError)
		{
			EXPECT_TRUE(log.contains(LogLevel::Warning, "Error when trying to destroy facility: " +
			                                                std::string{*enumName(c.expected)}))
			    << c.what;
		}
	}
}

TEST(BaseTest, AFacilityUnderConstructionRefundsTheShareOfTimeLeft)
{
	struct Case
	{
		int cost;
		int buildTime;
		int left;
		int refund;
	};
	// The refund is the cost times the days left over the building time, rounded down: 1000 x 3 /
	// 7 = 428. A finished facility gives nothing back, and one that was just started gives back
	// everything. In the last case 10000000 x 299 does not fit into 32 bits, so the product needs
	// a wider type.
	const Case cases[] = {
	    {1000, 10, 3, 300},  {1000, 10, 0, 0},           {1000, 7, 3, 428},
	    {999, 10, 10, 999}, {10000000, 300, 299, 9966666},
	};
	for (const auto &c : cases)
	{
		BaseWorld world;
		auto base = world.makeBase();
		world.addType("FACILITYTYPE_HANGAR", FacilityType::Capacity::Nothing, 0, 1, c.cost, c.buildTime);
		// The player owns exactly the price, so the balance is 0 once it is paid, and whatever is
		// there after the removal is the refund.
		world.player->balance = c.cost;
		base->buildFacility(*world.state, world.type("FACILITYTYPE_HANGAR"), {3, 3}, false);
		ASSERT_EQ(world.player->balance, 0);
		base->facilities.back()->buildTime = c.left;
		base->destroyFacility(*world.state, {3, 3});
		EXPECT_EQ(base->facilities.size(), 1u);
		EXPECT_EQ(world.player->balance, c.refund) << c.cost << " over " << c.buildTime << " with " << c.left;
	}
}

TEST(BaseTest, DestroyingALabFreesItsAgentsAndItsProject)
{
	BaseWorld world;
	auto base = world.makeBase();
	base->buildFacility(*world.state, world.type("FACILITYTYPE_BIOLAB"), {2, 2}, false);
	auto lab = base->getFacilitiesAt({2, 2})->lab;
	ASSERT_TRUE(lab);
	// The id is copied first, because the lab is looked up by it after the removal has taken the
	// lab out of the state.
	const std::string labId = lab.id;
	auto agent = world.addAgent("AGENT_A", 5);
	world.assign(lab, {"AGENT_A"});
	auto topic = world.addTopic("RESEARCH_T", ResearchTopic::Type::BioChem, 100);
	Lab::setResearch(lab, world.topicRef("RESEARCH_T"), world.state);
	// A finished lab with a project would be refused as Occupied. This one is still being built,
	// so it may go even with an agent and a project, and the removal has to undo both links.
	ASSERT_EQ(base->canDestroyFacility(*world.state, {2, 2}), BuildError::NoError) << "still under construction";
	base->destroyFacility(*world.state, {2, 2});
	// The agent, the topic and the list of labs each refer to the lab. Any one left over would
	// point to a lab that is gone.
	EXPECT_FALSE(agent->lab_assigned);
	EXPECT_FALSE(topic->current_lab);
	EXPECT_EQ(world.state->research.labs.count(labId), 0u);
	EXPECT_EQ(base->facilities.size(), 1u);
}

TEST(BaseTest, CapacityCountsFinishedFacilitiesOnly)
{
	BaseWorld world;
	auto base = world.makeBase();
	base->buildFacility(*world.state, world.type("FACILITYTYPE_QUARTERS"), {1, 0}, true);
	base->buildFacility(*world.state, world.type("FACILITYTYPE_QUARTERS"), {2, 0}, true);
	base->buildFacility(*world.state, world.type("FACILITYTYPE_QUARTERS"), {3, 0}, false);
	base->buildFacility(*world.state, world.type("FACILITYTYPE_ALIENS"), {4, 0}, false);
	// Two finished quarters give 10 places each. The third set and the alien containment were paid
	// for and are still being built, so they add nothing yet.
	EXPECT_EQ(base->getCapacityTotal(FacilityType::Capacity::Quarters), 20);
	EXPECT_EQ(base->getCapacityTotal(FacilityType::Capacity::Stores), 0);
	EXPECT_FALSE(base->alienContainmentExists());
	// The containment was built last, so it is at the back of the list. Setting its time to 0
	// finishes it, and nothing else has to be told.
	base->facilities.back()->buildTime = 0;
	EXPECT_TRUE(base->alienContainmentExists());
}

TEST(BaseTest, CapacityUsedByKind)
{
	BaseWorld world;
	auto base = world.makeBase();
	base->buildFacility(*world.state, world.type("FACILITYTYPE_REPAIR"), {1, 0}, true);
	base->buildFacility(*world.state, world.type("FACILITYTYPE_BIOLAB"), {2, 0}, true);
	base->buildFacility(*world.state, world.type("FACILITYTYPE_BIOLAB"), {3, 0}, false);
	base->buildFacility(*world.state, world.type("FACILITYTYPE_WORKSHOP"), {4, 0}, true);

	auto healthy = world.addAgent("AGENT_1", 1);
	healthy->current_stats.health = healthy->modified_stats.health = 50;
	auto wounded = world.addAgent("AGENT_2", 1);
	// Wounded means that the modified health, 20, is below the current health, 50. This agent also
	// trains, and so counts once for Medical and once for Training.
	wounded->current_stats.health = 50;
	wounded->modified_stats.health = 20;
	wounded->trainingAssignment = TrainingAssignment::Physical;
	auto psi = world.addAgent("AGENT_3", 1, true);
	psi->trainingAssignment = TrainingAssignment::Psi;
	auto stranger = world.addAgent("AGENT_4", 1);
	// The stranger lives elsewhere and takes no quarters here. He still counts for the workshop,
	// because lab places are counted by who is assigned to the lab, not by home.
	stranger->homeBuilding = StateRef<Building>{world.state.get(), UString{"BUILDING_ELSEWHERE"}};
	world.assign(base->getFacilitiesAt({2, 0})->lab, {"AGENT_1"});
	world.assign(base->getFacilitiesAt({3, 0})->lab, {"AGENT_2", "AGENT_3"});
	world.assign(base->getFacilitiesAt({4, 0})->lab, {"AGENT_4"});

	auto vehicleType = std::make_shared<VehicleType>();
	vehicleType->health = 100;
	world.state->vehicle_types["VEHICLETYPE_CAR"] = vehicleType;
	// Out of 100 health, the first vehicle lacks 30, the second 60 and the third nothing. The
	// fourth lacks all of it but belongs to another building and is left out.
	for (const auto &[id, health, home] : {std::tuple{"VEHICLE_1", 70, true}, std::tuple{"VEHICLE_2", 40, true},
	                                       std::tuple{"VEHICLE_3", 100, true}, std::tuple{"VEHICLE_4", 0, false}})
	{
		auto vehicle = std::make_shared<Vehicle>();
		vehicle->type = StateRef<VehicleType>{world.state.get(), UString{"VEHICLETYPE_CAR"}};
		vehicle->health = health;
		vehicle->homeBuilding = home ? world.buildingRef() : StateRef<Building>{world.state.get(), UString{"BUILDING_X"}};
		world.state->vehicles[id] = vehicle;
	}

	world.addItem("AEQUIPMENTTYPE_ALIEN", AEquipmentType::Type::Loot, 0, 3)->bioStorage = true;
	world.addItem("AEQUIPMENTTYPE_EGG", AEquipmentType::Type::Loot, 0, 1)->bioStorage = true;
	base->inventoryBioEquipment["AEQUIPMENTTYPE_ALIEN"] = 2;
	base->inventoryBioEquipment["AEQUIPMENTTYPE_EGG"] = 0;

	struct Case
	{
		FacilityType::Capacity kind;
		int used;
	};
	// The repair need is 30 + 60 = 90 and is cut to 50. Chemistry counts one agent in the finished
	// lab and two in the lab still being built. Aliens take 2 x 3 = 6, and the egg with a stock of
	// 0 takes nothing. A value that names no capacity gives 0 as well.
	const Case cases[] = {
	    {FacilityType::Capacity::Quarters, 3},  {FacilityType::Capacity::Medical, 1},
	    {FacilityType::Capacity::Training, 1},  {FacilityType::Capacity::Psi, 1},
	    {FacilityType::Capacity::Repair, 50},   {FacilityType::Capacity::Chemistry, 3},
	    {FacilityType::Capacity::Physics, 0},   {FacilityType::Capacity::Workshop, 1},
	    {FacilityType::Capacity::Aliens, 6},    {FacilityType::Capacity::Nothing, 0},
	    {FacilityType::Capacity::Stores, 0},    {static_cast<FacilityType::Capacity>(11), 0},
	};
	for (const auto &c : cases)
		EXPECT_EQ(base->getCapacityUsed(*world.state, c.kind), c.used) << static_cast<int>(c.kind);

	// The vehicles now lack 5 and 10, which together stay below the cap, so the plain sum of 15
	// comes out.
	world.state->vehicles["VEHICLE_1"]->health = 95;
	world.state->vehicles["VEHICLE_2"]->health = 90;
	EXPECT_EQ(base->getCapacityUsed(*world.state, FacilityType::Capacity::Repair), 15) << "under the cap";
}

TEST(BaseTest, StoresCountClipsRoundedUpAndEveryKindOfEquipment)
{
	BaseWorld world;
	auto base = world.makeBase();
	world.addItem("AEQUIPMENTTYPE_CLIP", AEquipmentType::Type::Ammo, 12, 2);
	world.addItem("AEQUIPMENTTYPE_GUN", AEquipmentType::Type::Weapon, 0, 5);
	world.addItem("AEQUIPMENTTYPE_ALIEN", AEquipmentType::Type::Loot, 0, 7)->bioStorage = true;
	auto vgun = std::make_shared<VEquipmentType>();
	vgun->store_space = 10;
	world.state->vehicle_equipment["VEQUIPMENTTYPE_GUN"] = vgun;
	auto vammo = std::make_shared<VAmmoType>();
	vammo->store_space = 3;
	world.state->vehicle_ammo["VAMMOTYPE_SHELL"] = vammo;
	base->inventoryAgentEquipment["AEQUIPMENTTYPE_CLIP"] = 25; // three clips, the last one short
	base->inventoryAgentEquipment["AEQUIPMENTTYPE_GUN"] = 2;
	base->inventoryVehicleEquipment["VEQUIPMENTTYPE_GUN"] = 1;
	base->inventoryVehicleAmmo["VAMMOTYPE_SHELL"] = 4;
	base->inventoryBioEquipment["AEQUIPMENTTYPE_ALIEN"] = 5; // not stores
	// With 12 rounds to a clip, 25 rounds fill two clips and start a third, so 3 clips of size 2
	// take 6. Two guns add 10, the vehicle gun 10 and four shells 12, which makes 38. The aliens
	// use containment space and must not appear here.
	EXPECT_EQ(base->getCapacityUsed(*world.state, FacilityType::Capacity::Stores), 3 * 2 + 2 * 5 + 10 + 4 * 3);
}

TEST(BaseTest, AmmunitionWithoutAClipSizeCountsOneRoundPerClip)
{
	BaseWorld world;
	auto base = world.makeBase();
	world.addItem("AEQUIPMENTTYPE_ODD", AEquipmentType::Type::Ammo, 0, 2);
	// A clip size of 0 cannot be divided by, so each round counts as a clip of its own: 7 x 2 =
	// 14. The warning names the item so that its data can be found.
	base->inventoryAgentEquipment["AEQUIPMENTTYPE_ODD"] = 7;
	LogCapture log;
	EXPECT_EQ(base->getCapacityUsed(*world.state, FacilityType::Capacity::Stores), 14);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "AEQUIPMENTTYPE_ODD"));
}

TEST(BaseTest, UsagePercentagesAndTheirCaps)
{
	struct Case
	{
		int capacity;
		int used;
		int delta;
		float usage;
	};
	// The change in stock is added to the use before the percentage is taken: 50 + 25 of 100 gives
	// 75. Without any capacity the result is 0 if nothing is used and 999 otherwise, which avoids
	// a division by zero. 999 is also the upper limit, so 2000 of 100 does not give 2000.
	const Case cases[] = {
	    {0, 0, 0, 0.0f},     {0, 1, 0, 999.0f},  {0, 0, 1, 999.0f},   {100, 2000, 0, 999.0f},
	    {100, 50, 0, 50.0f}, {100, 50, 25, 75.0f}, {100, 0, 0, 0.0f}, {100, 998, 1, 999.0f},
	};
	for (const auto &c : cases)
	{
		BaseWorld world;
		world.addItem("AEQUIPMENTTYPE_CRATE", AEquipmentType::Type::Loot, 0, 1);
		world.addType("FACILITYTYPE_STORES_N", FacilityType::Capacity::Stores, c.capacity, 1, 0, 0);
		auto base = world.makeBase();
		base->buildFacility(*world.state, world.type("FACILITYTYPE_STORES_N"), {1, 1}, true);
		base->inventoryAgentEquipment["AEQUIPMENTTYPE_CRATE"] = c.used;
		EXPECT_FLOAT_EQ(base->getUsage(*world.state, FacilityType::Capacity::Stores, c.delta), c.usage)
		    << c.used << " + " << c.delta << " of " << c.capacity;
		// Asking by facility must give the same figure as asking by capacity, since stores are
		// shared by the whole base and not filled one by one.
		EXPECT_FLOAT_EQ(base->getUsage(*world.state, base->getFacilitiesAt({1, 1}), c.delta), c.usage);
	}
}

// The usage of a lab is the number of agents times 100 over its places, rounded up: 1 of 3 gives
// 34. Without a project it is 0, however many agents are assigned. The limit of 999 for stores
// does not apply, as 25 agents on 2 places give 1250.
TEST(BaseTest, LabUsageIsAgentsPerPlaceWhileAtWork)
{
	struct Case
	{
		const char *type;
		int agents;
		bool project;
		float usage;
	};
	// The bio lab has 4 places, the physics lab 2.
	const Case cases[] = {
	    {"FACILITYTYPE_BIOLAB", 3, true, 75.0f},     {"FACILITYTYPE_PHYSICSLAB", 3, true, 150.0f},
	    {"FACILITYTYPE_BIOLAB", 3, false, 0.0f},     {"FACILITYTYPE_BIOLAB", 1, true, 25.0f},
	    {"FACILITYTYPE_PHYSICSLAB", 0, true, 0.0f},  {"FACILITYTYPE_PHYSICSLAB", 25, true, 1250.0f},
	    // Quotients a float cannot hold exactly still round up only past a whole percent.
	    {"FACILITYTYPE_LAB10", 3, true, 30.0f},      {"FACILITYTYPE_LAB10", 6, true, 60.0f},
	    {"FACILITYTYPE_LAB5", 3, true, 60.0f},       {"FACILITYTYPE_LAB20", 3, true, 15.0f},
	    {"FACILITYTYPE_LAB3", 1, true, 34.0f},
	};
	for (const auto &c : cases)
	{
		BaseWorld world;
		for (int places : {3, 5, 10, 20})
			world.addType("FACILITYTYPE_LAB" + std::to_string(places), FacilityType::Capacity::Chemistry, places, 1,
			              2000, 10);
		auto base = world.makeBase();
		base->buildFacility(*world.state, world.type(c.type), {2, 2}, true);
		auto facility = base->getFacilitiesAt({2, 2});
		std::vector<std::string> ids;
		for (int i = 0; i < c.agents; i++)
		{
			ids.push_back("AGENT_" + std::to_string(i));
			world.addAgent(ids.back(), 1);
		}
		world.assign(facility->lab, ids);
		if (c.project)
		{
			// The topic takes its type from the lab, so the same lines work for the biochemistry
			// labs and the physics lab.
			world.addTopic("RESEARCH_T", facility->lab->type, 100);
			Lab::setResearch(facility->lab, world.topicRef("RESEARCH_T"), world.state);
		}
		EXPECT_FLOAT_EQ(base->getUsage(*world.state, facility), c.usage) << c.type << " with " << c.agents;
	}

	BaseWorld world;
	auto base = world.makeBase();
	base->buildFacility(*world.state, world.type("FACILITYTYPE_BIOLAB"), {2, 2}, true);
	LogCapture log;
	// A change in stock has no meaning for a lab. The call logs an error instead of failing, and
	// its result is not looked at.
	base->getUsage(*world.state, base->getFacilitiesAt({2, 2}), 1);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Delta is only supposed to be used with stores"));
}

TEST(BaseTest, AlienContainmentInUseIsReportedByTheFacilityCheck)
{
	BaseWorld world;
	auto base = world.makeBase();
	// The check returns true when nothing is wrong. Neither a base without containment nor one
	// with an empty containment is a problem; a single stored alien turns the result to false.
	EXPECT_TRUE(base->checkFacilities(*world.state));
	base->buildFacility(*world.state, world.type("FACILITYTYPE_ALIENS"), {1, 1}, true);
	EXPECT_TRUE(base->checkFacilities(*world.state));
	world.addItem("AEQUIPMENTTYPE_ALIEN", AEquipmentType::Type::Loot, 0, 1)->bioStorage = true;
	base->inventoryBioEquipment["AEQUIPMENTTYPE_ALIEN"] = 1;
	EXPECT_FALSE(base->checkFacilities(*world.state));
}

// A second building with its own base beside the world's first one.
class TwoBaseWorld : public BaseWorld
{
  public:
	sp<Building> second = std::make_shared<Building>();
	sp<Base> first, other;

	// Links the second base by hand in both directions: the state lists the base, and the building
	// refers back to it. The first base is made the current one, so that its loss forces a change.
	TwoBaseWorld()
	{
		second->name = "Second";
		second->owner = state->player;
		second->base_layout = building->base_layout;
		state->buildings["BUILDING_TWO"] = second;
		first = makeBase("BASE_1");
		other = std::make_shared<Base>(*state, StateRef<Building>{state.get(), UString{"BUILDING_TWO"}});
		other->name = "BASE_2";
		state->player_bases["BASE_2"] = other;
		second->base = StateRef<Base>{state.get(), UString{"BASE_2"}};
		state->current_base = StateRef<Base>{state.get(), UString{"BASE_1"}};
	}
};

TEST(BaseDeathTest, LosingOneOfTwoBasesMakesTheOtherCurrentAndFreesTheBuilding)
{
	TwoBaseWorld world;
	world.first->name = "Alpha";
	// The base is removed from the state here but stays readable for the checks below, because the
	// world still holds a pointer to it. The second argument selects the message: false speaks of
	// hostile forces, true of a collapsing building.
	world.first->die(*world.state, false);
	EXPECT_EQ(world.state->player_bases.count("BASE_1"), 0u);
	EXPECT_EQ(world.state->current_base.id, "BASE_2");
	EXPECT_FALSE(world.building->base);
	EXPECT_EQ(world.building->owner.id, "ORG_GOVERNMENT");
	EXPECT_TRUE(world.first->building.id.empty());
	// The other base is still there, so exactly one event is expected and the game is not lost.
	ASSERT_EQ(world.eventTypes(), std::vector<GameEventType>{GameEventType::BaseDestroyed});
	auto *event = dynamic_cast<GameSomethingDiedEvent *>(world.events[0].get());
	ASSERT_NE(event, nullptr);
	EXPECT_EQ(event->location, (Vec3<int>{3, 4, 5}));
	EXPECT_NE(event->messageInner.find("Alpha"), std::string::npos);
	EXPECT_NE(event->messageInner.find("hostile forces"), std::string::npos);
}

TEST(BaseDeathTest, LosingTheLastBaseLosesTheGame)
{
	BaseWorld world;
	auto base = world.makeBase();
	world.state->current_base = StateRef<Base>{world.state.get(), UString{"BASE_1"}};
	base->die(*world.state, true);
	EXPECT_TRUE(world.state->player_bases.empty());
	EXPECT_TRUE(world.state->current_base.id.empty());
	// The order of the events counts: the loss of the base is reported before the end of the game
	// that it causes.
	ASSERT_EQ(world.eventTypes(), (std::vector<GameEventType>{GameEventType::BaseDestroyed, GameEventType::GameLost}));
	auto *event = dynamic_cast<GameSomethingDiedEvent *>(world.events[0].get());
	ASSERT_NE(event, nullptr);
	EXPECT_NE(event->messageInner.find("collapsing building"), std::string::npos);
}

TEST(BaseDeathTest, ThePlayersOwnGoodsOnTheWayGoToTheNextBase)
{
	TwoBaseWorld world;
	auto trader = std::make_shared<Organisation>();
	world.state->organisations["ORG_TRADER"] = trader;
	auto vehicle = std::make_shared<Vehicle>();
	Cargo own;
	own.id = "OWN";
	own.originalOwner = world.state->player;
	own.destination = world.buildingRef();
	// The other two loads are copies of the first and differ only in what is set afterwards, so
	// the owner or the destination alone decides what happens to each.
	Cargo bought = own;
	bought.id = "BOUGHT";
	bought.originalOwner = StateRef<Organisation>{world.state.get(), UString{"ORG_TRADER"}};
	Cargo elsewhere = own;
	elsewhere.id = "ELSEWHERE";
	elsewhere.destination = StateRef<Building>{world.state.get(), UString{"BUILDING_TWO"}};
	bought.count = 4;
	bought.cost = 250;
	bought.divisor = 1;
	// The list holds copies, so the loads must be complete by now, and the checks have to read the
	// vehicle's list and not the variables above.
	vehicle->cargo = {own, bought, elsewhere};
	world.state->vehicles["VEHICLE_1"] = vehicle;
	const int balance = world.player->balance;
	world.first->die(*world.state, false);
	// The player's own goods get the second building as their destination. The bought ones are
	// cancelled, with no destination and a count of 0, and the load that was already bound for the
	// second building is left alone.
	std::vector<std::string> destinations;
	for (const auto &cargo : vehicle->cargo)
		destinations.push_back(cargo.id + ":" + cargo.destination.id + ":" + std::to_string(cargo.count));
	// Bought goods are refunded to the buyer (the base's owner): 250 x 4.
	EXPECT_EQ(destinations,
	          (std::vector<std::string>{"OWN:BUILDING_TWO:0", "BOUGHT::0", "ELSEWHERE:BUILDING_TWO:0"}));
	EXPECT_EQ(world.player->balance, balance + 1000);
}

// A base in building A of a text city: B holds goods bought for it, an agent and a vehicle are
// inside, and A's upper parts can fall.
struct BaseInCity : TestSupport::CityWorld
{
	// Each string is one level of the city from the ground up: building A fills x 0 to 1 and
	// building B x 2 to 3 on the two levels above the first.
	BaseInCity() : CityWorld({"####", "AABB", "AABB"})
	{
		player = organisation("ORG_PLAYER", 5000);
		trader = organisation("ORG_TRADER", 0);
		state.player = player;
		TestSupport::addOpenBaseLayout(state);
		TestSupport::addFacilityType(state, "FACILITYTYPE_ACCESS_LIFT")->fixed = true;
		a = text.building('A');
		b = text.building('B');
		a->owner = player;
		b->owner = trader;
		// The layout has to be set before the base is created in the next step, because the new
		// base takes its corridors and its lift from it.
		a->base_layout = StateRef<BaseLayout>(&state, "BASELAYOUT_TEST");
		base = std::make_shared<Base>(state, StateRef<Building>(&state, "BUILDING_A"));
		state.player_bases["BASE_A"] = base;
		a->base = StateRef<Base>(&state, "BASE_A");
		Cargo waiting;
		waiting.id = "WAITING";
		waiting.count = 3;
		waiting.cost = 100;
		waiting.divisor = 1;
		waiting.originalOwner = trader;
		waiting.destination = StateRef<Building>(&state, "BUILDING_A");
		// The goods still lie in the seller's building and have not been loaded into a vehicle.
		// Cancelling them is worth 3 x 100 = 300.
		b->cargo.push_back(waiting);
		agent = std::make_shared<Agent>();
		agent->modified_stats.health = 50;
		agent->owner = player;
		state.agents["AGENT_1"] = agent;
		// Being inside is recorded twice, by the agent or vehicle and by the building's own set.
		// Both sides are filled, as they would be for someone who really went in.
		agent->currentBuilding = StateRef<Building>(&state, "BUILDING_A");
		a->currentAgents.insert(StateRef<Agent>(&state, "AGENT_1"));
		craft = vehicle("VEHICLE_1", "Craft", player);
		craft->health = 10;
		craft->currentBuilding = StateRef<Building>(&state, "BUILDING_A");
		a->currentVehicles.insert(StateRef<Vehicle>(&state, "VEHICLE_1"));
	}
	StateRef<Organisation> player, trader;
	sp<Building> a, b;
	sp<Base> base;
	sp<Agent> agent;
	sp<Vehicle> craft;
};

TEST(BaseDeathTest, GoodsWaitingAreRefundedWhoeverIsInsideDiesAndTheBuildingCollapses)
{
	BaseInCity w;
	w.base->die(w.state, false);
	EXPECT_EQ(w.b->cargo.front().count, 0);
	EXPECT_TRUE(w.b->cargo.front().destination.id.empty());
	// The player started with 5000 and gets back the 300 for the goods that never left the seller.
	EXPECT_EQ(w.player->balance, 5000 + 300);
	EXPECT_EQ(w.agent->modified_stats.health, 0);
	EXPECT_TRUE(w.a->currentAgents.empty());
	EXPECT_EQ(w.craft->health, 0);
	// The vehicle's health is 0 and its id is on the state's death note, so the loss is recorded
	// by id and not only in the vehicle itself.
	EXPECT_EQ(w.state.vehiclesDeathNote.count("VEHICLE_1"), 1u);
	EXPECT_TRUE(w.text.partAt({0, 0, 2})->falling);
	EXPECT_TRUE(w.text.partAt({1, 0, 2})->falling);
	// Building B stands right next to A, and its part on the same level must not be dragged down
	// by the collapse.
	EXPECT_FALSE(w.text.partAt({2, 0, 2})->falling);
	EXPECT_EQ(w.a->owner.id, "ORG_GOVERNMENT");
	EXPECT_FALSE(w.a->base);
}

} // namespace
} // namespace Vantorel
