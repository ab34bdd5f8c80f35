// The city side of the extraction (research, organisations, vehicles and their equipment,
// facilities, base layouts, doodads, building functions, the economy, buildings, the city
// maps and their scenery). An operation whose reading is not built yet logs one line saying
// so and leaves the state as it was, so every step runs to its end.
#include "framework/logger.h"
#include "game/state/city/city.h"
#include "game/state/city/research.h"
#include "game/state/gamestate.h"
#include "tools/extractors/initialgamestateextractor.h"

namespace Vantorel
{

namespace
{
void notBuilt(const char *operation) { LogInfo("City extraction is not built yet: {0} adds nothing", operation); }
} // namespace

void InitialGameStateExtractor::extractResearch(GameState &state) const
{
	const UString prefix{StateObject<ResearchTopic>::getPrefix()};
	const auto &data = *city->research_data;
	const auto &names = *city->research_names;
	LogInfo("Number of research strings: {0}", names.readStrings.size());
	LogInfo("Number of research data chunks: {0}", data.size());
	for (uint32_t i = 0; i < data.size(); i++)
	{
		const ResearchData record = data.get(i);
		auto topic = std::make_shared<ResearchTopic>();
		topic->name = names.get(static_cast<int32_t>(i));
		const UString id = prefix + toIdString(topic->name);
		topic->description = city->research_descriptions->get(static_cast<int32_t>(i));
		topic->codexium_entry = UString();
		topic->man_hours = static_cast<unsigned int>(record.manHours);
		topic->man_hours_progress = 0;
		switch (record.researchGroup)
		{
			case 0:
				topic->type = ResearchTopic::Type::BioChem;
				break;
			case 1:
				topic->type = ResearchTopic::Type::Physics;
				break;
			default:
				LogError("Unexpected researchGroup {0:02x} for research item {1}",
				         static_cast<unsigned>(record.researchGroup), id);
		}
		switch (record.labSize)
		{
			case 0:
				topic->required_lab_size = ResearchTopic::LabSize::Small;
				break;
			case 1:
				topic->required_lab_size = ResearchTopic::LabSize::Large;
				break;
			default:
				LogError("Unexpected labSize {0:02x} for research item {1}", static_cast<unsigned>(record.labSize),
				         id);
		}
		ResearchDependency dependency;
		dependency.type = ResearchDependency::Type::All;
		for (const uint16_t slot : record.requiredResearch)
		{
			if (slot == 0xFFFF)
				continue;
			dependency.topics.emplace(&state, prefix + toIdString(names.get(slot)));
		}
		topic->dependencies.research.push_back(std::move(dependency));
		topic->score = record.score;
		if (state.research.topics.find(id) != state.research.topics.end())
			LogError("Multiple research topics with ID \"{0}\"", id);
		state.research.topics[id] = topic;
	}
}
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
