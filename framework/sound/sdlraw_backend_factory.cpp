#include "framework/framework.h"
#include "framework/sound_interface.h"

namespace Vantorel
{

// Kept apart from the backend so that programs and tests that bring their own task
// runner do not need the framework object.
std::unique_ptr<SoundBackendFactory> getSDLRawBackendFactory()
{
	return getSDLRawBackendFactory([](std::function<void()> task) {
		return Framework::getInstance().threadPoolEnqueue(std::move(task));
	});
}

} // namespace Vantorel
