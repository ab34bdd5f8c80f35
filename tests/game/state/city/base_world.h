#pragma once

#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/support/recorded_world.h"
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel::TestSupport
{

// A small world for base, lab and starting-base tests: a player and a government, one building
// (owned by the player) over a layout whose corridors the test chooses, the facility types
// below, and a host that records the game events raised while it lives.
//
//   FACILITYTYPE_ACCESS_LIFT  fixed, size 1
//   FACILITYTYPE_QUARTERS     Quarters 10, size 1, cost 1000, 10 days
//   FACILITYTYPE_STORES       Stores 100, size 1, cost 500, 10 days
//   FACILITYTYPE_BIOLAB       Chemistry 4, size 1, cost 2000, 10 days
//   FACILITYTYPE_PHYSICSLAB   Physics 2, size 2, cost 3000, 10 days
//   FACILITYTYPE_WORKSHOP     Workshop 4, size 2, cost 4000, 10 days
//   FACILITYTYPE_ALIENS       Aliens 10, size 1, cost 700, 10 days
//   FACILITYTYPE_REPAIR       Repair 50, size 1, cost 800, 10 days
class BaseWorld : public RecordedWorld
{
  public:
	sp<Organisation> player = addOrganisation(*state, "ORG_PLAYER", "Player");
	sp<Organisation> government = addOrganisation(*state, "ORG_GOVERNMENT");
	sp<BaseLayout> layout = addOpenBaseLayout(*state);
	sp<Building> building = std::make_shared<Building>();

	// Corridors over the whole 8 x 8 grid, the lift at (0, 0), a player balance of 100000.
	BaseWorld()
	{
		player->balance = 100000;
		state->player = StateRef<Organisation>{state.get(), UString{"ORG_PLAYER"}};
		state->government = StateRef<Organisation>{state.get(), UString{"ORG_GOVERNMENT"}};
		building->name = "Test Building";
		building->owner = state->player;
		building->base_layout = StateRef<BaseLayout>{state.get(), UString{"BASELAYOUT_TEST"}};
		building->crewQuarters = {3, 4, 5};
		state->buildings["BUILDING_TEST"] = building;

		addType("FACILITYTYPE_ACCESS_LIFT", FacilityType::Capacity::Nothing, 0, 1, 0, 0)->fixed = true;
		addType("FACILITYTYPE_QUARTERS", FacilityType::Capacity::Quarters, 10, 1, 1000, 10);
		addType("FACILITYTYPE_STORES", FacilityType::Capacity::Stores, 100, 1, 500, 10);
		addType("FACILITYTYPE_BIOLAB", FacilityType::Capacity::Chemistry, 4, 1, 2000, 10);
		addType("FACILITYTYPE_PHYSICSLAB", FacilityType::Capacity::Physics, 2, 2, 3000, 10);
		addType("FACILITYTYPE_WORKSHOP", FacilityType::Capacity::Workshop, 4, 2, 4000, 10);
		addType("FACILITYTYPE_ALIENS", FacilityType::Capacity::Aliens, 10, 1, 700, 10);
		addType("FACILITYTYPE_REPAIR", FacilityType::Capacity::Repair, 50, 1, 800, 10);
	}

	sp<FacilityType> addType(const std::string &id, FacilityType::Capacity capacity, int amount, int size, int cost,
	                         int days)
	{
		auto type = addFacilityType(*state, id, size);
		type->capacityType = capacity;
		type->capacityAmount = amount;
		type->buildCost = cost;
		type->buildTime = days;
		return type;
	}

	StateRef<FacilityType> type(const std::string &id) const { return {state.get(), UString{id}}; }
	StateRef<Building> buildingRef() const { return {state.get(), UString{"BUILDING_TEST"}}; }

	// The corridors as rows of text, y from top: '#' corridor, anything else a hole.
	void setCorridors(const std::vector<std::string> &rows)
	{
		layout->baseCorridors.clear();
		for (int y = 0; y < static_cast<int>(rows.size()); y++)
		{
			for (int x = 0; x < static_cast<int>(rows[y].size()); x++)
			{
				if (rows[y][x] == '#')
					layout->baseCorridors.insert(Rect<int>{x, y, x + 1, y + 1});
			}
		}
	}

	// A base in the building, registered in player_bases and set as the building's base.
	sp<Base> makeBase(const std::string &id = "BASE_1")
	{
		auto base = std::make_shared<Base>(*state, buildingRef());
		base->name = id;
		state->player_bases[id] = base;
		building->base = StateRef<Base>{state.get(), UString{id}};
		return base;
	}

	// An agent homed in the building, inside it unless away.
	sp<Agent> addAgent(const std::string &id, int skill, bool away = false)
	{
		auto agent = std::make_shared<Agent>();
		agent->current_stats.biochem_skill = skill;
		agent->current_stats.physics_skill = skill;
		agent->current_stats.engineering_skill = skill;
		agent->homeBuilding = buildingRef();
		if (away)
			agent->currentBuilding = StateRef<Building>{state.get(), UString{"BUILDING_ELSEWHERE"}};
		else
			agent->currentBuilding = buildingRef();
		state->agents[id] = agent;
		return agent;
	}

	// Assigns the agents to the lab.
	void assign(const StateRef<Lab> &lab, const std::vector<std::string> &agentIds)
	{
		for (const auto &id : agentIds)
		{
			lab->assigned_agents.push_back(StateRef<Agent>{state.get(), UString{id}});
			state->agents[id]->lab_assigned = lab;
		}
	}

	sp<ResearchTopic> addTopic(const std::string &id, ResearchTopic::Type type, unsigned int manHours)
	{
		auto topic = std::make_shared<ResearchTopic>();
		topic->name = id;
		topic->type = type;
		topic->man_hours = manHours;
		state->research.topics[id] = topic;
		return topic;
	}
	StateRef<ResearchTopic> topicRef(const std::string &id) const { return {state.get(), UString{id}}; }

	sp<AEquipmentType> addItem(const std::string &id, AEquipmentType::Type kind, int maxAmmo, int storeSpace)
	{
		auto item = std::make_shared<AEquipmentType>();
		item->id = id;
		item->type = kind;
		item->max_ammo = maxAmmo;
		item->store_space = storeSpace;
		state->agent_equipment[id] = item;
		return item;
	}
};

} // namespace Vantorel::TestSupport
