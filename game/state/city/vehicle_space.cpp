/*
 * Counts the agents aboard and the places for them, which provideServicePassengers compares before
 * each pickup.
 */
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include <algorithm>
#include <limits>

namespace Vantorel
{

int Vehicle::getPassengers() const { return static_cast<int>(currentAgents.size()); }

int Vehicle::getMaxPassengers() const
{
	// Summed in 64 bits so that large equipment values cannot wrap before the clamp.
	int64_t total = type ? type->passengers : 0;
	for (const auto &item : equipment)
	{
		if (item && item->type && item->type->type == EquipmentSlotType::VehicleGeneral)
			total += item->type->passengers;
	}
	return static_cast<int>(std::clamp<int64_t>(total, 0, std::numeric_limits<int>::max()));
}

} // namespace Vantorel
