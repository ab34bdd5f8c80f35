// The skirmish screen's decisions: slider labels, armour sets and where OK leads.
#include "game/ui/skirmish/skirmish.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Vantorel
{
namespace
{

// The labels have to agree with skirmishArmorSet: 2 reads MEGAPOL+MB because its set is the first
// one with the MARSEC body piece, and 4 is the last set changed in the same way. Outside 0 to 5
// the nearest end answers, so -1 reads as 0 does and 99 as 5 does.
TEST(SkirmishDecisions, ArmorLabelsByValueWithTheEndsForValuesOutside)
{
	const std::vector<std::pair<int, std::string>> cases = {
	    {0, "NONE"},    {1, "MEGAPOL"}, {2, "MEGAPOL+MB"}, {3, "MARSEC"},   {4, "Ordaxis+MB"},
	    {5, "Ordaxis"}, {-1, "NONE"},   {6, "Ordaxis"},    {99, "Ordaxis"},
	};
	for (const auto &[value, label] : cases)
		EXPECT_EQ(skirmishArmorLabel(value), label) << value;
}

// Only nought is put into words; from 1 on the label is the plain number.
TEST(SkirmishDecisions, TechLabelReadsNoAtZero)
{
	EXPECT_EQ(skirmishTechLabel(0), "NO");
	EXPECT_EQ(skirmishTechLabel(1), "1");
	EXPECT_EQ(skirmishTechLabel(5), "5");
}

TEST(SkirmishDecisions, ArmorSetsMixTheSeriesAsTheTableSays)
{
	// The pieces stand in the order helmet, body, left arm, right arm, legs. The fixture's
	// addArmour pairs them with body parts by index, so another order would put armour on the
	// wrong part. Outside 1 to 5 the set is empty and not the nearest one: 6 is labelled Ordaxis
	// but gives no pieces.
	const std::vector<std::pair<int, std::vector<std::string>>> cases = {
	    {1,
	     {"AEQUIPMENTTYPE_MEGAPOL_HELMET", "AEQUIPMENTTYPE_MEGAPOL_BODY_ARMOR", "AEQUIPMENTTYPE_MEGAPOL_LEFT_ARM_ARMOR",
	      "AEQUIPMENTTYPE_MEGAPOL_RIGHT_ARM_ARMOR", "AEQUIPMENTTYPE_MEGAPOL_LEG_ARMOR"}},
	    {2,
	     {"AEQUIPMENTTYPE_MEGAPOL_HELMET", "AEQUIPMENTTYPE_MARSEC_BODY_UNIT", "AEQUIPMENTTYPE_MEGAPOL_LEFT_ARM_ARMOR",
	      "AEQUIPMENTTYPE_MEGAPOL_RIGHT_ARM_ARMOR", "AEQUIPMENTTYPE_MEGAPOL_LEG_ARMOR"}},
	    {3,
	     {"AEQUIPMENTTYPE_MARSEC_HEAD_UNIT", "AEQUIPMENTTYPE_MARSEC_BODY_UNIT", "AEQUIPMENTTYPE_MARSEC_LEFT_ARM_UNIT",
	      "AEQUIPMENTTYPE_MARSEC_RIGHT_ARM_UNIT", "AEQUIPMENTTYPE_MARSEC_LEG_UNITS"}},
	    {4,
	     {"AEQUIPMENTTYPE_ORDAXIS_HEAD_SHIELD", "AEQUIPMENTTYPE_MARSEC_BODY_UNIT",
	      "AEQUIPMENTTYPE_ORDAXIS_LEFT_ARM_SHIELD", "AEQUIPMENTTYPE_ORDAXIS_RIGHT_ARM_SHIELD",
	      "AEQUIPMENTTYPE_ORDAXIS_LEG_SHIELDS"}},
	    {5,
	     {"AEQUIPMENTTYPE_ORDAXIS_HEAD_SHIELD", "AEQUIPMENTTYPE_ORDAXIS_BODY_SHIELD",
	      "AEQUIPMENTTYPE_ORDAXIS_LEFT_ARM_SHIELD", "AEQUIPMENTTYPE_ORDAXIS_RIGHT_ARM_SHIELD",
	      "AEQUIPMENTTYPE_ORDAXIS_LEG_SHIELDS"}},
	    {0, {}},
	    {-3, {}},
	    {6, {}},
	};
	for (const auto &[value, ids] : cases)
	{
		const auto set = skirmishArmorSet(value);
		// The sizes must agree before the loop below, which indexes the set by the expected count.
		ASSERT_EQ(set.size(), ids.size()) << value;
		for (size_t i = 0; i < ids.size(); i++)
			EXPECT_EQ(set[i], ids[i]) << value << " piece " << i;
	}
}

TEST(SkirmishDecisions, OkLeadsToTheMapListTheForceDialogOrTheStart)
{
	using S = SkirmishStart;
	// The flags stand in the order of skirmishStartFor's parameters, and the text names the case
	// when it fails.
	struct Case
	{
		bool base, building, alien, vehicle, customise, raid;
		S expected;
		const char *what;
	};
	// No location comes before both boxes, a base goes to the force dialog with or without a raid,
	// and the customise box outweighs the raid box. With customise off, an alien building or a UFO
	// starts directly, while a human building starts only when raided.
	const Case cases[] = {
	    {false, false, false, false, false, false, S::ChooseMap, "no location"},
	    {false, false, false, false, true, true, S::ChooseMap, "no location, both boxes"},
	    {true, false, false, false, false, false, S::CustomiseForces, "a base always customises"},
	    {true, false, false, false, false, true, S::CustomiseForces, "a base, raid checked"},
	    {false, true, true, false, false, false, S::Start, "alien building"},
	    {false, true, true, false, false, true, S::Start, "alien building raided"},
	    {false, true, true, false, true, false, S::CustomiseForces, "alien building, customise"},
	    {false, true, false, false, false, false, S::CustomiseForces, "human building"},
	    {false, true, false, false, false, true, S::Start, "human building raided"},
	    {false, true, false, false, true, true, S::CustomiseForces, "human building raided, customise"},
	    {false, false, false, true, false, false, S::Start, "UFO"},
	    {false, false, false, true, true, false, S::CustomiseForces, "UFO, customise"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(skirmishStartFor(c.base, c.building, c.alien, c.vehicle, c.customise, c.raid), c.expected) << c.what;
}

} // namespace
} // namespace Vantorel
