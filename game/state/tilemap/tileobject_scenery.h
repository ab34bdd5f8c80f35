#pragma once

#include "framework/vec.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tileobject.h"
#include <memory>

namespace Vantorel
{

class Scenery;

// The tile object of one scenery part of a city: bounds (1,1,1), drawn from the highest tile it
// covers that is not above its top, colliding with its type's voxel map.
class TileObjectScenery : public TileObject, public SceneryTileFacts
{
  public:
	// Isometric: the type's sprite, then its overlay sprite, at the position less the type's image
	// offset; strategy: the strategy sprite centred on the position; drawn white at alpha 128 when
	// not visible. A gone part logs "Called with no owning scenery object"; another mode logs
	// "Unsupported view mode". Nothing is drawn in either case.
	void draw(Renderer &r, TileTransform &transform, Vec2<float> screenPosition, TileViewMode mode,
	          bool visible = true, int currentLevel = 0, bool friendly = false, bool hostile = false) override;
	// The part's current position + (0.5, 0.5, 0.5); a gone part logs an error and gives (0,0,0).
	Vec3<float> getPosition() const override;
	// Centre z − 3.5 + 9/1000.
	float getZOrder() const override;
	// Moves the object, then refreshes the city data of its new tile.
	void setPosition(Vec3<float> newPosition) override;
	// Takes the object off the map, then refreshes the city data of the tile it stood in.
	void removeFromMap() override;
	// Draws from the highest covered tile (by x + y + 1000·z) not above the part's top; a gone
	// part draws from the given tile.
	void addToDrawnTiles(Tile *tile) override;
	// The type's voxel map, whatever the index and the mode; none when the part is gone.
	sp<VoxelMap> getVoxelMap(Vec3<int> mapIndex, bool los) const override;
	// True.
	bool hasVoxelMap(bool los) const override;
	~TileObjectScenery() override;

	// The part; a gone part logs "Owning scenery object disappeared" and gives none.
	sp<Scenery> getOwner() const override;
	// Whether the part stands (not falling, not destroyed, no collapse pending); false when gone.
	bool isAlive() const override;

  protected:
	// False: a move to other tiles takes the object off the map first, so the tiles left are
	// refreshed.
	bool refilesInPlace() const override;

  private:
	friend class TileMap;
	TileObjectScenery(TileMap &map, const sp<Scenery> &scenery);
	wp<Scenery> scenery;
};

} // namespace Vantorel
