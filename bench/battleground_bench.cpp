// The battle's ground on the release build: an explosion of power 200 in a full 64 × 64 × 4 map
// (ground on every level, a feature on every fourth tile, walls along every eighth line), and a
// field of 500 smoke and fire tiles (pulses spread over the second) for 144 ticks. Each prints its time per battle tick beside
// the aim of 1 ms per tick.
#include "framework/logger.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/city/doodad.h"
#include "game/state/gamestate.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tilemap.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>

using namespace Vantorel;

namespace
{

using Kind = BattleMapPartType::Type;
constexpr double aimMicrosecondsPerTick = 1000.0;

struct GroundWorld
{
	std::unique_ptr<GameState> state = std::make_unique<GameState>();
	sp<Battle> battle = std::make_shared<Battle>();
	StateRef<DamageModifier> terrain;
	StateRef<DamageType> blast, smoke, fire;
	StateRef<Organisation> owner;

	StateRef<HazardType> hazardType(const char *id, unsigned int life, bool isFire)
	{
		auto h = std::make_shared<HazardType>();
		h->minLifetime = life;
		h->maxLifetime = life;
		h->fire = isFire;
		h->doodadType = StateRef<DoodadType>(state.get(), UString{"DOODAD_HAZARD"});
		state->hazard_types[id] = h;
		return StateRef<HazardType>(state.get(), UString{id});
	}
	StateRef<DamageType> damageType(const char *id, StateRef<HazardType> hazard, DamageType::BlockType block,
	                                DamageType::EffectType effect)
	{
		auto d = std::make_shared<DamageType>();
		d->hazardType = hazard;
		d->blockType = block;
		d->effectType = effect;
		d->modifiers[terrain] = 100;
		state->damage_types[id] = d;
		return StateRef<DamageType>(state.get(), UString{id});
	}
	sp<BattleMapPartType> partType(const char *id, Kind kind, int height)
	{
		auto t = std::make_shared<BattleMapPartType>();
		t->type = kind;
		t->constitution = 60;
		t->provides_support = true;
		t->height = height;
		t->floor = kind == Kind::Ground;
		t->fire_burn_time = 30;
		t->block[DamageType::BlockType::Physical] = kind == Kind::Ground ? 20 : 5;
		t->damageModifier = terrain;
		state->battle_map_part_types[id] = t;
		return t;
	}
	void add(const sp<BattleMapPartType> &type, Vec3<int> tile)
	{
		auto part = std::make_shared<BattleMapPart>();
		part->type = StateRef<BattleMapPartType>(state.get(), type);
		part->position = Vec3<float>{tile} + Vec3<float>{0.5f, 0.5f, 0.0f};
		battle->map_parts.push_back(part);
		battle->map->addObjectToMap(part);
	}

	explicit GroundWorld(Vec3<int> size)
	{
		GameState &s = *state;
		s.organisations["ORG_PLAYER"] = std::make_shared<Organisation>();
		owner = StateRef<Organisation>(&s, UString{"ORG_PLAYER"});
		s.damage_modifiers["DAMAGEMODIFIER_TERRAIN_1_"] = std::make_shared<DamageModifier>();
		terrain = StateRef<DamageModifier>(&s, UString{"DAMAGEMODIFIER_TERRAIN_1_"});
		for (const char *id : {"DOODAD_HAZARD", "DOODAD_29_EXPLODING_TERRAIN", "DOODAD_BATTLE_EXPLOSION_00",
		                       "DOODAD_BATTLE_EXPLOSION_01", "DOODAD_BATTLE_EXPLOSION_02", "DOODAD_BATTLE_EXPLOSION_10",
		                       "DOODAD_BATTLE_EXPLOSION_11", "DOODAD_BATTLE_EXPLOSION_12", "DOODAD_BATTLE_EXPLOSION_20",
		                       "DOODAD_BATTLE_EXPLOSION_21", "DOODAD_BATTLE_EXPLOSION_22"})
		{
			auto d = std::make_shared<DoodadType>();
			d->lifetime = 8;
			s.doodad_types[id] = d;
		}
		smoke = damageType("DAMAGETYPE_SMOKE", hazardType("HAZARD_SMOKE", 10, false), DamageType::BlockType::Gas,
		                   DamageType::EffectType::Smoke);
		fire = damageType("DAMAGETYPE_INCENDIARY", hazardType("HAZARD_FIRE", 10, true), DamageType::BlockType::Fire,
		                  DamageType::EffectType::Fire);
		blast = damageType("DAMAGETYPE_BLAST", {}, DamageType::BlockType::Physical, DamageType::EffectType::None);
		blast->explosive = true;
		s.current_battle = battle;
		battle->size = size;
		battle->participants = {owner};
		battle->map = std::make_unique<TileMap>(size, battleVelocityScale(), battleVoxelMapSize(), battleLayerMap());
		auto ground = partType("BATTLEMAPPART_GROUND", Kind::Ground, 2);
		auto feature = partType("BATTLEMAPPART_CRATE", Kind::Feature, 12);
		auto wall = partType("BATTLEMAPPART_WALL", Kind::LeftWall, 40);
		battle->map->updatesSuspended = true;
		for (int z = 0; z < size.z; z++)
			for (int y = 0; y < size.y; y++)
				for (int x = 0; x < size.x; x++)
				{
					add(ground, {x, y, z});
					if ((x + y) % 4 == 0)
						add(feature, {x, y, z});
					if (x % 8 == 0 && y % 8 != 3)
						add(wall, {x, y, z});
				}
		battle->map->updatesSuspended = false;
		battle->map->updateAllBattlescapeParameters();
		for (auto &part : battle->map_parts)
			part->findSupport(true);
	}
	~GroundWorld() { state->current_battle.reset(); }
};

void report(benchmark::State &st, double seconds, long ticks)
{
	const double perTick = ticks > 0 ? seconds * 1e6 / static_cast<double>(ticks) : 0.0;
	st.counters["us_per_tick"] = perTick;
	st.counters["aim_us_per_tick"] = aimMicrosecondsPerTick;
	st.counters["ticks"] = static_cast<double>(ticks);
}

void BM_ExplosionPower200FullMap(benchmark::State &st)
{
	double seconds = 0;
	long ticks = 0;
	for (auto _ : st)
	{
		st.PauseTiming();
		GroundWorld w({64, 64, 4});
		st.ResumeTiming();
		const auto start = std::chrono::steady_clock::now();
		w.battle->addExplosion(*w.state, {32, 32, 1}, {}, w.blast, 200, 10, w.owner);
		long run = 0;
		while (!w.battle->explosions.empty() && run < 100000)
		{
			w.battle->updateExplosions(*w.state, 1);
			w.battle->updateMapParts(*w.state, 1);
			run++;
		}
		seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		ticks += run;
		st.PauseTiming();
	}
	report(st, seconds, ticks);
}
BENCHMARK(BM_ExplosionPower200FullMap)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HazardField500Tiles144Ticks(benchmark::State &st)
{
	double seconds = 0;
	long ticks = 0;
	for (auto _ : st)
	{
		st.PauseTiming();
		GroundWorld w({64, 64, 4});
		int placed = 0;
		for (int y = 10; y < 64 && placed < 500; y++)
			for (int x = 10; x < 35 && placed < 500; x++)
			{
				const bool burning = (x + y) % 3 == 0;
				// Their pulses fall on every tick of the second, not all on one.
				if (auto h = w.battle->placeHazard(*w.state, w.owner, {}, burning ? w.fire : w.smoke, {x, y, 1}, 10, 5))
				{
					h->nextUpdateTicksAccumulated = static_cast<unsigned int>(placed * 7 % 288);
					placed++;
				}
			}
		st.ResumeTiming();
		const auto start = std::chrono::steady_clock::now();
		for (int t = 0; t < 144; t++)
		{
			w.battle->updateHazards(*w.state, 1);
			w.battle->updateMapParts(*w.state, 1);
		}
		seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		ticks += 144;
		st.counters["hazards"] = static_cast<double>(placed);
		st.PauseTiming();
	}
	report(st, seconds, ticks);
}
BENCHMARK(BM_HazardField500Tiles144Ticks)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
	setLogFunction([](LogLevel, UString, const UString &) {});
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	std::printf("aim: under %.0f us per battle tick for each\n", aimMicrosecondsPerTick);
	return 0;
}
