/*
 * Builds a question box in code and sends mouse and keys down one path. The constructor stacks
 * title, text and buttons and fits the height to them. For a key, messageBoxKeyButton() picks a
 * button id and pressButton() clicks that control; the click comes back to eventOccurred() as a
 * form event, where the callback is chosen. The answer flag, set there on the first click, makes
 * later ones void.
 */
#include "game/ui/general/messagebox.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/font.h"
#include "framework/framework.h"
#include "framework/renderer.h"
#include "framework/strings.h"
#include <SDL_keycode.h>
#include <array>
#include <span>
#include <vector>

namespace Vantorel
{

namespace
{
// The width is fixed, but the height is only a start value: the constructor replaces it once the
// buttons are placed and keeps it when there are none.
constexpr Vec2<int> FormSize = {248, 100};
constexpr Colour FormColour = {148, 148, 148, 255};
constexpr int Margin = 8;
constexpr int ButtonHeight = 28;

// One button of a set. Its x is a function of the form's width, so a place counted from the centre
// or the right edge can still stand in a constexpr table.
struct ButtonPlace
{
	const char *id;
	int width;
	// x for a form of the given width.
	int (*x)(int formWidth);
};

// On a form 248 wide the button starts at (248 - 100) / 2 = 74.
constexpr std::array<ButtonPlace, 1> OkButtons = {{{"BUTTON_OK", 100, [](int w) { return (w - 100) / 2; }}}};
// Yes covers 8 to 108 and No starts at 248 - 100 - 8 = 140, which leaves 32 between them.
constexpr std::array<ButtonPlace, 2> YesNoButtons = {{{"BUTTON_YES", 100, [](int) { return Margin; }},
                                                      {"BUTTON_NO", 100, [](int w) { return w - 100 - Margin; }}}};
// The buttons start at 8, 124 - 35 = 89 and 248 - 70 - 8 = 170, with gaps of 11. The middle id is
// BUTTON_NO2, not BUTTON_NO: Space looks for it first and so presses No here, but Yes in the
// two-button box.
constexpr std::array<ButtonPlace, 3> YesNoCancelButtons = {{{"BUTTON_YES", 70, [](int) { return Margin; }},
                                                            {"BUTTON_NO2", 70, [](int w) { return w / 2 - 70 / 2; }},
                                                            {"BUTTON_CANCEL", 70, [](int w) { return w - 70 - Margin; }}}};

// The spans point into the constexpr arrays above, which last as long as the program, so a caller
// may keep them.
std::span<const ButtonPlace> buttonsOf(MessageBox::ButtonOptions set)
{
	switch (set)
	{
		case MessageBox::Ok:
			return OkButtons;
		case MessageBox::YesNo:
			return YesNoButtons;
		case MessageBox::YesNoCancel:
			return YesNoCancelButtons;
	}
	return {};
}

UString labelOf(const UString &id, const std::map<UString, UString> &texts)
{
	auto given = [&](const char *key, const char *fallback) {
		auto it = texts.find(key);
		return it != texts.end() && !it->second.empty() ? it->second : tr(fallback);
	};
	// OK has no key in the map, so a caller's texts cannot change its label.
	if (id == "BUTTON_OK")
		return tr("OK");
	if (id == "BUTTON_YES")
		return given("yes", "Yes");
	if (id == "BUTTON_CANCEL")
		return given("cancel", "Cancel");
	// BUTTON_NO and BUTTON_NO2 both end here, as would an id that no branch above names.
	return given("no", "No");
}
} // namespace

UString messageBoxKeyButton(int keyCode, const std::function<bool(const UString &id)> &present)
{
	// The order within a list is the precedence. In a Yes/No box Escape finds no BUTTON_CANCEL and
	// presses BUTTON_NO; with Cancel present it presses that.
	static const std::map<int, std::vector<const char *>> candidates = {
	    {SDLK_ESCAPE, {"BUTTON_CANCEL", "BUTTON_NO"}},
	    {SDLK_RETURN, {"BUTTON_OK", "BUTTON_YES"}},
	    {SDLK_KP_ENTER, {"BUTTON_OK", "BUTTON_YES"}},
	    {SDLK_SPACE, {"BUTTON_NO2", "BUTTON_OK", "BUTTON_YES"}},
	};
	auto it = candidates.find(keyCode);
	if (it == candidates.end())
		return "";
	for (const char *id : it->second)
		if (present(id))
			return id;
	return "";
}

std::map<UString, UString> MessageBox::defaultButtonTexts() { return {{"yes", ""}, {"no", ""}, {"cancel", ""}}; }

// Works from top to bottom, each place following from the size of the part above, so the order of
// the steps matters. With a line height of 12 and a one-line text, the title is at 8, the text at
// 8 + 12 + 16 = 36, the buttons at 36 + 12 + 8 = 56, and the form becomes 56 + 28 + 8 = 92 high.
MessageBox::MessageBox(const UString &title, const UString &text, ButtonOptions buttons,
                       std::function<void()> callbackYes, std::function<void()> callbackNo,
                       std::function<void()> callbackCancel, std::map<UString, UString> buttonTexts)
    : callbackYes(std::move(callbackYes)), callbackNo(std::move(callbackNo)), callbackCancel(std::move(callbackCancel))
{
	menuform = std::make_shared<Form>();
	menuform->Name = "MESSAGEBOX";
	menuform->Size = FormSize;
	menuform->BackgroundColour = FormColour;

	auto textFont = ui().getFont("smalfont");
	auto buttonFont = ui().getFont("smallset");
	// A missing font counts as height 0: the labels get no height, but the buttons are still
	// placed.
	const int lineHeight = textFont ? textFont->getFontHeight() : 0;
	const int width = FormSize.x - 2 * Margin;

	auto titleLabel = menuform->createChild<Label>(toUpper(title), textFont);
	titleLabel->Name = "TITLE";
	titleLabel->Size = {width, lineHeight};
	titleLabel->Location = {Margin, Margin};
	titleLabel->TextHAlign = HorizontalAlignment::Centre;

	auto textLabel = menuform->createChild<Label>(text, textFont);
	textLabel->Name = "TEXT";
	// Measured with the very width the label gets, 248 - 16 = 232; with another width the line
	// breaks could differ and the text run into the buttons.
	textLabel->Size = {width, textFont ? textFont->getTextHeight(text, width) : 0};
	textLabel->Location = {Margin, titleLabel->Location.y + titleLabel->Size.y + 16};
	textLabel->TextHAlign = HorizontalAlignment::Centre;

	const int buttonY = textLabel->Location.y + textLabel->Size.y + Margin;
	const auto places = buttonsOf(buttons);
	for (const auto &place : places)
	{
		auto button = menuform->createChild<TextButton>(labelOf(place.id, buttonTexts), buttonFont);
		button->Name = place.id;
		button->Size = {place.width, ButtonHeight};
		button->Location = {place.x(FormSize.x), buttonY};
		button->TextHAlign = HorizontalAlignment::Centre;
	}
	if (!places.empty())
		menuform->Size.y = buttonY + ButtonHeight + Margin;
	// Centring depends on the final height, so it has to follow the change of Size.y.
	menuform->align(HorizontalAlignment::Centre, VerticalAlignment::Centre);
	menuform->resolveLocation();
}

MessageBox::~MessageBox() = default;

// Uses the control's own click, so a key ends in the same code as the mouse; an id without a
// control does nothing.
void MessageBox::pressButton(const UString &id)
{
	if (auto button = menuform->findControl(id))
		button->click();
}

void MessageBox::eventOccurred(Event *e)
{
	menuform->eventOccured(e);
	if (e->type() == EventType::KeyDown)
	{
		const auto id = messageBoxKeyButton(static_cast<KeyboardEvent *>(e)->keyboard().keyCode,
		                                    [this](const UString &candidate) { return menuform->findControl(candidate) != nullptr; });
		if (!id.empty())
			pressButton(id);
		// A key-down is finished here. The click it caused is handled as a form event of its own.
		return;
	}
	if (e->type() != EventType::FormInteraction)
		return;
	auto &info = static_cast<FormsEvent *>(e)->forms();
	if (info.EventFlag != FormEventType::ButtonClick || !info.RaisedBy || answer)
		return;
	const UString &id = info.RaisedBy->Name;
	// Two different cases: a null pointer means an unknown button and leaves the box open, while a
	// pointer to an empty function closes the box without an action.
	std::function<void()> *action = nullptr;
	if (id == "BUTTON_OK" || id == "BUTTON_YES")
		action = &callbackYes;
	else if (id == "BUTTON_NO" || id == "BUTTON_NO2")
		action = &callbackNo;
	else if (id == "BUTTON_CANCEL")
		action = &callbackCancel;
	if (!action)
		return;
	// Set before the callback runs, so a click that arrives during it is already ignored.
	answer = true;
	// The box goes first, so a stage the action pushes lands on the opener.
	Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
	if (*action)
		(*action)();
}

void MessageBox::update() { menuform->update(); }

void MessageBox::render()
{
	auto &fw = Framework::getInstance();
	if (auto below = fw.previousStage(shared_from_this()))
		below->render();
	menuform->render();
	drawMessageBoxFrame(*menuform);
}

void drawMessageBoxFrame(const Control &form)
{
	auto &fw = Framework::getInstance();
	if (!fw.renderer)
		return;
	// For a form of 248 by 100 at (0, 0), the first rectangle covers all of it, the second runs
	// from (2, 2) to the same lower right corner, and the third lies one pixel inside on each
	// side. Later ones paint over earlier ones.
	const Vec2<float> at(form.Location), size(form.Size);
	fw.renderer->drawRect(at, size, Colour(48, 48, 52, 255));
	fw.renderer->drawRect(at + Vec2<float>(2, 2), size - Vec2<float>(2, 2), Colour(96, 100, 104, 255));
	fw.renderer->drawRect(at + Vec2<float>(1, 1), size - Vec2<float>(2, 2), Colour(236, 236, 236, 255));
}

std::shared_ptr<MessageBox> makeMessageBox(const UString &title, const UString &text, MessageBox::ButtonOptions buttons,
                                           std::function<void()> callbackYes, std::function<void()> callbackNo,
                                           std::function<void()> callbackCancel)
{
	return std::make_shared<MessageBox>(title, text, buttons, std::move(callbackYes), std::move(callbackNo),
	                                    std::move(callbackCancel), MessageBox::defaultButtonTexts());
}

} // namespace Vantorel
