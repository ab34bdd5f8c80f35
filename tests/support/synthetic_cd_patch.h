#pragma once

#include "support/synthetic_cd.h"
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel::TestSupport
{

// One facility kind the patch gives a facility type of the CD (which names its types only by
// number): what it holds and how much.
struct PatchFacilityKind
{
	std::string type;
	std::string capacity;
	int amount = 0;
};

// The hand-written patch a player's copy applies after extraction ("data/common_patch" in the
// extractor's working directory), which this tree does not ship: the extraction stage writes
// this one. It makes the extracted rules a campaign a player can play through:
//   - the Ordaxis soldiers of the three kinds the skirmish names (the CD's agent types hold no
//     playable soldier), for hire with the scientists and engineers at the civilians;
//   - the guards and people of every organisation's buildings in a battle, and the aliens'
//     guards;
//   - the facility kinds (quarters, stores, labs, workshop, ...) of the CD's numbered types and
//     the access lift every base has;
//   - the research topics and weapons the extracted rules name but the CD does not hold, a
//     portrait for the alien whose portrait lies past the CD's pictures, and an equipment
//     screen picture for every vehicle type the CD gives none;
//   - the starting property: staff of every role, soldiers with loaded weapons, one craft with
//     an engine, a weapon and a passenger module, and stores;
//   - the agents' name lists, the aliens' weekly fleet and the buildings that may hold a base;
//   - the encyclopaedia: a chapter of the human craft, one of the organisations and one of the
//     soldiers' kit (the weapon and clip of the kit, the CD's grenades and medikits), each page
//     open from the start.
// The campaign stage and the whole-game script expect exactly these.
struct StartingPatch
{
	// The government's sites (00 and 25) and two commercial ones: a player can buy a second base.
	std::vector<std::string> baseBuildings{"BUILDING_BUILDING_00", "BUILDING_BUILDING_01", "BUILDING_BUILDING_02",
	                                       "BUILDING_BUILDING_25"};
	std::string baseLayout = "BASELAYOUT_0";
	// The Ordaxis soldiers: human, hybrid and android, each with its own unit pictures.
	std::vector<std::pair<std::string, std::string>> soldierTypes{
	    {"AGENTTYPE_ORDAXIS_AGENT_HUMAN", "ordaxis1"},
	    {"AGENTTYPE_ORDAXIS_AGENT_HYBRID", "ordaxis2"},
	    {"AGENTTYPE_ORDAXIS_AGENT_ANDROID", "ordaxis3"}};
	// The CD's types of the three other roles (agent types 1 to 3).
	std::vector<std::string> staffTypes{"AGENTTYPE_AGENT_TYPE_01", "AGENTTYPE_AGENT_TYPE_02", "AGENTTYPE_AGENT_TYPE_03"};
	// The CD's agent types that stand guard in an organisation's building, and those of the
	// people in the human and the alien city.
	std::vector<std::string> guardTypes{"AGENTTYPE_AGENT_TYPE_04", "AGENTTYPE_AGENT_TYPE_06"};
	std::vector<std::string> civilianTypes{"AGENTTYPE_AGENT_TYPE_16", "AGENTTYPE_AGENT_TYPE_19"};
	std::vector<std::string> alienCityCivilianTypes{"AGENTTYPE_AGENT_TYPE_15"};
	// The armed aliens that stand guard beside the aliens of a base attack not landed from a
	// crew (the aliens' guard count is the default one).
	std::vector<std::string> alienGuardTypes{"AGENTTYPE_ANTHROPOD", "AGENTTYPE_SKELETOID"};
	unsigned int soldiers = 4;
	unsigned int engineers = 1;
	unsigned int physicists = 1;
	unsigned int biochemists = 1;
	std::string craft = "VEHICLETYPE_AIRTAXI";
	// Its engine, weapon and passenger module, all for craft of the air.
	std::vector<std::string> craftEquipment{"VEQUIPMENTTYPE_ENGINE_09", "VEQUIPMENTTYPE_CANNON_22",
	                                        "VEQUIPMENTTYPE_MODULE_02"};
	// Each starting soldier's kit: a rifle and two of its clips.
	std::string soldierWeapon = "AEQUIPMENTTYPE_WEAPON_43";
	std::string soldierClip = "AEQUIPMENTTYPE_CLIP_79";
	std::string storedItem = "AEQUIPMENTTYPE_ARMOUR_01";
	int storedCount = 5;
	// Spare rifles and clips in the stores.
	int storedWeapons = 2;
	int storedClips = 8;
	// One-cell facility types of the synthetic CD (so they fit the ring of corridor of the first
	// base layout), with their kinds.
	std::vector<PatchFacilityKind> facilityKinds{
	    {"FACILITYTYPE_FACILITY_02", "Quarters", 20}, {"FACILITYTYPE_FACILITY_04", "Stores", 400},
	    {"FACILITYTYPE_FACILITY_05", "Physics", 8},   {"FACILITYTYPE_FACILITY_07", "Chemistry", 8},
	    {"FACILITYTYPE_FACILITY_08", "Workshop", 8},  {"FACILITYTYPE_FACILITY_10", "Repair", 4},
	    {"FACILITYTYPE_FACILITY_11", "Medical", 8},   {"FACILITYTYPE_FACILITY_13", "Training", 8},
	    {"FACILITYTYPE_FACILITY_14", "Psi", 4},       {"FACILITYTYPE_FACILITY_16", "Aliens", 10}};
	// The starting base's rooms: quarters, stores, a physics and a chemistry lab, a workshop.
	std::map<std::string, int> initialFacilities{{"FACILITYTYPE_FACILITY_02", 1},
	                                             {"FACILITYTYPE_FACILITY_04", 1},
	                                             {"FACILITYTYPE_FACILITY_05", 1},
	                                             {"FACILITYTYPE_FACILITY_07", 1},
	                                             {"FACILITYTYPE_FACILITY_08", 1}};
	std::string liftType = "FACILITYTYPE_ACCESS_LIFT";
	// The research topics the extracted rules name (items' and craft's dependencies, buildings'
	// access and unlocks) that the CD's topic names do not give: those a lab can take up, and
	// the hidden ones the game itself completes.
	std::vector<std::pair<std::string, std::string>> researchTopics{
	    {"RESEARCH_BOOMEROID", "Physics"},
	    {"RESEARCH_BRAINSUCKER_LAUNCHER", "Physics"},
	    {"RESEARCH_BRAINSUCKER_PODS", "BioChem"},
	    {"RESEARCH_DEVASTATOR_CANNON", "Physics"},
	    {"RESEARCH_DIMENSION_MISSILE", "Physics"},
	    {"RESEARCH_DIMENSION_MISSILE_LAUNCHER", "Physics"},
	    {"RESEARCH_DISRUPTOR_GUN", "Physics"},
	    {"RESEARCH_ENTROPY_LAUNCHER", "Physics"},
	    {"RESEARCH_ENTROPY_POD", "BioChem"},
	    {"RESEARCH_PERSONAL_CLOAKING_FIELD", "Physics"},
	    {"RESEARCH_PERSONAL_DISRUPTOR_SHIELD", "Physics"},
	    {"RESEARCH_PERSONAL_TELEPORTER", "Physics"},
	    {"RESEARCH_VORTEX_MINE", "Physics"}};
	std::vector<std::string> hiddenTopics() const;
	// The alien's built-in weapons the extracted agent types name and the CD holds no record of.
	std::vector<std::string> builtInWeapons{"AEQUIPMENTTYPE_MULTIWORM_BURST", "AEQUIPMENTTYPE_BRAINSUCKER_WEAPON"};
	// The alien type whose only portrait lies past the CD's small portraits, and the picture
	// it gets.
	std::string portraitlessAlien = "AGENTTYPE_PSIMORPH";
	int alienPortrait = 78;
};

// The identifier the extractor gives a name of the CD's tables under the prefix (letters and
// digits upper case, other characters but '-' as '_').
std::string syntheticIdOf(const std::string &prefix, const std::string &name);

// Writes the patch as an archive directory at workingDir/data/common_patch (where the extractor,
// run in workingDir, reads it); the organisations and vehicle types come from the CD's manifest.
// False when a file cannot be written.
bool writeStartingPatch(const std::filesystem::path &workingDir, const SyntheticCdManifest &manifest,
                        const StartingPatch &patch = {});

} // namespace Vantorel::TestSupport
