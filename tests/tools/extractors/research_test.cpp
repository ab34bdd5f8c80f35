/*
 * Extracts the research topics from the synthetic city executable and compares them with the
 * records and names in the manifest. Nearly all tests share one extraction, run by the first call
 * of extracted(), and read its state and log without changing them. Small helpers turn a record
 * number into its name, its identifier and its topic, and the manifest says which records hold the
 * special cases. The last test patches the bytes of an executable and runs an extraction of its
 * own.
 */
#include "game/state/city/research.h"
#include "game/state/gamestate.h"
#include "support/logcapture.h"
#include "support/synthetic_cd.h"
#include "tools/extractors/initialgamestateextractor.h"
#include "city_extraction.h"
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

const SyntheticCdManifest &manifest() { return fixtureManifest(); }


// One extraction of the research topics, shared by the tests, with its log.
const CityExtraction &extracted()
{
	// Runs once, on the first call. The result is released from its owner and kept until the
	// process ends, so references handed out by topic() stay valid in every test.
	static const CityExtraction *result =
	    runCityExtraction([](InitialGameStateExtractor &x, GameState &s, LogCapture &) { x.extractResearch(s); })
	        .release();
	return *result;
}

std::string name(int i) { return manifest().at("cityp.strtab.research_names." + std::to_string(i)); }
std::string id(int i) { return "RESEARCH_" + toIdString(name(i)); }
std::string field(int i, const std::string &f)
{
	return manifest().at("cityp.record.research_data." + std::to_string(i) + "." + f);
}
int edge(const std::string &which) { return std::stoi(manifest().at("cityp.research.edge." + which)); }
std::pair<int, int> pairOf(const std::string &key)
{
	// Reads two numbers parted by a blank, such as "4 9" for 4 and 9.
	std::istringstream in(manifest().at(key));
	int a = 0, b = 0;
	in >> a >> b;
	return {a, b};
}

const ResearchTopic &topic(int i)
{
	const auto &topics = extracted().state.research.topics;
	const auto it = topics.find(id(i));
	// Throwing makes the test fail with the missing identifier, where going on would dereference
	// the end of the map or a null topic.
	if (it == topics.end() || !it->second)
		throw std::runtime_error("no topic " + id(i));
	return *it->second;
}

// Gives the identifiers in the first dependency group. The caller has to know that the group
// exists, since front() on an empty list is undefined. A set is returned, so neither order nor
// repeats can be seen in it.
std::set<std::string> dependencyIds(const ResearchTopic &t)
{
	std::set<std::string> ids;
	for (const auto &ref : t.dependencies.research.front().topics)
		ids.insert(ref.id);
	return ids;
}

bool logged(LogLevel level, const std::string &text)
{
	for (const auto &r : extracted().log)
		if (r.level == level && r.text == text)
			return true;
	return false;
}

// Takes the number of records from the chunk entry for research_data, whose fifth field is the
// count, so the tests follow the size of the fixture.
int recordCount()
{
	std::string member, start, end, size, count;
	for (int c = 0; c < std::stoi(manifest().at("cityp.chunks")); c++)
	{
		std::istringstream fields(manifest().at("cityp.chunk." + std::to_string(c)));
		fields >> member >> start >> end >> size >> count;
		if (member == "research_data")
			return std::stoi(count);
	}
	throw std::runtime_error("no research_data chunk");
}

} // namespace

TEST(ResearchExtraction, EveryRecordGivesATopicWithTheRecordsFields)
{
	const int records = recordCount();
	// Each pair holds the numbers of an earlier and a later record whose names give the same
	// identifier. One topic is lost per pair, so 100 records would leave 98 topics.
	const auto collision = pairOf("cityp.research.collision.case");
	const auto punctuation = pairOf("cityp.research.collision.punctuation");
	// Two pairs of records meet in one identifier each.
	EXPECT_EQ(extracted().state.research.topics.size(), static_cast<size_t>(records - 2));
	EXPECT_FALSE(logged(LogLevel::Info, "Number of research"));
	for (int i = 0; i < records; i++)
	{
		// The identifier of the earlier record now leads to the topic of the later one, so
		// comparing it with the fields of the earlier record would fail.
		if (i == collision.first || i == punctuation.first)
			continue;
		SCOPED_TRACE(id(i));
		const ResearchTopic &t = topic(i);
		EXPECT_EQ(t.name, name(i));
		EXPECT_EQ(t.description, manifest().at("cityp.strtab.research_descriptions." + std::to_string(i)));
		EXPECT_EQ(std::to_string(t.man_hours), field(i, "manHours"));
		EXPECT_EQ(t.man_hours_progress, 0u);
		EXPECT_EQ(std::to_string(t.score), field(i, "score"));
		EXPECT_TRUE(t.codexium_entry.id.empty());
		const int group = std::stoi(field(i, "researchGroup"));
		// Group 1 is Physics and every other value counts as BioChem. The lab size below works
		// alike: 1 is Large, anything else Small.
		EXPECT_EQ(t.type, group == 1 ? ResearchTopic::Type::Physics : ResearchTopic::Type::BioChem);
		const int lab = std::stoi(field(i, "labSize"));
		EXPECT_EQ(t.required_lab_size, lab == 1 ? ResearchTopic::LabSize::Large : ResearchTopic::LabSize::Small);
		// Untouched members keep their defaults.
		EXPECT_EQ(t.order, 0u);
		EXPECT_EQ(t.cost, 0);
		EXPECT_FALSE(t.started);
		EXPECT_FALSE(t.hidden);
		EXPECT_TRUE(t.itemId.empty());
		EXPECT_FALSE(t.picture);
		EXPECT_TRUE(t.dependencies.items.agentItemsRequired.empty());

		ASSERT_EQ(t.dependencies.research.size(), 1u);
		EXPECT_EQ(t.dependencies.research.front().type, ResearchDependency::Type::All);
		std::set<std::string> expected;
		std::istringstream slots(field(i, "dependencies"));
		// At most three slots are read, and 0xFFFF marks an empty one. Slots of 5, 65535 and 7
		// therefore lead to the identifiers of topics 5 and 7.
		for (int s = 0, v = 0; s < 3 && slots >> v; s++)
			if (v != 0xFFFF)
				expected.insert(id(v));
		EXPECT_EQ(dependencyIds(t), expected);
	}
}

TEST(ResearchExtraction, DependencyEdgeCases)
{
	const ResearchTopic &none = topic(edge("no_dependency"));
	ASSERT_EQ(none.dependencies.research.size(), 1u);
	EXPECT_EQ(none.dependencies.research.front().type, ResearchDependency::Type::All);
	// A topic with all slots empty still has one group of type All, just with nothing in it.
	EXPECT_TRUE(none.dependencies.research.front().topics.empty());

	// Two slots naming the same topic give one identifier, and a topic that names itself keeps
	// that reference.
	EXPECT_EQ(dependencyIds(topic(edge("duplicate_slot"))), (std::set<std::string>{id(7)}));
	EXPECT_EQ(dependencyIds(topic(edge("self_dependency"))), (std::set<std::string>{id(edge("self_dependency"))}));
	EXPECT_EQ(dependencyIds(topic(edge("last_slot"))), (std::set<std::string>{id(12)}));
}

TEST(ResearchExtraction, UnexpectedValuesAreReportedAndTakeTheDefault)
{
	const int group = edge("group_2");
	EXPECT_EQ(topic(group).type, ResearchTopic::Type::BioChem);
	// The message shows the value with two digits, and the extraction goes on with the default
	// type.
	EXPECT_TRUE(logged(LogLevel::Error, "Unexpected researchGroup 02 for research item " + id(group)));

	const int lab = edge("lab_size_2");
	EXPECT_EQ(topic(lab).required_lab_size, ResearchTopic::LabSize::Small);
	EXPECT_TRUE(logged(LogLevel::Error, "Unexpected labSize 02 for research item " + id(lab)));

	const int score = edge("score_ffff");
	EXPECT_EQ(field(score, "score"), "65535");
	// In a score 65535 is an ordinary number. It has the bits that mean an empty dependency slot,
	// but must not be treated as one.
	EXPECT_EQ(topic(score).score, 65535u);
}

TEST(ResearchExtraction, NamesThatMeetInOneIdentifierAreReportedAndTheLaterIsKept)
{
	for (const char *kind : {"case", "punctuation"})
	{
		const auto [earlier, later] = pairOf(std::string("cityp.research.collision.") + kind);
		SCOPED_TRACE(kind);
		// The case is only worth testing if the two names really meet, so this is checked before
		// anything is looked up.
		ASSERT_EQ(id(earlier), id(later));
		EXPECT_EQ(topic(later).name, name(later));
		EXPECT_TRUE(logged(LogLevel::Error, "Multiple research topics with ID \"" + id(later) + "\""));
	}
}

TEST(ResearchExtraction, ANameOfHighBytesGivesOneUnderscorePerByte)
{
	const int i = std::stoi(manifest().at("cityp.research.high_bytes"));
	const std::string n = name(i);
	std::string canonical;
	// The bytes are taken as unsigned because a plain char may be signed, and then no byte would
	// compare as 0x80 or more. The bytes 41 E9 20 42 give A__B: one underscore for the high byte
	// and one for the blank.
	for (unsigned char c : n)
		canonical += c >= 0x80 || c == ' ' ? '_' : static_cast<char>(c);
	const auto &topics = extracted().state.research.topics;
	EXPECT_NE(topics.find("RESEARCH_" + canonical), topics.end()) << canonical;
}

} // namespace Vantorel

namespace Vantorel
{

TEST(ResearchExtraction, ADependencyPastTheNameTableIsReportedAndLeftOut)
{
	SyntheticCdManifest m;
	auto bytes = syntheticCityExecutable(true, m);
	uint32_t start = 0;
	for (const auto &t : cityTables())
		if (t.member == "research_data")
			start = t.start;
	// The start stays zero if the table is not found, and the writes below would then hit the
	// beginning of the file.
	ASSERT_NE(start, 0u);
	// Record 0 depends on entry 0x1234 and on topic 1.
	bytes[start + 12] = 0x34, bytes[start + 13] = 0x12;
	// Slots are two bytes, low byte first, and the first begins 12 bytes into the record. The
	// bytes 34 12 are thus 0x1234, the 4660 of the expected message. The third slot is left as it
	// was.
	bytes[start + 14] = 1, bytes[start + 15] = 0;
	std::istringstream in(std::string(bytes.begin(), bytes.end()));
	LogCapture log;
	// The extractor is given no tactical executable, as research is read from the city one alone.
	InitialGameStateExtractor extractor(std::make_unique<CITYP>(in, "cityp.exe"), nullptr);
	GameState state;
	extractor.extractResearch(state);
	const std::string first = "RESEARCH_" + toIdString(m.at("cityp.strtab.research_names.0"));
	const std::string second = "RESEARCH_" + toIdString(m.at("cityp.strtab.research_names.1"));
	ASSERT_TRUE(state.research.topics.count(first));
	std::set<std::string> ids;
	for (const auto &ref : state.research.topics.at(first)->dependencies.research.front().topics)
		ids.insert(ref.id);
	EXPECT_EQ(ids, (std::set<std::string>{second}));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Unexpected dependency 4660 for research item " + first));
	// A topic with nothing after the prefix would mean that the bad number had been turned into an
	// identifier made from an empty name.
	EXPECT_FALSE(state.research.topics.count("RESEARCH_"));
}

} // namespace Vantorel
