/*
 * Holds a state number and draws the matching picture. A click that ownClickEvent accepts goes to
 * nextState, which picks the successor and leaves storing it and raising the events to setState.
 * click and eventOccured pass on the same sound sample.
 */
#include "forms/tristatebox.h"
#include "forms/checkbox.h"
#include "forms/click_sound.h"
#include "forms/form_xml.h"
#include "forms/forms_services.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include "framework/sound.h"
#include <pugixml.hpp>

namespace Vantorel
{

TriStateBox::TriStateBox(std::shared_ptr<Image> image1, std::shared_ptr<Image> image2, std::shared_ptr<Image> image3)
    : Control(true), image1(std::move(image1)), image2(std::move(image2)), image3(std::move(image3)),
      buttonClick(FormsServices::loadSample(ButtonClickSound))
{
}

TriStateBox::~TriStateBox() = default;

void TriStateBox::setState(int state)
{
	// Setting the current state again raises nothing. Going from 1 to 2 pushes TriStateBoxChange
	// first and TriStateBoxState2Selected after it.
	if (state == State)
		return;
	State = state;
	pushFormEvent(FormEventType::TriStateBoxChange, nullptr);
	if (state == 1)
		pushFormEvent(FormEventType::TriStateBoxState1Selected, nullptr);
	else if (state == 2)
		pushFormEvent(FormEventType::TriStateBoxState2Selected, nullptr);
	else if (state == 3)
		pushFormEvent(FormEventType::TriStateBoxState3Selected, nullptr);
}

void TriStateBox::nextState()
{
	switch (State)
	{
		case 1:
			setState(2);
			break;
		case 2:
			setState(3);
			break;
		case 3:
			setState(1);
			break;
		default:
			break;
	}
}

void TriStateBox::eventOccured(Event *e)
{
	Control::eventOccured(e);
	if (ownClickEvent(e, this, buttonClick))
		nextState();
}

bool TriStateBox::click() { return clickWithSound(*this, buttonClick); }

void TriStateBox::onRender()
{
	Control::onRender();
	auto *renderer = FormsServices::renderer();
	// A state outside 1 to 3 selects no picture and gets no frame either.
	std::shared_ptr<Image> image = State == 1 ? image1 : State == 2 ? image2 : State == 3 ? image3 : nullptr;
	if (!renderer)
		return;
	if (!image)
	{
		// Without a picture the state still shows: a frame inside the edge for 2 and 3.
		if ((State == 2 || State == 3) && Size.x > 4 && Size.y > 4)
			renderer->drawRect({1, 1}, {static_cast<float>(Size.x - 2), static_cast<float>(Size.y - 2)},
			                   State == 2 ? CheckBox::CheckedFrame : MixedFrame, 2);
		return;
	}
	// A picture of exactly the control's size is drawn unscaled; any other is stretched to fill
	// it, whatever its proportions.
	if (Vec2<int>(image->size) == Size)
		renderer->draw(image, {0, 0});
	else
		renderer->drawScaled(image, {0, 0}, Vec2<float>(Size), Renderer::Scaler::Linear);
}

void TriStateBox::configureSelfFromXml(pugi::xml_node *node)
{
	Control::configureSelfFromXml(node);
	if (!node)
		return;
	FormXml::readImageElement(*node, "image", image1);
	FormXml::readImageElement(*node, "image2", image2);
	FormXml::readImageElement(*node, "image3", image3);
}

void TriStateBox::unloadResources()
{
	// The sound and the state stay; until pictures are set again the box is drawn as one without
	// images.
	image1.reset();
	image2.reset();
	image3.reset();
}

std::shared_ptr<Control> TriStateBox::copyTo(std::shared_ptr<Control> CopyParent)
{
	auto copy = std::make_shared<TriStateBox>(image1, image2, image3);
	if (CopyParent)
		copy->setParent(CopyParent);
	// Written directly, since setState would push change events for the copy.
	copy->State = State;
	// Replaces the sample loaded by the constructor, so a sound given through setClickSound
	// carries over.
	copy->buttonClick = buttonClick;
	copyControlData(copy);
	return copy;
}

} // namespace Vantorel
