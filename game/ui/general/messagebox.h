#pragma once

#include "framework/stage.h"
#include "framework/ustring.h"
#include <functional>
#include <map>
#include <memory>

namespace Vantorel
{

class Control;
class Form;

// The modal question or notice a screen pushes on top of itself: a grey box with an
// upper-case title, a word-wrapped text and one to three buttons, drawn over the screen
// below. A button, by mouse or key, pops the box and then runs the opener's action for it,
// once: further presses before the box is gone do nothing.
class MessageBox : public Stage
{
  public:
	// The button set; another value gives a box without buttons (and no way out).
	enum ButtonOptions : int
	{
		Ok = 0,
		YesNo = 1,
		YesNoCancel = 2,
	};

	std::shared_ptr<Form> menuform;
	std::function<void()> callbackYes;
	std::function<void()> callbackNo;
	std::function<void()> callbackCancel;

	// buttonTexts: "yes", "no", "cancel" → the label; an empty or missing one shows the
	// translated default. The title and text are shown as given (the title upper-cased).
	MessageBox(const UString &title, const UString &text, ButtonOptions buttons,
	           std::function<void()> callbackYes = {}, std::function<void()> callbackNo = {},
	           std::function<void()> callbackCancel = {}, std::map<UString, UString> buttonTexts = defaultButtonTexts());
	~MessageBox() override;

	// {"yes" → "", "no" → "", "cancel" → ""}.
	static std::map<UString, UString> defaultButtonTexts();
	const std::shared_ptr<Form> &form() const { return menuform; }
	bool answered() const { return answer; }

	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;
	bool isTransition() override { return false; }

  private:
	bool answer = false;
	void pressButton(const UString &id);
};

// The one way screens make a message box: the three button texts empty, the missing
// actions empty.
std::shared_ptr<MessageBox> makeMessageBox(const UString &title, const UString &text,
                                           MessageBox::ButtonOptions buttons, std::function<void()> callbackYes = {},
                                           std::function<void()> callbackNo = {},
                                           std::function<void()> callbackCancel = {});

// Draws the message box's frame around the form (after the form itself); nothing without a
// renderer.
void drawMessageBoxFrame(const Control &form);

// The button a key presses: the first present of the key's candidates (Escape: "BUTTON_CANCEL",
// "BUTTON_NO"; Return and keypad Enter: "BUTTON_OK", "BUTTON_YES"; Space: "BUTTON_NO2",
// "BUTTON_OK", "BUTTON_YES"), so one key reaches one button; empty for other keys or none
// present.
UString messageBoxKeyButton(int keyCode, const std::function<bool(const UString &id)> &present);

} // namespace Vantorel
