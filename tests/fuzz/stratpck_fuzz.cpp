// Strategy-map packs: one input carries the TAB file and the PCK file.
#include "framework/morvresources/pck.h"
#include "support/fuzzing.h"

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	auto parts = TestSupport::splitFuzzParts(data, size, 2);
	PCKLoader::loadStrat(parts[1], parts[0]);
	return 0;
}
