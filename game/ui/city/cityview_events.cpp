#include "game/ui/city/cityview_events.h"

namespace Vantorel
{

bool cityEventOffersNotification(GameEventType type)
{
	using T = GameEventType;
	switch (type)
	{
		// Told by the log and the ticker alone, or by a screen or box of their own.
		case T::UfoCrashed:
		case T::MissionCompletedBase:
		case T::MissionCompletedBuildingRaid:
		case T::MissionCompletedBuildingNormal:
		case T::MissionCompletedVehicle:
		case T::MissionCompletedBuildingAlien:
		case T::UfoRecoveryUnmanned:
		case T::VehicleWithAlienLootInBaseWithNoContainment:
		case T::AlienSpotted:
		case T::AlienTakeover:
			return false;
		default:
			return true;
	}
}

} // namespace Vantorel
