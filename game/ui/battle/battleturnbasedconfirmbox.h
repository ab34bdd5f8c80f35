#pragma once

#include "framework/stage.h"
#include "framework/ustring.h"
#include <functional>
#include <memory>

namespace Vantorel
{

class Form;
struct FormIdTable;

// The end-of-turn question about a unit's remaining movement, drawn as a message box over the
// battle screen; OK and Cancel pop it and call their callback (an empty callback is skipped).
// The same box is pushed again and again.
class BattleTurnBasedConfirmBox : public Stage
{
  public:
	BattleTurnBasedConfirmBox(const UString &text, std::function<void()> callbackYes,
	                          std::function<void()> callbackNo);
	~BattleTurnBasedConfirmBox() override;

	void begin() override {}
	void pause() override {}
	void resume() override {}
	void finish() override {}
	// The form first; then a click of "BUTTON_OK" or "BUTTON_CANCEL" pops the box and calls
	// its callback. Clicks of other controls do nothing more.
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;
	bool isTransition() override { return false; }

	std::shared_ptr<Form> getForm() const { return form; }

  private:
	std::shared_ptr<Form> form;
	std::function<void()> callbackYes;
	std::function<void()> callbackNo;
};

const FormIdTable &battleTurnBasedConfirmBoxFormIds();

} // namespace Vantorel
