// The list-sync helper over a real ListBox: rows made only when an object's info changes, in
// place; rows of gone objects dropped without making others; the rows from a change of order
// on made anew; the selection kept on its object.
#include "forms/graphic.h"
#include "forms/listbox.h"
#include "game/ui/components/listsync.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

struct Thing
{
	int id;
};

struct ThingInfo
{
	int shown = 0;
	bool operator!=(const ThingInfo &other) const { return shown != other.shown; }
};

using Sync = ListSync<Thing, ThingInfo>;

class ListSyncTest : public ::testing::Test
{
  protected:
	std::shared_ptr<ListBox> list = std::make_shared<ListBox>();
	int made = 0;
	Sync sync{list, [this](const std::shared_ptr<Thing> &, const ThingInfo &info) {
		          made++;
		          auto row = std::make_shared<Graphic>();
		          row->Name = "ROW" + std::to_string(info.shown);
		          row->Size = {10, 10};
		          return row;
	          }};
	std::vector<std::shared_ptr<Thing>> things;

	void SetUp() override
	{
		list->Size = {100, 100};
		for (int i = 0; i < 5; i++)
			things.push_back(std::make_shared<Thing>(Thing{i}));
	}
	// The entries of the things at these indices, each showing its info value.
	std::vector<Sync::Entry> entries(std::vector<std::pair<int, int>> shown)
	{
		std::vector<Sync::Entry> e;
		for (auto [index, value] : shown)
			e.push_back({things[index], ThingInfo{value}});
		return e;
	}
	// The names of the list's live rows, in order.
	std::vector<std::string> rowNames() const
	{
		std::vector<std::string> names;
		for (auto &c : list->Controls)
			if (!c->pendingRemoval && std::dynamic_pointer_cast<Graphic>(c))
				names.push_back(c->Name);
		return names;
	}
};

TEST_F(ListSyncTest, ASteadyFrameMakesNothingAndAChangedInfoRebuildsOneRowInPlace)
{
	EXPECT_EQ(sync.sync(entries({{0, 10}, {1, 11}, {2, 12}})), 3u);
	EXPECT_EQ(rowNames(), (std::vector<std::string>{"ROW10", "ROW11", "ROW12"}));
	made = 0;
	for (int frame = 0; frame < 50; frame++)
		EXPECT_EQ(sync.sync(entries({{0, 10}, {1, 11}, {2, 12}})), 0u);
	EXPECT_EQ(made, 0);
	// The middle one changes: one row, in its place, still selected when it was.
	ASSERT_TRUE(sync.select(things[1]));
	EXPECT_EQ(sync.sync(entries({{0, 10}, {1, 21}, {2, 12}})), 1u);
	EXPECT_EQ(rowNames(), (std::vector<std::string>{"ROW10", "ROW21", "ROW12"}));
	EXPECT_EQ(sync.selected(), things[1]);
	EXPECT_EQ(sync.objectOf(list->getSelectedItem()), things[1]);
	EXPECT_EQ(sync.size(), 3u);
}

TEST_F(ListSyncTest, GoneObjectsDropTheirRowsAndANewOrderRebuildsFromWhereItChanged)
{
	sync.sync(entries({{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
	made = 0;
	// Removal in the middle: nothing is made.
	EXPECT_EQ(sync.sync(entries({{0, 0}, {2, 2}, {3, 3}})), 0u);
	EXPECT_EQ(rowNames(), (std::vector<std::string>{"ROW0", "ROW2", "ROW3"}));
	EXPECT_FALSE(sync.rowOf(things[1]));
	// Appending makes only the new row.
	EXPECT_EQ(sync.sync(entries({{0, 0}, {2, 2}, {3, 3}, {4, 4}})), 1u);
	// An insertion at place 1 makes the rows from place 1 on.
	sync.select(things[3]);
	EXPECT_EQ(sync.sync(entries({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}})), 4u);
	EXPECT_EQ(rowNames(), (std::vector<std::string>{"ROW0", "ROW1", "ROW2", "ROW3", "ROW4"}));
	EXPECT_EQ(sync.selected(), things[3]) << "the selection stays on its object";
	// Empty objects and repeats are skipped; an empty list empties the rows.
	EXPECT_EQ(sync.sync({{nullptr, {}}, {things[0], {0}}, {things[0], {9}}}), 0u);
	EXPECT_EQ(rowNames(), (std::vector<std::string>{"ROW0"}));
	sync.sync({});
	EXPECT_TRUE(rowNames().empty());
	EXPECT_FALSE(sync.selected());
	EXPECT_EQ(sync.rowsMade(), 4u + 1u + 4u);
}

TEST_F(ListSyncTest, RowsCarryTheirObjectAndOtherControlsNone)
{
	sync.sync(entries({{0, 0}, {1, 1}}));
	auto row = sync.rowOf(things[1]);
	ASSERT_TRUE(row);
	EXPECT_EQ(row->getData<Thing>(), things[1]);
	EXPECT_EQ(sync.objectOf(row), things[1]);
	EXPECT_FALSE(sync.objectOf(std::make_shared<Graphic>()));
	EXPECT_FALSE(sync.select(things[4]));
	Sync none{nullptr, nullptr};
	EXPECT_EQ(none.sync(entries({{0, 0}})), 0u);
}

} // namespace
} // namespace Vantorel
