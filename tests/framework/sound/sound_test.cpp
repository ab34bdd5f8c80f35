/*
 * Checks how distance from the listener scales a sample's gain, how sample formats translate into
 * byte sizes, and what the disabled backend does. The attenuation test enters through the
 * positioned playSample, which works out a gain and hands it to the overridden two-argument
 * overload, where it is recorded. Captured log text counts as a result too, for the distance
 * message and for the calls the null backend ignores.
 */
#include "framework/sound.h"
#include "framework/sound_interface.h"
#include "support/logcapture.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace Vantorel
{

namespace
{

// Records the gain the positioned call hands on.
class GainRecorder : public SoundBackend
{
  public:
	using SoundBackend::playSample;
	void playSample(std::shared_ptr<Sample>, float gain) override { played.push_back(gain); }
	void playMusic(MusicFinishedCallback, void *) override {}
	void stopMusic() override {}
	void setTrack(std::shared_ptr<MusicTrack>) override {}
	float getGain(Gain) override { return 1.0f; }
	void setGain(Gain, float) override {}
	const AudioFormat &getPreferredFormat() const override { return fmt; }
	std::vector<float> played;
	AudioFormat fmt;
};

} // namespace

TEST(SoundTest, PositionedSampleIsAttenuatedByDistance)
{
	struct Case
	{
		float distance;
		float expected;
	};
	// Full gain holds up to 3, falls linearly to 0.25 at 33, then more slowly to a floor of 0.1 at
	// 93. At 18, half of the first slope is done: 1 - 0.5 * 0.75 = 0.625.
	const Case cases[] = {
	    {0.0f, 1.0f}, {3.0f, 1.0f},    {18.0f, 0.625f}, {33.0f, 0.25f},
	    {63.0f, 0.175f}, {93.0f, 0.1f}, {1000.0f, 0.1f},
	};
	TestSupport::LogCapture capture;
	GainRecorder backend;
	backend.setListenerPosition({10.0f, 20.0f, 1.0f});
	for (const auto &c : cases)
	{
		backend.played.clear();
		backend.playSample(nullptr, glm::vec3{10.0f + c.distance, 20.0f, 1.0f}, 0.8f);
		ASSERT_EQ(backend.played.size(), 1u);
		EXPECT_NEAR(backend.played[0], 0.8f * c.expected, 1e-5f) << "distance " << c.distance;
	}
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Playing sample at {28,20,1} - distance to camera 18"));
	// NaN fails every ordered comparison, yet it must still end at the floor and not reach the
	// mixer as a NaN gain.
	EXPECT_FLOAT_EQ(distanceAttenuation(std::numeric_limits<float>::quiet_NaN()), 0.1f);
}

TEST(SoundTest, BytesPerSampleAndFrame)
{
	EXPECT_EQ(bytesPerSample(AudioFormat::SampleFormat::PCM_SINT16), 2u);
	EXPECT_EQ(bytesPerSample(AudioFormat::SampleFormat::PCM_UINT8), 1u);
	// A value outside the enum yields 0, so callers that divide by this size must check it first.
	EXPECT_EQ(bytesPerSample(static_cast<AudioFormat::SampleFormat>(7)), 0u);
	EXPECT_EQ(bytesPerFrame({22050, 2, AudioFormat::SampleFormat::PCM_SINT16}), 4u);
	EXPECT_EQ(bytesPerFrame({22050, 1, AudioFormat::SampleFormat::PCM_UINT8}), 1u);
}

TEST(NullSoundBackendTest, AcceptsEverythingAndPlaysNothing)
{
	TestSupport::LogCapture capture;
	auto backend = getNullSoundBackendFactory()->create(10);
	ASSERT_TRUE(backend);
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Creating NULL sound backend (Sound disabled)"));
	EXPECT_EQ(backend->getConcurrentSamples(), 10);
	EXPECT_EQ(backend->getPreferredFormat(),
	          (AudioFormat{22050, 2, AudioFormat::SampleFormat::PCM_SINT16}));

	for (auto gain : {SoundBackend::Gain::Sample, SoundBackend::Gain::Music, SoundBackend::Gain::Global})
	{
		backend->setGain(gain, 0.75f);
		EXPECT_EQ(backend->getGain(gain), 0.0f);
	}

	capture.clear();
	backend->playMusic([](void *) {}, nullptr);
	backend->setTrack(nullptr);
	backend->stopMusic();
	backend->playSample(nullptr, 1.0f);
	EXPECT_EQ(capture.count(LogLevel::Info), 4u);
	for (const auto &record : capture.records())
		EXPECT_EQ(record.text, "Called on NULL backend");

	capture.clear();
	// Destruction itself goes through stopMusic, hence exactly one more record.
	backend.reset();
	ASSERT_EQ(capture.records().size(), 1u);
	EXPECT_EQ(capture.records()[0].text, "Called on NULL backend");
	EXPECT_NE(capture.records()[0].prefix.find("stopMusic"), std::string::npos);
}

} // namespace Vantorel
