#pragma once

#include "framework/vec.h"
#include "game/state/battle/battleunit_packdraw.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tileobject.h"
#include <atomic>
#include <memory>
#include <set>

namespace Vantorel
{

class BattleUnit;
class DoodadType;

// The tile object of a battle unit: type code 6; its bounds, centre offset and occupied tiles
// follow the unit's body on every move.
class TileObjectBattleUnit : public TileObject, public BattleUnitTileFacts
{
  public:
	// Nothing when not visible. Isometric: the unit from its agent's animation and image packs
	// (drawUnit with drawStateOf; nothing without a pack), then, while it burns, the burning doodad
	// frame; strategy: the unit's icons from the strategy icon list
	// (nothing for a dead unit). A gone unit logs "Called with no owning unit object"; another
	// mode logs "Unsupported view mode".
	void draw(Renderer &r, TileTransform &transform, Vec2<float> screenPosition, TileViewMode mode,
	          bool visible = true, int currentLevel = 0, bool friendly = false, bool hostile = false) override;
	// The unit's position; a gone unit logs "Called with no owning unit object" and gives (0,0,0).
	Vec3<float> getPosition() const override;
	// The centre offset set by the last move.
	Vec3<float> getCentreOffset() const override;
	// Bounds from the body's size and height for the current and target states, the centre
	// offset, the move, then the occupied tiles (none while brainsucking).
	void setPosition(Vec3<float> newPosition) override;
	// Off the map, then the unit presence of the tiles it covered is refreshed.
	void removeFromMap() override;
	// Drawn from the highest covered tile (by x + y + 1000·z) whose z + 0.25 is not above the
	// unit's top; a gone unit is not registered.
	void addToDrawnTiles(Tile *tile) override;
	// The body's voxel map for the current state and facing at the index; none for an index
	// outside the body's size or a body without entries, and none (an Error the first time for
	// this unit) for an index past the body's list.
	sp<VoxelMap> getVoxelMap(Vec3<int> mapIndex, bool los) const override;
	// True.
	bool hasVoxelMap(bool los) const override;
	// (half the bounds' x, half the bounds' y, the centre offset's z).
	Vec3<float> getVoxelOffset() const override;
	// The centre lowered by the centre offset's z and raised by half the unit's height.
	Vec3<float> getVoxelCentre() const override;
	~TileObjectBattleUnit() override;

	// The unit; empty when it is gone.
	sp<BattleUnit> getUnit() const override { return unit.lock(); }
	// Neither downed nor dead.
	bool isConscious() const override;
	// At its goal, not moving and in its target body state.
	bool isStatic() const override;
	bool isLarge() const override;
	bool occupies(Vec3<int> position) const override { return occupiedTiles.count(position) > 0; }

	// The strategy icons (at least row 6 × 40 + 2 × 40 + 36 entries to draw every kind) and the
	// doodad drawn over burning units; set by the battle view.
	static void setStrategyIcons(std::shared_ptr<std::vector<sp<Image>>> icons);
	static void setBurningDoodad(std::shared_ptr<DoodadType> doodad);

	// The firing elevation class for a unit at `position` aiming at `target`: the elevation in
	// degrees / 10, truncated, −2 … 2; a target straight above or below gives ±2, the same tile 0.
	static int firingAngle(Vec3<float> position, Vec3<int> target, bool large);
	// The state the unit and its shadow are drawn in: unitDrawState with the firing angle above
	// while the unit fires or aims (its targetTile), else 0.
	static UnitDrawState drawStateOf(const BattleUnit &unit);

	Vec3<float> centerOffset{0, 0, 0};
	std::set<Vec3<int>> occupiedTiles;

  protected:
	// False: a move to other tiles takes the object off the map first, so the tiles left are
	// refreshed.
	bool refilesInPlace() const override;

  private:
	friend class TileMap;
	TileObjectBattleUnit(TileMap &map, const sp<BattleUnit> &unit);
	wp<BattleUnit> unit;
	// The states whose missing animation frame this unit has reported.
	ReportedMissingFrames reportedMissingFrames;
	// Whether a voxel index past the body's list was reported for this unit.
	mutable std::atomic<bool> voxelListShortReported{false};
};

} // namespace Vantorel
