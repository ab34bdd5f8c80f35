// The single controls: pictures, buttons, labels, toggles, scroll bars, text edits and tickers.
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/radiobutton.h"
#include "forms/scrollbar.h"
#include "forms/textbutton.h"
#include "forms/textedit.h"
#include "forms/ticker.h"
#include "forms/tristatebox.h"
#include "forms_test_env.h"
#include "framework/configfile.h"
#include "framework/font.h"
#include "framework/image.h"
#include "framework/sound.h"
#include "support/audio.h"
#include <SDL_clipboard.h>
#include <SDL_keycode.h>

namespace Vantorel
{

using Kind = TestSupport::FormRecordingRenderer::Kind;

// Fixture for tests that drive one control at a time. A test places controls under a shared root,
// sends them mouse, key and text events or steps them with update, and then checks their fields,
// the journal of form events, or the draw calls the recorder kept. Draw checks need record()
// first, then a render, and a reset of the recorder before a render that is to be judged alone.
class ControlsTest : public FormsTest
{
  protected:
	// Built while the fixture object is constructed, so it exists before SetUp runs. The mouse
	// coordinates in the tests are positions on this form.
	std::shared_ptr<Form> root = makeRoot({640, 480});
	std::shared_ptr<BitmapFont> font;

	void SetUp() override
	{
		FormsTest::SetUp();
		// A skip in the base SetUp returns only from that function. Without this check the code
		// below would go on to ask for a font in an environment that was not set up.
		if (IsSkipped())
			return;
		font = ui().getFont("smallset");
		// A fatal failure in SetUp keeps the test body from running, so the tests use the font
		// without checking it again.
		ASSERT_TRUE(font);
	}
	// Makes a picture of one flat colour. The tests tell pictures apart by pointer or by size, so
	// the colour does not matter. Neither side may be negative, as both become unsigned; a side of
	// 0 is used on purpose by the tiling case.
	static std::shared_ptr<Image> image(int w, int h)
	{
		return std::make_shared<RGBImage>(Vec2<unsigned>(w, h), Colour(1, 2, 3, 255));
	}
	// Sets size and location after construction, so values a constructor gave are overwritten. The
	// root resolves last because it has to see the final location; a test that lets a control
	// change its own size afterwards resolves again before it sends mouse events.
	template <typename T> std::shared_ptr<T> place(std::shared_ptr<T> control, Vec2<int> location, Vec2<int> size)
	{
		control->setParent(root);
		control->Location = location;
		control->Size = size;
		root->resolveLocation();
		return control;
	}
	// The draws a control made into its own surface when it was last drawn.
	std::vector<TestSupport::FormRecordingRenderer::Call> drawsOf(const std::shared_ptr<Control> &c, Kind kind)
	{
		// Matches calls by the surface the control holds at this moment, so ask after the render
		// and before something replaces that surface.
		return recorder->callsInto(c->surface.get(), kind);
	}
};

// Each case renders one graphic and compares the positions of its plain draws with a list, order
// included. Centring halves the difference and drops the fraction: (100 - 41) / 2 gives 29 and (50
// - 21) / 2 gives 14. For the larger picture (10 - 15) / 2 is cut towards zero, to -2 and not -3.
// Tiles run down each column before the next one starts: columns at 0, 40 and 80, rows at 0 and
// 20, with the last ones reaching past the control's edge.
TEST_F(ControlsTest, GraphicPlacesItsImage)
{
	record();
	struct Case
	{
		ImagePlacement placement;
		Vec2<int> controlSize, imageSize;
		HorizontalAlignment h;
		VerticalAlignment v;
		std::vector<Vec2<float>> draws;
	} cases[] = {
	    {ImagePlacement::Fit, {100, 50}, {41, 21}, HorizontalAlignment::Centre, VerticalAlignment::Centre, {{29, 14}}},
	    {ImagePlacement::Fit, {100, 50}, {41, 21}, HorizontalAlignment::Right, VerticalAlignment::Bottom, {{59, 29}}},
	    // Larger than the control: sticks out on both sides when centred.
	    {ImagePlacement::Fit, {10, 10}, {15, 15}, HorizontalAlignment::Centre, VerticalAlignment::Centre, {{-2, -2}}},
	    {ImagePlacement::Tile, {100, 30}, {40, 20}, HorizontalAlignment::Left, VerticalAlignment::Top,
	     {{0, 0}, {0, 20}, {40, 0}, {40, 20}, {80, 0}, {80, 20}}},
	    // The image's own size: drawn once whatever the placement.
	    {ImagePlacement::Tile, {40, 20}, {40, 20}, HorizontalAlignment::Left, VerticalAlignment::Top, {{0, 0}}},
	    // An empty image has nothing to tile.
	    {ImagePlacement::Tile, {100, 30}, {0, 20}, HorizontalAlignment::Left, VerticalAlignment::Top, {}},
	};
	for (const auto &c : cases)
	{
		auto g = place(std::make_shared<Graphic>(image(c.imageSize.x, c.imageSize.y)), {0, 0}, c.controlSize);
		g->ImagePosition = c.placement;
		g->ImageHAlign = c.h;
		g->ImageVAlign = c.v;
		recorder->reset();
		g->render();
		std::vector<Vec2<float>> positions;
		for (auto &call : drawsOf(g, Kind::Draw))
			positions.push_back(call.position);
		EXPECT_EQ(positions, c.draws) << "placement " << static_cast<int>(c.placement);
		// Dropping the parent link alone leaves the graphic in the root's list, so the list is
		// cleared too and the next case starts with an empty root.
		g->setParent(nullptr);
		root->Controls.clear();
	}
	auto stretched = place(std::make_shared<Graphic>(image(4, 4)), {0, 0}, {30, 20});
	stretched->ImagePosition = ImagePlacement::Stretch;
	stretched->render();
	// A stretched picture is recorded as a scaled draw, which is a kind of its own. The 4x4
	// picture must come out at the control's full 30x20, without keeping its shape.
	auto scaled = drawsOf(stretched, Kind::DrawScaled);
	ASSERT_EQ(scaled.size(), 1u);
	EXPECT_EQ(scaled[0].size, (Vec2<float>{30, 20}));
	// Without an image only the background is drawn.
	auto empty = place(std::make_shared<Graphic>(), {0, 0}, {5, 5});
	empty->render();
	EXPECT_EQ(recorder->callsInto(empty->surface.get()).size(), 1u);
}

TEST_F(ControlsTest, GraphicAutoSizeFollowsTheImage)
{
	record();
	auto g = place(std::make_shared<Graphic>(image(12, 7)), {0, 0}, {50, 50});
	g->AutoSize = true;
	// The size changes in update, before the render: 50x50 becomes 12x7, which leaves no spare
	// room, so the picture lands at 0, 0 whatever its alignment.
	g->update();
	EXPECT_EQ(g->Size, (Vec2<int>{12, 7}));
	g->render();
	auto draws = drawsOf(g, Kind::Draw);
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].position, (Vec2<float>{0, 0}));
}

TEST_F(ControlsTest, GraphicButtonTakesItsImageSizeAndShowsItsStates)
{
	record();
	auto normal = image(16, 16), pressed = image(12, 12), hover = image(8, 8);
	// The second argument is the picture for the pressed state. It is left null here so that the
	// held button has nothing to show until setDepressedImage is called further down.
	auto button = place(std::make_shared<GraphicButton>(normal, nullptr, hover), {10, 10}, {0, 0});
	// A button of no size takes its image's size on its first render, and shows it then.
	button->render();
	EXPECT_EQ(button->Size, (Vec2<int>{16, 16}));
	ASSERT_EQ(drawsOf(button, Kind::Draw).size(), 1u);
	EXPECT_EQ(drawsOf(button, Kind::Draw)[0].image, normal);
	// One side of 0 takes the image's, the other stays.
	auto narrow = place(std::make_shared<GraphicButton>(normal), {40, 10}, {0, 5});
	narrow->render();
	EXPECT_EQ(narrow->Size, (Vec2<int>{16, 5}));
	// Without an image a button of no size stays so and draws nothing.
	auto blank = place(std::make_shared<GraphicButton>(), {60, 10}, {0, 0});
	blank->render();
	EXPECT_EQ(blank->Size, (Vec2<int>{0, 0}));
	EXPECT_EQ(blank->surface, nullptr);
	// The first button grew from 0x0 to 16x16 inside its render, after place had resolved the
	// form. Resolving again brings the form up to date before the mouse goes to (12, 12), which is
	// 2 pixels inside the button at (10, 10).
	root->resolveLocation();
	struct Step
	{
		std::unique_ptr<MouseEvent> event;
		std::shared_ptr<Image> shown;
	};
	deliver(root, mouse(EventType::MouseMove, 12, 12));
	// The recorder adds up calls over renders, so without the reset the normal picture drawn
	// earlier would be counted along with the hover one.
	recorder->reset();
	button->render();
	ASSERT_EQ(drawsOf(button, Kind::Draw).size(), 1u);
	EXPECT_EQ(drawsOf(button, Kind::Draw)[0].image, hover);
	// Held down without a pressed image: nothing shows.
	deliver(root, mouse(EventType::MouseDown, 12, 12));
	recorder->reset();
	button->render();
	EXPECT_TRUE(drawsOf(button, Kind::Draw).empty());
	// The mouse button is still held from the step above. The new picture has to appear on the
	// next render, with no further mouse event.
	button->setDepressedImage(pressed);
	recorder->reset();
	button->render();
	EXPECT_EQ(drawsOf(button, Kind::Draw)[0].image, pressed);
}

// One bar hangs on three links of the same button, so a single click moves it three times. From 5
// the steps are -2, +2 and +1, which gives 6 in whatever order they run, and none of them reaches
// an end of the range, so three change events are raised. The journal's order proves that the
// button's own events come first.
TEST_F(ControlsTest, ButtonClickComesBeforeTheLinkedBarsMove)
{
	auto bar = place(std::make_shared<ScrollBar>(), {100, 0}, {16, 100});
	bar->Name = "BAR";
	bar->setValue(5);
	bar->LargeChange = 2;
	auto button = place(std::make_shared<GraphicButton>(image(10, 10)), {0, 0}, {10, 10});
	button->Name = "BUTTON";
	button->ScrollBarPrev = bar;
	button->ScrollBarNext = bar;
	button->ScrollBarNextOne = bar;
	EventJournal journal;
	// The journal starts only now, so the change raised by setting the bar to 5 is not among its
	// entries.
	journal.watch(bar);
	journal.watch(button);
	clickAt(root, 5, 5);
	std::vector<std::pair<UString, FormEventType>> expected = {
	    {"BUTTON", FormEventType::MouseDown},        {"BUTTON", FormEventType::MouseUp},
	    {"BUTTON", FormEventType::MouseClick},       {"BUTTON", FormEventType::ButtonClick},
	    {"BAR", FormEventType::ScrollBarChange},     {"BAR", FormEventType::ScrollBarChange},
	    {"BAR", FormEventType::ScrollBarChange}};
	EXPECT_EQ(journal.entries, expected);
	EXPECT_EQ(bar->getValue(), 6);
	// A copy re-points the links to the copied bar.
	auto copy = root->copyTo(nullptr);
	// The copy is searched by name, and the link must equal the bar found inside the copy. A link
	// still pointing at the first form's bar would fail here.
	auto copiedButton = copy->findControlTyped<GraphicButton>("BUTTON");
	EXPECT_EQ(copiedButton->ScrollBarPrev, copy->findControlTyped<ScrollBar>("BAR"));
}

// The clickable toggles and buttons sound their click on a press of their own and on a click
// made by program, never on another control's press nor when hidden; an empty sample is silent.
TEST_F(ControlsTest, ClickSoundsPlayOnOwnPressesAndProgramClicks)
{
	auto recording = std::make_unique<TestSupport::RecordingSoundBackend>();
	// The plain pointer is taken before ownership moves to the framework. It stays valid until the
	// real backend is put back at the end, which destroys the recording one.
	auto *backend = recording.get();
	std::unique_ptr<SoundBackend> realBackend = std::move(fw().soundBackend);
	fw().soundBackend = std::move(recording);
	const auto sample = TestSupport::makeConstantSample(128, 16);
	// A clickable control without a sound of its own, well away from (0, 0), to take the presses
	// that must leave the tested control silent.
	auto other = place(std::make_shared<Control>(), {100, 100}, {10, 10});
	other->isClickable = true;

	struct Case
	{
		const char *name;
		std::shared_ptr<Control> control;
		// The control is held as a plain Control, so the type's own setClickSound is reached
		// through a function. The lambdas capture the local pointers by reference, which works
		// because those are declared before the list and outlive it.
		std::function<void(std::shared_ptr<Sample>)> setSound;
	};
	auto button = std::make_shared<GraphicButton>(image(10, 10));
	auto box = std::make_shared<CheckBox>();
	auto tri = std::make_shared<TriStateBox>();
	const std::vector<Case> cases = {
	    {"graphic button", button, [&](std::shared_ptr<Sample> s) { button->setClickSound(std::move(s)); }},
	    {"check box", box, [&](std::shared_ptr<Sample> s) { box->setClickSound(std::move(s)); }},
	    {"tri-state box", tri, [&](std::shared_ptr<Sample> s) { tri->setClickSound(std::move(s)); }},
	};
	// Reads the count under the backend's own mutex, which guards the list of played samples. The
	// mutex is not recursive, so do not call this while holding it.
	auto played = [&]() {
		std::lock_guard<std::mutex> lock(backend->mutex);
		return backend->samplesPlayed.size();
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		place(c.control, {0, 0}, {10, 10});
		c.setSound(sample);
		// Counts are taken relative to this value because the backend's list keeps growing from
		// case to case. In each case it rises by one for the mouse click and by one for the click
		// made by program, and by nothing else.
		const size_t before = played();
		clickAt(root, 5, 5);
		EXPECT_EQ(played(), before + 1) << "one sound a press and release";
		clickAt(root, 105, 105);
		EXPECT_EQ(played(), before + 1) << "another control's press";
		EXPECT_TRUE(c.control->click());
		EXPECT_EQ(played(), before + 2) << "a click made by program";
		c.control->setVisible(false);
		EXPECT_FALSE(c.control->click());
		EXPECT_EQ(played(), before + 2) << "a hidden control neither clicks nor sounds";
		c.control->setVisible(true);
		// With no sample the click itself must still succeed; only the sound is missing, so the
		// count stays at before + 2.
		c.setSound(nullptr);
		clickAt(root, 5, 5);
		EXPECT_TRUE(c.control->click());
		EXPECT_EQ(played(), before + 2) << "an empty sample";
		c.control->setParent(nullptr);
		root->resolveLocation();
	}
	{
		std::lock_guard<std::mutex> lock(backend->mutex);
		for (const auto &p : backend->samplesPlayed)
			EXPECT_EQ(p.sample, sample);
	}
	// The checks above are EXPECTs, which carry on after a failure. An ASSERT would leave the test
	// early and skip this line, and later tests would then meet the wrong backend.
	fw().soundBackend = std::move(realBackend);
}

TEST_F(ControlsTest, LabelWrapsAlignsAndScrolls)
{
	record();
	const int lineHeight = fixture().fontHeight;
	// The bar starts hidden, so finding it visible after the render proves that the label showed
	// it.
	auto bar = place(std::make_shared<ScrollBar>(), {200, 0}, {16, 100});
	bar->setVisible(false);
	// At 30 pixels wide each word needs a line of its own: "Aaaa" takes 5 + 3 x 4 = 17 pixels, and
	// two words would need at least 34. The text is then 30 high in a control of 25, hence the
	// range of 5.
	auto label = place(std::make_shared<Label>("Aaaa Bbbb Cccc", font), {0, 0}, {30, 25});
	label->scroller = bar;
	label->render();
	// Three lines of 10 in 25 pixels: the bar shows, with a range of 5.
	EXPECT_TRUE(bar->Visible);
	EXPECT_EQ(bar->getMaximum(), 5);
	bar->setValue(5);
	label->update();
	recorder->reset();
	label->render();
	auto draws = drawsOf(label, Kind::DrawTinted);
	ASSERT_EQ(draws.size(), 3u);
	// The bar's value is subtracted from the position of the lines: at value 5 the first one
	// starts at -5 and the second at -5 + 10 = 5.
	EXPECT_EQ(draws[0].position.y, -5);
	EXPECT_EQ(draws[1].position.y, -5 + lineHeight);
	// The same text again neither marks the label nor resets the bar.
	label->Dirty = false;
	label->setText("Aaaa Bbbb Cccc");
	EXPECT_FALSE(label->Dirty);
	EXPECT_EQ(bar->getValue(), 5);
	// A short text hides the bar and drags its value below zero with the range.
	label->setText("A");
	// The value is back at 0 at once, while the bar's visibility and maximum change only at the
	// render that follows. One line of 10 in 25 pixels gives a maximum of -15.
	EXPECT_EQ(bar->getValue(), 0);
	label->render();
	EXPECT_FALSE(bar->Visible);
	EXPECT_EQ(bar->getMaximum(), lineHeight - 25);
}

// Checks where the first line lands. Two lines of 10 at the bottom of 50 start at 50 - 20 = 30,
// but in multi-line mode the same text starts at 0, so the vertical alignment is not applied
// there. "Aa" is 5 + 4 = 9 wide and on the right starts at 100 - 9 = 91; centred in height it
// starts at (50 - 10) / 2 = 20.
TEST_F(ControlsTest, LabelLinePositions)
{
	record();
	struct Case
	{
		UString text;
		Vec2<int> size;
		HorizontalAlignment h;
		VerticalAlignment v;
		bool multiLine;
		Vec2<float> first;
	} cases[] = {
	    {"Aa\nBb", {100, 50}, HorizontalAlignment::Left, VerticalAlignment::Bottom, false, {0, 30}},
	    {"Aa\nBb", {100, 50}, HorizontalAlignment::Left, VerticalAlignment::Bottom, true, {0, 0}},
	    {"Aa", {100, 50}, HorizontalAlignment::Right, VerticalAlignment::Centre, false, {91, 20}},
	};
	for (const auto &c : cases)
	{
		auto label = place(std::make_shared<Label>(c.text, font), {0, 0}, c.size);
		label->TextHAlign = c.h;
		label->TextVAlign = c.v;
		label->MultiLineMode = c.multiLine;
		recorder->reset();
		label->render();
		auto draws = drawsOf(label, Kind::DrawTinted);
		ASSERT_FALSE(draws.empty());
		EXPECT_EQ(draws[0].position, c.first) << c.text;
		EXPECT_EQ(draws[0].colour, Colour(255, 255, 255, 255));
	}
	// A centred line of 31 in 100 starts at 50 - 15.
	auto centred = place(std::make_shared<Label>("AAAAAa.", font), {0, 0}, {100, 20});
	// The odd width matters. Half the control less half the text is 50 - 15 = 35, whereas (100 -
	// 31) / 2 would give 34, so this case pins the rounding. An even width could not tell the two
	// apart.
	ASSERT_EQ(font->getTextWidth("AAAAAa."), 31);
	centred->TextHAlign = HorizontalAlignment::Centre;
	recorder->reset();
	centred->render();
	EXPECT_EQ(drawsOf(centred, Kind::DrawTinted)[0].position.x, 50 - 31 / 2);
	// IsMultiLine follows the text only in multi-line mode.
	auto multi = place(std::make_shared<Label>("", font), {0, 0}, {20, 40});
	multi->MultiLineMode = true;
	// Each word is 17 pixels wide in a control of 20, so the text wraps to two lines and sets the
	// flag. With the mode off, the later one-line text leaves the flag as it was.
	multi->setText("Aaaa Bbbb");
	EXPECT_TRUE(multi->IsMultiLine);
	multi->MultiLineMode = false;
	multi->setText("A");
	EXPECT_TRUE(multi->IsMultiLine);
}

TEST_F(ControlsTest, TextButtonDrawsItsBackgroundOnceAndRaisesButtonClick)
{
	record();
	auto button = place(std::make_shared<TextButton>("OK", font), {0, 0}, {50, 20});
	button->RenderStyle = TextButton::ButtonRenderStyle::Bevel;
	button->render();
	EXPECT_EQ(button->getLabel()->getParent(), button);
	EXPECT_EQ(button->getLabel()->Size, (Vec2<int>{50, 20}));
	const auto first = recorder->boundSurfaces.size();
	EXPECT_EQ(first, 3u) << "button, its cached background and its label";
	recorder->reset();
	// Marking the button makes it draw itself again, yet only one surface is bound: the cached
	// background and the label's surface are both reused.
	button->setDirty();
	button->render();
	EXPECT_EQ(recorder->boundSurfaces.size(), 1u) << "the background is not drawn again";
	// Resized: the background is rebuilt, the label keeps its first size.
	button->Size = {60, 24};
	recorder->reset();
	button->render();
	// The two surfaces are the button's own and the rebuilt background. The label is not drawn
	// again, and its size was set at the first render only.
	EXPECT_EQ(recorder->boundSurfaces.size(), 2u);
	EXPECT_EQ(button->getLabel()->Size, (Vec2<int>{50, 20}));
	EventJournal journal;
	journal.watch(button);
	clickAt(root, 5, 5);
	EXPECT_EQ(journal.count(FormEventType::ButtonClick), 1u);
	// An unknown style draws only the background colour and the label.
	auto odd = place(std::make_shared<TextButton>("X", font), {100, 0}, {20, 20});
	odd->RenderStyle = static_cast<TextButton::ButtonRenderStyle>(7);
	recorder->reset();
	odd->render();
	// Surfaces are listed in the order they were bound, and the second one is the cached
	// background. No filled rectangle in it means that no style was painted there.
	EXPECT_TRUE(recorder->callsInto(recorder->boundSurfaces[1], Kind::FilledRect).empty());
}

TEST_F(ControlsTest, CheckBoxAndTriStateCycles)
{
	auto box = place(std::make_shared<CheckBox>(), {0, 0}, {10, 10});
	box->Name = "BOX";
	EventJournal journal;
	journal.watch(box);
	clickAt(root, 5, 5);
	clickAt(root, 5, 5);
	// The order is part of the contract: the three mouse events come first, then the general
	// change event, then the one that tells the new state. Each click adds five entries.
	EXPECT_EQ(journal.types(), (std::vector<FormEventType>{
	                               FormEventType::MouseDown, FormEventType::MouseUp, FormEventType::MouseClick,
	                               FormEventType::CheckBoxChange, FormEventType::CheckBoxSelected,
	                               FormEventType::MouseDown, FormEventType::MouseUp, FormEventType::MouseClick,
	                               FormEventType::CheckBoxChange, FormEventType::CheckBoxDeSelected}));
	journal.clear();
	// The second click already unchecked the box, so this sets the value it has and must raise
	// nothing.
	box->setChecked(false);
	EXPECT_TRUE(journal.entries.empty());

	auto tri = place(std::make_shared<TriStateBox>(), {20, 0}, {10, 10});
	tri->Name = "TRI";
	journal.watch(tri);
	std::vector<int> states;
	for (int i = 0; i < 3; i++)
	{
		clickAt(root, 25, 5);
		states.push_back(tri->getState());
	}
	// The box starts in state 1, so the third click wraps round from 3 to 1. That wrap is the one
	// time the event for state 1 is raised.
	EXPECT_EQ(states, (std::vector<int>{2, 3, 1}));
	EXPECT_EQ(journal.count(FormEventType::TriStateBoxChange), 3u);
	EXPECT_EQ(journal.count(FormEventType::TriStateBoxState1Selected), 1u);
	journal.clear();
	// A state outside 1 to 3 is stored and raises the general change event, but no event for a
	// particular state. The click after it finds no next state and leaves 7 in place.
	tri->setState(7);
	EXPECT_EQ(journal.types("TRI"), std::vector<FormEventType>{FormEventType::TriStateBoxChange});
	clickAt(root, 25, 5);
	EXPECT_EQ(tri->getState(), 7);
	// A copy keeps the check and the state.
	box->setChecked(true);
	auto copy = std::static_pointer_cast<CheckBox>(box->copyTo(nullptr));
	EXPECT_TRUE(copy->isChecked());
}

TEST_F(ControlsTest, RadioButtonsUncheckTheirGroupFirst)
{
	auto group = std::make_shared<RadioButtonGroup>("G");
	std::vector<std::shared_ptr<RadioButton>> buttons;
	EventJournal journal;
	for (int i = 0; i < 3; i++)
	{
		auto b = place(std::make_shared<RadioButton>(group), {i * 20, 0}, {10, 10});
		b->Name = "R" + std::to_string(i);
		// The test fills the group's list itself. This list is what a newly checked button goes
		// through to uncheck the others.
		group->radioList.push_back(b);
		journal.watch(b);
		buttons.push_back(b);
	}
	// R1 is checked beforehand and the journal cleared, so that the click on R2, which covers x 40
	// to 50, has a member to uncheck.
	buttons[1]->setChecked(true);
	journal.clear();
	clickAt(root, 45, 5);
	std::vector<std::pair<UString, FormEventType>> changes;
	// Keeps only the check box events and drops the mouse events. The range test relies on the
	// enum placing the change, selected and deselected values next to each other, with no other
	// kind of event between them.
	for (auto &entry : journal.entries)
		if (entry.second >= FormEventType::CheckBoxChange && entry.second <= FormEventType::CheckBoxDeSelected)
			changes.push_back(entry);
	std::vector<std::pair<UString, FormEventType>> expected = {{"R1", FormEventType::CheckBoxChange},
	                                                           {"R1", FormEventType::CheckBoxDeSelected},
	                                                           {"R2", FormEventType::CheckBoxChange},
	                                                           {"R2", FormEventType::CheckBoxSelected}};
	EXPECT_EQ(changes, expected);
	// Clicking the checked one changes nothing; unchecking by program leaves none checked.
	journal.clear();
	clickAt(root, 45, 5);
	EXPECT_EQ(journal.count(FormEventType::CheckBoxChange), 0u);
	buttons[2]->setChecked(false);
	EXPECT_FALSE(buttons[0]->isChecked() || buttons[1]->isChecked() || buttons[2]->isChecked());
	// A destroyed member is skipped.
	buttons[0]->setParent(nullptr);
	// The first entry in the root's list is R0, because it was placed first. The parent link, this
	// entry and the test's own pointer all have to go for the button to be destroyed.
	root->Controls.erase(root->Controls.begin());
	buttons[0].reset();
	buttons[1]->setChecked(true);
	buttons[2]->setChecked(true);
	EXPECT_FALSE(buttons[1]->isChecked());
	// Copies join the copy parent's group and start unchecked.
	auto copy = root->copyTo(nullptr);
	ASSERT_EQ(copy->radioGroups.count("G"), 1u);
	// R1 and R2 are what is left under the root, so the copied group has two members. R2 is
	// checked in the source, which shows that the unchecked copy is not chance.
	EXPECT_EQ(copy->radioGroups["G"]->radioList.size(), 2u);
	EXPECT_FALSE(copy->findControlTyped<RadioButton>("R2")->isChecked());
}

TEST_F(ControlsTest, ScrollBarValuesAndSteps)
{
	auto bar = place(std::make_shared<ScrollBar>(), {0, 0}, {20, 100});
	EventJournal journal;
	journal.watch(bar);
	// The range starts as 0 to 10, so 15 is cut to 10. The return value tells whether the value
	// changed: the second call also ends at 10 and therefore gives false and no event.
	EXPECT_TRUE(bar->setValue(15));
	EXPECT_EQ(bar->getValue(), 10);
	EXPECT_FALSE(bar->setValue(15));
	EXPECT_EQ(journal.count(FormEventType::ScrollBarChange), 1u);
	journal.clear();
	// Lowering the maximum below the value pulls the value down with it, and that counts as a
	// change with an event of its own.
	EXPECT_TRUE(bar->setMaximum(3));
	EXPECT_EQ(bar->getValue(), 3);
	EXPECT_EQ(journal.count(FormEventType::ScrollBarChange), 1u);
	bar->setMaximum(100);
	EXPECT_EQ(bar->LargeChange, 10);
	// An inverted range gives the maximum.
	bar->setMinimum(200);
	EXPECT_EQ(bar->getValue(), 100);
	bar->setMinimum(0);
	bar->setMaximum(10);
	bar->setValue(9);
	bar->LargeChange = 5;
	// An amount of 0 does not mean standing still: the value goes from 9 to the end of the range
	// at 10 and stays there on the next call. An amount of 1 moves by exactly one.
	bar->scrollNext(0);
	EXPECT_EQ(bar->getValue(), 10);
	bar->scrollNext(0);
	EXPECT_EQ(bar->getValue(), 10);
	bar->scrollPrev(1);
	EXPECT_EQ(bar->getValue(), 9);
}

TEST_F(ControlsTest, ScrollBarGeometryAndDrawing)
{
	record();
	auto bar = place(std::make_shared<ScrollBar>(), {0, 0}, {20, 100});
	bar->RenderStyle = ScrollBar::ScrollBarRenderStyle::Flat;
	bar->update();
	EXPECT_EQ(bar->BarOrientation, ScrollBar::ScrollBarOrientation::Vertical);
	EXPECT_FLOAT_EQ(bar->getGripperSize(), 16.0f);
	// The gripper takes 16 of the 100 pixels, and the rest is shared by the 10 steps of the range:
	// 84 / 10 = 8.4. At value 5 the gripper therefore starts at 5 x 8.4 = 42, as the rectangle
	// below shows.
	EXPECT_FLOAT_EQ(bar->getSegmentSize(), 8.4f);
	bar->setValue(5);
	bar->render();
	auto rects = drawsOf(bar, Kind::FilledRect);
	ASSERT_EQ(rects.size(), 1u);
	EXPECT_EQ(rects[0].position, (Vec2<float>{0, 42}));
	EXPECT_EQ(rects[0].size, (Vec2<float>{20, 16}));
	// With a gripper picture 16 wide the sizes are the same.
	auto pictured = place(std::make_shared<ScrollBar>(image(16, 16)), {30, 0}, {20, 100});
	pictured->update();
	EXPECT_FLOAT_EQ(pictured->getGripperSize(), 16.0f);
	EXPECT_FLOAT_EQ(pictured->getSegmentSize(), 8.4f);
	auto square = place(std::make_shared<ScrollBar>(), {60, 0}, {100, 100});
	// The direction is worked out from the size in update. Only a bar taller than wide is vertical
	// here; equal sides count as horizontal.
	square->update();
	EXPECT_EQ(square->BarOrientation, ScrollBar::ScrollBarOrientation::Horizontal);
	// No range: no gripper.
	bar->setMaximum(0);
	recorder->reset();
	bar->render();
	EXPECT_TRUE(drawsOf(bar, Kind::FilledRect).empty());
}

TEST_F(ControlsTest, ScrollBarClicksDragsAndWheel)
{
	auto bar = place(std::make_shared<ScrollBar>(), {0, 0}, {20, 100});
	bar->RenderStyle = ScrollBar::ScrollBarRenderStyle::Flat;
	bar->update();
	bar->setValue(5); // gripper at 42..58
	// Position 70 lies past the gripper, so the press steps forward by one. At 6 the gripper
	// covers about 50 to 66, and the press at 10 lies before it and steps back.
	deliver(root, mouse(EventType::MouseDown, 5, 70));
	EXPECT_EQ(bar->getValue(), 6);
	deliver(root, mouse(EventType::MouseUp, 5, 70));
	deliver(root, mouse(EventType::MouseDown, 5, 10));
	EXPECT_EQ(bar->getValue(), 5);
	deliver(root, mouse(EventType::MouseUp, 5, 10));
	// A press on the gripper drags; the drag goes on outside the bar and ends on any release.
	deliver(root, mouse(EventType::MouseDown, 5, 45));
	EXPECT_TRUE(bar->isCapturing());
	// At value 10 the gripper's start is 10 x 8.4 = 84, so this move takes the bar to its maximum.
	// It stays there on the release far outside, since the wheel step below counts down from 10.
	deliver(root, mouse(EventType::MouseMove, 5, 84));
	EXPECT_EQ(bar->getValue(), 10);
	deliver(root, mouse(EventType::MouseUp, 300, 300));
	EXPECT_FALSE(bar->isCapturing());
	// Wheel up over a vertical bar steps back; a horizontal bar ignores it.
	deliver(root, mouse(EventType::MouseScroll, 5, 5, 1));
	EXPECT_EQ(bar->getValue(), 9);
	auto flat = place(std::make_shared<ScrollBar>(), {100, 0}, {100, 20});
	flat->update();
	flat->setValue(5);
	deliver(root, mouse(EventType::MouseScroll, 150, 5, 1));
	EXPECT_EQ(flat->getValue(), 5);
}

// Three ways to have no room: an empty range, an inverted range, and a bar 12 pixels long, shorter
// than the 16 of its gripper. Space per step is found by dividing by the range, so the press and
// move must neither fail nor start a drag.
TEST_F(ControlsTest, ScrollBarWithoutRoomNeitherDragsNorDivides)
{
	struct Case
	{
		int minimum, maximum;
		Vec2<int> size;
	} cases[] = {{0, 0, {20, 100}}, {5, 2, {20, 100}}, {0, 10, {10, 12}}};
	for (const auto &c : cases)
	{
		auto bar = place(std::make_shared<ScrollBar>(), {0, 0}, c.size);
		bar->RenderStyle = ScrollBar::ScrollBarRenderStyle::Flat;
		// The limits are written to the fields directly, so the setters do not adjust the value on
		// the way.
		bar->Minimum = c.minimum;
		bar->Maximum = c.maximum;
		bar->update();
		deliver(root, mouse(EventType::MouseDown, 5, 5));
		deliver(root, mouse(EventType::MouseMove, 5, 9));
		EXPECT_FALSE(bar->isCapturing()) << c.minimum << ".." << c.maximum;
		deliver(root, mouse(EventType::MouseUp, 5, 9));
		bar->setParent(nullptr);
		root->Controls.clear();
	}
}

TEST_F(ControlsTest, TextEditKeys)
{
	auto edit = place(std::make_shared<TextEdit>("", font), {0, 0}, {100, 12});
	edit->Name = "EDIT";
	EventJournal journal;
	journal.watch(edit);
	clickAt(root, 5, 5);
	ASSERT_TRUE(edit->isEditing());
	for (auto c : {"a", "b", "c"})
		deliver(root, text(c));
	EXPECT_EQ(edit->getText(), "abc");
	EXPECT_EQ(edit->SelectionStart, 3);
	EXPECT_EQ(journal.count(FormEventType::TextChanged), 3u);

	// The steps build on each other: each one starts from the text and caret the previous one
	// left. Backspace at the start and Delete at the end change nothing but still count as
	// handled, while a plain V and F1 do not. A letter enters the text through a text event, not
	// through its key.
	struct Step
	{
		int key;
		UString text;
		int caret;
		bool handled;
	} steps[] = {
	    {SDLK_LEFT, "abc", 2, true},      {SDLK_BACKSPACE, "ac", 1, true}, {SDLK_HOME, "ac", 0, true},
	    {SDLK_BACKSPACE, "ac", 0, true},  {SDLK_DELETE, "c", 0, true},     {SDLK_END, "c", 1, true},
	    {SDLK_DELETE, "c", 1, true},      {SDLK_RIGHT, "c", 1, true},      {SDLK_v, "c", 1, false},
	    {SDLK_F1, "c", 1, false},
	};
	for (const auto &s : steps)
	{
		// The key event is raised by the edit (it is focused) and comes back through the form.
		auto e = key(s.key);
		// The events are passed on by hand instead of with deliver, because the handled mark has
		// to be read from the queued KeyDown event after the form has seen it.
		root->eventOccured(e.get());
		auto queued = takeQueued();
		bool handled = false;
		for (auto &q : queued)
		{
			root->eventOccured(q.get());
			if (q->type() == EventType::FormInteraction &&
			    static_cast<FormsEvent *>(q.get())->forms().EventFlag == FormEventType::KeyDown)
				handled = q->handled;
		}
		EXPECT_EQ(edit->getText(), s.text) << "key " << s.key;
		EXPECT_EQ(edit->SelectionStart, s.caret) << "key " << s.key;
		EXPECT_EQ(handled, s.handled) << "key " << s.key;
	}
	journal.clear();
	deliver(root, key(SDLK_ESCAPE));
	EXPECT_FALSE(edit->isEditing());
	// Escape ends the editing but does not restore the text from before it, which was empty.
	EXPECT_EQ(edit->getText(), "c");
	EXPECT_EQ(journal.count(FormEventType::TextEditCancel), 1u);
	// Typing while not editing does nothing; a key raised by it starts editing again.
	deliver(root, text("z"));
	EXPECT_EQ(edit->getText(), "c");
	clickAt(root, 5, 5);
	deliver(root, key(SDLK_RETURN));
	EXPECT_FALSE(edit->isEditing());
	EXPECT_EQ(journal.count(FormEventType::TextEditFinish), 1u);
}

// Each case sets a start text, a limit and a filter, then types or pastes into the same focused
// edit. Filtering comes before cutting: from "/y/z/w" the filter leaves "yz", which fits the two
// places free after "x". Cutting first would keep only "/y" and give "xy".
TEST_F(ControlsTest, TextEditLimits)
{
	auto edit = place(std::make_shared<TextEdit>("", font), {0, 0}, {100, 12});
	clickAt(root, 5, 5);
	struct Case
	{
		UString start;
		uint64_t maxLength;
		UString allowed;
		UString typed;
		UString pasted;
		UString result;
	} cases[] = {
	    {"abc", 3, "", "d", "", "abc"},
	    {"a", 3, "", "", "d", "ad"},
	    // A paste takes only what fits.
	    {"ab", 3, "", "", "de", "abd"},
	    {"", 32, "abc", "d", "", ""},
	    {"", 32, "abc", "b", "", "b"},
	    // Multi-character input goes through the filter character by character, typed or pasted.
	    {"", 32, "ab", "abc", "", "ab"},
	    {"", 32, "ab", "", "a/b", "ab"},
	    {"", 32, "ab", "ba", "", "ba"},
	    // A save name keeps no path separator, however it comes in.
	    {"", 32, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,. -_", "", "../../x", "....x"},
	    {"", 32, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,. -_", "a\\b/c", "", "abc"},
	    // Filtered first, then cut: the refused characters take no room.
	    {"x", 3, "xyz", "/y/z/w", "", "xyz"},
	    // A long input from an input method is cut to the limit as well.
	    {"x", 3, "", "yzw", "", "xyz"},
	};
	for (const auto &c : cases)
	{
		edit->setText(c.start);
		edit->setMaxLength(c.maxLength);
		edit->setAllowedCharacters(c.allowed);
		if (!c.typed.empty())
			deliver(root, text(c.typed));
		if (!c.pasted.empty())
		{
			// The clipboard is shared by the whole process, so it is filled right before the key
			// that pastes from it.
			SDL_SetClipboardText(c.pasted.c_str());
			deliver(root, key(SDLK_v, KMOD_LCTRL));
		}
		EXPECT_EQ(edit->getText(), c.result) << c.start << " + " << c.typed << c.pasted;
	}
}

TEST_F(ControlsTest, TextEditCaretCountsCharactersAndFollowsTheText)
{
	auto edit = place(std::make_shared<TextEdit>("aébüc", font), {0, 0}, {50, 12});
	// The caret counts characters, not bytes: the text has 5 characters but takes 7 bytes in
	// UTF-8. Two steps left put it at 3, and Backspace then removes the third character, "b".
	EXPECT_EQ(edit->SelectionStart, 5);
	clickAt(root, 5, 5);
	deliver(root, key(SDLK_LEFT));
	deliver(root, key(SDLK_LEFT));
	deliver(root, key(SDLK_BACKSPACE));
	EXPECT_EQ(edit->getText(), "aéüc");
	EventJournal journal;
	journal.watch(edit);
	edit->setText("x");
	EXPECT_EQ(edit->SelectionStart, 1);
	EXPECT_EQ(journal.count(FormEventType::TextChanged), 1u);

	record();
	struct Case
	{
		HorizontalAlignment h;
		bool caretAtEnd;
		float textX;
		float caretX;
	} cases[] = {{HorizontalAlignment::Left, true, -31, 50}, {HorizontalAlignment::Right, false, -1, 0}};
	for (const auto &c : cases)
	{
		// 20 characters of 4 pixels: 80 wide.
		edit->setText("aaaaaaaaaaaaaaaaaaaa");
		ASSERT_EQ(font->getTextWidth(edit->getText()), 80);
		edit->TextHAlign = c.h;
		deliver(root, key(c.caretAtEnd ? SDLK_END : SDLK_HOME));
		// Blink the caret on.
		while (true)
		{
			edit->update();
			recorder->reset();
			edit->render();
			// Two draws mean that the caret was drawn, and then the text; with the caret blinked
			// off there is only the text. The reset in each round keeps the count to a single
			// frame.
			if (drawsOf(edit, Kind::Draw).size() == 2)
				break;
		}
		auto draws = drawsOf(edit, Kind::Draw);
		EXPECT_EQ(draws[0].position.x, c.caretX);
		EXPECT_EQ(draws[1].position.x, c.textX);
	}
}

TEST_F(ControlsTest, TickerTimings)
{
	auto ticker = place(std::make_shared<Ticker>(font), {0, 0}, {200, 15});
	ticker->addMessage("one");
	ticker->addMessage("two");
	ticker->addMessage("three");
	// The first update starts the scroll that brings in the first message, and 60 more complete
	// it. Until then the ticker counts as animating.
	ticker->update();
	EXPECT_TRUE(ticker->isAnimating());
	for (int i = 0; i < 60; i++)
		ticker->update();
	EXPECT_FALSE(ticker->isAnimating());
	EXPECT_EQ(ticker->getText(), "one");
	// Shown 120 frames, then 60 of scrolling.
	for (int i = 0; i < 119; i++)
		ticker->update();
	EXPECT_FALSE(ticker->isAnimating());
	ticker->update();
	EXPECT_TRUE(ticker->isAnimating());
	for (int i = 0; i < 60; i++)
		ticker->update();
	EXPECT_EQ(ticker->getText(), "two");
	// Drawing during a scroll.
	record();
	for (int i = 0; i < 120 + 10; i++)
		ticker->update();
	// After 120 frames of standing, 10 of the 60 scroll frames have run. Over a height of 15 that
	// is 15 x 10 / 60 = 2.5, cut to 2: the old line is at -2 and the new one follows 15 lower, at
	// 13.
	ASSERT_EQ(ticker->getAnimTimer(), 10);
	recorder->reset();
	ticker->render();
	auto draws = drawsOf(ticker, Kind::Draw);
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(draws[0].position.y, -2);
	EXPECT_EQ(draws[1].position.y, 13);
	// These 50 complete the 60 frames of the scroll, and only then does the text change to the new
	// message.
	for (int i = 0; i < 50; i++)
		ticker->update();
	EXPECT_EQ(ticker->getText(), "three");
	// A lone message scrolls away after 600 frames, and the ticker empties.
	for (int i = 0; i < 600; i++)
		ticker->update();
	EXPECT_TRUE(ticker->isAnimating());
	// A message added now joins this scroll.
	ticker->addMessage("four");
	for (int i = 0; i < 60; i++)
		ticker->update();
	EXPECT_EQ(ticker->getText(), "four");
	// With nothing waiting, "four" stands for 600 frames and scrolls away in 60, which leaves the
	// ticker empty and at rest.
	for (int i = 0; i < 660; i++)
		ticker->update();
	EXPECT_EQ(ticker->getText(), "");
	EXPECT_FALSE(ticker->isAnimating());
	// Centred: a line of 60 in 200 starts at 70.
	ticker->TextHAlign = HorizontalAlignment::Centre;
	ticker->addMessage("AAAAAAAAAAAA");
	// One update to start from the empty state and 60 to scroll in, as at the beginning.
	for (int i = 0; i < 61; i++)
		ticker->update();
	recorder->reset();
	ticker->render();
	EXPECT_EQ(drawsOf(ticker, Kind::Draw)[0].position.x, 70);
}

} // namespace Vantorel
