// The game events on the city screen as a table: each type → whether its message may be shown
// as a notification.
#include "game/ui/city/cityview_events.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

// The decision takes the event type alone, so each row pairs one type with the expected answer.
// Types expected to answer false include the five MissionCompleted ones, for example
// MissionCompletedVehicle, while T::None, which stands for no real event, answers true.
TEST(CityEvents, TypesToldByTheirOwnScreenOrTheTickerAloneOfferNoNotification)
{
	using T = GameEventType;
	struct Case
	{
		T type;
		bool notification;
	};
	// The rows are written out by hand, so a type added to the enum is not tested until it gets a
	// row here.
	const Case cases[] = {
	    {T::UfoSpotted, true},
	    {T::UfoCrashed, false},
	    {T::UfoRecoveryUnmanned, false},
	    {T::VehicleWithAlienLootInBaseWithNoContainment, false},
	    {T::UfoRecoveryBegin, true},
	    {T::DefendTheBase, true},
	    {T::MissionCompletedBase, false},
	    {T::AlienSpotted, false},
	    {T::CommenceInvestigation, true},
	    {T::MissionCompletedBuildingRaid, false},
	    {T::MissionCompletedBuildingNormal, false},
	    {T::AlienTakeover, false},
	    {T::OrganisationRequestBribe, true},
	    {T::ResearchCompleted, true},
	    {T::ManufactureCompleted, true},
	    {T::ManufactureHalted, true},
	    {T::FacilityCompleted, true},
	    {T::DailyReport, true},
	    {T::WeeklyReport, true},
	    {T::MissionCompletedVehicle, false},
	    {T::MissionCompletedBuildingAlien, false},
	    {T::GameWon, true},
	    {T::GameLost, true},
	    {T::VehicleLowFuel, true},
	    {T::AgentArrived, true},
	    {T::BaseDestroyed, true},
	    {T::None, true},
	};
	// The failure message prints the type as its number, which identifies the row because no type
	// is listed twice.
	for (const Case &c : cases)
		EXPECT_EQ(cityEventOffersNotification(c.type), c.notification) << "type " << static_cast<int>(c.type);
}

} // namespace
} // namespace Vantorel
