// What each side sees and the line-of-sight block tables: block lookups and changes, visible
// tiles, the link budget and which units a changed tile refreshes.
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tilemap.h"
#include "support/battle_world.h"
#include "support/logcapture.h"
#include <algorithm>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleTestWorld;
using TestSupport::LogCapture;

std::vector<int> flaggedBlocks(const Battle &b)
{
	std::vector<int> flagged;
	for (size_t i = 0; i < b.blockNeedsUpdate.size(); i++)
		if (b.blockNeedsUpdate[i])
			flagged.push_back(static_cast<int>(i));
	return flagged;
}

TEST(BattleLosBlocksTest, MarkingAChangeFlagsTheBlocksOfTheCube)
{
	auto w = TestSupport::makeBattleTestWorld();
	Battle &b = *w.battle;
	struct Case
	{
		Vec3<int> position;
		std::vector<int> blocks;
	};
	// Blocks are 2·z + (x ≥ 5).
	const std::vector<Case> cases{
	    {{0, 0, 0}, {0}},
	    {{1, 0, 0}, {0}},
	    {{5, 0, 0}, {0, 1}},
	    {{5, 3, 1}, {0, 1, 2, 3}},
	    {{9, 9, 2}, {3, 5}},
	};
	for (const auto &c : cases)
	{
		std::fill(b.blockNeedsUpdate.begin(), b.blockNeedsUpdate.end(), false);
		b.markLosBlockChanged(c.position);
		EXPECT_EQ(flaggedBlocks(b), c.blocks) << c.position.x << "," << c.position.y << "," << c.position.z;
	}
}

TEST(BattleLosBlocksTest, BlockLookupsAndClampedBoxes)
{
	auto w = TestSupport::makeBattleTestWorld();
	Battle &b = *w.battle;
	EXPECT_EQ(b.getLosBlockID(0, 0, 0), 0);
	EXPECT_EQ(b.getLosBlockID(9, 9, 2), 5);
	{
		LogCapture log;
		EXPECT_EQ(b.getLosBlockID(10, 0, 0), 0);
		EXPECT_EQ(b.getLosBlockID(0, -1, 0), 0);
		EXPECT_EQ(log.count(LogLevel::Error), 2u);
	}
	// A block reaching outside the map is clamped to it with an error; a tile in no block is 0.
	Battle battle;
	battle.size = {4, 4, 1};
	auto block = std::make_shared<BattleMapSector::LineOfSightBlock>();
	block->start = {2, -3, 0};
	block->end = {9, 4, 5};
	battle.losBlocks = {std::make_shared<BattleMapSector::LineOfSightBlock>(), block};
	battle.losBlocks[0]->end = {1, 1, 1};
	LogCapture log;
	battle.buildLosBlockTable();
	EXPECT_TRUE(log.contains(LogLevel::Error, "reaches outside the map"));
	EXPECT_EQ(block->start, (Vec3<int>{2, 0, 0}));
	EXPECT_EQ(block->end, (Vec3<int>{4, 4, 1}));
	EXPECT_EQ(battle.getLosBlockID(3, 3, 0), 1);
	EXPECT_EQ(battle.getLosBlockID(1, 2, 0), 0);
	EXPECT_EQ(battle.tileToLosBlock.size(), 16u);
}

TEST(BattleLosBlocksTest, VisibleTiles)
{
	auto w = TestSupport::makeBattleTestWorld();
	Battle &b = *w.battle;
	{
		// A side that never saw anything: an error, not a crash.
		LogCapture log;
		EXPECT_FALSE(b.getVisible(w.aliens, 1, 1, 1));
		EXPECT_TRUE(log.contains(LogLevel::Error, "has no visible tiles"));
	}
	b.visibleTiles[w.player].assign(10 * 10 * 3, false);
	b.setVisible(w.player, 3, 4, 2, true);
	EXPECT_TRUE(b.getVisible(w.player, 3, 4, 2));
	EXPECT_TRUE(b.visibleTiles[w.player][3 + (4 + 2 * 10) * 10]);
	EXPECT_FALSE(b.getVisible(w.player, 4, 3, 2));
	LogCapture log;
	b.setVisible(w.player, 3, 4, 3, true);
	EXPECT_FALSE(b.getVisible(w.player, -1, 0, 0));
	EXPECT_EQ(log.count(LogLevel::Error), 2u);
}

TEST(BattleLosBlocksTest, LinkBudgetAndKinds)
{
	auto w = TestSupport::makeBattleTestWorld();
	Battle &b = *w.battle;
	const size_t n = b.losBlocks.size();
	auto flaggedLinks = [&] { return std::count(b.linkNeedsUpdate.begin(), b.linkNeedsUpdate.end(), true); };
	EXPECT_EQ(flaggedLinks(), 0);
	for (size_t i = 0; i < n; i++)
		b.markLosBlockChanged({static_cast<int>(i % 2) * 5, 0, static_cast<int>(i / 2)});
	// One tick: at most 9 of the 15 links, the rest stay flagged for the next update.
	b.updateLosBlocks(w.helpers(), 1);
	EXPECT_EQ(flaggedLinks(), 15 - 9);
	b.updateLosBlocks(w.helpers(), 1);
	EXPECT_EQ(flaggedLinks(), 0);
	// Both entries of every pair agree; a kind without a helper has no links.
	for (const auto &[kind, costs] : b.linkCost)
		for (size_t i = 0; i < n; i++)
			for (size_t j = 0; j < n; j++)
			{
				if (i == j)
					continue;
				EXPECT_EQ(costs[i * n + j], costs[j * n + i]);
				if (kind == BattleUnitType::LargeFlyer)
				{
					EXPECT_EQ(costs[i * n + j], -1);
				}
			}
	// Level 2 is open air: walkers can use only its lift tile, which lies in the west half.
	EXPECT_TRUE(b.blockAvailable[BattleUnitType::SmallWalker][4]);
	EXPECT_FALSE(b.blockAvailable[BattleUnitType::SmallWalker][5]);
	EXPECT_EQ(b.blockCenterPos[BattleUnitType::SmallWalker][4], (Vec3<int>{2, 8, 2}));
	// The lift links level 1's west half with level 2's.
	EXPECT_GT(b.linkCost[BattleUnitType::SmallWalker][2 * n + 4], 0);
	EXPECT_EQ(b.linkCost[BattleUnitType::SmallWalker][3 * n + 5], -1);
}

TEST(BattleLosBlocksTest, ChangedTilesRefreshTheUnitsLookingAtThem)
{
	struct Case
	{
		Vec2<int> facing;
		Vec3<int> tile;
		bool seen;
	};
	// A unit at (0, 5, 0) (position truncated).
	const std::vector<Case> cases{
	    {{1, 0}, {3, 5, 0}, true},   // three tiles ahead
	    {{1, 0}, {-3, 5, 0}, false}, // three behind
	    {{1, 0}, {0, 8, 0}, true},   // straight beside
	    {{1, 0}, {20, 5, 0}, true},  // 400
	    {{1, 0}, {20, 6, 0}, false}, // 401
	    {{1, 1}, {3, 2, 0}, false},  // behind on y
	};
	for (size_t i = 0; i < cases.size(); i++)
	{
		const auto &c = cases[i];
		EXPECT_EQ(Battle::tileInView({0.7f, 5.2f, 0.1f}, c.facing, c.tile), c.seen) << i;
	}

	auto w = TestSupport::makeBattleTestWorld();
	Battle &b = *w.battle;
	// Units standing at x 1.5 … facing east, each in a state of its own.
	struct UnitCase
	{
		const char *what;
		BodyState current, target;
		int stun;
		bool retreated;
		bool chosen;
	};
	const UnitCase units[] = {
	    {"standing", BodyState::Standing, BodyState::Standing, 0, false, true},
	    {"lying unconscious", BodyState::Downed, BodyState::Downed, 100, false, false},
	    {"stunned, its collapse still playing", BodyState::Standing, BodyState::Downed, 100, false, false},
	    {"retreated", BodyState::Standing, BodyState::Standing, 0, true, false},
	    {"getting up again", BodyState::Downed, BodyState::Standing, 0, false, true},
	};
	std::vector<sp<BattleUnit>> made;
	for (const auto &c : units)
	{
		const UString id = format("BATTLEUNIT_{0}", made.size() + 1);
		auto agent = std::make_shared<Agent>();
		agent->modified_stats.health = agent->current_stats.health = 50;
		w.state->agents[format("AGENT_{0}", made.size() + 1)] = agent;
		auto u = std::make_shared<BattleUnit>();
		u->id = id;
		u->agent = StateRef<Agent>(w.state.get(), format("AGENT_{0}", made.size() + 1));
		u->position = {1.5f, 1.5f + static_cast<float>(made.size()), 1};
		u->facing = {1, 0};
		u->current_body_state = c.current;
		u->target_body_state = c.target;
		u->stunDamage = c.stun;
		u->retreated = c.retreated;
		b.units[id] = u;
		made.push_back(u);
	}
	// A unit far off: the changed tiles lie behind it.
	auto behind = std::make_shared<BattleUnit>();
	behind->id = "BATTLEUNIT_9";
	behind->agent = made.front()->agent;
	behind->position = {8.5f, 1.5f, 1};
	behind->facing = {1, 0};
	b.units[behind->id] = behind;
	b.queueVisionRefresh({4, 1, 1});
	b.queueVisionRefresh({5, 2, 1});
	const auto chosen = b.takeUnitsForVisionRefresh();
	for (size_t i = 0; i < made.size(); i++)
		EXPECT_EQ(std::count(chosen.begin(), chosen.end(), made[i]) == 1, units[i].chosen) << units[i].what;
	EXPECT_EQ(std::count(chosen.begin(), chosen.end(), behind), 0);
	EXPECT_TRUE(b.tilesChangedForVision.empty());
	EXPECT_TRUE(b.takeUnitsForVisionRefresh().empty());
}

} // namespace
} // namespace Vantorel
