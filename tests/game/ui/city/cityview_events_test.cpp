// The game events on the city screen as a table: each type → the screen it opens, the speed it
// sets and whether its message may be shown as a notification.
#include "game/ui/city/cityview_events.h"
#include <gtest/gtest.h>
#include <string>

namespace Vantorel
{
namespace
{

TEST(CityEvents, EachTypeOpensItsScreenAtItsSpeed)
{
	using T = GameEventType;
	using S = CityEventScreen;
	struct Case
	{
		T type;
		S screen;
		std::optional<int> speed;
		bool notification;
	};
	const Case cases[] = {
	    {T::UfoSpotted, S::None, std::nullopt, true},
	    {T::UfoCrashed, S::None, std::nullopt, false},
	    {T::UfoRecoveryUnmanned, S::None, std::nullopt, false},
	    {T::VehicleWithAlienLootInBaseWithNoContainment, S::NoContainment, std::nullopt, false},
	    {T::UfoRecoveryBegin, S::RecoveryBattle, 0, true},
	    {T::DefendTheBase, S::BaseDefense, std::nullopt, true},
	    {T::MissionCompletedBase, S::None, std::nullopt, false},
	    // An alien sighting wakes a paused game at speed 1.
	    {T::AlienSpotted, S::Alert, 1, false},
	    {T::CommenceInvestigation, S::Investigation, std::nullopt, true},
	    {T::MissionCompletedBuildingRaid, S::None, std::nullopt, false},
	    {T::MissionCompletedBuildingNormal, S::None, std::nullopt, false},
	    {T::AlienTakeover, S::TakeoverNotice, std::nullopt, false},
	    {T::OrganisationRequestBribe, S::Treaty, std::nullopt, true},
	    {T::ResearchCompleted, S::ResearchCompleted, 0, true},
	    {T::ManufactureCompleted, S::ManufactureCompleted, 0, true},
	    {T::ManufactureHalted, S::ManufactureHalted, 0, true},
	    {T::FacilityCompleted, S::FacilityCompleted, 0, true},
	    {T::DailyReport, S::Score, 0, true},
	    {T::WeeklyReport, S::WeeklyFunding, 0, true},
	    {T::MissionCompletedVehicle, S::None, std::nullopt, false},
	    {T::MissionCompletedBuildingAlien, S::None, std::nullopt, false},
	    {T::GameWon, S::Victory, 0, true},
	    {T::GameLost, S::Defeat, 0, true},
	    {T::VehicleLowFuel, S::None, std::nullopt, true},
	    {T::AgentArrived, S::None, std::nullopt, true},
	    {T::BaseDestroyed, S::None, std::nullopt, true},
	    {T::None, S::None, std::nullopt, true},
	};
	for (const Case &c : cases)
	{
		const CityEventResponse r = cityEventResponse(c.type);
		EXPECT_EQ(r.screen, c.screen) << "type " << static_cast<int>(c.type);
		EXPECT_EQ(r.speed, c.speed) << "type " << static_cast<int>(c.type);
		EXPECT_EQ(r.offersNotification, c.notification) << "type " << static_cast<int>(c.type);
		EXPECT_EQ(std::string(cityEventScreenName(r.screen)).empty(), c.screen == S::None)
		    << "type " << static_cast<int>(c.type);
	}
}

} // namespace
} // namespace Vantorel
