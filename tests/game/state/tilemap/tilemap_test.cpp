#include "framework/image.h"
#include "framework/logger.h"
#include "framework/voxel.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/city/scenery.h"
#include "game/state/tilemap/tilemap.h"
#include "support/logcapture.h"
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;
using T = TileObject::Type;

// A tile object at a fixed position with given bounds; stands for any kind.
class PlainObject : public TileObject
{
  public:
	PlainObject(TileMap &map, Type type, Vec3<float> bounds, Vec3<float> position)
	    : TileObject(map, type, bounds), position(position)
	{
	}
	void draw(Renderer &, TileTransform &, Vec2<float>, TileViewMode, bool, int, bool, bool) override {}
	Vec3<float> getPosition() const override { return position; }
	void moveTo(Vec3<float> p)
	{
		position = p;
		setPosition(p);
	}
	Vec3<float> position;
};

// A battle map part's tile object.
class MapPartObject : public PlainObject, public BattleMapPartTileFacts
{
  public:
	MapPartObject(TileMap &map, sp<BattleMapPart> part, Vec3<float> position, bool closedDoor = false)
	    : PlainObject(map, static_cast<Type>(part->type->type), {1, 1, 1}, position), part(std::move(part)),
	      closedDoor(closedDoor)
	{
	}
	sp<BattleMapPart> getOwner() const override { return part; }
	bool isAlive() const override { return !part->destroyed && !part->falling; }
	bool hasClosedDoor() const override { return closedDoor; }
	sp<BattleMapPart> part;
	bool closedDoor;
};

class SceneryObject : public PlainObject, public SceneryTileFacts
{
  public:
	SceneryObject(TileMap &map, sp<Scenery> scenery, Vec3<float> position)
	    : PlainObject(map, Type::Scenery, {1, 1, 1}, position), scenery(std::move(scenery))
	{
	}
	sp<Scenery> getOwner() const override { return scenery; }
	bool isAlive() const override { return !scenery->destroyed && !scenery->falling; }
	sp<Scenery> scenery;
};

std::unique_ptr<TileMap> battleMap(Vec3<int> size)
{
	return std::make_unique<TileMap>(size, battleVelocityScale(), battleVoxelMapSize(), battleLayerMap());
}

sp<BattleMapPartType> partType(BattleMapPartType::Type type, int height, int cost, bool floor,
                               bool gravlift = false, bool exit = false)
{
	auto t = std::make_shared<BattleMapPartType>();
	t->type = type;
	t->height = height;
	t->movement_cost = cost;
	t->floor = floor;
	t->gravlift = gravlift;
	t->exit = exit;
	return t;
}

// Places a part of the type at a tile and returns its object.
sp<MapPartObject> placePart(TileMap &map, const sp<BattleMapPartType> &type, Vec3<int> tile,
                            bool closedDoor = false)
{
	auto part = std::make_shared<BattleMapPart>();
	part->type.obj = type;
	const Vec3<float> position = Vec3<float>{tile} + Vec3<float>{0.5f, 0.5f, 0.5f};
	part->position = position;
	auto object = std::make_shared<MapPartObject>(map, part, position, closedDoor);
	object->setPosition(position);
	return object;
}

TEST(TileMap, StoresTilesXFastestThenYThenZ)
{
	auto map = battleMap({2, 3, 4});
	ASSERT_EQ(map->tiles.size(), 24u);
	EXPECT_EQ(map->getTile(1, 2, 3), &map->tiles[23]);
	EXPECT_EQ(map->tiles[23].position, (Vec3<int>{1, 2, 3}));
	EXPECT_EQ(map->tiles[1].position, (Vec3<int>{1, 0, 0}));
	EXPECT_EQ(map->tiles[2].position, (Vec3<int>{0, 1, 0}));
	EXPECT_EQ(map->tiles[6].position, (Vec3<int>{0, 0, 1}));
}

TEST(TileMap, FloatLookupsTruncateTowardsZeroAndOutsideGivesNone)
{
	auto map = battleMap({2, 3, 4});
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
			EXPECT_EQ(log.count(LogLevel::Error), 1u);
		}
	}
	LogCapture log;
	EXPECT_EQ(map->getTile(-1, 0, 0), nullptr);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Incorrect tile coordinates -1,0,0"));
	const TileMap &constMap = *map;
	EXPECT_EQ(constMap.getTile(0, 3, 0), nullptr);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Incorrect tile coordinates (const) 0,3,0"));
}

TEST(TileMap, TileIsValidOnlyInsideTheMap)
{
	auto map = battleMap({2, 3, 4});
	EXPECT_TRUE(map->tileIsValid(0, 0, 0));
	EXPECT_TRUE(map->tileIsValid(1, 2, 3));
	EXPECT_FALSE(map->tileIsValid(2, 0, 0));
	EXPECT_FALSE(map->tileIsValid(0, 3, 0));
	EXPECT_FALSE(map->tileIsValid(0, 0, 4));
	EXPECT_FALSE(map->tileIsValid(Vec3<int>{-1, 0, 0}));
}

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

TEST(TileMap, CityAndBattleLayers)
{
	TileMap city({1, 1, 1}, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
	EXPECT_EQ(city.getLayer(T::Doodad), 0);
	EXPECT_EQ(city.getLayer(T::Projectile), 1);
	TileMap battle({1, 1, 1}, battleVelocityScale(), battleVoxelMapSize(), battleLayerMap());
	EXPECT_EQ(battle.getLayerCount(), 1);
	for (int code = 0; code <= 11; code++)
	{
		if (code != 8 && code != 9)
		{
			EXPECT_EQ(battle.getLayer(static_cast<T>(code)), 0);
		}
	}
}

TEST(Tile, LargeUnitQueriesAtTheLowEdgeLogAndAnswerFalse)
{
	auto map = battleMap({3, 3, 2});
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

TEST(Tile, LargeQueriesLookAtTheFourTilesOfTheLowerLevel)
{
	auto map = battleMap({3, 3, 1});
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
	auto map = battleMap({3, 3, 4});
	map->getTile(1, 1, 1)->solidGround = true;
	Tile *tile = map->getTile(1, 1, 0);
	struct Case
	{
		float height;
		int unitHeight;
		bool fits;
	};
	const Case cases[] = {{0.3f, 30, false}, {0.25f, 31, true}, {0.25f, 32, false}, {0.0f, 41, true},
	                      {0.0f, 42, false}};
	for (const auto &c : cases)
	{
		tile->height = c.height;
		EXPECT_EQ(tile->getHeadFits(false, c.unitHeight), c.fits) << c.height << " " << c.unitHeight;
	}
	// Nothing solid above, or the top of the map: the head fits.
	EXPECT_TRUE(map->getTile(2, 2, 0)->getHeadFits(false, 80));
	EXPECT_TRUE(map->getTile(1, 1, 3)->getHeadFits(false, 80));
	// Large units look two levels up, over the four tiles, against 80 voxels.
	map->getTile(0, 1, 2)->solidGround = true;
	map->getTile(0, 0, 0)->height = 0.5f;
	EXPECT_TRUE(map->getTile(1, 1, 0)->getHeadFits(true, 61));
	EXPECT_FALSE(map->getTile(1, 1, 0)->getHeadFits(true, 62));
	EXPECT_TRUE(map->getTile(1, 1, 2)->getHeadFits(true, 200));
}

TEST(Tile, PassabilityOfSmallAndLargeUnits)
{
	auto map = battleMap({3, 3, 3});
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
		blocker->*b.field = saved;
	}
	// Walls that do not touch the block leave it passable.
	map->getTile(0, 1, 0)->movementCostLeft = 255;
	EXPECT_TRUE(tile->getPassable(true, 0));
	// A unit height asks whether the head fits.
	map->getTile(1, 1, 1)->solidGround = true;
	tile->height = 0.5f;
	EXPECT_FALSE(tile->getPassable(false, 30));
	EXPECT_TRUE(tile->getPassable(false, 0));
}

TEST(Tile, SetSmokeAnswersWhetherTheValueChanged)
{
	auto map = battleMap({1, 1, 1});
	Tile *tile = map->getTile(0, 0, 0);
	EXPECT_FALSE(tile->setSmoke(0));
	EXPECT_TRUE(tile->setSmoke(3));
	EXPECT_FALSE(tile->setSmoke(3));
	EXPECT_EQ(tile->smoke, 3);
}

TEST(TileRefresh, EmptyTileGetsDefaultCostAndStandsOnlyOnAFullSolid)
{
	auto map = battleMap({1, 1, 3});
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
	auto map = battleMap({1, 1, 3});
	auto ground = placePart(*map, partType(BattleMapPartType::Type::Ground, 39, 6, true), {0, 0, 0});
	map->updateAllBattlescapeParameters();
	const Tile *lower = map->getTile(0, 0, 0);
	const Tile *upper = map->getTile(0, 0, 1);
	EXPECT_EQ(lower->movementCost, 255);
	EXPECT_EQ(lower->movementCostOver, 6);
	EXPECT_FLOAT_EQ(lower->height, 0.975f);
	EXPECT_TRUE(lower->solidGround);
	EXPECT_EQ(lower->supportProvider, ground->part);
	EXPECT_TRUE(upper->canStand);
	EXPECT_EQ(upper->movementCost, 6);
	EXPECT_FALSE(map->getTile(0, 0, 2)->canStand);

	// Taking the solid away and refreshing only the lower tile refreshes the one above too.
	ground->removeFromMap();
	map->getTile(0, 0, 0)->updateBattlescapeParameters();
	EXPECT_EQ(lower->movementCost, 4);
	EXPECT_FALSE(upper->canStand);
	EXPECT_EQ(upper->movementCost, 4);
}

TEST(TileRefresh, PartsSetHeightsWallsLiftsExitsAndSupport)
{
	auto map = battleMap({2, 1, 2});
	auto low = placePart(*map, partType(BattleMapPartType::Type::Ground, 8, 4, true), {0, 0, 0});
	auto high = placePart(*map, partType(BattleMapPartType::Type::Feature, 20, 10, false, false, true), {0, 0, 0});
	auto lift = placePart(*map, partType(BattleMapPartType::Type::Feature, 30, 2, false, true), {1, 0, 0});
	auto left = placePart(*map, partType(BattleMapPartType::Type::LeftWall, 40, 255, false), {0, 0, 0}, true);
	auto right = placePart(*map, partType(BattleMapPartType::Type::RightWall, 40, 7, false), {0, 0, 0});
	auto dead = placePart(*map, partType(BattleMapPartType::Type::Ground, 39, 100, true), {1, 0, 0});
	dead->part->destroyed = true;
	map->updateAllBattlescapeParameters();

	const Tile *a = map->getTile(0, 0, 0);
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

TEST(TileRefresh, SuspendedMapsKeepTheirData)
{
	auto map = battleMap({1, 1, 1});
	map->getTile(0, 0, 0)->movementCost = 99;
	map->updatesSuspended = true;
	map->updateAllBattlescapeParameters();
	EXPECT_EQ(map->getTile(0, 0, 0)->movementCost, 99);
}

TEST(TileRefresh, UnitPresentIsTheFirstUnitAndDrawnWhenCentred)
{
	auto map = battleMap({2, 2, 1});
	auto unit = std::make_shared<PlainObject>(*map, T::Unit, Vec3<float>{1, 1, 1}, Vec3<float>{0.5f, 0.5f, 0.5f});
	unit->setPosition(unit->position);
	map->updateAllBattlescapeParameters();
	const Tile *tile = map->getTile(0, 0, 0);
	EXPECT_EQ(tile->firstUnitPresent, unit);
	EXPECT_TRUE(tile->unitPresentDrawn);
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
	EXPECT_FLOAT_EQ(tile->height, 16 / 16.1f);
	EXPECT_FLOAT_EQ(tile->overlayHeight, 8 / 16.1f);
	EXPECT_EQ(tile->presentScenery, scenery);
	scenery->destroyed = true;
	map.updateAllCityInfo();
	EXPECT_EQ(tile->height, 0);
	EXPECT_EQ(tile->presentScenery, nullptr);
}

TEST(TileObject, PlacementOutsideTheMapIsClampedWithTwoWarnings)
{
	auto map = battleMap({4, 4, 2});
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

TEST(TileObject, CoveredTilesFollowTheBoundsInsideTheMap)
{
	auto map = battleMap({4, 4, 2});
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
	auto map = battleMap({2, 2, 2});
	LogCapture log;
	auto high = std::make_shared<PlainObject>(*map, T::Unit, Vec3<float>{0, 0, 0}, Vec3<float>{0.5f, 0.5f, 0.9f});
	auto low = std::make_shared<PlainObject>(*map, T::Item, Vec3<float>{0, 0, 0}, Vec3<float>{0.5f, 0.5f, 0.1f});
	auto ground = std::make_shared<PlainObject>(*map, T::Ground, Vec3<float>{0, 0, 0}, Vec3<float>{0.6f, 0.5f, 0.1f});
	high->setPosition(high->position);
	low->setPosition(low->position);
	ground->setPosition(ground->position);
	const Tile *tile = map->getTile(0, 0, 0);
	EXPECT_EQ(tile->getDrawnObjects(0), (std::vector<sp<TileObject>>{low, ground, high}));
	// key = 0.5·24 + 0.5·24 + (0.1 + 5/1000)·20
	EXPECT_FLOAT_EQ(low->drawKey(), 12 + 12 + (0.1f + 0.005f) * 20);
	low->moveTo({0.5f, 0.5f, 0.95f});
	EXPECT_EQ(tile->getDrawnObjects(0), (std::vector<sp<TileObject>>{ground, high, low}));
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST(TileObject, DistancesAreScaledByTheMapsVelocityScale)
{
	auto map = battleMap({4, 4, 4});
	auto a = std::make_shared<PlainObject>(*map, T::Item, Vec3<float>{0, 0, 0}, Vec3<float>{1, 1, 1});
	auto b = std::make_shared<PlainObject>(*map, T::Item, Vec3<float>{0, 0, 0}, Vec3<float>{1, 1, 2});
	EXPECT_FLOAT_EQ(a->getDistanceTo(b), 20);
	EXPECT_FLOAT_EQ(a->getDistanceTo(Vec3<float>{2, 1, 1}), 24);
	EXPECT_FLOAT_EQ(a->getZOrder(), 1 + 5 / 1000.0f);
	EXPECT_EQ(a->getName(), "UNKNOWN_OBJECT");
	EXPECT_EQ(a->getVoxelOffset(), (Vec3<float>{0, 0, 0}));
	a->setBounds({2, 4, 6});
	EXPECT_EQ(a->getVoxelOffset(), (Vec3<float>{1, 2, 3}));
}

TEST(TileObject, ObjectsLeftWhenTheMapGoesAreDetached)
{
	sp<PlainObject> object;
	{
		auto map = battleMap({2, 2, 2});
		object = std::make_shared<PlainObject>(*map, T::Item, Vec3<float>{1, 1, 1}, Vec3<float>{1, 1, 1});
		object->setPosition(object->position);
	}
	EXPECT_EQ(object->getOwningTile(), nullptr);
	EXPECT_TRUE(object->getIntersectingTiles().empty());
}

} // namespace
} // namespace Vantorel
