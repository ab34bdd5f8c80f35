/*
 * Tests the nodes and archives that the serializers are built on: typed values and their texts,
 * paths, lookups and walks over children, and sections kept as documents of their own. Reading
 * tests use an archive over documents held in memory, while writing tests start from createArchive
 * and inspect nodes or rendered text. Plain lookups such as getNode and getSection answer null for
 * what is absent, and the getRequired forms throw a SerializationException that carries a path.
 * Documents that cannot be read do not throw by themselves; the archive records them, and a caller
 * asks for them afterwards. Nodes are handed out as raw pointers, so each test keeps its archive
 * alive while it uses them.
 */
#include "framework/serialization/serialize.h"
#include "framework/serialization/xml_serialization.h"
#include "support/logcapture.h"
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{

// An archive reading one document "doc.xml" (root "doc") from memory.
struct MemoryDocument
{
	// Borrowed from the archive, which owns the provider. Tests use it to add further documents or
	// failures before a section asks for them.
	MemoryDataProvider *documents;
	std::unique_ptr<XMLSerializationArchive> archive;

	explicit MemoryDocument(const std::string &body, const std::string &root = "doc")
	{
		auto provider = std::make_unique<MemoryDataProvider>();
		// Taken before the move below, after which the unique_ptr is empty.
		documents = provider.get();
		provider->documents["doc.xml"] = "<?xml version=\"1.0\"?><" + root + ">" + body + "</" + root + ">";
		archive = std::make_unique<XMLSerializationArchive>(std::move(provider));
	}
	SerializationNode *root() { return archive->getRoot("", "doc"); }
};

// Returns the text of the SerializationException that the call throws, so a test can compare the
// whole message. A call that throws nothing yields a marker text that shows up in the failed
// comparison; exceptions of other types pass through to the test framework.
std::string messageOf(const std::function<void()> &call)
{
	try
	{
		call();
	}
	catch (const SerializationException &e)
	{
		return e.what();
	}
	return "(no exception)";
}

} // namespace

TEST(SerializationNodeTest, TypedValuesReadTheirTextAndZeroWhenMissingOrMalformed)
{
	MemoryDocument doc("<i>-42</i><u>4000000000</u><u64>18446744073709551615</u64>"
	                   "<i64>-9000000000000</i64><f>2.5</f><empty></empty><bad>abc</bad>"
	                   "<b1>yes</b1><b2>T</b2><b3>0</b3><b4>false</b4><b5>1</b5>");
	auto *root = doc.root();
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(root->getNode("i")->getValueInt(), -42);
	EXPECT_EQ(root->getNode("u")->getValueUInt(), 4000000000u);
	// The top of the unsigned 64-bit range, which no signed 64-bit read could return.
	EXPECT_EQ(root->getNode("u64")->getValueUInt64(), std::numeric_limits<uint64_t>::max());
	EXPECT_EQ(root->getNode("i64")->getValueInt64(), -9000000000000);
	EXPECT_FLOAT_EQ(root->getNode("f")->getValueFloat(), 2.5f);
	// Empty text and text that is no number give zero or false from each of these getters, without
	// an exception. Callers that must tell a real 0 from a bad value have to look at the text.
	for (const char *name : {"empty", "bad"})
	{
		SCOPED_TRACE(name);
		auto *node = root->getNode(name);
		EXPECT_EQ(node->getValueInt(), 0);
		EXPECT_EQ(node->getValueUInt(), 0u);
		EXPECT_EQ(node->getValueUInt64(), 0u);
		EXPECT_EQ(node->getValueInt64(), 0);
		EXPECT_EQ(node->getValueFloat(), 0.0f);
		EXPECT_FALSE(node->getValueBool());
		EXPECT_EQ(node->getValueUChar(), 0);
	}
	EXPECT_TRUE(root->getNode("b1")->getValueBool());
	EXPECT_TRUE(root->getNode("b2")->getValueBool());
	EXPECT_FALSE(root->getNode("b3")->getValueBool());
	EXPECT_FALSE(root->getNode("b4")->getValueBool());
	EXPECT_TRUE(root->getNode("b5")->getValueBool());
	// An absent child is a null pointer, not an empty node, so callers check before they read.
	EXPECT_EQ(root->getNode("missing"), nullptr);
}

TEST(SerializationNodeTest, WrittenValuesUseTheirStoredFormsAndReadBack)
{
	auto archive = SerializationArchive::createArchive();
	auto *root = archive->newRoot("", "doc");
	ASSERT_NE(root, nullptr);
	// The limits of each type are used because a wrong width or a lost sign shows there first.
	root->addNode("i")->setValueInt(std::numeric_limits<int>::min());
	root->addNode("u")->setValueUInt(std::numeric_limits<unsigned>::max());
	root->addNode("c")->setValueUChar(255);
	root->addNode("u64")->setValueUInt64(std::numeric_limits<uint64_t>::max());
	root->addNode("i64")->setValueInt64(std::numeric_limits<int64_t>::min());
	root->addNode("f")->setValueFloat(0.1f);
	root->addNode("t")->setValueBool(true);
	root->addNode("n")->setValueBool(false);
	// Stored as one character for each element, so these four become "1001" and an empty vector
	// becomes empty text.
	root->addNode("v")->setValueBoolVector({true, false, false, true});
	root->addNode("e")->setValueBoolVector({});
	// Escaping belongs to rendering: getValue returns the ampersand and the angle brackets as they
	// were given.
	root->addNode("s", "text & <more>");

	EXPECT_EQ(root->getNode("i")->getValue(), "-2147483648");
	EXPECT_EQ(root->getNode("u")->getValue(), "4294967295");
	EXPECT_EQ(root->getNode("c")->getValue(), "255");
	EXPECT_EQ(root->getNode("u64")->getValue(), "18446744073709551615");
	EXPECT_EQ(root->getNode("i64")->getValue(), "-9223372036854775808");
	// 0.1f is really about 0.10000000149, and nine significant digits of that are 0.100000001.
	EXPECT_EQ(root->getNode("f")->getValue(), "0.100000001");
	EXPECT_EQ(root->getNode("t")->getValue(), "true");
	EXPECT_EQ(root->getNode("n")->getValue(), "false");
	EXPECT_EQ(root->getNode("v")->getValue(), "1001");
	EXPECT_EQ(root->getNode("e")->getValue(), "");
	EXPECT_TRUE(root->getNode("e")->getValueBoolVector().empty());
	EXPECT_EQ(root->getNode("v")->getValueBoolVector(), (std::vector<bool>{true, false, false, true}));
	EXPECT_EQ(root->getNode("i")->getValueInt(), std::numeric_limits<int>::min());
	EXPECT_EQ(root->getNode("i64")->getValueInt64(), std::numeric_limits<int64_t>::min());
	EXPECT_EQ(root->getNode("f")->getValueFloat(), 0.1f);
	EXPECT_EQ(root->getNode("s")->getValue(), "text & <more>");

	// Floats keep nine significant digits, so every float reads back exactly.
	for (float value : {1.0f / 3.0f, 123456.789f, -1e-30f, 3.4028235e38f})
	{
		root->addNode("g")->setValueFloat(value);
		auto *node = root->getNode("g");
		EXPECT_EQ(node->getValueFloat(), value) << node->getValue();
		// getNode finds the first child of a name, so without the new name the next round would
		// read this node again.
		node->setName("done");
	}
}

// The stored text of a float is the C library's "%.9g" of it, whatever the value's range.
TEST(SerializationNodeTest, FloatTextIsTheNineDigitGeneralForm)
{
	auto archive = SerializationArchive::createArchive();
	auto *root = archive->newRoot("", "doc");
	ASSERT_NE(root, nullptr);
	// Covers both zeros, subnormals, the largest finite values and both sides of the switch to
	// exponent form. For example 999999936 is the last float below 1e9 and keeps its nine digits,
	// while 999999999 rounds to 1e9 as a float and prints as 1e+09.
	const float values[] = {0.0f,       -0.0f,       1.0f,        -1.0f,         0.1f,      2.5f,
	                        100.0f,     123456789.0f, 1e9f,       1e-4f,         1e-5f,     1.0f / 3.0f,
	                        -273.15f,   16777217.0f, 3.4028235e38f, -3.4028235e38f, 1.17549435e-38f,
	                        1.4e-45f,   6.5e-40f,    12345.678f,  999999.94f,    0.000123456f, -4096.0f,
	                        999999999.0f, 999999936.0f, -999999936.0f, 2147483648.0f, 1e20f,    -7.0f};
	for (const float value : values)
	{
		char expected[64];
		// Widening a float to double is exact, so the expected text describes the same number.
		std::snprintf(expected, sizeof(expected), "%.9g", static_cast<double>(value));
		auto *node = root->addNode("f");
		node->setValueFloat(value);
		// The texts are compared as well as the values because -0 and 0 are equal as floats; the
		// sign is visible in the text alone.
		EXPECT_EQ(node->getValue(), expected);
		EXPECT_EQ(node->getValueFloat(), value) << expected;
		node->setName("done");
	}
}

TEST(SerializationNodeTest, BadValuesThrowWithTheNodePath)
{
	MemoryDocument doc("<colour><r>300</r></colour><bits>10x1</bits><edge>255</edge><n>nan</n><i> -inf</i>"
	                   "<big>infinity</big><f>2.5</f>");
	auto *root = doc.root();
	ASSERT_NE(root, nullptr);
	// Unlike malformed text, which reads as 0, a number that is too large for the type throws. 255
	// further down is the largest that passes.
	EXPECT_EQ(messageOf([&] { root->getNode("colour")->getNode("r")->getValueUChar(); }),
	          "Value 300 is out of range of unsigned char type doc.xml:/doc/colour/r");
	EXPECT_EQ(messageOf([&] { root->getNode("bits")->getValueBoolVector(); }),
	          "Unknown char 'x' in bool vector doc.xml:/doc/bits");
	EXPECT_EQ(root->getNode("edge")->getValueUChar(), 255);
	// No stored float is infinite or not a number.
	EXPECT_EQ(messageOf([&] { root->getNode("n")->getValueFloat(); }), "Value \"nan\" is not a finite number doc.xml:/doc/n");
	// The leading space and the sign do not hide the infinity, and the message quotes the text
	// unchanged.
	EXPECT_EQ(messageOf([&] { root->getNode("i")->getValueFloat(); }),
	          "Value \" -inf\" is not a finite number doc.xml:/doc/i");
	EXPECT_EQ(messageOf([&] { root->getNode("big")->getValueFloat(); }),
	          "Value \"infinity\" is not a finite number doc.xml:/doc/big");
	EXPECT_EQ(root->getNode("f")->getValueFloat(), 2.5f);
	// A missing child has no path of its own, so the message names the node that was asked: the
	// parent here, and the element itself for a missing sibling.
	EXPECT_EQ(messageOf([&] { root->getRequiredNode("type"); }), "Missing node \"type\" doc.xml:/doc");
	EXPECT_EQ(messageOf([&] { root->getNode("edge")->getRequiredNextSibling("edge"); }),
	          "Missing sibling of \"edge\" doc.xml:/doc/edge");
	EXPECT_EQ(messageOf([&] { root->getRequiredSection("nothing"); }),
	          "Missing section \"nothing\" doc.xml:/doc");
	EXPECT_NO_THROW(root->getRequiredNode("edge"));
	// Without a node the message stands alone, with no path after it.
	EXPECT_STREQ(SerializationException("Alone", nullptr).what(), "Alone");
}

TEST(SerializationNodeTest, FullPathsFollowTheContainerNotTheSiblingsPassed)
{
	auto archive = SerializationArchive::createArchive();
	auto *gamestate = archive->newRoot("", "gamestate");
	// A full path starts with the file name of the document that holds the node, without its
	// directories. The prefix is the directory for that node's own sections, so it grows with each
	// level.
	EXPECT_EQ(gamestate->getFullPath(), "gamestate.xml:/gamestate");
	EXPECT_EQ(gamestate->getPrefix(), "gamestate/");
	auto *organisations = gamestate->addSection("organisations");
	ASSERT_NE(organisations, nullptr);
	EXPECT_EQ(organisations->getPrefix(), "gamestate/organisations/");
	// The entries share one name and hold 0 to 4. Stepping from one to the next must not lengthen
	// the path.
	for (int i = 0; i < 5; i++)
		organisations->addNode("entry")->addNode("value", std::to_string(i));

	auto *entry = organisations->getNode("entry");
	// The path starts again at the root of the section's document, so "gamestate" does not appear
	// in it.
	EXPECT_EQ(entry->getNode("value")->getFullPath(), "organisations.xml:/organisations/entry/value");
	// Starts at 1 because the first entry is already in hand; the loop adds the other four.
	int count = 1;
	// The result is tested before it is assigned, so entry stays on the last element, whose value
	// "4" is read after the loop.
	while (auto *next = entry->getNextSiblingOpt("entry"))
	{
		entry = next;
		count++;
		EXPECT_EQ(entry->getFullPath(), "organisations.xml:/organisations/entry");
		EXPECT_EQ(entry->getPrefix(), "gamestate/organisations/");
	}
	EXPECT_EQ(count, 5);
	EXPECT_EQ(entry->getNode("value")->getValue(), "4");
	EXPECT_EQ(entry->getNode("value")->getFullPath(), "organisations.xml:/organisations/entry/value");
}

TEST(SerializationNodeTest, AttributesNamesAndTexts)
{
	auto archive = SerializationArchive::createArchive();
	auto *root = archive->newRoot("", "doc");
	auto *node = root->addNode("list");
	// An attribute that was never set reads as empty text and is no error.
	EXPECT_EQ(node->getAttribute("op"), "");
	node->setAttribute("op", "delete");
	EXPECT_EQ(node->getAttribute("op"), "delete");
	// Setting the same attribute again replaces its value.
	node->setAttribute("op", "other");
	EXPECT_EQ(node->getAttribute("op"), "other");
	EXPECT_EQ(node->getName(), "list");
	// The change takes effect for lookups at once: the old name no longer finds the node and the
	// new one does.
	node->setName("renamed");
	EXPECT_EQ(node->getName(), "renamed");
	EXPECT_EQ(root->getNode("list"), nullptr);
	EXPECT_NE(root->getNode("renamed"), nullptr);
	EXPECT_EQ(node->getValue(), "");
	node->setValue("first");
	// The second call replaces the text, so an empty value leaves nothing of "first".
	node->setValue("");
	EXPECT_EQ(node->getValue(), "");
	auto *text = root->addNode("text", "");
	EXPECT_EQ(text->getValue(), "");
}

TEST(SerializationNodeTest, SectionsAreIncludesAndDocumentsOfTheirOwn)
{
	auto archive = SerializationArchive::createArchive();
	// Rendering belongs to the XML archive and not to the general interface, hence the cast.
	auto *xml = dynamic_cast<XMLSerializationArchive *>(archive.get());
	ASSERT_NE(xml, nullptr);
	auto *root = archive->newRoot("", "gamestate");
	auto *cities = root->addSection("cities");
	auto *city = cities->addSection("CITYMAP_HUMAN");
	city->addNode("size", "3");
	// One document for the root and one for each section, keyed by the prefix of its parent plus
	// its name. The include in the parent holds the name alone, because it is relative to that
	// prefix.
	const auto documents = xml->renderDocuments(false);
	ASSERT_EQ(documents.size(), 3u);
	EXPECT_EQ(documents.at("gamestate.xml"),
	          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><gamestate><xi:include "
	          "xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"cities.xml\"/></gamestate>");
	EXPECT_TRUE(documents.count("gamestate/cities.xml"));
	EXPECT_EQ(documents.at("gamestate/cities/CITYMAP_HUMAN.xml"),
	          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CITYMAP_HUMAN><size>3</size></CITYMAP_HUMAN>");
	// The indented form has a line break after the declaration and after the root, and two spaces
	// for each level.
	const auto pretty = xml->renderDocuments(true);
	EXPECT_EQ(pretty.at("gamestate/cities/CITYMAP_HUMAN.xml"),
	          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CITYMAP_HUMAN>\n  <size>3</size>\n</CITYMAP_HUMAN>\n");
	// Reading from an archive made for writing has nothing to read from.
	LogCapture log;
	// The section was added above, yet getSection does not find it: it goes to the archive's
	// source, and there is none. The result is null with a warning, not an exception.
	EXPECT_EQ(root->getSection("cities"), nullptr);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Reading from not opened archive: gamestate/cities.xml!"));
}

TEST(SerializationNodeTest, HostileSectionNamesAreRefusedOnBothSides)
{
	// A section name becomes both a file name and an element name, so it has to be valid as both.
	// The list holds path steps, separators, a drive prefix, device names, a trailing dot,
	// excessive length and characters or beginnings that XML names do not allow. The name with a
	// null byte is given its length, since the literal alone would end at that byte.
	const std::vector<std::string> hostile = {"../x",  "/etc/passwd", "a\\b", "",    "..",     ".",
	                                          "C:evil", "a/b",        "nul",  "COM1", "x\n",   "trail.",
	                                          std::string(300, 'n'),   std::string("a\0b", 3),
	                                          "a b",   "1abc",        "-x",   "x\"y", "*",      "a<b"};
	MemoryDocument doc("<x/>");
	// This is where "../x" would lead from the directory "doc/". The document exists, so a null
	// result comes from the refused name and not from a missing file.
	doc.documents->documents["x.xml"] = "<x/>";
	auto *root = doc.root();
	ASSERT_NE(root, nullptr);
	auto writing = SerializationArchive::createArchive();
	auto *out = writing->newRoot("", "gamestate");
	for (const auto &name : hostile)
	{
		SCOPED_TRACE(name);
		LogCapture log;
		// The caller gets a node that accepts children and sections as usual, but whose content is
		// never stored. Writers can therefore go on without a null check.
		auto *sink = out->addSection(name);
		ASSERT_NE(sink, nullptr) << "a writer that does not check may write into it";
		sink->addNode("member", "1");
		sink->addSection("nested")->addNode("x", "2");
		// One error for the refused name itself; the member and the nested section written into
		// the sink add none. The count is taken before the reads below.
		EXPECT_EQ(log.count(LogLevel::Error), 1u);
		EXPECT_EQ(root->getSection(name), nullptr);
		EXPECT_THROW(root->getRequiredSection(name), SerializationException);
		// A root differs from a section here: a refused name gives null and no node to write into.
		EXPECT_EQ(writing->newRoot("", name), nullptr);
		// The same names are tried as a directory prefix. Those with a slash are left out, since
		// "a/b" plus "/" is an ordinary prefix of two valid steps.
		if (name.find('/') == std::string::npos)
		{
			EXPECT_EQ(writing->newRoot(name + "/", "ok"), nullptr);
		}
	}
	// A refused name on the reading side counts as a read error, even though no document was
	// opened for it.
	EXPECT_TRUE(doc.archive->hasReadErrors());
	// The parent must not keep an include that points to a document that was never stored.
	EXPECT_EQ(out->getNode("xi:include"), nullptr);
	// Nothing of the refused sections is stored.
	EXPECT_EQ(dynamic_cast<XMLSerializationArchive &>(*writing).renderDocuments(false).size(), 1u);
	// The message says that the name is invalid, so it can be told from a section that is just
	// missing.
	EXPECT_EQ(messageOf([&] { root->getRequiredSection("../x"); }),
	          "Invalid section name \"../x\" doc.xml:/doc");
	// Ordinary identifiers are fine section names.
	for (const std::string name : {"CITYMAP_HUMAN", "BATTLEMAP_37", "_x", "x-y.z", "Ville\xc3\xa9"})
		EXPECT_NE(out->addSection(name), nullptr) << name;
}

TEST(SerializationNodeTest, MissingDocumentsAreNormalUnreadableOnesAreRecorded)
{
	// a.xml is included but never asked for, so its absence is not noticed and it does not appear
	// among the failed documents.
	MemoryDocument doc("<xi:include href=\"a.xml\"/>");
	auto &files = doc.documents->documents;
	files["doc/good.xml"] = "<good><v>1</v></good>";
	// Four ways to be unreadable follow: a root that is never closed, a root of another name, no
	// content, and a read that fails in the provider. The keys start with "doc/" because that is
	// the prefix of the root.
	files["doc/broken.xml"] = "<broken><v>1</v>";
	files["doc/wrongroot.xml"] = "<other/>";
	files["doc/empty.xml"] = "";
	doc.documents->failing.insert("doc/failing.xml");
	auto *root = doc.root();
	ASSERT_NE(root, nullptr);

	LogCapture log;
	// Nothing includes this section, so its absence is normal: null, and no read error.
	EXPECT_EQ(root->getSection("absent"), nullptr);
	EXPECT_FALSE(doc.archive->hasReadErrors());
	auto *good = root->getSection("good");
	ASSERT_NE(good, nullptr);
	EXPECT_EQ(good->getNode("v")->getValueInt(), 1);
	EXPECT_EQ(root->getSection("good"), good) << "a document is parsed once";
	EXPECT_TRUE(log.contains(LogLevel::Info, "Parsed \"doc/good.xml\""));
	EXPECT_FALSE(doc.archive->hasReadErrors());

	for (const char *name : {"broken", "wrongroot", "empty", "failing"})
		EXPECT_EQ(root->getSection(name), nullptr) << name;
	// The expected text stops at the opening quote, so the parser's own wording does not matter.
	EXPECT_TRUE(log.contains(LogLevel::Info, "Failed to parse \"doc/broken.xml\" : \""));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Failed to find root with name \"wrongroot\" in \"doc/wrongroot.xml\""));
	EXPECT_TRUE(doc.archive->hasReadErrors());
	// Listed in the order in which they were first asked for, each with its full key.
	EXPECT_EQ(doc.archive->getFailedDocuments(),
	          (std::vector<UString>{"doc/broken.xml", "doc/wrongroot.xml", "doc/empty.xml", "doc/failing.xml"}));
	// Asking again reads nothing again and records nothing twice.
	EXPECT_EQ(root->getSection("broken"), nullptr);
	EXPECT_EQ(doc.archive->getFailedDocuments().size(), 4u);
	// For a required section a recorded failure is as bad as a missing one, and it throws.
	EXPECT_THROW(root->getRequiredSection("broken"), SerializationException);
}

TEST(SerializationNodeTest, AnIncludedDocumentThatIsAbsentIsAFailedDocument)
{
	// An include is a promise that the document exists. The third one stands inside a child
	// element, to show that the rule is not limited to the root.
	MemoryDocument doc("<xi:include href=\"lost.xml\"/><xi:include href=\"here.xml\"/>"
	                   "<entry><key>K</key><xi:include href=\"K.xml\"/></entry>");
	doc.documents->documents["doc/here.xml"] = "<here/>";
	auto *root = doc.root();
	ASSERT_NE(root, nullptr);
	LogCapture log;
	// An included document that does exist is read as usual and records nothing.
	EXPECT_NE(root->getSection("here"), nullptr);
	EXPECT_EQ(root->getSection("absent"), nullptr);
	EXPECT_FALSE(doc.archive->hasReadErrors()) << "a section nothing includes may be left out";
	EXPECT_EQ(root->getSection("lost"), nullptr);
	// The second request repeats the answer but adds nothing to the list, which holds
	// "doc/lost.xml" once.
	EXPECT_EQ(root->getSection("lost"), nullptr);
	// The prefix comes from the document and not from the element, so the key is "doc/K.xml"
	// without "entry".
	EXPECT_EQ(root->getNode("entry")->getSection("K"), nullptr);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Document \"doc/lost.xml\" included at doc.xml:/doc is missing"));
	EXPECT_EQ(doc.archive->getFailedDocuments(), (std::vector<UString>{"doc/lost.xml", "doc/K.xml"}));
}

TEST(SerializationNodeTest, ChildrenAreFoundInAnyOrderAndTheFirstOfANameWins)
{
	MemoryDocument doc("<a>1</a><b>2</b><c>3</c><a>4</a><d>5</d><e>6</e><f>7</f><entry>8</entry><entry>9</entry>");
	auto *root = doc.root();
	ASSERT_NE(root, nullptr);
	// The names go forward, jump back and repeat, so a lookup may not depend on where the one
	// before it ended. "a" must give 1 each time and never the later 4. The value 0 marks a name
	// that is absent.
	const std::vector<std::pair<std::string, int>> lookups = {
	    {"a", 1}, {"b", 2}, {"c", 3}, {"d", 5}, {"e", 6}, {"f", 7}, {"a", 1}, {"c", 3},
	    {"b", 2}, {"f", 7}, {"entry", 8}, {"d", 5}, {"entry", 8}, {"missing", 0}, {"e", 6}, {"a", 1}};
	for (const auto &[name, value] : lookups)
	{
		SCOPED_TRACE(name);
		auto *child = root->getNode(name);
		if (value == 0)
		{
			EXPECT_EQ(child, nullptr);
			continue;
		}
		ASSERT_NE(child, nullptr);
		EXPECT_EQ(child->getValueInt(), value);
	}
	// Children added after the lookups are found too.
	root->addNode("g", "10");
	ASSERT_NE(root->getNode("g"), nullptr);
	EXPECT_EQ(root->getNode("g")->getValueInt(), 10);
}

TEST(SerializationNodeTest, ChildrenAskedForTogetherAreTheFirstOfEachNameInAnyOrder)
{
	// Repeated children, text and a comment between children, names asked for in and out of
	// order, absent and null names: each found node is the one getNode finds (or none).
	MemoryDocument doc("<a>1</a>text<b>2</b><!-- note --><c>3</c><a>4</a><d>5</d><b>6</b><e>7</e>");
	auto *root = doc.root();
	ASSERT_NE(root, nullptr);
	// The second list runs against document order, and the third mixes absent and null names
	// between the present ones.
	const std::vector<std::vector<const char *>> askings = {
	    {"a", "b", "c", "d", "e"},
	    {"e", "d", "c", "b", "a"},
	    {"a", "x", "b", nullptr, "c", "y", "d", "z", "e"},
	    {"c", "a", "e", "b"},
	    {"d", "a"},
	    {"b", "e", "a"},
	    {"x", "y"},
	    {nullptr, "b"},
	    {"b"},
	};
	for (const auto &names : askings)
	{
		// Filled with a node that is never a right answer, so a slot that getNodes leaves
		// untouched is caught where null is expected.
		std::vector<SerializationNode *> found(names.size(), root);
		// The results match the names by position: found[i] belongs to names[i], whatever the
		// order in the document.
		root->getNodes(names.data(), names.size(), found.data());
		for (size_t i = 0; i < names.size(); i++)
		{
			SCOPED_TRACE(testing::Message() << "asking " << i << ": " << (names[i] ? names[i] : "(null)"));
			SerializationNode *expected = names[i] ? root->getNode(names[i]) : nullptr;
			if (!expected)
			{
				EXPECT_EQ(found[i], nullptr);
				continue;
			}
			ASSERT_NE(found[i], nullptr);
			// Repeated names show the rule: "a" must be 1 and not 4, and "b" must be 2 and not 6.
			EXPECT_EQ(found[i]->getValueInt(), expected->getValueInt());
			EXPECT_EQ(found[i]->getFullPath(), expected->getFullPath());
		}
	}
	// Children added later are found too.
	root->addNode("f", "8");
	const char *const late[] = {"a", "f"};
	SerializationNode *found[2] = {};
	root->getNodes(late, 2, found);
	// The name that was added last is checked first, because it is the one that a stale list of
	// children would miss.
	ASSERT_NE(found[1], nullptr);
	EXPECT_EQ(found[1]->getValueInt(), 8);
	EXPECT_EQ(found[0]->getValueInt(), 1);
}

TEST(SerializationNodeTest, AWalkOverChildrenSeesEachInOrderAndHoldsTheNodesOfOneAtATime)
{
	// Entries among other children and text, each with children of its own and a nested walk;
	// the walk finds what a sibling walk finds, and a long walk reuses one entry's nodes.
	std::string body = "<other>0</other>";
	constexpr int entries = 2000;
	for (int i = 0; i < entries; i++)
	{
		// Entry i holds the key K followed by i, the value 3 * i and a list with i and -i. The
		// inner elements are also called "entry", so a walk that went down a level would visit too
		// many.
		body += "<entry><key>K" + std::to_string(i) + "</key>text<value>" + std::to_string(i * 3) + "</value>";
		body += "<list><entry>" + std::to_string(i) + "</entry><entry>" + std::to_string(-i) + "</entry></list></entry>";
		if (i % 7 == 0)
			body += "<other>1</other>";
	}
	MemoryDocument doc(body);
	auto *root = doc.root();
	ASSERT_NE(root, nullptr);
	// Fetched before the walk, so that the walk can be shown to leave it usable.
	auto *other = root->getNode("other");
	ASSERT_NE(other, nullptr);

	// The expected sequence, collected by stepping from sibling to sibling. Texts are stored
	// instead of nodes, so that it can be compared after the walk.
	std::vector<std::string> bySiblings;
	for (auto *entry = root->getNode("entry"); entry; entry = entry->getNextSiblingOpt("entry"))
		bySiblings.push_back(entry->getFullPath() + " " + entry->getNode("key")->getValue());

	std::vector<std::string> byWalk;
	// Holds addresses for counting only; they are not read through, because the nodes behind them
	// are reused.
	std::set<const void *> places;
	int sum = 0;
	// A node given to the visitor lasts until the visitor returns, so anything needed later has to
	// be copied out, as the texts are here.
	forEachChild(root, "entry", [&](SerializationNode *entry) {
		byWalk.push_back(entry->getFullPath() + " " + entry->getRequiredNode("key")->getValue());
		auto *value = entry->getNode("value");
		places.insert(entry);
		places.insert(value);
		// The nested walk runs while the outer entry is still in use and must not disturb its
		// nodes.
		forEachChild(entry->getRequiredNode("list"), "entry", [&](SerializationNode *element) {
			places.insert(element);
			sum += element->getValueInt();
		});
		// Read after the nested walk, to show that value is still intact. At the third entry
		// byWalk has 3 elements, so 6 is expected.
		EXPECT_EQ(value->getValueInt(), 3 * (static_cast<int>(byWalk.size()) - 1));
	});
	EXPECT_EQ(byWalk, bySiblings);
	// Each list adds i and -i, so the sum is 0 when both elements of every list are seen.
	EXPECT_EQ(sum, 0);
	// Every entry's nodes take the place of the one before.
	EXPECT_LE(places.size(), 8u);
	// Nodes from before the walk stay.
	EXPECT_EQ(other->getValueInt(), 0);
	// A lookup after the walk starts from the first entry again.
	EXPECT_EQ(root->getNode("entry")->getNode("key")->getValue(), "K0");

	// A visitor's exception ends the walk and goes on to the caller; the next walk starts again.
	int seen = 0;
	// The third call throws from inside the visitor, and seen stays at 3 because no further entry
	// is visited.
	EXPECT_THROW(forEachChild(root, "entry",
	                          [&](SerializationNode *entry) {
		                          if (++seen == 3)
			                          entry->getRequiredNode("missing");
	                          }),
	             SerializationException);
	EXPECT_EQ(seen, 3);
	seen = 0;
	forEachChild(root, "entry", [&](SerializationNode *) { seen++; });
	EXPECT_EQ(seen, entries);
	// With no child of that name the visitor is not called at all.
	forEachChild(root, "none", [&](SerializationNode *) { ADD_FAILURE() << "no such child"; });
}

TEST(SerializationNodeTest, TextsReadAndRenderTheSameWhereverTheyStandAmongChildren)
{
	// An element's text before, after or between child elements, escaped, in CDATA, or none; a
	// read document patched and rendered again keeps every text in its place.
	MemoryDocument doc("<a>first<b>x</b>second</a><c><d/>after</c><e>&lt;&amp;&gt;</e><f><![CDATA[raw<>]]></f>"
	                   "<g/><h>  padded  </h>");
	auto *root = doc.root();
	ASSERT_NE(root, nullptr);
	// The value of an element is its first piece of text: "a" gives "first" without "second", and
	// "c" gives the text behind its child. Spaces are kept.
	const std::vector<std::pair<std::string, std::string>> texts = {
	    {"a", "first"}, {"c", "after"}, {"e", "<&>"}, {"f", "raw<>"}, {"g", ""}, {"h", "  padded  "}};
	for (const auto &[name, text] : texts)
	{
		SCOPED_TRACE(name);
		EXPECT_EQ(root->getNode(name)->getValue(), text);
	}
	EXPECT_EQ(root->getNode("a")->getNode("b")->getValue(), "x");
	// Replaces the first piece of text alone; the child and "second" stay where they are, as the
	// rendered document shows.
	root->getNode("a")->setValue("changed");
	// This element had no text to replace, so one is added.
	root->getNode("g")->setValue("new");
	// An archive opened for reading can be rendered as well. Untouched texts keep their written
	// form, so the escapes stay escapes and the CDATA section stays one.
	const auto rendered = doc.archive->renderDocuments(false);
	ASSERT_EQ(rendered.count("doc.xml"), 1u);
	EXPECT_EQ(rendered.at("doc.xml"),
	          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc><a>changed<b>x</b>second</a><c><d/>after</c>"
	          "<e>&lt;&amp;&gt;</e><f><![CDATA[raw<>]]></f><g>new</g><h>  padded  </h></doc>");
}
