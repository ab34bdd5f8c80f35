/*
 * Shows queued messages one after another, driven by update, which alternates between a display
 * phase and a scroll phase. displayTimer counts the first, animTimer the second, and at the
 * scroll's end the front of the queue becomes the shown text. onRender draws from this state
 * without changing it.
 */
#include "forms/ticker.h"
#include "forms/form_xml.h"
#include "forms/forms_services.h"
#include "forms/ui.h"
#include "framework/font.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include <pugixml.hpp>

namespace Vantorel
{

Ticker::Ticker(std::shared_ptr<BitmapFont> font) : Control(true), font(std::move(font))
{
	if (this->font)
		palette = this->font->getPalette();
}

Ticker::~Ticker() = default;

void Ticker::addMessage(const UString &message)
{
	messages.push_back(message);
	setDirty();
}

void Ticker::update()
{
	if (text.empty() && messages.empty())
		return;
	if (!animating)
	{
		displayTimer++;
		const bool loneDone = messages.empty() && displayTimer >= LoneDisplayFrames;
		// A first message starts scrolling at once because text is empty. When another arrives
		// after a lone one was shown for 300 updates, the next update starts the scroll, as 301 is
		// past 120.
		const bool nextDue = !messages.empty() && (displayTimer >= MinimumDisplayFrames || text.empty());
		if (loneDone || nextDue)
		{
			displayTimer = 0;
			animating = true;
		}
		return;
	}
	setDirty();
	animTimer++;
	if (animTimer < ScrollFrames)
		return;
	animTimer = 0;
	animating = false;
	// The next message leaves the queue only now, since onRender draws it from the front during
	// the scroll.
	if (messages.empty())
		text.clear();
	else
	{
		text = messages.front();
		messages.pop_front();
	}
}

void Ticker::onRender()
{
	Control::onRender();
	auto *renderer = FormsServices::renderer();
	if (!font || !renderer)
		return;
	auto drawLine = [&](const UString &line, int y) {
		const int x = alignOffset(TextHAlign, Size.x, font->getTextWidth(line));
		if (auto image = font->getString(line))
			renderer->draw(image, Vec2<float>(x, y));
	};
	if (!animating)
	{
		drawLine(text, 0);
		return;
	}
	// Integer division moves both lines up by one every four updates: at animTimer 59 they stand
	// at -14 and 1.
	drawLine(text, -(animTimer / 4));
	if (!messages.empty())
		drawLine(messages.front(), 15 - animTimer / 4);
}

void Ticker::configureSelfFromXml(pugi::xml_node *node)
{
	Control::configureSelfFromXml(node);
	if (!node)
		return;
	if (auto e = node->child("font"))
		font = ui().getFont(e.text().as_string());
	if (auto e = node->child("alignment"))
		FormXml::readAlignmentElement(e, TextHAlign, TextVAlign);
}

void Ticker::unloadResources() {}

std::shared_ptr<Control> Ticker::copyTo(std::shared_ptr<Control> CopyParent)
{
	auto copy = std::make_shared<Ticker>(font);
	if (CopyParent)
		copy->setParent(CopyParent);
	copy->TextHAlign = TextHAlign;
	copy->TextVAlign = TextVAlign;
	copyControlData(copy);
	return copy;
}

} // namespace Vantorel
