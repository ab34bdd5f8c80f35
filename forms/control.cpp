/*
 * Does the work that form controls share: the tree, drawing, events and reading form files. A
 * control draws into a surface of its own; a change marks it and its parents, and the next render
 * of the root redraws what was marked. The root can also draw a few often-changing leaves over the
 * finished picture, which spares the surfaces between. Input goes down the tree, last child first,
 * until it is handled, and comes out as form events for the queue and the callbacks. Children are
 * owned by their parent's list, while the link upwards is weak.
 */
#include "forms/control.h"
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/form_xml.h"
#include "forms/forms_services.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/multilistbox.h"
#include "forms/radiobutton.h"
#include "forms/scrollbar.h"
#include "forms/textbutton.h"
#include "forms/textedit.h"
#include "forms/ticker.h"
#include "forms/tristatebox.h"
#include "forms/ui.h"
#include "framework/font.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/renderer.h"
#include "framework/strings.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace Vantorel
{

namespace
{
// The position given to a control placed outside its parent: never hit, never shown.
constexpr Vec2<int> OutsideParent = {-99999, -99999};

// The right and lower edges lie outside: with origin 10 and size 5, the points 10 to 14 hit and 15
// does not. A size of zero is never hit.
bool hitTest(const Vec2<int> &origin, const Vec2<int> &size, int x, int y)
{
	return origin.x <= x && x < origin.x + size.x && origin.y <= y && y < origin.y + size.y;
}

// SelectionSize replaces Size only when both of its sides are set; with one side zero the drawn
// size counts.
Vec2<int> hitSize(const Control &c)
{
	return (c.SelectionSize.x != 0 && c.SelectionSize.y != 0) ? c.SelectionSize : c.Size;
}
} // namespace

// Null for an empty event, for another type of event and for a form event raised by another
// control. The cast is sound because the type is tested first.
FormsEvent *formEventRaisedBy(Event *e, const Control *control)
{
	if (!e || e->type() != EventType::FormInteraction)
		return nullptr;
	auto *fe = static_cast<FormsEvent *>(e);
	return fe->forms().RaisedBy.get() == control ? fe : nullptr;
}

void logControlNotFound(const UString &id, const UString &within)
{
	LogError("Failed to find control \"{0}\" within form \"{1}\"", id, within);
}

void logControlCastFailed(const UString &id, const UString &within, const char *typeName)
{
	LogError("Failed to cast control \"{0}\" within form \"{1}\" to type \"{2}\"", id, within, typeName);
}

Control::Control(bool takesFocus) : takesFocus(takesFocus)
{
	// Ordered from the outside in: showToolTip draws each border inside the one before. These
	// three take 3 pixels on each side, the innermost one transparent.
	ToolTipBorders = {{1, Colour(0, 0, 0, 255)}, {1, Colour(255, 255, 255, 255)}, {1, Colour(0, 0, 0, 0)}};
	ToolTipFont = ui().getFont(FormsServices::tooltipFontName());
}

Control::~Control() = default;

// Tree

void Control::setParent(std::shared_ptr<Control> parent) { setParent(std::move(parent), -1); }

// A negative position, or one past the end, appends. The control must already be held by a shared
// pointer, so this cannot be called from its constructor.
void Control::setParent(std::shared_ptr<Control> parent, int position)
{
	if (parent)
	{
		// Taken before the old parent's list lets go of the control, since that list may hold the
		// last other reference to it.
		auto self = shared_from_this();
		if (auto previous = owningControl.lock())
		{
			LogError("Reparenting control");
			// Taken out of the old parent, so that it is not drawn and offered events twice.
			auto &siblings = previous->Controls;
			siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
			previous->setDirty();
		}
		// The control has already left its old list. When the parent stays the same, `position`
		// therefore counts in a list without it.
		auto &children = parent->Controls;
		if (position < 0 || static_cast<size_t>(position) > children.size())
			children.push_back(self);
		else
			children.insert(children.begin() + position, self);
		parent->setDirty();
	}
	owningControl = parent;
	if (!parent)
		return;
	// Comes after the link is set, because the leaves handed back mark the containers of the new
	// tree through getParent.
	returnLeavesDrawnOnTop(*this);
}

// Walks the whole moved subtree. A leaf in the list is handed back only if it still names this
// control as its root, as another root may have taken it since.
void Control::returnLeavesDrawnOnTop(Control &moved)
{
	// No longer a root: what it drew on top goes back into its parents.
	for (const auto &weak : moved.onTopControls)
		if (auto leaf = weak.lock(); leaf && leaf->onTopRoot == &moved)
			returnToParent(*leaf);
	moved.onTopControls.clear();
	moved.onTopOffers.clear();
	// A leaf drawn on top by the old root goes into its surfaces in the new tree.
	if (moved.onTop)
		returnToParent(moved);
	for (const auto &child : moved.Controls)
		returnLeavesDrawnOnTop(*child);
}

std::shared_ptr<Control> Control::getParent() const { return owningControl.lock(); }

// A control without a parent is its own root.
std::shared_ptr<Control> Control::getRootControl()
{
	auto parent = getParent();
	if (!parent)
		return shared_from_this();
	while (auto next = parent->getParent())
		parent = next;
	return parent;
}

// Null when the topmost control is not a Form, as in a tree that has not been added to one yet.
std::shared_ptr<Form> Control::getRootForm() { return std::dynamic_pointer_cast<Form>(getRootControl()); }

// Gives not the ancestor itself but the control directly below it on the way up to this one. In
// root > panel > button, asking the button for the root gives the panel. Null when the ancestor is
// not above this control.
std::shared_ptr<Control> Control::getAncestor(std::shared_ptr<Control> ancestor)
{
	if (!ancestor)
		return nullptr;
	auto current = shared_from_this();
	while (current)
	{
		auto parent = current->getParent();
		if (parent == ancestor)
			return current;
		current = parent;
	}
	return nullptr;
}

// Searches depth first: everything below a child comes before the next child, so of two controls
// with the same name the first in that order wins. The control itself is not tested.
std::shared_ptr<Control> Control::findControl(const UString &id) const
{
	for (const auto &child : Controls)
	{
		if (child->Name == id)
			return child;
		if (auto found = child->findControl(id))
			return found;
	}
	return nullptr;
}

// Looks only among the direct children and replaces the first with the same name. The new control
// takes over the old one's index, and with it its place in the order of drawing and events.
bool Control::replaceChild(std::shared_ptr<Control> control)
{
	if (!control)
		return false;
	for (auto &child : Controls)
	{
		if (child->Name != control->Name)
			continue;
		child = control;
		// Set directly, because setParent would also add the control to the list a second time.
		control->owningControl = shared_from_this();
		returnLeavesDrawnOnTop(*control);
		setDirty();
		return true;
	}
	return false;
}

// Geometry

Vec2<int> Control::getParentSize() const
{
	// A root has no parent, so percentages and alignments of a root are measured against the
	// window.
	if (auto parent = getParent())
		return parent->Size;
	return FormsServices::windowSize();
}

int Control::alignOffset(HorizontalAlignment a, int span, int content)
{
	switch (a)
	{
		case HorizontalAlignment::Left:
			return 0;
		case HorizontalAlignment::Centre:
			// The two halves are rounded separately: a span of 100 and a content of 51 give 50 -
			// 25 = 25. Content wider than the span gets a negative offset, 120 in 100 giving -10.
			return span / 2 - content / 2;
		case HorizontalAlignment::Right:
			return span - content;
	}
	return 0;
}

int Control::alignOffset(VerticalAlignment a, int span, int content)
{
	// Relies on the two enumerations giving matching values to left and top, to the centres, and
	// to right and bottom.
	return alignOffset(static_cast<HorizontalAlignment>(static_cast<int>(a)), span, content);
}

void Control::align(HorizontalAlignment h, VerticalAlignment v)
{
	const auto parentSize = getParentSize();
	Location.x = alignOffset(h, parentSize.x, Size.x);
	Location.y = alignOffset(v, parentSize.y, Size.y);
}

// Turns places relative to a parent into places in the window, which hit tests use. Parents come
// before children, since each child adds its parent's result. Below a control placed outside its
// parent, the children inherit the far-off position and cannot be hit either.
void Control::resolveLocation()
{
	const auto before = resolvedLocation;
	auto parent = getParent();
	if (!parent)
		resolvedLocation = Location;
	else if (Location.x > parent->Size.x || Location.y > parent->Size.y)
		resolvedLocation = OutsideParent;
	else
		resolvedLocation = Location + parent->resolvedLocation;
	for (auto it = Controls.rbegin(); it != Controls.rend(); ++it)
		(*it)->resolveLocation();
	// A move of the whole changes nothing a parent's surface shows of the control.
	if (resolvedLocation != before)
		markDirty(false);
}

// Drawing

namespace
{
// The root whose render is going on: its leaves drawn on top are left out of their parents.
const Control *drawingRoot = nullptr;
// Root renders so far: a leaf is offered to its root once between two of them.
uint64_t rootRenders = 0;

// Names the root being drawn for the length of a scope. The root before it is put back at the end,
// so a render started within another leaves the outer one as it was.
class DrawingRootScope
{
  public:
	explicit DrawingRootScope(const Control *root) : previous(drawingRoot) { drawingRoot = root; }
	~DrawingRootScope() { drawingRoot = previous; }
	DrawingRootScope(const DrawingRootScope &) = delete;
	DrawingRootScope &operator=(const DrawingRootScope &) = delete;

  private:
	const Control *previous;
};
} // namespace

void Control::render()
{
	// May change the control, so visibility and size are tested only afterwards.
	beforeDrawing();
	if (!Visible || Size.x == 0 || Size.y == 0)
		return;
	auto *renderer = FormsServices::renderer();
	if (!renderer)
		return;
	const bool root = owningControl.expired();
	std::optional<DrawingRootScope> scope;
	if (root)
	{
		// Comes before the surfaces are refreshed, since it decides which leaves are left out of
		// them and marks the containers that must draw again.
		updateOnTopControls();
		scope.emplace(this);
	}
	refreshSurface(*renderer);
	drawSurface(*renderer, Location);
	if (root)
		drawOnTopControls(*renderer);
}

// Brings the control's surface up to date without showing it anywhere; drawSurface does that.
// Split in two so that postRender can refresh all children first and draw them afterwards.
void Control::refreshSurface(Renderer &renderer)
{
	const Vec2<unsigned> wanted{static_cast<unsigned>(std::max(Size.x, 0)), static_cast<unsigned>(std::max(Size.y, 0))};
	bool fresh = false;
	if (!surface || surface->size != wanted || surfaceStale)
	{
		if (!surface || surface->size != wanted)
			surface = std::make_shared<Surface>(wanted);
		surfaceStale = false;
		Dirty = true;
		// A new surface has no old pixels to keep, and a stale one shows an old picture, so
		// neither can be redrawn in part.
		fresh = true;
	}
	if (Dirty)
	{
		// When only children changed, a plain container draws just their area again (an
		// empty area: nothing, as when only hidden children changed). A mark by hand (Dirty
		// set without setDirty) draws the whole surface.
		std::optional<Rect<int>> area;
		if (!fresh && !ownChange && childChange)
			area = changedChildrenArea();
		// Cleared before the drawing, so that a change made while drawing sets them again and is
		// still known in the next frame.
		ownChange = false;
		childChange = false;
		rendering = true;
		// The control's own palette holds while it and its children draw, so a child without one
		// draws with its parent's. The earlier palette is put back below.
		std::shared_ptr<Palette> previousPalette;
		if (palette)
		{
			previousPalette = renderer.getPalette();
			renderer.setPalette(palette);
		}
		if (!area)
		{
			SurfaceBinding binding(renderer, surface);
			onRender();
			postRender();
		}
		else
		{
			if (area->width() > 0 && area->height() > 0)
				redrawArea(renderer, *area);
			// Children outside the area were not visited; those that are marked but would show
			// nothing new lose their marks here.
			settleChildren();
		}
		recordDrawn();
		if (palette)
			renderer.setPalette(previousPalette);
		rendering = false;
	}
	// A mark made while this control drew (a list setting the range of a bar drawn before it)
	// is kept for the next frame.
	Dirty = markedWhileRendering;
	markedWhileRendering = false;
}

void Control::drawSurface(Renderer &renderer, Vec2<int> position)
{
	// A disabled control is drawn from the same surface at about half opacity, so switching
	// Enabled needs no new picture of the control itself.
	if (Enabled)
		renderer.draw(surface, Vec2<float>(position));
	else
		renderer.drawTinted(surface, Vec2<float>(position), Colour(255, 255, 255, 128));
}

namespace
{
// The control's rectangle in its parent, cut to the parent's surface.
Rect<int> placeInParent(const Vec2<int> &location, const Vec2<int> &size, const Vec2<int> &parentSize)
{
	// Location -5 and size 20 in a parent 100 wide give 0 to 15. A control fully outside gives a
	// reversed range, such as 120 to 100, whose negative width isEmpty takes as empty.
	return {std::max(location.x, 0), std::max(location.y, 0), std::min(location.x + size.x, parentSize.x),
	        std::min(location.y + size.y, parentSize.y)};
}

bool isEmpty(const Rect<int> &r) { return r.width() <= 0 || r.height() <= 0; }

bool overlaps(const Rect<int> &a, const Rect<int> &b)
{
	// Rectangles that only touch do not overlap: 0 to 10 and 10 to 20 share no pixel.
	return !isEmpty(a) && !isEmpty(b) && a.p0.x < b.p1.x && b.p0.x < a.p1.x && a.p0.y < b.p1.y && b.p0.y < a.p1.y;
}

bool contains(const Rect<int> &outer, const Rect<int> &inner)
{
	return outer.p0.x <= inner.p0.x && outer.p0.y <= inner.p0.y && inner.p1.x <= outer.p1.x &&
	       inner.p1.y <= outer.p1.y;
}

// The smallest rectangle holding both; an empty one adds nothing.
Rect<int> joined(const std::optional<Rect<int>> &a, const Rect<int> &b)
{
	if (!a || isEmpty(*a))
		return b;
	if (isEmpty(b))
		return *a;
	return {std::min(a->p0.x, b.p0.x), std::min(a->p0.y, b.p0.y), std::max(a->p1.x, b.p1.x),
	        std::max(a->p1.y, b.p1.y)};
}
} // namespace

// Compares the exact type, since a derived class may draw something of its own that a redraw of
// part of the surface would miss.
bool Control::drawsOnlyBackgroundAndChildren() const
{
	return typeid(*this) == typeid(Control) || typeid(*this) == typeid(Form);
}

// Tells without drawing whether refreshSurface would change any pixel, so its tests must stay in
// line with the ones there.
bool Control::redrawsSomething() const
{
	if (!surface || surfaceStale || surface->size != Vec2<unsigned>(static_cast<unsigned>(std::max(Size.x, 0)),
	                                                 static_cast<unsigned>(std::max(Size.y, 0))))
		return true;
	if (!Dirty)
		return false;
	// A mark with neither flag set was made by hand and counts as a change of the whole.
	if (ownChange || !childChange)
		return true;
	const auto area = changedChildrenArea();
	return !area || !isEmpty(*area);
}

// Three answers: no value means the whole surface must be drawn, an empty rectangle means nothing
// has to be, and any other rectangle is the part to draw. The children are compared with what
// recordDrawn noted after the last drawing.
std::optional<Rect<int>> Control::changedChildrenArea() const
{
	// A changed own look or a changed list of children needs the whole surface.
	if (!drawsOnlyBackgroundAndChildren() || BackgroundColour != drawnBackground || showBounds != drawnBounds ||
	    palette != drawnPalette || Controls.size() != drawnChildren.size())
		return std::nullopt;
	std::optional<Rect<int>> area;
	for (size_t i = 0; i < Controls.size(); i++)
	{
		const auto &child = *Controls[i];
		const auto &drawn = drawnChildren[i];
		// Compared by position in the list, so a change of order also leads to a whole redraw.
		if (drawn.control != &child)
			return std::nullopt;
		const bool inSurface = child.Visible && !drawnOverRoot(child);
		const bool changed =
		    drawn.location != child.Location || drawn.size != child.Size || drawn.enabled != child.Enabled;
		// The old place must be painted over when the child has moved, changed or gone, and the
		// new place drawn. A child moved from 0 to 10 over to 20 to 30 therefore makes an area
		// from 0 to 30.
		if (drawn.inSurface && (changed || !inSurface))
			area = joined(area, placeInParent(drawn.location, drawn.size, Size));
		if (inSurface && (changed || !drawn.inSurface || (child.Dirty && child.redrawsSomething())))
			area = joined(area, placeInParent(child.Location, child.Size, Size));
	}
	if (!area || isEmpty(*area))
		return Rect<int>{};
	// The background fill replaces what lay below only when it is opaque.
	if (BackgroundColour.a != 255)
		return std::nullopt;
	// Every child drawn over the area is drawn whole: the area grows until it holds each one.
	const int64_t half = static_cast<int64_t>(Size.x) * Size.y / 2;
	// Repeats until a pass adds nothing, because a larger area can reach a child passed before.
	// From 0 to 10, a child at 5 to 25 stretches it to 25, and then one at 20 to 40 stretches it
	// to 40.
	for (bool grown = true; grown;)
	{
		grown = false;
		for (const auto &child : Controls)
		{
			if (!child->Visible || drawnOverRoot(*child))
				continue;
			const auto place = placeInParent(child->Location, child->Size, Size);
			if (overlaps(place, *area) && !contains(*area, place))
			{
				area = joined(area, place);
				grown = true;
			}
		}
		// Past half the surface one whole redraw costs less.
		if (static_cast<int64_t>(area->width()) * area->height() > half)
			return std::nullopt;
	}
	return area;
}

void Control::redrawArea(Renderer &renderer, const Rect<int> &area)
{
	SurfaceBinding binding(renderer, surface);
	// The background of a plain container is a clear of the surface; opaque, the fill sets
	// the same pixels.
	renderer.drawFilledRect(Vec2<float>(area.p0), Vec2<float>(area.size()), BackgroundColour);
	// Limits postRender to the children that touch the area. It must be reset afterwards, or the
	// next whole redraw would leave out the others.
	redrawing = area;
	postRender();
	redrawing.reset();
}

// Clears the marks of visible children whose change shows nothing, for instance when only a hidden
// control below them changed. Without this they would stay dirty and be looked at again in each
// frame.
void Control::settleChildren()
{
	for (const auto &child : Controls)
		if (child->Dirty && !child->rendering && child->surface && child->Visible && !drawnOverRoot(*child) &&
		    !child->redrawsSomething())
		{
			child->settleChildren();
			// Noted before the mark is cleared, so that the next comparison starts from the
			// present state.
			child->recordDrawn();
			child->Dirty = false;
			child->childChange = false;
		}
}

// Notes how each child was last drawn, for changedChildrenArea to compare with. Other types of
// control are skipped because they are always redrawn whole.
void Control::recordDrawn()
{
	if (!drawsOnlyBackgroundAndChildren())
		return;
	drawnChildren.resize(Controls.size());
	for (size_t i = 0; i < Controls.size(); i++)
	{
		const auto &child = *Controls[i];
		drawnChildren[i] = {&child, child.Location, child.Size, child.Visible && !drawnOverRoot(child),
		                    child.Enabled};
	}
	drawnBackground = BackgroundColour;
	drawnBounds = showBounds;
	drawnPalette = palette;
}

void Control::postRender()
{
	// Every child's surface brought up to date first, then all drawn here in their order (the
	// same pixels as one child after the other): a renderer that must finish drawing into a
	// surface before it draws that surface elsewhere then finishes them together, not each on
	// its own. By index, holding each child while it works: a change of the list on the way
	// cannot leave a dangling child (the walk just sees the list as it is then).
	auto *renderer = FormsServices::renderer();
	std::vector<std::shared_ptr<Control>> toDraw;
	for (size_t i = 0; i < Controls.size(); i++)
	{
		auto child = Controls[i];
		// Tested before beforeDrawing is called: a container that shows only part of a long list
		// does no work at all for the children out of view.
		if (drawsOnlyChildrenInView && isEmpty(placeInParent(child->Location, child->Size, Size)))
			continue;
		if (!child->Visible || drawnOverRoot(*child) ||
		    (redrawing && !overlaps(placeInParent(child->Location, child->Size, Size), *redrawing)))
			continue;
		// May hide the child or change its size, hence the second test of both below.
		child->beforeDrawing();
		if (!renderer || !child->Visible || child->Size.x == 0 || child->Size.y == 0)
			continue;
		child->refreshSurface(*renderer);
		toDraw.push_back(std::move(child));
	}
	for (const auto &child : toDraw)
		child->drawSurface(*renderer, child->Location);
	// Opaque, the outline drawn again over itself leaves its pixels as they were.
	if (showBounds && renderer)
		renderer->drawRect({0, 0}, Vec2<float>(Size), Colour(255, 0, 0, 255), 1.0f);
}

void Control::onRender()
{
	if (auto *renderer = FormsServices::renderer())
		renderer->clear(BackgroundColour);
}

bool Control::isFocused() const { return false; }

void Control::setDirty() { markDirty(true); }

// Marks the control and the whole chain up to the root, since each container's surface holds a
// picture of what lies below. With `offer`, a leaf that has been drawn before is also put forward
// for drawing on top.
void Control::markDirty(bool offer)
{
	Dirty = true;
	ownChange = true;
	// Kept apart from Dirty, which refreshSurface overwrites at its end: a mark made during the
	// drawing would be lost otherwise.
	markedWhileRendering = markedWhileRendering || rendering;
	Control *top = this;
	auto parent = getParent();
	while (parent)
	{
		parent->Dirty = true;
		parent->childChange = true;
		parent->markedWhileRendering = parent->markedWhileRendering || parent->rendering;
		top = parent.get();
		parent = parent->getParent();
	}
	// Only a leaf drawn before has a surface whose change may be drawn over the root.
	if (offer && top != this && Controls.empty() && surface)
		top->offerOnTop(*this);
}

// Only collects candidates; updateOnTopControls decides at the next render. A leaf is taken once
// between two renders, however often it is marked, and offers beyond MaxOnTopOffers are dropped.
void Control::offerOnTop(Control &leaf)
{
	if ((leaf.onTop && leaf.onTopRoot == this) || leaf.offeredAt == rootRenders ||
	    onTopOffers.size() >= MaxOnTopOffers)
		return;
	auto weak = leaf.weak_from_this();
	// A control not held by a shared pointer cannot be followed safely between frames, so it is
	// not offered.
	if (weak.expired())
		return;
	leaf.offeredAt = rootRenders;
	onTopOffers.push_back(std::move(weak));
}

// True only while that root is rendering. Drawn at any other time, the leaf goes into its parent's
// surface as usual.
bool Control::drawnOverRoot(const Control &child)
{
	return drawingRoot && child.onTop && child.onTopRoot == drawingRoot;
}

namespace
{
// The forms' own controls: each starts its drawing with the clear to its background colour
// and never clears again, so with an opaque background its whole surface stays opaque (the
// renderers' blending never lowers an opaque pixel's alpha).
bool clearsToBackgroundFirst(const Control &c)
{
	// Matches exact types. A type may be added here only if its drawing starts with a clear to the
	// background colour and does not clear again.
	const auto &type = typeid(c);
	return type == typeid(Control) || type == typeid(Form) || type == typeid(Graphic) ||
	       type == typeid(GraphicButton) || type == typeid(Label) || type == typeid(CheckBox) ||
	       type == typeid(RadioButton) || type == typeid(TriStateBox) || type == typeid(TextButton) ||
	       type == typeid(TextEdit) || type == typeid(Ticker) || type == typeid(ScrollBar);
}
} // namespace

// Decides whether drawing the leaf last, over the finished root, gives the same pixels as drawing
// it through its containers. Walks from the leaf up to this root and tests each container on the
// way.
bool Control::canDrawOnTop(const Control &leaf) const
{
	if (&leaf == this || !leaf.Controls.empty() || !leaf.Visible || leaf.Size.x <= 0 || leaf.Size.y <= 0)
		return false;
	// The leaf's rectangle in the coordinates of the container reached on the way up.
	Rect<int> place{leaf.Location.x, leaf.Location.y, leaf.Location.x + leaf.Size.x, leaf.Location.y + leaf.Size.y};
	const Control *current = &leaf;
	while (current != this)
	{
		// A container with drawing of its own could paint over the leaf, a disabled one would tint
		// it, and one with an outline draws that after its children.
		auto parent = current->getParent();
		if (!parent || !parent->drawsOnlyBackgroundAndChildren() || !parent->Visible || !parent->Enabled ||
		    parent->showBounds || parent->Size.x <= 0 || parent->Size.y <= 0)
			return false;
		const auto &siblings = parent->Controls;
		const auto at = std::find_if(siblings.begin(), siblings.end(),
		                             [current](const std::shared_ptr<Control> &c) { return c.get() == current; });
		if (at == siblings.end())
			return false;
		// Held whole: nothing of it is cut off by the container.
		if (place.p0.x < 0 || place.p0.y < 0 || place.p1.x > parent->Size.x || place.p1.y > parent->Size.y)
			return false;
		// Nothing drawn after it covers any of it.
		for (auto later = at + 1; later != siblings.end(); ++later)
			if ((*later)->Visible && overlaps(placeInParent((*later)->Location, (*later)->Size, parent->Size), place))
				return false;
		// Over an opaque pixel the leaf's blend gives the same colour on any target, and that
		// opaque result is copied unchanged into each surface above.
		if (current == &leaf)
		{
			// The pixels under the leaf must be opaque: through the container's own background, or
			// through an earlier sibling that covers the whole place.
			bool opaque = parent->BackgroundColour.a == 255;
			for (auto below = siblings.begin(); below != at && !opaque; ++below)
			{
				const auto &c = **below;
				opaque = c.Visible && c.Enabled && !c.onTop && c.BackgroundColour.a == 255 &&
				         clearsToBackgroundFirst(c) && contains(placeInParent(c.Location, c.Size, parent->Size), place);
			}
			if (!opaque)
				return false;
		}
		// Carries the rectangle over into the next container's coordinates: a leaf at 5 in a panel
		// at 20 lies at 25 there.
		place = {place.p0.x + parent->Location.x, place.p0.y + parent->Location.y, place.p1.x + parent->Location.x,
		         place.p1.y + parent->Location.y};
		current = parent.get();
	}
	return true;
}

void Control::returnToParent(Control &leaf)
{
	leaf.onTop = false;
	leaf.onTopRoot = nullptr;
	// The containers up the chain draw it in again.
	markAncestorsChanged(leaf);
}

// Marks the containers as changed through a child only, which lets them redraw just the leaf's
// area. The leaf itself is not marked, as its look has not changed.
void Control::markAncestorsChanged(const Control &leaf)
{
	for (auto parent = leaf.getParent(); parent; parent = parent->getParent())
	{
		parent->Dirty = true;
		parent->childChange = true;
	}
}

// Settles before each root render which leaves are drawn on top: first those already there are
// tested again, then offers fill the free places, then containers that still hold one of them are
// marked.
void Control::updateOnTopControls()
{
	rootRenders++;
	std::vector<std::weak_ptr<Control>> kept;
	for (const auto &weak : onTopControls)
	{
		auto leaf = weak.lock();
		// Dropped without being handed back: the leaf is gone, or has already returned or moved to
		// another root.
		if (!leaf || !leaf->onTop || leaf->onTopRoot != this)
			continue;
		// A leaf that has not changed for OnTopIdleRenders renders goes back into its parent,
		// making room for one that does change.
		if (leaf->onTopIdleRenders >= OnTopIdleRenders || !canDrawOnTop(*leaf))
		{
			returnToParent(*leaf);
			continue;
		}
		kept.push_back(weak);
	}
	for (const auto &weak : onTopOffers)
	{
		auto leaf = weak.lock();
		if (!leaf || leaf->onTop || kept.size() >= MaxOnTopControls || !canDrawOnTop(*leaf))
			continue;
		leaf->onTop = true;
		leaf->onTopRoot = this;
		leaf->onTopIdleRenders = 0;
		kept.push_back(weak);
	}
	onTopOffers.clear();
	onTopControls = std::move(kept);
	// A parent whose surface still holds a leaf drawn on top (drawn outside this root's render)
	// draws its area again without it.
	for (const auto &weak : onTopControls)
	{
		auto leaf = weak.lock();
		auto parent = leaf ? leaf->getParent() : nullptr;
		if (!parent)
			continue;
		const auto &drawn = parent->drawnChildren;
		const bool held = std::any_of(drawn.begin(), drawn.end(), [&leaf](const DrawnChild &d) {
			return d.control == leaf.get() && d.inSurface;
		});
		// With no record the parent's surface may still hold the leaf, so it is treated as if it
		// did.
		if (held || parent->drawnChildren.empty())
			markAncestorsChanged(*leaf);
	}
}

void Control::drawOnTopControls(Renderer &renderer)
{
	for (const auto &weak : onTopControls)
	{
		auto leaf = weak.lock();
		if (!leaf)
			continue;
		// Its place on the target and the palette its parents would have made current.
		Vec2<int> position = leaf->Location;
		// The nearest container with a palette decides, as it would in a normal drawing. A palette
		// of the leaf's own is set later, in refreshSurface.
		std::shared_ptr<Palette> inherited;
		for (auto parent = leaf->getParent(); parent; parent = parent->getParent())
		{
			position += parent->Location;
			if (!inherited)
				inherited = parent->palette;
		}
		// Counted before the refresh below, which clears the mark that shows whether the leaf has
		// changed.
		leaf->onTopIdleRenders = leaf->Dirty ? 0 : leaf->onTopIdleRenders + 1;
		std::shared_ptr<Palette> previous;
		if (inherited)
		{
			previous = renderer.getPalette();
			renderer.setPalette(inherited);
		}
		// A label's text drawn straight saves a pass into its surface each frame.
		auto &drawn = *leaf;
		const bool straight =
		    typeid(drawn) == typeid(Label) && static_cast<Label &>(drawn).drawWithoutSurface(renderer, position);
		if (straight)
		{
			// The text went past the surface, so a changed label leaves an old picture there. The
			// flag makes refreshSurface draw it anew once the label needs its surface again.
			leaf->surfaceStale = leaf->surfaceStale || leaf->Dirty;
			leaf->Dirty = false;
			leaf->ownChange = false;
			leaf->childChange = false;
		}
		else
			leaf->refreshSurface(renderer);
		if (inherited)
			renderer.setPalette(previous);
		if (!straight)
			leaf->drawSurface(renderer, position);
	}
}

void Control::setVisible(bool visible)
{
	if (visible == Visible)
		return;
	Visible = visible;
	// Needed for hiding as well: the containers' surfaces still show the control until they are
	// drawn again.
	setDirty();
}

// Runs the children's callbacks before the control's own and leaves out hidden children with all
// that is below them. Walks by index and holds each child, since a callback may change the list.
void Control::runRenderCallbacks()
{
	for (size_t i = 0; i < Controls.size(); i++)
	{
		auto child = Controls[i];
		if (child->Visible)
			child->runRenderCallbacks();
	}
	if (funcPreRender)
		funcPreRender(shared_from_this());
}

void Control::update()
{
	for (size_t i = 0; i < Controls.size(); i++)
	{
		// Held by its own pointer while it updates, in case the update takes it out of the list.
		// Hidden children are updated too.
		auto child = Controls[i];
		child->update();
	}
}

void Control::unloadResources() {}

// Copies

std::shared_ptr<Control> Control::copyTo(std::shared_ptr<Control> CopyParent)
{
	auto copy = std::make_shared<Control>(takesFocus);
	if (CopyParent)
		copy->setParent(CopyParent);
	copyControlData(copy);
	return copy;
}

// Fills a copy that already exists, so that derived classes can make the right type first and
// share this step. Children with canCopy off are left out, and callbacks are not carried over.
void Control::copyControlData(std::shared_ptr<Control> CopyOf)
{
	lastCopiedTo = CopyOf;
	CopyOf->Name = Name;
	CopyOf->Location = Location;
	CopyOf->Size = Size;
	CopyOf->SelectionSize = SelectionSize;
	CopyOf->BackgroundColour = BackgroundColour;
	CopyOf->takesFocus = takesFocus;
	CopyOf->showBounds = showBounds;
	CopyOf->Visible = Visible;
	CopyOf->isClickable = isClickable;
	CopyOf->palette = palette;
	CopyOf->ToolTipText = ToolTipText;
	CopyOf->ToolTipFont = ToolTipFont;
	CopyOf->ToolTipBackground = ToolTipBackground;
	CopyOf->ToolTipBorders = ToolTipBorders;
	// Walks a list of its own, so that a copy which changes this control's children cannot upset
	// the walk.
	const auto children = Controls;
	for (const auto &child : children)
		if (child->canCopy)
			child->copyTo(CopyOf);
}

// Events

bool Control::offerToChild(const std::shared_ptr<Control> &child, Event *e)
{
	// A callback run by an earlier child may have taken this one out of the list.
	if (std::find(Controls.begin(), Controls.end(), child) == Controls.end())
		return true;
	if (child->Visible && child->Enabled)
	{
		child->eventOccured(e);
		if (e->handled)
			return false;
	}
	if (child->pendingRemoval)
	{
		child->pendingRemoval = false;
		// Looked up again, because handling the event may have changed the list since the test at
		// the top.
		auto it = std::find(Controls.begin(), Controls.end(), child);
		if (it != Controls.end())
			Controls.erase(it);
	}
	return true;
}

void Control::eventOccured(Event *e)
{
	if (!e)
		return;
	// Keeps this control alive while callbacks run that may drop the tree holding it.
	auto keepAlive = weak_from_this().lock();
	// A copy in the order of drawing, walked backwards: the child drawn last lies on top and gets
	// the event first. The first one to handle it ends the walk.
	const auto children = Controls;
	for (auto it = children.rbegin(); it != children.rend(); ++it)
		if (!offerToChild(*it, e))
			return;

	switch (e->type())
	{
		case EventType::MouseMove:
		case EventType::MouseDown:
		case EventType::MouseUp:
		case EventType::MouseScroll:
			raisePointerEvents(e, static_cast<MouseEvent *>(e)->mouse(), false);
			break;
		case EventType::FingerMove:
		case EventType::FingerDown:
		case EventType::FingerUp:
		{
			const auto &finger = static_cast<FingerEvent *>(e)->finger();
			MouseEventData mouse;
			mouse.x = finger.x;
			mouse.y = finger.y;
			mouse.deltaX = finger.deltaX;
			mouse.deltaY = finger.deltaY;
			// A finger counts as button 1, so controls need not tell touch from mouse.
			mouse.button = 1;
			raisePointerEvents(e, mouse, true);
			break;
		}
		case EventType::KeyDown:
		case EventType::KeyUp:
		case EventType::KeyPress:
		case EventType::TextInput:
			// The base isFocused gives false, so keys and text reach only types that override it.
			if (isFocused())
			{
				const auto type = e->type() == EventType::KeyDown ? FormEventType::KeyDown
				                  : e->type() == EventType::KeyUp  ? FormEventType::KeyUp
				                  : e->type() == EventType::KeyPress
				                      ? FormEventType::KeyPress
				                      : FormEventType::TextInput;
				pushFormEvent(type, e);
				e->handled = true;
			}
			break;
		case EventType::FormInteraction:
		{
			auto *fe = static_cast<FormsEvent *>(e);
			// Form events pass through the whole tree; a control reacts only to those it raised
			// itself.
			if (fe->forms().RaisedBy.get() != this)
				break;
			switch (fe->forms().EventFlag)
			{
				// Resting on a control with a tooltip starts a timer that carries the event to be
				// delivered later. Moving onto one without a tooltip stops a timer still running
				// for another control.
				case FormEventType::MouseMove:
					if (!ToolTipText.empty())
					{
						auto tip = std::make_unique<FormsEvent>();
						tip->forms().RaisedBy = shared_from_this();
						tip->forms().EventFlag = FormEventType::ToolTipDisplay;
						tip->forms().MouseInfo = fe->forms().MouseInfo;
						FormsServices::startTooltipTimer(std::move(tip));
						e->handled = true;
					}
					else
						FormsServices::stopTooltipTimer();
					break;
				case FormEventType::ToolTipDisplay:
					e->handled = true;
					showToolTip(fe);
					break;
				case FormEventType::MouseClick:
				case FormEventType::MouseDown:
					FormsServices::stopTooltipTimer();
					break;
				default:
					break;
			}
			break;
		}
		default:
			break;
	}
}

// Turns one pointer event into the form events for entering, moving, leaving, pressing, releasing
// and clicking. mouseInside holds the result of the last event, mouseDepressed a press that may
// still become a click.
void Control::raisePointerEvents(Event *e, const MouseEventData &mouse, bool finger)
{
	const bool inside = hitTest(resolvedLocation, hitSize(*this), mouse.x, mouse.y);
	// Form events carry mouse data; a finger event is handed on as the mouse event it stands for.
	MouseEvent standIn(e->type() == EventType::FingerDown ? EventType::MouseDown
	                   : e->type() == EventType::FingerUp ? EventType::MouseUp
	                                                      : EventType::MouseMove);
	standIn.mouse() = mouse;
	Event *source = finger ? static_cast<Event *>(&standIn) : e;
	switch (e->type())
	{
		case EventType::MouseMove:
		case EventType::MouseScroll:
		case EventType::FingerMove:
			if (inside)
			{
				// Entering is reported before the first move, so a listener sees the two in that
				// order.
				if (!mouseInside)
					pushFormEvent(FormEventType::MouseEnter, source);
				pushFormEvent(FormEventType::MouseMove, source);
				e->handled = true;
			}
			else if (mouseInside)
			{
				pushFormEvent(FormEventType::MouseLeave, source);
				// Leaving with the mouse gives up the press: pressing, dragging out, coming back
				// and releasing makes no click. A finger keeps its press.
				if (!finger)
					mouseDepressed = false;
			}
			break;
		case EventType::MouseDown:
		case EventType::FingerDown:
			if (inside)
			{
				pushFormEvent(FormEventType::MouseDown, source);
				mouseDepressed = true;
				// Only a clickable control keeps a mouse press to itself; otherwise it goes on to
				// the siblings below and to the parent.
				if (isClickable && !finger)
					e->handled = true;
			}
			break;
		case EventType::MouseUp:
		case EventType::FingerUp:
			if (inside)
			{
				// A release is not marked as handled here, so that other controls also see it and
				// can forget a press of their own.
				pushFormEvent(FormEventType::MouseUp, source);
				if (mouseDepressed)
					pushFormEvent(FormEventType::MouseClick, source);
			}
			mouseDepressed = false;
			break;
		default:
			break;
	}
	// Updated last, since the tests above compare the new position with the old one.
	mouseInside = inside;
}

// Builds the tooltip as one surface: measures the lines, adds the borders, draws both and hands
// the result over with a place in the window.
void Control::showToolTip(FormsEvent *e)
{
	auto *renderer = FormsServices::renderer();
	if (!renderer || !ToolTipFont)
		return;
	std::vector<std::shared_ptr<PaletteImage>> lines;
	int width = 0;
	for (const auto &line : split(ToolTipText, "\n"))
	{
		auto image = ToolTipFont->getString(line);
		if (!image)
			continue;
		width = std::max(width, static_cast<int>(image->size.x));
		lines.push_back(image);
	}
	// Borders set in code are held to what a form file may give, and the picture to a form's size.
	int borders = 0;
	const size_t borderCount = std::min(ToolTipBorders.size(), MaxToolTipBorders);
	for (size_t i = 0; i < borderCount; i++)
		borders += std::clamp(ToolTipBorders[i].first, 0, MaxToolTipBorderWidth);
	const int64_t lineHeight = ToolTipFont->getFontHeight();
	// Borders count on both sides: two lines of 12 with 3 pixels of border give 24 + 6 = 30.
	// Worked out in 64 bits, so that a very long text is clamped below and does not overflow.
	const int64_t height = static_cast<int64_t>(lines.size()) * lineHeight + 2 * borders;
	const Vec2<int> size{std::min(width + 2 * borders, MaxFormSize),
	                     static_cast<int>(std::clamp<int64_t>(height, 0, MaxFormSize))};
	auto tooltip = std::make_shared<Surface>(Vec2<unsigned>(size));
	{
		SurfaceBinding binding(*renderer, tooltip);
		std::shared_ptr<Palette> previousPalette = renderer->getPalette();
		if (auto fontPalette = ToolTipFont->getPalette())
			renderer->setPalette(fontPalette);
		renderer->drawFilledRect({0, 0}, Vec2<float>(size), ToolTipBackground);
		// The inset grows by each border's width, so the default borders are drawn at 0, 1 and 2
		// and the text starts at 3.
		int d = 0;
		for (size_t i = 0; i < borderCount; i++)
		{
			const auto &[borderWidth, colour] = ToolTipBorders[i];
			const int w = std::clamp(borderWidth, 0, MaxToolTipBorderWidth);
			renderer->drawRect(Vec2<float>(d, d), Vec2<float>(size.x - 2 * d, size.y - 2 * d), colour,
			                   static_cast<float>(w));
			d += w;
		}
		int y = borders;
		for (const auto &line : lines)
		{
			renderer->draw(line, Vec2<float>(borders, y));
			y += static_cast<int>(line->size.y);
		}
		renderer->setPalette(previousPalette);
	}
	const auto &mouse = e->forms().MouseInfo;
	// The mouse position is relative to the control, so the control's place is added. The tip
	// stands centred above the pointer: at (100, 50), a tip of 80 x 30 goes to (60, 20).
	Vec2<int> position{resolvedLocation.x + mouse.x - size.x / 2, resolvedLocation.y + mouse.y - size.y};
	const int windowWidth = FormsServices::windowSize().x;
	if (position.x < 0)
		position.x = 0;
	if (position.x + size.x > windowWidth)
		position.x = windowWidth - size.x;
	FormsServices::showTooltip(tooltip, position);
}

// Builds one form event, queues a copy and runs the callbacks. `parent` is the event it comes from
// and may be null; the casts then find nothing and the details keep their defaults.
void Control::pushFormEvent(FormEventType type, Event *parent)
{
	auto event = std::make_unique<FormsEvent>();
	auto &data = event->forms();
	bool dirtyAfter = true;
	switch (type)
	{
		case FormEventType::MouseEnter:
		case FormEventType::MouseLeave:
			// Marked at once, and not again below. A plain move marks nothing, or each motion of
			// the pointer would cause a redraw.
			setDirty();
			dirtyAfter = false;
			[[fallthrough]];
		case FormEventType::MouseMove:
			if (type == FormEventType::MouseMove)
				dirtyAfter = false;
			[[fallthrough]];
		case FormEventType::MouseDown:
		case FormEventType::MouseUp:
		case FormEventType::MouseClick:
			if (auto *mouse = dynamic_cast<MouseEvent *>(parent))
			{
				data.MouseInfo = mouse->mouse();
				// Made relative to the control; isPointInsideControlBounds adds the same place
				// again to get back to the window.
				data.MouseInfo.x -= resolvedLocation.x;
				data.MouseInfo.y -= resolvedLocation.y;
			}
			break;
		case FormEventType::KeyDown:
		case FormEventType::KeyPress:
		case FormEventType::KeyUp:
			if (auto *key = dynamic_cast<KeyboardEvent *>(parent))
				data.KeyInfo = key->keyboard();
			break;
		case FormEventType::TextInput:
			if (auto *text = dynamic_cast<TextEvent *>(parent))
				data.Input = text->text();
			break;
		case FormEventType::ButtonClick:
		case FormEventType::CheckBoxChange:
		case FormEventType::CheckBoxSelected:
		case FormEventType::CheckBoxDeSelected:
		case FormEventType::TriStateBoxChange:
		case FormEventType::TriStateBoxState1Selected:
		case FormEventType::TriStateBoxState2Selected:
		case FormEventType::TriStateBoxState3Selected:
		case FormEventType::ScrollBarChange:
		case FormEventType::TextChanged:
		case FormEventType::TextEditFinish:
		case FormEventType::TextEditCancel:
		case FormEventType::ListBoxChangeHover:
		case FormEventType::ListBoxChangeSelected:
			if (auto *forms = dynamic_cast<FormsEvent *>(parent))
				data = forms->forms();
			break;
		default:
			LogError("Unexpected event type {0}", static_cast<int>(type));
			return;
	}
	// Set after the data may have been copied from another form event, whose raiser and type must
	// not stay.
	data.RaisedBy = shared_from_this();
	data.EventFlag = type;
	// The screen gets its own copy through the queue; the callbacks get this one, so that a
	// callback that drains or clears the queue cannot free the event under them.
	auto queued = std::make_unique<FormsEvent>();
	queued->forms() = data;
	FormsServices::queueEvent(std::move(queued));
	// Before the callbacks, so that the mark is already in place when one of them looks at the
	// control or removes it.
	if (dirtyAfter)
		setDirty();
	runCallbacks(event.get());
}

void Control::addCallback(FormEventType type, std::function<void(FormsEvent *e)> callback)
{
	// Added behind earlier ones of the same type; they run in the order they were added.
	callbacks[type].push_back(std::move(callback));
}

void Control::runCallbacks(FormsEvent *e)
{
	auto it = callbacks.find(e->forms().EventFlag);
	if (it == callbacks.end())
		return;
	// A callback may add further callbacks; those run from the next event on.
	const auto functions = it->second;
	for (const auto &function : functions)
		function(e);
}

// Raises the click alone, with no press or release before it and without a mouse position. What a
// derived class does on a click happens when the queued copy reaches its eventOccured.
bool Control::click()
{
	if (!Visible || !Enabled)
		return false;
	auto event = std::make_unique<FormsEvent>();
	event->forms().RaisedBy = shared_from_this();
	event->forms().EventFlag = FormEventType::MouseClick;
	auto queued = std::make_unique<FormsEvent>();
	queued->forms() = event->forms();
	FormsServices::queueEvent(std::move(queued));
	setDirty();
	runCallbacks(event.get());
	return true;
}

// Tests against the drawn size, not SelectionSize, and gives false for types without a position
// here, scrolling among them.
bool Control::eventIsWithin(const Event *e) const
{
	if (!e)
		return false;
	int x = 0, y = 0;
	switch (e->type())
	{
		case EventType::MouseMove:
		case EventType::MouseDown:
		case EventType::MouseUp:
		{
			auto &mouse = const_cast<MouseEvent *>(static_cast<const MouseEvent *>(e))->mouse();
			x = mouse.x;
			y = mouse.y;
			break;
		}
		case EventType::FingerDown:
		case EventType::FingerUp:
		case EventType::FingerMove:
		{
			auto &finger = const_cast<FingerEvent *>(static_cast<const FingerEvent *>(e))->finger();
			x = finger.x;
			y = finger.y;
			break;
		}
		default:
			return false;
	}
	return hitTest(resolvedLocation, Size, x, y);
}

bool Control::isPointInsideControlBounds(Event *e, std::shared_ptr<Control> c)
{
	if (!e || !c || e->type() != EventType::FormInteraction)
		return false;
	auto &data = static_cast<FormsEvent *>(e)->forms();
	if (!data.RaisedBy)
		return false;
	// The event's position is relative to the control that raised it: a raiser at 100 and a mouse
	// at 5 mean 105 in the window, which is then tested against `c`.
	const int x = data.RaisedBy->resolvedLocation.x + data.MouseInfo.x;
	const int y = data.RaisedBy->resolvedLocation.y + data.MouseInfo.y;
	return hitTest(c->resolvedLocation, hitSize(*c), x, y);
}

// Form files

void Control::configureFromXml(pugi::xml_node *node)
{
	// The control itself comes first, because percentage sizes and alignments of its children are
	// worked out from its size.
	configureSelfFromXml(node);
	configureChildrenFromXml(node, 0);
}

void Control::configurePositionFromXml(pugi::xml_node *node, UString special[2])
{
	const char *names[2] = {"x", "y"};
	for (int axis = 0; axis < 2; axis++)
	{
		auto attribute = node->attribute(names[axis]);
		const UString text = attribute.as_string();
		if (isInteger(text))
			Location[axis] = FormXml::readBoundedInt(text, -MaxFormCoordinate, MaxFormCoordinate);
		else
			special[axis] = text;
	}
}

// Takes a number, a percentage of the parent's side or, for the height, "item". Whatever cannot be
// used leaves that side as it was.
void Control::configureSizeFromXml(pugi::xml_node *node)
{
	const char *names[2] = {"width", "height"};
	const char *messages[2] = {"x", "y"};
	for (int axis = 0; axis < 2; axis++)
	{
		const UString text = node->attribute(names[axis]).as_string();
		const bool percent = !text.empty() && text.back() == '%';
		if (isInteger(text) && !percent)
		{
			Size[axis] = FormXml::readBoundedInt(text, 0, MaxFormSize);
			continue;
		}
		if (percent)
		{
			const float p = toFloat(text);
			if (!std::isfinite(p))
			{
				LogWarning("Control \"{0}\" has not supported size {1} value \"{2}\"", Name, messages[axis], text);
				continue;
			}
			// "50%" in a parent 640 wide gives 320.
			const float value = static_cast<float>(getParentSize()[axis]) * (p / 100.0f);
			// Bounded before the conversion: a huge percentage is no integer at all.
			Size[axis] = p / 100.0f == 0.0f
			                 ? 0
			                 : static_cast<int>(std::clamp(value, 0.0f, static_cast<float>(MaxFormSize)));
			continue;
		}
		if (axis == 1 && text == "item")
		{
			// The nearest list above the control decides, so in nested lists the inner one's
			// ItemSize is used.
			std::shared_ptr<ListBox> list;
			for (auto parent = getParent(); parent && !list; parent = parent->getParent())
				list = std::dynamic_pointer_cast<ListBox>(parent);
			if (list)
				Size.y = std::clamp(list->ItemSize, 0, MaxFormSize);
			else
				LogWarning("Control \"{0}\" with \"item\" size.y does not have ListBox parent ", Name);
			continue;
		}
		if (text.empty())
			continue;
		LogWarning("Control \"{0}\" has not supported size {1} value \"{2}\"", Name, messages[axis], text);
	}
}

void Control::configureToolTipFromXml(pugi::xml_node *node)
{
	auto font = ui().getFont(node->attribute("font").as_string());
	// The text is taken over only together with a font.
	if (font)
	{
		ToolTipFont = font;
		ToolTipText = node->attribute("text").as_string();
	}
	else
		LogWarning("Could not find font for tooltip of control \"{0}\"", Name);
	const UString background = node->attribute("background").as_string();
	if (!background.empty())
		ToolTipBackground = FormXml::readColourText(background);
	std::vector<std::pair<int, Colour>> borders;
	for (auto border : node->children("border"))
	{
		if (borders.size() == MaxToolTipBorders)
		{
			LogWarning("Tooltip of control \"{0}\" has more than {1} borders - the rest are ignored", Name,
			           MaxToolTipBorders);
			break;
		}
		Colour colour = FormXml::readColourText(border.attribute("colour").as_string());
		// Opacity has its own attribute and is full by default. Only the low eight bits count, so
		// 256 gives 0.
		colour.a = static_cast<uint8_t>(border.attribute("alpha").as_uint(255) & 0xffu);
		const int width =
		    FormXml::readBoundedInt(border.attribute("width").as_string("1"), 0, MaxToolTipBorderWidth);
		borders.emplace_back(width, colour);
	}
	// Without any border elements the earlier borders stay, by default those set in the
	// constructor.
	if (!borders.empty())
		ToolTipBorders = std::move(borders);
}

void Control::configureSelfFromXml(pugi::xml_node *node)
{
	if (!node)
		return;
	if (auto a = node->attribute("id"))
		Name = a.as_string();
	if (auto a = node->attribute("visible"))
		Visible = FormXml::readBool(a.as_string());
	if (auto a = node->attribute("border"))
		showBounds = FormXml::readBool(a.as_string());
	if (auto a = node->attribute("isclickable"))
		isClickable = FormXml::readBool(a.as_string());

	// One entry for each axis, empty when the axis has a number or no position was given.
	UString special[2];
	for (auto child = node->first_child(); child; child = child.next_sibling())
	{
		if (child.type() != pugi::node_element)
			continue;
		const UString name = child.name();
		if (name == "palette")
		{
			const UString text = child.text().as_string();
			palette = FormsServices::loadPalette(text);
			if (!palette)
				LogError("Control referenced palette \"{0}\" that cannot be loaded", text);
		}
		else if (name == "backcolour")
			BackgroundColour = FormXml::readColourAttributes(child);
		else if (name == "position")
			configurePositionFromXml(&child, special);
		else if (name == "size")
			configureSizeFromXml(&child);
		else if (name == "tooltip")
			configureToolTipFromXml(&child);
	}

	// Done after all elements are read, so that a size given after the position still counts.
	// "centre" with a width of 200 in a parent of 640 gives 320 - 100 = 220.
	const auto parentSize = getParentSize();
	if (special[0] == "left")
		Location.x = 0;
	else if (special[0] == "centre")
		Location.x = parentSize.x / 2 - Size.x / 2;
	else if (special[0] == "right")
		Location.x = parentSize.x - Size.x;
	if (special[1] == "top")
		Location.y = 0;
	else if (special[1] == "centre")
		Location.y = parentSize.y / 2 - Size.y / 2;
	else if (special[1] == "bottom")
		Location.y = parentSize.y - Size.y;

	LogInfo("Control \"{0}\" has {1} subcontrols ({2}, {3}, {4}, {5})", Name, Controls.size(), Location.x,
	        Location.y, Size.x, Size.y);
}

namespace
{

// The levels of a control tree: 1 for a control without children.
int treeHeight(const Control &control)
{
	int below = 0;
	for (const auto &child : control.Controls)
		below = std::max(below, treeHeight(*child));
	return below + 1;
}

size_t treeSize(const Control &control)
{
	// Counts the control itself, so a form without children still uses up one of the subform
	// controls allowed.
	size_t size = 1;
	for (const auto &child : control.Controls)
		size += treeSize(*child);
	return size;
}

// The controls the subforms of each form file being read have added so far: one entry per
// file, the innermost (a subform file read on the way) last. Plain storage, so that no thread
// holds a buffer of it: files nested deeper than it holds share the innermost count.
struct SubformBudgets
{
	static constexpr size_t maxNesting = 2 * Control::MaxFormDepth;
	std::array<size_t, maxNesting> added{};
	size_t depth = 0;

	bool empty() const { return depth == 0; }
	// Must not be called while depth is 0, as the index would fall below the array;
	// configureChildrenFromXml opens a count first. Depth 1 uses entry 0.
	size_t &innermost() { return added[std::min(depth, maxNesting) - 1]; }
};
// One for each thread, so forms read on different threads do not count into each other's limits.
thread_local SubformBudgets subformControlBudgets;

// Opens the count of one file's subform controls for as long as its elements are read.
class SubformBudgetScope
{
  public:
	SubformBudgetScope()
	{
		if (subformControlBudgets.depth < SubformBudgets::maxNesting)
			subformControlBudgets.added[subformControlBudgets.depth] = 0;
		// Raised even when the array is full, so that the destructor's step down always matches.
		subformControlBudgets.depth++;
	}
	~SubformBudgetScope() { subformControlBudgets.depth--; }
	SubformBudgetScope(const SubformBudgetScope &) = delete;
	SubformBudgetScope &operator=(const SubformBudgetScope &) = delete;
};

} // namespace

// Makes a control for each known element, in file order, and reads its own elements in turn.
// Elements with other names are passed over here.
void Control::configureChildrenFromXml(pugi::xml_node *node, int depth)
{
	if (!node)
		return;
	// The top of one file's (or one tree's) elements: its subforms share one count.
	std::optional<SubformBudgetScope> budget;
	// Deeper calls find the count open and add to it. A subform file read on the way starts again
	// at depth 0 and so gets a count of its own.
	if (depth == 0 || subformControlBudgets.empty())
		budget.emplace();
	if (depth >= MaxFormDepth)
	{
		LogError("Control \"{0}\" nests controls deeper than {1} levels - the deeper ones are skipped", Name,
		         MaxFormDepth);
		return;
	}
	auto self = shared_from_this();
	// Searches the controls read so far below this one, so a scroll bar must stand in the file
	// before the element that names it. An absent id gives null without an error in the log.
	auto scrollBarOf = [this](const pugi::xml_node &element, const char *attribute) -> std::shared_ptr<ScrollBar> {
		const UString id = element.attribute(attribute).as_string();
		return id.empty() ? nullptr : findControlTyped<ScrollBar>(id);
	};
	auto read = [depth](const std::shared_ptr<Control> &control, pugi::xml_node &element) {
		control->configureSelfFromXml(&element);
		control->configureChildrenFromXml(&element, depth + 1);
	};
	for (auto child = node->first_child(); child; child = child.next_sibling())
	{
		if (child.type() != pugi::node_element)
			continue;
		const UString name = child.name();
		std::shared_ptr<Control> made;
		if (name == "control")
			made = std::make_shared<Control>();
		else if (name == "graphic")
			made = std::make_shared<Graphic>();
		else if (name == "textbutton")
			made = std::make_shared<TextButton>();
		else if (name == "checkbox")
			made = std::make_shared<CheckBox>();
		else if (name == "tristatebox")
			made = std::make_shared<TriStateBox>();
		else if (name == "scroll")
			made = std::make_shared<ScrollBar>();
		else if (name == "textedit")
			made = std::make_shared<TextEdit>();
		else if (name == "ticker")
			made = std::make_shared<Ticker>();
		if (made)
		{
			// Joined to the tree before it is read, since sizes in percent, "item" and alignments
			// look at the parent.
			made->setParent(self);
			read(made, child);
		}
		else if (name == "label")
		{
			auto scroller = scrollBarOf(child, "scrollbarid");
			auto label = createChild<Label>();
			read(label, child);
			label->scroller = scroller;
		}
		else if (name == "graphicbutton")
		{
			auto button = createChild<GraphicButton>();
			read(button, child);
			button->ScrollBarPrev = scrollBarOf(child, "scrollprev");
			button->ScrollBarNext = scrollBarOf(child, "scrollnext");
		}
		else if (name == "listbox")
		{
			auto list = createChild<ListBox>(scrollBarOf(child, "scrollbarid"));
			read(list, child);
		}
		else if (name == "multilistbox")
		{
			auto list = createChild<MultilistBox>(scrollBarOf(child, "scrollbarid"));
			read(list, child);
		}
		else if (name == "radiobutton")
		{
			const UString groupId = child.attribute("groupid").as_string();
			std::shared_ptr<RadioButtonGroup> group;
			if (groupId.empty())
				LogError("Radiobutton \"{0}\" has no group", child.attribute("id").as_string());
			else
			{
				// Groups are kept by this control: buttons with the same group id under one parent
				// share a group, while the same id under another parent makes a separate one.
				auto &slot = radioGroups[groupId];
				if (!slot)
					slot = std::make_shared<RadioButtonGroup>(groupId);
				group = slot;
			}
			auto button = createChild<RadioButton>(group);
			read(button, child);
			if (group)
				group->radioList.push_back(button);
		}
		else if (name == "subform")
		{
			const UString source = child.attribute("src").as_string();
			auto form = ui().getForm(source);
			if (!form)
				continue;
			// The subform's levels count below this element's: the depth limit holds for the
			// whole tree, whatever file each level comes from.
			const int height = treeHeight(*form);
			// Tested before the form is added, so a form that is too deep is left out whole and
			// not cut off at the limit.
			if (depth + height > MaxFormDepth)
			{
				LogError("Subform \"{0}\" of control \"{1}\" nests controls deeper than {2} levels - not added",
				         source, Name, MaxFormDepth);
				continue;
			}
			// Taken only after getForm has returned: any file read by it has closed its own count
			// by then, and the innermost is again the one of this file.
			size_t &added = subformControlBudgets.innermost();
			const size_t controls = treeSize(*form);
			// Written as a subtraction so that the sum cannot overflow. `added` never passes the
			// limit, because it grows only after this test.
			if (controls > MaxSubformControls - added)
			{
				LogError("Subform \"{0}\" of control \"{1}\" would take the controls subforms add to one form "
				         "over {2} - not added",
				         source, Name, MaxSubformControls);
				continue;
			}
			added += controls;
			form->setParent(self);
			// The element's own attributes, such as id and position, override those of the form.
			// This comes after setParent, so that alignments are measured against the new parent.
			form->configureSelfFromXml(&child);
		}
	}
}

} // namespace Vantorel
