#pragma once

#include "framework/vec.h"
#include "game/state/city/vehicletype.h"
#include "game/state/tilemap/canentertilehelper.h"

namespace Vantorel
{

class SceneryTileType;
class TileMap;

// The city tile directions by code: 0 = (0, −1), 1 = (1, 0), 2 = (0, 1), 3 = (−1, 0); −1 for an
// offset that is none of them.
int cityDirectionCode(int dx, int dy);
// The opposite of a direction code (0↔2, 1↔3).
inline int oppositeCityDirection(int code) { return (code + 2) % 4; }
// A flag of a per-direction list from the rules data; false past its end.
bool directionFlag(const std::vector<bool> &flags, int code);

// The movement rules of a ground vehicle over the city's scenery. A road vehicle drives from a
// road tile into an orthogonally neighbouring road tile when both connect towards each other:
// on one level, one level up when the tile it leaves rises that way (its hill flag), one level
// down when the tile it enters rises back. Only standing scenery counts. An all-terrain vehicle
// may in addition drive onto any standing scenery that is walked onto or into. Steps cost their
// length; distances are the x and y gaps (z ignored).
class GroundVehicleTileHelper : public CanEnterTileHelper
{
  public:
	GroundVehicleTileHelper(TileMap &map, VehicleType::Type kind);

	bool canEnterTile(Tile *from, Tile *to, bool flag1 = false, bool flag2 = false,
	                  bool flag3 = false) const override;
	bool canEnterTile(Tile *from, Tile *to, bool allowJump, bool &jumped, float &cost, bool &extraOut, bool flag1,
	                  bool flag2, bool flag3) const override;
	float getDistance(Vec3<float> from, Vec3<float> toStart, Vec3<float> toEnd) const override;
	float getDistance(Vec3<float> from, Vec3<float> to) const override;
	float getCostDivisor() const override { return 1.25f; }

	// Whether a road move between two neighbouring tiles of these types is allowed (`dz` the
	// level change, `code` the direction of the move).
	static bool isMoveAllowedRoad(const SceneryTileType &from, const SceneryTileType &to, int code, int dz);
	// Whether an all-terrain move is allowed: any road move, or onto standing scenery that is
	// walked onto or into (`from` may be null: no road to leave by).
	static bool isMoveAllowedATV(const SceneryTileType *from, const SceneryTileType &to, int code, int dz);

  private:
	TileMap &map;
	VehicleType::Type kind;
};

} // namespace Vantorel
