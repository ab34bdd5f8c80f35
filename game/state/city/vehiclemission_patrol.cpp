// Patrol: fly a number of legs to random points over the city (or around the home building).

#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/city/vehiclemission_types.h"
#include "game/state/gamestate.h"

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

// Each tick an armed patrol looks for an enemy in range and turns on it; that step comes with the
// weapons' enemy search. Until then the patrol only flies its legs.

bool finishedPatrol(VehicleMission &m, GameState &, Vehicle &)
{
	return m.missionCounter == 0 && m.currentPlannedPath.empty();
}

} // namespace Vantorel::VehicleMissionTypes
