#include "support/audio.h"
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>

namespace Vantorel::TestSupport
{

AudioTaskRunner asyncTaskRunner()
{
	return [](std::function<void()> task) -> std::shared_future<void> {
		return std::async(std::launch::async, std::move(task)).share();
	};
}

AudioTaskRunner ManualTaskRunner::runner()
{
	return [this](std::function<void()> task) -> std::shared_future<void> {
		auto packaged = std::make_shared<std::packaged_task<void()>>(std::move(task));
		auto future = packaged->get_future().share();
		std::lock_guard<std::mutex> lock(mutex);
		tasks.push_back([packaged]() { (*packaged)(); });
		return future;
	};
}

size_t ManualTaskRunner::pending() const
{
	std::lock_guard<std::mutex> lock(mutex);
	return tasks.size();
}

size_t ManualTaskRunner::runAll()
{
	size_t ran = 0;
	while (true)
	{
		std::function<void()> task;
		{
			std::lock_guard<std::mutex> lock(mutex);
			if (tasks.empty())
				return ran;
			task = std::move(tasks.front());
			tasks.pop_front();
		}
		task();
		ran++;
	}
}

ConstantMusicTrack::ConstantMusicTrack(std::string trackName, int16_t sampleValue, uint32_t totalFrames,
                                       uint32_t bufferFrames, uint32_t frequency)
    : name(std::move(trackName)), value(sampleValue), frames(totalFrames)
{
	path = name;
	requestedSampleBufferSize = bufferFrames;
	format = {frequency, 2, AudioFormat::SampleFormat::PCM_SINT16};
	callback = [](std::shared_ptr<MusicTrack> track, unsigned maxSamples, void *buffer,
	              unsigned *returned) {
		auto self = std::static_pointer_cast<ConstantMusicTrack>(track);
		self->fills++;
		uint32_t left = self->frames - self->delivered;
		uint32_t n = std::min<uint32_t>(left, maxSamples);
		auto *out = static_cast<int16_t *>(buffer);
		for (uint32_t i = 0; i < n * 2; i++)
			out[i] = self->value;
		self->delivered += n;
		*returned = n;
		return self->delivered < self->frames ? MusicCallbackReturn::Continue : MusicCallbackReturn::End;
	};
}

std::shared_ptr<Sample> makeConstantSample(uint8_t value, uint32_t frames, uint32_t frequency)
{
	auto sample = std::make_shared<Sample>();
	sample->format = {frequency, 1, AudioFormat::SampleFormat::PCM_UINT8};
	sample->sampleCount = frames;
	sample->data.assign(frames, value);
	sample->path = "constant-sample";
	return sample;
}

std::vector<int16_t> readS16File(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	std::vector<int16_t> out(bytes.size() / 2);
	for (size_t i = 0; i < out.size(); i++)
		out[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
		                              (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
	return out;
}

} // namespace Vantorel::TestSupport
