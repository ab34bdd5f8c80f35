/*
 * Puts a shot on the tile map and draws it as a trail of sprites. TileMap::addObjectToMap builds
 * the object, places it and stores it in the shot; the object refers back through a weak pointer,
 * so it does not keep the shot alive. Position, trail and voxel maps are read from the shot at
 * each call through liveOwner, which gives null once the shot is gone.
 */
#include "game/state/tilemap/tileobject_projectile.h"
#include "framework/logger.h"
#include "game/state/city/projectile.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tiletransform.h"
#include <cmath>

namespace Vantorel
{

TileObjectProjectile::TileObjectProjectile(TileMap &map, const sp<Projectile> &owner)
    : TileObject(map, Type::Projectile, Vec3<float>{0.25f, 0.25f, 0.25f}), projectile(owner), shot(owner.get())
{
}

TileObjectProjectile::~TileObjectProjectile() = default;

void TileObjectProjectile::draw(Renderer &r, TileTransform &transform, Vec2<float> screenPosition, TileViewMode,
                                bool visible, int, bool, bool)
{
	const Projectile *owner = liveOwner();
	if (!owner)
	{
		LogError("Called with no owning projectile object");
		return;
	}
	// The test for no sprites also guards the loop below: a beam that restarts an empty list would
	// read its end.
	if (owner->delay_ticks_remaining != 0 || owner->projectile_sprites.empty())
		return;
	auto sprite = owner->projectile_sprites.begin();
	// With 3 sprites and 5 trail points, a missile draws 3 points and stops, while another type
	// uses sprites 0, 1, 2, 0, 1.
	for (const auto &point : owner->spritePositions)
	{
		if (sprite == owner->projectile_sprites.end())
		{
			if (owner->type == Projectile::Type::Missile)
				return;
			sprite = owner->projectile_sprites.begin();
		}
		// An empty sprite still uses up its trail point, which keeps the later sprites matched to
		// their points.
		if (*sprite)
			drawTinted(r, *sprite, screenPosition + transform.tileToScreenCoords(point - owner->position), visible);
		++sprite;
	}
}

Vec3<float> TileObjectProjectile::getPosition() const
{
	const Projectile *owner = liveOwner();
	if (!owner)
	{
		LogError("Called with no owning projectile object");
		return {0, 0, 0};
	}
	return owner->position;
}

void TileObjectProjectile::addToDrawnTiles(Tile *)
{
	const Projectile *owner = liveOwner();
	if (!owner)
	{
		LogError("Called with no owning projectile object");
		return;
	}
	// A shot with no trail yet (a new one, or one from a save) is drawn from its own position.
	const auto &trail = owner->spritePositions;
	// The factor 1000 puts the level before x and y: (10, 20, 3) scores 3030 and beats (50, 60, 2)
	// with 2110.
	const auto height = [](const Vec3<float> &p) { return p.z * 1000 + p.x + p.y; };
	Vec3<float> best = trail.empty() ? owner->position : trail.front();
	float bestHeight = height(best);
	// The front is compared with itself, which never replaces it.
	trail.forEach([&](const Vec3<float> &point) {
		const float h = height(point);
		if (h > bestHeight)
		{
			best = point;
			bestHeight = h;
		}
	});
	Tile *tile = map.getTile(best);
	if (!tile)
		return;
	TileObject::addToDrawnTiles(tile);
}

sp<VoxelMap> TileObjectProjectile::getVoxelMap(Vec3<int> mapIndex, bool los) const
{
	if (mapIndex.x > 0 || mapIndex.y > 0 || mapIndex.z > 0)
		return {};
	const Projectile *owner = liveOwner();
	if (!owner)
		return {};
	return los ? owner->voxelMapLos : owner->voxelMapLof;
}

bool TileObjectProjectile::hasVoxelMap(bool los) const { return static_cast<bool>(getVoxelMap({0, 0, 0}, los)); }

Vec3<float> TileObjectProjectile::getVoxelOffset() const { return {0.5f, 0.5f, 0.5f}; }

Vec3<float> TileObjectProjectile::getVoxelCentre() const { return getPosition(); }

void TileMap::addObjectToMap(const sp<Projectile> &shot)
{
	if (!shot)
	{
		LogError("No projectile to add");
		return;
	}
	if (shot->tileObject)
	{
		LogError("Projectile already has tile object");
		// The old object would stay on its tiles as a ghost that draws and collides.
		shot->tileObject->removeFromMap();
		shot->tileObject.reset();
	}
	// The constructor is private with TileMap as a friend, so std::make_shared could not call it.
	auto object = sp<TileObjectProjectile>(new TileObjectProjectile(*this, shot));
	object->setPosition(shot->position);
	shot->tileObject = std::move(object);
}

} // namespace Vantorel
