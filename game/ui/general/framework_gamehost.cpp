/*
 * Forwards a game state's requests to the Framework singleton, testing for an instance before each
 * use so that a state can also run without one.
 */
#include "game/ui/general/framework_gamehost.h"
#include "framework/data.h"
#include "framework/framework.h"
#include "framework/serialization/serialize_basic.h"
#include "framework/sound.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

void FrameworkGameHost::queueEvent(std::unique_ptr<GameEvent> event)
{
	if (event && Framework::hasInstance())
		Framework::getInstance().queueEvent(std::move(event));
}

void FrameworkGameHost::playSample(const std::shared_ptr<Sample> &sample, Vec3<float> position, float gain)
{
	if (!sample || !Framework::hasInstance() || !Framework::getInstance().soundBackend)
		return;
	Framework::getInstance().soundBackend->playSample(sample, position, gain);
}

UString FrameworkGameHost::resolvePath(const UString &path) const
{
	// Without a file system the path comes back unchanged, so callers still get something to open.
	if (!Framework::hasInstance() || !Framework::getInstance().data)
		return path;
	return Framework::getInstance().data->fs.resolvePath(path);
}

UString FrameworkGameHost::language() const
{
	return Framework::hasInstance() ? Framework::getInstance().language : UString();
}

UString FrameworkGameHost::country() const
{
	return Framework::hasInstance() ? Framework::getInstance().country : UString();
}

void attachToFramework(GameState &state)
{
	// The state stores this address, so the host must outlive it, which a static does for ordinary
	// states. It has no fields, so several states can share it.
	static FrameworkGameHost host;
	state.host = &host;
	if (Framework::hasInstance())
		setSerializationData(Framework::getInstance().data.get());
}

} // namespace Vantorel
