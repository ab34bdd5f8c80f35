/*
 * Checks StateRef, which stores an identifier and looks up its object on first use, and the
 * StateObject lookups behind it. Lookups go through the global testItemHolder, which the fixture
 * points at its own map for the length of each test. Misses are remembered across the whole
 * program, not per test, so a test that expects an Error needs an identifier no earlier test has
 * missed, and the test that fills this memory has to run last.
 */
#include "game/state/gamestate.h"
#include "game/state/stateobject.h"
#include "game/state/support/codec_test_classes.h"
#include "support/logcapture.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace Vantorel::TestSupport
{
namespace
{

class StateRefTest : public ::testing::Test
{
  protected:
	GameState state;
	StateRefMap<TestItem> items;
	LogCapture log;

	void SetUp() override
	{
		items["TESTITEM_A"] = std::make_shared<TestItem>();
		items["TESTITEM_B"] = std::make_shared<TestItem>();
		testItemHolder = &items;
	}
	// The map is destroyed with the fixture, so the global pointer must not outlive the test.
	void TearDown() override { testItemHolder = nullptr; }
};

TEST_F(StateRefTest, NullReferenceTestsFalseSilently)
{
	StateRef<TestItem> a, b;
	EXPECT_FALSE(a);
	EXPECT_EQ(a.operator->(), nullptr);
	EXPECT_EQ(a.getSp(), nullptr);
	EXPECT_TRUE(a == b);
	EXPECT_EQ(log.records().size(), 0u);
}

TEST_F(StateRefTest, ResolvesOnFirstUseAndKeepsTheObjectAlive)
{
	StateRef<TestItem> ref(&state, "TESTITEM_A");
	// obj is the cached object and is filled by the first use, not by the constructor.
	EXPECT_EQ(ref.obj, nullptr) << "construction does not look up";
	ASSERT_TRUE(ref);
	const std::shared_ptr<TestItem> resolved = ref.getSp();
	EXPECT_EQ(resolved, items["TESTITEM_A"]);
	std::weak_ptr<TestItem> watch = resolved;
	// From here a new lookup would miss and log an Error. The empty log at the end shows that the
	// cached object is used.
	items.erase("TESTITEM_A");
	EXPECT_TRUE(ref) << "a resolved reference stays resolved";
	EXPECT_FALSE(watch.expired());
	EXPECT_EQ(ref->weight, 0);
	EXPECT_TRUE(ref == resolved);
	EXPECT_EQ(log.records().size(), 0u);
}

TEST_F(StateRefTest, WrongPrefixWarnsThenLooksUpTheWholeIdentifier)
{
	// A wrong prefix is only a warning. The lookup still runs with the whole identifier, hence two
	// records in this order.
	StateRef<TestItem> ref(&state, "AGENT_1");
	EXPECT_FALSE(ref);
	EXPECT_TRUE(log.containsInOrder(
	    {{LogLevel::Warning, "TestItem object has invalid prefix - expected \"TESTITEM_\" ID \"AGENT_1\""},
	     {LogLevel::Error, "No TestItem object matching ID \"AGENT_1\" found"}}));
	EXPECT_EQ(log.count(LogLevel::Error), 1u) << "one Error for the miss";

	items["AGENT_1"] = std::make_shared<TestItem>();
	log.clear();
	StateRef<TestItem> other(&state, "AGENT_1");
	EXPECT_TRUE(other) << "the other map's identifier resolves when this map holds it";
	// The second reference warns again: the limit of one record per identifier holds for the
	// Error, not for the prefix warning.
	EXPECT_EQ(log.count(LogLevel::Warning), 1u);
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(StateRefTest, IdentifierShorterThanThePrefixFailsThePrefixTest)
{
	// The identifier has 4 characters and the prefix 9, so the comparison must cope with running
	// out of text.
	StateRef<TestItem> ref(&state, "TEST");
	EXPECT_FALSE(ref);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "invalid prefix"));
}

// An Error reaches the player: a missing identifier is logged once, on the first miss, whatever
// the reference or the lookup that misses it; each use still finds nothing.
TEST_F(StateRefTest, AMissingIdentifierIsLoggedOnceForAllItsUses)
{
	// Five uses miss here, through two references and a direct lookup. The reference comes first,
	// so its wording is the one logged.
	StateRef<TestItem> ref(&state, "TESTITEM_MISSING");
	EXPECT_FALSE(ref);
	EXPECT_FALSE(ref);
	EXPECT_EQ(ref.getSp(), nullptr);
	StateRef<TestItem> again(&state, "TESTITEM_MISSING");
	EXPECT_FALSE(again);
	EXPECT_EQ(StateObject<TestItem>::get(state, "TESTITEM_MISSING"), nullptr);
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "No TestItem object matching ID \"TESTITEM_MISSING\" found"));

	// Another missing identifier has its own Error; a direct lookup logs the type's message.
	log.clear();
	// The order is reversed here: the direct lookup misses first and logs its own wording, and the
	// reference then stays silent.
	EXPECT_EQ(StateObject<TestItem>::get(state, "TESTITEM_ABSENT"), nullptr);
	StateRef<TestItem> absent(&state, "TESTITEM_ABSENT");
	EXPECT_FALSE(absent);
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "No test item matching ID \"TESTITEM_ABSENT\""));

	// Found once it is there.
	items["TESTITEM_MISSING"] = std::make_shared<TestItem>();
	// A miss is not cached in the reference, so the same one that failed above now resolves.
	EXPECT_TRUE(ref);
}

// Many threads missing the same identifiers log each once.
TEST_F(StateRefTest, MissesFromManyThreadsAreLoggedOnceEach)
{
	std::vector<std::thread> threads;
	for (int t = 0; t < 8; t++)
		threads.emplace_back([this] {
			for (int i = 0; i < 50; i++)
			{
				// Eight threads with 50 lookups each make 400 misses, but i % 5 yields only five
				// identifiers, so five Errors are expected.
				StateRef<TestItem> ref(&state, "TESTITEM_THREADED_" + std::to_string(i % 5));
				EXPECT_FALSE(ref);
			}
		});
	for (auto &thread : threads)
		thread.join();
	EXPECT_EQ(log.count(LogLevel::Error), 5u);
}

TEST_F(StateRefTest, ComparisonsUseIdentifiersOnly)
{
	GameState other;
	StateRef<TestItem> a(&state, "TESTITEM_A");
	StateRef<TestItem> b(&other, "TESTITEM_A");
	// Resolving a alone leaves one reference with a cached object and the other without, besides
	// their different states.
	ASSERT_TRUE(a);
	EXPECT_TRUE(a == b) << "states and caches take no part";
	EXPECT_FALSE(a != b);
	EXPECT_TRUE(StateRef<TestItem>(&state, "TESTITEM_A") < StateRef<TestItem>(&state, "TESTITEM_B"));
	EXPECT_EQ(b.obj, nullptr) << "comparing does not resolve";
}

TEST_F(StateRefTest, ConstructionFromAnObjectTakesItsIdentifier)
{
	StateRef<TestItem> fromMap(&state, items["TESTITEM_B"]);
	EXPECT_EQ(fromMap.id, "TESTITEM_B");

	StateRef<TestItem> fromNull(&state, std::shared_ptr<TestItem>());
	EXPECT_TRUE(fromNull.id.empty());
	EXPECT_FALSE(fromNull);

	// The search by pointer fails and logs an Error, so the identifier stays empty, but the object
	// itself is kept.
	auto stray = std::make_shared<TestItem>();
	StateRef<TestItem> fromStray(&state, stray);
	EXPECT_TRUE(fromStray.id.empty());
	EXPECT_TRUE(fromStray) << "an object outside its map has no identifier but is cached";
	EXPECT_TRUE(log.contains(LogLevel::Error, "No test item matching pointer "));
}

TEST_F(StateRefTest, AssignmentAndClearDropTheCache)
{
	StateRef<TestItem> ref(&state, "TESTITEM_A");
	ASSERT_TRUE(ref);
	// Assigning an identifier must drop the cached object, or the reference would still return A
	// under the name of B. The state is kept so that the new identifier can be looked up.
	ref = UString("TESTITEM_B");
	EXPECT_EQ(ref.obj, nullptr);
	EXPECT_EQ(ref.state, &state);
	EXPECT_EQ(ref.getSp(), items["TESTITEM_B"]);
	ref.clear();
	EXPECT_TRUE(ref.id.empty());
	EXPECT_EQ(ref.obj, nullptr);
	EXPECT_EQ(ref.state, &state);
}

TEST_F(StateRefTest, LookupWithoutAMapOrStateFailsCleanly)
{
	testItemHolder = nullptr;
	EXPECT_EQ(StateObject<TestItem>::get(state, "TESTITEM_A"), nullptr);
	EXPECT_TRUE(log.contains(LogLevel::Error, "No test item matching ID \"TESTITEM_A\""));
	// This uses another identifier because the miss of TESTITEM_A is already reported and would
	// not be logged again.
	StateRef<TestItem> stateless(nullptr, "TESTITEM_B");
	EXPECT_FALSE(stateless) << "a reference without a state resolves to nothing";
	EXPECT_TRUE(log.contains(LogLevel::Error, "No TestItem object matching ID \"TESTITEM_B\" found"));
}

TEST_F(StateRefTest, ClassFunctionsComeFromTheTraits)
{
	EXPECT_EQ(StateObject<TestItem>::getPrefix(), "TESTITEM_");
	EXPECT_EQ(StateObject<TestItem>::getTypeName(), "TestItem");
	// Equal addresses show that each call returns the same string, not a new one.
	EXPECT_EQ(&StateObject<TestItem>::getPrefix(), &StateObject<TestItem>::getPrefix()) << "built once";
	EXPECT_EQ(StateObject<TestItem>::getId(state, items["TESTITEM_A"]), "TESTITEM_A");
}

TEST_F(StateRefTest, GeneratedIdentifiersCountPerPrefix)
{
	EXPECT_EQ(StateObject<TestItem>::generateObjectID(state), "TESTITEM_0");
	EXPECT_EQ(StateObject<TestItem>::generateObjectID(state), "TESTITEM_1");
	// The counter belongs to the state, so a second state starts at 0 again.
	GameState other;
	EXPECT_EQ(StateObject<TestItem>::generateObjectID(other), "TESTITEM_0");
}

// Last in this program: it fills the remembered misses. Past the bound one Error says so, and
// nothing more is logged for new identifiers.
TEST_F(StateRefTest, RememberedMissesAreBounded)
{
	// Ten identifiers beyond the bound make sure it is crossed, and using each reference twice
	// shows that repeats add no Error.
	for (size_t i = 0; i < maxReportedLookupMisses + 10; i++)
	{
		StateRef<TestItem> ref(&state, "TESTITEM_BOUND_" + std::to_string(i));
		EXPECT_FALSE(ref);
		EXPECT_FALSE(ref);
	}
	// Earlier tests may have used up part of the bound, so only an upper limit can be checked. The
	// extra one is the notice that logging stops.
	EXPECT_LE(log.count(LogLevel::Error), maxReportedLookupMisses + 1);
	const auto records = log.records();
	EXPECT_EQ(std::count_if(records.begin(), records.end(),
	                        [](const LogCapture::Record &r) {
		                        return r.text.find("further misses are not logged") != std::string::npos;
	                        }),
	          1);
	log.clear();
	// Past the bound a new identifier still resolves to nothing, but without an Error.
	StateRef<TestItem> late(&state, "TESTITEM_LATE");
	EXPECT_FALSE(late);
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

} // namespace
} // namespace Vantorel::TestSupport
