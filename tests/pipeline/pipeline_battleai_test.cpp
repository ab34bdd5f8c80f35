// Stage "battleai" of the pipeline, on the data the extraction stage wrote: a new campaign whose
// soldiers, given standard equipment, raid a building the aliens hold and land at a downed alien
// craft; the computer plays both sides (a switch for tests only); each battle is fought to its
// end, in real time and once in turns; one is saved mid-way, loaded into a fresh state, and both
// step on to the same end with the same documents; the battle is handed back and the city goes
// on for an hour. A skirmish at an alien craft is played in turns by a person against the
// computer: every turn of the computer's sides comes back to the player by the rules.
#include "framework/data.h"
#include "framework/serialization/serialize_basic.h"
#include "game/state/battle/ai/unitai_list.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/building.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gameclock.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "game/state/support/stored_codecs.h"
#include "game/ui/skirmish/skirmish.h"
#include "campaign.h"
#include "saved_world.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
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
const fs::path cdDir = VANTOREL_SYNTHETIC_CD_DIR;

// Longest a battle of the stage may take (game time): half an hour.
constexpr uint64_t battleLimitTicks = 30 * 60 * 144;

// The stage's equipment patch: what every soldier carries into battle, chosen from the data by
// rule (identifier order): the first weapon taking clips of a plain killing damage type, two of
// those clips, and the first timed grenade that does damage.
struct StandardEquipment
{
	StateRef<AEquipmentType> weapon, clip, grenade;

	explicit StandardEquipment(GameState &state)
	{
		const auto killing = [](const AEquipmentType &t) {
			return t.damage > 0 && t.fire_delay > 0 && t.damage_type &&
			       t.damage_type->effectType == DamageType::EffectType::None && !t.damage_type->non_violent;
		};
		for (const auto &[id, type] : state.agent_equipment)
		{
			if (!type || type->type != AEquipmentType::Type::Weapon || weapon)
				continue;
			for (const auto &ammo : type->ammo_types)
				if (ammo && killing(*ammo))
				{
					weapon = {&state, id};
					clip = ammo;
					break;
				}
		}
		for (const auto &[id, type] : state.agent_equipment)
			if (type && type->type == AEquipmentType::Type::Grenade && type->trigger_type == TriggerType::Timed &&
			    type->damage > 0 && type->damage_type && !grenade)
				grenade = {&state, id};
	}

	bool complete() const { return weapon && clip && grenade; }

	void equip(GameState &state, Agent &agent) const
	{
		agent.addEquipmentByType(state, clip, true);
		agent.addEquipmentByType(state, clip, true);
		agent.addEquipmentByType(state, weapon, EquipmentSlotType::RightHand, true);
		agent.addEquipmentByType(state, grenade, true);
	}
};

class PipelineBattleAI : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		ASSERT_TRUE(fs::exists(dataDir / "mods/base/modinfo.xml"))
		    << "stage battleai: no extracted data in " << dataDir << " (the pipeline.extraction stage)";
		parseCampaignOptions(dataDir);
		// The battle's shots meet what the map's and the units' voxel maps hold, which the
		// game's resource manager loads from the CD: the stage gives it one over the CD and the
		// data folder, as the game mounts them.
		resources.reset(Data::createData({(cdDir / "cd").string(), dataDir.string()}));
		setSerializationData(resources.get());
		campaign = std::make_unique<Campaign>(dataDir, 2);
		ASSERT_TRUE(campaign->started && campaign->based) << "stage campaign";

		UnitAITestSwitches::computerPlaysEverySide = true;
	}
	void TearDown() override
	{
		UnitAITestSwitches::computerPlaysEverySide = false;
		campaign.reset();
		setSerializationData(nullptr);
		resources.reset();
		parseTestOptions();
	}

	GameState &state() { return *campaign->state; }

	// Four equipped soldiers of the first directly controlled agent type, at the first base.
	std::list<StateRef<Agent>> squad()
	{
		std::list<StateRef<Agent>> list;
		const StandardEquipment kit(state());
		EXPECT_TRUE(kit.complete()) << "stage equipment: the data holds no standard weapon, clip and grenade";
		const auto type = std::find_if(state().agent_types.begin(), state().agent_types.end(),
		                               [](const auto &e) { return e.second && e.second->allowsDirectControl; });
		if (!kit.complete() || type == state().agent_types.end())
			return list;
		// The computer plays the soldiers as loners. Every body may fire standing still (the
		// synthetic CD's bodies name no firing stance).
		type->second->aiType = AIType::Loner;
		for (auto &[id, body] : state().agent_body_types)
			if (body)
				body->allowed_fire_movement_states.insert(MovementState::None);
		const auto base = state().player_bases.begin()->second;
		for (int i = 0; i < 4; i++)
			if (auto agent = state().agent_generator.createAgent(state(), state().getPlayer(), {&state(), type->first}))
			{
				agent->homeBuilding = base->building;
				agent->city = base->building->city;
				kit.equip(state(), *agent);
				list.push_back(agent);
			}
		return list;
	}

	// The first alien craft type (identifier order) with a battle map and a downed crew.
	StateRef<VehicleType> alienCraftType()
	{
		for (const auto &[id, type] : state().vehicle_types)
			if (type && !type->crew_downed.empty() && state().battle_maps.count(type->battle_map.id))
				return {&state(), id};
		return {};
	}

	// The aliens hold a building (of neither side, whose map has one-cell sectors) with the crew of
	// the alien craft type; the squad raids it.
	bool beginRaid(Battle::Mode mode)
	{
		const auto craftType = alienCraftType();
		StateRef<Building> site;
		for (const auto &[id, building] : state().buildings)
		{
			if (!building || building->owner == state().getPlayer() || building->owner == state().getAliens() ||
			    !state().battle_maps.count(building->battle_map.id))
				continue;
			const auto &sectors = building->battle_map->sectors;
			if (!sectors.empty() && std::all_of(sectors.begin(), sectors.end(), [](const auto &e) {
				    return e.second && e.second->size == Vec3<int>{1, 1, 1};
			    }))
			{
				site = {&state(), id};
				break;
			}
		}
		EXPECT_TRUE(craftType && site) << "stage raid: no alien crew or no building with a battle map";
		auto agents = squad();
		if (!craftType || !site || agents.empty())
			return false;
		// The soldiers fly there aboard the base's craft, as the city's raid sends them.
		const auto player = state().getPlayer();
		StateRef<Vehicle> craft;
		for (auto &[id, vehicle] : state().vehicles)
			if (vehicle && vehicle->owner == player)
			{
				craft = {&state(), id};
				break;
			}
		EXPECT_TRUE(craft) << "stage raid: the base has no craft";
		if (!craft)
			return false;
		if (!craft->hasEngine())
			craft->equipDefaultEquipment(state());
		for (auto &agent : agents)
			agent->enterVehicle(state(), craft);
		craft->leaveBuilding(state(), craft->position, 0.0f);
		craft->enterBuilding(state(), site);
		site->current_crew = craftType->crew_downed;
		const int none = 0;
		Battle::beginBattle(state(), false, state().getAliens(), agents, nullptr, &none, &none, craft, site);
		return enter(mode);
	}

	// A downed alien craft of that type; the squad recovers it.
	bool beginDownedCraft(Battle::Mode mode)
	{
		const auto craftType = alienCraftType();
		EXPECT_TRUE(craftType) << "stage downed craft: no alien craft type with a downed crew";
		auto agents = squad();
		if (!craftType || agents.empty())
			return false;
		auto ufo = std::make_shared<Vehicle>();
		ufo->type = craftType;
		ufo->owner = state().getAliens();
		ufo->name = "Downed craft";
		state().vehicles["VEHICLE_DOWNED"] = ufo;
		Battle::beginBattle(state(), false, state().getAliens(), agents, nullptr, {},
		                    StateRef<Vehicle>(&state(), UString{"VEHICLE_DOWNED"}));
		return enter(mode);
	}

	bool enter(Battle::Mode mode)
	{
		EXPECT_TRUE(state().current_battle) << "stage begin: no battle";
		if (!state().current_battle)
			return false;
		state().current_battle->setMode(mode);
		Battle::enterBattle(state());
		return true;
	}

	// Steps the game a tick at a time until the battle has ended or the limit is reached; the
	// ticks stepped.
	static uint64_t fight(GameState &s, uint64_t limit)
	{
		uint64_t t = 0;
		for (; t < limit && s.current_battle && s.current_battle->missionEndTimer == 0; t++)
			s.update(1);
		return t;
	}

	// Hands the ended battle back and lets the city go on for an hour; the world stays valid.
	void handBackAndLive()
	{
		ASSERT_TRUE(state().current_battle);
		ASSERT_GT(state().current_battle->missionEndTimer, 0u) << "stage end: the battle has not ended";
		Battle::finishBattle(state());
		Battle::exitBattle(state());
		EXPECT_FALSE(state().current_battle) << "stage exit";
		live(state(), GameClock::TICKS_PER_HOUR);
		EXPECT_TRUE(state().validate()) << "stage city: the world after the battle is not valid";
	}

	std::unique_ptr<Data> resources;
	std::unique_ptr<Campaign> campaign;
};

TEST_F(PipelineBattleAI, ARaidIsFoughtToItsEndInRealTimeAndHandedBack)
{
	ASSERT_TRUE(beginRaid(Battle::Mode::RealTime));
	const uint64_t ticks = fight(state(), battleLimitTicks);
	ASSERT_TRUE(state().current_battle);
	EXPECT_GT(state().current_battle->missionEndTimer, 0u)
	    << "stage fight: no end after " << ticks << " ticks (" << ticks / 144 << " s of game time)";
	RecordProperty("raid_game_ticks", std::to_string(ticks));
	handBackAndLive();
}

TEST_F(PipelineBattleAI, ADownedCraftIsFoughtToItsEndInTurnsAndHandedBack)
{
	ASSERT_TRUE(beginDownedCraft(Battle::Mode::TurnBased));
	LogCapture log;
	const uint64_t ticks = fight(state(), battleLimitTicks);
	ASSERT_TRUE(state().current_battle);
	EXPECT_GT(state().current_battle->missionEndTimer, 0u)
	    << "stage fight: no end after " << ticks << " ticks, turn " << state().current_battle->currentTurn;
	// Every turn ends by the rules, none by the safety for a side whose units hold it doing nothing.
	EXPECT_FALSE(log.contains(LogLevel::Warning, "may end")) << "stage fight: a turn was held";
	handBackAndLive();
}

// The skirmish a player sets up on the alien transporter's map (the map list's alien craft,
// turns chosen): the player ends each turn at once, as the End Turn button does, and every turn
// of the other sides comes back to the player well within two minutes of game time, ended by the
// rules (the units that can act have acted), never by the safety that ends a turn its units hold
// for twenty seconds with nothing happening.
TEST_F(PipelineBattleAI, EveryAlienTurnOfASkirmishAtTheAlienTransporterEndsByTheRules)
{
	UnitAITestSwitches::computerPlaysEverySide = false;
	SkirmishRecord record;
	ASSERT_TRUE(buildSkirmish(state(), SkirmishSettings{}, {}, {}, record)) << "stage skirmish: not built";
	StateRef<VehicleType> craftType;
	for (const auto &[id, type] : state().vehicle_types)
		if (type && type->battle_map.id == "BATTLEMAP_51ufo1")
			craftType = {&state(), id};
	ASSERT_TRUE(craftType) << "stage skirmish: no alien craft has the map BATTLEMAP_51ufo1";
	beginSkirmishAtUfo(state(), false, craftType, {&state(), UString("BASE_SKIRMISH")}, nullptr, 0);
	ASSERT_TRUE(enter(Battle::Mode::TurnBased));
	auto &battle = *state().current_battle;
	const auto player = state().getPlayer();
	ASSERT_EQ(battle.currentActiveOrganisation, player);

	LogCapture log;
	const uint64_t roundLimit = 144 * 120;
	for (int round = 1; round <= 4 && battle.missionEndTimer == 0; round++)
	{
		battle.turnEndAllowed = true;
		uint64_t t = 0;
		while (t < 288 && battle.currentActiveOrganisation == player)
		{
			state().update(1);
			t++;
		}
		ASSERT_NE(battle.currentActiveOrganisation, player) << "round " << round << ": the player's turn did not end";
		for (t = 0; t < roundLimit && battle.currentActiveOrganisation != player && battle.missionEndTimer == 0; t++)
			state().update(1);
		EXPECT_TRUE(battle.currentActiveOrganisation == player || battle.missionEndTimer != 0)
		    << "round " << round << ": the other sides held the turn for " << t << " ticks";
	}
	for (const auto &r : log.records())
		EXPECT_FALSE(r.level == LogLevel::Warning && r.text.find("may end") != std::string::npos) << r.text;
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(PipelineBattleAI, ABattleSavedMidWayEndsAsTheOneThatWasNotSaved)
{
	TempDir dir;
	ASSERT_TRUE(beginDownedCraft(Battle::Mode::RealTime));
	fight(state(), 60);
	ASSERT_TRUE(state().current_battle && state().current_battle->missionEndTimer == 0)
	    << "stage save: the battle ended before it could be saved mid-way";
	const GameState reference;
	ASSERT_TRUE(state().saveGame((dir / "battle.zip").string(), reference, true, false)) << "stage save";
	PipelineHost loadedHost(dataDir);
	GameState loaded;
	loaded.host = &loadedHost;
	ASSERT_TRUE(loaded.loadGame((dir / "battle.zip").string())) << "stage load";
	ASSERT_TRUE(loaded.current_battle) << "stage load: the battle was not saved";
	loaded.initState();
	const uint64_t a = fight(state(), battleLimitTicks);
	const uint64_t b = fight(loaded, battleLimitTicks);
	EXPECT_EQ(a, b) << "stage replay: the battles end at different ticks";
	ASSERT_TRUE(state().current_battle && loaded.current_battle);
	EXPECT_GT(state().current_battle->missionEndTimer, 0u) << "stage fight: no end";
	EXPECT_EQ(state().current_battle->playerWon, loaded.current_battle->playerWon) << "stage replay: the result";
	EXPECT_EQ(differenceOf(state(), loaded, dir.path(), "end"), "") << "stage replay: the documents differ";
	loaded.host = nullptr;
	handBackAndLive();
}

// The frozen battle beside the frozen world (tests/data/frozen_battle.zip), the loaded-battle fuzz
// target's base: a downed craft fought by the computer for 30 ticks, saved. Written only on
// request, from the extracted data:
//     VANTOREL_WRITE_FROZEN_BATTLE=1 build/ci/bin/pipeline_battleai_test --gtest_filter='*Frozen*'
TEST_F(PipelineBattleAI, WriteTheFrozenBattle)
{
	if (!std::getenv("VANTOREL_WRITE_FROZEN_BATTLE"))
		GTEST_SKIP() << "set VANTOREL_WRITE_FROZEN_BATTLE=1 to write tests/data/frozen_battle.zip";
	ASSERT_TRUE(beginDownedCraft(Battle::Mode::RealTime));
	fight(state(), 30);
	ASSERT_TRUE(state().current_battle && state().current_battle->missionEndTimer == 0);
	const GameState reference;
	const fs::path target = fs::path(VANTOREL_SOURCE_DIR) / "tests/data/frozen_battle.zip";
	ASSERT_TRUE(state().saveGame(target.string(), reference, true, false)) << "stage frozen battle: not written";
}

} // namespace
} // namespace Vantorel
