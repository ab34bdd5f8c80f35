/*
 * Checks that the records of the three economy tables end up in the market entries of the items
 * they belong to. The expected side comes from the synthetic CD's manifest, which gives the record
 * values and the item a record feeds; the actual side is a GameState filled by extractEconomy.
 * Tests of the unaltered tables share the run kept by extracted(), while tests that alter tables
 * call extract() for a run of their own, so the shared one stays as it was.
 */
#include "game/state/city/economy.h"
#include "game/state/gamestate.h"
#include "support/logcapture.h"
#include "support/synthetic_cd.h"
#include "tools/extractors/initialgamestateextractor.h"
#include "city_extraction.h"
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

const SyntheticCdManifest &manifest() { return fixtureManifest(); }


// Extracts the economy, after `change` has altered the tables read from the CD.
std::unique_ptr<CityExtraction> extract(const std::function<void(CITYP &)> &change = {})
{
	// The change has to come after the tables are loaded into x.city and before extractEconomy
	// reads them. An empty function counts as false, so the default leaves the tables alone.
	return runCityExtraction([&](InitialGameStateExtractor &x, GameState &s, LogCapture &) {
		if (change)
			change(*x.city);
		x.extractEconomy(s);
	});
}

const CityExtraction &extracted()
{
	static const CityExtraction *result = extract().release();
	return *result;
}

std::string entryName(const std::string &table, int i)
{
	return manifest().at("cityp.strtab." + table + "." + std::to_string(i));
}

// The seven values of record r of an economy table, as the manifest writes them.
std::vector<long> recordValues(int table, int r)
{
	// The loop ends when no further number can be read, so a comparison with entryValues also
	// catches a wrong number of fields.
	std::istringstream in(manifest().at("cityp.record.economy_data_" + std::to_string(table) + "." + std::to_string(r)));
	std::vector<long> out;
	for (long v = 0; in >> v;)
		out.push_back(v);
	return out;
}

std::vector<long> entryValues(const MarketEntry &e)
{
	// The order must be that of the numbers in the manifest, since the vectors are compared
	// position by position.
	return {e.weekAvailable, e.basePrice, e.minStock, e.maxStock, e.currentPrice, e.currentStock, e.lastStock};
}

int count(const std::vector<LogCapture::Record> &log, LogLevel level, const std::string &text)
{
	int n = 0;
	for (const auto &r : log)
		n += r.level == level && r.text == text;
	return n;
}

// The fifteen vehicle ammunition identifiers, in their fixed order.
const std::vector<std::string> ammoIds{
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

// The item economy record r of a table feeds (empty: none), from the item the synthetic CD
// wrote the record for.
std::string expectedId(int table, int r)
{
	// The manifest value is a name table and an index; if either is missing, the record feeds
	// nothing and the identifier stays empty. Ammunition is looked up in the fixed list. The
	// others get the prefix of their table and the converted name, and an unknown table throws
	// from at().
	std::istringstream in(manifest().at("cityp.economy.feeds." + std::to_string(table) + "." + std::to_string(r)));
	std::string names;
	int index = -1;
	if (!(in >> names >> index))
		return {};
	if (names == "ammo")
		return ammoIds.at(static_cast<size_t>(index));
	const std::map<std::string, std::string> prefixes{{"vehicle_names", "VEHICLETYPE_"},
	                                                  {"vehicle_equipment_names", "VEQUIPMENTTYPE_"},
	                                                  {"agent_equipment_names", "AEQUIPMENTTYPE_"}};
	return prefixes.at(names) + toIdString(entryName(names, index));
}

// Indexed by table number minus one, as the tables are numbered from 1.
const int tableSizes[3] = {83, 15, 87};

} // namespace

TEST(EconomyExtraction, EveryRecordFeedsTheEntryOfItsItem)
{
	const auto &economy = extracted().state.economy;
	// 83 vehicle records give 82 entries: record 33 feeds nothing.
	EXPECT_EQ(economy.size(), 82u + 15u + 87u);
	for (int t = 1; t <= 3; t++)
		for (int r = 0; r < tableSizes[t - 1]; r++)
		{
			const std::string id = expectedId(t, r);
			if (id.empty())
				continue;
			SCOPED_TRACE(id);
			const auto it = economy.find(id);
			ASSERT_NE(it, economy.end());
			EXPECT_EQ(entryValues(it->second), recordValues(t, r));
		}
	size_t vehicles = 0, equipment = 0;
	for (const auto &[id, entry] : economy)
	{
		// A bool adds 0 or 1, and the prefix test at position 0 keeps VEQUIPMENTAMMOTYPE_ out of
		// the equipment count. The 33 and 49 add up to the 82 entries of the first table.
		vehicles += id.rfind("VEHICLETYPE_", 0) == 0;
		equipment += id.rfind("VEQUIPMENTTYPE_", 0) == 0;
	}
	EXPECT_EQ(vehicles, 33u);
	EXPECT_EQ(equipment, 49u);
	EXPECT_EQ(economy.count(""), 0u);
	EXPECT_EQ(count(extracted().log, LogLevel::Info, "Number of economy 1 data chunks: 83"), 1);
	EXPECT_EQ(count(extracted().log, LogLevel::Info, "Number of economy 2 data chunks: 15"), 1);
	EXPECT_EQ(count(extracted().log, LogLevel::Info, "Number of economy 3 data chunks: 87"), 1);
	for (const auto &r : extracted().log)
		EXPECT_NE(r.level, LogLevel::Error) << r.text;
}

TEST(EconomyExtraction, UnsignedFieldsWidenWithoutSignAndSignedOnesKeepIt)
{
	// One record index serves all three tables. With every bit set, a 16-bit unsigned field reads
	// 65535, while a signed field reads -1.
	const int r = std::stoi(manifest().at("cityp.economy.edge.all_ones"));
	for (int t = 1; t <= 3; t++)
	{
		SCOPED_TRACE(t);
		const MarketEntry &e = extracted().state.economy.at(expectedId(t, r));
		EXPECT_EQ(e.weekAvailable, 65535);
		EXPECT_EQ(e.basePrice, -1);
	}
}

TEST(EconomyExtraction, RecordsPastTheKnownRangesAreReportedAndLeftOut)
{
	// One record more than each table knows, two for the first; a reader that kept them
	// would store the last under the empty name.
	const auto result = extract([](CITYP &city) {
		// The first table is listed twice and so gets two copies of its first record: 83 + 2 = 85
		// records and two errors.
		for (auto *table : {city.economy_data_1.get(), city.economy_data_1.get(), city.economy_data_2.get(),
		                    city.economy_data_3.get()})
			table->readData.push_back(table->readData.front());
	});
	const CityExtraction &e = *result;
	EXPECT_EQ(e.state.economy.count(""), 0u);
	EXPECT_EQ(e.state.economy.size(), extracted().state.economy.size());
	EXPECT_EQ(count(e.log, LogLevel::Error, "Unexpected data in economy data pack 1!"), 2);
	EXPECT_EQ(count(e.log, LogLevel::Error, "Unexpected data in economy data pack 2!"), 1);
	EXPECT_EQ(count(e.log, LogLevel::Error, "Unexpected data in economy data pack 3!"), 1);
	EXPECT_EQ(count(e.log, LogLevel::Info, "Number of economy 1 data chunks: 85"), 1);
}

TEST(EconomyExtraction, TheLaterRecordOfOneItemWinsAndEmptyTablesAddNothing)
{
	// Vehicle names 0 and 1 made equal: record 1 is the later one.
	const auto sameResult = extract([](CITYP &city) { city.vehicle_names->readStrings[1] = city.vehicle_names->readStrings[0]; });
	const auto &same = *sameResult;
	// Both vehicles now convert to one identifier, so one entry disappears, and the survivor holds
	// the values of record 1 under the name of vehicle 0.
	EXPECT_EQ(same.state.economy.size(), extracted().state.economy.size() - 1);
	EXPECT_EQ(entryValues(same.state.economy.at(expectedId(1, 0))), recordValues(1, 1));

	// Clearing leaves the tables in place with no records, so the count line is still logged, with
	// 0.
	const auto emptyResult = extract([](CITYP &city) {
		city.economy_data_1->readData.clear();
		city.economy_data_2->readData.clear();
		city.economy_data_3->readData.clear();
	});
	const auto &empty = *emptyResult;
	EXPECT_TRUE(empty.state.economy.empty());
	for (int t = 1; t <= 3; t++)
		EXPECT_EQ(count(empty.log, LogLevel::Info, "Number of economy " + std::to_string(t) + " data chunks: 0"), 1);
}

} // namespace Vantorel
