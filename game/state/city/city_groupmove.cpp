#include "framework/logger.h"
#include "game/state/city/city.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/groupmove.h"
#include <iterator>

namespace Vantorel
{

void City::groupMove(GameState &state, std::list<StateRef<Vehicle>> &selectedVehicles, Vec3<int> targetLocation,
                     bool useTeleporter)
{
	if (selectedVehicles.empty())
		return;
	const auto player = state.getPlayer();
	auto goTo = [&](const StateRef<Vehicle> &vehicle, Vec3<int> location) {
		const Vec3<int> destination = vehicle->getPreferredPosition(location);
		vehicle->setMission(state, VehicleMission::gotoLocation(state, *vehicle, destination, useTeleporter, false, 20));
	};
	auto ownedByPlayer = [&](const StateRef<Vehicle> &v) { return v && v->owner == player; };
	auto first = selectedVehicles.begin();
	if (selectedVehicles.size() == 1 || (selectedVehicles.size() == 2 && !ownedByPlayer(*first)))
	{
		if (ownedByPlayer(*first))
			goTo(*first, targetLocation);
		return;
	}
	auto leader = ownedByPlayer(*first) ? first : std::next(first);
	if (!*leader)
		return;
	Vec3<int> mapSize = (*leader)->city ? (*leader)->city->size : Vec3<int>{0, 0, 0};
	const auto choice = GroupFormation::choose(GroupFormation::cityHeading((*leader)->position, targetLocation));
	const auto &table = *choice.table;
	size_t cursor = 0;
	for (auto it = leader; it != selectedVehicles.end(); ++it)
	{
		if (cursor >= table.size())
		{
			LogWarning("Ran out of location offsets while pathing vehicles, exiting");
			return;
		}
		while (cursor < table.size())
		{
			const Vec3<int> location = targetLocation + GroupFormation::rotate(table[cursor], choice.rotation);
			cursor++;
			if (location.x < 0 || location.y < 0 || location.z < 0 || location.x >= mapSize.x ||
			    location.y >= mapSize.y || location.z >= mapSize.z)
				continue;
			if (*it)
				goTo(*it, location);
			break;
		}
	}
}

} // namespace Vantorel
