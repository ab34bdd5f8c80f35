// The city tabs' detail texts as tables: progress percentages (a zero divisor shows 0), training
// efficiency, the organisation relation line and filter, and where a soldier is said to be.
#include "game/ui/city/cityview_details.h"
#include <cmath>
#include "framework/format.h"
#include <gtest/gtest.h>
#include <limits>

namespace Vantorel
{
namespace
{

TEST(CityDetails, ProgressPercentagesTruncateAndAZeroDivisorShowsZero)
{
	struct Research
	{
		float progress, manHours;
		int percent;
	};
	const float nan = std::numeric_limits<float>::quiet_NaN();
	for (const Research &c : {Research{50, 200, 25}, Research{199, 200, 99}, Research{200, 200, 100},
	                          Research{0, 200, 0}, Research{50, 0, 0}, Research{0, 0, 0}, Research{50, -5, 0},
	                          Research{nan, 200, 0}, Research{1e30f, 1e-30f, 100}})
		EXPECT_EQ(researchProgressPercent(c.progress, c.manHours), c.percent) << c.progress << " / " << c.manHours;

	struct Manufacture
	{
		float invested, manHours, done, goal;
		int percent;
	};
	// 2 of 4 done and half of the third: (50 + 100 × 2) / (100 × 4) = 62.5 %.
	for (const Manufacture &c : {Manufacture{50, 100, 2, 4, 62}, Manufacture{0, 100, 4, 4, 100},
	                             Manufacture{10, 100, 0, 0, 0}, Manufacture{10, 0, 3, 5, 0}})
		EXPECT_EQ(manufactureProgressPercent(c.invested, c.manHours, c.done, c.goal), c.percent)
		    << c.invested << " " << c.manHours << " " << c.done << " " << c.goal;
}

TEST(CityDetails, TrainingEfficiencyFallsOnlyAboveFullUse)
{
	EXPECT_FLOAT_EQ(trainingEfficiency(250), 40.0f);
	EXPECT_FLOAT_EQ(trainingEfficiency(200), 50.0f);
	EXPECT_FLOAT_EQ(trainingEfficiency(100), 100.0f);
	EXPECT_FLOAT_EQ(trainingEfficiency(80), 100.0f);
	EXPECT_FLOAT_EQ(trainingEfficiency(0), 100.0f);
	EXPECT_FLOAT_EQ(trainingEfficiency(-20), 100.0f);
	// The usage is not truncated first: at 246.95 % the label shows 40 (at 246 it would be 41).
	EXPECT_EQ(format("{0:.0f}", trainingEfficiency(246.95f)), "40");
}

TEST(CityDetails, TheRelationLineAndTheRelationFilter)
{
	using R = Organisation::Relation;
	EXPECT_EQ(organisationRelationText(R::Allied, "Ordaxis"), "allied with: Ordaxis");
	EXPECT_EQ(organisationRelationText(R::Friendly, "Ordaxis"), "friendly with: Ordaxis");
	EXPECT_EQ(organisationRelationText(R::Neutral, "Ordaxis"), "neutral towards: Ordaxis");
	EXPECT_EQ(organisationRelationText(R::Unfriendly, "Ordaxis"), "unfriendly towards: Ordaxis");
	EXPECT_EQ(organisationRelationText(R::Hostile, "Ordaxis"), "hostile towards: Ordaxis");
	EXPECT_EQ(organisationRelationText(static_cast<R>(9), "Ordaxis"), "");

	struct Case
	{
		bool resolves;
		int index;
		R relation;
		bool shown;
	};
	for (const Case &c : {Case{true, 0, R::Neutral, true}, Case{true, 5, R::Neutral, false},
	                      Case{true, 5, R::Hostile, true}, Case{true, 3, R::Neutral, true},
	                      Case{true, 1, R::Allied, true}, Case{false, 0, R::Allied, false}})
		EXPECT_EQ(showOrganisationDetails(c.resolves, c.index, c.relation), c.shown)
		    << c.index << " " << static_cast<int>(c.relation);
}

TEST(CityDetails, TheFirstApplyingLocationOfASoldierIsShown)
{
	using L = SoldierLocation;
	struct Case
	{
		SoldierLocationFacts f;
		L location;
	};
	// home building, vehicle in home, recently hired, in building, vehicle in building, mission
	// to a building, that building is home.
	const Case cases[] = {
	    {{true, false, true, true, false, true, false}, L::AtHome},
	    {{false, true, true, false, true, false, false}, L::AtHome},
	    {{false, false, true, true, false, false, false}, L::ReportingToBase},
	    {{false, false, false, true, false, true, true}, L::AtBuilding},
	    // Aboard a vehicle standing in another building than its home.
	    {{false, false, false, false, true, false, false}, L::AtBuilding},
	    {{false, false, false, false, false, true, true}, L::ReturningToBase},
	    {{false, false, false, false, false, true, false}, L::TravelingToBuilding},
	    {{false, false, false, false, false, false, false}, L::TravelingToMapPoint},
	};
	for (size_t i = 0; i < std::size(cases); i++)
		EXPECT_EQ(decideSoldierLocation(cases[i].f), cases[i].location) << "case " << i;
}

} // namespace
} // namespace Vantorel
