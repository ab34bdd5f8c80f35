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

// Runs every task on a thread of its own, at once.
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
