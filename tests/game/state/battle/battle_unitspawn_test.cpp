// The first placing of a battle's units on their spawn blocks.
#include "framework/options.h"
#include "game/state/battle/battle_unitspawn.h"
#include "support/logcapture.h"
#include "tests/game/state/battle/support/spawn_world.h"
#include <gtest/gtest.h>
#include <set>

namespace Vantorel
{
namespace
{

using TestSupport::inBlock;
using TestSupport::LogCapture;
using TestSupport::SpawnWorld;
using TestSupport::tileOf;
using Block = BattleMapSector::LineOfSightBlock;

constexpr int player = 0, enemy = 1, civilian = 2, any = spawnKeyAny;

Block blockOf(SpawnType side, int priority, bool large, bool walking, bool lowPriority, bool civilians = false)
{
	Block b;
	b.spawn_type = side;
	b.spawn_priority = priority;
	b.spawn_large_units = large;
	b.spawn_walking_units = walking;
	b.low_priority = lowPriority;
	b.also_allow_civilians = civilians;
	return b;
}

size_t countIn(const std::map<SpawnKey, std::vector<sp<SpawnBlock>>> &lists, SpawnKey key, const sp<SpawnBlock> &b)
{
	const auto it = lists.find(key);
	return it == lists.end() ? 0 : static_cast<size_t>(std::count(it->second.begin(), it->second.end(), b));
}

size_t total(const std::map<SpawnKey, std::vector<sp<SpawnBlock>>> &lists, const sp<SpawnBlock> &b)
{
	size_t n = 0;
	for (const auto &[key, list] : lists)
		n += static_cast<size_t>(std::count(list.begin(), list.end(), b));
	return n;
}

TEST(UnitSpawnFiling, ABlockStandsItsPriorityTimesUnderItsFourKeysAndTheOtherSidesFallbacks)
{
	SpawnFiling filing;
	auto b = std::make_shared<SpawnBlock>();
	// An enemy block for large units that walk, not low priority, priority 2.
	filing.file(b, blockOf(SpawnType::Enemy, 2, true, true, false));
	for (const SpawnKey &key : {SpawnKey{enemy, 1, 0, 0}, SpawnKey{enemy, 1, any, 0}, SpawnKey{enemy, any, 0, 0},
	                           SpawnKey{enemy, any, any, 0}})
		EXPECT_EQ(countIn(filing.main, key, b), 2u);
	EXPECT_EQ(total(filing.main, b), 8u);
	for (const int other : {player, civilian})
		for (const SpawnKey &key : {SpawnKey{other, 1, 0, 0}, SpawnKey{other, 1, any, 0}, SpawnKey{other, any, 0, 0},
		                           SpawnKey{other, any, any, 0}})
			EXPECT_EQ(countIn(filing.fallback, key, b), 2u);
	EXPECT_EQ(total(filing.fallback, b), 16u);
	EXPECT_TRUE(filing.lastResort.empty());

	// A flying-only player block of low priority that lets civilians in: the civilians' keys move
	// to the main map.
	auto c = std::make_shared<SpawnBlock>();
	filing.file(c, blockOf(SpawnType::Player, 1, false, false, true, true));
	EXPECT_EQ(countIn(filing.main, {player, 0, 1, 1}, c), 1u);
	EXPECT_EQ(countIn(filing.main, {civilian, any, any, 1}, c), 1u);
	EXPECT_EQ(countIn(filing.fallback, {enemy, 0, 1, 1}, c), 1u);
	EXPECT_EQ(countIn(filing.fallback, {civilian, any, any, 1}, c), 0u);
	EXPECT_EQ(total(filing.main, c), 8u);
	EXPECT_EQ(total(filing.fallback, c), 4u);

	// Priority 0: the last resort only; below 0: nowhere.
	auto d = std::make_shared<SpawnBlock>();
	auto e = std::make_shared<SpawnBlock>();
	filing.file(d, blockOf(SpawnType::Enemy, 0, false, true, false));
	filing.file(e, blockOf(SpawnType::Enemy, -1, false, true, false));
	EXPECT_EQ(filing.lastResort, (std::vector<sp<SpawnBlock>>{d}));
	EXPECT_EQ(total(filing.main, d) + total(filing.fallback, d) + total(filing.main, e) + total(filing.fallback, e),
	          0u);

	filing.remove(b);
	EXPECT_EQ(total(filing.main, b) + total(filing.fallback, b), 0u);
}

TEST(UnitSpawnFiling, CandidatesComeInTheOrderOfTheGroupsNeeds)
{
	SpawnFiling filing;
	// Fill every key so that each list can be told apart by its address.
	for (int t = 0; t < 3; t++)
		for (int l = 0; l < 3; l++)
			for (int f = 0; f < 3; f++)
				for (int lp = 0; lp < 2; lp++)
				{
					filing.main[{t, l, f, lp}];
					filing.fallback[{t, l, f, lp}];
				}
	const auto expect = [&](bool needsGround, bool hasLarge, std::vector<std::pair<bool, SpawnKey>> keys) {
		std::vector<const std::vector<sp<SpawnBlock>> *> wanted;
		for (const auto &[main, key] : keys)
			wanted.push_back(&(main ? filing.main : filing.fallback).at(key));
		wanted.push_back(&filing.lastResort);
		EXPECT_EQ(filing.candidates(enemy, needsGround, hasLarge), wanted) << needsGround << hasLarge;
	};
	const auto four = [](int large, int fo) {
		return std::vector<std::pair<bool, SpawnKey>>{{true, {enemy, large, fo, 0}},
		                                              {true, {enemy, large, fo, 1}},
		                                              {false, {enemy, large, fo, 0}},
		                                              {false, {enemy, large, fo, 1}}};
	};
	const auto join = [](std::initializer_list<std::vector<std::pair<bool, SpawnKey>>> parts) {
		std::vector<std::pair<bool, SpawnKey>> all;
		for (const auto &p : parts)
			all.insert(all.end(), p.begin(), p.end());
		return all;
	};
	expect(true, true, join({four(1, 0), four(1, 1), four(0, 0), four(0, 1)}));
	expect(true, false, join({four(any, 0), four(any, 1)}));
	expect(false, true, join({four(1, any), four(0, any)}));
	expect(false, false, four(any, any));
}

TEST(UnitSpawnFacing, AUnitFacesTheMiddleAlongItsFartherAxis)
{
	struct Case
	{
		Vec3<float> position;
		Vec2<int> before, after;
	};
	// A 10 × 10 map: the middle is (5, 5); differences truncate toward zero.
	const Case cases[] = {
	    {{2.5f, 5.5f, 0}, {0, 0}, {1, 0}},   // west: east
	    {{2.5f, 5.5f, 0}, {0, 1}, {1, 1}},   // the other component is kept
	    {{7.5f, 5.5f, 0}, {0, 0}, {-1, 0}},  // east: west
	    {{5.5f, 1.5f, 0}, {0, 0}, {0, 1}},   // north: south
	    {{5.5f, 8.5f, 0}, {1, 0}, {1, -1}},  // south: north
	    {{5.5f, 5.5f, 0}, {0, 0}, {0, 1}},   // the middle: south (dy 0 < 1)
	    {{6.9f, 5.5f, 0}, {0, 0}, {-1, 0}},  // dx 1.9 truncates to 1: not below 1, west
	    {{4.1f, 4.5f, 0}, {0, 0}, {0, 1}},   // dx = 0 (−0.9 truncated), dy = 0
	    {{8.5f, 7.5f, 0}, {0, 0}, {-1, 0}},  // |dy| 2 < |dx| 3
	    {{7.5f, 7.5f, 0}, {0, 0}, {0, -1}},  // equal: the y axis
	};
	for (const auto &c : cases)
		EXPECT_EQ(facingTowardsMiddle(c.position, {10, 10, 3}, c.before), c.after) << c.position.x << "," << c.position.y;
}

class UnitSpawn : public ::testing::Test
{
  protected:
	SpawnWorld w;
	StateRef<AgentType> human = w.addType("AGENTTYPE_SOLDIER", "AGENTBODYTYPE_HUMAN", AIType::Group);
	StateRef<AgentType> loner = w.addType("AGENTTYPE_LONER", "AGENTBODYTYPE_HUMAN", AIType::Loner);
	StateRef<AgentType> large = w.addType("AGENTTYPE_LARGE", "AGENTBODYTYPE_LARGE", AIType::Group);
	StateRef<AgentType> flyer = w.addType("AGENTTYPE_FLYER", "AGENTBODYTYPE_FLYER", AIType::Loner);

	// The spawn with the option "RunAndKneel" as given (put back afterwards).
	void spawnWithRunAndKneel(bool on)
	{
		const bool before = Options::runAndKneelOption.get();
		Options::runAndKneelOption.set(on);
		w.battle->initialUnitSpawn(w.state);
		Options::runAndKneelOption.set(before);
	}

	// A player block and an enemy block of 3 × 3 tiles at the corners given, and a unit of the type
	// waiting on each side (the player's first).
	std::pair<sp<BattleUnit>, sp<BattleUnit>> oneEachSide(Vec3<int> playerCorner, Vec3<int> enemyCorner,
	                                                      StateRef<AgentType> type)
	{
		w.addBlock(playerCorner, playerCorner + Vec3<int>{3, 3, 1}, SpawnType::Player);
		w.addBlock(enemyCorner, enemyCorner + Vec3<int>{3, 3, 1}, SpawnType::Enemy);
		return {w.addWaiting(w.us, type), w.addWaiting(w.them, type)};
	}

	// Which of the blocks each unit stands in (-1 for none).
	std::set<int> blocksUsed(const std::vector<sp<BattleUnit>> &units)
	{
		std::set<int> used;
		for (const auto &u : units)
		{
			int found = -1;
			for (size_t i = 0; i < w.battle->losBlocks.size(); i++)
				if (inBlock(tileOf(*u), *w.battle->losBlocks[i]))
					found = static_cast<int>(i);
			used.insert(found);
		}
		return used;
	}
};

TEST_F(UnitSpawn, LonersDrawABlockEachAndAGroupSquadFillsOneBlockAroundOneTile)
{
	w.addBlock({0, 0, 0}, {5, 5, 1}, SpawnType::Player);
	w.addBlock({12, 12, 0}, {17, 17, 1}, SpawnType::Enemy);
	w.addBlock({12, 0, 0}, {17, 5, 1}, SpawnType::Enemy);
	std::vector<sp<BattleUnit>> loners, squad;
	for (int i = 0; i < 3; i++)
		loners.push_back(w.addWaiting(w.them, loner));
	for (int i = 0; i < 3; i++)
		squad.push_back(w.addWaiting(w.us, human, 0));

	int lonersSplit = 0;
	const int rounds = 100;
	for (int round = 0; round < rounds; round++)
	{
		w.state.rng.seed(static_cast<uint64_t>(round) + 1);
		w.unplaceAll();
		w.battle->initialUnitSpawn(w.state);
		const auto lonerBlocks = blocksUsed(loners);
		ASSERT_FALSE(lonerBlocks.count(-1)) << round;
		ASSERT_FALSE(lonerBlocks.count(0)) << "aliens in the player's block, round " << round;
		lonersSplit += lonerBlocks.size() > 1 ? 1 : 0;

		// The squad: one player block, the first unit on the drawn tile, the next two on the first
		// tiles of the ring around it (x outer, y inner) that lie in the block.
		ASSERT_EQ(blocksUsed(squad), std::set<int>{0}) << round;
		const Vec3<int> first = tileOf(*squad[0]);
		std::vector<Vec3<int>> ring;
		for (int x = first.x - 1; x <= first.x + 1; x++)
			for (int y = first.y - 1; y <= first.y + 1; y++)
				if (x >= 0 && y >= 0 && x < 5 && y < 5 && Vec3<int>{x, y, 0} != first)
					ring.push_back({x, y, 0});
		ASSERT_GE(ring.size(), 2u);
		EXPECT_EQ(tileOf(*squad[1]), ring[0]) << round;
		EXPECT_EQ(tileOf(*squad[2]), ring[1]) << round;
	}
	// Three independent draws between two equal blocks land in both about three times in four.
	EXPECT_GT(lonersSplit, 50);
	EXPECT_LT(lonersSplit, 95);
}

TEST_F(UnitSpawn, APriorityThreeBlockIsDrawnAboutThreeTimesAsOftenAsAPriorityOneBlock)
{
	w.addBlock({0, 0, 0}, {3, 3, 1}, SpawnType::Enemy, 3);
	w.addBlock({10, 10, 0}, {13, 13, 1}, SpawnType::Enemy, 1);
	const auto alien = w.addWaiting(w.them, loner);
	w.state.rng.seed(47);
	const int rounds = 2000;
	int inFirst = 0;
	for (int round = 0; round < rounds; round++)
	{
		w.unplaceAll();
		w.battle->initialUnitSpawn(w.state);
		const auto used = blocksUsed({alien});
		ASSERT_EQ(used.size(), 1u);
		ASSERT_NE(*used.begin(), -1);
		inFirst += *used.begin() == 0 ? 1 : 0;
	}
	// Three chances in four: 1500 expected, three standard deviations (19.4) either side.
	EXPECT_GT(inFirst, 1442);
	EXPECT_LT(inFirst, 1558);
}

TEST_F(UnitSpawn, AFlyingGroupDrawsAnyBlockOfItsSideWhateverItIsMeantFor)
{
	// The only enemy block is for large units that fly; a group of small flyers takes it.
	auto b = w.addBlock({8, 8, 0}, {12, 12, 1}, SpawnType::Enemy);
	b->spawn_large_units = true;
	b->spawn_walking_units = false;
	std::vector<sp<BattleUnit>> flyers{w.addWaiting(w.them, flyer), w.addWaiting(w.them, flyer)};
	LogCapture log;
	w.battle->initialUnitSpawn(w.state);
	EXPECT_EQ(blocksUsed(flyers), std::set<int>{0});
	EXPECT_FALSE(log.containsText("Map has not enough blocks with spawn points!?!?!?"));
}

TEST_F(UnitSpawn, ALargeUnitNeverStandsOnAnotherLargeUnitsFootprint)
{
	auto b = w.addBlock({1, 1, 0}, {7, 7, 1}, SpawnType::Enemy);
	b->spawn_large_units = true;
	std::vector<sp<BattleUnit>> bigs;
	for (int i = 0; i < 4; i++)
		bigs.push_back(w.addWaiting(w.them, large, 0));
	for (int round = 0; round < 50; round++)
	{
		w.state.rng.seed(static_cast<uint64_t>(round) + 100);
		w.unplaceAll();
		w.battle->initialUnitSpawn(w.state);
		// The squad is placed in order: each unit's footprint leaves the room before the next.
		for (size_t i = 0; i < bigs.size(); i++)
		{
			ASSERT_FALSE(bigs[i]->retreated) << round;
			const Vec3<int> t = tileOf(*bigs[i]);
			// A large unit rests on the corner of its 2 × 2 footprint, which ends at its tile.
			EXPECT_EQ(bigs[i]->position, (Vec3<float>{static_cast<float>(t.x), static_cast<float>(t.y), 0.0f}));
			for (size_t j = i + 1; j < bigs.size(); j++)
			{
				const Vec3<int> o = tileOf(*bigs[j]);
				const bool onFootprint = (o.x == t.x || o.x == t.x - 1) && (o.y == t.y || o.y == t.y - 1);
				EXPECT_FALSE(onFootprint) << o.x << "," << o.y << " on the footprint of " << t.x << "," << t.y
				                          << ", round " << round;
			}
		}
	}
}

TEST_F(UnitSpawn, AfterSpawningUnitsFaceTheMiddleStandAndHaveTheirTimeUnits)
{
	const auto [west, east] = oneEachSide({0, 8, 0}, {17, 8, 0}, loner);
	spawnWithRunAndKneel(false);
	ASSERT_LT(west->position.x, 10.0f);
	EXPECT_EQ(west->facing, (Vec2<int>{1, 0}));
	ASSERT_GT(east->position.x, 10.0f);
	EXPECT_EQ(east->facing, (Vec2<int>{-1, 0}));
	for (const auto &u : {west, east})
	{
		EXPECT_EQ(u->current_body_state, BodyState::Standing);
		EXPECT_EQ(u->movement_mode, MovementMode::Walking);
		EXPECT_EQ(u->agent->modified_stats.time_units, 40);
		EXPECT_EQ(u->initialTU, 40);
		EXPECT_EQ(u->goalPosition, u->position);
		EXPECT_EQ(u->goalFacing, u->facing);
	}
}

TEST_F(UnitSpawn, WithRunAndKneelThePlayersUnitsKneelAndRun)
{
	const auto [ours, theirs] = oneEachSide({0, 0, 0}, {15, 15, 0}, human);
	spawnWithRunAndKneel(true);
	EXPECT_EQ(ours->kneeling_mode, KneelingMode::Kneeling);
	EXPECT_EQ(ours->movement_mode, MovementMode::Running);
	EXPECT_EQ(theirs->kneeling_mode, KneelingMode::None);
	EXPECT_EQ(theirs->movement_mode, MovementMode::Walking);
}

TEST_F(UnitSpawn, APresetTileIsTakenWithEveryCopyAndALargeUnitIsKeptOffTheEdges)
{
	const auto soldier = w.addWaiting(w.them, human);
	const auto big = w.addWaiting(w.them, large);
	w.battle->spawnLocations[human] = {{4, 6, 0}, {4, 6, 0}};
	w.battle->spawnLocations[large] = {{0, 0, 2}};
	w.battle->initialUnitSpawn(w.state);
	EXPECT_EQ(soldier->position, (Vec3<float>{4.5f, 6.5f, 0.0f}));
	EXPECT_TRUE(w.battle->spawnLocations[human].empty());
	// x and y raised to 1, z lowered to the map's height − 2.
	EXPECT_EQ(big->position, (Vec3<float>{1.0f, 1.0f, 1.0f}));
}

TEST_F(UnitSpawn, WithoutBlocksTheWholeMapIsScannedAndUnitsLeftOverRetreat)
{
	SpawnWorld tiny({2, 1, 1});
	const auto type = tiny.addType("AGENTTYPE_SOLDIER", "AGENTBODYTYPE_HUMAN", AIType::Group);
	std::vector<sp<BattleUnit>> units;
	for (int i = 0; i < 3; i++)
		units.push_back(tiny.addWaiting(tiny.them, type, 0));
	LogCapture log;
	tiny.battle->initialUnitSpawn(tiny.state);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Map has not enough blocks with spawn points!?!?!?"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Map has not big enough to spawn all units!?!?!?"));
	// x outermost: (0, 0) first, then (1, 0); the third finds no tile and leaves the battle.
	EXPECT_EQ(units[0]->position, (Vec3<float>{0.5f, 0.5f, 0.0f}));
	EXPECT_EQ(units[1]->position, (Vec3<float>{1.5f, 0.5f, 0.0f}));
	EXPECT_TRUE(units[2]->retreated);
	EXPECT_FALSE(units[0]->retreated);
	EXPECT_TRUE(log.contains(LogLevel::Error, "found no place on the map"));
}

TEST_F(UnitSpawn, InABaseDefenceThePlayersUnarmedPeopleSpawnAsCivilians)
{
	w.battle->mission_type = Battle::MissionType::BaseDefense;
	w.addBlock({0, 0, 0}, {3, 3, 1}, SpawnType::Player);
	w.addBlock({15, 15, 0}, {18, 18, 1}, SpawnType::Civilian);
	const auto worker = w.addWaiting(w.us, w.addType("AGENTTYPE_WORKER", "AGENTBODYTYPE_HUMAN", AIType::Civilian, false));
	const auto soldier = w.addWaiting(w.us, human, 0);
	w.battle->initialUnitSpawn(w.state);
	EXPECT_EQ(blocksUsed({worker}), std::set<int>{1});
	EXPECT_EQ(blocksUsed({soldier}), std::set<int>{0});
}

TEST_F(UnitSpawn, ABlockWithoutRoomIsDroppedAndTheNextIsDrawn)
{
	// A block over a hole in the ground: no standing room, so the walker goes to the other block.
	for (int x = 0; x < 3; x++)
		for (int y = 0; y < 3; y++)
			w.tile({x, y, 0}).canStand = false;
	w.addBlock({0, 0, 0}, {3, 3, 1}, SpawnType::Enemy, 5);
	w.addBlock({10, 10, 0}, {11, 11, 1}, SpawnType::Enemy, 1);
	const auto alien = w.addWaiting(w.them, human);
	w.battle->initialUnitSpawn(w.state);
	EXPECT_EQ(alien->position, (Vec3<float>{10.5f, 10.5f, 0.0f}));
}

} // namespace
} // namespace Vantorel
