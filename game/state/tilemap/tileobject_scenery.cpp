/*
 * Files a scenery part on the city's tile map, draws it and gives its voxel map for collisions.
 * Sprites, height and position are read from the part and its type at each call through a weak
 * pointer, so a changed type shows at once. Placing the part or taking it off the map also clears
 * the path caches and refreshes the tile concerned, so walking routes follow the scenery.
 */
#include "game/state/tilemap/tileobject_scenery.h"
#include "framework/colour.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "game/state/city/scenery.h"
#include "game/state/tilemap/drawntile.h"
#include "game/state/tilemap/tilemap.h"

namespace Vantorel
{

TileObjectScenery::TileObjectScenery(TileMap &map, const sp<Scenery> &owner)
    : TileObject(map, Type::Scenery, Vec3<float>{1, 1, 1}), scenery(owner)
{
}

TileObjectScenery::~TileObjectScenery() = default;

sp<Scenery> TileObjectScenery::getOwner() const
{
	auto owner = scenery.lock();
	if (!owner)
		LogError("Owning scenery object disappeared");
	return owner;
}

bool TileObjectScenery::isAlive() const
{
	// Locked directly rather than through getOwner, so asking about a part that is gone logs no
	// error.
	auto owner = scenery.lock();
	return owner && owner->isAlive();
}

void TileObjectScenery::draw(Renderer &r, TileTransform &, Vec2<float> screenPosition, TileViewMode mode,
                             bool visible, int, bool, bool)
{
	auto owner = scenery.lock();
	if (!owner)
	{
		LogError("Called with no owning scenery object");
		return;
	}
	if (!owner->type)
		return;
	const auto &type = *owner->type;
	static constexpr Colour hidden{255, 255, 255, 128};
	const Colour *tint = visible ? nullptr : &hidden;
	switch (mode)
	{
		case TileViewMode::Isometric:
		{
			const Vec2<float> position = screenPosition - type.imageOffset;
			drawImage(r, type.sprite, position, tint);
			// A part given an overlay doodad (a damaged or repaired one) leaves its overlay to it.
			if (!owner->overlayDoodad)
				drawImage(r, type.overlaySprite, position, tint);
			break;
		}
		case TileViewMode::Strategy:
		{
			if (!type.strategySprite)
				break;
			const Vec2<unsigned> half = type.strategySprite->size / 2u;
			drawImage(r, type.strategySprite, screenPosition - Vec2<float>{half}, tint);
			break;
		}
		default:
			LogError("Unsupported view mode");
	}
}

Vec3<float> TileObjectScenery::getPosition() const
{
	auto owner = scenery.lock();
	if (!owner)
	{
		LogError("Called with no owning scenery object");
		return {0, 0, 0};
	}
	return owner->currentPosition + Vec3<float>{0.5f, 0.5f, 0.5f};
}

float TileObjectScenery::getZOrder() const { return getCenter().z - 3.5f + 9.0f / 1000.0f; }

void TileObjectScenery::setPosition(Vec3<float> newPosition)
{
	TileObject::setPosition(newPosition);
	// Scenery that moves changes where people can walk.
	map.clearPathCaches();
	// Read after the base call, so this is the tile the part now stands in, or null when it is in
	// none.
	if (owningTile)
		owningTile->updateCityInfo();
}

bool TileObjectScenery::refilesInPlace() const { return false; }

void TileObjectScenery::removeFromMap()
{
	// Kept before the base call, since afterwards owningTile no longer tells which tile has to be
	// refreshed.
	Tile *previous = owningTile;
	TileObject::removeFromMap();
	// Only a part that stood on the map changes where people can walk.
	if (previous)
	{
		map.clearPathCaches();
		previous->updateCityInfo();
	}
}

void TileObjectScenery::addToDrawnTiles(Tile *tile)
{
	auto owner = scenery.lock();
	if (!owner || !owner->type)
	{
		TileObject::addToDrawnTiles(tile);
		return;
	}
	// Dividing by 16.1 instead of 16 keeps a part of full tile height within its own level: height
	// 16 at z 2 gives a top of about 2.99, so a covered tile at z 3 counts as above it.
	const float top = static_cast<float>(owner->type->height) / 16.1f + owner->currentPosition.z;
	TileObject::addToDrawnTiles(frontmostTileNotAbove(intersectingTiles, tile, top));
}

sp<VoxelMap> TileObjectScenery::getVoxelMap(Vec3<int>, bool) const
{
	auto owner = scenery.lock();
	if (!owner || !owner->type)
		return {};
	return owner->type->voxelMap;
}

// Holds even where getVoxelMap gives none, as for a part without a type, so callers still have to
// test the map they get.
bool TileObjectScenery::hasVoxelMap(bool) const { return true; }

void TileMap::addObjectToMap(const sp<Scenery> &part)
{
	if (!part)
	{
		LogError("No scenery to add");
		return;
	}
	if (part->tileObject)
	{
		LogError("Scenery already has tile object");
		// The old object would stay on its tiles as a ghost that draws and collides.
		part->tileObject->removeFromMap();
		part->tileObject.reset();
	}
	auto object = sp<TileObjectScenery>(new TileObjectScenery(*this, part));
	// The same half-tile shift as in getPosition, so the object is filed where it reports itself:
	// (4, 7, 1) becomes (4.5, 7.5, 1.5).
	object->setPosition(part->currentPosition + Vec3<float>{0.5f, 0.5f, 0.5f});
	part->tileObject = std::move(object);
}

} // namespace Vantorel
