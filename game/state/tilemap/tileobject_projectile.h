#pragma once

#include "framework/vec.h"
#include "game/state/tilemap/tileobject.h"
#include <memory>

namespace Vantorel
{

class Projectile;

// The tile object of a shot in flight: bounds (0.25, 0.25, 0.25), drawn as its trail of sprites.
class TileObjectProjectile : public TileObject
{
  public:
	// The trail: one sprite per trail point, placed relative to the shot's position; a missile
	// stops when its sprites run out, a beam starts them again. Nothing while the shot is
	// delayed; a gone shot logs "Called with no owning projectile object".
	void draw(Renderer &r, TileTransform &transform, Vec2<float> screenPosition, TileViewMode mode,
	          bool visible = true, int currentLevel = 0, bool friendly = false, bool hostile = false) override;
	// The shot's position; a gone shot logs an error and gives (0,0,0).
	Vec3<float> getPosition() const override;
	// Drawn from the tile of the highest trail point (by z·1000 + x + y; the earlier point on a
	// tie); a gone shot logs an error and is not registered.
	void addToDrawnTiles(Tile *tile) override;
	// The shot's line-of-sight or line-of-fire map at index (0,0,0) (or below); none elsewhere.
	sp<VoxelMap> getVoxelMap(Vec3<int> mapIndex, bool los) const override;
	// Whether that map is set.
	bool hasVoxelMap(bool los) const override;
	// (0.5, 0.5, 0.5).
	Vec3<float> getVoxelOffset() const override;
	// The position.
	Vec3<float> getVoxelCentre() const override;
	~TileObjectProjectile() override;

	// The shot; empty when it is gone.
	sp<Projectile> getProjectile() const { return projectile.lock(); }

  private:
	friend class TileMap;
	TileObjectProjectile(TileMap &map, const sp<Projectile> &projectile);
	// The shot while it lives, without taking a reference (the map is walked on one thread: a
	// shot not yet expired stays alive for the call); null once it is gone.
	const Projectile *liveOwner() const { return projectile.expired() ? nullptr : shot; }
	wp<Projectile> projectile;
	// The shot `projectile` points to, read only through liveOwner.
	const Projectile *shot;
};

} // namespace Vantorel
