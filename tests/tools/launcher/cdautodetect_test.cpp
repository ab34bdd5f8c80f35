/*
 * Tests how the launcher recognises a CD path and where it looks for one. The path checks build an
 * image, a cue sheet or a directory in a temporary directory and ask isValidCDPath about it. The
 * candidate tests share a fixture that moves the process into a scratch directory and puts a fake
 * platform in place of registry and volumes. They fill these sources and compare the gathered
 * list, order included, and the last test follows that list into the question put to the user.
 */
#include "launcher_fixture.h"
#include "support/cdimage.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include "tools/launcher/cdautodetect.h"
#include <functional>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using namespace LauncherTest;
using TestSupport::Bytes;
using TestSupport::TempDir;
namespace fs = std::filesystem;

QString qpath(const fs::path &path) { return QString::fromStdString(path.string()); }

// A cue sheet and its image in one of the data sector modes, the image holding "music".
fs::path writeCue(const fs::path &dir, const std::string &binName, CueTrackMode mode,
                  const std::string &cueName = "cd.cue", const TestSupport::CueSheetOptions &options = {})
{
	TestSupport::IsoOptions iso;
	// The image is built with the block size that belongs to the mode, because the same bytes are
	// wrapped into sectors of that mode below.
	iso.blockSize = TestSupport::isoBlockSizeFor(mode);
	auto blocks = TestSupport::buildIsoImage(
	                  TestSupport::isoEntriesFor({{"music", TestSupport::patternBytes(700, 3)}}), iso)
	                  .bytes;
	// binName may carry a directory part: "images/x.bin" makes dir/images here, while a plain
	// "x.bin" makes dir itself.
	fs::create_directories((dir / binName).parent_path());
	return TestSupport::writeCdImage(dir, binName, TestSupport::wrapSectors(blocks, mode), mode, cueName, options);
}

// Makes the missing parent directories, then replaces whatever lies at path. The cue cases rely on
// that replacing when they rewrite a sheet that writeCue has just made. Binary mode keeps image
// bytes unchanged.
void writeFile(const fs::path &path, const Bytes &bytes)
{
	fs::create_directories(path.parent_path());
	std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
	                                            static_cast<std::streamsize>(bytes.size()));
}

void writeText(const fs::path &path, const std::string &text) { writeFile(path, Bytes(text.begin(), text.end())); }

// One row of the table below. The fixture is built by a function, not up front, because its
// directory exists only once the loop reaches the row.
struct PathCase
{
	const char *name;
	// Writes the fixture below the directory and returns the path to check.
	std::function<fs::path(const fs::path &)> setup;
	bool valid;
};

// Every form the game's CD mount accepts is accepted, and each thing it would refuse is
// refused: the launcher answers with the game's own readers.
TEST(CDPathCheck, AcceptsExactlyWhatTheGameMounts)
{
	// One session serves all rows; being declared before the loop, it outlives each row's
	// directory.
	TestSupport::PhysfsSession session;
	const std::vector<PathCase> cases = {
	    {"iso image holding music", [](const fs::path &d) { writeFile(d / "cd.iso", cdIso()); return d / "cd.iso"; }, true},
	    {"iso suffix in capitals", [](const fs::path &d) { writeFile(d / "CD.ISO", cdIso()); return d / "CD.ISO"; }, true},
	    {"iso file that is no image",
	     [](const fs::path &d) { writeText(d / "cd.iso", "not an image"); return d / "cd.iso"; }, false},
	    {"iso image without music",
	     [](const fs::path &d) { writeFile(d / "cd.iso", isoWith({{"readme.txt", Bytes(10, 'x')}})); return d / "cd.iso"; },
	     false},
	    {"cue sheet beside its bin",
	     [](const fs::path &d) { return writeCue(d, "x.bin", CueTrackMode::Mode1_2352); }, true},
	    {"cue suffix in capitals",
	     [](const fs::path &d) { return writeCue(d, "x.bin", CueTrackMode::Mode1_2352, "CD.CUE"); }, true},
	    // The game opens the file the sheet names; "ORDAXIS.BIN" lying beside it is not read.
	    {"cue naming a missing bin, ORDAXIS.BIN beside",
	     [](const fs::path &d)
	     {
		     // writeCue leaves a matching pair, and only the sheet is then rewritten to name
		     // missing.bin. The image itself stays good, so a check that guessed at ORDAXIS.BIN
		     // would wrongly answer true.
		     auto sheet = writeCue(d, "ORDAXIS.BIN", CueTrackMode::Mode1_2048);
		     writeText(sheet, TestSupport::cueSheetText("missing.bin", CueTrackMode::Mode1_2048));
		     return sheet;
	     },
	     false},
	    // A comment naming another file comes first; the sheet's FILE line names ORDAXIS.BIN.
	    {"cue with a comment naming another bin",
	     [](const fs::path &d)
	     {
		     TestSupport::CueSheetOptions options;
		     options.preamble = {"REM FILE \"old.bin\""};
		     return writeCue(d, "ORDAXIS.BIN", CueTrackMode::Mode1_2048, "cd.cue", options);
	     },
	     true},
	    {"cue bin named in another letter case",
	     [](const fs::path &d)
	     {
		     // The image stays on disk as CDIMAGE.BIN while the new sheet says cdimage.bin. The
		     // row expects true, so the lookup of the sheet's file must ignore letter case even on
		     // a file system that doesn't.
		     auto sheet = writeCue(d, "CDIMAGE.BIN", CueTrackMode::Mode1_2048);
		     writeText(sheet, TestSupport::cueSheetText("cdimage.bin", CueTrackMode::Mode1_2048));
		     return sheet;
	     },
	     true},
	    {"cue FILE line with a directory part, bin there",
	     [](const fs::path &d) { return writeCue(d, "images/x.bin", CueTrackMode::Mode1_2352); }, true},
	    {"cue FILE line with a directory part, bin only beside the sheet",
	     [](const fs::path &d)
	     {
		     // The image lies at d/x.bin, but the sheet asks for d/images/x.bin, a directory that
		     // is never made. Dropping the directory part and finding x.bin beside the sheet would
		     // be wrong.
		     auto sheet = writeCue(d, "x.bin", CueTrackMode::Mode1_2352);
		     writeText(sheet, TestSupport::cueSheetText("images/x.bin", CueTrackMode::Mode1_2352));
		     return sheet;
	     },
	     false},
	    {"cue sheet that is not a sheet", [](const fs::path &d) { writeText(d / "cd.cue", "hello\n"); return d / "cd.cue"; },
	     false},
	    {"directory holding the file music",
	     [](const fs::path &d) { writeText(d / "cd" / "music", "m"); return d / "cd"; }, true},
	    {"directory whose music is a directory",
	     [](const fs::path &d) { fs::create_directories(d / "cd" / "music"); return d / "cd"; }, false},
	    // The game's file system opens "music" by that exact name in a directory.
	    {"directory holding MUSIC in capitals",
	     [](const fs::path &d) { writeText(d / "cd" / "MUSIC", "m"); return d / "cd"; }, false},
	    {"other suffix", [](const fs::path &d) { writeFile(d / "cd.img", cdIso()); return d / "cd.img"; }, false},
	    {"missing path", [](const fs::path &d) { return d / "nothing.iso"; }, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		// A new directory for each row, so that a valid cd.iso or music left by one row can't make
		// the next one pass.
		TempDir dir;
		EXPECT_EQ(isValidCDPath(qpath(c.setup(dir.path()))), c.valid);
	}
	// A null string stands for no path at all and must be refused like a missing file.
	EXPECT_FALSE(isValidCDPath(QString()));
}

// The content and the file names stay the same for each mode; the block size and the sector
// wrapping change. A failure therefore points at the reading of one sector layout, which the trace
// names.
TEST(CDPathCheck, CueSheetsInEveryDataSectorMode)
{
	TestSupport::PhysfsSession session;
	for (auto mode : {CueTrackMode::Mode1_2048, CueTrackMode::Mode1_2352, CueTrackMode::Mode2_2048,
	                  CueTrackMode::Mode2_2324, CueTrackMode::Mode2_2336, CueTrackMode::Mode2_2352})
	{
		SCOPED_TRACE(TestSupport::cueModeText(mode));
		TempDir dir;
		EXPECT_TRUE(isValidCDPath(qpath(writeCue(dir.path(), "cd.bin", mode))));
	}
}

// The reader is a flat scan, not a parser of the nested blocks: the first row finds "path" both on
// lines of its own and inside a one-line block. The rows also fix that space between key and value
// is optional, that the key's letter case counts, that an empty quoted value is kept and an
// unquoted one skipped, and that doubled backslashes come back doubled.
TEST(CDPathCheck, StoreTextFilesGiveTheirKeyValuePairs)
{
	struct Case
	{
		const char *text;
		const char *key;
		// The values in the order of the text, repeats included; dropping duplicates is left to
		// the gathering of candidates.
		QStringList values;
	};
	const std::vector<Case> cases = {
	    {"\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/games/one\"\n\t}\n\t\"1\" { \"path\" \"/games/two\" }\n}\n",
	     "path",
	     {"/games/one", "/games/two"}},
	    {"\"path\"\"/no/space\" \"path\"   \"/spaced\"", "path", {"/no/space", "/spaced"}},
	    {"\"path\" \"/same\" \"path\" \"/same\"", "path", {"/same", "/same"}},
	    {"\"Path\" \"/upper\" \"path\" \"/lower\"", "path", {"/lower"}},
	    {"\"path\" \"C:\\\\Games\\\\One\"", "path", {"C:\\\\Games\\\\One"}},
	    {"\"path\" \"\"", "path", {""}},
	    {"\"installdir\" \"Ordaxis\" \"name\" \"x\"", "installdir", {"Ordaxis"}},
	    // The key is matched as text, not as a pattern.
	    {"\"axb\" \"1\" \"a.b\" \"2\"", "a.b", {"2"}},
	    {"\"path\" /unquoted", "path", {}},
	    {"", "path", {}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.text);
		EXPECT_EQ(readKeyValues(QString::fromUtf8(c.text), QString::fromLatin1(c.key)), c.values);
	}
}

// The candidate sources in their order, each path once whatever its letter case.
class CDCandidates : public ::testing::Test
{
  protected:
	TestSupport::PhysfsSession session;
	// Makes a scratch directory the working directory for the length of a test, which is why the
	// relative "./data/cd.iso" is found in the fixture.
	LauncherHome home;
	FakePlatform platform;

	// Only forms the absolute path and creates nothing, so a test can also name a directory that
	// doesn't exist.
	QString dir(const std::string &relative) const { return qpath(home.dir().path() / relative); }

	// A Driftway install with the classic game's manifest in library libraryDir.
	void writeDriftwayGame(const std::string &libraryDir)
	{
		const auto library = home.dir().path() / libraryDir;
		// The first "installdir" is the one that counts: the image is written below that name, and
		// no directory called "ignored" is ever made.
		writeText(library / "driftapps" / (std::string("appmanifest_") + CDSources::driftwayAppId + ".acf"),
		          "\"AppState\"\n{\n\t\"appid\"\t\"" + std::string(CDSources::driftwayAppId) +
		              "\"\n\t\"installdir\"\t\"Ordaxis Kelvaran\"\n\t\"installdir\"\t\"ignored\"\n}\n");
		writeFile(library / "driftapps" / "common" / "Ordaxis Kelvaran" / "cd.iso", cdIso());
	}
};

TEST_F(CDCandidates, NoneAnywhere)
{
	EXPECT_TRUE(gatherCDCandidates(platform).isEmpty());
}

// Fills each source at once, with a duplicate or a dud in most of them, and compares the complete
// list. The order is the local data directory, the Driftway libraries, the other store's install
// and then the volumes.
TEST_F(CDCandidates, AllSourcesInOrder)
{
	writeFile(home.dir().path() / "data" / "cd.iso", cdIso());

	fs::create_directories(home.dir().path() / "driftway");
	platform.registry[{CDSources::driftwayKey, CDSources::driftwayValue}] = dir("driftway");
	// Three libraries are listed: the install directory itself, which holds no game and so adds
	// nothing, and two whose paths differ only in letter case. Both of those get a game, so only
	// the case-blind comparison can drop the second.
	writeText(home.dir().path() / "driftway/driftapps/libraryfolders.dkv",
	          "\"libraryfolders\"\n{\n\t\"0\" { \"path\" \"" + dir("driftway").toStdString() + "\" }\n\t\"1\" { \"path\" \"" +
	              dir("library2").toStdString() + "\" }\n\t\"2\" { \"path\" \"" + dir("LIBRARY2").toStdString() +
	              "\" }\n}\n");
	writeDriftwayGame("library2");
	writeDriftwayGame("LIBRARY2");

	// Both install keys of the other store name the same game.
	writeCue(home.dir().path() / "store" / "CD", "ORDAXIS.BIN", CueTrackMode::Mode1_2352, "ORDAXIS.cue");
	const auto keys = CDSources::storeInstallKeys();
	// Stops the test here if the count is wrong, as both keys are indexed below.
	ASSERT_EQ(keys.size(), 2);
	EXPECT_EQ(keys[0], QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\%1\\Games\\%2")
	                       .arg(CDSources::storeName, CDSources::storeProductId));
	EXPECT_EQ(keys[1], QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\%1\\Games\\%2")
	                       .arg(CDSources::storeName, CDSources::storeProductId));
	platform.registry[{keys[0], "PATH"}] = dir("store");
	platform.registry[{keys[1], "PATH"}] = dir("store");

	// Volumes: one not ready, one not valid, one without the CD, the CD twice in two cases.
	writeText(home.dir().path() / "vol1/music", "m");
	writeText(home.dir().path() / "VOL1/music", "m");
	writeText(home.dir().path() / "busy/music", "m");
	fs::create_directories(home.dir().path() / "empty");
	// "busy" does hold music, so only its flags can keep it out; "empty" has both flags set and
	// fails for lack of music. Of vol1 and VOL1 the first spelling stays.
	platform.volumes = {{dir("busy"), true, false},
	                    {dir("busy"), false, true},
	                    {dir("empty"), true, true},
	                    {dir("vol1"), true, true},
	                    {dir("VOL1"), true, true}};

	const QStringList expected = {QStringLiteral("./data/cd.iso"),
	                              dir("library2") + "/driftapps/common/Ordaxis Kelvaran/cd.iso",
	                              dir("store") + "/CD/ORDAXIS.cue", dir("vol1")};
	EXPECT_EQ(gatherCDCandidates(platform), expected);
}

TEST_F(CDCandidates, DriftwayInstallPathMustBeADirectory)
{
	// The registry can name a directory that is gone; such an entry must give no install path.
	platform.registry[{CDSources::driftwayKey, CDSources::driftwayValue}] = dir("no-such-dir");
	EXPECT_TRUE(findDriftwayInstallPaths(platform).isEmpty());
	fs::create_directories(home.dir().path() / "drift");
	platform.registry[{CDSources::driftwayKey, CDSources::driftwayValue}] = dir("drift");
	EXPECT_EQ(findDriftwayInstallPaths(platform), QStringList{dir("drift")});
	// Without a library list the install directory is the one library.
	writeDriftwayGame("drift");
	EXPECT_EQ(findDriftwayCDCandidates(platform),
	          QStringList{dir("drift") + "/driftapps/common/Ordaxis Kelvaran/cd.iso"});
}

TEST_F(CDCandidates, SystemPlatformHasNoRegistryHere)
{
	auto system = systemPlatform();
	EXPECT_TRUE(system->readRegistryString(CDSources::driftwayKey, CDSources::driftwayValue).isEmpty());
}

// The steps build on one another: the image written for the second stays for the later ones. No
// candidate gives an empty path and a log line, a single one is taken without asking unless the
// second argument is true, and two always lead to the question.
TEST_F(CDCandidates, ResolveAsksOnlyWhenItMust)
{
	FakePrompts prompts;
	TestSupport::LogCapture log;
	EXPECT_TRUE(resolveCDPath(nullptr, false, platform, prompts).isEmpty());
	EXPECT_TRUE(log.contains(LogLevel::Info, "CD autodetect: no candidates found"));
	EXPECT_TRUE(prompts.asked.empty());

	writeFile(home.dir().path() / "data" / "cd.iso", cdIso());
	EXPECT_EQ(resolveCDPath(nullptr, false, platform, prompts), QStringLiteral("./data/cd.iso"));
	EXPECT_TRUE(prompts.asked.empty());

	prompts.answer = QStringLiteral("./data/cd.iso");
	EXPECT_EQ(resolveCDPath(nullptr, true, platform, prompts), QStringLiteral("./data/cd.iso"));
	ASSERT_EQ(prompts.asked.size(), 1u);
	EXPECT_EQ(prompts.asked[0].title, QStringLiteral("Select Ordaxis: Kelvaran data source"));
	EXPECT_EQ(prompts.asked[0].label,
	          QStringLiteral("Found possible data source(s), pick one (Cancel to leave unchanged):"));
	EXPECT_EQ(prompts.asked[0].items, QStringList{QStringLiteral("./data/cd.iso")});

	writeText(home.dir().path() / "vol/music", "m");
	platform.volumes = {{dir("vol"), true, true}};
	prompts.answer = dir("vol");
	// The flag is false here, yet the prompt appears because there are now two candidates to
	// choose from.
	EXPECT_EQ(resolveCDPath(nullptr, false, platform, prompts), dir("vol"));
	EXPECT_EQ(prompts.asked.back().items, (QStringList{QStringLiteral("./data/cd.iso"), dir("vol")}));

	// Without an answer, as after Cancel, the result is empty and not the first candidate. A null
	// string given as the answer ends the same way.
	prompts.answer.reset();
	EXPECT_TRUE(resolveCDPath(nullptr, false, platform, prompts).isEmpty());
	prompts.answer = QString();
	EXPECT_TRUE(resolveCDPath(nullptr, true, platform, prompts).isEmpty());
}

} // namespace
} // namespace Vantorel
