#include "framework/data.h"
#include "framework/logger.h"
#include "framework/sampleloader_interface.h"
#include "framework/sound/wavsample.h"
#include "framework/strings.h"
#include <SDL_audio.h>
#include <SDL_error.h>

namespace Vantorel
{

std::shared_ptr<Sample> readWavSample(SDL_RWops *source, const UString &where)
{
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

class WavSampleLoader final : public SampleLoader
{
  public:
	explicit WavSampleLoader(Data &data) : data(data) {}

	std::shared_ptr<Sample> loadSample(UString path) override
	{
		auto fields = split(path, ":");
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
		auto file = data.fs.open(fields[1]);
		if (!file)
		{
			LogWarning("wav \"{0}\" failed to open file \"{1}\"", path, fields[1]);
			return nullptr;
		}
		// SDL reads the file from the host; one inside an archive has no host file.
		const UString &hostPath = file.systemPath();
		return readWavSample(SDL_RWFromFile(hostPath.c_str(), "rb"), hostPath);
	}

  private:
	Data &data;
};

class WavSampleLoaderFactory final : public SampleLoaderFactory
{
  public:
	std::unique_ptr<SampleLoader> create(Data &data) override
	{
		return std::make_unique<WavSampleLoader>(data);
	}
};

} // namespace

std::unique_ptr<SampleLoaderFactory> getWavSampleLoaderFactory()
{
	return std::make_unique<WavSampleLoaderFactory>();
}

} // namespace Vantorel
