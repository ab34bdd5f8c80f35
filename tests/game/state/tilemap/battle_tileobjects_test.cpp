// The battle's tile objects: map parts (kind, draw order, voxel maps, frames, tile refresh),
// units (firing angle, strategy icons, occupied tiles), items and hazards.
#include "framework/configfile.h"
#include "framework/voxel.h"
#include "game/state/battle/battledoor.h"
#include "game/state/battle/battlehazard.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/doodad.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_battlehazard.h"
#include "game/state/tilemap/tileobject_battleitem.h"
#include "game/state/tilemap/tileobject_battlemappart.h"
#include "game/state/tilemap/tileobject_battleunit.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "support/tilemap_objects.h"
#include "tile_drawing.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::blankImage;
using TestSupport::LogCapture;
using Kind = BattleMapPartType::Type;

class BattleObjects : public TestSupport::TileDrawingTest
{
  protected:
	std::unique_ptr<TileMap> map = TestSupport::battleTileMap({6, 6, 4});

	sp<BattleMapPart> part(const sp<BattleMapPartType> &type, Vec3<float> position)
	{
		auto p = std::make_shared<BattleMapPart>();
		p->type.obj = type;
		p->position = position;
		map->addObjectToMap(p);
		return p;
	}
	void TearDown() override
	{
		for (auto &p : parts)
			if (p->tileObject)
			{
				p->tileObject->removeFromMap();
				p->tileObject.reset();
			}
		TestSupport::TileDrawingTest::TearDown();
	}
	std::vector<sp<BattleMapPart>> parts;
};

TEST_F(BattleObjects, MapPartKindsAndDrawOrder)
{
	EXPECT_EQ(TileObjectBattleMapPart::convertType(Kind::Ground), TileObject::Type::Ground);
	EXPECT_EQ(TileObjectBattleMapPart::convertType(Kind::LeftWall), TileObject::Type::LeftWall);
	EXPECT_EQ(TileObjectBattleMapPart::convertType(Kind::RightWall), TileObject::Type::RightWall);
	EXPECT_EQ(TileObjectBattleMapPart::convertType(Kind::Feature), TileObject::Type::Feature);
	{
		LogCapture log;
		EXPECT_EQ(TileObjectBattleMapPart::convertType(static_cast<Kind>(7)), TileObject::Type::Ground);
		EXPECT_TRUE(log.contains(LogLevel::Error, "Unknown BattleMapPartType::Type 7"));
	}
	// A feature of height 40 at z 2 sorts at 2 − 14 + 0.5; a wall at the same z at 2 − 14.
	auto feature = TestSupport::mapPartType(Kind::Feature, 40, 4, false);
	auto wall = TestSupport::mapPartType(Kind::LeftWall, 40, 255, false);
	parts.push_back(part(feature, {1.5f, 1.5f, 2.0f}));
	parts.push_back(part(wall, {2.5f, 1.5f, 2.0f}));
	EXPECT_FLOAT_EQ(parts[0]->tileObject->getZOrder(), 2.0f - 14.0f + 0.5f);
	EXPECT_FLOAT_EQ(parts[1]->tileObject->getZOrder(), 2.0f - 14.0f);
	EXPECT_EQ(parts[1]->tileObject->getType(), TileObject::Type::LeftWall);
	EXPECT_EQ(parts[0]->tileObject->getBounds(), (Vec3<float>{0, 0, 1}));
	EXPECT_EQ(parts[0]->tileObject->getOwningTile()->position, (Vec3<int>{1, 1, 2}));
}

TEST_F(BattleObjects, MapPartVoxelMapsAndTheGravliftOption)
{
	auto lift = TestSupport::mapPartType(Kind::Ground, 0, 4, true, true);
	lift->voxelMapLOF = std::make_shared<VoxelMap>(Vec3<int>{24, 24, 20});
	lift->voxelMapLOS = std::make_shared<VoxelMap>(Vec3<int>{24, 24, 20});
	auto floor = TestSupport::mapPartType(Kind::Ground, 0, 4, true, false);
	floor->voxelMapLOF = lift->voxelMapLOF;
	floor->voxelMapLOS = lift->voxelMapLOS;
	parts.push_back(part(lift, {0.5f, 0.5f, 0.0f}));
	parts.push_back(part(floor, {1.5f, 0.5f, 0.0f}));
	const auto &object = parts[0]->tileObject;
	const auto &plain = parts[1]->tileObject;
	// With the option clear, a gravlift floor gives its maps.
	TestSupport::parseTestOptions();
	ASSERT_TRUE(config().set("Vantorel.NewFeature.GravliftLineOfFire", false));
	EXPECT_EQ(object->getVoxelMap({0, 0, 0}, false), lift->voxelMapLOF);
	EXPECT_EQ(object->getVoxelMap({0, 0, 0}, true), lift->voxelMapLOS);
	EXPECT_TRUE(object->hasVoxelMap(false));
	// A falling part blocks no sight, but still fire.
	parts[0]->falling = true;
	EXPECT_EQ(object->getVoxelMap({0, 0, 0}, true), nullptr);
	EXPECT_EQ(object->getVoxelMap({0, 0, 0}, false), lift->voxelMapLOF);
	parts[0]->falling = false;
	// The option is read at each query: set, gravlift floors (and only they) let fire and sight
	// through.
	ASSERT_TRUE(config().set("Vantorel.NewFeature.GravliftLineOfFire", true));
	EXPECT_EQ(object->getVoxelMap({0, 0, 0}, false), nullptr);
	EXPECT_EQ(object->getVoxelMap({0, 0, 0}, true), nullptr);
	EXPECT_EQ(plain->getVoxelMap({0, 0, 0}, false), floor->voxelMapLOF);
	EXPECT_EQ(plain->getVoxelMap({0, 0, 0}, true), floor->voxelMapLOS);
}

TEST_F(BattleObjects, MapPartDrawsItsSpriteOrItsDoorFrame)
{
	auto closed = TestSupport::mapPartType(Kind::LeftWall, 40, 4, false);
	closed->sprite = blankImage(3);
	closed->imageOffset = {10, 20};
	closed->strategySprite = blankImage(8, 4);
	auto open = TestSupport::mapPartType(Kind::LeftWall, 40, 4, false);
	for (int i = 0; i < 4; i++)
		open->animation_frames.push_back(blankImage(10 + i));
	parts.push_back(part(closed, {1.5f, 1.5f, 1.0f}));
	auto &p = parts[0];
	p->tileObject->draw(renderer, transform, {100, 100}, TileViewMode::Isometric, false);
	ASSERT_EQ(drawn.size(), 1u);
	EXPECT_EQ(drawn[0].image, closed->sprite);
	EXPECT_EQ(drawn[0].position, (Vec2<float>{90, 80}));
	EXPECT_FALSE(drawn[0].visible);
	drawn.clear();
	p->tileObject->draw(renderer, transform, {100, 100}, TileViewMode::Strategy, true);
	ASSERT_EQ(drawn.size(), 1u);
	EXPECT_EQ(drawn[0].position, (Vec2<float>{96, 98}));

	// A door 8 ticks into its 32-tick opening shows frame 0 of the open look... then 1, 2, 3.
	auto door = std::make_shared<BattleDoor>();
	door->animationFrameCount = 4;
	p->door.obj = door;
	p->alternative_type.obj = open;
	const std::vector<std::pair<int, int>> opening{{32, 0}, {25, 0}, {24, 1}, {16, 2}, {8, 3}, {1, 3}};
	for (const auto &[remaining, frame] : opening)
	{
		door->animationTicksRemaining = remaining;
		EXPECT_EQ(p->getAnimationFrame(), frame) << remaining;
	}
	door->open = true;
	const std::vector<std::pair<int, int>> closing{{32, 3}, {24, 2}, {16, 1}, {8, 0}};
	for (const auto &[remaining, frame] : closing)
	{
		door->animationTicksRemaining = remaining;
		EXPECT_EQ(p->getAnimationFrame(), frame) << remaining;
	}
	drawn.clear();
	door->animationTicksRemaining = 24;
	p->tileObject->draw(renderer, transform, {100, 100}, TileViewMode::Isometric, true);
	ASSERT_EQ(drawn.size(), 1u);
	EXPECT_EQ(drawn[0].image, open->animation_frames[2]);
	door->animationTicksRemaining = 0;
	EXPECT_EQ(p->getAnimationFrame(), -1);
	{
		LogCapture log;
		p->tileObject->draw(renderer, transform, {0, 0}, static_cast<TileViewMode>(5), true);
		EXPECT_TRUE(log.contains(LogLevel::Error, "Unsupported view mode"));
	}
}

TEST_F(BattleObjects, MapPartKeepsItsTileDataUpToDate)
{
	auto floor = TestSupport::mapPartType(Kind::Ground, 0, 4, true);
	parts.push_back(part(floor, {2.5f, 2.5f, 1.0f}));
	Tile *tile = map->getTile(2, 2, 1);
	EXPECT_TRUE(tile->canStand);
	EXPECT_EQ(tile->getSupportProvider(), parts[0]);
	parts[0]->setPosition({3.5f, 2.5f, 1.0f});
	EXPECT_FALSE(tile->canStand);
	EXPECT_TRUE(map->getTile(3, 2, 1)->canStand);
	parts[0]->tileObject->removeFromMap();
	EXPECT_FALSE(map->getTile(3, 2, 1)->canStand);
	auto loose = std::make_shared<BattleMapPart>();
	LogCapture log;
	loose->setPosition({1, 1, 1});
	EXPECT_TRUE(log.contains(LogLevel::Error, "setPosition called on map part with no tile object"));
	EXPECT_EQ(loose->position, (Vec3<float>{1, 1, 1}));
}

TEST_F(BattleObjects, UnitFiringAngle)
{
	struct Case
	{
		Vec3<float> position;
		Vec3<int> target;
		bool large;
		int angle;
	};
	const std::vector<Case> cases{
	    {{1.5f, 1.5f, 1.0f}, {2, 1, 3}, false, 2},  // two levels up, one tile away
	    {{1.5f, 1.5f, 1.0f}, {4, 1, 1}, false, 0},  // same level
	    {{1.5f, 1.5f, 3.0f}, {2, 1, 1}, false, -2}, // two levels down
	    {{1.5f, 1.5f, 1.0f}, {4, 1, 2}, true, 0},   // a large unit aims from its upper half
	    {{1.5f, 1.5f, 1.0f}, {3, 1, 2}, false, 2},  // 26.6 degrees
	    {{1.5f, 1.5f, 1.0f}, {7, 1, 2}, false, 0},  // 9.5 degrees
	    {{1.5f, 1.5f, 1.0f}, {1, 1, 3}, false, 2},  // straight up
	    {{1.5f, 1.5f, 1.0f}, {1, 1, 1}, false, 0},  // its own tile
	};
	for (const auto &c : cases)
		EXPECT_EQ(TileObjectBattleUnit::firingAngle(c.position, c.target, c.large), c.angle)
		    << c.target.x << "," << c.target.y << "," << c.target.z;
}

// A unit's bounds come from the larger of its body's two size entries (target and current
// state) taken whole, x before y before z, and the larger height; its voxel maps from the
// current state's list, an index past the list being logged.
TEST_F(BattleObjects, UnitBoundsTakeTheLargerSizeEntryWhole)
{
	auto body = std::make_shared<AgentBodyType>();
	body->size[BodyState::Standing][{0, 1}] = {2, 1, 1};
	body->size[BodyState::Prone][{0, 1}] = {1, 2, 1};
	body->size[BodyState::Kneeling][{0, 1}] = {2, 1, 2};
	body->height[BodyState::Standing] = 32;
	body->height[BodyState::Prone] = 16;
	body->height[BodyState::Kneeling] = 24;
	auto unit = TestSupport::unitWithBody(body);
	unit->facing = {0, 1};
	unit->position = {2.5f, 2.5f, 1.0f};
	unit->atGoal = true;
	struct Case
	{
		BodyState current, target;
		Vec3<float> bounds;
	};
	for (const Case c : {Case{BodyState::Standing, BodyState::Prone, {2, 1, 0.8f}},
	                     Case{BodyState::Prone, BodyState::Standing, {2, 1, 0.8f}},
	                     Case{BodyState::Standing, BodyState::Kneeling, {2, 1, 0.8f}},
	                     Case{BodyState::Prone, BodyState::Prone, {1, 2, 0.4f}}})
	{
		unit->current_body_state = c.current;
		unit->target_body_state = c.target;
		auto object = map->addObjectToMap(unit);
		EXPECT_EQ(object->getBounds(), c.bounds) << static_cast<int>(c.current) << " to " << static_cast<int>(c.target);
		object->removeFromMap();
	}
	unit->current_body_state = unit->target_body_state = BodyState::Standing;
	const auto voxels = std::make_shared<VoxelMap>(Vec3<int>{24, 24, 20});
	body->voxelMaps[BodyState::Standing][{0, 1}] = {voxels};
	auto object = map->addObjectToMap(unit);
	EXPECT_EQ(object->getVoxelMap({0, 0, 0}, false), voxels);
	LogCapture log;
	EXPECT_EQ(object->getVoxelMap({1, 0, 0}, false), nullptr);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Voxel map 1 of a body of size {2,1,1} lies past its 1 maps"));
	log.clear();
	EXPECT_EQ(object->getVoxelMap({1, 0, 0}, true), nullptr);
	EXPECT_EQ(log.count(LogLevel::Error), 0u) << "told once for the unit";
	EXPECT_EQ(object->getVoxelMap({2, 0, 0}, false), nullptr) << "outside the body";
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
	object->removeFromMap();
}

// A unit's voxel space begins at its feet: a shot aimed at its voxel centre hits it, short or
// tall, and one passing just over its head misses it.
TEST_F(BattleObjects, AShotAtAUnitsVoxelCentreHitsItHoweverSmall)
{
	struct Case
	{
		int height; // in 40ths of a level; the body fills its voxel map up to half of it
		float overHead; // the shot's end above the unit's top (0: aimed at its voxel centre)
		bool hit;
	};
	for (const Case c : {Case{14, 0.0f, true}, Case{36, 0.0f, true}, Case{14, 0.1f, false}})
	{
		auto body = std::make_shared<AgentBodyType>();
		body->size[BodyState::Standing][{0, 1}] = {1, 1, 1};
		body->height[BodyState::Standing] = c.height;
		const auto voxels = std::make_shared<VoxelMap>(Vec3<int>{24, 24, 20});
		for (int z = 0; z < c.height / 2; z++)
		{
			auto slice = std::make_shared<VoxelSlice>(Vec2<int>{24, 24});
			for (int x = 8; x < 16; x++)
				for (int y = 8; y < 16; y++)
					slice->setBit({x, y}, true);
			voxels->setSlice(z, slice);
		}
		body->voxelMaps[BodyState::Standing][{0, 1}] = {voxels};
		auto unit = TestSupport::unitWithBody(body);
		unit->facing = {0, 1};
		unit->position = {3.5f, 2.5f, 1.0f};
		unit->atGoal = true;
		auto object = map->addObjectToMap(unit);
		const Vec3<float> muzzle{2.5f, 2.5f, 1.8f};
		Vec3<float> aim = object->getVoxelCentre();
		if (c.overHead > 0)
			aim.z = unit->position.z + static_cast<float>(c.height) / 40.0f + c.overHead;
		const Collision hit = map->findCollision(muzzle, muzzle + (aim - muzzle) * 2.0f);
		EXPECT_EQ(hit.obj == object, c.hit) << "height " << c.height << ", " << c.overHead << " over its head";
		object->removeFromMap();
	}
}

TEST_F(BattleObjects, UnitStrategyIconsAndOccupiedTiles)
{
	auto icons = std::make_shared<std::vector<sp<Image>>>();
	for (int i = 0; i < 400; i++)
		icons->push_back(blankImage(1 + i % 7));
	TileObjectBattleUnit::setStrategyIcons(icons);
	auto unit = std::make_shared<BattleUnit>();
	unit->position = {2.5f, 2.5f, 1.0f};
	unit->facing = {0, -1};
	unit->atGoal = true;
	auto object = map->addObjectToMap(unit);
	ASSERT_TRUE(object);
	// A friendly unit on a level below the viewed one: row 80, direction 0.
	object->draw(renderer, transform, {50, 50}, TileViewMode::Strategy, true, -1, true, false);
	ASSERT_EQ(drawn.size(), 1u);
	EXPECT_EQ(drawn[0].image, (*icons)[80]);
	EXPECT_EQ(drawn[0].position, (Vec2<float>{46, 46}));
	// A neutral unit on the viewed level: row 240.
	drawn.clear();
	object->draw(renderer, transform, {50, 50}, TileViewMode::Strategy, true, 0, false, false);
	ASSERT_EQ(drawn.size(), 1u);
	EXPECT_EQ(drawn[0].image, (*icons)[240]);
	// Nothing at all when not visible.
	drawn.clear();
	object->draw(renderer, transform, {50, 50}, TileViewMode::Strategy, false, 0, true, false);
	EXPECT_TRUE(drawn.empty());
	// Prone, facing (1, 1): four icons from row + 16, and the tile behind is occupied.
	unit->current_body_state = BodyState::Prone;
	unit->target_body_state = BodyState::Prone;
	unit->facing = {1, 1};
	object->setPosition(unit->position);
	object->draw(renderer, transform, {50, 50}, TileViewMode::Strategy, true, 0, false, true);
	ASSERT_EQ(drawn.size(), 4u);
	EXPECT_EQ(drawn[0].image, (*icons)[120 + 16]);
	EXPECT_EQ(drawn[3].position, (Vec2<float>{50, 50}));
	EXPECT_EQ(object->occupiedTiles, (std::set<Vec3<int>>{{2, 2, 1}, {1, 1, 1}}));
	EXPECT_TRUE(object->occupies({1, 1, 1}));
	// Walking to a goal: the goal tile and the one behind it as well.
	unit->atGoal = false;
	unit->goalPosition = {3.5f, 3.5f, 1.0f};
	object->setPosition(unit->position);
	EXPECT_EQ(object->occupiedTiles, (std::set<Vec3<int>>{{2, 2, 1}, {1, 1, 1}, {3, 3, 1}}));
	// Brainsucking: nothing occupied.
	unit->current_movement_state = MovementState::Brainsuck;
	object->setPosition(unit->position);
	EXPECT_TRUE(object->occupiedTiles.empty());
	object->removeFromMap();
	TileObjectBattleUnit::setStrategyIcons(nullptr);
}

TEST_F(BattleObjects, UnitDrawsItsAnimationFrameAndBurns)
{
	auto burning = std::make_shared<DoodadType>();
	burning->imageOffset = {4, 6};
	for (int i = 0; i < 4; i++)
		burning->frames.push_back({blankImage(i + 1), 1});
	TileObjectBattleUnit::setBurningDoodad(burning);
	TestSupport::PackedUnit packed;
	auto unit = packed.unit;
	unit->position = {1.5f, 1.5f, 1.0f};
	unit->fireDebuffTicksRemaining = 2000;
	auto object = map->addObjectToMap(unit);
	object->draw(renderer, transform, {30, 40}, TileViewMode::Isometric, true);
	// The body part of the standing frame (the shadow is its own object's), then the burning frame:
	// 2000 × 4 / 2880 = frame 2, at the position less the doodad's offset.
	ASSERT_EQ(drawn.size(), 2u);
	EXPECT_EQ(drawn[0].image, packed.bodyImage);
	EXPECT_EQ(drawn[0].position, (Vec2<float>{26, 35})) << "the part's offset and the pack's taken off";
	EXPECT_EQ(drawn[1].image, burning->frames[2].image);
	EXPECT_EQ(drawn[1].position, (Vec2<float>{26, 34}));
	unit->fireDebuffTicksRemaining = 100000;
	drawn.clear();
	object->draw(renderer, transform, {30, 40}, TileViewMode::Isometric, true);
	EXPECT_EQ(drawn.at(1).image, burning->frames[3].image);
	// Not visible: nothing at all.
	drawn.clear();
	object->draw(renderer, transform, {30, 40}, TileViewMode::Isometric, false);
	EXPECT_TRUE(drawn.empty());
	// A state the pack has no frame for: logged once, however many frames are drawn.
	unit->fireDebuffTicksRemaining = 0;
	unit->current_body_state = unit->target_body_state = BodyState::Kneeling;
	{
		LogCapture log;
		for (int frame = 0; frame < 3; frame++)
			object->draw(renderer, transform, {30, 40}, TileViewMode::Isometric, true);
		EXPECT_TRUE(drawn.empty());
		size_t missing = 0;
		for (const auto &r : log.records())
			missing += r.text.find("Frame missing!") != std::string::npos ? 1 : 0;
		EXPECT_EQ(missing, 1u);
	}
	// The state drawn: the firing angle while aiming, no movement while riding a lift.
	unit->target_hand_state = HandState::Aiming;
	unit->targetTile = {2, 1, 3};
	unit->usingLift = true;
	unit->current_movement_state = MovementState::Normal;
	const UnitDrawState state = TileObjectBattleUnit::drawStateOf(*unit);
	EXPECT_EQ(state.fireAngle, 2);
	EXPECT_EQ(state.movement, MovementState::None);
	EXPECT_EQ(state.currentBody, BodyState::Kneeling);
	object->removeFromMap();
	object.reset();
	TileObjectBattleUnit::setBurningDoodad(nullptr);
	// A gone unit: logged, nothing drawn.
	auto gone = map->addObjectToMap(std::make_shared<BattleUnit>());
	ASSERT_TRUE(gone);
	LogCapture log;
	gone->draw(renderer, transform, {0, 0}, TileViewMode::Isometric, true);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Called with no owning unit object"));
	EXPECT_EQ(gone->getPosition(), (Vec3<float>{0, 0, 0}));
}

TEST_F(BattleObjects, ItemsAndHazards)
{
	auto item = std::make_shared<BattleItem>();
	item->position = {2.5f, 2.5f, 1.0f};
	map->addObjectToMap(item);
	ASSERT_TRUE(item->tileObject);
	ASSERT_TRUE(item->shadowObject);
	EXPECT_EQ(item->tileObject->getType(), TileObject::Type::Item);
	EXPECT_FLOAT_EQ(item->tileObject->getZOrder(), 1.0f - 7.0f);
	EXPECT_EQ(item->tileObject->getItem(), item);

	auto doodad = std::make_shared<DoodadType>();
	doodad->imageOffset = {5, 7};
	doodad->frames.push_back({blankImage(2), 1});
	auto hazardType = std::make_shared<HazardType>();
	hazardType->doodadType.obj = doodad;
	hazardType->maxLifetime = 10;
	auto hazard = std::make_shared<BattleHazard>();
	hazard->hazardType.obj = hazardType;
	hazard->position = {1.5f, 1.5f, 1.5f};
	hazard->ticksUntilVisible = 3;
	map->addObjectToMap(hazard);
	ASSERT_TRUE(hazard->tileObject);
	EXPECT_EQ(hazard->tileObject->getType(), TileObject::Type::Hazard);
	// Not yet visible, not visible, or in the strategy view: nothing.
	hazard->tileObject->draw(renderer, transform, {20, 20}, TileViewMode::Isometric, true);
	hazard->ticksUntilVisible = 0;
	hazard->tileObject->draw(renderer, transform, {20, 20}, TileViewMode::Isometric, false);
	hazard->tileObject->draw(renderer, transform, {20, 20}, TileViewMode::Strategy, true);
	EXPECT_TRUE(drawn.empty());
	hazard->tileObject->draw(renderer, transform, {20, 20}, TileViewMode::Isometric, true);
	ASSERT_EQ(drawn.size(), 1u);
	EXPECT_EQ(drawn[0].position, (Vec2<float>{15, 13}));

	// In the strategy view an item shows the battle's item picture centred on its place (half
	// the size, halved as unsigned: 7 × 5 gives 3 × 2), unless it falls or is not seen.
	drawn.clear();
	const auto picture = blankImage(7, 5);
	TileObjectBattleItem::setStrategySprite(picture);
	item->tileObject->draw(renderer, transform, {40, 30}, TileViewMode::Strategy, false);
	item->falling = true;
	item->tileObject->draw(renderer, transform, {40, 30}, TileViewMode::Strategy, true);
	EXPECT_TRUE(drawn.empty());
	item->falling = false;
	item->tileObject->draw(renderer, transform, {40, 30}, TileViewMode::Strategy, true);
	ASSERT_EQ(drawn.size(), 1u);
	EXPECT_EQ(drawn[0].image, picture);
	EXPECT_EQ(drawn[0].position, (Vec2<float>{37, 28}));
	TileObjectBattleItem::setStrategySprite(nullptr);

	// Owners gone: the errors of their kinds.
	auto itemObject = item->tileObject;
	auto hazardObject = hazard->tileObject;
	item->tileObject->removeFromMap();
	item->shadowObject->removeFromMap();
	hazard->tileObject->removeFromMap();
	item.reset();
	hazard.reset();
	LogCapture log;
	EXPECT_EQ(itemObject->getItem(), nullptr);
	EXPECT_EQ(hazardObject->getHazard(), nullptr);
	EXPECT_EQ(log.count(LogLevel::Error), 2u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Item disappeared"));
	EXPECT_EQ(hazardObject->getPosition(), (Vec3<float>{0, 0, 0}));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Called with no owning hazard object"));
}

} // namespace
} // namespace Vantorel
