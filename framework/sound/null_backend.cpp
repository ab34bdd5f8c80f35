#include "framework/logger.h"
#include "framework/sound_interface.h"

namespace Vantorel
{

namespace
{

class NullSoundBackend final : public SoundBackend
{
  public:
	using SoundBackend::playSample;

	NullSoundBackend(int samples) { concurrentSamples = samples; }
	~NullSoundBackend() override { stopMusic(); }

	void playSample(std::shared_ptr<Sample>, float) override { LogInfo("Called on NULL backend"); }
	// The callback is dropped, never called, so a jukebox on this backend stays at its first
	// track.
	void playMusic(MusicFinishedCallback, void *) override { LogInfo("Called on NULL backend"); }
	void stopMusic() override { LogInfo("Called on NULL backend"); }
	void setTrack(std::shared_ptr<MusicTrack>) override { LogInfo("Called on NULL backend"); }
	// Reports 0 whatever setGain was given, as no gain is stored.
	float getGain(Gain) override { return 0.0f; }
	void setGain(Gain, float) override {}
	const AudioFormat &getPreferredFormat() const override { return preferredFormat; }

  private:
	AudioFormat preferredFormat = {22050, 2, AudioFormat::SampleFormat::PCM_SINT16};
};

class NullSoundBackendFactory final : public SoundBackendFactory
{
  public:
	std::unique_ptr<SoundBackend> create(int concurrentSamples) override
	{
		LogWarning("Creating NULL sound backend (Sound disabled)");
		return std::make_unique<NullSoundBackend>(concurrentSamples);
	}
};

} // namespace

std::unique_ptr<SoundBackendFactory> getNullSoundBackendFactory()
{
	return std::make_unique<NullSoundBackendFactory>();
}

} // namespace Vantorel
