/*
 * Runs the TACP and CITYP readers over synthetic executables and compares what they log and hold
 * with the manifest that describes those files. Both readers do their reading and logging while
 * being constructed, so each LogCapture is created before the reader it watches. Most input comes
 * from the fixture on disk, while the checksum test builds its executables in memory with
 * checksums that do not match. The remaining tests check the fixture itself: its checksums, its
 * file list and the scenery numbers in its city maps.
 */
#include "fixture_manifest.h"
#include "support/logcapture.h"
#include "support/synthetic_cd.h"
#include "support/tempdir.h"
#include "tools/extractors/common/cityp.h"
#include "tools/extractors/common/crc32.h"
#include "tools/extractors/common/tacp.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

const SyntheticCdManifest &manifest() { return fixtureManifest(); }

// The reading lines the manifest expects, in order: "Reading <count> units of <size> bytes
// from offset <start>".
std::vector<std::string> expectedReadingLines(const SyntheticCdManifest &m, const std::string &exe)
{
	std::vector<std::string> lines;
	const int chunks = std::stoi(m.at(exe + ".chunks"));
	for (int i = 0; i < chunks; i++)
	{
		// Each chunk entry holds five fields parted by blanks. The member name and the end are
		// read only to get past them. The numbers stay text, so the log has to show them exactly
		// as the manifest writes them.
		std::istringstream fields(m.at(exe + ".chunk." + std::to_string(i)));
		std::string member, start, end, size, count;
		fields >> member >> start >> end >> size >> count;
		lines.push_back("Reading " + count + " units of " + size + " bytes from offset " + start);
	}
	return lines;
}

// Picks the reading lines out of the log in the order they were written, leaving out warnings,
// errors and other messages that came between them.
std::vector<std::string> readingLines(const LogCapture &log)
{
	std::vector<std::string> lines;
	for (const auto &r : log.records())
		if (r.text.rfind("Reading ", 0) == 0)
			lines.push_back(r.text);
	return lines;
}

// Collects a numbered list from the manifest: the key followed by .count gives the length, and .0,
// .1 and so on give the strings. With a count of 3 the last key read ends in .2.
std::vector<std::string> manifestStrings(const SyntheticCdManifest &m, const std::string &key)
{
	std::vector<std::string> out;
	const int count = std::stoi(m.at(key + ".count"));
	for (int i = 0; i < count; i++)
		out.push_back(m.at(key + "." + std::to_string(i)));
	return out;
}

} // namespace

TEST(ExecutableReaders, TacticalTablesAreReadInOrderWithoutError)
{
	std::ifstream in(fixtureCdFile("ordaxis3/tacexe/tacp.exe"), std::ios::binary);
	// Stops here if the file cannot be opened, since every later check would fail for that one
	// reason.
	ASSERT_TRUE(in);
	LogCapture log;
	TACP tacp(in, "ordaxis3/tacexe/tacp.exe");
	const auto lines = readingLines(log);
	// The fixed number guards against a manifest and a reader that both lost the same table and
	// would still agree with each other.
	EXPECT_EQ(lines.size(), 13u);
	EXPECT_EQ(lines, expectedReadingLines(manifest(), "tacp"));
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
	EXPECT_EQ(tacp.damage_type_names->readStrings, manifestStrings(manifest(), "tacp.strtab.damage_type_names"));
	EXPECT_EQ(tacp.damage_modifier_names->readStrings.size(), 23u);
	EXPECT_EQ(tacp.damage_modifier_names->get(0), "Human");
	// Index 22 is the last of the 23 names, so this and index 0 check both ends of the table.
	EXPECT_EQ(tacp.damage_modifier_names->get(22), "Gun Emplacement");
	EXPECT_EQ(tacp.agent_equipment_data->size(), 87u);
	EXPECT_EQ(tacp.bullet_sprite_data->size(), 58u);
	// One repeated damage type name, renamed with a warning.
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Munged string to make unique: \"Explosive 1\""));
}

TEST(ExecutableReaders, CityTablesAreReadInTheirReadOrderWithoutError)
{
	std::ifstream in(fixtureCdFile("ordaxis3/cityexe/cityp.exe"), std::ios::binary);
	ASSERT_TRUE(in);
	LogCapture log;
	CITYP cityp(in, "ordaxis3/cityexe/cityp.exe");
	const auto lines = readingLines(log);
	EXPECT_EQ(lines.size(), 28u);
	EXPECT_EQ(lines, expectedReadingLines(manifest(), "cityp"));
	EXPECT_EQ(log.count(LogLevel::Error), 0u);

	// These are borrowed pointers into cityp, good only as long as it lives. The second member is
	// the manifest key and is also printed when a table differs.
	const std::pair<const StrTab *, const char *> tables[] = {
	    {cityp.research_names.get(), "research_names"},
	    {cityp.research_descriptions.get(), "research_descriptions"},
	    {cityp.vehicle_names.get(), "vehicle_names"},
	    {cityp.organisation_names.get(), "organisation_names"},
	    {cityp.building_names.get(), "building_names"},
	    {cityp.building_function_names.get(), "building_function_names"},
	    {cityp.alien_building_names.get(), "alien_building_names"},
	    {cityp.other_names.get(), "other_names"},
	    {cityp.agent_equipment_names.get(), "agent_equipment_names"},
	    {cityp.agent_type_names.get(), "agent_type_names"},
	    {cityp.vehicle_equipment_names.get(), "vehicle_equipment_names"},
	    {cityp.facility_names.get(), "facility_names"},
	};
	for (const auto &[table, name] : tables)
		EXPECT_EQ(table->readStrings, manifestStrings(manifest(), std::string("cityp.strtab.") + name)) << name;

	// The alien building names are the tail of the building function names.
	const auto &functions = cityp.building_function_names->readStrings;
	const auto &alien = cityp.alien_building_names->readStrings;
	// The search for the tail steps back from the end by the size of the alien list, so that list
	// must not be the longer one, or the iterator would land before the beginning.
	ASSERT_LE(alien.size(), functions.size());
	EXPECT_TRUE(std::equal(alien.begin(), alien.end(), functions.end() - alien.size()));

	EXPECT_EQ(cityp.vehicle_weapon_data->size(), 24u);
	EXPECT_EQ(cityp.alien_building_crew_data->size(), 10u);
	// The first three records of two tables are compared field by field, as decimal text. A wrong
	// record size would already spoil records 1 and 2 even if record 0 looked right.
	for (uint32_t i = 0; i < 3; i++)
	{
		const std::string k = "cityp.record.facility_data." + std::to_string(i) + ".";
		const FacilityData f = cityp.facility_data->get(i);
		EXPECT_EQ(std::to_string(f.cost), manifest().at(k + "cost"));
		EXPECT_EQ(std::to_string(f.image_offset), manifest().at(k + "image_offset"));
		EXPECT_EQ(std::to_string(f.build_time), manifest().at(k + "build_time"));
		EXPECT_EQ(std::to_string(f.u2), manifest().at(k + "u2"));
		const std::string r = "cityp.record.research_data." + std::to_string(i) + ".";
		const ResearchData d = cityp.research_data->get(i);
		EXPECT_EQ(std::to_string(d.labSize), manifest().at(r + "labSize"));
		EXPECT_EQ(std::to_string(d.score), manifest().at(r + "score"));
		EXPECT_EQ(std::to_string(d.manHours), manifest().at(r + "manHours"));
	}
}

TEST(ExecutableReaders, AnUnknownChecksumIsOneErrorAndTheTablesAreStillRead)
{
	SyntheticCdManifest unforged;
	// With false the checksum is not forged to the expected value. The one the bytes really have
	// is then found in the manifest under cityp.crc32.
	const auto bytes = syntheticCityExecutable(false, unforged);
	// Building the string from a pair of iterators keeps zero bytes, which a construction from a C
	// string would cut off at.
	const std::string text(bytes.begin(), bytes.end());
	std::istringstream in(text);
	LogCapture log;
	CITYP cityp(in, "ordaxis3/cityexe/cityp.exe");
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "File \"ordaxis3/cityexe/cityp.exe\"\" has an unknown crc32 value of " +
	                                              unforged.at("cityp.crc32") + " - expected 9c42e1a5"));
	// The unknown checksum is reported but does not stop the reader: all tables are still read, in
	// the same order.
	EXPECT_EQ(readingLines(log), expectedReadingLines(unforged, "cityp"));
	EXPECT_EQ(cityp.vehicle_names->readStrings, manifestStrings(unforged, "cityp.strtab.vehicle_names"));

	SyntheticCdManifest tacticalManifest;
	const auto tactical = syntheticTacticalExecutable(false, tacticalManifest);
	std::istringstream tin(std::string(tactical.begin(), tactical.end()));
	LogCapture tlog;
	TACP tacp(tin, "ordaxis3/tacexe/tacp.exe");
	EXPECT_EQ(tlog.count(LogLevel::Error), 1u);
	EXPECT_EQ(readingLines(tlog).size(), 13u);
}

TEST(ExecutableReaders, TheForgedExecutablesCarryTheExpectedChecksums)
{
	// Only the first element names its type. The braced one after it is converted to the same
	// pair, so the type has to stay on the first.
	for (const auto &[path, expected] : {std::pair<std::string, uint32_t>{"ordaxis3/tacexe/tacp.exe", TACP::ExpectedCrc32},
	                                     {"ordaxis3/cityexe/cityp.exe", CITYP::ExpectedCrc32}})
	{
		const auto bytes = readFileBytes(fixtureCdFile(path));
		// The checksum of the extractor and that of the fixture are both held against the
		// constant, so an error in one cannot be hidden by the other.
		EXPECT_EQ(crc32Of(bytes), expected) << path;
		EXPECT_EQ(syntheticCrc32(bytes), expected) << path;
	}
	// The two implementations agree on other bytes too (the check value of "123456789").
	const std::string check = "123456789";
	EXPECT_EQ(crc32Of({reinterpret_cast<const uint8_t *>(check.data()), check.size()}), 0xCBF43926u);
	EXPECT_EQ(syntheticCrc32(std::vector<uint8_t>(check.begin(), check.end())), 0xCBF43926u);
	// For empty input the starting value of all ones is inverted at once, which gives zero.
	EXPECT_EQ(crc32Of({}), 0u);
}

TEST(ExecutableReaders, TheManifestNamesEveryFileOfTheCd)
{
	const auto &m = manifest();
	size_t files = 0;
	for (const auto &[key, value] : m)
	{
		if (key.rfind("file.", 0) != 0)
			continue;
		files++;
		// The prefix is five characters long, so file.ordaxis3/citydata/citymap1 becomes
		// ordaxis3/citydata/citymap1, a path relative to the CD.
		const auto path = fixtureCdFile(key.substr(5));
		ASSERT_TRUE(std::filesystem::exists(path)) << path;
		EXPECT_EQ(std::to_string(std::filesystem::file_size(path)), value) << path;
	}
	// Without this the test would pass on a manifest that lists no files, because the loop would
	// check nothing.
	EXPECT_GT(files, 100u);
	EXPECT_EQ(m.at("file.ordaxis3/citydata/citymap1"), "200000");
	EXPECT_EQ(m.at("cityp.boundary.alien_building_names"), "0014ad23");
}

} // namespace Vantorel

namespace Vantorel
{

// The fixture's own cross-file constraints, which the city extraction relies on.
TEST(SyntheticCd, CityMapsNameOnlySceneryRecordsTheirTablesHold)
{
	using namespace TestSupport;
	for (const auto &[map, dat] : {std::pair<std::string, std::string>{"alienmap", "alienmap.dat"},
	                               {"citymap1", "citymap.dat"},
	                               {"citymap5", "citymap.dat"}})
	{
		const auto cells = readFileBytes(fixtureCdFile("ordaxis3/citydata/" + map));
		// The table is counted at 52 bytes per record. Two of the maps share citymap.dat and so
		// have the same limit.
		const auto records = std::filesystem::file_size(fixtureCdFile("ordaxis3/citydata/" + dat)) / 52;
		ASSERT_EQ(cells.size(), 200000u) << map;
		// Each cell is two bytes, low byte first, so 07 00 means record 7 and 200000 bytes hold
		// 100000 cells. The size check above also makes sure that the read at i + 1 stays inside
		// the data.
		uint32_t highest = 0;
		for (size_t i = 0; i < cells.size(); i += 2)
			highest = std::max<uint32_t>(highest, cells[i] | (cells[i + 1] << 8));
		// Records are numbered from zero, so the highest number used has to be below the count,
		// not equal to it.
		EXPECT_LT(highest, records) << map;
		EXPECT_EQ(cells[0] | (cells[1] << 8), 7) << map;
	}
	// The scenery pictures: one frame per record.
	EXPECT_EQ(manifest().at("frames.ordaxis3/citydata/city"), manifest().at("scenery.citymap"));
	EXPECT_EQ(manifest().at("frames.ordaxis3/citydata/alien"), manifest().at("scenery.alienmap"));
	EXPECT_EQ(std::filesystem::file_size(fixtureCdFile("ordaxis3/citydata/city.tab")) / 4, 957u);
}

} // namespace Vantorel
