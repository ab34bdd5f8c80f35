/*
 * Sends a selection of vehicles to one target while spreading them over different offsets around
 * it. The first accepted vehicle sets the heading, which picks a table of offsets and a rotation.
 * The vehicles then go through that table with one shared cursor, each taking the next offset that
 * falls inside the map.
 */
#include "framework/logger.h"
#include "game/state/city/city.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/groupmove.h"

namespace Vantorel
{

void City::groupMove(GameState &state, const std::list<StateRef<Vehicle>> &selectedVehicles, Vec3<int> targetLocation,
                     bool useTeleporter)
{
	const auto player = state.getPlayer();
	// Only the player's vehicles take the order, in the selection's order: each other one is
	// left where it is with a warning, and the first one left leads.
	std::list<StateRef<Vehicle>> own;
	for (const auto &vehicle : selectedVehicles)
	{
		if (vehicle && vehicle->owner == player)
			own.push_back(vehicle);
		else
			LogWarning("Vehicle \"{0}\" is not the player's: it takes no part in the group move", vehicle.id);
	}
	if (own.empty())
		return;
	auto goTo = [&](const StateRef<Vehicle> &vehicle, Vec3<int> location) {
		const Vec3<int> destination = vehicle->getPreferredPosition(location);
		vehicle->setMission(state, VehicleMission::gotoLocation(state, *vehicle, destination, useTeleporter, false, 20));
	};
	auto leader = own.begin();
	if (own.size() == 1)
	{
		goTo(*leader, targetLocation);
		return;
	}
	// A leader without a city leaves the size at zero, so the check below rejects every location
	// and no vehicle gets a mission.
	Vec3<int> mapSize = (*leader)->city ? (*leader)->city->size : Vec3<int>{0, 0, 0};
	const auto choice = GroupFormation::choose(GroupFormation::cityHeading((*leader)->position, targetLocation));
	const auto &table = *choice.table;
	size_t cursor = 0;
	for (auto it = leader; it != own.end(); ++it)
	{
		if (cursor >= table.size())
		{
			LogWarning("Ran out of location offsets while pathing vehicles, exiting");
			return;
		}
		// The cursor moves on even for a rejected offset, so none is tried twice; with a size of
		// 100, x passes from 0 to 99.
		while (cursor < table.size())
		{
			const Vec3<int> location = targetLocation + GroupFormation::rotate(table[cursor], choice.rotation);
			cursor++;
			if (location.x < 0 || location.y < 0 || location.z < 0 || location.x >= mapSize.x ||
			    location.y >= mapSize.y || location.z >= mapSize.z)
				continue;
			goTo(*it, location);
			break;
		}
	}
}

} // namespace Vantorel
