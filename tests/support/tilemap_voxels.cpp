/*
 * Checks the map's collision cast against a slow, independent reference, and builds the voxel
 * shapes and scenes for it. sampledCollision steps along a segment in small fractions of a voxel
 * and tests the objects of each tile it meets; compareWithSampling runs both casts and decides
 * whether a difference is explained by the sampling. The tile objects carry separate voxel grids
 * for line of fire and line of sight, chosen by one flag throughout. The random helpers take the
 * caller's generator, so the order of calls decides the results.
 */
#include "support/tilemap_voxels.h"
#include "support/tilemap_text.h"
#include <algorithm>
#include <cmath>

namespace Vantorel::TestSupport
{

VoxelObject::VoxelObject(TileMap &map, Type type, Vec3<float> bounds, Vec3<float> position, Vec3<int> grid)
    : PlainObject(map, type, bounds, position), grid(grid),
      lof(static_cast<size_t>(grid.x) * grid.y * grid.z), los(lof.size()), voxelOffset(bounds / 2.0f)
{
}

// Gives a writable slot, stored x first, then y, then z: in a 2 × 3 × 1 grid, index (1,2,0) is
// slot 1 + 2 * 2 = 5. An index outside the grid gives a shared dummy, cleared on each such call so
// that a value written to it does not come back.
sp<VoxelMap> &VoxelObject::at(Vec3<int> index, bool lineOfSight)
{
	static sp<VoxelMap> none;
	if (index.x < 0 || index.y < 0 || index.z < 0 || index.x >= grid.x || index.y >= grid.y || index.z >= grid.z)
	{
		none.reset();
		return none;
	}
	auto &list = lineOfSight ? los : lof;
	return list[static_cast<size_t>(index.x + grid.x * (index.y + grid.y * index.z))];
}

sp<VoxelMap> VoxelObject::getVoxelMap(Vec3<int> index, bool lineOfSight) const
{
	return const_cast<VoxelObject *>(this)->at(index, lineOfSight);
}

bool VoxelObject::hasVoxelMap(bool lineOfSight) const
{
	const auto &list = lineOfSight ? los : lof;
	return std::any_of(list.begin(), list.end(), [](const sp<VoxelMap> &m) { return m != nullptr; });
}

// Makes an object with a grid of one tile that uses the same voxel map for fire and sight, then
// places it. The voxel map is shared with the caller, not copied.
sp<VoxelObject> placeVoxelObject(TileMap &map, TileObject::Type type, Vec3<float> position, Vec3<float> bounds,
                                 const sp<VoxelMap> &voxels)
{
	auto object = std::make_shared<VoxelObject>(map, type, bounds, position, Vec3<int>{1, 1, 1});
	object->lof[0] = voxels;
	object->los[0] = voxels;
	object->setPosition(position);
	return object;
}

// Both corners are inclusive, and a hi below lo on any axis gives a map with no bits set.
sp<VoxelMap> boxVoxels(Vec3<int> size, Vec3<int> lo, Vec3<int> hi)
{
	auto map = std::make_shared<VoxelMap>(size);
	for (int z = 0; z < size.z; z++)
	{
		auto slice = std::make_shared<VoxelSlice>(Vec2<int>{size.x, size.y});
		for (int y = 0; y < size.y; y++)
			for (int x = 0; x < size.x; x++)
				slice->setBit({x, y}, x >= lo.x && x <= hi.x && y >= lo.y && y <= hi.y && z >= lo.z && z <= hi.z);
		map->setSlice(z, slice);
	}
	return map;
}

sp<VoxelMap> solidVoxels(Vec3<int> size) { return boxVoxels(size, {0, 0, 0}, size - Vec3<int>{1, 1, 1}); }

// Both ends can be drawn, and lo must not exceed hi. The 64-bit difference keeps wide ranges from
// overflowing. Taking the remainder gives the same numbers with any standard library, which
// uniform_int_distribution does not promise.
int drawInt(std::mt19937_64 &rng, int lo, int hi)
{
	const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
	return static_cast<int>(lo + static_cast<int64_t>(rng() % span));
}

// The top 53 bits fill a double exactly, so u is at least 0 and below 1. Narrowing to float can
// still round the result up to hi.
float drawFloat(std::mt19937_64 &rng, float lo, float hi)
{
	const double u = static_cast<double>(rng() >> 11) / static_cast<double>(uint64_t{1} << 53);
	return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}

sp<VoxelMap> randomVoxels(Vec3<int> size, int percent, std::mt19937_64 &rng)
{
	auto map = std::make_shared<VoxelMap>(size);
	for (int z = 0; z < size.z; z++)
	{
		// About one level in ten gets no slice at all, so casts also meet missing slices. No bits
		// are drawn for it.
		if (drawInt(rng, 0, 9) == 0)
			continue;
		auto slice = std::make_shared<VoxelSlice>(Vec2<int>{size.x, size.y});
		for (int y = 0; y < size.y; y++)
			for (int x = 0; x < size.x; x++)
				slice->setBit({x, y}, drawInt(rng, 0, 99) < percent);
		map->setSlice(z, slice);
	}
	return map;
}

namespace
{

int floorDivision(int a, int b) { return static_cast<int>(std::floor(static_cast<double>(a) / b)); }

// Applies the cast's filters before any voxel is looked up. An empty type set lets all types
// through, and an object without voxels for the chosen line is passed over.
bool passes(const TileObject &object, const sp<TileObject> &held, const CollisionOptions &options)
{
	if (!options.types.empty() && !options.types.count(object.getType()))
		return false;
	if (held == options.ignoredObject)
		return false;
	for (const auto &ignored : options.ignoredObjects)
		if (ignored == held)
			return false;
	if (!object.hasVoxelMap(options.lineOfSight))
		return false;
	if (!options.ignoredOwner.empty() && object.getOwnerOrganisationId() == options.ignoredOwner)
		return false;
	return true;
}

// Whether the object holds a bit in map voxel v. The object's voxel space starts at its
// position less its voxel offset and reaches as far as its bounds rounded up to whole tiles;
// the object's voxel of a map voxel is the one holding that voxel's centre, and a map voxel
// whose centre lies outside the object's voxel space is not the object's.
bool holds(const TileMap &map, const TileObject &object, Vec3<int> v, bool lineOfSight)
{
	const Vec3<int> size = map.voxelMapSize;
	const Vec3<float> origin = object.getPosition() - object.getVoxelOffset();
	const Vec3<float> bounds = object.getBounds();
	Vec3<int> local, index;
	// The shift turns a map voxel into the object's voxel under its centre. With the origin at
	// 10.4 voxels it is floor(0.5 - 10.4) = -10, so map voxel 10 becomes 0; at 10.6 it is -11, and
	// voxel 10 falls outside.
	for (int a = 0; a < 3; a++)
	{
		// An object whose voxel space lies nowhere (a position not a number, or absurdly far) holds nothing.
		const double shift = std::floor(0.5 - static_cast<double>(origin[a]) * size[a]);
		// Written as a negated comparison so that a NaN is refused too, before the conversion to
		// int.
		if (!(std::fabs(shift) < 1.0e8))
			return false;
		local[a] = v[a] + static_cast<int>(shift);
		// Bounds of 1.2 reach over 2 tiles, and zero bounds still cover one.
		const double tiles = std::isfinite(bounds[a]) ? std::max(1.0, std::ceil(static_cast<double>(bounds[a]))) : 1.0;
		if (local[a] < 0 || local[a] >= tiles * size[a])
			return false;
		index[a] = floorDivision(local[a], size[a]);
	}
	const auto voxels = object.getVoxelMap(index, lineOfSight);
	if (!voxels || voxels->size != size)
		return false;
	return voxels->getBit(local - index * size);
}

} // namespace

Collision sampledCollision(const TileMap &map, Vec3<float> from, Vec3<float> to, const CollisionOptions &options,
                           double samplesPerVoxel)
{
	Collision result;
	const Vec3<int> size = map.voxelMapSize;
	// Bad points hit nothing.
	for (int a = 0; a < 3; a++)
	{
		const float far = TileMap::maxCastDistance;
		if (!std::isfinite(from[a]) || !std::isfinite(to[a]) || from[a] < -far || to[a] < -far ||
		    from[a] > map.size[a] + far || to[a] > map.size[a] + far)
			return result;
	}
	double length = 0;
	for (int a = 0; a < 3; a++)
	{
		const double d = (static_cast<double>(to[a]) - from[a]) * size[a];
		length += d * d;
	}
	length = std::sqrt(length);
	// At least one step, so that a segment of no length is still tested and t does not divide by
	// zero. At 64 samples per voxel, a length of 10 voxels gives 640 steps and 641 points.
	const long long samples = std::max<long long>(1, static_cast<long long>(std::ceil(length * samplesPerVoxel)));
	Vec3<int> lastTile{-1, -1, -1};
	for (long long k = 0; k <= samples; k++)
	{
		const double t = static_cast<double>(k) / static_cast<double>(samples);
		Vec3<int> voxel, tile;
		bool inside = true;
		for (int a = 0; a < 3; a++)
		{
			const double p = static_cast<double>(from[a]) + t * (static_cast<double>(to[a]) - from[a]);
			// A point outside the map is skipped rather than ending the cast, since the segment
			// may enter the map further on.
			if (!(p >= 0 && p < map.size[a]))
			{
				inside = false;
				break;
			}
			// The limit catches a product that rounds up to the map's far edge.
			voxel[a] = std::min(static_cast<int>(std::floor(p * size[a])), map.size[a] * size[a] - 1);
			tile[a] = voxel[a] / size[a];
		}
		if (!inside)
			continue;
		if (options.collectPassedTiles && tile != lastTile)
			result.passedTiles.push_back(tile);
		lastTile = tile;
		sp<TileObject> best;
		for (const auto &object : map.getTile(tile)->intersectingObjects)
		{
			if (!passes(*object, object, options) || !holds(map, *object, voxel, options.lineOfSight))
				continue;
			// Among objects holding the same voxel, the lowest type value wins, then the lesser
			// position, so that the order of the tile's set does not decide between objects that
			// differ in either.
			if (best)
			{
				if (object->getType() != best->getType())
				{
					if (static_cast<int>(object->getType()) > static_cast<int>(best->getType()))
						continue;
				}
				else
				{
					const Vec3<float> p = object->getPosition(), q = best->getPosition();
					if (!std::less<Vec3<float>>()(p, q))
						continue;
				}
			}
			best = object;
		}
		if (best)
		{
			result.hit = true;
			if (!options.checkOnly)
				result.obj = best;
			result.voxel = voxel;
			result.position = from + (to - from) * static_cast<float>(t);
			return result;
		}
	}
	return result;
}

// Gives the part of the segment, as fractions from 0 to 1, that lies in voxel v, by narrowing the
// range axis by axis. A start above the end means a miss. Going from voxel coordinate 0 to 10
// along x, voxel 3 gives 0.3 to 0.4.
std::pair<double, double> voxelSpan(const TileMap &map, Vec3<float> from, Vec3<float> to, Vec3<int> v)
{
	double t0 = 0, t1 = 1;
	for (int a = 0; a < 3; a++)
	{
		const double s = static_cast<double>(from[a]) * map.voxelMapSize[a];
		const double d = (static_cast<double>(to[a]) - from[a]) * map.voxelMapSize[a];
		const double lo = v[a], hi = v[a] + 1.0;
		// An axis without movement cannot narrow the range: the segment is inside the voxel on it
		// throughout, or misses.
		if (d == 0)
		{
			if (s < lo || s >= hi)
				return {1, 0};
			continue;
		}
		double a0 = (lo - s) / d, a1 = (hi - s) / d;
		if (a0 > a1)
			std::swap(a0, a1);
		t0 = std::max(t0, a0);
		t1 = std::min(t1, a1);
	}
	return {t0, t1};
}

// A hit of the real cast must first lie on the segment and inside its voxel, even if the reference
// agrees. Same then means equal results, SampleSkipped a difference that sampling can explain, and
// Differ a real one, with the reason in why if given.
CastAgreement compareWithSampling(const TileMap &map, Vec3<float> a, Vec3<float> b, const CollisionOptions &options,
                                  std::string *why)
{
	const auto fail = [&](const std::string &text) {
		if (why)
			*why = text;
		return CastAgreement::Differ;
	};
	const auto show = [](Vec3<int> v) {
		return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z);
	};
	const Collision ours = map.findCollision(a, b, options);
	const Collision reference = sampledCollision(map, a, b, options);
	const Vec3<int> vs = map.voxelMapSize;
	if (ours.hit)
	{
		const auto [t0, t1] = voxelSpan(map, a, b, ours.voxel);
		if (t0 > t1 + 1e-6)
			return fail("the voxel hit " + show(ours.voxel) + " is not on the segment");
		for (int i = 0; i < 3; i++)
		{
			const float p = ours.position[i] * static_cast<float>(vs[i]);
			if (p < static_cast<float>(ours.voxel[i]) - 1e-3f || p > static_cast<float>(ours.voxel[i] + 1) + 1e-3f)
				return fail("the point hit is outside the voxel " + show(ours.voxel));
		}
	}
	if (ours.hit == reference.hit && ours.obj == reference.obj && ours.voxel == reference.voxel)
		return CastAgreement::Same;
	double length = 0;
	for (int i = 0; i < 3; i++)
	{
		const double d = (static_cast<double>(b[i]) - a[i]) * vs[i];
		length += d * d;
	}
	length = std::sqrt(length);
	// A sample lying exactly on a voxel edge or corner takes the voxel above it on every axis, one
	// the segment only touches there; the walk takes the voxels it passes into instead.
	if (reference.hit)
	{
		const auto [r0, r1] = voxelSpan(map, a, b, reference.voxel);
		if ((r1 - r0) * length < 1e-6)
			return CastAgreement::SampleSkipped;
	}
	if (!ours.hit)
		return fail("only the reference hit, in voxel " + show(reference.voxel));
	const auto [t0, t1] = voxelSpan(map, a, b, ours.voxel);
	const double crossed = (t1 - t0) * length;
	// Samples 1/64 voxel apart cannot step over a longer crossing, so the reference should have
	// seen this voxel. The bound goes with that density and must change with it.
	if (crossed >= 1.0 / 64 + 1e-6)
		return fail("the reference passed voxel " + show(ours.voxel) + " crossed for " + std::to_string(crossed) +
		            " voxels" + (reference.hit ? ", it hit " + show(reference.voxel) : std::string()));
	// The reference may hit later, having stepped over a thin crossing, but an earlier hit means
	// the cast went past something.
	if (reference.hit && voxelSpan(map, a, b, reference.voxel).first + 1e-6 < t0)
		return fail("the reference hit voxel " + show(reference.voxel) + " before the cast's " + show(ours.voxel));
	return CastAgreement::SampleSkipped;
}

VoxelCity voxelCity(Vec3<int> size, uint64_t seed)
{
	VoxelCity city;
	city.map = cityLikeTileMap(size, seed);
	const Vec3<int> vs = city.map->voxelMapSize;
	const auto solid = solidVoxels(vs);
	// The slab fills the lowest quarter of a tile: 16 voxels of height give levels 0 to 3.
	const auto slab = boxVoxels(vs, {0, 0, 0}, {vs.x - 1, vs.y - 1, vs.z / 4 - 1});
	for (auto &tile : city.map->tiles)
	{
		if (tile.movementCost != 255)
			continue;
		const Vec3<float> position = Vec3<float>{tile.position} + Vec3<float>{0.5f, 0.5f, 0.5f};
		// The scenery objects share two voxel maps, so changing the bits of one changes each
		// object using it.
		city.objects.push_back(placeVoxelObject(*city.map, TileObject::Type::Scenery, position, {1, 1, 1},
		                                        tile.position.z == 0 ? slab : solid));
	}
	return city;
}

} // namespace Vantorel::TestSupport
