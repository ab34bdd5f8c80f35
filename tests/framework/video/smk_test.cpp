/*
 * Writes small Smacker videos in memory, loads them through SMKVideo and compares the decoded
 * pictures, palettes and sound with what was written. Pictures and sound are popped from separate
 * queues, and popping either one decodes further frames and leaves the other kind queued. The
 * music track draws on the same sound queue, so its tests depend on how many frames were decoded
 * before. Other cases alter or cut the written bytes and expect a logged warning, with either a
 * refused load or an early end.
 */
#include "framework/image.h"
#include "framework/palette.h"
#include "framework/video/smk.h"
#include "support/logcapture.h"
#include "support/smacker_writer.h"
#include <gtest/gtest.h>

namespace Vantorel
{

using TestSupport::SmackerFrame;
using TestSupport::SmackerSpec;
using TestSupport::SmackerTrack;

namespace
{

// The rate comes first. The first two flags are both set for 16-bit stereo, the third selects
// packed sound and the last Bink sound.
const SmackerTrack raw8Mono = {22050, false, false, false, false};

// A 24 x 16 video (a 24-pixel row is stored with a wider stride) with a checker that
// moves and changes colour each frame, the palette replaced on frames 0 and 2.
SmackerSpec checkerVideo(SmackerTrack track0 = raw8Mono)
{
	return TestSupport::smackerCheckerVideo(24, 16, 3, track0);
}

// Gives null when the load is refused, so callers assert on the result before using it.
std::shared_ptr<SMKVideo> loadSpec(const SmackerSpec &spec)
{
	auto video = std::make_shared<SMKVideo>();
	if (!video->load(TestSupport::writeSmacker(spec), "test.smk"))
		return nullptr;
	return video;
}

// Copies width * height palette indices, one byte per pixel, with no padding between rows; the
// stride used in the file must not show up here.
std::vector<uint8_t> pixelsOf(const FrameImage &frame)
{
	const auto &img = *frame.image;
	return {img.data.get(), img.data.get() + static_cast<size_t>(img.size.x) * img.size.y};
}

} // namespace

TEST(SMKVideoTest, DecodesTheFramesPalettesAndSoundWritten)
{
	TestSupport::LogCapture capture;
	auto spec = checkerVideo();
	auto video = loadSpec(spec);
	ASSERT_TRUE(video);
	EXPECT_EQ(video->getFrameCount(), 3u);
	EXPECT_EQ(video->getFrameSize(), glm::ivec2(24, 16));
	EXPECT_EQ(video->getFrameTime(), 100000000u);
	EXPECT_EQ(video->getAudioFormat(), (AudioFormat{22050, 1, AudioFormat::SampleFormat::PCM_UINT8}));

	// Points at the palette last written. Frame 1 brings none, so its colours must still equal
	// those of frame 0; frame 0 always sets the pointer before it is read.
	const std::array<uint8_t, 768> *palette = nullptr;
	for (int f = 0; f < 3; f++)
	{
		auto image = video->popImage();
		ASSERT_TRUE(image) << "frame " << f;
		EXPECT_EQ(image->frame, f);
		EXPECT_EQ(pixelsOf(*image), TestSupport::expandSmackerBlocks(spec, spec.frames[f])) << "frame " << f;
		if (spec.frames[f].palette)
			palette = &*spec.frames[f].palette;
		ASSERT_TRUE(image->palette);
		for (unsigned i = 0; i < 256; i++)
		{
			const Colour &c = image->palette->getColour(i);
			// The palette is written as three components per entry in Smacker's coarser scale, so
			// each is expanded to 8 bits before comparing.
			ASSERT_EQ(c.r, TestSupport::expandSmackerComponent((*palette)[3 * i])) << f << ":" << i;
			ASSERT_EQ(c.g, TestSupport::expandSmackerComponent((*palette)[3 * i + 1])) << f << ":" << i;
			ASSERT_EQ(c.b, TestSupport::expandSmackerComponent((*palette)[3 * i + 2])) << f << ":" << i;
			ASSERT_EQ(c.a, 255);
		}
	}
	// The last frame has been decoded; the images are drained.
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Last frame 2"));
	EXPECT_FALSE(video->popImage());

	// The sound frames stayed queued for the other side.
	for (int f = 0; f < 3; f++)
	{
		// No sound was popped while the pictures were drained, so all three frames must still be
		// here, in order.
		auto audio = video->popAudio();
		ASSERT_TRUE(audio);
		EXPECT_EQ(audio->frame, f);
		EXPECT_EQ(audio->samples, *spec.frames[f].audio[0]);
		EXPECT_EQ(audio->sample_count, spec.frames[f].audio[0]->size());
	}
	EXPECT_FALSE(video->popAudio());
}

TEST(SMKVideoTest, SoundFormatsDecodeToTheirBytes)
{
	struct Case
	{
		const char *name;
		SmackerTrack track;
		AudioFormat format;
	};
	const Case cases[] = {
	    {"raw 8-bit mono", {22050, false, false, false, false}, {22050, 1, AudioFormat::SampleFormat::PCM_UINT8}},
	    {"packed 8-bit mono", {22050, false, false, true, false}, {22050, 1, AudioFormat::SampleFormat::PCM_UINT8}},
	    {"packed 16-bit stereo", {44100, true, true, true, false}, {44100, 2, AudioFormat::SampleFormat::PCM_SINT16}},
	    {"raw 16-bit stereo", {11025, true, true, false, false}, {11025, 2, AudioFormat::SampleFormat::PCM_SINT16}},
	};
	for (const auto &c : cases)
	{
		auto spec = checkerVideo(c.track);
		auto video = loadSpec(spec);
		ASSERT_TRUE(video) << c.name;
		EXPECT_EQ(video->getAudioFormat(), c.format) << c.name;
		// The samples vector holds bytes while sample_count counts one sample for all channels
		// together, so 16-bit stereo divides the byte size by 4.
		unsigned frameBytes = bytesPerFrame(c.format);
		for (int f = 0; f < 3; f++)
		{
			// No picture is popped in this test, so asking for sound has to drive the decoding by
			// itself.
			auto audio = video->popAudio();
			ASSERT_TRUE(audio) << c.name << " frame " << f;
			EXPECT_EQ(audio->samples, *spec.frames[f].audio[0]) << c.name << " frame " << f;
			EXPECT_EQ(audio->sample_count, spec.frames[f].audio[0]->size() / frameBytes) << c.name;
			EXPECT_EQ(audio->format, c.format);
		}
		EXPECT_FALSE(video->popAudio()) << c.name;
	}
}

TEST(SMKVideoTest, FrameTimeFromTheHeaderRate)
{
	struct Case
	{
		int32_t rate;
		uint64_t nanoseconds;
	};
	// The sign selects the unit. For -6667 the frame lasts 6667 * 10 us = 66.67 ms, which is
	// 66,670,000 ns.
	const Case cases[] = {
	    {100, 100000000u},   // ms per frame
	    {-10000, 100000000u}, // units of 10 us
	    {-6667, 66670000u},
	    {0, 100000000u},     // the default of 10 frames a second
	    {3000, 3000000000u}, // more than 32 bits of nanoseconds
	};
	for (const auto &c : cases)
	{
		auto spec = checkerVideo();
		spec.frameRate = c.rate;
		auto video = loadSpec(spec);
		ASSERT_TRUE(video) << c.rate;
		EXPECT_EQ(video->getFrameTime(), c.nanoseconds) << c.rate;
	}
}

TEST(SMKVideoTest, FramesWithoutSoundAreEmptyAudioFrames)
{
	auto spec = checkerVideo();
	spec.frames[1].audio[0].reset();
	auto video = loadSpec(spec);
	ASSERT_TRUE(video);
	std::vector<size_t> sizes;
	// A frame without sound is still a non-null object, so this loop runs on past frame 1 and ends
	// only when the video does.
	while (auto audio = video->popAudio())
		sizes.push_back(audio->samples.size());
	// At 22050 Hz and 10 frames a second a full frame holds 2205 one-byte samples; the last frame
	// was written with 100.
	EXPECT_EQ(sizes, (std::vector<size_t>{2205, 0, 100}));
	// Every picture still decodes.
	int images = 0;
	while (video->popImage())
		images++;
	EXPECT_EQ(images, 3);
}

TEST(SMKVideoTest, BinkSoundPlaysTheVideoSilently)
{
	TestSupport::LogCapture capture;
	auto spec = checkerVideo({22050, false, false, false, true});
	auto video = loadSpec(spec);
	ASSERT_TRUE(video);
	// An unsupported codec costs the video its sound, not its pictures: the load succeeds and only
	// warns.
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Error enabling audio track 0 for \"test.smk\""));
	int images = 0;
	while (video->popImage())
		images++;
	EXPECT_EQ(images, 3);
	auto audio = video->popAudio();
	ASSERT_TRUE(audio);
	// The audio side still receives frames, each with nothing to play.
	EXPECT_EQ(audio->sample_count, 0u);
}

TEST(SMKVideoTest, BadFilesAreRefused)
{
	auto good = TestSupport::writeSmacker(checkerVideo());
	struct Case
	{
		const char *name;
		std::vector<uint8_t> bytes;
		const char *message;
	};
	std::vector<Case> cases;
	auto onlyTrack1 = checkerVideo();
	// Track 0 is copied before it is cleared, and each frame's sound is swapped along with it, so
	// the file stays consistent. Bit 1 alone is then set in the mask, which is the 02 of the
	// message.
	onlyTrack1.tracks[1] = onlyTrack1.tracks[0];
	onlyTrack1.tracks[0] = {};
	for (auto &frame : onlyTrack1.frames)
		std::swap(frame.audio[0], frame.audio[1]);
	cases.push_back({"audio only in track 1", TestSupport::writeSmacker(onlyTrack1),
	                 "Unsupported audio track mask 02 for \"test.smk\""});
	auto badMagic = good;
	// Smacker signatures end in 2 or 4, so this one matches neither.
	badMagic[3] = '3';
	cases.push_back({"bad magic", badMagic, "Failed to read SMK file \"test.smk\""});
	// The fixed Smacker header takes 104 bytes: 60 bytes stop inside it, while the 110 of the next
	// case stop 6 bytes into the tables behind it.
	cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 60),
	                 "Failed to read SMK file \"test.smk\""});
	cases.push_back({"tables cut", std::vector<uint8_t>(good.begin(), good.begin() + 110),
	                 "Failed to read SMK file \"test.smk\""});
	cases.push_back({"empty", {}, "Failed to read SMK file \"test.smk\""});
	auto wide = good;
	// The width is a little-endian field in bytes 4 to 7, so this sets its top byte.
	wide[7] = 0x40; // width 2^30
	cases.push_back({"absurd width", wide, "Failed to read SMK file \"test.smk\""});
	auto frames = good;
	// This is the top byte of the frame count, stored in bytes 12 to 15.
	frames[15] = 0x7f; // 2^31 frames
	cases.push_back({"absurd frame count", frames, "Failed to read SMK file \"test.smk\""});
	auto zeroHeight = good;
	// The height of 16 fits in the low byte of its field, so clearing that byte alone makes it 0.
	zeroHeight[8] = 0;
	cases.push_back({"zero height", zeroHeight, "Failed to read SMK file \"test.smk\""});

	for (const auto &c : cases)
	{
		// A fresh capture for each case keeps an earlier case's identical message from satisfying
		// this one.
		TestSupport::LogCapture capture;
		auto video = std::make_shared<SMKVideo>();
		EXPECT_FALSE(video->load(c.bytes, "test.smk")) << c.name;
		EXPECT_TRUE(capture.contains(LogLevel::Warning, c.message)) << c.name;
	}
}

TEST(SMKVideoTest, TruncatedFramesEndTheVideoEarly)
{
	auto good = TestSupport::writeSmacker(checkerVideo());
	// Cut inside the second and inside the last frame.
	for (size_t cut : {good.size() - 700, good.size() - 10})
	{
		TestSupport::LogCapture capture;
		auto video = std::make_shared<SMKVideo>();
		// The header and tables are intact in both cuts, so loading succeeds and the damage shows
		// only when a frame is decoded.
		ASSERT_TRUE(video->load(std::vector<uint8_t>(good.begin(), good.begin() + cut), "cut.smk"));
		int images = 0;
		while (video->popImage())
			images++;
		EXPECT_LT(images, 3) << cut;
		EXPECT_TRUE(capture.contains(LogLevel::Warning, "Error decoding frame")) << cut;
		// Pops stop at the first null, and a fourth success would mean more sound frames than the
		// video has.
		EXPECT_FALSE(video->popAudio() && video->popAudio() && video->popAudio() && video->popAudio());
	}
}

TEST(SMKMusicTrackTest, StreamsTheSoundAcrossFrames)
{
	auto spec = checkerVideo();
	auto video = loadSpec(spec);
	ASSERT_TRUE(video);
	auto track = video->getMusicTrack();
	ASSERT_TRUE(track);
	// Repeated calls must return the same track, since a second one would compete for the same
	// sound queue.
	EXPECT_EQ(video->getMusicTrack(), track);
	EXPECT_EQ(track->getName(), "test.smk");
	EXPECT_EQ(track->requestedSampleBufferSize, 2205u);
	EXPECT_EQ(track->format, video->getAudioFormat());

	std::vector<uint8_t> expected;
	for (const auto &frame : spec.frames)
		expected.insert(expected.end(), frame.audio[0]->begin(), frame.audio[0]->end());
	std::vector<uint8_t> played;
	// Smaller than a frame's 2205 samples, so the callback has to keep its place inside a frame
	// and carry on into the next one.
	std::vector<uint8_t> buffer(1000);
	MusicTrack::MusicCallbackReturn result;
	do
	{
		unsigned returned = 0;
		// The request and the returned count are in samples; with 8-bit mono that equals bytes,
		// which is why the copy below can use the count directly.
		result = track->callback(track, 1000, buffer.data(), &returned);
		ASSERT_LE(returned, 1000u);
		played.insert(played.end(), buffer.begin(), buffer.begin() + returned);
	} while (result == MusicTrack::MusicCallbackReturn::Continue);
	EXPECT_EQ(played, expected);

	TestSupport::LogCapture capture;
	// Starts non-zero to show that the callback writes the 0 itself.
	unsigned returned = 7;
	EXPECT_EQ(track->callback(track, 1000, buffer.data(), &returned), MusicTrack::MusicCallbackReturn::End);
	EXPECT_EQ(returned, 0u);
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Playing beyond end of video"));
}

TEST(SMKMusicTrackTest, StopEndsTheSoundAfterTheQueuedFrames)
{
	auto spec = checkerVideo();
	auto video = loadSpec(spec);
	ASSERT_TRUE(video);
	// The first picture decodes frame 0, whose sound the track takes.
	ASSERT_TRUE(video->popImage());
	auto track = video->getMusicTrack();
	ASSERT_TRUE(video->popImage()); // frame 1: its sound is queued
	// Frame 2 has not been decoded yet, and after the stop it must not be, even though pictures
	// are still asked for.
	video->stop();
	EXPECT_FALSE(video->popImage());
	std::vector<uint8_t> buffer(4 * 2205);
	size_t total = 0;
	MusicTrack::MusicCallbackReturn result;
	do
	{
		unsigned returned = 0;
		result = track->callback(track, 2205, buffer.data(), &returned);
		total += returned;
	} while (result == MusicTrack::MusicCallbackReturn::Continue);
	// Frames 0 and 1 give 4410 samples; the 100 samples of frame 2 must be absent.
	EXPECT_EQ(total, 2u * 2205u);
}

} // namespace Vantorel
