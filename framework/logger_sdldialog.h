#pragma once

#include "framework/ustring.h"
#include <chrono>
#include <functional>

struct SDL_Window;

namespace Vantorel
{

// Chains the dialog logger in front of the current log function: records that pass
// Logger.dialogLevel (read once, here) are gathered for the error box over the window.
// A second call reports "SDL Dialog already enabled" and changes nothing.
void enableSDLDialogLogger(SDL_Window *win);

// Called once a frame, by the thread of the window: when records wait and the last box closed
// a second or more before `now`, shows one error box with the first of them and how many more
// there were, wrapped to the window's width. The box closes by its button, Return or Escape;
// a termination request while it is up closes it and ends the program as the window's close
// does. Nothing happens before the logger is installed or when no record waits.
void showPendingErrorBox(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

// The window the boxes were shown over is about to be destroyed: later boxes have no
// parent window. The dialog logger stays installed.
void forgetSDLDialogWindow();

// Tests only: what shows the box (title, text, parent window), and the window width its text
// is wrapped for. The default is SDL's message box over the window's own width.
using DialogFunction = std::function<void(const UString &title, const UString &text, SDL_Window *win)>;
void setDialogFunctionForTesting(DialogFunction function, int windowWidth);

} // namespace Vantorel
