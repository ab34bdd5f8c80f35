/*
 * Builds tile objects that tests can put on a map without the game's own ones. The constructors
 * pass kind and bounds to the tile object base and store the position; placing on the map is a
 * separate setPosition call, made by moveTo or placeMapPart. Liveness is read from the owning part
 * or scenery on demand, so a test may change those flags after placing.
 */
#include "support/tilemap_objects.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/scenery.h"

namespace Vantorel::TestSupport
{

PlainObject::PlainObject(TileMap &map, Type type, Vec3<float> bounds, Vec3<float> position)
    : TileObject(map, type, bounds), position(position)
{
}

void PlainObject::moveTo(Vec3<float> p)
{
	position = p;
	setPosition(p);
}

// Bases are initialised before members, so the kind is read from the parameter before the part is
// moved away. The part must already have its type.
MapPartObject::MapPartObject(TileMap &map, sp<BattleMapPart> part, Vec3<float> position, bool closedDoor)
    : PlainObject(map, static_cast<Type>(part->type->type), {1, 1, 1}, position), part(std::move(part)),
      closedDoor(closedDoor)
{
}

bool MapPartObject::isAlive() const { return !part->destroyed && !part->falling; }

SceneryObject::SceneryObject(TileMap &map, sp<Scenery> scenery, Vec3<float> position)
    : PlainObject(map, Type::Scenery, {1, 1, 1}, position), scenery(std::move(scenery))
{
}

bool SceneryObject::isAlive() const { return !scenery->destroyed && !scenery->falling; }

UnitObject::UnitObject(TileMap &map, sp<BattleUnit> unit, Vec3<float> bounds, Vec3<float> position)
    : PlainObject(map, Type::Unit, bounds, position), unit(std::move(unit))
{
}

// The item is held weakly: getItem gives null once the test drops its last owning pointer.
ItemObject::ItemObject(TileMap &map, sp<BattleItem> item, Vec3<float> position)
    : PlainObject(map, Type::Item, {0, 0, 0}, position), item(item)
{
}

std::unique_ptr<TileMap> battleTileMap(Vec3<int> size)
{
	return std::make_unique<TileMap>(size, battleVelocityScale(), battleVoxelMapSize(), battleLayerMap());
}

sp<BattleMapPartType> mapPartType(BattleMapPartType::Type type, int height, int cost, bool floor, bool gravlift,
                                  bool exit)
{
	auto t = std::make_shared<BattleMapPartType>();
	t->type = type;
	t->height = height;
	t->movement_cost = cost;
	t->floor = floor;
	t->gravlift = gravlift;
	t->exit = exit;
	return t;
}

sp<MapPartObject> placeMapPart(TileMap &map, const sp<BattleMapPartType> &type, Vec3<int> tile, bool closedDoor)
{
	auto part = std::make_shared<BattleMapPart>();
	part->type.obj = type;
	// The centre of tile (2,3,0) is (2.5, 3.5, 0.5). The part and its tile object get the same
	// position.
	const Vec3<float> position = Vec3<float>{tile} + Vec3<float>{0.5f, 0.5f, 0.5f};
	part->position = position;
	auto object = std::make_shared<MapPartObject>(map, part, position, closedDoor);
	// PlainObject's constructor has only stored the position; this call places the finished object
	// on the map.
	object->setPosition(position);
	return object;
}

} // namespace Vantorel::TestSupport
