/*
 * Checks how DataChunk reads fixed-size records and how StrTab reads NUL-separated strings from a
 * byte range of a stream. The reading tests put known bytes in a file or string stream and start a
 * LogCapture before they construct the reader, because the constructors do the reading and log as
 * they go; contents and log are then compared. Input that the readers do not tolerate ends the
 * process, so the death tests look at the exit code and the assertion text instead.
 */
#include "support/logcapture.h"
#include "support/tempdir.h"
#include "tools/extractors/common/datachunk.h"
#include "tools/extractors/common/strtab.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

// An array of unsigned char has alignment 1, so the two record types are exactly 17 and 34 bytes
// without padding; the expected counts and offsets depend on that.
struct Record17
{
	unsigned char bytes[17];
};
struct Record34
{
	unsigned char bytes[34];
};

// A small file on disk, read as the readers read an executable.
class SmallFile
{
  public:
	TempDir dir;
	std::filesystem::path path;
	explicit SmallFile(const std::string &bytes) { path = dir.write("table.bin", bytes); }
	std::ifstream open() const { return std::ifstream(path, std::ios::binary); }
};

// Byte i holds i modulo 256, so a value read back tells the offset it came from: offset 300 reads
// as 44.
std::string counting(size_t size)
{
	std::string bytes(size, '\0');
	for (size_t i = 0; i < size; i++)
		bytes[i] = static_cast<char>(i);
	return bytes;
}

std::vector<std::string> readingLines(const LogCapture &log)
{
	std::vector<std::string> lines;
	for (const auto &r : log.records())
		if (r.text.rfind("Reading ", 0) == 0)
			lines.push_back(r.text);
	return lines;
}

} // namespace

TEST(DataChunk, ReadsTheWholeRecordsOfARangeAndIgnoresTheRest)
{
	// 848 bytes of 34-byte records: 24 records, 32 bytes left over, no message for them.
	SmallFile file(counting(1000));
	auto in = file.open();
	LogCapture log;
	DataChunk<Record34> chunk(in, 100, 948);
	ASSERT_EQ(chunk.size(), 24u);
	EXPECT_EQ(chunk.get(0).bytes[0], 100);
	EXPECT_EQ(chunk.get(23).bytes[33], static_cast<unsigned char>(100 + 23 * 34 + 33));
	EXPECT_EQ(readingLines(log), std::vector<std::string>{"Reading 24 units of 34 bytes from offset 00000064"});
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
	// The prefix names the record type, so the line tells which table was read.
	EXPECT_NE(log.records().front().prefix.find("Record34"), std::string::npos);
}

TEST(DataChunk, ReadingLinesGiveCountSizeAndEightDigitOffset)
{
	struct Case
	{
		int32_t start, end;
		std::string line;
		size_t count;
	};
	SmallFile file(counting(100));
	// Only whole records count: 34 bytes give two, 16 give none, and an end before the start, 50
	// to 40, gives none rather than a negative count. The offset is printed in hexadecimal, so 50
	// appears as 00000032.
	for (const Case &c : {Case{0, 34, "Reading 2 units of 17 bytes from offset 00000000", 2},
	                      Case{17, 17, "Reading 0 units of 17 bytes from offset 00000011", 0},
	                      Case{50, 40, "Reading 0 units of 17 bytes from offset 00000032", 0},
	                      Case{0, 16, "Reading 0 units of 17 bytes from offset 00000000", 0}})
	{
		auto in = file.open();
		LogCapture log;
		DataChunk<Record17> chunk(in, c.start, c.end);
		EXPECT_EQ(chunk.size(), c.count) << c.line;
		EXPECT_EQ(readingLines(log), std::vector<std::string>{c.line});
	}
	// A start beyond the file with an empty range reads nothing and stops nothing.
	std::istringstream empty(std::string(16, 'x'));
	LogCapture log;
	DataChunk<Record17> chunk(empty, 1306240, 1306240);
	EXPECT_EQ(chunk.size(), 0u);
	EXPECT_EQ(readingLines(log), std::vector<std::string>{"Reading 0 units of 17 bytes from offset 0013ee80"});
}

TEST(DataChunk, AShortLastRecordIsDroppedWithAnError)
{
	// 40 bytes: two whole records and 6 bytes of the third, which the range still asks for.
	std::istringstream in(counting(40));
	LogCapture log;
	DataChunk<Record17> chunk(in, 0, 51);
	EXPECT_EQ(chunk.size(), 2u);
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "cut short after 6 of 17 bytes"));
}

// EXPECT_EXIT runs its block in a child process and matches the text as a regular expression,
// which is why the parentheses of size() are escaped. A cut last record is tolerated, but here a
// further record is asked for once the stream has failed.
TEST(DataChunkDeathTest, ARangePastTheEndStopsTheExtractor)
{
	SmallFile file(counting(100));
	// Records start at 90 and 107: the first is cut short, the second starts after the stream failed.
	EXPECT_EXIT(
	    {
		    auto in = file.open();
		    DataChunk<Record17> chunk(in, 90, 124);
	    },
	    ::testing::ExitedWithCode(1), "Assertion failed file");
	EXPECT_EXIT(
	    {
		    auto in = file.open();
		    DataChunk<Record17> chunk(in, 200, 234);
	    },
	    ::testing::ExitedWithCode(1), "Assertion failed file");
	EXPECT_EXIT(
	    {
		    auto in = file.open();
		    DataChunk<Record17> chunk(in, 0, 34);
		    (void)chunk.get(2);
	    },
	    ::testing::ExitedWithCode(1), "Assertion failed offset < readData.size\\(\\)");
}

struct StrTabCase
{
	// Used as the suffix of the test's name, which GoogleTest requires to be unique and free of
	// blanks and punctuation.
	const char *name;
	std::string bytes;
	// The end is the offset of the byte that should be the closing NUL, not one past it:
	// "ab\0cd\0" is read with 0 and 5.
	int32_t start, end;
	bool makeUnique;
	std::vector<std::string> entries;
	std::vector<std::string> warnings;
	bool missingNul;
};

class StrTabRuns : public ::testing::TestWithParam<StrTabCase>
{
};

TEST_P(StrTabRuns, ReadAsTheirBytesSay)
{
	const auto &c = GetParam();
	SmallFile file(c.bytes);
	auto in = file.open();
	LogCapture log;
	StrTab table(in, c.start, c.end, c.makeUnique);
	EXPECT_EQ(table.readStrings, c.entries);
	std::vector<std::string> warnings;
	for (const auto &r : log.records())
		if (r.level == LogLevel::Warning)
			warnings.push_back(r.text);
	EXPECT_EQ(warnings, c.warnings);
	EXPECT_EQ(log.contains(LogLevel::Error, "Table didn't end with NULL"), c.missingNul);
}

using namespace std::string_literals;

// The s suffix keeps the embedded NULs, where a plain literal converted to std::string would stop
// at the first. With the end at 3, "abcdef" gives "abc" and the error, because byte 3 is not a
// NUL. With an end one past the last NUL an extra empty entry appears, and the byte there decides
// whether the error is logged.
INSTANTIATE_TEST_SUITE_P(
    StrTab, StrTabRuns,
    ::testing::Values(
        StrTabCase{"TwoStrings", "ab\0cd\0"s, 0, 5, false, {"ab", "cd"}, {}, false},
        StrTabCase{"InsideAFile", "xxab\0cd\0yy"s, 2, 7, false, {"ab", "cd"}, {}, false},
        StrTabCase{"EmptyEntries", "ab\0\0cd\0\0ef\0"s, 0, 10, false, {"ab", "", "cd", "", "ef"}, {}, false},
        StrTabCase{"EmptyEntriesMadeUnique", "ab\0\0cd\0\0ef\0"s, 0, 10, true, {"ab", "", "cd", " 1", "ef"},
                   {"Munged string to make unique: \" 1\""}, false},
        StrTabCase{"RepeatsNumbered", "A\0A\0B\0A\0"s, 0, 7, true, {"A", "A 1", "B", "A 2"},
                   {"Munged string to make unique: \"A 1\"", "Munged string to make unique: \"A 2\""}, false},
        // Renamed names are not recorded: a literal "A 1" after a renamed one stays as it is.
        StrTabCase{"RenamedNamesNotRecorded", "A\0A\0A 1\0"s, 0, 7, true, {"A", "A 1", "A 1"},
                   {"Munged string to make unique: \"A 1\""}, false},
        StrTabCase{"RepeatsKeptWithoutMakeUnique", "A\0A\0"s, 0, 3, false, {"A", "A"}, {}, false},
        StrTabCase{"CutByTheEnd", "abcdef\0"s, 0, 3, false, {"abc"}, {}, true},
        StrTabCase{"OneBytePastTheLastNul", "ab\0cd\0e"s, 0, 6, false, {"ab", "cd", ""}, {}, true},
        StrTabCase{"OneNulPastTheLastNul", "ab\0cd\0\0"s, 0, 6, false, {"ab", "cd", ""}, {}, false},
        StrTabCase{"EndOfFileInsideAString", "ab\0cd"s, 0, 40, false, {"ab", "cd"}, {}, true}),
    [](const ::testing::TestParamInfo<StrTabCase> &info) { return std::string(info.param.name); });

TEST(StrTab, ListTableHoldsItsStringsAndGetOutOfRangeGivesEmpty)
{
	StrTab table(std::vector<UString>{"Human", "Human", "Mutant"});
	EXPECT_EQ(table.readStrings, (std::vector<UString>{"Human", "Human", "Mutant"}));
	EXPECT_EQ(table.get(2), "Mutant");
	LogCapture log;
	// Valid indexes are 0 to 2. A bad one is logged and answered with an empty string, while
	// DataChunk::get ends the process.
	EXPECT_EQ(table.get(3), "");
	EXPECT_EQ(table.get(-1), "");
	EXPECT_TRUE(log.contains(LogLevel::Error, "Trying to read string table entry 3 - table size 3"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Trying to read string table entry -1 - table size 3"));
}

TEST(StrTabDeathTest, BadRangesStopTheExtractor)
{
	SmallFile file("ab\0cd\0"s);
	// An empty range is fatal here, although DataChunk accepts one and yields no records.
	EXPECT_EXIT(
	    {
		    auto in = file.open();
		    StrTab table(in, 4, 4);
	    },
	    ::testing::ExitedWithCode(1), "Assertion failed end_offset > start_offset");
	// The stream is broken before the first read; merely meeting the end of the file inside a
	// string only logs an error.
	EXPECT_EXIT(
	    {
		    std::istringstream in("ab"s);
		    in.setstate(std::ios::badbit);
		    StrTab table(in, 0, 1);
	    },
	    ::testing::ExitedWithCode(1), "Assertion failed file");
}

} // namespace Vantorel
