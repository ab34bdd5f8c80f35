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
#include <algorithm>
#include <cctype>

namespace Vantorel
{

MessageBox::MessageBox(const UString &title, const UString &text, ButtonOptions buttons,
                       std::function<void()> callbackYes, std::function<void()> callbackNo,
                       std::function<void()> callbackCancel, std::map<UString, UString> buttonTexts)
    : menuform(std::make_shared<Form>()), callbackYes(std::move(callbackYes)), callbackNo(std::move(callbackNo)),
      callbackCancel(std::move(callbackCancel))
{
	menuform->Size = {248, 100};
	menuform->BackgroundColour = {148, 148, 148, 255};
	auto font = ui().getFont("smalfont");
	const int lineHeight = font ? font->getFontHeight() : 0;
	UString upper = title;
	std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
	auto titleLabel = menuform->createChild<Label>(upper, font);
	titleLabel->Size = {menuform->Size.x - 16, lineHeight};
	titleLabel->Location = {8, 8};
	titleLabel->TextHAlign = HorizontalAlignment::Centre;
	auto textLabel = menuform->createChild<Label>(text, font);
	const int lines = font ? static_cast<int>(font->wordWrapText(text, menuform->Size.x - 16).size()) : 0;
	textLabel->Size = {menuform->Size.x - 16, lines * lineHeight};
	textLabel->Location = {8, titleLabel->Location.y + titleLabel->Size.y + 16};
	textLabel->TextHAlign = HorizontalAlignment::Centre;

	auto label = [&](const char *key, const char *fallback) {
		auto it = buttonTexts.find(key);
		return it != buttonTexts.end() && !it->second.empty() ? it->second : tr(fallback);
	};
	struct Button
	{
		const char *id;
		UString text;
		int width;
		int x;
	};
	std::vector<Button> set;
	const int w = menuform->Size.x;
	switch (buttons)
	{
		case ButtonOptions::Ok:
			set = {{"BUTTON_OK", tr("OK"), 100, (w - 100) / 2}};
			break;
		case ButtonOptions::YesNo:
			set = {{"BUTTON_YES", label("yes", "Yes"), 100, 8}, {"BUTTON_NO", label("no", "No"), 100, w - 100 - 8}};
			break;
		case ButtonOptions::YesNoCancel:
			set = {{"BUTTON_YES", label("yes", "Yes"), 70, 8},
			       {"BUTTON_NO2", label("no", "No"), 70, w / 2 - 70 / 2},
			       {"BUTTON_CANCEL", label("cancel", "Cancel"), 70, w - 70 - 8}};
			break;
	}
	const int y = textLabel->Location.y + textLabel->Size.y + 8;
	auto buttonFont = ui().getFont("smallset");
	for (const auto &b : set)
	{
		auto button = menuform->createChild<TextButton>(b.text, buttonFont);
		button->Name = b.id;
		button->Size = {b.width, 28};
		button->Location = {b.x, y};
	}
	if (!set.empty())
		menuform->Size.y = y + 28 + 8;
	menuform->align(HorizontalAlignment::Centre, VerticalAlignment::Centre);
}

MessageBox::~MessageBox() = default;

void MessageBox::press(const char *id)
{
	if (auto c = menuform->findControl(id))
		c->click();
}

void MessageBox::eventOccurred(Event *e)
{
	if (!e)
		return;
	menuform->eventOccured(e);
	if (e->type() == EventType::KeyDown)
	{
		// One key presses one button: the first present of its list.
		auto first = [&](std::initializer_list<const char *> ids) {
			for (const char *id : ids)
				if (menuform->findControl(id))
				{
					press(id);
					return;
				}
		};
		const int key = static_cast<KeyboardEvent *>(e)->keyboard().keyCode;
		if (key == 27)
			first({"BUTTON_CANCEL", "BUTTON_NO"});
		else if (key == 13 || key == 0x40000058)
			first({"BUTTON_OK", "BUTTON_YES"});
		else if (key == ' ')
			first({"BUTTON_NO2", "BUTTON_OK", "BUTTON_YES"});
		return;
	}
	if (e->type() != EventType::FormInteraction)
		return;
	auto &forms = static_cast<FormsEvent *>(e)->forms();
	if (forms.EventFlag != FormEventType::ButtonClick || !forms.RaisedBy)
		return;
	const UString &id = forms.RaisedBy->Name;
	std::function<void()> action;
	if (id == "BUTTON_OK" || id == "BUTTON_YES")
		action = callbackYes;
	else if (id == "BUTTON_NO" || id == "BUTTON_NO2")
		action = callbackNo;
	else if (id == "BUTTON_CANCEL")
		action = callbackCancel;
	else
		return;
	Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop));
	if (action)
		action();
}

void MessageBox::update() { menuform->update(); }

void MessageBox::render()
{
	auto &fw = Framework::getInstance();
	if (auto below = fw.previousStage(shared_from_this()))
		below->render();
	menuform->render();
	if (!fw.renderer)
		return;
	const Vec2<float> l(menuform->Location), s(menuform->Size);
	fw.renderer->drawRect(l, s, Colour{48, 48, 52, 255}, 1.0f);
	fw.renderer->drawRect(l + Vec2<float>{2, 2}, s - Vec2<float>{2, 2}, Colour{96, 100, 104, 255}, 1.0f);
	fw.renderer->drawRect(l + Vec2<float>{1, 1}, s - Vec2<float>{2, 2}, Colour{236, 236, 236, 255}, 1.0f);
}

} // namespace Vantorel
