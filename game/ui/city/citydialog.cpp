#include "game/ui/city/citydialog.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/ui/general/menu_events.h"
#include "game/ui/general/messagebox.h"
#include <SDL_keycode.h>

namespace Vantorel
{

CityDialog::CityDialog(const UString &formId, std::shared_ptr<GameState> state, UString closeButtonId)
    : menuform(ui().getForm(formId)), state(std::move(state)), closeButtonId(std::move(closeButtonId))
{
	if (!menuform)
		LogError("Failed to load the form \"{0}\"", formId);
}

CityDialog::~CityDialog() = default;

void CityDialog::eventOccurred(Event *e)
{
	if (!e)
		return;
	if (menuform)
		menuform->eventOccured(e);
	if (isKeyDown(e, SDLK_ESCAPE) || isKeyDown(e, SDLK_RETURN) || isKeyDown(e, SDLK_KP_ENTER))
	{
		auto button = menuform ? menuform->findControl(closeButtonId) : nullptr;
		if (button)
			button->click();
		else
			controlClicked(closeButtonId, nullptr);
		return;
	}
	if (auto *click = formEventOfType(e, FormEventType::ButtonClick))
	{
		controlClicked(click->forms().RaisedBy->Name, click->forms().RaisedBy);
		return;
	}
	otherEvent(e);
}

void CityDialog::update()
{
	if (menuform)
		menuform->update();
}

void CityDialog::render()
{
	auto &fw = Framework::getInstance();
	if (auto below = fw.previousStage(shared_from_this()))
		below->render();
	if (menuform)
		menuform->render();
}

void CityDialog::setLabel(const UString &id, const UString &text)
{
	if (auto label = menuform ? menuform->findControlTyped<Label>(id) : nullptr)
		label->setText(text);
}

void CityDialog::setBuildingLabels(const Building *building)
{
	setLabel("TEXT_FUNDS", state->getPlayerBalanceText());
	if (!building)
		return;
	setLabel("TEXT_OWNER_NAME", organisationName(building->owner));
	setLabel("TEXT_BUILDING_FUNCTION", building->function ? building->function->name : UString());
}

void CityDialog::showMessage(const UString &title, const UString &text)
{
	Framework::getInstance().queueStageCommand(
	    StageCmd(StageCmd::Command::Push, makeMessageBox(tr(title), tr(text), MessageBox::Ok)));
}

void CityDialog::pop() { Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop)); }

CityUnitSelection CityDialog::selectionAt(const CityDialogHooks &hooks, const CityUnitPlace &place)
{
	return hooks.selection ? hooks.selection(place) : CityUnitSelection{};
}

UString organisationName(const StateRef<Organisation> &org) { return org ? org->name : UString(); }

} // namespace Vantorel
