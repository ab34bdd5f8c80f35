#pragma once

#include "framework/vec.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include <memory>
#include <set>

namespace Vantorel
{
class BattleItem;
class BattleMapPart;
class BattleUnit;
class Scenery;
} // namespace Vantorel

namespace Vantorel::TestSupport
{

// A tile object at a fixed position with given bounds; stands for any kind.
class PlainObject : public TileObject
{
  public:
	PlainObject(TileMap &map, Type type, Vec3<float> bounds, Vec3<float> position);
	void draw(Renderer &, TileTransform &, Vec2<float>, TileViewMode, bool, int, bool, bool) override {}
	Vec3<float> getPosition() const override { return position; }
	// Stores the position and places the object there.
	void moveTo(Vec3<float> p);
	Vec3<float> position;
};

// A battle map part's tile object of the part's type kind, bounds (1,1,1).
class MapPartObject : public PlainObject, public BattleMapPartTileFacts
{
  public:
	MapPartObject(TileMap &map, sp<BattleMapPart> part, Vec3<float> position, bool closedDoor = false);
	sp<BattleMapPart> getOwner() const override { return part; }
	bool isAlive() const override;
	bool hasClosedDoor() const override { return closedDoor; }
	sp<BattleMapPart> part;
	bool closedDoor;
};

// A scenery part's tile object, bounds (1,1,1).
class SceneryObject : public PlainObject, public SceneryTileFacts
{
  public:
	SceneryObject(TileMap &map, sp<Scenery> scenery, Vec3<float> position);
	sp<Scenery> getOwner() const override { return scenery; }
	bool isAlive() const override;
	sp<Scenery> scenery;
};

// A battle unit's tile object whose answers are set by the test; it occupies the tiles listed
// in `occupied`.
class UnitObject : public PlainObject, public BattleUnitTileFacts
{
  public:
	UnitObject(TileMap &map, sp<BattleUnit> unit, Vec3<float> bounds, Vec3<float> position);
	sp<BattleUnit> getUnit() const override { return unit; }
	bool isConscious() const override { return conscious; }
	bool isStatic() const override { return still; }
	bool isLarge() const override { return large; }
	bool occupies(Vec3<int> p) const override { return occupied.count(p) > 0; }
	sp<BattleUnit> unit;
	bool conscious = true;
	bool still = true;
	bool large = false;
	std::set<Vec3<int>> occupied;
};

// A battle item's tile object, bounds (0,0,0).
class ItemObject : public PlainObject, public BattleItemTileFacts
{
  public:
	ItemObject(TileMap &map, sp<BattleItem> item, Vec3<float> position);
	sp<BattleItem> getItem() const override { return item.lock(); }
	std::weak_ptr<BattleItem> item;
};

// A battle-scaled map of one layer.
std::unique_ptr<TileMap> battleTileMap(Vec3<int> size);

// A map part type of the given kind and figures.
sp<BattleMapPartType> mapPartType(BattleMapPartType::Type type, int height, int cost, bool floor,
                                  bool gravlift = false, bool exit = false);

// Places a new part of the type at the centre of a tile and returns its object.
sp<MapPartObject> placeMapPart(TileMap &map, const sp<BattleMapPartType> &type, Vec3<int> tile,
                               bool closedDoor = false);

} // namespace Vantorel::TestSupport
