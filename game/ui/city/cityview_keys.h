#pragma once

namespace Vantorel
{

// What a key pressed on the city screen does, decided without a window.
enum class CityKeyAction : int
{
	// Not a key of the screen: it goes on to the tile view.
	None = 0,
	// A modifier key: its flag is set (see CityKeyDecision::modifier).
	SetModifier,
	// The strategy map check box flips.
	ToggleStratmap,
	// The pending click prompt ends (back to the normal state).
	CancelPrompt,
	// The in-game options open.
	OpenOptions,
	// The game speed is set (see CityKeyDecision::speed).
	SetSpeed,
	// "BUTTON_FOLLOW_VEHICLE" is clicked.
	ClickFollow,
	// Manual control of the selected craft starts.
	ManualControl,
	// "BUTTON_SHOW_LOG" is clicked.
	ShowLog,
	// "BUTTON_ZOOM_EVENT" is clicked.
	ZoomEvent,
};

// The six modifier flags of the screen.
enum class CityModifier : int
{
	LCtrl = 0,
	LShift,
	LAlt,
	RCtrl,
	RShift,
	RAlt,
};

// What the screen knows when it decides a key.
struct CityKeyContext
{
	bool classicControls = false;
	// A click prompt (go to, attack, manual control) is pending.
	bool promptPending = false;
	int updateSpeed = 0;
	// The speed that ran before the last change: Space resumes it.
	int lastSpeed = 1;
};

struct CityKeyDecision
{
	CityKeyAction action = CityKeyAction::None;
	// For SetSpeed.
	int speed = 0;
	// For SetModifier.
	CityModifier modifier = CityModifier::LCtrl;
};

// A key-down's action (SDL key codes): modifiers always set their flag; Escape cancels a pending
// prompt before it opens the options; Space pauses a running game and resumes a paused one at
// lastSpeed; 0 to 5 set that speed. Any other key is None.
CityKeyDecision decideCityKey(int keyCode, const CityKeyContext &context);

// Whether a key-down flips the debug overlay: F1 with the debug commands shown. The key is not
// consumed by this: it is still decided by decideCityKey and seen by the tile view.
bool cityKeyTogglesDebugOverlay(int keyCode, bool debugCommandsVisible);

} // namespace Vantorel
