/*
 * Pins the stored form of the city's classes, so that a change to a class or its member list shows
 * up as changed text. Values are written against a reference object, which leaves out whatever
 * equals the reference, and are read over an object that already holds the reference's content. A
 * typed suite runs one round trip per class, and the edge tests then spell out exact text for
 * defaults, enums, nested objects, removed entries and separate documents. The helpers work on
 * strings, while tests about several documents or element order use a MemoryArchive.
 */
#include "framework/serialization/serialize.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/cargo.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/codexium.h"
#include "game/state/city/doodad.h"
#include "game/state/city/economy.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/projectile.h"
#include "game/state/city/research.h"
#include "game/state/city/scenery.h"
#include "game/state/city/ufo.h"
#include "game/state/gamestate.h"
#include "game/state/support/memory_archive.h"
#include "game/state/support/perturbation.h"
#include "game/state/support/schema_text.h"
#include "game/state/support/stored_codecs.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::MemoryArchive;

// An empty fixture, present because a typed suite needs a class template to instantiate once for
// each listed type.
template <typename T> class CitySchemaTest : public ::testing::Test
{
};
using CityClasses =
    ::testing::Types<Organisation, Organisation::RecurringMission, Organisation::MissionPattern,
                     Organisation::RaidMission, OrganisationRaid, City, Building, BuildingFunction, Scenery,
                     SceneryTileType, RoadSegment, Doodad, DoodadType, DoodadFrame, CityCommonImageList,
                     CityCommonSampleList, Base, BaseLayout, Facility, FacilityType, Lab, ResearchTopic,
                     TopicDependencies, ResearchDependency, ItemRequirements, ResearchBook, MarketEntry, Cargo,
                     UFOGrowth, UFOIncursion, UFOMissionPreference, CodexiumCategory, CodexiumEntry>;
// A serialized class gets the round trip below by being added to this list; a class that is left
// out is not covered by it.
TYPED_TEST_SUITE(CitySchemaTest, CityClasses);

TYPED_TEST(CitySchemaTest, EveryMemberRoundTrips) { TestSupport::expectPerturbationRoundTrip<TypeParam>(); }

using TestSupport::readOver;
using TestSupport::writeAgainst;

// The reference is a newly made T, so the text shows exactly what sets the value apart from a
// default object. T has to be default constructible.
template <typename T> std::string writeAgainstDefault(const T &value) { return writeAgainst(value, T{}); }

// Omission depends on the value and not on whether a member was assigned: writing 1 into a member
// whose default is 1 leaves the object empty. The reverse also holds, so a tech level of 0 has to
// be written, or reading would bring back 1.
TEST(CitySchemaEdgeTest, OrganisationWritesOnlyWhatDiffersFromItsDefaults)
{
	Organisation organisation;
	EXPECT_EQ(writeAgainstDefault(organisation), "<object/>");
	organisation.tech_level = 1;
	organisation.average_guards = 1;
	EXPECT_EQ(writeAgainstDefault(organisation), "<object/>") << "1 is the default";
	organisation.tech_level = 0;
	organisation.balance = -20;
	// The balance comes first although it was assigned last, so the order comes from the class's
	// member list.
	EXPECT_EQ(writeAgainstDefault(organisation), "<object><balance>-20</balance><tech_level>0</tech_level></object>");
}

// A nested object equal to its default must leave no element behind, not even an empty one. With
// time 0 the whole mission is default, yet its entry remains as an empty element, because the list
// still has one mission in it.
TEST(CitySchemaEdgeTest, RecurringMissionWithTheDefaultPatternWritesOnlyItsTime)
{
	struct Case
	{
		uint64_t time;
		const char *entry;
	};
	const Case cases[] = {{5, "<entry><time>5</time></entry>"}, {0, "<entry/>"}};
	for (const auto &c : cases)
	{
		Organisation::RecurringMission mission;
		mission.time = c.time;
		Organisation organisation;
		// The reference needs no state here, since only its identifier is written as the key.
		organisation.recurring_missions[StateRef<City>(nullptr, UString("CITYMAP_ONE"))] = {mission};
		const std::string text = writeAgainstDefault(organisation);
		EXPECT_NE(text.find(c.entry), std::string::npos) << text;
		EXPECT_EQ(text.find("pattern"), std::string::npos) << text;

		Organisation readBack;
		readOver(text, readBack);
		EXPECT_TRUE(readBack == organisation) << text;
	}
	Organisation::RecurringMission changed;
	// Inside the pattern the same rule applies again: two changed members are written and the
	// others are left out.
	changed.pattern.maxAmount = 3;
	changed.pattern.relation = {Organisation::Relation::Hostile};
	EXPECT_EQ(writeAgainstDefault(changed),
	          "<object><pattern><maxAmount>3</maxAmount><relation><entry>Hostile</entry></relation></pattern></object>");
}

// Loot is keyed by an enum stored by name. A name the enum lacks has to stop the read with an
// exception that quotes the bad text, so that the entry is not silently dropped or filed under
// another priority.
TEST(CitySchemaEdgeTest, LootUnderAnUnknownPriorityFailsTheRead)
{
	Organisation organisation;
	try
	{
		readOver("<object><loot><entry><key>D</key><value><entry>AEQUIPMENTTYPE_X</entry></value></entry></loot></object>",
		         organisation);
		// Reached only when no exception was thrown. FAIL records the failure and leaves the test,
		// so the catch block is not entered.
		FAIL() << "the read went through";
	}
	catch (const SerializationException &e)
	{
		EXPECT_NE(std::string(e.what()).find("Invalid enum value for enum Vantorel::Organisation::LootPriority: \"D\""),
		          std::string::npos)
		    << e.what();
	}
	// A fresh object keeps this read apart from anything the failed one may have left behind.
	Organisation good;
	readOver("<object><loot><entry><key>C</key><value><entry>AEQUIPMENTTYPE_X</entry></value></entry></loot></object>",
	         good);
	// Both sizes are asserted before element 0 is used. Indexing the map with an absent key would
	// create an empty vector, and the second assertion stops there.
	ASSERT_EQ(good.loot.size(), 1u);
	ASSERT_EQ(good.loot[Organisation::LootPriority::C].size(), 1u);
	EXPECT_EQ(good.loot[Organisation::LootPriority::C][0].id, "AEQUIPMENTTYPE_X");
}

// The digits are a string of flags and not a number: 011 must keep its leading zero and give three
// elements, the first of them false.
TEST(CitySchemaEdgeTest, FlagVectorsAreWrittenAsOneDigitPerElement)
{
	RoadSegment segment;
	segment.tileIntact = {true, false, true};
	EXPECT_EQ(writeAgainstDefault(segment), "<object><tileIntact>101</tileIntact></object>");
	RoadSegment readBack;
	readOver("<object><tileIntact>011</tileIntact></object>", readBack);
	EXPECT_EQ(readBack.tileIntact, (std::vector<bool>{false, true, true}));
}

TEST(CitySchemaEdgeTest, DefaultValuesGiveNoElement)
{
	SceneryTileType tile;
	tile.minimap_colour = Colour(0, 0, 0, 255);
	EXPECT_EQ(writeAgainstDefault(tile), "<object/>");
	// Only the alpha value differs from the default, 0 against 255, and that is enough for the
	// colour to be written.
	tile.minimap_colour = Colour(0, 0, 0, 0);
	EXPECT_NE(writeAgainstDefault(tile).find("minimap_colour"), std::string::npos);

	FacilityType facility;
	facility.size = 1;
	EXPECT_EQ(writeAgainstDefault(facility), "<object/>");
	facility.size = 2;
	EXPECT_EQ(writeAgainstDefault(facility), "<object><size>2</size></object>");

	Cargo agents;
	agents.type = Cargo::Type::Agent;
	EXPECT_EQ(writeAgainstDefault(agents), "<object/>");
}

// Since the name is the stored form, renaming an enumerator changes saved text, while moving it
// within its enum does not affect the strings expected here.
TEST(CitySchemaEdgeTest, EnumMembersAreWrittenByName)
{
	ResearchDependency dependency;
	dependency.type = ResearchDependency::Type::All;
	EXPECT_EQ(writeAgainstDefault(dependency), "<object><type>All</type></object>");

	ResearchTopic topic;
	topic.type = ResearchTopic::Type::Engineering;
	topic.item_type = ResearchTopic::ItemType::Craft;
	EXPECT_EQ(writeAgainstDefault(topic), "<object><type>Engineering</type><item_type>Craft</item_type></object>");

	Cargo cargo;
	cargo.type = Cargo::Type::Bio;
	EXPECT_EQ(writeAgainstDefault(cargo), "<object><type>Bio</type></object>");

	UFOMissionPreference preference;
	preference.missionList = {UFOIncursion::PrimaryMission::Overspawn, UFOIncursion::PrimaryMission::Infiltration};
	UFOMissionPreference readBack;
	// The mission list is checked by reading it back, which also covers the order of its two
	// entries.
	readOver(writeAgainstDefault(preference), readBack);
	EXPECT_EQ(readBack.missionList, preference.missionList);
}

// A pair is an exception to leaving out empty values: its first half appears even when it is an
// empty string. Either spelling of an empty element is accepted.
TEST(CitySchemaEdgeTest, VehicleListPairsWriteTheirFirstEvenWhenEmpty)
{
	UFOGrowth growth;
	growth.vehicleTypeList = {{"", 3}};
	const std::string text = writeAgainstDefault(growth);
	EXPECT_TRUE(text.find("<first/>") != std::string::npos || text.find("<first></first>") != std::string::npos)
	    << text;
	UFOGrowth readBack;
	readOver(text, readBack);
	EXPECT_EQ(readBack.vehicleTypeList, growth.vehicleTypeList);
}

// Large members of a city go to documents of their own. The main document then holds just a link
// for each section that changed, and sections equal to the reference produce neither a link nor a
// document.
TEST(CitySchemaEdgeTest, CityWithOneChangedSceneryPartWritesOnlyTheScenerySection)
{
	City reference;
	auto part = std::make_shared<Scenery>();
	part->type = UString("CITYTILE_ROAD");
	reference.scenery = {part};
	City city;
	// Has to be a separate copy. If both cities shared one part, setting damaged would change the
	// reference too and there would be no difference to write.
	auto changed = std::make_shared<Scenery>(*part);
	changed->damaged = true;
	city.scenery = {changed};

	MemoryArchive archive;
	serializeOut(archive.newRoot("", "city"), city, reference);
	const auto *root = archive.document("city.xml");
	ASSERT_NE(root, nullptr);
	ASSERT_EQ(root->children.size(), 1u) << archive.print("city.xml");
	EXPECT_EQ(root->children[0]->attribute("href"), "scenery.xml") << archive.print("city.xml");
	EXPECT_EQ(archive.documentPaths(), (std::vector<UString>{"city.xml", "city/scenery.xml"}));

	City readBack;
	// Starts from a copy of what the document was written against, because the document holds a
	// change and not the whole part.
	readBack.scenery = {std::make_shared<Scenery>(*part)};
	serializeIn(nullptr, archive.getRoot("", "city"), readBack);
	ASSERT_EQ(readBack.scenery.size(), 1u);
	EXPECT_TRUE(readBack.scenery[0]->damaged);
	EXPECT_EQ(readBack.scenery[0]->type.id, "CITYTILE_ROAD");
}

// A member absent from the text keeps what the object held before the read, which for a new
// building is the -1 position.
TEST(CitySchemaEdgeTest, BuildingReadWithoutCrewQuartersKeepsNoPosition)
{
	Building building;
	readOver("<object><name>Tower</name><pendingInvestigatorCount>2</pendingInvestigatorCount></object>", building);
	EXPECT_EQ(building.name, "Tower");
	EXPECT_EQ(building.pendingInvestigatorCount, 2);
	EXPECT_EQ(building.crewQuarters, Vec3<int>(-1, -1, -1));
	EXPECT_FALSE(building == Building{});

	Building placed;
	// {0,0,0} is a real place and differs from -1 on each axis, so all three coordinates are
	// written.
	placed.crewQuarters = {0, 0, 0};
	EXPECT_EQ(writeAgainstDefault(placed), "<object><crewQuarters><x>0</x><y>0</y><z>0</z></crewQuarters></object>");
	Building empty;
	readOver("<object/>", empty);
	EXPECT_TRUE(empty == Building{}) << "a building read from an empty entry equals a new one";
}

// The members are assigned in an order unlike the expected one, which shows that the output
// follows the stored order of the class.
TEST(CitySchemaEdgeTest, BuildingWritesItsMembersInStoredOrder)
{
	Building building;
	building.pendingInvestigatorCount = 1;
	building.victory = true;
	building.timeOfLastAttackEvent = 9;
	building.detected = true;
	building.crewQuarters = {1, 2, 3};
	building.current_crew[StateRef<AgentType>(nullptr, UString("AGENTTYPE_GUARD"))] = 4;
	building.currentAgents.insert(StateRef<Agent>(nullptr, UString("AGENT_1")));
	MemoryArchive archive;
	serializeOut(archive.newRoot("", "object"), building, Building{});
	std::vector<UString> names;
	for (const auto &child : archive.document("object.xml")->children)
		names.push_back(child->name);
	EXPECT_EQ(names, (std::vector<UString>{"current_crew", "crewQuarters", "currentAgents", "detected",
	                                       "timeOfLastAttackEvent", "victory", "pendingInvestigatorCount"}));
}

// The prices are stored as a patch on the starting economy. Entry B carries only its new current
// price, and the removal of A has to be carried as well. Reading the patch over the same economy
// drops A, keeps B's base price of 200 and sets its current price to 150.
TEST(CitySchemaEdgeTest, MarketEntriesPatchOnlyTheirChangedPrices)
{
	std::map<UString, MarketEntry> economy;
	economy["AEQUIPMENTTYPE_A"].basePrice = 100;
	economy["AEQUIPMENTTYPE_B"].basePrice = 200;
	std::map<UString, MarketEntry> saved = economy;
	saved["AEQUIPMENTTYPE_B"].currentPrice = 150;
	saved.erase("AEQUIPMENTTYPE_A");
	const std::string text = writeAgainst(saved, economy);
	EXPECT_NE(text.find("<currentPrice>150</currentPrice>"), std::string::npos) << text;
	EXPECT_EQ(text.find("basePrice"), std::string::npos) << text;

	readOver(text, economy);
	ASSERT_EQ(economy.size(), 1u) << text;
	EXPECT_EQ(economy["AEQUIPMENTTYPE_B"].basePrice, 200);
	EXPECT_EQ(economy["AEQUIPMENTTYPE_B"].currentPrice, 150);
}

// The city keeps its shots in flight in a flat vector in the order they were made; their stored
// form is that of the ordered set they were kept in before, byte for byte, and reads back in the
// same order.
TEST(CitySchemaEdgeTest, ShotsInFlightAreStoredAsTheirOrderedSetWasByteForByte)
{
	std::vector<sp<Projectile>> made;
	for (int i = 0; i < 5; i++)
	{
		auto shot = std::make_shared<Projectile>();
		shot->position = {1.0f + static_cast<float>(i), 2.5f, 3.0f};
		// The damage doubles as the shot's number in the order of making, 0 to 40 in steps of 10,
		// and is used for that after reading back.
		shot->damage = 10 * i;
		shot->spritePositions = {shot->position, shot->position - Vec3<float>{0.25f, 0, 0}};
		made.push_back(shot);
	}
	CreationOrderedSet<Projectile> ordered;
	City city;
	// Inserted out of the order they were made.
	for (int i : {3, 0, 4, 1, 2})
	{
		ordered.insert(made[i]);
		city.projectiles.insert(made[i]);
	}
	// Both containers sort by the order of creation, so inserting 3, 0, 4, 1, 2 still has to give
	// 0 to 4.
	ASSERT_TRUE(std::equal(city.projectiles.begin(), city.projectiles.end(), made.begin(), made.end()));

	const std::string fromSet = writeAgainst(ordered, CreationOrderedSet<Projectile>{});
	EXPECT_EQ(writeAgainst(city.projectiles, CreationOrderedFlatSet<Projectile>{}), fromSet);
	// Repeats the comparison with a reference that already holds the first shot, so that the form
	// of a partial change agrees as well as that of a full list.
	CreationOrderedSet<Projectile> oneBefore{made[0]};
	CreationOrderedFlatSet<Projectile> flatOneBefore;
	flatOneBefore.insert(made[0]);
	EXPECT_EQ(writeAgainst(city.projectiles, flatOneBefore), writeAgainst(ordered, oneBefore));

	// The city's own document of its shots holds the same entries.
	MemoryArchive archive;
	serializeOut(archive.newRoot("", "city"), city, City{});
	ASSERT_NE(archive.document("city/projectiles.xml"), nullptr) << archive.print("city.xml");
	const std::string section = archive.print("city/projectiles.xml");
	// Cuts from the start of the first entry to the end of the last one; 8 is the length of the
	// closing tag "</entry>". The surrounding root element is dropped because the two documents
	// need not share it.
	const std::string entries = fromSet.substr(fromSet.find("<entry>"), fromSet.rfind("</entry>") + 8 - fromSet.find("<entry>"));
	EXPECT_NE(section.find(entries), std::string::npos) << section << "\n" << fromSet;

	// Read back, both keep the shots in the order of the text, and write it again unchanged.
	City readBack;
	serializeIn(nullptr, archive.getRoot("", "city"), readBack);
	CreationOrderedSet<Projectile> orderedBack;
	readOver(fromSet, orderedBack);
	ASSERT_EQ(readBack.projectiles.size(), made.size());
	ASSERT_EQ(orderedBack.size(), made.size());
	// Walks the second container in step with the loop. The sizes were asserted equal above, so it
	// cannot run past the end.
	auto other = orderedBack.begin();
	int i = 0;
	for (const auto &shot : readBack.projectiles)
	{
		EXPECT_EQ(shot->damage, 10 * i) << i;
		EXPECT_EQ((*other)->damage, 10 * i) << i;
		++other;
		i++;
	}
	EXPECT_EQ(writeAgainst(readBack.projectiles, CreationOrderedFlatSet<Projectile>{}), fromSet);
	EXPECT_EQ(writeAgainst(orderedBack, CreationOrderedSet<Projectile>{}), fromSet);
}

} // namespace
} // namespace Vantorel
