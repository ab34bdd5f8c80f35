#pragma once

#include "framework/vec.h"
#include "framework/voxel.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tilemap.h"
#include "support/tilemap_objects.h"
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

// A tile object with a grid of voxel maps (one per map index, x fastest), line of fire and line
// of sight apart, an owner and a voxel offset set by the test.
class VoxelObject : public PlainObject
{
  public:
	VoxelObject(TileMap &map, Type type, Vec3<float> bounds, Vec3<float> position, Vec3<int> grid);
	sp<VoxelMap> getVoxelMap(Vec3<int> mapIndex, bool los) const override;
	bool hasVoxelMap(bool los) const override;
	Vec3<float> getVoxelOffset() const override { return voxelOffset; }
	UString getOwnerOrganisationId() const override { return owner; }

	// The map at an index (for setting); none outside the grid.
	sp<VoxelMap> &at(Vec3<int> index, bool los);

	Vec3<int> grid;
	std::vector<sp<VoxelMap>> lof, los;
	Vec3<float> voxelOffset;
	UString owner;
};

// Places a new voxel object with one map for both line of fire and line of sight.
sp<VoxelObject> placeVoxelObject(TileMap &map, TileObject::Type type, Vec3<float> position, Vec3<float> bounds,
                                 const sp<VoxelMap> &voxels);

// A map of the given size with every bit set.
sp<VoxelMap> solidVoxels(Vec3<int> size);
// A map whose bits are set inside the box [lo, hi] (both included).
sp<VoxelMap> boxVoxels(Vec3<int> size, Vec3<int> lo, Vec3<int> hi);
// A map whose bits are each set with chance percent / 100; some slices are left empty.
sp<VoxelMap> randomVoxels(Vec3<int> size, int percent, std::mt19937_64 &rng);

// Uniform draws from the raw generator output (the same on every platform).
int drawInt(std::mt19937_64 &rng, int lo, int hi);
float drawFloat(std::mt19937_64 &rng, float lo, float hi);

// The reference cast: the segment is sampled at `samplesPerVoxel` points per voxel of its length
// (measured in map voxels) from its start to its end; at each sample inside the map the objects
// intersecting its tile that pass the options' filters are tested in the voxel holding the
// sample (the rules of TileMap::findCollision, written out again). Fills obj, voxel, position
// (the sample) and hit; with collectPassedTiles, the tiles of the samples in order. Non-finite
// points and points beyond TileMap::maxCastDistance hit nothing; the time taken grows with the
// segment's length, so callers keep segments near the map.
Collision sampledCollision(const TileMap &map, Vec3<float> from, Vec3<float> to, const CollisionOptions &options,
                           double samplesPerVoxel = 64.0);

// The part of the segment (t from 0 to 1) inside the box of map voxel v: {t0, t1}, t0 > t1 when
// it misses the box. Computed in double from the segment scaled to voxels.
std::pair<double, double> voxelSpan(const TileMap &map, Vec3<float> from, Vec3<float> to, Vec3<int> v);

// How the cast and the reference sampling compare on one segment.
enum class CastAgreement
{
	// The same hit (object and voxel) or none for both.
	Same,
	// The cast hit first, in a voxel the segment crosses for less than the sampling step (the
	// reference stepped over it), or the reference hit a voxel the segment only touches at an
	// edge or corner (a sample exactly there).
	SampleSkipped,
	// Anything else: a fault; `why` says what.
	Differ
};
// Casts the segment both ways and compares them; also checks that a voxel hit lies on the
// segment and that the point given lies in it.
CastAgreement compareWithSampling(const TileMap &map, Vec3<float> from, Vec3<float> to,
                                  const CollisionOptions &options, std::string *why = nullptr);

// A city-like map (as cityLikeTileMap: ground and buildings impassable) whose impassable tiles
// each hold a scenery object with a solid voxel map, and whose ground tiles hold a slab of the
// lowest quarter; the objects are returned so that the map keeps them.
struct VoxelCity
{
	std::unique_ptr<TileMap> map;
	std::vector<sp<VoxelObject>> objects;
};
VoxelCity voxelCity(Vec3<int> size, uint64_t seed);

} // namespace Vantorel::TestSupport
