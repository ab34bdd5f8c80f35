/*
 * Maps a key code and a small snapshot of the screen to a decision value. It keeps no state and
 * carries nothing out, so the effect is left to the caller; the helpers give the fields an action
 * doesn't use their defaults.
 */
#include "game/ui/city/cityview_keys.h"
#include <SDL_keycode.h>

namespace Vantorel
{

namespace
{
CityKeyDecision act(CityKeyAction action) { return CityKeyDecision{action, 0, CityModifier::LCtrl}; }
CityKeyDecision speed(int value) { return CityKeyDecision{CityKeyAction::SetSpeed, value, CityModifier::LCtrl}; }
CityKeyDecision modifier(CityModifier which) { return CityKeyDecision{CityKeyAction::SetModifier, 0, which}; }
} // namespace

CityKeyDecision decideCityKey(int keyCode, const CityKeyContext &context)
{
	switch (keyCode)
	{
		case SDLK_LCTRL:
			return modifier(CityModifier::LCtrl);
		case SDLK_LSHIFT:
			return modifier(CityModifier::LShift);
		case SDLK_LALT:
			return modifier(CityModifier::LAlt);
		case SDLK_RCTRL:
			return modifier(CityModifier::RCtrl);
		case SDLK_RSHIFT:
			return modifier(CityModifier::RShift);
		case SDLK_RALT:
			return modifier(CityModifier::RAlt);
		case SDLK_TAB:
			return act(CityKeyAction::ToggleStratmap);
		case SDLK_ESCAPE:
			return act(context.promptPending ? CityKeyAction::CancelPrompt : CityKeyAction::OpenOptions);
		case SDLK_SPACE:
			// With updateSpeed 3 this gives 0; with updateSpeed 0 and lastSpeed 3 it gives 3.
			return speed(context.updateSpeed != 0 ? 0 : context.lastSpeed);
		case SDLK_0:
		case SDLK_1:
		case SDLK_2:
		case SDLK_3:
		case SDLK_4:
		case SDLK_5:
			// The digit key codes are consecutive, so SDLK_3 - SDLK_0 gives 3.
			return speed(keyCode - SDLK_0);
		case SDLK_c:
			return act(CityKeyAction::ClickFollow);
		case SDLK_m:
			return act(context.classicControls ? CityKeyAction::ManualControl : CityKeyAction::ShowLog);
		// With classic controls N is no key of the screen, because M already starts manual control
		// there.
		case SDLK_n:
			return act(context.classicControls ? CityKeyAction::None : CityKeyAction::ManualControl);
		case SDLK_HOME:
			return act(CityKeyAction::ZoomEvent);
		default:
			return act(CityKeyAction::None);
	}
}

bool cityKeyTogglesDebugOverlay(int keyCode, bool debugCommandsVisible)
{
	return keyCode == SDLK_F1 && debugCommandsVisible;
}

} // namespace Vantorel
