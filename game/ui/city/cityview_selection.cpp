/*
 * Answers ownership and selection questions from the game state, turning the current city's stored
 * references into objects. The lists are built afresh on each call, so changing a result leaves
 * the selection alone.
 */
#include "game/ui/city/cityview_selection.h"
#include "game/state/city/city.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"

namespace Vantorel
{

bool ownedByPlayer(const GameState &state, const StateRef<Organisation> &owner)
{
	return owner.id == state.getPlayer().id;
}

std::vector<sp<Vehicle>> selectedOwnVehicles(GameState &state)
{
	std::vector<sp<Vehicle>> result;
	// References that no longer resolve and vehicles of other owners are left out, not removed
	// from the selection.
	if (auto city = state.current_city.getSp())
		for (const auto &ref : city->cityViewSelectedOwnedVehicles)
			if (auto v = ref.getSp(); v && ownedByPlayer(state, v->owner))
				result.push_back(v);
	return result;
}

std::vector<sp<Agent>> selectedSoldierList(GameState &state)
{
	std::vector<sp<Agent>> result;
	if (auto city = state.current_city.getSp())
		for (const auto &ref : city->cityViewSelectedSoldiers)
			if (auto a = ref.getSp())
				result.push_back(a);
	return result;
}

} // namespace Vantorel
