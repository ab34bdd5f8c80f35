// The voxel cast through a tile map against the reference sampling: the input picks a small map,
// objects with voxel maps, and segments (raw float bits included, so NaN, infinities and far
// points come up); any disagreement beyond the sampling step aborts.
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/linesegment.h"
#include "game/state/tilemap/tilemap.h"
#include "support/fuzzing.h"
#include "support/tilemap_voxels.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace Vantorel;

namespace
{

class Reader : public TestSupport::FuzzReader
{
  public:
	using FuzzReader::FuzzReader;
	float coordinate(int extent)
	{
		const uint8_t kind = byte();
		if (kind == 255)
		{
			// Raw bits: any float at all.
			const int32_t bits = word();
			float f;
			std::memcpy(&f, &bits, sizeof f);
			return f;
		}
		const int whole = byte() % (extent + 3) - 1;
		const int fraction = byte();
		// Half of the time on a grid of 1/8 tile, where voxel edges and corners lie.
		return kind < 128 ? whole + (fraction % 8) / 8.0f : whole + fraction / 256.0f;
	}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	Reader in(data, size);
	static const Vec3<int> voxelSizes[] = {{2, 2, 2}, {3, 4, 2}, {4, 4, 4}, {1, 1, 1}};
	const Vec3<int> vs = voxelSizes[in.below(4)];
	const Vec3<int> mapSize{1 + in.below(4), 1 + in.below(4), 1 + in.below(3)};
	std::set<TileObject::Type> every;
	for (int code = 0; code <= static_cast<int>(TileObject::Type::Hazard); code++)
		every.insert(static_cast<TileObject::Type>(code));
	TileMap map(mapSize, Vec3<float>{vs}, vs, {every});
	std::vector<sp<TestSupport::VoxelObject>> objects;
	const int count = in.below(9);
	for (int i = 0; i < count; i++)
	{
		const auto type = static_cast<TileObject::Type>(in.below(12));
		const Vec3<int> grid{1 + in.below(2), 1 + in.below(2), 1 + in.below(2)};
		const Vec3<float> position{in.coordinate(mapSize.x), in.coordinate(mapSize.y), in.coordinate(mapSize.z)};
		auto object = std::make_shared<TestSupport::VoxelObject>(map, type, Vec3<float>{grid}, position, grid);
		for (auto *list : {&object->lof, &object->los})
		{
			for (auto &m : *list)
			{
				const uint8_t fill = in.byte();
				if (fill < 64)
					continue;
				// A map of the wrong size now and then.
				const Vec3<int> mapVoxels = fill == 64 ? vs + Vec3<int>{1, 0, 0} : vs;
				m = std::make_shared<VoxelMap>(mapVoxels);
				for (int z = 0; z < mapVoxels.z; z++)
				{
					auto slice = std::make_shared<VoxelSlice>(Vec2<int>{mapVoxels.x, mapVoxels.y});
					for (int y = 0; y < mapVoxels.y; y++)
						for (int x = 0; x < mapVoxels.x; x++)
							slice->setBit({x, y}, in.below(8) == 0);
					m->setSlice(z, slice);
				}
			}
		}
		if (in.below(4) == 0)
			object->voxelOffset = {in.byte() / 255.0f, in.byte() / 255.0f, in.byte() / 255.0f};
		object->owner = in.below(2) ? "A" : "B";
		object->setPosition(position);
		objects.push_back(object);
	}
	for (int s = 0; s < 4 && !in.done(); s++)
	{
		const Vec3<float> a{in.coordinate(mapSize.x), in.coordinate(mapSize.y), in.coordinate(mapSize.z)};
		const Vec3<float> b{in.coordinate(mapSize.x), in.coordinate(mapSize.y), in.coordinate(mapSize.z)};
		const uint8_t flags = in.byte();
		CollisionOptions options;
		options.lineOfSight = flags & 1;
		options.checkOnly = flags & 2;
		options.collectPassedTiles = flags & 4;
		if (flags & 8)
			options.types = {static_cast<TileObject::Type>(in.below(12))};
		if ((flags & 16) && !objects.empty())
			options.ignoredObject = objects[static_cast<size_t>(in.below(static_cast<int>(objects.size())))];
		if (flags & 32)
			options.ignoredOwner = "A";
		const auto near = [&](Vec3<float> p) {
			for (int i = 0; i < 3; i++)
				if (!(p[i] > -16.0f && p[i] < mapSize[i] + 16.0f))
					return false;
			return true;
		};
		if (near(a) && near(b))
		{
			std::string why;
			if (TestSupport::compareWithSampling(map, a, b, options, &why) == TestSupport::CastAgreement::Differ)
			{
				std::fprintf(stderr,
				             "cast and sampling differ: %s; map %d,%d,%d of voxels %d,%d,%d, segment %.9g,%.9g,%.9g "
				             "to %.9g,%.9g,%.9g, sight %d, kinds %zu, ignored %d, owner %d\n",
				             why.c_str(), mapSize.x, mapSize.y, mapSize.z, vs.x, vs.y, vs.z, a.x, a.y, a.z, b.x, b.y,
				             b.z, options.lineOfSight, options.types.size(), options.ignoredObject != nullptr,
				             !options.ignoredOwner.empty());
				for (const auto &o : objects)
					std::fprintf(stderr, "  object kind %d at %.9g,%.9g,%.9g offset %.9g,%.9g,%.9g\n",
					             static_cast<int>(o->getType()), o->position.x, o->position.y, o->position.z,
					             o->voxelOffset.x, o->voxelOffset.y, o->voxelOffset.z);
				std::abort();
			}
		}
		else
		{
			// Far, infinite or NaN points: the cast still answers, bounded by the map.
			const Collision far = map.findCollision(a, b, options);
			const bool bad = !std::isfinite(a.x + a.y + a.z + b.x + b.y + b.z);
			if (bad && far.hit)
				std::abort();
		}
		// The sampled form never reads outside the map either.
		map.findCollision(a, b, {.lineOfSight = options.lineOfSight, .accuracy = 1 + in.below(40)});
	}
	// The line walker over the same bytes.
	const Vec3<int> from{in.below(64) - 32, in.below(64) - 32, in.below(64) - 32};
	const Vec3<int> to{in.below(64) - 32, in.below(64) - 32, in.below(64) - 32};
	size_t points = 0;
	for (const auto &p : LineSegment(from, to))
	{
		(void)p;
		points++;
	}
	if (points != LineSegment(from, to).size())
		std::abort();
	return 0;
}
