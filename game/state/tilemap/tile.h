#pragma once

#include "framework/vec.h"
#include "game/state/tilemap/tileobject.h"
#include <list>
#include <memory>
#include <vector>

namespace Vantorel
{

class BattleItem;
class BattleMapPart;
class BattleMapPartType;
class BattleUnit;
class Scenery;
class TileMap;

// A set of tile objects in the order they were made (TileObject::creationSequence), kept as a
// sorted vector that is allocated on the first insert: an empty set is one pointer and costs no
// heap, and walking it is a walk over contiguous memory. Empty pointers are never held.
class TileObjectSet
{
  public:
	using const_iterator = std::vector<sp<TileObject>>::const_iterator;

	TileObjectSet() = default;
	TileObjectSet(const TileObjectSet &other);
	TileObjectSet &operator=(const TileObjectSet &other);
	TileObjectSet(TileObjectSet &&) noexcept = default;
	TileObjectSet &operator=(TileObjectSet &&) noexcept = default;

	// Inserts the object; false (and no change) when it was already there or is empty.
	bool insert(const sp<TileObject> &object);
	// Erases the object; the number of elements erased (0 or 1).
	size_t erase(const TileObject *object);
	bool contains(const TileObject *object) const;
	const_iterator begin() const { return list().begin(); }
	const_iterator end() const { return list().end(); }
	size_t size() const { return objects ? objects->size() : 0; }
	bool empty() const { return !objects || objects->empty(); }
	// Whether the set ever held an object (its storage is allocated).
	bool allocated() const { return static_cast<bool>(objects); }

  private:
	const std::vector<sp<TileObject>> &list() const;
	std::unique_ptr<std::vector<sp<TileObject>>> objects;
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

// What the tile queries read of a battle unit's tile object; the battle's unit kind implements
// it beside TileObject.
class BattleUnitTileFacts
{
  public:
	virtual ~BattleUnitTileFacts() = default;
	// The unit; empty when it is gone.
	virtual sp<BattleUnit> getUnit() const = 0;
	// Whether the unit is conscious (neither dead nor unconscious).
	virtual bool isConscious() const = 0;
	// Whether the unit stands still (not moving, turning or changing body state).
	virtual bool isStatic() const = 0;
	// Whether the unit's body type is large (2 × 2 × 2 tiles).
	virtual bool isLarge() const = 0;
	// Whether the tile at this position is among those the unit occupies.
	virtual bool occupies(Vec3<int> position) const = 0;
};

// What the tile queries read of a battle item's tile object; the battle's item kind implements
// it beside TileObject.
class BattleItemTileFacts
{
  public:
	virtual ~BattleItemTileFacts() = default;
	// The item; empty when it is gone.
	virtual sp<BattleItem> getItem() const = 0;
};

// One cell of a TileMap: the objects on it and the per-tile battle and city data. A tile without
// objects owns no heap memory: its object sets and draw lists are allocated on first use.
class Tile
{
  public:
	// A tile of the map at a position; its draw layers are the map's.
	Tile(TileMap &map, Vec3<int> position);
	Tile(const Tile &other);
	Tile &operator=(const Tile &other);
	Tile(Tile &&) noexcept = default;
	Tile &operator=(Tile &&) noexcept = default;

	TileMap *map;
	Vec3<int> position;

	float height = 0;
	float overlayHeight = 0;
	int movementCost = 4;
	int movementCostOver = 255;
	int movementCostLeft = 0;
	int movementCostRight = 0;
	int drawIndexNonGround = 0;
	int drawIndexNonMapPart = 0;
	int smoke = 0;
	bool closedDoorLeft = false;
	bool closedDoorRight = false;
	bool solidGround = false;
	bool canStand = false;
	bool hasLift = false;
	bool hasExit = false;
	bool unitPresentDrawn = false;

	// The objects whose owning tile this is.
	TileObjectSet ownedObjects;
	// The objects whose bounds intersect this tile.
	TileObjectSet intersectingObjects;

	// The map part type whose sounds walking on this tile and items dropped on it make
	// (its sfxIndex selects them in the battle's sample lists); null for none.
	const BattleMapPartType *walkSounds = nullptr;
	const BattleMapPartType *objectDropSound = nullptr;
	sp<TileObject> firstUnitPresent;
	sp<BattleMapPart> supportProvider;
	sp<Scenery> presentScenery;

	// The objects drawn from this tile in one layer, in draw order; empty for a bad layer.
	const std::vector<sp<TileObject>> &getDrawnObjects(int layer) const;
	// The same list to change; a bad layer logs an error and gives a scratch list.
	std::vector<sp<TileObject>> &drawnObjectsOf(int layer);
	// The map's number of draw layers.
	int getLayerCount() const;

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
	// The first unit object among the intersecting objects (in set order) that passes every
	// filter; none when no unit does. Objects that are not unit kinds are skipped.
	sp<TileObject> getUnitIfPresent(bool onlyConscious = false, bool mustOccupy = false,
	                                bool mustBeStatic = false, const sp<TileObject> &exceptThis = nullptr,
	                                bool onlyLarge = false) const;
	// The units of the unit objects passing the filters: with checkNeighbours first those of the
	// other seven tiles of a large unit's block (dx, dy in -1..0, dz in 0..1; dx outermost, then
	// dy, then dz; tiles off the map skipped), then this tile's. A unit may appear more than once;
	// gone units are skipped.
	std::list<sp<BattleUnit>> getUnits(bool onlyConscious = false, bool mustOccupy = false,
	                                   bool mustBeStatic = false, const sp<TileObject> &exceptThis = nullptr,
	                                   bool onlyLarge = false, bool checkNeighbours = false) const;
	// The items lying (not falling) on this tile, then on its eight horizontal neighbours in the
	// map (dx outer, dy inner, each -1..1); gone items are skipped.
	std::list<sp<BattleItem>> getItems() const;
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
	// The units of this tile alone passing the filters, appended to `units`.
	void appendUnits(std::list<sp<BattleUnit>> &units, bool onlyConscious, bool mustOccupy, bool mustBeStatic,
	                 const sp<TileObject> &exceptThis, bool onlyLarge) const;
	// Whether a unit object passes the filters of the unit queries.
	bool unitPasses(const TileObject &object, const BattleUnitTileFacts &facts, bool onlyConscious,
	                bool mustOccupy, bool mustBeStatic, const sp<TileObject> &exceptThis, bool onlyLarge) const;

	// One list per draw layer; null until an object is drawn from this tile.
	std::unique_ptr<std::vector<sp<TileObject>>[]> drawnObjects;
};

} // namespace Vantorel
