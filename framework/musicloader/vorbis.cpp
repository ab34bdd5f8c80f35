/*
 * Plays Ogg Vorbis music from an input stream through libvorbisfile. Three callbacks let the
 * library read, seek and tell on the stream, which the track owns together with the decoder state.
 * openVorbisTrack builds a track and opens it, giving null if that fails; the loader calls it for
 * paths of the "ogg" kind. Afterwards the player's callback decodes until the buffer is full or
 * the music ends, and at the end it rewinds so that the track can be played again.
 */
#include "framework/musicloader/vorbis.h"
#include "framework/fs.h"
#include "framework/logger.h"
#include "framework/resourcestring.h"
#include "framework/musicloader_interface.h"
#include "framework/strings.h"
#include <cstdio>
#include <vorbis/vorbisfile.h>

namespace Vantorel
{

namespace
{

// Follows the contract of fread: the result counts whole items, and 0 tells the library that the
// data has ended.
size_t readStream(void *ptr, size_t size, size_t count, void *source)
{
	auto &stream = *static_cast<std::istream *>(source);
	if (size == 0 || count == 0)
		return 0;
	stream.read(static_cast<char *>(ptr), static_cast<std::streamsize>(size * count));
	// gcount is in bytes, hence the division; the check above keeps `size` from being zero here.
	// With items of 1 byte, a request for 4096 with 100 left returns 100.
	return static_cast<size_t>(stream.gcount()) / size;
}

// Returns 0 or -1 as fseek does.
int seekStream(void *source, ogg_int64_t offset, int whence)
{
	auto &stream = *static_cast<std::istream *>(source);
	// Reading up to the end leaves the stream failed, and seekg would then do nothing, so the
	// library could not get back from the end.
	stream.clear();
	switch (whence)
	{
		case SEEK_SET:
			stream.seekg(offset, std::ios::beg);
			break;
		case SEEK_CUR:
			stream.seekg(offset, std::ios::cur);
			break;
		case SEEK_END:
			stream.seekg(offset, std::ios::end);
			break;
		default:
			return -1;
	}
	return stream.good() ? 0 : -1;
}

long tellStream(void *source)
{
	auto &stream = *static_cast<std::istream *>(source);
	// A read that ran into the end leaves the stream failed, which tellg would report as -1.
	stream.clear();
	return static_cast<long>(stream.tellg());
}

class VorbisMusicTrack final : public MusicTrack
{
  public:
	VorbisMusicTrack(UString trackName, std::unique_ptr<std::istream> source)
	    : name(std::move(trackName)), file(std::move(source))
	{
		requestedSampleBufferSize = 4096;
		callback = fillMusicData;
	}
	~VorbisMusicTrack() override
	{
		// The destructor body runs before the members are destroyed, so the stream still exists
		// while the library releases its state. Without a successful open there is nothing to
		// release.
		if (valid)
			ov_clear(&vorbisFile);
	}

	const UString &getName() const override { return name; }
	// Opens the decoder and reads the stream's format; false (logged) when it cannot play.
	bool open();

	static MusicCallbackReturn fillMusicData(std::shared_ptr<MusicTrack> track,
	                                         unsigned int maxSamples, void *sampleBuffer,
	                                         unsigned int *returnedSamples);

  private:
	UString name;
	std::unique_ptr<std::istream> file;
	// Keeps a raw pointer to the stream in `file`, so that stream must not be replaced or freed
	// while the decoder is open.
	OggVorbis_File vorbisFile = {};
	// Means that the decoder is open and needs ov_clear, not that the format was accepted.
	bool valid = false;
	int currentSection = 0;
};

bool VorbisMusicTrack::open()
{
	// The close callback is null because the unique_ptr owns the stream; the library must not
	// close it.
	ov_callbacks callbacks = {readStream, seekStream, nullptr, tellStream};
	int ret = ov_open_callbacks(file.get(), &vorbisFile, nullptr, 0, callbacks);
	if (ret < 0)
	{
		LogWarning("VorbisMusic: Error {0} opening file \"{1}\"", ret, name);
		return false;
	}
	// Set before the format checks, so that a stream refused below still has its decoder released
	// by the destructor.
	valid = true;
	// -1 asks for the section of the stream that is current.
	vorbis_info *info = ov_info(&vorbisFile, -1);
	if (!info)
	{
		LogWarning("VorbisMusic: Failed to read info for \"{0}\"", name);
		return false;
	}
	if (info->rate != 22050 && info->rate != 44100)
	{
		LogWarning("VorbisMusic: \"{0}\" has unsupported sample rate \"{1}\"", name, info->rate);
		return false;
	}
	if (info->channels != 1 && info->channels != 2)
	{
		LogWarning("VorbisMusic: \"{0}\" has unsupported channel count \"{1}\"", name,
		           info->channels);
		return false;
	}
	LogInfo("VorbisMusic: Successfully opened \"{0}\" - channels: {1}, samplerate: {2}", name,
	        info->channels, info->rate);
	// The sample format must agree with the word size and sign passed to ov_read in fillMusicData.
	format = {static_cast<uint32_t>(info->rate), static_cast<uint32_t>(info->channels),
	          AudioFormat::SampleFormat::PCM_SINT16};
	return true;
}

MusicTrack::MusicCallbackReturn VorbisMusicTrack::fillMusicData(std::shared_ptr<MusicTrack> track,
                                                                unsigned int maxSamples,
                                                                void *sampleBuffer,
                                                                unsigned int *returnedSamples)
{
	*returnedSamples = 0;
	auto self = std::dynamic_pointer_cast<VorbisMusicTrack>(track);
	if (!self)
	{
		LogError("Trying to play non-vorbis music");
		return MusicCallbackReturn::End;
	}
	if (!self->valid)
	{
		LogError("VorbisMusic: Trying to play non-valid track");
		return MusicCallbackReturn::End;
	}
	// Two bytes per channel, so maxSamples counts frames: 4096 of them in stereo need 16384 bytes.
	size_t frameBytes = static_cast<size_t>(self->format.channels) * 2;
	size_t buffer_bytes = static_cast<size_t>(maxSamples) * frameBytes;
	size_t read_bytes = 0;
	auto *out = static_cast<char *>(sampleBuffer);
	while (true)
	{
		size_t left = buffer_bytes - read_bytes;
		// ov_read takes its length as an int, so a larger remainder is capped and the loop fetches
		// the rest.
		int request = static_cast<int>(std::min<size_t>(left, 1 << 30));
		// The last numbers ask for little-endian, 16-bit, signed output. One call may return far
		// less than requested, which is why this sits in a loop.
		long ret = ov_read(&self->vorbisFile, out + read_bytes, request, 0, 2, 1,
		                   &self->currentSection);
		if (ret < 0)
		{
			LogError("VorbisMusic: Error {0} decoding music", ret);
			return MusicCallbackReturn::End;
		}
		// What was decoded before the end is still handed out: 6000 bytes of stereo are reported
		// as 1500 samples.
		if (ret == 0)
		{
			// End of the stream: the next fill starts again from the beginning.
			ov_raw_seek(&self->vorbisFile, 0);
			self->currentSection = 0;
			*returnedSamples = static_cast<unsigned int>(read_bytes / frameBytes);
			return MusicCallbackReturn::End;
		}
		read_bytes += static_cast<size_t>(ret);
		LogAssert(read_bytes <= buffer_bytes);
		// Music that ends exactly with the buffer also returns Continue; the next fill then finds
		// the end and returns no samples.
		if (read_bytes == buffer_bytes)
		{
			*returnedSamples = static_cast<unsigned int>(read_bytes / frameBytes);
			return MusicCallbackReturn::Continue;
		}
	}
}

class VorbisMusicLoader final : public MusicLoader
{
  public:
	explicit VorbisMusicLoader(FileSystem &fs) : fs(fs) {}

	std::shared_ptr<MusicTrack> loadMusic(UString path) override
	{
		const ResourceString fields(path);
		// The count is tested first, so the keyword is looked at only when there are two fields.
		if (fields.size() != 2 || fields[0] != "ogg")
		{
			LogInfo("VorbisFile: Not valid vorbis string \"{0}\"", path);
			return nullptr;
		}
		auto file = fs.open(fields[1]);
		if (!file)
		{
			LogInfo("VorbisMusic: Failed to open \"{0}\"", fields[1]);
			return nullptr;
		}
		// The file moves to the heap so that the track can own it as a plain stream. The track's
		// name is the full path string, not just the file name.
		return openVorbisTrack(path, std::make_unique<IFile>(std::move(file)));
	}

  private:
	// Must outlive the loader, which only refers to it.
	FileSystem &fs;
};

class VorbisMusicLoaderFactory final : public MusicLoaderFactory
{
  public:
	std::unique_ptr<MusicLoader> create(FileSystem &fs) override
	{
		return std::make_unique<VorbisMusicLoader>(fs);
	}
};

} // namespace

std::shared_ptr<MusicTrack> openVorbisTrack(const UString &name, std::unique_ptr<std::istream> stream)
{
	// The callbacks dereference the stream without a check, so a null one has to stop here.
	if (!stream)
		return nullptr;
	auto track = std::make_shared<VorbisMusicTrack>(name, std::move(stream));
	// On failure the only reference goes away, and the destructor releases the decoder, if it was
	// opened, and then the stream.
	if (!track->open())
		return nullptr;
	return track;
}

std::unique_ptr<MusicLoaderFactory> getVorbisMusicLoaderFactory()
{
	return std::make_unique<VorbisMusicLoaderFactory>();
}

} // namespace Vantorel
