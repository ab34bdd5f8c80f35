/*
 * Keeps what one map cell knows: the objects it owns, the objects that cross it, its draw lists,
 * and the heights, costs and flags worked out from them. The update methods turn the object sets
 * into plain fields, and the standing, passing and resting queries read those fields without
 * looking at objects, so they are as fresh as the last update. Unit and item queries walk the sets
 * instead and read the objects through their facts interfaces. A large unit is addressed by the
 * tile at its highest x and y on its lower level, so its queries also read neighbouring tiles
 * through the map.
 */
#include "game/state/tilemap/tile.h"
#include "framework/logger.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/city/scenery.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>

namespace Vantorel
{

namespace
{
// Objects in the order they were made, so walks over a tile do not depend on addresses.
bool madeBefore(const sp<TileObject> &a, const TileObject *b)
{
	// Takes a held pointer on the left and a raw key on the right, the order in which
	// std::lower_bound calls it, so lookups need only a raw pointer. Neither side may be null.
	return a->creationSequence.get() < b->creationSequence.get();
}

// Full solid: solid ground of (nearly) the whole tile height.
constexpr float fullSolidHeight = 0.9625f;
} // namespace

// Copies the list, not the objects: both sets then share the same tile objects, and a set without
// storage gives a copy without storage.
TileObjectSet::TileObjectSet(const TileObjectSet &other)
    : objects(other.objects ? std::make_unique<std::vector<sp<TileObject>>>(*other.objects) : nullptr)
{
}

TileObjectSet &TileObjectSet::operator=(const TileObjectSet &other)
{
	if (this != &other)
		objects = other.objects ? std::make_unique<std::vector<sp<TileObject>>>(*other.objects) : nullptr;
	return *this;
}

const std::vector<sp<TileObject>> &TileObjectSet::list() const
{
	// One shared empty vector, so that begin() and end(), which each call list(), give matching
	// iterators for a set without storage.
	static const std::vector<sp<TileObject>> none;
	return objects ? *objects : none;
}

bool TileObjectSet::insert(const sp<TileObject> &object)
{
	if (!object)
		return false;
	if (!objects)
		objects = std::make_unique<std::vector<sp<TileObject>>>();
	// Finds the first object not made before this one. With sequences 3, 7 and 9 held, 8 lands on
	// 9 and goes in before it, while 7 lands on itself and is refused as a duplicate. Insertion
	// can move the elements, so iterators into the set do not survive it.
	auto it = std::lower_bound(objects->begin(), objects->end(), object.get(), madeBefore);
	if (it != objects->end() && it->get() == object.get())
		return false;
	objects->insert(it, object);
	return true;
}

size_t TileObjectSet::erase(const TileObject *object)
{
	if (!objects || !object)
		return 0;
	auto it = std::lower_bound(objects->begin(), objects->end(), object, madeBefore);
	// The slot found may hold a later object, so identity is checked too: with 3 and 9 held,
	// erasing 7 lands on 9 and erases nothing.
	if (it == objects->end() || it->get() != object)
		return 0;
	objects->erase(it);
	return 1;
}

bool TileObjectSet::contains(const TileObject *object) const
{
	if (!objects || !object)
		return false;
	auto it = std::lower_bound(objects->begin(), objects->end(), object, madeBefore);
	return it != objects->end() && it->get() == object;
}

Tile::Tile(TileMap &map, Vec3<int> position) : map(&map), position(position) {}

// The members are listed by hand because drawnObjects, a unique_ptr to an array, has no copy of
// its own. A field added to Tile must be added here too, or copies will silently keep its default
// value.
Tile::Tile(const Tile &other)
    : map(other.map), position(other.position), height(other.height), overlayHeight(other.overlayHeight),
      movementCost(other.movementCost), movementCostOver(other.movementCostOver),
      movementCostLeft(other.movementCostLeft), movementCostRight(other.movementCostRight),
      drawIndexNonGround(other.drawIndexNonGround), drawIndexNonMapPart(other.drawIndexNonMapPart),
      smoke(other.smoke), closedDoorLeft(other.closedDoorLeft), closedDoorRight(other.closedDoorRight),
      solidGround(other.solidGround), canStand(other.canStand), hasLift(other.hasLift), hasExit(other.hasExit),
      unitPresentDrawn(other.unitPresentDrawn), ownedObjects(other.ownedObjects),
      intersectingObjects(other.intersectingObjects), walkSounds(other.walkSounds),
      objectDropSound(other.objectDropSound), firstUnitPresent(other.firstUnitPresent),
      supportProvider(other.supportProvider), presentScenery(other.presentScenery)
{
	if (other.drawnObjects)
	{
		// The array does not carry its length. It was allocated with the map's layer count, and
		// both tiles point to the same map, so that count fits both.
		const int layers = getLayerCount();
		drawnObjects = std::make_unique<std::vector<sp<TileObject>>[]>(layers);
		for (int i = 0; i < layers; i++)
			drawnObjects[i] = other.drawnObjects[i];
	}
}

Tile &Tile::operator=(const Tile &other)
{
	if (this != &other)
	{
		// The copy is finished before this tile is touched, so an allocation that throws leaves
		// the tile as it was. The move assignment is the defaulted one, so this does not recurse.
		Tile copy(other);
		*this = std::move(copy);
	}
	return *this;
}

int Tile::getLayerCount() const { return map->getLayerCount(); }

const std::vector<sp<TileObject>> &Tile::getDrawnObjects(int layer) const
{
	static const std::vector<sp<TileObject>> none;
	if (!drawnObjects || layer < 0 || layer >= getLayerCount())
		return none;
	return drawnObjects[layer];
}

std::vector<sp<TileObject>> &Tile::drawnObjectsOf(int layer)
{
	const int layerCount = getLayerCount();
	if (layer < 0 || layer >= layerCount)
	{
		LogError("No draw layer {0} on a tile of {1} layers", layer, layerCount);
		// Gives callers a valid list to write to. It is one list per thread, cleared on each bad
		// call, so nothing put in it reaches a tile or lasts past the next bad call.
		static thread_local std::vector<sp<TileObject>> scratch;
		scratch.clear();
		return scratch;
	}
	if (!drawnObjects)
		drawnObjects = std::make_unique<std::vector<sp<TileObject>>[]>(layerCount);
	return drawnObjects[layer];
}

namespace
{
// The four tiles of a large unit's lower level at height z: (x,y), (x-1,y), (x,y-1), (x-1,y-1).
template <typename F> bool anyOfBlock(const TileMap &map, Vec3<int> p, int z, F &&test)
{
	for (const Vec3<int> d : {Vec3<int>{0, 0, 0}, Vec3<int>{-1, 0, 0}, Vec3<int>{0, -1, 0}, Vec3<int>{-1, -1, 0}})
	{
		// Tested first because getTile logs an error for a position off the map; such tiles simply
		// do not count.
		if (!map.tileIsValid(p.x + d.x, p.y + d.y, z))
			continue;
		if (test(*map.getTile(p.x + d.x, p.y + d.y, z)))
			return true;
	}
	return false;
}
} // namespace

bool Tile::getCanStand(bool large) const
{
	if (!large)
		return canStand;
	// At x = 0 or y = 0 the block would reach coordinate -1, so the position itself is the
	// caller's mistake and is logged instead of being answered from the tiles that remain.
	if (position.x <= 0 || position.y <= 0)
	{
		LogError("Trying to get standing ability for a large unit when it can't fit! {0}, {1}, {2}", position.x,
		         position.y, position.z);
		return false;
	}
	// One tile of the four that can be stood on is enough to carry the unit.
	return anyOfBlock(*map, position, position.z, [](const Tile &t) { return t.canStand; });
}

bool Tile::getHasExit(bool large) const
{
	if (!large)
		return hasExit;
	if (position.x <= 0 || position.y <= 0)
	{
		LogError("Trying to get exit for a large unit when it can't fit! {0}, {1}, {2}", position.x, position.y,
		         position.z);
		return false;
	}
	return anyOfBlock(*map, position, position.z, [](const Tile &t) { return t.hasExit; });
}

Vec3<float> Tile::getRestingPosition(bool large, bool overlay) const
{
	const auto h = [overlay](const Tile &t) { return overlay ? t.overlayHeight : t.height; };
	// A small unit rests at the tile's centre: tile (3,4,1) with height 0.5 gives (3.5, 4.5, 1.5).
	if (!large)
		return {position.x + 0.5f, position.y + 0.5f, position.z + h(*this)};
	if (position.x <= 0 || position.y <= 0)
	{
		LogError("Trying to get resting position for a large unit when it can't fit! {0}, {1}, {2}", position.x,
		         position.y, position.z);
		return {position.x + 0.5f, position.y + 0.5f, static_cast<float>(position.z)};
	}
	float maxHeight = 0;
	// The test returns false each time, so anyOfBlock does not stop early and all four tiles add
	// to the maximum.
	anyOfBlock(*map, position, position.z, [&](const Tile &t) {
		maxHeight = std::max(maxHeight, h(t));
		return false;
	});
	// The tile's own corner is the point where the four tiles of the block meet, hence no 0.5
	// here: the block of (3,4,1) with a highest tile of 0.25 gives (3, 4, 1.25).
	return {static_cast<float>(position.x), static_cast<float>(position.y), position.z + maxHeight};
}

bool Tile::getHeadFits(bool large, int unitHeight) const
{
	// The first level above the body: a large unit fills two levels, a small one fills one. At the
	// top of the map there is nothing to hit, and leaving early also avoids a logged lookup.
	const int above = position.z + (large ? 2 : 1);
	if (above >= map->size.z)
		return true;
	if (!large)
	{
		const Tile *up = map->getTile(position.x, position.y, above);
		if (up && up->solidGround)
			return height * 40.0f + unitHeight - 1 <= 40.0f;
		return true;
	}
	if (anyOfBlock(*map, position, above, [](const Tile &t) { return t.solidGround; }))
	{
		float maxHeight = 0;
		anyOfBlock(*map, position, position.z, [&](const Tile &t) {
			maxHeight = std::max(maxHeight, t.height);
			return false;
		});
		// The same sum as for a small unit, with two levels of 40 to fill and the highest of the
		// four floors to stand on.
		return maxHeight * 40.0f + unitHeight - 1 <= 80.0f;
	}
	return true;
}

bool Tile::getPassable(bool large, int unitHeight) const
{
	// A cost of 255 means blocked, for the tile itself as well as for its walls.
	if (movementCost == 255)
		return false;
	if (large)
	{
		if (movementCostLeft == 255 || movementCostRight == 255)
			return false;
		const int x = position.x, y = position.y, z = position.z;
		// Beyond refusing blocks that leave the map, this guarantees that the getTile calls below
		// do not return null, as their results are used unchecked.
		if (x < 1 || y < 1 || z >= map->size.z - 1)
			return false;
		const TileMap &m = *map;
		// Only walls between tiles of the block matter: both walls of (x,y), the right wall of
		// (x-1,y) and the left wall of (x,y-1). The remaining walls lie on the outside, so they
		// are not tested. The upper level repeats the pattern.
		const Tile *t = m.getTile(x - 1, y, z);
		if (t->movementCost == 255 || t->movementCostRight == 255)
			return false;
		t = m.getTile(x, y - 1, z);
		if (t->movementCost == 255 || t->movementCostLeft == 255)
			return false;
		if (m.getTile(x - 1, y - 1, z)->movementCost == 255)
			return false;
		t = m.getTile(x, y, z + 1);
		if (t->movementCost == 255 || t->movementCostLeft == 255 || t->movementCostRight == 255)
			return false;
		t = m.getTile(x - 1, y, z + 1);
		if (t->movementCost == 255 || t->movementCostRight == 255)
			return false;
		t = m.getTile(x, y - 1, z + 1);
		if (t->movementCost == 255 || t->movementCostLeft == 255)
			return false;
		if (m.getTile(x - 1, y - 1, z + 1)->movementCost == 255)
			return false;
	}
	// A height of 0 asks about costs alone and skips the headroom test.
	if (unitHeight == 0)
		return true;
	return getHeadFits(large, unitHeight);
}

bool Tile::setSmoke(int value)
{
	if (smoke == value)
		return false;
	smoke = value;
	return true;
}

bool Tile::unitPasses(const TileObject &object, const BattleUnitTileFacts &facts, bool onlyConscious,
                      bool mustOccupy, bool mustBeStatic, const sp<TileObject> &exceptThis, bool onlyLarge) const
{
	if (onlyConscious && !facts.isConscious())
		return false;
	// Compares identity, so an empty exceptThis excludes nobody.
	if (exceptThis && exceptThis.get() == &object)
		return false;
	if (mustOccupy && !facts.occupies(position))
		return false;
	if (mustBeStatic && !facts.isStatic())
		return false;
	if (onlyLarge && !facts.isLarge())
		return false;
	return true;
}

sp<TileObject> Tile::getUnitIfPresent(bool onlyConscious, bool mustOccupy, bool mustBeStatic,
                                      const sp<TileObject> &exceptThis, bool onlyLarge) const
{
	for (const auto &object : intersectingObjects)
	{
		if (object->getType() != TileObject::Type::Unit)
			continue;
		// An object can report the Unit type without offering the facts; it then counts as no
		// unit.
		const auto *facts = dynamic_cast<const BattleUnitTileFacts *>(object.get());
		if (facts && unitPasses(*object, *facts, onlyConscious, mustOccupy, mustBeStatic, exceptThis, onlyLarge))
			return object;
	}
	return nullptr;
}

void Tile::appendUnits(std::list<sp<BattleUnit>> &units, bool onlyConscious, bool mustOccupy, bool mustBeStatic,
                       const sp<TileObject> &exceptThis, bool onlyLarge) const
{
	for (const auto &object : intersectingObjects)
	{
		if (object->getType() != TileObject::Type::Unit)
			continue;
		const auto *facts = dynamic_cast<const BattleUnitTileFacts *>(object.get());
		if (!facts || !unitPasses(*object, *facts, onlyConscious, mustOccupy, mustBeStatic, exceptThis, onlyLarge))
			continue;
		if (auto unit = facts->getUnit())
			units.push_back(std::move(unit));
	}
}

std::list<sp<BattleUnit>> Tile::getUnits(bool onlyConscious, bool mustOccupy, bool mustBeStatic,
                                         const sp<TileObject> &exceptThis, bool onlyLarge,
                                         bool checkNeighbours) const
{
	std::list<sp<BattleUnit>> units;
	if (checkNeighbours)
	{
		for (int dx = -1; dx <= 0; dx++)
		{
			for (int dy = -1; dy <= 0; dy++)
			{
				for (int dz = 0; dz <= 1; dz++)
				{
					if (dx == 0 && dy == 0 && dz == 0)
						continue;
					const Vec3<int> p = position + Vec3<int>{dx, dy, dz};
					// The offsets only lower x and y and raise z, so on a tile inside the map the
					// other three bounds hold by themselves.
					if (p.x < 0 || p.y < 0 || p.z >= map->size.z)
						continue;
					// Runs on the neighbour, so mustOccupy asks whether the unit occupies that
					// tile, not this one. A unit crossing several tiles is added once for each.
					map->tiles[p.x + map->size.x * (p.y + map->size.y * p.z)].appendUnits(
					    units, onlyConscious, mustOccupy, mustBeStatic, exceptThis, onlyLarge);
				}
			}
		}
	}
	appendUnits(units, onlyConscious, mustOccupy, mustBeStatic, exceptThis, onlyLarge);
	return units;
}

std::list<sp<BattleItem>> Tile::getItems() const
{
	std::list<sp<BattleItem>> items;
	const auto collect = [&items](const Tile &tile) {
		for (const auto &object : tile.ownedObjects)
		{
			if (object->getType() != TileObject::Type::Item)
				continue;
			const auto *facts = dynamic_cast<const BattleItemTileFacts *>(object.get());
			auto item = facts ? facts->getItem() : nullptr;
			if (item && !item->falling)
				items.push_back(std::move(item));
		}
	};
	collect(*this);
	for (int dx = -1; dx <= 1; dx++)
	{
		for (int dy = -1; dy <= 1; dy++)
		{
			if (dx == 0 && dy == 0)
				continue;
			const Vec3<int> p = position + Vec3<int>{dx, dy, 0};
			if (map->tileIsValid(p))
				collect(map->tiles[p.x + map->size.x * (p.y + map->size.y * p.z)]);
		}
	}
	return items;
}

// Rebuilds the fields from nothing on each pass. Normally one pass is enough; the loop climbs only
// when a tile stops being a full solid, because the tile above may have been standing on it.
void Tile::updateBattlescapeParameters()
{
	Tile *tile = this;
	while (tile)
	{
		if (tile->map->updatesSuspended)
			return;
		// Must be read before the reset below, since height and solidGround still hold the
		// previous result here.
		const bool wasFullSolid = tile->solidGround && tile->height >= fullSolidHeight;
		float rawHeight = 0;
		tile->height = 0;
		// Marks that no ground or feature has given a cost yet; it is replaced by 4 further down
		// if that stays so.
		tile->movementCost = -1;
		tile->movementCostOver = 255;
		tile->movementCostLeft = 0;
		tile->movementCostRight = 0;
		tile->closedDoorLeft = tile->closedDoorRight = tile->solidGround = tile->canStand = tile->hasLift =
		    tile->hasExit = false;
		tile->walkSounds = tile->objectDropSound = nullptr;
		tile->supportProvider = nullptr;
		int supportHeight = 0;
		for (const auto &object : tile->ownedObjects)
		{
			const auto objectType = object->getType();
			// Relies on the map part types having the codes up to Feature; units, items and the
			// like are passed over.
			if (static_cast<int>(objectType) > static_cast<int>(TileObject::Type::Feature))
				continue;
			const auto *facts = dynamic_cast<const BattleMapPartTileFacts *>(object.get());
			if (!facts || !facts->isAlive())
				continue;
			const auto part = facts->getOwner();
			if (!part || !part->type)
				continue;
			const BattleMapPartType &partType = *part->type;
			switch (objectType)
			{
				case TileObject::Type::Ground:
				case TileObject::Type::Feature:
				{
					const bool isFeature = objectType == TileObject::Type::Feature;
					rawHeight = std::max(rawHeight, static_cast<float>(partType.height));
					// The highest supporting part wins, and on equal heights the one made first,
					// as the set runs in creation order and the comparison is strict. Gravlifts
					// that are not floors give no support, though their height still counts in
					// rawHeight.
					if ((partType.floor || (isFeature && !partType.gravlift)) &&
					    (!tile->supportProvider || supportHeight < partType.height))
					{
						tile->supportProvider = part;
						supportHeight = partType.height;
					}
					tile->solidGround = tile->solidGround || (!partType.gravlift && (partType.floor || isFeature));
					tile->hasLift = tile->hasLift || partType.gravlift;
					tile->hasExit = tile->hasExit || partType.exit;
					tile->movementCost = std::max(tile->movementCost, partType.movement_cost);
					// The last part with a sound wins, so a later made feature replaces the
					// ground's sound.
					if (partType.sfxIndex != -1)
					{
						tile->walkSounds = &partType;
						tile->objectDropSound = &partType;
					}
					break;
				}
				case TileObject::Type::LeftWall:
					tile->movementCostLeft = partType.movement_cost;
					tile->closedDoorLeft = facts->hasClosedDoor();
					break;
				case TileObject::Type::RightWall:
					tile->movementCostRight = partType.movement_cost;
					tile->closedDoorRight = facts->hasClosedDoor();
					break;
				default:
					break;
			}
		}
		tile->canStand = tile->solidGround || tile->hasLift;
		// With nothing of its own to stand on, a tile can still be stood on when the one below is
		// filled to the top. This reads the lower tile's fields, so that tile has to be refreshed
		// first.
		if (!tile->canStand && tile->position.z > 0)
		{
			const Tile *below = tile->map->getTile(tile->position.x, tile->position.y, tile->position.z - 1);
			if (below->solidGround && below->height >= fullSolidHeight)
			{
				tile->canStand = true;
				tile->movementCost = std::max(tile->movementCost, below->movementCostOver);
			}
		}
		if (tile->movementCost == -1)
			tile->movementCost = 4;
		Tile *above = tile->position.z + 1 < tile->map->size.z
		                  ? tile->map->getTile(tile->position.x, tile->position.y, tile->position.z + 1)
		                  : nullptr;
		// Ground of 39 leaves no room to walk inside the tile, so its cost moves to
		// movementCostOver, the tile becomes blocked and the tile above takes over. With cost 6
		// the tile gets 255, and an upper tile of cost 4 that could not be stood on gets max(4, 6)
		// = 6.
		if (rawHeight == 39.0f && tile->solidGround)
		{
			tile->movementCostOver = tile->movementCost;
			tile->movementCost = 255;
			if (above && !above->canStand)
			{
				above->canStand = true;
				above->movementCost = std::max(above->movementCost, tile->movementCostOver);
			}
		}
		tile->height = rawHeight / 40.0f;
		// The threshold equals 38.5 of 40: a height of 39 gives 0.975 and counts as full, 38 gives
		// 0.95 and does not.
		const bool isFullSolid = tile->solidGround && tile->height >= fullSolidHeight;
		tile = (!isFullSolid && wasFullSolid) ? above : nullptr;
	}
}

void Tile::updateBattlescapeDrawIndexes()
{
	if (map->updatesSuspended)
		return;
	const auto &layer = getDrawnObjects(0);
	const int count = static_cast<int>(layer.size());
	// Start at the end of the list, so that a layer without such objects yields an empty range.
	// For ground, ground, wall, unit the results are 2 and 3.
	drawIndexNonGround = count;
	drawIndexNonMapPart = count;
	for (int i = 0; i < count; i++)
	{
		if (layer[i]->getType() != TileObject::Type::Ground)
		{
			drawIndexNonGround = i;
			break;
		}
	}
	for (int i = 0; i < count; i++)
	{
		if (static_cast<int>(layer[i]->getType()) > static_cast<int>(TileObject::Type::Feature))
		{
			drawIndexNonMapPart = i;
			break;
		}
	}
}

void Tile::updateBattlescapeUnitPresent()
{
	firstUnitPresent = nullptr;
	bool anyUnit = false;
	for (const auto &object : intersectingObjects)
	{
		if (object->getType() != TileObject::Type::Unit)
			continue;
		anyUnit = true;
		if (!firstUnitPresent)
			firstUnitPresent = object;
		const Vec3<float> p = object->getPosition();
		const float dx = p.x - position.x, dy = p.y - position.y;
		// Within 0.05 of the tile's centre on both axes: in tile x = 3, a unit at 3.5 counts and
		// one at 3.6 does not.
		const bool centred = dx > 0.45f && dx < 0.55f && dy > 0.45f && dy < 0.55f;
		const auto *facts = dynamic_cast<const BattleUnitTileFacts *>(object.get());
		const bool large = facts ? facts->isLarge() : object->getBounds().x >= 2.0f;
		// Once set, the flag stays on while any unit still crosses the tile, even one that has
		// left the centre; it is cleared below when none is left.
		unitPresentDrawn = unitPresentDrawn || centred || large;
		if (firstUnitPresent && unitPresentDrawn)
			break;
	}
	if (!anyUnit)
		unitPresentDrawn = false;
}

void Tile::updateCityInfo()
{
	if (map->updatesSuspended)
		return;
	height = 0;
	overlayHeight = 0;
	presentScenery = nullptr;
	for (const auto &object : ownedObjects)
	{
		if (object->getType() != TileObject::Type::Scenery)
			continue;
		const auto *facts = dynamic_cast<const SceneryTileFacts *>(object.get());
		if (!facts || !facts->isAlive())
			continue;
		auto scenery = facts->getOwner();
		if (!scenery || !scenery->type)
			continue;
		// The first living scenery in creation order decides, and later ones are ignored. Without
		// one, the heights stay 0 and the pointer empty.
		presentScenery = scenery;
		// Dividing by slightly more than 16 keeps a height of 16 at about 0.994, so a resting
		// position on it stays inside this tile.
		height = static_cast<float>(scenery->type->height) / 16.1f;
		overlayHeight = static_cast<float>(scenery->type->overlayHeight) / 16.1f;
		break;
	}
}

} // namespace Vantorel
