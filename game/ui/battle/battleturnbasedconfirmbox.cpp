/*
 * Asks a yes-or-no question on top of the stage below and hands the answer to one of two
 * callbacks. The constructor takes the form from the UI and writes the question into its label.
 * Events pass through the form first, and button clicks are then matched by the name of the
 * control that raised them. Popping and drawing both use shared_from_this(), so a shared_ptr must
 * own the box before it gets events or is rendered.
 */
#include "game/ui/battle/battleturnbasedconfirmbox.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/messagebox.h"

namespace Vantorel
{

namespace
{
constexpr FormControlId confirmControls[] = {
    controlId<Label>("MESSAGE"),
    controlId<Control>("BUTTON_OK"),
    controlId<Control>("BUTTON_CANCEL"),
};
constexpr FormIdTable confirmTable{"battle/battle_tb_plan_popup", confirmControls};
} // namespace

const FormIdTable &battleTurnBasedConfirmBoxFormIds() { return confirmTable; }

BattleTurnBasedConfirmBox::BattleTurnBasedConfirmBox(const UString &text, std::function<void()> callbackYes,
                                                     std::function<void()> callbackNo)
    : form(ui().getForm(confirmTable.formId)), callbackYes(std::move(callbackYes)), callbackNo(std::move(callbackNo))
{
	if (!form)
	{
		LogError("Turn-based question: no form \"{0}\"", confirmTable.formId);
		return;
	}
	if (auto message = form->findControlTyped<Label>("MESSAGE"))
		message->setText(text);
}

BattleTurnBasedConfirmBox::~BattleTurnBasedConfirmBox() = default;

void BattleTurnBasedConfirmBox::eventOccurred(Event *e)
{
	if (!e)
		return;
	if (form)
		form->eventOccured(e);
	if (e->type() != EventType::FormInteraction)
		return;
	auto &data = static_cast<FormsEvent *>(e)->forms();
	if (data.EventFlag != FormEventType::ButtonClick || !data.RaisedBy)
		return;
	const std::function<void()> *callback = nullptr;
	if (data.RaisedBy->Name == "BUTTON_OK")
		callback = &callbackYes;
	else if (data.RaisedBy->Name == "BUTTON_CANCEL")
		callback = &callbackNo;
	else
		return;
	// The pop is queued before the callback runs, so it stands ahead of any stage command the
	// callback queues itself.
	Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
	if (*callback)
		(*callback)();
}

void BattleTurnBasedConfirmBox::update()
{
	if (form)
		form->update();
}

void BattleTurnBasedConfirmBox::render()
{
	auto &fw = Framework::getInstance();
	// The stage below is drawn first so that the box ends up over it, and it is drawn even when
	// the form is missing.
	if (auto below = fw.previousStage(shared_from_this()))
		below->render();
	if (!form)
		return;
	form->render();
	drawMessageBoxFrame(*form);
}

} // namespace Vantorel
