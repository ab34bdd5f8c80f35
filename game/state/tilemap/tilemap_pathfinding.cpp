#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

namespace Vantorel
{

float CanEnterTileHelper::adjustCost(Vec3<int>, int) const { return 0.0f; }

float CanEnterTileHelper::getCostDivisor() const { return 1.25f; }

int CanEnterTileHelper::getPassabilityFlags() const { return 0; }

std::list<Vec3<int>> PathNode::getPathToNode() const
{
	std::list<Vec3<int>> path;
	for (const PathNode *node = this; node; node = node->parent)
		path.push_front(node->tile->position);
	return path;
}

namespace
{

// A node with its tile's position beside it, so that taking a node off the open list does not
// wait for its tile to be loaded.
struct SearchNode
{
	SearchNode(float cost, float distance, float distanceToGoal, PathNode *parent, Tile *tile, Vec3<int> position)
	    : node(cost, distance, distanceToGoal, parent, tile), position(position)
	{
	}
	PathNode node;
	Vec3<int> position;
};

// The open list: hands out nodes in the order of a list kept sorted by (cost + distanceToGoal)
// ascending where each new node goes before every node of an equal sum (so among equal sums the
// newest comes first). That order is total (no two nodes share an insertion number), so any
// priority queue over it gives the same sequence; this one is a four-way heap, whose four
// children of a node lie in one cache line, over one integer per entry.
class OpenList
{
  public:
	void push(SearchNode *node, float key)
	{
		const Entry entry{orderOf(key, nextSequence++), node};
		size_t i = heap.size();
		heap.push_back(entry);
		while (i > 0)
		{
			const size_t parent = (i - 1) / arity;
			if (!(entry.order < heap[parent].order))
				break;
			heap[i] = heap[parent];
			i = parent;
		}
		heap[i] = entry;
	}
	bool empty() const { return heap.empty(); }
	SearchNode *pop()
	{
		SearchNode *top = heap.front().node;
		const Entry last = heap.back();
		heap.pop_back();
		const size_t n = heap.size();
		if (n == 0)
			return top;
		size_t i = 0;
		for (;;)
		{
			const size_t first = arity * i + 1;
			if (first >= n)
				break;
			// The next level's candidates are the children of these four: load them meanwhile.
			const size_t grandchildren = arity * first + 1;
			if (grandchildren < n)
				for (size_t g = 0; g < arity * arity; g += 4)
					__builtin_prefetch(&heap[grandchildren] + g);
			size_t best = first;
			uint64_t bestOrder = heap[first].order;
			const size_t end = std::min(first + arity, n);
			for (size_t c = first + 1; c < end; c++)
			{
				const bool lower = heap[c].order < bestOrder;
				best = lower ? c : best;
				bestOrder = lower ? heap[c].order : bestOrder;
			}
			if (!(bestOrder < last.order))
				break;
			heap[i] = heap[best];
			i = best;
		}
		heap[i] = last;
		// The new first node is most often the next one taken: start loading it now.
		__builtin_prefetch(heap.front().node);
		return top;
	}

  private:
	static constexpr size_t arity = 4;
	struct Entry
	{
		// The key in the high half, turned into an unsigned number of the same order, and the
		// insertion number inverted in the low half: a smaller order comes out first.
		uint64_t order;
		SearchNode *node;
	};
	static uint64_t orderOf(float key, uint32_t sequence)
	{
		// Adding +0 makes -0 into +0, which the key comparison holds equal.
		uint32_t bits = std::bit_cast<uint32_t>(key + 0.0f);
		bits = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
		return (static_cast<uint64_t>(bits) << 32) | static_cast<uint32_t>(~sequence);
	}
	std::vector<Entry> heap;
	// Insertion order; one search makes far fewer than 2^32 nodes (each iteration adds at most 26).
	uint32_t nextSequence = 0;
};

// What one search knows of each tile: whether it is closed (a bit per tile, cleared for each
// search), its distance to the goal, and the lowest key of the nodes made for it. A node whose
// key is above that lowest key can never be expanded (the lower one comes out first and closes
// the tile), so it is not made at all: the order of expansion is that of the list that keeps
// every node. Distances and keys (12 bytes a tile) are kept per thread for the largest map it
// searched and reused, stamped with the search they belong to, so a search does not pay for
// clearing them over a whole map.
class TileMarks
{
  public:
	// Marks for a map of `tileCount` tiles, all unreached.
	explicit TileMarks(size_t tileCount) : closed((tileCount + 63) / 64, 0)
	{
		if (busy)
		{
			// A search started from inside a search (a helper that searches): marks of its own.
			own.resize(tileCount);
			marks = own.data();
			stamp = 1;
			return;
		}
		busy = true;
		shared = true;
		if (sharedMarks.size() < tileCount)
			sharedMarks.resize(tileCount);
		if (++sharedStamp == 0)
		{
			std::fill(sharedMarks.begin(), sharedMarks.end(), Mark{});
			sharedStamp = 1;
		}
		marks = sharedMarks.data();
		stamp = sharedStamp;
	}
	~TileMarks()
	{
		if (shared)
			busy = false;
	}
	TileMarks(const TileMarks &) = delete;
	TileMarks &operator=(const TileMarks &) = delete;

	bool isClosed(size_t i) const { return (closed[i >> 6] >> (i & 63)) & 1u; }
	// Starts loading the key of a tile (and its row neighbours).
	void prefetch(size_t i) const { __builtin_prefetch(marks + i); }
	void close(size_t i) { closed[i >> 6] |= uint64_t{1} << (i & 63); }
	// The distance to the goal from a tile: asked of `estimate` the first time the search meets
	// the tile, remembered after (a helper's estimate depends on the position alone).
	template <typename F> float distanceToGoal(size_t i, F &&estimate)
	{
		Mark &m = marks[i];
		if (m.stamp != stamp)
			m = Mark{stamp, std::numeric_limits<float>::infinity(), estimate()};
		return m.distanceToGoal;
	}
	// Whether a node of this key for an open tile may ever be expanded; remembers the key when so.
	// The tile's distance to the goal must have been asked first.
	bool admit(size_t i, float key)
	{
		Mark &m = marks[i];
		if (key > m.lowestKey)
			return false;
		m.lowestKey = key;
		return true;
	}

  private:
	struct Mark
	{
		uint32_t stamp = 0;
		float lowestKey = 0;
		float distanceToGoal = 0;
	};
	std::vector<uint64_t> closed;
	Mark *marks = nullptr;
	uint32_t stamp = 0;
	bool shared = false;
	std::vector<Mark> own;

	static thread_local std::vector<Mark> sharedMarks;
	static thread_local uint32_t sharedStamp;
	static thread_local bool busy;
};

thread_local std::vector<TileMarks::Mark> TileMarks::sharedMarks;
thread_local uint32_t TileMarks::sharedStamp = 0;
thread_local bool TileMarks::busy = false;

bool approachArrives(Vec3<int> p, Vec3<int> destinationStart)
{
	return p.z == destinationStart.z &&
	       std::max(std::abs(p.x - destinationStart.x), std::abs(p.y - destinationStart.y)) <= 1;
}

} // namespace

std::list<Vec3<int>> TileMap::findShortestPathToTile(Vec3<int> origin, Vec3<int> destination, int iterationLimit,
                                                     const CanEnterTileHelper &canEnterTile, bool approachOnly,
                                                     bool flag1, bool flag2, bool flag3, float *cost, float maxCost,
                                                     PathSearchStats *stats)
{
	// The largest int has no tile after it; such a destination is refused as a bad start anyway.
	const auto next = [](int v) { return v == std::numeric_limits<int>::max() ? v : v + 1; };
	return findShortestPath(origin, destination, {next(destination.x), next(destination.y), next(destination.z)},
	                        iterationLimit, canEnterTile, approachOnly, flag1, flag2, flag3, cost, maxCost, stats);
}

std::list<Vec3<int>> TileMap::findShortestPath(Vec3<int> origin, Vec3<int> destinationStart,
                                               Vec3<int> destinationEnd, int iterationLimit,
                                               const CanEnterTileHelper &canEnterTile, bool approachOnly,
                                               bool flag1, bool flag2, bool flag3, float *cost, float maxCost,
                                               PathSearchStats *stats)
{
	const float costDivisor = canEnterTile.getCostDivisor();
	const float costLimit = maxCost / costDivisor;
	// In 64 bits, so that corners at the ends of the int range are compared without overflow.
	const auto oneApart = [](int start, int end) { return static_cast<int64_t>(end) - start == 1; };
	const bool singleTile = oneApart(destinationStart.x, destinationEnd.x) &&
	                        oneApart(destinationStart.y, destinationEnd.y) && oneApart(destinationStart.z, destinationEnd.z);
	if (approachOnly && !singleTile)
	{
		LogWarning("Trying to route from {0} to {1}-{2} in approachOnly mode? Extending destination's xy "
		           "boundaries by 1.",
		           origin, destinationStart, destinationEnd);
		if (destinationStart.x > 0)
			destinationStart.x--;
		if (destinationStart.y > 0)
			destinationStart.y--;
		if (destinationEnd.x < size.x)
			destinationEnd.x++;
		if (destinationEnd.y < size.y)
			destinationEnd.y++;
		approachOnly = false;
	}
	if (singleTile)
		LogDebug("Trying to route from {0} to {1}", origin, destinationStart);
	else
		LogDebug("Trying to route from {0} to {1}-{2}", origin, destinationStart, destinationEnd);

	if (!tileIsValid(origin))
	{
		LogError("Bad origin {0}", origin);
		return {};
	}
	if (!tileIsValid(destinationStart))
	{
		LogError("Bad destinationStart {0}", destinationStart);
		return {};
	}
	for (int axis = 0; axis < 3; axis++)
	{
		if (destinationStart[axis] >= destinationEnd[axis] || destinationEnd[axis] > size[axis])
		{
			LogError("Bad destinationEnd {0}", destinationEnd);
			return {};
		}
	}
	Tile *originTile = getTile(origin);
	if (!originTile)
	{
		LogError("Failed to get origin tile at {0}", origin);
		return {};
	}
	if (origin.x >= destinationStart.x && origin.x < destinationEnd.x && origin.y >= destinationStart.y &&
	    origin.y < destinationEnd.y && origin.z >= destinationStart.z && origin.z < destinationEnd.z)
	{
		LogInfo("Origin is within destination!");
		if (stats)
			*stats = {};
		return {origin};
	}

	const Vec3<float> startF{destinationStart};
	const Vec3<float> endF{destinationEnd};
	const auto indexOf = [this](Vec3<int> p) {
		return static_cast<size_t>(p.x) + static_cast<size_t>(size.x) * (static_cast<size_t>(p.y) +
		                                                                  static_cast<size_t>(size.y) * p.z);
	};
	TileMarks marks(tiles.size());
	std::deque<SearchNode> nodes;
	OpenList open;
	// The start node takes the box estimate whatever the goal's shape; it is closed first, so
	// its tile's remembered estimate is never asked.
	nodes.emplace_back(0.0f, 0.0f, canEnterTile.getDistance(Vec3<float>{origin}, startF, endF), nullptr, originTile,
	                   origin);
	open.push(&nodes.back(), nodes.back().node.cost + nodes.back().node.distanceToGoal);
	PathNode *closestNode = &nodes.back().node;
	PathNode *arrived = nullptr;
	bool exhausted = false;
	int iterationCount = 0;
	int expanded = 0;
	int nodesMade = 1;

	while (iterationCount < iterationLimit)
	{
		iterationCount++;
		if (open.empty())
		{
			LogInfo("No more tiles to expand after {0} iterations", iterationCount);
			exhausted = true;
			break;
		}
		SearchNode *searchNode = open.pop();
		PathNode *node = &searchNode->node;
		const Vec3<int> position = searchNode->position;
		{
			const size_t i = indexOf(position);
			if (marks.isClosed(i))
			{
				iterationCount--;
				continue;
			}
			marks.close(i);
		}
		expanded++;
		if (!closestNode->parent)
			closestNode = node;
		if (node->distanceToGoal == 0.0f || (approachOnly && approachArrives(position, destinationStart)))
		{
			arrived = node;
			break;
		}
		if (closestNode->distanceToGoal > node->distanceToGoal)
			closestNode = node;

		// The 26 neighbours lie in nine rows of three tiles scattered over the map: ask for all
		// of them at once, so that their loads overlap instead of waiting one after another.
		for (int dz = -1; dz <= 1; dz++)
		{
			for (int dy = -1; dy <= 1; dy++)
			{
				const Vec3<int> rowStart = position + Vec3<int>{-1, dy, dz};
				if (rowStart.y < 0 || rowStart.y >= size.y || rowStart.z < 0 || rowStart.z >= size.z)
					continue;
				const size_t first = indexOf({std::max(rowStart.x, 0), rowStart.y, rowStart.z});
				const size_t last = indexOf({std::min(position.x + 1, size.x - 1), rowStart.y, rowStart.z});
				// A tile's position, movement figures and flags fill its first 64 bytes, which may
				// straddle two cache lines.
				const char *rowFirst = reinterpret_cast<const char *>(&tiles[first]);
				const char *rowEnd = reinterpret_cast<const char *>(&tiles[last]) + 64;
				for (const char *line = rowFirst; line < rowEnd; line += 64)
					__builtin_prefetch(line);
				marks.prefetch(first);
			}
		}

		for (int dz = -1; dz <= 1; dz++)
		{
			for (int dy = -1; dy <= 1; dy++)
			{
				for (int dx = -1; dx <= 1; dx++)
				{
					if (dx == 0 && dy == 0 && dz == 0)
						continue;
					Vec3<int> nextPosition = position + Vec3<int>{dx, dy, dz};
					if (!tileIsValid(nextPosition))
						continue;
					size_t nextIndex = indexOf(nextPosition);
					if (marks.isClosed(nextIndex))
						continue;
					Tile *nextTile = &tiles[nextIndex];
					float stepCost = 0.0f;
					bool jumped = false;
					bool extraOut = false;
					if (!canEnterTile.canEnterTile(node->tile, nextTile, true, jumped, stepCost, extraOut, flag1,
					                               flag2, flag3))
						continue;
					if (jumped)
					{
						const Vec3<int> landing = position + Vec3<int>{2 * dx, 2 * dy, dz};
						if (!tileIsValid(landing))
							continue;
						Tile *landingTile = &tiles[indexOf(landing)];
						if (!canEnterTile.canEnterTile(nextTile, landingTile, false, jumped, stepCost, extraOut,
						                               flag1, flag2, flag3))
							continue;
						nextPosition = landing;
						nextTile = landingTile;
						nextIndex = indexOf(landing);
					}
					const float newCost =
					    node->cost + stepCost / costDivisor + canEnterTile.adjustCost(nextPosition, dz);
					const float newDistance = node->distance + stepCost;
					if (costLimit != 0.0f && newCost >= costLimit)
						continue;
					// A closed landing tile (a jump is not tested against the closed set) is never
					// expanded again either.
					if (marks.isClosed(nextIndex))
						continue;
					const float distanceToGoal = marks.distanceToGoal(nextIndex, [&] {
						const Vec3<float> nextF{nextPosition};
						return singleTile ? canEnterTile.getDistance(nextF, startF)
						                  : canEnterTile.getDistance(nextF, startF, endF);
					});
					const float key = newCost + distanceToGoal;
					if (!marks.admit(nextIndex, key))
						continue;
					nodes.emplace_back(newCost, newDistance, distanceToGoal, node, nextTile, nextPosition);
					open.push(&nodes.back(), key);
					nodesMade++;
				}
			}
		}
		if (iterationCount >= iterationLimit)
			break;
	}

	PathNode *result = arrived;
	if (!result)
	{
		result = closestNode;
		if (exhausted)
		{
			if (result->distanceToGoal > 0)
			{
				if (maxCost > 0)
					LogInfo("Could not find path within maxPath, returning closest path ending at {0}",
					        result->tile->position);
				else
					LogInfo("Surprisingly, no nodes to expand! Closest path ends at {0}", result->tile->position);
			}
		}
		else if (!(approachOnly && approachArrives(result->tile->position, destinationStart)))
		{
			LogInfo("No route from {0} to {1}-{2} found after {3} iterations, returning closest path {4}", origin,
			        destinationStart, destinationEnd, iterationCount + 1, result->tile->position);
		}
	}
	auto path = result->getPathToNode();
	if (cost)
		*cost = result->distance;
	if (stats)
	{
		stats->iterations = iterationCount;
		stats->expanded = expanded;
		stats->nodesCreated = nodesMade;
	}
	return path;
}

} // namespace Vantorel
