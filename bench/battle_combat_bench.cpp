// Battle combat hot paths. Vision: 100 units (two hostile sides) walking on a 64 × 64 × 4 map
// refresh what they see after every step; each iteration is one full refresh of every unit, set
// beside a plain voxel-by-voxel walk of the same sight segments (the rays vision casts: one per
// unit in the cone and range, and the block rays). Projectiles: 2,000 battle shots flying for
// 144 ticks through Battle::updateProjectiles, set beside the collision casts of their segments
// alone. Each prints ours / baseline.
#include "game/state/battle/battleunit_vision.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/city/projectile.h"
#include "ratio_report.h"
#include "support/battleunit_world.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

using namespace Vantorel;
using TestSupport::BattleUnitWorld;

namespace
{

// The x and y sizes must stay multiples of 8, or the 8 × 8 sight blocks would reach past the edge.
// At 64 × 64 × 4 there are 256 blocks.
constexpr Vec3<int> bigMap{64, 64, 4};

struct SeeingBattle
{
	BattleUnitWorld world{bigMap, false};
	std::vector<sp<BattleUnit>> units;

	SeeingBattle()
	{
		world.setHostile(true);
		for (int i = 0; i < 100; i++)
		{
			// The strides 7 and 13 are odd, so the first 64 units stand on distinct tiles: unit 10
			// stands at (70 % 64, 130 % 64) = (6, 2).
			auto u = world.addUnit({(i * 7) % 64, (i * 13) % 64, 0}, i % 2 ? world.them : world.us);
			static const Vec2<int> facings[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
			// Even units, the side `us`, face along an axis and odd ones along a diagonal. The
			// goal matches the facing, so no turn is left pending.
			u->facing = u->goalFacing = facings[i % 8];
			units.push_back(u);
		}
		// One line-of-sight block per 8 × 8 × 1 box.
		for (int z = 0; z < bigMap.z; z++)
			for (int y = 0; y < bigMap.y; y += 8)
				for (int x = 0; x < bigMap.x; x += 8)
				{
					auto b = std::make_shared<BattleMapSector::LineOfSightBlock>();
					b->start = {x, y, z};
					// The end is exclusive: the block starting at x = 8 covers tiles 8 to 15, and
					// its neighbour starts at 16.
					b->end = {x + 8, y + 8, z + 1};
					world.battle->losBlocks.push_back(b);
				}
		world.battle->buildLosBlockTable();
	}

	// The segments a full refresh casts at units (the block rays are bounded by the same fan).
	std::vector<std::pair<Vec3<float>, Vec3<float>>> segments() const
	{
		std::vector<std::pair<Vec3<float>, Vec3<float>>> out;
		for (const auto &u : units)
		{
			// Sight is tested one way, from u to t, so a hostile pair can give no segment, one or
			// two.
			for (const auto &t : units)
				if (t != u && t->owner != u->owner && isWithinVision(*u, t->tilePosition()))
					out.push_back({getMuzzleLocation(*u), t->tileObject->getVoxelCentre()});
			// The 45-ray fan's worth of block rays, 20 tiles each.
			for (int r = 0; r < 45; r++)
			{
				// The angles run from -0.785 to about 0.75 radians around +x, close to a quarter
				// circle. Rays may leave the map; plainVoxelWalk stops at its edge.
				const float a = static_cast<float>(r) / 45.0f * 1.57f - 0.785f;
				const Vec3<float> from = getMuzzleLocation(*u);
				out.push_back({from, from + Vec3<float>{std::cos(a) * 20.0f, std::sin(a) * 20.0f, 0.0f}});
			}
		}
		return out;
	}
};

// A plain 3-D voxel walk (Amanatides–Woo) over the map's voxels, touching the tile of each.
int plainVoxelWalk(const TileMap &map, Vec3<float> from, Vec3<float> to)
{
	// Voxels per tile: the point (1.5, 2, 0.5) in tiles becomes voxel (36, 48, 10).
	const Vec3<float> scale{24.0f, 24.0f, 20.0f};
	Vec3<float> a = from * scale, b = to * scale;
	Vec3<int> v{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(a.z)};
	const Vec3<int> end{static_cast<int>(b.x), static_cast<int>(b.y), static_cast<int>(b.z)};
	const Vec3<float> d = b - a;
	const Vec3<int> step{d.x > 0 ? 1 : -1, d.y > 0 ? 1 : -1, d.z > 0 ? 1 : -1};
	// The share of the segment used up by crossing one voxel on an axis. An axis without movement
	// gets 1e30, so it is not chosen for a step while another axis moves.
	const auto inv = [](float x) { return x != 0.0f ? std::abs(1.0f / x) : 1e30f; };
	Vec3<float> delta{inv(d.x), inv(d.y), inv(d.z)};
	// The share of the segment before the first voxel border: from p = 36.25 with dd = 48 going
	// up, (37 - 36.25) / 48 = 0.0156.
	const auto first = [](float p, float dd, int s) {
		const float cell = std::floor(p);
		return dd == 0.0f ? 1e30f : (s > 0 ? cell + 1.0f - p : p - cell) * std::abs(1.0f / dd);
	};
	Vec3<float> tMax{first(a.x, d.x, step.x), first(a.y, d.y, step.y), first(a.z, d.z, step.z)};
	int visited = 0;
	// Rounding may carry the walk past the end voxel, so the step count is capped too. The end
	// voxel itself is not counted, and a segment inside one voxel returns 0.
	for (int n = 0; n < 4096 && v != end; n++)
	{
		const Vec3<int> tile{v.x / 24, v.y / 24, v.z / 20};
		if (!map.tileIsValid(tile))
			break;
		// Reading the object list makes the walk touch the tile's memory, and the sum depends on
		// what it read.
		visited += map.getTile(tile)->ownedObjects.empty() ? 1 : 2;
		// The axis whose next border is nearest takes the step; when x and y tie ahead of z, y
		// goes first.
		if (tMax.x < tMax.y && tMax.x < tMax.z)
		{
			v.x += step.x;
			tMax.x += delta.x;
		}
		else if (tMax.y < tMax.z)
		{
			v.y += step.y;
			tMax.y += delta.y;
		}
		else
		{
			v.z += step.z;
			tMax.z += delta.z;
		}
	}
	return visited;
}

void BM_VisionRefreshAll(benchmark::State &st)
{
	SeeingBattle battle;
	int64_t rays = 0;
	for (auto _ : st)
	{
		for (auto &u : battle.units)
			refreshUnitVision(battle.world.state, *u, false, nullptr);
		// Emptied after each pass, so the next one has to find its blocks again instead of meeting
		// those already listed.
		battle.world.battle->visibleBlocks.clear();
	}
	// Counted after the loop, outside the timing, and from the emptied block list the last pass
	// left.
	for (auto &u : battle.units)
		rays += refreshVisibleBlocks(battle.world.state, *u);
	st.counters["block_rays_per_refresh"] = static_cast<double>(rays);
}
BENCHMARK(BM_VisionRefreshAll)->Unit(benchmark::kMicrosecond);

void BM_PlainVoxelWalkOfVisionSegments(benchmark::State &st)
{
	SeeingBattle battle;
	const auto segments = battle.segments();
	for (auto _ : st)
	{
		int total = 0;
		for (const auto &[from, to] : segments)
			total += plainVoxelWalk(*battle.world.map, from, to);
		benchmark::DoNotOptimize(total);
	}
	st.counters["segments"] = static_cast<double>(segments.size());
}
BENCHMARK(BM_PlainVoxelWalkOfVisionSegments)->Unit(benchmark::kMicrosecond);

struct FlyingShots
{
	BattleUnitWorld world{bigMap, false};
	std::vector<sp<Projectile>> shots;

	FlyingShots()
	{
		const StateRef<BattleUnit> none;
		for (int i = 0; i < 2000; i++)
		{
			// Starts lie between 2 and 61 on x and y, which leaves room to fly: shot 100 starts at
			// (42, 42, 1.5).
			const Vec3<float> at{static_cast<float>(i % 60) + 2.0f, static_cast<float>((i * 7) % 60) + 2.0f, 1.5f};
			const float a = static_cast<float>(i) * 0.37f;
			const Vec3<float> v{std::cos(a) * 8.0f, std::sin(a) * 8.0f, 0.0f};
			auto p = std::make_shared<Projectile>(Projectile::Type::Beam, none, none, at, at, v, 0, 100000.0f, 10, 0,
			                                      0, 4, std::list<sp<Image>>{}, sp<Sample>{}, StateRef<DoodadType>{},
			                                      StateRef<DamageType>{}, sp<VoxelMap>{}, 0,
			                                      std::list<StateRef<AEquipmentType>>{}, false);
			world.map->addObjectToMap(p);
			world.battle->projectiles.insert(p);
			shots.push_back(p);
		}
	}
};

void BM_BattleProjectilesFor144Ticks(benchmark::State &st)
{
	for (auto _ : st)
	{
		// Flying changes the shots, so each iteration needs a new set. Building and freeing it
		// happen while the clock is paused.
		st.PauseTiming();
		auto flying = std::make_unique<FlyingShots>();
		st.ResumeTiming();
		for (int t = 0; t < 144; t++)
			flying->world.battle->updateProjectiles(flying->world.state, 1);
		st.PauseTiming();
		flying.reset();
		st.ResumeTiming();
	}
	// Rate and inversion together give the time per item, over 288,000 projectile ticks an
	// iteration.
	st.counters["time_per_projectile_tick"] =
	    benchmark::Counter(2000.0 * 144.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BattleProjectilesFor144Ticks)->Unit(benchmark::kMillisecond);

void BM_CollisionCastsOfTheSameSegments(benchmark::State &st)
{
	for (auto _ : st)
	{
		st.PauseTiming();
		auto flying = std::make_unique<FlyingShots>();
		st.ResumeTiming();
		for (int t = 0; t < 144; t++)
			for (auto &p : flying->shots)
			{
				// Velocity over 36 is voxels per tick, and the scale turns that into tiles. At
				// speed 8 along x this is about 0.0093 tiles a tick, or 1.33 over 144 ticks, so
				// the shots stay on the map.
				const Vec3<float> next = p->position + p->velocity / 36.0f / Vec3<float>{24.0f, 24.0f, 20.0f};
				benchmark::DoNotOptimize(flying->world.map->findCollision(p->position, next));
				p->position = next;
			}
		st.PauseTiming();
		flying.reset();
		st.ResumeTiming();
	}
}
BENCHMARK(BM_CollisionCastsOfTheSameSegments)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
	// Each pair names our case first and its baseline second, spelled as the benchmark functions
	// are.
	return Vantorel::Bench::runWithRatios(
	    argc, argv,
	    {{"BM_VisionRefreshAll", "BM_PlainVoxelWalkOfVisionSegments"},
	     {"BM_BattleProjectilesFor144Ticks", "BM_CollisionCastsOfTheSameSegments"}});
}
