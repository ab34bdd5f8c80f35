// The control tree: parents, lookups, geometry, cached drawing, copies, event routing and tooltips.
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms_test_env.h"
#include "framework/font.h"
#include "framework/image.h"
#include "framework/palette.h"
#include <SDL_keycode.h>
#include <algorithm>
#include <functional>

namespace Vantorel
{

using Kind = TestSupport::FormRecordingRenderer::Kind;

class ControlTest : public FormsTest
{
  protected:
	// Sets the fields directly after createChild has added the control to its parent. Children
	// therefore stand in Controls in the order of the calls, and a later one lies over an earlier
	// one where they overlap.
	std::shared_ptr<Control> child(const std::shared_ptr<Control> &parent, const UString &name, Vec2<int> location,
	                               Vec2<int> size)
	{
		auto c = parent->createChild<Control>();
		c->Name = name;
		c->Location = location;
		c->Size = size;
		return c;
	}
	// A form and a panel, both opaque, with a label in the panel.
	struct OpaqueChain
	{
		std::shared_ptr<Form> root;
		std::shared_ptr<Control> panel;
		std::shared_ptr<Label> label;
		// The control whose look changes, when not the label.
		std::shared_ptr<Control> changing;
	};
	// The label keeps its default location in the panel, so on the form it covers x 10 to 60 and y
	// 20 to 32. Cases below place their overlapping controls by these numbers. The changing member
	// stays null here, and the tests that use it fall back to the label.
	OpaqueChain opaqueChain()
	{
		OpaqueChain c;
		c.root = makeRoot({300, 200});
		c.root->BackgroundColour = Colour(20, 20, 20, 255);
		c.panel = child(c.root, "PANEL", {10, 20}, {150, 100});
		c.panel->BackgroundColour = Colour(40, 40, 60, 255);
		c.label = c.panel->createChild<Label>("one", ui().getFont("smallset"));
		c.label->Size = {50, 12};
		return c;
	}
};

// The panel is 100 wide and stands at (10, 20). A child at x 100 sits exactly on its far edge and
// still resolves, to 10 + 100 = 110 and 20 + 5 = 25. One pixel further, at 101, it gets the
// off-screen position -99999 on both axes.
TEST_F(ControlTest, ResolveLocationKeepsTheParentEdgeButNotBeyond)
{
	struct Case
	{
		int x;
		Vec2<int> expected;
	} cases[] = {{100, {110, 25}}, {101, {-99999, -99999}}, {0, {10, 25}}};
	for (const auto &c : cases)
	{
		auto root = makeRoot();
		root->Location = {10, 20};
		auto panel = child(root, "P", {0, 0}, {100, 50});
		auto inner = child(panel, "C", {c.x, 5}, {4, 4});
		root->resolveLocation();
		EXPECT_EQ(inner->resolvedLocation, c.expected) << "x " << c.x;
	}
}

// Two controls share the name X: one inside A, one directly under the root after A. Going down
// into A first finds the deeper one, where a search level by level would return the other. The
// search starts at the children, so a control does not find itself.
TEST_F(ControlTest, FindControlSearchesDescendantsInPreOrder)
{
	auto root = makeRoot();
	auto a = child(root, "A", {}, {1, 1});
	auto deep = child(a, "X", {}, {1, 1});
	auto b = child(root, "X", {}, {1, 1});
	EXPECT_EQ(root->findControl("X"), deep);
	EXPECT_EQ(root->findControl("A"), a);
	// Not the control itself.
	EXPECT_EQ(root->findControl("ROOT"), nullptr);
	EXPECT_EQ(b->findControl("X"), nullptr);
}

// Both failures return null, so the log text is what tells a control of the wrong type from a name
// that does not exist.
TEST_F(ControlTest, TypedLookupsLogWhatWentWrong)
{
	auto root = makeRoot();
	root->createChild<Graphic>()->Name = "PICTURE";
	EXPECT_TRUE(root->findControlTyped<Graphic>("PICTURE"));
	EXPECT_EQ(root->findControlTyped<Label>("PICTURE"), nullptr);
	EXPECT_TRUE(logged("Failed to cast control \"PICTURE\" within form \"ROOT\" to type"));
	EXPECT_EQ(root->findControlTyped<Label>("NOPE"), nullptr);
	EXPECT_TRUE(logged("Failed to find control \"NOPE\" within form \"ROOT\""));
}

TEST_F(ControlTest, ReparentingMovesTheControlOutOfItsOldParent)
{
	auto root = makeRoot();
	auto first = child(root, "FIRST", {}, {10, 10});
	auto second = child(root, "SECOND", {}, {10, 10});
	auto moved = child(first, "MOVED", {}, {5, 5});
	// No detaching is needed first: setParent takes the control out of its old parent's list, and
	// logs that it did so.
	moved->setParent(second, 0);
	EXPECT_TRUE(first->Controls.empty());
	ASSERT_EQ(second->Controls.size(), 1u);
	EXPECT_EQ(moved->getParent(), second);
	EXPECT_TRUE(logged("Reparenting control"));
	// Inserted at a position, and the ancestor walk finds the child of the ancestor.
	auto front = child(root, "FRONT", {}, {1, 1});
	// A null parent detaches the control.
	front->setParent(nullptr);
	EXPECT_EQ(front->getParent(), nullptr);
	// getAncestor returns the link just below the given ancestor, not the ancestor itself. The
	// chain is MOVED, SECOND, ROOT, so asking for the root gives SECOND. FIRST is no longer on the
	// chain after the move and gives null.
	EXPECT_EQ(moved->getAncestor(root), second);
	EXPECT_EQ(moved->getAncestor(first), nullptr);
	EXPECT_EQ(moved->getRootControl(), root);
	EXPECT_EQ(moved->getRootForm(), root);
}

// The match is by Name, and the new control takes over the old one's index, which keeps its place
// in the drawing order. When no child has the name, nothing is replaced and the call returns
// false.
TEST_F(ControlTest, ReplaceChildTakesTheSlotOfTheSameName)
{
	auto root = makeRoot();
	child(root, "A", {}, {1, 1});
	auto old = child(root, "B", {}, {1, 1});
	auto replacement = std::make_shared<Graphic>();
	replacement->Name = "B";
	// Cleared by hand, so that the check for Dirty below can pass only through replaceChild.
	root->Dirty = false;
	EXPECT_TRUE(root->replaceChild(replacement));
	EXPECT_EQ(root->Controls[1], replacement);
	EXPECT_EQ(replacement->getParent(), root);
	EXPECT_TRUE(root->Dirty);
	auto stranger = std::make_shared<Control>();
	stranger->Name = "Z";
	EXPECT_FALSE(root->replaceChild(stranger));
}

// Centring halves the free space and drops the fraction: (15 - 4) / 2 gives 5. The far edge takes
// the whole difference, which goes negative when the item is larger than the span: 10 - 14 = -4.
// An alignment value outside the enum gives 0.
TEST_F(ControlTest, AlignmentOffsetsAndAlign)
{
	EXPECT_EQ(Control::alignOffset(HorizontalAlignment::Centre, 15, 4), 5);
	EXPECT_EQ(Control::alignOffset(HorizontalAlignment::Right, 15, 4), 11);
	EXPECT_EQ(Control::alignOffset(VerticalAlignment::Bottom, 10, 14), -4);
	EXPECT_EQ(Control::alignOffset(static_cast<HorizontalAlignment>(9), 15, 4), 0);
	auto root = makeRoot({101, 51});
	auto c = child(root, "C", {}, {20, 10});
	// Right: 101 - 20 = 81. Centre: (51 - 10) / 2 = 20, the half pixel dropped.
	c->align(HorizontalAlignment::Right, VerticalAlignment::Centre);
	EXPECT_EQ(c->Location, (Vec2<int>{81, 20}));
	// Without a parent the window's size is the span.
	auto lone = std::make_shared<Control>();
	lone->Size = {40, 20};
	// The expected values follow from a 640 by 480 window: (640 - 40) / 2 = 300 and 480 - 20 =
	// 460.
	lone->align(HorizontalAlignment::Centre, VerticalAlignment::Bottom);
	EXPECT_EQ(lone->Location, (Vec2<int>{300, 460}));
}

TEST_F(ControlTest, OnlyTheDirtyPathIsRedrawn)
{
	auto &r = record();
	auto root = makeRoot();
	auto panel = child(root, "PANEL", {0, 0}, {100, 50});
	auto label = panel->createChild<Label>("one", ui().getFont("smallset"));
	label->Size = {50, 12};
	auto other = child(root, "OTHER", {100, 0}, {50, 50});
	root->render();
	// The first frame has no caches to use, so the root, the panel, the label and the other
	// control each have their surface drawn into.
	EXPECT_EQ(r.boundSurfaces.size(), 4u);
	r.reset();
	root->render();
	EXPECT_TRUE(r.boundSurfaces.empty()) << "an unchanged tree only draws its cached surfaces";
	// A text change marks the label and each container above it, but not siblings. The next frame
	// can then walk down the marked path and take everything else from its cache.
	label->setText("two");
	EXPECT_TRUE(label->Dirty && panel->Dirty && root->Dirty);
	EXPECT_FALSE(other->Dirty);
	root->render();
	// The order matters to the check: a container is bound before the children inside it.
	EXPECT_EQ(r.boundSurfaces, (std::vector<Surface *>{root->surface.get(), panel->surface.get(), label->surface.get()}));
	// The unchanged sibling is drawn from its cache.
	EXPECT_EQ(r.callsInto(root->surface.get(), Kind::Draw).size(), 2u);
}

namespace
{
// Counts the times its parent has it draw itself.
class CountingControl : public Control
{
  public:
	int renders = 0;

  protected:
	// This hook runs when the control's own surface is drawn, and not when the parent merely draws
	// the cached surface again. The count thus tells a real redraw from a reuse.
	void beforeDrawing() override { renders++; }
};
} // namespace

// A label changing in a panel of opaque containers: its first change takes it out of the
// panel (the panel's background over its area, up the chain) and it is drawn over the form's
// picture; from then on a change draws only the label's own surface. No sibling is drawn again.
TEST_F(ControlTest, AChangingLabelRedrawsOnlyItsAreaUpTheChain)
{
	auto &r = record();
	auto [root, panel, label, changing] = opaqueChain();
	// The form, the panel and the label all have different offsets, so that leaving one out would
	// show in the expected window position: x 7 + 10 + 5 = 22 and y 3 + 20 + 6 = 29.
	root->Location = {7, 3};
	label->Location = {5, 6};
	auto sibling = panel->createChild<CountingControl>();
	sibling->Location = {5, 30};
	sibling->Size = {40, 40};
	auto other = root->createChild<CountingControl>();
	other->Location = {200, 0};
	other->Size = {50, 50};
	// The first frame fills the caches. Its calls are dropped and the counters noted, so the
	// checks below see just what the change costs.
	root->render();
	r.reset();
	const int siblingRenders = sibling->renders, otherRenders = other->renders;
	const auto *window = r.getDefaultSurface().get();

	label->setText("two");
	root->render();
	// The label's own surface is missing from the list because its text goes straight to the
	// window. That surface still holds "one" from the first frame.
	EXPECT_EQ(r.boundSurfaces, (std::vector<Surface *>{root->surface.get(), panel->surface.get()}));
	EXPECT_EQ(sibling->renders, siblingRenders) << "the label's sibling is not drawn again";
	EXPECT_EQ(other->renders, otherRenders) << "nor the panel's";
	// The panel: its background over the label's place, the label left out.
	auto intoPanel = r.callsInto(panel->surface.get());
	// A single call covers three things: the panel is not cleared, the sibling at y 30 is not
	// drawn again, and the label's old picture is painted over.
	ASSERT_EQ(intoPanel.size(), 1u);
	EXPECT_EQ(intoPanel[0].kind, Kind::FilledRect);
	EXPECT_EQ(intoPanel[0].position, (Vec2<float>{5, 6}));
	EXPECT_EQ(intoPanel[0].size, (Vec2<float>{50, 12}));
	EXPECT_EQ(intoPanel[0].colour, panel->BackgroundColour);
	// The form: its background over the panel's place, then the panel (drawn whole).
	auto intoRoot = r.callsInto(root->surface.get());
	// The other control starts at x 200, while the panel ends at 10 + 150 = 160. It lies outside
	// the repainted area, so nothing of it has to be put back.
	ASSERT_EQ(intoRoot.size(), 2u);
	EXPECT_EQ(intoRoot[0].kind, Kind::FilledRect);
	EXPECT_EQ(intoRoot[0].size, (Vec2<float>{150, 100}));
	EXPECT_EQ(intoRoot[1].image, panel->surface);
	// The window: the form, then the label's text straight at its place on the form (no pass
	// into the label's own surface).
	auto intoWindow = r.callsInto(window);
	ASSERT_EQ(intoWindow.size(), 2u);
	EXPECT_EQ(intoWindow[0].image, root->surface);
	EXPECT_EQ(intoWindow[0].position, (Vec2<float>{7, 3}));
	EXPECT_EQ(intoWindow[1].kind, Kind::DrawTinted);
	EXPECT_EQ(intoWindow[1].image, ui().getFont("smallset")->getString("two"));
	EXPECT_EQ(intoWindow[1].position, (Vec2<float>{7 + 10 + 5, 3 + 20 + 6}));
	EXPECT_EQ(r.count(Kind::Clear), 0u) << "no surface is cleared";

	// The next changes draw the label alone.
	for (const char *text : {"three", "four"})
	{
		r.reset();
		label->setText(text);
		root->render();
		EXPECT_TRUE(r.boundSurfaces.empty()) << text;
		intoWindow = r.callsInto(window);
		ASSERT_EQ(intoWindow.size(), 2u) << text;
		EXPECT_EQ(intoWindow[1].image, ui().getFont("smallset")->getString(text)) << text;
		// Even a change that touches no container's surface must clear the marks up the chain, or
		// the next frame would take the path for changed.
		EXPECT_FALSE(label->Dirty || panel->Dirty || root->Dirty) << text;
	}
	EXPECT_EQ(sibling->renders, siblingRenders);

	// Left unchanged for a while, it goes back into the panel: its surface is drawn anew and
	// the panel draws it over its place again; the window gets the form alone.
	for (int i = 0; i < 100 && r.callsInto(panel->surface.get(), Kind::Draw).empty(); i++)
	{
		r.reset();
		root->render();
	}
	auto back = r.callsInto(panel->surface.get());
	ASSERT_EQ(back.size(), 2u);
	EXPECT_EQ(back[0].kind, Kind::FilledRect);
	EXPECT_EQ(back[1].image, label->surface);
	// The cached surface was last drawn with "one", so it has to be brought up to "four" before
	// the panel uses it. Otherwise the old text would come back.
	auto labelCalls = r.callsInto(label->surface.get());
	ASSERT_FALSE(labelCalls.empty());
	EXPECT_EQ(labelCalls.back().image, ui().getFont("smallset")->getString("four"));
	EXPECT_EQ(r.callsInto(window).size(), 1u);
	// One more frame shows that the return has settled: nothing is bound and the window gets the
	// form alone.
	r.reset();
	root->render();
	EXPECT_EQ(r.callsInto(window).size(), 1u);
	EXPECT_TRUE(r.boundSurfaces.empty());
}

// Which changing leaves are drawn over their form (their containers then left as they are) and
// which keep being drawn into their containers: only where both give the same pixels.
TEST_F(ControlTest, OnlyLeavesOverOpaqueUncoveredPlacesAreDrawnOverTheForm)
{
	// Makes the panel see-through and puts an opaque graphic at index 0, under the label. The
	// label is 50 by 12, so a graphic of 60 by 20 holds it whole and can stand in for the panel's
	// background, while one of 40 by 20 leaves its last 10 columns uncovered.
	auto opaqueBelow = [](OpaqueChain &c, Vec2<int> size) {
		c.panel->BackgroundColour.a = 0;
		auto below = std::make_shared<Graphic>();
		below->Size = size;
		below->BackgroundColour = Colour(9, 9, 9, 255);
		below->setParent(c.panel, 0);
	};
	// The three outcomes differ in what the last frame records. In the first, the window gets the
	// form alone. In the second, the leaf's surface is brought up to date and drawn on the window
	// after the form. In the third, the text image goes to the window and the leaf's surface is
	// not touched.
	enum Drawn
	{
		IntoItsContainer,
		OverTheFormFromItsSurface,
		OverTheFormStraight,
	};
	// Each arrange runs on a newly built chain before its first frame. Sizes decide several cases;
	// for instance, the label cut off by its panel ends at 120 + 50 = 170, past the panel's width
	// of 150.
	struct Case
	{
		const char *what;
		std::function<void(OpaqueChain &)> arrange;
		Drawn drawn;
	} cases[] = {
	    {"a label in opaque containers", [](OpaqueChain &) {}, OverTheFormStraight},
	    {"a disabled label", [](OpaqueChain &c) { c.label->Enabled = false; }, OverTheFormFromItsSurface},
	    {"a label in half-transparent text", [](OpaqueChain &c) { c.label->Tint.a = 128; }, OverTheFormFromItsSurface},
	    {"a label with a half-transparent background",
	     [](OpaqueChain &c) { c.label->BackgroundColour = Colour(1, 2, 3, 100); }, OverTheFormFromItsSurface},
	    {"a label with an opaque background",
	     [](OpaqueChain &c) { c.label->BackgroundColour = Colour(1, 2, 3, 255); }, OverTheFormStraight},
	    {"a label whose text is wider than it", [](OpaqueChain &c) { c.label->Size.x = 6; }, OverTheFormFromItsSurface},
	    {"a graphic", [](OpaqueChain &c) {
		     // The label is hidden so that it cannot add calls of its own, and changing names the
		     // graphic as the leaf to follow.
		     c.label->setVisible(false);
		     auto g = c.panel->createChild<Graphic>();
		     g->Size = {10, 10};
		     c.changing = g;
	     }, OverTheFormFromItsSurface},
	    {"a see-through panel", [](OpaqueChain &c) { c.panel->BackgroundColour.a = 0; }, IntoItsContainer},
	    {"a see-through panel with an opaque control below the label",
	     [&](OpaqueChain &c) { opaqueBelow(c, {60, 20}); }, OverTheFormStraight},
	    {"an opaque control below that does not hold the label whole",
	     [&](OpaqueChain &c) { opaqueBelow(c, {40, 20}); }, IntoItsContainer},
	    {"a sibling drawn over a corner of it", [](OpaqueChain &c) {
		     auto over = c.panel->createChild<Control>();
		     // The label ends at (50, 12), so this control covers just a 5 by 2 pixel corner of
		     // it. That is enough to keep the label in its container, since drawing it last would
		     // put it over this control.
		     over->Location = {45, 10};
		     over->Size = {10, 10};
	     }, IntoItsContainer},
	    {"a sibling of the panel drawn over it", [](OpaqueChain &c) {
		     auto over = c.root->createChild<Control>();
		     // In form coordinates the label spans (10, 20) to (60, 32), so this control lies
		     // inside it although it belongs to another container.
		     over->Location = {12, 22};
		     over->Size = {4, 4};
	     }, IntoItsContainer},
	    {"a hidden sibling over it", [](OpaqueChain &c) {
		     // It would cover the label's corner if it were visible; being hidden, it does not
		     // count as a cover.
		     auto over = c.panel->createChild<Control>();
		     over->Size = {10, 10};
		     over->Visible = false;
	     }, OverTheFormStraight},
	    {"an outlined panel", [](OpaqueChain &c) { c.panel->showBounds = true; }, IntoItsContainer},
	    {"a disabled panel", [](OpaqueChain &c) { c.panel->Enabled = false; }, IntoItsContainer},
	    {"a label cut off by the panel", [](OpaqueChain &c) { c.label->Location = {120, 0}; }, IntoItsContainer},
	    {"a label with a child", [](OpaqueChain &c) { c.label->createChild<Control>()->Size = {2, 2}; }, IntoItsContainer},
	    {"a label in a list", [](OpaqueChain &c) {
		     // The list is opaque and holds the label, so neither transparency nor size explains
		     // the outcome; being an item of the list does. The panel's first label stays where it
		     // is, while c.label now names the item, which is what the loop below changes.
		     auto list = c.panel->createChild<ListBox>();
		     list->Location = {0, 40};
		     list->Size = {100, 50};
		     list->BackgroundColour = Colour(1, 1, 1, 255);
		     c.label = std::make_shared<Label>("one", ui().getFont("smallset"));
		     c.label->Size = {50, 12};
		     list->addItem(c.label);
	     }, IntoItsContainer},
	};
	for (const auto &c : cases)
	{
		auto &r = record();
		auto chain = opaqueChain();
		c.arrange(chain);
		auto changing = chain.changing ? chain.changing : chain.label;
		chain.root->update();
		chain.root->render();
		// Two changes are needed because the first one may still redraw the containers to take the
		// leaf out. The reset at the start of each round leaves the second frame, the settled one,
		// for the checks, and the text is then "three".
		for (int change = 0; change < 2; change++)
		{
			r.reset();
			chain.label->setText(change ? "three" : "two");
			// The text change does not mark the graphic in the case where that is the changing
			// leaf, so the leaf is marked here as well.
			changing->setDirty();
			chain.root->update();
			chain.root->render();
		}
		const auto *parent = changing->getParent()->surface.get();
		// The container's surface is left alone exactly when the leaf is drawn over the form.
		EXPECT_EQ(r.callsInto(parent).empty(), c.drawn != IntoItsContainer) << c.what;
		const auto onWindow = r.callsInto(r.getDefaultSurface().get());
		ASSERT_FALSE(onWindow.empty()) << c.what;
		EXPECT_EQ(onWindow[0].image, chain.root->surface) << c.what;
		// Skips the first call, which is the form itself, and looks for the leaf among whatever
		// was drawn on top.
		auto drawsOnWindow = [&](const std::shared_ptr<Image> &image) {
			return std::any_of(onWindow.begin() + 1, onWindow.end(), [&](const auto &call) { return call.image == image; });
		};
		const bool fromSurface = drawsOnWindow(changing->surface);
		const bool straight = drawsOnWindow(ui().getFont("smallset")->getString("three"));
		EXPECT_EQ(onWindow.size() == 1, c.drawn == IntoItsContainer) << c.what;
		EXPECT_EQ(fromSurface, c.drawn == OverTheFormFromItsSurface) << c.what;
		EXPECT_EQ(straight, c.drawn == OverTheFormStraight) << c.what;
		// A pass into the leaf's surface happens in both outcomes that draw from it, whether the
		// container or the window then uses it.
		EXPECT_EQ(std::find(r.boundSurfaces.begin(), r.boundSurfaces.end(), changing->surface.get()) !=
		              r.boundSurfaces.end(),
		          c.drawn != OverTheFormStraight)
		    << c.what;
	}
}

// A leaf drawn over its form goes back into its container within the frame in which that stops
// giving the same pixels.
TEST_F(ControlTest, ALeafDrawnOverTheFormGoesBackWhenItNoLongerMay)
{
	struct Case
	{
		const char *what;
		std::function<void(OpaqueChain &)> change;
	} cases[] = {
	    {"a sibling moved over it", [](OpaqueChain &c) {
		     auto over = c.panel->createChild<Control>();
		     // Starts at y 60, clear of the label, and is drawn there once so that it has a
		     // surface of its own. The move to the corner is then a plain write to Location
		     // without setDirty, so the frame has to find the new overlap without a mark from this
		     // test.
		     over->Location = {0, 60};
		     over->Size = {10, 10};
		     c.root->update();
		     c.root->render();
		     over->Location = {0, 0};
	     }},
	    {"its panel outlined", [](OpaqueChain &c) {
		     c.panel->showBounds = true;
		     c.panel->setDirty();
	     }},
	    {"its panel made see-through", [](OpaqueChain &c) {
		     c.panel->BackgroundColour.a = 10;
		     c.panel->setDirty();
	     }},
	    {"its form disabled", [](OpaqueChain &c) { c.root->Enabled = false; }},
	    {"its panel moved into another form", [](OpaqueChain &c) {
		     // The loop renders chain.root, so it is pointed at the new form; otherwise the frame
		     // would be drawn for a form that no longer holds the panel.
		     auto other = makeRoot({300, 200});
		     other->BackgroundColour = Colour(1, 2, 3, 255);
		     c.panel->setParent(other);
		     c.root = other;
	     }},
	    {"its form made a subform", [](OpaqueChain &c) {
		     auto outer = makeRoot({400, 300});
		     // The old form is now a child like any other, and the outer form is what gets
		     // rendered.
		     c.root->setParent(outer);
		     c.root = outer;
	     }},
	};
	for (const auto &c : cases)
	{
		auto &r = record();
		auto chain = opaqueChain();
		// Three frames set the scene: the first fills the caches, the second takes the label out
		// of the panel, and the third changes it again. The assertion then proves that the panel
		// was not touched, without which a return to it would mean nothing.
		chain.root->render();
		chain.label->setText("two");
		chain.root->render();
		r.reset();
		chain.label->setText("three");
		chain.root->render();
		ASSERT_TRUE(r.callsInto(chain.panel->surface.get()).empty()) << c.what << ": drawn over the form";
		c.change(chain);
		chain.root->update();
		// Comes after the change, because the moved sibling's case renders a frame of its own
		// while it is set up.
		r.reset();
		chain.root->render();
		const auto intoPanel = r.callsInto(chain.panel->surface.get());
		// Looks for the label among the panel's calls instead of counting them, since the panel
		// may draw other children too, such as the moved sibling.
		EXPECT_TRUE(std::any_of(intoPanel.begin(), intoPanel.end(),
		                        [&](const auto &call) { return call.image == chain.label->surface; }))
		    << c.what;
		// Had the label stayed on the window as well, it would be drawn twice, and its
		// half-transparent edges would come out stronger.
		size_t onWindow = 0;
		for (const auto &call : r.callsInto(r.getDefaultSurface().get()))
			onWindow += call.image == chain.label->surface;
		EXPECT_EQ(onWindow, 0u) << c.what;
	}
}

// What makes a container draw its whole surface again, and what makes it draw nothing.
TEST_F(ControlTest, ContainersRedrawWholeForTheirOwnChangesAndNothingForHiddenOnes)
{
	// A Clear of the panel's surface stands for a whole redraw, as a partial one paints the
	// background over the changed area without clearing. For the root, any call into its surface
	// counts as drawn.
	struct Case
	{
		const char *what;
		std::function<void(Control &panel, Label &label, Control &hidden)> change;
		bool panelWhole;
		bool rootDrawn;
	} cases[] = {
	    {"a label's text", [](Control &, Label &l, Control &) { l.setText("two"); }, false, true},
	    {"a see-through panel", [](Control &p, Label &l, Control &) {
		     // A half-transparent background painted over the old pixels would blend with them and
		     // leave the old text showing through, so the panel has to start from a cleared
		     // surface.
		     p.BackgroundColour.a = 128;
		     l.setText("two");
	     }, true, true},
	    {"the panel's own mark", [](Control &p, Label &, Control &) { p.setDirty(); }, true, true},
	    {"a colour set without a mark, shown by the next change", [](Control &p, Label &l, Control &) {
		     // Writing the colour marks nothing. The label's change brings the frame down to the
		     // panel, which must then notice that its background differs and redraw more than the
		     // label's area.
		     p.BackgroundColour = Colour(1, 2, 3, 255);
		     l.setText("two");
	     }, true, true},
	    {"a mark by hand", [](Control &p, Label &, Control &) {
		     // Unlike setDirty, writing the field does not pass the mark up to the parent, so the
		     // parent is marked here too for the frame to reach the panel.
		     p.Dirty = true;
		     p.getParent()->Dirty = true;
	     }, true, true},
	    {"a label in a hidden panel", [](Control &, Label &, Control &h) {
		     std::static_pointer_cast<Label>(h.Controls[0])->setText("two");
	     }, false, false},
	};
	for (const auto &c : cases)
	{
		auto &r = record();
		auto [root, panel, label, changing] = opaqueChain();
		auto hidden = child(root, "HIDDEN", {200, 0}, {50, 50});
		hidden->createChild<Label>("one", ui().getFont("smallset"))->Size = {40, 12};
		// Hidden before the first frame, so this panel has not been drawn when its label changes.
		hidden->setVisible(false);
		root->render();
		r.reset();
		c.change(*panel, *label, *hidden);
		root->render();
		const auto panelClears = r.callsInto(panel->surface.get(), Kind::Clear).size();
		EXPECT_EQ(panelClears, c.panelWhole ? 1u : 0u) << c.what;
		EXPECT_EQ(!r.callsInto(root->surface.get()).empty(), c.rootDrawn) << c.what;
		// Holds for the hidden label too: a mark left standing on the root would make every later
		// frame look changed.
		EXPECT_FALSE(root->Dirty) << c.what;
	}
}

// A container brings every child's surface up to date before it draws any of them, in the
// children's order: a GL driver then finishes the children's drawing together, not once a child.
TEST_F(ControlTest, AContainerDrawsItsChildrenAfterAllTheirSurfacesAreUpToDate)
{
	auto &r = record();
	auto root = makeRoot();
	auto panel = child(root, "PANEL", {0, 0}, {150, 50});
	auto one = panel->createChild<Label>("one", ui().getFont("smallset"));
	one->Size = {50, 12};
	auto two = panel->createChild<Label>("two", ui().getFont("smallset"));
	two->Location = {60, 0};
	two->Size = {50, 12};
	auto plain = child(panel, "PLAIN", {0, 20}, {10, 10});
	root->render();
	// Where each leaf's surface was last drawn into and where the panel first drew a child.
	std::vector<Surface *> leaves{one->surface.get(), two->surface.get(), plain->surface.get()};
	// The first value is an index past the last call, so any draw into the panel lowers it. If the
	// panel drew no child at all, the comparison of indices would still pass, and the check of
	// drawnIntoPanel against the leaves catches that.
	size_t lastIntoLeaf = 0, firstChildDrawn = r.calls.size();
	std::vector<Surface *> drawnIntoPanel;
	for (size_t i = 0; i < r.calls.size(); i++)
	{
		const auto &call = r.calls[i];
		if (std::find(leaves.begin(), leaves.end(), call.target) != leaves.end())
			lastIntoLeaf = i;
		if (call.target == panel->surface.get() && call.kind == Kind::Draw)
		{
			firstChildDrawn = std::min(firstChildDrawn, i);
			drawnIntoPanel.push_back(static_cast<Surface *>(call.image.get()));
		}
	}
	EXPECT_LT(lastIntoLeaf, firstChildDrawn) << "a child drawn into the panel before its siblings' surfaces were done";
	EXPECT_EQ(drawnIntoPanel, leaves);
}

// An enabled control's surface goes into its parent by a plain Draw; a disabled one goes by
// DrawTinted with white at alpha 128. A control with a zero width or height gets no surface at
// all, so code that reads surface must expect null.
TEST_F(ControlTest, DisabledControlsDrawHalfTransparentAndEmptyOnesNotAtAll)
{
	auto &r = record();
	auto root = makeRoot();
	auto c = child(root, "C", {3, 4}, {10, 10});
	auto empty = child(root, "EMPTY", {0, 0}, {0, 20});
	c->Enabled = false;
	root->render();
	auto tinted = r.callsInto(root->surface.get(), Kind::DrawTinted);
	ASSERT_EQ(tinted.size(), 1u);
	EXPECT_EQ(tinted[0].colour, Colour(255, 255, 255, 128));
	EXPECT_EQ(tinted[0].position, (Vec2<float>{3, 4}));
	EXPECT_EQ(empty->surface, nullptr);
	// Still redrawn when dirty.
	r.reset();
	c->setDirty();
	root->render();
	EXPECT_NE(std::find(r.boundSurfaces.begin(), r.boundSurfaces.end(), c->surface.get()), r.boundSurfaces.end());
}

// The outline runs along the control's full size, 30 by 20. A control with its own palette sets it
// for its drawing and then puts the earlier one back, or whatever is drawn next would use the
// wrong colours.
TEST_F(ControlTest, ShowBoundsOutlinesInRedAndPaletteIsRestored)
{
	auto &r = record();
	auto root = makeRoot({30, 20});
	root->showBounds = true;
	auto palette = std::make_shared<Palette>(4);
	auto before = std::make_shared<Palette>(2);
	r.setPalette(before);
	root->palette = palette;
	root->render();
	auto rects = r.callsInto(root->surface.get(), Kind::Rect);
	ASSERT_EQ(rects.size(), 1u);
	EXPECT_EQ(rects[0].colour, Colour(255, 0, 0, 255));
	EXPECT_EQ(rects[0].size, (Vec2<float>{30, 20}));
	EXPECT_EQ(r.getPalette(), before);
	// setVisible with the same value marks nothing.
	root->Dirty = false;
	root->setVisible(true);
	EXPECT_FALSE(root->Dirty);
}

// The copy is enabled although its source is not, and it has neither the source's data nor its
// callbacks. Children are copied too, except those with canCopy off, so one of the two arrives.
TEST_F(ControlTest, CopiesTakeSettingsButNotCallbacksDataOrUncopyableChildren)
{
	auto root = makeRoot();
	root->ToolTipText = "tip";
	root->ToolTipBackground = Colour(1, 2, 3, 4);
	root->SelectionSize = {7, 8};
	root->showBounds = true;
	root->Enabled = false;
	root->setData(std::make_shared<int>(5));
	bool called = false;
	root->addCallback(FormEventType::MouseClick, [&](FormsEvent *) { called = true; });
	auto kept = child(root, "KEPT", {1, 2}, {3, 4});
	child(root, "DROPPED", {}, {1, 1})->canCopy = false;
	auto copy = root->copyTo(nullptr);
	ASSERT_TRUE(std::dynamic_pointer_cast<Form>(copy));
	EXPECT_EQ(copy->Name, "ROOT");
	EXPECT_EQ(copy->SelectionSize, root->SelectionSize);
	EXPECT_EQ(copy->ToolTipText, "tip");
	EXPECT_EQ(copy->ToolTipBackground, root->ToolTipBackground);
	EXPECT_TRUE(copy->showBounds);
	EXPECT_TRUE(copy->Enabled);
	EXPECT_EQ(copy->getData<int>(), nullptr);
	ASSERT_EQ(copy->Controls.size(), 1u);
	EXPECT_EQ(copy->Controls[0]->Location, kept->Location);
	// The source keeps a weak link to its latest copy, which can be locked here because the copied
	// parent still owns the child.
	EXPECT_EQ(kept->lastCopiedTo.lock(), copy->Controls[0]);
	// click() does nothing on a disabled control, so this check has meaning because the copy came
	// out enabled.
	copy->click();
	EXPECT_FALSE(called);
	EXPECT_EQ(*root->getData<int>(), 5);
}

// The button covers 10 to 30 on both axes, so the move to (50, 50) leaves it and (16, 16) enters
// it again. Leaving forgets the press, and the release then raises MouseUp without a MouseClick.
TEST_F(ControlTest, PressLeaveEnterReleaseGivesNoClick)
{
	auto root = makeRoot();
	auto button = child(root, "B", {10, 10}, {20, 20});
	root->resolveLocation();
	EventJournal journal;
	journal.watch(button);
	deliver(root, mouse(EventType::MouseDown, 15, 15));
	deliver(root, mouse(EventType::MouseMove, 50, 50));
	deliver(root, mouse(EventType::MouseMove, 16, 16));
	deliver(root, mouse(EventType::MouseUp, 16, 16));
	EXPECT_EQ(journal.types(), (std::vector<FormEventType>{FormEventType::MouseDown, FormEventType::MouseLeave,
	                                                        FormEventType::MouseEnter, FormEventType::MouseMove,
	                                                        FormEventType::MouseUp}));
	journal.clear();
	// Pressed outside, moved in, released inside: no click either.
	deliver(root, mouse(EventType::MouseDown, 90, 90));
	deliver(root, mouse(EventType::MouseMove, 80, 80));
	deliver(root, mouse(EventType::MouseMove, 12, 12));
	deliver(root, mouse(EventType::MouseUp, 12, 12));
	EXPECT_EQ(journal.count(FormEventType::MouseClick), 0u);
	journal.clear();
	// The counterpart: press and release with no leaving in between give the click, raised after
	// MouseUp.
	clickAt(root, 12, 12);
	EXPECT_EQ(journal.types(), (std::vector<FormEventType>{FormEventType::MouseDown, FormEventType::MouseUp,
	                                                        FormEventType::MouseClick}));
}

// The button stands at 5 + 10 = 15 on both axes of the window, so a press at (18, 19) is reported
// as (3, 4) inside it. The button's event is queued ahead of the form's.
TEST_F(ControlTest, FormEventsCarryPositionsRelativeToTheirControlAndReachTheQueue)
{
	auto root = makeRoot();
	root->Location = {5, 5};
	auto button = child(root, "B", {10, 10}, {20, 20});
	root->resolveLocation();
	auto e = mouse(EventType::MouseDown, 18, 19);
	root->eventOccured(e.get());
	auto queued = takeQueued();
	// The form under the button raises its own press too.
	ASSERT_EQ(queued.size(), 2u);
	auto &data = static_cast<FormsEvent *>(queued[0].get())->forms();
	EXPECT_EQ(data.RaisedBy, button);
	EXPECT_EQ(data.EventFlag, FormEventType::MouseDown);
	EXPECT_EQ(data.MouseInfo.x, 3);
	EXPECT_EQ(data.MouseInfo.y, 4);
}

// The point (20, 20) lies in both controls, and UPPER is on top as the later child. The move gives
// it an enter and a move and LOWER nothing. A press goes on to LOWER until UPPER is made clickable
// and keeps it.
TEST_F(ControlTest, TopmostSiblingTakesMovesButPressesFallThroughUnlessClickable)
{
	auto root = makeRoot();
	auto lower = child(root, "LOWER", {0, 0}, {50, 50});
	auto upper = child(root, "UPPER", {10, 10}, {50, 50});
	root->resolveLocation();
	EventJournal journal;
	journal.watch(lower);
	journal.watch(upper);
	deliver(root, mouse(EventType::MouseMove, 20, 20));
	EXPECT_TRUE(journal.types("LOWER").empty());
	EXPECT_EQ(journal.types("UPPER").size(), 2u);
	journal.clear();
	deliver(root, mouse(EventType::MouseDown, 20, 20));
	EXPECT_EQ(journal.types("LOWER"), std::vector<FormEventType>{FormEventType::MouseDown});
	journal.clear();
	upper->isClickable = true;
	deliver(root, mouse(EventType::MouseDown, 20, 20));
	EXPECT_TRUE(journal.types("LOWER").empty());
	// A wheel turn counts as a move: the first one over a control enters it.
	auto other = makeRoot();
	auto fresh = child(other, "FRESH", {0, 0}, {50, 50});
	other->resolveLocation();
	journal.watch(fresh);
	deliver(other, mouse(EventType::MouseScroll, 5, 5, 1));
	EXPECT_EQ(journal.types("FRESH"),
	          (std::vector<FormEventType>{FormEventType::MouseEnter, FormEventType::MouseMove}));
}

// The finger events are turned into the same form events as a mouse press and release at that
// point, including the click, so controls need no handling of their own for touch.
TEST_F(ControlTest, FingersActLikeTheLeftButton)
{
	auto root = makeRoot();
	auto button = child(root, "B", {0, 0}, {20, 20});
	root->resolveLocation();
	EventJournal journal;
	journal.watch(button);
	for (auto type : {EventType::FingerDown, EventType::FingerUp})
	{
		auto e = std::make_unique<FingerEvent>(type);
		e->finger().x = 5;
		e->finger().y = 5;
		deliver(root, std::move(e));
	}
	EXPECT_EQ(journal.types(), (std::vector<FormEventType>{FormEventType::MouseDown, FormEventType::MouseUp,
	                                                        FormEventType::MouseClick}));
}

// Callbacks run inside click(), in the order they were added, before the queued event is taken. A
// disabled control refuses the click and queues nothing.
TEST_F(ControlTest, ClickAndCallbacks)
{
	auto root = makeRoot();
	auto c = child(root, "C", {0, 0}, {5, 5});
	std::vector<int> order;
	c->addCallback(FormEventType::MouseClick, [&](FormsEvent *) { order.push_back(1); });
	c->addCallback(FormEventType::MouseClick, [&](FormsEvent *) { order.push_back(2); });
	EXPECT_TRUE(c->click());
	EXPECT_EQ(order, (std::vector<int>{1, 2}));
	EXPECT_EQ(typesOf(takeFormEvents()), std::vector<FormEventType>{FormEventType::MouseClick});
	c->Enabled = false;
	EXPECT_FALSE(c->click());
	EXPECT_TRUE(takeQueued().empty());
	// Unknown types raise nothing.
	c->pushFormEvent(FormEventType::ToolTipDisplay, nullptr);
	EXPECT_TRUE(logged("Unexpected event type 12"));
	EXPECT_TRUE(takeQueued().empty());
}

// The control has not been given the focus, so the key leaves no entry in its journal.
TEST_F(ControlTest, KeysReachOnlyFocusedControls)
{
	auto root = makeRoot();
	auto c = child(root, "C", {0, 0}, {5, 5});
	EventJournal journal;
	journal.watch(c);
	deliver(root, key(SDLK_a));
	EXPECT_TRUE(journal.entries.empty());
}

TEST_F(ControlTest, DispatchSurvivesCallbacksThatClearTheTree)
{
	auto root = makeRoot();
	auto a = child(root, "A", {0, 0}, {50, 50});
	auto b = child(root, "B", {0, 0}, {50, 50});
	// An unclickable top child lets the press fall through, so the dispatch goes on towards A
	// after the callback has already removed it.
	b->isClickable = false;
	// The top child's callback empties the whole tree while the event is being offered.
	b->addCallback(FormEventType::MouseDown, [&](FormsEvent *) {
		// The owner links are cut before the list is emptied, and the test's own handle to A is
		// dropped as well. Nothing in the tree or the test then keeps A alive, so the dispatch has
		// to cope with its children vanishing midway.
		for (auto &c : root->Controls)
			c->owningControl.reset();
		root->Controls.clear();
		a.reset();
	});
	root->resolveLocation();
	deliver(root, mouse(EventType::MouseDown, 5, 5));
	EXPECT_TRUE(root->Controls.empty());
	// A child marked for removal is dropped after it was offered the event.
	auto c = child(root, "C", {0, 0}, {5, 5});
	// The event lies well outside this child, which shows that the removal does not depend on the
	// child being hit.
	c->pendingRemoval = true;
	deliver(root, mouse(EventType::MouseMove, 100, 100));
	EXPECT_TRUE(root->Controls.empty());
}

// The image is 6 pixels wider than the longer line, "Abc", and 6 taller than two lines of text.
// Three frames are drawn: black, then white one pixel further in, then a transparent one.
TEST_F(ControlTest, TooltipIsSizedByItsLinesAndBordersAndKeptOnScreen)
{
	auto &r = record();
	auto root = makeRoot({640, 480});
	auto c = child(root, "C", {0, 0}, {100, 100});
	c->ToolTipText = "Ab\nAbc";
	root->resolveLocation();
	auto e = std::make_unique<FormsEvent>();
	e->forms().RaisedBy = c;
	e->forms().EventFlag = FormEventType::ToolTipDisplay;
	e->forms().MouseInfo.x = 5;
	e->forms().MouseInfo.y = 60;
	c->eventOccured(e.get());
	EXPECT_TRUE(e->handled);
	const int widest = fixture().textWidth(U"Abc");
	ASSERT_TRUE(fw().p->tooltipImage);
	EXPECT_EQ(fw().p->tooltipImage->size, (Vec2<unsigned>(widest + 6, 2 * fixture().fontHeight + 6)));
	// With the pointer at x 5 the tooltip is held at the left edge of the screen, while vertically
	// it starts 26 above the pointer, at 34.
	EXPECT_EQ(fw().p->tooltipPosition.x, 0);
	EXPECT_EQ(fw().p->tooltipPosition.y, 60 - 26);
	auto frames = r.callsInto(static_cast<Surface *>(fw().p->tooltipImage.get()), Kind::Rect);
	ASSERT_EQ(frames.size(), 3u);
	EXPECT_EQ(frames[0].colour, Colour(0, 0, 0, 255));
	EXPECT_EQ(frames[1].colour, Colour(255, 255, 255, 255));
	EXPECT_EQ(frames[1].position, (Vec2<float>{1, 1}));
	EXPECT_EQ(frames[2].colour, Colour(0, 0, 0, 0));
	// Near the right edge it ends exactly at the edge.
	c->Location = {600, 0};
	// MouseInfo is relative to the control, so the new location has to be resolved first. The
	// pointer is then at 600 + 39 = 639, and the tooltip is shifted left until it ends at 640.
	root->resolveLocation();
	e->forms().MouseInfo.x = 39;
	c->eventOccured(e.get());
	EXPECT_EQ(fw().p->tooltipPosition.x + static_cast<int>(fw().p->tooltipImage->size.x), 640);
	fw().stopTooltipTimer();
}

// Goes through both stages by hand: the mouse move queues form events, and feeding the last of
// them back to the form arms the timer with a prepared tooltip event.
TEST_F(ControlTest, MovesOverATooltipControlArmTheTimer)
{
	auto root = makeRoot();
	auto c = child(root, "C", {0, 0}, {50, 50});
	c->ToolTipText = "tip";
	root->resolveLocation();
	root->eventOccured(mouse(EventType::MouseMove, 5, 5).get());
	auto queued = takeQueued();
	ASSERT_FALSE(queued.empty());
	// Cleared so that the check below proves it was the second pass that handled the event.
	queued.back()->handled = false;
	root->eventOccured(queued.back().get());
	EXPECT_TRUE(queued.back()->handled);
	{
		// The prepared event is guarded by this mutex, so it is read under the lock. The block
		// gives the lock up before the timer is stopped.
		std::lock_guard<std::mutex> lock(fw().p->tooltipMutex);
		ASSERT_TRUE(fw().p->tooltipEvent);
		EXPECT_EQ(static_cast<FormsEvent *>(fw().p->tooltipEvent.get())->forms().EventFlag,
		          FormEventType::ToolTipDisplay);
	}
	fw().stopTooltipTimer();
}

} // namespace Vantorel
