// What the battle screen asks before an order: a line of fire between two units (open, walled
// off, to itself, off the map) and where a jump towards a tile lands.
#include "game/state/battle/battleunit_viewsupport.h"
#include "support/battleunit_world.h"
#include "support/tilemap_voxels.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{
using TestSupport::BattleUnitWorld;

TEST(BattleUnitViewSupport, LineOfFireIsOpenUntilSomethingSolidStandsBetween)
{
	BattleUnitWorld w{{10, 10, 2}, false};
	w.setHostile(true);
	auto shooter = w.addUnit({1, 5, 0}, w.us);
	auto target = w.addUnit({7, 5, 0}, w.them);
	EXPECT_TRUE(hasLineOfFireTo(*shooter, *target));
	EXPECT_FALSE(hasLineOfFireTo(*shooter, *shooter)) << "a unit has no line of fire to itself";

	// A solid feature on the tile between them.
	TestSupport::placeVoxelObject(*w.map, TileObject::Type::Feature, {4.5f, 5.5f, 0.5f}, {1, 1, 1},
	                              TestSupport::solidVoxels(w.map->voxelMapSize));
	EXPECT_FALSE(hasLineOfFireTo(*shooter, *target));

	// A unit off the map has none.
	auto away = w.addUnit({7, 2, 0}, w.them);
	EXPECT_TRUE(hasLineOfFireTo(*shooter, *away));
	away->tileObject->removeFromMap();
	away->tileObject.reset();
	EXPECT_FALSE(hasLineOfFireTo(*shooter, *away));
	EXPECT_FALSE(hasLineOfFireTo(*away, *shooter));
}

TEST(BattleUnitViewSupport, JumpLandsOnAStandingTileWithinReach)
{
	BattleUnitWorld w;
	auto u = w.addUnit({3, 3, 0}, w.us);
	struct Case
	{
		Vec3<int> target;
		bool lands;
		const char *why;
	};
	const Case cases[] = {
	    {{3, 3, 0}, false, "its own tile"},
	    {{4, 3, 0}, true, "the next tile"},
	    {{6, 6, 0}, true, "three tiles diagonally"},
	    {{7, 3, 0}, false, "four tiles away"},
	    {{3, 3, 2}, false, "two levels up"},
	    {{3, 3, 1}, false, "a level up into open air"},
	    {BattleUnitWorld::hole, false, "a hole"},
	    {{-1, 3, 0}, false, "off the map"},
	};
	for (const Case &c : cases)
	{
		Vec3<float> out{-5.0f, -5.0f, -5.0f};
		EXPECT_EQ(findJumpTarget(*u, c.target, out), c.lands) << c.why;
		if (c.lands)
			EXPECT_EQ(out, w.tile(c.target).getRestingPosition()) << c.why;
		else
			EXPECT_EQ(out, (Vec3<float>{-5.0f, -5.0f, -5.0f})) << c.why;
	}
}

} // namespace
} // namespace Vantorel
