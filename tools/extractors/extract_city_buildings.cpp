// Building functions (costs, income, spawning, detection weights) and the buildings of both
// cities from their ".bld" files.
#include "framework/data.h"
#include "framework/logger.h"
#include "game/state/battle/battlemap.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "tools/extractors/extract_city_buildings.h"
#include "tools/extractors/extract_city_common.h"
#include "tools/extractors/extract_city_vehicles.h"
#include <array>

namespace Vantorel
{

namespace
{

// Size in bytes of one building in a ".bld" file. It sets both the number of buildings and the
// read step, so a wrong value would shift every record after the first.
constexpr size_t buildingRecordSize = 226;

// Indexed by building function number, in the order of the function name table. Functions 36 and
// 37 have weight 0, and functions past the 49 entries keep the default of BuildingFunction.
const std::array<int, 49> detectionWeights{100, 155, 135, 110, 115, 80,  120, 130, 120, 90,  80,  80,  130,
                                           100, 130, 130, 100, 70,  70,  70,  70,  90,  110, 90,  90,  90,
                                           90,  90,  95,  100, 90,  100, 75,  85,  100, 100, 0,   0,   100,
                                           100, 100, 100, 100, 100, 100, 100, 100, 100, 100};

struct BuildingRecord : ByteRecord<buildingRecordSize>
{
};

} // namespace

// Turns a building function number into a position in the battle map directory list. Human
// functions are shifted down by one and alien ones follow from entry 38, so alien function 2 gives
// 40. Some human functions share another's map: function 13 gives 12, which is redirected to 10.
// Human function 0 gives -1, so the caller has to check the range.
int buildingBattleMapEntry(int functionIndex, bool alien)
{
	int m = alien ? functionIndex + 38 : functionIndex - 1;
	switch (m)
	{
		case 12:
		case 28:
		case 33:
			return 10;
		case 15:
			return 14;
		case 16:
			return 19;
		case 23:
			return 24;
		case 31:
			return 7;
		default:
			return m;
	}
}

void InitialGameStateExtractor::extractBuildingFunctions(GameState &state) const
{
	const auto &names = *city->building_function_names;
	const UString prefix{StateObject<BuildingFunction>::getPrefix()};
	for (size_t i = 0; i < names.readStrings.size(); i++)
	{
		auto function = std::make_shared<BuildingFunction>();
		function->name = names.get(static_cast<int32_t>(i));
		// The cost, infiltration and weight tables may each be shorter than the name table. Each
		// is checked separately, so a function missing from one keeps the defaults for those
		// fields alone.
		if (i < city->building_cost_data->size())
		{
			const BuildingCostData cost = city->building_cost_data->get(static_cast<uint32_t>(i));
			function->baseCost = cost.values[0];
			function->workersPerTile = cost.values[1];
			function->baseIncome = cost.values[2];
			function->agentSpawnType = cost.values[3];
			function->investmentValue = cost.values[4];
			function->prestige = cost.values[5];
		}
		if (i < city->building_infiltration_speed_data->size())
			function->infiltrationSpeed = city->building_infiltration_speed_data->get(static_cast<uint32_t>(i)).speed;
		if (i < detectionWeights.size())
			function->detectionWeight = detectionWeights[i];
		function->codexium_entry = {&state, "CODEXENTRY_" + toIdString(function->name)};
		// extractBuildings forms its function references from the same prefix and name, so both
		// have to build the id alike.
		state.building_functions[prefix + toIdString(function->name)] = function;
	}
}

void InitialGameStateExtractor::extractBuildings(GameState &state, const UString &bldFileName, std::shared_ptr<City> city,
                                                 bool alienBuilding) const
{
	const UString path = "ordaxis3/citydata/" + bldFileName + ".bld";
	IFile file = extractorResources(*this).fs.open(path);
	if (!file)
		LogError("Failed to open \"{0}\"", path);
	// A file that failed to open gives a count of 0, so the loop is skipped and no building is
	// added. The division drops an incomplete tail: 1000 bytes hold 4 records, and the last 96
	// bytes are not read.
	const uint64_t count = file ? file.size() / buildingRecordSize : 0;
	LogInfo("Loading {0} buildings from {1}", count, path);
	const UString functionPrefix{StateObject<BuildingFunction>::getPrefix()};
	const auto &directories = battleMapDirectories();
	for (uint64_t i = 0; i < count; i++)
	{
		BuildingRecord r;
		file.read(reinterpret_cast<char *>(r.bytes.data()), buildingRecordSize);
		// Stops at the first short read, so a partly filled record never becomes a building; those
		// already stored stay.
		if (static_cast<size_t>(file.gcount()) != buildingRecordSize)
		{
			LogError("Building record {0} of \"{1}\" is cut short - stopping", i, path);
			break;
		}
		auto building = std::make_shared<Building>();
		const int functionIndex = r.u16(170);
		if (alienBuilding)
		{
			// The parameter city hides the member of the same name: this->city holds the extracted
			// data tables, while plain city is the city being filled. Alien buildings take their
			// name from the function number, and human ones from the name number at byte 0.
			building->name = this->city->alien_building_names->get(functionIndex);
			building->function = {&state, functionPrefix + toIdString(building->name)};
			LogInfo("Alien bld {0} {1} func {2} {3}", r.u16(0), building->name, functionIndex,
			        building->function.id);
			// The ids use the building's position in the file, so record order matters. Building 0
			// is opened by topic 0 and refers to unlock topic 1; from building 9 on there is no
			// further unlock and the victory flag is set instead.
			building->accessTopic = {&state, format("RESEARCH_ALIEN_BUILDING_{0}", i)};
			if (i >= 9)
				building->victory = true;
			else
				building->researchUnlock.emplace_back(&state, format("RESEARCH_UNLOCK_ALIEN_BUILDING_{0}", i + 1));
			extract_crew(state, this->city->alien_building_crew_data->get(static_cast<uint32_t>(functionIndex)),
			             building->preset_crew);
		}
		else
		{
			building->name = this->city->building_names->get(r.u16(0));
			building->function = {&state,
			                      functionPrefix + toIdString(this->city->building_function_names->get(functionIndex))};
			building->isPurchesable = r.u8(182) != 0;
			// The price is stored in units of 2000, so 50 becomes 100000.
			building->purchasePrice = r.u16(186) * 2000;
			building->maintenanceCosts = r.u16(190);
			building->maximumWorkforce = r.u16(192);
			building->currentWorkforce = r.u16(194);
			building->currentWage = r.u16(196);
			building->incomePerCapita = r.u16(198);
			building->investment = r.u8(204);
			building->prestige = r.u8(205);
		}
		// A function that maps outside the directory list, or onto an empty entry, has no map.
		const int m = buildingBattleMapEntry(functionIndex, alienBuilding);
		// The lower bound is tested first because a negative m turned into size_t would become a
		// huge number. Buildings without a map are logged and still stored.
		if (m >= 0 && static_cast<size_t>(m) < directories.size() && !directories[static_cast<size_t>(m)].empty())
			building->battle_map = {&state, "BATTLEMAP_" + directories[static_cast<size_t>(m)]};
		else
			LogError("No battle map directory at list entry {0} for building function {1}", m, functionIndex);
		building->owner = {&state, "ORG_" + toIdString(this->city->organisation_names->get(r.u16(200)))};
		// The file stores x first, x last, y first, y last, while the rectangle takes both low
		// corners before the high ones. Coordinates move by 20 tiles, and the far side gets one
		// more because it is exclusive: x from 5 to 7 becomes 25 to 28, which is 3 tiles wide.
		building->bounds = {r.u16(2) + 20, r.u16(6) + 20, r.u16(4) + 21, r.u16(8) + 21};
		const UString id = StateObject<Building>::getPrefix() + toIdString(building->name);
		// Uses the id of the city passed in, so the caller has to set it before this call.
		building->city = {&state, city->id};
		if (state.buildings.find(id) != state.buildings.end())
			LogError("Multiple buildings with ID \"{0}\" - the later one replaces the earlier", id);
		state.buildings[id] = building;
		city->buildings.emplace_back(&state, id);
	}
}

} // namespace Vantorel
