/*
 * Mounts a CD image, a data directory and a mod directory through FileSystem and checks which copy
 * of a path wins, how an opened stream reads and seeks, and what gets logged. The fixture writes
 * the trees to a temporary directory before each test, and each test builds its own FileSystem
 * over the paths it needs. Results are judged through opened files, captured log records and
 * PhysicsFS's own search path. The last test runs its writes in child processes, because they are
 * expected to end the program.
 */
#include "framework/fs.h"
#include "support/cdimage.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <physfs.h>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

std::string textOf(IFile &file)
{
	std::string text;
	char c;
	// The get that fails leaves eofbit and failbit set, so a caller has to clear the file before
	// using it further.
	while (file.get(c))
		text.push_back(c);
	return text;
}

// A CD (as a CUE/BIN image), a data directory and a mod directory that all hold the same
// virtual path, plus files of their own.
class FileSystemTest : public ::testing::Test
{
  protected:
	// Declared first, so it is constructed before the temporary directory and destroyed after it
	// and after any FileSystem local to a test.
	PhysfsSession session;
	TempDir dir;
	std::filesystem::path cue, data, mod;

	void SetUp() override
	{
		// The copies of same.txt each name their own source, so the text read back tells which
		// mount served it.
		HostTree cdTree = {{"same.txt", {'c', 'd'}}, {"cd_only.txt", {'x'}}, {"readme.txt", {'r'}}};
		auto image = buildIsoImage(isoEntriesFor(cdTree));
		cue = writeCdImage(dir / "cd", "cd.bin", wrapSectors(image.bytes, CueTrackMode::Mode1_2352),
		                   CueTrackMode::Mode1_2352);
		data = dir / "data";
		dir.write("data/same.txt", "data");
		dir.write("data/Upper.txt", "upper");
		// The stream test calls patternBytes with the same two arguments to get its expected
		// bytes, so both calls must change together.
		dir.write("data/pattern.bin", patternBytes(2000, 7));
		dir.write("data/empty.dat", "");
		dir.write("data/forms/a.form", "a");
		dir.write("data/forms/readme.txt", "not a form");
		dir.write("data/forms/sub/b.form", "b");
		// The first four bytes are 0x12345678 in little-endian order; the two left over are too
		// few for a second 32-bit read.
		dir.write("data/numbers.bin", Bytes{0x78, 0x56, 0x34, 0x12, 0xff, 0xff});
		mod = dir / "mod";
		dir.write("mod/same.txt", "mod");
	}
};

} // namespace

TEST_F(FileSystemTest, LaterMountsHideEarlierOnesAndThePreferenceDirectoryComesBeforeTheData)
{
	LogCapture capture;
	FileSystem fs({cue.string(), data.string()});
	auto current = std::filesystem::canonical(std::filesystem::current_path()).string();
	// The logged list has the data directory at 0, while the search path read below has the
	// preference directory there: the list is logged before that directory is put in front.
	EXPECT_TRUE(capture.containsInOrder({
	    {LogLevel::Info, "Registering external archivers..."},
	    {LogLevel::Info, "Resource dir \"" + cue.string() + "\" mounted to \"/\""},
	    {LogLevel::Info, "Resource dir \"" + data.string() + "\" mounted to \"/\""},
	    {LogLevel::Info, "Current path: \"" + current + "\""},
	    {LogLevel::Info, "Physfs search dirs:"},
	    {LogLevel::Info, "0: \"" + data.string() + "\""},
	    {LogLevel::Info, "1: \"" + cue.string() + "\""},
	    {LogLevel::Info, "Setting write directory to \""},
	}));

	// The preference directory is searched first, then the data directory, then the CD.
	auto searchPath = PHYSFS_getSearchPath();
	ASSERT_NE(searchPath, nullptr);
	// Copied into strings because the list is freed on the next line.
	std::vector<std::string> order(searchPath, searchPath + 3);
	PHYSFS_freeList(searchPath);
	// Appending an empty component makes the expected path end in a separator; path comparison
	// treats "a/" and "a" as different.
	EXPECT_EQ(std::filesystem::path(order[0]).lexically_normal(), (session.prefDir() / "").lexically_normal());
	EXPECT_EQ(order[1], data.string());
	EXPECT_EQ(order[2], cue.string());

	struct Step
	{
		const char *title;
		std::function<void()> change;
		std::string expected;
	};
	// The steps are cumulative: each puts one more copy in front of those before it, so their
	// order matters.
	const Step steps[] = {
	    {"data hides the CD", [] {}, "data"},
	    {"preference directory hides both",
	     [&] {
		     std::filesystem::create_directories(session.prefDir());
		     std::ofstream(session.prefDir() / "same.txt") << "pref";
	     },
	     "pref"},
	    {"a mod hides all three", [&] { ASSERT_TRUE(fs.addPath(mod.string())); }, "mod"},
	};
	for (auto &step : steps)
	{
		SCOPED_TRACE(step.title);
		// A failed ASSERT inside a step leaves only that lambda, so the checks below still run.
		step.change();
		auto file = fs.open("same.txt");
		ASSERT_TRUE(file);
		EXPECT_EQ(textOf(file), step.expected);
	}
	auto cdFile = fs.open("cd_only.txt");
	EXPECT_EQ(textOf(cdFile), "x");
	// The system path is the mounted image's path plus the virtual path, so for a file on the CD
	// it names nothing that exists on the host.
	EXPECT_EQ(cdFile.systemPath(), cue.string() + "/cd_only.txt");
	EXPECT_EQ(fs.resolvePath("cd_only.txt"), cue.string() + "/cd_only.txt");
	EXPECT_EQ(fs.resolvePath("pattern.bin"), data.string() + "/pattern.bin");
	EXPECT_EQ(fs.resolvePath("nowhere.bin"), "");
}

TEST_F(FileSystemTest, PathsThatCannotBeMountedAreSkipped)
{
	LogCapture capture;
	auto missing = (dir / "no-such-dir").string();
	FileSystem fs({missing, data.string()});
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Failed to add resource dir \"" + missing + "\", error: "));
	EXPECT_TRUE(fs.open("pattern.bin"));
	EXPECT_FALSE(fs.addPath(missing));
	auto searchPath = PHYSFS_getSearchPath();
	ASSERT_NE(searchPath, nullptr);
	// Entry 0 is the preference directory, so data at 1 and null at 2 show that neither attempt on
	// the missing path left an entry behind.
	EXPECT_EQ(std::string(searchPath[1]), data.string());
	EXPECT_EQ(searchPath[2], nullptr);
	PHYSFS_freeList(searchPath);
}

TEST_F(FileSystemTest, CapitalsMissingFilesAndDirectories)
{
	FileSystem fs({cue.string(), data.string()});
	{
		SCOPED_TRACE("capitals are reported but the exact path still opens");
		// A capture per block keeps a message from one lookup from satisfying the check of
		// another.
		LogCapture capture;
		auto file = fs.open("Upper.txt");
		EXPECT_TRUE(capture.contains(LogLevel::Error, "Path \"Upper.txt\" contains CAPITAL - cut it out!"));
		ASSERT_TRUE(file);
		EXPECT_EQ(textOf(file), "upper");
		EXPECT_TRUE(capture.contains(LogLevel::Info, "Loading \"Upper.txt\" from \"" + data.string() + "/Upper.txt\""));
	}
	{
		SCOPED_TRACE("the image's tree is lower case");
		LogCapture capture;
		EXPECT_FALSE(fs.open("README.TXT"));
		EXPECT_TRUE(capture.contains(LogLevel::Info, "Failed to find \"README.TXT\""));
		EXPECT_TRUE(fs.open("readme.txt"));
	}
	{
		SCOPED_TRACE("missing file");
		LogCapture capture;
		auto file = fs.open("missing.txt");
		EXPECT_FALSE(file);
		EXPECT_TRUE(capture.contains(LogLevel::Info, "Failed to find \"missing.txt\""));
		// A failed open still returns an object whose accessors can be called and answer with
		// zero, an empty string or null.
		EXPECT_EQ(file.size(), 0u);
		EXPECT_EQ(file.systemPath(), "");
		EXPECT_EQ(file.fileName(), "");
		EXPECT_EQ(file.readAll(), nullptr);
	}
	{
		SCOPED_TRACE("directory");
		LogCapture capture;
		EXPECT_FALSE(fs.open("forms"));
		// A directory is found but cannot be opened, hence an error here and not the "Failed to
		// find" message.
		EXPECT_TRUE(capture.contains(LogLevel::Error, "Failed to open file \"forms\" : \""));
	}
	{
		SCOPED_TRACE("path leaving the tree");
		LogCapture capture;
		// Seen from the data directory this path does lead to an existing file, so the refusal is
		// not just a missing file.
		EXPECT_FALSE(fs.open("../data/pattern.bin"));
		EXPECT_FALSE(fs.open("/etc/passwd"));
	}
}

TEST_F(FileSystemTest, StreamReadsSeeksAndReadAll)
{
	FileSystem fs({data.string()});
	auto expected = patternBytes(2000, 7);
	auto file = fs.open("pattern.bin");
	ASSERT_TRUE(file);
	EXPECT_EQ(file.size(), 2000u);
	EXPECT_EQ(file.fileName(), "pattern.bin");
	EXPECT_EQ(file.systemPath(), data.string() + "/pattern.bin");

	// After ten bytes the position is 10 although a whole buffer was read ahead.
	char ten[10];
	file.read(ten, 10);
	EXPECT_EQ(file.tellg(), 10);
	EXPECT_EQ(static_cast<uint8_t>(file.get()), expected[10]);
	// A read larger than the buffer goes on from the same place.
	Bytes big(1500);
	// Ten bytes and one get leave the position at 11, so 1500 more cover offsets 11 to 1510.
	file.read(reinterpret_cast<char *>(big.data()), 1500);
	EXPECT_EQ(Bytes(expected.begin() + 11, expected.begin() + 1511), big);
	EXPECT_EQ(file.tellg(), 1511);

	struct Seek
	{
		std::streamoff offset;
		std::ios::seekdir way;
		std::streamoff position;
	};
	// Each step reads one byte, so a relative seek starts one past the last position.
	for (auto s : {Seek{100, std::ios::beg, 100}, Seek{-50, std::ios::cur, 51}, Seek{-4, std::ios::end, 1996}})
	{
		// The read at 100 leaves 101, so -50 gives 51; -4 from the end of 2000 bytes gives 1996,
		// whose read leaves the 1997 checked below.
		file.seekg(s.offset, s.way);
		EXPECT_EQ(file.tellg(), s.position);
		EXPECT_EQ(static_cast<uint8_t>(file.get()), expected[s.position]);
	}

	// readAll keeps the position.
	auto all = file.readAll();
	ASSERT_TRUE(all);
	EXPECT_EQ(Bytes(all.get(), all.get() + 2000), expected);
	EXPECT_TRUE(file);
	EXPECT_EQ(file.tellg(), 1997);

	// A seek before the start fails the stream.
	file.seekg(-1, std::ios::beg);
	EXPECT_TRUE(file.fail());
	// tellg reports -1 on a failed stream, so the flag is cleared before checking that the
	// position did not move.
	file.clear();
	EXPECT_EQ(file.tellg(), 1997);

	// Reading to the end ends the stream like end of file.
	file.seekg(1990);
	EXPECT_EQ(textOf(file).size(), 10u);
	EXPECT_TRUE(file.eof());

	auto empty = fs.open("empty.dat");
	ASSERT_TRUE(empty);
	EXPECT_EQ(empty.size(), 0u);
	// An empty file gives a non-null buffer, which tells it apart from a failed open.
	EXPECT_NE(empty.readAll(), nullptr);
}

TEST_F(FileSystemTest, MoveAndLittleEndianNumbers)
{
	FileSystem fs({data.string()});
	auto first = fs.open("numbers.bin");
	ASSERT_TRUE(first);
	IFile moved(std::move(first));
	// The moved-from object is inspected on purpose: it has given up its buffer and name and must
	// test false.
	EXPECT_FALSE(first);
	EXPECT_EQ(first.rdbuf(), nullptr);
	EXPECT_EQ(first.fileName(), "");
	ASSERT_TRUE(moved);
	EXPECT_EQ(moved.fileName(), "numbers.bin");
	uint32_t value = 0;
	EXPECT_TRUE(moved.readule32(value));
	EXPECT_EQ(value, 0x12345678u);
	// Only two bytes remain.
	EXPECT_FALSE(moved.readule32(value));
	// A read that runs short must leave the caller's value as it was.
	EXPECT_EQ(value, 0x12345678u);
}

TEST_F(FileSystemTest, EnumerationDescendsAndFiltersByExtension)
{
	FileSystem fs({cue.string(), data.string()});
	// Compared without sorting, so the file in the directory itself is expected ahead of the one
	// found by descending.
	EXPECT_EQ(fs.enumerateDirectory("forms", ".form"), (std::list<UString>{"forms/a.form", "forms/sub/b.form"}));
	// Without an extension every entry is listed and nothing is descended into.
	auto all = fs.enumerateDirectory("forms", "");
	all.sort();
	EXPECT_EQ(all, (std::list<UString>{"forms/a.form", "forms/readme.txt", "forms/sub"}));
	// The root merges the data directory with the CD.
	auto txt = fs.enumerateDirectory("", ".txt");
	// With an empty directory name the results start with the separator. Only membership is
	// checked, which leaves order and further entries open.
	for (auto name : {"/same.txt", "/cd_only.txt", "/readme.txt", "/Upper.txt", "/forms/readme.txt"})
		EXPECT_NE(std::find(txt.begin(), txt.end(), name), txt.end()) << name;
	EXPECT_TRUE(fs.enumerateDirectory("nowhere", ".form").empty());
}

TEST_F(FileSystemTest, WritingThroughTheStreamEndsTheProgram)
{
	// The threadsafe style runs the test again in a new process, so the child does its own SetUp
	// and mounting.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	FileSystem fs({data.string()});
	auto file = fs.open("pattern.bin");
	ASSERT_TRUE(file);
	EXPECT_DEATH(file.rdbuf()->sputc('x'), "overflow called on read-only IFile");
	EXPECT_DEATH(file.rdbuf()->pubseekoff(0, std::ios::beg, std::ios::out), "ios::out set on read-only IFile");
	// 42 is no seek direction. The expected text is a regular expression, so its parentheses are
	// escaped.
	EXPECT_DEATH(file.rdbuf()->pubseekoff(0, static_cast<std::ios::seekdir>(42), std::ios::in),
	             "Unknown direction in seekoff \\(42\\)");
}

} // namespace Vantorel
