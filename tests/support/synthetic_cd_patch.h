#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel::TestSupport
{

// The hand-written patch a player's copy applies after extraction ("data/common_patch" in the
// extractor's working directory), which this tree does not ship: the extraction stage writes
// this small one. Its buildings may hold a base (with the first base layout), agents get names
// from two short lists, a new campaign gets its staff, one craft, stores and three one-cell
// facilities besides the access lift (which the patch defines); the campaign stage expects
// exactly these.
struct StartingPatch
{
	std::vector<std::string> baseBuildings{"BUILDING_BUILDING_00", "BUILDING_BUILDING_01", "BUILDING_BUILDING_02"};
	std::string baseLayout = "BASELAYOUT_0";
	// The synthetic CD's agent types hold no playable soldier, so no soldier is asked for.
	unsigned int soldiers = 0;
	unsigned int engineers = 1;
	std::string craft = "VEHICLETYPE_AIRTAXI";
	std::string storedItem = "AEQUIPMENTTYPE_ARMOUR_01";
	int storedCount = 5;
	// One-cell facility types of the synthetic CD, so they fit the ring of corridor of the
	// first base layout.
	std::vector<std::pair<std::string, int>> initialFacilities{{"FACILITYTYPE_FACILITY_04", 2},
	                                                           {"FACILITYTYPE_FACILITY_05", 1}};
	std::string liftType = "FACILITYTYPE_ACCESS_LIFT";
};

// Writes the patch as an archive directory at workingDir/data/common_patch (where the extractor,
// run in workingDir, reads it). False when a file cannot be written.
bool writeStartingPatch(const std::filesystem::path &workingDir, const StartingPatch &patch = {});

} // namespace Vantorel::TestSupport
