#include "game/state/battle/battlemap.h"
#include "game/state/city/codexium.h"
#include "game/state/city/doodad.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/support/perturbation.h"
#include "game/state/vehicles/schema_helpers.h"
#include <gtest/gtest.h>
#include <string>

namespace Vantorel
{
namespace
{

using namespace SchemaTest;

VANTOREL_PERTURBATION_TEST(VehicleSchema, VehicleType)

VANTOREL_PERTURBATION_TEST(VehicleSchema, VEquipmentType)

VANTOREL_PERTURBATION_TEST(VehicleSchema, VAmmoType)

TEST(VehicleRulesSchema, BurstStaysOneForANewObjectAndKeepsTheLoadedValue)
{
	StateRefMap<VEquipmentType> equipment;
	auto loaded = std::make_shared<VEquipmentType>();
	loaded->burst = 4;
	equipment["VEQUIPMENTTYPE_OLD"] = loaded;
	readInto("<v>" + entry("VEQUIPMENTTYPE_NEW", "<name>Cannon</name>") +
	             entry("VEQUIPMENTTYPE_OLD", "<name>Laser</name>") + "</v>",
	         equipment);
	ASSERT_EQ(equipment.size(), 2u);
	EXPECT_EQ(equipment["VEQUIPMENTTYPE_NEW"]->burst, 1);
	EXPECT_EQ(equipment["VEQUIPMENTTYPE_NEW"]->type, EquipmentSlotType::VehicleGeneral);
	EXPECT_EQ(equipment["VEQUIPMENTTYPE_NEW"]->name, "Cannon");
	EXPECT_EQ(equipment["VEQUIPMENTTYPE_OLD"], loaded);
	EXPECT_EQ(loaded->burst, 4);
	EXPECT_EQ(loaded->name, "Laser");
}

TEST(VehicleRulesSchema, VehicleTypeWithoutTypeIsFlying)
{
	StateRefMap<VehicleType> types;
	readInto("<v>" + entry("VEHICLETYPE_A", "<name>Hawk</name>") + "</v>", types);
	ASSERT_EQ(types.size(), 1u);
	EXPECT_EQ(types["VEHICLETYPE_A"]->type, VehicleType::Type::Flying);
	EXPECT_FALSE(types["VEHICLETYPE_A"]->isGround());
}

TEST(VehicleRulesSchema, InitialEquipmentKeepsSlotAndTypeTogetherAndAPatchAppends)
{
	VehicleType type;
	type.initial_equipment_list = {{{0, 0}, StateRef<VEquipmentType>(nullptr, "VEQUIPMENTTYPE_ENGINE")}};
	const std::string text = written(type, VehicleType{});
	EXPECT_NE(text.find("<entry><first><x>0</x><y>0</y></first><second>VEQUIPMENTTYPE_ENGINE</second></entry>"),
	          std::string::npos)
	    << text;
	readInto("<v><initial_equipment_list><entry><first><x>3</x><y>1</y></first><second>VEQUIPMENTTYPE_GUN</second>"
	         "</entry></initial_equipment_list></v>",
	         type);
	ASSERT_EQ(type.initial_equipment_list.size(), 2u);
	EXPECT_EQ(type.initial_equipment_list.back().first, Vec2<int>(3, 1));
	EXPECT_EQ(type.initial_equipment_list.back().second.id, "VEQUIPMENTTYPE_GUN");
	EXPECT_EQ(type.initial_equipment_list.front().second.id, "VEQUIPMENTTYPE_ENGINE");
}

TEST(VehicleRulesSchema, ArmourIsKeyedBySideName)
{
	VehicleType type;
	type.armour[VehicleType::ArmourDirection::Rear] = 2.5f;
	const std::string text = written(type, VehicleType{});
	EXPECT_NE(text.find("<armour><entry><key>Rear</key><value>"), std::string::npos) << text;
	const sp<VehicleType> back = roundTrip(type);
	EXPECT_EQ(back->armour.at(VehicleType::ArmourDirection::Rear), 2.5f);
}

} // namespace
} // namespace Vantorel
