#pragma once

#include "framework/ustring.h"
#include <functional>

struct SDL_Window;

namespace Vantorel
{

// Chains the dialog logger in front of the current log function: records that pass
// Logger.dialogLevel (read once, here) also pop up an error message box over the window.
// A second call reports "SDL Dialog already enabled" and changes nothing.
void enableSDLDialogLogger(SDL_Window *win);

// The window the boxes were shown over is about to be destroyed: later boxes have no
// parent window. The dialog logger stays installed.
void forgetSDLDialogWindow();

// Tests only: what shows the box (title, text, parent window). The default is SDL's
// simple message box.
using DialogFunction = std::function<void(const UString &title, const UString &text, SDL_Window *win)>;
void setDialogFunctionForTesting(DialogFunction function);

} // namespace Vantorel
