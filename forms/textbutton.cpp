/*
 * Draws a button as a background kept in an off-screen surface, a child label for the text and a
 * pressed look on top. The constructor makes the label, but it becomes a child only on the first
 * render, because shared_from_this needs an object that a shared pointer already owns. Later
 * renders reuse the surface until the button's size changes. Events that ownClickEvent accepts as
 * the button's own click are passed on as ButtonClick.
 */
#include "forms/textbutton.h"
#include "forms/click_sound.h"
#include "forms/forms_services.h"
#include "forms/label.h"
#include "forms/ui.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include "framework/sound.h"
#include <pugixml.hpp>

namespace Vantorel
{

namespace
{
constexpr Colour grey(uint8_t n) { return Colour(n, n, n, 255); }
} // namespace

TextButton::TextButton(const UString &text, std::shared_ptr<BitmapFont> font)
    : Control(true), label(std::make_shared<Label>(text, std::move(font))),
      buttonClick(FormsServices::loadSample(ButtonClickSound)),
      buttonBackground(FormsServices::loadImage("ui/textbuttonback.png"))
{
	isClickable = true;
	// The label joins the children on the first render; a copy makes its own.
	label->canCopy = false;
}

TextButton::~TextButton() = default;

UString TextButton::getText() const { return label->getText(); }

void TextButton::setText(const UString &text) { label->setText(text); }

void TextButton::eventOccured(Event *e)
{
	Control::eventOccured(e);
	if (ownClickEvent(e, this, buttonClick))
		pushFormEvent(FormEventType::ButtonClick, e);
}

void TextButton::onRender()
{
	Control::onRender();
	// Runs once, while the label has no parent. Size and alignment are handed over only here, so
	// alignment has to be set on the button before its first render.
	if (!label->getParent())
	{
		label->setParent(shared_from_this());
		label->Size = Size;
		label->TextHAlign = TextHAlign;
		label->TextVAlign = TextVAlign;
	}
	auto *renderer = FormsServices::renderer();
	if (!renderer)
		return;
	const float w = static_cast<float>(Size.x), h = static_cast<float>(Size.y);
	const Vec2<unsigned> size{static_cast<unsigned>(Size.x), static_cast<unsigned>(Size.y)};
	// The size alone decides whether the surface is redrawn. RenderStyle and BackgroundColour are
	// therefore read when it is drawn, not on every render.
	if (!cached || cached->size != size)
	{
		cached = std::make_shared<Surface>(size);
		// The binding lasts to the end of this block, so drawing goes back to the previous target
		// before the surface itself is drawn below.
		SurfaceBinding binding(*renderer, cached);
		// Starts fully transparent, so pixels a style leaves out, such as the outer border of a
		// textured button without its picture, let what is behind show through.
		renderer->clear(Colour(0, 0, 0, 0));
		switch (RenderStyle)
		{
			case ButtonRenderStyle::Flat:
				renderer->drawFilledRect({0, 0}, {w, h}, BackgroundColour);
				break;
			case ButtonRenderStyle::Bevel:
				renderer->drawFilledRect({0, 0}, {w, h}, grey(112));
				renderer->drawRect({0, 0}, {w, h}, grey(16), 1);
				renderer->drawRect({2, 2}, {w - 2, h - 2}, grey(64), 1);
				renderer->drawRect({1, 1}, {w - 2, h - 2}, grey(212), 1);
				break;
			case ButtonRenderStyle::Textured:
				if (buttonBackground)
					renderer->drawScaled(buttonBackground, {0, 0}, {w, h}, Renderer::Scaler::Linear);
				renderer->drawRect({2, 2}, {w - 4, h - 4}, grey(48), 1);
				// For a button of 100 by 30 the face spans 3 to 97 across and 3 to 27 down. The
				// lines that follow lie on it, light at its top and dark at 25 and 26, so they
				// must come after it.
				renderer->drawFilledRect({3, 3}, {w - 6, h - 6}, grey(160));
				renderer->drawLine({3, 3}, {w - 3, 3}, grey(220), 1);
				renderer->drawLine({3, h - 5}, {w - 3, h - 5}, grey(100), 1);
				renderer->drawLine({3, h - 4}, {w - 3, h - 4}, grey(64), 1);
				break;
		}
	}
	renderer->draw(cached, {0, 0});
	// Drawn straight to the target, so the surface keeps the released look. Moving the pointer off
	// while holding the button down shows that look again.
	if (mouseDepressed && mouseInside)
	{
		switch (RenderStyle)
		{
			case ButtonRenderStyle::Flat:
				renderer->drawFilledRect({0, 0}, {w, h}, grey(255));
				break;
			case ButtonRenderStyle::Bevel:
				renderer->drawRect({0, 0}, {w, h}, grey(16), 2);
				renderer->drawRect({3, 3}, {w - 4, h - 4}, grey(64), 1);
				renderer->drawRect({2, 2}, {w - 4, h - 4}, grey(212), 1);
				break;
			case ButtonRenderStyle::Textured:
				renderer->drawRect({0, 0}, {w, h}, grey(255), 2);
				break;
		}
	}
}

void TextButton::configureSelfFromXml(pugi::xml_node *node)
{
	Control::configureSelfFromXml(node);
	if (!node)
		return;
	if (auto a = node->attribute("text"))
		label->setText(a.as_string());
	if (auto e = node->child("font"))
		label->setFont(ui().getFont(e.text().as_string()));
}

void TextButton::update() {}

void TextButton::unloadResources() {}

std::shared_ptr<Control> TextButton::copyTo(std::shared_ptr<Control> CopyParent)
{
	// The new button builds its own label from the text and font. The alignments set below reach
	// that label on the copy's first render.
	auto copy = std::make_shared<TextButton>(label->getText(), label->getFont());
	if (CopyParent)
		copy->setParent(CopyParent);
	copy->TextHAlign = TextHAlign;
	copy->TextVAlign = TextVAlign;
	copy->RenderStyle = RenderStyle;
	copyControlData(copy);
	return copy;
}

} // namespace Vantorel
