#pragma once

#include "forms/control.h"
#include <memory>

namespace Vantorel
{

class Sample;

// The press handling of the clickable controls that sound a click: for a form event raised by
// control itself, plays sample on a press and gives the event back when it is a click. Null for
// any other event and for an empty one; an empty sample plays nothing.
FormsEvent *ownClickEvent(Event *e, const Control *control, const std::shared_ptr<Sample> &sample);

// A click made by program on control (the base Control::click), playing sample when it clicked;
// false (and no sound) when the control is hidden or disabled.
bool clickWithSound(Control &control, const std::shared_ptr<Sample> &sample);

} // namespace Vantorel
