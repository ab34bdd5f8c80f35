#pragma once

#include "framework/stage.h"
#include "framework/ustring.h"
#include <functional>
#include <map>
#include <memory>

namespace Vantorel
{

class Form;

// The modal question or notice: a title, a wrapped text and one to three buttons over the
// screen below. A button (by mouse or key) pops the box, then runs its action.
class MessageBox : public Stage
{
  public:
	enum class ButtonOptions : int
	{
		Ok = 0,
		YesNo = 1,
		YesNoCancel = 2,
	};

	// Any other button set makes a box with no buttons.
	MessageBox(const UString &title, const UString &text, ButtonOptions buttons,
	           std::function<void()> callbackYes = {}, std::function<void()> callbackNo = {},
	           std::function<void()> callbackCancel = {},
	           std::map<UString, UString> buttonTexts = {{"yes", ""}, {"no", ""}, {"cancel", ""}});
	~MessageBox() override;

	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;

	std::shared_ptr<Form> getForm() const { return menuform; }

  private:
	std::shared_ptr<Form> menuform;
	std::function<void()> callbackYes;
	std::function<void()> callbackNo;
	std::function<void()> callbackCancel;

	void press(const char *id);
};

} // namespace Vantorel
