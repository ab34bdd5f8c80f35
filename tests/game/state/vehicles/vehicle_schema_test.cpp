#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/support/perturbation.h"
#include "support/logcapture.h"
#include "game/state/vehicles/schema_helpers.h"
#include <gtest/gtest.h>
#include <string>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;
using namespace SchemaTest;

VANTOREL_PERTURBATION_TEST(VehicleSchema, Vehicle)

VANTOREL_PERTURBATION_TEST(VehicleSchema, VehicleMission)

VANTOREL_PERTURBATION_TEST(VehicleSchema, VEquipment)

TEST(VehicleSchema, EmptyCurrentBuildingIsWrittenOnlyAgainstASetOne)
{
	Vehicle vehicle;
	Vehicle unparked;
	EXPECT_EQ(written(vehicle, unparked), "<v/>");
	Vehicle parked;
	parked.currentBuilding = "BUILDING_HANGAR";
	EXPECT_EQ(written(vehicle, parked), "<v><currentBuilding/></v>");
	readInto("<v><currentBuilding/></v>", parked);
	EXPECT_EQ(parked.currentBuilding.id, "");
}

TEST(VehicleSchema, NewVehicleWritesNothingAndAggressiveIsWrittenByName)
{
	Vehicle vehicle;
	EXPECT_EQ(written(vehicle, Vehicle{}), "<v/>");
	vehicle.attackMode = Vehicle::AttackMode::Aggressive;
	EXPECT_EQ(written(vehicle, Vehicle{}), "<v><attackMode>Aggressive</attackMode></v>");
}

TEST(VehicleSchema, AltitudesAreStoredByNameWithTheirHeights)
{
	struct Case
	{
		const char *name;
		Vehicle::Altitude altitude;
		int height;
	};
	const Case cases[] = {{"Low", Vehicle::Altitude::Low, 3},
	                      {"Standard", Vehicle::Altitude::Standard, 6},
	                      {"High", Vehicle::Altitude::High, 9},
	                      {"Highest", Vehicle::Altitude::Highest, 12}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		Vehicle read;
		readInto(std::string("<v><altitude>") + c.name + "</altitude></v>", read);
		EXPECT_EQ(static_cast<int>(read.altitude), c.height);
		Vehicle vehicle;
		vehicle.altitude = static_cast<Vehicle::Altitude>(c.height);
		Vehicle reference;
		reference.altitude = c.altitude == Vehicle::Altitude::Low ? Vehicle::Altitude::High : Vehicle::Altitude::Low;
		EXPECT_EQ(written(vehicle, reference), std::string("<v><altitude>") + c.name + "</altitude></v>");
	}
}

TEST(VehicleSchema, AltitudeWithoutANameIsNotWritten)
{
	Vehicle vehicle;
	vehicle.altitude = static_cast<Vehicle::Altitude>(5);
	LogCapture log;
	EXPECT_EQ(written(vehicle, Vehicle{}), "<v/>");
	EXPECT_TRUE(log.contains(LogLevel::Error, "Invalid enum value for enum Vantorel::Vehicle::Altitude: 5"));
}

TEST(VehicleSchema, UnknownAltitudeNameFailsTheRead)
{
	Vehicle vehicle;
	MemoryArchive archive;
	ASSERT_TRUE(archive.parse("v.xml", "<v><altitude>Orbit</altitude></v>"));
	EXPECT_THROW(serializeIn(nullptr, archive.getRoot("", "v"), vehicle), SerializationException);
	EXPECT_EQ(vehicle.altitude, Vehicle::Altitude::Standard);
}

TEST(VehicleSchema, DirectionsAreWrittenByTheirCompassNames)
{
	const std::pair<int, const char *> cases[] = {{0, "N"}, {2, "NE"}, {3, "NEE"}, {5, "SEE"}, {11, "SWW"}, {15, "NNW"}};
	for (const auto &[value, name] : cases)
	{
		Vehicle vehicle;
		vehicle.direction = static_cast<VehicleType::Direction>(value);
		Vehicle reference;
		reference.direction = static_cast<VehicleType::Direction>((value + 1) % 16);
		EXPECT_EQ(written(vehicle, reference), std::string("<v><direction>") + name + "</direction></v>");
	}
}

// A mission with every member away from its default.

VehicleMission fullMission(int n)
{
	VehicleMission m;
	m.type = VehicleMission::MissionType::AttackVehicle;
	m.targetLocation = {n, n + 1, 2};
	m.allowTeleporter = true;
	m.reRouteAttempts = n + 3;
	m.pickNearest = true;
	m.patrolHome = true;
	m.pickedNearest = true;
	m.targetBuilding = "BUILDING_" + std::to_string(n);
	m.targetVehicle = "VEHICLE_" + std::to_string(n);
	m.targets = {StateRef<Vehicle>(nullptr, "VEHICLE_A"), StateRef<Vehicle>(nullptr, "VEHICLE_B")};
	m.timeToSnooze = 144u * n;
	m.missionCounter = 7u + n;
	m.currentPlannedPath = {{1, 2, 3}, {n, 0, 1}};
	m.subvert = true;
	m.attackCrashed = true;
	m.cancelled = true;
	return m;
}

TEST(VehicleSchema, TwoMissionsRoundTripInOrderWithEveryMember)
{
	Vehicle vehicle;
	vehicle.missions = {fullMission(1), fullMission(2)};
	vehicle.missions.back().type = VehicleMission::MissionType::InvestigateBuilding;
	const sp<Vehicle> back = roundTrip(vehicle);
	ASSERT_EQ(back->missions.size(), 2u);
	EXPECT_TRUE(back->missions.front() == vehicle.missions.front());
	EXPECT_TRUE(back->missions.back() == vehicle.missions.back());
	EXPECT_EQ(back->missions.front().targetBuilding.id, "BUILDING_1");
	EXPECT_EQ(back->missions.back().type, VehicleMission::MissionType::InvestigateBuilding);
	EXPECT_TRUE(*back == vehicle);
}

TEST(VehicleSchema, FittedEquipmentRoundTripsAsSharedObjects)
{
	Vehicle vehicle;
	auto weapon = std::make_shared<VEquipment>();
	weapon->type = "VEQUIPMENTTYPE_LASER";
	weapon->equippedPosition = {2, 1};
	weapon->weaponState = VEquipment::WeaponState::Reloading;
	weapon->ammo = 40;
	vehicle.equipment = {weapon, std::make_shared<VEquipment>()};
	const sp<Vehicle> back = roundTrip(vehicle);
	ASSERT_EQ(back->equipment.size(), 2u);
	EXPECT_NE(back->equipment.front(), weapon);
	EXPECT_TRUE(*back->equipment.front() == *weapon);
	EXPECT_EQ(back->equipment.front()->weaponState, VEquipment::WeaponState::Reloading);
}

TEST(VehicleSchema, ReadReferencesAreBoundToTheLoadedState)
{
	GameState state;
	auto type = std::make_shared<VehicleType>();
	state.vehicle_types["VEHICLETYPE_HAWK"] = type;
	Vehicle vehicle;
	readInto("<v><type>VEHICLETYPE_HAWK</type></v>", vehicle, &state);
	EXPECT_EQ(vehicle.type.getSp(), type);
}

} // namespace
} // namespace Vantorel
