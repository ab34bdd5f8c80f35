/*
 * Builds small battle and city maps and checks what their tiles answer. Objects are filed by
 * `setPosition` or `moveTo`, which enter them in the owned, intersecting and drawn lists of tiles;
 * the unit, item and drawing tests read those lists back. Movement costs, heights and support are
 * a second, derived state: they follow the placed parts after a refresh call, so the tests place
 * or remove first, refresh next and compare last. Bad input is checked by its log lines, with a
 * `LogCapture` made before the call.
 */
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/voxel.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/scenery.h"
#include "game/state/tilemap/tilemap.h"
#include "support/logcapture.h"
#include "support/tilemap_objects.h"
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <memory>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::battleTileMap;
using TestSupport::ItemObject;
using TestSupport::LogCapture;
using TestSupport::PlainObject;
using TestSupport::SceneryObject;
using TestSupport::UnitObject;
using T = TileObject::Type;
using TestSupport::mapPartType;
using TestSupport::placeMapPart;

// The index is x + y * 2 + z * 6 for this size, so the last tile (1, 2, 3) is at 1 + 4 + 18 = 23.
// Code that walks `tiles` directly relies on this order.
TEST(TileMap, StoresTilesXFastestThenYThenZ)
{
	auto map = battleTileMap({2, 3, 4});
	ASSERT_EQ(map->tiles.size(), 24u);
	EXPECT_EQ(map->getTile(1, 2, 3), &map->tiles[23]);
	EXPECT_EQ(map->tiles[23].position, (Vec3<int>{1, 2, 3}));
	EXPECT_EQ(map->tiles[1].position, (Vec3<int>{1, 0, 0}));
	EXPECT_EQ(map->tiles[2].position, (Vec3<int>{0, 1, 0}));
	EXPECT_EQ(map->tiles[6].position, (Vec3<int>{0, 0, 1}));
}

// Truncation makes -0.5 fall in tile 0, where rounding down would give -1 and miss the map. From
// -1.0 on the position is outside, and so is a position equal to the size.
TEST(TileMap, FloatLookupsTruncateTowardsZeroAndOutsideGivesNone)
{
	auto map = battleTileMap({2, 3, 4});
	struct Case
	{
		Vec3<float> position;
		bool found;
		Vec3<int> tile;
	};
	const Case cases[] = {
	    {{1.9f, 0.2f, 2.99f}, true, {1, 0, 2}},
	    {{-0.5f, 0.0f, 0.0f}, true, {0, 0, 0}},
	    {{-1.0f, 0.0f, 0.0f}, false, {}},
	    {{2.0f, 0.0f, 0.0f}, false, {}},
	    {{0.0f, 0.0f, 4.0f}, false, {}},
	    // Values no int holds, or no number at all, are outside every map.
	    {{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}, false, {}},
	    {{0.0f, 3.0e9f, 0.0f}, false, {}},
	    {{0.0f, 0.0f, -std::numeric_limits<float>::infinity()}, false, {}},
	};
	for (const auto &c : cases)
	{
		LogCapture log;
		Tile *tile = map->getTile(c.position);
		ASSERT_EQ(tile != nullptr, c.found) << c.position.x;
		if (c.found)
		{
			EXPECT_EQ(tile->position, c.tile);
		}
		else
		{
			// Each failed lookup writes exactly one error; the capture is made anew for every case
			// so that the count starts at zero.
			EXPECT_EQ(log.count(LogLevel::Error), 1u);
		}
	}
	LogCapture log;
	EXPECT_EQ(map->getTile(-1, 0, 0), nullptr);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Incorrect tile coordinates -1,0,0"));
	// The const overload words its error differently, so the log tells which of the two was
	// called.
	const TileMap &constMap = *map;
	EXPECT_EQ(constMap.getTile(0, 3, 0), nullptr);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Incorrect tile coordinates (const) 0,3,0"));
}

TEST(TileMap, TileIsValidOnlyInsideTheMap)
{
	auto map = battleTileMap({2, 3, 4});
	EXPECT_TRUE(map->tileIsValid(0, 0, 0));
	EXPECT_TRUE(map->tileIsValid(1, 2, 3));
	EXPECT_FALSE(map->tileIsValid(2, 0, 0));
	EXPECT_FALSE(map->tileIsValid(0, 3, 0));
	EXPECT_FALSE(map->tileIsValid(0, 0, 4));
	EXPECT_FALSE(map->tileIsValid(Vec3<int>{-1, 0, 0}));
}

// The vehicle type is given to both layers. The first layer keeps it, the second is still created
// with its other type, and the map gets its 8 tiles. A type in no layer is answered with layer 0
// and an error, not with an invalid index.
TEST(TileMap, DuplicateLayerTypeLogsOnceAndTheMapIsStillBuilt)
{
	LogCapture log;
	TileMap map({2, 2, 2}, cityVelocityScale(), cityVoxelMapSize(),
	            {{T::Vehicle, T::Scenery}, {T::Vehicle, T::Shadow}});
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Type 8 appears in multiple layers"));
	EXPECT_EQ(map.tiles.size(), 8u);
	EXPECT_EQ(map.getLayerCount(), 2);
	EXPECT_EQ(map.getLayer(T::Vehicle), 0);
	EXPECT_EQ(map.getLayer(T::Shadow), 1);
	log.clear();
	EXPECT_EQ(map.getLayer(T::Unit), 0);
	EXPECT_TRUE(log.contains(LogLevel::Error, "No layer matching object type 6"));
}

// The first size multiplies to 10^12, far beyond what 32 bits hold, so the product has to be
// compared with the limit in a wider type or step by step.
TEST(TileMap, ASizeBeyondTheLimitLeavesTheMapEmpty)
{
	LogCapture log;
	TileMap huge({100000, 100000, 100}, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
	EXPECT_TRUE(log.contains(LogLevel::Error,
	                         "Map size {100000,100000,100} holds more than 8388608 tiles; the map is left empty"));
	EXPECT_TRUE(huge.tiles.empty());
	// The size is cleared with the tiles. Bounds checks use the size, so a size left at its old
	// value would let lookups index into an empty vector.
	EXPECT_EQ(huge.size, (Vec3<int>{0, 0, 0}));
	EXPECT_EQ(huge.getTile(0, 0, 0), nullptr);
	TileMap negative({-3, 4, 5}, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
	EXPECT_TRUE(negative.tiles.empty());
	// A negative axis becomes 0 while the others stay as given; one zero axis is enough for a map
	// without tiles.
	EXPECT_EQ(negative.size, (Vec3<int>{0, 4, 5}));
	// The city map, the largest of the game, is built.
	TileMap city({140, 140, 13}, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
	EXPECT_EQ(city.tiles.size(), 254800u);
}

TEST(TileMap, CityAndBattleLayers)
{
	TileMap city({1, 1, 1}, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
	EXPECT_EQ(city.getLayer(T::Doodad), 0);
	EXPECT_EQ(city.getLayer(T::Projectile), 1);
	TileMap battle({1, 1, 1}, battleVelocityScale(), battleVoxelMapSize(), battleLayerMap());
	EXPECT_EQ(battle.getLayerCount(), 1);
	// The battle map files the types of the other ten codes in its one layer. Code 8, the vehicle,
	// and code 9 are passed over.
	for (int code = 0; code <= 11; code++)
	{
		if (code != 8 && code != 9)
		{
			EXPECT_EQ(battle.getLayer(static_cast<T>(code)), 0);
		}
	}
}

// A large unit fills a block that reaches one tile back in x and in y from the tile asked, so a
// tile with x or y 0 has no room for it. The flags are set on all tiles, which leaves the position
// as the reason for the answer false.
TEST(Tile, LargeUnitQueriesAtTheLowEdgeLogAndAnswerFalse)
{
	auto map = battleTileMap({3, 3, 2});
	for (auto &tile : map->tiles)
	{
		tile.canStand = true;
		tile.hasExit = true;
	}
	const Vec3<int> edges[] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
	for (const auto p : edges)
	{
		LogCapture log;
		const Tile *tile = map->getTile(p);
		EXPECT_FALSE(tile->getCanStand(true));
		EXPECT_FALSE(tile->getHasExit(true));
		// The fallback is the resting place of a small unit, the middle of the tile, rather than
		// the block's corner.
		EXPECT_EQ(tile->getRestingPosition(true), (Vec3<float>{p.x + 0.5f, p.y + 0.5f, float(p.z)}));
		EXPECT_TRUE(log.contains(LogLevel::Error,
		                         fmt::format("Trying to get standing ability for a large unit when it can't fit! "
		                                     "{}, {}, {}",
		                                     p.x, p.y, p.z)));
		EXPECT_TRUE(log.containsText("Trying to get exit for a large unit when it can't fit!"));
		EXPECT_TRUE(log.containsText("Trying to get resting position for a large unit when it can't fit!"));
		// Small queries answer the tile's own flags.
		EXPECT_TRUE(tile->getCanStand(false));
	}
}

// One standable tile among the four is enough: the block of (1, 1, 0) includes (0, 0, 0), the
// block of (2, 2, 0) does not. A large unit rests on the corner the four tiles share, so x and y
// are 1 and not 1.5; the height comes from (0, 0, 0), or from the overlay of (1, 0, 0) when
// overlays are asked for.
TEST(Tile, LargeQueriesLookAtTheFourTilesOfTheLowerLevel)
{
	auto map = battleTileMap({3, 3, 1});
	map->getTile(0, 0, 0)->canStand = true;
	map->getTile(0, 0, 0)->height = 0.5f;
	map->getTile(1, 0, 0)->overlayHeight = 0.25f;
	EXPECT_TRUE(map->getTile(1, 1, 0)->getCanStand(true));
	EXPECT_FALSE(map->getTile(2, 2, 0)->getCanStand(true));
	EXPECT_EQ(map->getTile(1, 1, 0)->getRestingPosition(true), (Vec3<float>{1, 1, 0.5f}));
	EXPECT_EQ(map->getTile(1, 1, 0)->getRestingPosition(true, true), (Vec3<float>{1, 1, 0.25f}));
	EXPECT_EQ(map->getTile(0, 0, 0)->getRestingPosition(false), (Vec3<float>{0.5f, 0.5f, 0.5f}));
}

TEST(Tile, HeadFitsUnderASolidTileOnlyWhenTheUnitIsShortEnough)
{
	auto map = battleTileMap({3, 3, 4});
	map->getTile(1, 1, 1)->solidGround = true;
	Tile *tile = map->getTile(1, 1, 0);
	struct Case
	{
		float height;
		int unitHeight;
		bool fits;
	};
	// A tile is 40 voxels high, and the cases meet where height * 40 + unitHeight passes 41: 0.25
	// gives 10 + 31 = 41, which fits, and 10 + 32 = 42, which does not. 0.3 gives 12 + 30 = 42.
	const Case cases[] = {{0.3f, 30, false}, {0.25f, 31, true}, {0.25f, 32, false}, {0.0f, 41, true},
	                      {0.0f, 42, false}};
	for (const auto &c : cases)
	{
		tile->height = c.height;
		EXPECT_EQ(tile->getHeadFits(false, c.unitHeight), c.fits) << c.height << " " << c.unitHeight;
	}
	// Nothing solid above, or the top of the map: the head fits.
	EXPECT_TRUE(map->getTile(2, 2, 0)->getHeadFits(false, 80));
	// On the top level there is no tile above to look at, so no height is refused.
	EXPECT_TRUE(map->getTile(1, 1, 3)->getHeadFits(false, 80));
	// Large units look two levels up, over the four tiles, against 80 voxels.
	map->getTile(0, 1, 2)->solidGround = true;
	// The raised tile and the solid one are different tiles of the block, so all four have to be
	// looked at. 0.5 * 40 + 61 = 81 still fits, 82 does not.
	map->getTile(0, 0, 0)->height = 0.5f;
	EXPECT_TRUE(map->getTile(1, 1, 0)->getHeadFits(true, 61));
	EXPECT_FALSE(map->getTile(1, 1, 0)->getHeadFits(true, 62));
	// Two levels up from level 2 is off the map, so even 200 fits.
	EXPECT_TRUE(map->getTile(1, 1, 2)->getHeadFits(true, 200));
}

// A large unit needs the 2 by 2 by 2 block from (0, 0, 0) to (1, 1, 1) free. That also rules out
// the tile at x 0 and the tile on the top level, whose blocks would leave the map.
TEST(Tile, PassabilityOfSmallAndLargeUnits)
{
	auto map = battleTileMap({3, 3, 3});
	Tile *tile = map->getTile(1, 1, 0);
	EXPECT_TRUE(tile->getPassable(false, 0));
	EXPECT_TRUE(tile->getPassable(true, 0));
	LogCapture log;
	EXPECT_FALSE(map->getTile(0, 1, 0)->getPassable(true, 0));
	EXPECT_FALSE(map->getTile(1, 1, 2)->getPassable(true, 0));
	struct Case
	{
		Vec3<int> p;
		int Tile::*field;
	};
	// A cost of 255 blocks. A left wall stands between a tile and its neighbour at x - 1, a right
	// wall between it and the one at y - 1, so the walls listed here are those that cut through
	// the inside of the block.
	const Case blockers[] = {
	    {{1, 1, 0}, &Tile::movementCost},      {{1, 1, 0}, &Tile::movementCostLeft},
	    {{0, 1, 0}, &Tile::movementCostRight}, {{1, 0, 0}, &Tile::movementCostLeft},
	    {{0, 0, 0}, &Tile::movementCost},      {{1, 1, 1}, &Tile::movementCostRight},
	    {{0, 1, 1}, &Tile::movementCost},      {{1, 0, 1}, &Tile::movementCostLeft},
	    {{0, 0, 1}, &Tile::movementCost},
	};
	for (const auto &b : blockers)
	{
		Tile *blocker = map->getTile(b.p);
		const int saved = blocker->*b.field;
		blocker->*b.field = 255;
		EXPECT_FALSE(tile->getPassable(true, 0)) << b.p.x << b.p.y << b.p.z;
		// Restored so that the next case is refused because of its own field and not of one left
		// over.
		blocker->*b.field = saved;
	}
	// Walls that do not touch the block leave it passable.
	map->getTile(0, 1, 0)->movementCostLeft = 255;
	EXPECT_TRUE(tile->getPassable(true, 0));
	// A unit height asks whether the head fits.
	map->getTile(1, 1, 1)->solidGround = true;
	// The height 0.5 takes 20 voxels, and 20 + 30 is more than the 41 that fit. Height 0 skips the
	// question about the head, so the same tile is passable again.
	tile->height = 0.5f;
	EXPECT_FALSE(tile->getPassable(false, 30));
	EXPECT_TRUE(tile->getPassable(false, 0));
}

// Writing the value already held counts as no change, including the 0 of a fresh tile.
TEST(Tile, SetSmokeAnswersWhetherTheValueChanged)
{
	auto map = battleTileMap({1, 1, 1});
	Tile *tile = map->getTile(0, 0, 0);
	EXPECT_FALSE(tile->setSmoke(0));
	EXPECT_TRUE(tile->setSmoke(3));
	EXPECT_FALSE(tile->setSmoke(3));
	EXPECT_EQ(tile->smoke, 3);
}

// A unit object of its own unit, centred in a tile (bounds 1: it intersects that tile only).
sp<UnitObject> placeUnit(TileMap &map, Vec3<int> tile, Vec3<float> bounds = {1, 1, 1})
{
	// With bounds 1 around the middle, the covered range on each axis runs from the tile's lower
	// edge to its upper edge, so no neighbour is touched.
	const Vec3<float> centre = Vec3<float>{tile} + Vec3<float>{0.5f, 0.5f, 0.5f};
	auto object = std::make_shared<UnitObject>(map, std::make_shared<BattleUnit>(), bounds, centre);
	// Occupying is kept apart from intersecting: the set is filled by hand here and tests may
	// change it without moving the object.
	object->occupied.insert(tile);
	object->setPosition(centre);
	return object;
}

// Each unit fails one filter, so every filter can be seen at work: the sleeper is unconscious, the
// walker is not still and the passer occupies another tile. With all three filters on, the large
// unit is left. The item in the same tile must not be taken for a unit.
TEST(TileUnits, TheFirstUnitPassingEveryFilterIsPresent)
{
	auto map = battleTileMap({3, 3, 2});
	const Vec3<int> here{1, 1, 0};
	auto sleeper = placeUnit(*map, here);
	sleeper->conscious = false;
	auto walker = placeUnit(*map, here);
	walker->still = false;
	auto big = placeUnit(*map, here);
	big->large = true;
	// Intersects the tile but occupies another.
	auto passer = placeUnit(*map, here);
	passer->occupied = {{2, 1, 0}};
	auto item = std::make_shared<PlainObject>(*map, T::Item, Vec3<float>{1, 1, 1}, Vec3<float>{1.5f, 1.5f, 0.5f});
	item->setPosition(item->position);
	// The numbers in `except` and `passing` are indexes into this array, so its order must not
	// change without them.
	const sp<TileObject> units[] = {sleeper, walker, big, passer};

	struct Case
	{
		bool onlyConscious, mustOccupy, mustBeStatic;
		int except; // index into units, -1 for none
		bool onlyLarge;
		std::set<int> passing;
	};
	const Case cases[] = {
	    {false, false, false, -1, false, {0, 1, 2, 3}}, {true, false, false, -1, false, {1, 2, 3}},
	    {false, true, false, -1, false, {0, 1, 2}},     {false, false, true, -1, false, {0, 2, 3}},
	    {false, false, false, -1, true, {2}},           {true, true, true, -1, false, {2}},
	    {true, true, true, 2, false, {}},               {false, false, false, 0, false, {1, 2, 3}},
	};
	const Tile *tile = map->getTile(here);
	for (const auto &c : cases)
	{
		const sp<TileObject> except = c.except >= 0 ? units[c.except] : nullptr;
		// The answer is the first passing unit in set order (by identity).
		sp<TileObject> expected;
		// The set is ordered by object identity, which differs from run to run, so the expected
		// unit is found by walking the same set and cannot be named in the table.
		for (const auto &object : tile->intersectingObjects)
		{
			for (int i = 0; i < 4; i++)
				if (object == units[i] && c.passing.count(i) && !expected)
					expected = object;
		}
		EXPECT_EQ(tile->getUnitIfPresent(c.onlyConscious, c.mustOccupy, c.mustBeStatic, except, c.onlyLarge),
		          expected)
		    << c.onlyConscious << c.mustOccupy << c.mustBeStatic << c.except << c.onlyLarge;
		// The listing form uses the same filters but collects all the units that pass.
		EXPECT_EQ(tile->getUnits(c.onlyConscious, c.mustOccupy, c.mustBeStatic, except, c.onlyLarge).size(),
		          c.passing.size());
	}
	EXPECT_EQ(map->getTile(0, 0, 0)->getUnitIfPresent(), nullptr);
}

// The last argument of `getUnits` widens the search to the block of a large unit. The tile's own
// units come after those of the other seven tiles, so callers that take the first entry get a
// neighbour's unit.
TEST(TileUnits, NeighboursOfALargeUnitsBlockComeFirstInTheirOrder)
{
	auto map = battleTileMap({3, 3, 3});
	const Vec3<int> here{1, 1, 1};
	// One unit in each tile of the block, and one just outside it.
	const Vec3<int> order[] = {{0, 0, 1}, {0, 0, 2}, {0, 1, 1}, {0, 1, 2}, {1, 0, 1}, {1, 0, 2}, {1, 1, 2}, {1, 1, 1}};
	std::list<sp<BattleUnit>> expected;
	// The object itself is not kept here; the tile's lists hold it by shared pointer once it is
	// placed.
	for (const auto p : order)
		expected.push_back(placeUnit(*map, p)->unit);
	placeUnit(*map, {2, 1, 1});
	placeUnit(*map, {1, 1, 0});
	const Tile *tile = map->getTile(here);
	EXPECT_EQ(tile->getUnits(false, false, false, nullptr, false, true), expected);
	EXPECT_EQ(tile->getUnits(), std::list<sp<BattleUnit>>{expected.back()});

	// At the low x edge and the top level the tiles off the map are skipped.
	EXPECT_EQ(map->getTile(0, 0, 2)->getUnits(false, false, false, nullptr, false, true).size(), 1u);
	// Level 3 does not exist, so the upper half of the block drops out and the four tiles of level
	// 2 remain, with one unit each.
	EXPECT_EQ(map->getTile(1, 1, 2)->getUnits(false, false, false, nullptr, false, true).size(), 4u);
}

TEST(TileUnits, ALargeUnitAppearsOncePerTileOfTheBlockItCovers)
{
	auto map = battleTileMap({3, 3, 3});
	// Bounds 2 centred on the corner (1, 1, 1): it intersects all eight tiles of the block.
	auto big = std::make_shared<UnitObject>(*map, std::make_shared<BattleUnit>(), Vec3<float>{2, 2, 2},
	                                        Vec3<float>{1, 1, 1});
	big->large = true;
	big->setPosition(big->position);
	const auto units = map->getTile(1, 1, 0)->getUnits(false, false, false, nullptr, false, true);
	// The block of (1, 1, 0) is exactly the eight tiles the unit covers.
	EXPECT_EQ(units.size(), 8u);
	for (const auto &unit : units)
		EXPECT_EQ(unit, big->unit);
	// A gone unit is not listed, though its object still answers the filters.
	big->unit.reset();
	// `getUnits` returns the units and has to leave out an object without one, while
	// `getUnitIfPresent` returns the object and does not look at the unit behind it.
	EXPECT_TRUE(map->getTile(1, 1, 0)->getUnits().empty());
	EXPECT_EQ(map->getTile(1, 1, 0)->getUnitIfPresent(), big);
}

// The tile's own items come first, then those of its neighbours with x running slowest: (0, 0),
// (0, 1), (1, 0) and so on to (2, 2). Falling items, other levels and items that no longer exist
// are left out.
TEST(TileItems, ItemsAtRestOnTheTileThenItsNeighboursInOrder)
{
	auto map = battleTileMap({3, 3, 2});
	std::vector<sp<BattleItem>> keep;
	std::vector<sp<ItemObject>> objects;
	// The item is kept alive by `keep`, not by its tile object; `objects` holds the tile objects
	// for the rest of the test.
	const auto drop = [&](Vec3<float> at, bool falling) {
		auto item = std::make_shared<BattleItem>();
		item->position = at;
		item->falling = falling;
		keep.push_back(item);
		auto object = std::make_shared<ItemObject>(*map, item, at);
		object->setPosition(at);
		objects.push_back(object);
		return item;
	};
	auto centre = drop({1.5f, 1.5f, 0.2f}, false);
	drop({1.4f, 1.6f, 0.2f}, true);
	auto west = drop({0.5f, 1.5f, 0.0f}, false);
	auto southEast = drop({2.5f, 2.5f, 0.0f}, false);
	auto northWest = drop({0.5f, 0.5f, 0.0f}, false);
	auto north = drop({1.5f, 0.5f, 0.0f}, false);
	drop({1.5f, 1.5f, 1.5f}, false); // the level above is not searched
	auto gone = drop({2.5f, 1.5f, 0.0f}, false);
	// Dropping both references ends the item while its object stays filed in tile (2, 1, 0), so
	// the search meets an object whose item is gone.
	keep.erase(std::find(keep.begin(), keep.end(), gone));
	gone.reset();

	EXPECT_EQ(map->getTile(1, 1, 0)->getItems(),
	          (std::list<sp<BattleItem>>{centre, northWest, west, north, southEast}));
	// In a corner only the neighbours in the map are searched.
	EXPECT_EQ(map->getTile(0, 0, 0)->getItems(), (std::list<sp<BattleItem>>{northWest, west, north, centre}));
}

// The unit is moved away from the middle of the tile, so being centred cannot be what sets the
// flag.
TEST(TileRefresh, AUnitPresentIsDrawnWhenItsBodyIsLarge)
{
	auto map = battleTileMap({3, 3, 1});
	auto unit = placeUnit(*map, {1, 1, 0});
	unit->large = true;
	unit->moveTo({1.2f, 1.2f, 0.5f});
	Tile *tile = map->getTile(1, 1, 0);
	tile->updateBattlescapeUnitPresent();
	EXPECT_EQ(tile->firstUnitPresent, unit);
	EXPECT_TRUE(tile->unitPresentDrawn);
}

// The stale 77 shows that a refresh starts from the defaults and does not add to the old values.
// An empty tile costs 4 to cross but gives nothing to stand on, on the lowest level as well.
TEST(TileRefresh, EmptyTileGetsDefaultCostAndStandsOnlyOnAFullSolid)
{
	auto map = battleTileMap({1, 1, 3});
	map->getTile(0, 0, 1)->movementCost = 77;
	map->updateAllBattlescapeParameters();
	for (const auto &tile : map->tiles)
	{
		EXPECT_EQ(tile.movementCost, 4);
		EXPECT_EQ(tile.height, 0);
		EXPECT_FALSE(tile.canStand);
	}
}

TEST(TileRefresh, AFullHeightFloorBlocksItsTileAndCarriesTheTileAbove)
{
	auto map = battleTileMap({1, 1, 3});
	// The numbers are the part's height in voxels and its movement cost, and the flag makes it
	// solid.
	auto ground = placeMapPart(*map, mapPartType(BattleMapPartType::Type::Ground, 39, 6, true), {0, 0, 0});
	map->updateAllBattlescapeParameters();
	const Tile *lower = map->getTile(0, 0, 0);
	const Tile *upper = map->getTile(0, 0, 1);
	// At 39 of 40 voxels, 0.975 of a tile, nobody fits in the tile itself. Its own cost becomes
	// 255, and the part's cost 6 is handed to the tile above as the cost of walking on top.
	EXPECT_EQ(lower->movementCost, 255);
	EXPECT_EQ(lower->movementCostOver, 6);
	EXPECT_FLOAT_EQ(lower->height, 0.975f);
	EXPECT_TRUE(lower->solidGround);
	EXPECT_EQ(lower->supportProvider, ground->part);
	EXPECT_TRUE(upper->canStand);
	EXPECT_EQ(upper->movementCost, 6);
	// Level 2 has the empty level 1 below it, so the support reaches one level and no farther.
	EXPECT_FALSE(map->getTile(0, 0, 2)->canStand);

	// Taking the solid away and refreshing only the lower tile refreshes the one above too.
	ground->removeFromMap();
	// The upper tile's values depend on the lower one. Were the refresh to stop at the tile it is
	// called on, the upper one would still claim to carry a unit. The part has to be off the map
	// first, since the refresh reads the parts that are filed.
	map->getTile(0, 0, 0)->updateBattlescapeParameters();
	EXPECT_EQ(lower->movementCost, 4);
	EXPECT_FALSE(upper->canStand);
	EXPECT_EQ(upper->movementCost, 4);
}

TEST(TileRefresh, PartsSetHeightsWallsLiftsExitsAndSupport)
{
	auto map = battleTileMap({2, 1, 2});
	auto low = placeMapPart(*map, mapPartType(BattleMapPartType::Type::Ground, 8, 4, true), {0, 0, 0});
	auto high = placeMapPart(*map, mapPartType(BattleMapPartType::Type::Feature, 20, 10, false, false, true), {0, 0, 0});
	auto lift = placeMapPart(*map, mapPartType(BattleMapPartType::Type::Feature, 30, 2, false, true), {1, 0, 0});
	auto left = placeMapPart(*map, mapPartType(BattleMapPartType::Type::LeftWall, 40, 255, false), {0, 0, 0}, true);
	auto right = placeMapPart(*map, mapPartType(BattleMapPartType::Type::RightWall, 40, 7, false), {0, 0, 0});
	auto dead = placeMapPart(*map, mapPartType(BattleMapPartType::Type::Ground, 39, 100, true), {1, 0, 0});
	// The part remains filed in the tile; being destroyed must be enough for the refresh to pass
	// it over.
	dead->part->destroyed = true;
	map->updateAllBattlescapeParameters();

	const Tile *a = map->getTile(0, 0, 0);
	// The highest part sets the height, 20 / 40 = 0.5 against 8 / 40, and is the support provider.
	// The cost is the 10 of the feature, while the 255 of the left wall is kept in its own field
	// and does not block the tile.
	EXPECT_FLOAT_EQ(a->height, 0.5f);
	EXPECT_EQ(a->movementCost, 10);
	EXPECT_TRUE(a->solidGround);
	EXPECT_TRUE(a->canStand);
	EXPECT_TRUE(a->hasExit);
	EXPECT_EQ(a->movementCostLeft, 255);
	EXPECT_TRUE(a->closedDoorLeft);
	EXPECT_EQ(a->movementCostRight, 7);
	EXPECT_FALSE(a->closedDoorRight);
	EXPECT_EQ(a->supportProvider, high->part);

	const Tile *b = map->getTile(1, 0, 0);
	// A lift lets a unit stand without solid ground. The destroyed floor would have given height
	// 0.975 and cost 100; the values here, 30 / 40 and 2, are those of the lift.
	EXPECT_TRUE(b->hasLift);
	EXPECT_FALSE(b->solidGround);
	EXPECT_TRUE(b->canStand);
	EXPECT_EQ(b->supportProvider, nullptr);
	EXPECT_EQ(b->movementCost, 2);

	// Draw indexes over the first layer: all four parts of tile a are map parts.
	EXPECT_EQ(a->drawIndexNonMapPart, 4);
	EXPECT_EQ(a->drawIndexNonGround, 1);
	EXPECT_FLOAT_EQ(b->height, 0.75f);
}

// With updates suspended the refresh returns without touching the tile, so 99 is not replaced by
// the default 4.
TEST(TileRefresh, SuspendedMapsKeepTheirData)
{
	auto map = battleTileMap({1, 1, 1});
	map->getTile(0, 0, 0)->movementCost = 99;
	map->updatesSuspended = true;
	map->updateAllBattlescapeParameters();
	EXPECT_EQ(map->getTile(0, 0, 0)->movementCost, 99);
}

TEST(TileRefresh, UnitPresentIsTheFirstUnitAndDrawnWhenCentred)
{
	auto map = battleTileMap({2, 2, 1});
	auto unit = std::make_shared<PlainObject>(*map, T::Unit, Vec3<float>{1, 1, 1}, Vec3<float>{0.5f, 0.5f, 0.5f});
	unit->setPosition(unit->position);
	map->updateAllBattlescapeParameters();
	const Tile *tile = map->getTile(0, 0, 0);
	EXPECT_EQ(tile->firstUnitPresent, unit);
	EXPECT_TRUE(tile->unitPresentDrawn);
	// The flag is set when the unit is centred, and moving off centre does not clear it as long as
	// the same unit is present. It goes once the unit has left and the tile is refreshed.
	unit->moveTo({0.2f, 0.5f, 0.5f});
	map->getTile(0, 0, 0)->updateBattlescapeUnitPresent();
	// Not centred, but the flag is kept from before.
	EXPECT_TRUE(tile->unitPresentDrawn);
	unit->removeFromMap();
	map->getTile(0, 0, 0)->updateBattlescapeUnitPresent();
	EXPECT_EQ(tile->firstUnitPresent, nullptr);
	EXPECT_FALSE(tile->unitPresentDrawn);
}

TEST(TileRefresh, CityTileTakesTheHeightsOfItsLiveScenery)
{
	TileMap map({1, 1, 1}, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
	auto type = std::make_shared<SceneryTileType>();
	type->height = 16;
	type->overlayHeight = 8;
	auto scenery = std::make_shared<Scenery>();
	scenery->type.obj = type;
	auto object = std::make_shared<SceneryObject>(map, scenery, Vec3<float>{0.5f, 0.5f, 0.5f});
	object->setPosition(object->position);
	map.updateAllCityInfo();
	const Tile *tile = map.getTile(0, 0, 0);
	// City heights are divided by 16.1 and not 16, so scenery of full height gives about 0.994 and
	// stays below the next level.
	EXPECT_FLOAT_EQ(tile->height, 16 / 16.1f);
	EXPECT_FLOAT_EQ(tile->overlayHeight, 8 / 16.1f);
	EXPECT_EQ(tile->presentScenery, scenery);
	// The scenery object is still filed; the refresh itself has to ignore destroyed scenery and
	// reset the heights it gave before.
	scenery->destroyed = true;
	map.updateAllCityInfo();
	EXPECT_EQ(tile->height, 0);
	EXPECT_EQ(tile->presentScenery, nullptr);
}

// A coordinate past the end is set to the size minus 0.1, so 5 becomes 3.9 in a map 4 wide and
// still truncates to the last tile. A negative one becomes 0. One warning tells the place asked
// for, the other the place used.
TEST(TileObject, PlacementOutsideTheMapIsClampedWithTwoWarnings)
{
	auto map = battleTileMap({4, 4, 2});
	auto object = std::make_shared<PlainObject>(*map, T::Item, Vec3<float>{0, 0, 0}, Vec3<float>{5, -1, 0});
	LogCapture log;
	object->setPosition({5, -1, 0});
	EXPECT_EQ(log.count(LogLevel::Warning), 2u);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Trying to place object at {5,-1,0} in map of size {4,4,2}"));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Clamped object to {3.9,0,0}"));
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
	ASSERT_NE(object->getOwningTile(), nullptr);
	EXPECT_EQ(object->getOwningTile()->position, (Vec3<int>{3, 0, 0}));
}

// With bounds 2 around 1 the object reaches from 0 to 2 on each axis. The upper edge is exclusive,
// so tiles 0 and 1 are covered and tile 2 is not.
TEST(TileObject, CoveredTilesFollowTheBoundsInsideTheMap)
{
	auto map = battleTileMap({4, 4, 2});
	auto object = std::make_shared<PlainObject>(*map, T::Unit, Vec3<float>{2, 2, 2}, Vec3<float>{1, 1, 1});
	object->setPosition({1, 1, 1});
	std::vector<Vec3<int>> covered;
	for (const Tile *tile : object->getIntersectingTiles())
		covered.push_back(tile->position);
	// x outermost, then y, then z.
	const std::vector<Vec3<int>> expected = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1},
	                                         {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
	EXPECT_EQ(covered, expected);
	for (const Tile *tile : object->getIntersectingTiles())
		EXPECT_TRUE(tile->intersectingObjects.contains(object.get()));
	EXPECT_TRUE(map->getTile(1, 1, 1)->ownedObjects.contains(object.get()));

	// Moving to the corner keeps only the tiles inside the map (x, y and z from -1 to 1).
	object->moveTo({0.2f, 0.2f, 0.2f});
	EXPECT_EQ(object->getIntersectingTiles().size(), 8u);
	EXPECT_EQ(object->getOwningTile(), map->getTile(0, 0, 0));
	EXPECT_FALSE(map->getTile(1, 1, 1)->ownedObjects.contains(object.get()));
	object->moveTo({3.5f, 3.5f, 1.5f});
	// In x and y the range 2.5 to 4.5 covers tiles 2 to 4, cut to 2 and 3; in z 0.5 to 2.5 is cut
	// to 0 and 1. That gives 2 * 2 * 2 tiles, none of them from the old place.
	EXPECT_EQ(object->getIntersectingTiles().size(), 8u);
	EXPECT_FALSE(map->getTile(1, 1, 1)->intersectingObjects.contains(object.get()));

	object->removeFromMap();
	EXPECT_EQ(object->getOwningTile(), nullptr);
	EXPECT_TRUE(object->getIntersectingTiles().empty());
	for (const auto &tile : map->tiles)
	{
		EXPECT_TRUE(tile.ownedObjects.empty());
		EXPECT_TRUE(tile.intersectingObjects.empty());
		EXPECT_TRUE(tile.getDrawnObjects(0).empty());
	}
}

TEST(TileObject, DrawnListsAreSortedByTheStrictDrawKeyAndResorted)
{
	auto map = battleTileMap({2, 2, 2});
	LogCapture log;
	auto high = std::make_shared<PlainObject>(*map, T::Unit, Vec3<float>{0, 0, 0}, Vec3<float>{0.5f, 0.5f, 0.9f});
	auto low = std::make_shared<PlainObject>(*map, T::Item, Vec3<float>{0, 0, 0}, Vec3<float>{0.5f, 0.5f, 0.1f});
	auto ground = std::make_shared<PlainObject>(*map, T::Ground, Vec3<float>{0, 0, 0}, Vec3<float>{0.6f, 0.5f, 0.1f});
	// Placed in an order that is not the drawing order, so the list has to sort them. The keys are
	// about 26.1 for `low`, 28.4 for `ground` and 42 for `high`.
	high->setPosition(high->position);
	low->setPosition(low->position);
	ground->setPosition(ground->position);
	const Tile *tile = map->getTile(0, 0, 0);
	EXPECT_EQ(tile->getDrawnObjects(0), (std::vector<sp<TileObject>>{low, ground, high}));
	// key = 0.5·24 + 0.5·24 + (0.1 + 5/1000)·20
	EXPECT_FLOAT_EQ(low->drawKey(), 12 + 12 + (0.1f + 0.005f) * 20);
	// The object stays in its tile and still has to be sorted again: its key rises to about 43 and
	// puts it behind `high`.
	low->moveTo({0.5f, 0.5f, 0.95f});
	EXPECT_EQ(tile->getDrawnObjects(0), (std::vector<sp<TileObject>>{ground, high, low}));
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// A tile counts 24 in x and 20 in z on a battle map, so the same gap of one tile gives two
// different distances.
TEST(TileObject, DistancesAreScaledByTheMapsVelocityScale)
{
	auto map = battleTileMap({4, 4, 4});
	auto a = std::make_shared<PlainObject>(*map, T::Item, Vec3<float>{0, 0, 0}, Vec3<float>{1, 1, 1});
	auto b = std::make_shared<PlainObject>(*map, T::Item, Vec3<float>{0, 0, 0}, Vec3<float>{1, 1, 2});
	EXPECT_FLOAT_EQ(a->getDistanceTo(b), 20);
	EXPECT_FLOAT_EQ(a->getDistanceTo(Vec3<float>{2, 1, 1}), 24);
	EXPECT_FLOAT_EQ(a->getZOrder(), 1 + 5 / 1000.0f);
	EXPECT_EQ(a->getName(), "UNKNOWN_OBJECT");
	EXPECT_EQ(a->getVoxelOffset(), (Vec3<float>{0, 0, 0}));
	// The offset is half the bounds, the way from the object's corner to its middle.
	a->setBounds({2, 4, 6});
	EXPECT_EQ(a->getVoxelOffset(), (Vec3<float>{1, 2, 3}));
}

// The tiles hold objects by shared pointer. An object on the stack has none to give out, so it has
// to be turned away before any tile list takes it in.
TEST(TileObject, AnObjectNotHeldBySharedPointerIsNotPlaced)
{
	auto map = battleTileMap({2, 2, 2});
	PlainObject loose(*map, T::Item, {1, 1, 1}, {0.5f, 0.5f, 0.5f});
	LogCapture log;
	loose.setPosition(loose.position);
	EXPECT_TRUE(log.contains(LogLevel::Error, "This == null"));
	EXPECT_EQ(loose.getOwningTile(), nullptr);
	EXPECT_TRUE(loose.getIntersectingTiles().empty());
	for (const auto &tile : map->tiles)
	{
		EXPECT_TRUE(tile.ownedObjects.empty());
		EXPECT_TRUE(tile.intersectingObjects.empty());
	}
	// Taking it off the map again finds nothing to complain about.
	log.clear();
	loose.removeFromMap();
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// Every comparison with a value that is not a number is false, so a range check of the form "below
// 0 or above the size" would let it through. It is clamped to 0 like a negative coordinate.
TEST(TileObject, PositionsAndBoundsThatAreNoNumbersOrHugeStayInsideTheMap)
{
	auto map = battleTileMap({4, 4, 2});
	const float nan = std::numeric_limits<float>::quiet_NaN();
	auto object = std::make_shared<PlainObject>(*map, T::Item, Vec3<float>{1, 1, 1}, Vec3<float>{nan, 1.5f, 0.5f});
	LogCapture log;
	object->setPosition(object->position);
	EXPECT_EQ(log.count(LogLevel::Warning), 2u);
	ASSERT_NE(object->getOwningTile(), nullptr);
	EXPECT_EQ(object->getOwningTile()->position, (Vec3<int>{0, 1, 0}));

	// Bounds far beyond the map cover the map's tiles and no more (and take no time doing so).
	object->setBounds({1.0e12f, 1.0e12f, 1.0e12f});
	object->moveTo({1.5f, 1.5f, 0.5f});
	EXPECT_EQ(object->getIntersectingTiles().size(), map->tiles.size());
	object->setBounds({nan, 1, 1});
	object->moveTo({1.5f, 1.5f, 0.5f});
	// Bounds that are no number cover no tile, but the position is good, so the object still has
	// an owning tile.
	EXPECT_TRUE(object->getIntersectingTiles().empty());
	EXPECT_EQ(object->getOwningTile(), map->getTile(1, 1, 0));

	// A map without tiles along one axis has no place to clamp to: the object stays off it.
	auto flat = battleTileMap({0, 3, 3});
	auto lost = std::make_shared<PlainObject>(*flat, T::Item, Vec3<float>{1, 1, 1}, Vec3<float>{0.5f, 0.5f, 0.5f});
	log.clear();
	lost->setPosition(lost->position);
	EXPECT_EQ(log.count(LogLevel::Warning), 2u);
	EXPECT_TRUE(log.containsText("Failed to get tile for position {0,0.5,0.5}"));
	EXPECT_EQ(lost->getOwningTile(), nullptr);
	EXPECT_TRUE(lost->getIntersectingTiles().empty());
}

// An object that stands in one tile and is drawn from the tile in front of it.
class DrawnAheadObject : public PlainObject
{
  public:
	using PlainObject::PlainObject;
	// Called with the tile the object stands in and hands on the one diagonally ahead. The
	// positions used below keep x and y under 2, so that tile is inside the 3 by 3 map.
	void addToDrawnTiles(Tile *tile) override
	{
		TileObject::addToDrawnTiles(map.getTile(tile->position + Vec3<int>{1, 1, 0}));
	}
};

// The object is owned by one tile and drawn from another. Taking it out of the drawn list must go
// by `getDrawnTile`; looking in the owning tile would leave an old entry behind after a move.
TEST(TileObject, AnObjectDrawnFromAnotherTileLeavesNoEntryBehind)
{
	auto map = battleTileMap({3, 3, 1});
	auto object = std::make_shared<DrawnAheadObject>(*map, T::Unit, Vec3<float>{0, 0, 0},
	                                                 Vec3<float>{0.5f, 0.5f, 0.5f});
	LogCapture log;
	object->setPosition(object->position);
	EXPECT_EQ(object->getOwningTile(), map->getTile(0, 0, 0));
	EXPECT_EQ(object->getDrawnTile(), map->getTile(1, 1, 0));
	EXPECT_TRUE(map->getTile(0, 0, 0)->ownedObjects.contains(object.get()));
	EXPECT_EQ(map->getTile(1, 1, 0)->getDrawnObjects(0).size(), 1u);

	object->moveTo({1.5f, 0.5f, 0.5f});
	EXPECT_EQ(map->getTile(1, 1, 0)->getDrawnObjects(0).size(), 0u);
	EXPECT_EQ(map->getTile(2, 1, 0)->getDrawnObjects(0).size(), 1u);
	object->removeFromMap();
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
	for (const auto &tile : map->tiles)
	{
		EXPECT_TRUE(tile.ownedObjects.empty());
		EXPECT_TRUE(tile.getDrawnObjects(0).empty());
	}
}

// Sets and lists take memory with their first entry, so the many empty tiles of a large map stay
// small. Copying a tile has to copy what is behind those lists, for the copy and the original must
// not share one.
TEST(Tile, EmptyTilesHoldNoHeapAndCopiesKeepTheirObjects)
{
	auto map = battleTileMap({2, 2, 1});
	for (const auto &tile : map->tiles)
	{
		EXPECT_FALSE(tile.ownedObjects.allocated());
		EXPECT_FALSE(tile.intersectingObjects.allocated());
	}
	auto object = std::make_shared<PlainObject>(*map, T::Item, Vec3<float>{1, 1, 1}, Vec3<float>{0.5f, 0.5f, 0.5f});
	object->setPosition(object->position);
	const Tile copy = *map->getTile(0, 0, 0);
	EXPECT_TRUE(copy.ownedObjects.contains(object.get()));
	EXPECT_EQ(copy.getDrawnObjects(0), (std::vector<sp<TileObject>>{object}));
	EXPECT_FALSE(map->getTile(1, 1, 0)->ownedObjects.allocated());
	Tile assigned = *map->getTile(1, 1, 0);
	assigned = copy;
	EXPECT_EQ(assigned.ownedObjects.size(), 1u);
	// Assignment takes over the whole tile, its position included, so the copy no longer tells
	// where it was stored.
	EXPECT_EQ(assigned.position, (Vec3<int>{0, 0, 0}));
}

// The object outlives the map. Its pointers into the map's tiles would dangle, so the map has to
// clear them when it is destroyed.
TEST(TileObject, ObjectsLeftWhenTheMapGoesAreDetached)
{
	sp<PlainObject> object;
	{
		auto map = battleTileMap({2, 2, 2});
		object = std::make_shared<PlainObject>(*map, T::Item, Vec3<float>{1, 1, 1}, Vec3<float>{1, 1, 1});
		object->setPosition(object->position);
	}
	EXPECT_EQ(object->getOwningTile(), nullptr);
	EXPECT_TRUE(object->getIntersectingTiles().empty());
}

// A kind whose removal refreshes the tiles it leaves: every move to other tiles takes it off the
// map first (counted here).
class RefreshingObject : public PlainObject
{
  public:
	using PlainObject::PlainObject;
	void removeFromMap() override
	{
		// Checked before the base call, which clears the owning tile. An object that is not on the
		// map adds nothing, so its first placement is not counted.
		if (getOwningTile())
			removals++;
		TileObject::removeFromMap();
	}
	int removals = 0;

  protected:
	// Answering false sends a move to other tiles through `removeFromMap`, so that an override of
	// it is run; a move within the same tiles does not go that way.
	bool refilesInPlace() const override { return false; }
};

// The tiles [floor(p - b/2), ceil(p + b/2)) of each axis, cut to the map.
bool covers(const PlainObject &object, Vec3<int> tile, Vec3<int> mapSize)
{
	// Works the covered tiles out again from position and bounds, apart from the map's own lists.
	// At 2.2 with bounds 2 the range is 1.2 to 3.2, which gives tiles 1, 2 and 3.
	for (int i = 0; i < 3; i++)
	{
		const float half = object.getBounds()[i] / 2.0f;
		const int low = std::clamp(static_cast<int>(std::floor(object.position[i] - half)), 0, mapSize[i]);
		const int high = std::clamp(static_cast<int>(std::ceil(object.position[i] + half)), 0, mapSize[i]);
		if (tile[i] < low || tile[i] >= high)
			return false;
	}
	return true;
}

// After each of 600 random moves all tiles are compared with what position and bounds demand, so
// an entry left behind or forgotten shows up at the step that caused it.
TEST(TileObject, MovesLeaveEveryTileWithExactlyItsObjectsInDrawOrder)
{
	const Vec3<int> size{6, 6, 3};
	auto map = battleTileMap(size);
	LogCapture log;
	std::vector<sp<PlainObject>> objects;
	const std::vector<Vec3<float>> bounds{{0.25f, 0.25f, 0.25f}, {1, 1, 1},       {2, 1, 0.5f},
	                                      {0.5f, 2.5f, 1},       {0.1f, 0.1f, 2}, {1.5f, 1.5f, 1.5f}};
	for (size_t i = 0; i < bounds.size(); i++)
		objects.push_back(std::make_shared<PlainObject>(*map, i % 2 ? T::Unit : T::Item, bounds[i],
		                                                Vec3<float>{2.2f, 2.3f, 1.1f}));
	auto refreshing = std::make_shared<RefreshingObject>(*map, T::Unit, Vec3<float>{1, 1, 1}, Vec3<float>{3.5f, 3.5f, 1.5f});
	objects.push_back(refreshing);
	for (auto &object : objects)
		object->moveTo(object->position);

	// Steps of a tenth of a tile (most stay on their tiles) and now and then a jump elsewhere.
	unsigned int seed = 12345;
	// Unsigned arithmetic wraps by definition, so with this fixed seed the moves are the same on
	// every platform. The upper bits are used, as the low bits of such a generator repeat quickly.
	const auto next = [&seed](int range) {
		seed = seed * 1103515245u + 12345u;
		return static_cast<int>((seed >> 16) % static_cast<unsigned int>(range));
	};
	int movesToOtherTiles = 0;
	for (int step = 0; step < 600; step++)
	{
		auto &object = objects[static_cast<size_t>(next(static_cast<int>(objects.size())))];
		Vec3<float> p = object->position;
		if (next(10) == 0)
			p = {static_cast<float>(next(60)) / 10.0f, static_cast<float>(next(60)) / 10.0f,
			     static_cast<float>(next(30)) / 10.0f};
		else
			for (int axis = 0; axis < 3; axis++)
				p[axis] = std::clamp(p[axis] + static_cast<float>(next(3) - 1) * 0.1f, 0.0f,
				                     static_cast<float>(size[axis]) - 0.1f);
		if (object == refreshing)
		{
			// A copy, because the move changes the object's own list.
			const std::vector<Tile *> before = object->getIntersectingTiles();
			const Tile *owner = object->getOwningTile();
			// Set ahead of the move so that `covers` measures the new place. The move counts as
			// one to other tiles if the owning tile or any covered tile differs.
			object->position = p;
			bool same = owner == map->getTile(p);
			for (const auto &tile : map->tiles)
				same = same && covers(*object, tile.position, size) ==
				                   (std::find(before.begin(), before.end(), &tile) != before.end());
			movesToOtherTiles += same ? 0 : 1;
		}
		object->moveTo(p);

		std::vector<int> drawnCount(objects.size(), 0);
		for (const auto &tile : map->tiles)
		{
			for (size_t k = 0; k < objects.size(); k++)
			{
				const auto &o = *objects[k];
				ASSERT_EQ(tile.intersectingObjects.contains(&o), covers(o, tile.position, size))
				    << "step " << step << " object " << k << " tile " << tile.position.x << "," << tile.position.y << "," << tile.position.z;
				ASSERT_EQ(tile.ownedObjects.contains(&o), map->getTile(o.position) == &tile);
			}
			const auto &drawn = tile.getDrawnObjects(0);
			for (size_t d = 0; d < drawn.size(); d++)
			{
				// Equal keys are allowed side by side, so the check is for not falling rather than
				// for rising.
				if (d > 0)
					ASSERT_LE(drawn[d - 1]->drawKey(), drawn[d]->drawKey()) << "step " << step;
				const auto at = std::find(objects.begin(), objects.end(), drawn[d]);
				ASSERT_NE(at, objects.end());
				// Together with the count below this shows that the object's own record and the
				// tiles' lists agree: one entry, in the tile the object names.
				ASSERT_EQ(drawn[d]->getDrawnTile(), &tile);
				drawnCount[static_cast<size_t>(at - objects.begin())]++;
			}
		}
		for (size_t k = 0; k < objects.size(); k++)
			ASSERT_EQ(drawnCount[k], 1) << "step " << step << " object " << k;
	}
	// Makes sure the random walk did change tiles, as the comparison of the removals would also
	// hold with zero on both sides.
	EXPECT_GT(movesToOtherTiles, 10);
	// Equality works both ways: a move to other tiles must call `removeFromMap` once, and a move
	// within the same tiles must not call it.
	EXPECT_EQ(refreshing->removals, movesToOtherTiles);
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// Among equal keys the order is that of filing, so the picture does not depend on addresses and
// does not flicker between objects at one spot.
TEST(TileObject, AnObjectOfAnEqualDrawKeyIsDrawnAfterThoseAlreadyThere)
{
	auto map = battleTileMap({2, 2, 1});
	LogCapture log;
	std::vector<sp<PlainObject>> same;
	for (int i = 0; i < 4; i++)
	{
		same.push_back(std::make_shared<PlainObject>(*map, T::Item, Vec3<float>{0.5f, 0.5f, 0.5f},
		                                             Vec3<float>{0.5f, 0.5f, 0.5f}));
		same.back()->moveTo(same.back()->position);
	}
	Tile *tile = map->getTile(0, 0, 0);
	EXPECT_EQ(tile->getDrawnObjects(0), (std::vector<sp<TileObject>>{same[0], same[1], same[2], same[3]}));
	// Placed again where it was, the first is filed again: behind the others of its key.
	same[0]->moveTo(same[0]->position);
	EXPECT_EQ(tile->getDrawnObjects(0), (std::vector<sp<TileObject>>{same[1], same[2], same[3], same[0]}));
	// Filed from its own tile twice, an object is still drawn once.
	same[1]->addToDrawnTiles(tile);
	same[1]->addToDrawnTiles(tile);
	EXPECT_EQ(tile->getDrawnObjects(0), (std::vector<sp<TileObject>>{same[2], same[3], same[0], same[1]}));
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// A kind that files itself nowhere while its owner is gone.
class OwnerlessObject : public PlainObject
{
  public:
	using PlainObject::PlainObject;
	void addToDrawnTiles(Tile *tile) override
	{
		// While the owner is gone nothing is filed, so the move itself has to take out the old
		// entry; it cannot leave that to this method.
		if (!ownerGone)
			TileObject::addToDrawnTiles(tile);
	}
	bool ownerGone = false;
};

TEST(TileObject, AMovedObjectItsKindDoesNotFileIsDrawnNowhere)
{
	auto map = battleTileMap({3, 3, 1});
	LogCapture log;
	auto object = std::make_shared<OwnerlessObject>(*map, T::Unit, Vec3<float>{0.5f, 0.5f, 0.5f},
	                                                Vec3<float>{0.5f, 0.5f, 0.5f});
	object->moveTo(object->position);
	ASSERT_EQ(map->getTile(0, 0, 0)->getDrawnObjects(0).size(), 1u);
	// Setting the flag changes no list; it takes effect at the next move.
	object->ownerGone = true;
	// Within its tile, then to another one.
	object->moveTo({0.6f, 0.6f, 0.5f});
	EXPECT_EQ(object->getDrawnTile(), nullptr);
	object->moveTo({1.5f, 1.5f, 0.5f});
	for (const auto &tile : map->tiles)
		EXPECT_TRUE(tile.getDrawnObjects(0).empty());
	object->ownerGone = false;
	// A move within the tile is enough to have the object drawn again, so a move may not be
	// skipped because the owning tile is unchanged.
	object->moveTo({1.6f, 1.5f, 0.5f});
	EXPECT_EQ(map->getTile(1, 1, 0)->getDrawnObjects(0), (std::vector<sp<TileObject>>{object}));
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

} // namespace
} // namespace Vantorel
