/*
 * Sends values of the basic types through serializeOut and serializeIn, and checks the nodes in
 * between as well as the values that come back. fresh() gives a node to write into, parse() gives
 * the root of a document made from text, and roundTrip() does a write and a read on one node. Both
 * node helpers repoint the fixture's archive and root at the newest archive, so a test that goes
 * on using an earlier node keeps its own pointer to it. The resource tests also rely on the
 * installed RecordingData, whose request lists tell which loads were asked for.
 */
#include "framework/data.h"
#include "framework/image.h"
#include "framework/serialization/serialize_basic.h"
#include "framework/serialization/xml_serialization.h"
#include "framework/sample.h"
#include "support/cdimage.h"
#include "support/logcapture.h"
#include "support/recording_data.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{

class BaseSerializersTest : public ::testing::Test
{
  protected:
	// Resources for every path starting with "ok:" (lazy images stay lazy, voxel slices are
	// 2 x 2); every request is noted.
	BaseSerializersTest()
	{
		data.acceptedPrefix = "ok:";
		data.lazyImages = true;
		data.voxelSliceSize = {2, 2};
	}
	PhysfsSession physfs;
	RecordingData data;
	// Holds the address of data, which is declared above it and so is destroyed after it.
	ScopedSerializationData installed{&data};
	// Every archive made stays alive, so nodes of an earlier one stay usable.
	std::vector<std::unique_ptr<XMLSerializationArchive>> archives;
	// Borrowed from the newest element of archives; parse() and fresh() both replace it together
	// with root.
	XMLSerializationArchive *archive = nullptr;
	SerializationNode *root = nullptr;

	// A node read back from the text of one document "doc.xml".
	SerializationNode *parse(const std::string &body)
	{
		// The provider has to be filled first, because the archive takes ownership of it two lines
		// below.
		auto provider = std::make_unique<MemoryDataProvider>();
		provider->documents["doc.xml"] = "<doc>" + body + "</doc>";
		// The raw pointer stays good when the vector grows, since only the unique_ptr moves and
		// not the archive it owns.
		archive = archives.emplace_back(std::make_unique<XMLSerializationArchive>(std::move(provider))).get();
		root = archive->getRoot("", "doc");
		return root;
	}
	// A fresh node to write into.
	SerializationNode *fresh()
	{
		archive = archives.emplace_back(std::make_unique<XMLSerializationArchive>(nullptr)).get();
		root = archive->newRoot("", "doc");
		return root->addNode("value");
	}
	// Writes a value and reads it back over a copy of `over`.
	template <typename T> T roundTrip(const T &value, T over = T{})
	{
		// `over` is the value held before reading. A test passes one that differs from `value` to
		// prove that reading really assigns, as with 0 read over 5.
		auto *node = fresh();
		serializeOut(node, value, T{});
		serializeIn(nullptr, node, over);
		return over;
	}
};

} // namespace

TEST_F(BaseSerializersTest, PrimitivesRoundTripAndANullNodeChangesNothing)
{
	EXPECT_EQ(roundTrip(-17), -17);
	EXPECT_EQ(roundTrip(0, 5), 0) << "a written 0 reads as 0 over another value";
	// 4000000000 is above the largest 32-bit int, 2147483647, so going through a signed value
	// would show.
	EXPECT_EQ(roundTrip(4000000000u), 4000000000u);
	EXPECT_EQ(roundTrip<unsigned char>(200), 200);
	EXPECT_EQ(roundTrip(0.25f), 0.25f);
	EXPECT_EQ(roundTrip(true), true);
	EXPECT_EQ(roundTrip(false, true), false);
	EXPECT_EQ(roundTrip<uint64_t>(1ull << 63), 1ull << 63);
	EXPECT_EQ(roundTrip<int64_t>(-(1ll << 62)), -(1ll << 62));
	EXPECT_EQ(roundTrip<UString>("a & b"), "a & b");
	EXPECT_EQ(roundTrip<std::vector<bool>>({true, false, true}), (std::vector<bool>{true, false, true}));
	// The target starts with one element, so reading an empty vector has to clear it.
	EXPECT_EQ(roundTrip<std::vector<bool>>({}, {true}), std::vector<bool>{});

	// None of these start at their default value, so a reader that reset its target on a null node
	// would be noticed.
	int i = 3;
	UString text = "keep";
	Colour colour(1, 2, 3, 4);
	Xorshift128Plus rng(7);
	const auto rngBefore = rng;
	VoxelMap map({1, 2, 3});
	serializeIn(nullptr, nullptr, i);
	serializeIn(nullptr, nullptr, text);
	serializeIn(nullptr, nullptr, colour);
	serializeIn(nullptr, nullptr, rng);
	serializeIn(nullptr, nullptr, map);
	EXPECT_EQ(i, 3);
	EXPECT_EQ(text, "keep");
	EXPECT_EQ(colour, Colour(1, 2, 3, 4));
	EXPECT_EQ(rng, rngBefore);
	EXPECT_EQ(map.size, Vec3<int>(1, 2, 3));
	serializeOut(nullptr, i, i); // writes nothing, does not crash
}

TEST_F(BaseSerializersTest, AnEmptyTextIsWrittenAsAnElementWithEmptyText)
{
	auto *node = fresh();
	serializeOut(node, UString(""), UString("was set"));
	const auto docs = archive->renderDocuments(false);
	EXPECT_NE(docs.at("doc.xml").find("<value></value>"), std::string::npos) << docs.at("doc.xml");
	// An element without text is still a value and overwrites "old"; a null node would have left
	// it alone.
	UString text = "old";
	serializeIn(nullptr, parse("<value></value>")->getNode("value"), text);
	EXPECT_EQ(text, "");
}

TEST_F(BaseSerializersTest, VectorsAndColoursKeepComponentsThatAreAbsent)
{
	// Just y is present, so {1, 2, 3} becomes {1, 9, 3}.
	Vec3<int> v{1, 2, 3};
	serializeIn(nullptr, parse("<v><y>9</y></v>")->getNode("v"), v);
	EXPECT_EQ(v, Vec3<int>(1, 9, 3));
	// A present 0 counts as a value: g goes from 20 to 0, while the absent r and b keep 10 and 30.
	Colour c(10, 20, 30, 40);
	serializeIn(nullptr, parse("<c><g>0</g><a>255</a></c>")->getNode("c"), c);
	EXPECT_EQ(c, Colour(10, 0, 30, 255));
	// 300 does not fit an unsigned char. It has to throw, not wrap round to 44, and the message
	// must end with the path of the component, not of the colour.
	try
	{
		serializeIn(nullptr, parse("<c><b>300</b></c>")->getNode("c"), c);
		FAIL() << "no exception";
	}
	catch (const SerializationException &e)
	{
		EXPECT_STREQ(e.what(), "Value 300 is out of range of unsigned char type doc.xml:/doc/c/b");
	}

	// Writers add every component, whatever the reference holds.
	auto *node = fresh();
	// Value and reference are equal here, yet nothing may be skipped: a reader keeps absent
	// components, so a skipped 0 would leave whatever its target held.
	serializeOut(node, Vec3<int>{0, 0, 0}, Vec3<int>{0, 0, 0});
	for (const char *name : {"x", "y", "z"})
		ASSERT_NE(node->getNode(name), nullptr) << name;
	EXPECT_EQ(roundTrip(Vec3<int>{-1, 0, 70000}), Vec3<int>(-1, 0, 70000));
	// The old colour differs in every component, so the two zeros must come from the node.
	EXPECT_EQ(roundTrip(Colour(0, 128, 255, 0), Colour(9, 9, 9, 9)), Colour(0, 128, 255, 0));
	node = fresh();
	serializeOut(node, Colour(), Colour());
	for (const char *name : {"r", "g", "b", "a"})
		ASSERT_NE(node->getNode(name), nullptr) << name;
}

TEST_F(BaseSerializersTest, RandomGeneratorStateIsStoredWholeButNeverAllZero)
{
	Xorshift128Plus rng(1);
	// Unlike a vector, the state is replaced as a whole: with s0 alone present, {5, 6} becomes
	// {11, 0} and not {11, 6}.
	rng.s0 = 5;
	rng.s1 = 6;
	serializeIn(nullptr, parse("<r><s0>11</s0></r>")->getNode("r"), rng);
	EXPECT_EQ(rng.s0, 11u);
	EXPECT_EQ(rng.s1, 0u) << "a missing word reads as 0";

	// Three ways to arrive at two zero words: written zeros, both missing, and one missing with
	// one malformed. A xorshift generator with an all-zero state yields nothing but zeros, so the
	// old state is kept and a warning logged.
	for (const char *body : {"<r><s0>0</s0><s1>0</s1></r>", "<r/>", "<r><s1>junk</s1></r>"})
	{
		SCOPED_TRACE(body);
		rng.s0 = 5;
		rng.s1 = 6;
		LogCapture log;
		serializeIn(nullptr, parse(body)->getNode("r"), rng);
		EXPECT_EQ(rng.s0, 5u);
		EXPECT_EQ(rng.s1, 6u);
		EXPECT_EQ(log.count(LogLevel::Warning), 1u);
	}
	Xorshift128Plus seeded(99);
	// One draw moves the state on, so the round trip has to carry the current state and not just
	// the seed.
	seeded();
	const auto copy = roundTrip(seeded);
	EXPECT_EQ(copy, seeded);
	auto a = copy;
	auto b = seeded;
	EXPECT_EQ(a(), b()) << "the loaded generator continues the same sequence";
}

TEST_F(BaseSerializersTest, ResourcesLoadByTheirStringAndWriteTheirPath)
{
	// "nope" lacks the accepted prefix "ok:", so its load fails; the last two elements have no
	// text at all.
	auto *node = parse("<img>ok:a.png</img><lazy>ok:b.png</lazy><bad>nope</bad>"
	                   "<snd>ok:c.raw</snd><slice>ok:d:1</slice><empty/><blank></blank>");
	std::shared_ptr<Image> image;
	serializeIn(nullptr, node->getNode("img"), image);
	ASSERT_NE(image, nullptr);
	EXPECT_EQ(image->path, "ok:a.png");
	std::shared_ptr<Image> lazy;
	serializeInLazyImage(nullptr, node->getNode("lazy"), lazy);
	EXPECT_NE(std::dynamic_pointer_cast<LazyImage>(lazy), nullptr);
	// The pointer type alone asks for a lazy image here, so the same reader call as for a plain
	// image records true in the list below.
	std::shared_ptr<LazyImage> typedLazy;
	serializeIn(nullptr, node->getNode("lazy"), typedLazy);
	ASSERT_NE(typedLazy, nullptr);
	EXPECT_EQ(data.images, (std::vector<std::pair<UString, bool>>{
	                               {"ok:a.png", false}, {"ok:b.png", true}, {"ok:b.png", true}}));
	serializeIn(nullptr, node->getNode("bad"), image);
	EXPECT_EQ(image, nullptr) << "what does not load replaces the pointer with an empty one";

	std::shared_ptr<Sample> sample;
	serializeIn(nullptr, node->getNode("snd"), sample);
	ASSERT_NE(sample, nullptr);
	std::shared_ptr<VoxelSlice> slice;
	serializeIn(nullptr, node->getNode("slice"), slice);
	ASSERT_NE(slice, nullptr);
	EXPECT_EQ(data.samples, std::vector<UString>{"ok:c.raw"});
	EXPECT_EQ(data.voxelSlices, std::vector<UString>{"ok:d:1"});

	// An empty text is an empty slot: nothing is asked of the resource manager.
	const auto asked = std::make_tuple(data.images, data.samples, data.voxelSlices);
	for (const char *name : {"empty", "blank"})
	{
		SCOPED_TRACE(name);
		std::shared_ptr<Image> noImage = image, noLazy = image;
		// The sample and the slice start out loaded, so a null afterwards proves that the slot was
		// cleared.
		std::shared_ptr<Sample> noSample = sample;
		std::shared_ptr<VoxelSlice> noSlice = slice;
		serializeIn(nullptr, node->getNode(name), noImage);
		serializeInLazyImage(nullptr, node->getNode(name), noLazy);
		serializeIn(nullptr, node->getNode(name), noSample);
		serializeIn(nullptr, node->getNode(name), noSlice);
		EXPECT_EQ(noImage, nullptr);
		EXPECT_EQ(noLazy, nullptr);
		EXPECT_EQ(noSample, nullptr);
		EXPECT_EQ(noSlice, nullptr);
	}
	EXPECT_EQ(std::make_tuple(data.images, data.samples, data.voxelSlices), asked);

	auto *out = fresh();
	serializeOut(out->addNode("i"), typedLazy, {});
	serializeOut(out->addNode("s"), sample, {});
	serializeOut(out->addNode("v"), slice, {});
	// Passed as its base type, the sample still writes the same path.
	serializeOut(out->addNode("r"), std::static_pointer_cast<ResObject>(sample), {});
	// A null pointer becomes empty text, which is the form read above as an empty slot.
	serializeOut(out->addNode("none"), std::shared_ptr<Image>(), {});
	EXPECT_EQ(out->getNode("i")->getValue(), "ok:b.png");
	EXPECT_EQ(out->getNode("s")->getValue(), "ok:c.raw");
	EXPECT_EQ(out->getNode("v")->getValue(), "ok:d:1");
	EXPECT_EQ(out->getNode("r")->getValue(), "ok:c.raw");
	EXPECT_EQ(out->getNode("none")->getValue(), "");

	// Without a resource manager nothing loads, and that is logged (an empty slot needs none).
	ScopedSerializationData none(nullptr);
	// Two reads follow but one error is expected: the empty slot ends before a manager is needed.
	LogCapture log;
	serializeIn(nullptr, node->getNode("img"), image);
	EXPECT_EQ(image, nullptr);
	std::shared_ptr<VoxelSlice> emptySlot;
	serializeIn(nullptr, node->getNode("empty"), emptySlot);
	EXPECT_EQ(emptySlot, nullptr);
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST_F(BaseSerializersTest, VoxelMapsWriteSizeAndSlicesAlwaysAndReadAsASequence)
{
	VoxelMap map({4, 4, 3});
	// The gap in the middle must keep its position through writing and reading.
	map.slices = {data.loadVoxelSlice("ok:s:0"), nullptr, data.loadVoxelSlice("ok:s:2")};
	auto *node = fresh();
	// With the map as its own reference nothing has changed, yet size and slices are written. The
	// reference's slices are not empty, which brings the "op" checked below.
	serializeOut(node, map, map);
	auto *size = node->getNode("size");
	ASSERT_NE(size, nullptr);
	for (const char *name : {"x", "y", "z"})
		EXPECT_NE(size->getNode(name), nullptr) << name;
	auto *slices = node->getNode("slices");
	ASSERT_NE(slices, nullptr);
	EXPECT_EQ(slices->getAttribute("op"), "delete");
	ASSERT_NE(slices->getNode("sizeHint"), nullptr);
	// The hint counts the null slice too.
	EXPECT_EQ(slices->getNode("sizeHint")->getValueUInt64(), 3u);
	auto *entry = slices->getNode("entry");
	EXPECT_EQ(entry->getValue(), "ok:s:0");
	entry = entry->getNextSiblingOpt("entry");
	EXPECT_EQ(entry->getValue(), "");
	EXPECT_EQ(entry->getNextSiblingOpt("entry")->getValue(), "ok:s:2");

	VoxelMap read({1, 1, 1});
	// The old slice must go: "op" clears the list before the entries are added, leaving 3 slices
	// and not 4.
	read.slices = {data.loadVoxelSlice("ok:old")};
	serializeIn(nullptr, node, read);
	EXPECT_EQ(read.size, Vec3<int>(4, 4, 3));
	ASSERT_EQ(read.slices.size(), 3u);
	EXPECT_EQ(read.slices[0]->path, "ok:s:0");
	EXPECT_EQ(read.slices[1], nullptr);
	EXPECT_EQ(read.slices[2]->path, "ok:s:2");

	// Without "op" the entries are appended; against an empty reference no "op" is written.
	VoxelMap empty({0, 0, 0});
	auto *appendNode = fresh();
	serializeOut(appendNode, map, empty);
	EXPECT_EQ(appendNode->getNode("slices")->getAttribute("op"), "");
	serializeIn(nullptr, appendNode, read);
	// The 3 slices from the read above stay and 3 more are appended.
	EXPECT_EQ(read.slices.size(), 6u);

	// A lying size hint reserves nothing and does no harm.
	std::vector<std::shared_ptr<VoxelSlice>> hinted;
	// The hint is the largest 64-bit value, but the entries alone decide the final size.
	serializeIn(nullptr, parse("<s><sizeHint>18446744073709551615</sizeHint><entry>ok:x</entry></s>")->getNode("s"),
	            hinted);
	EXPECT_EQ(hinted.size(), 1u);
}
