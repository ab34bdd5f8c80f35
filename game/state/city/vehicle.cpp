#include "game/state/city/vehicle.h"
#include "game/state/city/doodad.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tileobject_doodad.h"
#include "game/state/tilemap/tileobject_shadow.h"
#include "game/state/tilemap/tileobject_vehicle.h"

namespace Vantorel
{

const StateRefMap<Vehicle> *StateObjectTraits<Vehicle>::holder(const GameState &state) { return &state.vehicles; }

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
