/*
 * Fills a GameState in two separate passes by calling the extract operations in a fixed order.
 * extractCommon takes the tables that are the same at every difficulty and builds the alien city;
 * extractDifficulty takes the alien equipment sets and builds the human city from the map for that
 * difficulty. In both, a new City is stored in the state first, and the same shared object is then
 * handed to the building, map and scenery operations to be filled.
 */
#include "tools/extractors/initialgamestateextractor.h"
#include "game/state/city/city.h"
#include "game/state/city/research.h"
#include "game/state/gamestate.h"
#include <utility>

namespace Vantorel
{

InitialGameStateExtractor::InitialGameStateExtractor()
    : city(std::make_unique<CITYP>("ordaxis3/cityexe/cityp.exe")),
      tactical(std::make_unique<TACP>("ordaxis3/tacexe/tacp.exe"))
{
}

InitialGameStateExtractor::InitialGameStateExtractor(std::unique_ptr<CITYP> city, std::unique_ptr<TACP> tactical)
    : city(std::move(city)), tactical(std::move(tactical))
{
}

InitialGameStateExtractor::~InitialGameStateExtractor()
{
	// Spells out the reverse of the opening order; the members' own destruction afterwards finds
	// both pointers empty.
	tactical.reset();
	city.reset();
}

void InitialGameStateExtractor::extractCommon(GameState &state) const
{
	extractResearch(state);
	extractOrganisations(state);
	extractVehicleEquipment(state);
	extractAgentBodyTypes(state);
	extractAgentTypes(state);
	extractVehicles(state);
	extractFacilities(state);
	extractBaseLayouts(state);
	extractAgentEquipment(state);
	extractDoodads(state);
	extractBuildingFunctions(state);
	extractEconomy(state);

	const UString alienCityId = City::getPrefix() + "ALIEN";
	auto alienCity = std::make_shared<City>();
	// The id must equal the key used in state.cities below, so both come from one string.
	alienCity->id = alienCityId;
	alienCity->researchUnlock.emplace_back(&state, "RESEARCH_UNLOCK_ALIEN_DIMENSION");
	state.cities[alienCityId] = alienCity;
	extractBuildings(state, "albuild", alienCity, true);
	extractCityMap(state, "alienmap", "ALIENMAP_", alienCity);
	extractCityScenery(state, "ALIENMAP_", "alienmap", "alien", "alien_s", "loftemps", "cityovr", alienCity);

	extractBattlescapeMap(state, battleMapDirectories());
	extractSharedBattleResources(state);
	extractSharedCityResources(state);
}

void InitialGameStateExtractor::extractDifficulty(GameState &state, Difficulty d) const
{
	state.difficulty = static_cast<int>(d);
	extractAlienEquipmentSets(state, d);

	// Map files count from 1 while Difficulty counts from 0: DIFFICULTY_3 has the value 2 and
	// reads citymap3. The tile prefix below stays CITYMAP_ for every difficulty.
	const UString mapFile = "citymap" + std::to_string(static_cast<int>(d) + 1);
	const UString humanCityId = City::getPrefix() + "HUMAN";
	auto humanCity = std::make_shared<City>();
	humanCity->id = humanCityId;
	humanCity->civilianSalary = 65;
	humanCity->researchUnlock.emplace_back(&state, "RESEARCH_UNLOCK_DIMENSION_GATES");
	state.cities[humanCityId] = humanCity;
	extractBuildings(state, mapFile, humanCity, false);
	extractCityMap(state, mapFile, "CITYMAP_", humanCity);
	extractCityScenery(state, "CITYMAP_", "citymap", "city", "stratmap", "loftemps", "cityovr", humanCity);
}

} // namespace Vantorel
