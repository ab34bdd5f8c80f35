#include "game/state/battle/battleitem_map.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tileobject_battleitem.h"
#include "game/state/tilemap/tileobject_shadow.h"

namespace Vantorel
{

bool applyItemDamage(GameState &state, BattleItem &item, int power, const StateRef<DamageType> &damageType)
{
	const auto type = damageType ? damageType.getSp() : nullptr;
	if (!type || !type->explosive || !item.item || !item.item->type)
		return false;
	auto &equipment = *item.item;
	if (type->effectType == DamageType::EffectType::None)
	{
		if (power >= equipment.armor)
			removeItem(state, item, true, true);
	}
	else if (type->effectType == DamageType::EffectType::Fire)
	{
		if (equipment.type->type == AEquipmentType::Type::Armor)
			power = type->dealDamage(power, equipment.type->damage_modifier);
		equipment.armor -= power;
		if (equipment.armor < 1)
			removeItem(state, item, true, true);
	}
	return false;
}

void removeItem(GameState &state, BattleItem &item, bool, bool countLoss)
{
	// The explosion of a violently destroyed item belongs to the item's own step (explode).
	auto &battle = state.current_battle;
	if (countLoss && battle && item.item && !item.item->primed && item.item->ownerOrganisation &&
	    item.item->ownerOrganisation == state.getPlayer())
	{
		if (item.item->type)
			battle->score.equipmentLost -= item.item->type->score;
		if (item.item->payloadType)
			battle->score.equipmentLost -= item.item->payloadType->score;
	}
	// The list holds the last owning reference: keep the item alive until it is off the map.
	sp<BattleItem> keep;
	if (battle)
		for (auto it = battle->items.begin(); it != battle->items.end(); ++it)
			if (it->get() == &item)
			{
				keep = *it;
				battle->items.erase(it);
				break;
			}
	if (item.tileObject)
		item.tileObject->removeFromMap();
	item.tileObject.reset();
	if (item.shadowObject)
		item.shadowObject->removeFromMap();
	item.shadowObject.reset();
}

} // namespace Vantorel
