#include "framework/fs.h"
#include "framework/logger.h"
#include "framework/resourcestring.h"
#include "framework/morvresources/bytereader.h"
#include "framework/sampleloader_interface.h"
#include "framework/sound/wavsample.h"
#include "framework/strings.h"
#include <SDL_audio.h>
#include <SDL_error.h>
#include <SDL_rwops.h>
#include <climits>
#include <cstring>
#include <vector>

namespace Vantorel
{

namespace
{

// SDL allocates each chunk at the size it claims before reading it, so a few hostile bytes
// could ask for gigabytes: every chunk of a RIFF file must fit in the bytes there are.
// SDL also reads a file that starts at its "WAVE" identifier with no RIFF header; anything
// else it refuses by itself.
bool chunksFit(const uint8_t *data, size_t size, const UString &where)
{
	uint64_t firstChunk;
	if (size >= 12 && memcmp(data, "RIFF", 4) == 0)
		firstChunk = 12;
	else if (size >= 4 && memcmp(data, "WAVE", 4) == 0)
		firstChunk = 4;
	else
		return true;
	ByteReader reader({data, size}, firstChunk);
	std::span<const uint8_t> id;
	uint32_t length = 0;
	while (reader.readSpan(4, id) && reader.readU32(length))
	{
		// Chunks are padded to an even length; the pad of the last one may be missing.
		if (!reader.skip(length))
		{
			LogWarning("Failed to open WAV file at \"{0}\" - chunk \"{1}\" of {2} bytes runs past the end "
			           "of the file",
			           where, UString(id.begin(), id.end()), length);
			return false;
		}
		if ((length & 1) && !reader.skip(1))
			break;
	}
	return true;
}

} // namespace

std::shared_ptr<Sample> readWavSample(const uint8_t *data, size_t size, const UString &where)
{
	if (!chunksFit(data, size, where))
		return nullptr;
	if (size > static_cast<size_t>(INT32_MAX))
	{
		LogWarning("Failed to open WAV file at \"{0}\" - too large ({1} bytes)", where, size);
		return nullptr;
	}
	SDL_RWops *source = SDL_RWFromConstMem(data, static_cast<int>(size));
	if (!source)
	{
		LogWarning("Failed to open WAV file at \"{0}\" - \"{1}\"", where, SDL_GetError());
		return nullptr;
	}
	SDL_AudioSpec spec = {};
	Uint8 *buffer = nullptr;
	Uint32 length = 0;
	if (!SDL_LoadWAV_RW(source, 1, &spec, &buffer, &length))
	{
		LogWarning("Failed to open WAV file at \"{0}\" - \"{1}\"", where, SDL_GetError());
		return nullptr;
	}
	// SDL's buffer is freed on every path below.
	std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(buffer, &SDL_FreeWAV);
	if (spec.channels != 1)
	{
		LogWarning("Failed to open WAV file at \"{0}\" - only single channel samples supported",
		           where);
		return nullptr;
	}
	AudioFormat format;
	switch (spec.format)
	{
		case AUDIO_U8:
			format = {static_cast<uint32_t>(spec.freq), 1, AudioFormat::SampleFormat::PCM_UINT8};
			break;
		case AUDIO_S16LSB:
			format = {static_cast<uint32_t>(spec.freq), 1, AudioFormat::SampleFormat::PCM_SINT16};
			break;
		default:
			LogWarning("Failed to open WAV file at \"{0}\" - unsupported SDL format {1:08x}", where,
			           static_cast<unsigned>(spec.format));
			return nullptr;
	}
	auto sample = std::make_shared<Sample>();
	sample->format = format;
	sample->sampleCount = length / bytesPerSample(format.format);
	// Whole samples only: a trailing odd byte of 16-bit data is dropped.
	size_t bytes = static_cast<size_t>(sample->sampleCount) * bytesPerSample(format.format);
	sample->data.assign(buffer, buffer + bytes);
	return sample;
}

namespace
{

// The whole host file; false (logged with SDL's reason) when it cannot be read.
bool readHostFile(const UString &hostPath, std::vector<uint8_t> &bytes)
{
	SDL_RWops *file = SDL_RWFromFile(hostPath.c_str(), "rb");
	if (!file)
	{
		LogWarning("Failed to open WAV file at \"{0}\" - \"{1}\"", hostPath, SDL_GetError());
		return false;
	}
	Sint64 size = SDL_RWsize(file);
	bool ok = size >= 0 && size <= INT32_MAX;
	if (ok)
	{
		bytes.resize(static_cast<size_t>(size));
		ok = size == 0 || SDL_RWread(file, bytes.data(), 1, bytes.size()) == bytes.size();
	}
	if (!ok)
		LogWarning("Failed to open WAV file at \"{0}\" - \"{1}\"", hostPath, SDL_GetError());
	SDL_RWclose(file);
	return ok;
}

class WavSampleLoader final : public SampleLoader
{
  public:
	explicit WavSampleLoader(FileSystem &fs) : fs(fs) {}

	std::shared_ptr<Sample> loadSample(UString path) override
	{
		const ResourceString fields(path);
		if (fields.size() != 2)
		{
			LogInfo("String \"{0}\" doesn't look like a rawsample - need 2 elements (got {1})", path,
			        fields.size());
			return nullptr;
		}
		if (fields[0] != "WAV")
		{
			LogInfo("String \"{0}\" doesn't look like a wav - no WAV prefix", path);
			return nullptr;
		}
		auto file = fs.open(fields[1]);
		if (!file)
		{
			LogWarning("wav \"{0}\" failed to open file \"{1}\"", path, fields[1]);
			return nullptr;
		}
		// The file is read from the host; one inside an archive has no host file.
		const UString &hostPath = file.systemPath();
		std::vector<uint8_t> bytes;
		if (!readHostFile(hostPath, bytes))
			return nullptr;
		return readWavSample(bytes.data(), bytes.size(), hostPath);
	}

  private:
	FileSystem &fs;
};

class WavSampleLoaderFactory final : public SampleLoaderFactory
{
  public:
	std::unique_ptr<SampleLoader> create(FileSystem &fs) override
	{
		return std::make_unique<WavSampleLoader>(fs);
	}
};

} // namespace

std::unique_ptr<SampleLoaderFactory> getWavSampleLoaderFactory()
{
	return std::make_unique<WavSampleLoaderFactory>();
}

} // namespace Vantorel
