// The city side of the extraction (research, organisations, vehicles and their equipment,
// facilities, base layouts, doodads, building functions, the economy, buildings, the city
// maps and their scenery). An operation whose reading is not built yet logs one line saying
// so and leaves the state as it was, so every step runs to its end.
#include "framework/data.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/gamestate.h"
#include "tools/extractors/initialgamestateextractor.h"
#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace Vantorel
{

namespace
{
void notBuilt(const char *operation) { LogInfo("City extraction is not built yet: {0} adds nothing", operation); }

Data &resourcesOf(const InitialGameStateExtractor &extractor)
{
	return extractor.resources ? *extractor.resources : *Framework::getInstance().data;
}

// The vehicles each park value adds to the base park (type names without "VEHICLETYPE_").
const std::map<int32_t, std::vector<std::pair<const char *, int>>> &vehicleParkTable()
{
	static const std::map<int32_t, std::vector<std::pair<const char *, int>>> table{
	    {0, {}},
	    {2, {{"PHOENIX_HOVERCAR", 2}, {"HOVERBIKE", 1}}},
	    {3,
	     {{"AIRTAXI", 10},
	      {"AIRTRANS", 10},
	      {"AUTOTAXI", 10},
	      {"AUTOTRANS", 10},
	      {"SPACE_LINER", 6},
	      {"PHOENIX_HOVERCAR", 2},
	      {"HOVERBIKE", 1},
	      {"VALKYRIE_INTERCEPTOR", 1}}},
	    {4, {{"PHOENIX_HOVERCAR", 2}, {"HOVERBIKE", 1}, {"VALKYRIE_INTERCEPTOR", 1}, {"HAWK_AIR_WARRIOR", 1}}},
	    {5, {{"PHOENIX_HOVERCAR", 3}, {"HOVERBIKE", 2}, {"VALKYRIE_INTERCEPTOR", 1}, {"HAWK_AIR_WARRIOR", 1}}},
	    {6, {{"PHOENIX_HOVERCAR", 3}, {"HOVERBIKE", 2}, {"VALKYRIE_INTERCEPTOR", 2}, {"HAWK_AIR_WARRIOR", 1}}},
	    {10, {{"PHOENIX_HOVERCAR", 4}, {"HOVERBIKE", 2}, {"VALKYRIE_INTERCEPTOR", 3}, {"HAWK_AIR_WARRIOR", 3}}},
	    {20, {{"PHOENIX_HOVERCAR", 8}, {"HOVERBIKE", 4}, {"VALKYRIE_INTERCEPTOR", 5}, {"HAWK_AIR_WARRIOR", 5}}},
	    {30, {{"PHOENIX_HOVERCAR", 11}, {"HOVERBIKE", 5}, {"VALKYRIE_INTERCEPTOR", 8}, {"HAWK_AIR_WARRIOR", 7}}},
	    {55,
	     {{"POLICE_HOVERCAR", 18},
	      {"POLICE_CAR", 15},
	      {"GRIFFON_AFV", 9},
	      {"VALKYRIE_INTERCEPTOR", 9},
	      {"HAWK_AIR_WARRIOR", 9}}},
	    {60, {{"PHOENIX_HOVERCAR", 24}, {"HOVERBIKE", 12}, {"VALKYRIE_INTERCEPTOR", 15}, {"HAWK_AIR_WARRIOR", 15}}},
	};
	return table;
}

struct MissionRow
{
	std::vector<int32_t> parkValues;
	std::vector<const char *> allowedTypes;
	uint64_t time, minInterval, maxInterval;
	unsigned minAmount, maxAmount;
	Organisation::MissionPattern::Target target;
	std::set<Organisation::Relation> relation;
};

// The recurring missions of each park value, in order.
const std::vector<MissionRow> &missionTable()
{
	using T = Organisation::MissionPattern::Target;
	using R = Organisation::Relation;
	static const std::vector<MissionRow> table{
	    {{0}, {"RESCUE_TRANSPORT"}, 0, 25920, 60480, 1, 1, T::OwnedOrOther, {}},
	    {{0}, {"CONSTRUCTION_VEHICLE"}, 0, 25920, 60480, 1, 1, T::OwnedOrOther, {}},
	    {{0}, {"CIVILIAN_CAR", "BLAZER_TURBO_BIKE"}, 0, 17280, 34560, 1, 1, T::OwnedOrOther, {}},
	    {{2, 4, 5, 6, 10, 20}, {"CIVILIAN_CAR", "BLAZER_TURBO_BIKE"}, 0, 129600, 216000, 1, 1, T::OwnedOrOther,
	     {R::Allied}},
	    {{3}, {"SPACE_LINER"}, 7200, 17280, 51840, 1, 1, T::DepartToSpace, {}},
	    {{3}, {"SPACE_LINER"}, 3168, 17280, 51840, 1, 1, T::ArriveFromSpace, {}},
	    {{3}, {"AUTOTRANS"}, 0, 43200, 95040, 1, 1, T::Other, {R::Allied, R::Friendly, R::Neutral}},
	    {{3}, {"AIRTRANS"}, 0, 43200, 95040, 1, 3, T::Other, {R::Allied, R::Friendly, R::Neutral}},
	    {{30}, {"CIVILIAN_CAR", "BLAZER_TURBO_BIKE"}, 0, 60480, 112320, 1, 1, T::OwnedOrOther, {}},
	    {{55}, {"POLICE_CAR"}, 0, 2880, 5760, 1, 1, T::Owned, {}},
	    {{55}, {"POLICE_CAR"}, 43200, 112320, 146880, 3, 5, T::Owned, {}},
	    {{55}, {"POLICE_CAR"}, 25920, 259200, 777600, 3, 5, T::Other, {R::Unfriendly, R::Hostile}},
	    {{60}, {"CIVILIAN_CAR", "BLAZER_TURBO_BIKE"}, 43200, 95040, 164160, 1, 1, T::OwnedOrOther, {}},
	};
	return table;
}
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
			// A slot past the name table names no topic: the reader logs it and it adds nothing.
			if (slot >= names.readStrings.size())
			{
				LogError("Unexpected dependency {0} for research item {1}", slot, id);
				continue;
			}
			dependency.topics.emplace(&state, prefix + toIdString(names.get(slot)));
		}
		topic->dependencies.research.push_back(std::move(dependency));
		topic->score = record.score;
		if (state.research.topics.find(id) != state.research.topics.end())
			LogError("Multiple research topics with ID \"{0}\"", id);
		state.research.topics[id] = topic;
	}
}
void InitialGameStateExtractor::extractOrganisations(GameState &state) const
{
	constexpr int organisationCount = 28;
	constexpr int civilianIndex = 27;
	const UString vehiclePrefix = "VEHICLETYPE_";
	const UString itemPrefix = "AEQUIPMENTTYPE_";
	LogInfo("Number of org strings: {0}", city->organisation_names->readStrings.size());
	LogInfo("Number of orgs: {0}", city->organisation_data->size());
	for (uint32_t t = 0; t < city->organisation_data->size(); t++)
	{
		const int index = static_cast<int>(t);
		auto org = std::make_shared<Organisation>();
		const OrganisationData data = city->organisation_data->get(t);
		const OrgStartingRelationshipsData relations = city->organisation_starting_relationships_data->get(t);
		const UString id = city->getOrgId(index);
		org->id = id;
		org->name = city->organisation_names->get(index);
		org->codexium_entry = {&state, format("{0}{1}", "CODEXENTRY_", toIdString(org->name))};
		org->balance = data.i32(8);
		org->income = data.i32(12);
		org->tech_level = data.u8(6) + 1;
		org->average_guards = data.u8(7);
		org->rebuildingRate = data.u16(16);

		const Organisation::LootPriority priorities[] = {Organisation::LootPriority::A, Organisation::LootPriority::B,
		                                                 Organisation::LootPriority::C};
		if (index == civilianIndex)
		{
			for (const auto priority : priorities)
				org->loot[priority].assign(5, StateRef<AEquipmentType>{});
		}
		else
		{
			org->icon = resourcesOf(*this).loadImage(
			    format("PCK:ordaxis3/citydata/vs_icon.pck:ordaxis3/citydata/vs_icon.tab:{0}:ordaxis3/citydata/pal_01.dat",
			           index + 91),
			    false);
			const OrgRaidLootData loot = city->organisation_raid_loot_data->get(t);
			for (int row = 0; row < 3; row++)
				for (int k = 0; k < 5; k++)
				{
					const uint32_t item = loot.u32(static_cast<size_t>(4 * (5 * row + k)));
					auto &list = org->loot[priorities[row]];
					if (item == 0)
						list.emplace_back();
					else
						list.emplace_back(&state, format("{0}{1}", itemPrefix,
						                                 toIdString(city->agent_equipment_names->get(
						                                     static_cast<int32_t>(item)))));
				}
		}
		org->infiltrationSpeed = city->organisation_infiltration_speed_data->get(t).speed;
		for (int i = 0; i < organisationCount; i++)
		{
			const StateRef<Organisation> other{&state, city->getOrgId(i)};
			const float value = static_cast<float>(relations.i32(static_cast<size_t>(4 * i)));
			org->current_relations[other] = value;
			org->long_term_relations[other] = value;
		}
		org->militarized = index == 3 || (index >= 20 && index <= 22);
		if (index != civilianIndex && index != 0 && index != 1)
		{
			org->initiatesDiplomacy = true;
			const int32_t park = city->organisation_vehicle_park_data->get(t).value;
			for (const char *base : {"CONSTRUCTION_VEHICLE", "RESCUE_TRANSPORT", "CIVILIAN_CAR", "BLAZER_TURBO_BIKE"})
				org->vehiclePark[{&state, vehiclePrefix + base}] = 3;
			if (park == 3 && index != 9)
				LogError("Modded game? Only Vozudazazov should have vehicle park of 3?");
			if (park == 55 && index != 3)
				LogError("Modded game? Only Megapol should have vehicle park of 55?");
			const auto entries = vehicleParkTable().find(park);
			if (entries == vehicleParkTable().end())
				LogError("Modded game? Found unexpected vehiclePark value of {0}", park);
			else
				for (const auto &[type, count] : entries->second)
					org->vehiclePark[{&state, vehiclePrefix + type}] = count;
			org->providesTransportationServices = park == 3;
			auto &missions = org->recurring_missions[{&state, UString("CITYMAP_HUMAN")}];
			for (const auto &row : missionTable())
			{
				if (std::find(row.parkValues.begin(), row.parkValues.end(), park) == row.parkValues.end())
					continue;
				Organisation::RecurringMission mission;
				mission.time = row.time;
				mission.pattern.minIntervalRepeat = row.minInterval;
				mission.pattern.maxIntervalRepeat = row.maxInterval;
				mission.pattern.minAmount = row.minAmount;
				mission.pattern.maxAmount = row.maxAmount;
				for (const char *type : row.allowedTypes)
					mission.pattern.allowedTypes.emplace(&state, vehiclePrefix + type);
				mission.pattern.target = row.target;
				mission.pattern.relation = row.relation;
				missions.push_back(std::move(mission));
			}
		}
		state.organisations[id] = org;
	}
	state.player = {&state, UString("ORG_ORDAXIS")};
	state.aliens = {&state, UString("ORG_ALIEN")};
	state.government = {&state, UString("ORG_GOVERNMENT")};
	state.civilian = {&state, UString("ORG_CIVILIAN")};

	using Raid = OrganisationRaid::Type;
	auto &rules = state.organisation_raid_rules;
	rules.attack_vehicle_types.clear();
	for (const char *type : {"PHOENIX_HOVERCAR", "HOVERBIKE", "VALKYRIE_INTERCEPTOR", "HAWK_AIR_WARRIOR"})
		rules.attack_vehicle_types.emplace_back(&state, vehiclePrefix + type);
	rules.neutral_low_manpower = {{Raid::None, 70.0f}, {Raid::Attack, 10.0f}, {Raid::Treaty, 20.0f}};
	rules.neutral_normal = {{Raid::None, 70.0f}, {Raid::Raid, 10.0f}, {Raid::Treaty, 20.0f}};
	rules.neutral_high_manpower = {{Raid::None, 70.0f}, {Raid::Attack, 10.0f}, {Raid::Raid, 10.0f}, {Raid::Treaty, 10.0f}};
	rules.military_low_manpower = {{Raid::None, 40.0f},
	                               {Raid::Attack, 10.0f},
	                               {Raid::Raid, 20.0f},
	                               {Raid::UnauthorizedVehicle, 10.0f},
	                               {Raid::Treaty, 20.0f}};
	rules.military_normal = {{Raid::None, 20.0f},  {Raid::Attack, 30.0f},
	                         {Raid::Raid, 20.0f},  {Raid::Storm, 10.0f},
	                         {Raid::UnauthorizedVehicle, 10.0f}, {Raid::Treaty, 10.0f}};
	rules.military_high_manpower = {{Raid::None, 10.0f},  {Raid::Attack, 10.0f},
	                                {Raid::Raid, 30.0f},  {Raid::Storm, 10.0f},
	                                {Raid::UnauthorizedVehicle, 30.0f}, {Raid::Treaty, 10.0f}};
}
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
