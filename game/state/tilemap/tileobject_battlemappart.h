#pragma once

#include "framework/vec.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tileobject.h"
#include <memory>

namespace Vantorel
{

class BattleDoor;
class BattleMapPart;

// The door a part belongs to: the held object, else (a loaded part) looked up by its id; none for
// a part without a door.
sp<BattleDoor> doorOf(const BattleMapPart &part);

// The tile object of a battle map part (ground, left or right wall, feature): bounds (0,0,1),
// its type code the part type's kind; it keeps its part alive until it is destroyed.
class TileObjectBattleMapPart : public TileObject, public BattleMapPartTileFacts
{
  public:
	// The tile object kind of a part kind; a value outside the four kinds logs "Unknown
	// BattleMapPartType::Type {0}" and gives Ground.
	static TileObject::Type convertType(BattleMapPartType::Type type);

	// Isometric: the part's animation frame (of its alternative type when it has one) or else its
	// type's sprite, at the position less the type's image offset; strategy: the strategy sprite.
	// Drawn black when not visible; another mode logs "Unsupported view mode".
	void draw(Renderer &r, TileTransform &transform, Vec2<float> screenPosition, TileViewMode mode,
	          bool visible = true, int currentLevel = 0, bool friendly = false, bool hostile = false) override;
	// The part's position.
	Vec3<float> getPosition() const override;
	// (0, 0, half the bounds' z).
	Vec3<float> getCentreOffset() const override;
	// z − 14 for ground and walls; a feature adds its height / 40 × 0.5; any other type code
	// logs "Impossible map part type {0}" and gives 0.
	float getZOrder() const override;
	// Moves the object, then refreshes the battle data of its tile and the draw indexes of the
	// tile it is drawn from.
	void setPosition(Vec3<float> newPosition) override;
	// Takes the object off the map, then refreshes the tile it stood in (if any).
	void removeFromMap() override;
	// Drawn from the highest covered tile (by x + y + 1000·z) not above the part's top.
	void addToDrawnTiles(Tile *tile) override;
	// Line of sight: none while falling, else the type's LOS map; line of fire: the LOF map.
	// With "Vantorel.NewFeature.GravliftLineOfFire" set, a gravlift floor gives none.
	sp<VoxelMap> getVoxelMap(Vec3<int> mapIndex, bool los) const override;
	// True.
	bool hasVoxelMap(bool los) const override;
	~TileObjectBattleMapPart() override;

	// The part (always held).
	sp<BattleMapPart> getOwner() const override { return part; }
	// Neither destroyed nor falling.
	bool isAlive() const override;
	// The part belongs to a door that is closed.
	bool hasClosedDoor() const override;

  protected:
	// False: a move to other tiles takes the object off the map first, so the tiles left are
	// refreshed.
	bool refilesInPlace() const override;

  private:
	friend class TileMap;
	TileObjectBattleMapPart(TileMap &map, const sp<BattleMapPart> &part);
	sp<BattleMapPart> part;
};

} // namespace Vantorel
