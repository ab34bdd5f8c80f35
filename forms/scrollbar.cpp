/*
 * Converts between an integer value in a range and a gripper's place along the bar. layoutGripper
 * derives the orientation, the gripper's length and segmentSize, the pixels per unit of value,
 * from the bar's size and range. Drawing and pointer handling rely on these, so setLimit refreshes
 * them at once and update does so on each call. Clicks, wheel and drags all end in setValue, which
 * clamps, stores the value and then raises the event.
 */
#include "forms/scrollbar.h"
#include "forms/form_xml.h"
#include "forms/forms_services.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include "framework/sound.h"
#include <algorithm>
#include <cmath>
#include <pugixml.hpp>

namespace Vantorel
{

std::shared_ptr<ScrollBar> copiedScrollBar(const std::shared_ptr<ScrollBar> &original)
{
	if (!original)
		return nullptr;
	// The link is weak, so a copy that is already gone locks to null, and the cast passes that
	// null on.
	return std::dynamic_pointer_cast<ScrollBar>(original->lastCopiedTo.lock());
}

ScrollBar::ScrollBar(std::shared_ptr<Image> image)
    : Control(true), gripperImage(std::move(image)),
      scrollSound(FormsServices::loadSample("RAWSOUND:ordaxis3/rawsound/extra/textbeep.raw:22050"))
{
	if (!gripperImage)
		gripperImage =
		    FormsServices::loadImage("PCK:ordaxis3/citydata/newbut.pck:ordaxis3/citydata/newbut.tab:4:ui/menuopt.pal");
	isClickable = true;
}

ScrollBar::~ScrollBar() = default;

bool ScrollBar::setValue(int value)
{
	// std::clamp is undefined when the lower bound exceeds the upper one, and the range may be
	// inverted. With Minimum 10 and Maximum 3, a value of 5 becomes 10 and then 3.
	const int clamped = std::min(std::max(value, Minimum), Maximum);
	if (clamped == Value)
		return false;
	Value = clamped;
	pushFormEvent(FormEventType::ScrollBarChange, nullptr);
	setDirty();
	return true;
}

bool ScrollBar::setLimit(int &limit, int value)
{
	if (value == limit)
		return false;
	limit = value;
	// Clamps the current value again: 7 in a range cut from 0..10 to 0..4 becomes 4 and raises one
	// event. The step is then recomputed from LargePercent, replacing a LargeChange set by hand.
	setValue(Value);
	updateLargeChange();
	layoutGripper();
	setDirty();
	return true;
}

bool ScrollBar::setMinimum(int value) { return setLimit(Minimum, value); }

bool ScrollBar::setMaximum(int value) { return setLimit(Maximum, value); }

void ScrollBar::updateLargeChange()
{
	// The range 0..98 counts as 100, so 10 percent gives a step of 10, while 0..10 gives 1.2, cut
	// to 1. The floor of 1 keeps a small range scrollable. Subtracting as floats avoids integer
	// overflow.
	const float range = static_cast<float>(Maximum) - static_cast<float>(Minimum) + 2.0f;
	const float change = range * static_cast<float>(LargePercent) / 100.0f;
	// Kept inside int before truncation: a huge range or percentage is no int at all.
	LargeChange = std::max(1, static_cast<int>(std::clamp(change, -2.0e9f, 2.0e9f)));
}

void ScrollBar::scrollPrev(int amount)
{
	const int step = amount == 0 ? LargeChange : amount;
	// Computed in 64 bits, as the difference may not fit an int. A step that overshoots still
	// moves to the end silently: from 3, a step of 5 stops at a Minimum of 0, and only the next
	// one beeps.
	const int64_t target = std::clamp<int64_t>(static_cast<int64_t>(Value) - step, INT32_MIN, INT32_MAX);
	if (setValue(static_cast<int>(target)))
		return;
	if (!FormsServices::noScrollSounds())
		FormsServices::playSample(scrollSound);
}

void ScrollBar::scrollNext(int amount)
{
	const int step = amount == 0 ? LargeChange : amount;
	const int64_t target = std::clamp<int64_t>(static_cast<int64_t>(Value) + step, INT32_MIN, INT32_MAX);
	if (setValue(static_cast<int>(target)))
		return;
	if (!FormsServices::noScrollSounds())
		FormsServices::playSample(scrollSound);
}

void ScrollBar::scrollWheel(FormsEvent *e)
{
	if (!e)
		return;
	// Only the sign of the sum of both wheel axes counts, so a large wheel movement in one event
	// is still a single step.
	const int w = e->forms().MouseInfo.wheelVertical + e->forms().MouseInfo.wheelHorizontal;
	if (w > 0)
		scrollPrev(0);
	else if (w < 0)
		scrollNext(0);
}

bool ScrollBar::canMove() const
{
	const float length = static_cast<float>(std::max(Size.x, Size.y));
	// segmentSize must be positive and finite because dragging divides by it.
	return Maximum > Minimum && gripperSize <= length && std::isfinite(segmentSize) && segmentSize > 0.0f;
}

int ScrollBar::gripperOffset() const
{
	if (!canMove())
		return 0;
	// With segmentSize 9.4 and Minimum 0, value 3 lies at 28.2, cut to 28. The 64-bit difference
	// and the clamp keep extreme ranges from overflowing.
	const float g = static_cast<float>(static_cast<int64_t>(Value) - Minimum) * segmentSize;
	return static_cast<int>(std::clamp(g, -1.0e9f, 1.0e9f));
}

void ScrollBar::update()
{
	Control::update();
	layoutGripper();
}

void ScrollBar::layoutGripper()
{
	BarOrientation = Size.x >= Size.y ? ScrollBarOrientation::Horizontal : ScrollBarOrientation::Vertical;
	const float length = static_cast<float>(std::max(Size.x, Size.y));
	const float range = static_cast<float>(static_cast<int64_t>(Maximum) - Minimum);
	// Each of the range + 1 values gets an equal share. A bar of 220 with range 0..10 has a
	// gripper and a step of 20. At length 110 the share of 10 is too short, so the gripper becomes
	// 16 and the step (110 - 16) / 10 = 9.4. An empty range can give an infinite step here, which
	// the last check turns into 0.
	gripperSize = segmentSize = length / (range + 1.0f);
	if (segmentSize < 16.0f)
	{
		gripperSize = 16.0f;
		segmentSize = (length - 16.0f) / range;
	}
	if (RenderStyle == ScrollBarRenderStyle::Gripper && gripperImage)
	{
		// A picture is drawn unscaled, so its width fixes the gripper's length in either
		// orientation, and the step has to be worked out again.
		gripperSize = static_cast<float>(gripperImage->size.x);
		segmentSize = (length - gripperSize) / range;
	}
	// No range, or a gripper wider than the bar: the gripper stays at the start.
	if (range <= 0.0f || gripperSize > length || !std::isfinite(segmentSize) || segmentSize < 0.0f)
		segmentSize = 0.0f;
}

void ScrollBar::onRender()
{
	Control::onRender();
	auto *renderer = FormsServices::renderer();
	if (!renderer || Minimum == Maximum)
		return;
	const float g = static_cast<float>(gripperOffset());
	Vec2<float> position, size;
	if (BarOrientation == ScrollBarOrientation::Vertical)
	{
		position = {0.0f, g};
		size = {static_cast<float>(Size.x), gripperSize};
	}
	else
	{
		position = {g, 0.0f};
		size = {gripperSize, static_cast<float>(Size.y)};
	}
	switch (RenderStyle)
	{
		case ScrollBarRenderStyle::Flat:
			renderer->drawFilledRect(position, size, GripperColour);
			break;
		case ScrollBarRenderStyle::Gripper:
			if (!gripperImage)
			{
				// Without its picture the gripper is drawn flat.
				renderer->drawFilledRect(position, size, GripperColour);
				break;
			}
			if (BarOrientation == ScrollBarOrientation::Vertical)
				position.x = (static_cast<float>(Size.x) - gripperSize) * 0.5f;
			else
				position.y = (static_cast<float>(Size.y) - gripperSize) * 0.5f;
			renderer->draw(gripperImage, position);
			break;
	}
}

void ScrollBar::eventOccured(Event *e)
{
	Control::eventOccured(e);
	if (!e || e->type() != EventType::FormInteraction)
		return;
	auto *fe = static_cast<FormsEvent *>(e);
	auto &data = fe->forms();
	if (!data.RaisedBy)
		return;
	const bool horizontal = BarOrientation == ScrollBarOrientation::Horizontal;
	// Mouse coordinates are relative to the control that raised the event, which during a drag may
	// be another one. With that control at 50, the mouse at 10 in it and the bar at 20, p is 40.
	const int p = horizontal ? data.RaisedBy->resolvedLocation.x + data.MouseInfo.x - resolvedLocation.x
	                         : data.RaisedBy->resolvedLocation.y + data.MouseInfo.y - resolvedLocation.y;
	const int g = gripperOffset();
	const bool own = data.RaisedBy.get() == this;
	switch (data.EventFlag)
	{
		case FormEventType::MouseDown:
			if (!own)
				break;
			// With a gripper of 16 at 30, a press at 46 or beyond steps forward, 31 to 45 starts a
			// drag, and 30 or less steps back.
			if (static_cast<float>(p) >= static_cast<float>(g) + gripperSize)
				scrollNext(0);
			else if (p > g)
				capture = canMove();
			else
				scrollPrev(0);
			break;
		case FormEventType::MouseUp:
			// While dragging, a release over another control ends the drag too.
			if (capture || own)
				capture = false;
			break;
		case FormEventType::MouseMove:
			if (capture && canMove())
			{
				// The value follows the pointer's place, not the distance dragged: at p 50 with a
				// step of 9.4 it is 5 above Minimum. setValue handles a pointer beyond the ends.
				const float value = static_cast<float>(p) / segmentSize;
				setValue(static_cast<int>(std::clamp(value, -1.0e9f, 1.0e9f)) + Minimum);
			}
			else if (own && !horizontal)
				scrollWheel(fe);
			break;
		default:
			break;
	}
}

void ScrollBar::configureSelfFromXml(pugi::xml_node *node)
{
	Control::configureSelfFromXml(node);
	if (!node)
		return;
	if (auto a = node->attribute("scrollpercent"))
		LargePercent = FormXml::readBoundedInt(a.as_string(), 0, 100);
	if (auto a = node->attribute("scrollchange"))
		LargeChange = FormXml::readBoundedInt(a.as_string(), 0, MaxFormCoordinate);
	FormXml::readImageElement(*node, "gripperimage", gripperImage);
	if (auto e = node->child("grippercolour"))
		GripperColour = FormXml::readColourAttributes(e);
	if (auto e = node->child("range"))
	{
		// The limits are written without setLimit, so LargeChange keeps its value and the gripper
		// fits the new range from the next update on.
		if (auto a = e.attribute("min"))
			Minimum = FormXml::readBoundedInt(a.as_string(), -MaxFormCoordinate, MaxFormCoordinate);
		if (auto a = e.attribute("max"))
			Maximum = FormXml::readBoundedInt(a.as_string(), -MaxFormCoordinate, MaxFormCoordinate);
	}
}

void ScrollBar::unloadResources() {}

std::shared_ptr<Control> ScrollBar::copyTo(std::shared_ptr<Control> CopyParent)
{
	auto copy = std::make_shared<ScrollBar>(gripperImage);
	if (CopyParent)
		copy->setParent(CopyParent);
	// Plain assignments, so copying raises no event. A drag in progress is not carried over, and
	// the copy lays out its gripper in its own update.
	copy->Value = Value;
	copy->Maximum = Maximum;
	copy->Minimum = Minimum;
	copy->GripperColour = GripperColour;
	copy->LargeChange = LargeChange;
	copy->LargePercent = LargePercent;
	copy->RenderStyle = RenderStyle;
	copyControlData(copy);
	return copy;
}

} // namespace Vantorel
