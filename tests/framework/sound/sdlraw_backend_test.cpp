#include "framework/data_internal.h"
#include "framework/musicloader_interface.h"
#include "framework/sound/sdlraw_backend.h"
#include "support/cdimage.h"
#include "support/audio.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <SDL.h>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace Vantorel
{

using namespace std::chrono_literals;

namespace
{

// The backend writes its stream to a file through SDL's disk audio driver.
class DiskAudioTest : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		setenv("SDL_AUDIODRIVER", "disk", 1);
		setenv("SDL_DISKAUDIOFILE", outFile().c_str(), 1);
	}
	std::string outFile() const { return (dir / "stream.raw").string(); }

	std::unique_ptr<SDLRawBackend> makeBackend(int concurrentSamples = 10,
	                                           AudioTaskRunner runner = TestSupport::asyncTaskRunner())
	{
		auto backend = getSDLRawBackendFactory(std::move(runner))->create(concurrentSamples);
		auto *raw = dynamic_cast<SDLRawBackend *>(backend.get());
		if (!raw)
			return nullptr;
		backend.release();
		return std::unique_ptr<SDLRawBackend>(raw);
	}

	// Every distinct value in the written stream with how often it occurs.
	std::map<int16_t, size_t> levels() const
	{
		std::map<int16_t, size_t> counts;
		for (auto v : TestSupport::readS16File(outFile()))
			counts[v]++;
		return counts;
	}

	// How many values of the stream lie within 2 of the level (SDL's converter rounds
	// through float, so 16384 may come out as 16383), and how many are not silent.
	struct Level
	{
		size_t near = 0;
		size_t nonSilent = 0;
	};
	Level level(int expected) const
	{
		Level result;
		for (auto [value, count] : levels())
		{
			if (std::abs(value - expected) <= 2)
				result.near += count;
			if (value != 0)
				result.nonSilent += count;
		}
		return result;
	}

	TestSupport::TempDir dir;
};

} // namespace

TEST_F(DiskAudioTest, DeviceOpensInThePreferredFormat)
{
	TestSupport::LogCapture capture;
	auto backend = makeBackend();
	ASSERT_TRUE(backend);
	EXPECT_EQ(backend->obtainedSpec().freq, 22050);
	EXPECT_EQ(backend->obtainedSpec().format, AUDIO_S16LSB);
	EXPECT_EQ(backend->obtainedSpec().channels, 2);
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Current audio driver: disk"));
	EXPECT_TRUE(capture.contains(LogLevel::Warning,
	                             "Audio output format: Channels 2, format: signed int LE 16bit, freq 22050"));
	for (auto gain : {SoundBackend::Gain::Sample, SoundBackend::Gain::Music, SoundBackend::Gain::Global})
		EXPECT_EQ(backend->getGain(gain), 1.0f);
	backend->setGain(SoundBackend::Gain::Music, 1.5f);
	EXPECT_EQ(backend->getGain(SoundBackend::Gain::Music), 1.0f);
	backend->setGain(SoundBackend::Gain::Music, -1.0f);
	EXPECT_EQ(backend->getGain(SoundBackend::Gain::Music), 0.0f);
	EXPECT_EQ(backend->getGain(static_cast<SoundBackend::Gain>(9)), 0.0f);
}

TEST_F(DiskAudioTest, SampleIsMixedAtItsGains)
{
	// 0xC0 as unsigned 8-bit is 16384 as signed 16-bit.
	struct Case
	{
		float sampleGain, globalGain, playGain;
		int16_t expected;
	};
	const Case cases[] = {
	    {1.0f, 1.0f, 1.0f, 16384},
	    {0.5f, 1.0f, 1.0f, 8192},
	    {1.0f, 0.5f, 0.5f, 4096},
	    {1.0f, 1.0f, 2.0f, 16384}, // clamped to 1
	    {1.0f, 1.0f, std::nanf(""), 0},
	};
	for (const auto &c : cases)
	{
		std::filesystem::remove(outFile());
		{
			auto backend = makeBackend();
			ASSERT_TRUE(backend);
			backend->setGain(SoundBackend::Gain::Sample, c.sampleGain);
			backend->setGain(SoundBackend::Gain::Global, c.globalGain);
			backend->playSample(TestSupport::makeConstantSample(0xC0, 2205), c.playGain);
			std::this_thread::sleep_for(300ms);
		}
		auto found = level(c.expected);
		if (c.expected == 0)
		{
			EXPECT_EQ(found.nonSilent, 0u);
			continue;
		}
		// Two channels of 2205 frames, and silence around them.
		EXPECT_EQ(found.near, 4410u) << "expected level " << c.expected;
		EXPECT_EQ(found.nonSilent, 4410u) << "expected level " << c.expected;
	}
}

TEST_F(DiskAudioTest, SamplesBeyondTheLimitAreSkipped)
{
	TestSupport::LogCapture capture;
	{
		auto backend = makeBackend(2);
		ASSERT_TRUE(backend);
		auto sample = TestSupport::makeConstantSample(0x90, 22050);
		// The limit 2 still takes a third sample; the fourth is skipped.
		for (int i = 0; i < 4; i++)
			backend->playSample(sample, 1.0f);
		std::this_thread::sleep_for(200ms);
	}
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Skipping sound constant-sample as we already have 3 on queue"));
	// 0x90 is 4096; three copies sum to 12288, and never four. The mixer may run between
	// two of the calls above, so the stream's first frames can hold one or two copies.
	EXPECT_GT(level(12288).near, 1000u);
	for (auto [value, count] : levels())
	{
		if (value == 0)
			continue;
		bool oneToThreeCopies = false;
		for (int copies = 1; copies <= 3; copies++)
			oneToThreeCopies = oneToThreeCopies || std::abs(value - 4096 * copies) <= 2;
		EXPECT_TRUE(oneToThreeCopies) << count << " values at level " << value;
	}
}

TEST_F(DiskAudioTest, MusicIsStreamedAtMusicAndGlobalGain)
{
	TestSupport::LogCapture capture;
	auto track = std::make_shared<TestSupport::ConstantMusicTrack>("tone", 1000, 4410);
	std::promise<void> finished;
	int finishedCalls = 0;
	{
		auto backend = makeBackend();
		ASSERT_TRUE(backend);
		backend->setGain(SoundBackend::Gain::Global, 0.5f);
		backend->setGain(SoundBackend::Gain::Music, 0.5f);
		backend->setTrack(track);
		struct Ctx
		{
			int *calls;
			std::promise<void> *done;
		} ctx{&finishedCalls, &finished};
		backend->playMusic(
		    [](void *data) {
			    auto *c = static_cast<Ctx *>(data);
			    if ((*c->calls)++ == 0)
				    c->done->set_value();
		    },
		    &ctx);
		ASSERT_EQ(finished.get_future().wait_for(2s), std::future_status::ready);
		std::this_thread::sleep_for(400ms);
	}
	EXPECT_EQ(finishedCalls, 1);
	EXPECT_EQ(track->delivered, 4410u);
	// Volume 32 of 128: 1000 becomes 250; every frame of both channels is played.
	auto found = level(250);
	EXPECT_EQ(found.near, 8820u);
	EXPECT_EQ(found.nonSilent, 8820u);
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Setting track to tone"));
	// After the track ended without a next one, refilling stops without error.
	EXPECT_FALSE(capture.contains(LogLevel::Warning, "Failed to convert music data"));
}

TEST_F(DiskAudioTest, NextTrackSetWhenOneEndsFollowsItsWholeSound)
{
	// The first track ends in its second buffer; the finished callback sets the second
	// track while the first one's earlier buffer is still queued.
	auto first = std::make_shared<TestSupport::ConstantMusicTrack>("first", 1000, 3000);
	auto second = std::make_shared<TestSupport::ConstantMusicTrack>("second", 3000, 3000);
	std::promise<void> bothEnded;
	struct Ctx
	{
		SDLRawBackend *backend;
		std::shared_ptr<MusicTrack> next;
		std::promise<void> *done;
		int calls = 0;
	};
	{
		auto backend = makeBackend();
		ASSERT_TRUE(backend);
		Ctx ctx{backend.get(), second, &bothEnded};
		backend->setTrack(first);
		backend->playMusic(
		    [](void *data) {
			    auto *c = static_cast<Ctx *>(data);
			    if (c->calls++ == 0)
				    c->backend->setTrack(c->next);
			    else
				    c->done->set_value();
		    },
		    &ctx);
		ASSERT_EQ(bothEnded.get_future().wait_for(3s), std::future_status::ready);
		std::this_thread::sleep_for(400ms);
	}
	EXPECT_EQ(level(1000).near, 6000u) << "every frame of the first track is played";
	EXPECT_EQ(level(3000).near, 6000u);
	EXPECT_EQ(level(1000).nonSilent, 12000u);
}

// Tracks that give no sound (their music file is missing, say) in a looping playlist:
// the refill gives the music up after a bounded run of them instead of coming back for
// more at every device buffer; a track with sound after a few silent ones still plays.
TEST_F(DiskAudioTest, TracksWithoutSoundAreSkippedAndALoopOfThemGivesUp)
{
	struct Case
	{
		int silentTracksBeforeSound; // -1: silent tracks only
	};
	for (auto c : {Case{-1}, Case{5}})
	{
		SCOPED_TRACE(c.silentTracksBeforeSound);
		TestSupport::LogCapture capture;
		auto silent = std::make_shared<TestSupport::ConstantMusicTrack>("silent", 1, 0);
		auto loud = std::make_shared<TestSupport::ConstantMusicTrack>("loud", 2000, 3000);
		struct Ctx
		{
			SDLRawBackend *backend;
			std::shared_ptr<MusicTrack> silent, loud;
			int silentBeforeSound;
			std::atomic<int> calls = 0;
		};
		{
			auto backend = makeBackend();
			ASSERT_TRUE(backend);
			Ctx ctx{backend.get(), silent, loud, c.silentTracksBeforeSound};
			backend->setTrack(silent);
			backend->playMusic(
			    [](void *data) {
				    auto *x = static_cast<Ctx *>(data);
				    int ends = x->calls++;
				    if (x->silentBeforeSound < 0 || ends < x->silentBeforeSound)
					    x->backend->setTrack(x->silent);
				    else if (ends == x->silentBeforeSound)
					    x->backend->setTrack(x->loud);
			    },
			    &ctx);
			std::this_thread::sleep_for(600ms);
			backend->stopMusic();
		}
		EXPECT_LE(silent->fills.load(), static_cast<int>(SDLRawBackend::maxSilentFills));
		if (c.silentTracksBeforeSound < 0)
		{
			EXPECT_TRUE(capture.contains(LogLevel::Warning, "No music in 64 fills in a row - music stopped"));
			EXPECT_FALSE(capture.contains(LogLevel::Warning, "Music underrun!"));
			EXPECT_EQ(level(0).nonSilent, 0u);
		}
		else
		{
			EXPECT_EQ(level(2000).near, 6000u) << "the track with sound plays whole";
			EXPECT_FALSE(capture.contains(LogLevel::Warning, "No music in 64 fills in a row - music stopped"));
		}
	}
}

// A playlist of tracks far shorter than a device buffer (16 frames each, as a stretch of 64
// bytes gives): each refill queues tracks until the next buffers are covered, so the music
// plays on without running dry at every buffer, and a run of underruns is reported once.
TEST_F(DiskAudioTest, TracksShorterThanABufferPlayOnWithoutAFloodOfUnderruns)
{
	TestSupport::LogCapture capture;
	struct Ctx
	{
		SDLRawBackend *backend;
		std::atomic<int> tracks = 0;
	};
	{
		auto backend = makeBackend();
		ASSERT_TRUE(backend);
		Ctx ctx{backend.get()};
		backend->setTrack(std::make_shared<TestSupport::ConstantMusicTrack>("short", 1500, 16));
		backend->playMusic(
		    [](void *data) {
			    auto *c = static_cast<Ctx *>(data);
			    c->tracks++;
			    c->backend->setTrack(std::make_shared<TestSupport::ConstantMusicTrack>("short", 1500, 16));
		    },
		    &ctx);
		std::this_thread::sleep_for(600ms);
		backend->stopMusic();
		EXPECT_GT(ctx.tracks.load(), 100) << "the short tracks follow each other";
	}
	size_t underruns = 0;
	for (const auto &r : capture.records())
		if (r.level == LogLevel::Warning && r.text.find("Music underrun!") != std::string::npos)
			underruns++;
	EXPECT_LE(underruns, 1u);
	const auto played = level(1500);
	EXPECT_GT(played.near, 0u);
	EXPECT_EQ(played.near, played.nonSilent) << "nothing but the tracks' sound is mixed";
}

// Music that plays to its end with no next track (a video's sound) just ends: the refills and
// buffers after it report no underrun and no missing track.
TEST_F(DiskAudioTest, MusicThatEndsWithoutANextTrackEndsQuietly)
{
	TestSupport::LogCapture capture;
	{
		auto backend = makeBackend();
		ASSERT_TRUE(backend);
		backend->setTrack(std::make_shared<TestSupport::ConstantMusicTrack>("video", 1200, 3000));
		backend->playMusic([](void *) {}, nullptr);
		std::this_thread::sleep_for(600ms);
	}
	EXPECT_EQ(level(1200).near, 6000u);
	EXPECT_FALSE(capture.contains(LogLevel::Warning, "Music underrun!"));
	EXPECT_FALSE(capture.contains(LogLevel::Warning, "Music playing but no track?"));
}

// Tracks of the music loaders played through the device: a raw stretch of a file at
// its own rate, and a 44100 Hz mono Vorbis file converted to the device's format.
TEST_F(DiskAudioTest, LoadedMusicPlaysThroughTheDevice)
{
	TestSupport::PhysfsSession physfs;
	std::vector<unsigned char> raw;
	for (int i = 0; i < 4410 * 2; i++)
	{
		raw.push_back(0xd0); // 2000 = 0x07d0
		raw.push_back(0x07);
	}
	dir.write("data/music.raw", raw);
	dir.write("data/tone.ogg", TestSupport::encodeVorbisTone(44100, 1, 8820));
	DataImpl data({(dir / "data").string()}, DataRegistry(), DataCacheSizes());
	struct Case
	{
		std::string path;
		std::unique_ptr<MusicLoaderFactory> factory;
	};
	Case cases[] = {{"rawmusic:music.raw:0:" + std::to_string(raw.size()), getRawMusicLoaderFactory()},
	                {"ogg:tone.ogg", getVorbisMusicLoaderFactory()}};
	for (auto &c : cases)
	{
		SCOPED_TRACE(c.path);
		auto track = c.factory->create(data.fs)->loadMusic(c.path);
		ASSERT_TRUE(track);
		std::filesystem::remove(outFile());
		std::promise<void> ended;
		{
			auto backend = makeBackend();
			ASSERT_TRUE(backend);
			backend->setGain(SoundBackend::Gain::Music, 0.5f);
			backend->setTrack(track);
			backend->playMusic([](void *done) { static_cast<std::promise<void> *>(done)->set_value(); }, &ended);
			ASSERT_EQ(ended.get_future().wait_for(3s), std::future_status::ready);
			std::this_thread::sleep_for(400ms);
		}
		if (c.path.starts_with("rawmusic"))
		{
			// 4410 frames of 2000 on both channels at half volume.
			auto found = level(1000);
			EXPECT_EQ(found.near, 8820u);
			EXPECT_EQ(found.nonSilent, 8820u);
		}
		else
		{
			// 0.2 s of sound at 22050 Hz on two channels, peaking near half of full scale
			// at half volume.
			int peak = 0;
			size_t nonSilent = 0;
			for (auto [value, count] : levels())
				if (value != 0)
				{
					nonSilent += count;
					peak = std::max(peak, std::abs(static_cast<int>(value)));
				}
			EXPECT_NEAR(static_cast<double>(nonSilent), 8820.0, 200.0);
			EXPECT_GT(peak, 7000);
			EXPECT_LT(peak, 9500);
		}
	}
}

TEST_F(DiskAudioTest, StopMusicWaitsForARunningRefill)
{
	auto backend = makeBackend();
	ASSERT_TRUE(backend);
	std::mutex m;
	std::condition_variable cv;
	bool entered = false, release = false;
	std::atomic<bool> callbackDone = false;
	auto track = std::make_shared<TestSupport::ConstantMusicTrack>("slow", 1, 100000);
	auto inner = track->callback;
	track->callback = [&, inner](std::shared_ptr<MusicTrack> t, unsigned max, void *buf, unsigned *ret) {
		{
			std::unique_lock<std::mutex> lock(m);
			entered = true;
			cv.notify_all();
			cv.wait(lock, [&] { return release; });
		}
		auto r = inner(t, max, buf, ret);
		callbackDone = true;
		return r;
	};
	backend->setTrack(track);
	backend->playMusic(nullptr, nullptr);
	{
		std::unique_lock<std::mutex> lock(m);
		ASSERT_TRUE(cv.wait_for(lock, 2s, [&] { return entered; }));
	}
	auto stopped = std::async(std::launch::async, [&] { backend->stopMusic(); });
	EXPECT_EQ(stopped.wait_for(100ms), std::future_status::timeout);
	{
		std::lock_guard<std::mutex> lock(m);
		release = true;
		cv.notify_all();
	}
	stopped.get();
	EXPECT_TRUE(callbackDone);
}

TEST_F(DiskAudioTest, RefillQueuedPastTheBackendIsHarmless)
{
	TestSupport::ManualTaskRunner tasks;
	auto track = std::make_shared<TestSupport::ConstantMusicTrack>("late", 5, 22050);
	{
		auto backend = makeBackend(10, tasks.runner());
		ASSERT_TRUE(backend);
		backend->setTrack(track);
		backend->playMusic(nullptr, nullptr);
		EXPECT_EQ(tasks.pending(), 1u);
	}
	// The pool gets to the refill only after the backend is gone.
	EXPECT_GE(tasks.runAll(), 1u);
	EXPECT_EQ(track->fills, 0);
}

TEST(SDLRawBackendFactoryTest, NoAudioDriverGivesNoBackend)
{
	setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
	TestSupport::LogCapture capture;
	auto backend = getSDLRawBackendFactory(TestSupport::asyncTaskRunner())->create(10);
	EXPECT_FALSE(backend);
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Failed to init SDL_AUDIO"));
	// The silent backend is what start-up falls back to.
	EXPECT_TRUE(getNullSoundBackendFactory()->create(10));
}

TEST(SDLRawBackendTest, MixVolumeFollowsTheGainProduct)
{
	EXPECT_EQ(SDLRawBackend::mixVolume(1.0f), 128);
	EXPECT_EQ(SDLRawBackend::mixVolume(0.5f * 0.5f), 32);
	EXPECT_EQ(SDLRawBackend::mixVolume(0.0f), 0);
	EXPECT_EQ(SDLRawBackend::mixVolume(3.0f), 128);
	EXPECT_EQ(SDLRawBackend::mixVolume(std::nanf("")), 0);
}

TEST(ConvertAudioTest, ConvertsToTheDeviceFormat)
{
	SDL_AudioSpec device = {};
	device.freq = 22050;
	device.format = AUDIO_S16LSB;
	device.channels = 2;

	// 8-bit mono to 16-bit stereo at the same rate: each byte becomes two 16-bit values.
	std::vector<uint8_t> data = {0x80, 0xC0, 0x40};
	ASSERT_TRUE(ConvertAudio({22050, 1, AudioFormat::SampleFormat::PCM_UINT8}, device, 3, data));
	ASSERT_EQ(data.size(), 12u);
	const int expected[] = {0, 0, 16384, 16384, -16384, -16384};
	for (int i = 0; i < 6; i++)
		EXPECT_NEAR(static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8)), expected[i], 1);

	// Already in the device format: only the filled part is kept.
	std::vector<uint8_t> same(16, 7);
	ASSERT_TRUE(ConvertAudio({22050, 2, AudioFormat::SampleFormat::PCM_SINT16}, device, 8, same));
	EXPECT_EQ(same.size(), 8u);

	// Doubling the rate grows the buffer.
	std::vector<uint8_t> slow(400, 0x80);
	ASSERT_TRUE(ConvertAudio({11025, 1, AudioFormat::SampleFormat::PCM_UINT8}, device, 400, slow));
	EXPECT_GT(slow.size(), 400u * 4u);

	TestSupport::LogCapture capture;
	std::vector<uint8_t> bad(4, 0);
	EXPECT_FALSE(ConvertAudio({22050, 1, static_cast<AudioFormat::SampleFormat>(5)}, device, 4, bad));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Unknown input sample format"));
	EXPECT_FALSE(ConvertAudio({22050, 1, AudioFormat::SampleFormat::PCM_UINT8}, device, 8, bad));
}

} // namespace Vantorel
