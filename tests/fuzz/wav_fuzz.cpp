// WAV files through the WAV sample reader.
#include "framework/sound/wavsample.h"
#include "support/fuzzing.h"

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	auto sample = readWavSample(data, size, "fuzz.wav");
	// The count is in frames: four stereo 16-bit frames must come with 4 * 4 = 16 bytes. A refused
	// file passes.
	if (sample && sample->data.size() != sample->sampleCount * bytesPerFrame(sample->format))
		__builtin_trap();
	return 0;
}
