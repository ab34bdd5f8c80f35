#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include <memory>

namespace Vantorel
{

class GameEvent;
class Sample;

// What game logic asks of the program around it: a queue for its events and a speaker for its
// sounds. The game hands in the framework's event queue and sound backend; tests hand in
// recorders. Both calls may come from the thread that runs the game state's update only.
class GameHost
{
  public:
	virtual ~GameHost();
	// Takes the event over; the queue delivers it to the active screen on a later frame.
	virtual void queueEvent(std::unique_ptr<GameEvent> event) = 0;
	// Plays the sample at a world position (tile units) with the gain; a null sample is ignored.
	virtual void playSample(const std::shared_ptr<Sample> &sample, Vec3<float> position, float gain) = 0;
	// The host path of a path in the program's virtual file system (the game data, the CD and the
	// mods mounted together). A host without a virtual file system takes the path as it stands.
	virtual UString resolvePath(const UString &path) const { return path; }
	// The player's language and country ("en", "GB"), which choose a mod's language pack. A host
	// without a locale gives empty texts, and no language pack is chosen.
	virtual UString language() const { return {}; }
	virtual UString country() const { return {}; }
};

} // namespace Vantorel
