#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

const StateRefMap<VEquipmentType> *StateObjectTraits<VEquipmentType>::holder(const GameState &state)
{
	return &state.vehicle_equipment;
}

const StateRefMap<VAmmoType> *StateObjectTraits<VAmmoType>::holder(const GameState &state)
{
	return &state.vehicle_ammo;
}

} // namespace Vantorel
