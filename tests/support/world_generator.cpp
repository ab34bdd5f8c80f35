/*
 * Fills a GameState in memory for tests, with loops whose counts come from a WorldSize, and adds
 * single agents to an existing state. Objects are stored under a prefix plus their loop index, and
 * StateRefs repeat the same text, so `i % count` is enough to pick an owner or a home. One seeded
 * generator supplies the random values in a fixed order, so adding, removing or moving a draw
 * changes what later draws give.
 */
#include "support/world_generator.h"
#include "framework/rng.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_all.h"
#include <string>

namespace Vantorel::TestSupport
{

namespace
{

// The number is not padded: numbered("ORG_", 7) gives "ORG_7", so as text "ORG_10" sorts before
// "ORG_2".
UString numbered(const char *prefix, int n) { return UString(prefix) + std::to_string(n); }

// A value from 0 to below - 1; a raw output of 1234 with below 200 gives 34. A bound of zero or
// less gives 0 and takes nothing from the generator.
int draw(Xorshift128Plus &rng, int below) { return below <= 0 ? 0 : static_cast<int>(rng() % below); }

} // namespace

sp<GameState> buildSyntheticWorld(const WorldSize &size, uint64_t seed)
{
	auto state = std::make_shared<GameState>();
	GameState *s = state.get();
	Xorshift128Plus rng(seed);

	for (int i = 0; i < size.organisations; i++)
	{
		auto org = std::make_shared<Organisation>();
		org->name = numbered("Organisation ", i);
		org->balance = 1000 * i;
		s->organisations[numbered("ORG_", i)] = org;
	}
	// Relations need a second pass: by now every ORG_ identifier named as a key is already stored.
	for (int i = 0; i < size.organisations; i++)
	{
		auto &org = s->organisations[numbered("ORG_", i)];
		for (int j = 0; j < size.organisations; j++)
		{
			// Each direction is drawn by itself, so two organisations may disagree about each
			// other. The range is -100 to 99: a draw of 150 gives 50.
			if (i != j)
				org->current_relations[StateRef<Organisation>(s, numbered("ORG_", j))] =
				    static_cast<float>(draw(rng, 200) - 100);
		}
	}
	if (size.organisations > 0)
		s->player = StateRef<Organisation>(s, UString("ORG_0"));

	for (int i = 0; i < size.sceneryTileTypes; i++)
	{
		auto tile = std::make_shared<SceneryTileType>();
		// Cycles through 10 to 59, so tile type 73 gets 33.
		tile->constitution = 10 + i % 50;
		tile->value = i;
		s->scenery_tile_types[numbered("CITYTILE_", i)] = tile;
	}

	auto city = std::make_shared<City>();
	city->id = "CITYMAP_HUMAN";
	city->size = size.citySize;
	if (size.sceneryTileTypes > 0)
	{
		for (int z = 0; z < size.citySize.z; z++)
			for (int y = 0; y < size.citySize.y; y++)
				for (int x = 0; x < size.citySize.x; x++)
				{
					// Drawn for every position, even above the scenery layers, so changing
					// sceneryLayers alters neither the tiles nor any later draw.
					const StateRef<SceneryTileType> type(s, numbered("CITYTILE_", draw(rng, size.sceneryTileTypes)));
					city->initial_tiles[Vec3<int>{x, y, z}] = type;
					if (z < size.sceneryLayers)
					{
						auto scenery = std::make_shared<Scenery>();
						scenery->type = type;
						scenery->initialPosition = {x, y, z};
						// The middle of the tile in x and y but its floor in z: tile {3, 4, 1}
						// gives {3.5, 4.5, 1}.
						scenery->currentPosition = {x + 0.5f, y + 0.5f, static_cast<float>(z)};
						city->scenery.push_back(scenery);
					}
				}
	}
	s->cities["CITYMAP_HUMAN"] = city;
	s->current_city = StateRef<City>(s, UString("CITYMAP_HUMAN"));

	for (int i = 0; i < size.buildings; i++)
	{
		auto building = std::make_shared<Building>();
		const UString id = numbered("BUILDING_", i);
		building->name = numbered("Building ", i);
		building->city = StateRef<City>(s, UString("CITYMAP_HUMAN"));
		if (size.organisations > 0)
			building->owner = StateRef<Organisation>(s, numbered("ORG_", i % size.organisations));
		// Four tiles on a side, starting at 0 to 89 and so ending at 93 or less, which fits the
		// default city of 100 by 100. Building 95 starts at {5, 35}. The numbers are fixed, not
		// taken from citySize.
		building->bounds = {i % 90, (i * 7) % 90, i % 90 + 4, (i * 7) % 90 + 4};
		building->maximumWorkforce = 100 + i;
		// From 50 to 99, so below maximumWorkforce, which is at least 100.
		building->currentWorkforce = 50 + i % 50;
		building->incomePerCapita = 20;
		s->buildings[id] = building;
		city->buildings.push_back(StateRef<Building>(s, id));
	}
	if (size.buildings > 0)
	{
		auto base = std::make_shared<Base>();
		base->name = "Ordaxis base";
		base->building = StateRef<Building>(s, UString("BUILDING_0"));
		base->inventoryAgentEquipment["AEQUIPMENTTYPE_PISTOL"] = 20;
		s->player_bases["BASE_0"] = base;
		s->current_base = StateRef<Base>(s, UString("BASE_0"));
	}

	for (int i = 0; i < size.agents; i++)
	{
		auto agent = std::make_shared<Agent>();
		agent->name = numbered("Agent ", i);
		agent->portrait = i % 20;
		agent->initial_stats.health = 50 + draw(rng, 50);
		agent->initial_stats.accuracy = 30 + draw(rng, 60);
		agent->initial_stats.reactions = 30 + draw(rng, 60);
		agent->initial_stats.speed = 20 + draw(rng, 40);
		// All three sets of stats start equal, so the drawn values need to be made only once.
		agent->current_stats = agent->initial_stats;
		agent->modified_stats = agent->initial_stats;
		if (size.organisations > 0)
			agent->owner = StateRef<Organisation>(s, numbered("ORG_", i % size.organisations));
		agent->city = StateRef<City>(s, UString("CITYMAP_HUMAN"));
		if (size.buildings > 0)
		{
			agent->homeBuilding = StateRef<Building>(s, numbered("BUILDING_", i % size.buildings));
			agent->currentBuilding = agent->homeBuilding;
		}
		// Braces evaluate their items from left to right, so x is drawn before y. Arguments of an
		// ordinary call have no such order, and a seed could then give different worlds on
		// different compilers.
		agent->position = {static_cast<float>(draw(rng, 100)), static_cast<float>(draw(rng, 100)), 2.0f};
		agent->hiredOn = GameClock(GameClock::NEW_GAME_TICKS);
		agent->killCount = static_cast<unsigned>(i % 7);
		s->agents[numbered("AGENT_", i)] = agent;
	}

	for (int i = 0; i < size.vehicles; i++)
	{
		auto vehicle = std::make_shared<Vehicle>();
		vehicle->name = numbered("Vehicle ", i);
		if (size.organisations > 0)
			vehicle->owner = StateRef<Organisation>(s, numbered("ORG_", i % size.organisations));
		vehicle->city = StateRef<City>(s, UString("CITYMAP_HUMAN"));
		vehicle->position = {draw(rng, 100) + 0.25f, draw(rng, 100) + 0.5f, 4.0f + draw(rng, 5)};
		vehicle->goalPosition = vehicle->position;
		vehicle->facing = static_cast<float>(draw(rng, 628)) / 100.0f;
		vehicle->health = 100 + i % 400;
		vehicle->shield = i % 50;
		if (size.buildings > 0)
			vehicle->homeBuilding = StateRef<Building>(s, numbered("BUILDING_", i % size.buildings));
		s->vehicles[numbered("VEHICLE_", i)] = vehicle;
	}

	for (int i = 0; i < size.researchTopics; i++)
	{
		auto topic = std::make_shared<ResearchTopic>();
		topic->name = numbered("Research topic ", i);
		topic->description = "A long description of what this research brings to the campaign.";
		topic->man_hours = 100 + i;
		// Topics 0, 3, 6 and so on have all their hours done; the others have none.
		topic->man_hours_progress = i % 3 == 0 ? topic->man_hours : 0;
		topic->score = i;
		s->research.topics[numbered("RESEARCH_", i)] = topic;
	}
	if (size.researchTopics > 0)
	{
		auto lab = std::make_shared<Lab>();
		lab->current_project = StateRef<ResearchTopic>(s, UString("RESEARCH_1"));
		// At most ten agents, fewer in a smaller world; the agents were stored above, so each
		// identifier exists.
		for (int i = 0; i < size.agents && i < 10; i++)
			lab->assigned_agents.push_back(StateRef<Agent>(s, numbered("AGENT_", i)));
		s->research.labs["LAB_0"] = lab;
	}

	for (int i = 0; i < size.economyEntries; i++)
	{
		MarketEntry entry;
		entry.basePrice = 100 + i;
		entry.currentPrice = entry.basePrice + draw(rng, 20);
		entry.maxStock = 50;
		// From 0 to 49, so below maxStock.
		entry.currentStock = draw(rng, 50);
		entry.lastStock = entry.currentStock;
		s->economy[numbered("AEQUIPMENTTYPE_ITEM", i)] = entry;
	}

	// Messages are 1000 ticks apart and their places run along x first: message 250 is at {50, 2,
	// 0}.
	for (int i = 0; i < size.messages; i++)
		s->messages.push_back(EventMessage{GameClock(GameClock::NEW_GAME_TICKS + i * 1000u),
		                                   numbered("Something happened, number ", i),
		                                   Vec3<int>{i % 100, (i / 100) % 100, 0}});

	// The loops used the numbers 0 to count - 1, so the counters hold the first number still free.
	s->objectIdCount["AGENT_"] = static_cast<uint64_t>(size.agents);
	s->objectIdCount["VEHICLE_"] = static_cast<uint64_t>(size.vehicles);
	s->gameTime = GameClock(GameClock::NEW_GAME_TICKS + 40 * GameClock::TICKS_PER_DAY);
	// Seeded afresh, not carried on from the local generator: the state's own draws do not depend
	// on how many were made while building.
	s->rng = Xorshift128Plus(seed);
	s->baseIndex = 2;
	s->difficulty = 3;
	s->totalScore.tacticalMissions = 12;
	s->weekScore.cityDamage = -40;
	return state;
}

sp<Agent> addAgentLike(GameState &state, const Agent &model, const UString &name, StateRef<Building> home)
{
	auto agent = std::make_shared<Agent>();
	agent->name = name;
	agent->type = model.type;
	agent->owner = model.owner;
	agent->gender = model.gender;
	agent->portrait = model.portrait;
	// The model's current stats, not its initial ones, go into all three sets, so any change the
	// model has gone through becomes the new agent's starting point.
	agent->initial_stats = agent->current_stats = agent->modified_stats = model.current_stats;
	agent->homeBuilding = home;
	// Stored before enterBuilding runs, so the state already holds the agent when it enters.
	state.agents[Agent::generateObjectID(state)] = agent;
	if (home)
		agent->enterBuilding(state, home);
	return agent;
}

} // namespace Vantorel::TestSupport
