// A generated or loaded battle made ready: the map check, the link-up of the map parts, the parts
// over large units, the runtime tables rebuilt by initBattle and the map built by initMap.
#include "game/state/battle/battle.h"
#include "game/state/battle/battle_linkup.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battlelimits.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/losblockbox.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/tilemap/tilemap.h"
#include "support/battle_linkup_worlds.h"
#include "support/battle_world.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "support/tilemap_voxels.h"
#include "tests/game/state/battle/support/spawn_world.h"
#include <gtest/gtest.h>
#include <chrono>
#include <limits>
#include <optional>
#include <set>

namespace Vantorel
{
namespace
{

using TestSupport::LinkUpWorld;
using TestSupport::LogCapture;
using TestSupport::SpawnWorld;

// ---- initialMapCheck ----

class MapCheck : public ::testing::Test
{
  protected:
	SpawnWorld w{{30, 8, 3}};
	StateRef<AgentType> small = w.addType("AGENTTYPE_SMALL", "AGENTBODYTYPE_HUMAN", AIType::Group);
	StateRef<AgentType> large = w.addType("AGENTTYPE_LARGE", "AGENTBODYTYPE_LARGE", AIType::Group);

	std::list<StateRef<Agent>> agents(StateRef<Organisation> owner, StateRef<AgentType> type, int count)
	{
		std::list<StateRef<Agent>> list;
		for (int i = 0; i < count; i++)
		{
			auto agent = std::make_shared<Agent>();
			agent->type = type;
			agent->owner = owner;
			const UString id = format("AGENT_CHECK_{0}", w.state.agents.size());
			w.state.agents[id] = agent;
			list.emplace_back(&w.state, id);
		}
		return list;
	}
};

TEST_F(MapCheck, ABaseDefenceIsAcceptedWithoutATest)
{
	// Hostiles and not a single enemy block: refused, except in a base defence; without hostiles
	// accepted.
	EXPECT_FALSE(w.battle->initialMapCheck(w.state, agents(w.them, small, 4)));
	EXPECT_TRUE(w.battle->initialMapCheck(w.state, agents(w.us, small, 4)));
	w.battle->mission_type = Battle::MissionType::BaseDefense;
	EXPECT_TRUE(w.battle->initialMapCheck(w.state, agents(w.them, small, 4)));
}

TEST_F(MapCheck, HostilesNeedMoreThanThreeStandingTilesEachInEnemyBlocks)
{
	// 16 tiles of standing room at level 0 (the box's level 1 is open air and counts nothing).
	w.addBlock({0, 0, 0}, {4, 4, 2}, SpawnType::Enemy);
	// A low-priority enemy block and a player block: their room does not count.
	w.addBlock({10, 0, 0}, {20, 8, 1}, SpawnType::Enemy)->low_priority = true;
	w.addBlock({22, 0, 0}, {30, 8, 1}, SpawnType::Player);
	struct Case
	{
		int small, large, playerAgents;
		bool fifteen;
		bool accepted;
	};
	const Case cases[] = {
	    {0, 0, 6, true, true},   // no hostiles: always
	    {4, 0, 0, false, true},  // 16 / 4 = 4 > 3
	    {4, 0, 0, true, false},  // 15 / 4 = 3
	    {0, 1, 0, false, true},  // a large one weighs 4
	    {0, 1, 0, true, false},
	    {5, 0, 9, false, false}, // 16 / 5 = 3; the player's agents weigh nothing
	};
	for (const auto &c : cases)
	{
		w.tile({3, 3, 0}).canStand = !c.fifteen;
		auto list = agents(w.them, small, c.small);
		list.splice(list.end(), agents(w.them, large, c.large));
		list.splice(list.end(), agents(w.us, small, c.playerAgents));
		EXPECT_EQ(w.battle->initialMapCheck(w.state, list), c.accepted)
		    << c.small << " small, " << c.large << " large, " << (c.fifteen ? 15 : 16) << " tiles";
	}
}

TEST_F(MapCheck, AnEnemyBlockInClearSightWithinTwentyTilesBecomesLowPriority)
{
	// The player's block's centre is (1, 1, 0.5).
	w.addBlock({0, 0, 0}, {1, 1, 1}, SpawnType::Player);
	auto atTwenty = w.addBlock({20, 0, 0}, {21, 1, 1}, SpawnType::Enemy);  // centre (21, 1, 0.5): 20.0
	auto beyond = w.addBlock({20, 1, 0}, {21, 2, 1}, SpawnType::Enemy);    // centre (21, 2, 0.5): 20.025
	auto lastResort = w.addBlock({5, 0, 0}, {6, 1, 1}, SpawnType::Enemy, 0);
	// A player block of priority 0 sees nothing.
	w.addBlock({25, 5, 0}, {26, 6, 1}, SpawnType::Player, 0);
	auto nearIt = w.addBlock({26, 6, 0}, {27, 7, 1}, SpawnType::Enemy);
	// Ten tiles off, behind a solid block on the line between the centres (it crosses x 5 … 7
	// at y 2).
	auto behindWall = w.addBlock({10, 3, 0}, {11, 4, 1}, SpawnType::Enemy);  // centre (11, 4, 0.5)
	for (const int x : {5, 6, 7})
		TestSupport::placeVoxelObject(*w.map, TileObject::Type::Feature, {x + 0.5f, 2.5f, 0.5f}, {1, 1, 1},
		                              TestSupport::solidVoxels(w.map->voxelMapSize));
	LogCapture log;
	w.battle->initialMapCheck(w.state, {});
	EXPECT_TRUE(atTwenty->low_priority);
	EXPECT_FALSE(beyond->low_priority);
	EXPECT_FALSE(lastResort->low_priority);
	EXPECT_FALSE(nearIt->low_priority);
	EXPECT_FALSE(behindWall->low_priority);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Los block center {21,1,0.5} visible from {1,1,0.5}"));
}

// ---- initialMapPartRemoval ----

TEST(MapPartRemoval, GroundRightAboveALargeUnitIsDestroyed)
{
	auto w = TestSupport::makeBattleTestWorld();
	GameState &state = *w.state;
	auto body = std::make_shared<AgentBodyType>();
	body->large = true;
	state.agent_body_types["AGENTBODYTYPE_BIG"] = body;
	auto type = std::make_shared<AgentType>();
	type->bodyType = StateRef<AgentBodyType>(&state, UString("AGENTBODYTYPE_BIG"));
	state.agent_types["AGENTTYPE_BIG"] = type;
	const auto unitOf = [&](const char *id, const char *agentType, Vec3<float> at) {
		auto agent = std::make_shared<Agent>();
		agent->type = StateRef<AgentType>(&state, UString(agentType));
		state.agents[UString("AGENT_") + id] = agent;
		auto unit = std::make_shared<BattleUnit>();
		unit->id = UString("BATTLEUNIT_") + id;
		unit->agent = StateRef<Agent>(&state, UString("AGENT_") + id);
		unit->position = at;
		w.battle->units[unit->id] = unit;
	};
	state.agent_types["AGENTTYPE_SMALL"] = std::make_shared<AgentType>();
	// The big unit's footprint is x 5 … 6, y 2 … 3; the wall line stands at x = 5 on level 1.
	unitOf("BIG", "AGENTTYPE_BIG", {6.0f, 3.0f, 0.0f});
	unitOf("SMALL", "AGENTTYPE_SMALL", {1.5f, 1.5f, 0.0f});
	using Kind = BattleMapPartType::Type;
	std::vector<sp<BattleMapPart>> above;
	for (const Vec3<int> t : {Vec3<int>{5, 2, 1}, Vec3<int>{5, 3, 1}, Vec3<int>{6, 2, 1}, Vec3<int>{6, 3, 1}})
		above.push_back(w.partAt(t, Kind::Ground));
	const auto walls = std::vector{w.partAt({5, 2, 1}, Kind::LeftWall), w.partAt({5, 3, 1}, Kind::LeftWall)};
	const auto besides = std::vector{w.partAt({7, 3, 1}, Kind::Ground), w.partAt({6, 4, 1}, Kind::Ground),
	                                 w.partAt({1, 1, 1}, Kind::Ground)};
	LogCapture log;
	w.battle->initialMapPartRemoval(state);
	for (const auto &part : above)
	{
		ASSERT_TRUE(part);
		EXPECT_TRUE(part->destroyed);
		EXPECT_FALSE(part->tileObject);
	}
	for (const auto &part : walls)
		EXPECT_FALSE(part->destroyed);
	for (const auto &part : besides)
		EXPECT_FALSE(part->destroyed);
	EXPECT_FALSE(w.partAt({6, 3, 1}, Kind::Ground));
	EXPECT_TRUE(log.contains(LogLevel::Warning,
	                         "Removing MP BATTLEMAPPART_TEST_GROUND at {6.5,3.5,1} as it's blocking unit BATTLEUNIT_BIG"));
	size_t removals = 0;
	for (const auto &r : log.records())
		removals += r.text.find("Removing MP") != std::string::npos ? 1 : 0;
	EXPECT_EQ(removals, 4u);
}

// ---- initialMapPartLinkUp ----

TEST(MapPartLinkUp, PartsWithoutSupportAreLoggedAndLeftToFall)
{
	TestSupport::LinkUpLayout layout;
	layout.size = {4, 4, 3};
	layout.parts = {
	    {"GROUND", {0, 0, 0}}, {"FEATURE_HANGING", {2, 2, 1}}, {"FEATURE", {0, 0, 0}}, {"GROUND", {0, 0, 1}}};
	LinkUpWorld w(layout);
	LogCapture log;
	w.battle->initialMapPartLinkUp();
	auto it = w.battle->map_parts.begin();
	const auto ground = *it++, hanging = *it++, feature = *it++, upper = *it++;
	EXPECT_EQ(ground->ticksUntilCollapse, 0u);
	EXPECT_TRUE(ground->providesHardSupport);
	// The floor above stands on the feature, which now holds it up.
	EXPECT_EQ(upper->ticksUntilCollapse, 0u);
	EXPECT_TRUE(upper->providesHardSupport);
	EXPECT_EQ(feature->supportedParts,
	          (std::list<std::pair<Vec3<int>, BattleMapPartType::Type>>{{{0, 0, 1}, BattleMapPartType::Type::Ground}}));
	// The hanging feature has nothing above it: its collapse stays queued (delay 0 + 4 ticks).
	EXPECT_EQ(hanging->ticksUntilCollapse, 4u);
	EXPECT_FALSE(hanging->providesHardSupport);
	EXPECT_TRUE(log.containsInOrder({{LogLevel::Warning, "Begun initial map parts link up!"},
	                                 {LogLevel::Warning, "Begun map parts link up cycle!"},
	                                 {LogLevel::Warning, "MP FEATURE_HANGING SBT above at {2.5,2.5,1} is UNLINKED"},
	                                 {LogLevel::Warning, "Attempting link up of unlinked parts"},
	                                 {LogLevel::Warning, "MP FEATURE_HANGING SBT above at {2.5,2.5,1} is going to fall"},
	                                 {LogLevel::Warning, "Link up finished!"}}));
	EXPECT_FALSE(log.containsText("MP GROUND"));
}

TEST(MapPartLinkUp, AWallLineHeldAtOneEndLinksOneWallPerFullPass)
{
	LogCapture quiet;
	LinkUpWorld full(TestSupport::wallLineLayout(200));
	LinkUpWorld worklist(TestSupport::wallLineLayout(200));
	const auto a = linkUpMapParts(*full.battle->map, full.battle->map_parts, LinkUpMethod::FullPasses);
	const auto b = linkUpMapParts(*worklist.battle->map, worklist.battle->map_parts, LinkUpMethod::Worklist);
	// Listed from the far end: full pass k links wall k; pass 200 finds nothing; each attach series
	// makes one empty pass. The passes ask 199 + 198 + … + 1 walls.
	EXPECT_EQ(a.passes, 203);
	EXPECT_EQ(a.attempts, 19900);
	EXPECT_EQ(a.unlinked, 0);
	// The worklist asks every wall once, then only the wall next to the last one linked.
	EXPECT_EQ(b.attempts, 199 + 198);
	EXPECT_EQ(b.unlinked, 0);
	EXPECT_EQ(full.outcome(), worklist.outcome());
}

TEST(MapPartLinkUp, TheWorklistGivesTheLinksOfFullPasses)
{
	LogCapture quiet;
	std::vector<std::pair<std::string, TestSupport::LinkUpLayout>> layouts{
	    {"building", TestSupport::buildingBlockLayout(12, 3)}, {"wall line", TestSupport::wallLineLayout(30)},
	    {"bridge", TestSupport::bridgeLayout(12, 6)}};
	for (uint64_t seed = 1; seed <= 40; seed++)
		layouts.emplace_back("random " + std::to_string(seed), TestSupport::randomLayout(seed, {6, 6, 4}));
	int someFall = 0;
	for (const auto &[name, layout] : layouts)
	{
		LinkUpWorld full(layout);
		LinkUpWorld worklist(layout);
		const auto a = linkUpMapParts(*full.battle->map, full.battle->map_parts, LinkUpMethod::FullPasses);
		const auto b = linkUpMapParts(*worklist.battle->map, worklist.battle->map_parts, LinkUpMethod::Worklist);
		EXPECT_EQ(full.outcome(), worklist.outcome()) << name;
		EXPECT_EQ(a.unlinked, b.unlinked) << name;
		EXPECT_LE(b.attempts, a.attempts) << name;
		someFall += a.unlinked > 0 ? 1 : 0;
	}
	// Random heaps leave parts to fall, so the attach series are compared too.
	EXPECT_GE(someFall, 5);
}

// ---- initBattle ----

TEST(InitBattle, ALoadedBattleRebuildsItsTablesButNeitherSpawnsNorLinksNorStartsATurn)
{
	SpawnWorld w({10, 10, 2});
	Battle &b = *w.battle;
	const auto type = w.addType("AGENTTYPE_SOLDIER", "AGENTBODYTYPE_HUMAN", AIType::Group);
	// Stored squads: 0 holds position 0, squad 2 positions 1 and 3; one unit in no squad, off the map.
	const auto first = w.addWaiting(w.us, type);
	const auto second = w.addWaiting(w.us, type);
	const auto third = w.addWaiting(w.us, type);
	const auto loose = w.addWaiting(w.them, type);
	first->squadNumber = 0, first->squadPosition = 0;
	second->squadNumber = 2, second->squadPosition = 1;
	third->squadNumber = 2, third->squadPosition = 3;
	first->position = {1.5f, 1.5f, 0.0f};
	second->position = {2.5f, 1.5f, 0.0f};
	third->position = {3.5f, 1.5f, 0.0f};
	b.forces.clear();
	b.mode = Battle::Mode::TurnBased;
	// Blocks with patrol priorities 2, 0 and 3; the last reaches off the map.
	w.addBlock({0, 0, 0}, {5, 10, 2}, SpawnType::Player)->ai_patrol_priority = 2;
	w.addBlock({5, 0, 0}, {10, 10, 1}, SpawnType::Enemy);
	w.addBlock({5, 0, 1}, {12, 10, 2}, SpawnType::Enemy)->ai_patrol_priority = 3;
	for (const auto &[text, at] : {std::pair{"in the city", Vec3<int>{1, 2, 3}}, std::pair{"and again", Vec3<int>{4, 5, 6}}})
	{
		EventMessage message;
		message.text = text;
		message.location = at;
		w.state.messages.push_back(message);
	}
	w.state.battle_common_image_list = std::make_shared<BattleCommonImageList>();
	w.state.battle_common_image_list->strategyImages = std::make_shared<std::vector<sp<Image>>>(3);

	LogCapture log;
	b.initBattle(w.state, false);

	ASSERT_EQ(b.forces.count(w.us), 1u);
	const auto &squads = b.forces.at(w.us).squads;
	EXPECT_EQ(squads[0], (std::vector<sp<BattleUnit>>{first}));
	EXPECT_EQ(squads[2], (std::vector<sp<BattleUnit>>{second, third}));
	EXPECT_EQ(third->squadPosition, 1u);
	EXPECT_EQ(second->squadPosition, 0u);
	for (const int s : {1, 3, 4, 5})
		EXPECT_TRUE(squads[s].empty());
	EXPECT_EQ(loose->squadNumber, -1);

	EXPECT_EQ(b.losBlockPatrolSums, (std::vector<int64_t>{2, 2, 5}));
	ASSERT_EQ(b.tileToLosBlock.size(), 200u);
	EXPECT_EQ(b.tileToLosBlock[4 + 9 * 10], 0);
	EXPECT_EQ(b.tileToLosBlock[5 + 0 * 10], 1);
	EXPECT_EQ(b.tileToLosBlock[9 + (9 + 1 * 10) * 10], 2);
	EXPECT_EQ(b.losBlocks[2]->end, (Vec3<int>{10, 10, 2}));
	EXPECT_TRUE(log.contains(LogLevel::Error, "reaches outside the map"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "no item picture 480"));

	// Nothing spawned or started: the loose unit stays off the map and off it, time units unspent.
	EXPECT_EQ(loose->position, (Vec3<float>{-1.0f, -1.0f, -1.0f}));
	EXPECT_FALSE(loose->retreated);
	EXPECT_FALSE(loose->tileObject);
	EXPECT_TRUE(first->tileObject);
	EXPECT_EQ(first->agent->modified_stats.time_units, 3);
	EXPECT_FALSE(log.containsText("link up"));

	// The log a save of a battle holds is the battle's own: it stays the battle's log.
	ASSERT_EQ(w.state.messages.size(), 2u);
	EXPECT_EQ(w.state.messages.front().text, "in the city");
	EXPECT_EQ(w.state.messages.back().location, (Vec3<int>{4, 5, 6}));
	EXPECT_TRUE(b.messagesKeptForCity.empty());

	// Set up again (another load of the same battle): the patrol weights are not doubled.
	b.initBattle(w.state, false);
	EXPECT_EQ(b.losBlockPatrolSums, (std::vector<int64_t>{2, 2, 5}));
	EXPECT_EQ(w.state.messages.size(), 2u);
	EXPECT_EQ(squads[2].size(), 2u);
}

TEST(InitBattle, APatrolBlockIsDrawnAsFromAListOfEachBlockRepeatedByItsPriority)
{
	// Each case's blocks by patrol priority (a missing block as nullopt); the pick from the
	// battle's sums is, seed for seed, the uniform pick from the list of each block index
	// repeated its priority times, and costs the same draws.
	const std::vector<std::vector<std::optional<int>>> cases{
	    {2, 0, 3}, {1}, {0, 1, 0}, {5, std::nullopt, -4, 7, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, -1}, {}};
	for (const auto &priorities : cases)
	{
		std::vector<sp<BattleMapSector::LineOfSightBlock>> blocks;
		std::vector<int> list;
		for (const auto &priority : priorities)
		{
			if (!priority)
			{
				blocks.push_back(nullptr);
				continue;
			}
			blocks.push_back(std::make_shared<BattleMapSector::LineOfSightBlock>());
			blocks.back()->ai_patrol_priority = *priority;
			list.insert(list.end(), static_cast<size_t>(std::max(*priority, 0)), static_cast<int>(blocks.size()) - 1);
		}
		const auto sums = patrolPrioritySums(blocks);
		ASSERT_EQ(sums.size(), blocks.size());
		for (uint64_t seed = 0; seed < 100; seed++)
		{
			Xorshift128Plus fromSums(seed), fromList(seed);
			const int picked = pickPatrolBlock(fromSums, sums);
			if (list.empty())
				EXPECT_EQ(picked, -1);
			else
				EXPECT_EQ(picked, pickRandom(fromList, list)) << seed;
			EXPECT_EQ(fromSums, fromList) << seed;
		}
	}
}

TEST(InitBattle, PatrolPrioritiesAtTheEndOfTheIntRangeAreDrawnWithoutAListOfThem)
{
	// A save's priorities of 2^31 - 1 over as many blocks as a battle keeps: the set-up neither
	// holds a list of the priorities' total (some 8.8 · 10^12 entries) nor takes long, and the
	// draws follow the priorities.
	constexpr int most = std::numeric_limits<int>::max();
	GameState state;
	auto battle = std::make_shared<Battle>();
	state.current_battle = battle;
	battle->size = {4, 4, 1};
	for (size_t i = 0; i < BattleLimits::maxLosBlocks; i++)
	{
		auto block = std::make_shared<BattleMapSector::LineOfSightBlock>();
		block->start = {0, 0, 0};
		block->end = {4, 4, 1};
		// Every other block has no priority.
		block->ai_patrol_priority = i % 2 == 0 ? most : 0;
		battle->losBlocks.push_back(block);
	}
	LogCapture log;
	const auto start = std::chrono::steady_clock::now();
	battle->initBattle(state, false);
	EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
	ASSERT_EQ(battle->losBlockPatrolSums.size(), BattleLimits::maxLosBlocks);
	EXPECT_EQ(battle->losBlockPatrolSums.back(), int64_t{most} * static_cast<int64_t>(BattleLimits::maxLosBlocks / 2));
	std::set<int> picked;
	for (int draw = 0; draw < 2000; draw++)
	{
		const int block = pickPatrolBlock(state.rng, battle->losBlockPatrolSums);
		ASSERT_GE(block, 0);
		ASSERT_LT(block, static_cast<int>(BattleLimits::maxLosBlocks));
		EXPECT_EQ(block % 2, 0) << block;
		picked.insert(block);
	}
	// Two thousand draws over 2048 blocks of equal weight reach many of them.
	EXPECT_GT(picked.size(), 500u);
}

TEST(InitBattle, ALoadedBattleOfASizeNoMapCanHaveIsLeftWithoutTiles)
{
	// Sizes from a save: too many tiles (2^24, then an axis past what a product of ints holds),
	// nothing on an axis, a negative axis.
	for (const Vec3<int> size : {Vec3<int>{4096, 4096, 1}, Vec3<int>{2147483647, 2147483647, 2}, Vec3<int>{0, 10, 2},
	                             Vec3<int>{10, -10, 2}})
	{
		GameState state;
		auto battle = std::make_shared<Battle>();
		state.current_battle = battle;
		battle->size = size;
		auto block = std::make_shared<BattleMapSector::LineOfSightBlock>();
		block->start = {0, 0, 0};
		block->end = size;
		battle->losBlocks.push_back(block);
		auto part = std::make_shared<BattleMapPart>();
		part->position = {1.5f, 1.5f, 0.0f};
		battle->map_parts.push_back(part);
		LogCapture log;
		battle->initBattle(state, false);
		EXPECT_TRUE(log.contains(LogLevel::Error, "is not a map of 1 to 8388608 tiles")) << size.x << " " << size.y;
		EXPECT_TRUE(battle->tileToLosBlock.empty());
		ASSERT_TRUE(battle->map);
		EXPECT_TRUE(battle->map->tiles.empty());
		EXPECT_TRUE(battle->losBlocks.empty());
		EXPECT_TRUE(battle->map_parts.empty());
	}
}

TEST(InitBattle, ALoadedBattleKeepsNoMoreLineOfSightBlocksThanTheLimit)
{
	GameState state;
	auto battle = std::make_shared<Battle>();
	state.current_battle = battle;
	battle->size = {4, 4, 1};
	for (size_t i = 0; i < BattleLimits::maxLosBlocks + 10; i++)
	{
		auto block = std::make_shared<BattleMapSector::LineOfSightBlock>();
		block->start = {0, 0, 0};
		block->end = {4, 4, 1};
		battle->losBlocks.push_back(block);
	}
	LogCapture log;
	battle->initBattle(state, false);
	EXPECT_EQ(battle->losBlocks.size(), BattleLimits::maxLosBlocks);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Battle has 4106 line-of-sight blocks, more than 4096"));
	ASSERT_EQ(battle->tileToLosBlock.size(), 16u);
	EXPECT_EQ(battle->tileToLosBlock.front(), static_cast<int>(BattleLimits::maxLosBlocks) - 1);
}

TEST(InitBattle, OnEntryTheMapIsLinkedUpAndUnsupportedItemsFall)
{
	TestSupport::LinkUpLayout layout;
	layout.size = {4, 4, 3};
	layout.parts = {{"GROUND", {0, 0, 0}}, {"GROUND", {1, 0, 0}}, {"FEATURE_HANGING", {2, 2, 1}}};
	LinkUpWorld w(layout);
	auto item = std::make_shared<BattleItem>();
	item->item = std::make_shared<AEquipment>();
	item->position = {3.5f, 3.5f, 1.5f};
	w.battle->items.push_back(item);
	w.battle->map->addObjectToMap(item);
	EventMessage message;
	message.text = "in the city";
	w.state->messages.push_back(message);
	LogCapture log;
	w.battle->initBattle(*w.state, true);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Link up finished!"));
	// The city's log waits for the battle's end; the battle's starts empty.
	EXPECT_TRUE(w.state->messages.empty());
	ASSERT_EQ(w.battle->messagesKeptForCity.size(), 1u);
	EXPECT_EQ(w.battle->messagesKeptForCity.front().text, "in the city");
	EXPECT_EQ(w.battle->map_parts.back()->ticksUntilCollapse, 4u);
	EXPECT_EQ(w.battle->map_parts.front()->ticksUntilCollapse, 0u);
	EXPECT_EQ(item->ticksUntilCollapse, 4u);
}

TEST(InitBattle, ADoorKeepsEachOfItsPartsOnce)
{
	auto w = TestSupport::makeBattleTestWorld();
	ASSERT_EQ(w.door->mapParts.size(), 1u);
	w.battle->initBattle(*w.state, false);
	EXPECT_EQ(w.door->mapParts.size(), 1u);
	EXPECT_EQ(w.door->position, (Vec3<float>{5.5f, 4.5f, 1.0f}));
}

TEST(InitBattle, EnteredUnitsStandOnTheirSidesBlocksOnTheMap)
{
	// The options the spawn reads, at their defaults.
	TestSupport::parseTestOptions();
	auto w = TestSupport::makeBattleTestWorld();
	GameState &state = *w.state;
	Battle &b = *w.battle;
	// The world's blocks: x 0 … 4 the player's, x 5 … 9 the enemy's, one per level.
	for (const auto &block : b.losBlocks)
		block->spawn_priority = 1, block->spawn_walking_units = true;
	auto body = std::make_shared<AgentBodyType>();
	body->allowed_body_states = {BodyState::Standing, BodyState::Kneeling, BodyState::Prone};
	body->allowed_movement_states = {MovementState::None, MovementState::Normal, MovementState::Running};
	body->height = {{BodyState::Standing, 32}, {BodyState::Kneeling, 24}, {BodyState::Prone, 12}};
	body->maxHeight = 32;
	state.agent_body_types["AGENTBODYTYPE_MAN"] = body;
	const auto typeOf = [&](const char *id, AIType ai) {
		auto type = std::make_shared<AgentType>();
		type->bodyType = StateRef<AgentBodyType>(&state, UString("AGENTBODYTYPE_MAN"));
		type->aiType = ai;
		type->inventory = true;
		state.agent_types[id] = type;
		return StateRef<AgentType>(&state, UString(id));
	};
	const auto soldier = typeOf("AGENTTYPE_SOLDIER", AIType::Group);
	const auto alien = typeOf("AGENTTYPE_ALIEN", AIType::Loner);
	std::vector<sp<BattleUnit>> ours, theirs;
	for (int i = 0; i < 5; i++)
	{
		const bool mine = i < 3;
		auto agent = std::make_shared<Agent>();
		agent->type = mine ? soldier : alien;
		agent->owner = mine ? w.player : w.aliens;
		agent->current_stats.health = agent->modified_stats.health = 30;
		agent->modified_stats.speed = 50;
		const UString agentId = format("AGENT_{0}", i);
		state.agents[agentId] = agent;
		auto unit = std::make_shared<BattleUnit>();
		unit->id = format("BATTLEUNIT_{0}", i);
		unit->agent = StateRef<Agent>(&state, agentId);
		unit->owner = agent->owner;
		unit->squadNumber = -1;
		unit->position = {-1.0f, -1.0f, -1.0f};
		b.units[unit->id] = unit;
		if (mine)
			b.forces[w.player].insert(0, unit);
		(mine ? ours : theirs).push_back(unit);
	}
	LogCapture log;
	b.initialUnitSpawn(state);
	b.initBattle(state, true);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Link up finished!"));
	for (const auto &unit : ours)
		EXPECT_LT(unit->position.x, 5.0f) << unit->id;
	for (const auto &unit : theirs)
		EXPECT_GE(unit->position.x, 5.0f) << unit->id;
	std::set<Vec3<int>> tiles;
	for (const auto &[id, unit] : b.units)
	{
		ASSERT_TRUE(unit->tileObject) << id;
		EXPECT_TRUE(b.map->getTile(unit->position)->getCanStand()) << id;
		EXPECT_TRUE(tiles.insert(unit->tilePosition()).second) << id << " shares a tile";
		EXPECT_EQ(unit->agent->modified_stats.time_units, 50) << id;
	}
	// The soldiers came as one squad into one block.
	EXPECT_EQ(b.getLosBlockID(ours[0]->tilePosition().x, ours[0]->tilePosition().y, ours[0]->tilePosition().z),
	          b.getLosBlockID(ours[2]->tilePosition().x, ours[2]->tilePosition().y, ours[2]->tilePosition().z));
	for (const auto &[id, unit] : b.units)
	{
		unit->tileObject->removeFromMap();
		unit->tileObject.reset();
		if (unit->shadowObject)
			unit->shadowObject->removeFromMap();
		unit->shadowObject.reset();
		unit->destroy();
	}
	for (auto &[id, agent] : state.agents)
		agent->unit.clear();
}

TEST(InitMap, TheMapHoldsTheLivingPartsThePlacedUnitsAndTheExits)
{
	SpawnWorld w({6, 6, 2});
	auto battle = std::make_shared<Battle>();
	battle->size = {6, 6, 2};
	w.state.current_battle = battle;
	const auto partOf = [&](const char *id, bool exit, Vec3<float> at, bool destroyed) {
		auto type = std::make_shared<BattleMapPartType>();
		type->exit = exit;
		type->floor = true;
		w.state.battle_map_part_types[id] = type;
		auto part = std::make_shared<BattleMapPart>();
		part->type = StateRef<BattleMapPartType>(&w.state, UString(id));
		part->position = at;
		part->destroyed = destroyed;
		battle->map_parts.push_back(part);
		return part;
	};
	const auto ground = partOf("BATTLEMAPPART_GROUND", false, {0.5f, 0.5f, 0.0f}, false);
	const auto exit = partOf("BATTLEMAPPART_EXIT", true, {3.5f, 2.5f, 1.0f}, false);
	const auto gone = partOf("BATTLEMAPPART_GONE", true, {4.5f, 4.5f, 0.0f}, true);
	const auto type = w.addType("AGENTTYPE_SOLDIER", "AGENTBODYTYPE_HUMAN", AIType::Group);
	auto placed = std::make_shared<BattleUnit>(), waiting = std::make_shared<BattleUnit>();
	for (const auto &unit : {placed, waiting})
	{
		unit->agent = w.addWaiting(w.us, type)->agent;
		unit->owner = w.us;
		unit->position = {-1.0f, -1.0f, -1.0f};
	}
	placed->position = {2.5f, 2.5f, 0.0f};
	battle->units["BATTLEUNIT_PLACED"] = placed;
	battle->units["BATTLEUNIT_WAITING"] = waiting;
	battle->initMap();
	ASSERT_TRUE(battle->map);
	EXPECT_EQ(battle->map->size, (Vec3<int>{6, 6, 2}));
	EXPECT_TRUE(ground->tileObject);
	EXPECT_TRUE(exit->tileObject);
	EXPECT_FALSE(gone->tileObject);
	EXPECT_EQ(battle->exits, (std::set<Vec3<int>>{{3, 2, 1}}));
	EXPECT_TRUE(battle->map->getTile(0, 0, 0)->solidGround);
	ASSERT_TRUE(placed->tileObject);
	EXPECT_EQ(battle->map->getTile(2, 2, 0), &*battle->map->getTile(placed->tileObject->getPosition()));
	EXPECT_FALSE(waiting->tileObject);
	// Built once: a second call keeps the map and moves the units already on it.
	TileMap *map = battle->map.get();
	placed->position = {4.5f, 1.5f, 0.0f};
	battle->initMap();
	EXPECT_EQ(battle->map.get(), map);
	EXPECT_EQ(battle->map->getTile(4, 1, 0), battle->map->getTile(placed->tileObject->getPosition()));
	for (const auto &unit : {placed, waiting})
	{
		if (unit->tileObject)
			unit->tileObject->removeFromMap();
		unit->tileObject.reset();
		unit->shadowObject.reset();
	}
	w.state.current_battle = w.battle;
}

} // namespace
} // namespace Vantorel
