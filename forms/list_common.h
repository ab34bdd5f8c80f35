#pragma once

// What ListBox and MultilistBox do alike: reading their layout from a form element, copying it,
// the start of their event handling, hover tracking, and following their scroll bar.

#include "forms/control.h"
#include "forms/forms_enums.h"
#include "framework/colour.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include <memory>

namespace pugi
{
class xml_node;
}

namespace Vantorel
{

class ScrollBar;

// The start of both lists' event handling: the base handling (presses and releases only when
// they fall inside the list; a move outside it as a move over none of its items), then, for a form event with a raiser, the event and the item of
// the list that holds the raiser (empty when the raiser is the list itself or outside it).
// Null for any other event and for an empty one.
FormsEvent *listFormEvent(Control &list, Event *e, std::shared_ptr<Control> &item);

// The layout settings both list kinds read from their form element: "item" (size, spacing),
// "orientation" (text, then the "list" and "scroll" attributes), "hovercolour" and "selcolour".
struct ListLayoutSettings
{
	int &itemSize;
	int &itemSpacing;
	Orientation &listOrientation;
	Orientation &scrollOrientation;
	Colour &hoverColour;
	Colour &selectedColour;
};

// The layout settings of a list (a ListBox or a MultilistBox).
template <typename List> ListLayoutSettings listLayoutOf(List &list)
{
	return {list.ItemSize, list.ItemSpacing, list.ListOrientation, list.ScrollOrientation, list.HoverColour,
	        list.SelectedColour};
}

// Unknown orientation words leave a setting unchanged; sizes and spacings are kept within the
// form size limit.
void readListLayoutFromXml(const pugi::xml_node &node, const ListLayoutSettings &settings);

// Copies every layout setting of from into to.
void copyListLayout(const ListLayoutSettings &from, const ListLayoutSettings &to);

// The mouse move of both lists: a wheel over the list or one of its items scrolls the scroll
// bar (when there is one); the hovered item becomes item, or none when the move was raised by
// the list itself or its scroll bar or when keepItem is false; a change raises
// ListBoxChangeHover on the list. An empty event changes nothing.
void moveListHover(Control &list, ScrollBar *scroller, FormsEvent *fe, std::shared_ptr<Control> item,
                   bool keepItem, std::shared_ptr<Control> &hovered);

// The scroll offset following the scroll bar's value along the scroll orientation; true when
// the offset changed (never for an orientation that is not one of the two).
bool followScrollBar(const ScrollBar &scroller, Orientation scrollOrientation, Vec2<int> &offset);

// Sets the scroll bar's range from where the laid-out items end (end) and the list's size, along
// the scroll orientation (kept no lower than its minimum; an orientation that is not one of the
// two keeps the range), and its large step from that range.
void setScrollRangeFromLayout(ScrollBar &scroller, Orientation scrollOrientation, Vec2<int> end, Vec2<int> size);

} // namespace Vantorel
