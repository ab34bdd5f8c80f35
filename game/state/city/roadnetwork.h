#pragma once

#include "framework/vec.h"
#include "game/state/memberlist.h"
#include <list>
#include <string_view>
#include <tuple>
#include <vector>

namespace Vantorel
{

// One stretch of the road network: a run of road tiles with no junction inside it, or a single
// junction, terminal or dead-end tile. Held by value in the city's list of segments.
class RoadSegment
{
  public:
	// Indices of the neighbouring segments in the city's list: the first lies at the first tile,
	// the others at the last tile.
	std::vector<int> connections;
	// The tiles from the first to the last; consecutive tiles are neighbours.
	std::vector<Vec3<int>> tilePosition;
	// True while every tile is intact.
	bool intact = false;
	// One flag per tile of the segment, in the order of tilePosition.
	std::vector<bool> tileIntact;
	// The tile at index length / 2.
	Vec3<int> middle = {0, 0, 0};
	int length = 0;

	RoadSegment() = default;
	// A segment of one tile and no connection, not yet finalized.
	explicit RoadSegment(Vec3<int> tile);
	// A segment of one tile connected to one segment, not yet finalized.
	RoadSegment(Vec3<int> tile, int connection);

	// Marks every tile intact, sets length to the tile count and middle to the tile at
	// length / 2 (middle stays when there is no tile).
	void finalizeStats();
	// The first and the last tile; (0,0,0) for a segment without tiles.
	Vec3<int> getFirstTile() const;
	Vec3<int> getLastTile() const;
	// The last tile when `last`, else the first.
	Vec3<int> getEndTile(bool last) const { return last ? getLastTile() : getFirstTile(); }
	// The intact flag of the last tile when `last`, else of the first; false without flags.
	bool getIntact(bool last) const;
	// The intact flag of the first tile equal to the position; a position not in the segment logs
	// "Invalid position supplied to getIntactByTile" and gives false.
	bool getIntactByTile(Vec3<int> position) const;
	// The tiles from `from` towards `to` (both included), stopping before the first tile that is
	// not intact; empty when `from` is not intact. A position not in the segment logs an error
	// and gives an empty run.
	std::list<Vec3<int>> getTileRun(Vec3<int> from, Vec3<int> to) const;

	static constexpr std::string_view schemaName = "RoadSegment";
	template <typename R = RoadSegment> static constexpr auto serializedMembers()
	{
		return std::tuple{member("connections", &R::connections),
		                  member("tilePosition", &R::tilePosition),
		                  member("intact", &R::intact),
		                  member("tileIntact", &R::tileIntact),
		                  member("middle", &R::middle),
		                  member("length", &R::length)};
	}
};

// A node of the road search: one segment reached, what reaching it cost and from where.
class RoadSearchNode
{
  public:
	float cost = 0;
	// The node this one was reached from; null for the start node.
	RoadSearchNode *parent = nullptr;
	int segment = -1;
	float distanceToGoal = 0;

	// The segment indices from the start node to this one.
	std::list<int> getSegmentPath() const;
};

// What one road search did, for tests and benchmarks.
struct RoadSearchStats
{
	// Segments taken off the open list and expanded (or arrived at).
	int expanded = 0;
	// Nodes created, the start node included.
	int nodesCreated = 0;
};

} // namespace Vantorel
