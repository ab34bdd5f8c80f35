// A battle begun and entered on the largest map of the extracted synthetic CD (the base map,
// 8 × 8 cells), on the release build: the wall time of Battle::beginBattle + Battle::enterBattle
// (which runs initBattle) for a base defence of the new campaign's base, against the bare
// generateBase + fillMap of the same map. Aim: under 1 s.
// The extracted data come from the ci build's pipeline stage (ctest -R pipeline.extraction), or
// from the directory in VANTOREL_PIPELINE_DATA:
//     build/release/bin/battle_lifecycle_bench
#include "ratio_report.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemap.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "pipeline/campaign.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

using namespace Vantorel;

namespace
{

std::filesystem::path dataDir()
{
	if (const char *dir = std::getenv("VANTOREL_PIPELINE_DATA"))
		return dir;
#ifdef VANTOREL_SOURCE_DIR
	return std::filesystem::path(VANTOREL_SOURCE_DIR) / "build/ci/pipeline/data";
#else
	return "build/ci/pipeline/data";
#endif
}

// One campaign for every case: its base, the aliens that attack it and the agents it started with.
struct World
{
	std::unique_ptr<TestSupport::Campaign> campaign;
	StateRef<Building> building;
	std::map<StateRef<AgentType>, int> attackers;
	std::set<UString> startingAgents;

	World()
	{
		TestSupport::parseCampaignOptions(dataDir());
		campaign = std::make_unique<TestSupport::Campaign>(dataDir(), 2);
		if (!campaign->started || !campaign->based)
			return;
		GameState &state = *campaign->state;
		building = state.player_bases.begin()->second->building;
		for (const auto &[id, type] : state.vehicle_types)
			if (type && !type->crew_downed.empty())
			{
				attackers = type->crew_downed;
				break;
			}
		for (const auto &[id, agent] : state.agents)
			startingAgents.insert(id);
	}
	bool ready() const { return campaign && campaign->started && campaign->based && building; }
	GameState &state() { return *campaign->state; }

	// The world as it was before the battle: no battle, its packs and sector tiles let go, the
	// agents made for it deleted.
	void reset()
	{
		GameState &s = state();
		s.current_battle.reset();
		BattleMap::unloadTilesets(s);
		s.battle_unit_image_packs.clear();
		s.battle_unit_animation_packs.clear();
		for (const auto &[id, map] : s.battle_maps)
			map->unloadSectorTiles();
		for (const auto &[id, agent] : s.agents)
			if (!startingAgents.count(id))
				s.agentsDeathNote.insert(id);
		s.cleanUp();
	}
};

World &world()
{
	static World w;
	return w;
}

void BM_BeginEnterInit(benchmark::State &bs)
{
	World &w = world();
	if (!w.ready())
	{
		bs.SkipWithError("no campaign on the extracted data");
		return;
	}
	for (auto _ : bs)
	{
		std::list<StateRef<Agent>> agents;
		Battle::beginBattle(w.state(), false, w.state().getAliens(), agents, &w.attackers, nullptr, nullptr, {},
		                    w.building);
		if (!w.state().current_battle)
		{
			bs.SkipWithError("no battle begun");
			return;
		}
		Battle::enterBattle(w.state());
		benchmark::DoNotOptimize(w.state().current_battle->units.size());
		bs.PauseTiming();
		w.reset();
		bs.ResumeTiming();
	}
}

void BM_GenerateAndFill(benchmark::State &bs)
{
	World &w = world();
	if (!w.ready())
	{
		bs.SkipWithError("no campaign on the extracted data");
		return;
	}
	auto map = w.state().battle_maps["BATTLEMAP_37base"];
	for (auto _ : bs)
	{
		BattleMap::SectorGrid grid;
		Vec3<int> size{0, 0, 0};
		map->generateBase(grid, size, w.state(), w.building);
		BattleMap::DoorCandidates doors;
		bool civilians = false;
		std::list<StateRef<Agent>> agents;
		auto battle = map->fillMap(doors, civilians, grid, size, w.state(), w.state().getPlayer(),
		                           w.state().getAliens(), agents, Battle::MissionType::BaseDefense, {}, w.building, {});
		benchmark::DoNotOptimize(battle);
		bs.PauseTiming();
		battle.reset();
		w.reset();
		bs.ResumeTiming();
	}
}

BENCHMARK(BM_BeginEnterInit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateAndFill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
	std::printf("extracted data: %s\n", dataDir().string().c_str());
	const int result = Bench::runWithRatios(argc, argv, {{"BM_BeginEnterInit", "BM_GenerateAndFill"}});
	std::printf("aim: BM_BeginEnterInit under 1000 ms per battle\n");
	return result;
}
