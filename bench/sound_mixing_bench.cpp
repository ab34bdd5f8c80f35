// Mixing cost of the SDL backend: ten samples and one music track mixed into device
// buffers of 512 frames, against a plain memcpy of the same output bytes. Prints the CPU
// share of real time the mixing needs (aim: under 1%).
#include "framework/sound/sdlraw_backend.h"
#include "support/audio.h"
#include "support/tempdir.h"
#include "timing_reporter.h"
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Vantorel;

namespace
{

constexpr int DeviceFrames = 512;
constexpr int StreamBytes = DeviceFrames * 4; // 16-bit stereo
constexpr int Buffers = 2000;                 // about 46 s of sound
constexpr uint32_t DeviceRate = 22050;

void BM_Mix(benchmark::State &state)
{
	// The disk driver writes the device's own (background) mixing to /dev/null.
	setenv("SDL_AUDIODRIVER", "disk", 1);
	setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
	TestSupport::ManualTaskRunner tasks;
	auto created = getSDLRawBackendFactory(tasks.runner())->create(10);
	auto *backend = dynamic_cast<SDLRawBackend *>(created.get());
	if (!backend)
	{
		state.SkipWithError("no SDL audio device");
		return;
	}
	// Long enough to outlast the run, so all ten play throughout.
	const uint32_t sampleFrames = (Buffers + 10) * DeviceFrames;
	for (int i = 0; i < 10; i++)
		backend->playSample(TestSupport::makeConstantSample(static_cast<uint8_t>(0x80 + i), sampleFrames), 0.5f);
	backend->setTrack(std::make_shared<TestSupport::ConstantMusicTrack>("bench", 1000, 0xffffffffu));
	backend->playMusic(nullptr, nullptr);
	tasks.runAll();

	std::vector<Uint8> stream(StreamBytes);
	for (auto _ : state)
	{
		backend->mixingCallback(stream.data(), StreamBytes);
		benchmark::DoNotOptimize(stream.data());
		if (tasks.pending())
		{
			// Refills belong to the pool, not to the mixer.
			state.PauseTiming();
			tasks.runAll();
			state.ResumeTiming();
		}
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * StreamBytes);
}
BENCHMARK(BM_Mix)->Iterations(Buffers);

void BM_Memcpy(benchmark::State &state)
{
	std::vector<Uint8> source(StreamBytes, 3), stream(StreamBytes);
	for (auto _ : state)
	{
		std::memcpy(stream.data(), source.data(), StreamBytes);
		benchmark::DoNotOptimize(stream.data());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * StreamBytes);
}
BENCHMARK(BM_Memcpy)->Iterations(Buffers);

} // namespace

int main(int argc, char **argv)
{
	return runBenchmarks(argc, argv, [](const TimingReporter &reporter) {
		double mix = reporter.secondsOf("BM_Mix/iterations:2000");
		double copy = reporter.secondsOf("BM_Memcpy/iterations:2000");
		double bufferSeconds = static_cast<double>(DeviceFrames) / DeviceRate;
		if (mix <= 0 || copy <= 0)
			return;
		std::printf("mixing 10 samples + 1 music track at %u Hz:\n", DeviceRate);
		std::printf("  %.3f us per %d-frame buffer, %.4f s of CPU per s of audio (%.3f%% of real time; aim: under 1%%)\n",
		            mix * 1e6, DeviceFrames, mix / bufferSeconds, 100.0 * mix / bufferSeconds);
		std::printf("  memcpy of the same bytes: %.3f us; mixing / memcpy = %.1fx\n", copy * 1e6, mix / copy);
	});
}
