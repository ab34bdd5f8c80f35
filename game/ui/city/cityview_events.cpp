#include "game/ui/city/cityview_events.h"

namespace Vantorel
{

CityEventResponse cityEventResponse(GameEventType type)
{
	using T = GameEventType;
	using S = CityEventScreen;
	CityEventResponse r;
	switch (type)
	{
		// These open nothing beyond the log and the ticker.
		case T::UfoCrashed:
		case T::MissionCompletedBase:
		case T::MissionCompletedBuildingRaid:
		case T::MissionCompletedBuildingNormal:
		case T::MissionCompletedVehicle:
		case T::MissionCompletedBuildingAlien:
			r.offersNotification = false;
			break;
		case T::UfoRecoveryUnmanned:
			r.offersNotification = false;
			break;
		case T::VehicleWithAlienLootInBaseWithNoContainment:
			r.offersNotification = false;
			r.screen = S::NoContainment;
			break;
		case T::UfoRecoveryBegin:
			r.screen = S::RecoveryBattle;
			r.speed = 0;
			break;
		case T::DefendTheBase:
			r.screen = S::BaseDefense;
			break;
		case T::AlienSpotted:
			r.offersNotification = false;
			r.screen = S::Alert;
			r.speed = 1;
			break;
		case T::CommenceInvestigation:
			r.screen = S::Investigation;
			break;
		case T::AlienTakeover:
			r.offersNotification = false;
			r.screen = S::TakeoverNotice;
			break;
		case T::OrganisationRequestBribe:
			r.screen = S::Treaty;
			break;
		case T::ResearchCompleted:
			r.screen = S::ResearchCompleted;
			r.speed = 0;
			break;
		case T::ManufactureCompleted:
			r.screen = S::ManufactureCompleted;
			r.speed = 0;
			break;
		case T::ManufactureHalted:
			r.screen = S::ManufactureHalted;
			r.speed = 0;
			break;
		case T::FacilityCompleted:
			r.screen = S::FacilityCompleted;
			r.speed = 0;
			break;
		case T::DailyReport:
			r.screen = S::Score;
			r.speed = 0;
			break;
		case T::WeeklyReport:
			r.screen = S::WeeklyFunding;
			r.speed = 0;
			break;
		case T::GameWon:
			r.screen = S::Victory;
			r.speed = 0;
			break;
		case T::GameLost:
			r.screen = S::Defeat;
			r.speed = 0;
			break;
		default:
			break;
	}
	return r;
}

const char *cityEventScreenName(CityEventScreen screen)
{
	switch (screen)
	{
		case CityEventScreen::None:
			return "";
		case CityEventScreen::RecoveryBattle:
			return "Battle briefing";
		case CityEventScreen::BaseDefense:
			return "Base defence";
		case CityEventScreen::Alert:
			return "Alert";
		case CityEventScreen::Investigation:
			return "Investigation";
		case CityEventScreen::TakeoverNotice:
			return "Notification";
		case CityEventScreen::Treaty:
			return "Diplomatic treaty";
		case CityEventScreen::ResearchCompleted:
			return "Research complete";
		case CityEventScreen::ManufactureCompleted:
			return "Manufacture completed";
		case CityEventScreen::ManufactureHalted:
			return "Manufacturing halted";
		case CityEventScreen::FacilityCompleted:
			return "Facility completed";
		case CityEventScreen::Score:
			return "Score";
		case CityEventScreen::WeeklyFunding:
			return "Weekly funding";
		case CityEventScreen::Victory:
			return "Victory";
		case CityEventScreen::Defeat:
			return "Defeat";
		case CityEventScreen::NoContainment:
			return "No Alien Containment Facility";
	}
	return "";
}

} // namespace Vantorel
