#include "framework/sound/sdlraw_backend.h"
#include "framework/logger.h"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <thread>

namespace Vantorel
{

namespace
{

void audioCallback(void *userdata, Uint8 *stream, int length)
{
	static_cast<SDLRawBackend *>(userdata)->mixingCallback(stream, length);
}

} // namespace

bool ConvertAudio(const AudioFormat &input, const SDL_AudioSpec &output, size_t inputSize,
                  std::vector<uint8_t> &data)
{
	SDL_AudioFormat sourceFormat;
	switch (input.format)
	{
		case AudioFormat::SampleFormat::PCM_SINT16:
			sourceFormat = AUDIO_S16LSB;
			break;
		case AudioFormat::SampleFormat::PCM_UINT8:
			sourceFormat = AUDIO_U8;
			break;
		default:
			LogWarning("Unknown input sample format");
			return false;
	}
	if (inputSize > data.size() || inputSize > static_cast<size_t>(INT32_MAX))
	{
		LogWarning("Failed to build AudioCVT");
		return false;
	}
	SDL_AudioCVT cvt;
	int ret = SDL_BuildAudioCVT(&cvt, sourceFormat, static_cast<Uint8>(input.channels),
	                            static_cast<int>(input.frequency), output.format, output.channels,
	                            output.freq);
	if (ret < 0)
	{
		LogWarning("Failed to build AudioCVT");
		return false;
	}
	if (ret == 0)
	{
		// Already in the device format: only what was filled is kept.
		data.resize(inputSize);
		return true;
	}
	size_t needed = inputSize * static_cast<size_t>(std::max(cvt.len_mult, 1));
	if (data.size() < needed)
	{
		LogInfo("Expanding sample output buffer from {0} to {1} bytes", data.size(), needed);
		data.resize(needed);
	}
	cvt.buf = data.data();
	cvt.len = static_cast<int>(inputSize);
	if (SDL_ConvertAudio(&cvt) < 0)
	{
		LogWarning("Failed to build AudioCVT");
		return false;
	}
	data.resize(static_cast<size_t>(cvt.len_cvt));
	return true;
}

SDLRawBackend::SDLRawBackend(int samples, AudioTaskRunner taskRunner)
    : runner(std::move(taskRunner)), refillToken(std::make_shared<RefillToken>())
{
	concurrentSamples = samples;
	refillToken->backend = this;

	const char *driver = SDL_GetCurrentAudioDriver();
	LogInfo("Current audio driver: {0}", driver ? driver : "");
	LogWarning("Changing audio drivers is not currently implemented!");
	int numDevices = SDL_GetNumAudioDevices(0);
	LogInfo("Number of audio devices: {0}", numDevices);
	if (numDevices == 0)
	{
		LogWarning("No audio devices found!");
		return;
	}
	for (int i = 0; i < numDevices; i++)
	{
		const char *name = SDL_GetAudioDeviceName(i, 0);
		LogInfo("Device {0}: {1}", i, name ? name : "");
	}
	LogWarning("Selecting audio devices not currently implemented! Selecting first available "
	           "device.");
	const char *firstName = numDevices > 0 ? SDL_GetAudioDeviceName(0, 0) : nullptr;
	LogInfo("Using audio device: {0}", firstName ? firstName : "");

	SDL_AudioSpec want = {};
	want.freq = 22050;
	want.format = AUDIO_S16LSB;
	want.channels = 2;
	want.samples = 512;
	want.callback = audioCallback;
	want.userdata = this;
	devID = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_ANY_CHANGE);
	if (devID == 0)
	{
		LogWarning("Failed to open audio device: {0}", SDL_GetError());
		return;
	}
	SDL_PauseAudioDevice(devID, 0);
	LogWarning("Audio output format: Channels {0}, format: {1} {2} {3} {4}bit, freq {5}, samples "
	           "{6}",
	           static_cast<int>(have.channels), SDL_AUDIO_ISSIGNED(have.format) ? "signed" : "unsigned",
	           SDL_AUDIO_ISFLOAT(have.format) ? "float" : "int",
	           SDL_AUDIO_ISBIGENDIAN(have.format) ? "BE" : "LE",
	           static_cast<int>(SDL_AUDIO_BITSIZE(have.format)), have.freq, have.samples);
	initialised = true;
}

SDLRawBackend::~SDLRawBackend()
{
	if (devID != 0)
	{
		SDL_LockAudioDevice(devID);
		SDL_PauseAudioDevice(devID, 1);
	}
	stopMusic();
	if (devID != 0)
	{
		SDL_UnlockAudioDevice(devID);
		SDL_CloseAudioDevice(devID);
	}
	// Refill tasks still queued on the pool find the backend gone; one that is
	// running is waited for here.
	{
		std::lock_guard<std::mutex> tokenLock(refillToken->mutex);
		refillToken->backend = nullptr;
	}
	SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SDLRawBackend::mixVolume(float gain)
{
	if (!(gain > 0.0f))
		return 0;
	long volume = lrintf(gain * SDL_MIX_MAXVOLUME);
	return static_cast<int>(std::clamp(volume, 0L, static_cast<long>(SDL_MIX_MAXVOLUME)));
}

void SDLRawBackend::playSample(std::shared_ptr<Sample> sample, float gain)
{
	if (!sample)
		return;
	// Not-a-number fails the comparison and gives 0.
	gain = gain > 0.0f ? gain : 0.0f;
	gain = std::min(gain, 1.0f);
	if (!sample->getBackendData())
	{
		auto sampleData = std::make_shared<SDLSampleData>();
		size_t bytes = static_cast<size_t>(sample->sampleCount) * bytesPerFrame(sample->format);
		bytes = std::min(bytes, sample->data.size());
		sampleData->samples.assign(sample->data.begin(), sample->data.begin() + bytes);
		if (!ConvertAudio(sample->format, have, bytes, sampleData->samples))
			LogWarning("Failed to convert sample data");
		sample->setBackendData(sampleData);
	}
	{
		std::lock_guard<std::recursive_mutex> lock(audioLock);
		if (liveSamples.size() > static_cast<size_t>(std::max(concurrentSamples, 0)))
		{
			LogInfo("Skipping sound {0} as we already have {1} on queue", sample->path,
			        liveSamples.size());
			return;
		}
		liveSamples.push_back({sample, gain, 0});
	}
	LogInfo("Placed sound {0} on queue", sample->path);
}

void SDLRawBackend::enqueueRefill()
{
	if (!runner)
		return;
	std::weak_ptr<RefillToken> weakToken = refillToken;
	try
	{
		getMusicFuture = runner([weakToken]() {
			auto token = weakToken.lock();
			if (!token)
				return;
			std::lock_guard<std::mutex> tokenLock(token->mutex);
			if (!token->backend)
				return;
			struct Running
			{
				RefillToken &token;
				Running(RefillToken &t) : token(t) { token.runningThread = std::this_thread::get_id(); }
				~Running() { token.runningThread = std::thread::id(); }
			} running(*token);
			token->backend->getMoreMusic();
		});
	}
	catch (const std::exception &e)
	{
		LogWarning("Failed to queue music refill: {0}", e.what());
	}
}

void SDLRawBackend::playMusic(MusicFinishedCallback finishedCallback, void *callbackData)
{
	std::lock_guard<std::recursive_mutex> lock(audioLock);
	musicQueue = {};
	musicFinishedCallback = std::move(finishedCallback);
	musicCallbackData = callbackData;
	musicPlaying = true;
	enqueueRefill();
	LogInfo("Playing music on SDL backend");
}

void SDLRawBackend::setTrack(std::shared_ptr<MusicTrack> newTrack)
{
	std::lock_guard<std::recursive_mutex> lock(audioLock);
	LogInfo("Setting track to {0}", newTrack ? newTrack->path : UString());
	track = std::move(newTrack);
	// The finished callback sets the next track while the ending track's last buffers are
	// still queued: they are kept so the track plays to its end. (Emptying the queue there
	// would also keep a refill of tracks shorter than a buffer from ever filling it.)
	if (!inFinishedCallback)
		musicQueue = {};
}

void SDLRawBackend::stopMusic()
{
	{
		std::lock_guard<std::recursive_mutex> lock(audioLock);
		musicPlaying = false;
		track = nullptr;
		getMusicFuture = {};
		musicQueue = {};
	}
	// A refill that is running holds the token while it works: taking the token
	// (outside audioLock, which the refill also takes) waits for it to finish. Refills
	// that start later see the music stopped. A refill's own finished callback may
	// stop the music; it is not waited for.
	if (refillToken->runningThread.load() != std::this_thread::get_id())
	{
		std::lock_guard<std::mutex> tokenLock(refillToken->mutex);
	}
}

float SDLRawBackend::getGain(Gain gain)
{
	switch (gain)
	{
		case Gain::Global:
			return globalGain;
		case Gain::Music:
			return musicGain;
		case Gain::Sample:
			return sampleGain;
	}
	return 0.0f;
}

void SDLRawBackend::setGain(Gain gain, float value)
{
	// Gains stay between 0 and 1 (not-a-number gives 0).
	value = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
	switch (gain)
	{
		case Gain::Global:
			globalGain = value;
			break;
		case Gain::Music:
			musicGain = value;
			break;
		case Gain::Sample:
			sampleGain = value;
			break;
	}
}

void SDLRawBackend::getMoreMusic()
{
	std::lock_guard<std::recursive_mutex> lock(audioLock);
	if (!musicPlaying)
		return;
	if (!track)
	{
		LogWarning("Music playing but no track?");
		return;
	}
	unsigned deviceBytesPerFrame = ((SDL_AUDIO_BITSIZE(have.format) / 8) & 0x1f) * have.channels;
	// Tracks that give no sound (a music file that is missing, say) are not queued: empty
	// buffers would send the mixer straight back for more, flooding the log with the same
	// errors many times a second. A refill that meets nothing but them gives up.
	unsigned silentFills = 0;
	// Tracks shorter than a device buffer (a stretch of a few bytes) are queued until the
	// queue holds enough to fill the next buffers, so the mixer does not run dry at each one.
	const size_t wantedBytes =
	    static_cast<size_t>(minimumQueuedDeviceBuffers) * have.samples * deviceBytesPerFrame;
	size_t queuedBytes = 0;
	while (track && musicQueue.size() < maxQueuedMusicBuffers &&
	       (musicQueue.size() < musicQueueSize || queuedBytes < wantedBytes))
	{
		auto playingTrack = track;
		auto data = std::make_shared<MusicData>();
		unsigned sourceBytesPerFrame = bytesPerFrame(playingTrack->format);
		unsigned request = playingTrack->requestedSampleBufferSize;
		data->samples.resize(std::max(static_cast<size_t>(sourceBytesPerFrame) * request,
		                              static_cast<size_t>(deviceBytesPerFrame) * request));
		unsigned returnedSamples = 0;
		auto result = MusicTrack::MusicCallbackReturn::End;
		if (playingTrack->callback)
			result = playingTrack->callback(playingTrack, request, data->samples.data(),
			                                &returnedSamples);
		else
			LogError("Music track \"{0}\" has no fill callback", playingTrack->getName());
		// A callback may not claim more than it was given room for.
		returnedSamples = std::min(returnedSamples, request);
		if (returnedSamples == 0)
			data->samples.clear();
		else if (!ConvertAudio(playingTrack->format, have,
		                       static_cast<size_t>(sourceBytesPerFrame) * returnedSamples,
		                       data->samples))
		{
			LogWarning("Failed to convert music data");
			data->samples.resize(static_cast<size_t>(sourceBytesPerFrame) * returnedSamples);
		}
		if (result == MusicTrack::MusicCallbackReturn::End)
		{
			track = nullptr;
			if (musicFinishedCallback)
			{
				struct InCallback
				{
					bool &flag;
					explicit InCallback(bool &f) : flag(f) { flag = true; }
					~InCallback() { flag = false; }
				} inCallback(inFinishedCallback);
				musicFinishedCallback(musicCallbackData);
			}
			// No next track: the music has played to its end (a video's sound, the last
			// track of a playlist played once), which is no fault of a later refill.
			if (!track)
				musicPlaying = false;
		}
		if (data->samples.empty())
		{
			if (++silentFills >= maxSilentFills)
			{
				LogWarning("No music in {0} fills in a row - music stopped", silentFills);
				track = nullptr;
			}
			continue;
		}
		silentFills = 0;
		queuedBytes += data->samples.size();
		musicQueue.push(data);
	}
}

void SDLRawBackend::mixingCallback(Uint8 *stream, int length)
{
	SDL_memset(stream, 0, static_cast<size_t>(length));
	std::lock_guard<std::recursive_mutex> lock(audioLock);
	size_t streamBytes = static_cast<size_t>(std::max(length, 0));

	if (current_music_data || !musicQueue.empty())
	{
		int volume = mixVolume(globalGain * musicGain);
		size_t written = 0;
		while (written < streamBytes)
		{
			if (!current_music_data)
			{
				enqueueRefill();
				if (musicQueue.empty())
				{
					// Once for a run of buffers the music could not fill; the end of the music
					// is none.
					if (!underrunReported && musicPlaying && track)
						LogWarning("Music underrun!");
					underrunReported = true;
					break;
				}
				current_music_data = musicQueue.front();
				musicQueue.pop();
			}
			auto &music = *current_music_data;
			size_t n = std::min(music.samples.size() - music.sample_position, streamBytes - written);
			SDL_MixAudioFormat(stream + written, music.samples.data() + music.sample_position,
			                   have.format, static_cast<Uint32>(n), volume);
			music.sample_position += static_cast<uint32_t>(n);
			written += n;
			LogAssert(this->current_music_data->sample_position <=
			          this->current_music_data->samples.size());
			if (music.sample_position == music.samples.size())
				current_music_data = nullptr;
		}
		if (written == streamBytes)
			underrunReported = false;
	}

	for (auto sampleIt = liveSamples.begin(); sampleIt != liveSamples.end();)
	{
		int volume = mixVolume(globalGain * sampleGain * sampleIt->gain);
		auto sampleData = std::dynamic_pointer_cast<SDLSampleData>(sampleIt->sample->getBackendData());
		if (!sampleData)
		{
			LogWarning("Sample with invalid sample data");
			sampleIt->sample->setBackendData(nullptr);
			sampleIt = liveSamples.erase(sampleIt);
			continue;
		}
		if (sampleIt->sample_position >= sampleData->samples.size())
		{
			sampleIt = liveSamples.erase(sampleIt);
			continue;
		}
		size_t n = std::min(sampleData->samples.size() - sampleIt->sample_position, streamBytes);
		SDL_MixAudioFormat(stream, sampleData->samples.data() + sampleIt->sample_position, have.format,
		                   static_cast<Uint32>(n), volume);
		sampleIt->sample_position += static_cast<uint32_t>(n);
		LogAssert(sampleIt->sample_position <= sampleData->samples.size());
		++sampleIt;
	}
}

namespace
{

class SDLRawBackendFactory final : public SoundBackendFactory
{
  public:
	explicit SDLRawBackendFactory(AudioTaskRunner taskRunner) : runner(std::move(taskRunner)) {}

	std::unique_ptr<SoundBackend> create(int concurrentSamples) override
	{
		LogWarning("Creating SDLRaw sound backend (Might have issues!)");
		int ret = SDL_InitSubSystem(SDL_INIT_AUDIO);
		if (ret < 0)
		{
			LogWarning("Failed to init SDL_AUDIO ({0}) - {1}", ret, SDL_GetError());
			return nullptr;
		}
		auto backend = std::make_unique<SDLRawBackend>(concurrentSamples, runner);
		if (!backend->isInitialised())
			return nullptr;
		return backend;
	}

  private:
	AudioTaskRunner runner;
};

} // namespace

std::unique_ptr<SoundBackendFactory> getSDLRawBackendFactory(AudioTaskRunner runner)
{
	return std::make_unique<SDLRawBackendFactory>(std::move(runner));
}

} // namespace Vantorel
