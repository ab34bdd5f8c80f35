#pragma once

#include "framework/event.h"
#include "framework/vec.h"
#include <memory>

union SDL_Event;

namespace Vantorel
{

// What turning SDL events into framework events needs to know of the window.
struct EventTranslation
{
	Vec2<int> windowSize = {0, 0};
	Vec2<int> displaySize = {0, 0};
	bool touchEnabled = false;
	// Finger 0 of touch device 0, -1 when there is none.
	int primaryFingerId = -1;
};

// The framework event for one SDL event, or null for the events the framework ignores
// (a window close request is among them: the framework re-posts it as a quit).
std::unique_ptr<Event> translateSdlEvent(const SDL_Event &sdlEvent, const EventTranslation &context);

} // namespace Vantorel
