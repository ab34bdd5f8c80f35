/*
 * Turns a city battle set-up into the briefing stage that leads to the fight. It checks that there
 * is somewhere to fight, wraps the battle's creation in a callable and hands both to the briefing,
 * which decides when it runs.
 */
#include "game/ui/city/cityview_battle.h"
#include "framework/logger.h"
#include "game/state/battle/battle.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/battle/battlebriefing.h"

namespace Vantorel
{

std::shared_ptr<Stage> makeCityBattleBriefing(std::shared_ptr<GameState> state, CityBattleSetup setup, bool raid)
{
	if (!state)
		return {};
	// The building wins when both places are set, here and in the lambda alike.
	const bool inBuilding = static_cast<bool>(setup.building);
	if (!inBuilding && !setup.targetVehicle)
	{
		LogError("A battle from the city needs a building or a craft to be fought at");
		return {};
	}
	const UString location = inBuilding ? setup.building.id : setup.targetVehicle.id;
	// Captured by value, so the work does not depend on this call's locals.
	auto build = [state, setup]() mutable {
		if (setup.building)
			Battle::beginBattle(*state, false, setup.target, setup.agents, nullptr, nullptr, nullptr,
			                    setup.playerVehicle, setup.building);
		else
			Battle::beginBattle(*state, false, setup.target, setup.agents, nullptr, setup.playerVehicle,
			                    setup.targetVehicle);
	};
	return makeBattleBriefing(std::move(state), location, inBuilding, raid, std::move(build));
}

} // namespace Vantorel
