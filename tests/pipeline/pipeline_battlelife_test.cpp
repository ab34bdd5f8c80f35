// Stage "battlelife" of the pipeline, on the data the extraction stage wrote: a new campaign, the
// player's soldiers raiding a building of the human city that aliens hold (as the city's raid
// begins one), the battle entered, stepped in real time and in turns, ended by each cause, scored,
// finished and left, and the city going on after it; and a battle saved, loaded and stepped on
// beside the one that was not saved.
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemap.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/gameclock.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/support/stored_codecs.h"
#include "campaign.h"
#include "saved_world.h"
#include "support/config.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace Vantorel
{
namespace
{

using namespace TestSupport;
namespace fs = std::filesystem;

const fs::path dataDir = VANTOREL_PIPELINE_DATA_DIR;

// The debriefing's rating of a total: above 500 "Very Good", above 200 "Good", above 0 "OK",
// down to -199 "Poor", below that "Very Poor".
std::string ratingOf(int total)
{
	if (total > 500)
		return "Very Good";
	if (total > 200)
		return "Good";
	if (total > 0)
		return "OK";
	if (total >= -199)
		return "Poor";
	return "Very Poor";
}

// The battle's total from its six counters: the leadership bonus
// (combat + friendly fire + live aliens) × (3 × casualty penalty + 100) / 100, plus every counter
// but friendly fire.
int expectedTotal(const BattleResultScore &s)
{
	const int bonus = (s.combatRating + s.friendlyFire + s.liveAlienCaptured) * (3 * s.casualtyPenalty + 100) / 100;
	return bonus + s.combatRating + s.casualtyPenalty + s.liveAlienCaptured + s.equipmentCaptured + s.equipmentLost;
}

// The raid the city would send: soldiers of the first base (hired for it, of the first agent type
// the player controls directly) aboard its first craft, landed at a building of neither the player
// nor the aliens whose battle map is made of one-cell sectors; the aliens have moved in (the crew of
// the first alien craft type that has one).
struct Raid
{
	StateRef<Building> home;
	StateRef<Vehicle> craft;
	StateRef<Building> site;
	std::list<StateRef<Agent>> agents;
};

bool oneCellSectors(const BattleMap &map)
{
	return !map.sectors.empty() && std::all_of(map.sectors.begin(), map.sectors.end(), [](const auto &entry) {
		return entry.second && entry.second->size == Vec3<int>{1, 1, 1};
	});
}

Raid prepareRaid(GameState &state)
{
	Raid raid;
	const auto player = state.getPlayer();
	raid.home = state.player_bases.begin()->second->building;
	for (auto &[id, vehicle] : state.vehicles)
		if (vehicle && vehicle->owner == player && vehicle->homeBuilding == raid.home)
		{
			raid.craft = {&state, id};
			break;
		}
	// A craft that flew there has an engine: fitted as the type comes when the data left it bare.
	if (raid.craft && !raid.craft->hasEngine())
		raid.craft->equipDefaultEquipment(state);
	std::map<StateRef<AgentType>, int> crew;
	for (auto &[id, type] : state.vehicle_types)
		if (type && !type->crew_downed.empty())
		{
			crew = type->crew_downed;
			break;
		}
	for (auto &[id, building] : state.buildings)
		if (building && building->owner != player && building->owner != state.getAliens() &&
		    state.battle_maps.count(building->battle_map.id) && oneCellSectors(*building->battle_map))
		{
			raid.site = {&state, id};
			break;
		}
	auto type = std::find_if(state.agent_types.begin(), state.agent_types.end(),
	                         [](const auto &entry) { return entry.second && entry.second->allowsDirectControl; });
	if (!raid.craft || !raid.site || crew.empty() || type == state.agent_types.end())
		return raid;
	raid.site->current_crew = crew;
	for (int n = 0; n < 3; n++)
		if (auto agent = state.agent_generator.createAgent(state, player, {&state, type->first}))
		{
			agent->homeBuilding = raid.home;
			agent->city = raid.home->city;
			if (agent->enterVehicle(state, raid.craft))
				raid.agents.push_back(agent);
		}
	raid.craft->leaveBuilding(state, raid.craft->position, 0.0f);
	raid.craft->enterBuilding(state, raid.site);
	return raid;
}

class PipelineBattleLife : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		ASSERT_TRUE(fs::exists(dataDir / "mods/base/modinfo.xml"))
		    << "stage battlelife: no extracted data in " << dataDir << " (the pipeline.extraction stage)";
		parseCampaignOptions(dataDir);
		campaign = std::make_unique<Campaign>(dataDir, 2);
		ASSERT_TRUE(campaign->started && campaign->based) << "stage campaign";
		live(*campaign->state, GameClock::TICKS_PER_HOUR);
	}
	void TearDown() override
	{
		campaign.reset();
		parseTestOptions();
	}

	// Begins the raid and enters its battle in the mode; false (with a failure) when it did not.
	bool beginAndEnter(Raid &raid, Battle::Mode mode)
	{
		GameState &state = *campaign->state;
		raid = prepareRaid(state);
		EXPECT_TRUE(raid.craft) << "stage battlelife: the starting base has no craft";
		EXPECT_FALSE(raid.agents.empty()) << "stage battlelife: the starting base has no soldiers";
		EXPECT_TRUE(raid.site) << "stage battlelife: no building with a battle map for the raid";
		if (!raid.craft || raid.agents.empty() || !raid.site)
			return false;
		auto agents = raid.agents;
		const int none = 0;
		Battle::beginBattle(state, false, state.getAliens(), agents, nullptr, &none, &none, raid.craft, raid.site);
		EXPECT_TRUE(state.current_battle) << "stage begin: no battle at " << raid.site.id;
		if (!state.current_battle)
			return false;
		state.current_battle->setMode(mode);
		Battle::enterBattle(state);
		return true;
	}

	Battle &battle() { return *campaign->state->current_battle; }

	// Steps the game (and so the battle) a tick at a time.
	void step(unsigned int ticks)
	{
		for (unsigned int t = 0; t < ticks && campaign->state->current_battle; t++)
			campaign->state->update(1);
	}

	// The units of the player's side, or of every other side.
	std::list<sp<BattleUnit>> unitsOf(bool players)
	{
		std::list<sp<BattleUnit>> list;
		for (auto &[id, unit] : battle().units)
			if (unit && (unit->owner == campaign->state->getPlayer()) == players)
				list.push_back(unit);
		return list;
	}

	// Finishes and leaves the ended battle; checks the score's sum and text, the campaign score
	// and the city after.
	void finishAndCheckTheCity(const Raid &raid, const std::string &cause)
	{
		SCOPED_TRACE("cause " + cause);
		GameState &state = *campaign->state;
		ASSERT_GT(battle().missionEndTimer, 0u) << "stage mission end: the battle has not ended";
		const int before = state.totalScore.tacticalMissions;
		const uint64_t clockBefore = state.gameTimeBeforeBattle.getTicks();
		ASSERT_NE(clockBefore, 0u) << "stage enter: the city's clock was not kept";

		Battle::finishBattle(state);
		const auto score = battle().score;
		EXPECT_EQ(score.getTotal(), expectedTotal(score)) << "stage score: the sum";
		EXPECT_EQ(score.getText(), ratingOf(score.getTotal())) << "stage score: the text";
		EXPECT_EQ(state.totalScore.tacticalMissions, before + score.getTotal()) << "stage score: the campaign";
		const bool won = battle().playerWon;

		Battle::exitBattle(state);
		EXPECT_FALSE(state.current_battle) << "stage exit";
		for (auto &ref : raid.agents)
		{
			auto agent = state.agents.findObject(ref.id);
			if (!agent || agent->isDead())
				continue;
			EXPECT_TRUE(agent->unit.id.empty()) << ref.id;
			EXPECT_EQ(agent->currentVehicle.id, raid.craft.id) << "stage exit: " << ref.id << " rides home";
		}
		ASSERT_FALSE(raid.craft->missions.empty()) << "stage exit: the craft has no order home";
		EXPECT_TRUE(std::any_of(raid.craft->missions.begin(), raid.craft->missions.end(), [&](const VehicleMission &m) {
			return m.type == VehicleMission::MissionType::GotoBuilding && m.targetBuilding == raid.home;
		})) << "stage exit: the craft flies home (after taking off)";
		if (won)
			EXPECT_FALSE(raid.craft->cargo.empty()) << "stage exit: a won battle leaves loot for the base";

		state.update(1);
		EXPECT_EQ(state.gameTime.getTicks(), clockBefore + 1) << "stage city: the clock from before the battle";
		// A few hours of city life bring the craft home; the loot reaches the stores.
		const auto base = raid.home->base;
		const auto storesBefore = base->inventoryAgentEquipment.size() + base->inventoryBioEquipment.size();
		live(state, 3 * GameClock::TICKS_PER_HOUR);
		if (won)
			EXPECT_GT(base->inventoryAgentEquipment.size() + base->inventoryBioEquipment.size(), storesBefore)
			    << "stage city: the loot was stored";
		EXPECT_TRUE(raid.craft->cargo.empty()) << "stage city: the craft unloaded";
	}

	std::unique_ptr<Campaign> campaign;
};

TEST_F(PipelineBattleLife, ARaidRunsInRealTimeAndEndsWhenEveryEnemyIsDead)
{
	Raid raid;
	ASSERT_TRUE(beginAndEnter(raid, Battle::Mode::RealTime));
	EXPECT_FALSE(battle().hotseat);
	EXPECT_FALSE(unitsOf(true).empty()) << "stage enter: the agents have units";
	for (auto &unit : unitsOf(true))
		EXPECT_NE(unit->position, (Vec3<float>{-1, -1, -1})) << "stage spawn: " << unit->id << " placed";
	step(600);
	ASSERT_TRUE(campaign->state->current_battle);
	for (auto &unit : unitsOf(false))
		if (!unit->isDead())
			unit->die(*campaign->state);
	step(10);
	EXPECT_TRUE(battle().playerWon);
	finishAndCheckTheCity(raid, "all enemies dead");
}

TEST_F(PipelineBattleLife, ATurnBasedRaidPassesTheTurnAndEndsWhenThePlayerRetreats)
{
	Raid raid;
	ASSERT_TRUE(beginAndEnter(raid, Battle::Mode::TurnBased));
	const auto first = battle().currentActiveOrganisation;
	EXPECT_EQ(first, campaign->state->getPlayer()) << "stage turns: the player begins";
	const unsigned int turn = battle().currentTurn;
	battle().endTurn(*campaign->state);
	step(200);
	EXPECT_TRUE(battle().currentActiveOrganisation != first || battle().currentTurn != turn)
	    << "stage turns: the turn passed to another side";
	for (auto &unit : unitsOf(true))
		if (!unit->isDead() && !unit->retreated)
			unit->retreat(*campaign->state);
	battle().checkMissionEnd(*campaign->state, true, false);
	EXPECT_FALSE(battle().playerWon);
	EXPECT_TRUE(battle().loserHasRetreated);
	finishAndCheckTheCity(raid, "retreat");
}

// A forced check once the enemies have dropped dead without telling the battle (only a forced
// check sees it): won. The player giving up: every unit retreats or dies, lost.
TEST_F(PipelineBattleLife, AForcedCheckAndAnAbortEachEndTheMissionAndHandItBack)
{
	struct Case
	{
		std::string cause;
		std::function<void()> end;
		bool won;
	} cases[] = {
	    {"forced",
	     [this] {
		     for (auto &unit : unitsOf(false))
			     unit->agent->modified_stats.health = 0;
		     battle().checkMissionEnd(*campaign->state, false, true);
	     },
	     true},
	    {"abort",
	     [this] {
		     Battle::abortMission(*campaign->state);
		     battle().checkMissionEnd(*campaign->state, true, false);
	     },
	     false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.cause);
		campaign = std::make_unique<Campaign>(dataDir, 2);
		ASSERT_TRUE(campaign->started && campaign->based) << "stage campaign";
		Raid raid;
		ASSERT_TRUE(beginAndEnter(raid, Battle::Mode::RealTime));
		step(100);
		c.end();
		EXPECT_EQ(battle().playerWon, c.won);
		finishAndCheckTheCity(raid, c.cause);
	}
}

TEST_F(PipelineBattleLife, ABattleSavedLoadedAndSteppedOnIsTheBattleThatWasNotSaved)
{
	TempDir dir;
	Raid raid;
	ASSERT_TRUE(beginAndEnter(raid, Battle::Mode::RealTime));
	GameState &state = *campaign->state;
	step(100);
	const GameState reference;
	ASSERT_TRUE(state.saveGame((dir / "battle.zip").string(), reference, true, false)) << "stage save";
	PipelineHost loadedHost(dataDir);
	GameState loaded;
	loaded.host = &loadedHost;
	ASSERT_TRUE(loaded.loadGame((dir / "battle.zip").string())) << "stage load";
	ASSERT_TRUE(loaded.current_battle) << "stage load: the battle was not saved";
	EXPECT_TRUE(Codec<GameState>::equal(state, loaded))
	    << "stage load: the world read back differs at " << differenceOf(state, loaded, dir.path(), "load");
	loaded.initState();
	for (unsigned int t = 0; t < 1000; t++)
	{
		state.update(1);
		loaded.update(1);
	}
	EXPECT_TRUE(Codec<GameState>::equal(state, loaded))
	    << "stage 1000 ticks: the battles part at " << differenceOf(state, loaded, dir.path(), "ticks");
	loaded.host = nullptr;
}

} // namespace
} // namespace Vantorel
