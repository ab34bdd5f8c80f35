/*
 * Checks how sample strings become samples: "RAWSOUND:file:rate" for headerless bytes and
 * "WAV:file" for wave files. Most tests write files into a temporary data directory, create one
 * loader on its file system and compare format, sample count and bytes. The refusal tests feed a
 * table of bad strings through one helper, which demands no sample and a single loader log line
 * for each. The last test goes through DataImpl and its registered loaders instead of a single
 * factory.
 */
#include "framework/data_internal.h"
#include "framework/sampleloader_interface.h"
#include "framework/sound.h"
#include "support/audio.h"
#include "support/cdimage.h"
#include "support/loaderdata.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <span>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

using SampleLoaderTest = LoaderDataTest;

// Log lines of the loaders themselves (the file system logs its own failures too).
size_t loaderRecords(const LogCapture &capture)
{
	// A missing file can be logged by the file system as well as by the loader, and counting both
	// would break the one-line rule in expectRefusals().
	size_t n = 0;
	for (const auto &record : capture.records())
		if (record.prefix.find("FileSystem") == std::string::npos)
			n++;
	return n;
}

// A sample string the loader refuses, and the one log line it gives for it.
struct RefusalCase
{
	std::string path;
	LogLevel level;
	// A fragment of the line is enough, so some cases give only the part that tells them apart.
	std::string message;
};

void expectRefusals(SampleLoader &loader, std::span<const RefusalCase> cases)
{
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.path);
		// A new capture for each case keeps the lines of earlier cases out of the count.
		LogCapture capture;
		EXPECT_FALSE(loader.loadSample(c.path));
		EXPECT_TRUE(capture.contains(c.level, c.message));
		EXPECT_EQ(loaderRecords(capture), 1u);
	}
}

// Values wrap at 256, so byte 37 is 259 - 256 = 3. Neighbouring bytes differ, which makes a
// shifted or truncated copy show up in a comparison.
std::vector<unsigned char> ramp(size_t size)
{
	std::vector<unsigned char> bytes(size);
	for (size_t i = 0; i < size; i++)
		bytes[i] = static_cast<unsigned char>(i * 7);
	return bytes;
}

} // namespace

TEST_F(SampleLoaderTest, RawSoundIsEightBitMonoAtItsRate)
{
	const auto bytes = ramp(1234);
	write("ordaxis3/rawsound/extra/textbeep.raw", bytes);
	auto loader = getRawSampleLoaderFactory()->create(makeData().fs);
	struct Case
	{
		std::string path;
		uint32_t rate;
	};
	// The rate may be written in hexadecimal: 0x5622 is 22050. The same file is read at each rate,
	// and only the format changes, never the bytes.
	for (const Case &c : {Case{"RAWSOUND:ordaxis3/rawsound/extra/textbeep.raw:22050", 22050},
	                      Case{"RAWSOUND:ordaxis3/rawsound/extra/textbeep.raw:11025", 11025},
	                      Case{"RAWSOUND:ordaxis3/rawsound/extra/textbeep.raw:0x5622", 22050}})
	{
		SCOPED_TRACE(c.path);
		auto sample = loader->loadSample(c.path);
		ASSERT_TRUE(sample);
		EXPECT_EQ(sample->format, (AudioFormat{c.rate, 1, AudioFormat::SampleFormat::PCM_UINT8}));
		// One byte is one sample in 8-bit mono, so 1234 bytes give 1234 samples.
		EXPECT_EQ(sample->sampleCount, bytes.size());
		EXPECT_EQ(sample->data, bytes);
	}
}

TEST_F(SampleLoaderTest, RawSoundRefusals)
{
	// The file exists, so the cases that name it fail because of their string and not because of
	// the open.
	write("beep.raw", ramp(10));
	auto loader = getRawSampleLoaderFactory()->create(makeData().fs);
	// A string of the wrong form is only Info, while a well-formed one that can't be loaded is a
	// Warning. "fast" reads as rate 0. "WAV:beep.raw" is refused for its two elements, which shows
	// that the count is checked before the prefix, and the lower-case case shows that the prefix
	// must match exactly.
	const RefusalCase cases[] = {
	    {"RAWSOUND:beep.raw:44100", LogLevel::Warning,
	     "Rawsound \"RAWSOUND:beep.raw:44100\" has invalid sample rate of 44100"},
	    {"RAWSOUND:beep.raw:fast", LogLevel::Warning, "has invalid sample rate of 0"},
	    {"RAWSOUND:beep.raw", LogLevel::Info,
	     "String \"RAWSOUND:beep.raw\" doesn't look like a rawsample - need 3 elements (got 2)"},
	    {"RAWSOUND:beep.raw:22050:1", LogLevel::Info, "need 3 elements (got 4)"},
	    {"rawsound:beep.raw:22050", LogLevel::Info,
	     "String \"rawsound:beep.raw:22050\" doesn't look like a rawsample - no RAWSOUND prefix"},
	    {"RAWSOUND:missing.raw:22050", LogLevel::Warning,
	     "Rawsound \"RAWSOUND:missing.raw:22050\" failed to open file \"missing.raw\""},
	    {"WAV:beep.raw", LogLevel::Info, "need 3 elements (got 2)"},
	};
	expectRefusals(*loader, cases);
}

TEST_F(SampleLoaderTest, WavGivesMonoEightAndSixteenBitSamples)
{
	const std::vector<unsigned char> eight = {0, 64, 128, 192, 255};
	// Little-endian pairs: 0x8000 is -32768, 0x7fff is 32767 and 0x1234 is 4660, so both ends of
	// the range are covered.
	const std::vector<unsigned char> sixteen = {0x00, 0x80, 0xff, 0x7f, 0x34, 0x12};
	write("sound/eight.wav", makeWav(1, 8, 11025, eight));
	write("sound/sixteen.wav", makeWav(1, 16, 22050, sixteen));
	auto loader = getWavSampleLoaderFactory()->create(makeData().fs);

	auto sample = loader->loadSample("WAV:sound/eight.wav");
	ASSERT_TRUE(sample);
	EXPECT_EQ(sample->format, (AudioFormat{11025, 1, AudioFormat::SampleFormat::PCM_UINT8}));
	EXPECT_EQ(sample->sampleCount, 5u);
	EXPECT_EQ(sample->data, eight);

	sample = loader->loadSample("WAV:sound/sixteen.wav");
	ASSERT_TRUE(sample);
	EXPECT_EQ(sample->format, (AudioFormat{22050, 1, AudioFormat::SampleFormat::PCM_SINT16}));
	// The count is in samples and not in bytes: six bytes of 16-bit mono are three samples.
	EXPECT_EQ(sample->sampleCount, 3u);
	EXPECT_EQ(sample->data, sixteen);
}

TEST_F(SampleLoaderTest, WavRefusals)
{
	write("stereo.wav", makeWav(2, 16, 22050, std::vector<unsigned char>(16, 1)));
	// SDL's format code carries the bit size in its low byte, so 32-bit samples appear as 0x20 in
	// the 00008020 expected below.
	write("wide.wav", makeWav(1, 32, 22050, std::vector<unsigned char>(16, 1)));
	// These bytes start 0, 7, 14, 21 and so carry no RIFF tag. The text after the path is left
	// open in the expected message.
	write("noise.wav", ramp(100));
	// A data chunk that claims 4 GB (SDL would allocate it before reading).
	auto huge = makeWav(1, 16, 22050, {1, 2, 3, 4});
	// Bytes 40 to 43 hold the length of the data chunk, just before the samples. All four at 0xff
	// make 4294967295, although only four bytes follow.
	huge[40] = huge[41] = huge[42] = huge[43] = 0xff;
	write("huge.wav", huge);
	// The same without its RIFF header, which SDL also reads.
	write("bare.wav", std::vector<unsigned char>(huge.begin() + 8, huge.end()));
	auto loader = getWavSampleLoaderFactory()->create(makeData().fs);
	// The warnings name the file by its host path, which depends on the temporary directory and
	// has to be put together at run time.
	const auto host = (dir / "data").string();
	const RefusalCase cases[] = {
	    {"WAV:stereo.wav", LogLevel::Warning,
	     "Failed to open WAV file at \"" + host + "/stereo.wav\" - only single channel samples supported"},
	    {"WAV:wide.wav", LogLevel::Warning,
	     "Failed to open WAV file at \"" + host + "/wide.wav\" - unsupported SDL format 00008020"},
	    {"WAV:noise.wav", LogLevel::Warning, "Failed to open WAV file at \"" + host + "/noise.wav\" - \""},
	    {"WAV:huge.wav", LogLevel::Warning,
	     "Failed to open WAV file at \"" + host + "/huge.wav\" - chunk \"data\" of 4294967295 bytes runs past the end"},
	    {"WAV:bare.wav", LogLevel::Warning, "/bare.wav\" - chunk \"data\" of 4294967295 bytes runs past the end"},
	    {"WAV:missing.wav", LogLevel::Warning, "wav \"WAV:missing.wav\" failed to open file \"missing.wav\""},
	    {"wav:stereo.wav", LogLevel::Info, "String \"wav:stereo.wav\" doesn't look like a wav - no WAV prefix"},
	    {"RAWSOUND:stereo.wav:22050", LogLevel::Info,
	     "String \"RAWSOUND:stereo.wav:22050\" doesn't look like a rawsample - need 2 elements (got 3)"},
	};
	expectRefusals(*loader, cases);
}

TEST_F(SampleLoaderTest, WavInsideACdImageHasNoHostFile)
{
	auto wav = makeWav(1, 8, 22050, {1, 2, 3});
	auto iso = buildIsoImage(isoEntriesFor({{"sound/beep.wav", Bytes(wav.begin(), wav.end())}}));
	auto cue = writeCdImage(dir.path(), "cd.bin", iso.bytes, CueTrackMode::Mode1_2048);
	// Nothing is written to the data directory in this test, so it has to be created by hand.
	std::filesystem::create_directories(dir / "data");
	auto loader = getWavSampleLoaderFactory()->create(makeData({cue.string()}).fs);
	// A file that could not be found would be refused as well. Opening it first shows that the
	// refusal below has to do with where the file lies.
	ASSERT_TRUE(data->fs.open("sound/beep.wav")) << "the image is mounted";
	LogCapture capture;
	EXPECT_FALSE(loader->loadSample("WAV:sound/beep.wav"));
	// The path in the warning is that of the cue sheet, as the wave file has no path of its own on
	// the host.
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Failed to open WAV file at \"" + cue.string()));
}

TEST_F(SampleLoaderTest, DataLoadsSamplesThroughTheRegisteredLoaders)
{
	write("beep.raw", ramp(3));
	write("beep.wav", makeWav(1, 8, 22050, {1, 2}));
	// The files are already in place when the data is built, and the standard registry supplies
	// the loaders for both kinds of string.
	data = std::make_unique<DataImpl>(std::vector<UString>{(dir / "data").string()},
	                                  DataRegistry::standard(), DataCacheSizes());
	auto raw = data->loadSample("RAWSOUND:beep.raw:22050");
	ASSERT_TRUE(raw);
	// The two files differ in length, three samples against two, so a mix-up between them would
	// show.
	EXPECT_EQ(raw->sampleCount, 3u);
	auto wav = data->loadSample("WAV:beep.wav");
	ASSERT_TRUE(wav);
	EXPECT_EQ(wav->sampleCount, 2u);
	// The sample keeps the whole string it was asked for, prefix included, and not just the file
	// name.
	EXPECT_EQ(wav->path, "WAV:beep.wav");
}

} // namespace Vantorel
