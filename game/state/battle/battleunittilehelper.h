#pragma once

#include "framework/vec.h"
#include "game/state/battle/battleunitenums.h"
#include "game/state/tilemap/canentertilehelper.h"
#include <memory>

namespace Vantorel
{

class Battle;
class BattleUnit;
class TileMap;
class TileObject;

// The path rules of one battle unit, or of one unit size and movement class, over a battle's
// tile map: whether a unit may step between neighbouring tiles (or jump two tiles along one
// level), at what cost, and how far a tile is from a goal.
class BattleUnitTileHelper : public CanEnterTileHelper
{
  public:
	// The rules of the unit: its size and height from its body type, flight and jumping from what
	// the body allows; its own tile object is never counted as a blocker.
	BattleUnitTileHelper(TileMap &map, const BattleUnit &unit);
	// The rules of a class: 0 small walker, 1 small flyer, 2 large walker, 3 large flyer (heights
	// 32 and 70); a code outside 0..3 is taken as a small walker.
	BattleUnitTileHelper(TileMap &map, BattleUnitType type, bool allowJumping = false);

	// 2 for large plus 1 for flight.
	int getPassabilityFlags() const override { return (large ? 2 : 0) + (canFly ? 1 : 0); }

	// The full rule without jumping, discarding cost and flags.
	bool canEnterTile(Tile *from, Tile *to, bool ignoreStaticUnits = false, bool ignoreMovingUnits = false,
	                  bool ignoreAllUnits = false) const override;
	// Whether the step from `from` to `to` is possible; writes its cost, whether it is a jump
	// and whether a closed door is in the way. A missing `to`, equal or off-map positions log a
	// Warning and answer false; a missing `from` answers whether `to` is passable.
	bool canEnterTile(Tile *from, Tile *to, bool allowJumping, bool &jumped, float &cost, bool &doorInTheWay,
	                  bool ignoreStaticUnits, bool ignoreMovingUnits, bool ignoreAllUnits) const override;
	// 2 × (max(dx, dy, dz) + dx + dy + dz), per axis the distance to the half-open goal box.
	float getDistance(Vec3<float> from, Vec3<float> goalStart, Vec3<float> goalEnd) const override;
	float getDistance(Vec3<float> from, Vec3<float> to) const override;
	static float getDistanceStatic(Vec3<float> from, Vec3<float> to);

	// Ground lower than this part of a tile can be stepped over without climbing.
	static constexpr float climbThreshold = 0.675f;
	// The cost that marks an impassable tile or wall.
	static constexpr int impassable = 255;

	TileMap &map;
	bool large = false;
	bool canFly = false;
	int maxHeight = 32;
	bool canJump = false;
	std::shared_ptr<TileObject> tileObject;

  private:
	// One step of at most one tile on each axis.
	bool canStep(Tile *from, Tile *to, bool allowJumping, bool &jumped, float &cost, bool &doorInTheWay,
	             bool ignoreStaticUnits, bool ignoreMovingUnits, bool ignoreAllUnits) const;
	// Whether a conscious unit other than this one blocks a tile.
	bool unitBlocks(const Tile &tile, bool ignoreStaticUnits, bool ignoreMovingUnits) const;
	// The largest wall cost crossed from (x0, y0) to (x1, y1) on level z, and closed doors.
	int wallCost(Vec3<int> from, Vec3<int> to, bool &door) const;
};

// Recomputes the battle's flagged line-of-sight blocks and links (at most what ticks allow; all at
// 0) with the tile helper of each of the four unit kinds. A battle without a map does nothing.
void updateLosBlocksForUnitKinds(Battle &battle, unsigned int ticks);

} // namespace Vantorel
