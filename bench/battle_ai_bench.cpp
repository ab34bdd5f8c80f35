// The standard unit AI's thinking: 50 computer-played units, each carrying three weapons and a
// grenade, against 50 enemies that all of them see, on an open 30 × 30 map. Times one unit's
// whole attack decision (every candidate) and each kind of candidate alone, against the cost of
// the casts those candidates make alone (the grenade's throw-arc search; the weapon candidates
// make none: their reach is a range test). Prints thinks per second and the share of a think
// not spent in casts.
#include "framework/logger.h"
#include "game/state/battle/ai/unitai_list.h"
#include "game/state/battle/battle.h"
#include "game/state/gamestate.h"
#include "memory_report.h"
#include "game/state/battle/ai/unitaivanilla.h"
#include "game/state/battle/battleitem_fire.h"
#include "pipeline/campaign.h"
#include "ratio_report.h"
#include "support/config.h"
#include "tests/game/state/battle/ai/ai_scene.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Vantorel;
using Logic = UnitAIVanillaLogic;

namespace
{

constexpr int perSide = 50;

struct ThinkScene
{
	TestSupport::AIScene scene{4242, {30, 30, 2}};
	std::vector<sp<BattleUnit>> thinkers, enemies;
	std::vector<sp<AEquipment>> grenades;
	std::vector<std::vector<sp<AEquipment>>> weapons;

	ThinkScene()
	{
		setLogFunction([](LogLevel, const std::string &, const std::string &) {});
		auto &w = scene.w;
		// The thinkers' legs take any blast: their own grenade never scores below zero, so every
		// grenade candidate searches its throw.
		auto armoured = std::make_shared<AgentType>(*w.state.agent_types["AGENTTYPE_HUMAN"]);
		armoured->armor[BodyPart::Legs] = 1000;
		w.state.agent_types["AGENTTYPE_ARMOURED"] = armoured;
		for (int i = 0; i < perSide; i++)
		{
			thinkers.push_back(scene.addUnit({i % 10, 5 + i / 10 * 4, 0}, w.them));
			thinkers.back()->agent->type = {&w.state, UString("AGENTTYPE_ARMOURED")};
			enemies.push_back(scene.addUnit({12 + i % 10, 5 + i / 10 * 4, 0}, w.us));
		}
		const StateRef<AEquipmentType> types[] = {scene.weaponType(20, 12), scene.weaponType(30, 20),
		                                          scene.weaponType(40, 8)};
		const auto grenade = scene.grenadeType(50);
		for (auto &u : thinkers)
		{
			weapons.emplace_back();
			for (const auto &t : types)
				weapons.back().push_back(scene.giveWeapon(*u, t));
			grenades.push_back(scene.give(*u, grenade));
			for (auto &e : enemies)
				scene.sees(*u, *e);
		}
	}

	BattleUnit &thinker(size_t n) { return *thinkers[n % thinkers.size()]; }
	UnitAIVanilla &ai(size_t n) { return *findVanillaAI(thinker(n)); }
};

ThinkScene &scene()
{
	static ThinkScene s;
	return s;
}

StateRef<BattleUnit> ref(const sp<BattleUnit> &u) { return {&scene().scene.w.state, u->id}; }

// One unit's whole attack decision: every candidate of every kind.
void BM_Think(benchmark::State &st)
{
	auto &s = scene();
	size_t n = 0;
	for (auto _ : st)
	{
		auto c = Logic::getAttackDecision(s.scene.w.state, s.ai(n), s.thinker(n));
		benchmark::DoNotOptimize(c);
		n++;
	}
	st.counters["thinks/s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Think)->Unit(benchmark::kMicrosecond);

// The weapon candidates of one think alone (3 weapons × 50 enemies).
void BM_CandidatesWeapon(benchmark::State &st)
{
	auto &s = scene();
	size_t n = 0;
	for (auto _ : st)
	{
		const size_t u = n % s.thinkers.size();
		for (const auto &weapon : s.weapons[u])
			for (const auto &e : s.enemies)
				benchmark::DoNotOptimize(Logic::getWeaponDecision(s.scene.w.state, *s.thinkers[u], weapon, ref(e)));
		n++;
	}
}
BENCHMARK(BM_CandidatesWeapon)->Unit(benchmark::kMicrosecond);

// The grenade candidates of one think alone (one per enemy the unit sees).
void BM_CandidatesGrenade(benchmark::State &st)
{
	auto &s = scene();
	size_t n = 0;
	for (auto _ : st)
	{
		const size_t u = n % s.thinkers.size();
		for (const auto &e : s.enemies)
			benchmark::DoNotOptimize(
			    Logic::getGrenadeDecision(s.scene.w.state, *s.thinkers[u], s.grenades[u], ref(e)));
		n++;
	}
}
BENCHMARK(BM_CandidatesGrenade)->Unit(benchmark::kMicrosecond);

// The casts of one think alone: the grenade candidates' throw-arc searches, same arguments.
void BM_CastsAlone(benchmark::State &st)
{
	auto &s = scene();
	auto &state = s.scene.w.state;
	size_t n = 0;
	for (auto _ : st)
	{
		const size_t u = n % s.thinkers.size();
		const auto &unit = *s.thinkers[u];
		for (const auto &e : s.enemies)
		{
			float vxy = 0.0f, vz = 0.0f;
			benchmark::DoNotOptimize(findThrowArc(&unit, *state.current_battle->map,
			                                      unit.agent->modified_stats.strength, s.grenades[u]->getWeight(),
			                                      unit.getThrownItemLocation(), e->tilePosition(), vxy, vz));
		}
		n++;
	}
}
BENCHMARK(BM_CastsAlone)->Unit(benchmark::kMicrosecond);

// The pipeline's battle (the frozen battle beside the frozen world: the synthetic CD's downed
// craft, its crew against four equipped soldiers, 30 ticks in) loaded and played by the computer
// on both sides to its end, at most half an hour of game time: wall time against game time, and
// the peak resident memory.
std::filesystem::path dataDir()
{
	if (const char *dir = std::getenv("VANTOREL_PIPELINE_DATA"))
		return dir;
	return std::filesystem::path(VANTOREL_SOURCE_DIR) / "build/ci/pipeline/data";
}

void runPipelineBattle()
{
	if (!std::filesystem::exists(dataDir() / "mods/base/modinfo.xml"))
	{
		std::printf("pipeline battle: no extracted data in %s (run the pipeline.extraction test, or set "
		            "VANTOREL_PIPELINE_DATA)\n",
		            dataDir().string().c_str());
		return;
	}
	TestSupport::parseCampaignOptions(dataDir());
	TestSupport::PipelineHost host(dataDir());
	GameState state;
	state.host = &host;
	if (!state.loadGame(VANTOREL_SOURCE_DIR "/tests/data/frozen_battle.zip") || !state.current_battle)
	{
		std::printf("pipeline battle: the frozen battle could not be loaded\n");
		return;
	}
	state.initState();
	// The log goes nowhere while the battle runs (its lines are the game's, not the AI's cost).
	setLogFunction([](LogLevel, const std::string &, const std::string &) {});
	UnitAITestSwitches::computerPlaysEverySide = true;
	constexpr uint64_t limit = 30 * 60 * 144;
	size_t peak = Bench::residentBytes();
	uint64_t ticks = 0;
	const auto start = std::chrono::steady_clock::now();
	for (; ticks < limit && state.current_battle && state.current_battle->missionEndTimer == 0; ticks++)
	{
		state.update(1);
		if (ticks % 144 == 0)
			peak = std::max(peak, Bench::residentBytes());
	}
	const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	UnitAITestSwitches::computerPlaysEverySide = false;
	const double game = static_cast<double>(ticks) / 144.0;
	std::printf("pipeline battle: %s after %llu ticks (%.1f s of game time) in %.3f s wall: %.1fx real time, "
	            "peak RSS %.1f MiB\n",
	            state.current_battle && state.current_battle->missionEndTimer > 0 ? "ended" : "not ended",
	            static_cast<unsigned long long>(ticks), game, wall, wall > 0 ? game / wall : 0.0,
	            static_cast<double>(peak) / (1024.0 * 1024.0));
	std::printf("aim: the pipeline battle faster than 20x real time\n");
	state.host = nullptr;
	TestSupport::parseTestOptions();
}

} // namespace

int main(int argc, char **argv)
{
	runPipelineBattle();
	const int rc = Bench::runWithRatios(argc, argv,
	                                    {{"BM_Think", "BM_CastsAlone"},
	                                     {"BM_CandidatesGrenade", "BM_CastsAlone"},
	                                     {"BM_CandidatesWeapon", "BM_Think"}});
	std::printf("aim: the share of a think not spent in casts (1 - BM_CastsAlone / BM_Think) <= 30%%\n");
	return rc;
}
