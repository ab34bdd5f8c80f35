/*
 * Places battle items on the tile map and draws them. The tile object holds its item weakly, so a
 * method that reads the item locks it first and logs when it has gone. One strategy sprite is
 * shared by all items: setStrategySprite writes it and draw reads it through strategySprite, both
 * under the same mutex. TileMap::addObjectToMap builds the tile object together with its shadow
 * and stores both in the item.
 */
#include "game/state/tilemap/tileobject_battleitem.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "game/state/battle/battleitem.h"
#include "game/state/shared/aequipment.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_shadow.h"
#include <mutex>

namespace Vantorel
{

namespace
{
std::mutex strategySpriteLock;
sp<Image> itemStrategySprite;

// The pointer is copied under the lock, so the image stays alive for the caller even if the sprite
// is replaced during the draw.
sp<Image> strategySprite()
{
	std::lock_guard guard(strategySpriteLock);
	return itemStrategySprite;
}
} // namespace

TileObjectBattleItem::TileObjectBattleItem(TileMap &map, const sp<BattleItem> &owner)
    : TileObject(map, Type::Item, Vec3<float>{0, 0, 1}), item(owner)
{
}

TileObjectBattleItem::~TileObjectBattleItem() = default;

void TileObjectBattleItem::setStrategySprite(sp<Image> sprite)
{
	std::lock_guard guard(strategySpriteLock);
	itemStrategySprite = std::move(sprite);
}

sp<BattleItem> TileObjectBattleItem::getItem() const
{
	auto owner = item.lock();
	if (!owner)
		LogError("Item disappeared");
	return owner;
}

void TileObjectBattleItem::draw(Renderer &r, TileTransform &, Vec2<float> screenPosition, TileViewMode mode,
                                bool visible, int, bool, bool)
{
	auto owner = item.lock();
	if (!owner)
	{
		LogError("Called with no owning item object");
		return;
	}
	switch (mode)
	{
		case TileViewMode::Isometric:
			if (owner->item && owner->item->type)
				drawTinted(r, owner->item->type->dropped_sprite, screenPosition - owner->item->type->dropped_offset,
				           visible);
			break;
		case TileViewMode::Strategy:
			// No sprite set means nothing is drawn. Half the size is a whole number, so a 15-pixel
			// sprite shifts by 7.
			if (!owner->falling && visible)
				if (const auto sprite = strategySprite())
					drawTinted(r, sprite, screenPosition - Vec2<float>{sprite->size / 2u}, visible);
			break;
		default:
			LogError("Unsupported view mode");
	}
}

Vec3<float> TileObjectBattleItem::getPosition() const
{
	auto owner = item.lock();
	if (!owner)
	{
		LogError("Called with no owning item object");
		return {0, 0, 0};
	}
	return owner->position;
}

Vec3<float> TileObjectBattleItem::getCentreOffset() const { return {0, 0, bounds_div_2.z}; }

float TileObjectBattleItem::getZOrder() const { return getPosition().z - 7.0f; }

void TileMap::addObjectToMap(const sp<BattleItem> &item)
{
	if (!item)
	{
		LogError("No item to add");
		return;
	}
	// Old objects come off the map here because the assignments below overwrite the item's
	// pointers to them.
	if (item->tileObject)
	{
		LogError("Item already has tile object");
		item->tileObject->removeFromMap();
	}
	if (item->shadowObject)
	{
		LogError("Item already has shadow object");
		item->shadowObject->removeFromMap();
	}
	item->tileObject = sp<TileObjectBattleItem>(new TileObjectBattleItem(*this, item));
	item->tileObject->setPosition(item->position);
	item->shadowObject = std::make_shared<TileObjectShadow>(*this, item);
	item->shadowObject->setPosition(item->position);
}

} // namespace Vantorel
