/*
 * Translates one SDL event into a framework event that the caller owns, or null when it has no
 * counterpart. Framework::processEvents() fills the EventTranslation once before it polls and
 * queues what comes back. Mouse positions are scaled from window to display size and finger
 * positions are multiplied by the display size, so stages get both in display coordinates.
 */
#include "framework/eventtranslate.h"
#include "framework/display.h"
#include <SDL.h>

namespace Vantorel
{

namespace
{

std::unique_ptr<Event> windowEvent(EventType type, Vec2<int> size, bool resized)
{
	auto e = std::make_unique<DisplayEvent>(type);
	e->display().resized = resized ? 1 : 0;
	e->display().width = size.x;
	e->display().height = size.y;
	return e;
}

std::unique_ptr<Event> fingerEvent(EventType type, const SDL_TouchFingerEvent &finger,
                                   const EventTranslation &context)
{
	auto e = std::make_unique<FingerEvent>(type);
	auto &data = e->finger();
	auto display = Vec2<float>(context.displaySize);
	// SDL gives touch positions as fractions of the window: 0.5 on a display 1280 wide becomes
	// 640.
	data.x = static_cast<int>(finger.x * display.x);
	data.y = static_cast<int>(finger.y * display.y);
	data.deltaX = static_cast<int>(finger.dx * display.x);
	data.deltaY = static_cast<int>(finger.dy * display.y);
	data.id = static_cast<int>(finger.fingerId);
	// Both ids are narrowed in the same way, here and where the context is filled, so they match
	// for the same finger.
	data.isPrimary = data.id == context.primaryFingerId;
	return e;
}

} // namespace

std::unique_ptr<Event> translateSdlEvent(const SDL_Event &sdlEvent, const EventTranslation &context)
{
	auto scaled = [&context](int x, int y)
	{ return scaleWindowPosition({x, y}, context.windowSize, context.displaySize); };

	switch (sdlEvent.type)
	{
		case SDL_QUIT:
			return windowEvent(EventType::WindowClosed, {0, 0}, false);
		case SDL_WINDOWEVENT:
			switch (sdlEvent.window.event)
			{
				case SDL_WINDOWEVENT_SHOWN:
				case SDL_WINDOWEVENT_EXPOSED:
				case SDL_WINDOWEVENT_RESTORED:
				// The mouse entering or leaving counts as activation or deactivation, while
				// keyboard focus changes fall to the default and give null.
				case SDL_WINDOWEVENT_ENTER:
					return windowEvent(EventType::WindowActivate, context.windowSize, false);
				case SDL_WINDOWEVENT_HIDDEN:
				case SDL_WINDOWEVENT_MINIMIZED:
				case SDL_WINDOWEVENT_LEAVE:
					return windowEvent(EventType::WindowDeactivate, context.windowSize, false);
				case SDL_WINDOWEVENT_RESIZED:
					// The new size is taken from the event, as the context was filled before this
					// event was polled.
					return windowEvent(EventType::WindowResized,
					                   {sdlEvent.window.data1, sdlEvent.window.data2}, true);
				default:
					return nullptr;
			}
		case SDL_KEYDOWN:
		case SDL_KEYUP:
		{
			auto e = std::make_unique<KeyboardEvent>(sdlEvent.type == SDL_KEYDOWN ? EventType::KeyDown
			                                                                      : EventType::KeyUp);
			e->keyboard().keyCode = sdlEvent.key.keysym.sym;
			e->keyboard().scanCode = sdlEvent.key.keysym.scancode;
			e->keyboard().modifiers = sdlEvent.key.keysym.mod;
			return e;
		}
		case SDL_TEXTINPUT:
		{
			auto e = std::make_unique<TextEvent>();
			// The text is UTF-8 and may hold several characters.
			e->text() = sdlEvent.text.text;
			return e;
		}
		case SDL_MOUSEMOTION:
		{
			auto e = std::make_unique<MouseEvent>(EventType::MouseMove);
			auto &m = e->mouse();
			auto pos = scaled(sdlEvent.motion.x, sdlEvent.motion.y);
			m.x = pos.x;
			m.y = pos.y;
			m.deltaX = sdlEvent.motion.xrel;
			m.deltaY = sdlEvent.motion.yrel;
			// SDL's motion state already has one bit for each held button, with button b at bit b
			// - 1.
			m.button = static_cast<int>(sdlEvent.motion.state);
			return e;
		}
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP:
		{
			auto e = std::make_unique<MouseEvent>(
			    sdlEvent.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp);
			auto &m = e->mouse();
			auto pos = scaled(sdlEvent.button.x, sdlEvent.button.y);
			m.x = pos.x;
			m.y = pos.y;
			// Only the button that changed, not all that are held: SDL_BUTTON turns button 3 into
			// the mask 4.
			m.button = static_cast<int>(SDL_BUTTON(sdlEvent.button.button));
			m.clicks = sdlEvent.button.clicks;
			return e;
		}
		case SDL_MOUSEWHEEL:
		{
			auto e = std::make_unique<MouseEvent>(EventType::MouseScroll);
			auto &m = e->mouse();
			int x = 0, y = 0;
			// The position is the one SDL holds at the time of translation, not one recorded with
			// the wheel event.
			m.button = static_cast<int>(SDL_GetMouseState(&x, &y));
			auto pos = scaled(x, y);
			m.x = pos.x;
			m.y = pos.y;
			m.wheelVertical = sdlEvent.wheel.y;
			m.wheelHorizontal = sdlEvent.wheel.x;
			return e;
		}
		case SDL_FINGERDOWN:
		case SDL_FINGERUP:
		case SDL_FINGERMOTION:
		{
			if (!context.touchEnabled)
			{
				return nullptr;
			}
			EventType type = sdlEvent.type == SDL_FINGERDOWN ? EventType::FingerDown
			                 : sdlEvent.type == SDL_FINGERUP ? EventType::FingerUp
			                                                 : EventType::FingerMove;
			return fingerEvent(type, sdlEvent.tfinger, context);
		}
		default:
			return nullptr;
	}
}

} // namespace Vantorel
