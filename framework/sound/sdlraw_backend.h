#pragma once

#include "framework/sound_interface.h"
#include <SDL_audio.h>
#include <atomic>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace Vantorel
{

class SDLSampleData : public BackendSampleData
{
  public:
	std::vector<uint8_t> samples; // in the device format
};

class MusicData
{
  public:
	std::vector<uint8_t> samples; // in the device format
	uint32_t sample_position = 0; // bytes consumed
};

// Converts `data` (inputSize bytes of `input`) in place to the device's format;
// false when it cannot (the bytes are then left as they were).
bool ConvertAudio(const AudioFormat &input, const SDL_AudioSpec &output, size_t inputSize,
                  std::vector<uint8_t> &data);

// Plays through one SDL audio device with a mixer of its own.
class SDLRawBackend final : public SoundBackend
{
  public:
	using SoundBackend::playSample;

	SDLRawBackend(int concurrentSamples, AudioTaskRunner runner);
	~SDLRawBackend() override;

	void playSample(std::shared_ptr<Sample> sample, float gain) override;
	void playMusic(MusicFinishedCallback finishedCallback, void *callbackData) override;
	void stopMusic() override;
	void setTrack(std::shared_ptr<MusicTrack> track) override;
	float getGain(Gain gain) override;
	void setGain(Gain gain, float value) override;
	const AudioFormat &getPreferredFormat() const override { return preferredFormat; }

	bool isInitialised() const { return initialised; }
	const SDL_AudioSpec &obtainedSpec() const { return have; }
	// The SDL audio callback: mixes music and samples into the device buffer.
	void mixingCallback(Uint8 *stream, int length);
	// The mixing volume (0..128) for a product of gains.
	static int mixVolume(float gain);

	// Fills in a row that may give no sound before a refill gives the music up.
	static constexpr unsigned int maxSilentFills = 64;

  private:
	struct PlayingSample
	{
		std::shared_ptr<Sample> sample;
		float gain = 1.0f;
		uint32_t sample_position = 0; // bytes
	};
	// Shared with every queued refill task: a task that runs after the backend has
	// gone finds the pointer cleared and does nothing; the backend clears it under
	// the mutex, so it also waits for a task that is running.
	struct RefillToken
	{
		std::mutex mutex;
		SDLRawBackend *backend = nullptr;
		std::atomic<std::thread::id> runningThread;
	};

	void getMoreMusic();
	// Queues a refill; callers hold audioLock.
	void enqueueRefill();

	std::recursive_mutex audioLock;
	std::atomic<float> musicGain = 1.0f;
	std::atomic<float> sampleGain = 1.0f;
	std::atomic<float> globalGain = 1.0f;
	std::shared_ptr<MusicTrack> track;
	bool musicPlaying = false;
	MusicFinishedCallback musicFinishedCallback;
	void *musicCallbackData = nullptr;
	std::list<PlayingSample> liveSamples;
	SDL_AudioDeviceID devID = 0;
	SDL_AudioSpec have = {};
	AudioFormat preferredFormat = {22050, 2, AudioFormat::SampleFormat::PCM_SINT16};
	std::shared_ptr<MusicData> current_music_data;
	std::queue<std::shared_ptr<MusicData>> musicQueue;
	// The last refill queued (kept for its owner; stopMusic waits through the token).
	std::shared_future<void> getMusicFuture;
	unsigned int musicQueueSize = 2;
	// A refill of short tracks goes on, beyond musicQueueSize buffers, until it has queued
	// this many device buffers of sound (at most maxQueuedMusicBuffers buffers in all).
	static constexpr unsigned int minimumQueuedDeviceBuffers = 2;
	static constexpr size_t maxQueuedMusicBuffers = 1024;
	// An underrun is reported once, until the music has filled a whole device buffer again.
	bool underrunReported = false;
	// True while a refill runs the finished callback (under audioLock).
	bool inFinishedCallback = false;
	bool initialised = false;

	AudioTaskRunner runner;
	std::shared_ptr<RefillToken> refillToken;
};

} // namespace Vantorel
