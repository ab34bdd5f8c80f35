#pragma once

#include "framework/vec.h"
#include "game/state/tilemap/tileobject.h"
#include <algorithm>
#include <memory>
#include <vector>

namespace Vantorel
{

class BattleMapPart;
class BattleMapPartType;
class Scenery;
class TileMap;

// A set of tile objects ordered by object identity, kept as a sorted vector: an empty set costs
// no heap, and walking it is a walk over contiguous memory. Iteration order equals that of an
// ordered set of shared pointers.
class TileObjectSet
{
  public:
	using const_iterator = std::vector<sp<TileObject>>::const_iterator;

	// Inserts the object; false (and no change) when it was already there or is empty.
	bool insert(const sp<TileObject> &object);
	// Erases the object; the number of elements erased (0 or 1).
	size_t erase(const TileObject *object);
	bool contains(const TileObject *object) const;
	const_iterator begin() const { return objects.begin(); }
	const_iterator end() const { return objects.end(); }
	size_t size() const { return objects.size(); }
	bool empty() const { return objects.empty(); }

  private:
	std::vector<sp<TileObject>> objects;
};

// What the battle tile refreshes read of a battle map part's tile object; the battle's map part
// kind implements it beside TileObject.
class BattleMapPartTileFacts
{
  public:
	virtual ~BattleMapPartTileFacts() = default;
	// The part; empty when it is gone.
	virtual sp<BattleMapPart> getOwner() const = 0;
	// Whether the part still stands (neither destroyed nor falling).
	virtual bool isAlive() const = 0;
	// Whether the part holds a door that is closed.
	virtual bool hasClosedDoor() const = 0;
};

// What the city tile refresh reads of a scenery part's tile object; the city's scenery kind
// implements it beside TileObject.
class SceneryTileFacts
{
  public:
	virtual ~SceneryTileFacts() = default;
	// The scenery part; empty when it is gone.
	virtual sp<Scenery> getOwner() const = 0;
	// Whether the part still stands (Scenery::isAlive).
	virtual bool isAlive() const = 0;
};

// One cell of a TileMap: the objects on it and the per-tile battle and city data.
class Tile
{
  public:
	// A tile of the map at a position, with the map's number of draw layers (allocated on first use).
	Tile(TileMap &map, Vec3<int> position, int layerCount);

	TileMap *map;
	Vec3<int> position;
	// The objects whose owning tile this is.
	TileObjectSet ownedObjects;
	// The objects whose bounds intersect this tile.
	TileObjectSet intersectingObjects;

	float height = 0;
	float overlayHeight = 0;
	int movementCost = 4;
	int movementCostOver = 255;
	int movementCostLeft = 0;
	int movementCostRight = 0;
	bool closedDoorLeft = false;
	bool closedDoorRight = false;
	bool solidGround = false;
	bool canStand = false;
	bool hasLift = false;
	bool hasExit = false;
	bool unitPresentDrawn = false;
	int drawIndexNonGround = 0;
	int drawIndexNonMapPart = 0;
	// The map part type whose sounds walking on this tile and items dropped on it make
	// (its sfxIndex selects them in the battle's sample lists); null for none.
	const BattleMapPartType *walkSounds = nullptr;
	const BattleMapPartType *objectDropSound = nullptr;
	int smoke = 0;
	sp<TileObject> firstUnitPresent;
	sp<BattleMapPart> supportProvider;
	sp<Scenery> presentScenery;

	// The objects drawn from this tile in one layer, in draw order; empty for a bad layer.
	const std::vector<sp<TileObject>> &getDrawnObjects(int layer) const;
	// The same list to change; a bad layer logs an error and gives a scratch list.
	std::vector<sp<TileObject>> &drawnObjectsOf(int layer);
	int getLayerCount() const { return layerCount; }

	// Whether a unit can stand here; a large query at x ≤ 0 or y ≤ 0 logs and answers false.
	bool getCanStand(bool large = false) const;
	// Whether the tile is an exit; a large query at x ≤ 0 or y ≤ 0 logs and answers false.
	bool getHasExit(bool large = false) const;
	// Where a unit rests; a large query at x ≤ 0 or y ≤ 0 logs and answers the tile's centre.
	Vec3<float> getRestingPosition(bool large = false, bool overlay = false) const;
	// Whether a unit of this height (in voxels of a 40-voxel tile) fits under what is above.
	bool getHeadFits(bool large, int unitHeight) const;
	// Whether a unit can pass through; off-map neighbours of a large unit answer false.
	bool getPassable(bool large = false, int unitHeight = 0) const;
	sp<TileObject> getFirstUnitPresent() const { return firstUnitPresent; }
	sp<BattleMapPart> getSupportProvider() const { return supportProvider; }
	// Stores the smoke level; true when it changed.
	bool setSmoke(int value);

	// Recomputes heights, costs, standing and exits from the battle map parts (and the tile above
	// when a full solid was lost); nothing while the map's updates are suspended.
	void updateBattlescapeParameters();
	// Recomputes the first non-ground and non-map-part positions of the first draw layer.
	void updateBattlescapeDrawIndexes();
	// Recomputes the first unit present from the unit objects.
	void updateBattlescapeUnitPresent();
	// Recomputes the scenery present and its heights.
	void updateCityInfo();

  private:
	int layerCount;
	// One list per draw layer; empty until an object is drawn from this tile.
	std::vector<std::vector<sp<TileObject>>> drawnObjects;
};

} // namespace Vantorel
