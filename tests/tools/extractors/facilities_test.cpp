/*
 * Runs extractFacilities and extractBaseLayouts on a synthetic CD and compares the resulting state
 * with the values its manifest lists. The extraction happens once, on first use, and its state,
 * log and image requests are shared by the tests, which only read them and so need no particular
 * order. The helpers turn a table index into the expected name, id or record field, or fetch the
 * extracted object under that id and throw when it is absent. Odd inputs are found through the
 * manifest's "edge" entries, which name the index that carries each special case.
 */
#include "framework/image.h"
#include "game/state/city/base.h"
#include "game/state/city/facility.h"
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

// One extraction of the facility types and the base layouts, shared by the tests, with its
// log and the images asked for.
const CityExtraction &extracted()
{
	// The static is set on the first call and its owner released without a later delete, so
	// references handed to the tests stay valid until the process ends.
	static const CityExtraction *result = runCityExtraction([](InitialGameStateExtractor &x, GameState &s, LogCapture &) {
		                                      x.extractFacilities(s);
		                                      x.extractBaseLayouts(s);
	                                      }).release();
	return *result;
}

std::string facilityName(int i) { return manifest().at("cityp.strtab.facility_names." + std::to_string(i)); }
// The id is derived from the manifest's name, so a lookup by it also fails if the extractor builds
// its key differently.
std::string facilityId(int i) { return "FACILITYTYPE_" + toIdString(facilityName(i)); }
int field(int f, const std::string &name)
{
	// stoi throws on text that is not a number, so a malformed record fails the test instead of
	// comparing as 0.
	return std::stoi(manifest().at("cityp.record.facility_data." + std::to_string(f) + "." + name));
}

const FacilityType &facility(int i)
{
	const auto &types = extracted().state.facility_types;
	const auto it = types.find(facilityId(i));
	// A key with an empty pointer counts as missing too. Throwing lets callers use the reference
	// unchecked, and the test framework reports the exception as a failure of the running test.
	if (it == types.end() || !it->second)
		throw std::runtime_error("no facility type " + facilityId(i));
	return *it->second;
}

// Layouts are keyed by their plain number, such as BASELAYOUT_11, not by a name from the string
// table.
const BaseLayout &layout(int a)
{
	const auto &layouts = extracted().state.base_layouts;
	const auto it = layouts.find("BASELAYOUT_" + std::to_string(a));
	if (it == layouts.end() || !it->second)
		throw std::runtime_error("no base layout " + std::to_string(a));
	return *it->second;
}

// The rectangles in stored order, as the manifest writes them ("x0 y0 x1 y1;...").
std::string corridorText(const BaseLayout &l)
{
	std::string text;
	for (const auto &r : l.baseCorridors)
	{
		// The separator goes before each rectangle but the first, so two of them read "0 0 2 1;0 1
		// 1 2" and an empty set gives an empty text.
		if (!text.empty())
			text += ";";
		text += std::to_string(r.p0.x) + " " + std::to_string(r.p0.y) + " " + std::to_string(r.p1.x) + " " +
		        std::to_string(r.p1.y);
	}
	return text;
}

// Reading stops at the first token that is not an integer, which gives a shorter list without an
// error. Callers therefore assert the size before they index.
std::vector<int> numbers(const std::string &text)
{
	std::istringstream in(text);
	std::vector<int> out;
	for (int v = 0; in >> v;)
		out.push_back(v);
	return out;
}

int errorsWith(const std::string &text)
{
	// The whole text has to match, and each matching record adds 1, so a message logged twice is
	// told apart from one logged once.
	int n = 0;
	for (const auto &r : extracted().log)
		n += r.level == LogLevel::Error && r.text == text;
	return n;
}

int facilityNameCount() { return std::stoi(manifest().at("cityp.strtab.facility_names.count")); }

} // namespace

TEST(FacilityExtraction, EveryNamedFacilityFromTheThirdOnGetsItsRecord)
{
	const int names = facilityNameCount();
	// Keeps names - 2 positive before the cast to size_t, where a negative value would wrap to a
	// huge count.
	ASSERT_GT(names, 2);
	// Together with the loop below this rules out extra types, and also two names falling together
	// under one id, which would leave the map smaller.
	EXPECT_EQ(extracted().state.facility_types.size(), static_cast<size_t>(names - 2));
	EXPECT_EQ(extracted().state.facility_types.count(facilityId(0)), 0u);
	EXPECT_EQ(extracted().state.facility_types.count(facilityId(1)), 0u);
	for (int i = 2; i < names; i++)
	{
		SCOPED_TRACE(facilityId(i));
		const FacilityType &f = facility(i);
		EXPECT_EQ(f.name, facilityName(i));
		EXPECT_EQ(f.buildCost, field(i, "cost"));
		EXPECT_EQ(f.buildTime, field(i, "build_time"));
		EXPECT_EQ(f.weeklyCost, field(i, "maint"));
		EXPECT_EQ(f.size, field(i, "size"));
		EXPECT_EQ(f.sector, i + 29);
		ASSERT_TRUE(f.sprite);
		EXPECT_EQ(f.sprite->path, "PCK:ordaxis3/citydata/base.pck:ordaxis3/citydata/base.tab:" +
		                              std::to_string(field(i, "image_offset")) + ":ordaxis3/citydata/base.pcx");
		// The members the tables do not feed keep their defaults.
		EXPECT_FALSE(f.fixed);
		EXPECT_EQ(f.capacityType, FacilityType::Capacity::Nothing);
		EXPECT_TRUE(f.codexium_entry.id.empty());
		EXPECT_TRUE(f.dependency.topics.empty());
	}
	// A literal check beside the computed one: index 2 gives 2 + 29 = 31.
	EXPECT_EQ(facility(2).sector, 31);
	for (const auto &[path, lazy] : extracted().data.images)
		EXPECT_FALSE(lazy) << path;
}

TEST(FacilityExtraction, CapacityOneStandsForTwelveAndOtherAmountsAreKept)
{
	struct Case
	{
		const char *edge;
		int expected;
	};
	const Case cases[] = {{"capacity_1", 12}, {"capacity_0", 0}, {"capacity_2", 2}};
	for (const auto &c : cases)
	{
		// The edge entry holds the index of a facility whose record has that amount, not the
		// amount itself.
		const int i = std::stoi(manifest().at(std::string("cityp.facility.edge.") + c.edge));
		SCOPED_TRACE(c.edge);
		EXPECT_EQ(facility(i).capacityAmount, c.expected);
	}
	// The facility right after the capacity_2 one serves as the ordinary case. Its record must not
	// hold 1, because the raw value is expected back unchanged.
	const int plain = std::stoi(manifest().at("cityp.facility.edge.capacity_2")) + 1;
	EXPECT_EQ(facility(plain).capacityAmount, field(plain, "capacity"));
	// The log shows the amount as read.
	const int one = std::stoi(manifest().at("cityp.facility.edge.capacity_1"));
	bool logged = false;
	// rfind with position 0 matches only at the start of the text, and the colon after the number
	// keeps facility 3 from matching a line for facility 31.
	for (const auto &r : extracted().log)
		logged |= r.level == LogLevel::Info && r.text.rfind("Facility " + std::to_string(one) + ": ", 0) == 0 &&
		          r.text.find(" capacity 1") != std::string::npos;
	EXPECT_TRUE(logged);
}

TEST(BaseLayoutExtraction, EveryRecordBecomesANumberedLayout)
{
	const auto &layouts = extracted().state.base_layouts;
	EXPECT_EQ(layouts.size(), 16u);
	for (int a = 0; a < 16; a++)
	{
		SCOPED_TRACE(a);
		const auto lift = numbers(manifest().at("cityp.base_layout." + std::to_string(a) + ".lift"));
		ASSERT_EQ(lift.size(), 2u);
		// This also runs for the layout without a lift, so the manifest needs a pair of numbers
		// for that one as well.
		EXPECT_EQ(layout(a).baseLift, (Vec2<int>{lift[0], lift[1]}));
		// Every layout with a lift holds its tile.
		if (a != std::stoi(manifest().at("cityp.base_layout.edge.no_lift")))
		{
			bool covered = false;
			// Rectangles include p0 and exclude p1: "2 1 4 2" holds the tiles x = 2 and x = 3 of
			// row 1, but not x = 4.
			for (const auto &r : layout(a).baseCorridors)
				covered |= r.p0.x <= lift[0] && lift[0] < r.p1.x && r.p0.y <= lift[1] && lift[1] < r.p1.y;
			EXPECT_TRUE(covered);
		}
	}
}

TEST(BaseLayoutExtraction, CorridorsMergeInWidthHeightPositionOrder)
{
	// A full row, a 2 x 2 block, three tiles that could join two ways, no tiles at all and
	// two lone tiles; each with the rectangles it ends as, in stored order.
	for (int a = 11; a <= 15; a++)
	{
		SCOPED_TRACE(a);
		EXPECT_EQ(corridorText(layout(a)), manifest().at("cityp.base_layout." + std::to_string(a) + ".corridors"));
	}
	// The ring layouts end as rectangles that cover every tile once: no tile is lost or
	// counted twice by the merge.
	for (int a = 0; a < 11; a++)
	{
		SCOPED_TRACE(a);
		int area = 0;
		// As p1 is exclusive, the plain differences are the sides: "0 0 2 3" adds 2 * 3 = 6.
		for (const auto &r : layout(a).baseCorridors)
			area += (r.p1.x - r.p0.x) * (r.p1.y - r.p0.y);
		EXPECT_EQ(area, 28);
		const auto &set = layout(a).baseCorridors;
		// Neighbours in stored order must not get narrower. Equal widths pass, so the order by
		// height and position is left to the exact texts above. Testing for end() before std::next
		// keeps an empty set from being stepped past its end.
		for (auto it = set.begin(); it != set.end() && std::next(it) != set.end(); ++it)
			EXPECT_LE(it->p1.x - it->p0.x, std::next(it)->p1.x - std::next(it)->p0.x);
	}
}

TEST(BaseLayoutExtraction, OddGridsAreReportedAndKeptWithWhatWasUnderstood)
{
	const std::string noLift = "BASELAYOUT_" + manifest().at("cityp.base_layout.edge.no_lift");
	EXPECT_EQ(errorsWith("No lift found in base " + noLift), 1);
	EXPECT_TRUE(layout(std::stoi(manifest().at("cityp.base_layout.edge.no_lift"))).baseCorridors.empty());

	const auto bad = numbers(manifest().at("cityp.base_layout.edge.bad_module"));
	ASSERT_EQ(bad.size(), 4u);
	// The entry lists layout, x, y and module id, while the message starts with the id: "3 4 5 99"
	// would give id 99 at {4,5} in BASELAYOUT_3.
	EXPECT_EQ(errorsWith("Unexpected module id " + std::to_string(bad[3]) + " at {" + std::to_string(bad[1]) + "," +
	                     std::to_string(bad[2]) + "} in base BASELAYOUT_" + std::to_string(bad[0])),
	          1);
	const auto lift = numbers(manifest().at("cityp.base_layout.edge.repeated_lift"));
	ASSERT_EQ(lift.size(), 3u);
	// Row first in this message.
	EXPECT_EQ(errorsWith("Unexpected repeated lift at position {" + std::to_string(lift[2]) + "," +
	                     std::to_string(lift[1]) + "} in base BASELAYOUT_" + std::to_string(lift[0])),
	          1);
	// The log covers both the facilities and the layouts, so the total of three means that neither
	// reported anything beyond the cases above.
	int errors = 0;
	for (const auto &r : extracted().log)
		errors += r.level == LogLevel::Error;
	EXPECT_EQ(errors, 3);
}

} // namespace Vantorel
