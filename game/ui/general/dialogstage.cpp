/*
 * Common behaviour of dialogs drawn over another stage: render the stage below, then the form, and
 * close on the confirm keys or the close button. A derived handler calls dialogEventDone first and
 * stops when it answers true. Closing goes through popStage, which names the stage and queues the
 * command.
 */
#include "game/ui/general/dialogstage.h"
#include "forms/form.h"
#include "forms/ui.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "game/ui/general/menu_events.h"
#include <SDL_keycode.h>

namespace Vantorel
{

DialogStage::DialogStage(const UString &formId) : menuform(ui().getForm(formId))
{
	if (!menuform)
		LogError("Failed to load the form \"{0}\"", formId);
}

DialogStage::~DialogStage() = default;

void DialogStage::update()
{
	if (menuform)
		menuform->update();
}

void DialogStage::renderBelow()
{
	if (auto below = Framework::getInstance().previousStage(shared_from_this()))
		below->render();
}

void DialogStage::render()
{
	renderBelow();
	if (menuform)
		menuform->render();
}

bool DialogStage::clickOnConfirmKeys(Event *e, const UString &buttonId)
{
	if (!isKeyDown(e, SDLK_ESCAPE) && !isKeyDown(e, SDLK_RETURN) && !isKeyDown(e, SDLK_KP_ENTER))
		return false;
	auto button = menuform ? menuform->findControl(buttonId) : nullptr;
	// With no button, or one whose click fails, the stage is popped directly, so these keys still
	// close a dialog without a form.
	if (!button || !button->click())
		popStage(shared_from_this());
	return true;
}

bool DialogStage::dialogEventDone(Event *e, const UString &closeButtonId)
{
	// Null counts as done, so callers need no test of their own before reading the event.
	if (!e)
		return true;
	if (menuform)
		menuform->eventOccured(e);
	if (clickOnConfirmKeys(e, closeButtonId))
		return true;
	if (clickedButtonId(e) != closeButtonId)
		return false;
	popStage(shared_from_this());
	return true;
}

void popStage(std::shared_ptr<Stage> stage)
{
	Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop, std::move(stage)));
}

void pushStage(std::shared_ptr<Stage> stage)
{
	// A null stage or an absent framework makes this a no-op.
	if (stage && Framework::hasInstance())
		Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Push, std::move(stage)));
}

} // namespace Vantorel
