/*
 * Shows the message of an event that stopped the game and turns the player's answer into a paused
 * view, a plain close and a stored option. The public constructors reduce the city or battle view
 * to one callback, so the rest of the class needs no view type. Keys are translated into clicks on
 * the form's controls, so keyboard and mouse end in the same callbacks. The event type leads to an
 * option key, which resume reads to see whether the box is still wanted and finish uses to store
 * the check box.
 */
#include "game/ui/general/eventnotificationscreen.h"
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/configfile.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/city/cityview.h"
#include "game/ui/components/formids.h"
#include <SDL_keycode.h>

namespace Vantorel
{

namespace
{
constexpr FormControlId notificationControls[] = {
    controlId<Label>("TEXT_NOTIFICATION"),
    controlId<TextButton>("BUTTON_PAUSE"),
    controlId<TextButton>("BUTTON_RESUME"),
    controlId<CheckBox>("CHECKBOX_ALWAYS_PAUSE"),
};
constexpr FormIdTable notificationTable{"notification", notificationControls};

// Investigations have a stop switch of their own, offered only here.
ConfigOptionBool commenceInvestigationOption("Notifications.City", "CommenceInvestigation",
                                             tr("Investigation commenced"), true);

// A null form or a missing control makes this do nothing, so the key handling can call it without
// checks.
void click(const std::shared_ptr<Form> &form, const char *id)
{
	if (auto control = form ? form->findControl(id) : nullptr)
		control->click();
}
} // namespace

const FormIdTable &eventNotificationFormIds() { return notificationTable; }

std::optional<UString> notificationOptionKey(GameEventType type)
{
	// This type is answered from its own option before the shared list is searched. For the rest,
	// the first entry of the type wins, and an empty result makes resume and finish leave the
	// configuration alone.
	if (type == GameEventType::CommenceInvestigation)
		return commenceInvestigationOption.getKey();
	for (const auto &entry : notificationOptions())
		if (entry.type == type)
			return entry.option->getKey();
	return std::nullopt;
}

namespace
{

// Both screens' pause: centre on the latest event, speed 0. A view gone meanwhile is skipped.
template <typename View> std::function<void()> pauseViewOf(const std::shared_ptr<View> &view)
{
	// The callback is kept by the pause button, so a weak pointer stops the box from prolonging
	// the view's life. A null view simply yields a pointer that never locks.
	const std::weak_ptr<View> weakView = view;
	return [weakView]() {
		if (auto shown = weakView.lock())
		{
			shown->zoomLastEvent();
			shown->setUpdateSpeed(0);
		}
	};
}

} // namespace

EventNotificationScreen::EventNotificationScreen(std::shared_ptr<GameState> state, const std::shared_ptr<CityView> &view,
                                                 const UString &text, GameEventType type)
    : EventNotificationScreen(std::move(state), pauseViewOf(view), text, type)
{
}

EventNotificationScreen::EventNotificationScreen(std::shared_ptr<GameState> state,
                                                 const std::shared_ptr<BattleView> &view, const UString &text,
                                                 GameEventType type)
    : EventNotificationScreen(std::move(state), pauseViewOf(view), text, type)
{
}

EventNotificationScreen::EventNotificationScreen(std::shared_ptr<GameState> state, std::function<void()> pauseView,
                                                 const UString &text, GameEventType type)
    : DialogStage("notification"), eventType(type), state(std::move(state))
{
	if (!menuform)
		return;
	if (auto label = menuform->findControlTyped<Label>("TEXT_NOTIFICATION"))
		label->setText(text);
	if (auto pause = menuform->findControlTyped<TextButton>("BUTTON_PAUSE"))
		pause->addCallback(FormEventType::ButtonClick, [pauseView](FormsEvent *) {
			pauseView();
			popStage();
		});
}

EventNotificationScreen::~EventNotificationScreen() = default;

void EventNotificationScreen::begin()
{
	if (!menuform)
		return;
	if (auto resumeButton = menuform->findControlTyped<TextButton>("BUTTON_RESUME"))
		resumeButton->addCallback(FormEventType::ButtonClick, [](FormsEvent *) {
			popStage();
		});
	// The box starts ticked, so unless the player clears it, finish stores true and this kind of
	// event goes on stopping the game.
	if (auto box = menuform->findControlTyped<CheckBox>("CHECKBOX_ALWAYS_PAUSE"))
		box->setChecked(true);
}

void EventNotificationScreen::resume()
{
	// The option may have been switched off while another screen was on top. The box then closes
	// itself, and its tick is cleared because finish would otherwise write true over that choice.
	const auto key = notificationOptionKey(eventType);
	if (!key || !menuform || config().getBool(*key))
		return;
	popStage();
	if (auto box = menuform->findControlTyped<CheckBox>("CHECKBOX_ALWAYS_PAUSE"))
		box->setChecked(false);
}

void EventNotificationScreen::finish()
{
	const auto key = notificationOptionKey(eventType);
	if (!key || !menuform)
		return;
	if (auto box = menuform->findControlTyped<CheckBox>("CHECKBOX_ALWAYS_PAUSE"))
		config().set(*key, box->isChecked());
}

void EventNotificationScreen::eventOccurred(Event *e)
{
	if (!e)
		return;
	if (menuform)
		menuform->eventOccured(e);
	// The base class's handling of confirming keys is not used here: Return and keypad Enter mean
	// "pause", not a click of "BUTTON_OK".
	if (e->type() != EventType::KeyDown)
		return;
	switch (static_cast<KeyboardEvent *>(e)->keyboard().keyCode)
	{
		case SDLK_ESCAPE:
			// Without a form there is no resume button whose callback could close the box, so it
			// is closed directly and the click below does nothing.
			if (!menuform)
				popStage();
			click(menuform, "BUTTON_RESUME");
			return;
		case SDLK_SPACE:
			click(menuform, "CHECKBOX_ALWAYS_PAUSE");
			return;
		case SDLK_RETURN:
		case SDLK_KP_ENTER:
			click(menuform, "BUTTON_PAUSE");
			return;
		default:
			return;
	}
}

std::shared_ptr<Stage> makeEventNotificationScreen(std::shared_ptr<GameState> state, const std::shared_ptr<CityView> &view,
                                                   const UString &text, GameEventType type)
{
	return std::make_shared<EventNotificationScreen>(std::move(state), view, text, type);
}

} // namespace Vantorel
