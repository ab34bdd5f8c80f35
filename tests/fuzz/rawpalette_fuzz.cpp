// RAW .dat palettes.
#include "framework/morvresources/rawimage.h"
#include "support/fuzzing.h"

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	// The result is ignored: the target exercises only the parsing, with inputs of any length,
	// including zero.
	loadRawPalette(std::span<const uint8_t>(data, size));
	return 0;
}
