#pragma once

#include "forms/control.h"
#include <cstdint>
#include <limits>
#include <string>

namespace Vantorel
{

class BitmapFont;

// A one-line text entry. Editing starts with a click or a key raised by the edit, takes text
// input and a few editing keys, and ends with Return or Enter (TextEditFinish) or Escape
// (TextEditCancel). Input may be limited to a set of characters and a maximum length.
class TextEdit : public Control
{
  private:
	bool caretDraw = false;
	int caretTimer = 0;
	std::u32string text;
	UString cursor = "*";
	std::shared_ptr<BitmapFont> font;
	bool editing = false;
	std::u32string allowedCharacters;

	void insertAtCaret(const std::u32string &input);
	void stopEditing(FormEventType raised);

  public:
	// Input is accepted only while the text is shorter; a longer input is cut to fit.
	uint64_t MaxLength = std::numeric_limits<uint64_t>::max();
	// The number of characters before the caret.
	int SelectionStart = 0;
	HorizontalAlignment TextHAlign = HorizontalAlignment::Left;
	VerticalAlignment TextVAlign = VerticalAlignment::Centre;

	// The caret stands after the text; the palette becomes the font's when a font is given.
	TextEdit(const UString &text = "", std::shared_ptr<BitmapFont> font = nullptr);
	~TextEdit() override;

	UString getText() const;
	// Raises TextChanged even when the text is the same; the caret goes to the end.
	void setText(const UString &text);
	// An empty set lifts the restriction.
	void setAllowedCharacters(const UString &characters);
	void setMaxLength(uint64_t length);
	bool isEditing() const { return editing; }

	void onRender() override;
	bool isFocused() const override;
	void configureSelfFromXml(pugi::xml_node *node) override;
	void eventOccured(Event *e) override;
	void update() override;
	void unloadResources() override;
	std::shared_ptr<Control> copyTo(std::shared_ptr<Control> CopyParent) override;
};

// What of a typed, input-method or pasted text goes in: each character the allowed set holds
// (every one when it is empty), at most room of them.
std::u32string filterTextInput(const std::u32string &input, const std::u32string &allowed, uint64_t room);

} // namespace Vantorel
