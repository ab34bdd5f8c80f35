/*
 * Runs the built dump program, reads the XML it prints and checks it against the transcribed
 * schema files. addDocument() parses one document into a Schema, with entryOf() flattening each
 * class or enum into comparable lines, and compare() then turns two filled Schemas into difference
 * messages. Problems are gathered as text rather than stopping at the first, so one run can report
 * many. The other tests work on the program's output directly: its ordering, writing to a file,
 * and how it fails.
 */
#include "support/process.h"
#include "support/tempdir.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The schema the member lists define, printed by the dump program, against the schema
// transcribed by hand from the schema tables (tests/data/schema/*.xml, one file per area).

namespace Vantorel
{
namespace
{

using TestSupport::ProcessResult;
using TestSupport::runBuiltProgram;
using TestSupport::TempDir;
namespace fs = std::filesystem;

const char *const PROGRAM = "Vantorel_GamestateSerializeGen";

// One class or enum: its attributes on the first line, then one line per member or value,
// in document order.
using Entry = std::vector<std::string>;

// May be filled from several documents. Parse errors and conflicts land in problems instead of
// being thrown, so a caller has to look there before relying on the two maps.
struct Schema
{
	std::map<std::string, Entry> classes;
	std::map<std::string, Entry> enums;
	// Where each entry came from, for the messages.
	std::map<std::string, std::string> origin;
	std::vector<std::string> problems;
};

// The lines keep document order, and attributes keep theirs, so two entries are equal only if
// members and attributes come in the same sequence. An enum starts with its type line, while a
// class goes straight to its members. A member with name "a" and kind "plain" becomes: member
// name="a" kind="plain".
Entry entryOf(const pugi::xml_node &node)
{
	Entry entry;
	if (std::string(node.name()) == "enum")
		entry.push_back(std::string("type=") + node.attribute("type").value());
	for (const auto &child : node.children())
	{
		// Text between the elements is not part of the entry.
		if (child.type() != pugi::node_element)
			continue;
		std::string line = child.name();
		for (const auto &attribute : child.attributes())
			line += std::string(" ") + attribute.name() + "=\"" + attribute.value() + "\"";
		entry.push_back(line);
	}
	return entry;
}

// Adds a document's classes and enums; an entry given twice must be the same both times.
void addDocument(Schema &schema, const std::string &text, const std::string &source)
{
	pugi::xml_document document;
	const auto parsed = document.load_string(text.c_str());
	if (!parsed)
	{
		// A document that does not parse adds no entries, but the caller can still go on to the
		// next one.
		schema.problems.push_back(source + ": " + parsed.description());
		return;
	}
	const pugi::xml_node root = document.child("schema");
	if (!root)
	{
		schema.problems.push_back(source + ": no <schema> root");
		return;
	}
	for (const auto &node : root.children())
	{
		if (node.type() != pugi::node_element)
			continue;
		const std::string kind = node.name();
		if (kind != "class" && kind != "enum")
		{
			schema.problems.push_back(source + ": unexpected <" + kind + ">");
			continue;
		}
		// Classes and enums are kept apart, so one name may appear once as each.
		auto &map = kind == "class" ? schema.classes : schema.enums;
		const std::string name = node.attribute("name").value();
		const Entry entry = entryOf(node);
		// emplace() leaves an existing entry alone: the first document to give a name wins, and
		// the iterator then points at that older entry for the comparison below.
		const auto [it, inserted] = map.emplace(name, entry);
		if (!inserted && it->second != entry)
			schema.problems.push_back(kind + " " + name + " differs between " + schema.origin[kind + name] +
			                          " and " + source);
		// The key is kind and name with no separator, such as "classGameState". compare() looks it
		// up with at(), which throws on an absent key, so each new map entry needs its origin
		// recorded here.
		if (inserted)
			schema.origin[kind + name] = source;
	}
}

std::string describe(const Entry &entry)
{
	std::string out;
	for (const auto &line : entry)
		out += "\n    " + line;
	return out;
}

// Every difference between the transcription and the dump, one message each.
std::vector<std::string> compare(const Schema &expected, const Schema &actual, const char *kind,
                                 const std::map<std::string, Entry> Schema::*map)
{
	// The member pointer picks which map of both Schemas is compared. The kind has to name that
	// same map ("class" for classes, "enum" for enums), since it is also the first half of the
	// origin key.
	std::vector<std::string> differences;
	const auto &want = expected.*map;
	const auto &got = actual.*map;
	for (const auto &[name, entry] : want)
	{
		const auto it = got.find(name);
		if (it == got.end())
			differences.push_back(std::string(kind) + " " + name + " is transcribed (" +
			                      expected.origin.at(std::string(kind) + name) +
			                      ") but no member list reaches it");
		else if (it->second != entry)
			differences.push_back(std::string(kind) + " " + name + " differs; transcribed:" + describe(entry) +
			                      "\n  member lists:" + describe(it->second));
	}
	// Entries present on both sides were compared above, so this pass reports only names the
	// transcription lacks.
	for (const auto &[name, entry] : got)
	{
		if (!want.count(name))
			differences.push_back(std::string(kind) + " " + name +
			                      " is in the member lists but not transcribed:" + describe(entry));
	}
	return differences;
}

// GoogleTest builds a new fixture for each test, so no test sees files another one wrote.
class SchemaDumpTest : public ::testing::Test
{
  protected:
	ProcessResult run(const std::vector<std::string> &arguments)
	{
		return runBuiltProgram(PROGRAM, arguments, workDir.path());
	}
	TempDir workDir;
};

TEST_F(SchemaDumpTest, TheMemberListsMatchTheTranscribedSchema)
{
	const ProcessResult result = run({});
	ASSERT_EQ(result.exitCode, 0) << result.output;

	Schema transcribed;
	const fs::path dir = fs::path(VANTOREL_SOURCE_DIR) / "tests" / "data" / "schema";
	std::vector<fs::path> files;
	for (const auto &file : fs::directory_iterator(dir))
	{
		if (file.path().extension() == ".xml")
			files.push_back(file.path());
	}
	// Directory iteration has no specified order. Sorting makes the file named as an entry's
	// origin the same on every run.
	std::sort(files.begin(), files.end());
	ASSERT_FALSE(files.empty());
	for (const auto &file : files)
		addDocument(transcribed, TestSupport::readFileText(file), file.filename().string());
	// These failures are not fatal, so every problem is shown and the comparison still takes
	// place.
	for (const auto &problem : transcribed.problems)
		ADD_FAILURE() << "transcription: " << problem;

	Schema dumped;
	addDocument(dumped, result.standardOutput, "dump");
	// The streamed message is evaluated only when the assertion fails, so front() is never called
	// on an empty list.
	ASSERT_TRUE(dumped.problems.empty()) << dumped.problems.front();
	EXPECT_TRUE(dumped.classes.count("GameState"));

	for (const auto &difference : compare(transcribed, dumped, "class", &Schema::classes))
		ADD_FAILURE() << difference;
	for (const auto &difference : compare(transcribed, dumped, "enum", &Schema::enums))
		ADD_FAILURE() << difference;
}

TEST_F(SchemaDumpTest, TheDumpListsClassesThenEnumsInNameOrder)
{
	const ProcessResult result = run({});
	ASSERT_EQ(result.exitCode, 0) << result.output;
	pugi::xml_document document;
	ASSERT_TRUE(document.load_string(result.standardOutput.c_str()));
	std::vector<std::string> classes, enums;
	bool enumSeen = false;
	for (const auto &node : document.child("schema").children())
	{
		const std::string kind = node.name();
		if (kind == "class")
		{
			// Once an enum has been seen, any later class breaks the order.
			EXPECT_FALSE(enumSeen) << "class " << node.attribute("name").value() << " after an enum";
			classes.push_back(node.attribute("name").value());
		}
		else if (kind == "enum")
		{
			enumSeen = true;
			enums.push_back(node.attribute("name").value());
		}
		for (const auto &child : node.children())
		{
			const std::string childKind = child.attribute("kind").value();
			if (std::string(child.name()) == "member")
			{
				EXPECT_TRUE(childKind == "plain" || childKind == "section" || childKind == "section map")
				    << childKind;
			}
		}
	}
	EXPECT_TRUE(std::is_sorted(classes.begin(), classes.end()));
	EXPECT_TRUE(std::is_sorted(enums.begin(), enums.end()));
	// is_sorted() accepts equal neighbours, so a repeated class name is caught by the set being
	// smaller than the list.
	EXPECT_EQ(std::set<std::string>(classes.begin(), classes.end()).size(), classes.size());
	// The root's first members as its table gives them.
	const auto root = document.child("schema").find_child_by_attribute("class", "name", "GameState");
	ASSERT_TRUE(root);
	// child() returns the first match in document order, which ties this check to the order of the
	// root's members. An absent attribute reads as an empty string and fails the comparison below.
	const auto first = root.child("member");
	EXPECT_STREQ(first.attribute("name").value(), "vehicle_types");
	EXPECT_STREQ(first.attribute("kind").value(), "section");
	EXPECT_STREQ(first.attribute("form").value(), "ref map VehicleType");
	const auto events = document.child("schema").find_child_by_attribute("enum", "name", "GameEventType");
	ASSERT_TRUE(events);
	EXPECT_STREQ(events.attribute("type").value(), "enum Vantorel::GameEventType");
	// This count has to change together with the values of GameEventType.
	EXPECT_EQ(std::distance(events.children("value").begin(), events.children("value").end()), 83);
}

TEST_F(SchemaDumpTest, WritesTheSameSchemaToAFile)
{
	const ProcessResult toOutput = run({});
	ASSERT_EQ(toOutput.exitCode, 0);
	const fs::path target = workDir.path() / "schema.xml";
	const ProcessResult toFile = run({target.string()});
	ASSERT_EQ(toFile.exitCode, 0) << toFile.output;
	// Given a target file, the program prints nothing to standard output.
	EXPECT_TRUE(toFile.standardOutput.empty());
	EXPECT_EQ(TestSupport::readFileText(target), toOutput.standardOutput);
	// Written again over an existing file, it is replaced whole.
	{
		// The old content is twice as long as the schema, so a write that did not truncate would
		// leave a tail of x's. The inner scope closes the stream, which flushes it before the
		// program runs again.
		std::ofstream old(target, std::ios::binary | std::ios::trunc);
		old << std::string(toOutput.standardOutput.size() * 2, 'x');
	}
	ASSERT_EQ(run({target.string()}).exitCode, 0);
	EXPECT_EQ(TestSupport::readFileText(target), toOutput.standardOutput);
}

// Each case must give exit code 1, a message on standard error and an empty standard output, so a
// caller cannot take partial output for a schema.
TEST_F(SchemaDumpTest, FailuresEndWithOneAndAMessage)
{
	struct Case
	{
		const char *what;
		std::vector<std::string> arguments;
	};
	const fs::path missingDir = workDir.path() / "no" / "such" / "dir" / "schema.xml";
	const Case cases[] = {
	    {"a directory that does not exist", {missingDir.string()}},
	    {"a directory as the output file", {workDir.path().string()}},
	    {"too many arguments", {"a.xml", "b.xml"}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		const ProcessResult result = run(c.arguments);
		EXPECT_EQ(result.exitCode, 1);
		EXPECT_FALSE(result.standardError.empty());
		EXPECT_TRUE(result.standardOutput.empty());
	}
	// A failed run neither creates the missing parent directories nor writes to the first of two
	// surplus names.
	EXPECT_FALSE(fs::exists(missingDir));
	EXPECT_FALSE(fs::exists(workDir.path() / "a.xml"));
	// Nothing half-written is left beside the targets.
	for (const auto &entry : fs::recursive_directory_iterator(workDir.path()))
		EXPECT_EQ(entry.path().extension(), ".xml") << entry.path();
}

} // namespace
} // namespace Vantorel
