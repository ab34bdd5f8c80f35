/*
 * Holds the behaviour shared by the two list kinds. An incoming event is filtered and traced to
 * the list item it came from, and that item then drives wheel scrolling and hover. Layout settings
 * travel as a bundle of references into the list. For scrolling, a finished layout sets the bar's
 * range, and the bar's value is later read back into the list's offset.
 */
#include "forms/list_common.h"
#include "forms/form_xml.h"
#include "forms/scrollbar.h"
#include <algorithm>
#include <limits>
#include <pugixml.hpp>

namespace Vantorel
{

FormsEvent *listFormEvent(Control &list, Event *e, std::shared_ptr<Control> &item)
{
	item.reset();
	if (!e)
		return nullptr;
	if (e->type() == EventType::MouseMove && !list.eventIsWithin(e))
	{
		// Items scrolled out of view lie outside the list, under what the player sees there: a
		// move outside reaches them (and the list) as a pointer over none of them, so that they
		// let go of their hover and leave the move to the controls under it.
		MouseEvent away(EventType::MouseMove);
		away.mouse() = static_cast<MouseEvent *>(e)->mouse();
		// Half the lowest int is far outside the list, yet leaves room to subtract coordinates
		// from it without overflow. Only the local copy is changed; the caller's event keeps its
		// position.
		away.mouse().x = away.mouse().y = std::numeric_limits<int>::min() / 2;
		// The qualified call is essential: a virtual one would enter the list's own handler, which
		// calls this function again without end.
		list.Control::eventOccured(&away);
	}
	else if ((e->type() != EventType::MouseDown && e->type() != EventType::MouseUp) || list.eventIsWithin(e))
		list.Control::eventOccured(e);
	if (e->type() != EventType::FormInteraction)
		return nullptr;
	auto *fe = static_cast<FormsEvent *>(e);
	const auto &r = fe->forms().RaisedBy;
	if (!r)
		return nullptr;
	// A control nested in a row raises events itself, so the row is found by climbing from the
	// raiser up to the list.
	if (r.get() != &list)
		item = r->getAncestor(list.shared_from_this());
	return fe;
}

void readListLayoutFromXml(const pugi::xml_node &node, const ListLayoutSettings &settings)
{
	if (auto e = node.child("item"))
	{
		if (auto a = e.attribute("size"))
			settings.itemSize = FormXml::readBoundedInt(a.as_string(), 0, Control::MaxFormSize);
		// Negative spacing is accepted and makes neighbouring items overlap.
		if (auto a = e.attribute("spacing"))
			settings.itemSpacing = FormXml::readBoundedInt(a.as_string(), -Control::MaxFormSize, Control::MaxFormSize);
	}
	if (auto e = node.child("orientation"))
	{
		// The starting value is used only if the text is a known word. The attributes are read
		// afterwards, so each can override its own half of what the text set.
		Orientation both = Orientation::Vertical;
		if (FormXml::readOrientation(e.text().as_string(), both))
		{
			settings.listOrientation = both;
			settings.scrollOrientation = both;
		}
		if (auto a = e.attribute("list"))
			FormXml::readOrientation(a.as_string(), settings.listOrientation);
		if (auto a = e.attribute("scroll"))
			FormXml::readOrientation(a.as_string(), settings.scrollOrientation);
	}
	if (auto e = node.child("hovercolour"))
		settings.hoverColour = FormXml::readColourAttributes(e);
	if (auto e = node.child("selcolour"))
		settings.selectedColour = FormXml::readColourAttributes(e);
}

void copyListLayout(const ListLayoutSettings &from, const ListLayoutSettings &to)
{
	// The members are references, so these assignments write into the target list itself although
	// the bundle is const.
	to.itemSize = from.itemSize;
	to.itemSpacing = from.itemSpacing;
	to.listOrientation = from.listOrientation;
	to.scrollOrientation = from.scrollOrientation;
	to.hoverColour = from.hoverColour;
	to.selectedColour = from.selectedColour;
}

void moveListHover(Control &list, ScrollBar *scroller, FormsEvent *fe, std::shared_ptr<Control> item,
                   bool keepItem, std::shared_ptr<Control> &hovered)
{
	if (!fe)
		return;
	const auto &r = fe->forms().RaisedBy;
	const bool raisedByList = r.get() == &list;
	// Must come before the reset below, which would otherwise hide that the wheel was over an
	// item.
	if (scroller && (raisedByList || item))
		scroller->scrollWheel(fe);
	if (raisedByList || (scroller && r.get() == static_cast<Control *>(scroller)) || !keepItem)
		item.reset();
	if (item != hovered)
	{
		// Stored before the event is raised, so a handler already sees the new hover.
		hovered = item;
		list.pushFormEvent(FormEventType::ListBoxChangeHover, fe);
	}
}

bool followScrollBar(const ScrollBar &scroller, Orientation scrollOrientation, Vec2<int> &offset)
{
	// Only the axis of the scroll orientation follows the bar; the other keeps its value.
	auto followed = offset;
	if (scrollOrientation == Orientation::Vertical)
		followed.y = scroller.getValue();
	else if (scrollOrientation == Orientation::Horizontal)
		followed.x = scroller.getValue();
	if (followed == offset)
		return false;
	offset = followed;
	return true;
}

void setScrollRangeFromLayout(ScrollBar &scroller, Orientation scrollOrientation, Vec2<int> end, Vec2<int> size)
{
	// Items ending at 220 in a list 100 high give a maximum of 120; ending at 60 they give -40,
	// which is raised to the bar's minimum.
	if (scrollOrientation == Orientation::Vertical)
		scroller.setMaximum(std::max(end.y - size.y, scroller.getMinimum()));
	else if (scrollOrientation == Orientation::Horizontal)
		scroller.setMaximum(std::max(end.x - size.x, scroller.getMinimum()));
	scroller.updateLargeChange();
}

} // namespace Vantorel
