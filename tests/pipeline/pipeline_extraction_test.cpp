// Stage "extraction" of the pipeline: the data extractor run with no step list over the full
// synthetic CD, into the build directory's pipeline data folder that the later stages read.
#include "campaign.h"
#include "support/process.h"
#include "support/synthetic_cd.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>

namespace Vantorel
{
namespace
{

using namespace TestSupport;
namespace fs = std::filesystem;

const fs::path cdDir = VANTOREL_SYNTHETIC_CD_DIR;
const fs::path dataDir = VANTOREL_PIPELINE_DATA_DIR;

// Every step, in the order a run without a step list takes them.
const std::vector<std::string> allSteps{
    "battle_bullet_sprites", "battle_map_sectors", "battle_map_tilesets", "city_bullet_sprites", "common_gamestate",
    "difficulty0",           "difficulty1",        "difficulty2",         "difficulty3",         "difficulty4",
    "item_image_packs",      "unit_animation_packs", "unit_image_packs",  "unit_shadow_packs"};

// The errors a run over the synthetic CD may log: no other error may appear. The CD's edge
// records provoke theirs on purpose, so each of those must appear; the rest follow from what
// the synthetic CD or this tree does not hold.
struct AllowedError
{
	std::string text;
	bool provokedOnPurpose;
};
const std::vector<AllowedError> allowedErrors{
    // Edge records of the city executable's tables.
    {"No lift found in base BASELAYOUT_14", true},
    {"Unexpected module id -1 at {5,1} in base BASELAYOUT_15", true},
    {"Unexpected repeated lift at position {4,6} in base BASELAYOUT_15", true},
    {"Modded game? Found unexpected vehiclePark value of 1", true},
    {"Multiple research topics with ID \"RESEARCH_TOPIC_40\"", true},
    {"Multiple research topics with ID \"RESEARCH_TOPIC_42\"", true},
    {"Unexpected labSize 02 for research item RESEARCH_TOPIC_64", true},
    {"Unexpected researchGroup 02 for research item RESEARCH_TOPIC_62", true},
    {"Unexpected vequipment type 3 for ID VEQUIPMENTTYPE_MODULE_12", true},
    {"Invalid equipment align_x type 5", true},
    {"Invalid equipment align_y type 7", true},
    {"Invalid equipment slot count 50", true},
    {"Invalid equipment slot type 3", true},
    {"Unsupported vehicle loftemps index 118!", true},
    {"Vehicle Type using loftemps 150 has invalid x and y size: expected 2x2, got 1x1", true},
    // Edge records of the tactical executable's tables.
    {"Portrait picture 94 of agent type AGENTTYPE_PSIMORPH is past the 83 small portraits", true},
    {"Unexpected damage modifier 5 for ID AEQUIPMENTTYPE_ARMOUR_13", true},
    {"Unexpected body part type 7 for ID AEQUIPMENTTYPE_ARMOUR_14", true},
    {"Invalid payload index 50 for ID AEQUIPMENTTYPE_GRENADE_47", true},
    {"No weapon of key 29 for clip AEQUIPMENTTYPE_CLIP_80", true},
    {"No weapon of key 77 for clip AEQUIPMENTTYPE_CLIP_60", true},
    {"Unexpected item 500 in EQUIPMENTSET_HUMAN_2: past the item names", true},
    {"Image index -57 out of range in \"PCK:ordaxis3/citydata/armour.pck", true},
    {"Image index 95 out of range in \"PCK:ordaxis3/citydata/pequip.pck", true},
    // Edge files of the battle map sectors.
    {"Encountered gun emplacement 233 in sector 05", true},
    {"Unexpected filesize 520 - expected 512", true},
    {"Unrecognized support by id 34", true},
    {"Failed to sectors from map \"32power\"", true},
    // The filler equipment records (zero bytes) of weapons and clips.
    {"Unexpected grenade trigger type 0 for ID ", false},
    // Scenery records: the "bad_codes" record and the filler records' codes past their tables,
    // the slice past the voxel file ("lof_missing") and a level whose slices are not written.
    {"Unexpected scenery road type ", true},
    {"Unexpected scenery tile type ", true},
    {"Unexpected scenery walk type ", true},
    {"Requested slice 200 - only ", true},
    {"Invalid idx 200", true},
    {"Failed to load VoxelSlice \"LOFTEMPS:", true},
    {"Failed to load VoxelSlice \"city/loftemps-", true},
    // Building functions and alien craft whose list entries name battle maps the CD lacks.
    {"No battle map directory at list entry ", false},
    // The hand-written difficulty patches applied after extraction, which this tree does not
    // ship (the stage writes only the common one).
    {"Failed to read \"data/difficulty", false},
};

// The names of the "Running <step>" warning lines, in order.
std::vector<std::string> stepsRun(const std::vector<std::string> &lines)
{
	std::vector<std::string> steps;
	for (const auto &line : lines)
	{
		const auto at = line.find(" Running ");
		if (line.rfind("W ", 0) == 0 && at != std::string::npos && line.find("Running all extractors") == std::string::npos)
			steps.push_back(line.substr(at + 9));
	}
	return steps;
}

bool isAllowed(const std::string &line)
{
	for (const auto &error : allowedErrors)
		if (line.find(error.text) != std::string::npos)
			return true;
	return false;
}

TEST(PipelineExtraction, EveryStepRunsOverTheFullSyntheticCdIntoTheDataFolder)
{
	const SyntheticCdManifest manifest = readSyntheticCdManifest(cdDir / "manifest.txt");
	ASSERT_TRUE(manifest.contains("cd")) << "stage cd: the synthetic CD has no manifest in " << cdDir;

	std::error_code ignored;
	fs::remove_all(dataDir, ignored);
	fs::create_directories(dataDir / "home");
	ASSERT_TRUE(writeStartingPatch(dataDir, manifest)) << "stage extraction: cannot write the starting patch";
	const auto home = (dataDir / "home").string();
	const auto result = runBuiltProgram(
	    "Vantorel_DataExtractor",
	    {"--Framework.CD=" + manifest.at("cd"), "--Framework.Data=" + dataDir.string(),
	     "--Extractor.output=" + dataDir.string()},
	    dataDir, {{"HOME", home}, {"XDG_DATA_HOME", home + "/.local/share"}, {"SDL_AUDIODRIVER", "dummy"}});
	const auto lines = linesOf(result.standardError);

	ASSERT_EQ(result.exitCode, 0) << "stage extraction: the extractor failed\n" << result.output;
	EXPECT_NE(result.standardError.find("Running all extractors"), std::string::npos) << "stage extraction";
	EXPECT_EQ(stepsRun(lines), allSteps) << "stage extraction: the steps run";
	std::vector<std::string> unexpected;
	for (const auto &line : lines)
		if (line.rfind("E ", 0) == 0 && !isAllowed(line))
			unexpected.push_back(line);
	std::string shown;
	for (size_t i = 0; i < unexpected.size() && i < 10; i++)
		shown += unexpected[i] + "\n";
	EXPECT_TRUE(unexpected.empty()) << "stage extraction: " << unexpected.size()
	                                << " errors the synthetic CD does not provoke, the first:\n" << shown;
	for (const auto &error : allowedErrors)
	{
		if (error.provokedOnPurpose)
		{
			EXPECT_NE(result.standardError.find(error.text), std::string::npos)
			    << "stage extraction: the synthetic CD's edge case is no longer reported: " << error.text;
		}
	}

	for (const char *written : {"mods/base/modinfo.xml", "mods/base/base_gamestate"})
	{
		EXPECT_TRUE(fs::exists(dataDir / written) || fs::exists(dataDir / (std::string(written) + ".zip")))
		    << "stage extraction: " << written << " was not written";
	}
}

} // namespace
} // namespace Vantorel
