/*
 * Checks how building functions and building files of the human and alien cities become game
 * state. A helper reads one file into a fresh city, and the tests then compare the city's list and
 * the state's map with the numbers and names in the CD's manifest. The two containers differ on
 * purpose: the list follows the file record by record, while the map has one entry for an
 * identifier. The choice of battle map is tested both through the files and through the mapping
 * function alone.
 */
#include "game/state/battle/battlemap.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "tools/extractors/extract_city_buildings.h"
#include "city_extraction.h"
#include <gtest/gtest.h>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

const SyntheticCdManifest &manifest() { return fixtureManifest(); }
// Looks up string i of a name table in the city executable as the manifest records it. A table or
// index that is not there makes at() throw, which fails the test.
std::string entry(const std::string &table, long i)
{
	return manifest().at("cityp.strtab." + table + "." + std::to_string(i));
}

// Level and text must both match exactly; a message that merely contains the text does not count.
bool contains(const std::vector<LogCapture::Record> &log, LogLevel level, const std::string &text)
{
	for (const auto &r : log)
		if (r.level == level && r.text == text)
			return true;
	return false;
}

// The buildings of one file, read into a fresh city.
struct Read
{
	std::unique_ptr<CityExtraction> extraction;
	std::shared_ptr<City> city;
};
// Reads the file with the given stem and returns the run together with the city it filled. The
// returned extraction has to stay alive while a test uses its state or log.
Read readBuildings(const std::string &stem, bool alien)
{
	Read r;
	r.city = std::make_shared<City>();
	r.city->id = alien ? "CITYMAP_ALIEN" : "CITYMAP_HUMAN";
	auto city = r.city;
	r.extraction = runCityExtraction([&](InitialGameStateExtractor &x, GameState &s, LogCapture &) {
		// The city is entered in the state under its identifier before reading, and the very same
		// object is handed to the extractor.
		s.cities[city->id] = city;
		x.extractBuildings(s, stem, city, alien);
	});
	return r;
}

// The battle map identifier of list entry m, by the directory list the battle extraction
// gives; empty for an entry outside it or an empty one.
std::string battleMap(long m)
{
	const auto &directories = InitialGameStateExtractor::battleMapDirectories();
	// The range tests come first, so the list is indexed only with a valid m. An entry of -1, as
	// for human function 0, ends here with an empty string.
	if (m < 0 || static_cast<size_t>(m) >= directories.size() || directories[static_cast<size_t>(m)].empty())
		return "";
	return "BATTLEMAP_" + std::string(directories[static_cast<size_t>(m)]);
}

// Reduces the references to their identifiers, so that a crew can be compared with one parsed from
// the manifest.
std::map<std::string, int> crewOf(const std::map<StateRef<AgentType>, int> &crew)
{
	std::map<std::string, int> out;
	for (const auto &[agent, count] : crew)
		out[agent.id] = count;
	return out;
}
// Reads pairs of agent and count separated by blanks: "A 2 B 1" gives A = 2 and B = 1. Empty text
// gives an empty crew, and a name given twice keeps its last count.
std::map<std::string, int> crewText(const std::string &text)
{
	std::map<std::string, int> out;
	std::istringstream in(text);
	for (std::string agent; in >> agent;)
		in >> out[agent];
	return out;
}

} // namespace

TEST(BuildingFunctions, OnePerNameWithCostsInfiltrationAndDetectionWeight)
{
	// Indexed by function number, 0 to 48; functions 36 and 37 weigh nothing, and a function past
	// the table is expected to weigh 0 too.
	static const int weights[49] = {100, 155, 135, 110, 115, 80,  120, 130, 120, 90,  80,  80,  130,
	                                100, 130, 130, 100, 70,  70,  70,  70,  90,  110, 90,  90,  90,
	                                90,  90,  95,  100, 90,  100, 75,  85,  100, 100, 0,   0,   100,
	                                100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
	auto e = runCityExtraction([](InitialGameStateExtractor &x, GameState &s, LogCapture &) { x.extractBuildingFunctions(s); });
	const long count = std::stol(manifest().at("cityp.strtab.building_function_names.count"));
	// The state's map is keyed by identifiers made from the names, so equal sizes also show that
	// no two names collapse into one identifier.
	ASSERT_EQ(static_cast<long>(e->state.building_functions.size()), count);
	for (long i = 0; i < count; i++)
	{
		const std::string name = entry("building_function_names", i);
		SCOPED_TRACE(name);
		const auto &f = *e->state.building_functions.at("BUILDINGFUNCTION_" + toIdString(name));
		const auto cost = manifestNumbers(manifest().at("city.building_cost." + std::to_string(i)));
		EXPECT_EQ(std::string(f.name), name);
		EXPECT_EQ(f.baseCost, cost[0]);
		EXPECT_EQ(f.workersPerTile, cost[1]);
		EXPECT_EQ(f.baseIncome, cost[2]);
		EXPECT_EQ(f.agentSpawnType, cost[3]);
		EXPECT_EQ(f.investmentValue, cost[4]);
		EXPECT_EQ(f.prestige, cost[5]);
		EXPECT_EQ(f.infiltrationSpeed, std::stol(manifest().at("city.building_infiltration." + std::to_string(i))));
		EXPECT_EQ(f.detectionWeight, i < 49 ? weights[i] : 0);
		EXPECT_EQ(std::string(f.codexium_entry.id), "CODEXENTRY_" + toIdString(name));
	}
}

TEST(Buildings, AlienBuildingsAreNamedByFunctionAndUnlockResearchUntilTheVictoryRecord)
{
	const auto r = readBuildings("albuild", true);
	const auto &state = r.extraction->state;
	ASSERT_EQ(r.city->buildings.size(), 10u);
	for (long i = 0; i < 10; i++)
	{
		SCOPED_TRACE(i);
		// The alien file holds function i at record i.
		const std::string name = entry("alien_building_names", i);
		const std::string id = "BUILDING_" + toIdString(name);
		EXPECT_EQ(std::string(r.city->buildings[static_cast<size_t>(i)].id), id);
		const auto &b = *state.buildings.at(id);
		EXPECT_EQ(std::string(b.name), name);
		EXPECT_EQ(std::string(b.function.id), "BUILDINGFUNCTION_" + toIdString(name));
		EXPECT_EQ(std::string(b.accessTopic.id), "RESEARCH_ALIEN_BUILDING_" + std::to_string(i));
		// Record 9, the last of the ten, wins the game; it is also the one that unlocks no
		// research.
		EXPECT_EQ(b.victory, i >= 9);
		if (i < 9)
		{
			// The unlocked topic is numbered one higher than the record: record 0 has access topic
			// 0 and unlocks topic 1, record 8 unlocks topic 9.
			ASSERT_EQ(b.researchUnlock.size(), 1u);
			EXPECT_EQ(std::string(b.researchUnlock.front().id), "RESEARCH_UNLOCK_ALIEN_BUILDING_" + std::to_string(i + 1));
		}
		else
			EXPECT_TRUE(b.researchUnlock.empty());
		EXPECT_EQ(crewOf(b.preset_crew), crewText(manifest().at("city.crew.building." + std::to_string(i))));
		// Alien maps follow the human ones in the directory list, so record 0 uses entry 38 and
		// record 9 entry 47.
		EXPECT_EQ(std::string(b.battle_map.id), battleMap(i + 38));
		EXPECT_EQ(std::string(b.city.id), "CITYMAP_ALIEN");
		EXPECT_FALSE(b.isPurchesable);
		EXPECT_EQ(b.purchasePrice, 0);
	}
}

TEST(Buildings, HumanRecordsCarryTheirEconomyBoundsAndRemappedBattleMaps)
{
	const auto r = readBuildings("edgecase", false);
	const auto &state = r.extraction->state;
	const long count = std::stol(manifest().at("city.bld.edgecase.count"));
	ASSERT_EQ(static_cast<long>(r.city->buildings.size()), count);
	// Filled in file order, so for a repeated name the number of its last record remains, the one
	// the state is expected to hold.
	std::map<std::string, long> lastRecord;
	for (long i = 0; i < count; i++)
		lastRecord["BUILDING_" + toIdString(entry("building_names",
		                                          manifestNumbers(manifest().at("city.bld.edgecase." + std::to_string(i)))[0]))] = i;
	// A repeated name keeps the later record, the city lists it twice, and the repeat is reported.
	EXPECT_EQ(state.buildings.size(), lastRecord.size());
	for (long i = 0; i < count; i++)
	{
		SCOPED_TRACE(i);
		const auto f = manifestNumbers(manifest().at("city.bld.edgecase." + std::to_string(i)));
		const std::string id = "BUILDING_" + toIdString(entry("building_names", f[0]));
		EXPECT_EQ(std::string(r.city->buildings[static_cast<size_t>(i)].id), id);
		// An earlier record of a repeated name has been replaced in the state, so only its error
		// message can be checked; comparing its fields would test the later record.
		if (lastRecord[id] != i)
		{
			EXPECT_TRUE(contains(r.extraction->log, LogLevel::Error,
			                     "Multiple buildings with ID \"" + id + "\" - the later one replaces the earlier"));
			continue;
		}
		const auto &b = *state.buildings.at(id);
		EXPECT_EQ(std::string(b.function.id), "BUILDINGFUNCTION_" + toIdString(entry("building_function_names", f[5])));
		EXPECT_EQ(std::string(b.owner.id), "ORG_" + toIdString(entry("organisation_names", f[6])));
		// The file stores both x values and then both y values, with the end included. The map's
		// border adds 20, and the end gets one more because the rectangle excludes it.
		EXPECT_EQ(b.bounds, (Rect<int>{static_cast<int>(f[1]) + 20, static_cast<int>(f[3]) + 20,
		                               static_cast<int>(f[2]) + 21, static_cast<int>(f[4]) + 21}));
		// The file holds the price in steps of 2000, so 3 becomes 6000.
		EXPECT_EQ(b.purchasePrice, f[7] * 2000);
		EXPECT_EQ(b.isPurchesable, f[8] != 0);
		// The economy figures from here to the prestige are the same for all records compared
		// here, whatever the record holds.
		EXPECT_EQ(b.maintenanceCosts, 11);
		EXPECT_EQ(b.maximumWorkforce, 22);
		EXPECT_EQ(b.currentWorkforce, 12);
		EXPECT_EQ(b.currentWage, 6);
		EXPECT_EQ(b.incomePerCapita, 4);
		EXPECT_EQ(b.investment, 3);
		EXPECT_EQ(b.prestige, 4);
		EXPECT_TRUE(b.accessTopic.id.empty());
		EXPECT_TRUE(b.preset_crew.empty());
		// The expected list entry comes from the manifest and not from the mapping function, so a
		// mistake there cannot hide itself.
		const long m = std::stol(manifest().at("city.bld.edgecase." + std::to_string(i) + ".map_entry"));
		EXPECT_EQ(std::string(b.battle_map.id), battleMap(m));
		// A building without a map is still stored; its reference stays empty and the log names
		// the list entry and the function.
		if (battleMap(m).empty())
		{
			EXPECT_TRUE(contains(r.extraction->log, LogLevel::Error,
			                     "No battle map directory at list entry " + std::to_string(m) + " for building function " +
			                         std::to_string(f[5])));
		}
	}
	// One column wide: from 20 to 21.
	const auto first = manifestNumbers(manifest().at("city.bld.edgecase.0"));
	// The worked example below holds only if record 0 begins and ends in column 0, so this is
	// asserted first.
	ASSERT_EQ(first[1], 0);
	ASSERT_EQ(first[2], 0);
	// This finds record 0 only while its name is not repeated later in the file.
	const auto &b = *state.buildings.at("BUILDING_" + toIdString(entry("building_names", first[0])));
	EXPECT_EQ(b.bounds.p0.x, 20);
	EXPECT_EQ(b.bounds.p1.x, 21);
	EXPECT_EQ(b.purchasePrice, 6000);
}

TEST(Buildings, FunctionsThatShareAMapAreRemapped)
{
	struct Case
	{
		int function;
		bool alien;
		int entry;
	};
	// A human function normally uses the entry one below its number, as 1 gives 0 and 38 gives 37,
	// but 13, 29 and 34 all share entry 10. Function 0 gives -1, which is outside the list. Alien
	// functions just add 38, without the sharing: 20 gives 58.
	const Case cases[] = {{13, false, 10}, {29, false, 10}, {34, false, 10}, {16, false, 14}, {17, false, 19},
	                      {24, false, 24}, {32, false, 7},  {31, false, 30}, {38, false, 37}, {1, false, 0},
	                      {0, false, -1},  {0, true, 38},   {9, true, 47},   {20, true, 58}};
	for (const auto &c : cases)
		EXPECT_EQ(buildingBattleMapEntry(c.function, c.alien), c.entry) << c.function << (c.alien ? " alien" : "");
}

TEST(Buildings, OnlyWholeRecordsAreReadAndAMissingFileGivesNone)
{
	for (const char *stem : {"edge451", "edge452"})
	{
		SCOPED_TRACE(stem);
		const auto r = readBuildings(stem, false);
		const long count = std::stol(manifest().at(std::string("city.bld.") + stem + ".count"));
		EXPECT_EQ(static_cast<long>(r.city->buildings.size()), count);
		// The state has as many buildings as the city, so these files repeat no name.
		EXPECT_EQ(static_cast<long>(r.extraction->state.buildings.size()), count);
		EXPECT_TRUE(contains(r.extraction->log, LogLevel::Info,
		                     "Loading " + std::to_string(count) + " buildings from ordaxis3/citydata/" + stem + ".bld"));
	}
	const auto missing = readBuildings("nosuch", false);
	EXPECT_TRUE(missing.city->buildings.empty());
	EXPECT_TRUE(missing.extraction->state.buildings.empty());
	EXPECT_TRUE(contains(missing.extraction->log, LogLevel::Error, "Failed to open \"ordaxis3/citydata/nosuch.bld\""));
	// A missing file is reported as an error, and the reading then goes on with zero records, so
	// the usual loading message still appears.
	EXPECT_TRUE(contains(missing.extraction->log, LogLevel::Info, "Loading 0 buildings from ordaxis3/citydata/nosuch.bld"));
}

} // namespace Vantorel
