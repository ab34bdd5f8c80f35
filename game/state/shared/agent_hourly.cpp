/*
 * Heals and trains an agent who is at its home base, on foot or in a vehicle parked there;
 * elsewhere the hourly update does nothing. Both rates shrink as facility usage rises above 100
 * and drop to nothing from 999.
 */
#include "framework/options.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/facility.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{

// The base the agent belongs to right now: its home building's base while it is there, on foot
// or in a vehicle parked there.
sp<Base> currentHomeBase(const Agent &agent)
{
	if (agent.homeBuilding.id.empty())
		return nullptr;
	// Only ids are compared, so a reference that matches may still not resolve and is tested
	// before use.
	if (agent.currentBuilding.id == agent.homeBuilding.id)
		return agent.currentBuilding ? agent.currentBuilding->base.getSp() : nullptr;
	if (agent.currentVehicle && agent.currentVehicle->currentBuilding.id == agent.homeBuilding.id)
		return agent.currentVehicle->currentBuilding ? agent.currentVehicle->currentBuilding->base.getSp() : nullptr;
	return nullptr;
}

} // namespace

void Agent::updateHourly(GameState &state)
{
	const auto base = currentHomeBase(*this);
	if (!base)
		return;
	if (modified_stats.health < current_stats.health && !recentlyFought)
	{
		const float usage = base->getUsage(state, FacilityType::Capacity::Medical);
		if (usage < 999.0f)
		{
			// Usage up to 100 gives 0.8 of a point per call: two calls reach 1.6, which heals one
			// point and keeps 0.6 for later.
			healingProgress += 80.0f / std::max(usage, 100.0f);
			if (healingProgress > 1.0f)
			{
				healingProgress -= 1.0f;
				modified_stats.health++;
			}
		}
	}
	if (trainingAssignment != TrainingAssignment::None)
	{
		const bool physical = trainingAssignment == TrainingAssignment::Physical;
		const float usage =
		    base->getUsage(state, physical ? FacilityType::Capacity::Training : FacilityType::Capacity::Psi);
		if (usage < 999.0f)
		{
			// A negative or non-finite multiplier from the settings trains nothing.
			const float multiplier = Options::statGrowthMultiplierOption.get();
			// Usage 200 with multiplier 1 gives 259200 ticks. The cap below keeps the cast within
			// unsigned int, even if the product becomes infinite.
			const float scaled = 51840000.0f / std::max(usage, 100.0f) * (std::isfinite(multiplier) ? multiplier : 0.0f);
			const unsigned int ticks =
			    scaled > 0.0f ? static_cast<unsigned int>(std::min(scaled, 4.0e9f)) : 0u;
			if (physical)
				trainPhysical(state, ticks);
			else
				trainPsi(state, ticks);
		}
	}
}

} // namespace Vantorel
