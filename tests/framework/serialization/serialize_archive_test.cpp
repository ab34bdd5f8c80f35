#include "framework/serialization/serialize.h"
#include "framework/serialization/xml_serialization.h"
#include "support/logcapture.h"
#include "support/serialization_archives.h"
#include "support/tempdir.h"
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <zip.h>

using namespace Vantorel;
using namespace Vantorel::TestSupport;
namespace fs = std::filesystem;

namespace
{

// Every file below a directory, relative, sorted.
std::vector<std::string> filesBelow(const fs::path &dir)
{
	std::vector<std::string> names;
	for (auto &entry : fs::recursive_directory_iterator(dir))
		if (entry.is_regular_file())
			names.push_back(fs::relative(entry.path(), dir).generic_string());
	std::sort(names.begin(), names.end());
	return names;
}

// An archive with a root, two sections, a nested section and assorted values; with early, each
// section is rendered in that style as it is finished, as a save does.
std::unique_ptr<SerializationArchive> sampleArchive(bool early = false, bool pretty = false)
{
	auto archive = SerializationArchive::createArchive();
	if (early)
		archive->renderSectionsWhenWritten(pretty);
	auto *root = archive->newRoot("", "gamestate");
	root->addNode("version", "1");
	auto *orgs = root->addSection("organisations");
	for (int i = 0; i < 3; i++)
	{
		auto *entry = orgs->addNode("entry");
		entry->addNode("key", "ORG_" + std::to_string(i));
		auto *value = entry->addNode("value");
		value->addNode("balance")->setValueInt(-1000 * i);
		value->addNode("name", "Org & <" + std::to_string(i) + ">");
		value->addNode("text", "");
	}
	orgs->sectionWritten();
	auto *cities = root->addSection("cities");
	auto *human = cities->addSection("CITYMAP_HUMAN");
	human->addNode("size")->setValueFloat(1.5f);
	human->sectionWritten();
	cities->getNode("xi:include")->setAttribute("op", "keep");
	cities->sectionWritten();
	// Only a section's root finishes it: the root document and plain nodes stay open.
	root->sectionWritten();
	root->getNode("version")->sectionWritten();
	root->addNode("after", "2");
	return archive;
}

// Reads the sample archive's documents through its nodes and renders them.
std::map<UString, UString> readSample(SerializationArchive &archive)
{
	auto *root = archive.getRoot("", "gamestate");
	EXPECT_NE(root, nullptr);
	if (!root)
		return {};
	EXPECT_NE(root->getSection("organisations"), nullptr);
	auto *cities = root->getSection("cities");
	EXPECT_NE(cities, nullptr);
	if (cities)
	{
		EXPECT_NE(cities->getSection("CITYMAP_HUMAN"), nullptr);
	}
	EXPECT_FALSE(archive.hasReadErrors());
	return dynamic_cast<XMLSerializationArchive &>(archive).renderDocuments(false);
}

} // namespace

TEST(SerializationArchiveTest, DirectoryAndZipFormsReadBackToTheSameDocuments)
{
	TempDir dir;
	auto archive = sampleArchive();
	// What the documents read back as (an empty text comes back as an empty element).
	auto memory = std::make_unique<MemoryDataProvider>();
	ASSERT_TRUE(dynamic_cast<XMLSerializationArchive &>(*archive).writeTo(*memory, "memory", false));
	XMLSerializationArchive fromMemory(std::move(memory));
	const auto expected = readSample(fromMemory);
	EXPECT_NE(expected.at("gamestate/organisations.xml").find("<text/>"), std::string::npos);
	for (bool pretty : {false, true})
	{
		SCOPED_TRACE(pretty);
		const auto folder = dir / (pretty ? "pretty" : "compact");
		const auto zipFile = dir / (pretty ? "pretty.zip" : "compact.zip");
		ASSERT_TRUE(archive->write(folder.string(), false, pretty));
		ASSERT_TRUE(archive->write(zipFile.string(), true, pretty));
		EXPECT_EQ(filesBelow(folder), (std::vector<std::string>{"gamestate.xml", "gamestate/cities.xml",
		                                                        "gamestate/cities/CITYMAP_HUMAN.xml",
		                                                        "gamestate/organisations.xml"}));
		const auto text = readFileText(folder / "gamestate.xml");
		EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
		EXPECT_EQ(text.find('\n') != std::string::npos, pretty);

		LogCapture log;
		auto fromDir = SerializationArchive::readArchive(folder.string());
		auto fromZip = SerializationArchive::readArchive(zipFile.string());
		ASSERT_NE(fromDir, nullptr);
		ASSERT_NE(fromZip, nullptr);
		EXPECT_TRUE(log.contains(LogLevel::Info, "Opened archive \"" + zipFile.string() + "\""));
		const auto dirDocuments = readSample(*fromDir);
		EXPECT_EQ(dirDocuments, readSample(*fromZip));
		EXPECT_EQ(dirDocuments, expected);
		auto *org = fromZip->getRoot("", "gamestate")->getSection("organisations")->getNode("entry");
		org = org->getNextSiblingOpt("entry")->getNextSiblingOpt("entry");
		EXPECT_EQ(org->getNode("key")->getValue(), "ORG_2");
		EXPECT_EQ(org->getNode("value")->getNode("balance")->getValueInt(), -2000);
		EXPECT_EQ(org->getNode("value")->getNode("name")->getValue(), "Org & <2>");
		ASSERT_NE(org->getNode("value")->getNode("text"), nullptr);
		EXPECT_EQ(org->getNode("value")->getNode("text")->getValue(), "");
	}
}

// A written document is the text it reads back as: an element given no text is empty ("<a/>"),
// and an indented document puts each child element of a container on a line of its own.
TEST(SerializationArchiveTest, WrittenDocumentsAreTheTextTheyReadBackAs)
{
	auto archive = SerializationArchive::createArchive();
	auto *root = archive->newRoot("", "doc");
	auto *entry = root->addNode("entry");
	entry->addNode("key", "A");
	entry->addNode("none");
	entry->addNode("empty", "");
	entry->addNode("cleared")->setValue("");
	entry->addNode("value")->addNode("x")->setValueInt(3);
	auto &written = dynamic_cast<XMLSerializationArchive &>(*archive);
	const UString declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
	EXPECT_EQ(written.renderDocuments(false).at("doc.xml"),
	          declaration + "<doc><entry><key>A</key><none/><empty/><cleared></cleared><value><x>3</x></value>"
	                        "</entry></doc>");
	EXPECT_EQ(written.renderDocuments(true).at("doc.xml"),
	          declaration + "\n<doc>\n  <entry>\n    <key>A</key>\n    <none />\n    <empty />\n"
	                        "    <cleared></cleared>\n    <value>\n      <x>3</x>\n    </value>\n  </entry>\n</doc>\n");

	for (const bool pretty : {false, true})
	{
		SCOPED_TRACE(pretty);
		auto memory = std::make_unique<MemoryDataProvider>();
		ASSERT_TRUE(written.writeTo(*memory, "memory", pretty));
		XMLSerializationArchive back(std::move(memory));
		auto *readRoot = back.getRoot("", "doc");
		ASSERT_NE(readRoot, nullptr);
		EXPECT_EQ(readRoot->getNode("entry")->getNode("key")->getValue(), "A");
		EXPECT_EQ(readRoot->getNode("entry")->getNode("value")->getNode("x")->getValueInt(), 3);
		// Read back, the cleared element has lost its empty text; everything else is the same.
		UString expected = written.renderDocuments(false).at("doc.xml");
		expected.replace(expected.find("<cleared></cleared>"), 19, "<cleared/>");
		EXPECT_EQ(back.renderDocuments(false).at("doc.xml"), expected);
	}
}

// A section rendered as soon as it is written is the text it would be at the end, in the style
// chosen and in the other one, written out as well; a section written to again afterwards keeps
// what it had.
TEST(SerializationArchiveTest, SectionsRenderedAsTheyAreWrittenAreTheSameDocuments)
{
	const auto kept = sampleArchive();
	auto &keptXml = dynamic_cast<XMLSerializationArchive &>(*kept);
	for (const bool pretty : {false, true})
	{
		SCOPED_TRACE(pretty);
		auto early = sampleArchive(true, pretty);
		auto &earlyXml = dynamic_cast<XMLSerializationArchive &>(*early);
		EXPECT_EQ(earlyXml.renderDocuments(pretty), keptXml.renderDocuments(pretty));
		EXPECT_EQ(earlyXml.renderDocuments(!pretty), keptXml.renderDocuments(!pretty));
		for (const bool style : {pretty, !pretty})
		{
			MemoryDataProvider keptOut, earlyOut;
			ASSERT_TRUE(keptXml.writeTo(keptOut, "memory", style));
			ASSERT_TRUE(earlyXml.writeTo(earlyOut, "memory", style));
			EXPECT_EQ(earlyOut.documents, keptOut.documents);
		}

		auto *root = early->newRoot("", "gamestate");
		auto *orgs = early->newRoot("gamestate/", "organisations");
		ASSERT_NE(orgs, nullptr);
		orgs->addNode("entry")->addNode("key", "ORG_3");
		orgs->sectionWritten();
		EXPECT_NE(root->getNode("after"), nullptr);
		const auto again = earlyXml.renderDocuments(false).at("gamestate/organisations.xml");
		EXPECT_NE(again.find("<key>ORG_0</key>"), std::string::npos);
		EXPECT_NE(again.find("<entry><key>ORG_3</key></entry></organisations>"), std::string::npos);
	}
}

TEST(SerializationArchiveTest, OpeningFailsForMissingOrForeignFiles)
{
	TempDir dir;
	const auto notZip = dir.write("notzip.zip", std::string("this is not a zip file"));
	for (const auto &path : {(dir / "missing").string(), notZip.string()})
	{
		LogCapture log;
		EXPECT_EQ(SerializationArchive::readArchive(path), nullptr);
		EXPECT_TRUE(log.contains(LogLevel::Warning, "Failed to open archive at \"" + path + "\""));
		EXPECT_TRUE(log.contains(LogLevel::Warning, "Failed to init zip file \"" + path + "\" for reading"));
	}
	FileDataProvider directory;
	LogCapture log;
	EXPECT_FALSE(directory.openArchive((dir / "nothing").string(), false));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Attempt to open not existing directory"));
}

TEST(SerializationArchiveTest, ZipEntriesThatLieOrBreakAreUnreadableNotMissing)
{
	TempDir dir;
	const std::string big(200000, 'x');
	const auto path = writeZipFile(dir / "hostile.zip",
	                               {
	                                   zipEntry("good.xml", "<good><v>7</v></good>"),
	                                   zipEntry("huge.xml", "<huge/>", true, 600u * 1024 * 1024),
	                                   zipEntry("bomb.xml", "<bomb>" + big + "</bomb>", true, 64),
	                                   zipEntry("short.xml", "<short/>", false, 1000),
	                                   zipEntry("crc.xml", "<crc/>", true, std::nullopt, true),
	                                   zipEntry("zero.xml", "", false),
	                                   zipEntry("twice.xml", "<twice>1</twice>", false),
	                                   zipEntry("twice.xml", "<twice>2</twice>", false),
	                                   zipEntry("../escape.xml", "<escape/>", false),
	                                   zipEntry("/etc/passwd.xml", "<passwd/>", false),
	                               });
	LogCapture log;
	auto archive = SerializationArchive::readArchive(path.string());
	ASSERT_NE(archive, nullptr);
	auto *good = archive->getRoot("", "good");
	ASSERT_NE(good, nullptr);
	EXPECT_EQ(good->getNode("v")->getValueInt(), 7);
	EXPECT_EQ(archive->getRoot("", "absent"), nullptr);
	EXPECT_TRUE(log.contains(LogLevel::Info, "File \"absent.xml\" not found in zip in zip"));
	EXPECT_FALSE(archive->hasReadErrors());

	for (const char *name : {"huge", "bomb", "crc", "zero"})
		EXPECT_EQ(archive->getRoot("", name), nullptr) << name;
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Failed to extract file \"huge.xml\""));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Failed to extract file \"bomb.xml\""));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Skipping zero.xml - possibly a directory?"));
	EXPECT_EQ(archive->getFailedDocuments(),
	          (std::vector<UString>{"huge.xml", "bomb.xml", "crc.xml", "zero.xml"}));
	// A stored entry that is shorter than it says is unreadable too (or refused at open).
	EXPECT_EQ(archive->getRoot("", "short"), nullptr);
	// The last of two entries of one name wins.
	auto *twice = archive->getRoot("", "twice");
	ASSERT_NE(twice, nullptr);
	EXPECT_EQ(twice->getValue(), "2");
	// Entry names that leave the archive are never asked for: the paths are refused first.
	EXPECT_EQ(archive->getRoot("../", "escape"), nullptr);
	EXPECT_EQ(archive->getRoot("/etc/", "passwd"), nullptr);
}

TEST(SerializationArchiveTest, DirectoryDocumentsOutsideTheRootAreRefused)
{
	TempDir dir;
	dir.write("secret.xml", std::string("<secret/>"));
	dir.write("archive/gamestate.xml", std::string("<gamestate/>"));
	fs::create_directories(dir / "archive/gamestate");
	fs::create_symlink(dir / "secret.xml", dir / "archive/gamestate/link.xml");
	FileDataProvider provider;
	ASSERT_TRUE(provider.openArchive((dir / "archive").string(), false));
	LogCapture log;
	UString text;
	for (const char *path : {"../secret.xml", "/etc/passwd", "gamestate/../../secret.xml", "a\\..\\b.xml", "",
	                         "gamestate//x.xml", "gamestate/link.xml"})
	{
		EXPECT_EQ(provider.readDocument(path, text), DocumentRead::Failed) << path;
		EXPECT_FALSE(provider.saveDocument(path, "<x/>")) << path;
	}
	EXPECT_EQ(provider.readDocument("gamestate.xml", text), DocumentRead::Read);
	EXPECT_EQ(text, "<gamestate/>");
	EXPECT_EQ(provider.readDocument("gamestate/none.xml", text), DocumentRead::Missing);
	EXPECT_EQ(readFileText(dir / "secret.xml"), "<secret/>");
}

TEST(SerializationArchiveTest, FailedWritesReportAndLeaveNoPartialDocument)
{
	TempDir dir;
	const auto blocker = dir.write("file", std::string("a file, not a folder"));
	auto archive = sampleArchive();
	for (bool pack : {false, true})
	{
		SCOPED_TRACE(pack);
		const auto target = (blocker / "sub" / "save").string() + (pack ? ".zip" : "");
		LogCapture log;
		EXPECT_FALSE(archive->write(target, pack, false));
		EXPECT_TRUE(log.contains(LogLevel::Warning, "Failed to open archive at \"" + target + "\""));
		EXPECT_FALSE(fs::exists(target));
	}
	EXPECT_EQ(filesBelow(dir.path()), std::vector<std::string>{"file"});

	// A directory written over an older one replaces it whole: documents the new archive does
	// not hold are gone, and nothing is left beside it.
	const auto folder = dir / "save";
	fs::create_directories(folder / "gamestate" / "cities.xml");
	dir.write("save/gamestate/stale.xml", std::string("<stale/>"));
	ASSERT_TRUE(archive->write(folder.string(), false, true));
	EXPECT_EQ(readFileText(folder / "gamestate.xml"),
	          dynamic_cast<XMLSerializationArchive &>(*archive).renderDocuments(true).at("gamestate.xml"));
	EXPECT_FALSE(fs::exists(folder / "gamestate" / "stale.xml"));
	EXPECT_TRUE(fs::is_regular_file(folder / "gamestate" / "cities.xml"));
	const auto written = filesBelow(folder);

	// A write that fails part way (a document where a later one needs a folder) leaves the old
	// directory as it was and no temporary behind.
	auto clash = SerializationArchive::createArchive();
	clash->newRoot("", "a")->addNode("x", "1");
	clash->newRoot("a.xml/", "b")->addNode("y", "2");
	{
		LogCapture log;
		EXPECT_FALSE(clash->write(folder.string(), false, false));
	}
	EXPECT_EQ(filesBelow(folder), written);
	for (const auto &entry : fs::directory_iterator(dir.path()))
		EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

	// A directory that holds more than documents is not replaced.
	dir.write("save/notes.txt", std::string("mine"));
	{
		LogCapture log;
		EXPECT_FALSE(archive->write(folder.string(), false, false));
		EXPECT_TRUE(log.contains(LogLevel::Warning, "holds files that are not documents"));
	}
	EXPECT_EQ(readFileText(folder / "notes.txt"), "mine");
	fs::remove(folder / "notes.txt");

	// Rewriting a zip over an older one replaces it whole.
	const auto zipFile = dir / "save.zip";
	ASSERT_TRUE(archive->write(zipFile.string(), true, false));
	auto small = SerializationArchive::createArchive();
	small->newRoot("", "gamestate")->addNode("only", "1");
	ASSERT_TRUE(small->write(zipFile.string(), true, false));
	auto reread = SerializationArchive::readArchive(zipFile.string());
	ASSERT_NE(reread, nullptr);
	EXPECT_NE(reread->getRoot("", "gamestate")->getNode("only"), nullptr);
	EXPECT_EQ(reread->getRoot("", "gamestate")->getSection("organisations"), nullptr);
	EXPECT_EQ(filesBelow(dir.path()).size(), 1 + written.size() + 1);
	EXPECT_TRUE(fs::is_regular_file(dir / "save.zip"));
}

TEST(SerializationArchiveTest, ATruncatedSaveDocumentIsAReadErrorNotAnEmptySection)
{
	TempDir dir;
	auto archive = sampleArchive();
	const auto folder = dir / "save";
	ASSERT_TRUE(archive->write(folder.string(), false, true));
	auto text = readFileText(folder / "gamestate/organisations.xml");
	dir.write("save/gamestate/organisations.xml", text.substr(0, text.size() / 2));
	auto reread = SerializationArchive::readArchive(folder.string());
	ASSERT_NE(reread, nullptr);
	auto *root = reread->getRoot("", "gamestate");
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(root->getSection("organisations"), nullptr);
	EXPECT_NE(root->getSection("cities"), nullptr);
	EXPECT_TRUE(reread->hasReadErrors());
	EXPECT_EQ(reread->getFailedDocuments(), std::vector<UString>{"gamestate/organisations.xml"});
}

TEST(SerializationArchiveTest, DirectoryWritesStayBelowTheirTarget)
{
	TempDir dir;
	fs::create_directories(dir / "outside");
	fs::create_directories(dir / "save");
	fs::create_directory_symlink(dir / "outside", dir / "save" / "gamestate");
	auto archive = sampleArchive();
	{
		LogCapture log;
		EXPECT_FALSE(archive->write((dir / "save").string(), false, false));
	}
	EXPECT_TRUE(fs::is_empty(dir / "outside"));
	EXPECT_TRUE(fs::is_symlink(dir / "save" / "gamestate"));
	// Into a fresh folder every document lands below it.
	ASSERT_TRUE(archive->write((dir / "fresh").string(), false, false));
	EXPECT_EQ(filesBelow(dir / "fresh"),
	          (std::vector<std::string>{"gamestate.xml", "gamestate/cities.xml", "gamestate/cities/CITYMAP_HUMAN.xml",
	                                    "gamestate/organisations.xml"}));
	EXPECT_TRUE(fs::is_empty(dir / "outside"));
}

TEST(SerializationArchiveTest, OnlyDirectoriesAndFilesAreOpened)
{
	TempDir dir;
	const auto fifo = dir / "pipe.zip";
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
	LogCapture log;
	EXPECT_EQ(SerializationArchive::readArchive(fifo.string()), nullptr) << "a pipe would block the reader";
	EXPECT_TRUE(log.contains(LogLevel::Warning, "is neither a directory nor a file"));
}

TEST(SerializationArchiveTest, AZipsDocumentsShareABudgetOfUncompressedBytes)
{
	// Two documents of 12 MB that deflate to almost nothing: the file is far too small to hold
	// both at any plausible compression ratio.
	TempDir dir;
	const std::string filler(12u * 1024 * 1024, 'a');
	const auto path = writeZipFile(dir / "dense.zip", {zipEntry("one.xml", "<one>" + filler + "</one>"),
	                                                   zipEntry("two.xml", "<two>" + filler + "</two>")});
	ASSERT_LT(fs::file_size(path), 100u * 1024);
	auto archive = SerializationArchive::readArchive(path.string());
	ASSERT_NE(archive, nullptr);
	LogCapture log;
	EXPECT_NE(archive->getRoot("", "one"), nullptr);
	EXPECT_EQ(archive->getRoot("", "two"), nullptr);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "left to the documents of a zip of its size"));
	EXPECT_EQ(archive->getFailedDocuments(), std::vector<UString>{"two.xml"});
}

// The documents of a zip are deflated side by side: each entry still holds its own document,
// deflated and with its own checksum, whatever the mix of sizes.
TEST(SerializationArchiveTest, ManyZipDocumentsEachReadBackAsWritten)
{
	TempDir dir;
	auto archive = SerializationArchive::createArchive();
	auto *root = archive->newRoot("", "gamestate");
	constexpr int sections = 40;
	for (int i = 0; i < sections; i++)
	{
		auto *section = root->addSection("part" + std::to_string(i));
		// Sizes from one element to some thousands, the largest in the middle of the order.
		const int count = i == sections / 2 ? 20000 : 1 + i * 37;
		for (int k = 0; k < count; k++)
			section->addNode("v")->setValueInt(i * 100000 + k);
	}
	const auto expected = dynamic_cast<XMLSerializationArchive &>(*archive).renderDocuments(false);
	ASSERT_EQ(expected.size(), sections + 1u);
	const auto zipFile = dir / "many.zip";
	ASSERT_TRUE(archive->write(zipFile.string(), true, false));

	int error = 0;
	zip_t *zip = zip_open(zipFile.c_str(), ZIP_RDONLY, &error);
	ASSERT_NE(zip, nullptr);
	EXPECT_EQ(zip_get_num_entries(zip, 0), static_cast<zip_int64_t>(expected.size()));
	for (const auto &[path, text] : expected)
	{
		SCOPED_TRACE(path);
		zip_stat_t stat;
		ASSERT_EQ(zip_stat(zip, path.c_str(), 0, &stat), 0);
		EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
		EXPECT_EQ(stat.size, text.size());
		EXPECT_LT(stat.comp_size, text.size());
	}
	zip_discard(zip);

	auto back = SerializationArchive::readArchive(zipFile.string());
	ASSERT_NE(back, nullptr);
	auto *readRoot = back->getRoot("", "gamestate");
	ASSERT_NE(readRoot, nullptr);
	for (int i = 0; i < sections; i++)
		ASSERT_NE(readRoot->getSection("part" + std::to_string(i)), nullptr) << i;
	EXPECT_FALSE(back->hasReadErrors());
	EXPECT_EQ(dynamic_cast<XMLSerializationArchive &>(*back).renderDocuments(false), expected);
}

// A document larger than any reader takes back is refused when it is handed to the zip writer,
// rather than saved into a zip that then cannot be loaded.
TEST(SerializationArchiveTest, AZipRefusesADocumentNoReaderTakesBack)
{
	TempDir dir;
	const auto zipFile = (dir / "big.zip").string();
	ZipDataProvider provider;
	ASSERT_TRUE(provider.openArchive(zipFile, true));
	EXPECT_TRUE(provider.saveDocument("small.xml", "<small/>"));
	{
		LogCapture log;
		EXPECT_FALSE(provider.takeDocument("big.xml", UString(maxSerializationDocumentSize + 1, 'a')));
		EXPECT_TRUE(log.contains(LogLevel::Error, "Refusing document \"big.xml\""));
	}
	EXPECT_TRUE(provider.takeDocument("edge.xml", UString(1024, 'b')));
	EXPECT_TRUE(provider.finalizeSave());
	auto back = SerializationArchive::readArchive(zipFile);
	ASSERT_NE(back, nullptr);
	EXPECT_NE(back->getRoot("", "small"), nullptr);
	int error = 0;
	zip_t *zip = zip_open(zipFile.c_str(), ZIP_RDONLY, &error);
	ASSERT_NE(zip, nullptr);
	EXPECT_EQ(zip_name_locate(zip, "big.xml", 0), -1);
	EXPECT_GE(zip_name_locate(zip, "edge.xml", 0), 0);
	zip_discard(zip);
}
