/*
 * Divides a city's road tiles into segments, keeps track of damage to them, and plans ground
 * routes over the resulting graph. fillRoadSegmentMap builds two structures that must agree: the
 * segment list, and a per-tile table holding a segment index or -1 for no road. Damage changes
 * only flags inside a segment, so indices and connections stay valid until the next refill;
 * checkRoadNetwork tests that agreement and refills on a mismatch. findShortestPath searches from
 * segment to segment and only then expands the chosen chain into tiles. It relies on the order of
 * connections: in a segment of several tiles, the first connection belongs to the first tile and
 * the second to the last.
 */
#include "game/state/city/roadnetwork.h"
#include "framework/format.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/city.h"
#include "game/state/city/groundvehicletilehelper.h"
#include "game/state/city/scenery.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <set>

namespace Vantorel
{

RoadSegment::RoadSegment(Vec3<int> tile) : tilePosition{tile} {}

RoadSegment::RoadSegment(Vec3<int> tile, int connection) : connections{connection}, tilePosition{tile} {}

// Derives the figures from tilePosition, so it must run once the tile list is final; it also marks
// every tile intact again. With 5 tiles the middle is index 2, with 4 also index 2. A segment left
// empty gets length 0 and no flags.
void RoadSegment::finalizeStats()
{
	intact = true;
	length = static_cast<int>(tilePosition.size());
	tileIntact.assign(tilePosition.size(), true);
	if (!tilePosition.empty())
		middle = tilePosition[tilePosition.size() / 2];
}

// An empty segment gives {0, 0, 0}, which is also a real map position, so test tilePosition where
// emptiness matters.
Vec3<int> RoadSegment::getFirstTile() const { return tilePosition.empty() ? Vec3<int>{0, 0, 0} : tilePosition.front(); }

Vec3<int> RoadSegment::getLastTile() const { return tilePosition.empty() ? Vec3<int>{0, 0, 0} : tilePosition.back(); }

// Tells whether the segment can be entered at the chosen end; a segment without flags cannot.
bool RoadSegment::getIntact(bool last) const
{
	if (tileIntact.empty())
		return false;
	return last ? tileIntact.back() : tileIntact.front();
}

bool RoadSegment::getIntactByTile(Vec3<int> position) const
{
	for (size_t i = 0; i < tilePosition.size(); i++)
	{
		if (tilePosition[i] == position)
			return i < tileIntact.size() && tileIntact[i];
	}
	LogError("Invalid position supplied to getIntactByTile");
	return false;
}

// Walks from one tile to the other, in either direction and including both, and stops before the
// first broken tile. For tiles A B C D with C broken, A to D gives A B and D to A gives D. Callers
// must compare the last tile with their target to know whether it was reached; an empty run means
// the start itself is broken or a tile is not in the segment.
std::list<Vec3<int>> RoadSegment::getTileRun(Vec3<int> from, Vec3<int> to) const
{
	int fromIndex = -1;
	int toIndex = -1;
	for (int i = 0; i < static_cast<int>(tilePosition.size()); i++)
	{
		if (tilePosition[i] == from)
			fromIndex = i;
		if (tilePosition[i] == to)
			toIndex = i;
	}
	if (fromIndex < 0 || toIndex < 0)
	{
		LogError("Tile run from {0} to {1} leaves its road segment", from, to);
		return {};
	}
	std::list<Vec3<int>> run;
	const int step = fromIndex < toIndex ? 1 : -1;
	for (int i = fromIndex;; i += step)
	{
		// The cast turns a negative index into a huge one, so this test bounds the walk at both
		// ends.
		if (static_cast<size_t>(i) >= tileIntact.size() || !tileIntact[i])
			break;
		run.push_back(tilePosition[i]);
		if (i == toIndex)
			break;
	}
	return run;
}

// Follows the parent links back to the start and prepends each segment, so the list runs from
// start to goal and includes the start segment.
std::list<int> RoadSearchNode::getSegmentPath() const
{
	std::list<int> path;
	for (const RoadSearchNode *node = this; node; node = node->parent)
		path.push_front(node->segment);
	return path;
}

namespace
{

bool isRoadTile(const Tile &tile)
{
	return tile.presentScenery && tile.presentScenery->type &&
	       tile.presentScenery->type->tile_type == SceneryTileType::TileType::Road;
}

} // namespace

// Scans the map for seed tiles and grows the network outwards from each. Table entries begin at -2
// for unvisited and end as -1 or a segment index. All earlier segments, with their damage flags,
// are discarded; without a map the old network is left as it was.
void City::fillRoadSegmentMap(GameState &)
{
	if (!map)
	{
		LogError("Called on city {0} without a map", id);
		return;
	}
	LogWarning("Begun filling road segment map");
	tileToRoadSegmentMap.clear();
	roadSegments.clear();
	roadNetworkDirty = false;
	GroundVehicleTileHelper helper(*map, VehicleType::Type::Road);
	const Vec3<int> mapSize = map->size;
	tileToRoadSegmentMap.assign(static_cast<size_t>(mapSize.x) * mapSize.y * mapSize.z, -2);
	const auto entry = [&](Vec3<int> p) -> int & {
		return tileToRoadSegmentMap[p.x + mapSize.x * (p.y + mapSize.y * p.z)];
	};
	// Segments emptied by absorbing their tile, to be reused in index order.
	std::set<int> emptySegments;
	// The first empty segment above `next` takes the tile, else a new one is appended.
	const auto claim = [&](Vec3<int> tile, int next) {
		// Only an index above the current one will do, because process() runs in rising order and
		// would never come back to a lower one.
		auto it = emptySegments.upper_bound(next);
		if (it != emptySegments.end())
		{
			const int index = *it;
			emptySegments.erase(it);
			roadSegments[index].tilePosition = {tile};
			roadSegments[index].connections = {next};
			return index;
		}
		roadSegments.emplace_back(tile, next);
		return static_cast<int>(roadSegments.size()) - 1;
	};

	int next = 0;
	// Grows the segment at `next` tile by tile while it is a plain corridor, and ends it at a
	// junction, a dead end or a road that already has a segment.
	const auto process = [&]() {
		if (roadSegments[next].tilePosition.empty())
		{
			LogWarning("Skipping empty segment {0}", next);
			return;
		}
		// Connections present before growth belong to the first tile; those found later belong to
		// the current last tile. This count separates the two groups when the tail is split off.
		const size_t c0 = roadSegments[next].connections.size();
		LogInfo("Segment {0} Connections {1} First {2}", next, c0,
		        c0 > 0 ? roadSegments[next].connections.front() : -1);
		while (true)
		{
			const Vec3<int> last = roadSegments[next].tilePosition.back();
			Tile *lastTile = map->getTile(last);
			std::vector<int> links;
			bool linkedExisting = false;
			for (int dz = -1; dz <= 1; dz++)
			{
				for (int dy = -1; dy <= 1; dy++)
				{
					for (int dx = -1; dx <= 1; dx++)
					{
						if (dx == 0 && dy == 0 && dz == 0)
							continue;
						const Vec3<int> n = last + Vec3<int>{dx, dy, dz};
						if (!map->tileIsValid(n))
							continue;
						// Looked up anew for each neighbour, since claim() may append to
						// roadSegments and a reference should not be held across that.
						const auto &segment = roadSegments[next];
						if (std::find(segment.tilePosition.begin(), segment.tilePosition.end(), n) !=
						    segment.tilePosition.end())
							continue;
						int m = entry(n);
						// Skips the segment this one was reached from, and prevents a second link
						// to one already connected.
						if (std::find(segment.connections.begin(), segment.connections.end(), m) !=
						    segment.connections.end())
							continue;
						if (!helper.canEnterTile(lastTile, map->getTile(n), false, true, false))
							continue;
						if (m == -2)
						{
							m = claim(n, next);
							entry(n) = m;
						}
						else if (m == -1)
						{
							LogError("Linking from {0} to {1}: Non road, wtf?", last, n);
							break;
						}
						else
						{
							if (roadSegments[m].tilePosition.size() > 1)
								LogWarning("Linking from {0} to {1}: Existing road segment, wtf?", last, n);
							// The neighbour already has its own segment, so the link is written on
							// both sides here; a claimed segment gets its back link from claim().
							linkedExisting = true;
							roadSegments[m].connections.push_back(next);
						}
						links.push_back(m);
						roadSegments[next].connections.push_back(m);
					}
				}
			}
			auto &segment = roadSegments[next];
			// Two connections mean one way in and one way out, so the corridor can go on. A
			// segment that started with both has no new neighbour to absorb and stays as it is.
			if (segment.connections.size() != 2 || c0 == 2)
			{
				// The tile where the corridor ends becomes a segment of its own, so that branching
				// happens at single tiles. If A B C was entered from P and C meets D and E, A B
				// keeps connections P and T, while the new segment T holds C with connections to A
				// B, D and E.
				if (segment.tilePosition.size() > 1)
				{
					const Vec3<int> tail = segment.tilePosition.back();
					segment.tilePosition.pop_back();
					const int t = claim(tail, next);
					entry(tail) = t;
					for (int link : links)
					{
						auto &linked = roadSegments[link];
						if (linked.tilePosition.empty())
							continue;
						// These neighbours recorded `next` as their link, but they touch the tile
						// that has just moved to the tail segment.
						std::replace(linked.connections.begin(), linked.connections.end(), next, t);
					}
					// Fetched again because claim() may have appended to the list.
					auto &s = roadSegments[next];
					auto &tailSegment = roadSegments[t];
					tailSegment.connections.insert(tailSegment.connections.end(), s.connections.begin() + c0,
					                               s.connections.end());
					s.connections.resize(c0);
					s.connections.push_back(t);
				}
				return;
			}
			// The road has met an existing segment, which must keep its tile, so growth ends with
			// the link in place.
			if (linkedExisting)
				return;
			// The last connection is the one-tile segment just claimed for the way ahead. Its tile
			// moves into this segment and its index is freed; the loop then looks onwards from
			// that tile.
			const int absorbed = segment.connections.back();
			segment.connections.pop_back();
			auto &b = roadSegments[absorbed];
			const Vec3<int> tile = b.tilePosition.front();
			b.tilePosition.clear();
			b.connections.clear();
			emptySegments.insert(absorbed);
			entry(tile) = next;
			roadSegments[next].tilePosition.push_back(tile);
		}
	};

	// Seeds are taken in order of preference: terminals, then junctions that no terminal reached,
	// then any road tile left over, such as an isolated stretch. After the third pass no entry is
	// still -2.
	for (int pass = 1; pass <= 3; pass++)
	{
		for (int x = 0; x < mapSize.x; x++)
		{
			for (int y = 0; y < mapSize.y; y++)
			{
				for (int z = 0; z < mapSize.z; z++)
				{
					const Vec3<int> p{x, y, z};
					int &e = entry(p);
					if (e != -2)
						continue;
					const Tile &tile = *map->getTile(p);
					if (!isRoadTile(tile))
					{
						e = -1;
						continue;
					}
					const auto roadType = tile.presentScenery->type->road_type;
					if (pass == 1 && roadType != SceneryTileType::RoadType::Terminal)
						continue;
					if (pass == 2)
					{
						if (roadType != SceneryTileType::RoadType::Junction)
							continue;
						LogWarning("Pass 2: Tile {0} disconnected from some exits network", p);
					}
					if (pass == 3)
						LogWarning("Pass 3: Tile {0} disconnected from main network!", p);
					// The entry is set before processing, so neighbours that look back at this
					// tile find its segment.
					e = static_cast<int>(roadSegments.size());
					roadSegments.emplace_back(p);
					// Handles the seed and everything claimed from it before the scan goes on, so
					// a later seed starts only on tiles this network did not reach.
					for (; next < static_cast<int>(roadSegments.size()); next++)
						process();
				}
			}
		}
	}
	// Emptied segments stay in the list, because removing them would shift the indices held in the
	// table and in connections.
	for (auto &segment : roadSegments)
		segment.finalizeStats();
	LogWarning("Finished filling road segment map");
}

int City::getRoadSegmentIndex(Vec3<int> position) const
{
	if (position.x < 0 || position.y < 0 || position.z < 0 || position.x >= size.x || position.y >= size.y ||
	    position.z >= size.z)
	{
		LogError("Road position {0} outside the map of size {1}", position, size);
		return -1;
	}
	// x varies fastest, then y, then z, as in the fill: in a 10 by 10 layer, position {3, 2, 1} is
	// entry 3 + 10 * (2 + 10 * 1) = 123.
	const size_t index = static_cast<size_t>(position.x) +
	                     static_cast<size_t>(size.x) * (position.y + static_cast<size_t>(size.y) * position.z);
	if (index >= tileToRoadSegmentMap.size())
	{
		LogError("Road position {0} not in the road network ({1} entries)", position, tileToRoadSegmentMap.size());
		return -1;
	}
	return tileToRoadSegmentMap[index];
}

// Records damage or repair of one tile without rebuilding the graph. Breaking a tile that has no
// segment changes nothing.
void City::setRoadTileIntact(Vec3<int> position, bool intact)
{
	if (position.x < 0 || position.y < 0 || position.z < 0 || position.x >= size.x || position.y >= size.y ||
	    position.z >= size.z)
	{
		LogError("Road position {0} outside the map of size {1}", position, size);
		return;
	}
	const size_t index = static_cast<size_t>(position.x) +
	                     static_cast<size_t>(size.x) * (position.y + static_cast<size_t>(size.y) * position.z);
	const int segmentIndex = index < tileToRoadSegmentMap.size() ? tileToRoadSegmentMap[index] : -1;
	if (segmentIndex < 0)
	{
		// A road rebuilt where the network has none joins it at the next refill.
		if (intact)
			roadNetworkDirty = true;
		return;
	}
	if (segmentIndex >= static_cast<int>(roadSegments.size()))
	{
		LogError("Road position {0} points at segment {1} of {2}", position, segmentIndex, roadSegments.size());
		return;
	}
	auto &segment = roadSegments[segmentIndex];
	auto it = std::find(segment.tilePosition.begin(), segment.tilePosition.end(), position);
	if (it == segment.tilePosition.end())
	{
		LogError("Road position {0} not in its segment {1}", position, segmentIndex);
		return;
	}
	// Flags that are absent are filled in as intact before the one for this tile is written.
	segment.tileIntact.resize(segment.tilePosition.size(), true);
	segment.tileIntact[static_cast<size_t>(it - segment.tilePosition.begin())] = intact;
	// Recomputed from all flags, so repairing one tile does not hide damage to another.
	segment.intact = std::all_of(segment.tileIntact.begin(), segment.tileIntact.end(), [](bool b) { return b; });
}

// Returns true only when the stored network can be used as it stands; false means it was found
// inconsistent and a refill or clearing was attempted.
bool City::checkRoadNetwork(GameState &state)
{
	const auto refill = [&](const UString &why) {
		LogError("Road network of {0} refilled: {1}", id, why);
		fillRoadSegmentMap(state);
		return false;
	};
	if (size.x <= 0 || size.y <= 0 || size.z <= 0 ||
	    static_cast<uint64_t>(size.x) * static_cast<uint64_t>(size.y) * static_cast<uint64_t>(size.z) >
	        TileMap::maxTileCount)
	{
		// No map can be built at that size: the network is cleared, so nothing reads a stale one.
		LogError("City {0} has size {1}, outside the map limits: road network cleared", id, size);
		roadSegments.clear();
		tileToRoadSegmentMap.clear();
		roadNetworkDirty = false;
		return false;
	}
	const size_t tileCount = static_cast<size_t>(size.x) * size.y * size.z;
	if (tileToRoadSegmentMap.size() != tileCount)
		return refill(format("{0} tile entries for {1} tiles", tileToRoadSegmentMap.size(), tileCount));
	const int segmentCount = static_cast<int>(roadSegments.size());
	for (size_t i = 0; i < tileCount; i++)
	{
		// -2 is rejected too, as a finished fill leaves only -1 or a valid index.
		if (tileToRoadSegmentMap[i] < -1 || tileToRoadSegmentMap[i] >= segmentCount)
			return refill(format("tile entry {0} is {1} of {2} segments", i, tileToRoadSegmentMap[i], segmentCount));
	}
	for (int s = 0; s < segmentCount; s++)
	{
		const auto &segment = roadSegments[s];
		if (segment.length != static_cast<int>(segment.tilePosition.size()) ||
		    segment.tileIntact.size() != segment.tilePosition.size())
			return refill(format("segment {0} has {1} tiles, length {2} and {3} intact flags", s,
			                     segment.tilePosition.size(), segment.length, segment.tileIntact.size()));
		for (int c : segment.connections)
		{
			if (c < 0 || c >= segmentCount)
				return refill(format("segment {0} connects to {1} of {2}", s, c, segmentCount));
		}
		for (const auto &p : segment.tilePosition)
		{
			if (p.x < 0 || p.y < 0 || p.z < 0 || p.x >= size.x || p.y >= size.y || p.z >= size.z)
				return refill(format("segment {0} holds tile {1} outside the map", s, p));
			// The table holds one index per tile, so a tile listed in two segments fails for at
			// least one of them.
			if (tileToRoadSegmentMap[p.x + size.x * (p.y + size.y * p.z)] != s)
				return refill(format("tile {0} of segment {1} is not indexed to it", p, s));
		}
	}
	return true;
}

// The result always begins with the origin, so it is never empty. When the destination cannot be
// reached, the route leads towards the closest point found; bad input or a broken origin gives the
// origin alone.
std::list<Vec3<int>> City::findShortestPath(Vec3<int> origin, Vec3<int> destination, const GroundVehicleTileHelper *,
                                            bool, bool, bool, bool, RoadSearchStats *stats) const
{
	const int s = getRoadSegmentIndex(origin);
	const int g = getRoadSegmentIndex(destination);
	const int segmentCount = static_cast<int>(roadSegments.size());
	if (s < 0 || g < 0 || s >= segmentCount || g >= segmentCount)
	{
		LogError("No road route from {0} to {1}: not both road tiles", origin, destination);
		return {origin};
	}
	const RoadSegment &start = roadSegments[s];
	if (!start.getIntactByTile(origin))
		return {origin};
	// Within one segment the direct run is enough. If a broken tile interrupts it, the search
	// below may still find a way round to the far side.
	if (s == g)
	{
		auto run = start.getTileRun(origin, destination);
		if (!run.empty() && run.back() == destination)
			return run;
	}
	const Vec3<float> goal{destination};
	const auto distance = [&](Vec3<int> p) {
		// Counts steps along x and y only; height differences do not enter the estimate.
		return std::abs(static_cast<float>(p.x) - goal.x) + std::abs(static_cast<float>(p.y) - goal.y);
	};
	// Whether a segment is entered at its last tile when coming from `from`.
	const auto entersAtLast = [&](int segment, int from) {
		const auto &k = roadSegments[segment];
		return !(k.tilePosition.size() == 1 || (!k.connections.empty() && k.connections.front() == from));
	};
	// A damaged segment may be entered once from each end, since each end leads to a different
	// part of it; an intact one needs a single visit, which sets both marks.
	std::vector<uint8_t> enteredFirst(segmentCount, 0);
	std::vector<uint8_t> enteredLast(segmentCount, 0);
	// A deque keeps its elements in place when it grows at the back, so the parent and open-list
	// pointers stay valid.
	std::deque<RoadSearchNode> nodes;
	std::list<RoadSearchNode *> open;
	LogDebug("Trying to route from rs {0} to rs {1}", s, g);

	nodes.push_back(RoadSearchNode{0, nullptr, s, distance(origin)});
	RoadSearchNode *closest = &nodes.back();
	if (start.tilePosition.size() < 2)
	{
		open.push_back(closest);
	}
	else
	{
		// The origin may lie mid-segment, so the search starts with the neighbour at each end that
		// can be reached over intact tiles. An end cut off by damage stays unmarked and can be
		// entered later from outside.
		for (bool last : {false, true})
		{
			const Vec3<int> end = start.getEndTile(last);
			auto run = start.getTileRun(origin, end);
			if (run.empty() || run.back() != end)
				continue;
			(last ? enteredLast : enteredFirst)[s] = 1;
			const size_t which = last ? 1 : 0;
			if (start.connections.size() <= which)
				continue;
			const int k = start.connections[which];
			if (k < 0 || k >= segmentCount || roadSegments[k].tilePosition.empty())
				continue;
			const bool kLast = entersAtLast(k, s);
			if (!roadSegments[k].getIntact(kLast))
				continue;
			// Cost counts the steps to the end tile: a run of 3 tiles costs 2. Crossing a next
			// segment of length 4 brings it to 6, again the steps to the last tile crossed.
			nodes.push_back(RoadSearchNode{static_cast<float>(run.size()) - 1.0f, closest, k,
			                               distance(roadSegments[k].getEndTile(kLast))});
			open.push_back(&nodes.back());
		}
	}

	constexpr int iterationLimit = 9001;
	int iterations = 0;
	int expanded = 0;
	RoadSearchNode *arrived = nullptr;
	bool hitLimit = false;
	while (true)
	{
		iterations++;
		if (open.empty())
		{
			LogInfo("No more road segments to expand after {0} iterations", iterations);
			break;
		}
		RoadSearchNode *w = open.front();
		open.pop_front();
		const int c = w->segment;
		const RoadSegment &h = roadSegments[c];
		// A segment can be queued several times before it is expanded. Later copies are dropped
		// here and do not count towards the iteration limit.
		if (enteredFirst[c] && enteredLast[c])
		{
			iterations--;
			continue;
		}
		const bool entryLast = h.tilePosition.size() < 2 || !w->parent || h.connections.empty() ||
		                       w->parent->segment != h.connections.front();
		if (h.tilePosition.size() == 1 || h.intact)
		{
			enteredFirst[c] = 1;
			enteredLast[c] = 1;
		}
		else
		{
			auto &bit = entryLast ? enteredLast[c] : enteredFirst[c];
			if (bit)
			{
				iterations--;
				continue;
			}
			bit = 1;
		}
		expanded++;
		if (c == g)
		{
			if (h.tilePosition.size() == 1 || h.intact)
			{
				w->distanceToGoal = 0;
				arrived = w;
				break;
			}
			// In a damaged goal segment, arrival depends on the entry end: the run must get to the
			// destination before meeting a broken tile.
			auto run = h.getTileRun(h.getEndTile(entryLast), destination);
			if (!run.empty() && run.back() == destination)
			{
				w->distanceToGoal = 0;
				arrived = w;
				break;
			}
			// The run fell short, so the node is rated by where it stopped and can still be picked
			// as the closest point.
			w->cost += static_cast<float>(run.size());
			w->distanceToGoal = distance(run.empty() ? h.getEndTile(entryLast) : run.back());
		}
		// Only an intact segment can be crossed to its other connections; a damaged one is a dead
		// end for the search.
		if (h.intact)
		{
			for (int k : h.connections)
			{
				if (k < 0 || k >= segmentCount || (enteredFirst[k] && enteredLast[k]) ||
				    roadSegments[k].tilePosition.empty())
					continue;
				const bool kLast = entersAtLast(k, c);
				if (!roadSegments[k].getIntact(kLast))
					continue;
				nodes.push_back(RoadSearchNode{w->cost + static_cast<float>(h.length), w, k,
				                               distance(roadSegments[k].getEndTile(kLast))});
				RoadSearchNode *node = &nodes.back();
				const float f = node->cost + node->distanceToGoal;
				// Goes before the first node with an equal or higher estimate: with 5, 8, 8
				// waiting, a new 8 lands right after the 5, so the newest of equals is tried
				// first.
				auto at = std::find_if(open.begin(), open.end(),
				                       [f](const RoadSearchNode *m) { return m->cost + m->distanceToGoal >= f; });
				open.insert(at, node);
			}
		}
		if (w->distanceToGoal < closest->distanceToGoal)
			closest = w;
		if (iterations >= iterationLimit)
		{
			hitLimit = true;
			break;
		}
	}
	// Filled in only after a search; the early returns above leave it untouched.
	if (stats)
	{
		stats->expanded = expanded;
		stats->nodesCreated = static_cast<int>(nodes.size());
	}
	const RoadSearchNode *chosen = arrived;
	if (!chosen)
	{
		chosen = closest;
		if (hitLimit)
			LogWarning("No route from lb {0} to {1} found after {2} iterations, returning closest path ending at {3}",
			           origin, destination, iterationLimit + 1, closest->segment);
		else if (closest->distanceToGoal > 0)
			LogInfo("Surprisingly, no nodes to expand! Closest path ends at {0}", closest->segment);
	}

	std::list<int> path = chosen->getSegmentPath();
	// The start segment is covered separately, because the route enters it at the origin and not
	// at one of its ends.
	path.pop_front();
	std::list<Vec3<int>> result;
	if (start.tilePosition.size() > 1 && !path.empty())
	{
		const bool toFirst = !start.connections.empty() && path.front() == start.connections.front();
		result = start.getTileRun(origin, toFirst ? start.getFirstTile() : start.getLastTile());
	}
	if (result.empty())
		result = {origin};
	int previous = s;
	for (auto it = path.begin(); it != path.end(); ++it)
	{
		const RoadSegment &q = roadSegments[*it];
		const bool fromFirst = q.tilePosition.size() == 1 || (!q.connections.empty() && q.connections.front() == previous);
		// Segments on the way are copied whole, in the direction of travel. The last one adds just
		// its entry tile, as the final run below decides how far to go into it.
		if (std::next(it) != path.end() && q.intact)
		{
			if (fromFirst)
				result.insert(result.end(), q.tilePosition.begin(), q.tilePosition.end());
			else
				result.insert(result.end(), q.tilePosition.rbegin(), q.tilePosition.rend());
		}
		else
		{
			result.push_back(fromFirst ? q.getFirstTile() : q.getLastTile());
		}
		previous = *it;
	}
	const int f = path.empty() ? s : path.back();
	const RoadSegment &final = roadSegments[f];
	std::list<Vec3<int>> run;
	if (f == g)
	{
		run = final.getTileRun(result.back(), destination);
	}
	else
	{
		// The route ends short of the goal segment, so it heads for the tile of the last segment
		// nearest the destination, as far as damage allows.
		Vec3<int> target = final.getFirstTile();
		int best = std::abs(target.x - destination.x) + std::abs(target.y - destination.y);
		for (const auto &p : final.tilePosition)
		{
			const int d = std::abs(p.x - destination.x) + std::abs(p.y - destination.y);
			if (d < best)
			{
				best = d;
				target = p;
			}
		}
		run = final.getTileRun(result.back(), target);
	}
	// The run starts at the tile that already ends the result, so that tile is dropped to avoid
	// listing it twice.
	if (!run.empty())
		run.pop_front();
	result.insert(result.end(), run.begin(), run.end());
	return result;
}

} // namespace Vantorel
