// Patrol: fly a number of legs to random points over the city (or around the home building).

#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/city/vehiclemission_types.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tileobject_vehicle.h"

namespace Vantorel::VehicleMissionTypes
{

void startPatrol(VehicleMission &m, GameState &state, Vehicle &v)
{
	if (m.isFinishedInternal(state, v) || m.takeOffFirst(state, v) || !m.currentPlannedPath.empty() ||
	    m.missionCounter == 0)
		return;
	m.missionCounter--;
	if (!m.patrolHome)
	{
		const int y = randBoundsInclusive<int32_t>(state.rng, 25, 115);
		const int x = randBoundsInclusive<int32_t>(state.rng, 25, 115);
		m.setPathTo(state, v, v.getPreferredPosition(x, y, 0), VehicleMission::getDefaultIterationCount(v), true,
		            false);
		return;
	}
	if (auto home = v.homeBuilding.getSp())
		m.setPathToNearBuilding(state, v, *home, 5);
}

// Each tick an armed patrol looks for the nearest enemy all round and turns on it once it is in
// weapons range.
void updatePatrol(VehicleMission &m, GameState &state, Vehicle &v, unsigned int, bool finished)
{
	if (finished || !v.tileObject)
		return;
	const float range = v.getFiringRange();
	if (range <= 0.0f)
		return;
	auto enemy = v.findEnemyVehicle(state, v.tileObject, {8, 8});
	if (!enemy)
		return;
	auto enemyVehicle = enemy->getVehicle();
	if (!enemyVehicle || range <= v.tileObject->getDistanceTo(std::static_pointer_cast<TileObject>(enemy)))
		return;
	m.currentPlannedPath.clear();
	v.addMission(state, VehicleMission::attackVehicle(state, v, VehicleDetail::refTo(state, *enemyVehicle)), false);
}

bool finishedPatrol(VehicleMission &m, GameState &, Vehicle &)
{
	return m.missionCounter == 0 && m.currentPlannedPath.empty();
}

} // namespace Vantorel::VehicleMissionTypes
