#pragma once

#include "framework/resobject.h"
#include "framework/ustring.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The sound data the decoders make and the resource manager hands out: formats, samples
// and music tracks. Playing them is the sound backend's business (framework/sound.h).
namespace Vantorel
{

class AudioFormat
{
  public:
	enum class SampleFormat
	{
		PCM_SINT16 = 0, // signed 16-bit little-endian
		PCM_UINT8 = 1,  // unsigned 8-bit
	};

	uint32_t frequency = 0;
	uint32_t channels = 0;
	SampleFormat format = SampleFormat::PCM_SINT16;

	bool operator==(const AudioFormat &other) const = default;
};

// Bytes of one sample of one channel: 2, 1, or 0 for a format we do not know.
unsigned bytesPerSample(AudioFormat::SampleFormat format);
// Bytes of one sample frame (every channel).
unsigned bytesPerFrame(const AudioFormat &format);

// What a backend keeps in a sample once it has converted it to its own format.
class BackendSampleData
{
  public:
	virtual ~BackendSampleData() = default;
};

// A short sound held whole in memory.
class Sample : public ResObject
{
  public:
	~Sample() override;

	AudioFormat format;
	uint32_t sampleCount = 0; // sample frames
	std::vector<uint8_t> data; // sampleCount * channels * bytesPerSample bytes

	// The backend's converted copy is set on the main thread and read (and possibly
	// dropped) by the audio thread, so it is only reached through these.
	std::shared_ptr<BackendSampleData> getBackendData() const;
	void setBackendData(std::shared_ptr<BackendSampleData> newData);

  private:
	mutable std::mutex backendDataMutex;
	std::shared_ptr<BackendSampleData> backendData;
};

// A stream of music that fills buffers on request.
class MusicTrack : public ResObject
{
  public:
	enum class MusicCallbackReturn
	{
		End = 0,
		Continue = 1,
	};
	// Fills sampleBuffer (room for at least maxSamples frames of the track's own format)
	// with *returnedSamples <= maxSamples frames; Continue while more follow.
	using MusicCallback = std::function<MusicCallbackReturn(
	    std::shared_ptr<MusicTrack> track, unsigned int maxSamples, void *sampleBuffer,
	    unsigned int *returnedSamples)>;

	uint32_t requestedSampleBufferSize = 0;
	AudioFormat format;
	MusicCallback callback;

	virtual const UString &getName() const = 0;
	~MusicTrack() override = default;
};

} // namespace Vantorel
