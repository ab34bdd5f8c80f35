/*
 * Checks how a mod's description is read from modinfo.xml in a directory, and how one of its
 * language entries is then chosen for a locale. Most tests write XML into a temporary directory,
 * parse it through readModInfo and compare the resulting fields. Problems are observed through a
 * LogCapture that is created before the parse, so that its warnings and errors are recorded. The
 * language choice is also tested on a ModInfo built by hand, without any file.
 */
#include "framework/modinfo.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>

namespace Vantorel
{

using TestSupport::LogCapture;
using TestSupport::TempDir;

namespace
{

// getInfo is given the directory, not the file, and finds modinfo.xml in it by itself. The name
// written here therefore has to stay exactly that, or the tests would see a missing file.
std::optional<ModInfo> readModInfo(const TempDir &dir, const std::string &xml)
{
	dir.write("modinfo.xml", xml);
	return ModInfo::getInfo(dir.path().string());
}

} // namespace

TEST(ModInfoTest, ReadsEveryElement)
{
	TempDir dir;
	auto info = readModInfo(dir, R"(<?xml version="1.0"?>
<vantorel_modinfo>
  <id>base</id>
  <name>Base game</name>
  <author>Someone</author>
  <version>1.2</version>
  <description>The base data</description>
  <link>https://example.org</link>
  <datapath>data</datapath>
  <statepath>base_gamestate</statepath>
  <minversion>0.1</minversion>
  <difficulty_submods>
    <entry difficulty="0">difficulty0</entry>
    <entry difficulty="3">difficulty3</entry>
  </difficulty_submods>
  <requires><entry>core</entry><entry></entry></requires>
  <conflicts><entry>other</entry></conflicts>
  <languages>
    <entry><ID>de_DE.UTF-8</ID><patch>patch_de</patch><data>lang/de</data></entry>
  </languages>
</vantorel_modinfo>)");
	// Stops the test when parsing failed, since the lines below dereference the optional.
	ASSERT_TRUE(info);
	EXPECT_EQ(info->id, "base");
	EXPECT_EQ(info->name, "Base game");
	EXPECT_EQ(info->author, "Someone");
	EXPECT_EQ(info->version, "1.2");
	EXPECT_EQ(info->description, "The base data");
	EXPECT_EQ(info->link, "https://example.org");
	EXPECT_EQ(info->dataPath, "data");
	EXPECT_EQ(info->statePath, "base_gamestate");
	EXPECT_EQ(info->minVersion, "0.1");
	EXPECT_EQ(info->difficultySubmods, (std::map<int, UString>{{0, "difficulty0"}, {3, "difficulty3"}}));
	// An empty entry in the requires list is kept as an empty string, in file order. Empty
	// difficulty_submods entries are treated differently: they are dropped with a warning.
	EXPECT_EQ(info->requiredMods, (std::list<UString>{"core", ""}));
	EXPECT_EQ(info->conflictingMods, (std::list<UString>{"other"}));
	ASSERT_EQ(info->languages.size(), 1u);
	EXPECT_EQ(info->languages.front().id, "de_DE.UTF-8");
	EXPECT_EQ(info->languages.front().patchPath, "patch_de");
	EXPECT_EQ(info->languages.front().dataPath, "lang/de");
}

TEST(ModInfoTest, MissingElementsStayEmpty)
{
	TempDir dir;
	auto info = readModInfo(dir, "<vantorel_modinfo><name>n</name><id>i</id></vantorel_modinfo>");
	ASSERT_TRUE(info);
	EXPECT_EQ(info->name, "n");
	EXPECT_EQ(info->id, "i");
	EXPECT_TRUE(info->author.empty());
	EXPECT_TRUE(info->dataPath.empty());
	EXPECT_TRUE(info->statePath.empty());
	EXPECT_TRUE(info->difficultySubmods.empty());
	EXPECT_TRUE(info->requiredMods.empty());
	EXPECT_TRUE(info->languages.empty());
}

// A missing file and malformed XML end in the same message, so a caller can't tell them apart from
// the log. A well-formed file with another root element has a message of its own. In each case the
// result is an empty optional and the warning names the full path.
TEST(ModInfoTest, UnreadableFilesGiveNothing)
{
	struct Case
	{
		const char *name;
		const char *xml; // nullptr: no file at all
		const char *message;
	};
	const Case cases[] = {
	    {"missing file", nullptr, "Failed to parse ModInfo at \""},
	    {"broken xml", "<vantorel_modinfo><name>x</vantorel_modinfo>", "Failed to parse ModInfo at \""},
	    {"other root", "<modinfo><name>x</name></modinfo>",
	     "doesn't have an \"vantorel_modinfo\" root node"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		// A fresh directory for each case keeps the file of one case from being found by the
		// "missing file" case or a later one.
		TempDir dir;
		if (c.xml)
			dir.write("modinfo.xml", c.xml);
		LogCapture capture;
		EXPECT_FALSE(ModInfo::getInfo(dir.path().string()));
		EXPECT_TRUE(capture.contains(LogLevel::Warning, c.message));
		EXPECT_TRUE(capture.containsText((dir.path() / "modinfo.xml").string()));
	}
}

TEST(ModInfoTest, DifficultySubmodEntriesAreChecked)
{
	TempDir dir;
	LogCapture capture;
	auto info = readModInfo(dir, R"(<vantorel_modinfo><difficulty_submods>
  <entry>nodifficulty</entry>
  <entry difficulty="-1">negative</entry>
  <entry difficulty="1"></entry>
  <entry difficulty="2">first</entry>
  <entry difficulty="2">second</entry>
  <entry difficulty="x">letters</entry>
</difficulty_submods></vantorel_modinfo>)");
	ASSERT_TRUE(info);
	// Two of six entries survive. The one without the attribute, the one with -1 and the one with
	// empty text are dropped. For difficulty 2 the first entry wins over the second. The text "x"
	// is read as 0, so "letters" lands under key 0; this also shows that "nodifficulty" was not
	// stored there, as the earlier entry would have won.
	EXPECT_EQ(info->difficultySubmods, (std::map<int, UString>{{0, "letters"}, {2, "first"}}));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "missing 'difficulty' attribute"));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "has invalid difficulty \"-1\""));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "difficulty_submods entry for difficulty 1 in ModInfo at"));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "has duplicate entry for difficulty 2"));
}

TEST(ModInfoTest, LanguageChoicePrefersFullLocale)
{
	ModInfo info;
	// The data path comes second and the patch third here, while the XML in these tests gives the
	// patch first. The plain "de" entry stands ahead of "de_AT" on purpose: taking the first entry
	// that fits the language would give the wrong answer for Austria.
	info.languages = {{"", "nodata", "nopatch"},
	                  {"de.UTF-8", "lang/de", "patch_de"},
	                  {"de_AT.UTF-8", "lang/de_AT", "patch_de_AT"},
	                  {"fr_FR.utf-8", "lang/fr", "patch_fr"}};
	struct Case
	{
		const char *language;
		const char *country;
		const char *expectedData; // nullptr: no match
	};
	// For de and AT the id de_AT.UTF-8 matches in full. For de and DE there is no such id, so
	// de.UTF-8 is the fallback. The French entry is not found because its suffix is written utf-8,
	// and the comparison respects case. Empty language and country must not pick the entry with
	// the empty id.
	const Case cases[] = {
	    {"de", "AT", "lang/de_AT"}, {"de", "DE", "lang/de"}, {"fr", "FR", nullptr},
	    {"en", "GB", nullptr},      {"", "", nullptr},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(std::string(c.language) + "_" + c.country);
		auto found = getModLanguageInfo(info, c.language, c.country);
		if (c.expectedData)
		{
			ASSERT_TRUE(found);
			EXPECT_EQ(found->dataPath, c.expectedData);
		}
		else
		{
			EXPECT_FALSE(found);
		}
	}
}

TEST(ModInfoTest, LanguageWithoutIdIsListedButNeverChosen)
{
	TempDir dir;
	LogCapture capture;
	auto info = readModInfo(dir, R"(<vantorel_modinfo><languages>
  <entry><patch>p</patch><data>d</data></entry>
</languages></vantorel_modinfo>)");
	ASSERT_TRUE(info);
	// The missing ID is logged as an error, yet the mod still loads and the entry stays in the
	// list. Code that walks the languages must therefore expect an empty id.
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Language must at least have an ID"));
	ASSERT_EQ(info->languages.size(), 1u);
	EXPECT_EQ(info->languages.front().dataPath, "d");
	EXPECT_FALSE(getModLanguageInfo(*info, "", ""));
}

} // namespace Vantorel
