/*
 * Arranges child controls as a scrolling list with one selected and one hovered item. Items and an
 * internal scroll bar share the same child container, so code that walks the children has to tell
 * the bar apart. Each drawing places the visible items using the current offset and then sets the
 * bar's range; update reads the bar back and asks for a redraw when it moved. Mouse events are
 * reduced to the item concerned before they change hover or selection.
 */
#include "forms/listbox.h"
#include "forms/form_xml.h"
#include "forms/forms_services.h"
#include "forms/list_common.h"
#include "forms/scrollbar.h"
#include "framework/logger.h"
#include "framework/renderer.h"
#include <algorithm>
#include <pugixml.hpp>

namespace Vantorel
{

// Without a bar passed in, the list counts as having an internal one, which is made later by
// update, onRender or clear, whichever runs first.
ListBox::ListBox(std::shared_ptr<ScrollBar> scroller)
    : Control(true), scrollerIsInternal(scroller == nullptr), scroller(std::move(scroller))
{
	// A long list makes and draws only the rows scrolled into view.
	drawsOnlyChildrenInView = true;
}

ListBox::~ListBox() = default;

// The first test matters: with no bar yet, an empty control would otherwise compare equal to it.
bool ListBox::isScroller(const std::shared_ptr<Control> &c) const { return scroller && c == scroller; }

void ListBox::configureInternalScrollBar()
{
	scroller = createChild<ScrollBar>();
	scroller->Size = {16, 16};
	// A vertical list of 200 by 100 gets its bar at {184, 0} with a size of {16, 100}; otherwise
	// the bar lies along the bottom edge.
	if (ScrollOrientation == Orientation::Vertical)
	{
		scroller->Location = {Size.x - 16, 0};
		scroller->Size.y = Size.y;
	}
	else
	{
		scroller->Location = {0, Size.y - 16};
		scroller->Size.x = Size.x;
	}
	scroller->canCopy = false;
	scrollerIsInternal = true;
}

void ListBox::adoptItem(const std::shared_ptr<Control> &item)
{
	item->ToolTipFont = ToolTipFont;
	resolveLocation();
}

void ListBox::addItem(std::shared_ptr<Control> item) { addItems({std::move(item)}); }

// The cell offered to one item: ItemSize along the list and the space left beside the bar across
// it. A vertical list 200 wide gives 184 with an internal bar and the full 200 with an external
// one, which takes no room here.
Vec2<int> ListBox::itemArea() const
{
	// An internal bar not made yet (it is made at the first drawing) takes its 16 pixels.
	if (ListOrientation == Orientation::Horizontal)
		return {ItemSize, !scrollerIsInternal ? Size.y : scroller ? scroller->Location.y : Size.y - 16};
	return {!scrollerIsInternal ? Size.x : scroller ? scroller->Location.x : Size.x - 16, ItemSize};
}

void ListBox::addItems(const std::vector<std::shared_ptr<Control>> &items)
{
	bool added = false;
	for (const auto &item : items)
	{
		if (!item)
			continue;
		// Parenting puts the item among the children, while the layout waits until the whole batch
		// is in. With AutoSelect the first item added to a list without a selection becomes
		// selected, and no change event is raised for it.
		item->setParent(shared_from_this());
		item->ToolTipFont = ToolTipFont;
		if (!selected && AutoSelect)
			selected = item;
		added = true;
	}
	if (!added)
		return;
	resolveLocation();
	setDirty();
}

void ListBox::replaceItem(std::shared_ptr<Control> item)
{
	if (!item)
		return;
	setDirty();
	// Items are matched by their raw data pointer, and only the first match is replaced. An item
	// without raw data matches the first one that has none either. With no match the item is added
	// at the end.
	const auto &wanted = item->getRawData();
	for (size_t i = 0; i < Controls.size(); i++)
	{
		auto old = Controls[i];
		if (old->getRawData() != wanted || isScroller(old))
			continue;
		Controls.erase(Controls.begin() + static_cast<std::ptrdiff_t>(i));
		// Taken out of the list first, so the new item is not "reparented" from it.
		if (item->getParent().get() == this)
		{
			auto it = std::find(Controls.begin(), Controls.end(), item);
			if (it != Controls.end())
			{
				// Removing an earlier entry shifts the target place down. If entry 5 is replaced
				// by the item now at 2, i becomes 4, which is still just before the old entry 6.
				if (static_cast<size_t>(it - Controls.begin()) < i)
					i--;
				Controls.erase(it);
			}
			item->owningControl.reset();
		}
		item->setParent(shared_from_this(), static_cast<int>(i));
		adoptItem(item);
		// Selection and hover pass to the new item at the same place, without an event.
		if (selected == old)
			selected = item;
		if (hovered == old)
			hovered = item;
		return;
	}
	addItem(item);
}

std::shared_ptr<Control> ListBox::removeItem(std::shared_ptr<Control> item)
{
	setDirty();
	if (selected == item)
		selected.reset();
	if (hovered == item)
		hovered.reset();
	if (!item || std::find(Controls.begin(), Controls.end(), item) == Controls.end())
		return nullptr;
	// The item is marked and the layout resolved while it is still a child; only then is it
	// detached. The by-value parameter keeps it alive after the list lets go, so it can be
	// returned.
	item->pendingRemoval = true;
	resolveLocation();
	item->setParent(nullptr);
	return item;
}

std::shared_ptr<Control> ListBox::removeByRawData(const std::shared_ptr<void> &data)
{
	setDirty();
	// The loop has to end at the first match, because removeItem changes the container being
	// walked.
	for (auto &child : Controls)
		if (child->getRawData() == data && !isScroller(child))
			return removeItem(child);
	return removeItem(nullptr);
}

void ListBox::clear()
{
	for (auto &child : Controls)
		child->setParent(nullptr);
	Controls.clear();
	selected.reset();
	hovered.reset();
	// An internal bar is a child too and went with the items, so a new one is made. An external
	// bar stays linked.
	if (scrollerIsInternal)
		configureInternalScrollBar();
	resolveLocation();
	setDirty();
}

void ListBox::setSelected(std::shared_ptr<Control> item)
{
	// An empty item is no error here: it clears the selection.
	if (item && std::find(Controls.begin(), Controls.end(), item) == Controls.end())
		LogError("Trying set ListBox selected control to something that isn't a member of the list");
	selected = std::move(item);
	setDirty();
}

void ListBox::eventOccured(Event *e)
{
	// Holds the list alive until the handler ends, even if handling the event drops the last
	// outside reference. Unlike shared_from_this, lock gives an empty pointer instead of throwing
	// when there is no owner.
	auto keepAlive = weak_from_this().lock();
	std::shared_ptr<Control> c;
	auto *fe = listFormEvent(*this, e, c);
	if (!fe)
		return;
	auto r = fe->forms().RaisedBy;
	switch (fe->forms().EventFlag)
	{
		case FormEventType::MouseMove:
			moveListHover(*this, scroller.get(), fe, c, true, hovered);
			break;
		case FormEventType::MouseDown:
			// Only a press raised by the item itself selects it, not one from a control nested
			// inside. Pressing the selected item again raises nothing.
			if (c && c == r && !isScroller(r) && c != selected)
			{
				selected = c;
				pushFormEvent(FormEventType::ListBoxChangeSelected, fe);
			}
			break;
		default:
			break;
	}
}

void ListBox::update()
{
	Control::update();
	if (!scroller)
		configureInternalScrollBar();
	if (!scroller)
		return;
	// The range is the one the last layout set (onRender): the visible items, never the bar.
	if (followScrollBar(*scroller, ScrollOrientation, scrollOffset))
		setDirty();
}

void ListBox::onRender()
{
	Control::onRender();
	if (!scroller)
		configureInternalScrollBar();
	int x = 0, y = 0;
	// When both orientations agree, the items form one line that scrolls along its length. When
	// they differ, the items wrap into further columns or rows.
	const bool sameOrientation = ListOrientation == ScrollOrientation;
	for (const auto &item : Controls)
	{
		if (isScroller(item) || !item->Visible)
			continue;
		if (sameOrientation && ItemSize != 0)
		{
			// Vertical items take only the width and keep their own height; horizontal ones take
			// both sides of the cell.
			if (ListOrientation == Orientation::Vertical)
				item->Size.x = itemArea().x;
			else if (ListOrientation == Orientation::Horizontal)
				item->Size = itemArea();
		}
		if (ListOrientation == Orientation::Vertical)
		{
			// In a list 100 high, items of 40 with a spacing of 5 start at 0 and 45; the third
			// would end at 130 and so opens a new column.
			if (!sameOrientation && y + item->Size.y > Size.y)
			{
				x += item->Size.x + ItemSpacing;
				y = 0;
			}
			item->Location = {x - scrollOffset.x, y - scrollOffset.y};
			y += item->Size.y + ItemSpacing;
		}
		else if (ListOrientation == Orientation::Horizontal)
		{
			if (!sameOrientation && x + item->Size.x > Size.x)
			{
				x = 0;
				y += item->Size.y + ItemSpacing;
			}
			item->Location = {x - scrollOffset.x, y - scrollOffset.y};
			x += item->Size.x + ItemSpacing;
		}
	}
	resolveLocation();
	// Ten rows of 20 with a spacing of 2 leave y at 220, spacing after the last row included; a
	// list 100 high then scrolls up to 120.
	setScrollRangeFromLayout(*scroller, ScrollOrientation, {x, y}, Size);
}

void ListBox::postRender()
{
	Control::postRender();
	auto *renderer = FormsServices::renderer();
	if (!renderer)
		return;
	for (const auto &item : Controls)
	{
		if (isScroller(item) || !item->Visible)
			continue;
		if (item == hovered)
			renderer->drawRect(Vec2<float>(item->Location), Vec2<float>(item->Size), HoverColour, 1.0f);
		// Drawn second, so the selection frame covers the hover frame on an item that is both.
		if (item == selected)
			renderer->drawRect(Vec2<float>(item->Location), Vec2<float>(item->Size), SelectedColour, 1.0f);
	}
}

void ListBox::configureSelfFromXml(pugi::xml_node *node)
{
	Control::configureSelfFromXml(node);
	if (!node)
		return;
	readListLayoutFromXml(*node, listLayoutOf(*this));
	if (auto e = node->child("autoselect"))
	{
		// An element without text counts as switched on.
		const UString text = e.text().as_string();
		AutoSelect = text.empty() || FormXml::readBool(text);
	}
}

void ListBox::unloadResources() {}

std::shared_ptr<Control> ListBox::copyTo(std::shared_ptr<Control> CopyParent)
{
	std::shared_ptr<ScrollBar> copiedScroller;
	// For an internal bar the pointer stays empty, which makes the copy's constructor treat its
	// bar as internal and build its own.
	if (!scrollerIsInternal)
		copiedScroller = copiedScrollBar(scroller);
	auto copy = std::make_shared<ListBox>(copiedScroller);
	if (CopyParent)
		copy->setParent(CopyParent);
	copyListLayout(listLayoutOf(*this), listLayoutOf(*copy));
	copy->AutoSelect = AutoSelect;
	copyControlData(copy);
	return copy;
}

} // namespace Vantorel
