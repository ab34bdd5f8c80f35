/*
 * Runs extractOrganisations once on the synthetic CD and checks the organisations and raid rules
 * it leaves in the state. Names, record fields, relations and loot are expected as the manifest
 * lists them, whereas vehicle parks, recurring missions and raid weights are compared with tables
 * written out here. An organisation's vehiclePark number joins the two: it is read from the
 * manifest and then selects the expected vehicles and missions. Organisations are addressed by
 * their table index throughout, and a few indices (0, 1 and 27 among them) follow rules of their
 * own.
 */
#include "framework/data.h"
#include "framework/image.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "support/cdimage.h"
#include "support/logcapture.h"
#include "support/recording_data.h"
#include "support/synthetic_cd.h"
#include "tools/extractors/initialgamestateextractor.h"
#include "city_extraction.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

const SyntheticCdManifest &manifest() { return fixtureManifest(); }

const CityExtraction &extracted()
{
	// Built on the first call and never deleted, so every test reads the same state and log, and
	// references into them stay valid to the end of the run.
	static const CityExtraction *result =
	    runCityExtraction([](InitialGameStateExtractor &x, GameState &s, LogCapture &) { x.extractOrganisations(s); })
	        .release();
	return *result;
}

std::string orgName(int i) { return manifest().at("cityp.strtab.organisation_names." + std::to_string(i)); }
// An index becomes a key through the name in the manifest, so organisations whose names gave the
// same id would collide in the map and fail the count of 28.
std::string orgId(int i) { return "ORG_" + toIdString(orgName(i)); }
// Returned as text. Most checks turn the extracted number into text and compare that, so the
// manifest has to write plain decimals without padding or a plus sign.
std::string field(int o, const std::string &f)
{
	return manifest().at("cityp.record.organisation_data." + std::to_string(o) + "." + f);
}
std::vector<long> numbers(const std::string &text) { return manifestNumbers(text); }

const Organisation &org(int i)
{
	const auto &orgs = extracted().state.organisations;
	// A missing key and an empty pointer are treated alike, and the id in the exception shows
	// which organisation was not extracted.
	const auto it = orgs.find(orgId(i));
	if (it == orgs.end() || !it->second)
		throw std::runtime_error("no organisation " + orgId(i));
	return *it->second;
}

// Counts exact matches among the errors. A result of 0 is useful as well: the park test uses it to
// show that a message was not logged.
int errorsWith(const std::string &text)
{
	int n = 0;
	for (const auto &r : extracted().log)
		n += r.level == LogLevel::Error && r.text == text;
	return n;
}

// Vehicles expected on top of the four types that every organisation with a park gets, keyed by
// park value. Value 0 is listed with nothing to add, and a value that is not listed, such as 1,
// also leaves just those four.
const std::map<int, std::map<std::string, int>> parkTable{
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

// Missions per park value: (first allowed type, time, min interval, max amount, target).
struct Mission
{
	std::string firstType;
	uint64_t time, minInterval;
	unsigned maxAmount;
	Organisation::MissionPattern::Target target;
	// How many relation entries the pattern holds; which ones they are is not compared.
	size_t relations;
};
// The order within each list matters, because the test pairs expected and extracted missions by
// position. Values 2 to 20, apart from 3, share one mission although their parks differ.
std::vector<Mission> missionsOf(int park)
{
	using T = Organisation::MissionPattern::Target;
	switch (park)
	{
		case 0:
			return {{"RESCUE_TRANSPORT", 0, 25920, 1, T::OwnedOrOther, 0},
			        {"CONSTRUCTION_VEHICLE", 0, 25920, 1, T::OwnedOrOther, 0},
			        {"BLAZER_TURBO_BIKE", 0, 17280, 1, T::OwnedOrOther, 0}};
		case 2:
		case 4:
		case 5:
		case 6:
		case 10:
		case 20:
			return {{"BLAZER_TURBO_BIKE", 0, 129600, 1, T::OwnedOrOther, 1}};
		case 3:
			// The two SPACE_LINER missions share interval and amount and differ in start time and
			// target, so swapping them would be noticed.
			return {{"SPACE_LINER", 7200, 17280, 1, T::DepartToSpace, 0},
			        {"SPACE_LINER", 3168, 17280, 1, T::ArriveFromSpace, 0},
			        {"AUTOTRANS", 0, 43200, 1, T::Other, 3},
			        {"AIRTRANS", 0, 43200, 3, T::Other, 3}};
		case 30:
			return {{"BLAZER_TURBO_BIKE", 0, 60480, 1, T::OwnedOrOther, 0}};
		case 55:
			// All three use the same first vehicle type; time, interval, amount and target tell
			// them apart.
			return {{"POLICE_CAR", 0, 2880, 1, T::Owned, 0},
			        {"POLICE_CAR", 43200, 112320, 5, T::Owned, 0},
			        {"POLICE_CAR", 25920, 259200, 5, T::Other, 2}};
		case 60:
			return {{"BLAZER_TURBO_BIKE", 43200, 95040, 1, T::OwnedOrOther, 0}};
		// Reached by the unknown park value 1: no missions are expected, yet the organisation must
		// still have an empty list for the human city.
		default:
			return {};
	}
}

} // namespace

TEST(OrganisationExtraction, EveryOrganisationGetsItsRecordsFieldsAndRelations)
{
	const auto &orgs = extracted().state.organisations;
	ASSERT_EQ(orgs.size(), 28u);
	for (int t = 0; t < 28; t++)
	{
		SCOPED_TRACE(orgId(t));
		const Organisation &o = org(t);
		EXPECT_EQ(o.id, orgId(t));
		EXPECT_EQ(o.name, orgName(t));
		EXPECT_EQ(o.codexium_entry.id, "CODEXENTRY_" + toIdString(orgName(t)));
		EXPECT_EQ(std::to_string(o.balance), field(t, "balance"));
		EXPECT_EQ(std::to_string(o.income), field(t, "income"));
		// The stored level is one above the record, so a 0 in the table becomes tech level 1.
		EXPECT_EQ(o.tech_level, std::stoi(field(t, "techLevel")) + 1);
		EXPECT_EQ(std::to_string(o.average_guards), field(t, "averageGuards"));
		EXPECT_EQ(std::to_string(o.rebuildingRate), field(t, "rebuildingRate"));
		EXPECT_EQ(std::to_string(o.infiltrationSpeed), field(t, "infiltrationSpeed"));
		// Expected from the index alone, for 3, 20, 21 and 22; no manifest field is consulted.
		EXPECT_EQ(o.militarized, t == 3 || (t >= 20 && t <= 22));
		// Position i is the relation towards organisation i, and the organisation's own position
		// is included, hence 28 numbers and 28 map entries.
		const auto relations = numbers(field(t, "relations"));
		ASSERT_EQ(relations.size(), 28u);
		ASSERT_EQ(o.current_relations.size(), 28u);
		for (int i = 0; i < 28; i++)
		{
			const StateRef<Organisation> other{&extracted().state, orgId(i)};
			// Exact comparison works because whole numbers of this size convert to float without
			// rounding. Current and long term relations must start out equal.
			EXPECT_EQ(o.current_relations.at(other), static_cast<float>(relations[i]));
			EXPECT_EQ(o.long_term_relations.at(other), static_cast<float>(relations[i]));
		}
		EXPECT_TRUE(o.previous_relations.empty());
		EXPECT_TRUE(o.raid_missions.empty());
		EXPECT_FALSE(o.takenOver);
	}
	// The relation -100 arrives as -100 (organisation 1 against everyone else).
	EXPECT_EQ(org(0).current_relations.at({&extracted().state, orgId(1)}), -100.0f);
	EXPECT_EQ(org(1).long_term_relations.at({&extracted().state, orgId(5)}), -100.0f);
	EXPECT_EQ(extracted().state.player.id, "ORG_ORDAXIS");
	EXPECT_EQ(extracted().state.aliens.id, "ORG_ALIEN");
	EXPECT_EQ(extracted().state.government.id, "ORG_GOVERNMENT");
	EXPECT_EQ(extracted().state.civilian.id, "ORG_CIVILIAN");
}

TEST(OrganisationExtraction, IconsAndLootComeFromTheTablesExceptForTheCivilians)
{
	for (int t = 0; t < 28; t++)
	{
		SCOPED_TRACE(orgId(t));
		const Organisation &o = org(t);
		// Checked before the branch because the civilians have three lists too, only filled with
		// references that have no id.
		ASSERT_EQ(o.loot.size(), 3u);
		if (t == 27)
		{
			EXPECT_FALSE(o.icon);
			for (const auto &[priority, list] : o.loot)
			{
				ASSERT_EQ(list.size(), 5u);
				for (const auto &ref : list)
					EXPECT_TRUE(ref.id.empty());
			}
			continue;
		}
		ASSERT_TRUE(o.icon);
		// The image index follows the organisation index: 0 uses 91 and 26 uses 117.
		EXPECT_EQ(o.icon->path, "PCK:ordaxis3/citydata/vs_icon.pck:ordaxis3/citydata/vs_icon.tab:" +
		                            std::to_string(t + 91) + ":ordaxis3/citydata/pal_01.dat");
		const auto loot = numbers(manifest().at("cityp.record.organisation_raid_loot_data." + std::to_string(t)));
		ASSERT_EQ(loot.size(), 15u);
		const Organisation::LootPriority priorities[] = {
		    Organisation::LootPriority::A, Organisation::LootPriority::B, Organisation::LootPriority::C};
		for (int row = 0; row < 3; row++)
		{
			const auto &list = o.loot.at(priorities[row]);
			ASSERT_EQ(list.size(), 5u);
			for (int k = 0; k < 5; k++)
			{
				// The 15 numbers are three rows of five, one row per priority: row 1, k = 2 reads
				// loot[7]. An item of 0 means no equipment and must give a reference without an
				// id, so name 0 is not looked up.
				const long item = loot[5 * row + k];
				EXPECT_EQ(list[k].id, item == 0 ? std::string()
				                                : "AEQUIPMENTTYPE_" +
				                                      toIdString(manifest().at("cityp.strtab.agent_equipment_names." +
				                                                               std::to_string(item))));
			}
		}
	}
	for (const auto &[path, lazy] : extracted().data.images)
		EXPECT_FALSE(lazy) << path;
	// One image for each of the 28 organisations except the civilians.
	EXPECT_EQ(extracted().data.images.size(), 27u);
	// The first number names the organisation whose row for priority B is all zeros, which makes
	// sure that the case of a wholly empty row really occurs.
	const auto zeroRow = numbers(manifest().at("cityp.organisation.edge.zero_loot_row"));
	for (const auto &ref : org(zeroRow[0]).loot.at(Organisation::LootPriority::B))
		EXPECT_TRUE(ref.id.empty());
}

TEST(OrganisationExtraction, ParksAndRecurringMissionsFollowTheParkValue)
{
	const StateRef<City> human{&extracted().state, UString("CITYMAP_HUMAN")};
	for (int t = 0; t < 28; t++)
	{
		SCOPED_TRACE(orgId(t));
		const Organisation &o = org(t);
		const int park = std::stoi(field(t, "vehiclePark"));
		// These three must have neither vehicles nor missions, whatever park value their record
		// holds.
		if (t == 0 || t == 1 || t == 27)
		{
			EXPECT_TRUE(o.vehiclePark.empty());
			EXPECT_TRUE(o.recurring_missions.empty());
			EXPECT_FALSE(o.initiatesDiplomacy);
			EXPECT_FALSE(o.providesTransportationServices);
			continue;
		}
		EXPECT_TRUE(o.initiatesDiplomacy);
		EXPECT_EQ(o.providesTransportationServices, park == 3);
		// The common vehicles come first and the park's own are added: value 5 ends with 4 + 4 = 8
		// types, among them 3 of PHOENIX_HOVERCAR.
		std::map<std::string, int> expected{
		    {"CONSTRUCTION_VEHICLE", 3}, {"RESCUE_TRANSPORT", 3}, {"CIVILIAN_CAR", 3}, {"BLAZER_TURBO_BIKE", 3}};
		if (parkTable.count(park))
			for (const auto &[type, count] : parkTable.at(park))
				expected[type] = count;
		// The prefix is cut off so that the keys match the short names of the table. Comparing
		// whole maps then catches missing types, extra types and wrong counts in one check.
		std::map<std::string, int> got;
		for (const auto &[ref, count] : o.vehiclePark)
			got[ref.id.substr(std::string("VEHICLETYPE_").size())] = count;
		EXPECT_EQ(got, expected);

		ASSERT_EQ(o.recurring_missions.size(), 1u);
		const auto &missions = o.recurring_missions.at(human);
		const auto want = missionsOf(park);
		ASSERT_EQ(missions.size(), want.size());
		// Walks the expected list in step with the missions; the size assertion just before keeps
		// the index in range.
		size_t m = 0;
		for (const auto &mission : missions)
		{
			const auto &w = want[m++];
			// Only the first allowed type is compared, and the list must not be empty before
			// begin() is dereferenced.
			ASSERT_FALSE(mission.pattern.allowedTypes.empty());
			EXPECT_EQ(mission.pattern.allowedTypes.begin()->id, "VEHICLETYPE_" + w.firstType);
			EXPECT_EQ(mission.time, w.time);
			EXPECT_EQ(mission.pattern.minIntervalRepeat, w.minInterval);
			EXPECT_EQ(mission.pattern.maxAmount, w.maxAmount);
			EXPECT_EQ(mission.pattern.target, w.target);
			EXPECT_EQ(mission.pattern.relation.size(), w.relations);
		}
	}
	// An unknown park value is reported once but does not stop the extraction: the organisation
	// keeps the four common vehicle types.
	const int unknown = std::stoi(manifest().at("cityp.organisation.edge.park_1"));
	EXPECT_EQ(org(unknown).vehiclePark.size(), 4u);
	EXPECT_EQ(errorsWith("Modded game? Found unexpected vehiclePark value of 1"), 1);
	// In the fixture the special values 3 and 55 must sit with the organisations the extractor
	// expects, so neither warning may appear.
	EXPECT_EQ(errorsWith("Modded game? Only Vozudazazov should have vehicle park of 3?"), 0);
	EXPECT_EQ(errorsWith("Modded game? Only Megapol should have vehicle park of 55?"), 0);
}

TEST(OrganisationExtraction, RaidRulesAreTheFixedWeights)
{
	using R = OrganisationRaid::Type;
	const auto &rules = extracted().state.organisation_raid_rules;
	std::vector<std::string> attack;
	for (const auto &ref : rules.attack_vehicle_types)
		attack.push_back(ref.id);
	// Compared as a vector, so the order of the attack vehicles counts as well as their names.
	EXPECT_EQ(attack, (std::vector<std::string>{"VEHICLETYPE_PHOENIX_HOVERCAR", "VEHICLETYPE_HOVERBIKE",
	                                             "VEHICLETYPE_VALKYRIE_INTERCEPTOR", "VEHICLETYPE_HAWK_AIR_WARRIOR"}));
	// Each pair joins a member of the rules with its full set of weights, and every set adds up to
	// 100, as in 70 + 10 + 20. Map equality also demands that outcomes not listed are absent, so
	// an entry with weight 0 would fail.
	const std::pair<const std::map<R, float> *, std::map<R, float>> cases[] = {
	    {&rules.neutral_low_manpower, {{R::None, 70}, {R::Attack, 10}, {R::Treaty, 20}}},
	    {&rules.neutral_normal, {{R::None, 70}, {R::Raid, 10}, {R::Treaty, 20}}},
	    {&rules.neutral_high_manpower, {{R::None, 70}, {R::Attack, 10}, {R::Raid, 10}, {R::Treaty, 10}}},
	    {&rules.military_low_manpower,
	     {{R::None, 40}, {R::Attack, 10}, {R::Raid, 20}, {R::UnauthorizedVehicle, 10}, {R::Treaty, 20}}},
	    {&rules.military_normal,
	     {{R::None, 20}, {R::Attack, 30}, {R::Raid, 20}, {R::Storm, 10}, {R::UnauthorizedVehicle, 10}, {R::Treaty, 10}}},
	    {&rules.military_high_manpower,
	     {{R::None, 10}, {R::Attack, 10}, {R::Raid, 30}, {R::Storm, 10}, {R::UnauthorizedVehicle, 30}, {R::Treaty, 10}}},
	};
	int row = 0;
	for (const auto &[member, weights] : cases)
		EXPECT_EQ(*member, weights) << "row " << row++;
}

} // namespace Vantorel
