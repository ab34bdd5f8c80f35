#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/support/identity_check.h"
#include "support/logcapture.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace Vantorel
{
namespace
{

using TestSupport::expectIdentity;
using TestSupport::LogCapture;
using Direction = VehicleType::Direction;

constexpr float pi = std::numbers::pi_v<float>;

TEST(VehicleRulesTest, IdentifiedTypesHaveTheirPrefixesNamesAndHomes)
{
	expectIdentity<VehicleType>("VEHICLETYPE_", "VehicleType", "No vehicle type matching ID \"{0}\"",
	                            [](GameState &s) -> auto & { return s.vehicle_types; });
	expectIdentity<VEquipmentType>("VEQUIPMENTTYPE_", "VEquipmentType", "No vequipement type matching ID \"{0}\"",
	                               [](GameState &s) -> auto & { return s.vehicle_equipment; });
	expectIdentity<VAmmoType>("VEQUIPMENTAMMOTYPE_", "VAmmoType", "No vammo type matching ID \"{0}\"",
	                          [](GameState &s) -> auto & { return s.vehicle_ammo; });
	expectIdentity<Vehicle>("VEHICLE_", "Vehicle", "No vehicle matching ID \"{0}\"",
	                        [](GameState &s) -> auto & { return s.vehicles; });
	expectIdentity<BattleMap>("BATTLEMAP_", "BattleMap", "No battle_map matching ID \"{0}\"",
	                          [](GameState &s) -> auto & { return s.battle_maps; });
	expectIdentity<BattleMapPartType>("BATTLEMAPPART_", "BattleMapPart", "No battle map part type matching ID \"{0}\"",
	                                  [](GameState &s) -> auto & { return s.battle_map_part_types; });
}

TEST(VehicleRulesTest, VehicleTypeIdentifierOfAnObjectOutsideTheMapIsEmptyWithAnError)
{
	GameState state;
	auto stored = std::make_shared<VehicleType>();
	state.vehicle_types["VEHICLETYPE_B"] = stored;
	EXPECT_EQ(StateObject<VehicleType>::getId(state, stored), "VEHICLETYPE_B");

	auto stray = std::make_shared<VehicleType>();
	LogCapture log;
	EXPECT_EQ(StateObject<VehicleType>::getId(state, stray), "");
	EXPECT_TRUE(log.contains(LogLevel::Error, "No vehicle type matching pointer "));
}

TEST(VehicleRulesTest, AnglesGiveTheNearestDirection)
{
	struct Case
	{
		float angle;
		Direction expected;
	};
	const Case cases[] = {
	    {0.0f, Direction::N},
	    // Equally far from N and NNE: the smaller angle stays.
	    {pi / 16.0f, Direction::N},
	    // Nearer to N by the circular distance than to NNW.
	    {6.2f, Direction::N},
	    {pi / 8.0f, Direction::NNE},
	    {pi / 4.0f, Direction::NE},
	    {pi / 2.0f, Direction::E},
	    {pi, Direction::S},
	    {3.0f * pi / 2.0f, Direction::W},
	    {15.0f * pi / 8.0f, Direction::NNW},
	    {5.8f, Direction::NNW},
	    {1.0f, Direction::NEE},
	};
	for (const auto &c : cases)
		EXPECT_EQ(VehicleType::angleToDirection(c.angle), c.expected) << "angle " << c.angle;
	EXPECT_EQ(VehicleType::angleToDirection(std::nanf("")), Direction::N);
}

TEST(VehicleRulesTest, DirectionVectorsAreUnitVectorsPointingTheirWay)
{
	const Vec3<float> north = VehicleType::directionToVector(Direction::N);
	EXPECT_FLOAT_EQ(north.x, 0.0f);
	EXPECT_FLOAT_EQ(north.y, -1.0f);
	const Vec3<float> east = VehicleType::directionToVector(Direction::E);
	EXPECT_FLOAT_EQ(east.x, 1.0f);
	EXPECT_FLOAT_EQ(east.y, 0.0f);
	const Vec3<float> nne = VehicleType::directionToVector(Direction::NNE);
	EXPECT_NEAR(nne.x, 0.4472136f, 1e-6f);
	EXPECT_NEAR(nne.y, -0.8944272f, 1e-6f);
	const Vec3<float> sw = VehicleType::directionToVector(Direction::SW);
	EXPECT_NEAR(sw.x, -0.7071068f, 1e-6f);
	EXPECT_NEAR(sw.y, 0.7071068f, 1e-6f);

	for (int k = 0; k < 16; k++)
	{
		SCOPED_TRACE(k);
		const Vec3<float> v = VehicleType::directionToVector(static_cast<Direction>(k));
		EXPECT_FLOAT_EQ(v.z, 0.0f);
		EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 1.0f, 1e-6f);
		// The vector's own heading (0 north, clockwise; y points south) comes back as k.
		float heading = std::atan2(v.x, -v.y);
		if (heading < 0.0f)
			heading += 2.0f * pi;
		EXPECT_EQ(VehicleType::angleToDirection(heading), static_cast<Direction>(k));
	}
}

TEST(VehicleRulesTest, UnknownDirectionGivesZeroVectorWithAnError)
{
	LogCapture log;
	const Vec3<float> &v = VehicleType::directionToVector(static_cast<Direction>(16));
	EXPECT_EQ(v, Vec3<float>(0.0f, 0.0f, 0.0f));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to find a direction vector for 16"));
	EXPECT_EQ(VehicleType::directionToVector(static_cast<Direction>(-1)), Vec3<float>(0.0f, 0.0f, 0.0f));
}

TEST(VehicleRulesTest, VoxelMapFacingByCircularDistance)
{
	VehicleType type;
	EXPECT_EQ(type.getVoxelMapFacing(1.0f), 0.0f);
	type.size = {{0.0f, {1, 1, 1}}, {pi / 2.0f, {2, 1, 1}}, {pi, {1, 1, 1}}, {3.0f * pi / 2.0f, {2, 1, 1}}};
	EXPECT_EQ(type.getVoxelMapFacing(6.2f), 0.0f);
	EXPECT_EQ(type.getVoxelMapFacing(1.0f), pi / 2.0f);
	EXPECT_EQ(type.getVoxelMapFacing(3.0f), pi);
	EXPECT_EQ(type.getVoxelMapFacing(5.0f), 3.0f * pi / 2.0f);
	// Halfway between 0 and π/2: the smaller key stays.
	EXPECT_EQ(type.getVoxelMapFacing(pi / 4.0f), 0.0f);
	// With voxel maps, their keys decide, whatever `size` is keyed by.
	type.voxelMaps = {{pi, {}}, {3.0f * pi / 2.0f, {}}};
	EXPECT_EQ(type.getVoxelMapFacing(1.0f), pi);
	EXPECT_EQ(type.getVoxelMapFacing(6.2f), 3.0f * pi / 2.0f);
}

TEST(VehicleRulesTest, GroundKindsAreRoadAndAtv)
{
	const std::pair<VehicleType::Type, bool> cases[] = {{VehicleType::Type::Flying, false},
	                                                    {VehicleType::Type::UFO, false},
	                                                    {VehicleType::Type::Road, true},
	                                                    {VehicleType::Type::ATV, true}};
	for (const auto &[kind, ground] : cases)
	{
		VehicleType type;
		type.type = kind;
		EXPECT_EQ(type.isGround(), ground) << static_cast<int>(kind);
	}
}

TEST(VehicleRulesTest, RangesAreDividedTowardZero)
{
	struct Case
	{
		int range, div2, div64;
	};
	const Case cases[] = {{100, 50, 1}, {7, 3, 0}, {63, 31, 0}, {64, 32, 1}, {-7, -3, 0}, {-130, -65, -2}};
	for (const auto &c : cases)
	{
		VEquipmentType e;
		e.range = c.range;
		EXPECT_EQ(e.getRangeDiv2(), c.div2) << c.range;
		EXPECT_EQ(e.getRangeDiv64(), c.div64) << c.range;
	}
}

// A fit of equipment types built from (slot, weight, top speed, accuracy modifier, shielding).
struct Fit
{
	std::list<sp<VEquipmentType>> types;

	Fit &add(EquipmentSlotType slot, int weight = 0, int topSpeed = 0, int accuracy = 0, int shielding = 0)
	{
		auto e = std::make_shared<VEquipmentType>();
		e->type = slot;
		e->weight = weight;
		e->top_speed = topSpeed;
		e->accuracy_modifier = accuracy;
		e->shielding = shielding;
		types.push_back(e);
		return *this;
	}
};

TEST(VehicleTotalsTest, EmptyFitGivesTheTypesOwnValues)
{
	VehicleType type;
	type.weight = 500;
	type.top_speed = 10.0f;
	Fit fit;
	EXPECT_EQ(type.getWeight(fit.types.begin(), fit.types.end()), 500);
	EXPECT_EQ(type.getTopSpeed(fit.types.begin(), fit.types.end()), 10.0f);
	EXPECT_EQ(type.getMaxShield(fit.types.begin(), fit.types.end()), 0);
	EXPECT_EQ(type.getAccuracyModifier(fit.types.begin(), fit.types.end()), 0);
}

TEST(VehicleTotalsTest, LightVehiclesWithAnEngineGetTheSpeedBonus)
{
	struct Case
	{
		const char *name;
		int typeWeight;
		bool engine;
		float expectedSpeed;
	};
	// Each fit also carries a weapon weighing 9 and a general item weighing 0; the engine weighs 40.
	const Case cases[] = {
	    {"engine, total 349", 300, true, 10.0f + 5.0f + 4.0f},
	    {"engine, total 350", 301, true, 10.0f + 5.0f},
	    {"no engine, light", 10, false, 10.0f},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		VehicleType type;
		type.weight = c.typeWeight;
		type.top_speed = 10.0f;
		Fit fit;
		fit.add(EquipmentSlotType::VehicleWeapon, 9, 100).add(EquipmentSlotType::VehicleGeneral, 0, 100);
		if (c.engine)
			fit.add(EquipmentSlotType::VehicleEngine, 40, 5);
		EXPECT_EQ(type.getWeight(fit.types.begin(), fit.types.end()), c.typeWeight + 9 + (c.engine ? 40 : 0));
		EXPECT_EQ(type.getTopSpeed(fit.types.begin(), fit.types.end()), c.expectedSpeed);
	}
}

TEST(VehicleTotalsTest, WeightlessVehicleLogsAndStillGetsTheEngineBonus)
{
	VehicleType type;
	type.top_speed = 2.0f;
	Fit fit;
	fit.add(EquipmentSlotType::VehicleEngine, 0, 3);
	LogCapture log;
	EXPECT_EQ(type.getWeight(fit.types.begin(), fit.types.end()), 0);
	EXPECT_EQ(type.getTopSpeed(fit.types.begin(), fit.types.end()), 9.0f);
	EXPECT_EQ(log.count(LogLevel::Error), 2u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Vehicle with no weight"));
}

TEST(VehicleTotalsTest, ShieldsAddUpOverGeneralEquipmentOnly)
{
	VehicleType type;
	Fit fit;
	fit.add(EquipmentSlotType::VehicleGeneral, 0, 0, 0, 30)
	    .add(EquipmentSlotType::VehicleWeapon, 0, 0, 0, 1000)
	    .add(EquipmentSlotType::VehicleGeneral, 0, 0, 0, 12);
	EXPECT_EQ(type.getMaxShield(fit.types.begin(), fit.types.end()), 42);
}

TEST(VehicleTotalsTest, AccuracyDevicesGiveDiminishingReturns)
{
	struct Case
	{
		const char *name;
		std::vector<int> modifiers;
		int expected;
	};
	const Case cases[] = {
	    {"20 and 40", {40, 20}, 80 + 60 / 2},
	    {"three devices", {30, 10, 20}, 90 + 80 / 2 + 70 / 4},
	    {"zero and negative ignored", {0, -5, 50}, 50},
	    {"one device", {25}, 75},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		VehicleType type;
		Fit fit;
		for (int m : c.modifiers)
			fit.add(EquipmentSlotType::VehicleGeneral, 0, 0, m);
		// Weapons and engines never count.
		fit.add(EquipmentSlotType::VehicleWeapon, 0, 0, 10).add(EquipmentSlotType::VehicleEngine, 0, 0, 10);
		EXPECT_EQ(type.getAccuracyModifier(fit.types.begin(), fit.types.end()), c.expected);
	}
}

TEST(VehicleTotalsTest, ManyAccuracyDevicesStopAddingOnceTheirShareIsZero)
{
	VehicleType type;
	Fit fit;
	for (int i = 0; i < 40; i++)
		fit.add(EquipmentSlotType::VehicleGeneral, 0, 0, 1);
	EXPECT_EQ(type.getAccuracyModifier(fit.types.begin(), fit.types.end()), 99 + 49 + 24 + 12 + 6 + 3 + 1);
}

TEST(VehicleTotalsTest, TotalsOfHugeValuesFromTheDataAreHeldAtTheIntRange)
{
	constexpr int most = std::numeric_limits<int>::max();
	constexpr int least = std::numeric_limits<int>::min();
	VehicleType heavy;
	heavy.weight = most;
	Fit heavyFit;
	heavyFit.add(EquipmentSlotType::VehicleGeneral, most, 0, most, most)
	    .add(EquipmentSlotType::VehicleGeneral, most, 0, most, most)
	    .add(EquipmentSlotType::VehicleGeneral, 1, 0, 0, 1);
	EXPECT_EQ(heavy.getWeight(heavyFit.types.begin(), heavyFit.types.end()), most);
	EXPECT_EQ(heavy.getMaxShield(heavyFit.types.begin(), heavyFit.types.end()), most);
	// Two bonuses of 100 - most: the second halved, together far below the int range.
	EXPECT_EQ(heavy.getAccuracyModifier(heavyFit.types.begin(), heavyFit.types.end()), least);

	VehicleType light;
	light.weight = least;
	Fit lightFit;
	lightFit.add(EquipmentSlotType::VehicleGeneral, least, 0, 0, least)
	    .add(EquipmentSlotType::VehicleGeneral, -1, 0, 0, least);
	EXPECT_EQ(light.getWeight(lightFit.types.begin(), lightFit.types.end()), least);
	EXPECT_EQ(light.getMaxShield(lightFit.types.begin(), lightFit.types.end()), least);
	// A total that is back inside the range after a wide swing is exact.
	VehicleType balanced;
	balanced.weight = most;
	Fit swing;
	swing.add(EquipmentSlotType::VehicleGeneral, most).add(EquipmentSlotType::VehicleGeneral, least);
	swing.add(EquipmentSlotType::VehicleGeneral, least);
	EXPECT_EQ(balanced.getWeight(swing.types.begin(), swing.types.end()), -2);
}

TEST(VehicleTotalsTest, EmptyEntriesInAFitAreSkipped)
{
	VehicleType type;
	type.weight = 100;
	type.top_speed = 1.0f;
	Fit fit;
	fit.types.push_back(nullptr);
	fit.add(EquipmentSlotType::VehicleEngine, 10, 2);
	fit.types.push_back(nullptr);
	EXPECT_EQ(type.getWeight(fit.types.begin(), fit.types.end()), 110);
	EXPECT_EQ(type.getTopSpeed(fit.types.begin(), fit.types.end()), 7.0f);
	EXPECT_EQ(type.getMaxShield(fit.types.begin(), fit.types.end()), 0);
	EXPECT_EQ(type.getAccuracyModifier(fit.types.begin(), fit.types.end()), 0);
}

TEST(VehicleDefaultsTest, NewObjectsHoldTheirStoredDefaults)
{
	const Vehicle vehicle;
	EXPECT_EQ(vehicle.attackMode, Vehicle::AttackMode::Standard);
	EXPECT_EQ(vehicle.altitude, Vehicle::Altitude::Standard);
	EXPECT_EQ(vehicle.banking, VehicleType::Banking::Flat);
	EXPECT_EQ(vehicle.direction, Direction::N);
	EXPECT_EQ(vehicle.shadowDirection, Direction::N);
	EXPECT_EQ(vehicle.type.state, nullptr);
	{
		LogCapture log;
		EXPECT_FALSE(vehicle.type);
		EXPECT_FALSE(vehicle.owner);
		EXPECT_FALSE(vehicle.currentBuilding);
		EXPECT_FALSE(vehicle.carriedVehicle);
		EXPECT_TRUE(log.records().empty());
	}

	const VehicleType type;
	EXPECT_EQ(type.type, VehicleType::Type::Flying);
	const VEquipmentType equipment;
	EXPECT_EQ(equipment.type, EquipmentSlotType::VehicleGeneral);
	EXPECT_EQ(equipment.burst, 1);
	const BattleMapPartType part;
	EXPECT_EQ(part.sfxIndex, -1);
	EXPECT_EQ(part.type, BattleMapPartType::Type::Ground);
	EXPECT_EQ(part.autoConvert, BattleMapPartType::AutoConvert::None);
	const BattleMapSector sector;
	EXPECT_EQ(sector.tiles, nullptr);
}

} // namespace
} // namespace Vantorel
