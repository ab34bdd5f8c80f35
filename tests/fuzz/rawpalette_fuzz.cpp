// RAW .dat palettes.
#include "framework/morvresources/rawimage.h"
#include "support/fuzzinput.h"

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::discardLog(), true);
	(void)quiet;
	loadRawPalette(std::span<const uint8_t>(data, size));
	return 0;
}
