// Writes the seed corpus of the cue-sheet fuzz target: the sheets the fixture writer
// makes for every mode and layout, and a few hand-made awkward ones.
#include "support/cdimage.h"
#include "support/fuzzing.h"
#include <string>
#include <utility>
#include <vector>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

int main(int argc, char **argv)
{
	std::vector<std::string> sheets;
	// Each mode gives two sheets, a default one and one with CRLF line ends, an unquoted name and
	// extra lines, so the loop yields 12 of the 17 seeds.
	for (auto mode : {CueTrackMode::Mode1_2048, CueTrackMode::Mode1_2352, CueTrackMode::Mode2_2048,
	                  CueTrackMode::Mode2_2324, CueTrackMode::Mode2_2336, CueTrackMode::Mode2_2352})
	{
		sheets.push_back(cueSheetText("cd.bin", mode));
		CueSheetOptions options;
		options.crlf = true;
		options.quoted = false;
		options.preamble = {"REM GENRE Game", "CATALOG 0000000000000"};
		options.trackLines = {"FLAGS DCP", "PREGAP 00:02:00"};
		sheets.push_back(cueSheetText("CD.BIN", mode, options));
	}
	sheets.push_back("FILE \"game cd.bin\" BINARY\nTRACK 02 MODE1/2048\nINDEX 01 00:00:00\n");
	// Varies the FILE line alone: an empty name, a missing type, a trailing blank and a type other
	// than BINARY. The target aborts if a sheet is accepted without a name or the binary type.
	sheets.push_back("FILE \"\" BINARY\nFILE cd.bin\nFILE cd.bin \nFILE cd.bin WAVE\n");
	sheets.push_back("FILE \"cd.bin\" BINARY\nREM x\nTRACK 01 MODE1/2048\n");
	// The quote is never closed, and the track number does not fit in 32 bits.
	sheets.push_back("FILE \"cd.bin BINARY\nTRACK 99999999999 AUDIO\nTRACK 01\nINDEX\n");
	sheets.push_back("FILE\t\"cd.bin\" BINARY\n\n   \n\tTRACK xx MODE2/2352\n");
	std::vector<std::pair<std::string, std::string>> seeds;
	// The name uses the size before insertion, so numbering runs from sheet0.cue to sheet16.cue.
	for (auto &sheet : sheets)
		seeds.emplace_back("sheet" + std::to_string(seeds.size()) + ".cue", sheet);
	return writeSeedCorpus(argc, argv, seeds);
}
