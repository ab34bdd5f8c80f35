// A battle begun in a building (raid, extermination, base defence) or at a downed craft: who
// takes part, the units and their squads, the guard against a second battle, entering it (hotseat,
// the defender's vision, the view), giving up, the unit packs, the teardown and the score.
#include "framework/configfile.h"
#include "framework/options.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamehost.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/equipmentlayout.h"
#include "game/state/tilemap/tileobject_battleitem.h"
#include "game/state/tilemap/tileobject_battlemappart.h"
#include "support/battle_world.h"
#include "support/battlemap_packs.h"
#include "game/state/tilemap/tilemap.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;

// A small campaign: the player, the aliens, the civilians and a corporation; agent types for each
// side; a one-sector raid map (with a civilian block) and the base map; a corporate building and
// the player's base.
struct LifeWorld
{
	// The order of these members matters. host is built from dir.path(), so dir must come first.
	// Members are destroyed in reverse, so state goes before the host it points to, and the
	// directory goes last.
	TestSupport::TempDir dir;
	TestSupport::DataDirectoryHost host{dir.path()};
	GameState state;
	StateRef<Organisation> player, aliens, civilians, corp;
	StateRef<AgentType> soldier, engineer, alien, guard, civilian;
	StateRef<Building> corpBuilding, baseBuilding;

	// The options are parsed before anything else is set up, so a test that passes one has it in
	// force when its battle begins. Each test builds its own world, because beginBattle refuses to
	// run while the state still has a current battle.
	explicit LifeWorld(std::vector<std::string> options = {})
	{
		TestSupport::parseTestOptions(options);
		state.host = &host;
		player = addOrg("ORG_PLAYER");
		aliens = addOrg("ORG_ALIENS");
		civilians = addOrg("ORG_CIVILIAN");
		corp = addOrg("ORG_CORP");
		state.getPlayerRef() = player;
		state.getAliensRef() = aliens;
		state.civilian = civilians;
		// The last argument sets allowsDirectControl. The civilian type is the one made without
		// it, and the squad test relies on that: fillSquads gives such a unit no squad even when
		// the player owns it.
		soldier = addType("AGENTTYPE_SOLDIER", AgentType::Role::Soldier, true);
		engineer = addType("AGENTTYPE_ENGINEER", AgentType::Role::Engineer, true);
		alien = addType("AGENTTYPE_ALIEN", AgentType::Role::Soldier, true);
		guard = addType("AGENTTYPE_GUARD", AgentType::Role::Soldier, true);
		civilian = addType("AGENTTYPE_CIVILIAN", AgentType::Role::Soldier, false);
		// These lists supply the agent types for guards and civilians asked for by number. The
		// civilians get a list for both kinds of building. The corporation has only the human one.
		corp->guard_types_human = {guard};
		civilians->guard_types_human = {civilian};
		civilians->guard_types_alien = {civilian};

		// A raid map of one 2 × 2 × 1 sector that holds a civilian block.
		TestSupport::SectorTilesFixture tiles;
		// The block runs from (0, 0, 0) to (2, 2, 1), which is the whole 2 × 2 × 1 chunk of the
		// raid map's only sector, so the map has room for the civilians that some tests count as
		// units.
		tiles.losBlocks = {{{0, 0, 0}, {2, 2, 1}, "Civilian", 1}};
		dir.write("maps/RAID/mapsector.xml", TestSupport::sectorTilesDocument(tiles));
		addMap("BATTLEMAP_RAID", "RAID");
		// The base map: one sector for the empty cells of a base without corridors.
		dir.write("maps/BASE/mapsector.xml", TestSupport::sectorTilesDocument({}));
		addMap("BATTLEMAP_37base", "BASE");

		corpBuilding = addBuilding("BUILDING_CORP", corp);
		baseBuilding = addBuilding("BUILDING_BASE", player);
		auto base = std::make_shared<Base>();
		base->building = baseBuilding;
		// With chunks of 2 × 2 × 1 tiles, the 8 × 8 grid gives a base battle of 16 × 16 × 1 tiles.
		// No cell is a corridor, so one kind of sector is enough for the map.
		base->corridors.assign(8, std::vector<bool>(8, false));
		state.player_bases["BASE_1"] = base;
		// The link runs both ways: the base names its building and the building names its base. A
		// later test moves only the first link away and so makes the search for the base fail.
		baseBuilding->base = StateRef<Base>(&state, UString{"BASE_1"});
	}

	// The object is stored in the state under its id and the caller gets a reference made from
	// that same id, so the two spellings must match. The other add helpers for types and buildings
	// work the same way.
	StateRef<Organisation> addOrg(const char *id)
	{
		auto org = std::make_shared<Organisation>();
		org->id = id;
		state.organisations[id] = org;
		return {&state, UString{id}};
	}
	StateRef<AgentType> addType(const char *id, AgentType::Role role, bool controlled)
	{
		auto type = std::make_shared<AgentType>();
		type->id = id;
		type->name = id;
		type->role = role;
		type->allowsDirectControl = controlled;
		type->inventory = true;
		// One appearance, one gender with chance 1 and one portrait at index 0 leave the agent
		// generator a single outcome. Raising the count without adding portraits would let it
		// choose an index that has none.
		type->appearance_count = 1;
		type->gender_chance = {{AgentType::Gender::Male, 1.0f}};
		type->portraits[AgentType::Gender::Male][0] = AgentPicture{};
		state.agent_types[id] = type;
		return {&state, UString{id}};
	}
	// A map that consists of one kind of sector. The size of the sector and of the battle are
	// counted in chunks, so 1 × 1 × 1 means 2 × 2 × 1 tiles.
	void addMap(const char *id, const char *tiles)
	{
		auto map = std::make_shared<BattleMap>();
		map->id = id;
		map->chunk_size = {2, 2, 1};
		map->max_battle_size = {1, 1, 1};
		auto sector = std::make_shared<BattleMapSector>();
		sector->size = {1, 1, 1};
		// A minimum of 1 makes the sector mandatory, which the test of a map that never arranges
		// depends on. The maximum of 64 equals the 8 × 8 cells of the base grid.
		sector->occurrence_min = 1;
		sector->occurrence_max = 64;
		sector->sectorTilesName = tiles;
		map->sectors["SEC_A"] = sector;
		state.battle_maps[id] = map;
	}
	StateRef<Building> addBuilding(const char *id, const StateRef<Organisation> &owner)
	{
		auto building = std::make_shared<Building>();
		building->owner = owner;
		// The player's base gets the raid map too. A base defence must therefore pick
		// BATTLEMAP_37base on its own, and the base defence test would notice if it took the
		// building's map.
		building->battle_map = StateRef<BattleMap>(&state, UString{"BATTLEMAP_RAID"});
		state.buildings[id] = building;
		return {&state, UString{id}};
	}
	// A new agent of the type for the organisation, standing in the building.
	StateRef<Agent> addAgent(const StateRef<AgentType> &type, const StateRef<Organisation> &owner,
	                         const StateRef<Building> &at = {})
	{
		auto agent = state.agent_generator.createAgent(state, owner, type);
		// The agent types here set no stats of their own, so health is given by hand, to the
		// current and the modified stats alike.
		agent->current_stats.health = agent->modified_stats.health = 50;
		// Without a building the agent belongs to no place: it takes part only if the test lists
		// it or puts it aboard a craft. Base defenders are found through the building.
		agent->currentBuilding = at;
		agent->homeBuilding = at;
		return agent;
	}
	// Counts agents in the list handed to beginBattle, which adds the agents it makes to that
	// list. unitsOf counts the units in the battle instead, so comparing both shows whether an
	// agent really became a unit.
	size_t countOwned(const std::list<StateRef<Agent>> &agents, const StateRef<Organisation> &org) const
	{
		return static_cast<size_t>(
		    std::count_if(agents.begin(), agents.end(), [&](const StateRef<Agent> &a) { return a->owner == org; }));
	}
	size_t unitsOf(const Battle &battle, const StateRef<Organisation> &org) const
	{
		return static_cast<size_t>(std::count_if(battle.units.begin(), battle.units.end(),
		                                         [&](const auto &entry) { return entry.second->owner == org; }));
	}
};

TEST(BattleScoreTest, LeadershipBonusTotalAndRating)
{
	BattleResultScore score;
	score.combatRating = 100;
	score.casualtyPenalty = -10;
	// The bonus behaves as a percentage of the gains, and each casualty point takes 3 off it: 100
	// × (100 - 30) / 100 = 70. The total is then 100 - 10 + 70 = 160.
	EXPECT_EQ(score.getLeadershipBonus(), 70);
	EXPECT_EQ(score.getTotal(), 160);
	EXPECT_EQ(score.getText(), "OK");
	// Friendly fire counts in the bonus only.
	BattleResultScore fire;
	fire.combatRating = 100;
	fire.friendlyFire = -50;
	// A friendly fire point takes 1 per cent: 100 × (100 - 50) / 100 = 50. The total is 100 + 50 =
	// 150; had the -50 been added as well, it would be 100.
	EXPECT_EQ(fire.getLeadershipBonus(), 50);
	EXPECT_EQ(fire.getTotal(), 150);
	// Division truncates toward zero: -7 × 97 / 100 is -6.
	BattleResultScore negative;
	negative.liveAlienCaptured = -7;
	negative.casualtyPenalty = -1;
	// The exact value is -6.79, so rounding down would give -7 instead.
	EXPECT_EQ(negative.getLeadershipBonus(), -6);

	// The pairs sit on both sides of each threshold. A threshold itself belongs to the lower
	// rating: 500 is still Good, 200 is OK, 0 is Poor and -200 is Very Poor.
	const std::vector<std::pair<int, std::string>> ratings = {
	    {501, "Very Good"}, {500, "Good"}, {201, "Good"}, {200, "OK"}, {1, "OK"},
	    {0, "Poor"},        {-199, "Poor"}, {-200, "Very Poor"}};
	for (const auto &[total, text] : ratings)
	{
		BattleResultScore s;
		// Captured equipment earns no leadership bonus, so the total is exactly the number set
		// here and each boundary can be hit directly.
		s.equipmentCaptured = total;
		EXPECT_EQ(s.getTotal(), total);
		EXPECT_EQ(s.getText(), text) << total;
	}
	// Counters near the int limits do not overflow.
	BattleResultScore huge;
	// The two counters alone add up to 4,000,000,000, past the int limit of 2,147,483,647. A sum
	// in plain int would overflow and could come out negative, which would rate as Very Poor.
	huge.combatRating = 2000000000;
	huge.liveAlienCaptured = 2000000000;
	EXPECT_EQ(huge.getText(), "Very Good");
}

TEST(BattleBeginTest, ASecondBattleIsRefusedAndTheFirstKept)
{
	LifeWorld w;
	std::list<StateRef<Agent>> agents{w.addAgent(w.soldier, w.player)};
	const std::map<StateRef<AgentType>, int> crew{{w.alien, 2}};
	// The crew and the two counts are passed as pointers. A null pointer leaves the number to the
	// game, while a pointer to 0 asks for none, which is why other tests pass the address of a
	// zero.
	Battle::beginBattle(w.state, false, w.aliens, agents, &crew, nullptr, nullptr, {}, w.corpBuilding);
	auto first = w.state.current_battle;
	ASSERT_TRUE(first);
	const auto unitCount = first->units.size();
	EXPECT_EQ(first->mission_type, Battle::MissionType::AlienExtermination);
	EXPECT_EQ(first->locationOwner, w.corp);

	LogCapture log;
	std::list<StateRef<Agent>> more{w.addAgent(w.soldier, w.player)};
	// Hotseat is true in this call and false in the first, so a refused call that still wrote to
	// the running battle would show in the check of first->hotseat.
	Battle::beginBattle(w.state, true, w.aliens, more, &crew, nullptr, nullptr, {}, w.corpBuilding);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Battle::beginBattle called while another battle is in progress!"));
	// The overload for a craft has to refuse as well. It is called with an empty vehicle
	// reference, so the guard must act before the craft is looked at.
	Battle::beginBattle(w.state, true, w.aliens, more, &crew, {}, {});
	EXPECT_EQ(w.state.current_battle, first);
	EXPECT_EQ(first->units.size(), unitCount);
	EXPECT_FALSE(first->hotseat);
	// A refused call must also leave the caller's list alone. If the aliens were made before the
	// guard, two more agents would be in it.
	EXPECT_EQ(more.size(), 1u);
}

TEST(BattleBeginTest, MissionTypeByBuildingOwnerAndOpponent)
{
	struct Case
	{
		const char *name;
		bool alienBuilding;
		bool alienOpponent;
		Battle::MissionType expected;
	};
	const std::vector<Case> cases = {
	    {"raid on humans", false, false, Battle::MissionType::RaidHumans},
	    {"alien extermination", false, true, Battle::MissionType::AlienExtermination},
	    {"raid on aliens", true, true, Battle::MissionType::RaidAliens},
	};
	for (const auto &c : cases)
	{
		// A fresh world for each case, since the battle of the previous case would otherwise block
		// the next one.
		LifeWorld w;
		if (c.alienBuilding)
			w.corpBuilding->owner = w.aliens;
		std::list<StateRef<Agent>> agents{w.addAgent(w.soldier, w.player)};
		const int none = 0;
		// Guards and civilians are fixed at zero, while the null crew leaves the aliens to the
		// building, which has none here. The battle is still made with the lone soldier.
		Battle::beginBattle(w.state, false, c.alienOpponent ? w.aliens : w.corp, agents, nullptr, &none, &none, {},
		                    w.corpBuilding);
		ASSERT_TRUE(w.state.current_battle) << c.name;
		EXPECT_EQ(w.state.current_battle->mission_type, c.expected) << c.name;
		EXPECT_EQ(w.state.current_battle->battle_map.id, "BATTLEMAP_RAID") << c.name;
		// The player turns hostile to the opponent.
		EXPECT_EQ(w.player->current_relations[c.alienOpponent ? w.aliens : w.corp], -100.0f) << c.name;
	}
}

TEST(BattleBeginTest, TheBuildingCrewBecomesTheAliensAndLeavesTheBuilding)
{
	LifeWorld w;
	// With no crew passed in, an extermination takes the aliens that are in the building now. They
	// are moved and not copied: the crew must be empty afterwards, or the same aliens could be met
	// again.
	w.corpBuilding->current_crew = {{w.alien, 3}};
	std::list<StateRef<Agent>> agents{w.addAgent(w.soldier, w.player)};
	const int none = 0;
	Battle::beginBattle(w.state, false, w.aliens, agents, nullptr, &none, &none, {}, w.corpBuilding);
	ASSERT_TRUE(w.state.current_battle);
	EXPECT_TRUE(w.corpBuilding->current_crew.empty());
	EXPECT_EQ(w.countOwned(agents, w.aliens), 3u);
	EXPECT_EQ(w.unitsOf(*w.state.current_battle, w.aliens), 3u);

	// A raid on aliens takes the preset crew and leaves it as it is.
	LifeWorld r;
	// The owner decides the source of the crew. In a building the aliens own, the preset crew is
	// used, and it must survive for later raids.
	r.corpBuilding->owner = r.aliens;
	r.corpBuilding->preset_crew = {{r.alien, 2}};
	std::list<StateRef<Agent>> raiders{r.addAgent(r.soldier, r.player)};
	Battle::beginBattle(r.state, false, r.aliens, raiders, nullptr, &none, &none, {}, r.corpBuilding);
	ASSERT_TRUE(r.state.current_battle);
	EXPECT_EQ(r.countOwned(raiders, r.aliens), 2u);
	// The map has one entry per agent type, so the size is 1 although the entry stands for two
	// aliens.
	EXPECT_EQ(r.corpBuilding->preset_crew.size(), 1u);
}

TEST(BattleBeginTest, HostilesMultiplierScalesAliensAndGuardsButNotCivilians)
{
	struct Case
	{
		const char *option;
		size_t aliens, guards;
		bool warned;
	};
	// With 1.5 the 5 aliens become 7.5 and are rounded to 8, where cutting off the fraction would
	// give 7. The 4 guards become exactly 6. The 3 civilians stay 3 in each case, even at 0.
	const std::vector<Case> cases = {
	    {"--Vantorel.Cheat.HostilesMultiplier=1", 5, 4, false},
	    {"--Vantorel.Cheat.HostilesMultiplier=0", 0, 0, false},
	    {"--Vantorel.Cheat.HostilesMultiplier=1.5", 8, 6, false},
	    // A negative multiplier would make negative counts: it counts as 0.
	    {"--Vantorel.Cheat.HostilesMultiplier=-2", 0, 0, true},
	};
	for (const auto &c : cases)
	{
		LifeWorld w({c.option});
		std::list<StateRef<Agent>> agents{w.addAgent(w.soldier, w.player)};
		const std::map<StateRef<AgentType>, int> crew{{w.alien, 5}};
		const int guards = 4, civilians = 3;
		// The capture starts after the option has been parsed, so the warning about a negative
		// multiplier has to come from beginBattle itself.
		LogCapture log;
		Battle::beginBattle(w.state, false, w.aliens, agents, &crew, &guards, &civilians, {}, w.corpBuilding);
		ASSERT_TRUE(w.state.current_battle) << c.option;
		const auto &battle = *w.state.current_battle;
		EXPECT_EQ(w.unitsOf(battle, w.aliens), c.aliens) << c.option;
		EXPECT_EQ(w.unitsOf(battle, w.corp), c.guards) << c.option;
		EXPECT_EQ(w.unitsOf(battle, w.civilians), 3u) << c.option;
		EXPECT_EQ(log.contains(LogLevel::Warning, "HostilesMultiplier"), c.warned) << c.option;
	}
}

TEST(BattleBeginTest, HostileCountsAreCappedAt36)
{
	LifeWorld w({"--Vantorel.Cheat.HostilesMultiplier=10"});
	std::list<StateRef<Agent>> agents{w.addAgent(w.soldier, w.player)};
	// Each type asks for 30 × 10 = 300 agents. The check counts by owner over the whole crew, so
	// the cap is for the aliens together and not for each type.
	const std::map<StateRef<AgentType>, int> crew{{w.alien, 30}, {w.guard, 30}};
	// Civilians are not multiplied, so 100 is what the cap has to cut down to 36.
	const int none = 0, civilians = 100;
	Battle::beginBattle(w.state, false, w.aliens, agents, &crew, &none, &civilians, {}, w.corpBuilding);
	ASSERT_TRUE(w.state.current_battle);
	EXPECT_EQ(w.countOwned(agents, w.aliens), 36u);
	EXPECT_EQ(w.countOwned(agents, w.civilians), 36u);
}

TEST(BattleBeginTest, CiviliansAreDeletedWhenTheMapHasNoPlaceForThem)
{
	LifeWorld w;
	// A hostile property owner keeps its civilians away.
	w.corp->current_relations[w.player] = -100.0f;
	std::list<StateRef<Agent>> agents{w.addAgent(w.soldier, w.player)};
	const int none = 0, civilians = 4;
	// Taken after the soldier was made, so an equal count at the end means that the four civilians
	// asked for are gone from the state and only the soldier remains.
	const auto agentsBefore = w.state.agents.size();
	Battle::beginBattle(w.state, false, w.aliens, agents, nullptr, &none, &civilians, {}, w.corpBuilding);
	ASSERT_TRUE(w.state.current_battle);
	EXPECT_EQ(w.unitsOf(*w.state.current_battle, w.civilians), 0u);
	EXPECT_EQ(w.countOwned(agents, w.civilians), 0u);
	EXPECT_EQ(w.state.agents.size(), agentsBefore);
	// The civilians are erased at once. An id left in this list would name an agent that no longer
	// exists.
	EXPECT_TRUE(w.state.agentsDeathNote.empty());
	const auto &participants = w.state.current_battle->participants;
	EXPECT_EQ(std::find(participants.begin(), participants.end(), w.civilians), participants.end());
}

TEST(BattleBeginTest, BaseDefenceTakes36DefendersCrewsFirst)
{
	LifeWorld w;
	// Two craft in the base with 5 crew each, 30 soldiers in the base, 4 engineers living there.
	std::set<UString> crew;
	// There are 10 crew, 30 soldiers and 4 engineers, 44 candidates for 36 places. The crews go
	// first, then 26 of the soldiers, so no place is left for an engineer.
	for (int v = 0; v < 2; v++)
	{
		auto vehicle = std::make_shared<Vehicle>();
		vehicle->owner = w.player;
		const UString id = format("VEHICLE_{0}", v + 1);
		w.state.vehicles[id] = vehicle;
		for (int i = 0; i < 5; i++)
		{
			// The crew is made without a building, so these agents can be found only through
			// currentAgents of a craft that stands in the base.
			auto agent = w.addAgent(w.soldier, w.player);
			vehicle->currentAgents.insert(agent);
			crew.insert(agent.id);
		}
		w.baseBuilding->currentVehicles.insert(StateRef<Vehicle>(&w.state, id));
	}
	for (int i = 0; i < 30; i++)
		w.addAgent(w.soldier, w.player, w.baseBuilding);
	std::set<UString> engineers;
	for (int i = 0; i < 4; i++)
		engineers.insert(w.addAgent(w.engineer, w.player, w.baseBuilding).id);

	// The list starts empty: in a base defence the game gathers the defenders itself, and the
	// checks below read them from this list.
	std::list<StateRef<Agent>> agents;
	const std::map<StateRef<AgentType>, int> attackers{{w.alien, 4}};
	Battle::beginBattle(w.state, false, w.aliens, agents, &attackers, nullptr, nullptr, {}, w.baseBuilding);
	ASSERT_TRUE(w.state.current_battle);
	const auto &battle = *w.state.current_battle;
	EXPECT_EQ(battle.mission_type, Battle::MissionType::BaseDefense);
	EXPECT_EQ(battle.battle_map.id, "BATTLEMAP_37base");
	EXPECT_EQ(battle.size, (Vec3<int>{16, 16, 1}));
	EXPECT_EQ(w.countOwned(agents, w.player), 36u);
	size_t crewTaken = 0, engineersTaken = 0;
	for (const auto &a : agents)
	{
		crewTaken += crew.count(a.id);
		engineersTaken += engineers.count(a.id);
	}
	EXPECT_EQ(crewTaken, 10u);
	EXPECT_EQ(engineersTaken, 0u);
	EXPECT_EQ(w.unitsOf(battle, w.player), 36u);
	EXPECT_EQ(w.unitsOf(battle, w.aliens), 4u);
	EXPECT_EQ(battle.locationOwner, w.player);
}

TEST(BattleBeginTest, BaseDefenceWithoutABaseMakesNoBattle)
{
	LifeWorld w;
	// The base stands elsewhere: the building holds no base layout.
	w.state.player_bases["BASE_1"]->building = w.corpBuilding;
	std::list<StateRef<Agent>> agents;
	const std::map<StateRef<AgentType>, int> attackers{{w.alien, 4}};
	const auto agentsBefore = w.state.agents.size();
	LogCapture log;
	Battle::beginBattle(w.state, false, w.aliens, agents, &attackers, nullptr, nullptr, {}, w.baseBuilding);
	EXPECT_FALSE(w.state.current_battle);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to find base in building"));
	// The aliens made for it are gone again.
	EXPECT_TRUE(agents.empty());
	EXPECT_EQ(w.state.agents.size(), agentsBefore);
}

// A map whose mandatory sector fits in no grid of any size: the raid is refused at once with an
// error naming the map (the briefing then tells the player), and the aliens made for it are gone.
TEST(BattleBeginTest, ARaidOnAMapThatNeverArrangesMakesNoBattleAndSaysWhy)
{
	LifeWorld w;
	// The sector now needs 2 × 2 chunks while the map allows 1 × 1, and its minimum occurrence of
	// 1 forbids leaving it out.
	w.state.battle_maps["BATTLEMAP_RAID"]->sectors["SEC_A"]->size = {2, 2, 1};
	std::list<StateRef<Agent>> agents{w.addAgent(w.soldier, w.player)};
	const std::map<StateRef<AgentType>, int> crew{{w.alien, 4}};
	const int none = 0;
	const auto agentsBefore = w.state.agents.size();
	LogCapture log;
	Battle::beginBattle(w.state, false, w.aliens, agents, &crew, &none, &none, {}, w.corpBuilding);
	EXPECT_FALSE(w.state.current_battle);
	EXPECT_TRUE(log.contains(LogLevel::Error,
	                         "Map BATTLEMAP_RAID: its sectors were arranged and filled at no size; the battle is not made"));
	// Only the agents made for the battle are removed. The soldier the player sent stays in the
	// list and in the state.
	EXPECT_EQ(agents.size(), 1u);
	EXPECT_EQ(w.state.agents.size(), agentsBefore);
}

TEST(BattleBeginTest, ACraftBattleIsAUfoRecoveryWithTheDownedCrew)
{
	LifeWorld w;
	auto type = std::make_shared<VehicleType>();
	// For a craft, both the map and the crew come from the vehicle type. The null crew argument
	// below makes the battle use crew_downed, here three aliens.
	type->battle_map = StateRef<BattleMap>(&w.state, UString{"BATTLEMAP_RAID"});
	type->crew_downed = {{w.alien, 3}};
	w.state.vehicle_types["VEHICLETYPE_UFO"] = type;
	auto ufo = std::make_shared<Vehicle>();
	ufo->type = StateRef<VehicleType>(&w.state, UString{"VEHICLETYPE_UFO"});
	ufo->owner = w.aliens;
	w.state.vehicles["VEHICLE_UFO"] = ufo;
	std::list<StateRef<Agent>> agents{w.addAgent(w.soldier, w.player)};
	Battle::beginBattle(w.state, true, w.aliens, agents, nullptr, {}, StateRef<Vehicle>(&w.state, UString{"VEHICLE_UFO"}));
	ASSERT_TRUE(w.state.current_battle);
	const auto &battle = *w.state.current_battle;
	EXPECT_EQ(battle.mission_type, Battle::MissionType::UfoRecovery);
	EXPECT_EQ(battle.mission_location_vehicle.id, "VEHICLE_UFO");
	EXPECT_EQ(battle.locationOwner, w.aliens);
	EXPECT_TRUE(battle.hotseat);
	EXPECT_FALSE(battle.buildingCanBeDisabled);
	EXPECT_EQ(w.unitsOf(battle, w.aliens), 3u);
	// The player comes first among the participants, although the place and the crew belong to the
	// aliens.
	EXPECT_EQ(battle.participants.front(), w.player);
}

TEST(BattleBeginTest, GuardiansAndSpawnLocationsOfEachPlacedSector)
{
	LifeWorld w;
	auto &map = *w.state.battle_maps["BATTLEMAP_RAID"];
	map.max_battle_size = {2, 1, 1};
	auto &sector = *map.sectors["SEC_A"];
	sector.spawnLocations[w.alien] = {{1, 0, 0}};
	sector.tiles = std::make_unique<BattleMapSectorTiles>();
	sector.tiles->guardianLocations[w.guard] = {{0, 1, 0}};
	// fillMap is called directly, so the grid is fixed by hand: the same sector twice along x.
	// With chunks 2 tiles wide, the second copy is shifted by 2, so (0, 1, 0) comes again at (2,
	// 1, 0) and (1, 0, 0) at (3, 0, 0).
	BattleMap::SectorGrid grid{map.sectors["SEC_A"], map.sectors["SEC_A"]};
	BattleMap::DoorCandidates doors;
	bool spawnCivilians = false;
	std::list<StateRef<Agent>> agents;
	auto battle = map.fillMap(doors, spawnCivilians, grid, {2, 1, 1}, w.state, w.corp, w.aliens, agents,
	                          Battle::MissionType::AlienExtermination, {}, {}, {});
	ASSERT_TRUE(battle);
	EXPECT_EQ(battle->spawnLocations[w.guard], (std::list<Vec3<int>>{{0, 1, 0}, {2, 1, 0}}));
	EXPECT_EQ(battle->spawnLocations[w.alien], (std::list<Vec3<int>>{{1, 0, 0}, {3, 0, 0}}));
	// Guardian locations create an agent each, two in this grid. Spawn locations only record
	// places: the alien type has two of them, yet no alien is made.
	ASSERT_EQ(agents.size(), 2u);
	for (const auto &a : agents)
	{
		// The guardians belong to the owner of the place and not to the opponent, and they are
		// marked to go when the battle is over.
		EXPECT_EQ(a->owner, w.corp);
		EXPECT_EQ(a->type, w.guard);
		EXPECT_TRUE(a->destroyAfterBattle);
	}
}

// The map's reinforcement interval in seconds becomes the battle's in ticks; one whose ticks
// leave the int range is held to it with an Error.
TEST(BattleBeginTest, TheReinforcementIntervalInTicksIsHeldToItsRange)
{
	struct Case
	{
		int seconds;
		int ticks;
		bool error;
	};
	// A second has 144 ticks, so 10 seconds are 1440. 14913080 × 144 = 2147483520 is the last
	// product that fits; one second more gives 2147483664, 17 above the int limit. The smallest
	// int is held at the lower end.
	for (const Case c : {Case{10, 1440, false}, Case{14913080, 2147483520, false},
	                     Case{14913081, INT32_MAX, true}, Case{INT32_MAX, INT32_MAX, true},
	                     Case{INT32_MIN, INT32_MIN, true}})
	{
		LifeWorld w;
		auto &map = *w.state.battle_maps["BATTLEMAP_RAID"];
		map.reinforcementsInterval = c.seconds;
		BattleMap::SectorGrid grid{map.sectors["SEC_A"], map.sectors["SEC_A"]};
		BattleMap::DoorCandidates doors;
		bool spawnCivilians = false;
		std::list<StateRef<Agent>> agents;
		LogCapture log;
		auto battle = map.fillMap(doors, spawnCivilians, grid, {2, 1, 1}, w.state, w.corp, w.aliens, agents,
		                          Battle::MissionType::AlienExtermination, {}, {}, {});
		ASSERT_TRUE(battle) << c.seconds;
		EXPECT_EQ(battle->reinforcementsInterval, c.ticks) << c.seconds;
		// The countdown starts at the full interval, so the first reinforcements are not due at
		// once. Both values must be held to the range alike.
		EXPECT_EQ(battle->ticksUntilNextReinforcement, c.ticks) << c.seconds;
		EXPECT_EQ(log.contains(LogLevel::Error, "reinforcements interval"), c.error) << c.seconds;
	}
}

struct SquadCase
{
	int units;
	// The sizes of the squads that have units, in the order of their numbers. An empty list means
	// that nobody was put into a squad.
	std::vector<int> squads;
};

// Sides of up to 18 units are put into squads of three first, then filled up to six; a larger
// side is left for the player to put into squads.
TEST(BattleSquadsTest, ThreesFirstThenSixes)
{
	// 7 units make two squads of three, and the one left over joins the first: {4, 3}. 10 make {4,
	// 3, 3}. One or two units still form a squad. 18 is the last size that is assigned, 19 the
	// first that is not.
	const std::vector<SquadCase> cases = {
	    {1, {1}},  {2, {2}},        {3, {3}},  {4, {4}},
	    {7, {4, 3}}, {10, {4, 3, 3}}, {18, {3, 3, 3, 3, 3, 3}},
	    {19, {}},  {40, {}},
	};
	for (const auto &c : cases)
	{
		LifeWorld w;
		auto battle = std::make_shared<Battle>();
		std::list<StateRef<Agent>> agents;
		for (int i = 0; i < c.units; i++)
			agents.push_back(w.addAgent(w.soldier, w.player));
		// A unit that is not directly controlled gets no squad.
		agents.push_back(w.addAgent(w.civilian, w.player));
		// The second argument says that civilians may not appear. The extra agent has the civilian
		// type but the player as its owner, so it keeps its unit: the owner counts, not the type.
		BattleMap::fillSquads(battle, false, w.state, agents);
		std::vector<int> sizes;
		for (int s = 0; s < BattleForces::squadCount; s++)
			if (int n = battle->forces[w.player].getSquadSize(s))
				sizes.push_back(n);
		EXPECT_EQ(sizes, c.squads) << c.units << " units";
		EXPECT_EQ(battle->units.size(), static_cast<size_t>(c.units) + 1);
		int unassigned = 0;
		for (const auto &[id, unit] : battle->units)
			unassigned += unit->squadNumber == -1 ? 1 : 0;
		// A squad number of -1 means no squad. The 1 is the unit without direct control; above 18,
		// all the others are added to it.
		EXPECT_EQ(unassigned, 1 + (c.units > 18 ? c.units : 0)) << c.units << " units";
	}
}

TEST(BattleSquadsTest, ParticipantsItemsAndCivilians)
{
	LifeWorld w;
	auto battle = std::make_shared<Battle>();
	auto item = std::make_shared<AEquipment>();
	auto alienAgent = w.addAgent(w.alien, w.aliens);
	alienAgent->equipment.push_back(item);
	auto civilian = w.addAgent(w.civilian, w.civilians);
	std::list<StateRef<Agent>> agents{alienAgent, civilian, w.addAgent(w.soldier, w.player)};
	BattleMap::fillSquads(battle, false, w.state, agents);
	// The player is last in the agent list but first here. The civilians do not take part, because
	// their only agent is dropped.
	EXPECT_EQ(battle->participants, (std::list<StateRef<Organisation>>{w.player, w.aliens}));
	// The item started without an owner and takes that of the agent carrying it.
	EXPECT_EQ(item->ownerOrganisation, w.aliens);
	EXPECT_EQ(battle->units.size(), 2u);
	// The civilian is erased from the state and from the list together, so the list keeps no
	// reference to an agent that is gone.
	EXPECT_FALSE(w.state.agents.count(civilian.id));
	EXPECT_EQ(agents.size(), 2u);
	EXPECT_EQ(battle->forces.size(), 2u);
}

TEST(BattleAddUnitTest, AUnitOffTheMapForTheAgent)
{
	LifeWorld w;
	Battle battle;
	auto agent = w.addAgent(w.soldier, w.player);
	// addUnit only creates and registers the unit. It gets a position outside the map and no tile
	// object, so it must be placed before it can appear in the battle.
	auto unit = battle.addUnit(w.state, agent);
	ASSERT_TRUE(unit);
	EXPECT_EQ(unit->id.substr(0, 11), "BATTLEUNIT_");
	EXPECT_EQ(battle.units.at(unit->id), unit);
	EXPECT_EQ(unit->owner, w.player);
	EXPECT_EQ(unit->agent, agent);
	EXPECT_EQ(unit->squadNumber, -1);
	EXPECT_EQ(unit->position, (Vec3<float>{-1.0f, -1.0f, -1.0f}));
	EXPECT_FALSE(unit->tileObject);
	// The battle is not current (it is still being made): the agent's reference holds the unit.
	ASSERT_FALSE(w.state.current_battle);
	LogCapture log;
	// A unit is normally looked up by id in the current battle, and there is none yet. A lookup
	// would log an error, hence the count of zero below.
	EXPECT_EQ(agent->unit.getSp(), unit);
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
	// A second unit for the same agent, or one for no agent, is refused.
	EXPECT_FALSE(battle.addUnit(w.state, agent));
	EXPECT_FALSE(battle.addUnit(w.state, {}));
	EXPECT_EQ(battle.units.size(), 1u);
	auto other = battle.addUnit(w.state, w.addAgent(w.soldier, w.player));
	ASSERT_TRUE(other);
	EXPECT_NE(other->id, unit->id);
}

TEST(BattleEnterTest, NoBattleIsAnError)
{
	LifeWorld w;
	LogCapture log;
	Battle::enterBattle(w.state);
	Battle::abortMission(w.state);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Battle::enterBattle called with no battle!"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Battle::abortMission called with no battle!"));
	EXPECT_FALSE(w.state.current_battle);
}

TEST(BattleEnterTest, HotseatStaysOnlyInTurns)
{
	for (const auto mode : {Battle::Mode::RealTime, Battle::Mode::TurnBased})
	{
		LifeWorld w;
		auto battle = std::make_shared<Battle>();
		battle->size = {4, 4, 2};
		battle->hotseat = true;
		battle->mode = mode;
		w.state.current_battle = battle;
		Battle::enterBattle(w.state);
		// In real time the flag is cleared on entering, even if the battle was begun as hotseat.
		EXPECT_EQ(battle->hotseat, mode == Battle::Mode::TurnBased);
		EXPECT_TRUE(battle->battleViewGroupMove);
	}
}

TEST(BattleEnterTest, WithoutPlayerUnitsTheViewOpensOnTheMapCentre)
{
	LifeWorld w;
	auto battle = std::make_shared<Battle>();
	battle->size = {61, 40, 9};
	w.state.current_battle = battle;
	LogCapture log;
	Battle::enterBattle(w.state);
	EXPECT_TRUE(log.contains(LogLevel::Error, "WTF, no player units found?"));
	// The centre is found by integer division of the size: 61 / 2 = 30, 40 / 2 = 20 and 9 / 2 = 4.
	// The level counts from 1, so height 4 is shown as level 5.
	EXPECT_EQ(battle->battleViewScreenCenter, (Vec3<float>{30.0f, 20.0f, 4.0f}));
	EXPECT_EQ(battle->battleViewZLevel, 5);
}

TEST(BattleEnterTest, TheViewOpensOnThePlayersFirstSquadUnit)
{
	LifeWorld w;
	auto battle = std::make_shared<Battle>();
	battle->size = {10, 10, 4};
	w.state.current_battle = battle;
	auto enemy = battle->addUnit(w.state, w.addAgent(w.alien, w.aliens));
	enemy->position = {1.5f, 1.5f, 0.0f};
	// The enemy has the lowest squad number and was added first, yet it must be passed over, as
	// only the player's squads count.
	enemy->assignToSquad(*battle, 0);
	auto lone = battle->addUnit(w.state, w.addAgent(w.soldier, w.player));
	// This unit was added before the leader but has no squad, so choosing simply the first unit of
	// the player would open the view in the wrong place.
	lone->position = {2.5f, 2.5f, 0.0f};
	auto leader = battle->addUnit(w.state, w.addAgent(w.soldier, w.player));
	leader->position = {3.5f, 4.5f, 1.25f};
	leader->assignToSquad(*battle, 2);
	LogCapture log;
	Battle::enterBattle(w.state);
	EXPECT_FALSE(log.contains(LogLevel::Error, "WTF, no player units found?"));
	EXPECT_EQ(battle->battleViewScreenCenter, (Vec3<float>{3.5f, 4.5f, 1.25f}));
	EXPECT_EQ(battle->battleViewZLevel, 2);

	// The level is 1-based: a unit on the ground (z 0) or on a level's floor is shown on that
	// level (the ground used to give level 0, which draws nothing).
	struct Case
	{
		float z;
		int level;
	};
	// The level is the whole part of z plus 1, held to the 4 levels of the map: 3.75 gives 4, and
	// 9.0 would give 10 but stays at 4. Rounding up instead would fail at 0.0 and 1.0.
	for (const Case c : {Case{0.0f, 1}, Case{0.5f, 1}, Case{1.0f, 2}, Case{3.75f, 4}, Case{9.0f, 4}})
	{
		leader->position.z = c.z;
		Battle::enterBattle(w.state);
		EXPECT_EQ(battle->battleViewZLevel, c.level) << c.z;
	}
}

TEST(BattleEnterTest, ClockAndCitySelectionsAreKeptForTheReturn)
{
	LifeWorld w;
	auto city = std::make_shared<City>();
	w.state.cities["CITYMAP_HUMAN"] = city;
	auto agent = w.addAgent(w.soldier, w.player);
	city->cityViewSelectedSoldiers = {agent};
	city->cityViewSelectedOthers = {agent};
	w.state.gameTime = GameClock(123456);
	w.state.current_battle = std::make_shared<Battle>();
	// Entering copies the clock to gameTimeBeforeBattle and empties both selection lists of the
	// city, so neither still names the agent during the battle.
	Battle::enterBattle(w.state);
	EXPECT_TRUE(city->cityViewSelectedSoldiers.empty());
	EXPECT_TRUE(city->cityViewSelectedOthers.empty());
	EXPECT_EQ(w.state.gameTimeBeforeBattle.getTicks(), 123456u);
}

TEST(BattleEnterTest, TheDefenderSeesItsWholeBase)
{
	for (const auto type : {Battle::MissionType::BaseDefense, Battle::MissionType::RaidHumans})
	{
		LifeWorld w;
		auto battle = std::make_shared<Battle>();
		battle->size = {4, 4, 2};
		battle->mission_type = type;
		battle->locationOwner = w.player;
		battle->participants = {w.player, w.aliens};
		battle->losBlocks = {std::make_shared<BattleMapSector::LineOfSightBlock>(),
		                     std::make_shared<BattleMapSector::LineOfSightBlock>()};
		// This sizes the visibility lists from the map size, the blocks and the participants, so
		// all three must be set first: 4 × 4 × 2 gives 32 tiles and there are two blocks, for each
		// side.
		BattleMap::initVisibility(battle);
		w.state.current_battle = battle;
		Battle::enterBattle(w.state);
		const auto &tiles = battle->visibleTiles[w.player];
		const auto &blocks = battle->visibleBlocks[w.player];
		ASSERT_EQ(tiles.size(), 32u);
		ASSERT_EQ(blocks.size(), 2u);
		// The player owns the place in both cases. Only the mission type differs, so ownership
		// alone must not reveal the map.
		const bool all = type == Battle::MissionType::BaseDefense;
		EXPECT_EQ(std::count(tiles.begin(), tiles.end(), true), all ? 32 : 0);
		EXPECT_EQ(std::count(blocks.begin(), blocks.end(), true), all ? 2 : 0);
		// The attacker sees nothing yet.
		const auto &theirs = battle->visibleTiles[w.aliens];
		EXPECT_EQ(std::count(theirs.begin(), theirs.end(), true), 0);
	}
}

TEST(BattleEnterTest, AutoReloadPreparesThePlayersHandWeapons)
{
	for (const bool on : {true, false})
	{
		LifeWorld w({on ? "--Vantorel.NewFeature.AutoReload=1" : "--Vantorel.NewFeature.AutoReload=0"});
		auto battle = std::make_shared<Battle>();
		battle->size = {4, 4, 2};
		w.state.current_battle = battle;
		auto ammoType = std::make_shared<AEquipmentType>();
		ammoType->type = AEquipmentType::Type::Ammo;
		w.state.agent_equipment["AEQUIPMENTTYPE_CLIP"] = ammoType;
		auto gunType = std::make_shared<AEquipmentType>();
		gunType->type = AEquipmentType::Type::Weapon;
		w.state.agent_equipment["AEQUIPMENTTYPE_PISTOL"] = gunType;
		// The soldier's layout has its right hand at (0, 0).
		auto layout = std::make_shared<AgentEquipmentLayout>();
		EquipmentLayoutCell hand;
		hand.type = EquipmentSlotType::RightHand;
		hand.bounds = {0, 0, 2, 3};
		layout->slots = {hand};
		w.state.agent_equipment_layouts["AGENTEQUIPMENTLAYOUT_SOLDIER"] = layout;
		// The layout has to be in place before the agent gets its weapon, since it is what gives
		// the soldier a right hand slot.
		w.soldier->equipment_layout =
		    StateRef<AgentEquipmentLayout>(&w.state, UString{"AGENTEQUIPMENTLAYOUT_SOLDIER"});
		auto agent = w.addAgent(w.soldier, w.player);
		auto gun = std::make_shared<AEquipment>();
		gun->type = StateRef<AEquipmentType>(&w.state, UString{"AEQUIPMENTTYPE_PISTOL"});
		gun->payloadType = StateRef<AEquipmentType>(&w.state, UString{"AEQUIPMENTTYPE_CLIP"});
		gun->equippedSlotType = EquipmentSlotType::RightHand;
		agent->equipment.push_back(gun);
		// The weapon is set both in the equipment list and as the right hand item, because nothing
		// here goes through the normal way of equipping an agent.
		agent->rightHandItem = gun;
		battle->addUnit(w.state, agent);
		Battle::enterBattle(w.state);
		// The payload type is recorded as the ammunition to reload with. With the option off the
		// reference keeps its empty id.
		EXPECT_EQ(gun->lastLoadedAmmoType.id, on ? UString{"AEQUIPMENTTYPE_CLIP"} : UString{}) << on;
	}
}

TEST(BattleAbortTest, ThePlayersUnitsRetreat)
{
	LifeWorld w;
	auto battle = std::make_shared<Battle>();
	battle->size = {4, 4, 1};
	w.state.current_battle = battle;
	auto ours = battle->addUnit(w.state, w.addAgent(w.soldier, w.player));
	auto theirs = battle->addUnit(w.state, w.addAgent(w.alien, w.aliens));
	// Without an exit every unit of the side would be stranded (and die) rather than retreat.
	battle->exits = {{0, 0, 0}};
	Battle::abortMission(w.state);
	EXPECT_TRUE(ours->retreated);
	EXPECT_FALSE(theirs->retreated);
}

TEST(BattleResourcesTest, UnitPacksLoadOncePerBattleAndAreLetGo)
{
	LifeWorld w;
	w.dir.write("imagepacks/body/imagepack.xml",
	            "<?xml version=\"1.0\"?><imagepack><image_offset><x>2</x><y>-3</y></image_offset></imagepack>");
	w.dir.write("animationpacks/walker/animationpack.xml", "<?xml version=\"1.0\"?><animationpack/>");
	auto &type = *w.state.agent_types["AGENTTYPE_SOLDIER"];
	// The directory name is the part of the id after the prefix, so the second id asks for "..x".
	// It must be refused without stopping the first pack from loading.
	type.image_packs = {{{BodyPart::Body, StateRef<BattleUnitImagePack>(&w.state, UString{"BATTLEUNITIMAGEPACK_body"})},
	                     {BodyPart::Legs, StateRef<BattleUnitImagePack>(&w.state, UString{"BATTLEUNITIMAGEPACK_..x"})}}};
	type.animation_packs = {StateRef<BattleUnitAnimationPack>(&w.state, UString{"BATTLEUNITIANIMATIONPACK_walker"})};
	Battle battle;
	battle.battle_map = StateRef<BattleMap>(&w.state, UString{"BATTLEMAP_RAID"});
	battle.addUnit(w.state, w.addAgent(w.soldier, w.player));
	// Two units of one type ask for the same packs, and the state must still hold a single copy of
	// each.
	battle.addUnit(w.state, w.addAgent(w.soldier, w.player));
	LogCapture log;
	battle.loadResources(w.state);
	ASSERT_EQ(w.state.battle_unit_image_packs.size(), 1u);
	EXPECT_EQ(w.state.battle_unit_image_packs.at("BATTLEUNITIMAGEPACK_body")->image_offset, (Vec2<float>{2, -3}));
	EXPECT_EQ(w.state.battle_unit_animation_packs.size(), 1u);
	// A pack name that climbs out of its directory is refused.
	EXPECT_TRUE(log.contains(LogLevel::Error, "leaves the imagepacks directory"));
	// Once per battle: a second load reads nothing again.
	std::filesystem::remove_all(w.dir / "imagepacks");
	LogCapture again;
	battle.loadResources(w.state);
	EXPECT_FALSE(again.contains(LogLevel::Error, "Failed to load"));
	EXPECT_EQ(w.state.battle_unit_image_packs.size(), 1u);
	// Unloading empties the lists in the state, including the map part types, so no later code may
	// rely on references to them.
	battle.unloadResources(w.state);
	EXPECT_TRUE(w.state.battle_unit_image_packs.empty());
	EXPECT_TRUE(w.state.battle_unit_animation_packs.empty());
	EXPECT_TRUE(w.state.battle_map_part_types.empty());
}

TEST(BattleTeardownTest, TheMapHoldsNothingOfAReleasedBattle)
{
	// Map parts and items hold their tile objects and the objects hold them back: a battle that
	// goes must take them off its map, or they outlive it.
	GameState state;
	auto type = std::make_shared<BattleMapPartType>();
	type->type = BattleMapPartType::Type::Feature;
	state.battle_map_part_types["BATTLEMAPPART_CRATE"] = type;
	auto itemType = std::make_shared<AEquipmentType>();
	itemType->type = AEquipmentType::Type::Ammo;
	state.agent_equipment["AEQUIPMENTTYPE_CLIP"] = itemType;
	// Weak pointers watch the objects without keeping them alive. A shared pointer held here would
	// make the checks at the end fail by itself.
	std::weak_ptr<BattleMapPart> part;
	std::weak_ptr<TileObject> partObject, itemObject;
	std::weak_ptr<BattleItem> item;
	{
		auto battle = std::make_shared<Battle>();
		battle->size = {6, 6, 2};
		battle->map = std::make_unique<TileMap>(battle->size, battleVelocityScale(), battleVoxelMapSize(),
		                                        battleLayerMap());
		auto crate = std::make_shared<BattleMapPart>();
		crate->type = StateRef<BattleMapPartType>(&state, UString{"BATTLEMAPPART_CRATE"});
		crate->position = {2.5f, 2.5f, 0.0f};
		battle->map_parts.push_back(crate);
		// Adding the part to the map gives it its tile object, which is why the object can only be
		// noted afterwards.
		battle->map->addObjectToMap(crate);
		part = crate;
		partObject = crate->tileObject;
		auto equipment = std::make_shared<AEquipment>();
		equipment->type = StateRef<AEquipmentType>(&state, UString{"AEQUIPMENTTYPE_CLIP"});
		auto lying = battle->addItem(equipment, {3.5f, 3.5f, 0.0f});
		ASSERT_TRUE(lying);
		item = lying;
		itemObject = lying->tileObject;
		// An empty weak pointer also counts as expired. Without these checks, the test would pass
		// even if no tile object had ever been made.
		ASSERT_FALSE(partObject.expired());
		ASSERT_FALSE(itemObject.expired());
	}
	// The scope held the only shared pointer to the battle, which was never made the current one,
	// so the battle has been destroyed here. The types live on in the state and do not keep the
	// part or the item.
	EXPECT_TRUE(part.expired());
	EXPECT_TRUE(partObject.expired());
	EXPECT_TRUE(item.expired());
	EXPECT_TRUE(itemObject.expired());
}

} // namespace
} // namespace Vantorel
