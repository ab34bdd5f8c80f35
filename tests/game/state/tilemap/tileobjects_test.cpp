/*
 * Tests how doodads and shadows age, sit on a tile map and get drawn. Doodads are built from small
 * hand-made types, aged by setting their age or by update(), and followed through the lists of a
 * game state and the tiles of a map until they vanish. Shadows are placed by giving them their
 * owner's position, and the tests check which surface they drop to and which tile draws them.
 * Drawing tests send objects through a shared fixture that records each drawn image in a list,
 * while LogCapture checks the messages for bad input. Expected positions and ages follow from the
 * small numbers set up in each test.
 */
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/renderer.h"
#include "framework/voxel.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/city.h"
#include "game/state/city/doodad.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_doodad.h"
#include "game/state/tilemap/tileobject_shadow.h"
#include "support/logcapture.h"
#include "support/tilemap_objects.h"
#include "tile_drawing.h"
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::battleTileMap;
using TestSupport::blankImage;
using TestSupport::LogCapture;
using T = TileObject::Type;

// Draws an object at screen position (100, 50).
class DrawingTest : public TestSupport::TileDrawingTest
{
  protected:
	void drawIn(TileObject &object, TileViewMode mode, bool visible = true)
	{
		object.draw(renderer, transform, {100, 50}, mode, visible);
	}
};

// Builds a type with one image per entry of frameTimes. The fixed image offset (3, 4) is what the
// drawing test later sees subtracted from the screen position. Frame times and lifetime are in
// type units, each worth four ticks of a doodad's age.
sp<DoodadType> doodadType(int lifetime, bool repeatable, std::vector<int> frameTimes)
{
	auto type = std::make_shared<DoodadType>();
	type->lifetime = lifetime;
	type->repeatable = repeatable;
	type->imageOffset = {3, 4};
	for (int i = 0; i < static_cast<int>(frameTimes.size()); i++)
		type->frames.push_back({blankImage(i + 1), frameTimes[i]});
	return type;
}

// Sets the reference's obj directly, so the type needs no entry in a game state. The default
// position lies inside tile (1, 1, 0).
sp<Doodad> doodadOf(const sp<DoodadType> &type, Vec3<float> position = {1.5f, 1.5f, 0.5f})
{
	StateRef<DoodadType> ref;
	ref.obj = type;
	return std::make_shared<Doodad>(position, ref);
}

TEST(Doodad, ATypedDoodadTakesItsOffsetAndFourTicksPerLifetimeUnit)
{
	const auto doodad = doodadOf(doodadType(5, false, {1}));
	EXPECT_EQ(doodad->imageOffset, (Vec2<int>{3, 4}));
	// 5 lifetime units * 4 ticks = 20.
	EXPECT_EQ(doodad->lifetime, 20);
	EXPECT_TRUE(doodad->temporary);
	EXPECT_EQ(doodad->age, 0);
	EXPECT_EQ(doodad->sprite, nullptr);
	EXPECT_EQ(doodad->voxelMap, nullptr);
}

// With times 2 and 3 the first frame covers ages 0 to 7 (2 * 4 = 8) and the second 8 to 19 ((2 +
// 3) * 4 = 20). From age 20 on the last frame stays in use, but each lookup logs a warning.
TEST(Doodad, FramesFollowTheRunningSumOfTheirTimes)
{
	const auto type = doodadType(5, false, {2, 3});
	auto doodad = doodadOf(type);
	struct Case
	{
		int age;
		int frame;
		bool warns;
	};
	const Case cases[] = {{0, 0, false}, {7, 0, false}, {8, 1, false}, {19, 1, false}, {20, 1, true}, {500, 1, true}};
	for (const auto &c : cases)
	{
		// A fresh capture per case keeps a warning from one age out of the check for the next.
		LogCapture log;
		doodad->age = c.age;
		EXPECT_EQ(doodad->getSprite(), type->frames[c.frame].image) << c.age;
		EXPECT_EQ(log.contains(LogLevel::Warning, "Doodad reached age " + std::to_string(c.age) + " with no frame"),
		          c.warns)
		    << c.age;
	}
	// A fixed sprite wins over the frames; a type without frames shows nothing past its age.
	const auto fixed = blankImage(9);
	doodad->sprite = fixed;
	EXPECT_EQ(doodad->getSprite(), fixed);
	auto bare = doodadOf(doodadType(5, false, {}));
	// An empty frame list has a total time of 0, so even age 0 counts as past the end: a warning
	// and a null sprite.
	LogCapture log;
	EXPECT_EQ(bare->getSprite(), nullptr);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Doodad reached age 0 with no frame"));
	EXPECT_EQ(Doodad({0, 0, 0}, {1, 2}, false, 10, fixed).getSprite(), fixed);

	// Times from bad data beyond the int range neither overflow nor lose the frames.
	const auto vast = doodadType(std::numeric_limits<int>::max(), false, {std::numeric_limits<int>::max(), 1});
	// Both the lifetime and the first frame's end are four times the int maximum. The lifetime is
	// held at the maximum, and the frame sum must not wrap to a negative value, or the first frame
	// would be skipped.
	auto old = doodadOf(vast);
	EXPECT_EQ(old->lifetime, std::numeric_limits<int>::max());
	old->age = std::numeric_limits<int>::max() - 1;
	EXPECT_EQ(old->getSprite(), vast->frames[0].image);
	GameState state;
	// The age is one below the maximum, so adding 100 ticks has to stop at the maximum instead of
	// wrapping round.
	old->update(state, 100);
	EXPECT_EQ(old->age, std::numeric_limits<int>::max());
}

// A game state with two cities and a battle, each holding the doodad, and a map it stands on.
struct DoodadWorld
{
	DoodadWorld()
	{
		for (const char *id : {"CITYMAP_A", "CITYMAP_B"})
			state.cities[id] = std::make_shared<City>();
		state.current_battle = std::make_shared<Battle>();
	}
	// Adds the same doodad once to each of the three lists, two cities and one battle. It does not
	// touch the map, so a test that needs both must also call addObjectToMap().
	void hold(const sp<Doodad> &doodad)
	{
		for (auto &entry : state.cities)
			entry.second->doodads.push_back(doodad);
		state.current_battle->doodads.push_back(doodad);
	}
	// Counts list entries by address, so a doodad held once everywhere gives 3 and a removed one
	// 0. The pointer is compared but not dereferenced, which lets a test ask about a doodad that
	// may already be destroyed.
	size_t listed(const Doodad *doodad) const
	{
		size_t count = 0;
		const auto count_in = [&](const std::list<sp<Doodad>> &list) {
			for (const auto &d : list)
				count += d.get() == doodad;
		};
		for (const auto &entry : state.cities)
			count_in(entry.second->doodads);
		count_in(state.current_battle->doodads);
		return count;
	}
	GameState state;
	// Declared after state and therefore destroyed before it, while the state's lists may still
	// hold doodads.
	std::unique_ptr<TileMap> map = battleTileMap({4, 4, 2});
};

TEST(Doodad, ATemporaryDoodadGoesEverywhereWhenItsLifetimeIsReached)
{
	DoodadWorld world;
	auto doodad = doodadOf(doodadType(5, false, {5}));
	world.hold(doodad);
	world.map->addObjectToMap(doodad);
	// Kept for the calls to update() and for the address comparison once the shared pointer is
	// given up.
	Doodad *raw = doodad.get();
	const Tile *tile = world.map->getTile(1, 1, 0);
	ASSERT_TRUE(tile->ownedObjects.contains(raw->tileObject.get()));
	// The lists hold the only references from here on.
	doodad.reset();

	// Lifetime 5 gives 20 ticks. At 19 the doodad must still be in all three lists; one more tick
	// reaches 20 exactly, which is already enough to remove it.
	raw->update(world.state, 19);
	EXPECT_EQ(raw->age, 19);
	EXPECT_EQ(world.listed(raw), 3u);
	raw->update(world.state, 1);
	// Removal may have dropped the last reference, so from here raw serves only as an address.
	EXPECT_EQ(world.listed(raw), 0u);
	EXPECT_TRUE(tile->ownedObjects.empty());
	EXPECT_TRUE(tile->getDrawnObjects(0).empty());
}

TEST(Doodad, RepeatableAndPermanentDoodadsStay)
{
	DoodadWorld world;
	auto looping = doodadOf(doodadType(5, true, {5}));
	auto fixed = std::make_shared<Doodad>(Vec3<float>{0.5f, 0.5f, 0.5f}, Vec2<int>{0, 0}, false, 4, blankImage(1));
	world.hold(looping);
	world.hold(fixed);
	looping->update(world.state, 25);
	// 25 ticks pass the lifetime of 20, and the age restarts at 0; the 5 surplus ticks are not
	// carried over.
	EXPECT_EQ(looping->age, 0);
	looping->update(world.state, 7);
	EXPECT_EQ(looping->age, 7);
	fixed->update(world.state, 100);
	// A doodad that is not temporary does not age at all, even though 100 ticks far exceed its
	// lifetime of 4.
	EXPECT_EQ(fixed->age, 0);
	EXPECT_EQ(world.listed(looping.get()), 3u);
	EXPECT_EQ(world.listed(fixed.get()), 3u);
	// A temporary sprite doodad without a type goes at its lifetime.
	auto spark = std::make_shared<Doodad>(Vec3<float>{0.5f, 0.5f, 0.5f}, Vec2<int>{0, 0}, true, 4, blankImage(1));
	world.hold(spark);
	spark->update(world.state, 4);
	EXPECT_EQ(world.listed(spark.get()), 0u);
}

TEST(Doodad, AddingADoodadTwiceLogsAndLeavesNoGhost)
{
	DoodadWorld world;
	auto doodad = doodadOf(doodadType(5, false, {5}), {0.5f, 0.5f, 0.5f});
	// A voxel map gives the doodad's object a size of (1, 1, 1), where a doodad without one has
	// size zero. Centred on (0.5, 0.5, 0.5) the box runs from 0 to 1 with the end excluded, so it
	// meets a single tile.
	doodad->voxelMap = std::make_shared<VoxelMap>(Vec3<int>{24, 24, 20});
	world.map->addObjectToMap(doodad);
	// This extra reference keeps the first tile object alive after the doodad has replaced it, so
	// its state can still be inspected.
	const sp<TileObjectDoodad> first = doodad->tileObject;
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->getBounds(), (Vec3<float>{1, 1, 1}));
	EXPECT_EQ(first->getIntersectingTiles().size(), 1u);

	LogCapture log;
	// The position changes before the second add, so the old and new objects belong to different
	// tiles and a leftover of the first would show up.
	doodad->position = {2.5f, 3.5f, 1.5f};
	world.map->addObjectToMap(doodad);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Doodad already has tile object"));
	ASSERT_NE(doodad->tileObject, first);
	EXPECT_EQ(first->getOwningTile(), nullptr);
	EXPECT_TRUE(first->getIntersectingTiles().empty());
	// A stale object could linger in a tile's owned, intersecting or drawn objects, so all three
	// are searched on every tile.
	for (const auto &tile : world.map->tiles)
	{
		EXPECT_FALSE(tile.ownedObjects.contains(first.get()));
		EXPECT_FALSE(tile.intersectingObjects.contains(first.get()));
		for (const auto &drawn : tile.getDrawnObjects(0))
			EXPECT_NE(drawn, first);
	}
	EXPECT_EQ(doodad->tileObject->getOwningTile(), world.map->getTile(2, 3, 1));

	// Moving the doodad moves its object; removing it takes the object off the map.
	doodad->setPosition({0.5f, 0.5f, 0.5f});
	EXPECT_EQ(doodad->tileObject->getOwningTile(), world.map->getTile(0, 0, 0));
	// The doodad was not put in any list of the state here, so this checks the map side of removal
	// alone.
	doodad->remove(world.state);
	EXPECT_EQ(doodad->tileObject, nullptr);
	EXPECT_TRUE(world.map->getTile(0, 0, 0)->ownedObjects.empty());

	log.clear();
	world.map->addObjectToMap(sp<Doodad>{});
	EXPECT_TRUE(log.contains(LogLevel::Error, "No doodad to add"));
}

TEST_F(DrawingTest, DoodadObjectsDrawTheirFrameAndAnswerLineOfSightOnly)
{
	auto map = battleTileMap({4, 4, 2});
	const auto type = doodadType(5, false, {2, 3});
	auto doodad = doodadOf(type, {1.5f, 1.5f, 0.5f});
	map->addObjectToMap(doodad);
	TileObjectDoodad &object = *doodad->tileObject;
	EXPECT_EQ(object.getType(), T::Doodad);
	EXPECT_EQ(object.getBounds(), (Vec3<float>{0, 0, 0}));
	EXPECT_FLOAT_EQ(object.getZOrder(), 0.5f + 3.5f + 0.01f);
	EXPECT_EQ(object.getVoxelOffset(), (Vec3<float>{0.5f, 0.5f, 0.5f}));
	EXPECT_EQ(object.getVoxelCentre(), doodad->position);
	EXPECT_FALSE(object.hasVoxelMap(true));

	// Age 9 is past the first frame's end at 8, so the second frame is expected.
	doodad->age = 9;
	// A doodad where the viewer does not see draws nothing, not even tinted.
	drawIn(object, TileViewMode::Isometric, false);
	EXPECT_TRUE(drawn.empty());
	drawIn(object, TileViewMode::Isometric, true);
	ASSERT_EQ(drawn.size(), 1u);
	EXPECT_EQ(drawn[0].image, type->frames[1].image);
	// Screen position (100, 50) minus the type's image offset (3, 4).
	EXPECT_EQ(drawn[0].position, (Vec2<float>{97, 46}));
	EXPECT_TRUE(drawn[0].visible);
	drawIn(object, TileViewMode::Strategy);
	// The list is not cleared in between, so an unchanged size of 1 means strategy mode drew
	// nothing.
	EXPECT_EQ(drawn.size(), 1u);
	LogCapture log;
	drawIn(object, static_cast<TileViewMode>(7));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Unsupported view mode"));

	const auto voxels = std::make_shared<VoxelMap>(Vec3<int>{24, 24, 20});
	doodad->voxelMap = voxels;
	struct Case
	{
		Vec3<int> index;
		bool los;
		bool found;
	};
	// The voxel map is handed out only for line of sight and only for the first cell. Index 1 on x
	// or z yields null, while -1 on x is still answered like 0.
	const Case cases[] = {{{0, 0, 0}, true, true},  {{0, 0, 0}, false, false}, {{1, 0, 0}, true, false},
	                      {{0, 0, 1}, true, false}, {{-1, 0, 0}, true, true}};
	for (const auto &c : cases)
		EXPECT_EQ(object.getVoxelMap(c.index, c.los), c.found ? voxels : nullptr) << c.index.x << c.index.z;
	EXPECT_TRUE(object.hasVoxelMap(true));
	EXPECT_FALSE(object.hasVoxelMap(false));

	// An object whose doodad is gone logs and stands at the origin.
	auto keep = doodad->tileObject;
	doodad.reset();
	log.clear();
	EXPECT_EQ(keep->getPosition(), (Vec3<float>{0, 0, 0}));
	drawIn(*keep, TileViewMode::Isometric);
	// One error for each of the two calls, getPosition() and draw().
	EXPECT_EQ(log.count(LogLevel::Error), 2u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Called with no owning doodad object"));
	keep->removeFromMap();
}

// Each outside case breaks the range on a single axis, so a missing comparison for one axis or one
// end makes its own case fail. Integer and float versions share the table; the last check covers
// fractions just under the end, such as 3.99 against 4.
TEST(BoxContains, StartIsInsideAndEndIsOutsideOnEveryAxis)
{
	struct Case
	{
		Vec3<int> point;
		bool inside;
	};
	const Case cases[] = {{{1, 2, 3}, true},  {{3, 4, 5}, true},  {{4, 2, 3}, false}, {{1, 5, 3}, false},
	                      {{1, 2, 6}, false}, {{0, 2, 3}, false}, {{1, 1, 3}, false}, {{1, 2, 2}, false}};
	for (const auto &c : cases)
	{
		EXPECT_EQ(boxContains(Vec3<int>{1, 2, 3}, Vec3<int>{4, 5, 6}, c.point), c.inside) << c.point.x << c.point.y;
		EXPECT_EQ(boxContains(Vec3<float>{1, 2, 3}, Vec3<float>{4, 5, 6}, Vec3<float>{c.point}), c.inside);
	}
	EXPECT_TRUE(boxContains(Vec3<float>{1, 2, 3}, Vec3<float>{4, 5, 6}, Vec3<float>{3.99f, 4.99f, 5.99f}));
}

// The qualifier on the inner call is needed, since the plain name would find this function instead
// of the helper that takes a body.
sp<BattleUnit> unitWithBody(bool large)
{
	auto body = std::make_shared<AgentBodyType>();
	body->large = large;
	return TestSupport::unitWithBody(body);
}

TEST(Shadow, BoundsFollowTheKindOfOwner)
{
	auto map = battleTileMap({4, 4, 4});
	EXPECT_EQ(TileObjectShadow(*map, std::make_shared<Vehicle>()).getBounds(), (Vec3<float>{0, 0, 0}));
	EXPECT_EQ(TileObjectShadow(*map, std::make_shared<BattleItem>()).getBounds(), (Vec3<float>{0, 0, 0}));
	EXPECT_EQ(TileObjectShadow(*map, unitWithBody(false)).getBounds(), (Vec3<float>{1, 1, 1}));
	EXPECT_EQ(TileObjectShadow(*map, unitWithBody(true)).getBounds(), (Vec3<float>{2, 2, 2}));
	// A default-built unit is sized like a small one.
	EXPECT_EQ(TileObjectShadow(*map, std::make_shared<BattleUnit>()).getBounds(), (Vec3<float>{1, 1, 1}));
	// The vehicle is a temporary and a shadow does not keep its owner alive, so the type and the
	// surface flag are read here without an owner.
	const TileObjectShadow shadow(*map, std::make_shared<Vehicle>());
	EXPECT_EQ(shadow.getType(), T::Shadow);
	EXPECT_FALSE(shadow.hasNoSurfaceBelow());
}

TEST(Shadow, LiesOnTheFirstSurfaceBelowItsOwner)
{
	auto map = battleTileMap({4, 4, 4});
	Tile *floor = map->getTile(1, 1, 0);
	floor->solidGround = true;
	floor->height = 0.25f;
	Tile *ledge = map->getTile(2, 1, 1);
	// Not solid ground, but a place to stand, with its height left at the default; the shadow is
	// expected at the tile's base, z 1.0.
	ledge->canStand = true;
	auto item = std::make_shared<BattleItem>();
	auto shadow = std::make_shared<TileObjectShadow>(*map, item);
	struct Case
	{
		Vec3<float> owner;
		Vec3<float> shadow;
		bool noSurface;
	};
	const Case cases[] = {
	    {{1.5f, 1.5f, 3.2f}, {1.5f, 1.5f, 0.25f}, false}, // falls three levels to the floor's top
	    {{1.5f, 1.5f, 0.1f}, {1.5f, 1.5f, 0.1f}, false},  // never above its owner
	    {{2.5f, 1.5f, 2.0f}, {2.5f, 1.5f, 1.0f}, false},  // a standing place counts
	    {{3.5f, 3.5f, 2.0f}, {3.5f, 3.5f, 0.0f}, true},   // nothing below: the map's floor
	};
	for (const auto &c : cases)
	{
		// setPosition() takes the owner's position and keeps x and y. Its z is the lower of the
		// surface top and the owner: with a floor top of 0.25, an owner at 3.2 gives 0.25 and one
		// at 0.1 gives 0.1.
		shadow->setPosition(c.owner);
		EXPECT_EQ(shadow->getPosition(), c.shadow) << c.owner.x << " " << c.owner.z;
		EXPECT_EQ(shadow->hasNoSurfaceBelow(), c.noSurface);
		ASSERT_NE(shadow->getOwningTile(), nullptr);
		// The owning tile follows the shadow's own position, not its owner's, so a high owner
		// still has its shadow in the floor's tile.
		EXPECT_EQ(shadow->getOwningTile(), map->getTile(c.shadow));
	}

	// City tiles: the top of the scenery.
	TileMap city({2, 2, 3}, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
	city.getTile(0, 0, 1)->presentScenery = std::make_shared<Scenery>();
	city.getTile(0, 0, 1)->height = 8 / 16.1f;
	auto vehicleShadow = std::make_shared<TileObjectShadow>(city, std::make_shared<Vehicle>());
	vehicleShadow->setPosition({0.5f, 0.5f, 2.7f});
	// Tile level 1 plus the scenery's height within the tile, about 0.497.
	EXPECT_FLOAT_EQ(vehicleShadow->getPosition().z, 1 + 8 / 16.1f);
	EXPECT_EQ(city.getTile(0, 0, 1)->getDrawnObjects(1).size(), 1u);

	// Outside the map: clamped with the two warnings first.
	LogCapture log;
	shadow->setPosition({9.0f, 1.5f, 3.0f});
	EXPECT_EQ(log.count(LogLevel::Warning), 2u);
	// On this map, 4 tiles wide, x 9.0 is pulled back to 3.9. Column (3, 1) has no surface, so z
	// falls to 0.
	EXPECT_EQ(shadow->getPosition(), (Vec3<float>{3.9f, 1.5f, 0.0f}));
	shadow->removeFromMap();
	vehicleShadow->removeFromMap();
}

TEST(Shadow, ALargeUnitsShadowIsDrawnFromTheFrontTileOfItsLevel)
{
	auto map = battleTileMap({4, 4, 4});
	for (int x = 0; x < 4; x++)
		for (int y = 0; y < 4; y++)
			map->getTile(x, y, 1)->solidGround = true;
	auto shadow = std::make_shared<TileObjectShadow>(*map, unitWithBody(true));
	// The solid ground at level 1 has its top at z 1, so the shadow drops from 1.5 to 1.0.
	shadow->setPosition({2.0f, 2.0f, 1.5f});
	// Bounds 2 around (2, 2, 1): tiles x, y 1..2 and z 0..1; the front one at z 1 is (2, 2, 1).
	EXPECT_EQ(shadow->getIntersectingTiles().size(), 8u);
	EXPECT_EQ(shadow->getOwningTile(), map->getTile(2, 2, 1));
	EXPECT_EQ(shadow->getDrawnTile(), map->getTile(2, 2, 1));
	shadow->setPosition({1.0f, 1.0f, 1.0f});
	EXPECT_EQ(shadow->getDrawnTile(), map->getTile(1, 1, 1));
	// After the move the box covers x and y 0 to 1, so the former front tile must have let go of
	// the shadow.
	EXPECT_EQ(map->getTile(2, 2, 1)->getDrawnObjects(0).size(), 0u);
	shadow->removeFromMap();
}

TEST_F(DrawingTest, ShadowsDrawTheirOwnersShadowSprite)
{
	auto map = battleTileMap({4, 4, 2});
	// The only surface on this map; the three shadows placed over it can be drawn, and the later
	// move to (3.5, 3.5) leaves it.
	map->getTile(1, 1, 0)->solidGround = true;

	auto vehicleType = std::make_shared<VehicleType>();
	const auto north = blankImage(1), east = blankImage(2);
	vehicleType->directional_shadow_sprites[VehicleType::Direction::N] = north;
	vehicleType->directional_shadow_sprites[VehicleType::Direction::E] = east;
	vehicleType->shadow_offset = {10, 20};
	auto vehicle = std::make_shared<Vehicle>();
	vehicle->type.obj = vehicleType;
	vehicle->shadowDirection = VehicleType::Direction::E;
	auto vehicleShadow = std::make_shared<TileObjectShadow>(*map, vehicle);
	vehicleShadow->setPosition({1.5f, 1.5f, 1.5f});

	auto itemType = std::make_shared<AEquipmentType>();
	itemType->dropped_shadow_sprite = blankImage(3);
	itemType->shadow_offset = {1, 2};
	auto equipment = std::make_shared<AEquipment>();
	equipment->type.obj = itemType;
	auto item = std::make_shared<BattleItem>();
	item->item = equipment;
	auto itemShadow = std::make_shared<TileObjectShadow>(*map, item);
	itemShadow->setPosition({1.5f, 1.5f, 1.5f});

	TestSupport::PackedUnit unit;
	auto unitShadow = std::make_shared<TileObjectShadow>(*map, unit.unit);
	unitShadow->setPosition({1.5f, 1.5f, 1.5f});

	drawIn(*vehicleShadow, TileViewMode::Isometric);
	drawIn(*itemShadow, TileViewMode::Isometric, false);
	drawIn(*unitShadow, TileViewMode::Isometric);
	ASSERT_EQ(drawn.size(), 3u);
	EXPECT_EQ(drawn[0].image, east);
	// (100, 50) minus the vehicle type's shadow offset (10, 20).
	EXPECT_EQ(drawn[0].position, (Vec2<float>{90, 30}));
	EXPECT_EQ(drawn[1].image, itemType->dropped_shadow_sprite);
	EXPECT_EQ(drawn[1].position, (Vec2<float>{99, 48}));
	// An unseen item's shadow is still drawn, with the visible flag passed on as false, unlike an
	// unseen unit's.
	EXPECT_FALSE(drawn[1].visible);
	// The unit's shadow is the shadow part of its animation frame, from its type's shadow pack.
	EXPECT_EQ(drawn[2].image, unit.shadowImage);
	EXPECT_EQ(drawn[2].position, (Vec2<float>{99, 48}));
	// An unseen unit casts none.
	drawn.clear();
	drawIn(*unitShadow, TileViewMode::Isometric, false);
	EXPECT_TRUE(drawn.empty());

	// Strategy mode shows no shadows; other modes log.
	drawn.clear();
	for (TileObject *shadow : std::initializer_list<TileObject *>{vehicleShadow.get(), itemShadow.get(), unitShadow.get()})
		drawIn(*shadow, TileViewMode::Strategy);
	EXPECT_TRUE(drawn.empty());
	LogCapture log;
	drawIn(*vehicleShadow, static_cast<TileViewMode>(2));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Unsupported view mode"));

	// A direction the type has no sprite for logs and draws nothing.
	log.clear();
	// Only N and E were given sprites.
	vehicle->shadowDirection = VehicleType::Direction::S;
	drawIn(*vehicleShadow, TileViewMode::Isometric);
	EXPECT_TRUE(drawn.empty());
	EXPECT_TRUE(log.containsText("has no shadow for direction 8"));

	// No surface under the owner: nothing drawn.
	vehicle->shadowDirection = VehicleType::Direction::N;
	vehicleShadow->setPosition({3.5f, 3.5f, 1.5f});
	drawIn(*vehicleShadow, TileViewMode::Isometric);
	EXPECT_TRUE(drawn.empty());

	// Gone owners are named.
	log.clear();
	vehicle.reset();
	item.reset();
	unit.unit.reset();
	// The vehicle's shadow still stands where there is no surface, yet its error is expected, so
	// the owner has to be checked before the surface.
	drawIn(*vehicleShadow, TileViewMode::Isometric);
	drawIn(*itemShadow, TileViewMode::Isometric);
	drawIn(*unitShadow, TileViewMode::Isometric);
	EXPECT_TRUE(drawn.empty());
	EXPECT_TRUE(log.contains(LogLevel::Error, "Called with no owning vehicle object"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Called with no owning item object"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Called with no owning unit object"));
	vehicleShadow->removeFromMap();
	itemShadow->removeFromMap();
	unitShadow->removeFromMap();
}

} // namespace
} // namespace Vantorel
