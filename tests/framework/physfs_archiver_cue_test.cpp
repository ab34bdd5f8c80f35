/*
 * Tests a PhysFS archiver that mounts the ISO 9660 image named by a cue sheet, or a plain ISO
 * file, as a read-only tree. Images are built in memory from a host tree, damaged on occasion,
 * wrapped into raw sectors for a track mode and written to a temporary directory. They are then
 * read back through three layers: the sector stream CueIO, the archiver's own callbacks by way of
 * CueMount, and the mounted library through PHYSFS calls or FileSystem. Log output is part of the
 * checked behaviour, so LogCapture has to be alive before the call whose messages are examined.
 * Tests that mount in a loop unmount before the next turn, because the images hold the same paths.
 */
#include "framework/fs.h"
#include "framework/physfs_archiver_cue.h"
#include "support/cdimage.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <cstdlib>
#include <ctime>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <physfs.h>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

// The numeric value of a mode also serves as a directory suffix in the tests below, which keeps
// the images of different modes apart.
const CueTrackMode allModes[] = {CueTrackMode::Mode1_2048, CueTrackMode::Mode1_2352, CueTrackMode::Mode2_2048,
                                 CueTrackMode::Mode2_2324, CueTrackMode::Mode2_2336, CueTrackMode::Mode2_2352};

// Sizes around the sector boundaries, a zero-length file, nested directories and a
// directory whose records fill several sectors.
HostTree sampleTree()
{
	// Keys are lower case with forward slashes, the form in which the mounted tree is asked for.
	// The upper-case names with a version suffix exist just inside the image.
	HostTree tree = {
	    {"readme.txt", patternBytes(1, 1)},
	    {"empty.dat", {}},
	    {"data/one.bin", patternBytes(2047, 2)},
	    {"data/two.bin", patternBytes(2048, 3)},
	    {"data/three.bin", patternBytes(2049, 4)},
	    {"data/deep/four.bin", patternBytes(5000, 5)},
	    {"data/deep/five.bin", patternBytes(3 * 2048 + 17, 6)},
	    {"music/track.raw", patternBytes(20000, 7)},
	};
	// Names run from file100 to file179, so their fixed width makes alphabetical and numerical
	// order agree. Sizes run from 0 to 79 * 37 = 2923 bytes: file155 with 2035 bytes still fits
	// one 2048-byte sector, file156 with 2072 needs a second one.
	for (int i = 0; i < 80; i++)
		tree["many/file" + std::to_string(100 + i) + ".txt"] = patternBytes(static_cast<size_t>(i) * 37, 100 + i);
	return tree;
}

// The size comes from the caller, since the buffer itself carries no length. It must not exceed
// what the buffer holds.
Bytes toBytes(const std::unique_ptr<char[]> &data, size_t size)
{
	auto p = reinterpret_cast<const uint8_t *>(data.get());
	return Bytes(p, p + size);
}

// Takes single characters until the stream reports its end, so the result's length is where the
// stream stopped and not the size the file claims. This exercises the stream path, separate from
// readAll().
Bytes readByStream(IFile &file)
{
	Bytes bytes;
	char c;
	while (file.get(c))
		bytes.push_back(static_cast<uint8_t>(c));
	return bytes;
}

class CueArchiverTest : public ::testing::Test
{
  protected:
	// Members are built in this order and destroyed in reverse, so the file system goes first,
	// then the temporary directory, and the session last.
	PhysfsSession session;
	TempDir dir;
	// Registers the archiver with the library.
	FileSystem fs{{}};

	// Builds a complete disc for the tree and returns the path of its cue sheet, which is what
	// gets mounted. Use a different sub for a second disc in the same test, as the image name is
	// fixed and would be overwritten.
	std::filesystem::path makeCd(const HostTree &tree, CueTrackMode mode, const std::string &sub = "cd",
	                             const IsoOptions &extra = {})
	{
		IsoOptions options = extra;
		// The block size follows from the mode and replaces whatever the caller put into extra.
		// The image has to be laid out in the same units as the user data of a sector, or extents
		// would point at the wrong bytes.
		options.blockSize = isoBlockSizeFor(mode);
		auto image = buildIsoImage(isoEntriesFor(tree), options);
		return writeCdImage(dir / sub, "cd.bin", wrapSectors(image.bytes, mode), mode);
	}

	// Every file of the tree, opened through the file system, reads back unchanged,
	// both whole and through the stream.
	void expectTreeReadsBack(const HostTree &tree)
	{
		// The ASSERTs below leave this helper at the first file that cannot be opened or read, but
		// the calling test carries on after it.
		for (auto &[path, data] : tree)
		{
			SCOPED_TRACE(path);
			auto file = fs.open(path);
			ASSERT_TRUE(file);
			EXPECT_EQ(file.size(), data.size());
			// A zero-length file must give a non-null buffer too, because null is how readAll()
			// reports failure.
			auto all = file.readAll();
			ASSERT_TRUE(all);
			EXPECT_EQ(toBytes(all, data.size()), data);
			// Runs on the same handle after readAll(), so it also requires that reading the whole
			// file leaves the stream at the start.
			EXPECT_EQ(readByStream(file), data);
		}
	}
};

// A directory of the image and what the tree holds under it.
struct CueMount
{
	// Owned by this object and null if opening failed, so tests check it before they use the arrow
	// operator.
	void *archive = nullptr;
	// Calls the archiver directly, without the library's search path. There is no PHYSFS_Io to
	// pass, so the sheet is found by its name; the zero asks for reading.
	explicit CueMount(const std::filesystem::path &cue)
	{
		int claimed = 0;
		archive = CueArchiver::cueOpenArchive(nullptr, cue.string().c_str(), 0, &claimed);
	}
	// A failed open leaves nothing to close.
	~CueMount()
	{
		if (archive)
			CueArchiver::closeArchive(archive);
	}
	// PhysFS handles archives as opaque pointers. The cast gives access to members such as find(),
	// which the callback table does not offer.
	CueArchiver *operator->() const { return static_cast<CueArchiver *>(archive); }
};

} // namespace

TEST_F(CueArchiverTest, EveryModeMountsAndReadsBackByteForByte)
{
	auto tree = sampleTree();
	for (auto mode : allModes)
	{
		SCOPED_TRACE(cueModeText(mode));
		auto cue = makeCd(tree, mode, "cd" + std::to_string(static_cast<int>(mode)));
		// Mounted at the root so that the keys of the tree serve unchanged as paths.
		ASSERT_TRUE(PHYSFS_mount(cue.string().c_str(), "/", 0)) << PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
		{
			LogCapture capture;
			expectTreeReadsBack(tree);
			EXPECT_EQ(capture.count(LogLevel::Error), 0u);
			std::list<UString> expected = {"data/deep/five.bin", "data/deep/four.bin", "data/one.bin",
			                               "data/three.bin", "data/two.bin"};
			// The listing descends into data/deep, gives paths from the root and comes back
			// sorted.
			EXPECT_EQ(fs.enumerateDirectory("data", ".bin"), expected);
		}
		// An image left mounted could answer for the same paths in the next turn and hide a fault
		// in that mode.
		ASSERT_TRUE(PHYSFS_unmount(cue.string().c_str()));
	}
}

TEST_F(CueArchiverTest, StreamsSkipSectorHeadersAndTails)
{
	// A raw file whose every byte tells its own offset; a stream over sectors 1 and 2.
	struct Geometry
	{
		// A sector takes stride bytes in the file, and its blockSize bytes of user data start
		// dataOffset bytes in. Anything before or after them must not reach the reader.
		CueTrackMode mode;
		size_t stride, blockSize, dataOffset;
	};
	const Geometry table[] = {
	    {CueTrackMode::Mode1_2048, 2048, 2048, 0}, {CueTrackMode::Mode1_2352, 2352, 2048, 16},
	    {CueTrackMode::Mode2_2048, 2048, 2048, 0}, {CueTrackMode::Mode2_2324, 2324, 2324, 0},
	    {CueTrackMode::Mode2_2336, 2336, 2048, 8}, {CueTrackMode::Mode2_2352, 2352, 2048, 24},
	};
	// Four sectors of the largest stride are enough for the other modes as well.
	auto raw = patternBytes(4 * 2352, 42);
	auto path = dir.write("raw.bin", raw);
	for (auto &g : table)
	{
		SCOPED_TRACE(cueModeText(g.mode));
		// Builds the expected bytes by hand: the whole user data of sector 1, then 100 bytes of
		// sector 2. For Mode1_2352 these parts start at 2352 + 16 = 2368 and 2 * 2352 + 16 = 4720.
		Bytes expected(raw.begin() + g.stride + g.dataOffset, raw.begin() + g.stride + g.dataOffset + g.blockSize);
		expected.insert(expected.end(), raw.begin() + 2 * g.stride + g.dataOffset,
		                raw.begin() + 2 * g.stride + g.dataOffset + 100);
		// Arguments are the file, the first sector, the length in user-data bytes, the file type
		// and the mode. The length counts no headers or tails.
		CueIO io(path.string(), 1, static_cast<int64_t>(g.blockSize + 100), CueFileType::Binary, g.mode);
		ASSERT_TRUE(io.good());
		EXPECT_EQ(io.blockSize(), static_cast<int32_t>(g.blockSize));
		EXPECT_EQ(io.lbaToByteOffset(3), static_cast<int64_t>(3 * g.stride + g.dataOffset));
		// Even with the smallest stride this is 3000000 * 2048 = 6144000000, beyond 32 bits, so
		// the offset has to be computed in 64 bits. The raw file need not be that long, as the
		// result is pure arithmetic.
		EXPECT_EQ(io.lbaToByteOffset(3000000), static_cast<int64_t>(3000000 * g.stride + g.dataOffset));
		// Read in pieces that cross the sector boundary.
		Bytes got(expected.size());
		// The first read leaves the position inside sector 1, so the second one, a full block
		// long, ends 10 bytes into sector 2. Of the 100 bytes there, 90 are left for the last
		// read, which asks for 1000 and comes back short.
		EXPECT_EQ(io.read(got.data(), 10), 10);
		EXPECT_EQ(io.read(got.data() + 10, g.blockSize), static_cast<int64_t>(g.blockSize));
		EXPECT_EQ(io.read(got.data() + 10 + g.blockSize, 1000), 90);
		EXPECT_EQ(got, expected);
		EXPECT_EQ(io.tell(), static_cast<int64_t>(g.blockSize + 100));
		// Seeking lands on the same bytes.
		ASSERT_TRUE(io.seek(g.blockSize - 1));
		uint8_t two[2];
		EXPECT_EQ(io.read(two, 2), 2);
		EXPECT_EQ(two[0], expected[g.blockSize - 1]);
		EXPECT_EQ(two[1], expected[g.blockSize]);
	}
}

TEST_F(CueArchiverTest, StreamEndsAtItsLength)
{
	// The file reaches well past the stream: 5000 bytes from sector 2 end 904 bytes into sector 4
	// of 8. What stops the read is thus the stream's length and not the end of the file.
	auto path = dir.write("raw.bin", patternBytes(8 * 2352, 9));
	CueIO io(path.string(), 2, 5000, CueFileType::Binary, CueTrackMode::Mode1_2352);
	Bytes buffer(6000);
	EXPECT_EQ(io.read(buffer.data(), 6000), 5000);
	// At the end a read gives 0, which is not an error.
	EXPECT_EQ(io.read(buffer.data(), 6000), 0);
	// The position just behind the last byte is valid. One further is refused, and the refusal
	// must leave the position where it was.
	EXPECT_TRUE(io.seek(5000));
	EXPECT_EQ(io.tell(), 5000);
	EXPECT_FALSE(io.seek(5001));
	EXPECT_EQ(io.tell(), 5000);
	EXPECT_EQ(io.read(buffer.data(), 0), 0);
}

TEST_F(CueArchiverTest, DuplicateGoesOnFromTheSamePositionIndependently)
{
	auto raw = patternBytes(8 * 2352, 11);
	auto path = dir.write("raw.bin", raw);
	auto io = std::make_unique<CueIO>(path.string(), 1, 9000, CueFileType::Binary, CueTrackMode::Mode2_2352);
	Bytes first(3000);
	// Moves away from the start first, since a copy that began at 0 would otherwise look right.
	ASSERT_EQ(io->read(first.data(), 3000), 3000);
	// Hands the stream over to a PHYSFS_Io record, whose function pointers take the record itself
	// as their first argument. From here on destroy() ends its life.
	auto record = CueIO::makeIo(std::move(io));
	auto copy = record->duplicate(record);
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->tell(copy), 3000);

	// Logical byte 3000 lies in sector 2 at offset 952.
	uint8_t a = 0, b = 0;
	EXPECT_EQ(copy->read(copy, &b, 1), 1);
	// The first 2048 of the 3000 bytes fill sector 1, leaving 952 in sector 2. With the 24-byte
	// header the byte sits at 4704 + 24 + 952 = 5680 in the file.
	EXPECT_EQ(b, raw[2 * 2352 + 24 + 952]);
	EXPECT_EQ(record->read(record, &a, 1), 1);
	EXPECT_EQ(a, b);
	EXPECT_EQ(copy->read(copy, &b, 1), 1);
	// The copy has read two bytes and the original one since they parted at 3000, so differing
	// positions show that neither moves the other.
	EXPECT_EQ(copy->tell(copy), 3002);
	EXPECT_EQ(record->tell(record), 3001);
	// The copy must outlive its source, so it cannot borrow the file handle or other state from
	// it.
	record->destroy(record);
	EXPECT_EQ(copy->read(copy, &b, 1), 1);
	copy->destroy(copy);
}

TEST_F(CueArchiverTest, ReadsShortOfTheImageWarnAndGiveWhatWasThere)
{
	// The file ends 100 bytes into sector 2, and 16 of those are header, which leaves 84 bytes of
	// user data.
	auto path = dir.write("raw.bin", patternBytes(2 * 2352 + 100, 12));
	CueIO io(path.string(), 1, 4000, CueFileType::Binary, CueTrackMode::Mode1_2352);
	LogCapture capture;
	Bytes buffer(4000);
	// Sector 1 whole, then 84 bytes of sector 2's user data.
	EXPECT_EQ(io.read(buffer.data(), 4000), 2048 + 84);
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Read buffer underrun! Wanted"));
	// The position advances by the bytes delivered, not by the 4000 asked for.
	EXPECT_EQ(io.tell(), 2048 + 84);
}

TEST_F(CueArchiverTest, NamesLosetheirVersionAndCaseAndOddNamesStayOut)
{
	// Stored as ISO 9660 identifiers, with version suffix and upper case. The order is
	// deliberately not alphabetical, while the listing further down is compared in sorted order.
	std::vector<IsoEntry> entries = {
	    {"README.TXT;1", patternBytes(10, 1)},
	    {"MUSIC.;1", patternBytes(20, 2)},
	    {"_HIDDEN.TXT;1", patternBytes(30, 3)},
	    {"ZETA", {}, true},
	    {"ALPHA.DAT;1", patternBytes(40, 4)},
	};
	auto image = buildIsoImage(entries);
	auto cue = writeCdImage(dir.path(), "cd.bin", image.bytes, CueTrackMode::Mode1_2048);
	CueMount mount(cue);
	ASSERT_NE(mount.archive, nullptr);
	EXPECT_NE(mount->find("readme.txt"), nullptr);
	// Lower case is applied to the stored names and not to the question, so an upper-case lookup
	// finds nothing.
	EXPECT_EQ(mount->find("README.TXT"), nullptr);
	EXPECT_EQ(PHYSFS_getLastErrorCode(), PHYSFS_ERR_NOT_FOUND);
	// The empty extension's dot goes with the version.
	EXPECT_NE(mount->find("music"), nullptr);
	EXPECT_EQ(mount->find("music."), nullptr);
	EXPECT_EQ(mount->find("_hidden.txt"), nullptr);

	std::vector<std::string> names;
	// A lambda without captures converts to the plain function pointer PhysFS expects, so the
	// result vector travels through the data argument.
	auto collect = [](void *data, const char *, const char *name) {
		static_cast<std::vector<std::string> *>(data)->push_back(name);
		return PHYSFS_ENUM_OK;
	};
	// The empty string names the root. The hidden entry is absent here as well, and the directory
	// is listed next to the files.
	EXPECT_EQ(CueArchiver::enumerate(mount.archive, "", collect, "", &names), PHYSFS_ENUM_OK);
	EXPECT_EQ(names, (std::vector<std::string>{"alpha.dat", "music", "readme.txt", "zeta"}));
	// A file lists nothing; a missing directory is an error.
	names.clear();
	EXPECT_EQ(CueArchiver::enumerate(mount.archive, "readme.txt", collect, "", &names), PHYSFS_ENUM_OK);
	EXPECT_TRUE(names.empty());
	EXPECT_EQ(CueArchiver::enumerate(mount.archive, "nowhere", collect, "", &names), PHYSFS_ENUM_ERROR);
}

TEST_F(CueArchiverTest, EnumerationStopsWhenTheCallbackSaysSo)
{
	auto image = buildIsoImage(isoEntriesFor(sampleTree()));
	CueMount mount(writeCdImage(dir.path(), "cd.bin", image.bytes, CueTrackMode::Mode1_2048));
	ASSERT_NE(mount.archive, nullptr);
	struct Case
	{
		PHYSFS_EnumerateCallbackResult answer;
		PHYSFS_EnumerateCallbackResult result;
	};
	for (auto c : {Case{PHYSFS_ENUM_STOP, PHYSFS_ENUM_STOP}, Case{PHYSFS_ENUM_ERROR, PHYSFS_ENUM_ERROR}})
	{
		// Holds the number of calls and the answer to give, as the callback can reach them through
		// its data pointer alone.
		std::pair<int, PHYSFS_EnumerateCallbackResult> state = {0, c.answer};
		auto answer = [](void *data, const char *, const char *) {
			auto s = static_cast<std::pair<int, PHYSFS_EnumerateCallbackResult> *>(data);
			s->first++;
			return s->second;
		};
		// Reading the error code clears it.
		PHYSFS_getLastErrorCode();
		EXPECT_EQ(CueArchiver::enumerate(mount.archive, "", answer, "", &state), c.result);
		// The root holds several entries, so a count of one proves that the walk ended at the
		// first answer.
		EXPECT_EQ(state.first, 1);
		// Stopping is a normal outcome and sets no code, while an error answer is reported as the
		// application's own failure.
		EXPECT_EQ(PHYSFS_getLastErrorCode(),
		          c.answer == PHYSFS_ENUM_ERROR ? PHYSFS_ERR_APP_CALLBACK : PHYSFS_ERR_OK);
	}
}

TEST_F(CueArchiverTest, StatGivesTypeSizeTimeAndReadOnly)
{
	auto *oldTz = std::getenv("TZ");
	// Copied before setenv() runs, which may invalidate the string getenv() returned. The old
	// pointer is afterwards used just to tell whether the variable was set at all.
	std::string savedTz = oldTz ? oldTz : "";
	setenv("TZ", "UTC", 1);
	// The C library picks up the changed variable here. With the zone pinned to UTC, the expected
	// times do not depend on the machine's settings.
	tzset();
	IsoOptions options;
	// 2001-02-03 04:05:06
	auto image = buildIsoImage({{"DIR/FILE.BIN;1", patternBytes(1234, 1)}}, options);
	CueMount mount(writeCdImage(dir.path(), "cd.bin", image.bytes, CueTrackMode::Mode1_2048));
	ASSERT_NE(mount.archive, nullptr);
	PHYSFS_Stat stat = {};
	ASSERT_EQ(CueArchiver::stat(mount.archive, "dir", &stat), 1);
	EXPECT_EQ(stat.filetype, PHYSFS_FILETYPE_DIRECTORY);
	// A directory's extent has a length in the image, but stat reports 0 for it.
	EXPECT_EQ(stat.filesize, 0);
	EXPECT_EQ(stat.readonly, 1);
	ASSERT_EQ(CueArchiver::stat(mount.archive, "dir/file.bin", &stat), 1);
	EXPECT_EQ(stat.filetype, PHYSFS_FILETYPE_REGULAR);
	EXPECT_EQ(stat.filesize, 1234);
	// Seconds since 1970 for the date above in UTC. The image gives one recording time per entry,
	// and it stands for creation, change and access alike.
	EXPECT_EQ(stat.modtime, 981173106);
	EXPECT_EQ(stat.createtime, 981173106);
	EXPECT_EQ(stat.accesstime, 981173106);
	EXPECT_EQ(CueArchiver::stat(mount.archive, "dir/none", &stat), 0);
	if (oldTz)
		setenv("TZ", savedTz.c_str(), 1);
	else
		unsetenv("TZ");
	tzset();
}

TEST_F(CueArchiverTest, EverythingIsReadOnly)
{
	auto image = buildIsoImage(isoEntriesFor(sampleTree()));
	auto cue = writeCdImage(dir.path(), "cd.bin", image.bytes, CueTrackMode::Mode1_2048);
	CueMount mount(cue);
	ASSERT_NE(mount.archive, nullptr);
	// The callback table is used directly, so the refusals come from the archiver's own functions
	// and not from checks the library makes first.
	auto archiver = CueArchiver::archiver();
	EXPECT_EQ(archiver->openWrite(mount.archive, "new.txt"), nullptr);
	EXPECT_EQ(PHYSFS_getLastErrorCode(), PHYSFS_ERR_READ_ONLY);
	EXPECT_EQ(archiver->openAppend(mount.archive, "readme.txt"), nullptr);
	EXPECT_EQ(archiver->remove(mount.archive, "readme.txt"), 0);
	EXPECT_EQ(archiver->mkdir(mount.archive, "newdir"), 0);
	// Reading the code clears it, so this one was set by one of the three calls since the last
	// check.
	EXPECT_EQ(PHYSFS_getLastErrorCode(), PHYSFS_ERR_READ_ONLY);
	// A directory exists but cannot be opened as a file.
	EXPECT_EQ(archiver->openRead(mount.archive, "data"), nullptr);

	LogCapture capture;
	// Here the request goes through the library, which opens the archive for writing, and that
	// attempt has to be refused with a message.
	EXPECT_FALSE(PHYSFS_setWriteDir(cue.string().c_str()));
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Cue files cannot be written to"));
}

TEST_F(CueArchiverTest, ImageNamedInOtherCaseIsFound)
{
	auto image = buildIsoImage(isoEntriesFor(sampleTree()));
	std::filesystem::create_directories(dir / "cd");
	dir.write("cd/cd.bin", image.bytes);
	// A third file beside the image and the sheet gives the search a name it has to pass over.
	dir.write("cd/other.txt", "x");
	// The sheet's spelling differs from the file on disk. The test relies on a host file system
	// that distinguishes case, as the exact name would be found otherwise.
	auto cue = dir.write("cd/cd.cue", cueSheetText("CD.BIN", CueTrackMode::Mode1_2048));
	LogCapture capture;
	ASSERT_TRUE(PHYSFS_mount(cue.string().c_str(), "/", 0));
	EXPECT_TRUE(capture.contains(LogLevel::Warning,
	                             "Could not find binary file \"CD.BIN\" referenced in the cuesheet"));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Trying case-insensitive search..."));
	size_t tries = 0;
	// Counts messages that begin with the prefix. The level check keeps out the warning that
	// announces the search and starts with the same word.
	for (auto &r : capture.records())
		tries += r.level == LogLevel::Info && r.text.rfind("Trying ", 0) == 0 ? 1 : 0;
	// One for each entry of the directory: cd.bin, other.txt and cd.cue.
	EXPECT_EQ(tries, 3u);
	EXPECT_TRUE(capture.contains(LogLevel::Warning,
	                             "Using \"" + (dir / "cd" / "cd.bin").string() + "\" as a binary file source"));
	// Finding the image is not enough; its contents have to be reachable too.
	EXPECT_TRUE(PHYSFS_exists("data/deep/four.bin"));
}

TEST_F(CueArchiverTest, SheetFailuresAndWhoClaimsThem)
{
	struct Case
	{
		const char *title;
		std::string sheet;
		bool writeImage;
		std::string message;
		PHYSFS_ErrorCode code;
	};
	// The code shows who is responsible. A sheet that cannot be parsed is not claimed, so the
	// library ends with UNSUPPORTED; once the sheet parses, the archiver claims it and its own
	// error stands. In the last case the image has 10 sectors, while the descriptor belongs in
	// sector 16.
	const Case cases[] = {
	    {"unparsable sheet is left to the other archivers", "REM nothing here\n", true, "Could not parse file",
	     PHYSFS_ERR_UNSUPPORTED},
	    {"missing image fails the claimed mount", cueSheetText("gone.bin", CueTrackMode::Mode1_2048), false,
	     "Binary file does not exist: ", PHYSFS_ERR_NOT_FOUND},
	    {"image too short for a volume descriptor", cueSheetText("cd.bin", CueTrackMode::Mode1_2352), true,
	     "too short to hold a volume descriptor", PHYSFS_ERR_CORRUPT},
	};
	for (auto &c : cases)
	{
		SCOPED_TRACE(c.title);
		// A fresh directory per case keeps the image of an earlier one from being found in the
		// case that needs it missing.
		TempDir here;
		if (c.writeImage)
			here.write("cd.bin", patternBytes(10 * 2352, 1));
		auto cue = here.write("cd.cue", c.sheet);
		LogCapture capture;
		EXPECT_FALSE(PHYSFS_mount(cue.string().c_str(), "/", 0));
		EXPECT_EQ(PHYSFS_getLastErrorCode(), c.code);
		EXPECT_TRUE(capture.contains(LogLevel::Error, c.message));
	}
	// Without a name the archiver cannot find the sheet.
	LogCapture capture;
	int claimed = 0;
	EXPECT_EQ(CueArchiver::cueOpenArchive(nullptr, nullptr, 0, &claimed), nullptr);
	// Left unclaimed, so another archiver may still try the same data.
	EXPECT_EQ(claimed, 0);
	EXPECT_TRUE(capture.contains(LogLevel::Error, "FIXME: Cannot operate on purely-PhysFS_Io archives"));
}

TEST_F(CueArchiverTest, CrlfSheetWithCommentsMounts)
{
	auto image = buildIsoImage(isoEntriesFor(sampleTree()));
	CueSheetOptions options;
	options.crlf = true;
	// Quotes inside a comment must not upset the parser, which has to pass over these lines before
	// the FILE command.
	options.preamble = {"REM GENRE Game", "REM COMMENT \"ripped\""};
	options.trackLines = {"FLAGS DCP"};
	auto cue = writeCdImage(dir.path(), "cd.bin", image.bytes, CueTrackMode::Mode1_2048, "cd.cue", options);
	ASSERT_TRUE(PHYSFS_mount(cue.string().c_str(), "/", 0));
	expectTreeReadsBack(sampleTree());
}

TEST_F(CueArchiverTest, RemBetweenFileAndTrackRejectsTheSheet)
{
	auto image = buildIsoImage(isoEntriesFor(sampleTree()));
	dir.write("cd.bin", image.bytes);
	// A REM is accepted ahead of FILE, as the previous test shows, but once FILE has been read the
	// parser takes nothing except TRACK.
	auto cue = dir.write("cd.cue", "FILE \"cd.bin\" BINARY\nREM x\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n");
	LogCapture capture;
	EXPECT_FALSE(PHYSFS_mount(cue.string().c_str(), "/", 0));
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Encountered unexpected command: \"REM\" (only TRACK is allowed)"));
}

TEST_F(CueArchiverTest, PlainIsoImagesMountAndOtherFilesAreLeftAlone)
{
	auto tree = sampleTree();
	auto image = buildIsoImage(isoEntriesFor(tree));
	auto iso = dir.write("cd.iso", image.bytes);
	{
		LogCapture capture;
		ASSERT_TRUE(fs.addPath(iso.string()));
		expectTreeReadsBack(tree);
		EXPECT_EQ(capture.count(LogLevel::Error), 0u);
		// The path handed back is the mounted image followed by the path inside it, although no
		// such file exists on the host.
		EXPECT_EQ(fs.open("data/deep/four.bin").systemPath(), iso.string() + "/data/deep/four.bin");
		ASSERT_TRUE(PHYSFS_unmount(iso.string().c_str()));
	}

	auto descriptorOnly = image.bytes;
	// Sector 16 starts at byte 32768, so 100 bytes of the descriptor remain. That is enough to
	// recognise the image by its magic but not to read the volume, hence CORRUPT and not
	// UNSUPPORTED.
	descriptorOnly.resize(16 * 2048 + 100);
	struct Case
	{
		const char *title;
		Bytes bytes;
		PHYSFS_ErrorCode code;
	};
	// The first case has 40000 bytes, more than the 34816 needed to reach the end of sector 16, so
	// it is turned down for its contents and not for its length.
	const Case cases[] = {
	    {"not an image at all", patternBytes(40000, 3), PHYSFS_ERR_UNSUPPORTED},
	    {"shorter than the system area", patternBytes(100, 4), PHYSFS_ERR_UNSUPPORTED},
	    {"volume descriptor cut short", descriptorOnly, PHYSFS_ERR_CORRUPT},
	};
	for (auto &c : cases)
	{
		SCOPED_TRACE(c.title);
		auto path = dir.write("bad.iso", c.bytes);
		LogCapture capture;
		EXPECT_FALSE(fs.addPath(path.string()));
		EXPECT_TRUE(capture.contains(LogLevel::Info, "Failed to add resource dir \"" + path.string() +
		                                                 "\", error: " + PHYSFS_getErrorByCode(c.code)));
	}
}

// ---- Damaged and unusual images ----

TEST_F(CueArchiverTest, RecordsWithSystemUseDataAreWalkedByTheirLength)
{
	IsoOptions options;
	// System Use data follows the name inside a directory record. A reader that worked out the
	// next record from the name length would land in the middle of it, so the walk must use the
	// record's length byte.
	options.systemUseBytes = 37;
	auto tree = sampleTree();
	// One mode without sector headers and one with them.
	for (auto mode : {CueTrackMode::Mode1_2048, CueTrackMode::Mode2_2352})
	{
		SCOPED_TRACE(cueModeText(mode));
		auto sub = "su" + std::to_string(static_cast<int>(mode));
		auto cue = makeCd(tree, mode, sub, options);
		ASSERT_TRUE(PHYSFS_mount(cue.string().c_str(), "/", 0));
		expectTreeReadsBack(tree);
		ASSERT_TRUE(PHYSFS_unmount(cue.string().c_str()));
	}
}

TEST_F(CueArchiverTest, DamagedImagesMountWhatIsSoundAndLeaveOutTheRest)
{
	auto tree = sampleTree();
	struct Case
	{
		const char *title;
		// Damages the image; returns the paths that must be missing afterwards.
		std::function<std::vector<std::string>(IsoImage &)> damage;
		std::string error;
	};
	const Case cases[] = {
	    {"directory pointing at the root",
	     [](IsoImage &image) {
		     // The root has been read by the time its descendant is reached. Following the link
		     // would go round for ever, so the directory is dropped together with its entry.
		     putBothEndian32(image.bytes, image.recordOffsets["DATA/DEEP"] + 2, image.extents[""]);
		     return std::vector<std::string>{"data/deep/four.bin", "data/deep/five.bin", "data/deep"};
	     },
	     "overlaps a directory read before"},
	    {"directory pointing at its parent",
	     [](IsoImage &image) {
		     putBothEndian32(image.bytes, image.recordOffsets["DATA/DEEP"] + 2, image.extents["DATA"]);
		     return std::vector<std::string>{"data/deep/four.bin", "data/deep/five.bin", "data/deep"};
	     },
	     "overlaps a directory read before"},
	    {"directory pointing at itself",
	     [](IsoImage &image) {
		     auto record = image.recordOffsets["DATA/DEEP/FIVE.BIN;1"];
		     // Sets the directory flag, which turns the file into a subdirectory. Extent and
		     // length are then aimed at the directory that contains it; its neighbour four.bin
		     // must survive.
		     image.bytes[record + 25] = 2;
		     putBothEndian32(image.bytes, record + 2, image.extents["DATA/DEEP"]);
		     putBothEndian32(image.bytes, record + 10, 2048);
		     return std::vector<std::string>{"data/deep/five.bin"};
	     },
	     "overlaps a directory read before"},
	    {"name length past its record",
	     [](IsoImage &image) {
		     // A record's length is one byte, so it can be 255 at the most, and 33 fixed bytes
		     // plus 250 exceed that.
		     image.bytes[image.recordOffsets["DATA/ONE.BIN;1"] + 32] = 250;
		     return std::vector<std::string>{"data/one.bin"};
	     },
	     "does not fit its"},
	    {"name length just past a short record",
	     [](IsoImage &image) {
		     // The closer case: 33 fixed bytes and the 12 characters of the name, padded to an
		     // even length, make 46 without System Use data. A name of 20 needs 53, which would
		     // reach into the next record.
		     image.bytes[image.recordOffsets["README.TXT;1"] + 32] = 20;
		     return std::vector<std::string>{"readme.txt"};
	     },
	     "does not fit its"},
	    {"file extent past the end",
	     [](IsoImage &image) {
		     putBothEndian32(image.bytes, image.recordOffsets["MUSIC/TRACK.RAW;1"] + 2, 0x7fffffff);
		     return std::vector<std::string>{"music/track.raw"};
	     },
	     "runs past the end of the image"},
	    {"file size past the end",
	     [](IsoImage &image) {
		     // The start is valid here and just the end is not. Start plus length exceeds 32 bits
		     // for extents past the first few bytes, so a narrow sum would wrap and pass the
		     // bounds check.
		     putBothEndian32(image.bytes, image.recordOffsets["MUSIC/TRACK.RAW;1"] + 10, 0xfffffff0u);
		     return std::vector<std::string>{"music/track.raw"};
	     },
	     "runs past the end of the image"},
	    {"directory extent past the end",
	     [](IsoImage &image) {
		     // In bytes this is 2^39 with 2048-byte sectors, whose low 32 bits are zero. Computed
		     // in 32 bits, it would point back to the start of the image.
		     putBothEndian32(image.bytes, image.recordOffsets["MUSIC"] + 2, 0x10000000);
		     return std::vector<std::string>{"music/track.raw", "music"};
	     },
	     "runs past the end of the image"},
	    {"truncated inside the last file",
	     [](IsoImage &image) {
		     // Keeps 5000 of the file's 20000 bytes. A file that is partly there is left out
		     // whole.
		     image.bytes.resize(image.extents["MUSIC/TRACK.RAW;1"] * image.blockSize + 5000);
		     // The files after it in the image go too.
		     return std::vector<std::string>{"music/track.raw", "readme.txt"};
	     },
	     "runs past the end of the image"},
	};
	for (auto &c : cases)
	{
		for (auto mode : {CueTrackMode::Mode1_2048, CueTrackMode::Mode1_2352})
		{
			SCOPED_TRACE(std::string(c.title) + " " + cueModeText(mode));
			TempDir here;
			auto image = buildIsoImage(isoEntriesFor(tree));
			// Damage is done before the sectors are wrapped, because the recorded offsets count
			// bytes of the bare image.
			auto missing = c.damage(image);
			auto cue = writeCdImage(here.path(), "cd.bin", wrapSectors(image.bytes, mode), mode);
			LogCapture capture;
			// The mount must succeed in spite of the damage, which is reported through the log
			// alone.
			ASSERT_TRUE(PHYSFS_mount(cue.string().c_str(), "/", 0));
			EXPECT_TRUE(capture.contains(LogLevel::Error, c.error));
			HostTree sound;
			for (auto &[path, data] : tree)
			{
				// Compares whole paths, so files below a lost directory have to be listed one by
				// one.
				bool gone = std::find(missing.begin(), missing.end(), path) != missing.end();
				EXPECT_EQ(static_cast<bool>(PHYSFS_exists(path.c_str())), !gone) << path;
				if (!gone)
					sound[path] = data;
			}
			// The tree holds files alone, so directories such as data/deep get their check here.
			for (auto &path : missing)
				EXPECT_FALSE(PHYSFS_exists(path.c_str())) << path;
			expectTreeReadsBack(sound);
			ASSERT_TRUE(PHYSFS_unmount(cue.string().c_str()));
		}
	}
}

TEST_F(CueArchiverTest, FilesBeyondFourGibibytesOfImageRead)
{
	// The file's extent is moved to a sector whose user data lies past 4 GiB of a sparse image.
	const uint32_t farSector = 1900000;
	const auto mode = CueTrackMode::Mode1_2352;
	auto tree = sampleTree();
	auto image = buildIsoImage(isoEntriesFor(tree));
	putBothEndian32(image.bytes, image.recordOffsets["DATA/DEEP/FOUR.BIN;1"] + 2, farSector);
	auto cue = writeCdImage(dir.path(), "cd.bin", wrapSectors(image.bytes, mode), mode);
	auto &data = tree["data/deep/four.bin"];
	{
		// Opened for both reading and writing, because output alone would truncate the image. The
		// block around it closes the file, and so flushes it, before its size is taken and it is
		// mounted.
		std::fstream bin(dir / "cd.bin", std::ios::in | std::ios::out | std::ios::binary);
		for (size_t at = 0, sector = farSector; at < data.size(); at += 2048, sector++)
		{
			// Skips the 16-byte header of each raw sector. The 5000 bytes are spread over three
			// sectors as 2048, 2048 and 904.
			bin.seekp(static_cast<std::streamoff>(sector) * 2352 + 16);
			bin.write(reinterpret_cast<const char *>(data.data() + at),
			          static_cast<std::streamsize>(std::min<size_t>(2048, data.size() - at)));
		}
		// Writes the last byte of the third sector, so the image ends on a full sector and not
		// right after the data.
		bin.seekp(static_cast<std::streamoff>(farSector + 3) * 2352 - 1);
		bin.put(0);
	}
	ASSERT_GT(std::filesystem::file_size(dir / "cd.bin"), 1ull << 32);
	ASSERT_TRUE(fs.addPath(cue.string()));
	expectTreeReadsBack(tree);
	ASSERT_TRUE(PHYSFS_unmount(cue.string().c_str()));
}

TEST_F(CueArchiverTest, MountLogsEachStepInOrder)
{
	auto image = buildIsoImage(isoEntriesFor(sampleTree()));
	auto raw = wrapSectors(image.bytes, CueTrackMode::Mode1_2352);
	auto cue = writeCdImage(dir.path(), "cd.bin", raw, CueTrackMode::Mode1_2352);
	LogCapture capture;
	ASSERT_TRUE(fs.addPath(cue.string()));
	auto bin = (dir / "cd.bin").string();
	// Order matters as much as presence: the sheet comes first, then the image, the descriptor and
	// the root record, and the mount message closes the sequence. The root record's 34 bytes are
	// 33 fixed ones and a one-byte name.
	EXPECT_TRUE(capture.containsInOrder({
	    {LogLevel::Warning, "Opening \"" + cue.string() + "\""},
	    {LogLevel::Info, "Reading from \"cd.bin\""},
	    {LogLevel::Info, "Opening file " + bin + " of size " + std::to_string(raw.size())},
	    {LogLevel::Info, "Reading ISO volume descriptor"},
	    {LogLevel::Info, "CD magic: C, D, 0, 0, 1"},
	    {LogLevel::Info, "Descriptor type: 1"},
	    {LogLevel::Info, "Volume ID: VANTOREL_TEST"},
	    {LogLevel::Info, "Root dirent length: 34"},
	    {LogLevel::Info, "Resource dir \"" + cue.string() + "\" mounted to \"/\""},
	}));
	EXPECT_EQ(capture.count(LogLevel::Error), 0u);
}

TEST_F(CueArchiverTest, BadMagicIsReportedAndTheMountGoesOn)
{
	auto image = buildIsoImage(isoEntriesFor(sampleTree()));
	// Byte 0 of sector 16 is the descriptor type and the five characters of the magic follow, so
	// this changes the first of them.
	image.bytes[16 * 2048 + 1] = 'X';
	auto cue = writeCdImage(dir.path(), "cd.bin", image.bytes, CueTrackMode::Mode1_2048);
	LogCapture capture;
	// With a cue sheet a wrong magic is logged but tolerated. A plain ISO file without the magic
	// is not accepted, as the test of plain images shows.
	ASSERT_TRUE(PHYSFS_mount(cue.string().c_str(), "/", 0));
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Bad CD magic!"));
	EXPECT_TRUE(capture.contains(LogLevel::Info, "CD magic: X, D, 0, 0, 1"));
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Volume ID: VANTOREL_TEST"));
	EXPECT_TRUE(PHYSFS_exists("readme.txt"));
}

TEST_F(CueArchiverTest, NestingTooDeepIsCutOff)
{
	std::string path;
	// Goes five levels past the limit, so the file at the bottom lies in the part that is cut off.
	for (int i = 0; i < CueArchiver::MaxDirectoryDepth + 5; i++)
		path += "D/";
	auto image = buildIsoImage({{"TOP.TXT;1", patternBytes(3, 1)}, {path + "F.TXT;1", patternBytes(3, 2)}});
	CueMount mount(writeCdImage(dir.path(), "cd.bin", image.bytes, CueTrackMode::Mode1_2048));
	ASSERT_NE(mount.archive, nullptr);
	EXPECT_NE(mount->find("top.txt"), nullptr);
	std::string lower;
	for (int i = 0; i < CueArchiver::MaxDirectoryDepth; i++)
		lower += "d/";
	// The directory at the limit itself is still present, and lookups accept the trailing slash.
	// Its child is missing, so the limit counts directories below the root.
	EXPECT_NE(mount->find(lower), nullptr);
	EXPECT_EQ(mount->find(lower + "d"), nullptr);
}

TEST_F(CueArchiverTest, ImageShrunkAfterMountGivesShortReadsNotGarbage)
{
	auto tree = sampleTree();
	auto image = buildIsoImage(isoEntriesFor(tree));
	auto cue = writeCdImage(dir.path(), "cd.bin", image.bytes, CueTrackMode::Mode1_2048);
	ASSERT_TRUE(PHYSFS_mount(cue.string().c_str(), "/", 0));
	// Opened before the image shrinks, so the size it knows is the one from the mount.
	auto file = fs.open("music/track.raw");
	ASSERT_TRUE(file);
	// Without sector headers, an offset in the image equals the offset in the file. The cut leaves
	// 3000 of the 20000 bytes.
	std::filesystem::resize_file(dir / "cd.bin", image.extents["MUSIC/TRACK.RAW;1"] * 2048 + 3000);
	LogCapture capture;
	// A partial read yields null and not a buffer with an unfilled tail.
	EXPECT_EQ(file.readAll(), nullptr);
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Read buffer underrun!"));
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Failed to read \"music/track.raw\": got 3000 of 20000 bytes"));
}


// ---- Cross-checks against a real ISO tool ----

namespace
{

// The shell's exit status tells whether the program is on the path; its output is thrown away.
bool haveXorriso() { return std::system("command -v xorriso >/dev/null 2>&1") == 0; }

int runXorriso(const std::string &arguments, const std::filesystem::path &log)
{
	// Paths are put in single quotes against spaces. The log is overwritten by each run and takes
	// both output streams, so a failing assertion can print what the tool said.
	auto command = "xorriso -report_about SORRY " + arguments + " >'" + log.string() + "' 2>&1";
	// Zero means success, which is what the callers compare with.
	return std::system(command.c_str());
}

} // namespace

TEST_F(CueArchiverTest, ImageMadeByXorrisoReadsBackInEveryWrapping)
{
	if (!haveXorriso())
		GTEST_SKIP() << "xorriso is not installed";
	auto tree = sampleTree();
	// Files without an extension, at the root and below: the tool stores them as "NAME.;1".
	tree["sound/track.raw"] = tree["music/track.raw"];
	// The name is about to be used for a file, and a path cannot be a file and a directory at
	// once.
	tree.erase("music/track.raw");
	tree["music"] = patternBytes(3000, 8);
	tree["data/noext"] = patternBytes(100, 9);
	writeHostTree(dir / "src", tree);
	auto iso = dir / "made.iso";
	// Rock Ridge is on by default, so every record carries System Use data.
	ASSERT_EQ(runXorriso("-outdev '" + iso.string() + "' -map '" + (dir / "src").string() + "' / -commit",
	                     dir / "xorriso.log"),
	          0)
	    << readFileText(dir / "xorriso.log");
	auto isoBytes = readFileBytes(iso);

	// The tool writes 2048-byte blocks, so Mode2_2324 with its larger user data is left out.
	// Mode2_2048 has the same sector layout as Mode1_2048.
	for (auto mode : {CueTrackMode::Mode1_2048, CueTrackMode::Mode1_2352, CueTrackMode::Mode2_2336,
	                  CueTrackMode::Mode2_2352})
	{
		SCOPED_TRACE(cueModeText(mode));
		auto cue = writeCdImage(dir / ("x" + std::to_string(static_cast<int>(mode))), "cd.bin",
		                        wrapSectors(isoBytes, mode), mode);
		LogCapture capture;
		ASSERT_TRUE(fs.addPath(cue.string()));
		expectTreeReadsBack(tree);
		EXPECT_EQ(capture.count(LogLevel::Error), 0u);
		ASSERT_TRUE(PHYSFS_unmount(cue.string().c_str()));
	}

	// The same image, mounted as a plain ISO file.
	ASSERT_TRUE(fs.addPath(iso.string()));
	expectTreeReadsBack(tree);
}

// Turns the check round: an independent tool reads what the test support wrote. This guards
// against the writer and the archiver sharing the same mistake, and the archiver itself takes no
// part.
TEST_F(CueArchiverTest, ImageOfTheWriterExtractsWithXorriso)
{
	if (!haveXorriso())
		GTEST_SKIP() << "xorriso is not installed";
	auto tree = sampleTree();
	for (uint8_t systemUse : {0, 20})
	{
		SCOPED_TRACE(systemUse);
		IsoOptions options;
		options.systemUseBytes = systemUse;
		auto iso = dir / ("ours" + std::to_string(systemUse) + ".iso");
		dir.write(iso.filename().string(), buildIsoImage(isoEntriesFor(tree), options).bytes);
		auto out = dir / ("out" + std::to_string(systemUse));
		ASSERT_EQ(runXorriso("-osirrox on -indev '" + iso.string() + "' -extract / '" + out.string() + "'",
		                     dir / "xorriso.log"),
		          0)
		    << readFileText(dir / "xorriso.log");
		HostTree extracted;
		for (auto &entry : std::filesystem::recursive_directory_iterator(out))
		{
			if (!entry.is_regular_file())
				continue;
			auto relative = std::filesystem::relative(entry.path(), out).string();
			// The image carries upper-case names, so the extracted paths are folded to match the
			// keys of the tree. The cast to unsigned char is needed because tolower() is undefined
			// for negative values.
			std::transform(relative.begin(), relative.end(), relative.begin(),
			               [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
			extracted[relative] = readFileBytes(entry.path());
		}
		// Comparing the whole maps also catches files that are missing or surplus, not just wrong
		// contents.
		EXPECT_EQ(extracted, tree);
	}
}

} // namespace Vantorel
