/*
 * Checks how lists, vectors, sets, maps and maps of shared game objects are read from and written
 * to XML as differences against a reference value. Reading works on the value already held:
 * entries add to it or patch it, and op="delete" on the container empties it before its entries
 * apply. Writing takes the object and the reference, and the tests compare the resulting text
 * exactly. Most tests go through the fixture's read and write helpers; those that depend on the
 * archive layout call a codec on an archive node. The section-map tests at the end spread one map
 * over an index document and one document per object.
 */
#include "game/state/support/codec_fixture.h"
#include "game/state/support/codec_test_classes.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{
namespace
{

using SequenceCodecs = CodecTest;
using MapCodecs = CodecTest;
using ObjectMapCodecs = CodecTest;

// Each call gives a new object at its own address, so two maps built with equal arguments are
// equal by content only.
std::shared_ptr<TestItem> item(int weight, const UString &label = "")
{
	auto object = std::make_shared<TestItem>();
	object->weight = weight;
	object->label = label;
	return object;
}

TEST_F(SequenceCodecs, ListEntriesAppendUnlessTheListIsMarkedForDeletion)
{
	struct Case
	{
		std::string document;
		std::list<int> expected;
	};
	// Every case starts from {1, 2, 3}. An empty entry appends the default 0, elements with other
	// names are skipped, and op on a single entry has no effect on a list, so its 4 is still
	// appended.
	const std::vector<Case> cases = {
	    {"<l><entry>4</entry><entry>5</entry></l>", {1, 2, 3, 4, 5}},
	    {"<l op=\"delete\"><entry>4</entry><entry>5</entry></l>", {4, 5}},
	    {"<l op=\"delete\"/>", {}},
	    {"<l><entry op=\"delete\">4</entry></l>", {1, 2, 3, 4}},
	    {"<l><entry>4</entry><other>9</other><entry/></l>", {1, 2, 3, 4, 0}},
	    {"<l>text is ignored</l>", {1, 2, 3}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.document);
		// Reading changes the list in place, so each case needs a fresh one.
		std::list<int> values = {1, 2, 3};
		read(c.document, values);
		EXPECT_EQ(values, c.expected);
	}
}

TEST_F(SequenceCodecs, VectorSizeHintOnlyReserves)
{
	std::vector<int> values;
	// The hint stands after the entries, where the writer puts it too. It raises the capacity but
	// adds no element.
	read("<v><entry>1</entry><entry>2</entry><sizeHint>1000</sizeHint></v>", values);
	EXPECT_EQ(values, (std::vector<int>{1, 2}));
	EXPECT_GE(values.capacity(), 1000u);

	std::vector<int> hundred(100, 7);
	// The hint of 5 is below the capacity already there and must not shrink it. The hundred sevens
	// go because of op="delete", not because of the hint.
	read("<v op=\"delete\"><sizeHint>5</sizeHint><entry>1</entry></v>", hundred);
	EXPECT_EQ(hundred, (std::vector<int>{1}));
	EXPECT_GE(hundred.capacity(), 100u) << "emptying keeps the capacity";

	std::vector<int> noHint;
	read("<v><sizeHint>0</sizeHint><entry>1</entry></v>", noHint);
	// How a vector grows is up to the standard library, so this only shows that nothing near the
	// earlier 1000 was reserved.
	EXPECT_LT(noHint.capacity(), 1000u);
}

TEST_F(SequenceCodecs, HostileSizeHintReservesAtMostTheLimit)
{
	// The first two hints are the largest unsigned and signed 64-bit values. The third is 2 to the
	// power 32, which becomes 0 if it is cut to 32 bits. Reserving any of them literally would
	// throw or exhaust memory.
	for (const std::string hint : {"18446744073709551615", "9223372036854775807", "4294967296"})
	{
		SCOPED_TRACE(hint);
		std::vector<TestPoint> values;
		EXPECT_NO_THROW(read("<v><sizeHint>" + hint + "</sizeHint><entry><x>1</x></entry></v>", values));
		// The entry after the hint must still be read, so limiting the reservation may not end the
		// read of the vector.
		ASSERT_EQ(values.size(), 1u);
		EXPECT_LE(values.capacity(), maxSizeHintReserve + 1);
	}
}

TEST_F(SequenceCodecs, SetEntriesInsertOrEraseAndCollapseDuplicates)
{
	std::set<Vec3<int>> cells;
	read("<s><entry><x>1</x><y>2</y><z>3</z></entry><entry><x>1</x><y>2</y><z>3</z></entry></s>", cells);
	EXPECT_EQ(cells.size(), 1u);
	// The second deletion gives x alone, so it names the cell (9, 0, 0). That cell is not in the
	// set, and erasing an absent element does nothing.
	read("<s><entry op=\"delete\"><x>1</x><y>2</y><z>3</z></entry><entry op=\"delete\"><x>9</x></entry></s>", cells);
	EXPECT_TRUE(cells.empty());

	std::set<TestShade> shades = {TestShade::Red};
	read("<s><entry>Blue</entry><entry op=\"delete\">Red</entry></s>", shades);
	EXPECT_EQ(shades, (std::set<TestShade>{TestShade::Blue}));

	// The set starts with one default point. The first entry adds a second object, and the
	// deletion entry builds a third one whose address matches neither, which leaves two.
	std::set<std::shared_ptr<TestPoint>> points = {std::make_shared<TestPoint>()};
	read("<s><entry><x>1</x></entry><entry op=\"delete\"><x>1</x></entry></s>", points);
	EXPECT_EQ(points.size(), 2u) << "shared objects are told apart by address: a deletion never matches";
}

TEST_F(SequenceCodecs, PairWithoutSecondStopsTheRead)
{
	// A list appends the element first and then reads into it. The pair for TESTITEM_B is
	// therefore present although its second is missing, and the entry for TESTITEM_C is never
	// reached.
	std::list<std::pair<StateRef<TestItem>, int>> pairs;
	EXPECT_THROW(read("<l><entry><first>TESTITEM_A</first><second>1</second></entry>"
	                  "<entry><first>TESTITEM_B</first></entry><entry><first>TESTITEM_C</first><second>3</second></entry></l>",
	                  pairs),
	             SerializationException);
	ASSERT_EQ(pairs.size(), 2u) << "the entry being read stays in a list";
	EXPECT_EQ(pairs.back().first.id, "TESTITEM_B");

	// A set orders its elements by value, so an element has to be complete before it is inserted.
	// A failure halfway leaves the set as it was.
	std::set<std::pair<StateRef<TestItem>, int>> pairSet;
	try
	{
		read("<s><entry><second>1</second></entry></s>", pairSet);
		ADD_FAILURE() << "no exception";
	}
	catch (const SerializationException &e)
	{
		EXPECT_EQ(std::string(e.what()), "Missing node \"first\" s.xml:/s/entry");
	}
	EXPECT_TRUE(pairSet.empty()) << "a set drops the element being read";

	// Only an absent child is an error. An empty first or second element counts as present and
	// gives the default, here 0.
	std::list<std::pair<int, int>> defaults;
	read("<l><entry><first/><second/></entry></l>", defaults);
	EXPECT_EQ(defaults, (std::list<std::pair<int, int>>{{0, 0}}));
}

TEST_F(SequenceCodecs, SequencesAreWrittenWholeWithDeletionWhenTheReferenceHoldsAnything)
{
	// A sequence has no per-element difference. The content of the reference decides only whether
	// op="delete" is needed, so that reading over the reference does not append to its 9.
	EXPECT_EQ(write(std::list<int>{1, 2, 3}, std::list<int>{9}),
	          "<v op=\"delete\"><entry>1</entry><entry>2</entry><entry>3</entry></v>");
	EXPECT_EQ(write(std::list<int>{1, 2, 3}, std::list<int>{}), "<v><entry>1</entry><entry>2</entry><entry>3</entry></v>");
	EXPECT_EQ(write(std::list<int>{}, std::list<int>{}), "<v/>");
	// Vectors also write their element count as sizeHint, even when it is 0, while an empty list
	// gives a bare element.
	EXPECT_EQ(write(std::vector<int>{}, std::vector<int>{}), "<v><sizeHint>0</sizeHint></v>");
	EXPECT_EQ(write(std::vector<int>{}, std::vector<int>{1}), "<v op=\"delete\"><sizeHint>0</sizeHint></v>");
	// Equal sets are still written in full: the sequence codec does not leave out unchanged
	// content, unlike the map codec further down.
	EXPECT_EQ(write(std::set<int>{1, 2}, std::set<int>{1, 2}), "<v op=\"delete\"><entry>1</entry><entry>2</entry></v>");

	// Entries carry only the members that differ from a default object, so a default point and a
	// null pointer both give an empty entry. Only the x of 4 shows up in the third.
	std::vector<std::shared_ptr<TestPoint>> points = {std::make_shared<TestPoint>(), nullptr, std::make_shared<TestPoint>()};
	points[2]->x = 4;
	EXPECT_EQ(write(points), "<v><entry/><entry/><entry><x>4</x></entry><sizeHint>3</sizeHint></v>");

	std::list<std::list<StateRef<TestItem>>> lists = {{StateRef<TestItem>(nullptr, "TESTITEM_A"), StateRef<TestItem>()}};
	// The reference holds one inner list that is itself empty. That is enough to make the outer
	// list non-empty, so the marker is written.
	EXPECT_EQ(write(lists, decltype(lists){{}}),
	          "<v op=\"delete\"><entry><entry>TESTITEM_A</entry><entry/></entry></v>")
	    << "only the outer list is marked, an empty reference gives an empty entry";

	// The output follows the order of the set, x before y: (1, -1), (1, 5), (2, 0). A stable order
	// keeps the text comparable.
	std::set<Vec2<int>> cells = {{2, 0}, {1, 5}, {1, -1}};
	EXPECT_EQ(write(cells), "<v><entry><x>1</x><y>-1</y></entry><entry><x>1</x><y>5</y></entry>"
	                        "<entry><x>2</x><y>0</y></entry></v>");
}

TEST_F(SequenceCodecs, ListsCompareInOrder)
{
	EXPECT_FALSE(Codec<std::list<int>>::equal({1, 2}, {2, 1}));
	// A list that is only the beginning of the other is not equal, so the lengths have to be
	// compared as well.
	EXPECT_FALSE(Codec<std::list<int>>::equal({1}, {1, 1}));
	EXPECT_TRUE(Codec<std::vector<int>>::equal({1, 2}, {1, 2}));
}

TEST_F(SequenceCodecs, SetsOfSharedObjectsCompareTheirObjectsWhereverAllocated)
{
	// These sets are ordered by address, so walking both in step could pair different objects. The
	// loop fills a with 1, 2, 3 and b with 3, 2, 1 to make such a mismatch likely.
	std::set<std::shared_ptr<TestPoint>> a, b;
	for (int x : {1, 2, 3})
	{
		auto p = std::make_shared<TestPoint>();
		p->x = x;
		a.insert(p);
		auto q = std::make_shared<TestPoint>();
		q->x = 4 - x;
		b.insert(q);
	}
	EXPECT_TRUE((Codec<std::set<std::shared_ptr<TestPoint>>>::equal(a, b)));
	(*b.begin())->x = 9;
	// b.begin() is whichever object has the lowest address. No object in a has an x of 9, so the
	// result does not depend on which one was changed.
	EXPECT_FALSE((Codec<std::set<std::shared_ptr<TestPoint>>>::equal(a, b)));
}

TEST_F(MapCodecs, EntriesPatchEraseAndRebuildValues)
{
	struct Case
	{
		std::string name;
		std::string document;
		std::map<UString, TestPoint> expected;
	};
	auto point = [](int x, float y) {
		TestPoint p;
		p.x = x;
		p.y = y;
		return p;
	};
	// Every case starts from A = (1, 2). A value patches the members it names, so x = 5 gives (5,
	// 2); with op="delete" the element is built anew and the same value gives (5, 0). The op text
	// must match exactly: neither "Delete" nor "delete " with a trailing space deletes anything.
	const std::vector<Case> cases = {
	    {"key alone changes nothing", "<m><entry><key>A</key></entry><entry><key>N</key></entry></m>",
	     {{"A", point(1, 2)}}},
	    {"value patches the element", "<m><entry><key>A</key><value><x>5</x></value></entry></m>", {{"A", point(5, 2)}}},
	    {"value adds a default element", "<m><entry><key>N</key><value><y>3</y></value></entry></m>",
	     {{"A", point(1, 2)}, {"N", point(0, 3)}}},
	    {"deletion without value erases", "<m><entry op=\"delete\"><key>A</key></entry></m>", {}},
	    {"deletion of an absent key", "<m><entry op=\"delete\"><key>Z</key></entry></m>", {{"A", point(1, 2)}}},
	    {"deletion with value rebuilds", "<m><entry op=\"delete\"><key>A</key><value><x>5</x></value></entry></m>",
	     {{"A", point(5, 0)}}},
	    {"map deletion then entries", "<m op=\"delete\"><entry><key>B</key><value/></entry></m>", {{"B", point(0, 0)}}},
	    {"other case is no deletion", "<m op=\"Delete\"><entry op=\"delete \"><key>A</key></entry></m>",
	     {{"A", point(1, 2)}}},
	    {"second entry works on the first", "<m><entry><key>A</key><value><x>5</x></value></entry>"
	                                        "<entry><key>A</key><value><y>6</y></value></entry></m>",
	     {{"A", point(5, 6)}}},
	    {"empty key", "<m><entry><key/><value><x>1</x></value></entry></m>", {{"", point(1, 0)}, {"A", point(1, 2)}}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		std::map<UString, TestPoint> values = {{"A", point(1, 2)}};
		read(c.document, values);
		// Comparison goes through the codec's own equality, and a failure prints the map as a
		// document.
		EXPECT_TRUE((Codec<std::map<UString, TestPoint>>::equal(values, c.expected))) << write(values);
	}
}

TEST_F(MapCodecs, EntryWithoutKeyThrowsAfterTheEntriesBeforeIt)
{
	// Entries are applied one after another and a failure does not roll back. Key 1 is stored, the
	// second entry throws, and key 3 is never read. A caller that catches the exception holds a
	// partly updated map.
	std::map<int, int> values;
	try
	{
		read("<m><entry><key>1</key><value>10</value></entry><entry><value>20</value></entry>"
		     "<entry><key>3</key><value>30</value></entry></m>",
		     values);
		ADD_FAILURE() << "no exception";
	}
	catch (const SerializationException &e)
	{
		EXPECT_EQ(std::string(e.what()), "Missing node \"key\" m.xml:/m/entry/entry");
	}
	EXPECT_EQ(values, (std::map<int, int>{{1, 10}}));
}

TEST_F(MapCodecs, VectorKeysStartFromZero)
{
	std::map<Vec3<int>, int> values;
	// The key names x alone. The members left out must be 0, not leftover memory, or the entry
	// would land under an unpredictable key.
	read("<m><entry><key><x>1</x></key><value>4</value></entry></m>", values);
	ASSERT_EQ(values.size(), 1u);
	EXPECT_EQ(values.begin()->first, Vec3<int>(1, 0, 0));
}

TEST_F(MapCodecs, ReferenceKeysAreFoundByIdentifierAlone)
{
	// The held key has no state, yet the entry finds it by its identifier and changes 1 to 2.
	// Otherwise the map would end with two entries for one item.
	std::map<StateRef<TestItem>, float> weights = {{StateRef<TestItem>(nullptr, "TESTITEM_A"), 1.0f}};
	read("<m><entry><key>TESTITEM_A</key><value>2</value></entry></m>", weights);
	ASSERT_EQ(weights.size(), 1u);
	EXPECT_EQ(weights.begin()->second, 2.0f);
}

TEST_F(MapCodecs, WritesChangedAndNewKeysThenDeletions)
{
	// A is new and gets written, C is equal in both and is left out, and B exists only in the
	// reference and becomes a deletion. Deletions follow all written values.
	const std::map<UString, int> obj = {{"A", 5}, {"C", 7}};
	const std::map<UString, int> ref = {{"B", 9}, {"C", 7}};
	EXPECT_EQ(write(obj, ref),
	          "<v><entry><key>A</key><value>5</value></entry><entry op=\"delete\"><key>B</key></entry></v>");
	// Only an empty map against a non-empty reference uses the marker on the map itself, in place
	// of one deletion per key.
	EXPECT_EQ(write(std::map<UString, int>{}, ref), "<v op=\"delete\"/>");
	EXPECT_EQ(write(std::map<UString, int>{}, std::map<UString, int>{}), "<v/>");
	EXPECT_EQ(write(ref, ref), "<v/>");
	EXPECT_EQ(write(std::map<UString, int>{{"Z", 0}}, std::map<UString, int>{{"A", 1}}),
	          "<v><entry><key>Z</key><value>0</value></entry><entry op=\"delete\"><key>A</key></entry></v>")
	    << "no common key: entries and deletions, never a map-level marker";
	EXPECT_EQ(write(std::map<UString, int>{{"AB", 1}, {"A", 2}}), "<v><entry><key>A</key><value>2</value></entry>"
	                                                            "<entry><key>AB</key><value>1</value></entry></v>");
	// The empty key is an ordinary key; the reading cases above show that an empty key element
	// restores it.
	EXPECT_EQ(write(std::map<UString, int>{{"", 1}}), "<v><entry><key/><value>1</value></entry></v>");
}

TEST_F(MapCodecs, ValueDifferencesFollowTheValueShape)
{
	// NaN differs from itself, so the value counts as changed even against the same NaN and is
	// written again each time.
	const float nan = std::numeric_limits<float>::quiet_NaN();
	EXPECT_EQ(write(std::map<int, float>{{1, nan}}, std::map<int, float>{{1, nan}}),
	          "<v><entry><key>1</key><value>nan</value></entry></v>");

	using Lists = std::map<int, std::list<int>>;
	// A value is written against the reference's value under the same key, or against a default
	// when the key is new. The new list therefore has no marker, while the change from 5 to 4
	// needs one to drop the 5 on reading.
	EXPECT_EQ(write(Lists{{1, {4}}}, Lists{}), "<v><entry><key>1</key><value><entry>4</entry></value></entry></v>");
	EXPECT_EQ(write(Lists{{1, {4}}}, Lists{{1, {5}}}),
	          "<v><entry><key>1</key><value op=\"delete\"><entry>4</entry></value></entry></v>");
	EXPECT_EQ(write(Lists{{1, {}}}, Lists{{1, {5}}}), "<v><entry><key>1</key><value op=\"delete\"/></entry></v>");

	std::map<UString, TestPoint> points = {{"A", TestPoint()}};
	points["A"].y = 2;
	std::map<UString, TestPoint> refPoints = {{"A", TestPoint()}};
	EXPECT_EQ(write(points, refPoints), "<v><entry><key>A</key><value><y>2</y></value></entry></v>");
	// Nothing differs from a default here, but the empty value element is still needed: an entry
	// with a key alone adds nothing when it is read.
	EXPECT_EQ(write(refPoints, std::map<UString, TestPoint>{}), "<v><entry><key>A</key><value/></entry></v>");

	std::map<StateRef<TestItem>, int> byRef = {{StateRef<TestItem>(), 1}};
	EXPECT_EQ(write(byRef), "<v><entry><key/><value>1</value></entry></v>");

	// Keys are ordered by x first, so (0, 5, 5) comes before (1, 0, 0) although it was listed
	// second.
	std::map<Vec3<int>, int> byCell = {{{1, 0, 0}, 1}, {{0, 5, 5}, 2}};
	EXPECT_EQ(write(byCell), "<v><entry><key><x>0</x><y>5</y><z>5</z></key><value>2</value></entry>"
	                         "<entry><key><x>1</x><y>0</y><z>0</z></key><value>1</value></entry></v>");
}

TEST_F(MapCodecs, WrittenDifferenceReadsBackOverTheReference)
{
	using M = std::map<UString, std::list<StateRef<TestItem>>>;
	// From ref to obj, A is removed, B changes its list, C stays the same with an empty list, and
	// D is added with an empty reference. Together they cover each kind of map difference.
	const M ref = {{"A", {}}, {"B", {StateRef<TestItem>(nullptr, "TESTITEM_1")}}, {"C", {}}};
	const M obj = {{"B", {StateRef<TestItem>(nullptr, "TESTITEM_2")}}, {"C", {}}, {"D", {StateRef<TestItem>()}}};
	// The returned text is not needed. The call leaves the document in the fixture's archive under
	// the root v, and the read below takes it from there.
	write(obj, ref);
	// A difference has meaning only over the reference it was written against, so the result
	// starts as a copy of ref.
	M result = ref;
	Codec<M>::read(nullptr, archive.getRoot("", "v"), result);
	EXPECT_TRUE(Codec<M>::equal(result, obj));
}

// The outcome table of one entry of a map of game objects.
TEST_F(ObjectMapCodecs, EntryOutcomes)
{
	struct Case
	{
		std::string name;
		std::string document;
		bool held;           // the identifier was in the map before
		bool presentAfter;   // it is there afterwards
		bool sameObject;     // the same object as before (when held and present)
		int weight;          // its weight afterwards
		std::string label;   // its label afterwards
	};
	// The eight rows are all combinations of op, value and held. Without op, a value patches the
	// held object, so weight becomes 5 and the label "old" stays. With op, a new object takes its
	// place and the label is empty again. A key without a value never adds an object.
	const std::vector<Case> cases = {
	    {"no op, no value, held", "<m><entry><key>TESTITEM_A</key></entry></m>", true, true, true, 1, "old"},
	    {"no op, no value, new", "<m><entry><key>TESTITEM_A</key></entry></m>", false, false, false, 0, ""},
	    {"no op, value, held", "<m><entry><key>TESTITEM_A</key><value><weight>5</weight></value></entry></m>", true, true,
	     true, 5, "old"},
	    {"no op, value, new", "<m><entry><key>TESTITEM_A</key><value><weight>5</weight></value></entry></m>", false, true,
	     false, 5, ""},
	    {"op, no value, held", "<m><entry op=\"delete\"><key>TESTITEM_A</key></entry></m>", true, false, false, 0, ""},
	    {"op, no value, new", "<m><entry op=\"delete\"><key>TESTITEM_A</key></entry></m>", false, false, false, 0, ""},
	    {"op, value, held", "<m><entry op=\"delete\"><key>TESTITEM_A</key><value><weight>5</weight></value></entry></m>",
	     true, true, false, 5, ""},
	    {"op, value, new", "<m><entry op=\"delete\"><key>TESTITEM_A</key><value><weight>5</weight></value></entry></m>",
	     false, true, false, 5, ""},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		StateRefMap<TestItem> items;
		std::shared_ptr<TestItem> old;
		if (c.held)
		{
			// The second pointer keeps the first object alive after a replacement. A new object
			// can then never get the same address, which makes the pointer comparison below
			// reliable.
			old = item(1, "old");
			items["TESTITEM_A"] = old;
		}
		read(c.document, items);
		ASSERT_EQ(items.count("TESTITEM_A"), c.presentAfter ? 1u : 0u);
		// Indexing the map with an absent key would insert a null object, so these rows end here.
		if (!c.presentAfter)
			continue;
		const auto &now = items["TESTITEM_A"];
		// When nothing was held, old is null and differs from any object read, which matches the
		// false in those rows.
		EXPECT_EQ(now == old, c.sameObject);
		EXPECT_EQ(now->weight, c.weight);
		EXPECT_EQ(now->label, c.label);
		if (old)
		{
			EXPECT_EQ(old->label, "old") << "holders of a replaced object keep it";
		}
	}
}

TEST_F(ObjectMapCodecs, MapDeletionAndEntriesRebuildTheMap)
{
	// The marker on the map removes A and B before the entry is applied. The empty value still
	// creates a default object, and the unknown element is skipped.
	StateRefMap<TestItem> items{{"TESTITEM_A", item(1)}, {"TESTITEM_B", item(2)}};
	read("<m op=\"delete\"><entry><key>TESTITEM_C</key><value/></entry><ignored/></m>", items);
	ASSERT_EQ(items.size(), 1u);
	EXPECT_EQ(items.begin()->first, "TESTITEM_C");
	EXPECT_EQ(items.begin()->second->weight, 0);
}

TEST_F(ObjectMapCodecs, WritesNewChangedAndRemovedObjects)
{
	// B changes from 2 to 20, D is new, and A and C are gone. The weight of D is the default 0, so
	// only its label is written.
	const StateRefMap<TestItem> ref{{"A", item(1)}, {"B", item(2)}, {"C", item(3)}};
	const StateRefMap<TestItem> obj{{"B", item(20)}, {"D", item(0, "d")}};
	EXPECT_EQ(write(obj, ref), "<v><entry><key>B</key><value><weight>20</weight></value></entry>"
	                           "<entry><key>D</key><value><label>d</label></value></entry>"
	                           "<entry op=\"delete\"><key>A</key></entry><entry op=\"delete\"><key>C</key></entry></v>");
	EXPECT_EQ(write(StateRefMap<TestItem>{}, ref), "<v op=\"delete\"/>");
	EXPECT_EQ(write(StateRefMap<TestItem>{}, StateRefMap<TestItem>{}), "<v/>");
	EXPECT_EQ(write(StateRefMap<TestItem>{{"A", item(1)}}, StateRefMap<TestItem>{{"A", item(1)}}), "<v/>")
	    << "distinct but equal objects are unchanged";
	EXPECT_EQ(write(StateRefMap<TestItem>{{"", item(0)}}, StateRefMap<TestItem>{}),
	          "<v><entry><key/><value/></entry></v>")
	    << "a new default object still gets its entry";
}

TEST_F(ObjectMapCodecs, NullObjectsAreLeftOutOrCountAsAbsent)
{
	// A null object in the map being written is skipped with an Error naming its key. A null in
	// the reference counts as no object, so C needs no deletion, and the equal B adds nothing.
	const StateRefMap<TestItem> obj{{"A", nullptr}, {"B", item(2)}};
	const StateRefMap<TestItem> ref{{"B", item(2)}, {"C", nullptr}};
	EXPECT_EQ(write(obj, ref), "<v/>");
	EXPECT_TRUE(log.contains(LogLevel::Error, "\"A\""));
	// The reference holds only a null, so there is nothing to delete and the map marker is not
	// written either.
	EXPECT_EQ(write(StateRefMap<TestItem>{}, StateRefMap<TestItem>{{"C", nullptr}}), "<v/>");
	EXPECT_FALSE(Codec<StateRefMap<TestItem>>::equal(ref, ref)) << "an absent object is never equal";
}

TEST_F(ObjectMapCodecs, FindObjectDoesNotInsert)
{
	StateRefMap<TestItem> items{{"A", item(1)}};
	EXPECT_EQ(items.findObject("A")->weight, 1);
	// Indexing would have added a null for B, and null objects end the program when an entry meets
	// them on reading. The size check below shows that the lookup adds nothing.
	EXPECT_EQ(items.findObject("B"), nullptr);
	EXPECT_EQ(items.size(), 1u);
}

TEST_F(ObjectMapCodecs, NullObjectMetWhileReadingEndsTheProgram)
{
	// In this style the child process starts the test program again instead of continuing from a
	// fork, which matters when other threads may be running.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The null object is set up inside the lambda, so the map and the failing read both belong to
	// the child process.
	auto readOverNull = [this]() {
		StateRefMap<TestItem> items;
		items["A"] = nullptr;
		read("<m><entry><key>A</key><value/></entry></m>", items);
	};
	EXPECT_EXIT(readOverNull(), ::testing::ExitedWithCode(1), "");
}

TEST_F(ObjectMapCodecs, SectionMapsKeepEachObjectInADocumentOfItsOwn)
{
	// KEEP changes from 1 to 10, GONE disappears, and NEW.1-a is added under a key with a dot and
	// a hyphen, since the key also becomes a file name and an element name.
	const StateRefMap<TestItem> ref{{"KEEP", item(1)}, {"GONE", item(2)}};
	const StateRefMap<TestItem> obj{{"KEEP", item(10)}, {"NEW.1-a", item(0, "n")}};
	SerializationNode *root = archive.newRoot("", "state");
	SectionMapCodec<TestItem>::write(root->addSection("things"), obj, ref);
	// The index lists the keys in order, each with an include naming the object's document in
	// place of a value. A deletion has no document and so no include.
	EXPECT_EQ(document("state/things.xml"),
	          "<things><entry><key>KEEP</key><xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"KEEP.xml\"/>"
	          "</entry><entry><key>NEW.1-a</key><xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" "
	          "href=\"NEW.1-a.xml\"/></entry><entry op=\"delete\"><key>GONE</key></entry></things>");
	// The root element bears the key, and the content is the difference against the reference
	// object, or against a default object for a new key.
	EXPECT_EQ(document("state/things/KEEP.xml"), "<KEEP><weight>10</weight></KEEP>");
	EXPECT_EQ(document("state/things/NEW.1-a.xml"), "<NEW.1-a><label>n</label></NEW.1-a>");

	// The read starts from the content of the reference, as a later load would. It must remove
	// GONE and patch KEEP as well as add the new object.
	StateRefMap<TestItem> result{{"KEEP", item(1)}, {"GONE", item(2)}};
	SectionMapCodec<TestItem>::read(nullptr, archive.getRoot("state/", "things"), result);
	EXPECT_TRUE(Codec<StateRefMap<TestItem>>::equal(result, obj));
}

TEST_F(ObjectMapCodecs, SectionMapReadFollowsTheEntriesAndTheirDocuments)
{
	load("<test><things><entry><key>REPLACED</key></entry></things></test>");
	// REPLACED has op and a document, so it is rebuilt; REMOVED has op alone, so it is erased;
	// PATCHED is changed in place. MISSING has no document and the root of WRONGROOT is not named
	// after its key, so neither adds an object.
	ASSERT_TRUE(archive.parse("test/things.xml",
	                          "<things><entry op=\"delete\"><key>REPLACED</key></entry><entry op=\"delete\"><key>REMOVED</key>"
	                          "</entry><entry><key>PATCHED</key><value><weight>99</weight></value></entry>"
	                          "<entry><key>MISSING</key></entry><entry><key>WRONGROOT</key></entry></things>"));
	ASSERT_TRUE(archive.parse("test/things/REPLACED.xml", "<REPLACED><label>fresh</label></REPLACED>"));
	ASSERT_TRUE(archive.parse("test/things/PATCHED.xml", "<PATCHED><label>patched</label></PATCHED>"));
	ASSERT_TRUE(archive.parse("test/things/WRONGROOT.xml", "<other><weight>5</weight></other>"));
	StateRefMap<TestItem> items{{"REPLACED", item(1, "old")}, {"REMOVED", item(2)}, {"PATCHED", item(3)}};
	SectionMapCodec<TestItem>::read(nullptr, archive.getRoot("test/", "things"), items);
	ASSERT_EQ(items.size(), 2u);
	EXPECT_EQ(items["REPLACED"]->label, "fresh");
	// The old weight of 1 is gone because op="delete" made a new object; its document sets only
	// the label.
	EXPECT_EQ(items["REPLACED"]->weight, 0);
	EXPECT_EQ(items["PATCHED"]->label, "patched");
	EXPECT_EQ(items["PATCHED"]->weight, 3) << "a \"value\" child of a section-map entry is ignored";
}

TEST_F(ObjectMapCodecs, SectionMapKeysMustBeSafeDocumentNames)
{
	// A key becomes a file name and a root element name, so it must suit both. These rows accept
	// up to 128 characters of ASCII letters, digits, underscore, hyphen and dot, starting with a
	// letter or underscore. They refuse path separators, two dots in a row, a dot at the end,
	// colons, blanks, and a leading digit, which XML does not allow in a name.
	const std::vector<std::pair<std::string, bool>> keys = {
	    {"CITYMAP_HUMAN", true}, {"a-b.c_d", true},     {"_x", true},         {std::string(128, 'k'), true},
	    {"", false},             {"../escape", false},  {"a/b", false},       {"a\\b", false},
	    {".hidden", false},      {"-dash", false},      {"a..b", false},      {std::string(129, 'k'), false},
	    {"C:evil", false},       {"9LIVES", false},      {"end.", false},     {"sp ace", false},     {"tab\tkey", false},  {"\xc3\xa9t\xc3\xa9", false},
	};
	for (const auto &[key, valid] : keys)
	{
		SCOPED_TRACE(key);
		EXPECT_EQ(isValidSectionKey(key), valid);

		// A new archive and an emptied log for each key make the counts below belong to that key
		// alone.
		MemoryArchive out;
		log.clear();
		SectionMapCodec<TestItem>::write(out.newRoot("", "things"), StateRefMap<TestItem>{{key, item(1)}},
		                                 StateRefMap<TestItem>{});
		// The index document exists either way. A refused key only costs the object its own
		// document and logs one Error.
		EXPECT_EQ(out.documentPaths().size(), valid ? 2u : 1u);
		EXPECT_EQ(log.count(LogLevel::Error), valid ? 0u : 1u);

		MemoryArchive in;
		std::string escaped = key;
		// A refused key is put into the parsed tree afterwards, so the reader gets exactly these
		// characters whatever the parser would do with them.
		ASSERT_TRUE(in.parse("things.xml", "<things><entry><key>" + (valid ? key : std::string("placeholder")) +
		                                       "</key></entry></things>"));
		if (valid)
			continue;
		// children[0] of the root is the entry, and its children[0] is the key element. The
		// archive hands out its tree as const, hence the cast.
		MemoryElement *keyElement = const_cast<MemoryElement *>(in.document("things.xml")->children[0]->children[0].get());
		keyElement->text = key;
		StateRefMap<TestItem> items;
		log.clear();
		// A bad key must not throw, or one entry would stop the load of the whole map.
		EXPECT_NO_THROW(SectionMapCodec<TestItem>::read(nullptr, in.getRoot("", "things"), items));
		EXPECT_TRUE(items.empty());
		// The empty identifier is a key like any other, only never read from a document.
		EXPECT_EQ(log.count(LogLevel::Error), key.empty() ? 0u : 1u);
		if (!key.empty())
		{
			EXPECT_TRUE(log.contains(LogLevel::Error, "things.xml:/things/entry"));
		}
	}
}

TEST_F(ObjectMapCodecs, SectionMapEntriesWithBadKeysAreSkippedNotTheLoad)
{
	load("<test><things/></test>");
	ASSERT_TRUE(archive.parse("test/things.xml",
	                          "<things><entry><key>placeholder</key></entry><entry op=\"delete\"><key/></entry>"
	                          "<entry><key>GOOD</key></entry></things>"));
	// The first entry gets its bad key after parsing. It stands before the other two on purpose,
	// so that they show the loop goes on.
	MemoryElement *badKey = const_cast<MemoryElement *>(archive.document("test/things.xml")->children[0]->children[0].get());
	badKey->text = "../escape";
	ASSERT_TRUE(archive.parse("test/things/GOOD.xml", "<GOOD><label>read</label></GOOD>"));
	StateRefMap<TestItem> items{{"", item(5)}, {"KEPT", item(1)}};
	SectionMapCodec<TestItem>::read(nullptr, archive.getRoot("test/", "things"), items);
	// The empty key is erased, the bad key adds nothing, and GOOD joins KEPT, which gives two.
	ASSERT_EQ(items.size(), 2u);
	EXPECT_EQ(items.count(""), 0u) << "op=\"delete\" erases the empty key";
	EXPECT_EQ(items["KEPT"]->weight, 1);
	EXPECT_EQ(items["GOOD"]->label, "read") << "the entries after a bad key are read";
	// The single Error is for the bad key; deleting the empty key logs none.
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Invalid section map key \"../escape\""));
}

} // namespace
} // namespace Vantorel::TestSupport
