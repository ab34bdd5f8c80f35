// Reinforcements of the location's owner on the battle unit test world: when the steps run,
// how many units one step brings and which spawner tiles it uses. Each unit brought is a new
// agent of the owner, so the steps are counted by the agents made.
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/city/organisation.h"
#include "support/battleunit_world.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;

class BattleReinforcementsTest : public ::testing::Test
{
  protected:
	BattleReinforcementsTest()
	{
		w.state.rng.seed(11);
		w.setHostile(true);
		w.state.player = w.us;
		w.battle->participants = {w.us, w.them};
		w.battle->locationOwner = w.them;
		// The world names its own agents AGENT_1, AGENT_2, ...: the generated ones start far above.
		w.state.objectIdCount["AGENT_"] = 100000;
		w.state.objectIdCount["BATTLEUNIT_"] = 100000;

		// A type the agent generator can make without name lists.
		auto guard = std::make_shared<AgentType>(*w.state.agent_types["AGENTTYPE_HUMAN"]);
		guard->playable = false;
		guard->inventory = false;
		guard->appearance_count = 1;
		guard->gender_chance = {{AgentType::Gender::Male, 1.0f}};
		guard->portraits[AgentType::Gender::Male][0] = {};
		w.state.agent_types["AGENTTYPE_GUARD"] = guard;
		w.them->guard_types_reinforcements = {StateRef<AgentType>(&w.state, UString("AGENTTYPE_GUARD"))};

		auto spawner = std::make_shared<BattleMapPartType>();
		spawner->reinforcementSpawner = true;
		w.state.battle_map_part_types["BATTLEMAPPART_SPAWNER"] = spawner;
		w.state.battle_map_part_types["BATTLEMAPPART_FLOOR"] = std::make_shared<BattleMapPartType>();
	}

	sp<BattleMapPart> addPart(Vec3<int> tile, const char *type = "BATTLEMAPPART_SPAWNER")
	{
		auto part = std::make_shared<BattleMapPart>();
		part->type = StateRef<BattleMapPartType>(&w.state, UString(type));
		part->position = Vec3<float>{tile} + Vec3<float>{0.5f, 0.5f, 0.0f};
		w.battle->map_parts.push_back(part);
		return part;
	}

	// Spawner tiles along the first rows of the map.
	void addSpawners(int count)
	{
		for (int i = 0; i < count; i++)
			addPart({i % 10, i / 10, 0});
	}

	// The agents of the location owner made since the start.
	size_t guardsMade() const
	{
		size_t n = 0;
		for (const auto &[id, agent] : w.state.agents)
			if (agent && agent->type.id == "AGENTTYPE_GUARD")
				n++;
		return n;
	}

	void fillSide(int count)
	{
		for (int i = 0; i < count; i++)
			w.addUnit({i % 10, 9 - (i / 10) % 3, 0}, w.them);
	}

	BattleUnitWorld w;
};

TEST_F(BattleReinforcementsTest, OneUpdateRunsEveryStepItsTicksCover)
{
	// 12 spawners: each step can place its full four.
	addSpawners(12);
	w.battle->reinforcementsInterval = 10;
	w.battle->ticksUntilNextReinforcement = 5;
	w.battle->update(w.state, 26);
	// 5 − 26 = −21: three steps of 10 bring it to 9.
	EXPECT_EQ(w.battle->ticksUntilNextReinforcement, 9);
	EXPECT_EQ(guardsMade(), 12u);
}

TEST_F(BattleReinforcementsTest, AHugeIntervalOrStepNeverWrapsTheCountdown)
{
	w.battle->reinforcementsInterval = std::numeric_limits<int>::max();
	w.battle->ticksUntilNextReinforcement = -std::numeric_limits<int>::max();
	w.battle->update(w.state, 4000000000u);
	// −(2³¹ − 1) − 4·10⁹ needs three intervals to come back above 0.
	const int64_t expected = -int64_t{std::numeric_limits<int>::max()} - 4000000000ll +
	                         3 * int64_t{std::numeric_limits<int>::max()};
	EXPECT_EQ(w.battle->ticksUntilNextReinforcement, expected);
}

TEST_F(BattleReinforcementsTest, NoIntervalNoReinforcementsInRealTime)
{
	addSpawners(4);
	w.battle->ticksUntilNextReinforcement = -100;
	w.battle->update(w.state, 50);
	EXPECT_EQ(w.battle->ticksUntilNextReinforcement, -100);
	EXPECT_EQ(guardsMade(), 0u);
}

TEST_F(BattleReinforcementsTest, AStepBringsAtMostFourAndFillsTheSideTo36)
{
	struct Case
	{
		int inPlay;
		int spawners;
		size_t placed;
	};
	for (const Case &c : {Case{0, 10, 4}, Case{34, 10, 2}, Case{36, 10, 0}, Case{0, 3, 3}, Case{0, 0, 0}})
	{
		w.battle->map_parts.clear();
		// The units of the earlier cases leave the battle (and their tiles).
		for (auto &[id, unit] : w.battle->units)
			if (!unit->retreated)
				unit->retreat(w.state);
		const size_t before = guardsMade();
		fillSide(c.inPlay);
		addSpawners(c.spawners);
		w.battle->spawnReinforcements(w.state);
		EXPECT_EQ(guardsMade() - before, c.placed) << c.inPlay << " in play, " << c.spawners << " spawners";
	}
}

TEST_F(BattleReinforcementsTest, DeadAndRetreatedUnitsAreNotInPlay)
{
	fillSide(36);
	int n = 0;
	for (auto &[id, unit] : w.battle->units)
	{
		if (n == 0)
			unit->retreated = true;
		if (n == 1)
			unit->agent->modified_stats.health = 0;
		n++;
	}
	addSpawners(10);
	w.battle->spawnReinforcements(w.state);
	EXPECT_EQ(guardsMade(), 2u);
}

TEST_F(BattleReinforcementsTest, OccupiedDestroyedAndOrdinaryTilesAreNeverUsed)
{
	addPart({2, 2, 0});
	w.addUnit({2, 2, 0}, w.us);
	auto wreck = addPart({3, 3, 0});
	wreck->destroyed = true;
	addPart({4, 4, 0}, "BATTLEMAPPART_FLOOR");
	w.battle->spawnReinforcements(w.state);
	EXPECT_EQ(guardsMade(), 0u);
	// An unconscious unit leaves the tile free.
	w.battle->units.begin()->second->stunDamage = 1000;
	w.battle->spawnReinforcements(w.state);
	EXPECT_EQ(guardsMade(), 1u);
}

TEST_F(BattleReinforcementsTest, AReinforcementStandsOnItsSpawnerTileInASquadOfItsSide)
{
	addPart({4, 6, 0});
	w.battle->spawnReinforcements(w.state);
	ASSERT_EQ(guardsMade(), 1u);
	sp<BattleUnit> unit;
	for (const auto &[id, u] : w.battle->units)
		if (u->agent && u->agent->type.id == "AGENTTYPE_GUARD")
			unit = u;
	ASSERT_TRUE(unit);
	EXPECT_EQ(unit->owner, w.them);
	EXPECT_EQ(unit->agent->city, w.state.current_city);
	EXPECT_FLOAT_EQ(unit->position.x, 4.5f);
	EXPECT_FLOAT_EQ(unit->position.y, 6.5f);
	EXPECT_FLOAT_EQ(unit->position.z, 0.1f);
	EXPECT_TRUE(unit->tileObject);
	EXPECT_TRUE(unit->falling);
	EXPECT_NE(unit->facing, (Vec2<int>{0, 0}));
	EXPECT_EQ(unit->goalFacing, unit->facing);
	EXPECT_GE(unit->squadNumber, 0);
	// Its change of stance to standing has been given (and, without animations, done at once).
	EXPECT_EQ(unit->target_body_state, BodyState::Standing);
	// Its tile is taken now: the next step finds no free spawner.
	w.battle->spawnReinforcements(w.state);
	EXPECT_EQ(guardsMade(), 1u);
}

TEST_F(BattleReinforcementsTest, APlacedUnitTakesAGivenFacingOrOneItsBodyAllows)
{
	const StateRef<AgentType> guard(&w.state, UString("AGENTTYPE_GUARD"));
	auto facing = w.battle->placeUnitAtSpawn(w.state, w.them, guard, {3.5f, 3.5f, 0.1f}, {-1, 1}, BodyState::Standing,
	                                         BodyState::Standing);
	ASSERT_TRUE(facing);
	EXPECT_EQ(facing->facing, (Vec2<int>{-1, 1}));
	auto kneeling = w.battle->placeUnitAtSpawn(w.state, w.them, guard, {4.5f, 3.5f, 0.1f}, {1, 0}, BodyState::Standing,
	                                           BodyState::Kneeling);
	ASSERT_TRUE(kneeling);
	EXPECT_EQ(kneeling->current_body_state, BodyState::Standing);
	EXPECT_EQ(kneeling->facing, (Vec2<int>{1, 0}));
	w.state.agent_body_types["AGENTBODYTYPE_HUMAN"]->allowed_facing = {{{1, -1}}};
	auto allowed = w.battle->placeUnitAtSpawn(w.state, w.them, guard, {5.5f, 3.5f, 0.1f}, {0, 0}, BodyState::Standing,
	                                          BodyState::Standing);
	ASSERT_TRUE(allowed);
	EXPECT_EQ(allowed->facing, (Vec2<int>{1, -1}));
	// A type the generator cannot make gives no unit.
	EXPECT_FALSE(w.battle->placeUnitAtSpawn(w.state, w.them, StateRef<AgentType>(&w.state, UString("AGENTTYPE_NONE")),
	                                        {5.5f, 5.5f, 0.1f}, {0, 0}, BodyState::Standing, BodyState::Standing));
}

TEST_F(BattleReinforcementsTest, AnOwnerWithoutReinforcementTypesGetsNone)
{
	addSpawners(4);
	w.them->guard_types_reinforcements.clear();
	w.battle->spawnReinforcements(w.state);
	EXPECT_EQ(guardsMade(), 0u);
}

} // namespace
} // namespace Vantorel
