/*
 * Builds the typed events and the locked queue that carries them between threads. The subclasses
 * hand their type to the base, so a receiver can look at type() before it casts. The queue holds
 * its mutex only within a call, so the result of empty() or size() may be out of date once it is
 * returned.
 */
#include "framework/event.h"

namespace Vantorel
{

Event::Event(EventType type) : eventType(type) {}

Event::~Event() = default;

bool Event::isPressed(int mask, int button)
{
	// Outside 1 to 32 the shift below would be undefined. Button 3 tests bit 2, so a mask of 4
	// gives true.
	if (button < 1 || button > 32)
	{
		return false;
	}
	return (static_cast<unsigned>(mask) >> (button - 1)) & 1u;
}

DisplayEvent::DisplayEvent(EventType type) : Event(type) {}

KeyboardEvent::KeyboardEvent(EventType type) : Event(type) {}

MouseEvent::MouseEvent(EventType type) : Event(type) {}

FingerEvent::FingerEvent(EventType type) : Event(type) {}

TextEvent::TextEvent() : Event(EventType::TextInput) {}

FormsEvent::FormsEvent() : Event(EventType::FormInteraction) {}

FormsEvent::~FormsEvent() = default;

void EventQueue::push(std::unique_ptr<Event> event)
{
	std::lock_guard<std::mutex> lock(mutex);
	events.push_back(std::move(event));
}

bool EventQueue::pop(std::unique_ptr<Event> &event)
{
	std::lock_guard<std::mutex> lock(mutex);
	if (events.empty())
	{
		return false;
	}
	// Whatever `event` held before is destroyed here with the mutex locked, so callers pass an
	// empty pointer.
	event = std::move(events.front());
	events.pop_front();
	return true;
}

void EventQueue::clear()
{
	std::deque<std::unique_ptr<Event>> dropped;
	{
		std::lock_guard<std::mutex> lock(mutex);
		dropped.swap(events);
	}
	// Events are destroyed outside the lock: a destructor may queue again.
}

bool EventQueue::empty() const
{
	std::lock_guard<std::mutex> lock(mutex);
	return events.empty();
}

size_t EventQueue::size() const
{
	std::lock_guard<std::mutex> lock(mutex);
	return events.size();
}

} // namespace Vantorel
