/*
 * Keeps a set of chosen items beside the child list and lets clicks or the program move items in
 * and out of it. Pointer events go to eventOccured, which asks handleSelection before it changes
 * the set. onRender places the items that take part and gives the scroll bar its range from that
 * layout, and postRender then draws hover and selection. In the other direction update turns the
 * bar's value into scrollOffset, which the next layout subtracts. Without a bar, the pre-render
 * function sizes the list to its items instead.
 */
#include "forms/multilistbox.h"
#include "forms/forms_services.h"
#include "forms/list_common.h"
#include "forms/scrollbar.h"
#include "framework/renderer.h"
#include <algorithm>
#include <pugixml.hpp>

namespace Vantorel
{

MultilistBox::MultilistBox(std::shared_ptr<ScrollBar> scroller) : Control(true), scroller(std::move(scroller))
{
	isVisibleItem = [](std::shared_ptr<Control> item) { return item->Visible; };
	// Grants whatever is asked, so by default one click selects an item and the next one deselects
	// it.
	handleSelection = [](Event *, std::shared_ptr<Control>, bool wanted) { return wanted; };
	renderHover = [this](std::shared_ptr<Control> item) {
		if (auto *renderer = FormsServices::renderer())
			renderer->drawRect(Vec2<float>(item->Location), Vec2<float>(item->SelectionSize), HoverColour, 1.0f);
	};
	renderSelection = [this](std::shared_ptr<Control> item) {
		if (auto *renderer = FormsServices::renderer())
			renderer->drawRect(Vec2<float>(item->Location), Vec2<float>(item->SelectionSize), SelectedColour,
			                   1.0f);
	};
	// Acts on the control it is handed, not on a captured this, so the function holds for
	// whichever list it is called with.
	funcPreRender = [](std::shared_ptr<Control> control) {
		if (auto list = std::dynamic_pointer_cast<MultilistBox>(control))
			list->fitToContents();
	};
}

MultilistBox::~MultilistBox() = default;

bool MultilistBox::isScroller(const std::shared_ptr<Control> &c) const
{
	return scroller && c.get() == static_cast<Control *>(scroller.get());
}

// The scroll bar may be one of the children. It is ruled out first, so the replaceable function is
// not asked about it here.
bool MultilistBox::takesPart(const std::shared_ptr<Control> &c) const { return !isScroller(c) && isVisibleItem(c); }

void MultilistBox::addItem(std::shared_ptr<Control> item)
{
	if (!item)
		return;
	setDirty();
	item->setParent(shared_from_this());
}

void MultilistBox::insertItem(std::shared_ptr<Control> item, size_t position)
{
	if (!item)
		return;
	setDirty();
	// The position counts children. With three of them, position 1 is passed on as 1, while 3 or
	// more becomes -1, which stands for the end.
	item->setParent(shared_from_this(), position < Controls.size() ? static_cast<int>(position) : -1);
}

void MultilistBox::removeItem(const std::shared_ptr<Control> &item)
{
	const auto at = std::find(Controls.begin(), Controls.end(), item);
	if (!item || at == Controls.end())
		return;
	Controls.erase(at);
	item->setParent(nullptr);
	// The set, hovered and pressed hold shared pointers of their own. Left in place, they would
	// keep the item alive and let later events or getters still meet it.
	selectedItems.erase(item);
	if (hovered == item)
		hovered.reset();
	if (pressed == item)
		pressed.reset();
	setDirty();
}

void MultilistBox::clear()
{
	setDirty();
	for (auto &child : Controls)
		child->setParent(nullptr);
	Controls.clear();
	selectedItems.clear();
	hovered.reset();
}

void MultilistBox::clearSelection()
{
	if (handleSelection)
	{
		// Iterates over a copy, because the function may call back into the list and change the
		// set during the loop. Its answer is not used: the set is emptied in any case.
		const auto items = selectedItems;
		for (const auto &item : items)
			handleSelection(nullptr, item, false);
	}
	selectedItems.clear();
	setDirty();
}

void MultilistBox::selectAll()
{
	// A copy again, since the function may add or remove children while it is being asked.
	const auto children = Controls;
	for (const auto &item : children)
		if (item->Visible && handleSelection(nullptr, item, true))
			selectedItems.insert(item);
	setDirty();
}

void MultilistBox::selectItem(const std::shared_ptr<Control> &item)
{
	if (!item || !item->Visible || std::find(Controls.begin(), Controls.end(), item) == Controls.end())
		return;
	if (handleSelection(nullptr, item, true))
		selectedItems.insert(item);
	setDirty();
}

std::vector<std::shared_ptr<Control>> MultilistBox::getSelectedItems() const
{
	std::vector<std::shared_ptr<Control>> result;
	if (selectedItems.empty())
		return result;
	// The set is ordered by pointer, so the children are walked to get a stable order. A selected
	// item that does not take part is left out here but stays in the set, and shows up again once
	// it takes part.
	for (const auto &child : Controls)
		if (isVisibleItem(child) && selectedItems.count(child))
			result.push_back(child);
	return result;
}

void MultilistBox::setFuncIsVisibleItem(VisibleItemFunction function)
{
	isVisibleItem = std::move(function);
	setDirty();
}

// Unlike the other three setters this one marks nothing dirty, as the function affects neither
// layout nor drawing until it is next asked.
void MultilistBox::setFuncHandleSelection(HandleSelectionFunction function) { handleSelection = std::move(function); }

void MultilistBox::setFuncRenderHover(RenderItemFunction function)
{
	renderHover = std::move(function);
	setDirty();
}

void MultilistBox::setFuncRenderSelection(RenderItemFunction function)
{
	renderSelection = std::move(function);
	setDirty();
}

void MultilistBox::eventOccured(Event *e)
{
	// A selection function may drop the last outside reference to the list, so this one holds it
	// until the handler returns. Locking the weak pointer gives null, where shared_from_this would
	// throw, for a list no shared pointer owns.
	auto keepAlive = weak_from_this().lock();
	std::shared_ptr<Control> c;
	auto *fe = listFormEvent(*this, e, c);
	if (!fe)
		return;
	auto r = fe->forms().RaisedBy;
	switch (fe->forms().EventFlag)
	{
		case FormEventType::MouseMove:
			moveListHover(*this, scroller.get(), fe, c, isPointInsideControlBounds(fe, c), hovered);
			break;
		case FormEventType::MouseDown:
			if (c && r == c && isPointInsideControlBounds(fe, c) && !isScroller(r))
			{
				// pressSelected tells the release what the press did. First click on A: the press
				// selects it and sets the flag, so the release leaves it alone. Second click: the
				// press finds A selected and clears the flag, so the release may deselect it. The
				// flag is set even when the selection is refused.
				pressed = c;
				if (selectedItems.count(c))
				{
					pressSelected = false;
					break;
				}
				pressSelected = true;
				if (handleSelection(fe, c, true))
				{
					selectedItems.insert(c);
					pushFormEvent(FormEventType::ListBoxChangeSelected, fe);
				}
			}
			break;
		case FormEventType::MouseUp:
			if (c && r == c && isPointInsideControlBounds(fe, c) && !isScroller(r) && !pressSelected &&
			    pressed == c && selectedItems.count(c))
			{
				if (!handleSelection(fe, c, false))
				{
					selectedItems.erase(c);
					pushFormEvent(FormEventType::ListBoxChangeSelected, fe);
				}
			}
			// The release ends the press (it comes from the pressed item itself, or from outside
			// it): a later release on the item, a drag from elsewhere ending there, is no click.
			if (r == c || c != pressed)
				pressed.reset();
			break;
		default:
			break;
	}
}

void MultilistBox::update()
{
	Control::update();
	if (!scroller)
		return;
	scroller->update();
	// A moved offset changes every item's place, so the layout has to run again.
	if (followScrollBar(*scroller, ScrollOrientation, scrollOffset))
		setDirty();
}

void MultilistBox::onRender()
{
	Control::onRender();
	int x = 0, y = 0;
	// Equal orientations give one line of items, stretched across the list and ItemSize long (0
	// keeps their own sizes). Different ones wrap into several columns or rows, and items keep
	// their sizes.
	const bool sameOrientation = ListOrientation == ScrollOrientation;
	for (const auto &item : Controls)
	{
		if (!takesPart(item))
			continue;
		// x and y stay unscrolled. Only the location takes the offset, so after the loop they
		// still measure the content for the scroll range.
		item->Location = {x - scrollOffset.x, y - scrollOffset.y};
		if (sameOrientation && ItemSize != 0)
		{
			if (ListOrientation == Orientation::Vertical)
				item->Size = {Size.x, ItemSize};
			else
				item->Size = {ItemSize, Size.y};
		}
		if (ListOrientation == Orientation::Vertical)
		{
			y += ItemSpacing + item->Size.y;
			// The wrap is tested after an item is placed. In a list 100 high with items of 48 and
			// spacing 2, items start at 0 and 50, then y reaches 100 and the third opens a new
			// column. The last item's width sets the step to it.
			if (!sameOrientation && y >= Size.y)
			{
				x += ItemSpacing + item->Size.x;
				y = 0;
			}
		}
		else
		{
			x += ItemSpacing + item->Size.x;
			if (!sameOrientation && x >= Size.x)
			{
				x = 0;
				y += ItemSpacing + item->Size.y;
			}
		}
	}
	if (scroller)
		setScrollRangeFromLayout(*scroller, ScrollOrientation, {x, y}, Size);
	// Resolved after the layout: a pointer event before the next update finds each item where it
	// is drawn, not where it stood before (new items all at the list's origin).
	if (Dirty)
		resolveLocation();
}

void MultilistBox::postRender()
{
	Control::postRender();
	for (const auto &item : Controls)
	{
		if (!takesPart(item))
			continue;
		if (item == hovered)
			renderHover(item);
		if (selectedItems.count(item))
			renderSelection(item);
	}
}

// The width is that of the widest item, but at least SelectionSize.x. The height is the stack
// without a gap after the last item: heights 30 and 20 with spacing 5 give 35 + 25 - 5 = 55. A
// hidden list shrinks to nothing.
void MultilistBox::fitToContents()
{
	if (!Dirty || scroller)
		return;
	int w = 0, h = 0;
	if (Visible)
	{
		bool any = false;
		for (const auto &item : Controls)
		{
			if (!isVisibleItem(item))
				continue;
			any = true;
			w = std::max(w, item->Size.x);
			h += item->Size.y + ItemSpacing;
		}
		w = std::max(w, SelectionSize.x);
		if (any)
			h -= ItemSpacing;
	}
	Size = {std::clamp(w, 0, MaxFormSize), std::clamp(h, 0, MaxFormSize)};
	if (auto parent = getParent())
	{
		// The parent's first size is remembered in its SelectionSize, with 0 meaning not yet
		// stored, so the parent can shrink again. A parent 100 high with the list at 20 grows to
		// 170 for a list of 150, and returns to 100 when the list falls to 30.
		if (parent->SelectionSize.x == 0)
			parent->SelectionSize.x = parent->Size.x;
		if (parent->SelectionSize.y == 0)
			parent->SelectionSize.y = parent->Size.y;
		parent->Size.x = std::max(parent->SelectionSize.x, Size.x + Location.x);
		parent->Size.y = std::max(parent->SelectionSize.y, Size.y + Location.y);
	}
}

void MultilistBox::configureSelfFromXml(pugi::xml_node *node)
{
	Control::configureSelfFromXml(node);
	if (!node)
		return;
	readListLayoutFromXml(*node, listLayoutOf(*this));
}

std::shared_ptr<Control> MultilistBox::copyTo(std::shared_ptr<Control> CopyParent)
{
	// The bar must have been copied before the list, or the copy gets none. The four functions and
	// the selection are not handed over here: the copy starts with the constructor's defaults and
	// an empty set.
	auto copy = std::make_shared<MultilistBox>(copiedScrollBar(scroller));
	if (CopyParent)
		copy->setParent(CopyParent);
	copyListLayout(listLayoutOf(*this), listLayoutOf(*copy));
	copyControlData(copy);
	return copy;
}

} // namespace Vantorel
