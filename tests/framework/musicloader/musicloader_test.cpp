/*
 * Loads music from path strings such as "rawmusic:file:offset:length" and "ogg:file", then pulls
 * the samples out through the track's callback and compares them with what was written. The
 * fixture writes the files and supplies the file system that a loader factory is given; the fill()
 * helper then plays the part of the audio backend, one request at a time. A track keeps its
 * position between calls and goes back to its start after it has reported End, so the order of
 * fills matters in these tests. Refused paths give a null track, while a raw track whose file
 * can't be used is still returned and ends on its first fill.
 */
#include "framework/data_internal.h"
#include "framework/musicloader/vorbis.h"
#include "framework/musicloader_interface.h"
#include "framework/sound.h"
#include "support/audio.h"
#include "support/cdimage.h"
#include "support/loaderdata.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

using MusicLoaderTest = LoaderDataTest;

// What one callback call produced: its return code and just the bytes of the frames it reported.
struct Fill
{
	MusicTrack::MusicCallbackReturn result;
	std::vector<unsigned char> bytes;
};

// One call of the track's callback with room for maxSamples frames.
Fill fill(const std::shared_ptr<MusicTrack> &track, unsigned maxSamples)
{
	unsigned frameBytes = bytesPerFrame(track->format);
	// The 16 extra bytes are a guard zone. They and the rest of the buffer start as 0xEE, so a
	// write beyond maxSamples frames shows up as a changed byte.
	std::vector<unsigned char> buffer(static_cast<size_t>(maxSamples) * frameBytes + 16, 0xEE);
	// Larger than any request made here, so a callback that forgets to set the count fails the
	// check against maxSamples.
	unsigned returned = 12345;
	auto result = track->callback(track, maxSamples, buffer.data(), &returned);
	EXPECT_LE(returned, maxSamples);
	// Nothing is written past the returned frames' room.
	for (size_t i = static_cast<size_t>(maxSamples) * frameBytes; i < buffer.size(); i++)
		EXPECT_EQ(buffer[i], 0xEE) << "byte " << i << " written past the buffer";
	buffer.resize(static_cast<size_t>(returned) * frameBytes);
	return {result, buffer};
}

// i * 31 alone would repeat every 256 bytes; mixing in i >> 8 makes neighbouring blocks differ, so
// data read from a wrong offset doesn't compare equal.
std::vector<unsigned char> pattern(size_t size)
{
	std::vector<unsigned char> bytes(size);
	for (size_t i = 0; i < size; i++)
		bytes[i] = static_cast<unsigned char>((i * 31) ^ (i >> 8));
	return bytes;
}

using Return = MusicTrack::MusicCallbackReturn;

} // namespace

TEST_F(MusicLoaderTest, RawMusicPlaysItsStretchOfTheFile)
{
	const auto file = pattern(20000);
	write("music.raw", file);
	auto loader = getRawMusicLoaderFactory()->create(makeData().fs);
	// Both strings name the same stretch: 0x100 is 256, and of 8001 bytes only 2000 whole frames
	// of 4 bytes are played, which leaves the odd byte out.
	for (const std::string path : {"rawmusic:music.raw:0x100:8000", "rawmusic:music.raw:256:8001"})
	{
		SCOPED_TRACE(path);
		auto track = loader->loadMusic(path);
		ASSERT_TRUE(track);
		EXPECT_EQ(track->format, (AudioFormat{22050, 2, AudioFormat::SampleFormat::PCM_SINT16}));
		// 2205 frames are a tenth of a second at 22050 Hz.
		EXPECT_EQ(track->requestedSampleBufferSize, 2205u);
		EXPECT_EQ(track->getName(), path);
		const std::vector<unsigned char> expected(file.begin() + 256, file.begin() + 256 + 8000);
		for (int round = 0; round < 2; round++)
		{
			// 2000 frames fit in one request: the track ends with them, then starts again.
			auto first = fill(track, 2205);
			EXPECT_EQ(first.result, Return::End);
			EXPECT_EQ(first.bytes, expected) << "round " << round;
		}
	}
}

TEST_F(MusicLoaderTest, RawMusicOfWholeBuffersEndsWithAnEmptyFill)
{
	const unsigned k = 3;
	// The length is exactly three requests of 2205 frames at 4 bytes each, 26460 bytes, so no
	// request comes up short.
	const auto file = pattern(2205 * 4 * k);
	write("music.raw", file);
	auto track = getRawMusicLoaderFactory()->create(makeData().fs)->loadMusic(
	    "rawmusic:music.raw:0:" + std::to_string(file.size()));
	ASSERT_TRUE(track);
	std::vector<unsigned char> played;
	for (unsigned i = 0; i < k; i++)
	{
		auto f = fill(track, 2205);
		// The third fill takes the last byte and still says Continue. The end is reported by the
		// following call, which finds nothing left, so a player must accept End with zero frames.
		EXPECT_EQ(f.result, Return::Continue);
		played.insert(played.end(), f.bytes.begin(), f.bytes.end());
	}
	auto last = fill(track, 2205);
	EXPECT_EQ(last.result, Return::End);
	EXPECT_TRUE(last.bytes.empty());
	EXPECT_EQ(played, file);
	// Smaller requests walk the same bytes from the start again.
	auto again = fill(track, 1000);
	EXPECT_EQ(again.result, Return::Continue);
	EXPECT_TRUE(std::equal(again.bytes.begin(), again.bytes.end(), file.begin()));
}

TEST_F(MusicLoaderTest, RawMusicStringsThatAreRefused)
{
	write("music.raw", pattern(100));
	auto loader = getRawMusicLoaderFactory()->create(makeData().fs);
	struct Case
	{
		std::string path;
		std::string message;
	};
	// The number of parts is checked before the prefix: "ogg:music.raw" is reported as an invalid
	// path string, while "RAWMUSIC:..." has its four parts and is refused for the prefix, which is
	// case-sensitive.
	const Case cases[] = {
	    {"rawmusic:music.raw:0", "Invalid raw music path string \"rawmusic:music.raw:0\""},
	    {"rawmusic:music.raw:0:4:4", "Invalid raw music path string"},
	    {"RAWMUSIC:music.raw:0:4", "Not rawmusic path: \"RAWMUSIC:music.raw:0:4\""},
	    {"rawmusic:music.raw:start:4",
	     "Raw music track \"rawmusic:music.raw:start:4\" start offset \"start\" doesn't look like a number"},
	    {"rawmusic:music.raw:0:all",
	     "Raw music track \"rawmusic:music.raw:0:all\" length \"all\" doesn't look like a number"},
	    {"ogg:music.raw", "Invalid raw music path string"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.path);
		LogCapture capture;
		EXPECT_FALSE(loader->loadMusic(c.path));
		EXPECT_TRUE(capture.contains(LogLevel::Info, c.message));
	}
}

TEST_F(MusicLoaderTest, RawMusicThatCannotPlayEndsAtOnce)
{
	write("music.raw", pattern(100));
	auto loader = getRawMusicLoaderFactory()->create(makeData().fs);
	struct Case
	{
		std::string path;
		std::string message;
	};
	// 64 + 40 = 104 exceeds the 100 bytes of the file. An offset of -16 is taken as unsigned,
	// 4294967280; adding 16 in 32 bits would give 0 and pass the size check, so the sum needs a
	// wider type.
	const Case cases[] = {
	    {"rawmusic:missing.raw:0:4", "Failed to open file \"missing.raw\""},
	    {"rawmusic:music.raw:64:40",
	     "File \"music.raw\" insufficient size for offset 64 + size 40 - returned size 100"},
	    // Offset and length near the 32-bit limit must not wrap round past the size check.
	    // (the numbers saturate at the largest signed 32-bit value).
	    {"rawmusic:music.raw:0xfffffff0:0x7ffffff0", "insufficient size for offset 2147483647"},
	    {"rawmusic:music.raw:-16:16", "insufficient size for offset 4294967280"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.path);
		LogCapture capture;
		auto track = loader->loadMusic(c.path);
		// Must be fatal, because fill() dereferences the track.
		ASSERT_TRUE(track) << "a track that failed to open is still returned";
		EXPECT_TRUE(capture.contains(LogLevel::Error, c.message));
		auto f = fill(track, 2205);
		EXPECT_EQ(f.result, Return::End);
		EXPECT_TRUE(f.bytes.empty());
		EXPECT_TRUE(capture.contains(LogLevel::Error, "Playing invalid file"));
	}
}

TEST_F(MusicLoaderTest, VorbisDecodesTheWholeStreamAndStartsAgain)
{
	// At 4096 frames a request this takes two full fills and a last one of 1808 frames, which
	// comes with End. The raw loader's empty closing fill appears only when the length is a
	// multiple of the request.
	const uint32_t frames = 10000;
	write("music/tone.ogg", encodeVorbisTone(22050, 2, frames));
	auto loader = getVorbisMusicLoaderFactory()->create(makeData().fs);
	LogCapture capture;
	auto track = loader->loadMusic("ogg:music/tone.ogg");
	ASSERT_TRUE(track);
	EXPECT_TRUE(capture.contains(LogLevel::Info, "VorbisMusic: Successfully opened \"ogg:music/tone.ogg\" - "
	                                             "channels: 2, samplerate: 22050"));
	EXPECT_EQ(track->format, (AudioFormat{22050, 2, AudioFormat::SampleFormat::PCM_SINT16}));
	EXPECT_EQ(track->requestedSampleBufferSize, 4096u);

	std::vector<unsigned char> firstPass, firstBuffer;
	for (int pass = 0; pass < 2; pass++)
	{
		std::vector<unsigned char> decoded;
		Fill f;
		do
		{
			f = fill(track, 4096);
			decoded.insert(decoded.end(), f.bytes.begin(), f.bytes.end());
			if (f.result == Return::Continue)
			{
				EXPECT_EQ(f.bytes.size(), 4096u * 4) << "a continuing fill is full";
			}
		} while (f.result == Return::Continue && decoded.size() < 1000000);
		EXPECT_EQ(decoded.size(), frames * 4) << "pass " << pass;
		if (pass == 0)
			firstPass = decoded;
		else
			EXPECT_EQ(decoded, firstPass) << "the second pass starts from the beginning";
	}
	// The tone's peaks come out near half of full scale on both channels.
	int peak = 0;
	// Two bytes make one signed 16-bit sample, low byte first. Stepping by 2 rather than by the
	// 4-byte frame visits both channels.
	for (size_t i = 0; i + 1 < firstPass.size(); i += 2)
		peak = std::max(peak, std::abs(static_cast<int16_t>(firstPass[i] | (firstPass[i + 1] << 8))));
	EXPECT_GT(peak, 14000);
	EXPECT_LT(peak, 19000);
}

TEST_F(MusicLoaderTest, VorbisFormats)
{
	struct Case
	{
		uint32_t rate;
		uint32_t channels;
		std::string message; // empty: accepted
	};
	// Each refused case breaks one rule only: the bad rates come with two channels, and three
	// channels come with an accepted rate, so the expected message can't be hidden by the other
	// check.
	const Case cases[] = {
	    {44100, 1, ""},
	    {22050, 1, ""},
	    {48000, 2, "VorbisMusic: \"ogg:f.ogg\" has unsupported sample rate \"48000\""},
	    {11025, 2, "has unsupported sample rate \"11025\""},
	    {22050, 3, "VorbisMusic: \"ogg:f.ogg\" has unsupported channel count \"3\""},
	};
	auto loader = getVorbisMusicLoaderFactory()->create(makeData().fs);
	for (const auto &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
		write("f.ogg", encodeVorbisTone(c.rate, c.channels, 3000));
		LogCapture capture;
		auto track = loader->loadMusic("ogg:f.ogg");
		if (c.message.empty())
		{
			ASSERT_TRUE(track);
			EXPECT_EQ(track->format, (AudioFormat{c.rate, c.channels, AudioFormat::SampleFormat::PCM_SINT16}));
			// 3000 frames are fewer than the 4096 asked for, so a single fill holds the whole
			// stream.
			EXPECT_EQ(fill(track, 4096).bytes.size(), 3000u * c.channels * 2);
		}
		else
		{
			EXPECT_FALSE(track);
			EXPECT_TRUE(capture.contains(LogLevel::Warning, c.message));
		}
	}
}

TEST_F(MusicLoaderTest, VorbisRefusals)
{
	write("noise.ogg", pattern(5000));
	write("empty.ogg", {});
	auto loader = getVorbisMusicLoaderFactory()->create(makeData().fs);
	struct Case
	{
		std::string path;
		LogLevel level;
		std::string message;
	};
	// Content that can't be decoded is a warning, while a missing file or a malformed path string
	// is only logged as information.
	const Case cases[] = {
	    {"ogg:noise.ogg", LogLevel::Warning, "VorbisMusic: Error -132 opening file \"ogg:noise.ogg\""},
	    {"ogg:empty.ogg", LogLevel::Warning, "VorbisMusic: Error"},
	    {"ogg:missing.ogg", LogLevel::Info, "VorbisMusic: Failed to open \"missing.ogg\""},
	    {"OGG:noise.ogg", LogLevel::Info, "VorbisFile: Not valid vorbis string \"OGG:noise.ogg\""},
	    {"ogg:noise.ogg:1", LogLevel::Info, "VorbisFile: Not valid vorbis string"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.path);
		LogCapture capture;
		EXPECT_FALSE(loader->loadMusic(c.path));
		EXPECT_TRUE(capture.contains(c.level, c.message));
	}
}

TEST(VorbisTrackTest, TruncatedStreamEndsEarlyAndOtherTracksAreRefused)
{
	const uint32_t frames = 100000;
	auto bytes = encodeVorbisTone(22050, 2, frames);
	// Cutting off the last quarter leaves the start of the stream intact, so the track opens and
	// the loss shows only during playback.
	bytes.resize(bytes.size() * 3 / 4);
	auto track = openVorbisTrack("half", std::make_unique<std::istringstream>(
	                                         std::string(bytes.begin(), bytes.end())));
	ASSERT_TRUE(track);
	size_t decoded = 0;
	// The full tone would need 25 fills (100000 / 4096, rounded up), so 100 is just a bound
	// against a track that never ends.
	for (int i = 0; i < 100; i++)
	{
		auto f = fill(track, 4096);
		decoded += f.bytes.size();
		if (f.result == Return::End)
			break;
	}
	EXPECT_GT(decoded, 0u);
	EXPECT_LT(decoded, frames * 4);

	// The Vorbis callback refuses a track of another kind.
	auto other = std::make_shared<ConstantMusicTrack>("constant", 1, 100);
	// Preset to a nonzero value to prove that the refusal itself writes the zero.
	unsigned returned = 99;
	std::vector<int16_t> buffer(4096 * 2);
	LogCapture capture;
	EXPECT_EQ(track->callback(other, 4096, buffer.data(), &returned), Return::End);
	EXPECT_EQ(returned, 0u);
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Trying to play non-vorbis music"));
}

TEST_F(MusicLoaderTest, DataLoadsMusicThroughTheRegisteredLoaders)
{
	write("music.raw", pattern(400));
	write("tone.ogg", encodeVorbisTone(22050, 2, 1000));
	makeData();
	// Replaces the fixture's data with one that uses the standard registry, so the path prefix
	// alone has to select the loader.
	data = std::make_unique<DataImpl>(std::vector<UString>{(dir / "data").string()}, DataRegistry::standard(),
	                                  DataCacheSizes());
	auto raw = data->loadMusic("rawmusic:music.raw:0:400");
	ASSERT_TRUE(raw);
	// The track's path is the complete request string, prefix and numbers included, not just the
	// file name.
	EXPECT_EQ(raw->path, "rawmusic:music.raw:0:400");
	auto ogg = data->loadMusic("ogg:tone.ogg");
	ASSERT_TRUE(ogg);
	EXPECT_EQ(ogg->path, "ogg:tone.ogg");
}

} // namespace Vantorel
