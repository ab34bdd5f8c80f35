// Ogg Vorbis files through the Vorbis music track, decoded to the end.
#include "framework/musicloader/vorbis.h"
#include "support/fuzzing.h"
#include <sstream>
#include <vector>

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	// Input the loader refuses yields no track, which is an ordinary result.
	auto track = openVorbisTrack(
	    "fuzz.ogg", std::make_unique<std::istringstream>(std::string(reinterpret_cast<const char *>(data), size)));
	if (!track)
		return 0;
	// Room for exactly one full request, so a callback writing more runs off the buffer where a
	// sanitizer can see it.
	std::vector<uint8_t> buffer(static_cast<size_t>(track->requestedSampleBufferSize) * bytesPerFrame(track->format));
	// The cap ends the run even if the track never reports its end.
	for (int i = 0; i < 256; i++)
	{
		unsigned returned = 0;
		auto result = track->callback(track, track->requestedSampleBufferSize, buffer.data(), &returned);
		if (returned > track->requestedSampleBufferSize)
			__builtin_trap();
		if (result == MusicTrack::MusicCallbackReturn::End)
			break;
	}
	return 0;
}
