// The city side of the extraction: research, organisations, vehicle equipment, facilities,
// base layouts and the economy (vehicles, buildings, the city maps, scenery and doodads have
// files of their own; the bullet sprites are with the battle's).
#include "framework/data.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "game/state/city/base.h"
#include "game/state/city/city.h"
#include "game/state/city/economy.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "tools/extractors/extract_city_common.h"
#include "tools/extractors/initialgamestateextractor.h"
#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace Vantorel
{

namespace
{

Data &resourcesOf(const InitialGameStateExtractor &extractor) { return extractorResources(extractor); }

// The vehicles each park value adds to the base park (type names without "VEHICLETYPE_").
const std::map<int32_t, std::vector<std::pair<const char *, int>>> &vehicleParkTable()
{
	// The key is the park value read from an organisation's data record, and extractOrganisations
	// looks it up by exact match, so 7 finds nothing even though 6 and 10 exist. Key 0 must stay
	// although its list is empty: it marks a known value that adds nothing, while an absent key is
	// reported as unexpected.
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

// One mission template. extractOrganisations copies a row into a RecurringMission of its own for
// each organisation whose park value is in parkValues, so one row can serve several organisations.
struct MissionRow
{
	// Park values the row applies to. They have to match the keys of vehicleParkTable, since both
	// tables are searched with the same number.
	std::vector<int32_t> parkValues;
	// Names without the "VEHICLETYPE_" prefix, which is added when the row is copied into a
	// mission.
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
	// Several rows may match one park value, and each match is appended, so row order becomes
	// mission order. Park value 0 matches the first three rows and gets three missions; park value
	// 20 matches just the CIVILIAN_CAR and BLAZER_TURBO_BIKE row that lists it.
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
// Joins neighbouring corridor rectangles of one layout until no pair joins; returns the
// number of joins. Pairs are tried in set order (q first, then r from the start), so the
// result depends only on the set's order.
int mergeCorridors(std::set<Rect<int>, BaseCorridorOrder> &corridors)
{
	// The test is directional: r has to lie directly below or directly right of q and share the
	// full touching edge. Cell (0,0)-(1,1) joins (0,1)-(1,2) because both are 1 wide, start at x 0
	// and meet at y 1. With the two swapped the test fails, which is why the search tries both
	// orders of a pair. Equal edges guarantee that the union is again a rectangle.
	auto joinable = [](const Rect<int> &q, const Rect<int> &r) {
		// The p1 corner is exclusive, so these differences are sizes in tiles and touching
		// rectangles share a coordinate.
		const int qw = q.p1.x - q.p0.x, qh = q.p1.y - q.p0.y;
		const int rw = r.p1.x - r.p0.x, rh = r.p1.y - r.p0.y;
		const bool below = qw == rw && q.p0.x == r.p0.x && q.p1.y == r.p0.y;
		const bool right = qh == rh && q.p0.y == r.p0.y && q.p1.x == r.p0.x;
		return below || right;
	};
	int merges = 0;
	for (;;)
	{
		// Reset to end() on each pass: r at end() means that no pair has been found, both for the
		// outer loop's condition and for the return below.
		auto q = corridors.end(), r = corridors.end();
		for (auto a = corridors.begin(); a != corridors.end() && r == corridors.end(); ++a)
			for (auto b = corridors.begin(); b != corridors.end(); ++b)
				if (b != a && joinable(*a, *b))
				{
					q = a;
					r = b;
					// Leaves just the inner loop; the outer one stops because r is no longer
					// end().
					break;
				}
		if (r == corridors.end())
			return merges;
		// Has to be built before the erasures, which invalidate q and r. As r lies below or to the
		// right, q's first corner and r's last corner span both: (0,0)-(1,1) and (0,1)-(1,2) give
		// (0,0)-(1,2).
		const Rect<int> joined{q->p0, r->p1};
		corridors.erase(r);
		corridors.erase(q);
		// The search starts over after this, because the new rectangle may now line up with one
		// that was rejected before. Two entries leave and at most one enters, so the set shrinks
		// on each pass and the loop ends.
		corridors.insert(joined);
		merges++;
	}
}

// Which market entry economy record r of table `table` (1 to 3) feeds; empty for a record
// that feeds none (the reason is logged here).
UString economyId(const CITYP &city, int table, int r)
{
	switch (table)
	{
		// Table 1 holds two runs with one skipped record between them: records 0 to 32 are
		// vehicles and 34 to 82 are vehicle equipment. Equipment names count from 0, hence the
		// offset of 34: record 40 takes equipment name 6.
		case 1:
			if (r <= 32)
				return city.getVehicleId(r);
			// This record is passed over on purpose, so it returns before the error below can be
			// logged.
			if (r == 33)
				return {};
			if (r <= 82)
				return "VEQUIPMENTTYPE_" + toIdString(city.vehicle_equipment_names->get(r - 34));
			break;
		case 2:
			// The list's size is the limit: it has 15 ids, so records 0 to 14 are accepted and a
			// longer table is reported from record 15 on.
			if (r < static_cast<int>(vehicleAmmoTypeIds().size()))
				return vehicleAmmoTypeIds()[static_cast<size_t>(r)];
			break;
		// Reached for table 3, whose record number is directly the index of the agent equipment
		// name.
		default:
			if (r <= 86)
				return format("{0}{1}", "AEQUIPMENTTYPE_", toIdString(city.agent_equipment_names->get(r)));
			break;
	}
	// The cases that break out come here, which means that the record number lies past the range
	// known for its table.
	LogError("Unexpected data in economy data pack {0}!", table);
	return {};
}
} // namespace

const std::vector<UString> &vehicleAmmoTypeIds()
{
	// The position in this list is the record number in the second economy table, so the order
	// must not change: inserting an id in the middle would give the prices and stock of every
	// later record to the wrong ammunition.
	static const std::vector<UString> ids{
	    "VEQUIPMENTAMMOTYPE_FUSION_POWERFUEL",
	    "VEQUIPMENTAMMOTYPE_ELERIUM_115",
	    "VEQUIPMENTAMMOTYPE_ZORIUM",
	    "VEQUIPMENTAMMOTYPE_MULTI_CANNON_ROUND",
	    "VEQUIPMENTAMMOTYPE_JANITOR_MISSILE",
	    "VEQUIPMENTAMMOTYPE_JUSTICE_MISSILE",
	    "VEQUIPMENTAMMOTYPE_PROPHET_MISSILE",
	    "VEQUIPMENTAMMOTYPE_RETRIBUTION_MISSILE",
	    "VEQUIPMENTAMMOTYPE_DISRUPTOR_BOMB",
	    "VEQUIPMENTAMMOTYPE_STASIS_BOMB",
	    "VEQUIPMENTAMMOTYPE_DISRUPTOR_MULTI-BOMB",
	    "VEQUIPMENTAMMOTYPE_REPEATER_40MM_CANNON_ROUND",
	    "VEQUIPMENTAMMOTYPE_AIRGUARD_52MM_CANNON_ROUND",
	    "VEQUIPMENTAMMOTYPE_GROUND_LAUNCHED_MISSILE",
	    "VEQUIPMENTAMMOTYPE_AIR_DEFENSE_MISSILE",
	};
	return ids;
}

void InitialGameStateExtractor::extractResearch(GameState &state) const
{
	const UString prefix{StateObject<ResearchTopic>::getPrefix()};
	const auto &data = *city->research_data;
	const auto &names = *city->research_names;
	// Names, descriptions and data records are parallel tables read with the same index.
	for (uint32_t i = 0; i < data.size(); i++)
	{
		const ResearchData record = data.get(i);
		auto topic = std::make_shared<ResearchTopic>();
		topic->name = names.get(static_cast<int32_t>(i));
		// The id comes from the topic's name, and the dependencies below and
		// extractVehicleEquipment build theirs the same way. A change to how it is formed has to
		// be made in all three places or the references stop matching.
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
				// An unknown group is logged but the topic is still stored, with the type it was
				// constructed with. The lab size below is handled in the same way.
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
			// 0xFFFF marks an unused slot. It has to be tested before the range check, which would
			// otherwise log an error for each empty slot.
			if (slot == 0xFFFF)
				continue;
			// A slot past the name table names no topic: the reader logs it and it adds nothing.
			if (slot >= names.readStrings.size())
			{
				LogError("Unexpected dependency {0} for research item {1}", slot, id);
				continue;
			}
			// The reference is made from the id, so the slot may name a topic that comes later in
			// the table and is not in the state yet.
			dependency.topics.emplace(&state, prefix + toIdString(names.get(slot)));
		}
		// Pushed even when no slot was used, so each topic has one dependency entry, possibly with
		// an empty topic set.
		topic->dependencies.research.push_back(std::move(dependency));
		topic->score = record.score;
		if (state.research.topics.find(id) != state.research.topics.end())
			LogError("Multiple research topics with ID \"{0}\"", id);
		// With a repeated id the later topic replaces the earlier one.
		state.research.topics[id] = topic;
	}
}
void InitialGameStateExtractor::extractOrganisations(GameState &state) const
{
	// The number of relationship values read for each organisation; valid indices are 0 to 27, the
	// last being the civilian one.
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
		// The file counts tech levels from 0 and the game state from 1, so a stored 4 becomes 5.
		org->tech_level = data.u8(6) + 1;
		org->average_guards = data.u8(7);
		org->rebuildingRate = data.u16(16);

		// The order matches the rows of the raid loot record: row 0 fills A, row 1 fills B and row
		// 2 fills C.
		const Organisation::LootPriority priorities[] = {Organisation::LootPriority::A, Organisation::LootPriority::B,
		                                                 Organisation::LootPriority::C};
		// The civilian organisation gets neither an icon nor a loot record. Its lists are still
		// filled with five empty references, so that each priority has five entries for every
		// organisation.
		if (index == civilianIndex)
		{
			for (const auto priority : priorities)
				org->loot[priority].assign(5, StateRef<AEquipmentType>{});
		}
		else
		{
			// Organisation icons start at image 91 of this pack, so organisation 3 uses image 94.
			org->icon = resourcesOf(*this).loadImage(
			    format("PCK:ordaxis3/citydata/vs_icon.pck:ordaxis3/citydata/vs_icon.tab:{0}:ordaxis3/citydata/pal_01.dat",
			           index + 91),
			    false);
			const OrgRaidLootData loot = city->organisation_raid_loot_data->get(t);
			for (int row = 0; row < 3; row++)
				for (int k = 0; k < 5; k++)
				{
					// The record is a 3 by 5 table of 4-byte item numbers, stored row by row: row
					// 1, column 2 is value 7, at byte 28.
					const uint32_t item = loot.u32(static_cast<size_t>(4 * (5 * row + k)));
					auto &list = org->loot[priorities[row]];
					// Item 0 means no loot. It becomes an empty reference instead of being
					// dropped, which keeps the list at five entries, and it also means that agent
					// equipment 0 cannot be named here.
					if (item == 0)
						list.emplace_back();
					else
						list.emplace_back(&state, format("{0}{1}", itemPrefix,
						                                 toIdString(city->agent_equipment_names->get(
						                                     static_cast<int32_t>(item)))));
				}
		}
		org->infiltrationSpeed = city->organisation_infiltration_speed_data->get(t).speed;
		// Reads one 4-byte value per organisation, the organisation itself included. The
		// references are built from ids, so they can name organisations that this loop stores
		// later.
		for (int i = 0; i < organisationCount; i++)
		{
			const StateRef<Organisation> other{&state, city->getOrgId(i)};
			const float value = static_cast<float>(relations.i32(static_cast<size_t>(4 * i)));
			// Current and long-term relations both start from the same stored value.
			org->current_relations[other] = value;
			org->long_term_relations[other] = value;
		}
		org->militarized = index == 3 || (index >= 20 && index <= 22);
		// Organisations 0, 1 and 27 skip this whole block, so they get no vehicle park, no
		// transport service flag and no recurring missions from here.
		if (index != civilianIndex && index != 0 && index != 1)
		{
			org->initiatesDiplomacy = true;
			// This one number decides three things below: the extra vehicles, the transport
			// service flag and which mission rows apply.
			const int32_t park = city->organisation_vehicle_park_data->get(t).value;
			for (const char *base : {"CONSTRUCTION_VEHICLE", "RESCUE_TRANSPORT", "CIVILIAN_CAR", "BLAZER_TURBO_BIKE"})
				org->vehiclePark[{&state, vehiclePrefix + base}] = 3;
			if (park == 3 && index != 9)
				LogError("Modded game? Only Vozudazazov should have vehicle park of 3?");
			if (park == 55 && index != 3)
				LogError("Modded game? Only Megapol should have vehicle park of 55?");
			const auto entries = vehicleParkTable().find(park);
			// An unknown value is logged and the organisation keeps just the base park of three of
			// each common type. No row of missionTable matches such a value either unless it is
			// added there too.
			if (entries == vehicleParkTable().end())
				LogError("Modded game? Found unexpected vehiclePark value of {0}", park);
			else
				for (const auto &[type, count] : entries->second)
					org->vehiclePark[{&state, vehiclePrefix + type}] = count;
			org->providesTransportationServices = park == 3;
			// Indexing creates the list for the human city, so the entry exists even if no mission
			// row matches.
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
	// These are references by id. The ids have to equal what getOrgId returned for the matching
	// organisations above, since that is the key they were stored under.
	state.player = {&state, UString("ORG_ORDAXIS")};
	state.aliens = {&state, UString("ORG_ALIEN")};
	state.government = {&state, UString("ORG_GOVERNMENT")};
	state.civilian = {&state, UString("ORG_CIVILIAN")};

	using Raid = OrganisationRaid::Type;
	auto &rules = state.organisation_raid_rules;
	// Cleared because the loop below appends; without it, a list that already had entries would
	// keep them.
	rules.attack_vehicle_types.clear();
	for (const char *type : {"PHOENIX_HOVERCAR", "HOVERBIKE", "VALKYRIE_INTERCEPTOR", "HAWK_AIR_WARRIOR"})
		rules.attack_vehicle_types.emplace_back(&state, vehiclePrefix + type);
	// Each of the six lists pairs an outcome with a weight, and the weights of a list add up to
	// 100. Here that is 70 + 10 + 20. Keep the total when changing one entry.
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
void InitialGameStateExtractor::extractVehicleEquipment(GameState &state) const
{
	// Maps the sound number in a weapon record to a sample path without directory prefix and
	// extension. A number that is not listed leaves the weapon without a fire sound, and nothing
	// is logged.
	static const std::map<unsigned, const char *> fireSounds{
	    {71, "strategc/weapons/airguard"}, {72, "strategc/weapons/bolter"},   {73, "strategc/weapons/dinvrsn1"},
	    {74, "strategc/weapons/disrupt1"}, {75, "strategc/weapons/disrupt2"}, {76, "strategc/weapons/disrupt3"},
	    {77, "strategc/weapons/gr_missl"}, {78, "strategc/weapons/hellfire"}, {79, "strategc/weapons/janitor"},
	    {80, "strategc/weapons/justice"},  {81, "strategc/weapons/lancer"},   {82, "strategc/weapons/mars_glm"},
	    {83, "strategc/weapons/marsdef"},  {84, "strategc/weapons/marsplas"}, {85, "strategc/weapons/mcannon"},
	    {86, "strategc/weapons/meglaser"}, {87, "strategc/weapons/mplasma1"}, {88, "strategc/weapons/mplasma2"},
	    {89, "strategc/weapons/multplas"}, {90, "strategc/weapons/repeater"}, {91, "strategc/weapons/retrib"},
	    {92, "strategc/weapons/ruptmult"}, {93, "strategc/weapons/stasis"},   {94, "strategc/weapons/tnkcanon"},
	};
	// Indexed by the explosion number of a weapon record, so position matters. Numbers 0 and 3
	// both give DOODAD_3_EXPLOSION.
	static const char *const explosions[16] = {
	    "DOODAD_3_EXPLOSION",     "DOODAD_1_AUTOCANNON",        "DOODAD_2_AIRGUARD",
	    "DOODAD_3_EXPLOSION",     "DOODAD_4_BLUEDOT",           "DOODAD_5_SMOKE_EXPLOSION",
	    "DOODAD_6_DIMENSION_GATE", "DOODAD_7_JANITOR",          "DOODAD_8_LASER",
	    "DOODAD_9_PLASMA",        "DOODAD_10_DISRUPTOR",        "DOODAD_11_SUBVERSION_BIG",
	    "DOODAD_12_SUBVERSION_SMALL", "DOODAD_13_SMOKE_FUME",   "DOODAD_14_INFILTRATION_BIG",
	    "DOODAD_15_INFILTRATION_SMALL"};
	// A projectile sprite record holds this many tail positions; later ones draw nothing.
	constexpr unsigned tailPositions = 36;
	Data &data = resourcesOf(*this);
	const UString prefix{StateObject<VEquipmentType>::getPrefix()};
	const UString researchPrefix{StateObject<ResearchTopic>::getPrefix()};
	// Running number of the weapons met so far, used to pick their icons. It counts weapons in the
	// order of the equipment table and is independent of their row in the weapon data.
	unsigned weaponCount = 0;
	for (uint32_t i = 0; i < city->vehicle_equipment_data->size(); i++)
	{
		auto e = std::make_shared<VEquipmentType>();
		const VehicleEquipmentData record = city->vehicle_equipment_data->get(i);
		e->name = city->vehicle_equipment_names->get(static_cast<int32_t>(i));
		const UString id = prefix + toIdString(e->name);
		const UString researchId = researchPrefix + toIdString(e->name);
		// Equipment depends on the research topic of the same name if there is one. Just topics
		// already in the state are found, so extractResearch has to run first; otherwise the
		// equipment would silently get no dependency.
		if (state.research.topics.find(researchId) != state.research.topics.end())
			e->research_dependency.topics.emplace(&state, researchId);
		e->id = id;
		const unsigned usableBy = record.u16(2);
		using User = VEquipmentType::User;
		switch (usableBy)
		{
			case 0:
				e->users = {User::Ground};
				break;
			case 1:
				e->users = {User::Air};
				break;
			case 2:
				e->users = {User::Ammo};
				break;
			case 3:
				e->users = {User::Ground, User::Air};
				break;
			default:
				LogWarning("Unexpected 'usable_by' {0} for ID {1}", usableBy, id);
				// Continues the loop over the records, not just the switch, so equipment with an
				// unknown user code is not stored at all. An unknown equipment type further down
				// is treated differently: it is logged and the entry is kept.
				continue;
		}
		e->weight = record.u16(4);
		e->max_ammo = record.u16(6);
		e->equipscreen_sprite = data.loadImage(
		    format("PCK:ordaxis3/citydata/vehequip.pck:ordaxis3/citydata/vehequip.tab:{0}:ordaxis3/citydata/vhawk.pcx",
		           record.u16(12)),
		    false);
		e->equipscreen_size = {record.u8(14), record.u8(15)};
		e->manufacturer = {&state, city->getOrgId(record.u16(20))};
		e->store_space = record.u16(22);
		// Byte 0 of the record selects the engine, weapon or general table, and byte 1 is the row
		// in that table. The same row number therefore means different things for different types.
		const uint32_t dataIndex = record.u8(1);
		switch (record.u8(0))
		{
			case 0:
			{
				e->type = EquipmentSlotType::VehicleEngine;
				const VehicleEngineData engine = city->vehicle_engine_data->get(dataIndex);
				e->power = engine.i32(0);
				e->top_speed = engine.u16(4);
				break;
			}
			case 1:
			{
				e->type = EquipmentSlotType::VehicleWeapon;
				const VehicleWeaponData weapon = city->vehicle_weapon_data->get(dataIndex);
				// Reads the n-th 16-bit value of the weapon record, so field(8) starts at byte 16.
				auto field = [&](size_t n) { return static_cast<int>(weapon.u16(2 * n)); };
				e->speed = field(0);
				e->damage = field(2);
				// The file stores inaccuracy, so the scale is turned round: a stored 15 gives an
				// accuracy of 85.
				e->accuracy = 100 - field(3);
				// The stored delay is in units eight times as long as those of fire_delay: 6
				// becomes 48.
				e->fire_delay = field(4) * 8;
				e->tail_size = field(5);
				e->guided = field(6) != 0;
				e->turn_rate = field(7);
				e->range = field(8);
				e->ttl = static_cast<float>(field(9));
				e->firing_arc_1 = field(10);
				e->firing_arc_2 = field(11);
				e->point_defence = field(12) != 0;
				const auto sound = fireSounds.find(static_cast<unsigned>(field(14)));
				if (sound != fireSounds.end())
					e->fire_sfx = data.loadSample(format("RAWSOUND:ordaxis3/rawsound/{0}.raw:22050", sound->second));
				// Guided weapons get the second impact sample and all others the first. This reads
				// e->guided, so it has to come after that field is set.
				e->impact_sfx = data.loadSample(e->guided
				                                    ? "RAWSOUND:ordaxis3/rawsound/strategc/explosns/explosn2.raw:22050"
				                                    : "RAWSOUND:ordaxis3/rawsound/strategc/explosns/explosn1.raw:22050");
				const int explosion = field(16);
				// Guards the 16-entry table; a higher number leaves the weapon without an
				// explosion graphic.
				if (explosion <= 15)
					e->explosion_graphic = {&state, UString(explosions[explosion])};
				// Images are taken in sequence, the first weapon getting image 0, so weaponCount
				// may be raised only after this use.
				e->icon = data.loadImage(
				    format("PCK:ordaxis3/citydata/vs_obs.pck:ordaxis3/citydata/vs_obs.tab:{0}", weaponCount), false);
				const ProjectileSprites sprites =
				    city->projectile_sprites_data->get(static_cast<uint32_t>(field(1)));
				// Adds exactly one entry per tail position, blank ones included, so
				// projectile_sprites ends up as long as tail_size. With a tail of 40, the last 4
				// entries come from the limit below and not from the record.
				for (unsigned p = 0; p < static_cast<unsigned>(e->tail_size); p++)
				{
					// Positions past the record's end draw nothing, like a 255 byte.
					const unsigned sprite = p < tailPositions ? sprites.u8(p) : 255;
					// Byte 255 marks a gap and gives an empty path. Other numbers are padded to
					// two digits, so sprite 7 is read from "07.png".
					const UString path = sprite == 255 ? UString() : format("bulletsprites/city/{0:02}.png", sprite);
					e->projectile_sprites.push_back(data.loadImage(path, false));
				}
				// 0xFFFF means that the shot does not split. For any other value the number itself
				// is not used: the weapon gets four references to the same fragment type.
				if (field(13) != 0xFFFF)
					for (int k = 0; k < 4; k++)
						e->splitIntoTypes.emplace_back(&state, "VEQUIPMENTTYPE_DISRUPTOR_MULTI-BOMB_FRAGMENT");
				weaponCount++;
				break;
			}
			case 2:
			{
				e->type = EquipmentSlotType::VehicleGeneral;
				const VehicleGeneralEquipmentData general = city->vehicle_general_equipment_data->get(dataIndex);
				e->accuracy_modifier = general.u16(0);
				e->cargo_space = general.u16(2);
				e->passengers = general.u16(4);
				e->alien_space = general.u16(6);
				e->missile_jamming = general.u16(8);
				e->shielding = general.u16(10);
				e->cloaking = general.u16(12) != 0;
				e->teleporting = general.u16(14) != 0;
				e->dimensionShifting = general.u16(16) != 0;
				break;
			}
			default:
				LogError("Unexpected vequipment type {0} for ID {1}", static_cast<unsigned>(record.u8(0)), id);
		}
		state.vehicle_equipment[id] = e;
	}
}
void InitialGameStateExtractor::extractFacilities(GameState &state) const
{
	const auto &names = *city->facility_names;
	LogInfo("Number of facility strings: {0}", names.readStrings.size());
	LogInfo("Number of facility data chunks: {0}", city->facility_data->size());
	// Entries 0 and 1 name no facility type.
	for (uint32_t i = 2; i < names.readStrings.size(); i++)
	{
		const int index = static_cast<int>(i);
		const UString id = city->getFacilityId(index);
		const FacilityData data = city->facility_data->get(i);
		LogInfo("Facility {0}: {1} cost {2} image_offset {3} size {4} build_time {5} maint {6} capacity {7}", i, id,
		        data.cost, static_cast<unsigned>(data.image_offset), static_cast<unsigned>(data.size),
		        data.build_time, data.maint, data.capacity);
		LogInfo("u1 {0:04x} u2 {1:04x}", data.u1, data.u2);
		auto facility = std::make_shared<FacilityType>();
		facility->name = names.get(index);
		facility->buildCost = data.cost;
		facility->buildTime = data.build_time;
		facility->weeklyCost = data.maint;
		// A stored capacity of 1 is replaced by 12; other values are taken as they are.
		facility->capacityAmount = data.capacity == 1 ? 12 : data.capacity;
		facility->size = data.size;
		facility->sprite = resourcesOf(*this).loadImage(
		    format("PCK:ordaxis3/citydata/base.pck:ordaxis3/citydata/base.tab:{0}:ordaxis3/citydata/base.pcx",
		           static_cast<unsigned>(data.image_offset)),
		    false);
		// Sectors follow the facility index, so the first type read here, index 2, gets sector 31.
		facility->sector = index + 29;
		state.facility_types[id] = facility;
	}
}
void InitialGameStateExtractor::extractBaseLayouts(GameState &state) const
{
	for (uint32_t a = 0; a < city->base_layout_data->size(); a++)
	{
		const UString id = format("{0}{1}", "BASELAYOUT_", a);
		auto layout = std::make_shared<BaseLayout>();
		const BaseLayoutData data = city->base_layout_data->get(a);
		bool liftSeen = false;
		for (int y = 0; y < 8; y++)
			for (int x = 0; x < 8; x++)
			{
				// The grid is stored by rows, hence y before x. The signed cast makes a byte such
				// as 0xFF appear as -1 in the error message.
				const int module = static_cast<int8_t>(data.module[y][x]);
				switch (module)
				{
					case 0:
						break;
					case 2:
						if (liftSeen)
							LogError("Unexpected repeated lift at position {{{0},{1}}} in base {2}", y, x, id);
						liftSeen = true;
						// If a layout has more than one lift, the last one in row order is kept.
						layout->baseLift = {x, y};
						// The lift tile also counts as corridor, so it goes into baseCorridors
						// like any other corridor tile.
						[[fallthrough]];
					case 1:
						// Each tile goes in as a 1 by 1 rectangle with an exclusive far corner,
						// the form mergeCorridors needs to find touching edges.
						layout->baseCorridors.insert(Rect<int>{x, y, x + 1, y + 1});
						break;
					default:
						LogError("Unexpected module id {0} at {{{1},{2}}} in base {3}", module, x, y, id);
				}
			}
		if (!liftSeen)
			LogError("No lift found in base {0}", id);
		// Has to wait until the whole grid is read, since a join depends on all neighbours being
		// present.
		mergeCorridors(layout->baseCorridors);
		state.base_layouts[id] = layout;
	}
}
void InitialGameStateExtractor::extractEconomy(GameState &state) const
{
	const DataChunk<EconomyData> *tables[] = {city->economy_data_1.get(), city->economy_data_2.get(),
	                                          city->economy_data_3.get()};
	for (int t = 0; t < 3; t++)
		LogInfo("Number of economy {0} data chunks: {1}", t + 1, tables[t]->size());
	for (int t = 0; t < 3; t++)
		for (uint32_t r = 0; r < tables[t]->size(); r++)
		{
			const EconomyData data = tables[t]->get(r);
			// economyId counts tables from 1, while this loop counts from 0.
			const UString id = economyId(*city, t + 1, static_cast<int>(r));
			// A record that feeds no item (the skipped vehicle record, or one past the known
			// range, already reported) is left out rather than kept under an empty name.
			if (id.empty())
				continue;
			// Creates the entry or reuses an existing one, so if two records gave the same id, the
			// later values would overwrite the earlier.
			MarketEntry &entry = state.economy[id];
			// The values are packed without padding, which is why the 4-byte base price starts at
			// byte 2. The last one read starts at byte 18.
			entry.weekAvailable = data.u16(0);
			entry.basePrice = data.i32(2);
			entry.minStock = data.u16(6);
			entry.maxStock = data.u16(8);
			entry.currentPrice = data.i32(10);
			entry.currentStock = data.i32(14);
			entry.lastStock = data.i32(18);
		}
}

} // namespace Vantorel
