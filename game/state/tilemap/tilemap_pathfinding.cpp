#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace Vantorel
{

float CanEnterTileHelper::adjustCost(Vec3<int>, int) const { return 0.0f; }

float CanEnterTileHelper::getCostDivisor() const { return 1.25f; }

std::list<Vec3<int>> PathNode::getPathToNode() const
{
	std::list<Vec3<int>> path;
	for (const PathNode *node = this; node; node = node->parent)
		path.push_front(node->tile->position);
	return path;
}

namespace
{

// The open list: a binary heap that hands out nodes in the order of a list kept sorted by
// (cost + distanceToGoal) ascending where each new node goes before every node of an equal
// sum (so among equal sums the newest comes first).
class OpenList
{
  public:
	void push(PathNode *node)
	{
		heap.push_back(Entry{node->cost + node->distanceToGoal, nextSequence++, node});
		std::push_heap(heap.begin(), heap.end(), later);
	}
	bool empty() const { return heap.empty(); }
	PathNode *pop()
	{
		std::pop_heap(heap.begin(), heap.end(), later);
		PathNode *node = heap.back().node;
		heap.pop_back();
		return node;
	}

  private:
	struct Entry
	{
		float key;
		uint64_t sequence;
		PathNode *node;
	};
	// Heap order: true when a comes out after b.
	static bool later(const Entry &a, const Entry &b)
	{
		if (a.key != b.key)
			return a.key > b.key;
		return a.sequence < b.sequence;
	}
	std::vector<Entry> heap;
	uint64_t nextSequence = 0;
};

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
	return findShortestPath(origin, destination, destination + Vec3<int>{1, 1, 1}, iterationLimit, canEnterTile,
	                        approachOnly, flag1, flag2, flag3, cost, maxCost, stats);
}

std::list<Vec3<int>> TileMap::findShortestPath(Vec3<int> origin, Vec3<int> destinationStart,
                                               Vec3<int> destinationEnd, int iterationLimit,
                                               const CanEnterTileHelper &canEnterTile, bool approachOnly,
                                               bool flag1, bool flag2, bool flag3, float *cost, float maxCost,
                                               PathSearchStats *stats)
{
	const float costDivisor = canEnterTile.getCostDivisor();
	const float costLimit = maxCost / costDivisor;
	const bool singleTile = destinationEnd == destinationStart + Vec3<int>{1, 1, 1};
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
		LogInfo("Trying to route from {0} to {1}", origin, destinationStart);
	else
		LogInfo("Trying to route from {0} to {1}-{2}", origin, destinationStart, destinationEnd);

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
	std::vector<uint64_t> closed((tiles.size() + 63) / 64, 0);
	const auto closedIndex = [this](Vec3<int> p) {
		return static_cast<size_t>(p.x) + static_cast<size_t>(p.y) * size.x +
		       static_cast<size_t>(p.z) * size.x * size.y;
	};
	const auto isClosed = [&](Vec3<int> p) {
		const size_t i = closedIndex(p);
		return (closed[i >> 6] >> (i & 63)) & 1u;
	};
	std::deque<PathNode> nodes;
	OpenList open;
	nodes.emplace_back(0.0f, 0.0f, canEnterTile.getDistance(Vec3<float>{origin}, startF, endF), nullptr, originTile);
	open.push(&nodes.back());
	PathNode *closestNode = &nodes.back();
	PathNode *arrived = nullptr;
	bool exhausted = false;
	int iterationCount = 0;
	int expanded = 0;

	while (iterationCount < iterationLimit)
	{
		iterationCount++;
		if (open.empty())
		{
			LogInfo("No more tiles to expand after {0} iterations", iterationCount);
			exhausted = true;
			break;
		}
		PathNode *node = open.pop();
		const Vec3<int> position = node->tile->position;
		{
			const size_t i = closedIndex(position);
			if ((closed[i >> 6] >> (i & 63)) & 1u)
			{
				iterationCount--;
				continue;
			}
			closed[i >> 6] |= uint64_t{1} << (i & 63);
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

		for (int dz = -1; dz <= 1; dz++)
		{
			for (int dy = -1; dy <= 1; dy++)
			{
				for (int dx = -1; dx <= 1; dx++)
				{
					if (dx == 0 && dy == 0 && dz == 0)
						continue;
					Vec3<int> nextPosition = position + Vec3<int>{dx, dy, dz};
					if (!tileIsValid(nextPosition) || isClosed(nextPosition))
						continue;
					Tile *nextTile = &tiles[closedIndex(nextPosition)];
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
						Tile *landingTile = &tiles[closedIndex(landing)];
						if (!canEnterTile.canEnterTile(nextTile, landingTile, false, jumped, stepCost, extraOut,
						                               flag1, flag2, flag3))
							continue;
						nextPosition = landing;
						nextTile = landingTile;
					}
					const float newCost =
					    node->cost + stepCost / costDivisor + canEnterTile.adjustCost(nextPosition, dz);
					const float newDistance = node->distance + stepCost;
					if (costLimit != 0.0f && newCost >= costLimit)
						continue;
					const Vec3<float> nextF{nextPosition};
					const float distanceToGoal = singleTile ? canEnterTile.getDistance(nextF, startF)
					                                        : canEnterTile.getDistance(nextF, startF, endF);
					nodes.emplace_back(newCost, newDistance, distanceToGoal, node, nextTile);
					open.push(&nodes.back());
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
		stats->nodesCreated = static_cast<int>(nodes.size());
	}
	return path;
}

} // namespace Vantorel
