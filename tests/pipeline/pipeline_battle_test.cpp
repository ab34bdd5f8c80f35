// Stage "battle" of the pipeline, on the data the extraction stage wrote: a new campaign's
// soldiers begin a battle in a building (an alien extermination on the building's own map) and at
// a downed alien craft (a UFO recovery on the craft type's map), and the player's base is
// defended on the base map; each battle is entered.
#include "framework/data.h"
#include "framework/serialization/serialize_basic.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_packdraw.h"
#include "game/state/battle/battleunit_viewsupport.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "campaign.h"
#include "support/battle_world.h"
#include "support/battlemap_sectors.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "support/synthetic_cd.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <set>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Vantorel
{
namespace
{

using namespace TestSupport;
namespace fs = std::filesystem;

const fs::path dataDir = VANTOREL_PIPELINE_DATA_DIR;
const fs::path cdDir = VANTOREL_SYNTHETIC_CD_DIR;

// After entry every unit that did not retreat for want of room stands on the map, the player's
// soldiers among them.
void expectPlaced(const Battle &battle, const StateRef<Organisation> &player)
{
	size_t playerPlaced = 0;
	for (const auto &[id, unit] : battle.units)
		playerPlaced += unit->owner == player && !unit->retreated ? 1 : 0;
	EXPECT_GT(playerPlaced, 0u);
	for (const auto &[id, unit] : battle.units)
	{
		if (unit->retreated)
			continue;
		EXPECT_GE(unit->position.x, 0.0f) << id;
		EXPECT_GE(unit->position.y, 0.0f) << id;
		EXPECT_GE(unit->position.z, 0.0f) << id;
		EXPECT_LT(unit->position.x, static_cast<float>(battle.size.x)) << id;
		EXPECT_LT(unit->position.y, static_cast<float>(battle.size.y)) << id;
		EXPECT_LT(unit->position.z, static_cast<float>(battle.size.z)) << id;
	}
}

// How a battle on a map a building, a craft type or the base uses is begun: a raid on the first
// building (identifier order) standing on it, a recovery at a downed craft of the first type
// using it, or the defence of the starting base.
struct UsedMap
{
	enum class By
	{
		Building,
		Craft,
		Base,
	};
	UString map;
	By by;
	UString site; // the building or the craft type
};

// Every map a building, a craft type or the base names (whether the data holds it or not), the
// base map first.
std::vector<UsedMap> usedMaps(GameState &state)
{
	std::vector<UsedMap> used;
	const auto listed = [&](const UString &map) {
		return std::any_of(used.begin(), used.end(), [&](const UsedMap &u) { return u.map == map; });
	};
	if (!state.player_bases.empty())
		used.push_back({"BATTLEMAP_37base", UsedMap::By::Base, state.player_bases.begin()->second->building.id});
	for (const auto &[id, building] : state.buildings)
		if (building && !building->battle_map.id.empty() && !building->base && !listed(building->battle_map.id))
			used.push_back({building->battle_map.id, UsedMap::By::Building, id});
	for (const auto &[id, type] : state.vehicle_types)
		if (type && !type->battle_map.id.empty() && !listed(type->battle_map.id))
			used.push_back({type->battle_map.id, UsedMap::By::Craft, id});
	return used;
}

class PipelineBattle : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		ASSERT_TRUE(fs::exists(dataDir / "mods/base/modinfo.xml"))
		    << "stage battle: no extracted data in " << dataDir << " (the pipeline.extraction stage)";
		parseCampaignOptions(dataDir);
		campaign = std::make_unique<Campaign>(dataDir, 1);
		ASSERT_TRUE(campaign->started && campaign->based) << "stage battle: no campaign";
	}
	void TearDown() override
	{
		campaign.reset();
		setSerializationData(nullptr);
		resources.reset();
		parseTestOptions();
	}

	GameState &state() { return *campaign->state; }

	// A squad of n new agents of the player, of the first directly controlled agent type
	// (identifier order; with `throwing`, the first whose body can throw), standing in the
	// player's base.
	std::list<StateRef<Agent>> squad(int n, bool throwing = false)
	{
		StateRef<AgentType> type;
		for (const auto &[id, t] : state().agent_types)
			if (t && t->allowsDirectControl &&
			    (!throwing || (t->bodyType && t->bodyType->allowed_body_states.count(BodyState::Throwing))))
			{
				type = StateRef<AgentType>(&state(), id);
				break;
			}
		std::list<StateRef<Agent>> list;
		if (!type)
			return list;
		const auto base = state().player_bases.begin()->second;
		for (int i = 0; i < n; i++)
			if (auto agent = state().agent_generator.createAgent(state(), state().getPlayer(), type))
			{
				agent->homeBuilding = agent->currentBuilding = base->building;
				list.push_back(agent);
			}
		return list;
	}

	// The first craft type (identifier order) with a battle map of the data and a downed crew.
	StateRef<VehicleType> alienCraftType()
	{
		for (const auto &[id, type] : state().vehicle_types)
			if (type && !type->crew_downed.empty() && state().battle_maps.count(type->battle_map.id))
				return {&state(), id};
		return {};
	}

	// The first building (identifier order) of neither the player nor the aliens whose battle map
	// has sectors of one cell only (they fill any grid).
	StateRef<Building> raidBuilding()
	{
		for (const auto &[id, building] : state().buildings)
		{
			if (!building || building->owner == state().getPlayer() || building->owner == state().getAliens() ||
			    !state().battle_maps.count(building->battle_map.id))
				continue;
			if (sectorsFillAnyGrid(*building->battle_map))
				return {&state(), id};
		}
		return {};
	}

	// The base map filled from the starting base's layout with its own tilesets; empty when the data
	// has no base, no base map or the layout cannot be arranged.
	sp<Battle> fillBaseMap(BattleMap::DoorCandidates &doors)
	{
		const StateRef<BattleMap> baseMap(&state(), UString{"BATTLEMAP_37base"});
		if (!baseMap || state().player_bases.empty())
			return nullptr;
		const auto base = state().player_bases.begin()->second;
		BattleMap::unloadTilesets(state());
		baseMap->loadTilesets(state());
		BattleMap::SectorGrid grid;
		Vec3<int> gridSize;
		if (!baseMap->generateBase(grid, gridSize, state(), base->building))
			return nullptr;
		bool civilians = false;
		std::list<StateRef<Agent>> agents;
		return baseMap->fillMap(doors, civilians, grid, gridSize, state(), state().getPlayer(), state().getAliens(),
		                        agents, Battle::MissionType::BaseDefense, {}, base->building, {});
	}

	// What every begun battle holds: the map's tiles and blocks, the participants' vision tables,
	// every agent's unit, the player's soldiers in squads of the player's forces.
	void expectBegun(const Battle &battle, const std::list<StateRef<Agent>> &playerAgents, size_t aliensExpected)
	{
		const auto &map = *battle.battle_map;
		EXPECT_GT(battle.size.x, 0);
		EXPECT_EQ(battle.size.x % map.chunk_size.x, 0);
		EXPECT_EQ(battle.size.y % map.chunk_size.y, 0);
		EXPECT_EQ(battle.size.z % map.chunk_size.z, 0);
		EXPECT_FALSE(battle.map_parts.empty());
		EXPECT_FALSE(battle.losBlocks.empty());
		EXPECT_EQ(battle.participants.front(), state().getPlayer());
		const size_t tiles = static_cast<size_t>(battle.size.x) * battle.size.y * battle.size.z;
		for (const auto &org : battle.participants)
		{
			ASSERT_TRUE(battle.visibleTiles.count(org)) << org.id;
			EXPECT_EQ(battle.visibleTiles.at(org).size(), tiles) << org.id;
			EXPECT_EQ(battle.visibleBlocks.at(org).size(), battle.losBlocks.size()) << org.id;
		}
		size_t aliens = 0;
		for (const auto &[id, unit] : battle.units)
		{
			ASSERT_TRUE(unit && unit->agent) << id;
			EXPECT_EQ(unit->agent->unit.id, id);
			aliens += unit->owner == state().getAliens() ? 1 : 0;
		}
		EXPECT_EQ(aliens, aliensExpected);
		for (const auto &agent : playerAgents)
		{
			if (agent->owner != state().getPlayer())
				continue;
			ASSERT_TRUE(battle.units.count(agent->unit.id)) << agent.id;
			const auto &unit = battle.units.at(agent->unit.id);
			if (agent->type->allowsDirectControl)
				EXPECT_GE(unit->squadNumber, 0) << agent.id;
		}
		// A few soldiers make squads of three first, the last one taking a lone fourth.
		const auto &forces = battle.forces.at(state().getPlayer());
		const int soldiers = static_cast<int>(std::count_if(playerAgents.begin(), playerAgents.end(),
		                                                   [&](const StateRef<Agent> &a) {
			                                                   return a->owner == state().getPlayer();
		                                                   }));
		EXPECT_EQ(forces.getSquadSize(0), soldiers == 4 ? 4 : std::min(3, soldiers));
		for (const auto &[id, sector] : map.sectors)
			EXPECT_FALSE(sector->tiles) << "sector tiles kept: " << id;
	}

	// A battle on the used map begun (its hostiles the crew of the craft type, four new soldiers
	// of the player's against them), entered, won by killing every hostile unit, finished and
	// left.
	void fightAndLeave(const UsedMap &u, const UString &crewType, const std::string &what)
	{
		const auto crew = StateRef<VehicleType>(&state(), crewType)->crew_downed;
		auto agents = squad(4);
		ASSERT_EQ(agents.size(), 4u) << what;
		switch (u.by)
		{
			case UsedMap::By::Building:
				Battle::beginBattle(state(), false, state().getAliens(), agents, &crew, nullptr, nullptr, {},
				                    {&state(), u.site});
				break;
			case UsedMap::By::Craft:
			{
				auto craft = std::make_shared<Vehicle>();
				craft->type = {&state(), u.site};
				craft->owner = state().getAliens();
				craft->name = "Downed craft";
				const UString craftId = "VEHICLE_DOWNED_" + u.site;
				state().vehicles[craftId] = craft;
				Battle::beginBattle(state(), false, state().getAliens(), agents, nullptr, {}, {&state(), craftId});
				break;
			}
			case UsedMap::By::Base:
			{
				// The new soldiers stand in the base and defend it with its staff.
				std::list<StateRef<Agent>> none;
				Battle::beginBattle(state(), false, state().getAliens(), none, &crew, nullptr, nullptr, {},
				                    {&state(), u.site});
				break;
			}
		}
		ASSERT_TRUE(state().current_battle) << what << ": no battle begun";
		auto battle = state().current_battle;
		EXPECT_EQ(battle->battle_map.id, u.map) << what;
		EXPECT_FALSE(battle->map_parts.empty()) << what;
		battle->setMode(Battle::Mode::RealTime);
		Battle::enterBattle(state());
		expectPlaced(*battle, state().getPlayer());
		for (int t = 0; t < 30 && battle->missionEndTimer == 0; t++)
			state().update(1);
		const auto player = state().getPlayer();
		for (const auto &[id, unit] : battle->units)
			if (unit && unit->owner && unit->owner != player && unit->owner != state().getCivilian() &&
			    unit->owner->isRelatedTo(player) == Organisation::Relation::Hostile && !unit->isDead())
				unit->die(state());
		for (int t = 0; t < 600 && battle->missionEndTimer == 0; t++)
			state().update(1);
		EXPECT_GT(battle->missionEndTimer, 0u) << what << ": no end";
		Battle::finishBattle(state());
		Battle::exitBattle(state());
	}

	std::unique_ptr<Campaign> campaign;
	// The resource manager a test may give the battles (none by default).
	std::unique_ptr<Data> resources;
};

// No two parts of one kind on one tile, and every door part joined to a door.
void expectFilled(const Battle &battle, const BattleMap::DoorCandidates &doors, const std::string &what)
{
	std::set<std::pair<std::array<int, 4>, int>> slots;
	for (const auto &part : battle.map_parts)
	{
		ASSERT_TRUE(part && part->type) << what;
		const std::array<int, 4> slot{static_cast<int>(part->position.x), static_cast<int>(part->position.y),
		                              static_cast<int>(part->position.z), static_cast<int>(part->type->type)};
		EXPECT_TRUE(slots.insert({slot, 0}).second)
		    << what << ": two parts of kind " << slot[3] << " at " << slot[0] << "," << slot[1] << "," << slot[2];
	}
	EXPECT_TRUE(doors[0].empty() && doors[1].empty()) << what << ": door parts left unlinked";
}

TEST_F(PipelineBattle, EveryMapOfTheCDIsArrangedAtEverySizeAndFilledOneSlotAPart)
{
	using GenSize = BattleMap::GenerationSize;
	int maps = 0;
	for (const auto &[id, map] : state().battle_maps)
	{
		if (!map || map->sectors.empty() || id == "BATTLEMAP_37base")
			continue;
		maps++;
		// Each map's parts come from its own tilesets.
		BattleMap::unloadTilesets(state());
		map->loadTilesets(state());
		int arranged = 0;
		for (const auto size : {GenSize::Smaller, GenSize::Normal, GenSize::Larger, GenSize::MuchLarger})
		{
			const std::string what = id + " at size " + std::to_string(static_cast<int>(size));
			BattleMap::SectorGrid grid;
			Vec3<int> gridSize;
			if (!map->generateMap(grid, gridSize, state(), size))
				continue;
			arranged++;
			for (const auto &problem : sectorGridProblems(*map, grid, gridSize))
				ADD_FAILURE() << what << ": " << problem;
			BattleMap::DoorCandidates doors;
			bool civilians = false;
			std::list<StateRef<Agent>> agents;
			LogCapture log;
			auto battle = map->fillMap(doors, civilians, grid, gridSize, state(), state().getAliens(),
			                           state().getAliens(), agents, Battle::MissionType::AlienExtermination, {}, {},
			                           {});
			ASSERT_TRUE(battle) << what;
			// Every sector's parts, loot, blocks and spawn points lie in the battle it stands in.
			for (const auto &record : log.records())
				if (record.level == LogLevel::Error)
					ADD_FAILURE() << what << ": " << record.text;
			EXPECT_EQ(battle->size, (Vec3<int>{gridSize.x * map->chunk_size.x, gridSize.y * map->chunk_size.y,
			                                   gridSize.z * map->chunk_size.z}))
			    << what;
			BattleMap::linkDoors(battle, doors, state());
			expectFilled(*battle, doors, what);
			map->unloadSectorTiles();
		}
		// Maps of one-cell sectors fill any grid (a map of larger sectors may fit no grid).
		if (sectorsFillAnyGrid(*map))
			EXPECT_GT(arranged, 0) << id << " is never arranged";
	}
	EXPECT_GT(maps, 1) << "the CD's battle maps";

	// The base map from the starting base's layout.
	BattleMap::DoorCandidates doors;
	auto battle = fillBaseMap(doors);
	ASSERT_TRUE(battle);
	EXPECT_FALSE(battle->map_parts.empty());
	BattleMap::linkDoors(battle, doors, state());
	expectFilled(*battle, doors, "the base map");
	battle->battle_map->unloadSectorTiles();
}

// Every map a building, a craft type or the base uses is one the player may be sent to, as the
// first battle of a run and as the second after another: the battle is begun on it (its sectors
// arranged and filled from its own tilesets), entered (every unit placed), won and left, and
// nothing on the way logs an Error.
TEST_F(PipelineBattle, EveryMapABuildingACraftOrTheBaseUsesIsFoughtWithNoErrorFirstAndSecond)
{
	const auto used = usedMaps(state());
	ASSERT_GT(used.size(), 2u) << "the maps of the CD's buildings, craft and base";
	const auto crewCraft = alienCraftType();
	ASSERT_TRUE(crewCraft) << "stage battle: no alien craft type with a downed crew";
	const UString crewType = crewCraft.id;
	// The battles load the voxel maps and pictures their parts and units name, as the game's
	// resource manager over the CD and the data folder gives them.
	resources.reset(Data::createData({(cdDir / "cd").string(), dataDir.string()}));
	setSerializationData(resources.get());

	for (size_t i = 0; i < used.size(); i++)
	{
		campaign.reset();
		campaign = std::make_unique<Campaign>(dataDir, 1);
		ASSERT_TRUE(campaign->started && campaign->based) << "stage battle: no campaign";
		const UsedMap *run[] = {&used[i], &used[(i + 1) % used.size()]};
		for (size_t order = 0; order < 2; order++)
		{
			const std::string what = run[order]->map + (order == 0 ? " as the first battle" : " as the second battle");
			LogCapture log;
			fightAndLeave(*run[order], crewType, what);
			for (const auto &record : log.records())
				if (record.level == LogLevel::Error)
					ADD_FAILURE() << what << ": " << record.text;
			if (state().current_battle)
			{
				ADD_FAILURE() << what << ": the battle is not left";
				break;
			}
		}
	}
}

TEST_F(PipelineBattle, ABuildingRaidIsBegunAndEnteredOnTheBuildingsMap)
{
	auto building = raidBuilding();
	ASSERT_TRUE(building) << "stage battle: no building with a battle map";
	auto craftType = alienCraftType();
	ASSERT_TRUE(craftType) << "stage battle: no alien craft type with a downed crew";
	auto agents = squad(4);
	ASSERT_EQ(agents.size(), 4u);
	const auto crew = craftType->crew_downed;
	size_t aliens = 0;
	for (const auto &[type, count] : crew)
		aliens += static_cast<size_t>(std::max(0, count));
	aliens = std::min<size_t>(aliens, BattleMap::maxHostiles);
	const int none = 0;
	Battle::beginBattle(state(), false, state().getAliens(), agents, &crew, &none, &none, {}, building);
	ASSERT_TRUE(state().current_battle) << "stage battle: no battle in " << building.id;
	auto battle = state().current_battle;
	EXPECT_EQ(battle->mission_type, Battle::MissionType::AlienExtermination);
	EXPECT_EQ(battle->battle_map, building->battle_map);
	EXPECT_EQ(battle->mission_location_building, building);
	EXPECT_EQ(battle->locationOwner, building->owner);
	EXPECT_EQ(state().getPlayer()->current_relations[state().getAliens()], -100.0f);
	expectBegun(*battle, agents, aliens);

	battle->setMode(Battle::Mode::RealTime);
	battle->hotseat = true;
	Battle::enterBattle(state());
	EXPECT_FALSE(battle->hotseat);
	EXPECT_TRUE(battle->battleViewGroupMove);
	expectPlaced(*battle, state().getPlayer());
}

TEST_F(PipelineBattle, ADownedCraftIsBegunAndEnteredOnItsTypesMap)
{
	auto craftType = alienCraftType();
	ASSERT_TRUE(craftType) << "stage battle: no alien craft type with a downed crew";
	auto ufo = std::make_shared<Vehicle>();
	ufo->type = craftType;
	ufo->owner = state().getAliens();
	ufo->name = "Downed craft";
	state().vehicles["VEHICLE_DOWNED"] = ufo;
	StateRef<Vehicle> target(&state(), UString{"VEHICLE_DOWNED"});
	auto agents = squad(5);
	ASSERT_EQ(agents.size(), 5u);
	size_t aliens = 0;
	for (const auto &[type, count] : craftType->crew_downed)
		aliens += static_cast<size_t>(std::max(0, count));
	aliens = std::min<size_t>(aliens, BattleMap::maxHostiles);
	Battle::beginBattle(state(), false, state().getAliens(), agents, nullptr, {}, target);
	ASSERT_TRUE(state().current_battle) << "stage battle: no battle at " << craftType.id;
	auto battle = state().current_battle;
	EXPECT_EQ(battle->mission_type, Battle::MissionType::UfoRecovery);
	EXPECT_EQ(battle->battle_map, craftType->battle_map);
	EXPECT_EQ(battle->mission_location_vehicle, target);
	EXPECT_EQ(battle->locationOwner, state().getAliens());
	EXPECT_FALSE(battle->buildingCanBeDisabled);
	expectBegun(*battle, agents, aliens);

	battle->setMode(Battle::Mode::TurnBased);
	Battle::enterBattle(state());
	expectPlaced(*battle, state().getPlayer());
}


TEST_F(PipelineBattle, ABaseDefenceIsBegunOnTheBaseMapAndTheDefenderSeesItAll)
{
	auto craftType = alienCraftType();
	ASSERT_TRUE(craftType) << "stage battle: no alien craft type with a downed crew";
	const auto base = state().player_bases.begin()->second;
	auto defenders = squad(5);
	ASSERT_EQ(defenders.size(), 5u);
	std::list<StateRef<Agent>> agents;
	const auto attackers = craftType->crew_downed;
	Battle::beginBattle(state(), false, state().getAliens(), agents, &attackers, nullptr, nullptr, {}, base->building);
	ASSERT_TRUE(state().current_battle) << "stage battle: no base defence";
	auto battle = state().current_battle;
	EXPECT_EQ(battle->mission_type, Battle::MissionType::BaseDefense);
	EXPECT_EQ(battle->battle_map.id, "BATTLEMAP_37base");
	const auto &chunk = battle->battle_map->chunk_size;
	EXPECT_EQ(battle->size, (Vec3<int>{8 * chunk.x, 8 * chunk.y, chunk.z}));
	EXPECT_EQ(battle->locationOwner, state().getPlayer());
	// Every soldier in the base defends it, the starting base's squad and staff too.
	size_t players = 0;
	for (const auto &[id, unit] : battle->units)
		players += unit->owner == state().getPlayer() ? 1 : 0;
	const StartingPatch patch;
	EXPECT_EQ(players, defenders.size() + patch.soldiers + patch.engineers + patch.physicists + patch.biochemists);
	for (const auto &agent : defenders)
		EXPECT_TRUE(battle->units.count(agent->unit.id)) << agent.id;

	Battle::enterBattle(state());
	const auto &tiles = battle->visibleTiles.at(state().getPlayer());
	EXPECT_EQ(static_cast<size_t>(std::count(tiles.begin(), tiles.end(), true)), tiles.size());
	expectPlaced(*battle, state().getPlayer());
}

// A soldier in armour goes into battle; the battle, saved with him, loads into a fresh state. He
// is drawn in the armour's own pack both times, and nothing on the way logs an Error.
TEST_F(PipelineBattle, AnArmouredSoldierIsDrawnInTheArmoursPackAlsoAfterTheBattleIsLoaded)
{
	StateRef<AEquipmentType> armour;
	for (const auto &[id, type] : state().agent_equipment)
		if (type && type->type == AEquipmentType::Type::Armor && type->body_part == BodyPart::Body &&
		    !type->body_image_pack.id.empty())
		{
			armour = {&state(), id};
			break;
		}
	ASSERT_TRUE(armour) << "stage battle: the data has no body armour with a pack of its own";
	const UString pack = armour->body_image_pack.id;
	auto building = raidBuilding();
	auto craftType = alienCraftType();
	ASSERT_TRUE(building && craftType);
	auto agents = squad(3);
	ASSERT_EQ(agents.size(), 3u);
	const auto soldier = agents.front();
	ASSERT_TRUE(soldier->addEquipmentByType(state(), armour, false));
	ASSERT_TRUE(soldier->getArmor(BodyPart::Body)) << "the armour is worn";

	LogCapture log;
	const auto crew = craftType->crew_downed;
	const int none = 0;
	Battle::beginBattle(state(), false, state().getAliens(), agents, &crew, &none, &none, {}, building);
	ASSERT_TRUE(state().current_battle) << "stage battle: no battle in " << building.id;
	state().current_battle->setMode(Battle::Mode::RealTime);
	Battle::enterBattle(state());
	using Part = BattleUnitAnimationPack::AnimationEntry::Frame::UnitImagePart;
	const auto drawnIn = [&](const GameState &s) -> const BattleUnitImagePack * {
		auto unit = s.current_battle ? s.current_battle->units.findObject(soldier->unit.id) : nullptr;
		return unit ? unitImageParts(*unit)[Part::Body] : nullptr;
	};
	ASSERT_TRUE(state().battle_unit_image_packs.count(pack)) << pack;
	EXPECT_EQ(drawnIn(state()), state().battle_unit_image_packs.at(pack).get());

	TempDir dir;
	const GameState reference;
	ASSERT_TRUE(state().saveGame((dir / "battle.zip").string(), reference, true, false));
	PipelineHost loadedHost(dataDir);
	GameState loaded;
	loaded.host = &loadedHost;
	ASSERT_TRUE(loaded.loadGame((dir / "battle.zip").string()));
	ASSERT_TRUE(loaded.current_battle);
	loaded.initState();
	ASSERT_TRUE(loaded.battle_unit_image_packs.count(pack)) << pack;
	EXPECT_EQ(drawnIn(loaded), loaded.battle_unit_image_packs.at(pack).get());
	// Without a window the stage reads no pictures: those refusals are the only Errors allowed.
	for (const auto &record : log.records())
		if (record.level == LogLevel::Error && record.text.find("No resource manager to load") == std::string::npos)
			ADD_FAILURE() << record.text;
}

// The fields of a record the synthetic CD's manifest lists ("tacp.record.<table>.<index>").
std::vector<long> manifestRecord(const SyntheticCdManifest &manifest, const std::string &table, long index)
{
	std::vector<long> fields;
	const auto it = manifest.find("tacp.record." + table + "." + std::to_string(index));
	if (it == manifest.end())
		return fields;
	std::istringstream in(it->second);
	for (long v; in >> v;)
		fields.push_back(v);
	return fields;
}

// Chebyshev distance of two tiles on one level: the fewest steps of a blast between them.
int stepsBetween(Vec3<int> a, Vec3<int> b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

std::string tileText(Vec3<int> p)
{
	return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
}

// The grenade a player can buy from the start, thrown by a soldier in a raid: its blast hurts the
// soldiers a step from where it goes off and spares one five steps away. How far it reaches comes
// from its payload record: a blast of power D losing R a straight step spreads on from a tile only
// while it holds 2 R there, so no tile past D / R - 1 steps is hit.
TEST_F(PipelineBattle, AThrownGrenadeHurtsTheSoldiersInItsReachAndNotOneFarAway)
{
	const SyntheticCdManifest manifest = readSyntheticCdManifest(cdDir / "manifest.txt");
	const long itemIndex = std::stol(manifest.at("tacp.agent.edge.grenade"));
	const std::string name = manifest.at("cityp.strtab.agent_equipment_names." + std::to_string(itemIndex));
	// Item record: data index at field 3; weapon record: grenade payload at field 4; payload
	// record: damage at field 3, depletion rate at field 15 (as the manifest lists them).
	const auto item = manifestRecord(manifest, "agent_equipment_data", itemIndex);
	ASSERT_EQ(item.size(), 11u);
	const auto weapon = manifestRecord(manifest, "agent_weapon_data", item[2]);
	ASSERT_EQ(weapon.size(), 5u);
	const auto payload = manifestRecord(manifest, "agent_payload_data", weapon[4]);
	ASSERT_EQ(payload.size(), 15u);
	const long power = payload[2], depletion = payload[14];
	constexpr int farSteps = 5;
	EXPECT_GT(depletion, 0) << "a blast that never weakens covers the whole map";
	if (depletion > 0)
		EXPECT_LT(power / depletion - 1, farSteps) << "the grenade reaches " << farSteps << " steps";

	StateRef<AEquipmentType> grenadeType;
	for (const auto &[id, type] : state().agent_equipment)
		if (type && type->name == name)
			grenadeType = {&state(), id};
	ASSERT_TRUE(grenadeType) << name;

	// The voxel maps the throw flies through come from the CD.
	resources.reset(Data::createData({(cdDir / "cd").string(), dataDir.string()}));
	setSerializationData(resources.get());
	auto building = raidBuilding();
	auto craftType = alienCraftType();
	ASSERT_TRUE(building && craftType);
	// One alien, kept far from the blast: the raid is not won by the throw.
	const std::map<StateRef<AgentType>, int> crew{{craftType->crew_downed.begin()->first, 1}};
	auto agents = squad(4, true);
	ASSERT_EQ(agents.size(), 4u);
	const int none = 0;
	Battle::beginBattle(state(), false, state().getAliens(), agents, &crew, &none, &none, {}, building);
	ASSERT_TRUE(state().current_battle);
	auto battle = state().current_battle;
	battle->setMode(Battle::Mode::TurnBased);
	Battle::enterBattle(state());
	ASSERT_EQ(battle->currentActiveOrganisation, state().getPlayer());

	std::vector<sp<BattleUnit>> soldiers, aliens;
	for (const auto &[id, unit] : battle->units)
		(unit->owner == state().getPlayer() ? soldiers : aliens).push_back(unit);
	ASSERT_EQ(soldiers.size(), 4u);
	// No reaction fire: the alien has no time units.
	for (auto &alien : aliens)
		alien->agent->modified_stats.time_units = 0;
	auto &map = *battle->map;
	const auto standable = [&](Vec3<int> p) {
		return map.tileIsValid(p) && map.getTile(p)->getCanStand() && map.getTile(p)->getUnits().empty();
	};
	const auto standAt = [&](BattleUnit &unit, Vec3<int> p) {
		unit.setPosition(state(), map.getTile(p)->getRestingPosition(), false);
		unit.resetGoal();
	};
	auto &thrower = *soldiers[0];
	thrower.agent->modified_stats.strength = thrower.agent->current_stats.strength = 100;
	auto grenade = thrower.agent->addEquipmentByType(state(), grenadeType, EquipmentSlotType::RightHand, false);
	ASSERT_TRUE(grenade);

	// A landing tile on the ground level with soldiers to stand a step east and a step south of
	// it, one five steps away under open sky (no part above to fall on him when the blast breaks
	// what holds it up), the thrower six steps or more away with an arc to it, and a tile for the
	// alien out of everyone's way.
	std::set<std::pair<int, int>> roofed;
	for (const auto &part : battle->map_parts)
		if (part->position.z >= 1.0f)
			roofed.insert({static_cast<int>(part->position.x), static_cast<int>(part->position.y)});
	Vec3<int> target{-1, -1, -1}, farTile, throwFrom, alienTile;
	float velocityXY = 0.0f, velocityZ = 0.0f;
	const Vec3<int> size = battle->size;
	for (int y = 0; y < size.y && target.x < 0; y++)
		for (int x = 0; x < size.x && target.x < 0; x++)
		{
			const Vec3<int> t{x, y, 0};
			if (!standable(t) || !standable(t + Vec3<int>{1, 0, 0}) || !standable(t + Vec3<int>{0, 1, 0}))
				continue;
			std::vector<Vec3<int>> far, from;
			for (int v = 0; v < size.y; v++)
				for (int u = 0; u < size.x; u++)
				{
					const Vec3<int> p{u, v, 0};
					if (!standable(p))
						continue;
					if (stepsBetween(p, t) == farSteps && !roofed.count({u, v}))
						far.push_back(p);
					else if (stepsBetween(p, t) > farSteps)
						from.push_back(p);
				}
			if (far.empty() || from.size() < 2)
				continue;
			for (const auto &p : from)
			{
				standAt(thrower, p);
				if (findUnitThrowArc(thrower, *grenade, t, velocityXY, velocityZ))
				{
					target = t, farTile = far.front(), throwFrom = p;
					alienTile = from.back() == p ? from.front() : from.back();
					break;
				}
			}
		}
	ASSERT_GE(target.x, 0) << "no landing tile with room around it and a throw to it on " << battle->battle_map.id;
	auto &east = *soldiers[1], &south = *soldiers[2], &farAway = *soldiers[3];
	standAt(east, target + Vec3<int>{1, 0, 0});
	standAt(south, target + Vec3<int>{0, 1, 0});
	standAt(farAway, farTile);
	for (auto &alien : aliens)
		standAt(*alien, alienTile);
	std::map<UString, int> health;
	for (const auto *unit : {&east, &south, &farAway, &thrower})
		health[unit->id] = unit->agent->modified_stats.health;

	// As the battle screen throws a grenade primed to go off where it lands.
	grenade->prime(true);
	ASSERT_TRUE(thrower.addMission(state(),
	                               BattleUnitMission::throwItem(thrower, grenade, target, velocityXY, velocityZ)));
	bool exploded = false;
	for (int t = 0; t < 144 * 30 && battle->missionEndTimer == 0 && !(exploded && battle->explosions.empty()); t++)
	{
		state().update(1);
		exploded = exploded || !battle->explosions.empty();
	}
	ASSERT_TRUE(exploded) << "the grenade never went off";
	EXPECT_EQ(battle->missionEndTimer, 0u) << "the battle ended: the blast killed every soldier or the alien";
	EXPECT_TRUE(battle->explosions.empty()) << "the blast still spreads after thirty seconds";
	const auto hurt = [&](const BattleUnit &unit) {
		return unit.isDead() || unit.agent->modified_stats.health < health.at(unit.id);
	};
	EXPECT_TRUE(hurt(east)) << "a step east of " << tileText(target);
	EXPECT_TRUE(hurt(south)) << "a step south of " << tileText(target);
	EXPECT_FALSE(hurt(farAway)) << farSteps << " steps from " << tileText(target) << " at " << tileText(farTile);
	EXPECT_FALSE(hurt(thrower)) << "the thrower at " << tileText(throwFrom);
}

} // namespace
} // namespace Vantorel
