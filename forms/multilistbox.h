#pragma once

#include "forms/control.h"
#include <functional>
#include <set>

namespace Vantorel
{

class ScrollBar;

// A list whose items are toggled in and out of a set of selected items by clicks: a press on an
// unselected item selects it, a press and then a release on a selected one deselects it. Four
// replaceable functions decide which items take part, whether a (de)selection is accepted
// and how hover and selection are drawn. Without a scroll bar the list fits its contents.
class MultilistBox : public Control
{
  public:
	using VisibleItemFunction = std::function<bool(std::shared_ptr<Control> item)>;
	// Returns the state the item ends in; the event is empty for calls made by program.
	using HandleSelectionFunction = std::function<bool(Event *e, std::shared_ptr<Control> item, bool wanted)>;
	using RenderItemFunction = std::function<void(std::shared_ptr<Control> item)>;

  private:
	std::shared_ptr<Control> hovered;
	std::shared_ptr<Control> pressed;
	std::set<std::shared_ptr<Control>> selectedItems;
	Vec2<int> scrollOffset = {0, 0};
	bool pressSelected = false;
	VisibleItemFunction isVisibleItem;
	HandleSelectionFunction handleSelection;
	RenderItemFunction renderHover;
	RenderItemFunction renderSelection;
	std::shared_ptr<ScrollBar> scroller;

	bool isScroller(const std::shared_ptr<Control> &c) const;
	bool takesPart(const std::shared_ptr<Control> &c) const;
	void fitToContents();

  public:
	int ItemSize = 0;
	int ItemSpacing = 0;
	Orientation ListOrientation = Orientation::Vertical;
	Orientation ScrollOrientation = Orientation::Vertical;
	Colour HoverColour = {0, 0, 0, 0};
	Colour SelectedColour = {0, 0, 0, 0};

	// The scroll bar may be empty; the list never makes one.
	MultilistBox(std::shared_ptr<ScrollBar> scroller = nullptr);
	~MultilistBox() override;

	void addItem(std::shared_ptr<Control> item);
	// Puts the item among the items at the position (at the end for one beyond them); nothing for
	// no item.
	void insertItem(std::shared_ptr<Control> item, size_t position);
	// Takes the item out of the list and out of its selection and hover; nothing for an item the
	// list does not hold.
	void removeItem(const std::shared_ptr<Control> &item);
	void clear();
	void clearSelection();
	// Offers every visible item for selection; no event.
	void selectAll();
	// Offers the one item for selection as selectAll does; nothing for a hidden item or one the
	// list does not hold.
	void selectItem(const std::shared_ptr<Control> &item);
	// The selected items that take part, in child order.
	std::vector<std::shared_ptr<Control>> getSelectedItems() const;
	std::shared_ptr<Control> getHoveredItem() const { return hovered; }
	std::shared_ptr<ScrollBar> getScroller() const { return scroller; }
	// Empty functions are kept as they are: the list calls them unchecked (only
	// clearSelection checks handleSelection), so callers pass callable ones.
	void setFuncIsVisibleItem(VisibleItemFunction function);
	void setFuncHandleSelection(HandleSelectionFunction function);
	void setFuncRenderHover(RenderItemFunction function);
	void setFuncRenderSelection(RenderItemFunction function);

	void postRender() override;
	void onRender() override;
	void configureSelfFromXml(pugi::xml_node *node) override;
	void eventOccured(Event *e) override;
	void update() override;
	std::shared_ptr<Control> copyTo(std::shared_ptr<Control> CopyParent) override;
};

} // namespace Vantorel
