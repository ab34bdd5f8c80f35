// Ordinary image packs: one input carries the TAB file, the block data and the PCK file.
#include "framework/morvresources/pck.h"
#include "support/fuzzing.h"

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	auto parts = TestSupport::splitFuzzParts(data, size, 3);
	auto block = std::make_shared<const std::vector<uint8_t>>(parts[1].begin(), parts[1].end());
	PCKLoader::load(parts[2], parts[0], [&block]() { return block; }, "fuzz.tab");
	return 0;
}
