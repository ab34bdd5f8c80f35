#pragma once

#include "framework/vec.h"
#include "game/state/stateobject.h"
#include "game/state/tilemap/canentertilehelper.h"

namespace Vantorel
{

class GameState;
class Tile;
class TileMap;
class TileObjectVehicle;
class Vehicle;

// The movement rules of a flying vehicle over the city map. It may move into any of the 26
// neighbours (or, from nowhere, into any tile) when every tile of its footprint there holds no
// standing scenery other than a landing pad; a diagonal move also needs the two tiles it cuts
// past on its level to be clear, so that it never clips a building corner. A step costs its
// straight length; climbing towards, sinking towards or staying at the cruising height earns
// 0.5 back. Distances are straight lines (to a box: the per-axis gaps combined).
class FlyingVehicleTileHelper : public CanEnterTileHelper
{
  public:
	FlyingVehicleTileHelper(TileMap &map, const Vehicle &vehicle);

	bool canEnterTile(Tile *from, Tile *to, bool flag1 = false, bool flag2 = false,
	                  bool flag3 = false) const override;
	bool canEnterTile(Tile *from, Tile *to, bool allowJump, bool &jumped, float &cost, bool &extraOut, bool flag1,
	                  bool flag2, bool flag3) const override;
	float adjustCost(Vec3<int> nextPosition, int z) const override;
	float getDistance(Vec3<float> from, Vec3<float> toStart, Vec3<float> toEnd) const override;
	float getDistance(Vec3<float> from, Vec3<float> to) const override;
	float getCostDivisor() const override { return 1.25f; }

	// A tile near the vehicle (rings up to 9 around it) with standing room above ground it can
	// land on; (-1, -1, -1) when none.
	Vec3<int> findTileToLandOn(GameState &state, const sp<TileObjectVehicle> &vehicleObject) const;
	// Whether the footprint at the tile is flat general scenery to land on; false (logged)
	// without a tile.
	bool canLandOnTile(const Tile *tile) const;
	// Of 6 random steps around the vehicle (towards its cruising height), the one whose distance
	// to the target is nearest to `range`; the vehicle's position when none is allowed.
	Vec3<float> findAttackPosition(GameState &state, const TileObjectVehicle &own, const TileObjectVehicle &target,
	                               float range) const;

	// Whether a tile lets the vehicle's footprint in (no standing scenery but landing pads).
	bool isTileClear(Vec3<int> position) const;

  private:
	TileMap &map;
	const Vehicle &vehicle;
	int altitude;
	Vec2<int> footprint;
};

} // namespace Vantorel
