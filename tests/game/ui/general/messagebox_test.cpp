// The message box: which button a key presses, the defaults of makeMessageBox, and the box
// shown for real over another screen, answered by synthetic clicks and keys through the
// main loop.
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/textbutton.h"
#include "framework/font.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "game/ui/general/messagebox.h"
#include "support/screen_harness.h"
#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;

// Checks the key mapping with no window: messageBoxKeyButton gets a predicate that tells which
// button ids exist, and gives back the id to press, or empty text when the key presses nothing.
// Escape shows why the set matters: with Yes and No it gives BUTTON_NO, with Cancel present it
// gives BUTTON_CANCEL, and with OK alone it gives nothing.
TEST(MessageBoxKeys, OneKeyPressesTheFirstPresentOfItsButtons)
{
	// No has the id BUTTON_NO in the two-button set but BUTTON_NO2 in the three-button set, so
	// code that looks for No must know which set is shown.
	const std::set<UString> ok = {"BUTTON_OK"}, yesNo = {"BUTTON_YES", "BUTTON_NO"},
	                        yesNoCancel = {"BUTTON_YES", "BUTTON_NO2", "BUTTON_CANCEL"}, none = {};
	struct Case
	{
		const std::set<UString> *buttons;
		int key;
		const char *pressed;
	} cases[] = {
	    {&ok, SDLK_RETURN, "BUTTON_OK"},         {&ok, SDLK_KP_ENTER, "BUTTON_OK"},
	    {&ok, SDLK_SPACE, "BUTTON_OK"},          {&ok, SDLK_ESCAPE, ""},
	    {&yesNo, SDLK_ESCAPE, "BUTTON_NO"},      {&yesNo, SDLK_RETURN, "BUTTON_YES"},
	    {&yesNo, SDLK_KP_ENTER, "BUTTON_YES"},   {&yesNo, SDLK_SPACE, "BUTTON_YES"},
	    {&yesNoCancel, SDLK_ESCAPE, "BUTTON_CANCEL"}, {&yesNoCancel, SDLK_RETURN, "BUTTON_YES"},
	    // Space reaches one button only: the first present of NO2, OK, YES.
	    {&yesNoCancel, SDLK_SPACE, "BUTTON_NO2"}, {&yesNo, SDLK_a, ""},
	    {&none, SDLK_RETURN, ""},
	};
	for (const auto &c : cases)
	{
		auto present = [&](const UString &id) { return c.buttons->count(id) > 0; };
		EXPECT_EQ(messageBoxKeyButton(c.key, present), c.pressed) << "key " << c.key;
	}
}

TEST(MessageBoxCreation, MakeMessageBoxGivesEmptyButtonTextsAndActions)
{
	for (auto set : {MessageBox::Ok, MessageBox::YesNo, MessageBox::YesNoCancel})
	{
		auto box = makeMessageBox("Title", "Text", set);
		// An unset action is an empty std::function, which tests as false; calling one would throw
		// std::bad_function_call.
		EXPECT_FALSE(box->callbackYes);
		EXPECT_FALSE(box->callbackNo);
		EXPECT_FALSE(box->callbackCancel);
		// An empty text stands for the built-in caption, as the layout test shows: "no" given as
		// "" is drawn as "No".
		EXPECT_EQ(MessageBox::defaultButtonTexts(),
		          (std::map<UString, UString>{{"yes", ""}, {"no", ""}, {"cancel", ""}}));
	}
	int yes = 0;
	// The one action given goes to Yes, and No stays unset.
	auto box = makeMessageBox("Title", "Text", MessageBox::YesNo, [&] { yes++; });
	ASSERT_TRUE(box->callbackYes);
	EXPECT_FALSE(box->callbackNo);
	box->callbackYes();
	EXPECT_EQ(yes, 1);
}

// The screen the box is opened over: one dark form filling the window.
std::shared_ptr<TestSupport::FormStage> opener()
{
	auto form = std::make_shared<Form>();
	form->Name = "OPENER";
	// The form covers the 640 x 480 screen on which the layout test expects the box centred, and
	// its colour is what the drawing test reads beside the box.
	form->Size = {640, 480};
	form->BackgroundColour = Colour(10, 20, 30, 255);
	return std::make_shared<TestSupport::FormStage>(form);
}

// Keeps the opener at the bottom of the stack and counts the answers of each box shown over it.
// The callbacks write into the fixture's counters, so a test that shows several boxes sets them
// back between cases.
class MessageBoxScreenTest : public TestSupport::ScreenTest
{
  protected:
	std::shared_ptr<TestSupport::FormStage> below;
	int yes = 0, no = 0, cancel = 0;

	void SetUp() override
	{
		ScreenTest::SetUp();
		// A skip in the base SetUp returns from that function only, so without this check the body
		// would go on to use the harness in a skipped test.
		if (IsSkipped())
			return;
		below = opener();
		harness->push(below);
	}

	std::shared_ptr<MessageBox> show(MessageBox::ButtonOptions set, const UString &text = "Are you sure?",
	                                 std::map<UString, UString> texts = MessageBox::defaultButtonTexts())
	{
		// All three actions are given whatever the set, so an answer that reaches the wrong
		// callback shows up in the counts. OK answers through the Yes action.
		auto box = std::make_shared<MessageBox>("Destroy facility", text, set, [this] { yes++; }, [this] { no++; },
		                                        [this] { cancel++; }, std::move(texts));
		harness->push(box);
		// Callers look at the stack, the controls and the pixels straight after show, so frames
		// run first.
		harness->step(2);
		return box;
	}
	std::tuple<int, int, int> answers() const { return {yes, no, cancel}; }
};

TEST_F(MessageBoxScreenTest, EachKindClickedAnswersItsCallbackOnceAndGoes)
{
	struct Case
	{
		MessageBox::ButtonOptions set;
		const char *button;
		std::tuple<int, int, int> answered;
	} cases[] = {
	    {MessageBox::Ok, "BUTTON_OK", {1, 0, 0}},         {MessageBox::YesNo, "BUTTON_YES", {1, 0, 0}},
	    {MessageBox::YesNo, "BUTTON_NO", {0, 1, 0}},      {MessageBox::YesNoCancel, "BUTTON_NO2", {0, 1, 0}},
	    {MessageBox::YesNoCancel, "BUTTON_CANCEL", {0, 0, 1}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.button);
		// The same fixture serves every case, so counts left from the last one would add up.
		yes = no = cancel = 0;
		auto box = show(c.set);
		ASSERT_EQ(harness->top(), box);
		auto button = ScreenHarness::control<TextButton>(box->form(), c.button);
		ASSERT_TRUE(button);
		harness->clickControl(button);
		// A second click on the same spot in the same frame answers nothing more.
		harness->clickControl(button);
		harness->step(3);
		EXPECT_EQ(answers(), c.answered);
		EXPECT_EQ(harness->top(), below) << "the box is gone, the opener on top";
		EXPECT_EQ(harness->stages().size(), 1u);
	}
}

// The second click of a double click on OK answers nothing more and picks no row of the list the
// box lay over, whether it comes in the frame of the first click or frames later; a click of its
// own there picks the row.
TEST_F(MessageBoxScreenTest, ADoubleClickOnOkPicksNoRowOfTheListBeneath)
{
	// 24 rows of 20 pixels fill the 480 of the form's height, so a click that falls through the
	// box has a row to hit.
	auto list = below->form->createChild<ListBox>();
	list->Location = {0, 0};
	list->Size = {640, 480};
	list->ItemSize = 20;
	// The checks below take a null selection to mean that no click reached the list, so the list
	// must not select a row by itself.
	list->AutoSelect = false;
	for (int i = 0; i < 24; i++)
	{
		auto row = std::make_shared<Control>();
		row->Name = "ROW" + std::to_string(i);
		row->Size = {600, 20};
		list->addItem(row);
	}
	harness->step(2);
	// Declared outside the loop because the last click reuses the spot after both boxes have gone.
	Vec2<int> at;
	for (bool oneFrame : {true, false})
	{
		SCOPED_TRACE(oneFrame ? "in one frame" : "frames apart");
		yes = 0;
		auto box = show(MessageBox::Ok);
		auto ok = ScreenHarness::control<TextButton>(box->form(), "BUTTON_OK");
		ASSERT_TRUE(ok);
		// Taken while the box is up: later clicks go by coordinates, since the button is no longer
		// on screen to be clicked.
		at = ScreenHarness::centreOf(ok);
		if (oneFrame)
			harness->doubleClick(at.x, at.y);
		else
		{
			harness->click(at.x, at.y);
			harness->step(2);
			ASSERT_EQ(harness->top(), below) << "the first click answers the box";
			harness->mouseDown(at.x, at.y, 1, 2);
			harness->mouseUp(at.x, at.y, 1, 2);
		}
		harness->step(3);
		EXPECT_EQ(yes, 1);
		EXPECT_EQ(harness->top(), below);
		EXPECT_EQ(list->getSelectedItem(), nullptr) << "a row beneath was picked";
	}
	// The counter-check: the same spot does pick a row when clicked on its own, so the null
	// selections above do not come from a list that cannot be clicked.
	harness->click(at.x, at.y);
	harness->step(2);
	EXPECT_NE(list->getSelectedItem(), nullptr);
}

TEST_F(MessageBoxScreenTest, KeysAnswerAsTheirButtons)
{
	struct Case
	{
		MessageBox::ButtonOptions set;
		SDL_Keycode key;
		std::tuple<int, int, int> answered;
	} cases[] = {
	    {MessageBox::Ok, SDLK_RETURN, {1, 0, 0}},         {MessageBox::Ok, SDLK_SPACE, {1, 0, 0}},
	    {MessageBox::YesNo, SDLK_ESCAPE, {0, 1, 0}},      {MessageBox::YesNo, SDLK_KP_ENTER, {1, 0, 0}},
	    {MessageBox::YesNo, SDLK_SPACE, {1, 0, 0}},       {MessageBox::YesNoCancel, SDLK_ESCAPE, {0, 0, 1}},
	    {MessageBox::YesNoCancel, SDLK_RETURN, {1, 0, 0}}, {MessageBox::YesNoCancel, SDLK_SPACE, {0, 1, 0}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "set " << c.set << " key " << c.key);
		yes = no = cancel = 0;
		show(c.set);
		// Both presses come before the next step, so the second must neither answer again nor
		// reach past the box.
		harness->press(c.key);
		harness->press(c.key);
		harness->step(3);
		EXPECT_EQ(answers(), c.answered);
		EXPECT_EQ(harness->top(), below);
	}
	// Escape does not close an OK box.
	auto box = show(MessageBox::Ok);
	harness->press(SDLK_ESCAPE);
	harness->step(3);
	EXPECT_EQ(harness->top(), box);
}

TEST_F(MessageBoxScreenTest, LayoutFollowsTheTextAndTheButtonSet)
{
	auto oneLine = show(MessageBox::YesNoCancel, "Short");
	auto title = ScreenHarness::control<Label>(oneLine->form(), "TITLE");
	ASSERT_TRUE(title);
	// The title is shown in capitals though given as "Destroy facility"; the text keeps its case.
	EXPECT_EQ(title->getText(), "DESTROY FACILITY");
	auto text = ScreenHarness::control<Label>(oneLine->form(), "TEXT");
	ASSERT_TRUE(text);
	EXPECT_EQ(text->getText(), "Short");
	// The box is 248 wide with 8 left free on either side: 248 - 16 = 232.
	EXPECT_EQ(text->Size.x, 232);
	auto form = oneLine->form();
	EXPECT_EQ(form->Size.x, 248);
	const int lineHeight = text->getFont()->getFontHeight();
	// From the top: 8, the title line, 16, the text line, 8. With a line height of 11 the buttons
	// would start at 54 and the box would be 54 + 28 + 8 = 90 high.
	const int buttonY = 8 + lineHeight + 16 + lineHeight + 8;
	EXPECT_EQ(form->Size.y, buttonY + 28 + 8);
	// Buttons are 70 wide: Yes starts at 8, No is centred at 124 - 35 = 89, and Cancel starts at
	// 170 and ends at 240, 8 short of the right edge.
	const std::pair<const char *, int> xs[] = {{"BUTTON_YES", 8}, {"BUTTON_NO2", 124 - 35}, {"BUTTON_CANCEL", 248 - 78}};
	for (auto [id, x] : xs)
	{
		auto button = ScreenHarness::control<TextButton>(form, id);
		ASSERT_TRUE(button);
		EXPECT_EQ(button->Location, Vec2<int>(x, buttonY)) << id;
		EXPECT_EQ(button->Size, Vec2<int>(70, 28)) << id;
	}
	EXPECT_EQ(ScreenHarness::control<TextButton>(form, "BUTTON_YES")->getText(), "Yes");
	EXPECT_EQ(ScreenHarness::control<TextButton>(form, "BUTTON_NO2")->getText(), "No");
	// Centred on the 640 x 480 screen.
	EXPECT_EQ(form->Location, Vec2<int>(320 - 124, 240 - form->Size.y / 2));
	// Cancels the first box so that the second opens over the opener alone; form stays held for
	// the height comparison below.
	harness->press(SDLK_ESCAPE);
	harness->step(2);

	// A text of two lines makes the box one line taller; given texts show unchanged.
	auto twoLines = show(MessageBox::YesNo,
	                     "This text is long enough that it cannot fit into one line of the box and wraps",
	                     {{"yes", "Destroy"}, {"no", ""}, {"cancel", ""}});
	auto wrapped = ScreenHarness::control<Label>(twoLines->form(), "TEXT");
	ASSERT_TRUE(wrapped);
	EXPECT_EQ(wrapped->Size.y, 2 * lineHeight);
	EXPECT_EQ(twoLines->form()->Size.y, form->Size.y + lineHeight);
	EXPECT_EQ(ScreenHarness::control<TextButton>(twoLines->form(), "BUTTON_YES")->getText(), "Destroy");
	EXPECT_EQ(ScreenHarness::control<TextButton>(twoLines->form(), "BUTTON_NO")->getText(), "No");
	// Without Cancel, No starts at 140 and ends at 210, so it is neither centred nor at the right
	// margin.
	EXPECT_EQ(ScreenHarness::control<TextButton>(twoLines->form(), "BUTTON_NO")->Location.x, 248 - 108);
}

TEST_F(MessageBoxScreenTest, DrawnOverTheOpenerWithItsBevelAndLegibleText)
{
	auto box = show(MessageBox::Ok);
	auto form = box->form();
	const auto at = form->Location;
	EXPECT_EQ(harness->pixel(5, 5), Colour(10, 20, 30, 255)) << "the opener below";
	EXPECT_EQ(harness->pixel(at.x, at.y), Colour(48, 48, 52, 255)) << "outer bevel";
	EXPECT_EQ(harness->pixel(at.x + 1, at.y + 1), Colour(236, 236, 236, 255)) << "light bevel";
	// Four pixels in is past the bevel but short of the 8 where text and buttons begin, so only
	// the box's own grey is there.
	EXPECT_EQ(harness->pixel(at.x + 4, at.y + form->Size.y / 2), Colour(148, 148, 148, 255)) << "box grey";
	// The title's row holds the font's ink and its shadow.
	auto picture = harness->screenshot();
	ASSERT_TRUE(picture);
	RGBImageLock lock(picture, ImageLockUse::Read);
	int ink = 0, shadow = 0;
	// Scans 11 rows of the title, from 8 to 239 across. The ink has the colour of the light bevel,
	// so the scan must stay inside the border or bevel pixels would count as ink.
	for (int y = at.y + 8; y < at.y + 8 + 11; y++)
		for (int x = at.x + 8; x < at.x + 240; x++)
		{
			auto c = lock.get({static_cast<unsigned>(x), static_cast<unsigned>(y)});
			ink += c == Colour(236, 236, 236, 255);
			shadow += c == Colour(24, 24, 28, 255);
		}
	// Lower bounds rather than exact counts, so the check does not hang on the precise shape of
	// the glyphs.
	EXPECT_GT(ink, 40);
	EXPECT_GT(shadow, 40);
}

// Guards the order of closing the box and running its action: if the push took effect before the
// box was popped, the pop would take the new screen instead. The stack must end as opener, then
// next.
TEST_F(MessageBoxScreenTest, AScreenTheYesActionPushesLandsOnTheOpener)
{
	auto next = opener();
	auto box = std::make_shared<MessageBox>("Next Turn", "", MessageBox::YesNo, [&] {
		harness->framework().queueStageCommand(StageCmd(StageCmd::Command::Push, next));
	});
	harness->push(box);
	harness->step(2);
	harness->press(SDLK_RETURN);
	harness->step(3);
	auto stages = harness->stages();
	// An ASSERT, since the two lines after it index the stack.
	ASSERT_EQ(stages.size(), 2u);
	EXPECT_EQ(stages[0], below);
	EXPECT_EQ(stages[1], next);
}

} // namespace
} // namespace Vantorel
