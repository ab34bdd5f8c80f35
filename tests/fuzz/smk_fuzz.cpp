// Smacker videos: every frame popped, and the sound pulled through the video's music track.
#include "framework/video/smk.h"
#include "support/fuzzing.h"
#include <vector>

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	auto video = std::make_shared<SMKVideo>();
	if (!video->load(std::vector<uint8_t>(data, data + size), "fuzz.smk"))
		return 0;
	auto track = video->getMusicTrack();
	std::vector<uint8_t> buffer;
	if (track)
		buffer.resize(static_cast<size_t>(track->requestedSampleBufferSize) * bytesPerFrame(track->format));
	// Images and sound are read alternately, so both queues are exercised.
	for (int i = 0; i < 5000; i++)
	{
		bool image = static_cast<bool>(video->popImage());
		bool sound = false;
		if (track && !buffer.empty())
		{
			unsigned returned = 0;
			sound = track->callback(track, track->requestedSampleBufferSize, buffer.data(), &returned) ==
			        MusicTrack::MusicCallbackReturn::Continue;
		}
		if (!image && !sound)
			break;
	}
	return 0;
}
