#pragma once

#include "framework/resobject.h"
#include "framework/ustring.h"
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <mutex>
#include <vector>

namespace Vantorel
{

class Framework;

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

class SoundBackend
{
  public:
	enum class Gain
	{
		Sample = 0,
		Music = 1,
		Global = 2,
	};
	using MusicFinishedCallback = std::function<void(void *)>;

	virtual ~SoundBackend() = default;
	// Plays a sample placed in the world, attenuated by its distance to the listener.
	virtual void playSample(std::shared_ptr<Sample> sample, glm::vec3 position, float gain = 1.0f);
	virtual void playSample(std::shared_ptr<Sample> sample, float gain = 1.0f) = 0;
	virtual void playMusic(MusicFinishedCallback finishedCallback, void *callbackData) = 0;
	virtual void stopMusic() = 0;
	virtual void setTrack(std::shared_ptr<MusicTrack> track) = 0;
	virtual void setConcurrentSamples(int samples);
	virtual float getGain(Gain gain) = 0;
	virtual void setGain(Gain gain, float value) = 0;
	virtual void setListenerPosition(glm::vec3 position);
	virtual const AudioFormat &getPreferredFormat() const = 0;

	int getConcurrentSamples() const { return concurrentSamples; }
	glm::vec3 getListenerPosition() const { return listenerPosition; }

  protected:
	int concurrentSamples = 0;
	glm::vec3 listenerPosition = {0.0f, 0.0f, 0.0f};
};

// The attenuation of a positioned sample at a distance from the listener.
float distanceAttenuation(float distance);

class JukeBox
{
  public:
	enum class PlayMode
	{
		Once = 0,
		Loop = 1,
		Shuffle = 2,
	};
	enum class PlayList
	{
		None = 0,
		City = 1,
		Tactical = 2,
		Action = 3,
		Alien = 4,
	};

	virtual ~JukeBox() = default;
	virtual void play(const std::vector<UString> &tracks, PlayMode mode = PlayMode::Loop) = 0;
	virtual void play(PlayList list, PlayMode mode = PlayMode::Shuffle) = 0;
	virtual void stop() = 0;
	virtual void loadPlaylists() = 0;
};

// The jukebox of the running framework: plays through its sound backend and loads
// tracks and playlists through its resource manager.
std::unique_ptr<JukeBox> createJukebox(Framework &fw);

} // namespace Vantorel
