/*
 * Keeps the state of a toggle, flips it on a click and draws the picture that fits. A press only
 * sounds; the flip comes when the click, as a form event raised by the box itself, reaches
 * eventOccured. click() does not flip the state directly either: it queues such an event. A change
 * of state goes through setChecked, which tells listeners.
 */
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

CheckBox::CheckBox(std::shared_ptr<Image> imageChecked, std::shared_ptr<Image> imageUnchecked)
    : Control(true), imageChecked(std::move(imageChecked)), imageUnchecked(std::move(imageUnchecked)),
      buttonClick(FormsServices::loadSample(ButtonClickSound))
{
	isClickable = true;
}

CheckBox::~CheckBox() = default;

void CheckBox::setChecked(bool checked)
{
	if (checked == Checked)
		return;
	Checked = checked;
	pushFormEvent(FormEventType::CheckBoxChange, nullptr);
	pushFormEvent(checked ? FormEventType::CheckBoxSelected : FormEventType::CheckBoxDeSelected, nullptr);
}

bool CheckBox::handleOwnPress(Event *e) { return ownClickEvent(e, this, buttonClick) != nullptr; }

void CheckBox::eventOccured(Event *e)
{
	// The base goes first: it offers the event to the children and turns pointer input into the
	// form events that the next step waits for.
	Control::eventOccured(e);
	if (handleOwnPress(e))
		setChecked(!isChecked());
}

bool CheckBox::click() { return clickWithSound(*this, buttonClick); }

void CheckBox::onRender()
{
	Control::onRender();
	auto &image = Checked ? imageChecked : imageUnchecked;
	auto *renderer = FormsServices::renderer();
	if (!renderer)
		return;
	if (image)
		renderer->draw(image, {0, 0});
	// A box that has no picture of its checked state (a form that gives it only a colour)
	// shows the state by a frame inside its edge.
	else if (Checked && Size.x > 4 && Size.y > 4)
		renderer->drawRect({1, 1}, {static_cast<float>(Size.x - 2), static_cast<float>(Size.y - 2)}, CheckedFrame,
		                   2);
}

void CheckBox::configureSelfFromXml(pugi::xml_node *node)
{
	Control::configureSelfFromXml(node);
	if (!node)
		return;
	FormXml::readImageElement(*node, "image", imageUnchecked);
	FormXml::readImageElement(*node, "imagechecked", imageChecked);
}

void CheckBox::unloadResources()
{
	// Without its images the box still works: a checked one is then drawn with the frame.
	imageChecked.reset();
	imageUnchecked.reset();
}

std::shared_ptr<Control> CheckBox::copyTo(std::shared_ptr<Control> CopyParent)
{
	auto copy = std::make_shared<CheckBox>(imageChecked, imageUnchecked);
	if (CopyParent)
		copy->setParent(CopyParent);
	// Written directly and not through setChecked, so making a copy raises no events.
	copy->Checked = Checked;
	copy->buttonClick = buttonClick;
	copyControlData(copy);
	return copy;
}

} // namespace Vantorel
