/*
 * Turns figures and facts the caller has already gathered into the percentages, relation line and
 * soldier location of the city tabs. The functions keep no state and can be called in any order.
 * Both progress functions go through percentOf and share its guards, while trainingEfficiency has
 * its own.
 */
#include "game/ui/city/cityview_details.h"
#include "framework/format.h"
#include "framework/strings.h"
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{
// A ratio in whole percent, truncated into 0 … 100; a divisor of 0 or less (or a ratio that is
// no number) gives 0, an overflowing one 100.
int percentOf(float numerator, float denominator)
{
	// Written as a negation so that a NaN divisor ends here too; a test for 0 or less would let it
	// pass.
	if (!(denominator > 0.0f))
		return 0;
	const float p = numerator / denominator * 100.0f;
	if (std::isnan(p))
		return 0;
	// Clamped before the cast, because converting an infinite or too large float to int is
	// undefined.
	return static_cast<int>(std::clamp(p, 0.0f, 100.0f));
}
} // namespace

int researchProgressPercent(float manHoursProgress, float manHours) { return percentOf(manHoursProgress, manHours); }

int manufactureProgressPercent(float manHoursInvested, float manHours, float done, float goal)
{
	// With 50 hours invested, 100 per item and 2 of 5 done: (50 + 200) / 500 gives 50.
	return percentOf(manHoursInvested + manHours * done, manHours * goal);
}

float trainingEfficiency(float usagePercent)
{
	return 100.0f / (std::isnan(usagePercent) ? 100.0f : std::max(usagePercent, 100.0f)) * 100.0f;
}

UString organisationRelationText(Organisation::Relation relation, const UString &playerName)
{
	switch (relation)
	{
		case Organisation::Relation::Allied:
			return formatRuntime(tr("allied with: {0}"), playerName);
		case Organisation::Relation::Friendly:
			return formatRuntime(tr("friendly with: {0}"), playerName);
		case Organisation::Relation::Neutral:
			return formatRuntime(tr("neutral towards: {0}"), playerName);
		case Organisation::Relation::Unfriendly:
			return formatRuntime(tr("unfriendly towards: {0}"), playerName);
		case Organisation::Relation::Hostile:
			return formatRuntime(tr("hostile towards: {0}"), playerName);
	}
	return "";
}

bool showOrganisationDetails(bool resolves, int orgButtonIndex, Organisation::Relation relation)
{
	return resolves && (orgButtonIndex == 0 || static_cast<int>(relation) + 1 == orgButtonIndex);
}

SoldierLocation decideSoldierLocation(const SoldierLocationFacts &f)
{
	// Home comes before the hiring test, so a new recruit who is already there reads AtHome.
	if (f.inHomeBuilding || f.inVehicleInHomeBuilding)
		return SoldierLocation::AtHome;
	if (f.recentlyHired)
		return SoldierLocation::ReportingToBase;
	if (f.inBuilding || f.inVehicleInBuilding)
		return SoldierLocation::AtBuilding;
	if (f.missionTargetsBuilding)
		return f.missionTargetIsHome ? SoldierLocation::ReturningToBase : SoldierLocation::TravelingToBuilding;
	return SoldierLocation::TravelingToMapPoint;
}

} // namespace Vantorel
