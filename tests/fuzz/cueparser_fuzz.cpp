// Arbitrary bytes as a cue sheet: the parser must end in one of its states without
// crashing, and an accepted sheet must carry a name, the binary type and a data mode.
#include "framework/logger.h"
#include "framework/physfs_archiver_cue.h"
#include "support/tempdir.h"
#include <cstdint>
#include <cstdlib>
#include <fstream>

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static TestSupport::TempDir dir;
	static const auto sheet = (dir / "fuzz.cue").string();
	static const bool quiet = [] {
		setLogFunction([](LogLevel, UString, const UString &) {});
		return true;
	}();
	(void)quiet;

	{
		std::ofstream out(sheet, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
	}
	CueParser parser(sheet);
	if (parser.state == CueParserState::Done)
	{
		if (parser.dataFileName.empty() || parser.fileType != CueFileType::Binary ||
		    parser.trackMode == CueTrackMode::None)
			std::abort();
	}
	return 0;
}
