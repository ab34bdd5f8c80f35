#pragma once

#include "framework/vec.h"
#include "game/state/tilemap/canentertilehelper.h"

namespace Vantorel
{

class Scenery;
class TileMap;

// Where a person may walk in the city: one orthogonal step at a time, on the street at height 1
// and through the people tubes, up and down only at tube junctions or into a building's crew
// quarters. Every allowed step costs 1.
class AgentTileHelper : public CanEnterTileHelper
{
  public:
	explicit AgentTileHelper(TileMap &map) : map(map) {}

	using CanEnterTileHelper::canEnterTile;
	bool canEnterTile(Tile *from, Tile *to, bool flag1 = false, bool flag2 = false,
	                  bool flag3 = false) const override;
	// A missing tile, the same tile twice or a target off the map log an Error and answer false.
	bool canEnterTile(Tile *from, Tile *to, bool allowJump, bool &jumped, float &cost, bool &extraOut, bool flag1,
	                  bool flag2, bool flag3) const override;
	float adjustCost(Vec3<int> nextPosition, int z) const override;
	float getDistance(Vec3<float> from, Vec3<float> toStart, Vec3<float> toEnd) const override;
	float getDistance(Vec3<float> from, Vec3<float> to) const override;
	float getCostDivisor() const override;

	// Step vector to direction index: y-1 → 0, x+1 → 1, y+1 → 2, x-1 → 3, z+1 → 4, z-1 → 5, tested in
	// that order; the zero vector logs an Error and gives -1.
	static int convertDirection(Vec3<int> step);
	// Whether a person may leave or enter the scenery in that direction.
	static bool isMoveAllowed(const Scenery &scenery, int direction);

  private:
	TileMap &map;
};

} // namespace Vantorel
