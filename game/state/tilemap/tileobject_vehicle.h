#pragma once

#include "framework/vec.h"
#include "game/state/tilemap/tileobject.h"
#include <memory>

namespace Vantorel
{

class Vehicle;

// The tile object of a city vehicle: its bounds follow the type's size for the facing on every
// move; it collides with the type's voxel maps for that facing.
class TileObjectVehicle : public TileObject
{
  public:
	// drawStatic with the vehicle; a gone vehicle logs "Called with no owning vehicle object".
	void draw(Renderer &r, TileTransform &transform, Vec2<float> screenPosition, TileViewMode mode,
	          bool visible = true, int currentLevel = 0, bool friendly = false, bool hostile = false) override;
	// Draws a vehicle at a screen position. Isometric: the type's sprite for the banking and
	// direction (a UFO: its crashed sprite or current animation frame) at the position less the
	// image offset, translucent white when cloaked, blue when stunned ("No image found for
	// vehicle" when there is none). Strategy: the map icon for the facing from the strategy icon
	// list (friendly from 14, hostile from 0, others from 28); an icon index past the list logs
	// an error and draws nothing. Another mode logs "Unsupported view mode".
	static void drawStatic(Renderer &r, const sp<Vehicle> &vehicle, TileTransform &transform,
	                       Vec2<float> screenPosition, TileViewMode mode, bool visible, int currentLevel,
	                       bool friendly, bool hostile);
	// The vehicle's position; a gone vehicle logs an error and gives (0,0,0).
	Vec3<float> getPosition() const override;
	// Bounds from the type's size for the facing, then the move; the map's vehicle index files
	// the object at its new place.
	void setPosition(Vec3<float> newPosition) override;
	// Off the map and out of the map's vehicle index.
	void removeFromMap() override;
	// Draws from the highest covered tile; one level up while taking off low in a tile (kept
	// when that would be above the map). A gone vehicle is not registered.
	void addToDrawnTiles(Tile *tile) override;
	// The voxel map at an index for the facing (line of sight, or always when crashed); none
	// outside the size, past the stored list (logged) or when the vehicle is gone.
	sp<VoxelMap> getVoxelMap(Vec3<int> mapIndex, bool los) const override;
	// True.
	bool hasVoxelMap(bool los) const override;
	// The centre, raised by half the type's height for crashed and ground vehicles.
	Vec3<float> getVoxelCentre() const override;
	~TileObjectVehicle() override;

	// The vehicle; empty when it is gone.
	sp<Vehicle> getVehicle() const { return vehicle.lock(); }

  private:
	friend class TileMap;
	TileObjectVehicle(TileMap &map, const sp<Vehicle> &vehicle);
	wp<Vehicle> vehicle;
};

// Which of the eight strategy arrow directions (0 = facing 0, clockwise by π/4) is nearest to a
// facing in radians; a tie keeps the smaller angle.
int strategyIconDirection(float facing);

} // namespace Vantorel
