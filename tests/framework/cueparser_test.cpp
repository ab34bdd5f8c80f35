/*
 * Tests the parser that takes the data file's name, its type and the first track's mode from a CUE
 * sheet. Each case writes a sheet to a temporary file, builds a CueParser from its path and
 * compares the parser's public fields and its log. A good sheet moves the parser from Start
 * through FILE, TRACK and INDEX to Done, so the final state tells how far the text was accepted. A
 * mistake either leaves it at an earlier state or ends in Error, depending on the command.
 */
#include "framework/physfs_archiver_cue.h"
#include "support/cdimage.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>

namespace Vantorel
{

using TestSupport::LogCapture;
using TestSupport::TempDir;

namespace
{

struct ExpectedLog
{
	LogLevel level;
	// May be just a part of the message: some cases leave out the arguments quoted at its end.
	std::string text;
};

struct SheetCase
{
	const char *title;
	// Where a sheet begins with a byte order mark, its literal is split before FILE. F is a hex
	// digit and would otherwise be read as part of the preceding \xBF escape.
	std::string sheet;
	// A malformed FILE line leaves the state at Start, so a later FILE can still count. An
	// unsupported file type or a bad TRACK line ends in Error, and the good INDEX line after it
	// changes nothing.
	CueParserState state;
	// Can be filled although the sheet failed: "FILE cd.bin WAVE" ends in Error but keeps
	// "cd.bin". A name alone is therefore no sign of success.
	std::string name;
	CueFileType fileType;
	CueTrackMode mode;
	// Each expected error has to be listed, because the test also compares the number of errors.
	// Infos and warnings may be left out.
	std::vector<ExpectedLog> logs;
};

// Strings rather than plain literals, so that the cases can join them with + after a literal FILE
// line.
const std::string track = "  TRACK 01 MODE1/2352\n";
const std::string index = "    INDEX 01 00:00:00\n";

std::vector<SheetCase> sheetCases()
{
	using S = CueParserState;
	using F = CueFileType;
	using M = CueTrackMode;
	const auto E = LogLevel::Error, W = LogLevel::Warning, I = LogLevel::Info;
	// The same stray command is treated differently by position: before FILE it is skipped,
	// between FILE and TRACK it rejects the sheet, and between TRACK and INDEX it is skipped
	// again. After the first INDEX the result stands, so the second file with its WAVE type and
	// AUDIO track raises no error.
	return {
	    {"plain three lines", "FILE \"cd.bin\" BINARY\n" + track + index, S::Done, "cd.bin", F::Binary,
	     M::Mode1_2352, {{I, "Reading from \"cd.bin\""}}},
	    {"commands before FILE are skipped",
	     "REM made by a ripper\nCATALOG 0000000000000\nTITLE \"disc\"\nFILE \"cd.bin\" BINARY\n" + track + index,
	     S::Done, "cd.bin", F::Binary, M::Mode1_2352,
	     {{I, "Encountered unexpected command: \"REM\", ignoring"},
	      {I, "Encountered unexpected command: \"CATALOG\", ignoring"},
	      {I, "Encountered unexpected command: \"TITLE\", ignoring"}}},
	    {"REM between FILE and TRACK rejects", "FILE \"cd.bin\" BINARY\nREM x\n" + track + index, S::Error,
	     "cd.bin", F::None, M::None, {{E, "Encountered unexpected command: \"REM\" (only TRACK is allowed)"}}},
	    {"quoted name keeps its spaces", "FILE \"game cd.bin\" BINARY\n" + track + index, S::Done, "game cd.bin",
	     F::Binary, M::Mode1_2352, {}},
	    {"unquoted name", "FILE cd.bin BINARY\n" + track + index, S::Done, "cd.bin", F::Binary, M::Mode1_2352, {}},
	    {"any case", "file \"cd.bin\" binary\n  track 01 mode2/2352\n    index 01 00:00:00\n", S::Done, "cd.bin",
	     F::Binary, M::Mode2_2352, {}},
	    {"empty quoted name is dropped, a later FILE counts",
	     "FILE \"\" BINARY\nFILE \"cd.bin\" BINARY\n" + track + index, S::Done, "cd.bin", F::Binary, M::Mode1_2352,
	     {{E, "Bad file name for FILE command (arguments are: \"\"\" BINARY\")"}}},
	    {"quote never closed", "FILE \"cd.bin BINARY\n" + track + index, S::Start, "", F::None, M::None,
	     {{E, "Bad file name for FILE command"}}},
	    {"name alone", "FILE cd.bin\n" + track + index, S::Start, "", F::None, M::None,
	     {{E, "Malformed argument for FILE command (arguments are: \"cd.bin\")"}}},
	    {"empty argument", "FILE \n" + track + index, S::Start, "", F::None, M::None,
	     {{E, "Malformed argument for FILE command"}}},
	    {"name and a space", "FILE cd.bin \n" + track + index, S::Start, "cd.bin", F::None, M::None,
	     {{E, "File type not specified for \"cd.bin\" (arguments are: \"cd.bin \")"}}},
	    {"WAVE file", "FILE cd.bin WAVE\n" + track + index, S::Error, "cd.bin", F::None, M::None,
	     {{E, "Unsupported file type: \"WAVE\""}}},
	    {"first track numbered 2", "FILE \"cd.bin\" BINARY\nTRACK 02 MODE1/2048\n" + index, S::Done, "cd.bin",
	     F::Binary, M::Mode1_2048, {{W, "First track is not numbered 1 (actual number is 2)"}}},
	    {"audio track", "FILE \"cd.bin\" BINARY\nTRACK 01 AUDIO\n" + index, S::Error, "cd.bin", F::Binary, M::None,
	     {{E, "Unknown/unimplemented mode \"AUDIO\""}}},
	    {"track without number", "FILE \"cd.bin\" BINARY\nTRACK xx MODE1/2048\n" + index, S::Error, "cd.bin",
	     F::Binary, M::None, {{E, "Malformed track number"}}},
	    {"track number past 32 bits", "FILE \"cd.bin\" BINARY\nTRACK 99999999999 MODE1/2048\n" + index, S::Error,
	     "cd.bin", F::Binary, M::None, {{E, "Malformed track number"}}},
	    {"track without mode", "FILE \"cd.bin\" BINARY\nTRACK 01\n" + index, S::Error, "cd.bin", F::Binary,
	     M::None, {{E, "Unknown/unimplemented mode \"\""}}},
	    {"track number then nothing", "FILE \"cd.bin\" BINARY\nTRACK 01 \n" + index, S::Error, "cd.bin",
	     F::Binary, M::None, {{E, "Unknown/unimplemented mode \"\""}}},
	    {"FLAGS and PREGAP before INDEX",
	     "FILE \"cd.bin\" BINARY\n" + track + "    FLAGS DCP\n    PREGAP 00:02:00\n" + index, S::Done, "cd.bin",
	     F::Binary, M::Mode1_2352,
	     {{I, "Encountered unexpected/unknown command: \"FLAGS\", ignoring"},
	      {I, "Encountered unexpected/unknown command: \"PREGAP\", ignoring"}}},
	    {"no INDEX", "FILE \"cd.bin\" BINARY\n" + track, S::Track, "cd.bin", F::Binary, M::Mode1_2352, {}},
	    {"INDEX alone on its line does not count", "FILE \"cd.bin\" BINARY\n" + track + "INDEX\n", S::Track,
	     "cd.bin", F::Binary, M::Mode1_2352, {}},
	    {"only the first file and track count",
	     "FILE \"a.bin\" BINARY\n  TRACK 01 MODE2/2336\n    INDEX 01 00:00:00\nFILE \"b.bin\" WAVE\n"
	     "  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n",
	     S::Done, "a.bin", F::Binary, M::Mode2_2336, {}},
	    {"UTF-8 byte order mark before FILE", "\xEF\xBB\xBF" "FILE \"cd.bin\" BINARY\n" + track + index, S::Done,
	     "cd.bin", F::Binary, M::Mode1_2352, {}},
	    {"CRLF line ends", "FILE \"cd.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n", S::Done,
	     "cd.bin", F::Binary, M::Mode1_2352, {}},
	    {"last line without line feed", "FILE \"cd.bin\" BINARY\n" + track + "INDEX 01 00:00:00", S::Done,
	     "cd.bin", F::Binary, M::Mode1_2352, {}},
	    {"tab after FILE is no separator", "FILE\t\"cd.bin\" BINARY\n" + track + index, S::Start, "", F::None,
	     M::None, {{I, "Encountered unexpected command: \"FILE\t\"cd.bin\"\", ignoring"}}},
	    {"absolute name kept as written", "FILE \"/media/cd/CD.BIN\" BINARY\n" + track + index, S::Done,
	     "/media/cd/CD.BIN", F::Binary, M::Mode1_2352, {}},
	};
}

} // namespace

TEST(CueParserTest, SheetsGiveTheirStateAndFields)
{
	TempDir dir;
	for (auto &c : sheetCases())
	{
		SCOPED_TRACE(c.title);
		auto path = dir.write("sheet.cue", c.sheet);
		// Must exist before the parser, whose constructor already reads the sheet and logs.
		LogCapture capture;
		CueParser parser(path.string());
		EXPECT_EQ(parser.state, c.state);
		EXPECT_EQ(parser.dataFileName, c.name);
		EXPECT_EQ(parser.fileType, c.fileType);
		EXPECT_EQ(parser.trackMode, c.mode);
		size_t errors = 0;
		for (auto &log : c.logs)
		{
			EXPECT_TRUE(capture.contains(log.level, log.text)) << log.text;
			errors += log.level == LogLevel::Error ? 1 : 0;
		}
		// Catches follow-on errors: the WAVE case lists one error, so another one caused by its
		// TRACK line would fail here.
		EXPECT_EQ(capture.count(LogLevel::Error), errors);
	}
}

TEST(CueParserTest, EveryDataModeIsAccepted)
{
	TempDir dir;
	// The modes are listed by hand, so a new one has to be added here to be covered.
	for (auto mode : {CueTrackMode::Mode1_2048, CueTrackMode::Mode1_2352, CueTrackMode::Mode2_2048,
	                  CueTrackMode::Mode2_2324, CueTrackMode::Mode2_2336, CueTrackMode::Mode2_2352})
	{
		// The helper turns the mode into sheet text and the parser has to turn it back, so the two
		// must agree on the spelling of each mode.
		auto text = TestSupport::cueSheetText("cd.bin", mode);
		SCOPED_TRACE(text);
		CueParser parser(dir.write("sheet.cue", text).string());
		EXPECT_EQ(parser.state, CueParserState::Done);
		EXPECT_EQ(parser.trackMode, mode);
	}
}

TEST(CueParserTest, MissingSheetStaysAtStartSilently)
{
	TempDir dir;
	LogCapture capture;
	// A missing sheet neither throws nor logs, so the caller learns of it only from the state,
	// which is still Start.
	CueParser parser((dir / "absent.cue").string());
	EXPECT_EQ(parser.state, CueParserState::Start);
	// Calling parse directly reports the same failure through its return value, which the
	// constructor cannot do.
	EXPECT_FALSE(parser.parse((dir / "absent.cue").string()));
	EXPECT_TRUE(capture.records().empty());
}

} // namespace Vantorel
