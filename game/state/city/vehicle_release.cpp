#include "game/state/city/vehicle_release.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vequipment.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/shared/agent.h"

namespace Vantorel
{

void releaseVehicle(GameState &state, Vehicle &vehicle)
{
	vehicle.removeFromMap(state);
	vehicle.city.clear();
	vehicle.homeBuilding.clear();
	vehicle.currentBuilding.clear();
	vehicle.missions.clear();
	vehicle.equipment.clear();
	vehicle.generalAbilities.valid = false;
	vehicle.mover.reset();
	// Vehicles carrying each other and the agents aboard (who point back at the vehicle)
	// would keep one another alive as well.
	vehicle.carriedVehicle.clear();
	vehicle.carriedByVehicle.clear();
	vehicle.currentAgents.clear();
	vehicle.cargo.clear();
	vehicle.loot.clear();
}

} // namespace Vantorel
