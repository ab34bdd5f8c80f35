#pragma once

#include "framework/vec.h"

namespace Vantorel
{

class GameState;
class Vehicle;

// Moves an order's target tile to one the vehicle can use.
class VehicleTargetHelper
{
  public:
	// What stood in the way of the target as given.
	enum class Reachability
	{
		Reachable = 0,
		BlockedByVehicle = 1,
		BlockedByScenery = 2
	};
	// What to do about a target another vehicle stands on.
	enum class AvoidanceMethod
	{
		AvoidNothing = 0,
		NearestFree = 1,
		SideStep = 2
	};

	// Clamps the target into the map; a flying vehicle's target inside scenery moves up to the
	// first clear tile (BlockedByScenery), a target another vehicle stands on moves to a free
	// neighbour for NearestFree and SideStep (BlockedByVehicle); a ground vehicle's target moves
	// to the nearest tile it can drive on (BlockedByScenery). False when nothing usable was found
	// (the target is then left clamped); `outcome` may be null.
	static bool adjustTargetToClosest(GameState &state, Vehicle &v, Vec3<int> &target, AvoidanceMethod avoidance,
	                                  bool adjustForFlying, Reachability *outcome = nullptr);
};

} // namespace Vantorel
