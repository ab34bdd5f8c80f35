#pragma once

#include "framework/stage.h"
#include "framework/ustring.h"
#include <memory>

namespace Vantorel
{

class Form;

// A dialog of one form drawn over the screen below it: the form gets updates and is drawn after
// the stage below. The keys that confirm a dialog click its closing button.
class DialogStage : public Stage
{
  public:
	~DialogStage() override;

	// The form first; the confirming keys and a click of "BUTTON_OK" close the dialog.
	void eventOccurred(Event *e) override { dialogEventDone(e); }
	void update() override;
	void render() override;
	bool isTransition() override { return false; }

	std::shared_ptr<Form> getForm() const { return menuform; }

  protected:
	// Takes the form of that id; a missing one is logged, and the dialog then only closes on
	// its keys.
	explicit DialogStage(const UString &formId);

	// For Escape, Return and keypad Enter: clicks the button (which closes the dialog through its
	// click), or pops the dialog when the form lacks it or it cannot be clicked; true for those
	// keys, false for any other event.
	bool clickOnConfirmKeys(Event *e, const UString &buttonId = "BUTTON_OK");
	// Hands the event to the form, then closes the dialog for a confirming key or a click of the
	// closing button. True when nothing more is to be done with the event: a null one, a
	// confirming key or that click.
	bool dialogEventDone(Event *e, const UString &closeButtonId = "BUTTON_OK");
	// Draws the stage below this one.
	void renderBelow();

	std::shared_ptr<Form> menuform;
};

// Queues the closing of the stage, or of the stage on top now when none is given; a stage closed
// already when the command is applied stays closed and nothing else goes.
void popStage(std::shared_ptr<Stage> stage = nullptr);
// Queues the stage on top of the stack; nothing without a stage or a framework.
void pushStage(std::shared_ptr<Stage> stage);

} // namespace Vantorel
