#pragma once

#include "game/state/gamehost.h"

namespace Vantorel
{

class GameState;

// The game state's host in the running program: events into the framework's queue, sounds to
// its sound backend, paths through its virtual file system, the framework's language. A thin
// adapter over Framework::getInstance(); every call does nothing without a live framework.
class FrameworkGameHost : public GameHost
{
  public:
	void queueEvent(std::unique_ptr<GameEvent> event) override;
	void playSample(const std::shared_ptr<Sample> &sample, Vec3<float> position, float gain) override;
	UString resolvePath(const UString &path) const override;
	UString language() const override;
	UString country() const override;
};

// Ties a game state to the running program before it is loaded or started: its host, and the
// resource manager that the stored images and sounds are read through.
void attachToFramework(GameState &state);

} // namespace Vantorel
