// Stage "campaign" of the pipeline, on the data the extraction stage wrote: the base mod
// loaded, a new campaign started at each difficulty, two game days of city life at the game's
// top speed, a save and its load, and one more game hour on both worlds.
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/gameclock.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/support/stored_codecs.h"
#include "campaign.h"
#include "saved_world.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace Vantorel
{
namespace
{

using namespace TestSupport;
namespace fs = std::filesystem;

const fs::path dataDir = VANTOREL_PIPELINE_DATA_DIR;

class PipelineCampaign : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		ASSERT_TRUE(fs::exists(dataDir / "mods/base/modinfo.xml"))
		    << "stage campaign: no extracted data in " << dataDir << " (the pipeline.extraction stage)";
		parseCampaignOptions(dataDir);
	}
	void TearDown() override { parseTestOptions(); }
};

TEST_F(PipelineCampaign, EachDifficultyStartsWithTheStartingBaseStaffCraftAndStores)
{
	for (int difficulty = 0; difficulty <= 4; difficulty++)
	{
		SCOPED_TRACE("difficulty " + std::to_string(difficulty));
		Campaign campaign(dataDir, difficulty);
		GameState &state = *campaign.state;
		ASSERT_TRUE(campaign.started) << "stage campaign: startGame refused the extracted world";
		ASSERT_TRUE(campaign.based) << "stage campaign: no starting base";
		EXPECT_EQ(state.difficulty, difficulty);
		ASSERT_EQ(state.player_bases.size(), 1u);
		const auto base = state.player_bases.begin()->second;
		ASSERT_TRUE(base);
		EXPECT_EQ(state.current_base.id, state.player_bases.begin()->first);
		const auto valid = state.getValidStartingBaseBuildings();
		EXPECT_TRUE(std::any_of(valid.begin(), valid.end(),
		                        [&](const StateRef<Building> &b) { return b.id == base->building.id; }))
		    << "stage campaign: the base stands in " << base->building.id << ", no valid starting building";
		ASSERT_TRUE(base->building);
		EXPECT_EQ(base->building->owner, state.getPlayer());

		const StartingPatch patch;
		EXPECT_NE(std::find(patch.baseBuildings.begin(), patch.baseBuildings.end(), base->building.id),
		          patch.baseBuildings.end())
		    << "stage campaign: the base stands in " << base->building.id;
		auto countOf = [&](auto &objects, auto &&counts) {
			return static_cast<long>(std::count_if(objects.begin(), objects.end(), [&](const auto &entry) {
				return entry.second && entry.second->owner == state.getPlayer() && counts(*entry.second);
			}));
		};
		EXPECT_EQ(countOf(state.agents, [](const Agent &a) { return a.type && a.type->role == AgentType::Role::Soldier; }),
		          static_cast<long>(patch.soldiers))
		    << "stage campaign: starting soldiers";
		EXPECT_EQ(countOf(state.agents, [](const Agent &a) { return a.type && a.type->role == AgentType::Role::Engineer; }),
		          static_cast<long>(patch.engineers))
		    << "stage campaign: starting engineers";
		EXPECT_EQ(countOf(state.vehicles, [&](const Vehicle &v) { return v.type.id == patch.craft; }), 1L)
		    << "stage campaign: starting craft";
		EXPECT_EQ(base->inventoryAgentEquipment[patch.storedItem], static_cast<unsigned int>(patch.storedCount))
		    << "stage campaign: starting stores";
		EXPECT_TRUE(state.validate()) << "stage campaign: the new world has references that do not resolve";
	}
}

// What a player meets first: every error of a new campaign's start is shown to them in a box, so
// the synthetic CD must start one with none; every building can be landed at.
TEST_F(PipelineCampaign, ANewCampaignStartsWithoutAnErrorAndEveryBuildingHasALandingPad)
{
	LogCapture log;
	Campaign campaign(dataDir, 2);
	ASSERT_TRUE(campaign.started);
	// This host has no resource manager, so the images the world names cannot load here.
	for (const auto &r : log.records())
		if (r.text.rfind("No resource manager to load ", 0) != 0)
			EXPECT_NE(r.level, LogLevel::Error) << r.prefix << " " << r.text;
	size_t buildings = 0;
	for (const auto &[cityId, city] : campaign.state->cities)
		for (const auto &building : city->buildings)
		{
			buildings++;
			EXPECT_FALSE(building->landingPadLocations.empty()) << building.id;
		}
	EXPECT_GT(buildings, 0u);
}

TEST_F(PipelineCampaign, TwoDaysOfCityLifeSaveLoadAndGoOnAsTheSameWorld)
{
	TempDir dir;
	Campaign campaign(dataDir, 2);
	ASSERT_TRUE(campaign.started && campaign.based) << "stage campaign";
	GameState &state = *campaign.state;
	const uint64_t start = state.gameTime.getTicks();
	live(state, 2 * GameClock::TICKS_PER_DAY);
	EXPECT_EQ(state.gameTime.getTicks(), start + 2 * GameClock::TICKS_PER_DAY) << "stage city life";
	// A building part dies before the save: the loaded world must know it gone as the live one does.
	const auto human = state.cities["CITYMAP_HUMAN"];
	ASSERT_TRUE(human) << "stage city life";
	sp<Scenery> victim;
	for (const auto &part : human->scenery)
		if (part && part->building && part->isAlive() && part->tileObject && part->initialPosition.z > 1 &&
		    !part->building->base)
		{
			victim = part;
			break;
		}
	ASSERT_TRUE(victim) << "stage city life: no building part to destroy";
	const auto hit = victim->building;
	victim->die(state, true);
	ASSERT_TRUE(victim->destroyed);
	ASSERT_FALSE(hit->buildingParts.contains(victim->initialPosition));
	live(state, GameClock::TICKS_PER_SECOND);

	const GameState reference;
	ASSERT_TRUE(state.saveGame((dir / "campaign.zip").string(), reference, true, false)) << "stage save";
	PipelineHost loadedHost(dataDir);
	GameState loaded;
	loaded.host = &loadedHost;
	ASSERT_TRUE(loaded.loadGame((dir / "campaign.zip").string())) << "stage load";
	EXPECT_TRUE(Codec<GameState>::equal(state, loaded))
	    << "stage load: the world read back differs at " << differenceOf(state, loaded, dir.path(), "load");

	loaded.initState();
	for (const auto &[id, building] : state.buildings)
	{
		const auto twin = loaded.buildings[id];
		ASSERT_TRUE(twin) << id;
		EXPECT_EQ(building->buildingParts, twin->buildingParts) << "stage load: the standing parts of " << id;
	}
	live(state, GameClock::TICKS_PER_HOUR);
	live(loaded, GameClock::TICKS_PER_HOUR);
	EXPECT_TRUE(Codec<GameState>::equal(state, loaded))
	    << "stage one more hour: the worlds part at " << differenceOf(state, loaded, dir.path(), "hour");
	loaded.host = nullptr;
}

TEST_F(PipelineCampaign, TwoRunsOfTheSameSeedSaveTheSameDocuments)
{
	TempDir dir;
	fs::path saves[2];
	for (int run = 0; run < 2; run++)
	{
		Campaign campaign(dataDir, 2);
		ASSERT_TRUE(campaign.started && campaign.based) << "stage campaign";
		live(*campaign.state, GameClock::TICKS_PER_DAY / 4);
		saves[run] = savedDocuments(*campaign.state, dir.path(), "run" + std::to_string(run));
	}
	EXPECT_EQ(firstDifference(saves[0], saves[1]), "") << "stage determinism: two runs of one seed differ";
}

TEST_F(PipelineCampaign, SkippingSettledVehiclesLeavesTheSameWorldAsSteppingEveryVehicle)
{
	// The tick skips parked idle vehicles until something wakes them; the world must be the one
	// every vehicle stepped every tick gives: single ticks, the top speed and turbo, then single
	// ticks again.
	TempDir dir;
	fs::path saves[2];
	for (const bool skip : {true, false})
	{
		Campaign campaign(dataDir, 2);
		ASSERT_TRUE(campaign.started && campaign.based) << "stage campaign";
		GameState &state = *campaign.state;
		state.skipSettledVehicles = skip;
		LogCapture log;
		for (int tick = 0; tick < 2000; tick++)
			state.update(1);
		live(state, GameClock::TICKS_PER_DAY / 4);
		for (int tick = 0; tick < 2000; tick++)
			state.update(1);
		// Each second the skipped vehicles are looked at again: none changed without being woken.
		EXPECT_FALSE(log.contains(LogLevel::Warning, "changed while the tick skipped it"));
		saves[skip] = savedDocuments(state, dir.path(), skip ? "skipping" : "stepping");
	}
	EXPECT_EQ(firstDifference(saves[1], saves[0]), "") << "stage vehicle schedule: the two worlds differ";
}

} // namespace
} // namespace Vantorel
