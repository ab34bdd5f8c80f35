#pragma once

// A small city for the city's dialogs: buildings A (a civilian's, with a car entrance) and B
// (the player's) joined by a road, the player, the aliens, a civilian owner and the government,
// a function for A, an agent type of each role and a player's soldier standing in B.
#include "../../state/city/vehicle_world.h"
#include "game/state/city/research.h"
#include "game/state/shared/agent.h"
#include <memory>

namespace Vantorel::TestSupport
{

struct CityDialogWorld : VehicleWorld
{
	sp<Building> civilian;
	sp<Building> own;
	sp<Organisation> owner;

	CityDialogWorld() : VehicleWorld({"############\n############\n############", "AAA......BBB\nArA......BrB\n.rrrrrrrrrr."})
	{
		owner = state->organisations.at("ORG_CIVILIAN");
		owner->name = "Civilian Holdings";
		state->organisations["ORG_GOVERNMENT"] = std::make_shared<Organisation>();
		state->government = StateRef<Organisation>(state, "ORG_GOVERNMENT");
		state->organisations.at("ORG_PLAYER")->name = "Ordaxis";
		auto function = std::make_shared<BuildingFunction>();
		function->name = "Warehouse";
		state->building_functions["BUILDINGFUNCTION_WAREHOUSE"] = function;
		civilian = c.building('A');
		civilian->name = "Acme Towers";
		civilian->owner = StateRef<Organisation>(state, "ORG_CIVILIAN");
		civilian->function = StateRef<BuildingFunction>(state, "BUILDINGFUNCTION_WAREHOUSE");
		own = c.building('B');
		own->owner = state->player;
		const char *roles[] = {"AGENTTYPE_SOLDIER", "AGENTTYPE_PHYSICIST", "AGENTTYPE_BIOCHEMIST",
		                       "AGENTTYPE_ENGINEER"};
		for (int role = 0; role < 4; role++)
		{
			auto type = std::make_shared<AgentType>();
			type->role = static_cast<AgentType::Role>(role);
			state->agent_types[roles[role]] = type;
		}
		auto alien = std::make_shared<AgentType>();
		state->agent_types["AGENTTYPE_ALIEN"] = alien;
	}

	// An agent of the role's type and owner in the building.
	StateRef<Agent> agent(const UString &id, const UString &typeId, const UString &ownerId, const sp<Building> &at)
	{
		auto a = std::make_shared<Agent>();
		a->name = id;
		a->type = StateRef<AgentType>(state, typeId);
		a->owner = StateRef<Organisation>(state, ownerId);
		if (at)
		{
			a->currentBuilding = StateRef<Building>(state, at);
			at->currentAgents.insert(StateRef<Agent>(state, id));
		}
		state->agents[id] = a;
		return StateRef<Agent>(state, id);
	}
};

} // namespace Vantorel::TestSupport
