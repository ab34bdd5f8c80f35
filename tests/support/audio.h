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

// Reads a stream of 16-bit little-endian samples from a file (as SDL's disk driver writes it).
std::vector<int16_t> readS16File(const std::string &path);

} // namespace Vantorel::TestSupport
