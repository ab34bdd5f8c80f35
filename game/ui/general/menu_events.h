#pragma once

#include "forms/forms_enums.h"
#include "framework/ustring.h"

// What the front end's screens ask of an event.
namespace Vantorel
{

class Event;
class FormsEvent;

// True for a key-down of the SDL key code; false for anything else or a null event.
bool isKeyDown(const Event *e, int keyCode);
// The form event when the event is one of that type with a raising control, else null.
FormsEvent *formEventOfType(Event *e, FormEventType type);
// The id of the button a button click came from; empty for any other event.
UString clickedButtonId(Event *e);

} // namespace Vantorel
