// Line-of-fire templates: one input carries the TAB file and the DAT file.
#include "framework/morvresources/loftemps.h"
#include "support/fuzzing.h"

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	auto parts = TestSupport::splitFuzzParts(data, size, 2);
	LOFTemps temps(parts[1], parts[0]);
	for (unsigned i = 0; i <= temps.getSliceCount(); i++)
		if (auto slice = temps.getSlice(i))
			slice->getBit({0, 0});
	return 0;
}
