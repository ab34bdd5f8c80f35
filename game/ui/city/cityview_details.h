#pragma once

#include "framework/ustring.h"
#include "game/state/city/organisation.h"

namespace Vantorel
{

// The detail texts of the city tabs, decided without a window.

// A research project's progress in whole percent: progress / manHours × 100, truncated. A
// divisor of 0 or less (or a result that is no number) shows 0; the result is kept in 0 … 100
// (an overflow shows 100).
int researchProgressPercent(float manHoursProgress, float manHours);
// A manufacture project's progress in whole percent: (invested + manHours × done) /
// (manHours × goal) × 100, truncated, with the same guards as above.
int manufactureProgressPercent(float manHoursInvested, float manHours, float done, float goal);
// A training facility's efficiency in percent at a usage (percent of its capacity): 100 while it
// is at most full, then 100 / usage × 100 (usage 250: 40); a usage that is no number gives 100.
float trainingEfficiency(float usagePercent);

// The relation line of the organisations tab: "allied with: {0}" … "hostile towards: {0}" with
// the player's name, translated; an unknown relation gives empty.
UString organisationRelationText(Organisation::Relation relation, const UString &playerName);
// Whether the organisations tab shows the selected organisation's details: it resolves and the
// relation filter (0 all, 1 … 5 one relation + 1) lets it through.
bool showOrganisationDetails(bool resolves, int orgButtonIndex, Organisation::Relation relation);

// Where a soldier is, for the assignment line of the soldiers tab.
enum class SoldierLocation : int
{
	// At its home base (in it, or in a vehicle standing in it): the training line is shown.
	AtHome = 0,
	ReportingToBase,
	// In a building, or in a vehicle standing in one (the building is named).
	AtBuilding,
	ReturningToBase,
	// Towards a building named by the first mission (its own or its vehicle's).
	TravelingToBuilding,
	TravelingToMapPoint,
};
struct SoldierLocationFacts
{
	bool inHomeBuilding = false;
	bool inVehicleInHomeBuilding = false;
	bool recentlyHired = false;
	bool inBuilding = false;
	bool inVehicleInBuilding = false;
	// The first mission (the agent's, else its vehicle's) has a target building…
	bool missionTargetsBuilding = false;
	// … and it is the agent's home.
	bool missionTargetIsHome = false;
};
// The first case that applies, in the order of the fields.
SoldierLocation decideSoldierLocation(const SoldierLocationFacts &facts);

} // namespace Vantorel
