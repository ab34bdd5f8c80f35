/*
 * Picks keys and form interactions out of raw events, testing the type tag before each
 * static_cast, since a cast to the wrong class would be undefined. clickedButtonId() can read the
 * name directly because formEventOfType() has already ruled out a missing raising control.
 */
#include "game/ui/general/menu_events.h"
#include "forms/control.h"
#include "framework/event.h"

namespace Vantorel
{

bool isKeyDown(const Event *e, int keyCode)
{
	return e && e->type() == EventType::KeyDown &&
	       static_cast<KeyboardEvent *>(const_cast<Event *>(e))->keyboard().keyCode == keyCode;
}

FormsEvent *formEventOfType(Event *e, FormEventType type)
{
	if (!e || e->type() != EventType::FormInteraction)
		return nullptr;
	auto *forms = static_cast<FormsEvent *>(e);
	return forms->forms().EventFlag == type && forms->forms().RaisedBy ? forms : nullptr;
}

UString clickedButtonId(Event *e)
{
	auto *click = formEventOfType(e, FormEventType::ButtonClick);
	return click ? click->forms().RaisedBy->Name : UString();
}

} // namespace Vantorel
