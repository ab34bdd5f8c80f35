/*
 * Checks how equipment records are written to XML text and read back: writeAgainst emits the
 * fields in which a record differs from a reference, and readOver applies text on top of a record
 * that already holds values. Seven record types go through the shared perturbation macro, and the
 * tests after it pin defaults, nested lists and list replacement.
 */
#include "game/state/equipmenttemplate.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/equipmentset.h"
#include "game/state/support/perturbation.h"
#include "game/state/support/schema_text.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::readOver;
using TestSupport::writeAgainst;

VANTOREL_PERTURBATION_TEST(AgentEquipmentSchemaTest, AEquipmentType)
VANTOREL_PERTURBATION_TEST(AgentEquipmentSchemaTest, AEquipment)
VANTOREL_PERTURBATION_TEST(AgentEquipmentSchemaTest, EquipmentSet)
VANTOREL_PERTURBATION_TEST(AgentEquipmentSchemaTest, EquipmentSetWeapon)
VANTOREL_PERTURBATION_TEST(AgentEquipmentSchemaTest, EquipmentSetGrenade)
VANTOREL_PERTURBATION_TEST(AgentEquipmentSchemaTest, EquipmentSetItemGroup)
VANTOREL_PERTURBATION_TEST(AgentEquipmentSchemaTest, EquipmentTemplateItem)

TEST(AgentEquipmentSchemaTest, ADefaultItemTypeIsLootWithBurstOneAndWritesNothing)
{
	const AEquipmentType reference;
	AEquipmentType type;
	EXPECT_EQ(type.type, AEquipmentType::Type::Loot);
	EXPECT_EQ(type.burst, 1);
	EXPECT_EQ(type.body_part, BodyPart::Body);
	EXPECT_EQ(type.trigger_type, TriggerType::None);
	// Assigning the defaults again must still give an empty object, so a field counts as changed
	// by its value and not by having been set. A burst of 0 differs from the default 1 and is
	// therefore written.
	type.type = AEquipmentType::Type::Loot;
	type.burst = 1;
	EXPECT_EQ(writeAgainst(type, reference), "<object/>");
	type.burst = 0;
	EXPECT_EQ(writeAgainst(type, reference), "<object><burst>0</burst></object>");
}

TEST(AgentEquipmentSchemaTest, AnItemGroupIsARecordHoldingItsEquipmentList)
{
	EquipmentSet set;
	EquipmentSetItemGroup group;
	// The references have a null state and carry just their ids, which is enough for writing,
	// reading and comparing here.
	group.equipment = {StateRef<AEquipmentType>(nullptr, UString("AEQUIPMENTTYPE_A")),
	                   StateRef<AEquipmentType>(nullptr, UString("AEQUIPMENTTYPE_B"))};
	set.equipment.push_back(group);
	const std::string text = writeAgainst(set, EquipmentSet());
	EXPECT_NE(text.find("<entry><equipment><entry>AEQUIPMENTTYPE_A</entry><entry>AEQUIPMENTTYPE_B</entry>"
	                    "</equipment></entry>"),
	          std::string::npos)
	    << text;

	EquipmentSet readBack;
	readOver(text, readBack);
	ASSERT_EQ(readBack.equipment.size(), 1u);
	EXPECT_EQ(readBack.equipment[0].equipment, group.equipment);
}

TEST(AgentEquipmentSchemaTest, AWeaponListMarkedForDeletionIsReplacedWhole)
{
	EquipmentSet set;
	set.weapons.push_back({StateRef<AEquipmentType>(nullptr, UString("AEQUIPMENTTYPE_OLD")), {}, 2});
	set.weapons.push_back({StateRef<AEquipmentType>(nullptr, UString("AEQUIPMENTTYPE_OLDER")), {}, 1});
	set.min_score = 5;
	readOver("<object><weapons op=\"delete\"><entry><weapon>AEQUIPMENTTYPE_NEW</weapon><clip_amount>4</clip_amount>"
	         "</entry></weapons></object>",
	         set);
	ASSERT_EQ(set.weapons.size(), 1u);
	EXPECT_EQ(set.weapons[0].weapon.id, "AEQUIPMENTTYPE_NEW");
	// The text names no clip, so the new row keeps the default empty id; min_score is absent too
	// and keeps its 5.
	EXPECT_EQ(set.weapons[0].clip.id, "");
	EXPECT_EQ(set.weapons[0].clip_amount, 4);
	EXPECT_EQ(set.min_score, 5);
}

} // namespace
} // namespace Vantorel
