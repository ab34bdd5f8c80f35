// Each kind of map the skirmish lists (a building of the human city, a building the aliens hold,
// an alien craft, the player's base with rooms added), begun as the skirmish begins it as the
// first and as the second battle of a campaign's run, and played to its end; a campaign's battle
// followed by a skirmish; the base defended in the campaign and then in a skirmish. Each battle
// loads its own map's tilesets and places every part of it, and nothing logs an Error.
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunittilehelper.h"
#include "game/state/battle/battleunit_viewsupport.h"
#include "game/state/city/facility.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include "skirmish_campaign.h"
#include <set>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;
using TestSupport::SkirmishCampaignTest;

enum class MapKind
{
	HumanBuilding,
	AlienBuilding,
	AlienCraft,
	Base,
};

const char *kindName(MapKind kind)
{
	switch (kind)
	{
		case MapKind::HumanBuilding:
			return "human building";
		case MapKind::AlienBuilding:
			return "alien building";
		case MapKind::AlienCraft:
			return "alien craft";
		case MapKind::Base:
			return "base";
	}
	return "?";
}

// Ticks a battle is played before the player's side kills the rest, and the most it may then
// take to see its end.
constexpr int ticksBeforeTheKill = 30;
constexpr int ticksToTheEnd = 600;
// Base battles played to see where their aliens stand.
constexpr int battlesOfTheBase = 6;

class SkirmishBattles : public SkirmishCampaignTest
{
  protected:
	// The listed buildings (city and list order, as the location list shows them) of the player's
	// enemies or of nobody's side, alien-held or not: every one, whatever map it names or none.
	std::vector<StateRef<Building>> listedBuildings(bool alien)
	{
		std::vector<StateRef<Building>> listed;
		for (const auto &[id, city] : state->cities)
			for (const auto &ref : city->buildings)
				if (ref && !ref->base && ref->owner != state->getPlayer() &&
				    (ref->owner.id == state->getAliens().id) == alien)
					listed.push_back(ref);
		return listed;
	}

	// The first listed building of the kind that names a battle map.
	StateRef<Building> listedBuilding(bool alien)
	{
		for (const auto &building : listedBuildings(alien))
			if (!building->battle_map.id.empty())
				return building;
		return {};
	}

	// The listed craft types (by id, as the location list shows them): the first of each map.
	std::vector<StateRef<VehicleType>> listedCraftTypes()
	{
		std::vector<StateRef<VehicleType>> listed;
		std::set<UString> maps;
		for (const auto &[id, type] : state->vehicle_types)
			if (type && !type->battle_map.id.empty() && maps.insert(type->battle_map.id).second)
				listed.emplace_back(state.get(), id);
		return listed;
	}

	// The first craft type (by id) with a battle map and a downed crew.
	StateRef<VehicleType> ufoType()
	{
		for (const auto &[id, type] : state->vehicle_types)
			if (type && state->battle_maps.count(type->battle_map.id) && !type->crew_downed.empty())
				return {state.get(), id};
		return {};
	}

	// The aliens the force dialog hands on for a base or a human building: the craft's crew.
	std::map<StateRef<AgentType>, int> customAliens()
	{
		const auto type = ufoType();
		return type ? type->crew_downed : std::map<StateRef<AgentType>, int>{};
	}

	// Every facility type of the data that fits somewhere, built finished in the starting base.
	int addRooms()
	{
		auto base = firstBase();
		int added = 0;
		for (const auto &[id, type] : state->facility_types)
		{
			if (!type || type->fixed)
				continue;
			const StateRef<FacilityType> ref(state.get(), id);
			bool placed = false;
			for (int y = 0; y < 8 && !placed; y++)
				for (int x = 0; x < 8 && !placed; x++)
					if (base->canBuildFacility(ref, {x, y}, true) == Base::BuildError::NoError)
					{
						base->buildFacility(*state, ref, {x, y}, true);
						if (auto facility = base->getFacilitiesAt({x, y}))
							facility->buildTime = 0;
						placed = true;
					}
			added += placed ? 1 : 0;
		}
		return added;
	}

	// The skirmish of the kind built from the starting base and its battle begun, as the set-up
	// screen's battle task begins it (on this thread), in the building or at the craft type given
	// (else the first listed one of the kind).
	bool beginSkirmish(MapKind kind, StateRef<Building> site = {}, StateRef<VehicleType> craft = {})
	{
		SkirmishSettings settings;
		settings.humans = 4;
		settings.hybrids = 1;
		settings.androids = 1;
		const bool customised = kind == MapKind::Base || kind == MapKind::HumanBuilding;
		const int score = settings.alienScoreThousands * 1000;
		std::optional<int> staff;
		if (kind == MapKind::Base)
			staff = 2;
		SkirmishRecord record;
		if (!buildSkirmish(*state, settings, {}, staff, record))
			return false;
		const StateRef<Base> playerBase(state.get(), UString("BASE_SKIRMISH"));
		const auto aliens = customAliens();
		const auto *chosen = customised ? &aliens : nullptr;
		const int none = 0;
		switch (kind)
		{
			case MapKind::HumanBuilding:
			case MapKind::AlienBuilding:
			{
				const auto building = site ? site : listedBuilding(kind == MapKind::AlienBuilding);
				EXPECT_TRUE(building) << "the list has a " << kindName(kind);
				if (!building)
					return false;
				beginSkirmishInBuilding(*state, false, building, playerBase, false, chosen,
				                        customised ? &none : nullptr, customised ? &none : nullptr, score);
				break;
			}
			case MapKind::AlienCraft:
			{
				const auto type = craft ? craft : ufoType();
				EXPECT_TRUE(type) << "the list has an alien craft";
				if (!type)
					return false;
				beginSkirmishAtUfo(*state, false, type, playerBase, nullptr, score);
				break;
			}
			case MapKind::Base:
				beginSkirmishInBuilding(*state, false, playerBase->building, playerBase, false, chosen, nullptr,
				                        nullptr, score);
				break;
		}
		EXPECT_TRUE(state->current_battle) << "no skirmish battle on the " << kindName(kind);
		return state->current_battle && state->current_battle->skirmish;
	}

	// The aliens of the battle entered that stand on the map, by agent type id.
	std::map<UString, int> placedAliens() const
	{
		std::map<UString, int> placed;
		for (const auto &[id, unit] : state->current_battle->units)
			if (unit && unit->owner == state->getAliens() && unit->tileObject && unit->agent && unit->agent->type &&
			    unit->position != Vec3<float>{-1.0f, -1.0f, -1.0f})
				placed[unit->agent->type.id]++;
		return placed;
	}

	// The begun battle checked, entered (every alien standing on the map: at least one, and the
	// crew given when there is one), played for a while, won by killing every unit of the sides
	// hostile to the player, ended, finished and left.
	void playToItsEnd(const std::string &what, const std::map<StateRef<AgentType>, int> *crew = nullptr)
	{
		auto battle = state->current_battle;
		ASSERT_TRUE(battle) << what;
		ASSERT_TRUE(battle->battle_map) << what;
		EXPECT_EQ(state->loaded_tilesets, battle->battle_map->tilesets) << what << ": the map's own tilesets";
		ASSERT_FALSE(battle->map_parts.empty()) << what;
		for (const auto &part : battle->map_parts)
		{
			ASSERT_TRUE(part && part->type) << what << ": a part of no type";
			EXPECT_TRUE(state->battle_map_part_types.count(part->type.id)) << what << ": " << part->type.id;
		}
		battle->setMode(Battle::Mode::RealTime);
		Battle::enterBattle(*state);
		size_t placed = 0;
		for (const auto &[id, unit] : battle->units)
			placed += unit->owner == state->getPlayer() && !unit->retreated ? 1 : 0;
		EXPECT_GT(placed, 0u) << what << ": the player's units stand on the map";
		const auto aliens = placedAliens();
		EXPECT_FALSE(aliens.empty()) << what << ": no alien stands on the map";
		if (crew)
		{
			std::map<UString, int> expected;
			for (const auto &[type, count] : *crew)
				if (count > 0)
					expected[type.id] = count;
			EXPECT_EQ(aliens, expected) << what << ": the aliens on the map are the craft's crew";
		}
		for (int t = 0; t < ticksBeforeTheKill && battle->missionEndTimer == 0; t++)
			state->update(1);
		const auto player = state->getPlayer();
		for (const auto &[id, unit] : battle->units)
			if (unit && unit->owner && unit->owner != player && unit->owner != state->getCivilian() &&
			    unit->owner->isRelatedTo(player) == Organisation::Relation::Hostile && !unit->isDead())
				unit->die(*state);
		for (int t = 0; t < ticksToTheEnd && battle->missionEndTimer == 0; t++)
			state->update(1);
		EXPECT_GT(battle->missionEndTimer, 0u) << what << ": no end";
		EXPECT_TRUE(battle->playerWon) << what;
		Battle::finishBattle(*state);
		Battle::exitBattle(*state);
		EXPECT_FALSE(state->current_battle) << what;
		EXPECT_TRUE(state->battle_map_part_types.empty()) << what << ": the tilesets outlive the battle";
		expectNoError(what);
	}

	void expectNoError(const std::string &what)
	{
		for (const auto &record : ScreenHarness::log().records())
			if (record.level == LogLevel::Error)
				ADD_FAILURE() << what << ": " << record.text;
		ScreenHarness::log().clear();
	}

	// The battle begun entered in turns: every alien in it can be shot at across the room, some
	// soldier having a walk to a bare tile of its row or its column (its own level, up to four
	// tiles away) from which it has a line of fire.
	void expectEveryAlienCanBeShotAt()
	{
		auto battle = state->current_battle;
		ASSERT_TRUE(battle);
		battle->setMode(Battle::Mode::TurnBased);
		Battle::enterBattle(*state);
		const auto player = state->getPlayer();
		std::vector<sp<BattleUnit>> soldiers, aliens;
		for (const auto &[id, unit] : battle->units)
		{
			if (!unit || unit->isDead() || !unit->owner || !unit->tileObject)
				continue;
			if (unit->owner == player && !unit->isLarge())
				soldiers.push_back(unit);
			else if (unit->owner != player && unit->owner->isRelatedTo(player) == Organisation::Relation::Hostile)
				aliens.push_back(unit);
		}
		ASSERT_FALSE(soldiers.empty()) << "soldiers in the base";
		ASSERT_FALSE(aliens.empty()) << "aliens in the base";
		auto &map = *battle->map;
		// Nothing but the floor on the tile.
		const auto bare = [&](Vec3<int> t) {
			bool floor = false;
			for (const auto &object : map.getTile(t)->ownedObjects)
			{
				if (!object || object->getType() == TileObject::Type::Unit || object->getType() == TileObject::Type::Shadow)
					continue;
				if (object->getType() != TileObject::Type::Ground)
					return false;
				floor = true;
			}
			return floor;
		};
		for (const auto &alien : aliens)
		{
			const auto at = alien->tilePosition();
			bool reached = false;
			for (const auto &soldier : soldiers)
			{
				const auto from = soldier->tilePosition();
				const auto standing = soldier->position;
				const BattleUnitTileHelper walker(map, *soldier);
				for (int dy = -4; dy <= 4 && !reached; dy++)
					for (int dx = -4; dx <= 4 && !reached; dx++)
					{
						const Vec3<int> t{at.x + dx, at.y + dy, at.z};
						if ((dx != 0) == (dy != 0) || t.x < 0 || t.y < 0 || t.x >= map.size.x || t.y >= map.size.y ||
						    !bare(t))
							continue;
						if (t != from)
						{
							const auto path = map.findShortestPathToTile(from, t, 20000, walker);
							if (path.empty() || path.back() != t)
								continue;
						}
						soldier->setPosition(*state, {t.x + 0.5f, t.y + 0.5f, static_cast<float>(t.z)}, false);
						reached = hasLineOfFireTo(*soldier, *alien);
						soldier->setPosition(*state, standing, false);
					}
				if (reached)
					break;
			}
			EXPECT_TRUE(reached) << alien->id << " at " << at.x << " " << at.y << " " << at.z
			                     << ": no soldier walks to a tile near it with a line of fire";
		}
	}

	// The kind as the first battle of this run, then the other kind as the second.
	void firstThenSecond(MapKind first, MapKind second)
	{
		if (first == MapKind::Base || second == MapKind::Base)
			EXPECT_GT(addRooms(), 0) << "rooms for the base";
		ScreenHarness::log().clear();
		ASSERT_TRUE(beginSkirmish(first)) << kindName(first);
		playToItsEnd(std::string("first: ") + kindName(first));
		ASSERT_TRUE(beginSkirmish(second)) << kindName(second);
		playToItsEnd(std::string("second: ") + kindName(second));
	}
};

TEST_F(SkirmishBattles, AHumanBuildingFirstThenAnAlienCraft)
{
	firstThenSecond(MapKind::HumanBuilding, MapKind::AlienCraft);
}

TEST_F(SkirmishBattles, AnAlienCraftFirstThenTheBase)
{
	firstThenSecond(MapKind::AlienCraft, MapKind::Base);
}

TEST_F(SkirmishBattles, TheBaseFirstThenAnAlienBuilding)
{
	firstThenSecond(MapKind::Base, MapKind::AlienBuilding);
}

TEST_F(SkirmishBattles, AnAlienBuildingFirstThenAHumanBuilding)
{
	firstThenSecond(MapKind::AlienBuilding, MapKind::HumanBuilding);
}

// Every location the list offers, of each kind (every building of the player's enemies or of
// nobody's side, the craft types at the first row of each map), played one after another in one
// run: each starts with aliens on the map (at a craft, its type's downed crew, every one of them
// placed), fills and ends with no Error.
TEST_F(SkirmishBattles, EveryListedLocationOfEachKindIsPlayedWithNoError)
{
	EXPECT_GT(addRooms(), 0) << "rooms for the base";
	ScreenHarness::log().clear();
	size_t played = 0;
	// False when a battle is left behind (the next could not begin).
	const auto play = [&](MapKind kind, StateRef<Building> building, StateRef<VehicleType> craft,
	                      const std::string &what) {
		if (beginSkirmish(kind, building, craft))
		{
			playToItsEnd(what, craft ? &craft->crew_downed : nullptr);
			played++;
		}
		else
			ADD_FAILURE() << what << ": no skirmish";
		expectNoError(what);
		return !state->current_battle;
	};
	ASSERT_TRUE(play(MapKind::Base, {}, {}, "the base"));
	for (const bool alien : {false, true})
	{
		const MapKind kind = alien ? MapKind::AlienBuilding : MapKind::HumanBuilding;
		for (const auto &building : listedBuildings(alien))
			ASSERT_TRUE(play(kind, building, {},
			                 std::string(kindName(kind)) + " " + building.id + " on \"" + building->battle_map.id + "\""));
	}
	for (const auto &type : listedCraftTypes())
		ASSERT_TRUE(play(MapKind::AlienCraft, {}, type,
		                 std::string(kindName(MapKind::AlienCraft)) + " " + type.id + " on " + type->battle_map.id));
	EXPECT_GT(played, 4u) << "the maps the list offers";
}

// The campaign's own battle first: the skirmish after it is on another map.
TEST_F(SkirmishBattles, ACampaignRaidThenASkirmishAtAnAlienCraft)
{
	auto building = listedBuilding(false);
	ASSERT_TRUE(building);
	std::list<StateRef<Agent>> agents;
	for (const auto &[id, agent] : state->agents)
		if (agent && agent->owner == state->getPlayer() && agent->type &&
		    agent->type->role == AgentType::Role::Soldier)
			agents.emplace_back(state.get(), id);
	ASSERT_FALSE(agents.empty()) << "the campaign's soldiers";
	const auto aliens = customAliens();
	const int none = 0;
	ScreenHarness::log().clear();
	Battle::beginBattle(*state, false, state->getAliens(), agents, &aliens, &none, &none, {}, building);
	playToItsEnd("the campaign's raid");
	ASSERT_TRUE(beginSkirmish(MapKind::AlienCraft));
	ASSERT_NE(state->current_battle->battle_map.id, building->battle_map.id);
	playToItsEnd("the skirmish after it");
}

// The starting base with a room of every kind that fits: its defence in the campaign, then a
// skirmish of it; every sector the layout asks for is one of the base map's.
TEST_F(SkirmishBattles, TheBaseWithRoomsAddedIsDefendedThenSkirmished)
{
	ASSERT_GT(addRooms(), 0);
	ScreenHarness::log().clear();
	// The attackers' crew has landed in the base, as the city's alien attack leaves it.
	firstBase()->building->current_crew = customAliens();
	std::list<StateRef<Agent>> none;
	Battle::beginBattle(*state, false, state->getAliens(), none, nullptr, nullptr, nullptr, {}, firstBase()->building);
	ASSERT_TRUE(state->current_battle);
	EXPECT_EQ(state->current_battle->mission_type, Battle::MissionType::BaseDefense);
	playToItsEnd("the base defence");
	ASSERT_TRUE(beginSkirmish(MapKind::Base));
	EXPECT_EQ(state->current_battle->mission_type, Battle::MissionType::BaseDefense);
	playToItsEnd("the base skirmish");
}

// The base skirmish as the in-game options begin it: every alien placed in the base stands where
// it can be shot at across the room. An alien walled in on its four sides can only be hit along
// a diagonal, and the battle is not won by fire.
TEST_F(SkirmishBattles, EveryAlienInTheBaseCanBeShotAtFromATileASoldierWalksTo)
{
	// Where the aliens stand is drawn anew each battle: a few battles, one after another.
	for (int round = 0; round < battlesOfTheBase; round++)
	{
		SCOPED_TRACE(round);
		ScreenHarness::log().clear();
		ASSERT_TRUE(beginSkirmish(MapKind::Base));
		expectEveryAlienCanBeShotAt();
		Battle::abortMission(*state);
		Battle::finishBattle(*state);
		Battle::exitBattle(*state);
		ASSERT_FALSE(state->current_battle);
	}
}

} // namespace
} // namespace Vantorel
