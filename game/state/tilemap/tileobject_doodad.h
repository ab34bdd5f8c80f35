#pragma once

#include "framework/vec.h"
#include "game/state/tilemap/tileobject.h"
#include <memory>

namespace Vantorel
{

class Doodad;

// The tile object of a doodad: bounds (1,1,1) with a voxel map, else (0,0,0).
class TileObjectDoodad : public TileObject
{
  public:
	// Draws the doodad's current sprite in isometric mode; nothing where it is not visible. A
	// gone doodad logs an error, other modes than isometric and strategy "Unsupported view mode".
	void draw(Renderer &r, TileTransform &transform, Vec2<float> screenPosition, TileViewMode mode,
	          bool visible = true, int currentLevel = 0, bool friendly = false, bool hostile = false) override;
	// The doodad's position; a gone doodad logs an error and gives (0,0,0).
	Vec3<float> getPosition() const override;
	// Centre z + 3.5 + 10/1000.
	float getZOrder() const override;
	// The doodad's voxel map for line of sight at index (0,0,0); none otherwise.
	sp<VoxelMap> getVoxelMap(Vec3<int> mapIndex, bool los) const override;
	// Whether the doodad has a voxel map (line of sight only).
	bool hasVoxelMap(bool los) const override;
	// (0.5, 0.5, 0.5).
	Vec3<float> getVoxelOffset() const override;
	// The position.
	Vec3<float> getVoxelCentre() const override;
	~TileObjectDoodad() override;

	// The doodad; empty when it is gone.
	sp<Doodad> getOwner() const { return doodad.lock(); }

  private:
	friend class TileMap;
	TileObjectDoodad(TileMap &map, const sp<Doodad> &doodad);
	wp<Doodad> doodad;
};

// Whether p0 ≤ point < p1 on every axis.
bool boxContains(Vec3<int> p0, Vec3<int> p1, Vec3<int> point);
bool boxContains(Vec3<float> p0, Vec3<float> p1, Vec3<float> point);

} // namespace Vantorel
