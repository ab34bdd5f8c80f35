#pragma once

#include "framework/sound.h"
#include <functional>
#include <future>
#include <memory>

namespace Vantorel
{

class SoundBackendFactory
{
  public:
	// A new backend, or nothing when it cannot start.
	virtual std::unique_ptr<SoundBackend> create(int concurrentSamples) = 0;
	virtual ~SoundBackendFactory() = default;
};

// Runs a task off the calling thread and hands back its completion (the framework's
// thread pool in the game).
using AudioTaskRunner = std::function<std::shared_future<void>(std::function<void()>)>;

// The silent backend: accepts every call and plays nothing.
std::unique_ptr<SoundBackendFactory> getNullSoundBackendFactory();
// The SDL device backend, with music refills run by the given runner.
std::unique_ptr<SoundBackendFactory> getSDLRawBackendFactory(AudioTaskRunner runner);

} // namespace Vantorel
