// The battle's ground, on the release build: the battle path search over a 64 × 64 × 3 maze cut
// into 8 × 8 blocks (200 start and goal pairs) against a plain tile search over the same tiles
// and costs, with the costs both report side by side; and the generation of a map of 8 × 8 cells
// from 1 × 1 and 2 × 2 sectors.
#include "ratio_report.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/canentertilehelper.h"
#include "game/state/tilemap/tilemap.h"
#include "support/battle_world.h"
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace Vantorel;

namespace
{

// A maze: floors on every level, wall lines every 4 tiles with gaps, a lift in every block.
struct Maze
{
	GameState state;
	sp<Battle> battle = std::make_shared<Battle>();
	TestSupport::BattleWalkerHelper walker{0};
	std::vector<std::pair<Vec3<int>, Vec3<int>>> pairs;

	Maze()
	{
		auto floor = std::make_shared<BattleMapPartType>();
		floor->type = BattleMapPartType::Type::Ground;
		floor->floor = true;
		floor->movement_cost = 4;
		auto wall = std::make_shared<BattleMapPartType>();
		wall->type = BattleMapPartType::Type::LeftWall;
		wall->movement_cost = 255;
		auto wallY = std::make_shared<BattleMapPartType>(*wall);
		wallY->type = BattleMapPartType::Type::RightWall;
		auto lift = std::make_shared<BattleMapPartType>();
		lift->type = BattleMapPartType::Type::Feature;
		lift->gravlift = true;
		lift->floor = true;
		lift->movement_cost = 4;
		Battle &b = *battle;
		b.size = {64, 64, 3};
		b.map = std::make_unique<TileMap>(b.size, battleVelocityScale(), battleVoxelMapSize(), battleLayerMap());
		b.map->updatesSuspended = true;
		Xorshift128Plus rng(7);
		auto add = [&](const sp<BattleMapPartType> &type, Vec3<int> t) {
			auto part = std::make_shared<BattleMapPart>();
			part->type.obj = type;
			part->position = Vec3<float>{t} + Vec3<float>{0.5f, 0.5f, 0.0f};
			b.map_parts.push_back(part);
			b.map->addObjectToMap(part);
		};
		for (int z = 0; z < 3; z++)
			for (int y = 0; y < 64; y++)
				for (int x = 0; x < 64; x++)
				{
					const bool liftTile = x % 8 == 3 && y % 8 == 3;
					add(liftTile ? lift : floor, {x, y, z});
					if (x % 4 == 0 && x > 0 && randomBelow(rng, 5) != 0)
						add(wall, {x, y, z});
					if (y % 4 == 0 && y > 0 && randomBelow(rng, 5) != 0)
						add(wallY, {x, y, z});
				}
		b.map->updatesSuspended = false;
		b.map->updateAllBattlescapeParameters();
		for (int z = 0; z < 3; z++)
			for (int by = 0; by < 8; by++)
				for (int bx = 0; bx < 8; bx++)
				{
					auto block = std::make_shared<BattleMapSector::LineOfSightBlock>();
					block->start = {bx * 8, by * 8, z};
					block->end = {bx * 8 + 8, by * 8 + 8, z + 1};
					b.losBlocks.push_back(block);
				}
		BattleMap::initVisibility(battle);
		b.buildLosBlockTable();
		b.updateLosBlocks({&walker, nullptr, nullptr, nullptr}, 0);
		while (pairs.size() < 200)
		{
			const Vec3<int> a{static_cast<int>(randomBelow(rng, 64)), static_cast<int>(randomBelow(rng, 64)),
			                  static_cast<int>(randomBelow(rng, 3))};
			const Vec3<int> g{static_cast<int>(randomBelow(rng, 64)), static_cast<int>(randomBelow(rng, 64)),
			                  static_cast<int>(randomBelow(rng, 3))};
			if (walker.getDistance(Vec3<float>{a}, Vec3<float>{g}) * 0.25f >= 20)
				pairs.push_back({a, g});
		}
	}
};

// The walker's rules, counting the steps a search tries (one per neighbour looked at by an
// expansion): the same measure of work for the battle's search and the plain tile search.
class CountingWalker : public ForwardingTileHelper
{
  public:
	using ForwardingTileHelper::ForwardingTileHelper;
	using ForwardingTileHelper::canEnterTile;
	bool canEnterTile(Tile *from, Tile *to, bool allowJump, bool &jumped, float &cost, bool &extraOut, bool flag1,
	                  bool flag2, bool flag3) const override
	{
		tried++;
		return inner.canEnterTile(from, to, allowJump, jumped, cost, extraOut, flag1, flag2, flag3);
	}
	mutable int64_t tried = 0;
};

Maze &maze()
{
	static Maze *m = new Maze;
	return *m;
}

void BM_BattlePathSearch(benchmark::State &s)
{
	auto &m = maze();
	CountingWalker walker(m.walker);
	double reached = 0, total = 0;
	for (auto _ : s)
		for (const auto &[a, g] : m.pairs)
		{
			float cost = 0;
			const auto path = m.battle->findShortestPath(a, g, walker, false, false, false, 0, false, false, &cost);
			benchmark::DoNotOptimize(path.size());
			reached += !path.empty() && path.back() == g;
			total += cost;
		}
	s.counters["reached"] = benchmark::Counter(reached, benchmark::Counter::kAvgIterations);
	s.counters["cost"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
	s.counters["tried"] = benchmark::Counter(static_cast<double>(walker.tried), benchmark::Counter::kAvgIterations);
}

void BM_PlainTileSearch(benchmark::State &s)
{
	auto &m = maze();
	CountingWalker walker(m.walker);
	double reached = 0, total = 0, expanded = 0;
	for (auto _ : s)
		for (const auto &[a, g] : m.pairs)
		{
			float cost = 0;
			PathSearchStats stats;
			const auto path = m.battle->map->findShortestPathToTile(a, g, 100000, walker, false, false, false, false,
			                                                       &cost, 0.0f, &stats);
			benchmark::DoNotOptimize(path.size());
			reached += !path.empty() && path.back() == g;
			total += cost;
			expanded += stats.expanded;
		}
	s.counters["reached"] = benchmark::Counter(reached, benchmark::Counter::kAvgIterations);
	s.counters["cost"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
	s.counters["expanded"] = benchmark::Counter(expanded, benchmark::Counter::kAvgIterations);
	s.counters["tried"] = benchmark::Counter(static_cast<double>(walker.tried), benchmark::Counter::kAvgIterations);
}

// Generations of a map of the size from one-cell sectors (up to `ones`) and, when `fours` > 0,
// 2 × 2 sectors (2 to `fours` of them).
void generateRepeatedly(benchmark::State &s, Vec3<int> maxSize, int ones, int fours, BattleMap::GenerationSize size)
{
	BattleMap map;
	map.id = "BATTLEMAP_BENCH";
	map.max_battle_size = maxSize;
	auto one = std::make_shared<BattleMapSector>();
	one->size = {1, 1, 1};
	one->occurrence_max = ones;
	map.sectors["SEC_1"] = one;
	if (fours > 0)
	{
		auto four = std::make_shared<BattleMapSector>();
		four->size = {2, 2, 1};
		four->occurrence_min = 2;
		four->occurrence_max = fours;
		map.sectors["SEC_4"] = four;
	}
	GameState state;
	for (auto _ : s)
	{
		BattleMap::SectorGrid grid;
		Vec3<int> gridSize;
		benchmark::DoNotOptimize(map.generateMap(grid, gridSize, state, size));
	}
}

void BM_GenerateMap(benchmark::State &s) { generateRepeatedly(s, {8, 8, 1}, 64, 8, BattleMap::GenerationSize::Larger); }

// The largest grid a map may ask for, 64 × 64, filled with one-cell sectors.
void BM_GenerateMapLargestGrid(benchmark::State &s)
{
	generateRepeatedly(s, {64, 64, 1}, 4096, 0, BattleMap::GenerationSize::Normal);
}

} // namespace

BENCHMARK(BM_BattlePathSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTileSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateMapLargestGrid)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
	setLogFunction([](LogLevel, UString, const UString &) {});
	return Bench::runWithRatios(argc, argv, {{"BM_BattlePathSearch", "BM_PlainTileSearch"}});
}
