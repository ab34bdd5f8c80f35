#pragma once

#include "forms/forms_enums.h"
#include "framework/colour.h"
#include "framework/event.h"
#include "framework/rect.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

namespace pugi
{
class xml_node;
}

namespace Vantorel
{

class BitmapFont;
class Form;
class Palette;
class RadioButtonGroup;
class Renderer;
class Surface;

// The base of every widget: a rectangle inside its parent with an id, flags, colours and
// children. Each control draws itself into a surface of its own size, redrawn only while it
// is dirty, and that surface is drawn into the parent's. Controls are always owned by
// shared pointers; operations that hand the control to another one throw std::bad_weak_ptr
// on a control that is not.
class Control : public std::enable_shared_from_this<Control>
{
  private:
	std::shared_ptr<void> data;
	std::map<FormEventType, std::list<std::function<void(FormsEvent *e)>>> callbacks;

	// Set while the control redraws its surface; a setDirty meanwhile keeps it dirty for the
	// next frame.
	bool rendering = false;
	bool markedWhileRendering = false;
	// Why the control is dirty: its own look changed (setDirty on it), or only something
	// below it. Only the latter lets a container redraw just the area of the changed children.
	bool ownChange = true;
	bool childChange = false;
	// What the last redraw of the surface drew: each child's place and state, in drawing
	// order, and the control's own look.
	struct DrawnChild
	{
		const Control *control = nullptr;
		Vec2<int> location;
		Vec2<int> size;
		// Drawn into this surface: visible and not drawn over the root's picture.
		bool inSurface = false;
		bool enabled = false;
	};
	std::vector<DrawnChild> drawnChildren;
	Colour drawnBackground;
	bool drawnBounds = false;
	std::shared_ptr<Palette> drawnPalette;
	// Set while only this area of the surface is drawn anew: postRender then draws just the
	// children over it.
	std::optional<Rect<int>> redrawing;
	// A container that draws nothing but its background and its children (a plain Control
	// or Form): only such can draw a part of its surface anew.
	bool drawsOnlyBackgroundAndChildren() const;
	// Whether the next render draws anything into the surface.
	bool redrawsSomething() const;
	// The part of the surface to draw anew for the children changed since the last redraw,
	// holding whole every visible child it touches: empty when nothing shows a change,
	// nothing when the whole surface must be drawn again.
	std::optional<Rect<int>> changedChildrenArea() const;
	// Fills the area with the background, then draws the children over it.
	void redrawArea(Renderer &renderer, const Rect<int> &area);
	void recordDrawn();
	// Clears the marks of the children whose surfaces show no change (only leaves drawn over
	// the root or hidden ones changed below them), as their render would.
	void settleChildren();
	// Drawing over the root: a leaf whose look changes is left out of its parents' surfaces
	// and drawn by the root of its tree straight over the root's own surface, each frame, where
	// that gives the pixels the parents' surfaces would (canDrawOnTop). The parents then stay
	// as they are while only the leaf changes. Set only by the root named here.
	bool onTop = false;
	const Control *onTopRoot = nullptr;
	// The leaf's look was drawn straight onto the target, not into its surface: the surface is
	// drawn anew before it is used again.
	bool surfaceStale = false;
	// Renders of the root since the leaf last changed; past OnTopIdleRenders it goes back
	// into its parent's surface.
	int onTopIdleRenders = 0;
	// The count of root renders when the leaf was last offered to its root (once a frame).
	uint64_t offeredAt = ~uint64_t{0};
	// Kept by a root: the leaves marked since its last render, and those it draws on top.
	std::vector<std::weak_ptr<Control>> onTopOffers;
	std::vector<std::weak_ptr<Control>> onTopControls;
	static constexpr int OnTopIdleRenders = 60;
	static constexpr size_t MaxOnTopOffers = 64;
	static constexpr size_t MaxOnTopControls = 32;
	// Marks this control and its ancestors; a leaf drawn before is offered to its root.
	void markDirty(bool offerOnTop);
	void offerOnTop(Control &leaf);
	// Whether the child is left out of this surface in the render going on.
	static bool drawnOverRoot(const Control &child);
	// Whether this root may draw the leaf over its own surface with the same pixels: every
	// container up to the root a plain, visible, enabled one without outline holding the
	// leaf whole, nothing drawn later over it on the way up, and an opaque surface below it
	// in its parent.
	bool canDrawOnTop(const Control &leaf) const;
	// Before the root's render: drops the leaves that may not stay on top (back into their
	// parents), takes the offered ones that may.
	void updateOnTopControls();
	// After the root's surface: each leaf on top at its place, redrawn when dirty.
	void drawOnTopControls(Renderer &renderer);
	// Puts the leaf back into its parent's surface.
	static void returnToParent(Control &leaf);
	// Marks every container above the leaf as changed below (they draw their children again).
	static void markAncestorsChanged(const Control &leaf);
	// For a control given a parent: every leaf of it drawn on top goes back into its parents.
	static void returnLeavesDrawnOnTop(Control &moved);
	// Steps 2 to 4 of render: the surface made and redrawn when dirty.
	void refreshSurface(Renderer &renderer);
	void drawSurface(Renderer &renderer, Vec2<int> position);
	// Offers the event to one child; false when the event got handled there.
	bool offerToChild(const std::shared_ptr<Control> &child, Event *e);
	void raisePointerEvents(Event *e, const MouseEventData &mouse, bool finger);
	void showToolTip(FormsEvent *e);

  protected:
	// Each time its parent (or, for a root, render) is about to draw it, before its size is
	// looked at: a control whose size follows what it shows takes that size (nothing for a
	// plain control).
	virtual void beforeDrawing() {}
	// Set by a container whose children often lie outside it (a scrolled list): a child wholly
	// outside the surface is not drawn, nor its surface made, until it comes into view.
	bool drawsOnlyChildrenInView = false;
	// Reads the generic settings of a position or size attribute pair (see the form format).
	void configurePositionFromXml(pugi::xml_node *node, UString special[2]);
	void configureSizeFromXml(pugi::xml_node *node);
	void configureToolTipFromXml(pugi::xml_node *node);
	// The children of a form element, made, parented and read in document order. Elements
	// nested deeper than MaxFormDepth (counting the levels of included subforms) are logged and
	// skipped, as are subforms that would take the controls they add to one form over
	// MaxSubformControls.
	void configureChildrenFromXml(pugi::xml_node *node, int depth);

  public:
	// Form files are outside input: positions, sizes and counts read from them are kept to
	// these bounds.
	static constexpr int MaxFormCoordinate = 32767;
	static constexpr int MaxFormSize = 8192;
	static constexpr int MaxFormDepth = 64;
	// The most controls the subforms included by one form file may add to it.
	static constexpr size_t MaxSubformControls = 50000;
	// The most tooltip borders, and the widest one, a form file may give.
	static constexpr size_t MaxToolTipBorders = 8;
	static constexpr int MaxToolTipBorderWidth = 32;

	std::shared_ptr<Surface> surface;
	// Run by runRenderCallbacks before a screen renders its form.
	std::function<void(std::shared_ptr<Control>)> funcPreRender;
	bool Dirty = true;
	// Made current while the surface is redrawn, when set.
	std::shared_ptr<Palette> palette;
	std::weak_ptr<Control> owningControl;
	bool mouseInside = false;
	bool mouseDepressed = false;
	// Position on the screen, made by resolveLocation; (-99999, -99999) when outside the parent.
	Vec2<int> resolvedLocation = {0, 0};
	bool Visible = true;
	// A press inside is not offered to the controls below.
	bool isClickable = false;
	// The parent drops the control after offering it the next event.
	bool pendingRemoval = false;
	UString Name = "Control";
	Vec2<int> Location = {0, 0};
	Vec2<int> Size = {0, 0};
	// When both are non-zero, the pointer hit area instead of Size.
	Vec2<int> SelectionSize = {0, 0};
	Colour BackgroundColour = {0, 0, 0, 0};
	bool takesFocus;
	bool showBounds = false;
	bool Enabled = true;
	bool canCopy = true;
	std::weak_ptr<Control> lastCopiedTo;
	// In drawing order: later children lie on top.
	std::vector<std::shared_ptr<Control>> Controls;
	// Lines separated by "\n".
	UString ToolTipText;
	std::shared_ptr<BitmapFont> ToolTipFont;
	Colour ToolTipBackground = {128, 128, 128, 255};
	// Frames of the tooltip, outermost first.
	std::vector<std::pair<int, Colour>> ToolTipBorders;
	std::map<UString, std::shared_ptr<RadioButtonGroup>> radioGroups;

	// The tooltip font is the one the option Forms.TooltipFont names.
	Control(bool takesFocus = true);
	virtual ~Control();
	Control(const Control &) = delete;
	Control &operator=(const Control &) = delete;

	// Draws the visible children, then the red outline when showBounds is set.
	virtual void postRender();
	// Draws the control's own content into its bound surface; the base clears it.
	virtual void onRender();
	// Whether key and text events go to this control.
	virtual bool isFocused() const;
	// Reads the generic settings of a form element; malformed values are logged and leave
	// the field as it was.
	virtual void configureSelfFromXml(pugi::xml_node *node);
	// Offers the event to the children (topmost first) and turns it into form events.
	virtual void eventOccured(Event *e);
	// Per-frame work; the base updates every child.
	virtual void update();
	// Drops loaded images; the base has none.
	virtual void unloadResources();
	// A copy of the control and its copyable children, made a child of CopyParent when set.
	virtual std::shared_ptr<Control> copyTo(std::shared_ptr<Control> CopyParent);
	// A click made by program; false (and nothing raised) when hidden or disabled.
	virtual bool click();

	// Tree. Moving a control to another parent takes it out of the old one first.
	void setParent(std::shared_ptr<Control> parent);
	// The same at index position of the parent's children; a position beyond them appends.
	void setParent(std::shared_ptr<Control> parent, int position);
	std::shared_ptr<Control> getParent() const;
	std::shared_ptr<Control> getRootControl();
	// The root when it is a Form, else empty.
	std::shared_ptr<Form> getRootForm();
	// From this control upwards, the first control whose parent is ancestor; empty when
	// ancestor is not above.
	std::shared_ptr<Control> getAncestor(std::shared_ptr<Control> ancestor);
	// Pre-order search of the descendants (not this control); empty when none has the id.
	std::shared_ptr<Control> findControl(const UString &id) const;
	// findControl cast to T; a missing id or another class is logged and gives empty.
	template <typename T> std::shared_ptr<T> findControlTyped(const UString &id) const;
	// Replaces the first child of the same Name; false when none has it.
	bool replaceChild(std::shared_ptr<Control> control);
	template <typename T, typename... Args> std::shared_ptr<T> createChild(Args &&...args)
	{
		auto child = std::make_shared<T>(std::forward<Args>(args)...);
		child->setParent(shared_from_this());
		return child;
	}

	// Geometry.
	// The parent's size, or the window's for a control without parent (0 without a framework).
	Vec2<int> getParentSize() const;
	void align(HorizontalAlignment h, VerticalAlignment v);
	static int alignOffset(HorizontalAlignment a, int span, int content);
	static int alignOffset(VerticalAlignment a, int span, int content);
	// Recomputes the screen positions of this control and its descendants.
	void resolveLocation();

	// Drawing and state.
	// Draws the control into the current render target (nothing without a renderer, when hidden
	// or when either side of its size is 0).
	virtual void render();
	// Marks this control and every ancestor for redrawing.
	void setDirty();
	void setVisible(bool visible);
	void runRenderCallbacks();

	// Events.
	// Raises a form event of this control: queued for the screen and passed to the
	// callbacks at once. An unknown type is logged and raises nothing.
	void pushFormEvent(FormEventType type, Event *parent);
	void addCallback(FormEventType type, std::function<void(FormsEvent *e)> callback);
	void runCallbacks(FormsEvent *e);
	// True for a pointer (not wheel) event inside Size at resolvedLocation.
	bool eventIsWithin(const Event *e) const;
	// True when the form event's pointer lies inside c (its SelectionSize when set).
	static bool isPointInsideControlBounds(Event *e, std::shared_ptr<Control> c);

	// Copies the common fields into a fresh copy and copies the children into it.
	void copyControlData(std::shared_ptr<Control> CopyOf);

	// Reads the generic settings and the children of a form element.
	void configureFromXml(pugi::xml_node *node);
	void configureChildrenFromXml(pugi::xml_node *node) { configureChildrenFromXml(node, 0); }

	// User data, stored untyped: ask for the type that was stored.
	template <typename T> void setData(std::shared_ptr<T> value) { data = std::move(value); }
	template <typename T> std::shared_ptr<T> getData() const { return std::static_pointer_cast<T>(data); }
	const std::shared_ptr<void> &getRawData() const { return data; }
};

// The form event e when it is one raised by control, else null.
FormsEvent *formEventRaisedBy(Event *e, const Control *control);

// Logs the failed lookups of findControlTyped.
void logControlNotFound(const UString &id, const UString &within);
void logControlCastFailed(const UString &id, const UString &within, const char *typeName);

template <typename T> std::shared_ptr<T> Control::findControlTyped(const UString &id) const
{
	auto found = findControl(id);
	if (!found)
	{
		logControlNotFound(id, Name);
		return nullptr;
	}
	auto typed = std::dynamic_pointer_cast<T>(found);
	if (!typed)
		logControlCastFailed(id, Name, typeid(T).name());
	return typed;
}

} // namespace Vantorel
