// PCX pictures and PCX palettes.
#include "framework/imageloader/pcx.h"
#include "support/fuzzing.h"

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	// The span only views the fuzzer's buffer, so both loaders parse the same bytes, whether or
	// not the first accepts them.
	std::span<const uint8_t> bytes(data, size);
	loadPCXImage(bytes, "fuzz.pcx");
	loadPCXPalette(bytes, "fuzz.pcx");
	return 0;
}
