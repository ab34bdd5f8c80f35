#pragma once

#include "framework/vec.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tileobject.h"
#include <memory>

namespace Vantorel
{

class BattleItem;

// The tile object of an item lying or flying on the battle map: bounds (0,0,1), type code 5.
class TileObjectBattleItem : public TileObject, public BattleItemTileFacts
{
  public:
	// Isometric: the item type's dropped sprite at the position less its dropped offset;
	// strategy: the given strategy sprite of items, only for a visible item at rest. A gone item
	// logs "Called with no owning item object"; another mode logs "Unsupported view mode".
	void draw(Renderer &r, TileTransform &transform, Vec2<float> screenPosition, TileViewMode mode,
	          bool visible = true, int currentLevel = 0, bool friendly = false, bool hostile = false) override;
	// The item's position; a gone item logs "Called with no owning item object" and gives (0,0,0).
	Vec3<float> getPosition() const override;
	// (0, 0, half the bounds' z).
	Vec3<float> getCentreOffset() const override;
	// z of the position − 7.
	float getZOrder() const override;
	~TileObjectBattleItem() override;

	// The item; a gone item logs "Item disappeared" and gives none.
	sp<BattleItem> getItem() const override;

	// The strategy-view sprite of every item (set by the battle view; none until then).
	static void setStrategySprite(sp<Image> sprite);

  private:
	friend class TileMap;
	TileObjectBattleItem(TileMap &map, const sp<BattleItem> &item);
	wp<BattleItem> item;
};

} // namespace Vantorel
