#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include <vector>

namespace Vantorel
{

StateRef<Building> Organisation::getRandomBuildingInCity(GameState &state, const StateRef<City> &city) const
{
	std::vector<const StateRef<Building> *> candidates;
	for (const auto &building : buildings)
	{
		if (building && building->city == city)
			candidates.push_back(&building);
	}
	if (candidates.empty())
		return {};
	return *pickRandom(state.rng, candidates);
}

} // namespace Vantorel
