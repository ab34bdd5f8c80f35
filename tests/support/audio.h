#pragma once

#include "framework/sound.h"
#include "framework/sound_interface.h"
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

// Runs every task on a detached thread of its own, at once.
AudioTaskRunner asyncTaskRunner();

// Keeps the tasks it is given until the test runs them.
class ManualTaskRunner
{
  public:
	AudioTaskRunner runner();
	size_t pending() const;
	// Runs the queued tasks (and those they queue) in order; returns how many ran.
	size_t runAll();

  private:
	mutable std::mutex mutex;
	std::deque<std::function<void()>> tasks;
};

// A music track of constant 16-bit stereo frames: `frames` frames in total, each
// channel holding `value`, delivered in buffers of `bufferFrames`.
class ConstantMusicTrack : public MusicTrack
{
  public:
	ConstantMusicTrack(std::string name, int16_t value, uint32_t frames, uint32_t bufferFrames = 2205,
	                   uint32_t frequency = 22050);
	const UString &getName() const override { return name; }

	std::atomic<int> fills = 0;
	std::atomic<uint32_t> delivered = 0;

  private:
	std::string name;
	int16_t value;
	uint32_t frames;
};

// A backend that plays nothing and records what it is asked: the tracks set (by name,
// "" for none), music starts and stops, samples and gains. `finishTrack` plays the part
// of the device: it calls the finished callback given to playMusic.
class RecordingSoundBackend : public SoundBackend
{
  public:
	using SoundBackend::playSample;

	void playSample(std::shared_ptr<Sample> sample, float gain) override;
	void playMusic(MusicFinishedCallback finishedCallback, void *callbackData) override;
	void stopMusic() override;
	void setTrack(std::shared_ptr<MusicTrack> track) override;
	float getGain(Gain gain) override;
	void setGain(Gain gain, float value) override;
	const AudioFormat &getPreferredFormat() const override { return preferredFormat; }

	// Calls the finished callback once, as the backend does when a track ends.
	void finishTrack();

	struct PlayedSample
	{
		std::shared_ptr<Sample> sample;
		float gain;
	};
	mutable std::mutex mutex;
	std::vector<std::string> tracksSet;
	std::shared_ptr<MusicTrack> currentTrack;
	int playMusicCalls = 0;
	int stopMusicCalls = 0;
	std::vector<PlayedSample> samplesPlayed;
	float gains[3] = {1.0f, 1.0f, 1.0f};

  private:
	MusicFinishedCallback finished;
	void *finishedData = nullptr;
	AudioFormat preferredFormat = {22050, 2, AudioFormat::SampleFormat::PCM_SINT16};
};

// A sample of `frames` 8-bit mono frames at 22050 Hz, each holding `value`.
std::shared_ptr<Sample> makeConstantSample(uint8_t value, uint32_t frames, uint32_t frequency = 22050);

// A RIFF WAVE file of PCM data: `bitsPerSample` 8 (unsigned) or 16 (signed little-endian),
// `data` already interleaved in that layout.
std::vector<unsigned char> makeWav(uint16_t channels, uint16_t bitsPerSample, uint32_t frequency,
                                   const std::vector<unsigned char> &data);

// An Ogg Vorbis file of `frames` frames encoded with libvorbisenc; channel c of frame i
// holds value(i, c) in -1..1.
std::vector<unsigned char> encodeVorbis(uint32_t frequency, uint32_t channels, uint32_t frames,
                                        const std::function<float(uint32_t, uint32_t)> &value);
// A tone of `frequencyHz` at the amplitude (0..1) on every channel.
std::vector<unsigned char> encodeVorbisTone(uint32_t frequency, uint32_t channels, uint32_t frames,
                                            float frequencyHz = 440.0f, float amplitude = 0.5f);

// Reads a stream of 16-bit little-endian samples from a file (as SDL's disk driver writes it).
std::vector<int16_t> readS16File(const std::string &path);

} // namespace Vantorel::TestSupport
