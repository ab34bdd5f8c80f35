// The doors of the test battle: opening for a unit in the doorway, the animation's timing and
// frames, the open look and the tile data, closing after the doorway stays empty.
#include "game/state/battle/battle.h"
#include "game/state/battle/battledoor.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battleunit.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_battleunit.h"
#include "support/battle_world.h"
#include "support/battleunit_world.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleTestWorld;

struct DoorWorld
{
	TestSupport::BattleTestWorld w = TestSupport::makeBattleTestWorld();
	sp<BattleUnit> unit = std::make_shared<BattleUnit>();
	sp<TileObjectBattleUnit> object;

	void standAt(Vec3<int> tile)
	{
		unit->position = Vec3<float>{tile} + Vec3<float>{0.5f, 0.5f, 0.0f};
		unit->atGoal = true;
		if (!object)
			object = w.battle->map->addObjectToMap(unit);
		else
			object->setPosition(unit->position);
	}
	void leave()
	{
		if (object)
			object->removeFromMap();
		object.reset();
	}
	void tick(int n)
	{
		for (int i = 0; i < n; i++)
			w.door->update(*w.state, 1);
	}
	const Tile &doorTile() const { return *w.battle->map->getTile(BattleTestWorld::doorTile); }
	~DoorWorld() { leave(); }
};

TEST(BattleDoorTest, OpensForAUnitAndClosesAfterTheDoorwayEmpties)
{
	DoorWorld d;
	auto &door = *d.w.door;
	EXPECT_TRUE(d.doorTile().closedDoorLeft);
	d.tick(5);
	EXPECT_EQ(door.animationTicksRemaining, 0);
	// A unit west of the door (the x − 1 side of a left door) starts the opening: 4 frames × 8.
	d.standAt(BattleTestWorld::doorTile - Vec3<int>{1, 0, 0});
	d.tick(1);
	EXPECT_EQ(door.animationTicksRemaining, 32);
	EXPECT_FALSE(door.open);
	EXPECT_EQ(door.getAnimationFrame(), 0);
	d.tick(31);
	EXPECT_EQ(door.animationTicksRemaining, 1);
	EXPECT_EQ(door.getAnimationFrame(), 3);
	d.w.battle->tilesChangedForVision.clear();
	d.tick(1);
	EXPECT_TRUE(door.open);
	EXPECT_EQ(door.animationTicksRemaining, 0);
	const auto part = d.w.partAt(BattleTestWorld::doorTile, BattleMapPartType::Type::LeftWall);
	ASSERT_TRUE(part);
	EXPECT_EQ(part->type.id, "BATTLEMAPPART_TEST_DOOR_OPEN");
	EXPECT_EQ(part->alternative_type.id, "BATTLEMAPPART_TEST_DOOR");
	EXPECT_FALSE(d.doorTile().closedDoorLeft);
	EXPECT_EQ(d.w.battle->tilesChangedForVision.count(BattleTestWorld::doorTile), 1u);

	// While someone stands there the door stays open; 576 ticks after they leave it closes.
	d.tick(1000);
	EXPECT_TRUE(door.open);
	EXPECT_EQ(door.openTicksRemaining, BattleDoor::openTicks);
	d.leave();
	d.tick(575);
	EXPECT_EQ(door.animationTicksRemaining, 0);
	d.tick(1);
	EXPECT_EQ(door.animationTicksRemaining, 32);
	EXPECT_EQ(door.getAnimationFrame(), 3);
	d.tick(32);
	EXPECT_FALSE(door.open);
	EXPECT_EQ(part->type.id, "BATTLEMAPPART_TEST_DOOR");
	EXPECT_TRUE(d.doorTile().closedDoorLeft);
}

// A door whose parts have no animation frames still opens for a unit and closes after it, one
// frame's time each, playing its sound once for each.
TEST(BattleDoorTest, ADoorWithoutAnimationFramesOpensAndClosesOnce)
{
	DoorWorld d;
	TestSupport::RecordingHost host;
	d.w.state->host = &host;
	auto &door = *d.w.door;
	door.animationFrameCount = 0;
	door.doorSound = std::make_shared<Sample>();
	d.standAt(BattleTestWorld::doorTile);
	d.tick(1 + BattleDoor::ticksPerFrame);
	EXPECT_TRUE(door.open);
	d.tick(100);
	EXPECT_TRUE(door.open);
	EXPECT_EQ(host.count(door.doorSound), 1u);
	d.leave();
	d.tick(BattleDoor::openTicks + BattleDoor::ticksPerFrame);
	EXPECT_FALSE(door.open);
	d.tick(100);
	EXPECT_EQ(host.count(door.doorSound), 2u);
	d.w.state->host = nullptr;
}

TEST(BattleDoorTest, BigUpdatesAndDoorsThatDoNothing)
{
	{
		// A unit in the doorway itself, and one update of many ticks ends the animation at once.
		DoorWorld d;
		d.standAt(BattleTestWorld::doorTile);
		d.w.door->update(*d.w.state, 1);
		d.w.door->update(*d.w.state, 500);
		EXPECT_TRUE(d.w.door->open);
	}
	{
		// A door that is not operational keeps its state.
		DoorWorld d;
		d.w.door->operational = false;
		d.standAt(BattleTestWorld::doorTile);
		d.tick(100);
		EXPECT_FALSE(d.w.door->open);
		EXPECT_EQ(d.w.door->animationTicksRemaining, 0);
	}
	{
		// An open door whose parts were all lost never sees its doorway occupied and closes.
		DoorWorld d;
		d.w.door->setDoorState(*d.w.state, true);
		const auto parts = d.w.door->mapParts;
		for (const auto &weak : parts)
			weak.lock()->ceaseDoorFunction();
		EXPECT_TRUE(d.w.door->mapParts.empty());
		const auto part = d.w.partAt(BattleTestWorld::doorTile, BattleMapPartType::Type::LeftWall);
		EXPECT_TRUE(part->door.id.empty());
		EXPECT_EQ(part->type.id, "BATTLEMAPPART_TEST_DOOR");
		d.standAt(BattleTestWorld::doorTile);
		d.tick(BattleDoor::openTicks + 32);
		EXPECT_FALSE(d.w.door->open);
	}
}

} // namespace
} // namespace Vantorel
