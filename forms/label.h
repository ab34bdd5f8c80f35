#pragma once

#include "forms/control.h"

namespace Vantorel
{

class BitmapFont;
class ScrollBar;

// A text in a bitmap font, word-wrapped to the control's width, each line aligned on its own,
// tinted and optionally scrolled by a linked scroll bar. Without a font nothing is drawn.
class Label : public Control
{
  private:
	UString text;
	std::shared_ptr<BitmapFont> font;
	int scrollOffset = 0;

  public:
	std::shared_ptr<ScrollBar> scroller;
	HorizontalAlignment TextHAlign = HorizontalAlignment::Left;
	VerticalAlignment TextVAlign = VerticalAlignment::Top;
	// The block starts at the top whatever TextVAlign says; setText records IsMultiLine.
	bool MultiLineMode = false;
	Colour Tint = {255, 255, 255, 255};
	// Written by setText while MultiLineMode is set: the text wraps to more than one line.
	bool IsMultiLine = false;

	// The palette becomes the font's when a font is given.
	Label(const UString &text = "", std::shared_ptr<BitmapFont> font = nullptr);
	~Label() override;

	UString getText() const { return text; }
	// An unchanged text returns at once; a new one resets the scroller to its minimum.
	void setText(const UString &newText);
	// Sets the text as it fits the label's size: as it is when its word-wrapped lines fit,
	// else on one line cut with "..." (a name without breaks wider than the label). Without a
	// font, or with a scroll bar (which scrolls the text), as setText.
	void setFittedText(const UString &newText);
	std::shared_ptr<BitmapFont> getFont() const { return font; }
	void setFont(std::shared_ptr<BitmapFont> newFont);
	int getScrollOffset() const { return scrollOffset; }

	void onRender() override;
	// Draws the text straight onto the current target with its top-left corner at position,
	// where that gives the pixels the label's surface drawn there over an opaque background
	// would: enabled, no scroll bar, an untinted-alpha text of fully opaque or fully
	// transparent palette entries inside the label, and a background either clear or opaque.
	// False, with nothing drawn, otherwise.
	bool drawWithoutSurface(Renderer &renderer, Vec2<int> position);
	void configureSelfFromXml(pugi::xml_node *node) override;
	void eventOccured(Event *e) override;
	void update() override;
	std::shared_ptr<Control> copyTo(std::shared_ptr<Control> CopyParent) override;
};

} // namespace Vantorel
