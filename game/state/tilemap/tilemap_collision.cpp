// The voxel cast through a tile map, the throw-arc test built on it, and the intercept.
#include "framework/logger.h"
#include "framework/strings.h"
#include "framework/voxel.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Vantorel
{

namespace
{

bool finite(Vec3<float> v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int floorDiv(int a, int b)
{
	const int q = a / b;
	return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The most samples per tile a sampled cast takes.
constexpr int maxAccuracy = 1024;

// An object tested in the tile being crossed, with what the voxel tests need of it.
// The count of map indices an object's voxel space spans along an axis of bounds b (tiles):
// b rounded up, at least one; bounds that are not a number give one, absurd ones a cap no map
// reaches.
int voxelExtent(float b)
{
	constexpr float cap = 1.0e7f;
	if (!(b > 1.0f))
		return 1;
	return b < cap ? static_cast<int>(std::ceil(b)) : static_cast<int>(cap);
}

struct Candidate
{
	const sp<TileObject> *object;
	int typeCode;
	Vec3<float> position;
	// In the tile being crossed, the object's voxel for the map voxel at v within the tile is
	// v + base in its map at index firstIndex, or (v + base − voxel size) at the next index along
	// an axis where v + base reaches the voxel size.
	Vec3<int> base;
	Vec3<int> firstIndex;
	// The object's voxel space spans map indices 0 to extent − 1 on each axis (its bounds
	// rounded up); it holds nothing outside them, whatever maps its kind would answer there.
	Vec3<int> extent{1, 1, 1};
	// The voxel map last fetched and its map index.
	sp<VoxelMap> map;
	Vec3<int> mapIndex{0, 0, 0};
	bool fetched = false;
};

bool beats(const Candidate &a, const Candidate &b)
{
	if (a.typeCode != b.typeCode)
		return a.typeCode < b.typeCode;
	for (int i = 0; i < 3; i++)
	{
		if (a.position[i] != b.position[i])
			return a.position[i] < b.position[i];
	}
	return false;
}

class Caster
{
  public:
	Caster(const TileMap &map, const CollisionOptions &options) : map(map), options(options)
	{
		vs = map.voxelMapSize;
		if (options.types.empty())
			typeMask = ~uint32_t{0};
		else
		{
			for (auto type : options.types)
			{
				const int code = static_cast<int>(type);
				if (code >= 0 && code < 32)
					typeMask |= uint32_t{1} << code;
			}
		}
	}
	~Caster() { candidates.clear(); }

	Collision run(Vec3<float> from, Vec3<float> to);

  private:
	// Clips the segment to the map: false when no part of it lies inside.
	bool clip();
	void enterTile(const Vec3<int> &tile);
	// Tests the candidates at map voxel g (v within its tile); fills the result on a hit.
	bool testVoxel(Vec3<int> g, Vec3<int> v, double t);
	bool objectHolds(Candidate &c, Vec3<int> v);
	void record(Vec3<int> tile)
	{
		if (options.collectPassedTiles)
			result.passedTiles.push_back(tile);
	}
	// When the segment crosses a voxel boundary plane of an axis; every step of the walk compares
	// times from this one formula, so their order is the same wherever they are computed.
	double crossTime(int axis, double boundary) const { return (boundary - p0[axis]) * inverse[axis]; }
	Collision runExact();
	Collision runSampled(int accuracy);
	Vec3<int> voxelAt(double t) const
	{
		Vec3<int> g;
		for (int a = 0; a < 3; a++)
		{
			const double c = std::floor(p0[a] + t * dv[a]);
			g[a] = static_cast<int>(std::clamp(c, 0.0, static_cast<double>(limit[a])));
		}
		return g;
	}

	const TileMap &map;
	const CollisionOptions &options;
	Vec3<int> vs;
	uint32_t typeMask = 0;
	// The segment in map voxels: p0 + t × dv, t in [tA, tB] inside the map.
	std::array<double, 3> p0{}, dv{}, inverse{};
	double tA = 0, tB = 1;
	Vec3<float> from, to;
	Vec3<int> limit;
	// Kept from cast to cast (emptied after each), so that a cast allocates nothing for it.
	static thread_local std::vector<Candidate> scratch;
	std::vector<Candidate> &candidates = scratch;
	bool loggedSize = false;
	Collision result;
};

thread_local std::vector<Candidate> Caster::scratch;

bool Caster::clip()
{
	tA = 0;
	tB = 1;
	for (int a = 0; a < 3; a++)
	{
		const double lo = 0, hi = static_cast<double>(map.size[a]);
		const double s = from[a], d = static_cast<double>(to[a]) - from[a];
		if (d == 0)
		{
			if (s < lo || s >= hi)
				return false;
			continue;
		}
		double t0 = (lo - s) / d, t1 = (hi - s) / d;
		if (t0 > t1)
			std::swap(t0, t1);
		tA = std::max(tA, t0);
		tB = std::min(tB, t1);
		if (tA > tB)
			return false;
	}
	return true;
}

void Caster::enterTile(const Vec3<int> &tile)
{
	record(tile);
	candidates.clear();
	const Tile &t = map.tiles[static_cast<size_t>(tile.x) +
	                         static_cast<size_t>(map.size.x) * (static_cast<size_t>(tile.y) +
	                                                            static_cast<size_t>(map.size.y) * tile.z)];
	if (t.intersectingObjects.empty())
		return;
	for (const auto &object : t.intersectingObjects)
	{
		const int code = static_cast<int>(object->getType());
		if (code < 0 || code >= 32 || !(typeMask & (uint32_t{1} << code)))
			continue;
		if (object == options.ignoredObject ||
		    std::find(options.ignoredObjects.begin(), options.ignoredObjects.end(), object) !=
		        options.ignoredObjects.end())
			continue;
		if (!object->hasVoxelMap(options.lineOfSight))
			continue;
		if (!options.ignoredOwner.empty() && object->getOwnerOrganisationId() == options.ignoredOwner)
			continue;
		Candidate c;
		c.object = &object;
		c.typeCode = code;
		c.position = object->getPosition();
		// The voxel offset is measured from the object's centre (a unit's voxel space begins at
		// its feet, not half a tile below them).
		const Vec3<float> origin = object->getCenter() - object->getVoxelOffset();
		const Vec3<float> bounds = object->getBounds();
		bool usable = true;
		for (int a = 0; a < 3; a++)
		{
			c.extent[a] = voxelExtent(bounds[a]);
			// The object's voxel of a map voxel is the one holding the map voxel's centre:
			// map voxel + floor(0.5 − origin × voxel size).
			const double shift = std::floor(0.5 - static_cast<double>(origin[a]) * vs[a]);
			if (!(std::fabs(shift) < 1.0e8))
			{
				usable = false;
				break;
			}
			const int local = tile[a] * vs[a] + static_cast<int>(shift);
			c.firstIndex[a] = floorDiv(local, vs[a]);
			c.base[a] = local - c.firstIndex[a] * vs[a];
		}
		if (usable)
			candidates.push_back(std::move(c));
	}
}

bool Caster::objectHolds(Candidate &c, Vec3<int> v)
{
	Vec3<int> local = c.base + v;
	Vec3<int> index = c.firstIndex;
	for (int a = 0; a < 3; a++)
	{
		if (local[a] >= vs[a])
		{
			local[a] -= vs[a];
			index[a]++;
		}
		if (index[a] < 0 || index[a] >= c.extent[a])
			return false;
	}
	if (!c.fetched || index != c.mapIndex)
	{
		c.map = (*c.object)->getVoxelMap(index, options.lineOfSight);
		c.mapIndex = index;
		c.fetched = true;
		if (c.map && c.map->size != vs)
		{
			if (!loggedSize)
			{
				LogError("Voxel map of size {0} on a map of voxel size {1} ({2})", c.map->size, vs,
				         (*c.object)->getName());
				loggedSize = true;
			}
			// This map is never hit; the object's other maps still are.
			c.map.reset();
			return false;
		}
	}
	return c.map && c.map->getBit(local);
}

bool Caster::testVoxel(Vec3<int> g, Vec3<int> v, double t)
{
	Candidate *best = nullptr;
	for (auto &c : candidates)
	{
		if (!objectHolds(c, v))
			continue;
		if (options.checkOnly)
		{
			best = &c;
			break;
		}
		if (!best || beats(c, *best))
			best = &c;
	}
	if (!best)
		return false;
	result.hit = true;
	if (!options.checkOnly)
		result.obj = *best->object;
	result.voxel = g;
	result.position = from + (to - from) * static_cast<float>(t);
	return true;
}

Collision Caster::run(Vec3<float> segmentFrom, Vec3<float> segmentTo)
{
	from = segmentFrom;
	to = segmentTo;
	if (!finite(from) || !finite(to) || vs.x <= 0 || vs.y <= 0 || vs.z <= 0)
		return {};
	for (int a = 0; a < 3; a++)
	{
		const float far = TileMap::maxCastDistance;
		if (from[a] < -far || to[a] < -far || from[a] > map.size[a] + far || to[a] > map.size[a] + far)
			return {};
		p0[a] = static_cast<double>(from[a]) * vs[a];
		dv[a] = (static_cast<double>(to[a]) - from[a]) * vs[a];
		inverse[a] = dv[a] != 0 ? 1.0 / dv[a] : 0.0;
		limit[a] = map.size[a] * vs[a] - 1;
		if (map.size[a] <= 0)
			return {};
	}
	if (!clip())
		return {};
	const int accuracy = std::min(options.accuracy, maxAccuracy);
	return accuracy > 0 ? runSampled(accuracy) : runExact();
}

Collision Caster::runExact()
{
	Vec3<int> g = voxelAt(tA);
	const Vec3<int> last = voxelAt(tB);
	Vec3<int> step, remaining;
	for (int a = 0; a < 3; a++)
	{
		step[a] = dv[a] < 0 ? -1 : 1;
		remaining[a] = std::abs(last[a] - g[a]);
	}
	double tEnter = tA;
	Vec3<int> tile{g.x / vs.x, g.y / vs.y, g.z / vs.z};
	// The voxel within its tile.
	Vec3<int> v = g - tile * vs;
	enterTile(tile);
	// Every pass steps at least one voxel: the walk cannot outlast the voxels of the clipped segment.
	long long guard = static_cast<long long>(remaining.x) + remaining.y + remaining.z + 1;
	while (guard-- > 0)
	{
		if (candidates.empty())
		{
			// Nothing to test here: leave the tile at once. On each axis that can still reach it,
			// the crossing into the next tile; the earliest (lowest axis on a tie) is taken.
			int exitAxis = -1;
			double exitTime = 0;
			Vec3<int> toEdge{0, 0, 0};
			for (int a = 0; a < 3; a++)
			{
				if (remaining[a] == 0)
					continue;
				const int boundary = step[a] > 0 ? (tile[a] + 1) * vs[a] : tile[a] * vs[a];
				toEdge[a] = step[a] > 0 ? boundary - g[a] : g[a] - boundary + 1;
				if (toEdge[a] > remaining[a])
					continue;
				const double t = crossTime(a, boundary);
				if (exitAxis < 0 || t < exitTime)
				{
					exitAxis = a;
					exitTime = t;
				}
			}
			if (exitAxis < 0)
				return std::move(result);
			// The other axes take every crossing ordered before the exit.
			for (int a = 0; a < 3; a++)
			{
				if (a == exitAxis || remaining[a] == 0)
					continue;
				const auto before = [&](int j) {
					const double boundary = step[a] > 0 ? g[a] + j : g[a] - j + 1;
					const double t = crossTime(a, boundary);
					return t < exitTime || (t == exitTime && a < exitAxis);
				};
				const double x = p0[a] + exitTime * dv[a];
				double estimate = step[a] > 0 ? std::floor(x) - g[a] : g[a] + 1 - std::ceil(x);
				const int cap = remaining[a];
				int j = static_cast<int>(std::clamp(estimate, 0.0, static_cast<double>(cap)));
				while (j < cap && before(j + 1))
					j++;
				while (j > 0 && !before(j))
					j--;
				g[a] += step[a] * j;
				v[a] += step[a] * j;
				remaining[a] -= j;
			}
			g[exitAxis] += step[exitAxis] * toEdge[exitAxis];
			remaining[exitAxis] -= toEdge[exitAxis];
			tile[exitAxis] += step[exitAxis];
			v[exitAxis] = step[exitAxis] > 0 ? 0 : vs[exitAxis] - 1;
			tEnter = exitTime;
			guard -= toEdge[exitAxis] - 1;
			enterTile(tile);
		}
		else
		{
			if (testVoxel(g, v, tEnter))
				return std::move(result);
			int axis = -1;
			double next = 0;
			for (int a = 0; a < 3; a++)
			{
				if (remaining[a] == 0)
					continue;
				const double t = crossTime(a, step[a] > 0 ? g[a] + 1 : g[a]);
				if (axis < 0 || t < next)
				{
					axis = a;
					next = t;
				}
			}
			if (axis < 0)
				return std::move(result);
			g[axis] += step[axis];
			v[axis] += step[axis];
			remaining[axis]--;
			tEnter = next;
			if (v[axis] == vs[axis] || v[axis] < 0)
			{
				tile[axis] += step[axis];
				v[axis] = step[axis] > 0 ? 0 : vs[axis] - 1;
				enterTile(tile);
			}
		}
	}
	return std::move(result);
}

Collision Caster::runSampled(int accuracy)
{
	const Vec3<float> d = to - from;
	const double length = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y +
	                                static_cast<double>(d.z) * d.z);
	const double samples = length * accuracy;
	const double dt = samples > 0 ? 1.0 / samples : 0;
	long long first = 0, lastIndex = 0;
	if (dt > 0)
	{
		first = static_cast<long long>(std::ceil(tA / dt));
		lastIndex = static_cast<long long>(std::floor(tB / dt));
	}
	Vec3<int> tile{-1, -1, -1};
	const auto sample = [&](double t) {
		const Vec3<int> g = voxelAt(t);
		const Vec3<int> now{g.x / vs.x, g.y / vs.y, g.z / vs.z};
		if (now != tile)
		{
			tile = now;
			enterTile(tile);
		}
		return !candidates.empty() && testVoxel(g, g - tile * vs, t);
	};
	if (dt == 0)
	{
		sample(tA);
		return std::move(result);
	}
	for (long long k = first; k <= lastIndex; k++)
	{
		if (sample(static_cast<double>(k) * dt))
			return std::move(result);
	}
	// The end itself, when it lies in the map and is not a sample already.
	if (tB == 1.0 && static_cast<double>(lastIndex) * dt < 1.0)
		sample(1.0);
	return std::move(result);
}

} // namespace

Collision TileMap::findCollision(Vec3<float> from, Vec3<float> to, const CollisionOptions &options) const
{
	Caster caster(*this, options);
	return caster.run(from, to);
}

bool TileMap::checkThrowTrajectory(const sp<TileObject> &thrower, Vec3<float> start, Vec3<int> target,
                                   float horizontalSpeed, float verticalSpeed) const
{
	if (!finite(start) || !std::isfinite(horizontalSpeed) || !std::isfinite(verticalSpeed))
		return false;
	if (!tileIsValid(target))
	{
		LogError("Throw target {0} outside the map of size {1}", target, size);
		return false;
	}
	const auto inMap = [&](Vec3<float> p) {
		return p.x >= 0 && p.y >= 0 && p.z >= 0 && p.x < size.x && p.y < size.y && p.z < size.z;
	};
	if (!inMap(start))
	{
		LogError("Throw start {0} outside the map of size {1}", start, size);
		return false;
	}
	const Vec2<float> toTarget{target.x + 0.5f - start.x, target.y + 0.5f - start.y};
	const float distance = std::sqrt(toTarget.x * toTarget.x + toTarget.y * toTarget.y);
	const Vec2<float> direction = distance > 0 ? toTarget / distance : Vec2<float>{0, 0};
	Vec3<float> velocity{direction.x * horizontalSpeed * velocityScale.x,
	                     direction.y * horizontalSpeed * velocityScale.y, verticalSpeed * velocityScale.z};
	CollisionOptions options;
	options.types = {TileObject::Type::Ground,  TileObject::Type::LeftWall, TileObject::Type::RightWall,
	                 TileObject::Type::Feature, TileObject::Type::Unit,     TileObject::Type::Vehicle,
	                 TileObject::Type::Scenery};
	options.ignoredObject = thrower;
	Vec3<float> position = start;
	for (int s = 0; s < ThrowPhysics::maxSteps; s++)
	{
		Vec3<float> next = position;
		for (int tick = 0; tick < ThrowPhysics::ticksPerStep; tick++)
		{
			velocity.z = std::max(velocity.z - ThrowPhysics::gravityPerTick, ThrowPhysics::minVerticalVelocity);
			next += velocity / 36.0f / velocityScale;
		}
		const Collision c = findCollision(position, next, options);
		// The arc must come down in the target tile: its first hit lies there, or it sinks through
		// the tile's floor level inside the tile's column. Flying through the tile is not enough.
		if (c.hit)
			return c.voxel.x >= 0 && Vec3<int>{c.voxel.x / voxelMapSize.x, c.voxel.y / voxelMapSize.y,
			                                   c.voxel.z / voxelMapSize.z} == target;
		const float floorLevel = static_cast<float>(target.z);
		if (velocity.z < 0 && next.z < floorLevel)
		{
			// Already under the target's level: the arc falls short of it.
			if (position.z < floorLevel)
				return false;
			// Where the step goes down through the target's floor level.
			const float t = (position.z - floorLevel) / (position.z - next.z);
			const Vec3<float> crossing = position + (next - position) * t;
			return static_cast<int>(std::floor(crossing.x)) == target.x &&
			       static_cast<int>(std::floor(crossing.y)) == target.y;
		}
		if (!inMap(next))
			return false;
		position = next;
	}
	return false;
}

Vec3<float> calculateIntercept(Vec3<float> relativePosition, float projectileSpeed, Vec3<float> targetVelocity)
{
	const Vec3<float> none{0, 0, 0};
	if (!finite(relativePosition) || !finite(targetVelocity) || !std::isfinite(projectileSpeed) ||
	    projectileSpeed <= 0 || targetVelocity == none)
		return none;
	const auto dot = [](Vec3<float> a, Vec3<float> b) {
		return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
	};
	// |r + v t| = s t: (v·v − s²) t² + 2 (r·v) t + r·r = 0, the least t > 0.
	const double s = projectileSpeed;
	const double a = dot(targetVelocity, targetVelocity) - s * s;
	const double b = 2 * dot(relativePosition, targetVelocity);
	const double c = dot(relativePosition, relativePosition);
	double t = -1;
	if (std::fabs(a) <= 1e-9 * std::max(1.0, s * s))
	{
		if (b < 0)
			t = -c / b;
	}
	else
	{
		const double discriminant = b * b - 4 * a * c;
		if (discriminant >= 0)
		{
			const double root = std::sqrt(discriminant);
			const double t1 = (-b - root) / (2 * a), t2 = (-b + root) / (2 * a);
			const double lo = std::min(t1, t2), hi = std::max(t1, t2);
			t = lo > 0 ? lo : hi;
		}
	}
	if (!(t > 0) || !std::isfinite(t))
		return none;
	return targetVelocity * static_cast<float>(t);
}

} // namespace Vantorel
