// The battle's tick in real time: 30 against 30 walking units of two hostile sides on a
// hand-built 40 × 40 × 4 map, both sides under the standard tactical AI. Times a whole
// Battle::update(state, 1) and each of its parts alone (units, AI, projectiles, hazards, vision)
// on the same battle (20 waiting shots and 20 clouds of smoke among the units), against the same
// battle with no units and an empty walk over the units.
#include "framework/logger.h"
#include "game/state/battle/ai/tacticalai.h"
#include "game/state/shared/damage.h"
#include "ratio_report.h"
#include "support/battleunit_world.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <limits>
#include <random>

using namespace Vantorel;
using TestSupport::BattleUnitWorld;

namespace
{

constexpr Vec3<int> mapSize{40, 40, 4};
constexpr int perSide = 30;

struct TickBattle
{
	BattleUnitWorld world{mapSize, false};
	std::vector<sp<BattleUnit>> units;
	// The walkers' goals: a fixed sequence, apart from the battle's own generator.
	std::minstd_rand goals{4242};

	explicit TickBattle(int count)
	{
		setLogFunction([](LogLevel, const std::string &, const std::string &) {});
		world.setHostile(true);
		world.state.player = world.us;
		auto &battle = *world.battle;
		battle.participants = {world.us, world.them};
		battle.aiBlock.aiList[world.us] = std::make_shared<TacticalAIVanilla>();
		battle.aiBlock.aiList[world.them] = std::make_shared<TacticalAIVanilla>();
		for (int i = 0; i < count; i++)
		{
			units.push_back(world.addUnit({(i * 7) % 20, (i * 13) % 40, 0}, world.us));
			units.push_back(world.addUnit({20 + (i * 7) % 20, (i * 11) % 40, 0}, world.them));
		}
		if (count > 0)
			addShotsAndSmoke();
		// Steady state: every unit has had orders and walked a while.
		for (int t = 0; t < 500; t++)
			tick();
	}

	// Twenty shots waiting to fly and twenty clouds of smoke that outlast the run: the
	// projectile and hazard steps have their objects to walk.
	void addShotsAndSmoke()
	{
		auto &state = world.state;
		state.hazard_types["HAZARDTYPE_SMOKE"] = std::make_shared<HazardType>();
		auto smoke = std::make_shared<DamageType>();
		smoke->hazardType = StateRef<HazardType>(&state, UString("HAZARDTYPE_SMOKE"));
		state.damage_types["DAMAGETYPE_SMOKE"] = smoke;
		const StateRef<DamageType> smokeRef(&state, UString("DAMAGETYPE_SMOKE"));
		for (int i = 0; i < 20; i++)
		{
			world.battle->placeHazard(state, world.them, {}, smokeRef, {i * 2, 20, 0}, 1000000, 0);
			auto shot = std::make_shared<Projectile>();
			shot->position = {i * 2.0f + 0.5f, 10.5f, 0.5f};
			shot->delay_ticks_remaining = std::numeric_limits<unsigned int>::max();
			world.battle->projectiles.insert(shot);
		}
	}

	void giveOrders()
	{
		for (auto &u : units)
			if (u->missions.empty())
				u->addMission(world.state,
				              BattleUnitMission::gotoLocation(*u, {static_cast<int>(goals() % mapSize.x),
				                                                  static_cast<int>(goals() % mapSize.y), 0}));
	}

	void tick()
	{
		giveOrders();
		world.state.gameTime.addTicks(1);
		world.battle->update(world.state, 1);
	}
};

TickBattle &battleWith(int count)
{
	static TickBattle full(perSide);
	static TickBattle empty(0);
	return count == 0 ? empty : full;
}

void BM_BattleUpdate(benchmark::State &st)
{
	auto &b = battleWith(static_cast<int>(st.range(0)));
	for (auto _ : st)
		b.tick();
}
BENCHMARK(BM_BattleUpdate)->Arg(perSide)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_PartUnits(benchmark::State &st)
{
	auto &b = battleWith(perSide);
	for (auto _ : st)
	{
		b.giveOrders();
		for (auto &[id, unit] : b.world.battle->units)
			unit->update(b.world.state, 1);
	}
}
BENCHMARK(BM_PartUnits)->Unit(benchmark::kMicrosecond);

void BM_PartAI(benchmark::State &st)
{
	auto &b = battleWith(perSide);
	for (auto _ : st)
	{
		// Due every time: the think itself, not its waiting, is timed.
		b.world.battle->aiBlock.ticksUntilReThink = 0;
		b.world.battle->executeTacticalDecisions(b.world.state);
	}
}
BENCHMARK(BM_PartAI)->Unit(benchmark::kMicrosecond);

void BM_PartProjectiles(benchmark::State &st)
{
	auto &b = battleWith(perSide);
	for (auto _ : st)
		b.world.battle->updateProjectiles(b.world.state, 1);
}
BENCHMARK(BM_PartProjectiles)->Unit(benchmark::kMicrosecond);

void BM_PartHazards(benchmark::State &st)
{
	auto &b = battleWith(perSide);
	for (auto _ : st)
	{
		b.world.battle->updateHazards(b.world.state, 1);
		b.world.battle->updateExplosions(b.world.state, 1);
	}
}
BENCHMARK(BM_PartHazards)->Unit(benchmark::kMicrosecond);

void BM_PartVision(benchmark::State &st)
{
	auto &b = battleWith(perSide);
	for (auto _ : st)
	{
		// A changed tile in the middle of the map, as a door or a wall that fell would leave.
		b.world.battle->queueVisionRefresh({20, 20, 0});
		b.world.battle->updateVision(b.world.state);
	}
}
BENCHMARK(BM_PartVision)->Unit(benchmark::kMicrosecond);

void BM_EmptyWalkOverUnits(benchmark::State &st)
{
	auto &b = battleWith(perSide);
	for (auto _ : st)
		for (auto &[id, unit] : b.world.battle->units)
			benchmark::DoNotOptimize(unit->position);
}
BENCHMARK(BM_EmptyWalkOverUnits)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
	std::printf("Aim: at most 1000 us per Battle::update(state, 1) with %d against %d units\n", perSide, perSide);
	return Bench::runWithRatios(argc, argv,
	                            {{"BM_BattleUpdate/30", "BM_BattleUpdate/0"},
	                             {"BM_PartUnits", "BM_EmptyWalkOverUnits"},
	                             {"BM_BattleUpdate/30", "BM_PartUnits"}});
}
