#pragma once

#include "forms/control.h"

namespace Vantorel
{

class ScrollBar;

// A list of arbitrary controls (its items, which are its children) in a column or a row,
// scrolled by a scroll bar, with one hovered and one selected item. Without a scroll bar
// the list makes its own on the first update or render.
class ListBox : public Control
{
  private:
	bool scrollerIsInternal;
	std::shared_ptr<Control> hovered;
	std::shared_ptr<Control> selected;
	Vec2<int> scrollOffset = {0, 0};
	std::shared_ptr<ScrollBar> scroller;

	bool isScroller(const std::shared_ptr<Control> &c) const;
	void adoptItem(const std::shared_ptr<Control> &item);

  public:
	int ItemSize = 64;
	int ItemSpacing = 1;
	Orientation ListOrientation = Orientation::Vertical;
	Orientation ScrollOrientation = Orientation::Vertical;
	Colour HoverColour = {0, 0, 0, 0};
	Colour SelectedColour = {0, 0, 0, 0};
	// An item added to a list without selection becomes selected.
	bool AutoSelect = true;

	// An empty scroll bar makes the list own one.
	ListBox(std::shared_ptr<ScrollBar> scroller = nullptr);
	~ListBox() override;

	// Appends; selects it when nothing is selected and AutoSelect is set. No event.
	void addItem(std::shared_ptr<Control> item);
	// Appends each as addItem does, placing the list once for all of them (a long list of rows
	// made at once costs linear, not quadratic, time). Empty entries are skipped.
	void addItems(const std::vector<std::shared_ptr<Control>> &items);
	// Replaces the first item with the same user data in its place (keeping the selection and
	// hover on it), or adds the item when none has it.
	void replaceItem(std::shared_ptr<Control> item);
	// Marks the item for removal; empty when it is not an item.
	std::shared_ptr<Control> removeItem(std::shared_ptr<Control> item);
	template <typename T> std::shared_ptr<Control> removeByData(const std::shared_ptr<T> &data)
	{
		return removeByRawData(std::static_pointer_cast<void>(data));
	}
	std::shared_ptr<Control> removeByRawData(const std::shared_ptr<void> &data);
	// Drops every item (an internal scroll bar is made anew).
	void clear();

	// The size an item gets when the list places it: the list's width (height, for a
	// horizontal list) less its own scroll bar, by ItemSize.
	Vec2<int> itemArea() const;

	std::shared_ptr<Control> getSelectedItem() const { return selected; }
	std::shared_ptr<Control> getHoveredItem() const { return hovered; }
	template <typename T> std::shared_ptr<T> getHoveredData() const
	{
		return hovered ? hovered->getData<T>() : nullptr;
	}
	// A control that is not an item is logged and selected anyway; empty clears the selection.
	void setSelected(std::shared_ptr<Control> item);
	std::shared_ptr<ScrollBar> getScroller() const { return scroller; }
	Vec2<int> getScrollOffset() const { return scrollOffset; }
	void configureInternalScrollBar();

	void postRender() override;
	void onRender() override;
	// Unknown element texts leave the field unchanged.
	void configureSelfFromXml(pugi::xml_node *node) override;
	void eventOccured(Event *e) override;
	void update() override;
	void unloadResources() override;
	std::shared_ptr<Control> copyTo(std::shared_ptr<Control> CopyParent) override;
};

} // namespace Vantorel
