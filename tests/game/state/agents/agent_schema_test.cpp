/*
 * Checks how agent data becomes text as a difference from a reference object, and how such text is
 * laid over an existing object. Writing leaves out fields equal to the reference, and reading a
 * map patch leaves the entries it does not name alone. Enums travel by name, and an unknown name
 * ends the read with a SerializationException. The written-out tests share no state, as each
 * builds its own AgentType.
 */
#include "framework/serialization/serialize.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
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

VANTOREL_PERTURBATION_TEST(AgentSchemaTest, AgentType)
VANTOREL_PERTURBATION_TEST(AgentSchemaTest, AgentStats)
VANTOREL_PERTURBATION_TEST(AgentSchemaTest, AgentPicture)
VANTOREL_PERTURBATION_TEST(AgentSchemaTest, AgentBodyType)
VANTOREL_PERTURBATION_TEST(AgentSchemaTest, AgentEquipmentLayout)
VANTOREL_PERTURBATION_TEST(AgentSchemaTest, EquipmentLayoutCell)
VANTOREL_PERTURBATION_TEST(AgentSchemaTest, AgentGenerator)
VANTOREL_PERTURBATION_TEST(AgentSchemaTest, Agent)
VANTOREL_PERTURBATION_TEST(AgentSchemaTest, AgentMission)

TEST(AgentSchemaTest, AgentTypeWritesOnlyWhatDiffersFromTheDefault)
{
	const AgentType reference;
	AgentType type;
	EXPECT_EQ(writeAgainst(type, reference), "<object/>");
	// Soldier is also the default role, so assigning it leaves no difference: values are compared,
	// not whether a field was set.
	type.role = AgentType::Role::Soldier;
	EXPECT_EQ(writeAgainst(type, reference), "<object/>");
	type.role = AgentType::Role::Engineer;
	type.aiType = AIType::Berserk;
	// The whole string is compared, so the order of the fields counts too: role comes before
	// aiType.
	EXPECT_EQ(writeAgainst(type, reference), "<object><role>Engineer</role><aiType>Berserk</aiType></object>");
}

TEST(AgentSchemaTest, AGenderChancePatchUpdatesOneEntryAndKeepsTheOthers)
{
	AgentType type;
	type.gender_chance = {{AgentType::Gender::Male, 0.25f}, {AgentType::Gender::Female, 0.75f}};
	// Male goes from 0.25 to 0.5 while Female stays 0.75; the sum of 1.25 shows that nothing is
	// rescaled. These fractions are exact in binary, so comparing the maps with == is reliable.
	readOver("<object><gender_chance><entry><key>Male</key><value>0.5</value></entry></gender_chance></object>", type);
	const std::map<AgentType::Gender, float> expected = {{AgentType::Gender::Male, 0.5f},
	                                                     {AgentType::Gender::Female, 0.75f}};
	EXPECT_EQ(type.gender_chance, expected);
}

TEST(AgentSchemaTest, UnknownEnumNamesFailTheRead)
{
	struct Case
	{
		std::string text;
		std::string message;
	};
	// The last case puts the bad name in a map key, where enum names are checked as well.
	const std::vector<Case> cases = {
	    {"<object><role>Pilot</role></object>", "Invalid enum value for enum Vantorel::AgentType::Role: \"Pilot\""},
	    {"<object><aiType>Sleepy</aiType></object>", "Invalid enum value for enum Vantorel::AIType: \"Sleepy\""},
	    {"<object><armor><entry><key>Tail</key><value>3</value></entry></armor></object>",
	     "Invalid enum value for enum Vantorel::BodyPart: \"Tail\""},
	};
	for (const auto &c : cases)
	{
		AgentType type;
		try
		{
			readOver(c.text, type);
			// Reached only when the read did not throw; the failure is non-fatal, so the remaining
			// cases still run.
			ADD_FAILURE() << "no exception for " << c.text;
		}
		catch (const SerializationException &e)
		{
			// A substring search lets the exception carry further text around the expected
			// message.
			EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
		}
	}
}

} // namespace
} // namespace Vantorel
