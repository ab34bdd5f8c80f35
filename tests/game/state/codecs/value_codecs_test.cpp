/*
 * Checks how single values (vectors, references, pointers, enums, floats and images) are read from
 * and written to XML elements. Most tests go through the fixture: read() patches a value from a
 * short document, and write() returns the element text for a value, optionally against a reference
 * value. The tests share one pattern. A read changes what the document names and keeps the rest,
 * while a write of an object leaves out members equal to the reference. Errors surface either as a
 * SerializationException on reading or as records in the fixture's log on writing.
 */
#include "framework/image.h"
#include "game/state/gamestate.h"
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

using ValueCodecs = CodecTest;

TEST_F(ValueCodecs, NullNodeLeavesEveryShapeUnchanged)
{
	TestShapes shapes;
	shapes.v2i = {1, 2};
	shapes.rect = {1, 2, 3, 4};
	shapes.ref = "TESTITEM_A";
	shapes.shade = TestShade::Blue;
	shapes.ints = {1, 2};
	shapes.counts = {{"a", 1}};
	shapes.items["TESTITEM_A"] = std::make_shared<TestItem>();
	// The expected state is built by hand with a TestItem of its own. Sharing the pointer would
	// hide a change made inside the item, because both sides would then show it.
	TestShapes before;
	before.v2i = shapes.v2i;
	before.rect = shapes.rect;
	before.ref = shapes.ref;
	before.shade = shapes.shade;
	before.ints = shapes.ints;
	before.counts = shapes.counts;
	before.items["TESTITEM_A"] = std::make_shared<TestItem>();

	// The state is null as well as the node, so each read has to return before it uses either of
	// them.
	Codec<TestShapes>::read(nullptr, nullptr, shapes);
	Codec<Vec2<int>>::read(nullptr, nullptr, shapes.v2i);
	Codec<StateRef<TestItem>>::read(nullptr, nullptr, shapes.ref);
	Codec<TestShade>::read(nullptr, nullptr, shapes.shade);
	Codec<std::shared_ptr<TestPoint>>::read(nullptr, nullptr, shapes.shared);
	Codec<std::list<int>>::read(nullptr, nullptr, shapes.ints);
	Codec<std::map<UString, int>>::read(nullptr, nullptr, shapes.counts);
	Codec<StateRefMap<TestItem>>::read(nullptr, nullptr, shapes.items);
	SectionMapCodec<TestItem>::read(nullptr, nullptr, shapes.items);

	EXPECT_TRUE(Codec<TestShapes>::equal(shapes, before));
	// shared was null from the start. A missing node must not fill it, whereas a present but empty
	// element does make an object.
	EXPECT_EQ(shapes.shared, nullptr);
}

TEST_F(ValueCodecs, VectorComponentsAbsentFromThePatchStay)
{
	Vec2<int> v2{1, 2};
	// x is absent and keeps its 1, y becomes 5, and z means nothing to a two-component vector and
	// is passed over, so {1, 2} ends as {1, 5}.
	read("<v><y>5</y><z>9</z></v>", v2);
	EXPECT_EQ(v2, Vec2<int>(1, 5));

	Vec3<float> v3{1, 2, 3};
	read("<v><z>0.5</z></v>", v3);
	EXPECT_EQ(v3, Vec3<float>(1, 2, 0.5f));

	Rect<int> rect{1, 2, 3, 4};
	// Patching goes down through the corners: only p1.x is named, so {1, 2, 3, 4} becomes {1, 2,
	// 7, 4}.
	read("<r><p1><x>7</x></p1></r>", rect);
	EXPECT_EQ(rect, Rect<int>(1, 2, 7, 4));
}

TEST_F(ValueCodecs, VectorsAndRectanglesWriteEveryComponent)
{
	// Only y differs from the reference, yet x and z are written too. A vector is one value here,
	// unlike an object such as TestPoint, whose equal members are left out.
	EXPECT_EQ(write(Vec3<float>{1, 5, 3}, Vec3<float>{1, 2, 3}), "<v><x>1</x><y>5</y><z>3</z></v>");
	EXPECT_EQ(write(Vec2<int>{0, -4}, Vec2<int>{0, 0}), "<v><x>0</x><y>-4</y></v>");
	EXPECT_EQ(write(Rect<int>{0, 0, 2, 0}),
	          "<v><p0><x>0</x><y>0</y></p0><p1><x>2</x><y>0</y></p1></v>");
}

TEST_F(ValueCodecs, ReferenceReadReplacesIdentifierAndDropsTheCache)
{
	StateRefMap<TestItem> items{{"TESTITEM_A", std::make_shared<TestItem>()}};
	testItemHolder = &items;
	GameState gameState;
	const GameState *state = &gameState;
	StateRef<TestItem> ref(state, "TESTITEM_A");
	ASSERT_TRUE(ref);
	// obj holds the item at this point, so the null obj after the next read can only be the work
	// of that read.
	ASSERT_NE(ref.obj, nullptr);

	// The identifier is the same as before, which shows that the cached object is dropped on every
	// read of a text and not just when the identifier changes.
	Codec<StateRef<TestItem>>::read(state, load("<r>TESTITEM_A</r>"), ref);
	EXPECT_EQ(ref.obj, nullptr) << "a reference read again is unresolved";
	EXPECT_EQ(ref.id, "TESTITEM_A");
	EXPECT_EQ(ref.state, state);

	Codec<StateRef<TestItem>>::read(state, load("<r>TESTITEM_MISSING</r>"), ref);
	EXPECT_EQ(ref.id, "TESTITEM_MISSING");
	EXPECT_EQ(log.records().size(), 0u) << "an unknown identifier is only noticed on first use";

	Codec<StateRef<TestItem>>::read(state, load("<r/>"), ref);
	EXPECT_TRUE(ref.id.empty()) << "an element without text is the null reference";
	// The holder still points at the local map, which is destroyed when the test returns.
	testItemHolder = nullptr;
}

TEST_F(ValueCodecs, ReferenceWritesItsIdentifierOnlyWhenSet)
{
	// There is no state to look the identifier up in, so the writer has to work from the
	// identifier text alone.
	EXPECT_EQ(write(StateRef<TestItem>(nullptr, "TESTITEM_NOWHERE"), StateRef<TestItem>()),
	          "<v>TESTITEM_NOWHERE</v>");
	// An unset reference leaves an empty element, which the reader in the test above turns back
	// into the null reference.
	EXPECT_EQ(write(StateRef<TestItem>(), StateRef<TestItem>(nullptr, "TESTITEM_A")), "<v/>");
}

TEST_F(ValueCodecs, SharedPointerReadMakesADefaultObjectOrPatchesTheHeldOne)
{
	std::shared_ptr<TestPoint> empty;
	read("<p/>", empty);
	ASSERT_NE(empty, nullptr) << "a present element fills a null pointer";
	EXPECT_EQ(empty->x, 0);

	auto held = std::make_shared<TestPoint>();
	held->x = 4;
	held->y = 2.5f;
	// A second owner keeps the original object in view. If the read swapped in a new object, this
	// pointer would still show x as 4.
	std::shared_ptr<TestPoint> otherHolder = held;
	read("<p><x>9</x></p>", held);
	EXPECT_EQ(otherHolder.get(), held.get()) << "the object is patched, not replaced";
	EXPECT_EQ(otherHolder->x, 9);
	EXPECT_EQ(otherHolder->y, 2.5f);

	std::unique_ptr<TestPoint> owned;
	read("<p><x>3</x></p>", owned);
	ASSERT_NE(owned, nullptr);
	EXPECT_EQ(owned->x, 3);
}

TEST_F(ValueCodecs, SharedPointerWritesThePointeeAgainstTheReferenceOrADefault)
{
	auto point = std::make_shared<TestPoint>();
	point->x = 5;
	point->y = 1.5f;
	auto ref = std::make_shared<TestPoint>();
	ref->x = 5;

	// x is 5 on both sides and is left out. Without a reference object the next line compares with
	// a default TestPoint instead, so x appears as well.
	EXPECT_EQ(write(point, ref), "<v><y>1.5</y></v>");
	EXPECT_EQ(write(point, std::shared_ptr<TestPoint>()), "<v><x>5</x><y>1.5</y></v>");
	EXPECT_EQ(write(std::shared_ptr<TestPoint>(), ref), "<v/>") << "a null pointer writes nothing";
	// An object with default values gives the same empty element as a null pointer, so the text
	// does not tell the two apart.
	EXPECT_EQ(write(std::make_shared<TestPoint>(), std::shared_ptr<TestPoint>()), "<v/>");

	auto owned = std::make_unique<TestPoint>();
	owned->shade = TestShade::Green;
	EXPECT_EQ(write(owned, std::unique_ptr<TestPoint>()), "<v><shade>Green</shade></v>");
}

TEST_F(ValueCodecs, PointerEqualityComparesPointees)
{
	auto a = std::make_shared<TestPoint>();
	auto b = std::make_shared<TestPoint>();
	using P = Codec<std::shared_ptr<TestPoint>>;
	EXPECT_TRUE(P::equal(a, b)) << "distinct pointers to equal objects";
	EXPECT_TRUE(P::equal(nullptr, nullptr));
	EXPECT_FALSE(P::equal(a, nullptr));
	b->x = 1;
	EXPECT_FALSE(P::equal(a, b));

	std::unique_ptr<TestPoint> u1 = std::make_unique<TestPoint>(), u2 = std::make_unique<TestPoint>();
	EXPECT_TRUE(Codec<std::unique_ptr<TestPoint>>::equal(u1, u2)) << "sole owners compare their objects";
}

TEST_F(ValueCodecs, EnumReadsItsExactName)
{
	TestShade shade = TestShade::Red;
	read("<e>Blue</e>", shade);
	EXPECT_EQ(shade, TestShade::Blue);
	// The writer returns <v>Green</v>. Skipping the three characters of <v> and taking five leaves
	// Green, so the reader is tried on exactly the name the writer produces.
	read("<e>" + write(TestShade::Green).substr(3, 5) + "</e>", shade);
	EXPECT_EQ(shade, TestShade::Green);

	// Starting from Second makes sure that First comes from the read and was not there already.
	TestTwin twin = TestTwin::Second;
	read("<e>Same</e>", twin);
	EXPECT_EQ(twin, TestTwin::First) << "of two rows with one name the first in the table wins";
}

TEST_F(ValueCodecs, EnumRefusesAnyOtherText)
{
	struct Case
	{
		std::string document;
		std::string quoted;
	};
	// The rows cover wrong case, a leading space, a trailing space, a number and no text. None of
	// them is trimmed, case-folded or taken as a numeric value.
	const std::vector<Case> cases = {
	    {"<shade>blue</shade>", "\"blue\""},   {"<shade> Blue</shade>", "\" Blue\""},
	    {"<shade>Blue </shade>", "\"Blue \""}, {"<shade>2</shade>", "\"2\""},
	    {"<shade/>", "\"\""},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.document);
		// Green is not what any of the texts resembles, so a value changed before the exception
		// would show.
		TestShade shade = TestShade::Green;
		try
		{
			read(c.document, shade);
			ADD_FAILURE() << "no exception";
		}
		catch (const SerializationException &e)
		{
			// The message gives the enum type, the refused text in quotes, and the document with
			// the path of the element.
			EXPECT_EQ(std::string(e.what()),
			          "Invalid enum value for enum Vantorel::TestShade: " + c.quoted + " shade.xml:/shade");
		}
		EXPECT_EQ(shade, TestShade::Green) << "a refused text leaves the value";
	}
}

TEST_F(ValueCodecs, UnnamedEnumValueWritesNoElementAndLogsTheError)
{
	TestPoint point;
	point.shade = TestShade::Unnamed;
	point.x = 2;
	EXPECT_EQ(write(point), "<v><x>2</x></v>") << "the member is left out, not written empty";
	EXPECT_TRUE(log.contains(LogLevel::Error, "Invalid enum value for enum Vantorel::TestShade: 7"));

	log.clear();
	// The log was cleared just before, so the count below covers this set alone: one unnamed
	// element, one error.
	std::set<TestShade> shades = {TestShade::Red, TestShade::Unnamed};
	EXPECT_EQ(write(shades), "<v><entry>Red</entry></v>") << "no entry for the unnamed element";
	EXPECT_EQ(log.count(LogLevel::Error), 1u);

	// An unnamed value takes its key with it. Cell {0, 0, 0} disappears entirely and only {1, 0,
	// 0} is written.
	std::map<Vec3<int>, TestShade> byCell = {{{0, 0, 0}, TestShade::Unnamed}, {{1, 0, 0}, TestShade::Blue}};
	EXPECT_EQ(write(byCell), "<v><entry><key><x>1</x><y>0</y><z>0</z></key><value>Blue</value></entry></v>");

	std::map<TestShade, std::vector<int>> byShade = {{TestShade::Unnamed, {1}}};
	// The unnamed key is on both sides with different lists, which would otherwise count as a
	// changed entry. Red is in the reference alone and so becomes a deletion.
	std::map<TestShade, std::vector<int>> byShadeRef = {{TestShade::Unnamed, {2}}, {TestShade::Red, {3}}};
	EXPECT_EQ(write(byShade, byShadeRef), "<v><entry op=\"delete\"><key>Red</key></entry></v>")
	    << "an unnamed key gives no entry at all";

	// One unnamed half is enough to drop the whole pair, although the reference half could be
	// written.
	std::list<std::pair<StateRef<TestItem>, TestShade>> pairs = {{StateRef<TestItem>(nullptr, "TESTITEM_A"), TestShade::Unnamed}};
	EXPECT_EQ(write(pairs), "<v/>");

	log.clear();
	// Here the codec is called on an element that already exists. It cannot leave the element out,
	// so the element stays empty and the error is still logged once.
	SerializationNode *node = archive.newRoot("", "direct");
	Codec<TestShade>::write(node, TestShade::Unnamed, TestShade::Red);
	EXPECT_EQ(archive.print("direct.xml"), "<direct/>");
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST_F(ValueCodecs, EnumWriterWritesTheNameWhateverTheReference)
{
	// The enum codec does not compare with the reference. Leaving out an equal value is decided
	// one level up, by the object that holds the member.
	EXPECT_EQ(write(TestShade::Blue, TestShade::Blue), "<v>Blue</v>");
}

TEST_F(ValueCodecs, DeletionMarkerIsTheExactText)
{
	EXPECT_EQ(deleteMarker, "delete");
	const std::vector<std::pair<std::string, bool>> cases = {
	    {"delete", true}, {"Delete", false}, {"delete ", false}, {" delete", false}, {"", false}, {"deleted", false}};
	for (const auto &[text, marks] : cases)
	{
		SCOPED_TRACE(text);
		// With the marker the old entries go first and only the 3 remains, giving size 1. With any
		// other text the 3 is appended to 1 and 2, giving size 3.
		std::list<int> values = {1, 2};
		read("<l op=\"" + text + "\"><entry>3</entry></l>", values);
		EXPECT_EQ(values.size(), marks ? 1u : 3u);
	}
}

TEST_F(ValueCodecs, FloatEqualityIsIeee)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	EXPECT_FALSE(Codec<float>::equal(nan, nan));
	EXPECT_TRUE(Codec<float>::equal(-0.0f, 0.0f));
	TestPoint a, b;
	a.y = nan;
	b.y = nan;
	EXPECT_FALSE(a == b) << "a NaN member makes the object unequal to itself";
	a.y = -0.0f;
	b.y = 0.0f;
	EXPECT_TRUE(a == b);
	// Because the two zeros compare equal, the sign of a zero is lost when the reference holds the
	// other one.
	EXPECT_EQ(write(a, b), "<v/>") << "-0 against +0 is not written";
}

TEST_F(ValueCodecs, ResourcesCompareByTheirResourceString)
{
	// The images differ in size but will share a path, so equality can only come from comparing
	// the path and not the contents.
	auto a = std::make_shared<RGBImage>(Vec2<unsigned>{1, 1});
	auto b = std::make_shared<RGBImage>(Vec2<unsigned>{2, 2});
	a->path = "PCK:ordaxis3/citydata/base.pck:ordaxis3/citydata/base.tab:1";
	b->path = a->path;
	using I = Codec<std::shared_ptr<Image>>;
	EXPECT_TRUE(I::equal(a, b));
	EXPECT_TRUE(I::equal(nullptr, nullptr));
	EXPECT_FALSE(I::equal(a, nullptr));
	b->path += "x";
	EXPECT_FALSE(I::equal(a, b));
	EXPECT_EQ(write(std::shared_ptr<Image>(a), std::shared_ptr<Image>()), "<v>" + a->path + "</v>");
}

} // namespace
} // namespace Vantorel::TestSupport
