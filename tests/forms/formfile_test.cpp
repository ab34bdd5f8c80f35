// Form files: the generic settings, the element table, subforms, the colour table and the UI caches.
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/multilistbox.h"
#include "forms/radiobutton.h"
#include "forms/scrollbar.h"
#include "forms/textbutton.h"
#include "forms_test_env.h"
#include "framework/font.h"
#include "support/form_fixtures.h"

namespace Vantorel
{

using namespace TestSupport;

// Fixture for tests that write a form file as text, have the UI load it, and check the resulting
// controls and the log. Faults in a file mostly show up as a log message next to a default value
// or a left-out control, so many tests check both.
class FormFileTest : public FormsTest
{
  protected:
	// Writes a form with this style content under a fresh id and loads a copy of it.
	std::shared_ptr<Form> load(const std::string &style)
	{
		// The UI caches forms by id, so a repeated id would give back the form of an earlier call
		// instead of reading the new text.
		const std::string id = "test" + std::to_string(counter++);
		env->writeForm(id, formDocument(id, style));
		return ui().getForm(id);
	}
	// Static because the test framework makes a new fixture object for each test; an ordinary
	// member would start at 0 again and the ids would repeat.
	static inline int counter = 0;
};

TEST_F(FormFileTest, ReadsTheGenericSettings)
{
	// The values are picked for their conversions. Red 300 does not fit a byte and wraps to 300 -
	// 256 = 44, 0x14 is read as hexadecimal 20, and 50% of the form's 640 is 320. The short colour
	// #00f gives full blue, and colour names ignore case. A border without an alpha is opaque, and
	// one without a width is 1 wide.
	auto form = load(R"(<size width="640" height="480"/>
<control id="A" visible="n" border="1" isclickable="yes">
  <backcolour r="300" g="2" b="3"/>
  <position x="10" y="0x14"/><size width="50%" height="20"/>
  <tooltip font="smallset" text="hint" background="#00f"><border colour="red" width="2"/><border colour="Navy" alpha="7"/></tooltip>
</control>)");
	ASSERT_TRUE(form);
	auto a = form->findControl("A");
	ASSERT_TRUE(a);
	EXPECT_FALSE(a->Visible);
	EXPECT_TRUE(a->showBounds);
	EXPECT_TRUE(a->isClickable);
	EXPECT_EQ(a->BackgroundColour, Colour(44, 2, 3, 255));
	EXPECT_EQ(a->Location, (Vec2<int>{10, 20}));
	EXPECT_EQ(a->Size, (Vec2<int>{320, 20}));
	EXPECT_EQ(a->ToolTipText, "hint");
	EXPECT_EQ(a->ToolTipBackground, Colour(0, 0, 255, 255));
	ASSERT_EQ(a->ToolTipBorders.size(), 2u);
	EXPECT_EQ(a->ToolTipBorders[0], (std::pair<int, Colour>{2, Colour(255, 0, 0, 255)}));
	EXPECT_EQ(a->ToolTipBorders[1], (std::pair<int, Colour>{1, Colour(0, 0, 128, 7)}));
}

TEST_F(FormFileTest, SizesAndSpecialPositions)
{
	// Percentages and words are worked out against the parent P, which is 321 by 100. Centred, 160
	// - 50 = 110; at the bottom, 100 - 11 = 89; on the right, 321 - 21 = 300. The position can
	// only be settled once the size is known, although the file may give the size later.
	struct Case
	{
		std::string style;
		Vec2<int> location;
		Vec2<int> size;
	} cases[] = {
	    // Half of 321 is 160; 0% is 0.
	    {R"(<size width="50%" height="0%"/>)", {0, 0}, {160, 0}},
	    // Centred with the size given after the position.
	    {R"(<position x="centre" y="bottom"/><size width="101" height="11"/>)", {160 - 50, 100 - 11}, {101, 11}},
	    {R"(<position x="right" y="top"/><size width="21" height="5"/>)", {300, 0}, {21, 5}},
	    // Digits then letters count as the number; letters alone leave the value.
	    {R"(<position x="12abc" y="wobble"/><size width="3" height="3"/>)", {12, 0}, {3, 3}},
	    // Sizes are never negative and never enormous.
	    {R"(<size width="-40" height="99999999"/>)", {0, 0}, {0, Control::MaxFormSize}},
	    {R"(<size width="1e30%" height="-50%"/>)", {0, 0}, {Control::MaxFormSize, 0}},
	};
	for (const auto &c : cases)
	{
		// The form itself stands at x 110, yet the expected locations do not include that: a
		// control's Location is relative to its parent.
		auto form = load(R"(<size width="321" height="100"/><position x="110" y="0"/>
<control id="P"><size width="321" height="100"/><control id="C">)" +
		                 c.style + "</control></control>");
		ASSERT_TRUE(form) << c.style;
		auto control = form->findControl("C");
		ASSERT_TRUE(control);
		EXPECT_EQ(control->Size, c.size) << c.style;
		EXPECT_EQ(control->Location, c.location) << c.style;
	}
}

TEST_F(FormFileTest, UnsupportedSizesWarnAndItemHeightsComeFromTheList)
{
	// Height "item" is taken from the list box a control sits in, here 20. It has no meaning for a
	// width, nor for a control outside a list box; both are logged and the form still loads.
	auto form = load(R"(<size width="200" height="200"/>
<control id="W"><size width="item" height="7"/></control>
<control id="H"><size width="5" height="item"/></control>
<listbox id="L"><size width="100" height="100"/><item size="20"/><control id="ROW"><size width="10" height="item"/></control></listbox>)");
	ASSERT_TRUE(form);
	EXPECT_TRUE(logged("Control \"W\" has not supported size x value \"item\""));
	EXPECT_TRUE(logged("Control \"H\" with \"item\" size.y does not have ListBox parent "));
	EXPECT_EQ(form->findControl("ROW")->Size.y, 20);
}

TEST_F(FormFileTest, NonFinitePercentagesAreRefused)
{
	// Each side is judged on its own: M loses its width but still gets 10% of 200 = 20 as its
	// height. The refusal is for values that are not finite numbers; a huge finite percentage is
	// cut to the largest size instead.
	auto form = load(R"(<size width="200" height="200"/>
<control id="N"><size width="nan%" height="inf%"/></control>
<control id="M"><size width="-inf%" height="10%"/></control>)");
	ASSERT_TRUE(form);
	EXPECT_EQ(form->findControl("N")->Size, (Vec2<int>{0, 0}));
	EXPECT_TRUE(logged("Control \"N\" has not supported size x value \"nan%\""));
	EXPECT_TRUE(logged("Control \"N\" has not supported size y value \"inf%\""));
	EXPECT_EQ(form->findControl("M")->Size, (Vec2<int>{0, 20}));
	EXPECT_TRUE(logged("Control \"M\" has not supported size x value \"-inf%\""));
}

TEST_F(FormFileTest, TooltipBordersFromTheFileAreBounded)
{
	std::string borders;
	for (int i = 0; i < 20; i++)
		borders += R"(<border colour="red" width="99999"/>)";
	auto form = load(R"(<control id="C"><tooltip font="smallset" text="hint">)" + borders + "</tooltip></control>");
	ASSERT_TRUE(form);
	const auto &read = form->findControl("C")->ToolTipBorders;
	// Of the 20 borders the first ones up to the limit are kept, each with its width cut down. The
	// message below spells the limit out as 8, so a change of the constant needs a change of that
	// text as well.
	EXPECT_EQ(read.size(), Control::MaxToolTipBorders);
	for (const auto &[width, colour] : read)
		EXPECT_EQ(width, Control::MaxToolTipBorderWidth);
	EXPECT_TRUE(logged("Tooltip of control \"C\" has more than 8 borders - the rest are ignored"));
}

// Both list kinds read their orientations from the element's text, then its "list" and
// "scroll" attributes; labels read their alignments from attributes. Only the exact words
// count: any other text keeps what was there.
TEST_F(FormFileTest, ListOrientationsAndLabelAlignmentsReadOnlyTheirOwnWords)
{
	struct Case
	{
		const char *orientation;
		Orientation list;
		Orientation scroll;
	};
	// The element's text sets both directions, and an attribute then replaces its own one:
	// "vertical" with list="horizontal" gives a horizontal list that scrolls vertically. In the
	// last case neither the capitals nor "sideways" match, so both stay at the vertical default.
	const Case cases[] = {
	    {R"(<orientation>horizontal</orientation>)", Orientation::Horizontal, Orientation::Horizontal},
	    {R"(<orientation list="horizontal">vertical</orientation>)", Orientation::Horizontal, Orientation::Vertical},
	    {R"(<orientation scroll="horizontal"/>)", Orientation::Vertical, Orientation::Horizontal},
	    {R"(<orientation list="Horizontal" scroll="sideways">HORIZONTAL</orientation>)", Orientation::Vertical,
	     Orientation::Vertical},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.orientation);
		auto form = load(std::string(R"(<size width="200" height="200"/><listbox id="L"><size width="50" height="50"/>)") +
		                 c.orientation + R"(</listbox><multilistbox id="M"><size width="50" height="50"/>)" +
		                 c.orientation + "</multilistbox>");
		ASSERT_TRUE(form);
		auto list = form->findControlTyped<ListBox>("L");
		auto multi = form->findControlTyped<MultilistBox>("M");
		ASSERT_TRUE(list && multi);
		EXPECT_EQ(list->ListOrientation, c.list);
		EXPECT_EQ(list->ScrollOrientation, c.scroll);
		EXPECT_EQ(multi->ListOrientation, c.list);
		EXPECT_EQ(multi->ScrollOrientation, c.scroll);
	}

	// Label B has the two words swapped. Each is valid for the other direction only, so both are
	// ignored and the label stays at the left and top.
	auto form = load(R"(<size width="200" height="200"/>
<label id="A" text="x"><size width="50" height="10"/><alignment horizontal="right" vertical="bottom"/></label>
<label id="B" text="x"><size width="50" height="10"/><alignment horizontal="top" vertical="left"/></label>
<label id="C" text="x"><size width="50" height="10"/><alignment horizontal="centre" vertical="centre"/></label>)");
	ASSERT_TRUE(form);
	auto a = form->findControlTyped<Label>("A");
	auto b = form->findControlTyped<Label>("B");
	auto c = form->findControlTyped<Label>("C");
	ASSERT_TRUE(a && b && c);
	EXPECT_EQ(a->TextHAlign, HorizontalAlignment::Right);
	EXPECT_EQ(a->TextVAlign, VerticalAlignment::Bottom);
	EXPECT_EQ(b->TextHAlign, HorizontalAlignment::Left) << "a vertical word is no horizontal alignment";
	EXPECT_EQ(b->TextVAlign, VerticalAlignment::Top);
	EXPECT_EQ(c->TextHAlign, HorizontalAlignment::Centre);
	EXPECT_EQ(c->TextVAlign, VerticalAlignment::Centre);
}

TEST_F(FormFileTest, EveryElementMakesItsControlAndLinksScrollBars)
{
	env->writeForm("everything", everyControlForm());
	auto form = ui().getForm("everything");
	ASSERT_TRUE(form);
	EXPECT_EQ(form->Name, "everything");
	EXPECT_TRUE(form->findControlTyped<Graphic>("FIT"));
	EXPECT_TRUE(form->findControlTyped<GraphicButton>("GBUTTON"));
	EXPECT_TRUE(form->findControlTyped<TextButton>("TBUTTON"));
	auto list = form->findControlTyped<ListBox>("LIST");
	ASSERT_TRUE(list);
	// Compares pointers: the list must hold the very bar that is found under its name in the same
	// form, not another one like it.
	EXPECT_EQ(list->getScroller(), form->findControlTyped<ScrollBar>("SCROLL"));
	EXPECT_EQ(list->ItemSize, 20);
	EXPECT_EQ(list->ItemSpacing, 2);
	auto label = form->findControlTyped<Label>("LABEL");
	ASSERT_TRUE(label);
	EXPECT_EQ(label->getText(), "Hello World");
	EXPECT_EQ(label->TextHAlign, HorizontalAlignment::Centre);
	EXPECT_EQ(form->findControlTyped<Label>("TINTED")->Tint, Colour(255, 0, 0, 255));
	auto r1 = form->findControlTyped<RadioButton>("RADIO1");
	auto r2 = form->findControlTyped<RadioButton>("RADIO2");
	ASSERT_TRUE(r1 && r2);
	// Two buttons with the same group id under one parent have to share one group object, or
	// checking one would not uncheck the other.
	EXPECT_EQ(r1->getGroup(), r2->getGroup());
	EXPECT_EQ(r1->getGroup()->radioList.size(), 2u);
}

TEST_F(FormFileTest, RadioGroupsBelongToTheirParentAndNeedAnId)
{
	// Both groups are called "G" but sit under different parents, so they are separate and do not
	// uncheck each other. A radio button without a group id is still made; it is logged and has no
	// group.
	auto form = load(R"(<size width="100" height="100"/>
<control id="A"><size width="50" height="50"/><radiobutton id="R1" groupid="G"/></control>
<control id="B"><size width="50" height="50"/><radiobutton id="R2" groupid="G"/></control>
<radiobutton id="LONE"/>)");
	ASSERT_TRUE(form);
	auto r1 = form->findControlTyped<RadioButton>("R1");
	auto r2 = form->findControlTyped<RadioButton>("R2");
	EXPECT_NE(r1->getGroup(), r2->getGroup());
	EXPECT_TRUE(logged("Radiobutton \"LONE\" has no group"));
	EXPECT_EQ(form->findControlTyped<RadioButton>("LONE")->getGroup(), nullptr);
}

TEST_F(FormFileTest, ScrollBarLinksNeedTheBarFirst)
{
	// Links are looked up while the elements are read, in file order. EARLY names a bar that does
	// not exist yet, so its link stays empty and is not filled in later; LATE comes after the bar
	// and finds it.
	auto form = load(R"(<size width="100" height="100"/>
<graphicbutton id="EARLY" scrollnext="BAR"/>
<scroll id="BAR"><size width="10" height="50"/></scroll>
<graphicbutton id="LATE" scrollprev="BAR" scrollnext="BAR"/>)");
	ASSERT_TRUE(form);
	EXPECT_EQ(form->findControlTyped<GraphicButton>("EARLY")->ScrollBarNext, nullptr);
	EXPECT_TRUE(logged("Failed to find control \"BAR\""));
	auto late = form->findControlTyped<GraphicButton>("LATE");
	EXPECT_EQ(late->ScrollBarPrev, form->findControlTyped<ScrollBar>("BAR"));
}

TEST_F(FormFileTest, SubformsArePlacedByTheirElementAndMayNotIncludeThemselves)
{
	env->writeForm("inner", formDocument("inner", R"(<size width="30" height="30"/><control id="INSIDE"/>)"));
	// The subform's element overrides the size in the inner file, 40 by 41 instead of 30 by 30.
	// Controls written inside the element itself are not read, since the content comes from the
	// file named by src.
	auto form = load(R"(<size width="200" height="200"/>
<subform id="SUB" src="inner"><position x="7" y="8"/><size width="40" height="41"/><control id="IGNORED"/></subform>)");
	ASSERT_TRUE(form);
	auto sub = form->findControlTyped<Form>("SUB");
	ASSERT_TRUE(sub);
	EXPECT_EQ(sub->Location, (Vec2<int>{7, 8}));
	EXPECT_EQ(sub->Size, (Vec2<int>{40, 41}));
	EXPECT_TRUE(sub->findControl("INSIDE"));
	EXPECT_FALSE(form->findControl("IGNORED"));

	// Directly and through a cycle.
	env->writeForm("selfish", formDocument("selfish", R"(<control id="C"/><subform src="selfish"/>)"));
	env->writeForm("ping", formDocument("ping", R"(<subform id="TO_PONG" src="pong"/>)"));
	env->writeForm("pong", formDocument("pong", R"(<subform id="TO_PING" src="ping"/>)"));
	auto selfish = ui().getForm("selfish");
	ASSERT_TRUE(selfish);
	// Only C is left: the form still loads, without the subform that would have included it again.
	EXPECT_EQ(selfish->Controls.size(), 1u);
	EXPECT_TRUE(logged("Form cycle: \"selfish\" -> \"selfish\""));
	auto ping = ui().getForm("ping");
	ASSERT_TRUE(ping);
	EXPECT_TRUE(logged("Form cycle: \"ping\" -> \"pong\" -> \"ping\""));
	// Only the inner copy of ping is cut: ping holds pong, which holds nothing.
	auto pong = ping->findControl("TO_PONG");
	ASSERT_TRUE(pong);
	EXPECT_FALSE(pong->findControl("TO_PING"));
}

TEST_F(FormFileTest, SubformLevelsCountTowardsTheDepthLimit)
{
	// 40 levels of controls under the subform's own form: 41 levels in all.
	std::string deep = "<size width=\"10\" height=\"10\"/>";
	for (int i = 0; i < 40; i++)
		deep += "<control id=\"DEEP" + std::to_string(i) + "\">";
	for (int i = 0; i < 40; i++)
		deep += "</control>";
	env->writeForm("deepsub", formDocument("deepsub", deep));
	// Wraps the subform in the given number of nested controls, OUT0 being the outermost. The
	// subform adds one level for its own form and 40 for the controls in it.
	const auto nestedIn = [](int levels) {
		std::string style;
		for (int i = 0; i < levels; i++)
			style += "<control id=\"OUT" + std::to_string(i) + "\">";
		style += "<subform id=\"SUB\" src=\"deepsub\"/>";
		for (int i = 0; i < levels; i++)
			style += "</control>";
		return style;
	};
	// 23 levels above it: the deepest control is at level 23 + 41 = 64, the limit.
	auto fits = load(nestedIn(23));
	ASSERT_TRUE(fits);
	EXPECT_TRUE(fits->findControl("DEEP39"));
	// The log adds up over loads, so this has to be checked before the form that is too deep is
	// loaded.
	EXPECT_FALSE(logged("nests controls deeper than"));
	// One more level above would put it at 65, though each file alone is well within the limit.
	auto tooDeep = load(nestedIn(24));
	ASSERT_TRUE(tooDeep);
	EXPECT_TRUE(tooDeep->findControl("OUT23"));
	// The subform is left out as a whole, not cut at the limit, so even its first control is
	// missing. The controls around it stay, and the message names OUT23, the innermost of them.
	EXPECT_FALSE(tooDeep->findControl("SUB"));
	EXPECT_FALSE(tooDeep->findControl("DEEP0"));
	EXPECT_TRUE(logged("Subform \"deepsub\" of control \"OUT23\" nests controls deeper than 64 levels - not added"));
}

TEST_F(FormFileTest, ControlsAddedBySubformsAreCappedPerForm)
{
	// 999 controls under the subform's form: 1000 a copy.
	std::string wide = "<size width=\"10\" height=\"10\"/>";
	for (int i = 0; i < 999; i++)
		wide += "<control/>";
	env->writeForm("widesub", formDocument("widesub", wide));
	// Each copy counts 1000 controls, its own form included, so this is how many whole copies fit.
	// Three more are asked for, and those are refused.
	const size_t fitting = Control::MaxSubformControls / 1000;
	std::string style;
	for (size_t i = 0; i < fitting + 3; i++)
		style += "<subform src=\"widesub\"/>";
	auto form = load(style);
	ASSERT_TRUE(form);
	EXPECT_EQ(form->Controls.size(), fitting);
	EXPECT_TRUE(logged("Subform \"widesub\" of control"));
	EXPECT_TRUE(logged("would take the controls subforms add to one form over " +
	                   std::to_string(Control::MaxSubformControls) + " - not added"));
	// The count belongs to one form file: another form may include as many again.
	formsLog().clear();
	auto other = load("<subform src=\"widesub\"/>");
	ASSERT_TRUE(other);
	EXPECT_EQ(other->Controls.size(), 1u);
	EXPECT_FALSE(logged("not added"));
}

TEST_F(FormFileTest, BrokenFilesGiveNoForm)
{
	// Each case fails one step later than the one before: text that is not complete XML, a wrong
	// root element, and a right root without a form in it. Besides its own message, each ends in
	// the general one that the form was not found.
	struct Case
	{
		std::string bytes;
		std::string message;
	} cases[] = {
	    {"<vantorel><form id=\"x\"><style>", "Failed to parse form file at"},
	    {"<other><form/></other>", "No root \"vantorel\" root element in form file"},
	    {"<vantorel><notaform/></vantorel>", "No child node of \"form\" in form file"},
	};
	int i = 0;
	for (const auto &c : cases)
	{
		const std::string id = "broken" + std::to_string(i++);
		env->writeForm(id, c.bytes);
		// Cleared for each case, so a message left by an earlier one cannot satisfy the checks.
		formsLog().clear();
		EXPECT_EQ(ui().getForm(id), nullptr) << c.bytes;
		EXPECT_TRUE(logged(c.message)) << c.bytes;
		EXPECT_TRUE(logged("Failed to find form \"" + id + "\" at \"forms/" + id + ".form\""));
	}
	formsLog().clear();
	EXPECT_EQ(ui().getForm("missing"), nullptr);
	EXPECT_TRUE(logged("Failed to open form file \"forms/missing.form\""));
	// Nothing was cached: the next request tries the file again and finds it.
	env->writeForm("missing", formDocument("missing", ""));
	EXPECT_TRUE(ui().getForm("missing"));
}

TEST_F(FormFileTest, DeepNestingIsCutOffAndUnknownElementsSkipped)
{
	// The unknown element comes before the nested controls, so finding those also proves that
	// skipping it does not end the reading.
	std::string style = "<size width=\"10\" height=\"10\"/><unknown/>";
	for (int i = 0; i < Control::MaxFormDepth + 10; i++)
		style += "<control id=\"D" + std::to_string(i) + "\">";
	for (int i = 0; i < Control::MaxFormDepth + 10; i++)
		style += "</control>";
	auto form = load(style);
	ASSERT_TRUE(form);
	// Numbering starts at 0 and D0 is level 1, so the control numbered one below the limit is the
	// last that is kept. With a limit of 64 that is D63.
	EXPECT_TRUE(form->findControl("D" + std::to_string(Control::MaxFormDepth - 1)));
	EXPECT_FALSE(form->findControl("D" + std::to_string(Control::MaxFormDepth)));
	EXPECT_TRUE(logged("deeper than"));
}

TEST_F(FormFileTest, TooltipWithoutFontKeepsTheTextAndNoPaletteIsAnError)
{
	// Neither fault stops the form from loading. The control exists, with an empty tooltip text
	// and a null palette, and each fault leaves its message in the log.
	auto form = load(R"(<control id="C"><tooltip text="lost"/><palette>nowhere.pal</palette></control>)");
	ASSERT_TRUE(form);
	auto c = form->findControl("C");
	EXPECT_TRUE(c->ToolTipText.empty());
	EXPECT_TRUE(logged("Could not find font for tooltip of control \"C\""));
	EXPECT_TRUE(logged("Control referenced palette \"nowhere.pal\" that cannot be loaded"));
	EXPECT_EQ(c->palette, nullptr);
}

TEST_F(FormFileTest, UiHandsOutIndependentCopiesAndRereadsAfterUnload)
{
	env->writeForm("cached", formDocument("cached", R"(<control id="ONE"/>)"));
	auto first = ui().getForm("cached");
	auto second = ui().getForm("cached");
	ASSERT_TRUE(first && second);
	EXPECT_NE(first, second);
	bool called = false;
	// The callback is put on the first copy and the click goes to the second. If the two shared
	// their callbacks or their controls, it would run.
	first->addCallback(FormEventType::MouseClick, [&](FormsEvent *) { called = true; });
	second->click();
	EXPECT_FALSE(called);
	// The file is read once until the cache is emptied.
	env->writeForm("cached", formDocument("cached", R"(<control id="TWO"/>)"));
	EXPECT_TRUE(ui().getForm("cached")->findControl("ONE"));
	// Only emptying the cache makes the UI look at the file again. The request just before this
	// still gave the old content, although the file had already been rewritten.
	ui().unloadForms();
	EXPECT_TRUE(ui().getForm("cached")->findControl("TWO"));
}

TEST_F(FormFileTest, FontsAndFormIds)
{
	auto font = ui().getFont("smallset");
	ASSERT_TRUE(font);
	EXPECT_EQ(ui().getFont("smallset"), font);
	// An empty name is not treated specially: it goes through the usual lookup, fails on the path
	// built from it, and gives null with a message.
	EXPECT_EQ(ui().getFont(""), nullptr);
	EXPECT_TRUE(logged("Failed to find font \"\" at \"fonts/.font\""));
	// A form's id is its path under the forms directory, with forward slashes and without the
	// extension. The document is written with the name "deep", but the form is listed and loaded
	// as "sub/dir/deep".
	env->writeForm("sub/dir/deep", formDocument("deep", ""));
	auto ids = ui().getFormIDs();
	EXPECT_NE(std::find(ids.begin(), ids.end(), "sub/dir/deep"), ids.end());
	EXPECT_TRUE(ui().getForm("sub/dir/deep"));
}

} // namespace Vantorel
