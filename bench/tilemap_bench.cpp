// The tile map of a whole city (140 × 140 × 13 tiles): what an empty map costs in memory, how
// fast the shortest-path search answers 1,000 random flights over a city-like map against
// Boost.Graph's A* on the same grid graph with the same costs and heuristic (the path costs must
// agree), and what a tile lookup costs in an inner loop.
#include "framework/logger.h"
#include "game/state/tilemap/tilemap.h"
#include "memory_report.h"
#include "ratio_report.h"
#include "support/tilemap_text.h"
#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

// Every allocation of the program is counted, to tell how many an empty map makes.
std::atomic<uint64_t> allocations{0};

} // namespace

// Out of line, so that the compiler does not pair the malloc of one with the free of the other.
__attribute__((noinline)) void *operator new(std::size_t size)
{
	allocations.fetch_add(1, std::memory_order_relaxed);
	if (void *p = std::malloc(size ? size : 1))
		return p;
	throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void *p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace
{

using namespace Vantorel;
using Clock = std::chrono::steady_clock;

const Vec3<int> citySize{140, 140, 13};

void reportMemory()
{
	const size_t tileCount = static_cast<size_t>(citySize.x) * citySize.y * citySize.z;
	const size_t before = Bench::residentBytes();
	const uint64_t allocationsBefore = allocations.load();
	auto map = std::make_unique<TileMap>(citySize, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
	const uint64_t made = allocations.load() - allocationsBefore;
	const size_t after = Bench::residentBytes();
	const double expected = static_cast<double>(tileCount * sizeof(Tile));
	std::printf("memory: empty %dx%dx%d map: %zu tiles x sizeof(Tile) %zu = %.1f MB; resident growth %.1f MB "
	            "(%.2fx); %llu allocations for the whole map (%.5f per tile); aim <= 40 MB\n",
	            citySize.x, citySize.y, citySize.z, tileCount, sizeof(Tile), expected / 1e6,
	            static_cast<double>(after - before) / 1e6, static_cast<double>(after - before) / expected,
	            static_cast<unsigned long long>(made), static_cast<double>(made) / static_cast<double>(tileCount));
}

// A flying mover's rules over the city-like map with a heuristic that never overestimates the
// scaled cost (straight-line distance over the cost divisor), so that every A* finds the cheapest
// path and the costs of two searches can be compared.
class ConsistentFlight : public TestSupport::GridTileHelper
{
  public:
	float getDistance(Vec3<float> from, Vec3<float> toStart, Vec3<float> toEnd) const override
	{
		return GridTileHelper::getDistance(from, toStart, toEnd) / getCostDivisor();
	}
	float getDistance(Vec3<float> from, Vec3<float> to) const override
	{
		return GridTileHelper::getDistance(from, to) / getCostDivisor();
	}
};

struct Query
{
	Vec3<int> from, to;
};

std::vector<Query> randomQueries(const TileMap &map, int count, uint64_t seed)
{
	std::mt19937_64 rng(seed);
	std::uniform_int_distribution<int> x(0, map.size.x - 1), y(0, map.size.y - 1), z(0, map.size.z - 1);
	const auto openTile = [&] {
		for (;;)
		{
			const Vec3<int> p{x(rng), y(rng), z(rng)};
			if (map.getTile(p)->movementCost != 255)
				return p;
		}
	};
	std::vector<Query> queries;
	for (int i = 0; i < count; i++)
	{
		Query q{openTile(), openTile()};
		if (q.from != q.to)
			queries.push_back(q);
		else
			i--;
	}
	return queries;
}

// The same map as a Boost graph: one vertex per tile (storage index), an edge from every open
// tile to each of its 26 open neighbours weighing the step cost over the cost divisor.
struct EdgeWeight
{
	float weight = 0;
};
using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, EdgeWeight,
                                                 boost::no_property, uint32_t, uint32_t>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

uint32_t indexOf(const TileMap &map, Vec3<int> p) { return p.x + map.size.x * (p.y + map.size.y * p.z); }

Graph gridGraph(const TileMap &map, float divisor)
{
	std::vector<std::pair<uint32_t, uint32_t>> edges;
	std::vector<EdgeWeight> weights;
	for (const auto &tile : map.tiles)
	{
		if (tile.movementCost == 255)
			continue;
		for (int dz = -1; dz <= 1; dz++)
			for (int dy = -1; dy <= 1; dy++)
				for (int dx = -1; dx <= 1; dx++)
				{
					const Vec3<int> n = tile.position + Vec3<int>{dx, dy, dz};
					if ((dx == 0 && dy == 0 && dz == 0) || !map.tileIsValid(n))
						continue;
					const Tile &to = *map.getTile(n);
					if (to.movementCost == 255)
						continue;
					edges.emplace_back(indexOf(map, tile.position), indexOf(map, n));
					weights.push_back({TestSupport::GridTileHelper::stepCost(tile.position, n, to.movementCost) /
					                   divisor});
				}
	}
	return Graph(boost::edges_are_sorted, edges.begin(), edges.end(), weights.begin(),
	             static_cast<uint32_t>(map.tiles.size()));
}

// The straight-line distance to the goal over the divisor: the heuristic of ConsistentFlight.
class StraightLine : public boost::astar_heuristic<Graph, float>
{
  public:
	StraightLine(const TileMap &map, Vec3<int> goal, float divisor) : map(&map), goal(goal), divisor(divisor) {}
	float operator()(Vertex v) const
	{
		const Vec3<float> d = Vec3<float>{map->tiles[v].position - goal};
		return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) / divisor;
	}

  private:
	const TileMap *map;
	Vec3<int> goal;
	float divisor;
};

struct FoundGoal
{
};

// Stops the search when the goal is taken from the queue, counts the vertices examined and
// remembers every vertex it touched (so that the no-init form can reset only those).
class GoalVisitor : public boost::default_astar_visitor
{
  public:
	GoalVisitor(Vertex goal, long &examined, std::vector<Vertex> *touched)
	    : goal(goal), examined(&examined), touched(touched)
	{
	}
	void examine_vertex(Vertex u, const Graph &)
	{
		++*examined;
		if (u == goal)
			throw FoundGoal{};
	}
	void discover_vertex(Vertex u, const Graph &)
	{
		if (touched)
			touched->push_back(u);
	}

  private:
	Vertex goal;
	long *examined;
	std::vector<Vertex> *touched;
};

// The maps one Boost search works on, allocated once for all queries.
struct BoostMaps
{
	explicit BoostMaps(size_t n)
	    : predecessor(n), distance(n, std::numeric_limits<float>::infinity()),
	      rank(n, std::numeric_limits<float>::infinity()), color(n, boost::white_color)
	{
		for (size_t i = 0; i < n; i++)
			predecessor[i] = static_cast<Vertex>(i);
	}
	std::vector<Vertex> predecessor;
	std::vector<float> distance;
	std::vector<float> rank;
	std::vector<boost::default_color_type> color;
	std::vector<Vertex> touched;
};

// One A* query with astar_search (which sets every vertex's maps up first); the cost of the path
// found, infinity when none.
float boostAstar(const Graph &g, const TileMap &map, BoostMaps &m, Query q, float divisor, long &examined)
{
	const Vertex start = indexOf(map, q.from), goal = indexOf(map, q.to);
	try
	{
		boost::astar_search(g, start, StraightLine(map, q.to, divisor),
		                    boost::predecessor_map(m.predecessor.data())
		                        .distance_map(m.distance.data())
		                        .rank_map(m.rank.data())
		                        .color_map(m.color.data())
		                        .weight_map(boost::get(&EdgeWeight::weight, g))
		                        .visitor(GoalVisitor(goal, examined, nullptr)));
	}
	catch (const FoundGoal &)
	{
	}
	return m.distance[goal];
}

// The same search with astar_search_no_init: only the vertices the last search touched are
// reset, so a query does not pay for the whole map.
float boostAstarNoInit(const Graph &g, const TileMap &map, BoostMaps &m, Query q, float divisor, long &examined)
{
	const float inf = std::numeric_limits<float>::infinity();
	for (const Vertex v : m.touched)
	{
		m.predecessor[v] = v;
		m.distance[v] = inf;
		m.rank[v] = inf;
		m.color[v] = boost::white_color;
	}
	m.touched.clear();
	const Vertex start = indexOf(map, q.from), goal = indexOf(map, q.to);
	const StraightLine h(map, q.to, divisor);
	m.distance[start] = 0;
	m.rank[start] = h(start);
	m.touched.push_back(start);
	try
	{
		boost::astar_search_no_init(g, start, h, GoalVisitor(goal, examined, &m.touched), m.predecessor.data(),
		                            m.rank.data(), m.distance.data(), boost::get(&EdgeWeight::weight, g),
		                            m.color.data(), boost::get(boost::vertex_index, g), std::less<float>(),
		                            boost::closed_plus<float>(inf), inf, 0.0f);
	}
	catch (const FoundGoal &)
	{
	}
	return m.distance[goal];
}

double microsecondsSince(Clock::time_point start, size_t count)
{
	return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / static_cast<double>(count);
}

int reportPathSearch()
{
	auto map = TestSupport::cityLikeTileMap(citySize, 21);
	const auto queries = randomQueries(*map, 1000, 1231);
	const ConsistentFlight consistent;
	const TestSupport::GridTileHelper flight;
	const float divisor = consistent.getCostDivisor();
	const int limit = static_cast<int>(map->tiles.size());

	auto start = Clock::now();
	const Graph g = gridGraph(*map, divisor);
	std::printf("path search: %zu queries on a %dx%dx%d city-like map; Boost graph of %zu edges built in %.0f ms\n",
	            queries.size(), citySize.x, citySize.y, citySize.z, static_cast<size_t>(boost::num_edges(g)),
	            std::chrono::duration<double, std::milli>(Clock::now() - start).count());

	std::vector<float> ours(queries.size()), boost(queries.size()), boostNoInit(queries.size());
	long oursExpanded = 0, oursNodes = 0, weightedExpanded = 0, boostExamined = 0, noInitExamined = 0;
	int oursArrived = 0;

	start = Clock::now();
	for (size_t i = 0; i < queries.size(); i++)
	{
		PathSearchStats stats;
		const auto path = map->findShortestPathToTile(queries[i].from, queries[i].to, limit, consistent, false, false,
		                                              false, false, &ours[i], 0.0f, &stats);
		oursExpanded += stats.expanded;
		oursNodes += stats.nodesCreated;
		oursArrived += !path.empty() && path.back() == queries[i].to;
	}
	const double oursUs = microsecondsSince(start, queries.size());

	BoostMaps maps(map->tiles.size());
	start = Clock::now();
	for (size_t i = 0; i < queries.size(); i++)
		boost[i] = boostAstar(g, *map, maps, queries[i], divisor, boostExamined);
	const double boostUs = microsecondsSince(start, queries.size());

	BoostMaps freshMaps(map->tiles.size());
	start = Clock::now();
	for (size_t i = 0; i < queries.size(); i++)
		boostNoInit[i] = boostAstarNoInit(g, *map, freshMaps, queries[i], divisor, noInitExamined);
	const double noInitUs = microsecondsSince(start, queries.size());

	// The mover's own rules: the straight-line heuristic against costs over the divisor leans
	// towards the goal and expands fewer tiles; its paths may cost a little more.
	double weightedExtraCost = 0;
	start = Clock::now();
	for (size_t i = 0; i < queries.size(); i++)
	{
		PathSearchStats stats;
		float cost = 0;
		map->findShortestPathToTile(queries[i].from, queries[i].to, limit, flight, false, false, false, false, &cost,
		                            0.0f, &stats);
		weightedExpanded += stats.expanded;
		weightedExtraCost += cost / ours[i] - 1.0;
	}
	const double weightedUs = microsecondsSince(start, queries.size());

	// Boost on the same flying rules: edge weights the step costs over the divisor, the plain
	// straight line as heuristic. Neither search then promises the cheapest path, and they may
	// settle ties differently, so only the time and the share of equal costs are compared.
	std::vector<float> boostFlight(queries.size()), oursFlight(queries.size());
	for (size_t i = 0; i < queries.size(); i++)
		map->findShortestPathToTile(queries[i].from, queries[i].to, limit, flight, false, false, false, false,
		                            &oursFlight[i]);
	long flightExamined = 0, flightNoInitExamined = 0;
	start = Clock::now();
	for (size_t i = 0; i < queries.size(); i++)
		boostFlight[i] = boostAstar(g, *map, maps, queries[i], 1.0f, flightExamined);
	const double boostFlightUs = microsecondsSince(start, queries.size());
	BoostMaps flightMaps(map->tiles.size());
	start = Clock::now();
	for (size_t i = 0; i < queries.size(); i++)
		boostAstarNoInit(g, *map, flightMaps, queries[i], 1.0f, flightNoInitExamined);
	const double boostFlightNoInitUs = microsecondsSince(start, queries.size());
	int flightAgree = 0;
	for (size_t i = 0; i < queries.size(); i++)
		flightAgree += std::abs(oursFlight[i] - boostFlight[i] * divisor) / std::max(1.0f, oursFlight[i]) < 1e-4f;

	int agree = 0;
	double worst = 0;
	for (size_t i = 0; i < queries.size(); i++)
	{
		// Ours reports the raw cost; Boost's distances are the costs over the divisor.
		const double a = ours[i], b = boost[i] * divisor, c = boostNoInit[i] * divisor;
		const double difference = std::max(std::abs(a - b), std::abs(a - c)) / std::max(1.0, a);
		worst = std::max(worst, difference);
		agree += difference < 1e-4;
	}
	const double n = static_cast<double>(queries.size());
	std::printf("  ours (heap, consistent heuristic):   %8.1f us/query, %8.0f tiles expanded/query (%.0f nodes made), "
	            "%d/%zu arrived\n",
	            oursUs, oursExpanded / n, oursNodes / n, oursArrived, queries.size());
	std::printf("  Boost astar_search:                  %8.1f us/query, %8.0f vertices examined/query\n", boostUs,
	            boostExamined / n);
	std::printf("  Boost astar_search_no_init:          %8.1f us/query, %8.0f vertices examined/query\n", noInitUs,
	            noInitExamined / n);
	std::printf("  ours, flying rules (h not scaled):   %8.1f us/query, %8.0f tiles expanded/query, paths %.2f%% "
	            "dearer\n",
	            weightedUs, weightedExpanded / n, 100.0 * weightedExtraCost / n);
	std::printf("  Boost astar_search, flying rules:    %8.1f us/query, %8.0f vertices examined/query, same cost as "
	            "ours on %d/%zu\n",
	            boostFlightUs, flightExamined / n, flightAgree, queries.size());
	std::printf("  Boost no_init, flying rules:         %8.1f us/query, %8.0f vertices examined/query\n",
	            boostFlightNoInitUs, flightNoInitExamined / n);
	std::printf("  path costs agree on %d/%zu queries (largest relative difference %.2g)\n", agree, queries.size(),
	            worst);
	std::printf("  ours / Boost astar_search = %.2fx; ours / Boost astar_search_no_init = %.2fx (below 1: ours "
	            "faster)\n",
	            oursUs / boostUs, oursUs / noInitUs);
	std::printf("  flying rules: ours / Boost astar_search = %.2fx; ours / Boost astar_search_no_init = %.2fx\n",
	            weightedUs / boostFlightUs, weightedUs / boostFlightNoInitUs);
	return agree == static_cast<int>(queries.size()) ? 0 : 1;
}

// Tile lookups in an inner loop: a sweep over the whole map, counted per call.
void getTileSweep(benchmark::State &state)
{
	TileMap map(citySize, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
	long calls = 0;
	for (auto _ : state)
	{
		int sum = 0;
		for (int z = 0; z < citySize.z; z++)
			for (int y = 0; y < citySize.y; y++)
				for (int x = 0; x < citySize.x; x++)
					sum += map.getTile(x, y, z)->movementCost;
		benchmark::DoNotOptimize(sum);
		calls += static_cast<long>(map.tiles.size());
	}
	state.counters["ns_per_call"] =
	    benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(getTileSweep)->Unit(benchmark::kMillisecond);

// Lookups by float position, scattered over the whole map (each one a cache miss) or within a
// block of 16 × 16 × 4 tiles that stays in the cache (the lookup itself).
void getTileScattered(benchmark::State &state)
{
	TileMap map(citySize, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
	const Vec3<float> extent = state.range(0) ? Vec3<float>{citySize} : Vec3<float>{16, 16, 4};
	std::mt19937 rng(7);
	std::vector<Vec3<float>> points(4096);
	for (auto &p : points)
		p = {std::uniform_real_distribution<float>(0, extent.x)(rng),
		     std::uniform_real_distribution<float>(0, extent.y)(rng),
		     std::uniform_real_distribution<float>(0, extent.z)(rng)};
	long calls = 0;
	for (auto _ : state)
	{
		int sum = 0;
		for (const auto &p : points)
			sum += map.getTile(p)->movementCost;
		benchmark::DoNotOptimize(sum);
		calls += static_cast<long>(points.size());
	}
	state.counters["ns_per_call"] =
	    benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(getTileScattered)->ArgName("wholeMap")->Arg(0)->Arg(1);

// The validity test over positions of which a quarter lie outside the map.
void tileIsValidMixed(benchmark::State &state)
{
	TileMap map(citySize, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
	std::mt19937 rng(9);
	std::vector<Vec3<int>> points(4096);
	for (auto &p : points)
		p = {std::uniform_int_distribution<int>(-10, citySize.x + 10)(rng),
		     std::uniform_int_distribution<int>(-2, citySize.y + 2)(rng),
		     std::uniform_int_distribution<int>(-1, citySize.z)(rng)};
	long calls = 0;
	for (auto _ : state)
	{
		int valid = 0;
		for (const auto &p : points)
			valid += map.tileIsValid(p);
		benchmark::DoNotOptimize(valid);
		calls += static_cast<long>(points.size());
	}
	state.counters["ns_per_call"] =
	    benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(tileIsValidMixed);

} // namespace

int main(int argc, char **argv)
{
	// The searches log every query at info level; the figures are of the search, not the log.
	setLogFunction([](LogLevel, UString, const UString &) {});
	reportMemory();
	const int pathResult = reportPathSearch();
	const int benchResult = Bench::runWithRatios(argc, argv, {});
	return pathResult != 0 ? pathResult : benchResult;
}
