#pragma once

#include "framework/vec.h"
#include "game/state/battle/battleunit_packdraw.h"
#include "game/state/tilemap/tileobject.h"
#include <memory>

namespace Vantorel
{

class BattleItem;
class BattleUnit;
class Vehicle;

// The shadow of a vehicle, a battle unit or a battle item, lying on the first surface below its
// owner. Bounds (0,0,0) for a vehicle or an item; for a unit (2,2,2) when its body is large,
// else (1,1,1).
class TileObjectShadow : public TileObject
{
  public:
	// The shadow of a vehicle; an empty vehicle gives a shadow that logs its missing owner.
	TileObjectShadow(TileMap &map, const sp<Vehicle> &vehicle);
	// The shadow of a unit; an empty unit, or one without agent, type or body, gives (1,1,1).
	TileObjectShadow(TileMap &map, const sp<BattleUnit> &unit);
	// The shadow of an item; an empty item gives a shadow that logs its missing owner.
	TileObjectShadow(TileMap &map, const sp<BattleItem> &item);
	~TileObjectShadow() override;

	// Isometric: the vehicle type's shadow sprite for the vehicle's shadow direction (an
	// unknown direction logs an error), the unit's shadow from its agent's animation pack and its
	// agent type's shadow pack (drawShadow in TileObjectBattleUnit::drawStateOf; nothing for a
	// unit not visible), or the
	// item type's dropped shadow sprite, each at the screen position minus its shadow offset.
	// Strategy mode draws nothing, other modes log "Unsupported view mode"; a gone owner logs
	// an error; a shadow with no surface under it draws nothing.
	void draw(Renderer &r, TileTransform &transform, Vec2<float> screenPosition, TileViewMode mode,
	          bool visible = true, int currentLevel = 0, bool friendly = false, bool hostile = false) override;
	// Where the shadow lies (set by setPosition).
	Vec3<float> getPosition() const override;
	// Follows the owner to a position (clamped into the map with the two warnings when outside
	// it): the shadow drops straight down to the top of the first tile at or below it that holds
	// a surface (solid ground, a standing place or scenery), never above the owner; with no
	// surface down to the bottom of the map it lies at z 0 and is not drawn.
	void setPosition(Vec3<float> newPosition) override;
	// Drawn from the intersecting tile furthest to the front (largest x + y + 1000·z) that is
	// not above the shadow's level; the given tile when none is.
	void addToDrawnTiles(Tile *tile) override;

	// Whether no surface lay under the owner at the last move (then nothing is drawn).
	bool hasNoSurfaceBelow() const { return noSurfaceBelow; }
	sp<Vehicle> getOwningVehicle() const { return ownerVehicle.lock(); }
	sp<BattleUnit> getOwningBattleUnit() const { return ownerBattleUnit.lock(); }
	sp<BattleItem> getOwningBattleItem() const { return ownerBattleItem.lock(); }

  private:
	enum class Owner
	{
		Vehicle,
		Unit,
		Item
	};
	Owner owner;
	wp<Vehicle> ownerVehicle;
	wp<BattleUnit> ownerBattleUnit;
	wp<BattleItem> ownerBattleItem;
	Vec3<float> shadowPosition{0, 0, 0};
	bool noSurfaceBelow = false;
	// The states whose missing animation frame this unit shadow has reported.
	ReportedMissingFrames reportedMissingFrames;
};

} // namespace Vantorel
