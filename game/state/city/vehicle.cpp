#include "game/state/city/vehicle.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/doodad.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tileobject_doodad.h"
#include "game/state/tilemap/tileobject_shadow.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantorel
{

const StateRefMap<Vehicle> *StateObjectTraits<Vehicle>::holder(const GameState &state) { return &state.vehicles; }

template <> const UString &StateObject<Vehicle>::getId(const GameState &state, const sp<Vehicle> ptr)
{
	static const UString emptyString;
	if (ptr)
	{
		if (!ptr->cachedId.empty())
		{
			auto it = state.vehicles.find(ptr->cachedId);
			if (it != state.vehicles.end() && it->second == ptr)
				return it->first;
		}
		for (const auto &[key, object] : state.vehicles)
		{
			if (object == ptr)
			{
				ptr->cachedId = key;
				return key;
			}
		}
	}
	LogError("No vehicle matching pointer {0:p}", static_cast<const void *>(ptr.get()));
	return emptyString;
}

float angleDifference(float a, float b)
{
	constexpr float pi = 3.14159265f;
	constexpr float twoPi = 6.2831855f;
	float d = a - b;
	if (!std::isfinite(d))
		return 0.0f;
	// Far-off values are brought near first, so that the loops below run at most twice.
	if (std::fabs(d) > 4.0f * twoPi)
		d = std::fmod(d, twoPi);
	while (d > pi)
		d -= twoPi;
	while (d <= -pi)
		d += twoPi;
	return d;
}

void Vehicle::removeFromMap(GameState &)
{
	if (tileObject)
	{
		tileObject->removeFromMap();
		tileObject.reset();
	}
	if (shadowObject)
	{
		shadowObject->removeFromMap();
		shadowObject.reset();
	}
	if (smokeDoodad)
	{
		if (smokeDoodad->tileObject)
		{
			smokeDoodad->tileObject->removeFromMap();
			smokeDoodad->tileObject.reset();
		}
		smokeDoodad.reset();
	}
}

} // namespace Vantorel
