// The city screen's keys as a table: key × controls × prompt × speeds → action.
#include "game/ui/city/cityview_keys.h"
#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

struct KeyCase
{
	int key;
	CityKeyContext context;
	CityKeyAction action;
	int speed = 0;
};

constexpr CityKeyContext running{false, false, 3, 1};
constexpr CityKeyContext paused{false, false, 0, 4};
constexpr CityKeyContext prompt{false, true, 2, 1};
constexpr CityKeyContext classic{true, false, 1, 0};

TEST(CityKeys, EachKeyGivesItsAction)
{
	const KeyCase cases[] = {
	    // Escape cancels a pending prompt first; without one it opens the options.
	    {SDLK_ESCAPE, prompt, CityKeyAction::CancelPrompt},
	    {SDLK_ESCAPE, running, CityKeyAction::OpenOptions},
	    // Space pauses a running game and resumes a paused one at the speed it ran before.
	    {SDLK_SPACE, running, CityKeyAction::SetSpeed, 0},
	    {SDLK_SPACE, paused, CityKeyAction::SetSpeed, 4},
	    {SDLK_0, running, CityKeyAction::SetSpeed, 0},
	    {SDLK_1, paused, CityKeyAction::SetSpeed, 1},
	    {SDLK_3, running, CityKeyAction::SetSpeed, 3},
	    {SDLK_5, running, CityKeyAction::SetSpeed, 5},
	    {SDLK_6, running, CityKeyAction::None},
	    {SDLK_9, running, CityKeyAction::None},
	    {SDLK_TAB, running, CityKeyAction::ToggleStratmap},
	    {SDLK_c, running, CityKeyAction::ClickFollow},
	    {SDLK_HOME, prompt, CityKeyAction::ZoomEvent},
	    // m and n swap between the two control schemes; n is unused with the classic ones.
	    {SDLK_m, running, CityKeyAction::ShowLog},
	    {SDLK_n, running, CityKeyAction::ManualControl},
	    {SDLK_m, classic, CityKeyAction::ManualControl},
	    {SDLK_n, classic, CityKeyAction::None},
	    {SDLK_a, running, CityKeyAction::None},
	    {SDLK_F1, running, CityKeyAction::None},
	    {SDLK_UP, running, CityKeyAction::None},
	};
	for (const KeyCase &c : cases)
	{
		const CityKeyDecision d = decideCityKey(c.key, c.context);
		EXPECT_EQ(d.action, c.action) << "key " << c.key;
		if (c.action == CityKeyAction::SetSpeed)
		{
			EXPECT_EQ(d.speed, c.speed) << "key " << c.key;
		}
	}
}

TEST(CityKeys, SpaceTwiceReturnsToTheSpeedBeforeThePause)
{
	// The screen remembers the speed before each change; Space resumes it.
	int speed = 3, last = 1;
	for (int press = 0; press < 2; press++)
	{
		const CityKeyDecision d = decideCityKey(SDLK_SPACE, CityKeyContext{false, false, speed, last});
		ASSERT_EQ(d.action, CityKeyAction::SetSpeed);
		last = speed;
		speed = d.speed;
	}
	EXPECT_EQ(speed, 3);
}

TEST(CityKeys, ModifiersAreAlwaysTakenWithTheirFlag)
{
	const std::pair<int, CityModifier> mods[] = {
	    {SDLK_LCTRL, CityModifier::LCtrl},   {SDLK_LSHIFT, CityModifier::LShift}, {SDLK_LALT, CityModifier::LAlt},
	    {SDLK_RCTRL, CityModifier::RCtrl},   {SDLK_RSHIFT, CityModifier::RShift}, {SDLK_RALT, CityModifier::RAlt},
	};
	for (const auto &[key, flag] : mods)
		for (const CityKeyContext &context : {running, paused, prompt, classic})
		{
			const CityKeyDecision d = decideCityKey(key, context);
			EXPECT_EQ(d.action, CityKeyAction::SetModifier) << "key " << key;
			EXPECT_EQ(d.modifier, flag) << "key " << key;
		}
}

TEST(CityKeys, F1FlipsTheDebugOverlayOnlyWithTheDebugCommandsShown)
{
	EXPECT_TRUE(cityKeyTogglesDebugOverlay(SDLK_F1, true));
	EXPECT_FALSE(cityKeyTogglesDebugOverlay(SDLK_F1, false));
	EXPECT_FALSE(cityKeyTogglesDebugOverlay(SDLK_F2, true));
}

} // namespace
} // namespace Vantorel
