/*
 * Supplies audio tests with task runners, a constant music track, a backend that records calls
 * instead of playing, and encoders that build WAV and Vorbis data in memory. One runner starts
 * each task at once on its own thread; the other queues tasks until the test runs them. The
 * backend keeps the callback given with playMusic and calls it only from finishTrack, so the test
 * decides when a track ends. Its state is guarded by one mutex, which is released before that
 * callback runs.
 */
#include "support/audio.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <thread>
#include <numbers>
#include <stdexcept>
#include <vorbis/vorbisenc.h>

namespace Vantorel::TestSupport
{

AudioTaskRunner asyncTaskRunner()
{
	// A detached thread and a promise rather than std::async: the future of std::async
	// joins its thread when the last copy goes, and the backend drops its futures while
	// holding the lock that the task itself takes.
	return [](std::function<void()> task) -> std::shared_future<void> {
		auto promise = std::make_shared<std::promise<void>>();
		auto future = promise->get_future().share();
		std::thread([promise, task = std::move(task)]() {
			try
			{
				task();
				promise->set_value();
			}
			catch (...)
			{
				// An exception leaving a detached thread would terminate the process; stored here,
				// it is rethrown to whoever calls get() on the future.
				promise->set_exception(std::current_exception());
			}
		}).detach();
		return future;
	};
}

AudioTaskRunner ManualTaskRunner::runner()
{
	// The returned runner holds a plain pointer to this object and must not be used after it is
	// gone. Its futures become ready only through runAll, so waiting on one earlier in the thread
	// that would call runAll blocks forever.
	return [this](std::function<void()> task) -> std::shared_future<void> {
		// std::function needs a copyable target and packaged_task can only be moved, hence the
		// shared pointer.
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
	// Tasks queued while this runs are run and counted too, as the queue is looked at again after
	// each one.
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
		// Run without the lock, so a task may itself queue another or ask for pending(). What it
		// throws lands in its future and doesn't stop the loop.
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
		// End comes together with the last frames, not in an extra empty call: 10 frames asked for
		// 4 at a time give 4, 4 and 2, the third with End.
		uint32_t left = self->frames - self->delivered;
		uint32_t n = std::min<uint32_t>(left, maxSamples);
		auto *out = static_cast<int16_t *>(buffer);
		// Counts are in stereo frames, so the buffer needs room for two 16-bit values per frame.
		for (uint32_t i = 0; i < n * 2; i++)
			out[i] = self->value;
		self->delivered += n;
		*returned = n;
		return self->delivered < self->frames ? MusicCallbackReturn::Continue : MusicCallbackReturn::End;
	};
}

void RecordingSoundBackend::playSample(std::shared_ptr<Sample> sample, float gain)
{
	std::lock_guard<std::mutex> lock(mutex);
	samplesPlayed.push_back({std::move(sample), gain});
}

void RecordingSoundBackend::playMusic(MusicFinishedCallback finishedCallback, void *callbackData)
{
	std::lock_guard<std::mutex> lock(mutex);
	finished = std::move(finishedCallback);
	finishedData = callbackData;
	playMusicCalls++;
}

void RecordingSoundBackend::stopMusic()
{
	std::lock_guard<std::mutex> lock(mutex);
	// The finish callback is neither called nor forgotten here; a later finishTrack still calls
	// it.
	currentTrack = nullptr;
	stopMusicCalls++;
}

void RecordingSoundBackend::setTrack(std::shared_ptr<MusicTrack> track)
{
	std::lock_guard<std::mutex> lock(mutex);
	// A null track is recorded as an empty name, so clearing the track also shows in the sequence.
	// The name is read before the pointer is moved away.
	tracksSet.push_back(track ? track->getName() : std::string());
	currentTrack = std::move(track);
}

float RecordingSoundBackend::getGain(Gain gain)
{
	std::lock_guard<std::mutex> lock(mutex);
	auto index = static_cast<size_t>(gain);
	// Values outside the three stored gains read as zero, and setGain ignores them.
	return index < 3 ? gains[index] : 0.0f;
}

void RecordingSoundBackend::setGain(Gain gain, float value)
{
	std::lock_guard<std::mutex> lock(mutex);
	auto index = static_cast<size_t>(gain);
	if (index < 3)
		gains[index] = value;
}

void RecordingSoundBackend::finishTrack()
{
	MusicFinishedCallback callback;
	void *data;
	{
		std::lock_guard<std::mutex> lock(mutex);
		// Cleared before the callback runs, so a track that the callback sets stays set. The
		// callback is copied out and called after unlocking because setTrack and the other methods
		// take the same mutex, which isn't recursive.
		currentTrack = nullptr;
		callback = finished;
		data = finishedData;
	}
	if (callback)
		callback(data);
}

std::shared_ptr<Sample> makeConstantSample(uint8_t value, uint32_t frames, uint32_t frequency)
{
	auto sample = std::make_shared<Sample>();
	sample->format = {frequency, 1, AudioFormat::SampleFormat::PCM_UINT8};
	sample->sampleCount = frames;
	// Mono with 8 bits per sample, so one byte is one frame. The samples are unsigned: silence is
	// 128, not 0.
	sample->data.assign(frames, value);
	sample->path = "constant-sample";
	return sample;
}

namespace
{

void put16(std::vector<unsigned char> &out, uint16_t v)
{
	// Low byte first, as RIFF requires: 0x1234 is written as 34 12. put32 keeps that order by
	// writing its low half first.
	out.push_back(static_cast<unsigned char>(v & 0xff));
	out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char> &out, uint32_t v)
{
	put16(out, static_cast<uint16_t>(v & 0xffff));
	put16(out, static_cast<uint16_t>(v >> 16));
}

void putTag(std::vector<unsigned char> &out, const char *tag)
{
	for (int i = 0; i < 4; i++)
		out.push_back(static_cast<unsigned char>(tag[i]));
}

} // namespace

std::vector<unsigned char> makeWav(uint16_t channels, uint16_t bitsPerSample, uint32_t frequency,
                                   const std::vector<unsigned char> &data)
{
	std::vector<unsigned char> out;
	// Bytes per frame over all channels: 2 channels of 16 bits give 4, and at 22050 Hz a byte rate
	// of 88200.
	uint16_t blockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
	putTag(out, "RIFF");
	// The size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk with
	// its header and 8 for the data header, then the data.
	put32(out, static_cast<uint32_t>(36 + data.size()));
	putTag(out, "WAVE");
	putTag(out, "fmt ");
	put32(out, 16);
	put16(out, 1); // PCM
	put16(out, channels);
	put32(out, frequency);
	put32(out, frequency * blockAlign);
	put16(out, blockAlign);
	put16(out, bitsPerSample);
	putTag(out, "data");
	put32(out, static_cast<uint32_t>(data.size()));
	out.insert(out.end(), data.begin(), data.end());
	return out;
}

std::vector<unsigned char> encodeVorbis(uint32_t frequency, uint32_t channels, uint32_t frames,
                                        const std::function<float(uint32_t, uint32_t)> &value)
{
	vorbis_info info;
	vorbis_info_init(&info);
	if (vorbis_encode_init_vbr(&info, static_cast<long>(channels), static_cast<long>(frequency), 0.4f) != 0)
	{
		vorbis_info_clear(&info);
		throw std::runtime_error("vorbis_encode_init_vbr failed");
	}
	vorbis_comment comment;
	vorbis_comment_init(&comment);
	vorbis_dsp_state dsp;
	vorbis_analysis_init(&dsp, &info);
	vorbis_block block;
	vorbis_block_init(&dsp, &block);
	ogg_stream_state stream;
	ogg_stream_init(&stream, 1);

	std::vector<unsigned char> out;
	ogg_page page;
	auto appendPage = [&out, &page]() {
		out.insert(out.end(), page.header, page.header + page.header_len);
		out.insert(out.end(), page.body, page.body + page.body_len);
	};
	ogg_packet header, headerComment, headerCode;
	vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
	ogg_stream_packetin(&stream, &header);
	ogg_stream_packetin(&stream, &headerComment);
	ogg_stream_packetin(&stream, &headerCode);
	// Flushing closes the header pages, so the audio starts on a new page, as Vorbis in Ogg
	// demands.
	while (ogg_stream_flush(&stream, &page) != 0)
		appendPage();

	constexpr uint32_t chunk = 1024;
	uint32_t done = 0;
	bool ended = false;
	while (!ended)
	{
		// 2500 frames go in as 1024, 1024 and 452. The next pass has n == 0, and writing zero
		// frames tells the encoder that the stream ends, so it marks its last packet.
		uint32_t n = std::min(chunk, frames - done);
		if (n == 0)
			vorbis_analysis_wrote(&dsp, 0);
		else
		{
			float **buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
			for (uint32_t i = 0; i < n; i++)
				for (uint32_t c = 0; c < channels; c++)
					buffer[c][i] = value(done + i, c);
			vorbis_analysis_wrote(&dsp, static_cast<int>(n));
			done += n;
		}
		// One chunk may complete no block or several, so blocks and their packets are drained
		// until none is left.
		while (vorbis_analysis_blockout(&dsp, &block) == 1)
		{
			vorbis_analysis(&block, nullptr);
			vorbis_bitrate_addblock(&block);
			ogg_packet packet;
			while (vorbis_bitrate_flushpacket(&dsp, &packet))
			{
				ogg_stream_packetin(&stream, &packet);
				while (ogg_stream_pageout(&stream, &page) != 0)
				{
					appendPage();
					if (ogg_page_eos(&page))
						ended = true;
				}
			}
		}
		if (n == 0)
			ended = true;
	}
	// Writes out whatever pageout still held back as too little for a full page.
	while (ogg_stream_flush(&stream, &page) != 0)
		appendPage();

	// The block and the encoder state refer to info, so info is cleared last.
	ogg_stream_clear(&stream);
	vorbis_block_clear(&block);
	vorbis_dsp_clear(&dsp);
	vorbis_comment_clear(&comment);
	vorbis_info_clear(&info);
	return out;
}

std::vector<unsigned char> encodeVorbisTone(uint32_t frequency, uint32_t channels, uint32_t frames,
                                            float frequencyHz, float amplitude)
{
	return encodeVorbis(frequency, channels, frames, [=](uint32_t i, uint32_t) {
		// Every channel gets the same wave. At a rate of 8000 and a tone of 1000 Hz a period is 8
		// frames, with the peak at i = 2.
		return amplitude * std::sin(2.0f * std::numbers::pi_v<float> * frequencyHz *
		                            static_cast<float>(i) / static_cast<float>(frequency));
	});
}

std::vector<int16_t> readS16File(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// A file that can't be opened gives an empty vector, and an odd last byte is dropped.
	std::vector<int16_t> out(bytes.size() / 2);
	for (size_t i = 0; i < out.size(); i++)
		out[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
		                              (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
	return out;
}

} // namespace Vantorel::TestSupport
