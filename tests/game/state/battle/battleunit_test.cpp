// A battle unit's size and height come from its agent's body type, reached through references.
#include "game/state/battle/battleunit.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/aequipment.h"
#include "support/battleunit_world.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <memory>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;

class BattleUnitBodyTest : public ::testing::Test
{
  protected:
	GameState state;
	std::shared_ptr<AgentBodyType> body = std::make_shared<AgentBodyType>();
	BattleUnit unit;

	void SetUp() override
	{
		body->large = true;
		body->height = {{BodyState::Standing, 40}, {BodyState::Kneeling, 28}};
		state.agent_body_types["AGENTBODYTYPE_BIG"] = body;
		auto type = std::make_shared<AgentType>();
		type->bodyType = StateRef<AgentBodyType>(&state, UString("AGENTBODYTYPE_BIG"));
		state.agent_types["AGENTTYPE_BIG"] = type;
		auto agent = std::make_shared<Agent>();
		agent->type = StateRef<AgentType>(&state, UString("AGENTTYPE_BIG"));
		state.agents["AGENT_1"] = agent;
		unit.id = "BATTLEUNIT_1";
		unit.agent = StateRef<Agent>(&state, UString("AGENT_1"));
	}
};

TEST_F(BattleUnitBodyTest, SizeAndHeightFollowTheBodyTypeOfTheAgentsType)
{
	LogCapture log;
	EXPECT_TRUE(unit.isLarge());
	EXPECT_EQ(unit.getCurrentHeight(), 40);
	unit.current_body_state = BodyState::Kneeling;
	EXPECT_EQ(unit.getCurrentHeight(), 28);
	body->large = false;
	EXPECT_FALSE(unit.isLarge());
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(BattleUnitBodyTest, MissingHeightOrBrokenChainGivesZeroWithAnError)
{
	unit.current_body_state = BodyState::Prone;
	{
		LogCapture log;
		EXPECT_EQ(unit.getCurrentHeight(), 0);
		EXPECT_TRUE(log.contains(LogLevel::Error,
		                         "The body type of battle unit \"BATTLEUNIT_1\" has no height for body state " +
		                             std::to_string(static_cast<int>(BodyState::Prone))));
	}
	// An agent whose type is not in the state.
	auto stray = std::make_shared<Agent>();
	stray->type = StateRef<AgentType>(&state, UString("AGENTTYPE_GONE"));
	state.agents["AGENT_2"] = stray;
	BattleUnit orphan;
	orphan.id = "BATTLEUNIT_2";
	orphan.agent = StateRef<Agent>(&state, UString("AGENT_2"));
	LogCapture log;
	EXPECT_FALSE(orphan.isLarge());
	EXPECT_EQ(orphan.getCurrentHeight(), 0);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Battle unit \"BATTLEUNIT_2\" has no body type to take its height from"));
	EXPECT_FALSE(BattleUnit{}.isLarge());
}

// A unit that goes (its battle torn down) leaves its agent and the agent's items no longer
// pointing at it, also when its agent reference was never followed (as in a battle just loaded);
// an agent that went on to another unit keeps that one.
TEST(BattleUnitGoes, ItsAgentAndItsItemsNoLongerPointAtIt)
{
	for (const bool followed : {true, false})
	{
		TestSupport::BattleUnitWorld world;
		auto unit = world.addUnit({1, 1, 0});
		auto other = world.addUnit({3, 1, 0});
		auto item = world.giveItem(*unit, world.addItemType(AEquipmentType::Type::Weapon));
		const UString agentId = unit->agent.id;
		auto agent = world.state.agents[agentId];
		unit->agent = StateRef<Agent>(&world.state, agentId);
		if (followed)
			ASSERT_TRUE(unit->agent);
		auto otherAgent = world.state.agents[other->agent.id];
		otherAgent->unit = StateRef<BattleUnit>(&world.state, other->id);
		unit->destroy();
		EXPECT_TRUE(agent->unit.id.empty()) << followed;
		EXPECT_TRUE(item->ownerUnit.id.empty()) << followed;
		EXPECT_TRUE(unit->agent.id.empty()) << followed;
		EXPECT_EQ(otherAgent->unit.id, other->id) << followed;
	}
}

} // namespace
} // namespace Vantorel
