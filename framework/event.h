#pragma once

#include "framework/ustring.h"
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace Vantorel
{

class Control;
// The kinds of form events; the forms library defines the values (with this same underlying
// type). The framework only carries them.
enum class FormEventType : int;

enum class EventType : int
{
	WindowActivate = 0,
	WindowDeactivate = 1,
	WindowResized = 2,
	WindowClosed = 4,
	KeyDown = 5,
	KeyPress = 6,
	KeyUp = 7,
	MouseDown = 8,
	MouseUp = 9,
	MouseMove = 10,
	MouseScroll = 11,
	FingerDown = 12,
	FingerUp = 13,
	FingerMove = 14,
	FormInteraction = 22,
	TextInput = 23,
	GameStateEvent = 24,
};

struct DisplayEventData
{
	uint8_t resized = 0;
	int x = 0;
	int y = 0;
	int width = 0;
	int height = 0;
};

struct KeyboardEventData
{
	int keyCode = 0;
	int scanCode = 0;
	int modifiers = 0;
};

struct MouseEventData
{
	int x = 0;
	int y = 0;
	int wheelVertical = 0;
	int wheelHorizontal = 0;
	int deltaX = 0;
	int deltaY = 0;
	// Bit (b - 1) is set for each pressed button b.
	int button = 0;
	// For a press or release: the platform's count of the quick clicks at one place that it
	// belongs to (1 for a single click, 2 for the second click of a double click); 0 otherwise.
	int clicks = 0;
};

struct FingerEventData
{
	int x = 0;
	int y = 0;
	int deltaX = 0;
	int deltaY = 0;
	int id = 0;
	bool isPrimary = false;
};

struct FormEventData
{
	std::shared_ptr<Control> RaisedBy;
	FormEventType EventFlag{};
	MouseEventData MouseInfo;
	KeyboardEventData KeyInfo;
	UString Input;
};

// Everything that reaches a stage: input, window changes, form and game events.
class Event
{
  public:
	explicit Event(EventType type);
	virtual ~Event();
	EventType type() const { return eventType; }
	// Set by whoever consumed the event, so that nobody else acts on it.
	bool handled = false;

	// True when button b (counted from 1) is held in the mask.
	static bool isPressed(int mask, int button);

  private:
	EventType eventType;
};

class DisplayEvent : public Event
{
  public:
	explicit DisplayEvent(EventType type);
	DisplayEventData &display() { return data; }

  private:
	DisplayEventData data;
};

class KeyboardEvent : public Event
{
  public:
	explicit KeyboardEvent(EventType type);
	KeyboardEventData &keyboard() { return data; }

  private:
	KeyboardEventData data;
};

class MouseEvent : public Event
{
  public:
	explicit MouseEvent(EventType type);
	MouseEventData &mouse() { return data; }
	const MouseEventData &mouse() const { return data; }

  private:
	MouseEventData data;
};

class FingerEvent : public Event
{
  public:
	explicit FingerEvent(EventType type);
	FingerEventData &finger() { return data; }

  private:
	FingerEventData data;
};

class TextEvent : public Event
{
  public:
	TextEvent();
	UString &text() { return data; }

  private:
	UString data;
};

class FormsEvent : public Event
{
  public:
	FormsEvent();
	~FormsEvent() override;
	FormEventData &forms() { return data; }

  private:
	FormEventData data;
};

// The framework's queue of owned events: filled from any thread, drained by the main thread.
class EventQueue
{
  public:
	// Takes ownership; a null event is queued too (and reported when it is taken).
	void push(std::unique_ptr<Event> event);
	// Takes the oldest event into `event`; false when the queue was empty.
	bool pop(std::unique_ptr<Event> &event);
	// Drops every queued event.
	void clear();
	bool empty() const;
	size_t size() const;

  private:
	mutable std::mutex mutex;
	std::deque<std::unique_ptr<Event>> events;
};

} // namespace Vantorel
