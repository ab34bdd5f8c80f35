// Battle units: the tick of 50, 100 and 200 units walking on a 64 × 64 × 4 map against the same
// battle standing idle, and the mission's path planning on a maze against a textbook A* with
// the same step rule and heuristic. Both maps are laid out in line-of-sight blocks of 8 × 8 tiles
// a level, as a battle's sectors lay them out, so the walkers plan through the battle's block
// search.
#include "framework/logger.h"
#include "game/state/battle/battleunittilehelper.h"
#include "ratio_report.h"
#include "support/battleunit_world.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <queue>
#include <unordered_map>

using namespace Vantorel;
using TestSupport::BattleUnitWorld;

namespace
{

constexpr Vec3<int> bigMap{64, 64, 4};

struct WalkingBattle
{
	BattleUnitWorld world{bigMap, false};
	std::vector<sp<BattleUnit>> units;
	uint32_t seed = 12345;

	int nextRandom(int n)
	{
		seed = seed * 1664525u + 1013904223u;
		return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
	}

	explicit WalkingBattle(int count)
	{
		// Laid out as a battle is: blocks of one sector's floor.
		world.layOutLosBlocks({8, 8, 1});
		for (int i = 0; i < count; i++)
			units.push_back(world.addUnit({(i * 7) % 64, (i * 13) % 64, 0}));
	}

	void giveOrders()
	{
		for (auto &u : units)
			if (u->missions.empty())
				u->addMission(world.state,
				              BattleUnitMission::gotoLocation(*u, {nextRandom(64), nextRandom(64), 0}));
	}

	void tick()
	{
		for (auto &u : units)
			u->update(world.state, 1);
	}
};

void BM_UnitsWalking(benchmark::State &st)
{
	WalkingBattle battle(static_cast<int>(st.range(0)));
	// Timed in the steady state: every unit has had its first order and walked a while.
	for (int t = 0; t < 1000; t++)
	{
		battle.giveOrders();
		battle.tick();
	}
	for (auto _ : st)
	{
		battle.giveOrders();
		battle.tick();
	}
	st.counters["us_per_tick"] =
	    benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate |
	                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnitsWalking)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_UnitsIdle(benchmark::State &st)
{
	WalkingBattle battle(static_cast<int>(st.range(0)));
	for (auto _ : st)
		battle.tick();
}
BENCHMARK(BM_UnitsIdle)->Arg(100)->Unit(benchmark::kMicrosecond);

// A maze of one level: walls of impassable tiles on every second row and column, with gaps.
struct Maze
{
	BattleUnitWorld world{{64, 64, 1}, false};
	std::vector<std::pair<Vec3<int>, Vec3<int>>> pairs;
	sp<BattleUnit> walker;

	Maze()
	{
		uint32_t seed = 99;
		const auto rnd = [&seed](int n) {
			seed = seed * 1664525u + 1013904223u;
			return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
		};
		for (int y = 0; y < 64; y++)
			for (int x = 0; x < 64; x++)
				if ((x % 4 == 2 || y % 4 == 2) && rnd(5) != 0)
					world.tile({x, y, 0}).movementCost = 255;
		world.layOutLosBlocks({8, 8, 1});
		walker = world.addUnit({0, 0, 0});
		while (pairs.size() < 200)
		{
			const Vec3<int> a{rnd(64), rnd(64), 0}, b{rnd(64), rnd(64), 0};
			if (a != b && world.tile(a).movementCost != 255 && world.tile(b).movementCost != 255)
				pairs.push_back({a, b});
		}
	}
};

void BM_SetPathTo(benchmark::State &st)
{
	Maze maze;
	auto &u = *maze.walker;
	size_t nodes = 0;
	for (auto _ : st)
	{
		for (const auto &[from, to] : maze.pairs)
		{
			u.position = maze.world.tile(from).getRestingPosition();
			auto m = BattleUnitMission::gotoLocation(u, to);
			m->setPathTo(maze.world.state, u, to);
			nodes += m->currentPlannedPath.size();
		}
	}
	benchmark::DoNotOptimize(nodes);
}
BENCHMARK(BM_SetPathTo)->Unit(benchmark::kMillisecond);

// Textbook A*: open list in a binary heap, closed set, the same step rule and heuristic, the same
// 1000-expansion limit, giving up (as the search above gives the closest tile) when it is hit.
size_t textbookAStar(TileMap &map, const BattleUnitTileHelper &helper, Vec3<int> from, Vec3<int> to)
{
	struct Open
	{
		float f;
		int index;
		bool operator<(const Open &o) const { return f > o.f; }
	};
	const auto indexOf = [&map](Vec3<int> p) { return p.x + map.size.x * (p.y + map.size.y * p.z); };
	std::priority_queue<Open> open;
	std::unordered_map<int, float> best;
	std::unordered_map<int, int> parent;
	std::vector<bool> closed(map.tiles.size(), false);
	const Vec3<float> goal{static_cast<float>(to.x), static_cast<float>(to.y), static_cast<float>(to.z)};
	const auto h = [&](Vec3<int> p) { return helper.getDistance(Vec3<float>{p}, goal); };
	best[indexOf(from)] = 0;
	open.push({h(from), indexOf(from)});
	int expanded = 0;
	while (!open.empty() && expanded < 1000)
	{
		const Open top = open.top();
		open.pop();
		if (closed[top.index])
			continue;
		closed[top.index] = true;
		expanded++;
		Tile &tile = map.tiles[top.index];
		if (tile.position == to)
			break;
		for (int dz = -1; dz <= 1; dz++)
			for (int dy = -1; dy <= 1; dy++)
				for (int dx = -1; dx <= 1; dx++)
				{
					const Vec3<int> n = tile.position + Vec3<int>{dx, dy, dz};
					if ((!dx && !dy && !dz) || !map.tileIsValid(n))
						continue;
					const int ni = indexOf(n);
					if (closed[ni])
						continue;
					bool jumped = false, door = false;
					float cost = 0;
					if (!helper.canEnterTile(&tile, &map.tiles[ni], false, jumped, cost, door, true, true, false))
						continue;
					const float g = best[top.index] + cost / helper.getCostDivisor();
					const auto it = best.find(ni);
					if (it != best.end() && it->second <= g)
						continue;
					best[ni] = g;
					parent[ni] = top.index;
					open.push({g + h(n), ni});
				}
	}
	size_t length = 0;
	for (auto it = parent.find(indexOf(to)); it != parent.end(); it = parent.find(it->second))
		length++;
	return length;
}

void BM_TextbookAStar(benchmark::State &st)
{
	Maze maze;
	BattleUnitTileHelper helper(*maze.world.map, *maze.walker);
	size_t nodes = 0;
	for (auto _ : st)
		for (const auto &[from, to] : maze.pairs)
			nodes += textbookAStar(*maze.world.map, helper, from, to);
	benchmark::DoNotOptimize(nodes);
}
BENCHMARK(BM_TextbookAStar)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
	// The figures are wanted, not the missions' log lines (still formatted, as in the game).
	setLogFunction([](LogLevel, UString, const UString &) {});
	return Bench::runWithRatios(argc, argv,
	                            {{"BM_UnitsWalking/100", "BM_UnitsIdle/100"},
	                             {"BM_UnitsWalking/200", "BM_UnitsWalking/50"},
	                             {"BM_SetPathTo", "BM_TextbookAStar"}});
}
