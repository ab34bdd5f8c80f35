#include "game/state/tilemap/tileobject.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{
TileObjectTintedDraw tintedDraw = nullptr;
} // namespace

TileObject::TileObject(TileMap &map, Type type, Vec3<float> bounds)
    : map(map), type(type), bounds(bounds), bounds_div_2(bounds / 2.0f)
{
}

TileObject::~TileObject() = default;

Vec3<float> TileObject::getCentreOffset() const { return {0, 0, 0}; }

Vec3<float> TileObject::getCenter() const { return getPosition() + getCentreOffset(); }

float TileObject::getZOrder() const { return getCenter().z + static_cast<float>(static_cast<int>(type)) / 1000.0f; }

float TileObject::getDistanceTo(Vec3<float> point) const
{
	const Vec3<float> d = (point - getCenter()) * map.velocityScale;
	return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

float TileObject::getDistanceTo(const sp<TileObject> &target) const
{
	if (!target)
	{
		LogError("No target object");
		return 0;
	}
	return getDistanceTo(target->getCenter());
}

void TileObject::setPosition(Vec3<float> newPosition)
{
	auto thisPtr = weak_from_this().lock();
	if (!thisPtr)
	{
		LogError("This == null");
	}
	const Vec3<float> mapSize{map.size};
	if (newPosition.x < 0 || newPosition.y < 0 || newPosition.z < 0 || !(newPosition.x < mapSize.x) ||
	    !(newPosition.y < mapSize.y) || !(newPosition.z < mapSize.z))
	{
		LogWarning("Trying to place object at {0} in map of size {1}", newPosition, map.size);
		for (int i = 0; i < 3; i++)
			newPosition[i] = std::clamp(newPosition[i], 0.0f, mapSize[i] - 0.1f);
		LogWarning("Clamped object to {0}", newPosition);
	}
	removeFromMap();
	owningTile = map.getTile(newPosition);
	if (!owningTile)
	{
		LogError("Failed to get tile for position {0}", newPosition);
		return;
	}
	if (!thisPtr)
		return;
	if (!owningTile->ownedObjects.insert(thisPtr))
		LogError("Object already in owned object list?");

	const Vec3<float> o = getCentreOffset();
	const Vec3<int> minBounds{static_cast<int>(std::floor(o.x + newPosition.x - bounds_div_2.x)),
	                          static_cast<int>(std::floor(o.y + newPosition.y - bounds_div_2.y)),
	                          static_cast<int>(std::floor(o.z + newPosition.z - bounds_div_2.z))};
	const Vec3<int> maxBounds{static_cast<int>(std::ceil(o.x + newPosition.x + bounds_div_2.x)),
	                          static_cast<int>(std::ceil(o.y + newPosition.y + bounds_div_2.y)),
	                          static_cast<int>(std::ceil(o.z + newPosition.z + bounds_div_2.z))};
	for (int x = minBounds.x; x < maxBounds.x; x++)
	{
		for (int y = minBounds.y; y < maxBounds.y; y++)
		{
			for (int z = minBounds.z; z < maxBounds.z; z++)
			{
				if (!map.tileIsValid(x, y, z))
					continue;
				Tile *intersectingTile = map.getTile(x, y, z);
				if (!intersectingTile)
				{
					LogError("Failed to get intersecting tile at {{{0},{1},{2}}}", x, y, z);
					continue;
				}
				intersectingTiles.push_back(intersectingTile);
				intersectingTile->intersectingObjects.insert(thisPtr);
			}
		}
	}
	for (Tile *tile : intersectingTiles)
	{
		if (!tile->intersectingObjects.contains(this))
			LogError("Intersecting objects inconsistent");
	}
	addToDrawnTiles(owningTile);
}

void TileObject::removeFromMap()
{
	auto thisPtr = weak_from_this().lock();
	if (owningTile)
	{
		const size_t erased = owningTile->ownedObjects.erase(this);
		if (erased != 1)
			LogError("Nothing erased?");
		auto &drawn = owningTile->drawnObjectsOf(map.getLayer(type));
		drawn.erase(std::remove_if(drawn.begin(), drawn.end(),
		                           [this](const sp<TileObject> &o) { return o.get() == this; }),
		            drawn.end());
		owningTile = nullptr;
	}
	for (Tile *tile : intersectingTiles)
		tile->intersectingObjects.erase(this);
	intersectingTiles.clear();
}

float TileObject::drawKey() const
{
	const Vec3<float> c = getCenter();
	const Vec3<float> &s = map.velocityScale;
	return c.x * s.x + c.y * s.y + getZOrder() * s.z;
}

bool TileObject::drawsBefore(const sp<TileObject> &a, const sp<TileObject> &b)
{
	return a->drawKey() < b->drawKey();
}

void TileObject::addToDrawnTiles(Tile *tile)
{
	if (!tile)
	{
		LogError("No tile to draw from");
		return;
	}
	auto thisPtr = weak_from_this().lock();
	if (!thisPtr)
	{
		LogError("This == null");
		return;
	}
	owningTile = tile;
	auto &drawn = tile->drawnObjectsOf(map.getLayer(type));
	drawn.push_back(thisPtr);
	std::sort(drawn.begin(), drawn.end(), drawsBefore);
}

sp<VoxelMap> TileObject::getVoxelMap(Vec3<int>, bool) const { return {}; }

bool TileObject::hasVoxelMap(bool) const { return false; }

Vec3<float> TileObject::getVoxelOffset() const { return bounds_div_2; }

Vec3<float> TileObject::getVoxelCentre() const { return {0, 0, 0}; }

const UString &TileObject::getName() const { return name; }

void TileObject::setBounds(Vec3<float> newBounds)
{
	bounds = newBounds;
	bounds_div_2 = newBounds / 2.0f;
}

void TileObject::setTintedDraw(TileObjectTintedDraw function) { tintedDraw = function; }

void TileObject::drawTinted(Renderer &r, const sp<Image> &image, Vec2<float> position, bool visible)
{
	if (image && tintedDraw)
		tintedDraw(r, image, position, visible);
}

} // namespace Vantorel
