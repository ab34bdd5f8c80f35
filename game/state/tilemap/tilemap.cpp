/*
 * Builds the grid of tiles, maps object types to draw layers and runs the refreshes over the whole
 * map. The constructor lays the tiles out in one vector, in the order that getTile's index formula
 * expects, then turns the layer sets into a table that getLayer reads. Objects hold raw pointers
 * to tiles, so the destructor takes them off the map while the tiles still exist. The functions at
 * the end supply the scales and layers for city and battle maps.
 */
#include "game/state/tilemap/tilemap.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/doodad.h"
#include "game/state/tilemap/tileobject_doodad.h"
#include <algorithm>

namespace Vantorel
{

namespace
{
// Sizes the tables indexed by type code; it relies on Hazard having the highest code.
constexpr int typeCount = static_cast<int>(TileObject::Type::Hazard) + 1;
} // namespace

TileMap::TileMap(Vec3<int> mapSize, Vec3<float> velocityScale, Vec3<int> voxelMapSize,
                 std::vector<std::set<TileObject::Type>> layers)
    : layerMap(std::move(layers)), size(glm::max(mapSize, Vec3<int>{0, 0, 0})), voxelMapSize(voxelMapSize),
      velocityScale(velocityScale), layerOfType(typeCount, -1)
{
	const int layerCount = static_cast<int>(layerMap.size());
	const uint64_t tileCount = static_cast<uint64_t>(size.x) * static_cast<uint64_t>(size.y) * size.z;
	if (tileCount > maxTileCount)
	{
		LogError("Map size {0} holds more than {1} tiles; the map is left empty", size, maxTileCount);
		size = {0, 0, 0};
	}
	tiles.reserve(static_cast<size_t>(size.x) * size.y * size.z);
	// x runs fastest and z slowest, matching x + size.x * (y + size.y * z): on a 10 by 20 by 5
	// map, tile (3,2,1) is at 3 + 10 * 22 = 223. Whole-map walks therefore finish a level before
	// the one above it.
	for (int z = 0; z < size.z; z++)
		for (int y = 0; y < size.y; y++)
			for (int x = 0; x < size.x; x++)
				tiles.emplace_back(*this, Vec3<int>{x, y, z});

	std::vector<bool> seen(typeCount, false);
	for (int layer = 0; layer < layerCount; layer++)
	{
		for (const auto type : layerMap[layer])
		{
			const int code = static_cast<int>(type);
			if (code < 0 || code >= typeCount)
			{
				LogError("Unknown object type {0} in layer {1}", code, layer);
				continue;
			}
			// The first layer to list a type keeps it.
			if (seen[code])
			{
				LogError("Type {0} appears in multiple layers", code);
				continue;
			}
			seen[code] = true;
			layerOfType[code] = layer;
		}
	}
}

TileMap::~TileMap()
{
	// Objects keep raw pointers to the tiles: detach them all before the tiles go.
	for (auto &tile : tiles)
	{
		// Walks a copy, so the loop stays valid when removal changes the tile's set, and the
		// copied pointers keep the objects alive meanwhile.
		std::vector<sp<TileObject>> owned(tile.ownedObjects.begin(), tile.ownedObjects.end());
		for (auto &object : owned)
			object->removeFromMap();
	}
}

Tile *TileMap::badTile(int x, int y, int z) const
{
	LogError("Incorrect tile coordinates {0},{1},{2}", x, y, z);
	return nullptr;
}

const Tile *TileMap::badTileConst(int x, int y, int z) const
{
	LogError("Incorrect tile coordinates (const) {0},{1},{2}", x, y, z);
	return nullptr;
}

int TileMap::getLayer(TileObject::Type type) const
{
	const int code = static_cast<int>(type);
	if (code >= 0 && code < typeCount && layerOfType[code] >= 0)
		return layerOfType[code];
	LogError("No layer matching object type {0}", code);
	// The fallback looks the same as a real layer 0, so only the log tells them apart.
	return 0;
}

void TileMap::addObjectToMap(const sp<Doodad> &doodad)
{
	if (!doodad)
	{
		LogError("No doodad to add");
		return;
	}
	if (doodad->tileObject)
	{
		LogError("Doodad already has tile object");
		// The old object would stay on its tiles as a ghost that draws and collides.
		doodad->tileObject->removeFromMap();
		doodad->tileObject.reset();
	}
	auto object = sp<TileObjectDoodad>(new TileObjectDoodad(*this, doodad));
	object->setPosition(doodad->position);
	doodad->tileObject = std::move(object);
}

void TileMap::updateAllCityInfo()
{
	for (auto &tile : tiles)
		tile.updateCityInfo();
}

void TileMap::updateAllBattlescapeParameters()
{
	for (auto &tile : tiles)
	{
		// Reads the tile below, which storage order has already refreshed.
		tile.updateBattlescapeParameters();
		tile.updateBattlescapeDrawIndexes();
		tile.updateBattlescapeUnitPresent();
	}
}

Vec3<float> cityVelocityScale() { return {32.0f, 32.0f, 16.0f}; }
Vec3<int> cityVoxelMapSize() { return {32, 32, 16}; }
std::vector<std::set<TileObject::Type>> cityLayerMap()
{
	using T = TileObject::Type;
	// With two layers, city tiles draw shadows and projectiles from a list of their own. Types not
	// named here, such as Unit, get getLayer's error.
	return {{T::Vehicle, T::Scenery, T::Doodad}, {T::Shadow, T::Projectile}};
}
Vec3<float> battleVelocityScale() { return {24.0f, 24.0f, 20.0f}; }
Vec3<int> battleVoxelMapSize() { return {24, 24, 20}; }
std::vector<std::set<TileObject::Type>> battleLayerMap()
{
	using T = TileObject::Type;
	// A single layer holds all battle objects, which is why the tiles' draw indexes look at layer
	// 0 alone.
	return {{T::Ground, T::LeftWall, T::RightWall, T::Feature, T::Shadow, T::Item, T::Unit, T::Projectile,
	         T::Doodad, T::Hazard}};
}

} // namespace Vantorel
