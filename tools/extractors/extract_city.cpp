// The city side of the extraction (research, organisations, vehicles and their equipment,
// facilities, base layouts, doodads, building functions, the economy, buildings, the city
// maps and their scenery). The reading of these tables is not built yet: each operation
// logs one line saying so and leaves the state as it was, so every step runs to its end.
#include "framework/logger.h"
#include "game/state/city/city.h"
#include "game/state/gamestate.h"
#include "tools/extractors/initialgamestateextractor.h"

namespace Vantorel
{

namespace
{
void notBuilt(const char *operation) { LogInfo("City extraction is not built yet: {0} adds nothing", operation); }
} // namespace

void InitialGameStateExtractor::extractResearch(GameState &) const { notBuilt(__func__); }
void InitialGameStateExtractor::extractOrganisations(GameState &) const { notBuilt(__func__); }
void InitialGameStateExtractor::extractVehicleEquipment(GameState &) const { notBuilt(__func__); }
void InitialGameStateExtractor::extractVehicles(GameState &) const { notBuilt(__func__); }
void InitialGameStateExtractor::extractFacilities(GameState &) const { notBuilt(__func__); }
void InitialGameStateExtractor::extractBaseLayouts(GameState &) const { notBuilt(__func__); }
void InitialGameStateExtractor::extractDoodads(GameState &) const { notBuilt(__func__); }
void InitialGameStateExtractor::extractBuildingFunctions(GameState &) const { notBuilt(__func__); }
void InitialGameStateExtractor::extractEconomy(GameState &) const { notBuilt(__func__); }
void InitialGameStateExtractor::extractBuildings(GameState &, const UString &, std::shared_ptr<City>, bool) const
{
	notBuilt(__func__);
}
void InitialGameStateExtractor::extractCityMap(GameState &, const UString &, const UString &,
                                               std::shared_ptr<City>) const
{
	notBuilt(__func__);
}
void InitialGameStateExtractor::extractCityScenery(GameState &, const UString &, const UString &, const UString &,
                                                   const UString &, const UString &, const UString &,
                                                   std::shared_ptr<City>) const
{
	notBuilt(__func__);
}
void InitialGameStateExtractor::extractSharedCityResources(GameState &) const { notBuilt(__func__); }

std::map<UString, std::shared_ptr<PaletteImage>> InitialGameStateExtractor::extractCityBulletSprites() const
{
	notBuilt(__func__);
	return {};
}

} // namespace Vantorel
