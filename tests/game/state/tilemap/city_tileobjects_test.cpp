/*
 * Checks how the city's scenery, projectiles and vehicles sit on a tile map, which tile they are
 * drawn from, which images, positions and tints reach the renderer, and which voxel maps they
 * give. A test builds its object with a small helper, adds it to the fixture's map, then queries
 * or draws through the resulting tile object; the drawStatic tests need no map at all. Draw calls
 * pile up in the inherited drawn list, so a test that compares several draws either clears it
 * between them or counts on their order. Helper images differ in width, which lets a test tell
 * from the size alone which one was picked.
 */
#include "framework/colour.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include "framework/voxel.h"
#include "game/state/city/city.h"
#include "game/state/city/projectile.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "game/state/tilemap/tileobject_scenery.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include "game/state/tilemap/tiletransform.h"
#include "support/logcapture.h"
#include "tile_drawing.h"
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::blankImage;
using TestSupport::LogCapture;

class CityObjects : public TestSupport::TileDrawingTest
{
  protected:
	// Six levels, numbered 0 to 5; the take-off test relies on 5 being the topmost.
	TileMap map{{20, 20, 6}, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap()};
};

// Returns a part that is not yet on a map. The type is bound directly through obj, and the
// position is the tile's corner: adding the part to the map is what moves its tile object half a
// tile along each axis, so {10, 4, 2} ends up at {10.5, 4.5, 2.5}.
sp<Scenery> sceneryAt(Vec3<int> position, const sp<SceneryTileType> &type)
{
	auto part = std::make_shared<Scenery>();
	part->type.obj = type;
	part->type.id = "CITYTILE_X";
	part->initialPosition = position;
	part->currentPosition = Vec3<float>{position};
	return part;
}

TEST_F(CityObjects, ASceneryPartIsPlacedAtItsTileCentre)
{
	auto type = std::make_shared<SceneryTileType>();
	auto part = sceneryAt({10, 4, 2}, type);
	map.addObjectToMap(part);
	ASSERT_TRUE(part->tileObject);
	EXPECT_EQ(part->tileObject->getPosition(), (Vec3<float>{10.5f, 4.5f, 2.5f}));
	EXPECT_EQ(part->tileObject->getOwningTile()->position, (Vec3<int>{10, 4, 2}));
	EXPECT_EQ(part->tileObject->getType(), TileObject::Type::Scenery);
	// The sort value starts from the centre's height, not the tile's level: 2.5 − 3.5 + 0.009
	// gives −0.991.
	EXPECT_FLOAT_EQ(part->tileObject->getZOrder(), 2.5f - 3.5f + 0.009f);
	// The tile now knows its scenery; taking the part off clears it.
	EXPECT_EQ(map.getTile(10, 4, 2)->presentScenery, part);
	part->tileObject->removeFromMap();
	EXPECT_EQ(map.getTile(10, 4, 2)->presentScenery, nullptr);
}

TEST_F(CityObjects, AddingSceneryTwiceLeavesNoGhostObject)
{
	auto part = sceneryAt({3, 3, 1}, std::make_shared<SceneryTileType>());
	LogCapture log;
	map.addObjectToMap(part);
	// Keeps the first tile object alive and reachable, since the second add replaces the part's
	// own pointer to it. The checks then show that the old object has left its tile and that just
	// one object remains there.
	auto first = part->tileObject;
	map.addObjectToMap(part);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Scenery already has tile object"));
	EXPECT_EQ(first->getOwningTile(), nullptr);
	EXPECT_EQ(map.getTile(3, 3, 1)->ownedObjects.size(), 1u);
}

TEST_F(CityObjects, SceneryDrawsSpriteThenOverlayOrItsStrategySpriteCentred)
{
	auto type = std::make_shared<SceneryTileType>();
	type->sprite = blankImage(4);
	type->overlaySprite = blankImage(5);
	type->strategySprite = blankImage(7, 9);
	type->imageOffset = {2, 3};
	auto part = sceneryAt({1, 1, 1}, type);
	map.addObjectToMap(part);
	part->tileObject->draw(renderer, transform, {100, 50}, TileViewMode::Isometric, true);
	// Both draws land in the same list: entries 0 and 1 are the isometric sprite and its overlay,
	// entry 2 is the strategy sprite.
	part->tileObject->draw(renderer, transform, {100, 50}, TileViewMode::Strategy, false);
	ASSERT_EQ(drawn.size(), 3u);
	EXPECT_EQ(drawn[0].image, type->sprite);
	EXPECT_EQ(drawn[1].image, type->overlaySprite);
	// The image offset is subtracted from the screen position: 100 − 2 and 50 − 3.
	EXPECT_EQ(drawn[0].position, (Vec2<float>{98, 47}));
	EXPECT_FALSE(drawn[0].tint);
	// 7 / 2 = 3 and 9 / 2 = 4 as unsigned halves; hidden parts are white at alpha 128.
	EXPECT_EQ(drawn[2].position, (Vec2<float>{97, 46}));
	EXPECT_EQ(drawn[2].tint, (Colour{255, 255, 255, 128}));
	LogCapture log;
	part->tileObject->draw(renderer, transform, {0, 0}, static_cast<TileViewMode>(7));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Unsupported view mode"));
}

TEST_F(CityObjects, ASceneryPartIsDrawnFromTheHighestTileNotAboveItsTop)
{
	// A part moved half a level up covers two levels; at half a tile high its top stays in the
	// lower one.
	auto type = std::make_shared<SceneryTileType>();
	type->height = 8;
	auto part = sceneryAt({5, 5, 2}, type);
	part->currentPosition = {5.0f, 5.0f, 2.5f};
	map.addObjectToMap(part);
	// The centre lies at z 3.0, so a box one level tall runs from 2.5 to 3.5 and touches levels 2
	// and 3.
	ASSERT_EQ(part->tileObject->getIntersectingTiles().size(), 2u);
	EXPECT_EQ(part->tileObject->getDrawnTile()->position, (Vec3<int>{5, 5, 2}));
	// A full tile high, its top reaches into the upper level.
	type->height = 16;
	// setPosition takes the centre, unlike currentPosition, so the half tile is added by hand.
	// This is the place the part already had; only the type's height has changed since the last
	// check.
	part->tileObject->setPosition(part->currentPosition + Vec3<float>{0.5f, 0.5f, 0.5f});
	EXPECT_EQ(part->tileObject->getDrawnTile()->position, (Vec3<int>{5, 5, 3}));
}

// Makes a shot at {5, 5, 2} that is not yet on a map. Sprite i is i + 1 wide, so the width of a
// drawn image names the sprite. The trail may be empty, and its length need not match the number
// of sprites.
sp<Projectile> shot(Projectile::Type type, std::vector<Vec3<float>> trail, int sprites)
{
	auto p = std::make_shared<Projectile>();
	p->type = type;
	p->position = {5, 5, 2};
	for (const auto &point : trail)
		p->spritePositions.push_back(point);
	for (int i = 0; i < sprites; i++)
		p->projectile_sprites.push_back(blankImage(static_cast<unsigned>(i + 1)));
	return p;
}

TEST_F(CityObjects, ProjectileTrailsDrawOneSpritePerPoint)
{
	const std::vector<Vec3<float>> trail{{5, 5, 2}, {6, 5, 2}, {7, 5, 2}};
	struct Case
	{
		Projectile::Type type;
		unsigned delay;
		std::vector<unsigned> widths;
	};
	// Three trail points meet two sprites. The missile stops when its sprites run out, giving
	// widths 1 and 2, while the beam still draws the third point, with the sprite of width 1
	// again. A shot with delay ticks left draws nothing.
	const std::vector<Case> cases{
	    {Projectile::Type::Missile, 0, {1, 2}},
	    {Projectile::Type::Beam, 0, {1, 2, 1}},
	    {Projectile::Type::Beam, 3, {}},
	};
	for (const auto &c : cases)
	{
		drawn.clear();
		auto p = shot(c.type, trail, 2);
		p->delay_ticks_remaining = c.delay;
		map.addObjectToMap(p);
		p->tileObject->draw(renderer, transform, {100, 50}, TileViewMode::Isometric, true);
		// Must stop the test on a mismatch, because the loop below indexes the expected widths by
		// the number of images drawn.
		ASSERT_EQ(drawn.size(), c.widths.size());
		for (size_t i = 0; i < drawn.size(); i++)
		{
			EXPECT_EQ(drawn[i].image->size.x, c.widths[i]);
			// The first trail point equals the shot's position, so it falls on the given screen
			// point; each further tile along x adds 10 pixels: 100, 110, 120.
			EXPECT_EQ(drawn[i].position, (Vec2<float>{100.0f + 10.0f * static_cast<float>(i), 50}));
		}
		p->tileObject->removeFromMap();
	}
}

TEST_F(CityObjects, AProjectileIsDrawnFromItsHighestTrailPointFirstOnATie)
{
	// The first two points share level 2 and the third is lower, so the tile of the first, {3, 4,
	// 2}, is expected.
	auto p = shot(Projectile::Type::Beam, {{3, 4, 2}, {4, 3, 2}, {1, 1, 1}}, 1);
	map.addObjectToMap(p);
	EXPECT_EQ(p->tileObject->getDrawnTile()->position, (Vec3<int>{3, 4, 2}));
	EXPECT_EQ(p->tileObject->getVoxelOffset(), (Vec3<float>{0.5f, 0.5f, 0.5f}));
	EXPECT_FALSE(p->tileObject->hasVoxelMap(false));
	// The map is set after the shot was added, so hasVoxelMap has to look at the shot itself at
	// each query. Only the line-of-fire kind is present, and an index other than the origin still
	// gives null.
	p->voxelMapLof = std::make_shared<VoxelMap>(Vec3<int>{32, 32, 16});
	EXPECT_TRUE(p->tileObject->hasVoxelMap(false));
	EXPECT_FALSE(p->tileObject->hasVoxelMap(true));
	EXPECT_EQ(p->tileObject->getVoxelMap({1, 0, 0}, false), nullptr);
	// Gone shots are logged and give nothing.
	auto object = p->tileObject;
	// The tile object outlives its shot here because the test holds it separately; it does not
	// keep the shot alive.
	p.reset();
	LogCapture log;
	EXPECT_EQ(object->getPosition(), (Vec3<float>{0, 0, 0}));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Called with no owning projectile object"));
}

TEST_F(CityObjects, AShotWithoutATrailIsDrawnFromItsOwnTile)
{
	// Capturing starts before the add, so a coordinate error logged while placing the shot would
	// be caught as well as one from looking up its tile.
	LogCapture log;
	auto p = shot(Projectile::Type::Beam, {}, 1);
	map.addObjectToMap(p);
	ASSERT_NE(p->tileObject->getDrawnTile(), nullptr);
	EXPECT_EQ(p->tileObject->getDrawnTile()->position, (Vec3<int>{5, 5, 2}));
	EXPECT_FALSE(log.contains(LogLevel::Error, "Incorrect tile coordinates"));
}

// A vehicle at the centre of tile {5, 5, 2}, bound directly to its type. Sizes and voxel maps are
// keyed by facing in radians, here 0 and about π, and line-of-sight maps exist for 0 alone.
// Strategy image i is i + 1 wide, so a drawn width less one gives the index.
struct VehicleFixture
{
	sp<VehicleType> type = std::make_shared<VehicleType>();
	sp<Vehicle> vehicle = std::make_shared<Vehicle>();
	VehicleFixture()
	{
		vehicle->type.obj = type;
		vehicle->type.id = "VEHICLETYPE_X";
		type->size[0.0f] = {1, 1, 1};
		type->size[3.14159f] = {2, 1, 1};
		type->voxelMaps[0.0f] = {std::make_shared<VoxelMap>(Vec3<int>{32, 32, 16})};
		type->voxelMapsLOS[0.0f] = {std::make_shared<VoxelMap>(Vec3<int>{32, 32, 16})};
		// Only one map for a size of two tiles: the second index is past the list.
		type->voxelMaps[3.14159f] = {std::make_shared<VoxelMap>(Vec3<int>{32, 32, 16})};
		vehicle->strategyImages = std::make_shared<std::vector<sp<Image>>>();
		for (unsigned i = 0; i < 42; i++)
			vehicle->strategyImages->push_back(blankImage(i + 1));
		vehicle->position = {5.5f, 5.5f, 2.5f};
	}
};

TEST_F(CityObjects, StrategyArrowsTurnAtAnEighthOfATurn)
{
	// Directions are eighths of a turn centred on multiples of π/4, so the first boundary is π/8,
	// about 0.393: 0.39 stays in 0 and 0.40 goes to 1. Angles wrap at both ends: 6.2 is just short
	// of a full turn and gives 0, and −0.8, about −π/4, gives 7.
	const std::vector<std::pair<float, int>> cases{{0.39f, 0}, {0.40f, 1}, {6.2f, 0}, {3.14159f, 4}, {-0.8f, 7}};
	for (const auto &[facing, direction] : cases)
		EXPECT_EQ(strategyIconDirection(facing), direction) << facing;
	VehicleFixture f;
	GameState state;
	// At facing 0.40, direction 1, the side alone selects the image: 6 when hostile, 20 when
	// friendly, 34 when neither.
	for (const auto &[facing, friendly, hostile, icon] :
	     std::vector<std::tuple<float, bool, bool, unsigned>>{{0.39f, false, true, 5}, {0.40f, false, true, 6},
	                                                         {0.40f, true, false, 20}, {0.40f, false, false, 34}})
	{
		drawn.clear();
		f.vehicle->facing = facing;
		TileObjectVehicle::drawStatic(renderer, f.vehicle, transform, {50, 50}, TileViewMode::Strategy, true, 0,
		                              friendly, hostile);
		ASSERT_EQ(drawn.size(), 1u);
		EXPECT_EQ(drawn[0].image->size.x, icon + 1);
		// The shift is a fixed 4 pixels, 50 − 4 = 46, whatever the width of the image.
		EXPECT_EQ(drawn[0].position, (Vec2<float>{46, 46}));
	}
}

TEST_F(CityObjects, AFriendlyLargeCircleDrawsFourIconsAroundThePosition)
{
	VehicleFixture f;
	f.type->mapIconType = VehicleType::MapIconType::LargeCircle;
	TileObjectVehicle::drawStatic(renderer, f.vehicle, transform, {50, 50}, TileViewMode::Strategy, true, 0, true,
	                              false);
	ASSERT_EQ(drawn.size(), 4u);
	// Images 15 to 18 fill a two by two block, left to right and then down, in steps of 8 pixels.
	// The block starts 8 above and to the left of the position, so its middle lies on 50, 50.
	const std::vector<Vec2<float>> offsets{{42, 42}, {50, 42}, {42, 50}, {50, 50}};
	for (size_t i = 0; i < 4; i++)
	{
		EXPECT_EQ(drawn[i].image->size.x, 16u + i);
		EXPECT_EQ(drawn[i].position, offsets[i]);
	}
}

TEST_F(CityObjects, IsometricVehiclesAreTintedWhenCloakedOrStunned)
{
	VehicleFixture f;
	f.type->directional_sprites[VehicleType::Banking::Flat][VehicleType::Direction::N] = blankImage(3);
	f.type->image_offset = {1, 2};
	struct Case
	{
		unsigned cloak;
		int stun;
		std::optional<Colour> tint;
	};
	// Stun alone tints blue. A cloak count of 216 gives the translucent white even with stun left,
	// so the cloak takes precedence, and 215 is one short and leaves the image untinted.
	const std::vector<Case> cases{{0, 0, std::nullopt},
	                              {0, 5, Colour{128, 128, 255, 255}},
	                              {216, 5, Colour{255, 255, 255, 95}},
	                              {215, 0, std::nullopt}};
	for (const auto &c : cases)
	{
		drawn.clear();
		f.vehicle->cloakTicksAccumulated = c.cloak;
		f.vehicle->stunTicksRemaining = c.stun;
		TileObjectVehicle::drawStatic(renderer, f.vehicle, transform, {50, 50}, TileViewMode::Isometric, false, 0,
		                              false, false);
		ASSERT_EQ(drawn.size(), 1u);
		EXPECT_EQ(drawn[0].position, (Vec2<float>{49, 48}));
		EXPECT_EQ(drawn[0].tint, c.tint);
	}
	// The type has a sprite for flat flight only, so banking left finds no image: an error is
	// logged and nothing is drawn.
	f.vehicle->banking = VehicleType::Banking::Left;
	LogCapture log;
	drawn.clear();
	TileObjectVehicle::drawStatic(renderer, f.vehicle, transform, {50, 50}, TileViewMode::Isometric, true, 0, false,
	                              false);
	EXPECT_TRUE(drawn.empty());
	EXPECT_TRUE(log.contains(LogLevel::Error, "No image found for vehicle"));
}

TEST_F(CityObjects, VehicleBoundsAndVoxelMapsFollowTheFacing)
{
	VehicleFixture f;
	GameState state;
	// Facing 3.0 is no key itself; the nearest one is about π, whose size is two tiles along x.
	// Index {0, 1, 0} is therefore outside the vehicle and gives null.
	f.vehicle->facing = 3.0f;
	map.addObjectToMap(state, f.vehicle);
	ASSERT_TRUE(f.vehicle->tileObject);
	EXPECT_EQ(f.vehicle->tileObject->getBounds(), (Vec3<float>{2, 1, 1}));
	EXPECT_NE(f.vehicle->tileObject->getVoxelMap({0, 0, 0}, false), nullptr);
	EXPECT_EQ(f.vehicle->tileObject->getVoxelMap({0, 1, 0}, false), nullptr);
	{
		// A size keyed by a facing that has no voxel maps: the facing comes from the keys of the
		// maps (π/2 lies as near 0 as π, and the smaller key wins).
		LogCapture log;
		f.type->size[3.14159f / 2] = {1, 1, 1};
		f.vehicle->facing = 3.14159f / 2;
		f.vehicle->tileObject->setPosition(f.vehicle->position);
		EXPECT_EQ(f.vehicle->tileObject->getBounds(), (Vec3<float>{1, 1, 1}));
		EXPECT_EQ(f.vehicle->tileObject->getVoxelMap({0, 0, 0}, false), f.type->voxelMaps[0.0f][0]);
		EXPECT_EQ(log.count(LogLevel::Error), 0u);
		// Returns to the two-tile size, which the next block needs: 3.0 is 0.14 from π but 1.43
		// from the key just added at π/2.
		f.vehicle->facing = 3.0f;
		f.vehicle->tileObject->setPosition(f.vehicle->position);
	}
	{
		// The type's size promises two maps but the list holds one: casts ask every tick, the
		// type is reported once.
		LogCapture log;
		for (int fetch = 0; fetch < 3; fetch++)
			EXPECT_EQ(f.vehicle->tileObject->getVoxelMap({1, 0, 0}, false), nullptr);
		EXPECT_TRUE(log.contains(LogLevel::Error, "No voxel map"));
		EXPECT_EQ(log.count(LogLevel::Error), 1u);
	}
	f.vehicle->facing = 0.2f;
	f.vehicle->tileObject->setPosition(f.vehicle->position);
	EXPECT_EQ(f.vehicle->tileObject->getBounds(), (Vec3<float>{1, 1, 1}));
	// A crashed vehicle collides with its line-of-sight maps.
	f.vehicle->crashed = true;
	// The fire and sight maps are separate objects, so comparing pointers shows which list was
	// used.
	EXPECT_EQ(f.vehicle->tileObject->getVoxelMap({0, 0, 0}, false), f.type->voxelMapsLOS[0.0f][0]);
	f.type->height = 16;
	// A height of 16 is one full level, and the voxel centre lies half of that above the vehicle's
	// position, at 3.0.
	EXPECT_FLOAT_EQ(f.vehicle->tileObject->getVoxelCentre().z, 2.5f + 0.5f);
	f.vehicle->removeFromMap(state);
	EXPECT_FALSE(f.vehicle->tileObject);
	EXPECT_TRUE(map.getTile(5, 5, 2)->ownedObjects.empty());
}

TEST_F(CityObjects, ATakeOffIsDrawnOneLevelUpButNeverAboveTheMap)
{
	VehicleFixture f;
	GameState state;
	VehicleMission takeOff;
	takeOff.type = VehicleMission::MissionType::TakeOff;
	takeOff.currentPlannedPath = {{5, 5, 3}, {5, 5, 4}, {5, 5, 5}};
	// At z 2.5 the vehicle covers level 2 only; low in its tile while taking off, it is drawn
	// from level 3; on the top level (5) there is nothing above.
	const std::vector<std::tuple<float, bool, int>> cases{{2.5f, true, 3}, {2.5f, false, 2}, {5.5f, true, 5}};
	// Height and missions are set before the vehicle is added, and it is taken off again at the
	// end of each pass, so no mission or tile object carries over to the next case.
	for (const auto &[z, takingOff, drawnLevel] : cases)
	{
		f.vehicle->position.z = z;
		f.vehicle->missions.clear();
		if (takingOff)
			f.vehicle->missions.push_back(takeOff);
		map.addObjectToMap(state, f.vehicle);
		ASSERT_TRUE(f.vehicle->tileObject->getDrawnTile());
		EXPECT_EQ(f.vehicle->tileObject->getDrawnTile()->position.z, drawnLevel) << z;
		f.vehicle->removeFromMap(state);
	}
}

} // namespace
} // namespace Vantorel
