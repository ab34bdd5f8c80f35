#pragma once

#include "framework/ustring.h"

// What the main menu does for a key or a button, free of the window.
namespace Vantorel
{

enum class MainMenuAction
{
	None,
	Quit,
	NewGame,
	LoadGame,
	Credits,
	DebugMenu,
};

// The action of a key-down (SDL key code).
MainMenuAction mainMenuKeyAction(int keyCode);
// The action of a button click by the button's id.
MainMenuAction mainMenuButtonAction(const UString &buttonId);

} // namespace Vantorel
