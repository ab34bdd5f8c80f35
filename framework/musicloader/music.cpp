/*
 * Plays uncompressed music from a stretch of a file described by a four-field path. The loader
 * checks the path and builds a track, whose constructor checks that the stretch lies inside the
 * file and seeks to its start. Playback then goes through the track's callback to fillData, which
 * reads on from wherever the file stands, so the file position and the frame counter have to move
 * together. A track whose setup failed is still returned, and it reports the end on its first
 * fill.
 */
#include "framework/fs.h"
#include "framework/logger.h"
#include "framework/resourcestring.h"
#include "framework/musicloader_interface.h"
#include "framework/strings.h"

namespace Vantorel
{

namespace
{

// 16-bit stereo at 22050 Hz, read straight from a stretch of a file.
class RawMusicTrack final : public MusicTrack
{
  public:
	// Two channels of two bytes each. The sample counts in this class are counts of such frames,
	// not of single channel values.
	static constexpr uint32_t BytesPerFrame = 4;

	RawMusicTrack(FileSystem &fs, UString trackName, const UString &fileName, uint32_t offset,
	              uint32_t frames);

	const UString &getName() const override { return name; }
	MusicCallbackReturn fillData(unsigned int maxSamples, void *sampleBuffer,
	                             unsigned int *returnedSamples);

  private:
	IFile file;
	// Frames already taken from the stretch. It must not exceed numSamples, because fillData
	// subtracts the two as unsigned values.
	uint32_t samplePosition = 0;
	uint32_t startOffset = 0;
	uint32_t numSamples = 0;
	// Set only as the constructor's last step; a failed read clears it for good.
	bool valid = false;
	UString name;
};

// The callback receives the base type, so it casts back to the class that owns the file.
MusicTrack::MusicCallbackReturn fillMusicData(std::shared_ptr<MusicTrack> track,
                                              unsigned int maxSamples, void *sampleBuffer,
                                              unsigned int *returnedSamples)
{
	auto rawTrack = std::dynamic_pointer_cast<RawMusicTrack>(track);
	LogAssert(rawTrack);
	return rawTrack->fillData(maxSamples, sampleBuffer, returnedSamples);
}

RawMusicTrack::RawMusicTrack(FileSystem &fs, UString trackName, const UString &fileName,
                             uint32_t offset, uint32_t frames)
    : file(fs.open(fileName)), startOffset(offset), name(std::move(trackName))
{
	format = {22050, 2, AudioFormat::SampleFormat::PCM_SINT16};
	// A tenth of a second at this rate, 2205 frames.
	requestedSampleBufferSize = 22050 / 10;
	callback = fillMusicData;
	if (!file)
	{
		LogError("Failed to open file \"{0}\"", fileName);
		return;
	}
	// 64-bit sums: an offset and length near the 32-bit limit must not wrap past the check.
	uint64_t needed = static_cast<uint64_t>(offset) + static_cast<uint64_t>(frames) * BytesPerFrame;
	if (file.size() < needed)
	{
		LogError("File \"{0}\" insufficient size for offset {1} + size {2} - returned size {3}",
		         fileName, offset, static_cast<uint64_t>(frames) * BytesPerFrame, file.size());
		return;
	}
	// Fills do not seek before reading, so the file has to stand at the start of the stretch from
	// here on.
	file.seekg(offset);
	if (!file)
	{
		LogError("Failed to seek to offset {0}", offset);
		return;
	}
	numSamples = frames;
	valid = true;
}

MusicTrack::MusicCallbackReturn RawMusicTrack::fillData(unsigned int maxSamples, void *sampleBuffer,
                                                        unsigned int *returnedSamples)
{
	*returnedSamples = 0;
	if (!valid)
	{
		LogError("Playing invalid file \"{0}\"", file.fileName());
		return MusicCallbackReturn::End;
	}
	// With 1000 frames and requests of 400, the fills give 400, 400 and 200, and the short one
	// ends the track. With 800 frames the second fill is still full and returns Continue, so a
	// third, empty fill reports the end.
	unsigned int n = std::min(numSamples - samplePosition, maxSamples);
	samplePosition += n;
	std::streamsize bytes = static_cast<std::streamsize>(n) * BytesPerFrame;
	file.read(static_cast<char *>(sampleBuffer), bytes);
	// A short read discards the whole chunk. With n at 0, a non-empty request then falls through
	// to the rewind and returns End.
	if (!file || file.gcount() != bytes)
	{
		LogError("Failed to read sample data in \"{0}\"", file.fileName());
		valid = false;
		n = 0;
	}
	*returnedSamples = n;
	if (n >= maxSamples)
		return MusicCallbackReturn::Continue;

	// At the end: rewind so the track can be played again from its start.
	file.clear();
	// Goes to the start of the stretch, not of the file. The clear has to come first, since seekg
	// does nothing on a failed stream.
	file.seekg(startOffset);
	if (!file)
		LogWarning("Could not rewind track {0}", name);
	samplePosition = 0;
	return MusicCallbackReturn::End;
}

class RawMusicLoader final : public MusicLoader
{
  public:
	explicit RawMusicLoader(FileSystem &fs) : fs(fs) {}

	std::shared_ptr<MusicTrack> loadMusic(UString path) override
	{
		const ResourceString fields(path);
		// The fields are the keyword, the file name, the start offset in bytes and the length in
		// bytes.
		if (fields.size() != 4)
		{
			LogInfo("Invalid raw music path string \"{0}\"", path);
			return nullptr;
		}
		if (fields[0] != "rawmusic")
		{
			LogInfo("Not rawmusic path: \"{0}\"", path);
			return nullptr;
		}
		if (!isInteger(fields[2]))
		{
			LogInfo("Raw music track \"{0}\" start offset \"{1}\" doesn't look like a number", path,
			        fields[2]);
			return nullptr;
		}
		if (!isInteger(fields[3]))
		{
			LogInfo("Raw music track \"{0}\" length \"{1}\" doesn't look like a number", path,
			        fields[3]);
			return nullptr;
		}
		auto offset = static_cast<uint32_t>(toInteger(fields[2]));
		auto length = static_cast<uint32_t>(toInteger(fields[3]));
		// The path gives bytes but the track counts frames. A trailing part of a frame is dropped:
		// 1003 bytes give 250 frames.
		return std::make_shared<RawMusicTrack>(fs, path, fields[1], offset,
		                                       length / RawMusicTrack::BytesPerFrame);
	}

  private:
	// Held by reference, so the file system must outlive the loader.
	FileSystem &fs;
};

class RawMusicLoaderFactory final : public MusicLoaderFactory
{
  public:
	std::unique_ptr<MusicLoader> create(FileSystem &fs) override
	{
		return std::make_unique<RawMusicLoader>(fs);
	}
};

} // namespace

// The factory class is local to this file, so other code obtains it through this function.
std::unique_ptr<MusicLoaderFactory> getRawMusicLoaderFactory()
{
	return std::make_unique<RawMusicLoaderFactory>();
}

} // namespace Vantorel
