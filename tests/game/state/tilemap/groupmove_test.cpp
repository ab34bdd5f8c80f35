// The formation of group moves: both tables hold the same 25 offsets, the headings pick and turn
// them, and the city's and battle's headings come from the leader's position or path.
#include "game/state/tilemap/groupmove.h"
#include <gtest/gtest.h>
#include <set>

namespace Vantorel
{
namespace
{

namespace GF = GroupFormation;

TEST(GroupMoveTest, TablesHoldTheSameOffsets)
{
	std::set<Vec3<int>> expected;
	for (int x = -4; x <= 4; x++)
		for (int y = -4; y <= 4; y++)
			if (std::abs(x) + std::abs(y) <= 4 && (x + y) % 2 == 0)
				expected.insert({x, y, 0});
	const std::set<Vec3<int>> straight(GF::straightTable().begin(), GF::straightTable().end());
	const std::set<Vec3<int>> diagonal(GF::diagonalTable().begin(), GF::diagonalTable().end());
	EXPECT_EQ(straight, expected);
	EXPECT_EQ(diagonal, expected);
	EXPECT_EQ(GF::straightTable()[0], (Vec3<int>{0, 0, 0}));
	EXPECT_EQ(GF::diagonalTable()[1], (Vec3<int>{-1, -1, 0}));
}

TEST(GroupMoveTest, HeadingsPickAndTurnTheTable)
{
	struct Case
	{
		Vec2<int> heading;
		bool diagonal;
		Vec3<int> secondOffset;
	};
	// The second unit of a group heading north stands at (-1, +1); heading east at (-1, -1).
	const std::vector<Case> cases{
	    {{0, -1}, false, {-1, 1, 0}}, {{1, 0}, false, {-1, -1, 0}}, {{0, 1}, false, {1, -1, 0}},
	    {{-1, 0}, false, {1, 1, 0}},  {{1, -1}, true, {-1, -1, 0}}, {{1, 1}, true, {1, -1, 0}},
	    {{-1, 1}, true, {1, 1, 0}},   {{-1, -1}, true, {-1, 1, 0}},
	};
	for (const auto &c : cases)
	{
		const auto choice = GF::choose(c.heading);
		EXPECT_EQ(choice.table == &GF::diagonalTable(), c.diagonal) << c.heading.x << "," << c.heading.y;
		EXPECT_EQ(GF::rotate((*choice.table)[1], choice.rotation), c.secondOffset)
		    << c.heading.x << "," << c.heading.y;
	}
	EXPECT_EQ(GF::rotate({2, 3, 5}, 1), (Vec3<int>{-3, 2, 5}));
	EXPECT_EQ(GF::rotate({2, 3, 5}, 3), (Vec3<int>{3, -2, 5}));
}

TEST(GroupMoveTest, CityAndBattleHeadings)
{
	EXPECT_EQ(GF::cityHeading({10.5f, 10.5f, 2}, {10, 10, 2}), (Vec2<int>{0, -1}));
	EXPECT_EQ(GF::cityHeading({0, 0, 0}, {10, 0, 0}), (Vec2<int>{1, 0}));
	EXPECT_EQ(GF::cityHeading({0, 0, 0}, {10, 10, 0}), (Vec2<int>{1, 1}));
	// cos 30° = 0.87 → 1, sin 30° = 0.5 → 1 (halves away from zero).
	EXPECT_EQ(GF::cityHeading({0, 0, 0}, {-866, 500, 0}), (Vec2<int>{-1, 1}));
	EXPECT_EQ(GF::cityHeading({0, 0, 0}, {0, -7, 0}), (Vec2<int>{0, -1}));
	EXPECT_EQ(GF::battleHeading({5, 5, 1}, {5, 5, 1}), (Vec2<int>{0, -1}));
	EXPECT_EQ(GF::battleHeading({5, 5, 1}, {9, 4, 1}), (Vec2<int>{1, -1}));
	EXPECT_EQ(GF::battleHeading({5, 5, 1}, {5, 8, 1}), (Vec2<int>{0, 1}));
}

} // namespace
} // namespace Vantorel
