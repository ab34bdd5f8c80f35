#include "framework/logger.h"
#include "framework/voxel.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/linesegment.h"
#include "game/state/tilemap/tilemap.h"
#include "support/logcapture.h"
#include "support/tilemap_objects.h"
#include "support/tilemap_voxels.h"
#include <gtest/gtest.h>
#include <cmath>
#include <set>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::boxVoxels;
using TestSupport::drawFloat;
using TestSupport::drawInt;
using TestSupport::LogCapture;
using TestSupport::placeVoxelObject;
using TestSupport::randomVoxels;
using TestSupport::sampledCollision;
using TestSupport::solidVoxels;
using TestSupport::VoxelObject;
using T = TileObject::Type;

// A one-layer map of every kind whose tiles are `voxels` voxels wide (so voxel v of an axis
// starts at v / voxels).
std::unique_ptr<TileMap> voxelMap(Vec3<int> size, Vec3<int> voxels)
{
	std::set<T> every;
	for (int code = 0; code <= static_cast<int>(T::Hazard); code++)
		every.insert(static_cast<T>(code));
	return std::make_unique<TileMap>(size, Vec3<float>{voxels}, voxels, std::vector<std::set<T>>{every});
}

// The point at map voxel coordinates p on a map of `voxels` voxels per tile.
Vec3<float> at(Vec3<float> p, Vec3<int> voxels) { return p / Vec3<float>{voxels}; }

// A full tile of the given kind at a tile.
sp<VoxelObject> block(TileMap &map, T type, Vec3<int> tile)
{
	return placeVoxelObject(map, type, Vec3<float>{tile} + Vec3<float>{0.5f, 0.5f, 0.5f}, {1, 1, 1},
	                        solidVoxels(map.voxelMapSize));
}

TEST(FindCollision, AlongAnAxisTheFirstObjectIsHitWhereItsVoxelsBegin)
{
	auto map = voxelMap({8, 2, 2}, {4, 4, 4});
	auto near = block(*map, T::Feature, {3, 0, 0});
	auto far = block(*map, T::Feature, {6, 0, 0});
	const Collision c = map->findCollision({0.5f, 0.5f, 0.5f}, {7.5f, 0.5f, 0.5f});
	ASSERT_TRUE(c);
	EXPECT_EQ(c.obj, near);
	EXPECT_EQ(c.voxel, (Vec3<int>{12, 2, 2}));
	EXPECT_NEAR(c.position.x, 3.0f, 1e-5f);
	EXPECT_NEAR(c.position.y, 0.5f, 1e-5f);
	// Backwards the far one comes first, entered on its upper face.
	const Collision back = map->findCollision({7.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f});
	ASSERT_TRUE(back);
	EXPECT_EQ(back.obj, far);
	EXPECT_EQ(back.voxel, (Vec3<int>{27, 2, 2}));
	EXPECT_NEAR(back.position.x, 7.0f, 1e-5f);
	// A segment that stops short of it hits nothing.
	EXPECT_FALSE(map->findCollision({0.5f, 0.5f, 0.5f}, {2.99f, 0.5f, 0.5f}));
}

TEST(FindCollision, AnObjectHoldsNothingOutsideItsOwnVoxelSpace)
{
	// A kind may answer the same map at every index (scenery does); only the indices inside
	// the object's bounds are the object's. A falling slab over z 2.5 to 2.75 is hit on its top.
	const Vec3<int> vs{4, 4, 16};
	auto map = voxelMap({1, 1, 5}, vs);
	auto slab = std::make_shared<VoxelObject>(*map, T::Scenery, Vec3<float>{1, 1, 1}, Vec3<float>{0.5f, 0.5f, 3.0f},
	                                          Vec3<int>{1, 1, 3});
	const auto bottomQuarter = boxVoxels(vs, {0, 0, 0}, {3, 3, 3});
	for (auto &m : slab->lof)
		m = bottomQuarter;
	slab->setPosition({0.5f, 0.5f, 3.0f});
	const Collision down = map->findCollision({0.5f, 0.5f, 4.9f}, {0.5f, 0.5f, 0.1f});
	ASSERT_TRUE(down);
	EXPECT_EQ(down.obj, slab);
	EXPECT_NEAR(down.position.z, 2.75f, 1e-5f);
	// The sampling reference agrees.
	EXPECT_EQ(TestSupport::compareWithSampling(*map, {0.5f, 0.5f, 4.9f}, {0.5f, 0.5f, 0.1f}, {}),
	          TestSupport::CastAgreement::Same);
}

TEST(FindCollision, ASegmentThroughAVoxelCornerHitsTheVoxelItEntersThere)
{
	const Vec3<int> vs{4, 4, 4};
	auto map = voxelMap({2, 2, 1}, vs);
	// One voxel set: map voxel (4, 0, 0), the voxel beyond the corner (4, 1).
	auto object = placeVoxelObject(*map, T::Feature, {1.5f, 0.5f, 0.5f}, {1, 1, 1},
	                               boxVoxels(vs, {0, 0, 0}, {0, 0, 0}));
	const Collision c = map->findCollision(at({3.5f, 1.5f, 0.5f}, vs), at({4.5f, 0.5f, 0.5f}, vs));
	ASSERT_TRUE(c);
	EXPECT_EQ(c.obj, object);
	EXPECT_EQ(c.voxel, (Vec3<int>{4, 0, 0}));
	EXPECT_NEAR(c.position.x, 1.0f, 1e-6f);
	EXPECT_NEAR(c.position.y, 0.25f, 1e-6f);
}

TEST(FindCollision, ASegmentGrazingAnObjectFaceMissesItAndOneOnTheFaceHitsIt)
{
	const Vec3<int> vs{4, 4, 4};
	auto map = voxelMap({6, 3, 1}, vs);
	// The object fills tile (2, 1, 0): voxels y 4 to 7.
	auto object = block(*map, T::Feature, {2, 1, 0});
	EXPECT_FALSE(map->findCollision(at({0.5f, 3.999f, 2}, vs), at({23.5f, 3.999f, 2}, vs)));
	// A diagonal passing just outside its corner (8, 4): x + y stays below 12.
	EXPECT_FALSE(map->findCollision(at({6.0f, 5.99f, 2}, vs), at({10.0f, 1.99f, 2}, vs)));
	// On the plane y = 4 the segment lies in the voxels above it.
	const Collision on = map->findCollision(at({0.5f, 4.0f, 2}, vs), at({23.5f, 4.0f, 2}, vs));
	ASSERT_TRUE(on);
	EXPECT_EQ(on.obj, object);
	EXPECT_EQ(on.voxel, (Vec3<int>{8, 4, 2}));
}

TEST(FindCollision, IgnoredObjectsOwnersAndKindsArePassedThrough)
{
	auto map = voxelMap({8, 1, 1}, {4, 4, 4});
	auto first = block(*map, T::Feature, {2, 0, 0});
	auto second = block(*map, T::Unit, {4, 0, 0});
	auto third = block(*map, T::Vehicle, {6, 0, 0});
	second->owner = "ORG_ALIEN";
	const Vec3<float> a{0.5f, 0.5f, 0.5f}, b{7.5f, 0.5f, 0.5f};
	struct Case
	{
		std::string name;
		CollisionOptions options;
		sp<VoxelObject> expected;
	};
	const std::vector<Case> cases = {
	    {"nothing ignored", {}, first},
	    {"ignored object", {.ignoredObject = first}, second},
	    {"ignored list", {.ignoredObjects = {first, second}}, third},
	    {"ignored object and owner", {.ignoredObject = first, .ignoredOwner = "ORG_ALIEN"}, third},
	    {"other owner", {.ignoredObject = first, .ignoredOwner = "ORG_X_COM"}, second},
	    {"kind filter", {.types = {T::Unit, T::Vehicle}}, second},
	    {"kind filter, one kind", {.types = {T::Vehicle}}, third},
	    {"kind filter, absent kind", {.types = {T::Scenery}}, nullptr},
	    {"everything ignored", {.ignoredObjects = {first, second, third}}, nullptr},
	};
	for (const auto &c : cases)
	{
		const Collision hit = map->findCollision(a, b, c.options);
		EXPECT_EQ(static_cast<bool>(hit), c.expected != nullptr) << c.name;
		EXPECT_EQ(hit.obj, std::static_pointer_cast<TileObject>(c.expected)) << c.name;
	}
}

TEST(FindCollision, LineOfSightAndLineOfFireMapsAreKeptApart)
{
	const Vec3<int> vs{4, 4, 4};
	auto map = voxelMap({4, 1, 1}, vs);
	// Glass: stops fire, not sight.
	auto glass = std::make_shared<VoxelObject>(*map, T::Feature, Vec3<float>{1, 1, 1},
	                                           Vec3<float>{1.5f, 0.5f, 0.5f}, Vec3<int>{1, 1, 1});
	glass->lof[0] = solidVoxels(vs);
	glass->setPosition(glass->position);
	// Smoke: stops sight, not fire.
	auto smoke = std::make_shared<VoxelObject>(*map, T::Feature, Vec3<float>{1, 1, 1},
	                                           Vec3<float>{2.5f, 0.5f, 0.5f}, Vec3<int>{1, 1, 1});
	smoke->los[0] = solidVoxels(vs);
	smoke->setPosition(smoke->position);
	EXPECT_EQ(map->findCollision({0.5f, 0.5f, 0.5f}, {3.5f, 0.5f, 0.5f}).obj, glass);
	EXPECT_EQ(map->findCollision({0.5f, 0.5f, 0.5f}, {3.5f, 0.5f, 0.5f}, {.lineOfSight = true}).obj, smoke);
}

TEST(FindCollision, ACheckOnlyCastTellsAHitWithoutTheObject)
{
	auto map = voxelMap({4, 1, 1}, {4, 4, 4});
	block(*map, T::Feature, {2, 0, 0});
	const Collision c = map->findCollision({0.5f, 0.5f, 0.5f}, {3.5f, 0.5f, 0.5f}, {.checkOnly = true});
	EXPECT_TRUE(c);
	EXPECT_EQ(c.obj, nullptr);
	EXPECT_EQ(c.voxel, (Vec3<int>{8, 2, 2}));
	EXPECT_FALSE(map->findCollision({0.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, {.checkOnly = true}));
}

TEST(FindCollision, OfObjectsHitInOneVoxelTheLowestKindThenTheLowestPositionWins)
{
	const Vec3<int> vs{4, 4, 4};
	auto map = voxelMap({4, 1, 1}, vs);
	auto unit = block(*map, T::Unit, {2, 0, 0});
	auto feature = block(*map, T::Feature, {2, 0, 0});
	EXPECT_EQ(map->findCollision({0.5f, 0.5f, 0.5f}, {3.5f, 0.5f, 0.5f}).obj, feature);
	// Two units whose voxels both cover the voxel hit: the one placed lower in y wins.
	auto map2 = voxelMap({4, 2, 1}, vs);
	auto upper = placeVoxelObject(*map2, T::Unit, {2.5f, 0.6f, 0.5f}, {1, 1, 1}, solidVoxels(vs));
	auto lower = placeVoxelObject(*map2, T::Unit, {2.5f, 0.55f, 0.5f}, {1, 1, 1}, solidVoxels(vs));
	EXPECT_EQ(map2->findCollision({0.5f, 0.7f, 0.5f}, {3.5f, 0.7f, 0.5f}).obj, lower);
}

TEST(FindCollision, ObjectsOverSeveralTilesUseTheMapOfEachIndexAndSnapToTheMapVoxels)
{
	const Vec3<int> vs{4, 4, 4};
	struct Case
	{
		float offsetVoxels;
		int expectedVoxel;
	};
	// The object's voxel space starts at tile x 1 + offset: map index 1 (solid) begins 4 voxels on,
	// snapped to the map voxel whose centre it covers.
	for (const Case c : {Case{0.0f, 8}, Case{0.3f, 8}, Case{0.6f, 9}, Case{-0.6f, 7}})
	{
		auto map = voxelMap({5, 1, 1}, vs);
		const float x = 2.0f + c.offsetVoxels / vs.x;
		auto object = std::make_shared<VoxelObject>(*map, T::Vehicle, Vec3<float>{2, 1, 1}, Vec3<float>{x, 0.5f, 0.5f},
		                                            Vec3<int>{2, 1, 1});
		object->at({1, 0, 0}, false) = solidVoxels(vs);
		object->setPosition(object->position);
		const Collision hit = map->findCollision({0.5f, 0.5f, 0.5f}, {4.5f, 0.5f, 0.5f});
		ASSERT_TRUE(hit) << c.offsetVoxels;
		EXPECT_EQ(hit.voxel.x, c.expectedVoxel) << c.offsetVoxels;
	}
}

TEST(FindCollision, PassedTilesOfDiagonalsFollowTheSegment)
{
	auto map = voxelMap({4, 4, 1}, {4, 4, 4});
	const CollisionOptions collect{.collectPassedTiles = true};
	const Collision slanted = map->findCollision({0.5f, 0.3f, 0.5f}, {3.5f, 2.9f, 0.5f}, collect);
	EXPECT_FALSE(slanted);
	const std::vector<Vec3<int>> expected{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {3, 2, 0}};
	EXPECT_EQ(slanted.passedTiles, expected);
	// Through the tile corners exactly, x steps before y.
	const Collision exact = map->findCollision({0.5f, 0.5f, 0.5f}, {3.5f, 3.5f, 0.5f}, collect);
	const std::vector<Vec3<int>> corners{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0},
	                                     {2, 2, 0}, {3, 2, 0}, {3, 3, 0}};
	EXPECT_EQ(exact.passedTiles, corners);
	// A hit ends the list at its tile.
	block(*map, T::Feature, {2, 1, 0});
	const Collision stopped = map->findCollision({0.5f, 0.3f, 0.5f}, {3.5f, 2.9f, 0.5f}, collect);
	ASSERT_TRUE(stopped);
	EXPECT_EQ(stopped.passedTiles,
	          (std::vector<Vec3<int>>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}}));
}

TEST(FindCollision, SegmentsAreCutAtTheMapEdges)
{
	auto map = voxelMap({4, 2, 1}, {4, 4, 4});
	auto object = block(*map, T::Feature, {0, 1, 0});
	const CollisionOptions collect{.collectPassedTiles = true};
	// Leaving the map: the tiles up to the edge.
	const Collision out = map->findCollision({2.5f, 0.5f, 0.5f}, {40.5f, 0.5f, 0.5f}, collect);
	EXPECT_FALSE(out);
	EXPECT_EQ(out.passedTiles, (std::vector<Vec3<int>>{{2, 0, 0}, {3, 0, 0}}));
	// Coming in from outside: hit where it enters.
	const Collision in = map->findCollision({-3.0f, 1.5f, 0.5f}, {3.5f, 1.5f, 0.5f});
	ASSERT_TRUE(in);
	EXPECT_EQ(in.obj, object);
	EXPECT_NEAR(in.position.x, 0.0f, 1e-5f);
	// Wholly outside.
	EXPECT_FALSE(map->findCollision({-3.0f, 1.5f, 0.5f}, {-1.0f, 1.5f, 0.5f}, collect));
	EXPECT_TRUE(map->findCollision({-3.0f, 1.5f, 0.5f}, {-1.0f, 1.5f, 0.5f}, collect).passedTiles.empty());
	// Passing by above the map.
	EXPECT_FALSE(map->findCollision({0.5f, 1.5f, 1.5f}, {3.5f, 1.5f, 1.5f}));
}

TEST(FindCollision, AZeroLengthSegmentTestsItsOneVoxel)
{
	const Vec3<int> vs{4, 4, 4};
	auto map = voxelMap({2, 1, 1}, vs);
	auto object = placeVoxelObject(*map, T::Feature, {1.5f, 0.5f, 0.5f}, {1, 1, 1},
	                               boxVoxels(vs, {1, 1, 1}, {1, 1, 1}));
	const Collision in = map->findCollision(at({5.5f, 1.5f, 1.5f}, vs), at({5.5f, 1.5f, 1.5f}, vs));
	ASSERT_TRUE(in);
	EXPECT_EQ(in.voxel, (Vec3<int>{5, 1, 1}));
	EXPECT_FALSE(map->findCollision(at({6.5f, 1.5f, 1.5f}, vs), at({6.5f, 1.5f, 1.5f}, vs)));
	EXPECT_FALSE(map->findCollision({5.0f, 0.5f, 0.5f}, {5.0f, 0.5f, 0.5f}));
	// Sampled casts too.
	EXPECT_TRUE(map->findCollision(at({5.5f, 1.5f, 1.5f}, vs), at({5.5f, 1.5f, 1.5f}, vs), {.accuracy = 20}));
}

TEST(FindCollision, BadPointsHitNothingAndWrongSizedMapsAreReportedOnce)
{
	auto map = voxelMap({4, 1, 1}, {4, 4, 4});
	block(*map, T::Feature, {2, 0, 0});
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	LogCapture log;
	for (const auto &[a, b] : std::vector<std::pair<Vec3<float>, Vec3<float>>>{
	         {{nan, 0.5f, 0.5f}, {3.5f, 0.5f, 0.5f}},
	         {{0.5f, 0.5f, 0.5f}, {inf, 0.5f, 0.5f}},
	         {{0.5f, 0.5f, 0.5f}, {3.5f, -inf, 0.5f}},
	         {{-2.0e7f, 0.5f, 0.5f}, {3.5f, 0.5f, 0.5f}},
	         {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 3.0e9f}}})
	{
		EXPECT_FALSE(map->findCollision(a, b)) << a.x << " " << b.x;
		EXPECT_FALSE(map->findCollision(a, b, {.accuracy = 10}));
	}
	EXPECT_EQ(log.records().size(), 0u);
	// Two objects whose maps have the size of another map's voxels: no hit, one error.
	auto wrong = voxelMap({6, 1, 1}, {4, 4, 4});
	placeVoxelObject(*wrong, T::Feature, {2.5f, 0.5f, 0.5f}, {1, 1, 1}, solidVoxels({24, 24, 20}));
	placeVoxelObject(*wrong, T::Feature, {3.5f, 0.5f, 0.5f}, {1, 1, 1}, solidVoxels({4, 4, 3}));
	auto right = block(*wrong, T::Feature, {5, 0, 0});
	EXPECT_EQ(wrong->findCollision({0.5f, 0.5f, 0.5f}, {5.5f, 0.5f, 0.5f}).obj, right);
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Voxel map of size"));
	// One wrong map of an object leaves its other maps in force.
	auto mixed = voxelMap({4, 1, 1}, {4, 4, 4});
	auto wide = std::make_shared<VoxelObject>(*mixed, T::Vehicle, Vec3<float>{2, 1, 1}, Vec3<float>{2.0f, 0.5f, 0.5f},
	                                          Vec3<int>{2, 1, 1});
	wide->at({0, 0, 0}, false) = solidVoxels({5, 4, 4});
	wide->at({1, 0, 0}, false) = solidVoxels({4, 4, 4});
	wide->setPosition(wide->position);
	const Collision past = mixed->findCollision({0.5f, 0.5f, 0.5f}, {3.5f, 0.5f, 0.5f});
	ASSERT_TRUE(past);
	EXPECT_EQ(past.obj, wide);
	EXPECT_EQ(past.voxel.x, 8);
	EXPECT_EQ(log.count(LogLevel::Error), 2u);
}

TEST(FindCollision, ACoarseCastSamplesAtTheAccuracyAskedAndMaySlipThroughAThinWall)
{
	const Vec3<int> vs{24, 24, 20};
	auto map = voxelMap({4, 4, 1}, vs);
	// A wall one voxel thick: map voxels x = 24, all y and z of tile (1, 1).
	auto wall = placeVoxelObject(*map, T::Feature, {1.5f, 1.5f, 0.5f}, {1, 1, 1},
	                             boxVoxels(vs, {0, 0, 0}, {0, 23, 19}));
	// Two tiles long: at 2 samples per tile the samples fall at x = 13.5, 25.5, 37.5, ...
	const Vec3<float> a = at({13.5f, 30.0f, 10.0f}, vs), b = at({61.5f, 30.0f, 10.0f}, vs);
	const Collision exact = map->findCollision(a, b);
	ASSERT_TRUE(exact);
	EXPECT_EQ(exact.obj, wall);
	EXPECT_EQ(exact.voxel, (Vec3<int>{24, 30, 10}));
	EXPECT_FALSE(map->findCollision(a, b, {.accuracy = 2}));
	const Collision fine = map->findCollision(a, b, {.accuracy = 48});
	ASSERT_TRUE(fine);
	EXPECT_EQ(fine.voxel, (Vec3<int>{24, 30, 10}));
	// On random maps a sampled hit is one the exact cast sees too, never before the exact one.
	for (const int accuracy : {1, 2, 10, 20, 64})
	{
		auto m = voxelMap({5, 5, 2}, vs);
		std::mt19937_64 rng(static_cast<uint64_t>(accuracy));
		std::vector<sp<VoxelObject>> objects;
		for (int i = 0; i < 12; i++)
			objects.push_back(placeVoxelObject(
			    *m, T::Feature, {drawFloat(rng, 0, 5), drawFloat(rng, 0, 5), drawFloat(rng, 0, 2)}, {1, 1, 1},
			    randomVoxels(vs, 3, rng)));
		for (int i = 0; i < 40; i++)
		{
			const Vec3<float> p{drawFloat(rng, 0, 5), drawFloat(rng, 0, 5), drawFloat(rng, 0, 2)};
			const Vec3<float> q{drawFloat(rng, 0, 5), drawFloat(rng, 0, 5), drawFloat(rng, 0, 2)};
			const Collision ours = m->findCollision(p, q, {.accuracy = accuracy});
			const Collision cut = m->findCollision(p, q);
			if (ours)
			{
				// A sampled hit is a real hit of the exact cast, never before the exact one.
				ASSERT_TRUE(cut);
				const float dq = glm::length(q - p);
				EXPECT_LE(glm::length(cut.position - p), glm::length(ours.position - p) + 1e-4f * (1 + dq));
			}
		}
	}
}

// The cast against the reference sampling on random maps: the same first object and voxel, except
// where the sampling (at 1/64 voxel) steps over a voxel that the segment clips for less than that.
TEST(FindCollision, MatchesTheSampledReferenceOnRandomMaps)
{
	const std::vector<Vec3<int>> voxelSizes{{4, 4, 4}, {3, 5, 2}, {24, 24, 20}, {32, 32, 16}, {1, 1, 1}};
	const std::vector<T> kinds{T::Ground, T::LeftWall, T::Feature, T::Unit, T::Vehicle, T::Scenery};
	std::mt19937_64 rng(2024);
	// Objects placed at the far edges are clamped into the map with warnings.
	LogCapture log;
	int segments = 0, agreed = 0, clipped = 0, hits = 0;
	for (int mapNumber = 0; mapNumber < 150; mapNumber++)
	{
		const Vec3<int> vs = voxelSizes[static_cast<size_t>(mapNumber) % voxelSizes.size()];
		const bool large = vs.x * vs.y * vs.z > 1000;
		const Vec3<int> size{drawInt(rng, 1, large ? 4 : 6), drawInt(rng, 1, large ? 4 : 6),
		                     drawInt(rng, 1, large ? 3 : 5)};
		auto map = voxelMap(size, vs);
		std::vector<sp<VoxelObject>> objects;
		const int count = drawInt(rng, 1, size.x * size.y * size.z);
		for (int i = 0; i < count; i++)
		{
			const Vec3<float> bounds{static_cast<float>(drawInt(rng, 1, 2)), static_cast<float>(drawInt(rng, 1, 2)),
			                         static_cast<float>(drawInt(rng, 1, 2))};
			// Some objects answer maps beyond their bounds, which are not theirs to hold.
			const int beyond = drawInt(rng, 0, 2) == 0 ? 1 : 0;
			const Vec3<int> grid{static_cast<int>(bounds.x) + beyond, static_cast<int>(bounds.y) + beyond,
			                     static_cast<int>(bounds.z) + beyond};
			Vec3<float> position{drawFloat(rng, 0, static_cast<float>(size.x)),
			                     drawFloat(rng, 0, static_cast<float>(size.y)),
			                     drawFloat(rng, 0, static_cast<float>(size.z))};
			if (drawInt(rng, 0, 2) == 0)
				position = glm::floor(position) + bounds / 2.0f;
			auto object = std::make_shared<VoxelObject>(*map, kinds[static_cast<size_t>(drawInt(rng, 0, 5))], bounds,
			                                            position, grid);
			const int density = drawInt(rng, 0, 3) == 0 ? 30 : 2;
			for (auto *list : {&object->lof, &object->los})
				for (auto &m : *list)
					if (drawInt(rng, 0, 4) != 0)
						m = randomVoxels(vs, density, rng);
			if (drawInt(rng, 0, 3) == 0)
				object->voxelOffset = {drawFloat(rng, 0, 1), drawFloat(rng, 0, 1), drawFloat(rng, 0, 1)};
			object->owner = drawInt(rng, 0, 1) ? "ORG_A" : "ORG_B";
			object->setPosition(position);
			objects.push_back(object);
		}
		for (int s = 0; s < 20; s++)
		{
			const auto point = [&] {
				Vec3<float> p{drawFloat(rng, -1, size.x + 1.0f), drawFloat(rng, -1, size.y + 1.0f),
				              drawFloat(rng, -1, size.z + 1.0f)};
				if (drawInt(rng, 0, 4) == 0)
					p = glm::floor(p * Vec3<float>{vs} * 2.0f) / (Vec3<float>{vs} * 2.0f);
				return p;
			};
			const Vec3<float> a = point();
			const Vec3<float> b = drawInt(rng, 0, 9) == 0 ? a : point();
			CollisionOptions options;
			options.lineOfSight = drawInt(rng, 0, 1) == 1;
			if (drawInt(rng, 0, 2) == 0)
				options.types = {kinds[static_cast<size_t>(drawInt(rng, 0, 5))],
				                 kinds[static_cast<size_t>(drawInt(rng, 0, 5))]};
			if (drawInt(rng, 0, 2) == 0)
				options.ignoredObject = objects[static_cast<size_t>(drawInt(rng, 0, count - 1))];
			if (drawInt(rng, 0, 4) == 0)
				options.ignoredOwner = "ORG_A";
			segments++;
			hits += map->findCollision(a, b, options).hit ? 1 : 0;
			std::string why;
			const auto agreement = TestSupport::compareWithSampling(*map, a, b, options, &why);
			ASSERT_NE(agreement, TestSupport::CastAgreement::Differ)
			    << "map " << mapNumber << " segment " << s << ": " << why;
			if (agreement == TestSupport::CastAgreement::Same)
				agreed++;
			else
				clipped++;
		}
	}
	// Clipped voxels are rare; a walk that skipped voxels would miss far more often.
	EXPECT_LT(clipped, segments / 20) << agreed << " agreed";
	// The maps are full enough for many hits to be compared.
	EXPECT_GT(hits, segments / 10);
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST(CheckThrowTrajectory, AClearArcLandsAndAWallOrTooFarATargetRefuses)
{
	const Vec3<int> vs{24, 24, 20};
	auto map = voxelMap({12, 3, 3}, vs);
	const auto floorSlab = boxVoxels(vs, {0, 0, 0}, {23, 23, 3});
	std::vector<sp<VoxelObject>> ground;
	for (int x = 0; x < 12; x++)
		for (int y = 0; y < 3; y++)
			ground.push_back(placeVoxelObject(*map, T::Ground, {x + 0.5f, y + 0.5f, 0.5f}, {1, 1, 1}, floorSlab));
	auto thrower = placeVoxelObject(*map, T::Unit, {1.5f, 1.5f, 0.5f}, {1, 1, 1}, solidVoxels(vs));
	const Vec3<float> start{1.5f, 1.5f, 0.8f};
	// Speeds for a landing 5 tiles on at floor height (z 0.2): after n = 36 × 5 / h ticks,
	// z gains (20 v n − g n (n + 1) / 2) / 720 tiles.
	const float h = 1.0f;
	const double n = 36.0 * 5 / h;
	const double g = ThrowPhysics::gravityPerTick;
	const float v = static_cast<float>((-0.6 * 720 + g * n * (n + 1) / 2) / (20 * n));
	EXPECT_TRUE(map->checkThrowTrajectory(thrower, start, {6, 1, 0}, h, v));
	// The thrower's own body is in the way unless it is ignored.
	EXPECT_FALSE(map->checkThrowTrajectory(nullptr, start, {6, 1, 0}, h, v));
	// Too weak for a target further on: it lands short.
	EXPECT_FALSE(map->checkThrowTrajectory(thrower, start, {10, 1, 0}, h, v));
	// A flat, fast arc landing 8 tiles on (at (9,1,0)) flies through (6,1,0) at z ≈ 0.64 on its
	// way: it lands on the one target and not on the other.
	{
		const float fastH = 3.0f;
		const double fastN = 36.0 * 8 / fastH;
		const float fastV = static_cast<float>((-0.6 * 720 + g * fastN * (fastN + 1) / 2) / (20 * fastN));
		EXPECT_TRUE(map->checkThrowTrajectory(thrower, start, {9, 1, 0}, fastH, fastV));
		EXPECT_FALSE(map->checkThrowTrajectory(thrower, start, {6, 1, 0}, fastH, fastV));
	}
	// A wall halfway, over the whole height of the arc.
	auto wall1 = block(*map, T::RightWall, {4, 1, 0});
	auto wall2 = block(*map, T::RightWall, {4, 1, 1});
	EXPECT_FALSE(map->checkThrowTrajectory(thrower, start, {6, 1, 0}, h, v));
	// Bad input.
	LogCapture log;
	EXPECT_FALSE(map->checkThrowTrajectory(thrower, start, {60, 1, 0}, h, v));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Throw target"));
	EXPECT_FALSE(map->checkThrowTrajectory(thrower, start, {6, 1, 0}, std::numeric_limits<float>::quiet_NaN(), v));
}

TEST(CalculateIntercept, StillCrossingAndOutrunningTargets)
{
	// Standing still: aim at the target itself.
	EXPECT_EQ(calculateIntercept({10, 0, 0}, 10, {0, 0, 0}), (Vec3<float>{0, 0, 0}));
	// Crossing at 6 against a shot of 10 from 10 away: |(10, 6t)| = 10t gives t = 1.25.
	const Vec3<float> crossing = calculateIntercept({10, 0, 0}, 10, {0, 6, 0});
	EXPECT_NEAR(crossing.x, 0.0f, 1e-5f);
	EXPECT_NEAR(crossing.y, 7.5f, 1e-4f);
	EXPECT_NEAR(crossing.z, 0.0f, 1e-5f);
	// Running away faster than the shot: no solution.
	EXPECT_EQ(calculateIntercept({10, 0, 0}, 5, {8, 0, 0}), (Vec3<float>{0, 0, 0}));
	// Coming straight at the shooter: they meet at t = 10 / (10 + 5).
	const Vec3<float> coming = calculateIntercept({10, 0, 0}, 10, {-5, 0, 0});
	EXPECT_NEAR(coming.x, -5.0f * 10 / 15, 1e-4f);
	// Equal speeds, target receding at an angle: no solution; approaching: t = r² / (−2 r·v).
	EXPECT_EQ(calculateIntercept({10, 0, 0}, 5, {3, 4, 0}), (Vec3<float>{0, 0, 0}));
	const Vec3<float> same = calculateIntercept({10, 0, 0}, 5, {-3, 4, 0});
	EXPECT_NEAR(same.x, -3.0f * 100 / 60, 1e-3f);
	EXPECT_NEAR(same.y, 4.0f * 100 / 60, 1e-3f);
	// Bad figures give no offset.
	EXPECT_EQ(calculateIntercept({std::numeric_limits<float>::quiet_NaN(), 0, 0}, 10, {0, 6, 0}),
	          (Vec3<float>{0, 0, 0}));
	EXPECT_EQ(calculateIntercept({10, 0, 0}, 0, {0, 6, 0}), (Vec3<float>{0, 0, 0}));
}

std::vector<Vec3<int>> walk(Vec3<int> a, Vec3<int> b)
{
	std::vector<Vec3<int>> points;
	for (const auto &p : LineSegment(a, b))
		points.push_back(p);
	return points;
}

TEST(LineSegment, WalksEveryPointOfTheLineWithBothEnds)
{
	EXPECT_EQ(walk({0, 0, 0}, {5, 2, 0}),
	          (std::vector<Vec3<int>>{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 2, 0}, {5, 2, 0}}));
	EXPECT_EQ(walk({3, 3, 3}, {3, 3, 3}), (std::vector<Vec3<int>>{{3, 3, 3}}));
	EXPECT_EQ(walk({0, 4, 0}, {0, 0, 0}),
	          (std::vector<Vec3<int>>{{0, 4, 0}, {0, 3, 0}, {0, 2, 0}, {0, 1, 0}, {0, 0, 0}}));
	EXPECT_EQ(LineSegment({0, 0, 0}, {-7, 3, 2}).size(), 8u);
	// Any line: one step of the largest axis per point, the others at most one, both ends
	// included, and every point within half a step of the true line.
	std::mt19937_64 rng(7);
	for (int i = 0; i < 500; i++)
	{
		const Vec3<int> a{drawInt(rng, -20, 20), drawInt(rng, -20, 20), drawInt(rng, -20, 20)};
		const Vec3<int> b{drawInt(rng, -20, 20), drawInt(rng, -20, 20), drawInt(rng, -20, 20)};
		const auto points = walk(a, b);
		const Vec3<int> d = b - a;
		int major = 0;
		for (int k = 1; k < 3; k++)
			if (std::abs(d[k]) > std::abs(d[major]))
				major = k;
		ASSERT_EQ(points.size(), static_cast<size_t>(std::abs(d[major]) + 1));
		EXPECT_EQ(points.front(), a);
		EXPECT_EQ(points.back(), b);
		for (size_t j = 0; j < points.size(); j++)
		{
			if (j > 0)
			{
				EXPECT_EQ(std::abs(points[j][major] - points[j - 1][major]), 1);
				for (int k = 0; k < 3; k++)
					EXPECT_LE(std::abs(points[j][k] - points[j - 1][k]), 1);
			}
			if (d[major] != 0)
			{
				const double t = static_cast<double>(points[j][major] - a[major]) / d[major];
				for (int k = 0; k < 3; k++)
					EXPECT_LE(std::fabs(points[j][k] - (a[k] + t * d[k])), 0.5 + 1e-9);
			}
		}
	}
}

} // namespace
} // namespace Vantorel
