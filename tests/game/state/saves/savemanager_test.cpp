/*
 * Drives the save manager against real files in a temporary directory: tests save small states or
 * write archives by hand, then look at the result through the manager's list, by loading the file
 * directly and by the names left in the directory. Each state carries a marker in its difficulty,
 * so a load tells which save a file holds. The fixture names the save directory through the
 * options and starts with packed saves; a test that wants the directory form switches it. Expected
 * log messages are caught by a capture created before the call that logs them. Two tests need no
 * manager and check manifest fields and file names alone.
 */
#include "framework/ThreadPool/ThreadPool.h"
#include "framework/taskrunner.h"
#include "save_fixture.h"
#include "support/logcapture.h"
#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Vantorel::SaveTests
{
namespace
{

using TestSupport::LogCapture;

// The shape of the identifiers a save gives its hidden temporaries.
const std::string someId = "0123abcd-4567-4def-8abc-0123456789ab";
// A second identifier, so that leftovers of two different saves can lie side by side. Both have
// the layout of a random UUID: the third group begins with 4, the fourth with 8 or 9.
const std::string otherId = "89abcdef-0123-4456-9789-abcdef012345";

TEST_F(SaveDirectoryTest, AMissingDirectoryIsCreatedAndListedEmpty)
{
	SaveManager manager;
	EXPECT_EQ(manager.getSaveDirectory(), saveDir.string());
	EXPECT_TRUE(manager.getSaveList().empty());
	// The test itself never makes the directory, so the manager must have done so by the time the
	// list is returned.
	EXPECT_TRUE(fs::is_directory(saveDir));
}

TEST_F(SaveDirectoryTest, ADirectoryThatCannotBeCreatedGivesAnEmptyListAndAWarning)
{
	// A regular file stands where a parent directory is needed, so creation fails whatever the
	// user's rights; a directory without write permission would not stop the superuser.
	const auto blocker = temp.write("blocker", "a file");
	SaveManager manager((blocker / "saves").string());
	LogCapture log;
	EXPECT_TRUE(manager.getSaveList().empty());
	EXPECT_TRUE(log.contains(LogLevel::Warning, "not found, and could not be created!"));
}

// Only archives ending in exactly ".save" are listed, newest first, those without a manifest
// (or whose manifest lacks "name") last; hidden leftovers of interrupted saves never show.
TEST_F(SaveDirectoryTest, TheListHoldsOnlySavesAndPutsThoseWithoutManifestLast)
{
	SaveManager manager;
	ASSERT_TRUE(manager.newSaveGame("First", markedState(1)));
	fs::create_directories(saveDir);
	temp.write("saves/junk.save", "not an archive at all");
	temp.write("saves/notes.txt", "hello");
	fs::copy_file(saveDir / "First.save", saveDir / "Upper.SAVE");
	fs::copy_file(saveDir / "First.save", saveDir / ".First.save.partial-1234");
	{
		// Serializing the state directly, and not through the manager, leaves the archive without
		// a manifest.
		auto archive = SerializationArchive::createArchive();
		ASSERT_TRUE(markedState(2)->serialize(archive.get()));
		ASSERT_TRUE(archive->write((saveDir / "bare.save").string(), true, false));
	}
	{
		auto archive = SerializationArchive::createArchive();
		ASSERT_TRUE(markedState(3)->serialize(archive.get()));
		// This manifest exists but has no "name". The archive is written unpacked, so the list
		// also meets a save that is a directory.
		auto *root = archive->newRoot("", "save_manifest");
		root->addNode("difficulty", "hard");
		ASSERT_TRUE(archive->write((saveDir / "nameless.save").string(), false, false));
	}

	const auto list = manager.getSaveList();
	// Seven entries lie in the directory and three count: First.save, bare.save and nameless.save.
	// The order of the last two is left open, so the loop below expects the same of both.
	ASSERT_EQ(list.size(), 3u);
	EXPECT_EQ(list[0].getName(), "First");
	EXPECT_EQ(list[0].getFile(), saveDir.string() + "/First.save");
	for (size_t i : {1u, 2u})
	{
		EXPECT_EQ(list[i].getName(), "Unknown(Missing manifest)");
		EXPECT_EQ(list[i].getCreationDate(), 0);
		EXPECT_EQ(list[i].getGameTicks(), 0u);
	}
	// Looking up a save by name is case-sensitive.
	EXPECT_FALSE(manager.findSaveGame("first"));
	ASSERT_TRUE(manager.findSaveGame("First"));
	EXPECT_EQ(manager.findSaveGame("First")->getFile(), list[0].getFile());
}

TEST_F(SaveDirectoryTest, TheListIsNewestFirst)
{
	fs::create_directories(saveDir);
	// The dates rise with the names, so newest first means c, b, a. A list sorted by name, or left
	// in the order of writing (b, a, c), would fail.
	for (const auto &[name, date] : std::vector<std::pair<std::string, int64_t>>{{"b", 200}, {"a", 100}, {"c", 300}})
	{
		auto archive = SerializationArchive::createArchive();
		// The manifest writer puts the time of writing; this one holds the dates to order by.
		auto *root = archive->newRoot("", "save_manifest");
		root->addNode("name", name);
		root->addNode("save_date")->setValueInt64(date);
		ASSERT_TRUE(archive->write((saveDir / (name + ".save")).string(), true, false));
	}
	// These archives hold a manifest and no game state, which is enough to be listed. The default
	// constructor takes the directory from the option set by the fixture.
	const auto list = SaveManager().getSaveList();
	ASSERT_EQ(list.size(), 3u);
	EXPECT_EQ(list[0].getName(), "c");
	EXPECT_EQ(list[1].getName(), "b");
	EXPECT_EQ(list[2].getName(), "a");
}

// "_", eight digits, "_", digits, "_g", then at least seven lowercase hexadecimal digits or
// "unknown".
bool isVersionText(const std::string &text)
{
	// The minimum length matters because all_of is true for an empty range: without it a missing
	// number would pass.
	auto digits = [](const std::string &part, size_t least) {
		return part.size() >= least && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
	};
	// Guards the fixed positions read here and below; it is not the shortest valid length, which
	// is 20 characters.
	if (text.size() < 12 || text[0] != '_' || text[9] != '_')
		return false;
	// The search starts after the second underscore. For "_12345678_42_gabc1234" it finds "_g" at
	// 12, so the number is the two characters from 10, "42", and the hash starts at 14 with the
	// seven characters "abc1234".
	const size_t hashMark = text.find("_g", 10);
	if (hashMark == std::string::npos || !digits(text.substr(1, 8), 8) || !digits(text.substr(10, hashMark - 10), 1))
		return false;
	const std::string hash = text.substr(hashMark + 2);
	return hash == "unknown" ||
	       (hash.size() >= 7 && std::all_of(hash.begin(), hash.end(), [](char c) {
		        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
	        }));
}

// The manifest: a manual save has no "type", others have it; ticks beyond 32 bits and the
// save date survive; "game_version" is written.
TEST_F(SaveDirectoryTest, TheManifestKeepsTypeTicksAndDate)
{
	SaveManager manager;
	// 4294979641, which would come back as 12345 if any step kept only the lower 32 bits.
	const uint64_t lateTicks = (uint64_t{1} << 32) + 12345;
	// Taken in whole seconds before the first save, so a save written within the same second still
	// satisfies "not earlier than".
	const auto before = std::chrono::duration_cast<std::chrono::seconds>(
	                        std::chrono::system_clock::now().time_since_epoch())
	                        .count();
	ASSERT_TRUE(manager.newSaveGame("Manual one", markedState(1, lateTicks)));
	const auto quickPath = (saveDir / "Quick.save").string();
	// The record carries the date 5, far below `before`, so the last check fails if that date is
	// written in place of the current time.
	ASSERT_TRUE(manager.saveGame(SaveMetadata("Quicksave", quickPath, 5, SaveType::Quick, markedState(2, 99)),
	                             markedState(2, 99)));

	auto manual = SerializationArchive::readArchive((saveDir / "Manual one.save").string());
	ASSERT_TRUE(manual);
	auto *root = manual->getRoot("", "save_manifest");
	ASSERT_TRUE(root);
	// The raw archive is read because the metadata reports Manual either way and could not show
	// that the node is absent.
	EXPECT_FALSE(root->getNode("type"));
	ASSERT_TRUE(root->getNode("game_version"));
	// "_", the build date (eight digits), "_", the build number, "_g" and the abbreviated hash.
	const std::string version = root->getNode("game_version")->getValue();
	EXPECT_TRUE(isVersionText(version)) << version;
	EXPECT_EQ(root->getNode("game_ticks")->getValue(), std::to_string(lateTicks));

	auto quick = SerializationArchive::readArchive(quickPath);
	ASSERT_TRUE(quick);
	EXPECT_EQ(quick->getRoot("", "save_manifest")->getNode("type")->getValue(), "2");

	// The same values once more, now through the list, which has to fill in the missing type as
	// Manual.
	const auto found = manager.findSaveGame("Manual one");
	ASSERT_TRUE(found);
	EXPECT_EQ(found->getGameTicks(), lateTicks);
	EXPECT_EQ(found->getType(), SaveType::Manual);
	EXPECT_GE(found->getCreationDate(), before);
	const auto quickFound = manager.findSaveGame("Quicksave");
	ASSERT_TRUE(quickFound);
	EXPECT_EQ(quickFound->getType(), SaveType::Quick);
	EXPECT_EQ(quickFound->getGameTicks(), 99u);
	// The date written is the time of writing, not the record's.
	EXPECT_GE(quickFound->getCreationDate(), before);
}

TEST(SaveMetadataTest, TheTypeIsReadInAnyCBaseAndMissingFieldsKeepTheirValues)
{
	struct Case
	{
		std::string text;
		SaveType expected;
		bool warned;
	};
	// A number outside 0-2 names no type: a manual save, with a warning.
	for (const auto &c : std::vector<Case>{{"2", SaveType::Quick, false},
	                                       {"0x1", SaveType::Auto, false},
	                                       {"02", SaveType::Quick, false},
	                                       {"junk", SaveType::Manual, false},
	                                       {"3", SaveType::Manual, true},
	                                       {"-1", SaveType::Manual, true},
	                                       {"0x7fffffff", SaveType::Manual, true}})
	{
		// A new capture for each case, so that a warning from an earlier text is not counted for
		// this one.
		LogCapture log;
		auto archive = SerializationArchive::createArchive();
		auto *root = archive->newRoot("", "save_manifest");
		root->addNode("name", "n");
		root->addNode("type", c.text);
		TestSupport::TempDir dir;
		ASSERT_TRUE(archive->write((dir.path() / "m").string(), false, false));
		auto read = SerializationArchive::readArchive((dir.path() / "m").string());
		// The record starts with values that differ from the expected ones where a change is due.
		// As its type is Auto, a result of Manual for "junk" or "3" shows that the type was
		// replaced and not merely kept.
		SaveMetadata metadata("old", "oldfile", "easy", 42, SaveType::Auto, 7);
		// The file comes from the argument, since the manifest has no such field here; difficulty,
		// date and ticks are absent too and must stay "easy", 42 and 7.
		ASSERT_TRUE(metadata.deserializeManifest(read.get(), "new/path.save")) << c.text;
		EXPECT_EQ(metadata.getType(), c.expected) << c.text;
		EXPECT_EQ(log.contains(LogLevel::Warning, "Unknown save type"), c.warned) << c.text;
		EXPECT_EQ(metadata.getName(), "n");
		EXPECT_EQ(metadata.getFile(), "new/path.save");
		EXPECT_EQ(metadata.getDifficulty(), "easy");
		EXPECT_EQ(metadata.getCreationDate(), 42);
		EXPECT_EQ(metadata.getGameTicks(), 7u);
	}
	SaveMetadata untouched("keep", "f", "", 1, SaveType::Auto, 2);
	// Without an archive both directions report failure, and the record keeps what it had.
	EXPECT_FALSE(untouched.deserializeManifest(nullptr, "x"));
	EXPECT_FALSE(untouched.serializeManifest(nullptr));
	EXPECT_EQ(untouched.getName(), "keep");
	EXPECT_EQ(defaultSaveNames().at(SaveType::Manual), "New saved game");
	EXPECT_EQ(defaultSaveNames().at(SaveType::Auto), "Autosave");
	EXPECT_EQ(defaultSaveNames().at(SaveType::Quick), "Quicksave");
}

TEST_F(SaveDirectoryTest, ANewSaveOnATakenNameLeavesTheOldSave)
{
	SaveManager manager;
	ASSERT_TRUE(manager.newSaveGame("Slot", markedState(1)));
	// Comparing bytes also catches a rewrite that would leave the marker unchanged, such as a new
	// manifest.
	const auto before = snapshotOf(saveDir / "Slot.save");
	EXPECT_FALSE(manager.newSaveGame("Slot", markedState(2)));
	EXPECT_EQ(snapshotOf(saveDir / "Slot.save"), before);
	EXPECT_EQ(loadedMarker(saveDir / "Slot.save"), 1);
}

// Saving again over a save, in either form and switching forms, gives the new state and leaves
// nothing else in the directory.
TEST_F(SaveDirectoryTest, OverwritingReplacesTheSaveInEveryForm)
{
	SaveManager manager;
	const auto path = (saveDir / "Slot.save").string();
	int marker = 1;
	// After the first save the sequence covers each change of form: zip over zip, directory over
	// zip, directory over directory and zip over directory.
	for (const bool pack : {true, true, false, false, true})
	{
		setPack(pack);
		ASSERT_TRUE(manager.saveGame(SaveMetadata("Slot", path, 0, SaveType::Manual, nullptr), markedState(marker)));
		// A packed save is a single file and an unpacked one a directory, so this tells which form
		// now stands under the name.
		EXPECT_EQ(fs::is_directory(path), !pack);
		EXPECT_EQ(loadedMarker(path), marker);
		EXPECT_EQ(entriesOf(saveDir), std::vector<std::string>{"Slot.save"});
		marker++;
	}
}

TEST_F(SaveDirectoryTest, OverrideRenamesTheSaveWhenTheNewNameIsFree)
{
	SaveManager manager;
	ASSERT_TRUE(manager.newSaveGame("Old", markedState(1)));
	ASSERT_TRUE(manager.newSaveGame("Taken", markedState(2)));
	auto old = manager.findSaveGame("Old");
	ASSERT_TRUE(old);

	// No Renamed.save exists yet, so the save moves to it: the old file must go and the new one
	// hold marker 3.
	ASSERT_TRUE(manager.overrideGame(*old, "Renamed", markedState(3)));
	EXPECT_FALSE(fs::exists(saveDir / "Old.save"));
	EXPECT_EQ(loadedMarker(saveDir / "Renamed.save"), 3);
	auto renamed = manager.findSaveGame("Renamed");
	ASSERT_TRUE(renamed);
	EXPECT_EQ(renamed->getFile(), (saveDir / "Renamed.save").string());

	// The new name's file is taken: the save keeps its file, its manifest carries the new name.
	ASSERT_TRUE(manager.overrideGame(*renamed, "Taken", markedState(4)));
	EXPECT_EQ(loadedMarker(saveDir / "Renamed.save"), 4);
	EXPECT_EQ(loadedMarker(saveDir / "Taken.save"), 2);
	const auto list = manager.getSaveList();
	// Names need not be unique in the list: Renamed.save now says "Taken" in its manifest, as
	// Taken.save does.
	EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const SaveMetadata &m) { return m.getName() == "Taken"; }),
	          2);

	// The same name keeps the file.
	auto again = SaveMetadata("Same", (saveDir / "Taken.save").string(), "", 0, SaveType::Auto, 0);
	// The record pairs the name "Same" with Taken.save. As the name given equals the record's, the
	// file stays Taken.save although Same.save is free, and the type Auto is carried into the new
	// manifest.
	ASSERT_TRUE(manager.overrideGame(again, "Same", markedState(5)));
	EXPECT_EQ(loadedMarker(saveDir / "Taken.save"), 5);
	EXPECT_EQ(manager.findSaveGame("Same")->getType(), SaveType::Auto);
}

TEST_F(SaveDirectoryTest, DeletingRemovesTheSaveOnceAndRefusesPathsOutsideTheDirectory)
{
	SaveManager manager;
	ASSERT_TRUE(manager.newSaveGame("Zip", markedState(1)));
	setPack(false);
	ASSERT_TRUE(manager.newSaveGame("Dir", markedState(2)));
	// One save is a file and the other a directory tree, so deleting has to handle both forms.
	for (const std::string name : {"Zip", "Dir"})
	{
		auto save = std::make_shared<SaveMetadata>(*manager.findSaveGame(name));
		EXPECT_TRUE(manager.deleteGame(save));
		EXPECT_FALSE(fs::exists(save->getFile()));
		LogCapture log;
		// The record outlives its file; using it again is a failure with a warning and not a
		// second success.
		EXPECT_FALSE(manager.deleteGame(save));
		EXPECT_TRUE(log.contains(LogLevel::Warning, "Attempt to delete not existing file"));
	}
	const auto outside = temp.write("precious.save", "keep me");
	// All three paths exist, so the refusal is due to where they lie. The second begins with the
	// save directory's own path and leaves it through "..", which a plain comparison of prefixes
	// would let pass; the third is the parent directory itself.
	for (const auto &file : {outside.string(), (saveDir / "../precious.save").string(), temp.path().string()})
	{
		LogCapture log;
		EXPECT_FALSE(manager.deleteGame(std::make_shared<SaveMetadata>("x", file, "", 0, SaveType::Manual, 0)));
		EXPECT_TRUE(log.contains(LogLevel::Error, "Unable to delete saved gane"));
	}
	EXPECT_FALSE(manager.deleteGame(nullptr));
	EXPECT_TRUE(fs::exists(outside));
}

TEST(SaveFileNameTest, NamesBecomeSafeFileNames)
{
	struct Case
	{
		std::string name;
		std::string file;
	};
	// Separators, colons and control characters become "_", as do a dot at the start and one at
	// the end. So "../../x" turns into "_._.._x": the first dot and both slashes are replaced, the
	// dots inside stay. Names that Windows reserves for devices get a "_" in front, in either case
	// and with an extension too, while COM10 is not reserved and stays. An empty name stays empty.
	const std::vector<Case> cases = {
	    {"Plain name 1", "Plain name 1"},
	    {"../../x", "_._.._x"},
	    {"a/b", "a_b"},
	    {"a\\b:c", "a_b_c"},
	    {".hidden", "_hidden"},
	    {"tab\there\n", "tab_here_"},
	    {"CON", "_CON"},
	    {"lpt1.txt", "_lpt1.txt"},
	    {"COM10", "COM10"},
	    {"ends with dot.", "ends with dot_"},
	    {"", ""},
	};
	for (const auto &c : cases)
		EXPECT_EQ(saveFileNameFor(c.name), c.file) << c.name;

	// The limit is 180 bytes, not counting the ending.
	EXPECT_EQ(saveFileNameFor(std::string(500, 'a')), std::string(180, 'a'));
	// A cut never splits a character: 179 bytes and then a two-byte letter.
	const std::string accented = std::string(179, 'a') + "\xc3\xa9" + "tail";
	// The letter would take bytes 180 and 181, so only half of it fits; it is dropped whole and
	// the result is one byte short of the limit.
	EXPECT_EQ(saveFileNameFor(accented), std::string(179, 'a'));
}

// Hostile names are saved inside the save directory and found again by their own name.
TEST_F(SaveDirectoryTest, HostileNamesStayInsideTheSaveDirectory)
{
	SaveManager manager;
	int marker = 1;
	// "/etc/passwd" is here because joining an absolute path to a directory with the filesystem
	// library's "/" discards the directory.
	for (const std::string &name : std::vector<std::string>{"../../x", "a/b", "CON", std::string(500, 'n'), "..", "/etc/passwd"})
	{
		ASSERT_TRUE(manager.newSaveGame(name, markedState(marker))) << name;
		// The lookup uses the original name, which the manifest keeps even where the file name was
		// altered or cut.
		const auto found = manager.findSaveGame(name);
		ASSERT_TRUE(found) << name;
		EXPECT_EQ(fs::path(found->getFile()).parent_path(), saveDir) << name;
		EXPECT_EQ(loadedMarker(found->getFile()), marker) << name;
		marker++;
	}
	// Nothing but the save directory may appear beside it, which catches a name that climbed out
	// through "..".
	EXPECT_EQ(entriesOf(temp.path()), std::vector<std::string>{"saves"});
	EXPECT_FALSE(fs::exists("/etc/passwd.save"));

	LogCapture log;
	UString path;
	// An empty name gives no file name to start from, so no path is found and the save is refused.
	EXPECT_FALSE(manager.findFreePath(path, ""));
	EXPECT_FALSE(manager.newSaveGame("", markedState(9)));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Unable to save game"));
	// One file for each of the six names: no two of them shared a file, and the refused save added
	// nothing.
	EXPECT_EQ(entriesOf(saveDir).size(), 6u);
}

TEST_F(SaveDirectoryTest, SavesOutsideTheDirectoryAreRefused)
{
	SaveManager manager;
	const auto outside = (temp.path() / "elsewhere.save").string();
	LogCapture log;
	EXPECT_FALSE(manager.saveGame(SaveMetadata("x", outside, 0, SaveType::Manual, nullptr), markedState(1)));
	// Inside the directory but without the ".save" ending, which is refused as well; the call
	// after it has a valid path and no state to save.
	EXPECT_FALSE(manager.saveGame(SaveMetadata("x", (saveDir / "noext").string(), 0, SaveType::Manual, nullptr),
	                              markedState(1)));
	EXPECT_FALSE(manager.saveGame(SaveMetadata("x", (saveDir / "x.save").string(), 0, SaveType::Manual, nullptr),
	                              nullptr));
	EXPECT_FALSE(fs::exists(outside));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Unable to save game"));
}

TEST_F(SaveDirectoryTest, FindFreePathReportsAnUnreadableDirectoryInsteadOfThrowing)
{
	const auto file = temp.write("plainfile", "x");
	SaveManager manager(file.string());
	LogCapture log;
	UString path;
	// The inner check looks at the result, the outer one fails the test if the call throws.
	EXPECT_NO_THROW(EXPECT_FALSE(manager.findFreePath(path, "name")));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Unable to save game"));
	EXPECT_FALSE(manager.newSaveGame("name", markedState(1)));
}

// Hidden leftovers of an interrupted save are removed by the next save of that file (its
// temporaries, the zip writer's own temporary of one, an old save set aside); an old save set
// aside with none in its place is put back when the list is read. Names that only begin like a
// leftover (another save's, or no generated identifier) are left alone.
TEST_F(SaveDirectoryTest, TheNextSaveCleansUpLeftoversOfItsOwnFileOnly)
{
	SaveManager manager;
	ASSERT_TRUE(manager.newSaveGame("Slot", markedState(1)));
	fs::copy_file(saveDir / "Slot.save", saveDir / (".Slot.save.partial-" + someId));
	fs::copy_file(saveDir / "Slot.save", saveDir / (".Slot.save.partial-" + otherId + ".Ab12xZ"));
	// Set aside as a directory with a folder in it, so the cleanup must remove a whole tree and
	// not just a file.
	fs::create_directories(saveDir / (".Slot.save.old-" + otherId) / "gamestate");
	fs::copy_file(saveDir / "Slot.save", saveDir / ".Slot.save.partial-notours");
	fs::copy_file(saveDir / "Slot.save", saveDir / (".Other.save.partial-" + someId));
	// Of the five extra entries this save removes the three that belong to Slot.save and carry an
	// identifier. "partial-notours" has none, and the last belongs to Other.save.
	ASSERT_TRUE(manager.overrideGame(*manager.findSaveGame("Slot"), "Slot", markedState(2)));
	EXPECT_EQ(entriesOf(saveDir), (std::vector<std::string>{".Other.save.partial-" + someId,
	                                                        ".Slot.save.partial-notours", "Slot.save"}));

	// Puts the directory in the state of a save stopped after the old one was set aside and before
	// the new one took its place: the only copy has the hidden name.
	fs::rename(saveDir / "Slot.save", saveDir / (".Slot.save.old-" + someId));
	LogCapture log;
	const auto list = manager.getSaveList();
	ASSERT_EQ(list.size(), 1u);
	EXPECT_EQ(list[0].getFile(), (saveDir / "Slot.save").string());
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Restored the save"));
	EXPECT_EQ(loadedMarker(saveDir / "Slot.save"), 2);
	// The restored save is an ordinary one again: it can be overwritten, and no hidden file of its
	// own is left afterwards.
	ASSERT_TRUE(manager.overrideGame(list[0], "Slot", markedState(3)));
	EXPECT_EQ(loadedMarker(saveDir / "Slot.save"), 3);
	EXPECT_EQ(entriesOf(saveDir), (std::vector<std::string>{".Other.save.partial-" + someId,
	                                                        ".Slot.save.partial-notours", "Slot.save"}));
}

// A save whose file name begins with another's plus a temporary's tag ("a.save.partial-x.save")
// keeps its temporaries when the other ("a.save") is saved.
TEST_F(SaveDirectoryTest, ASaveNeverRemovesTheTemporariesOfASaveWhoseNameBeginsLikeItsOwn)
{
	SaveManager manager;
	ASSERT_TRUE(manager.newSaveGame("a.save.partial-x", markedState(1)));
	ASSERT_TRUE(fs::exists(saveDir / "a.save.partial-x.save"));
	// Begins with ".a.save.partial-", just like a temporary of a.save, but what follows is
	// "x.save.partial-" and an identifier and not an identifier alone. Only a check of the whole
	// remainder tells the two apart.
	const std::string theirs = ".a.save.partial-x.save.partial-" + someId;
	const std::string theirsAside = ".a.save.old-x.save.old-" + otherId;
	fs::copy_file(saveDir / "a.save.partial-x.save", saveDir / theirs);
	fs::copy_file(saveDir / "a.save.partial-x.save", saveDir / theirsAside);
	ASSERT_TRUE(manager.newSaveGame("a", markedState(2)));
	// The files are looked at directly, without reading the list first: that could put the save
	// set aside back under its visible name, as nothing stands in its place.
	EXPECT_TRUE(fs::exists(saveDir / theirs));
	EXPECT_TRUE(fs::exists(saveDir / theirsAside));
	EXPECT_EQ(loadedMarker(saveDir / "a.save"), 2);
}

// Listing opens only regular files and directories: a FIFO named like a save would block the
// reader until someone wrote to it; it is skipped.
TEST_F(SaveDirectoryTest, TheListNeverOpensAFifoOrADevice)
{
	SaveManager manager;
	ASSERT_TRUE(manager.newSaveGame("Real", markedState(1)));
	const fs::path fifo = saveDir / "x.save";
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
	// The link has a save's name and leads to a device whose data never ends, so the type that
	// counts is that of the link's target.
	fs::create_symlink("/dev/zero", saveDir / "zero.save");
	// Runs on another thread so that a blocked listing shows up as a timeout and does not hang the
	// test.
	auto listing = std::async(std::launch::async, [&] { return manager.getSaveList(); });
	if (listing.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
	{
		// Let the blocked reader go, so that the test ends.
		const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
		// The future of std::async waits for its thread when destroyed, so leaving the test with
		// the reader still blocked would hang. Opening for writing releases the reader, and
		// closing gives it the end of the file. O_NONBLOCK makes the open fail at once when nobody
		// is reading.
		if (fd >= 0)
			::close(fd);
		FAIL() << "listing the saves blocked on a FIFO";
	}
	const auto list = listing.get();
	ASSERT_EQ(list.size(), 1u);
	EXPECT_EQ(list[0].getName(), "Real");
}

TEST_F(SaveDirectoryTest, LoadingTellsSuccessFromFailure)
{
	SaveManager manager;
	ASSERT_TRUE(manager.newSaveGame("Game", markedState(4, 777)));
	auto state = std::make_shared<GameState>();
	auto loaded = manager.loadGame(*manager.findSaveGame("Game"), state);
	ASSERT_TRUE(loaded.get());
	EXPECT_EQ(state->difficulty, 4);
	EXPECT_EQ(state->gameTime.getTicks(), 777u);

	fs::create_directories(saveDir);
	// The document breaks off inside a closing tag, so the save exists but cannot be parsed.
	temp.write("saves/broken/gamestate.xml", "<gamestate><difficulty>3</diff");
	LogCapture log;
	// A missing file, a broken document and a missing state each have to give false through the
	// future, not an exception from get().
	EXPECT_FALSE(manager.loadGame((saveDir / "missing.save").string(), std::make_shared<GameState>()).get());
	EXPECT_FALSE(manager.loadGame((saveDir / "broken").string(), std::make_shared<GameState>()).get());
	EXPECT_FALSE(manager.loadGame((saveDir / "x").string(), nullptr).get());
	EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to load '"));
}

// Loading through a task runner: the future always comes to hold true or false, whatever the
// runner does with the task; it never throws (no "broken promise", no stopped pool's error).
TEST_F(SaveDirectoryTest, LoadingThroughATaskRunnerAlwaysEndsInTrueOrFalse)
{
	ASSERT_TRUE(SaveManager().newSaveGame("Game", markedState(4, 777)));
	// Kept outside the cases because the first runner stores its threads here by reference; they
	// are joined after the loop.
	std::vector<std::thread> threads;
	struct Case
	{
		const char *name;
		TaskRunner runner;
		bool loads;
	};
	// `loads` is true only for the runners that run the task. The one that drops it destroys it
	// unrun, which with a bare promise inside would surface as a broken_promise error from get();
	// here plain false is expected.
	const std::vector<Case> cases = {
	    {"runs it on a thread",
	     [&threads](std::function<void()> task) {
		     threads.emplace_back(std::move(task));
		     return true;
	     },
	     true},
	    {"runs it at once", [](std::function<void()> task) { task(); return true; }, true},
	    {"refuses it (a stopped pool)", [](std::function<void()>) { return false; }, false},
	    {"takes it and drops it unrun", [](std::function<void()> task) { task = nullptr; return true; }, false},
	    {"throws", [](std::function<void()>) -> bool { throw std::runtime_error("enqueue on stopped ThreadPool"); },
	     false},
	};
	for (const auto &c : cases)
	{
		SaveManager manager(saveDir.string(), c.runner);
		auto state = std::make_shared<GameState>();
		LogCapture log;
		std::shared_future<bool> loaded;
		ASSERT_NO_THROW(loaded = manager.loadGame((saveDir / "Game.save").string(), state)) << c.name;
		// A limited wait, so that a future that never becomes ready fails the test and does not
		// block it.
		ASSERT_EQ(loaded.wait_for(std::chrono::seconds(60)), std::future_status::ready) << c.name;
		// Starts as the opposite of what is expected, so the comparison can pass only if get()
		// delivered the value.
		bool result = !c.loads;
		ASSERT_NO_THROW(result = loaded.get()) << c.name;
		EXPECT_EQ(result, c.loads) << c.name;
		if (c.loads)
			EXPECT_EQ(state->gameTime.getTicks(), 777u) << c.name;
		else
			EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to load '")) << c.name;
	}
	// The future can be ready while its thread is still finishing, and destroying a thread that
	// was not joined ends the program.
	for (auto &thread : threads)
		thread.join();

	// A thread pool's runner.
	ThreadPool pool(1);
	// The pool is declared before the manager and so outlives it. The get() below waits for the
	// worker, so the state is read only after the load has ended.
	SaveManager pooled(saveDir.string(), threadPoolRunner(pool));
	auto state = std::make_shared<GameState>();
	EXPECT_TRUE(pooled.loadGame((saveDir / "Game.save").string(), state).get());
	EXPECT_EQ(state->difficulty, 4);
}

} // namespace
} // namespace Vantorel::SaveTests
