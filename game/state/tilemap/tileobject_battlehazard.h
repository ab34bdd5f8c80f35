#pragma once

#include "framework/vec.h"
#include "game/state/tilemap/tileobject.h"
#include <memory>

namespace Vantorel
{

class BattleHazard;

// The tile object of fire, smoke or gas on the battle map: bounds (0,0,0), type code 11.
class TileObjectBattleHazard : public TileObject
{
  public:
	// Isometric: the hazard type's frame for the hazard's age and frame, at the position less the
	// type's doodad image offset. Nothing when not visible, when the hazard is gone, while it is
	// not yet visible, or in strategy mode; another mode logs "Unsupported view mode".
	void draw(Renderer &r, TileTransform &transform, Vec2<float> screenPosition, TileViewMode mode,
	          bool visible = true, int currentLevel = 0, bool friendly = false, bool hostile = false) override;
	// The hazard's position; a gone hazard logs "Called with no owning hazard object" and gives (0,0,0).
	Vec3<float> getPosition() const override;
	// z of the position − 7.
	float getZOrder() const override;
	~TileObjectBattleHazard() override;

	// The hazard; a gone hazard logs "Item disappeared" and gives none.
	sp<BattleHazard> getHazard() const;

  private:
	friend class TileMap;
	TileObjectBattleHazard(TileMap &map, const sp<BattleHazard> &hazard);
	wp<BattleHazard> hazard;
};

} // namespace Vantorel
