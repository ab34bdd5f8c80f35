/*
 * Keeps a line of text as UTF-32 with a caret index and edits it from form events. An event raised
 * by the edit itself opens editing; from then on key and text-input events change the text and
 * push TextChanged, until stopEditing closes the session with the finish or cancel event. Typed
 * and pasted text both pass filterTextInput before insertAtCaret. While editing, update blinks the
 * caret, and onRender shifts the text so that the caret stays within the control's width.
 */
#include "forms/textedit.h"
#include "forms/form_xml.h"
#include "forms/forms_services.h"
#include "forms/ui.h"
#include "framework/font.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/renderer.h"
#include "framework/strings.h"
#include <SDL_keycode.h>
#include <algorithm>
#include <pugixml.hpp>

namespace Vantorel
{

// text is declared before SelectionStart and so is initialised first, which lets the caret be
// taken from its size. The body must test this->font, because the parameter of the same name has
// already been moved from.
TextEdit::TextEdit(const UString &initialText, std::shared_ptr<BitmapFont> font)
    : Control(true), text(toU32String(initialText)), font(std::move(font)),
      SelectionStart(static_cast<int>(text.size()))
{
	if (this->font)
		palette = this->font->getPalette();
	isClickable = true;
}

TextEdit::~TextEdit() = default;

UString TextEdit::getText() const { return toUtf8String(text); }

// Neither the allowed characters nor MaxLength is applied here; they limit only typed and pasted
// input.
void TextEdit::setText(const UString &newText)
{
	text = toU32String(newText);
	SelectionStart = static_cast<int>(text.size());
	pushFormEvent(FormEventType::TextChanged, nullptr);
}

void TextEdit::setAllowedCharacters(const UString &characters)
{
	allowedCharacters = toU32String(characters);
	setDirty();
}

// Refused characters use up no room: input "a1b2" with digits allowed and room 1 skips a, keeps 1
// and stops at b, giving "1". With room 0 the result is empty.
std::u32string filterTextInput(const std::u32string &input, const std::u32string &allowed, uint64_t room)
{
	std::u32string kept;
	for (char32_t c : input)
	{
		if (kept.size() >= room)
			break;
		if (allowed.empty() || allowed.find(c) != std::u32string::npos)
			kept += c;
	}
	return kept;
}

void TextEdit::setMaxLength(uint64_t length)
{
	MaxLength = length;
	setDirty();
}

bool TextEdit::isFocused() const { return editing; }

void TextEdit::insertAtCaret(const std::u32string &input)
{
	// SelectionStart is public and can lie outside the text, and insert throws when the position
	// is past the end. With "abcd", caret 2 and input "xy" the text becomes "abxycd" and the caret
	// 4.
	const size_t caret = std::min(static_cast<size_t>(std::max(SelectionStart, 0)), text.size());
	text.insert(caret, input);
	SelectionStart = static_cast<int>(caret + input.size());
	pushFormEvent(FormEventType::TextChanged, nullptr);
}

void TextEdit::stopEditing(FormEventType raised)
{
	editing = false;
	FormsServices::stopTextInput();
	pushFormEvent(raised, nullptr);
}

void TextEdit::eventOccured(Event *e)
{
	Control::eventOccured(e);
	if (!e || e->type() != EventType::FormInteraction)
		return;
	auto *fe = static_cast<FormsEvent *>(e);
	auto &data = fe->forms();
	const bool own = data.RaisedBy.get() == this;
	// The key that opens editing is not swallowed: control goes on, so the same KeyDown also
	// reaches the switch below.
	if (own && !editing &&
	    (data.EventFlag == FormEventType::None || data.EventFlag == FormEventType::MouseClick ||
	     data.EventFlag == FormEventType::KeyDown))
	{
		editing = true;
		FormsServices::startTextInput();
	}
	if (!editing)
		return;
	if (own && data.EventFlag == FormEventType::AnyEvent)
	{
		stopEditing(FormEventType::TextEditFinish);
		return;
	}
	if (data.EventFlag == FormEventType::KeyDown)
	{
		const int key = data.KeyInfo.keyCode;
		LogInfo("Key pressed: {0}", key);
		const size_t length = text.size();
		// Both erases rely on this range: Backspace removes the character at caret - 1 and moves
		// the caret back, Delete removes the one at the caret, which stays put.
		SelectionStart = std::clamp(SelectionStart, 0, static_cast<int>(length));
		switch (key)
		{
			case SDLK_BACKSPACE:
				if (SelectionStart > 0)
				{
					text.erase(static_cast<size_t>(SelectionStart - 1), 1);
					SelectionStart--;
					pushFormEvent(FormEventType::TextChanged, nullptr);
				}
				e->handled = true;
				break;
			case SDLK_DELETE:
				if (static_cast<size_t>(SelectionStart) < length)
				{
					text.erase(static_cast<size_t>(SelectionStart), 1);
					pushFormEvent(FormEventType::TextChanged, nullptr);
				}
				e->handled = true;
				break;
			case SDLK_RETURN:
			case SDLK_KP_ENTER:
				stopEditing(FormEventType::TextEditFinish);
				break;
			case SDLK_ESCAPE:
				stopEditing(FormEventType::TextEditCancel);
				break;
			case SDLK_v:
				// When the text already reaches or exceeds MaxLength, room is 0; a plain unsigned
				// subtraction could wrap to a huge value.
				if (data.KeyInfo.modifiers & KMOD_CTRL)
				{
					// The same filter as typing, then only what fits.
					const uint64_t room = MaxLength > length ? MaxLength - length : 0;
					auto pasted = filterTextInput(toU32String(FormsServices::clipboardText()), allowedCharacters, room);
					if (!pasted.empty())
						insertAtCaret(pasted);
				}
				break;
			case SDLK_HOME:
				SelectionStart = 0;
				setDirty();
				e->handled = true;
				break;
			case SDLK_END:
				SelectionStart = static_cast<int>(length);
				setDirty();
				e->handled = true;
				break;
			case SDLK_RIGHT:
				if (static_cast<size_t>(SelectionStart) < length)
					SelectionStart++;
				setDirty();
				e->handled = true;
				break;
			case SDLK_LEFT:
				if (SelectionStart > 0)
					SelectionStart--;
				setDirty();
				e->handled = true;
				break;
			default:
				break;
		}
	}
	else if (data.EventFlag == FormEventType::TextInput)
	{
		// Returning here also keeps the subtraction below from wrapping.
		if (text.size() >= MaxLength)
			return;
		// A multi-character input (an input method's word) is filtered character by character
		// and cut to what fits.
		auto input = filterTextInput(toU32String(data.Input), allowedCharacters, MaxLength - text.size());
		if (input.empty())
			return;
		insertAtCaret(input);
	}
}

void TextEdit::update()
{
	if (!editing)
		return;
	// The timer runs 1, 2, 3, 4, 0, so the caret flips on each fifth update, and only a flip asks
	// for a redraw.
	caretTimer = (caretTimer + 1) % 5;
	if (caretTimer == 0)
	{
		caretDraw = !caretDraw;
		setDirty();
	}
}

void TextEdit::onRender()
{
	Control::onRender();
	auto *renderer = FormsServices::renderer();
	if (!font || !renderer)
		return;
	const UString utf8 = toUtf8String(text);
	int x = alignOffset(TextHAlign, Size.x, font->getTextWidth(utf8));
	const int y = alignOffset(TextVAlign, Size.y, font->getFontHeight());
	if (editing)
	{
		const size_t caret = std::min(static_cast<size_t>(std::max(SelectionStart, 0)), text.size());
		const int before = font->getTextWidth(toUtf8String(text.substr(0, caret)));
		int c = before + x + 1;
		if (c < 0)
		{
			x -= c;
			c = before + x + 1;
		}
		// With Size.x 100, x 0 and 120 pixels of text before the caret, c is 121; this shift makes
		// x -21 and c 100, so the text slides left and the caret sits at the right edge.
		if (c > Size.x)
		{
			x += Size.x - c;
			c = before + x + 1;
		}
		if (caretDraw)
			if (auto caretImage = font->getString(cursor))
				renderer->draw(caretImage, Vec2<float>(c, y));
	}
	if (auto image = font->getString(utf8))
		renderer->draw(image, Vec2<float>(x, y));
}

void TextEdit::configureSelfFromXml(pugi::xml_node *node)
{
	Control::configureSelfFromXml(node);
	if (!node)
		return;
	if (auto a = node->attribute("text"))
		text = toU32String(a.as_string());
	if (auto e = node->child("font"))
		font = ui().getFont(e.text().as_string());
	if (auto e = node->child("alignment"))
		FormXml::readAlignmentElement(e, TextHAlign, TextVAlign);
}

void TextEdit::unloadResources() {}

std::shared_ptr<Control> TextEdit::copyTo(std::shared_ptr<Control> CopyParent)
{
	auto copy = std::make_shared<TextEdit>(toUtf8String(text), font);
	if (CopyParent)
		copy->setParent(CopyParent);
	copy->palette = palette;
	copy->TextHAlign = TextHAlign;
	copy->TextVAlign = TextVAlign;
	copyControlData(copy);
	return copy;
}

} // namespace Vantorel
