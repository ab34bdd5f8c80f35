/*
 * Gives the codec code compile-time descriptions to work from. Each stored class returns a tuple
 * pairing a stored name with a member pointer, and each enum has a table pairing values with
 * names, so an object can be walked without code of its own. Classes nest through those tuples:
 * TestShapes holds TestPoint and TestItem values, which bring their own lists. TestItem references
 * depend on shared state, because they are looked up in the map behind testItemHolder, which a
 * test has to set before it expects an id to be found.
 */
#pragma once

// Small stored classes holding one member of every value shape, for the codec tests, the
// property test and the fuzz targets. They live only in tests.

#include "framework/colour.h"
#include "framework/rect.h"
#include "framework/rng.h"
#include "framework/vec.h"
#include "framework/voxel.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantorel
{

// A declaration is enough here, because a shared_ptr may be held and destroyed while its type is
// incomplete. Code that creates an Image or a Sample still needs the full definition.
class Image;
class Sample;

// A colour name with one value the table does not name.
enum class TestShade
{
	Red = 0,
	Green = 1,
	Blue = 2,
	// The value also lies outside the table's index range of 0 to 2, so code that used a shade as
	// an index instead of searching the table would show up.
	Unnamed = 7
};

template <> struct EnumTable<TestShade>
{
	static constexpr std::string_view typeName = "enum Vantorel::TestShade";
	// The size has to match the list. A larger size would still compile and fill up with
	// value-initialised entries, each pairing 0, which is Red, with an empty name.
	static constexpr std::array<std::pair<TestShade, std::string_view>, 3> values{
	    {{TestShade::Red, "Red"}, {TestShade::Green, "Green"}, {TestShade::Blue, "Blue"}}};
};

// Two values sharing one name: reading the name gives the first.
enum class TestTwin
{
	// Table order and numeric order differ on purpose of the test: the entry listed first has the
	// larger value, so a lookup of "Same" gives 3 by position and would give 1 if entries were
	// sorted by value.
	First = 3,
	Second = 1
};

template <> struct EnumTable<TestTwin>
{
	static constexpr std::string_view typeName = "enum Vantorel::TestTwin";
	// Since both values share the name, Second written by name comes back as First.
	static constexpr std::array<std::pair<TestTwin, std::string_view>, 2> values{
	    {{TestTwin::First, "Same"}, {TestTwin::Second, "Same"}}};
};

// A small nested record.
class TestPoint
{
  public:
	int x = 0;
	float y = 0.0f;
	TestShade shade = TestShade::Red;

	static constexpr std::string_view schemaName = "TestPoint";
	static constexpr auto serializedMembers()
	{
		// The compiler checks the member pointers but not the strings. Renaming a C++ member
		// leaves the stored name alone, while changing a string changes the document format the
		// tests spell out.
		return std::tuple{member("x", &TestPoint::x), member("y", &TestPoint::y), member("shade", &TestPoint::shade)};
	}
};

// An identified object, held in the test maps.
class TestItem : public StateObject<TestItem>
{
  public:
	int weight = 0;
	UString label;
	// An item can refer to another item of the same map or to itself, so a reference may name an
	// entry that has not been read yet.
	StateRef<TestItem> next;
	std::list<TestPoint> points;

	static constexpr std::string_view schemaName = "TestItem";
	static constexpr auto serializedMembers()
	{
		return std::tuple{member("weight", &TestItem::weight), member("label", &TestItem::label),
		                  member("next", &TestItem::next), member("points", &TestItem::points)};
	}
};

// This has to stand before any code that would instantiate the general template for TestItem. It
// can follow the class because member functions of the StateObject base are instantiated only when
// used.
template <> struct StateObjectTraits<TestItem>
{
	static constexpr std::string_view prefix = "TESTITEM_";
	static constexpr std::string_view typeName = "TestItem";
	// The id replaces {0}, so a miss on TESTITEM_A reads: No test item matching ID "TESTITEM_A".
	static constexpr std::string_view lookupMessage = "No test item matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "No test item matching pointer {0:p}";
	static const StateRefMap<TestItem> *holder(const GameState &state);
};

// The map the TestItem lookups search (null: no map, as for battle objects without a battle).
extern StateRefMap<TestItem> *testItemHolder;

// A record always written whole.
class TestWholeRecord
{
  public:
	int a = 0;
	int b = 0;
	TestShade shade = TestShade::Red;
	// With a at 1 and the other two members at their defaults, all three are still stored.
	static constexpr bool serializedWhole = true;

	static constexpr std::string_view schemaName = "TestWholeRecord";
	static constexpr auto serializedMembers()
	{
		return std::tuple{member("a", &TestWholeRecord::a), member("b", &TestWholeRecord::b),
		                  member("shade", &TestWholeRecord::shade)};
	}
};

// A class without stored members.
class TestEmpty
{
  public:
	// Because the tuple has no pointer to it, a value of 5 here leaves no trace in the document.
	int notStored = 0;
	static constexpr std::string_view schemaName = "TestEmpty";
	// The empty tuple makes code that expands the member list cope with zero entries.
	static constexpr auto serializedMembers() { return std::tuple{}; }
};

// One member of every shape the schema uses.
class TestShapes
{
  public:
	int i = 0;
	unsigned int u = 0;
	uint64_t u64 = 0;
	float f = 0.0f;
	bool flag = false;
	UString text;
	Vec2<int> v2i = {0, 0};
	Vec2<float> v2f = {0, 0};
	Vec3<int> v3i = {0, 0, 0};
	Vec3<float> v3f = {0, 0, 0};
	Rect<int> rect;
	Colour colour;
	Xorshift128Plus rng;
	TestShade shade = TestShade::Red;
	StateRef<TestItem> ref;
	TestPoint point;
	std::shared_ptr<TestPoint> shared;
	// This member makes TestShapes movable but not copyable, so a second equal object has to be
	// filled or read separately.
	std::unique_ptr<TestPoint> owned;
	std::shared_ptr<VoxelMap> voxels;
	std::shared_ptr<Image> image;
	// It has the same type as image, so the type cannot select the handling; the lazyImage entry
	// in the tuple does.
	std::shared_ptr<Image> lazy;
	std::shared_ptr<Sample> sample;
	std::list<int> ints;
	std::list<std::list<StateRef<TestItem>>> refLists;
	std::vector<StateRef<TestItem>> refs;
	std::vector<std::shared_ptr<TestPoint>> pointPtrs;
	std::vector<std::vector<bool>> bitRows;
	// vector<bool> packs its elements and hands out proxies, so generic code cannot bind a bool
	// reference to one as it can with other vectors.
	std::vector<bool> bits;
	std::set<Vec3<int>> cells;
	std::set<TestShade> shades;
	std::set<StateRef<TestItem>> refSet;
	// Ordering is by pointer, not by content: two equal points are two entries, and their order
	// can differ between runs.
	std::set<std::shared_ptr<TestPoint>> pointSet;
	std::list<std::pair<StateRef<TestItem>, int>> pairs;
	std::list<std::unique_ptr<TestPoint>> ownedList;
	std::map<UString, int> counts;
	std::map<StateRef<TestItem>, float> weights;
	std::map<TestShade, std::vector<int>> byShade;
	std::map<Vec2<int>, Vec3<int>> grid;
	std::map<int, std::list<std::pair<StateRef<TestItem>, Vec2<int>>>> nested;
	std::map<UString, TestPoint> records;
	std::map<Vec3<int>, TestShade> shadeAt;
	// TestItem lookups do not search this map by themselves. To resolve references into it, point
	// testItemHolder here, and reset that pointer before this object is destroyed.
	StateRefMap<TestItem> items;
	StateRefMap<TestItem> sectionItems;
	StateRefMap<TestItem> sectionMapItems;
	std::shared_ptr<TestPoint> sectionPoint;
	TestWholeRecord whole;
	TestEmpty empty;

	static constexpr std::string_view schemaName = "TestShapes";
	static constexpr auto serializedMembers()
	{
		// A member missing from this tuple still compiles but is not stored, so a new field needs
		// an entry here too. The three item maps share one type and differ just in the helper
		// used: member, section or sectionMap.
		return std::tuple{member("i", &TestShapes::i),
		                  member("u", &TestShapes::u),
		                  member("u64", &TestShapes::u64),
		                  member("f", &TestShapes::f),
		                  member("flag", &TestShapes::flag),
		                  member("text", &TestShapes::text),
		                  member("v2i", &TestShapes::v2i),
		                  member("v2f", &TestShapes::v2f),
		                  member("v3i", &TestShapes::v3i),
		                  member("v3f", &TestShapes::v3f),
		                  member("rect", &TestShapes::rect),
		                  member("colour", &TestShapes::colour),
		                  member("rng", &TestShapes::rng),
		                  member("shade", &TestShapes::shade),
		                  member("ref", &TestShapes::ref),
		                  member("point", &TestShapes::point),
		                  member("shared", &TestShapes::shared),
		                  member("owned", &TestShapes::owned),
		                  member("voxels", &TestShapes::voxels),
		                  member("image", &TestShapes::image),
		                  lazyImage("lazy", &TestShapes::lazy),
		                  member("sample", &TestShapes::sample),
		                  member("ints", &TestShapes::ints),
		                  member("refLists", &TestShapes::refLists),
		                  member("refs", &TestShapes::refs),
		                  member("pointPtrs", &TestShapes::pointPtrs),
		                  member("bitRows", &TestShapes::bitRows),
		                  member("bits", &TestShapes::bits),
		                  member("cells", &TestShapes::cells),
		                  member("shades", &TestShapes::shades),
		                  member("refSet", &TestShapes::refSet),
		                  member("pointSet", &TestShapes::pointSet),
		                  member("pairs", &TestShapes::pairs),
		                  member("ownedList", &TestShapes::ownedList),
		                  member("counts", &TestShapes::counts),
		                  member("weights", &TestShapes::weights),
		                  member("byShade", &TestShapes::byShade),
		                  member("grid", &TestShapes::grid),
		                  member("nested", &TestShapes::nested),
		                  member("records", &TestShapes::records),
		                  member("shadeAt", &TestShapes::shadeAt),
		                  member("items", &TestShapes::items),
		                  section("sectionItems", &TestShapes::sectionItems),
		                  sectionMap("sectionMapItems", &TestShapes::sectionMapItems),
		                  section("sectionPoint", &TestShapes::sectionPoint),
		                  member("whole", &TestShapes::whole),
		                  member("empty", &TestShapes::empty)};
	}
};

} // namespace Vantorel
