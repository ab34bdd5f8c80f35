/*
 * Sounds a control's clicks: with the pointer, the press plays the sample and the later click is
 * handed back to the caller; a click by program has no press, so it plays the sample itself.
 */
#include "forms/click_sound.h"
#include "forms/forms_services.h"
#include "framework/sound.h"

namespace Vantorel
{

FormsEvent *ownClickEvent(Event *e, const Control *control, const std::shared_ptr<Sample> &sample)
{
	auto *fe = formEventRaisedBy(e, control);
	if (!fe)
		return nullptr;
	if (fe->forms().EventFlag == FormEventType::MouseDown)
		FormsServices::playSample(sample);
	return fe->forms().EventFlag == FormEventType::MouseClick ? fe : nullptr;
}

bool clickWithSound(Control &control, const std::shared_ptr<Sample> &sample)
{
	// Named with its class so that the base version runs: a plain call would come back here
	// through CheckBox::click without end.
	const bool clicked = control.Control::click();
	if (clicked)
		FormsServices::playSample(sample);
	return clicked;
}

} // namespace Vantorel
