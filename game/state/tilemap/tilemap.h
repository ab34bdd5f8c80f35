#pragma once

#include "framework/vec.h"
#include "game/state/tilemap/agentpathcache.h"
#include "game/state/tilemap/canentertilehelper.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tileobject.h"
#include "game/state/tilemap/vehicleindex.h"
#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <set>
#include <vector>

namespace Vantorel
{

class BattleHazard;
class BattleItem;
class BattleMapPart;
class BattleUnit;
class Doodad;
class GameState;
class Projectile;
class Scenery;
class Vehicle;
class TileObjectBattleUnit;
class TileObjectDoodad;
class TileObjectShadow;

// One node of a path search: a reached tile, what it cost and where it came from.
class PathNode
{
  public:
	PathNode(float cost, float distance, float distanceToGoal, PathNode *parent, Tile *tile)
	    : cost(cost), distance(distance), parent(parent), tile(tile), distanceToGoal(distanceToGoal)
	{
	}
	// Search cost so far (step costs over the divisor plus the adjustments).
	float cost;
	// Raw step costs so far.
	float distance;
	// The node this one was reached from; null for the start node.
	PathNode *parent;
	Tile *tile;
	float distanceToGoal;

	// The tile positions from the start node to this one.
	std::list<Vec3<int>> getPathToNode() const;
};

// What one search did, for tests and benchmarks.
struct PathSearchStats
{
	// Iterations counted (an iteration that met an already closed tile is not counted).
	int iterations = 0;
	// Tiles taken off the open list and expanded (or arrived at).
	int expanded = 0;
	// Nodes created, the start node included.
	int nodesCreated = 0;
};

// The three-dimensional grid of tiles on which a city or battle keeps its world, with the
// draw layers of each kind of object and the shortest-path search over the tiles.
class TileMap
{
  public:
	// The most tiles a map holds (a city has 254,800; each tile takes about 150 bytes).
	static constexpr uint64_t maxTileCount = uint64_t{1} << 23;
	// Whether a map of this size can be built with tiles: every axis 1 … the int range and at most
	// maxTileCount tiles in all. Any values may be given (none overflows).
	static bool sizeHoldsTiles(Vec3<int64_t> size)
	{
		constexpr int64_t axisMax = 0x7fffffff;
		if (size.x < 1 || size.y < 1 || size.z < 1 || size.x > axisMax || size.y > axisMax || size.z > axisMax)
			return false;
		const auto most = static_cast<int64_t>(maxTileCount);
		return size.x <= most && size.y <= most / size.x && size.z <= most / (size.x * size.y);
	}

	// A map of `size` tiles, every tile created (x fastest); a type listed in two layers logs an
	// error and the map is built all the same. Sizes below 0 are taken as 0; a size of more than
	// maxTileCount tiles logs an error and gives a map of size (0,0,0).
	TileMap(Vec3<int> size, Vec3<float> velocityScale, Vec3<int> voxelMapSize,
	        std::vector<std::set<TileObject::Type>> layerMap);
	TileMap(const TileMap &) = delete;
	TileMap &operator=(const TileMap &) = delete;
	~TileMap();

	// The tile at a position; none (with an error) outside the map. Float positions truncate
	// towards zero; values beyond the int range or not numbers are outside the map.
	Tile *getTile(int x, int y, int z)
	{
		if (!tileIsValid(x, y, z))
			return badTile(x, y, z);
		return &tiles[x + size.x * (y + size.y * z)];
	}
	Tile *getTile(Vec3<int> pos) { return getTile(pos.x, pos.y, pos.z); }
	Tile *getTile(Vec3<float> pos)
	{
		return getTile(truncateCoordinate(pos.x), truncateCoordinate(pos.y), truncateCoordinate(pos.z));
	}
	const Tile *getTile(int x, int y, int z) const
	{
		if (!tileIsValid(x, y, z))
			return badTileConst(x, y, z);
		return &tiles[x + size.x * (y + size.y * z)];
	}
	const Tile *getTile(Vec3<int> pos) const { return getTile(pos.x, pos.y, pos.z); }
	const Tile *getTile(Vec3<float> pos) const
	{
		return getTile(truncateCoordinate(pos.x), truncateCoordinate(pos.y), truncateCoordinate(pos.z));
	}

	// True when the position lies inside the map.
	bool tileIsValid(int x, int y, int z) const
	{
		return x >= 0 && x < size.x && y >= 0 && y < size.y && z >= 0 && z < size.z;
	}
	bool tileIsValid(Vec3<int> pos) const { return tileIsValid(pos.x, pos.y, pos.z); }

	// The first layer holding the type; a type in no layer logs an error and gives 0.
	int getLayer(TileObject::Type type) const;
	int getLayerCount() const { return static_cast<int>(layerMap.size()); }

	// Creates the doodad's tile object, places it at the doodad's position and gives it to the
	// doodad; a doodad that already has one logs an error and its old object is taken off the map
	// first. An empty doodad logs an error and nothing is placed.
	void addObjectToMap(const sp<Doodad> &doodad);
	// The same for a scenery part, placed at its current position + (0.5, 0.5, 0.5).
	void addObjectToMap(const sp<Scenery> &scenery);
	// The same for a projectile, at its position.
	void addObjectToMap(const sp<Projectile> &projectile);
	// The same for a vehicle, at its position; with its shadow when the type has shadow sprites,
	// and a "DOODAD_13_SMOKE_FUME" doodad for a crashed vehicle that is not carried. Existing
	// shadow and smoke objects are logged and replaced.
	void addObjectToMap(GameState &state, const sp<Vehicle> &vehicle);
	// The same for a battle map part, at its position; a part that already has one is logged and
	// its old object taken off the map first.
	void addObjectToMap(const sp<BattleMapPart> &part);
	// The same for a battle item, at its position, with its shadow.
	void addObjectToMap(const sp<BattleItem> &item);
	// The same for a battle hazard, at its position.
	void addObjectToMap(const sp<BattleHazard> &hazard);
	// A battle unit's tile object placed at the unit's position; the unit's code keeps it (and
	// its shadow). An empty unit logs an error and gives none.
	sp<TileObjectBattleUnit> addObjectToMap(const sp<BattleUnit> &unit);

	// Per-tile refresh of the city data, every tile in storage order.
	void updateAllCityInfo();
	// Per-tile refresh of the battle data, draw indexes and unit present, every tile in storage order.
	void updateAllBattlescapeParameters();

	// The path of tile positions from origin to the box [destinationStart, destinationEnd), or to
	// the closest tile found; bad input logs an error and gives an empty list (cost untouched).
	std::list<Vec3<int>> findShortestPath(Vec3<int> origin, Vec3<int> destinationStart, Vec3<int> destinationEnd,
	                                      int iterationLimit, const CanEnterTileHelper &canEnterTile,
	                                      bool approachOnly = false, bool flag1 = false, bool flag2 = false,
	                                      bool flag3 = false, float *cost = nullptr, float maxCost = 0.0f,
	                                      PathSearchStats *stats = nullptr);
	// findShortestPath to the single tile [destination, destination + (1,1,1)).
	std::list<Vec3<int>> findShortestPathToTile(Vec3<int> origin, Vec3<int> destination, int iterationLimit,
	                                            const CanEnterTileHelper &canEnterTile, bool approachOnly = false,
	                                            bool flag1 = false, bool flag2 = false, bool flag3 = false,
	                                            float *cost = nullptr, float maxCost = 0.0f,
	                                            PathSearchStats *stats = nullptr);

	// The first object hit on the segment from `from` to `to` (in tiles): the voxels the segment
	// crosses are visited in order, and in each the objects intersecting its tile that pass the
	// options' filters and hold a set bit there in their voxel map (line of fire, or line of sight)
	// are hit. An object's voxel space starts at getPosition() − getVoxelOffset(); the map voxel v
	// lies in its voxel (v + floor(0.5 − origin × voxelMapSize)), which getVoxelMap's map index
	// and the voxel in that map split up. Of several objects hit in one voxel, the one of the
	// lowest type code wins, then the lowest position (x, then y, then z). The parts of the
	// segment outside the map are not tested; a zero-length segment tests its one voxel.
	// Non-finite points, or points more than maxCastDistance tiles outside the map, hit nothing;
	// a voxel map whose size differs from voxelMapSize is never hit and logs one error per cast.
	Collision findCollision(Vec3<float> from, Vec3<float> to, const CollisionOptions &options = {}) const;
	// Points farther than this (in tiles) from the map in any axis are bad input to a cast.
	static constexpr float maxCastDistance = 1.0e6f;

	// Whether a throw from `start` towards the tile `target`, with the horizontal speed along the
	// direction to the target tile's centre and the vertical speed (tiles per 36 ticks), reaches
	// the target tile before it hits any ground, wall, feature, unit, vehicle or scenery; the
	// arc follows ThrowPhysics and ignores the thrower's object. An arc that leaves the map, sinks
	// below the target's level or lasts more than ThrowPhysics::maxSteps steps fails; so do a
	// target or start outside the map (logged) and non-finite figures.
	bool checkThrowTrajectory(const sp<TileObject> &thrower, Vec3<float> start, Vec3<int> target,
	                          float horizontalSpeed, float verticalSpeed) const;

	std::vector<Tile> tiles;
	std::vector<std::set<TileObject::Type>> layerMap;
	Vec3<int> size;
	Vec3<int> voxelMapSize;
	Vec3<float> velocityScale;
	// While set, the tile refreshes do nothing (a caller batching many changes sets it).
	bool updatesSuspended = false;
	// The walking paths of agents between cells, kept while the scenery stays as it is.
	AgentPathCache agentPathCache;
	// The vehicles on the map by owner and block of columns (kept by their tile objects).
	VehicleIndex vehicleIndex{size};

	// Forgets every remembered path; called whenever scenery is placed, moved or removed.
	void clearPathCaches() { agentPathCache.clear(); }

  private:
	// Truncation towards zero; a value beyond the int range or not a number gives INT_MIN, which
	// no map holds.
	static int truncateCoordinate(float v)
	{
		return (v > -2.0e9f && v < 2.0e9f) ? static_cast<int>(v) : std::numeric_limits<int>::min();
	}
	// Log the bad coordinates of a lookup and give none.
	Tile *badTile(int x, int y, int z) const;
	const Tile *badTileConst(int x, int y, int z) const;

	// The layer of each type code, worked out once from layerMap (-1: in no layer).
	std::vector<int> layerOfType;
};

// The city map's scale, voxel size and draw layers.
Vec3<float> cityVelocityScale();
Vec3<int> cityVoxelMapSize();
std::vector<std::set<TileObject::Type>> cityLayerMap();
// The battle map's scale, voxel size and draw layer.
Vec3<float> battleVelocityScale();
Vec3<int> battleVoxelMapSize();
std::vector<std::set<TileObject::Type>> battleLayerMap();

} // namespace Vantorel
