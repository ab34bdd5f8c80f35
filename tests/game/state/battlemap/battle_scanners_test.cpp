// Motion scanners of a battle: registered for an item once, they mark movements inside their grid
// around the holder and ignore those outside it.
#include "support/battle_ground.h"
#include "game/state/shared/aequipment.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestGround::Ground;

TEST(BattleScannerTest, AScannerIsMadeOnceAndMarksMovementsInsideItsGrid)
{
	Ground g({64, 64, 1});
	AEquipment item;
	const auto scanner = g.battle->addScanner(*g.state, item);
	ASSERT_TRUE(scanner);
	EXPECT_EQ(g.battle->addScanner(*g.state, item).id, scanner.id);
	EXPECT_EQ(g.battle->scanners.size(), 1u);
	scanner->lastPosition = {30, 30, 0};
	// The grid is 38 × 39 cells, the holder at column 19, row 19.
	struct Case
	{
		Vec3<int> where;
		bool seen;
	};
	const Case cases[] = {{{30, 30, 0}, true}, {{11, 11, 0}, true},  {{10, 30, 0}, false},
	                      {{48, 49, 0}, true}, {{49, 30, 0}, false}, {{30, 50, 0}, false}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.where.x << "," << c.where.y);
		const auto before = scanner->version;
		g.battle->notifyScanners(c.where);
		EXPECT_EQ(scanner->version, before + (c.seen ? 1 : 0));
		if (c.seen)
		{
			const int column = c.where.x - 30 + 19, row = c.where.y - 30 + 19;
			EXPECT_EQ(scanner->movementTicks[row * 38 + column], 288);
		}
	}
}

TEST(BattleVisionTest, TheVisionRefreshesEmptyTheChangedTiles)
{
	Ground g({4, 4, 1});
	g.battle->queueVisionRefresh({1, 1, 0});
	g.battle->updateVision(*g.state);
	EXPECT_TRUE(g.battle->tilesChangedForVision.empty());
	g.battle->queueVisionRefresh({2, 1, 0});
	g.battle->refreshVisionForAllUnits(*g.state);
	EXPECT_TRUE(g.battle->tilesChangedForVision.empty());
}

} // namespace
} // namespace Vantorel
