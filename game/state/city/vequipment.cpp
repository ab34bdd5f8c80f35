/*
 * Connects references to vehicle equipment and ammunition types with the GameState maps that hold
 * them, and answers an item's equip-screen questions from its type.
 */
#include "game/state/city/vequipment.h"
#include "framework/logger.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

// The pointer leads into `state` itself, so it must not outlive that state.
const StateRefMap<VEquipmentType> *StateObjectTraits<VEquipmentType>::holder(const GameState &state)
{
	return &state.vehicle_equipment;
}

const StateRefMap<VAmmoType> *StateObjectTraits<VAmmoType>::holder(const GameState &state)
{
	return &state.vehicle_ammo;
}

sp<Image> VEquipment::getEquipmentArmorImage() const
{
	LogError("Vehicle equipment cannot have armor image");
	return {};
}

sp<Image> VEquipment::getEquipmentImage() const { return type ? type->equipscreen_sprite : sp<Image>{}; }

Vec2<int> VEquipment::getEquipmentSlotSize() const { return type ? type->equipscreen_size : Vec2<int>{0, 0}; }

} // namespace Vantorel
