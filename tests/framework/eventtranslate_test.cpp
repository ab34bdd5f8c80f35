/*
 * Feeds hand-built SDL events to translateSdlEvent and checks the framework event that comes back,
 * or that none does. The context argument supplies what the SDL event lacks: window and display
 * size, whether touch is on, and which finger is primary. After checking the type, the tests cast
 * the result to the matching event class and read its payload. No SDL window is opened, so the
 * scaling numbers depend on scaledWindow() alone.
 */
#include "framework/eventtranslate.h"
#include <SDL.h>
#include <gtest/gtest.h>

namespace Vantorel
{

namespace
{

// Both axes shrink by the same factor of 2/3, since 1280/1920 equals 720/1080. The expected
// positions in the tests below are worked out from these sizes, so changing them means changing
// those too.
EventTranslation scaledWindow()
{
	EventTranslation context;
	context.windowSize = {1920, 1080};
	context.displaySize = {1280, 720};
	context.touchEnabled = true;
	context.primaryFingerId = 7;
	return context;
}

// The size arguments matter for SDL_WINDOWEVENT_RESIZED, where SDL passes the new width and height
// in data1 and data2.
SDL_Event windowEvent(Uint8 which, int w = 0, int h = 0)
{
	SDL_Event e{};
	e.type = SDL_WINDOWEVENT;
	e.window.event = which;
	e.window.data1 = w;
	e.window.data2 = h;
	return e;
}

} // namespace

TEST(EventTranslateTest, WindowEvents)
{
	struct Case
	{
		SDL_Event in;
		EventType type;
		Vec2<int> size;
		int resized;
	};
	SDL_Event quit{};
	quit.type = SDL_QUIT;
	// A resize reports the new size from the event and sets the resized flag. The activate and
	// deactivate rows report the window size of the context, and a quit reports no size at all.
	const std::vector<Case> cases = {
	    {quit, EventType::WindowClosed, {0, 0}, 0},
	    {windowEvent(SDL_WINDOWEVENT_SHOWN), EventType::WindowActivate, {1920, 1080}, 0},
	    {windowEvent(SDL_WINDOWEVENT_EXPOSED), EventType::WindowActivate, {1920, 1080}, 0},
	    {windowEvent(SDL_WINDOWEVENT_RESTORED), EventType::WindowActivate, {1920, 1080}, 0},
	    {windowEvent(SDL_WINDOWEVENT_ENTER), EventType::WindowActivate, {1920, 1080}, 0},
	    {windowEvent(SDL_WINDOWEVENT_HIDDEN), EventType::WindowDeactivate, {1920, 1080}, 0},
	    {windowEvent(SDL_WINDOWEVENT_MINIMIZED), EventType::WindowDeactivate, {1920, 1080}, 0},
	    {windowEvent(SDL_WINDOWEVENT_LEAVE), EventType::WindowDeactivate, {1920, 1080}, 0},
	    {windowEvent(SDL_WINDOWEVENT_RESIZED, 800, 600), EventType::WindowResized, {800, 600}, 1},
	};
	for (const auto &c : cases)
	{
		auto e = translateSdlEvent(c.in, scaledWindow());
		ASSERT_NE(e, nullptr);
		EXPECT_EQ(e->type(), c.type);
		auto &d = static_cast<DisplayEvent &>(*e).display();
		EXPECT_EQ(d.width, c.size.x);
		EXPECT_EQ(d.height, c.size.y);
		EXPECT_EQ(d.resized, c.resized);
		EXPECT_EQ(d.x, 0);
		EXPECT_EQ(d.y, 0);
	}
	// A close request makes no event of its own, as the end of the program is told by SDL_QUIT; a
	// moved window is not reported either.
	EXPECT_EQ(translateSdlEvent(windowEvent(SDL_WINDOWEVENT_CLOSE), scaledWindow()), nullptr);
	EXPECT_EQ(translateSdlEvent(windowEvent(SDL_WINDOWEVENT_MOVED), scaledWindow()), nullptr);
}

TEST(EventTranslateTest, MouseKeysAndText)
{
	SDL_Event motion{};
	motion.type = SDL_MOUSEMOTION;
	// Scaled to the display this is 960 * 1280 / 1920 = 640 and 540 * 720 / 1080 = 360.
	motion.motion.x = 960;
	motion.motion.y = 540;
	motion.motion.xrel = 9;
	motion.motion.yrel = -3;
	// The left and right masks are bits 0 and 2, so buttons 1 and 3 read as pressed and the middle
	// button does not.
	motion.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
	auto e = translateSdlEvent(motion, scaledWindow());
	ASSERT_NE(e, nullptr);
	EXPECT_EQ(e->type(), EventType::MouseMove);
	auto m = static_cast<MouseEvent &>(*e).mouse();
	EXPECT_EQ(m.x, 640);
	EXPECT_EQ(m.y, 360);
	EXPECT_EQ(m.deltaX, 9); // relative motion stays unscaled
	EXPECT_EQ(m.deltaY, -3);
	EXPECT_TRUE(Event::isPressed(m.button, 1));
	EXPECT_FALSE(Event::isPressed(m.button, 2));
	EXPECT_TRUE(Event::isPressed(m.button, 3));

	SDL_Event button{};
	button.type = SDL_MOUSEBUTTONUP;
	button.button.button = SDL_BUTTON_RIGHT;
	button.button.x = 30;
	// The last window row must stay on the display: 1079 * 720 / 1080 is 719.33, cut down to 719,
	// the last of 720 rows.
	button.button.y = 1079;
	e = translateSdlEvent(button, scaledWindow());
	ASSERT_NE(e, nullptr);
	EXPECT_EQ(e->type(), EventType::MouseUp);
	m = static_cast<MouseEvent &>(*e).mouse();
	EXPECT_EQ(m.x, 20);
	EXPECT_EQ(m.y, 719);
	// SDL names a single button by number here, and the translation turns number 3 into the mask
	// bit 1 << 2, the same form that motion events use.
	EXPECT_EQ(m.button, 0b100);

	// The wheel's own axes: vertical from y, horizontal from x.
	SDL_Event wheel{};
	wheel.type = SDL_MOUSEWHEEL;
	wheel.wheel.x = -2;
	wheel.wheel.y = 3;
	e = translateSdlEvent(wheel, scaledWindow());
	ASSERT_NE(e, nullptr);
	EXPECT_EQ(e->type(), EventType::MouseScroll);
	m = static_cast<MouseEvent &>(*e).mouse();
	EXPECT_EQ(m.wheelVertical, 3);
	EXPECT_EQ(m.wheelHorizontal, -2);
	EXPECT_EQ(m.deltaX, 0);
	EXPECT_EQ(m.deltaY, 0);

	SDL_Event key{};
	key.type = SDL_KEYDOWN;
	key.key.keysym.sym = SDLK_PRINTSCREEN;
	key.key.keysym.scancode = SDL_SCANCODE_PRINTSCREEN;
	key.key.keysym.mod = KMOD_LSHIFT;
	e = translateSdlEvent(key, scaledWindow());
	ASSERT_NE(e, nullptr);
	EXPECT_EQ(e->type(), EventType::KeyDown);
	auto k = static_cast<KeyboardEvent &>(*e).keyboard();
	EXPECT_EQ(k.keyCode, SDLK_PRINTSCREEN);
	EXPECT_EQ(k.scanCode, SDL_SCANCODE_PRINTSCREEN);
	EXPECT_EQ(k.modifiers, KMOD_LSHIFT);

	SDL_Event text{};
	text.type = SDL_TEXTINPUT;
	// Two-byte UTF-8 characters must come through byte for byte.
	SDL_strlcpy(text.text.text, "\xc3\xa9t\xc3\xa9", sizeof(text.text.text));
	e = translateSdlEvent(text, scaledWindow());
	ASSERT_NE(e, nullptr);
	EXPECT_EQ(static_cast<TextEvent &>(*e).text(), "\xc3\xa9t\xc3\xa9");
}

TEST(EventTranslateTest, FingersOnlyWhenTouchIsEnabled)
{
	SDL_Event finger{};
	finger.type = SDL_FINGERMOTION;
	finger.tfinger.fingerId = 7;
	// SDL gives finger positions and movement as fractions of the window, so they are multiplied
	// by the display size: 0.5 * 1280 = 640 and 0.25 * 720 = 180, and the movement 0.1 * 1280 =
	// 128 and -0.1 * 720 = -72.
	finger.tfinger.x = 0.5f;
	finger.tfinger.y = 0.25f;
	finger.tfinger.dx = 0.1f;
	finger.tfinger.dy = -0.1f;
	auto context = scaledWindow();
	auto e = translateSdlEvent(finger, context);
	ASSERT_NE(e, nullptr);
	EXPECT_EQ(e->type(), EventType::FingerMove);
	auto f = static_cast<FingerEvent &>(*e).finger();
	EXPECT_EQ(f.x, 640);
	EXPECT_EQ(f.y, 180);
	EXPECT_EQ(f.deltaX, 128);
	EXPECT_EQ(f.deltaY, -72);
	EXPECT_TRUE(f.isPrimary);
	// The context names finger 7 as primary, so finger 8 is translated but not marked.
	finger.tfinger.fingerId = 8;
	finger.type = SDL_FINGERDOWN;
	e = translateSdlEvent(finger, context);
	ASSERT_NE(e, nullptr);
	EXPECT_EQ(e->type(), EventType::FingerDown);
	EXPECT_FALSE(static_cast<FingerEvent &>(*e).finger().isPrimary);
	// The very event that was translated a moment ago must now give nothing.
	context.touchEnabled = false;
	EXPECT_EQ(translateSdlEvent(finger, context), nullptr);
}

} // namespace Vantorel
