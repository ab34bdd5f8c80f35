#pragma once

#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_hooks.h"
#include "game/state/shared/agent.h"
#include "game/state/support/recorded_world.h"
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel::TestSupport
{

// A small campaign world built in code:
//   organisations ORG_ALIEN (aliens), ORG_CIVILIAN (civilian), ORG_GOVERNMENT (government),
//   ORG_PLAYER (player);
//   the city CITYMAP_HUMAN (current) with BUILDING_A (government), BUILDING_B (civilians) and
//   BUILDING_C (aliens), each over the layout BASELAYOUT_TEST (corridors everywhere, lift at
//   (0, 0));
//   the facility types FACILITYTYPE_ACCESS_LIFT (fixed), FACILITYTYPE_QUARTERS and
//   FACILITYTYPE_STORES (size 1).
// A host records the events raised while it lives.
class LifeWorld : public RecordedWorld
{
  public:
	sp<City> city = std::make_shared<City>();

	LifeWorld()
	{
		for (const char *id : {"ORG_ALIEN", "ORG_CIVILIAN", "ORG_GOVERNMENT", "ORG_PLAYER"})
			addOrganisation(*state, id);
		state->aliens = org("ORG_ALIEN");
		state->civilian = org("ORG_CIVILIAN");
		state->government = org("ORG_GOVERNMENT");
		state->player = org("ORG_PLAYER");

		addOpenBaseLayout(*state);
		addFacilityType("FACILITYTYPE_ACCESS_LIFT", 0)->fixed = true;
		addFacilityType("FACILITYTYPE_QUARTERS", 0);
		addFacilityType("FACILITYTYPE_STORES", 0);

		city->id = "CITYMAP_HUMAN";
		city->size = {100, 100, 10};
		state->cities["CITYMAP_HUMAN"] = city;
		state->current_city = {state.get(), UString{"CITYMAP_HUMAN"}};
		int x = 0;
		for (auto [id, owner] : {std::pair{"BUILDING_A", "ORG_GOVERNMENT"}, std::pair{"BUILDING_B", "ORG_CIVILIAN"},
		                         std::pair{"BUILDING_C", "ORG_ALIEN"}})
		{
			auto building = std::make_shared<Building>();
			building->name = id;
			building->city = {state.get(), UString{"CITYMAP_HUMAN"}};
			building->owner = org(owner);
			building->bounds = {x, 10, x + 4, 16};
			building->base_layout = {state.get(), UString{"BASELAYOUT_TEST"}};
			state->buildings[id] = building;
			city->buildings.push_back({state.get(), UString{id}});
			state->organisations[owner]->buildings.push_back({state.get(), UString{id}});
			x += 10;
		}
	}

	StateRef<Organisation> org(const std::string &id) const { return {state.get(), UString{id}}; }
	Organisation &organisation(const std::string &id) const { return *state->organisations.at(id); }
	Building &building(const std::string &id) const { return *state->buildings.at(id); }

	sp<FacilityType> addFacilityType(const std::string &id, int weeklyCost)
	{
		auto type = TestSupport::addFacilityType(*state, id);
		type->weeklyCost = weeklyCost;
		return type;
	}
};

// Puts the hook table back to its defaults when it goes.
class HookTableGuard
{
  public:
	HookTableGuard() = default;
	~HookTableGuard() { gameStateHooks() = defaultGameStateHooks(); }
	HookTableGuard(const HookTableGuard &) = delete;
	HookTableGuard &operator=(const HookTableGuard &) = delete;
};

} // namespace Vantorel::TestSupport
