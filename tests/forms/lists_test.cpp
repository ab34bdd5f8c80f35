// Lists: items, selection, hover, layout, scrolling and the multi-selection list.
#include "forms/form.h"
#include "forms/listbox.h"
#include "forms/multilistbox.h"
#include "forms/scrollbar.h"
#include "forms_test_env.h"
#include <algorithm>
#include <string>
#include <type_traits>

namespace Vantorel
{

class ListsTest : public FormsTest
{
  protected:
	std::shared_ptr<Form> root = makeRoot({640, 480});

	static std::shared_ptr<Control> row(const UString &name, Vec2<int> size, std::shared_ptr<int> data = nullptr)
	{
		auto c = std::make_shared<Control>();
		c->Name = name;
		c->Size = size;
		if (data)
			c->setData(data);
		return c;
	}
	std::shared_ptr<ListBox> list(Vec2<int> size, std::shared_ptr<ScrollBar> bar = nullptr)
	{
		auto l = root->createChild<ListBox>(bar);
		l->Name = "LIST";
		l->Size = size;
		return l;
	}
};

TEST_F(ListsTest, NewListDefaultsAndAutoSelect)
{
	auto l = list({100, 100});
	EXPECT_EQ(l->ItemSize, 64);
	EXPECT_EQ(l->ItemSpacing, 1);
	EXPECT_TRUE(l->AutoSelect);
	EventJournal journal;
	journal.watch(l);
	auto first = row("A", {10, 10});
	l->addItem(first);
	l->addItem(row("B", {10, 10}));
	EXPECT_EQ(l->getSelectedItem(), first);
	EXPECT_TRUE(journal.entries.empty());
	EXPECT_EQ(first->ToolTipFont, l->ToolTipFont);
}

TEST_F(ListsTest, AddingManyAtOnceKeepsOrderSelectionAndPlacesThemAll)
{
	root->Location = {5, 7};
	root->resolveLocation();
	auto l = list({100, 100});
	l->Location = {10, 20};
	EventJournal journal;
	journal.watch(l);
	auto first = row("A", {10, 10});
	l->addItems({first, nullptr, row("B", {10, 10}), row("C", {10, 10})});
	l->addItems({});
	ASSERT_EQ(l->Controls.size(), 3u);
	EXPECT_EQ(l->Controls[0], first);
	EXPECT_EQ(l->Controls[2]->Name, "C");
	EXPECT_EQ(l->getSelectedItem(), first);
	EXPECT_TRUE(journal.entries.empty());
	for (const auto &item : l->Controls)
	{
		EXPECT_EQ(item->getParent(), l);
		EXPECT_EQ(item->ToolTipFont, l->ToolTipFont);
		EXPECT_EQ(item->resolvedLocation, l->resolvedLocation + item->Location);
	}
}

TEST_F(ListsTest, ReplaceAndRemoveByData)
{
	auto l = list({100, 100});
	auto one = std::make_shared<int>(1), two = std::make_shared<int>(2);
	l->addItem(row("A", {10, 10}, one));
	auto b = row("B", {10, 10}, two);
	l->addItem(b);
	l->addItem(row("B2", {10, 10}, two));
	l->setSelected(b);
	auto replacement = row("NEWB", {10, 10}, two);
	l->replaceItem(replacement);
	EXPECT_EQ(l->Controls[1], replacement);
	EXPECT_EQ(l->Controls[2]->Name, "B2");
	EXPECT_EQ(l->getSelectedItem(), replacement);
	// Data matching nothing appends.
	l->replaceItem(row("C", {10, 10}, std::make_shared<int>(3)));
	EXPECT_EQ(l->Controls.back()->Name, "C");
	// Removal acts on the first match and drops it on the next event.
	auto removed = l->removeByData(two);
	EXPECT_EQ(removed, replacement);
	EXPECT_EQ(l->getSelectedItem(), nullptr);
	EXPECT_EQ(l->removeByData(std::make_shared<int>(9)), nullptr);
	EXPECT_EQ(l->removeItem(row("STRANGER", {1, 1})), nullptr);
	root->resolveLocation();
	deliver(root, mouse(EventType::MouseMove, 600, 400));
	for (auto &c : l->Controls)
		EXPECT_NE(c, replacement);
	// Selecting a stranger is logged and done anyway.
	auto stranger = row("S", {1, 1});
	l->setSelected(stranger);
	EXPECT_TRUE(logged("Trying set ListBox selected control to something that isn't a member of the list"));
	EXPECT_EQ(l->getSelectedItem(), stranger);
}

TEST_F(ListsTest, VerticalLayoutStretchesWidthUpToTheInternalBar)
{
	record();
	auto l = list({100, 60});
	auto a = row("A", {10, 40}), b = row("B", {10, 50});
	l->addItem(a);
	l->addItem(b);
	l->update();
	ASSERT_TRUE(l->getScroller());
	EXPECT_EQ(l->getScroller()->Location, (Vec2<int>{84, 0}));
	EXPECT_EQ(l->getScroller()->Size, (Vec2<int>{16, 60}));
	l->render();
	EXPECT_EQ(a->Size, (Vec2<int>{84, 40}));
	EXPECT_EQ(b->Location, (Vec2<int>{0, 41}));
	// The range covers the visible items alone, the bar not counted: 40 + 50 + 2 spacings - 60.
	auto bar = l->getScroller();
	EXPECT_EQ(bar->getMaximum(), 32);
	// The bar's gripper is already fitted to that range.
	EXPECT_FLOAT_EQ(bar->getSegmentSize(), (60.0f - bar->getGripperSize()) / 32.0f);
	// The next frames keep it: an update does not change the range.
	for (int frame = 0; frame < 3; frame++)
	{
		l->update();
		EXPECT_EQ(bar->getMaximum(), 32) << frame;
		l->render();
		EXPECT_EQ(bar->getMaximum(), 32) << frame;
	}
	// A copy does not duplicate its internal bar.
	auto copy = std::static_pointer_cast<ListBox>(l->copyTo(nullptr));
	EXPECT_EQ(copy->Controls.size(), 2u);
}

TEST_F(ListsTest, UnchangedFormWithAListIsNotRecomposed)
{
	auto &recording = record();
	auto l = list({100, 60});
	for (int i = 0; i < 8; i++)
		l->addItem(row("R" + std::to_string(i), {10, 20}));
	// Two frames settle the list's layout and range.
	for (int frame = 0; frame < 2; frame++)
	{
		root->update();
		root->render();
	}
	const int range = l->getScroller()->getMaximum();
	EXPECT_EQ(range, 8 * 21 - 60);
	for (int frame = 0; frame < 3; frame++)
	{
		recording.reset();
		root->update();
		EXPECT_FALSE(root->Dirty) << frame;
		EXPECT_FALSE(l->Dirty) << frame;
		root->render();
		// Only the form's finished surface is drawn: nothing is drawn into any surface again.
		EXPECT_TRUE(recording.boundSurfaces.empty()) << frame;
		EXPECT_EQ(l->getScroller()->getMaximum(), range) << frame;
	}
	// Scrolling is a change: the next frame recomposes.
	l->getScroller()->setValue(10);
	recording.reset();
	root->update();
	root->render();
	EXPECT_FALSE(recording.boundSurfaces.empty());
	EXPECT_EQ(l->Controls[0]->Location.y, -10);
}

TEST_F(ListsTest, ALongListMakesAndDrawsOnlyTheRowsInView)
{
	auto &recording = record();
	auto l = list({100, 60});
	l->ItemSize = 0;
	for (int i = 0; i < 100; i++)
		l->addItem(row("R" + std::to_string(i), {100, 20}));
	recording.reset();
	root->update();
	root->render();
	// Rows of 20 with a gap of 1 in 60: the first three show, the other 97 are not drawn.
	auto drawn = [&](size_t i) { return l->Controls[i]->surface != nullptr; };
	for (size_t i = 0; i < 100; i++)
		EXPECT_EQ(drawn(i), i < 3) << i;
	// Scrolled to the end, the rows that came into view are drawn, where a list drawing every
	// row would show them.
	l->getScroller()->setValue(l->getScroller()->getMaximum());
	root->update();
	root->render();
	for (size_t i = 97; i < 100; i++)
	{
		EXPECT_TRUE(drawn(i)) << i;
		EXPECT_GE(l->Controls[i]->Location.y + 20, 0) << i;
		EXPECT_LE(l->Controls[i]->Location.y, 60) << i;
	}
	EXPECT_FALSE(drawn(50)) << "a row never in view is never drawn";
}

TEST_F(ListsTest, ALinkedBarDrawnBeforeItsListShowsTheListsRangeTheNextFrame)
{
	auto &recording = record();
	// The bar comes before the list among the form's children, so it is drawn first.
	auto bar = root->createChild<ScrollBar>();
	bar->Location = {100, 0};
	bar->Size = {16, 60};
	bar->setMaximum(500);
	auto l = list({100, 60}, bar);
	for (int i = 0; i < 8; i++)
		l->addItem(row("R" + std::to_string(i), {10, 20}));
	root->update();
	root->render();
	EXPECT_EQ(bar->getMaximum(), 8 * 21 - 60);
	// The bar was drawn with the old range: the next frame draws it again.
	recording.reset();
	root->update();
	root->render();
	const auto &bound = recording.boundSurfaces;
	EXPECT_NE(std::find(bound.begin(), bound.end(), bar->surface.get()), bound.end());
	// Then the form holds still.
	recording.reset();
	root->update();
	root->render();
	EXPECT_TRUE(recording.boundSurfaces.empty());
}

TEST_F(ListsTest, HorizontalLayoutAndWrapping)
{
	record();
	auto bar = root->createChild<ScrollBar>();
	auto l = list({100, 50}, bar);
	l->ListOrientation = Orientation::Horizontal;
	l->ScrollOrientation = Orientation::Horizontal;
	l->ItemSize = 30;
	auto a = row("A", {5, 5});
	l->addItem(a);
	l->addItem(row("B", {5, 5}));
	l->render();
	EXPECT_EQ(a->Size, (Vec2<int>{30, 50}));
	EXPECT_EQ(l->Controls[1]->Location, (Vec2<int>{31, 0}));

	// A vertical list scrolled sideways fills a column, then wraps.
	auto wrapping = list({100, 50}, root->createChild<ScrollBar>());
	wrapping->ScrollOrientation = Orientation::Horizontal;
	std::vector<std::shared_ptr<Control>> items;
	for (int i = 0; i < 3; i++)
	{
		items.push_back(row("R" + std::to_string(i), {20, 20}));
		wrapping->addItem(items.back());
	}
	wrapping->render();
	EXPECT_EQ(items[1]->Location, (Vec2<int>{0, 21}));
	EXPECT_EQ(items[2]->Location, (Vec2<int>{21, 0}));
}

TEST_F(ListsTest, HoverSelectionAndWheel)
{
	auto bar = root->createChild<ScrollBar>();
	bar->Location = {200, 0};
	bar->Size = {16, 100};
	auto l = list({100, 100}, bar);
	l->AutoSelect = false;
	l->ItemSize = 0;
	auto a = row("A", {100, 20});
	auto b = row("B", {100, 20});
	auto inner = row("INNER", {10, 10});
	b->Controls.clear();
	inner->setParent(b);
	l->addItem(a);
	l->addItem(b);
	l->ItemSpacing = 0;
	record();
	l->render();
	root->resolveLocation();
	EventJournal journal;
	journal.watch(l);
	deliver(root, mouse(EventType::MouseMove, 5, 5));
	EXPECT_EQ(l->getHoveredItem(), a);
	deliver(root, mouse(EventType::MouseMove, 5, 25));
	EXPECT_EQ(l->getHoveredItem(), inner->getParent());
	deliver(root, mouse(EventType::MouseMove, 5, 90));
	EXPECT_EQ(l->getHoveredItem(), nullptr);
	EXPECT_EQ(journal.count(FormEventType::ListBoxChangeHover), 3u);
	deliver(root, mouse(EventType::MouseDown, 50, 25));
	EXPECT_EQ(l->getSelectedItem(), b);
	deliver(root, mouse(EventType::MouseDown, 50, 25));
	EXPECT_EQ(journal.count(FormEventType::ListBoxChangeSelected), 1u);
	// The wheel over an item or the background steps the bar.
	bar->setMaximum(10);
	bar->setValue(0);
	deliver(root, mouse(EventType::MouseScroll, 5, 5, -1));
	EXPECT_EQ(bar->getValue(), 1);
	deliver(root, mouse(EventType::MouseScroll, 5, 90, -1));
	EXPECT_EQ(bar->getValue(), 2);
	// Outlines: hovered and selected, selection drawn last.
	l->setDirty();
	deliver(root, mouse(EventType::MouseMove, 5, 25));
	l->HoverColour = Colour(1, 1, 1, 255);
	l->SelectedColour = Colour(2, 2, 2, 255);
	recorder->reset();
	l->render();
	auto outlines = recorder->callsInto(l->surface.get(), TestSupport::FormRecordingRenderer::Kind::Rect);
	ASSERT_EQ(outlines.size(), 2u);
	EXPECT_EQ(outlines[1].colour, Colour(2, 2, 2, 255));
}

// A row scrolled out of view lies outside the list, over what the player sees there: a move
// there is that control's, and the row above the list neither takes it nor stays hovered.
TEST_F(ListsTest, ARowScrolledOutOfViewLeavesTheMoveToWhatLiesThere)
{
	auto above = root->createChild<Control>();
	above->Name = "ABOVE";
	above->Size = {100, 40};
	auto l = list({100, 60});
	l->Location = {0, 40};
	l->ItemSize = 0;
	l->ItemSpacing = 0;
	std::vector<std::shared_ptr<Control>> rows;
	for (int i = 0; i < 10; i++)
	{
		rows.push_back(row("R" + std::to_string(i), {100, 20}));
		l->addItem(rows.back());
	}
	record();
	root->update();
	root->render();
	// Scrolled by two rows: rows 0 and 1 lie where the control above the list is.
	l->getScroller()->setValue(40);
	root->update();
	root->render();
	ASSERT_EQ(rows[1]->resolvedLocation.y, 20);
	EventJournal journal;
	journal.watch(above);
	journal.watch(rows[1]);
	deliver(root, mouse(EventType::MouseMove, 5, 45));
	EXPECT_EQ(l->getHoveredItem(), rows[2]);
	deliver(root, mouse(EventType::MouseMove, 5, 30));
	EXPECT_EQ(l->getHoveredItem(), nullptr);
	EXPECT_EQ(journal.types("R1"), std::vector<FormEventType>{}) << "the hidden row takes no move";
	const auto got = journal.types("ABOVE");
	EXPECT_NE(std::find(got.begin(), got.end(), FormEventType::MouseMove), got.end()) << "the control shown there does";
}

// Both kinds of list follow a scroll bar of their own along their scroll orientation, and
// their copies keep every layout setting.
TEST_F(ListsTest, BothKindsFollowTheirScrollBarAndCopyTheirLayout)
{
	record();
	auto check = [&](auto kind, const char *name) {
		using List = typename decltype(kind)::type;
		SCOPED_TRACE(name);
		auto bar = root->createChild<ScrollBar>();
		bar->Location = {300, 0};
		bar->Size = {16, 100};
		auto l = root->createChild<List>(bar);
		l->Size = {100, 100};
		l->ItemSize = 0;
		l->ItemSpacing = 0;
		for (int i = 0; i < 5; i++)
			l->addItem(row("R" + std::to_string(i), {100, 40}));
		l->render();
		EXPECT_EQ(bar->getMaximum(), 100) << "five rows of 40 in 100";
		bar->setValue(30);
		l->update();
		l->render();
		EXPECT_EQ(l->Controls[0]->Location, (Vec2<int>{0, -30}));
		EXPECT_EQ(l->Controls[1]->Location, (Vec2<int>{0, 10}));

		l->ListOrientation = Orientation::Horizontal;
		l->ScrollOrientation = Orientation::Horizontal;
		l->setDirty();
		l->update();
		l->render();
		EXPECT_EQ(bar->getMaximum(), 400) << "five columns of 100 in 100";
		bar->setValue(50);
		l->update();
		l->render();
		EXPECT_EQ(l->Controls[0]->Location.x, -50);
		EXPECT_EQ(l->Controls[1]->Location.x, 50);

		l->ItemSize = 12;
		l->ItemSpacing = 3;
		l->HoverColour = Colour(1, 2, 3, 4);
		l->SelectedColour = Colour(5, 6, 7, 8);
		auto copy = std::static_pointer_cast<List>(l->copyTo(nullptr));
		EXPECT_EQ(copy->ItemSize, 12);
		EXPECT_EQ(copy->ItemSpacing, 3);
		EXPECT_EQ(copy->ListOrientation, Orientation::Horizontal);
		EXPECT_EQ(copy->ScrollOrientation, Orientation::Horizontal);
		EXPECT_EQ(copy->HoverColour, Colour(1, 2, 3, 4));
		EXPECT_EQ(copy->SelectedColour, Colour(5, 6, 7, 8));
	};
	check(std::type_identity<ListBox>{}, "ListBox");
	check(std::type_identity<MultilistBox>{}, "MultilistBox");
}

TEST_F(ListsTest, CallbacksThatClearTheListDuringEventsAreSafe)
{
	auto l = list({100, 100});
	for (int i = 0; i < 5; i++)
		l->addItem(row("R" + std::to_string(i), {100, 10}));
	l->ItemSize = 0;
	record();
	l->render();
	root->resolveLocation();
	l->addCallback(FormEventType::ListBoxChangeSelected, [&](FormsEvent *) { l->clear(); });
	l->addCallback(FormEventType::ListBoxChangeHover, [&](FormsEvent *) { l->clear(); });
	deliver(root, mouse(EventType::MouseMove, 5, 25));
	deliver(root, mouse(EventType::MouseDown, 5, 15));
	// Only the new internal bar is left.
	EXPECT_EQ(l->Controls.size(), 1u);
	EXPECT_EQ(l->getSelectedItem(), nullptr);
}

class MultilistTest : public ListsTest
{
  protected:
	std::shared_ptr<MultilistBox> multi;
	std::vector<std::shared_ptr<Control>> rows;

	void SetUp() override
	{
		ListsTest::SetUp();
		if (IsSkipped())
			return;
		auto parent = root->createChild<Control>();
		parent->Name = "PARENT";
		parent->Size = {50, 30};
		multi = parent->createChild<MultilistBox>(nullptr);
		multi->Name = "MULTI";
		multi->Location = {0, 10};
		multi->ItemSpacing = 2;
		for (int h : {20, 20, 30})
		{
			auto r = row("ROW" + std::to_string(rows.size()), {40, h});
			r->SelectionSize = {40, h - 5};
			rows.push_back(r);
			multi->addItem(r);
		}
		record();
		root->runRenderCallbacks();
		root->render();
		root->resolveLocation();
	}
};

TEST_F(MultilistTest, FitsItsContentsAndGrowsItsParent)
{
	EXPECT_EQ(multi->Size, (Vec2<int>{40, 74}));
	auto parent = multi->getParent();
	EXPECT_EQ(parent->SelectionSize, (Vec2<int>{50, 30}));
	EXPECT_EQ(parent->Size, (Vec2<int>{50, 84}));
	EXPECT_EQ(rows[2]->Location, (Vec2<int>{0, 44}));
}

TEST_F(MultilistTest, SelectOnPressDeselectOnRelease)
{
	EventJournal journal;
	journal.watch(multi);
	// Row 0 lies at 10..30 on screen, its hit area 10..25.
	deliver(root, mouse(EventType::MouseDown, 5, 15));
	EXPECT_EQ(multi->getSelectedItems(), std::vector<std::shared_ptr<Control>>{rows[0]});
	EXPECT_EQ(journal.count(FormEventType::ListBoxChangeSelected), 1u);
	deliver(root, mouse(EventType::MouseUp, 5, 15));
	EXPECT_EQ(multi->getSelectedItems().size(), 1u) << "the press that selected does not deselect";
	deliver(root, mouse(EventType::MouseDown, 5, 15));
	EXPECT_EQ(journal.count(FormEventType::ListBoxChangeSelected), 1u);
	deliver(root, mouse(EventType::MouseUp, 5, 15));
	EXPECT_TRUE(multi->getSelectedItems().empty());
	EXPECT_EQ(journal.count(FormEventType::ListBoxChangeSelected), 2u);
	// Selected again by program, the item stays so through a release with no press of its own.
	multi->selectItem(rows[0]);
	deliver(root, mouse(EventType::MouseUp, 5, 15));
	EXPECT_EQ(multi->getSelectedItems(), std::vector<std::shared_ptr<Control>>{rows[0]});
	multi->clearSelection();
	// Outside an item's hit area (but inside the row) there is no hover.
	deliver(root, mouse(EventType::MouseMove, 5, 15));
	EXPECT_EQ(multi->getHoveredItem(), rows[0]);
	deliver(root, mouse(EventType::MouseMove, 5, 28));
	EXPECT_EQ(multi->getHoveredItem(), nullptr);
}

TEST_F(MultilistTest, SelectionFunctionsDecide)
{
	multi->setFuncHandleSelection([](Event *, std::shared_ptr<Control>, bool) { return false; });
	deliver(root, mouse(EventType::MouseDown, 5, 15));
	EXPECT_TRUE(multi->getSelectedItems().empty());
	multi->setFuncHandleSelection([](Event *, std::shared_ptr<Control>, bool) { return true; });
	clickAt(root, 5, 15);
	clickAt(root, 5, 15);
	EXPECT_EQ(multi->getSelectedItems().size(), 1u);
	multi->clearSelection();
	EXPECT_TRUE(multi->getSelectedItems().empty());
	// selectAll takes only visible rows, whatever isVisibleItem says, and raises nothing.
	rows[1]->Visible = false;
	multi->setFuncIsVisibleItem([](std::shared_ptr<Control>) { return true; });
	EventJournal journal;
	journal.watch(multi);
	multi->selectAll();
	EXPECT_EQ(multi->getSelectedItems(), (std::vector<std::shared_ptr<Control>>{rows[0], rows[2]}));
	EXPECT_TRUE(journal.entries.empty());
}

// One item is offered for selection as selectAll offers each: only a visible item of this list,
// as the selection function decides, and nothing is raised.
TEST_F(MultilistTest, OneItemIsOfferedAsSelectAllOffersEach)
{
	EventJournal journal;
	journal.watch(multi);
	rows[1]->Visible = false;
	multi->selectItem(rows[1]);
	multi->selectItem(std::make_shared<Control>());
	multi->selectItem(nullptr);
	EXPECT_TRUE(multi->getSelectedItems().empty()) << "hidden, another list's, none";
	multi->selectItem(rows[2]);
	EXPECT_EQ(multi->getSelectedItems(), std::vector<std::shared_ptr<Control>>{rows[2]});
	multi->setFuncHandleSelection([](Event *, std::shared_ptr<Control>, bool) { return false; });
	multi->selectItem(rows[0]);
	EXPECT_EQ(multi->getSelectedItems(), std::vector<std::shared_ptr<Control>>{rows[2]}) << "refused";
	EXPECT_TRUE(journal.entries.empty());
}

// An item put in at a place goes there; an item taken out leaves the list's selection and hover
// with it, and shrinks the list; an item of another list is left alone.
TEST_F(MultilistTest, ItemsGoInAtAPlaceAndLeaveWithTheirPick)
{
	deliver(root, mouse(EventType::MouseMove, 5, 15));
	clickAt(root, 5, 15);
	ASSERT_EQ(multi->getSelectedItems(), std::vector<std::shared_ptr<Control>>{rows[0]});
	ASSERT_EQ(multi->getHoveredItem(), rows[0]);
	multi->removeItem(rows[0]);
	EXPECT_TRUE(multi->getSelectedItems().empty());
	EXPECT_EQ(multi->getHoveredItem(), nullptr);
	EXPECT_EQ(multi->Controls, (std::vector<std::shared_ptr<Control>>{rows[1], rows[2]}));
	EXPECT_EQ(rows[0]->getParent(), nullptr);
	// Back in at the front; one beyond the end goes last.
	multi->insertItem(rows[0], 0);
	auto extra = row("EXTRA", {40, 10});
	multi->insertItem(extra, 99);
	EXPECT_EQ(multi->Controls, (std::vector<std::shared_ptr<Control>>{rows[0], rows[1], rows[2], extra}));
	multi->removeItem(extra);
	auto stranger = row("STRANGER", {40, 10});
	multi->removeItem(stranger);
	multi->removeItem(nullptr);
	EXPECT_EQ(multi->Controls.size(), 3u);
	root->runRenderCallbacks();
	EXPECT_EQ(multi->Size, (Vec2<int>{40, 74})) << "laid out as before";
	multi->removeItem(rows[2]);
	root->runRenderCallbacks();
	EXPECT_EQ(multi->Size, (Vec2<int>{40, 42}));
}

} // namespace Vantorel
