/*
 * Shows a push button whose picture follows the mouse state and whose click is turned into a form
 * event and scroll bar steps. Events pass through the base control first, which handles them
 * before the click test runs. Before drawing, a missing width or height is filled in from the
 * normal image, and onRender then picks one of the three images.
 */
#include "forms/graphicbutton.h"
#include "forms/click_sound.h"
#include "forms/form_xml.h"
#include "forms/forms_services.h"
#include "forms/scrollbar.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include "framework/sound.h"
#include <algorithm>
#include <pugixml.hpp>

namespace Vantorel
{

GraphicButton::GraphicButton(std::shared_ptr<Image> image, std::shared_ptr<Image> imageDepressed,
                             std::shared_ptr<Image> imageHover)
    : Control(true), image(std::move(image)), imageDepressed(std::move(imageDepressed)),
      imageHover(std::move(imageHover)), buttonClick(FormsServices::loadSample(ButtonClickSound))
{
	isClickable = true;
}

GraphicButton::~GraphicButton() = default;

void GraphicButton::setImage(std::shared_ptr<Image> newImage)
{
	image = std::move(newImage);
	setDirty();
}

void GraphicButton::setDepressedImage(std::shared_ptr<Image> newImage)
{
	imageDepressed = std::move(newImage);
	setDirty();
}

void GraphicButton::setClickSound(std::shared_ptr<Sample> sample) { buttonClick = std::move(sample); }

void GraphicButton::eventOccured(Event *e)
{
	Control::eventOccured(e);
	// The helper gets the sound as well as the event; the code below runs only when it reports a
	// click of this button.
	if (!ownClickEvent(e, this, buttonClick))
		return;
	pushFormEvent(FormEventType::ButtonClick, e);
	if (ScrollBarPrev)
		ScrollBarPrev->scrollPrev(0);
	if (ScrollBarNext)
		ScrollBarNext->scrollNext(0);
	// The four links are tested independently, so one click can step several bars. The argument 0
	// asks for the bar's own step, 1 for a single unit.
	if (ScrollBarPrevOne)
		ScrollBarPrevOne->scrollPrev(1);
	if (ScrollBarNextOne)
		ScrollBarNextOne->scrollNext(1);
}

bool GraphicButton::click() { return clickWithSound(*this, buttonClick); }

void GraphicButton::takeImageSize()
{
	if (!image)
		return;
	// Each side is filled on its own: a size of {0, 30} with an image of 64 by 20 becomes {64,
	// 30}. The limit is applied while the value is still unsigned, so the cast cannot overflow. A
	// side once filled is no longer 0, so a later image of another size does not change it.
	if (Size.x == 0)
		Size.x = static_cast<int>(std::min<unsigned>(image->size.x, MaxFormSize));
	if (Size.y == 0)
		Size.y = static_cast<int>(std::min<unsigned>(image->size.y, MaxFormSize));
}

void GraphicButton::beforeDrawing() { takeImageSize(); }

void GraphicButton::onRender()
{
	Control::onRender();
	takeImageSize();
	// Pressed wins over hover. A missing hover image falls back to the normal one, but a missing
	// pressed image does not: the button then shows only its background while held.
	std::shared_ptr<Image> chosen;
	if (mouseDepressed)
		chosen = imageDepressed;
	else if (mouseInside && imageHover)
		chosen = imageHover;
	else
		chosen = image;
	auto *renderer = FormsServices::renderer();
	if (chosen && renderer)
		renderer->draw(chosen, {0, 0});
}

void GraphicButton::configureSelfFromXml(pugi::xml_node *node)
{
	Control::configureSelfFromXml(node);
	if (!node)
		return;
	FormXml::readImageElement(*node, "image", image);
	FormXml::readImageElement(*node, "imagedepressed", imageDepressed);
	FormXml::readImageElement(*node, "imagehover", imageHover);
}

void GraphicButton::unloadResources()
{
	image.reset();
	imageDepressed.reset();
	imageHover.reset();
}

std::shared_ptr<Control> GraphicButton::copyTo(std::shared_ptr<Control> CopyParent)
{
	auto copy = std::make_shared<GraphicButton>(image, imageDepressed, imageHover);
	if (CopyParent)
		copy->setParent(CopyParent);
	// The constructor has loaded the standard sound; this replaces it with the source's, which may
	// be another sample or none.
	copy->buttonClick = buttonClick;
	copy->ScrollBarPrev = copiedScrollBar(ScrollBarPrev);
	copy->ScrollBarNext = copiedScrollBar(ScrollBarNext);
	copy->ScrollBarPrevOne = copiedScrollBar(ScrollBarPrevOne);
	copy->ScrollBarNextOne = copiedScrollBar(ScrollBarNextOne);
	copyControlData(copy);
	return copy;
}

} // namespace Vantorel
