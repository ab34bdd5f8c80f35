/*
 * Lays out and draws word-wrapped text. Setting a text, a font or a scroll position marks the
 * label dirty, and the text is wrapped afresh each time it is drawn. There are two drawing paths:
 * onRender for the control's surface, and drawWithoutSurface, which goes straight to the target
 * and refuses whatever it cannot reproduce exactly. With a linked bar, onRender gives the bar its
 * range and update brings the bar's value back as the offset for the next drawing.
 */
#include "forms/label.h"
#include "forms/form_xml.h"
#include "forms/forms_services.h"
#include "forms/scrollbar.h"
#include "forms/ui.h"
#include "framework/font.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "framework/renderer.h"
#include <algorithm>
#include <pugixml.hpp>
#include <utility>
#include <vector>

namespace Vantorel
{

Label::Label(const UString &text, std::shared_ptr<BitmapFont> font) : Control(true), text(text), font(std::move(font))
{
	// The parameter hides the member and has been moved from by now, so the member must be reached
	// through this.
	if (this->font)
		palette = this->font->getPalette();
}

Label::~Label() = default;

void Label::setText(const UString &newText)
{
	if (text == newText)
		return;
	text = newText;
	if (scroller)
		scroller->setValue(0);
	// Worked out only here, so a later change of width or font does not refresh it until a
	// different text is set.
	if (MultiLineMode)
		IsMultiLine = font && font->wordWrapText(text, Size.x).size() > 1;
	setDirty();
}

void Label::setFittedText(const UString &newText)
{
	if (!font || scroller)
	{
		setText(newText);
		return;
	}
	const auto lines = font->wordWrapText(newText, Size.x);
	// Both directions are tested, because a word without breaks can stay wider than the label
	// after wrapping. At a height of 30 and a line height of 14, two lines (28) fit and three (42)
	// do not.
	const bool fits = static_cast<int>(lines.size()) * font->getFontHeight() <= Size.y &&
	                  std::all_of(lines.begin(), lines.end(),
	                              [&](const UString &line) { return font->getTextWidth(line) <= Size.x; });
	// The shortened text becomes the stored one: getText returns it, and a label widened later
	// needs the full text given again.
	setText(fits ? newText : font->elidedText(newText, Size.x));
}

void Label::setFont(std::shared_ptr<BitmapFont> newFont)
{
	if (font == newFont)
		return;
	font = std::move(newFont);
	setDirty();
}

void Label::onRender()
{
	Control::onRender();
	auto *renderer = FormsServices::renderer();
	if (!font || !renderer)
		return;
	const auto lines = font->wordWrapText(text, Size.x);
	const int lineHeight = font->getFontHeight();
	const int textHeight = static_cast<int>(lines.size()) * lineHeight;
	int y = MultiLineMode ? 0 : alignOffset(TextVAlign, Size.y, textHeight);
	if (scroller)
	{
		// Five lines of 12 in a label 40 high make 60, so the bar shows with a maximum of 20. A
		// single line never shows it, however tall. While the bar is visible its offset replaces
		// the vertical alignment.
		scroller->setVisible(textHeight > Size.y && lines.size() > 1);
		scroller->setMaximum(textHeight - Size.y);
		if (scroller->Visible)
			y = -scrollOffset;
	}
	for (const auto &line : lines)
	{
		const int x = alignOffset(TextHAlign, Size.x, font->getTextWidth(line));
		// A line without an image is skipped, but still takes up its height below.
		if (auto image = font->getString(line))
			renderer->drawTinted(image, Vec2<float>(x, y), Tint);
		y += lineHeight;
	}
}

bool Label::drawWithoutSurface(Renderer &renderer, Vec2<int> position)
{
	if (!font || scroller || !Enabled || Tint.a != 255 || (BackgroundColour.a != 0 && BackgroundColour.a != 255))
		return false;
	// Only a texel of alpha 0 or 1 blends the same way through a surface as straight onto the target.
	const auto used = palette ? palette : renderer.getPalette();
	if (!used || !std::all_of(used->colours.begin(), used->colours.end(),
	                          [](const Colour &c) { return c.a == 0 || c.a == 255; }))
		return false;
	const auto lines = font->wordWrapText(text, Size.x);
	const int lineHeight = font->getFontHeight();
	const int textHeight = static_cast<int>(lines.size()) * lineHeight;
	// The placement must stay the same as in onRender, or a label would shift depending on which
	// path draws it. No scroll offset is needed, as labels with a bar were turned away above.
	int y = MultiLineMode ? 0 : alignOffset(TextVAlign, Size.y, textHeight);
	// Images are collected first and drawn later, since a later line may still fail the bounds
	// test and a refusal must leave the target untouched.
	std::vector<std::pair<std::shared_ptr<Image>, Vec2<int>>> images;
	for (const auto &line : lines)
	{
		const int x = alignOffset(TextHAlign, Size.x, font->getTextWidth(line));
		if (auto image = font->getString(line))
		{
			// What the surface would cut off cannot be drawn straight.
			if (x < 0 || y < 0 || x + static_cast<int>(image->size.x) > Size.x ||
			    y + static_cast<int>(image->size.y) > Size.y)
				return false;
			images.emplace_back(std::move(image), Vec2<int>{x, y});
		}
		y += lineHeight;
	}
	std::shared_ptr<Palette> previous;
	if (palette)
	{
		// Kept to be put back after the last draw; a return added in between would leave the
		// label's palette active for whatever is drawn next.
		previous = renderer.getPalette();
		renderer.setPalette(palette);
	}
	if (BackgroundColour.a == 255)
		renderer.drawFilledRect(Vec2<float>(position), Vec2<float>(Size), BackgroundColour);
	for (const auto &[image, at] : images)
		renderer.drawTinted(image, Vec2<float>(position + at), Tint);
	if (palette)
		renderer.setPalette(previous);
	return true;
}

void Label::configureSelfFromXml(pugi::xml_node *node)
{
	Control::configureSelfFromXml(node);
	if (!node)
		return;
	// Assigned directly and not through setText, so neither the bar nor IsMultiLine is touched. A
	// missing attribute gives an empty text.
	text = node->attribute("text").as_string();
	const UString tint = node->attribute("tint").as_string();
	if (!tint.empty())
		Tint = FormXml::readColourText(tint);
	if (auto e = node->child("font"))
		font = ui().getFont(e.text().as_string());
	if (auto e = node->child("alignment"))
		FormXml::readAlignmentElement(e, TextHAlign, TextVAlign);
}

void Label::eventOccured(Event *e)
{
	Control::eventOccured(e);
	if (!scroller || !e || e->type() != EventType::FormInteraction)
		return;
	auto *fe = static_cast<FormsEvent *>(e);
	if (fe->forms().EventFlag == FormEventType::MouseMove && fe->forms().RaisedBy.get() == this)
		scroller->scrollWheel(fe);
}

void Label::update()
{
	Control::update();
	// The offset is polled, and the label is redrawn only when the bar has really moved.
	if (scroller && scroller->getValue() != scrollOffset)
	{
		scrollOffset = scroller->getValue();
		setDirty();
	}
}

std::shared_ptr<Control> Label::copyTo(std::shared_ptr<Control> CopyParent)
{
	auto copy = std::make_shared<Label>(text, font);
	if (CopyParent)
		copy->setParent(CopyParent);
	// Overrides the palette the constructor took from the font, in case the source uses another.
	copy->palette = palette;
	copy->Tint = Tint;
	copy->TextHAlign = TextHAlign;
	copy->TextVAlign = TextVAlign;
	copy->MultiLineMode = MultiLineMode;
	copy->scroller = copiedScrollBar(scroller);
	copyControlData(copy);
	return copy;
}

} // namespace Vantorel
