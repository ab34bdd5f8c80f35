// Items on the battle map: thrown arcs, bounces, charges going off, hops and damage.
#include "game/state/battle/battleitem_fire.h"
#include "game/state/battle/battleitem_map.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tileobject_battleitem.h"
#include "game/state/tilemap/tileobject_shadow.h"
#include "support/battleunit_world.h"
#include "support/logcapture.h"
#include "support/tilemap_voxels.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;

// Voxels per tile along x, y and z. Positions are in tiles but item velocities are in voxels, so a
// throw speed found in tiles is multiplied by this before it goes into an item.
constexpr Vec3<float> voxelScale{24.0f, 24.0f, 20.0f};

// Gives each test a small open map, one grenade type and one unit to throw it. Tests step an item
// with updateItem() directly, so no other part of the battle's tick takes part.
class BattleItemMapTest : public ::testing::Test
{
  protected:
	BattleItemMapTest()
	{
		w.state.rng.seed(7);
		auto blast = std::make_shared<DamageType>();
		blast->explosive = true;
		w.state.damage_types["DAMAGETYPE_BLAST"] = blast;
		auto type = std::make_shared<AEquipmentType>();
		type->type = AEquipmentType::Type::Grenade;
		// The same weight of 3 is passed to the arc search in throwAt(); the two have to agree for
		// the arc to fit this item.
		type->weight = 3;
		// Expected again as the power of the explosion.
		type->damage = 60;
		type->explosion_depletion_rate = 10;
		type->damage_type = {&w.state, UString("DAMAGETYPE_BLAST")};
		w.state.agent_equipment["AEQUIPMENTTYPE_GRENADE"] = type;
		thrower = w.addUnit({1, 5, 0}, w.us);
	}

	sp<AEquipment> grenade(TriggerType trigger, unsigned int delay = 0)
	{
		auto item = std::make_shared<AEquipment>();
		item->type = {&w.state, UString("AEQUIPMENTTYPE_GRENADE")};
		item->ownerOrganisation = w.us;
		// prime() comes first and the trigger and delay are written after it, so the values the
		// test asked for are the ones that stand.
		item->prime(trigger == TriggerType::Contact, static_cast<int>(delay));
		item->triggerType = trigger;
		item->triggerDelay = delay;
		return item;
	}

	// Throws the item from `start` along the arc the search finds to the tile.
	sp<BattleItem> throwAt(const sp<AEquipment> &equipment, Vec3<float> start, Vec3<int> target)
	{
		float xy = 0.0f;
		float z = 0.0f;
		// EXPECT is used since an ASSERT cannot leave a function that returns a value.
		EXPECT_TRUE(findThrowArc(thrower.get(), *w.map, 100, 3, start, target, xy, z));
		auto item = w.battle->addItem(equipment, start);
		// The direction to the target tile's centre, cut to length 1, then scaled. From {1.5, 5.5}
		// to tile {8, 5}: d = {7, 0} becomes {1, 0}, and the velocity is {24·xy, 0, 20·z}. The
		// start must not lie on that centre, where the length is 0.
		Vec2<float> d{target.x + 0.5f - start.x, target.y + 0.5f - start.y};
		d /= std::sqrt(d.x * d.x + d.y * d.y);
		item->velocity = {d.x * xy * voxelScale.x, d.y * xy * voxelScale.y, z * voxelScale.z};
		// run() stops at once on an item that is not falling, so the flag has to be set here.
		item->falling = true;
		return item;
	}

	// The pointer is taken by value so the item stays alive when its update removes it from the
	// battle, because `falling` is still read afterwards. The tick limit keeps an item that does
	// not settle from hanging the test.
	void run(sp<BattleItem> item, unsigned int ticks)
	{
		for (unsigned int t = 0; t < ticks && item->falling; t++)
			updateItem(w.state, *item, 1);
	}

	BattleUnitWorld w{{12, 12, 3}, false};
	sp<BattleUnit> thrower;
};

TEST_F(BattleItemMapTest, AGrenadeArcsOverAWallAndExplodesWhereItLands)
{
	// A wall one level high across the whole x = 5 line.
	std::vector<sp<TestSupport::VoxelObject>> wall;
	// Twelve pieces close the whole width of the map, leaving no gap for a flat throw to pass
	// round the wall.
	for (int y = 0; y < 12; y++)
		wall.push_back(TestSupport::placeVoxelObject(*w.map, TileObject::Type::LeftWall, {5.5f, y + 0.5f, 0.5f},
		                                             {1.0f, 1.0f, 1.0f}, TestSupport::solidVoxels({24, 24, 20})));
	const Vec3<float> hand{1.5f, 5.5f, 0.8f};
	float xy = 0.0f;
	float z = 0.0f;
	ASSERT_TRUE(findThrowArc(thrower.get(), *w.map, 100, 3, hand, {8, 5, 0}, xy, z));
	// The arc is put through the flight check by itself, which separates a bad search from a fault
	// in the flight stepped below.
	EXPECT_TRUE(w.map->checkThrowTrajectory(thrower->tileObject, hand, {8, 5, 0}, xy, z));
	auto item = throwAt(grenade(TriggerType::Contact), hand, {8, 5, 0});
	run(item, 2000);
	ASSERT_EQ(w.battle->explosions.size(), 1u);
	const auto &explosion = **w.battle->explosions.begin();
	// The contact charge goes off in the tile aimed at, beyond the wall at x = 5.
	EXPECT_EQ(explosion.position, (Vec3<int>{8, 5, 0}));
	EXPECT_EQ(explosion.power, 60);
	EXPECT_TRUE(w.battle->items.empty()) << "the grenade is spent";
	// The wall pieces were put on the map by the test, so the test takes them off before they go
	// out of scope.
	for (auto &part : wall)
		part->removeFromMap();
}

TEST_F(BattleItemMapTest, ThrowsBeyondTheReachFail)
{
	float xy = 0.0f;
	float z = 0.0f;
	// Weight 3, strength 20: reach = 0 + 20 / 2 − 2 = 8 tiles on the level.
	EXPECT_TRUE(findThrowArc(nullptr, *w.map, 20, 3, {1.5f, 5.5f, 0.8f}, {8, 5, 0}, xy, z));
	// Tile 8 is 7 tiles from the start and passes; tile 9 is 8 tiles away and fails, so a distance
	// equal to the reach is already too far.
	EXPECT_FALSE(findThrowArc(nullptr, *w.map, 20, 3, {1.5f, 5.5f, 0.8f}, {9, 5, 0}, xy, z));
	// Greater strength and a lighter item take the reach out of the question: the target at x = 40
	// lies off a map 12 tiles wide.
	EXPECT_FALSE(findThrowArc(nullptr, *w.map, 100, 1, {1.5f, 5.5f, 0.8f}, {40, 5, 0}, xy, z))
	    << "off the map";
}

TEST_F(BattleItemMapTest, AThrownItemBouncesOffAWallOnceAtAQuarterOfItsSpeed)
{
	auto wall = TestSupport::placeVoxelObject(*w.map, TileObject::Type::LeftWall, {5.5f, 5.5f, 0.5f},
	                                          {1.0f, 1.0f, 1.0f}, TestSupport::solidVoxels({24, 24, 20}));
	// Without a trigger the grenade does not go off at the wall, so the bounce can be watched.
	auto item = w.battle->addItem(grenade(TriggerType::None), {3.5f, 5.5f, 0.5f});
	item->velocity = {48.0f, 0.0f, 0.0f};
	item->falling = true;
	float before = 0.0f;
	for (int t = 0; t < 400 && !item->bounced; t++)
	{
		// The speed is noted before each tick, because after the tick that hits the wall the old
		// value is gone.
		before = item->velocity.x;
		updateItem(w.state, *item, 1);
	}
	ASSERT_TRUE(item->bounced);
	// The sign turns and a quarter is left: a speed of 48 into the wall would come back as −12.
	EXPECT_NEAR(item->velocity.x, -0.25f * before, 1e-3f);
	run(item, 2000);
	EXPECT_FALSE(item->falling) << "the next hit stops it";
	// The wall's tile begins at x = 5, so the item has come to rest on the side it was thrown
	// from.
	EXPECT_LT(item->position.x, 5.0f);
	EXPECT_EQ(w.battle->items.size(), 1u);
	wall->removeFromMap();
}

TEST_F(BattleItemMapTest, ATimedChargeGoesOffWhenItsDelayRunsOut)
{
	auto item = w.battle->addItem(grenade(TriggerType::Timed, 10), {4.5f, 4.5f, 0.0f});
	// The item lies still, and its delay runs all the same. Nine of the ten ticks must leave it
	// whole and the tenth sets it off.
	for (int t = 0; t < 9; t++)
		updateItem(w.state, *item, 1);
	EXPECT_TRUE(w.battle->explosions.empty());
	updateItem(w.state, *item, 1);
	EXPECT_EQ(w.battle->explosions.size(), 1u);
	EXPECT_TRUE(w.battle->items.empty());
}

TEST_F(BattleItemMapTest, ItemsLeavingTheMapSidewaysReboundInside)
{
	// It starts 0.2 tiles from the edge at x = 12 and moves outwards at 96 / 24 = 4 tiles per unit
	// of time, so it must meet the edge before it lands.
	auto item = w.battle->addItem(grenade(TriggerType::None), {11.8f, 5.5f, 1.5f});
	item->velocity = {96.0f, 0.0f, 0.0f};
	item->falling = true;
	run(item, 2000);
	EXPECT_FALSE(item->falling);
	EXPECT_LT(item->position.x, 12.0f);
	EXPECT_GE(item->position.z, 0.0f) << "level 0's floor holds it";
}

TEST_F(BattleItemMapTest, SettingThePositionMovesTheItemsObjectsAndReportsMissingOnes)
{
	auto item = w.battle->addItem(grenade(TriggerType::None), {2.5f, 2.5f, 0.0f});
	// One call has to carry the item, its map object and its shadow together. The height of 1.25
	// puts the item in level 1, hence the owning tile {6, 3, 1}.
	item->setPosition({6.5f, 3.5f, 1.25f});
	EXPECT_EQ(item->position, (Vec3<float>{6.5f, 3.5f, 1.25f}));
	EXPECT_EQ(item->tileObject->getOwningTile()->position, (Vec3<int>{6, 3, 1}));
	EXPECT_EQ(item->shadowObject->getPosition().x, 6.5f);
	// An item off the map: both objects are reported, and one left falling says so once and stays.
	auto loose = std::make_shared<BattleItem>();
	loose->falling = true;
	loose->position = {1.5f, 1.5f, 2.0f};
	// Pushed straight into the list instead of going through addItem(), so it has neither a tile
	// object nor a shadow object.
	w.battle->items.push_back(loose);
	TestSupport::LogCapture log;
	for (int t = 0; t < 10; t++)
		updateItem(w.state, *loose, 1);
	// Ten ticks yield two errors, one for each missing object, because the first tick ends the
	// fall and the other nine have nothing left to move.
	EXPECT_EQ(log.count(LogLevel::Error), 2u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "setPosition called on item with no tile object"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "setPosition called on item with no shadow object"));
	EXPECT_FALSE(loose->falling);
	// The height is unchanged too: the failed move is not kept.
	EXPECT_EQ(loose->position, (Vec3<float>{1.5f, 1.5f, 2.0f}));
}

TEST_F(BattleItemMapTest, AHopNeedsTwoTilesAndTakesAnArc)
{
	auto item = w.battle->addItem(grenade(TriggerType::None), {2.5f, 2.5f, 0.0f});
	hopTo(w.state, *item, {6.0f, 2.5f, 0.0f});
	// The first hop is refused by its distance, so one call is enough to show it.
	EXPECT_FALSE(item->falling) << "3.5 tiles away: n = 0, no hop";
	// A single call need not start a hop, so it is repeated until one does, up to 20 times; the
	// fixed seed keeps the outcome the same on each run.
	for (int i = 0; i < 20 && !item->falling; i++)
		hopTo(w.state, *item, {10.5f, 2.5f, 0.0f});
	EXPECT_TRUE(item->falling) << "8 tiles away: n = 2, a hop of 2 tiles";
	EXPECT_GT(item->velocity.x, 0.0f);
	// Collisions are ignored for the first ticks of the hop, which starts from where the item was
	// lying.
	EXPECT_GT(item->collisionIgnoredTicks, 0u);
}

} // namespace
} // namespace Vantorel
