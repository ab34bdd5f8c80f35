/*
 * Checks how the codecs turn the test classes into XML and back. The fixture's write stores a
 * value as its differences from a reference, and the archive that holds the result can be read
 * again in the same test. readXml takes the other way in and parses literal documents, so a case
 * can fix the order, repetition and absence of elements. Reading fills an object that already
 * exists, which is why the starting values matter in nearly every test here. The later tests cover
 * the form strings, the schema visit and random round trips.
 */
#include "framework/serialization/serialization_provider.h"
#include "framework/serialization/xml_serialization.h"
#include "game/state/support/codec_fixture.h"
#include "game/state/support/codec_test_classes.h"
#include "game/state/support/roundtrip.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{
namespace
{

using ClassCodecs = CodecTest;

TEST_F(ClassCodecs, AbsentMembersAndEmptyElementsLeaveTheObject)
{
	TestItem item;
	item.weight = 3;
	item.label = "kept";
	read("<item><weight>7</weight><unknown>1</unknown></item>", item);
	EXPECT_EQ(item.weight, 7);
	EXPECT_EQ(item.label, "kept");
	// The item is reused on purpose: weight stays at the 7 of the first read, so an empty root
	// neither resets members to their defaults nor clears them.
	read("<item/>", item);
	EXPECT_EQ(item.weight, 7);

	// The same rule one level down: the point element is present but has no x child, so x keeps
	// its 5.
	TestShapes shapes;
	shapes.point.x = 5;
	read("<s><point/></s>", shapes);
	EXPECT_EQ(shapes.point.x, 5);
}

// Reads root (named after the document's root element) of text through the XML archive.
template <typename T> void readXml(const std::string &root, const std::string &text, T &value)
{
	// The document has to be stored before the provider is moved into the archive, because the
	// pointer is empty afterwards. A root of "item" is looked up as "item.xml".
	auto provider = std::make_unique<MemoryDataProvider>();
	provider->documents[root + ".xml"] = text;
	XMLSerializationArchive archive(std::move(provider));
	Codec<T>::read(nullptr, archive.getRoot("", root), value);
}

TEST(ClassCodecsXml, MembersComeFromTheFirstChildOfTheirNameInAnyOrder)
{
	// One document with the weight and label expected after reading it. Where a name repeats, the
	// first element wins whether the repeats are adjacent or interleaved, so weights 1 and 2 give
	// 1. An expected 3 or "kept" means the document gave no value for that member.
	struct Case
	{
		const char *document;
		int weight;
		const char *label;
	};
	// Read over an item of weight 3 labelled "kept".
	const Case cases[] = {
	    {"<item><weight>4</weight><label>x</label></item>", 4, "x"},
	    {"<item><label>x</label><weight>4</weight></item>", 4, "x"},
	    {"<item><weight>1</weight><weight>2</weight><label>a</label><label>b</label></item>", 1, "a"},
	    {"<item><label>a</label><weight>1</weight><label>b</label><weight>2</weight></item>", 1, "a"},
	    {"<item><junk/>text<label>y</label><!-- c --><next>TESTITEM_N</next><weight>5</weight><junk>9</junk></item>", 5,
	     "y"},
	    {"<item><label>z</label></item>", 3, "z"},
	    {"<item><points/><next/></item>", 3, "kept"},
	};
	for (const auto &c : cases)
	{
		// All cases share the two expectations below, so the trace is what tells which document
		// failed.
		SCOPED_TRACE(c.document);
		TestItem item;
		item.weight = 3;
		item.label = "kept";
		readXml("item", c.document, item);
		EXPECT_EQ(item.weight, c.weight);
		EXPECT_EQ(item.label, c.label);
	}

	// Vector components and colour channels in any order, absent ones kept; an element named
	// like a section member is no section.
	TestShapes shapes;
	// Starting values other than zero make untouched components visible: v3i gets only z and x, so
	// its y stays 7, and the colour gets no b, so that stays 9.
	shapes.v3i = {7, 7, 7};
	shapes.colour = Colour(9, 9, 9, 9);
	readXml("s",
	        "<s><sectionPoint><x>4</x></sectionPoint><v3i><z>3</z><x>1</x></v3i><v2f><y>2.5</y><x>1.5</x></v2f>"
	        "<colour><a>4</a><r>1</r><g>2</g></colour><rect><p1><y>8</y><x>6</x></p1><p0><x>2</x></p0></rect></s>",
	        shapes);
	EXPECT_EQ(shapes.v3i, (Vec3<int>{1, 7, 3}));
	EXPECT_EQ(shapes.v2f, (Vec2<float>{1.5f, 2.5f}));
	EXPECT_EQ(shapes.colour.r, 1);
	EXPECT_EQ(shapes.colour.g, 2);
	EXPECT_EQ(shapes.colour.b, 9);
	EXPECT_EQ(shapes.colour.a, 4);
	// p0 is given only x, so its y is still the 0 it started with.
	EXPECT_EQ(shapes.rect.p0, (Vec2<int>{2, 0}));
	EXPECT_EQ(shapes.rect.p1, (Vec2<int>{6, 8}));
	EXPECT_EQ(shapes.sectionPoint, nullptr);
}

TEST_F(ClassCodecs, WritesOnlyDifferingMembersInSchemaOrder)
{
	// The label is assigned before the weight, yet the weight is written first: the order comes
	// from the schema and not from the assignments.
	TestItem item, ref;
	item.label = "b";
	item.weight = 1;
	ref.label = "a";
	EXPECT_EQ(write(item, ref), "<v><weight>1</weight><label>b</label></v>");
	// An empty label still differs from the reference's "a". Leaving the element out would bring
	// "a" back on reading.
	item.label.clear();
	EXPECT_EQ(write(item, ref), "<v><weight>1</weight><label/></v>") << "a cleared text is written empty";
	// Only differences are stored, so reading must start from a copy of the same reference that
	// was used for writing.
	TestItem readBack = ref;
	Codec<TestItem>::read(nullptr, archive.getRoot("", "v"), readBack);
	EXPECT_TRUE(readBack == item);
}

TEST_F(ClassCodecs, WholeRecordsWriteEveryMember)
{
	// Comparing the record with itself leaves no differences, so any member in the output is there
	// because this class is written whole.
	TestWholeRecord record;
	EXPECT_EQ(write(record, record), "<v><a>0</a><b>0</b><shade>Red</shade></v>");
}

TEST_F(ClassCodecs, SectionMembersGoToDocumentsOfTheirOwn)
{
	TestShapes shapes;
	shapes.sectionPoint = std::make_shared<TestPoint>();
	shapes.sectionPoint->x = 2;
	shapes.sectionItems["TESTITEM_A"] = std::make_shared<TestItem>();
	SerializationNode *root = archive.newRoot("", "state");
	Codec<TestShapes>::write(root, shapes, TestShapes());
	// The root document holds just the includes, and the content goes to documents under "state/".
	// Members equal to the default object leave no trace in either place.
	EXPECT_EQ(document("state.xml"),
	          "<state><xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"sectionItems.xml\"/>"
	          "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"sectionPoint.xml\"/></state>");
	EXPECT_EQ(document("state/sectionPoint.xml"), "<sectionPoint><x>2</x></sectionPoint>");
	// The item equals a default one, so its value element is empty, but the entry and its key are
	// still written and the map keeps its element.
	EXPECT_EQ(document("state/sectionItems.xml"), "<sectionItems><entry><key>TESTITEM_A</key><value/></entry></sectionItems>");
}

TEST_F(ClassCodecs, EmptyPointersWriteNothingAgainstHeldObjects)
{
	TestShapes ref;
	ref.shared = std::make_shared<TestPoint>();
	ref.owned = std::make_unique<TestPoint>();
	ref.sectionPoint = std::make_shared<TestPoint>();
	ref.shared->x = 1;
	SerializationNode *root = archive.newRoot("", "state");
	Codec<TestShapes>::write(root, TestShapes(), ref);
	EXPECT_EQ(document("state.xml"), "<state/>") << "an empty element would read back as a default object";
	// Reading starts from a default object and not from ref, so the pointers begin null and would
	// become set only if the document held an element for them.
	TestShapes readBack;
	Codec<TestShapes>::read(nullptr, archive.getRoot("", "state"), readBack);
	EXPECT_EQ(readBack.shared, nullptr);
	EXPECT_EQ(readBack.owned, nullptr);
	EXPECT_EQ(readBack.sectionPoint, nullptr);
}

TEST_F(ClassCodecs, DefaultObjectsWriteNothing)
{
	EXPECT_EQ(write(TestShapes(), TestShapes()), "<v/>");
	EXPECT_TRUE(TestEmpty() == TestEmpty());
	TestEmpty changed;
	changed.notStored = 4;
	EXPECT_TRUE(changed == TestEmpty()) << "members left out of the list take no part";
}

TEST_F(ClassCodecs, FormsNameEveryShape)
{
	// Each pair is the actual form and the expected one. Containers build their form from those of
	// their elements, so a list of lists of references reads "list of list of ref TestItem".
	const std::vector<std::pair<std::string, std::string>> forms = {
	    {Codec<int>::form(), "int"},
	    {Codec<unsigned int>::form(), "uint"},
	    {Codec<uint64_t>::form(), "uint64"},
	    {Codec<float>::form(), "float"},
	    {Codec<bool>::form(), "bool"},
	    {Codec<UString>::form(), "text"},
	    {Codec<Vec2<int>>::form(), "vec2 int"},
	    {Codec<Vec2<float>>::form(), "vec2 float"},
	    {Codec<Vec3<int>>::form(), "vec3 int"},
	    {Codec<Vec3<float>>::form(), "vec3 float"},
	    {Codec<Rect<int>>::form(), "rect int"},
	    {Codec<Colour>::form(), "colour"},
	    {Codec<std::shared_ptr<Image>>::form(), "image"},
	    {Codec<std::shared_ptr<Sample>>::form(), "sample"},
	    {Codec<std::shared_ptr<VoxelMap>>::form(), "voxel map"},
	    {Codec<StateRef<TestItem>>::form(), "ref TestItem"},
	    {Codec<TestShade>::form(), "enum TestShade"},
	    {Codec<TestPoint>::form(), "object TestPoint"},
	    {Codec<std::shared_ptr<TestPoint>>::form(), "shared TestPoint"},
	    {Codec<std::list<std::list<StateRef<TestItem>>>>::form(), "list of list of ref TestItem"},
	    {Codec<std::vector<std::vector<bool>>>::form(), "vector of vector of bool"},
	    {Codec<std::set<TestShade>>::form(), "set of enum TestShade"},
	    {Codec<std::map<TestShade, std::vector<int>>>::form(), "map enum TestShade to vector of int"},
	    {Codec<std::pair<StateRef<TestItem>, Vec2<int>>>::form(), "pair ref TestItem and vec2 int"},
	    {Codec<StateRefMap<TestItem>>::form(), "ref map TestItem"},
	};
	for (const auto &[actual, expected] : forms)
		EXPECT_EQ(actual, expected);
}

// Visitor for visitSchema that gets each type as a template argument, with no object needed. Names
// are appended to vectors, so a type visited twice would show up as an extra entry, and the order
// of the visit is checked too.
struct SchemaRecorder
{
	std::vector<std::string> classes;
	std::vector<std::string> enums;
	template <typename C> void onClass() { classes.emplace_back(schemaNameOf<C>()); }
	template <typename E> void onEnum() { enums.emplace_back(EnumTable<E>::typeName); }
};

TEST_F(ClassCodecs, SchemaVisitReachesEveryClassAndEnumOnce)
{
	SchemaRecorder recorder;
	visitSchema<TestShapes>(recorder);
	EXPECT_EQ(recorder.classes,
	          (std::vector<std::string>{"TestShapes", "TestPoint", "TestItem", "TestWholeRecord", "TestEmpty"}));
	// The enum's name comes from its table and carries the namespace, unlike the "enum TestShade"
	// of its form.
	EXPECT_EQ(recorder.enums, (std::vector<std::string>{"enum Vantorel::TestShade"}));
}

TEST(CodecRoundTrip, RandomPatchesOfEveryShapeReadBackToTheWrittenValue)
{
	expectRandomRoundTrip<TestShapes>(300);
	// TestItem also gets a run of its own, besides being reached through the section items of
	// TestShapes.
	expectRandomRoundTrip<TestItem>(100, 7);
}

} // namespace
} // namespace Vantorel::TestSupport
